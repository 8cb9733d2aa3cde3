// One plot of land: a raster cell of a sector's landscape. So far only what
// the agents that hold plots ask of it: its position and soil type.
#pragma once

class tevraPlotCell {
public:
    tevraPlotCell(int col, int row, int catchmentIdx, int sectorIdx);

    int getCol() const { return col; }
    int getRow() const { return row; }
    int getCatchmentIdx() const { return catchmentIdx; }
    int getSectorIdx() const { return sectorIdx; }
    int getSoilType() const { return soilType; }
    void setSoilType(int t) { soilType = t; }

private:
    int col;
    int row;
    int catchmentIdx;
    int sectorIdx;
    int soilType = -1;
};
