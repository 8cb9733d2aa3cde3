// The named test flags and spatial exports: each table's numbers rise
// strictly (one meaning per number), lie inside the range the settings
// accept, and its names are unique.
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "TestSupport.h"
#include "base/SettingsHandler.h"
#include "base/SpatialExports.h"
#include "base/TestFlags.h"

namespace {

template <typename Table, typename Number>
void expectRisingUniqueWithin(const Table& table, Number number, int limit, const char* what) {
    int previous = -1;
    std::set<std::string> names;
    for (const auto& entry : table) {
        const int n = number(entry);
        EXPECT_GT(n, previous) << what << " " << entry.name;
        EXPECT_GE(n, 0) << what << " " << entry.name;
        EXPECT_LT(n, limit) << what << " " << entry.name;
        EXPECT_TRUE(names.insert(entry.name).second) << what << " name twice: " << entry.name;
        previous = n;
    }
}

TEST(FlagTablesTest, NumbersRiseInsideTheirRangeAndNamesAreUnique) {
    expectRisingUniqueWithin(
        kTestFlagTable, [](const TestFlagEntry& e) { return testFlagNumber(e.flag); }, SettingsHandler::NUM_TEST_FLAGS,
        "test flag");
    expectRisingUniqueWithin(
        kSpatialExportTable, [](const SpatialExportEntry& e) { return spatialExportNumber(e.exportNumber); },
        SettingsHandler::NUM_SPATIAL_EXPORT_FLAGS, "spatial export");
}

class NamedFlagsTest : public testsupport::FreshRunTest {};

// A named flag and its number are one flag of the settings.
TEST_F(NamedFlagsTest, NamedFlagsAreTheNumberedOnes) {
    setTestFlag(TestFlag::TraceInputReading);
    EXPECT_TRUE(getTestFlag(34));
    unsetTestFlag(34);
    EXPECT_FALSE(getTestFlag(TestFlag::TraceInputReading));

    setSpatialExportFlag(SpatialExport::CropActivity);
    EXPECT_TRUE(getSpatialExportFlag(22));
    EXPECT_EQ(findSpatialExport(25), nullptr);
    ASSERT_NE(findSpatialExport(104), nullptr);
    EXPECT_EQ(findSpatialExport(104)->exportNumber, SpatialExport::RentalPayments);
}

}  // namespace
