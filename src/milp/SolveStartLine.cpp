#include "milp/SolveStartLine.h"

#include <cstdio>
#include <ctime>
#include <string>

#include "base/NumberText.h"

namespace {

// ctime's text of the given second. Thousands of solves fall into the same
// second, so the text of the last second asked for is kept: converting the
// clock to local time costs more than the solve's whole line.
const std::string& clockText(std::time_t now) {
    static std::time_t cachedSecond = static_cast<std::time_t>(-1);
    static std::string cachedText;
    if (now != cachedSecond || cachedText.empty()) {
        const char* text = std::ctime(&now);
        cachedText = text != nullptr ? text : "(null)";  // what printf writes for a null text
        cachedSecond = now;
    }
    return cachedText;
}

}  // namespace

void printSolveStartLine(int period, int loadCount) {
    const std::time_t now = std::time(nullptr);
    // " %02d-%05d\tSolving  started   " and the clock.
    std::string line = " ";
    appendZeroPadded(line, period, 2);
    line += '-';
    appendZeroPadded(line, loadCount, 5);
    line += "\tSolving  started   ";
    line += clockText(now);
    std::fwrite(line.data(), 1, line.size(), stdout);
}
