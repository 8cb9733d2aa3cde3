// Copying a solved problem's solution out of an engine's library object into
// the caller's arrays, the same for every engine: column values and duals
// (negated row prices) whose magnitude is below the tolerance become 0, row
// activities are copied unchanged. A library that answers with no array stops
// the run with the engine's own message for that array.
#pragma once
#include <cmath>
#include <cstddef>
#include <span>

#include "base/ErrorChannel.h"

struct SolutionReadBackMessages {
    const char* noColumnSolution;
    const char* noRowActivity;
    const char* noRowPrice;
};

namespace solution_readback_detail {
inline const double* required(const double* values, const char* message) {
    if (values == nullptr) {
        fail("%s", message);
    }
    return values;
}
}  // namespace solution_readback_detail

// Source: any library object with getColSolution, getRowActivity and
// getRowPrice. Only the arrays the flags ask for are read (row activities
// always); each target's size is the number of values copied.
template <typename Source>
void copySolution(const Source& source, const SolutionReadBackMessages& messages, double tolerance, bool readPrimal,
                  bool readDuals, std::span<double> columnValues, std::span<double> rowActivities,
                  std::span<double> duals) {
    using solution_readback_detail::required;
    if (readPrimal) {
        const double* solution = required(source.getColSolution(), messages.noColumnSolution);
        for (std::size_t c = 0; c < columnValues.size(); ++c) {
            columnValues[c] = std::fabs(solution[c]) < tolerance ? 0.0 : solution[c];
        }
    }
    const double* activity = required(source.getRowActivity(), messages.noRowActivity);
    for (std::size_t r = 0; r < rowActivities.size(); ++r) rowActivities[r] = activity[r];
    if (readDuals) {
        const double* prices = required(source.getRowPrice(), messages.noRowPrice);
        for (std::size_t r = 0; r < duals.size(); ++r) {
            const double dual = -prices[r];
            duals[r] = std::fabs(dual) < tolerance ? 0.0 : dual;
        }
    }
}
