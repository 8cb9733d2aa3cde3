// The simulated study area: creates every shared object and all agents at
// set-up and runs the region-wide steps of a period.
#pragma once

class SettingsHandler;
class TimeHandler;
class ausgabe;

class region {
public:
    // The region works with the run's settings; the calendar comes with
    // initialize.
    explicit region(const SettingsHandler& settings);
    ~region();
    region(const region&) = delete;
    region& operator=(const region&) = delete;

    // Creates the shared objects; the region keeps the calendar it is given
    // for its later steps.
    void initialize(TimeHandler& calendar);
    int getCropGrowthHandlerCount() const;

    int agentsMakeNewExpectations(TimeHandler& calendar);
    void writeRentalMarketTransactions();
    void closeRentalMarketFiles();
    void exportUserAssociationOutputs(ausgabe& writer);
    void agentsMakeNewPlanningDecisions(TimeHandler& calendar);
    void saveLandUseTable(int mode);
    void exportPeriodMaps(TimeHandler& calendar);
    void updateLandUseMaps();
    // The coupling arguments come from a coupled half-period, unchanged; the
    // regular period passes 0 and null.
    void exportAggregatedLandUse(int mode, int coupling, void* first, void* second);
    void saveMapByContent(TimeHandler& calendar);
    void resetLastYearIrrigation(TimeHandler& calendar);
    void allocateIrrigationSpatially(TimeHandler& calendar);
    void writeWaterBySectorFiles(TimeHandler& calendar, const char* label);
    void exportMonthlyHydrologyMaps(TimeHandler& calendar);
    void importYields(int mode, int coupling, void* first, void* second, void* third);
    void computeYieldsOnMap();
    void saveIpgDeficits();
    void agentsExitingDecision(int period);

private:
    void initGlobalPointers();

    const SettingsHandler& settings;
    TimeHandler* calendar = nullptr;
    int countFarmAgents() const;
};

extern region* theRegion;
