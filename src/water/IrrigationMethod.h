// Irrigation methods: how the water applied to a field splits into the share
// the plants can use and the shares lost at night, on the surface, laterally
// below it and to the deep ground. `IrrigationMethod` is the table of one
// catchment, read from its irrigation-method file; `IrrigationMethodSector`
// is the copy a sector uses: the field shares rescaled to the sector's canal
// efficiency, the canal losses, and per method the surface (beta), lateral
// (gamma) and deep (loss) return shares.
#pragma once

#include <iosfwd>
#include <string>
#include <vector>

#include "utilities/MatrixDouble.h"

struct IrrigationMethodRecord {
    std::string name;
    double nightLosses = 0.0;
    double plantAvailability = 0.0;
    double surfaceRunoff = 0.0;
    double lateralFlows = 0.0;
    double deepPercolation = 0.0;
    double total = 0.0;  // sum of the five shares
};

// Codes by which a share is addressed.
enum IrrigationFlowType {
    PLANT_AVAILABILITY = 0,
    NIGHT_LOSSES = 1,
    SURFACE_RUNOFF = 2,
    LATERAL_FLOWS = 3,
    DEEP_PERCOLATION = 4,
    NO_FLOW = 5,
    CANAL_DEEP_PERCOLATION = 6,
    CANAL_LATERAL_LOSS = 7,
    CANAL_SURFACE_SHARE = 8
};

class SettingsHandler;

class IrrigationMethod {
public:
    // The run settings give the file name and the trace switches; a copy
    // keeps them.
    explicit IrrigationMethod(const SettingsHandler& runSettings) : runSettings(&runSettings) {}
    IrrigationMethod(const IrrigationMethod&) = default;
    IrrigationMethod& operator=(const IrrigationMethod&) = default;
    virtual ~IrrigationMethod() = default;

    // Reads the irrigation-method file of the catchment (named by the
    // file-name builder) and returns the number of methods.
    int readAllIrrigationMethods(int catchment);
    // The same from a named file.
    int readAllIrrigationMethods(const std::string& fileName, int catchment);
    // Appends the table to a file (created when missing).
    void writeIrrigationMethods(const std::string& fileName) const;
    void writeTable(std::ostream& out) const;
    void writeTableHeader(std::ostream& out) const;
    void writeMethodRow(int i, std::ostream& out) const;
    IrrigationMethodRecord getMethod(int i) const { return record(i); }
    // Codes 0 to 4: the record's share; others: the sector-level value
    // (-1 in a catchment table).
    double getFlowShareByType(int i, int type) const;
    double getPlantAvailability(int i) const { return record(i).plantAvailability; }
    double getPlantAvailabilityShare(int i) const { return getPlantAvailability(i); }
    // Codes 0 to 4 set the record's share (its total is not renewed), 6 and
    // 7 the sector's canal values; any other code warns and sets nothing.
    void setFlowShareByType(int i, int type, double value);
    std::string getMethodName(int i) const { return record(i).name; }
    virtual void setSectorFlowShareByType(int /*i*/, int /*type*/, double /*value*/) {}
    virtual double getSectorFlowShareByType(int /*i*/, int /*type*/) const { return -1.0; }
    virtual int getNumberOfFlowTypes() const { return 5; }
    void printOnScreen() const;
    void printHeaderOnScreen() const;
    void printMethodOnScreen(int i) const;

    int getNumberOfMethods() const { return numberOfMethods; }
    int getCatchment() const { return catchment; }
    // The plant availability of every method, by method index.
    std::vector<double> getPlantAvailabilities() const;

protected:
    // Method i; an index outside the table stops the run.
    const IrrigationMethodRecord& record(int i) const;
    IrrigationMethodRecord& record(int i);

    const SettingsHandler* runSettings;
    std::vector<IrrigationMethodRecord> methods;
    int catchment = -1;
    int numberOfMethods = 0;
    // The file the methods were read from (empty: none), for the stops.
    std::string sourceFile;
};

class IrrigationMethodSector : public IrrigationMethod {
public:
    explicit IrrigationMethodSector(const SettingsHandler& runSettings) : IrrigationMethod(runSettings) {}

    void setSectorFlowShareByType(int i, int type, double value) override;
    double getSectorFlowShareByType(int i, int type) const override;
    int getNumberOfFlowTypes() const override { return 9; }

    void printSectorMethodsOnScreen() const;
    void appendToFile_Sector(const std::string& fileName) const;
    void writeToFile_Sector(const std::string& fileName) const;
    void writeSectorMethods(std::ostream& out) const;
    double getSurfaceReturnShare(int i) const { return surfaceReturnShares.getValue(0, i); }
    double getLateralReturnShare(int i) const { return lateralReturnShares.getValue(0, i); }
    double getDeepLossShare(int i) const { return deepLossShares.getValue(0, i); }
    double getCanalLossShare() const { return 1.0 - canalEfficiency; }
    // Every method's five field shares rescaled to sum to x.
    void scaleFieldSharesTo(double x);
    void computeReturnShares();

    // Takes the records of the catchment's table, then the canal shares.
    void assignMethods(const IrrigationMethod& table, double canalEfficiency, double surfaceShare);
    void setCanalShares(double canalEfficiency, double surfaceShare);

    double getCanalEfficiency() const { return canalEfficiency; }
    double getCanalSurfaceShare() const { return canalSurfaceShare; }
    double getCanalLateralLoss() const { return canalLateralLoss; }
    double getCanalDeepPercolation() const { return canalDeepPercolation; }

private:
    void writeSectorFile(const std::string& fileName, bool append) const;

    double canalSurfaceShare = 0.0;
    double canalEfficiency = 1.0;
    double canalLateralLoss = 0.0;
    double canalDeepPercolation = 0.0;
    MatrixDouble surfaceReturnShares;
    MatrixDouble lateralReturnShares;
    MatrixDouble deepLossShares;
};
