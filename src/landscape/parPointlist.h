// The plots on which one crop activity of a crop mix has been planted. The
// list only points to the plots; they belong to their sector's landscape.
#pragma once

#include <cstdio>
#include <deque>

#include "utilities/MatrixDouble.h"

class CropWater;
class SettingsHandler;
class tevraPlotCell;

class parPointNode {
public:
    tevraPlotCell* getPlot() const { return plot; }
    parPointNode* getNext() const { return next; }
    parPointNode* getPrevious() const { return previous; }
    void setPlot(tevraPlotCell* p) { plot = p; }
    void setNext(parPointNode* n) { next = n; }
    void setPrevious(parPointNode* p) { previous = p; }

private:
    parPointNode* next = nullptr;
    parPointNode* previous = nullptr;
    tevraPlotCell* plot = nullptr;
};

class parPointlist {
public:
    parPointlist() = default;
    ~parPointlist();
    parPointlist(const parPointlist&) = delete;
    parPointlist& operator=(const parPointlist&) = delete;
    // Moving keeps the elements where they are (a crop mix that grows moves
    // its lists to the new entries unchanged).
    parPointlist(parPointlist&& other) noexcept;
    parPointlist& operator=(parPointlist&& other) noexcept;

    void append(tevraPlotCell* plot);
    void clearList();
    // Row and column of each plot into columns 0 and 1; everything else -1.
    void toMatrix(MatrixDouble& matrix) const;
    void printOnScreen() const;
    void writeToFile(std::FILE* file) const;
    // Screen trace of a plot whose irrigation value of the month is about to
    // be set: the owning farm household's irrigation data, plots by soil
    // type and plot list, then the plot and the value. Only planted plots of
    // irrigated crop activities are traced; the owner must be a farm
    // household.
    void traceIrrigationUpdateOfPlot(const CropWater& cropWater, const tevraPlotCell& plot, int month,
                                     double value) const;
    // Position of the first element whose plot lies where the given one's does.
    int indexOf(const parPointNode* element) const;
    // Elements counted along the links; a count that differs from the stored
    // length is reported and waits for a key.
    int checkLength() const;
    int getLength() const { return length; }
    bool checkHasCrop(const SettingsHandler& runSettings, bool expected) const {
        return checkHasCropOfPlots(runSettings, expected, -1);
    }
    bool checkHasCropOfPlots(const SettingsHandler& runSettings, bool expected, int activityIndex) const;
    parPointNode* getFirst() const { return first; }

private:
    int length = 0;
    parPointNode* first = nullptr;
    parPointNode* last = nullptr;
    std::deque<parPointNode> nodes;  // owns the elements; appending keeps them in place
};
