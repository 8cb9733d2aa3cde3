// Expectations of a farm household for the period about to be planned:
// prices of its market's commodities, irrigation water supply and demand of
// every irrigation month, and yields of the crop model in use. Every table is
// formed once (the first period it is asked for) and updated once a period
// after that by the household's form of expectation:
//   0 static (prices keep their first value; water follows the last actual
//     value), 1 the last actual value, 2 adaptive e + lambda (a - e),
//   3 as 2, but prices are those of the next period.
// Whether a table has been formed is kept in its own flag: a real
// expectation may take any value, so no value can serve as the marker.
#include <algorithm>
#include <cstdio>

#include "agents/farm/agentF.h"
#include "agents/shared/WaterExpectations.h"
#include "base/ErrorChannel.h"
#include "base/SettingsHandler.h"
#include "base/TestFlags.h"
#include "crops/CropGrowthHandler.h"
#include "crops/CropMorva.h"
#include "crops/CropSoil.h"
#include "crops/CropWater.h"
#include "landscape/SectorLinks.h"
#include "markets/markt.h"
#include "utilities/MatrixDouble.h"
#include "utilities/TimeHandler.h"

namespace {

// Keeps what a household expects for prices, irrigation water and yields, and moves each
// expectation towards what was observed. The tables follow a common path: the first call fills the
// table from the market, the sector or the crop model, and later calls revise it by the form that
// formOfExpectation returns, with a weight from lambdaFor. Water is handled month by month, each
// month with its own flag. TSPC and the external crop model share one yield table, one flag and
// one learning step. The enumerators are the positions of the weights among the learning
// parameters.
enum Lambda { kWaterSupply = 0, kWaterDemand = 1, kMarketPrices = 2, kYieldCropWat = 3, kYieldTspc = 4 };

// The learning parameter, read only for the adaptive forms that use it.
double lambdaFor(const SettingsHandler& runSettings, int form, int index) {
    return form == 2 || form == 3 ? runSettings.getLearningParameter(index) : 0.0;
}

}  // namespace

// During spin-up each household expects the last actual value, whatever its own type says. The
// price, water and yield updates all ask here, so the override reaches them together.
int agentF::formOfExpectation() const { return runSettings.getSpinUpActive() != 0 ? 1 : TypeOfExpectations; }

// ---------------------------------------------------------------- prices

void agentF::makePriceExpectation() {
    const bool trace = runSettings.getTestFlag(TestFlag::VerboseDebugging);
    const int form = formOfExpectation();
    const markt* market = services.market(milp.market());
    // Limited by both the market's commodities and the household's vector: 12 commodities and 10
    // entries give 10. Without a market it is 0, which keeps the loops below from touching the
    // null pointer.
    const int k = market != nullptr ? std::min(market->getNumCommodities(), static_cast<int>(erw_preise.size())) : 0;
    const int t = services.runCalendar().getCurrentModelPeriod();
    if (trace) {
        std::printf("In Function <void agentF::makePriceExpectation()>\n");
        std::printf("\nPreiserwartung[%d] von Betrieb[%d][%d]:\n Expectations: erw_preise[i] fuer Vorperiode\n", form,
                    getAgentID(), getCatchmentID());
        for (int i = 0; i < k; ++i) std::printf("     [%f]\t", erw_preise[static_cast<std::size_t>(i)]);
        std::printf("\n Wirkliche Preise[i] fuer Vorperiode");
        for (int i = 0; i < k; ++i) std::printf("[%f]\t", market->getPrice(t, i));
        std::printf("\n");
    }
    // Checked before the loop, so the default branch of the switch can only mean form 3.
    if (form < 0 || form > 3) fail("Error agent[%d]: inconsistent form of price expectation\n", FarmsteadID);
    // Read once before the flag is set at the end, so that one call seeds every commodity and not
    // just the first.
    const bool first = !pricesExpected;
    const double lambda = lambdaFor(runSettings, form, kMarketPrices);
    for (int i = 0; i < k; ++i) {
        double& e = erw_preise[static_cast<std::size_t>(i)];
        switch (form) {
            case 0:
                // Takes the price of period 0 even if the first call comes in a later period, and
                // never changes it afterwards.
                if (first) e = market->getPrice(0, i);
                break;
            case 1: e = market->getPrice(t, i); break;
            // Moves the expectation part of the way to the observed price: from 100 towards 120
            // with lambda 0.25 gives 105. The first call has nothing to learn from and takes the
            // price itself.
            case 2: e = first ? market->getPrice(t, i) : e + lambda * (market->getPrice(t, i) - e); break;
            // Looks one period ahead, so the market has to be able to give a price for t + 1. The
            // learning weight plays no part here.
            default: e = market->getPrice(t + 1, i); break;
        }
    }
    pricesExpected = true;
    if (trace) {
        std::printf("Expectation mode: %d\n", form);
        std::printf("    DONE <void agentF::makePriceExpectation()>\n");
    }
}

// ----------------------------------------------------------------- water

void agentF::makeWaterSupplyExpectation() {
    // Bounded by the calendar and by the months the water account holds, whichever is smaller.
    const int months = std::min(services.runCalendar().getNumIrrigationMonths(),
                                static_cast<int>(waterAccount.monthly(FarmWaterAccount::Array::ExpectedNet).size()));
    for (int m = 0; m < months; ++m) makeWaterSupplyExpectationInMonth(m);
}

void agentF::makeWaterSupplyExpectationInMonth(int m) {
    if (runSettings.getTestFlag(TestFlag::VerboseDebugging))
        std::printf("test50 --> in function <void agentF::makeWaterSupplyExpectationInMonth()>\n");
    const auto i = static_cast<std::size_t>(m);
    const std::size_t held = waterAccount.monthly(FarmWaterAccount::Array::ExpectedNet).size();
    // Growing keeps the flags already set; added months start at 0 and so take the first-time
    // path.
    if (waterSupplyExpected.size() < held) waterSupplyExpected.resize(held, 0);
    // The checked access throws for a month outside the flags, including a negative one, which
    // turns into a huge index.
    if (waterSupplyExpected.at(i) == 0) {
        // The sector the household draws its water from (its plots' sector
        // until the sector has given it its links).
        const SectorLinks& sector =
            waterAccount.sectorLinksIfSet() != nullptr ? *waterAccount.sectorLinksIfSet() : parcelList.getSectorLinks();
        const double w = sector.getWaterSystemEfficiency();
        const double r = sector.getReUseCoefficient();
        waterAccount.expectSupplyFirstTime(i, w, r);
        waterSupplyExpected[i] = 1;
    } else {
        const int form = formOfExpectation();
        const double lambda = lambdaFor(runSettings, form, kWaterSupply);
        waterAccount.expectSupplyAgain(i, form, lambda);
    }
    // Runs after both branches, so a revised expectation is bounded just like a first one.
    waterAccount.boundSupplyExpectation(m, i, waterHolder());
}

void agentF::makeWaterDemandExpectation() {
    const int months = std::min(services.runCalendar().getNumIrrigationMonths(),
                                static_cast<int>(waterAccount.monthly(FarmWaterAccount::Array::ExpectedNet).size()));
    for (int m = 0; m < months; ++m) makeWaterDemandExpectationInMonth(m);
}

void agentF::makeWaterDemandExpectationInMonth(int m) {
    const bool trace = runSettings.getTestFlag(TestFlag::VerboseDebugging);
    if (trace) std::printf("test50 --> in function <void agentF::makeWaterDemandExpectationInMonth()>\n");
    const SectorLinks& sector =
        waterAccount.sectorLinksIfSet() != nullptr ? *waterAccount.sectorLinksIfSet() : parcelList.getSectorLinks();
    // Without a demand table the month is left alone and its flag stays unset, so the next call
    // with a table still counts as the first.
    if (const MatrixDouble* demands = sector.getIrrigationWaterDemands())
        makeWaterDemandExpectationInMonth(m, *demands);
    if (trace) std::printf("     ... test50 --> DONE <void agentF::makeWaterDemandExpectationInMonth()>\n");
}

void agentF::makeWaterDemandExpectationInMonth(int m, const MatrixDouble& sectorDemands) {
    const CropGrowthHandler* crops = services.cropGrowth();
    // Demand is expected only when the crop growth setting is 2 and a crop-water model exists;
    // otherwise the call returns without changing anything.
    const CropWater* water = runSettings.getCropgMdl() == 2 && crops != nullptr ? crops->getCropWater() : nullptr;
    if (water == nullptr) return;
    const auto activities = static_cast<std::size_t>(water->getNumberOfActivities());
    const auto columns = static_cast<std::size_t>(water->getNumberOfStressMonths());
    // Sizes the table as activities by stress months. The -1 marks months not yet formed and is
    // overwritten when their turn comes.
    if (expCropWaterIrrDmds.size() != activities)
        expCropWaterIrrDmds.assign(activities, std::vector<double>(columns, -1.0));
    // The table keeps one column per stress month of the crop-water model: a
    // later irrigation month has no place in it.
    if (m < 0 || static_cast<std::size_t>(m) >= columns)
        fail(
            "Error in <agentF::makeWaterDemandExpectationInMonth>: irrigation month[%d] beyond the %d stress "
            "months of the crop-water model\n",
            m, static_cast<int>(columns));
    if (waterDemandExpected.size() < columns) waterDemandExpected.resize(columns, 0);
    const auto month = static_cast<std::size_t>(m);
    // Held fixed for the whole loop and the flag set only after it, so all activities of the month
    // are seeded in the same call.
    const bool first = waterDemandExpected[month] == 0;
    const int form = formOfExpectation();
    const double lambda = lambdaFor(runSettings, form, kWaterDemand);
    for (std::size_t a = 0; a < activities; ++a) {
        const double d = sectorDemands.getValue(static_cast<int>(a), m);
        double& e = expCropWaterIrrDmds[a][month];
        if (first || form == 0 || form == 1)
            e = d;
        else if (form == 2 || form == 3)
            e += lambda * (d - e);
        else
            fail("Error: Agent[%d] with inconsistent water demand expectations\n", FarmsteadID);
    }
    waterDemandExpected[month] = 1;
    if (runSettings.getTestFlag(TestFlag::VerboseDebugging) ||
        (runSettings.getTestFlag(TestFlag::CanalRoutingOnScreen) && getAgentID() <= 2)) {
        std::printf("\n    test31 --> expCropWaterIrrDmds for month[%d]\n\t\t", m);
        for (std::size_t a = 0; a < activities; ++a) std::printf("[%f]\t", expCropWaterIrrDmds[a][month]);
        std::printf("\n");
    }
}

// ---------------------------------------------------------------- yields

void agentF::initYieldExpectationsCropWat() {
    const CropGrowthHandler* crops = services.cropGrowth();
    const CropWater* water = crops != nullptr ? crops->getCropWater() : nullptr;
    // Without a crop-water model n is 0: both tables become empty, and later updates loop over
    // nothing.
    const int n = water != nullptr ? water->getNumberOfActivities() : 0;
    expCropWaterYields.assign(static_cast<std::size_t>(n), -1.0);
    actCropWaterYields.assign(static_cast<std::size_t>(n), -1.0);
    for (int i = 0; i < n; ++i) {
        const double start = water->getPointerToInfoOnActivityCropHydrology(i)->getCropYieldStartValue();
        expCropWaterYields[static_cast<std::size_t>(i)] = start;
        // Expected and actual yields start equal, so learning moves nothing until an actual yield
        // differs from the start value.
        actCropWaterYields[static_cast<std::size_t>(i)] = start;
    }
    cropWaterYieldsExpected = true;
}

void agentF::makeYieldExpectationsCropWat() {
    // The first call only seeds and leaves; revision begins with the next call.
    if (!cropWaterYieldsExpected) {
        initYieldExpectationsCropWat();
        return;
    }
    const int form = formOfExpectation();
    const double lambda = lambdaFor(runSettings, form, kYieldCropWat);
    const std::size_t n = std::min(expCropWaterYields.size(), actCropWaterYields.size());
    for (std::size_t i = 0; i < n; ++i)
        if (!applyExpectationForm(form, lambda, expCropWaterYields[i], actCropWaterYields[i]))
            fail("Error Agent[%d][%d]: Yield expectations failed for CropWat\n", getAgentID(), getCatchmentID());
}

// Revises the (crop, stover) pairs of every crop entry j and NRU i, each part on its own but with
// the same form and weight. The loops end at the shorter of the two tables, so an entry without an
// actual counterpart keeps its expectation. The model name serves only the error message.
void agentF::learnYieldTable(int lambdaIndex, const char* model) {
    const int form = formOfExpectation();
    const double lambda = lambdaFor(runSettings, form, lambdaIndex);
    for (std::size_t j = 0; j < expYlds.size() && j < actYlds.size(); ++j) {
        for (std::size_t i = 0; i < expYlds[j].size() && i < actYlds[j].size(); ++i) {
            auto& e = expYlds[j][i];
            const auto& a = actYlds[j][i];
            if (!applyExpectationForm(form, lambda, e.first, a.first) ||
                !applyExpectationForm(form, lambda, e.second, a.second))
                fail("Error Agent[%d][%d]: Yield expectations failed for %s\n", getAgentID(), getCatchmentID(), model);
        }
    }
}

void agentF::initYieldExpectationsTSPC() {
    const CropGrowthHandler* crops = services.cropGrowth();
    const CropSoil* soil = crops != nullptr ? crops->getCropSoil() : nullptr;
    yieldsExpected = true;
    if (soil == nullptr) return;
    for (std::size_t j = 0; j < expYlds.size(); ++j) {
        for (std::size_t i = 0; i < expYlds[j].size(); ++i) {
            const int t = parcelList.getMainTypeInNRU(static_cast<int>(i));
            // An NRU without a main soil type keeps the entry it had.
            if (t == -1) continue;
            const auto y = soil->getYieldExpectation(static_cast<int>(j), t);
            expYlds[j][i] = {y[0], y[1]};
            // The checked access requires the actual table to be at least as large as the expected
            // one; a smaller one throws.
            actYlds.at(j).at(i) = {y[0], y[1]};
        }
    }
}

void agentF::makeYieldExpectationsTSPC() {
    // The flag is shared with the external model, so forming the table for either one counts for
    // both.
    if (!yieldsExpected) {
        initYieldExpectationsTSPC();
        return;
    }
    learnYieldTable(kYieldTspc, "TSPC");
}

// The external model's (crop, stover) pair of crop entry j for NRU i: from
// its main soil type, or, with the soil-to-NRU groups, weighted by the
// household's plots of each soil type of the NRU ((0, 0) without plots).
// `exogenous` takes the model's own expectation values instead of its
// yields. False when the NRU has no value for the entry.
bool agentF::externalYieldOfNru(int j, int i, bool exogenous, std::pair<double, double>& pair) const {
    const CropMorva& model = externalCropModel();
    const auto yieldOf = [&](int a) {
        return exogenous ? std::make_pair(model.getCropYieldExpectationOfActivity(a),
                                          model.getStoverYieldExpectationOfActivity(a))
                         : std::make_pair(model.getCropYieldOfActivity(a), model.getStoverYieldOfActivity(a));
    };
    // Every setting but 2 judges the NRU by its main soil type alone, and only this path can
    // return false.
    if (runSettings.getTypeNruAssign() != 2) {
        const int t = parcelList.getMainTypeInNRU(i);
        if (t == -1) return false;
        const int a = model.getArrayIndexOfNthActivityOfSoilType(j, t);
        if (a < 0) return false;
        pair = yieldOf(a);
        return true;
    }
    double crop = 0.0, stover = 0.0, plots = 0.0;
    for (auto it = parcelList.lookupNRUSoilPairLow(i); it != parcelList.lookupNRUSoilPairHigh(i); ++it) {
        const int t = it->second;
        const int n = parcelList.getNumPlotsOfSoilTypeInNRU(t, i);
        const int a = model.getArrayIndexOfNthActivityOfSoilType(j, t);
        // Soil types without plots or without a matching activity stay out of both the sums and
        // the divisor, so they do not pull the mean towards zero.
        if (n <= 0 || a < 0) continue;
        const auto y = yieldOf(a);
        crop += n * y.first;
        stover += n * y.second;
        plots += n;
    }
    // Mean weighted by plots: 3 plots yielding 4.0 and 1 plot yielding 8.0 give 20 / 4 = 5.0. The
    // test on plots avoids a division by zero.
    pair = plots > 0.0 ? std::make_pair(crop / plots, stover / plots) : std::make_pair(0.0, 0.0);
    return true;
}

void agentF::initYieldExpectationsExternal() {
    yieldsExpected = true;
    // Sized only when still empty, with one row per activity of a soil type and one column per
    // NRU. Negative counts are taken as 0.
    if (expYlds.empty()) {
        const std::vector<std::pair<double, double>> unknown(
            static_cast<std::size_t>(std::max(runSettings.getNumberNru(), 0)), {-1.0, -1.0});
        const int perSoilType = externalCropModel().getMaxCropActivitiesPerSoilType();
        const auto entries = static_cast<std::size_t>(std::max(perSoilType, 0));
        expYlds.assign(entries, unknown);
        actYlds.assign(entries, unknown);
    }
    for (std::size_t j = 0; j < expYlds.size(); ++j) {
        for (std::size_t i = 0; i < expYlds[j].size(); ++i) {
            std::pair<double, double> pair;
            // Seeds from the model's yields, not its expectation values. Where there is no value,
            // the entry stays as it was, which is (-1, -1) in a table just created.
            if (!externalYieldOfNru(static_cast<int>(j), static_cast<int>(i), false, pair)) continue;
            expYlds[j][i] = pair;
            actYlds.at(j).at(i) = pair;
        }
    }
}

void agentF::makeYieldExpectationsExternal() {
    if (!yieldsExpected) {
        initYieldExpectationsExternal();
        return;
    }
    // With exogenous expectations the model's own values replace the learning step, so neither the
    // household's form nor lambda matters. The actual yields are left untouched, and entries
    // without a value keep their last expectation.
    if (runSettings.getExoYieldexp() != 0) {
        for (std::size_t j = 0; j < expYlds.size(); ++j) {
            for (std::size_t i = 0; i < expYlds[j].size(); ++i) {
                std::pair<double, double> pair;
                if (externalYieldOfNru(static_cast<int>(j), static_cast<int>(i), true, pair)) expYlds[j][i] = pair;
            }
        }
        return;
    }
    // Uses the same learning parameter as TSPC, so changing that parameter affects both models.
    learnYieldTable(kYieldTspc, "external crop growth model");
}
