// Yields after harvest: the actual yield table reset before the crop model
// reports, the crops that the household did not grow estimated from similar
// crops, and the solution and income handed to the land-use aggregation. A
// handler whose similarity file was not read (levels -1) counts as one
// without similarity levels.
#include <vector>

#include "agents/farm/agentF.h"
#include "base/SettingsHandler.h"
#include "crops/CropGrowthHandler.h"
#include "utilities/MatrixDouble.h"

void agentF::resetActualYields() {
    const CropGrowthHandler* handler = services.cropGrowth();
    if (handler == nullptr || handler->getLevelsOfSimilarity() <= 0) return;
    const int model = getCropgMdl();
    if (model != 1 && model != 3) return;
    for (auto& row : actYlds)
        for (auto& pair : row) pair = {-1.0, -1.0};
}

void agentF::estimateYieldsOfMissingCrops() {
    const CropGrowthHandler* handler = services.cropGrowth();
    if (handler == nullptr || handler->getLevelsOfSimilarity() <= 0) return;
    const int model = getCropgMdl();
    if (model != 1 && model != 3) return;
    const int n = handler->getNumberOfSimilarityActivities();
    if (n <= 0 || actYlds.empty()) return;
    // The table's own sizes bound the walk: NRU (outer), crop (inner).
    const std::size_t crops = actYlds.size();
    const std::size_t nrus = actYlds[0].size();
    MatrixDouble expected;
    MatrixDouble actual;
    const auto pass = [&](double std::pair<double, double>::*half) {
        expected.resizeAndFill(n, 1, -1.0);
        actual.resizeAndFill(n, 1, -1.0);
        int k = 0;
        for (std::size_t i = 0; i < nrus && k < n; ++i)
            for (std::size_t j = 0; j < crops && k < n; ++j, ++k) {
                expected.setValue(k, 0, j < expYlds.size() && i < expYlds[j].size() ? expYlds[j][i].*half : -1.0);
                actual.setValue(k, 0, actYlds[j][i].*half);
            }
        handler->estimateYieldsForMissingCrops(FarmsteadID, expected, actual);
        k = 0;
        for (std::size_t i = 0; i < nrus && k < n; ++i)
            for (std::size_t j = 0; j < crops && k < n; ++j, ++k) actYlds[j][i].*half = actual.getValue(k, 0);
    };
    pass(&std::pair<double, double>::first);
    if (model == 1 || getSubvrMdl() == 3 || getSubvrMdl() == 4) pass(&std::pair<double, double>::second);
}

bool agentF::writeSolutionIntoMatrix(std::vector<double>& v, int offset) const {
    bool positive = false;
    for (std::size_t i = 0; i < v.size(); ++i) {
        v[i] = umf.at(static_cast<std::size_t>(offset) + i);
        positive = positive || v[i] > 0.0;
    }
    return positive;
}

bool agentF::writeIncomeIntoMatrix(std::vector<double>& v) const {
    v.at(0) = Income;
    return true;
}
