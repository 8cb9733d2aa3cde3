// The finances of a farm household generated from its survey cluster: the
// balance sheet from the booked assets and a drawn leverage, and the vintage
// of every inventory entry with the value and debt it still ties up.
#include <algorithm>
#include <cmath>
#include <cstdio>

#include "base/ErrorChannel.h"
#include "base/RequiredLink.h"
#include "base/SettingsHandler.h"
#include "control/RandomNumbers.h"
#include "population/ClusterHousehold.h"
#include "population/cluster.h"
#include "population/s_liste.h"
#include "population/segment.h"
#include "utilities/FinancialHelpers.h"
#include "utilities/TimeHandler.h"

namespace {
void printAssetsAndHerd(const ClusterHousehold& household) {
    household.printAssets(-1);
    household.printHerd();
}
}  // namespace

void cluster::assignFinancesToAgent(ClusterHousehold& household, const s_liste& network, const GenerationFacts& facts) {
    const bool trace = runSettings.getTestFlag(TestFlag::AgentIncome);
    if (trace)
        std::printf("\nLiquidity of agent[%d][%d]: %f (before)\n", household.getAgentID(), household.getCatchmentID(),
                    household.getLiquidMeans());
    const int row = getLotteryRowOfType(-5);
    if (row < 0)
        fail("Error for agent[%d][%d]: 'lev' not found in input of cluster[%d][%d]\n", household.getAgentID(),
             household.getCatchmentID(), popId, cluId);
    const double leverage = reservedRowValue(household, row);
    const double selfShare = leverage == 0.0 ? 1.0 : 1.0 / (1.0 + leverage);
    recordInDistrib(household, row, leverage);

    const int entries = household.getNumberOfInventarizedAssets();
    for (int j = 0; j < entries; ++j) {
        if (trace)
            std::printf("\nTotal assets of agent[%d][%d]: %f (before)  ", household.getAgentID(),
                        household.getCatchmentID(), household.getTotalAssets());
        household.bookAssetValue(household.getAssetPricePaid(j) * household.getAssetUnits(j));
        if (trace) std::printf("%f (after)", household.getTotalAssets());
        if (leverage != 0.0) household.setAssetSelfFinanceShare(j, selfShare);
    }
    if (trace)
        std::printf("\nAgent[%d][%d]: invested capital (hypoth, w/o land): %f\n", household.getAgentID(),
                    household.getCatchmentID(), household.getTotalAssets());

    household.splitStartCapital(leverage);
    if (trace)
        std::printf("Agent[%d][%d]: DC[%f] EC[%f] Assets[%f] (incl. liq)\n", household.getAgentID(),
                    household.getCatchmentID(), household.getDebtCapital(), household.getEquityCapital(),
                    household.getTotalAssets());

    const segment* seg = network.getSegment(household.getSegmentID());
    if (seg == nullptr)
        fail("Error for agent[%d]: Cannot retrieve pointer to segment[%d]\n", household.getFstID(),
             household.getSegmentID());
    if (trace) printAssetsAndHerd(household);

    if (calendar.getCurrentModelPeriod() == 0) {
        assignVintages(household, *seg, selfShare, facts);
    } else {
        for (int j = 0; j < entries; ++j) {
            const int objectID = household.getAssetObjectID(j);
            if (objectID < 0) continue;
            adjustVintage(household, *seg, j, objectID, 1, household.getAssetUnits(j), selfShare, true);
        }
    }
    if (trace) {
        std::printf("... after adjusting vintages...");
        household.printAssets(-1);
    }
    household.closeStartCapital();
    if (trace)
        std::printf("Agent[%d][%d]: DC[%f] EC[%f] Assets[%f] (adj)\n", household.getAgentID(),
                    household.getCatchmentID(), household.getDebtCapital(), household.getEquityCapital(),
                    household.getTotalAssets());
}

void cluster::assignVintages(ClusterHousehold& household, const segment& seg, double selfShare,
                             const GenerationFacts& facts) {
    const int youngest = runSettings.getMindestalter();
    const int oldest = runSettings.getHoechstalter();
    const int age = youngest + static_cast<int>(random.draw() * (oldest - youngest));
    household.setAge(age);
    const bool specialModel5 = runSettings.getSpeclMdl() == 5;
    const int entries = household.getNumberOfInventarizedAssets();
    for (int j = 0; j < entries; ++j) {
        const int o = household.getAssetObjectID(j);
        if (o < 0) continue;
        int vintage = 0;
        if (runSettings.getLivstMdl() == 1 &&
            requiredLink(facts.isLivestock, "the asset generation", "the livestock types")(o)) {
            vintage = household.getAssetAge(j);
        } else {
            const investmentObject& object = seg.getObject(o);
            const int lifespan = object.lifeSpan;
            int low = std::max(1, youngest);
            int high = std::min(lifespan - 1, oldest);
            if (specialModel5) {
                low = std::max(1, object.minAgeAtSimulationStart);
                high = std::min(age, std::min(lifespan - 1, object.maxAgeAtSimulationStart));
            }
            if (low == high) {
                vintage = high;
            } else if (facts.isPerennial && facts.isPerennial(o)) {
                vintage = low + static_cast<int>(random.draw() * (high - low));
            } else if (specialModel5) {
                vintage = std::max(age % std::max(high, 1), low);
            } else {
                // The remainder keeps the sign of the household's age, so a
                // negative span still gives a vintage from 0 upwards.
                vintage = age % (high - low);
            }
            if (vintage < 1) vintage = 1;
            // An entry at or beyond the end of its lifespan would hold a
            // negative remaining value and never retire: it is kept in its
            // last year of life.
            if (vintage >= lifespan) vintage = std::max(lifespan - 1, 1);
        }
        adjustVintage(household, seg, j, o, vintage, household.getAssetUnits(j), selfShare, false);
    }
}

void cluster::adjustVintage(ClusterHousehold& household, const segment& seg, int entry, int objectID, int age,
                            double units, double selfShare, bool atPurchasePrice) {
    const investmentObject& object = seg.getObject(objectID);
    household.setAssetAge(entry, age);
    // The balance sheet holds the entry at the price paid it was booked with
    // (its purchase price), the credit share of it as debt.
    const double booked = household.getAssetPricePaid(entry) * units;
    double price = object.purPrice;
    if (!atPurchasePrice) {
        const double growth = std::pow(1.0 + object.avgInflationRatePast, age);
        if (growth == 0.0)
            fail(
                "Error in <cluster::adjustVintage>: Cannot divide by zero\nCheck 'avgInflationRatePast' in network "
                "data\n");
        price = object.purPrice / growth;
        household.setAssetPricePaid(entry, price);
    }
    const double value = price * units;
    const double debt = (1.0 - selfShare) * value;
    double remainingDebt = debt;
    double remainingValue = value;
    if (age > 0) {
        remainingDebt = remainingCapitalValue(object.lifeSpan, age, debt, object.rateDC);
        remainingValue =
            remainingCapitalValueMixed(object.lifeSpan, age, value, seg.getRateSD(), object.rateDC, selfShare);
    }
    // What the books hold beyond the value and debt still tied up in the
    // entry comes off: the fall from the booked price to the price after
    // past inflation and what was paid off since, so that the balance sheet
    // holds exactly what the inventory update depreciates and repays.
    household.writeOffSinceBought(booked - remainingValue, (1.0 - selfShare) * booked - remainingDebt);
    household.setAssetInterestRate(entry, object.rateDC);
    household.setAssetStatus(entry, " ");
    if (runSettings.getTestFlag(TestFlag::AgentIncome))
        std::printf("total assets (adj): %f -- total liabilities (adj): %f\n", household.getTotalAssets(),
                    household.getDebtCapital());
}
