// The catchment's routing of return flows between its sectors: the surface
// and lateral routing matrices, the month's return flows reported by the
// sectors, each sector's external inflow from them, and the hand-out of the
// catchment's irrigation methods to its sectors.
#include <iostream>
#include <string>

#include "base/ErrorChannel.h"
#include "base/SettingsHandler.h"
#include "utilities/FileHelpers.h"
#include "utilities/TimeHandler.h"
#include "water/scuenca.h"
#include "water/sector.h"

using std::cout;
using std::endl;

void scuenca::readRoutingMatrix(MatrixDouble& matrix, int content, const char* readingLine, const char* readLine,
                                std::vector<std::string>& misfits) {
    const std::string name = runSettings.getFullTevraFilename(5, content, sc_nummer, -1, -1, -1, -1, -1);
    const bool trace = runSettings.getTestFlag(TestFlag::TraceInputReading);
    if (trace) cout << readingLine << name << endl;
    if (!fileExists(name)) {
        // No water is routed through this matrix: it keeps its zeros.
        cout << " Cannot find file: " << name << endl;
        cout << " HIT RETURN to quit function " << endl;
        warn("Warning: routing matrix file %s not found; catchment[%d] routes no water through it\n", name.c_str(),
             sc_nummer);
        waitForKey();
        return;
    }
    matrix.readWithSize(name);
    // A matrix of another size is refused once both are read (its shares are
    // not looked at); a catchment without sectors routes nothing, so its
    // matrices are never used.
    const int n = numberOfActualSectors;
    if (n > 0 && (matrix.rows() != n || matrix.cols() != n)) {
        misfits.push_back(formatText("%s is %d x %d", name.c_str(), matrix.rows(), matrix.cols()));
        return;
    }
    const double bound = runSettings.getLpUpperBound();
    for (int j = 0; j < matrix.rows(); ++j)
        for (int k = 0; k < matrix.cols(); ++k)
            if (waterBeyondBound(matrix.getValue(j, k), bound))
                refuseWaterBeyondBound(
                    name, lineOfValue(name, 2LL + static_cast<long long>(j) * matrix.cols() + k),
                    formatText("share of sending sector %d reaching sector %d (row %d, column %d)", k, j, j, k),
                    matrix.getValue(j, k), bound);
    // Cell (j, k) is the share of sending sector k's return flow that reaches
    // sector j: a column can hand on at most the whole flow (a row adds
    // shares of different senders and may exceed 1). A column above is said
    // once and used as read.
    for (int k = 0; k < matrix.cols(); ++k) {
        double sent = 0.0;
        for (int j = 0; j < matrix.rows(); ++j) sent += matrix.getValue(j, k);
        if (sent > 1.0 + 1e-9)
            warnOutsideMeaning(name,
                               "the sum of the shares of sending sector " + std::to_string(k) + " (column " +
                                   std::to_string(k) + ") over the receiving sectors",
                               sent, "0 to 1");
    }
    if (trace) {
        cout << readLine << endl;
        matrix.printRowsPrecision(2);
        matrix.printSize();
    }
}

void scuenca::readRoutingMatrices() {
    std::vector<std::string> misfits;
    readRoutingMatrix(d_jk, 1110, "Reading d_jk from file: ", "Read surface flows d_jk:", misfits);
    readRoutingMatrix(e_jk, 1111, "Reading e_jk from file: ", "Read subsurfaceRunoff_0 e_jk:", misfits);
    if (misfits.empty()) return;
    // A routing matrix of another size would route the return flows of
    // sectors this catchment does not hold, or stop the first month's
    // routing: it is refused before the run starts.
    const int n = numberOfActualSectors;
    std::string text = formatText(
        "Error: the routing matrices of catchment[%d] must be %d x %d (one row and one column per sector of the "
        "catchment, in the order of the region file):\n",
        sc_nummer, n, n);
    for (const std::string& misfit : misfits) text += "  " + misfit + "\n";
    // Last, so that a long list is what a full message buffer cuts short.
    if (!leftOutSectors.empty()) {
        text += formatText(
            "Sector lines of catchment[%d] that made no sector (their rows and columns must not be in the "
            "matrices):",
            sc_nummer);
        for (std::size_t i = 0; i < leftOutSectors.size(); ++i) text += (i == 0 ? " " : ", ") + leftOutSectors[i];
        text += "\n";
    }
    fail("%s", text.c_str());
}

void scuenca::make_derr(int sectorIndex, double value) {
    if (sectorIndex > numberOfActualSectors - 1 || sectorIndex < 0) {
        fail("Error: no 'make_derr' for sector[%d][%d]\n", sc_nummer, sectorIndex);
    }
    for (int i = 0; i < Derr.rows(); ++i) Derr.setValue(i, sectorIndex, value);
}

void scuenca::make_esc(int sectorIndex, double value) {
    if (sectorIndex > numberOfActualSectors - 1 || sectorIndex < 0) {
        fail("Error: no 'make_esc' for sector[%d][%d]\n", sc_nummer, sectorIndex);
    }
    for (int i = 0; i < Esc.rows(); ++i) Esc.setValue(i, sectorIndex, value);
}

void scuenca::resetReturnFlows() {
    Derr.fill(0.0);
    Esc.fill(0.0);
}

double scuenca::get_Ext(int j) const {
    if (j > numberOfActualSectors - 1 || j < 0) {
        fail("Error: no 'get_Ext' for sector[%d][%d]\n", sc_nummer, j);
    }
    if (Derr.rows() != d_jk.rows() || Derr.cols() != d_jk.cols()) {
        fail("Error: between-sector-flow <Derr> does not match flow coefficient <d_jk>\n");
    }
    // Only row j of the cell-wise products is needed.
    if (Esc.rows() != e_jk.rows() || Esc.cols() != e_jk.cols()) {
        MatrixDouble check;
        check.multiplyElementwise(Esc, e_jk);  // stops with the sizes of both
    }
    double ext = 0.0;
    for (int k = 0; k < Derr.cols(); ++k) ext += Derr.getValue(j, k) * d_jk.getValue(j, k);
    for (int k = 0; k < Esc.cols(); ++k) ext += Esc.getValue(j, k) * e_jk.getValue(j, k);

    if (runSettings.getTestFlag(TestFlag::CanalRoutingOnScreen)) {
        const int m = calendar.getCurrentModelMonth();
        if (m == 7 && j > 17) {
            cout << "Sec " << j << "  month: " << m << " ... Derrames" << endl;
            Derr.printRowsPrecision(2);
            cout << "Sec " << j << " month: " << m << "  ... Escurrimientos" << endl;
            Esc.printRowsPrecision(2);
            if (ext > 0) {
                MatrixDouble surface;
                surface.multiplyElementwise(Derr, d_jk);
                MatrixDouble lateral;
                lateral.multiplyElementwise(Esc, e_jk);
                cout << "Sec  " << j << " month: " << m << " ... Derrames * shares" << endl;
                surface.printRowsPrecision(2);
                cout << "Sec " << j << "  month: " << m << "  ... Escurrimientos* shares" << endl;
                lateral.printRowsPrecision(2);
                cout << "Routing matrix surface d_jk" << endl;
                d_jk.printRowsPrecision(2);
                cout << "Routing matrix subsurface e_jk" << endl;
                e_jk.printRowsPrecision(2);
                if (const sector* s = getSector(j)) s->printIrrigatedAreaByMethod();
            } else {
                cout << " No irrigation in month: " << m << endl;
            }
        }
        if (m > 2) {
            const sector* s = getSector(j);
            cout << " sectorName : " << (s != nullptr ? s->getName() : std::string()) << endl;
            cout << "  ID: " << j << endl;
            cout << "  Now month: " << m << endl;
            cout << " Total: " << ext << endl;
            cout << "  ...period" << endl;
        }
    }
    return ext;
}

double scuenca::getSurfaceRoutingColumnSum(int sectorIndex) const { return d_jk.sumCol(sectorIndex); }

double scuenca::getSubsurfaceRoutingColumnSum(int sectorIndex) const { return e_jk.sumCol(sectorIndex); }

void scuenca::readIrrigationMethods() {
    catchmentIrrigationMethods.readAllIrrigationMethods(sc_nummer);
    bool first = true;
    for (int i = 0; i < numberOfActualSectors; ++i) {
        sector* s = getSector(i);
        if (s == nullptr) continue;
        s->assignIrrigationMethods(catchmentIrrigationMethods);
        if (!runSettings.getTestFlag(TestFlag::TraceRun)) continue;
        const std::string name = formatText("%s/out/test/IrrigationMethods%d_%d.tst",
                                            runSettings.getOutputDirectory().c_str(), sc_nummer, i);
        s->writeIrrigationMethods(name, first);
        if (first) {
            first = false;
            cout << " Irrigation methods modified at sector level (canal efficiency). " << endl;
            cout << " ... Written final irrigation methods to file: " << endl;
            cout << "      " << name << endl;
        }
    }
}
