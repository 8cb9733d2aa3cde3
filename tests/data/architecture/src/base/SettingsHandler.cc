#include "base/SettingsHandler.h"

namespace {
SettingsHandler* registered = nullptr;
}

SettingsHandler& settings() { return *registered; }

// The forwarders call settings(); they are the accessors, not their users.
int getSeed() { return settings().getSeed(); }
bool getTestFlag(int n) { return settings().getTestFlag(n); }
const char* INDIR() { return "in/"; }

int SettingsHandler::getSeed() const { return 7; }
bool SettingsHandler::getTestFlag(int n) const { return n == 1; }
void SettingsHandler::report() const {
    if (getTestFlag(2)) return;  // the member of the same name
}
