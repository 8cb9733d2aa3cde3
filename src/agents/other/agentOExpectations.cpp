// Yield expectations of the other-farms agent: the first call of a run takes
// the crop model's yields, every later call learns from the actual yields of
// the last harvest by the form of expectation.
#include <algorithm>
#include <array>

#include "agents/other/agentO.h"
#include "agents/shared/WaterExpectations.h"
#include "base/ErrorChannel.h"
#include "base/SettingsHandler.h"
#include "crops/CropMorva.h"
#include "crops/CropSoil.h"

// During spin-up form 1 applies to each agent, whatever form it has of its own.
int agentO::formOfExpectation() const { return runSettings.getSpinUpActive() ? 1 : typeOfExpectations; }

void agentO::learnYieldTables(int lambdaIndex, const char* model) {
    const int form = formOfExpectation();
    // Only forms 2 and 3 read a learning parameter; the others get 0.
    const double lambda = form == 2 || form == 3 ? runSettings.getLearningParameter(lambdaIndex) : 0.0;
    for (int i = 0; i < runSettings.getNumberNru(); ++i) {
        for (std::size_t j = 0; j < expYlds.size(); ++j) {
            for (int stover = 0; stover < 2; ++stover) {
                // e refers to the table entry itself, so the new expectation is stored in place. A
                // false result stops the run.
                double& e = yieldOf(expYlds, static_cast<int>(j), i, stover);
                if (!applyExpectationForm(form, lambda, e, yieldOf(actYlds, static_cast<int>(j), i, stover)))
                    fail("Error Agent[%d][%d]: Yield expectations failed for %s\n", getAgentID(), getCatchmentID(),
                         model);
            }
        }
    }
}

void agentO::makeYieldExpectationsTspc() {
    if (expYlds.empty()) return;
    // A -1 in the first entry marks a table not yet filled. That call only copies start yields;
    // learning begins once the marker is gone.
    if (getExpectedYield(0, 0, 0) == -1.0) {
        copyExpectedYieldsTspc();
        return;
    }
    learnYieldTables(4, "TSPC");
}

void agentO::copyExpectedYieldsTspc() {
    const CropSoil& soil = cropSoilModel();
    // Both tables get the same start yields, so expectation and actual yield agree until a harvest
    // is recorded.
    for (auto* table : {&expYlds, &actYlds}) {
        for (int i = 0; i < runSettings.getNumberNru(); ++i) {
            const int t = parcelList.getMainTypeInNRU(i);
            // An NRU without a main soil type keeps its entries unchanged.
            if (t == -1) continue;
            for (std::size_t j = 0; j < table->size(); ++j) {
                const std::array<double, 2> yields = soil.getYieldExpectation(static_cast<int>(j), t);
                yieldOf(*table, static_cast<int>(j), i, 0) = yields[0];
                yieldOf(*table, static_cast<int>(j), i, 1) = yields[1];
            }
        }
    }
}

void agentO::makeYieldExpectationsExternal() {
    if (expYlds.empty()) return;
    if (getExpectedYield(0, 0, 0) == -1.0) {
        copyExpectedYieldsExternal();
        return;
    }
    // The external model shares the soil model's message.
    learnYieldTables(4, "TSPC");
}

void agentO::copyExpectedYieldsExternal() {
    const CropMorva& external = externalCropModel();
    for (int i = 0; i < runSettings.getNumberNru(); ++i) {
        const int t = parcelList.getMainTypeInNRU(i);
        if (t == -1) continue;
        for (std::size_t m = 0; m < expYlds.size(); ++m) {
            // The m-th crop activity of the NRU's main soil type, if any.
            const int index = external.getArrayIndexOfNthActivityOfSoilType(static_cast<int>(m), t);
            // With three activities for the soil type and five table places, places 3 and 4 find
            // no activity and keep their values.
            if (index == -1) continue;
            for (auto* table : {&expYlds, &actYlds}) {
                yieldOf(*table, static_cast<int>(m), i, 0) = external.getCropYieldOfActivity(index);
                yieldOf(*table, static_cast<int>(m), i, 1) = external.getStoverYieldOfActivity(index);
            }
        }
    }
}

// Follows the same pattern as the yield tables, but with one row per activity and learning
// parameter 3 instead of 4.
void agentO::makeYieldExpectationsCropWat() {
    const int n = expCropWaterYields.getRows();
    if (n == 0) return;
    if (expCropWaterYields.getValue(0, 0) == -1.0) {
        setCropWaterStartYields();
        return;
    }
    const int form = formOfExpectation();
    const double lambda = form == 2 || form == 3 ? runSettings.getLearningParameter(3) : 0.0;
    for (int i = 0; i < n; ++i) {
        double e = expCropWaterYields.getValue(i, 0);
        if (!applyExpectationForm(form, lambda, e, actCropWaterYields.getValue(i, 0)))
            fail("Error Agent[%d][%d]: Yield expectations failed for CropWat\n", getAgentID(), getCatchmentID());
        // Here e is a local copy, so without this line the learned value would be lost.
        expCropWaterYields.setValue(i, 0, e);
    }
}

void agentO::setCropWaterStartYields() {
    // With 10 rows and 8 start yields, rows 8 and 9 stay as they are. The second loop uses the
    // same limit for the actual yields, whose table therefore needs at least that many rows.
    const int n = std::min(expCropWaterYields.getRows(), static_cast<int>(cropWaterStartYields.size()));
    for (int i = 0; i < n; ++i) expCropWaterYields.setValue(i, 0, cropWaterStartYields[static_cast<std::size_t>(i)]);
    for (int i = 0; i < n; ++i) actCropWaterYields.setValue(i, 0, cropWaterStartYields[static_cast<std::size_t>(i)]);
}
