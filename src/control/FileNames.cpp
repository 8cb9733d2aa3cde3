// Names of the scenario's files, built from a file type, a content id and up
// to six indices, and the fixed names of contents, GIS layers, coupling roles
// and irrigation methods; the list of spatial exports, which names their
// contents.
#include <array>
#include <cstdio>
#include <string>
#include <string_view>

#include "base/ErrorChannel.h"
#include "base/SettingsHandler.h"
#include "utilities/FileHelpers.h"

namespace {

// Builds the paths of the scenario's input and output files and supplies the names that go into
// them. getFullTevraFilename picks a directory and a pattern by file type, turns the indices into
// text and gets the middle part from getContentName, which in turn consults the GIS layer table
// and two fixed name lists. The directories, the simulation name and the override paths come from
// dirNames, which must be filled first. The listing of spatial exports uses the same content
// names, because an export number is also a content id.
struct GisLayer {
    const char* name;
    int contentId;
};

// Layer types 0 to 21 with the content id each stands for.
constexpr std::array<GisLayer, 22> kGisLayers{{
    {"FlowMat", 39},
    {"IrrigTable", 1001},
    {"LUTable", 1000},
    {"IrrigGrid", 35},
    {"LUGrid", 36},
    {"tanalys", 40},
    {"digitElevMod", 41},
    {"SoilMoisture", 26},
    {"SoilMoist05", 27},
    {"SoilMoist1", 28},
    {"ETpot", 29},
    {"ETreal", 30},
    {"ETdiff", 38},
    {"Precip", 23},
    {"IrrigQuant", 47},
    {"SurfaceRunoff", 31},
    {"Baseflow", 33},
    {"GroundwaterRecharge", 34},
    {"InterceptionEvaporation", 43},
    {"ThroughfallToSoil", 44},
    {"Percolation", 32},
    {"NOTYPE", 1139},
}};

// Index of the NOTYPE entry, the last in the table, and the answer for contents without a layer.
// It must move along if layers are added before that entry.
constexpr int kNoGisLayerType = 21;
// Content id of the same NOTYPE entry, returned for layer types outside the table.
constexpr int kNoTypeDefinedContent = 1139;

// Map contents 0 to 104 that have a fixed name; an empty entry has none.
// Content 2 (the soil) and the contents named after GIS layers are handled
// in getContentName.
const char* fixedMapContentName(int id) {
    // A null result is not an error: getContentName then goes on to the input contents.
    switch (id) {
        case 0: return "Farm";
        case 1: return "Prop";
        case 3: return "Clu";
        case 4: return "Netw";
        case 5: return "Pop";
        case 6: return "MapColor";
        case 7: return "Distance";
        case 8: return "UserMapID";
        case 9: return "Sector";
        case 10: return " -- internal -- ";
        case 11: return "N";
        case 12: return "P";
        case 13: return "K";
        case 14: return "A";
        case 15: return "C";
        case 16: return "SL";
        case 17: return "Se";
        case 18: return "SlopeLength";
        case 19: return "SlopeErosion";
        case 20: return "SoilCond";
        case 21: return " -- internal -- ";
        case 22: return "cropAct";
        case 24: return "ReuseFactor";
        case 25: return " -- internal -- ";
        case 37: return "LUwasim";
        case 45: return " -- internal -- ";
        case 46: return "EtrToEtpot";
        // This name differs from that of GIS layer 14, although the layer carries content id 47.
        // The layer's name, IrrigQuant, goes to content 42.
        case 47: return "IrrigHightMm";
        case 48: return "contENDMONTHLY";
        case 100: return "Yields";
        case 102: return "Udef";
        case 103: return "ParcelGroups";
        case 104: return "RentalPayments";
        default: return nullptr;
    }
}

// Names of the contents from 1002 upwards. Id 1124 has no entry because its name depends on a test
// flag and is settled in getContentName.
const char* fixedInputContentName(int id) {
    switch (id) {
        case 1002: return "contENDCOUPLTABLE";
        case 1100: return "BData";
        case 1101: return "Market";
        case 1102: return "PCrops";
        case 1103: return "Soils";
        case 1104: return "MILP";
        case 1105: return "Livest";
        case 1106: return "Seg";
        // Names need not be unique: content 5 is also called Pop, and contents 3 and 1108 share
        // Clu. Files with equal names are kept apart by the folder and ending of their file type.
        case 1107: return "Pop";
        case 1108: return "Clu";
        case 1109: return "NirtCalibrationFactor";
        case 1110: return "NirtSurfaceRunoff";
        case 1111: return "NirtLateralFlows";
        case 1112: return "NirtRiverFlows";
        case 1113: return "NirtIrrigationMethods";
        case 1114: return "Region";
        case 1115: return "CropWat";
        case 1116: return "CropExt";
        case 1117: return "CropSimilarity";
        case 1118: return "CropYields";
        case 1119: return "EffectivePrecipitation";
        case 1120: return "ActualPrecipitation";
        case 1121: return "PotentialEvapotranspiration";
        case 1122: return "FloodFactor";
        case 1123: return "RandomWaterRights";
        case 1125: return "InfrastructureProjects";
        case 1126: return "ExistingRentalContracts";
        case 1127: return "LanduseByCatchment";
        case 1128: return "TimeHandler";
        case 1129: return "IrrigationFactors";
        case 1130: return "SpatialExchangeInfo";
        case 1131: return "SoilToNRU";
        case 1132: return "LandMarkets";
        case 1133: return "InvestmentsAttachedToLand";
        case 1136: return "notInit";
        case 1139: return "noTypeDefined";
        case 1140: return "EMPTY";
        default: return nullptr;
    }
}

// Contents whose name is the name of a GIS layer (content 42 takes the name
// of layer 14, whose own content id is 47).
int gisLayerNamingContent(int id) {
    // The result is an index into kGisLayers, so the numbers here must follow the order of that
    // table. Content 23 gives 13, which is Precip; -1 means that no layer names the content.
    switch (id) {
        case 23: return 13;
        case 26: return 7;
        case 27: return 8;
        case 28: return 9;
        case 29: return 10;
        case 30: return 11;
        case 31: return 15;
        case 32: return 20;
        case 33: return 16;
        case 34: return 17;
        case 35: return 3;
        case 36: return 4;
        case 38: return 12;
        case 39: return 0;
        case 40: return 5;
        case 41: return 6;
        case 42: return 14;
        case 43: return 18;
        case 44: return 19;
        case 1000: return 2;
        case 1001: return 1;
        default: return -1;
    }
}

// "%d", or empty for -1.
std::string plainIndex(int value) { return value == -1 ? std::string() : std::to_string(value); }

// Empty for -1, "0<n>" below 10, else the plain number.
std::string paddedIndex(int value) {
    // This test has to come first, since -1 is also below 10 and would otherwise get a leading
    // zero. 7 becomes 07, and 12 stays 12.
    if (value == -1) return {};
    std::string text = std::to_string(value);
    if (value < 10) text.insert(text.begin(), '0');
    return text;
}

}  // namespace

// Handles the two names that depend on the run, then tries the layer names, the map contents and
// the input contents in turn. An id entered in more than one of them would take the first name
// found.
std::string SettingsHandler::getContentName(int contentId) const {
    if (contentId == 2) return dirNames.soilContentName;
    if (contentId == 1124) return getTestFlag(TestFlag::ExogenousLandUse) ? "ExLuWaterRights" : "ActualWaterRights";
    const int layer = gisLayerNamingContent(contentId);
    if (layer >= 0) return getGisLayerName(layer);
    if (const char* name = fixedMapContentName(contentId)) return name;
    if (const char* name = fixedInputContentName(contentId)) return name;
    std::printf(" Cannot find content when searching string: %d\n", contentId);
    // An unknown id does not end the run: the caller gets this text as the name, and a path built
    // with it contains the text.
    return "CONTENT_NOT_INITIALIZED IN BASICSTRINGS";
}

std::string SettingsHandler::getGisLayerName(int layerType) {
    if (layerType < 0 || layerType >= static_cast<int>(kGisLayers.size())) return "unknown";
    return kGisLayers[static_cast<std::size_t>(layerType)].name;
}

// Reads the table from type to content; type 13 gives 23. Types outside the table give the id of
// the NOTYPE entry instead of an error.
int SettingsHandler::getContentOfGisLayerType(int layerType) {
    if (layerType < 0 || layerType >= static_cast<int>(kGisLayers.size())) return kNoTypeDefinedContent;
    return kGisLayers[static_cast<std::size_t>(layerType)].contentId;
}

int SettingsHandler::getGisLayerTypeOfContent(int contentId) {
    // The content ids in the table are all different, so the first match is the only one, and this
    // undoes getContentOfGisLayerType for types 0 to 21. Content 42 has no entry of its own and
    // gives 21.
    for (std::size_t t = 0; t < kGisLayers.size(); ++t) {
        if (kGisLayers[t].contentId == contentId) return static_cast<int>(t);
    }
    return kNoGisLayerType;
}

// Both arguments are ignored; each call gives the same file in the XML directory.
std::string SettingsHandler::getTdtConfigFilename(int, int) const {
    return dirNames.xmlDirectory + "/" + "TdtConfigTevra.xml";
}

std::string SettingsHandler::getCouplingConfigFilename(int role) const {
    const std::string dir = dirNames.xmlDirectory + "/";
    switch (role) {
        case 0: return dir + "controller_conf.xml";
        case 1: return dir + "dataManager_conf.xml";
        case 3: return dir + "wasimModule_conf.xml";
        default:
            std::printf("Unknown role in coupling, thus no configuration file: \n");
            std::printf("   ID of enum type TypeRoleInCoupling: %d\n", role);
            // For role 2 and other unlisted roles the result is the directory with its closing
            // slash, not a file, so a caller has to expect a path that cannot be read as a
            // configuration.
            return dir;
    }
}

std::string SettingsHandler::getIrrigationMethodName(int id) {
    // The id is the position in this list, so a new method must not be put between existing ones.
    // END stands at id 10 and counts as a valid id here.
    static constexpr std::array<const char*, 11> kNames{"Flooding",       "Furrow",          "Terrassing", "Drip",
                                                        "ImprovedFurrow", "AdvancedFurrow",  "Sprinkler",  "Tape",
                                                        "Center Pivot",   "Micro Sprinkler", "END"};
    if (id < 0 || id >= static_cast<int>(kNames.size())) return "not defined! Error!";
    return kNames[static_cast<std::size_t>(id)];
}

void SettingsHandler::printIrrigationMethods() {
    std::printf(" -------------------------\n");
    std::printf(" Irrigation methods defined: \n");
    // The upper bound is written out and must be raised together with kNames. It includes the END
    // entry.
    for (int id = 0; id <= 10; ++id) std::printf("\t%d%s", id, getIrrigationMethodName(id).c_str());
    std::printf(" -------------------------\n");
}

std::string SettingsHandler::getFullTevraFilename(int fileType, int content, int i1, int i2, int i3, int i4, int i5,
                                                  int i6) const {
    // These limits keep catchment, year and month to two digits. Only the upper end is tested,
    // because -1 is the normal way to say that an index is not used.
    if (i1 > 99) {
        fail("Error in <string getFilename>\ncatchmentID[%d] too high\n", i1);
    }
    if (i2 > 99) {
        fail("Error in <string getFilename>\nyear[%d] too high\n", i2);
    }
    if (i3 > 99) {
        fail("Error in <string getFilename>\nmonth[%d] too high\n", i3);
    }
    // The catchment index is not padded, but year and month are: 3 appears as 3 in the first case
    // and as 03 in the others. An unused index becomes empty text, while separators in the
    // patterns below stay.
    const std::string s1 = plainIndex(i1);
    const std::string s2 = paddedIndex(i2);
    const std::string s3 = paddedIndex(i3);
    const std::string s4 = plainIndex(i4);
    const std::string s5 = plainIndex(i5);

    if (fileType > 100) {
        fail("Error in <getFullTevraFilename>\nFileTypeEnum not defined\n");
    }
    if (fileType < 0 || fileType > 18) {
        fail("Cannot find output filename for content type[%d]\n", fileType);
    }

    const std::string gisDir = dirNames.inputDirectory + "/" + "input" + "/" + dirNames.gisFolder + "/";
    const std::string datDir = dirNames.inputDirectory + "/" + "input" + "/" + "dat" + "/";
    const std::string outDir = dirNames.outputDirectory + "/" + "out" + "/";
    const std::string testDir = dirNames.outputDirectory + "/" + "out" + "/test" + "/";
    const std::string& sim = dirNames.simulationName;
    const std::string& base = dirNames.catchmentMapName;
    // Types 16 to 18 take a complete path from the settings, so the content is not looked up and
    // an id without a name causes no message for them.
    const std::string c = (fileType >= 16) ? std::string() : getContentName(content);

    std::string path;
    switch (fileType) {
        case 0: {
            path = gisDir + base + s1 + c + ".txt";
            if (getTestFlag(TestFlag::ExogenousLandUse)) {
                // With exogenous land use, a map of this name replaces the usual one, but only if
                // it exists. For catchment 3 and content 11 it is ExLuMap03N.txt; the catchment
                // map name is not part of it.
                const std::string alternative = gisDir + "ExLuMap0" + s1 + c + ".txt";
                if (fileExists(alternative, false)) path = alternative;
            }
            break;
        }
        case 1: path = gisDir + sim + base + s1 + c + "_" + s2 + ".asc"; break;
        case 2: path = outDir + sim + base + s1 + c + "_" + s2 + ".asc"; break;
        // With catchment 2, year 5, month 11 and content 14 the name ends in 2A_05_11.asc, after
        // the simulation name and the catchment map name.
        case 3: path = outDir + sim + base + s1 + c + "_" + s2 + "_" + s3 + ".asc"; break;
        case 4: path = datDir + sim + c + ".dat"; break;
        case 5: path = datDir + sim + c + s1 + ".dat"; break;
        // If the year is -1 its text is empty, and the path is the same as for type 4.
        case 6: path = datDir + sim + c + s2 + ".dat"; break;
        case 7: path = datDir + sim + c + s2 + "_" + s3 + ".dat"; break;
        case 8: path = datDir + sim + c + s4 + s5 + ".dat"; break;
        case 9: path = testDir + sim + c + s1 + ".tst"; break;
        case 10: path = testDir + sim + c + s1 + "_" + s2 + "_" + s3 + ".out" + ".tst"; break;
        case 11: path = outDir + sim + c; break;
        case 12: path = outDir + sim + c + s1 + ".out"; break;
        case 13: path = datDir + sim + c + "_coupl.dat"; break;
        case 14: path = outDir + sim + c + s1 + "_" + s2 + "_" + s3 + ".out"; break;
        // The only pattern that uses the sixth index. It is formatted directly, so -1 does not
        // vanish as it does for the others, and the caller must pass a real number.
        case 15: path = gisDir + base + s1 + c + formatText("%02d", i6) + ".txt"; break;
        case 16: path = dirNames.precipitationFileOverride; break;
        case 17: path = dirNames.evapotranspirationFileOverride; break;
        case 18: path = dirNames.marketFileOverride; break;
        default: break;
    }
    if (getTestFlag(TestFlag::VerboseDebugging)) {
        std::printf("    Function <getFullTevraFilename>: Returning %s\n", path.c_str());
    }
    return path;
}

// Chooses between two versions of the region file: with the coupling flag the name ends in
// Region_coupl.dat, otherwise in Region.dat. Both lie in the dat folder of the input.
std::string regionFileName(const SettingsHandler& runSettings) {
    return runSettings.getTestFlag(TestFlag::ReadCouplingData)
               ? runSettings.getFullTevraFilename(13, 1114, -1, -1, -1, -1, -1, -1)
               : runSettings.getFullTevraFilename(4, 1114, -1, -1, -1, -1, -1, -1);
}

// The list of spatial exports with their content names.
void SettingsHandler::printSpatialExportList() const {
    std::printf("\nSpatial exports available with the -A flag:\n");
    for (const SpatialExportEntry& entry : kSpatialExportTable) {
        printSpatialExportEntry(spatialExportNumber(entry.exportNumber));
    }
}

void SettingsHandler::printSpatialExportEntry(int n) const {
    // An undefined number is reported on stderr and skipped, so it does not mix with the list on
    // stdout.
    if (!isSpatialExportDefined(n)) {
        std::fprintf(stderr, "Info: spatial export of %d %s is not possible\n", n, getContentName(n).c_str());
        return;
    }
    // For export 0 the line begins with -A0 -> Farm. The two additions below are independent of
    // each other, so a line can carry both, with monthly first.
    std::string line = "   -A" + std::to_string(n) + " -> " + getContentName(n) + " ... ";
    if (isHydrologyGridExport(n)) line += std::string("monthly ") + " ";
    if (isWasimExport(n)) line += std::string("at sector level") + " ";
    std::printf("%s\n", line.c_str());
}

// Lets code without a SettingsHandler at hand print the list; it uses the object returned by
// settings().
void printSpatialExportList() { settings().printSpatialExportList(); }
