// Where an agent finds its own rows and activities in a MILP template: the
// row and column references of the input file's head, the column lists of
// the consumption and marketing modes, the fine-tune parameters, the TSPC
// table of the soil-nutrient crop model and the index tables of the file's
// tail. Read once with the problem; the template (mpPrbl) owns it and answers
// the agents' queries from it.
#pragma once
#include <utility>
#include <vector>

// A range of consecutive activities (columns): number and first column.
struct ActivityRange {
    int numA = 0;
    int col0 = -1;
};

// One fine-tune parameter: the coefficient at (row, column) is set to value
// while the parameters are applied and back to previousValue afterwards.
struct FineTuneParameter {
    int row = -1;
    int column = -1;
    double previousValue = 0.0;
    double value = 0.0;
};

// Columns and rows of one crop activity of the soil-nutrient crop model on one
// natural resource unit.
struct TspcActivity {
    int colLP = -1;
    int colOp = -1;
    int typCr = -1;
    int roYLD = -1;
    int roYSM = -1;
};

// Rows of the optional index tables at the tail of the MILP file.
struct ConversionEE {
    int row = -1;
    double epsilon = 0.0;
};
struct ChangingLpCoefficient {  // column -1: RHS of row; row -1: objective of column
    int period = 0;
    int column = -1;
    int row = -1;
    double value = 0.0;
};
struct AgentAttributeToLP {
    int attribute = 0;
    int column = -1;
    int row = -1;
    int attribute2 = -1;
};
struct LandscapeAttributeToLP {
    int parameter = 0;
    int aggregation = 0;
    int nru = 0;
    int column = -1;
    int row = -1;
};
struct PlotCapacityConstraint {
    int row = -1;
    int layer = 0;
    int withRented = 0;
};
struct RemDurationConstraint {
    int row = -1;
    int soilTypeOrNru = 0;
    int minDuration = 0;
};

struct MilpLayout {
    // ---- row and column references of the head ----
    int capLab = -1;
    int capLiq = -1;
    std::vector<int> investmentSoilRows;
    int rowCashFlowCoefficients = -1;
    int rowCashFlowFixCost = -1;
    int rowCashFlowMinCons = -1;
    int rowSoil = -1;
    int rowWater = -1;
    int rowCash = -1;
    int PCropLab = -1;
    int PCrHMch = -1;
    int actCsh = -1;
    int cshSpans = 0;
    int labSpans = 0;
    int fixLabor = 0;
    int actFemaY = -1;
    int actFemaN = -1;
    int actMaleY = -1;
    int actMaleN = -1;
    int ntrDmdR = -1;
    ActivityRange cashOnf, cashOff, tLabOnf, tLabOff, pLabOnf, pLabOff;

    // ---- column lists, fine-tune parameters and the TSPC table ----
    std::vector<int> fixedVarCons;
    std::vector<int> fixedVarMark;
    std::vector<FineTuneParameter> fineTune;
    int numTspcActivities = 0;          // crop activities of the TSPC table
    int numTspcNrus = 0;                // natural resource units of the TSPC table
    std::vector<TspcActivity> actTSPC;  // activity-major: [activity * numTspcNrus + nru]
    std::vector<int> colStv;
    int colManu = -1;

    // ---- scalars and tables of the tail ----
    int numberShadowPrices = 0;
    int shadowPriceSecond = 0;
    int shadowPriceFirst = -1;
    std::vector<ConversionEE> conversionsEE;
    std::vector<ChangingLpCoefficient> changingLpCoefficients;
    std::vector<AgentAttributeToLP> agentAttributesToLP;
    std::vector<LandscapeAttributeToLP> landscapeAttributesToLP;
    std::vector<PlotCapacityConstraint> plotCapacityConstraints;
    std::vector<RemDurationConstraint> remDurationConstraints;

    // Checked look-ups: an index outside the list or table stops the run.
    int investmentSoilRow(int i) const;
    int stoverColumn(int nru) const;
    const TspcActivity& tspc(int activity, int nru) const;
    const AgentAttributeToLP& agentAttribute(int i) const;
    const PlotCapacityConstraint& plotCapacity(int i) const;
    const RemDurationConstraint& remDuration(int i) const;
    const LandscapeAttributeToLP& landscapeAttribute(int i) const;
    const ChangingLpCoefficient& changingLpCoefficient(int i) const;
    const ConversionEE& conversionEE(int i) const;

    // The crop activity and NRU whose LP column is `column` (the last match
    // over activities, then NRUs, for the settings' count of NRUs,
    // settingsNrus); false when none.
    bool findTspcActivityOfColumn(int column, int& activity, int& nru, int settingsNrus) const;

    // Drops the tables (the release of a template's storage).
    void release();

private:
    // Column -> {activity, NRU} of findTspcActivityOfColumn ({-1, -1}: none),
    // for tspcIndexNrus NRUs (-1: not built).
    mutable std::vector<std::pair<int, int>> tspcIndex;
    mutable int tspcIndexNrus = -1;
};
