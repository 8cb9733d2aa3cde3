// The household's right-hand sides, rebuilt from its state at the start of a
// period (before the investment and production problems) and after the
// harvest (before the marketing and consumption problems): liquid means,
// labour, land, water, the capacities of its assets and the rows of the
// population's household-specific constraints.
#include <cstdio>
#include <string>

#include "agents/farm/agentF.h"
#include "base/ErrorChannel.h"
#include "base/FormatText.h"
#include "base/LandMarketParameters.h"
#include "base/OutputFile.h"
#include "base/RunNames.h"
#include "base/SettingsHandler.h"
#include "markets/markt.h"
#include "milp/mpPrbl.h"
#include "population/c_liste.h"
#include "utilities/TimeHandler.h"

namespace {
// Never hands back a null file, provided failWriting does not return. The caller owns the open
// file and has to finish it with closeWrittenFile.
std::FILE* openTestFile(const std::string& name) {
    std::FILE* f = openWrittenFile(name, "w");
    if (f == nullptr) {
        failWriting("Error when writing %s\n", name.c_str());
    }
    return f;
}
}  // namespace

// Fills the labour and land rows for both period routines. Despite its name it books no asset
// capacities; inv_leistungen adds those afterwards. periodStart only controls a debug message.
void agentF::fillLabourLandAndAssets(bool periodStart) {
    const int capLab = getRowLaborCapacity();
    const int groups = household.getNumLabGrps();
    const int labourRows = household.getNumLabRows();
    milp.warnOfSharedLabourRows(groups, labourRows);
    // The labour account is opened before the loop, which then adds every capacity it writes to a
    // row, so rows and account are built from the same figures.
    accounts.openOnFarmLabor();
    for (int g = 0; g < groups; ++g)
        for (int l = 0; l < labourRows; ++l) {
            const double c = household.getActLabCap(l, g);
            milp.setRhsEntry(capLab + g + l, c, "labour");
            accounts.addLabourCapacity(c);
        }
    if (periodStart && runSettings.getTestFlag(TestFlag::VerboseDebugging))
        std::printf("Updated endowments varRHS [capLab + i + j] \n");

    const int cropg = runSettings.getCropgMdl();
    const int rowSoil = getFirstLandRow();
    const double plotSize = runSettings.getPlotSize();
    if (cropg == 0 || cropg == 2) {
        for (int s = 0; s < runSettings.getTypen(); ++s) {
            // All plots held count here, rented ones included, unlike in updateRHSOwnedPlots. A
            // soil type beyond the end of plotsPerType gets an area of 0.
            const int k = s < static_cast<int>(plotsPerType.size()) ? plotsPerType[static_cast<std::size_t>(s)] : 0;
            milp.setRhsEntry(rowSoil + s, k > 0 ? k * plotSize : 0.0, "land");
        }
    } else if (cropg == 1 || cropg == 3) {
        for (int n = 0; n < runSettings.getNumberNru(); ++n) {
            const int k = parcelList.getNumPlotsInNRU(n);
            milp.setRhsEntry(rowSoil + n, k > 0 ? k * plotSize : 0.0, "land");
        }
    }
}

// Rebuilds the right-hand sides from nothing, so the order matters: the accounts are opened, the
// vector is cleared, the single rows are filled from the household's state, and negative entries
// are dealt with last. A new row belongs after the clearing and before that final step.
void agentF::updateStartPeriodRHS() {
    const bool trace = runSettings.getTestFlag(TestFlag::VerboseDebugging) != 0;
    if (trace) {
        std::printf("test 50 --> in Function <void agentF::updateStartPeriodRHS(void)>\n");
        std::printf("\n\n--------------------------------------------------------\n");
        std::printf("\t  Agent[%d]: updateStartPeriodRHS", FarmsteadID);
        std::printf("\n\n\n");
    }
    // The smallest amount that counts as money. If getWaehrung() returns 100 this is 0.01, and
    // anything below it is treated as nothing.
    const double minMoney = 1.0 / runSettings.getWaehrung();
    // Read before the period is opened and infrastructure projects are carried out, so a change
    // these steps make to equityGain does not reach the savings row.
    const double savingsForPerennials = equityGain > minMoney ? equityGain : 0.0;
    accounts.openPeriod();
    if (runSettings.getSpinUpActive() == 0 && runSettings.getDynamicsOffInvestment() == 0)
        implementInfrastructureProjects();

    // Clearing is essential because inv_leistungen adds to its rows. Without it, each period's
    // asset capacities would pile up on those of the period before.
    std::fill(milp.varsRHS().begin(), milp.varsRHS().end(), 0.0);
    if (trace) std::printf("Cleared varRHS\n");
    const mpPrbl& t = milp.milpTemplate();
    // This is the row in which copyInvPCropsRHS enters the yearly cost of each offered crop, so
    // the savings limit what can be planted.
    if (runSettings.getPermcMdl() == 1 && t.getNumInvestmentSoilRows() > 0)
        milp.setRhsEntry(getRowInvestmentSoilConstraint(0) - 1, savingsForPerennials, "perennial savings");

    // Minimum consumption is a fixed amount per family member in consumption model 0 and is
    // derived from the nutrient requirement in model 1. It stays 0 in other models or without a
    // market, and then no reserve is held back.
    double mc = 0.0;
    const markt* market = services.market(milp.market());
    if (runSettings.getConsMdl() == 0) {
        mc = NumberOfFamilyMembers * (market != nullptr ? market->getMinCons() : 0.0);
        if (trace) std::printf("Calculated minimum consumption value for CONS_MDL()==0\n");
    } else if (runSettings.getConsMdl() == 1 && market != nullptr) {
        const double n = household.getActNtrReq(0);
        mc = market->getLogit() == 0 ? market->computeSBlockValue(n, 0.0) : n * market->getMinExpenditurePerMJ();
        if (trace) std::printf("Calculated minimum food requirement value for CONS_MDL()==1\n");
    }
    // With liquid means of 1000, a reserve factor of 0.5 and minimum consumption of 600, the row
    // gets 1000 - 300 = 700. With only 200 the result would be -100, so the reserve is dropped and
    // the full 200 is offered.
    double L = accounts.getLiquidMeans() - runSettings.getReserve() * mc;
    if (L < minMoney) {
        L = accounts.getLiquidMeans();
        if (accounts.getLiquidMeans() < minMoney) {
            // The warning has to precede the clearing, since it prints the amount that is about to
            // be lost. Clearing changes the account itself and not only this row.
            warn(
                "Info: agent[%d] with limited liquidity in RHS(start), period %d\nLiquidity %f will be set "
                "to zero\n",
                FarmsteadID, services.runCalendar().getCurrentModelPeriod(), accounts.getLiquidMeans());
            accounts.clearLiquidMeans();
            L = 0.0;
        }
    }
    milp.setRhsEntry(getRowLiquidityCapacity(), L, "liquidity");

    if (trace) {
        std::printf("This is household agent: \n");
        household.printList();
        std::printf("test50 --> calculating lSpan, lGrps \n");
    }
    // The labour capacities must be made before fillLabourLandAndAssets runs, because that method
    // reads them from the household.
    household.makeActLabCapHH(PopulationID);
    household.makeExpLabCapHH(PopulationID);
    if (trace) std::printf("test50 --> DONE \n");
    fillLabourLandAndAssets(true);
    if (runSettings.getWithIrrigation() != 0) {
        const int rowWater = getFirstWaterRow();
        const int months = services.runCalendar().getNumIrrigationMonths();
        // The loop ends at the shortest of the irrigation months and the two monthly arrays, so
        // water rows beyond that keep the 0 from the clearing. At the start of a period the supply
        // is still an expectation, the sum of net and external water.
        for (int m = 0;
             m < months && m < static_cast<int>(waterAccount.monthly(FarmWaterAccount::Array::ExpectedNet).size()) &&
             m < static_cast<int>(waterAccount.monthly(FarmWaterAccount::Array::ExpectedExt).size());
             ++m)
            milp.setRhsEntry(
                rowWater + m,
                waterAccount.monthly(FarmWaterAccount::Array::ExpectedNet)[static_cast<std::size_t>(m)] +
                    waterAccount.monthly(FarmWaterAccount::Array::ExpectedExt)[static_cast<std::size_t>(m)],
                "water");
    }
    inv_leistungen();
    if (trace) std::printf("Updated   <inv_leistungen();>\n");
    rebuildPermanentCropRegistry();

    const c_liste* population = services.population(PopulationID);
    if (runSettings.getDemographyMdl() == 1 && population != nullptr && population->usesHouseholdLpIndices())
        updateRHSMinConsAndFixCost();
    // The owned-land rows are optional and are filled only if the population defines a first row
    // for them.
    if (runSettings.getDemographyMdl() == 1 && population != nullptr && population->getLpIndexFirstRowOwnedPlots() >= 0)
        updateRHSOwnedPlots();
    if (getAssetsWithLand() > 0 && t.getNumberPlotCapacitiesToLP() > 0) updateRHSPlotCapacityConstraints();
    if (t.getNumberRemDurationConstraints() > 0) updateRHSRemDurationConstraints();
    if (getRowCashFlowFixCost() >= 0 || getRowCashFlowMinCons() >= 0) updateRHSCashFlowRows();

    // The dump is written before the household lifetime entry, the disinvestment coefficients and
    // the handling of negative values. It can therefore show figures that differ from those the
    // solver receives.
    const bool savesThis = runSettings.isMilpToSave(FarmsteadID);
    if (savesThis || runSettings.getSaveAllMilps()) {
        const std::string name = formatText("%s/out/test/%s%d_%dStartRHS.tst", runSettings.getOUTDIR().c_str(),
                                            runSettings.getSimulationName().c_str(),
                                            services.runCalendar().getCurrentModelPeriod(), FarmsteadID);
        std::FILE* f = openTestFile(name);
        std::fprintf(f, "\n\nAgent[%d]: RHS variables\n", FarmsteadID);
        milp.writeRhsValues(f);
        closeWrittenFile(f, name);
    }
    if (savesThis) writeStartPerennialsAndAssets();
    if (runSettings.getDemographyMdl() == 1 && population != nullptr && population->getInvestmentHorizonModel() != 0 &&
        population->getNumHhLifetimeConstraints() > 0) {
        // A negative index means that no constraint fits the household's expected lifetime, and no
        // lifetime row is set.
        const int k = population->findHhLifetimeConstraint(household.getExpectedLifetime());
        if (k >= 0)
            milp.setRhsEntry(population->getLpRowOfHhLifetimeConstraint(k), population->getRhsOfHhLifetimeConstraint(k),
                             "household lifetime");
    }
    if (networkHasDisinvestActivities()) copyCoeffDisinvestmentMILP();
    // Must stay behind all the entries above, as a negative value written later would not be
    // caught.
    resetNegativeRHS();
    if (trace) std::printf("test 50 --> DONE <void agentF::updateStartPeriodRHS(void)>\n\n");
}

// Repeats the rebuild with what is known after the harvest. Liquid means go in without deducting a
// consumption reserve, and water is the actual supply instead of the expected one. The accounts
// are not opened again, and the rows for owned land, plot capacities and remaining durations are
// not refilled here.
void agentF::updateEndOfPeriodRHS() {
    if (runSettings.getTestFlag(TestFlag::VerboseDebugging)) {
        std::printf("\n\n--------------------------------------------------------\n");
        std::printf("\t  Agent[%d][%d]: updateEndOfPeriodRHS", getAgentID(), getCatchmentID());
        std::printf("\n\n\n");
    }
    std::fill(milp.varsRHS().begin(), milp.varsRHS().end(), 0.0);
    if (accounts.getLiquidMeans() < 1.0 / runSettings.getWaehrung()) {
        const int landm = runSettings.getLandmMdl();
        // Under land market models 2 and 3 the shortage is only reported and the account keeps its
        // balance, so the liquidity row may briefly be negative until the last step of this
        // method. In the other models the balance is cleared.
        if (landm == 2 || landm == 3) {
            warn("Info: agent[%d] with limited liquidity[%f] in RHS(end), period %d\n", FarmsteadID,
                 accounts.getLiquidMeans(), services.runCalendar().getCurrentModelPeriod());
        } else {
            warn(
                "Info: agent[%d] with limited liquidity in RHS(end), period % d\nLiquidity %f will be set "
                "to zero\n",
                FarmsteadID, services.runCalendar().getCurrentModelPeriod(), accounts.getLiquidMeans());
            accounts.clearLiquidMeans();
        }
    }
    milp.setRhsEntry(getRowLiquidityCapacity(), accounts.getLiquidMeans(), "liquidity");
    fillLabourLandAndAssets(false);
    if (runSettings.getWithIrrigation() != 0) {
        const int rowWater = getFirstWaterRow();
        const int months = services.runCalendar().getNumIrrigationMonths();
        for (int m = 0;
             m < months && m < static_cast<int>(waterAccount.monthly(FarmWaterAccount::Array::Supply).size()); ++m)
            milp.setRhsEntry(rowWater + m,
                             waterAccount.monthly(FarmWaterAccount::Array::Supply)[static_cast<std::size_t>(m)],
                             "water");
    }
    // The clearing above also removed the asset capacities, so they have to be added again.
    inv_leistungen();
    const c_liste* population = services.population(PopulationID);
    if (runSettings.getDemographyMdl() == 1 && population != nullptr && population->usesHouseholdLpIndices())
        updateRHSMinConsAndFixCost();
    // Only the setting that saves all MILPs triggers this dump; selecting a single farmstead does
    // not. It too shows the values before negative entries are handled.
    if (runSettings.getSaveAllMilps()) {
        const std::string name =
            formatText("%s/out/test/%d_%d_%dEndOfRHS.tst", runSettings.getOUTDIR().c_str(),
                       services.runCalendar().getCurrentModelPeriod(), getAgentID(), getCatchmentID());
        std::FILE* f = openTestFile(name);
        std::fprintf(f, "\n\nAgent[%d]: RHS variables\n", getAgentID());
        milp.writeRhsValues(f);
        closeWrittenFile(f, name);
    }
    resetNegativeRHS();
}

// Adds the capacity of the household's assets to the right-hand sides: for each inventory entry it
// looks up the investment object and books number times RhsValue in the object's capacity row. It
// expects a freshly cleared vector, since a second call without clearing would count the assets
// twice.
void agentF::inv_leistungen() {
    if (runSettings.isMilpToSave(FarmsteadID)) {
        const std::string name = formatText("%s/out/test/%s%d_%dAssets.tst", runSettings.getOUTDIR().c_str(),
                                            runSettings.getSimulationName().c_str(),
                                            services.runCalendar().getCurrentModelPeriod(), FarmsteadID);
        std::FILE* f = openTestFile(name);
        printAssetsWithFarmstead(f);
        closeWrittenFile(f, name);
    }
    for (const assetInventoryEntry& e : assets.entries()) {
        // Entries with a negative age or status "l" provide no capacity and are left out before
        // the object lookup.
        if (e.Age < 0 || e.status == "l") continue;
        const int j = indexOfObject(e.objectID);
        if (j < 0) {
            fail("Error: Agent[%d] cannot find investment object with objectID[%d]\n", FarmsteadID, e.objectID);
        }
        const investmentObject& o = record(j);
        // Objects without a capacity value are skipped before the row is checked, so they need no
        // valid LpCapacity.
        if (o.RhsValue == 0.0) continue;
        if (o.LpCapacity < 0 || o.LpCapacity >= static_cast<int>(milp.varsRHS().size())) {
            const std::string network = networkFileName();
            fail(
                "Error: agent[%d]: capacity row [%d] of object[%d] outside the %d rows of the household's "
                "MILP\n%s",
                FarmsteadID, o.LpCapacity, o.objectID, static_cast<int>(milp.varsRHS().size()),
                network.empty() ? ""
                                : formatText("The objects' capacity rows are those of %s\n", network.c_str()).c_str());
        }
        // Several assets can share a row. Two units of 120 and one unit of 80 together give 2 *
        // 120 + 80 = 320.
        milp.varsRHS()[static_cast<std::size_t>(o.LpCapacity)] += e.n * o.RhsValue;
    }
}

// Both period routines call this after their last entry, because sums such as the liquidity
// balance can be below zero.
void agentF::resetNegativeRHS() { milp.resetNegativeRHS(); }
