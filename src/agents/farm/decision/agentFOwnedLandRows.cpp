// Rows of the household's owned land, its plot capacities and land by
// remaining rental years, the objective of renting owned land out and of its
// voluntary exit in the investment problem, and the capitalised value of its
// own land and water.
#include <algorithm>

#include "agents/farm/agentF.h"
#include "base/ErrorChannel.h"
#include "base/LandMarketParameters.h"
#include "base/SettingsHandler.h"
#include "households/hh_list.h"
#include "markets/AgentUserAssociation.h"
#include "milp/mpPrbl.h"
#include "population/c_liste.h"

namespace {
// First owned-land row of the population; its rows are the household's own
// rows, so every row is checked against them.
[[noreturn]] void ownedRowOutOfBounds(const char* operation, const char* what, int row) {
    // The function is declared noreturn, so fail must not come back here. The callers rely on
    // that, because they index the right-hand sides straight after the check.
    fail("Error in <%s>: %s [%d] for own plots out of bounds\n", operation, what, row);
}
}  // namespace

// Each land class gets the area of the plots held minus those rented in, in one row per soil type
// when cropg is 0 or 2 and one per NRU when it is 1 or 3. Without a population, or with a negative
// first row, there are no such rows and nothing is written.
void agentF::updateRHSOwnedPlots() {
    const c_liste* population = services.population(PopulationID);
    const int first = population != nullptr ? population->getLpIndexFirstRowOwnedPlots() : -1;
    const int rows = static_cast<int>(milp.varsRHS().size());
    if (first >= rows) ownedRowOutOfBounds("updateRHSOwnedPlots", "First row", first);
    if (first < 0) return;
    const int cropg = runSettings.getCropgMdl();
    const double plotSize = runSettings.getPlotSize();
    if (cropg == 0 || cropg == 2) {
        for (int t = 0; t < runSettings.getTypen(); ++t) {
            const int row = first + t;
            if (row >= rows) ownedRowOutOfBounds("updateRHSOwnedPlots", "Row", row);
            // plotsPerType may have fewer entries than there are soil types; a type beyond its end
            // counts as no plots.
            const int held = t < static_cast<int>(plotsPerType.size()) ? plotsPerType[static_cast<std::size_t>(t)] : 0;
            // plotsPerType includes rented plots, so they are taken off here. With 5 plots held, 2
            // of them rented and a plot size of 2.5, the row gets 3 * 2.5 = 7.5; a difference of
            // zero or less gives 0.
            const int owned = held - parcelList.countRentedPlotsOfSoilType(t);
            milp.varsRHS()[static_cast<std::size_t>(row)] = owned > 0 ? plotSize * owned : 0.0;
        }
    } else if (cropg == 1 || cropg == 3) {
        // All NRU rows are set to zero before any area is booked, because the next loop adds to
        // them and would otherwise build on the values of an earlier call.
        for (int n = 0; n < runSettings.getNumberNru(); ++n) {
            const int row = first + n;
            if (row >= rows) ownedRowOutOfBounds("updateRHSOwnedPlots", "Row", row);
            milp.varsRHS()[static_cast<std::size_t>(row)] = 0.0;
        }
        for (int t = 0; t < runSettings.getTypen(); ++t) {
            const int held = t < static_cast<int>(plotsPerType.size()) ? plotsPerType[static_cast<std::size_t>(t)] : 0;
            const int owned = held - parcelList.countRentedPlotsOfSoilType(t);
            if (owned <= 0) continue;
            // The whole owned area of a soil type goes to one row, that of the last NRU of the
            // type. This offset comes from a lookup and not from the loop counter, so the row is
            // checked against the lower bound as well.
            const int row = first + parcelList.getLastNRUOfSoilType(t);
            if (row < first || row >= rows) ownedRowOutOfBounds("updateRHSOwnedPlots", "Row", row);
            // Added rather than assigned, since two soil types that lead to the same row must both
            // count.
            milp.varsRHS()[static_cast<std::size_t>(row)] += plotSize * owned;
        }
    }
}

// Sets to zero the rows that updateRHSOwnedPlots fills, counting them by land class instead of
// branching on cropg. The bounds checks are the same, and a negative first row again means there
// is nothing to do.
void agentF::clearRHSOwnedPlots() {
    const c_liste* population = services.population(PopulationID);
    const int first = population != nullptr ? population->getLpIndexFirstRowOwnedPlots() : -1;
    const int rows = static_cast<int>(milp.varsRHS().size());
    if (first >= rows) ownedRowOutOfBounds("clearRHSOwnedPlots", "First row", first);
    if (first < 0) return;
    for (int k = 0; k < getNumberOfLandClasses(); ++k) {
        const int row = first + k;
        if (row >= rows) ownedRowOutOfBounds("clearRHSOwnedPlots", "Row", row);
        milp.varsRHS()[static_cast<std::size_t>(row)] = 0.0;
    }
}

// The exit column earns what the household would have outside the farm: its opportunity wages plus
// the period's land payments, rent payments and fixed costs. The value goes into the objective of
// the MILP template, so the accounts must already hold the period's payments. A negative activity
// index means that the population has no such column.
void agentF::copyCoeffVoluntaryExit() {
    const c_liste* population = services.population(PopulationID);
    const int e = population != nullptr ? population->getActVoluntaryExit() : -1;
    mpPrbl& t = milp.milpTemplate();
    if (e >= t.getNumCols()) {
        fail("Error in <copyCoeffVoluntaryExit>: Activity [%d] for opportunity wage out of bounds\n", e);
    }
    if (e < 0) return;
    t.setObjCoefficient(e, household.sumOpportunityWages(PopulationID) + accounts.getPeriodLandPayments() +
                               accounts.getPeriodRentPayments() + computeFixCosts());
}

// Gives each rent-out column the rent the user association expects for its land class, one column
// per soil type or per NRU depending on cropg. Only the first column is checked up front;
// setObjective checks the others one by one as they are written.
void agentF::copyCoeffActRentOutOwnedPlots() {
    const c_liste* population = services.population(PopulationID);
    const int first = population != nullptr ? population->getLpIndexFirstActOwnedPlots() : -1;
    mpPrbl& t = milp.milpTemplate();
    const int columns = t.getNumCols();
    if (first >= columns) {
        fail("Error in <copyCoeffActRentOutOwnedPlots>: First act [%d] for own plots out of bounds\n", first);
    }
    if (first < 0) return;
    const AgentUserAssociation& association = userAssociationOfSector();
    auto setObjective = [&](int column, double value) {
        if (column >= columns) {
            fail("Error in <copyCoeffActRentOutOwnedPlots>: Activity [%d] for own plots out of bounds\n", column);
        }
        t.setObjCoefficient(column, value);
    };
    const int cropg = runSettings.getCropgMdl();
    if (cropg == 0 || cropg == 2) {
        for (int s = 0; s < runSettings.getTypen(); ++s)
            setObjective(first + s, runSettings.getPlotSize() * association.getExpectedRent(s));
    } else if (cropg == 1 || cropg == 3) {
        const int assign = runSettings.getTypeNruAssign();
        for (int k = 0; k < runSettings.getNumberNru(); ++k) {
            double rent = 0.0;
            // With assignment 0 or 1 the main soil type stands for the whole NRU, while assignment
            // 2 mixes the rents of its types. Under another assignment value the rent stays 0 and
            // is still written to the column.
            if (assign == 0 || assign == 1) {
                rent = association.getExpectedRent(parcelList.getMainTypeInNRU(k));
            } else if (assign == 2) {
                // The rents of the NRU's soil types weighted by their plots.
                const int plots = parcelList.getNumPlotsInNRU(k);
                for (auto p = parcelList.lookupNRUSoilPairLow(k); p != parcelList.lookupNRUSoilPairHigh(k); ++p) {
                    const int s = p->second;
                    // An NRU without plots keeps a rent of 0, which also avoids the division by
                    // zero. With 10 plots, 6 of a type at 200 and 4 of a type at 100, the sum is
                    // 200 * 0.6 + 100 * 0.4 = 160.
                    if (plots > 0)
                        rent += association.getExpectedRent(s) *
                                (static_cast<double>(parcelList.getNumPlotsOfSoilTypeInNRU(s, k)) / plots);
                }
            }
            setObjective(first + k, rent);
        }
    }
}

// The template names the row, the layer and whether rented plots count for each constraint; the
// parcel list supplies the free capacity. Only the right-hand sides change here, the template is
// read.
void agentF::updateRHSPlotCapacityConstraints() {
    const mpPrbl& t = milp.milpTemplate();
    for (int j = 0; j < t.getNumberPlotCapacitiesToLP(); ++j)
        milp.setRhsEntry(t.getPlotCapacityRow(j),
                         parcelList.getFreeCapacityOfLayer(t.getPlotCapacityLayer(j), t.getPlotCapacityWithRented(j)),
                         "plot capacity");
}

// Works like the plot capacities, but each row takes the area of one soil type or NRU whose
// remaining duration meets the minimum set in the template.
void agentF::updateRHSRemDurationConstraints() {
    const mpPrbl& t = milp.milpTemplate();
    for (int j = 0; j < t.getNumberRemDurationConstraints(); ++j)
        milp.setRhsEntry(t.getRemDurationRow(j),
                         parcelList.getAreaOfSoilType(t.getRemDurationSoilTypeOrNru(j), t.getRemDurationMinDuration(j)),
                         "remaining duration");
}

// Adds up a yearly value of land, and of water in the second branch, and divides it by the deposit
// rate as a perpetual income. For example, 10 plots of 2.5 at a price of 200 give 5000 a year,
// which at a rate of 0.05 is worth 100000.
double agentF::estimateValueOfOwnLandAndWater() {
    const AgentUserAssociation& association = userAssociationOfSector();
    const double plotSize = runSettings.getPlotSize();
    double value = 0.0;
    const int types = std::min(runSettings.getTypen(), static_cast<int>(plotsPerType.size()));
    if (getRentalActivity() == 0) {
        for (int s = 0; s < types; ++s) {
            const int k = plotsPerType[static_cast<std::size_t>(s)];
            if (k == 0) continue;
            const double p = association.getExpectedRent(s);
            // A rent of exactly 0 is accepted and adds nothing. Any other rent below one currency
            // unit divided by getWaehrung(), negative ones included, stops the run as an input
            // error.
            if (p == 0.0) continue;
            if (p < 1.0 / runSettings.getWaehrung()) {
                fail(
                    "Error in <estimateValueOfOwnLandAndWater>\nReceived too small or negative shadow "
                    "price[%f]\nCheck input file of segment[%d][%d]\n",
                    p, PopulationID, SegmentID);
            }
            value += k * p * plotSize;
        }
    } else {
        for (int s = 0; s < types; ++s) {
            const int k = plotsPerType[static_cast<std::size_t>(s)];
            if (k == 0) continue;
            // Shadow prices are not held to the minimum used in the other branch, so a negative
            // one lowers the value. The plots counted here include rented ones, whose cost comes
            // off with the rent payments below.
            const double p = association.getAverageShadowPriceLand(s);
            if (p != 0.0) value += k * p * plotSize;
        }
        for (int m = 0; m < static_cast<int>(waterAccount.monthly(FarmWaterAccount::Array::Net).size()); ++m) {
            const double w = association.getAverageShadowPriceWater(m);
            if (w != 0.0) value += waterAccount.monthly(FarmWaterAccount::Array::Net)[static_cast<std::size_t>(m)] * w;
        }
        // Water payments are booked with the rent payments of the period.
        value -= accounts.getPeriodRentPayments();
    }
    // Returning before the rate is read means that a household without any value never fails on a
    // zero deposit rate. A negative value, possible once the payments are deducted, is still
    // capitalised.
    if (value == 0.0) return 0.0;
    const double r = depositRate();
    if (r == 0.0) failOnZeroDepositRate(r);
    return value / r;
}

// Turns a missing association into a failure that names the agent and the sector, so callers can
// use the reference without a check of their own.
const AgentUserAssociation& agentF::userAssociationOfSector() const {
    const AgentUserAssociation* association = services.userAssociation(getCatchmentID(), getSectorID());
    if (association == nullptr) {
        fail("Error: agent[%d] finds no user association of sector[%d][%d]\n", FarmsteadID, getCatchmentID(),
             getSectorID());
    }
    return *association;
}
