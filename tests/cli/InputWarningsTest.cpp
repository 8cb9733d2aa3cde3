// Runs of the program on reference scenarios with one value changed to one
// that still reads but cannot mean what it says (a month 13, a share above
// 1, a negative price), or that contradicts another file (a sector without
// cells, a water right of a farm that is no agent, a river-flow year without
// a record). Each run goes on as before: status 0 and result tables byte for
// byte those the program wrote before it warned of such values (their digest
// is stored with the case), and it says what is wrong once, on the screen and
// in the log.
//
// TEVRA_WARNINGS_REFERENCE_PROGRAM=<program> runs each case with that program
// instead and prints the digest of its tables (for a case's digest: the
// program before the warnings, on the same changed input).
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "TestSupport.h"

namespace fs = std::filesystem;
using testsupport::readFile;
using testsupport::writeFile;

namespace {
const fs::path kRootDir = fs::path(TEVRA_TEST_DATA).parent_path().parent_path();
const fs::path kExamplesDir = kRootDir / "examples";

// One change of a scenario file: on line `line` (from 1) the first `from`
// becomes `to`; line 0: the file (made if need be) holds `to` alone.
struct FileChange {
    const char* file;  // relative to the scenario folder
    int line;
    const char* from;
    const char* to;
};

struct ChangedValue {
    const char* scenario;
    FileChange change;
    // The field as docs/inputs.md names it ("name in messages"), for the
    // check that the docs list every warned field; empty for a case of two
    // files that contradict each other.
    const char* docsField;
    std::vector<std::string> warning;  // each part must stand in one entry of the log and on standard error
    const char* digest;                // of the result tables
};

std::ostream& operator<<(std::ostream& os, const FileChange& c) {
    return os << c.file << ":" << c.line << " '" << c.from << "' -> '" << c.to << "'";
}

std::ostream& operator<<(std::ostream& os, const ChangedValue& c) { return os << c.scenario << "/" << c.change; }

std::string changed(const std::string& text, const FileChange& c) {
    bool replaced = false;
    std::string out = testsupport::replaceOnLine(text, c.line, c.from, c.to, replaced);
    EXPECT_TRUE(replaced) << "the change does not apply: " << c;
    return out;
}

// The scenario's command line with the input folder `in` and the output
// folder `out`, both relative to the run's working folder, so that no path
// of the machine enters the tables.
std::vector<std::string> scenarioArgs(const std::string& name) {
    std::vector<std::string> args;
    if (fs::is_regular_file(kExamplesDir / name / "args")) {
        std::istringstream lines(readFile(kExamplesDir / name / "args"));
        for (std::string line; std::getline(lines, line);)
            if (!line.empty()) args.push_back(line);
    } else {
        args.push_back("-N" + name);  // as scripts/run-example.sh runs a scenario without options
    }
    args.push_back("-Iin");
    args.push_back("-Oout");
    if (fs::is_regular_file(kExamplesDir / name / "solver" / "cbc.opt")) args.push_back("-cin/solver/cbc.opt");
    if (fs::is_regular_file(kExamplesDir / name / "solver" / "symphony.opt"))
        args.push_back("-sin/solver/symphony.opt");
    return args;
}

// FNV-1a over the result tables in name order (name, then content): the
// files under out/ without the log and the timings, the clock times of a
// table masked.
std::string tablesDigest(const fs::path& outDir) {
    std::map<std::string, std::string> tables;
    for (const auto& entry : fs::recursive_directory_iterator(outDir)) {
        if (!entry.is_regular_file()) continue;
        const std::string name = fs::relative(entry.path(), outDir).string();
        if (entry.path().extension() == ".err" || name.find("timings") != std::string::npos) continue;
        static const std::regex ctimeDate(
            R"((Mon|Tue|Wed|Thu|Fri|Sat|Sun) [A-Z][a-z]{2} [ 0-9]\d \d\d:\d\d:\d\d \d{4})");
        tables[name] = std::regex_replace(readFile(entry.path()), ctimeDate, "@DATE@");
    }
    std::uint64_t h = 1469598103934665603ULL;
    const auto add = [&h](const std::string& s) {
        for (const unsigned char ch : s) {
            h ^= ch;
            h *= 1099511628211ULL;
        }
        h ^= 0xff;
        h *= 1099511628211ULL;
    };
    for (const auto& [name, text] : tables) {
        add(name);
        add(text);
    }
    char hex[17];
    std::snprintf(hex, sizeof hex, "%016llx", static_cast<unsigned long long>(h));
    return std::string(hex) + "/" + std::to_string(tables.size());
}

// The entries of the log that hold every part of the warning.
bool holdsWarning(const std::string& text, const std::vector<std::string>& parts) {
    std::size_t at = 0;
    for (;;) {
        at = text.find("Warning", at);
        if (at == std::string::npos) return false;
        const std::size_t end = text.find("Warning", at + 1);
        const std::string entry = text.substr(at, end == std::string::npos ? std::string::npos : end - at);
        bool all = true;
        for (const std::string& p : parts) all = all && entry.find(p) != std::string::npos;
        if (all) return true;
        at = at + 1;
    }
}

// The scenario copied to <dir>/in with the changes made.
void layOut(const fs::path& dir, const std::string& scenario, const std::vector<FileChange>& changes) {
    fs::copy(kExamplesDir / scenario, dir / "in", fs::copy_options::recursive);
    for (const FileChange& c : changes) {
        const fs::path file = dir / "in" / c.file;
        writeFile(file, c.line == 0 ? std::string(c.to) : changed(readFile(file), c));
    }
}

class InputWarningsTest : public ::testing::TestWithParam<ChangedValue> {};

TEST_P(InputWarningsTest, WarnsOnceAndKeepsTheResults) {
    const ChangedValue& c = GetParam();
    testsupport::TempDir temp("warned");
    layOut(temp.path(), c.scenario, {c.change});
    const char* reference = std::getenv("TEVRA_WARNINGS_REFERENCE_PROGRAM");
    const testsupport::ProgramRun r =
        reference != nullptr && *reference != '\0'
            ? testsupport::runProgramNamed(reference, scenarioArgs(c.scenario), temp.path(), temp.path())
            : testsupport::runProgram(scenarioArgs(c.scenario), temp.path(), temp.path());
    const std::string digest = fs::is_directory(temp.path() / "out") ? tablesDigest(temp.path() / "out") : "none";
    if (reference != nullptr && *reference != '\0') {
        std::printf("%s: status %d, digest \"%s\"\n", testing::PrintToString(c).c_str(), r.status, digest.c_str());
        return;
    }
    std::string log;
    for (const auto& entry : fs::directory_iterator(temp.path() / "out"))
        if (entry.path().extension() == ".err") log = readFile(entry.path());
    EXPECT_EQ(r.status, 0) << c << "\n" << r.err;
    EXPECT_TRUE(holdsWarning(r.err, c.warning)) << c << "\nnot on standard error:\n" << r.err;
    EXPECT_TRUE(holdsWarning(log, c.warning)) << c << "\nnot in the log:\n" << log;
    EXPECT_EQ(digest, c.digest) << c << ": the result tables changed";
    // Said once: the first part of the warning stands in one entry only.
    std::size_t count = 0;
    for (std::size_t at = log.find(c.warning.front()); at != std::string::npos;
         at = log.find(c.warning.front(), at + 1))
        ++count;
    EXPECT_EQ(count, 1u) << c << "\n" << log;
}

const char* const kTime = "input/dat/valleyTimeHandler.dat";
const char* const kBasic = "input/dat/valleyBData.dat";
const char* const kNetwork = "input/dat/valleyNetwork0.dat";
const char* const kSegment = "input/dat/valleySegment0_0.dat";
const char* const kCluster = "input/dat/valleyClu0_0.dat";
const char* const kPopulation = "input/dat/valleyPop0.dat";
const char* const kMarket = "input/dat/valleyMarket0.dat";
const char* const kRegion = "input/dat/valleyRegion.dat";
const char* const kMethods = "input/dat/valleyNirtIrrigationMethods0.dat";

const ChangedValue kChangedValues[] = {
    // A calendar without a period: the run ends after the set-up (the
    // tables of the set-up only; a behaviour of its own, not today's).
    {"dry",
     {kTime, 4, "5", "0"},
     "Maximum Number of Periods Modeled",
     {"valleyTimeHandler.dat gives no period to simulate"},
     "b5be7ad2c2f33224/2"},
    // The calendar's months and days.
    {"dry",
     {kTime, 1, "\t4", "\t13"},
     "Absolute Start Month",
     {"Absolute Start Month in ", "valleyTimeHandler.dat is 13, outside its meaningful range 1 to 12"},
     "433360da594f52ca/48"},
    {"dry",
     {kTime, 1, "\t1", "\t32"},
     "Absolute Start Day",
     {"Absolute Start Day in ", "valleyTimeHandler.dat is 32, outside its meaningful range 1 to 31"},
     "433360da594f52ca/48"},
    {"dry",
     {kTime, 2, "\t3", "\t0"},
     "Absolute Stop Month",
     {"Absolute Stop Month in ", "is 0, outside its meaningful range 1 to 12"},
     "433360da594f52ca/48"},
    {"dry",
     {kTime, 2, "\t31", "\t0"},
     "Absolute Stop Day",
     {"Absolute Stop Day in ", "is 0, outside its meaningful range 1 to 31"},
     "433360da594f52ca/48"},
    {"irrigated",
     {kTime, 6, "4", "0"},
     "Irrigation Start Month",
     {"Irrigation Start Month in ", "is 0, outside its meaningful range 1 to 12"},
     "d7b07ce8ea28f899/59"},
    {"irrigated",
     {kTime, 7, "9", "13"},
     "Irrigation Stop Month",
     {"Irrigation Stop Month in ", "is 13, outside its meaningful range 1 to 12"},
     "d7b07ce8ea28f899/59"},
    // The basic-data file.
    {"dry",
     {kBasic, 1, " 10 0.8", " 0 0.8"},
     "MAXLOOP",
     {"MAXLOOP in ", "valleyBData.dat is 0, outside its meaningful range 1 or more"},
     "bb8a0a83cd343eed/48"},
    {"irrigated",
     {kBasic, 1, "0.8", "1.5"},
     "SHARE_DEMAND_MET",
     {"SHARE_DEMAND_MET in ", "is 1.5, outside its meaningful range 0 to 1"},
     "d7b07ce8ea28f899/59"},
    {"dry",
     {kBasic, 4, "1 1 0.5", "1 1 1.5"},
     "LAMBDA",
     {"LAMBDA in ", "is 1.5, outside its meaningful range 0 to 1"},
     "433360da594f52ca/48"},
    // The value as read, not rounded to six digits.
    {"dry",
     {kBasic, 4, "1 1 0.5", "1 1 1.0000001"},
     "LAMBDA",
     {"LAMBDA in ", "is 1.0000001, outside its meaningful range 0 to 1"},
     "433360da594f52ca/48"},
    {"dry",
     {kBasic, 4, "0.0 1 1.0", "0.0 1 0"},
     "WAEHRUNG",
     {"WAEHRUNG in ", "valleyBData.dat is 0, outside its meaningful range above 0"},
     "b075d6c18745aa60/48"},
    {"dry",
     {kBasic, 4, "0.0 0.0 1", "0.0 -50 1"},
     "RESERVE",
     {"RESERVE in ", "is -50, outside its meaningful range 0 or more"},
     "dd6c0649db4237aa/48"},
    {"dry",
     {kBasic, 4, "10 65 18", "10 15 18"},
     "HOECHSTALTER",
     {"HOECHSTALTER in ", "valleyBData.dat is 15, below MINDESTALTER 18"},
     "eb1b9da133cc3ef0/48"},
    {"dry",
     {kBasic, 3, "1.0 0.1", "1.0 -0.1"},
     "DIST_COSTS",
     {"DIST_COSTS in ", "valleyBData.dat is -0.1, outside its meaningful range 0 or more"},
     "433360da594f52ca/48"},
    // Investment objects and segments of the innovation networks.
    {"dry",
     {kNetwork, 3, "60000.0", "-60000.0"},
     "investmentObject: purPrice - lifeSpan - soil - minimumSize",
     {"purchase price of object 10 in ", "valleyNetwork0.dat is -60000, outside its meaningful range 0 or more"},
     "1b8594e64f96ede2/48"},
    {"dry",
     {kNetwork, 5, "0 0.3 0.06", "0 1.3 0.06"},
     "investmentObject: innovativeness - shareEC - rateDC",
     {"equity share of object 10 in ", "is 1.3, outside its meaningful range 0 to 1"},
     "433360da594f52ca/48"},
    {"dry",
     {kNetwork, 5, "0 0.3 0.06", "0 0.3 1.06"},
     "investmentObject: innovativeness - shareEC - rateDC",
     {"interest rate of debt of object 10 in ", "is 1.06, outside its meaningful range -1 to 1"},
     "433360da594f52ca/48"},
    {"dry",
     {kSegment, 1, "0.1", "-0.1"},
     "networkThreshold",
     {"adoption threshold in ", "valleySegment0_0.dat is -0.1, outside its meaningful range 0 or more"},
     "433360da594f52ca/48"},
    {"dry",
     {kSegment, 3, "0.08", "-1.5"},
     "rateLC, rateSC, rateSD, shareEC",
     {"interest rate of long-term credit in ", "is -1.5, outside its meaningful range -1 to 1"},
     "433360da594f52ca/48"},
    {"dry",
     {kSegment, 3, "0.12", "1.12"},
     "rateLC, rateSC, rateSD, shareEC",
     {"interest rate of short-term credit in ", "is 1.12, outside its meaningful range -1 to 1"},
     "433360da594f52ca/48"},
    {"dry",
     {kSegment, 3, "0.03", "1.03"},
     "rateLC, rateSC, rateSD, shareEC",
     {"interest rate of deposits in ", "is 1.03, outside its meaningful range -1 to 1"},
     "846ab2714e8a31b8/48"},
    {"dry",
     {kSegment, 3, " 0.3", " 1.3"},
     "rateLC, rateSC, rateSD, shareEC",
     {"equity share in ", "is 1.3, outside its meaningful range 0 to 1"},
     "433360da594f52ca/48"},
    {"dry",
     {kSegment, 4, "0 0 0", "0 -5 0"},
     "incomeTransfer, sunkCosts, migrationPull",
     {"sunk costs of exit in ", "valleySegment0_0.dat is -5, outside its meaningful range 0 or more"},
     "87acb4134e0a5022/48"},
    // The lotteries of a survey cluster and the population's careers.
    {"dry",
     {kCluster, 3, "100 2", "120 2"},
     "SexAgeGroups - lottery",
     {"cumulative share (per cent) of sex-age group 1, stage 2 in ",
      "is 120, outside its meaningful range 0 to 100, or -1 for an unused stage"},
     "433360da594f52ca/48"},
    {"dry",
     {kCluster, 6, "100 1", "150 1"},
     "asset lottery",
     {"cumulative share (per cent) of the asset lottery's row 1, stage 2 in ", "is 150, outside"},
     "433360da594f52ca/48"},
    // One fix-cost class (bounds 0 and 100) whose cost is negative.
    {"dry",
     {kCluster, 14, "0", "1 0 100 -5"},
     "farm fix costs",
     {"fixed cost of fix-cost class 1 in ", "valleyClu0_0.dat is -5, outside its meaningful range 0 or more"},
     "0ad6cb2c6fd3e950/48"},
    {"dry",
     {kPopulation, 9, "0.01 0.001", "-0.01 0.001"},
     "probability of dying (Demography)",
     {"probability of dying (Demography), career 1, age 0 in ", "is -0.01, outside its meaningful range 0 or more"},
     "433360da594f52ca/48"},
    // Markets.
    {"dry",
     {kMarket, 3, "100.0 110.0", "-100.0 110.0"},
     "sales prices (Market)",
     {"sales price of commodity 0, round 0 in ", "valleyMarket0.dat is -100, outside its meaningful range 0 or more"},
     "e7860f577d9a8867/48"},
    {"perennials_livestock",
     {kMarket, 9, "27 200", "27 -200"},
     "Future prices over simulation",
     {"future price 0, round 0 in ", "is -200, outside its meaningful range 0 or more"},
     "cae07ab46fa13bf1/48"},
    {"dry",
     {kMarket, 8, "0.0 100.0 0.0", "0.0 -100.0 0.0"},
     "minCons",
     {"minimum consumption in ", "is -100, outside its meaningful range 0 or more"},
     "0d77ad6bbc6d25d2/48"},
    // Permanent crops and livestock.
    {"perennials_livestock",
     {"input/dat/valleyPCrops.dat", 3, "1500.0", "-1500.0"},
     "purchasePrice, lifeSpan",
     {"purchase price of the permanent crop of object 301 in ",
      "valleyPCrops.dat is -1500, outside its meaningful range 0 or more"},
     "cae07ab46fa13bf1/48"},
    // The orchard's plantation column without the land entry its investment
    // column has: the plans would grow annual crops on the orchard's land.
    {"perennials_livestock",
     {"input/dat/valleyMILP10.dat", 19, "0 1 1 0", "0 1 0 0"},
     "investmentObject: LpActivity - LpCapacity - LpYieldRow - RhsValue",
     {"Warning: in the MILP file ", "valleyMILP10.dat the plantation column 29 of permanent crop 301 (network file ",
      "valleyNetwork0.dat) has no entry in land row 0, where its investment column 28 has 1: the plantations the "
      "households hold take no land in their plans, and annual crops are planned on the same hectares\n"},
     "563d989680cb8fee/48"},
    {"perennials_livestock",
     {"input/dat/valleyLivest.dat", 4, "1 400.0", "1 -400.0"},
     "lstckData.lsID, lstckData.purchP, lstckData.purchA, lstckData.lfspan",
     {"purchase price of livestock type 1 in ", "valleyLivest.dat is -400, outside its meaningful range 0 or more"},
     "7c3d7aeee3225c2f/48"},
    // Water: the sectors' canals and water rights, crop coefficients,
    // irrigation methods and routing matrices.
    {"irrigated",
     {"input/dat/valleyRegion.dat", 4, "1.1 0.9 0.8", "1.1 1.2 0.8"},
     "Canal Efficiency",
     {"canal efficiency of sector upperValley in ", "valleyRegion.dat is 1.2, outside its meaningful range 0 to 1"},
     "1f5fbabe33a16ab0/59"},
    {"irrigated",
     {"input/dat/valleyRegion.dat", 5, "0.4  0.4  0", "0.4  1.4  0"},
     "Value",
     {"water-right share of sector lowerValley, inflow 1 of its line in ",
      "valleyRegion.dat is 1.4, outside its meaningful range 0 to 1"},
     "6fdcd7013330b0b5/59"},
    {"irrigated",
     {"input/dat/valleyActualWaterRights0.dat", 3, "0 1 2 7 0.6", "0 1 2 7 1.6"},
     "share_",
     {"water-right share of farm 2 in inflow 7, sector 1 of catchment 0 in ",
      "valleyActualWaterRights0.dat is 1.6, outside its meaningful range 0 to 1"},
     "c1a18e5f37f0bfa2/59"},
    {"irrigated",
     {"input/dat/valleyCropWat.dat", 2, "1.0 1.1 0.9 0.6", "1.0 3.1 0.9 0.6"},
     "monthly kc values",
     {"crop coefficient (Kc) of irrigation month 3 of the activity in MILP column 1 in ",
      "valleyCropWat.dat is 3.1, outside its meaningful range 0 to 3"},
     "8b2875cd78c68f42/59"},
    // Irrigation methods and routing matrices.
    {"irrigated",
     {"input/dat/valleyNirtIrrigationMethods0.dat", 2, "Furrow 0.05", "Furrow -0.05"},
     "Method Surface Runoffs Night",
     {"share of night losses of irrigation method Furrow in ", "is -0.05, outside its meaningful range 0 or more"},
     "e9c00464e78ddfa4/59"},
    {"irrigated",
     {"input/dat/valleyNirtIrrigationMethods0.dat", 3, "Drip 0 0.9", "Drip 0 -0.9"},
     "Method Plant Water Availability",
     {"share of plant availability of irrigation method Drip in ", "is -0.9, outside"},
     "c585d0236233a8f4/59"},
    {"irrigated",
     {"input/dat/valleyNirtIrrigationMethods0.dat", 4, "0.75 0.1", "0.75 -0.1"},
     "Method Surface Runoff",
     {"share of surface runoff of irrigation method Sprinkler in ", "is -0.1, outside"},
     "d7b07ce8ea28f899/59"},
    {"irrigated",
     {"input/dat/valleyNirtIrrigationMethods0.dat", 5, "0.25 0.1", "0.25 -0.1"},
     "Method Lateral Flows",
     {"share of lateral flows of irrigation method Basin in ", "is -0.1, outside"},
     "d7b07ce8ea28f899/59"},
    {"irrigated",
     {"input/dat/valleyNirtIrrigationMethods0.dat", 6, "0.1 0.05", "0.1 -0.05"},
     "Method Deep Percolation",
     {"share of deep percolation of irrigation method Border in ", "is -0.05, outside"},
     "d7b07ce8ea28f899/59"},
    {"irrigated",
     {"input/dat/valleyNirtSurfaceRunoff0.dat", 3, "0.3 0", "1.3 0"},
     "",
     {"the sum of the shares of sending sector 0 (column 0) over the receiving sectors in ",
      "valleyNirtSurfaceRunoff0.dat is 1.3, outside its meaningful range 0 to 1"},
     "eca61dc01c5ee6f9/59"},
    {"irrigated",
     {"input/dat/valleyNirtLateralFlows0.dat", 3, "0.1 0", "0.1 1.5"},
     "",
     {"the sum of the shares of sending sector 1 (column 1) over the receiving sectors in ",
      "valleyNirtLateralFlows0.dat is 1.5, outside"},
     "a3426a2f7051d759/59"},
    // Existing rental contracts and infrastructure projects.
    {"policies",
     {"input/dat/valleyExistingRentalContracts0.dat", 1, "150", "-150"},
     "payment_",
     {"rent of the contract of farm 1 on plot (row 1, column 0), sector 0 of catchment 0 in ",
      "valleyExistingRentalContracts0.dat is -150, outside its meaningful range 0 or more"},
     "d41dc50ea049391d/54"},
    {"policies",
     {"input/dat/valleyInfrastructureProjects0.dat", 2, "6000", "-6000"},
     "cost_",
     {"cost of the project of object 11 in 2018, sector 0 of catchment 0 in ",
      "valleyInfrastructureProjects0.dat is -6000"},
     "eddb7c884919e665/54"},
    {"policies",
     {"input/dat/valleyInfrastructureProjects0.dat", 2, "0.5", "1.5"},
     "share_",
     {"subsidised share of the project of object 11 in 2018, sector 0 of catchment 0 in ",
      "is 1.5, outside its meaningful range 0 to 1"},
     "eddb7c884919e665/54"},
    // A network file that lists one object on two records: a record copied
    // (the count raised to match), and two objects given one ID with other
    // data. Both are read as before and said once.
    {"dry",
     {kNetwork, 0, "",
      "4\n10 -1 1 0\n60000.0 12 -1 1.0\n10 4 -1 10.0\n0 0.3 0.06\nTractor\n"
      "11 -1 2 1\n150.0 20 -1 1.0\n11 5 -1 1.0\n0 0.5 0.05\nStorage building\n"
      "12 0 3 1\n1200.0 10 -1 0.5\n12 6 -1 1.0\n1 0.4 0.06\nDrip irrigation\n"
      "12 0 3 1\n1200.0 10 -1 0.5\n12 6 -1 1.0\n1 0.4 0.06\nDrip irrigation\n"},
     "investmentObject: objectID - innovationID - type - divisible",
     {"Warning: the network file ",
      "valleyNetwork0.dat lists investment object 12 twice, as records 3 and 4, with the same data: look-ups by "
      "object ID take record 3, the object's innovation is that of record 4"},
     "c9db45296f4e9a2d/48"},
    {"dry",
     {kNetwork, 0, "",
      "4\n10 -1 1 0\n60000.0 12 -1 1.0\n10 4 -1 10.0\n0 0.3 0.06\nTractor\n"
      "10 -1 1 0\n65000.0 12 -1 1.0\n10 4 -1 10.0\n0 0.3 0.06\nTractor\n"
      "11 -1 2 1\n150.0 20 -1 1.0\n11 5 -1 1.0\n0 0.5 0.05\nStorage building\n"
      "12 0 3 1\n1200.0 10 -1 0.5\n12 6 -1 1.0\n1 0.4 0.06\nDrip irrigation\n"},
     "",
     {"Warning: the network file ",
      "valleyNetwork0.dat lists investment object 10 twice, as records 1 and 2, with different data: look-ups by "
      "object ID take record 1, the object's innovation is that of record 2"},
     "433360da594f52ca/48"},
    // Files that contradict each other.
    {"perennials_livestock",
     {"input/gis/CatchMap00Sector.txt", 6, "-1", "2"},
     "GIS ID",
     {"Warning: sector lowerValley (GIS ID 2) of the region file ", "valleyRegion.dat has no cell on the sector map ",
      "CatchMap00Sector.txt (its GIS ID is the map's no-data value): the sector holds no plot, and no farm of it "
      "becomes an agent"},
     "697c0b0e1f866e29/48"},
    {"irrigated",
     {"input/dat/valleyActualWaterRights0.dat", 1, "0 0 1 7", "0 0 99 7"},
     "agFstID_",
     {"Warning: the water-rights file ",
      "valleyActualWaterRights0.dat gives farm 99 of sector 0 of catchment 0 a share of 0.5 of "
      "inflow 7, but farm 99 is no agent of that sector (no farmstead of it in the sector's cells of the farmstead "
      "map ",
      "CatchMap00Farm.txt): the right is kept under farmstead 99 and given to no agent; an agent of the sector "
      "without a right of its own gets 0.0"},
     "f526d5dce9221b1f/59"},
    {"irrigated",
     {"input/dat/valleyRiverFlows_FullTimeSeries0.dat", 3, "7 2021", "7 2020"},
     "yearID",
     {"Warning: the river-flow series ",
      "valleyRiverFlows_FullTimeSeries0.dat has no record for inflow 7 in 2021, "
      "a year that the calendar ",
      "valleyTimeHandler.dat simulates: the run takes a flow of 0 in every month of 2021 "
      "for that inflow"},
     "c4a4cf6493b0f53c/59"},
    // A water-system efficiency above 1 multiplies the households' net
    // inflows beyond the largest number of a MILP: each is set to 0, which
    // the run says once for the net inflow, beside its log entries.
    {"spin_up",
     {kRegion, 4, "0.9 0.8", "0.9 800"},
     "WaterSystemEfficiency",
     {"Warning: water-system efficiency of sector upperValley in ",
      "valleyRegion.dat is 800, outside its meaningful range 0 to 1; the run uses it as read"},
     "ea94385be2d9b830/66"},
    {"spin_up",
     {kRegion, 4, "0.9 0.8", "0.9 800"},
     "",
     {"Warning: the net inflow of household 1 (farmstead 3) in sector 0 of catchment 0, irrigation month 0, is "
      "2400000, outside 0 to 99999 (the largest number of a MILP, option -U): the run set it to 0. This warning is "
      "given once per run for the net inflow; the log's entries \"exceeded range\" list every value set to 0\n"},
     "ea94385be2d9b830/66"},
    // Settings of the solver options files that the libraries do not have:
    // both pass over them (SYMPHONY in silence, Cbc on the screen in every
    // solve), so the tables are those of the files as written; the read
    // says so once, naming the file, the line and the name.
    {"irrigated",
     {"solver/symphony.opt", 2, "int verbosity -2", "int verbosty -2"},
     "",
     {"Warning: SYMPHONY options file in/solver/symphony.opt, line 2: SYMPHONY has no integer parameter "
      "'verbosty', so the line is not applied"},
     "d7b07ce8ea28f899/59"},
    {"irrigated",
     {"solver/cbc.opt", 6, "-seconds 60", "-secnds 60"},
     "",
     {"Warning: cbc options file 'in/solver/cbc.opt', line 6: Cbc has no command '-secnds', so it is not applied in "
      "any solve"},
     "d7b07ce8ea28f899/59"},
    // A re-use coefficient below 1: one warning names the coefficient, its
    // file and line, before the month-by-month entries of the values set
    // to 0.
    {"irrigated",
     {kRegion, 4, "1.1 0.9", "0.9 0.9"},
     "Reuse Coefficient",
     {"Warning: Reuse Coefficient of sector upperValley in ",
      "valleyRegion.dat, line 4 is 0.9, outside its meaningful range 1 or more"},
     "fdb84930e511bdea/59"},
    // A cluster that announces more households than the maps give it: the
    // warning names the cluster file and its count's line.
    {"dry",
     {kCluster, 1, "4", "5"},
     "",
     {"Warning: inconsistent number of agents in cluster[0][0]\n", "5 agents according to input file\n",
      "valleyClu0_0.dat: numberAgentsInCluster is 5\n", "valleyClu0_0.dat, line 1"},
     "433360da594f52ca/48"},
    // The last record of the contracts or projects file given catchment
    // -1: it ends the records, and the values it loses are named.
    {"policies",
     {"input/dat/valleyExistingRentalContracts0.dat", 3, "0 1 2 0 2 120 2", "-1 1 2 0 2 120 2"},
     "",
     {"valleyExistingRentalContracts0.dat, line 3: the record of catchment -1, sector 1 is taken as the end of the "
      "records",
      "(\"2 0 2 120 2\") are not read\n"},
     "0cae64249d6c229a/54"},
    {"policies",
     {"input/dat/valleyInfrastructureProjects0.dat", 4, "0 1 2019", "-1 1 2019"},
     "",
     {"valleyInfrastructureProjects0.dat, line 4: the record of catchment -1, sector 1 is taken as the end of the "
      "records",
      "(\"2019 11 30 4500 0 1 4\") are not read\n"},
     "a5e4edd50c1c904c/54"},
};

INSTANTIATE_TEST_SUITE_P(ChangedValues, InputWarningsTest, ::testing::ValuesIn(kChangedValues),
                         [](const ::testing::TestParamInfo<ChangedValue>& info) {
                             std::string name = std::to_string(info.index) + "_" + info.param.scenario + "_" +
                                                fs::path(info.param.change.file).stem().string();
                             for (char& ch : name)
                                 if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
                             return name;
                         });
}  // namespace

namespace {
// Values just outside a range that docs/inputs.md calls refused: the run
// stops with status 1 and a message that names the value.
struct RefusedValue {
    const char* scenario;
    std::vector<FileChange> changes;
    const char* docsField;
    const char* message;  // must stand on standard output or error
};

std::ostream& operator<<(std::ostream& os, const RefusedValue& r) {
    os << r.scenario;
    for (const FileChange& c : r.changes) os << " " << c;
    return os;
}

const RefusedValue kRefusedValues[] = {
    // A sector line whose GIS ID no cell of the sector map holds: a line
    // added for a sector the map lacks, a sector's ID mistyped, and the
    // sector's cells made no data while its ID stays.
    {"valley",
     {{kBasic, 1, "1 2 1", "1 3 1"}, {kRegion, 1, "2", "3"}, {kRegion, 3, "23", "23\nghost 1 0 0 9 29"}},
     "GIS ID",
     "Error in in/input/dat/valleyRegion.dat, line 4: the GIS ID 9 of sector ghost is on no cell of the sector map "
     "in/input/gis/CatchMap00Sector.txt\nThe map's sectors have the GIS IDs 1, 2 (no data: -1)."},
    {"valley",
     {{kRegion, 3, "0 0 2 23", "0 0 9 23"}},
     "GIS ID",
     "Error in in/input/dat/valleyRegion.dat, line 3: the GIS ID 9 of sector lowerValley is on no cell of the "
     "sector map in/input/gis/CatchMap00Sector.txt\n"},
    {"valley",
     {{"input/gis/CatchMap00Sector.txt", 7, "1 1 2 2", "1 1 -1 -1"},
      {"input/gis/CatchMap00Sector.txt", 8, "1 1 2 2", "1 1 -1 -1"},
      {"input/gis/CatchMap00Sector.txt", 9, "1 1 2 2", "1 1 -1 -1"}},
     "GIS ID",
     "line 3: the GIS ID 2 of sector lowerValley is on no cell of the sector map "
     "in/input/gis/CatchMap00Sector.txt\nThe map's sectors have the GIS IDs 1 (no data: -1)."},
    // A replacement object that no object of the network has: the run
    // would stop when an entry of the tractor leaves the inventory.
    {"succession",
     {{"input/dat/valleyNetwork0.dat", 5, "0.0 0.0 -1 -1", "0.0 0.0 0 -1"}},
     "zombieObject",
     "the zombieObject (replacement object) of object 10 is 0, an ID that no object of the network has\nRead "
     "failed in in/input/dat/valleyNetwork0.dat, line 5, at \"0\"\nThe network's objects are 10, 11 and 12"},
    {"dry", {{kBasic, 1, "1 2 1", "11 2 1"}}, "NUM_SUBCATCH", "NUM_SUBCATCH[11] out of range"},
    {"dry", {{kBasic, 1, "1 2 1", "1 750 1"}}, "NUM_SECTORS", "NUM_SECTORS[750] out of range"},
    {"dry", {{kBasic, 3, "1.0 0.1", "0 0.1"}}, "PLOTSIZE", "PLOTSIZE[0] out of range"},
    {"valley",
     {{kMarket, 3, "100.0 110.0", "1e300 110.0"}},
     "sales prices (Market)",
     "valleyMarket0.dat: the sales price of commodity 0, round 0 is 1e+300; a price enters the households' MILP"},
    {"perennials_livestock",
     {{kMarket, 10, "9000 9000", "9000 -1e12"}},
     "Future prices over simulation",
     "valleyMarket0.dat: the future price 1, round 1 is -1e+12; a price enters the households' MILP"},
    {"valley",
     {{kPopulation, 8, "0.25 0.25 0.5", "0.25 0.25 1e300"}},
     "labor capacity (Demography)",
     "valleyPop0.dat: labor capacity (Demography) of career 1 (careerID 0), labour span 1, age 16 is 1e+300"},
    {"dry", {{kBasic, 3, "0.1 2 2", "0.1 0 2"}}, "TYPEN", "Invalid soil type 0"},
    {"dry", {{kBasic, 4, "10 65", "0 65"}}, "MAXINVEST", "check value of 'maxinvest'"},
    {"dry",
     {{"input/dat/valleyRegion.dat", 2, "upperValley 1 0 0", "upperValley 1 0 1"}},
     "Catchment ID",
     "Catchment ID[1] of sector line 0 (upperValley) outside 0 to 0"},
    {"irrigated",
     {{"input/dat/valleyRegion.dat", 4, "0.9 0.8", "0.9 -0.8"}},
     "WaterSystemEfficiency",
     "Received negative water-system efficiency for sector[0][0]"},
    {"dry",
     {{kBasic, 3, "2 2 0", "2 2 2"}, {"input/dat/valleySoilToNRU.dat", 0, "", "1 2\n1 2\n0\n0\n"}},
     "numSoilNRUGroupLevels",
     "numSoilNRUGroupLevels[0] out of range"},
    {"perennials_livestock", {{kMarket, 6, "1 5", "8 5"}}, "typePayment %d", "inconsistent type of payment[8]"},
    {"perennials_livestock",
     {{"input/dat/valleyPCrops.dat", 1, "1 1 1 0", "1 0 1 0"}},
     "numLaborConstraints",
     "Found 0 labor constraints"},
    {"perennials_livestock",
     {{"input/dat/valleyPCrops.dat", 1, "1 1 1 0", "1 1 0 0"}},
     "numMachineryConstraints",
     "Found 0 machinery constraints"},
    {"perennials_livestock",
     {{"input/dat/valleyPCrops.dat", 1, "1 1 1 0", "1 2147483647 1 0"}},
     "numLaborConstraints",
     "2147483647 labor and 1 machinery constraints give each permanent crop a table of 2147483651 rows"},
    {"perennials_livestock",
     {{"input/dat/valleyPCrops.dat", 1, "1 1 1 0", "1 1 2147483647 0"}},
     "numMachineryConstraints",
     "1 labor and 2147483647 machinery constraints give each permanent crop a table of 2147483651 rows"},
    {"perennials_livestock",
     {{"input/dat/valleyLivest.dat", 2, "1 8 15 13", "1 2147483647 15 13"}},
     "lstckMilp.lsID, lstckMilp.row0, lstckMilp.col0, lstckMilp.colP",
     "The first row row0 of livestock type 1 is 2147483647, outside every farm-household MILP (the largest has 30 "
     "rows): it runs from 1 to 30"},
    {"perennials_livestock",
     {{"input/dat/valleyLivest.dat", 5, "26 14", "26 31"}},
     "lstckData.LProws, lstckData.LPcols",
     "The MILP column of the live weight block of livestock type 1 is 31, outside every farm-household MILP (the "
     "largest has 31 columns): it runs from 0 to 30"},
    {"soil_nutrients", {{"input/dat/valleySoils.dat", 1, "1 1 1 1 2", "0 1 1 1 2"}}, "numCrops", "crops 0,"},
    {"soil_nutrients",
     {{"input/dat/valleySoils.dat", 1, "1 1 1 1 2", "1 1 1 0 2"}},
     "numOrFer",
     "organic fertilizers 0,"},
    {"soil_nutrients", {{"input/dat/valleySoils.dat", 26, "7 0 0 0", "7 5 0 0"}}, "craInp->crpID", "'crpID' [5]"},
    {"soil_nutrients", {{"input/dat/valleySoils.dat", 3, "1 1.2", "0 1.2"}}, "gnrlPars.bd", "division by zero for bd"},
    {"irrigated",
     {{"input/dat/valleyCropWat.dat", 2, "1 0 16 0", "1 0 16 2"}},
     "Soil Type ID",
     "Soil type out of range"},
    {"irrigated",
     {{"input/dat/valleyCropWat.dat", 2, "1 0 16 0 0 1 0", "1 0 16 0 0 1 10"}},
     "Irrigation Method",
     "inconsistent Irrigation Method ID"},
    {"irrigated",
     {{"input/dat/valleyActualPrecipitation0.dat", 1, "0 0 6", "1 0 6"}},
     "inputType",
     "only implemented for input type 0"},
    {"irrigated",
     {{"input/dat/valleyActualPrecipitation0.dat", 1, "0 0 6", "0 0 0"}},
     "numberOfYears",
     "Number of years [0]"},
    {"dry",
     {{kBasic, 2, "0 0 0", "0 3 0"}, {"input/dat/valleyCropExt.dat", 0, "", "0 0 0\n"}},
     "Max crop activities per soil type",
     "Inconsistent counts: 0 crop activities per soil type"},
    {"dry", {{"input/dat/valleyPop0.dat", 1, "2", "-1"}}, "number courses of life", "Invalid number of careers[-1]"},
    // A labour-group count whose matrices no household could hold (each
    // household keeps two of labour spans by groups).
    {"dry",
     {{"input/dat/valleyPop0.dat", 2, "1", "2147483647"}},
     "number labor groups",
     "Error: Not enough memory for 'labor groups' in population[0]"},
    {"dry",
     {{"input/dat/valleyPop0.dat", 2, "1", "0"}},
     "labor group (Demography)",
     "Inconsistent number of labor groups[0] and group index[0] in career[0]"},
    {"succession",
     {{"input/dat/valleyPop0.dat", 17, "0 0 0 0 0 1 0 0", "0 0 0 0 0 1 0 1"}},
     "probabilities for career of descendants (Demography)",
     "Inconsistent probabilities for career of descendants career[0]"},
    {"dry",
     {{"input/dat/valleyNetwork0.dat", 3, "60000.0 12 -1", "60000.0 0 -1"}},
     "investmentObject: purPrice - lifeSpan - soil - minimumSize",
     "Object[10] with inconsistent life time"},
    {"dry",
     {{"input/dat/valleyNetwork0.dat", 3, "60000.0 12 -1", "60000.0 12 -2"}},
     "investmentObject: purPrice - lifeSpan - soil - minimumSize",
     "object[10] has soil type -2"},
    {"dry",
     {{"input/dat/valleyNetwork0.dat", 5, "0 0.3", "-1 0.3"}},
     "investmentObject: innovativeness - shareEC - rateDC",
     "object[10] has segment (innovativeness) -1"},
    // An interest rate whose interest on the tractor's credit lies beyond
    // the MILP's numbers: refused at its read, not at the first MILP.
    {"dry",
     {{"input/dat/valleyNetwork0.dat", 5, "0 0.3 0.06", "0 0.3 1e20"}},
     "investmentObject: innovativeness - shareEC - rateDC",
     "the interest rate of debt (rateDC) of object 10 is 1e+20: the credit of one unit (purchase price 60000 x (1 - "
     "equity share 0.3)) would bear a yearly interest of 4.2e+24"},
    {"dry",
     {{"input/dat/valleySegment0_0.dat", 6, "0 2 0", "1 2 0"}},
     "innovationsInSegment: innovationID - available - accessible",
     "Innovation row[0] lists innovation[1] where innovation[0] of network[0] is expected"},
    // One row for each of the network's innovations (network 0 has one,
    // innovation 0).
    {"valley",
     {{kSegment, 5, "1", "2"}, {kSegment, 6, "0 2 0", "0 2 0\n0 4 0"}},
     "innovationsInSegment: innovationID - available - accessible",
     "Error in segment file 'in/input/dat/valleySegment0_0.dat'\nInnovation row[1] lists innovation[0] again "
     "(already in row[0])\nInnovation rows: 2, innovations of network[0]: 1\nEach of the network's innovations "
     "must be listed once, in ascending order of innovation ID\n"},
    {"valley",
     {{kSegment, 5, "1", "2"}, {kSegment, 6, "0 2 0", "0 2 0\n3 2 0"}},
     "innovationsInSegment: innovationID - available - accessible",
     "Innovation row[1] lists innovation[3], which network[0] does not have\nInnovation rows: 2"},
    {"valley",
     {{kSegment, 5, "1", "0"}, {kSegment, 6, "0 2 0", ""}},
     "innovationsInSegment: innovationID - available - accessible",
     "Innovation[0] of network[0] has no row\nInnovation rows: 0, innovations of network[0]: 1"},
    // A crop-water activity's yield row lies in the farm MILP (17 rows in
    // spin_up), and its yields within the largest number of a MILP (-U).
    {"spin_up",
     {{"input/dat/valleyCropWat.dat", 2, "1 0 16", "1 0 200"}},
     "Yield Row in LP",
     "Error when reading CropWat file in/input/dat/valleyCropWat.dat\nYield Row in LP[200] of activity 0 (counted "
     "from 0, MILP column 1) lies outside the MILP of 17 rows\nRead failed in in/input/dat/valleyCropWat.dat, line 2, "
     "at "
     "\"200\"\n"},
    {"spin_up",
     {{"input/dat/valleyCropWat.dat", 2, "1.0 45 40", "1.0 2147483647 40"}},
     "Crop Yield Potential",
     "Error in CropWat file in/input/dat/valleyCropWat.dat, line 2: Crop Yield Potential of the activity in LP "
     "column [1] is 2147483647, beyond the largest number of a MILP; refused outside -99999 to 99999 (option "
     "-U)\nIn activity 0 (counted from 0) of CropWat file in/input/dat/valleyCropWat.dat\n"},
    {"spin_up",
     {{"input/dat/valleyCropWat.dat", 3, "1.25 160 150", "1.25 160 -1e6"}},
     "Crop Yield Start Value",
     "Error in CropWat file in/input/dat/valleyCropWat.dat, line 3: Crop Yield Start Value of the activity in LP "
     "column [3] is -1e+06, beyond the largest number of a MILP; refused outside -99999 to 99999 (option "
     "-U)\nIn activity 1 (counted from 0) of CropWat file in/input/dat/valleyCropWat.dat\n"},
    // A Kc value whose water demand the MILP cannot take: refused at its
    // read, not as a coefficient of the first MILP.
    {"irrigated",
     {{"input/dat/valleyCropWat.dat", 2, "0.9 0.6", "0.9 1e300"}},
     "monthly kc values",
     "Error in CropWat file in/input/dat/valleyCropWat.dat, line 2: monthly kc values (crop coefficient of "
     "irrigation month 5) of the activity in LP column [1] is 1e+300, beyond the largest number of a MILP; refused "
     "outside -99999 to 99999 (option -U)\nIn activity 0 (counted from 0) of CropWat file "
     "in/input/dat/valleyCropWat.dat\n"},
    // The Kc values of a crop-water record follow the calendar's irrigation
    // months (the file holds 6 per activity for its 4 activities, and the
    // zero-labour columns).
    {"irrigated",
     {{kTime, 8, "6", "12"}},
     "monthly kc values",
     "Error when reading CropWat file in/input/dat/valleyCropWat.dat\nIt holds 70 values after its header, where 4 "
     "activities of 11 values and 12 Kc values each take 92 (94 with the LP columns of zero-labor activities of 2 "
     "soil types, which this run does not read)\nEach activity holds one Kc value per irrigation month: the "
     "calendar in/input/dat/valleyTimeHandler.dat has 12 irrigation months\n"},
    // Seven months where the file has six: with the example's two irrigated
    // records alone, 2 x (11 + 7) values are the records and the zero-labour
    // columns of 2 x (11 + 6), and the second record, shifted by one, gives
    // its ky to the stress form.
    {"irrigated",
     {{kTime, 8, "6", "7"},
      {"input/dat/valleyCropWat.dat", 0, "",
       "2 2 6 1\n1 0 16 0 0 1 0 0 1.0 45 40 0.5 0.8 1.0 1.1 0.9 0.6\n"
       "3 0 16 1 1 1 1 1 1.25 160 150 0.4 0.7 1.0 1.0 0.8 0.5\n0 0\n"}},
     "monthly kc values",
     "Error when reading: Form Of Stress Coefficient KR\nThe value 1.25 is not a whole number that fits an "
     "int.\nRead failed in in/input/dat/valleyCropWat.dat, line 3, at \"1.25\"\nIn activity 1 (counted from 0) of "
     "CropWat file in/input/dat/valleyCropWat.dat\nIts 36 values after the "
     "header fit 2 activities of 6 Kc values each and the LP columns of zero-labor activities of 2 soil types as "
     "well: the calendar's irrigation months (7 in in/input/dat/valleyTimeHandler.dat) and the Kc values per "
     "activity may disagree\n"},
    {"irrigated",
     {{kTime, 8, "6", "1000000"}},
     "monthly kc values",
     "where 4 activities of 11 values and 1000000 Kc values each take 4000044 (4000046 with"},
    {"irrigated",
     {{kTime, 8, "6", "5"}, {kTime, 7, "9", "8"}, {"input/dat/valleyCropWat.dat", 1, "4 2 6 1", "4 2 5 1"}},
     "monthly kc values",
     "It holds 70 values after its header, where 4 activities of 11 values and 5 Kc values each take 64 (66 with"},
    {"dry",
     {{"input/dat/valleyMILP10.dat", 1, "11 13 8 13", "11 13 12 13"}},
     "Number of nonzero rows",
     "Number of nonzero rows[12] or Number of nonzero columns[13] outside the MILP of 11 rows and 13 columns"},
    {"dry",
     {{"input/dat/valleyMILP10.dat", 1, "11 13 8 13", "11 13 8 14"}},
     "Number of nonzero columns",
     "Number of nonzero rows[8] or Number of nonzero columns[14] outside the MILP of 11 rows and 13 columns"},
    {"dry",
     {{"input/dat/valleyMILP10.dat", 5, "1 9", "1 13"}},
     "first activity index for short-term credit",
     "1 activities from column[13] ('first activity index for short-term credit') lie outside the MILP"},
    {"dry", {{"input/dat/valleyMILP10.dat", 31, "0", "-1"}}, "numFine", "Number of fine-tune parameters[-1] below 0"},
    {"dry", {{"input/dat/valleyMILP10.dat", 31, "0", "1\n11 0 1"}}, "rLP", "Fine-tune parameter[0] in cnstr[11]"},
    {"dry", {{"input/dat/valleyMILP10.dat", 31, "0", "1\n0 13 1"}}, "cLP", "Fine-tune parameter[0] in activ[13]"},
    {"dry",
     {{"input/dat/valleyMILP10.dat", 46, "1", "-1"}},
     "Number of integer sets",
     "Number of integer sets[-1] or of special ordered sets[0] below 0"},
    {"dry",
     {{"input/dat/valleyMILP10.dat", 49, "10", "13"}},
     "col_p",
     "integer set[0] holds column[13] outside the MILP of 13 columns"},
    {"dry",
     {{"input/dat/valleyMILP10.dat", 54, "0 0", "0 11"}},
     "numberShadowPrices",
     "shadow-price row[11] must lie in the MILP of 11 rows"},
    {"dry",
     {{"input/dat/valleyMILP10.dat", 55, "0", "2\n1 -1 9 1\n0 -1 9 1"}},
     "periodForLp",
     "Coefficient[1] for period[0], but previous value for period[1]"},
    {"dry",
     {{"input/dat/valleyMILP10.dat", 55, "0", "1\n0 13 0 1"}},
     "colIdxForLp",
     "Coefficient[0] with column index [13] cannot be inserted into MILP"},
    {"dry",
     {{"input/dat/valleyMILP10.dat", 55, "0", "1\n0 0 11 1"}},
     "rowIdxForLp",
     "Coefficient[0] with row index [11] cannot be inserted into MILP"},
    {"dry",
     {{"input/dat/valleyClu0_0.dat", 2, "2 3", "2 21"}},
     "numberSexAgeGroups, numberLotterySegments",
     "Lottery only implemented for 20 stages"},
    {"dry",
     {{"input/dat/valleyClu0_0.dat", 5, "8 2", "8 21"}},
     "numberObjectsInLottery, numberStagesInLottery",
     "Lottery only implemented for 20 stages"},
    {"dry",
     {{"input/dat/valleyClu0_0.dat", 3, "0 0 20 60", "0 0 60 20"}},
     "SexAgeGroups - career - sex - ageLower - ageUpper",
     "Invalid age bounds 60, 20"},
    {"dry",
     {{"input/dat/valleyClu0_0.dat", 3, "0 0 20 60", "0 0 20 90"}},
     "SexAgeGroups - career - sex - ageLower - ageUpper",
     "Upper age bound 90 greater than  lifespan (80)"},
    {"irrigated",
     {{"input/dat/valleyCropWat.dat", 1, "4 2 6 1", "4 2 7 1"}},
     "Number of Water Months",
     "7 stress months (at most 6 irrigation months)"},
    {"irrigated",
     {{"input/dat/valleyCropWat.dat", 2, "1 0 16 0", "-1 0 16 0"}},
     "Column in LP",
     "Activity 0 with inconsistent data"},
    {"rental_market",
     {{"input/dat/valleyLandMarkets.dat", 1, "1  0 1 0 5 3 8", "1  0 1 0 5 0 8"}},
     "BID_DURATION (LMCONTRACT_DURATION)",
     "RENTAL_ACTIVITY is on, but BID_DURATION (LMCONTRACT_DURATION) is 0"},
    {"perennials_livestock",
     {{"input/dat/valleyLivest.dat", 4, "1 400.0 1 3", "1 400.0 1 0"}},
     "lstckData.lsID, lstckData.purchP, lstckData.purchA, lstckData.lfspan",
     "invalid lifespan [0] for livestock [0]"},
    {"policies",
     {{"input/dat/valleyInfrastructureProjects0.dat", 1, "4", "-1"}},
     "numInfrastructureProjects",
     "numInfrastructureProjects[-1] below 0"},
    // Calendar values beyond what its arithmetic holds (the next month of a
    // start month of 2147483647, a table of 11 + 2147483647 columns).
    {"dry",
     {{kTime, 1, "2020", "-1000001"}},
     "Absolute Start Year",
     "Absolute Start Year is -1000001, beyond what the program's arithmetic with it holds; refused outside "
     "-1000000 to 1000000"},
    {"dry", {{kTime, 1, "\t4", "\t2147483647"}}, "Absolute Start Month", "Absolute Start Month is 2147483647, beyond"},
    {"dry", {{kTime, 2, "2025", "2147483647"}}, "Absolute Stop Year", "Absolute Stop Year is 2147483647, beyond"},
    {"dry", {{kTime, 2, "\t3", "\t-2147483648"}}, "Absolute Stop Month", "Absolute Stop Month is -2147483648, beyond"},
    {"dry",
     {{kTime, 4, "5", "1000001"}},
     "Maximum Number of Periods Modeled",
     "Maximum Number of Periods Modeled is 1000001, beyond"},
    {"dry", {{kTime, 6, "4", "1000001"}}, "Irrigation Start Month", "Irrigation Start Month is 1000001, beyond"},
    {"dry", {{kTime, 7, "9", "-1000001"}}, "Irrigation Stop Month", "Irrigation Stop Month is -1000001, beyond"},
    {"irrigated",
     {{kTime, 8, "6", "2147483647"}},
     "Maximum Number of Irrigation Months",
     "Maximum Number of Irrigation Months is 2147483647, beyond"},
    // A household count above the bound of the record of generated
    // households, which is sized by it before any household is generated.
    {"dry",
     {{kCluster, 1, "4", "100001"}},
     "numberAgentsInCluster",
     "numberAgentsInCluster is 100001, more households in one cluster than the program takes; refused above "
     "100000\n"},
    // A household's members of a sex-age group above their bound.
    {"dry",
     {{kCluster, 3, "50 1", "50 10001"}},
     "SexAgeGroups - lottery",
     "the value of stage 1 of sex-age group 1 is 10001, more members of one sex-age group in a household than the "
     "program takes; refused above 10000\n"},
    // A negative number of members in a used stage of the lottery.
    {"rental_market",
     {{kCluster, 4, "80 2", "80 -3"}},
     "SexAgeGroups - lottery",
     "valleyClu0_0.dat: the value of stage 2 of sex-age group 2 is -3, a negative number of members of one sex-age "
     "group in a household; refused below 0\n"},
    // A career's lifespan, which sizes its tables before they are read.
    {"dry",
     {{kPopulation, 11, "1 80", "1 1001"}},
     "careerID, lifeSpan of ",
     "valleyPop0.dat: the lifespan of career 2 (careerID 1) is 1001, more ages in one career than the program "
     "takes; refused above 1000\n"},
    // The animals of a livestock object that a household gets.
    {"perennials_livestock",
     {{kCluster, 6, "40 2", "40 100001"}},
     "asset lottery",
     "the units of livestock object 1 (row 1 of the asset lottery or matrix) drawn for the household of farmstead 1 "
     "is 100001, more animals in a household than the program takes; refused above 100000\n"},
    // Counts of the basic data that ask for a file per network, population or
    // cluster that is not there.
    {"dry", {{kBasic, 1, "1 2 1 1 1 1", "1 2 2 1 1 1"}}, "NW_ANZAHL", "NW_ANZAHL[2] out of range: there is no file "},
    {"dry", {{kBasic, 1, "1 2 1 1 1 1", "1 2 1 1 2 1"}}, "POP_ANZAHL", "POP_ANZAHL[2] out of range: there is no file "},
    {"dry", {{kBasic, 1, "1 2 1 1 1 1", "1 2 1 1 1 2"}}, "CLU_ANZAHL", "CLU_ANZAHL[2] out of range: there is no file "},
    {"dry", {{kBasic, 1, "0.8 0 1", "0.8 0 2"}}, "NUM_MARKETS", "NUM_MARKETS[2] out of range: there is no file "},
    {"dry",
     {{kBasic, 1, "0.8 0 1", "0.8 1 1"}},
     "PRODUCER_ORGANIZATION",
     "PRODUCER_ORGANIZATION[1] out of range: there is no file "},
    {"dry",
     {{kBasic, 3, "0.1 2 2", "0.1 1001 2"}},
     "TYPEN",
     "TYPEN[1001] out of range: the number of soil types must not exceed 1000\n"},
    {"dry",
     {{kBasic, 4, "0.0 0.0 1 1.0", "0.0 0.0 10001 1.0"}},
     "SYM_ANZAHL",
     "SYM_ANZAHL[10001] out of range: the number of symbolic objects of a household must not exceed 10000\n"},
    {"dry",
     {{kBasic, 4, "10 65", "100001 65"}},
     "MAXINVEST",
     "MAXINVEST[100001] out of range: the number of asset entries a household's inventory grows by must not exceed "
     "100000\n"},
    // Water values beyond what the water model's arithmetic holds.
    {"irrigated",
     {{"input/dat/valleyRiverFlows_FullTimeSeries0.dat", 2, "0.0092", "99999.00000000001"}},
     "yearly river flows",
     "valleyRiverFlows_FullTimeSeries0.dat, line 2: yearly river flows (inflow 7, year 2020, flow 7 of 12) is "
     "99999.00000000001, beyond what the water model's arithmetic holds; refused outside -99999 to 99999"},
    {"irrigated",
     {{kRegion, 4, "1.1 0.9", "1e6 0.9"}},
     "Reuse Coefficient",
     "valleyRegion.dat, line 4: Reuse Coefficient of sector upperValley is 1e+06, beyond"},
    {"irrigated",
     {{kRegion, 5, "1.02 0.8", "1.02 -1e6"}},
     "Canal Efficiency",
     "valleyRegion.dat, line 5: Canal Efficiency of sector lowerValley is -1e+06, beyond"},
    {"irrigated",
     {{kRegion, 4, "0.5 0.4", "1e6 0.4"}},
     "Merge B",
     "valleyRegion.dat, line 4: Merge B of sector upperValley is 1e+06, beyond"},
    {"irrigated",
     {{kRegion, 4, "0.5 0.4", "0.5 -1e6"}},
     "Merge G",
     "valleyRegion.dat, line 4: Merge G of sector upperValley is -1e+06, beyond"},
    {"irrigated",
     {{kRegion, 5, "0.4  0.4", "0.4  -1e6"}},
     "Value",
     "valleyRegion.dat, line 5: water-right share of inflow 1 of its line of sector lowerValley is -1e+06, beyond"},
    {"irrigated",
     {{"input/dat/valleyActualPrecipitation0.dat", 4, "42", "1e6"}},
     "valDouble",
     "valleyActualPrecipitation0.dat, line 4: valDouble (actual value of sector 0, year 2022, irrigation month 3) "
     "is 1e+06, beyond"},
    {"irrigated",
     {{"input/dat/valleyActualWaterRights0.dat", 4, "7 0.4", "7 1e6"}},
     "share_",
     "valleyActualWaterRights0.dat, line 4: share_ (water-right share of farm 4 in inflow 7, sector 1 of catchment "
     "0) is 1e+06, beyond"},
    {"irrigated",
     {{kMethods, 2, "Furrow 0.05", "Furrow 1e6"}},
     "Method Surface Runoffs Night",
     "valleyNirtIrrigationMethods0.dat, line 2: share of night losses of irrigation method Furrow is 1e+06, beyond"},
    {"irrigated",
     {{kMethods, 2, "0.05 0.6", "0.05 1e6"}},
     "Method Plant Water Availability",
     "line 2: share of plant availability of irrigation method Furrow is 1e+06, beyond"},
    {"irrigated",
     {{kMethods, 2, "0.6 0.2", "0.6 1e6"}},
     "Method Surface Runoff",
     "line 2: share of surface runoff of irrigation method Furrow is 1e+06, beyond"},
    {"irrigated",
     {{kMethods, 2, "0.2 0.1", "0.2 1e6"}},
     "Method Lateral Flows",
     "line 2: share of lateral flows of irrigation method Furrow is 1e+06, beyond"},
    {"irrigated",
     {{kMethods, 2, "0.1 0.05", "0.1 1e6"}},
     "Method Deep Percolation",
     "line 2: share of deep percolation of irrigation method Furrow is 1e+06, beyond"},
};

class RefusedValueTest : public ::testing::TestWithParam<RefusedValue> {};

TEST_P(RefusedValueTest, StopsNamingTheValue) {
    const RefusedValue& c = GetParam();
    testsupport::TempDir temp("refused");
    layOut(temp.path(), c.scenario, c.changes);
    const testsupport::ProgramRun r = testsupport::runProgram(scenarioArgs(c.scenario), temp.path(), temp.path());
    EXPECT_EQ(r.status, 1) << c << "\n" << r.err;
    EXPECT_NE((r.out + r.err).find(c.message), std::string::npos) << c << "\nmissing: " << c.message << "\n" << r.err;
}

INSTANTIATE_TEST_SUITE_P(DocumentedRanges, RefusedValueTest, ::testing::ValuesIn(kRefusedValues),
                         [](const ::testing::TestParamInfo<RefusedValue>& info) {
                             std::string name = std::to_string(info.index) + "_" + info.param.docsField;
                             for (char& ch : name)
                                 if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
                             return name;
                         });

// The fields of docs/inputs.md whose "accepted values" say `mark` ("refused"
// or "warned"): the name in messages of each such table row.
std::set<std::string> documentedFields(const std::string& mark) {
    std::set<std::string> fields;
    std::istringstream lines(readFile(kRootDir / "docs" / "inputs.md"));
    for (std::string line; std::getline(lines, line);) {
        if (line.rfind("|", 0) != 0) continue;
        std::vector<std::string> cells;
        std::size_t at = 1;
        for (std::size_t bar; (bar = line.find('|', at)) != std::string::npos; at = bar + 1)
            cells.push_back(line.substr(at, bar - at));
        if (cells.size() < 4 || cells.back().find(mark) == std::string::npos) continue;
        const std::size_t open = cells[1].find('`');
        const std::size_t close = cells[1].find('`', open + 1);
        if (open != std::string::npos && close != std::string::npos)
            fields.insert(cells[1].substr(open + 1, close - open - 1));
    }
    return fields;
}
}  // namespace

// Warned fields that no reference scenario reads (the full demography, prices
// formed from the traded quantities): the readers' tests show their warnings
// (PopulationFileTest.NegativeRetiringAndMinimumConsumptionAreWarnedOf,
// MarketTest.NegativeReservationAndMinimumPricesAreWarnedOf).
const char* const kWarnedInReaderTests[] = {"probability of retiring (Demography)", "minimum consumption (Demography)",
                                            "reservation prices (Market, endogenous prices)", "minimumPrices"};

// docs/inputs.md calls a range refused or warned exactly where a case of the
// tables above (or a reader's test) shows the program doing so.
TEST(DocumentedRanges, EveryRefusedAndWarnedFieldHasItsCase) {
    std::set<std::string> refused, warned(std::begin(kWarnedInReaderTests), std::end(kWarnedInReaderTests));
    for (const RefusedValue& c : kRefusedValues) refused.insert(c.docsField);
    for (const ChangedValue& c : kChangedValues)
        if (*c.docsField != '\0') warned.insert(c.docsField);
    EXPECT_EQ(documentedFields("refused"), refused);
    EXPECT_EQ(documentedFields("warned"), warned);
}
