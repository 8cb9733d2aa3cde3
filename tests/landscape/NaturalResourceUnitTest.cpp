#include <gtest/gtest.h>

#include <array>
#include <memory>
#include <vector>

#include "crops/CropSoil.h"
#include "crops/TwoSoilTypesSoilFile.h"
#include "landscape/LandscapeTestSupport.h"
#include "landscape/p_liste.h"

using landscapetest::FakeFarm;
using landscapetest::FakeSector;
using testsupport::fatalMessageOf;

namespace {
class NaturalResourceUnitTest : public landscapetest::LandscapeTest {
protected:
    // Plots per soil type; within a type the distances fall from the count
    // down to 1, so the chain holds them farthest first.
    void holdPlots(const std::vector<int>& perType) {
        perTypeCounts = perType;
        s().setTypen(static_cast<int>(perType.size()));
        int col = 0;
        for (std::size_t t = 0; t < perType.size(); ++t)
            for (int k = 0; k < perType[t]; ++k) {
                tevraPlotCell::Options o;
                o.links = &sector;
                plots.push_back(std::make_unique<tevraPlotCell>(col++, 0, 0, 0, o));
                plots.back()->setSoilType(static_cast<int>(t));
                plots.back()->setDistance(perType[t] - k);
                list.insertPlot(plots.back().get());
            }
    }

    // Plots per soil type (rows) and NRU (columns).
    std::vector<std::vector<int>> table() const {
        std::vector<std::vector<int>> out;
        for (int t = 0; t < getTypen(); ++t) {
            out.emplace_back();
            for (int n = 0; n < getNumberNru(); ++n) out.back().push_back(list.getNumPlotsOfSoilTypeInNRU(t, n));
        }
        return out;
    }

    std::vector<int> nruOfPlots() const {
        std::vector<int> out;
        for (const auto& p : plots) out.push_back(p->getNRU());
        return out;
    }

    FakeSector sector;
    FakeFarm farm{1, 1, 0, 0};
    p_liste& list = farm.parcels;
    std::vector<std::unique_ptr<tevraPlotCell>> plots;
    std::vector<int> perTypeCounts;
};
}  // namespace

TEST_F(NaturalResourceUnitTest, FewerPlotsThanUnitsGiveEveryPlotItsOwnUnit) {
    s().setNumberNru(5);
    holdPlots({1, 0, 2});
    list.initializeNRUs(perTypeCounts);
    EXPECT_EQ(nruOfPlots(), (std::vector<int>{0, 1, 2}));
    EXPECT_EQ(list.getNumPlotsInNRU(2), 1);
    EXPECT_EQ(list.getNumPlotsInNRU(3), -1);
    EXPECT_EQ(list.getNumPlotsInNRU(4), -1);
    EXPECT_EQ(list.getMainTypeInNRU(1), 2);
    EXPECT_EQ(list.getMainTypeInNRU(4), -1);
}

TEST_F(NaturalResourceUnitTest, MoreSoilTypesThanUnitsMergeNeighbouringTypes) {
    s().setNumberNru(2);
    holdPlots({10, 2, 7});
    list.initializeNRUs(perTypeCounts);
    EXPECT_EQ(table(), (std::vector<std::vector<int>>{{10, -1}, {2, -1}, {-1, 7}}));
    EXPECT_EQ(list.getMainTypeInNRU(0), 0);
    EXPECT_EQ(list.getMainTypeInNRU(1), 2);
    EXPECT_EQ(list.getNumPlotsInNRU(0), 12);
    EXPECT_EQ(list.getLastNRUOfSoilType(1), 0);
}

TEST_F(NaturalResourceUnitTest, ATypeMergedIntoAHigherRepresentativeReservesItsShare) {
    s().setNumberNru(2);
    holdPlots({1, 10, 5});
    list.initializeNRUs(perTypeCounts);
    EXPECT_EQ(table(), (std::vector<std::vector<int>>{{1, -1}, {10, -1}, {-1, 5}}));
    EXPECT_EQ(list.getMainTypeInNRU(0), 1);
}

TEST_F(NaturalResourceUnitTest, FewerSoilTypesThanUnitsSplitTheLargestShareInHalves) {
    s().setNumberNru(3);
    holdPlots({9});
    list.initializeNRUs(perTypeCounts);
    EXPECT_EQ(table(), (std::vector<std::vector<int>>{{3, 4, 2}}));
    // Within the soil type the units fill from the farthest plot on.
    EXPECT_EQ(nruOfPlots(), (std::vector<int>{0, 0, 0, 1, 1, 1, 1, 2, 2}));
    EXPECT_EQ(list.getFirstFreeNRU(), -1);
}

TEST_F(NaturalResourceUnitTest, StaticAssignmentNeedsOneUnitPerSoilTypeAndUpdatesOneType) {
    s().setTypeNruAssign(1);
    s().setNumberNru(2);
    holdPlots({2, 3});
    list.initializeNRUs(perTypeCounts);
    EXPECT_EQ(table(), (std::vector<std::vector<int>>{{2, -1}, {-1, 3}}));
    EXPECT_EQ(nruOfPlots(), (std::vector<int>{0, 0, 1, 1, 1}));
    list.setSoilTypesAsNRUs(perTypeCounts, 1, 2, nullptr);
    EXPECT_EQ(list.getNumPlotsInNRU(1), 2);
    s().setNumberNru(3);
    // The stop names the basic-data file and both numbers.
    const std::string message =
        "Error: Number of soil types does not match number of NRUs\nCheck entry for 'static assignment' in "
        "BasicData\n" +
        s().getFullTevraFilename(4, 1100, -1, -1, -1, -1, -1, -1) +
        ": TYPE_NRU_ASSIGN 1 (static assignment) takes one NRU per soil type, but TYPEN is 2 and NUMBER_NRU 3\n";
    EXPECT_EQ(fatalMessageOf([&] { list.setSoilTypesAsNRUs(perTypeCounts, -1, -1, nullptr); }), message);
    p_liste other(settings(), &farm);
    EXPECT_EQ(fatalMessageOf([&] { other.initializeNRUs(perTypeCounts); }), message);
}

TEST_F(NaturalResourceUnitTest, UpdatesReassignEveryPlotAndTooFewPlotsStop) {
    s().setNumberNru(2);
    holdPlots({4, 2});
    list.initializeNRUs(perTypeCounts);
    EXPECT_EQ(nruOfPlots(), (std::vector<int>{0, 0, 0, 0, 1, 1}));
    // Type 1 loses its plots to type 0: a full update moves the units.
    plots[4]->setSoilType(0);
    plots[5]->setSoilType(0);
    list.setSoilTypesAsNRUs({6, 0}, -1, -1, nullptr);
    EXPECT_EQ(table(), (std::vector<std::vector<int>>{{3, 3}, {-1, -1}}));
    // A count that names a plot of type 1 the list does not hold.
    EXPECT_EQ(fatalMessageOf([&] {
                  list.setSoilTypesAsNRUs({5, 1}, -1, -1, nullptr);
              }),
              "Error Agent[1][0]: only 0 plots of 1 assigned to NRU[1, 1]\n");
    EXPECT_EQ(fatalMessageOf([&] {
                  list.setSoilTypesAsNRUs({8, 0}, -1, -1, nullptr);
              }).rfind("Error1: 'assignPlotsToNRUs() failed in case3/4\n   numPlots[6] assPlots[8]\n", 0),
              0u);
}

TEST_F(NaturalResourceUnitTest, UnitWalksStopAtChainGapsAndEmptyUnitsStop) {
    s().setNumberNru(2);
    holdPlots({3});
    plots[0]->setNRU(1);
    plots[1]->setNRU(0);
    plots[2]->setNRU(1);
    EXPECT_EQ(list.getFirstPlotOfNRU(1), plots[0].get());
    EXPECT_EQ(list.getNextPlotOfNRU(1), nullptr);
    EXPECT_EQ(list.getFirstPlotOfNRU(0), plots[1].get());
    EXPECT_EQ(fatalMessageOf([&] { list.getHistoryOfNRU(3); }), "Error Agent[1][0]: no plot found in NRU[3]\n");
    EXPECT_EQ(fatalMessageOf([&] { list.getSoilProcessOfNRU(3); }), "Error Agent[1][0]: no plot found in NRU[3]\n");
}

TEST_F(NaturalResourceUnitTest, AggregatesOverTheUnitsPlots) {
    s().setNumUserDefinedLandscapeParameters(1);
    s().setNumberNru(2);
    holdPlots({2, 3});
    EXPECT_EQ(fatalMessageOf([&] { list.calcAggregatedUserDefinedLandscapeParameterForNRU(0, 0, 0); }),
              "Error in p_liste::calcAggregatedUserDefinedLandscapeParameterForNRU for agent [1][0]: cellsInNRU is "
              "uninitialized.");
    list.initializeNRUs(perTypeCounts);
    // Unit 0 holds the plots in columns 0 and 1 (values 0+key, 1+key);
    // distances 2 and 1 for key -2.
    const struct {
        int key;
        int code;
        double expected;
    } cases[] = {{0, 0, 0.5}, {0, 1, 1.0}, {0, 2, 0.5}, {0, 3, 0.0},
                 {0, 4, 1.0}, {0, 5, 0.0}, {0, 6, 1.0}, {-2, 1, 3.0}};
    for (const auto& c : cases)
        EXPECT_EQ(list.calcAggregatedUserDefinedLandscapeParameterForNRU(c.key, c.code, 0), c.expected) << c.code;
    EXPECT_EQ(list.calcAggregatedUserDefinedLandscapeParameterForNRU(0, 2, 1), 3.0);
    EXPECT_EQ(list.calcAggregatedUserDefinedLandscapeParameterForNRU(0, 0, 5), 0.0);
    EXPECT_EQ(fatalMessageOf([&] { list.calcAggregatedUserDefinedLandscapeParameterForNRU(0, 7, 0); }),
              "Error in p_liste::calcAggregatedUserDefinedLandscapeParameterForNRU\nUnknown code [7] for aggregation "
              "function!\n");
    list.buildSoilTypeIndex();
    EXPECT_EQ(list.getCellsInNRU().count(1), 3u);
}

TEST_F(NaturalResourceUnitTest, SlopeDataAreTheMeansOfTheUnitsPlotsWhichStartFromTheirSoilTypesRecords) {
    s().setCropgMdl(1);
    s().setNumberNru(2);
    holdPlots({2, 1});
    CropSoil soil(
        s(), [] { return static_cast<mpPrbl*>(nullptr); }, []() -> std::FILE* { return nullptr; });
    testsupport::writeFile((dir / "Soils.dat").string(), croptest::kTwoDistinctSoilTypesSoilFile);
    soil.readInputFromFile((dir / "Soils.dat").string());
    sector.slopeLength = {{{0, 0}, 2.0}, {{0, 1}, 4.0}, {{0, 2}, 5.0}};
    sector.slopeErod = {{{0, 0}, 0.5}, {{0, 1}, 0.25}};
    list.initializeNRUs(perTypeCounts);
    // Without a soil model the plots have no start state.
    EXPECT_EQ(fatalMessageOf([&] { list.calcSlopeDataPerNRU(); }),
              "Error in parcel list[1][0]: no soil-nutrient crop model for the start state of the plots\n");
    list.calcSlopeDataPerNRU(&soil);
    EXPECT_EQ(list.getAvgSlNRU(0), 3.0);
    EXPECT_EQ(list.getAvgSeNRU(0), 0.375);
    EXPECT_EQ(list.getAvgSlNRU(1), 5.0);
    for (const auto& p : plots) {
        const int t = p->getSoilType();
        ASSERT_NE(p->getSoilProcess(), nullptr);
        EXPECT_EQ(p->getSoilProcess()->state, soil.getInitPro(t).state) << t;
        EXPECT_EQ(p->getSoilProcess()->values, soil.getInitPro(t).values) << t;
        EXPECT_EQ(p->getHistory(), soil.getInitLuh(t)) << t;
    }
    EXPECT_EQ(plots[2]->getSoilProcess()->state[soilstate::SON1], 900.0);
    EXPECT_EQ(plots[2]->getHistory()[0], 15.0);
    // A plot without data on the map: the stop names the map and the cell.
    sector.slopeErod[{0, 2}] = -1.0;
    EXPECT_EQ(fatalMessageOf([&] { list.calcSlopeDataPerNRU(&soil); }),
              "Error agent[1][0]: plot (0-2) negative slope erod.\n.//input/gis/CatchMap00Se.txt: the plot in cell "
              "(column 102, row 200) has no value (-1)\n");
}

// A plot that joins the list without a soil-process state (rented in from
// the landowner, whose plots form no NRU) starts from its soil type's record
// once an update of the NRUs takes it in; the plots whose state a season of
// the model has moved keep theirs.
TEST_F(NaturalResourceUnitTest, AnUpdateStartsOnlyTheUnitsPlotsThatHaveNoState) {
    s().setCropgMdl(1);
    s().setNumberNru(2);
    holdPlots({2, 1});
    CropSoil soil(
        s(), [] { return static_cast<mpPrbl*>(nullptr); }, []() -> std::FILE* { return nullptr; });
    testsupport::writeFile((dir / "Soils.dat").string(), croptest::kTwoDistinctSoilTypesSoilFile);
    soil.readInputFromFile((dir / "Soils.dat").string());
    list.initializeNRUs(perTypeCounts);
    list.calcSlopeDataPerNRU(&soil);
    sProc grown = soil.getInitPro(1);
    grown.state[soilstate::SON1] = 1234.0;
    std::vector<std::array<double, 9>> grownHistory;
    for (const auto& p : plots) {
        p->setSoilProcessState(grown);
        p->pushHistory(1.0, 2.0, 3.0);
        grownHistory.push_back(p->getHistory());
    }

    // Made as the run makes the plots of the soil-nutrient model.
    tevraPlotCell::Options o = tevraPlotCell::optionsFromSettings(s());
    o.links = &sector;
    auto rentedIn = std::make_unique<tevraPlotCell>(3, 0, 0, 0, o);
    rentedIn->setSoilType(0);
    rentedIn->setDistance(10.0);
    list.insertPlot(rentedIn.get());
    // Not in an NRU yet: nothing to start.
    list.startSoilStateOfNewPlots(&soil);
    EXPECT_EQ(rentedIn->getNRU(), -1);
    EXPECT_FALSE(rentedIn->hasSoilProcessState());

    list.setSoilTypesAsNRUs({3, 1}, -1, -1, nullptr);
    list.startSoilStateOfNewPlots(&soil);
    ASSERT_GE(rentedIn->getNRU(), 0);
    // The farthest plot of its soil type: the one its NRU is grown from.
    EXPECT_EQ(list.getFirstPlotOfNRU(rentedIn->getNRU()), rentedIn.get());
    EXPECT_EQ(rentedIn->getSoilProcess()->state, soil.getInitPro(0).state);
    EXPECT_EQ(rentedIn->getHistory(), soil.getInitLuh(0));
    for (std::size_t k = 0; k < plots.size(); ++k) {
        EXPECT_EQ(plots[k]->getSoilProcess()->state, grown.state) << k;
        EXPECT_EQ(plots[k]->getHistory(), grownHistory[k]) << k;
    }
}

TEST_F(NaturalResourceUnitTest, RegionGroupsAssignSoilTypesToTheirGroupsUnits) {
    s().setTypeNruAssign(2);
    s().setNumberNru(5);
    // Group 0 (types 0, 1) has two NRUs: one each. Group 1 (types 2, 3, 4)
    // has NRUs 2 and 4: level 0 gives three sub-groups, level 1 two (ids 7
    // and 5; the lower id takes the first NRU). Type 5 belongs to group 2
    // with the single NRU 3.
    sector.groupOfSoil = {0, 0, 1, 1, 1, 2};
    sector.nrusOfGroup = {{0, {0, 1}}, {1, {2, 4}}, {2, {3}}};
    sector.grouping = {{0, 0}, {0, 0}, {1, 7}, {2, 7}, {3, 5}, {0, 0}};
    holdPlots({1, 2, 1, 2, 3, 1});
    list.initializeNRUs(perTypeCounts);
    EXPECT_EQ(table(), (std::vector<std::vector<int>>{{1, -1, -1, -1, -1},
                                                      {-1, 2, -1, -1, -1},
                                                      {-1, -1, -1, -1, 1},
                                                      {-1, -1, -1, -1, 2},
                                                      {-1, -1, 3, -1, -1},
                                                      {-1, -1, -1, 1, -1}}));
    EXPECT_EQ(list.countSoilTypesInNRU(4), 2);
    std::vector<int> typesOf4;
    for (auto it = list.lookupNRUSoilPairLow(4); it != list.lookupNRUSoilPairHigh(4); ++it)
        typesOf4.push_back(it->second);
    EXPECT_EQ(typesOf4, (std::vector<int>{2, 3}));
    EXPECT_EQ(list.getMainTypeInNRU(4), 3);

    // An update of one type counts its unit again and reassigns the plots:
    // one plot of type 3 stays in NRU 4, the other has none.
    list.setSoilTypesAsNRUs(perTypeCounts, 3, 1, nullptr);
    EXPECT_EQ(list.getNumPlotsOfSoilTypeInNRU(3, 4), 1);
    EXPECT_EQ(plots[4]->getNRU(), 4);
    EXPECT_EQ(plots[5]->getNRU(), -1);

    sector.userDefinedAssignment = 1;
    p_liste untouched(settings(), &farm);
    untouched.insertPlot(plots[0].get());
    untouched.initNumPlotsInNRU();
    untouched.allocateNumPlotsInNRU();
    untouched.assignPlotsToNRUsBySoilToNRU(perTypeCounts);
    EXPECT_EQ(untouched.getNumPlotsInNRU(0), -1);
}
