// What the landscape, its plots, its parcel groups and the parcel lists ask
// of the world around them: the sector that owns the landscape (map
// positions, plot counts, water), the catchment's agent list (agents by id
// and by map id) and the sector's user association (land prices, rents,
// payments). The sector gives its landscape one such object; the sector,
// agent list and association sit above the landscape, so the landscape
// reaches them only through this interface. Every operation has a neutral
// answer so that a landscape without a sector (tests, tools) still works.
#pragma once
#include <span>
#include <utility>
#include <vector>

#include "kernel/PlotWaterRights.h"

class MatrixDouble;
class agent;
class PlotHolder;
class parcelGroup;
class sector;
class tevraPlotCell;
class TimeHandler;

class SectorLinks {
public:
    virtual ~SectorLinks() = default;

    // ---- Sector ------------------------------------------------------------
    // Catchment-map column and row of a landscape position.
    virtual int toGlobalColumn(int column) const { return column; }
    virtual int toGlobalRow(int row) const { return row; }
    // One more plot of the soil type counted for the sector.
    virtual void incrementCountAt(int /*soilType*/) {}
    virtual double getUserDefinedValueInCell(int /*row*/, int /*column*/, int /*key*/) const { return -1.0; }
    virtual double getValueInCell(int /*row*/, int /*column*/, int /*content*/) const { return -1.0; }
    virtual int getNumberOfInflows() const { return 0; }
    // Volume a right of that share receives from the source in that month;
    // -1 when the sector does not receive the source.
    virtual double getDeliveredQuantityFromSource(int /*inflowID*/, int /*month*/, double /*share*/) { return -1.0; }
    virtual double getWaterSystemEfficiency() const { return 1.0; }
    virtual double getReUseCoefficient() const { return 1.0; }
    // Plant irrigation demand of a crop-water activity in an irrigation month
    // (the sector's crop-demand matrix).
    virtual double getPlantIrrigationDemand(int /*activity*/, int /*month*/) const { return 0.0; }
    virtual void addMonthlyDeliveredRights(int /*month*/, double /*volume*/) {}
    virtual void addSatisfiedDemand(double /*volume*/) {}
    // The sector itself, for its climate and demand tables; null without one.
    virtual const sector* getSector() const { return nullptr; }

    // ---- Crop water and irrigation of the sector's agents ---------------------
    // The sector's GIS id.
    virtual int getSectorGisId() const { return -1; }
    // Per crop-water activity and irrigation month: crop irrigation demand
    // per hectare, effective precipitation, plant gross water demand per
    // hectare (potential ETr); the flood factor per month. None without a
    // sector.
    virtual const MatrixDouble* getIrrigationWaterDemands() const { return nullptr; }
    virtual const MatrixDouble* getEffectivePrecipitationMatrix() const { return nullptr; }
    virtual const MatrixDouble* getGrossWaterDemandMatrix() const { return nullptr; }
    virtual const MatrixDouble* getFloodFactorMatrix() const { return nullptr; }
    // The sector's actual precipitation of the calendar's month (mm).
    virtual double getActualPrecipitation(const TimeHandler& /*calendar*/) const { return 0.0; }
    // Plant water availability of an irrigation method of the sector.
    virtual double getIrrigationMethodValue(int /*method*/) const { return -1.0; }
    // Hectares irrigated with the method in the month.
    virtual void addIrrigatedAreaOfMethod(int /*method*/, double /*hectares*/) {}
    // One agent's supply of the month from its monthly arrays (Ext_i, S_i
    // and the redistributed share L_i are written), its irrigable area and
    // the water being redistributed; returns its satisfied demand.
    virtual double computeAgentsIrrigationWaterSupplyPerMonth(int /*month*/, std::span<const double> /*D_i*/,
                                                              std::span<const double> /*N_i*/,
                                                              std::span<double> /*Ext_i*/, std::span<double> /*S_i*/,
                                                              double /*area*/, double /*extraWater*/,
                                                              std::span<const double> /*WPa_i*/,
                                                              std::span<double> /*L_i*/) {
        return 0.0;
    }

    // ---- Catchment agent list ----------------------------------------------
    virtual agent* getAgentByID(int /*AgentID*/) { return nullptr; }
    // The same agent as a holder of plots; none for other agents.
    virtual PlotHolder* getPlotHolderByID(int /*AgentID*/) { return nullptr; }
    // The agent of this catchment whose map id is agentMapID.
    virtual agent* searchAgent(int /*agentMapID*/, int /*catchmentIdx*/, int /*sectorIdx*/) { return nullptr; }

    // ---- User association of the sector -----------------------------------
    // Land purchase price of a plot of the soil type at the interest rate.
    virtual double getLandPurchasePrice(int /*soilType*/, double /*rate*/) { return 0.0; }
    // Expected rent per hectare of a plot of the soil type.
    virtual double getExpectedRent(int /*soilType*/) { return 0.0; }
    // Average shadow prices of the round: land per soil type, water per
    // irrigation month.
    virtual double getAverageShadowPriceLand(int /*soilType*/) { return 0.0; }
    virtual double getAverageShadowPriceWater(int /*month*/) { return 0.0; }
    // Payment kind 0 rent, 1 compensation for assets.
    virtual void transferPaymentToAgent(int /*AgentID*/, int /*catchmentIdx*/, double /*amount*/, int /*kind*/) {}
    // Whether a plot handed over now would move (else the two below answer
    // -1 and the seller must keep it).
    virtual bool takesPlotsGivenUp() { return true; }
    // A plot handed to the sector's landowner (buyer none) or other-farms
    // agent; the purchase price paid for it.
    virtual double priceOfPlotForLandowner(tevraPlotCell* /*plot*/, const PlotWaterRights& /*rights*/, agent* /*buyer*/,
                                           double /*rate*/) {
        return 0.0;
    }
    virtual double priceOfPlotForOtherFarms(tevraPlotCell* /*plot*/, const PlotWaterRights& /*rights*/,
                                            double /*rate*/) {
        return 0.0;
    }

    // ---- Parcel groups (land-market mode 4) ----------------------------------
    // A group offered to the sector's parcel-group market.
    virtual void addParcelGroupOffer(parcelGroup* /*group*/, int /*ownerId*/, double /*reservePrice*/) {}
    // The association's sums of rent paid and plots rented per soil type.
    virtual void addRentPaid(int /*soilType*/, double /*amount*/) {}
    virtual void addRentedArea(int /*soilType*/, double /*plots*/) {}
    // A rented plot back to its owner (found in the owner's catchment).
    virtual double transferParcelToOwner(int /*ownerId*/, int /*ownerCatchment*/, tevraPlotCell* /*plot*/,
                                         const PlotWaterRights& /*rights*/) {
        return 0.0;
    }
    // One row of the rental-market transactions file (when it is open).
    virtual void writeTransaction(const tevraPlotCell* /*plot*/, int /*oldOwnerId*/, int /*oldUserId*/,
                                  int /*transactionType*/, int /*oldDuration*/, double /*payment*/) {}
    // AgentID of the sector's landowner; -1 without one.
    virtual int getLandownerId() { return -1; }

    // ---- Region: soil-to-NRU compatibility groups ---------------------------
    virtual int getTypeUserDefinedNRUassignment() const { return 0; }
    virtual int getGroupForSoil(int /*soilType*/) const { return 0; }
    virtual int getNumberOfNRUsInGroup(int /*group*/) const { return 0; }
    // The k-th NRU of the group, in ascending NRU order.
    virtual int getNRUOfGroup(int /*group*/, int /*k*/) const { return -1; }
    virtual int getNumSoilNRUGroupLevels() const { return 0; }
    virtual int getSoilNRUGrouping(int /*soilType*/, int /*level*/) const { return 0; }
};

// The links of a landscape that was given none.
SectorLinks& noSectorLinks();
