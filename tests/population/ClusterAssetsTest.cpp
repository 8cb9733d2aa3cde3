// Assets, liquidity, finances and vintages of farm households generated from
// a survey cluster: a small network of three segments, a cluster without
// household members whose asset lottery rows draw fixed numbers, and
// households with a few plots of 1 ha.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <deque>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "TestSupport.h"
#include "agents/farm/FarmClusterHousehold.h"
#include "agents/farm/agentF.h"
#include "base/FormatText.h"
#include "base/SettingsHandler.h"
#include "control/RandomNumbers.h"
#include "households/lsfarm.h"
#include "landscape/tevraPlotCell.h"
#include "markets/AgentProducerOrganization.h"
#include "population/c_liste.h"
#include "population/cluster.h"
#include "population/s_liste.h"
#include "population/segment.h"
#include "region/GlobalPointers.h"
#include "region/RegionTestSupport.h"
#include "utilities/FinancialHelpers.h"
#include "utilities/TimeHandler.h"

namespace {
// The household as the agent list hands it to its cluster.
struct Generated {
    explicit Generated(agentF& h) : view(h) {}
    operator ClusterHousehold&() { return view; }
    FarmClusterHousehold view;
};
}  // namespace

using regiontest::BasicData;
using regiontest::fatalMessageOf;

namespace {
// An investment object of the test network: ID, network type, price,
// lifespan, soil type, minimum size, LP column, capacity per unit and the
// segment it belongs to.
struct Obj {
    int id;
    int type;
    double price;
    int life;
    int soil;
    double minSize;
    int lp = 30;
    double rhs = 1.0;
    int innov = 2;
};

std::string num(double v) {
    std::string t = std::to_string(v);
    return t;
}

std::string networkText(const std::vector<Obj>& objects) {
    std::string t = std::to_string(objects.size()) + "\n";
    for (const Obj& o : objects) {
        t += std::to_string(o.id) + " -1 " + std::to_string(o.type) + " 1\n";
        t += num(o.price) + " " + std::to_string(o.life) + " " + std::to_string(o.soil) + " " + num(o.minSize) + "\n";
        t += std::to_string(o.lp) + " -1 -1 " + num(o.rhs) + "\n";
        t += std::to_string(o.innov) + " 0.5 0.05\nObject\n";
    }
    return t;
}

// Liquidity 250 and leverage 1 (no household members).
const char* kReserved = "9 -4 0   100 250\n8 -5 0   100 1\n";

class ClusterAssetsTest : public regiontest::RegionFixture {
protected:
    void SetUp() override {
        RegionFixture::SetUp();
        useBasicData(data);
        settings().setMaxloop(10);
        settings().setShareDemandMet(0.5);
        setRandomState(-5);
    }
    void TearDown() override {
        globalTimeHandler.reset();
        globalTimeHandler.setNumIrrigationMonths(0);
    }

    // The network of the objects with the segments 0, 1 and 2.
    s_liste& useNetwork(const std::vector<Obj>& objects) {
        NetworkSetup setup;
        setup.typen = 2;
        setup.overlap = 1.0;
        setup.speclMdl = getSpeclMdl();
        setup.numRoundsOfFirstMarket = [] { return 4; };
        setup.permanentCrops = [] { return nullptr; };  // no table of perennial crops
        // As the region links it: the network's file of attached objects
        // tells the plots how many capacity layers they have.
        setup.setNumPlotCapacityLayers = [](int n) { setNumberOfPlotCapacityLayers(n); };
        net = std::make_unique<s_liste>(settings(), globalTimeHandler, 0, setup);
        writeData("Net.dat", networkText(objects));
        net->readInputFromFile((datDir() / "s1Net.dat").string());
        for (int k = 0; k < 3; ++k) {
            const std::string name = "Seg" + std::to_string(k) + ".dat";
            writeData(name, num(0.1 * (k + 1)) + "\n12.5\n0.08 0.1 0.03 0.4\n100 50 0.2\n0\n10 20\n");
            net->addSegment((datDir() / ("s1" + name)).string());
        }
        return *net;
    }
    // A cluster of 5 households without members and the given asset rows.
    ccluster& useCluster(int rows, const std::string& objectRows, int stages = 1) {
        PopulationSetup setup;
        setup.numLabourSpans = [] { return 1; };
        setup.numNutrients = [] { return 1; };
        pop = std::make_unique<c_liste>(settings(), globalTimeHandler, currentRandomStream(), 0, setup);
        pop->readInputFromFile(testsupport::dataPath("population/basic_pop.dat"));
        writeData("Clu0_0.dat",
                  "5\n0 0\n" + std::to_string(rows) + " " + std::to_string(stages) + "\n" + objectRows + "0\n");
        pop->addCCluster((datDir() / "s1Clu0_0.dat").string());
        return static_cast<ccluster&>(*pop->getCluster(0));
    }
    // A household of segment `seg` with one plot of 1 ha per entry of
    // `soils` and 50 of liquid means.
    agentF& household(int seg, const std::vector<int>& soils, int fst = 7) {
        households.push_back(std::make_unique<agentF>(static_cast<int>(households.size()) + 1, 0, 1, 0, 0, 0, fst, seg,
                                                      -1, std::pair<int, int>{0, 0}, table.farmServices(), settings()));
        agentF& h = *households.back();
        for (int s : soils) {
            plots.emplace_back(static_cast<int>(plots.size()), 3, 0, 1);
            plots.back().setSoilType(s);
            h.insertPlot(&plots.back());
        }
        h.setLiquidMeans(50.0);
        return h;
    }
    void generate(ccluster& c, agentF& h) {
        c.assignFamMembers(Generated(h), *pop, 17);
        c.assignAssetsToAgent(Generated(h), *net, facts);
    }
    static double distribCell(const cluster& c, int row, int lotteryRow) {
        return c.getDistrib().getValue(row, 8 + c.getNumberSexAgeGroups() + lotteryRow);
    }
    std::string logFile() const {
        return testsupport::readFile(dir / "run" / "out" / "test" / "AgentAssetsInCluster0_0.tst");
    }

    BasicData data;
    GlobalPointers table;
    std::unique_ptr<s_liste> net;
    std::unique_ptr<c_liste> pop;
    std::deque<tevraPlotCell> plots;
    std::vector<std::unique_ptr<agentF>> households;
    GenerationFacts facts;
};

// Objects of one soil type share its land, objects without a soil type see
// the farm's total land and do not reduce it, an object whose minimum size
// does not fit is skipped, an object drawn too large is drawn again up to
// MAXLOOP times and set to 0; perennial crops block their plots; a more
// innovative object moves the household to its segment; the liquidity is
// added to the household's liquid means.
TEST_F(ClusterAssetsTest, DrawsAreCheckedAgainstTheLandAndBooked) {
    useNetwork({{100, 0, 1000, 10, 0, 1.0, 30, 1.0, 1},
                {101, 0, 500, 4, -1, 0.5, 31, 1.0, 2},
                {102, 0, 200, 20, 1, 2.0, 32, 1.0, 2},
                {103, 0, 300, 25, 1, 0.1, 33, 1.0, 2}});
    facts.isPerennial = [](int o) { return o == 103; };
    ccluster& c =
        useCluster(6, "100 0 1   100 2\n102 0 1   100 1\n103 1 1   100 1\n101 0 1   100 9\n" + std::string(kReserved));
    agentF& h = household(2, {0, 0, 0, 1});
    settings().setTestFlag(68);
    settings().setTestFlag(1);
    const std::string out = testsupport::capturedStdout([&] { generate(c, h); });

    ASSERT_EQ(h.getNumberOfInventarizedAssets(), 2);
    const assetInventoryEntry first = h.copyAsset(0);
    EXPECT_EQ(first.status, "x");
    EXPECT_EQ(first.objectID, 100);
    EXPECT_EQ(first.Age, -1);
    EXPECT_EQ(first.n, 2.0);
    EXPECT_EQ(first.PP, 1000.0);
    EXPECT_EQ(first.self, 1.0);
    EXPECT_EQ(first.i, 0.0);
    EXPECT_EQ(h.copyAsset(1).objectID, 103);
    EXPECT_EQ(h.copyAsset(1).n, 1.0);
    // The plot of soil type 1 holds the perennial crop.
    EXPECT_EQ(h.getParcelList().countPermanentCropPlotsOfSoilType(1), 1);
    EXPECT_EQ(h.getParcelList().countPermanentCropPlotsOfSoilType(0), 0);
    // Object 100 belongs to segment 1.
    EXPECT_EQ(h.getSegmentID(), 1);
    EXPECT_EQ(h.getSegment()->getSegmentId(), 1);
    EXPECT_EQ(h.getLiquidMeans(), 300.0);

    // Drawn units, -1 for the skipped object, the liquidity after it was added.
    const std::vector<double> recorded = {2, -1, 1, 0, 300};
    for (int r = 0; r < 5; ++r) EXPECT_EQ(distribCell(c, 1, r), recorded[static_cast<std::size_t>(r)]) << r;
    // Statistics: units and households per row.
    const MatrixDouble& lottery = c.getAssetLottery();
    const int last = lottery.cols() - 1;
    const std::vector<std::pair<double, double>> statistics = {{1, 2}, {0, 0}, {1, 1}, {0, 0}};
    for (int r = 0; r < 4; ++r) {
        EXPECT_EQ(lottery.getValue(r, last - 1), statistics[static_cast<std::size_t>(r)].first) << r;
        EXPECT_EQ(lottery.getValue(r, last), statistics[static_cast<std::size_t>(r)].second) << r;
    }

    const std::string log = logFile();
    EXPECT_EQ(
        log.rfind("\n---------- next agent ----------\nAgent[1]\tFstID[7]\tPopID[0]\tCluID[0]\nha_type0\t3.000000\n"
                  "ha_type1\t1.000000\n",
                  0),
        0u)
        << log;
    EXPECT_NE(log.find("For object[102] not enough land of type[1] available\n"), std::string::npos);
    // After object 100: 1 ha of type 0 left.
    EXPECT_NE(log.find("initial\tremaining hectares\n3.000000\t1.000000\n1.000000\t1.000000\n"), std::string::npos);
    EXPECT_NE(
        log.find("Completed assignment of agent assets (incl. liquidity)\nAssets of agent[1][0] with farmstead[7]:"),
        std::string::npos);
    EXPECT_NE(out.find("Object[9] is not investment good\n"), std::string::npos);
    EXPECT_NE(out.find("For object[102] not enough land of type[1] available\n"), std::string::npos);
    EXPECT_NE(out.find("Info for Agent[1][0]: object[101] cannot be assigned and is set to zero\n"), std::string::npos);
    EXPECT_NE(out.find("Segment[2] (before) Segment[1] (after)\n"), std::string::npos);

    // The next household appends to the log file.
    agentF& second = household(2, {0});
    testsupport::capturedStdout([&] { generate(c, second); });
    const std::string both = logFile();
    EXPECT_EQ(both.rfind(log, 0), 0u);
    EXPECT_NE(both.find("Agent[2]\tFstID[7]"), std::string::npos);
}

// A perennial crop drawn without land per unit passes the land checks; when
// the household has too few plots of its soil type the blocking stops the
// run, saying which household, how much area and which soil type, with the
// report of the household's assets and plots.
TEST_F(ClusterAssetsTest, PerennialsThatDoNotFitTheirSoilStopTheGeneration) {
    useNetwork({{103, 0, 300, 25, 0, 0.5, 33, 1.0, 2}});
    facts.isPerennial = [](int o) { return o == 103; };
    ccluster& c = useCluster(3, "103 0 0   100 2\n" + std::string(kReserved));
    struct Case {
        const char* name;
        std::vector<int> soils;
        std::string logged;  // the explanation before the stop; "" when it fits
    };
    const std::vector<Case> cases = {
        {"no plot of the soil type",
         {1, 1},
         "Error: Agent[7] cannot place 2.000000 ha of permanent crops on its 0 plots (0.000000 ha) of soil type[0]\n"},
        {"one plot too few",
         {0, 1},
         "Error: Agent[7] cannot place 2.000000 ha of permanent crops on its 1 plots (1.000000 ha) of soil type[0]\n"},
        {"enough plots", {0, 0, 1}, ""},
    };
    const std::string report = (dir / "run" / "out" / "test" / "LogFile.tst").string();
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        agentF& h = household(2, k.soils);
        if (k.logged.empty()) {
            testsupport::capturedStdout([&] { generate(c, h); });
            EXPECT_EQ(h.getParcelList().countPermanentCropPlotsOfSoilType(0), 2);
            continue;
        }
        std::string message;
        testsupport::capturedStdout([&] { message = fatalMessageOf([&] { generate(c, h); }); });
        EXPECT_EQ(message,
                  "Error for Agent[7] in <blockPlotsWithPermanentCrops>\nSaved error report to " + report + "\n");
        EXPECT_NE(errorLog().find(k.logged), std::string::npos) << errorLog();
        const std::string saved = testsupport::readFile(report);
        EXPECT_NE(saved.find("soilType\t0\nexistingHa\t0.000000\ndeltaHa\t2.000000\noutputStr\tAssigningAssets\n"),
                  std::string::npos)
            << saved;
    }
}

// Objects that can be attached to land are spread over the plots with free
// capacity in their layer, one entry per plot (status " ", age 0); an object
// that finds no free capacity stops the run.
TEST_F(ClusterAssetsTest, AttachedObjectsAreSpreadOverPlotsWithFreeCapacity) {
    s_liste& network = useNetwork({{120, 0, 400, 10, -1, 0.0}, {121, 0, 400, 10, -1, 0.0}});
    writeData("InvestmentsAttachedToLand.dat", "1\n2\n120 0 0.75 0 0\n121 0 0.5 0 0\n");
    network.readInvestmentsAttachedToLand();
    ccluster& c = useCluster(4, "120 0 0   100 2\n121 0 0   100 5\n" + std::string(kReserved));
    agentF& h = household(2, {0, 0});
    settings().setTestFlag(44);
    std::string message;
    const std::string out = testsupport::capturedStdout([&] { message = fatalMessageOf([&] { generate(c, h); }); });
    EXPECT_NE(out.find("\nStart assigning objects of oid 120 to agent 7 (Object will be attached to land)\n"),
              std::string::npos);
    EXPECT_EQ(message,
              "Error when assigning asset of type 121 to agent 7 [1]: No plot with sufficient capacity!\n(Remaining "
              "size of investment good: 4.0000)\n");
    // 2 units of 0.75 each: 1 / 0.75 units on the last plot, the rest on the
    // first; of the 5 units of 0.5 one finds room on the first plot.
    ASSERT_EQ(h.getNumberOfInventarizedAssets(), 3);
    const assetInventoryEntry last = h.copyAsset(0);
    const assetInventoryEntry first = h.copyAsset(1);
    EXPECT_EQ(last.status, " ");
    EXPECT_EQ(last.Age, 0);
    EXPECT_EQ(last.PP, 400.0);
    EXPECT_NEAR(last.n, 1.0 / 0.75, 1e-12);
    EXPECT_NEAR(first.n, 2.0 - 1.0 / 0.75, 1e-12);
    EXPECT_NE(last.plotCol, first.plotCol);
    EXPECT_EQ(h.copyAsset(2).objectID, 121);
    EXPECT_NEAR(h.copyAsset(2).n, 1.0, 1e-12);
    EXPECT_EQ(h.copyAsset(2).plotCol, first.plotCol);
    EXPECT_EQ(plots[0].getFreeCapacity(0), 0.0);
    EXPECT_EQ(plots[1].getFreeCapacity(0), 0.0);
    EXPECT_EQ(plots[static_cast<std::size_t>(first.plotCol)].getNumberOfAssets(), 2);
}

// The region tells the plots the number of capacity layers through the
// network; a network without that link stops when it reads the file.
TEST_F(ClusterAssetsTest, AttachedObjectsFileNeedsTheLinkToThePlots) {
    NetworkSetup setup;
    setup.typen = 2;
    setup.numRoundsOfFirstMarket = [] { return 4; };
    setup.permanentCrops = [] { return nullptr; };  // no table of perennial crops
    s_liste unlinked(settings(), globalTimeHandler, 0, setup);
    writeData("InvestmentsAttachedToLand.dat", "1\n2\n120 0 0.75 0 0\n121 0 0.5 0 0\n");
    EXPECT_EQ(fatalMessageOf([&] { unlinked.readInvestmentsAttachedToLand(); }),
              "Error: the innovation network needs the plot capacity layers, which was never set up\n");
}

// Memberships in producer organisations: with organisations the household
// applies to the one handling the object and joins it; without them the
// object becomes one of the household's symbolic objects. Either way it is
// booked as owned and uses its land.
TEST_F(ClusterAssetsTest, MembershipsJoinTheProducerOrganisation) {
    useNetwork({{130, 0, 10, 10, 0, 0.0}});
    table.producerOrganizations.push_back(std::make_unique<AgentProducerOrganization>(0, 0, settings()));
    table.producerOrganizations[0]->addMembershipType(130);
    ccluster& c = useCluster(3, "130 2 1   100 1\n" + std::string(kReserved));
    settings().setProducerOrganization(1);
    agentF& member = household(2, {0, 0});
    generate(c, member);
    EXPECT_EQ(table.producerOrganizations[0]->getMembers(), std::vector<int>{7});
    ASSERT_EQ(member.getNumberOfInventarizedAssets(), 1);
    EXPECT_EQ(member.copyAsset(0).objectID, 130);
    EXPECT_EQ(member.copyAsset(0).status, "x");

    settings().setProducerOrganization(0);
    agentF& symbolic = household(2, {0, 0}, 8);
    generate(c, symbolic);
    EXPECT_TRUE(symbolic.hasSymbolicObject(130));
    EXPECT_EQ(table.producerOrganizations[0]->getMembers(), std::vector<int>{7});
    EXPECT_EQ(symbolic.getNumberOfInventarizedAssets(), 1);
}

TEST_F(ClusterAssetsTest, UnwritableLogFileStopsTheGeneration) {
    useNetwork({{100, 0, 1000, 10, 0, 1.0}});
    ccluster& c = useCluster(2, kReserved);
    agentF& h = household(2, {0});
    std::filesystem::remove_all(dir / "run" / "out" / "test");
    settings().setTestFlag(68);
    EXPECT_EQ(fatalMessageOf([&] { generate(c, h); }),
              "Error when writing to " + (dir / "run" / "out" / "test" / "AgentAssetsInCluster0_0.tst").string() +
                  "\nNo such file or directory\n");
}

// A lottery value of 0 ends the draws at once; a liquidity below one
// currency unit is logged.
TEST_F(ClusterAssetsTest, ZeroDrawsEndAtOnceAndNoWorkingCapitalIsLogged) {
    useNetwork({{100, 0, 1000, 10, 0, 1.0}});
    ccluster& c = useCluster(3, "100 0 1   100 0\n9 -4 0   100 0.5\n8 -5 0   100 0\n");
    agentF& h = household(2, {0});
    h.setLiquidMeans(0.0);
    generate(c, h);
    EXPECT_EQ(h.getNumberOfInventarizedAssets(), 0);
    EXPECT_EQ(distribCell(c, 1, 0), 0.0);
    EXPECT_EQ(c.getAssetLottery().getValue(0, c.getAssetLottery().cols() - 2), 0.0);
    EXPECT_EQ(h.getLiquidMeans(), 0.5);
    EXPECT_NE(errorLog().find("Debug: Agent[1][0] without any working capital\nCheck '" +
                              (datDir() / "s1Clu0_0.dat").string() + "' and change lottery value for liquidity\n"),
              std::string::npos);
}

// With actual data the units and the liquidity are copied without checks and
// the liquidity is added to what the household holds.
TEST_F(ClusterAssetsTest, ActualDataAreCopiedWithoutChecks) {
    settings().setInputLt2(1);
    useNetwork({{100, 0, 1000, 10, 0, 1.0}});
    ccluster& c = useCluster(3, "100 0 1\n9 -4 0\n8 -5 0\n");
    // Columns: seed, population, cluster, catchment, AgentID, FstID, sector,
    // plots, then the three lottery rows.
    writeData("Assets0_0.dat",
              "3\n0 0 0 0 0 0 0 0 100 9 8\n"
              "17 0 0 0 1 7 1 1   5 40 0\n"
              "17 0 0 0 2 8 1 1   1 10 0.25\n");
    c.readAssetsFromFile();
    agentF& h = household(2, {0});
    generate(c, h);
    ASSERT_EQ(h.getNumberOfInventarizedAssets(), 1);
    EXPECT_EQ(h.copyAsset(0).n, 5.0);  // 5 ha on a farm of 1 ha: not checked
    EXPECT_EQ(h.getLiquidMeans(), 90.0);
    EXPECT_EQ(distribCell(c, 1, 0), 5.0);
    EXPECT_EQ(distribCell(c, 1, 1), 90.0);
    c.assignFinancesToAgent(Generated(h), *net, facts);
    EXPECT_EQ(distribCell(c, 1, 2), 0.0);
    EXPECT_EQ(h.getDebtCapital(), 0.0);
    EXPECT_EQ(h.copyAsset(0).self, 1.0);
}

// With irrigation the minimum size must find its share of the expected
// supply in every month, and each draw the share of its whole demand; the
// supply left shrinks by every object assigned.
TEST_F(ClusterAssetsTest, WaterChecksUseTheExpectedSupplyLeft) {
    settings().setWithIrrigation(1);
    globalTimeHandler.setNumIrrigationMonths(2);
    useNetwork({{110, 0, 100, 10, 0, 1.0, 8, 1.0},
                {111, 0, 100, 10, 0, 1.0, 8, 1.0},
                {112, 0, 100, 10, 0, 1.0, 8, 1.0},
                {113, 0, 100, 10, 0, 1.0, 9, 1.0}});
    // Activity 0 (LP column 8) needs 1 and 2 per ha in the two months.
    facts.waterSystemEfficiency = 0.5;
    facts.reUseCoefficient = 0.8;
    facts.cropWaterActivity = [](int column) { return column == 8 ? 0 : -1; };
    facts.irrigationDemand = [](int, int month) { return month == 0 ? 1.0 : 2.0; };
    ccluster& c =
        useCluster(6, "110 0 0   100 3\n111 0 0   100 1\n112 0 0   100 1\n113 0 0   100 4\n" + std::string(kReserved));
    agentF& h = household(2, {0, 0, 0});
    h.setNetInflow(0, 10.0);
    h.setNetInflow(1, 3.0);  // supply 4 and 1.2
    settings().setTestFlag(68);
    settings().setTestFlag(1);
    const std::string out = testsupport::capturedStdout([&] { generate(c, h); });
    settings().unsetTestFlag(1);
    for (const char* line :
         {"Object[110]: MinSize[0.000000] Capac[1.000000] Activ[8]\n", "Activity[8] Demand_1: 2.000000\n",
          "Info Agent[1][0]: random assignment failed with demand share[0.500000]\nMinimum water demand[3.000000] for "
          "3.000000 units[110] not met in month[1]\n",
          "Object[111]: units[1.000000] avail?[1]\nMon.[0] Q[1.000000] N[4.000000]\nMon.[1] Q[2.000000] N[1.200000]\n",
          "... checking water demand for minimum investment size with demand share[0.500000]\nInfo: Minimum water "
          "demand of 1.000000 not met in month[1]\n",
          " .... continue with next object", "Info: Object without irrigation water demand"})
        EXPECT_NE(out.find(line), std::string::npos) << line;
    // 110: 3 units need 0.5 x 2 x 3 = 3 > 1.2 in month 1 at every draw: 0.
    // 111: 1 unit needs 1 <= 1.2, leaving 0.2. 112: its minimum size needs
    // 1 > 0.2: skipped. 113 has no irrigation demand.
    const std::vector<double> recorded = {0, 1, -1, 4};
    for (int r = 0; r < 4; ++r) EXPECT_EQ(distribCell(c, 1, r), recorded[static_cast<std::size_t>(r)]) << r;
    const std::string log = logFile();
    EXPECT_NE(log.find("expected water supply:\nN_0\t4.000000\nN_1\t1.200000\n"), std::string::npos) << log;
    EXPECT_NE(log.find("perHa\t2.000000\tperUnit\t2.000000\n"), std::string::npos);
    EXPECT_NE(log.find("\nInfo: random assignment failed with demand share[0.500000]\nMinimum water demand[3.000000] "
                       "for 3.000000 units[110] not met in month[1]\n"),
              std::string::npos);
    EXPECT_NE(log.find("Comparing object's demand and available supply of water\nObject[111]: demand met?[1]\n"
                       "Q\t1.000000\tN\t4.000000\nQ\t2.000000\tN\t1.200000\n"),
              std::string::npos);
    EXPECT_NE(log.find("... checking water demand for minimum investment size with demand share[0.500000]\n"
                       "Minimum water demand of 1.000000 not met in month[1]\n"),
              std::string::npos);

    // Test flag 69 drops the demand share for the rest of the run: no water
    // check holds the draws back.
    settings().setTestFlag(69);
    agentF& second = household(2, {0, 0, 0}, 8);
    generate(c, second);
    EXPECT_EQ(getShareDemandMet(), 0.0);
    EXPECT_EQ(distribCell(c, 2, 0), 3.0);

    // The region always gives the sector's demands; without them the first
    // object with a crop-water activity stops the generation.
    facts.irrigationDemand = nullptr;
    agentF& unlinked = household(2, {0, 0, 0}, 9);
    EXPECT_EQ(fatalMessageOf([&] { generate(c, unlinked); }),
              "Error: the asset generation needs the sector's irrigation water demands, which was never set up\n");
}

// Livestock: every whole unit becomes one animal of a random age below the
// type's lifespan, booked as one unit of that age.
TEST_F(ClusterAssetsTest, LivestockUnitsGetRandomAges) {
    data.livst = 1;
    useBasicData(data);
    settings().setMaxloop(10);
    table.livestockParameters = std::make_unique<lsfarm>(settings());
    useNetwork({{1, 0, 250, 10, -1, 0.0}});
    facts.isLivestock = [](int o) { return o == 1; };
    facts.livestockLifespan = [](int) { return 10; };
    ccluster& c = useCluster(3, "1 0 0   100 3.7\n" + std::string(kReserved));
    agentF& h = household(2, {0});
    generate(c, h);
    ASSERT_EQ(h.getNumberOfInventarizedAssets(), 3);
    EXPECT_EQ(h.getHerd().getNumUnits(), 3);
    for (int k = 0; k < 3; ++k) {
        const assetInventoryEntry e = h.copyAsset(k);
        EXPECT_EQ(e.n, 1.0);
        EXPECT_EQ(e.PP, 250.0);
        EXPECT_TRUE(e.Age >= 0 && e.Age < 10) << e.Age;
    }
    EXPECT_EQ(h.getHerd().countUnitsOfTypeAndAge(1, 0, 10), 3);
    EXPECT_EQ(distribCell(c, 1, 0), 3.7);

    // Vintages keep the drawn ages.
    const std::vector<int> ages = {h.copyAsset(0).Age, h.copyAsset(1).Age, h.copyAsset(2).Age};
    c.assignFinancesToAgent(Generated(h), *net, facts);
    for (int k = 0; k < 3; ++k) EXPECT_EQ(h.copyAsset(k).Age, ages[static_cast<std::size_t>(k)]);

    facts.livestockLifespan = [](int) { return -1; };
    agentF& second = household(2, {0});
    EXPECT_EQ(fatalMessageOf([&] { generate(c, second); }),
              "Error Agent[2][1] in Cluster[0][0]: inconsistent lifespan for type[1]\nCheck livestock input file\n");

    // With the livestock model the region always gives the livestock types
    // (for the assets and again for the finances).
    const std::string unset = "Error: the asset generation needs the livestock types, which was never set up\n";
    facts.livestockLifespan = nullptr;
    agentF& third = household(2, {0});
    EXPECT_EQ(fatalMessageOf([&] { generate(c, third); }), unset);
    facts.isLivestock = nullptr;
    agentF& fourth = household(2, {0});
    EXPECT_EQ(fatalMessageOf([&] { generate(c, fourth); }), unset);
    EXPECT_EQ(fatalMessageOf([&] { c.assignFinancesToAgent(Generated(h), *net, facts); }), unset);
}

// Special model 1: irrigation technology in chunks of the minimum size with
// head and plot units, machinery topped up to the area under it, the hiring
// bounds raised.
TEST_F(ClusterAssetsTest, SpecialModelOneBooksChunksHeadsAndMachinery) {
    settings().setSpeclMdl(1);
    useNetwork({{300, 13, 900, 10, 0, 2.0},
                {303, 3, 800, 10, 0, 35.0},
                {305, 5, 1, 1, -1, 0.0},
                {308, 8, 5000, 8, -1, 0.0},
                {310, 10, 1, 1, -1, 0.0},
                {321, 21, 2000, 10, -1, 0.0},
                {322, 22, 100, 10, -1, 0.0},
                {326, 26, 700, 8, -1, 0.0, 30, 1.0, 1}});
    // Rows of the head, plot, hiring and machinery objects come first and
    // draw nothing.
    ccluster& c = useCluster(10,
                             "321 99 0   100 0\n322 99 0   100 0\n305 99 0   100 0\n310 99 0   100 0\n"
                             "326 99 0   100 0\n300 13 1   100 5\n303 3 1   100 35\n308 8 0   100 1\n" +
                                 std::string(kReserved));
    agentF& h = household(2, std::vector<int>(40, 0));
    settings().setTestFlag(68);
    settings().setTestFlag(1);
    const std::string out = testsupport::capturedStdout([&] { generate(c, h); });
    for (const char* line :
         {"\n5.000000 ha advanced irrigation technology (head[321] plot[322]) assigned\nAssets of farm",
          "... head unit updated in statistics... plot unit updated in statistics",
          "\n7 additional units of machineryT2 assigned\nAssets of farm", "... and updated in statistics",
          "\nupper bound for hiring machineryT2 increasedAssets of farm",
          "\nupper bound for hiring of peak labor increasedAssets of farm"})
        EXPECT_NE(out.find(line), std::string::npos) << line;

    struct Booked {
        int objectID;
        double n;
    };
    const std::vector<Booked> expected = {{300, 2}, {321, 1}, {322, 2}, {300, 3},     {322, 3}, {303, 35},
                                          {308, 1}, {308, 7}, {326, 8}, {310, 50000}, {305, 27}};
    ASSERT_EQ(h.getNumberOfInventarizedAssets(), static_cast<int>(expected.size()));
    for (std::size_t k = 0; k < expected.size(); ++k) {
        const assetInventoryEntry e = h.copyAsset(static_cast<int>(k));
        EXPECT_EQ(e.objectID, expected[k].objectID) << k;
        EXPECT_EQ(e.n, expected[k].n) << k;
        EXPECT_EQ(e.status, "x") << k;
        EXPECT_EQ(e.Age, -1) << k;
    }
    // Head 1, plot 5, hiring 50000 (any type-3 unit), peak labour 0.75 x 35
    // rounded up, machinery 1 + 7, basic implements 8.
    const std::vector<double> recorded = {1, 5, 27, 50000, 8, 5, 35, 8};
    for (int r = 0; r < 8; ++r) EXPECT_EQ(distribCell(c, 1, r), recorded[static_cast<std::size_t>(r)]) << r;
    // The basic implements belong to segment 1.
    EXPECT_EQ(h.getSegmentID(), 1);
    // 40 ha of irrigation technology block the plots of soil type 0.
    EXPECT_EQ(h.getParcelList().countPermanentCropPlotsOfSoilType(0), 40);
    const std::string log = logFile();
    EXPECT_NE(log.find("\n5.000000 ha advanced irrigation technology (head[321] plot[322]) assigned\n"),
              std::string::npos)
        << log;
    EXPECT_NE(log.find("\n7 additional units of machineryT2 assigned\n"), std::string::npos);
    EXPECT_NE(log.find("\n8 additional units of basic implements assigned\n"), std::string::npos);
    EXPECT_NE(log.find("\nupper bound for hiring machineryT2 increased\n"), std::string::npos);
    EXPECT_NE(log.find("\nupper bound for hiring of peak labor increased\n"), std::string::npos);
}

// Special model 1, the other lottery types: irrigation technology without
// vintages (with head and plot units for 15 and 16), machinery of type 7 and
// 6, raised bounds of types 5 and 10; 5 ha or less under irrigation
// technology add no machinery.
TEST_F(ClusterAssetsTest, SpecialModelOneOtherTypes) {
    settings().setSpeclMdl(1);
    useNetwork({{305, 5, 1, 1, -1, 0.0},
                {310, 10, 1, 1, -1, 0.0},
                {317, 17, 2000, 10, -1, 0.0},
                {318, 18, 100, 10, -1, 0.0},
                {406, 0, 100, 10, -1, 0.0},
                {407, 0, 100, 10, -1, 0.0},
                {416, 16, 900, 10, 0, 1.0},
                {420, 0, 1, 1, -1, 0.0},
                {421, 0, 1, 1, -1, 0.0}});
    ccluster& c = useCluster(11,
                             "317 99 0   100 0\n318 99 0   100 0\n305 99 0   100 0\n310 99 0   100 0\n"
                             "416 16 1   100 2\n406 6 0   100 1\n"
                             "407 7 0   100 2\n420 5 0   100 2.25\n421 10 0   100 4\n" +
                                 std::string(kReserved));
    agentF& h = household(2, {0, 0, 0});
    generate(c, h);
    const std::vector<std::pair<int, double>> expected = {{416, 2}, {317, 1}, {318, 2}, {406, 1},
                                                          {407, 2}, {310, 4}, {305, 6}};
    ASSERT_EQ(h.getNumberOfInventarizedAssets(), static_cast<int>(expected.size()));
    for (std::size_t k = 0; k < expected.size(); ++k) {
        EXPECT_EQ(h.copyAsset(static_cast<int>(k)).objectID, expected[k].first) << k;
        EXPECT_EQ(h.copyAsset(static_cast<int>(k)).n, expected[k].second) << k;
    }
    // Head 1, plot 2; peak labour max(1.5 x 2) + 2.25 = 5.25, rounded up 6.
    EXPECT_EQ(distribCell(c, 1, 0), 1.0);
    EXPECT_EQ(distribCell(c, 1, 1), 2.0);
}

// The chunk limit (MAXLOOP plus the number of whole minimum sizes in the
// units) stops a chunking that does not end: with MAXLOOP -1, 5 units of
// minimum size 2 stop after the first chunk. A minimum size of 0 makes a
// chunk of 0 units, which the inventory refuses.
TEST_F(ClusterAssetsTest, SpecialModelOneChunkLimits) {
    settings().setSpeclMdl(1);
    useNetwork(
        {{303, 3, 800, 10, 0, 2.0}, {305, 5, 1, 1, -1, 0.0}, {310, 10, 1, 1, -1, 0.0}, {311, 3, 800, 10, 0, 0.0}});
    ccluster& c = useCluster(5, "303 3 1   100 5\n305 99 0   100 0\n310 99 0   100 0\n" + std::string(kReserved));
    agentF& h = household(2, std::vector<int>(10, 0));
    settings().setMaxloop(-1);
    EXPECT_EQ(
        fatalMessageOf([&] { generate(c, h); }),
        "Error agent[7]: vintage of object[303] could not be assigned\nCheck minimum investment size[2.000000] in "
        "network file\n");
    EXPECT_EQ(h.getNumberOfInventarizedAssets(), 1);
    EXPECT_EQ(h.copyAsset(0).n, 2.0);

    settings().setMaxloop(10);
    ccluster& zero = useCluster(5, "311 3 0   100 5\n305 99 0   100 0\n310 99 0   100 0\n" + std::string(kReserved));
    agentF& second = household(2, {0});
    EXPECT_EQ(fatalMessageOf([&] { generate(zero, second); }),
              "Warnung: Nicht inventarisierbares Investitionsobjekt\nCode: 311  Anzahl: 0.000000\n");
}

// Special model 3 draws the liquidity again until it reaches 6.25 per
// hectare; a farm without land or a lottery that never reaches it stop the
// run.
TEST_F(ClusterAssetsTest, SpecialModelThreeNeedsMinimumLiquidity) {
    useNetwork({{100, 0, 1000, 10, 0, 1.0}});
    // The members (none) are drawn without the plausibility rules of model 3.
    auto assets = [&](ccluster& c, agentF& h) {
        settings().setSpeclMdl(0);
        c.assignFamMembers(Generated(h), *pop, 17);
        settings().setSpeclMdl(3);
        c.assignAssetsToAgent(Generated(h), *net, facts);
    };
    ccluster& c = useCluster(2, "9 -4 0   50 5  100 30\n8 -5 0   100 0  -1 -1\n", 2);
    agentF& h = household(2, {0, 0, 0, 0});  // 4 ha: 25 needed
    assets(c, h);
    EXPECT_EQ(h.getLiquidMeans(), 80.0);
    EXPECT_EQ(distribCell(c, 1, 0), 80.0);

    agentF& none = household(2, {});
    EXPECT_EQ(fatalMessageOf([&] { assets(c, none); }),
              "Error in <cluster::adjustAssetStructure>\nFarmAgent[7] with farm size of 0.000000\n");
    ccluster& poor = useCluster(2, "9 -4 0   100 5\n8 -5 0   100 0\n");
    agentF& third = household(2, {0, 0, 0, 0});
    EXPECT_EQ(fatalMessageOf([&] { assets(poor, third); }),
              "Error Agent[7] in Cluster[0][0]: MAXLOOP[10] reached when trying to assign minimum liquidity\n");
}

TEST_F(ClusterAssetsTest, FaultyInputStopsTheGeneration) {
    // The asset lottery's refusals name the cluster file after their own text.
    const std::string clusterFile = (datDir() / "s1Clu0_0.dat").string();
    struct Case {
        std::vector<Obj> objects;
        std::string rows;
        int rowCount;
        int segment;
        std::string message;
    };
    const std::vector<Case> cases = {
        {{{100, 0, 1000, 10, 0, 1.0}}, kReserved, 2, 7, "Error for agent[7]: Cannot retrieve pointer to segment[7]\n"},
        {{},
         "100 0 1   100 1\n" + std::string(kReserved),
         3,
         2,
         "Error for 'cluster': Cannot retrieve pointer to network data\n"},
        {{{100, 0, 1000, 10, 0, 1.0}},
         "8 -5 0   100 1\n",
         1,
         2,
         "Error for agent[7]: 'liq' not found in input file of cluster[0][0]\n" + clusterFile +
             ": no row of the asset lottery has type -4\n"},
        {{{100, 0, 1000, 10, 0, 1.0}},
         "101 0 1   100 1\n" + std::string(kReserved),
         3,
         2,
         "Error: no valid row for object[101]  in 'investmentObjectsInNetwork'[0]\n" + clusterFile +
             ": object 101 of row 0 of the asset lottery is no investment object of network 0\n"},
        {{{100, 0, 1000, 10, 3, 1.0}},
         "100 0 1   100 1\n" + std::string(kReserved),
         3,
         2,
         "Error for agent[7]: object[100] needs land of a soil type but has soil type[3]\nCheck network file\n" +
             (datDir() / "s1Net.dat").string() + ": object 100 has soil type 3; the soil types are 0 to 1\n"},
    };
    for (const Case& k : cases) {
        if (k.objects.empty()) {
            net = std::make_unique<s_liste>(settings(), globalTimeHandler, 0);
            NetworkSetup setup;
            setup.typen = 2;
            setup.numRoundsOfFirstMarket = [] { return 4; };
            setup.permanentCrops = [] { return nullptr; };  // no table of perennial crops
            net = std::make_unique<s_liste>(settings(), globalTimeHandler, 0, setup);
            writeData("Seg0.dat", "0.1\n12.5\n0.08 0.1 0.03 0.4\n100 50 0.2\n0\n10 20\n");
            net->addSegment((datDir() / "s1Seg0.dat").string());
            net->addSegment((datDir() / "s1Seg0.dat").string());
            net->addSegment((datDir() / "s1Seg0.dat").string());
        } else {
            useNetwork(k.objects);
        }
        ccluster& c = useCluster(k.rowCount, k.rows);
        agentF& h = household(k.segment, {0});
        EXPECT_EQ(fatalMessageOf([&] { generate(c, h); }), k.message) << k.rows;
    }
}

// The balance sheet: invested capital split by the leverage, the liquidity
// added to assets and equity; every entry then gets its vintage, its price
// and the value and debt still tied up in it.
TEST_F(ClusterAssetsTest, FinancesSplitTheCapitalAndAgeTheAssets) {
    useNetwork({{100, 0, 1000, 10, 0, 1.0}, {101, 0, 500, 1, -1, 0.0}});
    ccluster& c = useCluster(4, "100 0 0   100 2\n101 0 0   100 1\n" + std::string(kReserved));
    agentF& h = household(2, {0});
    generate(c, h);
    settings().setTestFlag(70);
    const std::string out = testsupport::capturedStdout([&] { c.assignFinancesToAgent(Generated(h), *net, facts); });
    EXPECT_EQ(distribCell(c, 1, 3), 1.0);

    // Leverage 1: self-financed share 0.5; 2500 invested, half of it debt.
    const int age = h.getAge();
    EXPECT_TRUE(age >= getMindestalter() && age < getHoechstalter()) << age;
    // Lifespan 10: bounds 18 and 9, the vintage is the age modulo -9 (at
    // least 1); lifespan 1: vintage 1.
    const int vintage = std::max(1, age % (9 - 18));
    const int vintageOfOne = 1;
    EXPECT_EQ(h.copyAsset(0).Age, vintage);
    EXPECT_EQ(h.copyAsset(1).Age, vintageOfOne);
    const double rateSD = net->getSegment(2)->getRateSD();
    double assets = 2500.0 + 300.0;
    double debt = 1250.0;
    assets -= 2000.0 - remainingCapitalValueMixed(10, vintage, 2000.0, rateSD, 0.05, 0.5);
    debt -= 1000.0 - remainingCapitalValue(10, vintage, 1000.0, 0.05);
    assets -= 500.0 - remainingCapitalValueMixed(1, vintageOfOne, 500.0, rateSD, 0.05, 0.5);
    debt -= 250.0 - remainingCapitalValue(1, vintageOfOne, 250.0, 0.05);
    EXPECT_NEAR(h.getTotalAssets(), assets, 1e-9);
    EXPECT_NEAR(h.getDebtCapital(), debt, 1e-9);
    EXPECT_NEAR(h.getEquityCapital(), assets - debt, 1e-9);
    for (int k = 0; k < 2; ++k) {
        const assetInventoryEntry e = h.copyAsset(k);
        EXPECT_EQ(e.self, 0.5);
        EXPECT_EQ(e.i, 0.05);
        EXPECT_EQ(e.status, " ");
    }
    EXPECT_EQ(h.copyAsset(0).PP, 1000.0);  // no past inflation
    EXPECT_NE(out.find("\nLiquidity of agent[1][0]: 300.000000 (before)\n"), std::string::npos) << out;
    EXPECT_NE(out.find("Agent[1][0]: invested capital (hypoth, w/o land): 2500.000000\n"), std::string::npos);
    EXPECT_NE(out.find("Agent[1][0]: DC[1250.000000] EC[1550.000000] Assets[2800.000000] (incl. liq)\n"),
              std::string::npos);
    EXPECT_NE(out.find("\nTotal assets of agent[1][0]: 2000.000000 (before)  2500.000000 (after)"), std::string::npos);
    EXPECT_NE(out.find("... after adjusting vintages..."), std::string::npos);
    EXPECT_NE(out.find(formatText("Agent[1][0]: DC[%f] EC[%f] Assets[%f] (adj)\n", debt, assets - debt, assets)),
              std::string::npos);
    EXPECT_NE(out.find(formatText("total assets (adj): %f -- total liabilities (adj): %f\n", assets, debt)),
              std::string::npos);

    // Leverage 0: shares stay 1, no debt. In a later period every entry gets
    // vintage 1 at its purchase price.
    globalTimeHandler.nextPeriod();
    ccluster& own = useCluster(4, "100 0 0   100 2\n101 0 0   100 1\n9 -4 0   100 250\n8 -5 0   100 0\n");
    agentF& second = household(2, {0});
    generate(own, second);
    own.assignFinancesToAgent(Generated(second), *net, facts);
    EXPECT_EQ(second.getDebtCapital(), 0.0);
    for (int k = 0; k < 2; ++k) {
        EXPECT_EQ(second.copyAsset(k).self, 1.0);
        EXPECT_EQ(second.copyAsset(k).Age, 1);
    }
    const double kept = remainingCapitalValueMixed(10, 1, 2000.0, rateSD, 0.05, 1.0) +
                        remainingCapitalValueMixed(1, 1, 500.0, rateSD, 0.05, 1.0);
    EXPECT_NEAR(second.getTotalAssets(), kept + 300.0, 1e-9);
    EXPECT_NEAR(second.getEquityCapital(), kept + 300.0, 1e-9);

    ccluster& noLeverage = useCluster(1, "9 -4 0   100 250\n");
    agentF& third = household(2, {0});
    generate(noLeverage, third);
    EXPECT_EQ(fatalMessageOf([&] { noLeverage.assignFinancesToAgent(Generated(third), *net, facts); }),
              "Error for agent[3][0]: 'lev' not found in input of cluster[0][0]\n");
}

// With the bounds crossed (lowest age 18 above the lifespan) the vintage is
// the household's age modulo their negative span; a vintage that reaches the
// lifespan is kept in the last year of life, so that no asset holds a
// negative value.
TEST_F(ClusterAssetsTest, VintagesStayWithinTheLifespan) {
    useNetwork({{100, 0, 1000, 5, 0, 1.0}});
    ccluster& c = useCluster(3, "100 0 0   100 1\n9 -4 0   100 0\n8 -5 0   100 0\n");
    int capped = 0;
    for (int i = 0; i < 5; ++i) {
        agentF& h = household(2, {0});
        generate(c, h);
        c.assignFinancesToAgent(Generated(h), *net, facts);
        const int raw = std::max(1, h.getAge() % (4 - 18));
        EXPECT_EQ(h.copyAsset(0).Age, std::min(raw, 4)) << h.getAge();
        if (raw >= 5) ++capped;
        EXPECT_GT(h.getTotalAssets(), 0.0);
    }
    EXPECT_GT(capped, 0);
}

// Special model 5 takes the bounds from the object (and the household's age);
// perennial crops draw their vintage between the bounds.
TEST_F(ClusterAssetsTest, VintageBoundsOfSpecialModelFiveAndPerennials) {
    NetworkSetup setup;
    setup.typen = 2;
    NetworkCatalogue catalogue(0, setup);
    investmentObject o;
    o.objectID = 100;
    o.purPrice = 1000.0;
    o.lifeSpan = 10;
    o.minAgeAtSimulationStart = 2;
    o.maxAgeAtSimulationStart = 6;
    catalogue.objects.push_back(o);
    o.objectID = 103;
    o.lifeSpan = 30;
    catalogue.objects.push_back(o);
    catalogue.index();
    segment seg(settings(), globalTimeHandler, 0, 0, "none", catalogue);
    facts.isPerennial = [](int id) { return id == 103; };
    ccluster c(settings(), globalTimeHandler, currentRandomStream(), 0, 0, "none");
    for (int model : {5, 0}) {
        settings().setSpeclMdl(model);
        agentF& h = household(2, {0});
        h.addAssetToInventory("x", 100, -1, -1, -1, 1000.0, 1.0, 1.0, 0.0, 0.0, 0, -1);
        h.addAssetToInventory("x", 103, -1, -1, -1, 1000.0, 1.0, 1.0, 0.0, 0.0, 0, -1);
        c.assignVintages(Generated(h), seg, 1.0, facts);
        const int age = h.getAge();
        if (model == 5) {
            // Bounds 2 and min(age, 9, 6) = 6: the age modulo 6, at least 2.
            EXPECT_EQ(h.copyAsset(0).Age, std::max(age % 6, 2)) << age;
            EXPECT_TRUE(h.copyAsset(1).Age >= 2 && h.copyAsset(1).Age < 6) << h.copyAsset(1).Age;
        } else {
            // Bounds 18 and 9; the perennial crop 18 and 29.
            EXPECT_EQ(h.copyAsset(0).Age, std::max(1, age % (9 - 18))) << age;
            EXPECT_TRUE(h.copyAsset(1).Age >= 18 && h.copyAsset(1).Age < 29) << h.copyAsset(1).Age;
        }
    }
}

// Past inflation lowers the price paid of an old asset. The generation
// booked the asset at its purchase price (leverage 1: half of it as debt);
// after its vintage the books hold only the value and credit still tied up
// in the lower price: 2 units of 1000 at vintage 10 and 2 % a year were paid
// 2000 / 1.02^10 = 1640.70 and keep the rest of it at the deposit rate (the
// segment's) and the credit rate 0.05 (half each), the credit the rest of
// 820.35 at 0.05. A new asset (vintage 0) keeps its purchase price and its
// whole value and credit. An inflation rate of -1 cannot be divided by.
TEST_F(ClusterAssetsTest, PastInflationSetsThePricePaid) {
    NetworkSetup setup;
    setup.typen = 2;
    NetworkCatalogue catalogue(0, setup);
    investmentObject o;
    o.objectID = 100;
    o.purPrice = 1000.0;
    o.lifeSpan = 20;
    o.rateDC = 0.05;
    o.avgInflationRatePast = 0.02;
    catalogue.objects.push_back(o);
    catalogue.index();
    segment seg(settings(), globalTimeHandler, 0, 0, "none", catalogue);
    useNetwork({{100, 0, 1000, 20, 0, 1.0}});
    ccluster c(settings(), globalTimeHandler, currentRandomStream(), 0, 0, "none");
    // A household of 50 liquid means whose 2 units the generation booked at
    // leverage 1, aged to `vintage`.
    const auto aged = [&](int vintage) -> agentF& {
        agentF& h = household(2, {0});
        Generated generated(h);
        ClusterHousehold& booked = generated;
        h.addAssetToInventory("x", 100, -1, -1, -1, 1000.0, 2.0, 0.5, 0.0, 0.0, 0, -1);
        booked.bookAssetValue(2000.0);
        booked.splitStartCapital(1.0);
        c.adjustVintage(generated, seg, 0, 100, vintage, 2.0, 0.5, false);
        return h;
    };
    agentF& h = aged(10);
    const double paid = 1000.0 / std::pow(1.02, 10);
    EXPECT_DOUBLE_EQ(h.copyAsset(0).PP, paid);
    EXPECT_EQ(h.copyAsset(0).Age, 10);
    const double rateSD = seg.getRateSD();
    const double kept = remainingCapitalValueMixed(20, 10, 2.0 * paid, rateSD, 0.05, 0.5);
    const double owed = remainingCapitalValue(20, 10, paid, 0.05);
    EXPECT_NEAR(h.getTotalAssets(), 50.0 + kept, 1e-9);
    EXPECT_NEAR(h.getDebtCapital(), owed, 1e-9);
    const agentF& fresh = aged(0);
    EXPECT_EQ(fresh.copyAsset(0).PP, 1000.0);
    EXPECT_EQ(fresh.getTotalAssets(), 2050.0);
    EXPECT_EQ(fresh.getDebtCapital(), 1000.0);

    catalogue.objects[0].avgInflationRatePast = -1.0;
    EXPECT_EQ(fatalMessageOf([&] { c.adjustVintage(Generated(h), seg, 0, 100, 3, 2.0, 1.0, false); }),
              "Error in <cluster::adjustVintage>: Cannot divide by zero\nCheck 'avgInflationRatePast' in network "
              "data\n");
}
}  // namespace
