/*
 * Sets up the other-farms agent and keeps its plots and water rights in step. The constructor
 * sizes the agent's tables from the counts, template and market in OtherFarmsWorld, so
 * takeCropWaterModel has to fill that struct before an agent is built from it. Plots arrive
 * through addPlot or receivePlot, which update the parcel list and the counters together. Water
 * rights are booked in and out through addWaterRight, and the links to the sector are needed only
 * once delivered water is asked for.
 */
#include "agents/other/agentO.h"

#include <cstdio>
#include <iostream>

#include "agents/other/WaterRightsTable.h"
#include "base/ErrorChannel.h"
#include "base/RequiredLink.h"
#include "base/SettingsHandler.h"
#include "crops/CropWater.h"
#include "markets/markt.h"
#include "milp/mpPrbl.h"

// Only the address of the model is kept, and agents built from this struct copy that pointer, so
// the model must outlive them all.
void OtherFarmsWorld::takeCropWaterModel(const CropWater& water) {
    cropWater = &water;
    cropWaterActivities = water.getNumberOfActivities();
    waterStressMonths = water.getNumberOfStressMonths();
    irrigationPriorityGroups = water.getNumberOfPriorityGroups();
    // Emptied first, so that a second call replaces the activities instead of appending to them.
    cropWaterColumns.clear();
    cropWaterStartYields.clear();
    // Both lists grow in the same pass, so index k means the same activity in each of them and in
    // the model.
    for (int k = 0; k < water.getNumberOfActivities(); ++k) {
        const InfoHydro* info = water.getPointerToInfoOnActivityCropHydrology(k);
        cropWaterColumns.push_back({info->getLpColumn(), info->getYieldRow(), info->getCropIrrigationType()});
        cropWaterStartYields.push_back(info->getCropYieldStartValue());
    }
}

// The calendar is kept by reference and must outlive the agent. The column and start-yield lists
// are copied, so later changes to world do not reach an agent already built.
agentO::agentO(int AgentID, int catchment, int sector, int farmsteadID, int typeOfExpectationsIn,
               const OtherFarmsWorld& world, const SettingsHandler& runSettings, const TimeHandler& calendarIn,
               SectorLinks* links)
    : agent(AgentID, catchment, sector, runSettings),
      typeOfExpectations(typeOfExpectationsIn),
      fstID(farmsteadID),
      parzellen(static_cast<std::size_t>(runSettings.getTypen() > 0 ? runSettings.getTypen() : 0), 0),
      parcelList(runSettings, this),
      cropWaterColumns(world.cropWaterColumns),
      cropWaterStartYields(world.cropWaterStartYields),
      cropSoil(world.cropSoil),
      cropWater(world.cropWater),
      cropMorva(world.cropMorva),
      templateOfType2(world.milpTemplate),
      calendar(calendarIn),
      sectorLinks(links) {
    type = 2;
    // Without a template these vectors stay empty: getNumberOfRows returns 0 and rhsIndex refuses
    // every row.
    if (templateOfType2 != nullptr) {
        const auto columns = static_cast<std::size_t>(templateOfType2->getNumCols());
        const auto rows = static_cast<std::size_t>(templateOfType2->getNumNonZeroRows());
        umf.assign(columns, 0.0);
        zrow.assign(columns, 0.0);
        for (auto* v : {&varsRHS, &varsLHS, &shadowPrices}) v->assign(rows, 0.0);
    }
    if (runSettings.getNumMarkets() > 1) {
        fail("Error in <agentO::agentO>\nClass not yet implemented for %d regional markets\n",
             runSettings.getNumMarkets());
    }
    // No market means no commodities, and the test for an empty vector below keeps element 0 from
    // being touched then.
    erw_preise.assign(static_cast<std::size_t>(world.market != nullptr ? world.market->getNumCommodities() : 0), 0.0);
    if (!erw_preise.empty()) erw_preise[0] = -1.0;

    const int nru = runSettings.getNumberNru() > 0 ? runSettings.getNumberNru() : 0;
    switch (runSettings.getCropgMdl()) {
        case 1:
        case 3: {
            // Crop and stover yield of an NRU lie side by side, so 3 NRUs give rows of 6 values.
            const std::vector<double> row(static_cast<std::size_t>(2 * nru), -1.0);
            expYlds.assign(static_cast<std::size_t>(world.yieldTableRows), row);
            actYlds.assign(static_cast<std::size_t>(world.yieldTableRows), row);
            break;
        }
        case 2: {
            // With no activities the crop-water tables keep their default state; the irrigation
            // demand table also needs at least one stress month.
            const int a = world.cropWaterActivities;
            if (a > 0) {
                expCropWaterYields.resizeAndFill(a, 1, -1.0);
                actCropWaterYields.resizeAndFill(a, 1, -1.0);
                if (world.waterStressMonths > 0) expCropWaterIrrDmds.resizeAndFill(a, world.waterStressMonths, -1.0);
            }
            if (runSettings.getWithIrrigation()) {
                irrigationMonths = calendar.getNumIrrigationMonths();
                // A negative count is raised to 0 before the cast, which would otherwise turn it
                // into a huge size.
                const auto months = static_cast<std::size_t>(irrigationMonths > 0 ? irrigationMonths : 0);
                // The monthly vectors get their size only here. Under another crop model, or
                // without irrigation, they stay empty and the accessors that use at() throw for
                // any month.
                for (auto* v : {&D_i, &D_sat, &erw_N_i, &N_i, &erw_Ext_i, &Ext_i, &WPa_i, &S_i, &L_i})
                    v->assign(months, 0.0);
                if (world.irrigationPriorityGroups > 0 && irrigationMonths > 0) {
                    irrigationDemandByIPG.resizeAndFill(world.irrigationPriorityGroups, irrigationMonths, 0.0);
                    supplyShareByIPG.resizeAndFill(world.irrigationPriorityGroups, irrigationMonths, 0.0);
                }
            }
            break;
        }
        default: break;
    }

    if (runSettings.getSpatiallyAllocateOn() || runSettings.getSubvrMdl() == 3 || runSettings.getSubvrMdl() == 4) {
        const int mdl = runSettings.getCropgMdl();
        // Crop mixes are keyed by NRU under crop models 1 and 3 and by soil type otherwise.
        const int keys = mdl == 1 || mdl == 3 ? nru : (runSettings.getTypen() > 0 ? runSettings.getTypen() : 0);
        cropPlan.create(keys);
    }
}

agentO::~agentO() {
    if (!cropPlan.empty() && runSettings.getTestFlag(TestFlag::VerboseDebugging) && !stopUnwinding())
        std::printf("De-allocating cropMixAgent of agentO: %d   ", getAgentID());
}

// The sector's links are set when the sector takes its agents over, before
// any step of a period.
SectorLinks& agentO::links() const {
    return *requiredLink(sectorLinks, "the other-farms agent", "the links to its sector");
}

mpPrbl& agentO::milpTemplate() const {
    if (templateOfType2 == nullptr) {
        fail("Error: agentO[%d] has no MILP template of the other farms\n", getAgentID());
    }
    return *templateOfType2;
}

// The range is tested while row is still signed, so a negative row is reported as such. With 40
// rows, 0 to 39 pass and 40 stops the run.
std::size_t agentO::rhsIndex(int row) const {
    if (row < 0 || row >= static_cast<int>(varsRHS.size())) {
        fail("Error: agentO[%d]: row [%d] outside the %d rows of the other farms' MILP\nThe MILP is that of %s\n",
             getAgentID(), row, static_cast<int>(varsRHS.size()),
             templateOfType2 != nullptr ? templateOfType2->getInputFileName().c_str() : "(no MILP file)");
    }
    return static_cast<std::size_t>(row);
}

// NRU 2 has its crop yield at index 4 and its stover yield at 5; any stover other than 0 selects
// the second. A crop or NRU outside the table throws.
double& agentO::yieldOf(std::vector<std::vector<double>>& table, int crop, int nru, int stover) {
    return table.at(static_cast<std::size_t>(crop)).at(static_cast<std::size_t>(2 * nru + (stover != 0 ? 1 : 0)));
}

double agentO::yieldOf(const std::vector<std::vector<double>>& table, int crop, int nru, int stover) {
    return table.at(static_cast<std::size_t>(crop)).at(static_cast<std::size_t>(2 * nru + (stover != 0 ? 1 : 0)));
}

// ---- Plots --------------------------------------------------------------------

int agentO::getNumberOfPlotsAdjusted() const {
    // Under special model 3 the plots of soil type 0 are left out: 10 plots with 3 of that type
    // give 7.
    return runSettings.getSpeclMdl() == 3 ? numberOfPlots - countPlotsOfSoilType(0) : numberOfPlots;
}

// Only reports a mismatch and corrects nothing, so the caller has to act on a true result.
bool agentO::checkNumberOfPlots() const {
    const int counted = parcelList.getNumberOfPlots();
    if (runSettings.getTestFlag(TestFlag::WriteInputsBack)) {
        std::printf("\nAgent[%d][%d] with %d parcels\n", getAgentID(), getCatchmentID(), numberOfPlots);
        std::fflush(stdout);
        parcelList.printAllPlots();
    }
    return counted != numberOfPlots;
}

// List, total and soil-type count must change together, or checkNumberOfPlots reports a
// difference. The soil type has to be below the number of types parzellen was sized with.
void agentO::addPlot(tevraPlotCell* plot) {
    parcelList.addOwnedPlot(plot);
    ++numberOfPlots;
    ++parzellen.at(static_cast<std::size_t>(plot->getSoilType()));
}

void agentO::receivePlotAsNewOwnerAndUser(tevraPlotCell* plot, const PlotWaterRights* rights,
                                          std::vector<double>* monthlyWater) {
    receivePlot(plot, rights, monthlyWater, true);
}

void agentO::receivePlotAsNewUser(tevraPlotCell* plot, const PlotWaterRights* rights, double /*unused*/) {
    receivePlot(plot, rights, nullptr, false);
}

// Common path for plots that come as owned or only for use. Both raise numberOfPlots, but
// parzellen grows only for owned plots, so its sum can be below the total.
void agentO::receivePlot(tevraPlotCell* plot, const PlotWaterRights* rights, std::vector<double>* monthlyWater,
                         bool asOwner) {
    if (asOwner) {
        parcelList.addOwnedPlot(plot);
        ++parzellen.at(static_cast<std::size_t>(plot->getSoilType()));
    } else {
        parcelList.addPlotAsUser(plot);
    }
    ++numberOfPlots;
    // The agent keeps no asset inventory that could take over the attached assets, so such a plot
    // stops the run.
    if (plot->getNumberOfAssets() > 0) {
        fail("Error in <agentO::receivePlotAsNewOwnerAndUser>: attachedAssets not yet implemnted for agentO\n");
    }
    if (rights == nullptr) return;
    for (const auto& [inflowID, share] : *rights) {
        // A share of exactly -1.0 marks an entry to pass over; booking it would take a whole unit
        // off the source's right.
        if (share == -1.0) continue;
        addWaterRight(inflowID, share);
        // The water is added to what the caller's vector already holds, source by source, and the
        // vector's length sets the months covered. The sector links are needed only here, so a
        // plot received for use works without them.
        if (asOwner && monthlyWater != nullptr)
            for (std::size_t m = 0; m < monthlyWater->size(); ++m)
                (*monthlyWater)[m] += links().getDeliveredQuantityFromSource(inflowID, static_cast<int>(m), share);
    }
}

// The NRUs come first because the slope data are then worked out for each of them.
void agentO::initializeNRUs() {
    parcelList.initializeNRUs(parzellen);
    parcelList.calcSlopeDataPerNRU(cropSoil);
}

void agentO::printPlotsBySoilType() const {
    std::printf("------------------------------------------- \n");
    std::printf(" AgentID:                       %d\n", getAgentID());
    std::printf(" FarmsteadID:                   %d\n", getAgentID());
    std::printf(" number of plots:               %d\n", numberOfPlots);
    std::printf(" Parzellen:  Soil  Type   \t Num of plots \t Classes\n");
    for (std::size_t t = 0; t < parzellen.size(); ++t)
        std::printf("             %d \t\t %d\n", static_cast<int>(t), parzellen[t]);
    std::printf("\t\tindx \tSoilCl\tnumHydro\n");
    std::fflush(stdout);
    for (int i = 0; i < cropPlan.size(); ++i) printCropMixDetails(i);
}

// ---- Water rights ---------------------------------------------------------------

void agentO::addWaterRight(int inflowID, double share) { addToWaterRightsTable(waterRights, inflowID, share); }

// Uses numberOfPlots as it stands at the call, so it matters whether a plot is counted in or out
// before or after.
void agentO::copyWaterRightsPerPlot(PlotWaterRights& record) const {
    copyWaterRightsTablePerPlot(waterRights, numberOfPlots, record);
}

// Booking the negative share undoes addWaterRight: 0.25 in the record books -0.25 for that source.
// Entries of -1.0 are passed over as in receivePlot, so both directions treat a record alike.
void agentO::removeWaterRightsOfPlot(const PlotWaterRights& record) {
    for (const auto& [inflowID, share] : record)
        if (share != -1.0) addWaterRight(inflowID, -share);
}

void agentO::printWaterRights() const {
    std::printf("------------------");
    std::printf("WATER RIGHTS Section[%d][%d] Agent[%d]:\n ", getCatchmentID(), getSectorID(), getAgentID());
    for (int r = 0; r < waterRights.getRows(); ++r) {
        for (int c = 0; c < waterRights.getCols(); ++c) std::printf("%f ", waterRights.getValue(r, c));
        std::printf("\n");
    }
    std::fflush(stdout);
}

// The month counts from 0 and must lie within the irrigation months; without irrigation every
// month throws.
void agentO::setExpectedWater(int month, double netInflow, double supply) {
    erw_N_i.at(static_cast<std::size_t>(month)) = netInflow;
    erw_Ext_i.at(static_cast<std::size_t>(month)) = supply;
}
