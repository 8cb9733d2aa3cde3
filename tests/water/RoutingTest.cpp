// Routing of return flows between the sectors of a catchment: the routing
// matrices read from their files (or left at zero with a logged warning when
// a file is missing), the month's reports, each sector's external inflow from
// the sectors that reported before it, the column sums, the refusal of
// matrices that do not fit the catchment's sectors and the index checks.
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

using testsupport::capturedStdout;
using testsupport::fatalMessageOf;

namespace fs = std::filesystem;

namespace {

// Follows return flows from the sectors that release them to those that receive them, within one
// catchment. A test builds a catchment with build, writes the two routing matrices and has them
// read; make_derr and make_esc then report a sector's surface and lateral flow, and get_Ext gives
// the inflow a sector receives from the reports made so far. In a matrix the row is the receiving
// sector and the column the releasing one. Reports stay until they are replaced or
// resetReturnFlows clears them, so the order of calls decides the result.
class RoutingTest : public testsupport::TempDirTest {
protected:
    RoutingTest() : TempDirTest("tevra_routing", true) {}
    void SetUp() override {
        s().setOUTDIR(dir.string());
        s().setINDIR(dir.string());
        s().setSimulationName("Stub");
        s().setWithIrrigation(1);
        s().setNumInflows(1);
        // The time handler is a global shared with other tests, so the value is set anew before
        // each test here.
        globalTimeHandler.setNumIrrigationMonths(12);
        fs::create_directories(dir / "input" / "dat");
    }

    // Meant to be called once in a test: sectors is not emptied, so a second call would add to the
    // sectors of a catchment that has just been replaced. The number i serves as sector index and
    // name, and initializeEmptyCatchment runs only when the sectors exist. With n = 0 the
    // catchment has none.
    scuenca& build(int n) {
        catchment = std::make_unique<scuenca>(1, settings(), globalTimeHandler);
        for (int i = 0; i < n; ++i) {
            catchment->addSector();
            sectors.push_back(std::make_unique<sector>("Sec" + std::to_string(i), 1, catchment.get(), i, nullptr,
                                                       nullptr, nullptr, nullptr, settings(), globalTimeHandler,
                                                       WaterSettings::fromRun(settings(), globalTimeHandler)));
        }
        catchment->initializeEmptyCatchment();
        return *catchment;
    }

    // The 1 in the file name is the number that build gives the catchment; the two must agree for
    // the matrices to be found.
    void writeMatrix(const std::string& content, const std::string& text) const {
        testsupport::writeFile(dir / "input" / "dat" / ("Stub" + content + "1.dat"), text);
    }

    // Declared before the sectors so that it is destroyed after them, because each sector was
    // handed a plain pointer to it.
    std::unique_ptr<scuenca> catchment;
    std::vector<std::unique_ptr<sector>> sectors;
};

}  // namespace

// Only row 1, column 0 is filled, so half of sector 0's surface flow goes to sector 1 and nothing
// flows back.
TEST_F(RoutingTest, ReturnFlowsReachOnlySectorsThatAskAfterTheReport) {
    scuenca& c = build(2);
    writeMatrix("NirtSurfaceRunoff", "2 2\n0 0\n0.5 0\n");
    writeMatrix("NirtLateralFlows", "2 2\n0 0\n0 0\n");
    c.readRoutingMatrices();
    // Sector 1 asks before sector 0 reports: nothing yet.
    EXPECT_EQ(c.get_Ext(1), 0.0);
    c.make_derr(0, 10);
    // 0.5 * 10 = 5. The same question gave 0 before the report, so sectors have to be worked
    // through with the releasing one first.
    EXPECT_EQ(c.get_Ext(1), 5.0);
    EXPECT_EQ(c.get_Ext(0), 0.0);
    // A second report of the month replaces the first, in every row.
    c.make_derr(1, 4);
    c.make_derr(1, 6);
    // A report fills the sector's whole column, one entry per receiving row. The 6 stands there in
    // place of the 4 and is not added to it.
    for (int r = 0; r < 2; ++r) EXPECT_EQ(c.getSurfaceReturnFlows().getValue(r, 1), 6.0);
    c.resetReturnFlows();
    EXPECT_EQ(c.get_Ext(0), 0.0);
    EXPECT_EQ(c.get_Ext(1), 0.0);
}

// A sector may also route water to itself: sector 0 has 0.1 on the surface diagonal, and sector 2
// has 1 on the lateral one.
TEST_F(RoutingTest, SurfaceAndLateralFlowsAddUpIncludingTheDiagonal) {
    scuenca& c = build(3);
    writeMatrix("NirtSurfaceRunoff", "3 3\n0.1 0 0\n0.2 0 0\n0.3 0.4 0\n");
    writeMatrix("NirtLateralFlows", "3 3\n0 0 0\n0 0 0\n0.5 0.25 1\n");
    c.readRoutingMatrices();
    c.make_derr(0, 10);
    c.make_esc(0, 4);
    c.make_derr(1, 20);
    c.make_esc(1, 8);
    c.make_esc(2, 2);
    EXPECT_DOUBLE_EQ(c.get_Ext(0), 1.0);
    // Row 2 of both matrices times the reports: 3 + 8 from the surface and 2 + 2 + 2 from lateral
    // flow, 17 in all.
    EXPECT_DOUBLE_EQ(c.get_Ext(2), 0.3 * 10 + 0.4 * 20 + 0.5 * 4 + 0.25 * 8 + 1 * 2);
    // A column sum is the part of one sector's release that is routed anywhere: 0.1 + 0.2 + 0.3 =
    // 0.6 for sector 0.
    EXPECT_DOUBLE_EQ(c.getSurfaceRoutingColumnSum(0), 0.6);
    EXPECT_DOUBLE_EQ(c.getSubsurfaceRoutingColumnSum(2), 1.0);
}

// Only the lateral matrix is written. The missing surface matrix must not stop the run or disturb
// the other one.
TEST_F(RoutingTest, MissingFileLeavesTheMatrixAtZeroWithALoggedWarning) {
    scuenca& c = build(2);
    writeMatrix("NirtLateralFlows", "2 2\n0 0\n1 0\n");
    const std::string printed = capturedStdout([&] { c.readRoutingMatrices(); });
    const std::string name = (dir / "input/dat/StubNirtSurfaceRunoff1.dat").string();
    EXPECT_NE(printed.find(" Cannot find file: " + name + "\n HIT RETURN to quit function \n"), std::string::npos)
        << printed;
    EXPECT_NE(
        testsupport::readFile(dir / "Stub.err")
            .find("Warning: routing matrix file " + name + " not found; catchment[1] routes no water through it\n"),
        std::string::npos);
    // The matrix still has the catchment's size, so reports and inflows can be computed with it.
    EXPECT_EQ(c.getSurfaceRouting().rows(), 2);
    c.make_derr(0, 10);
    c.make_esc(0, 3);
    // Of the 10 surface and 3 lateral units only the lateral ones arrive, 0 * 10 + 1 * 3 = 3.
    EXPECT_EQ(c.get_Ext(1), 3.0);
}

// Both files are checked before the stop, so one message lists every misfit. Rows and columns
// count separately: 3 x 2 is refused although its rows fit.
TEST_F(RoutingTest, MatricesThatDoNotFitTheSectorsAreRefusedWhenRead) {
    const std::string surface = (dir / "input/dat/StubNirtSurfaceRunoff1.dat").string();
    const std::string lateral = (dir / "input/dat/StubNirtLateralFlows1.dat").string();
    const std::string head =
        "Error: the routing matrices of catchment[1] must be 3 x 3 (one row and one column per sector of the "
        "catchment, in the order of the region file):\n";
    const std::string square = "3 3\n0 0 0\n0 0 0\n0 0 0\n";
    struct Case {
        std::string surfaceText, lateralText, misfits;
    };
    const std::vector<Case> cases = {
        {"2 2\n0 0\n0 0\n", square, "  " + surface + " is 2 x 2\n"},
        {square, "3 2\n0 0\n0 0\n0 0\n", "  " + lateral + " is 3 x 2\n"},
        {"4 4\n0 0 0 0\n0 0 0 0\n0 0 0 0\n0 0 0 0\n", "1 1\n0\n",
         "  " + surface + " is 4 x 4\n  " + lateral + " is 1 x 1\n"},
    };
    // One catchment serves all cases, since a refused read can be repeated after the files are
    // rewritten.
    scuenca& c = build(3);
    for (const Case& k : cases) {
        writeMatrix("NirtSurfaceRunoff", k.surfaceText);
        writeMatrix("NirtLateralFlows", k.lateralText);
        EXPECT_EQ(fatalMessageOf([&] { c.readRoutingMatrices(); }), head + k.misfits) << k.misfits;
    }
    // The sector lines that made no sector are listed after the files.
    c.noteLeftOutSector("D (GIS ID 4, left out with -B)");
    c.noteLeftOutSector("E (GIS ID 6, inactive in the region file)");
    writeMatrix("NirtSurfaceRunoff", "4 4\n0 0 0 0\n0 0 0 0\n0 0 0 0\n0 0 0 0\n");
    writeMatrix("NirtLateralFlows", square);
    EXPECT_EQ(fatalMessageOf([&] { c.readRoutingMatrices(); }),
              head + "  " + surface +
                  " is 4 x 4\nSector lines of catchment[1] that made no sector (their rows and columns must not be "
                  "in the matrices): D (GIS ID 4, left out with -B), E (GIS ID 6, inactive in the region file)\n");
}

TEST_F(RoutingTest, CatchmentWithoutSectorsTakesMatricesOfAnySize) {
    // It routes nothing, so its matrices are never used.
    scuenca& none = build(0);
    // Even with a left-out sector noted, the 1 x 1 matrices are accepted and kept at their own
    // size.
    none.noteLeftOutSector("D (GIS ID 4, left out with -B)");
    writeMatrix("NirtSurfaceRunoff", "1 1\n0.5\n");
    writeMatrix("NirtLateralFlows", "1 1\n0.5\n");
    none.readRoutingMatrices();
    EXPECT_EQ(none.getSurfaceRouting().rows(), 1);
}

// Three sectors have the indices 0 to 2, so 3 is the first one refused. The first number in the
// message is the catchment, the second the sector asked for. No matrices are read here; the index
// check does not need them.
TEST_F(RoutingTest, SectorIndexErrors) {
    scuenca& c = build(3);
    EXPECT_EQ(fatalMessageOf([&] { (void)c.get_Ext(3); }), "Error: no 'get_Ext' for sector[1][3]\n");
    EXPECT_EQ(fatalMessageOf([&] { c.make_derr(3, 1.0); }), "Error: no 'make_derr' for sector[1][3]\n");
    EXPECT_EQ(fatalMessageOf([&] { c.make_esc(5, 1.0); }), "Error: no 'make_esc' for sector[1][5]\n");
}

TEST_F(RoutingTest, TraceOfTheExternalInflow) {
    scuenca& c = build(2);
    writeMatrix("NirtSurfaceRunoff", "2 2\n0 0\n1 0\n");
    writeMatrix("NirtLateralFlows", "2 2\n0 0\n0 0\n");
    c.readRoutingMatrices();
    c.make_derr(0, 2.5);
    s().setTestFlag(31);
    // The trace prints the current month, so the global clock is put into a known state first:
    // after the reset, three steps lead to month 3. The total is 1 * 2.5.
    globalTimeHandler.setTestDefaults();
    globalTimeHandler.reset();
    for (int m = 0; m < 3; ++m) globalTimeHandler.advanceMonth();
    const std::string printed = capturedStdout([&] { (void)c.get_Ext(1); });
    EXPECT_EQ(printed, " sectorName : Sec1\n  ID: 1\n  Now month: 3\n Total: 2.5\n  ...period\n");
}
