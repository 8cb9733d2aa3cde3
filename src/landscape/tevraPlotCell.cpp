#include "landscape/tevraPlotCell.h"

#include <cmath>
#include <iostream>

#include "base/ErrorChannel.h"
#include "base/SettingsHandler.h"

namespace {
constexpr int CONTENT_NOT_FOUND = 1137;

[[noreturn]] void refuse(const char* operation, int content) {
    const std::string name = getContentName(content);
    if (content == CONTENT_NOT_FOUND)
        setErrorMessage("Error in <tevraPlotCell::%s>\nGIS-type content not found\n%s\n", operation,
                        name.c_str());
    else
        setErrorMessage("Error in <tevraPlotCell::%s>\nContent of this type not implemented\n%s\n",
                        operation, name.c_str());
    exitWithError();
}

int truncated(double v) { return static_cast<int>(v); }
}  // namespace

tevraPlotCell::tevraPlotCell(int col, int row, int catchmentIdx, int sectorIdx, const Options& options)
    : col(col),
      row(row),
      sectorIdx(sectorIdx),
      catchmentIdx(catchmentIdx),
      cellUserDefined(options.numUserDefined > 0 ? options.numUserDefined : 0, -1.0),
      hasSoilRecord(options.withSoilRecord) {}

double& tevraPlotCell::soilValue(int content) {
    if (!hasSoilRecord) refuse("getByContent", content);
    return soil[static_cast<std::size_t>(content - 11)];
}

double tevraPlotCell::getByContent(int content) const {
    switch (content) {
        case 0: return farmsteadID;
        case 1: return agentMapID;
        case 2: return soilType;
        case 3: return cluID;
        case 4: return nwID;
        case 5: return popID;
        case 6: return mapColor;
        case 7: return distance;
        case 8: return userMapID;
        case 9: return sectorIdx;
        case 11: case 12: case 13: case 14: case 15: case 16: case 17:
            return const_cast<tevraPlotCell*>(this)->soilValue(content);
        case 22: return cropAct;
        case 23: return precipitation;
        case 100: return yield;
        case 101: return cropIndex;
        case 1141: return -1.0;
        case 47:
            setErrorMessage("Error in tevraPlotCell::getByContent\nUse <getByContent_monthly(Content "
                            "cont)> as generic function\nor <getMonthlyIrrigationQuantity(m);) for "
                            "monthly irrigation value)");
            exitWithError();
        case 102:
            setErrorMessage("Error in <tevraPlotCell::getByContent>\nFunction not implemented for "
                            "%s,\nuse <tevraPlotCell::tevraPlotCell::getUserDefinedContent()> instead!\n",
                            getContentName(content).c_str());
            exitWithError();
        default: refuse("getByContent", content);
    }
}

void tevraPlotCell::setByContent(int content, double value) {
    switch (content) {
        case 0: farmsteadID = truncated(value); return;
        case 1: agentMapID = truncated(value); return;
        case 2: soilType = truncated(value); return;
        case 3: cluID = truncated(value); return;
        case 4: nwID = truncated(value); return;
        case 5: popID = truncated(value); return;
        case 6: mapColor = truncated(value); return;
        case 7: distance = value; return;
        case 8: userMapID = truncated(value); return;
        case 9: sectorIdx = truncated(value); return;
        case 11: case 12: case 13: case 14: case 15: case 16: case 17:
            if (!hasSoilRecord) refuse("setByContent", content);
            soil[static_cast<std::size_t>(content - 11)] = value;
            return;
        case 22: cropAct = truncated(value); return;
        case 23: precipitation = value; return;
        case 100: yield = value; return;
        case 101: cropIndex = truncated(value); return;
        default: refuse("setByContent", content);
    }
}

double tevraPlotCell::getByContent_monthly(int content, int month) const {
    if (month < 0 || monthlyValues.rows() == 0) return -1.0;
    return monthlyValues.getValue(content - 46, month);
}

void tevraPlotCell::setByContent_monthly(int content, int month, double value) {
    if (monthlyValues.rows() == 0) monthlyValues.resizeAndFill(2, 12, -1.0);
    monthlyValues.setValue(content - 46, month, value);
}

void tevraPlotCell::checkUserIndex(int index) const {
    if (index < 0 || index >= static_cast<int>(cellUserDefined.size())) {
        setErrorMessage("Error in <tevraPlotCell::getUserDefinedContent> :\n userContentId [%d] out of bounds\n",
                        index);
        exitWithError();
    }
}

double tevraPlotCell::getUserDefinedContent(int index) const {
    checkUserIndex(index);
    return cellUserDefined[static_cast<std::size_t>(index)];
}

void tevraPlotCell::setUserDefinedContent(int index, double value) {
    checkUserIndex(index);
    cellUserDefined[static_cast<std::size_t>(index)] = value;
}

void tevraPlotCell::setSoilNutrients(const std::array<double, 5>& values) {
    if (!hasSoilRecord) refuse("setByContent", 11);
    for (std::size_t i = 0; i < values.size(); ++i) soil[i] = values[i];
}

void tevraPlotCell::printDetails() const {
    std::cout << "Cell:" << col << ", " << row << std::endl;
    std::cout << "   farmsteadID: " << farmsteadID << std::endl;
    std::cout << "   agentMapID: " << agentMapID << std::endl;
    std::cout << "   SoilType: " << soilType << std::endl;
    std::cout << "   PlotStatus: " << plotStatus << std::endl;
    if (popID != -1) std::cout << "popID: " << popID << std::endl;
    if (cluID != -1) std::cout << "cluID: " << cluID << std::endl;
    if (nwID != -1) std::cout << " nwID: " << nwID << std::endl;
}
