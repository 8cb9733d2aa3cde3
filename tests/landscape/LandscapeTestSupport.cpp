/*
 * Gives the landscape tests their map loader and a fixture that resets the run settings around
 * each test.
 */
#include "landscape/LandscapeTestSupport.h"

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "base/ErrorChannel.h"
#include "landscape/parcelGroup.h"

namespace landscapetest {

// The sign of a coordinate does not count: a farm at column -3 is measured as if it stood at 3.
double FakeFarm::getDistanceToFarmstead(int x, int y) const {
    return std::hypot(std::abs(farmX) - std::abs(x), std::abs(farmY) - std::abs(y));
}

void loadMap(ldscape& landscape, const std::string& fixture, int content) {
    std::ifstream in(testsupport::dataPath("landscape/" + fixture));
    std::vector<std::vector<int>> rows;
    std::string line;
    while (std::getline(in, line)) {
        std::istringstream fields(line);
        std::vector<int> row;
        int v;
        while (fields >> v) row.push_back(v);
        // Blank lines take no grid row, so a cell's row is its place among the lines with numbers.
        if (!row.empty()) rows.push_back(row);
    }
    // A later map reuses the grid and must not be larger; the first needs at least one row, since
    // rows[0] gives the width.
    if (!landscape.isAllocated())
        landscape.allocateGrid(static_cast<int>(rows.size()), static_cast<int>(rows[0].size()));
    for (std::size_t r = 0; r < rows.size(); ++r)
        for (std::size_t c = 0; c < rows[r].size(); ++c)
            landscape.setValueInCell(static_cast<int>(r), static_cast<int>(c), content, 0, rows[r][c]);
}

LandscapeTest::LandscapeTest() : TempDirTest("tevra_landscape") {
    s().setOUTDIR(dir.string());
    s().setSimulationName("t");
    s().setTypen(4);
    s().setPlotSize(1.0);
    std::filesystem::create_directories(dir / "out" / "test");
    (void)std::freopen("/dev/null", "r", stdin);
    // These three settings live outside the fixture object, so the destructor sets them again for
    // the next test.
    setMaxParcelGroupSize(100);
    setParcelGroupDiagonal(0);
    setNumberOfPlotCapacityLayers(1);
}

LandscapeTest::~LandscapeTest() {
    setMaxParcelGroupSize(100);
    setParcelGroupDiagonal(0);
    setNumberOfPlotCapacityLayers(1);
}

std::string LandscapeTest::logText() const {
    const auto path = dir / "t.err";
    return std::filesystem::exists(path) ? testsupport::readFile(path) : std::string();
}

}  // namespace landscapetest
