// One career (course of life) of a population: its ID, lifespan and the
// per-age tables whose columns are the ages 0 to lifeSpan - 1.
#pragma once
#include <array>

#include "utilities/MatrixDouble.h"

// Reasons of a career switch; also the order of the switch vectors.
enum CareerSwitchReason {
    SWITCH_DESCENDANT = 0,
    SWITCH_AFTER_MARRIAGE = 1,
    SWITCH_PARTNER = 2,
    SWITCH_AFTER_BECOMING_HEAD = 3,
    SWITCH_IF_PARTNER_BECOMES_HEAD = 4,
    SWITCH_AFTER_RETIREMENT = 5,
    NUM_CAREER_SWITCH_REASONS = 6
};

struct careerRecord {
    int careerID = 0;
    int lifeSpan = 0;
    long lifeSpanEnd = -1;        // the file's offset right after the lifespan, for messages
    MatrixDouble labourGroup;     // 1 row; used truncated to an integer
    MatrixDouble labourCapacity;  // one row per labour span
    MatrixDouble probDying;
    MatrixDouble probGivingBirth;
    MatrixDouble nutrientRequirement;  // one row per food nutrient
    MatrixDouble userDefined;          // one row per user-defined characteristic
    // Derived in the full demography model.
    int sex = 0;
    int maxAge = 0;
    int forcedRetirementAge = 0;
    MatrixDouble probMarrying;
    MatrixDouble probLeaving;
    MatrixDouble probRetiring;
    MatrixDouble priorityToBecomeHead;
    MatrixDouble minimumConsumption;
    MatrixDouble opportunityWage;
    // The six switch vectors in reason order (switchDescendant,
    // switchAfterMarriage, switchPartner, switchAfterBecomingHead,
    // switchIfPartnerBecomesHead, switchAfterRetirement); column i is the
    // probability of switching to the i-th career.
    std::array<MatrixDouble, NUM_CAREER_SWITCH_REASONS> switchVectors;
};

// One MILP constraint of the investment horizon.
struct hhLifetimeConstraint {
    int lpRow = -1;
    int minLifetimeThreshold = 0;
    double rhsValue = 0.0;
};

// A MILP mark that the household head or its successor carries.
struct userMark {
    int whomToMark = 0;
    int lpColMark = -1;
    int lpColUnmark = -1;
};
