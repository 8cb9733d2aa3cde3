// Learning-parameter, canal-model and dynamics-switch files of the settings.
#include <cctype>
#include <cstdio>
#include <sstream>
#include <string>
#include <type_traits>

#include "base/ErrorChannel.h"
#include "base/OutputFile.h"
#include "base/SettingsHandler.h"
#include "utilities/FileHelpers.h"

namespace {
// A word followed by a number in one read: 2 when both were read, 0 when the
// number does not match, -1 when the file ends first.
template <typename T>
int readWordAndNumber(FILE* f, std::string& word, const char* /*format*/, T* value) {
    if (scanWord(f, word) != 1) return -1;
    // Whole numbers beyond the int range fail like any unreadable number.
    int r = 0;
    // The type of value selects the scanner at compile time; the format argument has no effect. A
    // plain if would not compile, since both calls would then have to accept the same type.
    if constexpr (std::is_same_v<T, int>)
        r = scanInt(f, *value);
    else
        r = scanDouble(f, *value);
    if (r == 1) return 2;
    return r == EOF ? -1 : 0;
}

// The size of learning.values after initLambdas or readLearningFile. The reading loop's bound of 5
// and the five names in printLearningParameters have to change together with it, because they
// index the same values.
constexpr std::size_t kNumLearningParameters = 5;

}  // namespace

void SettingsHandler::initLambdas(double value) { learning.values.assign(kNumLearningParameters, value); }

// Valid indices follow the present size of the vector, so after initLambdas or readLearningFile 0
// to 4 are accepted, while -1 and 5 end in the error.
double SettingsHandler::getLearningParameter(int index) const {
    if (index < 0 || index >= static_cast<int>(learning.values.size())) {
        fail("Error in <getLearningParameter>\nLearning parameter[%d] not defined\n", index);
    }
    return learning.values[static_cast<std::size_t>(index)];
}

// Changes an existing value only; the vector is not extended here, so its size has to be set
// before.
void SettingsHandler::setLearningParameter(int index, double value) {
    if (index < 0 || index >= static_cast<int>(learning.values.size())) {
        fail("Error in <setLearningParameter>\nLearning parameter[%d] not defined\n", index);
    }
    learning.values[static_cast<std::size_t>(index)] = value;
}

// Reads five pairs of a word and a number. Position alone decides where a number goes: the first
// is stored at index 0, which printLearningParameters calls lambdaWaterSupply, the last at index
// 4, lambdaYieldTspc. The words are read past and not compared, so pairs in another order would
// end up under other names without a message from this loop.
void SettingsHandler::readLearningFile() {
    if (getTestFlag(TestFlag::TraceInputReading) || getTestFlag(TestFlag::TraceRun)) {
        std::printf("Start reading file that parameterizes adaptive expectations : %s\n\n",
                    dirNames.learningFile.c_str());
    }
    setNumVarsRead(0);
    const FileHandle f = openOrExit(dirNames.learningFile, "r");
    learning.values.resize(kNumLearningParameters);
    std::string word;
    for (int i = 0; i < 5; ++i) {
        word = scanCheckedWord(f.get(), "tmp");
        double value = 0.0;
        value = scanCheckedDouble(f.get(), "val");
        learning.values[static_cast<std::size_t>(i)] = value;
    }
    if (getTestFlag(TestFlag::WriteInputsBack)) {
        writeLearningParameters(getOUTDIR() + "/out/test/" + getSimulationName() + "Lambda.tst");
    }
}

// Names and values are matched by index. The stream prints six significant digits by default, so
// 0.12345678 appears as 0.123457 and the text need not hold the exact value.
std::string SettingsHandler::printLearningParameters() const {
    static const char* const names[] = {"lambdaWaterSupply", "lambdaWaterDemand", "lambdaMarketPrices",
                                        "lambdaYieldCropWat", "lambdaYieldTspc"};
    std::ostringstream out;
    for (std::size_t i = 0; i < learning.values.size(); ++i) {
        out << " " << names[i] << "\t: " << learning.values[i] << "\n";
    }
    return out.str();
}

void SettingsHandler::writeLearningParameters(const std::string& fn) const {
    FileHandle f = openOrExit(fn, "w");
    std::fputs(printLearningParameters().c_str(), f.get());
    closeWrittenFile(f, fn);
}

void SettingsHandler::setCANAL_MODEL(int type) {
    if (type < 0 || type > 4) {
        fail("Error in <setCANAL_MODEL>\nCanalModelType[%d] too high\n", type);
    }
    switchValues.canalModelType = type;
}

// Covers the same four values that readCanalModelFile sets, so a file read afterwards replaces all
// of these defaults.
void SettingsHandler::setDefaultCanalModel() {
    switchValues.canalModelType = 0;
    switchValues.canalBetaShare = 0.0;
    switchValues.canalLossFactor = 1.0;
    switchValues.canalDistributionLambda = 1.0;
}

// The file holds four pairs of a word and a number in fixed order: type, beta share, loss factor,
// distribution lambda. The words serve the trace output and are not compared with expected names.
void SettingsHandler::readCanalModelFile(const std::string& fn) {
    const bool trace = getTestFlag(TestFlag::TraceRun) || getTestFlag(TestFlag::TraceInputReading);
    if (trace) std::printf("  ---> Start reading canal parameters %s\n", fn.c_str());
    if (!fileExists(fn, true)) exitOnUnopenedFile(fn);
    const FileHandle f = openOrExit(fn, "r");

    std::string word;
    int type = 0;
    checkScanResult(readWordAndNumber(f.get(), word, "%d", &type), "tmp, val_int");
    if (getTestFlag(TestFlag::TraceInputReading)) std::printf("   ... %s \t\t%d\n", word.c_str(), type);
    // The setter's stop, with the place of the value read.
    if (type < 0 || type > 4) {
        fail(
            "Error in <setCANAL_MODEL>\nCanalModelType[%d] too high\n%s, line %lld: the canal model type is %d; "
            "types 0 to 4 are known\n",
            type, fn.c_str(), lineOfReadPosition(f.get()), type);
    }
    setCANAL_MODEL(type);

    // The order of the targets is the order of the pairs in the file. The separators run parallel
    // to it and only shape the traced lines, so both arrays and the loop's bound of 3 have to be
    // extended together.
    double* const targets[] = {&switchValues.canalBetaShare, &switchValues.canalLossFactor,
                               &switchValues.canalDistributionLambda};
    const char* const separators[] = {" \t", " \t", " \t\t"};
    for (int i = 0; i < 3; ++i) {
        double value = 0.0;
        checkScanResult(readWordAndNumber(f.get(), word, "%lf", &value), "tmp, val");
        *targets[i] = value;
        if (getTestFlag(TestFlag::TraceInputReading)) {
            std::ostringstream echo;
            echo << "   ... " << word << separators[i] << value << "\n";
            std::fputs(echo.str().c_str(), stdout);
        }
    }
    if (trace) std::printf("  <--- canal parameters \n");
}

std::string SettingsHandler::printCanalModel() const {
    std::ostringstream out;
    out << "  >> Reading canal model from file.\n "
        << "\n";
    out << " .... Canal Model Type:  " << switchValues.canalModelType << "\n";
    out << " .... Canal beta share:  " << switchValues.canalBetaShare << "\n";
    out << " .... Canal loss factor:  " << switchValues.canalLossFactor << "\n";
    out << " .... Canal distribution Lambda:  " << switchValues.canalDistributionLambda << "\n";
    return out.str();
}

void SettingsHandler::readDynamicsFile(const std::string& fn) {
    const FileHandle f = openOrExit(fn, "r");
    readDynamicsSwitches(f.get());
}

// Takes up to eight bare whole numbers in the order in which writeDynamicsSwitches writes them;
// their range is not checked here.
void SettingsHandler::readDynamicsSwitches(FILE* f) {
    // Unchecked by design: from the first value that cannot be read on, the
    // remaining switches keep their values.
    int* const switches[] = {&switchValues.DYNAMICS_OFF_EQUITY,         &switchValues.DYNAMICS_OFF_HOUSEHOLDS,
                             &switchValues.DYNAMICS_OFF_LIVESTOCK,      &switchValues.DYNAMICS_OFF_ASSETS,
                             &switchValues.DYNAMICS_OFF_INVESTMENT,     &switchValues.DELAY_OFF_INVESTMENT,
                             &switchValues.DYNAMICS_OFF_SOIL_PROCESSES, &switchValues.DYNAMICS_OFF_INFLOWS};
    // With the input "1 0 x" the equity switch becomes 1 and the household switch 0, then the scan
    // of x fails and the other six keep what they held. Reading into a local first keeps a failed
    // scan away from the switch itself.
    for (int* s : switches) {
        int value = 0;
        if (scanInt(f, value) != 1) break;
        *s = value;
    }
    if (getTestFlag(TestFlag::TraceInputReading)) std::fputs(printDynamicsSwitches().c_str(), stdout);
}

// The arguments are matched to the labels by position alone, so a new switch needs the same place
// in both lists.
std::string SettingsHandler::printDynamicsSwitches() const {
    return formatText(
        "     dynamics_off_equity \t %d\n     dynamics_off_households \t %d\n"
        "     dynamics_off_livestock \t %d\n     dynamics_off_assets \t %d\n"
        "     dynamics_off_investment \t %d\n     delay_off_investment \t %d\n"
        "     dynamics_off_soil_processes %d\n     DYNAMIC_OFF_INFLOWS \t %d\n\n"
        " ------------------------------\n",
        switchValues.DYNAMICS_OFF_EQUITY, switchValues.DYNAMICS_OFF_HOUSEHOLDS, switchValues.DYNAMICS_OFF_LIVESTOCK,
        switchValues.DYNAMICS_OFF_ASSETS, switchValues.DYNAMICS_OFF_INVESTMENT, switchValues.DELAY_OFF_INVESTMENT,
        switchValues.DYNAMICS_OFF_SOIL_PROCESSES, switchValues.DYNAMICS_OFF_INFLOWS);
}

// Writes one number per line without labels, the form readDynamicsSwitches reads back. The order
// has to stay that of its pointer array, otherwise values would silently move to other switches.
void SettingsHandler::writeDynamicsSwitches(const std::string& fn) const {
    {
        FileHandle f = openOrExit(fn, "w");
        std::fprintf(f.get(), "%d\n%d\n%d\n%d\n%d\n%d\n%d\n%d\n", switchValues.DYNAMICS_OFF_EQUITY,
                     switchValues.DYNAMICS_OFF_HOUSEHOLDS, switchValues.DYNAMICS_OFF_LIVESTOCK,
                     switchValues.DYNAMICS_OFF_ASSETS, switchValues.DYNAMICS_OFF_INVESTMENT,
                     switchValues.DELAY_OFF_INVESTMENT, switchValues.DYNAMICS_OFF_SOIL_PROCESSES,
                     switchValues.DYNAMICS_OFF_INFLOWS);
        closeWrittenFile(f, fn);
    }
    if (getTestFlag(TestFlag::TraceInputReading)) {
        std::printf("<<<<< Wrote dynamic switches to file: \n\t%s\n", fn.c_str());
        std::fputs(printDynamicsSwitches().c_str(), stdout);
        std::printf(" ----------------------- \n");
    }
}

// Type 1 is stored as role 0 and type 2 as role 1; any other type leaves the role as it was,
// without a message.
void SettingsHandler::setRoleInCoupling(int couplingType) {
    if (couplingType == 1) {
        switchValues.roleInCoupling = 0;
    } else if (couplingType == 2) {
        switchValues.roleInCoupling = 1;
    }
}

// Forwards to the settings object, so the index check of the member applies here too.
double getLearningParameter(int index) { return settings().getLearningParameter(index); }
void setRoleInCoupling(int couplingType) { settings().setRoleInCoupling(couplingType); }
