// Planting the farm household's crop mixes on its own plots: whole plots by
// priority, then one more plot for the largest remainders while plots of
// their key are free, then fallow on every plot left empty.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <iostream>
#include <vector>

#include "agents/farm/agentF.h"
#include "base/ErrorChannel.h"
#include "base/FileHandle.h"
#include "base/SettingsHandler.h"

namespace {

// Carries its recording number through the sorting, because the crop mix and entry it belongs to
// are held in separate vectors indexed by that number.
struct Remainder {
    double area;
    int number;  // running number of the recording
};

}  // namespace

void agentF::assignCropActivitiesToParcels() {
    const double plotSize = getPlotSize();
    // Remainders in the order they were recorded; several may share one
    // area and each of them competes for a plot.
    std::vector<Remainder> remainders;
    // mixOf and entryOf grow together with remainders and are never sorted, so position n in both
    // always describes the remainder numbered n.
    std::vector<int> mixOf;
    std::vector<int> entryOf;
    const auto record = [&](double r, int k, int i) {
        remainders.push_back({r, static_cast<int>(remainders.size())});
        mixOf.push_back(k);
        entryOf.push_back(i);
    };
    // One plot for entry i of crop mix k; false when no plot of its key is free.
    const auto plantOne = [&](crpMixClass& mix, int i) {
        tevraPlotCell* plot = parcelList.plantOnFreePlotOfType(mix.getCropActivity(i), mix.getSoilType(), i);
        if (plot == nullptr) return false;
        // The mix keeps its own count of the area still to be planted. It has to fall with each
        // plot, since the second pass compares it with the recorded remainder.
        mix.subtractPlotFromArea(i);
        mix.addParcelToActivity(i, plot);
        if (getTestFlag(TestFlag::WriteInputsBack)) {
            std::printf("\ncrop activity[%d] assigned to parcel\n", mix.getCropActivity(i));
            std::fflush(stdout);
            parcelList.printPlot(plot);
        }
        return true;
    };

    for (int k = 0; k < numberCropMix; ++k) {
        crpMixClass& mix = *cropMixAgent[static_cast<std::size_t>(k)];
        // Within a mix, lower priority numbers get their plots first, and -1 comes before 0. An
        // entry whose priority lies outside -1 to 9 is neither planted nor recorded.
        for (int p = -1; p <= 9; ++p) {
            for (int i = 0; i < mix.getNumberOfActivities(); ++i) {
                if (mix.getPriority(i) != p) continue;
                double r = mix.getRemainingArea(i);
                if (r == 0.0) continue;
                // The tolerance lets an area that rounding left just below one plot still count as
                // a whole plot. Smaller areas wait for the second pass, so that no whole plot is
                // given away for a fraction too early.
                if (r < plotSize - 1e-6) {
                    record(r, k, i);
                    continue;
                }
                while (true) {
                    if (!plantOne(mix, i)) {
                        // No plot of this key is left, so the whole rest is recorded, which may be
                        // more than one plot. The entry leaves the loop here and is thus recorded
                        // only once.
                        record(r, k, i);
                        break;
                    }
                    // The local rest must shrink in step with the area inside the mix, as it is
                    // this value that gets recorded.
                    r -= plotSize;
                    if (std::fabs(r) < 1e-6) break;
                    if (r < plotSize - 1e-6) {
                        record(r, k, i);
                        break;
                    }
                }
            }
        }
    }

    if (getTestFlag(TestFlag::WriteInputsBack)) {
        // The listing sorts a copy in ascending order and leaves the recorded order intact, on
        // which the tie rule of the stable sort below depends.
        std::vector<Remainder> ascending = remainders;
        std::stable_sort(ascending.begin(), ascending.end(),
                         [](const Remainder& a, const Remainder& b) { return a.area < b.area; });
        std::printf("Agent[%d] has %d unassigned crop activites\n", FarmsteadID, static_cast<int>(remainders.size()));
        for (const Remainder& r : ascending) std::printf("%f\t%d\n", r.area, r.number);
        std::fflush(stdout);
        parcelList.printAllPlots();
    }

    if (!remainders.empty()) {
        // Largest first; of equal areas the one recorded first.
        std::stable_sort(remainders.begin(), remainders.end(),
                         [](const Remainder& a, const Remainder& b) { return a.area > b.area; });
        // One mark per crop mix. All entries of a mix look for plots of the same key, so once one
        // of them finds none, the smaller remainders of that mix are not tried either.
        std::vector<int> stopSearch(static_cast<std::size_t>(numberCropMix), 0);
        for (const Remainder& r : remainders) {
            const int k = mixOf[static_cast<std::size_t>(r.number)];
            const int i = entryOf[static_cast<std::size_t>(r.number)];
            crpMixClass& mix = *cropMixAgent[static_cast<std::size_t>(k)];
            // Each entry appears at most once among the remainders, so its area in the mix must
            // still equal the recorded one. A difference means the two counts have drifted apart
            // during the first pass.
            if (std::fabs(r.area - mix.getRemainingArea(i)) > 1e-6) {
                fail("Error agent[%d]: inconsistent spatial allocation\nFound difference of %f ha\n",
                                FarmsteadID, r.area - mix.getRemainingArea(i));
            }
            if (stopSearch[static_cast<std::size_t>(k)] != 0) continue;
            // A remainder gets at most one plot, even if its area would fill several.
            if (!plantOne(mix, i)) stopSearch[static_cast<std::size_t>(k)] = 1;
        }
    }

    // Has to follow both planting passes, because it takes each plot of a mix's key that has no
    // crop yet. Run earlier, it would use up plots that the remainders still need.
    putEmptyParcelsToFallow();

    if (getTestFlag(TestFlag::CropMixCorrection)) {
        writeCropMixesToFile(cropMixTestFile("AgentCropMix_assigned.tst"));
        const std::string path = cropMixTestFile("AgentParcelList.tst");
        const FileHandle file(std::fopen(path.c_str(), "w"));
        if (!file) {
            fail("Error when writing %s\n", path.c_str());
        }
        for (const tevraPlotCell* p = parcelList.getFirstPlot(); p != nullptr; p = p->getNextPlot())
            p->printToFile(file.get());
        writeCropMixParcelsToFile(cropMixTestFile("AgentParcelList_assigned.tst"));
    }
    checkHasCropInCropMixes(true);
    checkEveryParcelHasCrop();
}

// The activity id is asked for once per mix, before any plot is looked at, so a query that ends
// the run does so even when no plot is empty.
void agentF::putEmptyParcelsToFallow() {
    for (int i = 0; i < numberCropMix; ++i) {
        const int key = cropMixAgent[static_cast<std::size_t>(i)]->getSoilType();
        putEmptyParcelsOfTypeToFallow(key, i, getActivityIdOfZeroLaborActivity(key));
    }
}

void agentF::putEmptyParcelsOfTypeToFallow(int key, int mixIndex, int activityId) {
    for (tevraPlotCell* p = parcelList.getFirstPlot(); p != nullptr; p = p->getNextPlot()) {
        if (p_liste::cropKeyOf(p) != key || p->get_hasCrop()) continue;
        if (getTestFlag(TestFlag::CropMixCorrection)) {
            setErrorMessage("Info: Agent[%d] has empty parcel to be put to fallow[%d]\n", FarmsteadID, key);
            logMessage();
        }
        p->setByContentInt(22, activityId);
        p->setByContentInt(101, mixIndex);
        // Marks the plot as taken, so a later mix with the same key passes over it and
        // checkEveryParcelHasCrop accepts it.
        p->setHasCrop();
    }
}

void agentF::checkHasCropInCropMixes(bool expected) const {
    for (const auto& mix : cropMixAgent) mix->checkHasCrop(0, expected);
}

// Catches plots whose key belongs to no crop mix: neither the planting nor the fallow pass touches
// them.
void agentF::checkEveryParcelHasCrop() const {
    for (const tevraPlotCell* p = parcelList.getFirstPlot(); p != nullptr; p = p->getNextPlot())
        if (!p->get_hasCrop()) {
            fail("Error: no crop assigned to parcel[%d][%d] of agent[%d]\n", p->getRow(), p->getCol(),
                            FarmsteadID);
        }
}

// Only compares each plot's catchment and sector with those of the household. Each mismatch is
// logged and then waits for a key, after which the loop goes on with the next plot.
void agentF::writeParcelContentToSectors(int content) {
    for (tevraPlotCell* p = parcelList.getFirstPlot(); p != nullptr; p = p->getNextPlot()) {
        if (p->getCatchmentId() != getCatchmentID() || p->getSectorIdx() != getSectorID()) {
            setErrorMessage(
                "Warning: INCONSISTENCY IN PARCEL NUMBERS! Parcel[%d][%d] of agent[%d] lies in sector[%d][%d]\n",
                p->getRow(), p->getCol(), FarmsteadID, p->getCatchmentId(), p->getSectorIdx());
            logMessage();
            std::printf("INCONSISTENCY IN PARCEL NUMBERS!\nHIT RETURN 4 ");
            std::fflush(stdout);
            waitForKey();
        }
        // The plot is the cell of its own sector's landscape, so the content
        // it holds is already on that sector's map.
        (void)content;
    }
}

void agentF::printProductionSolutionByActivity(std::FILE* file) const {
    std::fprintf(file, "ProductionSolution of agent: <%d> ObjValue:%f\n", getAgentID(), TotalGrossMargin);
    std::fprintf(file, "ActivityID\tlpColumn\tareaPlanted\tobjFunVal\tirrMethod\n");
}
