// What the landscape asks of an agent that holds plots (landowner, farm
// household, other-farms agent): its map colour and distances, taking an
// owned plot into its parcel list, its registry of parcel groups, and the
// inventory entries of assets attached to its plots. Every agent class that
// holds a parcel list derives from it beside the agent base class; the plot
// cells and parcel groups reach the agent through it, so that the landscape
// does not depend on the agent classes above it.
#pragma once
#include "kernel/assetInventoryEntry.h"

class tevraPlotCell;
class parcelGroup;

class PlotHolder {
public:
    virtual ~PlotHolder() = default;

    virtual int getColorInMaps() const = 0;
    // Distance in cells from the agent's farmstead to (x, y); -1 for agents
    // without a farmstead.
    virtual double getDistanceToFarmstead(int /*x*/, int /*y*/) const { return -1.0; }
    // Inserts an owned plot into the agent's parcel list and counts it.
    virtual void takeOwnedPlot(tevraPlotCell* plot) = 0;
    virtual void registerParcelGroup(parcelGroup* group) = 0;
    virtual void unregisterParcelGroup(parcelGroup* group) = 0;

    // Inventory entry i (a copy); releases entry i without detaching the
    // asset from its plot.
    virtual assetInventoryEntry copyAssetEntryOf(int i) const = 0;
    virtual void releaseAssetEntry(int i) = 0;
    // Terms under which an asset returned with a plot is compensated:
    // lifespan, share of resale value and compensation share of the object.
    // False when the agent is not compensated.
    virtual bool getReturnTermsOfObject(int /*objectID*/, int& /*lifeSpan*/, double& /*shareResaleValue*/,
                                        double& /*compensation*/) const {
        return false;
    }

    // A farm household gives back the assets it rented with the plot.
    virtual void returnRentedAssetsOfPlots(tevraPlotCell* /*plot*/) {}

    // ---- Parcel groups of a farm household (land-market mode 4) -------------
    // Only a farm household rents groups in, pays for them and sells them;
    // the other holders keep these neutral answers.
    virtual bool holdsAsFarmHousehold() const { return false; }
    // A rented-in plot leaves the household: the assets rented with it are
    // given back and the plot leaves its parcel list and plot counts.
    virtual void releaseRentedPlot(tevraPlotCell* /*plot*/) {}
    // A permanent-crop plot sold: its water rights leave the household and
    // the permanent crop on it is disinvested.
    virtual void givePermanentCropPlotAway(tevraPlotCell* /*plot*/) {}
    // The farmstead sold: a household that had not decided to exit yet
    // exits now (-11).
    virtual void exitWithFarmsteadSold() {}
    // Plot counts per soil type and NRUs recounted from the parcel list.
    virtual void recountPlots() {}
    // The farm household's listings before a traced irrigation update of one
    // of its plots: irrigation data, plots by soil type, plot list.
    virtual void printListingsForIrrigationTrace() const {}
};
