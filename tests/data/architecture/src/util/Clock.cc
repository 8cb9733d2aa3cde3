#include "util/Clock.h"

// The data member is initialised from the free function.
Clock::Clock() : settings(::settings()) {}
