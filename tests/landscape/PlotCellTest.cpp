/*
 * Checks a single tevraPlotCell: its values addressed by content number, its owner and user, its
 * printed forms and the assets attached to it. Most tests build a cell directly, with options that
 * switch on extra storage such as the soil record, coupling values or user-defined values, then
 * write through one method and read through another. Assets use up the free capacity of a layer,
 * which starts at 1, and give it back when detached. The last test sums that capacity over a
 * parcelGroup.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <sstream>

#include "landscape/LandscapeTestSupport.h"
#include "landscape/parcelGroup.h"
#include "landscape/tevraPlotCell.h"

using landscapetest::FakeFarm;
using landscapetest::FakeSector;
using testsupport::fatalMessageOf;

namespace {
class PlotCellTest : public landscapetest::LandscapeTest {};

// Options for n user-defined values; without a sector the cell has no links to it.
tevraPlotCell::Options withUserValues(int n, SectorLinks* links = nullptr) {
    tevraPlotCell::Options o;
    o.numUserDefined = n;
    o.links = links;
    return o;
}
}  // namespace

TEST_F(PlotCellTest, FreshCellHasResetValuesOneFreeCapacityPerLayerAndUserValues) {
    // Set before the cell is built, so that the new cell is expected to have layers 0 and 1, each
    // with 1.0 free.
    setNumberOfPlotCapacityLayers(2);
    tevraPlotCell cell(3, 4, 1, 2, withUserValues(2));
    // Contents 103 and 104 are the id and the total rent of the plot's group, and read -1 here
    // because the cell is in no group.
    for (int content : {0, 1, 2, 3, 4, 5, 6, 8, 22, 100, 101, 103, 104, 1141})
        EXPECT_EQ(cell.getByContent(content), -1.0) << content;
    EXPECT_EQ(cell.getByContent(7), 0.0);
    EXPECT_EQ(cell.getByContent(9), 2.0);
    EXPECT_EQ(cell.getPlotStatus(), 0);
    EXPECT_EQ(cell.getOwner(), -1);
    EXPECT_EQ(cell.getUser(), -1);
    EXPECT_EQ(cell.getNRU(), -1);
    EXPECT_EQ(cell.getFreeCapacity(0), 1.0);
    EXPECT_EQ(cell.getFreeCapacity(1), 1.0);
    EXPECT_EQ(cell.getUserDefinedContent(0), -1.0);
    EXPECT_EQ(cell.getUserDefinedContent(1), -1.0);
    EXPECT_FALSE(cell.get_hasCrop());
}

TEST_F(PlotCellTest, ContentsRoundTripAndIntegerFieldsTruncate) {
    tevraPlotCell::Options o;
    o.withSoilRecord = true;
    tevraPlotCell cell(0, 0, 0, 0, o);
    const struct {
        int content;
        double written;
        double read;
    } cases[] = {{0, 7, 7},    {1, 3, 3},        {2, 3.9, 3},       {3, 2, 2},   {4, 1, 1},
                 {5, 5, 5},    {6, 12, 12},      {7, 2.5, 2.5},     {8, 9, 9},   {9, 4.7, 4},
                 {22, 17, 17}, {23, 31.5, 31.5}, {100, 6.25, 6.25}, {101, 2, 2}, {2, -0.5, 0}};
    // Each value is read back right after its write, so content 2 can appear twice. Integer
    // contents are cut toward zero: 3.9 reads 3, and -0.5 reads 0, not -1.
    for (const auto& c : cases) {
        cell.setByContent(c.content, c.written);
        EXPECT_EQ(cell.getByContent(c.content), c.read) << "content " << c.content;
    }
    cell.setByContentInt(22, 8);
    EXPECT_EQ(cell.getCropActivity(), 8);
    // The real contents (distance, soil values, precipitation, yield) hold
    // values that no int holds; the sanitizer build stops where such a value
    // is converted to an int.
    const double most = 1.7976931348623157e308;
    // The two middle values lie one above and one below the range of a 32-bit int, and most is the
    // largest finite double. Exact equality shows that no int was passed through on the way.
    for (const int content : {7, 11, 17, 23, 100})
        for (const double value : {1e15, 2147483648.0, -2147483649.0, most, -most}) {
            cell.setByContent(content, value);
            EXPECT_EQ(cell.getByContent(content), value) << "content " << content;
        }
}

TEST_F(PlotCellTest, RefusedContentsStopWithTheirMessages) {
    tevraPlotCell cell(0, 0, 0, 0, withUserValues(1));
    // A match of rfind at position 0 checks just the start of the message.
    EXPECT_EQ(fatalMessageOf([&] {
                  cell.getByContent(1137);
              }).rfind("Error in <tevraPlotCell::getByContent>\nGIS-type content not found\n", 0),
              0u);
    // A monthly content has no single value to return, so the plain getter refuses it and points
    // to the monthly one.
    EXPECT_EQ(fatalMessageOf([&] { cell.getByContent(47); }),
              "Error in tevraPlotCell::getByContent\nUse <getByContent_monthly(Content cont)> as generic function\nor "
              "<getMonthlyIrrigationQuantity(m);) for monthly irrigation value)");
    EXPECT_NE(fatalMessageOf([&] {
                  cell.getByContent(102);
              }).find("use <tevraPlotCell::tevraPlotCell::getUserDefinedContent()> instead!\n"),
              std::string::npos);
    for (int content : {10, 18, 24, 46, 48})
        EXPECT_EQ(fatalMessageOf([&] {
                      cell.getByContent(content);
                  }).rfind("Error in <tevraPlotCell::getByContent>\nContent of this type not implemented\n", 0),
                  0u)
            << content;
    // The first three can be read, as the fresh cell shows, but not written through a content
    // number.
    for (int content : {103, 104, 1141, 47})
        EXPECT_EQ(fatalMessageOf([&] {
                      cell.setByContent(content, 1.0);
                  }).rfind("Error in <tevraPlotCell::setByContent>\nContent of this type not implemented\n", 0),
                  0u)
            << content;
    EXPECT_EQ(fatalMessageOf([&] {
                  cell.setByContent(1137, 1.0);
              }).rfind("Error in <tevraPlotCell::setByContent>\nGIS-type content not found\n", 0),
              0u);
    // With one user value the sole valid index is 0, so the index just past the end and a negative
    // one both stop.
    EXPECT_EQ(fatalMessageOf([&] { cell.getUserDefinedContent(1); }),
              "Error in <tevraPlotCell::getUserDefinedContent> :\n userContentId [1] out of bounds\n");
    EXPECT_EQ(fatalMessageOf([&] { cell.setUserDefinedContent(-1, 2.0); }),
              "Error in <tevraPlotCell::getUserDefinedContent> :\n userContentId [-1] out of bounds\n");
}

TEST_F(PlotCellTest, MonthlyValuesExistOnlyAfterTheFirstWrite) {
    tevraPlotCell cell(0, 0, 0, 0);
    EXPECT_EQ(cell.getByContent_monthly(46, 3), -1.0);
    cell.setByContent_monthly(47, 3, 12.5);
    // Writing content 47 must not make 46 look filled. A month of -1 also reads as -1 and does not
    // stop the run.
    EXPECT_EQ(cell.getByContent_monthly(46, 3), -1.0);
    EXPECT_EQ(cell.getByContent_monthly(47, 3), 12.5);
    EXPECT_EQ(cell.getByContent_monthly(47, -1), -1.0);
}

TEST_F(PlotCellTest, CouplingValuesOnlyWithCoupledHydrology) {
    tevraPlotCell::Options o;
    o.withCoupling = true;
    tevraPlotCell coupled(0, 0, 0, 0, o);
    coupled.setCouplingValue(26, 4.5);
    // Coupling contents can be reached through the general setter and getter as well as through
    // their own pair.
    coupled.setByContent(34, 1.5);
    EXPECT_EQ(coupled.getCouplingValue(26), 4.5);
    EXPECT_EQ(coupled.getByContent(34), 1.5);
    // 46 is the upper end of the range and still accepted; 47 below is the first one refused.
    coupled.setCouplingValue(46, 2.0);
    EXPECT_EQ(coupled.getCouplingValue(46), 2.0);
    // The allowed range is printed to standard output and is not looked for in the error text. The
    // inner capture just keeps the stop from ending the test.
    std::string out = testsupport::capturedStdout([&] { fatalMessageOf([&] { coupled.setCouplingValue(47, 1.0); }); });
    EXPECT_NE(out.find("ERROR when setting coupling value in cell.\n   Minimum content allowed: 26\n   Maximum content "
                       "allowed: 46\n\n          Content received: 47\n"),
              std::string::npos);
    tevraPlotCell plain(0, 0, 0, 0);
    fatalMessageOf([&] { plain.getByContent(26); });
}

TEST_F(PlotCellTest, HistoryPushesKeepThreePeriodsPerSeries) {
    tevraPlotCell::Options o;
    o.withSoilRecord = true;
    tevraPlotCell cell(0, 0, 0, 0, o);
    cell.pushHistory(1, 2, 3);
    cell.pushHistory(4, 5, 6);
    cell.pushHistory(7, 8, 9);
    // Each push gives one value to each of three series. They are stored one after the other with
    // the newest value first, so the first series holds 7, 4, 1.
    EXPECT_EQ(cell.getHistory(), (std::array<double, 9>{7, 4, 1, 8, 5, 2, 9, 6, 3}));
    cell.setByContent(11, 0.5);
    cell.setByContent(17, 0.25);
    EXPECT_EQ(cell.getN(), 0.5);
    EXPECT_EQ(cell.getByContent(17), 0.25);
}

TEST_F(PlotCellTest, OwnerAndUserFollowTheAgentsAndStatus) {
    FakeFarm owner(3, 7, 0, 0);
    // Stands on the cell's own position, which makes its distance 0; the owner at (0, 0) is 5 away
    // by the 3-4-5 triangle.
    FakeFarm tenant(4, 8, 3, 4);
    tevraPlotCell cell(3, 4, 0, 0);
    cell.setStatusRented(2);
    cell.assignToOwner(owner);
    EXPECT_EQ(cell.getPlotStatus(), 0);  // a rented plot becomes free
    EXPECT_EQ(cell.getAgentMapId(), 7);
    EXPECT_EQ(cell.getOwner(), 3);
    EXPECT_EQ(cell.getUser(), -1);
    EXPECT_EQ(cell.getDistance(), 5.0);
    // Ten more than the owner's map id 7. Once another farm is the user, its map id counts
    // instead, as the 19 for map id 9 shows below.
    EXPECT_EQ(cell.getMapColor(), 17);
    cell.assignToUser(tenant);
    EXPECT_EQ(cell.getUser(), 4);
    EXPECT_EQ(cell.getUserMapId(), 8);
    EXPECT_EQ(cell.getDistance(), 0.0);
    cell.assignToUser(owner);  // the owner's map id: the owner uses its own plot
    EXPECT_EQ(cell.getUser(), -1);
    cell.setStatusFarmstead();
    // Unlike the rented status, the farmstead status survives a new assignment to an owner.
    cell.assignToOwner(owner);
    EXPECT_EQ(cell.getPlotStatus(), 1);
    FakeFarm other(5, 9, 0, 0, 2);
    cell.setUserAgent(other);
    // Not the 5 that the same position gave for the first owner: no distance is worked out for
    // this farm.
    EXPECT_EQ(cell.getDistance(), -1.0);
    EXPECT_EQ(cell.getMapColor(), 19);
}

TEST_F(PlotCellTest, GroupContentsAndPrintOutsUseMapPositions) {
    FakeSector sector;
    // Column 3, row 4. With the sector linked, the short form prints 103, 204, while the longer
    // forms print row before column without offsets.
    tevraPlotCell cell(3, 4, 1, 2, withUserValues(0, &sector));
    parcelGroup group(settings(), 0, -1, 1, 2, 0, 0.0);
    group.addPlot(&cell);
    group.setRentTotal(30.0);
    EXPECT_EQ(cell.getByContent(103), group.getId());
    EXPECT_EQ(cell.getByContent(104), 30.0);
    cell.setSoilType(2);
    cell.setDistance(1.5);
    const std::string line = testsupport::capturedStdout([&] { cell.printShort(); });
    EXPECT_EQ(line, "Cell:103, 204; Owner: -1; User: -1; Dist: 1.5; Soil: 2; NRU: -1; Status: 0\n");
    EXPECT_EQ(cell.printToString(),
              "Plot(  4,   3): aID < -1,   2,   1>   SoilType[ 2]   NRU[-1]   Dist[ 1.50] UseType[ 0]\n");
    std::ostringstream stream;
    cell.printToStream(stream);
    EXPECT_EQ(stream.str(), cell.printToString());
    const std::string file = (dir / "plot.txt").string();
    std::FILE* f = std::fopen(file.c_str(), "w");
    cell.printToFile(f);
    // The first line is already written, so the file shows the same plot without and with the crop
    // field at its end.
    cell.setCropActivity(5);
    cell.setHasCrop();
    cell.printToFile(f);
    std::fclose(f);
    EXPECT_EQ(testsupport::readFile(file),
              "Plot(  4,   3)\taID < -1,   2,   1>\tSoilType[ 2]\tNRU[-1]\tDist[ 1.50]\tUseType[ 0]\n"
              "Plot(  4,   3)\taID < -1,   2,   1>\tSoilType[ 2]\tNRU[-1]\tDist[ 1.50]\tUseType[ 0]\tcropA[5]\n");
}

// ---- Attached assets ----------------------------------------------------------

TEST_F(PlotCellTest, AssetsFitOnlyIntoFreeCapacityWithTheTwoSnaps) {
    tevraPlotCell cell(1, 2, 0, 0);
    EXPECT_EQ(cell.attachAsset(1, 0, 50, 0, 0.6), 1);
    EXPECT_DOUBLE_EQ(cell.getFreeCapacity(0), 0.4);
    // Only 0.4 is free. The refusal returns 0 and leaves no record behind, so the count stays at
    // 1.
    EXPECT_EQ(cell.attachAsset(1, 1, 50, 0, 0.5), 0);
    EXPECT_EQ(cell.getNumberOfAssets(), 1);
    // Fills the layer exactly, and the free capacity must then be 0.0 with no rounding rest.
    EXPECT_EQ(cell.attachAsset(1, 2, 51, 0, 0.4), 1);
    EXPECT_EQ(cell.getFreeCapacity(0), 0.0);

    tevraPlotCell thirds(0, 0, 0, 0);
    for (int k = 0; k < 3; ++k) EXPECT_EQ(thirds.attachAsset(2, k, 60, 0, 0.3), 1);
    // Taking 0.3 from 1 three times leaves slightly less than 0.1 in double arithmetic, so the
    // asset of 0.1 does not fit. After the three are detached, the capacity must be exactly 1.0
    // again.
    EXPECT_EQ(thirds.getFreeCapacity(0), 0.09999999999999998);
    EXPECT_EQ(thirds.attachAsset(2, 3, 60, 0, 0.1), 0);
    for (int k = 0; k < 3; ++k) thirds.detachAsset(2, k);
    EXPECT_EQ(thirds.getFreeCapacity(0), 1.0);
    EXPECT_EQ(thirds.getNumberOfAssets(), 0);
}

TEST_F(PlotCellTest, AssetRecordsAreFoundByOwnerAndByUser) {
    setNumberOfPlotCapacityLayers(2);
    tevraPlotCell cell(1, 2, 0, 0);
    cell.attachAsset(1, 5, 50, 0, 0.5);
    cell.attachAsset(1, 6, 51, 1, 0.25);
    cell.setAssetUser(1, 5, 9, 2);
    cell.setAssetUser(1, 5, 8, 3);  // still found by its owner ids
    // The second asset was given no user, so its owner ids stand in for them.
    EXPECT_EQ(cell.getAttachedAssetUsers(), (std::vector<std::pair<int, int>>{{8, 3}, {1, 6}}));
    // Looked up by the old owner ids. The user ids 1 and 6 stay as they were, which the last two
    // columns of the printout confirm.
    cell.setAssetOwner(1, 6, 0, 4);
    const auto layer1 = cell.getAttachedAssetsOfLayer(1);
    // An assertion, not an expectation, because the next lines index the vector.
    ASSERT_EQ(layer1.size(), 1u);
    EXPECT_EQ(layer1[0].ownerAgentId, 0);
    EXPECT_EQ(layer1[0].ownerInventoryId, 4);
    EXPECT_EQ(testsupport::capturedStdout([&] { cell.printAssets(); }),
              "1\t2\t50\t0\t0.5000\t1\t5\t8\t3\n1\t2\t51\t1\t0.2500\t0\t4\t1\t6\n");
    // Detaching looks for the user ids, here the ones set last. That is why a second call with the
    // same ids finds nothing and stops.
    cell.detachAsset(8, 3);
    EXPECT_EQ(cell.getFreeCapacity(0), 1.0);
    EXPECT_EQ(fatalMessageOf([&] { cell.detachAsset(8, 3); }),
              "Error in <plot::detachAsset>: asset with userAgentId 8 and agentInventoryId 3 not attached to plot 1, "
              "2\n");
    // A layer that does not exist stops the run, whereas a lack of room merely returns 0.
    EXPECT_EQ(fatalMessageOf([&] { cell.attachAsset(1, 7, 52, 2, 0.1); }),
              "Error in <plot::attachAsset>: plotCapacitySlot 2 of asset is out of bounds!\n");
    // Drops the assets of both layers but resets the capacity of layer 0 alone; layer 1 keeps its
    // 0.75 until clearAssets() below.
    cell.clearAssetsAndFreeLayer(0);
    EXPECT_EQ(cell.getNumberOfAssets(), 0);
    EXPECT_EQ(cell.getFreeCapacity(1), 0.75);
    cell.clearAssets();
    EXPECT_EQ(cell.getFreeCapacity(1), 1.0);
}

TEST_F(PlotCellTest, GroupFreeCapacityLeavesRentedPlotsOutOnRequest) {
    tevraPlotCell a(0, 0, 0, 0), b(1, 0, 0, 0);
    parcelGroup group(settings(), 0, -1, 0, 0, 0, 0.0);
    group.addPlot(&b);
    group.addPlot(&a);
    a.attachAsset(1, 0, 50, 0, 0.25);
    b.attachAsset(1, 1, 51, 0, 0.5);
    // 0.75 left on a plus 0.5 left on b. The assets of a are listed first although b joined the
    // group first.
    EXPECT_EQ(getParcelGroupFreeCapacity(group, 0, 0), 1.25);
    EXPECT_EQ(collectParcelGroupAssets(group), (std::vector<std::pair<int, int>>{{1, 0}, {1, 1}}));
    // A duration makes the group's plots count as rented, so they add nothing unless the last
    // argument is 1.
    group.setDuration(3);
    EXPECT_EQ(getParcelGroupFreeCapacity(group, 0, 0), 0.0);
    EXPECT_EQ(getParcelGroupFreeCapacity(group, 0, 1), 1.25);
}
