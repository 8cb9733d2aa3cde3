// The herd a farm household keeps: animals added, the image written, the
// herd emptied and read back unchanged, and the year's offspring booked into
// the asset inventory.
#include <gtest/gtest.h>

#include <filesystem>
#include <tuple>
#include <vector>

#include "agents/farm/FarmTestSupport.h"
#include "control/RandomNumbers.h"

namespace farmtest {
namespace {

using Units = std::vector<std::tuple<int, int, int>>;  // (unit ID, type, age) in chain order

class HerdMemberTest : public FarmTest {
protected:
    void SetUp() override {
        FarmTest::SetUp();
        std::filesystem::create_directories(dir / "run" / "out" / "image");
        // Types 1 (lifespan 3; 0, 1, 2 offspring at ages 0, 1, 2) and 2
        // (lifespan 2).
        auto types = std::make_unique<lsfarm>(
            settings(), [] { return 2; }, [] { return 1; }, 2);
        types->readInputFromFile(testsupport::dataPath("households/Livestock.dat"));
        livestock = std::move(types);
    }
    static Units unitsOf(const agentF& f) {
        Units units;
        for (const livestck* u = f.getHerd().getFirstUnit(); u != nullptr; u = u->getNext())
            units.emplace_back(u->getUnitId(), u->getType(), u->getAge());
        return units;
    }
};

TEST_F(HerdMemberTest, TheHerdImageRoundTripGivesBackTheSameAnimals) {
    auto f = household(12);
    f->addLivestockUnit(2, 1);
    f->addLivestockUnit(1, 0);
    f->addLivestockUnit(1, 2);
    const Units before = unitsOf(*f);
    ASSERT_EQ(before, (Units{{2, 1, 2}, {1, 1, 0}, {0, 2, 1}}));

    f->writeLivestockImage();
    EXPECT_EQ(readFile(dir / "run" / "out" / "image" / "s1_Agent12_LivestockList.img"),
              "  2\t3\t0\t1\t2\n  1\t3\t0\t1\t0\n  0\t3\t0\t2\t1\n");
    f->deleteLivestock();
    EXPECT_EQ(f->getHerd().getNumUnits(), 0);
    f->restoreLivestockList();
    EXPECT_EQ(unitsOf(*f), before);
    EXPECT_EQ(f->getHerd().getNumUnits(), 3);
    // New animals continue the unit IDs of the restored herd.
    f->addLivestockUnit(2, 0);
    EXPECT_EQ(std::get<0>(unitsOf(*f).back()), 3);
}

TEST_F(HerdMemberTest, RestoringWithoutAnImageStopsTheRun) {
    auto f = household(13);
    EXPECT_EQ(fatalMessageOf([&] { f->restoreLivestockList(); }),
              "Error when reading " + (dir / "run" / "out" / "image" / "s1_Agent13_LivestockList.img").string() +
                  "\nNo such file or directory\n");
}

TEST_F(HerdMemberTest, OffspringJoinTheHerdAndTheInventoryAsUnboughtAnimalsOfAgeZero) {
    resetRandomGenerator();
    setRandomState(-11);
    auto f = household();
    f->addLivestockUnit(1, 1);  // one offspring this year
    f->addLivestockUnit(1, 0);  // none
    f->addHerdOffspringToInventory();

    // The parents are a year older, the newborn is of age 0.
    ASSERT_EQ(f->getHerd().getNumUnits(), 3);
    const Units units = unitsOf(*f);
    int newbornType = -1;
    for (const auto& [id, type, age] : units)
        if (id == 2) newbornType = type;
    ASSERT_NE(newbornType, -1);
    EXPECT_EQ(f->getHerd().countUnitsOfTypeAndAge(1, 1, 3), 2);
    EXPECT_EQ(f->getHerd().countUnitsOfTypeAndAge(newbornType, 0, 1), 1);

    ASSERT_EQ(f->getNumberOfInventarizedAssets(), 1);
    const assetInventoryEntry e = f->copyAsset(0);
    EXPECT_EQ(e.status, "x");
    EXPECT_EQ(e.objectID, newbornType);
    EXPECT_EQ(e.Age, 0);
    EXPECT_DOUBLE_EQ(e.n, 1.0);
    EXPECT_DOUBLE_EQ(e.PP, 0.0);
    EXPECT_DOUBLE_EQ(e.self, 1.0);
    EXPECT_DOUBLE_EQ(e.i, 0.0);
}

TEST_F(HerdMemberTest, AHouseholdOfARunWithoutLivestockTypesHasAnEmptyHerd) {
    livestock.reset();
    auto f = household();
    EXPECT_EQ(f->getHerd().getNumUnits(), 0);
    f->addHerdOffspringToInventory();
    EXPECT_EQ(f->getHerd().getNumUnits(), 0);
    EXPECT_EQ(f->getNumberOfInventarizedAssets(), 0);
}

}  // namespace
}  // namespace farmtest
