/*
 * Reads, writes and gives checked access to one set record, held as a count and three lists of
 * that length. readFromFile checks the count before it sizes the lists, and writeToFile puts the
 * values out in the same order. The element getters rely on count matching the list lengths, so
 * the two must change together.
 */
#include "milp/sos.h"

#include "base/ErrorChannel.h"
#include "base/InputPlace.h"
#include "utilities/FileHelpers.h"

namespace {
[[noreturn]] void indexOutOfBounds(const char* operation) {
    fail("Error in <sos::%s>: Index out of bounds\n", operation);
}
}  // namespace

void sos::readFromFile(FILE* file, const std::string& fileName) {
    count = scanCheckedInt(file, "numm");
    type = scanCheckedInt(file, "type");
    prio = scanCheckedInt(file, "prio");
    // The count is the third value back from the read position.
    const auto place = [&] { return fileName.empty() ? std::string() : placeOfValueRead(file, fileName, 3); };
    if (count < 0) {
        fail(
            "Error in <sos::readFromFile>: negative number of columns[%d] in set\n"
            "Check MILP input file\n%s",
            count, place().c_str());
    }
    // Columns, pseudo costs and reference-row values: three values per column.
    if (!fileCanHold(file, 3LL * count)) {
        fail(
            "Error in <sos::readFromFile>: number of columns[%d] in set needs more "
            "values than the rest of the file can hold\nCheck MILP input file\n%s",
            count, place().c_str());
    }
    // Both checks must come before this cast, since a count of -1 would turn into a huge size. The
    // second one multiplies as long long because three times a billion no longer fits a 32-bit
    // int.
    const auto n = static_cast<std::size_t>(count);
    col_p.assign(n, -1);
    dpco_p.assign(n, 0.0);
    rrow_p.assign(n, 0.0);
    // The lists follow one another as wholes, not as triples: for two columns the file holds c0
    // c1, then d0 d1, then r0 r1.
    for (std::size_t i = 0; i < n; ++i) col_p[i] = scanCheckedInt(file, "col_p");
    for (std::size_t i = 0; i < n; ++i) dpco_p[i] = scanCheckedDouble(file, "dpco_p");
    for (std::size_t i = 0; i < n; ++i) rrow_p[i] = scanCheckedDouble(file, "rrow_p");
}

void sos::writeToFile(FILE* file) const {
    std::fprintf(file, "\n");
    std::fprintf(file, "%d\n", count);
    std::fprintf(file, "%d\n", type);
    std::fprintf(file, "%d\n", prio);
    for (int c : col_p) std::fprintf(file, "%d\t", c);
    std::fprintf(file, "\n");
    // %f keeps six decimals, so 0.1234567 is written as 0.123457 and reading the file back gives
    // the rounded value.
    for (double v : dpco_p) std::fprintf(file, "%f\t", v);
    std::fprintf(file, "\n");
    for (double v : rrow_p) std::fprintf(file, "%f\t", v);
    std::fprintf(file, "\n");
}

int sos::getColumn(int i) const {
    // A default-constructed set has count 0, so even index 0 stops the run here.
    if (i < 0 || i >= count) indexOutOfBounds("getColumn");
    return col_p[static_cast<std::size_t>(i)];
}

double sos::getPCost(int i) const {
    if (i < 0 || i >= count) indexOutOfBounds("getPCost");
    return dpco_p[static_cast<std::size_t>(i)];
}

double sos::getRRow(int i) const {
    if (i < 0 || i >= count) indexOutOfBounds("getRRow");
    return rrow_p[static_cast<std::size_t>(i)];
}
