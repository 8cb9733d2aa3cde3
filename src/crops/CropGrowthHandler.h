// The one object through which the rest of the system reaches the crop
// models. It owns the sub-model that CROPG_MDL selects (1 soil-nutrient
// model, 2 crop-water model with its monthly climate series, 3 coupling to an
// external crop model), reads their input files, maps the external model's
// crop activities to MILP columns, imports the yields the external model
// delivers each period, and holds the crop similarity data with which the
// yields of crops that an agent did not grow are estimated.
#pragma once
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "base/RunContext.h"
#include "crops/ClimateSeries.h"
#include "crops/CropMorva.h"
#include "crops/CropSoil.h"
#include "crops/CropWater.h"
#include "utilities/MatrixDouble.h"
#include "utilities/tree.h"

class SettingsHandler;
class TimeHandler;

class CropGrowthHandler {
public:
    using pre_order_iterator = tree<std::string>::pre_order_iterator;

    // Creates the sub-models of CROPG_MDL, empty. The farm-household MILP
    // template of the first market, which the crop-water model's column
    // lookup and the soil model's crop types need, comes from the source
    // (see setFarmTemplateSource).
    CropGrowthHandler(const SettingsHandler& settings, const TimeHandler& calendar);
    CropGrowthHandler(const CropGrowthHandler&) = delete;
    CropGrowthHandler& operator=(const CropGrowthHandler&) = delete;
    ~CropGrowthHandler();

    // The region tells where its farm-household template of the first
    // market is, before the crop files are read.
    void setFarmTemplateSource(FarmTemplateSource source) { farmTemplate = std::move(source); }

    CropSoil* getCropSoil() const { return cropSoilModule.get(); }
    // Puts a soil-nutrient model in place (announcing its number of crop
    // activities to the MILP reader), as reading the soil file does.
    void setCropSoil(std::unique_ptr<CropSoil> model);
    CropWater* getCropWater() const { return cropWaterModule.get(); }
    CropMorva* getCropMorva() const { return cropMorvaModule.get(); }
    CropPrecipitation* getCropPrecipitation() const { return cropPrecipitationModule.get(); }
    CropPotentialETr* getCropPotentialETr() const { return cropPotentialETrModule.get(); }
    CropFloodFactor* getCropFloodFactor() const { return cropFloodFactorModule.get(); }
    int getNumberOfSimilarityActivities() const { return numberOfSimilarityActivities; }
    int getLevelsOfSimilarity() const { return levelsOfSimilarity; }
    int getPriceLpColumn(int activityId) const;
    int getLpColumn(int activityId);
    void prepareFarmProducerSurvey(MatrixDouble& survey, int& firstLpColumn);
    void insertCropActivityLpColumnsAndActIDs(MatrixDouble& table) const;
    const MatrixDouble& getTableLpColsAndActIDs() const { return tableLpColsAndActIDs; }
    void readInputFiles();
    // The period's yields of the external crop model: as arrays (count 1 or
    // more), from an open stream, or from the period's yields file.
    void readCropYieldsFromFile(std::FILE* stream, int count, const int* activityIds, const double* cropYields,
                                const double* stoverYields);

    // --- crop similarity and yields of crops not grown ---
    void readCropSimilarities();
    void writeCropSimilarities(const std::string& fileName) const;
    void printTree(const tree<std::string>& t, const pre_order_iterator& from, const pre_order_iterator& to) const;
    void estimateYieldsForMissingCropsUncached(int agentId, const MatrixDouble& expected, MatrixDouble& actual) const;
    void estimateYieldsForMissingCrops(int agentId, const MatrixDouble& expected, MatrixDouble& actual) const;
    void countClustersPerLevel();
    void createCropSimilarityTree();
    void createClusterIndices();
    int getClusterIndexOfActivity(int activity, int level) const;
    int retrieveActivityIDsInCluster(int level, int cluster, MatrixDouble& ids) const;
    double estimateActualYield(int activity, int level, const MatrixDouble& expected, const MatrixDouble& actual) const;
    double estimateActualYieldFromAverages(int activity, int level, std::vector<MatrixDouble>& expectedAverages,
                                           std::vector<MatrixDouble>& actualAverages, const MatrixDouble& expected,
                                           const MatrixDouble& actual) const;
    int getExpectedAverageYield(int activity, int level, double& averageExpected, double& averageActual,
                                std::vector<MatrixDouble>& expectedAverages, std::vector<MatrixDouble>& actualAverages,
                                const MatrixDouble& expected, const MatrixDouble& actual) const;
    void checkScanResult(int scanResult, const char* name) const;

    const tree<std::string>& getCropSimilarityTree() const { return cropSimilarityTree; }
    const MatrixDouble& getClustersPerLevel() const { return clustersPerLevel; }
    const MatrixDouble& getClusterIndices() const { return clusterIndices; }
    const MatrixDouble& getCropSimilarities() const { return cropSimilarities; }

private:
    void buildLpColumnTable();
    // Sum of E and Y over the grown members of a cluster; false when none.
    bool clusterAverages(int level, int cluster, const MatrixDouble& expected, const MatrixDouble& actual,
                         double& averageExpected, double& averageActual) const;

    const SettingsHandler& settings;
    const TimeHandler& calendar;
    FarmTemplateSource farmTemplate;

    std::unique_ptr<CropSoil> cropSoilModule;
    std::unique_ptr<CropWater> cropWaterModule;
    std::unique_ptr<CropMorva> cropMorvaModule;
    std::unique_ptr<CropPrecipitation> cropPrecipitationModule;
    std::unique_ptr<CropPotentialETr> cropPotentialETrModule;
    std::unique_ptr<CropFloodFactor> cropFloodFactorModule;
    MatrixDouble cropSimilarities;
    int numberOfSimilarityActivities = -1;
    int levelsOfSimilarity = -1;
    MatrixDouble clustersPerLevel;
    MatrixDouble clusterIndices;
    int tableLpColsAndActIDsReady = 0;
    MatrixDouble tableLpColsAndActIDs;
    tree<std::string> cropSimilarityTree;
    pre_order_iterator iterTreeBegin;
    pre_order_iterator iterFound;
    std::vector<pre_order_iterator> iterLevels;
    std::vector<std::vector<pre_order_iterator>> iterClusters;
};

// The crop growth handler registered in the current run context (owned by
// the region, entry `cropGrowthHandler` of its shared-object table); nullptr
// when there is none.
inline constexpr ContextRegistration<CropGrowthHandler, &RunContext::cropGrowthHandler> cropGrowthHandler{};
