// Rows of the household's owned land and the objective of its voluntary
// exit in the investment problem.
#include "agents/farm/agentF.h"
#include "base/ErrorChannel.h"
#include "base/SettingsHandler.h"
#include "households/hh_list.h"
#include "milp/mpPrbl.h"
#include "population/c_liste.h"

namespace {
// First owned-land row of the population; its rows are the household's own
// rows, so every row is checked against them.
[[noreturn]] void ownedRowOutOfBounds(const char* operation, const char* what, int row) {
    // This call must not return, because the function is declared noreturn and its callers index
    // varsRHS right after their check.
    fail("Error in <%s>: %s [%d] for own plots out of bounds\n", operation, what, row);
}
}  // namespace

// Writes the owned area, held plots minus rented plots times the plot size, into the block of
// owned-land rows. Without a population or without such a block, first is -1 and nothing changes.
void agentF::updateRHSOwnedPlots() {
    const c_liste* population = services.population(PopulationID);
    const int first = population != nullptr ? population->getLpIndexFirstRowOwnedPlots() : -1;
    const int rows = static_cast<int>(varsRHS.size());
    if (first >= rows) ownedRowOutOfBounds("updateRHSOwnedPlots", "First row", first);
    if (first < 0) return;
    const int cropg = getCropgMdl();
    const double plotSize = getPlotSize();
    if (cropg == 0 || cropg == 2) {
        for (int t = 0; t < getTypen(); ++t) {
            const int row = first + t;
            if (row >= rows) ownedRowOutOfBounds("updateRHSOwnedPlots", "Row", row);
            const int held = t < static_cast<int>(plotsPerType.size()) ? plotsPerType[static_cast<std::size_t>(t)] : 0;
            // With 10 plots held, 4 of them rented and a plot size of 2.5, the row gets 6 * 2.5 =
            // 15. A count of zero or less gives 0, never a negative area.
            const int owned = held - parcelList.countRentedPlotsOfSoilType(t);
            varsRHS[static_cast<std::size_t>(row)] = owned > 0 ? plotSize * owned : 0.0;
        }
    } else if (cropg == 1 || cropg == 3) {
        // The rows are cleared first because the areas are added below; otherwise each call would
        // pile up on the values of the last one.
        for (int n = 0; n < getNumberNru(); ++n) {
            const int row = first + n;
            if (row >= rows) ownedRowOutOfBounds("updateRHSOwnedPlots", "Row", row);
            varsRHS[static_cast<std::size_t>(row)] = 0.0;
        }
        for (int t = 0; t < getTypen(); ++t) {
            const int held = t < static_cast<int>(plotsPerType.size()) ? plotsPerType[static_cast<std::size_t>(t)] : 0;
            const int owned = held - parcelList.countRentedPlotsOfSoilType(t);
            if (owned <= 0) continue;
            // The whole owned area of a soil type goes to the last NRU of that type, and its other
            // NRUs stay at 0.
            const int row = first + parcelList.getLastNRUOfSoilType(t);
            // The lower bound matters too: a negative NRU index would land in rows before the
            // block.
            if (row < first || row >= rows) ownedRowOutOfBounds("updateRHSOwnedPlots", "Row", row);
            varsRHS[static_cast<std::size_t>(row)] += plotSize * owned;
        }
    }
}

// Zeroes one row per land class, whatever the crop model, with the same bounds checks as
// updateRHSOwnedPlots.
void agentF::clearRHSOwnedPlots() {
    const c_liste* population = services.population(PopulationID);
    const int first = population != nullptr ? population->getLpIndexFirstRowOwnedPlots() : -1;
    const int rows = static_cast<int>(varsRHS.size());
    if (first >= rows) ownedRowOutOfBounds("clearRHSOwnedPlots", "First row", first);
    if (first < 0) return;
    for (int k = 0; k < getNumberOfLandClasses(); ++k) {
        const int row = first + k;
        if (row >= rows) ownedRowOutOfBounds("clearRHSOwnedPlots", "Row", row);
        varsRHS[static_cast<std::size_t>(row)] = 0.0;
    }
}

void agentF::copyCoeffVoluntaryExit() {
    const c_liste* population = services.population(PopulationID);
    const int e = population != nullptr ? population->getActVoluntaryExit() : -1;
    mpPrbl& t = milpTemplate();
    if (e >= t.getNumCols()) {
        fail("Error in <copyCoeffVoluntaryExit>: Activity [%d] for opportunity wage out of bounds\n", e);
    }
    // A population without an exit activity leaves the template untouched.
    if (e < 0) return;
    // The four amounts are simply added: 30000 in wages, 2000 and 1500 in payments and 4000 in
    // fixed costs give a coefficient of 37500. It is written into the template, so it has to be
    // set again for another household using the same one.
    t.setObjCoefficient(e, household.sumOpportunityWages(PopulationID) + periodLandPayments + periodRentPayments +
                               computeFixCosts());
}
