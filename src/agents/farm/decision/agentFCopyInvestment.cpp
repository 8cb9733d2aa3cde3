// Writing a farm household into the shared template for its investment
// problem: the steps both copy modes share (reset, objective, consumption
// payments, right-hand sides; income balance, attributes, yields and water)
// and the investment objects of its network with their capital needs and
// annual costs.
#include <algorithm>
#include <cstdio>
#include <iostream>

#include "agents/farm/agentF.h"
#include "base/ErrorChannel.h"
#include "base/SettingsHandler.h"
#include "households/hh_list.h"
#include "markets/markt.h"
#include "milp/mpPrbl.h"
#include "population/c_liste.h"
#include "population/segment.h"
#include "utilities/FinancialHelpers.h"
#include "utilities/TimeHandler.h"

// Fills the shared template with one household's investment problem and holds the steps that the
// production copy uses too. The common part resets the matrix, then writes the objective row, the
// payment and food columns and the right-hand sides. The investment copy builds on that: it walks
// the object catalogue, drops what the household cannot get or afford, and gives each remaining
// object its capacity, cash and cost entries. Debt annuities gathered on the way feed the
// disinvestment and cash flow steps, so these have to follow the catalogue loop. Labour,
// consumption, attributes, yields and water come after it.
void agentF::copyCommonLPdata() {
    mpPrbl& t = milp.milpTemplate();
    // Has to precede every other write, since a later reset would undo the household's entries.
    t.resetToOrigMatrix();
    if (runSettings.getSaveAllMilps()) t.writeUpdateLog(getAgentID(), getCatchmentID());

    milp.writeObjectiveRow();

    if (runSettings.getConsMdl() == 1) {
        const markt* market = services.market(milp.market());
        if (market != nullptr) {
            int n = 0;
            int first = -1;
            market->getPaymentIndices(n, first);
            const int capCsh = getCapCshInternal();
            const int columns = static_cast<int>(milp.zrow().size());
            // Reads the household's objective row with a range check, so a payment or food column
            // outside it stops the run instead of reading past the end.
            auto z = [&](int c) {
                if (c < 0 || c >= columns) {
                    fail("Error for agent[%d]: payment or food column [%d] outside the %d columns\n", FarmsteadID, c,
                         columns);
                }
                return milp.zrow()[static_cast<std::size_t>(c)];
            };
            for (int k = 0; k < n; ++k) {
                // The payment moves from the objective into the cash capacity row with its sign
                // turned, and its objective entry becomes 0 so that it does not count twice. An
                // objective value of -50 becomes 50 in the cash row.
                t.putValueInMatrix(capCsh, first + k, -z(first + k));
                t.setObjCoefficient(first + k, 0.0);
            }
            for (int j = 0; j < market->getNumFoodBuyingActivities(); ++j) {
                const int c = market->getLpColOfFoodBuyingAndConsumptionActivity(j);
                const int r = market->getCategoryRowOfFoodBuyingAndConsumptionActivity(j);
                // The sign depends on the column's position relative to the end of the payment
                // block. With first = 10 and n = 3, column 12 keeps the sign of its objective
                // value, while column 13 gets it reversed.
                t.putValueInMatrix(r, c, c < first + n ? z(c) : -z(c));
            }
        }
    }

    milp.writeRightHandSides();
}

// Closing steps of the production copy. The investment copy makes the same calls itself because it
// puts the cash flow coefficients between the income balance and the attributes, so a step added
// here has to be added there as well.
void agentF::copyAttributesYieldsAndWater() {
    const c_liste* population = services.population(PopulationID);
    if (runSettings.getDemographyMdl() == 1 && population != nullptr && population->usesHouseholdLpIndices())
        copyIncomeBalanceCoefficients();
    if (runSettings.getSpeclMdl() == 5) {
        copyAgentAttributesIntoMilp();
        if (runSettings.getNumUserDefinedLandscapeParameters() > 0) copyLandscapeAttributesIntoMilp();
    }
    copyExpectedYieldsIntoMILP();
    if (runSettings.getWithIrrigation() != 0 && runSettings.getTestFlag(TestFlag::ExogenousLandUse) == 0)
        copyExpectedWaterDemandsIntoMILP();
}

int agentF::copyLPdataInvMode(int integerSets) {
    if (runSettings.getTestFlag(TestFlag::VerboseDebugging)) {
        std::printf("\n\n--------------------------------------------------------\n");
        std::printf("\t  Agent[%d][%d]: copyLPdataInvMode", getAgentID(), getCatchmentID());
        std::printf("\n\n\n");
    }
    copyCommonLPdata();
    mpPrbl& t = milp.milpTemplate();
    // The list serves one copy only: emptied here, filled in the catalogue loop, read by the
    // disinvestment and cash flow steps, and emptied again after them.
    milp.investmentAnnuities().clear();

    if (runSettings.getPermcMdl() == 1) copyInvPCropsRHS();
    copyPlantations(true);

    const int nncols = getNumberOfNonZeroColumns();
    const int nrows = getTotalNumberOfRows();
    const int capLiq = getRowLiquidityCapacity();
    const int rowCash = getRowCash();
    const int cashFlowRow = getRowCashFlowCoefficients();
    const int specl = runSettings.getSpeclMdl();
    const double minMoney = 1.0 / runSettings.getWaehrung();
    const c_liste* population = services.population(PopulationID);
    // Liquid means of the household, read only for indivisible objects.
    auto liquidity = [&]() {
        if (capLiq < 0 || capLiq >= static_cast<int>(milp.varsRHS().size())) {
            fail("Error for agent[%d]: liquidity row [%d] outside the %d rows of the household\n", FarmsteadID, capLiq,
                 static_cast<int>(milp.varsRHS().size()));
        }
        return milp.varsRHS()[static_cast<std::size_t>(capLiq)];
    };

    for (const investmentObject& o : objectCatalogue()) {
        // A negative innovationID means that no access test applies. Otherwise a household without
        // a segment is treated like one without access.
        if (o.innovationID >= 0 && (mySegment == nullptr || mySegment->isInnovationAccessible(o.innovationID) == 0))
            continue;
        // The object must still be available in the next period: in period 3, availableUntil = 3
        // is passed over and 4 is kept.
        if (o.availableUntil < services.runCalendar().getCurrentModelPeriod() + 1) continue;
        if (runSettings.getTestFlag(TestFlag::WriteInputsBack))
            std::printf("AgentF[%d] considers innovation[%d] with objectID[%d] name %s\n", FarmsteadID, o.innovationID,
                        o.objectID, o.name.c_str());
        if (isPerennial(o.objectID)) continue;
        if (specl != 4 && runSettings.getProducerOrganization() == 0 && o.type == 2 && hasSymbolicObject(o.objectID))
            continue;

        const double equity = o.purPrice * o.shareEC;
        // An indivisible object must leave at least minMoney after its equity share is paid. A
        // price of 10000 with shareEC 0.3 needs 3000, so liquid means of exactly 3000 are not
        // enough. Divisible objects skip the test.
        if (o.divisible == 0 && liquidity() - equity < minMoney) {
            if (specl != 5) continue;
            for (int r = 0; r < nrows; ++r) t.putValueInMatrix(r, o.LpActivity, 0.0);
        }

        double annual = 0.0;
        double equityInterest = 0.0;
        double debtAnnuity = 0.0;
        if (o.purPrice != 0.0) {
            int n = o.lifeSpan;
            if (runSettings.getDemographyMdl() == 1 && population != nullptr &&
                population->getInvestmentHorizonAffectsLifetimeInvestments() != 0)
                n = std::max(1, std::min(n, household.getExpectedLifetime()));
            debtAnnuity = annuityFactor(n, o.rateDC) * o.purPrice * (1.0 - o.shareEC);
            // Equity is written off in equal parts and debt is repaid as an annuity. For a price
            // of 10000, shareEC 0.3 and n = 10, this is 300 plus the annuity on 7000. Interest on
            // equity stays out of this sum and goes to the cash row.
            annual = o.shareEC / n * o.purPrice + debtAnnuity;
            equityInterest = averageCapitalFactor(n, depositRate()) * o.purPrice * o.shareEC;
            if (cashFlowRow >= 0) milp.investmentAnnuities().emplace_back(o.LpActivity, debtAnnuity);
        }

        if (o.LpActivity > nncols) {
            fail(
                "Error for agent[%d][%d]: Access overrun in 'bprod'\nCheck 'capacity' of object[%d] in "
                "'investmatrix' and 'NNCOLS'[%d] in 'bdata.dat'\n",
                getAgentID(), getCatchmentID(), o.objectID, nncols);
        }
        // Animals take their rows and columns from the livestock types table, so the general
        // entries below must not be written for them.
        if (runSettings.getLivstMdl() == 1 && isLivestock(o.objectID)) {
            copyPurchasedLivestock(o, equity, equityInterest, annual);
            continue;
        }

        const double capacity = (specl == 4 && o.type == 2) ? 1.0 : o.RhsValue;
        // Negative because the column supplies capacity; the livestock copy likewise enters
        // products with a minus and land and labour with a plus.
        t.putValueInMatrix(o.LpCapacity, o.LpActivity, -capacity);
        // Three neighbouring rows belong together here: the equity payment sits just above
        // rowCash, the interest on equity in it, and a zero just below.
        t.putValueInMatrix(rowCash - 1, o.LpActivity, equity);
        t.putValueInMatrix(rowCash, o.LpActivity, equityInterest);
        t.putValueInMatrix(rowCash + 1, o.LpActivity, 0.0);
        t.setObjCoefficient(o.LpActivity, -annual);
        if (specl == 1 && o.type >= 17 && o.type <= 25 && t.getNumInvestmentSoilRows() > 0)
            t.putValueInMatrix(getRowInvestmentSoilConstraint(0) - 1, o.LpActivity, debtAnnuity);
    }

    if (herd.getNumUnits() > 0) copyHerdInvMode();

    if (specl == 4) setSymbolicObjectsInLP();

    if (networkHasDisinvestActivities()) copyDisinvestmentCoefficients(milp.investmentAnnuities());

    const int groups = household.getNumLabGrps();
    const int labourRows = household.getNumLabRows();
    if (runSettings.getDynamicsOffHouseholds() == 0) {
        milp.warnOfSharedLabourRows(groups, labourRows);
        const int capLab = getRowLaborCapacity();
        for (int g = 0; g < groups; ++g) {
            for (int l = 0; l < labourRows; ++l) {
                const double a = household.getActLabCap(l, g);
                const double e = household.getExpLabCap(l, g);
                if (a == e) continue;
                const int row = capLab + g + l;
                // Only the gap between actual and expected labour is taken off the existing
                // right-hand side. With 2.0 actual, 1.5 expected and a right-hand side of 2.0, the
                // row becomes 1.5.
                t.setRhsValue(row, getRhsValue(row) - (a - e));
            }
        }
    }

    if (getFixLabor() == 1) {
        if (getLabSpans() > 1) {
            fail("Error: fixing adult labor not yet implemented for %d labor spans\n", getLabSpans());
        }
        t.fixLaborBinaries(household.getExpLabCapGroup2(PopulationID), household.getExpLabCapGroup0(PopulationID));
    }

    if (runSettings.getConsMdl() == 1) {
        const int dynamics = runSettings.getDynamicsOffHouseholds();
        // Planning uses the expected requirement under dynamics 0, the actual one under 1, and 0
        // under other settings.
        const double q = dynamics == 0 ? household.getExpNtrReq(0) : dynamics == 1 ? household.getActNtrReq(0) : 0.0;
        copyConsCoeff(q);
    }

    if (runSettings.getDemographyMdl() == 1 && population != nullptr && population->usesHouseholdLpIndices())
        copyIncomeBalanceCoefficients();
    if (cashFlowRow >= 0) copyCashFlowCoefficients(milp.investmentAnnuities());
    milp.investmentAnnuities().clear();
    if (specl == 5) {
        copyAgentAttributesIntoMilp();
        if (runSettings.getNumUserDefinedLandscapeParameters() > 0) copyLandscapeAttributesIntoMilp();
    }
    copyExpectedYieldsIntoMILP();
    if (runSettings.getWithIrrigation() != 0 && runSettings.getTestFlag(TestFlag::ExogenousLandUse) == 0)
        copyExpectedWaterDemandsIntoMILP();

    if (population != nullptr && population->getLpIndexFirstActOwnedPlots() >= 0) copyCoeffActRentOutOwnedPlots();
    if (population != nullptr && population->getActVoluntaryExit() >= 0) copyCoeffVoluntaryExit();
    return integerSets;
}
