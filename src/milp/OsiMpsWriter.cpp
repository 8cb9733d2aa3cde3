/*
 * Hands the column-ordered matrix, bounds, costs and integer marks of an Osi interface to a
 * CoinMpsIO writer, which writes them without compression and without row or column names of their
 * own.
 */
#include "milp/OsiMpsWriter.h"

#include <CoinError.hpp>
#include <CoinMpsIO.hpp>
#include <OsiSolverInterface.hpp>

#include <cerrno>
#include <vector>

bool writeUncompressedMps(const OsiSolverInterface& solver, const char* fileName) {
    const int ncols = solver.getNumCols();
    std::vector<char> integrality(static_cast<std::size_t>(ncols), 0);
    for (int c = 0; c < ncols; ++c) {
        integrality[static_cast<std::size_t>(c)] = solver.isInteger(c) ? 1 : 0;
    }
    CoinMpsIO writer;
    writer.setMpsData(*solver.getMatrixByCol(), solver.getInfinity(), solver.getColLower(), solver.getColUpper(),
                      solver.getObjCoefficients(), integrality.data(), solver.getRowLower(), solver.getRowUpper(),
                      static_cast<const char* const*>(nullptr), static_cast<const char* const*>(nullptr));
    // Cleared first, so that after a false result errno tells of this attempt and not of an
    // earlier call.
    errno = 0;
    try {
        return writer.writeMps(fileName, 0) == 0;
    } catch (const CoinError&) {
        // The writer throws when it cannot open the file (a missing folder).
        return false;
    }
}
