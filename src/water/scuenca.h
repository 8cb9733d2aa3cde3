// A catchment: its sectors, sector map, inflows and routing.
#pragma once
#include <string>

class scuenca {
public:
    explicit scuenca(int catchmentNumber);
    virtual ~scuenca() = default;
    scuenca(const scuenca&) = delete;
    scuenca& operator=(const scuenca&) = delete;

    // Registers one more sector; the 750th stops the run.
    virtual void addSector();
    virtual int getNumberOfSectors() const { return numberOfActualSectors; }
    virtual std::string getNumberAsString() const;
    virtual void readIrrigationMethods() {}
    // Reads the catchment's sector key map; a missing file stops the run.
    virtual void readSectorKey(const std::string& fileName);
    virtual void readAndExtractSectorMapsFromCatchMaps() {}
    virtual void useStaticInflows() {}
    virtual void setInflowsOfYearFromRiverFlows(int /*year*/, double /*a*/, const std::string& /*kind*/) {}
    bool getDynamicFlowsFlag() const { return dynamicFlowsLoaded; }

private:
    int sc_nummer;
    int numberOfActualSectors = 0;
    bool dynamicFlowsLoaded = false;
};
