// The second pass over the command line, the usage text, the list of test
// flags and the list of spatial exports with the export classification.
#include "app/CommandLine.h"

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "base/ErrorChannel.h"
#include "base/SettingsHandler.h"
#include "milp/SolverDriver.h"
#include "utilities/FileHelpers.h"
#include "utilities/NumericHelpers.h"
#include "utilities/TimeHandler.h"

namespace {
constexpr int kFpuControlWord = 0x27F;
constexpr int kDefaultNumYears = 999;

// Leading number of an option value, read like atoi/atof (anything after the
// number is ignored), but a value without a number stops the run instead of
// silently meaning 0.
[[noreturn]] void failNotANumber(char letter, const std::string& value) {
    fail("Error: Option -%c expects a number, received '%s'\n", letter, value.c_str());
}

int intValue(char letter, const std::string& value) {
    const char* start = value.c_str();
    char* end = nullptr;
    errno = 0;
    const long n = std::strtol(start, &end, 10);
    if (end == start || errno == ERANGE || n < -2147483647L - 1 || n > 2147483647L) {
        failNotANumber(letter, value);
    }
    return static_cast<int>(n);
}

// A real option value: NaN and infinity are refused as well, since no
// option means anything by them.
double realValue(char letter, const std::string& value) {
    const char* start = value.c_str();
    char* end = nullptr;
    const double x = std::strtod(start, &end);
    if (end == start) failNotANumber(letter, value);
    if (!std::isfinite(x)) fail("Error: Option -%c expects a finite number, received '%s'\n", letter, value.c_str());
    return x;
}

// Creates the directory when it cannot be opened as one; a path that exists
// but is not a directory is left alone.
void createFolderIfMissing(const std::string& path, const char* announcement) {
    if (isDirectory(path) == 0) {
        std::printf("%s%s\n", announcement, path.c_str());
        makeDirectory(path);
    }
}
}  // namespace

void reportBadArgumentWord(const std::string& word) {
    settings().printUsage();
    const char first = word.empty() ? '\0' : word[0];
    std::printf("-----------------------------\n");
    std::printf("Error during handling of executable arguments!\n");
    std::printf(" RECEIVED: %s\n", word.c_str());
    std::printf("  (first: )  <%c>,  val: %d\n", first, static_cast<int>(first));
    std::printf("HIT RETURN TO EXIT PROGRAM\n");
    std::fflush(stdout);
}

void SettingsHandler::parseCommandLine(int argc, char** argv, int defaultsSet) {
    if (defaultsSet == 0) {
        dirNames.learningFile = std::string("input") + "/" + "Lambda_Default.txt";
        dirNames.canalModelFile = std::string("input") + "/" + "Canal_Default.txt";
        dirNames.dynamicsFile.clear();
        switchValues.surplusWaterFactor = 1.0;
        globalTimeHandler.setStopYear(9999);
    }
    if (argc <= 1) {
        printUsage();
        fail(Stop::Listed);
    }

    bool inputDirectorySeen = false;
    bool outputDirectorySeen = false;
    for (int i = 1; i < argc; ++i) {
        const std::string word = argv[i];
        if (word.empty() || word[0] != '-') {
            reportBadArgumentWord(word);
            fail(Stop::KeyThenListed);
        }
        const char letter = word.size() > 1 ? word[1] : '\0';
        const std::string value = word.size() > 2 ? word.substr(2) : std::string();
        switch (letter) {
            case '?':
                printUsage();
                endRunSuccessfully();
            case 'A': {
                switchValues.SPATIAL_ON = true;
                switchValues.SPATIALLY_ALLOCATE_ON = true;
                if (!value.empty() && value[0] == '?') {
                    printSpatialExportList();
                    endRunSuccessfully();
                }
                // -A alone requests export 0.
                const int n = value.empty() ? 0 : intValue(letter, value);
                if (n >= NUM_SPATIAL_EXPORT_FLAGS) {
                    // The settings' own refusal, followed by the option that asked.
                    fail(
                        "Error in <SpatialExport_setTrue()>\nCannot set test flags "
                        "higher then %d\nOption -A%s: export numbers run from 0 to %d\n",
                        NUM_SPATIAL_EXPORT_FLAGS, value.c_str(), NUM_SPATIAL_EXPORT_FLAGS - 1);
                }
                if (n < 0) {
                    fail("Error: Option -A%s: export number %d out of range (0 to %d)\n", value.c_str(), n,
                         NUM_SPATIAL_EXPORT_FLAGS - 1);
                }
                SpatialExport_setTrue(n);
                break;
            }
            case 'B':
                dirNames.inactiveSectorsFile = value;
                break;
            case 'b':
                switchValues.agentListsEnabled = 1;
                break;
            case 'C':
                dirNames.canalModelFile = value;
                break;
            case 'c': setCbcOptionsFile(value); break;
            case 'D':
                switchValues.saveCouplingMaps = 1;
                break;
            case 'E':
                dirNames.learningFile = value;
                break;
            case 'e':
                // The fixed columns get the bounds value - e and value + e:
                // below 0 they cross and the plan cannot be solved.
                milpNumbers.precisionFixedColumns = realValue(letter, value);
                if (milpNumbers.precisionFixedColumns < 0.0)
                    fail("Error: Option -e%s: the precision of fixed columns must not be negative\n", value.c_str());
                break;
            case 'G':
                dirNames.gisDirectory = value;
                break;
            case 'H':
                // A negative factor would turn surplus water into a deficit.
                switchValues.surplusWaterFactor = realValue(letter, value);
                if (switchValues.surplusWaterFactor < 0.0)
                    fail("Error: Option -H%s: the surplus water factor must not be negative\n", value.c_str());
                break;
            case 'I':
                setInputDirectory(value);
                dirNames.learningFile = value + "/" + dirNames.learningFile;
                dirNames.canalModelFile = value + "/" + dirNames.canalModelFile;
                if (!outputDirectorySeen) setOutputDirectory(value);
                inputDirectorySeen = true;
                break;
            case 'J': {
                const int solver = intValue(letter, value);
                if (solver > 3 || solver < 0)
                    fail(Stop::StderrAtOnce, "Error: Undefined solver chosen in command line option -J\n");
                setDefaultSolver(solver);
                break;
            }
            case 'M':
                switchValues.exportNonZeroOnly = true;
                break;
            case 'N':
                dirNames.simulationName = value;
                break;
            case 'O':
                setOutputDirectory(value);
                outputDirectorySeen = true;
                if (!inputDirectorySeen) setInputDirectory(value);
                break;
            case 'o':
                dirNames.outputNameInfix = value;
                break;
            case 'P':
                dirNames.gisFolder = value;
                break;
            case 'p':
                dirNames.marketFileOverride = value;
                break;
            case 'q':
                dirNames.precipitationFileOverride = value;
                break;
            case 'R':
                milpNumbers.roundingDigits = intValue(letter, value);
                break;
            case 'r':
                dirNames.evapotranspirationFileOverride = value;
                break;
            case 'S': setSeed(intValue(letter, value)); break;
            case 's': setSymphonyOptionsFile(value); break;
            case 'T': {
                if (!value.empty() && value[0] == '?') {
                    printTestFlagHelp();
                    endRunSuccessfully();
                }
                const int n = intValue(letter, value);
                if (n < 0 || n >= NUM_TEST_FLAGS) {
                    fail("Error: Option -T%s: test flag %d out of range (0 to %d)\n", value.c_str(), n,
                         NUM_TEST_FLAGS - 1);
                }
                setTestFlag(n);
                break;
            }
            case 't':
                dirNames.soilContentName = value;
                break;
            case 'U':
                // Every water amount above the bound is set to zero: a bound of 0
                // or below would remove all water from the plans.
                milpNumbers.lpUpperBound = realValue(letter, value);
                if (milpNumbers.lpUpperBound <= 0.0)
                    fail("Error: Option -U%s: the largest absolute number in a MILP must be above 0\n", value.c_str());
                break;
            case 'v':
                endRunSuccessfully();
            case 'X':
                dirNames.xmlDirectory = value;
                break;
            case 'Y':
                // -Y0 stops after the set-up; a negative count runs no period
                // and would end as completed.
                switchValues.numYears = intValue(letter, value);
                if (switchValues.numYears < 0)
                    fail("Error: Option -Y%s: the number of years must not be negative\n", value.c_str());
                break;
            case 'Z':
                dirNames.dynamicsFile = value;
                readDynamicsFile(value);
                break;
            default:
                printUsage();
                fail(Stop::Listed);
        }
    }

    // -B switches the deactivation of sectors on; test flag 29 derives the
    // file from the scenario instead.
    const bool inactiveSectorsGiven = dirNames.inactiveSectorsFile != "notAssigned";
    if (getTestFlag(TestFlag::DeactivateSectors)) {
        dirNames.inactiveSectorsFile = dirNames.inputDirectory + "/" + "input" + "/" + "dat" + "/" +
                                       dirNames.simulationName + "InactiveSectors0" + ".dat";
    } else if (inactiveSectorsGiven) {
        setTestFlag(TestFlag::DeactivateSectors);
    }

    const bool trace = getTestFlag(TestFlag::TraceInputReading);
    if (trace) {
        std::printf(" SET INPUT DIRECTORY: \n ....> %s\n", dirNames.inputDirectory.c_str());
        std::printf(" Other filenames, may be default: \n\n");
        std::printf(" Canal model default (only relevant if found!)> \n ....> %s\n\n",
                    dirNames.canalModelFile.c_str());
        std::printf(" Learning default (only relevant if found!)> \n ....> %s\n\n",
                    dirNames.learningFile.c_str());
    }

    createFolderIfMissing(dirNames.outputDirectory, "Attempting to create output directory: ");
    const std::string outFolder = dirNames.outputDirectory + "/" + "out";
    createFolderIfMissing(outFolder, "Creating directory: ");
    createFolderIfMissing(outFolder + "/" + "test", "Creating directory: ");

    if (trace) {
        std::printf(" ----------------------------------------------- \n\n");
        std::printf(" DONE PROCESSING INPUT ARGUMENTS \n");
        std::printf(" ----------------------------------------------- \n");
        std::printf("     INPUT ARGUMENTS  \n\n");
        std::printf("     input_dir       : %s\n", dirNames.inputDirectory.c_str());
        std::printf("     output_dir      : %s\n", dirNames.outputDirectory.c_str());
        std::printf("     TeVra outputs   : %s\n", dirNames.runOutputDirectory.c_str());
        std::printf("     temp_dir        : %s\n", dirNames.tempDirectory.c_str());
        std::printf("     xml_dir         : %s\n", dirNames.xmlDirectory.c_str());
        std::printf("     gis_dir         : %s\n", dirNames.gisDirectory.c_str());
        std::printf("     SimulationName  : %s\n\n", dirNames.simulationName.c_str());
        std::printf("     Seed            : %d\n\n", switchValues.seed);
        std::printf("     SPATIAL_ON                           : %d\n", switchValues.SPATIAL_ON ? 1 : 0);
        std::printf("     SPATIALLY_ALLOCATE_ON                : %d\n",
                    switchValues.SPATIALLY_ALLOCATE_ON ? 1 : 0);
        if (switchValues.numYears != kDefaultNumYears) {
            std::printf("                Number of years : %d\n", switchValues.numYears);
        }
        std::printf("\n -------------------- \n");
        std::printf("     TEST FUNCTIONS \n\n");
        bool anyFlag = false;
        for (int j = 0; j < NUM_TEST_FLAGS; ++j) {
            if (!getTestFlag(j)) continue;
            anyFlag = true;
            std::printf("     Test%d%s: TRUE  \n", j, j <= 9 ? "           " : "          ");
        }
        if (!anyFlag) std::printf(" --- NO TEST FUNCTION SET VIA VARIABLES --\n");
        if (getTestFlag(TestFlag::WaitForUser)) {
            std::printf("\n ----------------------------------------------- \n");
            std::printf("          ... RETURN TO CONTINUE\n");
            std::printf(" ----------------------------------------------- \n");
            waitForKey();
        }
    }

    const int tempFound = isDirectory(dirNames.tempDirectory);
    if (getTestFlag(TestFlag::VerboseDebugging)) {
        std::printf(" Search on temporary-file directory: %s gave: %d\n", dirNames.tempDirectory.c_str(),
                    tempFound);
    }
    if (tempFound == 0) {
        if (getTestFlag(TestFlag::VerboseDebugging))
            std::printf("Creating directory: %s\n", dirNames.tempDirectory.c_str());
        makeDirectory(dirNames.tempDirectory);
    }

    setFpuControlWord(kFpuControlWord);
}

void SettingsHandler::printUsage() const {
    static const char* const lines[] = {
        "",
        "",
        "-------------------------------------------------------------------------",
        "  Usage for loading from .dat input files:     -N<scenario stub> [Options] ... ",
        "",
        "  Options:",
        "",
        "    Help:",
        "    -?            Prints this usage information and exits",
        "    -v            Prints version information and exits",
        "    -T?           Prints further control and debugging options",
        "    -A?           Prints spatial output options",
        "",
        "    Inputs:",
        "    -I<indir>     Set directory of inputs (default: './')",
        "                     At this position, TEVRA looks for a folder 'input/'",
        "    -P<gisdir>    Set directory for GIS input (default: 'gis/)",
        "                     TEVRA looks for the folder < gisdir> in '<indir>/input/'",
        "",
        "    Outputs:",
        "    -O<outdir>    Set directory of outputs (default:'./')",
        "                     At this position, TEVRA looks for a folder 'out/'",
        "    -A<#>         Request spatial output",
        "                     Run TEVRA with -A? for list of possible options for -A<#> ",
        "    -M            Export only non-zero values in agent MIPs (.mpx)",
        "    -T<#>         More options for specific screen and file outputs",
        "                     Run TEVRA with -T? for list of possible options for -T<#> ",
        "",
        "    Control/Override model behavior:",
        "    -B<filename>  File containing sectors to be ignored ",
        "    -C<filename>  File with canal model parameters for the NIRT model",
        "    -E<filename>  File with learning parameters (lambda, forecast) ",
        "\t -e<#.#>\t\t\tPrecision +/- for columns fixed in consumption/marketing mode ",
        "    -H<#.#>       Surplus water factor for NIRT model",
        "    -R<#>         Rounding, number of digits",
        "    -S<#>         Seed value for random generator",
        "    -U<#>         Upper bound, largest absolute number in LP",
        "    -Y<#>         Stop simulation after <#> years",
        "    -Z<filename>  File to override switches for dynamics",
        "",
        "    -T<#>         includes more options for specific model control",
        "                     Run TEVRA with -T? for a list of possible options for -T<#> ",
        "",
        "    Options for MIP solver control:",
        "    -J<#>         Choose solver",
        "                  (Osl not supported by this executable)",
        "                  1: Symphony (default for 64bit)",
        "                  2: Cbc",
        "    -s<filename>  File with options for the SYMPHONY solver",
        "    -c<filename>  File with options for the CBC solver",
        "",
        "    Note: This executable does not support TDT coupling",
        "",
        "",
        "",
    };
    for (const char* line : lines) std::printf("%s\n", line);
}

void SettingsHandler::printTestFlagHelp() const {
    std::printf("Output, control and debugging options that can be activated with the -T<#> flag \n\n");
    std::printf("A useful set of flags for testing input files is: -T1 -T34; sometimes -T99 might be "
                "of help.\n");
    std::printf("Note that -T1 writes all input dat files to the /out/test folder as tst files\n");
    std::printf("(very useful when checking what the program actually reads from files)\n\n");
    for (const TestFlagEntry& entry : kTestFlagTable) {
        if (entry.line != nullptr) std::printf("%2d\t%s\n", testFlagNumber(entry.flag), entry.line);
    }
    std::printf("\n");
}

void SettingsHandler::printSpatialExportList() const {
    std::printf("\nSpatial exports available with the -A flag:\n");
    for (const SpatialExportEntry& entry : kSpatialExportTable) {
        printSpatialExportEntry(spatialExportNumber(entry.exportNumber));
    }
}

void SettingsHandler::printSpatialExportEntry(int n) const {
    if (!isSpatialExportDefined(n)) {
        std::fprintf(stderr, "Info: spatial export of %d %s is not possible\n", n,
                     getContentName(n).c_str());
        return;
    }
    std::string line = "   -A" + std::to_string(n) + " -> " + getContentName(n) + " ... ";
    if (isHydrologyGridExport(n)) line += std::string("monthly ") + " ";
    if (isWasimExport(n)) line += std::string("at sector level") + " ";
    std::printf("%s\n", line.c_str());
}

bool SettingsHandler::isSpatialExportPossible(int n) const {
    const SpatialExportEntry* entry = findSpatialExport(n);
    if (entry == nullptr) return false;
    if (entry->exportNumber == SpatialExport::CropActivity) return switchValues.CROPG_MDL != 0;
    if (entry->hydrologyGrid) {
        if (switchValues.HYDRO_MDL != 1 && switchValues.HYDRO_MDL != 2) return false;
        // Sector-level layers exist only where a sector holds a value for
        // them (precipitation, re-use factor, soil moisture to groundwater
        // recharge); the later exchange layers have no source in this program.
        if (entry->sectorLevel) return n == 23 || n == 24 || (n >= 26 && n <= 34);
        // The agents' monthly irrigation values come from the crop-water model.
        if (entry->cropWater) return switchValues.CROPG_MDL == 2;
    }
    return true;
}

bool SettingsHandler::isSpatialExportDefined(int n) const { return findSpatialExport(n) != nullptr; }

bool SettingsHandler::isHydrologyGridExport(int n) const {
    const SpatialExportEntry* entry = findSpatialExport(n);
    return entry != nullptr && entry->hydrologyGrid;
}

bool SettingsHandler::isCropWaterExport(int n) const {
    const SpatialExportEntry* entry = findSpatialExport(n);
    return entry != nullptr && entry->cropWater;
}

bool SettingsHandler::isWasimExport(int n) const {
    const SpatialExportEntry* entry = findSpatialExport(n);
    return entry != nullptr && entry->sectorLevel;
}

void printSpatialExportList() { settings().printSpatialExportList(); }
bool isSpatialExportPossible(int n) { return settings().isSpatialExportPossible(n); }
bool isSpatialExportDefined(int n) { return settings().isSpatialExportDefined(n); }
bool isHydrologyGridExport(int n) { return settings().isHydrologyGridExport(n); }
bool isCropWaterExport(int n) { return settings().isCropWaterExport(n); }
bool isWasimExport(int n) { return settings().isWasimExport(n); }
