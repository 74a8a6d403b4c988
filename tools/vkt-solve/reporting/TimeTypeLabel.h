// The name of a time type as the output shows it to a user.
#pragma once

#include <string>

// "time type 11 (displayed type 4)": the time types t and t + 7 are the two
// faces of the displayed type t.
std::string TimeTypeLabel(int timeType);
