// The assets of a farm household generated from its survey cluster: units per
// object of the asset lottery (or from the actual survey data), checked
// against the household's land by soil type and its expected water supply,
// booked into its inventory and herd, and its starting liquidity.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "base/ErrorChannel.h"
#include "base/FileHandle.h"
#include "base/FormatText.h"
#include "base/OutputFile.h"
#include "base/RequiredLink.h"
#include "base/SettingsHandler.h"
#include "control/RandomNumbers.h"
#include "population/ClusterAssetWork.h"
#include "population/ClusterHousehold.h"
#include "population/cluster.h"
#include "population/s_liste.h"
#include "population/segment.h"
#include "utilities/FileHelpers.h"
#include "utilities/NumericHelpers.h"
#include "utilities/TimeHandler.h"

namespace {
// An empty function object answers no instead of throwing on the call, so a model that supplies no
// such fact simply has no objects of that kind.
bool ask(const std::function<bool(int)>& f, int objectID) { return f && f(objectID); }

// The loop runs over the size of the first table, so the second must hold at least as many soil
// types.
void printLand(std::FILE* out, const std::vector<double>& initial, const std::vector<double>& remaining) {
    for (std::size_t s = 0; s < initial.size(); ++s) std::fprintf(out, "%f\t%f\n", initial[s], remaining[s]);
}
}  // namespace

// Adds to what the object's cells already hold, whereas recordInDistrib overwrites its cell. Units
// added here must therefore come after the row's own recording, or they would be lost: a recorded
// 2 plus 1 unit gives 3, the other order leaves 2.
void cluster::addToObjectStatistics(const ClusterHousehold& household, int objectID, double units) {
    const int row = getLotteryRowOfObject(objectID);
    const int last = assetLottery.cols() - 1;
    assetLottery.setValue(row, last, assetLottery.getValue(row, last) + units);
    const int distribRow = distribHeaderRows + lastRow;
    checkDistribRow(household.getAgentID(), household.getSectorID(), distribRow);
    // The object columns follow the leading and the sex-age columns in the order of the asset
    // lottery's rows, so the lottery row doubles as the column offset.
    const int column = distribLeadingColumns + numberSexAgeGroups + row;
    distrib.setValue(distribRow, column, distrib.getValue(distribRow, column) + units);
}

// Takes the price from the household's current segment, which must be set beforehand. The working
// tables are not touched, so land or water that the units need has to be deducted by the caller.
void ccluster::bookOwned(ClusterHousehold& household, int objectID, double units) const {
    const double price = household.getSegment()->getPurPriceOfObject(objectID);
    household.addAssetToInventory("x", objectID, -1, -1, -1, price, units, 1.0, 0.0, 0.0, 0, -1);
    if (runSettings.getTestFlag(TestFlag::WriteInputsBack)) household.printAssets(-1);
}

// Works through the asset lottery row by row, and each accepted object lowers the land and water
// left for the rows below it. The order of the rows therefore decides which objects still fit.
// Blocking of plots, the additions of special model 1 and liquidity follow once the rows are done.
void ccluster::assignAssetsToAgent(ClusterHousehold& household, const s_liste& network, const GenerationFacts& facts) {
    const bool lotteries = runSettings.getInputLt2() != 1;
    const bool irrigation = runSettings.getWithIrrigation() != 0;
    const bool screen = runSettings.getTestFlag(TestFlag::WriteInputsBack);
    // A negative count is raised to 0, since the cast to an unsigned size further down would turn
    // it into a huge table length.
    const int months = std::max(calendar.getNumIrrigationMonths(), 0);
    const int soilTypes = std::max(runSettings.getTypen(), 0);

    AssetWork work;
    OutputFile logFile;
    if (runSettings.getTestFlag(TestFlag::AssetLotteryLogs)) {
        const std::string name = runSettings.getOUTDIR() + "/out/test/AgentAssetsInCluster" + std::to_string(popId) +
                                 "_" + std::to_string(cluId) + ".tst";
        // The name holds only the population and the cluster, so the households of one cluster
        // share the file. Append mode keeps the entries of those generated earlier.
        logFile = OutputFile(name, "a");
        if (!logFile) failWriting("Error when writing to %s\n", name.c_str());
        work.log = logFile.get();
    }
    // A borrowed pointer: logFile owns the stream, and both this copy and the one in the working
    // tables are usable only until logFile is reset near the end.
    std::FILE* log = work.log;

    // The row of the survey data is looked up only when units are copied; the -1 is never used as
    // an index, because the lottery branch does not read the matrix.
    const int assetRow = lotteries ? -1 : getAssetRowOfFarmstead(household.getFstID());
    work.wSupply.assign(static_cast<std::size_t>(months), 0.0);
    work.wDemand.assign(static_cast<std::size_t>(months), 0.0);

    // The segment has to be set before the rows are processed, since object rows and purchase
    // prices are looked up through it.
    segment* own = network.getSegment(household.getSegmentID());
    if (own == nullptr)
        fail("Error for agent[%d]: Cannot retrieve pointer to segment[%d]\n", household.getFstID(),
             household.getSegmentID());
    household.setSegment(own);

    work.initialByType.assign(static_cast<std::size_t>(soilTypes), 0.0);
    for (int s = 0; s < soilTypes; ++s) {
        // Land is counted in whole plots: 4 plots of a type at a plot size of 0.5 give 2 hectares.
        const double ha = household.getNumberOfPlotsOfType(s) * runSettings.getPlotSize();
        work.initialByType[static_cast<std::size_t>(s)] = ha;
        work.initialTotal += ha;
    }
    // The initial hectares stay unchanged for the printouts; only the remaining ones shrink as
    // objects take land.
    work.remainingByType = work.initialByType;
    work.remainingTotal = work.initialTotal;
    work.blockedAreaByType.assign(static_cast<std::size_t>(soilTypes), 0.0);

    // Without irrigation both supply and demand stay at 0 for each month, and the water rules
    // below have no effect.
    if (irrigation) {
        for (int m = 0; m < months; ++m)
            work.wSupply[static_cast<std::size_t>(m)] =
                facts.waterSystemEfficiency * facts.reUseCoefficient * household.getNetInflow(m);
    }

    if (log) {
        std::fprintf(log, "\n---------- next agent ----------\n");
        std::fprintf(log, "Agent[%d]\t", household.getAgentID());
        std::fprintf(log, "FstID[%d]\t", household.getFstID());
        std::fprintf(log, "PopID[%d]\t", popId);
        std::fprintf(log, "CluID[%d]\n", cluId);
        for (int s = 0; s < soilTypes; ++s)
            std::fprintf(log, "ha_type%d\t%f\n", s, work.initialByType[static_cast<std::size_t>(s)]);
        if (irrigation) {
            std::fprintf(log, "expected water supply:\n");
            for (int m = 0; m < months; ++m)
                std::fprintf(log, "N_%d\t%f\n", m, work.wSupply[static_cast<std::size_t>(m)]);
        }
    }
    if (screen) {
        std::printf("Agent[%d]\t", household.getAgentID());
        std::printf("FstID[%d]\n", household.getFstID());
        for (int s = 0; s < soilTypes; ++s)
            std::printf("ha_type%d [%f]\n", s, work.initialByType[static_cast<std::size_t>(s)]);
        std::printf("expected water supply:");
    }
    if (runSettings.getTestFlag(TestFlag::TraceRun))
        for (int m = 0; m < months; ++m)
            std::printf("    (ccluster)  N_%d[%f]\n", m, work.wSupply[static_cast<std::size_t>(m)]);

    const bool specialModel1 = runSettings.getSpeclMdl() == 1 && lotteries;
    const int maxLoop = runSettings.getMaxloop();
    for (int n = 0; n < assetLottery.rows(); ++n) {
        // The leading columns of a lottery row give the object, its type code and the land one
        // unit needs.
        const int o = static_cast<int>(assetLottery.getValue(n, 0));
        const int t = static_cast<int>(assetLottery.getValue(n, 1));
        const double landPerUnit = assetLottery.getValue(n, 2);
        // Negative types mark reserved rows such as -4 for liquidity, which addLiquidity reads
        // itself. They are passed over here and must not be looked up as investment objects.
        if (t < 0) {
            if (screen) std::printf("Object[%d] is not investment good\n", o);
            continue;
        }
        if (network.getInvestmentObjects().empty())
            fail("Error for 'cluster': Cannot retrieve pointer to network data\n");
        // Fetched anew for each row because an earlier object may have moved the household to
        // another segment, whose prices then apply.
        segment& seg = *household.getSegment();
        const investmentObject& object =
            network.getInvestmentObjects()[static_cast<std::size_t>(seg.getRowOfObject(o, [&] {
                return formatText(
                    "%s: object %d of row %d of the asset lottery is no investment object of network %d\n",
                    fileName.c_str(), o, n, household.getNetworkID());
            }))];
        const double price = seg.getPurPriceOfObject(o);
        const int soil = object.soil;
        const double minimumSize = object.minimumSize;
        const bool attachable = object.plotCapacitySlot >= 0;
        const bool show = screen || (attachable && runSettings.getTestFlag(TestFlag::PlotAssetsOnScreen));
        if (soil >= 0)
            checkSoilIndex(soil, runSettings.getTypen(), o, household.getFstID(),
                           household.getSegment()->getNetworkFileName());
        // Soil type -1 means no particular type, so such an object is measured against all land
        // left. The value is a copy taken before the draws, and every redraw is tested against the
        // same hectares. With 0.5 hectares per unit and a minimum size of 3, at least 1.5 hectares
        // must be left.
        const double available =
            soil == -1 ? work.remainingTotal : work.remainingByType[static_cast<std::size_t>(soil)];

        // Land pre-check: the minimum size must fit.
        if (available < landPerUnit * minimumSize) {
            if (screen || runSettings.getTestFlag(TestFlag::PlotAssetsOnScreen))
                std::printf("For object[%d] not enough land of type[%d] available\n", o, soil);
            if (log) std::fprintf(log, "For object[%d] not enough land of type[%d] available\n", o, soil);
            // Leaves before recordInDistrib, so nothing is written to the distribution table for
            // an object that fails a pre-check, while an object drawn with 0 units gets its 0
            // recorded.
            continue;
        }

        // Water pre-check: the minimum size must find its share of water in
        // every month.
        if (show)
            std::printf("Object[%d]: MinSize[%f] Capac[%f] Activ[%d]\n", o, landPerUnit * minimumSize, object.RhsValue,
                        object.LpActivity);
        if (log) {
            std::fprintf(log, "Object[%d]: MinSize[%f] Capac[%f] Activ[%d]\n", o, landPerUnit * minimumSize,
                         object.RhsValue, object.LpActivity);
            std::fprintf(log, "Monthly water demands ...\n");
        }
        if (attachable && runSettings.getTestFlag(TestFlag::PlotAssetsOnScreen))
            std::printf("\nStart assigning objects of oid %d to agent %d (Object will be attached to land)\n", o,
                        household.getFstID());
        bool met = true;
        // With a share of 0 the minimum check, the check of each draw and the deduction from the
        // supply all work with 0, which takes water out of the decision. The change is made in the
        // run settings themselves and so outlasts this household.
        if (runSettings.getTestFlag(TestFlag::ExogenousLandUse)) runSettings.setShareDemandMet(0.0);
        const double share = runSettings.getShareDemandMet();
        if (irrigation) {
            // Both a missing function and an activity without a water entry end up as -1, which is
            // treated as no water demand.
            const int c = facts.cropWaterActivity ? facts.cropWaterActivity(object.LpActivity) : -1;
            for (int m = 0; m < months; ++m) {
                double& demand = work.wDemand[static_cast<std::size_t>(m)];
                if (c == -1) {
                    // The demand table is reused from object to object, so it must be cleared
                    // here; otherwise the demand of the previous object would be charged to this
                    // one.
                    demand = 0.0;
                    if (screen || runSettings.getTestFlag(TestFlag::PlotAssetsOnScreen))
                        std::printf("Info: Object without irrigation water demand");
                    continue;
                }
                const double d = requiredLink(facts.irrigationDemand, "the asset generation",
                                              "the sector's irrigation water demands")(c, m);
                if (show) std::printf("Activity[%d] Demand_%d: %f\n", object.LpActivity, m, d);
                if (log) std::fprintf(log, "perHa\t%f\tperUnit\t%f\n", d, object.RhsValue * d);
                // Turns the demand per hectare into the demand of one unit: 300 per hectare and a
                // RhsValue of 2 give 600.
                demand = object.RhsValue * d;
                // The least water that the smallest investment must find in this month. A share of
                // 0.5, a minimum size of 3, a RhsValue of 2 and 300 per hectare give 900.
                const double minimumDemand = share * minimumSize * object.RhsValue * d;
                // The test for zero matters when the supply left is below zero, which copied
                // survey units can cause: an object that needs no water would otherwise be turned
                // down.
                if (minimumDemand != 0.0 && minimumDemand > work.wSupply[static_cast<std::size_t>(m)]) {
                    // The month loop goes on after a shortage, so that each month that falls short
                    // is reported and not just the first.
                    met = false;
                    if (show || runSettings.getTestFlag(TestFlag::TraceInputReading)) {
                        std::printf("... checking water demand for minimum investment size with demand share[%f]\n",
                                    share);
                        std::printf("Info: Minimum water demand of %f not met in month[%d]\n", minimumDemand, m);
                    }
                    if (log) {
                        std::fprintf(log,
                                     "... checking water demand for minimum investment size with demand share[%f]\n",
                                     share);
                        std::fprintf(log, "Minimum water demand of %f not met in month[%d]\n", minimumDemand, m);
                    }
                }
            }
        }
        if (!met) {
            if (show || runSettings.getTestFlag(TestFlag::TraceInputReading))
                std::printf(" .... continue with next object");
            continue;
        }

        // Units: copied, or drawn until they fit the land and the water.
        double u = 0.0;
        if (!lotteries) {
            // Survey units are taken as they stand. Only the minimum size was checked above, so
            // they may use more land or water than is left and push the remaining amounts below
            // zero.
            u = assetMatrix.getValue(assetRow, distribLeadingColumns + numberSexAgeGroups + n);
        } else {
            int draws = 0;
            bool waterFailed = false;
            do {
                // Reset for each draw, or one draw that failed on water would condemn all later
                // ones.
                waterFailed = false;
                // Tested before drawing, so a limit of 3 allows three draws; if none of them fits,
                // the fourth pass gives up and settles on 0 units without stopping the run.
                if (draws == maxLoop) {
                    u = 0.0;
                    if (show)
                        std::printf("Info for Agent[%d][%d]: object[%d] cannot be assigned and is set to zero\n",
                                    household.getAgentID(), household.getNetworkID(), o);
                    break;
                }
                u = drawFromLottery(assetLottery, n, lotteryLeadingColumns, MAX_LOTTERY_STAGES);
                ++draws;
                // Zero units need neither land nor water, so the draw stands without further
                // checks.
                if (u == 0.0) break;
                if (irrigation) {
                    for (int m = 0; m < months; ++m) {
                        // The same product is later taken off the supply, so check and deduction
                        // must be changed together. For example, a share of 0.5, a demand of 600
                        // and 3 units need 900.
                        const double need = share * work.wDemand[static_cast<std::size_t>(m)] * u;
                        if (need != 0.0 && need > work.wSupply[static_cast<std::size_t>(m)]) {
                            waterFailed = true;
                            if (show)
                                std::printf(
                                    "Info Agent[%d][%d]: random assignment failed with demand share[%f]\nMinimum water "
                                    "demand[%f] for %f units[%d] not met in month[%d]\n",
                                    household.getAgentID(), household.getNetworkID(), share, need, u, o, m);
                            if (log)
                                std::fprintf(log,
                                             "\nInfo: random assignment failed with demand share[%f]\nMinimum water "
                                             "demand[%f] for %f units[%d] not met in month[%d]\n",
                                             share, need, u, o, m);
                            // One month that falls short is enough to reject the draw. This leaves
                            // only the month loop; the flag then makes the outer loop draw again.
                            break;
                        }
                    }
                }
            } while (landPerUnit * u > available || waterFailed);
        }
        if (show) {
            std::printf("Object[%d]: units[%f] avail?[%d]\n", o, u, landPerUnit * u <= available ? 1 : 0);
            for (int m = 0; m < months; ++m)
                std::printf("Mon.[%d] Q[%f] N[%f]\n", m, u * work.wDemand[static_cast<std::size_t>(m)],
                            work.wSupply[static_cast<std::size_t>(m)]);
        }
        if (log && std::any_of(work.wDemand.begin(), work.wDemand.end(), [](double d) { return d > 0.0; })) {
            std::fprintf(log, "Comparing object's demand and available supply of water\n");
            // Serves the log alone; the units are settled by now and are not changed by the
            // outcome.
            bool demandMet = true;
            for (int m = 0; m < months; ++m)
                if (share * u * work.wDemand[static_cast<std::size_t>(m)] > work.wSupply[static_cast<std::size_t>(m)])
                    demandMet = false;
            std::fprintf(log, "Object[%d]: demand met?[%d]\n", o, demandMet ? 1 : 0);
            for (int m = 0; m < months; ++m)
                std::fprintf(log, "Q\t%f\tN\t%f\n", u * work.wDemand[static_cast<std::size_t>(m)],
                             work.wSupply[static_cast<std::size_t>(m)]);
        }

        // Recording.
        recordInDistrib(household, n, u);
        // Written as a negation so that a value that is not a number is skipped along with zero
        // and negative units.
        if (!(u > 0.0)) continue;
        // The last column sums the units and the one before it counts the households that received
        // some. Draws of 2, 0 and 3 leave 5 units and 2 households.
        const int last = assetLottery.cols() - 1;
        assetLottery.setValue(n, last, assetLottery.getValue(n, last) + u);
        assetLottery.setValue(n, last - 1, assetLottery.getValue(n, last - 1) + 1.0);

        if (t == 0 || t == 1) {
            // Only objects tied to a soil type use up land. Those with -1 had to fit the total but
            // take nothing from it.
            if (soil >= 0) work.useLand(soil, u * landPerUnit);
            if (ask(facts.isPerennial, o)) {
                // A perennial must name a valid soil type because its units are collected per
                // type; here even -1, which other objects may carry, stops the run.
                checkSoilIndex(soil, runSettings.getTypen(), o, household.getFstID(),
                               household.getSegment()->getNetworkFileName());
                // Collects units, not hectares: the land per unit is left out on purpose of the
                // table, which is handed on as units after the loop.
                work.blockedAreaByType[static_cast<std::size_t>(soil)] += u;
            }
            // The livestock types are consulted only when the livestock model is on, so other runs
            // need not supply them.
            if (runSettings.getLivstMdl() == 1 &&
                requiredLink(facts.isLivestock, "the asset generation", "the livestock types")(o)) {
                const int lifespan =
                    requiredLink(facts.livestockLifespan, "the asset generation", "the livestock types")(o);
                // A lifespan below zero would produce negative ages, so the run stops before an
                // animal is made.
                if (lifespan < 0)
                    fail(
                        "Error Agent[%d][%d] in Cluster[%d][%d]: inconsistent lifespan for type[%d]\nCheck livestock "
                        "input file\n",
                        household.getAgentID(), household.getSectorID(), popId, cluId, o);
                // Each animal is an entry of the household's inventory of its
                // own, made one by one.
                if (aboveBound(u, MAX_ANIMALS_IN_HOUSEHOLD))
                    refuseAboveBound(fileName,
                                     formatText("the units of livestock object %d (row %d of the asset lottery or "
                                                "matrix) drawn for the household of farmstead %d",
                                                o, n + 1, household.getFstID()),
                                     u, "animals in a household", MAX_ANIMALS_IN_HOUSEHOLD);
                // Converted only after the bound check, which keeps an oversized value from
                // driving the loop.
                const int animals = intFromFileValue(u, "the asset lottery or asset matrix of " + fileName, n, -1);
                for (int a = 0; a < animals; ++a) {
                    // The fraction is cut off: a draw of 0.75 with a lifespan of 10 gives age 7.
                    const int age = static_cast<int>(random.draw() * lifespan);
                    // Herd and inventory get the same age, one entry each per animal. They must
                    // stay in step, since assignVintages later takes the animal's vintage from the
                    // inventory entry.
                    household.addLivestockUnit(o, age);
                    household.addAssetToInventory("x", o, age, -1, -1, price, 1.0, 1.0, 0.0, 0.0, 0, -1);
                }
            } else if (attachable) {
                // Objects with a plot capacity slot are handed to the plots with all their units,
                // instead of being booked directly as a single inventory entry.
                household.placeAssetOnPlots(" ", o, price, u, 1.0, 0.0, 0, object.plotCapacitySlot,
                                            object.plotCapacityUsed, object.canBeAttachedToRentedPlot);
            } else {
                household.addAssetToInventory("x", o, -1, -1, -1, price, u, 1.0, 0.0, 0.0, 0, -1);
            }
            if (screen) household.printAssets(-1);
        } else if (t == 2) {
            if (runSettings.getProducerOrganization() > 0) {
                // The run stops only if there is an organization for the product and the household
                // is not a member; a product without one passes.
                if (household.findProducerOrganizationForProduct(o) != 0 &&
                    household.getProducerOrganizationMembership(o) == 0)
                    fail(
                        "Error in <ccluster::assignAssetsToAgent> for object[%d]\nAgentF[%d] has been denied "
                        "membership in producer organization\n",
                        o, household.getFstID());
            } else {
                // Without producer organizations the object gets a symbolic entry in addition to
                // the inventory entry booked below.
                household.makeEntryForSymbolicObject(o);
            }
            if (soil >= 0) work.useLand(soil, u * landPerUnit);
            household.addAssetToInventory("x", o, -1, -1, -1, price, u, 1.0, 0.0, 0.0, 0, -1);
        } else if (specialModel1) {
            // Types from 3 upwards come here. The general rules book neither land nor inventory
            // for them, which is why the working tables are passed on.
            specialModel1Rules(household, work, t, o, soil, minimumSize, landPerUnit, u);
        }

        // A more innovative object moves the household to its segment.
        if (object.innovativeness < household.getSegmentID()) {
            if (screen) std::printf("Segment[%d] (before) ", household.getSegmentID());
            // Number and pointer must change together, since later rows take their prices through
            // the pointer. The number can only fall: after a move from segment 3 to 1, an object
            // of segment 2 changes nothing.
            household.setSegmentID(object.innovativeness);
            household.setSegment(network.getSegment(object.innovativeness));
            if (screen) std::printf("Segment[%d] (after)\n", household.getSegmentID());
        }

        for (int m = 0; m < months; ++m) {
            const double demand = work.wDemand[static_cast<std::size_t>(m)];
            // Later rows see only what is left: from a supply of 2000, a share of 0.5, a demand of
            // 600 and 3 units leave 1100.
            if (demand != 0.0) work.wSupply[static_cast<std::size_t>(m)] -= share * demand * u;
        }
        if (screen) {
            std::printf("initial -- remaining hectares\n");
            for (int s = 0; s < soilTypes; ++s)
                std::printf("%f -- %f\n", work.initialByType[static_cast<std::size_t>(s)],
                            work.remainingByType[static_cast<std::size_t>(s)]);
        }
        if (log) {
            std::fprintf(log, "initial\tremaining hectares\n");
            printLand(log, work.initialByType, work.remainingByType);
        }
    }

    for (int s = 0; s < soilTypes; ++s) {
        const double blocked = work.blockedAreaByType[static_cast<std::size_t>(s)];
        // Done once per soil type after all rows, so that several perennials on one type are
        // blocked together: 2 and 1.5 units become one call with 3.5.
        if (blocked > 0.0) household.blockPlotsWithPermanentCrops(s, "AssigningAssets", 0.0, blocked);
    }
    if (specialModel1) specialModel1Additions(household, work, network);
    if (log) {
        std::fprintf(log, "Completed assignment of agent assets (incl. liquidity)\n");
        household.printAssetsWithFarmstead(log);
        std::fprintf(log, "\n\n");
    }
    // Past this point the log pointers must not be used.
    logFile.reset();
    addLiquidity(household);
}

// Liquidity comes from the reserved row of type -4, which the cluster's input must contain.
void ccluster::addLiquidity(ClusterHousehold& household) {
    const int row = getLotteryRowOfType(-4);
    if (row < 0)
        fail(
            "Error for agent[%d]: 'liq' not found in input file of cluster[%d][%d]\n%s: no row of the asset lottery "
            "has type -4\n",
            household.getFstID(), popId, cluId, fileName.c_str());
    double v = reservedRowValue(household, row);
    // Redrawing makes sense only with lotteries; survey data would return the same value each time
    // until the loop limit stopped the run.
    if (runSettings.getSpeclMdl() == 3 && runSettings.getInputLt2() != 1) {
        const double area = household.getNumberOfPlots() * runSettings.getPlotSize();
        // The area is the divisor of the test below, so a household without plots has to stop
        // here.
        if (area == 0.0)
            fail("Error in <cluster::adjustAssetStructure>\nFarmAgent[%d] with farm size of %f\n", household.getFstID(),
                 area);
        int count = 0;
        // Draws again until liquidity per unit of area reaches the threshold. With an area of 8 at
        // least 50 is needed: 40 gives 5 and is redrawn, 60 gives 7.5 and is kept.
        while (v / area < 6.25) {
            ++count;
            // The first value was drawn before the loop, so a limit of 3 allows two redraws and
            // stops the run if the third value is still too low.
            if (count == runSettings.getMaxloop())
                fail(
                    "Error Agent[%d] in Cluster[%d][%d]: MAXLOOP[%d] reached when trying to assign minimum "
                    "liquidity\n",
                    household.getFstID(), popId, cluId, runSettings.getMaxloop());
            v = reservedRowValue(household, row);
        }
    }
    // A value this small only triggers a warning; it is still booked and recorded.
    if (v < 1.0 / runSettings.getWaehrung()) {
        warn(
            "Debug: Agent[%d][%d] without any working capital\nCheck '%s' and change lottery value for "
            "liquidity\n",
            household.getAgentID(), household.getCatchmentID(), fileName.c_str());
    }
    household.addToLiquidMeans(v);
    // Records the household's liquid means after the booking, not the drawn value, so anything it
    // held before is included.
    recordInDistrib(household, row, household.getLiquidMeans());
}
