// Crop mixes of an agent that plans crops on its own plots (farm household,
// other-farms agent): the production plan turned into one crop mix per soil
// type or NRU, the rounding to whole plots in runs coupled to the external
// hydrological model, and the planting of the crop mixes on the agent's
// plots with leftovers and fallow. The agents differ only in how they find
// the crop activity of a column, the fallow activity of a key and the test
// files they write; these come in as arguments.
#pragma once

#include <functional>
#include <memory>
#include <vector>

class SettingsHandler;

class crpMixClass;
class p_liste;

using CropMixes = std::vector<std::unique_ptr<crpMixClass>>;

// One selected column of the production plan.
struct SelectedCropColumn {
    int activity = -1;
    int key = -1;
    int column = -1;
    double area = 0.0;
    int priority = -1;
};

// Fills every crop mix with the selected columns of its key, in the order
// of the selection; count[j] is the number of selected columns of crop mix
// j (found through the agent's key look-up). Crop mixes with no column keep
// what they hold.
void fillCropMixesFromSelection(CropMixes& mixes, const std::vector<SelectedCropColumn>& selected,
                                const std::vector<int>& count);

// The temporary values of `content` in the crop mixes by crop activity
// (0 .. activities - 1); -1 for an activity no crop mix holds (the last crop
// mix holding it gives its value).
std::vector<double> cropMixTempValuesByActivity(const CropMixes& mixes, int content, int activities);

// Rounds every entry of every crop mix down to whole plots (setLevel gets
// the column and its rounded area), puts a loss of a plot or more on the
// key's fallow activity (putLossToFallow: key, crop mix, loss) and then
// checks what is left of the rounding (checkLoss: key, crop mix, area
// before rounding).
void roundCropMixesToWholePlots(CropMixes& mixes, double plotSize, const std::function<void(int, double)>& setLevel,
                                const std::function<void(int, int, double)>& putLossToFallow,
                                const std::function<void(int, int, double)>& checkLoss);

// The key's fallow column, identifier and priority (asked only when the
// crop mix has no entry of the fallow column).
struct FallowActivity {
    std::function<int()> activityId;
    std::function<int()> priority;
};

// Adds a rounding loss to the fallow entry (column) of the crop mix, or
// makes that entry; its area is rounded down to whole plots. Returns the
// entry's new area.
double addLossToFallowEntry(crpMixClass& mix, int column, double loss, double plotSize, const FallowActivity& fallow);

// Compares the area of a crop mix before rounding with its areas now; a
// difference of a plot or more goes to fallow (putLossToFallow), smaller
// ones are logged under test flag 17 with the agent's id.
void checkRoundingLossOfCropMix(const SettingsHandler& runSettings, const crpMixClass& mix, int key, int mixIndex,
                                double areaBefore, double plotSize, int agentId,
                                const std::function<void(int, int, double)>& putLossToFallow);

// Puts the crop mixes on the plots: whole plots entry by entry, by
// priority -1 to 9; the leftovers (areas below a plot, or entries that
// found no free plot) then get one more plot each, largest first (equal
// areas in the order they were recorded), while plots of their key are
// free; last, every empty plot gets its key's fallow activity
// (fallowActivityOf: key -> identifier). agentId names the agent in the
// messages.
void plantCropMixesOnPlots(const SettingsHandler& runSettings, CropMixes& mixes, p_liste& parcels, int agentId,
                           const std::function<int(int)>& fallowActivityOf);

// Every plot of the key without a crop gets the fallow activity, the crop
// mix index as content 101 and the crop flag.
void putEmptyPlotsOfKeyToFallow(const SettingsHandler& runSettings, p_liste& parcels, int key, int mixIndex,
                                int activityId, int agentId);

class tevraPlotCell;

// A plot of another catchment or sector than its agent's: logged, shown on
// screen and a key awaited; the run goes on.
void warnOfPlotOutsideSector(const tevraPlotCell& plot, int catchment, int sector, int agentId);
