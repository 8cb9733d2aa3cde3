// The second pass over the command line and the usage text, made from the
// records of the options.
#include "app/CommandLine.h"

#include <cerrno>
#include <climits>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

#include "base/ErrorChannel.h"
#include "base/FormatText.h"
#include "base/SettingsHandler.h"
#include "milp/SolverDriver.h"
#include "utilities/FileHelpers.h"
#include "utilities/NumericHelpers.h"
#include "utilities/TimeHandler.h"

namespace {
constexpr int kFpuControlWord = 0x27F;
constexpr int kDefaultNumYears = 999;

// The number an option value holds. The value must be the number and
// nothing else: a value without a number, or a number followed by other
// characters (-Y2x, -S5,), stops the run naming the option and the value,
// where reading it like atoi/atof would silently take 0 or the leading
// digits and run with a value the user did not write.
[[noreturn]] void failNotANumber(char letter, const std::string& value) {
    fail("Error: Option -%c expects a number, received '%s'\n", letter, value.c_str());
}

// A whole number of any size: one beyond the range of a long long is taken
// as that range's end, so that an option with a range of its own refuses it
// with that range.
long long wholeValue(char letter, const std::string& value) {
    const char* start = value.c_str();
    char* end = nullptr;
    const long long n = std::strtoll(start, &end, 10);
    if (end == start || *end != '\0') failNotANumber(letter, value);
    return n;
}

int intValue(char letter, const std::string& value) {
    errno = 0;
    const long long n = wholeValue(letter, value);
    if (errno == ERANGE || n < INT_MIN || n > INT_MAX) failNotANumber(letter, value);
    return static_cast<int>(n);
}

// A real option value: NaN and infinity are refused as well, since no
// option means anything by them.
double realValue(char letter, const std::string& value) {
    const char* start = value.c_str();
    char* end = nullptr;
    const double x = std::strtod(start, &end);
    if (end == start || *end != '\0') failNotANumber(letter, value);
    if (!std::isfinite(x)) fail("Error: Option -%c expects a finite number, received '%s'\n", letter, value.c_str());
    return x;
}

// The seed of -S: a whole number of the range of an int, every one of which
// the generator takes. A number beyond that range or with a fraction is told
// with the range, as other options with a range are; a value that is no
// number at all is told so.
int seedValue(char letter, const std::string& value) {
    const char* start = value.c_str();
    char* end = nullptr;
    errno = 0;
    const long long n = std::strtoll(start, &end, 10);
    if (end != start && *end == '\0' && errno != ERANGE && n >= INT_MIN && n <= INT_MAX) return static_cast<int>(n);
    const double x = std::strtod(start, &end);
    if (end == start || *end != '\0' || !std::isfinite(x)) failNotANumber(letter, value);
    fail("Error: Option -%c%s: the seed is a whole number from %d to %d\n", letter, value.c_str(), INT_MIN, INT_MAX);
}

// Creates the directory when it cannot be opened as one; a path that exists
// but is not a directory is left alone. A folder that cannot be made stops
// the run at once, naming it with the system's reason: every output of the
// run goes into it.
void createFolderIfMissing(const std::string& path, const char* announcement) {
    if (isDirectory(path) == 0) {
        std::printf("%s%s\n", announcement, path.c_str());
        const int reason = makeDirectory(path);
        if (reason != 0 && isDirectory(path) == 0)
            fail("Error: Cannot create the output folder %s\n%s", path.c_str(), systemReasonLine(reason).c_str());
    }
}

// What the options remember while the words are applied in order.
struct ParseState {
    bool inputDirectorySeen = false;
    bool outputDirectorySeen = false;
};

// Where the usage text shows an option.
enum class UsageSection { Help, Inputs, Outputs, Control, Solver, NotShown };

// One section of the usage text: its title and the lines, kept as written,
// that follow its options.
struct UsageSectionText {
    UsageSection section;
    const char* title;
    std::vector<const char*> note;
};

const UsageSectionText kUsageSections[] = {
    {UsageSection::Help, "    Help:", {}},
    {UsageSection::Inputs, "    Inputs:", {}},
    {UsageSection::Outputs, "    Outputs:", {}},
    // The second mention of -T closes the control options.
    {UsageSection::Control,
     "    Control/Override model behavior:",
     {"    -T<#>         includes more options for specific model control",
      "                     Run TEVRA with -T? for a list of possible options for -T<#> "}},
    {UsageSection::Solver,
     "    Options for MIP solver control:",
     {"    Note: This executable does not support TDT coupling"}},
};

// One option of the command line, declared once: its letter (and whether it
// is the "?" form that lists what the option offers), what it does with its
// value, and how the usage text shows it. The usage line is the form padded
// to 14 columns and the help; each further help line ("\n") is indented to
// the help's column. A line kept as written replaces that layout.
struct CommandLineOption {
    char letter;
    bool questionForm;
    void (*apply)(SettingsHandler& s, ParseState& state, char letter, const std::string& value);
    UsageSection section;
    const char* form;
    const char* help;
    const char* lineAsWritten = nullptr;
};

// The options in the order of the usage text; those it does not show last.
const CommandLineOption kCommandLineOptions[] = {
    {'?', false,
     [](SettingsHandler& s, ParseState&, char, const std::string&) {
         s.printUsage();
         endRunSuccessfully();
     },
     UsageSection::Help, "-?", "Prints this usage information and exits"},
    {'v', false, [](SettingsHandler&, ParseState&, char, const std::string&) { endRunSuccessfully(); },
     UsageSection::Help, "-v", "Prints version information and exits"},
    {'T', true,
     [](SettingsHandler& s, ParseState&, char, const std::string&) {
         s.printTestFlagHelp();
         endRunSuccessfully();
     },
     UsageSection::Help, "-T?", "Prints further control and debugging options"},
    {'A', true,
     [](SettingsHandler& s, ParseState&, char, const std::string&) {
         s.setSpatialOn(true);
         s.setSpatiallyAllocateOn(true);
         s.printSpatialExportList();
         endRunSuccessfully();
     },
     UsageSection::Help, "-A?", "Prints spatial output options"},
    {'I', false,
     [](SettingsHandler& s, ParseState& state, char, const std::string& value) {
         s.setInputDirectory(value);
         s.setLearningFile(value + "/" + s.getLearningFile());
         s.setCanalModelFile(value + "/" + s.getCanalModelFile());
         // The output directory (this one unless an -O comes anywhere) is
         // set before the options are applied (takeLogPlaceFromCommandLine).
         state.inputDirectorySeen = true;
     },
     UsageSection::Inputs, "-I<indir>",
     "Set directory of inputs (default: './')\n   At this position, TEVRA looks for a folder 'input/'"},
    {'P', false, [](SettingsHandler& s, ParseState&, char, const std::string& value) { s.setGisFolder(value); },
     UsageSection::Inputs, "-P<gisdir>",
     "Set directory for GIS input (default: 'gis/)\n   TEVRA looks for the folder < gisdir> in '<indir>/input/'"},
    {'O', false,
     [](SettingsHandler& s, ParseState& state, char, const std::string& value) {
         state.outputDirectorySeen = true;
         if (!state.inputDirectorySeen) s.setInputDirectory(value);
     },
     UsageSection::Outputs, "-O<outdir>",
     "Set directory of outputs (default:'./')\n   At this position, TEVRA looks for a folder 'out/'"},
    {'A', false,
     [](SettingsHandler& s, ParseState&, char letter, const std::string& value) {
         s.setSpatialOn(true);
         s.setSpatiallyAllocateOn(true);
         // -A alone requests export 0.
         const long long number = value.empty() ? 0 : wholeValue(letter, value);
         const int count = SettingsHandler::NUM_SPATIAL_EXPORT_FLAGS;
         // The settings' own refusal of a number above the range speaks of
         // test flags: the option says what its numbers are.
         if (number < 0 || number >= count)
             fail(
                 "Error: Option -A%s: export number %s out of range: the export numbers run from 0 to %d (-A? "
                 "lists the exports)\n",
                 value.c_str(), value.c_str(), count - 1);
         const int n = static_cast<int>(number);
         s.SpatialExport_setTrue(n);
         // A number of the range that no export has is taken, as the
         // settings take it, but no map will ever be written for it.
         if (!s.isSpatialExportDefined(n))
             warn(
                 "Warning: Option -A%s: no map export has the number %d, so it makes no map (-A? lists the "
                 "exports)\n",
                 value.c_str(), n);
     },
     UsageSection::Outputs, "-A<#>",
     "Request spatial output\n   Run TEVRA with -A? for list of possible options for -A<#> "},
    {'M', false, [](SettingsHandler& s, ParseState&, char, const std::string&) { s.setExportNonZeroOnly(true); },
     UsageSection::Outputs, "-M", "Export only non-zero values in agent MIPs (.mpx)"},
    {'T', false,
     [](SettingsHandler& s, ParseState&, char letter, const std::string& value) {
         const long long n = wholeValue(letter, value);
         const int count = SettingsHandler::NUM_TEST_FLAGS;
         if (n < 0 || n >= count) {
             fail("Error: Option -T%s: test flag %s out of range (0 to %d)\n", value.c_str(), value.c_str(), count - 1);
         }
         s.setTestFlag(static_cast<int>(n));
     },
     UsageSection::Outputs, "-T<#>",
     "More options for specific screen and file outputs\n   Run TEVRA with -T? for list of possible options for "
     "-T<#> "},
    {'B', false,
     [](SettingsHandler& s, ParseState&, char, const std::string& value) { s.setInactiveSectorsFile(value); },
     UsageSection::Control, "-B<filename>", "File containing sectors to be ignored "},
    {'C', false, [](SettingsHandler& s, ParseState&, char, const std::string& value) { s.setCanalModelFile(value); },
     UsageSection::Control, "-C<filename>", "File with canal model parameters for the NIRT model"},
    {'E', false, [](SettingsHandler& s, ParseState&, char, const std::string& value) { s.setLearningFile(value); },
     UsageSection::Control, "-E<filename>", "File with learning parameters (lambda, forecast) "},
    {'e', false,
     [](SettingsHandler& s, ParseState&, char letter, const std::string& value) {
         // The fixed columns get the bounds value - e and value + e:
         // below 0 they cross and the plan cannot be solved.
         s.setPrecisionFixedColumns(realValue(letter, value));
         if (s.getPrecisionFixedColumns() < 0.0)
             fail("Error: Option -e%s: the precision of fixed columns must not be negative\n", value.c_str());
     },
     UsageSection::Control, "-e<#.#>", "Precision +/- for columns fixed in consumption/marketing mode ",
     "\t -e<#.#>\t\t\tPrecision +/- for columns fixed in consumption/marketing mode "},
    {'H', false,
     [](SettingsHandler& s, ParseState&, char letter, const std::string& value) {
         // A negative factor would turn surplus water into a deficit.
         s.setSurplusWaterFactor(realValue(letter, value));
         if (s.getSurplusWaterFactor() < 0.0)
             fail("Error: Option -H%s: the surplus water factor must not be negative\n", value.c_str());
     },
     UsageSection::Control, "-H<#.#>", "Surplus water factor for NIRT model"},
    {'R', false,
     [](SettingsHandler& s, ParseState&, char letter, const std::string& value) {
         // The digits are the decimals the MILP values keep. Below 0 the
         // rounding would keep 6 of them, the C library's default precision;
         // above the decimals a double has it changes nothing.
         const long long digits = wholeValue(letter, value);
         if (digits < 0 || digits > kExactFractionDigits)
             fail(
                 "Error: Option -R%s: the rounding digits run from 0 to %d (the decimals a double can have; the "
                 "default is 5)\n",
                 value.c_str(), kExactFractionDigits);
         s.setRoundingDigits(static_cast<int>(digits));
     },
     UsageSection::Control, "-R<#>", "Rounding, number of digits"},
    {'S', false,
     [](SettingsHandler& s, ParseState&, char letter, const std::string& value) {
         s.setSeed(seedValue(letter, value));
     },
     UsageSection::Control, "-S<#>", "Seed value for random generator"},
    {'U', false,
     [](SettingsHandler& s, ParseState&, char letter, const std::string& value) {
         // Every water amount above the bound is set to zero: a bound of 0
         // or below would remove all water from the plans.
         s.setLpUpperBound(realValue(letter, value));
         if (s.getLpUpperBound() <= 0.0)
             fail("Error: Option -U%s: the largest absolute number in a MILP must be above 0\n", value.c_str());
     },
     UsageSection::Control, "-U<#>", "Upper bound, largest absolute number in LP"},
    {'Y', false,
     [](SettingsHandler& s, ParseState&, char letter, const std::string& value) {
         // -Y0 stops after the set-up; a negative count runs no period
         // and would end as completed.
         s.setNumYears(intValue(letter, value));
         s.setNumYearsGiven(true);
         if (s.getNumYears() < 0) fail("Error: Option -Y%s: the number of years must not be negative\n", value.c_str());
     },
     UsageSection::Control, "-Y<#>", "Stop simulation after <#> years"},
    {'Z', false,
     [](SettingsHandler& s, ParseState&, char, const std::string& value) {
         s.setDynamicsFile(value);
         s.readDynamicsFile(value);
     },
     UsageSection::Control, "-Z<filename>", "File to override switches for dynamics"},
    {'J', false,
     [](SettingsHandler&, ParseState&, char letter, const std::string& value) {
         // One rule for every number that is no engine of this build (0 and 3
         // named libraries it does not have): the refusal names the engines.
         const int solver = intValue(letter, value);
         if (solver != SOLVER_SYMPHONY && solver != SOLVER_CBC)
             fail(Stop::StderrAtOnce, "Error: Undefined solver chosen in command line option -J\n%s",
                  kSolverEnginesLine);
         setDefaultSolver(solver);
     },
     UsageSection::Solver, "-J<#>",
     // Without -J the run solves with Cbc.
     "Choose solver\n(Osl not supported by this executable)\n1: Symphony\n2: Cbc (default: used without -J)"},
    {'s', false, [](SettingsHandler&, ParseState&, char, const std::string& value) { setSymphonyOptionsFile(value); },
     UsageSection::Solver, "-s<filename>", "File with options for the SYMPHONY solver"},
    {'c', false, [](SettingsHandler&, ParseState&, char, const std::string& value) { setCbcOptionsFile(value); },
     UsageSection::Solver, "-c<filename>", "File with options for the CBC solver"},
    // Accepted, not shown in the usage text.
    {'b', false, [](SettingsHandler& s, ParseState&, char, const std::string&) { s.setAgentListsEnabled(1); },
     UsageSection::NotShown, "-b", "the basic-data file carries the farm-agent lists"},
    {'D', false, [](SettingsHandler& s, ParseState&, char, const std::string&) { s.setSaveCouplingMaps(1); },
     UsageSection::NotShown, "-D", "coupling maps also written to files"},
    {'G', false, [](SettingsHandler& s, ParseState&, char, const std::string& value) { s.setGisDirectory(value); },
     UsageSection::NotShown, "-G<dir>", "GIS directory"},
    {'N', false, [](SettingsHandler& s, ParseState&, char, const std::string& value) { s.setSimulationName(value); },
     UsageSection::NotShown, "-N<scenario stub>", "the scenario stub (in the usage text's heading)"},
    {'o', false, [](SettingsHandler& s, ParseState&, char, const std::string& value) { s.setOutputNameInfix(value); },
     UsageSection::NotShown, "-o<text>", "text after the scenario stub in output file names"},
    {'p', false,
     [](SettingsHandler& s, ParseState&, char, const std::string& value) { s.setMarketFileOverride(value); },
     UsageSection::NotShown, "-p<filename>", "market file in place of the populations' own"},
    {'q', false,
     [](SettingsHandler& s, ParseState&, char, const std::string& value) { s.setPrecipitationFileOverride(value); },
     UsageSection::NotShown, "-q<filename>", "precipitation file"},
    {'r', false,
     [](SettingsHandler& s, ParseState&, char, const std::string& value) {
         s.setEvapotranspirationFileOverride(value);
     },
     UsageSection::NotShown, "-r<filename>", "evapotranspiration file"},
    {'t', false, [](SettingsHandler& s, ParseState&, char, const std::string& value) { s.setSoilContentName(value); },
     UsageSection::NotShown, "-t<text>", "name of map content 2"},
    {'X', false, [](SettingsHandler& s, ParseState&, char, const std::string& value) { s.setXmlDirectory(value); },
     UsageSection::NotShown, "-X<dir>", "XML directory"},
};

// The option a word names: its letter, and the "?" form when the value
// starts with "?"; nullptr for a letter no option has.
const CommandLineOption* findOption(char letter, const std::string& value) {
    const bool question = !value.empty() && value[0] == '?';
    for (const CommandLineOption& option : kCommandLineOptions) {
        if (option.letter == letter && (!option.questionForm || question)) return &option;
    }
    return nullptr;
}

// Whether an option letter takes a value: its usage form shows one
// ("-S<#>", "-I<indir>").
bool takesValue(char letter) {
    const CommandLineOption* option = findOption(letter, std::string());
    return option != nullptr && std::string(option->form).find('<') != std::string::npos;
}

// Whether that value is a text (a path, a name), which may hold blanks; a
// number ("-S<#>", "-e<#.#>") does not.
bool takesText(char letter) {
    return takesValue(letter) && std::string(findOption(letter, std::string())->form).find("<#") == std::string::npos;
}

// The usage lines of one option.
void printUsageLines(const CommandLineOption& option) {
    if (option.lineAsWritten != nullptr) {
        std::printf("%s\n", option.lineAsWritten);
        return;
    }
    const std::string help = option.help;
    std::size_t end = help.find('\n');
    std::printf("    %-14s%s\n", option.form, help.substr(0, end).c_str());
    while (end != std::string::npos) {
        const std::size_t start = end + 1;
        end = help.find('\n', start);
        const std::string line = end == std::string::npos ? help.substr(start) : help.substr(start, end - start);
        std::printf("%18s%s\n", "", line.c_str());
    }
}
}  // namespace

void refuseBadArgumentWord(int argc, char** argv, int index, Stop how) {
    settings().printUsage();
    const std::string word = argv[index];
    const std::string previousWord = index > 1 ? argv[index - 1] : "";
    std::printf("-----------------------------\n");
    std::string message = "Error during handling of executable arguments!\n";
    message += formatText(" RECEIVED: %s\n", word.c_str());
    message += formatText(
        "The word '%s' stands where an option is expected: every word of the command line is an option, a '-' "
        "and its letter (-? lists them)\n",
        word.c_str());
    const bool afterOption = previousWord.size() >= 2 && previousWord[0] == '-';
    if (afterOption && previousWord.size() == 2 && takesValue(previousWord[1])) {
        // The usual cause: a blank between an option and its value (-S 5),
        // which makes the value a word of its own.
        message +=
            formatText("The value of option %s must follow the option without a blank: %s%s, not %s %s\n",
                       previousWord.c_str(), previousWord.c_str(), word.c_str(), previousWord.c_str(), word.c_str());
    } else if (afterOption && takesText(previousWord[1])) {
        // A path with blanks, not quoted, is split into words: the option
        // has the first of them.
        std::string whole = previousWord;
        for (int i = index; i < argc && argv[i][0] != '-'; ++i) whole += std::string(" ") + argv[i];
        message += formatText(
            "If it belongs to the value of option -%c: a path or name with blanks is quoted, so that it stays one "
            "word: \"%s\"\n",
            previousWord[1], whole.c_str());
    }
    failOnScreenAndLogged(how, message, "HIT RETURN TO EXIT PROGRAM\n");
}

void takeLogPlaceFromCommandLine(SettingsHandler& s, int argc, char** argv) {
    std::optional<std::string> output;
    std::optional<std::string> input;
    std::optional<std::string> stub;
    int stubs = 0;
    for (int i = 1; i < argc; ++i) {
        const std::string word = argv[i];
        if (word.size() < 2 || word[0] != '-') continue;
        if (word[1] == 'O') output = word.substr(2);
        if (word[1] == 'I') input = word.substr(2);
        if (word[1] == 'N') {
            stub = word.substr(2);
            ++stubs;
        }
    }
    if (output)
        s.setOutputDirectory(*output);
    else if (input)
        s.setOutputDirectory(*input);
    if (stubs == 1 && !stub->empty()) s.setSimulationName(*stub);
    // From here on every stop is entered in the log of that place.
    if (argc > 1) setScreenStopsLogged(true);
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

    takeLogPlaceFromCommandLine(*this, argc, argv);
    ParseState state;
    for (int i = 1; i < argc; ++i) {
        const std::string word = argv[i];
        if (word.empty() || word[0] != '-') refuseBadArgumentWord(argc, argv, i, Stop::KeyThenListed);
        const char letter = word.size() > 1 ? word[1] : '\0';
        const std::string value = word.size() > 2 ? word.substr(2) : std::string();
        const CommandLineOption* option = findOption(letter, value);
        if (option == nullptr) {
            printUsage();
            failOnScreenAndLogged(Stop::Listed, formatText("Error: Unknown option '%s'\n", word.c_str()));
        }
        option->apply(*this, state, letter, value);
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
        std::printf(" Canal model default (only relevant if found!)> \n ....> %s\n\n", dirNames.canalModelFile.c_str());
        std::printf(" Learning default (only relevant if found!)> \n ....> %s\n\n", dirNames.learningFile.c_str());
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
        std::printf("     SPATIALLY_ALLOCATE_ON                : %d\n", switchValues.SPATIALLY_ALLOCATE_ON ? 1 : 0);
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
        std::printf(" Search on temporary-file directory: %s gave: %d\n", dirNames.tempDirectory.c_str(), tempFound);
    }
    if (tempFound == 0) {
        if (getTestFlag(TestFlag::VerboseDebugging))
            std::printf("Creating directory: %s\n", dirNames.tempDirectory.c_str());
        makeDirectory(dirNames.tempDirectory);
    }

    setFpuControlWord(kFpuControlWord);
}

void SettingsHandler::printUsage() const {
    std::printf("\n\n");
    std::printf("-------------------------------------------------------------------------\n");
    std::printf("  Usage for loading from .dat input files:     -N<scenario stub> [Options] ... \n");
    std::printf("\n  Options:\n\n");
    for (const UsageSectionText& section : kUsageSections) {
        std::printf("%s\n", section.title);
        for (const CommandLineOption& option : kCommandLineOptions) {
            if (option.section == section.section) printUsageLines(option);
        }
        std::printf("\n");
        if (section.note.empty()) continue;
        for (const char* line : section.note) std::printf("%s\n", line);
        std::printf("\n");
    }
    std::printf("\n\n");
}
