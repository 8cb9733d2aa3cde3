/*
 * Checks the landowner agent against a fake sector and fake farms, from plot counting through
 * water rights, inflow expectations and inventory ageing to plots handed back with assets
 * attached. The fixture wires the landowner, a tenant and an other-farms agent into one sector,
 * whose agent list is where the owners of attached assets are looked up. Tests set inflows,
 * efficiency and inventories on the fakes, call the landowner, then read its state, the plot and
 * the payments the sector recorded. Fatal ends are checked by their full message, since that text
 * names the agent, plot or object concerned.
 */
#include <gtest/gtest.h>

#include <memory>

#include "agents/other/agentL.h"
#include "landscape/LandscapeTestSupport.h"
#include "population/c_liste.h"
#include "population/s_liste.h"
#include "region/GlobalPointers.h"
#include "region/b_liste.h"
#include "utilities/TimeHandler.h"

using landscapetest::FakeFarm;
using landscapetest::FakeSector;
using testsupport::capturedStdout;
using testsupport::fatalMessageOf;

namespace {
// The landowner under test is agent 0 of catchment 1, sector 2, so messages show it as agent[0][1]
// or sector[1][2]. The base class supplies the settings, the log text and the scratch directory.
class LandownerTest : public landscapetest::LandscapeTest {
protected:
    // The sector's agent list holds plain pointers to fixture members. It is filled in the
    // constructor body because tenant and others are declared after the sector and exist only once
    // member initialisation is done.
    LandownerTest() {
        s().setWithIrrigation(1);
        calendar.setTestDefaults();
        owner = std::make_unique<agentL>(0, 1, 2, settings(), calendar, &sector);
        sector.agents = {owner.get(), &tenant, &others};
    }

    // Takes the row first, while the cell's constructor takes the column first; plot(2, 3, 1) is
    // therefore reported as "plot 3, 2" in messages. The fixture keeps ownership and the caller
    // gets a plain pointer.
    tevraPlotCell* plot(int row, int col, int soil) {
        tevraPlotCell::Options o;
        o.links = &sector;
        plots.push_back(std::make_unique<tevraPlotCell>(col, row, 1, 2, o));
        plots.back()->setSoilType(soil);
        plots.back()->setAgentMapId(0);
        return plots.back().get();
    }

    TimeHandler calendar;
    FakeSector sector;
    std::unique_ptr<agentL> owner;
    FakeFarm tenant{3, 7, 0, 0};
    FakeFarm others{4, 9, 0, 0, 2};
    // Held by pointer so that a cell's address stays valid when the vector grows; the tests and
    // the landowner's parcel list go on using earlier cells.
    std::vector<std::unique_ptr<tevraPlotCell>> plots;
};
}  // namespace

TEST_F(LandownerTest, ConstructionAndPlotsCountedBySoilType) {
    EXPECT_EQ(owner->getAgentType(), 0);
    EXPECT_EQ(owner->getFarmsteadID(), 0);
    EXPECT_EQ(owner->getColorInMaps(), 0);
    EXPECT_EQ(owner->getExpectedNetInflow(0), -1.0);
    EXPECT_EQ(owner->getExpectedSupply(0), -1.0);
    EXPECT_EQ(owner->getNetInflow(5), 0.0);
    tevraPlotCell* p = plot(1, 1, 2);
    owner->addPlot(p);
    owner->addPlot(plot(1, 2, 2));
    EXPECT_EQ(owner->getNumberOfPlots(), 2);
    EXPECT_EQ(owner->getNumberOfPlotsOfType(2), 2);
    EXPECT_EQ(p->getOwner(), 0);
    EXPECT_EQ(p->getUser(), -1);
    EXPECT_EQ(p->getDistance(), -1.0);
    EXPECT_EQ(p->getMapColor(), 0);
    EXPECT_EQ(owner->checkNumberOfPlots(), 0);
    // Changes the counter but not the parcel list: 3 counted against 2 listed, so the check turns
    // from 0 to 1.
    owner->setNumberOfPlots(3);
    EXPECT_EQ(owner->checkNumberOfPlots(), 1);
}

// Column 0 of the rights matrix is the water source and column 1 the share. Adding a source
// already present raises its share (5: 1.0 + 0.5 = 1.5) and makes no new row.
TEST_F(LandownerTest, WaterRightsAddReuseAndSplitPerPlot) {
    owner->addWaterRight(5, 1.0);
    owner->addWaterRight(6, 0.5);
    owner->addWaterRight(5, 0.5);
    EXPECT_EQ(owner->getWaterRights().getRows(), 2);
    EXPECT_EQ(owner->getWaterRights().getValue(0, 1), 1.5);
    // A free row before the last is reused; the free last row is not.
    owner->removeWaterRightsOfPlot({{6, 0.5}});
    MatrixDouble& rights = const_cast<MatrixDouble&>(owner->getWaterRights());
    // A source of -1 marks a row as free. Row 1 is the last row here, so source 8 is appended as a
    // third row; once row 0 is freed as well, source 9 goes there and the count stays at 3.
    rights.setValue(1, 0, -1.0);
    owner->addWaterRight(8, 0.25);
    EXPECT_EQ(owner->getWaterRights().getRows(), 3);
    rights.setValue(0, 0, -1.0);
    owner->addWaterRight(9, 0.75);
    EXPECT_EQ(owner->getWaterRights().getRows(), 3);
    EXPECT_EQ(owner->getWaterRights().getValue(0, 0), 9.0);

    agentL split(1, 0, 0, settings(), calendar, &sector);
    split.addWaterRight(5, 2.0);
    for (int c = 0; c < 4; ++c) split.addPlot(plot(0, c, 0));
    // Two slots for one right, prefilled with zeros to show that the copy overwrites the spare
    // slot with -1. The share is divided by the number of plots: 2.0 over 4 plots gives 0.5.
    PlotWaterRights perPlot(2, {0, 0.0});
    split.copyWaterRightsPerPlot(perPlot);
    EXPECT_EQ(perPlot, (PlotWaterRights{{5, 0.5}, {-1, -1.0}}));
    split.removeWaterRightsOfPlot(perPlot);
    // Puts back what the removal took, 2.0 - 0.5 + 0.5, so the total is 2.0 again and still in row
    // 0.
    split.addWaterRight(5, 0.5);
    EXPECT_EQ(split.getWaterRights().getValue(0, 1), 2.0);
    EXPECT_EQ(capturedStdout([&] { split.printWaterRights(); }),
              "Section[0][0] AgentL[1]\nwater rights: 5.000000 2.000000 \n\n");
}

TEST_F(LandownerTest, NetInflowsAndTheFirstAndLaterWaterExpectations) {
    sector.inflowPerShare = {{5, 10.0}};
    sector.efficiency = 0.5;
    sector.reUse = 1.5;
    owner->addWaterRight(5, 2.0);
    EXPECT_EQ(owner->receiveNetInflows(1, 1), 20.0);  // 10 x 2 x (month + 1) = 40, times efficiency
    EXPECT_EQ(sector.deliveredRights[1], 40.0);
    owner->makeWaterSupplyExpectation();
    // Month 0 delivers 10 x 2 x 1 = 20; halved twice this is 5.0, and halved once, as in later
    // calls, 10.0.
    EXPECT_EQ(owner->getExpectedNetInflow(0), 5.0);  // efficiency applied twice the first time
    EXPECT_EQ(owner->getExpectedSupply(0), 0.5 * 0.5 * 5.0);
    // Making the expectation also clears the month's purchased water, 3.0 to 0.0, so a caller that
    // still needs the figure must read it beforehand.
    owner->setWaterPurchased(0, 3.0);
    owner->makeWaterSupplyExpectation();
    EXPECT_EQ(owner->getExpectedNetInflow(0), 10.0);
    EXPECT_EQ(owner->getExpectedSupply(0), 0.0);
    EXPECT_EQ(owner->getWaterPurchased(0), 0.0);
    // The sector has an inflow for source 5 but none for 6, which is fatal. The rights are printed
    // to standard output before the stop, hence the fatal check nested inside the capture.
    owner->addWaterRight(6, 1.0);
    std::string message;
    const std::string out = capturedStdout([&] { message = fatalMessageOf([&] { owner->receiveNetInflows(0, 0); }); });
    EXPECT_EQ(message, "Error: Agent[0] of sector[1][2] does not receive N_i\n");
    EXPECT_NE(out.find("water rights: 5.000000 2.000000 \n6.000000 1.000000 \n"), std::string::npos);
}

// A landowner whose sector never handed it its links: the first step that
// reads the sector stops naming the link, where it used to receive a made-up
// delivery and efficiency.
TEST_F(LandownerTest, UnsetSectorLinksStopTheFirstStepThatReadsTheSector) {
    agentL unlinked(0, 1, 2, settings(), calendar);
    // Booking a right works without a sector; the missing links show up when inflows or supply are
    // computed.
    unlinked.addWaterRight(5, 2.0);
    const std::string missing = "Error: the landowner needs the links to its sector, which was never set up\n";
    EXPECT_EQ(fatalMessageOf([&] { unlinked.receiveNetInflows(1, 1); }), missing);
    EXPECT_EQ(fatalMessageOf([&] { unlinked.computeIrrigWaterSupplyAndPlantWaterDemandSatisfied(0); }), missing);
}

// Arguments after the status are object, age, plot column, plot row, price, units, self-financed
// share and interest. The result is the inventory index, or -1 when the entry is refused.
TEST_F(LandownerTest, InventoryBooksAndFreesEntries) {
    EXPECT_EQ(owner->inventarizeAsset(" ", 50, 1, -1, -1, 100.0, 2.0, 1.0, 0.05), 0);
    EXPECT_EQ(owner->inventarizeAsset(" ", 51, 8, 3, 4, 10.0, 1.0, 0.0, 0.0), 1);
    // A self-financed share above 1 and an object ID of -1 are both refused. That leaves a warning
    // in the log and the inventory at two entries, and the run goes on.
    EXPECT_EQ(owner->inventarizeAsset(" ", 52, 0, -1, -1, 10.0, 1.0, 1.01, 0.0), -1);
    EXPECT_EQ(owner->inventarizeAsset(" ", -1, 0, -1, -1, 10.0, 1.0, 0.5, 0.0), -1);
    EXPECT_NE(logText().find("Warnung: Nicht inventarisierbares Investitionsobjekt\nCode: 52  Anzahl: 1.000000\n"),
              std::string::npos);
    EXPECT_EQ(owner->getNumberOfInventarizedAssets(), 2);
    // Removal frees the entry in place instead of closing the gap, so entry 1 keeps its index.
    // That matters because plots refer to assets by agent and inventory index.
    owner->deinventarizeAsset(0, 0);
    EXPECT_EQ(owner->getAssetObjectID(0), -1);
    EXPECT_EQ(owner->getAssetName(0), "-");
    EXPECT_EQ(owner->inventarizeAsset("o", 53, 2, -1, -1, 5.0, 1.0, 0.5, 0.0), 0);  // the free entry is reused
    EXPECT_EQ(owner->getNumberOfAssets(), 2);
    EXPECT_EQ(fatalMessageOf([&] { owner->getAssetAge(2); }), "Error Agent[0][1]: Access overrun in 'binv'\n");
    EXPECT_EQ(fatalMessageOf([&] { owner->deinventarizeAsset(5, 0); }),
              "Error: Land owner agent has no object[5] in inventory\n");
    EXPECT_EQ(capturedStdout([&] { owner->printAssets(1); }),
              "Asset 1 of agent[0][1]:\n  No[  1] ID[ 51] Age[ 8] n[    1.00] self[0.0000] i[0.0000] PP[   10.00] "
              "plot[3, 4]\n");
}

// The landowner as the agent list makes it ages its entries by the
// lifespans of the first network's catalogue (objects 101: 4 periods, 100:
// 10 periods); an entry is released when its age reaches the lifespan.
TEST_F(LandownerTest, AgesItsAssetsByTheLifespansOfTheFirstNetwork) {
    std::vector<std::unique_ptr<s_liste>> networks;
    networks.push_back(std::make_unique<s_liste>(settings(), globalTimeHandler, 0));
    networks[0]->readInputFromFile(testsupport::dataPath("population/network0.dat"));
    const std::vector<std::unique_ptr<c_liste>> populations;
    b_liste agents(0, networks, populations, globalPointers.farmServices(), globalTimeHandler, settings(),
                   globalPointers);
    agents.createAgentL(0, 2);
    auto* made = dynamic_cast<agentL*>(agents.getAgentLOfSector(2));
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(made->inventarizeAsset(" ", 101, 3, -1, -1, 500.0, 1.0, 1.0, 0.0), 0);
    EXPECT_EQ(made->inventarizeAsset(" ", 100, 8, -1, -1, 1000.0, 1.0, 1.0, 0.0), 1);
    made->ageAssets();
    EXPECT_EQ(made->getAssetObjectID(0), -1);  // 101 reached 4
    EXPECT_EQ(made->getAssetAge(1), 9);
    // Spin-up and the switch for asset dynamics each suspend ageing: object 100 stays at 9 through
    // both calls and reaches 10 only at the next normal one.
    s().setSpinUpActive(1);
    made->ageAssets();
    EXPECT_EQ(made->getAssetAge(1), 9);
    s().setSpinUpActive(0);
    s().setDynamicsOffAssets(1);
    made->ageAssets();
    EXPECT_EQ(made->getAssetAge(1), 9);
    s().setDynamicsOffAssets(0);
    made->ageAssets();
    EXPECT_EQ(made->getAssetObjectID(1), -1);  // 100 reached 10
    // Booking does not consult the catalogue, so an unknown object is accepted here and stops the
    // run only when it is to be aged.
    made->inventarizeAsset(" ", 77, 0, -1, -1, 5.0, 1.0, 0.5, 0.0);
    EXPECT_EQ(fatalMessageOf([&] { made->ageAssets(); }),
              "Error: Agent[0] cannot find lifespan for investment object[77]\n");

    // Without networks no object has a lifespan.
    const std::vector<std::unique_ptr<s_liste>> none;
    b_liste withoutNetworks(0, none, populations, globalPointers.farmServices(), globalTimeHandler, settings(),
                            globalPointers);
    withoutNetworks.createAgentL(0, 2);
    auto* alone = dynamic_cast<agentL*>(withoutNetworks.getAgentLOfSector(2));
    alone->inventarizeAsset(" ", 100, 0, -1, -1, 5.0, 1.0, 0.5, 0.0);
    EXPECT_EQ(fatalMessageOf([&] { alone->ageAssets(); }),
              "Error: Agent[0] cannot find lifespan for investment object[100]\n");

    // A landowner made outside the agent list has no catalogue to ask.
    owner->inventarizeAsset(" ", 100, 0, -1, -1, 5.0, 1.0, 0.5, 0.0);
    EXPECT_EQ(fatalMessageOf([&] { owner->ageAssets(); }),
              "Error: landowner agent[0][1] has no investment-object catalogue to look up the lifespan of "
              "object[100]\n");
}

// Null rights mean that none come with the plot: no row is added and the water vector stays at
// zero.
TEST_F(LandownerTest, PlotWithoutAssetsOrRightsOnlyChangesTheCounters) {
    tevraPlotCell* p = plot(2, 3, 1);
    std::vector<double> water(6, 0.0);
    owner->receivePlotAsNewOwnerAndUser(p, nullptr, &water);
    EXPECT_EQ(owner->getNumberOfPlots(), 1);
    EXPECT_EQ(owner->getNumberOfPlotsOfType(1), 1);
    EXPECT_EQ(owner->getParcelList().findPlot(2, 3), p);
    EXPECT_EQ(owner->getWaterRights().getRows(), 0);
    EXPECT_EQ(water, std::vector<double>(6, 0.0));
}

TEST_F(LandownerTest, ReturnedPlotsBringTheirAssetsWithCompensationForTenants) {
    tevraPlotCell* p = plot(2, 3, 1);
    // The landowner's own assets: one kept ("o"), one rented out ("r").
    EXPECT_EQ(owner->inventarizeAsset("o", 50, 1, 3, 2, 10.0, 1.0, 1.0, 0.0), 0);
    EXPECT_EQ(owner->inventarizeAsset("r", 51, 1, 3, 2, 10.0, 1.0, 1.0, 0.0), 1);
    // The first two arguments, agent and inventory index, are the link the plot keeps to the
    // asset's entry. The transfer has to rewrite this pair when an asset changes hands.
    p->attachAsset(0, 0, 50, 0, 0.1);
    p->attachAsset(0, 1, 51, 0, 0.1);
    // The tenant's assets: young (age 4), at its lifespan (10) and far beyond
    // it (25); lifespan 10, resale share 0.5, compensation share 0.8.
    tenant.inventory = {{"x", 60, 2.0, 100.0, 4, 1.0, 0.0, 3, 2},
                        {"x", 61, 1.0, 50.0, 10, 1.0, 0.0, 3, 2},
                        {"x", 62, 1.0, 50.0, 25, 1.0, 0.0, 3, 2}};
    for (int k = 0; k < 3; ++k) p->attachAsset(3, k, 60 + k, 0, 0.1);
    // An asset of the other-farms agent: taken over without compensation.
    others.inventory = {{"x", 70, 1.0, 40.0, 1, 1.0, 0.0, 3, 2}};
    p->attachAsset(4, 0, 70, 0, 0.1);
    sector.inflows = 2;
    sector.inflowPerShare = {{5, 10.0}, {6, 1.0}};
    // The negative share is skipped, so source 6 alone is booked and adds water: 1.0 x 0.3 x
    // (month + 1), which is 0.3 in slot 0 and 0.9 in slot 2.
    const PlotWaterRights rights{{5, -1.0}, {6, 0.3}};
    std::vector<double> water(6, 0.0);

    owner->receivePlotAsNewOwnerAndUser(p, &rights, &water);

    EXPECT_EQ(owner->getAssetName(0), "o");
    // The rented-out asset is back with its owner, so its "r" is cleared to a blank, while the "o"
    // of entry 0 is left alone.
    EXPECT_EQ(owner->getAssetName(1), " ");
    ASSERT_EQ(owner->getNumberOfAssets(), 6);
    for (int k = 2; k < 6; ++k) {
        EXPECT_EQ(owner->getAssetName(k), " ");
        // Taken-over assets are appended in the order of attachment: entries 2 to 4 are the
        // tenant's 60 to 62 (58 + k) and entry 5 is the other-farms agent's 70.
        EXPECT_EQ(owner->getAssetObjectID(k), k < 5 ? 58 + k : 70);
    }
    EXPECT_EQ(owner->getAssetAge(4), 25);
    EXPECT_EQ(tenant.inventory[0].objectID, -1);  // released without detaching
    EXPECT_EQ(p->getNumberOfAssets(), 6);
    // The plot still has six assets, but each link now names agent 0 and the new index; a link
    // left on the tenant would point at a released entry.
    EXPECT_EQ(p->getAttachedAssetUsers(),
              (std::vector<std::pair<int, int>>{{0, 0}, {0, 1}, {0, 2}, {0, 3}, {0, 4}, {0, 5}}));
    ASSERT_EQ(sector.payments.size(), 3u);
    EXPECT_EQ(sector.payments[0].agentID, 3);
    EXPECT_EQ(sector.payments[0].kind, 1);
    // Price 100 x 2 units x resale share 0.5 x compensation share 0.8 = 80. The two assets at or
    // past their lifespan still produce a payment record, with amount 0.
    EXPECT_DOUBLE_EQ(sector.payments[0].amount, 100.0 * 2.0 * 0.5 * 0.8);
    EXPECT_EQ(sector.payments[1].amount, 0.0);
    EXPECT_EQ(sector.payments[2].amount, 0.0);  // never negative for assets past two lifespans
    EXPECT_EQ(owner->getWaterRights().getRows(), 1);
    EXPECT_EQ(owner->getWaterRights().getValue(0, 0), 6.0);
    EXPECT_EQ(water[0], 0.3);
    EXPECT_EQ(water[2], 0.3 * 3);

    // The same plot returned as used plot counts again; the caller must not
    // repeat a transfer.
    owner->getParcelList().takeOutPlot(p);
    // Taking the plot out of the list left the counter at 1, so receiving it again makes 2.
    owner->receivePlotAsNewUser(p, nullptr);
    EXPECT_EQ(owner->getNumberOfPlots(), 2);

    // Only the status "r" marks an entry for release: entry 3 is freed, while entry 2, also on
    // this plot but with a blank status, stays.
    owner->setAssetStatus(3, "r");
    owner->releaseRentedAssets(p);
    EXPECT_EQ(owner->getAssetObjectID(3), -1);
    EXPECT_EQ(owner->getAssetObjectID(2), 60);
}

TEST_F(LandownerTest, AssetsThatCannotBeTakenOverStopTheRunNamingPlotAndOwner) {
    tevraPlotCell* p = plot(2, 3, 1);
    tenant.inventory = {{"x", 60, 0.0, 100.0, 4, 1.0, 0.0, 3, 2}};  // no units: the landowner cannot book it
    p->attachAsset(3, 0, 60, 0, 0.1);
    EXPECT_EQ(fatalMessageOf([&] { owner->receivePlotAsNewUser(p, nullptr); }),
              "Error: landowner agent[0][1] cannot book asset of type 60 (inventory entry 0 of agent[3]) received with "
              "plot 3, 2\n");
    // The failed booking leaves the plot's link on the tenant, as links are changed only after the
    // landowner has its own entry.
    EXPECT_EQ(p->getAttachedAssetUsers(), (std::vector<std::pair<int, int>>{{3, 0}}));

    tevraPlotCell* q = plot(4, 4, 1);
    q->attachAsset(12, 0, 60, 0, 0.1);
    EXPECT_EQ(fatalMessageOf([&] { owner->receivePlotAsNewUser(q, nullptr); }),
              "Error: landowner agent[0][1] receives plot 4, 4 with asset of type 60 whose owner agent[12] is not in "
              "the catchment's agent list\n");

    agent notAFarm(13, 1, 2, settings());
    sector.agents.push_back(&notAFarm);
    tevraPlotCell* r = plot(5, 5, 1);
    r->attachAsset(13, 0, 60, 0, 0.1);
    EXPECT_EQ(fatalMessageOf([&] { owner->receivePlotAsNewUser(r, nullptr); }),
              "Error: landowner agent[0][1] receives plot 5, 5 with asset of type 60 whose owner agent[13] keeps no "
              "asset inventory\n");

    // Carries the type number 1 without being an agentF. Unlike the plain agent above it is not
    // turned away for lacking an inventory, and the stop comes from the failed cast.
    struct FarmWithoutPlots : agent {
        FarmWithoutPlots() : agent(14, 1, 2, settings()) { type = 1; }
    } farmWithoutPlots;
    sector.agents.push_back(&farmWithoutPlots);
    tevraPlotCell* f = plot(6, 6, 1);
    f->attachAsset(14, 0, 60, 0, 0.1);
    EXPECT_EQ(fatalMessageOf([&] { owner->receivePlotAsNewUser(f, nullptr); }),
              "Dynamic_cast to agentF failed in receivePlotRentedIn\n");
}

TEST_F(LandownerTest, WaterLineOfTheAgentsWaterFile) {
    owner->setColorInMaps(0);
    owner->addPlot(plot(0, 0, 1));
    owner->setWaterPurchased(1, 2.5);
    const std::string name = (dir / "wAg.txt").string();
    std::FILE* f = std::fopen(name.c_str(), "w");
    owner->writeAgtWaterData(1, f, calendar);
    // A null file writes nothing, so the file read back holds the single line of the call before.
    owner->writeAgtWaterData(1, nullptr, calendar);
    // Closing flushes the buffered line; it has to come before the file is read back.
    std::fclose(f);
    EXPECT_EQ(testsupport::readFile(name),
              "        21\t         " + std::to_string(calendar.getCurrentModelPeriod()) +
                  "\t         1\t         0\t         1\t         2\t        -1\t        -1\t        -1\t        -1\t  "
                  "      -1\t        -1\t         0\t         1\t-1.000000\t-1.000000\t0.000000\t0.000000\t0.000000\t0."
                  "000000\t2.500000\n");
}
