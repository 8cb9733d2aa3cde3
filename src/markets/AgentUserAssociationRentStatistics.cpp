// The user association's rent statistics of the parcel-group market: the
// plots rented and the rent paid per soil type, summed over every contract
// since the start of the run, and the average rent per hectare they reveal.
#include <algorithm>

#include "base/SettingsHandler.h"
#include "markets/AgentUserAssociation.h"

void AgentUserAssociation::addRentedArea(int soilType, double plots) { addAt(rentedPlots, soilType, plots); }

void AgentUserAssociation::addRentPaid(int soilType, double amount) { addAt(rentPaid, soilType, amount); }

void AgentUserAssociation::computeAverageRentsFromParcelGroups() {
    const double plotSize = runSettings.getPlotSize();
    const std::size_t n = std::min(rentedPlots.size(), std::min(rentPaid.size(), averageLandValue.size()));
    for (std::size_t s = 0; s < n; ++s)
        if (rentedPlots[s] != 0.0) averageLandValue[s] = rentPaid[s] / (plotSize * rentedPlots[s]);
}
