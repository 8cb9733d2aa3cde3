/*
 * Stores minimum bids in a small table and applies the price rules by which a household offers
 * plots, bids for them and prices parcel groups. Saving, reading and freeing share one row layout
 * and find a row by the key in its first element. Freeing overwrites just that key with -1, so the
 * table keeps its length and later saves can reuse the row. The price rules are static and
 * independent of the table: they combine the land-market parameters with values the caller has
 * already gathered in PlotValues or computed as a gain.
 */
#include "agents/farm/rental/FarmRentalPosition.h"

#include <cstdio>

#include "base/ErrorChannel.h"
#include "base/LandMarketParameters.h"
#include "base/SettingsHandler.h"

void FarmRentalPosition::saveBidCopy(int key, double landValue, double waterValue, const std::vector<double>& monthly) {
    // Three fixed entries precede the months, so 12 irrigation months make a row of 15.
    const std::size_t width = 3 + monthly.size();
    std::vector<double>* row = nullptr;
    if (for_bak.empty()) {
        for_bak.emplace_back(width, 0.0);
        row = &for_bak.back();
    } else {
        for (auto& r : for_bak)
            if (static_cast<int>(r[0]) == key) {
                row = &r;
                break;
            }
        // A free row before the last, else a new row at the end.
        for (std::size_t i = 0; row == nullptr && i + 1 < for_bak.size(); ++i)
            if (static_cast<int>(for_bak[i][0]) == -1) row = &for_bak[i];
        if (row == nullptr) {
            // Appending may move the rows in memory, so the pointer is taken from back()
            // afterwards and not before.
            for_bak.emplace_back(width, 0.0);
            row = &for_bak.back();
        }
    }
    // A reused row may have been saved with another number of months; without the resize the loop
    // below could write past its end.
    row->resize(width, 0.0);
    (*row)[0] = key;
    (*row)[1] = landValue;
    (*row)[2] = waterValue;
    for (std::size_t m = 0; m < monthly.size(); ++m) (*row)[3 + m] = monthly[m];
}

void FarmRentalPosition::retrieveBidCopy(int key, double& landValue, double& waterValue,
                                         std::vector<double>& monthly) const {
    bool found = false;
    for (const auto& r : for_bak) {
        if (static_cast<int>(r[0]) != key) continue;
        found = true;
        landValue = r[1];
        waterValue = r[2];
        // The caller's vector sets how many months are read; months the stored row doesn't have
        // come back as 0.
        for (std::size_t m = 0; m < monthly.size(); ++m) monthly[m] = 3 + m < r.size() ? r[3 + m] : 0.0;
    }
    if (!found) {
        landValue = -2.0;
        waterValue = 0.0;
        for (double& w : monthly) w = 0.0;
    }
}

void FarmRentalPosition::deleteBidCopy(int key, int agentId, int catchment) {
    bool found = false;
    for (auto& r : for_bak)
        if (static_cast<int>(r[0]) == key) {
            // The old values stay in the row until a save overwrites them. The loop goes on after
            // a hit, so duplicates of the key are freed too.
            r[0] = -1.0;
            found = true;
        }
    if (found || !runSettings.getTestFlag(TestFlag::WriteInputsBack)) return;
    for (const auto& r : for_bak) {
        for (const double v : r) std::printf("\t%f", v);
        std::printf("\n");
    }
    fail("Error: agent[%d][%d] cannot delete copy of minimum bid[%d]\nCheck entries in 'for_bak'\n", agentId, catchment,
         key);
}

void FarmRentalPosition::clearBidCopies() {
    for (auto& r : for_bak) r[0] = -1.0;
}

bool FarmRentalPosition::offersPlotForRent(const PlotValues& v, double distanceCost) {
    // With a markup of 1.1, an own value of 100 and a distance cost of 10 the left side is 99, so
    // the plot is offered at a sector value of 105 but not at 99 or less.
    return getMarkupRentOut() * ((v.qB + v.vq) - distanceCost) < v.QB + v.vQ;
}

bool FarmRentalPosition::bidsForPlot(const PlotValues& v) {
    // Equality gives no bid: a markdown of 0.5 on an own value of 100 against a sector value of 50
    // compares 50 with 50 and answers false.
    return !(getMarkdownRentIn() * (v.qB + v.zq) <= v.QB + v.zQ);
}

double FarmRentalPosition::parcelGroupBidOfGain(double gain, double typicalRent) {
    constexpr double kTiny = 1e-6;
    const double share = getBidPriceCoeff() * gain;
    const double others = getBidProbOthers();
    // With a coefficient of 0.5 a gain of 100 gives a share of 50. At a typical rent of 30 and a
    // probability of 0.25 for other bidders the bid is 50 - 20 * 0.25 = 45; a share of 30 or less
    // would be bid unchanged.
    double bid = others == 0.0 || share <= typicalRent ? share : share - (share - typicalRent) * others;
    if (bid <= kTiny) bid = 0.0;
    return bid;
}

double FarmRentalPosition::bidMaxDistance(const PlotValues& v, double plotSize, double distCosts) {
    // The rent-out markup, not the rent-in markdown, scales the own value.
    double distance = getBidMaxDistance();
    // Both factors form the divisor, so either being 0 keeps the default. A marked-up own value of
    // 120 against 100, with plot size 2 and distance cost 5, gives 20 / 10 = 2.
    if (distCosts != 0.0 && plotSize != 0.0)
        distance = (getMarkupRentOut() * (v.qB + v.zq) - (v.QB + v.zQ)) / (plotSize * distCosts);
    return distance;
}
