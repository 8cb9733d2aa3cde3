// The crop growth handler: the crop files it reads for each crop model, the
// LP columns of the external model's activities, the farm-producer survey,
// the yields import, and the similarity tree with the yields of crops not
// grown.
#include <gtest/gtest.h>

#include "crops/CropGrowthHandler.h"
#include "crops/CropTestSupport.h"

namespace {

using croptest::BasicData;
using croptest::fatalMessageOf;
using croptest::readFile;

// Four crop-water activities in LP columns 1 to 4.
const char* const kFourActivities =
    "4 1 6 1\n"
    "1 10 1 0 0 1 0 0 1 8000 7000 1 1 1 1 1 1\n"
    "2 11 2 1 0 1 0 0 1 6000 5500 1 1 1 1 1 1\n"
    "3 12 3 1 0 1 0 0 1 3000 2800 1 1 1 1 1 1\n"
    "4 13 3 0 0 1 0 0 1 3000 2800 1 1 1 1 1 1\n";
// The six values of the 2000 row all differ, so a test can tell which one was read: asking the
// potential evapotranspiration for index 2 must give 3.
const char* const kClimate = "0 0 1\n2000 1 2 3 4 5 6\n-9999 1 2 3 4 5 6\n";

// Two activities per soil type, NRU n being soil type n; LP columns 1 to 4.
const char* const kExternalActivities =
    "2 4 1\n"
    "10 0 1 0 100 3000 4000\n11 0 3 0 101 0 0\n20 1 1 1 102 2000 2500\n21 1 3 1 103 0 0\n"
    "1 5 6\n2 7 8\n3 9 10\n4 11 12\n";

// Fixture that owns one handler at a time. A test passes basic data and the text of a similarity
// file to start(), then queries the handler it returns; start() may be called repeatedly within
// one test.
class CropGrowthHandlerTest : public croptest::CropTest {
protected:
    // The crop files of the model, then the handler reads them.
    CropGrowthHandler& start(const BasicData& d, const std::string& similarity) {
        useBasicData(d);
        writeDat("s1CropWat.dat", kFourActivities);
        // One file per quantity and catchment, numbered from 0: with two catchments the
        // precipitation files are s1ActualPrecipitation0.dat and s1ActualPrecipitation1.dat.
        for (int c = 0; c < d.catchments; ++c)
            for (const char* stem : {"ActualPrecipitation", "PotentialEvapotranspiration", "FloodFactor"})
                writeDat("s1" + std::string(stem) + std::to_string(c) + ".dat", kClimate);
        // Written whichever crop model d selects, as are the crop-water files above, so one helper
        // serves the tests of both models.
        writeDat("s1CropExt.dat", kExternalActivities);
        // The text starts with the number of levels; then comes one row per activity with one
        // cluster identifier per level. Four activities on two levels need eight identifiers.
        writeDat("s1CropSimilarity.dat", similarity);
        // Replacing the pointer destroys the handler of an earlier start(), so references obtained
        // from that one must not be used after this line.
        handler = std::make_unique<CropGrowthHandler>(s(), calendar);
        // The source is a callback, so farmTemplate() runs when the handler asks for it and not at
        // this point. It captures the fixture, which outlives the handler it owns.
        handler->setFarmTemplateSource([this] { return farmTemplate(); });
        handler->readInputFiles();
        return *handler;
    }
    static MatrixDouble vector(std::initializer_list<double> values) {
        MatrixDouble v;
        v.resizeVector(static_cast<int>(values.size()));
        int i = 0;
        for (double x : values) v.setVectorValue(i++, x);
        return v;
    }
    // Copies the entries in linear order so that a whole result can be compared in one EXPECT_EQ.
    // That comparison is exact; results that carry rounding need EXPECT_NEAR entry by entry.
    static std::vector<double> values(const MatrixDouble& v) {
        std::vector<double> out;
        for (int i = 0; i < v.length(); ++i) out.push_back(v.getValue(i));
        return out;
    }

    std::unique_ptr<CropGrowthHandler> handler;
};

TEST_F(CropGrowthHandlerTest, SimilarityTreeAndYieldsOfCropsNotGrown) {
    s().setTestFlag(1);
    CropGrowthHandler* h = nullptr;
    // The tree is printed while the files are read, so start() has to run inside the capture. The
    // pointer carries the handler out of the lambda and stays valid because the fixture owns the
    // object.
    const std::string out = testsupport::capturedStdout([&] { h = &start(BasicData{}, "2\n0 0\n0 0\n1 0\n2.7 1\n"); });
    EXPECT_EQ(h->getLevelsOfSimilarity(), 2);
    EXPECT_EQ(h->getNumberOfSimilarityActivities(), 4);
    EXPECT_EQ(values(h->getClustersPerLevel()), (std::vector<double>{3, 2}));
    // Rows are activities and columns are levels. Level 0 puts activities 0 and 1 together and
    // leaves 2 and 3 alone, which makes three clusters; level 1 joins 0, 1 and 2 and leaves 3
    // alone, which makes two.
    const double indices[4][2] = {{0, 0}, {0, 0}, {1, 0}, {2, 1}};
    for (int a = 0; a < 4; ++a)
        for (int l = 0; l < 2; ++l) EXPECT_DOUBLE_EQ(h->getClusterIndices().getValue(a, l), indices[a][l]);
    EXPECT_EQ(h->getCropSimilarities().rows(), 0);  // released after the tree is built
    // The tree, printed under test flag 1 (2.7 counts as identifier 2).
    EXPECT_NE(out.find("Info: printing full tree of cop similarities:\n-----\nlev0\n  lev0clu0\n    0\n    1\n"
                       "  lev0clu1\n    2\n  lev0clu2\n    3\nlev1\n  lev1clu0\n    0\n    1\n    2\n"
                       "  lev1clu1\n    3\n-----\n"),
              std::string::npos)
        << out;
    EXPECT_NE(readFile(testOut("CropSimilarity0.tst")).find("Levels of similarity\t2\n\nMatrix of crop similarities\n"),
              std::string::npos);

    // Grown: row 1 only. Row 0 from level 0 (6 x 4 / 5), row 2 from level 1
    // (6 x 2 / 5), row 3 keeps its expected yield.
    const MatrixDouble expected = vector({4, 5, 2, 3});
    // An entry of -1 marks a crop that was not grown. The estimate overwrites these entries in
    // place, which is why the copy for the uncached variant is taken before the first call.
    MatrixDouble actual = vector({-1, 6, -1, -1});
    MatrixDouble uncached = actual;
    s().setTestFlag(7);
    h->estimateYieldsForMissingCrops(42, expected, actual);
    const std::vector<double> result{4.8, 6, 2.4, 3};
    const std::vector<double> got = values(actual);
    // The scaling divides and multiplies, as in 6 x 4 / 5 = 4.8, so the results are compared with
    // a tolerance.
    for (std::size_t i = 0; i < 4; ++i) EXPECT_NEAR(got[i], result[i], 1e-12) << i;
    h->estimateYieldsForMissingCropsUncached(42, expected, uncached);
    // Both variants must agree bit for bit, hence no tolerance here.
    EXPECT_EQ(values(uncached), got);
    // Activity 3 is alone in its cluster on both levels, so no grown crop can serve as its
    // reference. The fallback to the expected yield is logged with the row and the agent number
    // passed in.
    EXPECT_NE(errorLog().find("Could not estimate crop yield[3] for agent[42]"), std::string::npos);

    // A cluster whose grown members expect 0 gives 0; negative averages give
    // 0; entries that are not -1 (even 0) stay; an empty vector stays empty.
    MatrixDouble zero = vector({-1, 6, 0, -1});
    // Row 0 has only row 1 as a grown neighbour, and that one expects 0, so the ratio 6 / 0 must
    // not be formed. Row 2 holds a real yield of 0 and is not estimated.
    h->estimateYieldsForMissingCrops(1, vector({4, 0, 2, 3}), zero);
    EXPECT_EQ(values(zero), (std::vector<double>{0, 6, 0, 3}));
    MatrixDouble negative = vector({-1, -6, -1, -1});
    // Scaling row 1 would give -6 x 4 / 5 = -4.8 for row 0; the result is cut off at 0.
    h->estimateYieldsForMissingCrops(1, expected, negative);
    EXPECT_EQ(values(negative)[0], 0.0);
    MatrixDouble empty;
    h->estimateYieldsForMissingCrops(1, expected, empty);
    EXPECT_EQ(empty.rows(), 0);
}

TEST_F(CropGrowthHandlerTest, SimilarityFileChecks) {
    const CropGrowthHandler& off = start(BasicData{}, "0\n");
    EXPECT_EQ(off.getLevelsOfSimilarity(), 0);
    // With zero levels the number of activities is -1, not 0, so callers can tell the unused
    // feature from an empty matrix.
    EXPECT_EQ(off.getNumberOfSimilarityActivities(), -1);
    EXPECT_TRUE(off.getCropSimilarityTree().empty());
    EXPECT_NE(errorLog().find("Info: Not using 'smart' yield expectations"), std::string::npos);
    MatrixDouble actual = vector({-1, -1, -1, -1});
    // Without a tree nothing is estimated: the -1 marks remain, and the expected yields are not
    // filled in either.
    off.estimateYieldsForMissingCrops(1, vector({1, 2, 3, 4}), actual);
    EXPECT_EQ(values(actual), (std::vector<double>{-1, -1, -1, -1}));

    // Identifiers need not be consecutive.
    const CropGrowthHandler& sparse = start(BasicData{}, "1\n7 7 12 7\n");
    // The identifiers 7 and 12 are renumbered to the cluster indices 0 and 1, so the cluster count
    // is the number of distinct identifiers and not the largest one.
    EXPECT_EQ(values(sparse.getClustersPerLevel()), (std::vector<double>{2}));
    EXPECT_EQ(values(sparse.getClusterIndices()), (std::vector<double>{0, 0, 1, 0}));
    MatrixDouble ids;
    // Cluster 0 holds the activities with identifier 7. The result 0 is the return code; the
    // members arrive in ids.
    EXPECT_EQ(sparse.retrieveActivityIDsInCluster(0, 0, ids), 0);
    EXPECT_EQ(values(ids), (std::vector<double>{0, 1, 3}));

    // Each file must stop the run with its message. In the missing value case, for example, two
    // levels for four activities need eight identifiers and the file holds six.
    const struct {
        const char* label;
        const char* file;
        const char* message;
    } cases[] = {
        {"identifier -1 below the others", "1\n-1 0 0 0\n", "Found 2 clusters but should have only 1"},
        {"all identifiers -1", "1\n-1 -1 -1 -1\n", "Cannot find any cluster in crop similarity level[0]"},
        {"negative level count", "-1\n", "Matrix dimensions inconsistent"},
        {"missing value", "2\n0 0\n0 0\n1 0\n", "Error when reading: crop similarities"},
        {"level count not a number", "x\n", "Error when reading: levelsOfSimilarity"},
        {"identifier beyond the integers", "1\n0 1e300 0 0\n",
         "Cluster identifier [1e+300] of activity[1] at level[0]"},
    };
    for (const auto& c : cases) {
        // The matrix reports its dimensions on standard output.
        std::string message;
        const std::string out =
            testsupport::capturedStdout([&] { message = fatalMessageOf([&] { start(BasicData{}, c.file); }); });
        // The expected text is searched in the fatal message and the captured output together,
        // since a case may report in either place.
        EXPECT_NE((message + out).find(c.message), std::string::npos) << c.label << ": " << message;
    }
}

TEST_F(CropGrowthHandlerTest, CropWaterFilesSurveyAndUnsupportedOperations) {
    BasicData d;
    d.catchments = 2;
    // One precipitation file named on the command line serves every catchment.
    s().setPrecipitationFileOverride(writeDat("rain.dat", "0 0 1\n2000 9 9 9 9 9 9\n-9999 9 9 9 9 9 9\n"));
    CropGrowthHandler& h = start(d, "0\n");
    ASSERT_NE(h.getCropWater(), nullptr);
    EXPECT_EQ(h.getCropFloodFactor(), nullptr);  // only with SUBVR_MDL 2
    EXPECT_EQ(h.getCropSoil(), nullptr);
    // The 9 can only come from the override file, because start() still writes precipitation files
    // holding 1 to 6. The 3 below shows that the override leaves the other climate input alone. It
    // had to be set before start(), which reads the files.
    EXPECT_DOUBLE_EQ(h.getCropPrecipitation()->getValueOfCroppingYear(2000, 0, 1, 0), 9.0);
    EXPECT_DOUBLE_EQ(h.getCropPotentialETr()->getValueOfCroppingYear(2000, 2, 1, 0), 3.0);
    MatrixDouble survey;
    // A start value that cannot be a result, so the check below proves that the call sets it.
    int first = -5;
    h.prepareFarmProducerSurvey(survey, first);
    EXPECT_EQ(first, 1);
    EXPECT_EQ(values(survey), (std::vector<double>{0, 0, 0, 0}));
    EXPECT_NE(fatalMessageOf([&] { h.getLpColumn(10); }).find("Error in <CropGrowthHandler::getLpColumn>"),
              std::string::npos);
    MatrixDouble table;
    EXPECT_NE(fatalMessageOf([&] {
                  h.insertCropActivityLpColumnsAndActIDs(table);
              }).find("Function not yet implemented for CropWat module"),
              std::string::npos);
    EXPECT_NE(fatalMessageOf([&] {
                  h.readCropYieldsFromFile(nullptr, 0, nullptr, nullptr, nullptr);
              }).find("not implemented for CropWat"),
              std::string::npos);

    d.subvr = 2;
    // The same basic data with only subvr changed, read by a new handler; h refers to the replaced
    // one from here on.
    EXPECT_NE(start(d, "0\n").getCropFloodFactor(), nullptr);
}

TEST_F(CropGrowthHandlerTest, ExternalModelColumnsAndYields) {
    BasicData d;
    d.cropg = 3;
    d.exoYieldExpectations = 0;
    s().setTestFlag(19);
    CropGrowthHandler& h = start(d, "0\n");
    CropMorva& m = *h.getCropMorva();
    // The table is not built while reading. The first lookup below builds it and, under test flag
    // 19, writes it to the test file.
    EXPECT_TRUE(h.getTableLpColsAndActIDs().rows() == 0);
    EXPECT_EQ(h.getLpColumn(20), 3);
    // An unknown activity ID gives -1 and does not stop the run, unlike an unknown ID in a yields
    // file.
    EXPECT_EQ(h.getLpColumn(99), -1);
    EXPECT_EQ(h.getPriceLpColumn(21), 103);
    const std::string table = readFile(testOut("s1_TableLpColsAndActIDs.tst"));
    EXPECT_EQ(table.rfind("Note: all integer values written as floating points\nLpColumn\tActID\n"
                          "         1.0000\t        10.0000\t\n         2.0000\t        11.0000\t\n",
                          0),
              0u)
        << table;
    // Removing the file turns it into a probe: if the survey built the table again, the file would
    // be back.
    std::filesystem::remove(testOut("s1_TableLpColsAndActIDs.tst"));
    MatrixDouble survey;
    int first = -1;
    h.prepareFarmProducerSurvey(survey, first);
    EXPECT_EQ(first, 1);
    EXPECT_EQ(survey.length(), 4);
    EXPECT_FALSE(std::filesystem::exists(testOut("s1_TableLpColsAndActIDs.tst")));  // built once

    // Period 3 reads s1CropYields03.dat: only the activities it lists change.
    calendar.nextPeriod();
    calendar.nextPeriod();
    calendar.nextPeriod();
    // The records may come in any order, and a trailing blank line is accepted. Activities 10, 11,
    // 20 and 21 have the array indices 0 to 3, so these two records touch indices 2 and 0.
    writeDat("s1CropYields03.dat", "20 2100 2600\n10 3100 4100\n  \n");
    // Null arrays with a count of 0 make the handler read the file of the current period.
    h.readCropYieldsFromFile(nullptr, 0, nullptr, nullptr, nullptr);
    EXPECT_DOUBLE_EQ(m.getCropYieldOfActivity(2), 2100.0);
    EXPECT_DOUBLE_EQ(m.getStoverYieldOfActivity(0), 4100.0);
    EXPECT_DOUBLE_EQ(m.getCropYieldOfActivity(1), 0.0);
    // Without exogenous expectations a record holds only the two yields, so the expectation keeps
    // the 3000 from the external model's file.
    EXPECT_DOUBLE_EQ(m.getCropYieldExpectationOfActivity(0), 3000.0);
    // Arrays: the count must be the number of activities; under test flag 19
    // the yields are written back to the period's file.
    const int ids[] = {21, 20, 11, 10};
    // The IDs run backwards to show that values are matched by ID and not by position: activity 21
    // gets 1 and 5, activity 10 gets 4 and 8.
    const double crop[] = {1, 2, 3, 4}, stover[] = {5, 6, 7, 8};
    EXPECT_NE(fatalMessageOf([&] {
                  h.readCropYieldsFromFile(nullptr, 3, ids, crop, stover);
              }).find("Received data for 3 crop activities but expected 4"),
              std::string::npos);
    // Activity 21 is first in the arrays, so its unchanged 0 shows that the count is checked
    // before anything is stored.
    EXPECT_DOUBLE_EQ(m.getCropYieldOfActivity(3), 0.0);
    h.readCropYieldsFromFile(nullptr, 4, ids, crop, stover);
    EXPECT_DOUBLE_EQ(m.getCropYieldOfActivity(3), 1.0);
    // The rows follow the order of the activities, not that of the arrays: 10 was passed last and
    // is written first, replacing the file read above.
    EXPECT_NE(
        readFile(dat("s1CropYields03.dat")).find("CropActivityID\tCrop yield\tStover yield\n10\t4.000000\t8.000000\n"),
        std::string::npos);
    // A missing period file is logged; a token that is no ID stops the run.
    calendar.nextPeriod();
    h.readCropYieldsFromFile(nullptr, 0, nullptr, nullptr, nullptr);
    EXPECT_NE(errorLog().find("Info: Cannot open"), std::string::npos);
    // The yields of the previous period stay in force when the new period has no file.
    EXPECT_DOUBLE_EQ(m.getCropYieldOfActivity(3), 1.0);
    writeDat("s1CropYields04.dat", "21 1 1\nx 2 2\n");
    // The message names the last record read in full and the line of the bad token, so the user
    // can find the place in the file.
    EXPECT_NE(fatalMessageOf([&] { h.readCropYieldsFromFile(nullptr, 0, nullptr, nullptr, nullptr); })
                  .find("Error when reading crop yields from file: 21\n" + dat("s1CropYields04.dat") +
                        ", line 2: the value after the record of crop activity 21 is not a crop activity ID (a whole "
                        "number)\n"),
              std::string::npos);
    writeDat("s1CropYields04.dat", "77 1 1\n");
    EXPECT_NE(fatalMessageOf([&] {
                  h.readCropYieldsFromFile(nullptr, 0, nullptr, nullptr, nullptr);
              }).find("Cannot find the following ID: 77"),
              std::string::npos);
}

TEST_F(CropGrowthHandlerTest, ExternalModelRecordsAndExpectations) {
    BasicData d;
    d.cropg = 3;
    d.exoYieldExpectations = 1;
    CropGrowthHandler& h = start(d, "2\n0 0\n0 0\n1 0\n1 1\n");
    CropMorva& m = *h.getCropMorva();
    EXPECT_EQ(h.getNumberOfSimilarityActivities(), 4);  // 2 per soil type x 2 NRUs
    EXPECT_EQ(m.getMorvaCropActivityIdForCropAndSoilType(1, 1), 21);
    // Each soil type has two activities, so position 2, counted from 0, does not exist and gives
    // -1.
    EXPECT_EQ(m.getArrayIndexOfNthActivityOfSoilType(2, 1), -1);
    EXPECT_EQ(m.getMorvaInternalIndexForZeroLaborActivity(1), 1);
    // The internal index counts within the NRU, the array index over all NRUs: two activities of
    // NRU 0 plus internal index 1 make 3.
    EXPECT_EQ(m.getMorvaArrayIndexForZeroLaborActivity(1), 3);
    EXPECT_EQ(m.getInfoOnNruActivity(1, 1).getStoverYieldRow(), 12);
    int k = -1, n = -1;
    // Column 3 belongs to the third column record, the first activity of the second NRU; k and n
    // return these positions counted from 0.
    EXPECT_TRUE(m.findNruOfLpColumn(3, k, n));
    EXPECT_EQ(k, 0);
    EXPECT_EQ(n, 1);
    EXPECT_NE(fatalMessageOf([&] { m.getInfoOnNruActivity(2, 0); }).find("Requested: 2. Maximum size: 2"),
              std::string::npos);
    // With exogenous expectations every record carries five values.
    calendar.nextPeriod();
    // After the ID come crop yield, stover yield, crop yield expectation and stover yield
    // expectation, so the last two values become the expectations.
    writeDat("s1CropYields01.dat", "10 1 2 3 4\n");
    h.readCropYieldsFromFile(nullptr, 0, nullptr, nullptr, nullptr);
    EXPECT_DOUBLE_EQ(m.getCropYieldExpectationOfActivity(0), 3.0);
    EXPECT_DOUBLE_EQ(m.getStoverYieldExpectationOfActivity(0), 4.0);
    // One value short: the error must name the field that is missing, the last of the record.
    writeDat("s1CropYields01.dat", "10 1 2 3\n");
    EXPECT_NE(fatalMessageOf([&] {
                  h.readCropYieldsFromFile(nullptr, 0, nullptr, nullptr, nullptr);
              }).find("Current (exogenous) stover yield expectation"),
              std::string::npos);
    // Two NRUs holding one column: the later NRU is reported and the
    // columns do not increase.
    writeDat("s1CropExt.dat",
             "2 4 1\n10 0 1 0 100 1 1\n11 0 3 0 101 0 0\n20 1 1 1 102 1 1\n21 1 3 1 103 0 0\n"
             "1 5 6\n2 7 8\n2 9 10\n4 11 12\n");
    // A separate model object reads the changed file directly, so the handler and its model keep
    // their own data.
    CropMorva again(s(), calendar);
    again.readInputFromFile(dat("s1CropExt.dat"));
    EXPECT_TRUE(again.findNruOfLpColumn(2, k, n));
    EXPECT_EQ(n, 1);
    // The columns now read 1, 2, 2, 4; equal neighbours already count as not increasing.
    EXPECT_FALSE(again.hasIncreasingLpColumns());
}

}  // namespace
