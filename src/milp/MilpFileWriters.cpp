// Text forms of a MILP template for inspection: the echo of the input file,
// the problem as handed to a solver, dumps of the copies, the TSPC table, the
// change log of edits and the dispatch of the solution writers.
#include <cstdio>
#include <string>

#include "base/ErrorChannel.h"
#include "base/OutputFile.h"
#include "base/SettingsHandler.h"
#include "milp/mpPrbl.h"
#include "utilities/FileHelpers.h"
#include "utilities/TimeHandler.h"

namespace {
[[noreturn]] void cannotWrite(const std::string& path) { fail("Error when writing %s\n", path.c_str()); }
}  // namespace

OutputFile mpPrbl::openForWriting(const std::string& path) const {
    OutputFile f(path, "w");
    if (!f) cannotWrite(path);
    return f;
}

void mpPrbl::denseCopy(const CoinPackedMatrix& m, MatrixDouble& target) const {
    target.resizeAndFill(nrows, ncols, 0.0);
    const CoinBigIndex* starts = m.getVectorStarts();
    const int* lengths = m.getVectorLengths();
    const int* indices = m.getIndices();
    const double* elements = m.getElements();
    for (int c = 0; c < m.getMajorDim() && c < ncols; ++c)
        for (CoinBigIndex k = starts[c]; k < starts[c] + lengths[c]; ++k)
            target.setValue(indices[k], c, elements[k]);
}

// ---------------------------------------------------------------------------
// echo of the MILP input file

void mpPrbl::LP_writeInputIntoFile(const std::string& path, int kind) {
    if (noBlocks != 0) {
        setErrorMessage("Error: Function LP_writeInputIntoFile not implemented for numBlocks == 0\n");
        logMessage();
        return;
    }
    file = std::fopen(path.c_str(), "w");
    if (file == nullptr) cannotWrite(path);
    FILE* f = file;

    std::fprintf(f, "MILP input\n\n");
    std::fprintf(f, "Basic LP info\n");
    std::fprintf(f, "%d\t%d\t%d\t%d\t", nrows, ncols, nnrows, nncols);
    std::fprintf(f, "%f\n\n", pfill);
    if ((rowBlockSizes[1] == -1 || rowBlockSizes[2] == -1) && getTestFlag(TestFlag::WriteInputsBack))
        std::fprintf(f, "OSL information on equations and ranges expected\n");
    std::fprintf(f, "GE\t%d\tEE\t%d\n", rowBlockSizes[1], rowBlockSizes[2]);

    if (kind == 1) {
        std::fprintf(f, "\nBasic information for labor and cash\n");
        std::fprintf(f, "%d\t%d\t", capLab, capLiq);
        if (getPermcMdl() == 1)
            for (int r : investmentSoilRows) std::fprintf(f, "%d\t", r);
        std::fprintf(f, "\n\n");
    }
    if (getWithIrrigation() != 0) {
        std::fprintf(f, "\nInformation on water-related activities\n");
        std::fprintf(f, "%d\n", rowWater);
    }
    if (kind == 1) {
        std::fprintf(f, "\nInformation on row indices in MILP-Matrix\n");
        std::fprintf(f, "%d\t%d\n", rowSoil, rowCash);
        if (getPermcMdl() == 1) std::fprintf(f, "%d\t%d\n", PCropLab, PCrHMch);

        std::fprintf(f, "\nInformation on column indices in MILP-Matrix\n");
        if (getConsMdl() == 1) std::fprintf(f, "%d\t", actCsh);
        const ActivityRange* ranges[6] = {&cashOnf, &cashOff, &tLabOnf, &tLabOff, &pLabOnf, &pLabOff};
        for (int k = 0; k < 6; ++k) {
            std::fprintf(f, "%d\t", ranges[k]->numA);
            if (ranges[k]->numA > 0) std::fprintf(f, k == 5 ? "%d\n" : "%d\t", ranges[k]->col0);
        }
        std::fprintf(f, "\n%d\t%d\t", labSpans, cshSpans);
        std::fprintf(f, "%d\t", fixLabor);
        if (fixLabor != 0) std::fprintf(f, "%d\t%d\t%d\t%d\t", actFemaY, actFemaN, actMaleY, actMaleN);
        std::fprintf(f, "\n");
    }

    std::fprintf(f, "\nVector of upper bounds on activities\n");
    for (double v : origUpperBounds) std::fprintf(f, "%15.4f\t\n", v);
    std::fprintf(f, "\nVector of lower bounds on activities\n");
    for (double v : origLowerBounds) std::fprintf(f, "%15.4f\t\n", v);
    std::fprintf(f, "\nVector of objective function values\n");
    for (int c = 0; c < objRow.cols(); ++c) std::fprintf(f, "%15.4f\t\n", objRow.getValue(0, c));

    {
        MatrixDouble dense;
        denseCopy(origMatrix, dense);
        tableau.writeBlocks(f, objRow, dense);
    }

    std::fprintf(f, "\nNumber of extra capacities\t%d\n", anzahlK);
    if (kind == 1 && getConsMdl() == 1) {
        std::fprintf(f, "\n\nLP index for hhEnergy");
        std::fprintf(f, "\n%d", ntrDmdR);
    }
    if (kind == 1) {
        if (getYieldMdl() == 1) {
            std::fprintf(f, "\n\n%d fixed variables in consumption mode\n",
                         static_cast<int>(fixedVarCons.size()));
            for (int c : fixedVarCons) std::fprintf(f, "%d\n", c);
        }
        if (getProducerOrganization() > 0) {
            std::fprintf(f, "\n\n%d fixed variables in marketing mode\n",
                         static_cast<int>(fixedVarMark.size()));
            for (int c : fixedVarMark) std::fprintf(f, "%d\n", c);
        }
        std::fprintf(f, "\n\n%d fine-tune parameters for MILP\n", numFine);
        for (const FineTuneParameter& p : fineTune) {
            std::fprintf(f, "%d\t%d\t", p.row, p.column);
            std::fprintf(f, "%f\n", p.value);
        }
    }
    if ((kind == 1 || kind == 2) && getCropgMdl() == 1) {
        std::fprintf(f, "\n\nTSPC model\n");
        for (int n = 0; n < numTspcNrus; ++n) {
            for (int a = 0; a < numTspcActivities; ++a) {
                const TspcActivity& t = actTSPC[static_cast<std::size_t>(a * numTspcNrus + n)];
                std::fprintf(f, "%d\t%d\t%d\t%d\t%d\t", t.colLP, t.colOp, t.typCr, t.roYLD, t.roYSM);
                std::fprintf(f, "\n");
            }
        }
        std::fprintf(f, "\nStover-crop residues\n");
        for (int c : colStv) std::fprintf(f, "%d\n", c);
        std::fprintf(f, "\nManure\n%d\n", colManu);
    }

    std::fprintf(f, "\nRHS\nTypeEq\tRange\n");
    for (int r = 0; r < nrows; ++r)
        std::fprintf(f, "%d\t%f\n", etyp_p[static_cast<std::size_t>(r)], rng_p[static_cast<std::size_t>(r)]);
    std::fprintf(f, "\ninformation on variable type\n");
    for (int c = 0; c < ncols; ++c) std::fprintf(f, "%d\n", vtyp_p[static_cast<std::size_t>(c)]);
    std::fprintf(f, "\nlower bounds on columns (not yet initialized)\n");
    for (double v : dclo) std::fprintf(f, "%f \n", v);
    std::fprintf(f, "\nupper bounds on columns (not yet initialized)\n");
    for (double v : dcup) std::fprintf(f, "%f\n", v);

    if (numIntegerSets > 0) {
        std::fprintf(f, "\nNumber of integer sets:\t%d\n", numIntegerSets);
        for (const sos& s : integerSets) s.writeToFile(f);
    }
    if (numSos > 0) {
        std::fprintf(f, "\nNumber of SOS:\t%d\n", numSos);
        for (const sos& s : sosSets) s.writeToFile(f);
    }
    if (numQuadraticVariables > 0) {
        std::fprintf(f, "\n\nNumber of quadratic variables:\t%d\n", numQuadraticVariables);
        std::fprintf(f, "\nQ matrix in standard form\n");
        quadraticMatrix.writeExact(f);
    }
    std::fprintf(f, "\n\nnumberConversionEE:\t%d\n", numberConversionEE);
    for (const ConversionEE& e : conversionsEE) {
        std::fprintf(f, "%d\t", e.row);
        std::fprintf(f, "%f\n", e.epsilon);
    }
    if (numIntegerSets > 0 || numSos > 0) {
        std::fprintf(f, "\n\nnumberShadowprices:\t%d\n", numberShadowPrices);
        if (numberShadowPrices > 0) {
            std::fprintf(f, "%d\n", shadowPriceFirst);
            std::fprintf(f, "%d\n", shadowPriceSecond);
        }
    }
    std::fprintf(f, "\n\n");
    std::fprintf(f, "umberChangingLpCoefficients:\t%d\n", numberChangingLpCoefficients);
    for (const ChangingLpCoefficient& e : changingLpCoefficients) {
        std::fprintf(f, "%d\t%d\t%d\t", e.period, e.column, e.row);
        std::fprintf(f, "%f\n", e.value);
    }
    if (getSpeclMdl() == 5) {
        std::fprintf(f, "\n\n");
        std::fprintf(f, "umberAgentAttributesToLP:\t%d\n", numberAgentAttributesToLP);
        for (const AgentAttributeToLP& e : agentAttributesToLP)
            std::fprintf(f, "%d\t%d\t%d\t", e.attribute, e.column, e.row);
        if (getNumUserDefinedLandscapeParameters() > 0) {
            std::fprintf(f, "\n\n");
            std::fprintf(f, "umberLandscapeAttributesToLP:\t%d\n", numberLandscapeAttributesToLP);
            for (const LandscapeAttributeToLP& e : landscapeAttributesToLP)
                std::fprintf(f, "%d\t%d\t%d\t%d\t%d\t", e.parameter, e.aggregation, e.nru, e.column,
                             e.row);
        }
    }
    std::FILE* written = file;
    file = nullptr;
    closeWrittenFile(written, path);
}

// ---------------------------------------------------------------------------
// the problem as handed to a solver

void mpPrbl::writeSolverProblemToFile(const std::string& path, bool withCaptions) {
    const OutputFile out = openForWriting(path);
    FILE* f = out.get();
    MatrixDouble dense;
    denseCopy(getWorkingMatrix(), dense);
    MatrixDouble objective(1, ncols);
    for (int c = 0; c < ncols; ++c) objective.setValue(0, c, dobj[static_cast<std::size_t>(c)]);

    if (withCaptions) std::fprintf(f, "NumRows\tNumCols\n%d\t%d\n\n", nrows, ncols);
    tableau.writeInfo(f);
    tableau.writeBlocks(f, objective, dense);

    if (withCaptions) std::fprintf(f, "\n\n\nEquaRHS\tLowBound\tUppBound\n");
    for (int r = 0; r < nrows; ++r) {
        const std::size_t i = static_cast<std::size_t>(r);
        std::fprintf(f, "\n");
        std::fprintf(f, "%d\t", etyp_p[i]);
        std::fprintf(f, "%30.17E\t%30.17E\t", drlo[i], drup[i]);
    }
    std::fprintf(f, "\n\n\n");
    if (withCaptions) std::fprintf(f, "\n\n\nTypeVar\tLowBound\tUppBounds\n");
    for (int c = 0; c < ncols; ++c) {
        const std::size_t i = static_cast<std::size_t>(c);
        std::fprintf(f, "\n");
        std::fprintf(f, "%d\t", vtyp_p[i]);
        std::fprintf(f, "%30.17E\t%30.17E\t", dclo[i], dcup[i]);
    }
    std::fprintf(f, "\n\n\n");
    if (withCaptions) {
        std::fprintf(f, "\nNumInt\t%d", numIntegerSets);
        std::fprintf(f, "\nNumSOS\t%d\n\n", numSos);
    } else {
        std::fprintf(f, "\n\t%d", numIntegerSets);
        std::fprintf(f, "\n\t%d\n\n", numSos);
    }
    for (const sos& s : integerSets) s.writeToFile(f);
    for (const sos& s : sosSets) s.writeToFile(f);
    if (numQuadraticVariables > 0) {
        if (withCaptions)
            std::fprintf(f, "\n\nNumber of quadratic variables:\t%d\n", numQuadraticVariables);
        else
            std::fprintf(f, "\n\n\t%d\n", numQuadraticVariables);
        if (withCaptions) std::fprintf(f, "\nQ matrix in standard form\n");
        quadraticMatrix.writeExact(f);
    }
}

void mpPrbl::writeSolverProblemDense(const std::string& path) const {
    const OutputFile out = openForWriting(path);
    FILE* f = out.get();
    std::fprintf(f, "%d\t%d\n", nrows, ncols);
    std::fprintf(f, "%d\t%d\t%d\n\n\n", rowBlockSizes[0], rowBlockSizes[1], rowBlockSizes[2]);
    MatrixDouble dense;
    denseCopy(getWorkingMatrix(), dense);
    const bool blockSizesUnknown = rowBlockSizes[1] == -1 && rowBlockSizes[2] == -1;
    std::fprintf(f, "%15.4f\t", 0.0);
    for (int c = 0; c < ncols; ++c) std::fprintf(f, "%15.4f\t", dobj[static_cast<std::size_t>(c)]);
    std::fprintf(f, "\n");
    for (int r = 0; r < nrows; ++r) {
        const std::size_t i = static_cast<std::size_t>(r);
        const bool upper = blockSizesUnknown ? etyp_p[i] == 1 : r < rowBlockSizes[0];
        std::fprintf(f, "%15.4f\t", upper ? drup[i] : drlo[i]);
        for (int c = 0; c < ncols; ++c) std::fprintf(f, "%15.4f\t", dense.getValue(r, c));
        std::fprintf(f, "\n");
    }
    for (int r = 0; r < nrows; ++r) {
        const std::size_t i = static_cast<std::size_t>(r);
        std::fprintf(f, "\n");
        std::fprintf(f, "%30.17E\t%30.17E\t", drlo[i], drup[i]);
    }
    std::fprintf(f, "\n\n\n\t");
    for (int v : vtyp_p) std::fprintf(f, "%d\t", v);
    std::fprintf(f, "\n\t");
    for (double v : dclo) std::fprintf(f, "%10.4f\t", v);
    std::fprintf(f, "\n\t");
    for (double v : dcup) std::fprintf(f, "%30.17E\t", v);
    std::fprintf(f, "\n");
    if (numIntegerSets > 0 || numSos > 0) {
        std::fprintf(f, "\n\t%d\t", numIntegerSets);
        std::fprintf(f, "%d\n\n", numSos);
        for (const sos& s : integerSets) s.writeToFile(f);
        for (const sos& s : sosSets) s.writeToFile(f);
    }
    if (numQuadraticVariables > 0) {
        std::fprintf(f, "\n\nNumber of quadratic variables:\t%d\n", numQuadraticVariables);
        std::fprintf(f, "\nQ matrix in standard form\n");
        quadraticMatrix.writeExact(f);
    }
}

// ---------------------------------------------------------------------------
// dumps of the copies and of the TSPC table

void mpPrbl::printWorkingMatrix() const {
    std::printf("    ");
    for (double v : obj) std::printf("%f  ", v);
    for (int r = 0; r < nrows; ++r) {
        std::printf("%f  ", rhs[static_cast<std::size_t>(r)]);
        for (int c = 0; c < ncols; ++c) std::printf("%f  ", getValueInMatrix(r, c));
        std::printf("\n");
    }
    std::printf("\n");
}

void mpPrbl::writeMatrixCopy(const std::string& path, const CoinPackedMatrix& m,
                             const std::vector<double>& objective,
                             const std::vector<double>& rhsValues) const {
    const OutputFile out = openForWriting(path);
    FILE* f = out.get();
    if (getTestFlag(TestFlag::OutputHeaderLines))
        std::fprintf(f, "Note: objective function in row0, RHS in column0\n\n");
    MatrixDouble dense;
    denseCopy(m, dense);
    std::fprintf(f, "    ");
    for (double v : objective) std::fprintf(f, "%30.17E\t", v);
    for (int r = 0; r < nrows; ++r) {
        std::fprintf(f, "%30.17E\t", rhsValues[static_cast<std::size_t>(r)]);
        for (int c = 0; c < ncols; ++c) std::fprintf(f, "%30.17E\t", dense.getValue(r, c));
        std::fprintf(f, "\n");
    }
    std::fprintf(f, "\n");
}

void mpPrbl::writeOrigMatrixToFile(const std::string& path) const {
    writeMatrixCopy(path, origMatrix, origObj, origRhs);
}

void mpPrbl::writeWorkingMatrixToFile(const std::string& path) const {
    writeMatrixCopy(path, getWorkingMatrix(), obj, rhs);
}

void mpPrbl::writeTspcTable(const std::string& path) const {
    const OutputFile out = openForWriting(path);
    FILE* f = out.get();
    for (int n = 0; n < numTspcNrus; ++n) {
        std::fprintf(f, "\nCropAct in NRU[%d]:\n", n);
        for (int a = 0; a < numTspcActivities; ++a) {
            const TspcActivity& t = actTSPC[static_cast<std::size_t>(a * numTspcNrus + n)];
            std::fprintf(f, "%d\t%d\t%d\t%d\t%d\t\n", t.colLP, t.colOp, t.typCr, t.roYLD, t.roYSM);
        }
    }
    std::fprintf(f, "\nResiLP Info:\n");
    for (int c : colStv) std::fprintf(f, "%d\t", c);
    std::fprintf(f, "\nManuLP Info:\n");
    std::fprintf(f, "%d\n", colManu);
}

// ---------------------------------------------------------------------------
// change log

void mpPrbl::writeUpdateLog(int agentId, int catchmentId) {
    if (!getSaveAllMilps()) return;
    closeUpdateLog();
    const std::string path = std::string(getOUTDIR()) + "/out/test/" +
                             std::to_string(globalTimeHandler.getCurrentModelPeriod()) + "_" +
                             std::to_string(catchmentId) + "_" + std::to_string(agentId) + "UpLP" +
                             std::to_string(milpLoadCount + 1) + ".tst";
    file = std::fopen(path.c_str(), "w");
    if (file == nullptr) cannotWrite(path);
    updateLogPath = path;
    std::fprintf(file, "Updated matrix elements and bounds\ntype\tidxR\tidxC\tupdV\n");
}

// A line written while no log is open is dropped.
void mpPrbl::logMatrixCoefficient(int row, int column, double value) {
    if (file != nullptr) std::fprintf(file, "MatC\t%d\t%d\t%30.17E\n", row, column, value);
}
void mpPrbl::logRowUpperBound(int row, double value) {
    if (file != nullptr) std::fprintf(file, "RowU\t%d\t-1\t%30.17E\n", row, value);
}
void mpPrbl::logRowLowerBound(int row, double value) {
    if (file != nullptr) std::fprintf(file, "RowL\t%d\t-1\t%30.17E\n", row, value);
}
void mpPrbl::logColumnUpperBound(int column, double value) {
    if (file != nullptr) std::fprintf(file, "ColU\t-1\t%d\t%30.17E\n", column, value);
}
void mpPrbl::logColumnLowerBound(int column, double value) {
    if (file != nullptr) std::fprintf(file, "ColL\t-1\t%d\t%30.17E\n", column, value);
}
void mpPrbl::logObjectiveCoefficient(int column, double value) {
    if (file != nullptr) std::fprintf(file, "ObjF\t-1\t%d\t%30.17E\n", column, value);
}
void mpPrbl::logRhsValue(int row, double value) {
    if (file != nullptr) std::fprintf(file, "RhsV\t%d\t-1\t%30.17E\n", row, value);
}
void mpPrbl::logSolutionValue(int column, double value) {
    if (file != nullptr) std::fprintf(file, "SolV\t-1\t%d\t%30.17E\n", column, value);
}

void mpPrbl::closeUpdateLog() {
    if (file != nullptr) {
        std::FILE* written = file;
        file = nullptr;
        closeWrittenFile(written, updateLogPath);
    }
}

// ---------------------------------------------------------------------------
// solution writers: the engine of the last solve writes

namespace {
template <class Write>
void dispatchToEngines(const mpPrbl& p, MilpEngine* symphony, MilpEngine* cbc, Write write) {
    if (symphony != nullptr && symphony->isModelLoaded() && p.getUsedSolver() == 1) write(*symphony);
    if (cbc != nullptr && cbc->isModelLoaded() && p.getUsedSolver() == 2) write(*cbc);
}
}  // namespace

void mpPrbl::writePrimsIntoStream(FILE* f, bool oneValuePerLine) {
    dispatchToEngines(*this, symphonyEngine.get(), cbcEngine.get(),
                      [&](MilpEngine& e) { e.writePrimsIntoStream(f, oneValuePerLine); });
}
void mpPrbl::writeDualsIntoStream(FILE* f, bool oneValuePerLine) {
    dispatchToEngines(*this, symphonyEngine.get(), cbcEngine.get(),
                      [&](MilpEngine& e) { e.writeDualsIntoStream(f, oneValuePerLine); });
}
void mpPrbl::writeObjIntoStream(FILE* f, bool oneValuePerLine) {
    dispatchToEngines(*this, symphonyEngine.get(), cbcEngine.get(),
                      [&](MilpEngine& e) { e.writeObjIntoStream(f, oneValuePerLine); });
}

void mpPrbl::writePrimsIntoFile(const std::string& path) {
    FileHandle out = openOrExit(path, "w");
    writePrimsIntoStream(out.get());
    closeWrittenFile(out, path);
}
void mpPrbl::writeDualsIntoFile(const std::string& path) {
    FileHandle out = openOrExit(path, "w");
    writeDualsIntoStream(out.get());
    closeWrittenFile(out, path);
}
void mpPrbl::writeObjIntoFile(const std::string& path) {
    FileHandle out = openOrExit(path, "w");
    writeObjIntoStream(out.get());
    closeWrittenFile(out, path);
}
