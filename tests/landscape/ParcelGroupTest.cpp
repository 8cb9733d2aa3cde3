/*
 * Checks how owned cells become parcel groups and how those groups change later. Maps of owners
 * and soil types fill the grid, founding scans it, grows a group from each ungrouped owned cell
 * and hands the plots to their owners; existing rentals then split groups by user. The tests
 * compare exact plot orders, because growth order and list order are part of the expected result.
 * The cap on group size and the diagonal switch are set outside the landscape, so a test has to
 * set them before it grows anything.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <tuple>

#include "agents/other/agentL.h"
#include "landscape/LandscapeTestSupport.h"
#include "landscape/ldscape.h"
#include "landscape/parcelGroup.h"
#include "utilities/TimeHandler.h"

using landscapetest::FakeFarm;
using landscapetest::FakeSector;
using landscapetest::loadMap;
using testsupport::fatalMessageOf;

namespace {
using Cells = std::vector<std::pair<int, int>>;

// Holds one landowner and two farms around an empty landscape. The grid is left to the test, which
// either calls ownAll or loads map files; the links are set first, so cells made later can use the
// sector's shifted positions and agent search.
class ParcelGroupTest : public landscapetest::LandscapeTest {
protected:
    ParcelGroupTest() {
        landscape.setSectorLinks(&sector);
        sector.agents = {&owner, &farm1, &farm2};
    }

    // Every cell of a rows x cols grid owned by farm 1 (map id 1), soil 0.
    void ownAll(int rows, int cols) {
        landscape.allocateGrid(rows, cols);
        for (int r = 0; r < rows; ++r)
            for (int c = 0; c < cols; ++c) {
                // Content 1 is the owner's map id and content 2 the soil type, the same numbers
                // under which owners.txt and soils.txt are loaded below.
                landscape.setValueInCell(r, c, 1, 0, 1);
                landscape.setValueInCell(r, c, 2, 0, 0);
            }
    }

    // Gives (row, column) pairs in the group's own plot order, unsorted, so a comparison also
    // checks the order in which plots joined.
    Cells cellsOf(const parcelGroup& g) const {
        Cells out;
        for (auto it = g.beginPlots(); it != g.endPlots(); ++it) out.emplace_back((*it)->getRow(), (*it)->getCol());
        return out;
    }

    // Declared before landscape and owner, which are given its address, so that it is built before
    // them and destroyed after them.
    FakeSector sector;
    ldscape landscape{settings(), 0, 0};
    agentL owner{0, 0, 0, settings(), globalTimeHandler, &sector};
    FakeFarm farm1{1, 1, 0, 0};
    // The farmstead stands at x 3, y 2, that is column 3, row 2; the distance check in the
    // founding test rests on it.
    FakeFarm farm2{2, 2, 3, 2};
};
}  // namespace

TEST_F(ParcelGroupTest, GrowthOverEdgeNeighboursFollowsTheRotatingOrderAndStopsAtTheCap) {
    ownAll(5, 5);
    setMaxParcelGroupSize(8);
    landscape.newParcelGroup(2, 2, farm1);
    landscape.growParcelGroup(2, 2, farm1, false);
    // The start cell takes left, right, up, down. Then (2, 1) takes up, down, left, so its turn
    // begins one axis further on. The start cell counts towards the cap of 8, which is full before
    // (2, 3) can add (2, 4).
    EXPECT_EQ(farm1.received, (Cells{{2, 2}, {2, 1}, {2, 3}, {1, 2}, {3, 2}, {1, 1}, {3, 1}, {2, 0}}));
    EXPECT_EQ(landscape.getParcelGroupOfCell(2, 0), landscape.getParcelGroupOfCell(2, 2));
    EXPECT_EQ(landscape.getParcelGroupOfCell(2, 4), nullptr);
    EXPECT_EQ(sector.countPerSoil[0], 0);  // no soil check, no counting
}

TEST_F(ParcelGroupTest, DiagonalNeighboursAreSeededFirstAndCornerStartsStayInsideTheGrid) {
    ownAll(5, 5);
    setParcelGroupDiagonal(1);
    setMaxParcelGroupSize(5);
    landscape.newParcelGroup(2, 2, farm1);
    landscape.growParcelGroup(2, 2, farm1, true);
    // With a cap of 5 the start cell and its four corner neighbours fill the group, so no edge
    // neighbour gets in. This shows that the corners come first.
    EXPECT_EQ(farm1.received, (Cells{{2, 2}, {1, 1}, {3, 3}, {1, 3}, {3, 1}}));
    EXPECT_EQ(sector.countPerSoil[0], 4);  // the grown cells; the caller counts the start cell

    // The farm keeps recording across groups, so the list is emptied before the second growth is
    // compared.
    farm1.received.clear();
    setParcelGroupDiagonal(0);
    setMaxParcelGroupSize(3);
    landscape.newParcelGroup(0, 0, farm1);
    landscape.growParcelGroup(0, 0, farm1, false);
    // Left and up of (0, 0) lie outside the grid. Of the order left, right, up, down there remain
    // (0, 1) and (1, 0), which fill the cap of 3.
    EXPECT_EQ(farm1.received, (Cells{{0, 0}, {0, 1}, {1, 0}}));
}

TEST_F(ParcelGroupTest, OwnersOfALargeHoldingGetGroupsOfAtMostTheCapInRowOrder) {
    ownAll(10, 25);
    landscape.createParcelGroupsOfAgents();
    // 250 plots under a cap of 100 need at least three groups. The number is not fixed at three,
    // because growth can leave smaller remnants that form groups of their own.
    ASSERT_GE(landscape.getNumberOfParcelGroups(), 3);
    EXPECT_EQ(landscape.getParcelGroup(0)->getNumberOfPlots(), 100);
    int total = 0;
    for (int k = 0; k < landscape.getNumberOfParcelGroups(); ++k) {
        EXPECT_LE(landscape.getParcelGroup(k)->getNumberOfPlots(), 100);
        total += landscape.getParcelGroup(k)->getNumberOfPlots();
    }
    EXPECT_EQ(total, 250);
    EXPECT_EQ(farm1.received.front(), std::make_pair(0, 0));
    EXPECT_EQ(farm1.parcels.getNumberOfPlots(), 250);
    // Founding counts each start cell itself and growth counts the rest, so every plot is counted
    // once: a start cell missed or counted twice would show as a total other than 250.
    EXPECT_EQ(sector.countPerSoil[0], 250);
}

TEST_F(ParcelGroupTest, FoundingHandsEveryOwnedPlotToItsOwnerAndReportsUnknownOwners) {
    loadMap(landscape, "owners.txt", 1);
    loadMap(landscape, "soils.txt", 2);
    landscape.createParcelGroupsOfAgents();
    // Farm 1: {(0,0),(0,1),(1,0)} and the corner-touching (2,1); farm 2: one
    // group; the landowner: (0,2) and (2,0).
    ASSERT_EQ(landscape.getNumberOfParcelGroups(), 5);
    // Groups are numbered by the row-by-row scan that meets their first cell: (0, 0), (0, 2), (1,
    // 1), (2, 0), (2, 1).
    EXPECT_EQ(cellsOf(*landscape.getParcelGroup(0)), (Cells{{0, 0}, {0, 1}, {1, 0}}));
    EXPECT_EQ(cellsOf(*landscape.getParcelGroup(1)), (Cells{{0, 2}}));
    EXPECT_EQ(cellsOf(*landscape.getParcelGroup(2)), (Cells{{1, 1}, {1, 2}, {2, 2}, {2, 3}}));
    EXPECT_EQ(cellsOf(*landscape.getParcelGroup(3)), (Cells{{2, 0}}));
    EXPECT_EQ(cellsOf(*landscape.getParcelGroup(4)), (Cells{{2, 1}}));
    EXPECT_EQ(landscape.getParcelGroup(2)->getOwner(), 2);
    EXPECT_EQ(farm1.parcels.getNumberOfPlots(), 4);
    EXPECT_EQ(farm2.parcels.getNumberOfPlots(), 4);
    EXPECT_EQ(owner.getNumberOfPlots(), 2);
    EXPECT_EQ(owner.getNumberOfPlotsOfType(2), 1);
    EXPECT_EQ(owner.getNumberOfPlotsOfType(3), 1);
    EXPECT_EQ(landscape.getCell(0, 2)->getOwner(), 0);
    // The distance uses the position within the grid, not the shifted map position (101, 201).
    // From column 1, row 1 to the farmstead it is the root of 5, about 2.24.
    EXPECT_EQ(landscape.getCell(1, 1)->getDistance(), std::hypot(3 - 1, 2 - 1));
    // The counts add up to 10, the 4 + 4 + 2 plots of the three known owners. Cells without one
    // are left out.
    EXPECT_EQ(sector.countPerSoil, (std::vector<int>{1, 4, 4, 1, 0, 0, 0, 0}));
    EXPECT_EQ(landscape.getParcelGroupOfCell(1, 3), nullptr);
    EXPECT_EQ(landscape.getParcelGroupOfCell(0, 3), nullptr);
    const std::string log = logText();
    // Column 103, row 201 is cell (1, 3) after the shift by 100 and 200. Its id 9 matches no agent
    // and is reported, whereas cells with -1 pass without a message.
    EXPECT_NE(log.find("Info: Cell 103, 201 with [AgentMapID = 9 != -1] not owned by any existing agent \n"),
              std::string::npos);
    EXPECT_EQ(log.find("AgentMapID = -1"), std::string::npos);
}

TEST_F(ParcelGroupTest, EightNeighbourGrowthJoinsCellsTouchingAtACorner) {
    setParcelGroupDiagonal(1);
    loadMap(landscape, "owners.txt", 1);
    loadMap(landscape, "soils.txt", 2);
    landscape.createParcelGroupsOfAgents();
    // (2, 1) touches (1, 0) at a corner. With edge neighbours alone it formed group 4 in the test
    // above; here it joins farm 1's first group.
    EXPECT_EQ(cellsOf(*landscape.getParcelGroup(0)), (Cells{{0, 0}, {0, 1}, {1, 0}, {2, 1}}));
}

TEST_F(ParcelGroupTest, InvalidSoilTypeOfAnOwnedCellStopsTheRun) {
    loadMap(landscape, "owners.txt", 1);
    loadMap(landscape, "soils_invalid.txt", 2);
    // The fixture sets four soil types, so the valid range is 0 to 3. The second line of the
    // message gives the shifted position of cell (1, 1).
    EXPECT_EQ(fatalMessageOf([&] { landscape.createParcelGroupsOfAgents(); }),
              "Error in soil map: Invalid soil type 7 owned by agent (range of soil types given in BData/NSOILS 0 -> 3 "
              "\n.//input/gis/CatchMap00Soil.txt: the owned plot in cell (column 101, row 201) has soil type 7\n");
}

TEST_F(ParcelGroupTest, CentroidRentDurationAndTheirEmptyGroupErrors) {
    ownAll(3, 3);
    parcelGroup* g = landscape.newParcelGroup(0, 0, farm1);
    landscape.addCellToParcelGroup(0, 1, g, farm1);
    landscape.addCellToParcelGroup(2, 2, g, farm1);
    // x is the mean column, (0 + 1 + 2) / 3 = 1, and y the mean row, (0 + 0 + 2) / 3.
    const auto [x, y] = g->getCentroid();
    EXPECT_DOUBLE_EQ(x, 1.0);
    EXPECT_DOUBLE_EQ(y, 2.0 / 3.0);
    // The total is spread evenly over the plots: 90 / 3 = 30 each.
    g->setRentTotal(90.0);
    for (auto it = g->beginPlots(); it != g->endPlots(); ++it) EXPECT_EQ((*it)->getRent(), 30.0);
    EXPECT_EQ(g->getAverageRent(), 30.0);
    landscape.getCell(0, 0)->setRent(10.0);
    // Works the other way and sums the plots into the group: 10 + 30 + 30 = 70.
    g->updateRentFromPlots();
    EXPECT_EQ(g->getRent(), 70.0);
    // Setting the group's duration writes it through to both the status and the rental years of
    // its plots; 0 clears both again further down.
    g->setDuration(4);
    EXPECT_EQ(landscape.getCell(2, 2)->getPlotStatus(), 4);
    EXPECT_EQ(landscape.getCell(2, 2)->getRentalYears(), 4);
    landscape.getCell(0, 0)->setRentalYears(3);
    landscape.getCell(0, 1)->setRentalYears(0);
    landscape.getCell(2, 2)->setRentalYears(5);
    // The group takes the shortest term among its plots, here the 0 out of 3, 0 and 5.
    g->updateDurationFromPlots();
    EXPECT_EQ(g->getDuration(), 0);
    g->setDuration(0);
    EXPECT_EQ(landscape.getCell(2, 2)->getPlotStatus(), 0);
    EXPECT_EQ(landscape.getCell(2, 2)->getRentalYears(), 0);
    EXPECT_EQ(g->countPlotsPerSoilType(), (std::vector<int>{3, 0, 0, 0}));

    // With no plots the duration falls back to -1. The centroid and the average rent would divide
    // by a count of zero, so they stop and name the group's id.
    parcelGroup empty(settings(), 1, -1, 0, 0, 0, 0.0);
    empty.updateDurationFromPlots();
    EXPECT_EQ(empty.getDuration(), -1);
    EXPECT_EQ(fatalMessageOf([&] { empty.getCentroid(); }),
              "Error: Requesting centroid of empty parcel group " + std::to_string(empty.getId()) + "\n");
    EXPECT_EQ(fatalMessageOf([&] { empty.getAverageRent(); }),
              "Error: Requesting average rent of empty parcel group " + std::to_string(empty.getId()) + "\n");
}

// The average rent follows the group's plots when a plot joins or leaves it
// while no plot's rent changes (the rents were set before the first average).
TEST_F(ParcelGroupTest, AverageRentFollowsPlotsThatJoinOrLeaveWithoutARentChange) {
    ownAll(3, 3);
    parcelGroup* g = landscape.newParcelGroup(0, 0, farm1);
    landscape.addCellToParcelGroup(0, 1, g, farm1);
    landscape.getCell(0, 0)->setRent(10.0);
    landscape.getCell(0, 1)->setRent(20.0);
    landscape.getCell(2, 2)->setRent(60.0);
    // The averages are (10 + 20) / 2 = 15, then 90 / 3 = 30 with the new plot, then 80 / 2 = 40
    // without the first. A result kept from this first call would stay at 15.
    EXPECT_EQ(g->getAverageRent(), 15.0);
    g->addPlot(landscape.getCell(2, 2));
    EXPECT_EQ(g->getAverageRent(), 30.0);
    g->removePlot(landscape.getCell(0, 0));
    EXPECT_EQ(g->getAverageRent(), 40.0);
}

TEST_F(ParcelGroupTest, AssociationValueTypicalRentAndTheOrdersOfGroups) {
    ownAll(2, 3);
    landscape.setValueInCell(0, 2, 2, 0, 1);
    sector.landPrice = {{0, 100.0}, {1, 300.0}};
    sector.expectedRent = {{0, 10.0}, {1, 20.0}};
    s().setPlotSize(2.0);
    parcelGroup* g = landscape.newParcelGroup(0, 0, farm1);
    landscape.addCellToParcelGroup(0, 1, g, farm1);
    landscape.addCellToParcelGroup(0, 2, g, farm1);
    landscape.getCell(0, 0)->setStatusFarmstead();
    landscape.getCell(0, 1)->setStatusPermanentCrop();
    // Each plot adds its land price times 1.5: 150 + 150 + 450 = 750, without the plot size as a
    // factor. The same pass finds the farmstead and counts the permanent crop plots.
    g->updateAssociationValue(0.5);
    EXPECT_EQ(g->getAssociationValue(), 750.0);
    EXPECT_TRUE(g->containsFarmstead());
    EXPECT_EQ(g->getNumberOfPermanentCropPlots(), 1);
    EXPECT_EQ(fatalMessageOf([&] { g->getTypicalRent(); }),
              "Error: 'parcelGroup::getTypicalRent' typicalRent is not up-to-date!\n");
    // Here the plot size does count: (10 + 10 + 20) * 2 = 80. The value has to be computed before
    // it can be read, and adding a plot makes it out of date again.
    EXPECT_EQ(g->updateTypicalRent(), 80.0);
    EXPECT_EQ(g->getTypicalRent(), 80.0);
    landscape.addCellToParcelGroup(1, 0, g, farm1);
    EXPECT_EQ(fatalMessageOf([&] { g->getTypicalRent(); }),
              "Error: 'parcelGroup::getTypicalRent' typicalRent is not up-to-date!\n");

    parcelGroup* rented = landscape.newParcelGroup(1, 1, farm1);
    rented->setDuration(2);
    landscape.getCell(1, 1)->setStatusFarmstead();
    // A group under contract gets the value 0 and its farmstead is not noted, even though its one
    // plot is marked as one.
    rented->updateAssociationValue(0.5);
    EXPECT_EQ(rented->getAssociationValue(), 0.0);
    EXPECT_FALSE(rented->containsFarmstead());

    parcelGroup* small = landscape.newParcelGroup(1, 2, farm1);
    EXPECT_TRUE(compareParcelGroupsBySize(g, small));
    // The larger group comes first. Two groups of one plot each compare false both ways, as a sort
    // needs for equal elements.
    EXPECT_FALSE(compareParcelGroupsBySize(small, rented));
    EXPECT_FALSE(compareParcelGroupsBySize(rented, small));
    // Sale order: no contract first; then without farmstead; then fewer
    // permanent crop plots; then lower value per plot.
    small->updateAssociationValue(0.0);
    g->updateAssociationValue(0.0);
    // small has no contract and goes before rented, which has 2 years left. Against g the
    // farmstead decides, before crops or value are looked at.
    EXPECT_TRUE(compareParcelGroupsForSale(small, rented));
    EXPECT_TRUE(compareParcelGroupsForSale(small, g));
    EXPECT_FALSE(compareParcelGroupsForSale(g, small));
}

TEST_F(ParcelGroupTest, SplittingByUserGivesUniformGroupsAndWritesTheTablesUnderFlag42) {
    // The parcel-group market: the parcel lists hold the groups they use.
    s().setLandmMdl(4);
    s().setTestFlag(42);
    loadMap(landscape, "owners.txt", 1);
    loadMap(landscape, "soils.txt", 2);
    landscape.createParcelGroupsOfAgents();
    // Farm 2 rents two plots of farm 1's first group, with contracts and rents.
    for (auto [r, c, years, rent] : {std::tuple{0, 1, 3, 40.0}, std::tuple{1, 0, 5, 50.0}}) {
        tevraPlotCell* cell = landscape.getCell(r, c);
        cell->assignToUser(farm2);
        cell->setStatusRented(years);
        cell->setRent(rent);
    }
    // Both farms are registered with the group by hand, so the update has an entry to remove for
    // farm 2 once its plots have moved to a new group.
    parcelGroup* first = landscape.getParcelGroup(0);
    farm1.registerParcelGroup(first);
    farm2.registerParcelGroup(first);
    // The landowner's one-plot group (0,2) will be emptied by hand and deleted.
    parcelGroup* landownerGroup = landscape.getParcelGroup(1);
    // The id is saved now because the update deletes the group; landownerGroup must not be used
    // after that call, but the table check below still needs the number.
    const int landownerGroupId = landownerGroup->getId();
    owner.registerParcelGroup(landownerGroup);
    landownerGroup->removePlot(landscape.getCell(0, 2));
    const int landownerGroups = owner.getParcelList().getNumberOfParcelGroups();
    landscape.updateParcelGroupsForExistingRentals();

    // Still five: the emptied group goes and the split-off one is added at the end, at index 4.
    ASSERT_EQ(landscape.getNumberOfParcelGroups(), 5);
    EXPECT_EQ(cellsOf(*landscape.getParcelGroup(0)), (Cells{{0, 0}}));
    parcelGroup* split = landscape.getParcelGroup(4);
    EXPECT_EQ(cellsOf(*split), (Cells{{0, 1}, {1, 0}}));
    EXPECT_EQ(split->getUser(), 2);
    EXPECT_EQ(split->getOwner(), 1);
    // Shortest of the terms 3 and 5; the rent below is the sum 40 + 50.
    EXPECT_EQ(split->getDuration(), 3);
    EXPECT_EQ(split->getRent(), 90.0);
    EXPECT_EQ(landscape.getCell(1, 0)->getParcelGroup(), split);
    EXPECT_FALSE(farm2.parcels.isParcelGroupRegistered(first));
    EXPECT_TRUE(farm2.parcels.isParcelGroupRegistered(split));
    // The deleted group was unregistered.
    EXPECT_EQ(owner.getParcelList().getNumberOfParcelGroups(), landownerGroups - 1);

    const auto before = testsupport::readFile(dir / "out/test/tparcelGroupsBeforeExistingRentalsUpdate_0_0_0.tst");
    const auto after = testsupport::readFile(dir / "out/test/tparcelGroupsAfterExistingRentalsUpdate_0_0_0.tst");
    const std::string header =
        "parcelGroupID\townerParcelGroup\tuserParcelGroup\tplotMapX\tplotMapY\tplotStatus\tparcelOwnerID\tplotUserID\t"
        "secR\tsecC\n";
    EXPECT_EQ(before.rfind(header, 0), 0u);
    const int id0 = landscape.getParcelGroup(0)->getId();
    // The row already shows plot user 2 while the group's user is still -1, as the table is
    // written before the split. Position 101, 200 is the shifted form of row 0, column 1 in the
    // last two fields.
    EXPECT_NE(before.find(std::to_string(id0) + "\t1\t-1\t101\t200\t4\t1\t2\t0\t1\n"), std::string::npos);
    EXPECT_NE(before.find(std::to_string(landownerGroupId) + "\tempty\n"), std::string::npos);
    EXPECT_NE(after.find(std::to_string(split->getId()) + "\t1\t2\t100\t201\t4\t1\t2\t1\t0\n"), std::string::npos);
    EXPECT_EQ(after.find("empty"), std::string::npos);
}

// The plot rental market (mode 2) with existing contracts: the groups split
// and an emptied one goes as under mode 4, but no parcel list holds groups,
// so nothing is unregistered or registered and no warning is logged (each
// split used to log "Could not remove parcelGroup" for its tenant).
TEST_F(ParcelGroupTest, SplittingUnderThePlotRentalMarketLeavesTheParcelListsWithoutGroups) {
    s().setLandmMdl(2);
    loadMap(landscape, "owners.txt", 1);
    loadMap(landscape, "soils.txt", 2);
    landscape.createParcelGroupsOfAgents();
    for (auto [r, c] : {std::pair{0, 1}, std::pair{1, 0}}) {
        tevraPlotCell* cell = landscape.getCell(r, c);
        cell->assignToUser(farm2);
        cell->setStatusRented(3);
    }
    landscape.getParcelGroup(1)->removePlot(landscape.getCell(0, 2));
    landscape.updateParcelGroupsForExistingRentals();

    // As under mode 4, one group is deleted and one added, so the count stays at five.
    ASSERT_EQ(landscape.getNumberOfParcelGroups(), 5);
    EXPECT_EQ(cellsOf(*landscape.getParcelGroup(4)), (Cells{{0, 1}, {1, 0}}));
    EXPECT_EQ(landscape.getParcelGroup(4)->getUser(), 2);
    EXPECT_EQ(farm1.parcels.getNumberOfParcelGroups(), 0);
    EXPECT_EQ(farm2.parcels.getNumberOfParcelGroups(), 0);
    EXPECT_EQ(owner.getParcelList().getNumberOfParcelGroups(), 0);
    EXPECT_EQ(logText().find("Warning <unregisterParcelGroup>"), std::string::npos) << logText();
}

TEST_F(ParcelGroupTest, OnlyEmptyGroupsAreDeletedAndUnknownAgentTypesAreRefused) {
    ownAll(1, 2);
    landscape.newParcelGroup(0, 0, farm1);
    EXPECT_EQ(fatalMessageOf([&] { landscape.deleteEmptyParcelGroup(0); }),
              "Error: can only delete empty parcel groups\n");
    // This farm can hold plots, but its type 3 is not accepted. The bare agent further down has no
    // plot list at all and ends in the same stop.
    FakeFarm odd(7, 7, 0, 0, 3);
    parcelGroup g(settings(), 7, -1, 0, 0, 0, 0.0);
    EXPECT_EQ(fatalMessageOf([&] { g.addPlotAndInitWithOwner(landscape.getCell(0, 1), odd); }),
              "Error: <parcelGroup::addPlotAndInitWithOwner>: invalid agent type for plot assignment failed\n");
    agent plain(8, 0, 0, settings());
    EXPECT_EQ(fatalMessageOf([&] { g.addPlotAndInitWithOwner(landscape.getCell(0, 1), plain); }),
              "Error: <parcelGroup::addPlotAndInitWithOwner>: invalid agent type for plot assignment failed\n");
}

TEST_F(ParcelGroupTest, TwoBuildsOfOneLandscapeGiveTheSameGroupsAndParcelLists) {
    // Builds a complete landscape with its own agents and returns plain row and column pairs,
    // because cells, groups and agents are gone when the call ends.
    auto build = [&](std::vector<Cells>& groups, Cells& chain1, Cells& chainOwner) {
        FakeSector links;
        ldscape land(settings(), 0, 0);
        land.setSectorLinks(&links);
        agentL landowner(0, 0, 0, settings(), globalTimeHandler, &links);
        FakeFarm f1(1, 1, 0, 0), f2(2, 2, 3, 2);
        links.agents = {&landowner, &f1, &f2};
        setParcelGroupDiagonal(1);
        loadMap(land, "owners.txt", 1);
        loadMap(land, "soils.txt", 2);
        land.createParcelGroupsOfAgents();
        for (int k = 0; k < land.getNumberOfParcelGroups(); ++k) groups.push_back(cellsOf(*land.getParcelGroup(k)));
        for (const tevraPlotCell* p = f1.parcels.getFirstPlot(); p != nullptr; p = p->getNextPlot())
            chain1.emplace_back(p->getRow(), p->getCol());
        for (const tevraPlotCell* p = landowner.getParcelList().getFirstPlot(); p != nullptr; p = p->getNextPlot())
            chainOwner.emplace_back(p->getRow(), p->getCol());
    };
    std::vector<Cells> groupsA, groupsB;
    Cells chainA, chainB, ownerA, ownerB;
    build(groupsA, chainA, ownerA);
    // The second build runs in the same process with newly created objects, so an order that
    // depended on memory addresses or on state left by the first could differ here.
    build(groupsB, chainB, ownerB);
    EXPECT_EQ(groupsA, groupsB);
    EXPECT_EQ(chainA, chainB);
    EXPECT_EQ(ownerA, ownerB);
    // Farm 1's chain: soil type 0, then the two plots of type 1 at distance 1
    // (the one handed over later first), then type 2.
    EXPECT_EQ(chainA, (Cells{{0, 0}, {1, 0}, {0, 1}, {2, 1}}));
}
