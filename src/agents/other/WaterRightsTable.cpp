/*
 * Keeps shares of inflows in a two-column table, merging repeated additions to one inflow into a
 * single row, and copies the table out scaled down to one plot.
 */
#include "agents/other/WaterRightsTable.h"

void addToWaterRightsTable(MatrixDouble& table, int inflowID, double share) {
    const int rows = table.getRows();
    if (rows == 0) {
        table.resizeAndFill(1, 2, 0.0);
        table.setValue(0, 0, inflowID);
        table.setValue(0, 1, share);
        return;
    }
    // All rows are searched for the inflow before a free one is taken, so an inflow does not end
    // up with two rows.
    for (int r = 0; r < rows; ++r) {
        if (static_cast<int>(table.getValue(r, 0)) == inflowID) {
            table.setValue(r, 1, table.getValue(r, 1) + share);
            return;
        }
    }
    for (int r = 0; r < rows - 1; ++r) {
        if (table.getValue(r, 0) == -1.0) {
            table.setValue(r, 0, inflowID);
            table.setValue(r, 1, share);
            return;
        }
    }
    table.addRow();
    // The old row count is the index of the row just added.
    table.setValue(rows, 0, inflowID);
    table.setValue(rows, 1, share);
}

void copyWaterRightsTablePerPlot(const MatrixDouble& table, int numberOfPlots, PlotWaterRights& record) {
    // The whole record is reset first, as it may be longer than the table.
    for (auto& e : record) e = {-1, -1.0};
    for (int r = 0; r < table.getRows() && r < static_cast<int>(record.size()); ++r) {
        const double share = table.getValue(r, 1);
        if (share == -1.0) continue;
        // A share of 6.0 over 4 plots gives 1.5; the plot count must not be zero.
        record[static_cast<std::size_t>(r)] = {static_cast<int>(table.getValue(r, 0)),
                                               share / static_cast<double>(numberOfPlots)};
    }
}
