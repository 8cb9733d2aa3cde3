// The farm household itself: construction with its checks and vector sizes,
// the accessors, plot counts and their consistency check, symbolic objects
// and the agent printout.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "FarmTestSupport.h"
#include "base/SettingsHandler.h"
#include "control/RandomNumbers.h"
#include "landscape/tevraPlotCell.h"
#include "utilities/TimeHandler.h"

namespace farmtest {
namespace {

using FarmHouseholdTest = FarmTest;

TEST_F(FarmHouseholdTest, ConstructionKeepsIdentityAndSizesVectorsFromTheFirstMarketsTemplate) {
    // The template has to exist before the household is made, because the constructor takes the
    // lengths of its vectors from the farm MILP of market 0. The fixture's plan has 3 nonzero rows
    // and 4 columns, hence the 3 and 4 below. Without a template the vectors would have length 0.
    addFarmTemplate(0);
    auto f = household(7);
    EXPECT_EQ(f->getAgentType(), 1);
    EXPECT_EQ(f->getAgentID(), 3);
    EXPECT_EQ(f->getFarmsteadID(), 7);
    EXPECT_EQ(f->getFstID(), 7);
    EXPECT_EQ(f->getTypeOfExpectations(), -1);
    EXPECT_EQ((std::vector<int>{f->getFarmsteadX(), f->getFarmsteadY()}), (std::vector<int>{4, 5}));
    EXPECT_EQ(f->milpLink().varsRHS().size(), 3u);
    EXPECT_EQ(f->milpLink().umf().size(), 4u);
    EXPECT_EQ(f->getNumberOfAssets(), data.maxinvest);
    EXPECT_EQ(f->getNumberOfInventarizedAssets(), 0);
    EXPECT_EQ(f->getNumberOfPlots(), 0);
    for (int t = 0; t < data.typen; ++t) EXPECT_EQ(f->getPlotsPerType(t), 0);
    EXPECT_EQ(f->getSymbolicObjectFlag(0), 0);
    EXPECT_FALSE(f->hasSymbolicObject(-2));
    EXPECT_EQ(f->getExitDecision(), 0);
    EXPECT_EQ(f->getLiquidMeans(), 0.0);
    EXPECT_EQ(f->getMarketAccess(), 0);
}

TEST_F(FarmHouseholdTest, MapColourIsTheNextDrawOfTheGenerator) {
    // The constructor's draw is predicted by making it once beforehand: the state is saved, one
    // number is drawn, and the state is put back and the generator reset. This holds only while
    // the colour is the first number the constructor draws; another draw placed before it would
    // break the test.
    const std::int64_t start = getRandomState();
    resetRandomGenerator();
    const double u = uniformRandom(getRandomState());
    setRandomState(start);
    resetRandomGenerator();
    // With u from 0 up to but not including 1, the cast gives 0 to 54 and the colour 2 to 56. A
    // draw of 0.5 gives 27 + 2 = 29.
    const int expected = static_cast<int>(u * 55) + 2;
    auto f = household();
    EXPECT_EQ(f->getColorInMaps(), expected);
    EXPECT_GE(f->getColorInMaps(), 2);
    EXPECT_LE(f->getColorInMaps(), 56);
}

TEST_F(FarmHouseholdTest, InconsistentIdsStopConstructionInTheOrderNetworkPopulationCluster) {
    struct Case {
        int network, population, cluster;
        std::string message;
    };
    // The fixture has one population with one cluster, so an ID of 1 is already out of range, as
    // is -1. The first three cases spoil one ID each; the last two spoil several at once, and the
    // message shows which check comes first: {-1, 5, 5} stops at the network, {0, 1, 1} at the
    // population.
    const std::vector<Case> cases = {
        {1, 0, 0,
         "Error: Agent wit FstID 7 in sector[0][2] with inconsistent network ID[1]\nCheck number of networks in "
         "'bdata' and GIS input\n"},
        {0, -1, 0,
         "Error: Agent with FstID 7 in sector[0][2] with inconsistent population ID[-1]\nCheck number of "
         "populations in 'bdata' and GIS input\n"},
        {0, 0, 1,
         "Error: Agent with FstID 7 in sector[0][2] with inconsistent cluster ID[1]\nCheck number of cluster in "
         "'bdata' and GIS input\n"},
        {-1, 5, 5,
         "Error: Agent wit FstID 7 in sector[0][2] with inconsistent network ID[-1]\nCheck number of networks in "
         "'bdata' and GIS input\n"},
        {0, 1, 1,
         "Error: Agent with FstID 7 in sector[0][2] with inconsistent population ID[1]\nCheck number of "
         "populations in 'bdata' and GIS input\n"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(fatalMessageOf([&] {
                      // The constructor is called directly because household() fixes these IDs at
                      // 0. It takes population, cluster, network in that order, while Case lists
                      // the network first.
                      agentF(1, 0, 2, c.population, c.cluster, c.network, 7, 0, -1, {0, 0}, services(), settings());
                  }),
                  c.message);
}

TEST_F(FarmHouseholdTest, InventorySizeComesFromTheBasicData) {
    // Changing the fixture's data has no effect until it is handed over again with useBasicData,
    // which SetUp has already called once. Zero stops the construction, and 1 is the smallest
    // inventory shown to work; its unused entry carries -1 as object ID and as age.
    data.maxinvest = 0;
    useBasicData(data);
    EXPECT_EQ(fatalMessageOf([&] { household(); }), "Error in basic data: check value of 'maxinvest'\n");
    data.maxinvest = 1;
    useBasicData(data);
    auto f = household();
    EXPECT_EQ(f->getNumberOfAssets(), 1);
    EXPECT_EQ(f->getAssetObjectID(0), -1);
    EXPECT_EQ(f->getAssetAge(0), -1);
}

TEST_F(FarmHouseholdTest, TheTemplateOfAnotherMarketMustFitTheHouseholdsVectors) {
    auto f = household();   // no template of market 0: vectors of length 0
    f->setMarketAccess(1);  // market without a template: nothing to check
    EXPECT_EQ(f->getMarketAccess(), 1);
    // The same call that passed above now stops, because market 1 has a template of 3 rows and 4
    // columns while this household's vectors kept the length 0 they got when it was made.
    addFarmTemplate(1);
    EXPECT_EQ(fatalMessageOf([&] { f->setMarketAccess(1); }),
              "Error: agentF[7]: the farm MILP of market[1] has 3 nonzero rows and 4 columns, the household's vectors "
              "(sized by the farm MILP of market 0) 0 rows and 0 columns\n");
    addFarmTemplate(0);
    auto g = household(8);
    g->setMarketAccess(1);
    EXPECT_EQ(g->getMarketAccess(), 1);
}

TEST_F(FarmHouseholdTest, IrrigatedFixCostsNeedTheSeventhIrrigationMonth) {
    s().setWithIrrigation(1);
    s().setSpeclMdl(1);
    // Months count from 0, so reading month 6 takes a calendar of at least seven months, and the
    // test calendar is shorter. The expected text asks the calendar for its length, so it follows
    // the test data.
    EXPECT_EQ(fatalMessageOf([&] { household(); }),
              "Error: Agent with FstID 7: with irrigation and SPECL_MDL 1 the fix costs read irrigation month 6, but "
              "the calendar has " +
                  std::to_string(getNumIrrigationMonths()) + " irrigation months\n");
}

TEST_F(FarmHouseholdTest, AccessorsReadWhatTheSettersWrote) {
    auto f = household();
    // Nearly all the values differ, so a setter writing into a neighbouring field would show. The
    // two add calls build on the value set just before them: 6 - 2 = 4 plots and 2.5 + 0.5 = 3.0
    // liquid means. Plots of type 0 stay at 0, which shows that only type 1 was written.
    f->setSegmentID(2);
    f->setTypeOfExpectations(4);
    f->setColorInMaps(9);
    f->setFarmsteadX(11);
    f->setFarmsteadY(12);
    f->setNumberOfFamilyMembers(5);
    f->setNumberOfPlots(6);
    f->addToNumberOfPlots(-2);
    f->setPlotsPerType(1, 3);
    f->setEquityCapital(1.5);
    f->setLiquidMeans(2.5);
    f->addToLiquidMeans(0.5);
    f->setTotalAssets(3.5);
    f->setDebtCapital(4.5);
    f->setDistanceCosts(5.5);
    f->setExitDecision(-2);
    f->setObjValueProduction(6.5);
    f->setObjValueMarketing(7.5);
    f->setObjValueConsumption(8.5);
    f->setObjValueInvestment(9.5);
    f->setObjValueInvestmentLinearPart(10.5);
    EXPECT_EQ((std::vector<int>{f->getSegmentID(), f->getTypeOfExpectations(), f->getColorInMaps(), f->getFarmsteadX(),
                                f->getFarmsteadY(), f->getNumberOfFamilyMembers(), f->getNumberOfPlots(),
                                f->getPlotsPerType(1), f->getPlotsPerType(0), f->getExitDecision(), f->getNetworkID(),
                                f->getPopulationID(), f->getClusterID()}),
              (std::vector<int>{2, 4, 9, 11, 12, 5, 4, 3, 0, -2, 0, 0, 0}));
    EXPECT_EQ((std::vector<double>{f->getEquityCapital(), f->getLiquidMeans(), f->getTotalAssets(), f->getDebtCapital(),
                                   f->getDistanceCosts(), f->getObjValueProduction(), f->getObjValueMarketing(),
                                   f->getObjValueConsumption(), f->getObjValueInvestment(),
                                   f->getObjValueInvestmentLinearPart(), f->getValueAdded(), f->getFactorPaymentBase(),
                                   f->getIrrigatedArea()}),
              (std::vector<double>{1.5, 3.0, 3.5, 4.5, 5.5, 6.5, 7.5, 8.5, 9.5, 10.5, 0, 0, 0}));
    // Setting a segment ID does not connect the household to a segment object.
    EXPECT_EQ(f->getSegment(), nullptr);
}

TEST_F(FarmHouseholdTest, PlotsAreCountedByTypeAndCheckedAgainstTheParcelList) {
    auto f = household();
    std::vector<std::unique_ptr<tevraPlotCell>> cells;
    for (int t : {0, 1, 1}) {
        // The vector owns the cells and the household gets plain pointers, so the cells must stay
        // alive while its parcel list is read. The soil type is set before the insertion, since
        // inserting a plot also raises the count of its type.
        cells.push_back(std::make_unique<tevraPlotCell>(static_cast<int>(cells.size()), 0, 0, 0));
        cells.back()->setSoilType(t);
        f->insertPlot(cells.back().get());
    }
    EXPECT_EQ(f->getNumberOfPlots(), 3);
    EXPECT_EQ((std::vector<int>{f->getPlotsPerType(0), f->getPlotsPerType(1)}), (std::vector<int>{1, 2}));
    EXPECT_EQ(f->getNumberOfPlotsOfType(1), 2);
    EXPECT_EQ(f->checkPlotStructures(), 0);

    // Only the total is wrong here (4 against 3 parcels), which gives 1. The part for differing
    // sums stays out, so it compares the counts by type with the parcels and not with this total.
    f->setNumberOfPlots(4);
    EXPECT_EQ(f->checkPlotStructures(), 1);
    f->setNumberOfPlots(3);
    f->setPlotsPerType(1, 3);  // one type off: +4, sums differ: +8
    EXPECT_EQ(f->checkPlotStructures(), 12);
    // The counts are now 0 and 3 against 1 and 2 parcels. Each wrong type adds 4, so the result is
    // 8 although both sums are 3; the code is a sum, not a set of separate flags.
    f->setPlotsPerType(0, 0);  // two types off in opposite directions: sums agree
    EXPECT_EQ(f->checkPlotStructures(), 8);

    // The counts are taken afresh from the parcels, which restores 1 and 2 and clears the check.
    f->updatePlotsPerType();
    EXPECT_EQ(f->checkPlotStructures(), 0);
    EXPECT_EQ(f->getNumberOfPlotsAdjusted(), 3);
    s().setSpeclMdl(3);  // soil type 0 is not counted
    EXPECT_EQ(f->getNumberOfPlotsAdjusted(), 2);
}

TEST_F(FarmHouseholdTest, SymbolicObjectsTakeTheFirstFreeOrOwnEntry) {
    // The number of entries has to be set before the household is made. With two entries, object
    // 40 takes the first and 41 the second, so 42 finds neither a free entry nor its own and ends
    // the run.
    data.symAnzahl = 2;
    useBasicData(data);
    auto f = household();
    f->makeEntryForSymbolicObject(40);
    f->makeEntryForSymbolicObject(40);  // already held: no second entry
    EXPECT_EQ(f->getSymbolicObjectFlag(1), 0);
    f->makeEntryForSymbolicObject(41);
    EXPECT_TRUE(f->hasSymbolicObject(41));
    EXPECT_EQ(testsupport::capturedStdout([&] { f->printSymbolicObjectInventory(); }),
              "\nInventory of 'symbolic objects'\n\navail\tObjID\n1\t40\n1\t41\n");
    EXPECT_EQ(fatalMessageOf([&] { f->makeEntryForSymbolicObject(42); }),
              "Error for agent[3][0]: Could not make entry for 'symObj'\n");
}

TEST_F(FarmHouseholdTest, SymbolicObjectsWriteTheirCapacityIntoTheTemplate) {
    mpPrbl& t = addFarmTemplate(0);
    catalogue = {makeObject(40, 10, 3, 1), makeObject(41, 10, 2, 2)};
    auto f = household();
    f->makeEntryForSymbolicObject(41);
    f->setSymbolicObjectsInLP();
    // Object 41 has capacity row 2, activity column 2 and the value 2.5 from makeObject, which
    // enters the matrix with a negative sign. Object 40 is in the catalogue but not held, so its
    // cell in row 1, column 3 keeps the original value.
    EXPECT_EQ(t.getValueInMatrix(2, 2), -2.5);
    EXPECT_EQ(t.getValueInMatrix(1, 3), t.getValueInOrigMatrix(1, 3));
}

TEST_F(FarmHouseholdTest, PrintoutListsIdentity) {
    auto f = household();
    // The output is compared as a whole, so spacing and empty lists count too. The -1 is the type
    // of expectations the fixture passes to the constructor.
    EXPECT_EQ(testsupport::capturedStdout([&] { f->printAgent(); }),
              " ------------------------------------- \nAGENT fstID:      7\n   Sc_nr:      0    sec_nr: 0\n"
              "   fl_anzahl:  0\n   innov:      0\n   seg_nr:     0\n   erwart:     -1\n   popID:      0\n"
              "   cluID:      0\n\n ------ household ------\nList of household[7] with 0 members:\nEnd of list\n"
              " ------ areas ------\nEnd of list\n");
}

TEST_F(FarmHouseholdTest, YieldTablesAndMonthlyWaterArraysFollowTheCropModel) {
    cropHandler.setCropSoil(std::make_unique<CropSoil>(settings(), 4));
    // The tables are laid out when a household is made, so each change of the settings below needs
    // a new household. The 4 crop activities given to CropSoil become the 4 rows expected further
    // down.
    auto none = household();  // no crop model: no tables
    EXPECT_TRUE(none->getExpectedYields().empty());
    EXPECT_EQ(none->getNumberOfIrrigationMonthsHeld(), 0u);

    s().setCropgMdl(1);  // a row of NUMBER_NRU unknown pairs per crop activity
    auto soil = household();
    ASSERT_EQ(soil->getExpectedYields().size(), 4u);
    EXPECT_EQ(soil->getExpectedYields()[3],
              (std::vector<std::pair<double, double>>(static_cast<std::size_t>(data.nru), {-1.0, -1.0})));
    soil->deleteYieldTables();
    EXPECT_TRUE(soil->getExpectedYields().empty());

    s().setCropgMdl(2);
    s().setWithIrrigation(1);
    auto water = household();
    EXPECT_EQ(water->getNumberOfIrrigationMonthsHeld(), static_cast<std::size_t>(getNumIrrigationMonths()));
    EXPECT_TRUE(water->getExpectedYields().empty());
}

TEST_F(FarmHouseholdTest, MembersReachTheHouseholdOfTheFarmstead) {
    auto f = household();
    f->initializeHousehold();  // without members: nothing happens
    EXPECT_EQ(f->getHousehold().getHead(), nullptr);
    f->addHouseholdMember(45, 1, 1, 0);
    f->addHouseholdMember(12, 0, 0, 0);
    f->addHouseholdMemberWithMark(40, 0, 0, 0, 1);
    EXPECT_EQ(f->getHousehold().getNumMembers(), 3);
    const std::string listing = testsupport::capturedStdout([&] { f->printHousehold(); });
    // Searching backwards from position 0 can match only at the start, so this checks the heading
    // and leaves the lines of the members open.
    EXPECT_EQ(listing.rfind("List of household[7] with 3 members:\n", 0), 0u) << listing;
}

TEST_F(FarmHouseholdTest, CatalogueAndOpportunityWageComeFromTheNetworkAndSegment) {
    auto f = household();
    EXPECT_EQ(f->getOpportunityWage(), 12.5);
    // The fixture hands over the address of oppWage, so changing the variable reaches the
    // household without another call; a copied value would still give 12.5.
    oppWage = 14.0;  // the household reads the segment's current value
    EXPECT_EQ(f->getOpportunityWage(), 14.0);
    EXPECT_EQ(fatalMessageOf([&] { f->setPtrToInvestmentObjects(nullptr); }),
              "Error in <agentF::setPtrToInvestmentObjects>\nCould not retrieve pointer to network\n");
    // This household is made without the fixture's helper, so it never receives segment
    // parameters. Construction still succeeds, and only the look-up of the wage stops.
    auto g = std::make_unique<agentF>(3, 0, 0, 0, 0, 0, 9, 1, -1, std::make_pair(0, 0), services(), settings());
    EXPECT_EQ(fatalMessageOf([&] { g->getOpportunityWage(); }), "Error: agent[9]: no pointer to 'opp_lohn'[1][0]\n");
}

}  // namespace
}  // namespace farmtest
