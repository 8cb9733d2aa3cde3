// Annuity and average capital factors, net present value and remaining
// capital values.
#include <gtest/gtest.h>

#include "TestSupport.h"
#include "base/ErrorChannel.h"
#include "utilities/FinancialHelpers.h"
#include "utilities/MatrixDouble.h"

using testsupport::fatalMessageOf;

namespace {
// Checks the annuity, capital and net-present-value functions in two passes. The first puts
// computed results beside expected values, each with its own tolerance, and compares them in one
// loop; the second passes refused input and compares the text of the fatal message. KW gets its
// payments as a one-column matrix, which a small helper builds.
class FinancialHelpersTest : public testsupport::FreshRunTest {};

// Gives each value a row of its own, in list order, because KW takes the payments as one column:
// {100, 110, 121} becomes a 3 x 1 matrix.
MatrixDouble column(std::initializer_list<double> values) {
    MatrixDouble m(static_cast<int>(values.size()), 1);
    int i = 0;
    for (const double v : values) m.setValue(i++, 0, v);
    return m;
}
}  // namespace

TEST_F(FinancialHelpersTest, ReferenceValues) {
    struct Case {
        const char* name;
        double value;
        double expected;
        // A tolerance of 0.0 demands the exact double, as for the annuity 1 / 10 at rate 0.
        double tolerance;
    };
    // The net present value leaves the first payment undiscounted: 100 + 110 / 1.1 + 121 / 1.21 =
    // 300. The annuity at -2% equals the one at rate 0, 1 / 4. The last argument of the mixed
    // value is the share of the first rate, so 0.5 gives (657.325344 + 600) / 2 = 628.662672.
    const Case cases[] = {
        {"annuity 10 years 5%", annuityFactor(10, 0.05), 0.1295045750, 1e-10},
        {"annuity 20 years 8%", annuityFactor(20, 0.08), 0.1018522088, 1e-10},
        {"annuity at rate 0", annuityFactor(10, 0.0), 0.1, 0.0},
        {"annuity at a negative rate", annuityFactor(4, -0.02), 0.25, 0.0},
        {"average capital 10 years 5%", averageCapitalFactor(10, 0.05), 0.5900914993, 1e-10},
        {"average capital 20 years 8%", averageCapitalFactor(20, 0.08), 0.6481526103, 1e-10},
        // At rate 0 the limit (n + 1) / (2 n), which small rates approach.
        {"average capital at rate 0", averageCapitalFactor(10, 0.0), 0.55, 0.0},
        {"average capital near rate 0", averageCapitalFactor(10, 1e-6), 0.55, 1e-5},
        {"remaining value 4 of 10 years 5%", remainingCapitalValue(10, 4, 1000, 0.05), 657.325344, 1e-6},
        {"remaining value at age 0", remainingCapitalValue(10, 0, 1000, 0.05), 1000, 0.0},
        {"remaining value at the end of life", remainingCapitalValue(10, 10, 1000, 0.05), 0.0, 1e-9},
        {"remaining value at rate 0 is straight-line", remainingCapitalValue(10, 4, 1000, 0.0), 600, 1e-9},
        {"remaining value at age 0 and rate 0", remainingCapitalValue(10, 0, 1000, 0.0), 1000, 0.0},
        {"mixed, all at the first rate", remainingCapitalValueMixed(10, 4, 1000, 0.05, 0.08, 1.0),
         remainingCapitalValue(10, 4, 1000, 0.05), 1e-9},
        {"mixed, all at the second rate", remainingCapitalValueMixed(10, 4, 1000, 0.05, 0.08, 0.0),
         remainingCapitalValue(10, 4, 1000, 0.08), 1e-9},
        {"mixed, half and half", remainingCapitalValueMixed(10, 4, 1000, 0.05, 0.0, 0.5), (657.325344 + 600) / 2, 1e-6},
        {"net present value", KW(0.1, column({100, 110, 121})), 300, 1e-9},
        {"net present value at rate 0", KW(0.0, column({1, 2, 3})), 6, 0.0},
    };
    for (const Case& c : cases) EXPECT_NEAR(c.value, c.expected, c.tolerance) << c.name;
    // The average capital factor is the annuity minus straight repayment, per unit of rate.
    EXPECT_NEAR(averageCapitalFactor(20, 0.08), (annuityFactor(20, 0.08) - 1.0 / 20) / 0.08, 1e-12);
}

TEST_F(FinancialHelpersTest, InvalidInputStopsTheRun) {
    // Capturing starts before the first refused call because KW prints the stream to stdout, apart
    // from the message that fatalMessageOf returns.
    testing::internal::CaptureStdout();
    EXPECT_EQ(fatalMessageOf([] { KW(0.1, column({100})); }),
              "Error: invalid data for NPV-routine\ni: 0.100000\nstream:\n");
    // Three values laid out as one row are refused: the shape counts, not the number of values.
    MatrixDouble row(1, 3);
    row.setAll(1.0);
    EXPECT_EQ(fatalMessageOf([&] { KW(0.1, row); }), "Error: invalid data for NPV-routine\ni: 0.100000\nstream:\n");
    EXPECT_EQ(fatalMessageOf([] {
                  // This stream is a column of two rows, refused for its rate below zero; rate 0
                  // is accepted in the reference values.
                  KW(-0.01, column({1, 2}));
              }),
              "Error: invalid data for NPV-routine\ni: -0.010000\nstream:\n");
    const std::string printed = testing::internal::GetCapturedStdout();
    // The refused streams are shown, one line per row.
    for (const char* stream : {"100.000000 \n\n", "\n1.000000 1.000000 1.000000 \n\n", "\n1.000000 \n2.000000 \n\n"})
        EXPECT_NE(printed.find(stream), std::string::npos) << stream;

    // No lifetime, no annuity: the run stops instead of dividing by zero.
    for (const double rate : {0.0, 0.05}) {
        EXPECT_EQ(fatalMessageOf([&] { annuityFactor(0, rate); }),
                  "Error in <annuityFactor>: lifetime of 0 years; at least one year is needed\n");
        EXPECT_EQ(fatalMessageOf([&] { averageCapitalFactor(0, rate); }),
                  "Error in <averageCapitalFactor>: lifetime of 0 years; at least one year is needed\n");
        // With a lifetime of 10, age 0 returns the full capital, but the lifetime is checked
        // first, so 0 of 0 years stops too. The message names this function, not annuityFactor.
        EXPECT_EQ(fatalMessageOf([&] { remainingCapitalValue(0, 0, 100, rate); }),
                  "Error in <remainingCapitalValue>: lifetime of 0 years; at least one year is needed\n");
    }
}
