// Natural resource units of a parcel list: the agent's plots grouped into
// NUMBER_NRU units by table, one per soil type, or automatically.
#include <algorithm>
#include <cmath>
#include <map>
#include <set>

#include "base/ErrorChannel.h"
#include "base/SettingsHandler.h"
#include "crops/CropGrowthHandler.h"
#include "crops/CropSoil.h"
#include "landscape/SectorLinks.h"
#include "landscape/p_liste.h"
#include "utilities/FileHelpers.h"

// An entry of -1 means the NRU has no main soil type. A negative NRU number in the settings gives
// an empty table.
void p_liste::allocateMainTypeInNRU() {
    MainTypeInNRU.assign(static_cast<std::size_t>(std::max(runSettings.getNumberNru(), 0)), -1);
}
void p_liste::initMainTypeInNRU() { std::fill(MainTypeInNRU.begin(), MainTypeInNRU.end(), -1); }

// Rows are soil types, columns NRUs. The value -1 says that the type has no part in the NRU, while
// 0 says that the NRU is already reserved for it; the searches below depend on this difference.
void p_liste::allocateNumPlotsInNRU() {
    NumPlotsInNRU.assign(static_cast<std::size_t>(std::max(runSettings.getTypen(), 0)),
                         std::vector<int>(static_cast<std::size_t>(std::max(runSettings.getNumberNru(), 0)), -1));
}

void p_liste::initNumPlotsInNRU() {
    for (auto& row : NumPlotsInNRU) std::fill(row.begin(), row.end(), -1);
}

// The averages stay at -1.0 until calcSlopeDataPerNRU() fills them, and remain so for NRUs without
// plots.
void p_liste::allocateAvgSlNRU() {
    avgSlNRU.assign(static_cast<std::size_t>(std::max(runSettings.getNumberNru(), 0)), -1.0);
}
void p_liste::allocateAvgSeNRU() {
    avgSeNRU.assign(static_cast<std::size_t>(std::max(runSettings.getNumberNru(), 0)), -1.0);
}

// The main type is the one with most plots in the NRU. Equal counts go to the lower type number:
// counts 3, 5, 5 give type 1. An NRU whose column is all -1 gets -1.
void p_liste::determineMainTypeInNRU() {
    const int nru = runSettings.getNumberNru();
    const int types = runSettings.getTypen();
    for (int n = 0; n < nru; ++n) {
        int best = -1;
        int bestCount = -1;
        for (int t = 0; t < types; ++t) {
            const int k = numPlotsAt(t, n);
            if (k == -1) continue;
            if (k > bestCount) {
                bestCount = k;
                best = t;
            }
        }
        MainTypeInNRU[static_cast<std::size_t>(n)] = best;
    }
}

// Returns -1 for an NRU no soil type has claimed and 0 for one that is claimed but still without
// plots. getFirstFreeNRU() relies on this.
int p_liste::getNumPlotsInNRU(int n) const {
    int sum = 0;
    bool any = false;
    for (int t = 0; t < runSettings.getTypen(); ++t) {
        const int k = numPlotsAt(t, n);
        if (k >= 0) any = true;
        if (k > 0) sum += k;
    }
    return any ? sum : -1;
}

// An entry of 0 counts as a hit too, so an NRU that has just been reserved is found before its
// plots are added.
int p_liste::getLastNRUOfSoilType(int t) const {
    for (int n = runSettings.getNumberNru() - 1; n >= 0; --n)
        if (numPlotsAt(t, n) >= 0) return n;
    return -1;
}

int p_liste::getFirstFreeNRU() const {
    for (int n = 0; n < runSettings.getNumberNru(); ++n)
        if (getNumPlotsInNRU(n) == -1) return n;
    return -1;
}

// Fills cellsInNRU with soil types as keys, whereas assignPlotsToNRUsFromTable() fills it with
// NRUs. The unit number in the aggregation therefore means whichever of the two was built last.
void p_liste::buildSoilTypeIndex() {
    cellsInNRU.clear();
    for (tevraPlotCell* p = firstPlot; p != nullptr; p = p->getNextPlot()) cellsInNRU.emplace(p->getSoilType(), p);
}

// Condenses a parameter over the plots stored under n: code 0 is the mean, 1 the sum, 2 the
// median, 3 the minimum, 4 the maximum, 5 the lower and 6 the upper middle value. For 1, 2, 4, 9
// codes 2, 5 and 6 give 3, 2 and 4. A key without plots gives 0.0.
double p_liste::calcAggregatedUserDefinedLandscapeParameterForNRU(int key, int code, int n) const {
    if (cellsInNRU.empty()) {
        fail(
            "Error in p_liste::calcAggregatedUserDefinedLandscapeParameterForNRU for agent [%d][%d]: cellsInNRU is "
            "uninitialized.",
            agentID(), catchmentID());
    }
    if (code > 6) {
        fail(
            "Error in p_liste::calcAggregatedUserDefinedLandscapeParameterForNRU\nUnknown code [%d] for aggregation "
            "function!\n",
            code);
    }
    std::vector<double> values;
    const auto range = cellsInNRU.equal_range(n);
    for (auto it = range.first; it != range.second; ++it) values.push_back(getPlotValueFromSector(it->second, key));
    if (values.empty()) return 0.0;
    double sum = 0.0;
    for (double v : values) sum += v;
    const std::size_t count = values.size();
    if (code == 0) return sum / static_cast<double>(count);
    if (code == 1) return sum;
    std::stable_sort(values.begin(), values.end());
    if (code == 3) return values.front();
    if (code == 4) return values.back();
    const std::size_t mid = count / 2;
    // With an odd count there is one middle value, so codes 2, 5 and 6 agree.
    if (count % 2 == 1) return values[mid];
    if (code == 2) return (values[mid - 1] + values[mid]) / 2.0;
    if (code == 5) return values[mid - 1];
    return values[mid];
}

void p_liste::staticAssignmentMismatch() const {
    fail(
        "Error: Number of soil types does not match number of NRUs\nCheck entry for 'static assignment' "
        "in BasicData\n%s: TYPE_NRU_ASSIGN 1 (static assignment) takes one NRU per soil type, but TYPEN is %d and "
        "NUMBER_NRU %d\n",
        runSettings.getFullTevraFilename(4, 1100, -1, -1, -1, -1, -1, -1).c_str(), runSettings.getTypen(),
        runSettings.getNumberNru());
}

// Sets up the tables, fills the plot counts by the chosen assignment type and then tags the plots.
// The tables must be allocated first because the assignment writes into them; plotsPerType needs
// an entry for each soil type.
void p_liste::initializeNRUs(const std::vector<int>& plotsPerType) {
    allocateMainTypeInNRU();
    allocateNumPlotsInNRU();
    allocateAvgSlNRU();
    allocateAvgSeNRU();
    switch (runSettings.getTypeNruAssign()) {
        case 1:
            if (runSettings.getTypen() != runSettings.getNumberNru()) {
                staticAssignmentMismatch();
            }
            // Soil type t is NRU t here, so the counts lie on the diagonal and the main types are
            // known without a search.
            for (int t = 0; t < runSettings.getTypen(); ++t) {
                numPlotsAt(t, t) = plotsPerType[static_cast<std::size_t>(t)];
                MainTypeInNRU[static_cast<std::size_t>(t)] = t;
            }
            assignPlotsToNRUsFromTable(0);
            break;
        case 0:
            assignPlotsToNRUs(plotsPerType);
            determineMainTypeInNRU();
            assignPlotsToNRUsFromTable(0);
            break;
        default:
            assignPlotsToNRUsBySoilToNRU(plotsPerType);
            determineMainTypeInNRU();
            assignPlotsToNRUsFromTable(0);
            break;
    }
}

// Brings the NRUs up to date after plots have changed. A valid type t with its new count allows a
// small update under assignment types 1 and 2; otherwise the table is built again from
// plotsPerType.
void p_liste::setSoilTypesAsNRUs(const std::vector<int>& plotsPerType, int t, int count, tevraPlotCell* plot) {
    switch (runSettings.getTypeNruAssign()) {
        case 1:
            if (runSettings.getTypen() != runSettings.getNumberNru()) {
                staticAssignmentMismatch();
            }
            if (t >= 0 && t < runSettings.getTypen() && count >= 0) {
                numPlotsAt(t, t) = count;
            } else {
                for (int s = 0; s < runSettings.getTypen(); ++s)
                    numPlotsAt(s, s) = plotsPerType[static_cast<std::size_t>(s)];
            }
            break;
        case 0:
            // The old counts must go first: assignPlotsToNRUs() adds to existing entries and finds
            // free NRUs by their -1 columns.
            initNumPlotsInNRU();
            assignPlotsToNRUs(plotsPerType);
            determineMainTypeInNRU();
            assignPlotsToNRUsFromTable(1);
            break;
        default:
            // A type that already has an NRU stays there. Assignment by groups gives a type one
            // NRU at most, so its last NRU is also its only one, and count replaces the old number
            // instead of being added.
            if (t >= 0 && t < runSettings.getTypen() && getLastNRUOfSoilType(t) >= 0 && count >= 1) {
                const int n = getLastNRUOfSoilType(t);
                numPlotsAt(t, n) = count;
                determineMainTypeInNRU();
                // If the new plot is known, tagging it is enough and the other plots keep their
                // NRU. Without it the plots are distributed again from the table.
                if (plot != nullptr) {
                    plot->setNRU(n);
                    if (runSettings.getNumUserDefinedLandscapeParameters() >= 1) cellsInNRU.emplace(n, plot);
                } else {
                    assignPlotsToNRUsFromTable(1);
                }
            } else {
                initNumPlotsInNRU();
                assignPlotsToNRUsBySoilToNRU(plotsPerType);
                determineMainTypeInNRU();
                assignPlotsToNRUsFromTable(1);
            }
            break;
    }
}

// Distributes soil types over the NRUs of their group. A group with enough NRUs gives each type
// its own; a group with one NRU puts its types together; otherwise types share NRUs by sub-group.
// Types without plots take no NRU.
void p_liste::assignPlotsToNRUsBySoilToNRU(const std::vector<int>& plotsPerType) {
    const SectorLinks& region = links();
    // For other user-defined assignments the table is left as it is.
    if (region.getTypeUserDefinedNRUassignment() != 0) return;
    std::map<int, std::vector<int>> typesOfGroup;
    for (int t = 0; t < runSettings.getTypen(); ++t)
        if (plotsPerType[static_cast<std::size_t>(t)] > 0) typesOfGroup[region.getGroupForSoil(t)].push_back(t);
    for (const auto& [group, types] : typesOfGroup) {
        const int nrus = region.getNumberOfNRUsInGroup(group);
        const int count = static_cast<int>(types.size());
        auto give = [&](int type, int nru) { numPlotsAt(type, nru) = plotsPerType[static_cast<std::size_t>(type)]; };
        if (count <= nrus) {
            for (int k = 0; k < count; ++k) give(types[static_cast<std::size_t>(k)], region.getNRUOfGroup(group, k));
            continue;
        }
        if (nrus == 1) {
            for (int type : types) give(type, region.getNRUOfGroup(group, 0));
            continue;
        }
        // The first grouping level that gives at most as many sub-groups as
        // the group has NRUs; without one, all types form sub-group 1.
        std::map<int, int> subGroupOfType;
        bool found = false;
        for (int level = 0; level < region.getNumSoilNRUGroupLevels() && !found; ++level) {
            std::set<int> distinct;
            for (int type : types) {
                distinct.insert(region.getSoilNRUGrouping(type, level));
                // One sub-group too many already rules the level out, and the test after the loop
                // sees that from the size of the set.
                if (static_cast<int>(distinct.size()) > nrus) break;
            }
            if (static_cast<int>(distinct.size()) <= nrus) {
                found = true;
                for (int type : types) subGroupOfType[type] = region.getSoilNRUGrouping(type, level);
            }
        }
        if (!found)
            for (int type : types) subGroupOfType[type] = 1;
        std::map<int, int> nruOfSubGroup;
        // Collects the distinct sub-groups in ascending order; they then receive the group's NRUs
        // in that order. Types in sub-groups 7, 3, 7 put sub-group 3 in the group's first NRU and
        // 7 in its second. There are no more sub-groups than NRUs, so k stays in range.
        for (const auto& entry : subGroupOfType) nruOfSubGroup.emplace(entry.second, 0);
        int k = 0;
        for (auto& entry : nruOfSubGroup) entry.second = region.getNRUOfGroup(group, k++);
        for (int type : types) give(type, nruOfSubGroup[subGroupOfType[type]]);
    }
}

// Turns the counts into NRU numbers on the plots. A row with 3 plots in NRU 0 and 2 in NRU 4 gives
// the first three plots of the type to NRU 0 and the next two to NRU 4. Plots that already have an
// NRU are skipped, so a new distribution needs clear set to nonzero.
void p_liste::assignPlotsToNRUsFromTable(int clear) {
    // Both indexes are derived from the assignment and are rebuilt below, even when the plots keep
    // their numbers.
    cellsInNRU.clear();
    soilTypesInNRU.clear();
    if (clear != 0)
        for (tevraPlotCell* p = firstPlot; p != nullptr; p = p->getNextPlot()) p->setNRU(-1);
    const bool fileCells = runSettings.getNumUserDefinedLandscapeParameters() >= 1;
    for (int t = 0; t < runSettings.getTypen(); ++t) {
        // One walk over the plots of the type serves all its NRUs: plots given
        // or skipped for one NRU are never candidates for the next.
        tevraPlotCell* walk = getFirstPlotOfSoilType(t);
        for (int n = 0; n < runSettings.getNumberNru(); ++n) {
            const int wanted = numPlotsAt(t, n);
            if (wanted <= 0) continue;
            if (runSettings.getTypeNruAssign() == 2) soilTypesInNRU.emplace(n, t);
            int given = 0;
            while (walk != nullptr && given < wanted) {
                if (walk->getNRU() == -1) {
                    walk->setNRU(n);
                    if (fileCells) cellsInNRU.emplace(n, walk);
                    ++given;
                }
                tevraPlotCell* next = walk->getNextPlot();
                // The plots of a soil type stand together in the chain, so the first plot of
                // another type ends the walk.
                walk = (next != nullptr && next->getSoilType() == t) ? next : nullptr;
            }
            // The table promises more plots than the type has left, so counts and chain have
            // drifted apart.
            if (given < wanted) {
                fail("Error Agent[%d][%d]: only %d plots of %d assigned to NRU[%d, %d]\n", agentID(), catchmentID(),
                     given, wanted, t, n);
            }
        }
    }
}

void p_liste::failWithNruTable(const std::string& message) const {
    std::string text = message;
    for (const auto& row : NumPlotsInNRU) {
        for (int k : row) text += formatText("%d\t", k);
        text += "\n";
    }
    fail("%s", text.c_str());
}

// With fewer plots than NRUs, a plot becomes its own NRU. Otherwise surplus soil types are merged,
// types get their NRUs, and NRUs still free are filled by splitting the largest entries. The table
// must be at -1 on entry.
void p_liste::assignPlotsToNRUs(const std::vector<int>& plotsPerType) {
    const int types = runSettings.getTypen();
    const int nrus = runSettings.getNumberNru();
    if (numPlots < nrus) {
        int i = 0;
        // The NRU number runs on across the types: 2, 0 and 1 plots put type 0 in NRUs 0 and 1 and
        // type 2 in NRU 2. The NRUs beyond that stay free.
        for (int t = 0; t < types; ++t)
            for (int k = 0; k < plotsPerType[static_cast<std::size_t>(t)]; ++k) numPlotsAt(t, i++) = 1;
        if (i != numPlots) {
            fail("Error: 'assignPlotsToNRUs() failed in case1\nnumPlots[%d] assPlots[%d]\n", numPlots, i);
        }
        return;
    }
    // Merging changes these counts, so it works on a copy; the table below is filled with the real
    // counts of plotsPerType.
    std::vector<int> nPlToTyp(plotsPerType.begin(), plotsPerType.begin() + types);
    int numTypes = 0;
    for (int t = 0; t < types; ++t)
        if (plotsPerType[static_cast<std::size_t>(t)] > 0) ++numTypes;
    std::vector<int> typToTyp(static_cast<std::size_t>(types));
    for (int t = 0; t < types; ++t) typToTyp[static_cast<std::size_t>(t)] = t;
    // Afterwards typToTyp names for each type the one it was merged into, and numTypes has come
    // down to the number of NRUs.
    if (numPlots > nrus && numTypes > nrus) mergeSoilTypes(numTypes, nPlToTyp, typToTyp);

    int assigned = 0;
    for (int t = 0; t < types; ++t) {
        const int count = plotsPerType[static_cast<std::size_t>(t)];
        if (count <= 0) continue;
        const int r = typToTyp[static_cast<std::size_t>(t)];
        int n = getLastNRUOfSoilType(r);
        if (n == -1) {
            n = getFirstFreeNRU();
            if (n == -1) {
                failWithNruTable(formatText("Error: could not find free NRU in case3\n"));
            }
            // The 0 reserves the NRU, so getFirstFreeNRU() will not hand it out again.
            numPlotsAt(t, n) = 0;
            // Reserves the NRU for the absorbing type as well, so the other types of the merge
            // find it. If type 0 was merged into 1, type 0 takes NRU 0 and marks it for type 1,
            // which then joins it there.
            if (r != t && numPlotsAt(r, n) == -1) numPlotsAt(r, n) = 0;
        }
        if (numPlotsAt(t, n) == -1) numPlotsAt(t, n) = 0;
        numPlotsAt(t, n) += count;
        assigned += count;
    }
    if (assigned != numPlots) {
        failWithNruTable(formatText("Error1: 'assignPlotsToNRUs() failed in case3/4\n   numPlots[%d] assPlots[%d]\n",
                                    numPlots, assigned));
    }
    // Counts again from the table itself, which would reveal an entry that was overwritten or put
    // in the wrong place.
    int sum = 0;
    for (int n = 0; n < nrus; ++n)
        if (getNumPlotsInNRU(n) > 0) sum += getNumPlotsInNRU(n);
    if (sum != numPlots) {
        failWithNruTable(formatText("Error2: 'assignPlotsToNRUs() failed in case3/4\n   numPlots[%d] sumPlots[%d]\n",
                                    numPlots, sum));
    }
    if (numTypes == nrus) {
        const int freeNru = getFirstFreeNRU();
        if (freeNru != -1) {
            failWithNruTable(formatText("Error: 'assignPlotsToNRUs() failed in case3\n numTypes[%d] freeNRU[%d]\n",
                                        numTypes, freeNru));
        }
        return;
    }
    // Each step fills one free NRU with half of the largest entry. Ten plots of one type on three
    // NRUs go from 10 to 5, 5 and then to 3, 5, 2.
    for (int step = 0; step < nrus - numTypes; ++step) {
        const int f = getFirstFreeNRU();
        if (f == -1) {
            failWithNruTable(
                formatText("Error: 'assignPlotsToNRUs() failed in case4\n numTypes[%d] freeNRU[%d]\n", numTypes, f));
        }
        int maxValue = -1;
        int maxType = -1;
        int maxNru = -1;
        for (int t = 0; t < types; ++t)
            for (int n = 0; n < nrus; ++n)
                if (numPlotsAt(t, n) > maxValue) {
                    maxValue = numPlotsAt(t, n);
                    maxType = t;
                    maxNru = n;
                }
        if (maxValue < 1) {
            fail("Error: 'assignPlotsToNRUs() failed in case4\n max number of plots in MatrixDouble is %d\n", maxValue);
        }
        // There are at least as many plots as NRUs and fewer filled entries than NRUs, so the
        // largest entry holds at least 2 and the new NRU gets at least one plot. An odd plot stays
        // behind: 7 becomes 4 and 3.
        const int half = maxValue / 2;
        numPlotsAt(maxType, maxNru) -= half;
        numPlotsAt(maxType, f) = half;
    }
}

// Reduces the soil types to the number of NRUs. In each round the largest type that has not failed
// absorbs the smaller of its two neighbours by type number. Counts 5, 3, 8, 2 for three NRUs
// become 5, 3, 10, 0, and type 3 is then represented by type 2.
void p_liste::mergeSoilTypes(int& numTypes, std::vector<int>& nPlToTyp, std::vector<int>& typToTyp) {
    const int types = runSettings.getTypen();
    std::vector<int> failMax(static_cast<std::size_t>(types), 0);
    int distance = 1;
    int failures = 0;
    long long loops = 0;
    const long long loopLimit = static_cast<long long>(numPlots) * types;
    while (numTypes > runSettings.getNumberNru()) {
        ++loops;
        int m = -1;
        for (int t = 0; t < types; ++t)
            if (failMax[static_cast<std::size_t>(t)] == 0 &&
                (m == -1 || nPlToTyp[static_cast<std::size_t>(t)] > nPlToTyp[static_cast<std::size_t>(m)]))
                m = t;
        const int lower = m - distance;
        const int upper = m + distance;
        // A neighbour outside the range gives -1 and one without plots gives 0; neither can be
        // merged.
        const int lowerPlots = lower >= 0 ? nPlToTyp[static_cast<std::size_t>(lower)] : -1;
        const int upperPlots = upper < types ? nPlToTyp[static_cast<std::size_t>(upper)] : -1;
        int c = -1;
        if (lowerPlots > 0 && upperPlots > 0)
            c = upperPlots < lowerPlots ? upper : lower;
        else if (lowerPlots > 0)
            c = lower;
        else if (upperPlots > 0)
            c = upper;
        if (c != -1) {
            if (runSettings.getTestFlag(TestFlag::WriteInputsBack)) {
                setErrorMessage("Info: %d parcels[%d] merge into %d parcels[%d]\n",
                                nPlToTyp[static_cast<std::size_t>(c)], c, nPlToTyp[static_cast<std::size_t>(m)], m);
                std::printf("%s", errorMessageBuffer);
            }
            --numTypes;
            nPlToTyp[static_cast<std::size_t>(m)] += nPlToTyp[static_cast<std::size_t>(c)];
            nPlToTyp[static_cast<std::size_t>(c)] = 0;
            // Types merged into c earlier move along with it, so typToTyp points directly to a
            // type that still holds plots.
            for (int& rep : typToTyp)
                if (rep == c) rep = m;
            // The merge changes counts and neighbours, so types that failed before get another
            // try, starting with the nearest neighbours.
            std::fill(failMax.begin(), failMax.end(), 0);
            distance = 1;
            failures = 0;
        } else {
            failMax[static_cast<std::size_t>(m)] = 1;
            ++failures;
            // The largest count is tried first, so after numTypes failures the types with plots
            // have all been tried at this distance. The search widens before an empty type could
            // be picked.
            if (failures >= numTypes) {
                ++distance;
                std::fill(failMax.begin(), failMax.end(), 0);
                failures = 0;
            }
            if (distance >= types) {
                fail("Error: neighborhood[%d] >= soil types[%d]\n", distance, types);
            }
            if (loops > loopLimit) {
                fail("Error: Merging stopped after %lld loops\n", loops);
            }
        }
    }
}

// Gives the plots their start state and averages the slope values per NRU, for crop model 1. It
// must run after the plots are tagged, and it overwrites state and history that plots already
// have; later additions go through startSoilStateOfNewPlots().
void p_liste::calcSlopeDataPerNRU(const CropSoil* soilModel) {
    if (runSettings.getCropgMdl() != 1) return;
    if (soilModel == nullptr && cropGrowthHandler != nullptr) soilModel = cropGrowthHandler->getCropSoil();
    if (soilModel == nullptr)
        fail("Error in parcel list[%d][%d]: no soil-nutrient crop model for the start state of the plots\n", agentID(),
             catchmentID());
    for (int n = 0; n < runSettings.getNumberNru(); ++n) {
        const int count = getNumPlotsInNRU(n);
        if (count <= 0) continue;
        double sumSl = 0.0;
        double sumSe = 0.0;
        bool found = false;
        for (tevraPlotCell* p = firstPlot; p != nullptr; p = p->getNextPlot()) {
            if (p->getNRU() != n) continue;
            found = true;
            // Every plot starts from the soil model's record of its soil type.
            p->setSoilProcessState(soilModel->getInitPro(p->getSoilType()));
            p->setHistory(soilModel->getInitLuh(p->getSoilType()));
            SectorLinks& l = p->getSectorLinks();
            const double sl = l.getValueInCell(p->getRow(), p->getCol(), 16);
            const double se = l.getValueInCell(p->getRow(), p->getCol(), 17);
            // A cell without data on the map holds -1.
            if (sl < 0.0) {
                fail(
                    "Error agent[%d][%d]: plot (%d-%d) negative slope length\n%s: the plot in cell (column %d, row %d) "
                    "has no value (%g)\n",
                    agentID(), catchmentID(), p->getRow(), p->getCol(),
                    runSettings.getFullTevraFilename(0, 16, p->getCatchmentIdx(), -1, -1, -1, -1, -1).c_str(),
                    p->getGlobalCol(), p->getGlobalRow(), sl);
            }
            if (se < 0.0) {
                fail(
                    "Error agent[%d][%d]: plot (%d-%d) negative slope erod.\n%s: the plot in cell (column %d, row %d) "
                    "has no value (%g)\n",
                    agentID(), catchmentID(), p->getRow(), p->getCol(),
                    runSettings.getFullTevraFilename(0, 17, p->getCatchmentIdx(), -1, -1, -1, -1, -1).c_str(),
                    p->getGlobalCol(), p->getGlobalRow(), se);
            }
            sumSl += sl;
            sumSe += se;
        }
        // The table counts plots for this NRU but the chain has none, so the average would have
        // nothing behind it.
        if (!found) {
            printAllPlots();
            fail("Error in plot list[%d][%d]: no plot in NRU[%d]\n", agentID(), catchmentID(), n);
        }
        // The divisor comes from the table and the sum from the tagged plots, so the average holds
        // only while both agree.
        avgSlNRU[static_cast<std::size_t>(n)] = sumSl / count;
        avgSeNRU[static_cast<std::size_t>(n)] = sumSe / count;
    }
}

// Gives a start state to plots that have an NRU but no soil state yet. Plots with a state are
// skipped, so a repeated call does not reset what they have built up.
void p_liste::startSoilStateOfNewPlots(const CropSoil* soilModel) {
    if (runSettings.getCropgMdl() != 1) return;
    for (tevraPlotCell* p = firstPlot; p != nullptr; p = p->getNextPlot()) {
        if (p->getNRU() < 0 || p->hasSoilProcessState()) continue;
        // The model is fetched when the first plot needs it, so a list without new plots does not
        // fail for lack of a model.
        if (soilModel == nullptr && cropGrowthHandler != nullptr) soilModel = cropGrowthHandler->getCropSoil();
        if (soilModel == nullptr)
            fail("Error in parcel list[%d][%d]: no soil-nutrient crop model for the start state of the plots\n",
                 agentID(), catchmentID());
        p->setSoilProcessState(soilModel->getInitPro(p->getSoilType()));
        p->setHistory(soilModel->getInitLuh(p->getSoilType()));
    }
}

// Starts a walk that getNextPlotOfNRU() continues through the shared cursor. Without a match the
// cursor rests on the first plot of the chain and the result is nullptr.
tevraPlotCell* p_liste::getFirstPlotOfNRU(int n) {
    cursor = firstPlot;
    for (tevraPlotCell* p = firstPlot; p != nullptr; p = p->getNextPlot())
        if (p->getNRU() == n) {
            cursor = p;
            return p;
        }
    return nullptr;
}

// Needs a preceding getFirstPlotOfNRU() with the same n. The walk ends at the first plot of
// another NRU, leaving the cursor where it was, so it covers one unbroken run of plots.
tevraPlotCell* p_liste::getNextPlotOfNRU(int n) {
    if (cursor == nullptr) return nullptr;
    tevraPlotCell* next = cursor->getNextPlot();
    if (next == nullptr || next->getNRU() != n) return nullptr;
    cursor = next;
    return next;
}

// The first plot stands for the whole NRU. The lookup moves the shared cursor, so a call in the
// middle of a getNextPlotOfNRU() walk sends that walk back to the start.
sProc* p_liste::getSoilProcessOfNRU(int n) {
    const tevraPlotCell* p = getFirstPlotOfNRU(n);
    if (p == nullptr) {
        fail("Error Agent[%d][%d]: no plot found in NRU[%d]\n", agentID(), catchmentID(), n);
    }
    return p->getSoilProcess();
}

// Reads the first plot as getSoilProcessOfNRU() does, with the same effect on the cursor, but
// returns the nine values as a copy.
std::array<double, 9> p_liste::getHistoryOfNRU(int n) {
    const tevraPlotCell* p = getFirstPlotOfNRU(n);
    if (p == nullptr) {
        fail("Error Agent[%d][%d]: no plot found in NRU[%d]\n", agentID(), catchmentID(), n);
    }
    return p->getHistory();
}
