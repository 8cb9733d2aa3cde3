/*
 * Turns the crop areas chosen by the farm's plan into crops on individual plots. The mixes are
 * first filled from the selected columns, then rounded down to whole plots, with larger rounding
 * losses handed to fallow. Planting then works through the entries by priority, gives remaining
 * plots to the largest leftovers and puts what is still empty to fallow. The steps share the
 * mixes: area holds the planned size, while remaining area is counted down as plots are planted,
 * so filling and rounding must come before planting.
 */
#include "agents/shared/CropMixPlanting.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "base/ErrorChannel.h"
#include "base/SettingsHandler.h"
#include "landscape/crpMixClass.h"
#include "landscape/p_liste.h"
#include "landscape/tevraPlotCell.h"
#include "utilities/NumericHelpers.h"

std::vector<double> cropMixTempValuesByActivity(const CropMixes& mixes, int content, int activities) {
    // Activities that occur in no mix keep -1, and a negative activity count gives an empty
    // result. If an activity occurs more than once, the last value read stands.
    std::vector<double> values(static_cast<std::size_t>(std::max(activities, 0)), -1.0);
    for (const auto& mix : mixes)
        for (int j = 0; j < mix->getNumberOfActivities(); ++j) {
            const int a = mix->getCropActivity(j);
            if (a >= 0 && static_cast<std::size_t>(a) < values.size())
                values[static_cast<std::size_t>(a)] = mix->getValueFromTemp_withCropIndex(content, j);
        }
    return values;
}

void fillCropMixesFromSelection(CropMixes& mixes, const std::vector<SelectedCropColumn>& selected,
                                const std::vector<int>& count) {
    // count[j] belongs to mixes[j]; mixes beyond the end of count are left as they are.
    for (std::size_t j = 0; j < mixes.size() && j < count.size(); ++j) {
        const int n = count[j];
        if (n <= 0) continue;
        crpMixClass& mix = *mixes[j];
        mix.allocate(n);
        int filled = 0;
        for (const SelectedCropColumn& s : selected) {
            // The mix has room for n entries, so further matching columns must not be written.
            if (filled == n) break;
            if (s.key != mix.getSoilType()) continue;
            mix.setCropActivity(filled, s.activity);
            mix.setLpColumn(filled, s.column);
            mix.setArea(filled, s.area);
            // Planting counts this copy down, while the area set above keeps the planned size.
            mix.setRemainingArea(filled, s.area);
            mix.setPriority(filled, s.priority);
            ++filled;
        }
    }
}

void roundCropMixesToWholePlots(CropMixes& mixes, double plotSize, const std::function<void(int, double)>& setLevel,
                                const std::function<void(int, int, double)>& putLossToFallow,
                                const std::function<void(int, int, double)>& checkLoss) {
    for (std::size_t k = 0; k < mixes.size(); ++k) {
        crpMixClass& mix = *mixes[k];
        if (mix.getNumberOfActivities() == 0) continue;
        double areaBefore = 0.0;
        double areaAfter = 0.0;
        for (int i = 0; i < mix.getNumberOfActivities(); ++i) {
            areaBefore += mix.getArea(i);
            // With plots of 0.5 ha, areas of 1.7 and 2.4 become 1.5 and 2.0. The sum falls from
            // 4.1 to 3.5, and the loss of 0.6 is enough for a fallow plot.
            const double rounded = roundDownToMultiple(mix.getArea(i), plotSize);
            // The level of the LP column is set to the same rounded value, so that plan and mix
            // agree.
            setLevel(mix.getLpColumn(i), rounded);
            mix.setArea(i, rounded);
            mix.setRemainingArea(i, rounded);
            areaAfter += rounded;
        }
        const double loss = areaBefore - areaAfter;
        // The tolerance lets a loss of one full plot count even when floating-point sums bring it
        // out slightly too small.
        if (loss >= plotSize - 1e-6) putLossToFallow(mix.getSoilType(), static_cast<int>(k), loss);
        // Passes the area before rounding, not the loss, so that the check can compare it with the
        // mix as it stands after any fallow was added.
        checkLoss(mix.getSoilType(), static_cast<int>(k), areaBefore);
    }
}

// Returns the resulting area of the fallow entry, not just the part added. An existing entry with
// this LP column is enlarged: 1.0 ha plus a loss of 0.6 gives 1.5 ha with plots of 0.5. Otherwise
// a new entry is appended with the rounded loss.
double addLossToFallowEntry(crpMixClass& mix, int column, double loss, double plotSize, const FallowActivity& fallow) {
    for (int i = 0; i < mix.getNumberOfActivities(); ++i) {
        if (mix.getLpColumn(i) != column) continue;
        const double area = roundDownToMultiple(mix.getArea(i) + loss, plotSize);
        mix.setArea(i, area);
        mix.setRemainingArea(i, area);
        return area;
    }
    const double area = roundDownToMultiple(loss, plotSize);
    const int activity = fallow.activityId();
    mix.addCropActivity(activity, column, fallow.priority(), area);
    return area;
}

void checkRoundingLossOfCropMix(const SettingsHandler& runSettings, const crpMixClass& mix, int key, int mixIndex,
                                double areaBefore, double plotSize, int agentId,
                                const std::function<void(int, int, double)>& putLossToFallow) {
    double sum = 0.0;
    // Summed afresh, because the fallow step may have enlarged or added an entry since the
    // rounding.
    for (int i = 0; i < mix.getNumberOfActivities(); ++i) sum += mix.getArea(i);
    const double rest = areaBefore - sum;
    if (std::fabs(rest) < 1e-6) {
        if (runSettings.getTestFlag(TestFlag::CropMixCorrection)) {
            warn("Info: Agent[%d] without any rounding errors in soil[%d]\n", agentId, key);
        }
    } else if (rest >= plotSize - 1e-6) {
        // At least one whole plot is still unaccounted for, so the loss goes to fallow here.
        // Smaller remainders are accepted and only reported under the test flag.
        putLossToFallow(key, mixIndex, rest);
    } else if (runSettings.getTestFlag(TestFlag::CropMixCorrection)) {
        warn("Info: Agent[%d] only minor loss of %f ha in soil[%d]\n", agentId, rest, key);
    }
}

namespace {

struct Leftover {
    double area;
    // Equals the position at recording time, so it still finds the right mix and entry in mixOf
    // and entryOf after the leftovers have been sorted.
    int number;  // running number of the recording
};

}  // namespace

void plantCropMixesOnPlots(const SettingsHandler& runSettings, CropMixes& mixes, p_liste& parcels, int agentId,
                           const std::function<int(int)>& fallowActivityOf) {
    const double plotSize = runSettings.getPlotSize();
    // Leftovers in the order they were recorded; several may share one
    // area and each of them competes for a plot.
    std::vector<Leftover> leftovers;
    std::vector<int> mixOf;
    std::vector<int> entryOf;
    const auto record = [&](double r, int k, int i) {
        leftovers.push_back({r, static_cast<int>(leftovers.size())});
        mixOf.push_back(k);
        entryOf.push_back(i);
    };
    // One plot for entry i of the crop mix; false when no plot of its key is free.
    const auto plantOne = [&](crpMixClass& mix, int i) {
        tevraPlotCell* plot = parcels.plantOnFreePlotOfType(mix.getCropActivity(i), mix.getSoilType(), i);
        if (plot == nullptr) return false;
        // The mix keeps its own remaining area alongside the caller's local r. Both must fall by
        // one plot per planting, or the consistency check further down stops the run.
        mix.subtractPlotFromArea(i);
        mix.addParcelToActivity(i, plot);
        if (runSettings.getTestFlag(TestFlag::WriteInputsBack)) {
            std::printf("\ncrop activity[%d] assigned to parcel\n", mix.getCropActivity(i));
            std::fflush(stdout);
            parcels.printPlot(plot);
        }
        return true;
    };

    const int mixCount = static_cast<int>(mixes.size());
    for (int k = 0; k < mixCount; ++k) {
        crpMixClass& mix = *mixes[static_cast<std::size_t>(k)];
        // Lower priority numbers choose plots first. Entries with a priority outside -1 to 9 match
        // no pass and are not planted.
        for (int p = -1; p <= 9; ++p) {
            for (int i = 0; i < mix.getNumberOfActivities(); ++i) {
                if (mix.getPriority(i) != p) continue;
                double r = mix.getRemainingArea(i);
                if (r == 0.0) continue;
                if (r < plotSize - 1e-6) {
                    record(r, k, i);
                    continue;
                }
                // Plants plot by plot until the area is used up, less than a plot remains or no
                // plot is free. With 1.7 ha and plots of 0.5, three plots are planted and 0.2 ha
                // is recorded as a leftover.
                while (true) {
                    if (!plantOne(mix, i)) {
                        // Without a free plot the whole rest is recorded, which can be more than
                        // one plot.
                        record(r, k, i);
                        break;
                    }
                    r -= plotSize;
                    // Repeated subtraction seldom ends at exactly zero, so a tiny rest counts as
                    // finished and is not recorded.
                    if (std::fabs(r) < 1e-6) break;
                    if (r < plotSize - 1e-6) {
                        record(r, k, i);
                        break;
                    }
                }
            }
        }
    }

    if (runSettings.getTestFlag(TestFlag::WriteInputsBack)) {
        // A sorted copy for the screen listing only.
        std::vector<Leftover> ascending = leftovers;
        std::stable_sort(ascending.begin(), ascending.end(),
                         [](const Leftover& a, const Leftover& b) { return a.area < b.area; });
        std::printf("Agent[%d] has %d unassigned crop activites\n", agentId, static_cast<int>(leftovers.size()));
        for (const Leftover& r : ascending) std::printf("%f\t%d\n", r.area, r.number);
        std::fflush(stdout);
        parcels.printAllPlots();
    }

    if (!leftovers.empty()) {
        // Largest first; of equal areas the one recorded first.
        std::stable_sort(leftovers.begin(), leftovers.end(),
                         [](const Leftover& a, const Leftover& b) { return a.area > b.area; });
        // One flag per mix. Its entries need plots of the same soil type, so once one leftover
        // finds none, the smaller ones of that mix need not search.
        std::vector<char> stopSearch(static_cast<std::size_t>(mixCount), 0);
        for (const Leftover& r : leftovers) {
            const int k = mixOf[static_cast<std::size_t>(r.number)];
            const int i = entryOf[static_cast<std::size_t>(r.number)];
            crpMixClass& mix = *mixes[static_cast<std::size_t>(k)];
            // An entry is recorded at most once, so its remaining area must still equal the
            // recorded one. The test comes before the skip below and thus also covers mixes whose
            // search has ended.
            if (std::fabs(r.area - mix.getRemainingArea(i)) > 1e-6)
                fail("Error agent[%d]: inconsistent spatial allocation\nFound difference of %f ha\n", agentId,
                     r.area - mix.getRemainingArea(i));
            if (stopSearch[static_cast<std::size_t>(k)] != 0) continue;
            // A leftover gets a whole plot however small it is: 0.2 ha can take a free plot of 0.5
            // ha.
            if (!plantOne(mix, i)) stopSearch[static_cast<std::size_t>(k)] = 1;
        }
    }

    // Comes last, because fallow marks plots as cropped and would take them from the leftovers.
    for (int i = 0; i < mixCount; ++i) {
        const int key = mixes[static_cast<std::size_t>(i)]->getSoilType();
        putEmptyPlotsOfKeyToFallow(runSettings, parcels, key, i, fallowActivityOf(key), agentId);
    }
}

void putEmptyPlotsOfKeyToFallow(const SettingsHandler& runSettings, p_liste& parcels, int key, int mixIndex,
                                int activityId, int agentId) {
    for (tevraPlotCell* p = parcels.getFirstPlot(); p != nullptr; p = p->getNextPlot()) {
        // Plots that already carry a crop are passed over, so a second mix with the same key
        // changes nothing that the first one assigned.
        if (parcels.cropKeyOf(p) != key || p->get_hasCrop()) continue;
        if (runSettings.getTestFlag(TestFlag::CropMixCorrection)) {
            warn("Info: Agent[%d] has empty parcel to be put to fallow[%d]\n", agentId, key);
        }
        p->setByContentInt(22, activityId);
        p->setByContentInt(101, mixIndex);
        // Without this mark the plot would still count as empty, and a later pass for the same key
        // would assign it again.
        p->setHasCrop();
    }
}

void warnOfPlotOutsideSector(const tevraPlotCell& plot, int catchment, int sector, int agentId) {
    // Both catchment and sector must match; a difference in either one triggers the warning.
    if (plot.getCatchmentId() == catchment && plot.getSectorIdx() == sector) return;
    warn("Warning: INCONSISTENCY IN PARCEL NUMBERS! Parcel[%d][%d] of agent[%d] lies in sector[%d][%d]\n",
         plot.getRow(), plot.getCol(), agentId, plot.getCatchmentId(), plot.getSectorIdx());
    std::printf("INCONSISTENCY IN PARCEL NUMBERS!\nHIT RETURN 4 ");
    // The prompt has no line end, so it is flushed to be visible before the program waits for a
    // key.
    std::fflush(stdout);
    waitForKey();
}
