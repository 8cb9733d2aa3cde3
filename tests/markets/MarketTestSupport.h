// Shared set-up of the market tests: a fresh run-wide state with an output
// folder, fatal errors as exceptions, a calendar of its own, and markets read
// from the fixtures of tests/data/markets or from text written by the test.
#pragma once
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

#include "../milp/MilpTestSupport.h"
#include "TestSupport.h"
#include "base/ErrorChannel.h"
#include "base/SettingsHandler.h"
#include "markets/markt.h"
#include "milp/mpPrbl.h"
#include "utilities/TimeHandler.h"

namespace markettest {

using testsupport::fatalMessageOf;
using testsupport::readFile;
using testsupport::writeFile;

inline std::string marketFile(const std::string& name) { return testsupport::dataPath("markets/" + name); }

// The basic consumption model without perennial crops or livestock.
inline MarketSettings basicSwitches() { return {0, 0, 0, 1.0}; }
// The advanced consumption model.
inline MarketSettings advancedSwitches() { return {1, 0, 0, 1.0}; }

class MarketTest : public testsupport::TempDirTest {
protected:
    MarketTest() : TempDirTest("tevra_market") {}
    void SetUp() override {
        std::filesystem::create_directories(dir / "out" / "test");
        settings().setOUTDIR(dir.string());
        settings().setSimulationName("s1");
    }

    // A market read from a fixture file.
    std::unique_ptr<markt> readMarket(const std::string& fixture, const MarketSettings& switches, int index = 0) {
        auto m = std::make_unique<markt>(index, switches, settings(), calendar);
        m->readInputFromFile(marketFile(fixture));
        return m;
    }
    // A market read from the given text.
    std::unique_ptr<markt> readText(const std::string& text, const MarketSettings& switches, int index = 0) {
        const std::string path = temp.file("market.dat");
        writeFile(path, text);
        auto m = std::make_unique<markt>(index, switches, settings(), calendar);
        m->readInputFromFile(path);
        return m;
    }
    // Advances the calendar to the model period.
    void toPeriod(int period) {
        while (calendar.getCurrentModelPeriod() < period) calendar.nextPeriod();
    }
    // The farm-household template of tests/data/markets/farmCosts.dat (liquidity row 1).
    std::unique_ptr<mpPrbl> readTemplate(int agentTypeRow = 1) {
        milptest::setMilpSwitches(false);
        auto p = std::make_unique<mpPrbl>(settings(), globalTimeHandler, agentTypeRow, 0);
        p->LP_readInputFromFile(marketFile("farmCosts.dat"), 1);
        return p;
    }
    std::string testFile(const std::string& name) const { return (dir / "out" / "test" / name).string(); }

    TimeHandler calendar;
};

}  // namespace markettest
