// A map exported by the region opens in GIS tools as it is: GDAL reads the
// soil map that the valley example exports (-A2, checked byte for byte by
// the scenario case valley_map_exports) with its size, cell size and
// no-data value.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "TestSupport.h"

namespace {

std::string commandOutput(const std::string& command) {
    std::string out;
    std::FILE* pipe = popen(command.c_str(), "r");
    if (pipe == nullptr) return out;
    char buffer[512];
    while (std::fgets(buffer, sizeof buffer, pipe) != nullptr) out += buffer;
    pclose(pipe);
    return out;
}

}  // namespace

TEST(MapExportGisTest, GdalReadsTheExportedGridWithItsHeader) {
    if (std::system("command -v gdalinfo >/dev/null 2>&1") != 0) GTEST_SKIP() << "gdalinfo is not installed";
    const std::string map =
        testsupport::dataPath("cli/valley_map_exports/expected/files/out/valleyCatchMap00Soil_01.asc");
    const std::string info = commandOutput("gdalinfo '" + map + "' 2>&1");
    EXPECT_NE(info.find("Driver: AAIGrid/Arc/Info ASCII Grid"), std::string::npos) << info;
    EXPECT_NE(info.find("Size is 4, 3"), std::string::npos) << info;
    EXPECT_NE(info.find("Pixel Size = (100.000000000000000,-100.000000000000000)"), std::string::npos) << info;
    EXPECT_NE(info.find("NoData Value=-1"), std::string::npos) << info;
}
