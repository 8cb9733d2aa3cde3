// Command-line scenario tests, driven by data: every folder under
// tests/data/cli that holds an `args` file is one case (the layout is
// described in tests/data/cli/README.md). In short, a case holds
//   description     one line: what the case shows
//   args            the command line, one argument per line; @CASE@ stands for
//                   the case folder, @OUT@ for a fresh output directory and
//                   @ROOT@ for the repository (for the bundled examples)
//   parent          (optional) the folder under tests/data/cli it inherits from
//   stdin           (optional) what the program reads; /dev/null otherwise
//   setup/          (optional) copied into @OUT@ before the run
//   expected/status, expected/stdout, expected/stderr
//   expected/written  the files the run leaves in @OUT@, one relative path a
//                   line; "<path> empty" for a file that must be empty
//   expected/files/<path>  the content of each listed file not marked empty
// A case is its parent's folder with its own files laid over it: what the
// case does not hold itself (inputs, setup, stdin, any expected file) comes
// from its parent, the parent's parent, and so on. A standard output or error
// that nothing in the chain gives is expected empty.
// The program runs in @OUT@ as its working directory. Outputs are compared
// exactly after masking the paths, dates, the timings' numbers and the solver
// libraries' versions. TEVRA_UPDATE_EXPECTED=1 rewrites the case's own
// expected side from the actual run, keeping only what differs from what it
// inherits (scripts/update-expected.sh). TEVRA_CLI_CASES names another
// folder of cases to read and rewrite instead of tests/data/cli (a scratch
// copy, say).
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <regex>
#include <set>
#include <sstream>
#include <stdexcept>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "CaseChain.h"
#include "TableComparison.h"
#include "TestSupport.h"
#include "utilities/NumericHelpers.h"

namespace fs = std::filesystem;
using testsupport::readFile;

namespace {
// The folder of the cases: TEVRA_CLI_CASES when set, else tests/data/cli.
fs::path casesDir() {
    const char* dir = std::getenv("TEVRA_CLI_CASES");
    return dir != nullptr && *dir != '\0' ? fs::path(dir) : fs::path(TEVRA_TEST_DATA) / "cli";
}
const fs::path kCasesDir = casesDir();
const fs::path kRootDir = fs::path(TEVRA_TEST_DATA).parent_path().parent_path();

// Files of a case folder that describe the case itself and are not laid
// over into the folder the program sees.
const std::set<std::string> kCaseOnly = {"description", "args", "parent", "expected"};

const std::string kEmptyMark = " empty";

void writeAll(const fs::path& p, const std::string& text) {
    fs::create_directories(p.parent_path());
    testsupport::writeFile(p, text);
}

std::string replaceAll(std::string s, const std::string& from, const std::string& to) {
    if (from.empty()) return s;
    for (std::size_t pos = 0; (pos = s.find(from, pos)) != std::string::npos; pos += to.size())
        s.replace(pos, from.size(), to);
    return s;
}

using clicases::trimmed;

std::string mask(std::string text, const fs::path& caseDir, const fs::path& outDir) {
    text = replaceAll(text, outDir.string(), "@OUT@");
    text = replaceAll(text, caseDir.string(), "@CASE@");
    text = replaceAll(text, kRootDir.string(), "@ROOT@");
    static const std::regex ctimeDate(R"((Mon|Tue|Wed|Thu|Fri|Sat|Sun) [A-Z][a-z]{2} [ 0-9]\d \d\d:\d\d:\d\d \d{4})");
    static const std::regex timings(R"((walltime|cputime)\t[0-9.]+)");
    // The banner names the versions of the installed solver libraries: a
    // distribution update must not change what the cases expect.
    static const std::regex solverVersion(R"((SYMPHONY solver library, version |CBC version )\d+(\.\d+)*)");
    text = std::regex_replace(text, ctimeDate, "@DATE@");
    text = std::regex_replace(text, timings, "$1\t@N@");
    text = std::regex_replace(text, solverVersion, "$1@VERSION@");
    return text;
}

std::vector<fs::path> chainOf(const std::string& name) { return clicases::chainOf(kCasesDir, name); }

std::optional<std::string> inherited(const std::vector<fs::path>& chain, const std::string& relative) {
    const std::optional<fs::path> path = clicases::inheritedPath(chain, relative);
    if (!path) return std::nullopt;
    return readFile(*path);
}

std::vector<std::string> caseNames() {
    // Parents run before their children, so that one update pass rewrites a
    // parent before the children compare themselves with it.
    std::vector<std::pair<std::string, std::string>> keyed;
    if (fs::is_directory(kCasesDir))
        for (const auto& entry : fs::directory_iterator(kCasesDir)) {
            if (!fs::exists(entry.path() / "args")) continue;
            const std::string name = entry.path().filename().string();
            std::string key;
            try {
                for (const fs::path& dir : chainOf(name)) key = dir.filename().string() + "/" + key;
            } catch (const std::exception&) {
                key = name;  // the case itself reports the fault
            }
            keyed.emplace_back(key, name);
        }
    std::sort(keyed.begin(), keyed.end());
    std::vector<std::string> names;
    for (auto& [key, name] : keyed) names.push_back(name);
    return names;
}

// The list of written files: path -> must be empty.
std::map<std::string, bool> parseWritten(const std::string& text) {
    std::map<std::string, bool> files;
    std::istringstream lines(text);
    for (std::string line; std::getline(lines, line);) {
        line = trimmed(line);
        if (line.empty()) continue;
        const bool empty = line.size() > kEmptyMark.size() &&
                           line.compare(line.size() - kEmptyMark.size(), kEmptyMark.size(), kEmptyMark) == 0;
        if (empty) line = trimmed(line.substr(0, line.size() - kEmptyMark.size()));
        files[line] = empty;
    }
    return files;
}

std::string formatWritten(const std::map<std::string, bool>& files) {
    std::string text;
    for (const auto& [path, empty] : files) text += path + (empty ? kEmptyMark : "") + "\n";
    return text;
}

using RunResult = testsupport::ProgramRun;

RunResult runTevra(const std::vector<std::string>& args, const fs::path& workDir, const fs::path& stdinFile) {
    return testsupport::runProgram(args, workDir, workDir.parent_path(), stdinFile);
}

std::set<std::string> filesUnder(const fs::path& root) {
    std::set<std::string> files;
    if (fs::is_directory(root))
        for (const auto& entry : fs::recursive_directory_iterator(root))
            if (entry.is_regular_file()) files.insert(fs::relative(entry.path(), root).string());
    return files;
}

// Lays the chain's folders over each other into `into`, the root of the
// chain first, so that a case's own files replace its parent's.
void layOver(const std::vector<fs::path>& chain, const fs::path& into) {
    fs::create_directories(into);
    for (auto dir = chain.rbegin(); dir != chain.rend(); ++dir)
        for (const auto& entry : fs::directory_iterator(*dir)) {
            if (kCaseOnly.count(entry.path().filename().string()) != 0) continue;
            fs::copy(entry.path(), into / entry.path().filename(),
                     fs::copy_options::recursive | fs::copy_options::overwrite_existing);
        }
}

// Writes `text` as the case's own expected file unless the parents already
// give the same.
void writeIfNotInherited(const fs::path& caseDir, const std::vector<fs::path>& parents, const std::string& relative,
                         const std::string& text, const std::string& whenNotGiven) {
    if (inherited(parents, relative).value_or(whenNotGiven) != text) writeAll(caseDir / "expected" / relative, text);
}

// A case's or scenario's folder name as a test name: letters and digits
// kept, anything else as '_'.
std::string testNameOf(const ::testing::TestParamInfo<std::string>& info) {
    std::string name = info.param;
    for (char& c : name)
        if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
    return name;
}

class ScenarioTest : public ::testing::TestWithParam<std::string> {};
}  // namespace

TEST_P(ScenarioTest, MatchesExpectedOutput) {
    const fs::path ownDir = kCasesDir / GetParam();
    const std::string description = trimmed(readFile(ownDir / "description"));
    SCOPED_TRACE("case " + GetParam() + ": " + description);
    RecordProperty("description", description);
    EXPECT_FALSE(description.empty()) << "the case needs a one-line file 'description' saying what it shows";
    EXPECT_EQ(description.find('\n'), std::string::npos) << "the description takes one line";

    std::vector<fs::path> chain;
    try {
        chain = chainOf(GetParam());
    } catch (const std::exception& e) {
        FAIL() << e.what();
    }
    const std::vector<fs::path> parents(chain.begin() + 1, chain.end());

    const fs::path scratch = fs::temp_directory_path() / ("tevra_cli_" + std::to_string(getpid()) + "_" + GetParam());
    fs::remove_all(scratch);
    const fs::path caseDir = scratch / "case";
    const fs::path outDir = scratch / "run";
    layOver(chain, caseDir);
    fs::create_directories(outDir);
    if (fs::is_directory(caseDir / "setup")) fs::copy(caseDir / "setup", outDir, fs::copy_options::recursive);

    std::vector<std::string> args;
    {
        std::istringstream lines(readFile(ownDir / "args"));
        for (std::string line; std::getline(lines, line);) {
            if (line.empty()) continue;
            line = replaceAll(line, "@CASE@", caseDir.string());
            line = replaceAll(line, "@OUT@", outDir.string());
            line = replaceAll(line, "@ROOT@", kRootDir.string());
            args.push_back(line);
        }
    }
    const fs::path stdinFile = fs::exists(caseDir / "stdin") ? caseDir / "stdin" : fs::path("/dev/null");
    const RunResult r = runTevra(args, outDir, stdinFile);

    const std::string status = std::to_string(r.status) + "\n";
    const std::string out = mask(r.out, caseDir, outDir);
    const std::string err = mask(r.err, caseDir, outDir);
    std::map<std::string, std::string> produced;
    for (const auto& f : filesUnder(outDir)) produced[f] = mask(readFile(outDir / f), caseDir, outDir);

    if (std::getenv("TEVRA_UPDATE_EXPECTED") != nullptr) {
        fs::remove_all(ownDir / "expected");
        writeIfNotInherited(ownDir, parents, "status", status, "");
        writeIfNotInherited(ownDir, parents, "stdout", out, "");
        writeIfNotInherited(ownDir, parents, "stderr", err, "");
        std::map<std::string, bool> written;
        for (const auto& [f, text] : produced) {
            written[f] = text.empty();
            if (!text.empty()) writeIfNotInherited(ownDir, parents, "files/" + f, text, "");
        }
        writeIfNotInherited(ownDir, parents, "written", formatWritten(written), "");
        fs::remove_all(scratch);
        GTEST_SKIP() << "expected output rewritten";
    }

    const std::optional<std::string> wantedStatus = inherited(chain, "status");
    if (wantedStatus) {
        EXPECT_EQ(status, *wantedStatus) << "exit status";
    } else {
        ADD_FAILURE() << "no expected/status in the case or its parents";
    }
    EXPECT_EQ(out, inherited(chain, "stdout").value_or("")) << "standard output";
    EXPECT_EQ(err, inherited(chain, "stderr").value_or("")) << "standard error";

    const std::optional<std::string> writtenList = inherited(chain, "written");
    const std::map<std::string, bool> wanted = parseWritten(writtenList.value_or(""));
    std::set<std::string> producedNames, wantedNames;
    for (const auto& [f, text] : produced) producedNames.insert(f);
    for (const auto& [f, empty] : wanted) wantedNames.insert(f);
    EXPECT_EQ(producedNames, wantedNames)
        << "set of files written"
        << (writtenList ? "" : " (no expected/written in the case or its parents: see tests/data/cli/README.md)");
    for (const auto& [f, mustBeEmpty] : wanted) {
        const auto actual = produced.find(f);
        if (actual == produced.end()) continue;
        if (mustBeEmpty) {
            EXPECT_EQ(actual->second, "") << f << " (listed as empty)";
            continue;
        }
        const std::optional<std::string> content = inherited(chain, "files/" + f);
        if (content) {
            EXPECT_EQ(actual->second, *content) << f;
        } else {
            ADD_FAILURE() << f << ": listed without 'empty' but no expected/files/" << f
                          << " in the case or its parents";
        }
    }
    if (!HasFailure()) fs::remove_all(scratch);
}

INSTANTIATE_TEST_SUITE_P(Cli, ScenarioTest, ::testing::ValuesIn(caseNames()), testNameOf);
GTEST_ALLOW_UNINSTANTIATED_PARAMETERIZED_TEST(ScenarioTest);

namespace {
const fs::path kExamplesDir = kRootDir / "examples";

// Runs tevra once with `args` plus -O<fresh folder>, in a fresh working
// directory below `base`, and returns what it wrote, masked: standard output
// under "stdout", every file of the output folder under its relative path
// (the timings file aside: its figures differ from run to run).
std::map<std::string, std::string> runAndCollect(std::vector<std::string> args, const fs::path& base) {
    const fs::path work = base / "work";
    const fs::path out = base / "out";
    fs::create_directories(work);
    fs::create_directories(out);
    args.push_back("-O" + out.string());
    const RunResult r = runTevra(args, work, "/dev/null");
    std::map<std::string, std::string> outputs;
    EXPECT_EQ(r.status, 0) << r.out << r.err;
    outputs["stdout"] = mask(r.out, work, out);
    for (const std::string& name : filesUnder(out)) {
        if (name.find("timings") != std::string::npos) continue;
        outputs[name] = mask(readFile(out / name), work, out);
    }
    return outputs;
}

// The reference scenarios: every folder of examples/ with an `args` file.
std::vector<std::string> referenceScenarios() {
    std::vector<std::string> names;
    if (fs::is_directory(kExamplesDir))
        for (const auto& entry : fs::directory_iterator(kExamplesDir))
            if (fs::is_regular_file(entry.path() / "args")) names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

// The command line of a reference scenario as scripts/run-example.sh builds
// it, without -O: the lines of its args file, -I and its solver options files.
std::vector<std::string> scenarioArgs(const std::string& name) {
    const fs::path dir = kExamplesDir / name;
    std::vector<std::string> args;
    std::istringstream lines(readFile(dir / "args"));
    for (std::string line; std::getline(lines, line);)
        if (!trimmed(line).empty()) args.push_back(trimmed(line));
    args.push_back("-I" + dir.string());
    if (fs::is_regular_file(dir / "solver" / "cbc.opt")) args.push_back("-c" + (dir / "solver" / "cbc.opt").string());
    if (fs::is_regular_file(dir / "solver" / "symphony.opt"))
        args.push_back("-s" + (dir / "solver" / "symphony.opt").string());
    return args;
}

// The result tables of a run (the files under out/), the log and the screen
// aside: they may name the seed itself.
std::map<std::string, std::string> resultTables(const std::map<std::string, std::string>& outputs) {
    std::map<std::string, std::string> tables;
    for (const auto& [name, text] : outputs)
        if (name.rfind("out/", 0) == 0) tables.emplace(name, text);
    return tables;
}

// Expects two runs' outputs to be the same file by file, so that a failure
// names the file and shows only its difference.
void expectSameOutputs(const std::map<std::string, std::string>& first,
                       const std::map<std::string, std::string>& second) {
    std::set<std::string> firstNames, secondNames;
    for (const auto& [file, text] : first) firstNames.insert(file);
    for (const auto& [file, text] : second) secondNames.insert(file);
    EXPECT_EQ(firstNames, secondNames) << "the two runs write different sets of files";
    for (const auto& [file, text] : first) {
        const auto match = second.find(file);
        if (match == second.end()) continue;
        EXPECT_EQ(text, match->second) << file << " differs between the two runs";
    }
}

class ReferenceScenarioRepeatTest : public ::testing::TestWithParam<std::string> {};

// A table in which the two engines may differ: a true tie of a MILP (another
// solution with the same objective), explained in the scenario's README.
struct EngineTie {
    std::string scenario;
    std::string file;  // below the output folder, e.g. "out/valleyp03.out"
    std::string why;
};
const std::vector<EngineTie> kEngineTies = {};

// Command-line cases that run on both engines as well, beside the reference
// scenarios: the fixed-sales case's marketing and consumption problems fix
// columns to the plan within +-5e-7, which the engines' preprocessing
// resolved differently.
const std::vector<std::string> kBothEnginesCases = {"scenario_irrigated_marketing_fixed_sales"};

// A command-line case's command line for a run of its own: its folders laid
// over each other into `caseDir`, @CASE@ and @ROOT@ replaced, without its -O
// (runAndCollect adds one).
std::vector<std::string> caseArgs(const std::string& name, const fs::path& caseDir) {
    layOver(chainOf(name), caseDir);
    std::vector<std::string> args;
    std::istringstream lines(readFile(kCasesDir / name / "args"));
    for (std::string line; std::getline(lines, line);) {
        line = trimmed(line);
        if (line.empty() || line.rfind("-O", 0) == 0) continue;
        line = replaceAll(line, "@CASE@", caseDir.string());
        line = replaceAll(line, "@ROOT@", kRootDir.string());
        args.push_back(line);
    }
    return args;
}

// One printed value in which the two engines' tables differ: the table
// (below the output folder), the row's record code and household (its first
// two fields), the field (0-based) and the two texts.
struct EngineDifference {
    std::string file;
    std::string record;
    std::string household;
    int field = 0;
    std::string symphony;
    std::string cbc;
    bool operator<(const EngineDifference& o) const {
        return std::tie(file, record, household, field, symphony, cbc) <
               std::tie(o.file, o.record, o.household, o.field, o.symphony, o.cbc);
    }
};

// The households' rows begin with the record code and 13 identity columns;
// the MILP's row r (k tables) or column c (u tables) follows as field 14 + r.
constexpr int kIdentityFields = 14;

// Every field whose text differs between the two runs' tables, the sign of a
// zero and the last digit included, in the files both wrote (files written
// by one run only, or lines of another layout, the comparison by value
// reports). A differing line of another number of fields counts as one
// difference of field -1.
std::set<EngineDifference> exactDifferences(const std::map<std::string, std::string>& symphony,
                                            const std::map<std::string, std::string>& cbc) {
    std::set<EngineDifference> differences;
    for (const auto& [file, text] : symphony) {
        const auto other = cbc.find(file);
        if (other == cbc.end() || other->second == text) continue;
        std::istringstream a(text), b(other->second);
        for (std::string lineA, lineB; std::getline(a, lineA) && std::getline(b, lineB);) {
            if (lineA == lineB) continue;
            std::vector<std::string> fa, fb;
            std::istringstream wa(lineA), wb(lineB);
            for (std::string w; wa >> w;) fa.push_back(w);
            for (std::string w; wb >> w;) fb.push_back(w);
            const std::string record = fa.empty() ? "" : fa[0];
            const std::string household = fa.size() < 2 ? "" : fa[1];
            if (fa.size() != fb.size()) {
                differences.insert({file, record, household, -1, lineA, lineB});
                continue;
            }
            for (std::size_t k = 0; k < fa.size(); ++k)
                if (fa[k] != fb[k]) differences.insert({file, record, household, static_cast<int>(k), fa[k], fb[k]});
        }
    }
    return differences;
}

// A difference as a row of the README's table: "row r" and "MILP column c"
// for the k and u tables of the scenario's stub, else the table's "column n"
// counted from 1 (as docs/outputs.md numbers the columns).
std::string asReadmeRow(const EngineDifference& d, const std::string& stub) {
    const std::string name = d.file.rfind("out/", 0) == 0 ? d.file.substr(4) : d.file;
    const char kind = name.rfind(stub, 0) == 0 && name.size() > stub.size() ? name[stub.size()] : '\0';
    const bool milpTable = kind == 'k' || kind == 'u';
    const bool digitsFollow =
        name.size() > stub.size() + 1 &&
        (std::isdigit(static_cast<unsigned char>(name[stub.size() + 1])) != 0 || name[stub.size() + 1] == '-');
    std::string value;
    if (d.field < 0)
        value = "(line)";
    else if (milpTable && digitsFollow && d.field >= kIdentityFields)
        value = (kind == 'k' ? "row " : "MILP column ") + std::to_string(d.field - kIdentityFields);
    else
        value = "column " + std::to_string(d.field + 1);
    return "| `" + name + "` | `" + d.record + "` | " + d.household + " | " + value + " | " + d.symphony + " | " +
           d.cbc + " |";
}

// The values in which the scenario's README says the engines differ: the
// table of its section "## The two engines" (file, record, household, value,
// SYMPHONY, Cbc; the value "row r" or "MILP column c" is field 14 + r or
// 14 + c, "column n" field n - 1); a section without a table says that the
// tables are the same byte for byte. Nothing when the README has no such
// section; a README that names this test without one fails the test, so
// that a renamed heading cannot turn the check off.
std::optional<std::set<EngineDifference>> documentedEngineDifferences(const std::string& scenario) {
    const fs::path readme = kExamplesDir / scenario / "README.md";
    if (!fs::is_regular_file(readme)) return std::nullopt;
    const std::string text = readFile(readme);
    const std::string heading = "## The two engines\n";
    const std::size_t start = text.find(heading);
    if (start == std::string::npos) {
        if (text.find("ReferenceScenarioEnginesTest") != std::string::npos)
            ADD_FAILURE() << readme << " names ReferenceScenarioEnginesTest but has no section '## The two engines'";
        return std::nullopt;
    }
    const std::size_t end = text.find("\n## ", start + heading.size());
    std::istringstream lines(text.substr(start, end == std::string::npos ? std::string::npos : end - start));
    const std::regex value(R"(^(row|MILP column|column) (\d+)\b.*)");
    std::set<EngineDifference> documented;
    int tableLines = 0;
    for (std::string line; std::getline(lines, line);) {
        if (line.rfind("|", 0) != 0) continue;
        if (++tableLines <= 2) continue;  // the header and the separator
        std::vector<std::string> cells;
        std::istringstream in(line.substr(1));
        for (std::string cell; std::getline(in, cell, '|');) {
            cell.erase(std::remove(cell.begin(), cell.end(), '`'), cell.end());
            cells.push_back(trimmed(cell));
        }
        std::smatch m;
        if (cells.size() != 6 || !std::regex_match(cells[3], m, value)) {
            ADD_FAILURE() << readme << ": a row of the table of the two engines is not "
                          << "'| file | record | household | row r, MILP column c or column n | SYMPHONY | Cbc |': "
                          << line;
            continue;
        }
        const int n = std::stoi(m[2].str());
        const int field = m[1].str() == "column" ? n - 1 : kIdentityFields + n;
        documented.insert({"out/" + cells[0], cells[1], cells[2], field, cells[4], cells[5]});
    }
    return documented;
}

// The scenario's stub: the value of its last -N.
std::string stubOf(const std::vector<std::string>& args) {
    std::string stub;
    for (const std::string& a : args)
        if (a.rfind("-N", 0) == 0) stub = a.substr(2);
    return stub;
}

class ReferenceScenarioEnginesTest : public ::testing::TestWithParam<std::string> {};
}  // namespace

// Two runs of the valley example write the same files with the same contents
// (the run timings, the clock times of the solver's progress lines and the
// output folder's own name aside).
TEST(ScenarioRepeatTest, TwoRunsOfTheValleyExampleWriteTheSameOutputs) {
    const fs::path base = fs::temp_directory_path() / ("tevra_repeat_" + std::to_string(getpid()));
    fs::remove_all(base);
    const std::vector<std::string> args = {"-Nvalley", "-I" + (kExamplesDir / "valley").string()};
    const auto first = runAndCollect(args, base / "0");
    const auto second = runAndCollect(args, base / "1");
    fs::remove_all(base);
    EXPECT_GT(first.size(), 2u);
    expectSameOutputs(first, second);
}

// A reference scenario run twice with one seed writes the same outputs byte
// for byte (timings, dates and paths masked); run with another seed its
// result tables differ, so its random draws reach the results.
TEST_P(ReferenceScenarioRepeatTest, SameSeedSameOutputsOtherSeedOtherTables) {
    const std::string name = GetParam();
    const fs::path base = fs::temp_directory_path() / ("tevra_seeds_" + std::to_string(getpid()) + "_" + name);
    fs::remove_all(base);
    std::vector<std::string> args = scenarioArgs(name);
    // The other seed replaces the scenario's own -S, or joins the options. It
    // lies far from the first: the generator's first draws from neighbouring
    // seeds are nearly equal, so a seed one apart may change nothing.
    auto given = std::find_if(args.begin(), args.end(), [](const std::string& a) { return a.rfind("-S", 0) == 0; });
    const std::string otherSeed = (given != args.end() && *given == "-S12345") ? "-S54321" : "-S12345";
    std::vector<std::string> otherArgs = args;
    if (given != args.end())
        otherArgs[static_cast<std::size_t>(given - args.begin())] = otherSeed;
    else
        otherArgs.push_back(otherSeed);

    const auto first = runAndCollect(args, base / "first");
    const auto second = runAndCollect(args, base / "second");
    const auto other = runAndCollect(otherArgs, base / "other");

    const auto tables = resultTables(first);
    EXPECT_FALSE(tables.empty()) << "the scenario writes no result tables";
    expectSameOutputs(first, second);
    const auto otherTables = resultTables(other);
    bool differs = tables.size() != otherTables.size();
    for (const auto& [file, text] : tables) {
        const auto match = otherTables.find(file);
        if (match == otherTables.end() || match->second != text) differs = true;
    }
    EXPECT_TRUE(differs) << "with " << otherSeed << " the scenario writes the same result tables: its random draws "
                         << "do not reach the results";
    // A failing scenario keeps its three runs for inspection.
    if (!HasFailure()) fs::remove_all(base);
}

INSTANTIATE_TEST_SUITE_P(Examples, ReferenceScenarioRepeatTest, ::testing::ValuesIn(referenceScenarios()), testNameOf);
GTEST_ALLOW_UNINSTANTIATED_PARAMETERIZED_TEST(ReferenceScenarioRepeatTest);

// A reference scenario (or a command-line case of kBothEnginesCases) solved
// by SYMPHONY (-J1) and by Cbc (-J2) writes the same result tables, number by
// number up to one unit of the last printed decimal (TableComparison.h): both
// engines reach the optimum of every MILP, so what the households do cannot
// depend on the engine. Each difference is printed with its file, line, field
// and both values.
TEST_P(ReferenceScenarioEnginesTest, BothEnginesWriteTheSameResultTables) {
    const std::string name = GetParam();
    const fs::path base = fs::temp_directory_path() / ("tevra_engines_" + std::to_string(getpid()) + "_" + name);
    fs::remove_all(base);
    const bool example = fs::is_regular_file(kExamplesDir / name / "args");
    std::vector<std::string> symphonyArgs = example ? scenarioArgs(name) : caseArgs(name, base / "case");
    std::vector<std::string> cbcArgs = symphonyArgs;
    symphonyArgs.push_back("-J1");
    cbcArgs.push_back("-J2");
    const auto symphony = resultTables(runAndCollect(symphonyArgs, base / "symphony"));
    const auto cbc = resultTables(runAndCollect(cbcArgs, base / "cbc"));
    EXPECT_FALSE(symphony.empty()) << "the scenario writes no result tables";

    std::map<std::string, bool> ties;  // tied file -> whether it differs
    for (const EngineTie& tie : kEngineTies)
        if (tie.scenario == name) ties[tie.file] = false;
    std::string report;
    for (const testsupport::TableDifference& d : testsupport::compareTables(symphony, cbc)) {
        const auto tie = ties.find(d.file);
        if (tie != ties.end())
            tie->second = true;
        else
            report += testsupport::describe(d) + "\n";
    }
    if (!report.empty())
        ADD_FAILURE() << "the result tables differ between SYMPHONY and Cbc (file, line, field: -J1 | -J2):\n"
                      << report;
    for (const auto& [file, differs] : ties)
        EXPECT_TRUE(differs) << file << " is listed as a tie of the engines but is the same on both: drop it";

    // Where the scenario's README lists the values in which the engines
    // differ, the list must be exactly the runs' differences, text for text.
    if (const auto documented = example ? documentedEngineDifferences(name) : std::nullopt) {
        const std::set<EngineDifference> actual = exactDifferences(symphony, cbc);
        const std::string stub = stubOf(symphonyArgs);
        std::string missing, unlisted, all;
        for (const EngineDifference& d : *documented)
            if (actual.count(d) == 0) missing += asReadmeRow(d, stub) + "\n";
        for (const EngineDifference& d : actual) {
            all += asReadmeRow(d, stub) + "\n";
            if (documented->count(d) == 0) unlisted += asReadmeRow(d, stub) + "\n";
        }
        EXPECT_TRUE(missing.empty() && unlisted.empty())
            << "examples/" << name << "/README.md, \"The two engines\", does not list the values in which the "
            << "engines' tables differ.\nListed, but not a difference of the runs:\n"
            << missing << "A difference of the runs, but not listed:\n"
            << unlisted << "The runs differ in these values (the table's rows as they should read):\n"
            << all;
    }
    if (!HasFailure()) fs::remove_all(base);
}

INSTANTIATE_TEST_SUITE_P(Examples, ReferenceScenarioEnginesTest, ::testing::ValuesIn(referenceScenarios()), testNameOf);
INSTANTIATE_TEST_SUITE_P(Cli, ReferenceScenarioEnginesTest, ::testing::ValuesIn(kBothEnginesCases), testNameOf);
GTEST_ALLOW_UNINSTANTIATED_PARAMETERIZED_TEST(ReferenceScenarioEnginesTest);

namespace {
// The valley template with its storage column (column 11) given the bounds
// of a case: its lower bound on line 44 and its upper bound on line 45.
struct FreeColumnCase {
    const char* lower;
    const char* upper;
    double storage;  // the column's value in every solution of u
};

std::ostream& operator<<(std::ostream& os, const FreeColumnCase& c) {
    return os << "[" << c.lower << ", " << c.upper << "]";
}

class FreeColumnEnginesTest : public ::testing::TestWithParam<FreeColumnCase> {};

// The valley template, its storage column with the case's bounds, copied
// under `dir`: the run's arguments without -O and the engine.
std::vector<std::string> valleyWithStorageBounds(const FreeColumnCase& c, const fs::path& dir) {
    const fs::path input = dir / "valley";
    fs::create_directories(dir);
    fs::copy(kExamplesDir / "valley", input, fs::copy_options::recursive);
    const fs::path file = input / "input" / "dat" / "valleyMILP10.dat";
    std::string text = readFile(file);
    bool lowerSet = false, upperSet = false;
    text = testsupport::replaceOnLine(text, 44, "0 0 0 0 0 0 0 0 0 0 0 0 0",
                                      std::string("0 0 0 0 0 0 0 0 0 0 0 ") + c.lower + " 0", lowerSet);
    text = testsupport::replaceOnLine(text, 45, "2 1e30 1e30", std::string("2 ") + c.upper + " 1e30", upperSet);
    EXPECT_TRUE(lowerSet && upperSet) << "the valley template's bound lines moved";
    testsupport::writeFile(file, text);
    return {"-Nvalley", "-I" + input.string(), "-c" + (input / "solver" / "cbc.opt").string(),
            "-s" + (input / "solver" / "symphony.opt").string()};
}

// The fields of a table's line, split at tabs and spaces.
std::vector<std::string> fieldsOf(const std::string& line) {
    std::vector<std::string> fields;
    std::istringstream words(line);
    for (std::string w; words >> w;) fields.push_back(w);
    return fields;
}
}  // namespace

// A column whose lower bound is "no bound" (-1e20 or less): in the production
// problem, the last solved, the storage column is empty and costs nothing,
// so any value is optimal; both engines give it its upper bound, or 0 when it
// has none, and write the same result tables, never the bound as a value.
TEST_P(FreeColumnEnginesTest, BothEnginesGiveTheStorageColumnTheSameValue) {
    const FreeColumnCase& c = GetParam();
    const fs::path base = fs::temp_directory_path() / ("tevra_free_column_" + std::to_string(getpid()));
    fs::remove_all(base);
    std::vector<std::string> symphonyArgs = valleyWithStorageBounds(c, base);
    std::vector<std::string> cbcArgs = symphonyArgs;
    symphonyArgs.push_back("-J1");
    cbcArgs.push_back("-J2");
    const std::map<std::string, std::map<std::string, std::string>> runs = {
        {"SYMPHONY", resultTables(runAndCollect(symphonyArgs, base / "symphony"))},
        {"Cbc", resultTables(runAndCollect(cbcArgs, base / "cbc"))}};
    std::string report;
    for (const testsupport::TableDifference& d : testsupport::compareTables(runs.at("SYMPHONY"), runs.at("Cbc")))
        report += testsupport::describe(d) + "\n";
    EXPECT_TRUE(report.empty()) << "the result tables differ between SYMPHONY and Cbc:\n" << report;
    // Record 02 of u: the identity block (14 fields), then columns 0 to 12.
    constexpr std::size_t kStorageField = 14 + 11;
    for (const auto& [engine, tables] : runs) {
        int solutions = 0;
        for (const auto& [file, text] : tables) {
            if (file.find("valleyu") == std::string::npos) continue;
            std::istringstream lines(text);
            for (std::string line; std::getline(lines, line);) {
                const std::vector<std::string> fields = fieldsOf(line);
                for (const std::string& f : fields)
                    EXPECT_LT(std::fabs(std::strtod(f.c_str(), nullptr)), 1e9) << engine << " " << file << ": " << line;
                if (fields.size() <= kStorageField || fields[0] != "02") continue;
                ++solutions;
                EXPECT_NEAR(std::strtod(fields[kStorageField].c_str(), nullptr), c.storage, kSolutionTolerance)
                    << engine << " " << file << ": " << line;
            }
        }
        EXPECT_GT(solutions, 0) << engine << " wrote no solution rows";
    }
    if (!HasFailure()) fs::remove_all(base);
}

INSTANTIATE_TEST_SUITE_P(StorageBounds, FreeColumnEnginesTest,
                         ::testing::Values(FreeColumnCase{"-1e30", "1e30", 0.0},
                                           FreeColumnCase{"-1.7976931348623157e308", "1e30", 0.0},
                                           FreeColumnCase{"-1e20", "1e20", 0.0}, FreeColumnCase{"-1e30", "5", 5.0}));
