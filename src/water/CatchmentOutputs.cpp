// Water outputs of a catchment: the four by-sector files with one row per
// irrigation month and one column per sector, the month's file of
// irrigation, return flows and inflows with every sector's report, and the
// screen listings of the flows between sectors and of the inflows.
#include <cstdio>
#include <fstream>
#include <iostream>
#include <string>

#include "base/ErrorChannel.h"
#include "base/OutputFile.h"
#include "base/ResultTable.h"
#include "base/SettingsHandler.h"
#include "base/TestFlags.h"
#include "utilities/TimeHandler.h"
#include "water/scuenca.h"
#include "water/sector.h"

using std::cout;
using std::endl;

namespace {
// A matrix as its size line, a blank line and its rows of tab-separated values.
void writeMatrix(std::ostream& out, const MatrixDouble& m) {
    out << m.rows() << "\t" << m.cols() << "\n\n";
    for (int r = 0; r < m.rows(); ++r) {
        for (int c = 0; c < m.cols(); ++c) out << (c > 0 ? "\t" : "") << m.getValue(r, c);
        out << "\n";
    }
}

// The cell-wise product of a return-flow matrix and its routing matrix.
MatrixDouble routed(const MatrixDouble& flows, const MatrixDouble& routing) {
    MatrixDouble product;
    if (flows.rows() > 0 && flows.cols() > 0) product.multiplyElementwise(flows, routing);
    return product;
}
}  // namespace

void scuenca::writeBySectorFiles(const TimeHandler& calendar, const std::string& label, bool firstCatchment) const {
    const int m = calendar.getCurrentModelMonth();
    // The files start in the first irrigation month of the run's first
    // period. The water step follows the period's time step, so that period
    // counts as 1 there (0 during spin-up rounds, which restart the files).
    const bool start = calendar.getCurrentModelPeriod() <= 1 && m <= 0;
    // Without irrigation the sectors hold no water: no inflows, demands or
    // delivered rights. The files would have nothing to show, so none is
    // written; the log says so once, where the files would start.
    if (runSettings.getWithIrrigation() == 0) {
        if (start && firstCatchment)
            warn(
                "Info: irrigation is off (IRRIGATION 0 in the basic data), so the sectors hold no water;\n"
                "the water files by sector (%sTotal_N_i_BySector_%s.txt and the others) are not written\n",
                getSimulationName(), label.c_str());
        return;
    }
    const int n = numberOfActualSectors;
    using Value = double (*)(const sector&, int);
    struct File {
        const char* stem;
        Value value;
    };
    const File files[] = {
        {"Total_N_i_BySector_", [](const sector& s, int month) { return s.getMonthlyDeliveredRights(month); }},
        {"Maximum_N_j_BySector_",
         [](const sector& s, int month) {
             // The sector's share of every inflow of the catchment's table.
             const scuenca* c = s.getParentCatchment();
             double sum = 0.0;
             if (c == nullptr) return sum;
             const MatrixDouble& table = c->getStaticInflowTable();
             for (int r = 0; r < table.rows(); ++r) {
                 const double v = s.getDeliveredQuantityFromSource(static_cast<int>(table.getValue(r, 0)), month, 1.0);
                 if (v != -1.0) sum += v;
             }
             return sum;
         }},
        {"WaterDemand_BySector_", [](const sector& s, int) { return s.getDemandTotal(); }},
        {"WaterDemandSatisfied_BySector_", [](const sector& s, int) { return s.getSatisfiedDemand(); }}};
    for (const File& f : files) {
        const std::string name =
            runSettings.getOutputDirectory() + "/out/" + getSimulationName() + f.stem + label + ".txt";
        // In the first month the first catchment starts the files anew; the
        // others append their own header lines, so no catchment's rows are lost.
        // Values are written as the streams write them ("%g").
        const OutputFile out(name, start && firstCatchment ? "w" : "a", resultRows::waterBySector(sc_nummer));
        if (!out) failWriting("Error when writing %s\n", name.c_str());
        std::FILE* file = out.get();
        if (start) {
            std::fprintf(file, "Period\tMonth\t");
            for (int i = 0; i < n; ++i)
                std::fprintf(file, "%d\t", getSector(i) != nullptr ? getSector(i)->getGisId() : -1);
            std::fprintf(file, "\nReuse:\t");
            for (int i = 0; i < n; ++i)
                std::fprintf(file, "%g\t", getSector(i) != nullptr ? getSector(i)->getReUseCoefficient() : 0.0);
            std::fprintf(file, "\n");
        }
        std::fprintf(file, "%d\t%d\t%d\t%d", calendar.getYear(), calendar.getMonth(), calendar.getCurrentModelPeriod(),
                     m);
        for (int i = 0; i < n; ++i) {
            const sector* s = getSector(i);
            std::fprintf(file, "\t%g", s != nullptr ? f.value(*s, m) : 0.0);
        }
        std::fprintf(file, "\n");
    }
}

void scuenca::writeSectorIrrigation() const {
    const std::string name = runSettings.getFullTevraFilename(14, 1110, sc_nummer, calendar.getCurrentModelPeriod(),
                                                              calendar.getCurrentModelMonth(), -1, -1, -1);
    if (runSettings.getTestFlag(TestFlag::TraceRun) || runSettings.getTestFlag(TestFlag::TraceInputReading))
        cout << "Saving file: " << name << endl;
    OutputStream out(name, std::ios::trunc);
    if (!out) failWriting("Error when writing %s\n", name.c_str());
    const MatrixDouble surface = routed(Derr, d_jk);
    const MatrixDouble lateral = routed(Esc, e_jk);
    MatrixDouble full = surface;
    if (lateral.rows() > 0) full += lateral;
    out << " Irrigation at sector level, in L/sec (dim SEC X MONTHS) "
        << "\n";
    out << "           (Note: All future months after this year are still zero  ... ) "
        << "\n";
    writeMatrix(out, irrigationBySectorAndMonth);
    out << " Full return flows, in L/sec, between sectors"
        << "\n";
    writeMatrix(out, full);
    out << " Surface runoff return flows, in L/sec, between sectors"
        << "\n";
    writeMatrix(out, surface);
    out << " Subsurface runoff return flows, in L/sec, between sectors"
        << "\n";
    writeMatrix(out, lateral);
    out << " Inflows into catchment, full year:"
        << "\n";
    writeMatrix(out, N);
    out << "============================================ "
        << "\n";
    out << "   SECTORWISE MONTHLY TOTAL INFLOWS (including return flows)"
        << "\n";
    for (int i = 0; i < numberOfActualSectors; ++i)
        if (const sector* s = getSector(i)) s->writeReport(out);
}

void scuenca::printFlowsBetweenSectors() const {
    MatrixDouble full = routed(Derr, d_jk);
    const MatrixDouble lateral = routed(Esc, e_jk);
    if (lateral.rows() > 0) full += lateral;
    cout << " Total flows between sectors: " << endl;
    full.printRowsPrecision(2);
}

void scuenca::printInflows() const {
    cout << "N: Inflow ID,  Quantity per month -----" << endl;
    N.printRowsPrecision(2);
}

void scuenca::printMatrices() const {
    cout << "Subcatchment[" << sc_nummer << "]" << endl;
    cout << " Surface routing between sectors (d_jk):" << endl;
    d_jk.printRowsPrecision(2);
    cout << " Subsurface routing between sectors (e_jk):" << endl;
    e_jk.printRowsPrecision(2);
    cout << " Surface runoff of the sectors (Derr):" << endl;
    Derr.printRowsPrecision(2);
    cout << " Subsurface runoff of the sectors (Esc):" << endl;
    Esc.printRowsPrecision(2);
    printInflows();
}

void scuenca::printSectors() const {
    std::printf("Subcatchment[%d] with %d sectors:\n", sc_nummer, numberOfActualSectors);
    std::fflush(stdout);
    for (int i = 0; i < numberOfActualSectors; ++i)
        if (const sector* s = getSector(i)) s->writeReport(cout);
    cout.flush();
}

void scuenca::printAll() const {
    printMatrices();
    printSectors();
}

void scuenca::printIrrigationSummary() const {
    if (runSettings.getWithIrrigation() == 0) {
        std::printf("Subcatchment[%d]  -- no irrigation\n", sc_nummer);
        std::fflush(stdout);
        return;
    }
    std::printf("Subcatchment[%d]: %d inflows, %d sectors\n", sc_nummer, N.rows(), numberOfActualSectors);
    std::printf("  d_jk[%d][%d]  e_jk[%d][%d]  Derr[%d][%d]  Esc[%d][%d]  N[%d][%d]\n", d_jk.rows(), d_jk.cols(),
                e_jk.rows(), e_jk.cols(), Derr.rows(), Derr.cols(), Esc.rows(), Esc.cols(), N.rows(), N.cols());
    std::fflush(stdout);
}

void scuenca::writeCatchmentStructure(const std::string& fileName) const {
    OutputStream out(fileName, std::ios::trunc);
    if (!out) failOpening("Error when opening %s\n", fileName.c_str());
    out << "Sectors:\t" << numberOfActualSectors << "\n";
    if (runSettings.getWithIrrigation() == 0) return;
    out << "Inflows:\t" << N.rows() << "\n";
    out << "Surface routing (d_jk)\n";
    writeMatrix(out, d_jk);
    out << "Subsurface routing (e_jk)\n";
    writeMatrix(out, e_jk);
    out << "Inflows (N)\n";
    writeMatrix(out, N);
    out.close();
}
