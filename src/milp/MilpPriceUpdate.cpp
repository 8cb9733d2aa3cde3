// The template's original kept current from period to period: base cost data
// handed to the market once, then at the start of every period the table of
// changing coefficients, the market's production costs and future prices of
// the next round, and after price formation the consumption module's prices.
#include <cmath>
#include <cstdio>
#include <string>

#include "base/ErrorChannel.h"
#include "base/SettingsHandler.h"
#include "milp/mpPrbl.h"
#include "utilities/FileHelpers.h"
#include "utilities/MatrixDouble.h"
#include "utilities/TimeHandler.h"

namespace {
// The first four constants are test flag numbers passed to getTestFlag; the last one is compared
// with agentTypeRow instead.
constexpr int kEcho = 1;
constexpr int kFunctionTrace = 50;
constexpr int kDumpProducerOrganisationUpdate = 91;
constexpr int kDumpUpdate = 92;
constexpr int kProducerOrganisationRow = 3;

// The file of that name in the test folder under the run's output directory.
std::string testFile(const SettingsHandler& runSettings, const std::string& name) {
    return runSettings.getOUTDIR() + "/out/test/" + name;
}
}  // namespace

// The market must have read its input before this call: a count of -1 stops the run, while 0
// passes without handing anything over.
void mpPrbl::sendCostDataToMarketHandler(MilpMarketLink& market) {
    const int n = market.getNumberProductionCosts();
    if (n == -1) {
        fail(
            "Error in <mpPrbl::sendCostDataToMarketHandler>\n'MarketTradablesHandler' has not yet read input "
            "data\n");
    }
    if (n >= 1) market.collectBaseProductionCosts(layout_.rowCash, *this);
}

// Writes go to the original, in a fixed order: table entries, production costs, follower
// callbacks, future prices. Where two steps set the same coefficient, the later one wins.
void mpPrbl::updateOrigMatrix(MilpMarketLink& market, const MilpCostFollowers& followers) {
    const int period = calendar.getCurrentModelPeriod();
    // Values are fetched for the coming round while file names may still carry the current period:
    // in period 4 the costs of round 5 are read.
    const int round = period + 1;
    const bool echo = runSettings.getTestFlag(kEcho);
    if (echo) std::printf("Updating original MILP matrix[%d][%d]\n", agentTypeRow, marketIndex);

    // Changing coefficients of the coming period; the table is sorted by period.
    for (const ChangingLpCoefficient& entry : layout_.changingLpCoefficients) {
        // Stopping here relies on the ascending order. With round 3 and entries for periods 1, 3,
        // 3, 4, the first is skipped, both 3s are applied in table order and the 4 ends the loop.
        if (entry.period > round) break;
        if (entry.period != round) continue;
        // An index of -1 selects the target: no column means a right-hand side, no row an
        // objective coefficient. Entries with other negative indices are ignored.
        if (entry.column == -1)
            setOrigRhsValue(entry.row, entry.value);
        else if (entry.row == -1)
            setOrigObjCoefficient(entry.column, entry.value);
        else if (entry.row >= 0 && entry.column >= 0)
            putValueInOrigMatrix(entry.row, entry.column, entry.value);
    }

    // Agent type and market index stand side by side without a separator: period 4, type 1, market
    // 2 and load count 7 give 4_updatedMILP12_7.tst.
    const std::string updatedDump = testFile(
        runSettings, formatText("%d_updatedMILP%d%d_%d.tst", period, agentTypeRow, marketIndex, getMilpLoadCount()));
    // This agent type takes only the table entries; the return skips production costs, followers
    // and future prices.
    if (agentTypeRow == kProducerOrganisationRow) {
        if (runSettings.getSaveAllMilps() || runSettings.getTestFlag(kDumpProducerOrganisationUpdate))
            writeOrigMatrixToFile(updatedDump);
        return;
    }

    const bool advancedConsumption = runSettings.getConsMdl() == 1;
    const int n = market.getNumberProductionCosts();
    // Here a count of -1 is no error: like 0, it skips the cost block, and future prices are still
    // set.
    if (n > 0) {
        MatrixDouble costs;
        market.retrieveAbsoluteCosts(costs, round);
        for (int j = 0; j < n; ++j) {
            const int c = static_cast<int>(costs.getValue(j, 0));
            const double a = costs.getValue(j, 1);
            const double b = costs.getValue(j, 2);
            const int type = static_cast<int>(costs.getValue(j, 3));
            const double d = costs.getValue(j, 4);
            double e = 0.0;
            // The difference is cut to zero below 1e-6, so that rounding noise between equal costs
            // does not become a matrix coefficient.
            if (advancedConsumption) {
                e = a - b;
                if (std::fabs(e) < 1e-6) e = 0.0;
            }
            // Type 1 leaves the template alone, type 2 changes the objective only, and type 0 also
            // the cash rows. With a = 120 and b = 80, type 0 stores -120 in the objective, 80 in
            // rowCash and, with advanced consumption, 40 two rows below.
            switch (type) {
                case 1: break;
                case 2: setOrigObjCoefficient(c, -a); break;
                case 0:
                    setOrigObjCoefficient(c, -a);
                    putValueInOrigMatrix(layout_.rowCash, c, b);
                    putValueInOrigMatrix(layout_.rowCash + 1, c, d);
                    if (advancedConsumption) putValueInOrigMatrix(layout_.rowCash + 2, c, e);
                    break;
                default:
                    fail(
                        "Error in mpPrbl::updateOrigMatrix\nType[%d] not defined for changing production "
                        "costs\nCheck market input file for cost item[%d]\n",
                        type, j);
            }
        }
        // This dump precedes the future prices, so it can differ from the one written at the end.
        if (echo) {
            std::printf("Updated production costs in original LP matrix\n");
            const std::string name =
                testFile(runSettings, formatText("ogMilpMatrixforPeriod%d_M%d.tst", round, marketIndex));
            writeOrigMatrixToFile(name);
            std::printf("Saved updated original matrix to file '%s'\n", name.c_str());
        }

        MatrixDouble relative;
        market.retrieveRelativeCosts(relative, round);
        // The same table goes to each callback that is set and then to updateProductionCosts, so
        // keep this order. Empty slots still count in the network number k.
        for (std::size_t k = 0; k < followers.setObjectIndicesInMatrix.size(); ++k) {
            const auto& fill = followers.setObjectIndicesInMatrix[k];
            if (!fill) continue;
            const int found = fill(relative);
            if (echo) {
                const int network = static_cast<int>(k);
                std::printf("NW[%d]: found %d object IDs with changing production costs\n", network, found);
                const std::string name =
                    formatText("NW%d_lpIndicesAndRelativeCosts%d_M%d.tst", network, round, marketIndex);
                relative.writeTableToFile(testFile(runSettings, name));
                std::printf("Saved indices to file '%s'\n", name.c_str());
            }
        }
        if (followers.updateProductionCosts) followers.updateProductionCosts(relative);
        for (const auto& update : followers.updateAvailablePermanentCrops)
            if (update) update();
    }

    market.setFuturePricesInMilp(*this, round);

    if (!advancedConsumption && runSettings.getTestFlag(kFunctionTrace)) std::printf(" DONE updating MILP ... \n");
    if (runSettings.getSaveAllMilps() || runSettings.getTestFlag(kDumpUpdate)) writeOrigMatrixToFile(updatedDump);
}

// Unlike updateOrigMatrix, this works on the current period, not the next round. The dump follows
// the insertion so that it shows the new prices, and is written even when the consumption setting
// skips them.
void mpPrbl::updateWithActualPrices(MilpMarketLink& market) {
    const int period = calendar.getCurrentModelPeriod();
    if (runSettings.getConsMdl() == 1) market.insertPMatP(*this, period);
    if (runSettings.getSaveAllMilps())
        writeOrigMatrixToFile(testFile(runSettings, formatText("%d_updatedMILPwithActualPrices%d_M%d.tst", period,
                                                               getMilpLoadCount(), marketIndex)));
}
