#include "utilities/MatrixDoubleSupport.h"

#include <cctype>
#include <cstdio>

#include "base/ErrorChannel.h"
#include "base/SettingsHandler.h"
#include "utilities/FileHelpers.h"

namespace matrix_detail {

std::string sizeLine(int rows, int cols) {
    return "         Size of Matrix: [ " + std::to_string(rows) + ", " + std::to_string(cols) + "].\n";
}

bool onlyWhiteSpaceLeft(FILE* in) {
    int ch = std::fgetc(in);
    while (ch != EOF && std::isspace(ch)) ch = std::fgetc(in);
    if (ch == EOF) return true;
    std::ungetc(ch, in);
    return false;
}

void checkValuesFitInFile(FILE* in, long long values, const char* label) {
    if (values <= 0) return;
    const long long remaining = bytesLeftInFile(in);
    if (remaining < 0) return;  // size unknown: the scan check decides
    if (values <= (remaining + 1) / 2) return;
    const long pos = std::ftell(in);
    // Too short for its header: scan what is there. The scan check counts the
    // values read and stops at the first one missing.
    const int countBefore = getNumVarsRead();
    for (long long k = 0; k < values; ++k) {
        double value = 0;
        const int result = scanDouble(in, value);
        checkScanResult(result, label);
        if (result != 1) break;
    }
    // Every value was there after all: the reader reads them from the start.
    std::fseek(in, pos, SEEK_SET);
    setNumVarsRead(countBefore);
}

void stopUnreadable(const std::string& fn, const char* where, int reason) {
    waitForKey();
    fail("Error in <%s>: file <%s> cannot be opened\n%s", where, fn.c_str(), systemReasonLine(reason).c_str());
}

void reportUnwritable(const std::string& fn, const char* where, int reason) {
    warn("Warning: <%s> cannot open file <%s> for writing; nothing written\n%s", where, fn.c_str(),
         systemReasonLine(reason).c_str());
}

}  // namespace matrix_detail
