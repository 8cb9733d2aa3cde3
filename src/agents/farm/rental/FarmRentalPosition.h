// The farm household's position in the plot rental market: the stored
// minimum offers that spare the agent list a MILP solve for every further
// plot of a soil type, and the rules by which the household compares its own
// values of land and water with the sector's averages when it decides to
// offer a plot for rent or to bid for one.
#pragma once
#include <vector>

class SettingsHandler;

class FarmRentalPosition {
public:
    // The run's settings give the trace flag of a failed delete.
    explicit FarmRentalPosition(const SettingsHandler& runSettings) : runSettings(runSettings) {}

    // ---- Stored minimum offers ---------------------------------------------
    // One row per copy: key (-1 a free row), land value, water value, one
    // water value per irrigation month. An empty table first gets one row;
    // otherwise the copy goes to the row with the key, else to a free row
    // before the last, else to a new row at the end.
    void saveBidCopy(int key, double landValue, double waterValue, const std::vector<double>& monthly);
    // Every row with the key is read in table order (the last one wins); a
    // key never stored gives land value -2 and zeros.
    void retrieveBidCopy(int key, double& landValue, double& waterValue, std::vector<double>& monthly) const;
    // Frees every row with the key. With none and test flag 1 the table is
    // printed and the run stops naming the agent (AgentID, catchment).
    void deleteBidCopy(int key, int agentId, int catchment);
    void clearBidCopies();
    int getNumberOfBidCopies() const { return static_cast<int>(for_bak.size()); }

    // ---- Values of one land class --------------------------------------------
    // Own values q and the sector's averages Q of a plot: land (qB, QB) and
    // the water of its rights summed over the irrigation months, with the
    // household's expected water per plot (vq, vQ) or the sector's average
    // (zq, zQ).
    struct PlotValues {
        double qB = 0.0, QB = 0.0;
        double vq = 0.0, zq = 0.0, vQ = 0.0, zQ = 0.0;
        // One irrigation month: own water per plot wm, the sector's average
        // expected supply a and water shadow price A, the own price own.
        void addWaterMonth(double wm, double a, double A, double own) {
            vq += wm * own;
            zq += a * own;
            vQ += A * wm;
            zQ += A * a;
        }
    };
    // A free plot at the distance cost is offered when the marked-up own
    // value net of the cost stays below the sector's value.
    static bool offersPlotForRent(const PlotValues& v, double distanceCost);
    // A plot of the class is wanted when the marked-down own value exceeds
    // the sector's value.
    static bool bidsForPlot(const PlotValues& v);
    // The largest distance at which renting in still pays: the land-market
    // default without distance costs or plot size, else the marked-up gain
    // over the distance cost of a plot.
    static double bidMaxDistance(const PlotValues& v, double plotSize, double distCosts);

    // ---- Valuation baseline and parcel-group bids ------------------------------
    // The objective of the household's plan before a plot or a parcel group
    // is added, against which both are valued; whether it is known for the
    // current parcel-group market round.
    double getBaselineTargetValue() const { return baselineTargetValue; }
    void setBaselineTargetValue(double value) { baselineTargetValue = value; }
    bool isBaselineTargetValueKnown() const { return baselineTargetValueKnown; }
    void setBaselineTargetValueKnown(bool known) { baselineTargetValueKnown = known; }
    // The bid for a parcel group worth `gain` to the household: its share of
    // the gain, lowered towards the group's typical rent by the probability
    // of other bidders when it lies above; a bid of about 0 or less is 0.
    static double parcelGroupBidOfGain(double gain, double typicalRent);

private:
    const SettingsHandler& runSettings;
    std::vector<std::vector<double>> for_bak;
    double baselineTargetValue = 0.0;
    bool baselineTargetValueKnown = false;
};
