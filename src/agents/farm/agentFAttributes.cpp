// Household-specific values that the MILP file of a market names (special
// model 5): agent attributes (age and user mark of the head or the successor,
// income, a user-defined characteristic of the members) and landscape
// attributes (a user-defined plot value aggregated over a natural resource
// unit), written as right-hand side, coefficient or objective coefficient.
#include "agents/farm/agentF.h"
#include "base/ErrorChannel.h"
#include "base/SettingsHandler.h"
#include "milp/mpPrbl.h"

// The code picks the source of the value. The index i serves only the error messages, which count
// attributes from 1, and sub is used by code 6 alone. The method changes nothing in the household,
// so it can be called again for the same entry, as the copies into the template and into the
// objective row do.
double agentF::updateAgentAttributesInMatrix(int code, int i, int sub) const {
    const int number = i + 1;
    // Codes 1, 2, 4 and 5 need this mode because they ask for the head or the successor. Income
    // needs no demography setting, and code 6 tests a setting of its own.
    const bool fullDemography = runSettings.getDemographyMdl() == 1;
    auto refuse = [&](const char* what) {
        fail(
            "Error in <updateAgentAttributesInMatrix>:Attribute Nr. %d\nAttribute type [%d] '%s' only available with "
            "advanced demography model.\n ",
            number, code, what);
    };
    switch (code) {
        case 1:
            if (!fullDemography) refuse("Household head age");
            return static_cast<double>(household.getAgeOfHead());
        case 2:
            if (!fullDemography) refuse("Successor age");
            // Who counts as successor is worked out by the household for the given population, so
            // the id has to be passed along here and for code 5.
            return static_cast<double>(household.getAgeOfSuccessor(PopulationID));
        case 3: return accounts.getIncome();
        case 4:
            if (!fullDemography) refuse("Household head userMark");
            return household.getUserMarkOfHead();
        case 5:
            if (!fullDemography) refuse("Potential successor userMark");
            return household.getUserMarkOfSuccessor(PopulationID);
        case 6:
            if (runSettings.getDemographyFormat2() == 0) {
                fail(
                    "Error in <updateAgentAttributesInMatrix>:Attribute Nr. %d\nAttribute type [%d] 'User-defined "
                    "characteristics' can only be used if activated by setting the second bit of DEMOGRAPHY to 1 "
                    "(e.g. give a value of 2 or 3).\n ",
                    number, code);
            }
            return household.sumUserDefinedCharacteristic(PopulationID, sub);
        default:
            fail("Error in <updateAgentAttributesInMatrix>:Attribute Nr. %d\nNo attribute with code [%d] "
                            "defined.\n ",
                            number, code);
    }
    return 0.0;
}

double agentF::getLandscapeAttributeValue(int parameter, int aggregation, int nru) const {
    return parcelList.calcAggregatedUserDefinedLandscapeParameterForNRU(parameter, aggregation, nru);
}

namespace {
// One attribute entry of either table, reduced to what the writers need.
struct AttributeTarget {
    int column;
    int row;
};

// Writes v into the template: the right-hand side of the row (column -1),
// the objective coefficient of a column at or above the non-zero columns
// (row -1), or the coefficient at (row, column).
template <typename SetRhs>
void writeIntoTemplate(mpPrbl& t, AttributeTarget e, double v, SetRhs&& setAgentRhs) {
    // The position decides the target. With 100 non-zero columns, row 7 and column -1 set a
    // right-hand side, row -1 and column 120 set an objective coefficient, and row 7 and column 40
    // set a matrix coefficient. Row -1 with column 40 matches no branch and writes nothing here;
    // such entries go into the household's objective row through the two methods at the end of the
    // file. An entry with both at -1 is ignored.
    if (e.column == -1 && e.row != -1) {
        t.setRhsValue(e.row, v);
        // A right-hand side is kept twice, in the template and in the household's own vector, and
        // both must get the same value.
        setAgentRhs(e.row, v);
    } else if (e.row == -1 && e.column >= t.getNumNonZeroCols()) {
        t.setObjCoefficient(e.column, v);
    } else if (e.row != -1 && e.column != -1) {
        t.putValueInMatrix(e.row, e.column, v);
    }
}
}  // namespace

// Runs through the attribute table of the template and writes each value where its row and column
// point. The template is changed in place, so its attribute values are those of the household that
// was copied last.
void agentF::copyAgentAttributesIntoMilp() {
    mpPrbl& t = milp.milpTemplate();
    for (int i = 0; i < t.getNumberAgentAttributesToLP(); ++i) {
        // The value is worked out before the target is looked at, so an attribute that the
        // demography settings do not allow is reported even if its entry would write nothing.
        const double v = updateAgentAttributesInMatrix(t.getAgentAttributeToLP(i), i, t.getAgentAttributeToLPPart2(i));
        writeIntoTemplate(t, {t.getAgentAttributeColIdx(i), t.getAgentAttributeRowIdx(i)}, v, [&](int r, double x) {
            // The row number comes from the input file, so it is checked against the length of the
            // household's vector before the write. The template's right-hand side has already been
            // set by then.
            milp.checkVectorIndex(r, milp.varsRHS().size(), "row", "the agent attributes of the MILP input file");
            milp.varsRHS()[static_cast<std::size_t>(r)] = x;
        });
    }
}

// Follows the same path as the agent attributes, but takes the value from the household's plots,
// aggregated for the unit that the entry names.
void agentF::copyLandscapeAttributesIntoMilp() {
    mpPrbl& t = milp.milpTemplate();
    for (int i = 0; i < t.getNumberLandscapeAttributesToLP(); ++i) {
        const double v = getLandscapeAttributeValue(t.getLandscapeAttributeParameter(i),
                                                    t.getLandscapeAttributeAggregation(i), t.getLandscapeAttributeNru(i));
        writeIntoTemplate(t, {t.getLandscapeAttributeColIdx(i), t.getLandscapeAttributeRowIdx(i)}, v,
                          [&](int r, double x) {
                              milp.checkVectorIndex(r, milp.varsRHS().size(), "row",
                                               "the landscape attributes of the MILP input file");
                              milp.varsRHS()[static_cast<std::size_t>(r)] = x;
                          });
    }
}

// Handles the entries that writeIntoTemplate leaves out: those without a row whose column lies
// below the number of non-zero columns. They go into the household's objective row and leave the
// template as it is.
void agentF::copyAgentAttributesIntoZrow() {
    const mpPrbl& t = milp.milpTemplate();
    const int nonZeroColumns = t.getNumNonZeroCols();
    for (int i = 0; i < t.getNumberAgentAttributesToLP(); ++i) {
        const int c = t.getAgentAttributeColIdx(i);
        // With 100 non-zero columns, only entries with row -1 and a column from 0 to 99 pass.
        // Column 100 and above belong to copyAgentAttributesIntoMilp, so no entry is written by
        // both.
        if (t.getAgentAttributeRowIdx(i) != -1 || c < 0 || c >= nonZeroColumns) continue;
        milp.checkVectorIndex(c, milp.zrow().size(), "column", "the agent attributes of the MILP input file");
        // Overwrites the coefficient instead of adding to it, so repeated calls do not pile up. If
        // two entries name the same column, the later one stands.
        milp.zrow()[static_cast<std::size_t>(c)] =
            updateAgentAttributesInMatrix(t.getAgentAttributeToLP(i), i, t.getAgentAttributeToLPPart2(i));
    }
}

// The landscape counterpart of copyAgentAttributesIntoZrow, with the same filter. The values are
// aggregated anew from the plots on each call, so a changed plot value reaches the objective row
// only after this has run.
void agentF::updateAttributeDependentObjectiveCoefficients() {
    const mpPrbl& t = milp.milpTemplate();
    const int nonZeroColumns = t.getNumNonZeroCols();
    for (int i = 0; i < t.getNumberLandscapeAttributesToLP(); ++i) {
        const int c = t.getLandscapeAttributeColIdx(i);
        if (t.getLandscapeAttributeRowIdx(i) != -1 || c < 0 || c >= nonZeroColumns) continue;
        milp.checkVectorIndex(c, milp.zrow().size(), "column", "the landscape attributes of the MILP input file");
        milp.zrow()[static_cast<std::size_t>(c)] =
            getLandscapeAttributeValue(t.getLandscapeAttributeParameter(i), t.getLandscapeAttributeAggregation(i),
                                       t.getLandscapeAttributeNru(i));
    }
}
