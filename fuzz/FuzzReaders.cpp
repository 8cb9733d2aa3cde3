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

#include "base/ErrorChannel.h"
#include "base/SettingsHandler.h"
#include "milp/TspcCropActivities.h"
#include "milp/CbcEngine.h"
#include "milp/MilpSwitches.h"
#include "milp/SymphonyEngine.h"
#include "milp/SymphonyOptionsFile.h"
#include "milp/mpPrbl.h"
#include "utilities/FileHelpers.h"
#include "utilities/InputTable.h"
#include "utilities/MatrixDouble.h"
#include "utilities/Raster2D.h"
#include "utilities/TimeHandler.h"

// The readers refuse dense sizes beyond the memory the process can obtain.
// Under the fuzzer the ceiling is 256 MB, well below its own memory limit, so
// that a size the machine could hold but a fuzzing process must not take is
// refused like one beyond the machine. This definition takes the place of the
// library's (which is alone in its object file for this purpose).
std::size_t availableMemoryBytes() { return std::size_t{256} << 20; }

namespace {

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
    mpPrbl(kind, 0).LP_readInputFromFile(f, kind);
}
void milpFarm(const std::string& f) { readMilp(f, 1, false); }
void milpFarmSwitches(const std::string& f) { readMilp(f, 1, true); }
void milpOther(const std::string& f) { readMilp(f, 2, true); }
void milpProducerOrganisation(const std::string& f) { readMilp(f, 3, false); }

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
    setFatalExitHandler(throwFatalError);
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
    // A fresh run for every input: settings of their own, an error log begun anew.
    SettingsHandler fresh;
    fresh.setINDIR(workDir());
    fresh.setOUTDIR(workDir());
    fresh.setSimulationName(kScenario);
    fresh.setPlotSize(0.09);
    theSettings = &fresh;
    errorLogFirstWrite = 1;
    try {
        chosen->read(inputFile);
    } catch (const FatalError&) {
        // the reader refused the file through the error channel
    }
    theSettings = nullptr;
    return 0;
}
