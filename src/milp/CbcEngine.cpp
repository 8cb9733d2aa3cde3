#include "milp/CbcEngine.h"

#include <CbcModel.hpp>
#include <CbcSolver.hpp>
#include <CoinError.hpp>
#include <CoinPackedMatrix.hpp>
#include <OsiClpSolverInterface.hpp>
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <new>

#include "base/ErrorChannel.h"
#include "base/FileHandle.h"
#include "base/Interruption.h"
#include "base/SettingsHandler.h"
#include "milp/EngineColumnBounds.h"
#include "milp/OsiMpsWriter.h"
#include "milp/SolutionReadBack.h"
#include "milp/SolveStartLine.h"
#include "milp/SolverOutOfMemory.h"
#include "utilities/FileHelpers.h"

namespace {

// CbcMain1 crashes on problems without integer columns when given no
// callback; this one lets the interpreter carry on everywhere.
int continueCallback(CbcModel* /*model*/, int /*whereFrom*/) { return 0; }

bool isBlank(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }

}  // namespace

// ---------------------------------------------------------------------------
// Solving attempts

void addCbcSolvingAttempt(const std::string& commandLine) { addCbcSolvingAttempt(cbcSolvingAttempts(), commandLine); }

void addCbcSolvingAttempt(std::vector<CbcSolvingAttempt>& attempts, const std::string& commandLine) {
    if (commandLine.empty()) return;
    if (commandLine.find("-branch") == std::string::npos && commandLine.find("-solv") == std::string::npos) {
        fail(
            "Error in <addCbcSolvingAttempt>: command line does not contain any solving command "
            "(needs either -solve or -branch)\nDon't forget the minuses!\n");
    }
    try {
        CbcSolvingAttempt attempt;
        attempt.cbcArgumentArray.emplace_back("cbc");
        std::size_t pos = 0;
        while (pos < commandLine.size()) {
            while (pos < commandLine.size() && (commandLine[pos] == ' ' || commandLine[pos] == '\t')) ++pos;
            const std::size_t start = pos;
            while (pos < commandLine.size() && commandLine[pos] != ' ' && commandLine[pos] != '\t') ++pos;
            if (pos == start) break;
            std::string token = commandLine.substr(start, pos - start);
            if (token == "!nopriorities") {
                attempt.usePriorities = false;
            } else {
                attempt.cbcArgumentArray.push_back(std::move(token));
            }
        }
        attempt.cbcArgumentArray.emplace_back("-quit");
        attempts.push_back(std::move(attempt));
    } catch (const std::bad_alloc&) {
        fail("Error: Failed to allocate memory for cbcArgumentArray\n");
    }
}

void releaseCbcSolvingAttempts() { cbcSolvingAttempts().clear(); }

// ---------------------------------------------------------------------------
// Options file: one attempt per block of command lines, closed by "#" or the
// end of the file; "//" starts a comment line.

namespace {
// Cbc formats each word of an attempt into a fixed buffer of its own: a word
// of this length or more overflows it. Unknown shorter words are Cbc's to
// judge (it takes prefixes of its commands).
constexpr std::size_t kLongestCbcWord = 199;

// The words of a line of the options file, as Cbc gets them: the runs of
// characters between blanks.
std::vector<std::string> wordsOfLine(const std::string& line) {
    std::vector<std::string> words;
    std::size_t start = 0;
    while (start < line.size()) {
        while (start < line.size() && isBlank(line[start])) ++start;
        std::size_t end = start;
        while (end < line.size() && !isBlank(line[end])) ++end;
        if (end > start) words.push_back(line.substr(start, end - start));
        start = end;
    }
    return words;
}

void refuseOverlongCbcWord(const std::string& fileName, int lineNumber, const std::vector<std::string>& words) {
    for (const std::string& word : words) {
        if (word.size() > kLongestCbcWord) {
            fail(
                "Error in cbc options file '%s', line %d: a word of %zu characters is longer than Cbc takes (at most "
                "%zu): %.60s...\n",
                fileName.c_str(), lineNumber, word.size(), kLongestCbcWord, word.c_str());
        }
    }
}

const CbcSolverUsefulData& freshInterpreterData();

// Cbc passes over a command word it does not know, in every solve, saying so
// on the screen only ("No match for ..."): a word of the file that begins
// with "-" and that no command of Cbc's own table matches (as Cbc matches:
// one "-" taken off, the text before a "=", a prefix at least as long as the
// command's shortest form) is said once, at the read, naming the file, the
// line and the word. Numbers (negative values) and words without "-" (values,
// file names) are left to Cbc.
void warnOfUnknownCbcWords(const std::string& fileName, int lineNumber, const std::vector<std::string>& words) {
    for (const std::string& word : words) {
        if (word.size() < 2 || word[0] != '-' || word == "--") continue;
        char* numberEnd = nullptr;
        std::strtod(word.c_str(), &numberEnd);
        if (*numberEnd == '\0') continue;
        const std::string name = word.substr(1, word.find('=') - 1);
        if (name.empty() || name.find('?') != std::string::npos) continue;  // a query lists, it sets nothing
        const std::vector<CbcOrClpParam>& commands = freshInterpreterData().parameters_;
        if (std::any_of(commands.begin(), commands.end(), [&](const CbcOrClpParam& c) { return c.matches(name) == 1; }))
            continue;
        warn("Warning: cbc options file '%s', line %d: Cbc has no command '%s', so it is not applied in any solve\n",
             fileName.c_str(), lineNumber, word.c_str());
    }
}

// The commands of Cbc's table that read commands from standard input or the
// environment, or read a file of their own (a model, a basis, a solution,
// priorities, cuts, test sets) in place of or beside the run's problem.
bool readsOutsideTheRun(CbcOrClpParameterType type) {
    switch (type) {
        case CLP_PARAM_ACTION_STDIN:
        case CLP_PARAM_ACTION_ENVIRONMENT:
        case CLP_PARAM_ACTION_IMPORT:
        case CLP_PARAM_ACTION_RESTORE:
        case CLP_PARAM_ACTION_BASISIN:
        case CLP_PARAM_ACTION_DEBUG:
        case CLP_PARAM_ACTION_STOREDFILE:
        case CLP_PARAM_ACTION_PARAMETRICS:
        case CLP_PARAM_ACTION_RESTORESOL:
        case CLP_PARAM_ACTION_UNITTEST:
        case CLP_PARAM_ACTION_NETLIB_EITHER:
        case CLP_PARAM_ACTION_NETLIB_DUAL:
        case CLP_PARAM_ACTION_NETLIB_PRIMAL:
        case CLP_PARAM_ACTION_NETLIB_BARRIER:
        case CLP_PARAM_ACTION_NETLIB_TUNE:
        case CBC_PARAM_ACTION_MIPLIB:
        case CBC_PARAM_ACTION_PRIORITYIN:
        case CBC_PARAM_ACTION_MIPSTART: return true;
        default: return false;
    }
}

// Every solve runs each attempt through Cbc's interpreter, and a batch run
// has no one at the keyboard: a word that makes Cbc read commands from
// standard input ("-" alone, or "--", which Cbc takes as a model read from
// standard input) would wait for keys outside the program's one key wait,
// and a command that reads a file of its own would replace or change the
// run's problem behind its inputs. Such a word
// stops the run at the read, naming the file, the line and the word. The
// first word Cbc gets of an attempt, when it does not begin with "-", is
// taken by Cbc as the name of a model file to read: it is refused alike.
void refuseCbcWordsThatRead(const std::string& fileName, int lineNumber, const std::vector<std::string>& words,
                            bool& attemptHasWord) {
    for (const std::string& word : words) {
        if (word == "!nopriorities") continue;  // the program's own word, not handed to Cbc
        const bool first = !attemptHasWord;
        attemptHasWord = true;
        if (word == "-" || word == "--") {
            fail(
                "Error in cbc options file '%s', line %d: the word '%s' makes Cbc read from standard input (the "
                "keyboard), and a batch run reads no commands from the keyboard\n",
                fileName.c_str(), lineNumber, word.c_str());
        }
        if (word[0] != '-') {
            if (first) {
                fail(
                    "Error in cbc options file '%s', line %d: the attempt begins with '%s', which Cbc takes as the "
                    "name of a model file to read in place of the run's problem; begin the attempt with a command "
                    "such as -log\n",
                    fileName.c_str(), lineNumber, word.c_str());
            }
            continue;
        }
        const std::string name = word.substr(1, word.find('=') - 1);
        if (name.empty()) continue;
        for (const CbcOrClpParam& command : freshInterpreterData().parameters_) {
            if (command.matches(name) != 1 || !readsOutsideTheRun(command.type())) continue;
            fail(
                "Error in cbc options file '%s', line %d: the command '%s' (Cbc: \"%s\") makes Cbc read input "
                "beside the run's own: an attempt solves the run's problem, and a batch run reads no commands "
                "from the keyboard\n",
                fileName.c_str(), lineNumber, word.c_str(), command.shortHelp().c_str());
        }
    }
}
}  // namespace

void readCbcOptionsFile(const std::string& fileName) {
    if (fileName.empty()) {
        addCbcSolvingAttempt(kDefaultCbcSolvingAttempt);
        return;
    }
    releaseCbcSolvingAttempts();
    // A directory opens like a file but reads as empty.
    std::error_code notChecked;
    const FileHandle file = openInputFile(fileName, kMaxOptionsFileBytes, InputKind::Lines);
    if (!file || std::filesystem::is_directory(fileName, notChecked)) {
        fail("Error: Could not open specified cbc options file: '%s'\n%s", fileName.c_str(),
             file ? "" : systemReasonLine().c_str());
    }
    // The reader's messages name the file themselves; it counts no values
    // for the scan check, so a stop here adds no reading context to the log.
    unregisterInputFile(file.get());
    std::string current;
    bool attemptHasWord = false;
    std::string line;
    int lineNumber = 0;
    while (readWholeLine(file.get(), line, false, fileName)) {
        ++lineNumber;
        const std::vector<std::string> words = wordsOfLine(line);
        refuseOverlongCbcWord(fileName, lineNumber, words);
        std::size_t first = 0;
        while (first < line.size() && isBlank(line[first])) ++first;
        if (first == line.size()) continue;
        if (line.compare(first, 2, "//") == 0) continue;
        if (line[first] == '#') {
            if (!current.empty()) {
                addCbcSolvingAttempt(current);
                current.clear();
            }
            attemptHasWord = false;
            continue;
        }
        refuseCbcWordsThatRead(fileName, lineNumber, words, attemptHasWord);
        warnOfUnknownCbcWords(fileName, lineNumber, words);
        std::size_t last = line.size();
        while (last > 0 && isBlank(line[last - 1])) --last;
        current += ' ';
        current.append(line, 0, last);
        // An attempt is one command line for Cbc, however many lines of the
        // file it takes: it is bounded like a line.
        if (current.size() > kMaxLineLength) {
            fail(
                "Error in cbc options file '%s', line %d: the command lines of one attempt hold more than %zu "
                "characters, the most the program takes in one command line\n",
                fileName.c_str(), lineNumber, kMaxLineLength);
        }
    }
    if (!current.empty()) addCbcSolvingAttempt(current);
}

// ---------------------------------------------------------------------------
// Engine

CbcEngine::CbcEngine() : CbcEngine(cbcSolvingAttempts()) {}
CbcEngine::CbcEngine(std::vector<CbcSolvingAttempt>& attempts) : attempts_(attempts) {}
CbcEngine::~CbcEngine() = default;

void CbcEngine::load(CbcProblemView view, bool maximise) {
    problem = std::move(view);
    loadedMaximise = maximise;
    buildModel();
}

void CbcEngine::buildModel() {
    // A new interface every time: the model clones it anyway, and a reused one
    // would keep the state of the previous problem.
    clpInterface = std::make_unique<OsiClpSolverInterface>();
    engineColumnBounds(problem.colLower, problem.colUpper, static_cast<std::size_t>(problem.matrix->getNumCols()),
                       clpInterface->getInfinity(), engineColLower, engineColUpper);
    clpInterface->loadProblem(*problem.matrix, engineColLower.data(), engineColUpper.data(), problem.objective,
                              problem.rowLower, problem.rowUpper);
    if (loadedMaximise) clpInterface->setObjSense(-1.0);

    // passInPriorities counts integer objects, which the model creates for
    // the integer columns in increasing column order: translate the column
    // priorities into that order.
    columnPriority.assign(static_cast<std::size_t>(problem.numCols), 0);
    for (const CbcIntegerColumn& ic : problem.integerColumns) {
        clpInterface->setInteger(ic.column);
        columnPriority[static_cast<std::size_t>(ic.column)] = ic.priority;
    }
    objectPriorities.clear();
    for (int c = 0; c < problem.numCols; ++c) {
        if (clpInterface->isInteger(c)) objectPriorities.push_back(columnPriority[static_cast<std::size_t>(c)]);
    }

    cbcModel.reset();
    cbcModel = std::make_unique<CbcModel>(*clpInterface);
    cbcModelLoaded = true;
}

namespace {

// The interpreter's parameter table as a new CbcSolverUsefulData holds it,
// built once per run: establishing it costs more than solving a farm's MILP.
const CbcSolverUsefulData& freshInterpreterData() {
    static const CbcSolverUsefulData fresh;
    return fresh;
}

}  // namespace

void CbcEngine::restartInterpreter() {
    // Every start takes a copy of the fresh table, so an attempt's settings
    // never carry over to the next attempt or solve; assigning into the
    // table of the last start reuses its storage.
    if (solverData == nullptr) {
        solverData = std::make_unique<CbcSolverUsefulData>(freshInterpreterData());
    } else {
        *solverData = freshInterpreterData();
    }
    CbcMain0(*cbcModel, *solverData);
}

MilpStatus CbcEngine::solve(int period, int loadCount, bool traceFailures) {
    if (cbcModel == nullptr) {
        fail("Error in <AgentMipProblem::solveModelCbc>: Cbc context not initialized\n");
    }
    if (!cbcModelLoaded) {
        fail("Error in <AgentMipProblem::solveModelCbc>: No model loaded\n");
    }
    restartInterpreter();

    printSolveStartLine(period, loadCount);

    std::vector<CbcSolvingAttempt>& attempts = attempts_;
    if (attempts.empty()) addCbcSolvingAttempt(attempts, kDefaultCbcSolvingAttempt);

    std::vector<const char*> argv;
    for (std::size_t i = 0; i < attempts.size(); ++i) {
        const CbcSolvingAttempt& attempt = attempts[i];
        bool exceptionRaised = false;
        argv.clear();
        for (const std::string& arg : attempt.cbcArgumentArray) argv.push_back(arg.c_str());
        try {
            if (attempt.usePriorities && !objectPriorities.empty()) {
                cbcModel->passInPriorities(objectPriorities.data(), false);
            }
            const SolveUnderWay solving;
            CbcMain1(attempt.argumentCount(), argv.data(), *cbcModel, continueCallback, *solverData);
        } catch (CoinError& e) {
            std::printf("Cbc error: %s in %s::%s\n", e.message().c_str(), e.className().c_str(),
                        e.methodName().c_str());
            exceptionRaised = true;
        } catch (const std::bad_alloc&) {
            std::printf("Unspecified Cbc error \n");
            warnSolverOutOfMemory();
            exceptionRaised = true;
        } catch (...) {
            std::printf("Unspecified Cbc error \n");
            exceptionRaised = true;
        }
        if (!exceptionRaised && cbcModel->isProvenOptimal()) {
            warnOnInfiniteObjective();
            return MilpStatus::Solved;
        }

        const bool another = i + 1 < attempts.size();
        if (traceFailures) {
            std::printf("          \tCbc failed \n");
            if (another) std::printf("          \tCbc will try again\n");
        }
        if (another) {
            // Rebuild from the prepared arrays with the sense the problem was
            // loaded with: a model whose attempt did not solve may report
            // minimisation for a maximisation.
            release();
            buildModel();
            restartInterpreter();
        }
    }

    const CbcModel& m = *cbcModel;
    if (m.isProvenInfeasible()) return MilpStatus::PrimalInfeasible;
    if (m.isContinuousUnbounded()) return MilpStatus::DualInfeasible;
    if (m.isAbandoned()) return MilpStatus::Stopped;
    if (m.isSecondsLimitReached()) return MilpStatus::Stopped;
    if (m.isNodeLimitReached()) return MilpStatus::Stopped;
    if (m.isProvenDualInfeasible()) return MilpStatus::DualInfeasible;
    if (m.isSolutionLimitReached()) return MilpStatus::Stopped;
    return MilpStatus::Unknown;
}

double CbcEngine::readSolution(double tolerance, bool readPrimal, bool readDuals, double* columnValues,
                               double* rowActivities, double* duals) const {
    static constexpr SolutionReadBackMessages kMessages{"Error in optSolutionCbc: 'getColSolution' failed\n",
                                                        "Error in optSolutionCbc: 'getRowActivity' failed\n",
                                                        "Error in optSolutionCbc: 'getRowPrice' failed\n"};
    const double objective = cbcModel->getObjValue();
    const auto ncols = static_cast<std::size_t>(problem.numCols > 0 ? problem.numCols : 0);
    const auto nnrows = static_cast<std::size_t>(problem.numNonZeroRows > 0 ? problem.numNonZeroRows : 0);
    copySolution(*cbcModel, kMessages, tolerance, readPrimal, readDuals,
                 readPrimal ? std::span<double>(columnValues, ncols) : std::span<double>(),
                 std::span<double>(rowActivities, nnrows),
                 readDuals ? std::span<double>(duals, nnrows) : std::span<double>());
    return objective;
}

void CbcEngine::release() {
    if (!cbcModelLoaded) return;
    cbcModel.reset();
    clpInterface.reset();
    cbcModelLoaded = false;
}

void CbcEngine::deleteModel() {
    release();
    cbcModel.reset();
    clpInterface.reset();
    solverData.reset();
}

void CbcEngine::warnOnInfiniteObjective() const {
    const double value = cbcModel->getObjValue();
    if (std::fabs(value) >= kInfiniteObjectiveScale) {
        warn(
            "Warning: solveModelCbc found objective value %g at the scale of infinite bounds, "
            "problem may be unbounded\n",
            value);
    }
}

double CbcEngine::getObjValue() const { return cbcModel->getObjValue(); }

void CbcEngine::writePrimsIntoStream(FILE* file, bool oneValuePerLine) const {
    const double objective = cbcModel->getObjValue();
    if (oneValuePerLine) {
        std::fprintf(file, "Target value: \t%f\n", objective);
    } else {
        std::fprintf(file, "%f\t", objective);
    }
    const double* solution = cbcModel->getColSolution();
    const int n = cbcModel->getNumCols();
    for (int c = 0; c < n; ++c) {
        if (oneValuePerLine) {
            std::fprintf(file, "%30.17E\n", solution[c]);
        } else {
            std::fprintf(file, "%10.4f\t", solution[c]);
        }
    }
}

void CbcEngine::writeDualsIntoStream(FILE* file, bool oneValuePerLine) const {
    const double* price = cbcModel->getRowPrice();
    const int n = cbcModel->getNumRows();
    for (int r = 0; r < n; ++r) {
        if (oneValuePerLine) {
            std::fprintf(file, "%30.17E\n", -price[r]);
        } else {
            std::fprintf(file, "%10.4f\t", -price[r]);
        }
    }
    if (!oneValuePerLine) std::fprintf(file, "\n");
}

void CbcEngine::writeObjIntoStream(FILE* file, bool oneValuePerLine) const {
    const double* objective = cbcModel->getObjCoefficients();
    const int n = cbcModel->getNumCols();
    for (int c = 0; c < n; ++c) {
        if (oneValuePerLine) {
            std::fprintf(file, "%30.17E\n", objective[c]);
        } else {
            std::fprintf(file, "%10.4f\t", objective[c]);
        }
    }
}

bool CbcEngine::writeMps(const char* fileName) const { return writeUncompressedMps(*clpInterface, fileName); }
