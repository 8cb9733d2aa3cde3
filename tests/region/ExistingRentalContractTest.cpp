// An existing rental contract applied by the agent list: the plot at the
// contract's map position moves from its owner (read from the landscape) to
// the tenant with the contract's years and rent, and the plot's soil type is
// returned; a contract with the owner itself is ignored (-1) with a logged
// message; positions, owners and tenants that do not fit stop the run.
// Applied by the sector's user association from its file, the contracts are
// followed by the split of the sector's parcel groups by user.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

#include "RegionTestSupport.h"
#include "TestSupport.h"
#include "agents/farm/agentF.h"
#include "base/FileHandle.h"
#include "base/LandMarketParameters.h"
#include "landscape/ldscape.h"
#include "landscape/parcelGroup.h"
#include "landscape/tevraPlotCell.h"
#include "markets/AgentUserAssociation.h"
#include "population/c_liste.h"
#include "population/s_liste.h"
#include "region/GlobalPointers.h"
#include "region/b_liste.h"
#include "utilities/Raster2D.h"
#include "utilities/TimeHandler.h"
#include "water/WaterSettings.h"
#include "water/sector.h"

using regiontest::BasicData;
using regiontest::fatalMessageOf;

namespace {

class ExistingRentalContractTest : public regiontest::RegionFixture {
protected:
    void SetUp() override {
        RegionFixture::SetUp();
        BasicData d;
        d.landm = 2;
        useBasicData(d);
        globalTimeHandler.setTestDefaults();
        // Sector (0, 0): a landscape of 2 rows and 3 columns that starts at
        // map row 5 and map column 10. Farmstead 11 owns the first row (soil
        // types 0, 1, 0), farmstead 13 the second (soil type 1).
        WaterSettings ws;
        ws.typen = 2;
        ws.plotSize = 1.0;
        auto sec = std::make_unique<sector>("S", 0, nullptr, 0, nullptr, nullptr, nullptr, nullptr, settings(),
                                            globalTimeHandler, ws);
        sec->setRowOffset(5);
        sec->setColumnOffset(10);
        sec->getLandscape().allocateGrid(2, 3);
        networks.push_back(std::make_unique<s_liste>(settings(), globalTimeHandler, 0));
        populations.push_back(std::make_unique<c_liste>(settings(), globalTimeHandler, currentRandomStream(), 0));
        auto agents = std::make_unique<b_liste>(0, networks, populations, globalPointers.farmServices(),
                                                globalTimeHandler, settings(), globalPointers);
        list = agents.get();
        list->createAgentL(0, 0);
        owner = new agentF(1, 0, 0, 0, 0, 0, 11, 0, -1, {-1, -1}, globalPointers.farmServices(), settings());
        list->addAgent(owner);
        tenant = new agentF(2, 0, 0, 0, 0, 0, 13, 0, -1, {-1, -1}, globalPointers.farmServices(), settings());
        list->addAgent(tenant);
        idle = new agentF(3, 0, 0, 0, 0, 0, 15, 0, -1, {-1, -1}, globalPointers.farmServices(), settings());
        list->addAgent(idle);
        idle->setActive(0);
        for (int r = 0; r < 2; ++r)
            for (int c = 0; c < 3; ++c) {
                agentF* holder = r == 0 ? owner : tenant;
                sec->setValueInCell(r, c, 1, holder->getFstID());
                sec->setValueInCell(r, c, 2, r == 0 ? c % 2 : 1);
                tevraPlotCell* cell = sec->getLandscape().getCell(r, c);
                cell->assignToOwner(*holder);
                holder->getParcelList().addOwnedPlot(cell);
            }
        owner->setNumberOfPlots(3);
        owner->setPlotsPerType(0, 2);
        owner->setPlotsPerType(1, 1);
        tenant->setNumberOfPlots(3);
        tenant->setPlotsPerType(1, 3);
        // The run's table holds the sector for the time of the test.
        sectorsSized = globalPointers.sectors.empty();
        if (sectorsSized) globalPointers.sectors.resize(1);
        if (globalPointers.sectors[0].empty()) globalPointers.sectors[0].resize(1);
        globalPointers.sectors[0][0] = std::move(sec);
        // And the catchment's agent list.
        listsSized = globalPointers.betriebe.empty();
        if (listsSized) globalPointers.betriebe.resize(1);
        globalPointers.betriebe[0] = std::move(agents);
        // The sector's user association hands the plot to the tenant.
        associationsSized = globalPointers.userAssociations.empty();
        if (associationsSized) globalPointers.userAssociations.resize(1);
        if (globalPointers.userAssociations[0].empty()) globalPointers.userAssociations[0].resize(1);
        globalPointers.userAssociations[0][0] = std::make_unique<AgentUserAssociation>(
            -1, 0, 0, settings(), globalTimeHandler, worldLookup(), currentRandomStream());
        globalPointers.userAssociations[0][0]->setAgentLists(
            [this](int c) -> RentalMarketAgents* { return c == 0 ? list : nullptr; });
    }
    void TearDown() override {
        globalPointers.betriebe[0].reset();
        if (listsSized) globalPointers.betriebe.clear();
        globalPointers.sectors[0][0].reset();
        if (sectorsSized) globalPointers.sectors.clear();
        globalPointers.userAssociations[0][0].reset();
        if (associationsSized) globalPointers.userAssociations.clear();
    }
    // The owner's row as one parcel group, as set-up grows it from the
    // owner's cells (the parcel list already holds the plots).
    parcelGroup* ownersRowAsOneGroup() {
        ldscape& landscape = globalPointers.getSector(0, 0)->getLandscape();
        auto group = std::make_unique<parcelGroup>(settings(), owner->getAgentID(), -1, 0, 0, 0, 0.0,
                                                   &landscape.getSectorLinks());
        parcelGroup* ownersGroup = group.get();
        landscape.addParcelGroup(std::move(group));
        for (int c = 0; c < 3; ++c) ownersGroup->addPlot(landscape.getCell(0, c));
        return ownersGroup;
    }
    // The association applies the contracts file holding `lines` as set-up
    // does, with existing contracts switched on for the read.
    void applyContractsFile(const std::string& lines) {
        const int contracts = landMarketParameters.EXISTING_CONTRACTS;
        landMarketParameters.EXISTING_CONTRACTS = 1;
        const std::string path = (dir / "contracts.dat").string();
        testsupport::writeFile(path, lines);
        FileHandle file(std::fopen(path.c_str(), "r"));
        int catchment = 0, sectorIndex = 0;
        testsupport::capturedStdout([&] {
            globalPointers.userAssociations[0][0]->applyExistingRentalContracts(file.get(), catchment, sectorIndex);
        });
        landMarketParameters.EXISTING_CONTRACTS = contracts;
    }
    bool sectorsSized = false;
    bool listsSized = false;
    bool associationsSized = false;
    b_liste::NetworkLists networks;
    b_liste::PopulationLists populations;
    b_liste* list = nullptr;
    agentF* owner = nullptr;
    agentF* tenant = nullptr;
    agentF* idle = nullptr;
};

TEST_F(ExistingRentalContractTest, ThePlotMovesToTheTenantAndItsSoilTypeIsReturned) {
    const int ownerPlots = owner->getParcelList().getNumberOfPlots();
    const int tenantPlots = tenant->getParcelList().getNumberOfPlots();
    // Map row 5, column 11: local (0, 1), soil type 1.
    EXPECT_EQ(list->readExistingRentalContract(13, 0, 0, 5, 11, 120.0, 3, nullptr), 1);
    const tevraPlotCell* plot = globalPointers.getSector(0, 0)->getLandscape().getCell(0, 1);
    EXPECT_EQ(plot->getPlotStatus(), 4);
    EXPECT_EQ(plot->getRentalYears(), 3);
    EXPECT_DOUBLE_EQ(plot->getRent(), 120.0);
    EXPECT_EQ(owner->getParcelList().getNumberOfPlots(), ownerPlots - 1);
    EXPECT_EQ(owner->getParcelList().getNumberOfRentedOutPlots(), 1);
    EXPECT_EQ(tenant->getParcelList().getNumberOfPlots(), tenantPlots + 1);

    // The tenant's own plot: ignored, with the message in the log.
    EXPECT_EQ(list->readExistingRentalContract(13, 0, 0, 6, 10, 50.0, 2, nullptr), -1);
    EXPECT_NE(errorLog().find("Error3: Agent[13] cannot rent parcel[6][10] to itself[13]\nExisting rental contract "
                              "will be ignored\n"),
              std::string::npos)
        << errorLog();
    EXPECT_EQ(tenant->getParcelList().getNumberOfPlots(), tenantPlots + 1);
}

// A contract that names a farmstead plot stops the set-up: the household
// would lose its farmstead (before, the plot left its list and the run
// stopped periods later with "no farmstead found" once the household bid).
TEST_F(ExistingRentalContractTest, AFarmsteadPlotCannotBeRentedOut) {
    // The farm map marks the owner's farmstead at local (0, 0), map (5, 10).
    Raster2D farmsteads(2, 3, -1, 0.0, 0.0, 100.0);
    for (int r = 0; r < 2; ++r)
        for (int c = 0; c < 3; ++c) farmsteads.setValue(r, c, -1.0);
    farmsteads.setValue(0, 0, 11.0);
    globalPointers.getSector(0, 0)->loadContentFromMap(0, farmsteads, 0);
    const int ownerPlots = owner->getParcelList().getNumberOfPlots();
    EXPECT_EQ(fatalMessageOf([&] { list->readExistingRentalContract(13, 0, 0, 5, 10, 100.0, 2, nullptr); }),
              "Error in existing rental contract: parcel[5][10] is the farmstead of agent[11] and cannot be rented "
              "out to agent[13]\nThe contract is one of " +
                  settings().getFullTevraFilename(5, 1126, 0, -1, -1, -1, -1, -1) + "\n");
    EXPECT_EQ(owner->getParcelList().getNumberOfPlots(), ownerPlots);
    const tevraPlotCell* farmstead = owner->getParcelList().findPlot(0, 0);
    ASSERT_NE(farmstead, nullptr);
    EXPECT_EQ(farmstead->getPlotStatus(), 1);
    // Its neighbour is rented out as before.
    EXPECT_EQ(list->readExistingRentalContract(13, 0, 0, 5, 11, 100.0, 2, nullptr), 1);
}

// The association applies its block of the contracts file as set-up does,
// through the run's agent list and sector: the plot moves to the tenant and
// the sector then splits the owner's parcel group by user, so that the
// rented plot forms a group of its own with the tenant as user.
TEST_F(ExistingRentalContractTest, AnAppliedContractSplitsTheOwnersParcelGroupByUser) {
    ldscape& landscape = globalPointers.getSector(0, 0)->getLandscape();
    parcelGroup* ownersGroup = ownersRowAsOneGroup();
    ASSERT_EQ(landscape.getNumberOfParcelGroups(), 1);
    // Tenant 13 rents map row 5, column 11 (local (0, 1)) for 3 years at 120.
    applyContractsFile("13 5 11 120 3\n");

    EXPECT_EQ(landscape.getCell(0, 1)->getPlotStatus(), 4);
    ASSERT_EQ(landscape.getNumberOfParcelGroups(), 2);
    const parcelGroup* rented = landscape.getCell(0, 1)->getParcelGroup();
    ASSERT_NE(rented, nullptr);
    EXPECT_NE(rented, ownersGroup);
    EXPECT_EQ(rented->getNumberOfPlots(), 1);
    EXPECT_EQ(rented->getUser(), tenant->getAgentID());
    EXPECT_EQ(rented->getDuration(), 3);
    EXPECT_EQ(landscape.getCell(0, 0)->getParcelGroup(), ownersGroup);
    EXPECT_EQ(landscape.getCell(0, 2)->getParcelGroup(), ownersGroup);
    EXPECT_EQ(ownersGroup->getNumberOfPlots(), 2);
}

// The contracts are applied before the households have their finances; once
// they have them, each tenant pays the first year's rents as a deal's tenant
// does and the owner receives what it paid. The money only moves: the rents
// stay booked once, from the application of the contract.
TEST_F(ExistingRentalContractTest, TheFirstYearsRentsMoveOnceTheFinancesExist) {
    // Map row 5, columns 11 and 12: two plots of the owner, at 120 and 400.
    EXPECT_EQ(list->readExistingRentalContract(13, 0, 0, 5, 11, 120.0, 3, nullptr), 1);
    EXPECT_EQ(list->readExistingRentalContract(13, 0, 0, 5, 12, 400.0, 2, nullptr), 0);
    const double ownerBooked = owner->getPeriodRentPayments();
    const double tenantBooked = tenant->getPeriodRentPayments();
    EXPECT_DOUBLE_EQ(ownerBooked, -520.0);
    EXPECT_DOUBLE_EQ(tenantBooked, 520.0);
    owner->setLiquidMeans(1000.0);
    tenant->setLiquidMeans(2000.0);
    idle->setLiquidMeans(50.0);

    list->agentsPayFirstRentsOfExistingContracts();

    EXPECT_DOUBLE_EQ(tenant->getLiquidMeans(), 2000.0 - 520.0);
    EXPECT_DOUBLE_EQ(owner->getLiquidMeans(), 1000.0 + 520.0);
    EXPECT_DOUBLE_EQ(idle->getLiquidMeans(), 50.0);
    EXPECT_DOUBLE_EQ(owner->getPeriodRentPayments(), ownerBooked);
    EXPECT_DOUBLE_EQ(tenant->getPeriodRentPayments(), tenantBooked);
    // The contracts keep their years: the land-rent steps pay the later ones.
    EXPECT_EQ(globalPointers.getSector(0, 0)->getLandscape().getCell(0, 1)->getRentalYears(), 3);
}

// A tenant whose liquid means do not cover the rents is left with none, as
// after a deal it cannot pay; its owner receives only what it paid.
TEST_F(ExistingRentalContractTest, ATenantShortOfMoneyPaysWhatItHas) {
    list->readExistingRentalContract(13, 0, 0, 5, 11, 120.0, 3, nullptr);
    list->readExistingRentalContract(13, 0, 0, 5, 12, 400.0, 2, nullptr);
    owner->setLiquidMeans(1000.0);
    tenant->setLiquidMeans(300.0);

    list->agentsPayFirstRentsOfExistingContracts();

    EXPECT_DOUBLE_EQ(tenant->getLiquidMeans(), 0.0);
    EXPECT_DOUBLE_EQ(owner->getLiquidMeans(), 1000.0 + 300.0);
}

// The rent map (content 104) shows, on every plot of a parcel group, the
// group's average rent per plot in the rents its plots carry now: a
// contract's rent while it runs, a deal's from the deal on, and nothing once
// the contract has ended and the plot is back with its owner.
TEST_F(ExistingRentalContractTest, TheRentMapHoldsTheCurrentRentsOfThePlotsGroup) {
    ldscape& landscape = globalPointers.getSector(0, 0)->getLandscape();
    parcelGroup* ownersGroup = ownersRowAsOneGroup();
    // Tenant 13 rents map row 5, column 11 (local (0, 1)) for its last year at 120.
    applyContractsFile("13 5 11 120 1\n");
    const auto rentMap = [&](int col) { return landscape.getCell(0, col)->getByContent(104); };
    EXPECT_DOUBLE_EQ(rentMap(1), 120.0);
    EXPECT_DOUBLE_EQ(rentMap(0), 0.0);
    EXPECT_DOUBLE_EQ(rentMap(2), 0.0);

    // A deal of the plot rental market rents out local (0, 2), soil type 0,
    // at 90: the owner's group of two plots averages 45 on both.
    owner->rentOutPlot(0, 2, nullptr, 3, -90.0, tenant->getAgentID(), 0, 0);
    EXPECT_EQ(landscape.getCell(0, 2)->getParcelGroup(), ownersGroup);
    EXPECT_DOUBLE_EQ(rentMap(0), 45.0);
    EXPECT_DOUBLE_EQ(rentMap(2), 45.0);

    // The land-rent step ends the contract's last year: the plot goes back.
    tenant->setLiquidMeans(1000.0);
    testsupport::capturedStdout([&] { list->agentsPayRents(); });
    EXPECT_EQ(landscape.getCell(0, 1)->getPlotStatus(), 0);
    EXPECT_DOUBLE_EQ(rentMap(1), 0.0);
    EXPECT_DOUBLE_EQ(rentMap(2), 45.0);
}

TEST_F(ExistingRentalContractTest, ContractsThatDoNotFitTheSectorStopTheRun) {
    const struct {
        const char* name;
        std::function<void()> call;
        std::string message;
    } cases[] = {
        {"a row outside the sector", [&] { list->readExistingRentalContract(13, 0, 0, 7, 10, 1.0, 1, nullptr); },
         "Error in existing rental contract. Y-Coordinate out of sector bounds!\nCatchment\t0\nSector\t0\nX-Coord\t10\n"
         "Y-Coord\t7\nFstId of user\t13\n"},
        {"a column outside the sector", [&] { list->readExistingRentalContract(13, 0, 0, 5, 9, 1.0, 1, nullptr); },
         "Error in existing rental contract. X-Coordinate out of sector bounds!\nCatchment\t0\nSector\t0\nX-Coord\t9\n"
         "Y-Coord\t5\nFstId of user\t13\n"},
        {"an unknown tenant", [&] { list->readExistingRentalContract(99, 0, 0, 5, 10, 1.0, 1, nullptr); },
         "Error: Agent[99] in existing rental contracts list (User of cell [c 10, r 5 ]) cannot be found in agent "
         "list\n"},
        {"an inactive tenant", [&] { list->readExistingRentalContract(15, 0, 0, 5, 10, 1.0, 1, nullptr); },
         "Error3: Agent[15], type[1], status[0] cannot rent-in parcel[5][10]\n"},
    };
    // Each refusal names the catchment's contracts file after its own text.
    const std::string file =
        "The contract is one of " + settings().getFullTevraFilename(5, 1126, 0, -1, -1, -1, -1, -1) + "\n";
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(fatalMessageOf(c.call), c.message + file);
    }
    // A plot whose owner the list does not hold.
    globalPointers.getSector(0, 0)->setValueInCell(0, 2, 1, 77.0);
    EXPECT_EQ(fatalMessageOf([&] { list->readExistingRentalContract(13, 0, 0, 5, 12, 1.0, 1, nullptr); }),
              "Error: Agent[77] in existing rental contracts list (Owner of cell [c 12, r 5 ]) cannot be found in "
              "agent list\nSectorCoord (col 2, row 0)\n" +
                  file);
}

}  // namespace
