#pragma once
// The per-catchment files of projects and existing rental contracts hold one
// block of records per sector; each record is followed by the catchment and
// sector of the next one. The association reads only its own block.
#include <cstdio>

#include "base/ErrorChannel.h"
#include "base/InputPlace.h"
#include "base/SettingsHandler.h"
#include "base/TestFlags.h"
#include "utilities/FileHelpers.h"

// A catchment or sector of -1 marks the end of the records: right after such
// a pair is read, a file that holds further records (lines with text after
// the pair's line) stops the run naming the file, the pair's line and the
// number of records after it, which would be lost otherwise. A pair whose
// own line holds more values (a last record given catchment -1) is warned
// of, naming the file, the line and the values that are not read.
void refuseRecordsAfterEndMarker(std::FILE* file, int catchment, int sector);

// Reads the catchment and sector of the record after the one just read into
// `catchment` and `sector` and answers whether it belongs to the association
// (ownCatchment, ownSector). At the end of the file both become -1 (a pair
// with -1 followed by further records is refused); a value
// that is not a number stops the run naming `records`. `check` is the
// reader's scan check (it may write an echo before stopping).
template <typename Check>
bool nextRecordIsOfSector(const SettingsHandler& runSettings, std::FILE* file, int ownCatchment, int ownSector,
                          int& catchment, int& sector, const char* records, const char* noMoreRecords, Check&& check) {
    int next = 0;
    const int result = scanInt(file, next);
    if (result == EOF) {
        catchment = -1;
        sector = -1;
        if (runSettings.getTestFlag(TestFlag::WriteInputsBack)) std::printf("Reached end-of-file\n%s\n", noMoreRecords);
        return false;
    }
    // A value that is no number is named with its reason, file and line.
    if (result == 0)
        fail("Error when reading %s from file: %d\n%s%s", records, -1, getScanFailureNote().c_str(),
             placeOfRefusedRead().c_str());
    catchment = next;
    check(scanInt(file, sector), "sectorID_");
    refuseRecordsAfterEndMarker(file, catchment, sector);
    if (catchment != ownCatchment || sector != ownSector) {
        if (runSettings.getTestFlag(TestFlag::WriteInputsBack))
            std::printf("Stopped scanning\nFound record for new sector\n");
        return false;
    }
    return true;
}
