// Shared set-up of the other-farms agent tests: two soil types, three NRUs,
// one market, a fake sector, plots made on demand and the small other-farms
// MILP of tests/data/milp.
#pragma once
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "TestSupport.h"
#include "agents/other/agentO.h"
#include "base/SettingsHandler.h"
#include "landscape/LandscapeTestSupport.h"
#include "landscape/tevraPlotCell.h"
#include "milp/mpPrbl.h"
#include "utilities/TimeHandler.h"

namespace otherfarmstest {
class OtherFarmsTest : public landscapetest::LandscapeTest {
protected:
    OtherFarmsTest() {
        calendar.setTestDefaults();
        s().setTypen(2);
        s().setNumberNru(3);
        s().setCropgMdl(0);
        s().setWithIrrigation(0);
        s().setNumMarkets(1);
    }
    std::unique_ptr<mpPrbl> otherTemplate(const char* file = "otherPlan.milp") {
        auto t = std::make_unique<mpPrbl>(settings(), globalTimeHandler, 2, 0);
        t->LP_readInputFromFile(testsupport::dataPath(std::string("milp/") + file), 2);
        return t;
    }
    std::unique_ptr<agentO> other(const OtherFarmsWorld& world = {}) {
        return std::make_unique<agentO>(3, 1, 2, -1, 0, world, settings(), calendar, &sector);
    }
    tevraPlotCell* plot(int row, int col, int soil, int assets = 0) {
        tevraPlotCell::Options o;
        o.links = &sector;
        plots.push_back(std::make_unique<tevraPlotCell>(col, row, 1, 2, o));
        plots.back()->setSoilType(soil);
        for (int k = 0; k < assets; ++k) plots.back()->attachAsset(0, k, 50, 0, 0.1);
        return plots.back().get();
    }
    // Plots of soil type 0 in row 0, of soil type 1 in row 1.
    void givePlots(agentO& o, int soil0, int soil1) {
        for (int c = 0; c < soil0; ++c) o.addPlot(plot(0, c, 0));
        for (int c = 0; c < soil1; ++c) o.addPlot(plot(1, c, 1));
    }

    TimeHandler calendar;
    landscapetest::FakeSector sector;
    std::vector<std::unique_ptr<tevraPlotCell>> plots;
};
}  // namespace otherfarmstest
