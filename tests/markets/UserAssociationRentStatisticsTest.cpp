// The parcel-group rent statistics of a user association in land-market
// mode 4: sums of rented plots and rent paid per soil type, and the average
// rent they give, starting from the standard land rent.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "TestSupport.h"
#include "base/LandMarketParameters.h"
#include "base/SettingsHandler.h"
#include "markets/AgentUserAssociation.h"
#include "utilities/TimeHandler.h"

namespace {

class UserAssociationRentStatisticsTest : public testsupport::FreshRunTest {
protected:
    void SetUp() override {
        s().setLandmMdl(4);
        s().setTypen(3);
        s().setPlotSize(0.5);
        landMarketParameters.standardLandRent = {200.0, 300.0, 400.0};
    }
    void TearDown() override { landMarketParameters = LandMarketParameters{}; }
};

TEST_F(UserAssociationRentStatisticsTest, StartsFromTheStandardRentWithEmptySums) {
    AgentUserAssociation a(7, 0, 1, settings(), globalTimeHandler, worldLookup(), currentRandomStream());
    for (int t = 0; t < 3; ++t) {
        EXPECT_DOUBLE_EQ(a.getExpectedRent(t), landMarketParameters.standardLandRent[t]) << t;
        EXPECT_DOUBLE_EQ(a.getRentedArea(t), 0.0) << t;
        EXPECT_DOUBLE_EQ(a.getRentPaid(t), 0.0) << t;
    }
    // Nothing rented: the average keeps the standard rent.
    a.computeAverageRentsFromParcelGroups();
    EXPECT_DOUBLE_EQ(a.getExpectedRent(1), 300.0);
}

// A three-plot group of soils 0, 0, 2 rented at 180 (60 a plot), then a
// one-plot group of soil 0 at 90; soil 1 never rented keeps its start value.
TEST_F(UserAssociationRentStatisticsTest, AveragesTheRentPerHectareOverAllContracts) {
    AgentUserAssociation a(7, 0, 1, settings(), globalTimeHandler, worldLookup(), currentRandomStream());
    for (int soil : {0, 0, 2}) {
        a.addRentPaid(soil, 180.0 / 3);
        a.addRentedArea(soil, 1);
    }
    a.computeAverageRentsFromParcelGroups();
    EXPECT_DOUBLE_EQ(a.getExpectedRent(0), 120.0 / (0.5 * 2));
    EXPECT_DOUBLE_EQ(a.getExpectedRent(1), 300.0);
    EXPECT_DOUBLE_EQ(a.getExpectedRent(2), 60.0 / 0.5);

    a.addRentPaid(0, 90.0);
    a.addRentedArea(0, 1);
    a.computeAverageRentsFromParcelGroups();
    EXPECT_DOUBLE_EQ(a.getRentedArea(0), 3.0);
    EXPECT_DOUBLE_EQ(a.getRentPaid(0), 210.0);
    EXPECT_DOUBLE_EQ(a.getExpectedRent(0), 210.0 / (0.5 * 3));
    EXPECT_DOUBLE_EQ(a.getExpectedRent(2), 120.0);
}

// A soil type or month outside a market table, and any look-up of a table
// that the land-market mode leaves empty, stops the run with the matrix's
// access message (the tables are 1 x entries). The land table holds the
// larger of TYPEN and the NRU count (NRUs are land classes with the soil
// model), so with 3 soil types and 5 NRUs land class 4 is inside.
TEST_F(UserAssociationRentStatisticsTest, LookUpsOutsideTheTablesStopTheRun) {
    const std::string rule = "-----------------------------------------------------\n";
    auto read = [&](const std::string& dims, const std::string& passed) {
        return rule +
               "Error <MatrixDouble::wert_holen (int z, int s) const>: \nMatrix dimension not correct\n"
               "Passing non-valid number of lines or columns\nMatrix has dimensions[" +
               dims + "], Passed: [" + passed + "] (NOTE: C++-convention starts counting with ZERO here!)\n";
    };
    auto add = [](const std::string& dims, const std::string& passed) {
        return "Error in <MatrixDouble::addValue(int z, int s, double wert)>: \nMatrix dimension not correct\n"
               "Passing non-valid number of lines or columns\nMatrix has dimensions[" +
               dims + "], Passed: [" + passed + "]\n";
    };
    const std::string empty = rule +
                              "Error <MatrixDouble::wert_holen (int z, int s) const>: \nMatrix not yet "
                              "initialized!\n\n Passed: [0, 0]\n";
    struct Case {
        const char* name;
        int mode;
        int rentalActivity;
        std::function<void(AgentUserAssociation&)> body;
        std::string message;
    };
    const Case cases[] = {
        {"rent paid beyond the soil types", 4, 0, [](AgentUserAssociation& a) { a.addRentPaid(3, 50.0); },
         add("1, 3", "0, 3")},
        {"rented area of a negative soil type", 4, 0, [](AgentUserAssociation& a) { a.addRentedArea(-1, 1); },
         add("1, 3", "0, -1")},
        {"rented area read beyond", 4, 0, [](AgentUserAssociation& a) { a.getRentedArea(3); }, read("1, 3", "0, 3")},
        {"rent sums outside mode 4", 2, 0, [](AgentUserAssociation& a) { a.addRentPaid(0, 50.0); },
         add("0, 0", "0, 0")},
        {"land class beyond the NRUs", 2, 1, [](AgentUserAssociation& a) { a.getAverageShadowPriceLand(5); },
         read("1, 5", "0, 5")},
        {"expected rent in mode 1 with rental activity", 1, 1, [](AgentUserAssociation& a) { a.getExpectedRent(0); },
         empty},
    };
    s().setNumberNru(5);
    for (const Case& c : cases) {
        s().setLandmMdl(c.mode);
        landMarketParameters.RENTAL_ACTIVITY = c.rentalActivity;
        AgentUserAssociation a(7, 0, 1, settings(), globalTimeHandler, worldLookup(), currentRandomStream());
        const auto outcome = testsupport::runCaptured([&] { c.body(a); });
        EXPECT_EQ(outcome.status, 1) << c.name;
        EXPECT_EQ(outcome.output.rfind(c.message, 0), 0u) << c.name << "\n" << outcome.output;
    }
    s().setLandmMdl(2);
    AgentUserAssociation inside(7, 0, 1, settings(), globalTimeHandler, worldLookup(), currentRandomStream());
    inside.addShadowPriceLand(4, 10.0);
    EXPECT_EQ(inside.getAverageShadowPriceLand(4), 10.0);
}

}  // namespace
