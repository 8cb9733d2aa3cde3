// The farm household's crop mixes: built from the production plan, one per
// soil type or natural resource unit, rounded to whole plots when land use
// is exchanged with an external crop model, and written to test files.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "agents/farm/agentF.h"
#include "agents/shared/CropMixPlanting.h"
#include "agents/shared/ZeroLaborActivity.h"
#include "base/ErrorChannel.h"
#include "base/FileHandle.h"
#include "base/FormatText.h"
#include "base/RunNames.h"
#include "base/SettingsHandler.h"
#include "crops/CropGrowthHandler.h"
#include "crops/CropMorva.h"
#include "crops/CropSoil.h"
#include "crops/CropWater.h"
#include "milp/mpPrbl.h"
#include "utilities/NumericHelpers.h"
#include "utilities/TimeHandler.h"

// Turns the solution of the farm's production problem into crop mixes and, when coupled, brings
// their areas to whole plots. The mixes live in cropPlan, which is sized here, filled and rounded
// by makeCropMixFromProductionSolution and emptied by clearCropMixesAndParcels. Solution columns
// are translated by findCropActivityOfColumn, whose key is an NRU for crop-growth models 1 and 3
// and a soil type for model 2. Area lost in rounding goes through putRoundingLossToFallow to the
// zero-labor activity of the same key, and the solution vector is updated along with the mixes.
void agentF::initCropMixes() {
    int count = 0;
    if (runSettings.getSpatiallyAllocateOn() || runSettings.getSubvrMdl() == 3 || runSettings.getSubvrMdl() == 4) {
        switch (runSettings.getCropgMdl()) {
            case 0:
            // Negative settings are raised to 0, so the plan is then created empty instead of with
            // a negative size.
            case 2: count = std::max(runSettings.getTypen(), 0); break;
            case 1:
            case 3: count = std::max(runSettings.getNumberNru(), 0); break;
            default: count = 0;
        }
    }
    cropPlan.create(count);
}

// A missing handler, a missing model and any other model number all give 0 here, whereas
// cropSoilModel() and externalCropModel() stop with an error. A caller cannot tell "no model" from
// "no activities".
int agentF::getNumberOfModelCropActivities() const {
    const CropGrowthHandler* handler = services.cropGrowth();
    if (handler == nullptr) return 0;
    switch (runSettings.getCropgMdl()) {
        case 1: return handler->getCropSoil() != nullptr ? handler->getCropSoil()->getNumberOfCropActivities() : 0;
        case 2: return handler->getCropWater() != nullptr ? handler->getCropWater()->getNumberOfActivities() : 0;
        case 3: return handler->getCropMorva() != nullptr ? handler->getCropMorva()->getNumberOfCropActivities() : 0;
        default: return 0;
    }
}

// Plan and plots are cleared together, so that no plot keeps a crop from a mix that is gone.
void agentF::clearCropMixesAndParcels() {
    cropPlan.freeAll();
    parcelList.clearCropsOfPlots();
}

int agentF::getIndexOfCropMixBySoilType(int key) const { return cropPlan.indexOfKey(key, FarmsteadID); }

namespace {

[[noreturn]] void failNotImplemented(const char* query, int model) {
    fail("Error in agentF::%s\nFunction not yet implemented for crop-growth model[%d]\n", query, model);
}

}  // namespace

// The NRUs are set up from plotsPerType before their slope data are calculated. The soil model is
// passed only for model 1, where its absence is an error raised by cropSoilModel(); the other
// models pass null.
void agentF::assignPlotsPerType() {
    parcelList.initializeNRUs(plotsPerType);
    parcelList.calcSlopeDataPerNRU(runSettings.getCropgMdl() == 1 ? &cropSoilModel() : nullptr);
}

CropSoil& agentF::cropSoilModel() const {
    CropGrowthHandler* handler = services.cropGrowth();
    if (handler == nullptr || handler->getCropSoil() == nullptr) {
        fail("Error agent[%d]: crop-growth model[1] has no soil-nutrient model\n", FarmsteadID);
    }
    // Reached only with a valid pointer, which relies on fail() not returning.
    return *handler->getCropSoil();
}

CropWater& agentF::cropWaterModel() const { return farmCropWaterModel(services, FarmsteadID); }

CropMorva& agentF::externalCropModel() const {
    CropGrowthHandler* handler = services.cropGrowth();
    if (handler == nullptr || handler->getCropMorva() == nullptr) {
        fail("Error agent[%d]: crop-growth model[3] has no external crop model\n", FarmsteadID);
    }
    return *handler->getCropMorva();
}

// The models are handed over as callables, not references, so each is looked up only when it is
// asked for. Fetching all three at once would run into the error of a model that this run does not
// have. The callables hold this agent's pointer and must not outlive it.
CropGrowthModels agentF::cropGrowthModels() const {
    return {[this]() -> const CropSoil& { return cropSoilModel(); },
            [this]() -> const CropWater& { return cropWaterModel(); },
            [this]() -> const CropMorva& { return externalCropModel(); }};
}

int agentF::getLpColumnOfZeroLaborActivity(int key) const {
    if (key == -1) return -1;
    const int model = runSettings.getCropgMdl();
    if (model == 0) failNotImplemented("getLpColumnOfZeroLaborActivity", 0);
    if (model < 1 || model > 3) return -1;
    // The callable serves the soil-nutrient case: the zero-labor activity is known per soil type,
    // but its LP column is the one of that activity in the NRU given by key.
    return zeroLaborLpColumn(model, key, parcelList, cropGrowthModels(), [this, key](int soilType) {
        return getTspcColLP(cropSoilModel().getZeroLaborActivity(soilType), key);
    });
}

int agentF::getActivityIdOfZeroLaborActivity(int key) const {
    if (key == -1) return -1;
    const int model = runSettings.getCropgMdl();
    if (model == 0) failNotImplemented("getActivityIdOfZeroLaborActivity", 0);
    if (model < 1 || model > 3) return -1;
    return zeroLaborActivityId(model, key, parcelList, cropGrowthModels());
}

// Only model 3 yields a priority; models 0 to 2 end in the "not yet implemented" error.
// putRoundingLossToFallow therefore passes this query on as a callable and does not evaluate it
// itself.
int agentF::getPriorityOfZeroLaborActivity(int key) const {
    if (key == -1) return -1;
    const int model = runSettings.getCropgMdl();
    if (model >= 0 && model <= 2) failNotImplemented("getPriorityOfZeroLaborActivity", model);
    return model == 3 ? zeroLaborPriority(key, externalCropModel()) : -1;
}

// Returns false when the column is not to enter a crop mix. The outputs count only after true,
// since case 3 may have set activity before it rejects the column. Model 1 has no priority and
// leaves it at -1.
bool agentF::findCropActivityOfColumn(int column, int& activity, int& key, int& priority) const {
    activity = key = priority = -1;
    switch (runSettings.getCropgMdl()) {
        case 1: {
            int a = -1;
            int n = -1;
            if (!findTspcActivityOfColumn(column, a, n)) return false;
            if (getTspcColOp(a, n) == 4) return false;
            const int t = parcelList.getMainTypeInNRU(n);
            // An NRU without a main soil type gives activity -1, but the column still counts under
            // key n.
            activity = t < 0 ? -1 : cropSoilModel().getCraInpInt2(a, t);
            key = n;
            return true;
        }
        case 2: {
            const CropWater& w = cropWaterModel();
            const int a = w.getActivityIndexOfLpColumn(column);
            if (a == -1) return false;
            activity = a;
            key = w.getSoilTypeOfActivity(a);
            priority = w.getPointerToInfoOnActivityCropHydrology(a)->getIrrigationPriorityGroup();
            return true;
        }
        case 3: {
            const CropMorva& m = externalCropModel();
            int k = -1;
            int n = -1;
            if (!m.findNruOfLpColumn(column, k, n)) return false;
            // Two numberings are in play: the activity ID, which goes into the mix, and the array
            // index derived from it, which only serves to read the activity's information.
            activity = m.getMorvaCropActivityIdForCropAndSoilType(k, parcelList.getMainTypeInNRU(n));
            const InfoMorvaCrops info = m.getInfoOnCropActivity(m.getMorvaArrayIndexForCropActivityID(activity));
            if (info.getCropType() == 4) return false;
            key = n;
            priority = info.getPriorityGroup();
            return true;
        }
        default: return true;
    }
}

// Unlike externalCropModel(), a missing model is no error here: the result is false and both
// outputs are -1.
bool agentF::findNruOfLpColumn(int column, int& crop, int& nru) const {
    crop = nru = -1;
    const CropGrowthHandler* handler = services.cropGrowth();
    if (handler == nullptr || handler->getCropMorva() == nullptr) return false;
    return handler->getCropMorva()->findNruOfLpColumn(column, crop, nru);
}

void agentF::makeCropMixFromProductionSolution() {
    const mpPrbl* t = milp.farmTemplate();
    // The smaller of both sizes keeps every column index inside the solution. With 120 template
    // columns and 100 solution values, 100 columns are read; without a template, none.
    const int columns = std::min(t != nullptr ? t->getNumNonZeroCols() : 0, static_cast<int>(milp.umf().size()));
    const bool selected = cropPlan.fillFromPlan(
        milp.umf(), columns,
        [this](int c, int& activity, int& key, int& priority) {
            return findCropActivityOfColumn(c, activity, key, priority);
        },
        FarmsteadID);
    if (!selected) {
        if (runSettings.getTestFlag(TestFlag::WriteInputsBack)) {
            warn("Info: Agent[%d] did not select any crops\n", FarmsteadID);
        }
        return;
    }

    // Written before the rounding, so these files show the plan as solved; the "_corrected" pair
    // further down shows it afterwards.
    if (runSettings.getTestFlag(TestFlag::CropMixCorrection) || runSettings.isMilpToSave(FarmsteadID)) {
        writeCropMixesToFile(cropMixTestFile("AgentCropMix.tst"));
        writeTargetValueAndSolution(cropMixTestFile("AgentSolution.tst"));
    }

    // Without coupling the areas stay as solved, and no column of the solution is changed.
    if (runSettings.getCouplingOn() == 0) return;
    cropPlan.roundToWholePlots(
        runSettings.getPlotSize(),
        [this](int column, double area) {
            // Under this flag the solution keeps its unrounded levels. putRoundingLossToFallow
            // tests the same flag; if only one of them did, the crop and fallow columns would no
            // longer add up to the same land.
            if (!runSettings.getTestFlag(TestFlag::IgnoreSubPixelCrops))
                milp.umf().at(static_cast<std::size_t>(column)) = area;
        },
        [this](int key, int k, double loss) { putRoundingLossToFallow(key, k, loss); },
        [this](int key, int k, double areaBefore) { reportRoundingLoss(key, k, areaBefore); });
    if ((runSettings.getDbgInfos() > 0 && runSettings.isMilpToSave(FarmsteadID)) || runSettings.getSaveAllMilps())
        writeTargetValueAndSolution(formatText("%s/out/test/%s_%d_%d_Production%dMIP_Clean.pri",
                                               runSettings.getOUTDIR().c_str(), runSettings.getSimulationName().c_str(),
                                               services.runCalendar().getCurrentModelPeriod(), FarmsteadID,
                                               milp.milpFileNumber()));
    if (runSettings.getTestFlag(TestFlag::CropMixCorrection)) {
        writeCropMixesToFile(cropMixTestFile("AgentCropMix_corrected.tst"));
        writeTargetValueAndSolution(cropMixTestFile("AgentSolution_corrected.tst"));
    }
}

void agentF::putRoundingLossToFallow(int key, int k, double loss) {
    if (runSettings.getTestFlag(TestFlag::CropMixCorrection)) {
        warn("Info: Agent[%d] lost %f ha by rounding to be put to fallow[%d]\n", FarmsteadID, loss, key);
    }
    const int c = getLpColumnOfZeroLaborActivity(key);
    // Without a fallow column the loss is not booked anywhere.
    if (c < 0) return;
    const double area = cropPlan.addLossToFallow(k, c, loss, runSettings.getPlotSize(),
                                                 {[this, key] { return getActivityIdOfZeroLaborActivity(key); },
                                                  [this, key] { return getPriorityOfZeroLaborActivity(key); }});
    // The returned area replaces the column's level; it is not added to it.
    if (!runSettings.getTestFlag(TestFlag::IgnoreSubPixelCrops)) milp.umf().at(static_cast<std::size_t>(c)) = area;
}

// Mind the argument order: this callback takes the key before the mix index, checkRoundingLoss the
// index before the key. Both are int, so the compiler does not notice a swap.
void agentF::reportRoundingLoss(int key, int k, double areaBefore) {
    cropPlan.checkRoundingLoss(k, key, areaBefore, runSettings.getPlotSize(), FarmsteadID,
                               [this](int key2, int k2, double loss) { putRoundingLossToFallow(key2, k2, loss); });
}

// The suffix follows the agent number without a separator: simulation "run", period 3, agent 17
// and "AgentCropMix.tst" give "run_3_17AgentCropMix.tst" in out/test.
std::string agentF::cropMixTestFile(const char* suffix) const {
    return formatText("%s/out/test/%s_%d_%d%s", runSettings.getOUTDIR().c_str(),
                      runSettings.getSimulationName().c_str(), services.runCalendar().getCurrentModelPeriod(),
                      FarmsteadID, suffix);
}

void agentF::writeCropMixesToFile(const std::string& path) const { cropPlan.writeToFile(path); }

void agentF::writeCropMixParcelsToFile(const std::string& path) const { cropPlan.writeParcelsToFile(path); }
