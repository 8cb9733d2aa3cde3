// Maps of the whole study area assembled from the sectors' landscapes, the
// land-use and yield maps, the -A exports of a period or irrigation month,
// and the land-use table per catchment.
#include <cstdio>
#include <iostream>
#include <string>
#include <vector>

#include "base/ErrorChannel.h"
#include "base/FileHandle.h"
#include "base/OutputFile.h"
#include "base/RequiredLink.h"
#include "base/SettingsHandler.h"
#include "crops/CropGrowthHandler.h"
#include "milp/mpPrbl.h"
#include "region/GlobalPointers.h"
#include "region/b_liste.h"
#include "region/region.h"
#include "utilities/FileHelpers.h"
#include "utilities/TimeHandler.h"
#include "water/scuenca.h"
#include "water/sector.h"

// Chooses the month index for the map: hydrology grids get the calendar's current model month,
// every other content gets -1, which createFullAreaMap takes as "not monthly". The calendar link
// is required only for hydrology grids, so other maps can be built without one.
void region::createMapOfContent(int content, Raster2D& raster) {
    // A hydrology grid is the map of the current month of the run's calendar.
    const int index = runSettings.isHydrologyGridExport(content)
                          ? requiredLink(calendar, "the region", "the calendar")->getCurrentModelMonth()
                          : -1;
    createMapOfContentWithIndex(content, raster, index);
}

// For callers that choose the month themselves, as updateIrrigationMap does. The trailing 0
// reaches the sectors as false in the non-monthly fill.
void region::createMapOfContentWithIndex(int content, Raster2D& raster, int index) {
    createFullAreaMap(content, raster, index, 0);
}

// Sizes the raster from a header file, blanks it, then lets each sector fill a scratch raster that
// is joined into the total. Whatever the raster held before is replaced. The map leaves with its
// content id and the file name under which callers later save it.
void region::createFullAreaMap(int content, Raster2D& raster, int index, int flag) {
    // With input directory "in", GIS folder "gis", catchment map name "c" and "soil" as the name
    // of content 2, this gives in/input/gis/c0soil.txt.
    const std::string header = runSettings.getINDIR() + "/" + "input" + "/" + runSettings.getGisFolder() + "/" +
                               runSettings.getCatchmentMapName() + "0" + runSettings.getContentName(2) + ".txt";
    if (runSettings.getTestFlag(TestFlag::TraceInputReading))
        std::cout << "\n    Creating map for full study area. \n    Reading dimensions from header of file : <"
                  << header << ") SECTOR MAP!\n    TAKE CARE THAT FILE EXISTS." << std::endl;
    // The header name carries a fixed 0 and the raster covers one grid, so more than one
    // subcatchment is refused. A count of zero passes, and the loop below then adds nothing to the
    // blank map.
    if (runSettings.getNumSubcatch() > 1) {
        fail("Error: Function only implemented for single catchment\n");
    }
    if (!fileExists(header, false)) {
        failOpening("Error: file %s does not exist\n", header.c_str());
    }
    // Every map takes its header from the soil map's file, counted afresh.
    setNumVarsRead(0);
    raster.readHeader(header);
    // The dimensions and the no-data value come from the header just read, so this has to follow
    // readHeader. The sectors are then joined onto a blank grid.
    raster.resizeAndFill(raster.getRows(), raster.getCols(), raster.getNoDataValue());

    // One scratch raster serves all sectors in turn, so each part must be joined before the next
    // sector refills it.
    Raster2D part;
    for (int c = 0; c < runSettings.getNumSubcatch(); ++c) {
        // The table may be shorter than the configured number of subcatchments or hold empty
        // slots; both are passed over.
        if (c >= static_cast<int>(table.catchments.size()) || !table.catchments[static_cast<std::size_t>(c)]) continue;
        const scuenca& catchment = *table.catchments[static_cast<std::size_t>(c)];
        for (int s = 0; s < catchment.getNumberOfSectors(); ++s) {
            const sector* sec = table.getSector(c, s);
            if (sec == nullptr) continue;
            // Only -1 means not monthly, so index 0 still takes the monthly branch. The flag
            // matters only in the non-monthly one.
            if (index == -1)
                sec->fillRasterWithContent(content, part, flag != 0);
            else
                sec->fillRasterWithMonthlyContent(content, part, index);
            part.joinTotal(raster);
        }
    }
    raster.setContentId(content);
    // The content string doubles as the output file name: saveMapByContent and
    // exportSpatialContents pass it straight to writeToFile, so a map must be built before it is
    // saved. Monthly maps put the index into the name, others pass -1 there.
    raster.setContentString(
        index == -1 ? runSettings.getFullTevraFilename(2, content, 0, getCurrentPeriod(), -1, -1, -1, -1)
                    : runSettings.getFullTevraFilename(3, content, 0, getCurrentPeriod(), index, -1, -1, -1));
    if (runSettings.getTestFlag(TestFlag::TraceInputReading) || runSettings.getTestFlag(TestFlag::TraceRun))
        std::cout << "      <- Created raster with filename: \n            " << raster.getContentString() << "\n"
                  << std::endl;
}

// The agents' lists are updated first, so that the region's map is assembled after they have
// entered their land use.
void region::updateLandUseMaps() {
    for (auto& list : table.betriebe)
        if (list) list->updateLandUseMap();
    // The land-use map is built whenever it goes out: exchanged with a coupled
    // model, or written by saveMapByContent (maps exchanged by files, or the
    // coupling maps saved) once the crops are allocated spatially.
    const bool coupled = runSettings.getSubvrMdl() == 3 || runSettings.getSubvrMdl() == 4;
    // Has to match the conditions in saveMapByContent. If a case were added there but not here,
    // the map written could be one left from an earlier call, under that call's file name.
    const bool written = runSettings.getSpatiallyAllocateOn() &&
                         (runSettings.getExchangeMapsByFile() || runSettings.getSaveCouplingMaps() == 1);
    if (coupled || written) createMapOfContent(22, landUseMap);
}

// Writes the land-use map as it stands, without rebuilding it, so updateLandUseMaps has to run
// first in the period.
void region::saveMapByContent(TimeHandler& calendar) {
    if (!runSettings.getSpatiallyAllocateOn()) return;
    if (runSettings.getExchangeMapsByFile()) {
        landUseMap.writeToFile(landUseMap.getContentString());
    } else {
        if (runSettings.getSaveCouplingMaps() == 1) landUseMap.writeToFile(landUseMap.getContentString());
        // The fertiliser file is read only when maps are not exchanged by file and the coupling
        // role is 0, whether or not the land-use map was saved.
        if (runSettings.getRoleInCoupling() == 0) fertiliserRaster.readFertiliserFile();
    }
    if (runSettings.getTestFlag(TestFlag::TraceRun) || runSettings.getTestFlag(TestFlag::TraceInputReading))
        std::cout << "        ... Saved file with cont <" << 22 << "--"
                  << "cropAct"
                  << ">  Date: " << calendar.getYear() << " / " << calendar.getCurrentModelMonth()
                  << "  : \n        ... " << landUseMap.getContentString() << "\n"
                  << std::endl;
}

void region::exportMonthlyHydrologyMaps(TimeHandler& calendar) { exportSpatialContents(0, calendar); }

void region::exportPeriodMaps(TimeHandler& calendar) { exportSpatialContents(1, calendar); }

// Shared loop behind the monthly and the period export. For each requested content that is
// possible and belongs to the wanted group, it updates the agents' values where needed, builds the
// map and writes it.
void region::exportSpatialContents(int flag, TimeHandler& calendar) {
    if (!runSettings.getSpatiallyAllocateOn()) return;
    const int m = calendar.getCurrentModelMonth();
    if (runSettings.getTestFlag(TestFlag::TraceInputReading)) {
        std::cout << "  ---------------------------------\n  INPUT DATA FOR EXPORTING MAPS: " << std::endl;
        runSettings.printSpatialExportList();
        std::cout << "  ---------------------------------\n  Active content types : " << std::endl;
        runSettings.printActiveSpatialExportFlags();
        std::cout << "  ---------------------------------" << std::endl;
    }
    const bool trace =
        runSettings.getTestFlag(TestFlag::TraceRun) || runSettings.getTestFlag(TestFlag::TraceInputReading);
    for (int i = 0; i < runSettings.getNumSpatialExportFlags(); ++i) {
        if (!runSettings.getSpatialExportFlag(i)) continue;
        if (runSettings.isSpatialExportPossible(i)) {
            // Flag 0 keeps hydrology grids only, flag 1 keeps the rest. For a hydrology grid with
            // flag 1 the test is true != false, so it is skipped here and left to the monthly
            // export.
            if (runSettings.isHydrologyGridExport(i) != (flag == 0)) continue;
            if (trace)
                std::cout << "        Spatially allocating ContentType  <" << i << "--" << runSettings.getContentName(i)
                          << ">  ... " << calendar.getYear() << " / " << m << "  : " << std::endl;
            Raster2D raster;
            // The agents enter the month's irrigation values (46, 47); the
            // land-use map (22) already holds the crop activities that the
            // agents entered when they allocated their crops this period.
            if (runSettings.isCropWaterExport(i) && i != 22) updateIrrigationMapsOfAgents(i, m);
            // The agents were updated for month m of the calendar passed in, whereas
            // createMapOfContent asks the region's own calendar. Both must stand at the same
            // month, or the map and the agents' values would belong to different months.
            createMapOfContent(i, raster);
            raster.writeToFile(raster.getContentString());
            if (trace)
                std::cout << "        ... Saved file with cont <" << i << "--" << runSettings.getContentName(i)
                          << ">  ... " << calendar.getYear() << " / " << m << "  : \n        ... "
                          << raster.getContentString() << "\n"
                          << std::endl;
        } else if (runSettings.isSpatialExportDefined(i)) {
            // Reached before any look at the flag, so a requested but impossible content is
            // reported by the monthly and the period export alike.
            warn(
                "Info: You requested spatial export of %s (-A%d),\nbut this is not possible given your current choice "
                "of submodels\n",
                runSettings.getContentName(i).c_str(), i);
        }
    }
}

void region::updateIrrigationMapsOfAgents(int content, int month) {
    for (auto& list : table.betriebe)
        if (list) list->updateIrrigationMapByParcels(content, month);
}

// Order matters: the agents enter their values for the month before the sectors are read into the
// map. The month is passed on explicitly, so the calendar is not consulted; it must not be -1,
// which would select the non-monthly fill.
void region::updateIrrigationMap(int month) {
    if (irrigationMap.getRows() > 0) irrigationMap.setEmptyVal(0.0);
    updateIrrigationMapsOfAgents(47, month);
    createMapOfContentWithIndex(47, irrigationMap, month);
}

// Sums the sown areas of all agents per LP column, then hands them out per crop activity. A
// positive count fills the caller's arrays, and the file is then written only with the debug flag
// set; otherwise only the file is written. Without a crop growth handler it returns at once and
// leaves the arrays untouched.
void region::exportAggregatedLandUse(std::FILE* file, int count, void* ids, void* areas) {
    if (!cropGrowth) return;
    MatrixDouble survey;
    int firstColumn = -1;
    cropGrowth->prepareFarmProducerSurvey(survey, firstColumn);
    // Starts at zero because every list works on this same vector in the loop below.
    std::vector<double> sown(static_cast<std::size_t>(survey.getRows() * survey.getCols()), 0.0);
    int agents = 0;
    for (auto& list : table.betriebe)
        if (list) agents += list->aggregateLandUse(0, sown, firstColumn);
    if (runSettings.getTestFlag(TestFlag::DebugLandUseYieldExchange))
        std::printf("Exporting aggregate land-use decisions of %d farm agents\n", agents);

    // Row k of the handler's table (LP column, crop activity id) sits at its
    // column's offset from the table's first column.
    const MatrixDouble& activities = cropGrowth->getTableLpColsAndActIDs();
    const int rows = activities.getRows();
    // If the first row holds LP column 120 and row k holds 123, the offset is 3 and the area is
    // sown[3]. Rows may leave gaps, but no column may lie below the first row's.
    const auto areaOfRow = [&](int k) {
        const int offset = static_cast<int>(activities.getValue(k, 0)) - static_cast<int>(activities.getValue(0, 0));
        if (offset < 0 || static_cast<std::size_t>(offset) >= sown.size())
            fail("Error in <exportAggregatedLandUse>\nLP column[%d] outside the %d crop activities surveyed\n",
                 static_cast<int>(activities.getValue(k, 0)), static_cast<int>(sown.size()));
        return sown[static_cast<std::size_t>(offset)];
    };
    if (count > 0) {
        const int expected = cropGrowth->getNumberOfSimilarityActivities();
        if (expected != count)
            fail("Error in <exportAggregatedLandUse>\nReceived %d crop activities, but expected %d\n", count, expected);
        // The caller must supply int storage for the ids and double storage for the areas, each
        // with room for count entries.
        int* idOut = static_cast<int*>(ids);
        double* areaOut = static_cast<double*>(areas);
        for (int k = 0; k < rows && k < count; ++k) {
            idOut[k] = static_cast<int>(activities.getValue(k, 1));
            areaOut[k] = areaOfRow(k);
        }
        if (!runSettings.getTestFlag(TestFlag::DebugLandUseYieldExchange)) return;
    }
    // Declared outside the branch so that a file opened here stays open until the rows are
    // written.
    OutputFile own;
    if (file == nullptr) {
        const std::string name = runSettings.getFullTevraFilename(2, 22, 0, getCurrentPeriod(), -1, -1, -1, -1);
        own = OutputFile(name, "w");
        if (!own) failWriting("Error when writing %s\n", name.c_str());
        file = own.get();
    }
    const bool withColumns = runSettings.getTestFlag(TestFlag::OutputHeaderLines);
    if (withColumns) std::fprintf(file, "Note: Lp column only given when using -T82\nCropActID\tAreaSown\tLpColumn\n");
    for (int k = 0; k < rows; ++k) {
        const int id = static_cast<int>(activities.getValue(k, 1));
        if (withColumns)
            std::fprintf(file, "%d\t%f\t%d\n", id, areaOfRow(k), static_cast<int>(activities.getValue(k, 0)));
        else
            std::fprintf(file, "%d\t%f\n", id, areaOfRow(k));
    }
}

// The list's method takes its arguments in the opposite order: a call with (100, 0) reaches it as
// (0, 100).
void region::transferCropMixesToParcels(int content, int value) {
    for (auto& list : table.betriebe)
        if (list) list->transferCropMixesToParcels(value, content);
}

void region::processReceivedDataInCropMixes(int content, int /*value*/) {
    for (auto& list : table.betriebe)
        if (list) list->processReceivedDataInCropMixes(content);
}

// Takes yields from the map to the agents in a fixed order: the raster goes to the sectors, from
// there to the parcels, and only then are the crop mixes processed.
void region::computeYieldsOnMap() {
    if (!runSettings.getSpatiallyAllocateOn()) return;
    Raster2D yields;
    if (runSettings.getExchangeMapsByFile())
        yields.readFromFile(runSettings.getFullTevraFilename(1, 100, 0, getCurrentPeriod(), -1, -1, -1, -1));
    else
        yields.reset();
    if (runSettings.getSaveCouplingMaps() == 1)
        yields.writeToFile(runSettings.getFullTevraFilename(2, 100, 0, getCurrentPeriod(), -1, -1, -1, -1));
    for (int c = 0; c < runSettings.getNumSubcatch() && c < static_cast<int>(table.catchments.size()); ++c) {
        scuenca* catchment = table.catchments[static_cast<std::size_t>(c)].get();
        if (catchment != nullptr) catchment->writeSectorMaps(yields, 100, true);
        const bool hasList = c < static_cast<int>(table.betriebe.size()) && table.betriebe[static_cast<std::size_t>(c)];
        if (hasList && catchment != nullptr) {
            transferCropMixesToParcels(100, 0);
            processReceivedDataInCropMixes(100, 0);
        }
    }
}

// Writes one table per catchment. The offset a is added to the current period in the file name, so
// period 3 with a = 1 asks for period 4, and a is also passed on its own.
void region::saveLandUseTable(int a) {
    // The columns of the first farm-household template.
    int n = 0;
    // Without such a template n stays 0, and the lists are called with empty id and name vectors.
    if (table.milpTemplates.size() > 1 && !table.milpTemplates[1].empty() && table.milpTemplates[1][0])
        n = table.milpTemplates[1][0]->getNumNonZeroCols();
    std::vector<int> ids(static_cast<std::size_t>(n));
    std::vector<std::string> names(static_cast<std::size_t>(n));
    // Ids equal positions, so column 5 gets id 5 and the label LpCol_5.
    for (int j = 0; j < n; ++j) {
        ids[static_cast<std::size_t>(j)] = j;
        names[static_cast<std::size_t>(j)] = "LpCol_" + std::to_string(j);
    }
    for (int j = 0; j < runSettings.getNumSubcatch() && j < static_cast<int>(table.betriebe.size()); ++j) {
        b_liste* list = table.betriebe[static_cast<std::size_t>(j)].get();
        if (list == nullptr) continue;
        const std::string name = runSettings.getFullTevraFilename(14, 1127, j, a + getCurrentPeriod(), a, 0, 0, 0);
        if (runSettings.getTestFlag(TestFlag::TraceRun))
            std::cout << "Saving land use table to file: " << name << std::endl;
        // A list can exist without its catchment; it is then told of 0 sectors.
        const scuenca* catchment = j < static_cast<int>(table.catchments.size())
                                       ? table.catchments[static_cast<std::size_t>(j)].get()
                                       : nullptr;
        list->aggregateLandUseBySector(n, ids, names, name, catchment != nullptr ? catchment->getNumberOfSectors() : 0);
    }
}
