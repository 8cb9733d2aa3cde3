// Infrastructure projects of a farm household: the shares of projects
// implemented before the run, booked at set-up, and its shares of the
// projects that its sector's user association assigns to it in the current
// year (a year after the start year), each paid and booked into the asset
// inventory when it can be, and its outcome reported to the association.
#include <vector>

#include "agents/farm/agentF.h"
#include "base/ErrorChannel.h"
#include "base/SettingsHandler.h"
#include "crops/cultivo.h"
#include "markets/AgentUserAssociation.h"
#include "utilities/FileHelpers.h"
#include "utilities/FinancialHelpers.h"
#include "utilities/TimeHandler.h"

namespace {
// Outcome codes of a project share.
constexpr int kImplemented = 0;
constexpr int kNoLiquidity = 1;
constexpr int kNoPlotsOfSoilType = 2;
constexpr int kNotEnoughFreeArea = 3;
}  // namespace

void agentF::bookPastProjectShare(int objectID, int age, double quantity, double value) {
    // The entry keeps the price per unit, so that its value, price times
    // units, is the share's value.
    const double pricePerUnit = quantity > 0.0 ? value / quantity : value;
    const double s = getSelfFinanceShareOfObject(objectID);
    const double i = getCreditInterestRateOfObject(objectID);
    addAssetToInventory(" ", objectID, age, -1, -1, pricePerUnit, quantity, s, i, 0.0, 0, -1);
    // The share was financed on the household's terms when it was
    // implemented: its credit part has been repaid and its value
    // depreciated for `age` years, as the inventory update goes on doing
    // from here (the self-financed part at the deposit rate, the credit at
    // its own rate). What remains is booked as the household generation
    // books the vintages of its assets: a credit that is still serviced is
    // a debt, and the rest of the remaining value is equity.
    const int L = getLifespanOfObject(objectID);
    const double debt = remainingCapitalValue(L, age, (1.0 - s) * value, i);
    const double remaining = remainingCapitalValueMixed(L, age, value, depositRate(), i, s);
    accounts.bookAssetInService(remaining, debt);
}

void agentF::implementInfrastructureProjects() {
    const AgentUserAssociation* association = services.userAssociation(getCatchmentID(), getSectorID());
    if (association == nullptr) {
        fail("Error: agent[%d]: no user association in sector[%d][%d]\n", FarmsteadID, getCatchmentID(), getSectorID());
    }
    const TimeHandler& calendar = services.runCalendar();
    const int year = calendar.getYear();
    // Projects of the start year and earlier became assets of their
    // participants at set-up. The calendar still shows the start year at the
    // start of the second period (its year turns at the time step that
    // follows), so those projects are not handed out again.
    if (year <= calendar.getStartYear()) return;
    std::vector<int> objectIDs;
    std::vector<double> areas;
    std::vector<double> costs;
    std::vector<double> selfShares;
    std::vector<double> rates;
    const int count =
        association->getInfrastructureProjectsOfAgent(FarmsteadID, year, objectIDs, areas, costs, selfShares, rates);
    const double unit = 1.0 / runSettings.getWaehrung();
    for (int j = 0; j < count; ++j) {
        const auto J = static_cast<std::size_t>(j);
        const int o = objectIDs[J];
        const double h = areas[J];
        const double c = costs[J];
        const double s = selfShares[J];
        const double i = rates[J];
        int outcome = kImplemented;
        if (accounts.getLiquidMeans() - c < unit) {
            outcome = kNoLiquidity;
        } else if (isPerennial(o)) {
            const int t = record(findInvestmentObject(o)).soil;
            const int plots = parcelList.countPlotsOfSoilType(t, 0);
            if (plots == 0) {
                outcome = kNoPlotsOfSoilType;
            } else {
                const double used = getAssetUnitsOfClass(t, 1);
                const double free = runSettings.getPlotSize() * plots - used;
                if (free - h < runSettings.getMinumfang())
                    outcome = kNotEnoughFreeArea;
                else
                    blockPlotsWithPermanentCrops(
                        t, formatText("Assigning %f ha infrastructure project of soilType[%d]\n", h, t), used, h);
            }
        }
        if (outcome == kImplemented) {
            // The entry keeps the price per unit (hectare), so that its value,
            // price times units, is the cost of the share.
            const double pricePerUnit = h > 0.0 ? c / h : c;
            addAssetToInventory(" ", o, 0, -1, -1, pricePerUnit, h, s, i, 0.0, 0, -1);
            if (c > 0.0) accounts.bookProjectShare(c, s);
        }
        association->writeImplementationOfProjects(FarmsteadID, year, o, outcome, h, c);
    }
}
