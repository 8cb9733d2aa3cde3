// The MILP template of one agent type and market. It is read once from its
// MILP input file and then used by one agent after the other: reset the
// working copy to the original, write the agent's values, prepare the engine
// arrays (copyModel), hand them to an engine (loadModel), solve, read back and
// release. The original copy changes only at start-up and at period
// boundaries (prices, period-changing coefficients).
#pragma once
#include <CoinPackedMatrix.hpp>
#include <array>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "base/OutputFile.h"
#include "milp/MilpEngine.h"
#include "milp/MilpMarketLink.h"
#include "milp/MilpSolutionRecord.h"
#include "milp/SolverDriver.h"
#include "milp/WorkingMatrix.h"
#include "milp/sos.h"
#include "milp/tableauLp9.h"
#include "utilities/MatrixDouble.h"

// A range of consecutive activities (columns): number and first column.
struct ActivityRange {
    int numA = 0;
    int col0 = -1;
};

// One fine-tune parameter: the coefficient at (row, column) is set to value
// while the parameters are applied and back to previousValue afterwards.
struct FineTuneParameter {
    int row = -1;
    int column = -1;
    double previousValue = 0.0;
    double value = 0.0;
};

// Columns and rows of one crop activity of the soil-nutrient crop model on one
// natural resource unit.
struct TspcActivity {
    int colLP = -1;
    int colOp = -1;
    int typCr = -1;
    int roYLD = -1;
    int roYSM = -1;
};

// Rows of the optional index tables at the tail of the MILP file.
struct ConversionEE {
    int row = -1;
    double epsilon = 0.0;
};
struct ChangingLpCoefficient {  // column -1: RHS of row; row -1: objective of column
    int period = 0;
    int column = -1;
    int row = -1;
    double value = 0.0;
};
struct AgentAttributeToLP {
    int attribute = 0;
    int column = -1;
    int row = -1;
    int attribute2 = -1;
};
struct LandscapeAttributeToLP {
    int parameter = 0;
    int aggregation = 0;
    int nru = 0;
    int column = -1;
    int row = -1;
};
struct PlotCapacityConstraint {
    int row = -1;
    int layer = 0;
    int withRented = 0;
};
struct RemDurationConstraint {
    int row = -1;
    int soilTypeOrNru = 0;
    int minDuration = 0;
};

class mpPrbl {
public:
    // The template uses the engines and the solving attempts of the driver,
    // which must outlive it.
    mpPrbl(int agentTypeRow, int marketIndex, SolverDriver& driver = solverDriver());
    ~mpPrbl();
    mpPrbl(const mpPrbl&) = delete;
    mpPrbl& operator=(const mpPrbl&) = delete;

    // ---- sizes ----
    int getNumCols() const { return ncols; }
    int getNumRows() const { return nrows; }
    int getNumNonZeroCols() const { return nncols; }
    int getNumNonZeroRows() const { return nnrows; }
    double getPercentageFilled() const { return pfill; }
    int getNumQuadraticVariables() const { return numQuadraticVariables; }
    bool isIntegerByVariableType() const { return false; }  // integer columns come from the sets
    bool hasIntegerOrSosSets() const { return numIntegerSets > 0 || numSos > 0; }
    int getQpMode() const { return qpMode; }
    // The quadratic matrix flattened row by row: entry j * nq + k pairs the
    // j-th and the k-th quadratic column.
    const std::vector<int>& getQuadraticRowIndices() const { return qrow_p; }
    const std::vector<int>& getQuadraticColumnIndices() const { return qcol_p; }
    const std::vector<double>& getQuadraticValues() const { return dqdg_p; }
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
    int getRowLaborCapacity() const { return capLab; }
    int getRowLiquidityCapacity() const { return capLiq; }
    int getRowInvestmentSoilConstraint(int i) const;
    int getRowFirstSoilConstraint() const { return rowSoil; }
    int getRowWater() const { return rowWater; }
    int getRowCash() const { return rowCash; }
    int getRowPerennialLabor() const { return PCropLab; }
    int getRowPerennialMachinery() const { return PCrHMch; }
    int getColRemainingCash() const { return actCsh; }
    int getRowCashFlowCoefficients() const { return rowCashFlowCoefficients; }
    int getRowCashFlowFixCost() const { return rowCashFlowFixCost; }
    int getRowCashFlowMinCons() const { return rowCashFlowMinCons; }
    int getCshSpans() const { return cshSpans; }
    int getLabSpans() const { return labSpans; }
    ActivityRange getCashOnf() const { return cashOnf; }
    ActivityRange getCashOff() const { return cashOff; }
    ActivityRange getTLabOnf() const { return tLabOnf; }
    ActivityRange getTLabOff() const { return tLabOff; }
    ActivityRange getPLabOnf() const { return pLabOnf; }
    ActivityRange getPLabOff() const { return pLabOff; }

    // ---- fine-tune parameters and the TSPC table ----
    void applyFineTuneParameters();
    void removeFineTuneParameters();
    int getNumFine() const { return numFine; }
    bool findTspcActivityOfColumn(int column, int& activity, int& nru) const;
    int getTspcColLP(int activity, int nru) const { return tspc(activity, nru).colLP; }
    int getTspcColOp(int activity, int nru) const { return tspc(activity, nru).colOp; }
    int getTspcTypCr(int activity, int nru) const { return tspc(activity, nru).typCr; }
    int getTspcRoYLD(int activity, int nru) const { return tspc(activity, nru).roYLD; }
    int getTspcRoYSM(int activity, int nru) const { return tspc(activity, nru).roYSM; }
    int getStoverColumn(int nru) const;
    int getManureColumn() const { return colManu; }

    // ---- labour binaries, shadow prices and the index tables ----
    int getFixLabor() const { return fixLabor; }
    int getActFemaY() const { return actFemaY; }
    int getActFemaN() const { return actFemaN; }
    int getActMaleY() const { return actMaleY; }
    int getActMaleN() const { return actMaleN; }
    int getNtrDmdR() const { return ntrDmdR; }
    int getNumberShadowPrices() const { return numberShadowPrices; }
    int getShadowPriceSecond() const { return shadowPriceSecond; }
    int getShadowPriceFirst() const { return shadowPriceFirst; }
    int getNumberAgentAttributesToLP() const { return numberAgentAttributesToLP; }
    int getAgentAttributeToLP(int i) const { return agentAttribute(i).attribute; }
    int getAgentAttributeToLPPart2(int i) const { return agentAttribute(i).attribute2; }
    int getAgentAttributeColIdx(int i) const { return agentAttribute(i).column; }
    int getAgentAttributeRowIdx(int i) const { return agentAttribute(i).row; }
    int getNumberPlotCapacitiesToLP() const { return numberPlotCapacitiesToLP; }
    int getPlotCapacityLayer(int i) const { return plotCapacity(i).layer; }
    int getPlotCapacityRow(int i) const { return plotCapacity(i).row; }
    int getPlotCapacityWithRented(int i) const { return plotCapacity(i).withRented; }
    int getNumberRemDurationConstraints() const { return numberRemDurationConstraints; }
    int getRemDurationRow(int i) const { return remDuration(i).row; }
    int getRemDurationSoilTypeOrNru(int i) const { return remDuration(i).soilTypeOrNru; }
    int getRemDurationMinDuration(int i) const { return remDuration(i).minDuration; }
    int getNumberLandscapeAttributesToLP() const { return numberLandscapeAttributesToLP; }
    int getLandscapeAttributeParameter(int i) const { return landscapeAttribute(i).parameter; }
    int getLandscapeAttributeAggregation(int i) const { return landscapeAttribute(i).aggregation; }
    int getLandscapeAttributeNru(int i) const { return landscapeAttribute(i).nru; }
    int getLandscapeAttributeColIdx(int i) const { return landscapeAttribute(i).column; }
    int getLandscapeAttributeRowIdx(int i) const { return landscapeAttribute(i).row; }
    int getNumberChangingLpCoefficients() const { return numberChangingLpCoefficients; }
    const ChangingLpCoefficient& getChangingLpCoefficient(int i) const;
    int getNumberConversionEE() const { return numberConversionEE; }
    const ConversionEE& getConversionEE(int i) const;
    int getNumInvestmentSoilRows() const { return static_cast<int>(investmentSoilRows.size()); }
    const std::vector<int>& getFixedVarCons() const { return fixedVarCons; }
    const std::vector<int>& getFixedVarMark() const { return fixedVarMark; }
    int getAnzahlK() const { return anzahlK; }
    int getNoBlocks() const { return noBlocks; }
    const tableauLp9& getTableau() const { return tableau; }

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
    void copyModelWithDefaultSolver(int agentId, int catchmentId, int farmstead,
                                    const std::string& name);
    void loadModel(int solver, int agentId, int catchmentId, int farmstead, bool maximise, bool quadratic,
                   bool noDump);
    void loadModelWithDefaultSolver(int agentId, int catchmentId, int farmstead, bool maximise,
                                    bool quadratic, bool noDump);

    // What the engines read after copyModel: the compressed and rounded
    // working matrix (column-ordered) and the engine arrays.
    const CoinPackedMatrix& getWorkingMatrix() const {
        materializeWorkingMatrix();
        return matrix;
    }
    const CoinPackedMatrix& getOrigMatrix() const { return origMatrix; }
    const double* getRowLower() const { return drlo.data(); }
    const double* getRowUpper() const { return drup.data(); }
    const double* getColLower() const { return dclo.data(); }
    const double* getColUpper() const { return dcup.data(); }
    const double* getObjective() const { return dobj.data(); }
    int getEquationType(int r) const;
    double getRange(int r) const;
    int getVariableType(int c) const;
    int getNumIntegerSets() const { return numIntegerSets; }
    const sos& getIntegerSet(int i) const { return integerSets.at(static_cast<size_t>(i)); }
    int getNumSos() const { return numSos; }
    const sos& getSosSet(int i) const { return sosSets.at(static_cast<size_t>(i)); }
    std::vector<int>& getPriorities() { return priorities; }
    const std::string& getProblemName() const { return problemName; }
    int getNumDropR() const { return numDropR; }
    int getNumDropC() const { return numDropC; }
    int getUsedSolver() const { return usedSolver; }
    void setUsedSolver(int solver) { usedSolver = solver; }
    // The engine object of a code (1 SYMPHONY, 2 Cbc); nullptr before the
    // first load with that code.
    MilpEngine* getEngine(int solver) const;

    // ---- solving and read-back (defined with the solve glue) ----
    // Solves with the engine of the code and reads back into the agent's
    // arrays; on failure dumps, counts and, when allowed, applies the forced
    // solution (status 1) or leaves the objective 0 (status 2).
    double solveModel(int solver, int agentId, int catchmentId, int farmstead, bool readSolution,
                      bool readDuals, int* status, MilpSolutionRecord* solution, double* rowActivities,
                      double* shadowPrices, const double* rhs, const MatrixDouble* forcedSolution,
                      bool allowForced);
    double solveWithDefaultSolver(int agentId, int catchmentId, int farmstead, bool readSolution,
                                  bool readDuals, int* status, MilpSolutionRecord* solution,
                                  double* rowActivities, double* shadowPrices, const double* rhs,
                                  const MatrixDouble* forcedSolution, bool allowForced);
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
    bool isUpdateLogOpen() const { return file != nullptr; }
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
    static int rowBlockSizes[3];  // M1, GE, EE
    // Solve statistics of the whole run; every MILP file read restarts them.
    static int& numberOfLpsSolved;
    static int& numberOfForcedSolutions;
    static int& numberOfCriticalFailures;

private:
    const TspcActivity& tspc(int activity, int nru) const;
    const AgentAttributeToLP& agentAttribute(int i) const;
    const PlotCapacityConstraint& plotCapacity(int i) const;
    const RemDurationConstraint& remDuration(int i) const;
    const LandscapeAttributeToLP& landscapeAttribute(int i) const;

    void checkRow(int r, const char* operation) const;
    void checkColumn(int c, const char* operation) const;
    bool insideMatrix(int r, int c, const char* operation) const;
    static double round5(double x);
    int readInt(const char* label);
    double readDouble(const char* label);
    void readSectionsOfKind(int kind);
    void readTail(int kind);
    // ---- the working matrix beside the prepared original ----
    // Every change of the original copy (matrix, objective, right-hand
    // sides, bounds, row types and ranges) starts with originalChanging():
    // the setters and the reader call it, and so must any other code that
    // writes those fields.
    void originalChanging();
    // The working matrix stops following the original column by column (it
    // is laid out anew at the next reset).
    void forgetWorkingMatrixLayout();
    // Gives every column the working copy's own values (see the fields).
    void materializeWorkingMatrix() const;
    // The column will differ from the prepared original (reset refills it).
    void markColumnTouched(int c) const;
    void copyOriginalColumnInto(int c) const;
    void growWorkingMatrix() const;
    void markAllColumnsTouched() const;
    void refreshPreparedOriginal(int digits);
    void layOutWorkingMatrix(int digits);
    int fillPreparedOriginalColumn(int c, int* indices, double* elements) const;
    void prepareRowBounds(int solver, double infinity, int digits, int farmstead);
    void prepareObjective(int digits, int farmstead);
    // Stops the run before the engine sees a number it cannot take (see
    // MilpPrepare.cpp).
    void checkNumbersForEngine(double infinity, int farmstead) const;
    void writeMatrixCopy(const std::string& path, const CoinPackedMatrix& m,
                         const std::vector<double>& objective,
                         const std::vector<double>& rhsValues) const;
    void denseCopy(const CoinPackedMatrix& m, MatrixDouble& target) const;
    OutputFile openForWriting(const std::string& path) const;
    MilpEngine& engineFor(int solver);
    // "<outdir>/out/test/<stub><period>_<farmstead><problemName>MIP0<suffix>"
    // with ".mpx" (non-zero export or no blocks) or ".mip".
    std::string preLoadedDumpName(int farmstead, const char* suffix) const;

    // identity and file
    int agentTypeRow;
    FILE* file = nullptr;  // file being read or written, or the open change log
    std::string updateLogPath;  // name of the open change log
    std::string fileName;
    int marketIndex;

    // sizes
    int ncols = 0;
    int nrows = 0;
    int nncols = 0;
    int nnrows = 0;
    double pfill = 0.0;

    // row and column references
    int capLab = -1;
    int capLiq = -1;
    std::vector<int> investmentSoilRows;
    int rowCashFlowCoefficients = -1;
    int rowCashFlowFixCost = -1;
    int rowCashFlowMinCons = -1;
    int rowSoil = -1;
    int rowWater = -1;
    int rowCash = -1;
    int PCropLab = -1;
    int PCrHMch = -1;
    int actCsh = -1;
    int anzahlK = 0;
    int cshSpans = 0;
    int labSpans = 0;
    int fixLabor = 0;
    int actFemaY = -1;
    int actFemaN = -1;
    int actMaleY = -1;
    int actMaleN = -1;
    int ntrDmdR = -1;
    std::vector<int> fixedVarCons;
    std::vector<int> fixedVarMark;
    ActivityRange cashOnf, cashOff, tLabOnf, tLabOff, pLabOnf, pLabOff;
    int numFine = 0;
    std::vector<FineTuneParameter> fineTune;
    int numTspcActivities = 0;  // crop activities of the TSPC table
    int numTspcNrus = 0;        // natural resource units of the TSPC table
    std::vector<TspcActivity> actTSPC;  // activity-major: [activity * numTspcNrus + nru]
    // Column -> {activity, NRU} of findTspcActivityOfColumn ({-1, -1}: none),
    // for tspcIndexNrus NRUs (-1: not built).
    mutable std::vector<std::pair<int, int>> tspcIndex;
    mutable int tspcIndexNrus = -1;
    std::vector<int> colStv;
    int colManu = -1;

    // original copy
    CoinPackedMatrix origMatrix;
    std::vector<double> origRhs;
    std::vector<double> origObj;
    std::vector<double> origUpperBounds;
    std::vector<double> origLowerBounds;

    // working copy (the matrix is kept in step lazily, see below)
    mutable WorkingMatrix matrix;
    std::vector<double> obj;
    std::vector<double> rhs;
    std::vector<double> upperBounds;
    std::vector<double> lowerBounds;

    // reading aids
    int noBlocks = 1;
    tableauLp9 tableau;
    MatrixDouble objRow;  // 1 x ncols, the objective row assembled from the blocks

    // engine arrays (filled by copyModel)
    std::vector<double> drlo, drup;
    std::vector<double> dclo, dcup, dobj;
    std::vector<int> priorities;
    int numDropR = 0;
    int numDropC = 0;

    // row and column types, sets, quadratic terms
    std::vector<int> vtyp_p;
    std::vector<int> etyp_p;
    std::vector<double> rng_p;
    int numIntegerSets = 0;
    std::vector<sos> integerSets;
    int numSos = 0;
    std::vector<sos> sosSets;
    int qpMode = 0;
    int numQuadraticEntries = 0;
    int numQuadraticVariables = 0;
    std::vector<int> quadraticColumns;
    MatrixDouble quadraticMatrix;
    std::vector<double> dqdg_p;
    std::vector<int> qrow_p;
    std::vector<int> qcol_p;

    // scalars and tables of the file's tail
    int numberShadowPrices = 0;
    int shadowPriceSecond = 0;
    int shadowPriceFirst = -1;
    int numberConversionEE = 0;
    std::vector<ConversionEE> conversionsEE;
    int numberChangingLpCoefficients = 0;
    std::vector<ChangingLpCoefficient> changingLpCoefficients;
    int numberAgentAttributesToLP = 0;
    std::vector<AgentAttributeToLP> agentAttributesToLP;
    int numberLandscapeAttributesToLP = 0;
    std::vector<LandscapeAttributeToLP> landscapeAttributesToLP;
    int numberPlotCapacitiesToLP = 0;
    std::vector<PlotCapacityConstraint> plotCapacityConstraints;
    int numberRemDurationConstraints = 0;
    std::vector<RemDurationConstraint> remDurationConstraints;

    // solver side
    SolverDriver& driver;
    std::string problemName = "unspec";
    int usedSolver = 4;
    std::unique_ptr<MilpEngine> symphonyEngine;
    std::unique_ptr<MilpEngine> cbcEngine;

    bool dataReleased = false;

    // The prepared original: every stored element of origMatrix, column by
    // column without gaps (column c from preparedStarts[c]), with its row,
    // its value and its rounded value; the rounded objective coefficients;
    // the row bounds per engine code; all for the rounding digits and the
    // original of the versions given. A solve takes from it whatever the
    // agent left as in the original, and prepares only what was edited.
    std::uint64_t origVersion = 0;
    static constexpr std::uint64_t kNoVersion = ~std::uint64_t{0};
    std::uint64_t preparedVersion = kNoVersion;
    int preparedDigits = 0;
    std::vector<CoinBigIndex> preparedStarts;
    std::vector<int> preparedRowsOfElements;
    std::vector<double> originalElements;
    std::vector<double> preparedElements;
    std::vector<double> preparedObj;
    std::vector<char> preparedObjOk;  // 0: rounding refused the value (above 1e9)
    struct PreparedRows {
        std::uint64_t version = kNoVersion;
        int digits = 0;
        std::vector<double> lo, up;
        std::vector<char> ok;
    };
    std::array<PreparedRows, 3> preparedRows;  // by engine code

    // The working matrix follows the original column by column while
    // workingTracked. Between a reset and the preparation (workingLazy) it
    // holds the problem as the engines will get it: every column in its
    // prepared form (for the digits workingDigits), the agent's edits applied
    // prepared; the working copy's values are the original's with the edits
    // of columnEdits (per column, in their order). Otherwise it holds the
    // working copy itself. Touched columns differ from the prepared original.
    struct ColumnEdit {
        int row;  // kClearedColumn: every element before this edit is 0
        double value;
    };
    static constexpr int kClearedColumn = -1;
    bool workingTracked = false;
    mutable bool workingLazy = false;
    std::uint64_t workingVersion = kNoVersion;
    int workingDigits = 0;
    mutable std::vector<std::vector<ColumnEdit>> columnEdits;
    mutable std::vector<char> columnTouched;
    mutable std::vector<int> touchedColumns;

    static int templateCount;
    static int milpLoadCount;
};

// After an engine's read-back: when the farmstead's MILPs are saved for
// inspection, writes the solution, row-price and objective files (".pri",
// ".dua", ".obj") through the template's writers.
void writeSavedMilpResults(mpPrbl& problem, int farmstead);
