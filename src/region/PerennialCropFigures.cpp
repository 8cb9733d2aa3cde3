/*
 * Answers questions about perennial crops by passing them on to the shared crop table, with the
 * arguments put into the order that table expects. Each call looks the table up afresh through
 * crops(), so an object may be built before the table exists but not asked before then. Yield
 * potential and price take another path, through the crop-water model and the markets.
 */
#include "region/PerennialCropFigures.h"

#include "base/ErrorChannel.h"
#include "crops/CropGrowthHandler.h"
#include "crops/CropWater.h"
#include "crops/cultivo.h"
#include "markets/markt.h"
#include "region/GlobalPointers.h"
#include "utilities/TimeHandler.h"

// The single way to the crop table: it stops the run while the table is unset, so the forwarding
// methods need no test of their own.
const cultivo& PerennialCropFigures::crops() const {
    if (!table.permanentCrops) fail("Error: the perennial crops are asked for before they exist\n");
    return *table.permanentCrops;
}

bool PerennialCropFigures::hasObjectId(int objectID) const { return crops().hasObjectId(objectID); }
int PerennialCropFigures::getIndexOfObjectId(int objectID) const { return crops().getIndexOfObjectId(objectID); }
int PerennialCropFigures::getNumberOfLaborConstraints() const { return crops().getNumberOfLaborConstraints(); }
int PerennialCropFigures::getNumberOfMachineryConstraints() const { return crops().getNumberOfMachineryConstraints(); }

// The rate moves from last place to first; index and age are both int, so swapping them would
// compile without complaint.
double PerennialCropFigures::getRemainingValue(int index, int age, double rate) const {
    return crops().getRemainingValue(rate, index, age);
}
double PerennialCropFigures::getTotalValue12(int index, int age, double rate) const {
    return crops().getTotalValue12(rate, index, age);
}
double PerennialCropFigures::getValueOverRemainingLife13(int index, int age, double rate) const {
    return crops().getValueOverRemainingLife13(rate, index, age);
}
double PerennialCropFigures::getValueOverRemainingLife14(int index, int age, double rate) const {
    return crops().getValueOverRemainingLife14(rate, index, age);
}
double PerennialCropFigures::getValueOverRemainingLife15(int index, int age, int level, double rate) const {
    return crops().getValueOverRemainingLife15(rate, index, age, level);
}
double PerennialCropFigures::getMachineryValueOverRemainingLife(int index, int age, int level, double rate) const {
    return crops().getMachineryValueOverRemainingLife(rate, index, age, level);
}

// The result is the crop table's largest initial deficit, and the three arguments are passed in
// reverse order.
double PerennialCropFigures::findBreakEvenAge(int index, double yieldPotential, double price) const {
    return crops().getLargestInitialDeficit(price, yieldPotential, index);
}

void PerennialCropFigures::getYieldPotentialAndPrice(int lpActivity, double& yieldPotential, double& price) const {
    const CropWater* water = table.cropGrowthHandler != nullptr ? table.cropGrowthHandler->getCropWater() : nullptr;
    if (water == nullptr) fail("Error: no crop-water model gives the yield potential of LP column %d\n", lpActivity);
    const InfoHydro* info =
        water->getPointerToInfoOnActivityCropHydrology(water->getActivityIndexOfLpColumn(lpActivity));
    yieldPotential = info->getCropYieldPotential();
    const int period = calendar.getCurrentModelPeriod();
    double sum = 0.0;
    int markets = 0;
    // Empty market slots are neither summed nor counted: prices 10 and 14 beside one empty slot
    // average 12.
    for (const auto& market : table.markets) {
        if (!market) continue;
        sum += market->getPrice(period, info->getPriceColumn());
        ++markets;
    }
    // Without a single market the price is 0, which also avoids a division by zero.
    price = markets > 0 ? sum / markets : 0.0;
}
