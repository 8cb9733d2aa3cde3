/*
 * Keeps one catchment's table of irrigation methods and derives from it the copy a sector works
 * with. Reading a file fills the records; the shares are then addressed by flow code, which is
 * also how the listings walk their columns. Codes beyond the five field shares go to virtual
 * functions, so the same printing code serves catchment and sector tables. For a sector,
 * `assignMethods` copies the records, splits the canal loss, rescales the field shares and only
 * then adds both into the return shares. That order matters, because each step reads what the one
 * before it stored.
 */
#include "water/IrrigationMethod.h"

#include <cerrno>
#include <fstream>
#include <iostream>
#include <ostream>
#include <string>
#include <utility>

#include "base/ErrorChannel.h"
#include "base/OutputFile.h"
#include "base/SettingsHandler.h"
#include "utilities/FileHelpers.h"

namespace {
const char* const kDashes = "--------------------------------------------------------------------";
const char* const kShortDashes = "--------------------------------------------";

double readShare(std::FILE* file, const char* label) {
    double value = 0.0;
    value = scanCheckedDouble(file, label);
    return value;
}

// A file that cannot be opened for writing: the message, logged as well, and
// the key wait; the caller then writes nothing.
void reportUnwritable(const std::string& fileName, const char* firstLine) {
    // Taken before anything else is called: `fileExists` and the stream output may overwrite
    // errno, and the logged reason would then no longer belong to the failed open.
    const int reason = errno;
    (void)fileExists(fileName);
    std::cout << firstLine << std::endl << "     Cannot open file! " << std::endl;
    warn("Warning: cannot open %s for writing; irrigation methods not written\n%s", fileName.c_str(),
         systemReasonLine(reason).c_str());
    waitForKey();
}

// Name, then one tab, or two for a short name (screen listings).
void printName(std::ostream& out, const std::string& name) {
    // With tab stops every eight columns, a name of 5 characters and its two tabs end at column
    // 16, as does a name of 12 characters with one tab.
    out << name << "\t";
    if (name.size() <= 8) out << "\t";
}
}  // namespace

// ---- Reading ----------------------------------------------------------------------

int IrrigationMethod::readAllIrrigationMethods(int catchmentNumber) {
    return readAllIrrigationMethods(runSettings->getFullTevraFilename(5, 1113, catchmentNumber, -1, -1, -1, -1, -1),
                                    catchmentNumber);
}

int IrrigationMethod::readAllIrrigationMethods(const std::string& fileName, int catchmentNumber) {
    // An earlier table is dropped first, so a second read replaces the methods instead of adding
    // to them.
    methods.clear();
    numberOfMethods = 0;
    catchment = catchmentNumber;
    // This branch does not return. The open below is tried all the same, so a file put in place
    // during the key wait is still read, and only a failed open ends in `exitOnUnopenedFile`.
    if (!fileExists(fileName)) {
        std::cout << " Error in function <IrrigationMethod::readAllIrrigationMethods>:" << std::endl;
        std::cout << " Cannot find file: " << std::endl;
        std::cout << "<" << fileName << ">" << std::endl;
        // The working directory, so that a misspelt name shows.
        std::vector<std::string> entries;
        if (listDirectoryStartingWith(".", "", entries) > 0)
            for (const std::string& entry : entries) std::cout << entry << std::endl;
        waitForKey();
    }
    FileHandle file = openInputFile(fileName);
    if (!file) exitOnUnopenedFile(fileName);
    const bool trace = runSettings->getTestFlag(TestFlag::TraceInputReading);
    if (trace) std::cout << "Reading\tfile: " << fileName << std::endl;
    // The count of values read starts again here because the position of a refused share is worked
    // out from it further down.
    setNumVarsRead(0);
    int n = 0;
    n = scanCheckedInt(file.get(), "Number of Methods");
    if (trace) std::cout << "Number of methods: " << n << std::endl;
    // Each method takes six values: a count the file cannot hold is refused
    // before anything is allocated for it.
    if (n < 0 || !fileCanHold(file.get(), 6LL * n)) {
        // The needed number of values is computed as long long: 400,000,000 methods would need
        // 2,400,000,000 values, more than a 32-bit int holds. A count of 0 passes and gives an
        // empty table.
        fail("Error: %d irrigation methods announced in %s\n", n, fileName.c_str());
    }
    methods.resize(static_cast<std::size_t>(n));
    // Kept for `record`, which names this file when an index lies outside the table.
    sourceFile = fileName;
    for (IrrigationMethodRecord& m : methods) {
        m.name = scanCheckedWord(file.get(), "Reading line");
        if (trace) std::cout << " Reading line: " << m.name << std::endl;
        // The scans follow the order of values in the file. It differs from the flow codes, where
        // plant availability is 0 and night losses are 1, so neither order can be taken from the
        // other.
        m.nightLosses = readShare(file.get(), "Method Surface Runoffs Night");
        m.plantAvailability = readShare(file.get(), "Method Plant Water Availability");
        m.surfaceRunoff = readShare(file.get(), "Method Surface Runoff");
        m.lateralFlows = readShare(file.get(), "Method Lateral Flows");
        m.deepPercolation = readShare(file.get(), "Method Deep Percolation");
        // Any non-negative values are shares (each method's are rescaled by
        // their total); a negative one cannot be, and is said once.
        const std::pair<const char*, double> shares[] = {{"night losses", m.nightLosses},
                                                         {"plant availability", m.plantAvailability},
                                                         {"surface runoff", m.surfaceRunoff},
                                                         {"lateral flows", m.lateralFlows},
                                                         {"deep percolation", m.deepPercolation}};
        const double bound = runSettings->getLpUpperBound();
        // The five shares are the last values read, so going back five from the count and adding k
        // gives the position of share k. The array above must therefore list the shares in the
        // order they were scanned.
        for (int k = 0; k < 5; ++k)
            if (waterBeyondBound(shares[k].second, bound))
                refuseWaterBeyondBound(fileName, lineOfValue(fileName, getNumVarsRead() - 5 + k),
                                       std::string("share of ") + shares[k].first + " of irrigation method " + m.name,
                                       shares[k].second, bound);
        for (const auto& [part, value] : shares)
            if (value < 0.0)
                warnOutsideMeaning(fileName, std::string("share of ") + part + " of irrigation method " + m.name, value,
                                   "0 or more");
        // The total is the divisor when a sector rescales the shares, so they need not sum to 1:
        // shares of 10, 50, 20, 10 and 10 give a total of 100 and work as well as 0.1, 0.5, 0.2,
        // 0.1 and 0.1.
        m.total = m.nightLosses + m.plantAvailability + m.surfaceRunoff + m.lateralFlows + m.deepPercolation;
    }
    // Set before the trace listing, since `record` checks every index against this count and would
    // stop the run while it is still 0.
    numberOfMethods = n;
    if (trace) printOnScreen();
    return n;
}

// ---- Access -------------------------------------------------------------------------

const IrrigationMethodRecord& IrrigationMethod::record(int i) const {
    // The valid indexes of a table of 3 methods are 0 to 2; an empty table has none, so any
    // request to it stops here.
    if (i < 0 || i >= numberOfMethods) {
        const std::string place = sourceFile.empty() ? std::string()
                                                     : formatText("%s lists %d irrigation methods (its first value)\n",
                                                                  sourceFile.c_str(), numberOfMethods);
        fail("Error: irrigation method[%d] requested; catchment[%d] has methods 0 to %d\n%s", i, catchment,
             numberOfMethods - 1, place.c_str());
    }
    return methods[static_cast<std::size_t>(i)];
}

IrrigationMethodRecord& IrrigationMethod::record(int i) {
    // The cast to a const pointer selects the const overload, which keeps the index check in one
    // place; without it this function would call itself endlessly. Dropping const from the result
    // is allowed because this object is itself not const.
    return const_cast<IrrigationMethodRecord&>(static_cast<const IrrigationMethod*>(this)->record(i));
}

// The method index is checked for codes 0 to 4 only. The other codes are answered by the virtual
// function, which uses no record.
double IrrigationMethod::getFlowShareByType(int i, int type) const {
    switch (type) {
        case PLANT_AVAILABILITY: return record(i).plantAvailability;
        case NIGHT_LOSSES: return record(i).nightLosses;
        case SURFACE_RUNOFF: return record(i).surfaceRunoff;
        case LATERAL_FLOWS: return record(i).lateralFlows;
        case DEEP_PERCOLATION: return record(i).deepPercolation;
        default: return getSectorFlowShareByType(i, type);
    }
}

// Codes 6 and 7 go to the virtual setter. In a catchment table that setter is empty, so the value
// is dropped without a warning, whereas codes 5 and 8 reach the warning below in both kinds of
// table.
void IrrigationMethod::setFlowShareByType(int i, int type, double value) {
    switch (type) {
        case PLANT_AVAILABILITY: record(i).plantAvailability = value; return;
        case NIGHT_LOSSES: record(i).nightLosses = value; return;
        case SURFACE_RUNOFF: record(i).surfaceRunoff = value; return;
        case LATERAL_FLOWS: record(i).lateralFlows = value; return;
        case DEEP_PERCOLATION: record(i).deepPercolation = value; return;
        case CANAL_DEEP_PERCOLATION:
        case CANAL_LATERAL_LOSS: setSectorFlowShareByType(i, type, value); return;
        default: break;
    }
    std::cout << "(Warning: Requesting unknown irrigation method flow; function <setFlowShareByType> )" << std::endl;
    warn("Warning: unknown irrigation method flow type[%d] for method[%d]; nothing set\n", type, i);
    if (!runSettings->getTestFlag(TestFlag::ProgressDots)) {
        std::cout << "HIT RETURN TO CONTINUE" << std::endl;
        waitForKey();
    }
}

std::vector<double> IrrigationMethod::getPlantAvailabilities() const {
    std::vector<double> values;
    values.reserve(methods.size());
    for (const IrrigationMethodRecord& m : methods) values.push_back(m.plantAvailability);
    return values;
}

// ---- Listings -------------------------------------------------------------------------

void IrrigationMethod::writeIrrigationMethods(const std::string& fileName) const {
    OutputStream out(fileName, std::ios::app);
    if (!out) {
        reportUnwritable(fileName, "     Error: Cannot execute function: <writeIrrigationMethods(.. string)>");
        return;
    }
    writeTable(out);
}

void IrrigationMethod::writeTable(std::ostream& out) const {
    out << "   IrrigationMethods  (catchment: " << catchment << ")"
        << "\n";
    out << "        number of methods: " << numberOfMethods << "\n";
    writeTableHeader(out);
    for (int i = 0; i < numberOfMethods; ++i) writeMethodRow(i, out);
}

void IrrigationMethod::writeTableHeader(std::ostream& out) const {
    // The virtual count is 5 for a catchment table and 9 for a sector's. The header and the rows
    // both ask for it, which keeps the canal headings and the canal values together.
    const bool sectorLevel = getNumberOfFlowTypes() == 9;
    out << kDashes << "\n";
    out << "         Field-level \t\t\t\t   \t\t|\t\t Sector-level "
        << "\n";
    out << kDashes << "\n";
    out << "     \tPlant \tNight \tSurf  \tLateral\tDeep \t|";
    if (sectorLevel) out << "\tCanal\tCanal\tCanal";
    out << "\n";
    out << "Name \tAvail.\tLosses\tRunoff\tFlows  \tPerc\t| ";
    if (sectorLevel) out << "\tDeepL\tLatFl\tSurfFlow";
    out << "\t\t\t\t\t\t     | "
        << "\n";
    out << kDashes << "\n";
}

// The columns follow the flow codes, so the headings in `writeTableHeader` have to stay in code
// order.
void IrrigationMethod::writeMethodRow(int i, std::ostream& out) const {
    out << record(i).name << "\t";
    for (int code = 0; code < getNumberOfFlowTypes(); ++code) {
        const double v = getFlowShareByType(i, code);
        // In a sector table code 5 (`NO_FLOW`) is answered with -1.0 and gets no column, so the
        // deep percolation of code 4 is followed directly by the canal value of code 6.
        if (v == -1.0) continue;
        if (code == DEEP_PERCOLATION)
            out << formatText("%3.2f \t|\t", v);
        else if (code == CANAL_SURFACE_SHARE)
            out << formatText("%3.2f\n", v);
        else
            out << formatText("%3.2f\t", v);
    }
    // A catchment table has no canal columns, whose last value ends the row.
    if (getNumberOfFlowTypes() < 9) out << "\n";
}

void IrrigationMethod::printOnScreen() const {
    std::cout << "  --------------------------"
              << "\n";
    std::cout << "   IrrigationMethods  (catchment: " << catchment << ")"
              << "\n";
    std::cout << "        number of methods: " << numberOfMethods << "\n";
    printHeaderOnScreen();
    for (int i = 0; i < numberOfMethods; ++i) printMethodOnScreen(i);
    // The lines above end in plain newlines, so one flush here brings the whole table to the
    // screen.
    std::cout.flush();
}

void IrrigationMethod::printHeaderOnScreen() const {
    const bool sectorLevel = getNumberOfFlowTypes() == 9;
    std::cout << kDashes << "\n";
    std::cout << "         Field-level \t\t\t\t     |  Sector-level "
              << "\n";
    std::cout << kDashes << "\n";
    std::cout << "     \t\tPlant \tNight \tSurf  \tLateral\tDeep |";
    if (sectorLevel) std::cout << "\tCanal\tCanal\tCanal";
    std::cout << "\n";
    std::cout << "Name \t\tAvail.\tLosses\tRunoff\tFlows  \tPerc | ";
    if (sectorLevel) std::cout << "\tDeepL\tLatFl\tSurfFlow";
    std::cout << "\t\t\t\t\t\t     | "
              << "\n";
    std::cout << kDashes << "\n";
}

void IrrigationMethod::printMethodOnScreen(int i) const {
    // Unlike the file listing, the name is padded with tabs here, to match the two tabs after
    // "Name" in the screen header.
    printName(std::cout, record(i).name);
    for (int code = 0; code < getNumberOfFlowTypes(); ++code) {
        const double v = getFlowShareByType(i, code);
        if (v == -1.0) continue;
        if (code == DEEP_PERCOLATION)
            std::cout << formatText("%3.2f |\t", v);
        else if (code == CANAL_SURFACE_SHARE)
            std::cout << formatText("%3.2f\n", v);
        else
            std::cout << formatText("%3.2f\t", v);
    }
    std::cout << "\n";
}

// ---- Sector table ------------------------------------------------------------------------

void IrrigationMethodSector::setSectorFlowShareByType(int, int type, double value) {
    if (type == CANAL_DEEP_PERCOLATION) canalDeepPercolation = value;
    if (type == CANAL_LATERAL_LOSS) canalLateralLoss = value;
}

double IrrigationMethodSector::getSectorFlowShareByType(int, int type) const {
    switch (type) {
        case CANAL_DEEP_PERCOLATION: return canalDeepPercolation;
        case CANAL_LATERAL_LOSS: return canalLateralLoss;
        case CANAL_SURFACE_SHARE: return canalSurfaceShare;
        default: return -1.0;
    }
}

void IrrigationMethodSector::assignMethods(const IrrigationMethod& table, double e, double s) {
    // The qualified call copies only the base part: records with their totals, count, catchment,
    // file name and settings pointer. The sector then rescales its own records and the catchment's
    // table stays as read.
    IrrigationMethod::operator=(table);
    setCanalShares(e, s);
}

void IrrigationMethodSector::setCanalShares(double e, double s) {
    canalEfficiency = e;
    // The share lost in the canal, 1 - e, is split in three. With e = 0.8 and s = 0.25 the loss is
    // 0.2: 0.05 goes to the surface, and the other 0.15 is divided 3 to 2 into 0.09 lateral and
    // 0.06 deep.
    canalSurfaceShare = (1.0 - e) * s;
    canalLateralLoss = (1.0 - e) * (1.0 - s) * 3.0 / 5.0;
    canalDeepPercolation = (1.0 - e) * (1.0 - s) * 2.0 / 5.0;
    // A table without methods stops here in the matrix (no columns).
    surfaceReturnShares.resize(1, numberOfMethods);
    lateralReturnShares.resize(1, numberOfMethods);
    deepLossShares.resize(1, numberOfMethods);
    scaleFieldSharesTo(e);
    computeReturnShares();
}

void IrrigationMethodSector::scaleFieldSharesTo(double x) {
    for (int i = 0; i < numberOfMethods; ++i) {
        IrrigationMethodRecord& m = record(i);
        // Without this test a total of 0 would make the factor infinite, and 0 times infinity
        // would store NaN in the shares.
        if (m.total == 0.0) {
            // Nothing to rescale: the method keeps its zero shares.
            warn(
                "Warning: irrigation method[%d] (%s) of catchment[%d] has shares summing to 0; "
                "they are not rescaled\n",
                i, m.name.c_str(), catchment);
            continue;
        }
        // Shares of 50, 10, 20, 10 and 10 total 100; for x = 0.8 the factor is 0.008 and they
        // become 0.4, 0.08, 0.16, 0.08 and 0.08.
        const double f = x / m.total;
        double sum = 0.0;
        // The loop relies on the five field shares having consecutive codes; a code placed between
        // them would be rescaled as well.
        for (int code = PLANT_AVAILABILITY; code <= DEEP_PERCOLATION; ++code) {
            const double v = getFlowShareByType(i, code) * f;
            setFlowShareByType(i, code, v);
            sum += v;
        }
        // `setFlowShareByType` leaves the total alone, so it is renewed here. A later call can
        // then scale again from the present shares: from 0.8 to 0.9 the factor is 1.125.
        m.total = sum;
    }
}

// Needs the matrices sized by `setCanalShares`. Night losses count as surface return. In the
// example with e = 0.8, surface is 0.16 + 0.08 + 0.05 = 0.29, lateral 0.08 + 0.09 = 0.17 and deep
// 0.08 + 0.06 = 0.14; with the plants' 0.4 that makes 1.
void IrrigationMethodSector::computeReturnShares() {
    for (int i = 0; i < numberOfMethods; ++i) {
        const IrrigationMethodRecord& m = record(i);
        surfaceReturnShares.setValue(0, i, (m.surfaceRunoff + m.nightLosses) + canalSurfaceShare);
        lateralReturnShares.setValue(0, i, m.lateralFlows + canalLateralLoss);
        deepLossShares.setValue(0, i, m.deepPercolation + canalDeepPercolation);
    }
}

void IrrigationMethodSector::printSectorMethodsOnScreen() const {
    printOnScreen();
    std::cout << "\n\n";
    std::cout << "Method\tName \t\tSurface\tLateral\tDeep\n";
    std::cout << "ID    \t     \t\tbeta   \tgamma  \tloss\n";
    std::cout << kShortDashes << "\n";
    for (int i = 0; i < numberOfMethods; ++i) {
        std::cout << i << "\t";
        printName(std::cout, record(i).name);
        std::cout << formatText("%5.4f\t%5.4f\t%5.4f\n", getSurfaceReturnShare(i), getLateralReturnShare(i),
                                getDeepLossShare(i));
    }
    std::cout.flush();
}

// `setCanalShares` must have run for the present methods, because the return shares of each one
// are read from the matrices it sizes and fills.
void IrrigationMethodSector::writeSectorMethods(std::ostream& out) const {
    out << " ---> NEW IRRIGATION SECTOR "
        << "\n\n";
    out << "  canalEfficiency:\t" << canalEfficiency << "\n\n";
    out << "  canalSurfaceShare:\t" << canalSurfaceShare << "\n";
    out << "  canalLateralLoss:\t" << canalLateralLoss << "\n";
    out << "  canalDeepPercolation:\t" << canalDeepPercolation << "\n\n";
    out << "\n\n";
    out << "Method\tName \tSurface\tLateral\tDeep\n";
    out << "ID    \t     \tbeta   \tgamma  \tloss\n";
    out << kShortDashes << "\n";
    for (int i = 0; i < numberOfMethods; ++i)
        out << i << "\t" << record(i).name << "\t"
            << formatText("%5.4f\t%5.4f\t%5.4f\n", getSurfaceReturnShare(i), getLateralReturnShare(i),
                          getDeepLossShare(i));
    out << "\n"
        << "  --> In detail: "
        << "\n\n";
    // The inherited writer asks the virtual functions of this object, so the table includes the
    // canal columns.
    writeTable(out);
    out << " ==========================================================="
        << "\n";
}

void IrrigationMethodSector::writeSectorFile(const std::string& fileName, bool append) const {
    // Appending keeps earlier listings in the file, while the other mode empties it first. If the
    // open fails, the run goes on without the listing.
    OutputStream out(fileName, append ? std::ios::app : std::ios::trunc);
    if (!out) {
        reportUnwritable(fileName, "      ERROR;: Cannot execute function: <appendToFile_Sector(string)>");
        return;
    }
    writeSectorMethods(out);
}

void IrrigationMethodSector::appendToFile_Sector(const std::string& fileName) const { writeSectorFile(fileName, true); }

void IrrigationMethodSector::writeToFile_Sector(const std::string& fileName) const { writeSectorFile(fileName, false); }
