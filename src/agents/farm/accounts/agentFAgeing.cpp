// Herd and household ageing of a farm household: livestock sold out of the
// herd and the asset inventory, the yearly demography step of the household,
// offspring and ageing of the herd, and the labour checks that close a farm
// whose household has died out or has no labour left.
#include <cstdio>
#include <span>
#include <vector>

#include "agents/farm/agentF.h"
#include "base/ErrorChannel.h"
#include "base/SettingsHandler.h"
#include "households/lsfarm.h"
#include "milp/mpPrbl.h"
#include "utilities/MatrixDouble.h"

namespace {
const char* const kBanner = "\n\n--------------------------------------------------------\n";

// What the demography step reads of its farm: the income of the period and
// the solution of an activity.
class FarmEconomy : public HouseholdEconomy {
public:
    explicit FarmEconomy(const agentF& farm) : farm(farm) {}
    double getIncome() const override { return farm.getIncomeOfHousehold(); }
    double getSolutionForActivity(int column) const override { return farm.getSolutionForActivity(column); }

private:
    // Held by reference, so the adapter must not outlive the farm. updateHousehold builds it as a
    // temporary that is gone once the call returns.
    const agentF& farm;
};
}  // namespace

// The result is an exit code: updateAgeOfHerdAndHH stores it in ExitDecision, where -2 to -9 make
// the farm give up its assets.
int agentF::updateHousehold(std::FILE* events) {
    return household.updateHousehold(PopulationID, FarmEconomy(*this), events);
}

void agentF::updateSalesOfLivestock() {
    const bool trace = runSettings.getTestFlag(TestFlag::VerboseDebugging);
    if (trace)
        std::printf("%s\t  Agent[%d][%d]: updateSalesOfLivestock\n\n\n", kBanner, getAgentID(), getCatchmentID());
    if (runSettings.getLivstMdl() == 1) {
        std::vector<livestockSale> sales;
        // A view, not a copy: it reads the values of milp.umf() in place and is valid only while
        // that storage stays where it is.
        const std::span<const double> solution(milp.umf());
        // Start sales leave the inventory before the end sales are worked out, so the second pass
        // matches only against entries that are left.
        for (const bool atStart : {true, false}) {
            // Both passes share one list; without the clearing, start sales could be taken out
            // again together with the end sales.
            sales.clear();
            const std::string& milpFile = milp.milpTemplate().getInputFileName();
            const int sold = atStart ? herd.updateSalesAtStartOfPeriod(sales, solution, milpFile)
                                     : herd.updateSalesAtEndOfPeriod(sales, solution, milpFile);
            if (sold <= 0) continue;
            if (trace)
                std::printf("%s\t  Agent[%d][%d]: sold %d livestock units at %s of period%s", kBanner, getAgentID(),
                            getCatchmentID(), sold, atStart ? "start" : "end", kBanner);
            removeSoldLivestockFromInventory(sales, atStart ? SaleTime::StartOfPeriod : SaleTime::EndOfPeriod);
        }
    }
    if (runSettings.getTestFlag(TestFlag::AgentIncome))
        std::printf("agentF::updateSalesOfLivestock[%d][%d]: Assets %f  Equity %f\n", getAgentID(), getCatchmentID(),
                    accounts.getTotalAssets(), accounts.getEquityCapital());
}

// Matches each sale to inventory entries by object and exact age and takes out whole entries. A
// sale of 5 units that finds only two entries of 2 units each ends with 1 unit open and is
// reported as an error.
void agentF::removeSoldLivestockFromInventory(const std::vector<livestockSale>& sales, SaleTime when) {
    if (runSettings.getTestFlag(TestFlag::Livestock)) {
        std::printf("\nAsset inventory before selling livestock");
        printAssets(-1);
    }
    for (const livestockSale& sale : sales) {
        int u = sale.units;
        if (u == 0) continue;
        for (int k = 0; k < assets.size() && u != 0; ++k) {
            const assetInventoryEntry& e = assets.entries()[static_cast<std::size_t>(k)];
            if (e.Age < 0 || e.objectID != sale.lsID || e.Age != sale.age) continue;
            // The count is read and the departure booked before deinventarizeAsset, because e
            // refers into the inventory itself and need not hold the same entry afterwards.
            const int units = static_cast<int>(e.n);
            accounts.bookAnimalLeft(e, when == SaleTime::EndOfPeriod);
            deinventarizeAsset(k, 1, 1);
            u -= units;
        }
        if (u > 0)
            fail("Error agent[%d][%d]: cannot update inventory\n%d units of %d sold units need to be taken out\n",
                 getAgentID(), getCatchmentID(), u, sale.units);
    }
    if (runSettings.getTestFlag(TestFlag::Livestock)) {
        std::printf("\nAsset inventory updated");
        printAssets(-1);
    }
}

void agentF::updateAgeOfHerdAndHH(std::FILE* events) {
    if (runSettings.getTestFlag(TestFlag::VerboseDebugging))
        std::printf("%s\t  Agent[%d][%d]: updateAgeOfHerdAndHH%s", kBanner, getAgentID(), getCatchmentID(), kBanner);
    // A farm that already has an exit decision is left alone, so its earlier code is not
    // overwritten.
    if (ExitDecision < 0) return;

    if (runSettings.getDynamicsOffHouseholds() == 0) ExitDecision = updateHousehold(events);
    if (runSettings.getDynamicsOffLivestock() == 0 && runSettings.getLivstMdl() == 1) addHerdOffspringToInventory();

    // Labour checks: the first that applies decides.
    const auto inform = [](const char* format, int fstID) {
        if (!isMasterProcess()) return;
        warn(format, fstID);
    };
    // The order selects the reason: a household without members gets -3 before its labour is
    // looked at, and one with no labour at all gets -4 before the adults are tested. A check that
    // applies replaces the code from updateHousehold.
    if (!household.hasMembers()) {
        inform("\nInfo: members of household[%d] passed away or left the household\n", FarmsteadID);
        ExitDecision = -3;
    } else if (household.getActTotLabForce(PopulationID) == 0.0) {
        inform("\nInfo: no labor force in household[%d]\n", FarmsteadID);
        ExitDecision = -4;
    } else if (household.getTotLabCapAdults(PopulationID) == 0.0) {
        inform("\nInfo: no adult labor in household[%d]\n", FarmsteadID);
        ExitDecision = -5;
    }

    // The range takes in codes from the household step as well as from the checks above: -4 gives
    // up the assets here, while 0 or -1 goes on to the age groups.
    if (ExitDecision <= -2 && ExitDecision >= -9) {
        if (runSettings.getTestFlag(TestFlag::WriteInputsBack) && isMasterProcess()) {
            std::printf("\ninfo: household[%d] disappeared -- reason[%d]\n", FarmsteadID, ExitDecision);
            printAssets(-1);
            parcelList.printAllPlots();
            std::printf("\n");
        }
        PlotWaterRights record;
        const PlotWaterRights* rights = nullptr;
        // The share per plot is taken once, while the farm still holds all its plots, so each
        // dropped plot takes the same share along. Without irrigation the pointer stays null and
        // dropPlot leaves the water rights alone.
        if (runSettings.getWithIrrigation() != 0) {
            record = waterRightsRecordForPlots();
            rights = &record;
        }
        abandonAllAssets(rights);
        return;
    }
    household.updateAgeGroups(PopulationID, milp.market());
}
