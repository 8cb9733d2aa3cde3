// The landowner made the way a run makes it (the top object sets up the
// region from the input files of a scenario case): assets attached to land
// and its rental offers with water.
//
// Assets attached to land: the parcel-group scenario with
// LMASSETS_WITH_LAND 1 (the land-market file is read after the networks
// exist), the households receive their storage buildings (object 11) from
// their clusters attached to plots, and a household that leaves hands its
// plot with the building to the sector's landowner, which ages it.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "agents/farm/agentF.h"
#include "agents/other/agentL.h"
#include "app/tevra.h"
#include "base/ErrorChannel.h"
#include "base/SettingsHandler.h"
#include "control/ControlTestSupport.h"
#include "landscape/tevraPlotCell.h"
#include "markets/AgentUserAssociation.h"
#include "markets/LandAuction.h"
#include "population/s_liste.h"
#include "region/GlobalPointers.h"
#include "region/b_liste.h"
#include "utilities/TimeHandler.h"
#include "water/sector.h"

namespace fs = std::filesystem;

namespace {

constexpr int kStorage = 11;

// The inventory index of the household's or landowner's entry of the object, -1 when none.
int entryOf(const PlotHolder& holder, int objectID, int count) {
    for (int k = 0; k < count; ++k)
        if (holder.copyAssetEntryOf(k).objectID == objectID) return k;
    return -1;
}

class LandownerRunTest : public controltest::InProcessRunFixture {
protected:
    // The input folder of a scenario case, copied to the test's folder.
    void useInputOf(const std::string& scenarioCase) {
        fs::copy(testsupport::dataPath("cli/" + scenarioCase + "/valley"), dir / "in", fs::copy_options::recursive);
    }
    void start() { startRun({"-Nvalley", "-I" + (dir / "in").string(), "-O" + (dir / "run").string()}); }
    void run(int period) { runPeriod(period); }
};

}  // namespace

TEST_F(LandownerRunTest, TheLeavingHouseholdsAttachedAssetGoesWithItsPlotToTheLandownerWhoAgesIt) {
    useInputOf("parcel_groups_attached_assets");
    start();
    // The network read the attached-to-land file although the land-market
    // file that switches it on was read after the network was made.
    const s_liste& network = *globalPointers.networkLists.at(0);
    const investmentObject& storageRecord =
        network.getInvestmentObjects()[static_cast<std::size_t>(network.findObjectIndex(kStorage))];
    EXPECT_EQ(storageRecord.plotCapacitySlot, 0);
    EXPECT_DOUBLE_EQ(storageRecord.plotCapacityUsed, 0.1);
    EXPECT_DOUBLE_EQ(storageRecord.compensationIfPlotReturnedToOwner, 0.5);

    // Household 4 holds its four buildings on its farmstead plot (sector
    // column 1, row 0), in capacity slot 0: 4 x 0.1 of the plot's capacity.
    b_liste& agents = *globalPointers.betriebe.at(0);
    agentF* leaving = agents.getFarmHouseholdByFstID(4);
    ASSERT_NE(leaving, nullptr);
    const int k = entryOf(*leaving, kStorage, leaving->getNumberOfAssets());
    ASSERT_GE(k, 0);
    const assetInventoryEntry held = leaving->copyAssetEntryOf(k);
    EXPECT_DOUBLE_EQ(held.n, 4.0);
    EXPECT_DOUBLE_EQ(held.PP, 150.0);
    EXPECT_EQ(held.plotCol, 1);
    EXPECT_EQ(held.plotRow, 0);
    tevraPlotCell* plot = leaving->getParcelList().findPlot(0, 1);
    ASSERT_NE(plot, nullptr);
    ASSERT_EQ(plot->getNumberOfAssets(), 1);
    const AttachedAsset onPlot = plot->getAttachedAssets()[0];
    EXPECT_EQ(onPlot.objectId, kStorage);
    EXPECT_EQ(onPlot.layer, 0);
    EXPECT_DOUBLE_EQ(onPlot.capUsed, 0.4);
    EXPECT_EQ(onPlot.ownerAgentId, leaving->getAgentID());
    EXPECT_EQ(onPlot.ownerInventoryId, k);
    EXPECT_DOUBLE_EQ(plot->getFreeCapacity(0), 0.6);
    const int sector = leaving->getSectorID();

    // Period 1: its relative factor payment (4.63) stays below the
    // migration pull (5.5); it leaves, and the landowner takes the plot with
    // the buildings (aged 2 by then) into its own inventory.
    run(1);
    EXPECT_EQ(agents.getFarmHouseholdByFstID(4), nullptr);
    auto* landowner = dynamic_cast<agentL*>(agents.getAgentLOfSector(sector));
    ASSERT_NE(landowner, nullptr);
    const int own = entryOf(*landowner, kStorage, landowner->getNumberOfAssets());
    ASSERT_GE(own, 0);
    EXPECT_EQ(landowner->getAssetAge(own), 2);
    EXPECT_DOUBLE_EQ(landowner->getAssetUnits(own), 4.0);
    EXPECT_EQ(landowner->copyAssetEntryOf(own).plotCol, 1);
    EXPECT_EQ(plot->getAttachedAssets()[0].ownerAgentId, landowner->getAgentID());
    EXPECT_EQ(plot->getAttachedAssets()[0].ownerInventoryId, own);

    // The landowner ages it once a period by the catalogue's lifespan (20).
    run(2);
    EXPECT_EQ(landowner->getAssetAge(own), 3);
    run(3);
    EXPECT_EQ(landowner->getAssetAge(own), 4);
    EXPECT_EQ(landowner->getAssetObjectID(own), kStorage);
}

// The plot rental market with irrigation (the irrigated scenario with
// LANDM_MDL 3): household 2 leaves in the first period and gives its
// three plots with its water right to its sector's landowner, which offers
// each plot with an equal share of its expected water and of its right.
TEST_F(LandownerRunTest, TheLandownerOffersEachPlotWithItsShareOfTheExpectedWaterAndOfTheRights) {
    useInputOf("irrigated_rental_landowner");
    start();
    b_liste& agents = *globalPointers.betriebe.at(0);
    auto* landowner = dynamic_cast<agentL*>(agents.getAgentLOfSector(1));
    ASSERT_NE(landowner, nullptr);
    EXPECT_EQ(landowner->getNumberOfPlots(), 0);
    run(1);
    ASSERT_EQ(landowner->getNumberOfPlots(), 3);
    const MatrixDouble& rights = landowner->getWaterRights();
    ASSERT_EQ(rights.getRows(), 1);
    EXPECT_EQ(rights.getValue(0, 0), 7.0);
    const double share = rights.getValue(0, 1);
    EXPECT_DOUBLE_EQ(share, 0.6);  // the right of household 2 in valleyActualWaterRights0.dat

    const sector& sec = *globalPointers.getSector(0, 1);
    const double w = sec.getWaterSystemEfficiency();
    const double r = sec.getReUseCoefficient();
    AgentUserAssociation& association = *globalPointers.getUserAssociation(0, 1);
    a_liste& offers = const_cast<a_liste&>(association.getPlotMarket()->getRentOutList());
    const int months = globalTimeHandler.getNumIrrigationMonths();
    ASSERT_EQ(months, 6);
    auto offersOfLandowner = [&] {
        std::vector<const gebot*> found;
        for (int soil = 0; soil < 2; ++soil)
            for (gebot* g = offers.firstOfSoilType(soil); g != nullptr; g = offers.nextOfSoilType(soil))
                if (g->getAgentId() == landowner->getAgentID()) found.push_back(g);
        return found;
    };
    ASSERT_TRUE(offersOfLandowner().empty());

    // Its first expectation: the net inflow of the right (already after the
    // water-system efficiency) times the efficiency once more, and the supply
    // (r - 1) w of that.
    landowner->offerParcelsForRent();
    std::vector<const gebot*> first = offersOfLandowner();
    ASSERT_EQ(first.size(), 3u);
    double total = 0.0;
    for (int m = 0; m < months; ++m) {
        const double net = sec.getDeliveredQuantityFromSource(7, m, share) * w;
        EXPECT_DOUBLE_EQ(landowner->getNetInflow(m), net) << m;
        const double expectedNet = net * w;
        const double perPlot = (expectedNet + (r - 1.0) * w * expectedNet) / 3.0;
        for (const gebot* g : first) EXPECT_DOUBLE_EQ(g->getWaterOfMonth(m), perPlot) << m;
        total += net;
    }
    EXPECT_GT(total, 0.0);
    for (const gebot* g : first) {
        ASSERT_EQ(g->getWaterRights().size(), 1u);
        EXPECT_EQ(g->getWaterRights()[0].first, 7);
        EXPECT_DOUBLE_EQ(g->getWaterRights()[0].second, share / 3.0);
    }

    // Later expectations copy the actual values (the landowner supplies
    // nothing itself) and clear the water bought or handed over with
    // rented plots in the period before.
    for (int m = 0; m < months; ++m) landowner->setWaterPurchased(m, -1.5);
    landowner->offerParcelsForRent();
    std::vector<const gebot*> later = offersOfLandowner();
    ASSERT_EQ(later.size(), 6u);
    for (int m = 0; m < months; ++m) {
        EXPECT_EQ(landowner->getWaterPurchased(m), 0.0) << m;
        EXPECT_DOUBLE_EQ(later.back()->getWaterOfMonth(m), landowner->getNetInflow(m) / 3.0) << m;
    }
}
