#include "landscape/tevraPlotCell.h"

tevraPlotCell::tevraPlotCell(int c, int r, int catchment, int sector)
    : col(c), row(r), catchmentIdx(catchment), sectorIdx(sector) {}
