/*
 * Sets up and lists one irrigation sector: construction sizes its matrices from the run settings
 * and attaches it to the catchment, and destruction undoes that link. Inflows live in three
 * parallel vectors (id, share, capacity) that share one inflow index. setInflows fills all three
 * and uses the index itself as id, so setInflowIds has to run after it for the ids of the
 * catchment's table to remain. countInflows then narrows numInflows to the inflows that have a
 * share. The catchment's irrigation methods are copied in with a canal factor derived from this
 * sector's canal efficiency, which therefore must be set beforehand.
 */
#include "water/sector.h"

#include <cerrno>
#include <fstream>
#include <iostream>

#include "base/ErrorChannel.h"
#include "base/OutputFile.h"
#include "base/SettingsHandler.h"
#include "crops/CropWater.h"
#include "utilities/FileHelpers.h"
#include "water/scuenca.h"

using std::cout;
using std::endl;

namespace {
// Number of crop-water activities (rows of the climate and demand matrices);
// none without the crop-water model.
int cropWaterActivities(const CropWater* model) { return model != nullptr ? model->getNumberOfActivities() : 0; }

// A zero dimension leaves the matrix as it was constructed. This is the normal case without a
// crop-water model, where the activity count is 0.
void sizeAndZero(MatrixDouble& m, int rows, int cols) {
    if (rows > 0 && cols > 0) m.resizeAndFill(rows, cols, 0.0);
}
}  // namespace

// The parameters cropWater and runSettings hide the members of the same name, so the body tests
// the arguments. What gets sized depends on the settings: irrigation, the number of inflows and
// the two model switches.
sector::sector(const std::string& name, int catchmentID, scuenca* parentCatchment, int sectorNumber,
               CropWater* cropWater, CropPrecipitation* cropPrecipitation, CropPotentialETr* cropPotentialETr,
               CropFloodFactor* cropFloodFactor, const SettingsHandler& runSettings, const TimeHandler& calendar,
               const WaterSettings& s)
    : settings(s),
      runSettings(runSettings),
      calendar(calendar),
      secName(name),
      catchmentID(catchmentID),
      sectorNumber(sectorNumber),
      parentCatchment(parentCatchment),
      landscape(runSettings, catchmentID, sectorNumber),
      plotsPerType(static_cast<std::size_t>(s.typen > 0 ? s.typen : 0), 0),
      cropWater(cropWater),
      cropPrecipitation(cropPrecipitation),
      cropPotentialETr(cropPotentialETr),
      cropFloodFactor(cropFloodFactor),
      irrigationMethods(runSettings) {
    const int months = s.irrigationMonths;
    const int activities = cropWaterActivities(cropWater);
    // The -1 entries mark inflows without an id or a share, and countInflows skips a share of
    // exactly -1. Without irrigation or inflows the vectors stay empty.
    if (s.withIrrigation != 0 && s.numInflows > 0) {
        const auto n = static_cast<std::size_t>(s.numInflows);
        zuflussID.assign(n, -1);
        totalSectorShares.assign(n, -1.0);
        maxQuantInflow.assign(n, 0.0);
    }
    if (s.withIrrigation != 0) {
        sizeAndZero(irrigationWaterDemands, activities, months);
        // The two method matrices have ten columns whatever number of methods the sector later
        // receives, so a method index used on them must stay in 0..9.
        methoden_j.resizeAndFill(1, 10, 0.0);
        areaShareOfMethods.resizeAndFill(1, 10, 0.0);
        sizeAndZero(monthlyDeliveredRights, 1, months);
        if (runSettings.getTestFlag(TestFlag::CanalRoutingOnScreen)) cout << "Setting U_j to zero:" << endl;
    }
    if (s.cropgMdl == 2) {
        sizeAndZero(effectivePrecipitation, activities, months);
        sizeAndZero(potentialEvapotranspiration, activities, months);
        // The flood factor holds one row per month and a single column, unlike the activity by
        // month layout of the two matrices above.
        if (s.subvrMdl == 2) sizeAndZero(floodFactor, months, 1);
    }
    // The 22 rows follow from the content numbering: content 26 goes to row 1, content 46 to row
    // 21, and row 0 is left for content 23.
    couplingValues.resizeAndFill(22, 1, 0.0);
    // Attaching comes last, when the sector's matrices have their sizes. For an ssector the
    // derived part does not exist yet at this point, so a virtual call made from attachSector
    // would reach the version of sector.
    if (parentCatchment != nullptr) parentCatchment->attachSector(*this);
}

sector::~sector() {
    // The landscape is released while the link to the catchment still stands. The link is null if
    // the catchment went first and called detachFromCatchment, and then there is nothing to detach
    // from.
    releaseLandscape();
    if (parentCatchment != nullptr) parentCatchment->detachSector(*this);
}

// The sign of the input makes no difference: 7 and -7 both store -7. Zero gets a fixed seed, so
// the stored value is negative in each case.
void sector::setSectorSeed(int s) {
    if (s > 0)
        sectorSeed = -s;
    else if (s == 0)
        sectorSeed = -2502;
    else
        sectorSeed = s;
}

// ---- Inflow shares -------------------------------------------------------------------

void sector::setInflows(const MatrixDouble& shares, const MatrixDouble& capacities) {
    numInflows = settings.numInflows;
    // A negative count is clamped to 0 before the cast, since as an unsigned size it would become
    // enormous.
    const auto n = static_cast<std::size_t>(numInflows > 0 ? numInflows : 0);
    zuflussID.resize(n, -1);
    totalSectorShares.resize(n, -1.0);
    maxQuantInflow.resize(n, 0.0);
    for (int i = 0; i < numInflows; ++i) {
        const auto k = static_cast<std::size_t>(i);
        totalSectorShares[k] = shares.getValue(i);
        maxQuantInflow[k] = capacities.getValue(i);
        // A provisional id, equal to the index, until setInflowIds replaces it.
        zuflussID[k] = i;
    }
    if (runSettings.getTestFlag(TestFlag::CanalRoutingOnScreen)) {
        cout << "INFLOWS INTO SECTOR [ " << sectorNumber << "]" << endl;
        cout << "Sector\tInflowIndex\tInflowID\tSectorShare" << endl;
        for (int j = 0; j < numInflows; ++j)
            cout << sectorNumber << "\t" << j << "\t" << zuflussID[static_cast<std::size_t>(j)] << "\t"
                 << totalSectorShares[static_cast<std::size_t>(j)] << endl;
    }
}

void sector::setInflowIds(const MatrixDouble& inflowTable) {
    // The row count is checked before any id changes, because row i of the table must describe the
    // same inflow as entry i of the share and capacity vectors.
    if (inflowTable.rows() != settings.numInflows) {
        fail(
            "Error: Sector[%d][%d] receives inconsistent info\nnumInflowsInSector[%d] -- "
            "numInflowsInMatrix[%d]\n%s%s inflow table has %d inflows (rows); the region file %s gives %d "
            "(Number Inflows)\n",
            catchmentID, sectorNumber, settings.numInflows, inflowTable.rows(),
            parentCatchment != nullptr ? parentCatchment->staticInflowFileName().c_str() : "",
            parentCatchment != nullptr ? ": the" : "The", inflowTable.rows(), regionFileName(runSettings).c_str(),
            settings.numInflows);
    }
    zuflussID.resize(static_cast<std::size_t>(inflowTable.rows()), -1);
    for (int i = 0; i < inflowTable.rows(); ++i)
        zuflussID[static_cast<std::size_t>(i)] = static_cast<int>(inflowTable.getValue(i, 0));
}

// Only the marker -1 is left out, so a share of 0 still counts: shares 0.4, -1 and 0 give 2. The
// limit keeps the loop inside the share vector, which is empty when the sector was built without
// irrigation.
void sector::countInflows() {
    int n = 0;
    const int limit = std::min(settings.numInflows, static_cast<int>(totalSectorShares.size()));
    for (int i = 0; i < limit; ++i)
        if (totalSectorShares[static_cast<std::size_t>(i)] != -1.0) ++n;
    numInflows = n;
}

// ---- Irrigation methods -------------------------------------------------------------

void sector::assignIrrigationMethods(const IrrigationMethod& methods) {
    // This start value also serves canal model types the switch does not list. With an efficiency
    // of 0.6, type 0 gives 0.6, types 1 and 2 give 1.0, and types 3 and 4 give 0.5 * 0.6 + 0.5 =
    // 0.8.
    double canalFactor = canalEfficiency;
    switch (runSettings.getCanalModelType()) {
        case 0: canalFactor = canalEfficiency; break;
        case 1:
        case 2: canalFactor = 1.0; break;
        case 3:
        case 4: canalFactor = 0.5 * canalEfficiency + 0.5; break;
        default: break;
    }
    irrigationMethods.assignMethods(methods, canalFactor, runSettings.getCanalBetaShare());
    if (runSettings.getTestFlag(TestFlag::SectorConstruction)) {
        cout << "   Now allocating Irrigation Method Coefficents to sector: " << sectorNumber << endl;
        irrigationMethods.printSectorMethodsOnScreen();
    }
}

// For one file covering several sectors, the first call passes newFile as true and the later ones
// false, as true empties an existing file. If the file cannot be opened, the method warns and
// returns without writing.
void sector::writeIrrigationMethods(const std::string& fileName, bool newFile) const {
    OutputStream out(fileName, newFile ? std::ios::trunc : std::ios::app);
    if (!out) {
        // The error number is saved first because the screen output below may overwrite errno.
        const int reason = errno;
        cout << "      ERROR;: Cannot execute function: <writeIrrigationMethods(.. string)>" << endl;
        cout << "     Cannot open file! " << endl;
        warn("Warning: cannot open %s for writing; irrigation methods of sector[%d][%d] not written\n%s",
             fileName.c_str(), catchmentID, sectorNumber, systemReasonLine(reason).c_str());
        waitForKey();
        return;
    }
    out << " ==============================================="
        << "\n";
    out << "   SECTOR: " << sectorNumber << " / GisID: " << GISID << "\n";
    out << "\n";
    irrigationMethods.writeSectorMethods(out);
}

// ---- Listing ----------------------------------------------------------------------------

void sector::printSectorInfo() const {
    cout << "Sector Info \n" << endl;
    cout << "   Name: " << secName << endl;
    cout << "   Number of inflows: " << numInflows << endl;
    cout << "   U_j: " << U_j << endl;
    cout << "   w_eff: " << w_eff << endl;
    cout << "   Sector number: " << sectorNumber << endl;
    cout << "   GIS id: " << GISID << endl;
    cout << "   Effective precipitation:" << endl;
    effectivePrecipitation.printAll();
    cout << "   Potential evapotranspiration:" << endl;
    potentialEvapotranspiration.printAll();
    cout << "   Irrigation water demands:" << endl;
    irrigationWaterDemands.printAll();
    cout << "   methoden_j:" << endl;
    methoden_j.printAll();
    // The product b_j x B_j is the term that enters U_j = 1 / (1 + b_j B_j) in a plain sector.
    // Both products are 0 until the month's B_j and G_j have been computed.
    cout << "   b_j x B_j: " << b_j * B_j << endl;
    cout << "   g_j x G_j: " << g_j * G_j << endl;
    cout << "   U_j: " << U_j << endl;
    for (int i = 0; i < numInflows; ++i)
        cout << "   Inflow[" << i << "]: id " << zuflussID[static_cast<std::size_t>(i)] << "  share "
             << totalSectorShares[static_cast<std::size_t>(i)] << endl;
}

// The loop covers the matrix columns rather than the sector's methods, so hectares booked in a
// column without a method still show up, with a blank name.
void sector::printIrrigatedAreaByMethod() const {
    cout << "Ha by Irrigation methods in sector(methoden_j)       ...  rows: " << methoden_j.rows()
         << "   cols: " << methoden_j.cols() << endl;
    for (int i = 0; i < methoden_j.cols(); ++i) {
        // Columns beyond the sector's methods have no name.
        const std::string name =
            i < irrigationMethods.getNumberOfMethods() ? irrigationMethods.getMethodName(i) : std::string();
        cout << formatText("\t%s %2d: %5.2f\n", name.c_str(), i, methoden_j.getValue(0, i));
    }
    cout << endl;
}

// ---- ssector ------------------------------------------------------------------------------

ssector::ssector(const std::string& name, int catchmentID, scuenca* parentCatchment, int sectorNumber,
                 CropWater* cropWater, CropPrecipitation* cropPrecipitation, CropPotentialETr* cropPotentialETr,
                 CropFloodFactor* cropFloodFactor, double s1, double s2, double s3, double s4,
                 const SettingsHandler& runSettings, const TimeHandler& calendar, const WaterSettings& settings)
    : sector(name, catchmentID, parentCatchment, sectorNumber, cropWater, cropPrecipitation, cropPotentialETr,
             cropFloodFactor, runSettings, calendar, settings),
      s1(s1),
      s2(s2),
      s3(s3),
      s4(s4) {}
