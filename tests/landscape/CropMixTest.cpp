/*
 * Checks the crop mix of a soil type, a table of crop activities with areas and assigned plots,
 * and the pointer list that holds those plots. The fixture owns the plots, while lists and mixes
 * only refer to them, so clearing either must leave plots and their crop flags untouched. A mix
 * gets its entries through allocate() or addCropActivity(), and only then can values be set or
 * plots assigned. The remaining tests cover index queries, typed temporary values and the exact
 * text of printouts and files.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <memory>

#include "landscape/LandscapeTestSupport.h"
#include "landscape/crpMixClass.h"
#include "landscape/parPointlist.h"

using testsupport::capturedStdout;
using testsupport::fatalMessageOf;

namespace {
class CropMixTest : public landscapetest::LandscapeTest {
protected:
    // The plot constructor takes the column first, so the helper swaps its arguments. Each plot
    // has its own allocation, so the returned pointer stays valid while the vector grows.
    tevraPlotCell* plot(int row, int col) {
        plots.push_back(std::make_unique<tevraPlotCell>(col, row, 0, 0));
        return plots.back().get();
    }
    // The file is closed before it is read back, so that buffered text is complete.
    std::string written(const std::function<void(std::FILE*)>& write) {
        const std::string name = (dir / "mix.txt").string();
        std::FILE* f = std::fopen(name.c_str(), "w");
        write(f);
        std::fclose(f);
        return testsupport::readFile(name);
    }
    std::vector<std::unique_ptr<tevraPlotCell>> plots;
};
}  // namespace

TEST_F(CropMixTest, PointerListsKeepDuplicatesAndNeverTouchThePlots) {
    parPointlist list;
    MatrixDouble m(2, 3);
    list.toMatrix(m);
    EXPECT_EQ(m.getValue(1, 2), -1.0);
    EXPECT_EQ(capturedStdout([&] { list.printOnScreen(); }), "End of list\n");
    // True for an empty list, as no plot contradicts the expected flag.
    EXPECT_TRUE(list.checkHasCrop(settings(), true));
    tevraPlotCell* a = plot(4, 5);
    tevraPlotCell* b = plot(6, 7);
    a->setHasCrop();
    list.append(a);
    list.append(b);
    list.append(a);
    EXPECT_EQ(list.getLength(), 3);
    // The search compares plots, not entries: the third entry points to the same plot as the
    // first, so index 0 is returned.
    EXPECT_EQ(list.indexOf(list.getFirst()->getNext()->getNext()), 0);
    MatrixDouble rows(3, 3);
    list.toMatrix(rows);
    EXPECT_EQ(rows.getValue(1, 0), 6.0);
    EXPECT_EQ(rows.getValue(1, 1), 7.0);
    EXPECT_EQ(rows.getValue(1, 2), -1.0);
    // Plot b has no crop, which is enough for the whole check to fail. The printout gives the flag
    // found and the flag expected.
    std::string out = capturedStdout([&] { EXPECT_FALSE(list.checkHasCrop(settings(), true)); });
    EXPECT_EQ(out, "\nError while checking <get_hasCrop>\nActually: 0 - Should be: 1\n");
    EXPECT_EQ(list.checkLength(), 3);
    list.clearList();
    EXPECT_EQ(list.getLength(), 0);
    // Clearing drops the entries only, and the plot keeps its flag.
    EXPECT_TRUE(a->get_hasCrop());
    EXPECT_EQ(capturedStdout([&] { list.clearList(); }), "");
}

TEST_F(CropMixTest, EntriesAreAddedWithNewEntryValuesAndKeepTheirPlotsWhenTheMixGrows) {
    crpMixClass mix(settings(), 2);
    EXPECT_EQ(mix.getSoilType(), 2);
    EXPECT_EQ(mix.getMonth(), -1);
    mix.allocate(2);
    // Allocated entries start with -1 for crop and area and with an empty plot list.
    EXPECT_EQ(mix.getCropActivity(1), -1);
    EXPECT_EQ(mix.getArea(1), -1.0);
    EXPECT_EQ(mix.getNumberOfParcels(1), 0);
    mix.setCropActivity(0, 11);
    mix.setArea(0, 3.0);
    mix.setRemainingArea(0, 3.0);
    tevraPlotCell* p = plot(1, 2);
    mix.addParcelToActivity(0, p);
    // Appended behind the two allocated entries at index 2, with the remaining area starting equal
    // to the area.
    mix.addCropActivity(30, 7, 2, 1.5);
    EXPECT_EQ(mix.getNumberOfActivities(), 3);
    EXPECT_EQ(mix.getRemainingArea(2), 1.5);
    EXPECT_EQ(mix.getTempValue(2), -1.0);
    // Growing the table must carry over the plot list of entry 0, including the very same plot
    // pointer.
    EXPECT_EQ(mix.getNumberOfParcels(0), 1);
    EXPECT_EQ(mix.getParcelList(0).getFirst()->getPlot(), p);
    // Takes off the size of one plot, which turns 3.0 into 2.0 here.
    mix.subtractPlotFromArea(0);
    EXPECT_EQ(mix.getRemainingArea(0), 2.0);

    crpMixClass empty(settings());
    empty.addCropActivity(5, 1, 0, 4.0);
    EXPECT_EQ(empty.getRemainingArea(0), empty.getArea(0));
}

TEST_F(CropMixTest, IndexQueriesTakeTheFirstOfEqualValuesAndIgnoreNonPositiveRests) {
    crpMixClass mix(settings());
    EXPECT_EQ(mix.getIndexOfLargestRemainingArea(), -1);
    EXPECT_EQ(mix.getIndexOfSmallestRemainingArea(), -1);
    mix.addCropActivity(1, 1, 0, 0.0);
    // With no positive rest at all the first entry is returned; -1 is reserved for a mix without
    // entries.
    EXPECT_EQ(mix.getIndexOfSmallestRemainingArea(), 0);
    // The rests are now 0, 2, 5, 2, 5 and -1. The largest, 5, first occurs at index 2 and the
    // smallest positive one, 2, at index 1. The total includes the negative rest: 14 - 1 = 13.
    for (double rest : {2.0, 5.0, 2.0, 5.0, -1.0}) mix.addCropActivity(1, 1, 0, rest);
    EXPECT_EQ(mix.getIndexOfLargestRemainingArea(), 2);
    EXPECT_EQ(mix.getIndexOfSmallestRemainingArea(), 1);
    EXPECT_EQ(mix.getTotalRemainingArea(), 13.0);
    crpMixClass none(settings());
    none.addCropActivity(1, 1, 0, 0.0);
    none.addCropActivity(1, 1, 0, -2.0);
    // The first entry is returned although -2.0 at index 1 is smaller.
    EXPECT_EQ(none.getIndexOfSmallestRemainingArea(), 0);
}

TEST_F(CropMixTest, TemporaryValuesCarryTheirContentType) {
    crpMixClass mix(settings());
    mix.allocate(2);
    mix.clearTemp();
    // After clearing, a read with type 99 passes and yields -1. Once a value is stored under 47, a
    // read with 46 is fatal, which prevents mistaking one quantity for another.
    EXPECT_EQ(mix.getValueFromTemp_withCropIndex(99, 1), -1.0);
    mix.setValueInTemp_withCropIndex(47, 1, 2.5);
    EXPECT_EQ(mix.getValueFromTemp_withCropIndex(47, 1), 2.5);
    EXPECT_EQ(fatalMessageOf([&] { mix.getValueFromTemp_withCropIndex(46, 1); }),
              "Error in  <getValueFromTemp_withCropIndex>\ncontentType is inconsistent\n");
    mix.setValueByContent(22, 0, 12.9);
    // The fraction is cut off, not rounded: 12.9 comes back as 12.
    EXPECT_EQ(mix.getValueByContent(22, 0), 12.0);
    EXPECT_EQ(fatalMessageOf([&] { mix.getValueByContent(23, 0); }), "Content type not implemented\n");
    EXPECT_EQ(fatalMessageOf([&] { mix.setValueByContent(100, 0, 1.0); }), "Content type not implemented\n");
}

TEST_F(CropMixTest, PlotsOfAnActivityAsMatrixAndTheCropFlagCheck) {
    crpMixClass mix(settings());
    mix.allocate(2);
    MatrixDouble m(1, 1);
    // Without plots the result is 0 and the matrix keeps its row; with one plot it is resized to
    // one row of three columns.
    EXPECT_EQ(mix.parcelListToMatrix(0, m), 0);
    EXPECT_EQ(m.getRows(), 1);
    tevraPlotCell* a = plot(3, 4);
    mix.addParcelToActivity(1, a);
    EXPECT_EQ(mix.parcelListToMatrix(1, m), 1);
    EXPECT_EQ(m.getRows(), 1);
    EXPECT_EQ(m.getCols(), 3);
    EXPECT_EQ(m.getValue(0, 0), 3.0);
    EXPECT_EQ(fatalMessageOf([&] { mix.checkHasCrop(0, true); }), "Error: no parcel assigned to crop activity\n");
    a->setHasCrop();
    // The same call passes once the only assigned plot carries the flag, though activity 0 still
    // has no plot.
    mix.checkHasCrop(0, true);
    mix.freeArrays();
    EXPECT_EQ(mix.getNumberOfActivities(), 0);
    EXPECT_TRUE(a->get_hasCrop());
}

TEST_F(CropMixTest, PrintOutsAndFiles) {
    crpMixClass empty(settings());
    EXPECT_EQ(capturedStdout([&] { empty.printOnScreen(); }), "");
    EXPECT_EQ(written([&](std::FILE* f) {
                  empty.writeToFile(f, 0);
                  empty.writeParcelsToFile(f, 0);
              }),
              "");
    crpMixClass mix(settings(), 1);
    mix.addCropActivity(12, 40, 2, 1.5);
    mix.addParcelToActivity(0, plot(2, 3));
    // The leading 4 is the number passed in, not the mix's own soil type 1. Then follow crop 12,
    // the values 40 and 2, area, remaining area and the count of plots.
    EXPECT_EQ(written([&](std::FILE* f) { mix.writeToFile(f, 4); }), "4\t12\t40\t2\t1.500000\t1.500000\t1\t\n");
    EXPECT_EQ(written([&](std::FILE* f) { mix.writeParcelsToFile(f, 4); }),
              "Soil 4\tCrpA 12\tPixl 1\n"
              "Plot(  2,   3)\taID < -1,   0,   0>\tSoilType[-1]\tNRU[-1]\tDist[ 0.00]\tUseType[ 0]\n\n");
    // The screen output uses the mix's own soil type, 1, unlike the two files above.
    EXPECT_EQ(
        capturedStdout([&] { mix.printOnScreen(); }),
        "\n-----------------------------------\nSoil Type    :\t1\nNumber of Act:\t1\nTotal Area Cr:\t1.5\nRest Area "
        "NOT:\t1.5\nMonth:\t-1\n\n\ncrA             ---    12\t\naHa             --- 1.50\t\naHaRest         --- "
        "1.50\t\nIPGvec          ---     2\t\nlenParcelList   ---     1\t\n");
    crpMixNRU record(2, 3);
    EXPECT_EQ(record.count, 2);
    EXPECT_EQ(record.fertiliser[1].size(), 3u);
}
