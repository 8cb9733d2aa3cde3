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

// The table holds no types until its reader fills it.
int lsfarm::getNumTypes() const { return 0; }
int lsfarm::getLsIdOfType(int) const { return -1; }
bool lsfarm::hasType(int) const { return false; }
int lsfarm::getPurchaseAge(int) const { return -1; }
double lsfarm::getPurchasePrice(int) const { return -1.0; }
