// Figures of the reference scenarios worked out by hand from their input files
// and the system's rules, as each scenario's README explains them under
// "Figures to check". The scenario cases (ScenarioTest) hold the reference
// outputs and check that a run writes them byte for byte; this table checks
// that those outputs hold the figures the inputs call for, so that a wrong
// number cannot become the reference unnoticed.
//
// One row per figure: the scenario, the file of its case's expected side
// (tests/data/cli/scenario_<name>/expected/<file>), how to find the row (the
// first line matching `row`, at or after the first line matching `anchor`
// when one is given), the field (0-based, fields separated by white space),
// the value derived by hand and the tolerance of the file's format.
#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "CaseChain.h"
#include "TestSupport.h"

namespace {

struct Figure {
    const char* name;      // test name: scenario and figure
    const char* scenario;  // examples/<scenario>, case tests/data/cli/scenario_<scenario>
    const char* file;      // under the case's expected/ folder
    const char* anchor;    // regular expression of a line before the row, or "" for none
    const char* row;       // regular expression of the row
    int field;             // 0-based field of the row
    double expected;       // derived by hand from the inputs
    double tolerance;
};

std::ostream& operator<<(std::ostream& out, const Figure& f) { return out << f.scenario << ": " << f.name; }

// Shorthands for the row patterns of the households' tables: the DataType
// code and the AgentID lead each row.
#define HOUSEHOLD_ROW(code, agent) "^" code "\\s+" agent "\\s"
// A row of the water table: code 17, catchment 0, the sector, two columns,
// the period, the irrigation month (0 = April).
#define WATER_ROW(sector, period, month) "^\\s*17\\s+0\\s+" sector "\\s+\\S+\\s+\\S+\\s+" period "\\s+" month "\\s"

// The households' panel rows: after the code and 13 identity columns the
// values start at field 14; RentalPayments is value 26 (field 39) and the
// MILP's column c of the solution or objective rows is field 14 + c.
constexpr int firstValue = 14;
constexpr int rentalPayments = firstValue + 25;
constexpr int depreciation = firstValue + 19;
constexpr int principalPaid = firstValue + 21;
// The annuity factor over L years at rate i, the share of a value that the
// year of age a repays of it, and what is left of a value V after a years.
double annuity(int L, double i) { return i * std::pow(1 + i, L) / (std::pow(1 + i, L) - 1); }
double repaid(int L, double i, int a) { return std::pow(1 + i, a) * (annuity(L, i) - i); }
double valueLeft(double V, int L, double i, int a) {
    return V * (1 - (std::pow(1 + i, a) - 1) / (std::pow(1 + i, L) - 1));
}
// The water table: the sector's inflow through its water rights.
constexpr int sectorInflow = 9;
// The river-flow series and static inflows are converted from m3 to litres.
constexpr double m3ToLitres = 1000.0;
// Further values of the water table: supply, demand, demand met, unused
// water before redistribution.
constexpr int sectorSupply = 11;
constexpr int sectorDemand = 12;
constexpr int sectorDemandMet = 13;
constexpr int sectorUnused = 14;
// A crop's gross demand in mm per month in l/s per ha.
constexpr double litresPerSecondHa = 0.003858024691358025;

// Effective rainfall of the USDA Soil Conservation Service formula (mm).
constexpr double usdaEffectiveRainfall(double rain) {
    return rain <= 250 ? (125 - 0.2 * rain) * rain / 125 : 0.1 * rain + 125;
}
// A month's water ratio of a crop that receives a share of its irrigation
// demand: effective rainfall plus that share of the rest, over the crop's
// water demand.
constexpr double waterRatio(double cropDemand, double rain, double share) {
    const double effective = usdaEffectiveRainfall(rain);
    return (effective + share * (cropDemand - effective)) / cropDemand;
}
// irrigated, June 2021 in the lower valley: ETo 121, Kc 1.0, rainfall 31;
// drip 0.9 plant availability times the canal efficiency 0.8.
constexpr double dripJune2021 = litresPerSecondHa * (121 * 1.0 - usdaEffectiveRainfall(31)) / (0.9 * 0.8);
// The month's re-use coefficient: the lower valley irrigates with drip alone,
// whose surface return share is its runoff 0.02 times the canal efficiency
// 0.8, with b_1 = 0.5.
constexpr double lowerValleyReuseJune2021 = 1 / (1 + 0.5 * 0.02 * 0.8);
// The water through rights (river 7 carries 0.0020 m3/s, the sector's share
// is 0.4) of households 4 (right 0.4) and 5 (right 0.6), times the efficiency
// 0.8; the return flows from the upper valley (0.0260, the routing's
// 0.3 x 0.0736 + 0.1 x 0.0392) reach each by its area share 0.5, times the
// efficiency.
constexpr double household4RightsJune2021 = 0.0020 * m3ToLitres * 0.4 * 0.4 * 0.8;
constexpr double household5RightsJune2021 = 0.0020 * m3ToLitres * 0.4 * 0.6 * 0.8;
constexpr double returnFlowShareJune2021 = 0.5 * 0.0260 * 0.8;
// The drip areas of the plans of period 2: household 4's 1.319020 ha and
// household 5's 0.026960 ha (it grows rain-fed vegetables with the drip unit
// it bought).
constexpr double household4DemandJune2021 = 1.319020 * dripJune2021;
constexpr double household5DemandJune2021 = 0.026960 * dripJune2021;
// First pass: household 5 has water to spare, household 4 is short.
constexpr double lowerValleyUnusedJune2021 =
    (household5RightsJune2021 + returnFlowShareJune2021) / lowerValleyReuseJune2021 - household5DemandJune2021;
// Second pass: the unused water joins the return flows, handed out by area.
constexpr double redistributedShareJune2021 = 0.5 * (lowerValleyUnusedJune2021 + 0.0260) * 0.8;
constexpr double household4SupplyJune2021 =
    (household4RightsJune2021 + redistributedShareJune2021) / lowerValleyReuseJune2021;
constexpr double household5SupplyJune2021 =
    (household5RightsJune2021 + redistributedShareJune2021) / lowerValleyReuseJune2021;

// The households' balance-sheet values of the panel rows.
constexpr int equityCapital = firstValue + 4;
constexpr int debtCapital = firstValue + 22;
// policies: the shares of the projects implemented before the start year
// 2020, object 11 (lifespan 20, equity share 0.5, credit at 5 %; the
// segment's deposit rate 3 %): sector 1's project of 2019 (cost 4500, one
// participant, household 4) one year in service, sector 0's of 2018 (cost
// 6000, half of it public, two participants: households 1 and 2 bear 1500
// each) two years. What remains after a years of an annuity over 20 years
// (valueLeft): of the credit half repaid at 5 %, of the self-financed half
// depreciated at 3 %. Each period's inventory update repays one more year.
double project2019Debt(int years) { return valueLeft(0.5 * 4500.0, 20, 0.05, years); }
double project2018Debt(int years) { return valueLeft(0.5 * 1500.0, 20, 0.05, years); }
// The share's remaining value less its remaining credit joins the equity.
const double project2019Equity = valueLeft(0.5 * 4500.0, 20, 0.03, 1);
// Household 4's equity generated from its cluster (leverage 0: no debt of
// its own), before the project's share is booked.
constexpr double household4GeneratedEquity = 66349.9454;

// The figures of the succession scenario, the same on both engines: the
// rows of the panel p (and of the exit panel xp), the segment table a, the
// event lines and the narrative of the yearly household step. The segment
// table counts the closures at a retirement (-8, -9) as voluntary exits.
// Ages, years and codes are written as whole numbers.
constexpr double wholeNumber = 0.0;
constexpr int expectedRemainingLifetime = firstValue + 23;
constexpr int ageOfHead = firstValue + 24;
constexpr int migrationDecision = firstValue + 14;
#define SUCCESSION_FIGURES(s)                                                                            \
    /* farmstead 1: 55 after the first step, 57 after the third: postponed twice (the son 16 and 17), */ \
    /* the son succeeds at 18 */                                                                         \
    {"PostponingHeadAgeInPeriod2", s, "files/out/valleyp02.out", "", HOUSEHOLD_ROW("01", "2"), ageOfHead,       \
     54 + 2, wholeNumber},                                                                                              \
    {"PostponedLifetimeInPeriod1", s, "files/out/valleyp01.out", "", HOUSEHOLD_ROW("01", "2"),                  \
     expectedRemainingLifetime, 55 - (54 + 1), wholeNumber},                                                            \
    {"SuccessorAvailableInYears", s, "stdout", "", "^Potential successor available in", 4, 18 - (15 + 1), wholeNumber},  \
    {"SuccessorAvailableInYearsPeriod2", s, "stdout", "End of period +1 ", "^Potential successor available in", \
     4, 18 - (15 + 2), wholeNumber},                                                                                    \
    {"SuccessorHeadAgeInPeriod3", s, "files/out/valleyp03.out", "", HOUSEHOLD_ROW("01", "2"), ageOfHead,        \
     15 + 3, wholeNumber},                                                                                              \
    {"SuccessorLifetimeInPeriod3", s, "files/out/valleyp03.out", "", HOUSEHOLD_ROW("01", "2"),                  \
     expectedRemainingLifetime, 55 - (15 + 3), wholeNumber},                                                            \
    /* farmstead 2: the head dies at 70 (period 2); his son, 42, heads the farm, the son's wife becomes */      \
    /* the head's spouse (career 5 to 8) */                                                                     \
    {"DyingHeadAgeInPeriod1", s, "files/out/valleyp01.out", "", HOUSEHOLD_ROW("01", "5"), ageOfHead, 68 + 1,    \
     wholeNumber},                                                                                              \
    {"LifetimeWithSuccessorInPeriod1", s, "files/out/valleyp01.out", "", HOUSEHOLD_ROW("01", "5"),              \
     expectedRemainingLifetime, 99 - (40 + 1), wholeNumber},                                                            \
    {"HeadAfterDeathAgeInPeriod2", s, "files/out/valleyp02.out", "", HOUSEHOLD_ROW("01", "5"), ageOfHead,       \
     40 + 2, wholeNumber},                                                                                              \
    {"HeadAfterDeathLifetimeInPeriod2", s, "files/out/valleyp02.out", "", HOUSEHOLD_ROW("01", "5"),             \
     expectedRemainingLifetime, 55 - (40 + 2), wholeNumber},                                                            \
    {"HeadDiedMember", s, "files/out/valleyHouseholdEvents0_2.tst", "", "^2\\s+\\S+\\s+died", 1, 0, wholeNumber},       \
    {"NewHeadMember", s, "files/out/valleyHouseholdEvents0_2.tst", "", "^2\\s+\\S+\\s+new household head", 1,  \
     2, wholeNumber},                                                                                                   \
    {"NewHeadCareer", s, "files/out/valleyHouseholdEvents0_2.tst", "", "^2\\s+\\S+\\s+new household head", 5,  \
     1, wholeNumber},                                                                                                   \
    {"NewSpouseMember", s, "files/out/valleyHouseholdEvents0_2.tst", "", "new spouse of household head", 1, 3,  \
     wholeNumber},                                                                                              \
    {"NewSpouseCareer", s, "files/out/valleyHouseholdEvents0_2.tst", "", "new spouse of household head", 7, 8,  \
     wholeNumber},                                                                                              \
    /* farmstead 3: the head must retire at 65 (period 2), nobody qualifies: -8; its lifetime stays that */    \
    /* of period 1 */                                                                                           \
    {"NoCandidateExitCode", s, "files/out/valleyxp02.out", "", HOUSEHOLD_ROW("01", "1"), migrationDecision, -8, \
     wholeNumber},                                                                                              \
    {"NoCandidateHeadAge", s, "files/out/valleyxp02.out", "", HOUSEHOLD_ROW("01", "1"), ageOfHead, 63 + 2, wholeNumber}, \
    {"NoCandidateLifetime", s, "files/out/valleyxp02.out", "", HOUSEHOLD_ROW("01", "1"),                        \
     expectedRemainingLifetime, 65 - (63 + 1), wholeNumber},                                                            \
    {"RetirementExitsInPeriod2", s, "files/out/valleya02.out", "", "^15\\s", 5, 1, wholeNumber},                            \
    {"HouseholdsLeftInPeriod2", s, "files/out/valleya02.out", "", "^15\\s", 3, 4 - 1, wholeNumber},                     \
    /* farmstead 4: the head must retire at 67 (period 4); his son, 34, fails the income of 1000000: -9, */     \
    /* the old head stays head */                                                                               \
    {"SonAsSuccessorLifetimeInPeriod3", s, "files/out/valleyp03.out", "", HOUSEHOLD_ROW("01", "4"),             \
     expectedRemainingLifetime, 99 - (30 + 3), wholeNumber},                                                            \
    {"EconomicCheckExitCode", s, "files/out/valleyxp04.out", "", HOUSEHOLD_ROW("01", "4"), migrationDecision,   \
     -9, wholeNumber},                                                                                                  \
    {"EconomicCheckHeadAge", s, "files/out/valleyxp04.out", "", HOUSEHOLD_ROW("01", "4"), ageOfHead, 63 + 4,    \
     wholeNumber},                                                                                              \
    {"EconomicCheckMinimumIncome", s, "stdout", "End of period +3 ", "^MinInc", 1, 1000000, 5e-3},              \
    {"RetirementExitsInPeriod4", s, "files/out/valleya04.out", "", "^15\\s", 5, 1, wholeNumber},                            \
    {"HouseholdsLeftInPeriod4", s, "files/out/valleya04.out", "", "^15\\s", 3, 4 - 2, wholeNumber},

// irrigated and spin_up, also on their own copies of the examples' inputs:
// a household sells what its plan grows in the rain-fed columns (30 per ha
// of column 2, 200 per ha of column 4) beside its crop-water harvest. In
// period 2 household 5 of irrigated grows the drip activity (column 3) on
// 0.026960 ha of its 2 ha of soil type 1, wheat on the rest (row 1), and
// vegetables on its hectare of soil type 0 with its drip unit; its drip
// harvest is the full 160 per ha. Household 2 grows 1 ha each of furrow
// wheat (full yield 45), rain-fed wheat and vegetables. Household 5's gross
// margin (the panel's first value): its sales at the price 120, less 300
// per ha of wheat and 150 per ha of tractor work hired for it (it has no
// tractor), 1500 per ha of vegetables on either soil, plus 4000 per unit of
// labour sold from span 0 (its capacity 2 less 0.03 per ha of wheat and 0.25
// per ha of vegetables) and 3 % on the plan's deposits of 33110.3108.
constexpr double household5DripAreaPeriod2 = 0.026960;
constexpr double household5SalesPeriod2 =
    30 * (2 - household5DripAreaPeriod2) + 200 * 1.0 + 160 * household5DripAreaPeriod2;
#define IRRIGATED_SALES_FIGURES(s)                                                                            \
    {"Household5SalesPeriod2", s,          "files/out/valleyu02.out", "",                                     \
     HOUSEHOLD_ROW("02", "5"), firstValue, household5SalesPeriod2,    1e-4},                                  \
        {"Household2SalesPeriod2", s,          "files/out/valleyu02.out",       "",                           \
         HOUSEHOLD_ROW("02", "2"), firstValue, 45 * 1.0 + 30 * 1.0 + 200 * 1.0, 5e-5},                        \
        {"Household5GrossMarginPeriod2",                                                                      \
         s,                                                                                                   \
         "files/out/valleyp02.out",                                                                           \
         "",                                                                                                  \
         HOUSEHOLD_ROW("01", "5"),                                                                            \
         firstValue,                                                                                          \
         120 * household5SalesPeriod2 - (300 + 150) * (2 - household5DripAreaPeriod2) -                       \
             1500 * (household5DripAreaPeriod2 + 1.0) +                                                       \
             4000 * (2 - 0.03 * (2 - household5DripAreaPeriod2) - 0.25 * (household5DripAreaPeriod2 + 1.0)) + \
             0.03 * 33110.3108,                                                                               \
         1e-2},
// spin_up, period 2: household 5 grows 1 ha each of rain-fed wheat, drip
// vegetables (full yield 160) and rain-fed vegetables; household 2 as in
// irrigated.
#define SPIN_UP_SALES_FIGURES(s)                                                    \
    {"Household5SalesPeriod2", s,          "files/out/valleyu02.out",        "",    \
     HOUSEHOLD_ROW("02", "5"), firstValue, 30 * 1.0 + 160 * 1.0 + 200 * 1.0, 5e-5}, \
        {"Household2SalesPeriod2", s,          "files/out/valleyu02.out",       "", \
         HOUSEHOLD_ROW("02", "2"), firstValue, 45 * 1.0 + 30 * 1.0 + 200 * 1.0, 5e-5},
// The irrigated inputs with a producer organisation and YIELD_MDL 1: after
// the harvest each household's marketing and consumption problems take the
// crop columns (1 to 4) fixed to the plan and the sales column either fixed
// to what the harvest left in it or free, re-solved from the yield rows (the
// plan's 30 and 200 per ha for the rain-fed columns 2 and 4, the actual
// crop-water yields for columns 1 and 3). Both sell the rain-fed output
// beside the harvest. In period 1 household 5 grows the drip activity on
// the area its June water row allows (see Household5DripAreaPeriod1) and
// wheat on the rest of its 2 ha of soil type 1, its drip harvest the full
// 160; in period 2 household 2 grows 1 ha of drip vegetables (160) and 2 ha
// of rain-fed vegetables.
constexpr double household5DripAreaPeriod1 = 0.0030 * m3ToLitres * 0.4 * 0.6 * 0.8 * 0.8 * (1 + (1.02 - 1) * 0.8) /
                                             (litresPerSecondHa * (92 * 1.0 - usdaEffectiveRainfall(7)) / (0.9 * 0.8));
#define MARKETING_SALES_FIGURES(s)                                            \
    {"Household5SalesPeriod1",                                                \
     s,                                                                       \
     "files/out/valleyu01.out",                                               \
     "",                                                                      \
     HOUSEHOLD_ROW("02", "5"),                                                \
     firstValue,                                                              \
     30 * (2 - household5DripAreaPeriod1) + 160 * household5DripAreaPeriod1,  \
     2e-3},                                                                   \
        {"Household2SalesPeriod2", s,          "files/out/valleyu02.out", "", \
         HOUSEHOLD_ROW("02", "2"), firstValue, 160 * 1.0 + 200 * 2.0,     5e-5},
const Figure figures[] = {
    // dry: the wheat price path 100, 110, ... (entry p for period p); wheat
    // yields 40 per ha on soil type 0, vegetables 200; household 1 farms 3 ha
    // of soil type 0.
    {"PriceOfPeriod1", "dry", "files/out/valleyu01.out", "", HOUSEHOLD_ROW("03", "1"), firstValue, 100 + 10 * 1, 5e-5},
    {"WheatSoldInPeriod1", "dry", "files/out/valleyu01.out", "", HOUSEHOLD_ROW("02", "1"), firstValue, 40 * 3.0, 5e-5},
    {"VegetablesSoldInPeriod2", "dry", "files/out/valleyu02.out", "", HOUSEHOLD_ROW("02", "1"), firstValue, 200 * 3.0,
     5e-5},

    // irrigated: June 2021 (period 2, irrigation month 2) in the lower valley
    // (sector 1): river 7 carries 0.0020 m3/s, the sector's share is 0.4, the
    // water-system efficiency 0.8; household 4 holds the right 0.4 and 3 of
    // the sector's 6 ha. Demand per ha: (ETo x Kc - effective rainfall) /
    // plant availability, converted to l/s per ha; the areas are the plans'.
    // River 7's monthly flows (the series' first value of a year is April)
    // times the conversion, times the sector's water-right share (0.6 upper
    // valley, 0.4 lower valley).
    {"UpperValleyInflowApril2020", "irrigated", "files/out/valleyw01.out", "", WATER_ROW("0", "1", "0"), sectorInflow,
     0.0022 * m3ToLitres * 0.6, 5e-5},
    {"LowerValleyInflowSeptember2020", "irrigated", "files/out/valleyw01.out", "", WATER_ROW("1", "1", "5"),
     sectorInflow, 0.0082 * m3ToLitres * 0.4, 5e-5},
    {"UpperValleyInflowApril2021", "irrigated", "files/out/valleyw02.out", "", WATER_ROW("0", "2", "0"), sectorInflow,
     0.0018 * m3ToLitres * 0.6, 5e-5},
    {"LowerValleyInflowJune2021", "irrigated", "files/out/valleyw02.out", "", WATER_ROW("1", "2", "2"), sectorInflow,
     0.0020 * m3ToLitres * 0.4, 5e-5},
    {"LowerValleyDemandJune2021", "irrigated", "files/out/valleyw02.out", "", WATER_ROW("1", "2", "2"), sectorDemand,
     household4DemandJune2021 + household5DemandJune2021, 1e-4},
    {"LowerValleySupplyJune2021", "irrigated", "files/out/valleyw02.out", "", WATER_ROW("1", "2", "2"), sectorSupply,
     household4SupplyJune2021 + household5SupplyJune2021, 1e-4},
    {"LowerValleyDemandMetJune2021", "irrigated", "files/out/valleyw02.out", "", WATER_ROW("1", "2", "2"),
     sectorDemandMet, household4SupplyJune2021 + household5DemandJune2021, 1e-4},
    {"LowerValleyUnusedJune2021", "irrigated", "files/out/valleyw02.out", "", WATER_ROW("1", "2", "2"), sectorUnused,
     lowerValleyUnusedJune2021, 1e-4},
    {"Household4DemandJune2021", "irrigated", "files/out/valleyWaterUseAndReturns0.out", "", "^\\s*2\\s+4\\s+4\\s",
     7 + 2, household4DemandJune2021, 1e-4},
    {"Household4SupplyJune2021", "irrigated", "files/out/valleyWaterUseAndReturns0.out", "", "^\\s*2\\s+4\\s+4\\s",
     7 + 6 + 2, household4SupplyJune2021, 1e-4},
    {"Household4GroupShareJune2021", "irrigated", "files/out/valleyIPG_ByAgent0_2021_9.out", "",
     "^\\s*66\\s+2\\s+9\\s+4\\s+0\\s+1\\s+4\\s+(\\S+\\s+){7}1\\s", 15 + 2,
     household4SupplyJune2021 / household4DemandJune2021, 1e-4},
    // The drip yield factor of household 4 in period 2: the mean of the
    // monthly ratios (1 in the months fully supplied; May and July from the
    // group's shares 0.9375 and 0.9659) and ky 1.25.
    {"Household4DripYieldFactorPeriod2", "irrigated", "files/out/valleyCropWaterYields.out", "",
     "^\\s*2\\s+4\\s+4\\s+0\\s+1\\s+\\S+\\s+1\\.0+\\s", 22,
     1 - (1 - (1 + waterRatio(111 * 0.7, 21, 0.9375) +
               waterRatio(121 * 1.0, 31, household4SupplyJune2021 / household4DemandJune2021) +
               waterRatio(131 * 1.0, 41, 0.9659) + 1 + 1) /
                  6) *
             1.25,
     1e-4},
    // The plan of period 1: household 5 (right 0.6 in the lower valley)
    // expects in June the static inflow 0.0030 m3/s x 0.4 x 0.6, times the
    // efficiency at set-up and once more in the first expectation, plus
    // (1.02 - 1) x 0.8 of that as return flows; the expected demand per ha
    // is that of the average climate (ETo 92, rainfall 7). Its June water
    // row limits its drip area.
    {"Household5DripAreaPeriod1", "irrigated", "files/out/valleyCropWaterYields.out", "",
     "^\\s*1\\s+2\\s+5\\s+0\\s+1\\s+\\S+\\s+1\\.0+\\s", 7,
     0.0030 * m3ToLitres * 0.4 * 0.6 * 0.8 * 0.8 * (1 + (1.02 - 1) * 0.8) /
         (litresPerSecondHa * (92 * 1.0 - usdaEffectiveRainfall(7)) / (0.9 * 0.8)),
     1e-5},
    {"PriceOfPeriod3", "irrigated", "files/out/valleyu03.out", "", HOUSEHOLD_ROW("03", "1"), firstValue, 100 + 10 * 3,
     5e-5},

    IRRIGATED_SALES_FIGURES("irrigated") IRRIGATED_SALES_FIGURES("irrigated_own_inputs")
        SPIN_UP_SALES_FIGURES("spin_up") SPIN_UP_SALES_FIGURES("spin_up_own_inputs")
            MARKETING_SALES_FIGURES("irrigated_marketing_fixed_sales")
                MARKETING_SALES_FIGURES("irrigated_marketing_free_sales")
    // spin_up: the spin-up rounds take the static inflow table, the regular
    // periods the river-flow series.
    {"UpperValleyStaticInflowAprilRound1", "spin_up", "files/out/valleyw-1.out", "", WATER_ROW("0", "\\S+", "0"),
     sectorInflow, 10 * m3ToLitres * 0.6, 5e-5},
    {"LowerValleyStaticInflowMayRound2", "spin_up", "files/out/valleyw00.out", "", WATER_ROW("1", "\\S+", "1"),
     sectorInflow, 12 * m3ToLitres * 0.4, 5e-5},
    {"UpperValleySeriesInflowApril2020", "spin_up", "files/out/valleyw01.out", "", WATER_ROW("0", "1", "0"),
     sectorInflow, 11 * m3ToLitres * 0.6, 5e-5},
    // spin_up: the network's totals of the first regular period (d01, written
    // as period 1 starts) are those of the set-up, as without spin-up rounds:
    // the four households' 3 plots of 1 ha each, and no gross margin yet; the
    // rounds add nothing of theirs (they replay period 1 with the calendar
    // reset, and used to pile 12 ha and one round's margins each onto it).
    {"NetworkAreaAtTheFirstRegularPeriod", "spin_up", "files/out/valleyd01.out", "", "^07\\s", 2, 4 * 3 * 1.0, 5e-5},
    {"NetworkMarginAtTheFirstRegularPeriod", "spin_up", "files/out/valleyd01.out", "", "^08\\s", 2, 0.0, 5e-5},
    {"NetworkAreaInTheSecondRound", "spin_up", "files/out/valleyd00.out", "", "^07\\s", 2, 4 * 3 * 1.0, 5e-5},

    // perennials_livestock: the orchard household 1 plants in period 1 (column
    // 29 of its plan) has the yield levels 0, 0.5, 1, 1 by age and a life of
    // four years; milk and fruit follow their price paths. Its investment
    // plan plants the soil-0 land that the soil-0 crop (at most 1 ha) and its
    // cows leave: the 4 it holds (2 of age 0, 1 of age 1, 1 of age 2), 0.00911
    // ha each over their remaining lives, and the 3 it buys, 0.01 ha each:
    // 3 - 1 - 4 x 0.00911 - 3 x 0.01 = 1.93356 ha.
    {"FruitSoldInPeriod2", "perennials_livestock", "files/out/valleyu02.out", "", HOUSEHOLD_ROW("02", "1"),
     firstValue + 30, 0.5 * (3.0 - 1.0 - 4 * 0.00911 - 3 * 0.01), 5e-5},
    {"FruitSoldInPeriod3", "perennials_livestock", "files/out/valleyu03.out", "", HOUSEHOLD_ROW("02", "1"),
     firstValue + 30, 1.0 * (3.0 - 1.0 - 4 * 0.00911 - 3 * 0.01), 5e-5},
    {"OrchardGoneInPeriod5", "perennials_livestock", "files/out/valleyu05.out", "", HOUSEHOLD_ROW("02", "1"),
     firstValue + 29, 0.0, 5e-5},
    {"MilkPriceOfPeriod1", "perennials_livestock", "files/out/valleyu01.out", "", HOUSEHOLD_ROW("03", "1"),
     firstValue + 27, 205.0, 5e-5},
    {"FruitPriceOfPeriod2", "perennials_livestock", "files/out/valleyu02.out", "", HOUSEHOLD_ROW("03", "1"),
     firstValue + 30, 9200.0, 5e-5},
    // The orchard stands on its plots from the period it is planted: its
    // capacity row (17) holds the 1.93356 ha booked and is an equality, so the
    // plantation column takes them in period 1's production plan too.
    {"OrchardHoldsItsLandInPeriod1", "perennials_livestock", "files/out/valleyu01.out", "", HOUSEHOLD_ROW("02", "1"),
     firstValue + 29, 3.0 - 1.0 - 4 * 0.00911 - 3 * 0.01, 5e-5},
    // The orchard column's objective, which the gross margin values (payment
    // type 5): minus the costs of the orchard's age, on both cost rows
    // (400 + 0, 120 + 0, 60 + 0), counted once in the period of planting.
    {"OrchardCostsInPeriod1", "perennials_livestock", "files/out/valleyu01.out", "", HOUSEHOLD_ROW("03", "1"),
     firstValue + 29, -(400.0 + 0.0), 5e-5},
    {"OrchardCostsInPeriod2", "perennials_livestock", "files/out/valleyu02.out", "", HOUSEHOLD_ROW("03", "1"),
     firstValue + 29, -(120.0 + 0.0), 5e-5},
    {"OrchardCostsInPeriod3", "perennials_livestock", "files/out/valleyu03.out", "", HOUSEHOLD_ROW("03", "1"),
     firstValue + 29, -(60.0 + 0.0), 5e-5},
    // The herd kept, in the household's objective row: the cash costs by age
    // (40, 60, 60) averaged over household 1's 7 cows of period 1, 2 of age 0,
    // 4 of age 1 and 1 of age 2.
    {"HerdCostsInPeriod1", "perennials_livestock", "files/out/valleyu01.out", "", HOUSEHOLD_ROW("03", "1"),
     firstValue + 14, -(2 * 40.0 + 4 * 60.0 + 60.0) / 7, 5e-5},
    // Household 2's investment plan of period 1 sees the 2 cows it holds (1 of
    // age 0, 1 of age 1): it buys 3 and plants the 2 ha of soil 0 less the
    // land of the 5, 2 - 2 x 0.00911 - 3 x 0.01 = 1.95178 ha. Its production
    // plan then keeps the 5 cows (1 of age 0, 4 of age 1, 0.045 ha) on the
    // land left and sells none of them at the start of the period.
    {"OrchardLeavesLandForTheHerdHeld", "perennials_livestock", "files/out/valleyu01.out", "", HOUSEHOLD_ROW("02", "2"),
     firstValue + 29, 2.0 - 2 * 0.00911 - 3 * 0.01, 5e-5},
    {"WholeCowsKeptInPeriod1", "perennials_livestock", "files/out/valleyu01.out", "", HOUSEHOLD_ROW("02", "2"),
     firstValue + 14, 2.0 + 3.0, 5e-5},
    {"NoBoughtCowSoldInPeriod1", "perennials_livestock", "files/out/valleyu01.out", "", HOUSEHOLD_ROW("02", "2"),
     firstValue + 16, 0.0, 5e-5},
    // Household 4 sells its 4 cows at the start of period 1 (3 of age 1, 1
    // of age 2, generated fully self-financed at the value of their ages,
    // 400 less what the deposit rate of 3 % has depreciated over their years,
    // life 3): they leave the books with those values, written off with the
    // period's depreciation of its tractor (60000, age 1, life 12), its two
    // storage units (150 each, age 1, life 20) and the one it bought (age 0,
    // half on credit at 5 %).
    {"CowsSoldLeaveTheBooks", "perennials_livestock", "files/out/valleyp01.out", "", HOUSEHOLD_ROW("01", "4"),
     depreciation,
     60000 * repaid(12, 0.03, 1) + 2 * 150 * repaid(20, 0.03, 1) +
         150 * (0.5 * repaid(20, 0.03, 0) + 0.5 * repaid(20, 0.05, 0)) + 3 * valueLeft(400, 3, 0.03, 1) +
         valueLeft(400, 3, 0.03, 2),
     5e-5},
    // Household 2's two generated cows, half on credit at 0 % (life 3), are
    // sold in period 2 at ages 1 and 2: the credit still owed on them,
    // 200 x 2/3 + 200 x 1/3, is repaid with the period's principal of its
    // tractor (60000, half on credit at 6 %, age 6, life 12), its storage
    // (2 x 150, half at 5 %, age 2, life 20) and its orchard (1.95178 ha at
    // 1500, 60 % on credit at 6 %, age 1, life 4).
    {"CreditOfCowsSoldIsRepaid", "perennials_livestock", "files/out/valleyp02.out", "", HOUSEHOLD_ROW("01", "2"),
     principalPaid,
     30000 * repaid(12, 0.06, 6) + 150 * repaid(20, 0.05, 2) +
         0.6 * 1500 * (2.0 - 2 * 0.00911 - 3 * 0.01) * repaid(4, 0.06, 1) + 200.0 * 2 / 3 + 200.0 / 3,
     5e-5},

    // rental_market: sector 0 holds 6 plots of 1 ha; in period 2 household 1
    // rents one plot of each soil type for three periods (periods 2 to 4),
    // in period 5 two others at 10232.502 and 7291.173.
    {"ShareRentedInPeriod2", "rental_market", "files/out/valleyLandMarket01.out", "", "^\\s*18\\s+0\\s+0\\s+1\\s+0\\s",
     6, 1 * 1.0 / 6, 5e-5},
    {"ShareRentedInPeriod5", "rental_market", "files/out/valleyLandMarket04.out", "", "^\\s*18\\s+0\\s+0\\s+4\\s+1\\s",
     6, 1 * 1.0 / 6, 5e-5},
    {"RentsPaidInPeriod5", "rental_market", "files/out/valleyp05.out", "", HOUSEHOLD_ROW("01", "1"), rentalPayments,
     10232.502 + 7291.173, 5e-4},

    // parcel_groups: groups of one plot of 1 ha, standard rent 100 per ha,
    // reserve at half of it; rent = the mean of the two highest bids.
    {"ReservePrice", "parcel_groups", "stdout", "", "Reserve Price:", 2, 0.5 * 1 * 1.0 * 100, 5e-3},
    {"RentOfGroup3", "parcel_groups", "stdout", "", "Rent parcel group:", 3, (1279.77 + 1225.74) / 2, 1e-2},
    {"RentsPaidInPeriod1", "parcel_groups", "files/out/valleyp01.out", "", HOUSEHOLD_ROW("01", "1"), rentalPayments,
     (1279.77 + 1225.74) / 2 + (1279.82 + 1225.70) / 2, 1e-2},

    // other_farms: the other-farms agent of sector 0 farms the two cells of
    // the property map that belong to no household (one of soil type 0, one
    // of soil type 1) with its MILP (500 per ha of its second activity on
    // soil type 0, 200 per ha of the activity on soil type 1); sector 1 has
    // no such cell.
    {"OtherFarmsObjectiveSector0", "other_farms", "stdout", "^ 00000001 {16}Agent makes production plan",
     "CBC solution for agent 1:", 5, 500 * 1.0 + 200 * 1.0, 5e-7},
    {"OtherFarmsObjectiveSector1", "other_farms", "stdout", "^ 00000005 {16}Agent makes production plan",
     "CBC solution for agent 5:", 5, 0.0, 5e-7},
    {"PriceOfPeriod3", "other_farms", "files/out/valleyu03.out", "", HOUSEHOLD_ROW("03", "2"), firstValue, 100 + 10 * 3,
     5e-5},

    // policies: the existing contract of sector 1 (tenant farmstead 2 =
    // agent 5, owner agent 4, 120 a year, 2 years); the infrastructure
    // project of 2022 (size 20, cost 3000, 25 % not borne by its two
    // participants).
    {"ContractRentPaidInPeriod1", "policies", "files/out/valleyp01.out", "", HOUSEHOLD_ROW("01", "5"), rentalPayments,
     120.0, 5e-5},
    {"ContractRentReceivedInPeriod2", "policies", "files/out/valleyp02.out", "", HOUSEHOLD_ROW("01", "4"),
     rentalPayments, -120.0, 5e-5},
    {"ContractEndedInPeriod3", "policies", "files/out/valleyp03.out", "", HOUSEHOLD_ROW("01", "5"), rentalPayments, 0.0,
     5e-5},
    {"ProjectShareSize", "policies", "files/out/valleyImplementationOfProjects0.out", "", "^3\\s+2022\\s", 3, 20.0 / 2,
     5e-7},
    {"ProjectShareCost", "policies", "files/out/valleyImplementationOfProjects0.out", "", "^3\\s+2022\\s", 4,
     3000 * (1 - 0.25) / 2, 5e-7},
    // The first year's rents of the three contracts move when the households
    // have their liquid means (the cluster draws 5000 or 10000: households 1
    // and 4 drew 10000, 2 and 5 drew 5000), before the first plan: the
    // liquidity row of period 1 (k, record 04, row 7; RESERVE is 0) holds
    // them. Household 1 (farmstead 3) receives 150 and pays 100, household 2
    // (farmstead 1) the reverse, household 4 receives 120, household 5 pays it.
    {"ContractRentsInTheLiquidityOfHousehold1", "policies", "files/out/valleyk01.out", "", HOUSEHOLD_ROW("04", "1"),
     firstValue + 7, 10000.0 + 150 - 100, 5e-5},
    {"ContractRentsInTheLiquidityOfHousehold2", "policies", "files/out/valleyk01.out", "", HOUSEHOLD_ROW("04", "2"),
     firstValue + 7, 5000.0 + 100 - 150, 5e-5},
    {"ContractRentInTheLiquidityOfTheOwner", "policies", "files/out/valleyk01.out", "", HOUSEHOLD_ROW("04", "4"),
     firstValue + 7, 10000.0 + 120, 5e-5},
    {"ContractRentInTheLiquidityOfTheTenant", "policies", "files/out/valleyk01.out", "", HOUSEHOLD_ROW("04", "5"),
     firstValue + 7, 5000.0 - 120, 5e-5},

    // The set-up's balance sheet, shown by the spin-up rounds (the case on the
    // policies inputs with two rounds): the credit still owed on each share is
    // debt, the rest of its remaining value equity. Households 1 and 4 have
    // no debt of their own.
    {"Project2019DebtAtSetUp", "policies_spin_up", "files/out/valleyp-1.out", "", HOUSEHOLD_ROW("01", "4"), debtCapital,
     project2019Debt(1), 5e-5},
    {"Project2019EquityAtSetUp", "policies_spin_up", "files/out/valleyp-1.out", "", HOUSEHOLD_ROW("01", "4"),
     equityCapital, household4GeneratedEquity + project2019Equity, 5e-4},
    {"Project2018DebtAtSetUp", "policies_spin_up", "files/out/valleyp-1.out", "", HOUSEHOLD_ROW("01", "1"), debtCapital,
     project2018Debt(2), 5e-5},
    // Every period repays a year of the credit, down from the set-up's debt.
    {"Project2019DebtInPeriod1", "policies", "files/out/valleyp01.out", "", HOUSEHOLD_ROW("01", "4"), debtCapital,
     project2019Debt(2), 5e-5},
    {"Project2019DebtInPeriod2", "policies", "files/out/valleyp02.out", "", HOUSEHOLD_ROW("01", "4"), debtCapital,
     project2019Debt(3), 5e-5},
    {"Project2019DebtInPeriod3", "policies", "files/out/valleyp03.out", "", HOUSEHOLD_ROW("01", "4"), debtCapital,
     project2019Debt(4), 5e-5},
    {"Project2019DebtInPeriod4", "policies", "files/out/valleyp04.out", "", HOUSEHOLD_ROW("01", "4"), debtCapital,
     project2019Debt(5), 5e-5},
    {"Project2019DebtInPeriod5", "policies", "files/out/valleyp05.out", "", HOUSEHOLD_ROW("01", "4"), debtCapital,
     project2019Debt(6), 5e-5},
    {"Project2018DebtInPeriod1", "policies", "files/out/valleyp01.out", "", HOUSEHOLD_ROW("01", "1"), debtCapital,
     project2018Debt(3), 5e-5},
    // Household 2 starts with its own generated credit (145.4636) beside the
    // share's; period 1's principal 29.77 repays 4.76 of its own and 25.01
    // of the share's, instead of taking the share's part off its own credit.
    {"Project2018DebtBesideOwnCreditAtSetUp", "policies_spin_up", "files/out/valleyp-1.out", "",
     HOUSEHOLD_ROW("01", "2"), debtCapital, 145.4636 + project2018Debt(2), 5e-4},
    {"Project2018DebtBesideOwnCreditInPeriod1", "policies", "files/out/valleyp01.out", "", HOUSEHOLD_ROW("01", "2"),
     debtCapital, 145.4636 + project2018Debt(2) - 29.7700, 5e-4},

    // producer_organisation: the organisation values a unit at 200 and pays
    // its members at least 120; its members deliver their plans' product:
    // 200 x 3, 150 x 1 + 200 x 2, 150 x 3 and 150 x 2 + 200 x 1 (household 5
    // grows vegetables on its hectare of soil type 0 with the unit of drip
    // irrigation its investment plan of period 2 bought).
    {"MemberPrice", "producer_organisation", "files/out/valley2BusinessResultsOfProducerOrganization0.out", "",
     "^0\\s+0\\s", 2, 120.0, 5e-7},
    {"ObjectiveValue", "producer_organisation", "files/out/valley2BusinessResultsOfProducerOrganization0.out", "",
     "^0\\s+0\\s", 3, (200.0 - 120.0) * (200 * 3 + (150 * 1 + 200 * 2) + 150 * 3 + (150 * 2 + 200 * 1)), 5e-7},
    {"MembersPriceOfPeriod3", "producer_organisation", "files/out/valleyu03.out", "", HOUSEHOLD_ROW("03", "1"),
     firstValue, 120.0, 5e-5},
    // Household 2 (farmstead 1) holds 2 units of the membership (150 a unit,
    // lifespan 1 year) from its cluster, financed half on credit (leverage
    // 1); generated at vintage 1, the end of their lifespan, they are worth
    // nothing and owe nothing at set-up, and period 1 charges neither
    // principal nor depreciation on them (its only assets).
    {"EndowmentAtTheEndOfItsLifeRepaysNothing", "producer_organisation", "files/out/valleyp01.out", "",
     HOUSEHOLD_ROW("01", "2"), principalPaid, 0.0, 5e-5},
    {"EndowmentAtTheEndOfItsLifeDepreciatesNothing", "producer_organisation", "files/out/valleyp01.out", "",
     HOUSEHOLD_ROW("01", "2"), depreciation, 0.0, 5e-5},
    {"EndowmentAtTheEndOfItsLifeOwesNothing", "producer_organisation", "files/out/valleyp01.out", "",
     HOUSEHOLD_ROW("01", "2"), debtCapital, 0.0, 5e-5},

    // succession: the full demography; ages at the start (cluster files):
    // farmstead 1 (AgentID 2) head 54 (career 1) and son 15 (career 6);
    // farmstead 2 (AgentID 5) head 68 (career 2, dies at 70) and son 40
    // with his wife; farmstead 3 (AgentID 1) head 63 (career 3, must
    // retire at 65) and his wife; farmstead 4 (AgentID 4) head 63 (career 4,
    // must retire at 67) and son 30. Each period's step adds a year before
    // its tests; a son may take over from 18 (priority 1, the others -1).
    // Career 1 wishes to retire from 55 (probability 1.0) and must at 75,
    // so its expected remaining lifetime counts to 55 (the threshold 1.0);
    // careers 2 to 6 reach 70, 65, 67 and 99.
    SUCCESSION_FIGURES("succession") SUCCESSION_FIGURES("succession_J1")
    // The head's age at planning (before the period's step) is the
    // right-hand side of row 8 in every problem of the household
    // (production problem of period 1, farmsteads 1 and 2).
    {"HeadAgeInTheProblemOfFarmstead1", "succession_milp_age", "files/out/test/valley_0_1Production5MIPOSL.mps", "",
     "^\\s*RHS\\s+R0000008\\s", 2, 54.0, wholeNumber},
    {"HeadAgeInTheProblemOfFarmstead2", "succession_milp_age", "files/out/test/valley_0_2Production5MIPOSL.mps", "",
     "^\\s*RHS\\s+R0000008\\s", 2, 68.0, wholeNumber},
    {"HeadAgeInTheInvestmentProblemOfFarmstead4", "succession_milp_age", "files/out/test/valley_0_4Investment4MIP.mps",
     "", "^\\s*RHS\\s+R0000008\\s", 2, 63.0, wholeNumber},
};

#undef HOUSEHOLD_ROW
#undef SUCCESSION_FIGURES
#undef IRRIGATED_SALES_FIGURES
#undef SPIN_UP_SALES_FIGURES
#undef MARKETING_SALES_FIGURES
#undef WATER_ROW

class ReferenceFigure : public ::testing::TestWithParam<Figure> {};

TEST_P(ReferenceFigure, OutputHoldsTheFigureDerivedFromTheInputs) {
    const Figure& f = GetParam();
    // A case that does not hold the file inherits it from its parent.
    const auto chain = clicases::chainOf(testsupport::dataPath("cli"), std::string("scenario_") + f.scenario);
    const auto found = clicases::inheritedPath(chain, f.file);
    ASSERT_TRUE(found.has_value()) << "no case of the chain of scenario_" << f.scenario << " holds " << f.file;
    const std::string path = found->string();
    std::istringstream text(testsupport::readFile(path));
    const std::regex anchor(f.anchor);
    const std::regex row(f.row);
    bool anchored = f.anchor[0] == '\0';
    std::string line;
    while (std::getline(text, line)) {
        if (!anchored) {
            anchored = std::regex_search(line, anchor);
            if (!anchored) continue;
        }
        if (!std::regex_search(line, row)) continue;
        std::istringstream fields(line);
        std::vector<std::string> values;
        for (std::string v; fields >> v;) values.push_back(v);
        ASSERT_LT(f.field, static_cast<int>(values.size())) << path << ": " << line;
        const double written = std::stod(values[f.field]);
        EXPECT_NEAR(written, f.expected, f.tolerance) << path << ": " << line;
        return;
    }
    FAIL() << path << ": no row matches '" << f.row << "'" << (anchored ? "" : " (anchor not found)");
}

INSTANTIATE_TEST_SUITE_P(Examples, ReferenceFigure, ::testing::ValuesIn(figures),
                         [](const ::testing::TestParamInfo<Figure>& info) {
                             return std::string(info.param.scenario) + "_" + info.param.name;
                         });

// The rows of one record code of a perennials_livestock table (a file under
// out/ of the recorded case), by AgentID, as numbers: after the code and the
// AgentID, the values of the MILP's column or row c stand at index
// firstValue - 2 + c.
std::map<std::string, std::vector<double>> perennialsLivestockRecords(const std::string& file,
                                                                      const std::string& code) {
    const auto chain = clicases::chainOf(testsupport::dataPath("cli"), "scenario_perennials_livestock");
    std::map<std::string, std::vector<double>> rows;
    const auto found = clicases::inheritedPath(chain, "files/out/" + file);
    EXPECT_TRUE(found.has_value()) << file;
    if (!found) return rows;
    std::istringstream text(testsupport::readFile(*found));
    for (std::string line; std::getline(text, line);) {
        std::istringstream fields(line);
        std::string kind, agent;
        fields >> kind >> agent;
        if (kind != code) continue;
        std::vector<double> values;
        for (std::string v; fields >> v;) values.push_back(std::stod(v));
        rows[agent] = values;
    }
    return rows;
}

// perennials_livestock: every household's plan of every period keeps to the
// land it holds. The crops of the farm MILP on each soil type (land row 0:
// the two soil-0 crops in columns 1 and 4, the orchard planted in column 28
// and the orchard held in column 29; land row 1: the soil-1 crops in columns
// 2 and 3) take at most the land row's right-hand side (the k table's
// record 04); the herd's land in row 0 comes on top, so the crops alone are
// held to the bound. Each value of a table is rounded to 4 decimals.
TEST(PerennialsLivestockPlans, TheCropsOfEveryPlanFitTheLandHeld) {
    struct LandRow {
        int row;
        std::vector<int> columns;
    };
    const std::vector<LandRow> landRows = {{0, {1, 4, 28, 29}}, {1, {2, 3}}};
    const auto& records = perennialsLivestockRecords;
    constexpr int offset = firstValue - 2;
    for (const char* period : {"01", "02", "03", "04", "05"}) {
        const auto plans = records(std::string("valleyu") + period + ".out", "02");
        const auto land = records(std::string("valleyk") + period + ".out", "04");
        ASSERT_FALSE(plans.empty()) << "period " << period;
        for (const auto& [agent, plan] : plans) {
            ASSERT_TRUE(land.count(agent)) << "period " << period << ", household " << agent;
            for (const LandRow& r : landRows) {
                double used = 0.0;
                for (const int c : r.columns) used += plan.at(static_cast<std::size_t>(offset + c));
                const double held = land.at(agent).at(static_cast<std::size_t>(offset + r.row));
                EXPECT_LE(used, held + 5e-5 * static_cast<double>(r.columns.size() + 1))
                    << "period " << period << ", household " << agent << ", land row " << r.row;
            }
        }
    }
}

// perennials_livestock: the gross margin of the panel (`p`, TotalGrossMargin)
// is the household's plan (`u`, record 02) valued at its objective row (record
// 03), column by column. The market gives the columns that earn or cost in
// the plan payment types 1 and 5, the orchard and the herds kept among them;
// the columns of type 0 hold nothing of value in a production plan (the
// investment columns are emptied, the others are bounded at 0 or cost
// nothing). A cost column of type 0 would leave its cost out of the margin.
// Each value of a table is rounded to 4 decimals, which bounds the sum's error.
TEST(PerennialsLivestockPlans, TheGrossMarginValuesEveryColumnOfThePlan) {
    const auto& rows = perennialsLivestockRecords;
    constexpr int offset = firstValue - 2;  // value 0 of the rows after the code and AgentID
    constexpr double halfUnit = 5e-5;       // of the last printed decimal
    for (const char* period : {"01", "02", "03", "04", "05"}) {
        const auto plans = rows(std::string("valleyu") + period + ".out", "02");
        const auto objective = rows(std::string("valleyu") + period + ".out", "03");
        const auto panel = rows(std::string("valleyp") + period + ".out", "01");
        ASSERT_FALSE(plans.empty()) << period;
        for (const auto& [agent, plan] : plans) {
            ASSERT_TRUE(objective.count(agent) && panel.count(agent)) << period << ", household " << agent;
            const std::vector<double>& z = objective.at(agent);
            double value = 0.0;
            double error = 0.0;
            for (std::size_t k = offset; k < plan.size() && k < z.size(); ++k) {
                value += plan[k] * z[k];
                error += (std::fabs(plan[k]) + std::fabs(z[k]) + halfUnit) * halfUnit;
            }
            EXPECT_NEAR(panel.at(agent).at(offset), value, error + halfUnit)
                << "period " << period << ", household " << agent;
        }
    }
}

// perennials_livestock: the herds buy, keep and sell whole animals. Every
// plan's herd columns (the purchases of cows and steers 13 and 21, the herd
// kept 14 and 22, the sales at the start and end of the period 15 to 20 and
// 23 to 26) hold whole numbers, and the animals the log notes as taken out at
// the start of a period ("Info: Agent[a][0] took out n livestock units sold at
// start of period") are the plan's sales at the start (columns 15 to 17 and
// 23, 24), so the herd and the asset inventory follow the plan.
TEST(PerennialsLivestockPlans, TheHerdsBuyKeepAndSellWholeAnimalsAsTheBookingTakesThemOut) {
    const auto chain = clicases::chainOf(testsupport::dataPath("cli"), "scenario_perennials_livestock");
    const auto log = clicases::inheritedPath(chain, "files/valley.err");
    ASSERT_TRUE(log.has_value());
    // Animals taken out at the start, by period and AgentID, from the log.
    std::map<std::pair<std::string, std::string>, double> takenOut;
    {
        std::istringstream text(testsupport::readFile(*log));
        const std::regex period("^Period:(\\d+)");
        const std::regex sold(
            "^Info: Agent\\[(\\d+)\\]\\[0\\] took out (\\d+) livestock units sold at start of period");
        std::string current;
        std::smatch m;
        for (std::string line; std::getline(text, line);) {
            if (std::regex_search(line, m, period)) current = (m[1].str().size() == 1 ? "0" : "") + m[1].str();
            if (std::regex_search(line, m, sold)) takenOut[{current, m[1].str()}] += std::stod(m[2].str());
        }
    }
    constexpr int offset = firstValue - 2;  // column c at index offset + c after the code and AgentID
    const std::vector<int> herdColumns = {13, 14, 15, 16, 17, 18, 19, 20, 21, 22, 23, 24, 25, 26};
    const std::vector<int> salesAtStart = {15, 16, 17, 23, 24};
    double soldInAll = 0.0;
    for (const char* period : {"01", "02", "03", "04", "05"}) {
        const auto plansOfPeriod = perennialsLivestockRecords(std::string("valleyu") + period + ".out", "02");
        int plans = 0;
        for (const auto& [agent, values] : plansOfPeriod) {
            ++plans;
            for (const int c : herdColumns) {
                const double x = values.at(static_cast<std::size_t>(offset + c));
                EXPECT_NEAR(x, std::round(x), 5e-5)
                    << "period " << period << ", household " << agent << ", column " << c;
            }
            double sold = 0.0;
            for (const int c : salesAtStart) sold += std::round(values.at(static_cast<std::size_t>(offset + c)));
            const auto logged = takenOut.find({period, agent});
            EXPECT_EQ(logged != takenOut.end() ? logged->second : 0.0, sold)
                << "period " << period << ", household " << agent << ": animals taken out against the plan";
            soldInAll += sold;
        }
        EXPECT_GT(plans, 0) << period;
    }
    EXPECT_GT(soldInAll, 0.0) << "no plan sells animals at the start of a period";
}

}  // namespace
