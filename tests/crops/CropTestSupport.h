// Shared set-up of the crop model tests: fresh run-wide state, a calendar of
// six irrigation months, the output's test folder, and the farm-household
// MILP template of tests/data/milp/farm_on.dat (8 columns; its TSPC table
// gives crop types 1 and 2) for the models that read it.
#pragma once
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

#include "TestSupport.h"
#include "base/SettingsHandler.h"
#include "milp/mpPrbl.h"
#include "utilities/TimeHandler.h"

namespace croptest {

using testsupport::fatalMessageOf;
using testsupport::readFile;
using testsupport::writeFile;

// The basic-data values the crop models read; the rest is fixed.
struct BasicData {
    int catchments = 1;
    int sectors = 2;
    int cropg = 2;
    int subvr = 0;
    int irrigation = 1;
    int exoYieldExpectations = -1;  // -1: not in the file (SPECL_MDL 0)
    int typen = 2;
    int nru = 2;
    int typeNruAssign = 1;
    int dynamicsOffSoil = 0;

    std::string text() const {
        auto n = [](int v) { return std::to_string(v); };
        const bool special = exoYieldExpectations >= 0;
        std::string t = n(catchments) + " " + n(sectors) + " 0 0 0 0 10 0.8 0 1\n";
        t += "0 " + n(cropg) + " 0 0 0 0 0 " + (special ? "5" : "0") + " 0 " + n(subvr) + " 0 " + n(irrigation);
        t += special ? " 0 " + n(exoYieldExpectations) + "\n" : "\n";
        t += "1.0 0.1 " + n(typen) + " " + n(nru) + " " + n(typeNruAssign) + (special ? " 0\n" : "\n");
        t += "10 65 18 1 0 0.5 0.1 1.0 0.0 0.0 1 1.0\n";
        t += "1\n0 0 0 0 0 0 0 " + n(dynamicsOffSoil) + " 0 0.0 0\n";
        t += "0\n";
        return t;
    }
};

class CropTest : public testsupport::TempDirTest {
protected:
    CropTest() : TempDirTest("tevra_crops") {}
    void SetUp() override {
        std::filesystem::create_directories(dir / "out" / "test");
        std::filesystem::create_directories(dir / "in" / "input" / "dat");
        s().setOUTDIR(dir.string());
        s().setINDIR((dir / "in").string());
        s().setSimulationName("s1");
        calendar.setTestDefaults();
        useBasicData(BasicData{});
    }
    void useBasicData(const BasicData& data) {
        writeFile(dat("s1BData.dat"), data.text());
        s().readBasicData();
    }
    // A file of the scenario's input-data folder.
    std::string dat(const std::string& name) const { return (dir / "in" / "input" / "dat" / name).string(); }
    std::string writeDat(const std::string& name, const std::string& text) const {
        writeFile(dat(name), text);
        return dat(name);
    }
    std::string testOut(const std::string& name) const { return (dir / "out" / "test" / name).string(); }
    std::string errorLog() const {
        const auto log = dir / "s1.err";
        return std::filesystem::exists(log) ? readFile(log) : std::string();
    }
    // The farm template of farm_on.dat, read once per test.
    const mpPrbl* farmTemplate();

    TimeHandler calendar;
    std::unique_ptr<mpPrbl> farm;
};

}  // namespace croptest
