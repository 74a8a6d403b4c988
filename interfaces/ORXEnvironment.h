// The process environment.
#pragma once

// The value of the environment variable `name`, or null when undefined.
const char* ORXGetEnv(const char* name);
