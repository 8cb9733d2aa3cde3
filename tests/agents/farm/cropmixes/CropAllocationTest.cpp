// The farm household's crops on its land: the production plan turned into
// crop mixes (with rounding to whole plots in coupled runs), the crop mixes
// planted on the household's plots with remainders and fallow, and values
// carried between crop mixes and plots.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <memory>
#include <tuple>
#include <vector>

#include "agents/farm/FarmTestSupport.h"
#include "base/FormatText.h"
#include "base/SettingsHandler.h"
#include "landscape/tevraPlotCell.h"
#include "utilities/TimeHandler.h"

namespace {

using farmtest::FarmTest;
using farmtest::fatalMessageOf;

// A household whose crop model is given by the test: per LP column its
// crop activity, key and priority; per key the fallow column, activity and
// priority; per LP column the external model's (crop, NRU).
class CropFarm : public agentF {
public:
    using agentF::agentF;
    struct Crop {
        int activity, key, priority;
    };
    std::map<int, Crop> crops;
    std::map<int, std::tuple<int, int, int>> fallow;  // key -> (column, activity, priority)
    std::map<int, std::pair<int, int>> external;      // column -> (crop, NRU)
    std::map<std::pair<int, int>, double> distances;  // (column, row) -> distance

    double getDistanceToFarmstead(int x, int y) const override { return distances.at({x, y}); }

    bool findCropActivityOfColumn(int column, int& activity, int& key, int& priority) const override {
        const auto it = crops.find(column);
        if (it == crops.end()) return false;
        activity = it->second.activity;
        key = it->second.key;
        priority = it->second.priority;
        return true;
    }
    int getLpColumnOfZeroLaborActivity(int key) const override { return fallowOf(key, 0); }
    int getActivityIdOfZeroLaborActivity(int key) const override { return fallowOf(key, 1); }
    int getPriorityOfZeroLaborActivity(int key) const override { return fallowOf(key, 2); }
    bool findNruOfLpColumn(int column, int& crop, int& nru) const override {
        const auto it = external.find(column);
        if (it == external.end()) return false;
        crop = it->second.first;
        nru = it->second.second;
        return true;
    }

private:
    int fallowOf(int key, int field) const {
        const auto it = fallow.find(key);
        if (it == fallow.end()) return -1;
        const auto& f = it->second;
        return field == 0 ? std::get<0>(f) : field == 1 ? std::get<1>(f) : std::get<2>(f);
    }
};

struct Mix {
    int activity, column, priority;
    double area;
};

class CropAllocationTest : public FarmTest {
protected:
    void SetUp() override {
        FarmTest::SetUp();
        addFarmTemplate(0);  // four LP columns
        s().setPlotSize(1.0);
        setSpatiallyAllocateOn(true);
    }

    std::unique_ptr<CropFarm> farm() {
        auto f = std::make_unique<CropFarm>(3, 0, 0, 0, 0, 0, 7, 0, -1, std::make_pair(4, 5), services(), settings());
        f->setPtrToInvestmentObjects(&catalogue);
        f->setSegmentParameters(segmentValues());
        return f;
    }
    // Plots of the soil type at the distances, in a column of their own.
    void addPlots(CropFarm& f, int soil, const std::vector<double>& distances, int nru = 0) {
        for (double d : distances) {
            const int col = static_cast<int>(cells.size());
            cells.push_back(std::make_unique<tevraPlotCell>(col, soil, 0, 0));
            cells.back()->setSoilType(soil);
            cells.back()->setNRU(nru);
            f.distances[{col, soil}] = d;
            f.insertPlot(cells.back().get());
        }
    }
    static void fill(crpMixClass& mix, const std::vector<Mix>& entries) {
        for (const Mix& e : entries) mix.addCropActivity(e.activity, e.column, e.priority, e.area);
    }
    // Crop activity of every plot of the soil type, nearest to the farmstead first.
    std::vector<int> activitiesOfSoil(int soil) const {
        std::vector<std::pair<double, int>> byDistance;
        for (const auto& c : cells)
            if (c->getSoilType() == soil)
                byDistance.emplace_back(c->getDistance(), static_cast<int>(c->getByContent(22)));
        std::sort(byDistance.begin(), byDistance.end());
        std::vector<int> out;
        for (const auto& p : byDistance) out.push_back(p.second);
        return out;
    }

    std::vector<std::unique_ptr<tevraPlotCell>> cells;
};

TEST_F(CropAllocationTest, ThePlanBecomesOneEntryPerPositiveCropColumnInColumnOrder) {
    s().setCropgMdl(2);
    auto f = farm();
    ASSERT_EQ(f->getNumberOfCropMixes(), 2);  // one per soil type
    // Column 2 is no crop; column 1 is planned at 0. Columns 0 and 3 grow the
    // same activity on soil 1: two entries.
    f->crops = {{0, {11, 1, 3}}, {1, {12, 0, 0}}, {3, {11, 1, 2}}};
    const std::vector<double> plan{2.5, 0.0, 4.0, 0.75};
    for (int c = 0; c < 4; ++c) f->milpLink().umf().at(c) = plan[static_cast<std::size_t>(c)];
    f->makeCropMixFromProductionSolution();

    EXPECT_EQ(f->getCropMix(0).getNumberOfActivities(), 0);
    const crpMixClass& mix = f->getCropMix(1);
    ASSERT_EQ(mix.getNumberOfActivities(), 2);
    EXPECT_EQ((std::vector<int>{mix.getCropActivity(0), mix.getLpColumn(0), mix.getPriority(0), mix.getCropActivity(1),
                                mix.getLpColumn(1), mix.getPriority(1)}),
              (std::vector<int>{11, 0, 3, 11, 3, 2}));
    EXPECT_EQ((std::vector<double>{mix.getArea(0), mix.getRemainingArea(0), mix.getArea(1)}),
              (std::vector<double>{2.5, 2.5, 0.75}));
    // Not coupled: the plan keeps its areas.
    EXPECT_EQ(f->milpLink().umf().at(3), 0.75);

    // A key without crop mix stops the run.
    f->clearCropMixesAndParcels();
    f->crops[0].key = 5;
    EXPECT_NE(fatalMessageOf([&] {
                  f->makeCropMixFromProductionSolution();
              }).find("Error agent[7]: Cannot find soil type[5] in cropMix"),
              std::string::npos);
}

TEST_F(CropAllocationTest, CoupledRunsRoundToWholePlotsAndMoveTheLossToFallow) {
    s().setCropgMdl(2);
    setCouplingOn(3);
    struct Case {
        const char* name;
        std::vector<double> plan;   // columns 0 to 3; column 1 is the fallow of soil 0
        bool keepPlan;              // test flag 18
        std::vector<double> areas;  // entries of crop mix 0 after rounding
        std::vector<double> solution;
    };
    const std::vector<Case> cases{
        // 0.5 + 0.7 lost: one plot of fallow appended as last entry.
        {"fallow appended", {2.5, 0.0, 0.0, 1.7}, false, {2.0, 1.0, 1.0}, {2.0, 1.0, 0.0, 1.0}},
        // The plan already holds fallow: the loss goes onto that entry.
        {"fallow entry grows", {2.5, 1.0, 0.0, 1.7}, false, {2.0, 2.0, 1.0}, {2.0, 2.0, 0.0, 1.0}},
        {"whole plots unchanged", {2.0, 0.0, 0.0, 1.0}, false, {2.0, 1.0}, {2.0, 0.0, 0.0, 1.0}},
        // A loss below one plot stays unplanted.
        {"minor loss", {2.25, 0.0, 0.0, 1.5}, false, {2.0, 1.0}, {2.0, 0.0, 0.0, 1.0}},
        {"flag 18 keeps the plan", {2.5, 0.0, 0.0, 1.7}, true, {2.0, 1.0, 1.0}, {2.5, 0.0, 0.0, 1.7}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.keepPlan)
            setTestFlag(18);
        else
            unsetTestFlag(18);
        auto f = farm();
        f->crops = {{0, {21, 0, 0}}, {1, {20, 0, -1}}, {3, {22, 0, 1}}};
        f->fallow[0] = {1, 20, -1};
        for (int col = 0; col < 4; ++col) f->milpLink().umf().at(col) = c.plan[static_cast<std::size_t>(col)];
        f->makeCropMixFromProductionSolution();
        const crpMixClass& mix = f->getCropMix(0);
        std::vector<double> areas;
        for (int i = 0; i < mix.getNumberOfActivities(); ++i) areas.push_back(mix.getArea(i));
        EXPECT_EQ(areas, c.areas);
        std::vector<double> solution;
        for (int col = 0; col < 4; ++col) solution.push_back(f->milpLink().umf().at(col));
        EXPECT_EQ(solution, c.solution);
    }
}

TEST_F(CropAllocationTest, WholePlotsByPriorityThenRemaindersBySizeThenFallow) {
    s().setCropgMdl(2);
    s().setTypen(3);
    auto f = farm();
    f->fallow = {{0, {9, 90, -1}}, {1, {9, 91, -1}}, {2, {9, 92, -1}}};
    addPlots(*f, 0, {9, 7, 5, 3, 1, 0});
    addPlots(*f, 1, {4, 2, 0});
    addPlots(*f, 2, {3, 1});
    // Soil 0: 2.5 plots of priority 1, 1.2 of priority 0, 0.6 without group;
    // six plots. Soil 1: one plot of three. Soil 2: nothing planned.
    fill(f->getCropMix(0), {{31, 0, 1, 2.5}, {32, 1, 0, 1.2}, {33, 2, -1, 0.6}});
    fill(f->getCropMix(1), {{41, 3, 0, 1.0}});
    f->assignCropActivitiesToParcels();

    // Priority -1, 0, 1 in turn take whole plots from the farmstead outwards;
    // then the remainders 0.6 (33), 0.5 (31) and 0.2 (32) one plot each.
    EXPECT_EQ(activitiesOfSoil(0), (std::vector<int>{32, 31, 31, 33, 31, 32}));
    EXPECT_EQ(activitiesOfSoil(1), (std::vector<int>{41, 91, 91}));
    EXPECT_EQ(activitiesOfSoil(2), (std::vector<int>{92, 92}));
    const crpMixClass& mix = f->getCropMix(0);
    EXPECT_EQ((std::vector<int>{mix.getNumberOfParcels(0), mix.getNumberOfParcels(1), mix.getNumberOfParcels(2)}),
              (std::vector<int>{3, 2, 1}));
    EXPECT_NEAR(mix.getRemainingArea(0), -0.5, 1e-9);
    EXPECT_NEAR(mix.getRemainingArea(2), -0.4, 1e-9);
    // Planted plots hold their entry, fallow plots their crop mix.
    for (const auto& c : cells) {
        EXPECT_TRUE(c->get_hasCrop());
        if (c->getByContent(22) == 91) {
            EXPECT_EQ(c->getByContent(101), 1);
        }
        if (c->getByContent(22) == 31) {
            EXPECT_EQ(c->getByContent(101), 0);
        }
    }
}

TEST_F(CropAllocationTest, RemaindersOfEqualAreaAllCompeteInTheOrderTheyWereRecorded) {
    s().setCropgMdl(2);
    auto f = farm();
    f->fallow = {{0, {9, 90, -1}}, {1, {9, 91, -1}}};
    addPlots(*f, 0, {4, 3, 2, 1, 0});
    addPlots(*f, 1, {2, 1, 0});
    // Soil 0: whole plots 2 + 1, then three remainders of 0.5 for the two
    // plots left: the first two recorded are served, the third finds none.
    // Soil 1: three and a half plots on three plots; the half goes short.
    fill(f->getCropMix(0), {{51, 0, 0, 0.5}, {52, 1, 1, 2.5}, {53, 2, 2, 1.5}});
    fill(f->getCropMix(1), {{61, 3, 0, 3.5}});
    f->assignCropActivitiesToParcels();
    EXPECT_EQ(activitiesOfSoil(0), (std::vector<int>{52, 52, 53, 51, 52}));
    EXPECT_EQ(activitiesOfSoil(1), (std::vector<int>{61, 61, 61}));
    EXPECT_EQ(f->getCropMix(0).getNumberOfParcels(2), 1);
    EXPECT_NEAR(f->getCropMix(0).getRemainingArea(2), 0.5, 1e-9);
    EXPECT_NEAR(f->getCropMix(1).getRemainingArea(0), 0.5, 1e-9);
}

TEST_F(CropAllocationTest, TestFilesOfTheAllocationCarryTheScenarioPeriodAndFarmstead) {
    s().setCropgMdl(2);
    s().setSimulationName("sim");
    s().setOUTDIR(dir.string());
    std::filesystem::create_directories(dir / "out" / "test");
    setTestFlag(17);
    auto f = farm();
    f->crops = {{0, {21, 0, 0}}};
    f->fallow[0] = {1, 20, -1};
    addPlots(*f, 0, {1, 0});
    f->milpLink().umf().at(0) = 1.0;
    f->makeCropMixFromProductionSolution();
    f->assignCropActivitiesToParcels();
    const std::string stub = (dir / "out" / "test" / "sim_").string() + std::to_string(CURRENTMODELPERIOD()) + "_7";
    EXPECT_EQ(farmtest::readFile(stub + "AgentCropMix.tst"),
              "soilID\tactID\tlpCol\tpriority\tarea\tremain\tparcels\n0\t21\t0\t0\t1.000000\t1.000000\t0\t\n");
    EXPECT_EQ(farmtest::readFile(stub + "AgentCropMix_assigned.tst"),
              "soilID\tactID\tlpCol\tpriority\tarea\tremain\tparcels\n0\t21\t0\t0\t1.000000\t0.000000\t1\t\n");
    for (const char* name : {"AgentParcelList.tst", "AgentParcelList_assigned.tst"})
        EXPECT_TRUE(std::filesystem::exists(stub + name)) << name;
    // The solution dump: the target value, then every column in "%30.17E" form.
    std::string expected = formatText("Target value: \t%f\n", f->getTotalGrossMargin());
    for (int c = 0; c < f->getNumberOfColumns(); ++c) expected += formatText("%30.17E\n", f->milpLink().umf().at(c));
    EXPECT_EQ(farmtest::readFile(stub + "AgentSolution.tst"), expected);
    EXPECT_NE(expected.find("       1.00000000000000000E+00\n"), std::string::npos);
    unsetTestFlag(17);
}

TEST_F(CropAllocationTest, ListingsOfTheCropMixesByKeyAndPriorityGroup) {
    s().setCropgMdl(2);
    auto f = farm();
    f->fallow = {{0, {9, 90, -1}}, {1, {9, 91, -1}}};
    addPlots(*f, 0, {2, 1, 0});
    addPlots(*f, 1, {1, 0});
    fill(f->getCropMix(0), {{31, 0, -1, 1.0}, {32, 1, 2, 1.5}});
    f->assignCropActivitiesToParcels();

    testing::internal::CaptureStdout();
    f->printPlotsBySoilType();
    std::string out = testing::internal::GetCapturedStdout();
    EXPECT_NE(out.find(" AgentID:                       3\n FarmsteadID:                   7\n"), std::string::npos)
        << out;
    EXPECT_NE(out.find(" Parzellen:  Soil  Type   \t Num of plots \t Classes\n"), std::string::npos);
    // Crop mix 0 with its two entries; crop mix 1 has none and prints nothing.
    EXPECT_NE(out.find("\t\tindx \tSoilCl\tnumHydro\n\t\t0 \t0\t2\n"
                       "Activity index:             31      32\n"
                       "Activity extend (ha):     1.00    1.50\n"
                       "Number of parcels   :        1       2\n"
                       "Activity Rest  (ha):     0.00   -0.50\n"
                       "Priority:               -1       2\n"
                       "LP column:             0       1\n"),
              std::string::npos)
        << out;
    EXPECT_EQ(out.find("\t\t1 \t1\t"), std::string::npos);

    testing::internal::CaptureStdout();
    f->printWaterRightsOfPlots();
    out = testing::internal::GetCapturedStdout();
    EXPECT_EQ(out,
              " WATER RIGHTS\n     AgentID:                       3\n     FarmsteadID:                   7\n"
              "Activity index:    31   32\nIrrigation PG:    -1    2\n");

    // Without spatial allocation the crop mixes are not listed.
    setSpatiallyAllocateOn(false);
    testing::internal::CaptureStdout();
    f->printWaterRightsOfPlots();
    EXPECT_EQ(testing::internal::GetCapturedStdout(),
              " WATER RIGHTS\n     AgentID:                       3\n     FarmsteadID:                   7\n");
}

TEST_F(CropAllocationTest, CropMixValuesReachOnlyThePlotsOfTheirOwnKey) {
    s().setCropgMdl(2);
    auto f = farm();
    f->fallow = {{0, {9, 90, -1}}, {1, {9, 91, -1}}};
    addPlots(*f, 0, {2, 1, 0});
    addPlots(*f, 1, {1, 0});
    fill(f->getCropMix(0), {{31, 0, -1, 1.0}, {32, 1, -1, 1.0}});
    fill(f->getCropMix(1), {{41, 2, -1, 1.0}});
    f->assignCropActivitiesToParcels();
    f->getCropMix(0).setValueInTemp_withCropIndex(47, 0, 3.5);
    f->getCropMix(0).setValueInTemp_withCropIndex(47, 1, 4.5);
    f->getCropMix(1).setValueInTemp_withCropIndex(47, 0, 7.0);
    f->transferCropMixToParcels(47, 2);
    std::map<int, double> valueByActivity;
    for (const auto& c : cells) valueByActivity[static_cast<int>(c->getByContent(22))] = c->getByContent_monthly(47, 2);
    // The plot of soil 1 holds index 0 like activity 31 of soil 0, and the
    // fallow plot of soil 0 index 0 too: each plot gets its own entry's value,
    // fallow plots 0.
    EXPECT_EQ(valueByActivity, (std::map<int, double>{{31, 3.5}, {32, 4.5}, {41, 7.0}, {90, 0.0}, {91, 0.0}}));

    // Contents other than the monthly irrigation values stop.
    EXPECT_NE(fatalMessageOf([&] {
                  f->assignToCropMixClassTemp_ByContentType(100, 0);
              }).find("Error in <assignToCropMixClassTemp_ByContentType>"),
              std::string::npos);
}

TEST_F(CropAllocationTest, YieldsReadFromThePlotsGoIntoTheActualYieldTable) {
    cropHandler.setCropSoil(std::make_unique<CropSoil>(settings(), 4));
    s().setCropgMdl(1);  // crop mixes per NRU; yield table of 4 crops x 3 NRUs
    auto f = farm();
    f->fallow = {{0, {9, 90, -1}}, {1, {9, 91, -1}}, {2, {9, 92, -1}}};
    addPlots(*f, 0, {2, 1, 0}, 0);  // no plot left for the tiny entry
    addPlots(*f, 1, {1, 0}, 1);
    fill(f->getCropMix(0), {{31, 0, 0, 2.0}, {32, 1, 0, 1.0}, {33, 2, 0, 1e-7}});
    fill(f->getCropMix(1), {{41, 3, 0, 2.0}});
    f->external = {{0, {2, 0}}, {1, {3, 0}}, {2, {1, 0}}};  // column 3 unknown to the model
    f->assignCropActivitiesToParcels();
    // Plots of activity 31: 5.0 and a missing value; of 32: 4.0; of 41: 6, 8.
    std::vector<double> yieldsOf31{5.0, -1.0};
    for (const auto& c : cells) {
        const int a = static_cast<int>(c->getByContent(22));
        if (a == 31) {
            c->setByContent(100, yieldsOf31.back());
            yieldsOf31.pop_back();
        }
        if (a == 32) c->setByContent(100, 4.0);
        if (a == 41) c->setByContent(100, c->getDistance() == 0 ? 6.0 : 8.0);
    }
    f->readContentIntoCropMixes(100);
    EXPECT_EQ(f->getCropMix(0).getTempValue(0), 5.0);
    EXPECT_EQ(f->getCropMix(1).getTempValue(0), 7.0);
    f->processReceivedDataInCropMixes(100);
    EXPECT_EQ(f->getActualYield(2, 0).first, 5.0);
    EXPECT_EQ(f->getActualYield(3, 0).first, 4.0);
    EXPECT_EQ(f->getActualYield(1, 0).first, -1.0);  // entry below 1e-6 ha
    EXPECT_EQ(f->getActualYield(2, 0).second, -1.0);

    // Every plot of an activity without a yield stops the run.
    for (const auto& c : cells)
        if (c->getByContent(22) == 32) c->setByContent(100, -1.0);
    EXPECT_NE(fatalMessageOf([&] {
                  f->readContentIntoCropMixes(100);
              }).find("Error in parcel list[3][0]: Average yield of -1.000000"),
              std::string::npos);
}

TEST_F(CropAllocationTest, HarvestLeavesYieldsWithoutSimilarityLevelsAndHandsOnTheSolution) {
    cropHandler.setCropSoil(std::make_unique<CropSoil>(settings(), 4));
    s().setCropgMdl(1);
    auto f = farm();
    f->setActualYield(2, 1, {3.0, 1.0});
    f->resetActualYields();
    f->estimateYieldsOfMissingCrops();
    EXPECT_EQ(f->getActualYield(2, 1), std::make_pair(3.0, 1.0));
    EXPECT_EQ(f->getActualYield(0, 0), std::make_pair(-1.0, -1.0));

    const std::vector<double> plan{0.0, 2.0, 0.0, 5.0};
    for (int c = 0; c < 4; ++c) f->milpLink().umf().at(c) = plan[static_cast<std::size_t>(c)];
    std::vector<double> v(2, -9.0);
    EXPECT_TRUE(f->writeSolutionIntoMatrix(v, 1));
    EXPECT_EQ(v, (std::vector<double>{2.0, 0.0}));
    std::vector<double> zeros(1, -9.0);
    EXPECT_FALSE(f->writeSolutionIntoMatrix(zeros, 2));
    EXPECT_EQ(zeros, (std::vector<double>{0.0}));
    f->setIncomeOfHousehold(12.5);
    std::vector<double> income(3, 0.0);
    EXPECT_TRUE(f->writeIncomeIntoMatrix(income));
    EXPECT_EQ(income[0], 12.5);
}

}  // namespace
