// The name of the run's region file: regionFileName stands with the other
// file-name rules (base/SettingsHandler.h), where the sectors' and markets'
// messages reach it too.
#pragma once
#include "base/SettingsHandler.h"
