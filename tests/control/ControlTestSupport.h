// Shared fixture of the run-control tests: a fresh run-wide state with a
// fresh settings object, a private temporary output directory, and fatal
// errors turned into FatalError exceptions so that fatal paths run in-process.
#pragma once
#include "TestSupport.h"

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

}  // namespace controltest
