/*
 * Builds the crop sub-models that the configured model number calls for and passes each request on
 * to the one in use. Reading the inputs fills the sub-model first and the crop similarity data
 * afterwards; the similarity tree and cluster indices are derived only when there is at least one
 * level. Column lookups for the external crop model go through a table that is built on first use
 * and guarded by a ready flag, which the survey also uses for the other two models. A request that
 * a model does not support ends in fail, while an absent sub-model mostly gives -1 or no action.
 */
#include "crops/CropGrowthHandler.h"

#include <algorithm>
#include <charconv>
#include <iostream>

#include "base/ErrorChannel.h"
#include "base/FileHandle.h"
#include "base/OutputFile.h"
#include "base/RequiredLink.h"
#include "base/SettingsHandler.h"
#include "control/ausgabe.h"
#include "milp/TspcCropActivities.h"
#include "utilities/FileHelpers.h"
#include "utilities/TimeHandler.h"

// Both arguments are kept as references, so the settings and the calendar must outlive the
// handler.
CropGrowthHandler::CropGrowthHandler(const SettingsHandler& s, const TimeHandler& c) : settings(s), calendar(c) {
    // The sub-models reach the template through the handler, so that the
    // region may name it after they are created.
    FarmTemplateSource viaHandler = [this]() -> const mpPrbl* {
        // The member is read at each call, not copied here, so a source set later still takes
        // effect. The lambda holds this, which is one reason why the handler must not be copied or
        // moved.
        return requiredLink(farmTemplate, "the crop growth handler", "the farm-household template")();
    };
    // Any other model number leaves all sub-models null, and the getters then return nullptr.
    switch (settings.getCropgMdl()) {
        case 1:
            // The soil model asks for its output file at the moment of writing and gets nullptr
            // while no output writer exists.
            cropSoilModule = std::make_unique<CropSoil>(settings, viaHandler, []() -> std::FILE* {
                return theOutputWriter != nullptr ? theOutputWriter->getFileY() : nullptr;
            });
            break;
        case 2:
            cropWaterModule = std::make_unique<CropWater>(settings, calendar, viaHandler);
            cropPrecipitationModule = std::make_unique<CropPrecipitation>(settings, calendar);
            cropPotentialETrModule = std::make_unique<CropPotentialETr>(settings, calendar);
            // readInputFiles repeats this condition before it reads the flood factors, so the two
            // must be changed together.
            if (settings.getSubvrMdl() == 2)
                cropFloodFactorModule = std::make_unique<CropFloodFactor>(settings, calendar);
            break;
        case 3: cropMorvaModule = std::make_unique<CropMorva>(settings, calendar); break;
        default: break;
    }
}

// Withdraws the announced count with -1, the value setCropSoil also uses when there is no soil
// model.
CropGrowthHandler::~CropGrowthHandler() {
    // The MILP reader sized its TSPC table by the soil model's activities.
    if (cropSoilModule) setTspcCropActivityCount(-1);
}

void CropGrowthHandler::setCropSoil(std::unique_ptr<CropSoil> model) {
    // Takes ownership and destroys the model held before. Null is accepted and removes the soil
    // model.
    cropSoilModule = std::move(model);
    // The count comes from the member because the parameter is empty after the move.
    setTspcCropActivityCount(cropSoilModule ? cropSoilModule->getNumberOfCropActivities() : -1);
}

// The leading :: selects the free function; without it the method would call itself endlessly.
void CropGrowthHandler::checkScanResult(int scanResult, const char* name) const { ::checkScanResult(scanResult, name); }

void CropGrowthHandler::readInputFiles() {
    const int model = settings.getCropgMdl();
    if (model == 1 && cropSoilModule) {
        cropSoilModule->readInputFromFile(settings.getFullTevraFilename(4, 1103, -1, -1, -1, -1, -1, -1));
        // Announced only after the read, so that the MILP reader gets the number of activities
        // found in this file.
        setTspcCropActivityCount(cropSoilModule->getNumberOfCropActivities());
    }
    if (model == 2) {
        if (cropWaterModule)
            cropWaterModule->readInputFromFile(settings.getFullTevraFilename(4, 1115, -1, -1, -1, -1, -1, -1));
        const bool t1 = settings.getTestFlag(TestFlag::WriteInputsBack);
        const bool t31 = settings.getTestFlag(TestFlag::CanalRoutingOnScreen);
        const bool t34 = settings.getTestFlag(TestFlag::TraceInputReading);
        // Reads one file for each c into the series. An override other than empty or "None"
        // replaces the generated name for all of them: with three subcatchments the same file is
        // read three times, with c = 0, 1 and 2 telling the series which one is meant.
        auto readSeries = [&](ClimateSeries& series, const char* heading, int content, const std::string& override,
                              const char* notice) {
            if (t34 || t31) std::printf("\n%s\n", heading);
            for (int c = 0; c < settings.getNumSubcatch(); ++c) {
                const std::string name = override.empty() || override == "None"
                                             ? settings.getFullTevraFilename(5, content, c, -1, -1, -1, -1, -1)
                                             : override;
                if (t1) std::printf("%s%s\n", notice, name.c_str());
                series.readFromFile(name, c);
                if (t31) {
                    std::printf("\n");
                    series.printToScreen();
                }
            }
        };
        if (cropPrecipitationModule)
            readSeries(*cropPrecipitationModule, " Reading actual precipitation.", 1120,
                       settings.getPrecipitationFileOverride(),
                       " Test1  --> :  Reading precipitation data from file: ");
        if (cropPotentialETrModule)
            readSeries(*cropPotentialETrModule, " Reading potential ETr.", 1121,
                       settings.getEvapotranspirationFileOverride(),
                       " Test1  --> :  Reading potential ETr data from file: ");
        // Flood factors take no override from the settings; passing "None" makes readSeries use
        // the generated names.
        if (settings.getSubvrMdl() == 2 && cropFloodFactorModule)
            readSeries(*cropFloodFactorModule, " Reading flood factor.", 1122, "None",
                       " Test1  --> :  Reading flood factor data from file: ");
    }
    if (model == 3 && cropMorvaModule)
        cropMorvaModule->readInputFromFile(settings.getFullTevraFilename(4, 1116, -1, -1, -1, -1, -1, -1));
    readCropSimilarities();
    // The level count starts at -1, so these steps are skipped unless the read above has set at
    // least one level.
    if (levelsOfSimilarity > 0) {
        countClustersPerLevel();
        createCropSimilarityTree();
        createClusterIndices();
    }
    // The raw similarities are dropped here to leave only what was derived from them; a step that
    // needs them must run before this line.
    cropSimilarities.clear();
}

// ------------------------------------------------------ LP columns and survey

void CropGrowthHandler::buildLpColumnTable() {
    // Only the first successful call does the work. The external crop model is used below without
    // a null test, so callers check it first.
    if (tableLpColsAndActIDsReady != 0) return;
    // Strictly increasing columns contain no duplicates, so each column leads back to exactly one
    // slot and one activity.
    if (!cropMorvaModule->hasIncreasingLpColumns()) {
        fail(
            "Error in <CropGrowthHandler::getLpColumn>\nInconsistent data: crop activities not consecutive in LP "
            "columns\nCould not retrieve Lp column\n");
    }
    cropMorvaModule->insertCropActivityLpColumnsAndActIDs(tableLpColsAndActIDs);
    if (settings.getTestFlag(TestFlag::DebugLandUseYieldExchange)) {
        const std::string name =
            settings.getOUTDIR() + "/out/test/" + settings.getSimulationName() + "_TableLpColsAndActIDs.tst";
        OutputFile out(name, "w");
        if (!out) {
            failWriting("Error when writing %s\n", name.c_str());
        }
        std::fprintf(out.get(), "Note: all integer values written as floating points\nLpColumn\tActID\n");
        tableLpColsAndActIDs.write(out.get());
    }
    // Set last, so that a failure above never marks an unfinished table as ready.
    tableLpColsAndActIDsReady = 1;
}

// Searches column 1 of the table for the activity and returns column 0 of the first match: a row
// (57, 12) makes activity 12 give 57. It is not const because the first call may build the table.
// An activity that is not in the table gives -1.
int CropGrowthHandler::getLpColumn(int activityId) {
    switch (settings.getCropgMdl()) {
        // No break is needed since fail does not return; otherwise this case would run into the
        // next one.
        case 1: fail("Error in <CropGrowthHandler::getLpColumn>\nFunction not yet implemented for Tspc\n");
        case 2: fail("Error in <CropGrowthHandler::getLpColumn>\nFunction not yet implemented for CropWat\n");
        case 3:
            if (!cropMorvaModule) return -1;
            buildLpColumnTable();
            for (int r = 0; r < tableLpColsAndActIDs.rows(); ++r)
                if (static_cast<int>(tableLpColsAndActIDs.getValue(r, 1)) == activityId)
                    return static_cast<int>(tableLpColsAndActIDs.getValue(r, 0));
            return -1;
        default: return -1;
    }
}

int CropGrowthHandler::getPriceLpColumn(int activityId) const {
    switch (settings.getCropgMdl()) {
        case 1: fail("Error in <CropGrowthHandler::getPriceLpColumn>\nFunction not yet implemented for Tspc\n");
        case 2: fail("Error in <CropGrowthHandler::getPriceLpColumn>\nFunction not yet implemented for CropWat\n");
        case 3:
            if (!cropMorvaModule) return -1;
            // The activity's output ID serves as its price column. Unlike getLpColumn, an unknown
            // activity ends in fail within the index search and does not give -1.
            return cropMorvaModule
                ->getInfoOnCropActivity(cropMorvaModule->getMorvaArrayIndexForCropActivityID(activityId))
                .getOutputId();
        default: return -1;
    }
}

// Sizes the survey to the span from the first to the last crop column and fills it with zeros, so
// entry i belongs to column firstLpColumn + i. Columns 40 to 52 give 52 - 40 + 1 = 13 entries.
void CropGrowthHandler::prepareFarmProducerSurvey(MatrixDouble& survey, int& firstLpColumn) {
    firstLpColumn = -1;
    int last = -1;
    auto notConsecutive = []() {
        fail(
            "Error in <CropGrowthHandler::prepareFarmProducerSurvey>\nInconsistent data: crop activities not "
            "consecutive in LP columns\nCould not prepare questionnaire\n");
    };
    switch (settings.getCropgMdl()) {
        case 1:
            if (cropSoilModule) {
                // For models 1 and 2 the flag only records that the check has passed; the column
                // table stays unfilled.
                if (tableLpColsAndActIDsReady == 0) {
                    if (cropSoilModule->areCropActivitiesConsecutiveInLp() == 0) notConsecutive();
                    tableLpColsAndActIDsReady = 1;
                }
                firstLpColumn = cropSoilModule->getLpColumnOfFirstCropActivity();
                last = cropSoilModule->getLpColumnOfLastCropActivity();
            }
            break;
        case 2:
            if (cropWaterModule) {
                if (tableLpColsAndActIDsReady == 0) {
                    if (cropWaterModule->areCropActivitiesConsecutiveInLp() == 0) notConsecutive();
                    tableLpColsAndActIDsReady = 1;
                }
                firstLpColumn = cropWaterModule->getLpColumnOfFirstCropActivity();
                last = cropWaterModule->getLpColumnOfLastCropActivity();
            }
            break;
        case 3:
            if (cropMorvaModule) {
                buildLpColumnTable();
                firstLpColumn = cropMorvaModule->getFirstLpColumn();
                last = cropMorvaModule->getLastLpColumn();
            }
            break;
        default: break;
    }
    // When both columns are still -1 this gives -1 + 1 + 1 = 1, which looks like a valid count.
    // The explicit tests for -1 below are therefore needed to catch an absent sub-model.
    const int numberOfActivitiesInLp = last - firstLpColumn + 1;
    if (firstLpColumn == -1 || last == -1 || numberOfActivitiesInLp < 1) {
        fail(
            "Error in <CropGrowthHandler::prepareFarmProducerSurvey>\nInconsistent data: firstLpColumn[%d] "
            "numberOfActivitiesInLp[%d]\nCould not prepare questionnaire\n",
            firstLpColumn, numberOfActivitiesInLp);
    }
    survey.resizeVector(numberOfActivitiesInLp);
    survey.fill(0.0);
}

// Fills the caller's table directly, without reading or changing the cached one. Without a
// sub-model the table is left as it was.
void CropGrowthHandler::insertCropActivityLpColumnsAndActIDs(MatrixDouble& table) const {
    switch (settings.getCropgMdl()) {
        case 1:
            fail(
                "Error in <CropGrowthHandler::insertCropActivityLpColumnsAndActIDs>\nFunction not yet implemented for "
                "TSPC module\n");
        case 2:
            fail(
                "Error in <CropGrowthHandler::insertCropActivityLpColumnsAndActIDs>\nFunction not yet implemented for "
                "CropWat module\n");
        case 3:
            if (cropMorvaModule) cropMorvaModule->insertCropActivityLpColumnsAndActIDs(table);
            break;
        default: break;
    }
}

void CropGrowthHandler::readCropYieldsFromFile(std::FILE* stream, int count, const int* activityIds,
                                               const double* cropYields, const double* stoverYields) {
    switch (settings.getCropgMdl()) {
        case 1: fail("Info: CropGrowthHandler::readCropYieldsFromFile not implemented for TSPC\n");
        case 2: fail("Info: CropGrowthHandler::readCropYieldsFromFile not implemented for CropWat\n");
        case 3: {
            if (!cropMorvaModule) return;
            // The period's yields file stays in input/dat, where it is read.
            const std::string name =
                settings.getFullTevraFilename(6, 1118, -1, calendar.getCurrentModelPeriod(), -1, -1, -1, -1);
            // Arrays take precedence over a stream, and a stream over the file. With a count below
            // 1 the arrays are not touched and may be null.
            if (count >= 1) {
                cropMorvaModule->setCropYields(count, activityIds, cropYields, stoverYields);
                // Only yields that arrived as arrays are written out; those read from a stream or
                // from the file itself are not written to it again.
                if (settings.getTestFlag(TestFlag::DebugLandUseYieldExchange))
                    cropMorvaModule->writeCropYieldsToFile(name);
            } else if (stream != nullptr) {
                cropMorvaModule->readCropYieldsFromStream(stream);
            } else {
                cropMorvaModule->readCropYieldsFile(name);
            }
            break;
        }
        default: break;
    }
}
