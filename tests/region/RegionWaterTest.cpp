// The region's water set-up with irrigation: the static inflow table given to
// the catchments with agents, the river-flow series with the fall-back to
// static inflows when one is missing, the refusal of the canal model without
// the crop-water model, and the start values of the water expectations on a
// private calendar.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

#include "base/ErrorChannel.h"
#include "base/SettingsHandler.h"
#include "region/GlobalPointers.h"
#include "region/RegionTestSupport.h"
#include "region/region.h"
#include "utilities/TimeHandler.h"
#include "water/scuenca.h"
#include "water/sector.h"

using regiontest::BasicData;
using regiontest::fatalMessageOf;

namespace {

// Three catchments of one sector each, two inflows (ids 0 and 1).
const char* const kRegion =
    "3\n2\n1\n"
    "a 1 0 0 1 3  0.2 0.9 0.8 0.5 0.4  0.25 0.75  0\n"
    "b 1 0 1 2 4  0.2 0.9 0.8 0.5 0.4  0.5 0.5  0\n"
    "c 1 0 2 3 5  0.2 0.9 0.8 0.5 0.4  0.5 0.5  0\n";

// A series of 2000 and 2001 for inflows 0 and 1: flow of month m = base + m.
std::string series(int base) {
    std::string t = "2000 2 2 1\n";
    for (int id = 0; id < 2; ++id)
        for (int year = 2000; year <= 2001; ++year) {
            t += std::to_string(id) + " " + std::to_string(year);
            for (int m = 0; m < 12; ++m) t += " " + std::to_string(base + 100 * id + m);
            t += "\n";
        }
    return t;
}

class RegionWaterTest : public regiontest::RegionFixture {
protected:
    void read() {
        BasicData data;
        data.catchments = 3;
        data.irrigation = 1;
        useBasicData(data);
        if (afterBasicData) afterBasicData();
        writeData("Region.dat", kRegion);
        writeSectorMaps(3);
        writeIrrigationInputs(3, 2);
        globalTimeHandler.setTestDefaults();
        // The series the tests write are of the northern hemisphere.
        globalTimeHandler.setNorthernHemisphere(true);
        theRegionUnderTest = std::make_unique<region>(table, settings());
        theRegionUnderTest->initGlobalPointers(globalTimeHandler);
        theRegionUnderTest->readRegionFile();
    }
    scuenca& catchment(int c) { return *table.catchments[static_cast<std::size_t>(c)]; }

    GlobalPointers table;
    std::unique_ptr<region> theRegionUnderTest;
    std::function<void()> afterBasicData;
};

}  // namespace

TEST_F(RegionWaterTest, MissingSeriesSwitchesTheRestOfTheRunToStaticInflows) {
    writeData("RiverFlows_FullTimeSeries0.dat", series(1000));
    writeData("RiverFlows_FullTimeSeries2.dat", series(3000));
    read();
    const double f = getIrrigFactor(1);
    // Every catchment with agents holds the static table, scaled.
    for (int c = 0; c < 3; ++c) {
        SCOPED_TRACE(c);
        EXPECT_DOUBLE_EQ(catchment(c).get_monatl_N(1, 2), 22 * f);
        EXPECT_EQ(catchment(c).getStaticInflowTable().getValue(1, 3), 22.0);
        EXPECT_EQ(table.getSector(c, 0)->getInflowIdAt(1), 1);
    }
    // The first keeps its series; from the missing second one on, static.
    EXPECT_TRUE(catchment(0).getDynamicFlowsFlag());
    EXPECT_FALSE(catchment(1).getDynamicFlowsFlag());
    EXPECT_FALSE(catchment(2).getDynamicFlowsFlag());
    EXPECT_EQ(getDynamicsOffInflows(), 1);
    const std::string log = errorLog();
    const std::string warning =
        "\nWarning in region::initializeCatchmentNirtAndInflows():\nFound inconsistent input "
        "data.\n ... According to BasicData (or additional speci"
        "fication with -Z###),\n ... "
        "inflows should be dynamic, but input file does not exist:\n     <" +
        (datDir() / "s1RiverFlows_FullTimeSeries1.dat").string() +
        ">\n ... Will therefore switch to static inflows (_NirtRiverFlows0.dat).\n";
    const auto first = log.find(warning);
    EXPECT_NE(first, std::string::npos) << log;
    EXPECT_EQ(log.find("Warning in region::initializeCatchmentNirtAndInflows", first + warning.size()),
              std::string::npos)
        << log;
    // The routing matrices are missing too: zero routing, a warning each.
    EXPECT_NE(log.find("Warning: routing matrix file " + (datDir() / "s1NirtSurfaceRunoff2.dat").string()),
              std::string::npos);
    EXPECT_EQ(catchment(2).getSurfaceRouting().rows(), 1);
    // Every catchment of the run has its water matrices, one row and column
    // per sector, zero until routing or return flows fill them.
    for (int c = 0; c < 3; ++c) {
        SCOPED_TRACE(c);
        EXPECT_EQ(catchment(c).getSubsurfaceRouting().rows(), 1);
        EXPECT_EQ(catchment(c).getSurfaceReturnFlows().rows(), 1);
        EXPECT_EQ(catchment(c).getLateralReturnFlows().cols(), 1);
        EXPECT_EQ(catchment(c).getLateralReturnFlows().getValue(0, 0), 0.0);
    }
    // The series of catchment 0 gives its inflows of a year.
    catchment(0).setInflowsOfYearFromRiverFlows(2001, 0.0, "BOTH");
    EXPECT_DOUBLE_EQ(catchment(0).get_monatl_N(1, 4), 1104 * f);
}

TEST_F(RegionWaterTest, StaticInflowsByChoiceLookAtNoSeries) {
    writeData("RiverFlows_FullTimeSeries0.dat", series(1000));
    afterBasicData = [&] { s().setDynamicsOffInflows(1); };
    read();
    EXPECT_FALSE(catchment(0).getDynamicFlowsFlag());
    EXPECT_EQ(errorLog().find("Warning in region::initializeCatchmentNirtAndInflows"), std::string::npos);
}

// Both hydrology switches that run the canal model; without irrigation the
// switch is accepted with any crop model (the scenario case
// valley_external_crops_hydrology2 runs HYDRO_MDL 2 with the external model).
TEST_F(RegionWaterTest, CanalModelWithoutTheCropWaterModelIsRefused) {
    for (const int hydro : {1, 2}) {
        SCOPED_TRACE(hydro);
        afterBasicData = [&] { s().setHydroMdl(hydro); };
        EXPECT_EQ(fatalMessageOf([&] { read(); }),
                  "Error: irrigation with the canal model (HYDRO_MDL " + std::to_string(hydro) +
                      ") needs the crop-water model (CROPG_MDL 2), but CROPG_MDL is 0\nCheck the basic-data file\n");
    }
}

TEST_F(RegionWaterTest, StartValuesLeaveTheRunCalendarWhereItIs) {
    read();
    globalTimeHandler.reset();
    globalTimeHandler.advanceMonth();
    const int month = globalTimeHandler.getCurrentModelMonth();
    const int calendarMonth = globalTimeHandler.getMonth();
    const int year = globalTimeHandler.getYear();
    theRegionUnderTest->computeStartValuesForAgentWaterExpectations(globalTimeHandler);
    EXPECT_EQ(globalTimeHandler.getCurrentModelMonth(), month);
    EXPECT_EQ(globalTimeHandler.getMonth(), calendarMonth);
    EXPECT_EQ(globalTimeHandler.getYear(), year);
}
