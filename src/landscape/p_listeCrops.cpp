// Crops on the parcel list: plots blocked for permanent crops, crop
// activities planted on free plots, map values carried between plots and
// crop mixes, and plot averages.
#include <algorithm>
#include <array>
#include <cmath>
#include <string>
#include <vector>

#include "base/ErrorChannel.h"
#include "base/SettingsHandler.h"
#include "crops/CropGrowthHandler.h"
#include "crops/CropSoil.h"
#include "kernel/agent.h"
#include "landscape/crpMixClass.h"
#include "landscape/p_liste.h"

namespace {
// Remaining area below this counts as placed, so rounding left over from subtracting plot sizes
// does not block one more plot.
constexpr double kAreaTolerance = 0.1;

// Contents held per month in a cell.
bool isMonthlyContent(int content) { return content == 46 || content == 47; }
}  // namespace

// Takes the new total area, not a change: plots blocked before are released first, then plots are
// blocked again from the end of the soil type's part. Returns the area that found no plot, or 0.0.
// With a plot size of 1, an area of 2.5 blocks three plots (1.5, 0.5 and -0.5 left) and returns
// 0.0.
double p_liste::assignPermanentCropArea(int soilType, double area) {
    // Free the plots blocked so far: they stand nearest to the farmstead,
    // at the end of the soil type's part of the chain.
    for (tevraPlotCell* p = getLastPlotOfSoilType(soilType); p != nullptr; p = getPreviousPlotOfSoilType(soilType)) {
        const int status = p->getPlotStatus();
        if (status == 4) continue;
        // Blocking takes plots without gaps from this end, so a plot of status 0 or 1 marks the
        // end of the blocked run. A blocked plot beyond it would not be released.
        if (status == 0 || status == 1) break;
        if (status == 2) {
            // A plot at distance zero returns to farmstead status instead of becoming free land.
            if (p->getDistance() == 0.0)
                p->setStatusFarmstead();
            else
                p->setStatusFree();
        }
    }
    if (area < kAreaTolerance) return 0.0;
    const double plotSize = runSettings.getPlotSize();
    for (tevraPlotCell* p = getLastPlotOfSoilType(soilType); p != nullptr; p = getPreviousPlotOfSoilType(soilType)) {
        p->setStatusPermanentCrop();
        area -= plotSize;
        if (area < kAreaTolerance) return 0.0;
    }
    return area;
}

// Returns 1 when the total does not fit on the soil type's plots, after printing them; the plots
// blocked up to then stay blocked.
int p_liste::blockPlotsForPermanentCrops(int soilType, const std::string& /*name*/, double existingHa, double deltaHa) {
    if (assignPermanentCropArea(soilType, existingHa + deltaHa) > kAreaTolerance) {
        printAllPlots();
        return 1;
    }
    return 0;
}

// Freeing is blocking again with a smaller total: 5 existing and 2 to free release the blocked
// plots and block 3 anew.
int p_liste::freePlotsFromPermanentCrops(int soilType, double existingHa, double deltaHa) {
    return blockPlotsForPermanentCrops(soilType, "freeing parcels from permanent", existingHa, -deltaHa);
}

// The cursors must go together with the crops. They move forward only, so one kept from the last
// allocation would pass over plots that are free again.
void p_liste::clearCropsOfPlots() {
    for (tevraPlotCell* p = firstPlot; p != nullptr; p = p->getNextPlot()) p->clearHasCrop();
    plantingCursors.clear();
}

// Models 1 and 3 plan crops per NRU, the others per soil type. Planting and writing back both use
// this key, so a mix's getSoilType() must hold the NRU number under those two models.
int p_liste::cropKeyOf(const tevraPlotCell* plot) const {
    const int model = runSettings.getCropgMdl();
    return model == 1 || model == 3 ? plot->getNRU() : plot->getSoilType();
}

// The first request for a key collects its plots from the end of the chain to the front. The list
// is kept until clearCropsOfPlots(), so plots that join the chain or change their key in between
// are not seen.
p_liste::PlantingCursor& p_liste::cursorOfKey(int key) {
    const auto found = plantingCursors.find(key);
    if (found != plantingCursors.end()) return found->second;
    PlantingCursor& c = plantingCursors[key];
    for (tevraPlotCell* p = lastPlot; p != nullptr; p = p->getPreviousPlot())
        if (key == kAnyKey || cropKeyOf(p) == key) c.plots.push_back(p);
    return c;
}

// Returns the planted plot, or nullptr when the key has no free plot left. A plot can stand in the
// list of its own key and in that of kAnyKey, so the crop flag is tested here as well as the
// position.
tevraPlotCell* p_liste::plantWithCursor(PlantingCursor& c, int activity, int value) {
    // Plots only gain crops during an allocation, so the first free plot
    // never lies before the cursor.
    while (c.next < c.plots.size() && c.plots[c.next]->get_hasCrop()) ++c.next;
    if (c.next == c.plots.size()) return nullptr;
    tevraPlotCell* p = c.plots[c.next++];
    // writeCropMixValuesToMap() reads both contents back: 101 as the activity's index in the mix
    // and 22 to check that the index belongs to this activity.
    p->setByContentInt(22, activity);
    p->setByContentInt(101, value);
    p->setHasCrop();
    return p;
}

tevraPlotCell* p_liste::plantOnLastFreePlot(int activity, int value) {
    return plantWithCursor(cursorOfKey(kAnyKey), activity, value);
}

tevraPlotCell* p_liste::plantOnFreePlotOfType(int activity, int key, int value) {
    return plantWithCursor(cursorOfKey(key), activity, value);
}

// Stores the median over the plots of an activity, so a single extreme cell has little weight: 2,
// 4, 9 give 4, and 2, 4, 9, 10 give 6.5. Activities without parcels keep their old value.
void p_liste::readMonthlyContentIntoCropMix(crpMixClass& mix, int content, int month) {
    std::vector<double> values;
    for (int i = 0; i < mix.getNumberOfActivities(); ++i) {
        if (mix.getNumberOfParcels(i) < 1) continue;
        values.clear();
        for (const parPointNode* n = mix.getParcelList(i).getFirst(); n != nullptr; n = n->getNext())
            values.push_back(n->getPlot()->getByContent_monthly(content, month));
        if (values.empty()) continue;
        std::sort(values.begin(), values.end());
        const std::size_t h = values.size() / 2;
        const double median = values.size() % 2 == 1 ? values[h] : 0.5 * (values[h - 1] + values[h]);
        mix.setValueInTemp_withCropIndex(content, i, median);
    }
}

// Content 46 is condensed to the median and content 100 to the mean of the plots that have data;
// other contents store 0.0.
void p_liste::readContentIntoCropMix(crpMixClass& mix, int content) {
    std::vector<double> values;
    for (int i = 0; i < mix.getNumberOfActivities(); ++i) {
        if (mix.getNumberOfParcels(i) < 1) continue;
        // An activity with parcels must cover at least one plot; the small margin absorbs rounding
        // in the area.
        if (mix.getArea(i) < runSettings.getPlotSize() - 1e-6) {
            fail("Error in parcel list[%d][%d]: Dropped activity requests yield from map\n", agentID(), catchmentID());
        }
        values.clear();
        for (const parPointNode* n = mix.getParcelList(i).getFirst(); n != nullptr; n = n->getNext()) {
            const tevraPlotCell* p = n->getPlot();
            const double v = p->getByContent(content);
            if (v == -1.0) {
                warn("Info: Found missing data in cell[%d][%d]\n", p->getRow(), p->getCol());
            }
            values.push_back(v);
        }
        double value = 0.0;
        if (content == 46 && !values.empty()) {
            std::sort(values.begin(), values.end());
            const std::size_t h = values.size() / 2;
            value = values.size() % 2 == 1 ? values[h] : 0.5 * (values[h - 1] + values[h]);
        } else if (content == 100) {
            double sum = 0.0;
            int n = 0;
            for (double v : values)
                if (std::fabs(v + 1.0) >= 1e-6) {
                    sum += v;
                    ++n;
                }
            // Plots holding -1 are left out of sum and count, so 4, -1, 6 average to 5. If no plot
            // has data the result is -1, which the next test reports as an error.
            value = n == 0 ? -1.0 : sum / n;
            if (value < 0.0) {
                fail("Error in parcel list[%d][%d]: Average yield of %f\n", agentID(), catchmentID(), value);
            }
        }
        mix.setValueInTemp_withCropIndex(content, i, value);
    }
}

void p_liste::writeCropMixValuesToMap(const crpMixClass& mix, int content, int month) {
    const int key = mix.getSoilType();
    const int n = mix.getNumberOfActivities();
    for (tevraPlotCell* p = firstPlot; p != nullptr; p = p->getNextPlot()) {
        if (cropKeyOf(p) != key) continue;
        const int i = static_cast<int>(p->getByContent(101));
        double x = 0.0;
        // The index counts only if the mix has the same activity there. Plots whose index is out
        // of range or belongs to another activity get 0, which also overwrites values from an
        // earlier run.
        if (i >= 0 && i < n && mix.getCropActivity(i) == static_cast<int>(p->getByContent(22)))
            x = mix.getValueFromTemp_withCropIndex(content, i);
        if (isMonthlyContent(content))
            p->setByContent_monthly(content, month, x);
        else
            p->setByContent(content, x);
    }
}

double p_liste::getAverageContent(int content) const {
    if (numPlots == 0) return 0.0;
    double sum = 0.0;
    for (const tevraPlotCell* p = firstPlot; p != nullptr; p = p->getNextPlot()) sum += p->getByContent(content);
    return sum / numPlots;
}

// Runs the soil model once for the NRU and copies the result to its plots. Their shared state is
// what lets getSoilProcessOfNRU() read just the first plot.
void p_liste::computeSoilDynamicsOfNRU(int sectorId, int farmsteadId, int nru, crpMixNRU& record,
                                       const CropSoil* soilModel) {
    if (soilModel == nullptr && cropGrowthHandler != nullptr) soilModel = cropGrowthHandler->getCropSoil();
    if (soilModel == nullptr)
        fail("Error in parcel list[%d][%d]: no soil-nutrient crop model for NRU[%d]\n", agentID(), catchmentID(), nru);
    const CropSoil& model = *soilModel;
    sProc next(model.getNumberOfMineralFertilizers());
    soilC contents;
    model.computeYieldAndSoilDynamics(agentID(), catchmentID(), sectorId, farmsteadId, record, next, contents);
    // With this setting the model has still run for the record, but the plots keep their soil
    // state, history and nutrients.
    if (runSettings.getDynamicsOffSoilProcesses() != 0) return;
    // Every plot of the NRU, wherever it stands in the chain.
    const std::array<double, 5> nutrients{contents.N, contents.P, contents.K, contents.A, contents.C};
    for (tevraPlotCell* p = firstPlot; p != nullptr; p = p->getNextPlot()) {
        if (p->getNRU() != nru) continue;
        p->setSoilProcessState(next);
        p->pushHistory(record.modelTotal1, record.modelTotal2, record.manurePerHectare);
        if (p->getSoilProperties() != nullptr) p->setSoilNutrients(nutrients);
    }
}
