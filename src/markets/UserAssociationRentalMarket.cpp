// The user association's side of the plot rental market: the sector's
// average shadow prices of land and water and the plot market it holds.
#include <algorithm>
#include <string>

#include "base/ErrorChannel.h"
#include "base/LandMarketParameters.h"
#include "base/SettingsHandler.h"
#include "kernel/RentalMarketAgents.h"
#include "kernel/WorldLookup.h"
#include "markets/AgentUserAssociation.h"
#include "utilities/TimeHandler.h"
#include "water/sector.h"

void AgentUserAssociation::createRentalMarket() {
    // The lookup captures this object, so the association must stay at its address for as long as
    // the lookup is in use.
    agentLists = [this](int catchment) { return world.rentalMarketAgents(catchment); };
    const int mode = runSettings.getLandmMdl();
    if (mode == 4) groupMarket = std::make_unique<parcelGroupMarket>(catchmentIndex, sectorIndex);
    // Only modes 2 and 3 have a plot market. In the others plotMarket is not set here, which is
    // why the methods below test it before use.
    if (mode != 2 && mode != 3) return;
    const int months = calendar.getNumIrrigationMonths();
    const int c = catchmentIndex;
    const int s = sectorIndex;
    // The market is given a lookup that reads agentLists at the time of the call, so it follows a
    // later change of that member and yields a null pointer when none is set.
    plotMarket = std::make_unique<bwmarkt>(
        s, c, runSettings.getTypen(), months,
        [this](int catchment) { return agentLists ? agentLists(catchment) : nullptr; },
        [this, c, s](int soilType) {
            // The sector is looked up afresh at each call, and one that does not exist counts as
            // having no plots.
            const sector* sec = world.getSector(c, s);
            return sec != nullptr ? sec->getCountAt(soilType) : 0;
        },
        runSettings, calendar, random);
}

void AgentUserAssociation::setRentalMarketLinks(bwmarkt::AgentsLookup agents, bwmarkt::PlotCount plotsOfType) {
    // Must stay a copy and come before the market is built, since agents is moved from further
    // down. In modes 2 and 3 the call replaces an existing plot market, and the offers and bids
    // held by the old one go with it.
    agentLists = agents;
    if (runSettings.getLandmMdl() != 2 && runSettings.getLandmMdl() != 3) return;
    plotMarket = std::make_unique<bwmarkt>(sectorIndex, catchmentIndex, runSettings.getTypen(),
                                           calendar.getNumIrrigationMonths(), std::move(agents), std::move(plotsOfType),
                                           runSettings, calendar, random);
}

void AgentUserAssociation::addRentOutOffer(std::unique_ptr<gebot> offer) {
    // Without a plot market the offer is not passed on and is destroyed when the method returns.
    if (plotMarket) plotMarket->addRentOutOffer(std::move(offer));
}

void AgentUserAssociation::addRentInBid(std::unique_ptr<gebot> bid) {
    if (plotMarket) plotMarket->addRentInBid(std::move(bid));
}

void AgentUserAssociation::postRentOutOffer(int col, int row, int soilType, int agentId, int agentCatchment,
                                            double distance, std::vector<double> waterPerMonth,
                                            PlotWaterRights waterRights) {
    // Builds the record and sends it through addRentOutOffer, so the same test for a plot market
    // applies. The water data are moved, not copied.
    addRentOutOffer(std::make_unique<gebot>(col, row, soilType, agentId, agentCatchment, distance,
                                            std::move(waterPerMonth), std::move(waterRights)));
}

void AgentUserAssociation::postRentInBid(int col, int row, int soilType, int agentId, int agentCatchment,
                                         double distance, std::vector<double> waterPerMonth,
                                         PlotWaterRights waterRights) {
    addRentInBid(std::make_unique<gebot>(col, row, soilType, agentId, agentCatchment, distance,
                                         std::move(waterPerMonth), std::move(waterRights)));
}

void AgentUserAssociation::auctionLandAndWater(int afterPlanning) {
    if (!plotMarket) return;
    // When the landscape is kept, the sector's cells show their agents'
    // colours at the start of the auction; test flag 50 writes the maps at
    // its start and end.
    const bool kept = runSettings.getSpatiallyAllocateOn() || runSettings.getLandmMdl() == 4 ||
                      getExistingContracts() > 0 || runSettings.getNumUserDefinedLandscapeParameters() > 0;
    sector* sec = world.getSector(catchmentIndex, sectorIndex);
    // Without a kept landscape or a sector to draw on, the auction runs without the map callback.
    if (!kept || sec == nullptr) {
        plotMarket->auction(afterPlanning);
        return;
    }
    const bool writeMaps = runSettings.getTestFlag(TestFlag::VerboseDebugging);
    plotMarket->auction(afterPlanning, [sec, writeMaps](const char* tag) {
        // The colours are set before the maps are written, so that the map tagged Start already
        // shows the agents' colours.
        if (std::string(tag) == "Start") sec->setMapColorsFromAgents();
        if (writeMaps) sec->writeMaps(tag);
    });
}

bool AgentUserAssociation::anySoilTypeActive(const std::vector<int>& flags) const {
    // An empty list of flags answers false.
    return std::any_of(flags.begin(), flags.end(), [](int f) { return f != 0; });
}

void AgentUserAssociation::transferWaterOfRentedPlots(int month) {
    if (plotMarket) plotMarket->transferWaterOfMonth(month);
}

void AgentUserAssociation::clearRentalMarket() {
    // The plot market object itself is kept, so its lookups remain in place for later use.
    if (plotMarket) plotMarket->reset();
    if (groupMarket) groupMarket->clearOffers();
}
