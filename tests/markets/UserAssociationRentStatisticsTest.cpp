// The parcel-group rent statistics of a user association in land-market
// mode 4: sums of rented plots and rent paid per soil type, and the average
// rent they give, starting from the standard land rent.
#include <gtest/gtest.h>

#include <vector>

#include "TestSupport.h"
#include "base/LandMarketParameters.h"
#include "base/SettingsHandler.h"
#include "markets/AgentUserAssociation.h"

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
    AgentUserAssociation a(7, 0, 1);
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
    AgentUserAssociation a(7, 0, 1);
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

TEST_F(UserAssociationRentStatisticsTest, IgnoresSoilTypesOutsideTheTable) {
    AgentUserAssociation a(7, 0, 1);
    a.addRentPaid(3, 50.0);
    a.addRentedArea(3, 1);
    a.addRentPaid(-1, 50.0);
    a.addRentedArea(-1, 1);
    a.computeAverageRentsFromParcelGroups();
    for (int t = 0; t < 3; ++t) EXPECT_DOUBLE_EQ(a.getExpectedRent(t), landMarketParameters.standardLandRent[t]);
    EXPECT_DOUBLE_EQ(a.getRentedArea(3), 0.0);
}

// Outside mode 4 the association keeps no rent sums.
TEST_F(UserAssociationRentStatisticsTest, KeepsNoRentSumsOutsideModeFour) {
    s().setLandmMdl(2);
    AgentUserAssociation a(7, 0, 1);
    a.addRentPaid(0, 50.0);
    a.addRentedArea(0, 1);
    a.computeAverageRentsFromParcelGroups();
    EXPECT_DOUBLE_EQ(a.getRentedArea(0), 0.0);
    EXPECT_DOUBLE_EQ(a.getAverageShadowPriceLand(0), 0.0);
}

}  // namespace
