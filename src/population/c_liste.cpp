/*
 * Holds the careers and clusters of one population: it reads a career file into per-age tables and
 * household controls, then answers questions about a household member from a career ID and an age,
 * such as random events, labour capacity, food needs and succession values. readInputFromFile has
 * to run first, because the lookups and the reading of the clusters search the careers it stores.
 * Expected labour is cached in expectedLabour, which is indexed like careers and cleared with it.
 * The clusters form a chain ordered by ID in which each owns the next; addCluster and addCCluster
 * build, read and insert them.
 */
#include "population/c_liste.h"

#include <algorithm>
#include <bit>
#include <climits>
#include <cmath>
#include <cstdint>

#include "base/ErrorChannel.h"
#include "base/FormatText.h"
#include "base/InputPlace.h"
#include "base/NumberText.h"
#include "base/OutputFile.h"
#include "base/RequiredLink.h"
#include "base/SettingsHandler.h"
#include "control/RandomNumbers.h"
#include "utilities/FileHelpers.h"
#include "utilities/FinancialHelpers.h"
#include "utilities/MemoryLimit.h"

// The two demography settings become plain switches, while speclMdl keeps its number because the
// reading code compares it with 5. The links numLabourSpans and numNutrients are not set here;
// they have to be supplied before readInputFromFile, which calls both.
PopulationSetup PopulationSetup::fromSettings(const SettingsHandler& runSettings) {
    PopulationSetup s;
    s.fullDemography = runSettings.getDemographyMdl() != 0;
    s.userDefinedCharacteristics = runSettings.getDemographyFormat2() != 0;
    s.speclMdl = runSettings.getSpeclMdl();
    return s;
}

// Delegates to the constructor below with a setup derived from the settings, so that the members
// are initialised in one place.
c_liste::c_liste(SettingsHandler& runSettingsIn, const TimeHandler& calendarIn, RandomStream randomIn,
                 int populationIndexIn)
    : c_liste(runSettingsIn, calendarIn, randomIn, populationIndexIn, PopulationSetup::fromSettings(runSettingsIn)) {}

c_liste::c_liste(SettingsHandler& runSettingsIn, const TimeHandler& calendarIn, RandomStream randomIn,
                 int populationIndexIn, PopulationSetup setupIn)
    : runSettings(runSettingsIn),
      calendar(calendarIn),
      random(randomIn),
      populationIndex(populationIndexIn),
      setup(std::move(setupIn)) {}

c_liste::~c_liste() {
    userMarks.clear();
    deleteCareers();
    deleteClusterList();
}

// Both containers go together: expectedLabour is indexed by the position of a career, so values
// kept after the careers are gone would be added for whichever career later takes that position.
void c_liste::deleteCareers() {
    careers.clear();
    expectedLabour.clear();
}

// ---------------------------------------------------------------------------
// Reading the population file
// ---------------------------------------------------------------------------

std::string c_liste::echoFileName() const {
    // The population index is part of the name, so that several populations of one run do not
    // overwrite each other's echo.
    return runSettings.getOUTDIR() + "/out/test/Pop_" + std::to_string(populationIndex) + ".tst";
}

// Called when a read has failed and before the result is checked, so that the echo shows the
// values read up to that point. It does nothing unless the test flag asks for inputs to be written
// back.
void c_liste::echoBeforeFailure() const {
    if (!runSettings.getTestFlag(TestFlag::WriteInputsBack)) return;
    const std::string echo = echoFileName();
    std::printf(" Test1  --> :  Writing population to file: %s\n", echo.c_str());
    writeToFile(echo);
}

// The member hides the free function of the same name, hence the `::` in the call. A result of 0
// or below means that no value was read; the echo has to be written before checkScanResult, which
// may end the run.
void c_liste::scanInt(std::FILE* in, int& value, const char* label) const {
    const int result = ::scanInt(in, value);
    if (result <= 0) echoBeforeFailure();
    checkScanResult(result, label);
}

void c_liste::scanDouble(std::FILE* in, double& value, const char* label) const {
    const int result = ::scanDouble(in, value);
    if (result <= 0) echoBeforeFailure();
    checkScanResult(result, label);
}

// Reads rows * cols numbers in file order: all columns of row 0, then all of row 1, and so on. The
// fill value remains visible only in cells that were not reached when a read failed.
void c_liste::readTable(std::FILE* in, MatrixDouble& table, int rows, int cols, double fill, const char* label) const {
    table.allocate(rows, cols);
    table.fill(fill);
    for (int r = 0; r < rows; ++r) {
        for (int c = 0; c < cols; ++c) {
            double value = 0.0;
            value = scanCheckedDouble(in, label);
            table.setValue(r, c, value);
        }
    }
}

namespace {
// Indexed by the career switch reason, like kSwitchMessages below and switchVectors in the career
// record. The order is also the order of the vectors in the file, so a new reason needs an entry
// at the same position in both arrays.
const char* const kSwitchLabels[NUM_CAREER_SWITCH_REASONS] = {
    "probabilities for career of descendants (Demography)",
    "probabilities for career after marriage (Demography)",
    "probabilities for career of partner (Demography)",
    "probabilities for career after becoming household head (Demography)",
    "probabilities for career if partner becomes household head (Demography)",
    "probabilities for career after retirement (Demography)"};
const char* const kSwitchMessages[NUM_CAREER_SWITCH_REASONS] = {"career of descendants",
                                                                "career after marriage",
                                                                "career of partner",
                                                                "career when household head",
                                                                "career when partner becomes househol head",
                                                                "career after retirement"};

// First age whose value meets the test; the last age when none does.
template <typename Test>
int firstAgeWhere(const MatrixDouble& row, int lifeSpan, Test test) {
    // With the values 0.1, 0.4, 1.0, 1.0 and the test p >= 1.0 the result is age 2. If the values
    // were all below 1.0, the result would be age 3, the last valid column, so callers can use it
    // as an index without a further check.
    for (int age = 0; age < lifeSpan; ++age) {
        if (test(row.getValue(0, age))) return age;
    }
    return lifeSpan - 1;
}
}  // namespace

// Probabilities and amounts that cannot be negative: each negative value of
// the table (one row per year of age) is warned of and used as read.
void c_liste::warnOfNegativeValues(const MatrixDouble& table, const char* label, int position) const {
    // The ages run along the columns of row 0. The message counts careers from 1 and ages from 0:
    // position 0 and column 3 are reported as career 1, age 3.
    for (int age = 0; age < table.cols(); ++age) {
        const double value = table.getValue(0, age);
        if (value < 0.0) {
            warnOutsideMeaning(
                fileName,
                std::string(label) + ", career " + std::to_string(position + 1) + ", age " + std::to_string(age), value,
                "0 or more");
        }
    }
}

// A labour capacity becomes a right-hand side of the households' MILP: one
// that no MILP can take is refused where the file and the line that give it
// are known.
void c_liste::refuseUnroundableCapacity(std::FILE* in, const careerRecord& career, int position) const {
    refuseBeyondMilpRounding(
        in, fileName, career.labourCapacity, career.labourCapacity.cols(),
        [&](int span, int age) {
            return formatText("labor capacity (Demography) of career %d (careerID %d), labour span %d, age %d",
                              position + 1, career.careerID, span, age);
        },
        "a labour capacity is a right-hand side of the households' MILP");
}

// The sum may miss 1 by one millionth, which leaves room for rounded decimals: three shares of
// 0.3333333 sum to 0.9999999 and pass, three shares of 0.333 sum to 0.999 and stop the run.
void c_liste::checkSwitchVector(const careerRecord& career, int reason, int position) const {
    const double sum = career.switchVectors[static_cast<std::size_t>(reason)].sumRow(0);
    if (sum < 0.999999 || sum > 1.000001) {
        fail("Error in input file '%s'\nInconsistent probabilities for %s career[%d]\n", fileName.c_str(),
             kSwitchMessages[reason], position);
    }
}

// The order of the reads is the file format. Which tables are present depends on the setup and on
// the number of nutrients, so a condition changed here shifts every later value of the file. The
// career is already in the list while it is filled, which lets a failed read echo its finished
// tables.
void c_liste::readCareer(std::FILE* in, careerRecord& career, int position, int numCareers) {
    const std::string idLabel = "careerID, lifeSpan of " + std::to_string(position + 1) + " st/nd/th career";
    // Both values are read and checked one by one under the one label.
    for (int* v : {&career.careerID, &career.lifeSpan}) {
        const int result = ::scanInt(in, *v);
        if (result <= 0) echoBeforeFailure();
        checkScanResult(result, idLabel.c_str());
    }
    // The offset right behind the lifespan is kept so that placeOfLifeSpan can find the value
    // again when a later check, long after the file is closed, has to report it.
    career.lifeSpanEnd = std::ftell(in);
    // The bound is tested before any table is allocated, because the lifespan is the column count
    // of every table of the career.
    if (aboveBound(career.lifeSpan, MAX_LIFESPAN))
        refuseAboveBound(fileName, formatText("the lifespan of career %d (careerID %d)", position + 1, career.careerID),
                         career.lifeSpan, "ages in one career", MAX_LIFESPAN);
    const int L = career.lifeSpan;
    // A lifespan below 1 sizes no table: the matrix container's message, with
    // the career and the lifespan's place (the value read last).
    if (L < 1)
        fail(
            Stop::Listed,
            "Error: Matrix dimensions inconsistent\nAttempting to allocate matrix[%d, %d ]\n%s: the lifespan of career "
            "%d (careerID %d) is %d\n%s",
            1, L, fileName.c_str(), position + 1, career.careerID, L, placeOfValueRead(in, fileName, 1).c_str());

    readTable(in, career.labourGroup, 1, L, -1.0, "labor group (Demography)");
    readTable(in, career.labourCapacity, numLabourSpans, L, -1.0, "labor capacity (Demography)");
    // Has to follow directly on the read of the capacities: the check is given the open file and
    // can only report the place while the file still stands behind this table.
    refuseUnroundableCapacity(in, career, position);
    readTable(in, career.probDying, 1, L, -1.0, "probability of dying (Demography)");
    warnOfNegativeValues(career.probDying, "probability of dying (Demography)", position);
    readTable(in, career.probGivingBirth, 1, L, -1.0, "probability of giving birth (Demography)");
    if (setup.fullDemography) {
        // The file gives no sex. A career with some probability of giving birth at any age is 0,
        // any other is 1; getDefaultCareer uses the same coding.
        career.sex = career.probGivingBirth.sumRow(0) > 0.0 ? 0 : 1;
        // The first age at which death is certain. When no value reaches 1, it is the last age of
        // the lifespan.
        career.maxAge = firstAgeWhere(career.probDying, L, [](double p) { return p >= 1.0; });
        readTable(in, career.probMarrying, 1, L, -1.0, "probability of marrying (Demography)");
        readTable(in, career.probLeaving, 1, L, -1.0, "probability of leaving the household (Demography)");
        readTable(in, career.probRetiring, 1, L, -1.0, "probability of retiring (Demography)");
        warnOfNegativeValues(career.probRetiring, "probability of retiring (Demography)", position);
        // Strictly above 1, unlike the test for maxAge: a value of exactly 1.0 is an ordinary
        // probability here, and only a larger one marks the age of forced retirement. Without such
        // a value the last age is taken.
        career.forcedRetirementAge = firstAgeWhere(career.probRetiring, L, [](double p) { return p > 1.0; });
        readTable(in, career.priorityToBecomeHead, 1, L, -1.0, "priority to become household head (Demography)");
        readTable(in, career.minimumConsumption, 1, L, -1.0, "minimum consumption (Demography)");
        warnOfNegativeValues(career.minimumConsumption, "minimum consumption (Demography)", position);
        // This table is in the file only for speclMdl 5, so getOpportunityWage has values to
        // return only in that case.
        if (setup.speclMdl == 5) {
            readTable(in, career.opportunityWage, 1, L, -1.0, "opportunity wage (Demography)");
        }
    }
    if (numNutrients > 0) {
        readTable(in, career.nutrientRequirement, numNutrients, L, -1.0, "nutrient requirement (Demography)");
    }
    // These tables start at 0.0, not at the -1.0 used for the tables above.
    if (setup.userDefinedCharacteristics) {
        readTable(in, career.userDefined, numUserDefinedCharacteristics, L, 0.0,
                  "user-defined characteristics (Demography)");
    }
    if (setup.fullDemography) {
        for (int reason = 0; reason < NUM_CAREER_SWITCH_REASONS; ++reason) {
            // Entry i is the probability of moving to the career at position i of the file, not to
            // the career with ID i. That is why the number of careers must be known before the
            // first career is read.
            readTable(in, career.switchVectors[static_cast<std::size_t>(reason)], 1, numCareers, 0.0,
                      kSwitchLabels[reason]);
            checkSwitchVector(career, reason, position);
        }
    }
}

// A count read from the file that the process's memory cannot hold stops
// the run before anything is allocated; the records are added as they are read.
void c_liste::checkCount(int count, std::size_t recordBytes, const char* name) const {
    // The count is converted to an unsigned size, so a negative count turns into a very large one.
    // The callers test the other counts for their sign first; the number of labour groups comes
    // here as read.
    if (!fitsInAvailableMemory(static_cast<std::size_t>(count), recordBytes)) {
        fail("Error: Not enough memory for '%s' in population[%d]\n%s: the number of %s is %d\n", name, populationIndex,
             fileName.c_str(), name, count);
    }
}

// Reads the block that follows the careers when full demography is on. As with the careers, the
// order of the reads is the file format, and several values are present only for speclMdl 5 or for
// an investment horizon model other than 0.
void c_liste::readHouseholdControls(std::FILE* in) {
    HouseholdControls& h = householdControls;
    char label[128];
    for (int j = 0; j < 3; ++j) {
        std::snprintf(label, sizeof label, "Succession control relMinCons[%d]", j);
        scanDouble(in, h.relMinCons[j], label);
        std::snprintf(label, sizeof label, "Succession control minInc[%d]", j);
        scanDouble(in, h.minInc[j], label);
        std::snprintf(label, sizeof label, "Succession control lpColControlActivity[%d]", j);
        scanInt(in, h.lpColControlActivity[j], label);
        // The minimum rental exists once, for reason 1, and stands in the file between the values
        // of reason 1 and those of reason 2. Moving this read out of the loop would shift all
        // values of reason 2.
        if (j == 1) {
            std::snprintf(label, sizeof label, "Succession control minRental (%d)", 1);
            scanDouble(in, h.minRental, label);
        }
    }
    if (setup.speclMdl == 5) scanInt(in, h.actVoluntaryExit, "Succession control actVoluntaryExit");

    scanInt(in, h.investmentHorizonModel, "Investment horizon model");
    // With model 0 the file goes straight on to the LP indices; the threshold, the constraints and
    // the final switch are then absent and keep their initial values.
    if (h.investmentHorizonModel != 0) {
        scanDouble(in, h.probThresholdHouseholdLifetime, "Investment horizon: probThresholdHouseholdLifetime");
        scanInt(in, h.whoIsIn, "Investment horizon: whoIsIn");
        int numConstraints = 0;
        scanInt(in, numConstraints, "Investment horizon: Number of constraints");
        if (numConstraints > 0) {
            checkCount(numConstraints, sizeof(hhLifetimeConstraint), "hhLifetimeConstraints");
            h.hhLifetimeConstraints.clear();
            for (int k = 0; k < numConstraints; ++k) {
                // The reference is valid only until the next emplace_back may move the elements,
                // so the three fields are filled before the loop goes on.
                hhLifetimeConstraint& c = h.hhLifetimeConstraints.emplace_back();
                std::snprintf(label, sizeof label, "Investment horizon: constraint [%d], LP Row", k);
                scanInt(in, c.lpRow, label);
                std::snprintf(label, sizeof label, "Investment horizon: constraint [%d], Min. Lifetime Threshold", k);
                scanInt(in, c.minLifetimeThreshold, label);
                std::snprintf(label, sizeof label, "Investment horizon: constraint [%d], RHS Value", k);
                scanDouble(in, c.rhsValue, label);
            }
        }
        scanInt(in, h.affectsLifetimeInvestments, "Investment horizon: affects lifetime investments");
    }

    scanInt(in, h.lpIndexIncomeBalanceRow, "LP index of income balance row");
    scanInt(in, h.lpIndexRhsFixCost, "LP index of RHS for fix costs");
    scanInt(in, h.lpIndexRhsMinCons, "LP index of RHS for minimum consumption");
    if (setup.speclMdl == 5) {
        scanInt(in, h.lpIndexFirstRowOwnedPlots, "LP index of first Row Owned Plots");
        scanInt(in, h.lpIndexFirstActOwnedPlots, "LP index of first Act Owned Plots");
    }
    // An index of 0 or more is a usable LP position and a negative one means that it is not used.
    // One usable index is enough: -1, -1, 12 sets the flag, -1, -1, -1 leaves it as it was.
    if (h.lpIndexIncomeBalanceRow >= 0 || h.lpIndexRhsFixCost >= 0 || h.lpIndexRhsMinCons >= 0) {
        h.usesHouseholdLpIndices = true;
    }

    if (setup.speclMdl == 5) {
        int numMarks = 0;
        scanInt(in, numMarks, "Number of userMarks");
        if (numMarks > 0) {
            // The memory is checked before the old marks are dropped. A number of marks of 0 or
            // less skips the whole block.
            checkCount(numMarks, sizeof(userMark), "userMarks");
            userMarks.clear();
            for (int k = 0; k < numMarks; ++k) {
                userMark& m = userMarks.emplace_back();
                std::snprintf(label, sizeof label, "userMark %d, whomToMark", k);
                scanInt(in, m.whomToMark, label);
                std::snprintf(label, sizeof label, "userMark %d, lpColMark", k);
                scanInt(in, m.lpColMark, label);
                std::snprintf(label, sizeof label, "userMark %d, lpColUnmark", k);
                scanInt(in, m.lpColUnmark, label);
            }
        }
    }
}

namespace {
// The labour group of a table value, truncated towards 0; a value beyond the
// range of int (or not a number) gives a bound that fails the group check.
int truncatedGroup(double value) {
    // Converting NaN or a double outside the range of int is undefined in C++, so these cases are
    // settled before the cast. -1 and INT_MIN fail the test for negative groups, and INT_MAX is at
    // least as large as any number of groups. Values in range lose their fraction: 2.9 gives 2.
    if (std::isnan(value)) return -1;
    if (value >= static_cast<double>(INT_MAX)) return INT_MAX;
    if (value <= static_cast<double>(INT_MIN)) return INT_MIN;
    return static_cast<int>(value);
}
}  // namespace

// Reads in this order: the counts and the two ages, the careers, then the household controls. The
// labour groups are checked at the end over all careers, and the echo is written last, so an echo
// made here shows data that passed every check.
void c_liste::readInputFromFile(const std::string& fileNameIn) {
    fileName = fileNameIn;
    // The labour spans and the nutrients are the row counts of two career tables. They are not in
    // this file, so the objects that supply them must be ready before the population is read.
    numLabourSpans =
        requiredLink(setup.numLabourSpans, "the population", "the labour spans of the farm-household template")();
    numNutrients = requiredLink(setup.numNutrients, "the population", "the food nutrients of the first market")();
    setNumVarsRead(0);
    if (runSettings.getTestFlag(TestFlag::WriteInputsBack))
        std::printf(" Test1  --> :  Reading population from file: %s\n", fileName.c_str());
    FileHandle in = openOrExit(fileName, "r");

    int numCareers = 0;
    scanInt(in.get(), numCareers, "number courses of life");
    // Kept for placeOfLifeSpan, which points to the number of careers when a career ID is not in
    // the list.
    careerCountEnd = std::ftell(in.get());
    // Tested before checkCount, where a negative number would be converted to an unsigned size.
    // Zero careers are accepted here.
    if (numCareers < 0) {
        fail("Error in input file '%s'\nInvalid number of careers[%d] in population[%d]\n", fileName.c_str(),
             numCareers, populationIndex);
    }
    scanInt(in.get(), numLabGrps, "number labor groups");
    if (setup.userDefinedCharacteristics) {
        scanInt(in.get(), numUserDefinedCharacteristics, "number of user-defined attributes");
    }
    scanInt(in.get(), schoolAge, "school age");
    scanInt(in.get(), adultAge, "adult age");

    checkCount(numCareers, sizeof(careerRecord), "careers");
    // Every household of the population keeps two matrices of labour spans
    // by labour groups (its actual and its expected capacity).
    checkCount(numLabGrps, 2 * static_cast<std::size_t>(std::max(numLabourSpans, 1)) * sizeof(double), "labor groups");
    // The careers are kept as they are read, so that a failed read echoes
    // those read so far; the switch vectors are sized by the number of careers
    // given in the file.
    careers.clear();
    // The cached labour values belong to the careers of an earlier read and to their positions, so
    // they must not outlive them.
    expectedLabour.clear();
    for (int c = 0; c < numCareers; ++c) {
        // Appended before it is filled, so that an echo after a failed read includes the
        // unfinished career. The reference passed on stays valid because readCareer adds nothing
        // to the list.
        careers.emplace_back();
        readCareer(in.get(), careers.back(), c, numCareers);
    }
    if (setup.fullDemography) readHouseholdControls(in.get());
    // The input is complete here; the file is closed before the checks and before the echo is
    // written.
    in.reset();

    // addActLabCap and the expected labour use the group as a column index after the same
    // truncation. This check is what lets addActLabCap cast without a test of its own. With 3
    // groups, 2.9 is accepted as group 2 and 3.0 is refused.
    for (int c = 0; c < numCareers; ++c) {
        const careerRecord& career = careers[static_cast<std::size_t>(c)];
        for (int age = 0; age < career.lifeSpan; ++age) {
            const int group = truncatedGroup(career.labourGroup.getValue(0, age));
            if (group < 0 || group >= numLabGrps) {
                fail(
                    "Error in input file '%s'\nInconsistent number of labor groups[%d] and group index[%d] in "
                    "career[%d]\n",
                    fileName.c_str(), numLabGrps, group, c);
            }
        }
    }

    if (runSettings.getTestFlag(TestFlag::WriteInputsBack)) {
        const std::string echo = echoFileName();
        std::printf(" Test1  --> :  Writing population to file: %s\n", echo.c_str());
        writeToFile(echo);
    }
}

// Writes the state of the object as it is, which may be only part of the input when a read has
// just failed. The number of careers written is therefore the number stored so far, not the number
// given in the file.
void c_liste::writeToFile(const std::string& echoName) const {
    OutputFile out(echoName, "w");
    if (!out) {
        failWriting("Error when writing %s\n", echoName.c_str());
    }
    std::FILE* f = out.get();
    std::fprintf(f, "%d careers in population [%d]\n\n", static_cast<int>(careers.size()), populationIndex);
    std::fprintf(f, "%d labGrps in population [%d]\n\n", numLabGrps, populationIndex);
    std::fprintf(f, "%d schoolAge in population [%d]\n\n", schoolAge, populationIndex);
    std::fprintf(f, "%d adultAge in population [%d]\n\n", adultAge, populationIndex);
    for (const careerRecord& c : careers) {
        std::fprintf(f, "\n\nCar_ID: %d N: %d\n", c.careerID, c.lifeSpan);
        c.labourGroup.write(f);
        c.labourCapacity.write(f);
        c.probDying.write(f);
        c.probGivingBirth.write(f);
        if (setup.fullDemography) {
            c.probMarrying.write(f);
            c.probLeaving.write(f);
            c.probRetiring.write(f);
            c.priorityToBecomeHead.write(f);
            c.minimumConsumption.write(f);
            c.opportunityWage.write(f);
        }
        if (numNutrients > 0) c.nutrientRequirement.write(f);
        if (setup.fullDemography) {
            for (const MatrixDouble& v : c.switchVectors) v.write(f);
        }
    }
    // Everything below belongs to the household controls, which are read only with full
    // demography.
    if (!setup.fullDemography) return;
    const HouseholdControls& h = householdControls;
    for (int j = 0; j < 3; ++j) {
        std::fprintf(f, "Succession control relMinCons[%d]:\t%.4f\n", j, h.relMinCons[j]);
        std::fprintf(f, "Succession control minInc[%d]:\t%.4f\n", j, h.minInc[j]);
        std::fprintf(f, "Succession control lpColControlActivity[%d]:\t%d\n", j, h.lpColControlActivity[j]);
        if (j == 1) std::fprintf(f, "Succession control minRental[%d]:\t%.4f\n", 1, h.minRental);
    }
    std::fprintf(f, "Succession control Act Voluntary Exit:\t%d\n", h.actVoluntaryExit);
    std::fprintf(f, "Investment horizon model\t%d\n", h.investmentHorizonModel);
    if (h.investmentHorizonModel != 0) {
        std::fprintf(f, "Investment horizon: probThresholdHouseholdLifetime\t%.4f\n", h.probThresholdHouseholdLifetime);
        std::fprintf(f, "Investment horizon: whoIsIn\t%d\n", h.whoIsIn);
        std::fprintf(f, "Investment horizon: Number of Constraints\t%d\n",
                     static_cast<int>(h.hhLifetimeConstraints.size()));
        for (std::size_t k = 0; k < h.hhLifetimeConstraints.size(); ++k) {
            const hhLifetimeConstraint& c = h.hhLifetimeConstraints[k];
            const int i = static_cast<int>(k);
            std::fprintf(f, "Investment horizon: constraint [%d], LP Row\t%d\n", i, c.lpRow);
            std::fprintf(f, "Investment horizon: constraint [%d], Min. Lifetime Threshold\t%d\n", i,
                         c.minLifetimeThreshold);
            std::fprintf(f, "Investment horizon: constraint [%d], RHS Value\t%.2f\n", i, c.rhsValue);
        }
        std::fprintf(f, "Investment horizon affects lifetime investments\t%d\n", h.affectsLifetimeInvestments);
    }
    std::fprintf(f, "LP index of income balance row\t%d\n", h.lpIndexIncomeBalanceRow);
    std::fprintf(f, "LP index of RHS for fix cost\t%d\n", h.lpIndexRhsFixCost);
    std::fprintf(f, "LP index of RHS for minimum consumption\t%d\n", h.lpIndexRhsMinCons);
    std::fprintf(f, "LP index of First Row Owned PLots\t%d\n", h.lpIndexFirstRowOwnedPlots);
    std::fprintf(f, "LP index of First Act Owned Plots \t%d\n", h.lpIndexFirstActOwnedPlots);
}

// ---------------------------------------------------------------------------
// Career lookup
// ---------------------------------------------------------------------------

int c_liste::getCareerIndex(int careerID) const {
    // Turns an ID from the file into a position in careers, which is what expectedLabour is
    // indexed by. If an ID occurs twice, the first career wins. An unknown ID ends the run, so
    // callers use the result without a check.
    for (std::size_t i = 0; i < careers.size(); ++i) {
        if (careers[i].careerID == careerID) return static_cast<int>(i);
    }
    fail("Error in Pop[%d]: career[%d] not found\n", populationIndex, careerID);
}

const careerRecord& c_liste::careerOf(int careerID) const {
    // The reference points into careers and is valid until the list is changed or cleared.
    return careers[static_cast<std::size_t>(getCareerIndex(careerID))];
}

// Unlike getCareerIndex, an unknown ID gives -1 and does not stop the run. The clusters get this
// function for their own reading and can so report the bad ID together with its place.
int c_liste::getLifeSpanOfCareer(int careerID) const {
    for (const careerRecord& c : careers) {
        if (c.careerID == careerID) return c.lifeSpan;
    }
    return -1;
}

std::string c_liste::placeOfLifeSpan(int careerID) const {
    // The file is read again only for the message: the place of the value
    // right before the offset noted at the read.
    const auto placeBefore = [this](long offset) {
        // A negative offset means that ftell failed or that nothing was read yet. Then, or when
        // the file can no longer be opened or positioned, the message is built without an open
        // file instead of failing a second time.
        FileHandle again(offset >= 0 ? std::fopen(fileName.c_str(), "r") : nullptr);
        if (again == nullptr || std::fseek(again.get(), offset, SEEK_SET) != 0)
            return placeOfValueRead(nullptr, fileName, 0);
        return placeOfValueRead(again.get(), fileName, 1);
    };
    for (const careerRecord& c : careers)
        if (c.careerID == careerID)
            return formatText("%s: the lifespan of career [%d] is %d\n", fileName.c_str(), careerID, c.lifeSpan) +
                   placeBefore(c.lifeSpanEnd);
    // Lists the known IDs, separated by commas, so that the message shows which values would have
    // been accepted.
    std::string ids;
    for (const careerRecord& c : careers) ids += (ids.empty() ? "" : ", ") + std::to_string(c.careerID);
    return formatText("%s: no career of the population has careerID %d (the %d careers it lists: %s)\n",
                      fileName.c_str(), careerID, static_cast<int>(careers.size()),
                      ids.empty() ? "none" : ids.c_str()) +
           placeBefore(careerCountEnd);
}

// The sex is derived in readCareer only with full demography; otherwise the record keeps its
// initial value.
int c_liste::getSexOfCareer(int careerID) const { return careerOf(careerID).sex; }

// ---------------------------------------------------------------------------
// Demographic draws and career switches
// ---------------------------------------------------------------------------

int c_liste::drawCareerEvent(int careerID, int age, int eventType) const {
    // Returns 0 for no event, 1 for an event and 2 for forced retirement. A random number is used
    // only if the table value leaves the outcome open, so a changed probability of 0 also changes
    // which numbers all later draws receive.
    const careerRecord& c = careerOf(careerID);
    const MatrixDouble* table = nullptr;
    switch (eventType) {
        case EVENT_DYING: table = &c.probDying; break;
        case EVENT_GIVING_BIRTH: table = &c.probGivingBirth; break;
        case EVENT_MARRYING: table = &c.probMarrying; break;
        case EVENT_LEAVING: table = &c.probLeaving; break;
        case EVENT_RETIRING: table = &c.probRetiring; break;
        default: fail("Error: invalid career event %d\n", eventType);
    }
    const double p = table->getValue(0, age);
    // Such a value is no probability but a mark for forced retirement; it is answered without a
    // draw.
    if (eventType == EVENT_RETIRING && p > 1.5) return 2;
    // Besides saving a draw, this keeps an event with probability 0 from happening when the draw
    // is exactly 0, since the comparison below includes equality.
    if (p == 0.0) return 0;
    // With p = 0.3 a draw of 0.25 gives the event and a draw of 0.4 does not.
    return p >= random.draw() ? 1 : 0;
}

// An unknown career ID gives 0, no death, and does not stop the run. From the end of the lifespan
// on, death is certain and uses no random number, which also keeps the table from being read past
// its last age.
int c_liste::drawDeath(int careerID, int age) const {
    for (const careerRecord& c : careers) {
        if (c.careerID != careerID) continue;
        if (age >= c.lifeSpan) return 1;
        const double p = c.probDying.getValue(0, age);
        if (p != 0.0 && p >= random.draw()) return 1;
    }
    return 0;
}

int c_liste::drawBirth(int careerID, int age) const {
    for (const careerRecord& c : careers) {
        if (c.careerID != careerID) continue;
        // Here an age beyond the lifespan stops the run, while drawDeath answers it with death. A
        // caller therefore has to settle deaths before it draws births for the same age.
        if (age >= c.lifeSpan) {
            fail("Error Pop[%d][%d]: age[%d] inconsistent with life expectancy [%d]\n", populationIndex, careerID, age,
                 c.lifeSpan);
        }
        const double p = c.probGivingBirth.getValue(0, age);
        if (p != 0.0 && p >= random.draw()) return 1;
    }
    return 0;
}

// Picks a career by running through the cumulative shares. With shares 0.2, 0, 0.8 and a draw of
// 0.5 the sums are 0.2, 0.2 and 1.0, so the career at position 2 is taken. Each valid call uses
// exactly one random number.
int c_liste::drawCareerSwitch(int careerID, int reason) const {
    const careerRecord& c = careerOf(careerID);
    if (reason < 0 || reason >= NUM_CAREER_SWITCH_REASONS) {
        fail("Error: invalid career switch reason %d\n", reason);
    }
    const MatrixDouble& v = c.switchVectors[static_cast<std::size_t>(reason)];
    const double u = random.draw();
    double sum = 0.0;
    int lastNonZero = -1;
    for (int i = 0; i < v.cols(); ++i) {
        const double share = v.getValue(0, i);
        sum += share;
        if (share != 0.0) lastNonZero = i;
        // The comparison is strict, so a draw of 0 does not select a leading career whose share is
        // 0.
        if (sum > u) return careers[static_cast<std::size_t>(i)].careerID;
    }
    // A vector summing to slightly less than 1 may stay below the draw: the
    // last career the vector can lead to is taken.
    if (lastNonZero < 0) return careerID;
    return careers[static_cast<std::size_t>(lastNonZero)].careerID;
}

// Takes the first suitable career in file order, 0 asking for one that can give birth and 1 for
// one that cannot. It sums the births table instead of using the stored sex, so it also works
// without full demography. The result is -1 when no career fits.
int c_liste::getDefaultCareer(int sex) const {
    for (const careerRecord& c : careers) {
        const double fertility = c.probGivingBirth.sumRow(0);
        if (sex == 0 && fertility > 0.0) return c.careerID;
        if (sex == 1 && fertility == 0.0) return c.careerID;
    }
    return -1;
}

int c_liste::getRetirementAge(int careerID) const { return careerOf(careerID).forcedRetirementAge; }

int c_liste::getMaxAge(int careerID) const { return careerOf(careerID).maxAge; }

// The first age at which the probability of retiring reaches the threshold of the investment
// horizon: with a threshold of 0.5 and the values 0, 0.2, 0.6 it is age 2. The threshold is read
// only when the horizon model is not 0.
int c_liste::getAgeOfLikelyRetirement(int careerID) const {
    const careerRecord& c = careerOf(careerID);
    const double threshold = householdControls.probThresholdHouseholdLifetime;
    return firstAgeWhere(c.probRetiring, c.lifeSpan, [threshold](double p) { return p >= threshold; });
}

// ---------------------------------------------------------------------------
// Labour capacity and nutrition requirements
// ---------------------------------------------------------------------------

double c_liste::getTotalLabCap(int careerID, int age) const {
    // Adds the capacity of one age over all labour spans, whatever the labour group.
    const careerRecord& c = careerOf(careerID);
    double sum = 0.0;
    for (int j = 0; j < numLabourSpans; ++j) sum += c.labourCapacity.getValue(j, age);
    return sum;
}

// Adds one member to a matrix of labour spans by labour groups. Existing values are kept, so a
// caller sums a household by calling this once per member and must start from a matrix set to 0.
void c_liste::addActLabCap(MatrixDouble& labCap, int careerID, int age) const {
    const careerRecord& c = careerOf(careerID);
    const int group = static_cast<int>(c.labourGroup.getValue(0, age));
    for (int j = 0; j < c.labourCapacity.rows(); ++j) {
        labCap.addValue(j, group, c.labourCapacity.getValue(j, age));
        if (runSettings.getTestFlag(TestFlag::VerboseDebugging)) {
            std::printf("test50 --> Pop[%d] career[%d] age[%d]: span[%d] group[%d] += %f\n", populationIndex, careerID,
                        age, j, group, c.labourCapacity.getValue(j, age));
        }
    }
    if (runSettings.getTestFlag(TestFlag::VerboseDebugging)) labCap.write(stdout);
}

// Survival weight of the year at age + k: 1 for a member aged 0, else the
// single-year survival of the year before.
namespace {
// A member aged 30 uses the entry of age 29 for k = 0 and that of age 31 for k = 2. The weights
// are not multiplied over the years. Age 0 is a case of its own because the entry before it would
// be at index -1.
double survivalWeight(const careerRecord& c, int age, int k) {
    return age == 0 ? 1.0 : 1.0 - c.probDying.getValue(0, age + k - 1);
}
}  // namespace

// Whether the expected labour capacity of career c at `age` can be summed
// directly: every table cell it reads exists, every labour group is a column
// of labCap, at least one year remains and the rate is not negative. Any
// other case goes the traced way, which stops the run where it must.
namespace {
bool directSumHolds(const careerRecord& c, const MatrixDouble& labCap, int age, double rate) {
    const int n = c.lifeSpan - age;
    // Written as a negated comparison so that a rate that is not a number is turned away as well.
    if (n < 1 || age < 0 || !(rate >= 0.0) || labCap.rows() < 1) return false;
    if (c.labourGroup.rows() < 1 || c.labourGroup.cols() < c.lifeSpan) return false;
    if (c.labourCapacity.rows() < labCap.rows() || c.labourCapacity.cols() < c.lifeSpan) return false;
    // The weight of the last year reads the entry before the last age: with a lifespan of 80 the
    // highest index is 78, so 79 columns are enough.
    if (age > 0 && (c.probDying.rows() < 1 || c.probDying.cols() < c.lifeSpan - 1)) return false;
    for (int k = 0; k < n; ++k) {
        const int d = static_cast<int>(c.labourGroup.getValue(0, age + k));
        if (d < 0 || d >= labCap.cols()) return false;
    }
    return true;
}

// Per labour span and group (row by row): the present value of the survival
// weighted capacities of the years spent in the group, added year by year in
// the order of the stream the traced way discounts (its years in other
// groups add exact zeros), times the annuity factor. Only where
// directSumHolds.
// Writes rows x groups values, row by row, to `values` (all 0 before).
void expectedLabourOf(const careerRecord& c, const MatrixDouble& labCap, int age, double rate, double* values) {
    // The remaining years include the present one: a lifespan of 62 and an age of 60 give n = 2,
    // the years 60 and 61.
    const int n = c.lifeSpan - age;
    const auto groups = static_cast<std::size_t>(labCap.cols());
    const double q = 1.0 + rate;
    const double factor = annuityFactor(n, rate);
    for (int j = 0; j < labCap.rows(); ++j) {
        double* present = values + static_cast<std::size_t>(j) * groups;
        for (int k = 0; k < n; ++k) {
            const auto d = static_cast<std::size_t>(c.labourGroup.getValue(0, age + k));
            const double weighted = c.labourCapacity.getValue(j, age + k) * survivalWeight(c, age, k);
            // The first year is already discounted once: at a rate of 0.05, k = 0 is divided by
            // 1.05 and k = 1 by 1.1025. This matches the traced way, where year k stands in row k
            // + 1. A factor of 1 needs no power, as dividing by 1 changes nothing.
            present[d] += q == 1.0 ? weighted : weighted / std::pow(q, k + 1);
        }
        // Applied once to the finished sum, as the traced way does; spreading it over the years
        // could change the rounding and make the two ways differ in the last digits.
        for (std::size_t l = 0; l < groups; ++l) present[l] *= factor;
    }
}
}  // namespace

// Adds the expected yearly capacity of one member to labCap. The normal way takes a block of
// values from the cache and fills it on first use. The traced way further down computes everything
// anew, prints each step under verbose debugging, and also takes the cases the direct sum does not
// cover. Both must give the same numbers, so a change to one has to be made in the other.
void c_liste::addExpLabCap(MatrixDouble& labCap, int careerID, int age, double rate) const {
    const int index = getCareerIndex(careerID);
    const careerRecord& c = careers[static_cast<std::size_t>(index)];
    if (!runSettings.getTestFlag(TestFlag::VerboseDebugging)) {
        // The value depends on the career, the age, the rate and the shape
        // of labCap only: it is computed once per career and age and then
        // added from the table.
        if (expectedLabour.size() != careers.size()) expectedLabour.assign(careers.size(), {});
        ExpectedLabour& table = expectedLabour[static_cast<std::size_t>(index)];
        const int rows = labCap.rows();
        const int groups = labCap.cols();
        const auto block = static_cast<std::size_t>(rows) * static_cast<std::size_t>(std::max(groups, 0));
        // The rates are compared by their bits: a rate that is not a number then equals itself and
        // does not rebuild the table at each call. One rate and one shape are kept per career, so
        // callers that alternate between two rates discard the values each time.
        if (std::bit_cast<std::uint64_t>(table.rate) != std::bit_cast<std::uint64_t>(rate) || table.rows != rows ||
            table.groups != groups || table.computed.empty()) {
            // One block per age in one array, made once: the table does not
            // scatter small pieces over the heap.
            const auto ages = static_cast<std::size_t>(std::max(c.lifeSpan, 1));
            table.rate = rate;
            table.rows = rows;
            table.groups = groups;
            // The flags mark which ages hold a result. The values are set to 0 at the same time
            // because expectedLabourOf adds to them.
            table.computed.assign(ages, 0);
            table.values.assign(ages * block, 0.0);
        }
        if (age >= 0 && age < c.lifeSpan) {
            const auto a = static_cast<std::size_t>(age);
            double* values = table.values.data() + a * block;
            // The check is needed only before the first computation of an age. Afterwards the rate
            // and the shape are those of the table, and reading new careers clears the cache, so
            // the answer cannot change.
            if (table.computed[a] == 0 && directSumHolds(c, labCap, age, rate)) {
                expectedLabourOf(c, labCap, age, rate, values);
                table.computed[a] = 1;
            }
            if (table.computed[a] != 0) {
                // The block holds row after row: with 3 groups, span 1 and group 2 are at index 5.
                for (int j = 0; j < rows; ++j)
                    for (int l = 0; l < groups; ++l)
                        labCap.addValue(j, l, values[static_cast<std::size_t>(j * groups + l)]);
                return;
            }
        }
    }
    if (runSettings.getTestFlag(TestFlag::VerboseDebugging)) {
        std::printf("test50 --> Pop[%d]: expected labour of career[%d] (index %d) at age %d\n", populationIndex,
                    careerID, getCareerIndex(careerID), age);
    }
    // Reached under verbose debugging, for an age outside the lifespan and where directSumHolds
    // says no.
    const int n = c.lifeSpan - age;
    const int groups = labCap.cols();
    // lGroups: one column per labour group, row k + 1 the weighted capacity
    // of year k of the remaining life; row 0 stays 0.
    MatrixDouble lGroups(n + 1, groups);
    // The row number is the number of times a value is discounted, as k + 1 is in the direct sum.
    // Row 0 would count undiscounted and therefore stays empty.
    MatrixDouble stream(n + 1, 1);
    for (int j = 0; j < labCap.rows(); ++j) {
        lGroups.fill(0.0);
        for (int k = 0; k < n; ++k) {
            const int d = static_cast<int>(c.labourGroup.getValue(0, age + k));
            const double e = c.labourCapacity.getValue(j, age + k);
            const double b = survivalWeight(c, age, k);
            // A year counts in the one group the member belongs to at that age; its other columns
            // stay 0 and so add nothing to those groups.
            lGroups.setValue(k + 1, d, e * b);
            if (runSettings.getTestFlag(TestFlag::VerboseDebugging))
                std::printf("test50 -->   span[%d] year[%d] group[%d] value %f\n", j, k, d, e * b);
        }
        for (int l = 0; l < groups; ++l) {
            lGroups.extractCol(l, stream);
            const double present = KW(rate, stream);
            const double factor = annuityFactor(n, rate);
            labCap.addValue(j, l, present * factor);
            if (runSettings.getTestFlag(TestFlag::VerboseDebugging)) {
                std::printf("test50 -->   span[%d] group[%d]: present value %f annuity factor %f\n", j, l, present,
                            factor);
            }
        }
    }
    if (runSettings.getTestFlag(TestFlag::VerboseDebugging)) labCap.write(stdout);
}

// Adds the needs of one member to a single column with one row per nutrient. As with the labour
// capacity, the caller starts from 0 and calls this once per member.
void c_liste::addActNtrReq(MatrixDouble& ntrReq, int careerID, int age) const {
    const careerRecord& c = careerOf(careerID);
    for (int j = 0; j < c.nutrientRequirement.rows(); ++j) {
        ntrReq.addValue(j, 0, c.nutrientRequirement.getValue(j, age));
    }
}

// Works like the traced way of addExpLabCap, with nutrients in place of labour groups: the needs
// of the remaining years are weighted by survival, discounted, and turned into an even yearly
// amount. Nothing is cached here.
void c_liste::addExpNtrReq(MatrixDouble& ntrReq, int careerID, int age, double rate) const {
    const careerRecord& c = careerOf(careerID);
    const int n = c.lifeSpan - age;
    const int m = numNutrients;
    // Without nutrients the requirement table was never read, and the matrix below would have no
    // columns.
    if (m < 1) return;
    // nutrRs: one column per nutrient, row k + 1 the weighted requirement of
    // year k of the remaining life; row 0 stays 0.
    MatrixDouble nutrRs(n + 1, m);
    nutrRs.fill(0.0);
    for (int k = 0; k < n; ++k) {
        // The weight depends on the year only, so it is taken once for all nutrients.
        const double u = survivalWeight(c, age, k);
        for (int l = 0; l < m; ++l) nutrRs.setValue(k + 1, l, c.nutrientRequirement.getValue(l, age + k) * u);
    }
    MatrixDouble stream(n + 1, 1);
    for (int l = 0; l < m; ++l) {
        nutrRs.extractCol(l, stream);
        ntrReq.addValue(l, 0, annuityFactor(n, rate) * KW(rate, stream));
    }
}

// ---------------------------------------------------------------------------
// Per-age member values, succession, investment horizon, user marks
// ---------------------------------------------------------------------------

double c_liste::perAgeValue(const MatrixDouble careerRecord::*table, int careerID, int age) const {
    // The pointer to member selects the table, so one lookup serves all tables that have a single
    // row of ages. The age is used as a column index and has to lie within the lifespan of the
    // career.
    return (careerOf(careerID).*table).getValue(0, age);
}

double c_liste::getPriorityToBecomeHead(int careerID, int age) const {
    return perAgeValue(&careerRecord::priorityToBecomeHead, careerID, age);
}

double c_liste::getMinimumConsumption(int careerID, int age) const {
    return perAgeValue(&careerRecord::minimumConsumption, careerID, age);
}

double c_liste::getOpportunityWage(int careerID, int age) const {
    return perAgeValue(&careerRecord::opportunityWage, careerID, age);
}

double c_liste::getUserDefinedCharacteristic(int k, int careerID, int age) const {
    const careerRecord& c = careerOf(careerID);
    // The index counts from 0 and selects a row of the table; with 3 characteristics the valid
    // values are 0 to 2. Without user-defined characteristics in the setup the number is not read
    // from the file.
    if (k < 0 || k >= numUserDefinedCharacteristics) {
        fail(
            "Error in <c_liste::getUserDefinedCharacteristic> Index of user-defined household member characteristic "
            "'%d' is out of bounds\nOnly %d characteristics have been defined (C-style counting!)\n",
            k, numUserDefinedCharacteristics);
    }
    return c.userDefined.getValue(k, age);
}

namespace {
void checkSuccessionReason(int reason, const char* operation) {
    // The three succession arrays are filled for the reasons 0 to 2. The operation is the name of
    // the calling getter and serves only the message.
    if (reason < 0 || reason > 2) {
        fail("Error: invalid reason for succession %d\nin <c_liste::%s>", reason, operation);
    }
}
}  // namespace

double c_liste::getRelMinConsSuccession(int reason) const {
    checkSuccessionReason(reason, "getRelMinConsSuccession");
    return householdControls.relMinCons[reason];
}

double c_liste::getMinIncSuccession(int reason) const {
    checkSuccessionReason(reason, "getMinIncSuccession");
    return householdControls.minInc[reason];
}

int c_liste::getLPActivityIndexSuccession(int reason) const {
    checkSuccessionReason(reason, "getLPActivityIndexSuccession");
    return householdControls.lpColControlActivity[reason];
}

// Searches from the end and returns the last constraint whose threshold is below the lifetime.
// With thresholds 5, 10, 20 a lifetime of 12 gives index 1, and a lifetime of 5 gives -1 because
// equality does not count. It is the closest threshold only if the file lists them in rising
// order.
int c_liste::findHhLifetimeConstraint(int lifetime) const {
    const auto& constraints = householdControls.hhLifetimeConstraints;
    for (int k = static_cast<int>(constraints.size()) - 1; k >= 0; --k) {
        if (constraints[static_cast<std::size_t>(k)].minLifetimeThreshold < lifetime) return k;
    }
    return -1;
}

namespace {
// Index check of the constraint and user-mark getters.
void checkIndex(int i, int count, const char* message) {
    // The message is used as a format and has to contain exactly one %d, which receives the index.
    if (i < 0 || i >= count) {
        fail(message, i);
    }
}
}  // namespace

// The index is meant to come from findHhLifetimeConstraint; its answer of -1 for no constraint has
// to be handled by the caller, since it stops the run here.
int c_liste::getLpRowOfHhLifetimeConstraint(int k) const {
    checkIndex(k, getNumHhLifetimeConstraints(),
               "Error in <c_liste::getLpRowOfHhLifetimeConstraint>\nIndex for constraint [%d] out of bounds\n");
    return householdControls.hhLifetimeConstraints[static_cast<std::size_t>(k)].lpRow;
}

double c_liste::getRhsOfHhLifetimeConstraint(int k) const {
    checkIndex(k, getNumHhLifetimeConstraints(),
               "Error in <c_liste::getRhsOfHhLifetimeConstraint>\nIndex for constraint [%d] out of bounds\n");
    return householdControls.hhLifetimeConstraints[static_cast<std::size_t>(k)].rhsValue;
}

int c_liste::getWhomToMark(int i) const {
    checkIndex(i, getNumUserMarks(), "Error in <c_liste::getWhomToMark>\nIndex for userMark [%d] out of bounds\n");
    return userMarks[static_cast<std::size_t>(i)].whomToMark;
}

int c_liste::getLPColMark(int i) const {
    checkIndex(i, getNumUserMarks(), "Error in <c_liste::getLPColMark>\nIndex for userMark [%d] out of bounds\n");
    return userMarks[static_cast<std::size_t>(i)].lpColMark;
}

int c_liste::getLPColUnmark(int i) const {
    checkIndex(i, getNumUserMarks(), "Error in <c_liste::getLPColUnmark>\nIndex for userMark [%d] out of bounds\n");
    return userMarks[static_cast<std::size_t>(i)].lpColUnmark;
}

// ---------------------------------------------------------------------------
// Cluster chain
// ---------------------------------------------------------------------------

void c_liste::addNewCluster(std::unique_ptr<cluster> c) {
    // The cluster sees the careers only through these three functions. They look the career up at
    // the time of the call, so the careers must have been read before a cluster is added. The
    // local name hides the member careers within this method.
    ClusterCareers careers;
    careers.lifeSpan = [this](int career) { return getLifeSpanOfCareer(career); };
    careers.sex = [this](int career) { return getSexOfCareer(career); };
    careers.lifeSpanPlace = [this](int career) { return placeOfLifeSpan(career); };
    c->readInputFromFile(careers);
    // Taken before the cluster is handed over, because c is empty after the move.
    const int agents = c->getNumberAgentsInCluster();
    insertCluster(std::move(c));
    // Raised only after the cluster has been read and inserted. The callers build a cluster with
    // lastClusterId + 1, so this step makes the stored number agree with the ID just used.
    lastClusterId += 1;
    numAgentsInClusters += agents;
}

void c_liste::addCCluster(const std::string& clusterFile) {
    addNewCluster(
        std::make_unique<ccluster>(runSettings, calendar, random, populationIndex, lastClusterId + 1, clusterFile));
}

void c_liste::addCluster(const std::string& clusterFile) {
    addNewCluster(
        std::make_unique<cluster>(runSettings, calendar, random, populationIndex, lastClusterId + 1, clusterFile));
}

// Keeps the chain in rising order of IDs. For the chain 1, 3 and a new cluster 2, the loop ends
// with passed at 1 and current at 3. A cluster with an ID already present goes behind the existing
// one. An empty pointer is ignored.
void c_liste::insertCluster(std::unique_ptr<cluster> c) {
    if (!c) return;
    if (!firstCluster) {
        firstCluster = std::move(c);
        numClusters = 1;
        return;
    }
    cluster* passed = nullptr;
    cluster* current = firstCluster.get();
    int steps = 0;
    // The step count limits the walk to the number of clusters recorded, in addition to the end of
    // the chain.
    while (current && c->getClusterId() >= current->getClusterId() && steps < numClusters) {
        passed = current;
        current = current->getNext();
        ++steps;
    }
    if (!passed) {
        // The old chain must be handed to the new cluster before firstCluster is overwritten; the
        // other way round the assignment would destroy it.
        c->setNext(std::move(firstCluster));
        firstCluster = std::move(c);
    } else {
        // The rest of the chain is first taken from the cluster before and given to the new one,
        // and only then is the new one attached. Attaching first would replace the owner of the
        // rest.
        c->setNext(passed->takeNext());
        passed->setNext(std::move(c));
    }
    numClusters += 1;
}

// Gives a pointer without ownership, valid as long as the cluster stays in the chain, or nullptr
// for an unknown ID. Of equal IDs the first inserted is found.
cluster* c_liste::getCluster(int clusterId) const {
    for (cluster* c = firstCluster.get(); c; c = c->getNext()) {
        if (c->getClusterId() == clusterId) return c;
    }
    return nullptr;
}

double c_liste::getFixCostOfCluster(int clusterId, double size, double area) const {
    const cluster* c = getCluster(clusterId);
    if (!c) {
        fail("Error: cluster[%d] not found in population[%d]\n", clusterId, populationIndex);
    }
    return c->getFixCost(size, area);
}

void c_liste::clearClusterLotteries() {
    for (cluster* c = firstCluster.get(); c; c = c->getNext()) c->clearLottery();
}

// The population index and the cluster ID are separated, so that population 1
// cluster 11 and population 11 cluster 1 do not share a name.
void c_liste::writeClusterLotteries() const {
    const std::string stem =
        runSettings.getOUTDIR() + "/out/" + runSettings.getSimulationName() + std::to_string(populationIndex);
    for (const cluster* c = firstCluster.get(); c; c = c->getNext()) {
        const std::string name = stem + "_" + std::to_string(c->getClusterId());
        c->writeLottery(name + ".lt1");
        c->writeAssetAssignments(name + ".lt2");
    }
}

void c_liste::printCluster(const cluster* c) const {
    // A missing cluster is only warned of, so printing goes on.
    if (!c) {
        warn("Warnung: Keinen entsprechenden Cluster gefunden\n");
        return;
    }
    c->printLottery();
}

void c_liste::printClusterList() const {
    std::printf("List containing %d clusters:\n", numClusters);
    for (const cluster* c = firstCluster.get(); c; c = c->getNext()) printCluster(c);
    std::printf("End of list\n");
}

// Takes the chain apart from the front. Each cluster gives up its successor before it is
// destroyed, so destroying a long chain does not nest one destructor call per cluster.
// lastClusterId is left alone, so clusters added later get new IDs.
void c_liste::deleteClusterList() {
    while (firstCluster) {
        std::unique_ptr<cluster> c = std::move(firstCluster);
        firstCluster = c->takeNext();
        numClusters -= 1;
    }
    // Insertion and deletion each change the count by one, so a remainder shows that the count and
    // the chain no longer agree.
    if (numClusters != 0) {
        warn("Warnung: Liste wurde nicht richtig geloescht\n");
    }
}
