#include "population/s_liste.h"

s_liste::s_liste() = default;

void s_liste::updateAccessibilityOfInnovations() {}
void s_liste::writeInnovationTable(FILE*) const {}
void s_liste::writeSegmentTable(FILE*) const {}
void s_liste::writeNetworkStatistics(FILE*) const {}
void s_liste::writeExitStatistics(FILE*) const {}
