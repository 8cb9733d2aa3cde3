// A step shared by every agent that fills the right-hand sides of its MILP
// (farm household, other-farms agent, producer organisation).
#pragma once
#include <vector>

// Values within 1e-6 of zero become zero; a negative value is logged as
// "Warning <who>[<id>]: found negative value of ... in RHS" and set to zero.
void zeroNegativeRightHandSides(std::vector<double>& rhs, const char* who, int id);
