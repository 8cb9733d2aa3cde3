// A crop mix: the crop activities selected for one soil type (or natural
// resource unit) with their LP columns, priorities, planned and remaining
// areas, the plots each activity received and one temporary value per
// activity; and crpMixNRU, the data of one NRU handed to the soil model.
#pragma once

#include <array>
#include <cstdio>
#include <vector>

#include "crops/SoilNutrientRecords.h"
#include "landscape/parPointlist.h"
#include "utilities/MatrixDouble.h"

class SettingsHandler;
class tevraPlotCell;

// Holds a reference to the settings, which must therefore outlive the mix. Copying is disabled.
class crpMixClass {
public:
    explicit crpMixClass(const SettingsHandler& runSettings) : runSettings(runSettings) { init(); }
    crpMixClass(const SettingsHandler& runSettings, int soil) : runSettings(runSettings) {
        init();
        // Must follow init(), which sets soilType to 0.
        soilType = soil;
    }
    ~crpMixClass() { freeArrays(); }
    crpMixClass(const crpMixClass&) = delete;
    crpMixClass& operator=(const crpMixClass&) = delete;

    void init();
    void allocate(int n);
    void freeArrays();
    void addCropActivity(int cropActivity, int lpColumn, int priority, double area);

    // ---- Entries (index not range-tested) ----------------------------------
    int getCropActivity(int i) const { return crA[idx(i)]; }
    void setCropActivity(int i, int v) { crA[idx(i)] = v; }
    int getLpColumn(int i) const { return LPcol[idx(i)]; }
    void setLpColumn(int i, int v) { LPcol[idx(i)] = v; }
    int getPriority(int i) const { return IPGvec[idx(i)]; }
    void setPriority(int i, int v) { IPGvec[idx(i)] = v; }
    double getArea(int i) const { return aHa[idx(i)]; }
    // Changes the planned area alone; the remaining area has its own setter, and the stored total
    // waits for updateTotalArea.
    void setArea(int i, double v) { aHa[idx(i)] = v; }
    double getRemainingArea(int i) const { return aHaRest[idx(i)]; }
    void setRemainingArea(int i, double v) { aHaRest[idx(i)] = v; }
    // Returns the counter, not the length of the plot list; incrementPixels can make the two
    // differ.
    int getNumberOfParcels(int i) const { return lenParcelList[idx(i)]; }
    // Counts a plot without listing it, unlike addParcelToActivity, which does both.
    void incrementPixels(int i) { ++lenParcelList[idx(i)]; }
    double getTempValue(int i) const { return temp[idx(i)]; }
    int getNumberOfActivities() const { return count; }
    int getSoilType() const { return soilType; }
    void setSoilType(int t) { soilType = t; }
    int getMonth() const { return month; }
    const parPointlist& getParcelList(int i) const { return parcelPointer[idx(i)]; }

    // ---- Areas ----------------------------------------------------------------
    void subtractPlotFromArea(int i);
    void updateTotalArea();
    void updateTotalRemainingArea();
    double getTotalArea() const { return totalArea; }
    // The sum as of the last updateTotalRemainingArea; getTotalRemainingArea adds up the current
    // entries instead.
    double getStoredTotalRemainingArea() const { return totalRemainingArea; }
    double getTotalRemainingArea() const;
    int getIndexOfLargestRemainingArea() const;
    int getIndexOfSmallestRemainingArea() const;

    // ---- Plots -----------------------------------------------------------------
    void addParcelToActivity(int i, tevraPlotCell* plot);
    void clearParcelLists();
    void checkHasCrop(int ignored, bool expected) const;
    int parcelListToMatrix(int i, MatrixDouble& matrix) const;
    void printParcelList(int i) const { parcelPointer[idx(i)].printOnScreen(); }
    void printParcelList2(int i) const { parcelPointer[idx(i)].printOnScreen(); }

    // ---- Values by content type ------------------------------------------------------
    void setValueInTemp_withCropIndex(int contentType, int i, double value);
    double getValueFromTemp_withCropIndex(int contentType, int i) const;
    void clearTemp();
    double getValueByContent(int content, int i) const;
    void setValueByContent(int content, int i, double value);

    // ---- Printing and files ---------------------------------------------------------
    void printOnScreen();
    void writeToFile(std::FILE* file, int mixIndex) const;
    void writeParcelsToFile(std::FILE* file, int mixIndex) const;

private:
    // Converts without a range test: a negative i turns into a huge index, so callers must keep i
    // from 0 to count - 1.
    static std::size_t idx(int i) { return static_cast<std::size_t>(i); }

    const SettingsHandler& runSettings;
    int soilType = 0;
    // Loops over the activities run to this number, so it has to change together with the vectors.
    int count = 0;
    int month = -1;
    double totalArea = 0.0;
    double totalRemainingArea = 0.0;
    // From here on, the vectors with one entry per activity must keep the same length and order.
    std::vector<int> crA;
    std::vector<int> LPcol;
    std::vector<int> IPGvec;
    std::vector<double> aHa;
    // Area still to be given to plots; starts at the planned area in addCropActivity and drops by
    // one plot size with each subtractPlotFromArea.
    std::vector<double> aHaRest;
    // Number of plots counted per activity, kept apart from the lists in parcelPointer.
    std::vector<int> lenParcelList;
    std::vector<parPointlist> parcelPointer;
    // Content type of the values in temp. 1140 means that none has been written, so it cannot
    // serve as a real type here: getValueFromTemp_withCropIndex would answer -1 for it.
    int tempContentType = 1140;
    // One working value per activity, -1 where nothing was set.
    std::vector<double> temp;
};
