// Liquidity sales of parcel groups and the EU CAP 2003 entitlements of a farm
// household: reference amounts collected before the reform year, and in the
// reform year entitlements for arable land, grassland and set-aside booked
// into the asset inventory.
#include <cstdio>
#include <string>
#include <utility>
#include <vector>

#include "agents/farm/accounts/Eucap2003Info.h"
#include "agents/farm/agentF.h"
#include "base/ErrorChannel.h"
#include "base/SettingsHandler.h"
#include "utilities/NumericHelpers.h"

namespace {

// Area below which an entitlement part is not booked.
constexpr double kSmallestPart = 1e-6;

// One entitlement part: the area of an object.
struct EntitlementPart {
    int objectID = -1;
    double area = 0.0;
};

// Splits the area over the two entries of the value list around the value,
// so that the parts' values add up to area x value; outside the list the
// nearest end takes the whole area with a logged warning. The list holds
// (value, object id) pairs in ascending order of value.
std::pair<EntitlementPart, EntitlementPart> splitEntitlement(const std::vector<std::pair<double, int>>& list,
                                                             double value, double area, int farmsteadID,
                                                             const char* kind) {
    std::size_t j = 0;
    while (j < list.size() && !(value <= list[j].first)) ++j;
    if (j == list.size()) {
        warn(
            "Error in EUCAP2003: Calculated %s entitlement value %.2f for agent [%d] is higher than "
            "highest value specified for any object %f\nAssigned entitlement of highest value "
            "instead\n",
            kind, value, farmsteadID, list.back().first);
        return {{list.back().second, area}, {}};
    }
    if (j == 0) {
        if (list[0].first > value) {
            warn(
                "Error in EUCAP2003: Calculated %s entitlement value %.2f for agent [%d] is lower "
                "than lowest value specified for any object %f\nAssigned entitlement of lowest value "
                "instead\n",
                kind, value, farmsteadID, list[0].first);
        }
        return {{list[0].second, area}, {}};
    }
    const double a1 = (value - list[j].first) * area / (list[j - 1].first - list[j].first);
    return {{list[j - 1].second, a1}, {list[j].second, area - a1}};
}

}  // namespace

double agentF::sellParcelsForLiquidity(double amount) {
    if (runSettings.getTestFlag(TestFlag::RentalMarketOnScreen))
        std::printf("Agent[%d] tries to sell parcels to obtain liquidity (%.2f) \n", FarmsteadID, amount);
    return parcelList.sellParcelGroup(amount, depositRate());
}

void agentF::addCAPReferenceAmount() {
    Eucap2003Info* cap = services.eucapRecord();
    if (cap == nullptr) fail("Error: agent[%d]: no EU CAP 2003 data for its reference amount\n", FarmsteadID);
    milp.checkVectorIndex(cap->lpColTopup, milp.umf().size(), "column", "the EU CAP top-up of a farm household");
    cap->addReferenceAmount(FarmsteadID, milp.umf()[static_cast<std::size_t>(cap->lpColTopup)]);
}

void agentF::allocateCAPEntitlements() {
    const Eucap2003Info* cap = services.eucapRecord();
    if (cap == nullptr) fail("Error: agent[%d]: no EU CAP 2003 data for its entitlements\n", FarmsteadID);
    const bool onScreen = runSettings.getTestFlag(TestFlag::PlotAssetsOnScreen);
    if (onScreen) std::printf("Allocating EU CAP entitlements to agent %d\n", FarmsteadID);
    milp.checkVectorIndex(cap->lpColArable, milp.umf().size(), "column", "the EU CAP arable land of a farm household");
    milp.checkVectorIndex(cap->lpColGrassland, milp.umf().size(), "column", "the EU CAP grassland of a farm household");
    if (cap->arableEntitlements.empty() || cap->grasslandEntitlements.empty())
        fail("Error in EUCAP2003: no arable or no grassland entitlements to allocate to agent [%d]\n", FarmsteadID);
    double arable = milp.umf()[static_cast<std::size_t>(cap->lpColArable)];
    const double grassland = milp.umf()[static_cast<std::size_t>(cap->lpColGrassland)];
    const double reference = cap->getAverageReferenceAmount(FarmsteadID);

    // The arable area is a solution value: one that lies on the set-aside
    // threshold within the solver's noise counts as reaching it.
    double setAside = 0.0;
    if (!fallsShortOf(arable, cap->maxAreaNoSetaside)) {
        setAside = cap->shareSetaside * arable;
        arable = (1.0 - cap->shareSetaside) * arable;
    }
    const double perHa = arable + grassland > 0.0 ? reference / (arable + grassland) : reference;
    const double valueArable = cap->basevalArable + perHa;
    const double valueGrassland = cap->basevalGrassland + perHa;
    if (onScreen)
        std::printf("Arable: %f (%f)\nGrassland %f (%f)\nSet-aside %f (%f)\n", arable, valueArable, grassland,
                    valueGrassland, setAside, cap->basevalArable);

    const auto arableParts = splitEntitlement(cap->arableEntitlements, valueArable, arable, FarmsteadID, "arable");
    const auto grassParts =
        splitEntitlement(cap->grasslandEntitlements, valueGrassland, grassland, FarmsteadID, "grassland");
    const EntitlementPart parts[] = {
        arableParts.first, arableParts.second, grassParts.first, grassParts.second, {cap->objIdSetaside, setAside}};
    // An allocated entitlement is granted, not bought: the household pays
    // nothing for it and takes no credit, so it enters the inventory at no
    // book value and fully owned, and the yearly update neither
    // depreciates it nor services a loan on it (an object's purchase
    // price and financing are what buying one costs).
    constexpr double kGrantedPrice = 0.0;
    constexpr double kGrantedOwnShare = 1.0;
    constexpr double kGrantedRate = 0.0;
    for (const EntitlementPart& part : parts) {
        if (part.area < kSmallestPart) continue;
        const investmentObject& record = *getInvestmentObject(part.objectID);
        if (record.plotCapacitySlot < 0)
            addAssetToInventory(" ", part.objectID, 0, -1, -1, kGrantedPrice, part.area, kGrantedOwnShare, kGrantedRate,
                                0, 0, -1);
        else
            placeAssetOnPlots(" ", part.objectID, kGrantedPrice, part.area, kGrantedOwnShare, kGrantedRate, 0,
                              record.plotCapacitySlot, record.plotCapacityUsed, record.canBeAttachedToRentedPlot);
    }
}
