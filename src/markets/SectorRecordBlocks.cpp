#include "markets/SectorRecordBlocks.h"

#include <string>

#include "base/ErrorChannel.h"
#include "base/FileHandle.h"
#include "utilities/FileHelpers.h"

void refuseRecordsAfterEndMarker(std::FILE* file, int catchment, int sector) {
    if (catchment != -1 && sector != -1) return;
    const long position = std::ftell(file);
    // The line of the pair just read (the read position stays where it was).
    const long long line = lineOfReadPosition(file);
    if (line == 0) return;
    // The records after it: the lines after the pair's line that hold text.
    int records = 0;
    bool afterPairLine = false;
    bool counted = false;
    for (int ch = std::fgetc(file); ch != EOF; ch = std::fgetc(file)) {
        if (ch == '\n') {
            afterPairLine = true;
            counted = false;
        } else if (afterPairLine && !counted && ch != ' ' && ch != '\t' && ch != '\r' && ch != '\v' && ch != '\f') {
            ++records;
            counted = true;
        }
    }
    std::clearerr(file);
    std::fseek(file, position, SEEK_SET);
    if (records == 0) return;
    fail(
        "Error in %s, line %lld: a record of catchment %d, sector %d ends the records (-1 marks the end of the "
        "file), but %d further %s\nCorrect its catchment and sector, or remove the records after it\n",
        inputFileName(file).c_str(), line, catchment, sector, records,
        records == 1 ? "record follows" : "records follow");
}
