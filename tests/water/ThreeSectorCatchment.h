// A hand-made catchment of three irrigation sectors for the tests of the
// monthly water: two inflows (ids 5 and 7), ten irrigation methods (flood,
// furrow and eight drip methods, shares summing to 1), 10 ha per sector, and
// routing matrices that send sector 0's return flows to sector 2 and sector
// 2's surface flows back to sector 1.
#pragma once
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "TestSupport.h"
#include "base/ErrorChannel.h"
#include "base/SettingsHandler.h"
#include "utilities/TimeHandler.h"
#include "water/scuenca.h"
#include "water/sector.h"

class CropWater;

namespace water_test {

// Writes the catchment's input files into `datDir` (scenario stub `stub`)
// and builds catchment 1 with its three sectors (the sectors take the run's
// settings and the given crop-water model, which may be null).
inline scuenca& buildThreeSectors(const std::filesystem::path& datDir, const std::string& stub,
                                  std::unique_ptr<scuenca>& catchment, std::vector<std::unique_ptr<sector>>& sectors,
                                  CropWater* cropWater = nullptr) {
    const auto write = [&](const std::string& name, const std::string& text) {
        testsupport::writeFile(datDir / (stub + name), text);
    };
    write("NirtIrrigationMethods1.dat",
          "10\nFlood 0 0.5 0.2 0.1 0.2\nFurrow 0 0.4 0.6 0 0\nDrip2 0 1 0 0 0\nDrip3 0 1 0 0 0\n"
          "Drip4 0 1 0 0 0\nDrip5 0 1 0 0 0\nDrip6 0 1 0 0 0\nDrip7 0 1 0 0 0\nDrip8 0 1 0 0 0\n"
          "Drip9 0 1 0 0 0\n");
    // Row = receiving sector, column = sending sector.
    write("NirtSurfaceRunoff1.dat", "3 3\n0 0 0\n0 0 0.4\n0.5 0 0\n");
    write("NirtLateralFlows1.dat", "3 3\n0 0 0\n0 0 0\n0.2 0 0\n");
    catchment = std::make_unique<scuenca>(1, settings(), globalTimeHandler);
    const double shares[3][2] = {{0.5, 0.0}, {0.3, 0.5}, {0.2, 0.5}};
    for (int i = 0; i < 3; ++i) {
        catchment->addSector();
        auto sec = std::make_unique<sector>("Sec" + std::to_string(i), 1, catchment.get(), i, cropWater, nullptr,
                                            nullptr, nullptr, settings(), globalTimeHandler,
                                            WaterSettings::fromRun(settings(), globalTimeHandler));
        sec->setGisId(100 + i);
        sec->setHectares(10.0);
        sec->setWaterSystemEfficiency(1.0);
        MatrixDouble share(2, 1);
        MatrixDouble capacity(2, 1);
        for (int k = 0; k < 2; ++k) {
            share.setValue(k, 0, shares[i][k]);
            capacity.setValue(k, 0, 1000.0);
        }
        sec->setInflows(share, capacity);
        sectors.push_back(std::move(sec));
    }
    catchment->initializeEmptyCatchment();
    // Inflow 5 brings 100 x (m + 1) in month m, inflow 7 40 x (m + 1).
    MatrixDouble inflows(2, 13);
    inflows.setValue(0, 0, 5);
    inflows.setValue(1, 0, 7);
    for (int m = 0; m < 12; ++m) {
        inflows.setValue(0, m + 1, 100.0 * (m + 1));
        inflows.setValue(1, m + 1, 40.0 * (m + 1));
    }
    catchment->setStaticInflowTable(inflows);
    catchment->useStaticInflows();
    catchment->readRoutingMatrices();
    catchment->readIrrigationMethods();
    return *catchment;
}

class ThreeSectorCatchment : public testsupport::TempDirTest {
protected:
    ThreeSectorCatchment() : TempDirTest("tevra_month", true) {}

    void SetUp() override {
        s().setOUTDIR(dir.string());
        s().setINDIR(dir.string());
        s().setSimulationName("Stub");
        s().setWithIrrigation(1);
        s().setNumInflows(2);
        s().setHydroMdl(1);
        s().setTypen(2);
        s().setPlotSize(1.0);
        s().setDefaultCanalModel();
        s().setSurplusWaterFactor(1.0);
        s().setLpUpperBound(99999.0);
        globalTimeHandler.setTestDefaults();
        std::filesystem::create_directories(dir / "input" / "dat");
        std::filesystem::create_directories(dir / "out" / "test");
    }

    // Builds the catchment; before that, a test may change the settings.
    scuenca& build() {
        scuenca& c = buildThreeSectors(dir / "input" / "dat", "Stub", catchment, sectors);
        return c;
    }

    sector& sec(int i) { return *sectors[static_cast<std::size_t>(i)]; }
    // The inflow factor the catchment scales its table with.
    static double inflowFactor() { return getIrrigFactor(1); }

    std::unique_ptr<scuenca> catchment;
    std::vector<std::unique_ptr<sector>> sectors;
};

// The monthly arrays of one agent as the sector reads and writes them.
struct AgentWater {
    explicit AgentWater(int months)
        : D(months, 0.0), N(months, 0.0), Ext(months, 0.0), S(months, 0.0), WPa(months, 0.0), share(months, 0.0) {}
    std::vector<double> D, N, Ext, S, WPa, share;
    double supply(sector& s, int m, double area, double extra) {
        return s.computeAgentsIrrigationWaterSupplyPerMonth(m, D, N, Ext, S, area, extra, WPa, share);
    }
};

}  // namespace water_test
