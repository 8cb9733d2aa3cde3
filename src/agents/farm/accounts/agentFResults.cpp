// Result rows of a farm household: the panel rows of the per-period and exit
// files (p, u, k), the plot rows, the household members, the expectation and
// water tables of the diagnostic flags, the agents' water rows, the dump of
// the target value and the solution, and the value of an owned object that
// the innovation networks ask for. Each table starts its rows with a code, or
// with a label and a header line per agent under the header flag (82).
#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "agents/farm/agentF.h"
#include "base/ErrorChannel.h"
#include "base/FileHandle.h"
#include "base/NumberText.h"
#include "base/OutputFile.h"
#include "base/SettingsHandler.h"
#include "crops/CropGrowthHandler.h"
#include "crops/CropWater.h"
#include "markets/markt.h"
#include "population/c_liste.h"
#include "utilities/TimeHandler.h"

namespace {

// The thirteen names follow the order in which appendIdentityBlockA puts its values, from the
// agent ID to the number of plots. A column added to, taken from or moved in that block needs the
// same change in kH1, kH2 and kH3, or the titles no longer stand over their numbers.
const char* const kH1[] = {"AgentID",      "CatchmentID",  "SectorID",     "FarmsteadID",        "PopulationID",
                           "ClusterID",    "NetworkID",    "SegmentID",    "TypeOfExpectations", "ColorInMaps",
                           "X-coordinate", "Y-coordinate", "NumberOfPlots"};
// The columns of kH1 in another spelling, for the table of writeRHSLHSShadowPrices, whose value
// columns are numbered and not named.
const char* const kH2[] = {"agentID",      "catchmentID",  "sectorID",     "farmsteadID",        "populationID",
                           "clusterID",    "networkID",    "segmentID",    "typeOfExpectations", "colorInMaps",
                           "x-coordinate", "y-coordinate", "numberOfPlots"};
const char* const kH3[] = {"agentID",     "catchmID",    "sectorID",   "farmsteadID",  "populationID",
                           "clusterID",   "networkID",   "segmentID",  "expectations", "color",
                           "farmstead.x", "farmstead.y", "numberPlots"};
// Ten names for the eleven values of writeIdentityBlockB. The eleventh is the row's own index, and
// its title, month or soil, comes in through the last argument of writeHeader because it differs
// by table.
const char* const kH4[] = {"agentID",   "catchmID",  "sectorID",  "farmsteadID",  "populationID",
                           "clusterID", "networkID", "segmentID", "expectations", "period"};

// Leaves the line open after the names: callers still add numbered or named value columns and then
// end the line themselves. A null `last` adds no further title.
void writeHeader(std::FILE* file, const char* const* names, std::size_t count, const char* last = nullptr) {
    std::fprintf(file, "DataType");
    for (std::size_t k = 0; k < count; ++k) std::fprintf(file, "\t%s", names[k]);
    if (last != nullptr) std::fprintf(file, "\t%s", last);
}
// Titles for value columns without names, counted from 0, so n = 3 gives 0, 1 and 2. With n of
// zero or less nothing is written.
void writeIndexHeader(std::FILE* file, int n) {
    for (int k = 0; k < n; ++k) std::fprintf(file, "\t%5d", k);
}
// The label under the header flag, the code otherwise.
void writeStart(std::FILE* file, bool labelled, const char* label, const char* code) {
    std::fprintf(file, "%s", labelled ? label : code);
}
// The same at the start of a row built in `line`.
void appendStart(std::string& line, bool labelled, const char* label, const char* code) {
    line += labelled ? label : code;
}
// Room for a row of the identity block and `values` values of "\t%10.4f"
// (wider values only make the line grow).
void reserveRow(std::string& line, std::size_t values) { line.reserve(32 + 11 * (13 + values)); }
// "\t%10.4f" per value (0 beyond the vector's end).
void appendValues(std::string& line, const std::vector<double>& values, std::size_t n) {
    // The width of the row is set by n and not by the vector: with n = 5 a vector of three values
    // gives those three and two zeros, and a vector of seven loses its last two. This keeps the
    // rows of a table aligned under one header.
    for (std::size_t k = 0; k < n; ++k) {
        line += '\t';
        appendFixed(line, k < values.size() ? values[k] : 0.0, 10, 4);
    }
}
// Leaves the row without a line end, so the caller has to write it.
void writeValues(std::FILE* file, const std::vector<double>& values, std::size_t n) {
    std::string line;
    appendValues(line, values, n);
    writeLine(file, line);
}
// Reads with a default: an index that is negative or past the end gives 0.0, so a vector that was
// not sized, or is shorter than the calendar, prints as zeros instead of being read out of bounds.
double at(const std::vector<double>& v, int k) {
    return k >= 0 && static_cast<std::size_t>(k) < v.size() ? v[static_cast<std::size_t>(k)] : 0.0;
}
}  // namespace

// Each number brings its tab in front, so the block can follow directly on a code or label. It
// goes to a string so that writeAgentPanelRow and writeRHSLHSShadowPrices can format it once and
// use it for three rows.
void agentF::appendIdentityBlockA(std::string& line) const {
    for (const int v : {getAgentID(), getCatchmentID(), getSectorID(), FarmsteadID, PopulationID, ClusterID, NetworkID,
                        SegmentID, TypeOfExpectations, ColorInMaps, farmsteadX, farmsteadY, NumberOfPlots}) {
        line += '\t';
        appendInt(line, v, 10);
    }
}

// The same block for tables that write a row piece by piece straight to the file; the values
// follow on the same line.
void agentF::writeIdentityBlockA(std::FILE* file) const {
    std::string line;
    appendIdentityBlockA(line);
    writeLine(file, line);
}

// Identity for tables with a row per month or soil: colour, farmstead position and number of plots
// give way to the current model period and the index of the row.
void agentF::writeIdentityBlockB(std::FILE* file, int lastIndex) const {
    for (const int v : {getAgentID(), getCatchmentID(), getSectorID(), FarmsteadID, PopulationID, ClusterID, NetworkID,
                        SegmentID, TypeOfExpectations, services.runCalendar().getCurrentModelPeriod(), lastIndex})
        std::fprintf(file, "\t%10d", v);
}

// Here the tab stands after the number and not before it, because the row of writeAgtWaterData
// starts with numbers that end in a tab. The farmstead coordinates are left out, which makes
// eleven columns instead of thirteen.
void agentF::writeIdentityColumns(std::FILE* file) const {
    for (const int v : {getAgentID(), getCatchmentID(), getSectorID(), FarmsteadID, PopulationID, ClusterID, NetworkID,
                        SegmentID, TypeOfExpectations, ColorInMaps, NumberOfPlots})
        std::fprintf(file, "%10d\t", v);
}

// Adds one row to p and two rows to u. The economic columns are first collected as a list of names
// and values, and both the header and the row of p are written from that list, so the two cannot
// disagree in order or number.
void agentF::writeAgentPanelRow(std::FILE* p, std::FILE* u) {
    const bool labelled = runSettings.getTestFlag(TestFlag::OutputHeaderLines) != 0;
    const c_liste* population = services.population(PopulationID);
    // Without a population the adult age is 0: the adult counts then start at age 0 and the child
    // ranges, from 0 to 0, are empty. With an adult age of 15, ages 0 to 14 count as children and
    // 15 and above as adults.
    const int adult = population != nullptr ? population->getAdultAge() : 0;
    const int maleAdults = household.countMembersBySexAndAge(1, adult, 999);
    const int femaleAdults = household.countMembersBySexAndAge(0, adult, 999);
    // Children are aged 0 to adult age - 1; the count's upper bound is
    // exclusive, so a member one year short of adult age still counts.
    const int maleChildren = household.countMembersBySexAndAge(1, 0, adult);
    const int femaleChildren = household.countMembersBySexAndAge(0, 0, adult);

    // The economic columns of the consumption model in use, with their values.
    // A whole number is written "\t%10d" (width 10) or "\t%d" (width 0),
    // a real one "\t%10.4f".
    struct Value {
        const char* name;
        int width;
        // Tells which of the two fields below holds the number; the lambdas that fill the list
        // leave the other one at zero.
        bool isReal;
        double real;
        int whole;
    };
    std::vector<Value> values;
    // Consumption model 0 gives 28 entries and model 1 gives 26, so the list does not have to move
    // while it is filled.
    values.reserve(32);
    const auto real = [&](const char* name, double v) { values.push_back({name, 10, true, v, 0}); };
    const auto whole = [&](const char* name, int width, int v) { values.push_back({name, width, false, 0.0, v}); };
    // The model decides which columns exist, so rows of different models cannot be read with one
    // column list. Under a model other than 0 and 1 the list stays empty and the row ends after
    // the identity block.
    if (runSettings.getConsMdl() == 0) {
        real("TotalGrossMargin", TotalGrossMargin);
        real("Cashflow", accounts.getCashflow());
        real("Income", accounts.getIncome());
        real("ValueAdded", accounts.getValueAdded());
        real("EquityCapital", accounts.getEquityCapital());
        real("PaymentToLand", accounts.getPaymentToLand());
        real("RelativeFactorPayments", accounts.getRelativeFactorPayments());
        real("OnFarmLabor", accounts.getOnFarmLabor());
        real("OnFarmCapital", accounts.getOnFarmCapital());
        real("InterestsPaid", accounts.getInterestsPaid());
        real("DistanceCosts", accounts.getDistanceCosts());
        real("AdditionalTransportCosts", accounts.getAdditionalTransportCosts());
        real("WithdrawalsForConsumption", accounts.getWithdrawalsForConsumption());
        real("LiquidMeans", accounts.getLiquidMeans());
        whole("MigrationDecision", 10, ExitDecision);
        whole("LastLpSolved(inv=1,prd=2,con=3)", 10, milp.lastLpSolved());
        real("FixCosts", computeFixCosts());
        // The transport costs the period's statement charged: computed now,
        // they would miss the additional transport costs, which the
        // statement used up.
        real("TranspCosts", accounts.getTransportCostsCharged());
        real("Deposits", accounts.getDeposits());
        real("Depreciation", accounts.getDepreciation());
        real("LiqMeansUsedForInvestment", accounts.getLiqMeansUsedForInvestment());
        real("PrincipalPaid", accounts.getPrincipalPaid());
        real("DebtCapital", accounts.getDebtCapital());
        whole("ExpectedRemainingLifetime", 0, household.getExpectedLifetime());
        whole("AgeHHead", 0, household.getAgeOfHead());
        real("RentalPayments", accounts.getRentalPayments());
        real("GrossInvestments", accounts.getGrossInvestments());
        real("AssetSales", accounts.getAssetSales());
    } else if (runSettings.getConsMdl() == 1) {
        // The figure that model 0 writes as Income. Columns known to both models can have other
        // places here: ValueAdded is the fourth value under model 0 and the ninth under this one.
        real("HouseholdIncome", accounts.getIncome());
        real("NetCashEarningsFromMILP", accounts.getInCashEarnings());
        real("NetInKindEarningsFromMILP", accounts.getInKindEarnings());
        real("AppreciationOfDurableAssets", accounts.getApprAssets());
        real("DepreciationOfDurableAssets", accounts.getDepreciation());
        real("Savings", accounts.getSavingOfHH());
        real("ExtraConsumption", accounts.getExtraConsumption());
        real("TotalConsumption", accounts.getWithdrawalsForConsumption());
        real("ValueAdded", accounts.getValueAdded());
        real("EquityCapital", accounts.getEquityCapital());
        real("PaymentToLand", accounts.getPaymentToLand());
        real("RelativeRactorPayment", accounts.getRelativeFactorPayments());
        real("OnFarmLabor", accounts.getOnFarmLabor());
        real("OnFarmCapital", accounts.getOnFarmCapital());
        real("InterestsPaid", accounts.getInterestsPaid());
        real("DistanceCosts", accounts.getDistanceCosts());
        real("AdditionalTransportCosts", accounts.getAdditionalTransportCosts());
        whole("NumberOfMaleAdults", 0, maleAdults);
        whole("NumberOfFemaleAdults", 0, femaleAdults);
        whole("NumberOfMaleChildren", 0, maleChildren);
        whole("NumberOfFemaleChildren", 0, femaleChildren);
        real("WithdrawalsForConsumption", accounts.getWithdrawalsForConsumption());
        real("LiquidMeans", accounts.getLiquidMeans());
        whole("MigrationDecision", 0, ExitDecision);
        whole("LastLpSolved(inv=1,prd=2,con=3)", 0, milp.lastLpSolved());
        real("DebtCapital", accounts.getDebtCapital());
    }

    if (labelled) {
        writeHeader(p, kH1, std::size(kH1));
        for (const Value& v : values) std::fprintf(p, "\t%s", v.name);
        std::fprintf(p, "\n");
    }
    // The identity block, the same in the three rows, is formatted once.
    std::string identity;
    appendIdentityBlockA(identity);
    std::string line;
    // One string serves the three rows, so room is taken for the longer of the two kinds, economic
    // values or LP columns. For 28 values that is 32 + 11 x 41 = 483 characters.
    reserveRow(line, std::max(values.size(), static_cast<std::size_t>(getNumberOfColumns())));
    appendStart(line, labelled, "Performance", "01");
    line += identity;
    for (const Value& v : values) {
        line += '\t';
        if (v.isReal)
            appendFixed(line, v.real, v.width, 4);
        else
            appendInt(line, v.whole, v.width);
    }
    line += '\n';
    // The next row is appended to the same string with no clear in between, so the rows depend on
    // writeLine handing it back empty. The same holds for the rows written to u and for the loop
    // in writeRHSLHSShadowPrices.
    writeLine(p, line);

    // Both rows of u get this many values whatever the lengths of their vectors, so a decision
    // variable and its objective coefficient stand at the same position.
    const auto columns = static_cast<std::size_t>(getNumberOfColumns());
    if (labelled) {
        writeHeader(u, kH1, std::size(kH1), "SolutionVector...");
        std::fprintf(u, "\n");
    }
    appendStart(line, labelled, "DecisionVariables", "02");
    line += identity;
    appendValues(line, milp.umf(), columns);
    line += '\n';
    writeLine(u, line);
    // The second row needs a header of its own, since the title over its values differs from that
    // of the solution row.
    if (labelled) {
        writeHeader(u, kH1, std::size(kH1), "ObjectiveFunction");
        std::fprintf(u, "\n");
    }
    appendStart(line, labelled, "ObjectiveFunction", "03");
    line += identity;
    appendValues(line, milp.zrow(), columns);
    line += '\n';
    writeLine(u, line);
}

// Writes right-hand side, left-hand side and shadow price as three rows under one header. Value
// column i belongs to LP row i in all three, so they can be compared down the column.
void agentF::writeRHSLHSShadowPrices(std::FILE* k) const {
    const bool labelled = runSettings.getTestFlag(TestFlag::OutputHeaderLines) != 0;
    const int n = getNumberOfRows();
    if (labelled) {
        writeHeader(k, kH2, std::size(kH2));
        writeIndexHeader(k, n);
        std::fprintf(k, "\n");
    }
    // The table holds pointers to the vectors of milp and no copies, so it has to be used up
    // before anything resizes or solves the problem again.
    const struct {
        const char* label;
        const char* code;
        const std::vector<double>* values;
    } rows[] = {{"RHS", "04", &milp.varsRHS()}, {"LHS", "05", &milp.varsLHS()}, {"ShwPr", "06", &milp.shadowPrice()}};
    std::string identity;
    appendIdentityBlockA(identity);
    std::string line;
    reserveRow(line, static_cast<std::size_t>(std::max(n, 0)));
    for (const auto& row : rows) {
        appendStart(line, labelled, row.label, row.code);
        line += identity;
        appendValues(line, *row.values, static_cast<std::size_t>(n));
        line += '\n';
        writeLine(k, line);
    }
}

// The eleven values stand in the order of writeIdentityColumns, without the farmstead coordinates.
// Length and order are an agreement with writePlotTable, which gets no names along with them.
void agentF::printPlotsToFile(std::FILE* file) const {
    const int identity[11] = {getAgentID(), getCatchmentID(), getSectorID(),      FarmsteadID, PopulationID, ClusterID,
                              NetworkID,    SegmentID,        TypeOfExpectations, ColorInMaps, NumberOfPlots};
    parcelList.writePlotTable(file, identity);
}

void agentF::writeHouseholdMembers(std::FILE* out) const {
    // Names six columns, or seven under demography model 1, which adds the partner. The rows come
    // from the household, so a change of its columns has to be repeated here.
    if (out != nullptr && runSettings.getTestFlag(TestFlag::OutputHeaderLines)) {
        std::fprintf(out, "%s\t%s\t%s\t%s\t%s\t%s", "fstID", "pID", "age", "sex", "head", "carr");
        if (runSettings.getDemographyMdl() == 1) std::fprintf(out, "\t%s", "partner");
        std::fprintf(out, "\n");
    }
    household.writeListOfHHmembersToStream(out);
}

void agentF::writeExpectedPrices(std::FILE* file) const {
    const bool labelled = runSettings.getTestFlag(TestFlag::OutputHeaderLines) != 0;
    const markt* market = services.market(milp.market());
    // Without a market the number of commodities is 0. Both rows then end after the identity
    // block, and the price loop below does not touch the null pointer.
    const int c = market != nullptr ? market->getNumCommodities() : 0;
    if (labelled) {
        writeHeader(file, kH3, std::size(kH3));
        writeIndexHeader(file, c);
        std::fprintf(file, "\n");
    }
    writeStart(file, labelled, "exp_Prices", "01");
    writeIdentityBlockA(file);
    // The constructor sized this vector by market 0, while c comes from the household's own
    // market; where c is larger, the missing expectations are written as 0.
    writeValues(file, erw_preise, static_cast<std::size_t>(c));
    std::fprintf(file, "\n");
    writeStart(file, labelled, "Prices", "02");
    writeIdentityBlockA(file);
    for (int k = 0; k < c; ++k)
        std::fprintf(file, "\t%10.4f", market->getPrice(services.runCalendar().getCurrentModelPeriod(), k));
    std::fprintf(file, "\n");
}

// Writes eight rows, one for each monthly array listed below, with the irrigation months as
// columns. A further array needs only another entry in that list, with a code of its own.
void agentF::writeWaterData(std::FILE* file) const {
    const bool labelled = runSettings.getTestFlag(TestFlag::OutputHeaderLines) != 0;
    const int m = services.runCalendar().getNumIrrigationMonths();
    if (labelled) {
        writeHeader(file, kH3, std::size(kH3));
        writeIndexHeader(file, m);
        std::fprintf(file, "\n");
    }
    const struct {
        const char* label;
        const char* code;
        const std::vector<double>* values;
    } rows[] = {{"exp_N_i", "01", &waterAccount.monthly(FarmWaterAccount::Array::ExpectedNet)},
                {"N_i", "02", &waterAccount.monthly(FarmWaterAccount::Array::Net)},
                {"exp_Ext_i", "03", &waterAccount.monthly(FarmWaterAccount::Array::ExpectedExt)},
                {"Ext_i", "04", &waterAccount.monthly(FarmWaterAccount::Array::Ext)},
                {"Demand_i", "05", &waterAccount.monthly(FarmWaterAccount::Array::Demand)},
                {"D_sat_i", "06", &waterAccount.monthly(FarmWaterAccount::Array::Satisfied)},
                {"S_i", "07", &waterAccount.monthly(FarmWaterAccount::Array::Supply)},
                {"L_i", "08", &waterAccount.monthly(FarmWaterAccount::Array::Redistributed)}};
    for (const auto& row : rows) {
        writeStart(file, labelled, row.label, row.code);
        writeIdentityBlockA(file);
        // A negative number of months is taken as 0, since the cast would turn it into a huge
        // number of columns.
        writeValues(file, *row.values, static_cast<std::size_t>(std::max(m, 0)));
        std::fprintf(file, "\n");
    }
}

// The crop activities are the columns. Each irrigation month gives two rows, expected and actual
// demand, and two yield rows close the table, so six months make 2 x 6 + 2 = 14 rows.
void agentF::writeCropWaterData(std::FILE* file) const {
    const CropGrowthHandler* crops = services.cropGrowth();
    const CropWater* model = crops != nullptr ? crops->getCropWater() : nullptr;
    if (model == nullptr) {
        std::fprintf(file, "%s\n", "cropWat switch not set");
        return;
    }
    const bool labelled = runSettings.getTestFlag(TestFlag::OutputHeaderLines) != 0;
    const int A = model->getNumberOfActivities();
    if (labelled) {
        writeHeader(file, kH4, std::size(kH4), "month");
        writeIndexHeader(file, A);
        std::fprintf(file, "\n");
    }
    // The actual demands are read through the sector links of the first plot. A household without
    // plots has no such link and gets 0 there, while its expected demands are still written.
    const tevraPlotCell* anyPlot = parcelList.getFirstPlot();
    for (int t = 0; t < services.runCalendar().getNumIrrigationMonths(); ++t) {
        writeStart(file, labelled, "expCropWaterIrrDmds", "01");
        writeIdentityBlockB(file, t);
        for (int a = 0; a < A; ++a) {
            const auto ai = static_cast<std::size_t>(a);
            // The activity is the outer index and the month the inner one, so one row of the table
            // cuts across the vectors. A missing activity or month gives 0.
            std::fprintf(file, "\t%10.4f", ai < expCropWaterIrrDmds.size() ? at(expCropWaterIrrDmds[ai], t) : 0.0);
        }
        std::fprintf(file, "\n");
        writeStart(file, labelled, "actCropWaterIrrDmds", "02");
        writeIdentityBlockB(file, t);
        for (int a = 0; a < A; ++a)
            std::fprintf(file, "\t%10.4f",
                         anyPlot != nullptr ? anyPlot->getSectorLinks().getPlantIrrigationDemand(a, t) : 0.0);
        std::fprintf(file, "\n");
    }
    // The yield rows carry no month; the expected row shares its code with
    // the actual-demand rows.
    writeStart(file, labelled, "expCropWaterYields", "02");
    // The value -9999 fills the month column, so the yield rows keep the same number of identity
    // columns as the monthly rows.
    writeIdentityBlockB(file, -9999);
    writeValues(file, expCropWaterYields, static_cast<std::size_t>(A));
    std::fprintf(file, "\n");
    writeStart(file, labelled, "actCropWaterYields", "04");
    writeIdentityBlockB(file, -9999);
    writeValues(file, actCropWaterYields, static_cast<std::size_t>(A));
    std::fprintf(file, "\n");
}

// Writes four groups, expected and actual, crop and stover, with a row per soil and a column per
// crop: three soils make 12 rows. The crop growth model settles where the numbers come from. Under
// a model other than 1, 2 and 3 both counts stay 0 and no rows are written.
void agentF::writeYieldsBySoil(std::FILE* file) const {
    const bool labelled = runSettings.getTestFlag(TestFlag::OutputHeaderLines) != 0;
    const int model = runSettings.getCropgMdl();
    int C = 0;
    int S = 0;
    if (model == 2) {
        const CropGrowthHandler* crops = services.cropGrowth();
        const CropWater* water = crops != nullptr ? crops->getCropWater() : nullptr;
        C = water != nullptr ? water->getNumberOfActivities() : 0;
        // The yields of this model have no soil dimension, so each group has a single row with
        // soil index 0.
        S = 1;
    } else if (model == 1 || model == 3) {
        // The yield tables hold one row per crop of the model.
        C = static_cast<int>(expYlds.size());
        S = runSettings.getNumberNru();
    }
    if (labelled) {
        writeHeader(file, kH4, std::size(kH4), "soil");
        writeIndexHeader(file, C);
        std::fprintf(file, "\n");
    }
    const auto yield = [&](const std::vector<std::vector<std::pair<double, double>>>& table, int c, int s,
                           bool stover) {
        const auto ci = static_cast<std::size_t>(c);
        const auto si = static_cast<std::size_t>(s);
        // The number of crops is taken from expYlds, so the table of actual yields may be shorter.
        // A missing cell gives -1, the value with which the constructor fills both tables, so
        // either case reads as unknown.
        if (ci >= table.size() || si >= table[ci].size()) return -1.0;
        return stover ? table[ci][si].second : table[ci][si].first;
    };
    // The first two digits of a code tell expected (02) from actual (04), and the third tells crop
    // (1) from stover (2), in step with the two flags.
    const struct {
        const char* label;
        const char* code;
        bool actual;
        bool stover;
    } groups[] = {{"expCropYields", "021", false, false},
                  {"expStoverYields", "022", false, true},
                  {"actCropYields", "041", true, false},
                  {"actStoverYields", "042", true, true}};
    for (const auto& g : groups) {
        for (int s = 0; s < S; ++s) {
            writeStart(file, labelled, g.label, g.code);
            writeIdentityBlockB(file, s);
            for (int c = 0; c < C; ++c) {
                double v = 0.0;
                // Under model 2 the stover rows hold -9999.99, and the crop rows use the same
                // vectors as the yield rows of writeCropWaterData. Otherwise both come from the
                // tables of pairs.
                if (model == 2)
                    v = g.stover ? -9999.99 : at(g.actual ? actCropWaterYields : expCropWaterYields, c);
                else
                    v = yield(g.actual ? actYlds : expYlds, c, s, g.stover);
                std::fprintf(file, "\t%10.4f", v);
            }
            std::fprintf(file, "\n");
        }
    }
}

// Writes one row for one month: code 21, period and month, the identity columns, nine water values
// and the expected irrigation demand per activity. Each item ends in a tab, the last one included.
void agentF::writeAgtWaterData(int month, std::FILE* wAg) const {
    if (wAg == nullptr)
        fail(
            "Error: 'writeAgtWaterData' without stream for writing\nCall program with flag -T2 so that stream will be "
            "openend\n");
    std::fprintf(wAg, "%10d\t%10d\t%10d\t", 21, services.runCalendar().getCurrentModelPeriod(), month);
    writeIdentityColumns(wAg);
    const tevraPlotCell* anyPlot = parcelList.getFirstPlot();
    // A household without plots has no sector to ask and is written with the factor 1.
    const double reUse = anyPlot != nullptr ? anyPlot->getSectorLinks().getReUseCoefficient() : 1.0;
    // No titles are written here, so a value is known by its place alone. The seventh is the
    // constant -9999.99, which keeps the rented water and the reuse coefficient in the eighth and
    // ninth places.
    for (const double v : {at(waterAccount.monthly(FarmWaterAccount::Array::Demand), month),
                           at(waterAccount.monthly(FarmWaterAccount::Array::Satisfied), month),
                           at(waterAccount.monthly(FarmWaterAccount::Array::ExpectedNet), month),
                           at(waterAccount.monthly(FarmWaterAccount::Array::Net), month),
                           at(waterAccount.monthly(FarmWaterAccount::Array::ExpectedExt), month),
                           at(waterAccount.monthly(FarmWaterAccount::Array::Ext), month), -9999.99,
                           at(waterAccount.monthly(FarmWaterAccount::Array::Rented), month), reUse})
        std::fprintf(wAg, "%f\t", v);
    // The number of these columns follows the size of the vector and not a count asked of the crop
    // model, so it can be zero.
    for (const std::vector<double>& demands : expCropWaterIrrDmds) std::fprintf(wAg, "%f\t", at(demands, month));
    std::fprintf(wAg, "\n");
}

// The first line holds the total gross margin, and then comes one line per LP column, so column c
// stands on line c + 2. Seventeen decimals in exponent form are enough to read the same double
// back.
void agentF::writeTargetValueAndSolution(const std::string& name) const {
    OutputFile file(name, "w");
    if (!file) failWriting("Error when writing %s\n", name.c_str());
    std::fprintf(file.get(), "Target value: \t%f\n", TotalGrossMargin);
    for (int c = 0; c < getNumberOfColumns(); ++c) std::fprintf(file.get(), "%30.17E\n", at(milp.umf(), c));
}

// Values an object by its capacity row in the LP: the activity of the row times its shadow price.
// An activity of 4 at a shadow price of 2.5 gives 10.
ObjectShadowValue agentF::getShadowValueOfObject(int objectCode) const {
    ObjectShadowValue result;
    result.fstID = FarmsteadID;
    const int row = getLpRowOfObject(objectCode);
    // The right-hand side is indexed directly below, so the row has to pass this check first; the
    // other two vectors are read through `at`, which has its own bounds test.
    milp.checkVectorIndex(row, milp.varsRHS().size(), "row", "the capacity row of an investment object",
                          networkFileName());
    // With a right-hand side of zero the result goes back with the farmstead ID and the defaults
    // of its other fields; the value added is not filled in either.
    if (milp.varsRHS()[static_cast<std::size_t>(row)] != 0.0) {
        const double x = at(milp.varsLHS(), row);
        result.rowActivity = x;
        result.shadowValue = x * at(milp.shadowPrice(), row);
        result.valueAdded = accounts.getValueAdded();
    }
    return result;
}

void agentF::printWaterRights() const {
    std::printf("------------------\n");
    std::printf("WATER RIGHTS Section[%d][%d] Agent[%d]:\n ", getCatchmentID(), getSectorID(), getAgentID());
    for (int r = 0; r < waterAccount.getWaterRights().rows(); ++r) {
        for (int c = 0; c < waterAccount.getWaterRights().cols(); ++c)
            std::printf("%.2f\t", waterAccount.getWaterRights().getValue(r, c));
        std::printf("\n");
    }
    printAssets(-1);
}
