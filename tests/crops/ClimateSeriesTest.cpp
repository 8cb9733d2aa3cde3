// The monthly climate series: files per catchment with one block or one per
// sector, the cropping-year lookup in both hemispheres, averages, and every
// check of the reader.
#include <gtest/gtest.h>

#include "crops/ClimateSeries.h"
#include "crops/CropTestSupport.h"

namespace {

using croptest::BasicData;
using croptest::fatalMessageOf;
using croptest::readFile;

// Two years (2000, 2001), six irrigation months, one block per catchment.
const char* const kCatchmentFile =
    "0 0 2\n"
    "2000 1 2 3 4 5 6\n"
    "2001 11 12 13 14 15 16\n"
    "-9999 21 22 23 24 25 26\n";

// The same years per sector (two sectors).
const char* const kSectorFile =
    "0 1 2\n"
    "0 2000 1 2 3 4 5 6\n0 2001 11 12 13 14 15 16\n0 -9999 21 22 23 24 25 26\n"
    "1 2000 101 102 103 104 105 106\n1 2001 111 112 113 114 115 116\n1 7 121 122 123 124 125 126\n";

// Fixture for the climate readers: the tests write small data files as text and read them back
// through the real reader.
class ClimateSeriesTest : public croptest::CropTest {
protected:
    std::string file(const std::string& name, const std::string& text) { return writeDat(name, text); }
};

TEST_F(ClimateSeriesTest, CatchmentDataServeEverySector) {
    // The first line of the file holds the input type, the switch for data per sector and the
    // number of years. One row per year follows, and then one row of averages.
    CropPrecipitation p(s(), calendar);
    p.readFromFile(file("p0.dat", kCatchmentFile), 0);
    EXPECT_EQ(p.getNumberOfYears(), 2);
    EXPECT_EQ(p.getNumberOfMonths(), 6);
    EXPECT_EQ(p.getNumberOfCatchments(), 1);
    // With one block per catchment the series reports one sector but answers for any sector
    // number: sectors 0 and 3 get the same values below.
    EXPECT_EQ(p.getNumberOfSectors(), 1);
    EXPECT_FALSE(p.isDataPerSector());
    EXPECT_EQ(p.getYear(1), 2001);
    EXPECT_EQ(p.getYearIndex(2001), 1);
    // A year that is not in the list gives -1 and no error.
    EXPECT_EQ(p.getYearIndex(1999), -1);
    for (int sector : {0, 3}) {
        EXPECT_DOUBLE_EQ(p.getValueOfCroppingYear(2001, 2, 0, sector), 13.0) << sector;
        EXPECT_DOUBLE_EQ(p.getAverageValue(5, 0, sector), 26.0) << sector;
    }
}

// The average row is known by its place after the last year, not by its year: -9999 in the first
// block and 7 in the second are both accepted.
TEST_F(ClimateSeriesTest, SectorBlocksAndTheIgnoredYearOfAverageRows) {
    CropPotentialETr e(s(), calendar);
    e.readFromFile(file("e0.dat", kSectorFile), 0);
    EXPECT_TRUE(e.isDataPerSector());
    EXPECT_EQ(e.getNumberOfSectors(), 2);
    EXPECT_DOUBLE_EQ(e.getValueOfCroppingYear(2000, 0, 0, 1), 101.0);
    // Takes the position of the year, not the year itself: index 1 is 2001, and its last month
    // holds 16.
    EXPECT_DOUBLE_EQ(e.getActualValue(1, 5, 0, 0), 16.0);
    EXPECT_DOUBLE_EQ(e.getAverageValue(0, 0, 1), 121.0);
    // Sectors beyond the data are refused by the lookup.
    EXPECT_NE(fatalMessageOf([&] { e.getAverageValue(0, 0, 2); }).find("Sector[2] outside the 2 sectors"),
              std::string::npos);
}

TEST_F(ClimateSeriesTest, CroppingYearInTheSouthernHemisphere) {
    CropPrecipitation p(s(), calendar);
    p.readFromFile(file("p0.dat", kCatchmentFile), 0);
    // The hemisphere is changed after reading, so the lookup has to ask the calendar at each call.
    calendar.setNorthernHemisphere(true);
    EXPECT_DOUBLE_EQ(p.getValueOfCroppingYear(2001, 5, 0, 0), 16.0);
    calendar.setNorthernHemisphere(false);
    // In the south, months 0 to 5 still use the year asked for; from month 6 on the year before is
    // used, so 2000 becomes 1999.
    EXPECT_DOUBLE_EQ(p.getValueOfCroppingYear(2001, 5, 0, 0), 16.0);  // month 5: 2001
    EXPECT_DOUBLE_EQ(p.getValueOfCroppingYear(2001, 4, 0, 0), 15.0);
    // In the later months the cropping year began a year before; 2000 - 1
    // is not in the list.
    EXPECT_NE(fatalMessageOf([&] {
                  p.getValueOfCroppingYear(2000, 6, 0, 0);
              }).find("Error: No precipitation data defined for cropping year that starts in 1999"),
              std::string::npos);
}

TEST_F(ClimateSeriesTest, IndexPastTheLastYearUsesTheLastYear) {
    s().setTestFlag(35);  // no pause
    CropPrecipitation p(s(), calendar);
    p.readFromFile(file("p0.dat", kCatchmentFile), 0);
    // Index 2 lies one past 2001. The result is 11, the first month of 2001, and not 21 from the
    // average row that follows it in the file.
    EXPECT_DOUBLE_EQ(p.getActualValue(2, 0, 0, 0), 11.0);
    CropPotentialETr e(s(), calendar);
    e.readFromFile(file("e0.dat", kCatchmentFile), 0);
    EXPECT_DOUBLE_EQ(e.getActualValue(2, 0, 0, 0), 11.0);
    EXPECT_NE(errorLog().find("Requested potential ETr data that does not exist"), std::string::npos);
}

TEST_F(ClimateSeriesTest, SectorIdMismatchIsLoggedAndStoredUnderTheBlock) {
    std::string text = kSectorFile;
    // The search finds the start of the second block, the only place with "1 2000", and only the
    // sector number is changed.
    text.replace(text.find("1 2000"), 1, "2");  // second block's first row claims sector 2
    CropFloodFactor f(s(), calendar);
    const std::string out = testsupport::capturedStdout([&] { f.readFromFile(file("f0.dat", text), 0); });
    EXPECT_NE(out.find("  Error when reading flood factor data <AnnualBySector_Actual> "), std::string::npos) << out;
    EXPECT_NE(out.find("      Got data from sector: 2"), std::string::npos);
    // The position in the file decides: the row stays with sector 1 although it claims 2, and
    // reading goes on after the message.
    EXPECT_DOUBLE_EQ(f.getActualValue(0, 0, 0, 1), 101.0);
    EXPECT_NE(errorLog().find("carries sector ID 2"), std::string::npos) << errorLog();
}

// Input the reader must refuse. There is one catchment here, so only id 0 is valid and both -1 and
// 1 are out of bounds. The short row breaks off after three header values, one year and three
// months, so the value at index 7, counted from 0, is missing.
TEST_F(ClimateSeriesTest, ReaderChecks) {
    const struct {
        const char* label;
        std::string text;
        int catchment;
        const char* message;
    } cases[] = {
        {"input type", "1 0 2\n", 0,
         "Error in <CropPotentialETr::readFromFile>\nSo far, only implemented for input type 0"},
        {"catchment -1", kCatchmentFile, -1, "CatchmentID passed out of bounds"},
        {"catchment NUM_SUBCATCH", kCatchmentFile, 1, "CatchmentID passed out of bounds"},
        {"short row", "0 0 2\n2000 1 2 3\n", 0,
         "Check input variable[7]\nError when reading: valDouble\nBecause it reaches EOF."},
        {"no years", "0 0 0\n", 0, "Number of years [0]"},
        {"more years than the file holds", "0 0 2000000000\n2000 1\n", 0, "Number of years [2000000000]"},
    };
    s().setTestFlag(1);
    for (const auto& c : cases) {
        // A new series for each case, so that data of an earlier file cannot take part in the
        // checks.
        CropPotentialETr e(s(), calendar);
        const std::string message = fatalMessageOf([&] { e.readFromFile(file("e.dat", c.text), c.catchment); });
        EXPECT_NE(message.find(c.message), std::string::npos) << c.label << ": " << message;
    }
    // The values read before the failed scan, in the copy named PotentialETr.
    const std::string copy = readFile(testOut("PotentialETr0.tst"));
    // The copy still comes from the short row: the cases after it are refused without replacing
    // it. It starts with the sector switch 0, 2 years and 6 months, and the month that could not
    // be read shows as zero.
    EXPECT_EQ(copy.substr(0, 9), "0\n2\n6\n\n0\t") << copy;
    EXPECT_NE(copy.find("1.000000\t2.000000\t3.000000\t0.000000"), std::string::npos) << copy;
    CropPrecipitation p(s(), calendar);
    EXPECT_NE(fatalMessageOf([&] { p.readFromFile(dat("none.dat"), 0); }).find("Error: File does not exist"),
              std::string::npos);
}

TEST_F(ClimateSeriesTest, CatchmentFilesMustAgree) {
    // A second catchment is needed, since with one the reader would refuse id 1 before comparing
    // any files.
    BasicData d;
    d.catchments = 2;
    useBasicData(d);
    const struct {
        const char* label;
        std::string second;
        const char* message;
    } cases[] = {
        {"sector blocks", kSectorFile, "data by sector 1 and 2 years against 0 and 2 years"},
        {"number of years", "0 0 1\n2000 1 2 3 4 5 6\n-9999 1 2 3 4 5 6\n", "data by sector 0 and 1 years"},
        {"years", "0 0 2\n2000 1 2 3 4 5 6\n2002 1 2 3 4 5 6\n-9999 1 2 3 4 5 6\n", "year 2002 in row 1 where 2001"},
    };
    // The first file sets the layout, and the second must match it in sector switch, number of
    // years and the years themselves. The message has to name both files, the later one first.
    for (const auto& c : cases) {
        CropPrecipitation p(s(), calendar);
        const std::string first = file("p0.dat", kCatchmentFile);
        p.readFromFile(first, 0);
        const std::string second = file("p1.dat", c.second);
        const std::string message = fatalMessageOf([&] { p.readFromFile(second, 1); });
        EXPECT_NE(message.find(second + " disagrees with " + first), std::string::npos) << c.label << ": " << message;
        EXPECT_NE(message.find(c.message), std::string::npos) << c.label << ": " << message;
    }
    // Files that agree are both kept: for 2001 catchment 1 gives 8 and catchment 0 still gives 11.
    // The year of the average row, 0 against -9999, is not compared.
    CropPrecipitation p(s(), calendar);
    p.readFromFile(file("p0.dat", kCatchmentFile), 0);
    p.readFromFile(file("p1.dat", "0 0 2\n2000 7 7 7 7 7 7\n2001 8 8 8 8 8 8\n0 9 9 9 9 9 9\n"), 1);
    EXPECT_DOUBLE_EQ(p.getValueOfCroppingYear(2001, 0, 1, 0), 8.0);
    EXPECT_DOUBLE_EQ(p.getValueOfCroppingYear(2001, 0, 0, 0), 11.0);
}

// Test flag 12 writes a copy of the data after reading. Rows of years have six decimals, while the
// average row has four and is right-aligned.
TEST_F(ClimateSeriesTest, TestCopyAfterReading) {
    s().setTestFlag(12);
    CropPrecipitation p(s(), calendar);
    p.readFromFile(file("p0.dat", kCatchmentFile), 0);
    const std::string copy = readFile(testOut("ActualPrecipitation0.tst"));
    // Cuts the copy just before the row of 2001, which leaves the header lines and the row of 2000
    // for an exact comparison.
    EXPECT_EQ(copy.substr(0, copy.find("0\t2001")),
              "0\n2\n6\n\n0\t2000\t1.000000\t2.000000\t3.000000\t4.000000\t5.000000\t6.000000\t\n");
    EXPECT_NE(copy.find("0\t-9999\t        21.0000\t"), std::string::npos) << copy;
    EXPECT_NE(copy.find("        26.0000\n\n"), std::string::npos) << copy;
}

}  // namespace
