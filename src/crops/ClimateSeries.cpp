/*
 * Reads, stores and serves monthly climate values for crop-water calculations, with one shared
 * implementation behind three thin classes that differ in their text tables. Data enters through
 * readFromFile, once per catchment: the header of the first file sizes all tables, and later files
 * must match it before their blocks are stored. Lookups by calendar year resolve a year index
 * first and then share the path of lookups by index, where catchment and sector are checked.
 * Values therefore exist only after a first successful read, or after a copy from a filled series.
 */
#include "crops/ClimateSeries.h"

#include <fstream>
#include <iostream>

#include "base/ErrorChannel.h"
#include "base/FileHandle.h"
#include "base/OutputFile.h"
#include "base/SettingsHandler.h"
#include "utilities/FileHelpers.h"
#include "utilities/TimeHandler.h"

namespace {

// The entries are matched to the members of ClimateSeriesTexts by position, so an insertion or
// swap silently shifts every later text. yearMissing and fileMissing are used as format strings
// and need exactly one %d and one %s. The texts ending in "<" are completed by readBlock with the
// block name and ">".
const ClimateSeriesTexts precipitationTexts{
    "CropPrecipitation",
    "Error: No precipitation data defined for cropping year that starts in %d\n",
    " Requested actual precipitation data that does not exist.",
    "Error: File does not exist %s\n",
    "Error in <CropPrecipitation::readFromFile>\nCatchmentID out of bound",
    "Error in <CropPrecipitation::readFromFile>\nSo far, only implemented for input type 0\n",
    "Error: not enough memory for 'actualPrecipitation'\n",
    "Error: not enough memory for 'averagePrecipitation'\n",
    "  Error when reading precipitation data <",
    "          - Sector-level annual precipitation for NumSectors (BasicData): ",
    "ActualPrecipitation",
    " Test1  --> :  Writing precipitation data to file: ",
    "ActualPrecipitation",
    " Test1  --> :  Writing precipitation data to file: ",
    " actPrec: ",
    " avgPrec: ",
    "  ... Precip line <",
    " Requested value for actual precipitation.",
};

// The empty third text selects the other branch in getActualValue: an index past the last year is
// then logged as a warning, without a pause. Here the copy after reading and the dump after a
// failed scan have different stems, so they go to different files.
const ClimateSeriesTexts evapotranspirationTexts{
    "CropPotentialETr",
    "Error: No potential ETr data defined for cropping year that starts in %d\n",
    "",
    "File does not exist %s\n",
    "Error in <CropPotentialETr::readFromFile>\nCatchmentID passed out of bounds\n",
    "Error in <CropPotentialETr::readFromFile>\nSo far, only implemented for input type 0\n",
    "Error: not enough memory for 'allYearsPotentialETr'\n",
    "Error: not enough memory for 'averagePotentialEtr'\n",
    "  Error when reading potential ETr data <",
    "          - Sector-level potential ETr for NumSectors (BasicData): ",
    "PotentialEvapotranspiration",
    " Test1  --> :  Writing potential ETr data to file: ",
    "PotentialETr",
    " Test1  --> :  Writing PotentialETr data to file: ",
    " potential ETr: ",
    " avgPotETr: ",
    "  ... potETr line <",
    " Requested value for potential ETr",
};

// Both file stems are the same, so for one catchment the dump of a failed scan and the copy of a
// completed read share a name, for catchment 2 "FloodFactor2.tst", and the later one is what
// remains.
const ClimateSeriesTexts floodFactorTexts{
    "CropFloodFactor",
    "Error: No flood factor data defined for cropping year that starts in %d\n",
    " Requested flood factor data that does not exist.",
    "Error in <CropFloodFactor::readFromFile()>\nFile does not exist %s\n",
    "Error in <CropFloodFactor::readFromFile>\nCatchmentID passed out of bounds\n",
    "Error in <CropFloodFactor::readFromFile>\nSo far, only implemented for input type 0\n",
    "Error: not enough memory for 'allYearsFloodFactor'\n",
    "Error: not enough memory for 'averageFloodFactor'\n",
    "  Error when reading flood factor data <",
    "          - Sector-level flood factorfor NumSectors (BasicData): ",
    "FloodFactor",
    " Test1  --> :  Writing flood factor data to file: ",
    "FloodFactor",
    " Test1  --> :  Writing flood factor data to file: ",
    " flood factor: ",
    " avgFloodFactor: ",
    "  ... flood factor line <",
    " Requested value for flood factor",
};

}  // namespace

// The three arguments are kept as references, so they must outlive the series. The text tables
// above do, having static storage.
ClimateSeries::ClimateSeries(const ClimateSeriesTexts& t, const SettingsHandler& s, const TimeHandler& c)
    : texts(t), settings(s), calendar(c) {
    initialize();
}

ClimateSeries::~ClimateSeries() { deallocate(); }

// The self-assignment test is needed because copyFrom begins by clearing the tables of the target,
// which would then also be the source. The texts, settings and calendar are references and stay
// those of the target.
ClimateSeries& ClimateSeries::operator=(const ClimateSeries& other) {
    if (this != &other) copyFrom(other);
    return *this;
}

CropPrecipitation::CropPrecipitation(const SettingsHandler& s, const TimeHandler& c)
    : ClimateSeries(precipitationTexts, s, c) {}
CropPotentialETr::CropPotentialETr(const SettingsHandler& s, const TimeHandler& c)
    : ClimateSeries(evapotranspirationTexts, s, c) {}
CropFloodFactor::CropFloodFactor(const SettingsHandler& s, const TimeHandler& c)
    : ClimateSeries(floodFactorTexts, s, c) {}

// Zero catchments is the state by which readHeader recognises the first file of a series. The
// input type and the data-by-sector flag are left alone, which lets readHeader set them before it
// calls allocate.
void ClimateSeries::initialize() {
    actual.clear();
    average.clear();
    numberOfYears = 0;
    numberOfMonths = 12;
    numberOfCatchments = 0;
    numberOfSectors = 0;
}

// Starts from empty tables, so nothing of an earlier size survives, and sets every value to 0.0.
// With 2 catchments, 3 sectors, 20 years and 12 months it builds six actual tables of 20 x 12 and
// six average tables of 1 x 12.
void ClimateSeries::allocate(int catchments, int sectors, int yearCount, int months) {
    initialize();
    numberOfCatchments = catchments;
    numberOfSectors = sectors;
    numberOfYears = yearCount;
    numberOfMonths = months;
    // Tables are built in place (an empty matrix cannot be copied).
    actual.resize(static_cast<std::size_t>(catchments));
    for (auto& catchment : actual) {
        catchment.resize(static_cast<std::size_t>(sectors));
        for (auto& table : catchment) table.resizeAndFill(yearCount, months, 0.0);
    }
    // One row with a column per year, which is why the year list is read elsewhere with a single
    // index.
    years.resize(1, yearCount);
    years.fill(0.0);
    average.resize(static_cast<std::size_t>(catchments));
    for (auto& catchment : average) {
        catchment.resize(static_cast<std::size_t>(sectors));
        for (auto& table : catchment) table.resizeAndFill(1, months, 0.0);
    }
}

// Releases the value tables only; the counts keep their values until initialize or allocate sets
// them.
void ClimateSeries::deallocate() {
    actual.clear();
    average.clear();
}

// The source's dimensions go through allocate first, so the counts and the tables change together;
// the assignments below then replace the zeros with the source's values.
void ClimateSeries::copyFrom(const ClimateSeries& other) {
    allocate(other.numberOfCatchments, other.numberOfSectors, other.numberOfYears, other.numberOfMonths);
    actual = other.actual;
    average = other.average;
    years = other.years;
    inputType = other.inputType;
    dataPerSector = other.dataPerSector;
}

// Turns a requested sector into the index of the table that holds its data, after checking the
// catchment. With one table per catchment, sector 3 maps to 0, while a negative sector still
// reaches the range check below.
int ClimateSeries::sectorIndex(int catchment, int sector) const {
    if (catchment < 0 || catchment >= numberOfCatchments) {
        fail("Error in <%s>\nCatchment[%d] outside the %d catchments with climate data\n", texts.className, catchment,
             numberOfCatchments);
    }
    // One table per catchment serves every sector of it.
    if (numberOfSectors == 1 && sector > 0) return 0;
    if (sector < 0 || sector >= numberOfSectors) {
        fail("Error in <%s>\nSector[%d] outside the %d sectors with climate data in catchment[%d]\n", texts.className,
             sector, numberOfSectors, catchment);
    }
    return sector;
}

// The catchment may be used as an index only after sectorIndex has checked it, so that call must
// stay first.
const MatrixDouble& ClimateSeries::actualTable(int catchment, int sector) const {
    const int s = sectorIndex(catchment, sector);
    return actual[static_cast<std::size_t>(catchment)][static_cast<std::size_t>(s)];
}

const MatrixDouble& ClimateSeries::averageTable(int catchment, int sector) const {
    const int s = sectorIndex(catchment, sector);
    return average[static_cast<std::size_t>(catchment)][static_cast<std::size_t>(s)];
}

// Example for the southern hemisphere: month 8 of 2005 belongs to the cropping year that started
// in 2004, so 2004 is looked up, while month 5 of 2005 stays with 2005. Months count from 0. The
// changed year is also the one named in the failure message.
double ClimateSeries::getValueOfCroppingYear(int year, int month, int catchment, int sector) const {
    // In the southern hemisphere the cropping year starts in the year before
    // for the later half of the irrigation months.
    if (!calendar.isNorthernHemisphere() && month > 5) --year;
    const int index = getYearIndex(year);
    // This branch must not fall through: an index of -1 would otherwise reach the table lookup.
    // The message lists the years that were read, so that a gap in the input can be told from a
    // wrong request.
    if (index == -1) {
        // The message's text takes the year; the place follows it.
        const std::string message = formatText(texts.yearMissing, year);
        std::string years;
        for (int i = 0; i < numberOfYears; ++i) {
            years += ' ';
            years += std::to_string(getYear(i));
        }
        const std::string place = numberOfYears > 0
                                      ? formatText("%s: the series lists the cropping years%s; none starts in %d\n",
                                                   firstFile.c_str(), years.c_str(), year)
                                      : formatText("%s: the series lists no cropping year\n", firstFile.c_str());
        fail("%s%s", message.c_str(), place.c_str());
    }
    return getActualValue(index, month, catchment, sector);
}

// Searches linearly and returns the first match, so a year listed twice yields its earlier row; -1
// means not found. Years are stored as doubles but come from ints, which a double holds exactly,
// so the equality test is reliable.
int ClimateSeries::getYearIndex(int year) const {
    for (int i = 0; i < numberOfYears; ++i)
        if (years.getValue(i) == static_cast<double>(year)) return i;
    return -1;
}

double ClimateSeries::getActualValue(int yearIndex, int month, int catchment, int sector) const {
    // With 10 years the valid indices are 0 to 9, and a request for 12 is answered with index 9.
    // The notice prints the requested index, so it has to come before the index is changed.
    if (yearIndex >= numberOfYears) {
        if (texts.pastLastYearLine[0] != '\0') {
            std::printf("%s\n", texts.pastLastYearLine);
            std::printf(" Maximum number of years with data: %d\n", numberOfYears);
            std::printf(" Requested yearIndex (C++): %d\n\n", yearIndex);
            std::printf(" Years available: \n\n");
            std::printf(" Artificially forcing to use data from last year!\n");
            yearIndex = numberOfYears - 1;
            // The ProgressDots flag suppresses the wait for a key. The prompt is flushed first so
            // that it is visible while the program waits.
            if (!settings.getTestFlag(TestFlag::ProgressDots)) {
                std::printf("HIT RETURN TO CONTINUE\n");
                std::fflush(stdout);
                waitForKey();
            }
        } else {
            warn(
                "Requested potential ETr data that does not exist\nMaximum number of years with data: %d\n"
                "Requested yearIndex (C++): %d\n\tYears available: %d\n... forcing to use data from last year\n",
                numberOfYears, yearIndex, numberOfYears);
            yearIndex = numberOfYears - 1;
        }
    }
    // Printed after the index was limited, so the trace shows the row really read.
    const bool t50 = settings.getTestFlag(TestFlag::VerboseDebugging);
    if (t50)
        std::printf(" catchment_: %d\n sector_   : %d\n yearIndex_: %d\n month_    : %d\n", catchment, sector,
                    yearIndex, month);
    const double value = actualTable(catchment, sector).getValue(yearIndex, month);
    if (t50) std::printf("%s%f\n", texts.actualLabel, value);
    return value;
}

// Each average table has a single row, hence the fixed row 0; no year is involved.
double ClimateSeries::getAverageValue(int month, int catchment, int sector) const {
    const double value = averageTable(catchment, sector).getValue(0, month);
    if (settings.getTestFlag(TestFlag::VerboseDebugging)) std::printf("%s%f\n", texts.averageLabel, value);
    return value;
}

void ClimateSeries::printValue(int yearIndex, int month, int catchment, int sector) const {
    const double v = getActualValue(yearIndex, month, catchment, sector);
    std::printf("%s\n", texts.printValueFirstLine);
    std::printf("          y: %f\t month: %d\n", years.getValue(yearIndex), month);
    std::printf("  catchment: %d\t   sec: %d\n", catchment, sector);
    std::printf("    VALUE: %f\n", v);
}

void ClimateSeries::printValueOfCroppingYear(int year, int month, int catchment, int sector) const {
    printValue(getYearIndex(year), month, catchment, sector);
}

// Reads the tables directly, which keeps the lookup trace out of the listing; the loop bounds are
// the allocated counts, so no index check is needed.
void ClimateSeries::printToScreen() const {
    std::printf("-----------------------------------\n");
    for (int c = 0; c < numberOfCatchments; ++c) {
        std::printf("CATCHMENT: %d\n", c);
        for (int s = 0; s < numberOfSectors; ++s) {
            if (numberOfSectors > 1) std::printf("\t---------------\n\tSector: %d\n", s);
            const MatrixDouble& table = actual[static_cast<std::size_t>(c)][static_cast<std::size_t>(s)];
            for (int y = 0; y < numberOfYears; ++y) {
                std::printf("\t\t y: %d\n\t\t", getYear(y));
                for (int m = 0; m < numberOfMonths; ++m) std::printf("\t%f", table.getValue(y, m));
                std::printf("\n");
            }
        }
    }
    std::printf("-----------------------------------\n");
}

// Writes one catchment as text: a head with input type, years and months, then per sector one line
// for each year and a line of averages. It serves both the copy after a read and the dump after a
// failed scan, so it must also work on a partly filled series, whose unread values appear as 0.
void ClimateSeries::writeToFile(const std::string& fileName, int catchment) const {
    OutputFile out(fileName, "w");
    if (!out) {
        failWriting("Error when writing %s\n", fileName.c_str());
    }
    std::fprintf(out.get(), "%d\n%d\n%d\n\n", inputType, numberOfYears, numberOfMonths);
    // Leaves a file with just the head. This happens when a scan fails in the first file's header,
    // before any table exists: the head then shows 0 years and the default 12 months.
    if (catchment < 0 || catchment >= numberOfCatchments) return;
    for (int s = 0; s < numberOfSectors; ++s) {
        const MatrixDouble& table = actual[static_cast<std::size_t>(catchment)][static_cast<std::size_t>(s)];
        const MatrixDouble& avg = average[static_cast<std::size_t>(catchment)][static_cast<std::size_t>(s)];
        for (int y = 0; y < numberOfYears; ++y) {
            std::fprintf(out.get(), "%d\t%d\t", s, getYear(y));
            if (inputType == 0) {
                for (int m = 0; m < numberOfMonths; ++m) std::fprintf(out.get(), "%f\t", table.getValue(y, m));
                std::fprintf(out.get(), "\n");
            } else {
                std::fprintf(out.get(), "NOT IMPLEMENTED FOR RANDOM INPUT FORMAT\n");
            }
        }
        // The averages belong to no year, so -9999 stands in the year column to mark their line.
        std::fprintf(out.get(), "%d\t%d\t", s, -9999);
        for (int m = 0; m < numberOfMonths; ++m)
            std::fprintf(out.get(), m + 1 < numberOfMonths ? "%15.4f\t" : "%15.4f\n", avg.getValue(0, m));
        std::fprintf(out.get(), "\n");
    }
}

// Goes through the checked table access, so a catchment out of range fails at the first sector,
// unlike writeToFile, which stops quietly after the head.
void CropPrecipitation::writeCatchmentTable(const std::string& fileName, int catchment) const {
    OutputStream out(fileName, std::ios::trunc);
    if (!out) {
        failWriting("Error when writing %s\n", fileName.c_str());
    }
    out << inputType << "\n" << numberOfYears << "\n" << numberOfMonths << "\n\n";
    for (int s = 0; s < numberOfSectors; ++s) {
        const MatrixDouble& table = actualTable(catchment, s);
        if (inputType == 0) {
            for (int y = 0; y < numberOfYears; ++y) {
                out << s << "\t" << getYear(y);
                for (int m = 0; m < numberOfMonths; ++m) out << "\t" << table.getValue(y, m);
                out << "\n";
            }
        } else {
            out << " NOT IMPLEMENTED FOR RANDOM INPUT FORMAT\n";
        }
        out << s << "\t-9999";
        for (int m = 0; m < numberOfMonths; ++m) out << "\t" << averageTable(catchment, s).getValue(0, m);
        out << "\n\n\n";
    }
}

// Every scan of the readers passes through here. A positive result is added to the running count
// of values read; zero or less ends the reading with a message naming the value.
void ClimateSeries::checkScanResultAndDump(int scanResult, const char* name, int catchment) const {
    if (scanResult > 0) {
        setNumVarsRead(getNumVarsRead() + scanResult);
        return;
    }
    formatScanFailure(scanResult, name);
    // The text is copied before the dump is written, because writing a file may itself report an
    // error and the scan failure is the one to pass on.
    const std::string message = currentErrorMessage();
    if (settings.getTestFlag(TestFlag::WriteInputsBack)) {
        const std::string copyName =
            settings.getOUTDIR() + "/out/test/" + texts.failStem + std::to_string(catchment) + ".tst";
        std::printf("%s%s\n", texts.failNotice, copyName.c_str());
        writeToFile(copyName, catchment);
    }
    // The finished message is passed as an argument, not as the format, so a percent sign in a
    // file name is not interpreted.
    fail("%s", message.c_str());
}

// Reads the three leading numbers in their fixed order: input type, data-by-sector flag, number of
// years. The number of months is not in the file; it comes from the calendar, so every row must
// hold exactly that many values.
void ClimateSeries::readHeader(std::FILE* file, int catchment) {
    const bool trace =
        settings.getTestFlag(TestFlag::CanalRoutingOnScreen) || settings.getTestFlag(TestFlag::TraceInputReading);
    // The count of values read starts again with each file.
    setNumVarsRead(0);
    int value = 0;
    checkScanResultAndDump(scanInt(file, value), "inputType", catchment);
    inputType = value;
    if (trace) std::printf("  >  Read  type: %d\n", inputType);
    if (inputType != 0) {
        fail("%s%s, line %lld: the input type is %d; only type 0 (a table of years and months) is read\n",
             texts.inputTypeNotZero, currentFile.c_str(), lineOfReadPosition(file), inputType);
    }
    checkScanResultAndDump(scanInt(file, value), "data by sector", catchment);
    const bool perSector = value != 0;
    if (trace) {
        std::printf("  >  Read      isDataPerSector: %d\n", perSector ? 1 : 0);
        std::printf(perSector ? "  >  ... Data expected for every sector!\n"
                              : "  >  ... Data expected only for each catchment.\n");
        settings.pauseAtCheckpoint(31);
    }
    // Without data by sector a single table per catchment is allocated, which sectorIndex then
    // serves to every sector.
    const int sectors = perSector ? settings.getNumSectors() : 1;
    checkScanResultAndDump(scanInt(file, value), "numberOfYears", catchment);
    const int yearCount = value;
    if (trace) {
        std::printf("  >  Read      number of years  : %d\n", yearCount);
        std::printf("  >  Read number of months      : %d\n", calendar.getTotalIrrigationMonths());
        std::printf("  >  Assume number of sectors   : %d\n", sectors);
    }
    // Only the first file gets here, since allocate sets the number of catchments. It fixes the
    // dimensions for the whole series and is remembered by name for later messages.
    if (numberOfCatchments == 0) {
        dataPerSector = perSector;
        // More years than the file has bytes are refused before the tables
        // are allocated; a file that ends early fails at its scan.
        if (yearCount < 1 || !fileCanHold(file, static_cast<long long>(yearCount))) {
            fail("Error in <%s::readFromFile>\nNumber of years [%d] in %s must be 1 or more and fit the file\n",
                 texts.className, yearCount, currentFile.c_str());
        }
        allocate(settings.getNumSubcatch(), sectors, yearCount, calendar.getTotalIrrigationMonths());
        firstFile = currentFile;
        firstYears.clear();
        return;
    }
    // The tables were sized by the first file: a later file must fit them.
    if (perSector != dataPerSector || yearCount != numberOfYears) {
        fail(
            "Error in <%s::readFromFile>\n%s disagrees with %s:\ndata by sector %d and %d years against %d and %d "
            "years\n",
            texts.className, currentFile.c_str(), firstFile.c_str(), perSector ? 1 : 0, yearCount,
            dataPerSector ? 1 : 0, numberOfYears);
    }
}

// Reads consecutive rows into one table: kind 0 is the block of actual values, any other kind the
// averages. A row is the sector ID (only with data by sector), the year, then one value per month,
// so 12 months make 14 or 13 numbers.
void ClimateSeries::readBlock(std::FILE* file, MatrixDouble& target, int rows, int sector, int kind, int catchment) {
    const char* blockName = kind == 0 ? "AnnualBySector_Actual" : "AnnualBySector_Average";
    for (int r = 0; r < rows; ++r) {
        if (dataPerSector) {
            int id = 0;
            checkScanResultAndDump(scanInt(file, id), "sectorID", catchment);
            // A wrong ID does not stop the run: after the notice the row is still stored under the
            // expected sector. Position in the file decides where data goes, the ID is only a
            // cross-check. IDs count from 0.
            if (id != sector) {
                std::printf(" -------------------------------------\n");
                std::printf("%s%s> \n", texts.mismatchSecondLine, blockName);
                std::printf("      ... Expecting: \n");
                std::printf("%s%d\n", texts.mismatchFourthLine, settings.getNumSectors());
                std::printf("          - Number of years: %d\n\n", numberOfYears);
                std::printf("   Reading: year %d    \t SectorID:%d \t\tGot: %d\n", r, sector, id);
                std::printf("      Expected data from sector: %d\n", sector);
                std::printf("      Got data from sector: %d\n", id);
                std::printf(" -------------------------------------\n");
                warn("Warning in <%s::readFromFile>\n%s: row %d of block %s of sector %d carries sector ID %d\n",
                     texts.className, currentFile.c_str(), r, blockName, sector, id);
                waitForKey();
            }
        }
        int year = 0;
        checkScanResultAndDump(scanInt(file, year), "year", catchment);
        // The year list is taken from the actual values of sector 0. In the average block the year
        // column is read only to move past it.
        if (sector == 0 && kind == 0) {
            // All catchment files of a series list the same years.
            if (static_cast<int>(firstYears.size()) > r && firstYears[static_cast<std::size_t>(r)] != year) {
                fail("Error in <%s::readFromFile>\n%s disagrees with %s:\nyear %d in row %d where %d was read before\n",
                     texts.className, currentFile.c_str(), firstFile.c_str(), year, r,
                     firstYears[static_cast<std::size_t>(r)]);
            }
            // Grows the list during the first file only. If that file gave 1990 and 1991, a later
            // file with 1992 in row 1 fails above instead of shifting the meaning of year index 1
            // for one catchment.
            if (static_cast<int>(firstYears.size()) == r) firstYears.push_back(year);
            years.setVectorValue(r, year);
        }
        for (int m = 0; m < numberOfMonths; ++m) {
            double v = 0.0;
            checkScanResultAndDump(scanDouble(file, v), "valDouble", catchment);
            // Checked before the value is stored, so a number beyond the settings' bound never
            // enters the table; the message gives the file position and the value's place in the
            // block.
            if (waterBeyondBound(v, settings.getLpUpperBound()))
                refuseWaterBeyondBound(currentFile, lineOfReadPosition(file),
                                       formatText("valDouble (%s of sector %d, year %d, irrigation month %d)",
                                                  kind == 0 ? "actual value" : "average", sector, year, m),
                                       v, settings.getLpUpperBound());
            target.setValue(r, m, v);
        }
        // Prints the whole table after every row, so rows still to come show their initial 0.
        if (settings.getTestFlag(TestFlag::TraceInputReading)) {
            std::printf("%s%s> year: %d rows: %d\n", texts.lineEcho, blockName, year, rows);
            target.printWithPrecision();
        }
    }
}

// Loads the file of one catchment. With data by sector, 3 sectors, 20 years and 12 months it
// expects 3 header numbers and then, for each sector, 20 actual rows and one average row of 14
// numbers: 3 + 3 x 21 x 14 = 885.
void ClimateSeries::readFromFile(const std::string& fileName, int catchment) {
    if (!fileExists(fileName)) {
        failOpening(texts.fileMissing, fileName.c_str());
    }
    FileHandle in = openInputFile(fileName);
    if (!in) {
        failOpening("Error when reading %s\n", fileName.c_str());
    }
    // Set before the header is read because the messages of both readers name this file.
    currentFile = fileName;
    readHeader(in.get(), catchment);
    // This check has to follow readHeader: before the first header is read the number of
    // catchments is 0, and every catchment would be refused. It must also precede the blocks,
    // which index the tables with the catchment.
    if (catchment < 0 || catchment > numberOfCatchments - 1) {
        const std::string text = texts.catchmentOutOfRange;
        fail("%s%s%s: catchment %d of %d catchments (the basic data's number of catchments)\n", text.c_str(),
             text.ends_with('\n') ? "" : "\n", fileName.c_str(), catchment, numberOfCatchments);
    }
    const auto c = static_cast<std::size_t>(catchment);
    const int blocks = dataPerSector ? numberOfSectors : 1;
    for (int s = 0; s < blocks; ++s) {
        // The two blocks of a sector follow each other directly, so the calls must alternate in
        // this order.
        readBlock(in.get(), actual[c][static_cast<std::size_t>(s)], numberOfYears, s, 0, catchment);
        readBlock(in.get(), average[c][static_cast<std::size_t>(s)], 1, s, 1, catchment);
    }
    // Closes the input before the copy is written.
    in.reset();
    // Any of the three flags produces the copy, but only WriteInputsBack announces it on the
    // screen. It is written from the stored tables, so it shows what was understood from the file.
    if (settings.getTestFlag(TestFlag::WriteInputsBack) || settings.getTestFlag(TestFlag::TraceRun) ||
        settings.getTestFlag(TestFlag::TraceInputReading)) {
        const std::string copyName =
            settings.getOUTDIR() + "/out/test/" + texts.copyStem + std::to_string(catchment) + ".tst";
        if (settings.getTestFlag(TestFlag::WriteInputsBack)) std::printf("%s%s\n", texts.copyNotice, copyName.c_str());
        writeToFile(copyName, catchment);
    }
}
