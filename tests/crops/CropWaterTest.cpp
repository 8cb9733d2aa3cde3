// The crop-water model: the CropWat file with its checks and the LP-column
// lookup, and the water computations with values worked out by hand from
// Kc x ETo, the USDA SCS effective rainfall, the sharing over priority
// groups, the satisfied-demand ratios and 1 - (1 - k_r) x ky.
#include <gtest/gtest.h>

#include <vector>

#include "crops/CropGrowthHandler.h"
#include "crops/CropTestSupport.h"
#include "crops/CropWater.h"

namespace {

using croptest::BasicData;
using croptest::fatalMessageOf;
using croptest::readFile;

// Three activities in LP columns 1 to 3 (irrigation methods 0, 2 and rainfed),
// Kc over six irrigation months.
const char* const kThreeActivities =
    "3 2 6 1\n"
    "1 10 1 0 0 1 0 0 1.0 8000 7000 0.5 0.8 1.0 1.1 0.9 0.6\n"
    "2 11 2 1 1 1 2 1 1.25 6000 5500 0.4 0.7 1.0 1.0 0.8 0.5\n"
    "3 12 3 1 -1 0 -1 2 0.8 3000 2800 0.3 0.6 0.9 0.9 0.7 0.4\n";

class CropWaterTest : public croptest::CropTest {
protected:
    CropWater& read(const std::string& text) {
        model = std::make_unique<CropWater>(s(), calendar, [this] { return farmTemplate(); });
        model->readInputFromFile(writeDat("s1CropWat.dat", text));
        return *model;
    }
    static MatrixDouble matrix(int rows, int cols, std::initializer_list<double> values) {
        MatrixDouble m(rows, cols);
        int i = 0;
        for (double v : values) m.setValue(i / cols, i % cols, v), ++i;
        return m;
    }
    // An agent's crop-water table of 19 columns, -1 where not set.
    static MatrixDouble agentTable(const std::vector<std::vector<double>>& rows) {
        MatrixDouble t;
        t.resizeAndFill(static_cast<int>(rows.size()), 19, -1.0);
        for (std::size_t r = 0; r < rows.size(); ++r) {
            const int cols[] = {0, 1, 2, 5, 7};  // activity, area, LP column, group, plant share
            for (std::size_t k = 0; k < rows[r].size(); ++k) t.setValue(static_cast<int>(r), cols[k], rows[r][k]);
        }
        return t;
    }

    std::unique_ptr<CropWater> model;
};

TEST_F(CropWaterTest, ReadsActivitiesAndBuildsTheLpColumnLookup) {
    const CropWater& w = read(kThreeActivities);
    EXPECT_EQ(w.getNumberOfActivities(), 3);
    EXPECT_EQ(w.getNumberOfPriorityGroups(), 2);
    EXPECT_EQ(w.getNumberOfStressMonths(), 6);
    const InfoHydro a = w.getInfoOnActivityCropHydrology(1);
    EXPECT_EQ(a.getLpColumn(), 2);
    EXPECT_EQ(a.getPriceColumn(), 11);
    EXPECT_EQ(a.getYieldRow(), 2);
    EXPECT_EQ(a.getSoilType(), 1);
    EXPECT_EQ(a.getIrrigationPriorityGroup(), 1);
    EXPECT_EQ(a.getIrrigationMethod(), 2);
    EXPECT_EQ(a.getFormOfStressCoefficientKR(), 1);
    EXPECT_DOUBLE_EQ(a.getWaterStressCoefficientKY(), 1.25);
    EXPECT_DOUBLE_EQ(a.getCropYieldPotential(), 6000.0);
    EXPECT_DOUBLE_EQ(a.getCropYieldStartValue(), 5500.0);
    EXPECT_DOUBLE_EQ(a.getMonthlyKcValue(5), 0.5);
    EXPECT_EQ(w.getActivityIndexOfLpColumn(0), -1);
    EXPECT_EQ(w.getActivityIndexOfLpColumn(3), 2);
    // The checked form: -1 also for columns outside the look-up vector.
    EXPECT_EQ(w.getActivityIndexOfLpColumn2(3), 2);
    EXPECT_EQ(w.getActivityIndexOfLpColumn2(0), -1);
    EXPECT_EQ(w.getActivityIndexOfLpColumn2(-1), -1);
    EXPECT_EQ(w.getActivityIndexOfLpColumn2(100000), -1);
    EXPECT_EQ(w.getIrrigationTypeForLpColumn(3), 0);
    EXPECT_EQ(w.areCropActivitiesConsecutiveInLp(), 1);
    EXPECT_EQ(w.getLpColumnOfFirstCropActivity(), 1);
    EXPECT_EQ(w.getLpColumnOfLastCropActivity(), 3);
    EXPECT_NE(fatalMessageOf([&] { w.getIrrigationTypeForLpColumn(0); }).find("Requested: -1. Maximum size: 3"),
              std::string::npos);
    EXPECT_NE(fatalMessageOf([&] { a.getMonthlyKcValue(6); }).find("m >= MONATE()"), std::string::npos);
    // No zero-labour table without spatial allocation.
    EXPECT_FALSE(fatalMessageOf([&] { w.getLpColumnOfZeroLaborActivity(0); }).empty());
}

// The crop-water model maps its activities onto the columns of the farm
// households' template, which the region names through the crop growth
// handler; without that link the file's reading stops, naming it.
TEST_F(CropWaterTest, ReadingWithoutTheLinkToTheFarmTemplateStops) {
    const std::string file = writeDat("s1CropWat.dat", kThreeActivities);
    CropWater unlinked(s(), calendar, nullptr);
    EXPECT_EQ(fatalMessageOf([&] { unlinked.readInputFromFile(file); }),
              "Error: the crop-water model needs the farm-household template, which was never set up\n");
    s().setCropgMdl(2);
    CropGrowthHandler handler(s(), calendar);
    ASSERT_NE(handler.getCropWater(), nullptr);
    EXPECT_EQ(fatalMessageOf([&] { handler.getCropWater()->readInputFromFile(file); }),
              "Error: the crop growth handler needs the farm-household template, which was never set up\n");
}

TEST_F(CropWaterTest, NoActivitiesReadsAndIsNotConsecutive) {
    const CropWater& w = read("0 1 6 1\n");
    EXPECT_EQ(w.getNumberOfActivities(), 0);
    EXPECT_EQ(w.areCropActivitiesConsecutiveInLp(), 0);
}

TEST_F(CropWaterTest, RefusesInconsistentFiles) {
    const struct {
        const char* label;
        bool irrigation;
        const char* text;
        const char* message;
    } cases[] = {
        {"method with irrigation off", false, "1 1 6 1\n1 1 1 0 0 1 0 0 1 1 1 1 1 1 1 1 1\n",
         "There is a cropping activity with an irrigation method > -1\nbut irrigation is switched off!"},
        {"method below -1", true, "1 1 6 1\n1 1 1 0 0 1 -2 0 1 1 1 1 1 1 1 1 1\n", "irrigation method [-2]"},
        {"method above 9", true, "1 1 6 1\n1 1 1 0 0 1 10 0 1 1 1 1 1 1 1 1 1\n",
         "Activity 0 with inconsistent data for 6 months"},
        {"soil type TYPEN", true, "1 1 6 1\n1 1 1 2 0 1 0 0 1 1 1 1 1 1 1 1 1\n",
         "Activity 0 with inconsistent data for 6 months"},
        {"negative LP column", true, "1 1 6 1\n-1 1 1 0 0 1 0 0 1 1 1 1 1 1 1 1 1\n",
         "Activity 0 with inconsistent data for 6 months"},
        {"short record", true, "1 1 6 1\n1 1 1 0 0 1 0 0 1 1 1 1 1\n",
         "It holds 13 values after its header, where 1 activities of 11 values and 6 Kc values each take 17"},
        {"two activities in one column", true,
         "2 1 6 1\n1 1 1 0 0 1 0 0 1 1 1 1 1 1 1 1 1\n1 1 1 0 0 1 0 0 1 1 1 1 1 1 1 1 1\n",
         "Found 1 LP indices - Expected 2 crop-water activites"},
        {"column beyond the decision problem", true, "1 1 6 1\n400 1 1 0 0 1 0 0 1 1 1 1 1 1 1 1 1\n",
         "Found 0 LP indices - Expected 1 crop-water activites"},
    };
    for (const auto& c : cases) {
        BasicData d;
        d.irrigation = c.irrigation ? 1 : 0;
        useBasicData(d);
        const std::string message = fatalMessageOf([&] { read(c.text); });
        EXPECT_NE(message.find(c.message), std::string::npos) << c.label << ": " << message;
    }
    // The lookup of the last failure is saved beside the output folder's
    // other files, one value a line.
    const std::string saved = readFile(dir / "s1_waterActivityLookup.err");
    EXPECT_EQ(saved.substr(0, 17), "        -1.0000\t\n") << saved;
    // A stress month more than the calendar's irrigation months.
    EXPECT_NE(fatalMessageOf([&] { read("1 1 7 1\n1 1 1 0 0 1 0 0 1 1 1 1 1 1 1 1 1\n"); })
                  .find("Inconsistent counts: 1 activities, 1 priority groups, 7 stress months (at most 6 irrigation "
                        "months)"),
              std::string::npos);
    const std::string missing = fatalMessageOf([&] {
        CropWater w(s(), calendar, nullptr);
        w.readInputFromFile(dat("none.dat"));
    });
    EXPECT_NE(missing.find("Error when reading CropWat file\nCannot find file"), std::string::npos);
}

// The records hold 11 values and one Kc value per irrigation month of the
// calendar: the values after the header are counted against the calendar's
// months before any record is read, and the zero-labor LP columns that end
// the file are needed when crops are allocated spatially and may stand there
// when not.
TEST_F(CropWaterTest, ValuesOfTheFileMustFitTheCalendarsIrrigationMonths) {
    const std::string zeroLabor = "1 3\n";
    const std::string notRead = " LP columns of zero-labor activities of 2 soil types, which this run does not read)";
    struct Case {
        const char* what;
        int months;
        bool spatial;
        std::string text;
        std::string message;  // empty: the file is read
    };
    const Case cases[] = {
        {"six months", 6, false, kThreeActivities, ""},
        {"six months and the zero-labor columns", 6, false, kThreeActivities + zeroLabor, ""},
        {"spatial allocation with the zero-labor columns", 6, true, kThreeActivities + zeroLabor, ""},
        {"twelve months", 12, false, kThreeActivities,
         "It holds 51 values after its header, where 3 activities of 11 values and 12 Kc values each take 69 (71 "
         "with the" +
             notRead + "\nEach activity holds one Kc value per irrigation month: the calendar " +
             dat("s1TimeHandler.dat") + " has 12 irrigation months\n"},
        {"a million months", 1000000, false, kThreeActivities + zeroLabor,
         "It holds 53 values after its header, where 3 activities of 11 values and 1000000 Kc values each take "
         "3000033 (3000035 with the" +
             notRead + "\nEach activity holds one Kc value per irrigation month: the calendar " +
             dat("s1TimeHandler.dat") + " has 1000000 irrigation months\n"},
        {"fewer months than the file's", 5, false, "3 2 5 1\n" + std::string(kThreeActivities).substr(8),
         "It holds 51 values after its header, where 3 activities of 11 values and 5 Kc values each take 48 (50 "
         "with the" +
             notRead + "\nEach activity holds one Kc value per irrigation month: the calendar " +
             dat("s1TimeHandler.dat") + " has 5 irrigation months\n"},
        {"one value too many", 6, false, kThreeActivities + std::string("0.5\n"),
         "It holds 52 values after its header, where 3 activities of 11 values and 6 Kc values each take 51 (53 "
         "with the" +
             notRead},
        {"spatial allocation without the zero-labor columns", 6, true, kThreeActivities,
         "It holds 51 values after its header, where 3 activities of 11 values and 6 Kc values each and the LP "
         "columns of zero-labor activities of 2 soil types take 53\n"},
        {"more activities than any file holds", 6, false, "2147483647 1 6 1\n",
         "It holds 0 values after its header, where 2147483647 activities of 11 values and 6 Kc values each take "
         "36507221999 ("},
    };
    for (const Case& c : cases) {
        s().setSpatiallyAllocateOn(c.spatial);
        calendar.setNumIrrigationMonths(c.months);
        if (c.message.empty()) {
            const CropWater& w = read(c.text);
            EXPECT_EQ(w.getNumberOfActivities(), 3) << c.what;
            if (c.spatial) {
                EXPECT_EQ(w.getLpColumnOfZeroLaborActivity(1), 3) << c.what;
            }
            continue;
        }
        const std::string message = fatalMessageOf([&] { read(c.text); });
        EXPECT_NE(message.find("Error when reading CropWat file " + dat("s1CropWat.dat") + "\n" + c.message),
                  std::string::npos)
            << c.what << ": " << message;
    }
}

// A stop inside the records or the zero-labor columns names the file and the
// record; where the values after the header also fit another number of Kc
// values per activity (with the zero-labor columns where the run reads none,
// or without them where it reads them), it says that the calendar's months
// and the file may disagree: the calendar's months shift every later record.
// A count of the header or a record's yield row refused after it was read
// names its line and its text after the message.
TEST_F(CropWaterTest, RefusedCountsAndYieldRowsNameTheirLine) {
    const std::string record = "1 1 1 0 0 1 0 0 1 1 1 1 1 1 1 1 1\n";
    const struct {
        const char* label;
        std::string text;
        const char* message;
        int line;
        const char* token;
    } cases[] = {
        {"negative activities", "-1 1 6 1\n" + record, "Inconsistent counts: -1 activities", 1, "-1"},
        {"negative priority groups", "1\n-2 6 1\n" + record, "Inconsistent counts: 1 activities, -2 priority", 2, "-2"},
        {"stress months beyond the calendar", "1 1\n7 1\n" + record, "7 stress months (at most 6", 2, "7"},
        {"yield row outside the MILP", "1 1 6 1\n1 1\n999 0 0 1 0 0 1 1 1 1 1 1 1 1 1\n",
         "Yield Row in LP[999] of activity 0", 3, "999"},
    };
    for (const auto& c : cases) {
        const std::string message = fatalMessageOf([&] { read(c.text); });
        EXPECT_NE(message.find(c.message), std::string::npos) << c.label << ": " << message;
        const std::string place = testsupport::readFailedLine(dat("s1CropWat.dat"), c.line, c.token);
        EXPECT_TRUE(message.size() >= place.size() && message.substr(message.size() - place.size()) == place)
            << c.label << ": " << message;
    }
}

TEST_F(CropWaterTest, StopsInsideTheRecordsNameTheFileAndAnotherReadingOfTheCount) {
    const std::string file = dat("s1CropWat.dat");
    const std::string note1 = "In activity 1 (counted from 0) of CropWat file " + file + "\n";
    // The scan check's line on where the read failed: the file, the line and
    // the text of the value.
    const auto readFailed = [&](int line, const char* token) {
        return "Read failed in " + file + ", line " + std::to_string(line) + ", at \"" + token + "\"\n";
    };
    const auto otherReading = [&](const char* fit, int months) {
        return std::string("Its ") + fit + " as well: the calendar's irrigation months (" + std::to_string(months) +
               " in " + dat("s1TimeHandler.dat") + ") and the Kc values per activity may disagree\n";
    };
    // Two activities of six Kc values each and the zero-labor columns.
    const std::string sixMonths =
        "2 2 6 1\n"
        "1 10 1 0 0 1 0 0 1.0 8000 7000 0.5 0.8 1.0 1.1 0.9 0.6\n"
        "2 11 2 1 1 1 1 1 1.25 6000 5500 0.4 0.7 1.0 1.0 0.8 0.5\n"
        "1 3\n";
    // Two activities of eight Kc values each, without the zero-labor columns.
    const std::string eightMonths =
        "2 2 6 1\n"
        "1 10 1 0 0 1 0 0 1.0 8000 7000 0.5 0.8 1.0 1.1 0.9 0.6 0.4 0.3\n"
        "2 11 2 1 1 1 1 1 1.25 6000 5500 0.4 0.7 1.0 1.0 0.8 0.5 0.4 0.3\n";
    struct Case {
        const char* what;
        int months;
        bool spatial;
        bool irrigation;
        std::string text;
        std::string message;  // the whole message
    };
    const Case cases[] = {
        // Seven months take the first value of the second record as a Kc
        // value of the first: its ky lands on the stress form.
        {"a month more than the file's, zero-labor columns not read", 7, false, true, sixMonths,
         "\nError[0] when scanning input file\nCheck input variable[29]\nError when reading: Form Of Stress "
         "Coefficient KR\nThe value 1.25 is not a whole number that fits an int.\n" +
             readFailed(3, "1.25") + note1 +
             otherReading("36 values after the header fit 2 activities of 6 Kc values each and the LP columns of "
                          "zero-labor activities of 2 soil types",
                          7)},
        // Seven months with the zero-labor columns read leave the last Kc
        // value of the first record for the second one's LP column.
        {"a month less than the file's, zero-labor columns read", 7, true, true, eightMonths,
         "\nError[0] when scanning input file\nCheck input variable[22]\nError when reading: Column in LP\nThe value "
         "0.3 is not a whole number that fits an int.\n" +
             readFailed(2, "0.3") + note1 +
             otherReading("38 values after the header fit 2 activities of 8 Kc values each without the LP columns of "
                          "zero-labor activities",
                          7)},
        // 51 values of three records: 49 do not make three records.
        {"a count read one way only", 6, false, true,
         std::string(kThreeActivities).replace(std::string(kThreeActivities).find("-1 2 0.8"), 2, "-1.5"),
         "\nError[0] when scanning input file\nCheck input variable[44]\nError when reading: Irrigation Method\nThe "
         "value -1.5 is not a whole number that fits an int.\n" +
             readFailed(4, "-1.5") + "In activity 2 (counted from 0) of CropWat file " + file + "\n"},
        {"a record's own check", 6, false, true, "1 1 6 1\n1 1 1 2 0 1 0 0 1 1 1 1 1 1 1 1 1\n",
         "Error when reading CropWat input file\n Activity 0 with inconsistent data for 6 months\nIn activity 0 "
         "(counted from 0) of CropWat file " +
             file + "\n" +
             otherReading("17 values after the header fit 1 activities of 4 Kc values each and the LP columns of "
                          "zero-labor activities of 2 soil types",
                          6)},
        {"a method with irrigation off", 6, false, false, "3 2 6 1\n" + std::string(kThreeActivities).substr(8),
         "Error in CropWat: There is a cropping activity with an irrigation method > -1\nbut irrigation is switched "
         "off!\nIn activity 0 (counted from 0) of CropWat file " +
             file + "\n"},
        {"a zero-labor column", 6, true, true, "1 1 6 1\n1 1 1 0 0 1 0 0 1 1 1 1 1 1 1 1 1\n0.5 3\n",
         "\nError[0] when scanning input file\nCheck input variable[21]\nError when reading: LP indices for "
         "zero-labor activities\nThe value 0.5 is not a whole number that fits an int.\n" +
             readFailed(3, "0.5") + "In the LP columns of zero-labor activities of CropWat file " + file + "\n" +
             otherReading("19 values after the header fit 1 activities of 8 Kc values each without the LP columns "
                          "of zero-labor activities",
                          6)},
    };
    for (const Case& c : cases) {
        BasicData d;
        d.irrigation = c.irrigation ? 1 : 0;
        useBasicData(d);
        s().setSpatiallyAllocateOn(c.spatial);
        calendar.setNumIrrigationMonths(c.months);
        // The message is whole, however long the paths it names.
        EXPECT_EQ(fatalMessageOf([&] { read(c.text); }), c.message) << c.what;
    }
}

// The plots a household leaves without a crop get the crop-water activity of
// their soil type's zero-labor column: a column that holds a crop-water
// activity draws them as that crop in the land-use map, which is said at
// set-up, once for each such soil type. A column without an activity (also
// one outside the decision problem) is what idle land should have.
TEST_F(CropWaterTest, ZeroLaborColumnsThatHoldACropWaterActivityAreWarnedOf) {
    const std::string file = dat("s1CropWat.dat");
    const auto warning = [&](int column, int soil, int activity) {
        return "Warning: the zero-labor column " + std::to_string(column) + " of soil type " + std::to_string(soil) +
               " in the CropWat file " + file + " is the LP column of crop-water activity " + std::to_string(activity) +
               ":\nthe plots left without a crop get that activity, and the land-use map (cropAct) shows them as "
               "that crop\n";
    };
    const struct {
        const char* what;
        bool spatial;
        std::string columns;
        std::vector<std::string> warnings;
    } cases[] = {
        {"columns without an activity", true, "0 4\n", {}},
        {"a column beyond the decision problem", true, "0 400\n", {}},
        {"soil type 1 on the rainfed activity", true, "0 3\n", {warning(3, 1, 2)}},
        {"both soil types on activities", true, "1 2\n", {warning(1, 0, 0), warning(2, 1, 1)}},
        {"columns not read without spatial allocation", false, "1 2\n", {}},
    };
    for (const auto& c : cases) {
        s().setSpatiallyAllocateOn(c.spatial);
        const std::size_t before = errorLog().size();
        read(kThreeActivities + c.columns);
        const std::string added = errorLog().substr(before);
        std::size_t said = 0;
        for (std::size_t at = added.find("Warning: "); at != std::string::npos; at = added.find("Warning: ", at + 1))
            ++said;
        EXPECT_EQ(said, c.warnings.size()) << c.what << ": " << added;
        for (const std::string& w : c.warnings) EXPECT_NE(added.find(w), std::string::npos) << c.what << ": " << added;
    }
}

TEST_F(CropWaterTest, EffectiveRainfall) {
    // USDA SCS: (125 - 0.2 R) R / 125 up to 250 mm, 0.1 R + 125 above.
    const CropWater& usda = read(kThreeActivities);
    const double cases[][2] = {{0, 0}, {100, 84}, {250, 150}, {300, 155}};
    for (const auto& c : cases) EXPECT_DOUBLE_EQ(usda.computeEffectiveRainfall(c[0], 999.0), c[1]) << c[0];

    // Regression -10 + 0.5 D + 0.5 R, clamped to 0, to D, then to R.
    const CropWater& regression = read("0 1 6 0 -10 0.5 0 0.5 0 0\n");
    EXPECT_DOUBLE_EQ(regression.computeEffectiveRainfall(4, 4), 0.0);      // -6
    EXPECT_DOUBLE_EQ(regression.computeEffectiveRainfall(50, 30), 30.0);   // 30 ≤ D, ≤ R
    EXPECT_DOUBLE_EQ(regression.computeEffectiveRainfall(100, 40), 40.0);  // 60 → D
    EXPECT_DOUBLE_EQ(regression.computeEffectiveRainfall(20, 100), 20.0);  // 50 → R
    EXPECT_DOUBLE_EQ(read("0 1 6 2\n").computeEffectiveRainfall(100, 100), 0.0);
}

TEST_F(CropWaterTest, DemandEffectiveRainfallAndIrrigationDemandOfAMonth) {
    const CropWater& w = read(kThreeActivities);
    MatrixDouble demand, rain, irrigation, column;
    demand.resizeAndFill(3, 6, 0.0);
    rain.resizeAndFill(3, 6, 0.0);
    w.computeCropWaterDemand(1, 100.0, column);  // Kc x ETo
    demand.setColFromVector(1, column);
    EXPECT_DOUBLE_EQ(demand.getValue(0, 1), 80.0);
    EXPECT_DOUBLE_EQ(demand.getValue(1, 1), 70.0);
    EXPECT_DOUBLE_EQ(demand.getValue(2, 1), 60.0);
    w.computeEffectiveRainfallOfActivities(1, 37.5, demand, column);  // (125 - 7.5) x 37.5 / 125 = 35.25
    rain.setColFromVector(1, column);
    EXPECT_DOUBLE_EQ(rain.getValue(2, 1), 35.25);
    // (D - effective rain) / plant share, in the supply unit.
    const std::vector<double> plantShare{0.5, 1.0, 0.8, 1.0, 1.0, 1.0, 1.0, 1.0, 1.0, 1.0};
    w.computeCropIrrigationDemand(1, 0, plantShare, rain, demand, irrigation);
    const double f = s().IRRIGFACTOR(2);
    EXPECT_DOUBLE_EQ(irrigation.getValue(0), (80 - 35.25) / 0.5 * f);
    EXPECT_DOUBLE_EQ(irrigation.getValue(1), (70 - 35.25) / 0.8 * f);
    EXPECT_DOUBLE_EQ(irrigation.getValue(2), 0.0);  // rainfed
    // More rain than demand gives no demand.
    rain.setValue(0, 1, 90.0);
    w.computeCropIrrigationDemand(1, 0, plantShare, rain, demand, irrigation);
    EXPECT_DOUBLE_EQ(irrigation.getValue(0), 0.0);
    const std::vector<double> noShare{0.0, 1.0, 1.0};
    EXPECT_NE(fatalMessageOf([&] {
                  w.computeCropIrrigationDemand(1, 0, noShare, rain, demand, irrigation);
              }).find("CropWat receives zero plant share for [0]\nCheck water activity[0]"),
              std::string::npos);
}

TEST_F(CropWaterTest, AgentDemandAndPriorityGroups) {
    const CropWater& w = read(kThreeActivities);
    const MatrixDouble irrigationDemand = matrix(3, 2, {0, 10, 0, 20, 0, 0});
    MatrixDouble perMethod;
    const MatrixDouble rows = agentTable({{0, 2, 1, 0}, {1, 3, 2, 1}, {2, 1, 3, -1}});
    EXPECT_DOUBLE_EQ(w.computeAgentIrrigationDemand(1, rows, irrigationDemand, perMethod), 2 * 10 + 3 * 20.0);
    EXPECT_DOUBLE_EQ(perMethod.getValue(0), 2.0);
    EXPECT_DOUBLE_EQ(perMethod.getValue(2), 3.0);
    EXPECT_DOUBLE_EQ(perMethod.getValue(1), 0.0);

    // Demands 60 and 60, supply 100: group 0 in full, group 1 40/60.
    const MatrixDouble groups = agentTable({{0, 6, 1, 0}, {1, 3, 2, 1}, {2, 1, 3, -1}});
    MatrixDouble groupDemand, groupRatio, rowSupply;
    groupDemand.resizeAndFill(2, 2, 0.0);
    groupRatio.resizeAndFill(2, 2, 0.0);
    rowSupply.resizeAndFill(3, 2, -5.0);
    const std::vector<double> supply{0.0, 100.0};
    EXPECT_DOUBLE_EQ(
        w.allocateWaterToPriorityGroups(1, supply, irrigationDemand, groups, groupDemand, groupRatio, rowSupply),
        100.0);
    EXPECT_DOUBLE_EQ(groupDemand.getValue(0, 1), 60.0);
    EXPECT_DOUBLE_EQ(groupDemand.getValue(1, 1), 60.0);
    EXPECT_DOUBLE_EQ(groupRatio.getValue(0, 1), 1.0);
    EXPECT_DOUBLE_EQ(groupRatio.getValue(1, 1), 40.0 / 60.0);
    EXPECT_DOUBLE_EQ(rowSupply.getValue(0, 1), 60.0);
    EXPECT_DOUBLE_EQ(rowSupply.getValue(1, 1), 40.0);
    EXPECT_DOUBLE_EQ(rowSupply.getValue(2, 1), -5.0);  // no group: not written
    // Month 0 has no demand: ratio -1, nothing supplied.
    EXPECT_DOUBLE_EQ(
        w.allocateWaterToPriorityGroups(0, supply, irrigationDemand, groups, groupDemand, groupRatio, rowSupply), 0.0);
    EXPECT_DOUBLE_EQ(groupRatio.getValue(0, 0), -1.0);
    EXPECT_DOUBLE_EQ(rowSupply.getValue(0, 0), 0.0);

    const CropWater& noGroups = read("0 0 6 1\n");
    EXPECT_NE(fatalMessageOf([&] {
                  noGroups.allocateWaterToPriorityGroups(1, supply, irrigationDemand, groups, groupDemand, groupRatio,
                                                         rowSupply);
              }).find("CropWat does not contain irrigation priority groups"),
              std::string::npos);
}

TEST_F(CropWaterTest, WaterStressWithSupplyAndFloodFactor) {
    const double f = s().IRRIGFACTOR(2);
    // Demand 100, effective rain 40: deficit 60; a supply of 80 f on 2 ha
    // with plant share 0.5 covers 20 of it: ratio (100 - 40) / 100.
    const MatrixDouble table = agentTable({{0, 2, 1, 0, 0.5}});
    MatrixDouble demand, rain, supply, flood;
    demand.resizeAndFill(3, 6, 100.0);
    demand.setValue(0, 3, 0.0);
    rain.resizeAndFill(3, 6, 40.0);
    supply.resizeAndFill(1, 6, 80.0 * f);
    flood.resizeAndFill(6, 1, 1.0);
    const CropWater& w = read(kThreeActivities);
    MatrixDouble ratio;
    ratio.resizeAndFill(1, 6, -7.0);
    w.computeWaterStress(table, rain, demand, flood, supply, ratio);
    EXPECT_NEAR(ratio.getValue(0, 0), 0.6, 1e-12);
    EXPECT_DOUBLE_EQ(ratio.getValue(0, 3), -1.0);  // no demand: missing

    // Sub-model 2 cuts the ratio by the month's flood factor.
    BasicData d;
    d.subvr = 2;
    useBasicData(d);
    const double floods[][2] = {{1.0, 0.6}, {1.5, 0.45}, {2.0, 0.3}, {2.25, 0.15}, {2.5, 0.0}, {3.0, 0.0}};
    for (int m = 0; m < 6; ++m) flood.setVectorValue(m, floods[m][0]);
    demand.setValue(0, 3, 100.0);
    w.computeWaterStress(table, rain, demand, flood, supply, ratio);
    for (int m = 0; m < 6; ++m) EXPECT_NEAR(ratio.getValue(0, m), floods[m][1], 1e-12) << "flood " << floods[m][0];
}

TEST_F(CropWaterTest, YieldFactorsOfThePlainForm) {
    const CropWater& w = read(kThreeActivities);
    MatrixDouble table = agentTable({{0, 1, 1}, {1, 1, 2}, {2, 1, 3}});
    const MatrixDouble ratio = matrix(3, 6,
                                      {0.6, -1, 0.6, 0.6, 0.6, 0.6,   //
                                       0.5, 0.7, 0.6, 0.6, 0.6, 0.6,  //
                                       -1, -1, -1, -1, -1, -1});
    w.computeYieldFactors(table, ratio);
    const double expected[][3] = {{8000, 0.6, 0.6}, {6000, 0.6, 0.5}, {3000, 1.0, 1.0}};
    for (int r = 0; r < 3; ++r) {
        EXPECT_DOUBLE_EQ(table.getValue(r, 9), expected[r][0]) << r;
        EXPECT_NEAR(table.getValue(r, 15), expected[r][1], 1e-12) << r;
        EXPECT_NEAR(table.getValue(r, 16), expected[r][2], 1e-12) << r;
    }
    // ky 1.25 with k_r 0.1 would give -0.125: the factor is 0, with a warning.
    MatrixDouble dry = agentTable({{1, 1, 2}});
    w.computeYieldFactors(dry, matrix(1, 6, {0.1, 0.1, 0.1, 0.1, 0.1, 0.1}));
    EXPECT_DOUBLE_EQ(dry.getValue(0, 16), 0.0);
    EXPECT_NE(errorLog().find("is negative; set to 0"), std::string::npos) << errorLog();
    EXPECT_NE(fatalMessageOf([&] {
                  w.computeYieldFactors(dry, matrix(1, 6, {1.5, 1.5, 1.5, 1.5, 1.5, 1.5}));
              }).find("CropWat computes invalid k_r [1.500000]"),
              std::string::npos);
}

TEST_F(CropWaterTest, YieldFactorsOfTheSeasonalForm) {
    BasicData d;
    d.subvr = 1;
    useBasicData(d);
    const CropWater& w = read(kThreeActivities);
    // Months 2-5: 0.9, -1, 0.5, 0.7 give k_p 0.6; months 6 and 7: k_v 0.9;
    // k_a = (2 x 0.6 + 0.9) / 3 = 0.7. Forms 0, 1, 2 of the three activities.
    const std::initializer_list<double> row = {0, 0, 0.9, -1, 0.5, 0.7, 1.0, 0.8};
    MatrixDouble ratio(3, 8);
    for (int r = 0; r < 3; ++r) {
        int m = 0;
        for (double v : row) ratio.setValue(r, m++, v);
    }
    MatrixDouble table = agentTable({{0, 1, 1}, {1, 1, 2}, {2, 1, 3}});
    w.computeYieldFactors(table, ratio);
    const double expected[][2] = {{0.6, 0.6}, {0.9, 1 - 0.1 * 1.25}, {0.7, 1 - 0.3 * 0.8}};
    for (int r = 0; r < 3; ++r) {
        EXPECT_NEAR(table.getValue(r, 15), expected[r][0], 1e-12) << r;
        EXPECT_NEAR(table.getValue(r, 16), expected[r][1], 1e-12) << r;
    }
    // No k_v when months 6 and 7 have no demand.
    ratio.setValue(1, 6, -1);
    ratio.setValue(1, 7, -1);
    EXPECT_NE(fatalMessageOf([&] {
                  w.computeYieldFactors(table, ratio);
              }).find("CropWat with invalid k_v[-1.000000] for LP column[2]"),
              std::string::npos);
}

}  // namespace
