// A farm household's link to the MILP template of its market: which market's
// template it writes into and solves, the household's own vectors of that
// template's size (right-hand sides, row activities, shadow prices, the
// objective row, the solution), the actual-yield coefficients of the last
// harvest, the forced-solution table, the count of problems it loaded and
// the steps on the template that need nothing else of the household. The
// household owns one link and builds its problems through it.
#pragma once
#include <cstddef>
#include <cstdio>
#include <string>
#include <vector>

#include "utilities/MatrixDouble.h"

class mpPrbl;
struct FarmServices;

// An LP index with a value; the investment copy and the disinvestment
// coefficients collect them in lists.
struct flowEntry {
    flowEntry(int index, double v) : lpIndex(index), value(v) {}
    int lpIndex;
    double value;
};

// The actual-yield coefficients set at harvest: entry k puts matEls[k] at
// (idxR[k], idxC[k]) of the working matrix. Elems is -1 until a harvest set
// them.
struct ActualYieldCoefficients {
    int Elems = -1;
    std::vector<int> idxR;
    std::vector<int> idxC;
    std::vector<double> matEls;
};

class FarmMilpLink {
public:
    // The templates are looked up through the household's services (which
    // outlive the link); farmsteadID names the household in messages.
    FarmMilpLink(const FarmServices& services, int farmsteadID);
    FarmMilpLink(const FarmMilpLink&) = delete;
    FarmMilpLink& operator=(const FarmMilpLink&) = delete;

    // The vectors sized by the farm template of market 0: one entry per
    // column (solution and objective row), one per nonzero row (right-hand
    // sides, row activities, shadow prices and their saved copy).
    void sizeColumns(std::size_t columns);
    void sizeRows(std::size_t rows);

    // ---- Market and template ---------------------------------------------
    int market() const { return marketAccess; }
    // The household's market; its template must have the dimensions of the
    // household's vectors.
    void setMarket(int m);
    // The farm-household template of the market, or null when the region
    // has none; milpTemplate stops the run instead.
    mpPrbl* farmTemplate() const;
    mpPrbl& milpTemplate() const;
    // Rows and columns of the farm template of market 0 (0 without one).
    int numberOfRows() const;
    int numberOfColumns() const;
    void setValueInMatrix(int row, int col, double value) const;

    // ---- The household's vectors -------------------------------------------
    std::vector<double>& umf() { return umf_; }
    const std::vector<double>& umf() const { return umf_; }
    std::vector<double>& zrow() { return zrow_; }
    const std::vector<double>& zrow() const { return zrow_; }
    std::vector<double>& varsRHS() { return varsRHS_; }
    const std::vector<double>& varsRHS() const { return varsRHS_; }
    std::vector<double>& varsLHS() { return varsLHS_; }
    const std::vector<double>& varsLHS() const { return varsLHS_; }
    std::vector<double>& shadowPrice() { return shadowPrice_; }
    const std::vector<double>& shadowPrice() const { return shadowPrice_; }
    // The forced solution (rows of rowLP, colLP, value) of the period.
    MatrixDouble& forcedSolution() { return forcedSolution_; }
    const MatrixDouble& forcedSolution() const { return forcedSolution_; }
    ActualYieldCoefficients& actualYields() { return actualYields_; }
    const ActualYieldCoefficients& actualYields() const { return actualYields_; }
    // The actual-yield coefficient list (row, column, value) built at
    // harvest; lists of different lengths stop the run.
    void setActualYieldCoefficients(std::vector<int> rows, std::vector<int> cols, std::vector<double> values);
    // (column, debt annuity) pairs of one investment copy; kept between
    // calls so that its storage is reused.
    std::vector<flowEntry>& investmentAnnuities() { return investmentAnnuities_; }

    // The count of problems loaded into the template (it numbers their
    // names) and the code of the last stage solved.
    int milpFileNumber() const { return milpFileNumber_; }
    void setMilpFileNumber(int n) { milpFileNumber_ = n; }
    int lastLpSolved() const { return LastLpSolved; }
    void setLastLpSolved(int x) { LastLpSolved = x; }

    // Stops the run when the index from `source` lies outside the
    // household's vector of `size` entries (`what`: "row" or "column");
    // `file`, where known, is the input file that gives the index.
    void checkVectorIndex(int index, std::size_t size, const char* what, const char* source,
                          const std::string& file = {}) const;
    // varsRHS[row] = value; a row outside the household's rows stops the run.
    void setRhsEntry(int row, double value, const char* what);
    // Values near 0 become 0; a negative value is logged and becomes 0.
    void resetNegativeRHS();
    // One value a line, the right-hand sides into a test file.
    void writeRhsValues(std::FILE* file) const;
    // The saved shadow prices back (every one 0: they are never saved).
    void restoreShadowPrices();
    // Logs once that labour groups and labour rows share rows of the MILP.
    void warnOfSharedLabourRows(int groups, int labourRows);

    // ---- Steps on the template --------------------------------------------
    // The template's own objective coefficients of the columns beyond the
    // household's into the objective row.
    void copyOrigObjCoefficientsToZrow();
    // The objective row into the template's household columns, and the
    // right-hand sides into its household rows.
    void writeObjectiveRow() const;
    // A cost of this year's plan (the herd's, a plantation's) into the
    // template's objective and into the objective row, with the value the
    // template keeps: the accounts value the plan at that row.
    void setPlanObjectiveCoefficient(int column, double value);
    void writeRightHandSides() const;
    // The actual-yield coefficients into the working matrix.
    void setActualYieldCoefficientsInMatrix() const;
    void fixColumnsInMarketingMode() const;
    void fixColumnsInConsumptionMode() const;
    // The household's problem copied and loaded into the default solver
    // under the name stageWord and the next file number.
    void loadProblemIntoTemplate(const char* stageWord, int agentID, int catchmentID);
    void releaseTemplateModel() const;

    // ---- Activity levels of the last solve ---------------------------------
    // An activity beyond the template's household columns stops the run
    // naming `caller`.
    void checkActivityIndex(int col, const char* caller) const;
    double getActivityArea(int col) const;
    double getSolutionForActivity(int col) const;
    void setSolutionForActivity(int col, double value);
    // Each row (column, level) of a producer organisation's table receives
    // the level of its column when it is above 0.
    void copySolutionToProducerOrganization(MatrixDouble& matrix) const;

private:
    void checkTemplateDimensions(int m) const;

    const FarmServices& services;
    int farmsteadID;
    int marketAccess = 0;
    std::vector<double> umf_;
    std::vector<double> zrow_;
    std::vector<double> varsRHS_;
    std::vector<double> varsLHS_;
    std::vector<double> shadowPrice_;
    std::vector<double> oldShadowPrice;
    MatrixDouble forcedSolution_;
    ActualYieldCoefficients actualYields_;
    std::vector<flowEntry> investmentAnnuities_;
    bool sharedLabourRowWarned = false;
    int milpFileNumber_ = 0;
    int LastLpSolved = 0;
};
