#include "water/scuenca.h"

#include "base/ErrorChannel.h"
#include "utilities/FileHelpers.h"

scuenca::scuenca(int catchmentNumber) : sc_nummer(catchmentNumber) {}

void scuenca::addSector() {
    if (numberOfActualSectors + 1 > 749) {
        setErrorMessage("Error: Maximum number of sectors exceeded\n");
        exitWithError();
    }
    ++numberOfActualSectors;
}

std::string scuenca::getNumberAsString() const { return formatText("%d", sc_nummer); }

void scuenca::readSectorKey(const std::string& fileName) {
    if (!fileExists(fileName, false)) {
        setErrorMessage("Error: file %s not found\n", fileName.c_str());
        exitWithError();
    }
}
