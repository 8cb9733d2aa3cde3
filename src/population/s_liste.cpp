#include "population/s_liste.h"

#include "base/ErrorChannel.h"
#include "utilities/FileHelpers.h"

void s_liste::readInputFromFile(const std::string& fileName) { openOrExit(fileName, "r"); }

void s_liste::addSegment(const std::string& fileName) {
    openOrExit(fileName, "r");
    ++numSegments;
}

void s_liste::readPerennialBonus(const std::string& fileName) { openOrExit(fileName, "r"); }

int s_liste::getIndexOfInvestmentObject(int objectID) const {
    setErrorMessage("Error network[%d] in <getIndexOfInvestmentObject>\nCannot find index of investment object[%d]\n",
                    networkID, objectID);
    exitWithError();
}

void s_liste::updateAccessibilityOfInnovations() {}
void s_liste::writeInnovationTable(FILE*) const {}
void s_liste::writeSegmentTable(FILE*) const {}
void s_liste::writeNetworkStatistics(FILE*) const {}
void s_liste::writeExitStatistics(FILE*) const {}
