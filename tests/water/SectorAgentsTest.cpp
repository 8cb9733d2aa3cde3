// The sector's agents: created from the farmstead register through the
// catchment's agent list, checked after creation, and the cells coloured by
// their owners with one look-up per owner.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "TestSupport.h"
#include "WaterTestSupport.h"
#include "agents/farm/agentF.h"
#include "agents/other/agentL.h"
#include "base/ErrorChannel.h"
#include "base/LandMarketParameters.h"
#include "base/SettingsHandler.h"
#include "base/TestFlags.h"
#include "landscape/tevraPlotCell.h"
#include "markets/AgentUserAssociation.h"
#include "population/c_liste.h"
#include "population/s_liste.h"
#include "region/GlobalPointers.h"
#include "region/RegionTestSupport.h"
#include "region/b_liste.h"
#include "utilities/TimeHandler.h"
#include "water/sector.h"

using regiontest::fatalMessageOf;
using water_test::irrigatedSettings;
using water_test::makeRaster;
using water_test::N;

namespace {

// An agent list that counts its map-id searches.
class CountingList : public b_liste {
public:
    using b_liste::b_liste;
    agent* searchAgent(int m, int c, int s) override {
        ++searches;
        return b_liste::searchAgent(m, c, s);
    }
    int searches = 0;
};

class SectorAgentsTest : public regiontest::RegionFixture {
protected:
    void SetUp() override {
        RegionFixture::SetUp();
        useBasicData(regiontest::BasicData{});
        table.networkLists.push_back(std::make_unique<s_liste>(settings(), globalTimeHandler, 0));
        table.populationLists.push_back(
            std::make_unique<c_liste>(settings(), globalTimeHandler, currentRandomStream(), 0));
        writeData("Clu0_0.dat", "0\n0 0\n0 0\n0\n");
        table.populationLists[0]->addCCluster((datDir() / "s1Clu0_0.dat").string());
        freshList();
    }

    void freshList() {
        list = std::make_unique<CountingList>(0, table.networkLists, table.populationLists, table.farmServices(),
                                              globalTimeHandler, settings(), globalPointers);
    }

    // A 2 x 3 sector with farmsteads 12, 14 and 15 and a cell without data.
    std::unique_ptr<sector> makeSector(int landMarket) {
        WaterSettings settings = irrigatedSettings();
        settings.landmMdl = landMarket;
        auto sec = std::make_unique<sector>("S", 0, nullptr, 0, nullptr, nullptr, nullptr, nullptr, ::settings(),
                                            globalTimeHandler, settings);
        sec->createGridFromSectorMap(9, makeRaster({{1, 1, 1}, {1, 1, N}}));
        sec->loadContentFromMap(0, makeRaster({{N, 12, N}, {14, 15, N}}), -1);
        for (int content : {3, 4, 5}) sec->loadContentFromMap(content, makeRaster({{0, 0, 0}, {0, 0, N}}), -1);
        sec->loadContentFromMap(2, makeRaster({{0, 1, 0}, {1, 0, N}}), -1);  // soil types
        return sec;
    }

    std::vector<agent*> chain() const {
        std::vector<agent*> agents;
        for (agent* a = list->getFirstAgent(); a != nullptr; a = a->getNext()) agents.push_back(a);
        return agents;
    }

    GlobalPointers table;
    std::unique_ptr<CountingList> list;
};

}  // namespace

TEST_F(SectorAgentsTest, AgentsAreCreatedFromTheFarmsteadRegister) {
    for (int landMarket : {0, 1}) {
        SCOPED_TRACE(landMarket);
        freshList();
        auto sec = makeSector(landMarket);
        sec->createAgentsInSector(*list);
        const std::vector<agent*> agents = chain();
        const std::size_t households = 3;
        ASSERT_EQ(agents.size(), households + (landMarket == 1 ? 2 : 1));
        EXPECT_EQ(agents[0]->getAgentType(), 0);
        if (landMarket == 1) {
            EXPECT_EQ(agents[1]->getAgentType(), 2);
            EXPECT_EQ(agents[1]->getFarmsteadID(), -1);  // the register's placeholder entry
        }
        const int expectedFst[] = {12, 14, 15};
        const std::pair<int, int> cells[] = {{0, 1}, {1, 0}, {1, 1}};
        for (std::size_t k = 0; k < households; ++k) {
            auto* household = dynamic_cast<agentF*>(agents[agents.size() - households + k]);
            ASSERT_NE(household, nullptr);
            EXPECT_EQ(household->getFstID(), expectedFst[k]);
            EXPECT_EQ(household->getNetworkID(), 0);
            // The household keeps its farmstead's position: column and row of the cell.
            const tevraPlotCell* cell = sec->getLandscape().getCell(cells[k].first, cells[k].second);
            ASSERT_NE(cell, nullptr);
            EXPECT_EQ(household->getFarmsteadX(), cell->getCol());
            EXPECT_EQ(household->getFarmsteadY(), cell->getRow());
        }
        sec->initializeAgentsAfterCreation(*list);
    }
}

TEST_F(SectorAgentsTest, AgentsOfTheSectorAreRemovedOthersStay) {
    auto first = makeSector(0);
    first->createAgentsInSector(*list);
    list->createAgentL(0, 1);
    first->deleteAgentsOfSector(*list);
    const std::vector<agent*> left = chain();
    ASSERT_EQ(left.size(), 1u);
    EXPECT_EQ(left[0]->getSectorID(), 1);
}

TEST_F(SectorAgentsTest, FormsWithoutAListUseTheRunsTable) {
    auto sec = makeSector(0);
    EXPECT_EQ(fatalMessageOf([&] { sec->createAgentsInSector(); }), "Error: catchment[0] has no agent list\n");
}

TEST_F(SectorAgentsTest, FarmsteadWithoutPopulationStopsTheCreation) {
    auto sec = makeSector(0);
    sec->loadContentFromMap(5, makeRaster({{0, N, 0}, {0, 0, N}}), -1);
    EXPECT_EQ(fatalMessageOf([&] { sec->createAgentsInSector(*list); }),
              "Error in <sector::createAgentsInSector>\nCannot find data for agentID[1] in grid\nnoname: the farmstead "
              "of farm 12 in cell (column 1, row 0) of the farm map noname has no value (Pop) on this map\n");
}

TEST_F(SectorAgentsTest, CellsTakeTheColourOfTheirOwnerLookedUpOnce) {
    auto sec = makeSector(0);
    sec->createAgentsInSector(*list);
    // Owners: the landowner (0), households 12 and 15, and a map id without agent.
    sec->loadContentFromMap(1, makeRaster({{0, 12, 7}, {12, 15, N}}), -1);
    sec->setMapColorsFromAgents(*list);
    EXPECT_EQ(list->searches, 4);
    EXPECT_EQ(sec->getLandscapeValue(0, 0, 6), 0.0);                              // landowner
    const double colour12 = list->getFarmHouseholdByFstID(12)->getColorInMaps();  // drawn at its creation
    EXPECT_EQ(sec->getLandscapeValue(0, 1, 6), colour12);                         // farm household
    EXPECT_EQ(sec->getLandscapeValue(1, 0, 6), colour12);
    EXPECT_EQ(sec->getLandscapeValue(0, 2, 6), -1.0);  // no agent: skipped
    EXPECT_NE(errorLog().find("Info: Cell without agent in sector[0][0]\nCould not find 'agent' with agentMapID[7]\n"),
              std::string::npos)
        << errorLog();
}

TEST_F(SectorAgentsTest, FarmsteadAndParcelMapsOnScreen) {
    auto sec = makeSector(0);
    sec->createAgentsInSector(*list);
    sec->loadContentFromMap(1, makeRaster({{0, 12, 15}, {12, 15, N}}), -1);
    sec->loadContentFromMap(0, makeRaster({{0, 12, 0}, {14, 15, N}}), -1);  // 0: no farmstead
    const int colour12 = list->getFarmHouseholdByFstID(12)->getColorInMaps();
    const int colour15 = list->getFarmHouseholdByFstID(15)->getColorInMaps();
    const std::string out = testsupport::capturedStdout([&] { sec->printFarmsteadAndParcelMaps(*list); });
    // Farmsteads: 1 where content 0 holds one; the cell without data is left out.
    EXPECT_EQ(out, "Period[" + std::to_string(getCurrentPeriod()) + "] - Soilmap - Farmsteads - Sector[0][0]\n" +
                       "0 1 0 \n1 1 \nSoilmap - Parcels - Sector[0][0]\n0 " + std::to_string(colour12) + " " +
                       std::to_string(colour15) + " \n" + std::to_string(colour12) + " " + std::to_string(colour15) +
                       " \n");
    // A cell whose agent is not in the list stops the listing.
    sec->loadContentFromMap(1, makeRaster({{0, 12, 7}, {12, 15, N}}), -1);
    EXPECT_EQ(fatalMessageOf([&] { sec->printFarmsteadAndParcelMaps(*list); }),
              "Error: Agent[7] in sector[0][0] not member of list\n");
}

TEST_F(SectorAgentsTest, PlotsFindTheirOwnersAsPlotHolders) {
    auto sec = makeSector(0);
    sec->createAgentsInSector(*list);
    sec->loadContentFromMap(1, makeRaster({{12, 12, 7}, {12, 15, N}}), -1);
    sec->initializeAgentsAfterCreation(*list);
    agentF* owner12 = list->getFarmHouseholdByFstID(12);
    SectorLinks& links = sec->getLandscape().getCell(0, 0)->getSectorLinks();
    EXPECT_EQ(links.getPlotHolderByID(owner12->getAgentID()), static_cast<PlotHolder*>(owner12));
    EXPECT_EQ(links.getPlotHolderByID(9999), nullptr);
}

TEST_F(SectorAgentsTest, OwnedPlotsFormParcelGroupsAndEnterTheOwnersParcelLists) {
    auto sec = makeSector(0);
    sec->createAgentsInSector(*list);
    // Household 12 owns the two left cells of the top row and the lower left
    // cell; household 15 the lower middle cell; the top right cell has an
    // owner that does not exist.
    sec->loadContentFromMap(1, makeRaster({{12, 12, 7}, {12, 15, N}}), -1);
    sec->initializeAgentsAfterCreation(*list);
    agentF* owner12 = list->getFarmHouseholdByFstID(12);
    agentF* owner14 = list->getFarmHouseholdByFstID(14);
    agentF* owner15 = list->getFarmHouseholdByFstID(15);
    ASSERT_NE(owner12, nullptr);
    EXPECT_EQ(owner12->getParcelList().getNumberOfPlots(), 3);
    EXPECT_EQ(owner14->getParcelList().getNumberOfPlots(), 0);
    EXPECT_EQ(owner15->getParcelList().getNumberOfPlots(), 1);
    // One connected group per owner.
    EXPECT_EQ(sec->getLandscape().getNumberOfParcelGroups(), 2);
    EXPECT_EQ(sec->getLandscape().getParcelGroupOfCell(0, 0), sec->getLandscape().getParcelGroupOfCell(1, 0));
    // Every owned plot is counted for the sector by its soil type.
    int counted = 0;
    for (int t = 0; t < irrigatedSettings().typen; ++t) counted += sec->getCountAt(t);
    EXPECT_EQ(counted, 4);
    // The cell with an unknown owner stays outside and is reported.
    EXPECT_EQ(sec->getLandscape().getParcelGroupOfCell(0, 2), nullptr);
    EXPECT_NE(errorLog().find("not owned by any existing agent"), std::string::npos) << errorLog();
}

// A plot's links reach the expected rent and the average shadow prices of
// the sector's user association (neutral while the sector has none).
TEST_F(SectorAgentsTest, PlotsReachTheRentsOfTheSectorsUserAssociation) {
    auto sec = makeSector(0);
    sec->createAgentsInSector(*list);
    sec->loadContentFromMap(1, makeRaster({{12, 12, 7}, {12, 15, N}}), -1);
    sec->initializeAgentsAfterCreation(*list);
    const tevraPlotCell* plot = list->getFarmHouseholdByFstID(12)->getParcelList().getFirstPlot();
    ASSERT_NE(plot, nullptr);
    SectorLinks& links = plot->getSectorLinks();
    EXPECT_DOUBLE_EQ(links.getExpectedRent(0), 0.0);

    s().setLandmMdl(2);
    landMarketParameters.RENTAL_ACTIVITY = 1;
    globalPointers.userAssociations.resize(1);
    globalPointers.userAssociations[0].push_back(std::make_unique<AgentUserAssociation>(
        -1, 0, 0, settings(), globalTimeHandler, worldLookup(), currentRandomStream()));
    AgentUserAssociation& association = *globalPointers.userAssociations[0][0];
    association.addShadowPriceLand(0, 40.0);
    association.addShadowPriceCountLand(1);
    association.computeAverageShadowPrices();
    EXPECT_DOUBLE_EQ(links.getExpectedRent(0), 40.0);
    EXPECT_DOUBLE_EQ(links.getAverageShadowPriceLand(0), 40.0);
    // Without irrigation months the association keeps no water table, so
    // the water side is not asked here.
    globalPointers.userAssociations.clear();
    landMarketParameters = LandMarketParameters{};
}

// A plot a household gives up goes to the landowner only while the sector's
// association takes plots; when it refuses them (exogenous land use,
// spin-up rounds) the plot stays in the household's list, where it was.
TEST_F(SectorAgentsTest, APlotTheAssociationRefusesStaysWithTheHousehold) {
    auto sec = makeSector(2);
    sec->createAgentsInSector(*list);
    sec->loadContentFromMap(1, makeRaster({{12, 12, 7}, {12, 15, N}}), -1);
    sec->initializeAgentsAfterCreation(*list);
    s().setLandmMdl(2);
    globalPointers.userAssociations.resize(1);
    globalPointers.userAssociations[0].push_back(std::make_unique<AgentUserAssociation>(
        -1, 0, 0, settings(), globalTimeHandler, worldLookup(), currentRandomStream()));
    AgentUserAssociation& association = *globalPointers.userAssociations[0][0];
    association.setAgentLists([this](int c) -> RentalMarketAgents* { return c == 0 ? list.get() : nullptr; });
    p_liste& parcels = list->getFarmHouseholdByFstID(12)->getParcelList();
    auto* landowner = dynamic_cast<agentL*>(list->getFirstAgent());
    ASSERT_NE(landowner, nullptr);
    const PlotWaterRights rights;
    const auto positions = [&parcels] {
        std::vector<std::pair<int, int>> cells;
        for (const tevraPlotCell* p = parcels.getFirstPlot(); p != nullptr; p = p->getNextPlot())
            cells.emplace_back(p->getRow(), p->getCol());
        return cells;
    };
    struct Case {
        const char* name;
        bool exogenousLandUse;
        int spinUp;
    };
    for (const Case& c : {Case{"exogenous land use", true, 0}, Case{"spin-up round", false, 1}}) {
        SCOPED_TRACE(c.name);
        if (c.exogenousLandUse) s().setTestFlag(TestFlag::ExogenousLandUse);
        s().setSpinUpActive(c.spinUp);
        const std::vector<std::pair<int, int>> before = positions();
        ASSERT_EQ(before.size(), 3u);
        EXPECT_EQ(parcels.returnPlotToLandowner(parcels.getLastPlot(), rights, 0.05), -1.0);
        EXPECT_EQ(parcels.returnFreePlotOfSoilTypeToLandowner(0, rights, 0.05), -1.0);
        EXPECT_EQ(parcels.transferPlotToAssociation(parcels.getFirstPlot(), rights, 0.05), -1.0);
        EXPECT_EQ(positions(), before);
        EXPECT_EQ(parcels.getNumberOfPlots(), 3);
        EXPECT_EQ(landowner->getParcelList().getNumberOfPlots(), 0);
        s().unsetTestFlag(TestFlag::ExogenousLandUse);
        s().setSpinUpActive(0);
    }
    // Taken: the plot leaves the household for the landowner.
    tevraPlotCell* given = parcels.getLastPlot();
    EXPECT_GE(parcels.returnPlotToLandowner(given, rights, 0.05), 0.0);
    EXPECT_EQ(parcels.getNumberOfPlots(), 2);
    EXPECT_EQ(parcels.findPlot(given->getRow(), given->getCol()), nullptr);
    EXPECT_EQ(landowner->getParcelList().getFirstPlot(), given);
    globalPointers.userAssociations.clear();
}
