// Farm exit of a farm household: the rules that close the income statement
// (plots given up for liquidity, bankruptcy, the relative factor payment and
// voluntary exit), the hand-back of every plot when the farm leaves, and two
// plot services: the distance of a plot to the farmstead with its cost, and
// the water rights linked to plots.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "agents/farm/agentF.h"
#include "base/ErrorChannel.h"
#include "base/LandMarketParameters.h"
#include "base/SettingsHandler.h"
#include "markets/AgentUserAssociation.h"
#include "markets/WaterRightRecords.h"
#include "markets/markt.h"

namespace {
const PlotWaterRights kNoWaterRights;
const PlotWaterRights& recordOf(const PlotWaterRights* rights) { return rights != nullptr ? *rights : kNoWaterRights; }
}  // namespace

// The water rights that go with one plot: per inflow the household's share
// divided by its number of plots (source -1 and share -1 for an unused slot).
PlotWaterRights agentF::waterRightsRecordForPlots() const {
    w_rechte record(std::max(runSettings.getNumInflows(), 0));
    getWaterRightsPerPlot(record);
    PlotWaterRights rights;
    rights.reserve(static_cast<std::size_t>(record.size()));
    for (int i = 0; i < record.size(); ++i)
        rights.emplace_back(record.zuf[static_cast<std::size_t>(i)], record.watershares[static_cast<std::size_t>(i)]);
    return rights;
}

// One plot less, of the soil type (none: -1), and its water rights less.
void agentF::dropPlot(int soilType, const PlotWaterRights* rights) {
    if (soilType >= 0) --plotsPerType.at(static_cast<std::size_t>(soilType));
    --NumberOfPlots;
    if (rights == nullptr) return;
    w_rechte record(static_cast<int>(rights->size()));
    for (std::size_t i = 0; i < rights->size(); ++i) {
        record.zuf[i] = (*rights)[i].first;
        record.watershares[i] = (*rights)[i].second;
    }
    removeWaterRightsOfPlot(&record);
}

void agentF::returnAllRentedPlots(const PlotWaterRights* rights) {
    // No liquidity at all: every contract ends and its plot (in mode 4 its
    // parcel group) goes back.
    if (runSettings.getLandmMdl() == 4)
        parcelList.processRentalPaymentsOfParcelGroups(rights ? *rights : PlotWaterRights{}, -999999.99);
    else
        parcelList.updateRentalContracts(-999999.99, rights);
}

void agentF::runExitSection(double valueOfOwnLandAndWater, std::FILE* file) {
    const double eps = 1.0 / runSettings.getWaehrung();
    accounts.clearLiquidMeansNear0(eps);
    PlotWaterRights record;
    const PlotWaterRights* rights = nullptr;
    if (runSettings.getWithIrrigation() != 0) {
        record = waterRightsRecordForPlots();
        rights = &record;
    }
    int redeployed = 0;

    // Liquidity raised by giving up land, one plot that brings money a call.
    while (ExitDecision != -2 && accounts.getLiquidMeans() < 0.0 && NumberOfPlots > 0 && getSellForCash() != 0) {
        const double amount = runSettings.getLandmMdl() == 4 ? sellParcelsForLiquidity(-accounts.getLiquidMeans())
                                                             : redeployAllAssets(rights);
        // A sale of parcel groups that brings nothing cannot bring more on
        // the next turn (no group left that may be sold).
        if (runSettings.getLandmMdl() == 4 && amount <= eps) break;
        if (amount > eps) accounts.bookLiquidityRaised(amount);
        redeployed = 1;
    }

    // Bankruptcy.
    if (accounts.getLiquidMeans() < 0.0 && ExitDecision != -2 && ExitDecision != -11) {
        if (runSettings.getTestFlag(TestFlag::WriteInputsBack) && isMasterProcess()) {
            std::printf("\nAgent[%d] went bankrupt\nLiquidity[%f] NumPlots[%d]\n", FarmsteadID,
                        accounts.getLiquidMeans(), NumberOfPlots);
            printAssets(-1);
            parcelList.printAllPlots();
            std::printf("\n");
        }
        ExitDecision = -1;
        abandonAllAssets(rights);
    }

    // Relative factor payment and voluntary exit.
    if (ExitDecision != -1 && ExitDecision != -2 && ExitDecision != -11) {
        if (redeployed == 1) {
            accounts.setDistanceCosts(parcelList.getTotalDistanceCost());
            valueOfOwnLandAndWater = estimateValueOfOwnLandAndWater();
        }
        if (computeRelativeFactorPayment(valueOfOwnLandAndWater) == 1) ExitDecision = -2;
    }
    if (ExitDecision == -2) abandonAllAssets(rights);

    if (file != nullptr) {
        std::fprintf(file, "%s\t%f\n", "RelFactPaymEnd", accounts.getRelativeFactorPayments());
        std::fprintf(file, "%s\t%d\n", "ExitDecision", ExitDecision);
        if (ExitDecision < 0) {
            std::fprintf(file, "...afterExitDecision\n");
            std::fprintf(file, "%s\t%d\n", "NumPlotsExit", NumberOfPlots);
        }
    }
}

double agentF::redeployAllAssets(const PlotWaterRights* rights) {
    const double eps = 1.0 / runSettings.getWaehrung();
    const bool trace = runSettings.getTestFlag(TestFlag::RentalMarketOnScreen);
    const PlotWaterRights& record = recordOf(rights);
    if (trace && isMasterProcess()) {
        std::printf("\nAgent[%d] with %d parcels\n... (before redeployment of assets)\n", FarmsteadID, NumberOfPlots);
        parcelList.printAllPlots();
    }
    const double rate = depositRate();
    // Without the rental activity a plot is worth its capitalised expected
    // rent of the sector's user association.
    const auto valueOfPlot = [&](int t, double amount) {
        if (getRentalActivity() != 0 || amount <= -1.0) return amount;
        const double rent = userAssociationOfSector().getExpectedRent(t);
        if (rent <= 0.0) return amount;
        if (rate == 0.0) failOnZeroDepositRate(rate);
        return runSettings.getPlotSize() * rent / rate;
    };
    const auto reportCounts = [&](int t) {
        std::printf("Number parcels[%d]: %d\n", t, plotsPerType[static_cast<std::size_t>(t)]);
        std::printf("Number rented-in[%d]: %d\n", t, parcelList.countRentedPlotsOfSoilType(t));
        std::printf("Number blocked[%d]: %d\n", t, parcelList.countPermanentCropPlotsOfSoilType(t));
    };
    const int types = static_cast<int>(plotsPerType.size());
    double amount = 0.0;
    bool sold = false;
    // Sells plots of soil type t of one kind ("free", "blocked") until one
    // brings money: returnPlot gives the next one back to the landowner (-1
    // when none is left), afterDrop follows the drop of each plot.
    const auto sellPlotsOfType = [&](int t, const char* kind, const auto& returnPlot, const auto& afterDrop) {
        while (plotsPerType[static_cast<std::size_t>(t)] > 0) {
            amount = returnPlot();
            if (amount == -1.0) {
                if (trace) std::printf("No %s parcel left\n", kind);
                return false;
            }
            amount = valueOfPlot(t, amount);
            dropPlot(t, rights);
            afterDrop();
            if (amount > eps) {
                if (trace) std::printf("Received %f when selling %s parcel[%d]\n", amount, kind, t);
                return true;
            }
        }
        return false;
    };

    // Free plots, from the last soil type down.
    for (int t = types - 1; t >= 0 && !sold; --t) {
        if (trace) {
            std::printf("\nAttempting to sell free parcels of soil type[%d]\n", t);
            reportCounts(t);
        }
        if (plotsPerType[static_cast<std::size_t>(t)] == 0) {
            if (trace) std::printf("No free own parcels\n");
            continue;
        }
        sold = sellPlotsOfType(
            t, "free", [&] { return parcelList.returnFreePlotOfSoilTypeToLandowner(t, record, rate); }, [] {});
    }

    // Plots blocked by permanent crops; the crops on them go with the plot.
    for (int t = types - 1; t >= 0 && !sold && amount < eps; --t) {
        if (trace) {
            std::printf("\nAttempting to sell blocked parcels of soil type[%d]\n", t);
            reportCounts(t);
        }
        sold = sellPlotsOfType(
            t, "blocked", [&] { return parcelList.returnPermanentCropPlotOfSoilTypeToLandowner(t, record, rate); },
            [&] {
                const double units = getAssetUnitsOfClass(t, 1);
                const double rest = std::fmod(units, runSettings.getPlotSize());
                disinvestAssetUnits(t, std::fabs(rest) < 0.1 ? runSettings.getPlotSize() : rest);
            });
    }

    // Nothing brought money: the rented plots go back and the farmstead is given up.
    if (!sold && amount < eps) {
        if (parcelList.countRentedPlots() > 0) {
            if (trace && isMasterProcess()) {
                std::printf("\nAgent[%d] returns all parcels rented-in\n", FarmsteadID);
                parcelList.printAllPlots();
            }
            returnAllRentedPlots(rights);
            updatePlotsPerType();
        }
        if (trace) {
            std::printf("Agent[%d] sells farmstead\n", FarmsteadID);
            int own = 0;
            for (int t = 0; t < types; ++t) own += parcelList.countPlotsOfSoilType(t, 0);
            if (own != 1) {
                // The farmstead's position (its absence stops the run there).
                const int col = parcelList.getFarmsteadCol();
                const int row = parcelList.getFarmsteadRow();
                const SectorLinks& l = parcelList.getFirstPlot()->getSectorLinks();
                fail("Error: Agent[%d] sells wrong plot\nActual number of own plots: %d\nFstd_x: %d\nFstd_y: %d\n",
                     FarmsteadID, own, l.toGlobalColumn(col), l.toGlobalRow(row));
            }
        }
        parcelList.sellFarmstead(record, rate);
        dropPlot(-1, rights);
    }

    if (trace) {
        std::printf("\nAgent[%d] with %d parcels\n... (after redeployment of assets)\n", FarmsteadID, NumberOfPlots);
        parcelList.printAllPlots();
    }
    return amount;
}

int agentF::computeRelativeFactorPayment(double valueOfOwnLandAndWater) {
    const double sunk =
        accounts.getDepreciation() * (segmentParameters.sunkCosts != nullptr ? *segmentParameters.sunkCosts : 0.0);
    int persons = 0;
    if (runSettings.getConsMdl() == 0)
        persons = NumberOfFamilyMembers;
    else if (runSettings.getConsMdl() == 1)
        persons = household.getNumAdults();
    const markt* market = services.market(milp.market());
    const double others = persons > 1 && market != nullptr ? market->getMinCons() * (persons - 1) : 0.0;
    const double opportunityCosts =
        (accounts.getEquityCapital() + valueOfOwnLandAndWater) * depositRate() + getOpportunityWage() + others;
    if (accounts.rateFactorPayments(sunk, opportunityCosts, 1.0 / runSettings.getWaehrung())) {
        if (runSettings.getTestFlag(TestFlag::WriteInputsBack))
            std::printf("\nAgent[%d]: rel. factor payment %f\n", FarmsteadID, accounts.getRelativeFactorPayments());
    } else {
        if (runSettings.getTestFlag(TestFlag::WriteInputsBack))
            std::printf("\nAgent[%d]: zero opportunity costs\nrel. factor payment will be set to %f\n", FarmsteadID,
                        accounts.getRelativeFactorPayments());
    }
    const double pull = segmentParameters.migrationPull != nullptr ? *segmentParameters.migrationPull : 0.0;
    return pull != 0.0 && pull > accounts.getRelativeFactorPayments() ? 1 : 0;
}

double agentF::abandonAllAssets(const PlotWaterRights* rights) {
    const bool trace = runSettings.getTestFlag(TestFlag::RentalMarketOnScreen);
    const PlotWaterRights& record = recordOf(rights);
    if (trace && isMasterProcess()) {
        std::printf("\nAgent[%d] with %d parcels\n... (before abandoning all assets)\n", FarmsteadID, NumberOfPlots);
        parcelList.printAllPlots();
    }
    if (parcelList.countRentedPlots() > 0) {
        returnAllRentedPlots(rights);
        updatePlotsPerType();
        if (trace) {
            std::printf("\nAgent[%d] with %d parcels\n... (after returning rented plots)\n", FarmsteadID,
                        NumberOfPlots);
            parcelList.printAllPlots();
        }
    }
    if (NumberOfPlots != parcelList.getNumberOfPlots()) {
        std::printf("\nAgent[%d] with %d parcels has %d parcels in list\n", FarmsteadID, NumberOfPlots,
                    parcelList.getNumberOfPlots());
        parcelList.printAllPlots();
        fail("Error agent[%d]: cannot abandon all parcels\n", FarmsteadID);
    }
    double total = 0.0;
    const double rate = depositRate();
    if (runSettings.getLandmMdl() != 4) {
        while (tevraPlotCell* plot = parcelList.getFirstPlot()) {
            const int soil = plot->getSoilType();
            const double amount = runSettings.getLandmMdl() != 1
                                      ? parcelList.returnPlotToLandowner(plot, record, rate)
                                      : parcelList.transferPlotToAssociation(plot, record, rate);
            if (trace) {
                std::printf("\nAgent[%d] with %d parcels\n... (having sold one plot)\n", FarmsteadID,
                            NumberOfPlots - 1);
                parcelList.printAllPlots();
            }
            if (amount == -1.0) fail("Error in <redeployAllAssets>\nAgent failed to transfer plot\n");
            total += amount;
            dropPlot(soil, rights);
        }
    } else {
        total = parcelList.releaseAllParcelGroups(rate);
    }
    if (parcelList.getNumberOfPlots() > 0) {
        std::printf("\nAgent[%d] with %d parcels\n... (after attempting to abandon all assets)\n", FarmsteadID,
                    parcelList.getNumberOfPlots());
        parcelList.printAllPlots();
        fail("Error agent[%d]: failed to abandon all parcels\n", FarmsteadID);
    }
    return total;
}

double agentF::getDistanceToFarmstead(int x, int y) const {
    return std::hypot(std::abs(farmsteadX) - std::abs(x), std::abs(farmsteadY) - std::abs(y));
}

double agentF::getDistanceCostOfPlot(int x, int y) const {
    return getDistanceToFarmstead(x, y) * runSettings.getPlotSize() * runSettings.getDistCosts();
}

void agentF::addWaterRightLinkedToPlot(int row, int col, const w_rechte& rights) {
    waterRightsOfPlots.emplace_back(row, col, rights);
}
