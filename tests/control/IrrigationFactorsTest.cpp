/*
 * Checks the factors that convert irrigation amounts between units. Seven usage types, 0 to 6,
 * each hold the id of an entry in a fixed conversion catalogue, and the factor follows from that
 * id. The tests fill these slots by default, by call and from a file, then compare ids, factors
 * and printed tables. Some use a local settings object and others the run-wide one, and a change
 * to one must not be expected in the other.
 */
#include <gtest/gtest.h>

#include "TestSupport.h"
#include "base/ErrorChannel.h"
#include "base/SettingsHandler.h"

namespace {
const std::string kData = std::string(TEVRA_TEST_DATA) + "/auxfiles/";

// One usage type with the catalogue id and the factor it should hold, for example type 0 with id 4
// and 8.64. Id 0 with factor -1 describes a type that has no conversion set.
struct Slot {
    int type;
    int id;
    double factor;
};
// Defaults: type 0 from id 4, 1 from 5, 2 from 11, 3 from 1, 5 and 6 from 12;
// type 4 has no default and stays "unknown".
const Slot kDefaults[] = {{0, 4, 8.64},
                          {1, 5, 1000},
                          {2, 11, 0.003858024691358025},
                          {3, 1, 1},
                          {4, 0, -1},
                          {5, 12, 0.03333333333333333},
                          {6, 12, 0.03333333333333333}};

// The type in each entry picks the slot, so the array may list types in any order and leave some
// out.
void expectSlots(const SettingsHandler& s, const Slot* slots, int n) {
    for (int i = 0; i < n; ++i) {
        EXPECT_EQ(s.getIrrigationConversionID_fromConversionType(slots[i].type), slots[i].id)
            << "type " << slots[i].type;
        EXPECT_DOUBLE_EQ(s.IRRIGFACTOR(slots[i].type), slots[i].factor) << "type " << slots[i].type;
    }
}
}  // namespace

namespace {
// Fresh run-wide state (settings, calendar, generator, ...) for every test.
class IrrigationFactorsTest : public testsupport::FreshRunTest {};
}  // namespace

TEST_F(IrrigationFactorsTest, DefaultsHoldFromConstructionOn) {
    SettingsHandler s;
    expectSlots(s, kDefaults, 7);
    // The first argument is the conversion id and the second the type. Type 0 goes from id 4 to id
    // 1, which gives the defaults something to undo.
    s.setIRRIGFACTOR(1, 0);
    s.setDefaultIrrigationFactors();
    expectSlots(s, kDefaults, 7);
    // This function takes no settings object, so the local s plays no part; the value is the
    // default of type 2.
    EXPECT_DOUBLE_EQ(getIrrigFactor(2), 0.003858024691358025);
}

TEST_F(IrrigationFactorsTest, ConversionCatalogue) {
    struct Entry {
        int id;
        double factor;
        const char* text;
    };
    // Ids 1 to 14 exist; 0, 15 and -1 lie outside and give -1. The quotients need a decimal point,
    // because 10 / 30 in integers would be 0. The long decimals are quotients too: entry 11 is
    // 10000 / 2592000 and entry 12 is 1 / 30.
    const Entry catalogue[] = {
        {1, 1, " mm/day --> mm/day (none)"},
        {2, 0.1, " m3/ sec --> mm/ sec (or other t)"},
        {3, 0.1 / 30, " m3/month --> mm/day"},
        {4, 8.64, " liter/sec --> mm/day"},
        {5, 1000, " m3/t --> liter/t"},
        {6, 86400, " m3/sec --> m3/day"},
        {7, 10000.0 / 86400, " mm / day --> liter/sec"},
        {8, 10, " mm / t --> m3/t"},
        {9, 0.1, " mm / day --> m3/month"},
        {10, 1.0 / 2592000, " m3 / sec --> m3/month"},
        {11, 0.003858024691358025, " mm / month --> liter/sec, ha"},
        {12, 0.03333333333333333, " mm / month --> mm/day, ha"},
        {13, 1000.0 / 2592000, " m3 / month --> liter/sec"},
        {14, 10.0 / 30, " mm / month --> m3/day"},
        {0, -1, " unknown ... probably error"},
        {15, -1, " unknown ... probably error"},
        {-1, -1, " unknown ... probably error"},
    };
    for (const Entry& e : catalogue) {
        EXPECT_DOUBLE_EQ(SettingsHandler::getConversionFactor(e.id), e.factor) << e.id;
        EXPECT_EQ(SettingsHandler::getConversionDescription(e.id), e.text) << e.id;
    }
}

TEST_F(IrrigationFactorsTest, TypeOutOfRangeStopsTheRun) {
    SettingsHandler s;
    // Id 4 is valid, so the type alone causes the stop: 7 is the first past the seven slots and -1
    // the first below them. The expected text is a regular expression, hence the escaped brackets.
    EXPECT_STOPS(s.setIRRIGFACTOR(4, 7), 1,
                 "Error in <setIRRIGFACTOR\\(\\)>\nRequested irrigation factor out of range\n"
                 "Maximum allowed type 7\n");
    EXPECT_STOPS(s.setIRRIGFACTOR(4, -1), 1, "<setIRRIGFACTOR\\(\\)>");
    EXPECT_STOPS(s.IRRIGFACTOR(7), 1,
                 "Error in <IRRIGFACTOR\\(\\)>\nRequested irrigation factor out of range\n"
                 "Maximum allowed type 7\n");
    EXPECT_STOPS(s.IRRIGFACTOR(-1), 1, "<IRRIGFACTOR\\(\\)>");
    EXPECT_STOPS(s.getIrrigationConversionID_fromConversionType(9), 1,
                 "Error in <getIrrigationConversionID_fromConversionType\\(\\)>\n");
    EXPECT_STOPS(s.getIrrigationFactorDescription(7), 1,
                 "Error in <getIrrigationFactorDescription\\(\\)>\nRequested irrigation factor out "
                 "of range\nMaximum allowed type 7\n");
}

TEST_F(IrrigationFactorsTest, TypeAboveSixPrintsTheRequestAndTheHelpBeforeStopping) {
    const testsupport::TempDir logDir("tevra_irr");
    settings().setOutputDirectory(logDir.path().string());
    testing::internal::CaptureStdout();
    testing::internal::CaptureStderr();
    const std::string message = testsupport::fatalMessageOf([] { settings().setIRRIGFACTOR(4, 7); });
    const std::string out = testing::internal::GetCapturedStdout();
    // The text is not used, but the capture has to be ended, as GoogleTest allows one capture per
    // stream at a time.
    testing::internal::GetCapturedStderr();
    EXPECT_EQ(message,
              "Error in <setIRRIGFACTOR()>\nRequested irrigation factor out of range\nMaximum allowed type 7\n");
    const std::string request =
        "Requested irrigation factor of type: 7\n       irrigfactor: 8.64\n       conversionID: 4\n";
    EXPECT_EQ(out.rfind(request, 0), 0u) << out;
    // The help has to start exactly where the request ends, so its offset equals the length of the
    // request.
    EXPECT_EQ(out.find(" ========================================= \n           IRRIGATION FACTOR TEST OUTPUT \n"),
              request.size())
        << out;
    EXPECT_NE(out.find("14\t\t   0.33333\t mm / month --> m3/day\nEXITING ...\n"), std::string::npos) << out;
}

TEST_F(IrrigationFactorsTest, UnknownConversionIdIsStoredAsMinusOne) {
    SettingsHandler s;
    testing::internal::CaptureStdout();
    // Id 15 is past the catalogue: it is stored as given, the factor becomes -1 and nothing is
    // printed.
    s.setIRRIGFACTOR(15, 3);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
    EXPECT_EQ(s.getIrrigationConversionID_fromConversionType(3), 15);
    EXPECT_DOUBLE_EQ(s.IRRIGFACTOR(3), -1.0);

    testing::internal::CaptureStdout();
    s.setIRRIGFACTOR(-1, 3);  // also prints the help and the current settings
    const std::string out = testing::internal::GetCapturedStdout();
    const auto help = out.find("           IRRIGATION FACTOR TEST OUTPUT \n");
    const auto current = out.find("           IRRIGATION FACTOR: CURRENT SETTING\n");
    ASSERT_NE(help, std::string::npos);
    ASSERT_NE(current, std::string::npos);
    EXPECT_LT(help, current);
    // The row still shows 15, not -1: the tables are printed before the new id is stored, and the
    // last check finds -1 in the slot.
    EXPECT_NE(out.find("    3\t       cropWatExpected -> LiterPerSecond \t 15\t  -1.00000\t unknown"),
              std::string::npos)
        << out;
    EXPECT_EQ(s.getIrrigationConversionID_fromConversionType(3), -1);
}

TEST_F(IrrigationFactorsTest, DescriptionsOfFactorTypes) {
    SettingsHandler s;
    const char* const expected[] = {"cropWat -> WasimIrrigationTable",
                                    "externalInflow -> LiterPerSecond",
                                    "cropWatGross -> LiterPerSecond",
                                    "cropWatExpected -> LiterPerSecond",
                                    "activityKey -> LiterPerSecond",
                                    "activityKey -> mm Per Day",
                                    "CropKey -> mm Per Day"};
    for (int t = 0; t < 7; ++t) EXPECT_EQ(s.getIrrigationFactorDescription(t), expected[t]);
}

TEST_F(IrrigationFactorsTest, HelpTextListsTypesAndCatalogue) {
    SettingsHandler s;
    testing::internal::CaptureStdout();
    s.printIrrigationFactorHelp();
    const std::string out = testing::internal::GetCapturedStdout();
    const std::string head =
        " ========================================= \n"
        "           IRRIGATION FACTOR TEST OUTPUT \n\n"
        "    Syntax of input file:\n"
        "   Type   ConversionID  Comment\n"
        " ========================================= \n\n"
        "     .... Meaning of first column (Type): Position / usage within program\n"
        "  Type: 0    : cropWat -> WasimIrrigationTable\n";
    EXPECT_EQ(out.rfind(head, 0), 0u) << out;
    const std::string tail =
        "  Type: 6    : CropKey -> mm Per Day\n\n\n"
        "     .... Meaning of second column (ConversionID):  ID for conversion type\n\n"
        "Conversion ID \t Factor \t Description\n"
        "1\t\t   1.00000\t mm/day --> mm/day (none)\n";
    EXPECT_NE(out.find(tail), std::string::npos) << out;
    EXPECT_NE(out.find("4\t\t   8.64000\t liter/sec --> mm/day\n"), std::string::npos);
    // 1 / 2592000 is about 0.0000004, which five decimals show as 0.00000; the factor itself is
    // not zero.
    EXPECT_NE(out.find("10\t\t   0.00000\t m3 / sec --> m3/month\n"), std::string::npos);
    // The distance from the last match to the end equals the length of the line, so nothing is
    // printed after it.
    EXPECT_EQ(out.size() - out.rfind("14\t\t   0.33333\t mm / month --> m3/day\n"),
              std::string("14\t\t   0.33333\t mm / month --> m3/day\n").size());
}

TEST_F(IrrigationFactorsTest, CurrentSettingsLookUpFactorFromStoredId) {
    SettingsHandler s;
    testing::internal::CaptureStdout();
    s.printIrrigationFactors();
    const std::string out = testing::internal::GetCapturedStdout();
    // The columns have fixed widths: the description is right-aligned in 40 places, the id in 3
    // and the factor in 10 with five decimals. So 1000 fills its column and 0.003858 appears as
    // 0.00386.
    const std::string expected =
        " ========================================= \n"
        "           IRRIGATION FACTOR: CURRENT SETTING\n\n"
        "    Output:\n"
        "   ----------------------------------------\n"
        "    Type   Comment    ConversionID   Factor    Unit\n"
        "   ----------------------------------------\n"
        "    0\t         cropWat -> WasimIrrigationTable \t  4\t   8.64000\t liter/sec --> mm/day\n"
        "    1\t        externalInflow -> LiterPerSecond \t  5\t1000.00000\t m3/t --> liter/t\n"
        "    2\t          cropWatGross -> LiterPerSecond \t 11\t   0.00386\t mm / month --> liter/sec, ha\n"
        "    3\t       cropWatExpected -> LiterPerSecond \t  1\t   1.00000\t mm/day --> mm/day (none)\n"
        "    4\t           activityKey -> LiterPerSecond \t  0\t  -1.00000\t unknown ... probably error\n"
        "    5\t               activityKey -> mm Per Day \t 12\t   0.03333\t mm / month --> mm/day, ha\n"
        "    6\t                   CropKey -> mm Per Day \t 12\t   0.03333\t mm / month --> mm/day, ha\n"
        " ========================================= \n";
    EXPECT_EQ(out, expected);
}

TEST_F(IrrigationFactorsTest, FileSetsSlotsLaterEntryWins) {
    SettingsHandler s;
    s.setIRRIGFACTOR(1, 0);
    // The result counts entries read, not slots changed: both entries set type 0, yet the count is
    // 2. The file gives the type first and the id second, the reverse of setIRRIGFACTOR.
    EXPECT_EQ(s.readIrrigationFactors(kData + "IrrigLaterWins.txt"), 2);  // 0 7, then 0 4
    const Slot afterLaterWins[] = {{0, 4, 8.64}};
    expectSlots(s, afterLaterWins, 1);

    EXPECT_EQ(s.readIrrigationFactors(kData + "IrrigThree.txt"), 3);  // 2 1, 1 13, 4 3
    // Type 3 is not in this file and keeps id 1, as reading does not reset the slots it does not
    // name.
    const Slot afterThree[] = {{2, 1, 1}, {1, 13, 1000.0 / 2592000}, {4, 3, 0.1 / 30}, {3, 1, 1}};
    expectSlots(s, afterThree, 4);
}

TEST_F(IrrigationFactorsTest, MissingFileKeepsSlots) {
    SettingsHandler s;
    testing::internal::CaptureStdout();
    // The -1 marks a missing file and is not a count. The slots stay as they were, which here
    // means the defaults, because s was not changed before.
    EXPECT_EQ(s.readIrrigationFactors(kData + "NoIrrigationFile.txt"), -1);
    EXPECT_EQ(testing::internal::GetCapturedStdout(),
              " File not found for setting irrigation conversion factors!\n Defaults used.\n");
    expectSlots(s, kDefaults, 7);
}

TEST_F(IrrigationFactorsTest, ShortFileStopsAtMissingEntry) {
    settings().setOutputDirectory(::testing::TempDir());
    // The 5 is the number of reads that succeeded before the failing one. That count is kept in
    // the run-wide settings, so the test relies on a fresh state in which it starts at 0.
    EXPECT_STOPS(settings().readIrrigationFactors(kData + "IrrigShort.txt"), 1,
                 "Check input variable\\[5\\]\nError when reading: Entry Type\nBecause it reaches EOF.");
}
