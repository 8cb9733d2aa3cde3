// The crop-water data of an agent (farm household or other-farms agent):
// one row per crop activity of its production plan that the crop-water model
// knows, 19 columns (activity, area, plan column, price column, yield row,
// priority group, the model's LP column, the plant share of its irrigation
// method, then the harvest values), and the computations on it that do not
// depend on the kind of agent: yields and production at harvest, the
// irrigation efficiency of a month and the rows of the crop-water yields file.
#pragma once

#include <cstdio>
#include <functional>
#include <iosfwd>
#include <span>
#include <string>
#include <vector>

class SettingsHandler;

class CropWater;
class MatrixDouble;

// Columns of the crop-water data.
namespace cropwatercol {
constexpr int Activity = 0;
constexpr int Area = 1;
constexpr int LpColumn = 2;
constexpr int PriceColumn = 3;
constexpr int YieldRow = 4;
constexpr int PriorityGroup = 5;
constexpr int ModelLpColumn = 6;
constexpr int PlantShare = 7;
constexpr int PreHarvestCosts = 8;
constexpr int PotentialYield = 9;
constexpr int ExpectedYield = 10;
constexpr int ActualYield = 11;
constexpr int PotentialTotal = 12;
constexpr int ExpectedTotal = 13;
constexpr int ActualTotal = 14;
constexpr int Kr = 15;
constexpr int YieldReduction = 16;
constexpr int Loss = 17;
constexpr int ProductionFactor = 18;
constexpr int Count = 19;
}  // namespace cropwatercol

// Number of plan columns below `columns` with a positive level that the
// crop-water model knows.
int countCropWaterColumns(const CropWater& water, std::span<const double> plan, int columns);

// Fills the crop-water data (rows as counted above, in column order);
// methodValue gives the sector's plant share of an irrigation method.
void buildCropWaterTable(const CropWater& water, std::span<const double> plan, int columns,
                         const std::function<double(int)>& methodValue, MatrixDouble& table);

// The harvest of one row of the crop-water data from the potential yield,
// k_r, yield reduction factor and production factor the crop-water model
// left in it, with the expected yield per hectare: the actual yield per
// hectare is the potential one when k_r is exactly 1, else potential x the
// reduction factor; totals are per hectare x area x production factor.
struct CropWaterHarvest {
    double expectedYield = 0.0;
    double actualYield = 0.0;
    double potentialTotal = 0.0;
    double expectedTotal = 0.0;
    double actualTotal = 0.0;
    double loss = 0.0;
};
CropWaterHarvest computeCropWaterHarvest(const MatrixDouble& table, int row, double expectedYield);
// Writes the harvest and the pre-harvest costs per hectare into the row.
void recordCropWaterHarvest(MatrixDouble& table, int row, const CropWaterHarvest& harvest, double preHarvestCosts);

// The yield per hectare that a production problem's coefficient in a yield
// row stands for, as the engine received it: minus the coefficient, rounded
// to 5 decimals as the problem's editing rounds what it writes, then to the
// run's rounding digits as the problem is handed to the engine.
double yieldOfCoefficientAsSolved(double coefficient, int digits);
// Before the harvest books a crop-water row's production into its price
// column, the output the production plan put there for the row leaves it:
// `level` (the column's solution value) falls by `planned`, to no less than
// 0, so that what other activities sell into the column stays. A level
// within the solution tolerance of the planned output becomes 0. Returns
// true when the column held less than the planned output by more than that
// tolerance: the plan did not sell all that the row grew.
bool removePlannedOutput(double& level, double planned);
// Notes `column` among the price columns found short of their planned
// output (each column once, in the order found).
void notePriceColumnShortOfPlan(std::vector<int>& columns, int column);
// One warning for an agent (its ID, the model period) naming the price
// columns that held less than the planned output of their crop-water rows;
// nothing when there are none.
void warnAboutPriceColumnsShortOfPlan(int agentId, int period, const std::vector<int>& columns);

// Yields and production of every row from the yield factors of the
// crop-water model: production is added to the plan at the price column,
// the actual yield per hectare goes to `actual` (by activity), and the
// harvest columns of the row are written.
void applyCropWaterYieldsToTable(MatrixDouble& table, const MatrixDouble& expected, MatrixDouble& actual,
                                 std::span<double> plan);

// The month's irrigation efficiency: the plant shares of the rows' methods
// weighted by the water each row received; 0 while nothing was applied.
double computeIrrigationEfficiency(const CropWater& water, const MatrixDouble& table, const MatrixDouble& applied,
                                   int month, double appliedInMonth, const std::function<double(int)>& plantShare);

// The period a row of the crop-water yields and water-use files carries:
// the calendar's model period less the spin-up rounds still to run, the
// number the per-period tables are named by. Each spin-up round replays the
// first period with the model period at 0, and all rounds append to the
// same files, so without the rounds left the rows of two rounds would carry
// the same period: two rounds are labelled -1 and 0, the regular periods
// keep their model period (1, 2, ...).
int waterTableRowPeriod(int modelPeriod, int spinUpRoundsLeft);

// The header of the crop-water yields file (under test flag 82) and an
// agent's rows.
void writeCropWaterYieldsHeader(std::FILE* file);
void writeCropWaterYieldRows(std::FILE* file, int period, int farmsteadId, int agentId, int catchment, int sector,
                             int sectorId, const MatrixDouble& table);

// Names of the crop-water data's columns up to the production loss, as
// output files head them.
extern const char* const kCropWaterColumnNames[cropwatercol::Loss + 1];
// The names line of the crop-water data in a listing: tab-separated, " \n"
// after the last name.
void writeCropWaterColumnNames(std::ostream& out);

// What the crop-water data file of an agent shows.
struct CropWaterListing {
    const CropWater& model;
    const MatrixDouble& table;
    const MatrixDouble& monthlyKr;
    const MatrixDouble& applied;
    const MatrixDouble& groupDemand;
    const MatrixDouble& groupShare;
    std::string path{};
    int farmsteadId = -1;
    int agentId = -1;
    int sector = -1;
    int sectorGisId = -1;
    int period = 0;
    std::vector<double> hectaresBySoil{};
    // The sections below are written only with irrigation.
    bool irrigation = false;
    int months = 0;
    // D_i, D_sat, N_i, Ext_i, WPa_i, S_i of the agent.
    std::vector<const std::vector<double>*> agentMonths{};
    // The sector's actual precipitation (mm) per irrigation month.
    std::vector<double> precipitation{};
    const MatrixDouble* grossDemand = nullptr;
    const MatrixDouble* effectivePrecipitation = nullptr;
    const MatrixDouble* irrigationDemand = nullptr;
};

// Writes the crop-water data file anew (announced on screen under test flags
// 34, 2 or 12); numbers in the stream's default form.
void writeCropWaterListing(const SettingsHandler& runSettings, const CropWaterListing& listing);
