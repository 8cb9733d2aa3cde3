// libFuzzer harness for the input readers: each target writes the fuzzer's
// bytes into a file under /dev/shm and reads it with one reader. Fatal errors
// of a reader end in the fatal-error handler, which throws, so a refused file
// is an ordinary outcome; crashes, hangs, leaks of the sanitizers and direct
// process exits are findings.
//
// The reader is chosen by the environment variable TEVRA_FUZZ_TARGET;
// TEVRA_FUZZ_TARGET=list prints the names. Every reader of an input file has
// its entry in kTargets and its seeds in fuzz/corpus/<name>/ (scripts/fuzz.sh
// refuses a target without them).
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>

#include "agents/farm/accounts/Eucap2003Info.h"
#include "base/ErrorChannel.h"
#include "base/LandMarketParameters.h"
#include "base/SettingsHandler.h"
#include "control/RandomNumbers.h"
#include "crops/CropGrowthHandler.h"
#include "crops/cultivo.h"
#include "households/ls_list.h"
#include "households/lsfarm.h"
#include "kernel/WorldLookup.h"
#include "markets/AgentProducerOrganization.h"
#include "markets/AgentUserAssociation.h"
#include "markets/LandMarketFile.h"
#include "markets/markt.h"
#include "milp/CbcEngine.h"
#include "milp/MilpSwitches.h"
#include "milp/SymphonyEngine.h"
#include "milp/SymphonyOptionsFile.h"
#include "milp/TspcCropActivities.h"
#include "milp/mpPrbl.h"
#include "population/c_liste.h"
#include "population/s_liste.h"
#include "region/GlobalPointers.h"
#include "region/region.h"
#include "utilities/FileHelpers.h"
#include "utilities/InputTable.h"
#include "utilities/MatrixDouble.h"
#include "utilities/Raster2D.h"
#include "utilities/TimeHandler.h"
#include "water/DynamicRiverFlows.h"
#include "water/IrrigationMethod.h"

// The readers refuse dense sizes beyond the memory the process can obtain.
// Under the fuzzer the ceiling is 64 MB, well below its own memory limit, so
// that a size the machine could hold but a fuzzing process must not take is
// refused like one beyond the machine. This definition takes the place of the
// library's (which is alone in its object file for this purpose).
std::size_t availableMemoryBytes() { return std::size_t{64} << 20; }

namespace {
// The harness's run context, made before the fuzzer starts and kept for the
// process (what the set-up reads runs in it); each input runs in a context of
// its own on top of it.
[[maybe_unused]] const RunContext& harnessContext = *new RunContext;

const char* const kScenario = "fz";

// The directory of this process's input files, with the layout the readers
// expect of an input directory (input/dat/).
const std::string& workDir() {
    static const std::string dir = [] {
        const std::string d = "/dev/shm/tevra-fuzz-" + std::to_string(::getpid());
        std::filesystem::create_directories(d + "/input/dat");
        std::filesystem::create_directories(d + "/out/test");
        return d;
    }();
    return dir;
}

std::string datFile(const std::string& suffix) { return workDir() + "/input/dat/" + kScenario + suffix; }

// --- the readers ------------------------------------------------------------

void matrixSized(const std::string& f) { MatrixDouble().readWithSize(f); }
void matrixHeader(const std::string& f) { MatrixDouble().readWithHeader(f); }
void matrixSparse(const std::string& f) { MatrixDouble().readSparse(f, -1); }
void matrixPlain(const std::string& f) { MatrixDouble().readInputFromFile(f, 2, 3); }
void matrixInts(const std::string& f) { MatrixDouble(2, 2).readIntsFromFile(f); }
void matrixTranslation(const std::string& f) { MatrixDouble(3, 3).readFromTranslationMatrix(f.c_str()); }
void matrixLines(const std::string& f) { MatrixDouble().readInputFromFile(f); }
void matrixDynamic(const std::string& f) { MatrixDouble().readDynamicFromFile(f); }
void matrixTriplets(const std::string& f) {
    const FileHandle in(std::fopen(f.c_str(), "r"));
    MatrixDouble(4, 4).readTriplets(in.get(), 0);
}
void matrixRowStream(const std::string& f) {
    std::ifstream in(f);
    MatrixDouble().readRowFromStream(in, 3);
}
void wasimStatistics(const std::string& f) { MatrixDouble().readWaSimStatistics(f, 2, 3, false); }

void asciiGrid(const std::string& f) { Raster2D().initializeFromFile(f); }
void asciiGridStream(const std::string& f) {
    std::ifstream in(f);
    try {
        Raster2D().initializeFromStream(in);
    } catch (const std::runtime_error&) {
        // the stream form reports a malformed grid by throwing
    }
}
void binaryGrid(const std::string& f) { Raster2D().readBinaryGrid(f); }
void binaryHeader(const std::string& f) { Raster2D().readBinaryHeader(f); }
void sparseRaster(const std::string& f) { Raster2D().readSparseFromFile(f); }
void fertiliserTable(const std::string&) { Raster2D().readFertiliserFile(); }

void typedTable(const std::string& f) { classInputTable().readInputFromFile(f); }
void timeFile(const std::string& f) { TimeHandler().readTimeHandler(f); }
void riverFlows(const std::string& f) { DynamicRiverFlows(settings()).loadRiverFlows(f); }
void irrigationMethods(const std::string&) { IrrigationMethod(settings()).readAllIrrigationMethods(0); }
void basicData(const std::string&) { settings().readBasicData(); }
void learningFile(const std::string& f) {
    settings().setLearningFile(f);
    settings().readLearningFile();
}
void canalFile(const std::string& f) { settings().readCanalModelFile(f); }
void dynamicsFile(const std::string& f) { settings().readDynamicsFile(f); }
void irrigationFactors(const std::string& f) { settings().readIrrigationFactors(f); }
void symphonyOptions(const std::string& f) {
    SymphonySolvingSequence sequence;
    readSymphonyOptionsFile(f, sequence);
}
void cbcOptions(const std::string& f) {
    releaseCbcSolvingAttempts();
    readCbcOptionsFile(f);
}

// The MILP file: its layout depends on the agent kind and the model switches.
void readMilp(const std::string& f, int kind, bool switches) {
    setTspcCropActivityCount(2);
    setMilpSwitches(switches);
    struct Release {
        ~Release() { setTspcCropActivityCount(-1); }
    } release;
    mpPrbl(settings(), globalTimeHandler, kind, 0).LP_readInputFromFile(f, kind);
}
void milpFarm(const std::string& f) { readMilp(f, 1, false); }
void milpFarmSwitches(const std::string& f) { readMilp(f, 1, true); }
void milpOther(const std::string& f) { readMilp(f, 2, true); }
void milpProducerOrganisation(const std::string& f) { readMilp(f, 3, false); }
// A sector's block of the infrastructure projects file (after its catchment
// and sector) into a registry of four records.
void infrastructureProjects(const std::string& f) {
    FileHandle file(std::fopen(f.c_str(), "r"));
    if (!file) return;
    int catchment = 0;
    int sector = 1;
    AgentUserAssociation(-1, 0, 1, settings(), globalTimeHandler, worldLookup(), currentRandomStream())
        .assignInfrastructureProjectsPerActualData(file.get(), catchment, sector, 4, {});
}
// A sector's block of existing rental contracts, handed to an agent list
// that applies none.
void existingRentalContracts(const std::string& f) {
    FileHandle file(std::fopen(f.c_str(), "r"));
    if (!file) return;
    setExistingContracts(4);
    AgentUserAssociation association(-1, 0, 1, settings(), globalTimeHandler, worldLookup(), currentRandomStream());
    AgentUserAssociation::ExistingContractLinks links;
    links.apply = [](const LandRentalContract&, int, int) { return -1; };
    links.updateParcelGroups = [] {};
    association.setExistingContractLinks(links);
    int catchment = 0;
    int sector = 1;
    association.applyExistingRentalContracts(file.get(), catchment, sector);
}
// The producer organisation's own file, checked against a template of two
// non-zero rows and three columns (the organisation MILP of the tests).
void producerOrganisation(const std::string& f) {
    static const std::string milpPath = [] {
        const std::string path = (std::filesystem::temp_directory_path() / "tevra_fuzz_prodOrg.milp").string();
        std::ofstream(path) << "2 3 2 3 100\n1 0\n0 0\n10 -1 0\n1 0 0\n6 -1 0\n0\n1 1e31\n1 1e31\n0 0 0\n"
                               "0 0 0\n1e30 1e30 1e30\n0 0\n0\n0\n0\n0\n";
        return path;
    }();
    setMilpSwitches(false);
    mpPrbl milp(settings(), globalTimeHandler, 3, 0);
    milp.LP_readInputFromFile(milpPath, 3);
    ProducerOrganizationServices services;
    services.milpTemplate = &milp;
    AgentProducerOrganization(0, 0, settings(), services).readInputFileProducerOrganization(f);
}

// Populations: the basic model, and the full model with every optional block.
void readPopulation(const std::string& f, bool full) {
    PopulationSetup setup;
    setup.fullDemography = full;
    setup.userDefinedCharacteristics = full;
    setup.speclMdl = full ? 5 : 0;
    setup.numLabourSpans = [] { return 2; };
    setup.numNutrients = [] { return 1; };
    c_liste(settings(), globalTimeHandler, currentRandomStream(), 0, setup).readInputFromFile(f);
}
void populationBasic(const std::string& f) { readPopulation(f, false); }
void populationFull(const std::string& f) { readPopulation(f, true); }
void clusterChain(const std::string& f) {
    c_liste(settings(), globalTimeHandler, currentRandomStream(), 0, PopulationSetup{}).addCCluster(f);
}
// The actual per-farm data of a cluster with one sex-age group and two
// asset-lottery rows (a record of 11 columns).
void clusterAssets(const std::string&) {
    const std::string clusterFile = workDir() + "/fuzz_cluster.dat";
    {
        std::ofstream out(clusterFile, std::ios::trunc);
        out << "2\n1 0\n10 0 20 60\n2 0\n501 0 1\n9 -4 0\n0\n";
    }
    settings().setInputLt2(1);
    ccluster c(settings(), globalTimeHandler, currentRandomStream(), 0, 0, clusterFile);
    ClusterCareers careers;
    careers.lifeSpan = [](int) { return 100; };
    c.readInputFromFile(careers);
    c.readAssetsFromFile();
}

// Networks: two soil types with investment bounds, special model 5; the
// segment and bonus readers work on a fixed catalogue with two innovations.
NetworkSetup fuzzNetworkSetup() {
    NetworkSetup setup;
    setup.speclMdl = 5;
    setup.permcMdl = 1;
    setup.typen = 2;
    setup.numRoundsOfFirstMarket = [] { return 3; };
    setup.permanentCrops = [] { return nullptr; };  // no table of perennial crops
    setup.setNumPlotCapacityLayers = [](int) {};
    return setup;
}
std::unique_ptr<s_liste> fixedNetwork(int assetsWithLand) {
    const std::string path = workDir() + "/network.txt";
    {
        std::ofstream out(path, std::ios::trunc);
        out << "3\n";
        const int innovations[] = {-1, 3, 7};
        for (int k = 0; k < 3; ++k) {
            out << 100 + k << " " << innovations[k] << " 1 0\n10.0 5 0 1.0\n"
                << k + 1 << " 2 3 0.0\n0 0.5 0.05\n2030 0.02 1 15 0.3 0.9 -1 0 0 0.1 0.01 -1 -1\nobject\n";
        }
    }
    // The land-market switch is read when the network file is read.
    setAssetsWithLand(assetsWithLand);
    auto network = std::make_unique<s_liste>(settings(), globalTimeHandler, 0, fuzzNetworkSetup());
    network->readInputFromFile(path);
    setAssetsWithLand(0);
    return network;
}
void network(const std::string& f) {
    s_liste net(settings(), globalTimeHandler, 0, fuzzNetworkSetup());
    net.readInputFromFile(f);
    net.initInnovations();
}
void networkSegment(const std::string& f) { fixedNetwork(0)->addSegment(f); }
void perennialBonus(const std::string& f) {
    auto net = fixedNetwork(0);
    const std::string segmentPath = workDir() + "/segment.txt";
    {
        std::ofstream out(segmentPath, std::ios::trunc);
        out << "0.3\n12.5\n0.08 0.1 0.03 0.4\n100 50 0.2\n2\n3 5 0\n7 2 1\n5 10 6 20\n";
    }
    net->addSegment(segmentPath);
    net->addSegment(segmentPath);
    net->readPerennialBonus(f);
}
void attachedToLand(const std::string&) { fixedNetwork(1); }
// The market file: its layout depends on the consumption model; the advanced
// form also echoes what it read (test flag 1), after the last value or before
// a failed one stops the read.
void marketBasic(const std::string& f) {
    markt(0, MarketSettings{0, 0, 0, 1.0}, settings(), globalTimeHandler).readInputFromFile(f);
}
void marketAdvanced(const std::string& f) {
    settings().setTestFlag(1);
    markt(0, MarketSettings{1, 0, 0, 1.0}, settings(), globalTimeHandler).readInputFromFile(f);
}
// The region's soil-to-NRU groups (two soil types, three NRUs) and its EU CAP
// 2003 record (no market, so no MILP template to check columns against).
void soilToNru(const std::string& f) {
    settings().setTypen(2);
    settings().setNumberNru(3);
    GlobalPointers table;
    region(table, settings()).readDatFileSoilToNRU(f);
}
void eucap2003(const std::string& f) {
    GlobalPointers table;
    Eucap2003Info{table.farmServices(), settings()}.readFromFile(f);
}
void perennialCrops(const std::string& f) {
    settings().setTestFlag(1);
    cultivo(settings(), globalTimeHandler, 1, 1.0).readInputFromFile(f);
}
// The land-market parameters: the first byte (a digit 0 to 4, else its value
// modulo 5) chooses the land-market mode, so that every layout of the file is
// reached; two soil types.
void landMarkets(const std::string& f) {
    std::FILE* in = std::fopen(f.c_str(), "r");
    const int first = in != nullptr ? std::fgetc(in) : EOF;
    if (in != nullptr) std::fclose(in);
    settings().setLandmMdl(first == EOF ? 0 : (first >= '0' && first <= '4') ? first - '0' : (first & 0xff) % 5);
    settings().setTypen(2);
    settings().setTestFlag(1);
    readLandMarketParametersFrom(settings(), f);
}

void livestockTypes(const std::string& f) {
    settings().setTestFlag(1);
    lsfarm(
        settings(), [] { return 2; }, [] { return 1; }, 2)
        .readInputFromFile(f);
}
// The herd image of farmstead 7, read back into an empty herd; what was
// accepted is written again.
void herdImage(const std::string& f) {
    const std::string folder = workDir() + "/out/image";
    std::filesystem::create_directories(folder);
    std::filesystem::copy_file(f, folder + "/" + kScenario + "_Agent7_LivestockList.img",
                               std::filesystem::copy_options::overwrite_existing);
    const lsfarm types(settings(), nullptr, nullptr, 0);
    ls_list herd(settings(), 7, 0, types, currentRandomStream());
    herd.readImage(7);
    herd.writeImage(7);
}

// The crop models: basic data with one catchment of two sectors, two soil
// types and NRUs, irrigation on, the given crop-growth switch; a calendar of
// six irrigation months.
void cropBasicData(int cropg) {
    std::ofstream out(datFile("BData.dat"), std::ios::trunc);
    out << "1 2 0 0 0 0 10 0.8 0 1\n0 " << cropg << " 0 0 0 0 0 0 0 0 0 1\n1.0 0.1 2 2 1\n"
        << "10 65 18 1 0 0.5 0.1 1.0 0.0 0.0 1 1.0\n0\n0\n";
    out.close();
    settings().readBasicData();
}
TimeHandler& cropCalendar() {
    static TimeHandler calendar;
    calendar.setTestDefaults();
    return calendar;
}
// Four activities of the external model, two per soil type.
void writeExternalActivities() {
    std::ofstream out(datFile("CropExt.dat"), std::ios::trunc);
    out << "2 4 1\n10 0 1 0 100 3000 4000\n11 0 3 0 101 0 0\n20 1 1 1 102 2000 2500\n21 1 3 1 103 0 0\n"
        << "1 5 6\n2 7 8\n3 9 10\n4 11 12\n";
}
void climateSeries(const std::string& f) {
    cropBasicData(2);
    CropPrecipitation(settings(), cropCalendar()).readFromFile(f, 0);
}
void cropWater(const std::string& f) {
    cropBasicData(2);
    CropWater(settings(), cropCalendar(), nullptr).readInputFromFile(f);
}
void soilModel(const std::string& f) {
    cropBasicData(1);
    CropSoil(settings(), nullptr, nullptr).readInputFromFile(f);
}
void cropExternal(const std::string& f) {
    cropBasicData(3);
    CropMorva(settings(), cropCalendar()).readInputFromFile(f);
}
void cropYields(const std::string& f) {
    cropBasicData(3);
    writeExternalActivities();
    CropMorva external(settings(), cropCalendar());
    external.readInputFromFile(datFile("CropExt.dat"));
    external.readCropYieldsFile(f);
}
void cropSimilarity(const std::string&) {
    cropBasicData(3);
    writeExternalActivities();
    CropGrowthHandler(settings(), cropCalendar()).readInputFiles();
}

// The region file: basic data of two catchments without irrigation, or of one
// with irrigation (and the static table of two inflows and the irrigation
// method that the irrigated form reads besides), and the sector maps of two
// catchments: one row of 100 cells whose sector key holds the GIS IDs 0 to 99.
void writeRegionInputs(int irrigation) {
    {
        std::ofstream out(datFile("BData.dat"), std::ios::trunc);
        out << (irrigation != 0 ? 1 : 2) << " 749 1 0 1 1 10 0.8 0 0\n0 0 0 0 0 0 0 0 0 0 0 " << irrigation
            << "\n1.0 0.1 2 3 0\n10 65 18 1 0 0.5 0.1 1.0 0.0 0.0 1 1.0\n0\n0\n";
    }
    settings().readBasicData();
    if (irrigation != 0) {
        std::ofstream flows(datFile("NirtRiverFlows0.dat"), std::ios::trunc);
        flows << "2 13\n";
        for (int i = 0; i < 2; ++i) {
            flows << i;
            for (int m = 0; m < 12; ++m) flows << " " << 10 * (i + 1) + m;
            flows << "\n";
        }
        {
            std::ofstream methods(datFile("NirtIrrigationMethods0.dat"), std::ios::trunc);
            methods << "1\nFlooding 0.1 0.5 0.2 0.1 0.1\n";
        }
        globalTimeHandler.setTestDefaults();
    }
    static const bool mapsWritten = [] {
        const std::string gis = workDir() + "/input/gis/";
        std::filesystem::create_directories(gis);
        const std::string header = "ncols 100\nnrows 1\nxllcorner 0\nyllcorner 0\ncellsize 100\nNODATA_value -1\n";
        std::string ids;
        std::string none;
        std::string zeros;
        for (int k = 0; k < 100; ++k) {
            ids += std::to_string(k) + " ";
            none += "-1 ";
            zeros += "0 ";
        }
        for (int c = 0; c < 2; ++c) {
            const std::string stem = gis + "CatchMap0" + std::to_string(c);
            std::ofstream(stem + "Sector.txt") << header << ids << "\n";
            for (const char* content : {"Farm", "Clu", "Netw", "Pop"})
                std::ofstream(stem + content + ".txt") << header << none << "\n";
            for (const char* content : {"Prop", "Soil"})
                std::ofstream(stem + content + ".txt") << header << zeros << "\n";
        }
        return true;
    }();
    (void)mapsWritten;
}
void readRegion() {
    GlobalPointers table;
    region theRegion(table, settings());
    theRegion.initGlobalPointers(globalTimeHandler);
    theRegion.readRegionFile();
}
void regionFile(const std::string&) {
    writeRegionInputs(0);
    readRegion();
}
void regionFileIrrigated(const std::string&) {
    writeRegionInputs(1);
    readRegion();
}
// The list of sectors to leave out (-B, test flag 29), beside a fixed region
// file of three sectors.
void inactiveSectors(const std::string& f) {
    writeRegionInputs(0);
    {
        std::ofstream out(datFile("Region.dat"), std::ios::trunc);
        out << "3\na 1 0 0 4 1\nb 1 0 1 5 1\nc 1 0 0 7 1\n";
    }
    settings().setInactiveSectorsFile(f);
    settings().setTestFlag(TestFlag::DeactivateSectors);
    readRegion();
}
// A sector's blocks of the water-rights files: the registry of actual rights
// of three farmsteads and three inflows, and the lottery block of four values
// per inflow.
void waterRightsRegistry(const std::string& f) {
    settings().setNumInflows(3);
    AgentUserAssociation association(-1, 2, 5, settings(), globalTimeHandler, worldLookup(), currentRandomStream());
    association.setNumRegistryEntries(3);
    association.createWaterRightsRegistry();
    const FileHandle in(std::fopen(f.c_str(), "r"));
    int catchment = 0;
    int sectorIndex = 0;
    association.readWaterRightsRegistry(in.get(), catchment, sectorIndex);
}
void waterRightsLottery(const std::string& f) {
    settings().setNumInflows(3);
    AgentUserAssociation association(-1, 2, 5, settings(), globalTimeHandler, worldLookup(), currentRandomStream());
    association.setNumRegistryEntries(2);
    association.createWaterRightsRegistry();
    association.setNumLotteryValues(4);
    const FileHandle in(std::fopen(f.c_str(), "r"));
    association.readLotteryDataFromStream(in.get());
}

// --- the registry: one entry per reader --------------------------------------

struct Target {
    const char* name;
    void (*read)(const std::string& file);
    const char* fileSuffix;  // where the reader looks for its file; nullptr: a file of the target's own
};

const Target kTargets[] = {
    {"matrix_sized", matrixSized, nullptr},
    {"matrix_header", matrixHeader, nullptr},
    {"matrix_sparse", matrixSparse, nullptr},
    {"matrix_plain", matrixPlain, nullptr},
    {"matrix_ints", matrixInts, nullptr},
    {"matrix_translation", matrixTranslation, nullptr},
    {"matrix_lines", matrixLines, nullptr},
    {"matrix_dynamic", matrixDynamic, nullptr},
    {"matrix_triplets", matrixTriplets, nullptr},
    {"matrix_row_stream", matrixRowStream, nullptr},
    {"wasim_statistics", wasimStatistics, nullptr},
    {"ascii_grid", asciiGrid, nullptr},
    {"ascii_grid_stream", asciiGridStream, nullptr},
    {"binary_grid", binaryGrid, nullptr},
    {"binary_header", binaryHeader, nullptr},
    {"sparse_raster", sparseRaster, nullptr},
    {"fertiliser_table", fertiliserTable, "Fertiliser.dat"},
    {"typed_table", typedTable, nullptr},
    {"time_file", timeFile, nullptr},
    {"river_flows", riverFlows, nullptr},
    {"irrigation_methods", irrigationMethods, "NirtIrrigationMethods0.dat"},
    {"basic_data", basicData, "BData.dat"},
    {"learning_file", learningFile, nullptr},
    {"canal_file", canalFile, nullptr},
    {"dynamics_file", dynamicsFile, nullptr},
    {"irrigation_factors", irrigationFactors, nullptr},
    {"symphony_options", symphonyOptions, nullptr},
    {"cbc_options", cbcOptions, nullptr},
    {"milp_farm", milpFarm, nullptr},
    {"milp_farm_switches", milpFarmSwitches, nullptr},
    {"milp_other", milpOther, nullptr},
    {"milp_producer_organisation", milpProducerOrganisation, nullptr},
    {"producer_organisation", producerOrganisation, nullptr},
    {"infrastructure_projects", infrastructureProjects, nullptr},
    {"existing_rental_contracts", existingRentalContracts, nullptr},
    {"population_basic", populationBasic, nullptr},
    {"population_full", populationFull, nullptr},
    {"cluster_chain", clusterChain, nullptr},
    {"cluster_assets", clusterAssets, "Assets0_0.dat"},
    {"network", network, nullptr},
    {"network_segment", networkSegment, nullptr},
    {"perennial_bonus", perennialBonus, nullptr},
    {"attached_to_land", attachedToLand, "InvestmentsAttachedToLand.dat"},
    {"market", marketBasic, nullptr},
    {"market_advanced", marketAdvanced, nullptr},
    {"soil_to_nru", soilToNru, nullptr},
    {"eucap2003", eucap2003, nullptr},
    {"perennial_crops", perennialCrops, nullptr},
    {"livestock_types", livestockTypes, nullptr},
    {"land_markets", landMarkets, nullptr},
    {"herd_image", herdImage, nullptr},
    {"climate_series", climateSeries, nullptr},
    {"crop_water", cropWater, nullptr},
    {"soil_model", soilModel, nullptr},
    {"crop_external", cropExternal, nullptr},
    {"crop_yields", cropYields, nullptr},
    {"crop_similarity", cropSimilarity, "CropSimilarity.dat"},
    {"region_file", regionFile, "Region.dat"},
    {"region_file_irrigated", regionFileIrrigated, "Region.dat"},
    {"inactive_sectors", inactiveSectors, nullptr},
    {"water_rights_registry", waterRightsRegistry, nullptr},
    {"water_rights_lottery", waterRightsLottery, nullptr},
};

const Target* chosen = nullptr;
std::string inputFile;

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    const char* name = std::getenv("TEVRA_FUZZ_TARGET");
    for (const Target& t : kTargets)
        if (name != nullptr && std::strcmp(name, t.name) == 0) chosen = &t;
    if (chosen == nullptr) {
        if (name == nullptr || std::strcmp(name, "list") != 0)
            std::fprintf(stderr, "TEVRA_FUZZ_TARGET must name one of these targets:\n");
        for (const Target& t : kTargets) std::printf("%s\n", t.name);
        std::exit(name != nullptr && std::strcmp(name, "list") == 0 ? 0 : 2);
    }
    // Key waits read standard input: at its end the run goes on.
    if (std::freopen("/dev/null", "r", stdin) == nullptr) std::exit(2);
    inputFile = chosen->fileSuffix != nullptr ? datFile(chosen->fileSuffix) : workDir() + "/input.txt";
    std::atexit([] {
        std::error_code ec;
        std::filesystem::remove_all(workDir(), ec);
    });
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    {
        std::ofstream out(inputFile, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    }
    // A fresh run for every input: a run context of its own (current while it
    // lives, the harness's again after it) with its own settings, and an error
    // log begun anew.
    RunContext run;
    SettingsHandler& fresh = ownSettings(run);
    fresh.setINDIR(workDir());
    fresh.setOUTDIR(workDir());
    fresh.setSimulationName(kScenario);
    fresh.setPlotSize(0.09);
    resetErrorChannel();
    try {
        chosen->read(inputFile);
    } catch (const FatalError&) {
        // the reader refused the file through the error channel
    }
    return 0;
}
