// Asset accounting and costs of a farm household: the yearly update of the
// asset inventory (depreciation, principal and interest, livestock that
// becomes productive, ageing, end of life), fix costs and transport costs.
#include <cstdio>

#include "agents/farm/agentF.h"
#include "base/ErrorChannel.h"
#include "base/FormatText.h"
#include "base/OutputFile.h"
#include "base/ResultTable.h"
#include "base/SettingsHandler.h"
#include "crops/cultivo.h"
#include "households/lsfarm.h"
#include "milp/mpPrbl.h"
#include "population/c_liste.h"
#include "utilities/FileHelpers.h"
#include "utilities/TimeHandler.h"

namespace {
// The irrigation month whose net inflow sizes the fix costs of an irrigated
// farm under the special model 1.
constexpr std::size_t kFixCostMonth = 6;
}  // namespace

bool agentF::isLivestock(int objectID) const {
    const lsfarm* types = services.livestockTypes();
    return types != nullptr && types->hasType(objectID);
}

double agentF::updateAssetInventory(double& interest, int full) {
    accounts.openDepreciation();
    double principal = 0.0;
    const bool trace = runSettings.getTestFlag(TestFlag::AgentIncome);
    if (trace) {
        std::printf("Asset inventory before\n");
        printAssets(-1);
        if (full != 0) appendInventoryAtStatement();
    }
    const bool accounting = full != 0 && runSettings.getSpinUpActive() == 0;
    const int livst = runSettings.getLivstMdl();
    // The animals sold since the last statement leave the books with it.
    if (accounting) accounts.writeOffAnimalsLeft(principal, interest);
    // So do the assets sold from the plan: what they stood for less what
    // they fetched, and the credit settled from the proceeds.
    if (accounting) accounts.writeOffDisposals(principal);

    for (int k = 0; k < assets.size(); ++k) {
        assetInventoryEntry& e = assets.entries()[static_cast<std::size_t>(k)];
        if (e.Age < 0) continue;
        const int L = getLifespanOfObject(e.objectID);
        const bool livestock = isLivestock(e.objectID);
        const bool animal = livst == 1 && livestock;
        if (e.PP != 0.0 && e.status != "r") {
            if (animal) {
                const auto [depreciation, repaid] =
                    accounts.chargeHerdEntryOfYear(e, L, depositRate(), principal, interest);
                if (accounting) {
                    e.bookValue -= depreciation;
                    e.bookCredit -= repaid;
                }
            } else if (e.Age < L) {
                // The charge of age a is the repayment of the asset's year
                // a + 1: an entry at the end of its lifespan (a generated
                // asset of lifespan 1 gets vintage 1, a past project may be
                // as old as its lifespan) has its value depreciated and its
                // credit repaid, and is only removed.
                accounts.chargeAssetOfYear(e, L, depositRate(), principal, interest);
            }
        }
        if (livst == 1 && accounting && runSettings.getDynamicsOffLivestock() == 0 && livestock && e.status == "x") {
            const lsfarm& types = *services.livestockTypes();
            if (e.Age + 1 == types.getPurchaseAge(e.objectID)) {
                e.PP = types.getPurchasePrice(e.objectID);
                e.status.assign(1, ' ');
                if (trace) {
                    std::printf("\nAccounting for %d new units livestock[%d]\n", static_cast<int>(e.n), e.objectID);
                    printAssets(-1);
                }
            }
        }
        if (!accounting) continue;
        if (livst == 1 && livestock) {
            if (runSettings.getDynamicsOffLivestock() == 0) ++e.Age;
        } else if (runSettings.getDynamicsOffAssets() == 0) {
            ++e.Age;
        }
        // An entry whose age reaches or passes the lifespan of its object leaves.
        if (e.Age >= L) {
            const double units = e.n;
            const int objectID = e.objectID;
            // An animal at the end of its life leaves the books with what it
            // still stands for (a bought animal enters at its purchase age
            // with the whole price it cost, more than the charges from that
            // age on depreciate).
            if (animal) accounts.writeOffAtEndOfLife(e.bookValue, e.bookCredit, principal);
            deinventarizeAsset(k, 1, 0);
            if (runSettings.getPermcMdl() == 1 && isPerennial(objectID)) {
                const int soil = getSoilTypeOfObject(objectID);
                blockPlotsWithPermanentCrops(soil,
                                             formatText("Freeing %f ha permanent crops of soilType[%d]\n", units, soil),
                                             getAssetUnitsOfClass(soil, 1), -units);
            }
        }
    }
    if (trace) {
        std::printf("Asset inventory updated\n");
        printAssets(-1);
    }
    return principal;
}

void agentF::appendInventoryAtStatement() const {
    const std::string name = formatText("%s/out/test/%s_AssetInventory.tst", runSettings.getOutputDirectory().c_str(),
                                        runSettings.getSimulationName().c_str());
    OutputFile handle = openRunTable(name, resultRows::assetInventory());
    std::FILE* file = handle.get();
    const int period = statementPeriod();
    const double r = depositRate();
    // 01: what the books hold beside the entries, the period's investment
    // with its credit, and the interest the animals that left still bring
    // to the statement.
    std::fprintf(file, "01\t%d\t%d\t%d\t%d\t%.6f\t%.6f\t%.6f\t%.6f\t%.6f\t%.6f\n", period, getCatchmentID(),
                 getAgentID(), FarmsteadID, accounts.getRentsPaidAheadAtStart(), accounts.getHerdValueLeft(),
                 accounts.getHerdCreditLeft(), accounts.getGrossInvestments(),
                 accounts.getGrossInvestments() - accounts.getLiqMeansUsedForInvestment(),
                 accounts.getHerdInterestLeft());
    // 02: one row per entry; its kind says how it is valued: 0 by its price,
    // age, lifespan, shares and rates, 1 a herd entry by its book values, 2
    // rented in (the owner's, not the household's).
    const bool herdBooks = runSettings.getLivstMdl() == 1;
    for (int k = 0; k < assets.size(); ++k) {
        const assetInventoryEntry& e = assets.entries()[static_cast<std::size_t>(k)];
        if (e.Age < 0) continue;
        const int kind = e.status == "r" ? 2 : herdBooks && isLivestock(e.objectID) ? 1 : 0;
        std::fprintf(file, "02\t%d\t%d\t%d\t%d\t%d\t%d\t%d\t%d\t%d\t%.6f\t%.6f\t%.6f\t%.6f\t%.6f\t%.6f\t%.6f\n", period,
                     getCatchmentID(), getAgentID(), FarmsteadID, k, e.objectID, kind, e.Age,
                     getLifespanOfObject(e.objectID), e.n, e.PP, e.self, e.i, r, e.bookValue, e.bookCredit);
    }
    // 03: one row per asset sold since the last statement: the units sold,
    // what they stood for in the books, the credit still on them and what
    // the sale fetched.
    for (const FarmAccounts::AssetDisposal& sale : accounts.getDisposalsLeft()) {
        std::fprintf(file, "03\t%d\t%d\t%d\t%d\t%d\t%d\t%.6f\t%.6f\t%.6f\t%.6f\n", period, getCatchmentID(),
                     getAgentID(), FarmsteadID, sale.index, sale.objectID, sale.units, sale.value, sale.credit,
                     sale.proceeds);
    }
}

int agentF::getNumberOfLandClasses() const {
    switch (runSettings.getCropgMdl()) {
        case 0:
        case 2: return runSettings.getTypen();
        case 1:
        case 3: return runSettings.getNumberNru();
        default: return 0;
    }
}

int agentF::getFirstLandRow() const {
    const mpPrbl* t = milp.farmTemplate();
    return t != nullptr ? t->getRowFirstSoilConstraint() : -1;
}

double agentF::computeFixCosts() const {
    const double area = NumberOfPlots * runSettings.getPlotSize();
    double second = area;
    if (runSettings.getWithIrrigation() != 0 && runSettings.getSpeclMdl() == 1) {
        if (waterAccount.monthly(FarmWaterAccount::Array::Net).size() <= kFixCostMonth) {
            fail(
                "Error: agent[%d]: fix costs need the net inflow of irrigation month %d; the household "
                "holds %d irrigation months\n",
                FarmsteadID, static_cast<int>(kFixCostMonth),
                static_cast<int>(waterAccount.monthly(FarmWaterAccount::Array::Net).size()));
        }
        second = waterAccount.monthly(FarmWaterAccount::Array::Net)[kFixCostMonth] / 1.5;
    }
    const c_liste* population = services.population(PopulationID);
    if (population == nullptr) {
        fail("Error: agent[%d]: population[%d] not found\n", FarmsteadID, PopulationID);
    }
    return population->getFixCostOfCluster(ClusterID, area, second);
}

double agentF::computeTransportCosts() const {
    if (runSettings.getDistCosts() == 0.0) return 0.0;
    double t = accounts.getAdditionalTransportCosts();
    const int first = getFirstLandRow();
    double idle = 0.0;
    double total = 0.0;
    // A template without land rows (-1) has no idle land.
    const int classes = first >= 0 ? getNumberOfLandClasses() : 0;
    for (int k = 0; k < classes; ++k) {
        const double rhs = getRHS(first + k);
        if (rhs == 0.0) continue;
        idle += rhs - milp.varsLHS().at(static_cast<std::size_t>(first + k));
        total += rhs;
    }
    if (total > 0.0) t -= (accounts.getAdditionalTransportCosts() + accounts.getDistanceCosts()) * idle / total;
    return t;
}
