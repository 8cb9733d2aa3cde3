// Shared fixture of the run-control tests: a fresh settings object as the
// run's settings, a private temporary output directory, and fatal errors
// turned into FatalError exceptions so that fatal paths run in-process.
#pragma once
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>

#include "control/ErrorChannel.h"
#include "control/SettingsHandler.h"

namespace controltest {

inline std::string readFile(const std::filesystem::path& path) {
    std::ifstream in(path);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

inline void writeFile(const std::filesystem::path& path, const std::string& text) {
    std::ofstream out(path);
    out << text;
}

class SettingsFixture : public ::testing::Test {
protected:
    void SetUp() override {
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        std::string name = std::string(info->test_suite_name()) + "_" + info->name();
        for (char& c : name) {
            if (c == '/') c = '_';
        }
        dir = std::filesystem::temp_directory_path() /
              ("tevra_ctl_" + std::to_string(::getpid()) + "_" + name);
        std::filesystem::remove_all(dir);
        std::filesystem::create_directories(dir);
        owned = std::make_unique<SettingsHandler>();
        theSettings = owned.get();
        s().setOutputDirectory(dir.string());
        errorLogFirstWrite = 1;
        previousHandler = setFatalExitHandler(throwFatalError);
    }
    void TearDown() override {
        setFatalExitHandler(previousHandler);
        theSettings = nullptr;
        owned.reset();
        std::filesystem::remove_all(dir);
    }
    SettingsHandler& s() { return *owned; }

    std::filesystem::path dir;
    std::unique_ptr<SettingsHandler> owned;
    FatalExitHandler previousHandler = nullptr;
};

// Runs the statement, expects a fatal error and returns its message.
template <typename F>
std::string fatalMessageOf(F&& statement) {
    try {
        statement();
    } catch (const FatalError& e) {
        return e.what();
    }
    ADD_FAILURE() << "expected a fatal error";
    return {};
}

}  // namespace controltest
