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
    // The records after it: the lines after the pair's line that hold text;
    // and what the pair's own line holds after the pair (the start of it).
    int records = 0;
    bool afterPairLine = false;
    bool counted = false;
    std::string restOfLine;
    constexpr std::size_t kShownRest = 60;
    for (int ch = std::fgetc(file); ch != EOF; ch = std::fgetc(file)) {
        const bool blank = ch == ' ' || ch == '\t' || ch == '\r' || ch == '\v' || ch == '\f';
        if (ch == '\n') {
            afterPairLine = true;
            counted = false;
        } else if (!afterPairLine) {
            if (restOfLine.size() < kShownRest && (!blank || !restOfLine.empty()))
                restOfLine.push_back(static_cast<char>(blank ? ' ' : ch));
        } else if (!counted && !blank) {
            ++records;
            counted = true;
        }
    }
    std::clearerr(file);
    std::fseek(file, position, SEEK_SET);
    // A last line that carries a record whose catchment or sector is -1 is
    // the end of the records; the values after the pair are not read.
    while (!restOfLine.empty() && restOfLine.back() == ' ') restOfLine.pop_back();
    if (records == 0 && !restOfLine.empty()) {
        warn(
            "Warning: %s, line %lld: the record of catchment %d, sector %d is taken as the end of the records (-1 "
            "marks the end of the file); the values after the pair on its line (\"%s\") are not read\nCorrect its "
            "catchment and sector to keep the record\n",
            inputFileName(file).c_str(), line, catchment, sector, restOfLine.c_str());
        return;
    }
    if (records == 0) return;
    fail(
        "Error in %s, line %lld: a record of catchment %d, sector %d ends the records (-1 marks the end of the "
        "file), but %d further %s\nCorrect its catchment and sector, or remove the records after it\n",
        inputFileName(file).c_str(), line, catchment, sector, records,
        records == 1 ? "record follows" : "records follow");
}
