// The name of the run's region file, for its reader and for messages that
// point to it.
#pragma once
#include <string>

class SettingsHandler;

// The region file of the run (the coupling variant under its test flag): the
// sectors of every catchment, in their order.
std::string regionFileName(const SettingsHandler& runSettings);
