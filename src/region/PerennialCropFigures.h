// The perennial crops as the innovation networks' segments ask for them when
// they price the perennials their households may plant: the perennial crops
// table's annuities in the networks' argument order, its largest initial
// deficit as the break-even value of a new plantation, and, with the
// crop-water model, a crop's yield potential and its price averaged over the
// markets.
#pragma once
#include "population/PermanentCropSource.h"

struct GlobalPointers;
class cultivo;
class TimeHandler;

class PerennialCropFigures final : public PermanentCropSource {
public:
    // Reads the run's perennial crops, crop growth handler and markets from
    // the table of shared objects when asked, and the market prices of the
    // given calendar's current period.
    PerennialCropFigures(const GlobalPointers& shared, const TimeHandler& calendar)
        : table(shared), calendar(calendar) {}

    bool hasObjectId(int objectID) const override;
    int getIndexOfObjectId(int objectID) const override;
    int getNumberOfLaborConstraints() const override;
    int getNumberOfMachineryConstraints() const override;
    double getRemainingValue(int index, int age, double rate) const override;
    double getTotalValue12(int index, int age, double rate) const override;
    double getValueOverRemainingLife13(int index, int age, double rate) const override;
    double getValueOverRemainingLife14(int index, int age, double rate) const override;
    double getValueOverRemainingLife15(int index, int age, int level, double rate) const override;
    double getMachineryValueOverRemainingLife(int index, int age, int level, double rate) const override;
    double findBreakEvenAge(int index, double yieldPotential, double price) const override;
    void getYieldPotentialAndPrice(int lpActivity, double& yieldPotential, double& price) const override;

private:
    const cultivo& crops() const;

    const GlobalPointers& table;
    const TimeHandler& calendar;
};
