// One investment object of a network's catalogue: a machine, building,
// irrigation technology, livestock type, perennial crop, membership or other
// asset that a household can own or buy.
#pragma once
#include <string>

struct investmentObject {
    std::string name;
    int innovationID = -1;  // -1: the object belongs to no innovation
    int objectID = 0;
    int type = 0;
    int divisible = 0;
    double purPrice = 0.0;
    int lifeSpan = 0;
    int soil = 0;
    double minimumSize = 0.0;
    int LpActivity = 0;
    int LpCapacity = 0;
    int LpYieldRow = 0;
    double RhsValue = 0.0;
    int innovativeness = 0;
    double shareEC = 0.0;
    double rateDC = 0.0;
    // Read only with SPECL_MDL 5.
    int availableUntil = 1000;
    double avgInflationRatePast = 0.0;
    int minAgeAtSimulationStart = 1;
    int maxAgeAtSimulationStart = 1000;
    double shareResaleValue = 0.0;
    double shareBookValueConsidered = 1.0;
    int firstDisinvestActivity = -1;
    int numDisinvestActivities = 0;
    int disinvestCompletely = 0;
    double resaleTopup = 0.0;
    double reducedResaleTopupPerYearOfAge = 0.0;
    int zombieObject = -1;
    int zombieObjectWhenDisinvest = -1;
    // Read only from the file of investments attached to land.
    int plotCapacitySlot = -1;
    double plotCapacityUsed = 0.0;
    int canBeAttachedToRentedPlot = 0;
    double compensationIfPlotReturnedToOwner = 0.0;

    bool operator==(const investmentObject&) const = default;
};
