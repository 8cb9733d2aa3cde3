// The other-farms agent's crop mixes: its production plan turned into one
// crop mix per soil type or NRU (rounded to whole plots in runs coupled to
// the external hydrological model), the fallow (zero-labour) activity of a
// soil, the solution values by column, and the diagnostic listings.
#include <algorithm>
#include <cstdio>
#include <iostream>
#include <string>
#include <vector>

#include "agents/other/agentO.h"
#include "agents/shared/CropMixPlanting.h"
#include "agents/shared/ZeroLaborActivity.h"
#include "base/ErrorChannel.h"
#include "base/FileHandle.h"
#include "base/FormatText.h"
#include "base/OutputFile.h"
#include "base/RunNames.h"
#include "base/SettingsHandler.h"
#include "crops/CropMorva.h"
#include "crops/CropSoil.h"
#include "crops/CropWater.h"
#include "milp/mpPrbl.h"

namespace {

// The zero-labour queries below call this for a model number they cannot answer. Since it does not
// return, the code after the check can rely on a supported model.
[[noreturn]] void failNotImplemented(const char* query, int model) {
    fail("Error in agentO::%s\nFunction not yet implemented for crop-growth model[%d]\n", query, model);
}

}  // namespace

// This accessor and the two after it turn an optional model pointer into a reference. A run set to
// a model that this agent was not given stops here with the agent's number, so callers in this
// file use the result without a null check of their own.
const CropSoil& agentO::cropSoilModel() const {
    if (cropSoil == nullptr) fail("Error agent[%d]: crop-growth model[1] has no soil-nutrient model\n", getAgentID());
    return *cropSoil;
}

const CropWater& agentO::cropWaterModel() const {
    if (cropWater == nullptr) fail("Error agent[%d]: crop-growth model[2] has no crop-water model\n", getAgentID());
    return *cropWater;
}

const CropMorva& agentO::externalCropModel() const {
    if (cropMorva == nullptr) fail("Error agent[%d]: crop-growth model[3] has no external crop model\n", getAgentID());
    return *cropMorva;
}

// The suffix follows the agent number with no separator. With output directory d, simulation run,
// period 3 and agent 17, the suffix "AgentCropMix_before.tst" gives
// d/out/test/run_3_17AgentCropMix_before.tst.
std::string agentO::testFileName(const char* suffix) const {
    return formatText("%s/out/test/%s_%d_%d%s", runSettings.getOUTDIR().c_str(),
                      runSettings.getSimulationName().c_str(), calendar.getCurrentModelPeriod(), getAgentID(), suffix);
}

// ---- Crop mixes --------------------------------------------------------------------

int agentO::getNumberOfCropActivities() const {
    // The count sizes the value list in retrieveDataFromCropMixes. A model number outside 1 to 3
    // gives 0, not an error.
    switch (runSettings.getCropgMdl()) {
        case 1: return cropSoilModel().getNumberOfCropActivities();
        case 2: return cropWaterModel().getNumberOfActivities();
        case 3: return externalCropModel().getNumberOfCropActivities();
        default: return 0;
    }
}

int agentO::getCropMixIndexOfSoil(int key) const { return cropPlan.indexOfKey(key, getAgentID()); }

// False means that the column belongs to no crop activity of the model in use. The three outputs
// are set to -1 first, so whatever a model does not supply stays at -1; model 1, for instance,
// leaves the priority there. The key is an NRU for models 1 and 3 but a soil type for model 2.
bool agentO::findCropActivityOfColumn(int column, int& activity, int& key, int& priority) const {
    activity = key = priority = -1;
    switch (runSettings.getCropgMdl()) {
        case 1: {
            int a = -1;
            int n = -1;
            if (!milpTemplate().findTspcActivityOfColumn(column, a, n)) return false;
            key = n;
            const int t = parcelList.getMainTypeInNRU(n);
            // The template gives the crop and the NRU, while the activity also depends on the
            // NRU's main soil type. An NRU without one still counts as found, with activity -1.
            activity = t < 0 ? -1 : cropSoilModel().getCraInpInt2(a, t);
            return true;
        }
        case 2: {
            const CropWater& w = cropWaterModel();
            const int a = w.getActivityIndexOfLpColumn(column);
            if (a == -1) return false;
            activity = a;
            // The key here is the soil type, which is what assignToCropMixClassTemp_ByContentType
            // later compares with the position of the mix.
            key = w.getSoilTypeOfActivity(a);
            priority = w.getNumberOfPriorityGroups();
            return true;
        }
        case 3: {
            const CropMorva& m = externalCropModel();
            int k = -1;
            int n = -1;
            if (!m.findNruOfLpColumn(column, k, n)) return false;
            key = n;
            activity = m.getMorvaCropActivityIdForCropAndSoilType(k, parcelList.getMainTypeInNRU(n));
            // Activity ID and array index are different numbers in this model: the ID must be
            // converted to its index before the activity's record can be read.
            priority = m.getInfoOnCropActivity(m.getMorvaArrayIndexForCropActivityID(activity)).getPriorityGroup();
            return true;
        }
        default: return true;
    }
}

// Builds the mixes from the solution values in umf and, in coupled runs, rounds them to whole
// plots. The order matters for the test listings: the "before" files have to be written ahead of
// the rounding, which changes areas. In an uncoupled run nothing happens between the two sets, so
// they show the same plan.
void agentO::allocateCropMix() {
    // The template and the solution can differ in length; the smaller count keeps the reading of
    // umf inside both.
    const int columns = std::min(getNumberOfActivities(), getNumberOfColumns());
    const bool selected = cropPlan.fillFromPlan(
        umf, columns,
        [this](int c, int& activity, int& key, int& priority) {
            return findCropActivityOfColumn(c, activity, key, priority);
        },
        getAgentID());
    // An agent without crops is a normal case and leaves before any rounding or listing. The
    // notice appears only with the flag for writing inputs back.
    if (!selected) {
        if (runSettings.getTestFlag(TestFlag::WriteInputsBack)) {
            warn("Info: Agent[%d] did not select any crops\n", getAgentID());
        }
        return;
    }

    if (runSettings.getTestFlag(TestFlag::CropMixCorrection)) {
        writeCropMixesToFile(testFileName("AgentCropMix_before.tst"));
        writeSolutionToFile(testFileName("AgentSolution_before.tst"));
    }
    if (runSettings.getCouplingOn() != 0) {
        // The rounding reports back through three callbacks: a column's new area goes to
        // setActivityLevel, the area lost by rounding goes to the fallow activity of the same key,
        // and the total loss of a soil type or NRU is handed over for checking.
        cropPlan.roundToWholePlots(
            runSettings.getPlotSize(), [this](int column, double area) { setActivityLevel(column, area); },
            [this](int key, int k, double loss) { putRoundingLossToFallow(key, k, loss); },
            [this](int key, int k, double total) { checkRoundingLossOfSoil(key, k, total); });
        // Two ways lead to this file: a debug level above 0 together with this agent being marked
        // for saving, or the switch that saves all problems. As the test sits inside the coupled
        // branch, an uncoupled run writes no such file even with that switch on.
        if ((runSettings.getDbgInfos() > 0 && runSettings.isMilpToSave(getAgentID())) || runSettings.getSaveAllMilps())
            writeSolutionToFile(formatText("%s/out/test/%s_%d_%d_ProductionMIP_Clean.pri",
                                           runSettings.getOUTDIR().c_str(), runSettings.getSimulationName().c_str(),
                                           calendar.getPeriod(), getAgentID()));
    }
    if (runSettings.getTestFlag(TestFlag::CropMixCorrection)) {
        writeCropMixesToFile(testFileName("AgentCropMix_after.tst"));
        writeSolutionToFile(testFileName("AgentSolution_after.tst"));
    }
}

void agentO::writeCropMixesToFile(const std::string& path) const { cropPlan.writeToFile(path); }

// ---- Fallow (zero-labour) activity of a soil type or NRU --------------------------

CropGrowthModels agentO::cropGrowthModels() const {
    // The models are handed over as functions, not as references. Calling all three accessors here
    // would stop the run for each model the agent lacks; this way an accessor runs only when its
    // model is asked for.
    return {[this]() -> const CropSoil& { return cropSoilModel(); },
            [this]() -> const CropWater& { return cropWaterModel(); },
            [this]() -> const CropMorva& { return externalCropModel(); }};
}

// A key of -1 stands for no soil type or NRU and is answered with -1 before the model is checked,
// so it causes no failure under any model number. The two queries below keep the same order.
int agentO::getLpColumnOfZeroLaborActivity(int key) const {
    if (key == -1) return -1;
    const int model = runSettings.getCropgMdl();
    if (model < 1 || model > 3) failNotImplemented("getLpColumnOfZeroLaborActivity", model);
    // The function passed last serves the soil-nutrient model, where the column takes two steps:
    // the soil type gives its zero-labour activity, then the template gives the column of that
    // activity in the NRU named by key.
    return zeroLaborLpColumn(model, key, parcelList, cropGrowthModels(), [this, key](int soilType) {
        return milpTemplate().getTspcColLP(cropSoilModel().getZeroLaborActivity(soilType), key);
    });
}

int agentO::getActivityIdOfZeroLaborActivity(int key) const {
    if (key == -1) return -1;
    const int model = runSettings.getCropgMdl();
    if (model < 1 || model > 3) failNotImplemented("getActivityIdOfZeroLaborActivity", model);
    return zeroLaborActivityId(model, key, parcelList, cropGrowthModels());
}

// Only model 3 has an answer here, unlike the two queries above, which accept models 1 to 3. A
// caller must therefore know the model before asking with a real key.
int agentO::getPriorityOfZeroLaborActivity(int key) const {
    if (key == -1) return -1;
    if (runSettings.getCropgMdl() != 3) failNotImplemented("getPriorityOfZeroLaborActivity", runSettings.getCropgMdl());
    return zeroLaborPriority(key, externalCropModel());
}

// ---- Solution values ---------------------------------------------------------------

int agentO::getNumberOfActivities() const { return milpTemplate().getNumNonZeroCols(); }

int agentO::getNumberOfTemplateRows() const { return milpTemplate().getNumRows(); }

double agentO::getRhsValue(int row) const { return milpTemplate().getRhsValue(row); }

void agentO::setRhsValue(int row, double x) { milpTemplate().setRhsValue(row, x); }

// Takes the first column of the first water right as the source number; an agent without water
// rights gets -1.
int agentO::getFirstWaterSource() const {
    return waterRights.getRows() > 0 ? static_cast<int>(waterRights.getValue(0, 0)) : -1;
}

void agentO::checkActivityIndex(int column, const char* caller) const {
    // With 10 activities and 12 solution columns, column 10 passes and 11 fails; with only 10
    // solution columns, 10 fails as well. A negative column ends in the same message.
    const int n = getNumberOfActivities();
    // A column equal to the number of activities is let through, as long as
    // the solution holds it.
    if (column < 0 || column > n || column >= getNumberOfColumns())
        fail("Error in <%s>\nActivityID requested too high\nActivities existing: %d -- Requesting: %d\n", caller, n,
             column);
}

double agentO::getActivityArea(int column) const {
    checkActivityIndex(column, "agentO::getActivityArea(lpCol)");
    return umf[static_cast<std::size_t>(column)];
}

// Copies a window of the solution, beginning at column start, into the vector. With start 5 and
// length 3 it takes columns 5, 6 and 7; if the solution has only 7 columns it stops after column 6
// and leaves the last entry alone. The result tells whether a value in the window was above zero.
// start must not be negative, as it is used as an index unchecked.
bool agentO::writeSolutionIntoMatrix(MatrixDouble& vector, int start) const {
    bool positive = false;
    const int n = vector.length();
    for (int i = 0; i < n && start + i < getNumberOfColumns(); ++i) {
        const double x = umf[static_cast<std::size_t>(start + i)];
        vector.addVectorValue(i, x);
        if (x > 0.0) positive = true;
    }
    return positive;
}

void agentO::addActivityAreasToObject(const std::function<void(int, int, double)>& adder, int index) const {
    const bool trace = runSettings.getTestFlag(TestFlag::ExportSectorLandUse);
    if (trace) std::cout << " Sector: " << getSectorID() << "  Agent: " << getAgentID() << std::endl;
    // Taking the smaller count keeps each column within what checkActivityIndex accepts, so
    // getActivityArea cannot stop the run from this loop.
    const int n = std::min(getNumberOfActivities(), getNumberOfColumns());
    for (int c = 0; c < n; ++c) {
        const double area = getActivityArea(c);
        if (trace && area > 1e-5) std::cout << "       .. adding area " << area << " to activity " << c << std::endl;
        // Zero areas are passed on too, so the receiver gets a call for each column in the range.
        // The 1e-5 limit above affects only the trace output. The index is handed through
        // unchanged.
        adder(c, index, area);
    }
}

// columns and values are parallel arrays and must both hold at least count entries. With the trace
// flag set, the method also calls waitForKey at the end, so that flag does not suit unattended
// runs.
void agentO::modifyProductionSolution(int count, const int* columns, const double* values) {
    for (int i = 0; i < count; ++i) {
        setActivityLevel(columns[i], values[i]);
        if (runSettings.getTestFlag(TestFlag::TraceRun))
            std::cout << " Agent " << getAgentID() << " modifies production solution in column: " << columns[i]
                      << std::endl;
    }
    if (runSettings.getTestFlag(TestFlag::TraceRun)) {
        std::cout << " HIT ReTURN " << std::flush;
        waitForKey();
    }
}

// ---- Listings ------------------------------------------------------------------------

namespace {

// Rows of the crop-water data whose column is in the solution: activity,
// column, area, objective coefficient, irrigation method.
void writeSolutionRows(std::FILE* f, const MatrixDouble& cropWaterData, const std::vector<double>& umf,
                       const std::vector<double>& zrow, const CropWater* water, const char* header) {
    std::fprintf(f, "%s", header);
    for (int r = 0; r < cropWaterData.getRows(); ++r) {
        const int activity = static_cast<int>(cropWaterData.getValue(r, 0));
        const int column = static_cast<int>(cropWaterData.getValue(r, 2));
        // The range test must come first, since it protects the access to umf. Writing the area
        // test as a negated "greater than" also drops a NaN. There is no such test for zrow, which
        // must be at least as long as umf.
        if (column < 0 || static_cast<std::size_t>(column) >= umf.size() ||
            !(umf[static_cast<std::size_t>(column)] > 0.0))
            continue;
        // Without a crop-water model the method is listed as -1, so the listing also works for
        // agents that use another crop model.
        const int method =
            water != nullptr ? water->getPointerToInfoOnActivityCropHydrology(activity)->getIrrigationMethod() : -1;
        std::fprintf(f, "%d\t%d\t%3.2f\t%3.2f\t%3d\n", activity, column, umf[static_cast<std::size_t>(column)],
                     zrow[static_cast<std::size_t>(column)], method);
    }
}

}  // namespace

void agentO::printProductionSolution() const {
    std::printf("ProductionSolution of agent: <%d> ObjValue:%f\n", getAgentID(), targetValue);
    writeSolutionRows(stdout, cropWaterData, umf, zrow, cropWater,
                      "activityID\tlpColumn\tareaPlanted\tobjFunVal\tirrMethod\n");
    std::printf("Price vector of agent: <%d>:\n", getAgentID());
    // The second listing covers the leading columns of the solution, one for each commodity, cut
    // off where the solution is shorter.
    const int products = std::min(getNumberOfCommodities(), getNumberOfColumns());
    for (int c = 0; c < products; ++c) {
        const double level = umf[static_cast<std::size_t>(c)];
        if (!(level > 0.0)) continue;
        // A column that belongs to no crop-water activity yields a negative index and is listed
        // with method -1; asking for its hydrology record would use an invalid index.
        const int activity = cropWater != nullptr ? cropWater->getActivityIndexOfLpColumn(c) : -1;
        const int method =
            activity >= 0 ? cropWater->getPointerToInfoOnActivityCropHydrology(activity)->getIrrigationMethod() : -1;
        std::printf("\tlps: %d\tarea: %f\tcosts: %f\tmethod: %d\n", c, level, zrow[static_cast<std::size_t>(c)],
                    method);
    }
    std::fflush(stdout);
}

// Writes the same rows as printProductionSolution but without the price vector. The file stays
// open and is not flushed; both are left to the caller.
void agentO::writeProductionSolution(std::FILE* file) const {
    std::fprintf(file, "-----------------------------------------------------------\n");
    std::fprintf(file, "ProductionSolution of agent: <%d> ObjValue:%f\n", getAgentID(), targetValue);
    writeSolutionRows(file, cropWaterData, umf, zrow, cropWater,
                      "ActivityID\tlpColumn\tareaPlanted\tobjFunVal\tirrMethod\n");
    std::fprintf(file, "-----------------------------------------------------------\n");
}

// Prints nothing when spatial allocation is off or the mix is empty. printWaterRightsBySoil relies
// on this, so in a run without spatial allocation it shows its heading alone.
void agentO::printCropMixPriorities(int mixIndex) const {
    if (!runSettings.getSpatiallyAllocateOn()) return;
    const crpMixClass& mix = cropPlan.mix(mixIndex);
    const int n = mix.getNumberOfActivities();
    if (n == 0) return;
    std::printf("Crop mix[%d] with %d activities\nActivity index: ", mixIndex, n);
    for (int i = 0; i < n; ++i) std::printf("%5d", mix.getCropActivity(i));
    std::printf("\nIrrigation PG: ");
    for (int i = 0; i < n; ++i) std::printf("%5d", mix.getPriority(i));
    std::printf("\n");
    std::fflush(stdout);
}

void agentO::printWaterRightsBySoil() const {
    std::printf(" WATER RIGHTS\n");
    std::printf("     AgentID:                       %d\n", getAgentID());
    std::printf("     FarmsteadID:                   %d\n", getAgentID());
    for (int i = 0; i < cropPlan.size(); ++i) printCropMixPriorities(i);
    std::fflush(stdout);
}

// Both indices are passed on without a check here, so the caller has to supply an existing mix and
// entry. Unlike the two other crop mix listings, this one prints whether or not spatial allocation
// is on.
void agentO::printCropMixOfActivity(int mixIndex, int entry) const {
    const crpMixClass& mix = cropPlan.mix(mixIndex);
    std::printf("Agent[%d] crop mix[%d] soil type[%d] entry[%d]\n", getAgentID(), mixIndex, mix.getSoilType(), entry);
    std::printf("crA: %d\n", mix.getCropActivity(entry));
    std::printf("        cropCnt:%d\n", mix.getNumberOfParcels(entry));
    std::printf("     Class needed: %d\n", mix.getSoilType());
    std::printf("Activity extend (ha): %8.2f\tActivity Rest  (ha): %8.2f\tPriority: %d\tLP column: %d\n",
                mix.getArea(entry), mix.getRemainingArea(entry), mix.getPriority(entry), mix.getLpColumn(entry));
    printProductionSolution();
    std::printf("OWNERSHP OF AGENT %d a) BY SOIL TYPE\n", getAgentID());
    for (std::size_t t = 0; t < parzellen.size(); ++t)
        std::printf("  soil type %d: %d plots\n", static_cast<int>(t), parzellen[t]);
    std::fflush(stdout);
}

void agentO::printCropMixDetails(int mixIndex) const {
    if (!runSettings.getSpatiallyAllocateOn()) return;
    const crpMixClass& mix = cropPlan.mix(mixIndex);
    const int n = mix.getNumberOfActivities();
    if (n == 0) return;
    // Each row prints its label and then one cell per activity in index order, so the cells of one
    // activity sit in the same position in each row.
    const auto row = [&](const char* label, auto value) {
        std::printf("%s", label);
        for (int i = 0; i < n; ++i) value(i);
        std::printf("\n");
    };
    row("Activities:          ", [&](int i) { std::printf("%8d", mix.getCropActivity(i)); });
    row("Activity extend (ha): ", [&](int i) { std::printf("%8.2f", mix.getArea(i)); });
    row("Number of parcels   : ", [&](int i) { std::printf("%8d", mix.getNumberOfParcels(i)); });
    row("Activity Rest  (ha): ", [&](int i) { std::printf("%8.2f", mix.getRemainingArea(i)); });
    row("Priority:         ", [&](int i) { std::printf("%8d", mix.getPriority(i)); });
    row("LP column:      ", [&](int i) { std::printf("%8d", mix.getLpColumn(i)); });
    // The soil type is looked up by activity number in the crop-water model, so the row is left
    // out without that model. A number outside its range is shown as -1.
    if (cropWater != nullptr)
        row("Soil Class  :         ", [&](int i) {
            const int a = mix.getCropActivity(i);
            std::printf("%8d",
                        a >= 0 && a < cropWater->getNumberOfActivities() ? cropWater->getSoilTypeOfActivity(a) : -1);
        });
    if (runSettings.getTestFlag(TestFlag::SpatialAllocationOnScreen)) {
        for (int i = 0; i < n; ++i) mix.printParcelList(i);
        waitForKey();
    }
    std::fflush(stdout);
}

// ---- Values by content between crop mixes, plots and yields ------------------------

void agentO::clearCropMixTemps() { cropPlan.clearTemps(static_cast<std::size_t>(std::max(runSettings.getTypen(), 0))); }

// Content 46 is the supply share itself; content 47 is the potential ETr times an irrigation
// factor and that share. With factor 1.25, ETr 100 and share 0.8 the result is 100. A share of -1
// leaves content 47 unscaled, here 125, whereas for content 46 it ends as 0, because results below
// 1e-6, negative ones included, are returned as 0.
double agentO::getCropMixTempValue(int content, int activity, int priority, int month) const {
    // Priority -1 counts as a share of 0.
    const double share = priority == -1 ? 0.0 : supplyShareByIPG.getValue(priority, month);
    double value = 0.0;
    switch (content) {
        case 46: value = share; break;
        case 47: {
            const double etr =
                sectorTable(links().getGrossWaterDemandMatrix(), "potential ETr").getValue(activity, month);
            value = runSettings.IRRIGFACTOR(2) * etr;
            if (share != -1.0) value *= share;
            break;
        }
        default: fail("Error in <assignToCropMixClassTemp_ByContentType>\n");
    }
    return value < 1e-6 ? 0.0 : value;
}

void agentO::assignToCropMixClassTemp_ByContentType(int content, int month) {
    // The old values are cleared first, so entries that the loop does not reach hold nothing from
    // an earlier content or month.
    clearCropMixTemps();
    const CropWater& water = cropWaterModel();
    for (int i = 0; i < cropPlan.size() && i < runSettings.getTypen(); ++i) {
        crpMixClass& mix = cropPlan.mix(i);
        for (int j = 0; j < mix.getNumberOfActivities(); ++j) {
            const int activity = mix.getCropActivity(j);
            // Mix i has to hold soil type i. An activity of soil type 2 found in mix 1 stops the
            // run, as its value would be stored under the wrong soil.
            if (water.getSoilTypeOfActivity(activity) != i) fail("Error in <assignToCropMixClassTemp_ByContentType>\n");
            mix.setValueInTemp_withCropIndex(content, j,
                                             getCropMixTempValue(content, activity, mix.getPriority(j), month));
        }
    }
}

void agentO::transferCropMixToParcels(int content, int month) {
    cropPlan.writeValuesToPlots(parcelList, content, month);
}

// Despite the similar name, this calls the reading side of the crop plan, where
// transferCropMixToParcels calls the writing side.
void agentO::transferCropMixToParcelsB(int content, int month) {
    cropPlan.readMonthlyContent(parcelList, content, month);
}

// A value per period: the month is not used.
void agentO::transferCropMixToParcelsC(int content, int /*month*/) { cropPlan.readContent(parcelList, content); }

// The list has one place per crop activity of the model in use, and interpretDataRetrieved then
// stores it. Since that method accepts content 46 only, other contents stop the run.
void agentO::retrieveDataFromCropMixes(int content) {
    interpretDataRetrieved(content, cropPlan.tempValuesByActivity(content, getNumberOfCropActivities()));
}

void agentO::interpretDataRetrieved(int content, const std::vector<double>& values) {
    if (content != 46)
        fail("Error agent[%d] in <interpretDataRetrieved>\nProcessing of '%s' not yet implemented\n", getAgentID(),
             runSettings.getContentName(content).c_str());
    // The position in the list is the row of the yield table, and -1 marks an activity without a
    // value. The list 0.8, -1 sets row 0 to 0.8 and leaves row 1 at its former yield. Values
    // beyond the last row are ignored.
    for (std::size_t a = 0; a < values.size() && static_cast<int>(a) < actCropWaterYields.getRows(); ++a)
        if (values[a] != -1.0) actCropWaterYields.setValue(static_cast<int>(a), 0, values[a]);
}

// Stores received values as actual yields: content 46 goes to the crop-water table by activity,
// content 100 to the yields by crop and NRU, which needs the external model.
void agentO::processReceivedDataInCropMixes(int content) {
    if (content != 46 && content != 100)
        fail("Error agent[%d] in <processReceivedDataInCropMixes>\nProcessing of '%s' not yet implemented\n",
             getAgentID(), runSettings.getContentName(content).c_str());
    for (const auto& mix : cropPlan.all())
        for (int j = 0; j < mix->getNumberOfActivities(); ++j) {
            // Entries with practically no area are passed over and keep their former actual yield.
            if (mix->getArea(j) < 1e-6) continue;
            const double v = mix->getValueFromTemp_withCropIndex(content, j);
            if (content == 46) {
                actCropWaterYields.setValue(mix->getCropActivity(j), 0, v);
                continue;
            }
            int crop = -1;
            int nru = -1;
            // The mix stores an activity number, but this table goes by crop and NRU, so both are
            // found again from the LP column. A column unknown to the external model is skipped.
            if (externalCropModel().findNruOfLpColumn(mix->getLpColumn(j), crop, nru)) setActualYield(crop, nru, 0, v);
        }
}
