/*
 * Checks p_liste, the doubly linked chain of a farm's plots, ordered by soil type and then by
 * falling distance. The fixture builds and owns the tevraPlotCell objects, and the tests pass raw
 * pointers to the list of a fake farm and then compare what the list reports with hand-worked
 * values. Expected numbers follow from that order, so the soil type and distance given to a plot
 * decide where a walk meets it. Refusals that end the program are caught by fatalMessageOf and
 * compared as text. Farm and sector are fakes, so no real landscape is loaded.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <list>
#include <memory>
#include <sstream>
#include <tuple>

#include "landscape/LandscapeTestSupport.h"
#include "landscape/p_liste.h"
#include "landscape/parcelGroup.h"

using landscapetest::FakeFarm;
using landscapetest::FakeSector;
using testsupport::fatalMessageOf;

namespace {
class ParcelListTest : public landscapetest::LandscapeTest {
protected:
    // A plot at (row, col) of the given soil type and distance.
    tevraPlotCell* plot(int row, int col, int soil, double distance) {
        // The row comes first in this helper, but the cell's constructor takes the column first.
        // Swapping them would go unnoticed for plots on the diagonal and break the expected texts
        // for the others.
        tevraPlotCell::Options o;
        o.links = &sector;
        plots.push_back(std::make_unique<tevraPlotCell>(col, row, 0, 0, o));
        tevraPlotCell* p = plots.back().get();
        p->setSoilType(soil);
        p->setDistance(distance);
        return p;
    }

    // (soil type, distance) of the chain, checked against the backward links.
    std::vector<std::pair<int, double>> chain(const p_liste& list) const {
        // The backward walk puts each entry at the front, so an intact chain gives two equal
        // vectors. A wrong previous link, a wrong last plot or a wrong plot count fails here, in
        // whichever test called this.
        std::vector<std::pair<int, double>> forward, backward;
        for (const tevraPlotCell* p = list.getFirstPlot(); p != nullptr; p = p->getNextPlot())
            forward.emplace_back(p->getSoilType(), p->getDistance());
        for (const tevraPlotCell* p = list.getLastPlot(); p != nullptr; p = p->getPreviousPlot())
            backward.emplace(backward.begin(), p->getSoilType(), p->getDistance());
        EXPECT_EQ(forward, backward);
        EXPECT_EQ(static_cast<int>(forward.size()), list.getNumberOfPlots());
        return forward;
    }

    // Declared before the plots, and so destroyed after them, because the options of each cell
    // point at this sector.
    FakeSector sector;
    // Agent id 5 and map id 3, placed at column 0 and row 0. The 5 comes back in the error texts
    // and as the owner of added plots.
    FakeFarm farm{5, 3, 0, 0};
    // Holds pointers, not cells, so that the addresses linked into a list stay valid while the
    // vector grows.
    std::vector<std::unique_ptr<tevraPlotCell>> plots;
};
}  // namespace

TEST_F(ParcelListTest, InsertionOrdersBySoilTypeThenFallingDistanceLaterEqualPlotsFirst) {
    p_liste& list = farm.parcels;
    tevraPlotCell* a = plot(0, 0, 2, 5);
    list.insertPlot(a);
    list.insertPlot(plot(0, 1, 0, 3));
    list.insertPlot(plot(0, 2, 2, 7));
    list.insertPlot(plot(0, 3, 1, 0));
    EXPECT_EQ(chain(list), (std::vector<std::pair<int, double>>{{0, 3}, {1, 0}, {2, 7}, {2, 5}}));
    // Same soil type and distance as a. The new plot goes in front of its equal, so a remains the
    // last plot.
    tevraPlotCell* b = plot(1, 0, 2, 5);
    list.insertPlot(b);
    EXPECT_EQ(a->getPreviousPlot(), b);
    EXPECT_EQ(list.getLastPlot(), a);
}

// Soil types 0 to 2 and distances 0 to 3 give just 12 different keys, so ties are frequent and the
// rule for equal plots is exercised along with the sorting.
TEST_F(ParcelListTest, IndexKeepsTheSpecifiedOrderThroughManyInsertsAndTakeOuts) {
    // Reference: the plain walk of the chain's definition over a std::list.
    p_liste& list = farm.parcels;
    std::list<tevraPlotCell*> reference;
    unsigned state = 12345;
    // A fixed seed repeats the same sequence on each run. The arithmetic is unsigned, where
    // overflow wraps by definition, and the shift drops the low bits, which are the least random
    // ones of such a generator.
    auto next = [&](unsigned mod) {
        state = state * 1103515245u + 12345u;
        return (state >> 16) % mod;
    };
    for (int step = 0; step < 600; ++step) {
        // About two steps in three insert, so the list tends to grow. Testing for an empty
        // reference first also keeps next() from being called with a modulus of 0 in the other
        // branch.
        if (reference.empty() || next(3) != 0) {
            tevraPlotCell* p = plot(step, 0, static_cast<int>(next(3)), static_cast<double>(next(4)));
            auto it = reference.begin();
            while (it != reference.end() && (*it)->getSoilType() < p->getSoilType()) ++it;
            // The strict comparison stops at the first plot of equal distance, which puts the new
            // plot before its equals. With >= it would land behind them and no longer match the
            // list.
            while (it != reference.end() && (*it)->getSoilType() == p->getSoilType() &&
                   (*it)->getDistance() > p->getDistance())
                ++it;
            reference.insert(it, p);
            list.insertPlot(p);
        } else {
            auto it = reference.begin();
            std::advance(it, next(static_cast<unsigned>(reference.size())));
            // The iterator is still needed for the comparison, so the reference entry is erased
            // afterwards.
            EXPECT_EQ(list.takeOutPlot(*it), *it);
            reference.erase(it);
        }
    }
    std::vector<tevraPlotCell*> got;
    for (tevraPlotCell* p = list.getFirstPlot(); p != nullptr; p = p->getNextPlot()) got.push_back(p);
    // Compares pointers, so two plots with equal keys in swapped order are noticed. The call to
    // chain() below sees only the keys, but adds the check of backward links and count; its result
    // is not needed.
    EXPECT_EQ(got, std::vector<tevraPlotCell*>(reference.begin(), reference.end()));
    chain(list);
}

// Covers the ends of the chain: taking out the sole plot must clear both ends, and taking out the
// first must move the head and clear the links on both sides of the cut.
TEST_F(ParcelListTest, TakingOutUnlinksThePlotAndAnUnknownPlotStopsTheRun) {
    p_liste& list = farm.parcels;
    tevraPlotCell* only = plot(2, 3, 0, 1);
    list.insertPlot(only);
    EXPECT_EQ(list.takeOutPlot(only), only);
    EXPECT_EQ(list.getFirstPlot(), nullptr);
    EXPECT_EQ(list.getLastPlot(), nullptr);
    EXPECT_EQ(list.getNumberOfPlots(), 0);
    tevraPlotCell* head = plot(0, 0, 0, 4);
    tevraPlotCell* second = plot(0, 1, 1, 2);
    list.insertPlot(second);
    list.insertPlot(head);
    list.takeOutPlot(head);
    EXPECT_EQ(list.getFirstPlot(), second);
    EXPECT_EQ(second->getPreviousPlot(), nullptr);
    EXPECT_EQ(head->getNextPlot(), nullptr);
    // The plot was taken out above, so this second attempt must stop. The fake sector adds 100 to
    // the column and 200 to the row, which turns plot (0, 0) into [100][200].
    EXPECT_EQ(fatalMessageOf([&] { list.takeOutPlot(head); }),
              "Error in parcel list[5][0]: parcel[100][200] not taken out\n");
}

TEST_F(ParcelListTest, FarmsteadIsTheLastPlotOfItsSoilType) {
    p_liste& list = farm.parcels;
    // An empty list stops the run, whereas a list that has plots but no match gives -1 further
    // down.
    EXPECT_EQ(fatalMessageOf([&] { list.checkSoilTypeOfFarmstead(); }),
              "Error in <checkSoilTypeOfFarmstead>\nCould not find last parcel of agent[5][0]\n");
    list.insertPlot(plot(0, 0, 1, 0));
    list.insertPlot(plot(0, 1, 1, 2));
    list.insertPlot(plot(0, 2, 0, 3));
    // The chain is now (0, 3), (1, 2), (1, 0). The last plot has distance 0, which marks the
    // farmstead, so its soil type 1 is the answer.
    EXPECT_EQ(list.checkSoilTypeOfFarmstead(), 1);
    EXPECT_EQ(list.getFarmsteadCol(), 0);
    EXPECT_EQ(list.getFarmsteadRow(), 0);
    // This plot becomes the end of the chain with distance 4. The answer turns to -1 although the
    // plot at distance 0 is still in the list.
    list.insertPlot(plot(0, 3, 3, 4));
    EXPECT_EQ(list.checkSoilTypeOfFarmstead(), -1);

    p_liste none(settings(), &farm);
    none.insertPlot(plot(1, 0, 0, 1));
    std::string message;
    // Two captures are nested because the getter prints the list before it stops: the outer one
    // returns the printed text, while the inner one stores the error text in message.
    const std::string out =
        testsupport::capturedStdout([&] { message = fatalMessageOf([&] { none.getFarmsteadCol(); }); });
    EXPECT_EQ(message, "Error in plto list[5][0]: no farmstead found\n");
    EXPECT_NE(out.find("End of list"), std::string::npos);
    EXPECT_EQ(fatalMessageOf([&] { none.getFarmsteadRow(); }), "Error in plot list[5][0]: no farmstead found\n");
}

TEST_F(ParcelListTest, SoilTypeWalksCountsAndCosts) {
    s().setDistCosts(2.0);
    p_liste& list = farm.parcels;
    tevraPlotCell* far = plot(0, 0, 1, 9);
    tevraPlotCell* mid = plot(0, 1, 1, 5);
    tevraPlotCell* near = plot(0, 2, 1, 0);
    tevraPlotCell* other = plot(0, 3, 2, 4);
    // Inserted out of order on purpose; the chain becomes far, mid, near, other.
    for (tevraPlotCell* p : {near, other, far, mid}) list.insertPlot(p);
    EXPECT_EQ(list.getFirstPlotOfSoilType(0), nullptr);
    EXPECT_EQ(list.getNextPlotOfSoilType(1), mid);  // the cursor stayed at the first plot
    EXPECT_EQ(list.getFirstPlotOfSoilType(1), far);
    EXPECT_EQ(list.getNextPlotOfSoilType(1), mid);
    EXPECT_EQ(list.getNextPlotOfSoilType(1), near);
    // The plot after near has soil type 2, so the walk ends here instead of running on into the
    // next type.
    EXPECT_EQ(list.getNextPlotOfSoilType(1), nullptr);
    // Also moves the cursor to near, which is why the step back that follows arrives at mid.
    EXPECT_EQ(list.getLastPlotOfSoilType(1), near);
    EXPECT_EQ(list.getPreviousPlotOfSoilType(1), mid);
    EXPECT_EQ(list.getLastPlotOfSoilType(2), other);
    EXPECT_EQ(list.getLastPlotOfSoilType(3), nullptr);
    // Takes the row first: mid lies at row 0, column 1.
    EXPECT_EQ(list.findPlot(0, 1), mid);
    EXPECT_EQ(list.findPlot(4, 4), nullptr);

    far->setStatusRented(3);
    near->setStatusFarmstead();
    mid->setStatusPermanentCrop();
    // Argument 0 leaves the rented plot out, giving mid and near; argument 1 counts it too.
    EXPECT_EQ(list.countPlotsOfSoilType(1, 0), 2);
    EXPECT_EQ(list.countPlotsOfSoilType(1, 1), 3);
    EXPECT_EQ(list.countRentedPlots(), 1);
    EXPECT_EQ(list.countRentedPlotsOfSoilType(2), 0);
    EXPECT_EQ(list.countPermanentCropPlotsOfSoilType(1), 1);
    // Rented, farmstead and permanent crop all count as not free, so soil type 1 has no free plot
    // left and its cost is reported as -1.
    EXPECT_EQ(list.getFirstFreePlotOfSoilType(1), nullptr);
    EXPECT_EQ(list.getDistanceCostOfFirstFreePlot(1), -1.0);
    // Distance 4 times the cost of 2.0 set above. The total below covers all four plots whatever
    // their status: (9 + 5 + 0 + 4) * 2 = 36.
    EXPECT_EQ(list.getDistanceCostOfFirstFreePlot(2), 8.0);
    EXPECT_EQ(list.getTotalDistanceCost(), 36.0);
    EXPECT_EQ(list.getNextPlotOfSoilType(1), nullptr);  // the cost walk left no cursor
    EXPECT_EQ(list.getAreaOfSoilType(1, 2), 3.0);
    EXPECT_EQ(list.getAreaOfSoilType(1, 4), 2.0);
    EXPECT_EQ(list.getPlotValueFromSector(mid, -2), 5.0);
    EXPECT_EQ(list.getPlotValueFromSector(mid, 3), 4.0);
}

TEST_F(ParcelListTest, OwnedPlotsTakeTheOwnerAndASoilTypeBeyondTheTypesStops) {
    p_liste& list = farm.parcels;
    tevraPlotCell* p = plot(2, 1, 3, -1);
    // Adding a plot as owned has to undo this status, and it has to replace the distance of -1 by
    // the one from the farm at (0, 0) to column 1, row 2, about 2.24.
    p->setStatusRented(2);
    list.addOwnedPlot(p);
    EXPECT_EQ(p->getOwner(), 5);
    EXPECT_EQ(p->getAgentMapId(), 3);
    EXPECT_EQ(p->getPlotStatus(), 0);
    EXPECT_EQ(p->getDistance(), std::hypot(1, 2));
    // Soil types count from 0, so with four types 3 was accepted above and 4 is the first to be
    // refused.
    EXPECT_EQ(fatalMessageOf([&] { list.addOwnedPlot(plot(0, 4, 4, 0)); }),
              "Error: for plot[4,0] of agent 3 \nSoil type 4 greater than 3 = indicated number of soil types (4) - "
              "1\n.//input/gis/CatchMap00Soil.txt: the soil type 4 in cell (column 104, row 200; rows count from 0 at "
              "the map's southern edge, its last line) is not below the number of soil types (TYPEN 4 of the basic "
              "data)\n");
    FakeFarm tenant(6, 4, 0, 0);
    // The plot must leave the first list before it joins the second, because the links are kept in
    // the plot itself and can serve one chain at a time.
    tenant.parcels.addRentedPlot(list.takeOutPlot(p));
    EXPECT_EQ(p->getUser(), 6);
    EXPECT_EQ(tenant.parcels.getNumberOfPlots(), 1);
}

TEST_F(ParcelListTest, AssetsOnListedPlotsAndTheirFreeCapacity) {
    p_liste& list = farm.parcels;
    tevraPlotCell* far = plot(0, 0, 0, 4);
    tevraPlotCell* near = plot(0, 1, 0, 1);
    tevraPlotCell* rented = plot(0, 2, 0, 0);
    for (tevraPlotCell* p : {far, near, rented}) list.insertPlot(p);
    rented->setStatusRented(2);
    // Here the column comes before the row, unlike findPlot: 1, 0 means near. It keeps 0.25 free,
    // so the next asset of 0.5 is refused with 0.
    EXPECT_EQ(list.attachAssetToPlot(5, 0, 1, 0, 50, 0.75, 0), 1);
    EXPECT_EQ(list.attachAssetToPlot(5, 1, 1, 0, 50, 0.5, 0), 0);
    // Free capacity is 1 on far plus 0.25 on near. The last argument 1 in the next call adds the
    // rented plot's 1.0.
    EXPECT_EQ(list.getFreeCapacityOfLayer(0, 0), 1.25);
    EXPECT_EQ(list.getFreeCapacityOfLayer(0, 1), 2.25);
    // Near is chosen although far has more room. Its free 0.25, divided by the 2.0 each unit takes
    // up, covers 0.125 of the demand and leaves 0.875.
    auto [rest, where] = list.getRemainingAssetDemand(1.0, 0, 2.0, 0);
    EXPECT_EQ(where, near);
    EXPECT_EQ(rest, 1.0 - 0.25 / 2.0);
    // The rented plot may be used now and has room for more than the 0.1 asked for; the rest stops
    // at 0 and does not turn negative.
    std::tie(rest, where) = list.getRemainingAssetDemand(0.1, 0, 1.0, 1);
    EXPECT_EQ(where, rented);
    EXPECT_EQ(rest, 0.0);
    list.setAssetUserOnPlot(1, 0, 5, 0, 9);
    EXPECT_EQ(near->getAttachedAssetUsers(), (std::vector<std::pair<int, int>>{{5, 9}}));
    // Uses the inventory id 9 of the user set above, not the owner's id 0.
    list.detachAssetFromPlot(9, 1, 0);
    EXPECT_EQ(near->getFreeCapacity(0), 1.0);
    EXPECT_EQ(fatalMessageOf([&] { list.detachAssetFromPlot(0, 7, 7); }),
              "Error in <p_liste::detachAssetFromPlot>: Plot 7, 7 does not exist\n");
    p_liste empty(settings(), &farm);
    EXPECT_EQ(empty.getFreeCapacityOfLayer(0, 1), 0.0);
    // With no plots the demand comes back unchanged. The cast gives the pair its pointer type,
    // which a bare nullptr would not.
    EXPECT_EQ(empty.getRemainingAssetDemand(0.5, 0, 1.0, 1), std::make_pair(0.5, static_cast<tevraPlotCell*>(nullptr)));
}

TEST_F(ParcelListTest, ParcelGroupsRegisterOncePerIdAndUnknownOnesOnlyWarn) {
    s().setLandmMdl(4);
    p_liste& list = farm.parcels;
    parcelGroup g1(settings(), 5, -1, 0, 0, 0, 0.0), g2(settings(), 5, -1, 0, 0, 0, 0.0);
    tevraPlotCell* a = plot(0, 0, 0, 1);
    tevraPlotCell* b = plot(0, 1, 0, 2);
    // Plots join their group before they are inserted, since inserting a plot is what registers
    // its group. Two plots of g1 therefore still count as one group.
    g1.addPlot(a);
    g1.addPlot(b);
    list.insertPlot(a);
    list.insertPlot(b);
    EXPECT_EQ(list.getNumberOfParcelGroups(), 1);
    list.registerParcelGroup(&g2);
    EXPECT_EQ(list.getNumberOfParcelGroups(), 2);
    list.unregisterParcelGroup(&g1);
    // The second removal finds nothing: it logs a warning, leaves the count alone and lets the run
    // go on.
    list.unregisterParcelGroup(&g1);
    EXPECT_EQ(list.getNumberOfParcelGroups(), 1);
    EXPECT_NE(logText().find("Warning <unregisterParcelGroup>: Could not remove parcelGroup [" +
                             std::to_string(g1.getId()) + "] from parcelGroupList of agent (FstID 3)\n"),
              std::string::npos);
}

TEST_F(ParcelListTest, PrintOutsListThePlotsInChainOrder) {
    p_liste& list = farm.parcels;
    list.insertPlot(plot(1, 2, 0, 2));
    list.insertPlot(plot(3, 4, 1, 0));
    EXPECT_EQ(testsupport::capturedStdout([&] { list.printAllPlots(); }),
              "Cell:102, 201; Owner: -1; User: -1; Dist: 2; Soil: 0; NRU: -1; Status: 0\n"
              "Cell:104, 203; Owner: -1; User: -1; Dist: 0; Soil: 1; NRU: -1; Status: 0\nEnd of list\n");
    std::ostringstream reverse;
    list.writePlotsToStreamReverse(reverse);
    // A match of rfind at position 0 is a test for a prefix. The last plot, at row 3 and column 4,
    // comes first, here without the sector's offsets.
    EXPECT_EQ(reverse.str().rfind("Plot(  3,   4)", 0), 0u);
    const std::string name = (dir / "table.txt").string();
    std::FILE* f = std::fopen(name.c_str(), "w");
    const int ids[11] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11};
    list.writePlotTable(f, ids);
    // Closing flushes the buffered table, which is read back by name next. Three fields of ten
    // characters, each with its tab, make up the 33 compared.
    std::fclose(f);
    EXPECT_EQ(testsupport::readFile(name).substr(0, 33), "         1\t         2\t         3\t");
    EXPECT_NE(testsupport::readFile(name).find(
                  "\t         1\t       104\t       203\t         1\t        -1\t         0\t0.000000\n"),
              std::string::npos);
    list.printPlot(nullptr);
    EXPECT_NE(logText().find("Warning: plot not found\n"), std::string::npos);
}

TEST_F(ParcelListTest, PlotsHandedToTheLandownerOrOtherFarmsLeaveTheChain) {
    p_liste& list = farm.parcels;
    const PlotWaterRights rights{{5, 0.5}};
    tevraPlotCell* farmstead = plot(0, 0, 1, 0);
    tevraPlotCell* permanent = plot(0, 1, 1, 3);
    tevraPlotCell* free = plot(0, 2, 1, 4);
    tevraPlotCell* other = plot(0, 3, 2, 2);
    // The chain becomes free, permanent, farmstead, other. The fake sector answers a return with
    // 100 plus the column and a transfer with 200 plus the column, so each value tells which plot
    // was handed over.
    for (tevraPlotCell* p : {farmstead, permanent, free, other}) list.insertPlot(p);
    farmstead->setStatusPermanentCrop();
    permanent->setStatusPermanentCrop();
    EXPECT_EQ(list.returnPlotToLandowner(nullptr, rights, 0.05), -1.0);
    EXPECT_EQ(list.returnFreePlotOfSoilTypeToLandowner(3, rights, 0.05), -1.0);
    EXPECT_EQ(list.returnFreePlotOfSoilTypeToLandowner(1, rights, 0.05), 102.0);
    EXPECT_EQ(list.returnPermanentCropPlotOfSoilTypeToLandowner(1, rights, 0.05), 101.0);  // not the farmstead
    // The farmstead has the permanent crop status as well but does not qualify, so nothing is left
    // to return.
    EXPECT_EQ(list.returnPermanentCropPlotOfSoilTypeToLandowner(1, rights, 0.05), -1.0);
    EXPECT_EQ(list.transferPlotOfSoilType(2, rights, 0.1), 203.0);
    EXPECT_EQ(list.transferFreePlotOfSoilType(1, rights, 0.1), -1.0);
    // Three entries for the three successful calls, each starting with row and column. The calls
    // that gave -1 left no trace.
    EXPECT_EQ(sector.handedOver,
              (std::vector<std::tuple<int, int, int, double>>{{0, 2, 0, 0.05}, {0, 1, 0, 0.05}, {0, 3, 2, 0.1}}));
    EXPECT_EQ(list.getNumberOfPlots(), 1);
    EXPECT_EQ(list.sellFarmstead(rights, 0.0), 100.0);
    EXPECT_EQ(list.getNumberOfPlots(), 0);
    EXPECT_EQ(fatalMessageOf([&] { list.sellFarmstead(rights, 0.0); }), "Error: Agent[5][0] cannot sell farmstead\n");
    EXPECT_EQ(fatalMessageOf([&] { list.transferFarmstead(rights, 0.0); }),
              "Error: Agent[5][0] cannot transfer farmstead\n");
}

TEST_F(ParcelListTest, AFarmsteadIsSoldOrTransferredOnlyAsTheLastPlot) {
    p_liste& list = farm.parcels;
    const PlotWaterRights rights;
    list.insertPlot(plot(0, 0, 0, 2));
    EXPECT_EQ(fatalMessageOf([&] { list.sellFarmstead(rights, 0.0); }),
              "Error: Agent[5][0] first parcel is not farmstead\n");
    // The same plot at distance 2 that could not be sold can be transferred, which also empties
    // the list for the next case.
    EXPECT_EQ(list.transferFarmstead(rights, 0.0), 200.0);  // no distance check
    list.insertPlot(plot(1, 0, 0, 0));
    list.insertPlot(plot(1, 1, 1, 4));
    // The farmstead is first in the chain because of its soil type 0. Both refusals name the plot
    // after it, and the first refusal leaves the list as it was.
    EXPECT_EQ(fatalMessageOf([&] { list.sellFarmstead(rights, 0.0); }),
              "Error: Agent[5][0] sells farmstead but has still other plots \nDetails of next parcel in list\n"
              "Plot(  1,   1): aID < -1,   0,   0>   SoilType[ 1]   NRU[-1]   Dist[ 4.00] UseType[ 0]\n");
    EXPECT_EQ(fatalMessageOf([&] { list.transferFarmstead(rights, 0.0); }),
              "Error: Agent[5][0] transfers farmstead but has still plots \nDetails of next plot in list\n"
              "Plot(  1,   1): aID < -1,   0,   0>   SoilType[ 1]   NRU[-1]   Dist[ 4.00] UseType[ 0]\n");
}
