// Shared fixture of the run-control tests: a fresh run-wide state with a
// fresh settings object, a private temporary output directory, and fatal
// errors turned into FatalError exceptions so that fatal paths run in-process.
#pragma once
#include <iostream>
#include <string>
#include <vector>

#include "TestSupport.h"
#include "app/tevra.h"

namespace controltest {

using testsupport::fatalMessageOf;
using testsupport::readFile;
using testsupport::writeFile;

class SettingsFixture : public testsupport::TempDirTest {
protected:
    SettingsFixture() : TempDirTest("tevra_ctl") {}
    void SetUp() override {
        s().setOutputDirectory(dir.string());
        setFatalExitHandler(throwFatalError);
    }
};

// A whole run in-process: the top object made from a command line and its
// periods run as the program's main loop runs them. The top object makes its
// own run context inside the test's, which is current again once the top
// object has gone. The top object lives in
// storage of its own, since a fatal path ends it in place; its screen output
// is swallowed, and shown on standard error when a step throws.
class InProcessRunFixture : public SettingsFixture {
protected:
    void TearDown() override {
        if (top != nullptr) {
            testing::internal::CaptureStdout();
            top->~tevra();
            top = nullptr;
            testing::internal::GetCapturedStdout();
        }
    }

    // `args` without the program name.
    void startRun(const std::vector<std::string>& args) {
        std::vector<std::string> words{"tevra"};
        words.insert(words.end(), args.begin(), args.end());
        std::vector<char*> argv;
        for (auto& a : words) argv.push_back(a.data());
        argv.push_back(nullptr);
        quietly([&] { top = new (topStorage) tevra(static_cast<int>(words.size()), argv.data()); });
    }

    void runPeriod(int period) {
        quietly([&] { top->runPeriod(period); });
    }

    // Every period (spin-up rounds first) as the program's main loop runs them.
    void runAllPeriods() {
        const int periods = top->getNumberOfPeriods();
        const int spinUp = top->getNumberOfSpinUpRounds();
        ASSERT_GT(periods, 0);
        quietly([&] {
            for (int i = -spinUp; i < periods; ++i)
                if (top->runPeriod(i) > 0) break;
        });
    }

    alignas(tevra) unsigned char topStorage[sizeof(tevra)];
    tevra* top = nullptr;

private:
    template <class F>
    static void quietly(F&& step) {
        testing::internal::CaptureStdout();
        try {
            step();
        } catch (...) {
            std::cerr << testing::internal::GetCapturedStdout();
            throw;
        }
        testing::internal::GetCapturedStdout();
    }
};

}  // namespace controltest
