/*
 * Builds the set-up records for networks and populations. Switches are read from the run settings
 * at once, while counts and crop figures are attached as functions that look into the shared table
 * when called. Those functions hold the table by reference, so it must outlive both records.
 */
#include "region/TableLinks.h"

#include <memory>

#include "landscape/tevraPlotCell.h"
#include "markets/markt.h"
#include "milp/mpPrbl.h"
#include "region/GlobalPointers.h"
#include "region/PerennialCropFigures.h"

NetworkSetup networkSetupFromTable(GlobalPointers& table, const SettingsHandler& runSettings,
                                   const TimeHandler& calendar) {
    NetworkSetup setup = NetworkSetup::fromSettings(runSettings);
    setup.numRoundsOfFirstMarket = [&table] {
        return table.markets.empty() || !table.markets[0] ? 0 : table.markets[0]->getNumRounds();
    };
    setup.setNumPlotCapacityLayers = [](int n) { setNumberOfPlotCapacityLayers(n); };
    // The segments price the perennials their households may plant from the
    // run's perennial crops (none while the table holds none).
    auto perennials = std::make_shared<const PerennialCropFigures>(table, calendar);
    // Capturing the shared pointer by value keeps the figures alive as long as a copy of this
    // function exists; the raw pointer it returns lasts no longer.
    setup.permanentCrops = [&table, perennials]() -> const PermanentCropSource* {
        return table.permanentCrops ? perennials.get() : nullptr;
    };
    return setup;
}

PopulationSetup populationSetupFromTable(GlobalPointers& table, const SettingsHandler& runSettings) {
    PopulationSetup setup = PopulationSetup::fromSettings(runSettings);
    setup.numLabourSpans = [&table] {
        // Each test guards the next access: index 1 needs at least two rows, then a first entry
        // that is set. Otherwise the count is 0.
        if (table.milpTemplates.size() < 2 || table.milpTemplates[1].empty() || !table.milpTemplates[1][0]) return 0;
        return table.milpTemplates[1][0]->getLabSpans();
    };
    setup.numNutrients = [&table] {
        return table.markets.empty() || !table.markets[0] ? 0 : table.markets[0]->getNumNutrients();
    };
    return setup;
}
