// Yields after harvest: the actual yield table reset before the crop model
// reports, the harvest step of each crop model (soil-nutrient model,
// crop-water model, external crop model) with its production and its
// actual-yield coefficients for the marketing and consumption problems, the
// crops that the household did not grow estimated from similar crops, and
// the solution and income handed to the land-use aggregation. A handler
// whose similarity file was not read (levels -1) counts as one without
// similarity levels.
#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "agents/farm/agentF.h"
#include "agents/shared/CropWaterTable.h"
#include "base/ErrorChannel.h"
#include "base/FileHandle.h"
#include "base/FormatText.h"
#include "base/OutputFile.h"
#include "base/SettingsHandler.h"
#include "crops/CropGrowthHandler.h"
#include "crops/CropMorva.h"
#include "crops/CropWater.h"
#include "landscape/SectorLinks.h"
#include "utilities/MatrixDouble.h"
#include "utilities/TimeHandler.h"

// Brings the household from its planted crops to the yields of the period and their effect on the
// solution. makePlantYields sizes the yield tables and hands over to one crop model, which fills
// in actual yields, has estimateYieldsOfMissingCrops complete them, and writes either production
// into milp.umf() or coefficients into milp.actualYields(). The tables keep their values between
// calls and use -1 for unknown. The reset, reached through harvestCropModels, therefore belongs
// before makePlantYields; otherwise old yields would pass for new ones.
void agentF::resetActualYields() {
    const CropGrowthHandler* handler = services.cropGrowth();
    // The same condition guards estimateYieldsOfMissingCrops, so the marks are set only if an
    // estimate can follow that replaces them.
    if (handler == nullptr || handler->getLevelsOfSimilarity() <= 0) return;
    const int model = runSettings.getCropgMdl();
    if (model == 2) std::fill(actCropWaterYields.begin(), actCropWaterYields.end(), -1.0);
    if (model != 1 && model != 3) return;
    // Both halves of each pair are reset, the crop yield and the stover yield.
    for (auto& row : actYlds)
        for (auto& pair : row) pair = {-1.0, -1.0};
}

// Only resets the tables; the yields themselves are computed in makePlantYields.
void agentF::harvestCropModels() { resetActualYields(); }

// Copies expected and actual yields into matrices of one column, lets the handler estimate, and
// copies only the actual yields back. The expected yields of the agent are not changed.
void agentF::estimateYieldsOfMissingCrops() {
    const CropGrowthHandler* handler = services.cropGrowth();
    if (handler == nullptr || handler->getLevelsOfSimilarity() <= 0) return;
    const int model = runSettings.getCropgMdl();
    if (model == 2) {
        // The shorter table sets the length, so that every index is valid in both.
        const int n = static_cast<int>(std::min(expCropWaterYields.size(), actCropWaterYields.size()));
        if (n == 0) return;
        MatrixDouble expected;
        MatrixDouble actual;
        expected.resizeAndFill(n, 1, -1.0);
        actual.resizeAndFill(n, 1, -1.0);
        for (int i = 0; i < n; ++i) {
            expected.setValue(i, 0, expCropWaterYields[static_cast<std::size_t>(i)]);
            actual.setValue(i, 0, actCropWaterYields[static_cast<std::size_t>(i)]);
        }
        handler->estimateYieldsForMissingCrops(FarmsteadID, expected, actual);
        for (int i = 0; i < n; ++i) actCropWaterYields[static_cast<std::size_t>(i)] = actual.getValue(i, 0);
        return;
    }
    if (model != 1 && model != 3) return;
    const int n = handler->getNumberOfSimilarityActivities();
    // Besides ending early, this protects the access to the first row of actYlds below.
    if (n <= 0 || actYlds.empty()) return;
    // The table's own sizes bound the walk: NRU (outer), crop (inner).
    const std::size_t crops = actYlds.size();
    const std::size_t nrus = actYlds[0].size();
    MatrixDouble expected;
    MatrixDouble actual;
    // The member pointer selects which half of the pairs is treated, so crop and stover yields go
    // through the same steps.
    const auto pass = [&](double std::pair<double, double>::*half) {
        expected.resizeAndFill(n, 1, -1.0);
        actual.resizeAndFill(n, 1, -1.0);
        // k numbers the entries as NRU * crops + crop. With 5 crops, crop 3 of NRU 2 is entry 13.
        // Entries of the matrices beyond the table stay at -1, and entries of the table beyond n
        // are left out.
        int k = 0;
        for (std::size_t i = 0; i < nrus && k < n; ++i)
            for (std::size_t j = 0; j < crops && k < n; ++j, ++k) {
                // The expected table may be smaller than the actual one; what it lacks counts as
                // unknown.
                expected.setValue(k, 0, j < expYlds.size() && i < expYlds[j].size() ? expYlds[j][i].*half : -1.0);
                actual.setValue(k, 0, actYlds[j][i].*half);
            }
        handler->estimateYieldsForMissingCrops(FarmsteadID, expected, actual);
        // The way back must use the same loop order and limits as the way in, or estimates would
        // end up at other crops.
        k = 0;
        for (std::size_t i = 0; i < nrus && k < n; ++i)
            for (std::size_t j = 0; j < crops && k < n; ++j, ++k) actYlds[j][i].*half = actual.getValue(k, 0);
    };
    pass(&std::pair<double, double>::first);
    // Model 1 estimates stover in every case, model 3 only with the settings under which
    // computeCropMorvaYields reads stover yields.
    if (model == 1 || runSettings.getSubvrMdl() == 3 || runSettings.getSubvrMdl() == 4)
        pass(&std::pair<double, double>::second);
}

// The size of v decides how much is copied: offset 10 and three elements take columns 10, 11 and
// 12. The result tells whether any copied value is above 0, so an empty v gives false. A range
// beyond the solution throws through at().
bool agentF::writeSolutionIntoMatrix(std::vector<double>& v, int offset) const {
    bool positive = false;
    for (std::size_t i = 0; i < v.size(); ++i) {
        v[i] = milp.umf().at(static_cast<std::size_t>(offset) + i);
        positive = positive || v[i] > 0.0;
    }
    return positive;
}

bool agentF::writeIncomeIntoMatrix(std::vector<double>& v) const {
    // v must have at least one element, otherwise at() throws.
    v.at(0) = accounts.getIncome();
    return true;
}

namespace {

// An activity of a crop mix takes part in the harvest when it has an area.
bool isCounted(const SettingsHandler& runSettings, double area) {
    // With the flag set, even an area of 0 counts; without it, 1e-7 is left out. All passes of
    // computeCropMorvaYields have to use this same test, since the first sizes what the last one
    // fills.
    return area >= 1e-6 || runSettings.getTestFlag(TestFlag::IgnoreSubPixelCrops);
}

// A file that cannot be opened ends in an error, so the caller gets an open one. Simulation "run",
// period 3 and agent 17 give a name such as "run3_beforeEstimatingCropYields17.tst".
OutputFile openYieldTestFile(const SettingsHandler& runSettings, int period, const char* what, int fstID) {
    const std::string name = formatText("%s/out/test/%s%d_%s%d.tst", runSettings.getOUTDIR().c_str(),
                                        getSimulationName(), period, what, fstID);
    OutputFile file(name, "w");
    if (!file) failWriting("Error when writing %s\n", name.c_str());
    return file;
}

}  // namespace

void agentF::makePlantYields() {
    if (runSettings.getTestFlag(TestFlag::VerboseDebugging)) {
        std::printf("\n\n--------------------------------------------------------\n");
        std::printf("\t  Agent[%d][%d]: makePlantYields", getAgentID(), getCatchmentID());
        std::printf("\n\n\n");
    }
    // Both stay unopened without the flag, and the harvest methods write to them only under the
    // same flag. They live until this method ends, which covers the whole harvest.
    OutputFile before;
    OutputFile after;
    if (runSettings.getTestFlag(TestFlag::YieldsAroundEstimation)) {
        before = openYieldTestFile(runSettings, services.runCalendar().getCurrentModelPeriod(),
                                   "beforeEstimatingCropYields", FarmsteadID);
        after = openYieldTestFile(runSettings, services.runCalendar().getCurrentModelPeriod(),
                                  "afterEstimatingCropYields", FarmsteadID);
    }
    // Must come before the switch, because the harvest methods index into these tables.
    ensureActualYieldTables();
    switch (runSettings.getCropgMdl()) {
        case 1: computeSoilNutrientYieldsPerNRU(before.get(), after.get()); break;
        case 2: makeCropWaterYields(before.get(), after.get()); break;
        case 3: computeCropMorvaYields(before.get(), after.get()); break;
        default: break;
    }
}

// Creates or extends the tables without touching yields that are already there. Model 1 is not
// handled here; its harvest takes the number of NRUs from the table and does nothing per NRU if
// the table is empty.
void agentF::ensureActualYieldTables() {
    const CropGrowthHandler* handler = services.cropGrowth();
    if (handler == nullptr) return;
    const int model = runSettings.getCropgMdl();
    // Happens only while the actual table is empty. Both tables are then built with one row per
    // crop entry and one pair per NRU, all unknown, which also replaces the expected yields.
    if (model == 3 && actYlds.empty() && handler->getCropMorva() != nullptr) {
        const int n = std::max(handler->getCropMorva()->getMaxCropActivitiesPerSoilType(), 0);
        const std::vector<std::pair<double, double>> unknown(
            static_cast<std::size_t>(std::max(runSettings.getNumberNru(), 0)), {-1.0, -1.0});
        expYlds.assign(static_cast<std::size_t>(n), unknown);
        actYlds.assign(static_cast<std::size_t>(n), unknown);
    }
    if (model == 2 && handler->getCropWater() != nullptr) {
        const auto n = static_cast<std::size_t>(std::max(handler->getCropWater()->getNumberOfActivities(), 0));
        // Only grows: existing yields are kept and new activities start as unknown.
        if (actCropWaterYields.size() < n) actCropWaterYields.resize(n, -1.0);
    }
}

// Passes over the crop mixes three times: to count, to fetch yields and to book them. The passes
// depend on one another through the isCounted test, the number of coefficients per activity and
// the yield table.
void agentF::computeCropMorvaYields(std::FILE* before, std::FILE* after) {
    const CropMorva& morva = externalCropModel();
    const int yieldMdl = runSettings.getYieldMdl();
    const int subvr = runSettings.getSubvrMdl();
    const bool withStover = subvr == 3 || subvr == 4;
    const auto perennialObject = [&](int c) {
        const int objectID = getObjectIDOfLpColumn(c);
        return objectID > 0 && isPerennial(objectID) ? objectID : -1;
    };
    // The mix stores activity IDs while the model's information is held by array index, so the ID
    // is translated first. A result of -1 means that there is no output column.
    const auto outputColumnOf = [&](int activityId) {
        return morva.getInfoOnCropActivity(morva.getMorvaArrayIndexForCropActivityID(activityId)).getOutputId();
    };
    // Returns a reference after the range check, so the same access serves to clear a column and
    // to add to it.
    const auto solutionAt = [&](int c, const char* source) -> double& {
        milp.checkVectorIndex(c, milp.umf().size(), "column", source);
        return milp.umf()[static_cast<std::size_t>(c)];
    };
    // Used for writing in step 2 and reading in step 3. An index outside the table is an error
    // instead of a silent access elsewhere.
    const auto yieldPair = [&](int e, int n) -> std::pair<double, double>& {
        if (e < 0 || n < 0 || static_cast<std::size_t>(e) >= actYlds.size() ||
            static_cast<std::size_t>(n) >= actYlds[static_cast<std::size_t>(e)].size())
            fail("Error agent[%d]: crop entry[%d] or NRU[%d] outside the actual yield table\n", FarmsteadID, e, n);
        return actYlds[static_cast<std::size_t>(e)][static_cast<std::size_t>(n)];
    };

    // 1. Count the coefficients; the planned outputs are replaced by the harvest.
    int count = 0;
    for (const auto& mix : cropPlan.all())
        for (int j = 0; j < mix->getNumberOfActivities(); ++j) {
            if (!isCounted(runSettings, mix->getArea(j))) continue;
            if (yieldMdl == 0) {
                const int out = outputColumnOf(mix->getCropActivity(j));
                // All output columns are cleared before step 3 adds to any of them. Clearing them
                // there would wipe out the share of an earlier activity that uses the same column.
                if (out != -1) solutionAt(out, "the external crop model's output column") = 0.0;
            }
            if (runSettings.getProducerOrganization() > 0 && yieldMdl != 1)
                fail("Error: actual yields will not be saved for marketing MILP\nCheck BasicData input file\n");
            // Three coefficients for a permanent crop and two for an annual one, which must equal
            // the number of put calls in step 3.
            if (yieldMdl == 1) count += perennialObject(mix->getLpColumn(j)) != -1 ? 3 : 2;
        }
    milp.actualYields().Elems = count;
    // The value -1 marks a place as not yet written; step 4 looks for it.
    milp.actualYields().idxR.assign(static_cast<std::size_t>(count), -1);
    milp.actualYields().idxC.assign(static_cast<std::size_t>(count), -1);
    milp.actualYields().matEls.assign(static_cast<std::size_t>(count), -1.0);

    // 2. Actual yields of the period from the external model.
    if (runSettings.getTestFlag(TestFlag::YieldsFromLookUpTable) || withStover) {
        for (int l = 0; l < cropPlan.size(); ++l) {
            const crpMixClass& mix = cropPlan.mix(l);
            for (int j = 0; j < mix.getNumberOfActivities(); ++j) {
                if (!isCounted(runSettings, mix.getArea(j))) continue;
                int e = -1;
                int n = -1;
                // Such a column gets no yield here and no coefficients in step 3. As step 1 has
                // counted it, its places stay at -1 and step 4 reports them when coefficients are
                // wanted.
                if (!morva.findNruOfLpColumn(mix.getLpColumn(j), e, n)) continue;
                if (runSettings.getTypeNruAssign() == 2) {
                    double crop = 0.0;
                    double stover = 0.0;
                    double plots = 0.0;
                    // The yield of an NRU is averaged over its soil types, weighted by plots. The
                    // mix index l stands for the NRU here, while step 3 reads the entry under n,
                    // so the two have to agree.
                    for (auto it = parcelList.lookupNRUSoilPairLow(l); it != parcelList.lookupNRUSoilPairHigh(l);
                         ++it) {
                        const int t = it->second;
                        const int p = parcelList.getNumPlotsOfSoilTypeInNRU(t, l);
                        const int a = morva.getArrayIndexOfNthActivityOfSoilType(e, t);
                        // A soil type without plots, or without this crop, is left out of the sums
                        // and of the weight, so it does not pull the average down.
                        if (p <= 0 || a == -1) continue;
                        crop += p * morva.getCropYieldOfActivity(a);
                        stover += p * morva.getStoverYieldOfActivity(a);
                        plots += p;
                    }
                    // Three plots with yield 4 and one with yield 8 give (12 + 8) / 4 = 5. Without
                    // any matching plot the entry stays as it was, and there is no division by 0.
                    if (plots > 0.0) yieldPair(e, l) = {crop / plots, stover / plots};
                } else {
                    // Otherwise the activity of the mix already belongs to one soil type, and its
                    // yields are taken directly.
                    const int a = morva.getMorvaArrayIndexForCropActivityID(mix.getCropActivity(j));
                    yieldPair(e, n) = {morva.getCropYieldOfActivity(a), morva.getStoverYieldOfActivity(a)};
                }
            }
        }
    }
    if (runSettings.getTestFlag(TestFlag::YieldsAroundEstimation)) writeYieldsBySoil(before);
    // Runs between fetching and booking, so that step 3 reads the table as the estimate has left
    // it.
    estimateYieldsOfMissingCrops();
    if (runSettings.getTestFlag(TestFlag::YieldsAroundEstimation)) writeYieldsBySoil(after);

    // 3. Production into the solution, or the coefficients of the later problems.
    int k = 0;
    for (const auto& mix : cropPlan.all())
        for (int j = 0; j < mix->getNumberOfActivities(); ++j) {
            const double area = mix->getArea(j);
            if (!isCounted(runSettings, area)) continue;
            const int c = mix->getLpColumn(j);
            int e = -1;
            int n = -1;
            if (!morva.findNruOfLpColumn(c, e, n)) continue;
            const std::pair<double, double> yields = yieldPair(e, n);
            const double y = yields.first;
            // Production before any registry factor; it is used only when the harvest goes into
            // the solution. The coefficients further down apply the factor to the yield
            // themselves.
            double q = y * area;
            const double s = withStover ? yields.second : 0.0;
            const int objectID = perennialObject(c);
            const std::vector<double>* registry = nullptr;
            if (objectID != -1) {
                const int r = findRegistryRowOfObject(objectID);
                // The yield factors of a permanent crop stand in its registry row, so a planted
                // object without a row is an error.
                if (r == -1) {
                    printAssets(-1);
                    fail(
                        "Error agent[%d]: Found %f in LP column[%d]\nwhich corresponds to investment object[%d]\n"
                        "Agent, however, does not have this object in registry\n",
                        FarmsteadID, area, c, objectID);
                }
                registry = &dkult_reg[static_cast<std::size_t>(r)];
                // A yield of 5 on an area of 2 gives 10; a registry factor of 0.6 makes it 6.
                q *= (*registry)[5];
            }
            if (yieldMdl == 0) {
                const int out = outputColumnOf(mix->getCropActivity(j));
                if (out != -1) solutionAt(out, "the external crop model's output column") += q;
            } else if (yieldMdl == 1) {
                const InfoMorvaNRUs rows = morva.getInfoOnNruActivity(e, n);
                const auto put = [&](int row, double value) {
                    // Keeps writes inside the arrays sized in step 1, should more coefficients
                    // arise than were counted.
                    if (k >= count) return;
                    milp.actualYields().idxR[static_cast<std::size_t>(k)] = row;
                    milp.actualYields().idxC[static_cast<std::size_t>(k)] = c;
                    milp.actualYields().matEls[static_cast<std::size_t>(k)] = value;
                    ++k;
                };
                if (registry == nullptr) {
                    put(rows.getCropYieldRow(), -y);
                    put(rows.getStoverYieldRow(), -s);
                } else {
                    // With a yield of 5 and registry values [5] = 0.6 and [9] = 0.1, the crop
                    // yield row gets -3 and the row after it -0.5. Stover is not scaled by the
                    // registry.
                    put(rows.getCropYieldRow(), -(*registry)[5] * y);
                    put(rows.getStoverYieldRow(), -s);
                    put(rows.getCropYieldRow() + 1, -(*registry)[9] * y);
                }
            }
        }

    // 4. Every coefficient must have been written.
    for (int i = 0; i < count; ++i) {
        const auto I = static_cast<std::size_t>(i);
        // Also catches a row number of -1 that came from the model itself, not only places that
        // were never written.
        if (milp.actualYields().idxR[I] == -1 || milp.actualYields().idxC[I] == -1)
            fail("Error in computeCropMorvaYields\nElems[%d] with idxR[%d] idxC[%d] value[%f]\n", i,
                 milp.actualYields().idxR[I], milp.actualYields().idxC[I], milp.actualYields().matEls[I]);
    }
}

// Stress factors come first, then the harvest that builds on them, then the files and coefficients
// that report it, and last the estimate for the crops not grown.
void agentF::makeCropWaterYields(std::FILE* before, std::FILE* after) {
    const CropWater& model = cropWaterModel();
    const SectorLinks& sector = parcelList.getSectorLinks();
    const MatrixDouble* rain = sector.getEffectivePrecipitationMatrix();
    const MatrixDouble* demand = sector.getGrossWaterDemandMatrix();
    const MatrixDouble* flood = sector.getFloodFactorMatrix();
    // Rain and demand are required even if the plan has no crop-water rows. Flood factors are
    // optional, and an empty matrix takes their place.
    if (rain == nullptr || demand == nullptr)
        fail("Error: agent[%d] without the crop-water climate of its sector\n", FarmsteadID);
    const MatrixDouble noFlood;
    // A plan without crop-water activities has no rows: nothing is
    // harvested, the coefficient list is rebuilt empty and the crops not
    // grown are still estimated.
    const int rows = waterAccount.getCropWaterData().getRows();
    if (rows > 0) {
        // The longer of the two periods is used, so that neither the stress months nor the
        // irrigation months are cut short.
        const int months = std::max(model.getNumberOfStressMonths(), services.runCalendar().getNumIrrigationMonths());
        waterAccount.computeWaterStressAndYieldFactors(model, *rain, *demand, flood != nullptr ? *flood : noFlood,
                                                       months);
        computeCropWaterProduction();
    }
    // Written after the harvest has been recorded, so that the files include it.
    if (runSettings.isMilpToSave(FarmsteadID)) writeAllCropWaterDataToFile();
    if (runSettings.getTestFlag(TestFlag::WriteAgentWaterData) || runSettings.getTestFlag(TestFlag::ExogenousLandUse))
        appendCropWaterYields();

    if (runSettings.getYieldMdl() == 1) {
        const int irrigationMonths = services.runCalendar().getNumIrrigationMonths();
        std::vector<int> r;
        std::vector<int> c;
        std::vector<double> v;
        // One yield coefficient and one per irrigation month for each row: 4 rows and 6 months
        // make 4 * 7 = 28 entries.
        const auto size = static_cast<std::size_t>(rows) * static_cast<std::size_t>(irrigationMonths + 1);
        r.reserve(size);
        c.reserve(size);
        v.reserve(size);
        // The monthly rows are addressed directly after one land row per soil type. With a first
        // land row of 10 and 5 soil types, month 0 is row 15.
        const int firstRow = getFirstLandRow() + runSettings.getTypen();
        for (int i = 0; i < rows; ++i) {
            const int column = static_cast<int>(waterAccount.getCropWaterData().getValue(i, 2));
            r.push_back(static_cast<int>(waterAccount.getCropWaterData().getValue(i, 4)));
            c.push_back(column);
            v.push_back(
                -(waterAccount.getCropWaterData().getValue(i, 11) * waterAccount.getCropWaterData().getValue(i, 18)));
            for (int m = 0; m < irrigationMonths; ++m) {
                r.push_back(firstRow + m);
                c.push_back(column);
                // A coefficient of 0 takes the crop's column out of the row of that month.
                v.push_back(0.0);
            }
        }
        // The vectors are moved from here and must not be read afterwards.
        milp.setActualYieldCoefficients(std::move(r), std::move(c), std::move(v));
    }
    if (runSettings.getTestFlag(TestFlag::YieldsAroundEstimation)) writeYieldsBySoil(before);
    estimateYieldsOfMissingCrops();
    if (runSettings.getTestFlag(TestFlag::YieldsAroundEstimation)) writeYieldsBySoil(after);
}

// Gives the yield with which the production problem valued a crop-water row, so that
// setOutputOfAllCropsToZero removes the amount that was planned and not the one harvested.
double agentF::plannedYieldOfCropWaterRow(int row) const {
    const MatrixDouble& data = waterAccount.getCropWaterData();
    const int activity = static_cast<int>(data.getValue(row, 0));
    const int column = static_cast<int>(data.getValue(row, 2));
    const int yieldRow = static_cast<int>(data.getValue(row, 4));
    const int type = static_cast<int>(data.getValue(row, 6));
    // What the production problem held at the row's yield row and column:
    // the template's own coefficient unless the copy wrote the household's
    // expected yield there (annual crops of irrigation types 1 and 5), or
    // times its plantations' yield factor of the year at the plantations'
    // yield row (permanent crops of types 2 and 6, the last registry row of
    // the column counting, as in the copy). Under test flag 69 the crop-water
    // data carry a factor of 1, the problem still the registry's.
    double coefficient = getValueInOrigMatrix(yieldRow, column);
    // An activity outside the expected table keeps the template's coefficient.
    if (activity >= 0 && static_cast<std::size_t>(activity) < expCropWaterYields.size()) {
        const double expected = expCropWaterYields[static_cast<std::size_t>(activity)];
        if (type == 1 || type == 5) {
            coefficient = -expected;
        } else if (type == 2 || type == 6) {
            // There is no break, so a later matching row overrides an earlier one; rows with -1 in
            // front are passed over. An expected yield of 5 and a factor of 0.6 give a coefficient
            // of -3.
            for (const std::vector<double>& M : dkult_reg)
                if (M[0] != -1.0 && static_cast<int>(M[2]) == column && static_cast<int>(M[3]) == yieldRow)
                    coefficient = -(expected * M[5]);
        }
    }
    // The rounding digits are needed because a yield that differs from the solved one, even
    // slightly, would leave a remainder in the price column.
    return yieldOfCoefficientAsSolved(coefficient, runSettings.getRoundingDigits());
}

// Subtracts planned output row by row instead of setting the price columns to 0, so amounts of
// other origin in the same column are kept. It belongs before computeCropWaterProduction, which
// adds the harvest to these columns.
void agentF::setOutputOfAllCropsToZero() {
    const int columns = getNumberOfColumns();
    const MatrixDouble& data = waterAccount.getCropWaterData();
    std::vector<int> shortOfPlan;
    for (int i = 0; i < data.getRows(); ++i) {
        const int c = static_cast<int>(data.getValue(i, 3));
        // -1 is the regular mark for a row without a price column; any other index outside the
        // solution is an error.
        if (c == -1) continue;
        if (c < 0 || c >= columns || static_cast<std::size_t>(c) >= milp.umf().size())
            fail("Error in <agentF::setOutputOfAllCropsToZero>\nFound price column %d\n", c);
        // The amount is the row's level times its planned yield, for example 10 * 3 = 30.
        if (removePlannedOutput(milp.umf()[static_cast<std::size_t>(c)],
                                data.getValue(i, 1) * plannedYieldOfCropWaterRow(i)))
            notePriceColumnShortOfPlan(shortOfPlan, c);
    }
    // The columns are collected during the loop and reported together once all rows are done.
    warnAboutPriceColumnsShortOfPlan(FarmsteadID, services.runCalendar().getCurrentModelPeriod(), shortOfPlan);
}
