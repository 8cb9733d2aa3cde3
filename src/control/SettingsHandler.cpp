/*
 * Holds the flag handling of the settings object and the free functions that forward to it. Each
 * of them goes through settings(), which looks at theSettings on every call, so values set on the
 * fallback instance are no longer seen once the pointer is set.
 */
#include "control/SettingsHandler.h"

#include <cstdio>

SettingsHandler* theSettings = nullptr;

SettingsHandler::SettingsHandler() = default;

int SettingsHandler::getTestFlag(int n) const {
    // An unknown flag number reads as 0, and the two setters ignore it.
    if (n < 0 || n >= NUM_TEST_FLAGS) return 0;
    return testFlags[static_cast<std::size_t>(n)];
}

void SettingsHandler::setTestFlag(int n) {
    if (n >= 0 && n < NUM_TEST_FLAGS) testFlags[static_cast<std::size_t>(n)] = 1;
}

void SettingsHandler::unsetTestFlag(int n) {
    if (n >= 0 && n < NUM_TEST_FLAGS) testFlags[static_cast<std::size_t>(n)] = 0;
}

void SettingsHandler::pauseAtCheckpoint(int checkpoint) const {
    // Flag 99 turns the waiting on and flag 35 overrides it, so unattended runs do not block on
    // input.
    if (getTestFlag(99) == 1 && getTestFlag(35) == 0) {
        std::printf("Checkpoint %d: HIT RETURN TO CONTINUE\n", checkpoint);
        std::fflush(stdout);
        std::getchar();
    }
}

SettingsHandler& settings() {
    static SettingsHandler fallback;
    return theSettings != nullptr ? *theSettings : fallback;
}

const char* getINDIR() { return settings().getINDIR().c_str(); }
const char* getOUTDIR() { return settings().getOUTDIR().c_str(); }
const char* getXMLDIR() { return settings().getXMLDIR().c_str(); }
const char* getSimulationName() { return settings().getSimulationName().c_str(); }
int getRoundingDigits() { return settings().getRoundingDigits(); }
int getTestFlag(int n) { return settings().getTestFlag(n); }
int testFlag(int n) { return settings().getTestFlag(n); }
void pauseAtCheckpoint(int checkpoint) { settings().pauseAtCheckpoint(checkpoint); }
void waitAtCheckpoint() { settings().pauseAtCheckpoint(-1); }
