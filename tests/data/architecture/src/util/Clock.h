/*
 * Declares a clock that keeps a reference to the settings, which must outlive it.
 */
#pragma once
#include "base/SettingsHandler.h"

class Clock {
public:
    Clock();

private:
    const SettingsHandler& settings;
};
