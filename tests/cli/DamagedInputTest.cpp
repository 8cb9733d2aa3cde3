// Runs of the program on reference scenarios with one input file damaged:
// each damage must end the run with status 1 and a message that names what
// is wrong (the value, the file or the position), never with a crash, a
// success or a message that blames another value.
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <unistd.h>

#include <cstdlib>

#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "ExampleScenarioArgs.h"
#include "TestSupport.h"

namespace fs = std::filesystem;
using testsupport::readFile;
using testsupport::writeFile;

namespace {
const fs::path kExamplesDir = fs::path(TEVRA_TEST_DATA).parent_path().parent_path() / "examples";

struct RunOutcome {
    int status = -1;  // 128 + signal when the process was killed
    std::string out;  // standard output
    std::string err;  // standard error
    std::string log;  // the error log <stub>.err
};

// How one input file is damaged.
enum class Edit {
    ReplaceOnLine,  // the first `from` on line `line` (from 1) becomes `to`
    WindowsLineEnds,
    ByteOrderMark,
    Utf16,        // the text in UTF-16, little-endian, with its byte-order mark
    Utf16NoMark,  // the same without the mark
};

struct Damage {
    const char* scenario;
    const char* file;  // relative to the scenario folder
    Edit edit;
    int line;
    const char* from;
    std::string to;
    std::vector<std::string> expected;  // each must appear in standard output or error
    std::vector<std::string> logged;    // each must appear in the error log
    std::vector<std::string> extraArgs = {};
};

std::ostream& operator<<(std::ostream& os, const Damage& d) {
    os << d.scenario << "/" << d.file << ":" << d.line << " '" << d.from << "' -> '" << d.to << "'";
    for (const std::string& a : d.extraArgs) os << " " << a;
    return os;
}

std::string damaged(const std::string& text, const Damage& d) {
    switch (d.edit) {
        case Edit::WindowsLineEnds: {
            std::string out;
            for (const char ch : text) {
                if (ch == '\n') out += '\r';
                out += ch;
            }
            return out;
        }
        case Edit::ByteOrderMark: return "\xEF\xBB\xBF" + text;
        case Edit::Utf16:
        case Edit::Utf16NoMark: {
            std::string out = d.edit == Edit::Utf16 ? "\xFF\xFE" : "";
            for (const char ch : text) {
                out += ch;
                out += '\0';
            }
            return out;
        }
        case Edit::ReplaceOnLine: break;
    }
    bool replaced = false;
    std::string out = testsupport::replaceOnLine(text, d.line, d.from, d.to, replaced);
    EXPECT_TRUE(replaced) << "the damage does not apply: " << d;
    return out;
}

std::vector<std::string> scenarioArgs(const std::string& name, const fs::path& input) {
    return testsupport::exampleScenarioArgs(name, input);
}

RunOutcome runTevra(const std::vector<std::string>& args, const fs::path& base) {
    const testsupport::ProgramRun run = testsupport::runProgram(args, base, base);
    RunOutcome r;
    r.status = run.status;
    r.out = run.out;
    r.err = run.err;
    return r;
}

// A column bound on its closed side that no solver takes (Clp aborted or
// faulted on these, SYMPHONY failed every solve) is refused before the
// hand-over, under both engines alike; the file's value is kept as read.
const Damage kColumnBoundDamages[] = {
    {"irrigated",
     "input/dat/valleyMILP10.dat",
     Edit::ReplaceOnLine,
     56,
     "0 0 0",
     "1.7976931348623157e308 0 0",
     {"before loading the MILP of",
      "valleyMILP10.dat: the lower bound of column 0 is 1.79769313486232e+308; a solver takes a column's lower bound "
      "only below 1e+20 (-1e+20 or less: no bound)\n"
      "Check the inputs that set it\n"},
     {"the lower bound of column 0 is 1.79769313486232e+308"}},
    {"irrigated",
     "input/dat/valleyMILP10.dat",
     Edit::ReplaceOnLine,
     56,
     "0 0 0",
     "1e200 0 0",
     {"before loading the MILP of",
      "valleyMILP10.dat: the lower bound of column 0 is 1e+200; a solver takes a column's lower bound only below 1e+20 "
      "(-1e+20 or less: no bound)\n"
      "Check the inputs that set it\n"},
     {"the lower bound of column 0 is 1e+200"}},
    {"valley",
     "input/dat/valleyMILP10.dat",
     Edit::ReplaceOnLine,
     44,
     "0 0 0 0 0 0 0 0 0 0 0 0 0",
     "0 0 0 0 0 0 0 0 1.7976931348623157e308 0 0 0 0",
     {"before loading the MILP of",
      "valleyMILP10.dat: the lower bound of column 8 is 1.79769313486232e+308; a solver takes a column's lower bound "
      "only below 1e+20 (-1e+20 or less: no bound)\n"
      "Check the inputs that set it\n"},
     {"the lower bound of column 8 is 1.79769313486232e+308"}},
    {"valley",
     "input/dat/valleyMILP10.dat",
     Edit::ReplaceOnLine,
     45,
     "2 1e30 1e30",
     "-1e25 1e30 1e30",
     {"before loading the MILP of",
      "valleyMILP10.dat: the upper bound of column 10 is -1e+25; a solver takes a column's upper bound only above "
      "-1e+20 (1e+20 or more: no bound)\n"
      "Check the inputs that set it\n"},
     {"the upper bound of column 10 is -1e+25"}},
    {"valley",
     "input/dat/valleyMILP10.dat",
     Edit::ReplaceOnLine,
     44,
     "0 0 0 0 0 0 0 0 0 0 0 0 0",
     "0 0 0 0 0 0 0 0 0 0 5 0 0",
     {"before loading the MILP of",
      "valleyMILP10.dat: the lower bound of column 10 is 5; it lies above the column's upper bound of 2 by more than "
      "the solvers' tolerance of 1e-07\n"
      "Check the inputs that set it\n"},
     {"the lower bound of column 10 is 5"}},
    {"valley",
     "input/dat/valleyMILP10.dat",
     Edit::ReplaceOnLine,
     44,
     "0 0 0 0 0 0 0 0 0 0 0 0 0",
     "0 0 0 0 0 0 0 0 0 0 -1e17 0 0",
     {"before loading the MILP of",
      "valleyMILP10.dat: the lower bound of integer column 10 is -1e+17; a solver takes a bound of an integer column "
      "only up to 9007199254740992 in magnitude (a lower bound of -1e+20 or less, an upper bound of 1e+20 or more: no "
      "bound)\n"
      "Check the inputs that set it\n"},
     {"the lower bound of integer column 10 is -1e+17"}},
};

// Each damage under SYMPHONY (-J1) and under Cbc (-J2).
std::vector<Damage> onBothEngines(const std::vector<Damage>& damages) {
    std::vector<Damage> runs;
    for (const Damage& d : damages) {
        for (const char* engine : {"-J1", "-J2"}) {
            Damage run = d;
            run.extraArgs.push_back(engine);
            runs.push_back(run);
        }
    }
    return runs;
}

// The damaged copy of the case's scenario under `dir` (its file edited as
// the case says), and the run's arguments: the scenario's own, the output
// folder dir/out and the case's extra options.
std::vector<std::string> damagedScenario(const Damage& d, const fs::path& dir) {
    const fs::path input = dir / "scenario";
    fs::copy(kExamplesDir / d.scenario, input, fs::copy_options::recursive);
    const fs::path file = input / d.file;
    writeFile(file, damaged(readFile(file), d));
    std::vector<std::string> args = scenarioArgs(d.scenario, input);
    args.push_back("-O" + (dir / "out").string());
    for (const std::string& a : d.extraArgs) args.push_back(a);
    return args;
}

class DamagedInputTest : public ::testing::TestWithParam<Damage> {};

TEST_P(DamagedInputTest, StopsNamingTheDamage) {
    const Damage& d = GetParam();
    testsupport::TempDir temp("damaged");
    const std::vector<std::string> args = damagedScenario(d, temp.path());
    RunOutcome r = runTevra(args, temp.path());
    for (const auto& entry : fs::directory_iterator(temp.path() / "out"))
        if (entry.path().extension() == ".err") r.log = readFile(entry.path());
    const std::string shown = r.out + r.err;
    EXPECT_EQ(r.status, 1) << d << "\n" << shown.substr(shown.size() > 3000 ? shown.size() - 3000 : 0);
    for (const std::string& text : d.expected)
        EXPECT_NE(shown.find(text), std::string::npos) << d << "\nmissing: " << text << "\n"
                                                       << shown.substr(shown.size() > 3000 ? shown.size() - 3000 : 0);
    for (const std::string& text : d.logged)
        EXPECT_NE(r.log.find(text), std::string::npos) << d << "\nnot logged: " << text << "\n" << r.log;
}

const Damage kDamages[] = {
    // The soil map on plots that households own: no data, numbers beyond an
    // int; a soil type at or above the number of soil types keeps
    // its own message.
    {"dry",
     "input/gis/CatchMap00Soil.txt",
     Edit::ReplaceOnLine,
     8,
     "0 1 1 0",
     "-1 1 1 0",
     {"Error in soil map",
      "CatchMap00Soil.txt: plot in cell (column 0, row 1; rows count from 0 at the map's southern edge, its last line) "
      "of agent 3 has no soil type"},
     {"has no soil type"}},
    {"dry",
     "input/gis/CatchMap00Soil.txt",
     Edit::ReplaceOnLine,
     8,
     "0 1 1 0",
     "1e300 1 1 0",
     {"CatchMap00Soil.txt (Soil): the value 1e+300 in cell (column 0, row 1) is not a number that fits an integer"},
     {}},
    {"dry",
     "input/gis/CatchMap00Soil.txt",
     Edit::ReplaceOnLine,
     8,
     "0 1 1 0",
     "2 1 1 0",
     {"Error: for plot[0,1] of agent 3 \nSoil type 2 greater than 1 = indicated number of soil types (2) - 1\n",
      "input/gis/CatchMap00Soil.txt: the soil type 2 in cell (column 0, row 1; rows count from 0 at the map's southern "
      "edge, its last line) is not below the number of soil types (TYPEN 2 of the basic data)\n"},
     {}},
    // A finite but absurd slope erodibility overflows the soil model's
    // erosion: the run stops instead of writing inf into the yield table.
    {"soil_nutrients",
     "input/gis/CatchMap00Se.txt",
     Edit::ReplaceOnLine,
     7,
     "0.0005 0.0005 0.0005 0.0005",
     "1e300 0.0005 0.0005 0.0005",
     {"Error in <CropSoil::computeYieldAndSoilDynamics>\nagent[2] NRU[0] activity[0]: 'PER' is not a finite number "
      "(inf)\nCheck the soil file and the soil maps (slope erodibility 5e+299",
      "input/dat/valleySoils.dat, the slope maps ", "input/gis/CatchMap00Se.txt and ", "input/gis/CatchMap00SL.txt\n"},
     {"'PER' is not a finite number"}},
    // Grid contents kept as ints: a number beyond an int is not converted.
    {"dry",
     "input/gis/CatchMap00Prop.txt",
     Edit::ReplaceOnLine,
     7,
     "1 1 2 2",
     "1 2147483648 2 2",
     {"CatchMap00Prop.txt (Prop): the value 2147483648 in cell (column 1, row 2) is not a number that fits an "
      "integer"},
     {}},
    {"dry",
     "input/gis/CatchMap00Sector.txt",
     Edit::ReplaceOnLine,
     8,
     "1 1 2 2",
     "1 1e300 2 2",
     {"CatchMap00Sector.txt: the value 1e+300 in row 1, column 1 does not fit an integer"},
     {}},
    {"valley",
     "input/dat/valleyClu0_0.dat",
     Edit::ReplaceOnLine,
     7,
     "11 0 0",
     "1e10 0 0",
     {"the asset lottery of", "valleyClu0_0.dat: the value 10000000000 in row 1, column 0 does not fit an integer"},
     {}},
    // A reserved row that holds a whole number (here the household head)
    // draws a value that no int holds.
    {"valley",
     "input/dat/valleyClu0_0.dat",
     Edit::ReplaceOnLine,
     9,
     "50 0  100 1",
     "50 1e10  100 1e10",
     {"the asset lottery of", "valleyClu0_0.dat: the value 10000000000 in row 3, column -1 does not fit an integer"},
     {}},
    // The river IDs of the inflow table are kept as ints by the sectors.
    {"irrigated",
     "input/dat/valleyNirtRiverFlows0.dat",
     Edit::ReplaceOnLine,
     2,
     "7 0.0020",
     "1e300 0.0020",
     {"valleyNirtRiverFlows0.dat: the value 1e+300 in row 0, column 0 does not fit an integer"},
     {}},
    // Each value of a line read in one go is checked: a word in the middle
    // of the line stops the run at that value, under the line's label.
    {"valley",
     "input/dat/valleySegment0_0.dat",
     Edit::ReplaceOnLine,
     3,
     "0.08 0.12 0.03 0.3",
     "0.08 0.12 x 0.3",
     {"\nError[0] when scanning input file\nCheck input variable[4]\nError when reading: rateLC, rateSC, rateSD, "
      "shareEC\n"},
     {"Check input variable[4]"}},
    {"valley",
     "input/dat/valleyMarket0.dat",
     Edit::ReplaceOnLine,
     1,
     "10 1",
     "10 x",
     {"\nError[0] when scanning input file\nCheck input variable[1]\nError when reading: NumRounds NumCommodities\n"},
     {}},
    {"valley",
     "input/dat/valleyNetwork0.dat",
     Edit::ReplaceOnLine,
     2,
     "10 -1 1 0",
     "10 -1 1",
     {"Check input variable[4]\nError when reading: investmentObject: objectID - innovationID - type - divisible\n"},
     {}},
    // Numbers that are not finite, and a whole number written with an
    // exponent, are refused as themselves.
    {"valley",
     "input/dat/valleyNetwork0.dat",
     Edit::ReplaceOnLine,
     3,
     "60000.0",
     "nan",
     {"Check input variable[5]\nError when reading: investmentObject: purPrice - lifeSpan - soil - minimumSize\n"
      "The value nan is not a finite number.\n"},
     {"The value nan is not a finite number."}},
    {"valley",
     "input/dat/valleySegment0_0.dat",
     Edit::ReplaceOnLine,
     2,
     "8.0",
     "1e999",
     {"Error when reading: opportunity wage\nThe value 1e999 is not a finite number.\n"},
     {}},
    {"valley",
     "input/dat/valleyNetwork0.dat",
     Edit::ReplaceOnLine,
     2,
     "10 -1 1 0",
     "10 -1 1e300 0",
     {"Check input variable[3]\nError when reading: investmentObject: objectID - innovationID - type - divisible\n"
      "The value 1e300 is not a whole number that fits an int.\n"},
     {}},
    {"valley",
     "input/dat/valleyBData.dat",
     Edit::ReplaceOnLine,
     2,
     "0 0 0 0 0 0 0 0 0 0 0 0",
     "0 0 0 0 0 0 0 0 0 0 -1 0",
     {"Error when reading: POLICY_MDL\nThe value -1 is not a whole number from 0 to 4294967295.\n"},
     {}},
    // Indices of the network file: a segment or soil type below the tables.
    {"valley",
     "input/dat/valleyNetwork0.dat",
     Edit::ReplaceOnLine,
     5,
     "0 0.3 0.06",
     "-1 0.3 0.06",
     {"valleyNetwork0.dat: object[10] has segment (innovativeness) -1; segments are numbered from 0\n"},
     {}},
    {"valley",
     "input/dat/valleyNetwork0.dat",
     Edit::ReplaceOnLine,
     3,
     "12 -1 1.0",
     "12 -7 1.0",
     {"valleyNetwork0.dat: object[10] has soil type -7; soil types are numbered from 0 (-1: any soil type)\n"},
     {}},
    {"valley",
     "input/dat/valleyNetwork0.dat",
     Edit::ReplaceOnLine,
     3,
     "12 -1 1.0",
     "12 2147483648 1.0",
     {"Check input variable[7]\nError when reading: investmentObject: purPrice - lifeSpan - soil - minimumSize\n"
      "The value 2147483648 is not a whole number that fits an int.\n"},
     {}},
    // Windows line ends and a byte-order mark are named as such.
    {"valley",
     "input/dat/valleyNetwork0.dat",
     Edit::WindowsLineEnds,
     0,
     "",
     "",
     {"Error when reading: investmentObject: objectID - innovationID - type - divisible\nThe file has Windows line "
      "ends (carriage returns): save it with Unix line ends.\n"},
     {}},
    {"valley",
     "input/dat/valleyNetwork0.dat",
     Edit::ByteOrderMark,
     0,
     "",
     "",
     {"Check input variable[0]\nError when reading: numInvestmentObjects\nThe file begins with a UTF-8 byte-order "
      "mark: save it without one.\n"},
     {}},
    // A UTF-16 file is refused naming its encoding, an input file and an
    // options file alike.
    {"valley",
     "input/dat/valleyNetwork0.dat",
     Edit::Utf16,
     0,
     "",
     "",
     {"valleyNetwork0.dat is UTF-16 text (it begins with a UTF-16 byte-order mark): save it as plain text (ASCII or "
      "UTF-8).\n"},
     {"is UTF-16 text"}},
    {"valley",
     "solver/cbc.opt",
     Edit::Utf16,
     0,
     "",
     "",
     {"cbc.opt is UTF-16 text (it begins with a UTF-16 byte-order mark)"},
     {"is UTF-16 text"}},
    // Without the mark a file read value by value names the encoding at the
    // first value that cannot be read; an options file is refused at once.
    {"valley",
     "input/dat/valleyNetwork0.dat",
     Edit::Utf16NoMark,
     0,
     "",
     "",
     {"The file is UTF-16 text (every other byte is 0): save it as plain text (ASCII or UTF-8).\n"},
     {"is UTF-16 text"}},
    {"valley",
     "solver/cbc.opt",
     Edit::Utf16NoMark,
     0,
     "",
     "",
     {"cbc.opt is UTF-16 text (every other byte is 0)"},
     {"is UTF-16 text"}},
    // Numbers a solver cannot take are refused before the hand-over, under
    // both engines; a huge positive right-hand side keeps its rounding stop.
    {"valley",
     "input/dat/valleyMILP10.dat",
     Edit::ReplaceOnLine,
     20,
     "0 0.02",
     "0 1e300",
     {"before loading the MILP of",
      "valleyMILP10.dat: the coefficient in row 3, column 1 is 1e+300; a solver takes "
      "only finite numbers below 1e+20 in magnitude\n"},
     {"the coefficient in row 3, column 1 is 1e+300"},
     {"-J1"}},
    {"valley",
     "input/dat/valleyMILP10.dat",
     Edit::ReplaceOnLine,
     20,
     "0 0.02",
     "0 1e300",
     {"valleyMILP10.dat: the coefficient in row 3, column 1 is 1e+300"},
     {},
     {"-J2"}},
    {"valley",
     "input/dat/valleyMILP10.dat",
     Edit::ReplaceOnLine,
     29,
     "8 1e8",
     "8 -1e300",
     {"valleyMILP10.dat: the upper bound of row 8 is -1e+300"},
     {},
     {"-J1"}},
    {"valley",
     "input/dat/valleyMILP10.dat",
     Edit::ReplaceOnLine,
     29,
     "8 1e8",
     "8 -1e300",
     {"valleyMILP10.dat: the upper bound of row 8 is -1e+300"},
     {},
     {"-J2"}},
    // A Cbc options word longer than Cbc takes is refused naming the line.
    {"valley",
     "solver/cbc.opt",
     Edit::ReplaceOnLine,
     6,
     "-seconds 60",
     "-seconds " + std::string(250, '7'),
     {"cbc.opt', line 6: a word of 250 characters is longer than Cbc takes (at most 199): 777"},
     {"a word of 250 characters"}},
    // A plot size of 0 or below is refused; one that is not a number fails its read.
    {"valley",
     "input/dat/valleyBData.dat",
     Edit::ReplaceOnLine,
     3,
     "1.0 0.1",
     "-1 0.1",
     {"valleyBData.dat\nPLOTSIZE[-1] out of range: the area of a plot in hectares must be above 0\n"},
     {"PLOTSIZE[-1] out of range"}},
    {"valley",
     "input/dat/valleyBData.dat",
     Edit::ReplaceOnLine,
     3,
     "1.0 0.1",
     "0 0.1",
     {"PLOTSIZE[0] out of range"},
     {}},
    {"valley",
     "input/dat/valleyBData.dat",
     Edit::ReplaceOnLine,
     3,
     "1.0 0.1",
     "nan 0.1",
     {"Error when reading: PLOTSIZE\nThe value nan is not a finite number.\n"},
     {}},
    // The SYMPHONY options file with Windows line ends or a byte-order mark:
    // the message names the cause, not only the word it spoilt.
    {"valley",
     "solver/symphony.opt",
     Edit::WindowsLineEnds,
     0,
     "",
     "",
     {"Error in symphony options file: Found '-2\\x0D' where integer parameter value expected\nRead failed in ",
      "/solver/symphony.opt, line 2, at \"-2\\x0D\"\nThe file has Windows line ends (carriage returns): save it with "
      "Unix line ends.\n"},
     {"The file has Windows line ends"},
     {"-J1"}},
    {"valley",
     "solver/symphony.opt",
     Edit::ByteOrderMark,
     0,
     "",
     "",
     {"Error in symphony options file: Invalid line:\n\xEF\xBB\xBF// SYMPHONY settings per solving stage.\nRead failed "
      "in ",
      "/solver/symphony.opt, line 1, at \"\\xEF\\xBB\\xBF//\"\nThe file begins with a UTF-8 byte-order mark: save it "
      "without one.\n"},
     {},
     {"-J1"}},
    // A finite but huge price, whose results would overflow, is refused at
    // its line: prices enter the households' MILP, which takes values only
    // up to 1e9.
    {"valley",
     "input/dat/valleyMarket0.dat",
     Edit::ReplaceOnLine,
     3,
     "140.0",
     "1.7976931348623157e308",
     {"valleyMarket0.dat: the sales price of commodity 0, round 4 is 1.7976931348623157e+308; ",
      "valleyMarket0.dat, line 3, at \"1.7976931348623157e308\""},
     {"the sales price of commodity 0, round 4 is 1.7976931348623157e+308"}},
    // Finite but huge values whose results overflow: the run stops at the
    // first result table that holds a value that is not finite, naming the
    // table, the record, the column, the agent (or sector) and the period,
    // instead of completing with "inf" in its tables.
    {"valley",
     "input/dat/valleySegment0_0.dat",
     Edit::ReplaceOnLine,
     3,
     "0.03",
     "1e15",
     {"Error: a number that is not finite (-inf) in the result table ",
      "valleyp01.out: record 01 at line 1, column 17, agent 1 of catchment 0, period 1\n"},
     {"valleyp01.out: record 01 at line 1, column 17"}},
    // Water inputs beyond what the water model's arithmetic holds (the
    // largest number of a MILP, 99999 by default) are refused where they
    // are read, naming the file, the line and the value, so that no monthly
    // sum overflows into a result table or a test report (-T2 writes the
    // by-sector routing files, which took inf before).
    {"irrigated",
     "input/dat/valleyRiverFlows_FullTimeSeries0.dat",
     Edit::ReplaceOnLine,
     2,
     "0.0092",
     "1.7976931348623157e308",
     {"Error in ",
      "valleyRiverFlows_FullTimeSeries0.dat, line 2: yearly river flows (inflow 7, year 2020, flow 7 of 12) is "
      "1.7976931348623157e+308, beyond what the water model's arithmetic holds; refused outside -99999 to 99999 (the "
      "largest number of a MILP, option -U)\n"},
     {"valleyRiverFlows_FullTimeSeries0.dat, line 2: yearly river flows (inflow 7, year 2020, flow 7 of 12)"},
     {"-T2"}},
    {"irrigated",
     "input/dat/valleyRiverFlows_FullTimeSeries0.dat",
     Edit::ReplaceOnLine,
     5,
     "0.0034",
     "-1e200",
     {"valleyRiverFlows_FullTimeSeries0.dat, line 5: yearly river flows (inflow 7, year 2023, flow 11 of 12) is "
      "-1e+200, beyond"},
     {}},
    // The static inflow table, which the spin-up rounds use.
    {"spin_up",
     "input/dat/valleyNirtRiverFlows0.dat",
     Edit::ReplaceOnLine,
     2,
     "12 15 20",
     "12 1e200 20",
     {"valleyNirtRiverFlows0.dat, line 2: monthly flow 3 of 12 of inflow 7 (row 0, column 3) is 1e+200, beyond what "
      "the water model's arithmetic holds"},
     {"monthly flow 3 of 12 of inflow 7"}},
    {"irrigated",
     "input/dat/valleyNirtLateralFlows0.dat",
     Edit::ReplaceOnLine,
     3,
     "0.1 0",
     "1.7976931348623157e308 0",
     {"valleyNirtLateralFlows0.dat, line 3: share of sending sector 0 reaching sector 1 (row 1, column 0) is "
      "1.7976931348623157e+308, beyond"},
     {"share of sending sector 0 reaching sector 1"}},
    {"irrigated",
     "input/dat/valleyNirtSurfaceRunoff0.dat",
     Edit::ReplaceOnLine,
     3,
     "0.3 0",
     "0.3 -1e200",
     {"valleyNirtSurfaceRunoff0.dat, line 3: share of sending sector 1 reaching sector 1 (row 1, column 1) is -1e+200, "
      "beyond"},
     {}},
    {"irrigated",
     "input/dat/valleyNirtIrrigationMethods0.dat",
     Edit::ReplaceOnLine,
     3,
     "0.9",
     "1e200",
     {"valleyNirtIrrigationMethods0.dat, line 3: share of plant availability of irrigation method Drip is 1e+200, "
      "beyond"},
     {}},
    {"irrigated",
     "input/dat/valleyRegion.dat",
     Edit::ReplaceOnLine,
     4,
     "0.4  0.6  0",
     "0.4  1.7976931348623157e308  0",
     {"valleyRegion.dat, line 4: water-right share of inflow 1 of its line of sector upperValley is "
      "1.7976931348623157e+308, beyond"},
     {"water-right share of inflow 1 of its line of sector upperValley"}},
    {"irrigated",
     "input/dat/valleyRegion.dat",
     Edit::ReplaceOnLine,
     5,
     "1.02 0.8 0.8",
     "1.02 0.8 1e200",
     {"valleyRegion.dat, line 5: WaterSystemEfficiency of sector lowerValley is 1e+200, beyond"},
     {}},
    {"irrigated",
     "input/dat/valleyActualWaterRights0.dat",
     Edit::ReplaceOnLine,
     3,
     "7 0.6",
     "7 1e200",
     {"valleyActualWaterRights0.dat, line 3: share_ (water-right share of farm 2 in inflow 7, sector 1 of catchment "
      "0) is 1e+200, beyond"},
     {}},
    {"irrigated",
     "input/dat/valleyPotentialEvapotranspiration0.dat",
     Edit::ReplaceOnLine,
     3,
     "111",
     "1.7976931348623157e308",
     {"valleyPotentialEvapotranspiration0.dat, line 3: valDouble (actual value of sector 0, year 2021, irrigation "
      "month 1) is 1.7976931348623157e+308, beyond"},
     {}},
    // A stop shown on the screen during the reading of a file is logged with
    // its reason, the file and the values read.
    {"valley",
     "input/dat/valleyMarket0.dat",
     Edit::ReplaceOnLine,
     1,
     "10 1",
     "-1 1",
     {"Error: Matrix dimensions inconsistent\nAttempting to allocate matrix[1, -1 ]\n"},
     {"Error: Matrix dimensions inconsistent\nAttempting to allocate matrix[1, -1 ]\nThe stop came while reading ",
      "valleyMarket0.dat (values read so far: 3).\nExit program"}},
};

// Refusals of the water, landscape, crop and market readers whose message
// the run keeps: after it, the file (the damaged one, and the file the
// damage contradicts) and the record, the cell or the line.
const Damage kPlacedRefusals[] = {
    // The static inflow table's size line written twice: its inflow id
    // becomes 1, where the river-flow series lists inflow 7.
    {"irrigated",
     "input/dat/valleyNirtRiverFlows0.dat",
     Edit::ReplaceOnLine,
     1,
     "1 13",
     "1 13\n1 13",
     {"Error: Dynamic inflow IDs do not match internal catchment structure\n",
      "input/dat/valleyRiverFlows_FullTimeSeries0.dat: river 1 of the river-flow series is inflow 7; the "
      "catchment's inflow table (",
      "input/dat/valleyNirtRiverFlows0.dat) holds inflow 1 there: the series must list the table's inflows in the "
      "same order\n"},
     {"valleyNirtRiverFlows0.dat) holds inflow 1 there"}},
    // A river-flow series that starts a year after the calendar.
    {"irrigated",
     "input/dat/valleyRiverFlows_FullTimeSeries0.dat",
     Edit::ReplaceOnLine,
     1,
     "2020 6 1 1",
     "2021 5 1 1",
     {"Cannot find year\nPassed: year: 2020\nFound: year: -1\n",
      "input/dat/valleyRiverFlows_FullTimeSeries0.dat: the river-flow series holds the years 2021 to 2025 (5 from "
      "its earliest year); the run asks for the year 2020\n"},
     {"the river-flow series holds the years 2021 to 2025"}},
    // A farmstead without population, and a value below the no-data value.
    {"dry",
     "input/gis/CatchMap00Pop.txt",
     Edit::ReplaceOnLine,
     7,
     "0 0 0 0",
     "-1 0 0 0",
     {"Error in <sector::createAgentsInSector>\nCannot find data for agentID[2] in grid\n",
      "input/gis/CatchMap00Pop.txt: the farmstead of farm 1 in cell (column 0, row 2) of the farm map ",
      "input/gis/CatchMap00Farm.txt has no value (Pop) on this map\n"},
     {"CatchMap00Pop.txt: the farmstead of farm 1"}},
    {"dry",
     "input/gis/CatchMap00Clu.txt",
     Edit::ReplaceOnLine,
     7,
     "0 0 0 0",
     "0 -2 0 0",
     {"Grid (2 - 1): unexpected small value\nContent: Clu\nValue: -2.000000\n",
      "input/gis/CatchMap00Clu.txt: the value -2 in cell (column 1, row 2) is negative and not the map's no-data "
      "value -1\n"},
     {}},
    {"dry",
     "input/gis/CatchMap00Clu.txt",
     Edit::ReplaceOnLine,
     1,
     "ncols 4",
     "ncols 4.5",
     {"Error in grid header: the value of NCOLS must be a whole number, got 4.5\nRead failed in ",
      "input/gis/CatchMap00Clu.txt, line 1, at \"4.5\"\n"},
     {}},
    // A word where the next water right's catchment stands.
    {"irrigated",
     "input/dat/valleyActualWaterRights0.dat",
     Edit::ReplaceOnLine,
     3,
     "0 1 2 7 0.6",
     "x 1 2 7 0.6",
     {"Error when reading water right from file: -1\n",
      "input/dat/valleyActualWaterRights0.dat, line 3: the value after the water right of farm 3 in inflow 7 is not "
      "a catchment ID (a whole number)\n"},
     {}},
    // The climate series' input type, the crop-water file's priority
    // groups and an irrigation method's share of plant availability.
    {"irrigated",
     "input/dat/valleyActualPrecipitation0.dat",
     Edit::ReplaceOnLine,
     1,
     "0 0 6",
     "1 0 6",
     {"So far, only implemented for input type 0\n",
      "input/dat/valleyActualPrecipitation0.dat, line 1: the input type is 1; only type 0 (a table of years and "
      "months) is read\n"},
     {}},
    {"irrigated",
     "input/dat/valleyCropWat.dat",
     Edit::ReplaceOnLine,
     1,
     "4 2 6 1",
     "4 0 6 1",
     {"Error: CropWat does not contain irrigation priority groups\n",
      "input/dat/valleyCropWat.dat: the number of irrigation priority groups (the header's second value) is 0\n"},
     {}},
    {"irrigated",
     "input/dat/valleyNirtIrrigationMethods0.dat",
     Edit::ReplaceOnLine,
     2,
     "Furrow 0.05 0.6",
     "Furrow 0.05 0",
     {"Error: CropWat receives zero plant share for [0]\nCheck water activity[0] in input file\n",
      "input/dat/valleyCropWat.dat: water activity 0 (counted from 0, LP column 1) takes irrigation method 0, whose "
      "share of plant availability in the irrigation methods of sector 0 is 0\n"},
     {}},
    // A climate series without the calendar's first year, a river-flow
    // series of the other hemisphere, a static inflow table of two inflows
    // where the region file gives one.
    {"irrigated",
     "input/dat/valleyActualPrecipitation0.dat",
     Edit::ReplaceOnLine,
     2,
     "2020 10",
     "2019 10",
     {"Error: No precipitation data defined for cropping year that starts in 2020\n",
      "input/dat/valleyActualPrecipitation0.dat: the series lists the cropping years 2019 2021 2022 2023 2024 2025; "
      "none starts in 2020\n"},
     {}},
    {"irrigated",
     "input/dat/valleyRiverFlows_FullTimeSeries0.dat",
     Edit::ReplaceOnLine,
     1,
     "2020 6 1 1",
     "2020 6 1 0",
     // Refused at set-up, before the first period's water.
     {"input/dat/valleyRiverFlows_FullTimeSeries0.dat is of the southern hemisphere (its hemisphere flag 0 on line "
      "1), the calendar of the time file ",
      "input/dat/valleyTimeHandler.dat of the northern hemisphere (its Is Northern Hemisphere on line 10 is not "
      "0)\nThe run looks up the flows of every month with the calendar's hemisphere"},
     {"input/dat/valleyRiverFlows_FullTimeSeries0.dat is of the southern hemisphere"}},
    {"irrigated",
     "input/dat/valleyNirtRiverFlows0.dat",
     Edit::ReplaceOnLine,
     1,
     "1 13",
     "2 13\n8 0 0 0 0 0 0 0 0 0 0 0 0",
     {"Error: Sector[0][0] receives inconsistent info\nnumInflowsInSector[1] -- numInflowsInMatrix[2]\n",
      "input/dat/valleyNirtRiverFlows0.dat: the inflow table has 2 inflows (rows); the region file ",
      "input/dat/valleyRegion.dat gives 1 (Number Inflows)\n"},
     {}},
    // Two crop-water activities in one LP column.
    {"irrigated",
     "input/dat/valleyCropWat.dat",
     Edit::ReplaceOnLine,
     3,
     "3 0 16 1",
     "1 0 16 1",
     {"Could not create consistent lookup table for LP columns\n - Found 3 LP indices - Expected 4 crop-water "
      "activites\n",
      "Check CropWat and Matrix input files\n",
      "input/dat/valleyCropWat.dat: activity 1 (counted from 0) has the LP column 1, which activity 0 has already\n"},
     {}},
    // A sector's number of lottery values below 1, in a run without a
    // lottery file.
    {"irrigated",
     "input/dat/valleyRegion.dat",
     Edit::ReplaceOnLine,
     4,
     "0.6  0",
     "0.6  -1",
     {"Lottery block of sector[0][0] (1 inflows x -1 values) cannot be read\nNo water-rights lottery file is open: "
      "the block takes 1 inflows of -1 lottery values each (Number Inflows and the sector's lottery values in the "
      "region file ",
      "input/dat/valleyRegion.dat)\n"},
     {}},
    // The soil model's file and maps: a crop beyond the crops, a plot
    // without a slope length.
    {"soil_nutrients",
     "input/dat/valleySoils.dat",
     Edit::ReplaceOnLine,
     26,
     "7 0 0 0",
     "7 5 0 0",
     {"Error: inconsistent CropSoil input\n'crpID' [5] 'NUM_CROPS' [1]\n",
      "input/dat/valleySoils.dat, line 26: the crop of activity 0 of soil type 0 is 5; crops are numbered 0 to 0\n"},
     {}},
    {"soil_nutrients",
     "input/gis/CatchMap00SL.txt",
     Edit::ReplaceOnLine,
     8,
     "50 50 50 50",
     "-1 50 50 50",
     {"Error agent[1][0]: plot (1-0) negative slope length\n",
      "input/gis/CatchMap00SL.txt: the plot in cell (column 0, row 1) has no value (-1)\n"},
     {}},
};

// The Cbc options file, word by word as Cbc's interpreter reads it: words
// that made the run solve another problem, wait for the keyboard, or crash
// the library in the middle of the run stop it at the read, under either
// engine, naming the file, the line and the word; so do an attempt without a
// solving command and a file saved with a byte-order mark.
const Damage kCbcOptionsDamages[] = {
    {"valley",
     "solver/cbc.opt",
     Edit::ReplaceOnLine,
     3,
     "-solve",
     "import tiny.mps -solve",
     {"solver/cbc.opt', line 3: the command 'import' (Cbc: \"Import model from mps file\") makes Cbc read input "
      "beside the run's own"},
     {"line 3: the command 'import'"}},
    {"valley",
     "solver/cbc.opt",
     Edit::ReplaceOnLine,
     3,
     "-solve",
     "readStored -solve",
     {"solver/cbc.opt', line 3: the command 'readStored' (Cbc: \"Import stored cuts from file\")"},
     {}},
    {"valley",
     "solver/cbc.opt",
     Edit::ReplaceOnLine,
     6,
     "-seconds 60",
     "-cutoff nan",
     {"solver/cbc.opt', line 6: the command '-cutoff' (Cbc: \"Bound on the objective value for all solutions\") "
      "takes a number from -1e+30 to 1e+30",
      ", and 'nan' is not a number\n"},
     {"and 'nan' is not a number"}},
    {"valley",
     "solver/cbc.opt",
     Edit::ReplaceOnLine,
     3,
     "-solve",
     "-integerTolerance nan -solve",
     {"solver/cbc.opt', line 3: the command '-integerTolerance'", "and 'nan' is not a number\n"},
     {}},
    {"valley",
     "solver/cbc.opt",
     Edit::ReplaceOnLine,
     6,
     "-seconds 60",
     "-primalTolerance 2147483648",
     {"solver/cbc.opt', line 6: the command '-primalTolerance'", "and 2147483648 is outside that range\n"},
     {}},
    {"valley",
     "solver/cbc.opt",
     Edit::ReplaceOnLine,
     3,
     "-solve",
     "-cutoff 1e308 -solve",
     {"solver/cbc.opt', line 3: the command '-cutoff'", "and 1e308 is outside that range\n"},
     {}},
    {"valley",
     "solver/cbc.opt",
     Edit::ReplaceOnLine,
     3,
     "-solve",
     "-threads -1 -solve",
     {"solver/cbc.opt', line 3: the command '-threads' (Cbc: \"Number of threads to try and use\") takes a whole "
      "number from 0 to 100",
      "and -1 is outside that range\n"},
     {}},
    {"valley",
     "solver/cbc.opt",
     Edit::ReplaceOnLine,
     6,
     "-seconds 60",
     "-seconds 0,5",
     {"solver/cbc.opt', line 6: the command '-seconds' (Cbc: \"maximum seconds\") takes a number from -1 to "
      "1.79769e+308, and '0,5' is not a number (a decimal comma?)\n"},
     {}},
    {"valley",
     "solver/cbc.opt",
     Edit::ReplaceOnLine,
     3,
     "-solve",
     "-PFI on -solve",
     {"solver/cbc.opt', line 3: the command '-PFI' (Cbc: \"Whether to use Product Form of Inverse in simplex\") "
      "with 'on' crashes the Cbc library"},
     {}},
    {"valley",
     "solver/cbc.opt",
     Edit::ReplaceOnLine,
     6,
     "-seconds 60",
     "-seconds \x7F",
     {"solver/cbc.opt', line 6: the command '-seconds'", "and '\\x7F' is not a number\n"},
     {}},
    {"valley",
     "solver/cbc.opt",
     Edit::ReplaceOnLine,
     6,
     "-solve -quit",
     "-quit",
     {"Error in <addCbcSolvingAttempt>: command line does not contain any solving command (needs either -solve or "
      "-branch)\nDon't forget the minuses!\nRead failed in ",
      "solver/cbc.opt, line 6, at the end of the attempt on line 6\n"},
     {"solver/cbc.opt, line 6, at the end of the attempt on line 6"}},
    {"valley",
     "solver/cbc.opt",
     Edit::ByteOrderMark,
     0,
     "",
     "",
     {"solver/cbc.opt', line 1: the attempt begins with '\\xEF\\xBB\\xBF//', which Cbc takes as the name of a "
      "model file",
      "begin the attempt with a command such as -log\nThe file begins with a UTF-8 byte-order mark: save it without "
      "one.\n"},
     {"The file begins with a UTF-8 byte-order mark"}},
};

INSTANTIATE_TEST_SUITE_P(CbcOptions, DamagedInputTest,
                         ::testing::ValuesIn(onBothEngines({std::begin(kCbcOptionsDamages),
                                                            std::end(kCbcOptionsDamages)})));

// A number with characters glued to it (a decimal comma as a German or
// French locale types it, a letter, a separator, a percent sign) is refused
// as the value it stands for, with its whole word, its file and its line:
// not read in part, with its tail blamed on the next value (the next field,
// the next price, the next line's count).
const std::string kGluedSemicolon = " (a separator? Values are separated by blanks, tabs or line ends).\n";
const Damage kGluedNumbers[] = {
    {"valley",
     "input/dat/valleyBData.dat",
     Edit::ReplaceOnLine,
     1,
     "10 0.8 0",
     "10 0,8 0",
     {"Error when reading: SHARE_DEMAND_MET\nThe value 0,8 is not a number: \",8\" follows 0 with no blank between "
      "them (a decimal comma? Numbers take a decimal point: 0.8).\n",
      "valleyBData.dat, line 1, at \"0,8\"\n"},
     {"valleyBData.dat, line 1, at \"0,8\""}},
    {"valley",
     "input/dat/valleyMarket0.dat",
     Edit::ReplaceOnLine,
     3,
     "130.0",
     "130,5",
     {"Error when reading: sales prices (Market)\nThe value 130,5 is not a number: \",5\" follows 130 with no blank "
      "between them (a decimal comma? Numbers take a decimal point: 130.5).\n",
      "valleyMarket0.dat, line 3, at \"130,5\"\n"},
     {"valleyMarket0.dat, line 3, at \"130,5\""}},
    {"valley",
     "input/dat/valleyMarket0.dat",
     Edit::ReplaceOnLine,
     3,
     "130.0",
     "130x",
     {"Error when reading: sales prices (Market)\nThe value 130x is not a number: \"x\" follows 130 with no blank "
      "between them.\n",
      "valleyMarket0.dat, line 3, at \"130x\"\n"},
     {}},
    {"valley",
     "input/dat/valleyMarket0.dat",
     Edit::ReplaceOnLine,
     3,
     "130.0",
     "130;",
     {"The value 130; is not a number: \";\" follows 130 with no blank between them" + kGluedSemicolon,
      "valleyMarket0.dat, line 3, at \"130;\"\n"},
     {}},
    {"valley",
     "input/dat/valleyMarket0.dat",
     Edit::ReplaceOnLine,
     3,
     "130.0",
     "130%",
     {"The value 130% is not a number: \"%\" follows 130 with no blank between them.\n",
      "valleyMarket0.dat, line 3, at \"130%\"\n"},
     {}},
    // The last price of the row: the next line's count is not blamed.
    {"valley",
     "input/dat/valleyMarket0.dat",
     Edit::ReplaceOnLine,
     3,
     "190.0",
     "190.0;",
     {"Check input variable[12]\nError when reading: sales prices (Market)\nThe value 190.0; is not a number: "
      "\";\" follows 190.0 with no blank between them" +
          kGluedSemicolon,
      "valleyMarket0.dat, line 3, at \"190.0;\"\n"},
     {}},
    // Grid maps: a cell and a header value.
    {"valley",
     "input/gis/CatchMap00Soil.txt",
     Edit::ReplaceOnLine,
     8,
     "0 1 1 0",
     "0 1 1,5 0",
     {"Error when reading: Matrix Value\nThe value 1,5 is not a number: \",5\" follows 1 with no blank between them "
      "(a decimal comma? Numbers take a decimal point: 1.5).\n",
      "CatchMap00Soil.txt, line 8, at \"1,5\"\n"},
     {}},
    {"valley",
     "input/gis/CatchMap00Soil.txt",
     Edit::ReplaceOnLine,
     5,
     "cellsize 100",
     "cellsize 100m",
     {"Error when reading: Cell Size\nThe value 100m is not a number: \"m\" follows 100 with no blank between them.\n",
      "CatchMap00Soil.txt, line 5, at \"100m\"\n"},
     {}},
};

INSTANTIATE_TEST_SUITE_P(Damages, DamagedInputTest, ::testing::ValuesIn(kDamages));
INSTANTIATE_TEST_SUITE_P(GluedNumbers, DamagedInputTest, ::testing::ValuesIn(kGluedNumbers));
INSTANTIATE_TEST_SUITE_P(PlacedRefusals, DamagedInputTest, ::testing::ValuesIn(kPlacedRefusals));
INSTANTIATE_TEST_SUITE_P(ColumnBounds, DamagedInputTest,
                         ::testing::ValuesIn(onBothEngines({std::begin(kColumnBoundDamages),
                                                            std::end(kColumnBoundDamages)})));

// Counts that size tables before the data they count is read, each at the
// largest int: the run stops naming the count, its file and its value (or
// the first file that the count asks for and that is not there) before it
// takes memory by it. The program runs with its address space limited to
// 1 GiB, so that a count that still sizes a table stops as "Not enough
// memory" instead of taking the machine's memory, and its peak resident
// size must stay below 1 GiB.
#if defined(__SANITIZE_ADDRESS__)
constexpr bool kAddressSanitizer = true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
constexpr bool kAddressSanitizer = true;
#else
constexpr bool kAddressSanitizer = false;
#endif
#else
constexpr bool kAddressSanitizer = false;
#endif

constexpr long long kMemoryLimit = 1LL << 30;

// The program's run in `workDir` with its address space limited (the
// sanitizer build reserves far more address space than it uses, so there
// the sanitizer's own resident-size limit stands in), and its peak resident
// size as the kernel measured it.
testsupport::ProgramRun runWithMemoryLimit(const std::vector<std::string>& args, const fs::path& workDir) {
    return testsupport::runProgram(args, workDir, workDir, "/dev/null", [] {
        if (kAddressSanitizer) {
            const char* given = std::getenv("ASAN_OPTIONS");
            const std::string options =
                std::string(given != nullptr ? given : "") + ":hard_rss_limit_mb=" + std::to_string(kMemoryLimit >> 20);
            setenv("ASAN_OPTIONS", options.c_str(), 1);
        } else {
            const rlimit limit{static_cast<rlim_t>(kMemoryLimit), static_cast<rlim_t>(kMemoryLimit)};
            if (setrlimit(RLIMIT_AS, &limit) != 0) _exit(127);
        }
        // A count that makes the program loop without taking memory ends
        // here too (the refusals come within a second).
        const rlimit cpu{60, 60};
        if (setrlimit(RLIMIT_CPU, &cpu) != 0) _exit(127);
    });
}

class DamagedCountTest : public ::testing::TestWithParam<Damage> {};

TEST_P(DamagedCountTest, StopsBeforeTakingMemoryByIt) {
    const Damage& d = GetParam();
    testsupport::TempDir temp("damaged_count");
    const std::vector<std::string> args = damagedScenario(d, temp.path());
    const testsupport::ProgramRun r = runWithMemoryLimit(args, temp.path());
    const std::string shown = r.out + r.err;
    const std::string tail = shown.substr(shown.size() > 3000 ? shown.size() - 3000 : 0);
    EXPECT_EQ(r.status, 1) << d << "\n" << tail;
    EXPECT_LT(r.peakBytes, kMemoryLimit) << d;
    EXPECT_EQ(shown.find("Not enough memory"), std::string::npos) << d << "\n" << tail;
    for (const std::string& text : d.expected)
        EXPECT_NE(shown.find(text), std::string::npos) << d << "\nmissing: " << text << "\n" << tail;
}

const char* const kBasicData = "input/dat/valleyBData.dat";
const char* const kCounts = "1 2 1 1 1 1 10";
const Damage kDamagedCounts[] = {
    // A household's members of the cluster's second sex-age group.
    {"irrigated",
     "input/dat/valleyClu0_0.dat",
     Edit::ReplaceOnLine,
     4,
     "40 1",
     "40 2147483647",
     {"valleyClu0_0.dat: the value of stage 1 of sex-age group 2 is 2147483647, more members of one sex-age group in "
      "a household than the program takes; refused above 10000\n"},
     {}},
    // The animals of a livestock object, each an inventory entry.
    {"perennials_livestock",
     "input/dat/valleyClu0_0.dat",
     Edit::ReplaceOnLine,
     6,
     "40 2",
     "40 2147483647",
     {"valleyClu0_0.dat: the units of livestock object 1 (row 1 of the asset lottery or matrix) drawn for the "
      "household of farmstead 1 is 2147483647, more animals in a household than the program takes; refused above "
      "100000\n"},
     {}},
    // A career's lifespan sizes its tables before their values are read.
    {"irrigated",
     "input/dat/valleyPop0.dat",
     Edit::ReplaceOnLine,
     11,
     "1 80",
     "1 2147483647",
     {"valleyPop0.dat: the lifespan of career 2 (careerID 1) is 2147483647, more ages in one career than the "
      "program takes; refused above 1000\n"},
     {}},
    // The households of a cluster size its record of them.
    {"irrigated",
     "input/dat/valleyClu0_0.dat",
     Edit::ReplaceOnLine,
     1,
     "4",
     "2147483646",
     {"valleyClu0_0.dat: numberAgentsInCluster is 2147483646, more households in one cluster than the program "
      "takes; refused above 100000\n"},
     {}},
    // The counts of the basic data that each ask for a file per index.
    {"irrigated",
     kBasicData,
     Edit::ReplaceOnLine,
     1,
     kCounts,
     "1 2 2147483647 1 1 1 10",
     {"valleyBData.dat\nNW_ANZAHL[2147483647] out of range: there is no file ",
      "valleyNetwork1.dat of network 1 "
      "(one file per network)\n"},
     {}},
    {"irrigated",
     kBasicData,
     Edit::ReplaceOnLine,
     1,
     kCounts,
     "1 2 1 1 2147483647 1 10",
     {"valleyBData.dat\nPOP_ANZAHL[2147483647] out of range: there is no file ",
      "valleyPop1.dat of population 1 "
      "(one file per population)\n"},
     {}},
    {"irrigated",
     kBasicData,
     Edit::ReplaceOnLine,
     1,
     kCounts,
     "1 2 1 1 1 2147483647 10",
     {"valleyBData.dat\nCLU_ANZAHL[2147483647] out of range: there is no file ",
      "valleyClu0_1.dat of cluster 1 of population 0 (one file per cluster of each population)\n"},
     {}},
    {"irrigated",
     kBasicData,
     Edit::ReplaceOnLine,
     1,
     "10 0.8 0 1",
     "10 0.8 0 2147483647",
     {"valleyBData.dat\nNUM_MARKETS[2147483647] out of range: there is no file ",
      "valleyMarket1.dat of market 1 (a market file, unless one is given for all, and a MILP template per market)\n"},
     {}},
    {"irrigated",
     kBasicData,
     Edit::ReplaceOnLine,
     1,
     "10 0.8 0 1",
     "10 0.8 2147483647 1",
     {"valleyBData.dat\nPRODUCER_ORGANIZATION[2147483647] out of range: there is no file ",
      "valleyProducerOrganization0.dat of producer organisation 0 (one file per producer organisation)\n"},
     {}},
    // The asset entries every household reserves when it is made.
    {"irrigated",
     kBasicData,
     Edit::ReplaceOnLine,
     4,
     "10 65 18",
     "2147483647 65 18",
     {"valleyBData.dat\nMAXINVEST[2147483647] out of range: the number of asset entries a household's inventory "
      "grows by must not exceed 100000\n"},
     {}},
    {"irrigated",
     kBasicData,
     Edit::ReplaceOnLine,
     3,
     "1.0 0.1 2",
     "1.0 0.1 2147483647",
     {"valleyBData.dat\nTYPEN[2147483647] out of range: the number of soil types must not exceed 1000\n"},
     {}},
    {"irrigated",
     kBasicData,
     Edit::ReplaceOnLine,
     4,
     "0.0 0.0 1 1.0",
     "0.0 0.0 2147483647 1.0",
     {"valleyBData.dat\nSYM_ANZAHL[2147483647] out of range: the number of symbolic objects of a household must "
      "not exceed 10000\n"},
     {}},
};

INSTANTIATE_TEST_SUITE_P(Counts, DamagedCountTest, ::testing::ValuesIn(kDamagedCounts));

}  // namespace

// A stop during set-up with the debugging traces on (-T50): the parts of the
// world built so far are taken down as the stop unwinds, but their traces
// stay off the screen, so that the exit listing follows the message as it
// does without the flag.
TEST(DamagedInputStop, TheExitListingFollowsTheMessageUnderTheDebuggingTraces) {
    testsupport::TempDir temp("damaged_trace");
    const fs::path input = temp.path() / "scenario";
    fs::copy(kExamplesDir / "dry", input, fs::copy_options::recursive);
    // The segment's file is looked for when the networks are read, after the
    // region has made its markets, networks and populations.
    fs::remove(input / "input" / "dat" / "valleySegment0_0.dat");
    std::vector<std::string> args = scenarioArgs("dry", input);
    args.push_back("-O" + (temp.path() / "out").string());
    args.push_back("-T50");
    const RunOutcome r = runTevra(args, temp.path());
    EXPECT_EQ(r.status, 1) << r.out << r.err;
    const std::string message = "valleySegment0_0.dat not found\n\nEXITING ...\n";
    EXPECT_NE(r.out.find(message), std::string::npos) << r.out;
    EXPECT_EQ(r.out.find("DESTRUCTION OF REGION"), std::string::npos) << r.out;
}

namespace {
// The result files of a run (name -> content) without its timings.
std::map<std::string, std::string> resultsOf(const fs::path& out) {
    std::map<std::string, std::string> files;
    for (const auto& entry : fs::recursive_directory_iterator(out)) {
        const std::string name = fs::relative(entry.path(), out).string();
        if (entry.is_regular_file() && name.find("timings") == std::string::npos && entry.path().extension() != ".err")
            files[name] = readFile(entry.path());
    }
    return files;
}

// Runs the scenario with the text `from` on line `line` of `file` replaced
// by `to` (no change when from is empty) and with the extra arguments.
RunOutcome runDamaged(const testsupport::TempDir& temp, const std::string& name, const std::string& scenario,
                      const std::string& file, int line, const char* from, const std::string& to,
                      const std::vector<std::string>& extra = {}) {
    const fs::path input = temp.path() / name;
    fs::copy(kExamplesDir / scenario, input, fs::copy_options::recursive);
    if (*from != '\0') {
        const Damage d{scenario.c_str(), file.c_str(), Edit::ReplaceOnLine, line, from, to, {}, {}};
        writeFile(input / file, damaged(readFile(input / file), d));
    }
    std::vector<std::string> args = scenarioArgs(scenario, input);
    args.push_back("-O" + (temp.path() / (name + "-out")).string());
    for (const std::string& a : extra) args.push_back(a);
    return runTevra(args, temp.path());
}
}  // namespace

// A fraction in a map of whole numbers is read as a real number and
// truncated where the plot takes it: a soil type of 1.5 is soil type 1.
TEST(DamagedInputGrid, AFractionInTheSoilMapIsTruncatedToItsWholeNumber) {
    testsupport::TempDir temp("damaged_fraction");
    const std::string soil = "input/gis/CatchMap00Soil.txt";
    const RunOutcome fraction = runDamaged(temp, "fraction", "dry", soil, 8, "0 1 1 0", "1.5 1 1 0");
    const RunOutcome whole = runDamaged(temp, "whole", "dry", soil, 8, "0 1 1 0", "1 1 1 0");
    const RunOutcome asGiven = runDamaged(temp, "given", "dry", soil, 0, "", "");
    ASSERT_EQ(fraction.status, 0) << fraction.out << fraction.err;
    ASSERT_EQ(whole.status, 0) << whole.out << whole.err;
    const auto results = resultsOf(temp.path() / "fraction-out");
    EXPECT_FALSE(results.empty());
    EXPECT_EQ(results, resultsOf(temp.path() / "whole-out"));
    // The cell's soil type changed from 0: the results show it.
    EXPECT_NE(results, resultsOf(temp.path() / "given-out"));
}

// The null device given as a solver options file ("no options") reads as an
// empty file: the run goes on with the engine's default attempt, exactly as
// with an empty options file.
TEST(DamagedInputFlood, TheNullDeviceAsOptionsFileReadsAsAnEmptyFile) {
    testsupport::TempDir temp("damaged_null_device");
    const fs::path empty = temp.path() / "empty.opt";
    writeFile(empty, "");
    for (const std::string option : {"-c", "-s"}) {
        const std::vector<std::string> engine = {option == "-c" ? "-J2" : "-J1", "-Y1"};
        std::vector<std::string> null = engine, plain = engine;
        null.push_back(option + "/dev/null");
        plain.push_back(option + empty.string());
        const RunOutcome r = runDamaged(temp, "null" + option, "valley", "", 0, "", "", null);
        const RunOutcome e = runDamaged(temp, "empty" + option, "valley", "", 0, "", "", plain);
        ASSERT_EQ(r.status, 0) << option << "\n" << r.out << r.err;
        ASSERT_EQ(e.status, 0) << option << "\n" << e.out << e.err;
        const auto results = resultsOf(temp.path() / ("null" + option + "-out"));
        EXPECT_FALSE(results.empty());
        EXPECT_EQ(results, resultsOf(temp.path() / ("empty" + option + "-out"))) << option;
    }
}

// A device given as a solver options file is refused naming it and the
// bound, where it used to be read until memory ran out.
TEST(DamagedInputFlood, ADeviceAsOptionsFileStopsTheRun) {
    testsupport::TempDir temp("damaged_device");
    for (const std::string option : {"-c", "-s"}) {
        const RunOutcome r = runDamaged(temp, "device" + option, "valley", "", 0, "", "", {option + "/dev/zero"});
        EXPECT_EQ(r.status, 1) << r.out << r.err;
        EXPECT_NE(r.err.find("Error: /dev/zero is a device, not a file: an input file must be a regular file or a pipe "
                             "of at most 1048576 bytes\n"),
                  std::string::npos)
            << option << "\n"
            << r.out << r.err;
    }
}
