// Command-line scenario tests, driven by data: every folder under
// tests/data/cli is one case. A case holds
//   args            the command line, one argument per line; @CASE@ stands for
//                   the case folder, @OUT@ for a fresh output directory and
//                   @ROOT@ for the repository (for the bundled examples)
//   stdin           (optional) what the program reads; /dev/null otherwise
//   setup/          (optional) copied into @OUT@ before the run
//   expected/status, expected/stdout, expected/stderr
//   expected/files/ every file the run leaves in @OUT@, by relative path
// The program runs in @OUT@ as its working directory. Outputs are compared
// exactly after masking the two paths, dates and the timings' numbers.
// TEVRA_UPDATE_EXPECTED=1 rewrites the expected side from the actual run
// (scripts/update-expected.sh).
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "TestSupport.h"

namespace fs = std::filesystem;
using testsupport::readFile;

namespace {
const fs::path kCasesDir = fs::path(TEVRA_TEST_DATA) / "cli";
const fs::path kRootDir = fs::path(TEVRA_TEST_DATA).parent_path().parent_path();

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

std::string mask(std::string text, const fs::path& caseDir, const fs::path& outDir) {
    text = replaceAll(text, outDir.string(), "@OUT@");
    text = replaceAll(text, caseDir.string(), "@CASE@");
    text = replaceAll(text, kRootDir.string(), "@ROOT@");
    static const std::regex ctimeDate(R"((Mon|Tue|Wed|Thu|Fri|Sat|Sun) [A-Z][a-z]{2} [ 0-9]\d \d\d:\d\d:\d\d \d{4})");
    static const std::regex timings(R"((walltime|cputime)\t[0-9.]+)");
    text = std::regex_replace(text, ctimeDate, "@DATE@");
    text = std::regex_replace(text, timings, "$1\t@N@");
    return text;
}

std::vector<std::string> caseNames() {
    std::vector<std::string> names;
    if (fs::is_directory(kCasesDir))
        for (const auto& entry : fs::directory_iterator(kCasesDir))
            if (fs::exists(entry.path() / "args")) names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

struct RunResult {
    int status = -1;
    std::string out, err;
};

RunResult runTevra(const std::vector<std::string>& args, const fs::path& workDir, const fs::path& stdinFile) {
    const fs::path outFile = workDir.parent_path() / "stdout.txt";
    const fs::path errFile = workDir.parent_path() / "stderr.txt";
    const pid_t pid = fork();
    if (pid == 0) {
        if (chdir(workDir.c_str()) != 0) _exit(127);
        const int in = open(stdinFile.c_str(), O_RDONLY);
        const int out = open(outFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        const int err = open(errFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        if (in < 0 || out < 0 || err < 0) _exit(127);
        dup2(in, 0);
        dup2(out, 1);
        dup2(err, 2);
        std::vector<char*> argv;
        std::string program = TEVRA_BINARY;
        argv.push_back(program.data());
        std::vector<std::string> copy = args;
        for (auto& a : copy) argv.push_back(a.data());
        argv.push_back(nullptr);
        execv(program.c_str(), argv.data());
        _exit(127);
    }
    int wstatus = 0;
    waitpid(pid, &wstatus, 0);
    RunResult r;
    r.status = WIFEXITED(wstatus) ? WEXITSTATUS(wstatus) : 128 + WTERMSIG(wstatus);
    r.out = readFile(outFile);
    r.err = readFile(errFile);
    return r;
}

std::set<std::string> filesUnder(const fs::path& root) {
    std::set<std::string> files;
    if (fs::is_directory(root))
        for (const auto& entry : fs::recursive_directory_iterator(root))
            if (entry.is_regular_file()) files.insert(fs::relative(entry.path(), root).string());
    return files;
}

class ScenarioTest : public ::testing::TestWithParam<std::string> {};
}  // namespace

TEST_P(ScenarioTest, MatchesExpectedOutput) {
    const fs::path caseDir = kCasesDir / GetParam();
    const fs::path scratch = fs::temp_directory_path() / ("tevra_cli_" + std::to_string(getpid()) + "_" + GetParam());
    fs::remove_all(scratch);
    const fs::path outDir = scratch / "run";
    fs::create_directories(outDir);
    if (fs::is_directory(caseDir / "setup"))
        fs::copy(caseDir / "setup", outDir, fs::copy_options::recursive);

    std::vector<std::string> args;
    {
        std::istringstream lines(readFile(caseDir / "args"));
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

    const std::string out = mask(r.out, caseDir, outDir);
    const std::string err = mask(r.err, caseDir, outDir);
    const fs::path expected = caseDir / "expected";
    const std::set<std::string> produced = filesUnder(outDir);

    if (std::getenv("TEVRA_UPDATE_EXPECTED") != nullptr) {
        fs::remove_all(expected);
        writeAll(expected / "status", std::to_string(r.status) + "\n");
        writeAll(expected / "stdout", out);
        writeAll(expected / "stderr", err);
        for (const auto& f : produced) writeAll(expected / "files" / f, mask(readFile(outDir / f), caseDir, outDir));
        fs::remove_all(scratch);
        GTEST_SKIP() << "expected output rewritten";
    }

    EXPECT_EQ(std::to_string(r.status) + "\n", readFile(expected / "status")) << "exit status";
    EXPECT_EQ(out, readFile(expected / "stdout")) << "standard output";
    EXPECT_EQ(err, readFile(expected / "stderr")) << "standard error";
    const std::set<std::string> wanted = filesUnder(expected / "files");
    EXPECT_EQ(produced, wanted) << "set of files written";
    for (const auto& f : wanted) {
        if (produced.count(f) == 0) continue;
        EXPECT_EQ(mask(readFile(outDir / f), caseDir, outDir), readFile(expected / "files" / f)) << f;
    }
    if (!HasFailure()) fs::remove_all(scratch);
}

INSTANTIATE_TEST_SUITE_P(Cli, ScenarioTest, ::testing::ValuesIn(caseNames()),
                         [](const ::testing::TestParamInfo<std::string>& info) {
                             std::string name = info.param;
                             for (char& c : name)
                                 if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
                             return name;
                         });
GTEST_ALLOW_UNINSTANTIATED_PARAMETERIZED_TEST(ScenarioTest);
