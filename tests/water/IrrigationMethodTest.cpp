// Irrigation methods: the catchment's file with its checks, the rescaling to
// a sector's canal efficiency with the canal losses and return shares, the
// flow-type codes, the listings, the catchment handing its methods to its
// sectors, and the missing file.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "TestSupport.h"
#include "base/ErrorChannel.h"
#include "base/SettingsHandler.h"
#include "utilities/TimeHandler.h"
#include "water/IrrigationMethod.h"
#include "water/scuenca.h"
#include "water/sector.h"

using testsupport::capturedStdout;
using testsupport::fatalMessageOf;

namespace fs = std::filesystem;

namespace {

// Takes irrigation methods from a text file into a catchment's table and on into a sector's own
// table, and checks the numbers at both ends. A test writes a methods file, reads it with
// readAllIrrigationMethods and, where sector values matter, passes the table to assignMethods with
// a canal efficiency and a surface share. That call brings the shares to the efficiency as their
// sum and books the rest as canal losses. Directories and simulation name must be set before
// reading, and reading must precede assigning. The last test lets a catchment do the same for two
// sectors.
class IrrigationMethodTest : public testsupport::TempDirTest {
protected:
    IrrigationMethodTest() : TempDirTest("tevra_irrmethods", true) {}
    // The simulation name is the prefix of the methods file and of the log Stub.err, so methodFile
    // and the log checks depend on "Stub". The directory out/test must exist before the last test,
    // which reads .tst files from it.
    void SetUp() override {
        s().setOUTDIR(dir.string());
        s().setINDIR(dir.string());
        s().setSimulationName("Stub");
        fs::create_directories(dir / "input" / "dat");
        fs::create_directories(dir / "out" / "test");
    }

    // Rebuilds the path that the reader derives from input directory, simulation name and
    // catchment number; catchment 3 gives input/dat/StubNirtIrrigationMethods3.dat. If the
    // reader's naming scheme changes, this has to change with it, or the tests write files that
    // are never found.
    std::string methodFile(int catchment) const {
        return (dir / "input" / "dat" / ("StubNirtIrrigationMethods" + std::to_string(catchment) + ".dat")).string();
    }
    void writeMethods(int catchment, const std::string& text) const {
        testsupport::writeFile(methodFile(catchment), text);
    }

    // Two methods, the first with shares summing to 1, the second to 2.
    static constexpr const char* kTwoMethods =
        "2\nFlooding 0.5 0.2 0.1 0.1 0.1\n"
        "Drip 1.0 0.4 0.2 0.2 0.2\n";
};

// Plant availability plus the three return shares of every method is 1.
void expectBalanced(const IrrigationMethodSector& t) {
    // The three return getters already contain the canal losses, which is why the sum is 1 and not
    // the canal efficiency. For Flooding at efficiency 0.8 and surface share 0.5 it is 0.16 for
    // the plant, 0.58 surface, 0.14 lateral and 0.12 deep.
    for (int i = 0; i < t.getNumberOfMethods(); ++i)
        EXPECT_NEAR(
            t.getPlantAvailability(i) + t.getSurfaceReturnShare(i) + t.getLateralReturnShare(i) + t.getDeepLossShare(i),
            1.0, 1e-12)
            << "method " << i;
}

}  // namespace

// Uses one catchment table for two sector tables, so the second assignment also shows that the
// first left its source as it was.
TEST_F(IrrigationMethodTest, FileIsReadAndRescaledToTheCanalEfficiency) {
    writeMethods(3, kTwoMethods);
    IrrigationMethod table(settings());
    EXPECT_EQ(table.readAllIrrigationMethods(3), 2);
    EXPECT_EQ(table.getCatchment(), 3);
    EXPECT_EQ(table.getMethodName(1), "Drip");
    // The catchment table keeps the shares as they stand in the file. Drip still has 1.0 here
    // although its shares sum to 2; only assignMethods brings them to a common sum.
    EXPECT_EQ(table.getFlowShareByType(1, NIGHT_LOSSES), 1.0);
    EXPECT_EQ(table.getFlowShareByType(0, PLANT_AVAILABILITY), 0.2);
    // The total is the sum of the five shares, 1.0 + 0.4 + 0.2 + 0.2 + 0.2 = 2.0. It is what the
    // shares are divided by when a sector takes the method.
    EXPECT_DOUBLE_EQ(table.getMethod(1).total, 2.0);

    // Efficiency 1: both methods get the same shares, whatever their sum.
    IrrigationMethodSector full(settings());
    full.assignMethods(table, 1.0, 0.5);
    // At efficiency 1 nothing is lost in the canal, so the surface share of 0.5 is applied to 0
    // and all three canal values are exactly 0.
    EXPECT_EQ(full.getCanalSurfaceShare(), 0.0);
    EXPECT_EQ(full.getCanalLateralLoss(), 0.0);
    EXPECT_EQ(full.getCanalDeepPercolation(), 0.0);
    EXPECT_DOUBLE_EQ(full.getPlantAvailability(0), full.getPlantAvailability(1));
    // The surface return joins two shares of the file, the night losses of 0.5 and one of the
    // shares of 0.1. Drip arrives at the same 0.6 because its 1.0 and 0.2 are halved first.
    EXPECT_DOUBLE_EQ(full.getSurfaceReturnShare(0), 0.5 + 0.1);
    EXPECT_DOUBLE_EQ(full.getSurfaceReturnShare(1), full.getSurfaceReturnShare(0));
    expectBalanced(full);

    // Efficiency 0.8 and surface share 0.5.
    IrrigationMethodSector canal(settings());
    canal.assignMethods(table, 0.8, 0.5);
    // The canal loses 1 - 0.8 = 0.2 of the water. The surface share of 0.5 takes 0.1 of that, and
    // the other 0.1 is split 60 to 40 into 0.06 lateral flow and 0.04 deep percolation.
    EXPECT_DOUBLE_EQ(canal.getCanalSurfaceShare(), 0.1);
    EXPECT_NEAR(canal.getCanalLateralLoss(), 0.06, 1e-12);
    EXPECT_NEAR(canal.getCanalDeepPercolation(), 0.04, 1e-12);
    // Both methods end at the canal efficiency, whatever they summed to in the file: Flooding is
    // multiplied by 0.8 / 1 and Drip by 0.8 / 2.
    for (int i = 0; i < 2; ++i) EXPECT_NEAR(canal.getMethod(i).total, 0.8, 1e-12);
    // Drip's 0.4 from the file becomes 0.4 / 2 * 0.8 = 0.16.
    EXPECT_NEAR(canal.getPlantAvailability(1), 0.16, 1e-12);
    // A return share is the method's own rescaled share plus the canal's part: 0.1 * 0.8 = 0.08
    // from the field, to which 0.06 of lateral canal loss is added here and 0.04 of deep
    // percolation in the next check.
    EXPECT_NEAR(canal.getLateralReturnShare(0), 0.08 + 0.06, 1e-12);
    EXPECT_NEAR(canal.getDeepLossShare(0), 0.08 + 0.04, 1e-12);
    EXPECT_NEAR(canal.getCanalLossShare(), 0.2, 1e-12);
    expectBalanced(canal);
    // The catchment table itself is unchanged.
    EXPECT_EQ(table.getFlowShareByType(0, PLANT_AVAILABILITY), 0.2);
}

// Getter and setter treat the codes differently: an unsupported code makes the getter return -1,
// while the setter warns and leaves the table alone. The canal codes have a value only in a
// sector's table.
TEST_F(IrrigationMethodTest, FlowTypeCodes) {
    writeMethods(0, kTwoMethods);
    IrrigationMethod table(settings());
    table.readAllIrrigationMethods(0);
    IrrigationMethodSector sector(settings());
    sector.assignMethods(table, 0.8, 0.5);
    // Code 5 and codes above 8 give -1; a catchment table has no canal codes.
    for (int code : {5, 9, 12}) EXPECT_EQ(sector.getFlowShareByType(0, code), -1.0) << code;
    for (int code : {6, 7, 8}) EXPECT_EQ(table.getFlowShareByType(0, code), -1.0) << code;
    EXPECT_DOUBLE_EQ(sector.getFlowShareByType(1, CANAL_SURFACE_SHARE), 0.1);

    // Codes 6 and 7 set the canal values silently; 8 and unknown codes warn
    // (with the key wait unless test flag 35 is set) and set nothing.
    const std::string quiet = capturedStdout([&] {
        // The canal values belong to the whole sector, so the method index 0 passed here does not
        // matter to the getters below, which take no index.
        sector.setFlowShareByType(0, CANAL_DEEP_PERCOLATION, 0.3);
        sector.setFlowShareByType(0, CANAL_LATERAL_LOSS, 0.2);
    });
    EXPECT_EQ(quiet, "");
    EXPECT_EQ(sector.getCanalDeepPercolation(), 0.3);
    EXPECT_EQ(sector.getCanalLateralLoss(), 0.2);
    const std::string warned = capturedStdout([&] { sector.setFlowShareByType(0, CANAL_SURFACE_SHARE, 0.9); });
    EXPECT_EQ(warned,
              "(Warning: Requesting unknown irrigation method flow; function <setFlowShareByType> )\n"
              "HIT RETURN TO CONTINUE\n");
    // Still the 0.2 * 0.5 from assignMethods; the refused 0.9 has left no trace.
    EXPECT_DOUBLE_EQ(sector.getCanalSurfaceShare(), 0.1);
    // With the flag set the expected text loses its HIT RETURN line but keeps the warning. The
    // flag must come after the capture above, which expects the prompt.
    s().setTestFlag(35);
    EXPECT_EQ(capturedStdout([&] { table.setFlowShareByType(0, -1, 0.9); }),
              "(Warning: Requesting unknown irrigation method flow; function <setFlowShareByType> )\n");
    // The screen message does not say which code was asked for; the log entry does, so both are
    // checked.
    EXPECT_NE(testsupport::readFile(dir / "Stub.err").find("Warning: unknown irrigation method flow type[-1]"),
              std::string::npos);

    // Method indices are checked; the stop names the methods file and the
    // methods it lists.
    const std::string listed = (dir / "input" / "dat" / "StubNirtIrrigationMethods0.dat").string() +
                               " lists 2 irrigation methods (its first value)\n";
    // With two methods the valid indices are 0 and 1, so 2 is the first one above the range and -1
    // the first below it. The sector's table reports the catchment number and methods file of the
    // table it was filled from.
    EXPECT_EQ(fatalMessageOf([&] { (void)sector.getPlantAvailability(2); }),
              "Error: irrigation method[2] requested; catchment[0] has methods 0 to 1\n" + listed);
    EXPECT_EQ(fatalMessageOf([&] { (void)table.getMethodName(-1); }),
              "Error: irrigation method[-1] requested; catchment[0] has methods 0 to 1\n" + listed);
}

// Rescaling divides by the sum of the shares, which is 0 here. Such a method keeps its zeros and
// total 0 instead of being raised to 0.8, and the log names it by index, name and catchment.
TEST_F(IrrigationMethodTest, SharesOfZeroAreLeftAsTheyAreAndNoMethodsCannotBeAssigned) {
    writeMethods(0, "1\nNone 0 0 0 0 0\n");
    IrrigationMethod table(settings());
    table.readAllIrrigationMethods(0);
    IrrigationMethodSector sector(settings());
    sector.assignMethods(table, 0.8, 0.5);
    EXPECT_EQ(sector.getPlantAvailability(0), 0.0);
    EXPECT_EQ(sector.getMethod(0).total, 0.0);
    EXPECT_NE(testsupport::readFile(dir / "Stub.err")
                  .find("Warning: irrigation method[0] (None) of catchment[0] has shares summing to 0"),
              std::string::npos);

    writeMethods(1, "0\n");
    IrrigationMethod empty(settings());
    // A count of 0 is accepted when the file is read; the stop comes only when a sector tries to
    // take over the empty table.
    EXPECT_EQ(empty.readAllIrrigationMethods(1), 0);
    IrrigationMethodSector none(settings());
    // Captured only to keep the stop's output out of the test log; the text itself is not checked.
    testing::internal::CaptureStdout();
    EXPECT_THROW(none.assignMethods(empty, 1.0, 0.5), FatalError);
    testing::internal::GetCapturedStdout();
}

// Each case is a file that must stop the reading. The variable number in a message counts the
// values from 0 through the whole file: the count is 0, and a method takes six places, its name
// and five shares. In "short" the first method fills 1 to 6, Drip is 7, and the missing share is
// 8.
TEST_F(IrrigationMethodTest, FileErrors) {
    struct Case {
        const char* name;
        const char* text;
        // Null means that only the start of the message is compared. Those cases must begin with
        // "Error: ", which the scan messages do not, so a refused count is told apart from a value
        // that could not be read.
        const char* message;
    };
    const Case cases[] = {
        {"no count", "",
         "\nError[-1] when scanning input file\nCheck input variable[0]\nError when reading: Number of "
         "Methods\nBecause it reaches EOF.\n"},
        {"bad share", "1\nFlood 0.1 x",
         "\nError[0] when scanning input file\nCheck input variable[3]\nError when reading: Method Plant Water "
         "Availability\n"},
        {"short", "2\nFlood 0.1 0.2 0.3 0.2 0.2\nDrip",
         "\nError[-1] when scanning input file\nCheck input variable[8]\nError when reading: Method Surface Runoffs "
         "Night\nBecause it reaches EOF.\n"},
        {"negative count", "-2\n", nullptr},
        {"count beyond the file", "100000000\nFlood 0.1 0.2 0.3 0.2 0.2\n", nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        writeMethods(0, c.text);
        IrrigationMethod table(settings());
        const std::string message = fatalMessageOf([&] { table.readAllIrrigationMethods(0); });
        if (c.message != nullptr)
            EXPECT_EQ(testsupport::withoutReadFailedLine(message), c.message);
        else
            EXPECT_EQ(message.rfind("Error: ", 0), 0u) << message;
    }
}

// The stop ends the run with a status, so the calls are made inside runCaptured, which hands back
// status and output together.
TEST_F(IrrigationMethodTest, MissingFileListsTheDirectoryWaitsAndStops) {
    // The file is empty because only its name matters: finding it in the output shows that a
    // directory listing was printed.
    testsupport::writeFile(dir / "marker.txt", "");
    const auto outcome = testsupport::runCaptured([&] {
        IrrigationMethod table(settings());
        table.readAllIrrigationMethods(4);
    });
    EXPECT_EQ(outcome.status, 1);
    const std::string name = methodFile(4);
    EXPECT_NE(outcome.output.find("Warning: " + name +
                                  " not found\n\n Error in function "
                                  "<IrrigationMethod::readAllIrrigationMethods>:\n Cannot find file: \n<" +
                                  name + ">\n"),
              std::string::npos)
        << outcome.output;
    EXPECT_NE(outcome.output.find("marker.txt\n"), std::string::npos);
    EXPECT_NE(outcome.output.find("Error when opening " + name + "\n"), std::string::npos);
}

TEST_F(IrrigationMethodTest, Listings) {
    writeMethods(0, "2\nFurrow12 0.1 0.6 0.1 0.1 0.1\nSprinkler 0.1 0.6 0.1 0.1 0.1\n");
    IrrigationMethod table(settings());
    table.readAllIrrigationMethods(0);
    IrrigationMethodSector sector(settings());
    // Efficiency 0.5 halves the shares, since both methods sum to 1: 0.6 becomes 0.30 and 0.1
    // becomes 0.05. The canal loses 0.5, of which 0.2 * 0.5 = 0.10 is surface flow; the remaining
    // 0.4 splits into 0.24 lateral and 0.16 deep.
    sector.assignMethods(table, 0.5, 0.2);

    std::ostringstream row;
    sector.writeMethodRow(0, row);
    // Eight values and one separator.
    EXPECT_EQ(row.str(), "Furrow12\t0.30\t0.05\t0.05\t0.05\t0.05 \t|\t0.16\t0.24\t0.10\n");
    std::ostringstream catchmentRow;
    table.writeMethodRow(1, catchmentRow);
    // The catchment's row shows the unscaled shares and ends after the separator, as this table
    // has no canal values. Plant availability comes first in a row although it is second in the
    // file.
    EXPECT_EQ(catchmentRow.str(), "Sprinkler\t0.60\t0.10\t0.10\t0.10\t0.10 \t|\t\n");

    // A name of 8 characters takes two tabs on screen, one of 9 characters one.
    const std::string screen = capturedStdout([&] { sector.printSectorMethodsOnScreen(); });
    EXPECT_NE(screen.find("Furrow12\t\t0.30\t0.05\t0.05\t0.05\t0.05 |\t0.16\t0.24\t0.10\n"), std::string::npos)
        << screen;
    EXPECT_NE(screen.find("Sprinkler\t0.30\t"), std::string::npos);
    // These columns hold field and canal parts together: surface 0.05 + 0.05 + 0.10 = 0.20,
    // lateral 0.05 + 0.24 = 0.29, deep 0.05 + 0.16 = 0.21. With the plant's 0.30 they make 1.
    EXPECT_NE(screen.find("Method\tName \t\tSurface\tLateral\tDeep\nID    \t     \t\tbeta   \tgamma  \tloss\n"
                          "--------------------------------------------\n0\tFurrow12\t\t0.2000\t0.2900\t0.2100\n"
                          "1\tSprinkler\t0.2000\t0.2900\t0.2100\n"),
              std::string::npos)
        << screen;

    sector.writeToFile_Sector((dir / "sector.tst").string());
    // The second call must add to the file and not replace it. The search from position 10 further
    // down skips the first heading and so finds only a second one.
    sector.appendToFile_Sector((dir / "sector.tst").string());
    const std::string file = testsupport::readFile(dir / "sector.tst");
    EXPECT_EQ(file.rfind(" ---> NEW IRRIGATION SECTOR \n\n  canalEfficiency:\t0.5\n\n  canalSurfaceShare:\t0.1\n", 0),
              0u)
        << file;
    EXPECT_NE(file.find("  --> In detail: \n\n   IrrigationMethods  (catchment: 0)\n        number of methods: 2\n"),
              std::string::npos);
    EXPECT_NE(
        file.find("Name \tAvail.\tLosses\tRunoff\tFlows  \tPerc\t| \tDeepL\tLatFl\tSurfFlow\t\t\t\t\t\t     | \n"),
        std::string::npos);
    EXPECT_NE(file.find(" ---> NEW IRRIGATION SECTOR ", 10), std::string::npos);

    // A file that cannot be opened: the message, and nothing written.
    const std::string refused =
        capturedStdout([&] { sector.writeToFile_Sector((dir / "no" / "such" / "dir.tst").string()); });
    EXPECT_NE(refused.find("      ERROR;: Cannot execute function: <appendToFile_Sector(string)>\n     Cannot open "
                           "file! \n"),
              std::string::npos)
        << refused;
}

TEST_F(IrrigationMethodTest, CatchmentGivesEverySectorItsCopyWithItsCanalFactor) {
    s().setWithIrrigation(1);
    writeMethods(2, kTwoMethods);
    scuenca catchment(2, settings(), globalTimeHandler);
    std::vector<std::unique_ptr<sector>> sectors;
    const double efficiencies[] = {0.8, 0.6};
    for (double e : efficiencies) {
        // The sector must be added first, because its index is the new count less one. The GIS ids
        // follow from the same count, 41 and 42.
        catchment.addSector();
        sectors.push_back(std::make_unique<sector>("S", 2, &catchment, catchment.getNumberOfSectors() - 1, nullptr,
                                                   nullptr, nullptr, nullptr, settings(), globalTimeHandler,
                                                   WaterSettings::fromRun(settings(), globalTimeHandler)));
        sectors.back()->setCanalEfficiency(e);
        sectors.back()->setGisId(40 + catchment.getNumberOfSectors());
    }
    // Set before the methods are read, as reading them also gives the sectors their canal losses.
    s().setCanalBetaShare(0.5);
    s().setTestFlag(12);
    const std::string printed = capturedStdout([&] { catchment.readIrrigationMethods(); });
    EXPECT_EQ(printed,
              " Irrigation methods modified at sector level (canal efficiency). \n"
              " ... Written final irrigation methods to file: \n      " +
                  (dir / "out/test/IrrigationMethods2_0.tst").string() + "\n");
    EXPECT_EQ(catchment.getIrrigationMethods().getNumberOfMethods(), 2);
    // Canal model type 0: the canal efficiency is the factor.
    EXPECT_NEAR(sectors[0]->getIrrigationMethods().getMethod(0).total, 0.8, 1e-12);
    EXPECT_NEAR(sectors[1]->getIrrigationMethods().getMethod(0).total, 0.6, 1e-12);
    // Drip's 0.4 out of 2 is 0.2, and times the second sector's efficiency of 0.6 it is 0.12.
    EXPECT_NEAR(sectors[1]->getIrrigationMethodValue(1), 0.12, 1e-12);
    // The screen message names only the file of sector 0, yet the file of sector 1 is written too.
    // Its heading pairs the index 1 with GIS id 42.
    const std::string second = testsupport::readFile(dir / "out/test/IrrigationMethods2_1.tst");
    EXPECT_EQ(second.rfind(" ===============================================\n   SECTOR: 1 / GisID: 42\n\n ---> NEW "
                           "IRRIGATION SECTOR \n",
                           0),
              0u)
        << second;
}
