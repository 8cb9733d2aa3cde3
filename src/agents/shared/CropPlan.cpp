// The crop plan shared by the farm household and the other-farms agent.
#include "agents/shared/CropPlan.h"

#include <cstdio>
#include <memory>

#include "base/ErrorChannel.h"
#include "base/OutputFile.h"
#include "landscape/crpMixClass.h"
#include "landscape/p_liste.h"

namespace {
// A file that cannot be opened ends in failWriting here, so the two writers below print without a
// check of their own.
OutputFile openForWriting(const std::string& path) {
    OutputFile file(path, "w");
    if (!file) failWriting("Error when writing %s\n", path.c_str());
    return file;
}
}  // namespace

// Discards the crop mixes held so far, so references handed out by mix() are no longer valid
// afterwards. A negative count is taken as 0 for the reservation, since its conversion to an
// unsigned size would ask for a huge block; the loop then adds nothing.
void CropPlan::create(int count) {
    mixes.clear();
    mixes.reserve(static_cast<std::size_t>(count > 0 ? count : 0));
    for (int i = 0; i < count; ++i) mixes.push_back(std::make_unique<crpMixClass>(runSettings, i));
}

// Searches in order and returns the position of the first crop mix with this key, the same
// position that fillFromPlan uses in its counts.
int CropPlan::indexOfKey(int key, int agentId) const {
    for (std::size_t i = 0; i < mixes.size(); ++i)
        if (mixes[i]->getSoilType() == key) return static_cast<int>(i);
    fail("Error agent[%d]: Cannot find soil type[%d] in cropMix\n", agentId, key);
}

// Collects the selection first and hands it over in one go, because the filling needs the number
// of columns per crop mix. The plan must hold at least `columns` values, as no length is checked
// here.
bool CropPlan::fillFromPlan(std::span<const double> plan, int columns, const ColumnLookup& find, int agentId) {
    std::vector<SelectedCropColumn> selected;
    std::vector<int> count(mixes.size(), 0);
    for (int c = 0; c < columns; ++c) {
        const double area = plan[static_cast<std::size_t>(c)];
        // Written as a negation so that a NaN level is skipped along with zero and negative ones.
        if (!(area > 0.0)) continue;
        int activity = -1;
        int key = -1;
        int priority = -1;
        if (!find(c, activity, key, priority)) continue;
        selected.push_back({activity, key, c, area, priority});
        ++count[static_cast<std::size_t>(indexOfKey(key, agentId))];
    }
    // Leaving before the fill is what keeps the earlier contents when nothing was selected.
    if (selected.empty()) return false;
    fillCropMixesFromSelection(mixes, selected, count);
    return true;
}

void CropPlan::freeAll() {
    for (auto& m : mixes) m->freeArrays();
}

void CropPlan::checkHasCrop(bool expected) const {
    for (const auto& m : mixes) m->checkHasCrop(0, expected);
}

// A limit above the number of crop mixes, such as the default, simply clears them all.
void CropPlan::clearTemps(std::size_t limit) {
    for (std::size_t i = 0; i < mixes.size() && i < limit; ++i) mixes[i]->clearTemp();
}

void CropPlan::writeValuesToPlots(p_liste& parcels, int content, int month) const {
    for (const auto& m : mixes) parcels.writeCropMixValuesToMap(*m, content, month);
}

void CropPlan::readMonthlyContent(p_liste& parcels, int content, int month) {
    for (auto& m : mixes) parcels.readMonthlyContentIntoCropMix(*m, content, month);
}

void CropPlan::readContent(p_liste& parcels, int content) {
    for (auto& m : mixes) parcels.readContentIntoCropMix(*m, content);
}

void CropPlan::writeToFile(const std::string& path) const {
    const OutputFile file = openForWriting(path);
    std::fprintf(file.get(), "soilID\tactID\tlpCol\tpriority\tarea\tremain\tparcels\n");
    for (std::size_t i = 0; i < mixes.size(); ++i) mixes[i]->writeToFile(file.get(), static_cast<int>(i));
}

void CropPlan::writeParcelsToFile(const std::string& path) const {
    const OutputFile file = openForWriting(path);
    std::fprintf(file.get(), "List of parcels and assigned crops\n");
    for (std::size_t i = 0; i < mixes.size(); ++i) mixes[i]->writeParcelsToFile(file.get(), static_cast<int>(i));
}
