// The working matrix of a template beside the prepared original.
//
// A template serves one agent after the other: reset, a few edits, prepare,
// load, solve. Copying and preparing the whole problem for every agent would
// cost more than the solver library's own load, so the working copy keeps the
// prepared form of the original beside it (rebuilt when the original or the
// rounding digits change) and the working matrix in step with it column by
// column: a reset refills only the columns the last agent touched, and a
// preparation rounds only what was edited since the reset. The results are
// those of preparing the whole working copy.
#include "milp/MilpWorkingCopy.h"

#include <algorithm>
#include <cmath>

#include "utilities/NumericHelpers.h"

namespace {

constexpr double kDropThreshold = 1e-6;
// The library's spare-room setting of the working matrix.
constexpr double kExtraGap = 3.0;
// Room the working matrix keeps behind a column, as a share of its length
// (at least WorkingMatrix::kMinSpareRoom): agents add a few coefficients per
// column; a column that outgrows it is moved by the library.
constexpr double kSpareRoom = 1.0;

std::size_t at(int i) { return static_cast<std::size_t>(i); }

// Visits every stored element of a column-ordered matrix, gaps skipped.
template <class F>
void forEachStoredElement(CoinPackedMatrix& m, F&& f) {
    const CoinBigIndex* starts = m.getVectorStarts();
    const int* lengths = m.getVectorLengths();
    double* elements = m.getMutableElements();
    const int major = m.getMajorDim();
    for (int j = 0; j < major; ++j) {
        const CoinBigIndex end = starts[j] + lengths[j];
        for (CoinBigIndex k = starts[j]; k < end; ++k) f(elements[k]);
    }
}

}  // namespace

// ---------------------------------------------------------------------------
// keeping the working matrix in step with the original

void MilpWorkingCopy::originalChanging() {
    // A column that still shows the original must keep the value it had.
    materialize();
    ++origVersion;
}

void MilpWorkingCopy::forgetLayout() {
    materialize();
    tracked = false;
    workingVersion = kNoVersion;
    columnTouched.clear();
    touchedColumns.clear();
    columnEdits.clear();
    ++origVersion;
}

void MilpWorkingCopy::markAllColumnsTouched() const {
    if (!tracked) return;
    touchedColumns.clear();
    for (int c = 0; c < model.ncols; ++c) {
        columnTouched[at(c)] = 1;
        touchedColumns.push_back(c);
    }
}

void MilpWorkingCopy::growMatrix() const {
    // The library moved the storage when a column outgrew its room; lay the
    // columns out again with room for their current and their original length.
    std::vector<CoinBigIndex> room(at(model.ncols));
    for (int c = 0; c < model.ncols; ++c) {
        const int origLength = static_cast<int>(preparedStarts[at(c) + 1] - preparedStarts[at(c)]);
        room[at(c)] = WorkingMatrix::roomFor(std::max(matrix_.getVectorSize(c), origLength), kSpareRoom);
    }
    WorkingMatrix grown;
    grown.layOut(model.nrows, model.ncols, room, kExtraGap, [&](int c, int* indices, double* elements) {
        const CoinBigIndex first = matrix_.getVectorFirst(c);
        const int length = matrix_.getVectorSize(c);
        std::copy_n(matrix_.getIndices() + first, length, indices);
        std::copy_n(matrix_.getElements() + first, length, elements);
        return length;
    });
    matrix_.swap(grown);
}

void MilpWorkingCopy::copyOriginalColumnInto(int c) const {
    const std::size_t first = static_cast<std::size_t>(preparedStarts[at(c)]);
    const int length = static_cast<int>(preparedStarts[at(c) + 1] - preparedStarts[at(c)]);
    if (matrix_.columnCapacity(c) < length) growMatrix();
    std::copy_n(preparedRowsOfElements.data() + first, length, matrix_.columnIndices(c));
    std::copy_n(originalElements.data() + first, length, matrix_.columnElements(c));
    matrix_.setColumnLength(c, length);
}

void MilpWorkingCopy::markColumnTouched(int c) const {
    if (!tracked || columnTouched[at(c)] != 0) return;
    columnTouched[at(c)] = 1;
    touchedColumns.push_back(c);
}

void MilpWorkingCopy::materialize() const {
    if (!tracked || !lazy) return;
    // Every column: the original, then the agent's edits in their order.
    for (int c = 0; c < model.ncols; ++c) {
        copyOriginalColumnInto(c);
        for (const ColumnEdit& edit : columnEdits[at(c)]) {
            if (edit.row == kClearedColumn)
                matrix_.setColumnLength(c, 0);
            else
                matrix_.modifyCoefficient(edit.row, c, edit.value);
        }
        columnEdits[at(c)].clear();
        markColumnTouched(c);
    }
    lazy = false;
    onlyEditsSinceReset = false;
}

int MilpWorkingCopy::fillPreparedOriginalColumn(int c, int* indices, double* elements) const {
    const std::size_t end = static_cast<std::size_t>(preparedStarts[at(c) + 1]);
    int n = 0;
    for (std::size_t k = static_cast<std::size_t>(preparedStarts[at(c)]); k < end; ++k) {
        if (std::fabs(originalElements[k]) < kDropThreshold) continue;
        indices[n] = preparedRowsOfElements[k];
        elements[n] = preparedElements[k];
        ++n;
    }
    return n;
}

void MilpWorkingCopy::refreshPreparedOriginal(int digits) {
    if (preparedVersion == origVersion && preparedDigits == digits) return;
    const CoinPackedMatrix& orig = model.matrix;
    const int ncols = model.ncols;
    const bool hasColumns = orig.getMajorDim() == ncols;
    preparedStarts.assign(at(ncols) + 1, 0);
    preparedRowsOfElements.clear();
    originalElements.clear();
    preparedElements.clear();
    const int* origIndices = orig.getIndices();
    const double* origElements = orig.getElements();
    preparedAllFinite = true;
    preparedLargest = 0.0;
    for (int c = 0; hasColumns && c < ncols; ++c) {
        const CoinBigIndex first = orig.getVectorFirst(c);
        const CoinBigIndex end = first + orig.getVectorSize(c);
        for (CoinBigIndex k = first; k < end; ++k) {
            double v = origElements[k];
            preparedRowsOfElements.push_back(origIndices[k]);
            originalElements.push_back(v);
            roundToPrecision(digits, &v);  // a value above 1e9 stays as it is
            preparedElements.push_back(v);
            if (!std::isfinite(v))
                preparedAllFinite = false;
            else
                preparedLargest = std::max(preparedLargest, std::fabs(v));
        }
        preparedStarts[at(c) + 1] = static_cast<CoinBigIndex>(preparedElements.size());
    }
    preparedObj.resize(model.obj.size());
    preparedObjOk.resize(model.obj.size());
    for (std::size_t c = 0; c < model.obj.size(); ++c) {
        double v = model.obj[c];
        preparedObjOk[c] = roundToPrecision(digits, &v) == 0 ? 1 : 0;
        preparedObj[c] = v;
    }
    preparedVersion = origVersion;
    preparedDigits = digits;
}

const std::vector<int>* MilpWorkingCopy::columnsBeyondOriginalBelow(double limit) const {
    // While tracked and laid out from the prepared original of the current
    // version and digits, a column no one touched since holds that
    // original's elements.
    const bool inStep = tracked && !lazy && workingVersion == origVersion && preparedVersion == origVersion &&
                        preparedDigits == workingDigits;
    if (!inStep || !preparedAllFinite || !(preparedLargest < limit)) return nullptr;
    static const std::vector<int> kNoColumns;
    if (onlyEditsSinceReset && editsAllFinite && editsLargest < limit) return &kNoColumns;
    return &touchedColumns;
}

void MilpWorkingCopy::layOut(int digits) {
    std::vector<CoinBigIndex> room(at(model.ncols));
    for (int c = 0; c < model.ncols; ++c) {
        room[at(c)] =
            WorkingMatrix::roomFor(static_cast<int>(preparedStarts[at(c) + 1] - preparedStarts[at(c)]), kSpareRoom);
    }
    matrix_.layOut(model.nrows, model.ncols, room, kExtraGap, [&](int c, int* indices, double* elements) {
        return fillPreparedOriginalColumn(c, indices, elements);
    });
    columnTouched.assign(at(model.ncols), 0);
    touchedColumns.clear();
    columnEdits.assign(at(model.ncols), {});
    tracked = true;
    workingVersion = origVersion;
    workingDigits = digits;
}

void MilpWorkingCopy::reset(int digits) {
    const CoinPackedMatrix& orig = model.matrix;
    if (!orig.isColOrdered() || orig.getMajorDim() != model.ncols) {
        // Not a matrix the reader made: a plain copy.
        forgetLayout();
        matrix_.copyOf(orig);
        matrix_.setExtraGap(kExtraGap);
        matrix_.setDimensions(model.nrows, model.ncols);
        obj = model.obj;
        rhs = model.rhs;
        upperBounds = model.upperBounds;
        lowerBounds = model.lowerBounds;
        return;
    }
    refreshPreparedOriginal(digits);
    bool laidOut = tracked && workingVersion == origVersion && workingDigits == digits &&
                   matrix_.getNumCols() == model.ncols && matrix_.getNumRows() == model.nrows;
    if (laidOut) {
        // Only the touched columns differ from the prepared original.
        for (const int c : touchedColumns) {
            if (matrix_.columnCapacity(c) < preparedStarts[at(c) + 1] - preparedStarts[at(c)]) {
                laidOut = false;
                break;
            }
            matrix_.setColumnLength(c,
                                    fillPreparedOriginalColumn(c, matrix_.columnIndices(c), matrix_.columnElements(c)));
            columnTouched[at(c)] = 0;
            columnEdits[at(c)].clear();
        }
    }
    if (laidOut) {
        touchedColumns.clear();
    } else {
        layOut(digits);
    }
    lazy = true;
    onlyEditsSinceReset = true;
    editsAllFinite = true;
    editsLargest = 0.0;
    obj = model.obj;
    rhs = model.rhs;
    upperBounds = model.upperBounds;
    lowerBounds = model.lowerBounds;
}

// ---------------------------------------------------------------------------
// single coefficients

double MilpWorkingCopy::getValue(int r, int c) const {
    if (!tracked || !lazy) return matrix_.getCoefficient(r, c);
    // The last edit of the element since the reset, else the original.
    const std::vector<ColumnEdit>& edits = columnEdits[at(c)];
    for (auto e = edits.rbegin(); e != edits.rend(); ++e) {
        if (e->row == r) return e->value;
        if (e->row == kClearedColumn) return 0.0;
    }
    return model.matrix.getCoefficient(r, c);
}

void MilpWorkingCopy::putValue(int r, int c, double v) {
    markColumnTouched(c);
    if (!tracked || !lazy) {
        matrix_.modifyCoefficient(r, c, v);
        noteStored(v);
        return;
    }
    // The matrix holds the prepared problem: the edit goes in prepared (a
    // value below 1e-6 is dropped, any other rounded to the digits and kept,
    // even when that gives 0), and the log keeps the working copy's value.
    columnEdits[at(c)].push_back({r, v});
    if (std::fabs(v) < kDropThreshold) {
        matrix_.modifyCoefficient(r, c, 0.0);
    } else {
        double prepared = v;
        roundToPrecision(workingDigits, &prepared);  // a value above 1e9 stays as it is
        matrix_.modifyCoefficient(r, c, prepared, true);
        noteStored(prepared);
    }
}

void MilpWorkingCopy::clearColumn(int c) {
    if (!matrix_.isColOrdered()) {
        // A plain row-ordered copy: only the rows that hold an element.
        for (int r = 0; r < model.nrows; ++r)
            if (matrix_.getCoefficient(r, c) != 0.0) matrix_.modifyCoefficient(r, c, 0.0);
        return;
    }
    markColumnTouched(c);
    if (tracked && lazy) {
        // Earlier edits of the column no longer matter; the marker stands for
        // them and for the original's elements.
        std::vector<ColumnEdit>& edits = columnEdits[at(c)];
        edits.clear();
        edits.push_back({kClearedColumn, 0.0});
    }
    matrix_.setColumnLength(c, 0);
}

void MilpWorkingCopy::roundToDigits(int digits) {
    materialize();
    onlyEditsSinceReset = false;
    forEachStoredElement(matrix_, [digits](double& v) { roundToPrecision(digits, &v); });
    markAllColumnsTouched();
}

void MilpWorkingCopy::roundToStep() {
    materialize();
    onlyEditsSinceReset = false;
    forEachStoredElement(matrix_, [](double& v) { v = round2(1e-5, v); });
    markAllColumnsTouched();
}

void MilpWorkingCopy::prepareMatrix(int digits) {
    refreshPreparedOriginal(digits);
    if (!(tracked && lazy && workingDigits == digits)) {
        materialize();
        matrix_.removeSmallElements(kDropThreshold);
        forEachStoredElement(matrix_, [digits](double& v) { roundToPrecision(digits, &v); });
        markAllColumnsTouched();
        onlyEditsSinceReset = false;
    }
    lazy = false;
}
