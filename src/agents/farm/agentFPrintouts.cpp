// The farm household's screen listings of its plots, crop mixes, water
// rights of its crop activities and production solution, and the solution
// rows of the monthly agent solution file.
#include <algorithm>
#include <cstdio>
#include <iostream>
#include <ostream>
#include <vector>

#include "agents/farm/agentF.h"
#include "base/SettingsHandler.h"
#include "base/TestFlags.h"
#include "crops/CropGrowthHandler.h"
#include "crops/CropWater.h"
#include "landscape/crpMixClass.h"

namespace {

// Reading past either end yields 0.0 instead of undefined behaviour, so a solution listing can
// look up a column in milp.zrow() even where that vector is shorter than milp.umf(). With three
// entries, k = 2 returns the last one and k = 3 returns 0.0.
double valueAt(const std::vector<double>& v, int k) {
    return k >= 0 && static_cast<std::size_t>(k) < v.size() ? v[static_cast<std::size_t>(k)] : 0.0;
}

// The irrigation method of a crop-water activity; -1 without crop-water model.
int irrigationMethodOf(const CropWater* water, int activity) {
    // The null test has to stand first because the range test already calls into water. The
    // activity test also catches the -1 that printProductionSolution passes on when it has no
    // model to ask.
    if (water == nullptr || activity < 0 || activity >= water->getNumberOfActivities()) return -1;
    return water->getPointerToInfoOnActivityCropHydrology(activity)->getIrrigationMethod();
}

}  // namespace

int agentF::getFirstWaterSource() const { return waterAccount.firstSource(); }

void agentF::printPlotsReverse(std::ostream& out) const { parcelList.writePlotsToStreamReverse(out); }

void agentF::printPlotListOfParcels() const { parcelList.printAllPlots(); }

// The irrigation part prints nothing for a household without irrigation, so the trace then starts
// with the soil types.
void agentF::printListingsForIrrigationTrace() const {
    printIrrigationData();
    printPlotsBySoilType();
    printPlotListOfParcels();
}

// Writes three blocks to the given stream: the identity numbers, the plots in reverse order and
// the crop-water table as tab-separated text. Unlike the listings below, which go to stdout, the
// target is the caller's choice.
void agentF::printAgentParcels(std::ostream& out) const {
    out << " ---------------------------------------------- \n"
        << "AGENT fstID:      " << FarmsteadID << "   Catchment:      " << getCatchmentID()
        << "    Sector: " << getSectorID() << "\n   numPlots:   " << NumberOfPlots << "\n   innov:      " << NetworkID
        << "\n   seg_nr:     " << SegmentID << "\n   erwart:     " << TypeOfExpectations
        << "\n   popID:      " << PopulationID << "\n   cluID:      " << ClusterID
        << "\n ------ list of parcels ------\n";
    printPlotsReverse(out);
    out << " ------ crop water data ------\n";
    // Suppresses the tab before the first name, so that the names separate in the same way as the
    // values under them, where c > 0 does the same job.
    bool first = true;
    for (const char* name :
         {"waterActivityID", "areaPlanted", "lpColumn", "priceColumn", "yieldRow", "irrigationPriority",
          "irrigationType", "plantShare", "preHarvestCostsPerHa", "potentialYieldPerHa", "expectedYieldPerHa",
          "actualYieldPerHa", "potentialTotalProduction", "expectedTotalProduction", "actualTotalProduction",
          "reductionCoefficientKr", "yieldReductionFactor", "totalProductionLoss "}) {
        out << (first ? "" : "\t") << name;
        first = false;
    }
    out << "\n";
    // A household without crop-water rows gets the heading line alone.
    for (int r = 0; r < waterAccount.getCropWaterData().getRows(); ++r) {
        for (int c = 0; c < waterAccount.getCropWaterData().getCols(); ++c)
            out << (c > 0 ? "\t" : "") << waterAccount.getCropWaterData().getValue(r, c);
        out << "\n";
    }
    out.flush();
}

// The position in plotsPerType is itself the soil type printed in the first column. The crop mixes
// follow through printCropMixOfSoilType, which may print nothing, so the last heading can stand
// without rows.
void agentF::printPlotsBySoilType() const {
    std::printf("------------------------------------------- \n");
    std::printf(" AgentID:                       %d\n", getAgentID());
    std::printf(" FarmsteadID:                   %d\n", FarmsteadID);
    std::printf(" number of plots:               %d\n", NumberOfPlots);
    std::printf(" Parzellen:  Soil  Type   \t Num of plots \t Classes\n");
    for (std::size_t t = 0; t < plotsPerType.size(); ++t)
        std::printf("             %d \t\t %d\n", static_cast<int>(t), plotsPerType[t]);
    std::printf("\t\tindx \tSoilCl\tnumHydro\n");
    for (int i = 0; i < cropPlan.size(); ++i) printCropMixOfSoilType(i);
    // printCropMixOfSoilType flushes only if it gets past its early returns; this flush brings out
    // the headings in the other cases too.
    std::fflush(stdout);
}

// The index i is a position in cropPlan and not a soil type; the soil type is read from the mix.
// The mix is printed sideways, one line per property and one column per activity, and skipped when
// spatial allocation is off or the mix has no activities.
void agentF::printCropMixOfSoilType(int i) const {
    if (!runSettings.getSpatiallyAllocateOn()) return;
    const crpMixClass& mix = cropPlan.mix(i);
    const int n = mix.getNumberOfActivities();
    if (n == 0) return;
    // Either link may be null. The listing still runs then, and its soil class line shows -1 for
    // the activities.
    const CropGrowthHandler* crops = services.cropGrowth();
    const CropWater* water = crops != nullptr ? crops->getCropWater() : nullptr;
    std::printf("\t\t%d \t%d\t%d\n", i, mix.getSoilType(), n);
    // Prints the label, lets value print one cell for each of the n activities and ends the line.
    // The callbacks use a width of 8, which keeps the cells of one activity under each other as
    // long as the labels are equally long.
    const auto row = [n](const char* label, auto value) {
        std::printf("%s", label);
        for (int j = 0; j < n; ++j) value(j);
        std::printf("\n");
    };
    row("Activity index:       ", [&](int j) { std::printf("%8d", mix.getCropActivity(j)); });
    row("Activity extend (ha): ", [&](int j) { std::printf("%8.2f", mix.getArea(j)); });
    row("Number of parcels   : ", [&](int j) { std::printf("%8d", mix.getNumberOfParcels(j)); });
    row("Activity Rest  (ha): ", [&](int j) { std::printf("%8.2f", mix.getRemainingArea(j)); });
    // The parcel lists come in between the property lines, and the run then goes through
    // checkpoint 10 before the remaining lines are printed.
    if (runSettings.getTestFlag(TestFlag::SpatialAllocationOnScreen)) {
        for (int j = 0; j < n; ++j) mix.printParcelList(j);
        runSettings.pauseAtCheckpoint(10);
    }
    row("Priority:         ", [&](int j) { std::printf("%8d", mix.getPriority(j)); });
    row("LP column:      ", [&](int j) { std::printf("%8d", mix.getLpColumn(j)); });
    row("Soil Class  :         ", [&](int j) {
        const int a = mix.getCropActivity(j);
        // The tests run from left to right, so the model is asked only for an activity number it
        // holds; otherwise the cell shows -1.
        std::printf("%8d", water != nullptr && a >= 0 && a < water->getNumberOfActivities()
                               ? water->getSoilTypeOfActivity(a)
                               : -1);
    });
    // Reads the same getter as the "Activity Rest" line above, so both lines show the same areas.
    row("Activity RestB (ha): ", [&](int j) { std::printf("%8.2f", mix.getRemainingArea(j)); });
    std::fflush(stdout);
}

// What appears under the heading are the activities of each crop mix with their irrigation
// priorities. The shares per water source are kept in waterRights and are not printed here.
void agentF::printWaterRightsOfPlots() const {
    std::printf(" WATER RIGHTS\n");
    std::printf("     AgentID:                       %d\n", getAgentID());
    std::printf("     FarmsteadID:                   %d\n", FarmsteadID);
    for (int i = 0; i < cropPlan.size(); ++i) printActivitiesAndPriorityGroups(i);
    std::fflush(stdout);
}

// Prints two lines for crop mix i, activity numbers above priorities, with cells five wide.
// Activities 12 and 40 with priorities 1 and 2 give the cells "   12   40" and then "    1    2".
void agentF::printActivitiesAndPriorityGroups(int i) const {
    if (!runSettings.getSpatiallyAllocateOn()) return;
    const crpMixClass& mix = cropPlan.mix(i);
    const int n = mix.getNumberOfActivities();
    if (n == 0) return;
    std::printf("Activity index: ");
    for (int j = 0; j < n; ++j) std::printf("%5d", mix.getCropActivity(j));
    std::printf("\nIrrigation PG: ");
    for (int j = 0; j < n; ++j) std::printf("%5d", mix.getPriority(j));
    std::printf("\n");
    std::fflush(stdout);
}

// Takes only the activity number (column 0) and the LP column (column 2) from the crop-water
// table. The area comes from the solution vector milp.umf(), so the rows show the solution as it
// stands now and not the area noted in the table.
void agentF::writeProductionSolutionRows(std::FILE* file, const char* firstHeaderWord) const {
    const CropGrowthHandler* crops = services.cropGrowth();
    const CropWater* water = crops != nullptr ? crops->getCropWater() : nullptr;
    std::fprintf(file, "ProductionSolution of agent: <%d> ObjValue:%f\n", getAgentID(), TotalGrossMargin);
    std::fprintf(file, "%s\tlpColumn\tareaPlanted\tobjFunVal\tirrMethod\n", firstHeaderWord);
    for (int r = 0; r < waterAccount.getCropWaterData().getRows(); ++r) {
        const int activity = static_cast<int>(waterAccount.getCropWaterData().getValue(r, 0));
        const int column = static_cast<int>(waterAccount.getCropWaterData().getValue(r, 2));
        // The negative test comes before the cast to an unsigned type. Rows whose LP column has no
        // entry in the solution are left out.
        if (column < 0 || static_cast<std::size_t>(column) >= milp.umf().size()) continue;
        const double area = milp.umf()[static_cast<std::size_t>(column)];
        // Written as a negated comparison so that a NaN is skipped as well, which a test for area
        // <= 0.0 would let through.
        if (!(area > 0.0)) continue;
        std::fprintf(file, "%d\t%d\t%3.2f\t%3.2f\t%3d\n", activity, column, area, valueAt(milp.zrow(), column),
                     irrigationMethodOf(water, activity));
    }
}

// The first part lists the crops of the crop-water table. The second walks the solution columns
// themselves, so it can also show columns that belong to no crop activity.
void agentF::printProductionSolution() const {
    writeProductionSolutionRows(stdout, "activityID");
    std::printf("Price vector of agent: <%d>:\n", getAgentID());
    const CropGrowthHandler* crops = services.cropGrowth();
    const CropWater* water = crops != nullptr ? crops->getCropWater() : nullptr;
    // Only the length of erw_preise is used, as a limit on the columns listed. With 40 prices and
    // 120 solution columns, columns 0 to 39 are visited; the minimum keeps c inside milp.umf() if
    // the solution is the shorter one.
    const int products = std::min(static_cast<int>(erw_preise.size()), static_cast<int>(milp.umf().size()));
    for (int c = 0; c < products; ++c) {
        const double level = milp.umf()[static_cast<std::size_t>(c)];
        if (!(level > 0.0)) continue;
        // Without a crop-water model the activity is -1, which irrigationMethodOf turns into a
        // method of -1 in the output.
        const int activity = water != nullptr ? water->getActivityIndexOfLpColumn(c) : -1;
        std::printf("\tlps: %d\tarea: %f\tcosts: %f\tmethod: %d\n", c, level, valueAt(milp.zrow(), c),
                    irrigationMethodOf(water, activity));
    }
    std::fflush(stdout);
}

// The file must be open for writing and stays the caller's: it is neither flushed nor closed here.
// The rows are those of the screen listing; only the first header word differs.
void agentF::printProductionSolutionByActivity(std::FILE* file) const {
    writeProductionSolutionRows(file, "ActivityID");
}

// Shows the household's state around activity j of crop mix i. The caller must pass an i below
// cropPlan.size() and a j below the activity count of that mix, because both go straight into the
// lookups.
void agentF::printAllocationState(int i, int j) const {
    std::printf("AgentID: %d  FarmsteadID: %d  Catchment: %d  Sector: %d\n", getAgentID(), FarmsteadID,
                getCatchmentID(), getSectorID());
    printProductionSolution();
    printPlotListOfParcels();
    const crpMixClass& mix = cropPlan.mix(i);
    std::printf("crA: %d\n", mix.getCropActivity(j));
    std::printf("        cropCnt:%d\n", mix.getNumberOfParcels(j));
    std::printf("     Class needed: %d\n", mix.getSoilType());
    // Prints nothing while spatial allocation is off, so the lines on activity j above are then
    // the only ones about the mix.
    printCropMixOfSoilType(i);
    std::printf("OWNERSHP OF AGENT %d a) BY SOIL TYPE\n", FarmsteadID);
    for (std::size_t t = 0; t < plotsPerType.size(); ++t)
        std::printf("  soil type %d: %d plots\n", static_cast<int>(t), plotsPerType[t]);
    std::fflush(stdout);
}
