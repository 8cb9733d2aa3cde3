// Text forms of a MILP template for inspection: the echo of the input file,
// the problem as handed to a solver, dumps of the copies, the TSPC table, the
// change log of edits and the dispatch of the solution writers.
#include <cstdio>
#include <string>

#include "base/ErrorChannel.h"
#include "base/OutputFile.h"
#include "base/SettingsHandler.h"
#include "milp/MilpDumps.h"
#include "milp/mpPrbl.h"
#include "utilities/FileHelpers.h"
#include "utilities/TimeHandler.h"

namespace {
// Relies on failWriting not coming back, because callers go on to use the stream or file object
// without a further check.
[[noreturn]] void cannotWrite(const std::string& path) { failWriting("Error when writing %s\n", path.c_str()); }
}  // namespace

// Gives back an opened file or ends the run, so callers never test the result. The caller has to
// keep the returned object alive for as long as it uses the raw stream taken from it with get().
OutputFile openMilpDumpForWriting(const std::string& path) {
    OutputFile f(path, "w");
    if (!f) cannotWrite(path);
    return f;
}

// Expands the sparse matrix into a full nrows by ncols table in target, whose former content is
// lost. Major vectors are taken as columns, so the matrix must be column-ordered. Row indices must
// lie below nrows, since the loop bounds the column alone. Cells without a stored element stay 0.
void denseCopy(const CoinPackedMatrix& m, int nrows, int ncols, MatrixDouble& target) {
    target.resizeAndFill(nrows, ncols, 0.0);
    const CoinBigIndex* starts = m.getVectorStarts();
    const int* lengths = m.getVectorLengths();
    const int* indices = m.getIndices();
    const double* elements = m.getElements();
    // Start and length are read together because the storage may have gaps between columns: with
    // starts[c] = 4 and lengths[c] = 2, elements 4 and 5 belong to column c, wherever column c + 1
    // starts. Columns from ncols on are skipped.
    for (int c = 0; c < m.getMajorDim() && c < ncols; ++c)
        for (CoinBigIndex k = starts[c]; k < starts[c] + lengths[c]; ++k) target.setValue(indices[k], c, elements[k]);
}

// ---------------------------------------------------------------------------
// echo of the MILP input file

namespace {
// The echo in parts: sizes and the references of the head; the column
// vectors; the lists and tables of the middle; row and column types, the
// engine's column bounds and the sets; the tables of the tail.
void writeEchoHead(FILE* f, const MilpModel& m, const MilpLayout& l, int kind, int ge, int ee,
                   const SettingsHandler& runSettings) {
    std::fprintf(f, "MILP input\n\n");
    std::fprintf(f, "Basic LP info\n");
    // The four sizes end with a tab, so the fill value lands on the same line as the fifth number.
    std::fprintf(f, "%d\t%d\t%d\t%d\t", m.nrows, m.ncols, m.nnrows, m.nncols);
    std::fprintf(f, "%f\n\n", m.pfill);
    // A size of -1 in either block stands for a count that is not known. The note appears just
    // under the WriteInputsBack switch, while the GE and EE values follow in any case.
    if ((ge == -1 || ee == -1) && runSettings.getTestFlag(TestFlag::WriteInputsBack))
        std::fprintf(f, "OSL information on equations and ranges expected\n");
    std::fprintf(f, "GE\t%d\tEE\t%d\n", ge, ee);

    if (kind == 1) {
        std::fprintf(f, "\nBasic information for labor and cash\n");
        std::fprintf(f, "%d\t%d\t", l.capLab, l.capLiq);
        // The soil rows extend the line begun with capLab and capLiq, so the length of that line
        // depends on the model switch and on how many rows the list holds.
        if (runSettings.getPermcMdl() == 1)
            for (int r : l.investmentSoilRows) std::fprintf(f, "%d\t", r);
        std::fprintf(f, "\n\n");
    }
    // Water depends on its own switch and not on the agent kind, which is why it stands between
    // two blocks reserved for kind 1.
    if (runSettings.getWithIrrigation() != 0) {
        std::fprintf(f, "\nInformation on water-related activities\n");
        std::fprintf(f, "%d\n", l.rowWater);
    }
    if (kind == 1) {
        std::fprintf(f, "\nInformation on row indices in MILP-Matrix\n");
        std::fprintf(f, "%d\t%d\n", l.rowSoil, l.rowCash);
        if (runSettings.getPermcMdl() == 1) std::fprintf(f, "%d\t%d\n", l.PCropLab, l.PCrHMch);

        std::fprintf(f, "\nInformation on column indices in MILP-Matrix\n");
        if (runSettings.getConsMdl() == 1) std::fprintf(f, "%d\t", l.actCsh);
        // The order of this array fixes the order of the numbers in the echo. Reordering it
        // changes the meaning of the line, as no caption names the single ranges.
        const ActivityRange* ranges[6] = {&l.cashOnf, &l.cashOff, &l.tLabOnf, &l.tLabOff, &l.pLabOnf, &l.pLabOff};
        for (int k = 0; k < 6; ++k) {
            std::fprintf(f, "%d\t", ranges[k]->numA);
            // A first column is written just for ranges that hold activities: numA = 3 with col0 =
            // 40 gives "3 40", while numA = 0 gives a lone "0". A reader must therefore look at
            // the count before it expects a column. The sixth range ends the line itself.
            if (ranges[k]->numA > 0) std::fprintf(f, k == 5 ? "%d\n" : "%d\t", ranges[k]->col0);
        }
        std::fprintf(f, "\n%d\t%d\t", l.labSpans, l.cshSpans);
        std::fprintf(f, "%d\t", l.fixLabor);
        // The four columns are present when fixLabor is not 0; otherwise the flag is the last
        // number of the line.
        if (l.fixLabor != 0) std::fprintf(f, "%d\t%d\t%d\t%d\t", l.actFemaY, l.actFemaN, l.actMaleY, l.actMaleN);
        std::fprintf(f, "\n");
    }
}

// Bounds and objective are rounded to four decimals here, so this part serves for reading and
// cannot restore small coefficients exactly. Each vector is written in its own length and not
// checked against ncols.
void writeEchoVectors(FILE* f, const MilpModel& m) {
    std::fprintf(f, "\nVector of upper bounds on activities\n");
    for (double v : m.upperBounds) std::fprintf(f, "%15.4f\t\n", v);
    std::fprintf(f, "\nVector of lower bounds on activities\n");
    for (double v : m.lowerBounds) std::fprintf(f, "%15.4f\t\n", v);
    std::fprintf(f, "\nVector of objective function values\n");
    for (int c = 0; c < m.objRow.cols(); ++c) std::fprintf(f, "%15.4f\t\n", m.objRow.getValue(0, c));
}

void writeEchoLists(FILE* f, const MilpModel& m, const MilpLayout& l, int kind, const SettingsHandler& runSettings) {
    std::fprintf(f, "\nNumber of extra capacities\t%d\n", m.anzahlK);
    if (kind == 1 && runSettings.getConsMdl() == 1) {
        std::fprintf(f, "\n\nLP index for hhEnergy");
        std::fprintf(f, "\n%d", l.ntrDmdR);
    }
    if (kind == 1) {
        if (runSettings.getYieldMdl() == 1) {
            // The count goes ahead of the list, so an empty list still leaves a line with 0. The
            // casts match the size to the %d format.
            std::fprintf(f, "\n\n%d fixed variables in consumption mode\n", static_cast<int>(l.fixedVarCons.size()));
            for (int c : l.fixedVarCons) std::fprintf(f, "%d\n", c);
        }
        if (runSettings.getProducerOrganization() > 0) {
            std::fprintf(f, "\n\n%d fixed variables in marketing mode\n", static_cast<int>(l.fixedVarMark.size()));
            for (int c : l.fixedVarMark) std::fprintf(f, "%d\n", c);
        }
        std::fprintf(f, "\n\n%d fine-tune parameters for MILP\n", static_cast<int>(l.fineTune.size()));
        for (const FineTuneParameter& p : l.fineTune) {
            std::fprintf(f, "%d\t%d\t", p.row, p.column);
            std::fprintf(f, "%f\n", p.value);
        }
    }
    // Kinds 1 and 2 share the crop table, unlike the lists above, which belong to kind 1.
    if ((kind == 1 || kind == 2) && runSettings.getCropgMdl() == 1) {
        std::fprintf(f, "\n\nTSPC model\n");
        for (int n = 0; n < l.numTspcNrus; ++n) {
            for (int a = 0; a < l.numTspcActivities; ++a) {
                // The table is stored activity by activity, with the NRUs of one activity side by
                // side. With 3 NRUs, activity 2 in NRU 1 is entry 2 * 3 + 1 = 7. The loops run the
                // other way round, so the output is grouped by NRU.
                const TspcActivity& t = l.actTSPC[static_cast<std::size_t>(a * l.numTspcNrus + n)];
                std::fprintf(f, "%d\t%d\t%d\t%d\t%d\t", t.colLP, t.colOp, t.typCr, t.roYLD, t.roYSM);
                std::fprintf(f, "\n");
            }
        }
        std::fprintf(f, "\nStover-crop residues\n");
        for (int c : l.colStv) std::fprintf(f, "%d\n", c);
        std::fprintf(f, "\nManure\n%d\n", l.colManu);
    }
}

void writeEchoRowsAndSets(FILE* f, const MilpModel& m, const MilpPreparedProblem& prepared) {
    std::fprintf(f, "\nRHS\nTypeEq\tRange\n");
    // etyp_p and rng_p must hold at least nrows entries, and vtyp_p below at least ncols, because
    // the loops run over the model sizes and not over the vectors.
    for (int r = 0; r < m.nrows; ++r)
        std::fprintf(f, "%d\t%f\n", m.etyp_p[static_cast<std::size_t>(r)], m.rng_p[static_cast<std::size_t>(r)]);
    std::fprintf(f, "\ninformation on variable type\n");
    for (int c = 0; c < m.ncols; ++c) std::fprintf(f, "%d\n", m.vtyp_p[static_cast<std::size_t>(c)]);
    std::fprintf(f, "\nlower bounds on columns (not yet initialized)\n");
    // These bounds come from the prepared problem and not from the model. If the vectors are still
    // empty, the captions stand alone.
    for (double v : prepared.dclo) std::fprintf(f, "%f \n", v);
    std::fprintf(f, "\nupper bounds on columns (not yet initialized)\n");
    for (double v : prepared.dcup) std::fprintf(f, "%f\n", v);

    // Integer sets, SOS and the quadratic part leave no trace when their count is 0, not even a
    // caption, so their absence means none.
    if (m.numIntegerSets() > 0) {
        std::fprintf(f, "\nNumber of integer sets:\t%d\n", m.numIntegerSets());
        for (const sos& s : m.integerSets) s.writeToFile(f);
    }
    if (m.numSos() > 0) {
        std::fprintf(f, "\nNumber of SOS:\t%d\n", m.numSos());
        for (const sos& s : m.sosSets) s.writeToFile(f);
    }
    if (m.numQuadraticVariables > 0) {
        std::fprintf(f, "\n\nNumber of quadratic variables:\t%d\n", m.numQuadraticVariables);
        std::fprintf(f, "\nQ matrix in standard form\n");
        m.quadraticMatrix.writeExact(f);
    }
}

void writeEchoTail(FILE* f, const MilpModel& m, const MilpLayout& l, const SettingsHandler& runSettings) {
    std::fprintf(f, "\n\nnumberConversionEE:\t%d\n", static_cast<int>(l.conversionsEE.size()));
    for (const ConversionEE& e : l.conversionsEE) {
        std::fprintf(f, "%d\t", e.row);
        std::fprintf(f, "%f\n", e.epsilon);
    }
    // Shadow price settings are echoed just for models with integer sets or SOS. The two further
    // numbers follow if the count is positive.
    if (m.numIntegerSets() > 0 || m.numSos() > 0) {
        std::fprintf(f, "\n\nnumberShadowprices:\t%d\n", l.numberShadowPrices);
        if (l.numberShadowPrices > 0) {
            std::fprintf(f, "%d\n", l.shadowPriceFirst);
            std::fprintf(f, "%d\n", l.shadowPriceSecond);
        }
    }
    std::fprintf(f, "\n\n");
    std::fprintf(f, "umberChangingLpCoefficients:\t%d\n", static_cast<int>(l.changingLpCoefficients.size()));
    for (const ChangingLpCoefficient& e : l.changingLpCoefficients) {
        std::fprintf(f, "%d\t%d\t%d\t", e.period, e.column, e.row);
        std::fprintf(f, "%f\n", e.value);
    }
    if (runSettings.getSpeclMdl() == 5) {
        std::fprintf(f, "\n\n");
        std::fprintf(f, "umberAgentAttributesToLP:\t%d\n", static_cast<int>(l.agentAttributesToLP.size()));
        // Entries run on along one line without a break, three numbers each: two entries give six
        // numbers, to be split with the count above.
        for (const AgentAttributeToLP& e : l.agentAttributesToLP)
            std::fprintf(f, "%d\t%d\t%d\t", e.attribute, e.column, e.row);
        // Landscape attributes are nested in the branch for special model 5, so user-defined
        // parameters alone do not bring them into the echo.
        if (runSettings.getNumUserDefinedLandscapeParameters() > 0) {
            std::fprintf(f, "\n\n");
            std::fprintf(f, "umberLandscapeAttributesToLP:\t%d\n", static_cast<int>(l.landscapeAttributesToLP.size()));
            for (const LandscapeAttributeToLP& e : l.landscapeAttributesToLP)
                std::fprintf(f, "%d\t%d\t%d\t%d\t%d\t", e.parameter, e.aggregation, e.nru, e.column, e.row);
        }
    }
}
}  // namespace

// Writes the echo in a fixed sequence of parts, all into one stream. A model with noBlocks other
// than 0 is left with a warning before the file is opened, so nothing is created or overwritten at
// path.
void mpPrbl::LP_writeInputIntoFile(const std::string& path, int kind) {
    if (model_.noBlocks != 0) {
        warn("Error: Function LP_writeInputIntoFile not implemented for numBlocks == 0\n");
        return;
    }
    FILE* f = openWrittenFile(path, "w");
    if (f == nullptr) cannotWrite(path);
    // Entries 1 and 2 of rowBlockSizes are the GE and EE counts. Entry 0 is not passed on.
    writeEchoHead(f, model_, layout_, kind, rowBlockSizes[1], rowBlockSizes[2], runSettings);
    writeEchoVectors(f, model_);
    {
        // The inner scope frees the dense table, nrows * ncols doubles, before the remaining parts
        // are written.
        MatrixDouble dense;
        // The matrix of the model is used here and not the working matrix, so the echo shows the
        // template without edits made to the working copy.
        denseCopy(model_.matrix, model_.nrows, model_.ncols, dense);
        model_.tableau.writeBlocks(f, model_.objRow, dense, runSettings.getExportNonZeroOnly());
    }
    writeEchoLists(f, model_, layout_, kind, runSettings);
    writeEchoRowsAndSets(f, model_, prepared_);
    writeEchoTail(f, model_, layout_, runSettings);
    // The stream is a raw pointer on this path, so a new early return between opening and this
    // line would leave it open.
    closeWrittenFile(f, path);
}

// ---------------------------------------------------------------------------
// the problem as handed to a solver

void mpPrbl::writeSolverProblemToFile(const std::string& path, bool withCaptions) {
    const OutputFile out = openMilpDumpForWriting(path);
    const MilpModel& m = model_;
    FILE* f = out.get();
    MatrixDouble dense;
    // Matrix, objective and bounds are taken from the working and prepared data, in contrast to
    // the input echo. Row types, column types and sets still come from the model.
    denseCopy(getWorkingMatrix(), m.nrows, m.ncols, dense);
    // The block writer expects the objective as a matrix, so the prepared vector is copied into a
    // single row. dobj needs at least ncols entries.
    MatrixDouble objective(1, m.ncols);
    for (int c = 0; c < m.ncols; ++c) objective.setValue(0, c, prepared_.dobj[static_cast<std::size_t>(c)]);

    if (withCaptions) std::fprintf(f, "NumRows\tNumCols\n%d\t%d\n\n", m.nrows, m.ncols);
    model_.tableau.writeInfo(f);
    model_.tableau.writeBlocks(f, objective, dense, runSettings.getExportNonZeroOnly());

    if (withCaptions) std::fprintf(f, "\n\n\nEquaRHS\tLowBound\tUppBound\n");
    for (int r = 0; r < m.nrows; ++r) {
        const std::size_t i = static_cast<std::size_t>(r);
        std::fprintf(f, "\n");
        std::fprintf(f, "%d\t", m.etyp_p[i]);
        // Seventeen digits after the point give 18 significant digits, more than the 17 that bring
        // back a double exactly. Edits too small for a four-decimal format remain visible.
        std::fprintf(f, "%30.17E\t%30.17E\t", prepared_.drlo[i], prepared_.drup[i]);
    }
    std::fprintf(f, "\n\n\n");
    if (withCaptions) std::fprintf(f, "\n\n\nTypeVar\tLowBound\tUppBounds\n");
    for (int c = 0; c < m.ncols; ++c) {
        const std::size_t i = static_cast<std::size_t>(c);
        std::fprintf(f, "\n");
        std::fprintf(f, "%d\t", m.vtyp_p[i]);
        std::fprintf(f, "%30.17E\t%30.17E\t", prepared_.dclo[i], prepared_.dcup[i]);
    }
    std::fprintf(f, "\n\n\n");
    // Both branches write the same counts in the same order; without captions the leading tab
    // stays and just the words drop out.
    if (withCaptions) {
        std::fprintf(f, "\nNumInt\t%d", m.numIntegerSets());
        std::fprintf(f, "\nNumSOS\t%d\n\n", m.numSos());
    } else {
        std::fprintf(f, "\n\t%d", m.numIntegerSets());
        std::fprintf(f, "\n\t%d\n\n", m.numSos());
    }
    // The sets follow after both counts, integer sets first. Empty lists write nothing, so no test
    // is needed.
    for (const sos& s : m.integerSets) s.writeToFile(f);
    for (const sos& s : m.sosSets) s.writeToFile(f);
    if (m.numQuadraticVariables > 0) {
        if (withCaptions)
            std::fprintf(f, "\n\nNumber of quadratic variables:\t%d\n", m.numQuadraticVariables);
        else
            std::fprintf(f, "\n\n\t%d\n", m.numQuadraticVariables);
        if (withCaptions) std::fprintf(f, "\nQ matrix in standard form\n");
        m.quadraticMatrix.writeExact(f);
    }
}

// Writes one full table with the objective on top and a single right-hand side as first column,
// then the data that this table cannot hold: both row bounds, column types, column bounds, sets
// and the quadratic part. prepared_ must be filled for the current model sizes beforehand.
void mpPrbl::writeSolverProblemDense(const std::string& path) const {
    const OutputFile out = openMilpDumpForWriting(path);
    const MilpModel& m = model_;
    FILE* f = out.get();
    std::fprintf(f, "%d\t%d\n", m.nrows, m.ncols);
    std::fprintf(f, "%d\t%d\t%d\n\n\n", rowBlockSizes[0], rowBlockSizes[1], rowBlockSizes[2]);
    MatrixDouble dense;
    denseCopy(getWorkingMatrix(), m.nrows, m.ncols, dense);
    // Both sizes have to be -1 before the row types take over, whereas the input echo prints its
    // note when either one is.
    const bool blockSizesUnknown = rowBlockSizes[1] == -1 && rowBlockSizes[2] == -1;
    // Fills the corner above the right-hand side column, so that objective values line up with the
    // matrix columns below.
    std::fprintf(f, "%15.4f\t", 0.0);
    for (int c = 0; c < m.ncols; ++c) std::fprintf(f, "%15.4f\t", prepared_.dobj[static_cast<std::size_t>(c)]);
    std::fprintf(f, "\n");
    for (int r = 0; r < m.nrows; ++r) {
        const std::size_t i = static_cast<std::size_t>(r);
        // With known sizes the position decides, which requires the upper-bounded rows to come
        // first. For block sizes 4, 2, 1, rows 0 to 3 show their upper bound and rows 4 to 6 their
        // lower bound. With unknown sizes, row type 1 selects the upper bound.
        const bool upper = blockSizesUnknown ? m.etyp_p[i] == 1 : r < rowBlockSizes[0];
        std::fprintf(f, "%15.4f\t", upper ? prepared_.drup[i] : prepared_.drlo[i]);
        for (int c = 0; c < m.ncols; ++c) std::fprintf(f, "%15.4f\t", dense.getValue(r, c));
        std::fprintf(f, "\n");
    }
    // Both bounds of the rows are repeated in full precision, since the table above shows one side
    // and rounds it to four decimals.
    for (int r = 0; r < m.nrows; ++r) {
        const std::size_t i = static_cast<std::size_t>(r);
        std::fprintf(f, "\n");
        std::fprintf(f, "%30.17E\t%30.17E\t", prepared_.drlo[i], prepared_.drup[i]);
    }
    std::fprintf(f, "\n\n\n\t");
    for (int v : m.vtyp_p) std::fprintf(f, "%d\t", v);
    std::fprintf(f, "\n\t");
    // Lower column bounds are rounded to four decimals, while the upper bounds below keep full
    // precision.
    for (double v : prepared_.dclo) std::fprintf(f, "%10.4f\t", v);
    std::fprintf(f, "\n\t");
    for (double v : prepared_.dcup) std::fprintf(f, "%30.17E\t", v);
    std::fprintf(f, "\n");
    // Here the two counts are left out when both are 0, while writeSolverProblemToFile prints them
    // regardless.
    if (m.numIntegerSets() > 0 || m.numSos() > 0) {
        std::fprintf(f, "\n\t%d\t", m.numIntegerSets());
        std::fprintf(f, "%d\n\n", m.numSos());
        for (const sos& s : m.integerSets) s.writeToFile(f);
        for (const sos& s : m.sosSets) s.writeToFile(f);
    }
    if (m.numQuadraticVariables > 0) {
        std::fprintf(f, "\n\nNumber of quadratic variables:\t%d\n", m.numQuadraticVariables);
        std::fprintf(f, "\nQ matrix in standard form\n");
        m.quadraticMatrix.writeExact(f);
    }
}

// ---------------------------------------------------------------------------
// dumps of the copies and of the TSPC table

void mpPrbl::printWorkingMatrix() const {
    // Output goes to the console, with the right-hand side ahead of the coefficients in a row. It
    // reads the working copy, so edits are included.
    std::printf("    ");
    for (double v : working_.obj) std::printf("%f  ", v);
    for (int r = 0; r < model_.nrows; ++r) {
        std::printf("%f  ", working_.rhs[static_cast<std::size_t>(r)]);
        // Values are fetched one at a time through getValueInMatrix, so no dense table is built,
        // unlike in the file dumps.
        for (int c = 0; c < model_.ncols; ++c) std::printf("%f  ", getValueInMatrix(r, c));
        std::printf("\n");
    }
    std::printf("\n");
}

// Common writer for the original and the working copy, which keeps both dumps in the same format
// so that they can be compared line by line. rhsValues must hold at least nrows entries; the
// objective is written in its own length.
void writeMatrixCopy(const std::string& path, const CoinPackedMatrix& m, int nrows, int ncols,
                     const std::vector<double>& objective, const std::vector<double>& rhsValues, bool headerLine) {
    const OutputFile out = openMilpDumpForWriting(path);
    FILE* f = out.get();
    if (headerLine) std::fprintf(f, "Note: objective function in row0, RHS in column0\n\n");
    MatrixDouble dense;
    denseCopy(m, nrows, ncols, dense);
    std::fprintf(f, "    ");
    for (double v : objective) std::fprintf(f, "%30.17E\t", v);
    for (int r = 0; r < nrows; ++r) {
        std::fprintf(f, "%30.17E\t", rhsValues[static_cast<std::size_t>(r)]);
        for (int c = 0; c < ncols; ++c) std::fprintf(f, "%30.17E\t", dense.getValue(r, c));
        std::fprintf(f, "\n");
    }
    std::fprintf(f, "\n");
}

// Matrix, objective and right-hand side are all taken from the model. Mixing in a part of the
// working copy would blur the comparison with writeWorkingMatrixToFile.
void mpPrbl::writeOrigMatrixToFile(const std::string& path) const {
    writeMatrixCopy(path, model_.matrix, model_.nrows, model_.ncols, model_.obj, model_.rhs,
                    runSettings.getTestFlag(TestFlag::OutputHeaderLines));
}

void mpPrbl::writeWorkingMatrixToFile(const std::string& path) const {
    writeMatrixCopy(path, getWorkingMatrix(), model_.nrows, model_.ncols, working_.obj, working_.rhs,
                    runSettings.getTestFlag(TestFlag::OutputHeaderLines));
}

// The leading :: is needed: inside the class the plain name finds this member, which does not
// accept a layout, and the call would not compile.
void mpPrbl::writeTspcTable(const std::string& path) const { ::writeTspcTable(layout_, path); }

void writeTspcTable(const MilpLayout& l, const std::string& path) {
    const OutputFile out = openMilpDumpForWriting(path);
    FILE* f = out.get();
    for (int n = 0; n < l.numTspcNrus; ++n) {
        std::fprintf(f, "\nCropAct in NRU[%d]:\n", n);
        for (int a = 0; a < l.numTspcActivities; ++a) {
            // Same storage rule as in the input echo: the activity picks the group and the NRU the
            // place within it.
            const TspcActivity& t = l.actTSPC[static_cast<std::size_t>(a * l.numTspcNrus + n)];
            std::fprintf(f, "%d\t%d\t%d\t%d\t%d\t\n", t.colLP, t.colOp, t.typCr, t.roYLD, t.roYSM);
        }
    }
    std::fprintf(f, "\nResiLP Info:\n");
    for (int c : l.colStv) std::fprintf(f, "%d\t", c);
    std::fprintf(f, "\nManuLP Info:\n");
    std::fprintf(f, "%d\n", l.colManu);
}

// ---------------------------------------------------------------------------
// change log

void mpPrbl::writeUpdateLog(int agentId, int catchmentId) {
    // With the switch off nothing is opened, and the log functions then drop their lines unless a
    // log from an earlier call is still open.
    if (!runSettings.getSaveAllMilps()) return;
    // An earlier log is closed first, because the member holds one stream and overwriting it would
    // lose the old one unclosed.
    closeUpdateLog();
    // Period 3, catchment 0, agent 12 and a load count of 0 give "3_0_12UpLP1.tst". The count is
    // raised by one, so numbering starts at 1, and agents and loads get separate files.
    const std::string path = runSettings.getOUTDIR() + "/out/test/" + std::to_string(calendar.getCurrentModelPeriod()) +
                             "_" + std::to_string(catchmentId) + "_" + std::to_string(agentId) + "UpLP" +
                             std::to_string(milpLoadCount + 1) + ".tst";
    updateLog = openWrittenFile(path, "w");
    if (updateLog == nullptr) cannotWrite(path);
    // The path is kept because closeUpdateLog needs it later, when the local string is gone.
    updateLogPath = path;
    std::fprintf(updateLog, "Updated matrix elements and bounds\ntype\tidxR\tidxC\tupdV\n");
}

// A line written while no log is open is dropped.
void mpPrbl::logMatrixCoefficient(int row, int column, double value) {
    if (updateLog != nullptr) std::fprintf(updateLog, "MatC\t%d\t%d\t%30.17E\n", row, column, value);
}
// Entries that concern a row alone carry -1 as column index, so that all log lines keep the four
// fields of the header. An upper bound of 5 on row 7 is logged as RowU, 7, -1 and the value.
void mpPrbl::logRowUpperBound(int row, double value) {
    if (updateLog != nullptr) std::fprintf(updateLog, "RowU\t%d\t-1\t%30.17E\n", row, value);
}
void mpPrbl::logRowLowerBound(int row, double value) {
    if (updateLog != nullptr) std::fprintf(updateLog, "RowL\t%d\t-1\t%30.17E\n", row, value);
}
// For column entries the -1 moves to the row field.
void mpPrbl::logColumnUpperBound(int column, double value) {
    if (updateLog != nullptr) std::fprintf(updateLog, "ColU\t-1\t%d\t%30.17E\n", column, value);
}
void mpPrbl::logColumnLowerBound(int column, double value) {
    if (updateLog != nullptr) std::fprintf(updateLog, "ColL\t-1\t%d\t%30.17E\n", column, value);
}
void mpPrbl::logObjectiveCoefficient(int column, double value) {
    if (updateLog != nullptr) std::fprintf(updateLog, "ObjF\t-1\t%d\t%30.17E\n", column, value);
}
// A right-hand side has its own tag, apart from RowU and RowL, so a change of it can be told from
// a change of a row bound.
void mpPrbl::logRhsValue(int row, double value) {
    if (updateLog != nullptr) std::fprintf(updateLog, "RhsV\t%d\t-1\t%30.17E\n", row, value);
}
void mpPrbl::logSolutionValue(int column, double value) {
    if (updateLog != nullptr) std::fprintf(updateLog, "SolV\t-1\t%d\t%30.17E\n", column, value);
}

// Can be called at any time: without an open log it does nothing, so a second call has no effect.
void mpPrbl::closeUpdateLog() {
    if (updateLog != nullptr) {
        std::FILE* written = updateLog;
        // The member is cleared before closing, so it does not point to a closed stream, and log
        // calls from then on are dropped.
        updateLog = nullptr;
        closeWrittenFile(written, updateLogPath);
    }
}

// ---------------------------------------------------------------------------
// solution writers: the engine of the last solve writes

namespace {
// Picks the engine by the solver last used, 1 for symphony and 2 for cbc. The engine must also
// exist and have a model loaded. If these conditions are not met, write is not called, and the
// caller gets no sign of it.
template <class Write>
void dispatchToEngines(const mpPrbl& p, MilpEngine* symphony, MilpEngine* cbc, Write write) {
    if (symphony != nullptr && symphony->isModelLoaded() && p.getUsedSolver() == 1) write(*symphony);
    if (cbc != nullptr && cbc->isModelLoaded() && p.getUsedSolver() == 2) write(*cbc);
}
}  // namespace

// The raw pointers may be null for engines that were not created; the dispatcher tests for that.
// The lambda captures by reference, which holds because it runs before this function returns.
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

// The file is opened before an engine is chosen, so it is created even when no engine qualifies
// and then stays empty. The layout flag is left to the default of the declaration.
void mpPrbl::writePrimsIntoFile(const std::string& path) {
    FileHandle out = openOrExit(path, "w");
    writePrimsIntoStream(out.get());
    // Closing is done explicitly with the path at hand, after the engine has finished writing to
    // the stream.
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
