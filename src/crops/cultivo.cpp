#include "crops/cultivo.h"

#include <cstdio>

#include "base/SettingsHandler.h"
#include "utilities/FileHelpers.h"

void cultivo::readInputFromFile(const std::string& fileName) {
    if (getPermcMdl() == 0) {
        if (getTestFlag(1)) std::printf("Info: no permanent crops module defined\n");
        return;
    }
    openOrExit(fileName, "r");
}
