// One irrigation sector of a catchment: its landscape, agents, inflow shares
// and hydraulic parameters.
#pragma once
#include <string>
#include <vector>

#include "utilities/MatrixDouble.h"

class scuenca;
class CropWater;
class CropPrecipitation;
class CropPotentialETr;
class CropFloodFactor;

class sector {
public:
    sector(const std::string& name, int catchmentID, scuenca* parentCatchment, int sectorNumber,
           CropWater* cropWater, CropPrecipitation* cropPrecipitation, CropPotentialETr* cropPotentialETr,
           CropFloodFactor* cropFloodFactor);
    virtual ~sector() = default;
    sector(const sector&) = delete;
    sector& operator=(const sector&) = delete;

    virtual void setInflows(const MatrixDouble& shares, const MatrixDouble& capacities);
    virtual void setSectorSeed(int seed);
    virtual int getSectorSeed() const { return sectorSeed; }
    virtual int getSectorNumber() const { return sectorNumber; }
    virtual int getCatchmentID() const { return catchmentID; }
    virtual int getGisId() const { return GISID; }
    virtual int getNumberOfAgents() const { return numberOfAgents; }
    virtual void setGisId(int id) { GISID = id; }
    virtual void createAgentsInSector() {}
    virtual void initializeAgentsAfterCreation() {}
    virtual double getReUseCoefficient() const { return U_j; }
    virtual double getWaterSystemEfficiency() const { return w_eff; }
    virtual const std::string& getName() const { return secName; }
    virtual double getCanalEfficiency() const { return canalEfficiency; }
    virtual void setCanalEfficiency(double x) { canalEfficiency = x; }
    virtual void setB_j(double x) { b_j = x; }
    virtual void setG_j(double x) { g_j = x; }
    virtual void printLandscapeAll() const {}
    virtual void setReUseCoefficient(double x) { U_j = x; }
    virtual void setWaterSystemEfficiency(double x) { w_eff = x; }

    int getNumberOfInflows() const { return static_cast<int>(totalSectorShares.size()); }
    double getInflowShareAt(int i) const { return totalSectorShares.at(static_cast<std::size_t>(i)); }
    double getMaxQuantInflowAt(int i) const { return maxQuantInflow.at(static_cast<std::size_t>(i)); }
    double getB_j() const { return b_j; }
    double getG_j() const { return g_j; }

private:
    std::string secName;
    int catchmentID;
    scuenca* parentCatchment;
    int sectorNumber;
    int GISID = 0;
    int sectorSeed = 0;
    int numberOfAgents = 0;
    double canalEfficiency = 1.0;
    double w_eff = 0.0;
    double U_j = 0.0;
    double b_j = 1.0;
    double g_j = 1.0;
    std::vector<double> totalSectorShares;
    std::vector<double> maxQuantInflow;
};

// A sector with four further subsystem values.
class ssector : public sector {
public:
    ssector(const std::string& name, int catchmentID, scuenca* parentCatchment, int sectorNumber,
            CropWater* cropWater, CropPrecipitation* cropPrecipitation, CropPotentialETr* cropPotentialETr,
            CropFloodFactor* cropFloodFactor, double v1, double v2, double v3, double v4);

private:
    double subsystemValues[4];
};
