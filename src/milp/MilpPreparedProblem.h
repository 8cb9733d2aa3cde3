// The engine arrays of a MILP template: row bounds from the right-hand sides,
// equation types and ranges; column bounds and objective of the working copy,
// rounded for the engine; the branching priorities an engine records. Filled
// by the template's preparation (mpPrbl::copyModel) and seen by the engine
// through a MilpPreparedView.
#pragma once
#include <CoinPackedMatrix.hpp>
#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "milp/EngineColumnBounds.h"
#include "milp/MilpModel.h"
#include "milp/MilpWorkingCopy.h"
#include "milp/sos.h"

class MilpPreparedProblem {
public:
    std::vector<double> drlo, drup;
    std::vector<double> dclo, dcup, dobj;
    std::vector<int> priorities;
    int numDropR = 0;  // no rows or columns are ever dropped
    int numDropC = 0;

    // Sizes the arrays for nrows x ncols, every bound and objective entry -1.
    void allocate(int nrows, int ncols);
    // Every bound and objective entry becomes x.
    void fill(double x);
    void release();

    // Row bounds of the working copy's right-hand sides for the engine of
    // the code; the rows whose right-hand side is still the original's come
    // from a cache per code (for the original's version and the digits).
    // A bound too large for the rounding stops the run naming the farmstead
    // and the template's file (fileName).
    void prepareRowBounds(const MilpModel& model, const MilpWorkingCopy& working, int solver, double infinity,
                          int digits, int farmstead, const std::string& fileName);
    // Column bounds of the working copy as they are (unrounded, a bound
    // meaning none keeps its mark), with a logged warning for a column whose
    // original lower bound lies above the agent's.
    void prepareColumnBounds(const MilpModel& model, const MilpWorkingCopy& working, int agentId, int catchmentId);
    // The working copy's objective rounded to the digits.
    void prepareObjective(const MilpModel& model, const MilpWorkingCopy& working, int digits, int farmstead,
                          const std::string& fileName);

    // Stops the run before the engine sees a number it cannot take (see
    // MilpPreparedProblem.cpp); fileName names the problem in the message.
    // The matrix's elements are looked at in the columns of `columns` only,
    // when given: the others are known to pass.
    void checkNumbersForEngine(const CoinPackedMatrix& matrix, int nrows, int ncols, double infinity, int farmstead,
                               const std::string& fileName, std::span<const sos> integerSets,
                               const std::vector<int>* columns = nullptr) const;
    // The largest magnitude of a number an engine takes (exclusive).
    static constexpr double kLargestEngineNumber = kColumnNoBound;
    // How far a column's lower bound may lie above its upper bound before the
    // problem is refused: Clp's primal feasibility tolerance, within which
    // SYMPHONY solves the problem with the column fixed between the two
    // (Cbc's preprocessing may still fail such a solve, as it fails one
    // whose bounds cross by any amount).
    static constexpr double kBoundCrossingTolerance = 1e-7;
    // The largest magnitude of a closed bound of an integer column: 2^53,
    // up to which a double holds every whole number.
    static constexpr double kLargestIntegerBound = 9007199254740992.0;

private:
    static constexpr std::uint64_t kNoVersion = ~std::uint64_t{0};
    struct PreparedRows {
        std::uint64_t version = kNoVersion;
        int digits = 0;
        std::vector<double> lo, up;
        std::vector<char> ok;
    };
    std::array<PreparedRows, 3> preparedRows;  // by engine code
};
