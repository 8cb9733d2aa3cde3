#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <string>

#include "PopulationTestSupport.h"
#include "population/c_liste.h"
#include "utilities/TimeHandler.h"

using poptest::fixture;
using testsupport::fatalMessageOf;

namespace {
class PopulationLabourTest : public poptest::PopulationTestBase {
protected:
    void SetUp() override {
        PopulationTestBase::SetUp();
        basic.readInputFromFile(fixture("basic_pop.dat"));
        full.readInputFromFile(fixture("full_pop.dat"));
    }
    static MatrixDouble zeros(int rows, int cols) {
        MatrixDouble m(rows, cols);
        m.fill(0.0);
        return m;
    }

    c_liste basic{settings(), globalTimeHandler, currentRandomStream(), 0, poptest::basicSetup()};
    c_liste full{settings(), globalTimeHandler, currentRandomStream(), 1, poptest::fullSetup()};
};
}  // namespace

// Career 10 of the basic fixture: capacities 2, 4, 6 in one span and one
// group, dying probabilities 0.1, 0.2, 1.0, nutrient needs 1, 2, 3.
TEST_F(PopulationLabourTest, ExpectedFormsAverageSurvivalWeightedValuesOverTheRemainingLife) {
    struct Case {
        int age;
        double labour, nutrient;
    };
    // Age 0: plain averages. Age 1: (4 x 0.9 + 6 x 0.8) / 2 and (2 x 0.9 +
    // 3 x 0.8) / 2; each year weighs by the survival of the year before it.
    // Age 2: only the current year, weighted by 0.8.
    for (const Case c : {Case{0, 4.0, 2.0}, Case{1, 4.2, 2.1}, Case{2, 4.8, 2.4}}) {
        MatrixDouble labour = zeros(1, 1);
        basic.addExpLabCap(labour, 10, c.age, 0.0);
        EXPECT_NEAR(labour.getValue(0, 0), c.labour, 1e-12) << "age " << c.age;
        MatrixDouble nutrients = zeros(1, 1);
        basic.addExpNtrReq(nutrients, 10, c.age, 0.0);
        EXPECT_NEAR(nutrients.getValue(0, 0), c.nutrient, 1e-12) << "age " << c.age;
    }
    // At the lifespan nothing remains: the present value refuses the stream.
    MatrixDouble labour = zeros(1, 1);
    const std::string message = fatalMessageOf([&] { basic.addExpLabCap(labour, 10, 3, 0.0); });
    EXPECT_EQ(message.rfind("Error: invalid data for NPV-routine\ni: 0.000000\nstream:\n", 0), 0u) << message;
}

TEST_F(PopulationLabourTest, ActualFormsAddToExistingCells) {
    MatrixDouble labour(1, 1);
    labour.fill(1.0);
    basic.addActLabCap(labour, 10, 1);
    EXPECT_DOUBLE_EQ(labour.getValue(0, 0), 5.0);
    MatrixDouble nutrients(1, 1);
    nutrients.fill(0.5);
    basic.addActNtrReq(nutrients, 10, 2);
    EXPECT_DOUBLE_EQ(nutrients.getValue(0, 0), 3.5);
    EXPECT_DOUBLE_EQ(basic.getTotalLabCap(10, 2), 6.0);
    EXPECT_DOUBLE_EQ(full.getTotalLabCap(1, 2), 4.0);
    // An age outside the career's tables stops the run in the bounds check.
    EXPECT_THROW(testsupport::capturedStdout([&] { basic.addActLabCap(labour, 10, 3); }), FatalError);
}

// Career 1 of the full fixture: groups 0 0 1 1 2, span 0 capacities 1 to 5,
// span 1 capacities 0 0 1 1 1; nobody dies before age 4.
TEST_F(PopulationLabourTest, ChangingLabourGroupsSpreadTheExpectedCapacity) {
    MatrixDouble labour = zeros(2, 3);
    full.addExpLabCap(labour, 1, 0, 0.0);
    const double expected[2][3] = {{3.0 / 5, 7.0 / 5, 5.0 / 5}, {0.0, 2.0 / 5, 1.0 / 5}};
    for (int j = 0; j < 2; ++j) {
        for (int g = 0; g < 3; ++g) EXPECT_NEAR(labour.getValue(j, g), expected[j][g], 1e-12) << j << "," << g;
    }
    MatrixDouble actual = zeros(2, 3);
    full.addActLabCap(actual, 1, 3);
    EXPECT_DOUBLE_EQ(actual.getValue(0, 1), 4.0);
    EXPECT_DOUBLE_EQ(actual.getValue(1, 1), 1.0);
    EXPECT_DOUBLE_EQ(actual.getValue(0, 0) + actual.getValue(0, 2), 0.0);
}

TEST_F(PopulationLabourTest, PositiveRateDiscountsLaterYears) {
    // Career 1 at age 3: year 0 in group 1 (capacity 4), year 1 in group 2
    // (capacity 5); the current year enters as the stream's second value.
    MatrixDouble labour = zeros(2, 3);
    full.addExpLabCap(labour, 1, 3, 0.05);
    const double q = 1.05;
    const double annuity = q * q * 0.05 / (q * q - 1.0);
    EXPECT_NEAR(labour.getValue(0, 1), 4.0 / q * annuity, 1e-12);
    EXPECT_NEAR(labour.getValue(0, 2), 5.0 / (q * q) * annuity, 1e-12);
    EXPECT_DOUBLE_EQ(labour.getValue(0, 0), 0.0);
}

// The expected capacity without the trace must be the traced computation's
// to the last bit, for every career, age and rate of the fixtures, added onto
// cells that already hold values (negative zero included), also when the same
// career and age come again and when the rate changes between them.
TEST_F(PopulationLabourTest, ExpectedCapacityWithoutTraceEqualsTheTracedStreamToTheLastBit) {
    struct Case {
        const c_liste* population;
        int spans, groups;
    };
    for (const Case pc : {Case{&basic, 1, 1}, Case{&full, 2, 3}}) {
        for (int i = 0; i < pc.population->getNumCareers(); ++i) {
            const careerRecord& career = pc.population->getCareer(i);
            for (int age = 0; age < career.lifeSpan; ++age) {
                for (const double rate : {0.0, 0.05, 0.3}) {
                    MatrixDouble direct(pc.spans, pc.groups), traced(pc.spans, pc.groups);
                    for (MatrixDouble* m : {&direct, &traced}) {
                        m->fill(0.1);
                        m->setValue(0, 0, -0.0);
                    }
                    // Twice each: the second addition of the same career and
                    // age must add the same values again.
                    for (int k = 0; k < 2; ++k) {
                        pc.population->addExpLabCap(direct, career.careerID, age, rate);
                        settings().setTestFlag(TestFlag::VerboseDebugging);
                        testsupport::capturedStdout(
                            [&] { pc.population->addExpLabCap(traced, career.careerID, age, rate); });
                        settings().unsetTestFlag(TestFlag::VerboseDebugging);
                    }
                    for (int j = 0; j < pc.spans; ++j) {
                        for (int g = 0; g < pc.groups; ++g) {
                            EXPECT_EQ(std::bit_cast<std::uint64_t>(direct.getValue(j, g)),
                                      std::bit_cast<std::uint64_t>(traced.getValue(j, g)))
                                << "career " << career.careerID << " age " << age << " rate " << rate << " cell " << j
                                << "," << g << ": " << direct.getValue(j, g) << " against " << traced.getValue(j, g);
                        }
                    }
                }
            }
        }
    }
}
