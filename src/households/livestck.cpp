/*
 * Formats one animal as a labelled screen line and as the line ls_list::readImage scans back.
 */
#include "households/livestck.h"

void livestck::print() const {
    std::printf("Livestck[%3d] of Household[%d][%d]: Type %d Age %d\n", unitId, householdId, catchmentIndex, lsID, age);
}

void livestck::writeLine(std::FILE* file) const {
    std::fprintf(file, "%3d\t%d\t%d\t%d\t%d\n", unitId, householdId, catchmentIndex, lsID, age);
}
