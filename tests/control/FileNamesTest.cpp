/*
 * Pins the exact text of the file names built from the settings, and of the name tables behind
 * them. A file type picks the folder, pattern and extension, a content id picks the stem, and up
 * to six indices fill the rest. Directories, simulation name and flags come from the run-wide
 * settings, so a test sets them before it asks for a name. Lookups that fail softly print to
 * standard output, which the tests capture; fatal ones are checked by their message.
 */
#include <gtest/gtest.h>

#include <map>
#include <string>

#include "ControlTestSupport.h"
#include "base/SettingsHandler.h"

using controltest::fatalMessageOf;
using controltest::writeFile;

namespace {
class FileNamesTest : public controltest::SettingsFixture {
protected:
    // The base SetUp points the output at the temporary directory; the short fixed names set after
    // it take its place, so expected paths can be written out in full. The directory itself stays
    // available as dir.
    void SetUp() override {
        SettingsFixture::SetUp();
        s().setInputDirectory("IN");
        s().setOutputDirectory("OUT");
        s().setSimulationName("s1");
    }
};
}  // namespace

TEST_F(FileNamesTest, EveryFileTypeBuildsItsDirectoryAndName) {
    // Types 16 to 18 return these names as they stand, with no directory, simulation name or index
    // added.
    s().setPrecipitationFileOverride("precip.txt");
    s().setEvapotranspirationFileOverride("etp.txt");
    s().setMarketFileOverride("market.txt");
    struct Case {
        int type, content, i1, i2, i3, i4, i5, i6;
        const char* expected;
    };
    // The indices i1, i2 and i3 are catchment, year and month, and -1 means not given. Type 3 with
    // -1, 7, 11 gives CatchMap0, because the 0 stands there even without a catchment, and then
    // _07_11. Type 8 joins i4 and i5 without padding, so 150 and 2 become 1502. Type 15 takes its
    // last number from i6, and type 11 leaves out its indices and the extension.
    const Case cases[] = {
        {0, 9, 2, -1, -1, -1, -1, -1, "IN/input/gis/CatchMap02Sector.txt"},
        {1, 2, 0, 5, -1, -1, -1, -1, "IN/input/gis/s1CatchMap00Soil_05.asc"},
        {2, 22, 1, 12, -1, -1, -1, -1, "OUT/out/s1CatchMap01cropAct_12.asc"},
        {3, 22, -1, 7, 11, -1, -1, -1, "OUT/out/s1CatchMap0cropAct_07_11.asc"},
        {4, 1100, -1, -1, -1, -1, -1, -1, "IN/input/dat/s1BData.dat"},
        {5, 1112, 0, -1, -1, -1, -1, -1, "IN/input/dat/s1NirtRiverFlows0.dat"},
        {5, 1101, 12, -1, -1, -1, -1, -1, "IN/input/dat/s1Market12.dat"},
        {6, 1118, -1, 3, -1, -1, -1, -1, "IN/input/dat/s1CropYields03.dat"},
        {7, 1118, -1, 3, 4, -1, -1, -1, "IN/input/dat/s1CropYields03_04.dat"},
        {8, 1104, -1, -1, -1, 1, 0, -1, "IN/input/dat/s1MILP10.dat"},
        {8, 1104, -1, -1, -1, 150, 2, -1, "IN/input/dat/s1MILP1502.dat"},
        {9, 1114, -1, -1, -1, -1, -1, -1, "OUT/out/test/s1Region.tst"},
        {9, 1115, 3, -1, -1, -1, -1, -1, "OUT/out/test/s1CropWat3.tst"},
        {10, 1127, -1, -1, -1, -1, -1, -1, "OUT/out/test/s1LanduseByCatchment__.out.tst"},
        {10, 1127, 1, 2, 3, -1, -1, -1, "OUT/out/test/s1LanduseByCatchment1_02_03.out.tst"},
        {11, 1127, 4, 5, 6, -1, -1, -1, "OUT/out/s1LanduseByCatchment"},
        {12, 1127, 4, -1, -1, -1, -1, -1, "OUT/out/s1LanduseByCatchment4.out"},
        {13, 1112, 0, -1, -1, -1, -1, -1, "IN/input/dat/s1NirtRiverFlows_coupl.dat"},
        {13, 1112, 7, -1, -1, -1, -1, -1, "IN/input/dat/s1NirtRiverFlows_coupl.dat"},
        {13, 1114, -1, -1, -1, -1, -1, -1, "IN/input/dat/s1Region_coupl.dat"},
        {14, 1127, 0, 10, 9, -1, -1, -1, "OUT/out/s1LanduseByCatchment0_10_09.out"},
        {15, 36, 1, -1, -1, -1, -1, 3, "IN/input/gis/CatchMap01LUGrid03.txt"},
        {15, 36, -1, -1, -1, -1, -1, 12, "IN/input/gis/CatchMap0LUGrid12.txt"},
        {16, 1120, 0, -1, -1, -1, -1, -1, "precip.txt"},
        {17, 1121, 0, -1, -1, -1, -1, -1, "etp.txt"},
        {18, 1101, 3, -1, -1, -1, -1, -1, "market.txt"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(fullTevraFilename(c.type, c.content, c.i1, c.i2, c.i3, c.i4, c.i5, c.i6), c.expected)
            << "type " << c.type << " content " << c.content;
    }
}

TEST_F(FileNamesTest, DefaultDirectoriesKeepTheirDoubledSeparator) {
    // A slash is added even though the directory already ends in one, so ./ becomes .//input.
    s().setInputDirectory("./");
    EXPECT_EQ(s().getFullTevraFilename(4, 1100, -1, -1, -1, -1, -1, -1), ".//input/dat/s1BData.dat");
}

TEST_F(FileNamesTest, GisFolderOptionNamesTheGisDirectory) {
    s().setGisFolder("maps");
    EXPECT_EQ(s().getFullTevraFilename(0, 3, 0, -1, -1, -1, -1, -1), "IN/input/maps/CatchMap00Clu.txt");
}

TEST_F(FileNamesTest, YearAndMonthIndicesArePaddedBelowTenAndLimitedTo99) {
    struct Case {
        int i2;
        const char* expected;
    };
    // Numbers below ten get a leading 0, so 9 becomes _09 and 10 stays _10. The value -1 leaves
    // the place after the underscore empty, while -5 is padded like a small number and becomes
    // _0-5.
    const Case cases[] = {{0, "_00"}, {9, "_09"}, {10, "_10"}, {99, "_99"}, {-1, "_"}, {-5, "_0-5"}};
    for (const Case& c : cases) {
        const std::string name = s().getFullTevraFilename(2, 22, -1, c.i2, -1, -1, -1, -1);
        EXPECT_EQ(name, std::string("OUT/out/s1CatchMap0cropAct") + c.expected + ".asc") << c.i2;
    }
    struct Fatal {
        int type, i1, i2, i3;
        const char* message;
    };
    // An index of 100 is the first past the limit, and the message names the part that is too
    // high. Undefined types end in one of two messages: -1, 19 and 100 reach the one that gives
    // the number, 101 the other.
    const Fatal fatals[] = {
        {4, 100, -1, -1, "Error in <string getFilename>\ncatchmentID[100] too high\n"},
        {4, -1, 100, -1, "Error in <string getFilename>\nyear[100] too high\n"},
        {4, -1, -1, 100, "Error in <string getFilename>\nmonth[100] too high\n"},
        // The catchment is checked first, even for a type that is undefined.
        {101, 100, 100, 100, "Error in <string getFilename>\ncatchmentID[100] too high\n"},
        {19, -1, -1, -1, "Cannot find output filename for content type[19]\n"},
        {100, -1, -1, -1, "Cannot find output filename for content type[100]\n"},
        {-1, -1, -1, -1, "Cannot find output filename for content type[-1]\n"},
        {101, -1, -1, -1, "Error in <getFullTevraFilename>\nFileTypeEnum not defined\n"},
    };
    for (const Fatal& f : fatals) {
        // The failure is caught in this process, so the loop can go on to the next case.
        EXPECT_EQ(fatalMessageOf([&] { (void)s().getFullTevraFilename(f.type, 1100, f.i1, f.i2, f.i3, -1, -1, -1); }),
                  f.message);
    }
}

TEST_F(FileNamesTest, ContentNamesFollowTheTable) {
    // A name does not identify an id: Pop belongs to 5 and 1107, Clu to 3 and 1108. Ids without a
    // row, such as 101 or 1134, are gaps for which the loop below expects the failure text, so a
    // content id added within its range needs a row here too.
    const std::map<int, const char*> names = {
        {0, "Farm"},
        {1, "Prop"},
        {2, "Soil"},
        {3, "Clu"},
        {4, "Netw"},
        {5, "Pop"},
        {6, "MapColor"},
        {7, "Distance"},
        {8, "UserMapID"},
        {9, "Sector"},
        {10, " -- internal -- "},
        {11, "N"},
        {12, "P"},
        {13, "K"},
        {14, "A"},
        {15, "C"},
        {16, "SL"},
        {17, "Se"},
        {18, "SlopeLength"},
        {19, "SlopeErosion"},
        {20, "SoilCond"},
        {21, " -- internal -- "},
        {22, "cropAct"},
        {23, "Precip"},
        {24, "ReuseFactor"},
        {25, " -- internal -- "},
        {26, "SoilMoisture"},
        {27, "SoilMoist05"},
        {28, "SoilMoist1"},
        {29, "ETpot"},
        {30, "ETreal"},
        {31, "SurfaceRunoff"},
        {32, "Percolation"},
        {33, "Baseflow"},
        {34, "GroundwaterRecharge"},
        {35, "IrrigGrid"},
        {36, "LUGrid"},
        {37, "LUwasim"},
        {38, "ETdiff"},
        {39, "FlowMat"},
        {40, "tanalys"},
        {41, "digitElevMod"},
        {42, "IrrigQuant"},
        {43, "InterceptionEvaporation"},
        {44, "ThroughfallToSoil"},
        {45, " -- internal -- "},
        {46, "EtrToEtpot"},
        {47, "IrrigHightMm"},
        {48, "contENDMONTHLY"},
        {100, "Yields"},
        {102, "Udef"},
        {103, "ParcelGroups"},
        {104, "RentalPayments"},
        {1000, "LUTable"},
        {1001, "IrrigTable"},
        {1002, "contENDCOUPLTABLE"},
        {1100, "BData"},
        {1101, "Market"},
        {1102, "PCrops"},
        {1103, "Soils"},
        {1104, "MILP"},
        {1105, "Livest"},
        {1106, "Seg"},
        {1107, "Pop"},
        {1108, "Clu"},
        {1109, "NirtCalibrationFactor"},
        {1110, "NirtSurfaceRunoff"},
        {1111, "NirtLateralFlows"},
        {1112, "NirtRiverFlows"},
        {1113, "NirtIrrigationMethods"},
        {1114, "Region"},
        {1115, "CropWat"},
        {1116, "CropExt"},
        {1117, "CropSimilarity"},
        {1118, "CropYields"},
        {1119, "EffectivePrecipitation"},
        {1120, "ActualPrecipitation"},
        {1121, "PotentialEvapotranspiration"},
        {1122, "FloodFactor"},
        {1123, "RandomWaterRights"},
        {1124, "ActualWaterRights"},
        {1125, "InfrastructureProjects"},
        {1126, "ExistingRentalContracts"},
        {1127, "LanduseByCatchment"},
        {1128, "TimeHandler"},
        {1129, "IrrigationFactors"},
        {1130, "SpatialExchangeInfo"},
        {1131, "SoilToNRU"},
        {1132, "LandMarkets"},
        {1133, "InvestmentsAttachedToLand"},
        {1136, "notInit"},
        {1139, "noTypeDefined"},
        {1140, "EMPTY"},
    };
    // Every id from -5 to 1145 either has its name or falls to the failure text.
    for (int id = -5; id <= 1145; ++id) {
        const auto it = names.find(id);
        ::testing::internal::CaptureStdout();
        // Output is captured around this one call, so the printed text belongs to this id alone.
        const std::string name = getContentName(id);
        const std::string printed = ::testing::internal::GetCapturedStdout();
        if (it != names.end()) {
            EXPECT_EQ(name, it->second) << id;
            EXPECT_EQ(printed, "") << id;
        } else {
            EXPECT_EQ(name, "CONTENT_NOT_INITIALIZED IN BASICSTRINGS") << id;
            EXPECT_EQ(printed, " Cannot find content when searching string: " + std::to_string(id) + "\n");
        }
        EXPECT_EQ(getContentNameCopy(id), name);
        EXPECT_EQ(getContentNameCopy2(id), name);
    }
}

TEST_F(FileNamesTest, UnknownContentStandsInTheFileName) {
    ::testing::internal::CaptureStdout();
    // Id 1134 lies in a gap of the content table. The run is not stopped: a line is printed, and
    // the failure text becomes the stem between s1 and .dat.
    const std::string name = s().getFullTevraFilename(4, 1134, -1, -1, -1, -1, -1, -1);
    EXPECT_EQ(::testing::internal::GetCapturedStdout(), " Cannot find content when searching string: 1134\n");
    EXPECT_EQ(name, "IN/input/dat/s1CONTENT_NOT_INITIALIZED IN BASICSTRINGS.dat");
}

TEST_F(FileNamesTest, RunDependentContentNames) {
    // Content 2 takes its name from the settings and is Soil unless set; the new name also reaches
    // the file name.
    s().setSoilContentName("Clay");
    EXPECT_EQ(getContentName(2), "Clay");
    EXPECT_EQ(s().getFullTevraFilename(1, 2, 0, 1, -1, -1, -1, -1), "IN/input/gis/s1CatchMap00Clay_01.asc");
    // Flag 69 changes the name of content 1124 from ActualWaterRights to ExLuWaterRights.
    s().setTestFlag(69);
    EXPECT_EQ(getContentName(1124), "ExLuWaterRights");
    EXPECT_EQ(s().getFullTevraFilename(13, 1124, 0, -1, -1, -1, -1, -1), "IN/input/dat/s1ExLuWaterRights_coupl.dat");
}

TEST_F(FileNamesTest, Flag69TakesTheAlternativeCatchmentMapOnlyWhenItExists) {
    // The choice depends on a file on disk, so this test needs a real directory. The calls change
    // one condition at a time: flag off, flag on without the file, flag on with it. The
    // alternative puts ExLuMap in place of CatchMap and keeps the rest.
    s().setInputDirectory(dir.string());
    const std::string gis = dir.string() + "/input/gis/";
    EXPECT_EQ(s().getFullTevraFilename(0, 36, 0, -1, -1, -1, -1, -1), gis + "CatchMap00LUGrid.txt");
    s().setTestFlag(69);
    EXPECT_EQ(s().getFullTevraFilename(0, 36, 0, -1, -1, -1, -1, -1), gis + "CatchMap00LUGrid.txt");
    std::filesystem::create_directories(gis);
    writeFile(gis + "ExLuMap00LUGrid.txt", "x");
    EXPECT_EQ(s().getFullTevraFilename(0, 36, 0, -1, -1, -1, -1, -1), gis + "ExLuMap00LUGrid.txt");
    // Only type 0 has the alternative.
    EXPECT_EQ(s().getFullTevraFilename(15, 36, 0, -1, -1, -1, -1, 0), gis + "CatchMap00LUGrid00.txt");
}

TEST_F(FileNamesTest, Flag50ReportsEveryBuiltName) {
    s().setTestFlag(50);
    ::testing::internal::CaptureStdout();
    (void)s().getFullTevraFilename(4, 1100, -1, -1, -1, -1, -1, -1);
    EXPECT_EQ(::testing::internal::GetCapturedStdout(),
              "    Function <getFullTevraFilename>: Returning IN/input/dat/s1BData.dat\n");
}

TEST_F(FileNamesTest, VeryLongPathsAndNamesAreKeptWhole) {
    // The full path has 6021 characters: 3000, then 11 for /input/dat/, 3000, and 10 for
    // MILP10.dat. Cutting it at a smaller buffer size would fail the comparison.
    const std::string longDir(3000, 'i');
    const std::string longStub(3000, 'n');
    s().setInputDirectory(longDir);
    s().setSimulationName(longStub);
    EXPECT_EQ(s().getFullTevraFilename(8, 1104, -1, -1, -1, 1, 0, -1),
              longDir + "/input/dat/" + longStub + "MILP10.dat");
}

TEST_F(FileNamesTest, GisLayersTranslateBothWays) {
    struct Layer {
        int type;
        const char* name;
        int content;
    };
    // Each row is checked from type to name, from type to content, and from content back to type;
    // the way back needs content numbers that appear once. Row 21 is the fallback for contents
    // without a layer. Layer names are a table of their own: layer 14 is IrrigQuant with content
    // 47, which the content table calls IrrigHightMm.
    const Layer layers[] = {
        {0, "FlowMat", 39},
        {1, "IrrigTable", 1001},
        {2, "LUTable", 1000},
        {3, "IrrigGrid", 35},
        {4, "LUGrid", 36},
        {5, "tanalys", 40},
        {6, "digitElevMod", 41},
        {7, "SoilMoisture", 26},
        {8, "SoilMoist05", 27},
        {9, "SoilMoist1", 28},
        {10, "ETpot", 29},
        {11, "ETreal", 30},
        {12, "ETdiff", 38},
        {13, "Precip", 23},
        {14, "IrrigQuant", 47},
        {15, "SurfaceRunoff", 31},
        {16, "Baseflow", 33},
        {17, "GroundwaterRecharge", 34},
        {18, "InterceptionEvaporation", 43},
        {19, "ThroughfallToSoil", 44},
        {20, "Percolation", 32},
        {21, "NOTYPE", 1139},
    };
    for (const Layer& l : layers) {
        EXPECT_EQ(SettingsHandler::getGisLayerName(l.type), l.name);
        EXPECT_EQ(SettingsHandler::getContentOfGisLayerType(l.type), l.content);
        EXPECT_EQ(SettingsHandler::getGisLayerTypeOfContent(l.content), l.type);
    }
    // 22 is one past the last type and -1 one before the first; their name is unknown, not NOTYPE,
    // although type 22 does get the content of NOTYPE, 1139.
    EXPECT_EQ(SettingsHandler::getGisLayerName(22), "unknown");
    EXPECT_EQ(SettingsHandler::getGisLayerName(-1), "unknown");
    EXPECT_EQ(SettingsHandler::getContentOfGisLayerType(22), 1139);
    EXPECT_EQ(SettingsHandler::getGisLayerTypeOfContent(42), 21);  // named IrrigQuant, yet not layer 14
    EXPECT_EQ(SettingsHandler::getGisLayerTypeOfContent(0), 21);
}

TEST_F(FileNamesTest, CouplingConfigurationFiles) {
    s().setXmlDirectory("cfg");
    EXPECT_EQ(getTdtConfigFilename(3, 9), "cfg/TdtConfigTevra.xml");
    EXPECT_EQ(s().getCouplingConfigFilename(0), "cfg/controller_conf.xml");
    EXPECT_EQ(s().getCouplingConfigFilename(1), "cfg/dataManager_conf.xml");
    EXPECT_EQ(s().getCouplingConfigFilename(3), "cfg/wasimModule_conf.xml");
    ::testing::internal::CaptureStdout();
    // Role 2 has no configuration file: the call prints a notice and returns the bare directory
    // with its slash, so the result is not empty.
    EXPECT_EQ(s().getCouplingConfigFilename(2), "cfg/");
    EXPECT_EQ(::testing::internal::GetCapturedStdout(),
              "Unknown role in coupling, thus no configuration file: \n"
              "   ID of enum type TypeRoleInCoupling: 2\n");
}

TEST_F(FileNamesTest, IrrigationMethodNames) {
    // END closes the list with id 10. It has a name and is printed like a method, so the methods
    // proper are 0 to 9.
    const char* const names[] = {"Flooding",       "Furrow",          "Terrassing", "Drip",
                                 "ImprovedFurrow", "AdvancedFurrow",  "Sprinkler",  "Tape",
                                 "Center Pivot",   "Micro Sprinkler", "END"};
    for (int id = 0; id <= 10; ++id) EXPECT_EQ(SettingsHandler::getIrrigationMethodName(id), names[id]);
    EXPECT_EQ(SettingsHandler::getIrrigationMethodName(11), "not defined! Error!");
    EXPECT_EQ(SettingsHandler::getIrrigationMethodName(-1), "not defined! Error!");

    ::testing::internal::CaptureStdout();
    // Each entry is a tab, the id and the name with nothing between them, and the closing rule
    // follows END on the same line.
    SettingsHandler::printIrrigationMethods();
    EXPECT_EQ(::testing::internal::GetCapturedStdout(),
              " -------------------------\n Irrigation methods defined: \n"
              "\t0Flooding\t1Furrow\t2Terrassing\t3Drip\t4ImprovedFurrow\t5AdvancedFurrow"
              "\t6Sprinkler\t7Tape\t8Center Pivot\t9Micro Sprinkler\t10END"
              " -------------------------\n");
}
