// Climate values of a sector: the month's columns of potential ETr and
// effective precipitation per crop-water activity from the actual and the
// average series, the effective precipitation taken from that month's ETr
// column, the irrigation demand per activity, the flood factor and the test
// files of the month.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "WaterTestSupport.h"
#include "agents/farm/agentF.h"
#include "agents/other/agentO.h"
#include "crops/ClimateSeries.h"
#include "crops/CropGrowthHandler.h"
#include "crops/CropTestSupport.h"
#include "crops/CropWater.h"
#include "population/c_liste.h"
#include "population/s_liste.h"
#include "region/GlobalPointers.h"
#include "region/b_liste.h"
#include "utilities/TimeHandler.h"
#include "water/IrrigationMethod.h"
#include "water/sector.h"

namespace {

using croptest::fatalMessageOf;

// Three activities in LP columns 1 to 3 (irrigation methods 0, 2 and none),
// Kc over six irrigation months.
const char* const kThreeActivities =
    "3 2 6 1\n"
    "1 10 1 0 0 1 0 0 1.0 8000 7000 0.5 0.8 1.0 1.1 0.9 0.6\n"
    "2 11 2 1 1 1 2 1 1.25 6000 5500 0.4 0.7 1.0 1.0 0.8 0.5\n"
    "3 12 3 1 -1 0 -1 2 0.8 3000 2800 0.3 0.6 0.9 0.9 0.7 0.4\n";

// Years 1996 and 1997 and the averages, six irrigation months.
const char* const kPrecipitation = "0 0 2\n1996 10 20 30 40 50 60\n1997 11 21 31 41 51 61\n-9999 5 6 7 8 9 10\n";
const char* const kEvapotranspiration =
    "0 0 2\n1996 100 110 120 130 140 150\n1997 101 111 121 131 141 151\n-9999 90 91 92 93 94 95\n";

class SectorClimateTest : public croptest::CropTest {
protected:
    void SetUp() override {
        CropTest::SetUp();
        model = std::make_unique<CropWater>(s(), calendar, [this] { return farmTemplate(); });
        model->readInputFromFile(writeDat("s1CropWat.dat", kThreeActivities));
        precipitation = std::make_unique<CropPrecipitation>(s(), calendar);
        precipitation->readFromFile(writeDat("p.dat", kPrecipitation), 0);
        etr = std::make_unique<CropPotentialETr>(s(), calendar);
        etr->readFromFile(writeDat("e.dat", kEvapotranspiration), 0);
        flood = std::make_unique<CropFloodFactor>(s(), calendar);
        flood->readFromFile(writeDat("f.dat", kPrecipitation), 0);
        writeDat("s1NirtIrrigationMethods0.dat",
                 "3\nFlood 0 0.5 0.2 0.1 0.2\nFurrow 0 0.4 0.6 0 0\nDrip 0 0.8 0.2 0 0\n");
        methods.readAllIrrigationMethods(0);
    }

    std::unique_ptr<sector> makeSector(int subvr = 0) {
        WaterSettings w;
        w.withIrrigation = 1;
        w.cropgMdl = 2;
        w.subvrMdl = subvr;
        w.hydroMdl = 1;
        w.typen = 2;
        w.irrigationMonths = 6;
        auto sec = std::make_unique<sector>("S", 0, nullptr, 1, model.get(), precipitation.get(), etr.get(),
                                            subvr == 2 ? flood.get() : nullptr, settings(), globalTimeHandler, w);
        sec->assignIrrigationMethods(methods);
        return sec;
    }

    // The crop growth handler as the region starts it for the crop-water
    // model: its model, precipitation and evapotranspiration read from files.
    void startCropWaterHandler(CropGrowthHandler& handler) {
        handler.setFarmTemplateSource([this] { return farmTemplate(); });
        handler.getCropWater()->readInputFromFile(writeDat("s1CropWat.dat", kThreeActivities));
        handler.getCropPrecipitation()->readFromFile(writeDat("p.dat", kPrecipitation), 0);
        handler.getCropPotentialETr()->readFromFile(writeDat("e.dat", kEvapotranspiration), 0);
    }

    // An irrigated crop-water sector of one row of two plots, as the region
    // makes it from the handler's inputs.
    std::unique_ptr<sector> makeRunSector(CropGrowthHandler& handler, int landmMdl) {
        WaterSettings w;
        w.withIrrigation = 1;
        w.cropgMdl = 2;
        w.landmMdl = landmMdl;
        w.typen = 2;
        w.irrigationMonths = 6;
        w.plotSize = 1.0;
        w.plotEdgeLength = 100.0;
        w.noDataValue = -1;
        auto sec = std::make_unique<sector>("S", 0, nullptr, 0, handler.getCropWater(), handler.getCropPrecipitation(),
                                            handler.getCropPotentialETr(), nullptr, settings(), globalTimeHandler, w);
        sec->assignIrrigationMethods(methods);
        return sec;
    }

    // Moves the run's calendar to model month 2 of 1996 and lets the sector
    // compute that month's crop irrigation demands; returns the month.
    static int computeDemandsOfMonthTwo(sector& sec) {
        globalTimeHandler.advanceMonth();
        globalTimeHandler.advanceMonth();
        sec.initializePotentialEvapotranspiration(globalTimeHandler);
        sec.initializeEffectivePrecipitation(globalTimeHandler);
        sec.computeCropIrrigationDemandsOfMonth(globalTimeHandler);
        return globalTimeHandler.getCurrentModelMonth();
    }

    double kc(int activity, int month) const {
        return model->getInfoOnActivityCropHydrology(activity).getMonthlyKcValue(month);
    }

    std::unique_ptr<CropWater> model;
    std::unique_ptr<CropPrecipitation> precipitation;
    std::unique_ptr<CropPotentialETr> etr;
    std::unique_ptr<CropFloodFactor> flood;
    IrrigationMethod methods{settings()};
};

TEST_F(SectorClimateTest, MatricesHaveOneRowPerCropWaterActivity) {
    auto sec = makeSector();
    EXPECT_EQ(sec->getNumberOfCropWaterActivities(), 3);
    EXPECT_EQ(sec->getPotentialETrMatrix().rows(), 3);
    EXPECT_EQ(sec->getPotentialETrMatrix().cols(), 6);
    EXPECT_EQ(sec->getIrrigationWaterDemands().rows(), 3);
    EXPECT_EQ(sec->getFloodFactorMatrix().rows(), 0);  // without SUBVR_MDL 2
}

TEST_F(SectorClimateTest, ActualMonthColumnsAndTheDemandComputedFromThem) {
    auto sec = makeSector();
    calendar.advanceMonth();
    calendar.advanceMonth();  // model month 2 of 1996
    const int m = calendar.getCurrentModelMonth();
    ASSERT_EQ(m, 2);
    sec->initializePotentialEvapotranspiration(calendar);
    sec->initializeEffectivePrecipitation(calendar);
    sec->computeCropIrrigationDemandsOfMonth(calendar);
    const double factor = s().IRRIGFACTOR(2);
    const double plant[] = {0.5, 0.8, -1};  // plant shares of the activities' methods 0 and 2
    for (int a = 0; a < 3; ++a) {
        const double e = kc(a, m) * 120.0;
        EXPECT_DOUBLE_EQ(sec->getPotentialETrAt(a, m), e) << a;
        // The effective rainfall of the month uses that month's ETr column.
        const double eff = model->computeEffectiveRainfall(30.0, e);
        EXPECT_DOUBLE_EQ(sec->getEffectivePrecipitationAt(a, m), eff) << a;
        const double demand = a == 2 ? 0.0 : factor * std::max(0.0, e - eff) / plant[a];
        EXPECT_DOUBLE_EQ(sec->getIrrigationWaterDemandAt(a, m), demand) << a;
        EXPECT_EQ(sec->getPotentialETrAt(a, 0), 0.0);  // other months untouched
    }
    EXPECT_EQ(sec->getActualPrecipitation(calendar), 30.0);
}

TEST_F(SectorClimateTest, AverageColumnsStartTheExpectationsWithoutTestFiles) {
    auto sec = makeSector();
    s().setTestFlag(33);
    sec->initializePotentialEvapotranspirationFromAverage(calendar);
    sec->initializeEffectivePrecipitationFromAverage(calendar);
    for (int a = 0; a < 3; ++a) {
        EXPECT_DOUBLE_EQ(sec->getPotentialETrAt(a, 0), kc(a, 0) * 90.0);
        EXPECT_DOUBLE_EQ(sec->getEffectivePrecipitationAt(a, 0), model->computeEffectiveRainfall(5.0, kc(a, 0) * 90.0));
    }
    EXPECT_FALSE(std::filesystem::exists(testOut("CropPotentialETr0_0_0.tst")));
    // The actual initialisers write their month's files under test flag 33;
    // the ETr file carries the catchment, the demand file the sector.
    sec->initializePotentialEvapotranspiration(calendar);
    sec->initializeEffectivePrecipitation(calendar);
    sec->computeCropIrrigationDemandsOfMonth(calendar);
    EXPECT_TRUE(std::filesystem::exists(testOut("CropPotentialETr0_0_0.tst")));
    EXPECT_TRUE(std::filesystem::exists(testOut("CropEffectivePrecipitation0_0_0.tst")));
    EXPECT_TRUE(std::filesystem::exists(testOut("Sek_irrigationWaterDemands1_0_0.tst")));
}

TEST_F(SectorClimateTest, FloodFactorOnlyWithItsSubmodel) {
    auto sec = makeSector(2);
    ASSERT_EQ(sec->getFloodFactorMatrix().rows(), 6);
    calendar.advanceMonth();
    sec->initializeFloodFactor(calendar);
    EXPECT_EQ(sec->getFloodFactorMatrix().getValue(1, 0), 20.0);
    EXPECT_EQ(sec->getAverageFloodFactor(calendar), 6.0);
    auto plain = makeSector(0);
    plain->initializeFloodFactor(calendar);  // nothing to fill
    EXPECT_EQ(plain->getFloodFactorMatrix().rows(), 0);
}

TEST_F(SectorClimateTest, YearWithoutPrecipitationStopsTheRun) {
    auto sec = makeSector();
    calendar.setYear(2005);
    EXPECT_NE(fatalMessageOf([&] {
                  sec->initializeEffectivePrecipitation(calendar);
              }).find("Error: No precipitation data defined for cropping year that starts in 2005"),
              std::string::npos);
}

}  // namespace

// The other-farms agent as the run makes it (the agent list's create
// function, the sector's second set-up step) on an irrigated sector with the
// crop-water model: its expected irrigation demand per hectare is the
// sector's demand of the month, and its crop-water data file shows the
// sector's actual precipitation of the month.
TEST_F(SectorClimateTest, TheOtherFarmsAgentTakesTheSectorsDemandAndPrecipitation) {
    s().setLandmMdl(1);
    globalTimeHandler.setTestDefaults();
    CropGrowthHandler handler(s(), globalTimeHandler);
    startCropWaterHandler(handler);
    GlobalPointers table;
    table.cropGrowthHandler = &handler;
    b_liste list(0, table.networkLists, table.populationLists, table.farmServices(), globalTimeHandler, settings(),
                 globalPointers);
    auto run = makeRunSector(handler, 1);
    sector& sec = *run;
    using water_test::makeRaster;
    using water_test::N;
    sec.createGridFromSectorMap(9, makeRaster({{1, 1}}));
    sec.loadContentFromMap(0, makeRaster({{N, N}}), -1);
    sec.loadContentFromMap(2, makeRaster({{0, 1}}), -1);
    sec.createAgentsInSector(list);
    sec.loadContentFromMap(1, makeRaster({{N, N}}), -1);
    sec.initializeAgentsAfterCreation(list);
    auto* o = dynamic_cast<agentO*>(list.getAgentOOfSector(0));
    ASSERT_NE(o, nullptr);
    EXPECT_EQ(o->getParcelList().getNumberOfPlots(), 2);

    const int m = computeDemandsOfMonthTwo(sec);
    ASSERT_GT(sec.getIrrigationWaterDemandAt(0, m), 0.0);
    o->makeWaterDemandExpectation();
    for (int a = 0; a < 3; ++a)
        EXPECT_DOUBLE_EQ(o->getExpCropWaterIrrDmds().getValue(a, m), sec.getIrrigationWaterDemandAt(a, m)) << a;

    o->writeAllCropWaterDataToFile();
    const std::string listing =
        croptest::readFile(testOut("p" + std::to_string(globalTimeHandler.getCurrentModelPeriod()) + "_ca0_ag" +
                                   std::to_string(o->getAgentID()) + "_CropWaterData.tst"));
    EXPECT_NE(listing.find("Actual precipitation\tSector_0\t30\t30\t30\t30\t30\t30\t\n"), std::string::npos) << listing;
    globalTimeHandler.setTestDefaults();
    s().setLandmMdl(0);
}

// A farm household as the run makes it (the agent list's create function,
// the sector's second set-up step) on an irrigated crop-water sector: the
// actual-demand rows of its crop-water data file carry the sector's plant
// irrigation demand per hectare of every activity in every irrigation month.
TEST_F(SectorClimateTest, TheFarmHouseholdsCropWaterDataShowTheSectorsDemand) {
    // One network, segment, population and cluster for the household.
    std::string basicData = croptest::BasicData{}.text();
    basicData.replace(basicData.find(" 0 0 0 0 10 "), 12, " 1 1 1 1 10 ");
    testsupport::writeFile(dat("s1BData.dat"), basicData);
    s().readBasicData();
    globalTimeHandler.setTestDefaults();
    CropGrowthHandler handler(s(), globalTimeHandler);
    startCropWaterHandler(handler);
    GlobalPointers table;
    table.cropGrowthHandler = &handler;
    table.networkLists.push_back(std::make_unique<s_liste>(settings(), globalTimeHandler, 0));
    table.populationLists.push_back(std::make_unique<c_liste>(settings(), globalTimeHandler, currentRandomStream(), 0));
    table.populationLists[0]->addCCluster(writeDat("s1Clu0_0.dat", "0\n0 0\n0 0\n0\n"));
    b_liste list(0, table.networkLists, table.populationLists, table.farmServices(), globalTimeHandler, settings(),
                 globalPointers);
    auto run = makeRunSector(handler, 0);
    sector& sec = *run;
    using water_test::makeRaster;
    using water_test::N;
    sec.createGridFromSectorMap(9, makeRaster({{1, 1}}));
    sec.loadContentFromMap(0, makeRaster({{12, N}}), -1);
    for (int content : {3, 4, 5}) sec.loadContentFromMap(content, makeRaster({{0, 0}}), -1);
    sec.loadContentFromMap(2, makeRaster({{0, 1}}), -1);
    sec.createAgentsInSector(list);
    sec.loadContentFromMap(1, makeRaster({{12, 12}}), -1);
    sec.initializeAgentsAfterCreation(list);
    agentF* f = nullptr;
    for (agent* a = list.getFirstAgent(); a != nullptr && f == nullptr; a = a->getNext()) f = dynamic_cast<agentF*>(a);
    ASSERT_NE(f, nullptr);
    ASSERT_EQ(f->getNumberOfPlots(), 2);

    const int m = computeDemandsOfMonthTwo(sec);
    ASSERT_GT(sec.getIrrigationWaterDemandAt(0, m), 0.0);
    ASSERT_GT(sec.getIrrigationWaterDemandAt(1, m), 0.0);

    const std::string path = testOut("cropWaterData.tst");
    std::FILE* file = std::fopen(path.c_str(), "w");
    ASSERT_NE(file, nullptr);
    f->writeCropWaterData(file);
    std::fclose(file);
    const std::string listing = croptest::readFile(path);
    // One actual-demand row per irrigation month: its last three fields are
    // the sector's demands of the three activities in that month.
    int rows = 0;
    std::istringstream lines(listing);
    for (std::string line; std::getline(lines, line);) {
        if (line.rfind("02", 0) != 0 || line.find("-9999") != std::string::npos) continue;
        std::vector<std::string> fields;
        std::istringstream in(line);
        for (std::string v; std::getline(in, v, '\t');) fields.push_back(v);
        ASSERT_GE(fields.size(), 4u) << line;
        const int month = rows++;
        for (int a = 0; a < 3; ++a) {
            char expected[32];
            std::snprintf(expected, sizeof expected, "%10.4f", sec.getIrrigationWaterDemandAt(a, month));
            EXPECT_EQ(fields[fields.size() - 3 + static_cast<std::size_t>(a)], expected)
                << "activity " << a << ", month " << month << "\n"
                << listing;
        }
    }
    EXPECT_EQ(rows, 6) << listing;
    globalTimeHandler.setTestDefaults();
}
