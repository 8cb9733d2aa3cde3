#include "farm/Farm.h"
#include "base/SettingsHandler.h"

int Farm::plan() const {
    if (getTestFlag(3)) return 0;
    // getSeed() in a comment is not a call
    const char* text = "getSeed()";
    return getSeed() + settings().getSeed() + static_cast<int>(text[0]);
}

int Herd::size() const { return getSeed(); }
