/*
 * Keeps the crop activities of one mix in parallel vectors: index i means the same activity in
 * each of them, and count is their shared length. Entries are appended with addCropActivity, or
 * sized by allocate and then filled through the setters. Handing out a plot takes two separate
 * calls, one lowering the remaining area and one listing the plot. The total areas are stored sums
 * that do not follow the entries until an update method runs. The temporary values share a single
 * content type for the whole mix.
 */
#include "landscape/crpMixClass.h"

#include <cstdio>
#include <iostream>

#include "base/ErrorChannel.h"
#include "base/SettingsHandler.h"
#include "landscape/tevraPlotCell.h"

void crpMixClass::init() {
    soilType = 0;
    count = 0;
    crA.clear();
    LPcol.clear();
    IPGvec.clear();
    aHa.clear();
    aHaRest.clear();
    lenParcelList.clear();
    parcelPointer.clear();
    temp.clear();
    totalArea = 0.0;
    totalRemainingArea = 0.0;
    month = -1;
    tempContentType = 1140;
}

// Discards all former entries and makes n placeholders of -1 with a parcel count of 0. A later
// addCropActivity appends behind them: after allocate(3) it writes index 3 and count becomes 4.
void crpMixClass::allocate(int n) {
    count = n;
    const auto size = static_cast<std::size_t>(n > 0 ? n : 0);
    crA.assign(size, -1);
    LPcol.assign(size, -1);
    aHa.assign(size, -1.0);
    IPGvec.assign(size, -1);
    temp.assign(size, -1.0);
    aHaRest.assign(size, -1.0);
    // Clearing first gives every activity a new list; resize alone would keep the lists already
    // there.
    parcelPointer.clear();
    parcelPointer.resize(size);
    lenParcelList.assign(size, 0);
}

void crpMixClass::freeArrays() {
    crA.clear();
    aHa.clear();
    LPcol.clear();
    aHaRest.clear();
    IPGvec.clear();
    temp.clear();
    lenParcelList.clear();
    clearParcelLists();
    parcelPointer.clear();
    count = 0;
}

// The whole area is still unassigned at the start, so aHaRest begins equal to aHa. All eight
// vectors must grow together, or index i would no longer mean one activity.
void crpMixClass::addCropActivity(int cropActivity, int lpColumn, int priority, double area) {
    crA.push_back(cropActivity);
    LPcol.push_back(lpColumn);
    IPGvec.push_back(priority);
    aHa.push_back(area);
    aHaRest.push_back(area);
    temp.push_back(-1.0);
    lenParcelList.push_back(0);
    parcelPointer.emplace_back();
    ++count;
}

// The result is not held at zero: with a plot size of 1.0, an area of 2.5 goes to 1.5, 0.5 and
// then -0.5.
void crpMixClass::subtractPlotFromArea(int i) { aHaRest[idx(i)] -= runSettings.getPlotSize(); }

void crpMixClass::updateTotalArea() {
    totalArea = 0.0;
    for (double a : aHa) totalArea += a;
}

void crpMixClass::updateTotalRemainingArea() { totalRemainingArea = getTotalRemainingArea(); }

double crpMixClass::getTotalRemainingArea() const {
    double sum = 0.0;
    for (double a : aHaRest) sum += a;
    return sum;
}

// The strict comparison gives ties to the lowest index: areas 1.0, 3.0, 3.0 return 1. A single
// activity is returned without a look at its area; an empty mix gives -1.
int crpMixClass::getIndexOfLargestRemainingArea() const {
    if (count == 0) return -1;
    if (count == 1) return 0;
    int best = 0;
    double bestValue = -99999.9;
    for (int i = 0; i < count; ++i)
        if (aHaRest[idx(i)] > bestValue) {
            bestValue = aHaRest[idx(i)];
            best = i;
        }
    return best;
}

// Used-up areas are passed over: 2.0, 0.0, 0.5 return 2. If no area is above zero the result is 0.
int crpMixClass::getIndexOfSmallestRemainingArea() const {
    if (count == 0) return -1;
    if (count == 1) return 0;
    int best = 0;
    double bestValue = 999999.9;
    for (int i = 0; i < count; ++i)
        if (aHaRest[idx(i)] < bestValue && aHaRest[idx(i)] > 0.0) {
            bestValue = aHaRest[idx(i)];
            best = i;
        }
    return best;
}

void crpMixClass::addParcelToActivity(int i, tevraPlotCell* plot) {
    parcelPointer[idx(i)].append(plot);
    ++lenParcelList[idx(i)];
}

void crpMixClass::clearParcelLists() {
    for (parPointlist& list : parcelPointer)
        if (list.checkLength() > 0) list.clearList();
}

void crpMixClass::checkHasCrop(int /*ignored*/, bool expected) const {
    for (int i = 0; i < count; ++i) {
        const parPointlist& list = parcelPointer[idx(i)];
        if (list.getLength() > 0 && !list.checkHasCropOfPlots(runSettings, expected, i)) {
            fail("Error: no parcel assigned to crop activity\n");
        }
    }
}

// With no plots listed the matrix is left untouched, so callers must go by the returned row count
// and not by the matrix size.
int crpMixClass::parcelListToMatrix(int i, MatrixDouble& matrix) const {
    const parPointlist& list = parcelPointer[idx(i)];
    const int n = list.getLength();
    if (n == 0) return 0;
    matrix.resize(n, 3);
    list.toMatrix(matrix);
    return n;
}

// The content type is stored once for all activities, so call clearTemp before starting on another
// type; otherwise values written earlier are taken for the new one.
void crpMixClass::setValueInTemp_withCropIndex(int contentType, int i, double value) {
    if (runSettings.getTestFlag(TestFlag::CellAllocationOutputs))
        std::cout << "   (cont: " << contentType << ")            Activity [" << i << "]\t: " << crA[idx(i)]
                  << "\t val: " << value << std::endl;
    temp[idx(i)] = value;
    tempContentType = contentType;
}

// Gives -1 while nothing has been written since the last clearTemp, whatever type is asked for.
// After that the type must match the one last written.
double crpMixClass::getValueFromTemp_withCropIndex(int contentType, int i) const {
    if (tempContentType == 1140) return -1.0;
    if (contentType != tempContentType) {
        fail("Error in  <getValueFromTemp_withCropIndex>\ncontentType is inconsistent\n");
    }
    return temp[idx(i)];
}

void crpMixClass::clearTemp() {
    for (double& t : temp) t = -1.0;
    tempContentType = 1140;
}

double crpMixClass::getValueByContent(int content, int i) const {
    if (content != 22) {
        fail("Content type not implemented\n");
    }
    return static_cast<double>(crA[idx(i)]);
}

// Content 22, the crop activity, is the one content accepted. The value is cut to an integer, so
// 3.9 is stored as 3.
void crpMixClass::setValueByContent(int content, int i, double value) {
    if (content != 22) {
        fail("Content type not implemented\n");
    }
    crA[idx(i)] = static_cast<int>(value);
}

// Not const, because it refreshes the stored total area before printing it.
void crpMixClass::printOnScreen() {
    if (count < 1) return;
    updateTotalArea();
    std::cout << "\n-----------------------------------\n";
    std::cout << "Soil Type    :\t" << soilType << "\n";
    std::cout << "Number of Act:\t" << count << "\n";
    std::cout << "Total Area Cr:\t" << totalArea << "\n";
    std::cout << "Rest Area NOT:\t" << getTotalRemainingArea() << "\n";
    std::cout << "Month:\t" << month << "\n";
    if (month >= 0) std::cout << "(actual month:)\t" << month << "\n";
    std::cout << "\n";
    // The heading goes through std::cout and the rows through printf; flushing here keeps the two
    // in order.
    std::cout.flush();
    // The format must fit the getter's return type, %5d for int and %3.2f for double, since printf
    // cannot convert a mismatch.
    auto row = [&](const char* label, auto getter, const char* format) {
        std::printf("\n%s", label);
        for (int i = 0; i < count; ++i) {
            std::printf(format, getter(i));
            std::printf("\t");
        }
    };
    row(
        "crA             --- ", [&](int i) { return crA[idx(i)]; }, "%5d");
    row(
        "aHa             --- ", [&](int i) { return aHa[idx(i)]; }, "%3.2f");
    row(
        "aHaRest         --- ", [&](int i) { return aHaRest[idx(i)]; }, "%3.2f");
    row(
        "IPGvec          --- ", [&](int i) { return IPGvec[idx(i)]; }, "%5d");
    row(
        "lenParcelList   --- ", [&](int i) { return lenParcelList[idx(i)]; }, "%5d");
    std::printf("\n");
    std::fflush(stdout);
}

void crpMixClass::writeToFile(std::FILE* file, int mixIndex) const {
    for (int i = 0; i < count; ++i)
        std::fprintf(file, "%d\t%d\t%d\t%d\t%f\t%f\t%d\t\n", mixIndex, crA[idx(i)], LPcol[idx(i)], IPGvec[idx(i)],
                     aHa[idx(i)], aHaRest[idx(i)], lenParcelList[idx(i)]);
}

// The count in the heading comes from lenParcelList, while the plots below it come from the list
// itself.
void crpMixClass::writeParcelsToFile(std::FILE* file, int mixIndex) const {
    for (int i = 0; i < count; ++i) {
        std::fprintf(file, "Soil %d\tCrpA %d\tPixl %d\n", mixIndex, crA[idx(i)], lenParcelList[idx(i)]);
        if (parcelPointer[idx(i)].checkLength() > 0) parcelPointer[idx(i)].writeToFile(file);
        std::fprintf(file, "\n");
    }
}
