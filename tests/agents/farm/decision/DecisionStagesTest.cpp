// The farm household's planning stages on the small farm plan of
// tests/data/milp (wheat, vegetables, a tractor as investment object, hired
// labour; land, labour and cash rows), its queries of the template, the
// activity queries and the links to producer organisations.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "agents/farm/FarmTestSupport.h"
#include "base/FormatText.h"
#include "base/SettingsHandler.h"
#include "markets/AgentProducerOrganization.h"
#include "milp/ScriptedEngine.h"
#include "utilities/TimeHandler.h"

namespace farmtest {
namespace {

constexpr double kOptimum = 91900.0 / 11.0;  // integer optimum of the farm plan

// Every test starts with the small farm plan loaded for market 0. Stages work on that shared
// template, while the solution, row activities, kept objectives and load counter are read from the
// household, so a test that needs a clean count or failure mark builds a new household with
// farm().
class DecisionStagesTest : public FarmTest {
protected:
    void SetUp() override {
        FarmTest::SetUp();
        addFarmTemplate(0);
    }
    // A household whose objective row and right-hand sides are the plan's,
    // as the expectations step of a period leaves them.
    std::unique_ptr<agentF> farm() {
        // Order matters for anyone reusing this: a household gets its objective row first, then
        // one right-hand side per row it holds, copied from the template's original values. Tests
        // that want other numbers overwrite them afterwards, as the failed-solve test does with
        // zrow() and setRHS().
        auto f = household();
        f->updateAgentZRow();
        for (std::size_t r = 0; r < f->milpLink().varsRHS().size(); ++r)
            f->setRHS(static_cast<int>(r), planOf(0).getOrigRhsValue(static_cast<int>(r)));
        return f;
    }
    // Looked up at each call, so a test that loads another plan for the same market gets the new
    // template and not a stale reference.
    mpPrbl& planOf(int market) { return *templates[1][static_cast<std::size_t>(market)]; }
    std::filesystem::path testFile(const std::string& name) const { return dir / "run" / "out" / "test" / name; }
};

// One household runs the four stages in a row. Its load counter is not reset between them, so the
// problem names become Investment1, Production2, Marketing3 and Consumption4.
TEST_F(DecisionStagesTest, EachStageLoadsSolvesAndReadsBackUnderItsWord) {
    struct Case {
        const char* word;
        double (agentF::*stage)(int);
        double (agentF::*kept)() const;
        const char* progress;
        // Tells whether the total gross margin holds the optimum after the stage. Investment and
        // production leave it at 0. Since the household is shared, the stages that leave it alone
        // have to come before marketing, which fills it.
        bool keepsGrossMargin;
    };
    const Case cases[] = {
        {"Investment", &agentF::investPlanAndKeepObjective, &agentF::getObjValueInvestment,
         "Agent makes investment plan for next period", false},
        {"Production", &agentF::producPlanAndKeepObjective, &agentF::getObjValueProduction,
         "Agent makes production plan for next period", false},
        {"Marketing", &agentF::marketPlanAndKeepObjective, &agentF::getObjValueMarketing,
         "Agent makes marketing decision", true},
        {"Consumption", &agentF::consumPlanAndKeepObjective, &agentF::getObjValueConsumption,
         "Agent makes consumption decision", true},
    };
    auto f = farm();
    int loads = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.word);
        testing::internal::CaptureStdout();
        // The argument 1 asks for the real plan: progress line printed, solution stored in the
        // household. With 0 a stage is an auxiliary re-solve that does neither.
        const double result = ((*f).*c.stage)(1);
        const std::string out = testing::internal::GetCapturedStdout();
        ++loads;
        EXPECT_NEAR(result, kOptimum, 1e-6);
        EXPECT_NEAR(((*f).*c.kept)(), kOptimum, 1e-6);
        // The progress line carries the household's number 7 padded to eight digits, so the text
        // looked for begins with a line break, a space and 00000007.
        EXPECT_NE(out.find(formatText("\n %08d\t%s\n", 7, c.progress)), std::string::npos) << out;
        EXPECT_EQ(planOf(0).getProblemName(), formatText("%s%d", c.word, loads));
        EXPECT_EQ(f->milpLink().milpFileNumber(), loads);
        EXPECT_NEAR(f->getTotalGrossMargin(), c.keepsGrossMargin ? kOptimum : 0.0, 1e-6);
        // The solution and the row activities are the household's now.
        EXPECT_NEAR(f->getSolutionForActivity(0), 45.0 / 11.0, 1e-6);
        EXPECT_NEAR(f->getSolutionForActivity(1), 65.0 / 11.0, 1e-6);
        EXPECT_NEAR(f->getSolutionForActivity(2), 1.0, 1e-6);
        EXPECT_NEAR(f->getSolutionForActivity(3), 1050.0 / 11.0, 1e-6);
        // Agrees with the levels above: 45/11 + 65/11 = 110/11 = 10 for the first two columns.
        EXPECT_NEAR(f->milpLink().varsLHS().at(0), 10.0, 1e-6);
        // 0 means that no stage has failed; a failed solve leaves the code of its stage here.
        EXPECT_EQ(f->getLastLpSolved(), 0);
        // Released: the next household finds the template free.
        EXPECT_EQ(planOf(0).getEngine(mpPrbl::getDefaultSolver())->isModelLoaded(), false);
    }
}

// The counter of the household's loads can be set; the next load counts on
// from there.
TEST_F(DecisionStagesTest, TheLoadCounterCountsOnFromTheValueSet) {
    auto f = farm();
    // The value set is the number of the last load, not of the next one: after 41 the next problem
    // is Production42.
    f->milpLink().setMilpFileNumber(41);
    EXPECT_EQ(f->milpLink().milpFileNumber(), 41);
    testsupport::capturedStdout([&] { f->producPlan(1); });
    EXPECT_EQ(f->milpLink().milpFileNumber(), 42);
    EXPECT_EQ(planOf(0).getProblemName(), "Production42");
}

// Shadow prices by perturbation: one more unit on each row, the change of
// the stage's objective; a change within 1e-6 of 0 is 0, a negative one is
// kept and logged.
TEST_F(DecisionStagesTest, ShadowPricesByPerturbationLogNegativeOnes) {
    testengines::ScriptedEngineScope scripted(mpPrbl::getDefaultSolver());
    // The engine hands out these objectives in order: 100 for the unchanged problem, then one for
    // each row with an extra unit. The prices are the differences from 100: -0.5, then 0.0000005,
    // which is within the tolerance and becomes 0, then 1.25.
    testengines::engineScript().objectives = {100.0, 99.5, 100.0000005, 101.25};
    auto f = farm();
    testsupport::capturedStdout([&] { f->computeShadowPrices(1, 0, 3); });
    // One base solve plus one for each of the three rows.
    EXPECT_EQ(testengines::engineScript().solves, 4);
    EXPECT_DOUBLE_EQ(f->getShadowPrice(0), -0.5);
    EXPECT_EQ(f->getShadowPrice(1), 0.0);
    EXPECT_DOUBLE_EQ(f->getShadowPrice(2), 1.25);
    // The objective kept is that of the unchanged problem, not the 101.25 of the last perturbed
    // solve.
    EXPECT_DOUBLE_EQ(f->getObjectiveOfLastSolve(), 100.0);
    const std::string log = errorLog();
    EXPECT_NE(log.find("Info for agentF[7]: Negative shadow price of -0.500000\n"), std::string::npos) << log;
    // First and last occurrence coincide, so the message was logged exactly once: neither the zero
    // price nor the positive one is reported.
    EXPECT_EQ(log.find("Negative shadow price"), log.rfind("Negative shadow price")) << log;
}

TEST_F(DecisionStagesTest, AnAuxiliaryResolveNamesThePreliminaryProblemAndKeepsTheSolution) {
    auto f = farm();
    // A marker that differs from the optimal level 45/11, so an overwritten solution would show.
    f->setSolutionForActivity(0, 3.0);
    testing::internal::CaptureStdout();
    const double result = f->investPlan(0);
    const std::string out = testing::internal::GetCapturedStdout();
    EXPECT_NEAR(result, kOptimum, 1e-6);
    EXPECT_EQ(planOf(0).getProblemName(), "PreInv1");
    EXPECT_EQ(out.find("Agent makes"), std::string::npos) << out;
    EXPECT_EQ(f->getSolutionForActivity(0), 3.0);
    // Production has no separate name for an auxiliary run. The number 2 shows that the auxiliary
    // investment run counted as a load too.
    f->producPlan(0);
    EXPECT_EQ(planOf(0).getProblemName(), "Production2");
}

// When the solver finds no solution, the stage takes the levels listed in the household's forced
// solution, values them with its objective row and records which stage failed.
TEST_F(DecisionStagesTest, AFailedSolveTakesTheForcedSolutionAndMarksTheStage) {
    addFarmTemplate(0, "milp/farmPlanInfeasible.milp");
    struct Case {
        double (agentF::*stage)(int);
        int code;
    };
    // The codes do not follow the order in which the stages are listed: consumption is 3 and
    // marketing is 4.
    for (const Case& c : {Case{&agentF::investPlan, 1}, Case{&agentF::producPlan, 2}, Case{&agentF::marketPlan, 4},
                          Case{&agentF::consumPlan, 3}}) {
        SCOPED_TRACE(c.code);
        auto f = farm();
        f->milpLink().zrow().at(0) = 400.0;
        f->milpLink().zrow().at(3) = -12.0;
        f->setRHS(0, 10.0);
        f->setRHS(1, 100.0);
        // A reference into the household's own link, so filling it here is what the stage will
        // read.
        MatrixDouble& forced = f->milpLink().forcedSolution();
        forced.resizeAndFill(3, 3, 0.0);
        // The middle number of each entry is the activity and the last one its level. The third
        // entry has activity -1 and is passed over: its 9.0 appears neither in the solution nor in
        // the objective.
        const double entries[3][3] = {{0, 0, 5.0}, {1, 3, 2.0}, {2, -1, 9.0}};
        for (int r = 0; r < 3; ++r)
            for (int k = 0; k < 3; ++k) forced.setValue(r, k, entries[r][k]);
        // A leftover level on an activity that the forced list does not name; it has to be back at
        // 0 after the stage.
        f->setSolutionForActivity(1, 7.0);

        testing::internal::CaptureStdout();
        const double result = ((*f).*c.stage)(1);
        testing::internal::GetCapturedStdout();
        // Activity 0 at level 5 earns 400 each and activity 3 at level 2 costs 12 each: 2000 - 24
        // = 1976.
        EXPECT_NEAR(result, 400.0 * 5.0 - 12.0 * 2.0, 1e-9);
        EXPECT_EQ(f->getLastLpSolved(), c.code);
        EXPECT_EQ(f->getSolutionForActivity(0), 5.0);
        EXPECT_EQ(f->getSolutionForActivity(1), 0.0);
        EXPECT_EQ(f->getSolutionForActivity(3), 2.0);
        // Rows 0 and 1 report the right-hand sides set above, 10 and 100, as their activity; row 2
        // reports 0.
        EXPECT_EQ(f->milpLink().varsLHS().at(0), 10.0);
        EXPECT_EQ(f->milpLink().varsLHS().at(1), 100.0);
        EXPECT_EQ(f->milpLink().varsLHS().at(2), 0.0);
    }
    // A re-solve for an auxiliary value: objective 0, solution kept, the
    // stage still marked.
    auto f = farm();
    f->setSolutionForActivity(1, 7.0);
    testing::internal::CaptureStdout();
    EXPECT_EQ(f->producPlan(0), 0.0);
    testing::internal::GetCapturedStdout();
    EXPECT_EQ(f->getSolutionForActivity(1), 7.0);
    EXPECT_EQ(f->getLastLpSolved(), 2);
    // The next investment stage that runs starts from 0 again; a skipped one
    // keeps the mark.
    s().setSpinUpActive(1);
    // A skipped stage still stores its result: the 5.0 put here is replaced by 0. The failure code
    // 2 and the load number 1, both from the production run above, stay as they were.
    f->setObjValueInvestment(5.0);
    EXPECT_EQ(f->investPlanAndKeepObjective(1), 0.0);
    EXPECT_EQ(f->getObjValueInvestment(), 0.0);
    EXPECT_EQ(f->getLastLpSolved(), 2);
    EXPECT_EQ(f->milpLink().milpFileNumber(), 1);
}

// Each of the three switches is enough by itself to skip the stage. Turning it off again and
// solving with the same household shows that nothing else held the stage back.
TEST_F(DecisionStagesTest, TheInvestmentStageIsSkippedInSpinUpUnderFlag69AndTheDynamicsSwitch) {
    const std::vector<std::function<void(SettingsHandler&, bool)>> switches = {
        [](SettingsHandler& s, bool on) { s.setSpinUpActive(on ? 1 : 0); },
        [](SettingsHandler& s, bool on) { on ? s.setTestFlag(69) : s.unsetTestFlag(69); },
        [](SettingsHandler& s, bool on) { s.setDynamicsOffInvestment(on ? 1 : 0); },
    };
    for (const auto& turn : switches) {
        auto f = farm();
        turn(s(), true);
        // Flag 50 traces the entry into the stage. The trace comes before the skip, so it must be
        // the entire output: no progress line follows, and the load counter stays at 0.
        s().setTestFlag(50);
        testing::internal::CaptureStdout();
        EXPECT_EQ(f->investPlan(1), 0.0);
        const std::string out = testing::internal::GetCapturedStdout();
        EXPECT_EQ(out, "test50  --> START FUNCTION <void agentF::investPlan()>\n\n");
        EXPECT_EQ(f->milpLink().milpFileNumber(), 0);
        s().unsetTestFlag(50);
        turn(s(), false);
        testing::internal::CaptureStdout();
        EXPECT_NEAR(f->investPlan(1), kOptimum, 1e-6);
        testing::internal::GetCapturedStdout();
    }
}

// Each file name joins the run prefix, the period, the household number 7 and the problem name
// with its load number, so the auxiliary run gives 7PreInv1MIP and the real one after it
// 7Investment2MIP. Production files end in MIPOSL instead of MIP.
TEST_F(DecisionStagesTest, Flag78WritesTheLoadedProblemAsMps) {
    s().setTestFlag(78);
    auto f = farm();
    testing::internal::CaptureStdout();
    f->investPlan(0);
    f->investPlan(1);
    f->producPlan(1);
    f->marketPlan(1);
    f->consumPlan(1);
    testing::internal::GetCapturedStdout();
    const int period = getCurrentPeriod();
    for (const std::string& name :
         {formatText("s1_%d_7PreInv1MIP.mps", period), formatText("s1_%d_7Investment2MIP.mps", period),
          formatText("s1_%d_7Production3MIPOSL.mps", period), formatText("s1_%d_7Marketing4MIP.mps", period),
          formatText("s1_%d_7Consumption5MIP.mps", period)})
        EXPECT_TRUE(std::filesystem::exists(testFile(name))) << name;
}

TEST_F(DecisionStagesTest, Flag1ReportsTheResultOfEachStage) {
    s().setTestFlag(1);
    auto f = farm();
    testing::internal::CaptureStdout();
    f->producPlan(1);
    const std::string out = testing::internal::GetCapturedStdout();
    // The result is compared as printed text with six decimals, so the solver's optimum has to
    // print as 8354.545455.
    EXPECT_NE(
        out.find(formatText("Agent[3][0] expected return from production: %f\nPeriod[%d] Process Rank [0] MILP [1]\n",
                            kOptimum, getCurrentPeriod())),
        std::string::npos)
        << out;
}

TEST_F(DecisionStagesTest, TheStopsAfterTheInvestmentAndProductionSolvesEndWithStatus0) {
    struct Case {
        int flag;
        double (agentF::*stage)(int);
        const char* text;
    };
    for (const Case& c : {Case{74, &agentF::investPlan, "Agent solved farm investment MILP"},
                          Case{76, &agentF::producPlan, "Agent solved farm production MILP"}}) {
        auto f = farm();
        s().setTestFlag(c.flag);
        EXPECT_STOPS(((*f).*c.stage)(1), 0, "") << c.flag;
        // The settings are shared by the households of a test, so a flag left on would carry over
        // into the next case.
        s().unsetTestFlag(c.flag);
    }
    // The asking stops end the run on "x" and go on at the end of input.
    const std::string keys = (dir / "keys").string();
    testsupport::writeFile(keys, "x");
    for (const Case& c : {Case{75, &agentF::investPlan, ""}, Case{77, &agentF::producPlan, ""}}) {
        auto f = farm();
        s().setTestFlag(c.flag);
        // The key file stands in for the keyboard and supplies the "x"; the second run below gets
        // no such file.
        const testsupport::Outcome onX = testsupport::runCaptured([&] { ((*f).*c.stage)(1); }, keys);
        EXPECT_TRUE(onX.stopped) << c.flag << onX.output;
        EXPECT_EQ(onX.status, 0) << c.flag;
        const testsupport::Outcome atEnd = testsupport::runCaptured([&] { ((*f).*c.stage)(1); });
        EXPECT_FALSE(atEnd.stopped) << c.flag << atEnd.output;
        s().unsetTestFlag(c.flag);
    }
}

TEST_F(DecisionStagesTest, LinearObjectiveCountsOnlyPositiveColumns) {
    auto f = farm();
    // Coefficients 10, 20, 30 and 40. With the levels below, column 1 would add -3 * 20 = -60, but
    // it is left out, which gives 20 + 20 = 40.
    for (int c = 0; c < 4; ++c) f->milpLink().zrow().at(c) = 10.0 * (c + 1);
    f->setSolutionForActivity(0, 2.0);
    f->setSolutionForActivity(1, -3.0);
    f->setSolutionForActivity(2, 0.0);
    f->setSolutionForActivity(3, 0.5);
    EXPECT_EQ(f->computeLinearObjectiveValue(), 2.0 * 10.0 + 0.5 * 40.0);
    f->setSolutionForActivity(0, 0.0);
    f->setSolutionForActivity(3, -1.0);
    EXPECT_EQ(f->computeLinearObjectiveValue(), 0.0);
}

TEST_F(DecisionStagesTest, APopulationWithoutVoluntaryExitNeverSetsTheExitDecision) {
    auto f = farm();
    // Every activity is positive, so the decision cannot stay 0 merely because the solution is
    // empty.
    for (int c = 0; c < 4; ++c) f->setSolutionForActivity(c, 1.0);
    EXPECT_FALSE(f->checkVoluntaryExitDecision());
    EXPECT_EQ(f->getExitDecision(), 0);
}

TEST_F(DecisionStagesTest, SetSolutionValuesOverridesColumnsAndWaitsUnderFlag12) {
    auto f = farm();
    const int columns[] = {1, 3};
    const double values[] = {2.5, 4.0};
    EXPECT_EQ(f->setSolutionValues(2, columns, values), 0);
    EXPECT_EQ(f->getSolutionForActivity(1), 2.5);
    EXPECT_EQ(f->getSolutionForActivity(3), 4.0);
    s().setTestFlag(12);
    testing::internal::CaptureStdout();
    // End of input: the key wait goes on.
    std::FILE* saved = std::freopen("/dev/null", "r", stdin);
    ASSERT_NE(saved, nullptr);
    // Only the first column is handled, as the count is 1. Under the flag the return value is what
    // the key wait read, here EOF, instead of the 0 above.
    EXPECT_EQ(f->setSolutionValues(1, columns, values), EOF);
    const std::string out = testing::internal::GetCapturedStdout();
    EXPECT_EQ(out, " Agent 3 modifies production solution in column: 1\n HIT ReTURN \n");
}

// ---- queries of the template ----

TEST_F(DecisionStagesTest, QueriesReachTheTemplateOfTheHouseholdsMarket) {
    // Two plans are loaded side by side: row 2 has a right-hand side of 8000 in market 0 and -100
    // in market 2, so each answer shows which template was reached.
    addFarmTemplate(2, "milp/farmPlanInfeasible.milp");
    auto f = farm();
    EXPECT_EQ(f->getRhsValue(2), 8000.0);
    f->setMarketAccess(2);
    EXPECT_EQ(f->getRhsValue(2), -100.0);
    EXPECT_EQ(f->getNumberOfNonZeroColumns(), 4);
    EXPECT_EQ(f->getTotalNumberOfRows(), 3);
    EXPECT_EQ(f->hasIntegerOrSosSets(), 1);
    // Setters follow the market access as well: the template of market 2 changes, and market 0
    // keeps its 100.
    f->setRhsValue(1, 55.0);
    EXPECT_EQ(planOf(2).getRhsValue(1), 55.0);
    EXPECT_EQ(planOf(0).getRhsValue(1), 100.0);
    f->setObjCoefficient(3, -13.0);
    EXPECT_EQ(planOf(2).getObjCoefficient(3), -13.0);
    EXPECT_EQ(f->getValueInOrigMatrix(1, 1), 60.0);
}

TEST_F(DecisionStagesTest, UpperBoundIsRoundedToFiveDecimals) {
    auto f = farm();
    // 0.1234567 goes up to 0.12346; cutting off the digits would give 0.12345.
    f->setUpperBound(3, 0.1234567);
    EXPECT_DOUBLE_EQ(planOf(0).getUpperBound(3), 0.12346);
}

TEST_F(DecisionStagesTest, TheInternalCashRowIsTwoBelowTheCashRow) {
    addFarmTemplate(0, "farm/farmTemplate.dat", 1);
    auto f = farm();
    EXPECT_EQ(f->getCapCshInternal(), f->getRowCash() + 2);
    // The small farm plan has no cash row.
    addFarmTemplate(0);
    auto g = farm();
    // A missing cash row is -1, and two below that would be row 1, an ordinary row of the plan.
    // The query therefore has to stop instead of returning an index that looks valid.
    ASSERT_EQ(g->getRowCash(), -1);
    EXPECT_EQ(fatalMessageOf([&] { g->getCapCshInternal(); }),
              "Invalid value returned in agentF::getCapCshInternal\nCheck capacity index in Lp input file\n");
}

// ---- activity queries ----

TEST_F(DecisionStagesTest, ActivityQueriesStopOutsideTheActivities) {
    auto f = farm();
    f->setSolutionForActivity(3, 1.5);
    EXPECT_EQ(f->getActivityArea(3), 1.5);
    // Four activities mean valid columns 0 to 3, so 4 is the first one refused. A negative column
    // gives the same "too high" message.
    EXPECT_EQ(fatalMessageOf([&] { f->getActivityArea(4); }),
              "Error in <agentF::getActivityArea(lpCol)>\nActivityID requested too high\nActivities existing: 4 -- "
              "Requesting: 4\n");
    EXPECT_EQ(fatalMessageOf([&] { f->getActivityArea(-1); }),
              "Error in <agentF::getActivityArea(lpCol)>\nActivityID requested too high\nActivities existing: 4 -- "
              "Requesting: -1\n");
    EXPECT_EQ(fatalMessageOf([&] { f->getSolutionForActivity(4); }),
              "Invalid LP column [4] in <agentF::getSolutionForActivity> \n");
    EXPECT_NE(fatalMessageOf([&] { f->setSolutionForActivity(9, 1.0); }).find("column 9"), std::string::npos);
}

TEST_F(DecisionStagesTest, ActivityAreasAddIntoTheSectorColumn) {
    auto f = farm();
    const double levels[] = {1.0, 0.0, 2.5, 4.0};
    for (int k = 0; k < 4; ++k) f->setSolutionForActivity(k, levels[k]);
    MatrixDouble table(4, 2);
    // A value already in the sector column, so that adding can be told from overwriting: activity
    // 2 must end at 10 + 2.5 = 12.5. Activity 1 has area 0 and gets no line in the log.
    table.setValue(2, 1, 10.0);
    s().setTestFlag(32);
    testing::internal::CaptureStdout();
    f->addActivityAreasToObject(table, 1);
    const std::string out = testing::internal::GetCapturedStdout();
    for (int k = 0; k < 4; ++k) EXPECT_EQ(table.getValue(k, 1), levels[k] + (k == 2 ? 10.0 : 0.0)) << k;
    for (int k = 0; k < 4; ++k) EXPECT_EQ(table.getValue(k, 0), 0.0);
    EXPECT_EQ(out,
              " Sector: 0  Agent: 3\n       .. adding area 1 to activity 0\n       .. adding area 2.5 to activity 2\n"
              "       .. adding area 4 to activity 3\n");
}

TEST_F(DecisionStagesTest, ContributionRowsTakeOnlyPositiveLevels) {
    auto f = farm();
    f->setSolutionForActivity(1, 6.0);
    // Column 0 of each row names the activity, column 1 receives its level. Activity 1 stands at
    // 6, which replaces the 99; activity 2 has no positive level, so the 77 stays.
    MatrixDouble rows(2, 2);
    rows.setValue(0, 0, 1);
    rows.setValue(0, 1, 99);
    rows.setValue(1, 0, 2);
    rows.setValue(1, 1, 77);
    f->copySolutionToProducerOrganization(rows);
    EXPECT_EQ(rows.getValue(0, 1), 6.0);
    EXPECT_EQ(rows.getValue(1, 1), 77.0);
    rows.setValue(1, 0, 12);
    EXPECT_NE(fatalMessageOf([&] { f->copySolutionToProducerOrganization(rows); }).find("column 12"),
              std::string::npos);
}

TEST_F(DecisionStagesTest, TheHouseholdJoinsTheFirstOrganisationThatHandlesTheObject) {
    auto f = household();
    EXPECT_EQ(f->findProducerOrganizationForProduct(500), 0);
    EXPECT_EQ(f->getProducerOrganizationMembership(500), 0);

    std::vector<std::unique_ptr<AgentProducerOrganization>> organisations;
    organisations.push_back(std::make_unique<AgentProducerOrganization>(0, 0, settings()));
    organisations.push_back(std::make_unique<AgentProducerOrganization>(1, 0, settings()));
    organisations[0]->addMembershipType(400);
    organisations[1]->addMembershipType(500);
    // Organisation 0 takes on object 500 after organisation 1 did, yet it is the one joined: the
    // place in the list decides, not the order in which the types were added.
    organisations[0]->addMembershipType(500);
    // The services hold a pointer to the local list, so the list has to outlive the household; it
    // is declared first and therefore destroyed last.
    FarmServices view = services();
    view.producerOrganizations = &organisations;
    auto g = std::make_unique<agentF>(3, 0, 0, 0, 0, 0, 7, 0, -1, std::make_pair(4, 5), view, settings());
    EXPECT_EQ(g->findProducerOrganizationForProduct(500), 1);
    EXPECT_EQ(g->findProducerOrganizationForProduct(600), 0);
    // The 1 says that a membership exists and is not an index: the household ends up in
    // organisation 0.
    EXPECT_EQ(g->getProducerOrganizationMembership(500), 1);
    s().setTestFlag(43);
    testing::internal::CaptureStdout();
    EXPECT_EQ(g->getProducerOrganizationMembership(500), 1);
    EXPECT_EQ(testing::internal::GetCapturedStdout(),
              "Info: AgentF[7] re-applies for membership in producer organization[0]\n");
    // Asking again does not enter the household twice: its number stands in the member list once.
    EXPECT_EQ(organisations[0]->getMembers(), std::vector<int>{7});
    EXPECT_TRUE(organisations[1]->getMembers().empty());
    EXPECT_EQ(g->getProducerOrganizationMembership(600), 0);
}

TEST_F(DecisionStagesTest, HouseholdIncome) {
    auto f = farm();
    f->setIncomeOfHousehold(1234.5);
    EXPECT_EQ(f->getIncomeOfHousehold(), 1234.5);
}

}  // namespace
}  // namespace farmtest
