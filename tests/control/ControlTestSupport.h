// Shared fixture of the run-control tests: a fresh run-wide state with a
// fresh settings object and a private temporary output directory; fatal
// paths run in-process as FatalError stops.
#pragma once
#include <iostream>
#include <memory>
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
    void SetUp() override { s().setOutputDirectory(dir.string()); }
};

// A whole run in-process: the top object made from a command line and its
// periods run as the program's main loop runs them. The top object makes its
// own run context inside the test's, which is current again once the top
// object has gone. Its screen output is swallowed, and shown on standard
// error when a step throws.
class InProcessRunFixture : public SettingsFixture {
protected:
    void TearDown() override {
        if (top != nullptr) {
            testing::internal::CaptureStdout();
            top.reset();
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
        quietly([&] { top = std::make_unique<tevra>(static_cast<int>(words.size()), argv.data()); });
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

    std::unique_ptr<tevra> top;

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
