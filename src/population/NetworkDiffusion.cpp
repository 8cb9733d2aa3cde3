// The yearly diffusion of innovations through a network (users, exposure and
// the segments' accessibility decisions) and the network's statistics tables:
// users, area, gross margin and value added per innovation and period, and
// per-segment counts of farm exits and possible planning errors.
#include <cstdio>
#include <string>
#include <vector>

#include "base/ErrorChannel.h"
#include "base/FileHandle.h"
#include "base/OutputFile.h"
#include "base/RequiredLink.h"
#include "base/RunNames.h"
#include "base/SettingsHandler.h"
#include "base/TestFlags.h"
#include "population/s_liste.h"
#include "utilities/TimeHandler.h"

namespace {

// Besides the header lines, this flag decides whether rows of the statistics tables start with a
// readable name or a numeric code.
bool headers(const SettingsHandler& runSettings) { return runSettings.getTestFlag(TestFlag::OutputHeaderLines); }
bool trace(const SettingsHandler& runSettings) { return runSettings.getTestFlag(TestFlag::WriteInputsBack); }

}  // namespace

// Enters one household in the starting stock. Row 1 of users and area belongs to model period 0,
// with column 0 as the total over the network. In the three segment tables column 0 holds the
// starting number of households, and the exits of later periods stand in the columns to its right.
void s_liste::addAgentToStatistics(int segmentId, double areaOfAgent) {
    users.addValue(1, 0, 1.0);
    area.addValue(1, 0, areaOfAgent);
    planningErrors.addValue(segmentId, 0, 1.0);
    voluntaryExits.addValue(segmentId, 0, 1.0);
    forcedExits.addValue(segmentId, 0, 1.0);
}

// These four add to the network total in column 0 of the current period's row, which is the period
// plus 1 because row 0 holds the innovation IDs. writeInnovationTable divides by these totals to
// get the shares.
void s_liste::addUsers(int n) { users.addValue(calendar.getCurrentModelPeriod() + 1, 0, n); }
void s_liste::addArea(double x) { area.addValue(calendar.getCurrentModelPeriod() + 1, 0, x); }
void s_liste::addTotalGM(double x) { totalGM.addValue(calendar.getCurrentModelPeriod() + 1, 0, x); }
void s_liste::addValueAdded(double x) { valueAdd.addValue(calendar.getCurrentModelPeriod() + 1, 0, x); }

// Segment tables are laid out the other way round from the innovation tables: the segment is the
// row and the period plus 1 is the column.
void s_liste::countFarmExit(int voluntary, int segmentId) {
    MatrixDouble& table = voluntary != 0 ? voluntaryExits : forcedExits;
    table.addValue(segmentId, calendar.getCurrentModelPeriod() + 1, 1.0);
}

// Starts from the household count in column 0 and takes off both kinds of exit in columns 1 to q.
// With 40 at the start, 3 voluntary and 1 forced exit in column 1 and 2 voluntary in column 2, q =
// 2 gives 34. q is a column number, so the state after model period p needs q = p + 1; q = 0
// returns the starting count.
int s_liste::getRemainingAgentsOfSegment(int q, int segmentId) const {
    int remaining = static_cast<int>(voluntaryExits.getValue(segmentId, 0));
    for (int c = 1; c <= q; ++c) {
        remaining -= static_cast<int>(voluntaryExits.getValue(segmentId, c));
        remaining -= static_cast<int>(forcedExits.getValue(segmentId, c));
    }
    return remaining;
}

// Collects all object IDs that belong to innovation j and hands them to the catchment in a single
// query. j counts from 0 and must be a valid index, since at() throws otherwise; k serves the
// trace output alone. A null catchment yields an empty result, so callers can add it up without a
// test.
InnovationUsers s_liste::findUsersOfInnovation(const NetworkHouseholds* catchment, int k, int j) const {
    InnovationUsers found;
    if (!catchment) return found;
    if (trace(runSettings)) std::printf("... searching for users of an innovation\n");
    const MatrixDouble& ids = catalogue.objectIdsPerInnovation.at(static_cast<std::size_t>(j));
    std::vector<int> objectIds;
    objectIds.reserve(static_cast<std::size_t>(ids.rows()));
    for (int r = 0; r < ids.rows(); ++r) objectIds.push_back(static_cast<int>(ids.getValue(r, 0)));
    found = catchment->findUsersOfObjects(networkId, objectIds);
    if (trace(runSettings)) {
        // The innovation's ID comes from row 0 of the users table, where innovation j sits in
        // column j + 1.
        std::printf("Sub-catchment[%d] Network[%d] Innovation[%d] Users[%d]\n", k, networkId,
                    static_cast<int>(users.getValue(0, j + 1)), found.users);
    }
    return found;
}

// Works on one object ID instead of a whole innovation and sums over its holders itself. Each
// holder returned adds one user, so a household listed twice would count twice.
InnovationUsers s_liste::countUsersInSubcatchment(const NetworkHouseholds* catchment, int k, int objectID) const {
    InnovationUsers found;
    if (!catchment) return found;
    for (const ObjectHolder& holder : catchment->findHoldersOfObject(networkId, objectID)) {
        ++found.users;
        found.area += holder.area;
        found.margBenefit += holder.margBenefit;
        found.valueAdded += holder.valueAdded;
        if (trace(runSettings))
            std::printf("Sub-catchment[%d] Netzwork[%d] Innovation[%d] Users[%d]\n", k, networkId, objectID, holder.id);
    }
    // Closes the trace list with -1 where the lines above print a holder's ID.
    if (trace(runSettings))
        std::printf("Sub-catchment[%d] Netzwork[%d] Innovation[%d] Users[%d]\n", k, networkId, objectID, -1);
    return found;
}

// Measures how far each innovation has spread in the current period, stores the figures in row p +
// 1 and lets the segments decide on access for the next period from them. At the end it appends
// every segment's state to the network's output file.
void s_liste::updateAccessibilityOfInnovations(const std::vector<const NetworkHouseholds*>& catchments) {
    const int p = calendar.getCurrentModelPeriod();
    int households = 0;
    for (const NetworkHouseholds* list : catchments) {
        if (list) households += list->countFarmHouseholdsOfNetwork(networkId);
    }
    // In period 0 the counted households replace whatever total addAgentToStatistics has built up.
    // In later periods this method leaves column 0 alone.
    if (p == 0) users.setValue(1, 0, households);
    // Avoids a division by zero in the exposure. The return also skips the output file, so a
    // network without households adds no rows in this round.
    if (households == 0) return;

    const int rounds = catalogue.setup.roundsOfFirstMarket();
    const int innovations = getNumInnovations();
    for (int j = 0; j < innovations; ++j) {
        const int innovationId = static_cast<int>(users.getValue(0, j + 1));
        InnovationUsers total;
        for (std::size_t k = 0; k < catchments.size(); ++k) {
            const InnovationUsers found = findUsersOfInnovation(catchments[k], static_cast<int>(k), j);
            total.users += found.users;
            total.area += found.area;
            total.margBenefit += found.margBenefit;
            total.valueAdded += found.valueAdded;
        }
        // Values are set, not added, so a further round at the same model period overwrites the
        // figures of the one before.
        users.setValue(p + 1, j + 1, total.users);
        area.setValue(p + 1, j + 1, total.area);
        totalGM.setValue(p + 1, j + 1, total.margBenefit);
        valueAdd.setValue(p + 1, j + 1, total.valueAdded);
        // Share of the network's households that use the innovation: 30 users among 120 households
        // give 0.25. The cast keeps the division from being done in integers.
        const double exposure = total.users >= 1 ? static_cast<double>(total.users) / households : 0.0;
        if (trace(runSettings))
            std::printf("Network[%d]: Innovation[%d] Exposure[%5.3f]\n", networkId, innovationId, exposure);
        // In the last round there is no following period to decide for. The users and areas have
        // been stored by then, so the statistics stay complete.
        if (p == rounds - 1) continue;
        // The segment with the lowest threshold follows the fixed calendar of
        // its innovations; the others follow the run's communication mode.
        for (segment* s = firstSegment.get(); s; s = s->getNextSegment()) {
            if (trace(runSettings)) {
                std::printf("... updating accessibility in segment[%d][%d] with threshold[%f]\n", s->getSegmentId(),
                            networkId, s->getNetworkThreshold());
            }
            // The exposure measured in period p takes effect in p + 1. The first segment is passed
            // mode 3 whatever the run's setting is.
            s->makeInnovationAccessible(p + 1, j, s == firstSegment.get() ? 3 : catalogue.setup.komm, exposure);
        }
        if (trace(runSettings)) std::printf("\n");
    }

    const std::string name = runSettings.getOUTDIR() + "/out/" + runSettings.getSimulationName() +
                             "InnovationsInNetwork" + std::to_string(networkId) + ".out";
    // The first successful call of a run replaces an existing file and later ones append. The flag
    // is set after the check, so a failed opening does not count as a start.
    OutputFile file(name, innovationsFileStarted ? "a" : "w");
    if (!file) {
        fail("Error when appending to %s\n", name.c_str());
    }
    innovationsFileStarted = true;
    // Rows carry the number of the period's tables: every spin-up round runs
    // at model period 0 and appends here, so the rounds still to run tell
    // them apart (-1 and 0 for two rounds, then 1 for the first period).
    const int tableNumber = p + 1 - runSettings.getNumberSpinUpRounds();
    for (const segment* s = firstSegment.get(); s; s = s->getNextSegment())
        s->writeInnovationTable(file.get(), tableNumber);
}

void segment::writeInnovationTable(std::FILE* file, int period) const {
    // The method runs once per segment and round, so with headers switched on the header line
    // recurs before every block of rows.
    if (headers(runSettings)) std::fprintf(file, "segmentID\tperiod\tinnovID\tavailable\taccessible\texposure\n");
    for (const innovationInSegment& row : innovationsInSegment) {
        std::fprintf(file, "%d\t%d\t", segmentId, period);
        std::fprintf(file, "%d\t%d\t%d\t%f\n", row.innovationID, row.available, row.accessible, row.exposure);
    }
}

// Reads row p + 1, which updateAccessibilityOfInnovations fills for the innovations and the add
// methods fill for the total. Both must have run for the period before this table is written.
void s_liste::writeInnovationTable(FILE* file) const {
    const int r = calendar.getCurrentModelPeriod() + 1;
    const int innovations = users.cols() - 1;
    if (headers(runSettings)) {
        std::fprintf(file, "infoType");
        std::fprintf(file, "\t%s\t%s", "networkID", "total");
        for (int j = 1; j <= innovations; ++j) std::fprintf(file, "\t%s%d", "innov", j);
        std::fprintf(file, "\n");
    }
    struct Line {
        const char* name;
        const char* code;
        const MatrixDouble* table;
    };
    const Line values[] = {{"numUsers", "06", &users},
                           {"areaUsed", "07", &area},
                           {"margBenefit", "08", &totalGM},
                           {"valueAdded", "09", &valueAdd}};
    for (const Line& line : values) {
        std::fprintf(file, "%s\t%10d", headers(runSettings) ? line.name : line.code, networkId);
        for (int c = 0; c <= innovations; ++c) {
            // The tables store doubles, so user counts are recognised by the table's address and
            // printed as whole numbers.
            if (line.table == &users) {
                std::fprintf(file, "\t%10d", static_cast<int>(users.getValue(r, c)));
            } else {
                std::fprintf(file, "\t%10.4f", line.table->getValue(r, c));
            }
        }
        std::fprintf(file, "\n");
    }
    const Line shares[] = {{"shareUsers", "10", &users},
                           {"shareArea", "11", &area},
                           {"shareMargBen", "12", &totalGM},
                           {"shareValAdd", "13", &valueAdd}};
    for (const Line& line : shares) {
        // The total's own share is written as a fixed 1.0, even where the total is zero.
        std::fprintf(file, "%s\t%10d\t%10.4f", headers(runSettings) ? line.name : line.code, networkId, 1.0);
        const double total = line.table->getValue(r, 0);
        for (int c = 1; c <= innovations; ++c) {
            // Each innovation is divided by column 0 of the same row: an area of 25 out of 200
            // prints 0.1250. A total of zero gives shares of 0 instead of a division by zero.
            std::fprintf(file, "\t%10.4f", total != 0.0 ? line.table->getValue(r, c) / total : 0.0);
        }
        std::fprintf(file, "\n");
    }
}

void s_liste::writeSegmentTable(FILE* file) const {
    const int p = calendar.getCurrentModelPeriod();
    if (headers(runSettings)) {
        std::fprintf(file, "typeInfo\tnetworkID\tsegmentID\tnumAgents\tplanningErrors\tvoluntaryExits\tforcedExits\n");
    }
    // Segment IDs run from 0 to lastSegmentId inclusive, and every one gets a row, even if no
    // household is left in it.
    for (int id = 0; id <= lastSegmentId; ++id) {
        std::fprintf(file, "%s\t", headers(runSettings) ? "exits" : "15");
        std::fprintf(file, "%10d\t%10d\t", networkId, id);
        // Passing p + 1 includes the exits of the current period, so the number is what remains
        // after them, while the exit columns that follow show this period alone.
        std::fprintf(file, "%10d\t", getRemainingAgentsOfSegment(p + 1, id));
        std::fprintf(file, "%10d\t", static_cast<int>(planningErrors.getValue(id, p + 1)));
        std::fprintf(file, "%10d\t", static_cast<int>(voluntaryExits.getValue(id, p + 1)));
        std::fprintf(file, "%10d\n", static_cast<int>(forcedExits.getValue(id, p + 1)));
    }
}

void s_liste::writeNetworkStatistics(FILE* file) const {
    const int komm = catalogue.setup.komm;
    // Each table is preceded by the communication mode, so that outputs of runs with different
    // modes can be told apart. The tables are written whole, with all periods.
    std::fprintf(file, "Users\t%10d\n\n", komm);
    users.write(file);
    std::fprintf(file, "Area\t%10d\n\n", komm);
    area.write(file);
    std::fprintf(file, "TotalGM\t%10d\n\n", komm);
    totalGM.write(file);
    std::fprintf(file, "ValueAdd\t%10d\n\n", komm);
    valueAdd.write(file);
}

void s_liste::writeExitStatistics(FILE* file) const {
    std::fprintf(file, "%s", headers(runSettings) ? "possible planning errors in network:" : "14");
    std::fprintf(file, "\t%10d\n\n", networkId);
    // The full tables include column 0, which holds the starting number of households per segment
    // and no errors or exits.
    planningErrors.write(file);
    std::fprintf(file, "%s", headers(runSettings) ? "\nvoluntary exits in network:" : "\n14");
    std::fprintf(file, "\t%10d\n\n", networkId);
    voluntaryExits.write(file);
    std::fprintf(file, "%s", headers(runSettings) ? "\nforced exits in network:" : "\n15");
    std::fprintf(file, "\t%10d\n\n", networkId);
    forcedExits.write(file);
}
