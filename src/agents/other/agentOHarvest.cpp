// The other-farms agent at harvest: actual yields and production by the crop
// model of the run, written into its plan at the output columns; with the
// crop-water model and irrigation also the month's sharing of its water over
// its priority groups and its irrigation efficiency; and its crop-water
// output files and listings.
#include <algorithm>
#include <cstdio>
#include <iostream>
#include <string>
#include <vector>

#include "agents/other/agentO.h"
#include "agents/shared/CropWaterTable.h"
#include "agents/shared/SoilNutrientNru.h"
#include "base/ErrorChannel.h"
#include "base/FileHandle.h"
#include "base/FormatText.h"
#include "base/OutputFile.h"
#include "base/ResultTable.h"
#include "base/RunNames.h"
#include "base/SettingsHandler.h"
#include "crops/CropMorva.h"
#include "crops/CropSoil.h"
#include "crops/CropWater.h"
#include "landscape/crpMixClass.h"
#include "milp/mpPrbl.h"
#include "utilities/NumericHelpers.h"
#include "water/IrrigationMethod.h"

namespace {
const char* const kSeparator = "\n\n--------------------------------------------------------\n";
}  // namespace

// The run's crop model number picks the method that turns planned areas into actual yields. Any
// other number, 0 among them, reaches the empty default, so the plan and the actual yields stay as
// they were.
void agentO::makePlantYields() {
    if (runSettings.getTestFlag(TestFlag::VerboseDebugging)) {
        std::printf("%s", kSeparator);
        std::printf("\t  Agent[%d][%d]: makePlantYields", getAgentID(), getCatchmentID());
        std::fflush(stdout);
    }
    OutputFile before;
    OutputFile after;
    if (runSettings.getTestFlag(TestFlag::YieldsAroundEstimation)) {
        // Pairing each handle with its file name stem lets one loop open both files; the handles
        // are pointers because the loop has to assign to the two variables declared above.
        for (auto [handle, stem] : {std::pair{&before, "before"}, std::pair{&after, "after"}}) {
            const std::string path = formatText(
                "%s/out/test/%s%d_%sEstimatingCropYields%dAgentO.tst", runSettings.getOUTDIR().c_str(),
                runSettings.getSimulationName().c_str(), calendar.getCurrentModelPeriod(), stem, getAgentID());
            *handle = OutputFile(path, "w");
            // A file that can't be opened is reported here with its path, before any yield is
            // computed.
            if (!*handle) failWriting("Error when writing %s\n", path.c_str());
        }
    }
    switch (runSettings.getCropgMdl()) {
        case 1: makePlantYieldsTspc(before.get(), after.get()); break;
        case 2: makePlantYieldsCropWat(before.get(), after.get()); break;
        case 3: makePlantYieldsExternal(before.get(), after.get()); break;
        default: break;
    }
}

// Works in two stages: the first loops collect the selected activities of the NRUs and clear their
// output columns, the last loop runs the season NRU by NRU and adds production. With two NRUs
// sharing an output column, 3 ha at 5.0 and 2 ha at 4.0, the column goes from 0 to 15 and then to
// 23.
void agentO::makePlantYieldsTspc(std::FILE* /*before*/, std::FILE* /*after*/) {
    const CropSoil& soil = cropSoilModel();
    const mpPrbl& t = milpTemplate();
    const int activities = soil.getNumberOfCropActivities();
    const double minimum = runSettings.getMinumfang();
    const int nrus = runSettings.getNumberNru();
    // A column of the template's tables is checked before it indexes the plan.
    const auto level = [&](int c, const char* table) -> double& {
        if (c < 0 || c >= getNumberOfColumns())
            fail("Error agent[%d]: %s column %d outside the plan of %d columns\n", getAgentID(), table, c,
                 getNumberOfColumns());
        return umf[static_cast<std::size_t>(c)];
    };
    // The selected activities of every NRU (level above MINUMFANG by more
    // than the solution tolerance), in activity order, with their areas.
    // Their output columns are cleared once, after every area has been read
    // (an output column may be an activity's own column) and before any NRU
    // adds its production, so that NRUs sharing an output column all keep
    // theirs.
    std::vector<std::vector<SoilNutrientActivity>> selected(static_cast<std::size_t>(std::max(nrus, 0)));
    for (int n = 0; n < nrus; ++n)
        for (int a = 0; a < activities; ++a) {
            // A negative column means that the activity has no column on this NRU. That test has
            // to stay in front of the call of level, which would stop the run on a negative column
            // instead of skipping the entry.
            const int c = t.getTspcColLP(a, n);
            if (c < 0 || !exceedsThreshold(level(c, "soil-model"), minimum)) continue;
            // The area is stored with the entry at this point because the plan's own value may be
            // cleared below.
            selected[static_cast<std::size_t>(n)].push_back({a, c, t.getTspcColOp(a, n), level(c, "soil-model")});
        }
    // Going through level also checks the output columns, which is why the addition further down
    // can index the plan directly. A selected activity without a valid output column stops the run
    // here.
    for (const auto& chosen : selected)
        for (const SoilNutrientActivity& e : chosen) level(e.outputColumn, "output") = 0.0;

    // Describes the agent to the shared season function. This agent has one number for agent,
    // message and model agent, so the same ID fills all three fields.
    SoilNutrientAgent self;
    self.agentId = getAgentID();
    self.catchment = getCatchmentID();
    self.messageId = getAgentID();
    self.sectorId = getSectorID();
    self.modelAgentId = getAgentID();
    self.numberOfPlots = numberOfPlots;
    // This is a pointer to the agent's own vector, not a copy, so the plot counts must not be
    // resized while the season runs.
    self.plotsPerType = &parzellen;
    // One manure column serves the whole agent, and a negative number means the template has none;
    // manure then counts as 0.0. The stover column is looked up per NRU and has no such fallback:
    // a negative one stops the run.
    const int manureColumn = t.getManureColumn();
    for (int n = 0; n < nrus; ++n) {
        const std::vector<SoilNutrientActivity>& entries = selected[static_cast<std::size_t>(n)];
        // An NRU without selected activities is passed over, so its actual yields keep the values
        // they had before the harvest.
        if (entries.empty()) continue;
        const double stover = level(t.getStoverColumn(n), "stover");
        const double manure = manureColumn >= 0 ? level(manureColumn, "manure") : 0.0;
        // One call covers all activities of the NRU together, since they share its stover and
        // manure. The yields in the record are read back by position, so entry k of the record
        // belongs to entry k of the list, and the list must not be reordered in between.
        const crpMixNRU record =
            runSoilNutrientSeasonOfNru(soil, parcelList, n, entries, stover, manure, self, runSettings);
        for (std::size_t k = 0; k < entries.size(); ++k) {
            // The third index tells the two products apart: 0 is the crop yield, 1 the stover
            // yield. The planning step reads expected yields with the same index.
            setActualYield(entries[k].activity, n, 0, record.yield[k]);
            setActualYield(entries[k].activity, n, 1, record.stoverYield[k]);
            // Production is added, not assigned, because several activities or NRUs may sell
            // through one column; the clearing above supplies the zero to start from.
            umf[static_cast<std::size_t>(entries[k].outputColumn)] += entries[k].area * record.yield[k];
        }
    }
}

// The three steps build on each other: the stress calculation gets the monthly ratios to work on,
// the yield factors are derived from these ratios, and only then can yields be applied to the
// plan. Running them in another order would use ratios left from an earlier call.
void agentO::makePlantYieldsCropWat(std::FILE* /*before*/, std::FILE* /*after*/) {
    const CropWater& water = cropWaterModel();
    const SectorLinks& sector = links();
    // An empty matrix stands for no irrigation. It is a named object because the call below
    // chooses between two matrices, and static so that it is built once.
    static const MatrixDouble noSupply;
    water.computeWaterStress(
        cropWaterData, sectorTable(sector.getEffectivePrecipitationMatrix(), "effective precipitation"),
        sectorTable(sector.getGrossWaterDemandMatrix(), "potential ETr"),
        sectorTable(sector.getFloodFactorMatrix(), "flood factor"),
        irrigationAppliedByActivity.getRows() > 0 ? irrigationAppliedByActivity : noSupply, monthlyWaterRatios);
    // Needs the monthly ratios of the call above, and leaves its factors in the crop-water table
    // for the next step.
    water.computeYieldFactors(cropWaterData, monthlyWaterRatios);
    applyCropWaterYields();
    // The listing comes after the yields have been applied, so it shows the table as it stands
    // after harvest.
    if (runSettings.isMilpToSave(getAgentID())) writeAllCropWaterDataToFile();
    // Either flag alone is enough to have the yield rows written.
    if (runSettings.getTestFlag(TestFlag::WriteAgentWaterData) || runSettings.getTestFlag(TestFlag::ExogenousLandUse))
        writeCropWaterYields();
}

// Hands the shared function both the expected and the actual yields together with the plan, so the
// table, the yields and the output columns are updated from one place.
void agentO::applyCropWaterYields() {
    applyCropWaterYieldsToTable(cropWaterData, expCropWaterYields, actCropWaterYields, umf);
}

// Goes through the crop mixes twice, first clearing the output columns and then adding area times
// yield. Doing both in one pass would wipe out what an earlier mix had already added to a column
// shared with a later one.
void agentO::makePlantYieldsExternal(std::FILE* /*before*/, std::FILE* /*after*/) {
    const CropMorva& m = externalCropModel();
    // The output column of a crop activity record, -1 for none; a column
    // outside the plan stops the run rather than write past it.
    const auto outputColumnOf = [&](int activityId) {
        // Takes two steps: the activity ID is translated into the model's array index, and the
        // record at that index names the output column.
        const int out = m.getInfoOnCropActivity(m.getMorvaArrayIndexForCropActivityID(activityId)).getOutputId();
        // The value -1 passes this check on purpose, as the callers treat it as an activity
        // without output.
        if (out < -1 || out >= getNumberOfColumns())
            fail("Error agent[%d]: output column %d of crop activity[%d] outside the plan of %d columns\n",
                 getAgentID(), out, activityId, getNumberOfColumns());
        return out;
    };
    for (const auto& mix : cropPlan.all())
        for (int i = 0; i < mix->getNumberOfActivities(); ++i) {
            if (mix->getArea(i) < 1e-6) continue;
            const int out = outputColumnOf(mix->getCropActivity(i));
            if (out != -1) setActivityLevel(out, 0.0);
        }
    // Under these settings the actual yields are first taken from the model's activity records.
    // Otherwise the production below uses the actual yields the agent already holds.
    const bool fromModel = runSettings.getTestFlag(TestFlag::YieldsFromLookUpTable) || runSettings.getSubvrMdl() == 3 ||
                           runSettings.getSubvrMdl() == 4;
    for (const auto& mix : cropPlan.all())
        for (int i = 0; i < mix->getNumberOfActivities(); ++i) {
            const double area = mix->getArea(i);
            if (area == 0.0) continue;
            int crop = -1;
            int nru = -1;
            // The allocation puts only columns of the model's NRU tables into
            // crop mixes; an entry the model does not know has no production.
            if (!m.findNruOfLpColumn(mix->getLpColumn(i), crop, nru)) continue;
            // Two index systems meet here: the model's records are addressed by this array index,
            // whereas the agent's yield tables use the crop and NRU found from the LP column. They
            // must not be exchanged.
            const int index = m.getMorvaArrayIndexForCropActivityID(mix->getCropActivity(i));
            if (fromModel) {
                setActualYield(crop, nru, 0, m.getCropYieldOfActivity(index));
                setActualYield(crop, nru, 1, m.getStoverYieldOfActivity(index));
            }
            const int out = outputColumnOf(mix->getCropActivity(i));
            // Reads the level back and adds to it, so crops sharing a column accumulate: 2 ha at
            // 6.5 and then 1 ha at 7.0 give 13.0 and then 20.0.
            if (out != -1) setActivityLevel(out, getSolutionForActivity(out) + getActualYield(crop, nru, 0) * area);
        }
}

// Rebuilds the yield that the solved problem used for one crop-water row, so that planned output
// can be taken back in the same amount. The template can't be read alone, because the yields of
// some crops were replaced by the agent's own before the solve.
double agentO::plannedYieldOfCropWaterRow(int row) const {
    // The table stores all its columns as doubles, so IDs and column numbers are cast back to
    // integers before they are used as indices.
    const int activity = static_cast<int>(cropWaterData.getValue(row, cropwatercol::Activity));
    const int column = static_cast<int>(cropWaterData.getValue(row, cropwatercol::LpColumn));
    const int yieldRow = static_cast<int>(cropWaterData.getValue(row, cropwatercol::YieldRow));
    // The production copy writes the expected yield of annual crops
    // (irrigation types 1 and 5) into their yield rows; every other
    // coefficient is the template's own.
    double coefficient = milpTemplate().getValueInOrigMatrix(yieldRow, column);
    // The activity number indexes both the column list and the expected yields, so it has to lie
    // within both; outside either one the template's coefficient stands.
    if (activity >= 0 && activity < static_cast<int>(cropWaterColumns.size()) &&
        activity < expCropWaterYields.getRows()) {
        const CropWaterColumn& c = cropWaterColumns[static_cast<std::size_t>(activity)];
        // The irrigation types are the same two that copyLPdataPrdMode overwrites, and the row and
        // column must be the very cell it wrote. If that selection changes, this one has to change
        // with it.
        if ((c.irrigationType == 1 || c.irrigationType == 5) && c.yieldRow == yieldRow && c.lpColumn == column)
            coefficient = -expCropWaterYields.getValue(activity, 0);
    }
    // The coefficient carries the matrix sign, in which an expected yield of 7.5 is stored as
    // -7.5. The rounding digits are passed along because the yield has to match the coefficient as
    // it was solved, not as it was computed.
    return yieldOfCoefficientAsSolved(coefficient, runSettings.getRoundingDigits());
}

// Works by taking back each row's planned output, area times planned yield, instead of overwriting
// the column with zero. A price column can serve several rows, and whatever it holds beyond the
// crops' planned output remains. A row of 4 ha at 7.5 takes 30 out of its column.
void agentO::setOutputOfAllCropsToZero() {
    std::vector<int> shortOfPlan;
    for (int r = 0; r < cropWaterData.getRows(); ++r) {
        const int column = static_cast<int>(cropWaterData.getValue(r, cropwatercol::PriceColumn));
        // Only -1 is accepted as meaning no price column; another number outside the plan stops
        // the run.
        if (column == -1) continue;
        if (column < 0 || column >= getNumberOfColumns())
            fail("Error in <agentO::setOutputOfAllCropsToZero>\nFound price column %d\n", column);
        // The level is passed by reference and changed in place. A true result marks a column that
        // held less than the amount to be taken out.
        if (removePlannedOutput(umf[static_cast<std::size_t>(column)],
                                cropWaterData.getValue(r, cropwatercol::Area) * plannedYieldOfCropWaterRow(r)))
            notePriceColumnShortOfPlan(shortOfPlan, column);
    }
    // The columns are collected during the loop so that the warning is given in one call for the
    // whole table.
    warnAboutPriceColumnsShortOfPlan(getAgentID(), calendar.getCurrentModelPeriod(), shortOfPlan);
}

// Has to run before the irrigation efficiency of the same month is computed, since that
// calculation reads the applied amount and the amounts by activity left here. An agent with no
// water vector returns 0.0 and changes nothing.
double agentO::allocateMonthlyWaterToPriorityGroups(int month) {
    if (D_sat.empty()) return 0.0;
    // Besides returning the amount applied, the call is given the agent's three matrices of demand
    // and share by priority group and of irrigation by activity, which the listings and the
    // harvest read later.
    irrigationAppliedInMonth = cropWaterModel().allocateWaterToPriorityGroups(
        month, D_sat, sectorTable(links().getIrrigationWaterDemands(), "crop irrigation demands"), cropWaterData,
        irrigationDemandByIPG, supplyShareByIPG, irrigationAppliedByActivity);
    return irrigationAppliedInMonth;
}

// Takes the month from the calendar and the applied amount from the last allocation, so both must
// refer to the same month. The value per method comes from the plant availability of the table
// passed in.
double agentO::computeIrrigationEfficiencyInMonth(const IrrigationMethod& methods) {
    if (D_sat.empty()) return 0.0;
    irrigationEfficiencyInMonth = computeIrrigationEfficiency(
        cropWaterModel(), cropWaterData, irrigationAppliedByActivity, calendar.getCurrentModelMonth(),
        irrigationAppliedInMonth, [&methods](int k) { return methods.getPlantAvailability(k); });
    return irrigationEfficiencyInMonth;
}

// The same calculation for callers without a methods table: the value of each irrigation method is
// fetched through the sector links instead.
double agentO::computeIrrigationEfficiencyInMonth() {
    if (D_sat.empty()) return 0.0;
    irrigationEfficiencyInMonth = computeIrrigationEfficiency(
        cropWaterModel(), cropWaterData, irrigationAppliedByActivity, calendar.getCurrentModelMonth(),
        irrigationAppliedInMonth, [this](int k) { return links().getIrrigationMethodValue(k); });
    return irrigationEfficiencyInMonth;
}

// ---- Output files --------------------------------------------------------------------

void agentO::writeCropWaterYields() const {
    const OutputFile file = openRunTable(formatText("%s%sout%s%sCropWaterYields.out", runSettings.getOUTDIR().c_str(),
                                                    "/", "/", runSettings.getSimulationName().c_str()),
                                         resultRows::householdWater());
    if (runSettings.getTestFlag(TestFlag::OutputHeaderLines)) writeCropWaterYieldsHeader(file.get());
    // The agent's ID is passed twice because the table has a farmstead and an agent column, and
    // for this agent both hold the same number.
    writeCropWaterYieldRows(
        file.get(), waterTableRowPeriod(calendar.getCurrentModelPeriod(), runSettings.getNumberSpinUpRounds()),
        getAgentID(), getAgentID(), getCatchmentID(), getSectorID(), links().getSectorGisId(), cropWaterData);
}

// Writes one row for the agent: seven leading columns, then demand, supply and deficit as three
// blocks of months. Two months give 7 + 3 * 2 = 13 columns.
void agentO::writeWaterUseAndReturns() const {
    const OutputFile file =
        openRunTable(formatText("%s%sout%s%sWaterUseAndReturns%d.out", runSettings.getOUTDIR().c_str(), "/", "/",
                                runSettings.getSimulationName().c_str(), getCatchmentID()),
                     resultRows::householdWater());
    std::FILE* f = file.get();
    // The length of the demand vector sets the number of months for all blocks, so the supply and
    // satisfied vectors must be at least as long.
    const int months = static_cast<int>(D_i.size());
    if (runSettings.getTestFlag(TestFlag::OutputHeaderLines)) {
        std::fprintf(f, "  %s\t%s\t%s\t%s\t%s\t%s\t%s", "Period", "FarmsteadID", "AgentID", "CatchmentID", "SectorID",
                     "SectorGisID", "TotalGrossMargin");
        // The names come block by block, with all months of demand before the first month of
        // supply. The value loops below have to keep this order.
        for (const char* name : {"IrrWaterDemand", "IrrWaterSupply", "IrrWaterDeficit"})
            for (int i = 0; i < months; ++i) std::fprintf(f, "\t%s%d", name, i);
        std::fprintf(f, "\n");
    }
    std::fprintf(f, "  %10d\t%10d\t%10d\t%10d\t%10d\t%10d\t%10.4f",
                 waterTableRowPeriod(calendar.getCurrentModelPeriod(), runSettings.getNumberSpinUpRounds()),
                 getAgentID(), getAgentID(), getCatchmentID(), getSectorID(), links().getSectorGisId(), targetValue);
    for (int i = 0; i < months; ++i) std::fprintf(f, "\t%10.4f", D_i[static_cast<std::size_t>(i)]);
    for (int i = 0; i < months; ++i) std::fprintf(f, "\t%10.4f", S_i[static_cast<std::size_t>(i)]);
    // The deficit is not stored but derived as demand less the demand satisfied: 12 demanded and 9
    // satisfied give 3.
    for (int i = 0; i < months; ++i)
        std::fprintf(f, "\t%10.4f", D_i[static_cast<std::size_t>(i)] - D_sat[static_cast<std::size_t>(i)]);
    std::fprintf(f, "\n");
}

void agentO::writeAllCropWaterDataToFile() const {
    // The values are given by position, so their order has to follow the fields of the listing
    // type.
    CropWaterListing listing{cropWaterModel(),      cropWaterData,   monthlyWaterRatios, irrigationAppliedByActivity,
                             irrigationDemandByIPG, supplyShareByIPG};
    // Period, catchment and agent are all part of the name, so different agents and periods get
    // separate files.
    listing.path = formatText("%s%sout%stest%sp%d_ca%d_ag%d_CropWaterData.tst", runSettings.getOUTDIR().c_str(), "/",
                              "/", "/", calendar.getCurrentModelPeriod(), getCatchmentID(), getAgentID());
    listing.farmsteadId = getAgentID();
    listing.agentId = getAgentID();
    listing.sector = getSectorID();
    listing.sectorGisId = links().getSectorGisId();
    listing.period = calendar.getCurrentModelPeriod();
    // Converts plot counts to hectares, one entry per soil type in type order: 12 plots of 0.5 ha
    // give 6 ha.
    for (int t = 0; t < runSettings.getTypen(); ++t)
        listing.hectaresBySoil.push_back(countPlotsOfSoilType(t) * runSettings.getPlotSize());
    listing.irrigation = runSettings.getWithIrrigation() != 0;
    // The monthly part is filled in only for runs with irrigation; without it these fields keep
    // their initial values.
    if (listing.irrigation) {
        listing.months = calendar.getNumIrrigationMonths();
        // Pointers to the agent's own vectors are stored, so their order matters and the vectors
        // must stay in place until the listing has been written at the end of this method.
        listing.agentMonths = {&D_i, &D_sat, &N_i, &Ext_i, &WPa_i, &S_i};
        // The sector's actual precipitation of the month, the same in every column.
        listing.precipitation.assign(static_cast<std::size_t>(listing.months),
                                     links().getActualPrecipitation(calendar));
        // Keeps the address of the sector's table and not a copy, so the table has to outlive the
        // listing.
        listing.grossDemand = &sectorTable(links().getGrossWaterDemandMatrix(), "potential ETr");
        listing.effectivePrecipitation =
            &sectorTable(links().getEffectivePrecipitationMatrix(), "effective precipitation");
        listing.irrigationDemand = &sectorTable(links().getIrrigationWaterDemands(), "crop irrigation demands");
    }
    writeCropWaterListing(runSettings, listing);
}

// ---- Listings --------------------------------------------------------------------------

void agentO::printIrrigationData() const {
    if (runSettings.getWithIrrigation() == 0) return;
    std::cout << " AgentID: " << getAgentID() << "\n timeHandle.PERIODE(): " << calendar.getCurrentModelPeriod()
              << "\nTotal actual water demand satisfied (D_sat) | Remaining water \n     (in relevant montghs only)\n";
    for (std::size_t m = 0; m < D_sat.size(); ++m) std::cout << " Month <" << m << ">:   " << D_sat[m] << "\n";
    std::cout << "AggregIrrigationDemand by IPG (Lines: Priority Groups; Cols: Relevant Months)" << std::endl;
    irrigationDemandByIPG.printAll();
    std::cout << "Percentage of actual supply (Lines: Priority Groups; Cols: Relevant Months)" << std::endl;
    supplyShareByIPG.printAll();
}

void agentO::printCropWaterTables() const {
    std::cout << " FarmsteadID: " << getAgentID()
              << "\n Number of cropping activities:           " << cropWaterData.getRows() << std::endl;
    cropWaterData.printAll();
    std::cout << " Water deficit by month:" << std::endl;
    monthlyWaterRatios.printAll();
}

// The leading three columns are written once, while the agent's ID columns and the group number
// are repeated in front of every priority group's shares.
void agentO::writeSupplyShareRows(std::FILE* file) const {
    std::fprintf(file, "%10d\t%10d\t%10d\t", 66, calendar.getCurrentModelPeriod(), calendar.getCurrentModelMonth());
    for (int g = 0; g < supplyShareByIPG.getRows(); ++g) {
        writeAgentIdColumns(file);
        std::fprintf(file, "%d\t", g);
        supplyShareByIPG.writeRowPart(file, g);
    }
}

void agentO::printAgentParcels(std::ostream& out) const {
    out << " ---------------------------------------------- \n"
        << "AGENT bnummer:      " << getAgentID() << "   Catchment:      " << getCatchmentID()
        << "    Sector: " << getSectorID() << "\n   numPlots:   " << numberOfPlots
        << "\n   erwart:     " << typeOfExpectations << "\n ------ list of parcels ------\n";
    writePlotsToStream(out);
    out << " ------ crop water data ------\n";
    // These headings are fixed text and must be kept in the column order of the crop-water table,
    // which is printed below by column number.
    for (const char* name : {"CropWaterID", "areaPlanted", "lpColumn", "priceColumn", "yieldRow", "irrigationPriority",
                             "irrigationType", "plantShare"})
        out << name << "\t";
    out << "\n";
    for (int r = 0; r < cropWaterData.getRows(); ++r) {
        // The tab goes in front of every value but the first, so a row has no trailing tab, unlike
        // the heading line.
        for (int c = 0; c < cropWaterData.getCols(); ++c) out << (c > 0 ? "\t" : "") << cropWaterData.getValue(r, c);
        out << "\n";
    }
}
