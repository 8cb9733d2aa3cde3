// The farm household's crop mixes: built from the production plan, one per
// soil type or natural resource unit, rounded to whole plots when land use
// is exchanged with an external crop model, and written to test files.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "agents/farm/agentF.h"
#include "base/ErrorChannel.h"
#include "base/FileHandle.h"
#include "base/FormatText.h"
#include "base/RunNames.h"
#include "base/SettingsHandler.h"
#include "crops/CropGrowthHandler.h"
#include "milp/mpPrbl.h"
#include "utilities/NumericHelpers.h"
#include "utilities/TimeHandler.h"

namespace {

// The crop-model queries that the crop models themselves answer; a model
// that is not part of this build cannot be asked.
[[noreturn]] void failWithoutCropModel(const char* query, int model) {
    setErrorMessage("Error in agentF::%s\nCrop-growth model[%d] does not answer this query in this build\n", query,
                    model);
    // Must not return, since the function is declared noreturn and its callers have no fallback:
    // findCropActivityOfColumn would otherwise run on and report success.
    exitWithError();
}

// Hands back an open file or ends the run, so the writers below use the handle without testing it.
// An existing file of the same name is replaced.
FileHandle openForWriting(const std::string& path) {
    FileHandle file(std::fopen(path.c_str(), "w"));
    if (!file) {
        setErrorMessage("Error when writing %s\n", path.c_str());
        exitWithError();
    }
    return file;
}

}  // namespace

// Drops all earlier mixes and builds empty ones. Without spatial allocation or one of the two
// settings tested below there are none, and the loops over the mixes then do nothing.
// numberCropMix must stay equal to the length of cropMixAgent, because the other methods index the
// vector up to that count.
void agentF::initCropMixes() {
    cropMixAgent.clear();
    numberCropMix = 0;
    if (!getSpatiallyAllocateOn() && getSubvrMdl() != 3 && getSubvrMdl() != 4) return;
    // Crop-growth models 0 and 2 get one mix per soil type, models 1 and 3 one per natural
    // resource unit. A negative count becomes 0, as it would turn into a huge size in the reserve
    // call.
    switch (getCropgMdl()) {
        case 0:
        case 2: numberCropMix = std::max(getTypen(), 0); break;
        case 1:
        case 3: numberCropMix = std::max(getNumberNru(), 0); break;
        default: numberCropMix = 0;
    }
    cropMixAgent.reserve(static_cast<std::size_t>(numberCropMix));
    for (int i = 0; i < numberCropMix; ++i) cropMixAgent.push_back(std::make_unique<crpMixClass>(i));
}

// Gives 0 unless crop-growth model 1 is set and both its handler and the crop and soil part exist,
// so a caller may use the result as a loop bound without further tests.
int agentF::getNumberOfModelCropActivities() const {
    const CropGrowthHandler* handler = services.cropGrowth();
    if (getCropgMdl() == 1 && handler != nullptr && handler->getCropSoil() != nullptr)
        return handler->getCropSoil()->getNumberOfCropActivities();
    return 0;
}

// The mix objects and their number stay; only their contents and the crops on the plots go. Both
// are cleared together because the mixes hold the plots that were assigned to them.
void agentF::clearCropMixesAndParcels() {
    for (auto& mix : cropMixAgent) mix->freeArrays();
    parcelList.clearCropsOfPlots();
}

// Ends the run for an unknown key instead of returning a marker, so callers may use the result as
// an index straight away.
int agentF::getIndexOfCropMixBySoilType(int key) const {
    for (int i = 0; i < numberCropMix; ++i)
        if (cropMixAgent[static_cast<std::size_t>(i)]->getSoilType() == key) return i;
    setErrorMessage("Error agent[%d]: Cannot find soil type[%d] in cropMix\n", FarmsteadID, key);
    exitWithError();
}

int agentF::getLpColumnOfZeroLaborActivity(int key) const {
    // Tested before the model, so a key of -1 gives -1 even for models that would end the run with
    // an error. The two queries below keep the same order.
    if (key == -1) return -1;
    const int model = getCropgMdl();
    if (model == 0) {
        setErrorMessage(
            "Error in agentF::getLpColumnOfZeroLaborActivity\nFunction not yet implemented for crop-growth "
            "model[%d]\n",
            model);
        exitWithError();
    }
    // A unit for which the household's plots give no main type has no fallow column. The caller
    // gets -1 and can leave the unit out.
    if (model == 1 && parcelList.getMainTypeInNRU(key) == -1) return -1;
    if (model >= 1 && model <= 3) failWithoutCropModel("getLpColumnOfZeroLaborActivity", model);
    return -1;
}

int agentF::getActivityIdOfZeroLaborActivity(int key) const {
    if (key == -1) return -1;
    const int model = getCropgMdl();
    if (model == 0) {
        setErrorMessage(
            "Error in agentF::getActivityIdOfZeroLaborActivity\nFunction not yet implemented for crop-growth "
            "model[%d]\n",
            model);
        exitWithError();
    }
    if (model == 1 && parcelList.getMainTypeInNRU(key) == -1) return -1;
    if (model >= 1 && model <= 3) failWithoutCropModel("getActivityIdOfZeroLaborActivity", model);
    return -1;
}

int agentF::getPriorityOfZeroLaborActivity(int key) const {
    if (key == -1) return -1;
    const int model = getCropgMdl();
    if (model >= 0 && model <= 2) {
        setErrorMessage(
            "Error in agentF::getPriorityOfZeroLaborActivity\nFunction not yet implemented for crop-growth "
            "model[%d]\n",
            model);
        exitWithError();
    }
    if (model == 3) failWithoutCropModel("getPriorityOfZeroLaborActivity", model);
    return -1;
}

bool agentF::findCropActivityOfColumn(int column, int& activity, int& key, int& priority) const {
    // The results are reset first, so the caller never reads values of an earlier column when the
    // answer is false.
    activity = key = priority = -1;
    const int model = getCropgMdl();
    if (model == 1) {
        const mpPrbl* t = farmTemplate();
        int a = -1;
        int n = -1;
        if (t == nullptr || !t->findTspcActivityOfColumn(column, a, n)) return false;
        // A false answer tells makeCropMixFromProductionSolution to pass over the column; here
        // that applies to a column that belongs to an activity but carries this operation code.
        if (t->getTspcColOp(a, n) == 4) return false;
        failWithoutCropModel("findCropActivityOfColumn", model);
    }
    if (model == 2 || model == 3) failWithoutCropModel("findCropActivityOfColumn", model);
    return true;
}

bool agentF::findNruOfLpColumn(int /*column*/, int& crop, int& nru) const {
    crop = nru = -1;
    return false;
}

// Works in two passes because a mix must know its number of entries before it is filled: the first
// collects the planted columns and counts them per mix, the second allocates and fills. With
// coupling on, the areas are then cut to whole plots and the loss is moved to fallow where it
// amounts to a plot.
void agentF::makeCropMixFromProductionSolution() {
    struct Selected {
        int activity, key, column;
        double area;
        int priority;
    };
    std::vector<Selected> selected;
    std::vector<int> count(static_cast<std::size_t>(numberCropMix), 0);

    const mpPrbl* t = farmTemplate();
    // The smaller of the two lengths keeps the loop inside the solution vector. Without a template
    // there are no columns, and the method ends as if no crop had been chosen.
    const int columns = std::min(t != nullptr ? t->getNumNonZeroCols() : 0, static_cast<int>(umf.size()));
    for (int c = 0; c < columns; ++c) {
        const double area = umf[static_cast<std::size_t>(c)];
        // Written as a negated comparison so that a value that is not a number is skipped too.
        if (!(area > 0.0)) continue;
        int activity = -1;
        int key = -1;
        int priority = -1;
        if (!findCropActivityOfColumn(c, activity, key, priority)) continue;
        selected.push_back({activity, key, c, area, priority});
        ++count[static_cast<std::size_t>(getIndexOfCropMixBySoilType(key))];
    }

    if (selected.empty()) {
        if (getTestFlag(1)) {
            setErrorMessage("Info: Agent[%d] did not select any crops\n", FarmsteadID);
            logMessage();
        }
        // Returns before any mix is touched, so contents from an earlier plan remain unless
        // clearCropMixesAndParcels has been called.
        return;
    }

    for (int j = 0; j < numberCropMix; ++j) {
        const int n = count[static_cast<std::size_t>(j)];
        if (n <= 0) continue;
        crpMixClass& mix = *cropMixAgent[static_cast<std::size_t>(j)];
        mix.allocate(n);
        int filled = 0;
        // The selected entries are in ascending column order, and so are the entries of each mix.
        // That order decides which of two entries with equal priority is planted first.
        for (const Selected& s : selected) {
            if (filled == n) break;
            if (s.key != mix.getSoilType()) continue;
            mix.setCropActivity(filled, s.activity);
            mix.setLpColumn(filled, s.column);
            mix.setArea(filled, s.area);
            // Starts at the full area; assignCropActivitiesToParcels counts it down plot by plot.
            mix.setRemainingArea(filled, s.area);
            mix.setPriority(filled, s.priority);
            ++filled;
        }
    }

    if (getTestFlag(17) || isMilpToSave(FarmsteadID)) {
        writeCropMixesToFile(cropMixTestFile("AgentCropMix.tst"));
        writeSolutionToFile(cropMixTestFile("AgentSolution.tst"));
    }

    // Without coupling the areas stay as the solver gave them, and the solution vector is not
    // changed.
    if (getCouplingOn() == 0) return;
    const double plotSize = getPlotSize();
    for (int k = 0; k < numberCropMix; ++k) {
        crpMixClass& mix = *cropMixAgent[static_cast<std::size_t>(k)];
        if (mix.getNumberOfActivities() == 0) continue;
        // With plots of 0.5 ha, areas of 1.3 and 0.9 ha become 1.0 and 0.5. The sum falls from 2.2
        // to 1.5, and the loss of 0.7 ha is enough for one fallow plot. If a fallow column exists,
        // 0.2 ha then remains as a minor loss.
        double areaBefore = 0.0;
        double areaAfter = 0.0;
        for (int i = 0; i < mix.getNumberOfActivities(); ++i) {
            areaBefore += mix.getArea(i);
            const double rounded = roundDownToMultiple(mix.getArea(i), plotSize);
            // Keeps the solution in line with the rounded mix. With flag 18 set, the solution
            // keeps the solver's values and only the mixes are rounded.
            if (!getTestFlag(18)) setSolutionValue(mix.getLpColumn(i), rounded);
            mix.setArea(i, rounded);
            mix.setRemainingArea(i, rounded);
            areaAfter += rounded;
        }
        const double loss = areaBefore - areaAfter;
        if (loss >= plotSize - 1e-6) putRoundingLossToFallow(mix.getSoilType(), k, loss);
        // Gets the area before rounding, not the loss, because it adds up the mix again and so
        // takes in the fallow just added.
        reportRoundingLoss(mix.getSoilType(), k, areaBefore);
    }
    if ((getDbgInfos() > 0 && isMilpToSave(FarmsteadID)) || getSaveAllMilps())
        writeSolutionToFile(formatText("%s/out/test/%s_%d_%d_Production%dMIP_Clean.pri", getOUTDIR(),
                                       getSimulationName(), getCurrentPeriod(), FarmsteadID, milpFileNumber));
    if (getTestFlag(17)) {
        writeCropMixesToFile(cropMixTestFile("AgentCropMix_corrected.tst"));
        writeSolutionToFile(cropMixTestFile("AgentSolution_corrected.tst"));
    }
}

// Adds the loss to the fallow entry of mix k, or creates that entry. The loss is the area missing
// from the mix and not yet on any entry, otherwise it would be counted twice.
void agentF::putRoundingLossToFallow(int key, int k, double loss) {
    if (getTestFlag(17)) {
        setErrorMessage("Info: Agent[%d] lost %f ha by rounding to be put to fallow[%d]\n", FarmsteadID, loss, key);
        logMessage();
    }
    const int c = getLpColumnOfZeroLaborActivity(key);
    // Without a fallow column the loss stays unassigned and the mix keeps its rounded areas.
    if (c < 0) return;
    crpMixClass& mix = *cropMixAgent.at(static_cast<std::size_t>(k));
    const double plotSize = getPlotSize();
    int entry = -1;
    for (int i = 0; i < mix.getNumberOfActivities() && entry < 0; ++i)
        if (mix.getLpColumn(i) == c) entry = i;
    if (entry >= 0) {
        // The loss is added before rounding, so fractions can join up: 1.0 ha of fallow and a loss
        // of 0.7 ha give 1.5 ha with plots of 0.5 ha. The remaining area is reset to the full area
        // below, which is right only as long as no plot has been planted.
        const double area = roundDownToMultiple(mix.getArea(entry) + loss, plotSize);
        mix.setArea(entry, area);
        mix.setRemainingArea(entry, area);
    } else {
        mix.addCropActivity(getActivityIdOfZeroLaborActivity(key), c, getPriorityOfZeroLaborActivity(key),
                            roundDownToMultiple(loss, plotSize));
        // Relies on addCropActivity placing the new entry last.
        entry = mix.getNumberOfActivities() - 1;
    }
    if (!getTestFlag(18)) setSolutionValue(c, mix.getArea(entry));
}

// Compares the area before rounding with what the mix holds now. A rest of a whole plot or more
// goes to fallow once more, and a smaller one is only logged. putRoundingLossToFallow does not
// call back, so this second attempt cannot repeat without end.
void agentF::reportRoundingLoss(int key, int k, double areaBefore) {
    const crpMixClass& mix = *cropMixAgent.at(static_cast<std::size_t>(k));
    double sum = 0.0;
    for (int i = 0; i < mix.getNumberOfActivities(); ++i) sum += mix.getArea(i);
    const double rest = areaBefore - sum;
    if (std::fabs(rest) < 1e-6) {
        if (getTestFlag(17)) {
            setErrorMessage("Info: Agent[%d] without any rounding errors in soil[%d]\n", FarmsteadID, key);
            logMessage();
        }
    } else if (rest >= getPlotSize() - 1e-6) {
        putRoundingLossToFallow(key, k, rest);
    } else if (getTestFlag(17)) {
        setErrorMessage("Info: Agent[%d] only minor loss of %f ha in soil[%d]\n", FarmsteadID, rest, key);
        logMessage();
    }
}

// Period and farmstead number keep the files of different households and periods apart. The suffix
// follows without a separator: simulation base, period 3 and farmstead 12 give
// base_3_12AgentCropMix.tst.
std::string agentF::cropMixTestFile(const char* suffix) const {
    return formatText("%s/out/test/%s_%d_%d%s", getOUTDIR(), getSimulationName(), CURRENTMODELPERIOD(),
                      FarmsteadID, suffix);
}

void agentF::writeCropMixesToFile(const std::string& path) const {
    const FileHandle file = openForWriting(path);
    std::fprintf(file.get(), "soilID\tactID\tlpCol\tpriority\tarea\tremain\tparcels\n");
    for (int i = 0; i < numberCropMix; ++i) cropMixAgent[static_cast<std::size_t>(i)]->writeToFile(file.get(), i);
}

void agentF::writeCropMixParcelsToFile(const std::string& path) const {
    const FileHandle file = openForWriting(path);
    std::fprintf(file.get(), "List of parcels and assigned crops\n");
    for (int i = 0; i < numberCropMix; ++i)
        cropMixAgent[static_cast<std::size_t>(i)]->writeParcelsToFile(file.get(), i);
}

// Writes every column, zeros included, so the line numbers of the files from before and after
// rounding match and the two can be compared line by line.
void agentF::writeSolutionToFile(const std::string& path) const {
    const FileHandle file = openForWriting(path);
    for (std::size_t c = 0; c < umf.size(); ++c) std::fprintf(file.get(), "%zu\t%f\n", c, umf[c]);
}
