/*
 * Answers an agent's questions about where its rows and columns sit in a MILP template. The
 * look-ups check their index against the size of the list or table they read and end in fail()
 * when it lies outside. The search from a column back to its TSPC entry differs: it reports a miss
 * by returning false, and works from an index built on demand out of actTSPC and kept between
 * calls.
 */
#include "milp/MilpLayout.h"

#include "base/ErrorChannel.h"
#include "base/SettingsHandler.h"

namespace {
// Callers must rule out negative values first, since the cast would turn -1 into a huge index.
std::size_t at(int i) { return static_cast<std::size_t>(i); }

template <class T>
const T& tableEntry(const std::vector<T>& table, int i, const char* name) {
    // An empty table refuses every index, 0 included.
    if (i < 0 || i >= static_cast<int>(table.size())) {
        fail("Error in <mpPrbl>: entry[%d] outside the table '%s' of %d entries\n", i, name,
             static_cast<int>(table.size()));
    }
    return table[at(i)];
}
}  // namespace

int MilpLayout::investmentSoilRow(int i) const {
    if (i < 0 || i >= static_cast<int>(investmentSoilRows.size())) {
        fail(
            "Error in <mpPrbl::getRowInvestmentSoilConstraint>: index[%d] outside the %d "
            "investment soil rows\n",
            i, static_cast<int>(investmentSoilRows.size()));
    }
    return investmentSoilRows[at(i)];
}

int MilpLayout::stoverColumn(int nru) const {
    if (nru < 0 || nru >= static_cast<int>(colStv.size())) {
        fail("Error in <mpPrbl::getStoverColumn>: NRU[%d] outside the %d stover columns\n", nru,
             static_cast<int>(colStv.size()));
    }
    return colStv[at(nru)];
}

const TspcActivity& MilpLayout::tspc(int activity, int nru) const {
    // Both indices are checked separately because a bad pair can still land inside the flat table:
    // with 3 NRUs, activity 0 and NRU 4 would give entry 4, which belongs to activity 1, NRU 1.
    if (activity < 0 || activity >= numTspcActivities || nru < 0 || nru >= numTspcNrus) {
        fail(
            "Error in <mpPrbl::getTspc>: crop activity[%d] or NRU[%d] outside the TSPC table of "
            "%d activities and %d NRUs\n",
            activity, nru, numTspcActivities, numTspcNrus);
    }
    // With 3 NRUs, activity 2 and NRU 1 read entry 2 * 3 + 1 = 7.
    return actTSPC[at(activity * numTspcNrus + nru)];
}

const AgentAttributeToLP& MilpLayout::agentAttribute(int i) const {
    return tableEntry(agentAttributesToLP, i, "agentAttributesToLP");
}
const PlotCapacityConstraint& MilpLayout::plotCapacity(int i) const {
    return tableEntry(plotCapacityConstraints, i, "plotCapacityConstraints");
}
const RemDurationConstraint& MilpLayout::remDuration(int i) const {
    return tableEntry(remDurationConstraints, i, "remDurationConstraints");
}
const LandscapeAttributeToLP& MilpLayout::landscapeAttribute(int i) const {
    return tableEntry(landscapeAttributesToLP, i, "landscapeAttributesToLP");
}
const ChangingLpCoefficient& MilpLayout::changingLpCoefficient(int i) const {
    return tableEntry(changingLpCoefficients, i, "changingLpCoefficients");
}
const ConversionEE& MilpLayout::conversionEE(int i) const { return tableEntry(conversionsEE, i, "conversionsEE"); }

bool MilpLayout::findTspcActivityOfColumn(int column, int& activity, int& nru, int settingsNrus) const {
    // The index holds, per MILP column, the last match of a search over the
    // activities and, inside, the NRUs (the highest activity, then the
    // highest NRU); it is built for the number of NRUs the settings give.
    const int nrus = numTspcNrus < settingsNrus ? numTspcNrus : settingsNrus;
    // Rebuilt only when the effective NRU count changes; a change to actTSPC alone is not noticed
    // here.
    if (tspcIndexNrus != nrus) {
        tspcIndex.clear();
        for (int a = 0; a < numTspcActivities; ++a) {
            for (int n = 0; n < nrus; ++n) {
                // The stride stays numTspcNrus even when fewer NRUs are searched, because the
                // table is laid out for the full count.
                const int col = actTSPC[at(a * numTspcNrus + n)].colLP;
                if (col < 0) continue;
                // Grows to the highest column seen, so column 7 in an empty index makes 8 entries,
                // with the gaps marked {-1, -1}.
                if (at(col) >= tspcIndex.size()) tspcIndex.resize(at(col) + 1, {-1, -1});
                // Overwriting makes the last match win: if activities 0 and 2 both use column 7,
                // activity 2 remains.
                tspcIndex[at(col)] = {a, n};
            }
        }
        tspcIndexNrus = nrus;
    }
    // The sign test comes before the cast in at(); on false, activity and nru keep the caller's
    // values.
    if (column < 0 || at(column) >= tspcIndex.size() || tspcIndex[at(column)].first < 0) return false;
    activity = tspcIndex[at(column)].first;
    nru = tspcIndex[at(column)].second;
    return true;
}

void MilpLayout::release() {
    conversionsEE.clear();
    changingLpCoefficients.clear();
    agentAttributesToLP.clear();
    landscapeAttributesToLP.clear();
    actTSPC.clear();
    tspcIndexNrus = -1;
}
