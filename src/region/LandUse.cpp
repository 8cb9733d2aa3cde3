// What an agent list writes about the land use of its catchment: the areas
// that the active farm households plan per MILP column, by sector, and the
// month's production solutions of its farm agents.
#include <cstdio>
#include <fstream>
#include <iostream>
#include <string>
#include <vector>

#include "agents/farm/agentF.h"
#include "agents/other/agentO.h"
#include "base/ErrorChannel.h"
#include "base/FileHandle.h"
#include "base/FormatText.h"
#include "base/OutputFile.h"
#include "base/RunNames.h"
#include "base/SettingsHandler.h"
#include "region/b_liste.h"
#include "utilities/InputTable.h"
#include "utilities/TimeHandler.h"

// Turns the cropping plans of a catchment's active farm households into a table of areas with one
// row per activity and one column per sector, and writes the month's production solutions of its
// farm agents to a separate file. For the table, a matrix is sized first, filled by a walk over
// the agent chain, then copied with IDs, names and row sums into an output table. The matrix
// dimensions act as the contract between these steps: its column count decides which sectors are
// counted and how wide the table becomes.
void b_liste::aggregateLandUseBySector(int r, const std::vector<int>& columnIDs,
                                       const std::vector<std::string>& columnNames, const std::string& fileName,
                                       int numberOfSectors) {
    const int c = numberOfSectors;
    const bool trace = runSettings.getTestFlag(TestFlag::ExportSectorLandUse);
    if (trace)
        std::cout << "    ... Allocating matrix for aggregated land uses:\n        numberOfCroppingActivities r=" << r
                  << "\n        numUserAssociations c=" << c << std::endl;
    MatrixDouble matrix;
    matrix.resizeAndFill(r, c, 0.0);
    if (trace) std::cout << "    ... Aggregating land uses sectorwise, into <matrixOfCatchmentLandUses>" << std::endl;
    sumLandUseBySector(matrix);
    if (trace) {
        std::cout << "    ... Calling output routine with InputDataTable" << std::endl;
        // The listing of every catchment carries its index.
        OutputStream out(runSettings.getOUTDIR() + "/" +
                         formatText("out%stest%sLanduse_%d", "/", "/", calendar.getCurrentModelPeriod() + 1) +
                         formatText("_%d", catchmentIndex) + ".tst");
        if (out) matrix.writeToFile(out);
    }
    writeLandUseBySectorTable(matrix, columnIDs, columnNames, fileName);
}

// Adds up the areas of active farm households only; landowners, inactive households and type 2
// agents contribute nothing. The caller must have given the matrix its final size, because its
// columns define the sectors that count.
void b_liste::sumLandUseBySector(MatrixDouble& matrix) {
    const bool trace = runSettings.getTestFlag(TestFlag::ExportSectorLandUse);
    // Keeps the size but clears the contents, so calling this again with the same matrix does not
    // add to old sums.
    matrix.resizeAndFill(matrix.rows(), matrix.cols(), 0.0);
    std::vector<int> households(static_cast<std::size_t>(matrix.cols()), 0);
    for (agent* a = Firstbetrieb; a != nullptr; a = a->getNext()) {
        if (a->getAgentType() == 0) {
            if (trace) std::cout << "           (Ignoring land owner agents!)" << std::endl;
            continue;
        }
        if (a->getAgentType() != 1 || a->getActive() != 1) continue;
        const agentF* household = asFarmHousehold(a);
        const int s = household->getSectorID();
        // A household whose sector has no column is left out without a message. With 4 columns,
        // sectors 0 to 3 are counted.
        if (s < 0 || s >= matrix.cols()) continue;
        household->addActivityAreasToObject(matrix, s);
        // These counts are only printed in the trace; the areas do not depend on them.
        ++households[static_cast<std::size_t>(s)];
        if (trace) runSettings.pauseAtCheckpoint(32);
    }
    if (trace) {
        std::cout << "Added agents from all sectors in catchment: " << catchmentIndex
                  << " Number of agents per sector:";
        for (int n : households) std::cout << " " << n;
        std::cout << std::endl;
        waitForKey();
    }
}

// Lays the table out as ID, name, sum and then one column per sector. The number of rows follows
// columnIDs, not the matrix.
void b_liste::writeLandUseBySectorTable(const MatrixDouble& matrix, const std::vector<int>& columnIDs,
                                        const std::vector<std::string>& columnNames, const std::string& fileName) {
    const int rows = static_cast<int>(columnIDs.size());
    const int c = matrix.cols();
    std::vector<std::string> names{"ID", "LpCol_", "Sum"};
    MatrixDouble types;
    // One code per table column: 3 for the IDs, 2 for the names, which are filled through
    // setString, and 1 for the sum and the sectors. The codes must stay in step with the order of
    // the headers. With 4 sectors there are 7 columns.
    types.resizeAndFill(1, c + 3, 1.0);
    types.setValue(0, 0, 3.0);
    types.setValue(0, 1, 2.0);
    for (int s = 0; s < c; ++s) names.push_back(std::to_string(s));
    if (runSettings.getTestFlag(TestFlag::TraceInputReading))
        std::cout << "          Start sector values in column: " << 3 << std::endl;
    if (runSettings.getTestFlag(TestFlag::ExportSectorLandUse)) {
        std::cout << "         ... allocating tableTemp.\n             rows: " << rows
                  << "\n             cols: " << c + 3 << std::endl;
        types.printWithPrecision();
    }
    classInputTable table;
    table.allocate(rows, c + 3, types, names);
    for (int j = 0; j < rows; ++j) {
        table.setValue(j, 0, columnIDs[static_cast<std::size_t>(j)]);
        // The checked access throws if there are fewer names than IDs, so both vectors need the
        // same order and at least as many names.
        table.setString(j, 1, columnNames.at(static_cast<std::size_t>(j)));
        double sum = 0.0;
        for (int s = 0; s < c; ++s) {
            // Activities beyond the last matrix row are written as zeros instead of reading
            // outside the matrix.
            const double v = j < matrix.rows() ? matrix.getValue(j, s) : 0.0;
            // Sector columns start at 3, behind the three leading ones: sector 0 goes to column 3
            // and sector 2 to column 5.
            table.setValue(j, 3 + s, v);
            sum += v;
        }
        // Set once the row's sectors are added up: areas of 2, 0 and 3.5 give 5.5.
        table.setValue(j, 2, sum);
    }
    if (runSettings.getTestFlag(TestFlag::Livestock) || runSettings.getTestFlag(TestFlag::TraceRun))
        std::cout << "Saving land use, aggregated by sector. Filename: " << fileName << std::endl;
    // The filter finds its column by header text, so renaming "Sum" in the list of headers means
    // changing it here as well.
    table.writeFilteredToFile(fileName, "Sum", 0.0);
    if (runSettings.getTestFlag(TestFlag::ExportSectorLandUse) || runSettings.getTestFlag(TestFlag::TraceRun) ||
        runSettings.getTestFlag(TestFlag::TraceInputReading))
        std::cout << " -----------------------------\n Written to file: \n Land uses, aggregated at sector level, for "
                     "catchment: "
                  << catchmentIndex << "\n Filename: " << fileName << std::endl;
}

// Writes a header and then the solutions in chain order, for active farm households and for all
// type 2 agents. The name is built from catchment, period and month, which keeps the files of
// different months apart.
void b_liste::writeAgentSolutionsOfMonth() {
    const std::string name = runSettings.getFullTevraFilename(
        14, 1107, catchmentIndex, calendar.getCurrentModelPeriod(), calendar.getCurrentModelMonth(), 0, 0, 0);
    if (runSettings.getTestFlag(TestFlag::TraceRun) || runSettings.getTestFlag(TestFlag::TraceInputReading))
        std::cout << "Saving file: " << name << std::endl;
    const OutputFile file(name, "w");
    if (!file) {
        failWriting("Error when writing %s\n", name.c_str());
    }
    writeIrrigationTraceHeader(file.get());
    for (agent* a = Firstbetrieb; a != nullptr; a = a->getNext()) {
        if (a->getAgentType() == 1 && a->getActive() == 1)
            asFarmHousehold(a)->printProductionSolutionByActivity(file.get());
        else if (a->getAgentType() == 2)
            asOtherFarms(a)->printProductionSolutionByActivity(file.get());
    }
}

// Repeats the timing block that the monthly routine prints on screen, here into a file that the
// caller opened and will release.
void b_liste::writeIrrigationTraceHeader(std::FILE* file) const {
    const std::string line62(62, '=');
    const std::string line63(63, '=');
    std::fprintf(file, " %s\n", line62.c_str());
    // The blank after the line break belongs to the next line: it indents the 63-character rule
    // that follows.
    std::fprintf(file, " X        CORE ROUTINE OF NIRT MODEL                          X\n ");
    std::fprintf(file, "%s\n\n", line63.c_str());
    std::fprintf(file, "\t  [Model Year / month:  %2d / %2d  ... (internal counting: %d / %d)] .\n\n",
                 calendar.getYear(), calendar.getMonth(), calendar.getCurrentModelPeriod(),
                 calendar.getCurrentModelMonth());
    std::fprintf(file, "\t   ...  timing of model ...  \n");
    std::fprintf(file, "\t        START modeling   :  year: %d  month: %d\n", calendar.getStartYear(),
                 calendar.getStartMonth());
    std::fprintf(file, "\t        END   modeling   :  year: %d  month: %d\n\n", calendar.getStopYear(),
                 calendar.getStopMonth());
    std::fprintf(file, "\t\t\t  Irrigation period (for coupling) :  months: %d - %d\n\n",
                 calendar.getIrrigationStartMonth(), calendar.getIrrigationStopMonth());
    std::fprintf(file, "\t  AGENTS IRRIGATE THEIR PLOTS [MONTH %d]", calendar.getCurrentModelMonth());
    std::fprintf(file, "\n\n%s\n\n", line63.c_str());
}
