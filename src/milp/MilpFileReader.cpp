// Reading a MILP input file into a template: a plain sequence of numbers
// whose content depends on the agent kind (1 farm households, 2 other farms,
// 3 producer organisations) and on switches of the basic-data file.
#include <cstdio>
#include <limits>
#include <string>

#include "base/ErrorChannel.h"
#include "base/OutputFile.h"
#include "base/SettingsHandler.h"
#include "base/LandMarketParameters.h"
#include "milp/TspcCropActivities.h"
#include "milp/mpPrbl.h"
#include "utilities/FileHelpers.h"

namespace {
// Reads rows x cols reals into the allocated matrix, each scan checked with
// the general check and the label.
void readCheckedValues(FILE* file, MatrixDouble& m, const char* label) {
    for (int r = 0; r < m.rows(); ++r)
        for (int c = 0; c < m.cols(); ++c) {
            double v = 0.0;
            v = scanCheckedDouble(file, label);
            m.setValue(r, c, v);
        }
}

// The matrix dump: "%15.4f\t" per value, a line end per row, one more at the end.
void writeMatrixDump(const MatrixDouble& m, const std::string& path) {
    FILE* f = std::fopen(path.c_str(), "w");
    if (f == nullptr) {
        fail("Error when writing %s\n", path.c_str());
    }
    m.write(f);
    std::fprintf(f, "\n");
    closeWrittenFile(f, path);
}

[[noreturn]] void inconsistent(const std::string& detail) {
    std::string m = "Error in <LP_readInputFromFile>: Found inconsistent value in input file\n";
    m += detail;
    fail("%s", m.c_str());
}

// Stops the run when the rest of the file cannot hold the values that a size
// or count just read announces, before anything is sized with it; `what`
// names the value or values as read.
void checkFileHolds(FILE* file, const std::string& fileName, long long values,
                    const std::string& what) {
    if (fileCanHold(file, values)) return;
    fail(
        "Error: %s: at least %lld more values expected, more than the rest of %s can hold\nCheck "
        "MILP input file\n",
        what.c_str(), values, fileName.c_str());
}

// An index of entry k that must name a row or column below limit or be -1
// (none); any other value stops the read with the entry's own message, which
// takes k and the index.
void checkIndex(int index, int limit, const char* format, int k) {
    if (index < -1 || index >= limit) inconsistent(formatText(format, k, index));
}
}  // namespace

void mpPrbl::checkMilpScan(int scanResult, const char* label) const {
    if (scanResult > 0) {
        setNumVarsRead(getNumVarsRead() + scanResult);
        return;
    }
    if (scanResult == 0 || scanResult == -1) {
        fail("\nError[%d] when reading %s\nCheck input variable[%d]\nError when reading: %s\n%s", scanResult,
             fileName.c_str(), getNumVarsRead(), label,
             scanResult == -1 ? "Because it reaches EOF.\n" : getScanFailureNote().c_str());
    }
}

int mpPrbl::readInt(const char* label) {
    int v = 0;
    checkMilpScan(scanInt(file, v), label);
    return v;
}

double mpPrbl::readDouble(const char* label) {
    double v = 0.0;
    checkMilpScan(scanDouble(file, v), label);
    return v;
}

// Items 1 to 26: row and column references of farm households (kind 1) and
// the first soil row of kinds 1 and 2.
void mpPrbl::readSectionsOfKind(int kind) {
    if (kind == 1) {
        capLab = readInt("Row index labor capacity");
        capLiq = readInt("Row index liquidity capacity");
        if (getSpeclMdl() == 5) {
            rowCashFlowCoefficients = readInt("Row index cash flow coefficients");
            rowCashFlowFixCost = readInt("Row index cash flow RHS (fix cost)");
            rowCashFlowMinCons = readInt("Row index cash flow RHS (min Cons)");
        }
        if (getPermcMdl() == 1) {
            const int cropg = getCropgMdl();
            const int n = (cropg == 0 || cropg == 2) ? getTypen()
                          : (cropg == 1 || cropg == 3) ? getNumberNru()
                                                       : 0;
            for (int i = 0; i < n; ++i)
                investmentSoilRows.push_back(
                    readInt(formatText("Investment soil constraint %d for perennials model", i).c_str()));
        }
    }
    if (kind == 1 || kind == 2) {
        rowSoil = readInt("index of first soil constraint");
        if (getWithIrrigation() != 0) {
            // A first soil row so large that the water rows would pass the
            // int range cannot be a row of the problem.
            if (static_cast<long long>(rowSoil) + getTypen() > std::numeric_limits<int>::max()) {
                fail(
                    "Error: index of first soil constraint[%d] outside the MILP of %d rows\nCheck "
                    "MILP input file\n",
                    rowSoil, nrows);
            }
            rowWater = rowSoil + getTypen();
        }
    }
    if (getTestFlag(TestFlag::TraceInputReading))
        std::printf("  test34 --> \t capLab: %d  capLiq: %d  rowSoil: %d  rowWater: %d\n", capLab,
                    capLiq, rowSoil, rowWater);
    if (kind != 1) return;

    rowCash = readInt("index of liquidity constraint");
    if (getPermcMdl() == 1) {
        PCropLab = readInt("averaqe labor, machinery constraints for perennial model");
        PCrHMch = readInt("averaqe labor, machinery constraints for perennial model");
    }
    if (getConsMdl() == 1) {
        actCsh = readInt("remaining cash activity for consumption model");
        if (actCsh < 0 || actCsh >= nncols) {
            fail("Error: remaining cash activity[%d]\nCheck MILP input file\n", actCsh);
        }
    }
    struct RangeItem {
        ActivityRange* range;
        const char* countLabel;
        const char* firstLabel;
    };
    const RangeItem ranges[] = {
        {&cashOnf, "number of activities for short-term credit",
         "first activity index for short-term credit"},
        {&cashOff, "number of activities for short-term deposits",
         "first activity for short-term deposits"},
        {&tLabOnf, "number of activities for temporary labor hiring",
         "first activity for temporary labor hiring"},
        {&tLabOff, "number of activities for temporary labor selling",
         "first activity for temporary labor selling"},
        {&pLabOnf, "number of activities for permanent labor hiring",
         "first activity for permanent labor hiring"},
        {&pLabOff, "number of activities for permanent off-farm labor selling",
         "first activity for for permanent off-farm labor selling"},
    };
    for (const RangeItem& item : ranges) {
        item.range->numA = readInt(item.countLabel);
        item.range->col0 = item.range->numA >= 1 ? readInt(item.firstLabel) : -1;
        if (item.range->numA >= 1 &&
            (item.range->col0 < 0 ||
             static_cast<long long>(item.range->col0) + item.range->numA > ncols)) {
            fail(
                "Error: %d activities from column[%d] ('%s') lie outside the MILP of %d "
                "columns\nCheck MILP input file\n",
                item.range->numA, item.range->col0, item.firstLabel, ncols);
        }
    }
    labSpans = readInt("number of labor spans, number of cash spans");
    cshSpans = readInt("number of labor spans, number of cash spans");
    fixLabor = readInt("fixing binary activities for adult labor?");
    if (fixLabor == 1) {
        actFemaY = readInt("actFemaY");
        actFemaN = readInt("actFemaN");
        if (actFemaY < 0 || actFemaN < 0 || actFemaY >= ncols || actFemaN >= ncols) {
            fail("Error: inconsistent 'actFemaY'[%d] or 'actFemaN'[%d]\nCheck MILP input file\n", actFemaY,
                 actFemaN);
        }
        actMaleY = readInt("actMaleY");
        actMaleN = readInt("actMaleN");
        if (actMaleY < 0 || actMaleN < 0 || actMaleY >= ncols || actMaleN >= ncols) {
            fail("Error: inconsistent 'actMaleY'[%d] or 'actMaleN'[%d]\nCheck MILP input file\n", actMaleY,
                 actMaleN);
        }
    } else {
        actFemaY = actFemaN = actMaleY = actMaleN = -1;
    }
    if (getTestFlag(TestFlag::TraceInputReading)) {
        std::printf("  test34 --> \t rowCash: %d  PCropLab: %d  PCrHMch: %d  actCsh: %d\n", rowCash,
                    PCropLab, PCrHMch, actCsh);
        for (const RangeItem& item : ranges)
            std::printf("  test34 --> \t %s: %d\t%d\n", item.countLabel, item.range->numA,
                        item.range->col0);
        std::printf("  test34 --> \t labSpans: %d  cshSpans: %d  fixLabor: %d\n", labSpans, cshSpans,
                    fixLabor);
    }
}

void mpPrbl::LP_readInputFromFile(const std::string& name, int kind) {
    setNumVarsRead(0);
    if (getTestFlag(TestFlag::WriteInputsBack))
        std::printf(" Test1  --> :  Reading MILP from file: %s\n", name.c_str());
    if (!fileExists(name, false)) {
        fail("Error: file does not exist %s\n", name.c_str());
    }
    fileName = name;
    file = std::fopen(name.c_str(), "r");
    if (file == nullptr) exitOnUnopenedFile(name);
    registerInputFile(file, name);
    forgetWorkingMatrixLayout();

    // A. sizes
    nrows = readInt("Number of rows");
    ncols = readInt("Number of columns");
    nnrows = readInt("Number of nonzero rows");
    nncols = readInt("Number of nonzero columns");
    pfill = readDouble("Percentage of matrix");
    if (getTestFlag(TestFlag::TraceInputReading)) std::printf(" READING DIMENSIONS OF MATRIX.\n");
    rowBlockSizes[0] = nrows;
    rowBlockSizes[1] = -1;
    rowBlockSizes[2] = -1;

    // B to D. row and column references
    readSectionsOfKind(kind);

    // Allocation: column bounds and objective row (a column count below 1
    // stops the run here), then the problem's matrices and engine arrays.
    // Sizes the file cannot describe (its blocks hold nrows x ncols values)
    // stop the run before anything is allocated with them.
    if (ncols >= 1)
        checkFileHolds(file, fileName, static_cast<long long>(ncols) * (nrows >= 1 ? nrows : 1),
                       formatText("Number of rows[%d] and Number of columns[%d]", nrows, ncols));
    objRow.resizeAndFill(1, ncols, -1.0);
    origUpperBounds.assign(static_cast<std::size_t>(ncols), -1.0);
    origLowerBounds.assign(static_cast<std::size_t>(ncols), -1.0);
    upperBounds.assign(static_cast<std::size_t>(ncols), -1.0);
    lowerBounds.assign(static_cast<std::size_t>(ncols), -1.0);
    allocateProblemArrays();
    // The agent-specific rows and columns are the first of the problem; the
    // solution read-back copies that many row values out of the solver.
    if (nnrows < 0 || nnrows > nrows || nncols < 0 || nncols > ncols) {
        fail(
            "Error: Number of nonzero rows[%d] or Number of nonzero columns[%d] outside the MILP "
            "of %d rows and %d columns\nCheck MILP input file\n",
            nnrows, nncols, nrows, ncols);
    }

    // E. tableau blocks, assembled into the dense tmpLP
    const int numBlocks = readInt("number of matrix blocks");
    const int transposed = readInt("info whether matrix is transposed");
    if (numBlocks > 0) noBlocks = 0;
    checkFileHolds(file, fileName, 2LL * numBlocks,
                   formatText("number of matrix blocks[%d]", numBlocks));
    MatrixDouble tmpLP;
    tmpLP.resizeAndFill(nrows, ncols, -1.0);
    tableau.init(numBlocks, transposed);
    tableau.readTableau(file, objRow, tmpLP, nrows, ncols, fileName);
    if (getTestFlag(TestFlag::TraceInputReading)) {
        if (getTestFlag(TestFlag::WaitForUser)) {
            tableau.print();
            std::printf("This was tabMILP\n");
        }
        writeMatrixDump(tmpLP, std::string(getOUTDIR()) + "/out/test/tmp_lp.tst");
    }
    for (int c = 0; c < ncols; ++c) origObj[static_cast<std::size_t>(c)] = objRow.getValue(0, c);
    {
        // Column-ordered copy of the non-zero cells; gaps of 3 per column are
        // kept for later insertions.
        std::vector<CoinBigIndex> starts(static_cast<std::size_t>(ncols) + 1, 0);
        std::vector<int> indices;
        std::vector<double> elements;
        for (int c = 0; c < ncols; ++c) {
            for (int r = 0; r < nrows; ++r) {
                const double v = tmpLP.getValue(r, c);
                if (v != 0.0) {
                    indices.push_back(r);
                    elements.push_back(v);
                }
            }
            starts[static_cast<std::size_t>(c) + 1] = static_cast<CoinBigIndex>(indices.size());
        }
        std::vector<int> lengths(static_cast<std::size_t>(ncols));
        for (int c = 0; c < ncols; ++c)
            lengths[static_cast<std::size_t>(c)] =
                starts[static_cast<std::size_t>(c) + 1] - starts[static_cast<std::size_t>(c)];
        origMatrix.copyOf(true, nrows, ncols, static_cast<CoinBigIndex>(elements.size()),
                          elements.data(), indices.data(), starts.data(), lengths.data(), 0.0, 3.0);
    }

    // F. agent-independent right-hand sides
    anzahlK = readInt("Number of agent-independent RHS values");
    if (getTestFlag(TestFlag::TraceInputReading)) std::printf("  test34 --> \t anzahlK: %d\n", anzahlK);
    if (anzahlK < 0) {
        fail("Error: Number of agent-independent RHS values[%d] below 0\nCheck MILP input file\n", anzahlK);
    }
    if (anzahlK > 0) {
        checkFileHolds(file, fileName, 2LL * anzahlK,
                       formatText("Number of agent-independent RHS values[%d]", anzahlK));
        MatrixDouble fixedRhs(anzahlK, 2);
        readCheckedValues(file, fixedRhs, "fixed, agent independent constraints(MILP)");
        for (int k = 0; k < anzahlK; ++k) {
            const double row = fixedRhs.getValue(k, 0);
            // A row beyond the int range is refused like an unreadable value.
            if (!(row > -2147483649.0 && row < 2147483648.0))
                checkScanResult(0, "fixed, agent independent constraints(MILP)");
            const int r = static_cast<int>(row);
            if (r < 0 || r >= nrows) {
                fail(
                    "Error: agent-independent RHS value[%d] in row[%d] outside the MILP of %d "
                    "rows\nCheck MILP input file\n",
                    k, r, nrows);
            }
            origRhs[static_cast<std::size_t>(r)] = fixedRhs.getValue(k, 1);
        }
    }
    resetToOrigMatrix();
    if (getSaveAllMilps()) {
        writeWorkingMatrixToFile(std::string(getOUTDIR()) + "/out/test/matrixNR.tst");
        if (numBlocks > 0) writeMatrixDump(tmpLP, std::string(getOUTDIR()) + "/out/test/tmp_LP.tst");
    }
    tmpLP.clear();

    // G. optional column lists and tables
    if (kind == 1 && getConsMdl() == 1) ntrDmdR = readInt("index of first nutrient demand constraint");
    if ((kind == 1 || kind == 2) && getYieldMdl() == 1) {
        for (int c = 0; c < ncols; ++c)
            if (readInt(formatText("fixed columns in consumption mode, column %d", c).c_str()) == 1)
                fixedVarCons.push_back(c);
    }
    if ((kind == 1 || kind == 2) && getProducerOrganization() > 0) {
        for (int c = 0; c < ncols; ++c)
            if (readInt(formatText("fixed columns in marketing mode, column %d", c).c_str()) == 1)
                fixedVarMark.push_back(c);
    }
    if (kind == 1) {
        numFine = readInt("numFine");
        if (numFine < 0) {
            fail("Error: Number of fine-tune parameters[%d] below 0\nCheck MILP input file\n", numFine);
        }
        for (int k = 0; k < numFine; ++k) {
            FineTuneParameter p;
            p.row = readInt("rLP");
            p.column = readInt("cLP");
            p.value = readDouble("coV");
            if (p.row < 0 || p.row >= nrows) {
                fail(
                    "Error: Fine-tune parameter[%d] in cnstr[%d]\nConstraint number %d either "
                    "smaller than zero or larger than number LP rows (cols if transposed)\nCheck "
                    "MILP input file\n",
                    k, p.row, p.row);
            }
            if (p.column < 0 || p.column >= ncols) {
                fail(
                    "Error: Fine-tune parameter[%d] in activ[%d]\nActivity number %d either "
                    "smaller than zero or larger than number of nonzero columns\nCheck MILP input "
                    "file\n",
                    k, p.column, p.column);
            }
            p.previousValue = getValueInMatrix(p.row, p.column);
            fineTune.push_back(p);
        }
    }
    if ((kind == 1 || kind == 2) && getCropgMdl() == 1) {
        const int cropActivities = getTspcCropActivityCount();
        if (cropActivities < 0) {
            fail(
                "Error in <LP_readInputFromFile>: the soil-nutrient crop model has not been read, "
                "so the TSPC table of %s cannot be read\n",
                fileName.c_str());
        }
        numTspcActivities = cropActivities;
        numTspcNrus = getNumberNru();
        actTSPC.assign(static_cast<std::size_t>(numTspcActivities * numTspcNrus), TspcActivity{});
        tspcIndexNrus = -1;
        for (int n = 0; n < numTspcNrus; ++n) {
            for (int a = 0; a < numTspcActivities; ++a) {
                TspcActivity& t = actTSPC[static_cast<std::size_t>(a * numTspcNrus + n)];
                t.colLP = readInt("actTSPC.colLP");
                t.colOp = readInt("actTSPC.colOp");
                t.typCr = readInt("actTSPC.typCr");
                t.roYLD = readInt("actTSPC.roYLD");
                t.roYSM = readInt("actTSPC.roYSM");
                if (t.colLP < 0 || t.colLP >= nncols) {
                    fail("Error: inconsistent MILP input\n'colLP' [%d] 'NNCOL' [%d]\n", t.colLP, nncols);
                }
            }
        }
        for (int n = 0; n < numTspcNrus; ++n) {
            const int v = readInt("actResi.colStv");
            if (v < 0 || v >= nncols) {
                fail("Error: inconsistent stover MILP input\n'colLP' [%d] 'NNCOL' [%d]\n", v, nncols);
            }
            colStv.push_back(v);
        }
        colManu = readInt("colManu");
        if (getTestFlag(TestFlag::TraceInputReading))
            writeTspcTable(std::string(getOUTDIR()) + "/out/test/InfoTSPC.tst");
    }

    // H. rows and columns
    for (int r = 0; r < nrows; ++r) {
        const std::string label = formatText("equation type and range for row %d", r);
        etyp_p[static_cast<std::size_t>(r)] = readInt(label.c_str());
        rng_p[static_cast<std::size_t>(r)] = readDouble(label.c_str());
        if (getTestFlag(TestFlag::TraceInputReading))
            std::printf("Pos %d:    etyp_p[%d]: %d  rng_p[%d]: %f\n", r, r,
                        etyp_p[static_cast<std::size_t>(r)], r, rng_p[static_cast<std::size_t>(r)]);
    }
    setNumVarsRead(0);
    for (int c = 0; c < ncols; ++c) {
        const int t = readInt(formatText("variable type of column %d", c).c_str());
        vtyp_p[static_cast<std::size_t>(c)] = t;
        if (t == 2 || t == 3) ++numQuadraticVariables;
        if (getTestFlag(TestFlag::TraceInputReading)) std::printf("vtyp_p[ %d ]: %d\n", c, t);
    }
    for (int c = 0; c < ncols; ++c) {
        const double v = readDouble(formatText("lower bound for column %d", c).c_str());
        origLowerBounds[static_cast<std::size_t>(c)] = v;
        if (v != 0.0) {
            setErrorMessage("Info: Lower bound[%f] on activity[%d]\nCheck MILP input file\n", v, c);
            logMessage();
        }
    }
    for (int c = 0; c < ncols; ++c)
        origUpperBounds[static_cast<std::size_t>(c)] =
            readDouble(formatText("upper bound for column %d", c).c_str());

    numIntegerSets = readInt("Number of integer sets");
    numSos = readInt("Number of special ordered sets (SOS)");
    if (numIntegerSets < 0 || numSos < 0) {
        fail(
            "Error: Number of integer sets[%d] or of special ordered sets[%d] below 0\nCheck MILP "
            "input file\n",
            numIntegerSets, numSos);
    }
    // Each set record holds at least its count, type and priority.
    checkFileHolds(file, fileName, 3LL * numIntegerSets,
                   formatText("Number of integer sets[%d]", numIntegerSets));
    integerSets.assign(static_cast<std::size_t>(numIntegerSets), sos{});
    for (sos& s : integerSets) s.readFromFile(file);
    checkFileHolds(file, fileName, 3LL * numSos,
                   formatText("Number of special ordered sets (SOS)[%d]", numSos));
    sosSets.assign(static_cast<std::size_t>(numSos), sos{});
    for (sos& s : sosSets) s.readFromFile(file);
    const std::vector<sos>* setKinds[2] = {&integerSets, &sosSets};
    for (int kindOfSet = 0; kindOfSet < 2; ++kindOfSet) {
        const std::vector<sos>& sets = *setKinds[kindOfSet];
        for (std::size_t i = 0; i < sets.size(); ++i) {
            for (int k = 0; k < sets[i].getCount(); ++k) {
                const int c = sets[i].getColumns()[k];
                if (c < 0 || c >= ncols) {
                    fail(
                        "Error: %s[%d] holds column[%d] outside the MILP of %d columns\nCheck MILP "
                        "input file\n",
                        kindOfSet == 0 ? "integer set" : "special ordered set", static_cast<int>(i), c,
                        ncols);
                }
            }
        }
    }

    // I. quadratic terms
    if (numQuadraticVariables > 0) {
        qpMode = readInt("mode QP interior barrier");
        const int nq = numQuadraticVariables;
        checkFileHolds(file, fileName, static_cast<long long>(nq) * nq,
                       formatText("quadratic coefficients (MILP)[%d x %d]", nq, nq));
        quadraticColumns.assign(static_cast<std::size_t>(nq), -1);
        quadraticMatrix.resizeAndFill(nq, nq, 0.0);
        readCheckedValues(file, quadraticMatrix, "quadratic coefficients (MILP)");
        int j = 0;
        for (int c = 0; c < ncols; ++c) {
            const int t = vtyp_p[static_cast<std::size_t>(c)];
            if (t == 2 || t == 3) quadraticColumns[static_cast<std::size_t>(j++)] = c;
        }
        buildQuadraticArrays();
    }

    readTail(kind);
    originalChanging();

    unregisterInputFile(file);
    std::fclose(file);
    file = nullptr;
    numberOfLpsSolved = 0;
    numberOfForcedSolutions = 0;
    numberOfCriticalFailures = 0;
    if (getTestFlag(TestFlag::WriteInputsBack)) {
        std::printf(" Test1  --> :  Writing MILP to file: \n");
        LP_writeInputIntoFile(std::string(getOUTDIR()) + "/out/test/MILP" + std::to_string(kind) + ".tst",
                              kind);
    }
}

// J. the tail tables
void mpPrbl::readTail(int kind) {
    numberConversionEE = readInt("numberConversionEE");
    for (int k = 0; k < numberConversionEE; ++k) {
        ConversionEE e;
        e.row = readInt("rowIdxForEE");
        e.epsilon = readDouble("epsilon");
        conversionsEE.push_back(e);
    }
    if (kind == 1) {
        numberShadowPrices = readInt("numberShadowPrices");
        if (numberShadowPrices > 0) {
            shadowPriceFirst = readInt("numberShadowPrices");
            shadowPriceSecond = readInt("numberShadowPrices");
            // The first value is the planning stage at which the prices are
            // computed (0 to 3; any other value: none), the second the first
            // row.
            if (shadowPriceSecond < 0 || shadowPriceSecond >= nrows) {
                fail(
                    "Error: shadow-price row[%d] must lie in the MILP of %d rows\nCheck "
                    "MILP input file\n",
                    shadowPriceSecond, nrows);
            }
        }
    }

    numberChangingLpCoefficients = readInt("numberChangingLpCoefficients");
    int previousPeriod = 0;
    for (int k = 0; k < numberChangingLpCoefficients; ++k) {
        ChangingLpCoefficient e;
        e.period = readInt("periodForLp");
        e.column = readInt("colIdxForLp");
        e.row = readInt("rowIdxForLp");
        e.value = readDouble("valueForLp");
        if (e.period < previousPeriod)
            inconsistent(formatText(
                "Coefficient[%d] for period[%d], but previous value for period[%d]\nCheck "
                "input file and sort values in ascending order\n",
                k, e.period, previousPeriod));
        checkIndex(e.column, ncols,
                   "Coefficient[%d] with column index [%d] cannot be inserted into MILP\n", k);
        checkIndex(e.row, nrows,
                   "Coefficient[%d] with row index [%d] cannot be inserted into MILP\n", k);
        if (e.column == -1 && e.row < nnrows) {
            fail(
                "Warning in <LP_readInputFromFile>: Found 'non-zero' value in input file\nRHS[%d] "
                "with row index [%d] cannot be inserted into MILP\nCheck input file and especially "
                "number of 'non-zero' rows",
                k, e.row);
        }
        if (e.row == -1 && e.column < nncols) {
            fail(
                "Warning in <LP_readInputFromFile>: Found 'non-zero' value in input file\n"
                "objValue[%d] with column index [%d] cannot be inserted into MILP in MILP\nCheck "
                "input file and especially number of 'non-zero' rows",
                k, e.column);
        }
        previousPeriod = e.period;
        changingLpCoefficients.push_back(e);
    }

    if (kind == 1 && getSpeclMdl() == 5) {
        numberAgentAttributesToLP = readInt("numberAgentAttributesToLP");
        for (int k = 0; k < numberAgentAttributesToLP; ++k) {
            AgentAttributeToLP e;
            e.attribute = readInt("AgentAttributesToLP: attribute");
            e.attribute2 = readInt("AgentAttributesToLP: attribute2, second part");
            e.column = readInt("AgentAttributesToLP: colIdxForLp");
            e.row = readInt("AgentAttributesToLP: rowIdxForLp");
            checkIndex(e.column, ncols,
                       "Attribute[%d] with column index [%d] cannot be inserted into MILP\n", k);
            if (e.row < -1 || e.row >= nrows || (e.column == -1 && e.row >= nnrows))
                inconsistent(formatText(
                    "Attribute[%d] with row index [%d] cannot be inserted into MILP\n", k, e.row));
            if (e.attribute == 6 && e.attribute2 < 0)
                inconsistent(formatText(
                    "Attribute [index: %d, attribute: %d] with inconsistent subattribute  "
                    "[%d] cannot be inserted into MILP\n",
                    k, e.attribute, e.attribute2));
            agentAttributesToLP.push_back(e);
        }
        if (getNumUserDefinedLandscapeParameters() > 0) {
            numberLandscapeAttributesToLP = readInt("numberLandscapeAttributesToLP");
            for (int k = 0; k < numberLandscapeAttributesToLP; ++k) {
                LandscapeAttributeToLP e;
                e.parameter = readInt("landscapeAttributesToLP: parameter");
                e.aggregation = readInt("landscapeAttributesToLP: aggregation");
                e.nru = readInt("landscapeAttributesToLP: nru");
                e.column = readInt("landscapeAttributesToLP: colIdxForLp");
                e.row = readInt("landscapeAttributesToLP: rowIdxForLp");
                checkIndex(e.column, ncols,
                           "landscapeAttribute[%d] with column index [%d] cannot be inserted "
                           "into MILP\n",
                           k);
                checkIndex(e.row, nrows,
                           "landscapeAttribute[%d] with row index [%d] cannot be inserted "
                           "into MILP\n",
                           k);
                landscapeAttributesToLP.push_back(e);
            }
        }
    }

    if (kind == 1 && getAssetsWithLand() > 0) {
        numberPlotCapacitiesToLP = readInt("numberPlotCapacitiesToLP");
        for (int k = 0; k < numberPlotCapacitiesToLP; ++k) {
            PlotCapacityConstraint e;
            e.row = readInt(formatText("plotCapacityConstraints[%d]: Row", k).c_str());
            e.layer = readInt(formatText("plotCapacityConstraints[%d]: Layer", k).c_str());
            e.withRented = readInt(formatText("plotCapacityConstraints[%d]: withRented?", k).c_str());
            checkIndex(e.row, nrows,
                       "plotCapacityConstraints[%d] with row index [%d] out of MILP bounds\n", k);
            plotCapacityConstraints.push_back(e);
        }
    }

    const int landm = getLandmMdl();
    if (kind == 1 && (landm == 2 || landm == 3 || landm == 4)) {
        numberRemDurationConstraints = readInt("numberRemDurationConstraints");
        for (int k = 0; k < numberRemDurationConstraints; ++k) {
            RemDurationConstraint e;
            e.soilTypeOrNru = readInt(formatText("remDurationConstraints[%d]: soilType/NRU", k).c_str());
            e.minDuration = readInt(formatText("remDurationConstraints[%d]: minDuration", k).c_str());
            e.row = readInt(formatText("remDurationConstraints[%d]: row", k).c_str());
            checkIndex(e.row, nrows,
                       "remDurationConstraints[%d] with row index [%d] out of MILP bounds\n", k);
            remDurationConstraints.push_back(e);
        }
    }
}
