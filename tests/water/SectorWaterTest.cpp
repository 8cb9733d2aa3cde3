// The monthly water of the sectors of a hand-made catchment of three sectors:
// supply of the agents from their rights, return flows and rented water,
// unused water and its redistribution, delivered rights, return-flow
// coefficients, losses and return flows routed downstream, the canal models,
// the errors of the month, the water row and the reports.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <sstream>

#include <filesystem>

#include "utilities/TimeHandler.h"
#include "water/ThreeSectorCatchment.h"
#include "water/WaterTestSupport.h"

using testsupport::capturedStdout;
using testsupport::fatalMessageOf;
using testsupport::readFile;
using water_test::AgentWater;

namespace {

// Runs the water steps of a month on a small catchment and compares them with hand-worked numbers.
// build() sets up the sectors, and the tests then call the steps the core routine uses: start the
// month, add irrigated areas, compute return-flow coefficients, supply the agents, then route
// losses and return flows downstream. The order matters, since supply divides by the reuse
// coefficient and a sector receives only what others have already sent. Routing tables and return
// flows are shared through the catchment, while month totals accumulate in each sector until
// reset.
class SectorWaterTest : public water_test::ThreeSectorCatchment {};

TEST_F(SectorWaterTest, DeliveredQuantityIsTheSectorShareOfTheInflowOfTheMonth) {
    build();
    const double f = inflowFactor();
    // Sector share x inflow of the month x the caller's own share x the inflow factor. Sector 0
    // has half of source 5, which brings 100 in month 0.
    EXPECT_DOUBLE_EQ(sec(0).getDeliveredQuantityFromSource(5, 0, 1.0), 0.5 * 100 * f);
    EXPECT_DOUBLE_EQ(sec(1).getDeliveredQuantityFromSource(7, 1, 0.5), 0.5 * 0.5 * 80 * f);
    // Source 7 is known to this sector with a share of 0, so the answer is a plain 0. The -1 below
    // is reserved for a source the sector lacks.
    EXPECT_EQ(sec(0).getDeliveredQuantityFromSource(7, 0, 1.0), 0.0);  // a share of 0
    // A source the sector does not carry: -1 and the message waits in the buffer.
    EXPECT_EQ(sec(2).getDeliveredQuantityFromSource(9, 0, 1.0), -1.0);
    EXPECT_STREQ(errorMessageBuffer, "Error: Sector[1][2] without freshwater from source[9]\n");
    sec(1).computeMonthlyDeliveredRights(1);
    // Sums over the sector's sources in month 1: 0.3 x 200 + 0.5 x 80 = 100, times the inflow
    // factor. Other months are left alone, so month 0 still reads 0.
    EXPECT_DOUBLE_EQ(sec(1).getMonthlyDeliveredRights(1), (0.3 * 200 + 0.5 * 80) * f);
    EXPECT_EQ(sec(1).getMonthlyDeliveredRights(0), 0.0);
}

// One month of the three sectors in the order of the core routine, with one
// agent in sector 0 (30 ha flood, 10 ha furrow) and one in sector 2 (drip).
TEST_F(SectorWaterTest, MonthOfThreeSectorsWithRedistributionAndReturnFlowsDownstream) {
    scuenca& c = build();
    const double f = inflowFactor();
    // Clears the return flows the sectors report to each other, so that the zero inflows expected
    // below come from this month alone.
    catchment->resetReturnFlows();

    // Sector 0.
    sector& s0 = sec(0);
    s0.initializeNirtMonth(globalTimeHandler);
    AgentWater a(6);
    a.D[0] = 30.0;
    // Areas have to be added before the coefficients are computed, because the method shares
    // follow from them: 30 of 40 ha is 0.75.
    s0.addIrrigatedAreaOfMethod(0, 30.0);
    s0.addIrrigatedAreaOfMethod(1, 10.0);
    // The coefficient is 1 / (1 + X), where X is the area mean of the methods' return rates. With
    // 0.2 for flood and 0.6 for furrow, X = 0.75 x 0.2 + 0.25 x 0.6 = 0.3.
    EXPECT_DOUBLE_EQ(s0.computeInternalReturnFlowCoefficients(), 1.0 / 1.3);
    EXPECT_DOUBLE_EQ(s0.getAreaShareOfMethod(0), 0.75);
    EXPECT_DOUBLE_EQ(s0.getB_jMonth(), 0.3);
    EXPECT_DOUBLE_EQ(s0.getG_jMonth(), 0.075);
    // No sector has sent return flows yet, so nothing arrives from outside.
    EXPECT_EQ(s0.computeExt_j(), 0.0);
    a.N[0] = s0.getDeliveredQuantityFromSource(5, 0, 1.0);
    s0.addMonthlyDeliveredRights(0, a.N[0]);
    EXPECT_DOUBLE_EQ(a.N[0], 50 * f);
    s0.takeUnusedWater(0.0);
    // The call returns the demand that was met, which is capped at the demand of 30. The supply is
    // the right divided by the reuse coefficient, the same as times 1.3, and what exceeds the
    // demand is added to the sector's unused water.
    EXPECT_DOUBLE_EQ(a.supply(s0, 0, 10.0, 0.0), 30.0);
    EXPECT_DOUBLE_EQ(a.S[0], 50 * f * 1.3);
    const double unused = s0.getUnusedWater();
    EXPECT_DOUBLE_EQ(unused, 50 * f * 1.3 - 30.0);
    // Second pass: the unused water is offered again by area share.
    s0.resetMonthTotals();
    // Withdraws the amount about to be handed out. Otherwise the water of the first pass would
    // stay in the total and be counted again as unused.
    s0.takeUnusedWater(unused);
    EXPECT_DOUBLE_EQ(a.supply(s0, 0, 10.0, unused), 30.0);
    // The agent's 10 ha are the whole sector, so its share is all of the unused water. That share
    // enters as external water and is then multiplied by 1.3 together with the right.
    EXPECT_DOUBLE_EQ(a.share[0], unused);
    EXPECT_DOUBLE_EQ(a.Ext[0], unused);
    EXPECT_DOUBLE_EQ(a.S[0], (50 * f + unused) * 1.3);
    EXPECT_DOUBLE_EQ(s0.getSupplyTotal(), a.S[0]);  // the totals of the second pass only
    EXPECT_DOUBLE_EQ(s0.getDemandTotal(), 30.0);
    EXPECT_DOUBLE_EQ(s0.getSatisfiedDemand(), 30.0);
    s0.setEta_j(0.6);
    // The value fits 1 - 0.6 - 0.3 - 0.075 = 0.025, the part left after efficiency and both return
    // flows.
    EXPECT_NEAR(s0.computeL_j(), 0.025, 1e-12);
    // Losses: (U - eta) - d_col x X - (X + Y) x e_col with X = 0.3, Y = 0.075.
    const double losses = (1.0 / 1.3 - 0.6) - 0.5 * 0.3 - 0.375 * 0.2;
    EXPECT_NEAR(s0.computeSectorLosses(), losses, 1e-12);
    EXPECT_NEAR(s0.getLossRatio(), losses / 0.025, 1e-9);
    EXPECT_NEAR(s0.computeOutflowCoefficient(), losses / 0.375, 1e-12);
    s0.sendReturnFlowsToDownstreamSectors();
    // The return flows are the month's coefficients times the 30 used: 0.3 x 30 = 9 at the surface
    // and 0.075 x 30 = 2.25 below it.
    EXPECT_DOUBLE_EQ(s0.getDerr_j(), 9.0);
    EXPECT_DOUBLE_EQ(s0.getEsc_j(), 2.25);

    // Sector 1 comes before sector 2's report: nothing reaches it.
    sector& s1 = sec(1);
    s1.initializeNirtMonth(globalTimeHandler);
    s1.computeInternalReturnFlowCoefficients();
    EXPECT_EQ(s1.computeExt_j(), 0.0);
    EXPECT_EQ(s1.getReUseCoefficient(), 1.0);  // no irrigated hectares

    // Sector 2 receives sector 0's return flows and hands them to its agent
    // by area share (5 of 10 ha).
    sector& s2 = sec(2);
    s2.initializeNirtMonth(globalTimeHandler);
    AgentWater b(6);
    // A demand far above any supply makes sure that all water is used and nothing counts as
    // unused.
    b.D[0] = 1e6;
    b.WPa[0] = -2.0;  // renting out
    s2.addIrrigatedAreaOfMethod(2, 5.0);
    // Drip irrigation has no return flow, so X is 0 and the coefficient 1 / (1 + 0) = 1. Water is
    // not used twice in this sector.
    EXPECT_EQ(s2.computeInternalReturnFlowCoefficients(), 1.0);
    // Half of the surface flow and a fifth of the subsurface flow of sector 0 arrive: 4.5 + 0.45 =
    // 4.95.
    EXPECT_DOUBLE_EQ(s2.computeExt_j(), 0.5 * 9.0 + 0.2 * 2.25);
    b.N[0] = s2.getDeliveredQuantityFromSource(7, 0, 0.5);
    // The agent gets its right, half of 4.95 for 5 of 10 ha, less the 2 it rents out. With a
    // coefficient of 1 there is no further multiplication.
    EXPECT_DOUBLE_EQ(b.supply(s2, 0, 5.0, 0.0), b.N[0] + 0.5 * 4.95 - 2.0);
    EXPECT_DOUBLE_EQ(b.Ext[0], 0.5 * 4.95);
    EXPECT_EQ(s2.getUnusedWater(), 0.0);  // supply below demand
    s2.sendReturnFlowsToDownstreamSectors();
    EXPECT_EQ(s2.getDerr_j(), 0.0);  // drip returns nothing
    // Sector 1 would take 0.4 of sector 2's surface flow, but that flow is 0.
    EXPECT_EQ(c.get_Ext(1), 0.0);
}

TEST_F(SectorWaterTest, LastIrrigationMonthClearsTheDeliveredRightsOfThePeriod) {
    build();
    sector& s0 = sec(0);
    s0.addMonthlyDeliveredRights(0, 7.0);
    s0.addMonthlyDeliveredRights(5, 3.0);
    globalTimeHandler.advanceMonth();
    // Starting an ordinary month keeps the rights recorded for earlier months.
    s0.initializeNirtMonth(globalTimeHandler);
    EXPECT_EQ(s0.getMonthlyDeliveredRights(0), 7.0);
    for (int m = 2; m < 6; ++m) globalTimeHandler.advanceMonth();
    // The clearing below is tied to this month, so the test first makes sure the time handler has
    // really reached it.
    ASSERT_EQ(globalTimeHandler.getCurrentModelMonth(), 5);
    s0.initializeNirtMonth(globalTimeHandler);
    // The start of the last irrigation month clears the entire period, months before it included.
    // Rights needed later must be read before this call.
    EXPECT_EQ(s0.getMonthlyDeliveredRights(0), 0.0);
    EXPECT_EQ(s0.getMonthlyDeliveredRights(5), 0.0);
}

// The canal term of an agent with 5 of 10 ha when 40 was delivered through
// rights, canal efficiency 0.8, loss factor 0.5 and lambda 2.
TEST_F(SectorWaterTest, CanalModelsReturnPartOfTheCanalLossesByArea) {
    struct Case {
        int type;
        double lambda;
        double term;
        double rightsFactor;
    };
    // For lambda 2 this is 0.4 x 2.236 = 0.894. A lambda of 0 makes it 0, which removes the whole
    // term in model 2 but only half of it in model 4.
    const double k = (2.0 / 5.0) * std::sqrt(5.0);
    // The basic term in model 1 is area share 0.5 x 40 x canal loss 0.2 x loss factor 0.5 = 2.
    // Model 2 multiplies it by k, model 3 halves the canal loss to 0.1, and model 4 does that and
    // averages k with 1. The last column is one minus the canal loss that model applies, and in
    // model 0 the canal plays no part.
    const Case cases[] = {{0, 2.0, 0.0, 1.0},
                          {1, 2.0, 0.5 * 40 * 0.2 * 0.5, 0.8},
                          {2, 2.0, 0.5 * 40 * 0.2 * 0.5 * k, 0.8},
                          {2, 0.0, 0.0, 0.8},
                          {3, 2.0, 0.5 * 40 * 0.1 * 0.5, 0.9},
                          {4, 2.0, 0.5 * 40 * 0.1 * 0.5 * (0.5 * k + 0.5), 0.9},
                          {4, 0.0, 0.5 * 40 * 0.1 * 0.5 * 0.5, 0.9}};
    build();
    sector& s0 = sec(0);
    s0.setCanalEfficiency(0.8);
    s().setCanalLossFactor(0.5);
    for (const Case& c : cases) {
        s().setCANAL_MODEL(c.type);
        s().setCanalDistributionLambda(c.lambda);
        // The same sector serves all cases, and rights and canal terms add up, so both are cleared
        // before each case.
        s0.resetMonthlyDeliveredRights();
        s0.addMonthlyDeliveredRights(0, 40.0);
        s0.resetCanalTermTotal();
        s0.setExt_j(6.0);
        double share = -1.0;
        // Half of the 4 offered as unused water, half of the 6 arriving from outside, plus the
        // canal term. The first part also comes back through the last argument.
        EXPECT_NEAR(s0.computeAgentExtShare(0, 5.0, 4.0, share), 2.0 + 3.0 + c.term, 1e-12) << "type " << c.type;
        EXPECT_EQ(share, 2.0);
        EXPECT_NEAR(s0.getCanalTermTotal(), c.term, 1e-12);
        // Rights are delivered reduced by the canal loss, for example 0.8 of the full amount in
        // models 1 and 2.
        EXPECT_NEAR(s0.getDeliveredQuantityFromSource(5, 0, 1.0), 50 * inflowFactor() * c.rightsFactor, 1e-9);
    }
}

TEST_F(SectorWaterTest, AccumulatorsTakeAndClampAsTheRoutineExpects) {
    build();
    sector& s0 = sec(0);
    s0.addUnusedWater(5.0);
    // This call returns what remains after the withdrawal, here 1e-8, which is treated as zero so
    // that rounding does not start another round of redistribution.
    EXPECT_EQ(s0.takeUnusedWater(5.0 - 1e-8), 0.0);  // below 1e-6 counts as none
    s0.addCanalTerm(3.0);
    // Unlike the call for unused water, this one returns the amount actually taken. Asking for 5
    // when 3 are there gives 3 and leaves 0; asking for 1 gives 1 and leaves 2.
    EXPECT_EQ(s0.takeCanalTerm(5.0), 3.0);
    EXPECT_EQ(s0.getCanalTermTotal(), 0.0);
    s0.addCanalTerm(3.0);
    EXPECT_EQ(s0.takeCanalTerm(1.0), 1.0);
    EXPECT_EQ(s0.getCanalTermTotal(), 2.0);
    // A surplus factor scales what is left unused.
    s().setSurplusWaterFactor(0.5);
    s0.setReUseCoefficient(0.5);
    AgentWater a(6);
    a.N[0] = 10.0;
    a.D[0] = 4.0;
    s0.resetUnusedWater();
    // A right of 10 at a coefficient of 0.5 gives a supply of 20. Demand takes 4, and of the 16
    // left over the surplus factor 0.5 keeps 8 as unused water.
    EXPECT_EQ(a.supply(s0, 0, 1.0, 0.0), 4.0);
    EXPECT_EQ(a.S[0], 20.0);
    EXPECT_EQ(s0.getUnusedWater(), 8.0);
    // Negative external supply counts as none.
    s0.setExt_j(-30.0);
    a.supply(s0, 0, 1.0, 0.0);
    EXPECT_EQ(a.Ext[0], 0.0);
}

TEST_F(SectorWaterTest, MonthErrorsStopTheRunWithTheirMessages) {
    build();
    AgentWater a(6);
    sector& s0 = sec(0);
    s0.initializeNirtMonth(globalTimeHandler);  // U_j 0 until computed
    EXPECT_EQ(fatalMessageOf([&] { a.supply(s0, 0, 1.0, 0.0); }),
              "Error: Sector[1][0] has reuse coefficient of 0.000000\n");
    // The coefficient is still 0 at this point, yet the message is about the area: the check of
    // the hectares comes before the check of the coefficient.
    s0.setHectares(0.05);
    EXPECT_EQ(fatalMessageOf([&] { a.supply(s0, 0, 1.0, 0.0); }),
              "Error: Sector [1][0] was assigned irrigable area of 0.050000 ha \n");
    s0.setB_j(-1.0);
    EXPECT_EQ(fatalMessageOf([&] { s0.computeInternalReturnFlowCoefficients(); }),
              "Error: Sector [1][0] with inconsistent b_j -1.000000 \n");
    // Restores a valid value, so that the error just provoked does not carry over into the checks
    // that follow.
    s0.setB_j(1.0);
    s().setHydroMdl(0);
    // Built after the model was switched to 0, because WaterSettings takes the run settings at the
    // moment of construction. The catchment is null, so this sector takes no slot in it.
    sector other("X", 1, nullptr, 5, nullptr, nullptr, nullptr, nullptr, settings(), globalTimeHandler,
                 WaterSettings::fromRun(settings(), globalTimeHandler));
    EXPECT_EQ(fatalMessageOf([&] { other.computeInternalReturnFlowCoefficients(); }),
              "Hydro module not defined\n" + s().getFullTevraFilename(4, 1100, -1, -1, -1, -1, -1, -1) +
                  ": HYDRO_MDL is 0; irrigation takes the hydrology model 1 or 2\n");
    EXPECT_NE(fatalMessageOf([&] { a.supply(s0, 6, 1.0, 0.0); }), "");  // a month beyond the arrays
}

TEST_F(SectorWaterTest, HydroModelTwoComputesCoefficientsButSendsNothing) {
    s().setHydroMdl(2);
    scuenca& c = build();
    sec(0).addIrrigatedAreaOfMethod(0, 10.0);
    // With flood alone X is 0.2, so the coefficient is 1 / 1.2, the same formula as under
    // hydrology model 1.
    EXPECT_DOUBLE_EQ(sec(0).computeInternalReturnFlowCoefficients(), 1.0 / 1.2);
    // Without the send no return flow is stored, so sector 2 receives nothing.
    EXPECT_EQ(c.get_Ext(2), 0.0);
}

TEST_F(SectorWaterTest, SubsectorWithZeroValuesHasNoReuseAndStopsTheSupply) {
    build();
    // Adds the slot for number 3, since the catchment so far has slots 0 to 2 only.
    catchment->addSector();
    ssector sub("Sub", 1, catchment.get(), 3, nullptr, nullptr, nullptr, nullptr, 0, 0, 0, 0, settings(),
                globalTimeHandler, WaterSettings::fromRun(settings(), globalTimeHandler));
    sub.setHectares(10.0);
    // A plain sector without irrigated hectares has a coefficient of 1. A subsector takes it from
    // its four values, and with all of them 0 it comes out as 0, which the supply refuses.
    EXPECT_EQ(sub.computeInternalReturnFlowCoefficients(), 0.0);
    AgentWater a(6);
    EXPECT_EQ(fatalMessageOf([&] { a.supply(sub, 0, 1.0, 0.0); }),
              "Error: Sector[1][3] has reuse coefficient of 0.000000\n");
    // With irrigated hectares: X = b_j B_j = 0.2, Y = g_j G_j = 0.1.
    sub.assignIrrigationMethods(catchment->getIrrigationMethods());
    catchment->detachSector(sub);
    ssector values("Sub2", 1, nullptr, 4, nullptr, nullptr, nullptr, nullptr, 1.0, 0.5, 0.25, 2.0, settings(),
                   globalTimeHandler, WaterSettings::fromRun(settings(), globalTimeHandler));
    values.assignIrrigationMethods(catchment->getIrrigationMethods());
    values.addIrrigatedAreaOfMethod(0, 1.0);
    // With the values 1, 0.5, 0.25 and 2 the terms are 0.833 + 0.375 - 0.182, about 1.027. A
    // subsector's coefficient can therefore exceed 1.
    EXPECT_NEAR(values.computeInternalReturnFlowCoefficients(), 1.0 / 1.2 + (0.5 - 0.2 * 0.25) / 1.2 - 0.1 * 2.0 / 1.1,
                1e-12);
}

TEST_F(SectorWaterTest, WaterRowHasItsFieldsAndNeedsTheOpenFile) {
    build();
    sector& s0 = sec(0);
    s0.initializeNirtMonth(globalTimeHandler);
    s0.addIrrigatedAreaOfMethod(1, 4.0);
    s0.computeInternalReturnFlowCoefficients();
    const std::string name = (dir / "w.txt").string();
    std::FILE* f = std::fopen(name.c_str(), "w");
    s0.writeMonthlyWaterToStream(f, 0, 12.5);
    // Closing the file flushes the row to disk; reading it before that could give an empty or
    // partial text.
    std::fclose(f);
    const std::string row = readFile(name);
    std::istringstream fields(row);
    std::vector<std::string> v;
    std::string field;
    while (std::getline(fields, field, '\t')) v.push_back(field);
    // The sum follows the layout of the row: 9 leading fields, 23 water values, then 10 fields for
    // the methods. Because the row ends in a tab, the line end forms a piece of its own.
    ASSERT_EQ(v.size(), 7u + 2 + 23 + 10 + 1);  // the last piece is the line end
    EXPECT_EQ(v.back(), "\n");
    EXPECT_EQ(v[0], "        17");
    EXPECT_EQ(v[3], " 10.000000");
    // Positions are written as 9 plus the index within the water values, so a new leading field
    // shifts all of these checks.
    EXPECT_EQ(v[9 + 5], "        12.5000");       // unused water before redistribution
    EXPECT_EQ(v[9 + 16], "         0.6250");      // U_j = 1 / (1 + 0.6) with furrow only
    EXPECT_EQ(v[9 + 23 + 1], "         4.0000");  // hectares of method 1
    EXPECT_EQ(fatalMessageOf([&] { s0.writeMonthlyWaterToStream(nullptr, 0, 0.0); }),
              "Error in <sector::writeMonthlyWaterToStream>\nStream not ready for writing\n");
}

TEST_F(SectorWaterTest, CatchmentStructureListingsAndFile) {
    scuenca& c = build();
    const std::string name = (dir / "out" / "structure.txt").string();
    c.writeCatchmentStructure(name);
    const std::string text = readFile(name);
    // Routing rows: receiving sector; sector 2 gets half of sector 0's surface runoff.
    EXPECT_EQ(text.rfind("Sectors:\t3\nInflows:\t2\nSurface routing (d_jk)\n3\t3\n\n0\t0\t0\n0\t0\t0.4\n0.5\t0\t0\n"
                         "Subsurface routing (e_jk)\n3\t3\n\n0\t0\t0\n0\t0\t0\n0.2\t0\t0\nInflows (N)\n2\t13\n\n5\t",
                         0),
              0u)
        << text;
    EXPECT_EQ(fatalMessageOf([&] { c.writeCatchmentStructure((dir / "no" / "such.txt").string()); }),
              "Error when opening " + (dir / "no" / "such.txt").string() + "\nNo such file or directory\n");

    const std::string summary = capturedStdout([&] { c.printIrrigationSummary(); });
    EXPECT_EQ(summary,
              "Subcatchment[1]: 2 inflows, 3 sectors\n"
              "  d_jk[3][3]  e_jk[3][3]  Derr[3][3]  Esc[3][3]  N[2][13]\n")
        << summary;
    const std::string all = capturedStdout([&] { c.printAll(); });
    const std::size_t routing = all.find(" Surface routing between sectors (d_jk):");
    const std::size_t inflows = all.find("N: Inflow ID,  Quantity per month -----");
    const std::size_t sectorsLine = all.find("Subcatchment[1] with 3 sectors:\n");
    EXPECT_NE(routing, std::string::npos) << all;
    // Compares positions and not full text: the routing tables come before the inflow table, and
    // that comes before the list of sectors.
    EXPECT_LT(routing, inflows);
    EXPECT_LT(inflows, sectorsLine);
    EXPECT_EQ(capturedStdout([&] { c.printSectors(); }).rfind("Subcatchment[1] with 3 sectors:\n", 0), 0u);

    // Without irrigation: the sector count only.
    s().setWithIrrigation(0);
    c.writeCatchmentStructure(name);
    EXPECT_EQ(readFile(name), "Sectors:\t3\n");
    EXPECT_EQ(capturedStdout([&] { c.printIrrigationSummary(); }), "Subcatchment[1]  -- no irrigation\n");
}

TEST_F(SectorWaterTest, ReportsListTheMonthsUpToTheCurrentOne) {
    build();
    sector& s0 = sec(0);
    s0.addMonthlyDeliveredRights(0, 3.0);
    // The screen report includes the current month, 0, with its 3.00 but no month after it. The
    // stream report below stops one month earlier and so lists none.
    const std::string screen = capturedStdout([&] { s0.printReport(); });
    EXPECT_NE(screen.find("              Gis ID        : 100\n"), std::string::npos);
    EXPECT_NE(screen.find("\tm  0:  3.00\n"), std::string::npos);
    EXPECT_EQ(screen.find("\tm  1:"), std::string::npos);
    std::ostringstream stream;
    s0.writeReport(stream);
    EXPECT_EQ(stream.str().find("\tm  0:"), std::string::npos);  // previous months only
    EXPECT_NE(stream.str().find("\tParcels per SoilType\t0:\t0\n"), std::string::npos);
    EXPECT_NE(stream.str().find("        Net_inflows_j  :\t 3\n"), std::string::npos);
    // The inflow-table header names the sector's inflows and the month.
    EXPECT_EQ(s0.getInflowTableHeader(), " Number of inflows: 2\n\n \t\t (internal) month = " +
                                             std::to_string(globalTimeHandler.getCurrentModelMonth()) +
                                             "\nSectorID\tInflowID \t WaterRights \t Month\t InflowQuantity\n");
}

}  // namespace

namespace {

TEST_F(SectorWaterTest, SectorMapsNeedSpatialOutputAndCarryTheirMonth) {
    build();
    s().setOutputDirectory(dir.string());
    sector& s0 = sec(0);
    // Both writers check their switch before they do anything else, so no grid is needed to
    // provoke the stop. The two messages name different switches.
    EXPECT_EQ(fatalMessageOf([&] { s0.writeSectorMap(2); }),
              "Wrong call to writing map\npass parameter <-A##> to switch on maps\n");
    EXPECT_EQ(fatalMessageOf([&] { s0.writeSectorMapOfMonth(2, 5); }),
              "Wrong call to writing mappass parameter <-M> to switch on maps\n");
    s().setSpatiallyAllocateOn(true);
    // The grid comes first, because contents can only be loaded into cells that exist. Property
    // and soil type follow, and content 2 is the one written out.
    s0.createGridFromSectorMap(9, water_test::makeRaster({{1, 1}, {1, water_test::N}}));
    s0.loadContentFromMap(1, water_test::makeRaster({{3, 4}, {5, water_test::N}}), -1);
    s0.loadContentFromMap(2, water_test::makeRaster({{0, 1}, {1, water_test::N}}), -1);
    // The name is put together from the content's name, catchment 1, sector 0 and the current
    // period, so maps of different sectors or periods do not overwrite each other.
    const std::string stem = "SectorMap" + getContentName(2) + "_1_0_P" + std::to_string(getCurrentPeriod()) + ".txt";
    s0.writeSectorMap(2);
    EXPECT_TRUE(std::filesystem::exists(dir / "out" / "test" / stem));
    s0.writeSectorMapOfMonth(2, 5);
    // The month is added after the complete file name, so monthly maps do not end in .txt. It is
    // padded to two digits: 5 becomes M05_, while 11 stays M11_.
    EXPECT_TRUE(std::filesystem::exists(dir / "out" / "test" / (stem + "M05_")));
    s0.writeSectorMapOfMonth(2, 11);
    EXPECT_TRUE(std::filesystem::exists(dir / "out" / "test" / (stem + "M11_")));
}

}  // namespace
