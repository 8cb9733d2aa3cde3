// The crop plan of an agent that grows crops on its own plots (farm
// household, other-farms agent): one crop mix per soil type or NRU, filled
// from the production plan, rounded to whole plots in coupled runs, planted
// on the agent's plots, and the carrier of the values by content that pass
// between crop mixes, plots and yields. Both agents own one; what differs
// between them (how a column is found in the crop models, the fallow
// activity of a key, the agent's id in messages, its test files) comes in as
// arguments.
#pragma once
#include <cstddef>
#include <functional>
#include <limits>
#include <span>
#include <string>
#include <vector>

#include "agents/shared/CropMixPlanting.h"

class SettingsHandler;
class crpMixClass;
class p_liste;

class CropPlan {
public:
    // The crop activity, key and priority of a plan column; false when the
    // column is no crop activity.
    using ColumnLookup = std::function<bool(int column, int& activity, int& key, int& priority)>;
    // Every crop mix (all of them unless a limit is given).
    static constexpr std::size_t kAllMixes = std::numeric_limits<std::size_t>::max();

    // The run's settings give the plot size and the trace flags of planting.
    explicit CropPlan(const SettingsHandler& runSettings) : runSettings(runSettings) {}

    // count crop mixes, keys 0 .. count - 1.
    void create(int count);
    int size() const { return static_cast<int>(mixes.size()); }
    bool empty() const { return mixes.empty(); }
    // Crop mix i; an index outside the plan throws.
    crpMixClass& mix(int i) { return *mixes.at(static_cast<std::size_t>(i)); }
    const crpMixClass& mix(int i) const { return *mixes.at(static_cast<std::size_t>(i)); }
    CropMixes& all() { return mixes; }
    const CropMixes& all() const { return mixes; }

    // The crop mix of a key; none stops the run naming the agent.
    int indexOfKey(int key, int agentId) const;
    // The plan's columns below `columns` with a positive level, in column
    // order, into the crop mixes of their keys; false when none was selected
    // (the crop mixes keep what they hold).
    bool fillFromPlan(std::span<const double> plan, int columns, const ColumnLookup& find, int agentId);
    void roundToWholePlots(double plotSize, const std::function<void(int, double)>& setLevel,
                           const std::function<void(int, int, double)>& putLossToFallow,
                           const std::function<void(int, int, double)>& checkLoss) {
        roundCropMixesToWholePlots(mixes, plotSize, setLevel, putLossToFallow, checkLoss);
    }
    // A rounding loss of crop mix k onto its fallow column; the entry's new area.
    double addLossToFallow(int k, int column, double loss, double plotSize, const FallowActivity& fallow) {
        return addLossToFallowEntry(mix(k), column, loss, plotSize, fallow);
    }
    void checkRoundingLoss(int k, int key, double areaBefore, double plotSize, int agentId,
                           const std::function<void(int, int, double)>& putLossToFallow) const {
        checkRoundingLossOfCropMix(runSettings, mix(k), key, k, areaBefore, plotSize, agentId, putLossToFallow);
    }
    void plantOnPlots(p_liste& parcels, int agentId, const std::function<int(int)>& fallowActivityOf) {
        plantCropMixesOnPlots(runSettings, mixes, parcels, agentId, fallowActivityOf);
    }
    // Every crop mix emptied.
    void freeAll();
    void checkHasCrop(bool expected) const;

    // ---- Values by content ----
    // The temporary values of the first `limit` crop mixes cleared.
    void clearTemps(std::size_t limit = kAllMixes);
    void writeValuesToPlots(p_liste& parcels, int content, int month) const;
    void readMonthlyContent(p_liste& parcels, int content, int month);
    void readContent(p_liste& parcels, int content);
    std::vector<double> tempValuesByActivity(int content, int activities) const {
        return cropMixTempValuesByActivity(mixes, content, activities);
    }

    // The crop mixes, and their plots, listed into a new file.
    void writeToFile(const std::string& path) const;
    void writeParcelsToFile(const std::string& path) const;

private:
    const SettingsHandler& runSettings;
    CropMixes mixes;
};
