/*
 * Cleans the caller's vector in place in one pass, keeping its length and order.
 */
#include "milp/AgentRightHandSides.h"

#include <cstddef>

#include "base/ErrorChannel.h"

void zeroNegativeRightHandSides(std::vector<double>& rhs, const char* who, int id) {
    for (std::size_t i = 0; i < rhs.size(); ++i) {
        const double x = rhs[i];
        if (x > -1e-6 && x < 1e-6) rhs[i] = 0.0;
        // Tests the value as first read, so -1e-7, already zeroed above, is still logged.
        if (x < 0.0) {
            warn("Warning %s[%d]: found negative value of %f in RHS\nSet varsRHS[%d] to zero\n", who, id, x,
                 static_cast<int>(i));
            rhs[i] = 0.0;
        }
    }
}
