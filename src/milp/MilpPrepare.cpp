// The template's working matrix and the preparation of the engine arrays:
// the operations forward to the working copy (MilpWorkingCopy.cpp) and the
// engine arrays (MilpPreparedProblem.cpp).
#include "base/ErrorChannel.h"
#include "base/SettingsHandler.h"
#include "milp/MilpSolve.h"
#include "milp/SolverDriver.h"
#include "milp/mpPrbl.h"
#include "utilities/TimeHandler.h"

void mpPrbl::resetToOrigMatrix() { working_.reset(runSettings.getRoundingDigits()); }

// Reads outside the model's size yield 0.0 instead of being reported through insideMatrix as the
// writes are.
double mpPrbl::getValueInMatrix(int r, int c) const {
    if (r < 0 || r >= model_.nrows || c < 0 || c >= model_.ncols) return 0.0;
    return working_.getValue(r, c);
}

void mpPrbl::putValueInMatrix(int r, int c, double x) {
    // The value is rounded before the position is checked, so round5 may be handed a row or column
    // outside the matrix.
    const double v = round5(x, ValuePlace::Coefficient, false, r, c);
    if (!insideMatrix(r, c, "putValueInMatrix")) return;
    working_.putValue(r, c, v);
}

void mpPrbl::clearColumnInMatrix(int c) {
    // Row 0 merely stands in so that insideMatrix can judge the column; a model without rows has
    // no row 0 and nothing to clear, hence the earlier test.
    if (model_.nrows == 0 || !insideMatrix(0, c, "clearColumnInMatrix")) return;
    working_.clearColumn(c);
}

void mpPrbl::roundMatrixToPrecision() { working_.roundToDigits(runSettings.getRoundingDigits()); }

void mpPrbl::roundMatrixToStep() { working_.roundToStep(); }

// Fills the engine arrays from the model and the working copy, and has to run before
// preparedView() for the view to show the current state.
void mpPrbl::copyModel(int solver, int agentId, int catchmentId, int farmstead, const std::string& name) {
    problemName = name;
    const MilpEngineKind* kind = SolverDriver::engineKind(solver);
    // This call must not return, because kind is dereferenced for its infinity value below.
    if (kind == nullptr) refuseMilpSolver("copyModel", solver);
    // Read once so that matrix, row bounds and objective are prepared with the same number of
    // digits.
    const int digits = runSettings.getRoundingDigits();
    // Matrix: elements below 1e-6 are dropped, the others rounded.
    working_.prepareMatrix(digits);
    prepared_.prepareRowBounds(model_, working_, solver, kind->infinity, digits, farmstead, fileName);
    prepared_.prepareColumnBounds(model_, working_, agentId, catchmentId);
    prepared_.prepareObjective(model_, working_, digits, farmstead, fileName);
    prepared_.numDropR = 0;
    prepared_.numDropC = 0;
}

// The view points into working_, prepared_ and problemName rather than owning them, so it must not
// outlive this template, and resizing the prepared arrays leaves its pointers stale.
MilpPreparedView mpPrbl::preparedView() {
    MilpPreparedView view;
    view.matrix = &working_.matrix();
    view.rowLower = prepared_.drlo.data();
    view.rowUpper = prepared_.drup.data();
    view.colLower = prepared_.dclo.data();
    view.colUpper = prepared_.dcup.data();
    view.objective = prepared_.dobj.data();
    view.numCols = model_.ncols;
    view.numRows = model_.nrows;
    // This is the number of leading agent-specific rows, not a count of rows that hold nonzero
    // elements.
    view.numNonZeroRows = model_.nnrows;
    view.integerSets = model_.integerSets;
    view.priorities = prepared_.priorities;
    view.problemName = &problemName;
    view.usedSolver = usedSolver;
    view.period = calendar.getCurrentModelPeriod();
    view.loadCount = getMilpLoadCount();
    view.simulationName = &runSettings.getSimulationName();
    view.traceSolveFailures = runSettings.getTestFlag(TestFlag::StopOnSolveFailure);
    return view;
}
