// One raster cell of a sector's landscape and one plot of land. This is the
// least form the sectors need today: the GIS contents addressed by content
// id, the farmstead status, the crop fields that map exports read, the soil
// values of the soil-nutrient model and the user-defined values. Ownership,
// rentals, parcel groups, attached assets and the soil-process state grow
// here with the landscape's own code.
#pragma once

#include <array>
#include <vector>

#include "utilities/MatrixDouble.h"

class tevraPlotCell {
public:
    // What every cell of one grid shares: whether the soil record exists
    // (soil-nutrient model) and how many user-defined values a cell holds.
    struct Options {
        bool withSoilRecord = false;
        int numUserDefined = 0;
    };

    tevraPlotCell(int col, int row, int catchmentIdx, int sectorIdx, const Options& options);

    int getCol() const { return col; }
    int getRow() const { return row; }
    int getX() const { return col; }
    int getY() const { return row; }
    int getSectorIdx() const { return sectorIdx; }
    int getCatchmentId() const { return catchmentIdx; }
    int getSoilType() const { return soilType; }
    int getFarmsteadId() const { return farmsteadID; }
    int getAgentMapId() const { return agentMapID; }
    int getPlotStatus() const { return plotStatus; }

    // Value of a content (content ids of the content-name table); refused
    // contents stop the run.
    double getByContent(int content) const;
    void setByContent(int content, double value);
    void setByContentInt(int content, int value) { setByContent(content, static_cast<double>(value)); }

    // Monthly contents 46 and 47 by month; -1 before the first write.
    double getByContent_monthly(int content, int month) const;
    void setByContent_monthly(int content, int month, double value);

    double getUserDefinedContent(int index) const;
    void setUserDefinedContent(int index, double value);

    // N, P, K, A and C of the soil record, in this order.
    void setSoilNutrients(const std::array<double, 5>& values);

    void setStatusFarmstead() { plotStatus = 1; }

    void printDetails() const;

private:
    void checkUserIndex(int index) const;
    double& soilValue(int content);

    int col;
    int row;
    int farmsteadID = -1;
    int agentMapID = -1;
    int userMapID = -1;
    double distance = 0.0;
    int soilType = -1;
    int mapColor = -1;
    int popID = -1;
    int cluID = -1;
    int nwID = -1;
    int sectorIdx;
    int catchmentIdx;
    std::vector<double> cellUserDefined;
    int plotStatus = 0;
    int cropAct = -1;
    int cropIndex = -1;
    double yield = -1.0;
    bool hasSoilRecord = false;
    std::array<double, 7> soil{};  // N, P, K, A, C, SL, Se
    double precipitation = -1.0;
    MatrixDouble monthlyValues;
};
