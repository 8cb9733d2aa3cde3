// The farm household's link to its market's MILP template: the template
// look-up, the household's vectors and the steps between them and the
// template that read nothing else of the household.
#include "agents/farm/decision/FarmMilpLink.h"

#include <algorithm>
#include <string>
#include <utility>

#include "agents/farm/FarmServices.h"
#include "base/ErrorChannel.h"
#include "base/FormatText.h"
#include "milp/AgentRightHandSides.h"
#include "milp/mpPrbl.h"

// Keeps one household's vectors and carries them to and from the MILP template of its market,
// which is looked up through the services at each use and not owned here. The vectors are sized
// first, since setMarket compares their lengths with the template it switches to. Right-hand sides
// and objective coefficients are collected in the link, written into the template's household rows
// and columns, and the problem is then loaded under a numbered name. Activity levels are read from
// umf_, which the crop models can also overwrite.
FarmMilpLink::FarmMilpLink(const FarmServices& shared, int fstID) : services(shared), farmsteadID(fstID) {}

void FarmMilpLink::sizeColumns(std::size_t columns) {
    umf_.assign(columns, 0.0);
    zrow_.assign(columns, 0.0);
}

void FarmMilpLink::sizeRows(std::size_t rows) {
    varsRHS_.assign(rows, 0.0);
    varsLHS_.assign(rows, 0.0);
    shadowPrice_.assign(rows, 0.0);
    oldShadowPrice.assign(rows, 0.0);
}

// ---- market and template ---------------------------------------------------

mpPrbl* FarmMilpLink::farmTemplate() const { return services.farmTemplate(marketAccess); }

mpPrbl& FarmMilpLink::milpTemplate() const {
    // Callers get a reference and test nothing, so this relies on fail() not returning: the
    // dereference below would otherwise use a null pointer.
    mpPrbl* t = farmTemplate();
    if (t == nullptr) {
        fail("Error: agentF[%d] has no MILP template of market[%d]\n", farmsteadID, marketAccess);
    }
    return *t;
}

int FarmMilpLink::numberOfRows() const {
    // Market 0 can stand for the household's market because setMarket refuses a template whose
    // dimensions differ from those of the vectors.
    const mpPrbl* t = services.farmTemplate(0);
    return t != nullptr ? t->getNumNonZeroRows() : 0;
}

int FarmMilpLink::numberOfColumns() const {
    const mpPrbl* t = services.farmTemplate(0);
    return t != nullptr ? t->getNumCols() : 0;
}

void FarmMilpLink::checkTemplateDimensions(int m) const {
    const mpPrbl* t = services.farmTemplate(m);
    // A market without a template passes here, so setMarket accepts it; the first later step that
    // goes through milpTemplate() stops the run.
    if (t == nullptr) return;
    // Rows are compared by the nonzero rows but columns by the full count, because umf_ and zrow_
    // also cover the columns beyond the household's own.
    if (static_cast<std::size_t>(t->getNumNonZeroRows()) != varsRHS_.size() ||
        static_cast<std::size_t>(t->getNumCols()) != umf_.size()) {
        fail(
            "Error: agentF[%d]: the farm MILP of market[%d] has %d nonzero rows and %d columns, the household's "
            "vectors (sized by the farm MILP of market 0) %d rows and %d columns\n",
            farmsteadID, m, t->getNumNonZeroRows(), t->getNumCols(), static_cast<int>(varsRHS_.size()),
            static_cast<int>(umf_.size()));
    }
}

void FarmMilpLink::setMarket(int m) {
    // Checked before the assignment, so that a template of other dimensions is reported before
    // marketAccess names it.
    checkTemplateDimensions(m);
    marketAccess = m;
}

void FarmMilpLink::setValueInMatrix(int row, int col, double value) const {
    milpTemplate().putValueInMatrix(row, col, value);
}

// ---- the household's vectors -------------------------------------------------

void FarmMilpLink::checkVectorIndex(int index, std::size_t size, const char* what, const char* source,
                                    const std::string& file) const {
    // With 5 entries the indices 0 to 4 pass, while -1 and 5 stop the run; an empty vector refuses
    // every index.
    if (index < 0 || static_cast<std::size_t>(index) >= size) {
        const std::string from =
            file.empty() ? std::string() : formatText("The %s is given by %s\n", what, file.c_str());
        // The format adds the plural s to the second use of what, so callers pass the singular
        // word.
        fail("Error: agentF[%d]: %s %d from %s lies outside the household's %d %ss\n%s", farmsteadID, what, index,
             source, static_cast<int>(size), what, from.c_str());
    }
}

void FarmMilpLink::setRhsEntry(int row, double value, const char* what) {
    if (row < 0 || row >= static_cast<int>(varsRHS_.size())) {
        // Looked up with farmTemplate() and not milpTemplate(), so that a missing template does
        // not replace the message about the row with its own.
        const mpPrbl* milp = farmTemplate();
        fail("Error: agent[%d]: %s row [%d] outside the %d rows of the household's MILP\nThe MILP is that of %s\n",
             farmsteadID, what, row, static_cast<int>(varsRHS_.size()),
             milp != nullptr ? milp->getInputFileName().c_str() : "(no MILP file)");
    }
    varsRHS_[static_cast<std::size_t>(row)] = value;
}

void FarmMilpLink::resetNegativeRHS() { zeroNegativeRightHandSides(varsRHS_, "agent", farmsteadID); }

void FarmMilpLink::writeRhsValues(std::FILE* file) const {
    for (double v : varsRHS_) std::fprintf(file, "%f\n", v);
}

void FarmMilpLink::restoreShadowPrices() {
    // sizeRows gives both vectors one length, but shadowPrice() hands out a modifiable vector, so
    // the shorter one sets the limit.
    for (std::size_t i = 0; i < shadowPrice_.size() && i < oldShadowPrice.size(); ++i)
        shadowPrice_[i] = oldShadowPrice[i];
}

void FarmMilpLink::warnOfSharedLabourRows(int groups, int labourRows) {
    // Sharing needs more than one of each: 2 groups and 3 labour rows make 6 pairs but only 4
    // different sums, whereas a single group gives each labour row its own.
    if (groups > 1 && labourRows > 1 && !sharedLabourRowWarned) {
        // Row capLab + g + l: pairs with the same sum share one row, the
        // later one wins.
        warn("Warning: agent[%d]: %d labour groups and %d labour rows share labour rows of the MILP\n", farmsteadID,
             groups, labourRows);
        sharedLabourRowWarned = true;
    }
}

void FarmMilpLink::setActualYieldCoefficients(std::vector<int> rows, std::vector<int> cols,
                                              std::vector<double> values) {
    if (rows.size() != cols.size() || rows.size() != values.size()) {
        fail("Error: agentF[%d]: the actual-yield coefficient list has %d rows, %d columns and %d values\n",
             farmsteadID, static_cast<int>(rows.size()), static_cast<int>(cols.size()),
             static_cast<int>(values.size()));
    }
    actualYields_.idxR = std::move(rows);
    actualYields_.idxC = std::move(cols);
    actualYields_.matEls = std::move(values);
    // Counted from the member, since rows has been moved from by now. Empty lists give 0, which
    // stays distinct from the -1 before a harvest.
    actualYields_.Elems = static_cast<int>(actualYields_.idxR.size());
}

// ---- steps on the template -------------------------------------------------

void FarmMilpLink::copyOrigObjCoefficientsToZrow() {
    const mpPrbl& t = milpTemplate();
    const int columns = std::min(t.getNumCols(), static_cast<int>(zrow_.size()));
    // Starts where the household's columns end: with 7 nonzero columns out of 10, entries 7 to 9
    // are filled and 0 to 6 keep the household's own coefficients.
    for (int c = t.getNumNonZeroCols(); c < columns; ++c)
        zrow_[static_cast<std::size_t>(c)] = t.getOrigObjCoefficient(c);
}

void FarmMilpLink::writeObjectiveRow() const {
    mpPrbl& t = milpTemplate();
    // The other part of the split in copyOrigObjCoefficientsToZrow: only the household's columns
    // are written, and the minimum keeps the loop from reading past zrow_.
    const int agentColumns = std::min(t.getNumNonZeroCols(), static_cast<int>(zrow_.size()));
    for (int c = 0; c < agentColumns; ++c) t.setObjCoefficient(c, zrow_[static_cast<std::size_t>(c)]);
}

void FarmMilpLink::setPlanObjectiveCoefficient(int column, double value) {
    mpPrbl& t = milpTemplate();
    t.setObjCoefficient(column, value);
    checkVectorIndex(column, zrow_.size(), "column", "the herd or plantation costs");
    // Storing the template's value here also means that a later writeObjectiveRow repeats this
    // cost for a household column and does not put back the earlier coefficient.
    zrow_[static_cast<std::size_t>(column)] = t.getObjCoefficient(column);
}

void FarmMilpLink::writeRightHandSides() const {
    mpPrbl& t = milpTemplate();
    const int agentRows = std::min(t.getNumNonZeroRows(), static_cast<int>(varsRHS_.size()));
    for (int r = 0; r < agentRows; ++r) t.setRhsValue(r, varsRHS_[static_cast<std::size_t>(r)]);
}

void FarmMilpLink::setActualYieldCoefficientsInMatrix() const {
    // One count serves all three arrays, which relies on the equal lengths that
    // setActualYieldCoefficients demands.
    milpTemplate().setValuesInMatrix(actualYields_.Elems, actualYields_.idxR.data(), actualYields_.idxC.data(),
                                     actualYields_.matEls.data());
}

// Only a pointer goes to the template, without a length, so umf_ must still have the size that was
// matched to the template's columns.
void FarmMilpLink::fixColumnsInMarketingMode() const { milpTemplate().fixColumnsInMarketingMode(umf_.data()); }

void FarmMilpLink::fixColumnsInConsumptionMode() const { milpTemplate().fixColumnsInConsumptionMode(umf_.data()); }

void FarmMilpLink::loadProblemIntoTemplate(const char* stageWord, int agentID, int catchmentID) {
    mpPrbl& t = milpTemplate();
    // Raised before the name is built, so a count of 0 gives the first problem the number 1, and
    // after setMilpFileNumber(4) the next one is number 5.
    ++milpFileNumber_;
    const std::string name = stageWord + std::to_string(milpFileNumber_);
    t.copyModelWithDefaultSolver(agentID, catchmentID, farmsteadID, name);
    t.loadModelWithDefaultSolver(agentID, catchmentID, farmsteadID, true, t.getNumQuadraticVariables() > 0, false);
}

void FarmMilpLink::releaseTemplateModel() const { milpTemplate().releaseSolverModel(); }

// ---- activity levels ---------------------------------------------------------

void FarmMilpLink::checkActivityIndex(int col, const char* caller) const {
    // The limit is the household's columns, not the length of umf_: with 7 of 10 columns, column 8
    // is refused although umf_ has an entry for it.
    const int activities = milpTemplate().getNumNonZeroCols();
    if (col < 0 || col >= activities) {
        fail("Error in <%s>\nActivityID requested too high\nActivities existing: %d -- Requesting: %d\n", caller,
             activities, col);
    }
}

double FarmMilpLink::getActivityArea(int col) const {
    checkActivityIndex(col, "agentF::getActivityArea(lpCol)");
    return umf_[static_cast<std::size_t>(col)];
}

double FarmMilpLink::getSolutionForActivity(int col) const {
    // The same range as checkActivityIndex, with a message of its own.
    if (col < 0 || col >= milpTemplate().getNumNonZeroCols()) {
        fail("Invalid LP column [%d] in <agentF::getSolutionForActivity> \n", col);
    }
    return umf_[static_cast<std::size_t>(col)];
}

void FarmMilpLink::setSolutionForActivity(int col, double value) {
    // The crop models name the column; a column outside the household's
    // solution would write past it.
    checkVectorIndex(col, umf_.size(), "column", "the crop model's production solution");
    umf_[static_cast<std::size_t>(col)] = value;
}

void FarmMilpLink::copySolutionToProducerOrganization(MatrixDouble& matrix) const {
    for (int i = 0; i < matrix.rows(); ++i) {
        // The table stores its column numbers as doubles, and the cast drops any fraction. The
        // number comes from outside the link, hence the check before umf_ is read.
        const int c = static_cast<int>(matrix.getValue(i, 0));
        checkVectorIndex(c, umf_.size(), "column", "the contribution table of a producer organization");
        const double level = umf_[static_cast<std::size_t>(c)];
        // A level of 0 or below leaves the table's old entry in place, so the second column is not
        // cleared here.
        if (level > 0.0) matrix.setValue(i, 1, level);
    }
}
