// The agent list's steps of a period on a small chain (a landowner, active
// and inactive farm households): which operations each step calls, in
// which order and under which switches; the shadow prices by the template's
// stage; the objective-value file; the network statistics of the income
// step; the farm exits with their counts, network counts and messages; and
// the users of innovations found through the index of holders.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "agents/farm/agentF.h"
#include "base/FileHandle.h"
#include "base/SettingsHandler.h"
#include "control/ausgabe.h"
#include "milp/mpPrbl.h"
#include "population/c_liste.h"
#include "population/s_liste.h"
#include "region/GlobalPointers.h"
#include "region/RegionTestSupport.h"
#include "region/b_liste.h"
#include "utilities/TimeHandler.h"

using regiontest::BasicData;
using regiontest::fatalMessageOf;
using testsupport::capturedStdout;
using testsupport::readFile;

namespace {

using Log = std::vector<std::string>;

// The view a farm household gets from its agent list: the run's shared
// objects and the calendar the list was built with.
FarmServices householdServices() {
    // Taken as a local copy, so setting the calendar here does not touch the view that
    // globalPointers hands to other callers.
    FarmServices view = globalPointers.farmServices();
    view.calendar = &globalTimeHandler.get();
    return view;
}

// A farm household that records the operations the list calls on it.
class RecordingHousehold : public agentF {
public:
    // The log is kept by address and belongs to the fixture, so operations may be called on the
    // household only while the fixture lives. The exit code is fixed here and read back by the two
    // exit queries below.
    RecordingHousehold(int id, int fst, Log& log, int exitCode = 0, int segment = 0)
        : agentF(id, 0, 0, 0, 0, 0, fst, segment, -1, {-1, -1}, householdServices(), settings()),
          log(&log),
          exitCode(exitCode) {}

    void makeYieldExpectationsTSPC() override { note("yieldsTSPC"); }
    void makeYieldExpectationsCropWat() override { note("yieldsCropWat"); }
    void makeYieldExpectationsExternal() override { note("yieldsExternal"); }
    void makeWaterSupplyExpectation() override { note("waterSupply"); }
    void makeWaterDemandExpectation() override { note("waterDemand"); }
    void makePriceExpectation() override { note("prices"); }
    void updateStartPeriodRHS() override { note("startRHS"); }
    void updateAgentZRow() override { note("zrow"); }
    void implementDeferredInvestments() override { note("deferred"); }
    // The three arguments go into the entry, so "shadow1(1,2) 5" reads as stage 1, first row 1,
    // two rows, farmstead 5.
    void computeShadowPrices(int stage, int first, int count) override {
        note("shadow" + std::to_string(stage) + "(" + std::to_string(first) + "," + std::to_string(count) + ")");
    }
    double investPlanAndKeepObjective(int makesPlan) override { return plan("invest", makesPlan); }
    // Answers true for code -2 alone. A household built with -3 or -8 denies a voluntary exit here
    // and still reports its code through getExitDecision().
    bool checkVoluntaryExitDecision() override {
        note("exitCheck");
        return exitCode == -2;
    }
    void implementInvestmentPlan() override { note("book"); }
    double producPlanAndKeepObjective(int makesPlan) override { return plan("produce", makesPlan); }
    double marketPlanAndKeepObjective(int makesPlan) override { return plan("market", makesPlan); }
    double consumPlanAndKeepObjective(int makesPlan) override { return plan("consume", makesPlan); }
    void harvestCropModels() override { note("cropModels"); }
    void makePlantYields() override { note("plantYields"); }
    void updateEndOfPeriodRHS() override { note("endRHS"); }
    void updateSalesOfLivestock() override { note("sales"); }
    void makeIncomeStatement() override { note("income"); }
    // The entry tells whether the list passed an open events file or null, which is how a test
    // sees the effect of flag 64.
    void updateAgeOfHerdAndHH(std::FILE* events) override { note(events != nullptr ? "age(events)" : "age"); }
    void writeAgentPanelRow(std::FILE*, std::FILE*) override { note("panel"); }
    void writeRHSLHSShadowPrices(std::FILE*) const override { note("k"); }
    // Depends on the farmstead so that rows of different households can be told apart: farmstead 5
    // gives 50, farmstead 8 gives 80.
    double computeLinearObjectiveValue() const override { return 10.0 * getFstID(); }
    double getObjValueInvestment() const override { return 1.5; }
    double getObjValueProduction() const override { return 2.5; }
    int getExitDecision() const override { return exitCode; }
    // This figure, the value added and the plot count are the same for each household, so a total
    // in the network's table shows how many households were counted: 200, 80 and 6 ha mean two.
    double getFactorPaymentBase() const override { return 100.0; }
    double getValueAdded() const override { return 40.0; }
    int getNumberOfPlots() const override { return 3; }

private:
    // Const because some of the overridden queries are const; the entry goes through the pointer,
    // so the household itself does not change. Entries have the form "operation farmstead".
    void note(const std::string& what) const { log->push_back(what + " " + std::to_string(getFstID())); }
    // An argument other than 1 adds "(aux)" to the entry, so an expected log without that suffix
    // also checks that the list passed 1. The returned 0.0 is a dummy: the values in the objective
    // file come from the getters.
    double plan(const char* what, int makesPlan) {
        note(std::string(what) + (makesPlan == 1 ? "" : "(aux)"));
        return 0.0;
    }
    Log* log;
    int exitCode;
};

// A household holding assets (object ID, age) with a fixed value per object.
class Holder : public agentF {
public:
    // The network number is passed on to agentF, where RecordingHousehold always gives 0; this
    // lets a test place holders in different networks.
    Holder(int id, int network, int fst, std::vector<std::pair<int, int>> assets)
        : agentF(id, 0, 0, 0, 0, network, fst, 0, -1, {-1, -1}, householdServices(), settings()),
          assets(std::move(assets)) {}
    int getNumberOfAssets() const override { return static_cast<int>(assets.size()); }
    int getAssetObjectID(int i) const override { return assets.at(static_cast<std::size_t>(i)).first; }
    int getAssetAge(int i) const override { return assets.at(static_cast<std::size_t>(i)).second; }
    // The figures follow from the object code, so sums can be checked by hand: object 5 gives area
    // 10 and benefit 50, object 6 gives 12 and 60, and each gives a value added of 1.
    ObjectShadowValue getShadowValueOfObject(int objectCode) const override {
        return ObjectShadowValue{getFstID(), 2.0 * objectCode, 10.0 * objectCode, 1.0};
    }

private:
    // Order and duplicates are kept as given, since one household may hold the same object twice.
    // A negative age stands for an asset that is only planned.
    std::vector<std::pair<int, int>> assets;
};

// Builds one network, one population and an agent list that starts with the landowner. A test sets
// its switches, adds households, calls a step of the list and compares the shared log, the
// captured output or a written table with what it expects.
class AgentPeriodStepsTest : public regiontest::RegionFixture {
protected:
    // The network with its segments and the population with its cluster must be in the table
    // before makeList(), which hands both to the new agent list.
    void SetUp() override {
        RegionFixture::SetUp();
        useBasicData(data);
        globalTimeHandler.reset();
        // Network 0 with two segments (IDs 0 and 1), three rounds.
        NetworkSetup setup;
        setup.typen = 2;
        setup.overlap = 1.0;
        setup.komm = 0;
        setup.numRoundsOfFirstMarket = [] { return 3; };
        setup.permanentCrops = [] { return nullptr; };  // no table of perennial crops
        table.networkLists.push_back(std::make_unique<s_liste>(settings(), globalTimeHandler, 0, setup));
        s_liste& net = *table.networkLists[0];
        net.readInputFromFile(testsupport::dataPath("population/network0.dat"));
        // The two segments differ in their first value, 0.1 and 0.2. Both passes write the same
        // file, so each segment has to be added before the next pass overwrites it.
        for (const char* threshold : {"0.1", "0.2"}) {
            writeData("Seg.dat",
                      std::string(threshold) + "\n12.5\n0.08 0.1 0.03 0.4\n100 50 0.2\n2\n3 5 0\n7 2 1\n10 20\n");
            net.addSegment((datDir() / "s1Seg.dat").string());
        }
        net.initInnovations();
        net.initExitStatistics();
        table.populationLists.push_back(
            std::make_unique<c_liste>(settings(), globalTimeHandler, currentRandomStream(), 0));
        writeData("Clu0_0.dat", "0\n0 0\n0 0\n0\n");
        table.populationLists[0]->addCCluster((datDir() / "s1Clu0_0.dat").string());
        makeList();
    }
    void TearDown() override {
        // The exit test points this global at a writer on its own stack; clearing it keeps a
        // dangling pointer from reaching the next test.
        theOutputWriter = nullptr;
        globalTimeHandler.reset();
    }
    // The list, with a farm template of the first market whose shadow
    // prices are computed at `stage` (none: no template).
    void makeList(int stage = -9) {
        FarmServices services = table.farmServices();
        if (stage != -9) {
            // The cut below removes six characters without looking at them, so the template file
            // must end in exactly three lines of "0" with plain line feeds.
            std::string text = readFile(testsupport::dataPath("farm/farmTemplate.dat"));
            // The template's tail: no EE conversions, the shadow prices
            // (count 2 from row 1 at the stage), no changing coefficients.
            text = text.substr(0, text.size() - std::string("0\n0\n0\n").size());
            // For stage 2 the new tail reads "0", "2", "2 1", "0": no conversions, two shadow
            // prices, stage 2 from row 1, no changing coefficients.
            text += "0\n2\n" + std::to_string(stage) + " 1\n0\n";
            writeData("Template.dat", text);
            // The outer index is the template's type, here 1 for farms. Clearing it first lets a
            // test call makeList() again with another stage without keeping the earlier template
            // in slot 0.
            templates.resize(2);
            templates[1].clear();
            templates[1].push_back(std::make_unique<mpPrbl>(settings(), globalTimeHandler, 1, 0));
            templates[1][0]->LP_readInputFromFile((datDir() / "s1Template.dat").string(), 1);
            services.milpTemplates = &templates;
        }
        // Replaces an earlier list, so households added before this call are not in the new one
        // and a test has to add them again.
        list = std::make_unique<b_liste>(0, table.networkLists, table.populationLists, services, globalTimeHandler,
                                         settings(), globalPointers);
        // The landowner becomes the first agent with ID 0, which is why the expected chains start
        // with 0.
        list->createAgentL(0, 0);
    }
    // The household is allocated here and handed to the list, and the test does not delete it. Its
    // active flag is set before it joins the chain.
    RecordingHousehold* add(int id, int fst, int exitCode = 0, bool active = true, int segment = 0) {
        auto* h = new RecordingHousehold(id, fst, log, exitCode, segment);
        h->setActive(active ? 1 : 0);
        list->addAgent(h);
        return h;
    }
    std::vector<int> chain() const {
        std::vector<int> ids;
        for (agent* a = list->getFirstAgent(); a != nullptr; a = a->getNext()) ids.push_back(a->getAgentID());
        return ids;
    }
    // Takes the writer as a pointer to a member function, so one helper serves both the innovation
    // table and the segment table of network 0.
    std::string networkTable(void (s_liste::*write)(FILE*) const) {
        const std::string path = (dir / "table.txt").string();
        {
            // The handle lives in its own block so that the file is closed, and its buffer written
            // out, before the text is read back.
            FileHandle f(std::fopen(path.c_str(), "w"));
            (table.networkLists[0].get()->*write)(f.get());
        }
        return readFile(path);
    }

    BasicData data;
    GlobalPointers table;
    // Declared before the list because the list's services point at it: members are destroyed in
    // reverse order, so the templates outlive the list.
    std::vector<std::vector<std::unique_ptr<mpPrbl>>> templates;
    std::unique_ptr<b_liste> list;
    Log log;
};

// One combination of crop model and irrigation switch with the full log it must produce; the name
// becomes the suffix of the test's name.
struct ExpectationCase {
    const char* name;
    int cropg;
    int irrigation;
    Log expected;
};

class ExpectationStepTest : public AgentPeriodStepsTest, public ::testing::WithParamInterface<ExpectationCase> {};

// The whole log is compared, so a missing, additional or misplaced call fails the case, and so
// does any entry of farmstead 6.
TEST_P(ExpectationStepTest, ActiveHouseholdsFormTheirExpectationsInOrder) {
    s().setCropgMdl(GetParam().cropg);
    s().setWithIrrigation(GetParam().irrigation);
    add(1, 5);
    add(2, 6, 0, false);  // inactive: nothing
    list->agentsMakeNewExpectations();
    EXPECT_EQ(log, GetParam().expected);
}

// The crop model decides just the entries at the front; prices, start values, objective row and
// deferred investments follow in the same order in each case. The water expectations appear in the
// irrigated case, after the yields and before the prices.
INSTANTIATE_TEST_SUITE_P(
    Models, ExpectationStepTest,
    ::testing::Values(
        ExpectationCase{"noCropModel", 0, 0, {"prices 5", "startRHS 5", "zrow 5", "deferred 5"}},
        ExpectationCase{"soilModel", 1, 0, {"yieldsTSPC 5", "prices 5", "startRHS 5", "zrow 5", "deferred 5"}},
        ExpectationCase{
            "cropWaterIrrigated",
            2,
            1,
            {"yieldsCropWat 5", "waterSupply 5", "waterDemand 5", "prices 5", "startRHS 5", "zrow 5", "deferred 5"}},
        ExpectationCase{"externalModel", 3, 0, {"yieldsExternal 5", "prices 5", "startRHS 5", "zrow 5", "deferred 5"}}),
    [](const ::testing::TestParamInfo<ExpectationCase>& info) { return std::string(info.param.name); });

// Investment plans of both active households come first. Exit check and booking then alternate
// within one walk, and production follows in a third. The household with code -2 is still in the
// chain afterwards, because this step does not remove anyone.
TEST_F(AgentPeriodStepsTest, PlanningWalksEndForEveryHouseholdBeforeTheNextBegins) {
    add(1, 5);
    add(2, 6, 0, false);
    add(3, 8, -2);  // chooses to leave: still books and plans its production
    const std::string out = capturedStdout([&] { list->agentsMakeNewPlanningDecisions(); });
    EXPECT_EQ(
        log, (Log{"invest 5", "invest 8", "exitCheck 5", "book 5", "exitCheck 8", "book 8", "produce 5", "produce 8"}));
    EXPECT_EQ(out, "");
    EXPECT_EQ(chain(), (std::vector<int>{0, 1, 2, 3}));
}

// The expected log of each of the three planning steps, for a template that names this stage.
struct StageCase {
    int stage;
    Log planning;
    Log marketing;
    Log consumption;
};

class ShadowPriceStageTest : public AgentPeriodStepsTest, public ::testing::WithParamInterface<StageCase> {};

TEST_P(ShadowPriceStageTest, ShadowPricesComeBeforeTheStageTheTemplateNames) {
    makeList(GetParam().stage);
    // Without the yield model the consumption step would log no "consume" entry, as the test after
    // this one shows.
    s().setYieldMdl(1);
    add(1, 5);
    list->agentsMakeNewPlanningDecisions();
    EXPECT_EQ(log, GetParam().planning);
    log.clear();
    list->agentsMakeMarketingPlans();
    EXPECT_EQ(log, GetParam().marketing);
    log.clear();
    list->agentsMakeConsumptionPlans();
    EXPECT_EQ(log, GetParam().consumption);
}

// Stage numbers do not follow the calling order: 2 belongs to consumption and 3 to marketing,
// although marketing runs first. Stage 7 matches none of the three steps, so no shadow prices are
// computed.
INSTANTIATE_TEST_SUITE_P(
    Stages, ShadowPriceStageTest,
    ::testing::Values(
        StageCase{0, {"shadow0(1,2) 5", "invest 5", "exitCheck 5", "book 5", "produce 5"}, {"market 5"}, {"consume 5"}},
        StageCase{1, {"invest 5", "exitCheck 5", "book 5", "shadow1(1,2) 5", "produce 5"}, {"market 5"}, {"consume 5"}},
        StageCase{2, {"invest 5", "exitCheck 5", "book 5", "produce 5"}, {"market 5"}, {"shadow2(1,2) 5", "consume 5"}},
        StageCase{3, {"invest 5", "exitCheck 5", "book 5", "produce 5"}, {"shadow3(1,2) 5", "market 5"}, {"consume 5"}},
        StageCase{7, {"invest 5", "exitCheck 5", "book 5", "produce 5"}, {"market 5"}, {"consume 5"}}));

// The yield model is not switched on here, so no consumption plan may appear. With stage 0 the
// prices belong to the planning step, and the consumption step leaves the log empty.
TEST_F(AgentPeriodStepsTest, ConsumptionPlansOnlyWithTheYieldModel) {
    makeList(2);
    add(1, 5);
    list->agentsMakeConsumptionPlans();
    EXPECT_EQ(log, (Log{"shadow2(1,2) 5"}));  // stage 2 still computes them
    log.clear();
    makeList(0);
    add(1, 5);
    list->agentsMakeConsumptionPlans();
    EXPECT_EQ(log, Log{});
}

TEST_F(AgentPeriodStepsTest, ObjectiveValuesOfEveryHouseholdGoIntoTheCatchmentsFile) {
    // Flag 79 turns on the objective-value file.
    s().setTestFlag(79);
    add(1, 5);
    add(2, 8);
    list->agentsMakeNewPlanningDecisions();
    // The catchment index ends the name: every catchment keeps its rows.
    const auto file = dir / "run" / "out" / "test" / "s10_ObjValuesInvPrd0.tst";
    // Each row holds the farmstead, the investment objective and its linear value, then the
    // production objective and its linear value. For farmstead 5 the linear value is 10 * 5 = 50
    // in both places.
    EXPECT_EQ(readFile(file),
              "5\t1.500000\t50.000000\t2.500000\t50.000000\n"
              "8\t1.500000\t80.000000\t2.500000\t80.000000\n");
    // Flag 82 adds a header. Finding it at the very start of the file shows that the second
    // planning run began the file anew instead of appending to the two rows above.
    s().setTestFlag(82);
    list->agentsMakeNewPlanningDecisions();
    EXPECT_EQ(readFile(file).substr(0, 12), "FarmsteadID\t");
    s().unsetTestFlag(82);
    s().unsetTestFlag(79);
}

TEST_F(AgentPeriodStepsTest, TheOtherFarmsAgentPlansWhenEveryHouseholdIsInactive) {
    // Slot 2 holds the template of the other farms' agent. The list is built by hand because
    // makeList() fills slot 1 only.
    templates.resize(3);
    templates[2].push_back(std::make_unique<mpPrbl>(settings(), globalTimeHandler, 2, 0));
    templates[2][0]->LP_readInputFromFile(testsupport::dataPath("milp/otherPlan.milp"), 2);
    FarmServices services = table.farmServices();
    services.milpTemplates = &templates;
    list = std::make_unique<b_liste>(0, table.networkLists, table.populationLists, services, globalTimeHandler,
                                     settings(), globalPointers);
    list->createAgentL(0, 0);
    list->createAgentO(0, 0, 99);
    list->getAgentOOfSector(0)->setActive(0);  // takes part whatever its flag
    add(2, 5, 0, false);
    s().setTestFlag(79);
    list->agentsMakeNewExpectations();
    // The capture just keeps the step's console output out of the test's own; its text is not
    // checked.
    capturedStdout([&] { list->agentsMakeNewPlanningDecisions(); });
    s().unsetTestFlag(79);
    EXPECT_EQ(log, Log{});
    // Without plots the plan is empty; its row carries -1 for the investment.
    EXPECT_EQ(readFile(dir / "run" / "out" / "test" / "s10_ObjValuesInvPrd0.tst"),
              "99\t-1.000000\t-1.000000\t0.000000\t0.000000\n");
    EXPECT_EQ(templates[2][0]->getProblemName(), "OtherFarms1");  // its production problem was solved
}

// Flag 12 brings the START and Finished lines around the step. Farmstead 6 is inactive and must
// not show up in the log.
TEST_F(AgentPeriodStepsTest, HarvestAndItsTraceLines) {
    s().setTestFlag(12);
    add(1, 5);
    add(2, 6, 0, false);
    const std::string out = capturedStdout([&] { list->agentsHarvestCropsAndLivestock(); });
    EXPECT_EQ(log, (Log{"cropModels 5", "plantYields 5", "endRHS 5"}));
    EXPECT_EQ(out,
              " --->  START:  betriebe[0]->agentsHarvestCropsAndLivestock();\n"
              " <---   Finished:  betriebe[0]->agentsHarvestCropsAndLivestock();\n");
    s().unsetTestFlag(12);
}

TEST_F(AgentPeriodStepsTest, IncomeStepCountsActiveHouseholdsInTheirNetwork) {
    add(1, 5);
    add(2, 6, 0, false);
    add(3, 8);
    list->einkommen_periode();
    EXPECT_EQ(log, (Log{"income 5", "age 5", "income 8", "age 8"}));
    // Two active households give 2 users, 2 * 3 = 6 ha, 200 and 80. Counting the inactive one as
    // well would give 3, 9, 300 and 120.
    const std::string block = networkTable(&s_liste::writeInnovationTable);
    // Users, area (3 plots of 1 ha each) and the households' figures of the period.
    EXPECT_NE(block.find("06\t         0\t         2\t"), std::string::npos) << block;
    EXPECT_NE(block.find("07\t         0\t    6.0000\t"), std::string::npos) << block;
    EXPECT_NE(block.find("08\t         0\t  200.0000\t"), std::string::npos) << block;
    EXPECT_NE(block.find("09\t         0\t   80.0000\t"), std::string::npos) << block;
}

TEST_F(AgentPeriodStepsTest, HouseholdsAgeOutsideSpinUpAndExogenousLandUseWithTheirEventsFile) {
    add(1, 5);
    s().setTestFlag(64);
    list->einkommen_periode();
    EXPECT_EQ(log, (Log{"income 5", "age(events) 5"}));
    EXPECT_TRUE(std::filesystem::exists(dir / "run" / "out" / "s1HouseholdEvents0_0.tst"));
    s().unsetTestFlag(64);
    // The first pass has spin-up on and flag 69 off, the second the reverse, so each condition is
    // shown to stop the ageing by itself while the income statement still runs.
    for (bool spinUp : {true, false}) {
        log.clear();
        s().setSpinUpActive(spinUp ? 1 : 0);
        if (!spinUp) s().setTestFlag(69);
        list->einkommen_periode();
        EXPECT_EQ(log, (Log{"income 5"}));
    }
    s().unsetTestFlag(69);
    s().setSpinUpActive(0);
}

TEST_F(AgentPeriodStepsTest, LivestockIsSoldOnlyWithTheLivestockModelOutsideSpinUp) {
    add(1, 5);
    list->agentsMakeConsumptionPlans();
    EXPECT_EQ(log, Log{});
    s().setLivstMdl(1);
    list->agentsMakeConsumptionPlans();
    EXPECT_EQ(log, (Log{"sales 5"}));
    // The log is not cleared between the calls, so the single "sales 5" that remains shows that
    // the spin-up call added nothing.
    s().setSpinUpActive(1);
    list->agentsMakeConsumptionPlans();
    EXPECT_EQ(log, (Log{"sales 5"}));
    s().setSpinUpActive(0);
    s().setLivstMdl(0);
}

TEST_F(AgentPeriodStepsTest, YieldRecordsCannotBeWrittenWithTheWaterRecords) {
    add(1, 5);
    s().setTestFlag(9);
    // Flags 4 and 5 are tried one at a time, since either of them together with flag 9 must end
    // the step with the same message.
    for (int flag : {4, 5}) {
        s().setTestFlag(flag);
        EXPECT_EQ(fatalMessageOf([&] { list->einkommen_periode(); }),
                  "Error: flags T4/T5 cannot be used together with T9\n");
        s().unsetTestFlag(flag);
    }
    s().unsetTestFlag(9);
    // No user was counted in the network, so the step stopped before it reached the household's
    // figures.
    EXPECT_EQ(networkTable(&s_liste::writeInnovationTable).find("06\t         0\t         1\t"), std::string::npos);
}

TEST_F(AgentPeriodStepsTest, ExitingFarmsLeaveWithTheirCountsAndNetworkCounts) {
    add(1, 5);
    add(2, 6, -1, false);  // inactive: stays whatever its code
    add(3, 8, -2, true, 1);
    // A walk that lost its place when agent 3 was removed would pass over this one, and agent 4
    // would stay in the chain.
    add(4, 9, -3, true, 1);  // right after another exiting farm
    add(5, 10, -8);
    add(6, 11);
    s().setTestFlag(1);
    s().setTestFlag(12);
    // The writer must have its exit files open before the step runs; without them the step ends
    // with the error checked in the next test.
    ausgabe writer(settings());
    theOutputWriter = &writer;
    writer.openExitFiles();
    const std::string out = capturedStdout([&] { list->betriebsaufgabe_periode(); });
    EXPECT_EQ(chain(), (std::vector<int>{0, 1, 2, 6}));
    // Each leaving farm writes its last rows.
    EXPECT_EQ(log, (Log{"panel 8", "k 8", "panel 9", "k 9", "panel 10", "k 10"}));
    EXPECT_EQ(out,
              "Agent[3][0]: Closing down of farm -- reason[-2]\n"
              "Agent[4][0]: Closing down of farm -- reason[-3]\n"
              "Agent[5][0]: Closing down of farm -- reason[-8]\n"
              " <---   Finished:  betriebe[0]->betriebsaufgabe_periode();\n\n"
              "            Number of agents that quit: 3\n"
              "               forced: 0\n"
              "            voluntary: 1\n"
              "          passed away: 1\n"
              "            no labour: 0\n"
              "             no adult: 0\n"
              " -------------------------\n\n");
    // Segment 0: one voluntary exit (-8); segment 1: one voluntary (-2) and one forced (-3).
    const std::string segments = networkTable(&s_liste::writeSegmentTable);
    // The negative figure is the number of farms that left the segment, and the last two columns
    // split it into voluntary and forced exits: -1 with 1 and 0 here, -2 with 1 and 1 for the
    // other segment.
    EXPECT_NE(segments.find("15\t         0\t         0\t        -1\t         0\t         1\t         0\n"),
              std::string::npos)
        << segments;
    EXPECT_NE(segments.find("15\t         0\t         1\t        -2\t         0\t         1\t         1\n"),
              std::string::npos)
        << segments;
    s().unsetTestFlag(1);
    s().unsetTestFlag(12);
}

TEST_F(AgentPeriodStepsTest, ExitStepFailures) {
    add(1, 5, -2);
    // No exit files.
    EXPECT_EQ(fatalMessageOf([&] { list->betriebsaufgabe_periode(); }), "Error: 'b_liste' cannot get strm_xp\n");
    // An exit while spin-up rounds remain.
    s().setNumberSpinUpRounds(2);
    // Calling the inner step with stdout in place of the three files gets past the check for exit
    // files, so the later checks can be reached.
    EXPECT_EQ(fatalMessageOf([&] { list->closeDownExitingFarms(stdout, stdout, stdout); }),
              "Found exiting agent[5] during spin-up[2]\n");
    // Spin-up is switched off again, because otherwise its message would come before the check of
    // the exit code.
    s().setNumberSpinUpRounds(0);
    // A code without a count.
    add(2, 8, -12);
    // Removes the household with the valid code -2, so the one with -12 is the only exiting farm
    // left.
    list->deleteAgentFromList(1);
    EXPECT_EQ(fatalMessageOf([&] { list->closeDownExitingFarms(stdout, stdout, stdout); }),
              "Error: Agent[2][0] leaves with exit code[-12]; exit codes run from -1 to -11\n");
}

TEST_F(AgentPeriodStepsTest, UsersOfObjectsComeFromTheIndexOfHolders) {
    // Households 1 to 4 in network 0, one in network 1 (not counted here).
    data.networks = 2;
    useBasicData(data);
    list->addAgent(new Holder(1, 0, 101, {{5, 2}, {6, 1}, {5, 0}}));  // object 5 twice, 6 once
    list->addAgent(new Holder(2, 0, 102, {{6, -1}}));                 // planned only
    list->addAgent(new Holder(3, 0, 103, {{7, 3}}));
    list->addAgent(new Holder(4, 0, 104, {{6, 0}}));
    table.networkLists.push_back(std::make_unique<s_liste>(settings(), globalTimeHandler, 1));
    list->addAgent(new Holder(5, 1, 105, {{5, 0}}));
    list->indexHoldersOfObjects();
    // Neither the landowner nor household 5 of network 1 is counted.
    EXPECT_EQ(list->countFarmHouseholdsOfNetwork(0), 4);

    // Household 101 counts once: the record of object 5 with the values of
    // its second entry of 5 and of object 6 added; household 104 by object 6.
    const InnovationUsers users = list->findUsersOfObjects(0, {5, 6});
    EXPECT_EQ(users.users, 2);
    // Area and value added are taken once per household: 101 gives 2 * 5 = 10 and 1, 104 gives 12
    // and 1. The benefit is summed over each matching entry, so 101 gives 50 + 50 + 60 = 160 and
    // 104 gives 60.
    EXPECT_DOUBLE_EQ(users.area, 10.0 + 12.0);
    EXPECT_DOUBLE_EQ(users.margBenefit, (50.0 + 50.0 + 60.0) + 60.0);
    EXPECT_DOUBLE_EQ(users.valueAdded, 2.0);
    // An object that nobody holds gives zero users, not an error.
    EXPECT_EQ(list->findUsersOfObjects(0, {8}).users, 0);

    // A household that leaves is gone from the index at the next query.
    list->deleteAgentFromList(1);
    EXPECT_EQ(list->findUsersOfObjects(0, {5, 6}).users, 1);

    // With KUMM planned assets count too.
    data.kumm = 1;
    useBasicData(data);
    list->indexHoldersOfObjects();
    EXPECT_EQ(list->findUsersOfObjects(0, {6}).users, 2);
}

TEST_F(AgentPeriodStepsTest, UsersOfOneObjectInACatchmentWithTheirFarmsteads) {
    list->addAgent(new Holder(1, 0, 101, {{5, 2}, {6, 1}, {5, 0}}));  // object 5 twice
    list->addAgent(new Holder(2, 0, 102, {{6, -1}}));                 // planned only
    list->addAgent(new Holder(4, 0, 104, {{6, 0}}));
    list->indexHoldersOfObjects();
    s().setTestFlag(1);
    testing::internal::CaptureStdout();
    // Asking for object 6 alone makes household 101 count with area 12, where the query for 5 and
    // 6 above took area 10 from its object 5.
    const InnovationUsers six = table.networkLists[0]->countUsersInSubcatchment(list.get(), 0, 6);
    // One line per holder with its farmstead, then one with -1.
    EXPECT_EQ(testing::internal::GetCapturedStdout(),
              "Sub-catchment[0] Netzwork[0] Innovation[6] Users[101]\n"
              "Sub-catchment[0] Netzwork[0] Innovation[6] Users[104]\n"
              "Sub-catchment[0] Netzwork[0] Innovation[6] Users[-1]\n");
    s().unsetTestFlag(1);
    EXPECT_EQ(six.users, 2);
    EXPECT_DOUBLE_EQ(six.area, 12.0 + 12.0);
    EXPECT_DOUBLE_EQ(six.margBenefit, 60.0 + 60.0);
    EXPECT_DOUBLE_EQ(six.valueAdded, 2.0);
    // Two entries of object 5 in one household: one user, both shadow values.
    const InnovationUsers five = table.networkLists[0]->countUsersInSubcatchment(list.get(), 0, 5);
    EXPECT_EQ(five.users, 1);
    EXPECT_DOUBLE_EQ(five.margBenefit, 100.0);
    // A null list gives zero users for the catchment instead of being dereferenced.
    EXPECT_EQ(table.networkLists[0]->countUsersInSubcatchment(nullptr, 1, 5).users, 0);
}

TEST_F(AgentPeriodStepsTest, TheDiffusionStepFindsTheListsUsers) {
    // Innovation 0 of network0.dat; its objects held by one of two households.
    const MatrixDouble& objects = table.networkLists[0]->getObjectIdsPerInnovation().at(0);
    const int object = static_cast<int>(objects.getValue(0, 0));
    list->addAgent(new Holder(1, 0, 101, {{object, 1}}));
    // A household without assets must pass through the indexing and the search without being
    // counted.
    list->addAgent(new Holder(2, 0, 102, {}));
    list->indexHoldersOfObjects();
    const InnovationUsers found = table.networkLists[0]->findUsersOfInnovation(list.get(), 0, 0);
    EXPECT_EQ(found.users, 1);
    EXPECT_DOUBLE_EQ(found.area, 2.0 * object);
}

}  // namespace
