// The farm agents' land use gathered by the agent lists: the slices of
// their production solutions added up, the aggregate export by crop
// activity of the external crop model (arrays for a coupled model and the
// period's file), and the irrigation map of a month.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "agents/farm/agentF.h"
#include "base/ErrorChannel.h"
#include "base/SettingsHandler.h"
#include "crops/CropGrowthHandler.h"
#include "milp/mpPrbl.h"
#include "region/GlobalPointers.h"
#include "region/RegionTestSupport.h"
#include "region/b_liste.h"
#include "region/region.h"
#include "utilities/TimeHandler.h"

using regiontest::BasicData;

namespace {

// Two activity slots per NRU (NRU n = soil type n) in LP columns 0 to 3.
const char* const kCropExt =
    "2 4 1\n"
    "10 0 1 0 3 3000 4000\n11 0 3 0 -1 0 0\n20 1 1 1 3 2000 2500\n21 1 3 1 -1 0 0\n"
    "0 5 6\n1 7 8\n2 9 10\n3 11 12\n";

class LandUseExportTest : public regiontest::RegionFixture {
protected:
    void SetUp() override {
        RegionFixture::SetUp();
        BasicData d;
        d.cropg = 3;
        d.typen = 2;
        d.nru = 2;
        d.typeNruAssign = 1;
        useBasicData(d);
        r.initGlobalPointers(globalTimeHandler);
        writeData("CropExt.dat", kCropExt);
        writeData("CropSimilarity.dat", "2\n0 0\n0 0\n1 0\n1 1\n");
        CropGrowthHandler& h = *r.getCropGrowthHandler();
        h.getCropMorva()->readInputFromFile((datDir() / "s1CropExt.dat").string());
        h.readCropSimilarities();
        auto& templates = table.milpTemplates[1];
        templates.resize(1);
        templates[0] = std::make_unique<mpPrbl>(settings(), globalTimeHandler, 3, 0);
        templates[0]->LP_readInputFromFile(testsupport::dataPath("milp/farmPlan.milp"), 3);
        templates[0]->resetToOrigMatrix();
        // Three households of catchment 0, one inactive.
        b_liste& list = *table.betriebe[0];
        const std::vector<std::vector<double>> plans{{2.0, 0.0, 1.5, 0.0}, {1.0, 3.0, 0.0, 0.0}, {9, 9, 9, 9}};
        for (std::size_t k = 0; k < plans.size(); ++k) {
            auto* f = new agentF(static_cast<int>(k), 0, 0, 0, 0, 0, static_cast<int>(k) + 5, 0, -1, {-1, -1},
                                 table.farmServices(), settings());
            for (int c = 0; c < 4; ++c) f->milpLink().umf().at(c) = plans[k][static_cast<std::size_t>(c)];
            if (k == 2) f->setActive(0);
            list.addAgent(f);
        }
    }

    GlobalPointers table;
    region r{table, settings()};
};

TEST_F(LandUseExportTest, ListsAddTheSlicesOfTheirActiveHouseholds) {
    b_liste& list = *table.betriebe[0];
    std::vector<double> quantities{0.5, 0.0, 0.0};
    // Columns 1 to 3: one household plans column 1, the other column 2.
    EXPECT_EQ(list.aggregateLandUse(0, quantities, 1), 2);
    EXPECT_EQ(quantities, (std::vector<double>{3.5, 1.5, 0.0}));
    std::vector<double> nothing(1, 0.0);
    EXPECT_EQ(list.aggregateLandUse(0, nothing, 3), 0);
}

TEST_F(LandUseExportTest, AreasByCropActivityIntoTheCoupledArraysAndTheFile) {
    s().setOUTDIR(dir.string());
    std::filesystem::create_directories(dir / "out");
    int ids[4] = {0, 0, 0, 0};
    double areas[4] = {0, 0, 0, 0};
    r.exportAggregatedLandUse(nullptr, 4, ids, areas);
    // Rows in LP-column order: activity of slot k on NRU n's soil type.
    EXPECT_EQ((std::vector<int>(ids, ids + 4)), (std::vector<int>{10, 11, 20, 21}));
    EXPECT_EQ((std::vector<double>(areas, areas + 4)), (std::vector<double>{3.0, 3.0, 1.5, 0.0}));
    const std::string name = fullTevraFilename(2, 22, 0, getCurrentPeriod(), -1, -1, -1, -1);
    EXPECT_FALSE(std::filesystem::exists(name));  // arrays only, without test flag 19

    r.exportAggregatedLandUse(nullptr, 0, nullptr, nullptr);
    EXPECT_EQ(regiontest::readFile(name), "10\t3.000000\n11\t3.000000\n20\t1.500000\n21\t0.000000\n");
    setTestFlag(TestFlag::OutputHeaderLines);
    r.exportAggregatedLandUse(nullptr, 0, nullptr, nullptr);
    EXPECT_EQ(regiontest::readFile(name),
              "Note: Lp column only given when using -T82\nCropActID\tAreaSown\tLpColumn\n10\t3.000000\t0\n"
              "11\t3.000000\t1\n20\t1.500000\t2\n21\t0.000000\t3\n");
    unsetTestFlag(TestFlag::OutputHeaderLines);

    EXPECT_EQ(testsupport::fatalMessageOf([&] { r.exportAggregatedLandUse(nullptr, 3, ids, areas); }),
              "Error in <exportAggregatedLandUse>\nReceived 3 crop activities, but expected 4\n");
    s().setOUTDIR((dir / "missing").string());
    EXPECT_NE(testsupport::fatalMessageOf([&] {
                  r.exportAggregatedLandUse(nullptr, 0, nullptr, nullptr);
              }).find("Error when writing "),
              std::string::npos);
}

// Every full-area map reads its header from the soil map with the scan count
// started afresh, whatever an earlier reader left in it.
TEST_F(LandUseExportTest, FullAreaMapHeaderIsCountedFromZeroEveryTime) {
    writeSectorMaps(1);
    globalTimeHandler.setTestDefaults();
    for (int content : {0, 2}) {
        SCOPED_TRACE(content);
        setNumVarsRead(99);
        Raster2D map;
        r.createMapOfContent(content, map);
        EXPECT_EQ(getNumVarsRead(), 12);  // six keywords, six values
        EXPECT_EQ(map.getCols(), 100);
        EXPECT_EQ(map.getContentId(), content);
    }
}

TEST_F(LandUseExportTest, IrrigationMapOfAMonthIsRebuiltOverTheStudyArea) {
    writeSectorMaps(1);
    globalTimeHandler.setTestDefaults();
    r.updateIrrigationMap(2);
    const Raster2D& map = r.getIrrigationMap();
    EXPECT_EQ(map.getContentId(), 47);
    EXPECT_EQ(map.getContentString(), fullTevraFilename(3, 47, 0, getCurrentPeriod(), 2, -1, -1, -1));
    EXPECT_EQ(map.getCols(), 100);
    EXPECT_EQ(map.getRows(), 1);
}

}  // namespace
