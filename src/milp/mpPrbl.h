// The MILP template of one agent type and market. It is read once from its
// MILP input file and then used by one agent after the other: reset the
// working copy to the original, write the agent's values, prepare the engine
// arrays (copyModel), hand them to an engine (loadModel), solve, read back and
// release. The original copy changes only at start-up and at period
// boundaries (prices, period-changing coefficients).
#pragma once
#include <CoinPackedMatrix.hpp>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "milp/MilpEngine.h"
#include "milp/MilpLayout.h"
#include "milp/MilpMarketLink.h"
#include "milp/MilpModel.h"
#include "milp/MilpPreparedProblem.h"
#include "milp/MilpPreparedView.h"
#include "milp/MilpSolutionRecord.h"
#include "milp/MilpSolveRequest.h"
#include "milp/MilpWorkingCopy.h"
#include "milp/SolverDriver.h"
#include "milp/sos.h"
#include "milp/tableauLp9.h"
#include "utilities/MatrixDouble.h"

class SettingsHandler;
class TimeHandler;

// The templates' run-wide counts, kept in the run context: the current
// context's count of each.
namespace mpPrblCounts {
int& templates();
int& milpLoads();
int& lpsSolved();
int& forcedSolutions();
int& criticalFailures();
int* rowBlockSizes();
}  // namespace mpPrblCounts

// The row block sizes of the current run context, indexed 0 to 2.
struct RowBlockSizes {
    int& operator[](int i) const { return mpPrblCounts::rowBlockSizes()[i]; }
};

// The template owns the parts of its problem: the model (MilpModel.h) and the
// layout (MilpLayout.h) as the reader (MilpFileReader.h) gives them, the
// working copy (MilpWorkingCopy.h), the engine arrays (MilpPreparedProblem.h)
// and its engines. Its operations are the ones agents, markets and the region
// call; they forward to the part that holds the data.
class mpPrbl {
public:
    // The template reads the run's settings (model switches, rounding,
    // diagnostics) and the calendar's period, and uses the engines and the
    // solving attempts of the driver; all must outlive it.
    mpPrbl(const SettingsHandler& runSettings, const TimeHandler& calendar, int agentTypeRow, int marketIndex,
           SolverDriver& driver = solverDriver());
    ~mpPrbl();
    mpPrbl(const mpPrbl&) = delete;
    mpPrbl& operator=(const mpPrbl&) = delete;

    // ---- sizes ----
    int getNumCols() const { return model_.ncols; }
    int getNumRows() const { return model_.nrows; }
    int getNumNonZeroCols() const { return model_.nncols; }
    int getNumNonZeroRows() const { return model_.nnrows; }
    double getPercentageFilled() const { return model_.pfill; }
    int getNumQuadraticVariables() const { return model_.numQuadraticVariables; }
    bool isIntegerByVariableType() const { return false; }  // integer columns come from the sets
    bool hasIntegerOrSosSets() const { return model_.numIntegerSets() > 0 || model_.numSos() > 0; }
    int getQpMode() const { return model_.qpMode; }
    // The quadratic matrix flattened row by row: entry j * nq + k pairs the
    // j-th and the k-th quadratic column.
    const std::vector<int>& getQuadraticRowIndices() const { return model_.qrow_p; }
    const std::vector<int>& getQuadraticColumnIndices() const { return model_.qcol_p; }
    const std::vector<double>& getQuadraticValues() const { return model_.dqdg_p; }
    int getAgentTypeRow() const { return agentTypeRow; }
    int getMarketIndex() const { return marketIndex; }

    // ---- dumps of the copies (text, for inspection) ----
    void printWorkingMatrix() const;
    void writeOrigMatrixToFile(const std::string& path) const;
    void writeWorkingMatrixToFile(const std::string& path) const;
    void writeTspcTable(const std::string& path) const;

    // ---- MILP input file ----
    void LP_readInputFromFile(const std::string& fileName, int kind);
    void checkMilpScan(int scanResult, const char* label) const;

    // ---- file writers ----
    void LP_writeInputIntoFile(const std::string& path, int kind);
    void writeSolverProblemToFile(const std::string& path, bool withCaptions);
    void writeSolverProblemDense(const std::string& path) const;

    // Solution writers: dispatched to the engine of the last solve.
    void writePrimsIntoFile(const std::string& path);
    void writePrimsIntoStream(FILE* f) { writePrimsIntoStream(f, true); }
    void writePrimsIntoStream(FILE* f, bool oneValuePerLine);
    void writeDualsIntoFile(const std::string& path);
    void writeDualsIntoStream(FILE* f) { writeDualsIntoStream(f, true); }
    void writeDualsIntoStream(FILE* f, bool oneValuePerLine);
    void writeObjIntoFile(const std::string& path);
    void writeObjIntoStream(FILE* f) { writeObjIntoStream(f, true); }
    void writeObjIntoStream(FILE* f, bool oneValuePerLine);

    // ---- allocation ----
    void allocateProblemArrays();
    void buildQuadraticArrays();

    // ---- row and column references ----
    int getRowLaborCapacity() const { return layout_.capLab; }
    int getRowLiquidityCapacity() const { return layout_.capLiq; }
    int getRowInvestmentSoilConstraint(int i) const { return layout_.investmentSoilRow(i); }
    int getRowFirstSoilConstraint() const { return layout_.rowSoil; }
    int getRowWater() const { return layout_.rowWater; }
    // The MILP input file the template was read from (for messages).
    const std::string& getInputFileName() const { return fileName; }
    int getRowCash() const { return layout_.rowCash; }
    int getRowPerennialLabor() const { return layout_.PCropLab; }
    int getRowPerennialMachinery() const { return layout_.PCrHMch; }
    int getColRemainingCash() const { return layout_.actCsh; }
    int getRowCashFlowCoefficients() const { return layout_.rowCashFlowCoefficients; }
    int getRowCashFlowFixCost() const { return layout_.rowCashFlowFixCost; }
    int getRowCashFlowMinCons() const { return layout_.rowCashFlowMinCons; }
    int getCshSpans() const { return layout_.cshSpans; }
    int getLabSpans() const { return layout_.labSpans; }
    ActivityRange getCashOnf() const { return layout_.cashOnf; }
    ActivityRange getCashOff() const { return layout_.cashOff; }
    ActivityRange getTLabOnf() const { return layout_.tLabOnf; }
    ActivityRange getTLabOff() const { return layout_.tLabOff; }
    ActivityRange getPLabOnf() const { return layout_.pLabOnf; }
    ActivityRange getPLabOff() const { return layout_.pLabOff; }

    // ---- fine-tune parameters and the TSPC table ----
    void applyFineTuneParameters();
    void removeFineTuneParameters();
    int getNumFine() const { return static_cast<int>(layout_.fineTune.size()); }
    bool findTspcActivityOfColumn(int column, int& activity, int& nru) const {
        return layout_.findTspcActivityOfColumn(column, activity, nru, numberOfNrus());
    }
    int getTspcColLP(int activity, int nru) const { return layout_.tspc(activity, nru).colLP; }
    int getTspcColOp(int activity, int nru) const { return layout_.tspc(activity, nru).colOp; }
    int getTspcTypCr(int activity, int nru) const { return layout_.tspc(activity, nru).typCr; }
    int getTspcRoYLD(int activity, int nru) const { return layout_.tspc(activity, nru).roYLD; }
    int getTspcRoYSM(int activity, int nru) const { return layout_.tspc(activity, nru).roYSM; }
    int getStoverColumn(int nru) const { return layout_.stoverColumn(nru); }
    int getManureColumn() const { return layout_.colManu; }

    // ---- labour binaries, shadow prices and the index tables ----
    int getFixLabor() const { return layout_.fixLabor; }
    int getActFemaY() const { return layout_.actFemaY; }
    int getActFemaN() const { return layout_.actFemaN; }
    int getActMaleY() const { return layout_.actMaleY; }
    int getActMaleN() const { return layout_.actMaleN; }
    int getNtrDmdR() const { return layout_.ntrDmdR; }
    int getNumberShadowPrices() const { return layout_.numberShadowPrices; }
    int getShadowPriceSecond() const { return layout_.shadowPriceSecond; }
    int getShadowPriceFirst() const { return layout_.shadowPriceFirst; }
    int getNumberAgentAttributesToLP() const { return static_cast<int>(layout_.agentAttributesToLP.size()); }
    int getAgentAttributeToLP(int i) const { return layout_.agentAttribute(i).attribute; }
    int getAgentAttributeToLPPart2(int i) const { return layout_.agentAttribute(i).attribute2; }
    int getAgentAttributeColIdx(int i) const { return layout_.agentAttribute(i).column; }
    int getAgentAttributeRowIdx(int i) const { return layout_.agentAttribute(i).row; }
    int getNumberPlotCapacitiesToLP() const { return static_cast<int>(layout_.plotCapacityConstraints.size()); }
    int getPlotCapacityLayer(int i) const { return layout_.plotCapacity(i).layer; }
    int getPlotCapacityRow(int i) const { return layout_.plotCapacity(i).row; }
    int getPlotCapacityWithRented(int i) const { return layout_.plotCapacity(i).withRented; }
    int getNumberRemDurationConstraints() const { return static_cast<int>(layout_.remDurationConstraints.size()); }
    int getRemDurationRow(int i) const { return layout_.remDuration(i).row; }
    int getRemDurationSoilTypeOrNru(int i) const { return layout_.remDuration(i).soilTypeOrNru; }
    int getRemDurationMinDuration(int i) const { return layout_.remDuration(i).minDuration; }
    int getNumberLandscapeAttributesToLP() const { return static_cast<int>(layout_.landscapeAttributesToLP.size()); }
    int getLandscapeAttributeParameter(int i) const { return layout_.landscapeAttribute(i).parameter; }
    int getLandscapeAttributeAggregation(int i) const { return layout_.landscapeAttribute(i).aggregation; }
    int getLandscapeAttributeNru(int i) const { return layout_.landscapeAttribute(i).nru; }
    int getLandscapeAttributeColIdx(int i) const { return layout_.landscapeAttribute(i).column; }
    int getLandscapeAttributeRowIdx(int i) const { return layout_.landscapeAttribute(i).row; }
    int getNumberChangingLpCoefficients() const { return static_cast<int>(layout_.changingLpCoefficients.size()); }
    const ChangingLpCoefficient& getChangingLpCoefficient(int i) const { return layout_.changingLpCoefficient(i); }
    int getNumberConversionEE() const { return static_cast<int>(layout_.conversionsEE.size()); }
    const ConversionEE& getConversionEE(int i) const { return layout_.conversionEE(i); }
    int getNumInvestmentSoilRows() const { return static_cast<int>(layout_.investmentSoilRows.size()); }
    const std::vector<int>& getFixedVarCons() const { return layout_.fixedVarCons; }
    const std::vector<int>& getFixedVarMark() const { return layout_.fixedVarMark; }
    int getAnzahlK() const { return model_.anzahlK; }
    int getNoBlocks() const { return model_.noBlocks; }
    const tableauLp9& getTableau() const { return model_.tableau; }

    // ---- single values of both copies (coefficients, objective and RHS are
    // rounded to 5 decimals; column bounds are stored unrounded) ----
    double getOrigZrowValue(int c) const { return getOrigObjCoefficient(c); }
    double getRhsValue(int r) const;
    void setRhsValue(int r, double x);
    double getValueInOrigMatrix(int r, int c) const;
    void putValueInOrigMatrix(int r, int c, double x);
    double getOrigObjCoefficient(int c) const;
    void setOrigObjCoefficient(int c, double x);
    void copyOrigObjCoefficients(double* target) const;
    double getOrigRhsValue(int r) const;
    void setOrigRhsValue(int r, double x);
    void copyOrigRhsValues(double* target) const;
    double getValueInMatrix(int r, int c) const;
    void putValueInMatrix(int r, int c, double x);
    // Every coefficient of column c of the working copy becomes 0: the
    // column's stored elements are dropped, whatever their number, so the
    // cost does not grow with the rows of the matrix.
    void clearColumnInMatrix(int c);
    double getObjCoefficient(int c) const;
    void setObjCoefficient(int c, double x);
    void copyObjCoefficients(double* target) const;
    void copyRhsValues(double* target) const;
    void setUpperBound(int c, double x);
    void setOrigUpperBound(int c, double x);
    void setLowerBound(int c, double x);
    void setOrigLowerBound(int c, double x);
    double getUpperBound(int c) const;
    double getLowerBound(int c) const;
    double getOrigUpperBound(int c) const;
    double getOrigLowerBound(int c) const;
    // Combined setters: (r>=0, c>=0) coefficient, c=-1 RHS of r, r=-1 objective
    // of c, r=-2 lower bound of c, r=-3 upper bound of c.
    void setValueInOrigMatrix(int r, int c, double x);
    void setValueInMatrix(int r, int c, double x);

    // ---- bulk and mode operations on the working copy ----
    void setObjCoefficients(const double* values, int from, int to);
    void fixLaborBinaries(double femaleAdultLabor, double maleAdultLabor);
    void fixColumnsInConsumptionMode(const double* values);
    void fixColumnsInMarketingMode(const double* values);
    void setValuesInMatrix(int count, const int* rows, const int* columns, const double* values);
    void setRhsOfEqualityConstraint(int r, double x);
    void setRhsFromBounds(double* target);
    void resetToOrigMatrix();
    void roundMatrixToPrecision();
    void roundMatrixToStep();
    void initializeSolverArrays(int a, double x);
    void releaseTemplateData();

    // ---- period update of the original from prices and costs ----
    // Hands the template's base cost amounts to its market (once, after reading).
    void sendCostDataToMarketHandler(MilpMarketLink& market);
    // Start of a period: changing coefficients, production costs and future
    // prices of the next round go into the original.
    void updateOrigMatrix(MilpMarketLink& market, const MilpCostFollowers& followers = {});
    // After price formation: the consumption module's price positions.
    void updateWithActualPrices(MilpMarketLink& market);

    // ---- preparation and load ----
    static void setDefaultSolver(int solver);
    static int getDefaultSolver();
    void copyModel(int solver, int agentId, int catchmentId, int farmstead, const std::string& name);
    void copyModelWithDefaultSolver(int agentId, int catchmentId, int farmstead, const std::string& name);
    void loadModel(int solver, int agentId, int catchmentId, int farmstead, bool maximise, bool quadratic, bool noDump);
    void loadModelWithDefaultSolver(int agentId, int catchmentId, int farmstead, bool maximise, bool quadratic,
                                    bool noDump);

    // What the engines read after copyModel: the compressed and rounded
    // working matrix (column-ordered) and the engine arrays.
    const CoinPackedMatrix& getWorkingMatrix() const { return working_.matrix(); }
    const CoinPackedMatrix& getOrigMatrix() const { return model_.matrix; }
    const double* getRowLower() const { return prepared_.drlo.data(); }
    const double* getRowUpper() const { return prepared_.drup.data(); }
    const double* getColLower() const { return prepared_.dclo.data(); }
    const double* getColUpper() const { return prepared_.dcup.data(); }
    const double* getObjective() const { return prepared_.dobj.data(); }
    // The prepared arrays and the working matrix as the engines see them.
    MilpPreparedView preparedView();
    int getEquationType(int r) const;
    double getRange(int r) const;
    int getVariableType(int c) const;
    int getNumIntegerSets() const { return model_.numIntegerSets(); }
    const sos& getIntegerSet(int i) const { return model_.integerSets.at(static_cast<size_t>(i)); }
    int getNumSos() const { return model_.numSos(); }
    const sos& getSosSet(int i) const { return model_.sosSets.at(static_cast<size_t>(i)); }
    std::vector<int>& getPriorities() { return prepared_.priorities; }
    const std::string& getProblemName() const { return problemName; }
    int getNumDropR() const { return prepared_.numDropR; }
    int getNumDropC() const { return prepared_.numDropC; }
    int getUsedSolver() const { return usedSolver; }
    void setUsedSolver(int solver) { usedSolver = solver; }
    // The engine object of a code (1 SYMPHONY, 2 Cbc); nullptr before the
    // first load with that code.
    MilpEngine* getEngine(int solver) const;

    // ---- solving and read-back (defined with the solve glue) ----
    // Solves with the engine of the code and reads back into the agent's
    // arrays; on failure dumps, counts and, when allowed, applies the forced
    // solution (status ForcedSolution) or leaves the objective 0 (status
    // NoSolution).
    MilpSolveResult solve(int solver, const MilpSolveRequest& request);
    MilpSolveResult solveWithDefaultSolver(const MilpSolveRequest& request);
    // The positional forms: *status is set only when the solve failed (1
    // forced solution, 2 none).
    double solveModel(int solver, int agentId, int catchmentId, int farmstead, bool readSolution, bool readDuals,
                      int* status, MilpSolutionRecord* solution, double* rowActivities, double* shadowPrices,
                      const double* rhs, const MatrixDouble* forcedSolution, bool allowForced);
    double solveWithDefaultSolver(int agentId, int catchmentId, int farmstead, bool readSolution, bool readDuals,
                                  int* status, MilpSolutionRecord* solution, double* rowActivities,
                                  double* shadowPrices, const double* rhs, const MatrixDouble* forcedSolution,
                                  bool allowForced);
    double applyForcedSolution(int agentId, int catchmentId, bool readSolution, MilpSolutionRecord* solution,
                               double* rowActivities, double* shadowPrices, const double* rhs,
                               const MatrixDouble* forcedSolution);
    // Column values read back from an engine: a column of the integer sets
    // whose value lies within the read-back tolerance of a whole number
    // becomes that number (the engines leave round-off such as
    // 0.99999999999999989 on integer columns); other columns are untouched.
    void snapIntegerColumns(double* columnValues, double tolerance) const;
    void releaseSolverModel();
    double getObjValue();
    void saveMilpMPS(const char* fileName);
    void LP_readMilpMPS(int solver, const std::string& fileName);
    void readMilpMPSWithDefaultSolver(const std::string& fileName);

    // ---- change log of edits ----
    void writeUpdateLog(int agentId, int catchmentId);
    bool isUpdateLogOpen() const { return updateLog != nullptr; }
    void logMatrixCoefficient(int row, int column, double value);
    void logRowUpperBound(int row, double value);
    void logRowLowerBound(int row, double value);
    void logColumnUpperBound(int column, double value);
    void logColumnLowerBound(int column, double value);
    void logObjectiveCoefficient(int column, double value);
    void logRhsValue(int row, double value);
    void logSolutionValue(int column, double value);
    void closeUpdateLog();

    // ---- module-wide values ----
    static int getTemplateCount() { return templateCount; }
    static int getMilpLoadCount() { return milpLoadCount; }
    static void setMilpLoadCount(int n) { milpLoadCount = n; }
    // Row block sizes M1, GE, EE of the MILP file read last.
    static constexpr RowBlockSizes rowBlockSizes{};
    // Solve statistics of the whole run; every MILP file read restarts them.
    static constexpr ContextNumber numberOfLpsSolved{&mpPrblCounts::lpsSolved};
    static constexpr ContextNumber numberOfForcedSolutions{&mpPrblCounts::forcedSolutions};
    static constexpr ContextNumber numberOfCriticalFailures{&mpPrblCounts::criticalFailures};

private:
    void checkRow(int r, const char* operation) const;
    void checkColumn(int c, const char* operation) const;
    bool insideMatrix(int r, int c, const char* operation) const;
    // Where a value written into the template goes: a coefficient (row,
    // column), an objective coefficient (column) or a right-hand side (row),
    // of the working copy or of the original.
    enum class ValuePlace { Coefficient, Objective, RightHandSide };
    // A value written into the template, rounded to 5 decimals with round1.
    // A value too large for round1 stops the run with round1's message
    // followed by the template's file, the place the value was to go and
    // the value.
    double round5(double x, ValuePlace place, bool original, int index, int column = -1) const;
    // Every change of the original copy (matrix, objective, right-hand
    // sides, bounds, row types and ranges) starts with this: the setters and
    // the reader call it, and so must any other code that writes the model.
    void originalChanging() { working_.originalChanging(); }
    MilpEngine& engineFor(int solver);
    // "<outdir>/out/test/<stub><period>_<farmstead><problemName>MIP0<suffix>"
    // with ".mpx" (non-zero export or no blocks) or ".mip".
    std::string preLoadedDumpName(int farmstead, const char* suffix) const;

    // The NRU count of the run's settings.
    int numberOfNrus() const;

    // the run's settings
    const SettingsHandler& runSettings;
    // the calendar whose period names the dumps and picks the market prices
    const TimeHandler& calendar;

    // identity
    int agentTypeRow;
    int marketIndex;
    std::string fileName;  // the MILP input file read

    // the parts of the problem
    MilpModel model_;
    MilpLayout layout_;
    MilpWorkingCopy working_{model_};
    MilpPreparedProblem prepared_;

    // change log of edits
    FILE* updateLog = nullptr;
    std::string updateLogPath;

    // solver side
    SolverDriver& driver;
    std::string problemName = "unspec";
    int usedSolver = 4;
    std::unique_ptr<MilpEngine> symphonyEngine;
    std::unique_ptr<MilpEngine> cbcEngine;

    bool dataReleased = false;

    static constexpr ContextNumber templateCount{&mpPrblCounts::templates};
    static constexpr ContextNumber milpLoadCount{&mpPrblCounts::milpLoads};
};

// After an engine's read-back: when the farmstead's MILPs are saved for
// inspection, writes the solution, row-price and objective files (".pri",
// ".dua", ".obj") of the given period through the template's writers.
void writeSavedMilpResults(mpPrbl& problem, const SettingsHandler& runSettings, int period, int farmstead);
