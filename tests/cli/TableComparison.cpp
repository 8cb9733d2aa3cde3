/*
 * Compares two sets of text tables field by field and lists where they differ, letting printed
 * decimals be apart by a small rounding step. compareTables pairs the texts by file name and hands
 * each pair to compareTable, which splits them into lines and whitespace-separated fields and asks
 * fieldsAgree about each pair of fields. Fields that differ as text are parsed into digit strings
 * and measured against each other by schoolbook addition and subtraction, without floating point.
 * An empty result means agreement; describe turns one difference into a printable line.
 */
#include "TableComparison.h"

#include <algorithm>
#include <cctype>
#include <optional>
#include <set>
#include <sstream>

namespace testsupport {
namespace {

// A printed number as an exact decimal: ± digits × 10^exponent, `exponent`
// being the place of the last printed digit. The arithmetic below works on
// the digits themselves, so that the comparison is exact at any size (no
// rounding of the number that is compared with one unit).
struct PrintedNumber {
    bool negative = false;
    std::string digits;  // without leading zeros; empty for zero
    // "1.50e-3" is held as digits "150" with exponent -5: -3 from the written exponent, less two
    // decimals.
    int exponent = 0;
    bool hasDecimals = false;  // printed with a decimal point or an exponent
};

// Gives the form the magnitude helpers rely on: one spelling per value, with zero as the empty
// string.
std::string withoutLeadingZeros(const std::string& digits) {
    const std::size_t first = digits.find_first_not_of('0');
    return first == std::string::npos ? std::string() : digits.substr(first);
}

// Accepts an optional sign, digits with at most one point, and an optional exponent. ".5" and "5."
// parse; an empty text, "." and "1e" give nullopt.
std::optional<PrintedNumber> parseNumber(const std::string& text) {
    PrintedNumber number;
    std::size_t at = 0;
    if (at < text.size() && (text[at] == '+' || text[at] == '-')) number.negative = text[at++] == '-';
    std::string digits;
    int fraction = 0;
    bool point = false;
    for (; at < text.size(); ++at) {
        const char c = text[at];
        if (std::isdigit(static_cast<unsigned char>(c)) != 0) {
            digits += c;
            if (point) ++fraction;
        } else if (c == '.' && !point) {
            point = true;
        } else {
            break;
        }
    }
    // A sign or a point alone is no number.
    if (digits.empty()) return std::nullopt;
    int exponent = 0;
    bool hasExponent = false;
    if (at < text.size() && (text[at] == 'e' || text[at] == 'E')) {
        ++at;
        bool negativeExponent = false;
        if (at < text.size() && (text[at] == '+' || text[at] == '-')) negativeExponent = text[at++] == '-';
        const std::size_t exponentStart = at;
        // The bound stops the exponent growing at six digits, so the int cannot overflow; further
        // digits are still consumed, so that the end-of-text check below holds.
        for (; at < text.size() && std::isdigit(static_cast<unsigned char>(text[at])) != 0; ++at)
            if (exponent < 100000) exponent = exponent * 10 + (text[at] - '0');
        if (at == exponentStart) return std::nullopt;
        if (negativeExponent) exponent = -exponent;
        hasExponent = true;
    }
    // Anything left over, as in "12abc", makes the whole field plain text rather than a number.
    if (at != text.size()) return std::nullopt;
    number.digits = withoutLeadingZeros(digits);
    number.exponent = exponent - fraction;
    number.hasDecimals = point || hasExponent;
    return number;
}

// Magnitudes as digit strings without leading zeros.
int compareMagnitudes(const std::string& a, const std::string& b) {
    // Without leading zeros the longer string is the larger number, and at equal length the
    // character order is the numeric order. A padded argument would break both.
    if (a.size() != b.size()) return a.size() < b.size() ? -1 : 1;
    return a.compare(b) < 0 ? -1 : (a == b ? 0 : 1);
}

std::string addMagnitudes(const std::string& a, const std::string& b) {
    std::string sum;
    int carry = 0;
    // Works from the last digit backwards and runs one step past the longer number while a carry
    // remains: 95 + 7 gives 2, 0, 1, reversed to "102".
    for (std::size_t i = 0; i < std::max(a.size(), b.size()) || carry != 0; ++i) {
        const int da = i < a.size() ? a[a.size() - 1 - i] - '0' : 0;
        const int db = i < b.size() ? b[b.size() - 1 - i] - '0' : 0;
        const int d = da + db + carry;
        sum += static_cast<char>('0' + d % 10);
        carry = d / 10;
    }
    std::reverse(sum.begin(), sum.end());
    return withoutLeadingZeros(sum);
}

// a - b for a >= b.
std::string subtractMagnitudes(const std::string& a, const std::string& b) {
    std::string difference;
    int borrow = 0;
    for (std::size_t i = 0; i < a.size(); ++i) {
        // A missing digit of b counts as 0. Since a >= b, no borrow is left after the last step;
        // with the arguments swapped the result would be wrong.
        int d = (a[a.size() - 1 - i] - '0') - borrow - (i < b.size() ? b[b.size() - 1 - i] - '0' : 0);
        borrow = d < 0 ? 1 : 0;
        if (d < 0) d += 10;
        difference += static_cast<char>('0' + d);
    }
    std::reverse(difference.begin(), difference.end());
    // 1240 - 1234 leaves "0006", cut to "6"; equal numbers leave the empty string, which
    // numbersAgree reads as no distance.
    return withoutLeadingZeros(difference);
}

// The number's magnitude in units of 10^exponent (exponent at most its own).
std::string scaledTo(const PrintedNumber& number, int exponent) {
    // Zero must stay empty, as appended zeros would break the no-leading-zeros rule. A larger
    // `exponent` would make the count negative, which turns into a huge string length.
    return number.digits.empty() ? std::string() : number.digits + std::string(number.exponent - exponent, '0');
}

bool numbersAgree(const PrintedNumber& a, const PrintedNumber& b) {
    // Both numbers are brought to the finer of the two last places, so no digit is lost: 1.234 and
    // 1.24 become 1234 and 1240.
    const int finest = std::min(a.exponent, b.exponent);
    const std::string magnitudeA = scaledTo(a, finest);
    const std::string magnitudeB = scaledTo(b, finest);
    // The distance |a - b|; a zero's sign does not count.
    std::string distance;
    if (a.negative != b.negative)
        distance = addMagnitudes(magnitudeA, magnitudeB);
    else if (compareMagnitudes(magnitudeA, magnitudeB) >= 0)
        distance = subtractMagnitudes(magnitudeA, magnitudeB);
    else
        distance = subtractMagnitudes(magnitudeB, magnitudeA);
    // Equal values agree however they are printed, such as 3 and 3.0 or 1e3 and 1000.
    if (distance.empty()) return true;
    // The tolerance needs decimals on both sides: 3 and 4 differ, and so do 0 and 0.004, while
    // 0.00 and 0.004 go on to the unit test.
    if (!a.hasDecimals || !b.hasDecimals) return false;
    // One unit of the coarser text's last decimal.
    const std::string unit = "1" + std::string(std::max(a.exponent, b.exponent) - finest, '0');
    // A distance of exactly one unit still agrees. For 1.234 and 1.24 the distance is 6 and the
    // unit 10, so they agree; 1.229 and 1.24 are 11 apart and do not.
    return compareMagnitudes(distance, unit) <= 0;
}

// A final newline adds no extra line, so texts differing only in that compare equal; an empty text
// has no lines.
std::vector<std::string> splitLines(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

// Runs of whitespace count as one separator, so column alignment and indentation are not compared,
// and a blank line has no fields.
std::vector<std::string> fieldsOf(const std::string& line) {
    std::vector<std::string> fields;
    std::istringstream in(line);
    for (std::string field; in >> field;) fields.push_back(field);
    return fields;
}

// Placeholders for the report only; whether something is absent is decided by index, not by
// comparing with these texts.
const char* const kNoField = "(no field)";
const char* const kNoLine = "(no line)";

}  // namespace

std::string describe(const TableDifference& d) {
    std::string where = d.file;
    if (d.line > 0) where += " line " + std::to_string(d.line);
    if (d.field > 0) where += " field " + std::to_string(d.field);
    return where + ": " + d.first + " | " + d.second;
}

bool fieldsAgree(const std::string& first, const std::string& second) {
    // Identical text agrees without being parsed, which is the one way non-numeric fields such as
    // headings can match.
    if (first == second) return true;
    const std::optional<PrintedNumber> a = parseNumber(first);
    const std::optional<PrintedNumber> b = parseNumber(second);
    return a && b && numbersAgree(*a, *b);
}

std::vector<TableDifference> compareTable(const std::string& file, const std::string& first,
                                          const std::string& second) {
    std::vector<TableDifference> differences;
    const std::vector<std::string> linesA = splitLines(first);
    const std::vector<std::string> linesB = splitLines(second);
    for (std::size_t i = 0; i < std::max(linesA.size(), linesB.size()); ++i) {
        const int line = static_cast<int>(i) + 1;
        // A line present on one side only is reported once as a whole, with field 0, instead of
        // once per field.
        if (i >= linesA.size() || i >= linesB.size()) {
            differences.push_back(
                {file, line, 0, i < linesA.size() ? linesA[i] : kNoLine, i < linesB.size() ? linesB[i] : kNoLine});
            continue;
        }
        const std::vector<std::string> fieldsA = fieldsOf(linesA[i]);
        const std::vector<std::string> fieldsB = fieldsOf(linesB[i]);
        for (std::size_t k = 0; k < std::max(fieldsA.size(), fieldsB.size()); ++k) {
            const std::string a = k < fieldsA.size() ? fieldsA[k] : kNoField;
            const std::string b = k < fieldsB.size() ? fieldsB[k] : kNoField;
            // The index checks come first so that a missing field is a difference whatever the
            // other side holds.
            if (k >= fieldsA.size() || k >= fieldsB.size() || !fieldsAgree(a, b))
                differences.push_back({file, line, static_cast<int>(k) + 1, a, b});
        }
    }
    return differences;
}

std::vector<TableDifference> compareTables(const std::map<std::string, std::string>& first,
                                           const std::map<std::string, std::string>& second) {
    // The union of both name sets, so a file found on either side is visited once, and differences
    // come out ordered by file name, then line, then field.
    std::set<std::string> files;
    for (const auto& [file, text] : first) files.insert(file);
    for (const auto& [file, text] : second) files.insert(file);
    std::vector<TableDifference> differences;
    for (const std::string& file : files) {
        const auto a = first.find(file);
        const auto b = second.find(file);
        if (a == first.end() || b == second.end()) {
            differences.push_back({file, 0, 0, a == first.end() ? "(not written)" : "(written)",
                                   b == second.end() ? "(not written)" : "(written)"});
            continue;
        }
        // The returned vector lives until the loop ends and is used nowhere else, so its entries
        // can be moved out.
        for (TableDifference& d : compareTable(file, a->second, b->second)) differences.push_back(std::move(d));
    }
    return differences;
}

}  // namespace testsupport
