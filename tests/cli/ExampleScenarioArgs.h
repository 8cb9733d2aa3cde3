// The command line of a reference scenario of examples/ as
// scripts/run-example.sh builds it, with the scenario's input folder at
// `input` (a copy of the example, damaged or not).
#pragma once
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "TestSupport.h"

namespace testsupport {

inline const std::filesystem::path& examplesDir() {
    static const std::filesystem::path dir =
        std::filesystem::path(TEVRA_TEST_DATA).parent_path().parent_path() / "examples";
    return dir;
}

inline std::vector<std::string> exampleScenarioArgs(const std::string& name, const std::filesystem::path& input) {
    namespace fs = std::filesystem;
    std::vector<std::string> args;
    if (fs::is_regular_file(examplesDir() / name / "args")) {
        std::istringstream lines(readFile(examplesDir() / name / "args"));
        for (std::string line; std::getline(lines, line);)
            if (!line.empty()) args.push_back(line);
    } else {
        args.push_back("-N" + name);
    }
    args.push_back("-I" + input.string());
    if (fs::is_regular_file(input / "solver" / "cbc.opt"))
        args.push_back("-c" + (input / "solver" / "cbc.opt").string());
    if (fs::is_regular_file(input / "solver" / "symphony.opt"))
        args.push_back("-s" + (input / "solver" / "symphony.opt").string());
    return args;
}

}  // namespace testsupport
