// The top simulation object: owns the settings, the output writer, the region
// and the coupling raster; its constructor performs the whole start-up, and
// runPeriod drives one period in the fixed order of steps.
#pragma once
#include <string>

#include "control/SettingsHandler.h"
#include "control/ausgabe.h"
#include "region/region.h"
#include "utilities/Raster2D.h"

class TimeHandler;

class tevra {
public:
    tevra(int argc, char** argv);
    ~tevra();
    tevra(const tevra&) = delete;
    tevra& operator=(const tevra&) = delete;

    int runPeriod(int period);
    int runFirstHalfOfPeriod(int period, int coupling, void* a, void* b);
    int runSecondHalfOfPeriod(int period, int coupling, void* a, void* b, void* c);
    void printEndOfPeriod(int period);
    void endExperiment();

    int getNumberOfPeriods() const;
    int getNumberOfSpinUpRounds() const;
    int getProcessNumber() const { return 0; }
    region* getRegion() { return &theRegionMember; }
    std::string getInputDirectory() const;
    std::string getOutputDirectory() const;
    std::string getSimulationName() const;
    int getCropGrowthHandlerCount() const;

    // Marks the run as ended by a fatal error, so that the end of run says so.
    void markAborted() { aborted = true; }

private:
    void printBanner() const;
    void bannerHook() const {}
    void handleArguments(int argc, char** argv);
    void initialize();
    void initLearningAndSolvers();
    void initCouplingRaster();
    void setUpCanalModel();
    void setCouplingFlags();
    void resetNumberOfPeriods(int n) const;
    void advanceTime(int* period, TimeHandler& calendar);
    void initNetworkMatrices();
    void allocateCropsSpatially();
    void handleWater();
    void handleMarkets();
    void doNothing() {}

    // Steps shared by runPeriod and the coupled halves.
    int firstHalfSteps(int& period, bool openRentalFiles, int couplingArgs[3]);
    int secondHalfSteps(int period, bool fullRun, const int couplingArgs[4]);

    SettingsHandler settingsMember;
    ausgabe outputWriter;
    region theRegionMember;
    Raster2D couplingRaster;
    bool aborted = false;
    bool ended = false;
};

int getNumNonZeroRowsOfFirstMilp();
int getNumNonZeroColsOfFirstMilp();
