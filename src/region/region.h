// The simulated study area. Its set-up creates every shared world object of
// the run in the shared-object table, reads the scenario's input files in a
// fixed order, creates catchments, sectors, collective agents and agents, and
// finishes with rental contracts, infrastructure projects and the generation
// of the farm households. It then offers the period loop one operation per
// region-wide step and destroys the shared objects at the end of the run.
#pragma once
#include <cstdio>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "base/FileHandle.h"
#include "base/OutputFile.h"
#include "base/RunContext.h"

#include "utilities/MatrixDouble.h"
#include "utilities/Raster2D.h"

class TimeHandler;
class SettingsHandler;
class markt;
class ausgabe;
class CropGrowthHandler;
class Eucap2003Info;
class classSectorReadInfoLine;
class b_liste;
class sector;
struct WaterRightsHolder;
struct ProjectParticipant;
struct GlobalPointers;

class region {
public:
    // The region fills and owns the objects of the given shared-object table
    // and reads (and during set-up completes) the given run settings.
    region(GlobalPointers& table, SettingsHandler& runSettings);
    ~region();
    region(const region&) = delete;
    region& operator=(const region&) = delete;

    // Creates the shared world objects, each reading the given calendar.
    void initGlobalPointers(const TimeHandler& calendar);
    void destroyAll();
    void initCatchmentAndSectorPointers(const TimeHandler& calendar);
    // The whole set-up, given the run's calendar.
    void initialize(TimeHandler& calendar);
    // With irrigation: the catchments' water matrices, inflows and routing.
    void initializeCatchmentNirtAndInflows();
    void checkAgentsAndWriteLookupTable();
    // Stops the run when a count of networks, markets, producer
    // organisations, populations or clusters of the basic-data file asks for
    // a file that is not there.
    void checkCountedInputFiles() const;
    // The input file of producer organisation `index`.
    std::string producerOrganizationFile(int index) const;
    void readFirstPartOfInputFiles();
    // Stops the run when the market file cannot serve every period of the run.
    void checkRoundsOfMarket(const markt& market, const std::string& fileName) const;
    // Warns of every permanent crop of the networks whose plantation column
    // lacks a land entry that its investment column has in a farm-household
    // template.
    void warnOfPlantationsWithoutLand() const;
    void readRegionFile();
    void readCatchmentGisFiles();
    int readRegionDatFileAndInitSectors(const std::string& fileName);
    void readDatFileSoilToNRU(const std::string& fileName);
    void initializeSectorFromAuxiliaryClass(const classSectorReadInfoLine& line);
    void createUserAssociations(int agentID, int catchment, int sector, int numLotteryValues);
    void createProducerOrganizations(int index, int value);
    void createAgentsAndWaterRights();
    void finishInitialization();
    // An info for every infrastructure project that no period of the run
    // hands out (see AgentUserAssociation::logProjectsOfNoPeriod).
    void logProjectsOfNoPeriod() const;
    int getNumInfrastructureProjects() const { return numInfrastructureProjects; }
    // The sectors' crop irrigation demands of every irrigation month from
    // average climate, on a private copy of the calendar.
    void computeStartValuesForAgentWaterExpectations(const TimeHandler& calendar);

    // Steps of a period.
    int agentsMakeNewExpectations(TimeHandler& calendar);
    void agentsMakeNewPlanningDecisions(TimeHandler& calendar);
    void agentsExitingDecision(int period);
    void exportUserAssociationOutputs(ausgabe& writer);
    void openRentalMarketFiles();
    void closeRentalMarketFiles();
    void saveLandUseTable(int mode);
    void exportPeriodMaps(TimeHandler& calendar);
    void updateLandUseMaps();
    // The farm agents' areas by crop activity: into the arrays of a coupled
    // external model when count is above 0 (ids: int[count], areas:
    // double[count]), and into the given file or, without one, the period's
    // aggregate land-use file. The regular period passes none and 0.
    void exportAggregatedLandUse(std::FILE* file, int count, void* ids, void* areas);
    void saveMapByContent(TimeHandler& calendar);
    void resetLastYearIrrigation(TimeHandler& calendar);
    void allocateIrrigationSpatially(TimeHandler& calendar);
    void writeWaterBySectorFiles(TimeHandler& calendar, const char* label);
    // The month's inflows of a catchment from its river-flow series.
    void setMonthInflowsOfCatchment(int catchment, const TimeHandler& calendar);
    void exportMonthlyHydrologyMaps(TimeHandler& calendar);
    // Forwards the yields of the external crop model to the crop growth
    // handler (count 0: read from the model's yield file).
    void importYields(void* yields, int count, void* first, void* second, void* third);
    void computeYieldsOnMap();

    // ---- Maps of the study area and their exports (RegionMaps.cpp) ----------
    // A map of one content over the full study area (month index for a
    // hydrology-grid content); its content string is the map's file name.
    void createMapOfContent(int content, Raster2D& raster);
    void createMapOfContentWithIndex(int content, Raster2D& raster, int index);
    void createFullAreaMap(int content, Raster2D& raster, int index, int flag);
    // Writes every requested and possible -A export: hydrology grids with
    // flag 0 (monthly), every other export with flag 1 (per period).
    void exportSpatialContents(int flag, TimeHandler& calendar);
    void updateIrrigationMapsOfAgents(int content, int month);
    // The irrigation map (content 47) of an irrigation month, cleared and
    // filled from the agents' plots.
    void updateIrrigationMap(int month);
    const Raster2D& getIrrigationMap() const { return irrigationMap; }
    void transferCropMixesToParcels(int content, int value);
    void processReceivedDataInCropMixes(int content, int value);
    void saveIpgDeficits();

    void writeRegionFileHeader(std::FILE* out, int numSectors, int irrigation, int numInflows,
                               int valuesPerInflow) const;

    // Soil-to-NRU groups.
    int getGroupForSoil(int soilType) const;
    std::multimap<int, int>::const_iterator lowerBoundNruGroup(int group) const;
    const std::multimap<int, int>& getNruGroups() const { return nruGroups; }
    int countNrusOfGroup(int group) const;
    int getTypeUserDefinedNruAssignment() const { return typeUserDefinedNRUassignment; }
    int getNumSoilNruGroupLevels() const { return numSoilNRUGroupLevels; }
    int getSoilNruGrouping(int soilType, int level) const;
    Eucap2003Info* getEucap2003Info() const { return eucap2003.get(); }

    CropGrowthHandler* getCropGrowthHandler() const { return cropGrowth.get(); }
    int getCropGrowthHandlerCount() const;

    // The agents after the sector's landowner, in list order, as the booking
    // of past infrastructure projects sees them.
    static std::vector<ProjectParticipant> projectParticipantsOfSector(b_liste& agents, int sectorIndex, int count);

private:
    // The water-rights files of one catchment while its sectors are created,
    // with the catchment and sector of the next actual-rights block.
    struct WaterRightsFiles {
        FileHandle actual;
        FileHandle random;
        OutputFile test;
        std::string actualName;
        std::string randomName;
        int pendingCatchment = -1;
        int pendingSector = -1;
    };
    WaterRightsFiles openWaterRightsFiles(int catchment);
    void assignWaterRightsOfSector(WaterRightsFiles& files, int catchment, int sectorIndex, const sector& sec,
                                   b_liste& agents);
    static std::vector<WaterRightsHolder> waterRightsHoldersOfSector(b_liste& agents, int sectorIndex, int count);

    // Reads the blocks of one catchment's contracts or projects file and
    // hands each to the user association of its sector.
    void applySectorBlocks(const std::string& fileName, int catchment, bool projects);

    GlobalPointers& table;
    SettingsHandler& runSettings;
    TimeHandler* calendar = nullptr;
    Raster2D landUseMap;
    Raster2D fertiliserRaster;
    Raster2D irrigationMap;
    std::unique_ptr<CropGrowthHandler> cropGrowth;
    std::multimap<int, int> nruGroups;  // compatibility group -> NRU, NRUs of a group in file order
    std::map<int, int> soilGroups;      // soil type -> compatibility group
    int typeUserDefinedNRUassignment = 0;
    int numSoilNRUGroupLevels = 0;
    MatrixDouble SoilNRUGrouping;
    int numInfrastructureProjects = 0;
    std::unique_ptr<Eucap2003Info> eucap2003;
};

// The region registered in the current run context (null: none).
inline constexpr ContextRegistration<region, &RunContext::theRegion> theRegion{};
