#pragma once

class SettingsHandler {
public:
    int getSeed() const;
    bool getTestFlag(int n) const;
    void report() const;
};

SettingsHandler& settings();

// Free accessors; each forwards to settings().
int getSeed();
bool getTestFlag(int n);

// Directory texts.
const char* INDIR();
