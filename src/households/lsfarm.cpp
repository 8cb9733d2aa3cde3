#include "households/lsfarm.h"

#include <cstdio>

#include "base/ErrorChannel.h"
#include "utilities/FileHelpers.h"

void lsfarm::readInputFromFile(const std::string& fileName) {
    FileHandle file(std::fopen(fileName.c_str(), "r"));
    if (!file) {
        setErrorMessage("Error when reading %s\n", fileName.c_str());
        exitWithError();
    }
}
