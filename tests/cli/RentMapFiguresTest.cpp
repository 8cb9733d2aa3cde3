// The rent map (-A104) of the reference scenarios with the plot rental
// market, worked out by hand from their inputs: every plot shows the average
// rent per plot of its parcel group in the period the map is written for,
// from the rents the group's plots carry then. The maps are written after the
// period's rental market and before its land-rent step: a contract counts in
// every period it runs, a deal from the period it is made, and neither after
// the land-rent step has ended it. The scenario cases
// (tests/data/cli/scenario_<name>_rent_maps) hold the reference maps; this
// table checks that they hold these cells.
//
// Map lines count from the top of the grid; the map rows of the contracts
// file count from its bottom line (map row 0 is line 2 of these 3-line maps).
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "CaseChain.h"
#include "TestSupport.h"

namespace {

struct RentCell {
    const char* name;      // test name
    const char* scenario;  // case tests/data/cli/scenario_<scenario>_rent_maps
    const char* period;    // the map's period, 01 to 05
    int line;              // grid line from the top
    int column;            // grid column
    double expected;       // derived by hand from the inputs
};

std::ostream& operator<<(std::ostream& out, const RentCell& c) { return out << c.scenario << ": " << c.name; }

// The rent of the one deal of policies (period 3, valleyLandMarket02.out:
// lowest and highest rent of sector 0, soil type 0) and of the deals of
// rental_market (sector 0, soil types 0 and 1: valleyLandMarket01.out for
// period 2, valleyLandMarket04.out for period 5). A deal's rent is the mean
// of the bidder's maximum and the owner's minimum, which the households'
// MILPs give; what follows from the inputs is where the rent stands and for
// how long.
constexpr double policiesDeal = 11726.7964;
constexpr double rentalDeals2 = 3734.9500 + 3361.4550;
constexpr double rentalDeals5 = 10232.5020 + 7291.1730;

const RentCell cells[] = {
    // policies, sector 0 (columns 0 and 1): the contract of 150 for 3 years
    // on map row 1, column 0 (line 1) runs in periods 1 to 3, a plot of its
    // own group since the set-up split the owner's group by user.
    {"ThreeYearContractInPeriod3", "policies", "03", 1, 0, 150.0},
    {"ThreeYearContractEndedInPeriod4", "policies", "04", 1, 0, 0.0},
    // The contract of 100 for 2 years on map row 2, column 1 (line 0) runs
    // in periods 1 and 2; in period 3 the rental market rents the same plot
    // out again (after planning, before the map), for three periods.
    {"TwoYearContractInPeriod2", "policies", "02", 0, 1, 100.0},
    {"DealOnTheReturnedPlotInPeriod3", "policies", "03", 0, 1, policiesDeal},
    {"DealInPeriod5", "policies", "05", 0, 1, policiesDeal},
    // The owner's farmstead (line 0, column 0) stays in the owner's group,
    // which holds no rented plot.
    {"OwnersOtherGroupInPeriod3", "policies", "03", 0, 0, 0.0},
    // Sector 1: the contract of 120 for 2 years on map row 0, column 2
    // (line 2) runs in periods 1 and 2.
    {"SectorOneContractInPeriod1", "policies", "01", 2, 2, 120.0},
    {"SectorOneContractEndedInPeriod3", "policies", "03", 2, 2, 0.0},

    // rental_market, sector 0: household 2 (map id 1) owns one group of
    // three plots, its farmstead (line 0, column 0), line 0 column 1 (soil
    // type 0) and line 1 column 1 (soil type 1). In period 2 (before
    // planning) it rents the two that are not its farmstead out for three
    // periods (2 to 4), in period 5 again: all three plots show the group's
    // rents over its three plots. Household 1's group (lines 1 and 2 of
    // column 0, line 2 of column 1) rents nothing out.
    {"NoDealInPeriod1", "rental_market", "01", 0, 1, 0.0},
    {"GroupAverageInPeriod2", "rental_market", "02", 0, 1, rentalDeals2 / 3},
    {"GroupAverageOnTheFarmsteadInPeriod2", "rental_market", "02", 0, 0, rentalDeals2 / 3},
    {"GroupAverageInPeriod4", "rental_market", "04", 1, 1, rentalDeals2 / 3},
    {"NewDealsInPeriod5", "rental_market", "05", 1, 1, rentalDeals5 / 3},
    {"TenantsGroupInPeriod2", "rental_market", "02", 1, 0, 0.0},
};

class RentMapFigure : public ::testing::TestWithParam<RentCell> {};

TEST_P(RentMapFigure, TheMapCellHoldsTheGroupsAverageRent) {
    const RentCell& c = GetParam();
    const std::string file = std::string("files/out/valleyCatchMap00RentalPayments_") + c.period + ".asc";
    const auto chain =
        clicases::chainOf(testsupport::dataPath("cli"), std::string("scenario_") + c.scenario + "_rent_maps");
    const auto found = clicases::inheritedPath(chain, file);
    ASSERT_TRUE(found.has_value()) << file;
    std::istringstream text(testsupport::readFile(*found));
    // Six header lines (columns, rows, corners, cell size, no-data value).
    std::string line;
    for (int k = 0; k < 6 && std::getline(text, line); ++k) {
    }
    for (int k = 0; k <= c.line; ++k) ASSERT_TRUE(std::getline(text, line)) << *found << ": no line " << c.line;
    std::istringstream fields(line);
    std::vector<double> values;
    for (double v = 0.0; fields >> v;) values.push_back(v);
    ASSERT_LT(c.column, static_cast<int>(values.size())) << *found << ": " << line;
    // The maps write six decimals, the land-market tables four.
    EXPECT_NEAR(values[static_cast<std::size_t>(c.column)], c.expected, 1e-4) << *found << ": " << line;
}

INSTANTIATE_TEST_SUITE_P(Examples, RentMapFigure, ::testing::ValuesIn(cells),
                         [](const ::testing::TestParamInfo<RentCell>& info) {
                             return std::string(info.param.scenario) + "_" + info.param.name;
                         });

}  // namespace
