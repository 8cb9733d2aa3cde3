// Runs of the program on reference scenarios whose input is damaged in a way
// that reads (lines swapped or written twice, a number changed) but that the
// model refuses later: at the MILP template, at the asset lottery, at a birth,
// at the search of an agent, at the sale of animals. Each refusal keeps its
// own message and names after it the file that holds the cause, with the
// row, column, object or line where the program knows them.
#include <gtest/gtest.h>

#include <filesystem>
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

// How the input file is damaged.
enum class Edit {
    SwapLines,      // lines `line` and `other` (from 1) change places
    DuplicateLine,  // line `line` is written twice
    ReplaceOnLine,  // the first `from` on line `line` becomes `to`
};

struct Damage {
    const char* scenario;
    const char* file;  // relative to the scenario folder
    Edit edit;
    int line;
    int other;
    const char* from;
    const char* to;
    // Each must appear on the screen (standard output or error) and in the
    // error log; the place lines end with the file's name relative to the
    // scenario folder.
    std::vector<std::string> expected;
};

std::ostream& operator<<(std::ostream& os, const Damage& d) {
    os << d.scenario << "/" << d.file << ": ";
    switch (d.edit) {
        case Edit::SwapLines: return os << "lines " << d.line << " and " << d.other << " swapped";
        case Edit::DuplicateLine: return os << "line " << d.line << " written twice";
        case Edit::ReplaceOnLine: return os << "line " << d.line << " '" << d.from << "' -> '" << d.to << "'";
    }
    return os;
}

std::vector<std::string> linesOf(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

std::string damaged(const std::string& text, const Damage& d) {
    if (d.edit == Edit::ReplaceOnLine) {
        bool replaced = false;
        std::string out = testsupport::replaceOnLine(text, d.line, d.from, d.to, replaced);
        EXPECT_TRUE(replaced) << "the damage does not apply: " << d;
        return out;
    }
    std::vector<std::string> lines = linesOf(text);
    const auto at = [&lines](int line) -> std::string& { return lines.at(static_cast<std::size_t>(line - 1)); };
    if (d.edit == Edit::SwapLines) {
        std::swap(at(d.line), at(d.other));
    } else {
        lines.insert(lines.begin() + d.line, at(d.line));
    }
    std::string out;
    for (const std::string& line : lines) out += line + "\n";
    return out;
}

std::vector<std::string> scenarioArgs(const std::string& name, const fs::path& input) {
    return testsupport::exampleScenarioArgs(name, input);
}

class RefusalPlaceTest : public ::testing::TestWithParam<Damage> {};

TEST_P(RefusalPlaceTest, TheMessageNamesTheFileAfterItsOwnText) {
    const Damage& d = GetParam();
    testsupport::TempDir temp("refusal_place");
    const fs::path input = temp.path() / "scenario";
    fs::copy(kExamplesDir / d.scenario, input, fs::copy_options::recursive);
    writeFile(input / d.file, damaged(readFile(input / d.file), d));
    std::vector<std::string> args = scenarioArgs(d.scenario, input);
    args.push_back("-O" + (temp.path() / "out").string());
    const testsupport::ProgramRun r = testsupport::runProgram(args, temp.path(), temp.path());
    std::string log;
    for (const auto& entry : fs::directory_iterator(temp.path() / "out"))
        if (entry.path().extension() == ".err") log = readFile(entry.path());
    const std::string shown = r.out + r.err;
    const std::string tail = shown.substr(shown.size() > 3000 ? shown.size() - 3000 : 0);
    EXPECT_EQ(r.status, 1) << d << "\n" << tail;
    // The place names the damaged copy, not the example.
    const std::string scenarioFolder = input.string() + "/";
    for (const std::string& text : d.expected) {
        std::string withFolder = text;
        const std::size_t mark = withFolder.find("@/");
        if (mark != std::string::npos) withFolder.replace(mark, 2, scenarioFolder);
        EXPECT_NE(shown.find(withFolder), std::string::npos) << d << "\nmissing: " << withFolder << "\n" << tail;
        EXPECT_NE(log.find(withFolder), std::string::npos) << d << "\nnot logged: " << withFolder << "\n" << log;
    }
}

// "@/" stands for the folder of the damaged scenario.
const Damage kDamages[] = {
    // Two matrix rows swapped: the household's liquidity grows until a
    // right-hand side is too large to be rounded into the template.
    {"valley",
     "input/dat/valleyMILP10.dat",
     Edit::SwapLines,
     26,
     27,
     "",
     "",
     {"Error: floating point too large for 'round1'\nprec[5] y[11000037812.999998]\n"
      "@/input/dat/valleyMILP10.dat: the right-hand side of row 7 is to be 11000037812.999998; values written into a "
      "MILP are rounded only up to 1e9\nCheck the inputs that set it\n"}},
    // A right-hand side of the file too large for the preparation's rounding.
    {"valley",
     "input/dat/valleyMILP10.dat",
     Edit::ReplaceOnLine,
     29,
     0,
     "8 1e8",
     "8 1e25",
     {"Upper bound on constraint[8] of 10000000000000000905969664.000000 is too large for round1\n"
      "@/input/dat/valleyMILP10.dat: the upper bound of row 8 is 1e+25; values handed to a solver are rounded only up "
      "to 1e9\nCheck the inputs that set it\n"}},
    // Two livestock rows swapped: the solution sells animals the herd does
    // not hold.
    {"perennials_livestock",
     "input/dat/valleyMILP10.dat",
     Edit::SwapLines,
     27,
     28,
     "",
     "",
     {"Error: 3 units[1] not taken out in herd[4][0]\n@/input/dat/valleyMILP10.dat: the solution's column 15 sells 3 "
      "units of livestock type 1 of age 0 at the start of the period; the herd holds 0 of that age\n"}},
    // A sex-age group written twice: the asset lottery begins one line
    // early, with an object the network does not know.
    {"valley",
     "input/dat/valleyClu0_0.dat",
     Edit::DuplicateLine,
     3,
     0,
     "",
     "",
     {"Error: no valid row for object[0]  in 'investmentObjectsInNetwork'[0]\n@/input/dat/valleyClu0_0.dat: object 0 "
      "of row 0 of the asset lottery is no investment object of network 0\n"}},
    // A career's table written twice: no career is left without fertility.
    {"valley",
     "input/dat/valleyPop0.dat",
     Edit::DuplicateLine,
     12,
     0,
     "",
     "",
     {"which is then the default career for male household members.\n@/input/dat/valleyPop0.dat: none of its 2 "
      "careers has zero fertility (a probability of giving birth of 0 at every age)\n"}},
    // A sector written twice: two sectors of one GIS ID.
    {"valley",
     "input/dat/valleyRegion.dat",
     Edit::DuplicateLine,
     2,
     0,
     "",
     "",
     {"Found 'agent' agentMapID[3], catchmID[0], sectorID[0]\n@/input/dat/valleyRegion.dat: sector[1] of catchment 0 "
      "is upperValley (GIS ID 1), sector[0] of catchment 0 is upperValley (GIS ID 1); two sectors of one GIS ID\n"}},
    // The MILP reader's checks name the file, and the line and the value
    // where the value refused is the one it has just read.
    {"valley",
     "input/dat/valleyMILP10.dat",
     Edit::ReplaceOnLine,
     29,
     0,
     "8 1e8",
     "80 1e8",
     {"Error: agent-independent RHS value[0] in row[80] outside the MILP of 11 rows\nCheck MILP input file\n"
      "Read failed in @/input/dat/valleyMILP10.dat, line 29, at \"80\"\n"}},
    {"valley",
     "input/dat/valleyMILP10.dat",
     Edit::ReplaceOnLine,
     48,
     0,
     "1 1 5",
     "-1 1 5",
     {"Error in <sos::readFromFile>: negative number of columns[-1] in set\nCheck MILP input file\n"
      "Read failed in @/input/dat/valleyMILP10.dat, line 48, at \"-1\"\n"}},
    {"valley",
     "input/dat/valleyMILP10.dat",
     Edit::ReplaceOnLine,
     1,
     0,
     "11 13 8",
     "11 13 -1",
     {"Error: Number of nonzero rows[-1] or Number of nonzero columns[13] outside the MILP of 11 rows and 13 "
      "columns\nCheck MILP input file\nRead failed in @/input/dat/valleyMILP10.dat, line 1, at \"-1\"\n"}},
    // A size below 1 keeps the matrix container's message.
    {"valley",
     "input/dat/valleyMILP10.dat",
     Edit::ReplaceOnLine,
     13,
     0,
     "1",
     "0",
     {"Error: Matrix dimensions inconsistent\nAttempting to allocate matrix[0, 2 ]\n"
      "Read failed in @/input/dat/valleyMILP10.dat, line 13, at \"0\"\n"}},
    // An object the household's assets name and the network does not hold.
    {"perennials_livestock",
     "input/dat/valleyNetwork0.dat",
     Edit::ReplaceOnLine,
     2,
     0,
     "1 -1 0 1",
     "-1 -1 0 1",
     {"Error: no valid lifespan for object[1]\n in 'investmentObjectsInNetwork'[0]\nThe investment objects of "
      "network 0 are those of @/input/dat/valleyNetwork0.dat\n"}},
    // The other farms' template without agent-specific rows: the soil rows
    // of its agent lie outside them (this ended as an internal fault).
    {"other_farms",
     "input/dat/valleyMILP20.dat",
     Edit::ReplaceOnLine,
     1,
     0,
     "3 3 2 3",
     "3 3 0 3",
     {"Error: agentO[1]: row [0] outside the 0 rows of the other farms' MILP\nThe MILP is that of "
      "@/input/dat/valleyMILP20.dat\n"}},
    // The readers of the cluster, the population and the network.
    {"valley",
     "input/dat/valleyClu0_0.dat",
     Edit::ReplaceOnLine,
     3,
     0,
     "0 0 20 60",
     "0 0 20 -1",
     {"Error when reading cluster file 0_0, SexAgeGroup[0]:\nInvalid age bounds 20, -1\n"
      "Read failed in @/input/dat/valleyClu0_0.dat, line 3, at \"-1\"\n"}},
    {"valley",
     "input/dat/valleyPop0.dat",
     Edit::ReplaceOnLine,
     2,
     0,
     "1",
     "-1",
     {"Error: Not enough memory for 'labor groups' in population[0]\n@/input/dat/valleyPop0.dat: the number of labor "
      "groups is -1\n"}},
    {"valley",
     "input/dat/valleyNetwork0.dat",
     Edit::ReplaceOnLine,
     1,
     0,
     "3",
     "-1",
     {"Error: Not enough memory for 'investmentObjectsInNetwork'\nnumInvestmentObjects is -1\n"
      "Read failed in @/input/dat/valleyNetwork0.dat, line 1, at \"-1\"\n"}},
    // The perennial crops' and the crop-water readers' counts and sizes.
    {"perennials_livestock",
     "input/dat/valleyPCrops.dat",
     Edit::ReplaceOnLine,
     1,
     0,
     "1 1 1 0",
     "1 0 1 0",
     {"Error in cultivo::readInputFromFile()\nFound 0 labor constraints in 'PCrops' input file\nAt least 1 "
      "constraint with zero coefficients must de defined\nRead failed in @/input/dat/valleyPCrops.dat, line 1, at "
      "\"0\"\n"}},
    {"perennials_livestock",
     "input/dat/valleyPCrops.dat",
     Edit::ReplaceOnLine,
     3,
     0,
     "1500.0 4",
     "1500.0 0",
     {"Error: Matrix dimensions inconsistent\nAttempting to allocate matrix[5, 0 ]\n"
      "Read failed in @/input/dat/valleyPCrops.dat, line 3, at \"0\"\n"}},
    {"irrigated",
     "input/dat/valleyCropWat.dat",
     Edit::ReplaceOnLine,
     1,
     0,
     "4 2 6 1",
     "4 -2 6 1",
     {"Inconsistent counts: 4 activities, -2 priority groups, 6 stress months (at most 6 irrigation months)\n"
      "Read failed in @/input/dat/valleyCropWat.dat, line 1, at \"-2\"\n"}},
    // The producer organisation's service indices, and the duration of its
    // membership object, which the network gives.
    {"producer_organisation",
     "input/dat/valleyProducerOrganization0.dat",
     Edit::ReplaceOnLine,
     5,
     0,
     "0 0 1 0",
     "0 0 99 0",
     {"@/input/dat/valleyProducerOrganization0.dat: the servicePriceColLpProdOrg of service 0 (counted from 0) is "
      "99\n",
      "Read failed in @/input/dat/valleyProducerOrganization0.dat, line 5, at \"99\"\n"}},
    {"producer_organisation",
     "input/dat/valleyNetwork0.dat",
     Edit::ReplaceOnLine,
     8,
     0,
     "150.0 1 -1",
     "150.0 2 -1",
     {"is 2 yearsCheck input file, value must be set to one year\nThe durations of the objects of network 0 are the "
      "lifespans of @/input/dat/valleyNetwork0.dat\n"}},
    // The activity and the capacity row of a household's investment object
    // come from the network file.
    {"valley",
     "input/dat/valleyNetwork0.dat",
     Edit::ReplaceOnLine,
     4,
     0,
     "10 4 -1 10.0",
     "-1 4 -1 10.0",
     {"Error: Agent[3] receives inconsistent data from 'invest_matrix' of segment[0][0]\n'activity' of object[10] "
      "has value -1\nThe objects' activities are those of @/input/dat/valleyNetwork0.dat\n"}},
    {"valley",
     "input/dat/valleyNetwork0.dat",
     Edit::ReplaceOnLine,
     4,
     0,
     "10 4 -1 10.0",
     "10 99 -1 10.0",
     {"Error: agent[3]: capacity row [99] of object[10] outside the 8 rows of the household's MILP\nThe objects' "
      "capacity rows are those of @/input/dat/valleyNetwork0.dat\n"}},
};

INSTANTIATE_TEST_SUITE_P(Damages, RefusalPlaceTest, ::testing::ValuesIn(kDamages));

// Stops that named only the unit that met the value (a template row, a
// cluster, an agent, a map cell) and now also name the file and the line
// that set it; their own first lines are kept.
const Damage kTracedValues[] = {
    // The plot size of the basic data and the sector map's cell size
    // disagree: either may be wrong, both are named with their values.
    {"valley",
     "input/dat/valleyBData.dat",
     Edit::ReplaceOnLine,
     3,
     0,
     "1.0 0.1",
     "0.5 0.1",
     {"Error: cell size 100 of the sector key @/input/gis/CatchMap00Sector.txt does not match the plot size 0.5 ha "
      "of the basic data",
      "@/input/gis/CatchMap00Sector.txt: the header's cellsize is 100 m, a cell of 1 ha\n"
      "the basic data's PLOTSIZE is 0.5 ha, a cell edge of 70.7107 m",
      "@/input/dat/valleyBData.dat, line 3"}},
    {"valley",
     "input/gis/CatchMap00Sector.txt",
     Edit::ReplaceOnLine,
     5,
     0,
     "cellsize 100",
     "cellsize 50",
     {"@/input/gis/CatchMap00Sector.txt: the header's cellsize is 50 m, a cell of 0.25 ha\n"
      "the basic data's PLOTSIZE is 1 ha, a cell edge of 100 m",
      "@/input/dat/valleyBData.dat, line 3"}},
    // A labour capacity no right-hand side of a MILP can take, either way:
    // refused at its line, not at the template's row it reaches.
    {"valley",
     "input/dat/valleyPop0.dat",
     Edit::ReplaceOnLine,
     8,
     0,
     "0.25 0.25 0.5",
     "0.25 0.25 1e300",
     {"@/input/dat/valleyPop0.dat: labor capacity (Demography) of career 1 (careerID 0), labour span 1, age 16 is "
      "1e+300; ",
      "refused outside -1e9 to 1e9\n", "@/input/dat/valleyPop0.dat, line 8"}},
    {"valley",
     "input/dat/valleyPop0.dat",
     Edit::ReplaceOnLine,
     13,
     0,
     "0 0.5 0.5",
     "0 -1.7976931348623157e308 0.5",
     {"@/input/dat/valleyPop0.dat: labor capacity (Demography) of career 2 (careerID 1), labour span 0, age 14 is "
      "-1.7976931348623157e+308; ",
      "@/input/dat/valleyPop0.dat, line 13"}},
    // A price no objective coefficient can take: refused at its line.
    {"valley",
     "input/dat/valleyMarket0.dat",
     Edit::ReplaceOnLine,
     3,
     0,
     "100.0 110.0",
     "1e300 110.0",
     {"@/input/dat/valleyMarket0.dat: the sales price of commodity 0, round 0 is 1e+300; ",
      "@/input/dat/valleyMarket0.dat, line 3"}},
    {"perennials_livestock",
     "input/dat/valleyMarket0.dat",
     Edit::ReplaceOnLine,
     9,
     0,
     "220 225",
     "220 1e300",
     {"@/input/dat/valleyMarket0.dat: the future price 0, round 5 is 1e+300; ",
      "@/input/dat/valleyMarket0.dat, line 9"}},
    // A deposit rate of 0 in the segment file: the households that
    // capitalise a value at it stop naming the file's line.
    {"rental_market",
     "input/dat/valleySegment0_0.dat",
     Edit::ReplaceOnLine,
     3,
     0,
     "0.12 0.03",
     "0.12 0",
     {"retrieves interest rate of 0.000000\nDivision by zero\nthe deposit rate rateSD of its segment[0][0] is 0",
      "@/input/dat/valleySegment0_0.dat, line 3"}},
    // A cluster's age bound meets a career that the population file gives
    // too short a lifespan, or does not list at all.
    {"valley",
     "input/dat/valleyPop0.dat",
     Edit::ReplaceOnLine,
     11,
     0,
     "1 80",
     "1 50",
     {"Upper age bound 60 greater than  lifespan (50) of career [1]\n", "@/input/dat/valleyClu0_0.dat, line 4",
      "@/input/dat/valleyPop0.dat: the lifespan of career [1] is 50\n", "@/input/dat/valleyPop0.dat, line 11"}},
    {"valley",
     "input/dat/valleyPop0.dat",
     Edit::ReplaceOnLine,
     1,
     0,
     "2",
     "1",
     {"Upper age bound 60 greater than  lifespan (-1) of career [1]\n",
      "@/input/dat/valleyPop0.dat: no career of the population has careerID 1 (the 1 careers it lists: 0)\n",
      "@/input/dat/valleyPop0.dat, line 1,"}},
    // A soil type beyond TYPEN in the map's first line of cells: its row
    // is the highest, counted from the south.
    {"valley",
     "input/gis/CatchMap00Soil.txt",
     Edit::ReplaceOnLine,
     7,
     0,
     "0 0 1 1",
     "5 0 1 1",
     {"Soil type 5 greater than 1 = indicated number of soil types (2) - 1\n"
      "@/input/gis/CatchMap00Soil.txt: the soil type 5 in cell (column 0, row 2; rows count from 0 at the map's "
      "southern edge, its last line) is not below"}},
    // A soil map whose header asks for more columns than its lines hold.
    {"valley",
     "input/gis/CatchMap00Soil.txt",
     Edit::ReplaceOnLine,
     1,
     0,
     "ncols 4",
     "ncols 5",
     {"Error in grid @/input/gis/CatchMap00Soil.txt: the header and the rows disagree: the header says ncols 5, but "
      "line 7 (row 1 of 3 from the north) holds 4 values\nThe rows hold 12 values in all, where ncols 5 x nrows 3 = "
      "15\n"}},
    // A farmstead ID written on a second cell, in the other sector: each
    // sector would make a household of farm 1, and farm 2 none.
    {"valley",
     "input/gis/CatchMap00Farm.txt",
     Edit::ReplaceOnLine,
     7,
     0,
     "1 -1 2 -1",
     "1 -1 1 -1",
     {"Error in map @/input/gis/CatchMap00Farm.txt (Farm): farmstead ID 1 stands on two cells, (column 0, row 2) on "
      "line 7 and (column 2, row 2) on line 7 (rows count from 0 at the map's southern edge, its last line); a "
      "farmstead is one cell, with an ID that no other cell has\n"}},
    // A replacement object that the network does not hold, bought only when
    // an entry of the storage building is sold, years into a run.
    {"succession",
     "input/dat/valleyNetwork0.dat",
     Edit::ReplaceOnLine,
     10,
     0,
     "0.0 0.0 -1 -1",
     "0.0 0.0 -1 0",
     {"the zombieObjectWhenDisinvest (replacement object) of object 11 is 0, an ID that no object of the network "
      "has\nRead failed in @/input/dat/valleyNetwork0.dat, line 10, at \"0\"\nThe network's objects are 10, 11 "
      "and 12; a replacement object is one of them, or -1 for none\n"}},
    // Livestock anchors that lie in the MILP, but whose herd rows or sales
    // columns run past it with the type's lifespan.
    {"perennials_livestock",
     "input/dat/valleyLivest.dat",
     Edit::ReplaceOnLine,
     2,
     0,
     "1 8 15 13",
     "1 29 15 13",
     {"@/input/dat/valleyLivest.dat: the herd rows of livestock type 1 run from row0 - 1 = 28 to row0 + lifespan - 1 "
      "= 31 (row0 29, lifespan 3), past the last row 29 of every farm-household MILP (the largest has 30 rows)\n",
      "@/input/dat/valleyLivest.dat, line 2, at \"29\""}},
    {"perennials_livestock",
     "input/dat/valleyLivest.dat",
     Edit::ReplaceOnLine,
     2,
     0,
     "1 8 15 13",
     "1 8 30 13",
     {"@/input/dat/valleyLivest.dat: the sales columns of livestock type 1 run from col0 = 30 to col0 + 2 x lifespan "
      "- 1 = 35 (lifespan 3), past the last column 30 of every farm-household MILP (the largest has 31 columns)\n",
      "@/input/dat/valleyLivest.dat, line 2, at \"30\""}},
};

INSTANTIATE_TEST_SUITE_P(TracedValues, RefusalPlaceTest, ::testing::ValuesIn(kTracedValues));

}  // namespace
