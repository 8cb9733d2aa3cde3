// The user association as go-between of the rental market: plots to
// tenants and back to owners, payments into the agents' accounts, the
// transactions file of a period, the purchase price of a plot given up and
// the land-market statistics rows.
#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "agents/farm/agentF.h"
#include "agents/other/agentL.h"
#include "base/FormatText.h"
#include "base/LandMarketParameters.h"
#include "landscape/tevraPlotCell.h"
#include "markets/AgentUserAssociation.h"
#include "population/c_liste.h"
#include "population/s_liste.h"
#include "region/GlobalPointers.h"
#include "region/RegionTestSupport.h"
#include "region/b_liste.h"
#include "utilities/TimeHandler.h"

using regiontest::BasicData;
using regiontest::fatalMessageOf;
using regiontest::readFile;

namespace {

// An agent that claims a type its class does not have.
class Impostor : public agent {
public:
    // The base constructor knows nothing of the claimed type, so it is overwritten afterwards.
    // Code that branches on the type then takes the branch of a real household, landowner or other
    // farm, and its dynamic_cast yields a null pointer there.
    Impostor(int id, int claimed) : agent(id, 0, 0, settings()) { type = claimed; }
};

// An agent list that holds only such agents.
class ImpostorList : public RentalMarketAgents {
public:
    // The empty bodies are there because the interface must be fully overridden before the list
    // can be created. The transfers tested with this list are expected to stop at the failed cast,
    // so no result of these methods is used.
    void getSellerRentalOffer(p_gebot&, int, int, int, int, const std::vector<double>&, int) override {}
    void getBuyerRentalBid(p_gebot&, int, int, int, int, double, const std::vector<double>&, int) override {}
    void clearBidCopiesOfAgent(int) override {}
    void restoreShadowPricesOfAgent(int) override {}
    void replanProductionOfAgent(int, int) override {}
    int makeAgentUpdateItsRHS(int, int, int, int, const std::vector<double>&, double, int, int, int,
                              const PlotWaterRights&) override {
        return 0;
    }
    double transferWaterWithRentedPlot(int, double, int) override { return 0.0; }
    void receiveWaterWithRentedPlot(int, int, double) override {}
    // ADD_FAILURE marks the test as failed but does not leave the function, so a value must still
    // be returned.
    int readExistingRentalContract(int, int, int, int, int, double, int, const PlotWaterRights*) override {
        ADD_FAILURE() << "no existing rental contract is read here";
        return -1;
    }
    // An unknown ID gives a null pointer. The case of the landowner that is none relies on this:
    // agent 9 is not found, so the association turns to the landowner of the sector.
    agent* getAgentByID(int id) const override {
        for (const auto& a : agents)
            if (a->getAgentID() == id) return a.get();
        return nullptr;
    }
    // The sector is ignored and the agent with ID 0 stands in as landowner. In the test that is an
    // Impostor of type 0, so the cast to agentL fails although an agent was found.
    agent* getAgentLOfSector(int) override { return getAgentByID(0); }
    std::vector<std::unique_ptr<Impostor>> agents;
};

// Builds a small catchment and one association that reaches its agents through a callback. The
// tests call either the association itself or an agent's own methods, which pass the transfer on,
// and then compare both sides: parcel lists, plot status, accounts, log and files. Plots belong to
// the fixture, while the agents are reached through plain pointers that configure() sets anew.
class UserAssociationTransfersTest : public regiontest::RegionFixture {
protected:
    // The base fixture has to be ready before configure() applies its settings. Land-market mode 2
    // without irrigation is the default; a test that needs another setup calls configure() again.
    void SetUp() override {
        RegionFixture::SetUp();
        configure(2, 0);
    }
    void TearDown() override {
        // The associations sit in a global table that outlives the fixture, and their callback
        // holds the fixture's this pointer. They are removed here so that none is left to call
        // into a destroyed fixture.
        globalPointers.userAssociations.clear();
        RegionFixture::TearDown();
    }
    // A catchment list with the landowner (AgentID 0), household 1 (FstID
    // 11), an inactive household 2 (FstID 12) and household 3 (FstID 13),
    // and the association of sector 0 that finds them.
    void configure(int landm, int irrigation) {
        // configure() can run twice in one test, first from SetUp and then from the test itself.
        // The association of the earlier run goes first, because the list and the agents it works
        // on are replaced below.
        globalPointers.userAssociations.clear();
        BasicData d;
        d.landm = landm;
        d.irrigation = irrigation;
        useBasicData(d);
        globalTimeHandler.setTestDefaults();
        setBidDuration(3);
        table.networkLists.clear();
        table.populationLists.clear();
        // The catchment list is constructed from these two tables, so each gets its entry before
        // b_liste is created.
        table.networkLists.push_back(std::make_unique<s_liste>(settings(), globalTimeHandler, 0));
        table.populationLists.push_back(
            std::make_unique<c_liste>(settings(), globalTimeHandler, currentRandomStream(), 0));
        list = std::make_unique<b_liste>(0, table.networkLists, table.populationLists, table.farmServices(),
                                         globalTimeHandler, settings(), globalPointers);
        list->createAgentL(0, 0);
        // The landowner was created before any household was added, so it is the first agent of
        // the list. The cast gives access to the methods that only the landowner class has.
        landowner = dynamic_cast<agentL*>(list->getFirstAgent());
        // The first argument is the AgentID and the 11 is the FstID. Transfers look agents up by
        // AgentID, whereas the transactions file shows the FstID, so the two are kept different to
        // expose a mix-up.
        household = new agentF(1, 0, 0, 0, 0, 0, 11, 0, -1, {-1, -1}, table.farmServices(), settings());
        list->addAgent(household);
        idle = new agentF(2, 0, 0, 0, 0, 0, 12, 0, -1, {-1, -1}, table.farmServices(), settings());
        list->addAgent(idle);
        // Inactive is not the same as absent: this household stays in the list and can still be
        // found and paid, unlike agent 9, which the tests use as one that has left.
        idle->setActive(0);
        owner = new agentF(3, 0, 0, 0, 0, 0, 13, 0, -1, {-1, -1}, table.farmServices(), settings());
        list->addAgent(owner);
        globalPointers.userAssociations.resize(1);
        globalPointers.userAssociations[0].push_back(std::make_unique<AgentUserAssociation>(
            -1, 0, 0, settings(), globalTimeHandler, worldLookup(), currentRandomStream()));
        association = globalPointers.userAssociations[0][0].get();
        // Catchment 0 is the sole one with a list; another number gives a null pointer, which the
        // case with catchment 4 uses. The lambda reads the member at the time of the call, so it
        // follows a list that is replaced later.
        association->setAgentLists([this](int c) -> RentalMarketAgents* { return c == 0 ? list.get() : nullptr; });
    }
    // Creates a plot and names its owner, but enters it in no parcel list. A test that wants the
    // holder to find the plot must add it there itself. Column comes before row here, while
    // rentOutPlot takes the row first.
    tevraPlotCell* plotOf(agent& holder, int col, int row, int soil = 0) {
        plots.push_back(std::make_unique<tevraPlotCell>(col, row, 0, 0));
        // The vector holds pointers to the plots, so a plot keeps its address when the vector
        // grows and the returned pointer stays valid until the fixture is destroyed.
        tevraPlotCell* p = plots.back().get();
        p->setSoilType(soil);
        p->assignToOwner(holder);
        return p;
    }
    // A plot of the landowner rented to household 1 for `years` at `rent`.
    tevraPlotCell* rentedFromLandowner(int col, int years, double rent) {
        tevraPlotCell* p = plotOf(*landowner, col, 0);
        // rentOutPlot searches the owner's parcel list by row and column, so the plot has to be
        // entered before the call.
        landowner->addPlot(p);
        // Rent is signed from the owner's side, where income is negative: a rent of 40 is passed
        // as -40. The tenant's account and the plot itself show it as a positive amount.
        landowner->rentOutPlot(0, col, nullptr, years, -rent, 1, 0, 0);
        return p;
    }
    // Call this after closeRentalMarketFiles(), as rows may still be buffered while the file is
    // open.
    std::string transactionsFile() const {
        return readFile(dir / "run" / "out" / "s1RentalMarketTransactions_0_0_0.out");
    }

    // Members are destroyed in reverse order of declaration. The list therefore goes before the
    // plots its agents point to and before the table it was built from; keep this order.
    GlobalPointers table;
    std::vector<std::unique_ptr<tevraPlotCell>> plots;
    std::unique_ptr<b_liste> list;
    agentL* landowner = nullptr;
    agentF* household = nullptr;
    agentF* idle = nullptr;
    agentF* owner = nullptr;
    // Not owned here. The object belongs to globalPointers.userAssociations, and the pointer is
    // void once that table is cleared.
    AgentUserAssociation* association = nullptr;
};
}  // namespace

// Each case runs one call that must end in a fatal error, and the whole message is compared. The
// cases share one association and one set of agents, so whatever a case changes is still there for
// the next one unless the loop restores it.
TEST_F(UserAssociationTransfersTest, TransfersThatCannotBeMadeStopTheRun) {
    ImpostorList impostors;
    // The pairs are ID and claimed type: 0 poses as landowner, 7 as household and 6 as other farm,
    // while 8 has type 3, for which no payment is implemented.
    impostors.agents.push_back(std::make_unique<Impostor>(0, 0));
    impostors.agents.push_back(std::make_unique<Impostor>(7, 1));
    impostors.agents.push_back(std::make_unique<Impostor>(8, 3));
    impostors.agents.push_back(std::make_unique<Impostor>(6, 2));
    auto withImpostors = [&](const std::function<void()>& call) {
        // The call is copied into the closure because the parameter refers to a temporary that is
        // gone when the case runs. The impostor list is held by reference and lives until the end
        // of the test.
        return [&, call] {
            association->setAgentLists([&](int) -> RentalMarketAgents* { return &impostors; });
            call();
        };
    };
    tevraPlotCell* plot = plotOf(*landowner, 1, 1);
    const struct {
        const char* name;
        std::function<void()> call;
        std::string message;
    } cases[] = {
        {"tenant not in the list", [&] { association->transferParcelToUser(9, 0, plot, nullptr); },
         "Error: 'AgentUserAssociation' cannot find agent[9][0] in agent list\n"},
        {"tenant of another catchment", [&] { association->transferParcelToUser(1, 4, plot, nullptr); },
         "Error: 'AgentUserAssociation' cannot find agent[1][4] in agent list\n"},
        {"landowner as tenant", [&] { association->transferParcelToUser(0, 0, plot, nullptr); },
         "Error: Function <transferParcelToUser> not implemented for agentType[0]\n"},
        {"tenant of type 1 that is no household",
         withImpostors([&] { association->transferParcelToUser(7, 0, plot, nullptr); }),
         "Error: 'AgentUserAssociation' dynamic_cast to agentF failed\n"},
        {"owner of type 1 that is no household",
         withImpostors([&] { association->transferParcelToOwner(7, 0, plot, nullptr); }),
         "Error: 'AgentUserAssociation' dynamic_cast to agentF failed\n"},
        {"other-farms owner of another class",
         withImpostors([&] { association->transferParcelToOwner(6, 0, plot, nullptr); }),
         "Error: 'AgentUserAssociation' dynamic_cast to agentO failed\n"},
        {"payment to an agent of another type",
         withImpostors([&] { association->transferPaymentToAgent(8, 0, 0, 5.0); }),
         "Error: <transferPaymentToAgent> not yet implemented for agentType[3]\n"},
        {"a landowner that is none", withImpostors([&] { association->transferPaymentToAgent(9, 0, 0, 5.0); }),
         "Error: 'AgentUserAssociation' dynamic_cast to agentL failed\n"},
        {"purchase price at rate 0", [&] { association->computeLandPurchasePrice(0, {}, 0.0); },
         "Error: invalid interest rate for calculating land purchase price\n"},
        {"plot to rent out not in the owner's list",
         [&] {
             tevraPlotCell* lost = plotOf(*household, 2, 2);
             // The household's parcel list is empty, since plotOf() does not fill it, and the
             // position asked for differs from that of the plot, so the search by row and column
             // finds nothing.
             household->getParcelList().rentOutPlot(5, 5, nullptr, 1, -10.0, 3, 0);
             (void)lost;
         },
         "Error Agent[1][0]: Plot(5 - 5) not found\n"},
        {"statistics without the land-market file", [&] { association->writeLandMarketStatistics(); },
         "Error when requesting 'stream_Lrm'\n"},
        {"transactions file that cannot be opened",
         [&] {
             // A directory under the name of the file makes opening for writing fail whatever the
             // access rights of the user running the test are.
             std::filesystem::create_directories(dir / "run" / "out" / "s1RentalMarketTransactions_0_0_0.out");
             // Without this flag no transactions file is opened and the call would return without
             // an error.
             s().setTestFlag(22);
             association->openRentalMarketFiles();
         },
         formatText("Error when writing %s/out/s1RentalMarketTransactions_0_0_0.out\nIs a directory\n",
                    (dir / "run").c_str())},
        {"return of no plot", [&] { household->getParcelList().transferPlotIfRentedIn(nullptr, nullptr); },
         "Error Agent[1][0]: Parcel not found for transfer to owner\n"},
        {"landowner's list returning a rented plot",
         [&] { landowner->getParcelList().transferPlotIfRentedIn(plot, nullptr); },
         "Error in <p_liste::transferPlotIfRentedIn>: Renting in implemented only for farm households."},
    };
    for (const auto& c : cases) {
        // A case with impostors leaves the association pointing at their list. The real list is
        // put back before each case, otherwise the next one would look up its agents among the
        // impostors.
        association->setAgentLists([this](int c) -> RentalMarketAgents* { return c == 0 ? list.get() : nullptr; });
        EXPECT_EQ(fatalMessageOf(c.call), c.message) << c.name;
    }

    // No landowner in the sector to stand in for an owner that has left.
    auto empty = std::make_unique<b_liste>(0, table.networkLists, table.populationLists, table.farmServices(),
                                           globalTimeHandler, settings(), globalPointers);
    // Agent 1 is missing from this list, so the payment falls back on the landowner of the sector,
    // who is missing as well. That is the point where the run must stop instead of dropping the
    // money.
    association->setAgentLists([&](int) -> RentalMarketAgents* { return empty.get(); });
    EXPECT_EQ(fatalMessageOf([&] { association->transferPaymentToAgent(1, 0, 0, 5.0); }),
              "Error: AgentL in sector[0][X] could not be found\n");
}

TEST_F(UserAssociationTransfersTest, APlotBackToTheLandownerStopsARunWithIrrigation) {
    // This replaces the list and the agents, so the plot must be created after it; a plot made
    // earlier would belong to the former landowner.
    configure(2, 1);
    tevraPlotCell* plot = plotOf(*landowner, 1, 1);
    EXPECT_EQ(fatalMessageOf([&] { association->transferParcelToOwner(0, 0, plot, nullptr); }),
              "Error: Function <transferPlotRentedToUser> not yet implemented for irrigation\n");
}

TEST_F(UserAssociationTransfersTest, PaymentsReachTheAccountsOfTheirKind) {
    household->setLiquidMeans(100.0);
    // The third argument is the kind of payment: 0 is booked as rent, 1 goes to liquid means
    // without touching the rent accounts.
    association->transferPaymentToAgent(1, 0, 0, 30.0);  // rent
    EXPECT_DOUBLE_EQ(household->getLiquidMeans(), 130.0);
    // Rent received lowers the rent payments and raises the land payments by the same amount, so
    // 30 gives -30 in one and 30 in the other, while liquid means rise from 100 to 130.
    EXPECT_DOUBLE_EQ(household->getPeriodRentPayments(), -30.0);
    EXPECT_DOUBLE_EQ(household->getPeriodLandPayments(), 30.0);
    association->transferPaymentToAgent(1, 0, 1, 5.0);  // compensation for an asset
    EXPECT_DOUBLE_EQ(household->getLiquidMeans(), 135.0);
    EXPECT_DOUBLE_EQ(household->getPeriodRentPayments(), -30.0);
    EXPECT_DOUBLE_EQ(household->getPeriodLandPayments(), 30.0);
    // The landowner keeps what it receives; so does an inactive household
    // still in the list.
    association->transferPaymentToAgent(0, 0, 0, 40.0);
    EXPECT_DOUBLE_EQ(landowner->getPaymentsReceived(), 40.0);
    association->transferPaymentToAgent(2, 0, 0, 7.0);
    EXPECT_DOUBLE_EQ(idle->getLiquidMeans(), 7.0);
    // The log must still be empty here, which shows that the inactive household was paid directly
    // and not through the fallback tested next.
    EXPECT_TRUE(errorLog().empty());
    // An agent that has left the simulation: the landowner is paid, and the
    // log says so.
    association->transferPaymentToAgent(9, 0, 0, 60.0);
    // The account adds up: 40 paid to the landowner directly and 60 meant for agent 9.
    EXPECT_DOUBLE_EQ(landowner->getPaymentsReceived(), 100.0);
    EXPECT_NE(errorLog().find("Info: Function <transferPaymentToAgent> cannot find agent[9][0]\nPayment will therefore "
                              "be transferred to virtual agent\n"),
              std::string::npos);
}

TEST_F(UserAssociationTransfersTest, ARentedPlotGoesToItsTenantAndBackToItsOwnerOrToTheLandowner) {
    // Household 3 rents a plot out to household 1.
    tevraPlotCell* own = plotOf(*owner, 4, 2, 1);
    owner->getParcelList().addOwnedPlot(own);
    // The agent keeps its own plot counts beside the parcel list. They are set by hand to match
    // the one plot entered, so that renting it out can bring them down to 0.
    owner->setNumberOfPlots(1);
    owner->setPlotsPerType(1, 1);
    owner->rentOutPlot(2, 4, nullptr, 2, -25.0, 1, 0, 1);
    EXPECT_EQ(owner->getParcelList().getNumberOfPlots(), 0);
    EXPECT_EQ(owner->getNumberOfPlots(), 0);
    EXPECT_EQ(owner->getParcelList().getNumberOfRentedOutPlots(), 1);
    // The same rent of 25 appears with opposite signs on the two sides: -25 in the rent payments
    // of the owner and 25 in those of the tenant.
    EXPECT_DOUBLE_EQ(owner->getPeriodRentPayments(), -25.0);
    EXPECT_DOUBLE_EQ(owner->getPeriodLandPayments(), 25.0);
    EXPECT_EQ(household->getParcelList().getNumberOfPlots(), 1);
    // In these tests status 4 goes with a running rental contract and 0 with a plot that is back
    // with its owner.
    EXPECT_EQ(own->getPlotStatus(), 4);
    EXPECT_EQ(own->getRentalYears(), 2);
    EXPECT_DOUBLE_EQ(own->getRent(), 25.0);
    EXPECT_DOUBLE_EQ(household->getPeriodRentPayments(), 25.0);

    // The owner takes it back: a household's result is the plot's distance.
    household->getParcelList().takeOutPlot(own);
    own->setStatusFree();
    EXPECT_DOUBLE_EQ(association->transferParcelToOwner(3, 0, own, nullptr), own->getDistance());
    EXPECT_EQ(owner->getParcelList().getNumberOfPlots(), 1);
    EXPECT_EQ(owner->getNumberOfPlots(), 1);
    EXPECT_EQ(owner->getParcelList().getNumberOfRentedOutPlots(), 0);

    // A plot whose owner has left goes to the landowner, whose count of plots
    // rented out stays as it was.
    tevraPlotCell* orphan = plotOf(*household, 6, 1);
    // plotOf() has just made the household the owner. Overwriting the ID with 9, which is not in
    // the list, sets up the case of an owner that has left.
    orphan->setOwner(9);
    household->getParcelList().addRentedPlot(orphan);
    orphan->setStatusRented(1);
    household->getParcelList().transferPlotIfRentedIn(orphan, nullptr);
    EXPECT_EQ(landowner->getParcelList().getNumberOfPlots(), 1);
    // The landowner never rented this plot out, so the count is already 0 and a return that
    // lowered it would make it negative.
    EXPECT_EQ(landowner->getParcelList().getNumberOfRentedOutPlots(), 0);
    EXPECT_EQ(orphan->getPlotStatus(), 0);
    EXPECT_NE(errorLog().find("Info: Function <transferParcelToOwner> cannot find agent[9][0]\nParcels will "
                              "therefore be transferred to virtual agent\n"),
              std::string::npos);
}

TEST_F(UserAssociationTransfersTest, TransactionRowsAreWrittenOnlyUnderTestFlag22) {
    // Without the flag the transfers happen and no file is written.
    association->openRentalMarketFiles();
    EXPECT_EQ(association->getTransactionsFile(), nullptr);
    EXPECT_EQ(association->getBidsFile(), nullptr);
    // This contract is made while no file is open, so it leaves no row later on. Its single year
    // makes it the contract that ends in the payment round below.
    tevraPlotCell* first = rentedFromLandowner(3, 1, 40.0);
    EXPECT_EQ(household->getParcelList().getNumberOfPlots(), 1);
    association->closeRentalMarketFiles();
    EXPECT_FALSE(std::filesystem::exists(dir / "run" / "out" / "s1RentalMarketTransactions_0_0_0.out"));

    s().setTestFlag(22);
    association->openRentalMarketFiles();
    ASSERT_NE(association->getTransactionsFile(), nullptr);
    EXPECT_EQ(association->getBidsFile(), nullptr);
    // A new contract (type 1) and the end of the one in its last year (type 0).
    rentedFromLandowner(5, 3, 50.0);
    household->setLiquidMeans(1000.0);
    household->payRentsAndUpdateRentalContracts();
    EXPECT_EQ(first->getPlotStatus(), 0);
    // From 1000 the household pays 50 for the plot with three years. The plot at 40 is in its last
    // year and is returned without a payment, which leaves 950 and gives the landowner 50.
    EXPECT_DOUBLE_EQ(household->getLiquidMeans(), 950.0);
    EXPECT_DOUBLE_EQ(landowner->getPaymentsReceived(), 50.0);
    association->closeRentalMarketFiles();
    const std::string header =
        "catchmID\tsectorID\tplotMapX\tplotMapY\tplotStatus\tsoilType\toldOwnerMapID\tnewOwnerMapID\toldUserMapID\t"
        "newUserMapID\ttransactionType\tPayment\tdistanceNewUser\toldDurationContract\tnewDurationContract\t"
        "newRenterFstID\n";
    const int l = landowner->getFarmsteadID();
    // Column 5, row 0, status 4: owner and former user are the landowner, the new user is FstID
    // 11. Type 1 carries the rent of 50, and the contract length goes from 0 to 3 years. The last
    // plot created is the one at column 5, hence plots.back().
    const std::string rentedOut = formatText("0\t0\t5\t0\t4\t0\t%d\t%d\t%d\t11\t1\t50.000000\t%f\t0\t3\t11\n", l, l, l,
                                             plots.back()->getDistance());
    // The reverse movement: the user changes from 11 back to the landowner, the payment is 0 and
    // the contract length goes from 1 to 0. The owner columns stay the same because renting does
    // not change ownership.
    const std::string returned =
        formatText("0\t0\t3\t0\t0\t0\t%d\t%d\t11\t%d\t0\t0.000000\t%f\t1\t0\t%d\n", l, l, l, first->getDistance(), l);
    // Comparing the whole file also proves that the header is written once, that rows follow the
    // order of the transfers and that the first contract left no row.
    EXPECT_EQ(transactionsFile(), header + rentedOut + returned);

    // Under test flag 42 the bids file is opened as well, empty.
    s().setTestFlag(42);
    association->openRentalMarketFiles();
    EXPECT_NE(association->getBidsFile(), nullptr);
    association->closeRentalMarketFiles();
    EXPECT_EQ(readFile(dir / "run" / "out" / "s1RentalMarketBids_0_0_0.out"), "");
}

TEST_F(UserAssociationTransfersTest, APlotGivenUpIsBoughtByTheLandownerAtItsCapitalisedRent) {
    landMarketParameters.standardLandRent = {200.0, 300.0};
    s().setPlotSize(0.5);
    s().setTestFlag(22);
    association->openRentalMarketFiles();
    tevraPlotCell* plot = plotOf(*household, 2, 3, 1);
    // Rental activity off in mode 2: the standard rent, 0.5 ha x 300 / 0.05.
    EXPECT_DOUBLE_EQ(association->priceOfPlotForLandowner(plot, nullptr, 1, 0.05), 3000.0);
    EXPECT_EQ(landowner->getParcelList().getNumberOfPlots(), 1);
    EXPECT_EQ(plot->getOwnerId(), landowner->getAgentID());
    association->closeRentalMarketFiles();
    // Transaction type 2 is a purchase, so both owner and user change from 11 to the landowner.
    // The search ends after the payment of 3000, which leaves the distance and contract columns
    // unchecked.
    EXPECT_NE(transactionsFile().find(formatText("0\t0\t2\t3\t0\t1\t11\t%d\t11\t%d\t2\t3000.000000\t",
                                                 landowner->getFarmsteadID(), landowner->getFarmsteadID())),
              std::string::npos);
    // In spin-up rounds nothing moves.
    s().setSpinUpActive(1);
    tevraPlotCell* other = plotOf(*household, 2, 4, 1);
    // The return value -1 stands for no purchase; a caller must not take it for a price.
    EXPECT_DOUBLE_EQ(association->priceOfPlotForLandowner(other, nullptr, 1, 0.05), -1.0);
    EXPECT_EQ(landowner->getParcelList().getNumberOfPlots(), 1);
    // The rents are global and this fixture's TearDown does not reset them, so they are put back
    // here for the tests that follow.
    landMarketParameters = LandMarketParameters{};
}

TEST_F(UserAssociationTransfersTest, AHouseholdLeavingTheFarmReturnsItsRentedPlotsWithTheirAssets) {
    agentF::Catalogue catalogue(1);
    // The object ID matches the 5 of the asset recorded below, so the household can find its data
    // in the catalogue when it takes the asset over.
    catalogue[0].objectID = 5;
    catalogue[0].lifeSpan = 10;
    household->setPtrToInvestmentObjects(&catalogue);
    tevraPlotCell* plot = plotOf(*landowner, 4, 3);
    landowner->addPlot(plot);
    const int k = landowner->inventarizeAsset(" ", 5, 2, 4, 3, 100.0, 1.0, 1.0, 0.0);
    // The asset is attached before the plot is rented out, so that it moves to the tenant together
    // with the plot.
    ASSERT_EQ(plot->attachAsset(landowner->getAgentID(), k, 5, 0, 0.5), 1);
    landowner->rentOutPlot(3, 4, nullptr, 5, -70.0, 1, 0, 0);
    // The landowner's entry is marked "l" while the plot is with the tenant and becomes blank
    // again on return. The tenant's own entry has status "r" meanwhile, and none of those may
    // remain at the end.
    ASSERT_EQ(landowner->getAssetName(k), "l");
    // Years left and liquidity do not matter: everything goes back.
    household->setLiquidMeans(1e6);
    double rate = 0.04;
    SegmentParameterPointers segment;
    // The segment stores the address of the rate, not its value, so the variable has to live until
    // the household has given up its assets.
    segment.rateSD = &rate;
    household->setSegmentParameters(segment);
    household->abandonAllAssets(nullptr);
    EXPECT_EQ(household->getParcelList().getNumberOfPlots(), 0);
    EXPECT_EQ(household->getNumberOfPlots(), 0);
    EXPECT_EQ(landowner->getParcelList().getNumberOfPlots(), 1);
    EXPECT_EQ(landowner->getNumberOfPlots(), 1);
    EXPECT_EQ(landowner->getAssetName(k), " ");
    for (int i = 0; i < household->getNumberOfAssets(); ++i) EXPECT_NE(household->copyAssetEntryOf(i).status, "r");
    EXPECT_EQ(plot->getPlotStatus(), 0);
    EXPECT_DOUBLE_EQ(landowner->getPaymentsReceived(), 0.0);
}

TEST_F(UserAssociationTransfersTest, LandMarketStatisticsRowsPerSoilType) {
    s().setPlotSize(0.5);
    std::FILE* file = std::tmpfile();
    ASSERT_NE(file, nullptr);
    // Reads the file from its start and leaves the position at the end, so it can be used after
    // the rows have been written through the same handle.
    auto contents = [file] {
        std::rewind(file);
        std::string text;
        for (int c = std::fgetc(file); c != EOF; c = std::fgetc(file)) text += static_cast<char>(c);
        return text;
    };
    // A sector of 0 hectares shows -1 as share rented.
    association->writeLandMarketStatistics(file, 0.0);
    const std::string zero =
        "        18\t         0\t         0\t         0\t         0\t         0\t        -1.0000\t         0.0000\t"
        "         0.0000\t         0.0000\t0\n";
    // Just the row of soil type 0 is compared, as the number of rows that follow depends on the
    // soil types configured.
    EXPECT_EQ(contents().substr(0, zero.size()), zero);
    // Under test flag 82 each association writes its header first.
    std::FILE* second = std::tmpfile();
    s().setTestFlag(82);
    association->writeLandMarketStatistics(second, 4.0);
    std::rewind(second);
    // The header has 124 characters with its line break, so it fits the buffer. fgets keeps the
    // line break, which is why the expected strings end in one.
    char line[256];
    ASSERT_NE(std::fgets(line, sizeof line, second), nullptr);
    EXPECT_STREQ(line,
                 "landMarket\tsectorID\tcatchmentID\tperiod\tsoilType\ttransactions\tshareRented\tminPrice\t"
                 "maxPrice\tavgShadowPrice\tnumParcelsOffered\n");
    std::fclose(second);
    std::fclose(file);

    // Water rows per irrigation month: a month without water delivered
    // through rights shows -1 as share.
    s().unsetTestFlag(82);
    std::FILE* water = std::tmpfile();
    // One value per month: month 0 has no water, so its share is -1 instead of a division by zero;
    // month 1 has 100 and nothing traded, so its share is 0. The month stands in the fifth column.
    association->writeWaterMarketStatistics(water, {0.0, 100.0});
    std::rewind(water);
    ASSERT_NE(std::fgets(line, sizeof line, water), nullptr);
    EXPECT_STREQ(line,
                 "        19\t         0\t         0\t         0\t         0\t         0\t        -1.0000\t"
                 "         0.0000\t         0.0000\t         0.0000\n");
    ASSERT_NE(std::fgets(line, sizeof line, water), nullptr);
    EXPECT_STREQ(line,
                 "        19\t         0\t         0\t         0\t         1\t         0\t         0.0000\t"
                 "         0.0000\t         0.0000\t         0.0000\n");
    std::fclose(water);
}
