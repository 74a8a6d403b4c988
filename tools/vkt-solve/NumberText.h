// Numbers as the output writes them: the shortest text that reads back as
// the identical double ("12", "0.1", "1e-05").
#pragma once

#include <string>

std::string NumberText(double value);
