// The working copy of a MILP template: the problem one agent writes its own
// values into before a solve. Objective, right-hand sides and column bounds
// are plain arrays; the constraint matrix is kept in step with the model's
// original lazily (see MilpWorkingCopy.cpp): a reset refills only the columns
// the last agent touched, an agent's coefficient edits are recorded per
// column, and the whole matrix is spelled out only when someone reads it as
// a whole.
#pragma once
#include <CoinPackedMatrix.hpp>
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

#include "milp/MilpModel.h"
#include "milp/WorkingMatrix.h"

class MilpWorkingCopy {
public:
    // The copy follows `model`, which must outlive it.
    explicit MilpWorkingCopy(const MilpModel& model) : model(model) {}
    MilpWorkingCopy(const MilpWorkingCopy&) = delete;
    MilpWorkingCopy& operator=(const MilpWorkingCopy&) = delete;

    std::vector<double> obj;
    std::vector<double> rhs;
    std::vector<double> upperBounds;
    std::vector<double> lowerBounds;

    // Version of the model's original as this copy knows it; every change of
    // the original starts with originalChanging().
    std::uint64_t originalVersion() const { return origVersion; }
    void originalChanging();
    // The matrix stops following the original column by column (it is laid
    // out anew at the next reset).
    void forgetLayout();

    // The working copy becomes the original again (for the rounding digits
    // of the run).
    void reset(int digits);

    // The matrix with the working copy's own values in every column.
    const CoinPackedMatrix& matrix() const {
        materialize();
        return matrix_;
    }
    double getValue(int r, int c) const;
    // v is the working copy's (already rounded) value; (r, c) lie inside.
    void putValue(int r, int c, double v);
    void clearColumn(int c);
    // Rounds every stored element to the digits, or to steps of 1e-5.
    void roundToDigits(int digits);
    void roundToStep();

    // The matrix as an engine takes it: elements below 1e-6 dropped, the
    // others rounded to the digits. Right after a reset the matrix already
    // holds that (the untouched columns prepared, the edits prepared as they
    // came), so nothing is done then.
    void prepareMatrix(int digits);
    // The original prepared for the digits (rebuilt when it or they changed).
    void refreshPreparedOriginal(int digits);
    // The rounded original objective coefficient of column c and whether the
    // rounding took it (valid after refreshPreparedOriginal).
    double preparedObjective(std::size_t c) const { return preparedObj[c]; }
    bool preparedObjectiveOk(std::size_t c) const { return preparedObjOk[c] != 0; }
    // The columns of the matrix that may hold elements other than the
    // prepared original's, when every element of the prepared original is
    // finite and below `limit` in magnitude; none when, besides, every value
    // the edits stored is; null when that is not known, so that any column
    // may hold any number. Read after matrix().
    const std::vector<int>* columnsBeyondOriginalBelow(double limit) const;

private:
    void materialize() const;
    void markColumnTouched(int c) const;
    void copyOriginalColumnInto(int c) const;
    void growMatrix() const;
    void markAllColumnsTouched() const;
    void layOut(int digits);
    int fillPreparedOriginalColumn(int c, int* indices, double* elements) const;

    const MilpModel& model;
    mutable WorkingMatrix matrix_;

    // The prepared original: every stored element of the original matrix,
    // column by column without gaps (column c from preparedStarts[c]), with
    // its row, its value and its rounded value; the rounded objective
    // coefficients; all for the rounding digits and the original of the
    // versions given. A solve takes from it whatever the agent left as in the
    // original, and prepares only what was edited.
    static constexpr std::uint64_t kNoVersion = ~std::uint64_t{0};
    std::uint64_t origVersion = 0;
    std::uint64_t preparedVersion = kNoVersion;
    int preparedDigits = 0;
    std::vector<CoinBigIndex> preparedStarts;
    std::vector<int> preparedRowsOfElements;
    std::vector<double> originalElements;
    std::vector<double> preparedElements;
    std::vector<double> preparedObj;
    std::vector<char> preparedObjOk;  // 0: rounding refused the value (above 1e9)
    bool preparedAllFinite = true;    // every prepared element finite
    double preparedLargest = 0.0;     // the largest prepared magnitude
    // Since the reset, the matrix changed only by the agent's edits (no
    // column was spelled out or rounded anew), and what the edits stored:
    // whether every value was finite, and the largest magnitude.
    mutable bool onlyEditsSinceReset = false;
    bool editsAllFinite = true;
    double editsLargest = 0.0;
    void noteStored(double v) {
        if (!std::isfinite(v))
            editsAllFinite = false;
        else
            editsLargest = std::max(editsLargest, std::fabs(v));
    }

    // The matrix follows the original column by column while tracked.
    // Between a reset and the preparation (lazy) it holds the problem as the
    // engines will get it: every column in its prepared form (for the digits
    // workingDigits), the agent's edits applied prepared; the working copy's
    // values are the original's with the edits of columnEdits (per column, in
    // their order). Otherwise it holds the working copy itself. Touched
    // columns differ from the prepared original.
    struct ColumnEdit {
        int row;  // kClearedColumn: every element before this edit is 0
        double value;
    };
    static constexpr int kClearedColumn = -1;
    bool tracked = false;
    mutable bool lazy = false;
    std::uint64_t workingVersion = kNoVersion;
    int workingDigits = 0;
    mutable std::vector<std::vector<ColumnEdit>> columnEdits;
    mutable std::vector<char> columnTouched;
    mutable std::vector<int> touchedColumns;
};
