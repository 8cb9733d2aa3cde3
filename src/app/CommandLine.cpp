// The second pass over the command line, the usage text, the list of test
// flags and the list of spatial exports with the export classification.
#include "app/CommandLine.h"

#include <cerrno>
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
    setErrorMessage("Error: Option -%c expects a number, received '%s'\n", letter, value.c_str());
    exitWithError();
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

double realValue(char letter, const std::string& value) {
    const char* start = value.c_str();
    char* end = nullptr;
    const double x = std::strtod(start, &end);
    if (end == start) failNotANumber(letter, value);
    return x;
}

struct TestFlagLine {
    int flag;
    const char* text;
};

// One line per test flag that has a meaning, in increasing order.
const TestFlagLine kTestFlagLines[] = {
    {1, "Write all input files back to  /Out/Test folder"},
    {2, "Detailed water information to screen and to wAg output files"},
    {3, "Wait for user input at end of year"},
    {4, "Expected and actual water supply of all agents (do not combine with 9)"},
    {5, "Expected and actual water demand of all agents (do not combine with 9)"},
    {6, "Write water data of agents to file"},
    {7, "Expected and actual yields before and after estimating missing crops"},
    {8, "Write every random number drawn to file"},
    {9, "Expected and actual yields (do not combine with 4)"},
    {10, "Spatial allocation of crops and water demand on screen"},
    {11, "Expected and actual prices"},
    {12, "Trace of input reading and of the model run"},
    {13, "Exchange maps with the external crop model through files"},
    {14, "Write endogenous prices to files"},
    {15, "Translation table of the hydrological model on screen"},
    {16, "Allocate crops on maps, but read yields from an external look-up table"},
    {17, "Crop mixes and solution vectors before and after spatial correction"},
    {18, "Ignore sub-pixel crops in land-use maps"},
    {19, "Debug the exchange of land-use and yield tables"},
    {21, "Raster export of the irrigation table"},
    {22, "Write land-market transactions to file"},
    {25, "Construction of sectors, landscapes and cells on screen"},
    {28, "Outputs of the spatial allocation to cells"},
    {29, "Deactivate sectors at initialisation with a special input file"},
    {30, "Read some data from files ending in \"_coupl.dat\""},
    {31, "Canal routing on screen"},
    {32, "Export sector-wise land use"},
    {33, "Simple checks of the crop-water module"},
    {34, "Read input data - reading out all Dat and Gis files"},
    {35, "Prints a dot on screen after each 20th agent"},
    {36, "Suppress all outputs"},
    {37, "Medium verbosity of the MIP solver"},
    {38, "Deactivated code of the hydrological coupling"},
    {39, "Cut maps into sector maps and write them"},
    {41, "Debug the shrinking of maps"},
    {42, "Land rental market on screen"},
    {43, "Producer organisations on screen"},
    {44, "Assets attached to plots on screen"},
    {50, "Verbose debugging"},
    {51, "Extended outputs of the canal routing"},
    {52, "Translation and joining of land-use grids"},
    {53, "Unit transformation of the inflows of the hydrological model"},
    {56, "Debug the library coupling"},
    {57, "Table of reference evapotranspiration"},
    {60, "Livestock"},
    {64, "Write household member events to file"},
    {65, "Updates of household composition on screen"},
    {66, "Image of the livestock list"},
    {67, "Write water assignment to the catchment file"},
    {68, "Logs of the asset lottery"},
    {69, "Exogenous land-use scenarios (calibration of the canal routing)"},
    {70, "Income data of agents"},
    {71, "Entries of forced solutions on screen"},
    {72, "Always stop after initialisation"},
    {73, "Ask whether to stop after initialisation"},
    {74, "Stop after the first investment MIP"},
    {75, "Ask after the first investment MIP"},
    {76, "Stop after the first production MIP"},
    {77, "Ask after the first production MIP"},
    {78, "Save all MIPs as MPS files"},
    {79, "Write objective values of investment and production of agents to files"},
    {80, "Control run of the hydrological coupling, then quit"},
    {81, "No hydrological water constraints (expectations set to 9999)"},
    {82, "Header lines in the output files"},
    {83, "Debugging of a parallel implementation on screen"},
    {84, "Stop when solving a MIP fails"},
    {89, "Sector maps from the inflow ids of the actual water rights"},
    {90, "Catch segmentation faults in solving mode 4"},
    {91, "Save the updated original MIP of producer organisations"},
    {92, "Save the updated original MIP of farm households and other-farms agents"},
    {93, "Do not save pre-loaded MIPs after a failure"},
    {94, "Do not save solver-loaded MIPs after a failure"},
    {98, "Read MIP input ignoring text"},
    {99, "Interrupts model run and waits for user input"},
};

[[noreturn]] void exitWithStatusZero() {
    std::fflush(nullptr);
    std::exit(0);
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
        learningFile = std::string("input") + "/" + "Lambda_Default.txt";
        canalModelFile = std::string("input") + "/" + "Canal_Default.txt";
        dynamicsFile.clear();
        surplusWaterFactor = 1.0;
        globalTimeHandler.setStopYear(9999);
    }
    if (argc <= 1) {
        printUsage();
        exitProgram();
    }

    bool inputDirectorySeen = false;
    bool outputDirectorySeen = false;
    for (int i = 1; i < argc; ++i) {
        const std::string word = argv[i];
        if (word.empty() || word[0] != '-') {
            reportBadArgumentWord(word);
            waitForKey();
            exitProgram();
        }
        const char letter = word.size() > 1 ? word[1] : '\0';
        const std::string value = word.size() > 2 ? word.substr(2) : std::string();
        switch (letter) {
            case '?':
                printUsage();
                exitWithStatusZero();
            case 'A': {
                SPATIAL_ON = true;
                SPATIALLY_ALLOCATE_ON = true;
                if (!value.empty() && value[0] == '?') {
                    printSpatialExportList();
                    exitWithStatusZero();
                }
                // -A alone requests export 0.
                const int n = value.empty() ? 0 : intValue(letter, value);
                if (n >= NUM_SPATIAL_EXPORT_FLAGS) {
                    // The settings' own refusal, followed by the option that asked.
                    setErrorMessage("Error in <SpatialExport_setTrue()>\nCannot set test flags "
                                    "higher then %d\nOption -A%s: export numbers run from 0 to %d\n",
                                    NUM_SPATIAL_EXPORT_FLAGS, value.c_str(),
                                    NUM_SPATIAL_EXPORT_FLAGS - 1);
                    exitWithError();
                }
                if (n < 0) {
                    setErrorMessage("Error: Option -A%s: export number %d out of range (0 to %d)\n",
                                    value.c_str(), n, NUM_SPATIAL_EXPORT_FLAGS - 1);
                    exitWithError();
                }
                SpatialExport_setTrue(n);
                break;
            }
            case 'B': inactiveSectorsFile = value; break;
            case 'b': agentListsEnabled = 1; break;
            case 'C': canalModelFile = value; break;
            case 'c': setCbcOptionsFile(value); break;
            case 'D': saveCouplingMaps = 1; break;
            case 'E': learningFile = value; break;
            case 'e': precisionFixedColumns = realValue(letter, value); break;
            case 'G': gisDirectory = value; break;
            case 'H': surplusWaterFactor = realValue(letter, value); break;
            case 'I':
                setInputDirectory(value);
                learningFile = value + "/" + learningFile;
                canalModelFile = value + "/" + canalModelFile;
                if (!outputDirectorySeen) setOutputDirectory(value);
                inputDirectorySeen = true;
                break;
            case 'J': {
                const int solver = intValue(letter, value);
                if (solver > 3 || solver < 0) {
                    std::fflush(stdout);
                    std::fprintf(stderr, "Error: Undefined solver chosen in command line option -J\n");
                    std::exit(1);
                }
                setDefaultSolver(solver);
                break;
            }
            case 'M': exportNonZeroOnly = true; break;
            case 'N': simulationName = value; break;
            case 'O':
                setOutputDirectory(value);
                outputDirectorySeen = true;
                if (!inputDirectorySeen) setInputDirectory(value);
                break;
            case 'o': outputNameInfix = value; break;
            case 'P': gisFolder = value; break;
            case 'p': marketFileOverride = value; break;
            case 'q': precipitationFileOverride = value; break;
            case 'R': roundingDigits = intValue(letter, value); break;
            case 'r': evapotranspirationFileOverride = value; break;
            case 'S': setSeed(intValue(letter, value)); break;
            case 's': setSymphonyOptionsFile(value); break;
            case 'T': {
                if (!value.empty() && value[0] == '?') {
                    printTestFlagHelp();
                    exitWithStatusZero();
                }
                const int n = intValue(letter, value);
                if (n < 0 || n >= NUM_TEST_FLAGS) {
                    setErrorMessage("Error: Option -T%s: test flag %d out of range (0 to %d)\n",
                                    value.c_str(), n, NUM_TEST_FLAGS - 1);
                    exitWithError();
                }
                setTestFlag(n);
                break;
            }
            case 't': soilContentName = value; break;
            case 'U': lpUpperBound = realValue(letter, value); break;
            case 'v': exitWithStatusZero();
            case 'X': xmlDirectory = value; break;
            case 'Y': numYears = intValue(letter, value); break;
            case 'Z':
                dynamicsFile = value;
                readDynamicsFile(value);
                break;
            default:
                printUsage();
                exitProgram();
        }
    }

    // -B switches the deactivation of sectors on; test flag 29 derives the
    // file from the scenario instead.
    const bool inactiveSectorsGiven = inactiveSectorsFile != "notAssigned";
    if (getTestFlag(29)) {
        inactiveSectorsFile = inputDirectory + "/" + "input" + "/" + "dat" + "/" + simulationName +
                              "InactiveSectors0" + ".dat";
    } else if (inactiveSectorsGiven) {
        setTestFlag(29);
    }

    const bool trace = getTestFlag(34);
    if (trace) {
        std::printf(" SET INPUT DIRECTORY: \n ....> %s\n", inputDirectory.c_str());
        std::printf(" Other filenames, may be default: \n\n");
        std::printf(" Canal model default (only relevant if found!)> \n ....> %s\n\n",
                    canalModelFile.c_str());
        std::printf(" Learning default (only relevant if found!)> \n ....> %s\n\n",
                    learningFile.c_str());
    }

    createFolderIfMissing(outputDirectory, "Attempting to create output directory: ");
    const std::string outFolder = outputDirectory + "/" + "out";
    createFolderIfMissing(outFolder, "Creating directory: ");
    createFolderIfMissing(outFolder + "/" + "test", "Creating directory: ");

    if (trace) {
        std::printf(" ----------------------------------------------- \n\n");
        std::printf(" DONE PROCESSING INPUT ARGUMENTS \n");
        std::printf(" ----------------------------------------------- \n");
        std::printf("     INPUT ARGUMENTS  \n\n");
        std::printf("     input_dir       : %s\n", inputDirectory.c_str());
        std::printf("     output_dir      : %s\n", outputDirectory.c_str());
        std::printf("     TeVra outputs   : %s\n", runOutputDirectory.c_str());
        std::printf("     temp_dir        : %s\n", tempDirectory.c_str());
        std::printf("     xml_dir         : %s\n", xmlDirectory.c_str());
        std::printf("     gis_dir         : %s\n", gisDirectory.c_str());
        std::printf("     SimulationName  : %s\n\n", simulationName.c_str());
        std::printf("     Seed            : %d\n\n", seed);
        std::printf("     SPATIAL_ON                           : %d\n", SPATIAL_ON ? 1 : 0);
        std::printf("     SPATIALLY_ALLOCATE_ON                : %d\n", SPATIALLY_ALLOCATE_ON ? 1 : 0);
        if (numYears != kDefaultNumYears) {
            std::printf("                Number of years : %d\n", numYears);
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
        if (getTestFlag(99)) {
            std::printf("\n ----------------------------------------------- \n");
            std::printf("          ... RETURN TO CONTINUE\n");
            std::printf(" ----------------------------------------------- \n");
            waitForKey();
        }
    }

    const int tempFound = isDirectory(tempDirectory);
    if (getTestFlag(50)) {
        std::printf(" Search on temporary-file directory: %s gave: %d\n", tempDirectory.c_str(),
                    tempFound);
    }
    if (tempFound == 0) {
        if (getTestFlag(50)) std::printf("Creating directory: %s\n", tempDirectory.c_str());
        makeDirectory(tempDirectory);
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
    for (const TestFlagLine& line : kTestFlagLines) std::printf("%2d\t%s\n", line.flag, line.text);
    std::printf("\n");
}

void SettingsHandler::printSpatialExportList() const {
    std::printf("\nSpatial exports available with the -A flag:\n");
    for (int n = 0; n < NUM_SPATIAL_EXPORT_FLAGS; ++n) {
        if (isSpatialExportDefined(n)) printSpatialExportEntry(n);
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
    if ((n >= 0 && n <= 9) || n == 103 || n == 104) return true;
    if (n == 22) return CROPG_MDL != 0;
    if (isHydrologyGridExport(n)) return HYDRO_MDL == 1 || HYDRO_MDL == 2;
    return false;
}

bool SettingsHandler::isSpatialExportDefined(int n) const {
    return (n >= 0 && n <= 9) || n == 22 || isHydrologyGridExport(n) || n == 103 || n == 104;
}

bool SettingsHandler::isHydrologyGridExport(int n) const {
    return n >= 23 && n <= 47 && n != 25 && n != 45;
}

bool SettingsHandler::isCropWaterExport(int n) const { return n == 22 || n == 46 || n == 47; }

bool SettingsHandler::isWasimExport(int n) const {
    return n == 23 || n == 24 || (n >= 26 && n <= 44);
}

void printSpatialExportList() { settings().printSpatialExportList(); }
bool isSpatialExportPossible(int n) { return settings().isSpatialExportPossible(n); }
bool isSpatialExportDefined(int n) { return settings().isSpatialExportDefined(n); }
bool isHydrologyGridExport(int n) { return settings().isHydrologyGridExport(n); }
bool isCropWaterExport(int n) { return settings().isCropWaterExport(n); }
bool isWasimExport(int n) { return settings().isWasimExport(n); }
