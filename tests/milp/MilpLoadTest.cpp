// Preparation of the engine arrays (copyModel) and the hand-over to an
// engine (loadModel), with the pre-load dump and the solution writers.
#include <gtest/gtest.h>

#include <bit>
#include <cfloat>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <random>
#include <sstream>
#include <vector>

#include "MilpTestSupport.h"
#include "milp/EngineColumnBounds.h"
#include "milp/mpPrbl.h"
#include "utilities/TimeHandler.h"

using milptest::MilpTest;
using milptest::readFile;
using milptest::writeFile;

namespace {
struct Row {
    int type;
    double range;
    double rhs;
};

// A producer-organisation file (kind 3: no references) with the given rows,
// a dense matrix and objective, bounds [0, 10] and one integer set.
std::string kind3File(const std::vector<Row>& rows, const std::vector<std::vector<double>>& m,
                      const std::vector<double>& objective) {
    const std::size_t nr = rows.size(), nc = objective.size();
    std::ostringstream f;
    f.precision(17);
    f << nr << " " << nc << " 0 0 50\n1 0\n0 0\n";
    for (double v : objective) f << v << " ";
    f << "\n";
    for (const auto& row : m) {
        for (double v : row) f << v << " ";
        f << "\n";
    }
    f << nr << "\n";
    for (std::size_t r = 0; r < nr; ++r) f << r << " " << rows[r].rhs << "\n";
    for (const Row& r : rows) f << r.type << " " << r.range << "\n";
    for (std::size_t c = 0; c < nc; ++c) f << "0 ";
    f << "\n";
    for (std::size_t c = 0; c < nc; ++c) f << "0 ";
    f << "\n";
    for (std::size_t c = 0; c < nc; ++c) f << "10 ";
    f << "\n1 0\n1 0 1\n0\n0\n0\n0\n0\n";
    return f.str();
}

// n rows of random equation types, each with a range from `ranges` (an
// equality row only from the first `equalityRanges` of them) and a
// right-hand side in [-1000, 1000), one in ten of them scaled by rhsScale.
std::vector<Row> randomRows(std::mt19937& gen, int n, const std::vector<double>& ranges, std::size_t equalityRanges,
                            double rhsScale) {
    std::uniform_real_distribution<double> value(-1000.0, 1000.0);
    std::uniform_int_distribution<int> pick(0, 9);
    std::vector<Row> rows;
    for (int r = 0; r < n; ++r) {
        const int type = 1 + pick(gen) % 3;
        const std::size_t choices = type == 3 ? equalityRanges : ranges.size();
        const double range = ranges[static_cast<std::size_t>(pick(gen)) % choices];
        rows.push_back({type, range, value(gen) * (pick(gen) ? 1 : rhsScale)});
    }
    return rows;
}

// Rounding as defined: printed with "%.*f" and read back with "%lf".
double printedAndReadBack(int digits, double x) {
    char text[512];
    std::snprintf(text, sizeof text, "%.*f", digits, x);
    double y = 0.0;
    std::sscanf(text, "%lf", &y);
    return y;
}

// Engines that record what they were handed.
struct EngineRecord {
    int loads = 0;
    int maximise = -1;
    double firstRowUpper = 0.0;
    int elements = -1;
};
EngineRecord records[3];

class RecordingEngine : public MilpEngine {
public:
    explicit RecordingEngine(int code) : code(code) {}
    void loadModel(const MilpPreparedView& p, int, int, int, bool maximise) override {
        EngineRecord& r = records[code];
        ++r.loads;
        r.maximise = maximise;
        r.firstRowUpper = p.rowUpper[0];
        r.elements = p.matrix->getNumElements();
        loaded = true;
    }
    bool isModelLoaded() const override { return loaded; }
    void releaseModel() override { loaded = false; }
    MilpStatus solveModel(const MilpPreparedView&, int, int, int) override { return MilpStatus::Unknown; }
    double optSolution(const MilpPreparedView&, double, int, int, int, bool, bool, double*, double*, double*) override {
        return 0.0;
    }
    double getObjValue() const override { return 0.0; }
    void saveMps(const char*) const override {}
    void writePrimsIntoStream(FILE* f, bool n) override { std::fprintf(f, "prims%d/%d;", code, n); }
    void writeDualsIntoStream(FILE* f, bool n) override { std::fprintf(f, "duals%d/%d;", code, n); }
    void writeObjIntoStream(FILE* f, bool n) override { std::fprintf(f, "obj%d/%d;", code, n); }

private:
    int code;
    bool loaded = false;
};
std::unique_ptr<MilpEngine> makeSymphony(SolverDriver&) { return std::make_unique<RecordingEngine>(1); }
std::unique_ptr<MilpEngine> makeCbc(SolverDriver&) { return std::make_unique<RecordingEngine>(2); }

class MilpLoadTest : public MilpTest {
protected:
    void SetUp() override {
        MilpTest::SetUp();
        driver.setEngineFactory(1, makeSymphony);
        driver.setEngineFactory(2, makeCbc);
        for (EngineRecord& r : records) r = EngineRecord{};
    }
    std::unique_ptr<mpPrbl> read(const std::string& text) {
        const std::string path = (dir / "p.dat").string();
        writeFile(path, text);
        auto p = std::make_unique<mpPrbl>(settings(), globalTimeHandler, 3, 0, driver);
        p->LP_readInputFromFile(path, 3);
        p->resetToOrigMatrix();
        return p;
    }
    SolverDriver driver;
};

const std::vector<Row> kRows = {
    {1, 1e31, 10}, {1, 5, 10}, {1, 0, 10}, {3, -3, 10}, {3, 3, 10}, {2, 9.5e19, 10}, {2, -2, 10}, {7, 0, 10},
};
const std::vector<std::vector<double>> kMatrix8x2 = {{1, 5e-7}, {2e-6, 1}, {1.234567, 0}, {0, 1},
                                                     {1, 0},    {0, 1},    {1, 1},        {1, 0}};
}  // namespace

TEST_F(MilpLoadTest, RowBoundsByEquationTypeForEachEngine) {
    auto p = read(kind3File(kRows, kMatrix8x2, {1, 2}));
    const double inf[3] = {0, 1e20, DBL_MAX};
    for (int solver : {1, 2}) {
        SCOPED_TRACE(solver);
        p->copyModel(solver, 3, 4, 12, "Prod");
        const double lo[8] = {-inf[solver], 5, 10, 7, 10, 10, 10, 10};
        const double up[8] = {10, 10, 10, 10, 13, inf[solver], 12, 10};
        for (int r = 0; r < 8; ++r) {
            EXPECT_EQ(p->getRowLower()[r], lo[r]) << r;
            EXPECT_EQ(p->getRowUpper()[r], up[r]) << r;
        }
        EXPECT_EQ(p->getProblemName(), "Prod");
        EXPECT_EQ(p->getNumDropR(), 0);
    }
}

// A column bound that means "no bound" (finite, from 1e20 on, on its own
// side) stays in the engine arrays as the working copy holds it, for either
// engine: the dumps show the template's numbers. Only the copy handed to a
// solver library gets that library's infinity there (engineColumnBounds), as
// an open row bound does; every other bound is handed as it is (the check
// before the load refuses infinities and bounds on the wrong side). A
// template's own no-bound lower bound draws no warning.
TEST_F(MilpLoadTest, ColumnBoundsMeaningNoneKeepTheirMarkUntilTheEngineGetsItsInfinity) {
    constexpr double kNone = -2.0;  // expected: the engine's infinity, with the bound's sign
    struct Case {
        double lower, upper;
        double handedLower, handedUpper;
    };
    const Case cases[] = {
        {-1e30, 1e30, kNone, kNone},
        {-1e20, 1e20, kNone, kNone},
        {-DBL_MAX, DBL_MAX, kNone, kNone},
        {-9.99e19, 9.99e19, -9.99e19, 9.99e19},
        {-1e30, 7.5, kNone, 7.5},
        {-4, 1e31, -4, kNone},
        {-INFINITY, INFINITY, -INFINITY, INFINITY},
        {1e30, -1e30, 1e30, -1e30},
    };
    auto p = read(kind3File(kRows, kMatrix8x2, {1, 2}));
    const double inf[3] = {0, 1e20, DBL_MAX};
    std::vector<double> engineLower, engineUpper;
    for (int solver : {1, 2}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(testing::Message() << "solver " << solver << " [" << c.lower << ", " << c.upper << "]");
            p->setOrigLowerBound(1, c.lower);
            p->resetToOrigMatrix();
            p->setLowerBound(1, c.lower);
            p->setUpperBound(1, c.upper);
            p->copyModel(solver, 3, 4, 12, "x");
            EXPECT_EQ(p->getColLower()[1], c.lower);
            EXPECT_EQ(p->getColUpper()[1], c.upper);
            EXPECT_EQ(p->getColLower()[0], 0.0);
            EXPECT_EQ(p->getColUpper()[0], 10.0);
            engineColumnBounds(p->getColLower(), p->getColUpper(), 2, inf[solver], engineLower, engineUpper);
            ASSERT_EQ(engineLower.size(), 2u);
            EXPECT_EQ(engineLower[1], c.handedLower == kNone ? -inf[solver] : c.handedLower);
            EXPECT_EQ(engineUpper[1], c.handedUpper == kNone ? inf[solver] : c.handedUpper);
            EXPECT_EQ(engineLower[0], 0.0);
            EXPECT_EQ(engineUpper[0], 10.0);
        }
    }
    EXPECT_EQ(errorLog().find("might be inconsistent"), std::string::npos) << errorLog();
}

TEST_F(MilpLoadTest, CompressionDropsNearZerosAndRoundingUsesTheRunDigits) {
    auto p = read(kind3File(kRows, kMatrix8x2, {1.23456, 2}));
    EXPECT_EQ(p->getWorkingMatrix().getNumElements(), 11);
    p->copyModel(2, 0, 0, 1, "x");
    // 5e-7 is dropped; 2e-6 survives the compression and is rounded to an
    // explicit zero element.
    EXPECT_EQ(p->getWorkingMatrix().getNumElements(), 10);
    EXPECT_EQ(p->getValueInMatrix(0, 1), 0.0);
    EXPECT_EQ(p->getValueInMatrix(2, 0), 1.23457);
    settings().setRoundingDigits(2);
    p->resetToOrigMatrix();
    p->setUpperBound(0, 1.23456789);  // bounds are not rounded
    p->copyModel(1, 0, 0, 1, "x");
    EXPECT_EQ(p->getValueInMatrix(2, 0), 1.23);
    EXPECT_EQ(p->getObjective()[0], 1.23);
    EXPECT_EQ(p->getColUpper()[0], 1.23456789);
}

TEST_F(MilpLoadTest, PreparedArraysEqualThePrintAndReadBackDefinition) {
    std::mt19937 gen(7);
    std::uniform_real_distribution<double> value(-1000.0, 1000.0);
    std::uniform_int_distribution<int> pick(0, 9);
    const int nr = 40, nc = 60;
    // Open ranges (the last two) only where the equation type allows them.
    const std::vector<Row> rows = randomRows(gen, nr, {0, -3.3333333, 7.123456789, 0.0000049, 1e31, 2.5e20}, 4, 1e-7);
    std::vector<std::vector<double>> m(nr, std::vector<double>(nc, 0.0));
    for (auto& row : m)
        for (double& v : row) {
            const int k = pick(gen);
            v = k < 6 ? 0.0 : k < 8 ? value(gen) : value(gen) * 1e-8;
        }
    std::vector<double> objective(nc);
    for (double& v : objective) v = value(gen);
    auto p = read(kind3File(rows, m, objective));

    for (int digits : {5, 3, 0}) {
        SCOPED_TRACE(digits);
        settings().setRoundingDigits(digits);
        p->resetToOrigMatrix();
        p->copyModel(2, 0, 0, 1, "ref");
        for (int c = 0; c < nc; ++c) {
            EXPECT_EQ(p->getObjective()[c], printedAndReadBack(digits, objective[c]));
            for (int r = 0; r < nr; ++r) {
                const double v = m[r][c];
                const double want = std::fabs(v) < 1e-6 ? 0.0 : printedAndReadBack(digits, v);
                EXPECT_EQ(p->getValueInMatrix(r, c), want) << r << "," << c;
            }
        }
        for (int r = 0; r < nr; ++r) {
            const Row& row = rows[r];
            const double rhs = printedAndReadBack(digits, row.rhs);
            const double a = std::fabs(row.range);
            const bool open = a == 1e31 || a >= 9e19;
            double lo, up;
            if (row.type == 1) {
                up = rhs;
                lo = open ? -DBL_MAX : printedAndReadBack(digits, up - a);
            } else if (row.type == 2) {
                lo = rhs;
                up = open ? DBL_MAX : printedAndReadBack(digits, lo + a);
            } else if (row.range >= 0) {
                lo = rhs;
                up = printedAndReadBack(digits, lo + row.range);
            } else {
                up = rhs;
                lo = printedAndReadBack(digits, up + row.range);
            }
            EXPECT_EQ(p->getRowLower()[r], lo) << r;
            EXPECT_EQ(p->getRowUpper()[r], up) << r;
        }
    }
}

namespace {
// Everything a preparation hands to an engine, to the last bit: the working
// matrix column by column in storage order, the row and column bounds and
// the objective.
std::vector<std::uint64_t> preparedBits(mpPrbl& p) {
    std::vector<std::uint64_t> bits;
    auto add = [&](double v) { bits.push_back(std::bit_cast<std::uint64_t>(v)); };
    const CoinPackedMatrix& m = p.getWorkingMatrix();
    for (int c = 0; c < p.getNumCols(); ++c) {
        bits.push_back(~std::uint64_t{0});  // column separator
        for (CoinBigIndex k = m.getVectorFirst(c); k < m.getVectorLast(c); ++k) {
            bits.push_back(static_cast<std::uint64_t>(m.getIndices()[k]));
            add(m.getElements()[k]);
        }
    }
    for (int r = 0; r < p.getNumRows(); ++r) {
        add(p.getRowLower()[r]);
        add(p.getRowUpper()[r]);
    }
    for (int c = 0; c < p.getNumCols(); ++c) {
        add(p.getColLower()[c]);
        add(p.getColUpper()[c]);
        add(p.getObjective()[c]);
    }
    return bits;
}
}  // namespace

// A preparation right after a reset prepares only what the agent edited; it
// must hand over what preparing the whole working copy gives. The reference
// template is made to prepare in full by reading its whole working matrix
// first. Agents follow one another on both templates, with changes of the
// original and of the rounding digits between them.
TEST_F(MilpLoadTest, PreparingOnlyTheEditsGivesTheWholePreparationBitForBit) {
    std::mt19937 gen(11);
    std::uniform_real_distribution<double> value(-1000.0, 1000.0);
    std::uniform_int_distribution<int> pick(0, 9);
    const int nr = 12, nc = 9;
    const std::vector<Row> rows = randomRows(gen, nr, {0, -3.3333333, 7.123456789, 1e31}, 3, 1.0);
    // Zeros, ordinary values, values dropped as near zero, values that round
    // to (negative) zero.
    const double special[] = {5e-7, -5e-7, 2e-6, -2e-6, 1.2345678};
    std::vector<std::vector<double>> m(nr, std::vector<double>(nc, 0.0));
    for (auto& row : m)
        for (double& v : row) {
            const int k = pick(gen);
            v = k < 5 ? 0.0 : k < 8 ? value(gen) : special[pick(gen) % 5];
        }
    std::vector<double> objective(nc);
    for (double& v : objective) v = value(gen);
    const std::string file = kind3File(rows, m, objective);
    auto fast = read(file);
    auto full = read(file);

    using Edit = std::function<void(mpPrbl&)>;
    struct Agent {
        const char* name;
        Edit betweenAgents;  // on the original, before the reset
        Edit edits;
        int digits;
    };
    const Agent agents[] = {
        {"no edits", nullptr, nullptr, 5},
        {"coefficients, right-hand sides, objective and bounds", nullptr,
         [](mpPrbl& p) {
             p.putValueInMatrix(0, 0, 3.14159265);  // new or changed
             p.putValueInMatrix(5, 0, -2.5);
             p.putValueInMatrix(11, 8, 1e-7);  // rounds to 0: removes
             for (int r = 0; r < 12; r += 3) p.putValueInMatrix(r, 4, 0.0);
             p.putValueInMatrix(7, 2, 9.87654321);
             p.putValueInMatrix(7, 2, 1.5);  // the last edit counts
             p.setRhsValue(1, 17.123456);
             p.setObjCoefficient(3, -2.2222222);
             p.setObjCoefficient(5, p.getOrigObjCoefficient(5));  // as in the original
             p.setLowerBound(6, -1.0);
             p.setUpperBound(7, 2.5);
         },
         5},
        {"a whole column and more than its room", nullptr,
         [](mpPrbl& p) {
             for (int c = 0; c < 9; c += 4)
                 for (int r = 0; r < 12; ++r) p.putValueInMatrix(r, c, 0.001 * (r + 1) * (c + 1) + 0.1234567);
         },
         5},
        {"original changed between agents",
         [](mpPrbl& p) {
             p.putValueInOrigMatrix(2, 1, 4.4444444);
             p.putValueInOrigMatrix(3, 3, 0.0);
             p.setOrigObjCoefficient(0, 12.5);
             p.setOrigRhsValue(4, -6.6666666);
         },
         [](mpPrbl& p) { p.putValueInMatrix(2, 1, 8.0); }, 5},
        {"other rounding digits", nullptr,
         [](mpPrbl& p) {
             p.putValueInMatrix(9, 6, 1.23456);
             p.putValueInMatrix(10, 5, -0.0004);  // rounds to a kept (negative) zero
         },
         3},
        {"back to five digits", nullptr, [](mpPrbl& p) { p.setRhsValue(0, 2.5); }, 5},
    };
    int solver = 1;
    for (const Agent& agent : agents) {
        SCOPED_TRACE(agent.name);
        settings().setRoundingDigits(agent.digits);
        for (mpPrbl* p : {fast.get(), full.get()}) {
            if (agent.betweenAgents) agent.betweenAgents(*p);
            p->resetToOrigMatrix();
            if (agent.edits) agent.edits(*p);
        }
        for (int r = 0; r < nr; ++r)
            for (int c = 0; c < nc; ++c) ASSERT_EQ(fast->getValueInMatrix(r, c), full->getValueInMatrix(r, c));
        full->getWorkingMatrix();
        fast->copyModel(solver, 0, 0, 1, "x");
        full->copyModel(solver, 0, 0, 1, "x");
        EXPECT_EQ(preparedBits(*fast), preparedBits(*full));
        solver = 3 - solver;
    }
    settings().setRoundingDigits(5);
}

TEST_F(MilpLoadTest, ValuesTooLargeForRoundingStopTheRunNamingTheirBound) {
    struct Case {
        Row row;
        double objective;
        const char* message;
    };
    const Case cases[] = {
        {{1, 5, 2e9}, 1, "Upper bound on constraint[0] of 2000000000.000000 is too large"},
        {{2, 5, 2e9}, 1, "Lower bound on constraint[0] of 2000000000.000000 is too large"},
        {{3, 5, 2e9}, 1, "Lower bound on constraint[0] of 2000000000.000000 is too large"},
        {{3, 1.5e9, 0}, 1, "Upper bound on constraint[0] of 1500000000.000000 is too large"},
        {{3, 0, 2e9}, 1, "Constraint[0] of 2000000000.000000 is too large for round1"},
        {{1, 0, 1}, 3e9, "Objective function constraint[0] of 3000000000.000000 is too large"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.message);
        auto p = read(kind3File({c.row}, {{1, 1}}, {c.objective, 1}));
        std::string regex;
        for (char ch : std::string("Error for agent[12] in <copyModel>\n") + c.message) {
            if (ch == '[' || ch == ']' || ch == '.') regex += '\\';
            regex += ch;
        }
        EXPECT_STOPS(p->copyModel(1, 3, 4, 12, "x"), 1, regex);
    }
    // Every column's bound warning comes before the objective is rounded.
    auto q = read(kind3File({{1, 0, 1}}, {{1, 1}}, {3e9, 1}));
    q->setLowerBound(1, -1.0);
    EXPECT_STOPS(q->copyModel(1, 3, 4, 12, "x"), 1,
                 "bounds on activity\\[1\\] might be inconsistent(.|\n)*Objective function "
                 "constraint\\[0\\]");
    auto p = read(kind3File({{1, 0, -2e9}}, {{1, 1}}, {-2e9, 1}));
    p->copyModel(1, 3, 4, 12, "x");  // large negative values pass
    EXPECT_EQ(p->getRowUpper()[0], -2e9);
}

TEST_F(MilpLoadTest, WorkingLowerBoundBelowTheOriginalOnlyWarns) {
    auto p = read(kind3File(kRows, kMatrix8x2, {1, 2}));
    p->setLowerBound(1, -1.0);
    p->copyModel(2, 3, 4, 12, "x");
    EXPECT_EQ(p->getColLower()[1], -1.0);
    EXPECT_NE(errorLog().find("Warning agent[3][4]: bounds on activity[1] might be inconsistent\n"
                              "colLow:       -1.00000000000000000E+00\ncolUpp:        "
                              "1.00000000000000000E+01\n"),
              std::string::npos);
}

TEST_F(MilpLoadTest, EngineChoiceAndRefusals) {
    auto p = read(kind3File(kRows, kMatrix8x2, {1, 2}));
    EXPECT_EQ(mpPrbl::getDefaultSolver(), 2);  // Cbc without -J
    const int loadsBefore = mpPrbl::getMilpLoadCount();
    p->copyModelWithDefaultSolver(0, 0, 1, "x");
    EXPECT_EQ(p->getRowLower()[0], -DBL_MAX);
    p->loadModelWithDefaultSolver(0, 0, 1, 1, 0, 0);
    EXPECT_EQ(records[2].loads, 1);
    EXPECT_EQ(records[2].maximise, 1);
    EXPECT_EQ(records[2].firstRowUpper, 10.0);
    EXPECT_EQ(records[2].elements, 10);
    EXPECT_EQ(records[1].loads, 0);
    EXPECT_EQ(mpPrbl::getMilpLoadCount(), loadsBefore + 1);

    mpPrbl::setDefaultSolver(1);  // -J1
    p->copyModelWithDefaultSolver(0, 0, 1, "x");
    EXPECT_EQ(p->getRowLower()[0], -1e20);
    p->loadModelWithDefaultSolver(0, 0, 1, 0, 0, 0);
    EXPECT_EQ(records[1].loads, 1);
    EXPECT_EQ(records[1].maximise, 0);
    ASSERT_NE(p->getEngine(1), nullptr);
    ASSERT_NE(p->getEngine(2), nullptr);

    // Solution writers go to the engine of the last solve only.
    const std::string out = testDir() + "/sol.txt";
    p->setUsedSolver(2);
    p->writePrimsIntoFile(out);
    EXPECT_EQ(readFile(out), "prims2/1;");
    p->setUsedSolver(1);
    p->writeDualsIntoFile(out);
    EXPECT_EQ(readFile(out), "duals1/1;");
    p->getEngine(1)->releaseModel();
    p->writeObjIntoFile(out);
    EXPECT_EQ(readFile(out), "");

    const struct {
        int solver;
        const char* what;
    } refused[] = {{0, "The OSL library is not supported by this tevra build"},
                   {3, "The CPLEX library is not supported by this tevra build"},
                   {7, "The chosen solver is not supported by this tevra build"}};
    for (const auto& r : refused) {
        EXPECT_STOPS(p->copyModel(r.solver, 0, 0, 1, "x"), 1,
                     std::string("Error in <AgentMipProblem::copyModel>: ") + r.what);
        EXPECT_STOPS(p->loadModel(r.solver, 0, 0, 1, 1, 0, 0), 1,
                     std::string("Error in <AgentMipProblem::loadModel>: ") + r.what);
    }
    EXPECT_STOPS(p->loadModel(1, 0, 0, 1, 1, 1, 0), 1, "The SYMPHONY library does not support quadratic problems");
    EXPECT_STOPS(p->loadModel(2, 0, 0, 1, 1, 1, 0), 1, "Quadratic problems have not been implemented for CBC yet");
    EXPECT_STOPS(mpPrbl::setDefaultSolver(3), 1,
                 "Error in mpPrbl::setDefaultSolver\nSolver\\[3\\] not defined for this executable");
    driver.setEngineFactory(2, nullptr);
    mpPrbl fresh(settings(), globalTimeHandler, 3, 0, driver);
    EXPECT_STOPS(fresh.loadModel(2, 0, 0, 1, 1, 0, 0), 1, "No engine registered for solver\\[2\\]");
}

TEST_F(MilpLoadTest, PreLoadedProblemIsDumpedWhenMilpsAreSaved) {
    auto p = read(kind3File(kRows, kMatrix8x2, {1, 2}));
    p->copyModel(2, 3, 4, 12, "Prod");
    p->loadModel(2, 3, 4, 12, 1, 0, 0);
    EXPECT_FALSE(std::filesystem::exists(testDir() + "/s10_12ProdMIP0.mip"));

    settings().setSaveAllMilps(true);
    p->loadModel(2, 3, 4, 12, 1, 0, 1);  // noDump
    EXPECT_FALSE(std::filesystem::exists(testDir() + "/s10_12ProdMIP0.mip"));
    p->writeUpdateLog(3, 4);
    p->loadModel(2, 3, 4, 12, 1, 0, 0);
    EXPECT_FALSE(p->isUpdateLogOpen());  // the dump closes the change log
    const std::string dump = readFile(testDir() + "/s10_12ProdMIP0.mip");
    EXPECT_EQ(dump.rfind("NumRows\tNumCols\n8\t2\n\nNumBlx\tTrans\n1\t0\n         0.0000\t         0.0000\t\n", 0), 0u);
    EXPECT_NE(dump.find("\nEquaRHS\tLowBound\tUppBound\n\n1\t     -1.79769313486231571E+308\t"
                        "       1.00000000000000000E+01\t"),
              std::string::npos);
    EXPECT_NE(dump.find("\nNumInt\t1\nNumSOS\t0\n\n\n1\n0\n1\n0\t\n"), std::string::npos);
    EXPECT_NE(errorLog().find("Info: Debugging MILP of agent[4][3] with farmstead[12]\n"
                              "          \t    Saved pre-loaded problem to\n          \t    " +
                              testDir() + "/s10_12ProdMIP0.mip"),
              std::string::npos);

    settings().setExportNonZeroOnly(true);
    p->loadModel(2, 3, 4, 12, 1, 0, 0);
    // With -M the blocks hold (block row, block column, value) of the
    // non-zero cells only.
    const std::string nonZero = readFile(testDir() + "/s10_12ProdMIP0.mpx");
    EXPECT_NE(nonZero.find("\nMatrix coefficients\n0\t0\t       1.00000000000000000E+00\n1\t1\t       "
                           "1.00000000000000000E+00\n2\t0\t"),
              std::string::npos)
        << nonZero;
    p->writeSolverProblemToFile(testDir() + "/bare.txt", 0);
    EXPECT_NE(readFile(testDir() + "/bare.txt").find("\n\t1\n\t0\n\n"), std::string::npos);
}

// Clearing a column drops its stored elements; the working copy and the
// prepared arrays must be those of writing 0 into every row of the column,
// whatever the column held before (original elements, edits, an earlier
// clear) and whatever comes after (new coefficients, a reset for the next
// agent, a full read of the working matrix).
TEST_F(MilpLoadTest, ClearingAColumnGivesWhatWritingZeroIntoEveryRowGives) {
    std::mt19937 gen(23);
    std::uniform_real_distribution<double> value(-1000.0, 1000.0);
    std::uniform_int_distribution<int> pick(0, 9);
    const int nr = 10, nc = 7;
    const std::vector<Row> rows = randomRows(gen, nr, {0, 7.123456789, 1e31}, 2, 1.0);
    std::vector<std::vector<double>> m(nr, std::vector<double>(nc, 0.0));
    for (auto& row : m)
        for (double& v : row) v = pick(gen) < 5 ? 0.0 : pick(gen) < 8 ? value(gen) : 5e-7;
    std::vector<double> objective(nc);
    for (double& v : objective) v = value(gen);
    const std::string file = kind3File(rows, m, objective);
    auto cleared = read(file);
    auto zeroed = read(file);

    using Edit = std::function<void(mpPrbl&)>;
    struct Step {
        const char* name;
        Edit before;  // the same on both
        std::vector<int> columns;
        Edit after;  // the same on both
        bool readWholeMatrixFirst;
    };
    const Step steps[] = {
        {"columns as the original has them", nullptr, {0, 3}, nullptr, false},
        {"edited columns, new coefficients after the clear",
         [](mpPrbl& p) {
             p.putValueInMatrix(2, 1, 4.5);
             p.putValueInMatrix(9, 1, -1.25);
         },
         {1, 1},
         [](mpPrbl& p) {
             p.putValueInMatrix(5, 1, 3.0);
             p.putValueInMatrix(0, 1, 1e-7);
         },
         false},
        {"a working matrix read in full before the clear",
         [](mpPrbl& p) { p.putValueInMatrix(4, 6, 2.0); },
         {6, 2},
         [](mpPrbl& p) { p.putValueInMatrix(1, 2, 8.0); },
         true},
        {"the next agent sees the original again", nullptr, {}, nullptr, false},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.name);
        for (mpPrbl* p : {cleared.get(), zeroed.get()}) {
            p->resetToOrigMatrix();
            if (step.before) step.before(*p);
            if (step.readWholeMatrixFirst) p->getWorkingMatrix();
            for (int c : step.columns) {
                if (p == cleared.get())
                    p->clearColumnInMatrix(c);
                else
                    for (int r = 0; r < nr; ++r) p->putValueInMatrix(r, c, 0.0);
            }
            if (step.after) step.after(*p);
        }
        for (int c : step.columns) {
            if (step.after == nullptr) {
                for (int r = 0; r < nr; ++r) EXPECT_EQ(cleared->getValueInMatrix(r, c), 0.0);
            }
        }
        for (int r = 0; r < nr; ++r)
            for (int c = 0; c < nc; ++c) ASSERT_EQ(cleared->getValueInMatrix(r, c), zeroed->getValueInMatrix(r, c));
        cleared->copyModel(2, 0, 0, 1, "x");
        zeroed->copyModel(2, 0, 0, 1, "x");
        EXPECT_EQ(preparedBits(*cleared), preparedBits(*zeroed));
    }
    // A column outside the matrix is ignored.
    cleared->clearColumnInMatrix(nc);
    cleared->clearColumnInMatrix(-1);
}

// Before a load every coefficient is looked at, whether it came from the
// file, from an edit since the reset or from an edit after the preparation;
// the message names the first unusable one in column order.
TEST_F(MilpLoadTest, UnusableCoefficientsAreRefusedWhereverTheyCameFrom) {
    const double nan = std::nan("");
    struct Edit {
        int row, column;
        double value;
        bool afterPreparation;
    };
    struct Case {
        double original;  // of row 1, column 1
        std::vector<Edit> edits;
        const char* message;  // a pattern; empty: the load goes through
    };
    const Case cases[] = {
        {1.0, {{0, 0, 2.5, false}, {1, 1, 0.5, false}}, ""},
        {1e300, {{0, 0, 2.5, false}}, "the coefficient in row 1, column 1 is 1e\\+300"},
        {1.0, {{0, 1, nan, false}}, "the coefficient in row 0, column 1 is nan"},
        {1.0, {{1, 1, nan, false}, {0, 0, nan, false}}, "the coefficient in row 0, column 0 is nan"},
        {1.0, {{0, 0, 2.5, false}, {1, 0, nan, true}}, "the coefficient in row 1, column 0 is nan"},
        {1e300, {{0, 0, nan, false}}, "the coefficient in row 0, column 0 is nan"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.message);
        auto p = read(kind3File({{1, 0, 10}, {1, 0, 10}}, {{1, 1}, {1, c.original}}, {1, 2}));
        for (int pass = 0; pass < 2; ++pass) {  // the second after a reset, as the next agent
            p->resetToOrigMatrix();
            for (const Edit& e : c.edits)
                if (!e.afterPreparation) p->putValueInMatrix(e.row, e.column, e.value);
            p->copyModel(1, 3, 4, 12, "x");
            for (const Edit& e : c.edits)
                if (e.afterPreparation) p->putValueInMatrix(e.row, e.column, e.value);
            if (*c.message == '\0') {
                p->loadModel(1, 3, 4, 12, 1, 0, 1);
                p->releaseSolverModel();
            } else {
                EXPECT_STOPS(p->loadModel(1, 3, 4, 12, 1, 0, 1), 1, c.message);
            }
        }
    }
}
