// Generation of an agent list's farm households from their survey cluster,
// the endowments listing, the look-up rows and the region's cluster check.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "TestSupport.h"
#include "agents/farm/agentF.h"
#include "base/SettingsHandler.h"
#include "crops/CropGrowthHandler.h"
#include "crops/CropSoil.h"
#include "households/lsfarm.h"
#include "markets/markt.h"
#include "milp/mpPrbl.h"
#include "population/c_liste.h"
#include "population/s_liste.h"
#include "region/GlobalPointers.h"
#include "region/RegionTestSupport.h"
#include "region/b_liste.h"
#include "region/region.h"
#include "utilities/TimeHandler.h"

using regiontest::BasicData;
using regiontest::fatalMessageOf;

namespace {
// Two sex-age groups of the careers 10 and 20 of the basic population
// (lifespan 3): up to two members each; the head's sex, innovativeness 0 and
// expectations of type 1 or 2.
const char* kCluster =
    "10\n2 3\n10 0 0 3   30 0  70 1  100 2\n20 1 1 3   50 1  100 2  -1 -1\n"
    "5 2\n1 -1 0   50 0  100 1\n2 -2 0   100 0  -1 -1\n3 -3 0   60 1  100 2\n9 -4 0   100 500  -1 -1\n"
    "8 -5 0   100 1  -1 -1\n0\n";

class HouseholdGenerationTest : public regiontest::RegionFixture {
protected:
    void SetUp() override {
        RegionFixture::SetUp();
        useBasicData(data);
        settings().setMaxloop(10);
        NetworkSetup setup;
        setup.typen = 2;
        setup.overlap = 1.0;
        setup.numRoundsOfFirstMarket = [] { return 4; };
        setup.permanentCrops = [] { return nullptr; };  // no table of perennial crops
        auto net = std::make_unique<s_liste>(settings(), globalTimeHandler, 0, setup);
        net->readInputFromFile(testsupport::dataPath("population/network0.dat"));
        writeData("Seg.dat", "0.4\n12.5\n0.08 0.1 0.03 0.4\n100 50 0.2\n2\n3 5 0\n7 2 1\n10 20\n");
        net->addSegment((datDir() / "s1Seg.dat").string());
        net->initInnovations();
        net->initExitStatistics();
        table.networkLists.push_back(std::move(net));
        PopulationSetup pop;
        pop.numLabourSpans = [] { return 1; };
        pop.numNutrients = [] { return 1; };
        table.populationLists.push_back(
            std::make_unique<c_liste>(settings(), globalTimeHandler, currentRandomStream(), 0, pop));
        table.populationLists[0]->readInputFromFile(testsupport::dataPath("population/basic_pop.dat"));
        writeData("Clu0_0.dat", kCluster);
        table.populationLists[0]->addCCluster((datDir() / "s1Clu0_0.dat").string());
    }

    // A list with a landowner and `perSector[s]` farm households in each
    // sector s; sector s has the seed 17 + 6 s.
    std::unique_ptr<b_liste> makeList(const std::vector<int>& perSector, int clusterID = 0) {
        auto list = std::make_unique<b_liste>(0, table.networkLists, table.populationLists, table.farmServices(),
                                              globalTimeHandler, settings(), globalPointers);
        list->setSectorFacts([](int, int s) { return SectorFacts{17 + 6 * s, 0.5, 0.8}; });
        int fst = 1;
        for (std::size_t s = 0; s < perSector.size(); ++s) {
            list->createAgentL(0, static_cast<int>(s));
            for (int i = 0; i < perSector[s]; ++i)
                list->createAgentF(0, static_cast<int>(s), 0, clusterID, 0, fst++, nullptr);
        }
        return list;
    }

    // Ages and sexes of the members of every farm household of a sector.
    static std::vector<std::vector<int>> membersOfSector(const b_liste& list, int sector) {
        std::vector<std::vector<int>> result;
        for (agent* a = list.getFirstAgent(); a; a = a->getNext()) {
            if (a->getAgentType() != 1 || a->getSectorID() != sector) continue;
            std::vector<int> members;
            const hh_list& hh = static_cast<agentF*>(a)->getHousehold();
            for (const hhmember* m = hh.getFirstMember(); m; m = m->getNext()) {
                members.push_back(m->getSex());
                members.push_back(m->getAge());
            }
            result.push_back(members);
        }
        return result;
    }

    BasicData data;
    GlobalPointers table;
};
}  // namespace

// Each sector starts the generator again from its seed, so the households
// of a sector do not depend on how many households the sectors before it
// have.
TEST_F(HouseholdGenerationTest, EachSectorsHouseholdsDependOnlyOnItsSeed) {
    auto few = makeList({1, 3});
    few->initializeHouseholdsFromClusters();
    auto many = makeList({4, 3});
    many->initializeHouseholdsFromClusters();
    const auto sector1 = membersOfSector(*few, 1);
    ASSERT_EQ(sector1.size(), 3u);
    EXPECT_EQ(membersOfSector(*many, 1), sector1);
    // The first household of a sector draws the same whatever precedes it.
    EXPECT_EQ(membersOfSector(*many, 0).front(), membersOfSector(*few, 0).front());
    // Different seeds give different households somewhere.
    EXPECT_NE(membersOfSector(*many, 0), sector1);
}

TEST_F(HouseholdGenerationTest, RecordHoldsEveryHouseholdWithItsSectorsSeed) {
    auto list = makeList({2, 1});
    list->initializeHouseholdsFromClusters();
    const cluster& c = *table.populationLists[0]->getCluster(0);
    const MatrixDouble& d = c.getDistrib();
    EXPECT_EQ(c.getNumberAgentsGenerated(), 3);
    EXPECT_EQ(c.getLastRow(), 2);
    // seed, population, cluster, catchment, AgentID, FstID, sector, plots
    const std::vector<std::vector<double>> leading = {
        {17, 0, 0, 0, 1, 1, 0, 0}, {17, 0, 0, 0, 2, 2, 0, 0}, {23, 0, 0, 0, 4, 3, 1, 0}};
    int r = 1;
    for (agent* a = list->getFirstAgent(); a; a = a->getNext()) {
        if (a->getAgentType() != 1) continue;
        for (int k = 0; k < 8; ++k)
            EXPECT_EQ(d.getValue(r, k), leading[static_cast<std::size_t>(r - 1)][static_cast<std::size_t>(k)]);
        EXPECT_EQ(static_cast<agentF*>(a)->getHousehold().getNumMembers(),
                  static_cast<int>(d.getValue(r, 8) + d.getValue(r, 9)));
        ++r;
    }
    EXPECT_EQ(d.getValue(4, 0), -1.0);
}

TEST_F(HouseholdGenerationTest, FaultyListsStopTheGeneration) {
    auto empty = std::make_unique<b_liste>(0, table.networkLists, table.populationLists, table.farmServices(),
                                           globalTimeHandler, settings(), globalPointers);
    EXPECT_EQ(fatalMessageOf([&] { empty->initializeHouseholdsFromClusters(); }),
              "Error when assigning assets to agents\nNo active sectors, no agents created\nThe sectors of catchment 0 "
              "are those of " +
                  regionFileName(settings()) + " and of its sector map\n");
    // A household whose cluster the population no longer holds.
    auto list = makeList({1});
    table.populationLists[0]->deleteClusterList();
    EXPECT_EQ(fatalMessageOf([&] { list->initializeHouseholdsFromClusters(); }),
              "Error in 'b_liste': dynamic_cast failed\n");
}

// The region gives every agent list the facts of its sectors (seed, water
// system); a list without them stops at the first sector it generates.
TEST_F(HouseholdGenerationTest, AListWithoutItsSectorFactsStops) {
    auto list = std::make_unique<b_liste>(0, table.networkLists, table.populationLists, table.farmServices(),
                                          globalTimeHandler, settings(), globalPointers);
    list->createAgentL(0, 0);
    list->createAgentF(0, 0, 0, 0, 0, 1, nullptr);
    EXPECT_EQ(fatalMessageOf([&] { list->initializeHouseholdsFromClusters(); }),
              "Error: the agent list needs the facts of its sectors, which was never set up\n");
}

TEST_F(HouseholdGenerationTest, EndowmentsAndLookupRowsListTheAgents) {
    auto list = makeList({1, 1});
    std::filesystem::create_directories(std::filesystem::path(getRunOutputDirectory()) / "test");
    list->lotteryInitialEndowments();
    const std::string endowments = testsupport::readFile(std::filesystem::path(getRunOutputDirectory()) / "test" /
                                                         "LotteryInitialEndowments0.tst");
    EXPECT_EQ(endowments, "0\t0\t1\t1\t0\t0\n0\t1\t3\t2\t0\t0\n");

    const std::filesystem::path rows = dir / "rows.txt";
    {
        FileHandle out(std::fopen(rows.string().c_str(), "w"));
        list->writeAgentLookupRows(out.get());
    }
    // Landowners: their AgentID and colour; households: farmstead and colour.
    const auto colour = [&](int id) {
        return std::to_string(static_cast<agentF*>(list->getAgentByID(id))->getColorInMaps());
    };
    EXPECT_EQ(testsupport::readFile(rows), "0\t0\t0\t0\t0\t0\n0\t0\t1\t1\t1\t" + colour(1) +
                                               "\n0\t1\t0\t2\t2\t0\n0\t1\t1\t3\t2\t" + colour(3) + "\n");
}

// The region's check logs every cluster whose generated households differ
// from its expected number, except for the expected number 1000.
TEST_F(HouseholdGenerationTest, ClusterCheckWarnsAndTheLookupTableListsAllLists) {
    table.betriebe.push_back(makeList({2}));
    writeData("Clu0_1.dat", "1000\n0 0\n0 0\n0\n");
    table.populationLists[0]->addCCluster((datDir() / "s1Clu0_1.dat").string());
    BasicData two = data;
    two.clusters = 2;
    useBasicData(two);
    settings().setTestFlag(82);
    std::filesystem::create_directories(dir / "run" / "out");
    region r(table, settings());
    r.checkAgentsAndWriteLookupTable();
    EXPECT_NE(errorLog().find("\nWarning: inconsistent number of agents in cluster[0][0]\nCheck cluster input "
                              "files\n10 agents according to input file\n2 agents actually generated\n"),
              std::string::npos);
    EXPECT_EQ(errorLog().find("cluster[0][1]"), std::string::npos);
    const b_liste& list = *table.betriebe[0];
    const auto colour = [&](int id) {
        return std::to_string(static_cast<agentF*>(list.getAgentByID(id))->getColorInMaps());
    };
    EXPECT_EQ(testsupport::readFile(dir / "run" / "out" / "s1AgentLookupTable.out"),
              "CatchmentID\tSectorID\tAgentType\tAgentID\tAgentMapID\tMapColor\n"
              "0\t0\t0\t0\t0\t0\n0\t0\t1\t1\t1\t" +
                  colour(1) + "\n0\t0\t1\t2\t2\t" + colour(2) + "\n");
}

// The reserved rows give the head's sex and the type of expectations, each
// recorded in the household's row; faulty or missing rows stop the run.
TEST_F(HouseholdGenerationTest, CharacteristicsComeFromTheReservedRows) {
    auto list = makeList({3});
    list->initializeHouseholdsFromClusters();
    const MatrixDouble& d = table.populationLists[0]->getCluster(0)->getDistrib();
    int row = 1;
    for (agent* a = list->getFirstAgent(); a; a = a->getNext()) {
        if (a->getAgentType() != 1) continue;
        const auto* f = static_cast<agentF*>(a);
        // Columns: 8 leading, 2 groups, then the rows -1, -2, -3.
        const int headSex = static_cast<int>(d.getValue(row, 10));
        EXPECT_EQ(d.getValue(row, 11), 0.0);
        EXPECT_EQ(f->getTypeOfExpectations(), static_cast<int>(d.getValue(row, 12)));
        const hhmember* head = nullptr;
        bool hasSex = false;
        for (const hhmember* m = f->getHousehold().getFirstMember(); m; m = m->getNext()) {
            hasSex |= m->getSex() == headSex;
            if (m->isHead() == 1) head = m;
        }
        ASSERT_NE(head, nullptr);
        if (hasSex) {
            EXPECT_EQ(head->getSex(), headSex);
        }
        ++row;
    }

    // A missing reserved row names the cluster file and the row's type.
    const std::string clusterFile = (datDir() / "s1Clu0_0.dat").string();
    struct Case {
        const char* rows;
        std::string message;
    };
    const std::vector<Case> cases = {
        {"4 1\n1 -1 0 100 0\n3 -3 0 100 1\n9 -4 0 100 5\n8 -5 0 100 0\n",
         "Error for agent[1]: no 'innovativeness' found in input file of cluster[0][0]\n" + clusterFile +
             ": no row of the asset lottery has type -2\n"},
        {"4 1\n2 -2 0 100 0\n3 -3 0 100 1\n9 -4 0 100 5\n8 -5 0 100 0\n",
         "Info: agent[1]: no 'HH head' found in input file of cluster[0][0]\n" + clusterFile +
             ": no row of the asset lottery has type -1\n"},
        // An innovativeness without a segment leaves the household without one.
        {"5 1\n1 -1 0 100 0\n2 -2 0 100 -1\n3 -3 0 100 1\n9 -4 0 100 5\n8 -5 0 100 0\n",
         "Error: segID[-1] of agent inconsistent with segID[-1] of pointer\n"},
        {"5 1\n1 -1 0 100 0\n2 -2 0 100 0\n3 -3 0 100 6\n9 -4 0 100 5\n8 -5 0 100 0\n",
         "Error Agent[1]: ill-defined form of expectations[6]\nCheck cluster input file\n"},
    };
    for (const Case& c : cases) {
        PopulationSetup pop;
        pop.numLabourSpans = [] { return 1; };
        pop.numNutrients = [] { return 1; };
        table.populationLists[0] =
            std::make_unique<c_liste>(settings(), globalTimeHandler, currentRandomStream(), 0, pop);
        table.populationLists[0]->readInputFromFile(testsupport::dataPath("population/basic_pop.dat"));
        writeData("Clu0_0.dat", std::string("1\n1 1\n10 0 1 3  100 1\n") + c.rows + "0\n");
        table.populationLists[0]->addCCluster((datDir() / "s1Clu0_0.dat").string());
        auto one = makeList({1});
        EXPECT_EQ(fatalMessageOf([&] { one->initializeHouseholdsFromClusters(); }), c.message) << c.rows;
    }
}

// After its members every household gets its assets and finances (the
// cluster's liquidity 500 and leverage 1, no objects), and its network counts
// it with its area.
TEST_F(HouseholdGenerationTest, HouseholdsGetLiquidityAndEnterTheNetworkStatistics) {
    auto list = makeList({2, 1});
    list->initializeHouseholdsFromClusters();
    int households = 0;
    for (agent* a = list->getFirstAgent(); a; a = a->getNext()) {
        if (a->getAgentType() != 1) continue;
        const auto* f = static_cast<agentF*>(a);
        EXPECT_EQ(f->getLiquidMeans(), 500.0);
        EXPECT_EQ(f->getTotalAssets(), 500.0);
        EXPECT_EQ(f->getEquityCapital(), 500.0);
        EXPECT_EQ(f->getDebtCapital(), 0.0);
        ++households;
    }
    EXPECT_EQ(households, 3);
    const s_liste& net = *table.networkLists[0];
    EXPECT_EQ(net.getUsers().getValue(1, 0), 3.0);
    EXPECT_EQ(net.getArea().getValue(1, 0), 0.0);
    const MatrixDouble& d = table.populationLists[0]->getCluster(0)->getDistrib();
    for (int r = 1; r <= 3; ++r) {
        EXPECT_EQ(d.getValue(r, 13), 500.0);  // liquidity
        EXPECT_EQ(d.getValue(r, 14), 1.0);    // leverage
    }
}

// Every livestock type must have the lifespan of the livestock table in every
// segment; a segment without the type stops the run with its own message.
TEST_F(HouseholdGenerationTest, LivestockLifespansMustAgreeWithTheSegments) {
    auto types = std::make_unique<lsfarm>(
        settings(), [] { return 2; }, [] { return 1; }, 2);
    types->readInputFromFile(testsupport::dataPath("households/Livestock.dat"));  // type 1: 3 years, 2: 2
    table.livestockParameters = std::move(types);
    auto list = makeList({1});
    EXPECT_EQ(fatalMessageOf([&] { list->initializeHouseholdsFromClusters(); }),
              "Error: no valid lifespan for object[1]\n in 'investmentObjectsInNetwork'[0]\nThe investment objects of "
              "network 0 are those of " +
                  testsupport::dataPath("population/network0.dat") + "\n");

    NetworkSetup setup;
    setup.typen = 2;
    setup.numRoundsOfFirstMarket = [] { return 4; };
    setup.permanentCrops = [] { return nullptr; };  // no table of perennial crops
    auto net = std::make_unique<s_liste>(settings(), globalTimeHandler, 0, setup);
    writeData("Net.dat",
              "2\n1 -1 0 1\n250.0 3 -1 0.0\n23 -1 -1 0.0\n0 1.0 0.0\nCattle\n"
              "2 -1 0 1\n100.0 5 -1 0.0\n24 -1 -1 0.0\n0 1.0 0.0\nGoats\n");
    net->readInputFromFile((datDir() / "s1Net.dat").string());
    // The livestock objects are no innovation: the segment lists none.
    writeData("SegNoInnovations.dat", "0.4\n12.5\n0.08 0.1 0.03 0.4\n100 50 0.2\n0\n10 20\n");
    net->addSegment((datDir() / "s1SegNoInnovations.dat").string());
    table.networkLists[0] = std::move(net);
    auto other = makeList({1});
    EXPECT_EQ(fatalMessageOf([&] { other->initializeHouseholdsFromClusters(); }),
              "Error: lifespan of livestock[2] inconsistent\n2 in 'lsfarm' -- 5 in segment[0]\nCheck input files\n");
}

TEST_F(HouseholdGenerationTest, UnwritableDiagnosticFileStopsTheGeneration) {
    auto list = makeList({1});
    std::filesystem::remove_all(dir / "run" / "out" / "test");
    settings().setTestFlag(65);
    EXPECT_EQ(fatalMessageOf([&] { list->initializeHouseholdsFromClusters(); }),
              "Error when writing " + (dir / "run" / "out" / "test" / "Households0.tst").string() +
                  "\nNo such file or directory\n");
}

// The asset generation reads the sector's irrigation water demands by
// crop-water activity and month; a pair outside the table stops the run.
TEST_F(HouseholdGenerationTest, GenerationFactsReadTheSectorsDemands) {
    auto list = makeList({1});
    MatrixDouble demands(2, 3);
    for (int a = 0; a < 2; ++a)
        for (int m = 0; m < 3; ++m) demands.setValue(a, m, 10.0 * a + m);
    SectorFacts sector{17, 0.5, 0.8, &demands};
    const GenerationFacts facts = list->generationFacts(sector);
    EXPECT_EQ(facts.waterSystemEfficiency, 0.5);
    EXPECT_EQ(facts.reUseCoefficient, 0.8);
    EXPECT_EQ(facts.irrigationDemand(1, 2), 12.0);
    EXPECT_EQ(fatalMessageOf([&] { facts.irrigationDemand(2, 0); }),
              "Error: no irrigation water demand of crop-water activity[2] in month[0]\n");
    // Without crop, perennial or livestock models nothing is known.
    EXPECT_FALSE(facts.cropWaterActivity);
    EXPECT_FALSE(facts.isPerennial);
    EXPECT_FALSE(facts.isLivestock);
}

// The family drawn at generation is the household's family size: at the
// start of the period the reserve for its minimum consumption comes off the
// liquidity row, and its withdrawals for consumption count its persons.
TEST_F(HouseholdGenerationTest, TheDrawnFamilySetsTheReserveAndTheWithdrawals) {
    BasicData withReserve = data;
    withReserve.reserve = 2.0;
    withReserve.typen = 1;  // the template's one land row (row 0) below the labour row
    useBasicData(withReserve);
    settings().setMaxloop(10);
    // The market of the basic consumption model: minimum consumption 20 per
    // person, extended consumption 0.5, forced share 0.8.
    table.markets.push_back(std::make_unique<markt>(0, MarketSettings{0, 0, 0, 1.0}, settings(), globalTimeHandler));
    table.markets[0]->readInputFromFile(testsupport::dataPath("farm/incomeMarket.dat"));
    // The farm template of the first market (liquidity in row 2).
    CropGrowthHandler handler{settings(), globalTimeHandler};
    handler.setCropSoil(std::make_unique<CropSoil>(settings(), 2));
    table.cropGrowthHandler = &handler;
    table.milpTemplates.resize(2);
    table.milpTemplates[1].push_back(std::make_unique<mpPrbl>(settings(), globalTimeHandler, 1, 0));
    table.milpTemplates[1][0]->LP_readInputFromFile(testsupport::dataPath("farm/incomeTemplate.dat"), 1);
    table.milpTemplates[1][0]->resetToOrigMatrix();
    auto list = makeList({4});
    list->initializeHouseholdsFromClusters();
    settings().setDynamicsOffInvestment(1);  // no infrastructure projects without an association
    std::vector<int> sizes;
    for (agent* a = list->getFirstAgent(); a; a = a->getNext()) {
        if (a->getAgentType() != 1) continue;
        auto* f = static_cast<agentF*>(a);
        const int n = f->getHousehold().getNumMembers();
        sizes.push_back(n);
        EXPECT_EQ(f->getNumberOfFamilyMembers(), n);
        ASSERT_EQ(f->getLiquidMeans(), 500.0);
        f->updateStartPeriodRHS();
        EXPECT_DOUBLE_EQ(f->getRHS(2), 500.0 - 2.0 * 20.0 * n) << "household of " << n;
        // The labour row (row 1): the population's labour capacities by
        // career and age (career 10: 2, 4, 6 at ages 0 to 2; career 20: 1).
        double labour = 0.0;
        for (const hhmember* m = f->getHousehold().getFirstMember(); m; m = m->getNext())
            labour += m->getCareer() == 10 ? 2.0 * (m->getAge() + 1) : 1.0;
        EXPECT_DOUBLE_EQ(f->getRHS(1), labour);
        EXPECT_DOUBLE_EQ(f->getOnFarmLabor(), labour);
        // No cash flow of a period yet: the withdrawals are the persons'
        // minimum consumption, covered by the liquid means.
        EXPECT_DOUBLE_EQ(f->computeWithdrawalsForConsumption(), 20.0 * n) << "household of " << n;
    }
    ASSERT_EQ(sizes.size(), 4u);
    EXPECT_GT(*std::max_element(sizes.begin(), sizes.end()), 0);
    table.cropGrowthHandler = nullptr;
    table.milpTemplates.clear();
}
