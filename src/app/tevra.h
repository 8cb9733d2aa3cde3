// The top simulation object: owns the settings, the output writer, the region
// and the coupling raster; its constructor performs the whole start-up, and
// runPeriod drives one period in the fixed order of steps.
#pragma once
#include <string>

#include "base/ErrorChannel.h"
#include "base/RunContext.h"
#include "base/SettingsHandler.h"
#include "control/ausgabe.h"
#include "region/GlobalPointers.h"
#include "region/region.h"
#include "utilities/Raster2D.h"

class TimeHandler;

class tevra final : public TopObject {
public:
    tevra(int argc, char** argv);
    ~tevra();
    tevra(const tevra&) = delete;
    tevra& operator=(const tevra&) = delete;

    int runPeriod(int period);
    // The two halves of a period for runs coupled to an external crop model;
    // the coupling arguments are handed on unchanged to the region.
    int runFirstHalfOfPeriod(int period, int coupling, void* first, void* second);
    int runSecondHalfOfPeriod(int period, int coupling, void* first, void* second, void* third);
    void printEndOfPeriod(int period);
    void endExperiment();
    // The end of run (endExperiment) once: later calls and the destructor do
    // nothing more. A fatal error inside it propagates.
    void endOnce();

    int getNumberOfPeriods() const;
    int getNumberOfSpinUpRounds() const;
    int getProcessNumber() const { return 0; }
    region* getRegion() { return &theRegionMember; }
    std::string getInputDirectory() const;
    std::string getOutputDirectory() const;
    std::string getSimulationName() const;
    int getCropGrowthHandlerCount() const;

    // The end of a run that a fatal stop ends after the start-up (the stop's
    // end calls it once, main's or a test's): the end of run (endOnce), whose
    // log entry says that the run aborted. A fatal error inside it
    // propagates.
    void endAfterFatalStop() override;
    // Whether endAfterFatalStop has run to its end: the owner then releases
    // the object (its members), which ends nothing more.
    bool endedAfterFatalStop() const { return endedAfterStop; }

private:
    static bool refuseSecondTopObject();
    void printBanner() const;
    void bannerHook() const {}
    void handleArguments(int argc, char** argv);
    void initialize();
    void initLearningAndSolvers();
    void initCouplingRaster();
    void setUpCanalModel();
    void setCouplingFlags();
    // A warning at set-up when map exports meet a region of several
    // catchments, where the first map stops the run.
    void warnOfMapsOfSeveralCatchments() const;
    void warnOfYearsBeyondTheCalendar(const std::string& timeFile) const;
    void resetNumberOfPeriods(int n) const;
    void advanceTime(int* period, TimeHandler& calendar);
    void initNetworkMatrices();
    void allocateCropsSpatially(int coupling = 0, void* first = nullptr, void* second = nullptr);
    void handleWater();
    void handleMarkets();
    void doNothing() {}

    // Coupling arguments of the halves; all empty in a regular period.
    struct CouplingArgs {
        int value = 0;
        void* first = nullptr;
        void* second = nullptr;
        void* third = nullptr;
    };
    // Steps shared by runPeriod (regular) and the coupled halves.
    int firstHalfSteps(int& period, bool regular, const CouplingArgs& coupling);
    int secondHalfSteps(int period, bool regular, const CouplingArgs& coupling);

    // Stops the run when a top object is already registered, before this
    // one makes its run context.
    bool onlyTopObject = refuseSecondTopObject();
    // The run's state, current from here on until the top object has gone
    // (after every member declared below, which may still read it while it
    // ends).
    RunContext context;
    SettingsHandler& settingsMember = ownSettings(context);
    // The context's table of shared objects, which the region fills; the top
    // object reads the markets, templates and lists there.
    GlobalPointers& worldTable = currentWorldTable();
    ausgabe outputWriter{settingsMember};
    region theRegionMember{worldTable, settingsMember};
    Raster2D couplingRaster;
    bool aborted = false;
    bool ended = false;
    bool endedAfterStop = false;
};

int getNumNonZeroRowsOfFirstMilp();
int getNumNonZeroColsOfFirstMilp();
