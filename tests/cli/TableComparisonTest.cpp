// The comparison of two runs' result tables (TableComparison.h) that the
// test of the two engines relies on: it must let rounding noise of the last
// printed decimal pass and catch every other difference.
#include "TableComparison.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

using testsupport::compareTable;
using testsupport::compareTables;
using testsupport::describe;
using testsupport::fieldsAgree;
using testsupport::TableDifference;

namespace {
struct FieldCase {
    const char* first;
    const char* second;
    bool agree;
};

const FieldCase kFieldCases[] = {
    {"1.2345", "1.2345", true},
    {"1.2345", "1.2346", true},  // one unit of the last decimal
    {"1.2346", "1.2345", true},
    {"1.2345", "1.2347", false},  // two units
    {"0.9999", "1.0000", true},   // across a carry
    {"-0.9999", "-1.0000", true},
    {"-1.0000", "1.0000", false},
    {"-0.0000", "0.0000", true},  // -0 is 0
    {"-0", "0", true},
    {"-0.0001", "0.0000", true},
    {"-0.0001", "0.0001", false},
    {"3", "4", false},  // a count or an identifier: no decimals, no slack
    {"3", "3.0000", true},
    {"1.5", "1.59", true},  // one unit of the coarser text
    {"1.5", "1.61", false},
    {"0.500000", "0.500001", true},
    {"0.500000", "0.500002", false},
    {"1.5e-05", "1.6e-05", true},
    {"1.5e-05", "1.7e-05", false},
    {"1e+30", "1e+30", true},
    {"123456789012345678901234.0001", "123456789012345678901234.0002", true},
    {"123456789012345678901234.0001", "123456789012345678901234.0003", false},
    {"wheat", "wheat", true},
    {"wheat", "Wheat", false},  // text exactly
    {"wheat", "1.0000", false},
    {"1.0000x", "1.0000y", false},
    {"nan", "nan", true},
    {"nan", "-nan", false},
};

class FieldAgreementTest : public ::testing::TestWithParam<FieldCase> {};
}  // namespace

TEST_P(FieldAgreementTest, NumbersAgreeWithinOneUnitOfTheLastDecimal) {
    const FieldCase& c = GetParam();
    EXPECT_EQ(fieldsAgree(c.first, c.second), c.agree) << c.first << " | " << c.second;
    EXPECT_EQ(fieldsAgree(c.second, c.first), c.agree) << c.second << " | " << c.first;
}

INSTANTIATE_TEST_SUITE_P(Fields, FieldAgreementTest, ::testing::ValuesIn(kFieldCases));

namespace {
// Two lines of a production table as the program prints them, and a copy with
// rounding noise in the last decimal and another padding.
const std::string kTable =
    "01\t         1\t         0\t28213.0000\t -2155.0546\t    0.0000\n"
    "01\t         2\t         0\t25738.0000\t 19565.8813\t   -0.0000\n";
const std::string kNoisy =
    "01\t         1\t         0\t28212.9999\t -2155.0545\t   -0.0000\n"
    "01\t 2\t 0\t25738.0001\t 19565.8813\t    0.0000\n";
}  // namespace

TEST(TableComparisonTest, RoundingNoiseAndPaddingAreNoDifference) {
    EXPECT_TRUE(compareTable("valleyp01.out", kTable, kNoisy).empty());
    EXPECT_TRUE(compareTables({{"out/valleyp01.out", kTable}}, {{"out/valleyp01.out", kNoisy}}).empty());
}

TEST(TableComparisonTest, NamesTheFileLineFieldAndBothValuesOfEveryDifference) {
    // A broken table: a value two units off, another household, a field
    // lost, a line more.
    const std::string broken =
        "01\t         1\t         0\t28213.0000\t -2155.0548\t    0.0000\n"
        "01\t         3\t         0\t25738.0000\t 19565.8813\n"
        "01\t         4\n";
    const std::vector<TableDifference> differences = compareTable("valleyp01.out", kTable, broken);
    std::vector<std::string> described;
    for (const TableDifference& d : differences) described.push_back(describe(d));
    const std::vector<std::string> wanted = {
        "valleyp01.out line 1 field 5: -2155.0546 | -2155.0548",
        "valleyp01.out line 2 field 2: 2 | 3",
        "valleyp01.out line 2 field 6: -0.0000 | (no field)",
        "valleyp01.out line 3: (no line) | 01\t         4",
    };
    EXPECT_EQ(described, wanted);
}

TEST(TableComparisonTest, AFileWrittenByOneRunOnlyIsADifference) {
    const std::map<std::string, std::string> both = {{"out/valleyp01.out", kTable}, {"out/valleyu01.out", kTable}};
    const std::map<std::string, std::string> missing = {{"out/valleyp01.out", kTable}};
    const std::map<std::string, std::string> extra = {
        {"out/valleyp01.out", kTable}, {"out/valleyu01.out", kTable}, {"out/valleyw01.out", ""}};

    std::vector<std::string> described;
    for (const TableDifference& d : compareTables(both, missing)) described.push_back(describe(d));
    EXPECT_EQ(described, std::vector<std::string>{"out/valleyu01.out: (written) | (not written)"});

    described.clear();
    for (const TableDifference& d : compareTables(both, extra)) described.push_back(describe(d));
    EXPECT_EQ(described, std::vector<std::string>{"out/valleyw01.out: (not written) | (written)"});
}
