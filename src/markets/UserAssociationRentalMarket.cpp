// The user association's side of the plot rental market: the sector's
// average shadow prices of land and water and the plot market it holds.
#include <algorithm>

#include "base/ErrorChannel.h"
#include "base/SettingsHandler.h"
#include "markets/AgentUserAssociation.h"
#include "region/GlobalPointers.h"
#include "region/b_liste.h"
#include "utilities/TimeHandler.h"
#include "water/sector.h"

namespace {
double at(const std::vector<double>& v, int i, const char* what) {
    if (i < 0 || i >= static_cast<int>(v.size()))
        fail("Error in 'AgentUserAssociation': %s index %d out of range [0, %d)\n", what, i, static_cast<int>(v.size()));
    return v[static_cast<std::size_t>(i)];
}
double& ref(std::vector<double>& v, int i, const char* what) {
    at(v, i, what);
    return v[static_cast<std::size_t>(i)];
}
}  // namespace

void AgentUserAssociation::createRentalMarket() {
    const int mode = getLandmMdl();
    if (mode < 2 || mode > 4) return;
    // With crop models 1 and 3 the land classes are NRUs: the land sums
    // hold the larger of the soil-type and NRU counts.
    const int landClasses = std::max(getTypen(), getNumberNru());
    const int months = globalTimeHandler.getNumIrrigationMonths();
    averageLandValue.assign(static_cast<std::size_t>(std::max(landClasses, 0)), 0.0);
    averageWaterValue.assign(static_cast<std::size_t>(std::max(months, 0)), 0.0);
    averageWaterSupply.assign(static_cast<std::size_t>(std::max(months, 0)), 0.0);
    if (mode == 4) return;
    const int c = catchmentIndex;
    const int s = sectorIndex;
    plotMarket = std::make_unique<bwmarkt>(
        s, c, getTypen(), months,
        [](int catchment) -> RentalMarketAgents* {
            if (catchment < 0 || catchment >= static_cast<int>(globalPointers.betriebe.size())) return nullptr;
            return globalPointers.betriebe[static_cast<std::size_t>(catchment)].get();
        },
        [c, s](int soilType) {
            if (c < 0 || c >= static_cast<int>(globalPointers.sectors.size())) return 0;
            const auto& row = globalPointers.sectors[static_cast<std::size_t>(c)];
            if (s < 0 || s >= static_cast<int>(row.size()) || !row[static_cast<std::size_t>(s)]) return 0;
            return row[static_cast<std::size_t>(s)]->getCountAt(soilType);
        });
}

void AgentUserAssociation::setRentalMarketLinks(bwmarkt::AgentsLookup agents, bwmarkt::PlotCount plotsOfType) {
    if (getLandmMdl() != 2 && getLandmMdl() != 3) return;
    plotMarket = std::make_unique<bwmarkt>(sectorIndex, catchmentIndex, getTypen(),
                                           globalTimeHandler.getNumIrrigationMonths(), std::move(agents),
                                           std::move(plotsOfType));
}

double AgentUserAssociation::getAverageShadowPriceLand(int soilType) const {
    return at(averageLandValue, soilType, "land class");
}
double AgentUserAssociation::getAverageShadowPriceWater(int month) const {
    return at(averageWaterValue, month, "month");
}
double AgentUserAssociation::getAverageExpectedWaterSupply(int month) const {
    return at(averageWaterSupply, month, "month");
}
void AgentUserAssociation::addShadowPriceLand(int soilType, double value) {
    ref(averageLandValue, soilType, "land class") += value;
}
void AgentUserAssociation::addShadowPriceWater(int month, double value) {
    ref(averageWaterValue, month, "month") += value;
}
void AgentUserAssociation::addExpectedWaterSupply(int month, double value) {
    ref(averageWaterSupply, month, "month") += value;
}

void AgentUserAssociation::computeAverageShadowPrices() {
    if (shadowPriceCountLand == 0) return;
    const double n = shadowPriceCountLand;
    for (auto* v : {&averageLandValue, &averageWaterValue, &averageWaterSupply})
        for (double& x : *v) x /= n;
}

void AgentUserAssociation::resetMarketStatistics() {
    for (auto* v : {&averageLandValue, &averageWaterValue, &averageWaterSupply})
        for (double& x : *v) x = 0.0;
    shadowPriceCountLand = 0;
    shadowPriceCountWater = 0;
}

void AgentUserAssociation::addRentOutOffer(std::unique_ptr<gebot> offer) {
    if (plotMarket) plotMarket->addRentOutOffer(std::move(offer));
}

void AgentUserAssociation::addRentInBid(std::unique_ptr<gebot> bid) {
    if (plotMarket) plotMarket->addRentInBid(std::move(bid));
}

void AgentUserAssociation::auctionLandAndWater(int afterPlanning) {
    if (plotMarket) plotMarket->auction(afterPlanning);
}

bool AgentUserAssociation::anySoilTypeActive(const std::vector<int>& flags) const {
    return std::any_of(flags.begin(), flags.end(), [](int f) { return f != 0; });
}

void AgentUserAssociation::transferWaterOfRentedPlots(int month) {
    if (plotMarket) plotMarket->transferWaterOfMonth(month);
}

void AgentUserAssociation::clearRentalMarket() {
    if (plotMarket) plotMarket->reset();
}
