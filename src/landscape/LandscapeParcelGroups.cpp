// Parcel groups of a sector's landscape: founding them from the owners'
// holdings, growing them over neighbouring cells, splitting them by user
// and removing empty ones.
#include <cstdio>
#include <deque>
#include <map>
#include <string>

#include "base/ErrorChannel.h"
#include "base/OutputFile.h"
#include "base/RunNames.h"
#include "base/SettingsHandler.h"
#include "kernel/agent.h"
#include "landscape/PlotHolder.h"
#include "landscape/SectorLinks.h"
#include "landscape/ldscape.h"
#include "landscape/parcelGroup.h"
#include "utilities/FileHelpers.h"
#include "utilities/TimeHandler.h"

namespace {
// A queued neighbour and the step by which it was reached.
struct QueuedCell {
    // Row and column are landscape positions, not catchment-map ones.
    int row;
    int col;
    int direction;
};

// Row and column steps of the direction codes 1 to 8, and their opposites.
constexpr int ROW_STEP[9] = {0, 0, 0, 1, -1, -1, -1, 1, 1};
// Both step tables share the code as index: code 5 moves one row and one column down in index, and
// its opposite, code 8, moves one up in both.
constexpr int COL_STEP[9] = {0, -1, 1, 0, 0, -1, 1, -1, 1};
// Entry 0 is a filler. Since codes 1 to 8 have nonzero opposites, a cameFrom of 0 blocks no
// direction, which the founding cell relies on.
constexpr int OPPOSITE[9] = {0, 2, 1, 4, 3, 8, 7, 6, 5};
// Direction code tried for each m of the rotating neighbour order.
constexpr int CODE_OF_M[8] = {1, 2, 4, 3, 5, 8, 6, 7};

// Casts sideways from the agent base to the plot-holder base of the same object. A null agent also
// gives a null cast and ends the run.
PlotHolder& farmHouseholdHolder(agent* a) {
    auto* holder = dynamic_cast<PlotHolder*>(a);
    if (holder == nullptr) {
        fail("Error: 'b_liste' dynamic_cast to agentF failed\n");
    }
    return *holder;
}
}  // namespace

void ldscape::addParcelGroup(std::unique_ptr<parcelGroup> group) { parcelGroups.push_back(std::move(group)); }

// The group starts without a user (-1). The landscape owns it, and the returned pointer is valid
// until the group is deleted. If the position has no cell, the group is still created but stays
// empty.
parcelGroup* ldscape::newParcelGroup(int row, int col, agent& a) {
    auto group = std::make_unique<parcelGroup>(runSettings, a.getAgentID(), -1, catchmentIdx, sectorIdx, 0, 0.0, links);
    parcelGroup* raw = group.get();
    addParcelGroup(std::move(group));
    if (tevraPlotCell* cell = cellAt(row, col)) raw->addPlotAndInitWithOwner(cell, a);
    return raw;
}

void ldscape::addCellToParcelGroup(int row, int col, parcelGroup* group, agent& a) {
    if (tevraPlotCell* cell = cellAt(row, col)) group->addPlotAndInitWithOwner(cell, a);
}

// Null means either that the position has no cell or that the cell is in no group yet.
parcelGroup* ldscape::getParcelGroupOfCell(int row, int col) const {
    const tevraPlotCell* cell = cellAt(row, col);
    return cell == nullptr ? nullptr : cell->getParcelGroup();
}

// Erasing moves later groups down by one position, so a caller looping by index must not advance
// afterwards. The owner's registry has to drop its pointer before the erase destroys the group.
void ldscape::deleteEmptyParcelGroup(int position) {
    parcelGroup* group = parcelGroups[static_cast<std::size_t>(position)].get();
    if (group->getNumberOfPlots() != 0) {
        fail("Error: can only delete empty parcel groups\n");
    }
    SectorLinks& l = getSectorLinks();
    // Only under the parcel-group market (mode 4) does the owner's list hold it.
    if (group->getUser() == -1) {
        if (group->getOwner() >= 0 && runSettings.getLandmMdl() == 4) {
            if (agent* owner = l.getAgentByID(group->getOwner())) {
                if (auto* holder = dynamic_cast<PlotHolder*>(owner)) holder->unregisterParcelGroup(group);
            }
        }
    } else if (agent* user = l.getAgentByID(group->getUser()); user != nullptr && user->getAgentType() == 1) {
        farmHouseholdHolder(user);
    }
    parcelGroups.erase(parcelGroups.begin() + position);
}

// Valid types run from 0 to getTypen() - 1, so with five types 0 to 4 pass and -1 or 5 ends the
// run.
void ldscape::checkSoilTypeOfOwnedCell(const tevraPlotCell& cell) const {
    const int t = cell.getSoilType();
    if (t < 0 || t > runSettings.getTypen() - 1) {
        fail(
            "Error in soil map: Invalid soil type %d owned by agent (range of soil types given in BData/NSOILS 0 -> "
            "%d \n%s: the owned plot in cell (column %d, row %d) has soil type %d\n",
            t, runSettings.getTypen() - 1,
            runSettings.getFullTevraFilename(0, 2, cell.getCatchmentIdx(), -1, -1, -1, -1, -1).c_str(),
            cell.getGlobalCol(), cell.getGlobalRow(), t);
    }
}

// Scans the cells row by row and founds a group at each owned cell that has none. A holding that
// is scattered, or larger than the maximum group size, therefore ends up as several groups.
void ldscape::createParcelGroupsOfAgents() {
    SectorLinks& l = getSectorLinks();
    for (int r = 0; r < rows; ++r) {
        for (int c = 0; c < cols; ++c) {
            tevraPlotCell* cell = cellAt(r, c);
            if (cell == nullptr || cell->getParcelGroup() != nullptr) continue;
            const int mapId = cell->getAgentMapId();
            agent* owner = l.searchAgent(mapId, catchmentIdx, sectorIdx);
            if (owner == nullptr) {
                if (mapId != -1) {
                    warn("Info: Cell %d, %d with [AgentMapID = %d != -1] not owned by any existing agent \n",
                         l.toGlobalColumn(c), l.toGlobalRow(r), mapId);
                }
                continue;
            }
            // The check comes first so that an invalid type never reaches the sector's count. Only
            // the founding cell is counted here; growParcelGroup counts the cells it adds.
            checkSoilTypeOfOwnedCell(*cell);
            l.incrementCountAt(cell->getSoilType());
            newParcelGroup(r, c, *owner);
            growParcelGroup(r, c, *owner, true);
        }
    }
}

// Breadth-first growth from a cell that must already belong to a group, because that group is
// fetched once and then filled. Cells join when their map id equals the agent's farmstead id and
// they are in no group.
void ldscape::growParcelGroup(int row, int col, agent& a, bool checkSoil) {
    parcelGroup* group = getParcelGroupOfCell(row, col);
    const int farmstead = a.getFarmsteadID();
    const bool diagonal = getParcelGroupDiagonal() != 0;
    std::deque<QueuedCell> queue;
    // Skips positions off the grid and the step straight back to the cell just left. A cell can
    // still be queued several times by different neighbours; the group test after dequeuing drops
    // the repeats.
    auto tryQueue = [&](int r, int c, int code, int cameFrom) {
        if (r < 0 || r >= rows || c < 0 || c >= cols) return;
        if (cameFrom == OPPOSITE[code]) return;
        queue.push_back({r, c, code});
    };
    // Diagonal neighbours are queued ahead of the straight ones, so they join first when the size
    // limit cuts the growth short.
    if (diagonal)
        for (int code : {5, 8, 6, 7}) tryQueue(row + ROW_STEP[code], col + COL_STEP[code], code, 0);
    for (int code : {1, 2, 4, 3}) tryQueue(row + ROW_STEP[code], col + COL_STEP[code], code, 0);

    // Counts the group's cells including the founding one: with a maximum size of 3 at most two
    // more join, with 1 none.
    int i = 1;
    const int k = diagonal ? 8 : 4;
    while (!queue.empty() && i < getMaxParcelGroupSize()) {
        const QueuedCell entry = queue.front();
        queue.pop_front();
        tevraPlotCell* cell = cellAt(entry.row, entry.col);
        if (cell == nullptr || cell->getAgentMapId() != farmstead || cell->getParcelGroup() != nullptr) continue;
        ++i;
        addCellToParcelGroup(entry.row, entry.col, group, a);
        if (checkSoil) {
            checkSoilTypeOfOwnedCell(*cell);
            getSectorLinks().incrementCountAt(cell->getSoilType());
        }
        for (int j = 0; j < k; ++j) {
            // The first direction tried shifts with the cell count. Without diagonals, the first
            // added cell has i = 2, so m runs 2, 3, 0, 1 and the codes are 4, 3, 1, 2. With k = 4,
            // m stays below 4 and never selects a diagonal code.
            const int m = ((i % k) + j) % k;
            const int code = CODE_OF_M[m];
            tryQueue(entry.row + ROW_STEP[code], entry.col + COL_STEP[code], code, entry.direction);
        }
    }
}

// The stage is part of the file name, so the tables from before and after the update of one period
// lie side by side.
void ldscape::writeParcelGroupTable(const char* stage) const {
    const std::string name =
        formatText("%s/out/test/%sparcelGroups%sExistingRentalsUpdate_%d_%d_%d.tst", runSettings.getOUTDIR().c_str(),
                   runSettings.getSimulationName().c_str(), stage, catchmentIdx, sectorIdx, getCurrentPeriod());
    std::FILE* file = openWrittenFile(name, "w");
    if (file == nullptr) {
        failWriting("Error when writing %s\n", name.c_str());
    }
    std::fprintf(file,
                 "parcelGroupID\townerParcelGroup\tuserParcelGroup\tplotMapX\tplotMapY\tplotStatus\tparcelOwnerID\t"
                 "plotUserID\tsecR\tsecC\n");
    for (const auto& group : parcelGroups) group->printTable(file, catchmentIdx, sectorIdx);
    closeWrittenFile(file, name);
}

// Loops by index because splitByUser appends groups to the same vector, which would invalidate
// iterators. The appended groups are visited too but are not split again, as their plots share one
// user. After a deletion the next group has moved into the current position, so the index stays.
void ldscape::updateParcelGroupsForExistingRentals() {
    if (runSettings.getTestFlag(TestFlag::RentalMarketOnScreen)) writeParcelGroupTable("Before");
    std::size_t position = 0;
    while (position < parcelGroups.size()) {
        parcelGroup* group = parcelGroups[position].get();
        group->splitByUser(*this);
        if (group->getNumberOfPlots() == 0)
            deleteEmptyParcelGroup(static_cast<int>(position));
        else
            ++position;
    }
    if (runSettings.getTestFlag(TestFlag::RentalMarketOnScreen)) writeParcelGroupTable("After");
}

// Moves each plot whose user differs from the group's into a new group for that user. A group of
// user -1 with plots used by -1, 7, 7 and 12 keeps the first plot and yields a group of two for 7
// and a group of one for 12. If no plot stays, the emptied group is left for the caller to delete.
void parcelGroup::splitByUser(ldscape& landscape) {
    SectorLinks& l = links();
    std::map<int, parcelGroup*> groupOfUser;
    std::vector<parcelGroup*> created;
    // removePlot changes the set, so the loop runs over a copy.
    const PlotSet snapshot = plots;
    for (tevraPlotCell* plot : snapshot) {
        const int plotUser = plot->getUser();
        if (plotUser == user) continue;
        auto found = groupOfUser.find(plotUser);
        if (found == groupOfUser.end()) {
            auto fresh = std::make_unique<parcelGroup>(runSettings, owner, plotUser, catchmentIdx, sectorIdx, 0, 0.0,
                                                       sectorLinks);
            parcelGroup* raw = fresh.get();
            landscape.addParcelGroup(std::move(fresh));
            // Parcel lists hold the groups they use only under the
            // parcel-group market (mode 4): there the tenant registered the
            // group being split when the plot reached it and now holds the
            // new one instead. In the other modes no list holds groups.
            if (agent* userAgent = l.getAgentByID(plotUser); userAgent != nullptr && userAgent->getAgentType() == 1) {
                // The cast is checked in every market mode, although the holder is used only in
                // mode 4.
                PlotHolder& holder = farmHouseholdHolder(userAgent);
                if (runSettings.getLandmMdl() == 4) {
                    holder.unregisterParcelGroup(this);
                    holder.registerParcelGroup(raw);
                }
            }
            found = groupOfUser.emplace(plotUser, raw).first;
            created.push_back(raw);
        }
        removePlot(plot);
        found->second->addPlot(plot);
    }
    // Runs after all plots have moved, so that duration and rent are derived from the complete
    // groups.
    for (parcelGroup* g : created) {
        g->updateDurationFromPlots();
        g->updateRentFromPlots();
    }
}
