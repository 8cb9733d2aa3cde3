// The crop plan that the farm household and the other-farms agent share:
// which plan columns it takes into which crop mix, what an unknown key does,
// and which crop mixes a limited clearing of the temporary values reaches.
#include <gtest/gtest.h>

#include <vector>

#include "TestSupport.h"
#include "agents/shared/CropPlan.h"
#include "landscape/crpMixClass.h"

namespace {

class CropPlanTest : public testsupport::FreshRunTest {
protected:
    // Columns 0..5: key = column % 2 for columns 1..4; column 5 is no crop
    // activity; activity = 10 + column, priority = column.
    static bool lookup(int column, int& activity, int& key, int& priority) {
        if (column == 5) return false;
        activity = 10 + column;
        key = column % 2;
        priority = column;
        return true;
    }
    CropPlan plan{settings()};
};

TEST_F(CropPlanTest, PositiveColumnsGoInColumnOrderIntoTheCropMixOfTheirKey) {
    plan.create(2);
    const std::vector<double> levels = {0.0, 2.0, 3.0, -1.0, 4.0, 9.0, 7.0};
    // Column 6 lies beyond the columns asked for; column 5 is no crop.
    ASSERT_TRUE(plan.fillFromPlan(levels, 6, lookup, 17));
    ASSERT_EQ(plan.mix(0).getNumberOfActivities(), 2);
    EXPECT_EQ(plan.mix(0).getLpColumn(0), 2);
    EXPECT_EQ(plan.mix(0).getLpColumn(1), 4);
    EXPECT_EQ(plan.mix(0).getCropActivity(1), 14);
    EXPECT_EQ(plan.mix(0).getPriority(1), 4);
    EXPECT_EQ(plan.mix(0).getArea(1), 4.0);
    EXPECT_EQ(plan.mix(0).getRemainingArea(1), 4.0);
    ASSERT_EQ(plan.mix(1).getNumberOfActivities(), 1);
    EXPECT_EQ(plan.mix(1).getLpColumn(0), 1);
}

TEST_F(CropPlanTest, APlanWithoutCropsLeavesTheCropMixesAsTheyWere) {
    plan.create(2);
    ASSERT_TRUE(plan.fillFromPlan(std::vector<double>{0.0, 2.0}, 2, lookup, 17));
    EXPECT_FALSE(plan.fillFromPlan(std::vector<double>{0.0, 0.0, 0.0, 0.0, 0.0, 3.0}, 6, lookup, 17));
    ASSERT_EQ(plan.mix(1).getNumberOfActivities(), 1);
    EXPECT_EQ(plan.mix(1).getLpColumn(0), 1);
}

TEST_F(CropPlanTest, AKeyWithoutCropMixStopsNamingTheAgent) {
    plan.create(1);
    EXPECT_EQ(plan.indexOfKey(0, 17), 0);
    EXPECT_STOPS(plan.indexOfKey(1, 17), 1, "Error agent\\[17\\]: Cannot find soil type\\[1\\] in cropMix");
    // Column 1 has key 1, which no crop mix holds.
    EXPECT_STOPS(plan.fillFromPlan(std::vector<double>{0.0, 2.0}, 2, lookup, 23), 1,
                 "Error agent\\[23\\]: Cannot find soil type\\[1\\] in cropMix");
}

TEST_F(CropPlanTest, ALimitedClearingReachesOnlyTheFirstCropMixes) {
    plan.create(2);
    ASSERT_TRUE(plan.fillFromPlan(std::vector<double>{0.0, 2.0, 3.0}, 3, lookup, 17));
    constexpr int kContent = 46;
    plan.mix(0).setValueInTemp_withCropIndex(kContent, 0, 0.5);
    plan.mix(1).setValueInTemp_withCropIndex(kContent, 0, 0.25);
    plan.clearTemps(1);
    EXPECT_EQ(plan.mix(0).getTempValue(0), -1.0);
    EXPECT_EQ(plan.mix(1).getTempValue(0), 0.25);
    plan.clearTemps();
    EXPECT_EQ(plan.mix(1).getTempValue(0), -1.0);
}

}  // namespace
