/*
 * Loads one survey cluster from its text file and serves what household generation takes from it:
 * lottery draws, fixed costs and a record of what each household got. The reading comes first,
 * because the counts in the cluster file size the lottery tables and the record `distrib`, and the
 * asset file is then read with as many columns as `distrib` has. Values go through one scan check
 * that counts them and ends the run at the first bad one. During generation, households are
 * counted, which lengthens the record when more come than were announced, and are given their rows
 * in the order they ask. The lottery table and the record can be written out for inspection.
 */
#include "population/cluster.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdio>

#include "base/ErrorChannel.h"
#include "base/FormatText.h"
#include "base/InputPlace.h"
#include "base/OutputFile.h"
#include "base/RequiredLink.h"
#include "base/SettingsHandler.h"
#include "control/RandomNumbers.h"
#include "utilities/FileHelpers.h"
#include "utilities/NumericHelpers.h"

// Nothing is read here: the tables are sized by readInputFromFile. The two ids go into the names
// of the test and asset files, and the asset rows are checked against them.
cluster::cluster(SettingsHandler& runSettingsIn, const TimeHandler& calendarIn, RandomStream randomIn, int popIdIn,
                 int cluIdIn, std::string fileNameIn)
    : runSettings(runSettingsIn),
      calendar(calendarIn),
      random(randomIn),
      popId(popIdIn),
      cluId(cluIdIn),
      fileName(std::move(fileNameIn)) {}

// The chain is released one cluster at a time so that a long chain does not
// recurse through the destructors.
cluster::~cluster() {
    // Emptying `next` first leaves nothing for the member's own destructor. In the loop the
    // successor is taken out before the assignment deletes the cluster that held it, so each
    // deletion ends with that one cluster.
    std::unique_ptr<cluster> rest = std::move(next);
    while (rest) rest = rest->takeNext();
}

namespace {
// The opening is checked here, so the writers below use the file without a test of their own.
OutputFile openForWriting(const std::string& path, const char* mode = "w") {
    OutputFile out(path, mode);
    if (!out) {
        failWriting("Error when writing %s\n", path.c_str());
    }
    return out;
}

// A matrix of the given size filled with the value; empty when either size
// is 0 (the matrix type has no empty allocation).
void sizeAndFill(MatrixDouble& m, int rows, int cols, double value) {
    if (rows < 1 || cols < 1) {
        m.clear();
        return;
    }
    m.resizeAndFill(rows, cols, value);
}

// Called as soon as a stage count is read, before a table is sized or filled: the lottery tables
// have room for MAX_LOTTERY_STAGES pairs of columns, and a further stage would be stored beyond
// them.
[[noreturn]] void tooManyStages(int stages, const std::string& fileName) {
    fail("Error: Lottery only implemented for %d stages\nCheck input file: %d stages in '%s'\n",
         cluster::MAX_LOTTERY_STAGES, stages, fileName.c_str());
}

// The lotteries' classes end at cumulative bounds in per cent of 100; -1
// marks a stage the row does not use. A bound outside is said once and
// used as read.
// `row` names the lottery's row (a sex-age group, an object's row) before
// its number.
void warnOfLotteryBound(const std::string& fileName, const char* row, int index, int stage, double bound) {
    // The exact comparison works because -1 has an exact double value. A NaN fails all three
    // comparisons and is reported too.
    if (bound == -1.0 || (bound >= 0.0 && bound <= 100.0)) return;
    warnOutsideMeaning(fileName,
                       formatText("cumulative share (per cent) of %s %d, stage %d", row, index + 1, stage + 1), bound,
                       "0 to 100, or -1 for an unused stage");
}

// The members of one sex-age group a household gets, as the lottery or the
// asset matrix gives them: refused above the bound and, where they can be
// drawn or copied (`used`), below 0, naming the file and the value (`field`
// says where the value stands, made only for a value refused).
template <typename Field>
void checkMembersOfGroup(const std::string& fileName, double members, bool used, Field field) {
    // The lower bound depends on `used`: a value of -1 passes beside a share of -1, but is refused
    // beside a share of 40. The upper bound below holds in both cases.
    if (used && members < 0.0)
        fail(
            "Error in %s: %s is %.15g, a negative number of members of one sex-age group in a household; "
            "refused below 0\n",
            fileName.c_str(), field().c_str(), members);
    if (aboveBound(members, cluster::MAX_MEMBERS_OF_GROUP))
        refuseAboveBound(fileName, field(), members, "members of one sex-age group in a household",
                         cluster::MAX_MEMBERS_OF_GROUP);
}
}  // namespace

std::string cluster::testFileName() const {
    // A separator between population and cluster, as in the segment files:
    // population 1 cluster 11 and population 11 cluster 1 differ.
    return runSettings.getOUTDIR() + "/out/test/Cluster" + std::to_string(popId) + "_" + std::to_string(cluId) + ".tst";
}

// Takes the result of one scan: above 0 it is the number of values read, 0 means text that is not
// a number, -1 the end of the file. The variable number in the message counts from 0, since it is
// the number of values read before the failing one: after three good values it shows 3 for the
// fourth. The test echo is written first because fail does not return.
void cluster::checkScan(int result, const char* label) const {
    if (result > 0) {
        setNumVarsRead(getNumVarsRead() + result);
        return;
    }
    if (runSettings.getTestFlag(TestFlag::WriteInputsBack)) {
        std::printf(" Test1  --> :  Writing cluster to file: %s\n", testFileName().c_str());
        writeToFile(testFileName());
    }
    const char* reason = result == -1 ? "End of file was reached\n" : "Found bad data format\n";
    fail("\nError[%d] when scanning input file\nCheck input variable[%d]\nError when reading: %s\n%s%s", result,
         getNumVarsRead(), label, reason, result == 0 ? getScanFailureNote().c_str() : "");
}

namespace {
// A count read from the file sizes tables before their rows are read: refuse a
// count whose rows the rest of the file cannot hold, before anything is sized.
void checkFileHoldsRows(std::FILE* f, const std::string& path, int rows, int valuesPerRow, const char* what) {
    // The count is widened before the multiplication, as a mistyped 1,000,000,000 rows of 4 values
    // would overflow an int. Counts of 0 or less pass, since no rows are read for them.
    if (rows <= 0 || fileCanHold(f, static_cast<long long>(rows) * valuesPerRow)) return;
    fail("Error when reading cluster file %s:\n%d %s announced, more than the rest of the file can hold\n",
         path.c_str(), rows, what);
}
}  // namespace

// Reads the file strictly in order: household count, sex-age groups, lottery objects, fix-cost
// rows. The population's careers must have been read before, because each group is checked against
// the lifespan of its career and, under full demography, takes its sex from it.
void cluster::readInputFromFile(const ClusterCareers& careers) {
    setNumVarsRead(0);
    if (runSettings.getTestFlag(TestFlag::WriteInputsBack))
        std::printf(" Test1  --> :  Reading cluster from file: %s\n", fileName.c_str());
    if (runSettings.getTestFlag(TestFlag::TraceInputReading))
        std::printf(" --> \n      Starting to read cluster file: %s\n", fileName.c_str());
    // These two switches decide how the file is laid out and understood. With the input setting at
    // 1 the rows must hold no lottery columns, otherwise the next row's values would be read as
    // lottery stages. Under full demography the second column of a group is its marital state
    // instead of its sex.
    const bool lotteries = runSettings.getInputLt2() != 1;
    const bool fullDemography = runSettings.getDemographyMdl() != 0;
    FileHandle in = openOrExit(fileName, "r");
    std::FILE* f = in.get();

    checkScan(scanInt(f, numberAgentsInCluster), "numberAgentsInCluster");
    // Taken right after the count is read, while the file still stands behind that value; after
    // the next scan the same call would point at another one.
    householdCountPlace = placeOfValueRead(f, fileName, 1);
    // The record of generated households has a header row beside a row per
    // household.
    if (aboveBound(numberAgentsInCluster, MAX_HOUSEHOLDS_IN_CLUSTER))
        refuseAboveBound(fileName, "numberAgentsInCluster", numberAgentsInCluster, "households in one cluster",
                         MAX_HOUSEHOLDS_IN_CLUSTER);
    int groupStages = 0;
    checkScan(scanInt(f, numberSexAgeGroups), "numberSexAgeGroups, numberLotterySegments");
    checkScan(scanInt(f, groupStages), "numberSexAgeGroups, numberLotterySegments");
    if (groupStages > MAX_LOTTERY_STAGES) tooManyStages(groupStages, fileName);
    // Has to come before the count is converted to an unsigned size below, where -1 would become
    // an enormous number of groups.
    numberSexAgeGroups = std::max(numberSexAgeGroups, 0);
    groupStages = std::max(groupStages, 0);
    // Counts just the four integers that a group row has in either mode. Lottery columns come on
    // top, so this is a lower limit of what the rows need.
    checkFileHoldsRows(f, fileName, numberSexAgeGroups, 4, "sex-age groups");
    sexagegroups.assign(static_cast<std::size_t>(numberSexAgeGroups), sexAgeGroup{});
    // The table has columns for the maximum number of stages, whatever the file gives. With 2
    // stages in the file, columns 0 to 3 are filled and the rest keep -1, the mark of an unused
    // stage.
    if (lotteries) sizeAndFill(sexAgeLottery, numberSexAgeGroups, 2 * MAX_LOTTERY_STAGES, -1.0);

    for (int g = 0; g < numberSexAgeGroups; ++g) {
        sexAgeGroup& group = sexagegroups[static_cast<std::size_t>(g)];
        int values[4] = {0, 0, 0, 0};
        const char* label = fullDemography ? "SexAgeGroups - career - married  - ageLower - ageUpper"
                                           : "SexAgeGroups - career - sex - ageLower - ageUpper";
        for (int& v : values) checkScan(scanInt(f, v), label);
        group.career = values[0];
        group.ageLower = values[2];
        group.ageUpper = values[3];
        // Only one of the two fields comes from the file here. The sex is filled in from the
        // career further down, once the career has been looked up.
        if (fullDemography) {
            group.married = values[1];
        } else {
            group.sex = values[1];
        }
        // Equal bounds are accepted, as a group of a single age. The place in the message is
        // counted back from the last value read: bounds -3 and 20 point at the lower one (2 back),
        // while 30 and 20 point at the upper one (1 back).
        if (group.ageUpper < group.ageLower || group.ageLower < 0 || group.ageUpper < 0) {
            fail("Error when reading cluster file %d_%d, SexAgeGroup[%d]:\nInvalid age bounds %d, %d\n%s", popId, cluId,
                 g, group.ageLower, group.ageUpper,
                 placeOfValueRead(f, fileName, group.ageLower < 0 && group.ageUpper >= group.ageLower ? 2 : 1).c_str());
        }
        // Looked up for each group, whereas the place of the lifespan in the population file is
        // optional: without that function the message below names the cluster file alone.
        const int lifespan =
            requiredLink(careers.lifeSpan, "the cluster", "the lifespans of its population's careers")(group.career);
        if (group.ageUpper > lifespan) {
            // Either the cluster's bound or the population's career is wrong:
            // both places are named.
            const std::string populationPlace = careers.lifeSpanPlace ? careers.lifeSpanPlace(group.career) : "";
            fail(
                "Error when reading cluster file %d_%d, SexAgeGroup[%d]:\nUpper age bound %d greater than  lifespan "
                "(%d) of career [%d]\n%s%s",
                popId, cluId, g, group.ageUpper, lifespan, group.career, placeOfValueRead(f, fileName, 1).c_str(),
                populationPlace.c_str());
        }
        if (fullDemography)
            group.sex = requiredLink(careers.sex, "the cluster", "the sexes of its population's careers")(group.career);
        if (lotteries) {
            // Keeps the bound of the current stage until its value is read, since the columns
            // alternate between bound and value. For c = 3, the value of the second stage, it
            // holds the bound read at c = 2, and -1 there lifts the refusal of negative values.
            double share = -1.0;
            for (int c = 0; c < 2 * groupStages; ++c) {
                double v = 0.0;
                checkScan(scanDouble(f, v), "SexAgeGroups - lottery");
                if (c % 2 == 0) {
                    warnOfLotteryBound(fileName, "sex-age group", g, c / 2, v);
                    share = v;
                }
                // The value of a stage is the number of the group's members a
                // household gets; a stage not used (its share -1) is never
                // drawn, and holds -1 as its value.
                if (c % 2 == 1)
                    checkMembersOfGroup(fileName, v, share != -1.0, [&] {
                        return formatText("the value of stage %d of sex-age group %d", c / 2 + 1, g + 1);
                    });
                sexAgeLottery.setValue(g, c, v);
            }
        }
    }
    if (runSettings.getTestFlag(TestFlag::TraceInputReading) && lotteries) {
        std::printf("LOTTO: \n");
        sexAgeLottery.printRowsPrecision(2);
    }

    int numberObjects = 0;
    int objectStages = 0;
    checkScan(scanInt(f, numberObjects), "numberObjectsInLottery, numberStagesInLottery");
    checkScan(scanInt(f, objectStages), "numberObjectsInLottery, numberStagesInLottery");
    if (objectStages > MAX_LOTTERY_STAGES) tooManyStages(objectStages, fileName);
    numberObjects = std::max(numberObjects, 0);
    objectStages = std::max(objectStages, 0);
    // The table is wider than the rows in the file. Its stage columns allow for the maximum, those
    // beyond `objectStages` keep the fill of -1, and two more columns follow them that the file
    // does not give.
    const int baseColumns = lotteries ? lotteryLeadingColumns + 2 * MAX_LOTTERY_STAGES : lotteryLeadingColumns;
    const int readColumns = lotteries ? lotteryLeadingColumns + 2 * objectStages : lotteryLeadingColumns;
    checkFileHoldsRows(f, fileName, numberObjects, readColumns, "lottery objects");
    sizeAndFill(assetLottery, numberObjects, baseColumns + 2, -1.0);
    for (int r = 0; r < numberObjects; ++r) {
        for (int c = 0; c < readColumns; ++c) {
            double v = 0.0;
            checkScan(scanDouble(f, v), "asset lottery");
            // The object id and type code are looked up as ints.
            if (c < 2) intFromFileValue(v, "the asset lottery of " + fileName, r, c);
            // Behind the leading columns, even offsets are bounds and odd ones values, so offset 2
            // is the bound of the second stage. Only bounds are held against the percentage range.
            if (lotteries && c >= lotteryLeadingColumns && (c - lotteryLeadingColumns) % 2 == 0)
                warnOfLotteryBound(fileName, "the asset lottery's row", r, (c - lotteryLeadingColumns) / 2, v);
            assetLottery.setValue(r, c, v);
        }
        // The two added columns start at 0, as the -1 from the sizing would otherwise stand in
        // them.
        assetLottery.setValue(r, baseColumns, 0.0);
        assetLottery.setValue(r, baseColumns + 1, 0.0);
    }

    int numberFixCostRows = 0;
    checkScan(scanInt(f, numberFixCostRows), "numberRowsInFixCostMatrix");
    // With no rows the table stays without classes, and getFixCost answers 0 for it.
    if (numberFixCostRows > 0) {
        checkFileHoldsRows(f, fileName, numberFixCostRows, 3, "fix-cost rows");
        // Column 0 is the size above which a class begins, column 1 its constant amount and column
        // 2 its amount per unit of area. The classes must be listed by rising size, because
        // getFixCost searches from the last row upwards.
        sizeAndFill(fixCosts, numberFixCostRows, 3, 0.0);
        for (int r = 0; r < numberFixCostRows; ++r)
            for (int c = 0; c < 3; ++c) {
                double v = 0.0;
                checkScan(scanDouble(f, v), "farm fix costs");
                if (c == 2 && v < 0.0)
                    warnOutsideMeaning(fileName, "fixed cost of fix-cost class " + std::to_string(r + 1), v,
                                       "0 or more");
                fixCosts.setValue(r, c, v);
            }
        if (runSettings.getTestFlag(TestFlag::WriteInputsBack)) {
            std::printf("Info: 'Fix costs':\n");
            fixCosts.printMatrix();
        }
    }
    // Reading ends here, and anything behind the fix-cost rows is ignored.
    in.reset();

    // The record of generated households: a header row and one row per
    // expected household.
    const int distribRows = distribHeaderRows + std::max(numberAgentsInCluster, 0);
    // The columns are the leading ones, then one per sex-age group, then one per lottery object in
    // file order. Row 0 labels them: the seed in every leading column, the group numbers negated
    // from 0, then the object IDs. With 2 groups and 3 objects, the columns after the leading ones
    // read 0, -1 and the three IDs.
    sizeAndFill(distrib, distribRows, distribLeadingColumns + numberSexAgeGroups + numberObjects, -1.0);
    for (int c = 0; c < distribLeadingColumns; ++c) distrib.setValue(0, c, runSettings.getSeed());
    for (int g = 0; g < numberSexAgeGroups; ++g) distrib.setValue(0, distribLeadingColumns + g, -g);
    for (int r = 0; r < numberObjects; ++r)
        distrib.setValue(0, distribLeadingColumns + numberSexAgeGroups + r, assetLottery.getValue(r, 0));

    if (runSettings.getTestFlag(TestFlag::WriteInputsBack)) {
        std::printf(" Test1  --> :  Writing cluster to file: %s\n", testFileName().c_str());
        writeToFile(testFileName());
    }
}

// The echo is for reading by eye and cannot be loaded again: it has headings between the numbers,
// leaves out the stage counts and shows the sex of a group even where the input gave its marital
// state.
void cluster::writeToFile(const std::string& path) const {
    OutputFile out = openForWriting(path);
    std::FILE* f = out.get();
    std::fprintf(f, "NumAgents\t%d\n\n", numberAgentsInCluster);
    std::fprintf(f, "\ninformation for random assignment of sex age groups\n");
    std::fprintf(f, "NumGroups\t%d\n\n", numberSexAgeGroups);
    for (int g = 0; g < numberSexAgeGroups; ++g) {
        const sexAgeGroup& group = sexagegroups[static_cast<std::size_t>(g)];
        std::fprintf(f, "%d\t%d\t%d\t%d", group.career, group.sex, group.ageLower, group.ageUpper);
        // When no lotteries are read the table has no rows, and the line ends after the four group
        // values.
        if (sexAgeLottery.rows() > g)
            for (int c = 0; c < sexAgeLottery.cols(); ++c) std::fprintf(f, "\t%f", sexAgeLottery.getValue(g, c));
        std::fprintf(f, "\n");
    }
    std::fprintf(f, "\ninformation for random assignment of household assets\n");
    std::fprintf(f, "NumObj\t%d\n\n", assetLottery.rows());
    assetLottery.write(f);
    std::fprintf(f, "\nFix costs\n");
    std::fprintf(f, "number of classes: %d\n\n", fixCosts.rows());
    if (fixCosts.rows() > 0) fixCosts.write(f);
}

namespace {
// An id read as a real, truncated for a message; a value no int holds (or
// NaN) is shown as INT_MIN rather than converted out of range.
int idForMessage(double v) {
    return (v >= static_cast<double>(INT_MIN) && v <= static_cast<double>(INT_MAX)) ? static_cast<int>(v) : INT_MIN;
}
}  // namespace

// Must run after readInputFromFile, because the asset matrix has the columns of `distrib` and the
// position of the group columns depends on the number of sex-age groups. The rows are given
// household by household instead of being drawn.
void cluster::readAssetsFromFile() {
    const std::string name = runSettings.getINDIR() + "/input/dat/" + runSettings.getSimulationName() + "Assets" +
                             std::to_string(popId) + "_" + std::to_string(cluId) + ".dat";
    FileHandle in = openOrExit(name, "r");
    std::FILE* f = in.get();
    setNumVarsRead(0);
    const int columns = distrib.cols();
    int numberRows = 0;
    checkScan(scanInt(f, numberRows), "numberRows");
    // The announced number includes the header row, so at least one row is read even when the file
    // says 0.
    numberRows = std::max(numberRows, 1);
    checkFileHoldsRows(f, name, numberRows, columns, "rows of the asset matrix");
    sizeAndFill(assetMatrix, numberRows, columns, -1.0);
    // The header is stored unchecked. The id checks and the farmstead search start at row 1.
    for (int c = 0; c < columns; ++c) {
        double v = 0.0;
        checkScan(scanDouble(f, v), "header line of asset matrix");
        assetMatrix.setValue(0, c, v);
    }
    for (int r = 1; r < numberRows; ++r) {
        for (int c = 0; c < columns; ++c) {
            double v = 0.0;
            const char* label = c == 0   ? "seed in asset matrix"
                                : c == 1 ? "popID in asset matrix"
                                : c == 2 ? "cluID in asset matrix"
                                         : "value in asset matrix";
            // Unlike in the lottery tables, -1 does not mean "unused" in the group columns of this
            // file: a negative number of members is refused there.
            checkScan(scanDouble(f, v), label);
            // The farmstead id is looked up as an int.
            if (c == 5) intFromFileValue(v, name, r, c);
            // The sex-age groups' columns give the members a household gets.
            if (c >= distribLeadingColumns && c < distribLeadingColumns + numberSexAgeGroups)
                checkMembersOfGroup(name, v, true, [&] {
                    return formatText("the value of sex-age group %d in row %d", c - distribLeadingColumns + 1, r);
                });
            // Stops a file that belongs to another population or cluster. The comparison is on the
            // whole part, so 3.0 matches id 3, and a NaN matches no id.
            if (c == 1 && std::trunc(v) != popId) {
                fail("Error in cluster[%d][%d] - readAssetsFromFile()\nFound inconsistent popID[%d]\n", popId, cluId,
                     idForMessage(v));
            }
            if (c == 2 && std::trunc(v) != cluId) {
                fail("Error in cluster[%d][%d] - readAssetsFromFile()\nFound inconsistent cluID[%d]\n", popId, cluId,
                     idForMessage(v));
            }
            assetMatrix.setValue(r, c, v);
        }
    }
    if (runSettings.getTestFlag(TestFlag::WriteInputsBack))
        writeAssetsRead(runSettings.getOUTDIR() + "/out/test/" + runSettings.getSimulationName() + "AssetsRead" +
                        std::to_string(popId) + "_" + std::to_string(cluId) + ".tst");
}

void cluster::writeAssetsRead(const std::string& path) const {
    OutputFile out(path, "w");
    if (!out) {
        failOpening("Error when opening %s\n", path.c_str());
    }
    assetMatrix.write(out.get());
}

// Call this before openDistribRow for the same household, so that a household beyond the announced
// number finds its row. With 2 announced, the third call finds 3 > 2 and adds one row; each later
// call adds another.
void cluster::countGeneratedAgent() {
    ++numberAgentsGenerated;
    if (numberAgentsGenerated > numberAgentsInCluster) {
        if (runSettings.getTestFlag(TestFlag::TraceInputReading))
            std::printf(" Cluster size inconsistent.  Expected: %d Got: %d\n", numberAgentsInCluster,
                        numberAgentsGenerated);
        enlargeDistrib();
    }
}

// The added row holds zeros, whereas the rows sized on reading start at -1.
void cluster::enlargeDistrib() {
    if (runSettings.getTestFlag(TestFlag::TraceInputReading)) {
        warn(
            "\nWarning: data of cluster[%d][%d] inconsistent with input file\nInfo: MatrixDouble 'distrib' will be "
            "enlarged\n",
            popId, cluId);
    }
    // One row of zeros appended in place: a cluster that announces fewer
    // households than it gets (or 1,000 for "any number") grows its record
    // once per household, so the rows it holds are never copied each time.
    if (distrib.cols() < 1) {
        // A record without columns has not been sized by readInputFromFile, and no row can be
        // appended to it.
        distrib.clear();
        return;
    }
    distrib.addRow();
}

// Takes the class with the highest lower bound that is strictly below the size. With bounds 0, 10
// and 50, size 30 gets row 1, but size 10 still gets row 0. Row 0 is never compared, so it also
// serves sizes at or below its own bound. For a row of 10, 500 and 20, an area of 30 costs 500 +
// 20 * 30 = 1100.
double cluster::getFixCost(double sizeMeasure, double area) const {
    if (fixCosts.rows() < 1) return 0.0;
    int row = 0;
    for (int r = fixCosts.rows() - 1; r >= 1; --r) {
        if (fixCosts.getValue(r, 0) < sizeMeasure) {
            row = r;
            break;
        }
    }
    const double cost = fixCosts.getValue(row, 1) + fixCosts.getValue(row, 2) * area;
    // Amounts smaller than one step on either side of zero count as no cost. With a setting of 100
    // the step is 0.01: 0.004 becomes 0, while 0.01 stays.
    const double step = 1.0 / runSettings.getWaehrung();
    return (cost > -step && cost < step) ? 0.0 : cost;
}

// If an ID is listed twice, the first row is used. A missing object ends the run, so callers get a
// valid row.
int cluster::getLotteryRowOfObject(int objectID) const {
    for (int r = 0; r < assetLottery.rows(); ++r)
        if (static_cast<int>(assetLottery.getValue(r, 0)) == objectID) return r;
    fail("Error: No object[%d] found in lottery matrix[%s]\n", objectID, fileName.c_str());
}

// Several objects can share a type code, and the first in file order is returned. A missing type
// is an ordinary answer here, so callers must test for -1 before using the row.
int cluster::getLotteryRowOfType(int typeCode) const {
    for (int r = 0; r < assetLottery.rows(); ++r)
        if (static_cast<int>(assetLottery.getValue(r, 1)) == typeCode) return r;
    return -1;
}

// Row 0 is skipped because it holds the column labels. The search depends on readAssetsFromFile:
// while the matrix is empty, every ID ends the run.
int cluster::getAssetRowOfFarmstead(int fstID) const {
    for (int r = 1; r < assetMatrix.rows(); ++r)
        if (static_cast<int>(assetMatrix.getValue(r, 5)) == fstID) return r;
    fail("Error: No farmstead[%d] found in asset matrix of cluster[%d][%d]\n", fstID, popId, cluId);
}

// Splits the alternating columns of one row into bounds and values and draws one of the values;
// `firstColumn` is the bound of the first stage. A row of 40, 1, 100, 2 gives bounds 40 and 100
// with values 1 and 2, so 2 has the remaining 60 per cent. The draw comes from the run's random
// stream, so adding, dropping or reordering calls changes the results of a run.
double cluster::drawFromLottery(const MatrixDouble& matrix, int row, int firstColumn, int stages) const {
    std::vector<double> upps(static_cast<std::size_t>(std::max(stages, 0)), -1.0);
    std::vector<double> vals(upps.size(), -1.0);
    for (int i = 0; i < stages; ++i) {
        upps[static_cast<std::size_t>(i)] = matrix.getValue(row, firstColumn + 2 * i);
        vals[static_cast<std::size_t>(i)] = matrix.getValue(row, firstColumn + 2 * i + 1);
    }
    const double result = random.lottery(stages, upps.data(), vals.data());
    if (runSettings.getTestFlag(TestFlag::WriteInputsBack))
        std::printf("Random assignment for object in row[%d]: %f\n", row, result);
    return result;
}

// Drops the asset lottery only. Afterwards getLotteryRowOfObject ends the run for any ID and
// getLotteryRowOfType returns -1, while the group lottery and the object IDs copied into the
// header of `distrib` remain.
void cluster::clearLottery() { assetLottery.clear(); }

void cluster::printLottery() const {
    std::printf("Cluster[%d] - Lotto:\n", cluId);
    for (int r = 0; r < assetLottery.rows(); ++r) {
        for (int c = 0; c < assetLottery.cols(); ++c) std::printf("%f ", assetLottery.getValue(r, c));
        std::printf("\n");
    }
    std::printf("\n");
}

// To show any rows this has to be called before clearLottery.
void cluster::writeLottery(const std::string& path) const {
    OutputFile out = openForWriting(path);
    assetLottery.write(out.get());
}

// Rows of households that were announced but never generated keep the -1 of the sizing in every
// column, so in the output they look like objects not assigned.
void cluster::writeAssetAssignments(const std::string& path) const {
    OutputFile out = openForWriting(path);
    std::FILE* f = out.get();
    std::fprintf(f, "File containing asset assignments in cluster[%d][%d]\n", popId, cluId);
    std::fprintf(f,
                 "Leading columns: seed, population ID, cluster ID, catchment ID, AgentID, farmstead ID, sector ID, "
                 "number of plots\n");
    std::fprintf(f, "Row 0 holds the object IDs; sex-age groups are given as negative numbers\n");
    std::fprintf(f, "Further rows hold the number of objects assigned to each household\n");
    std::fprintf(f, "-1.0 marks an object whose requirements were not fulfilled\n\n\n");
    distrib.write(f);
}

// Hands out the record's rows one after another, and each call uses one up, so it belongs once to
// each household. The returned index already counts the header row and can be used on `distrib`
// directly.
int cluster::openDistribRow(int agentID, int sectorID) {
    ++lastRow;
    const int row = distribHeaderRows + lastRow;
    checkDistribRow(agentID, sectorID, row);
    return row;
}

// Rows run from 0 to rows() - 1, so an index equal to the row count is already refused. That
// happens when more rows are opened than were announced or added by countGeneratedAgent.
void cluster::checkDistribRow(int agentID, int sectorID, int row) const {
    if (row >= distrib.rows()) {
        fail(
            "Error Agent[%d][%d] in Cluster[%d][%d]: Matrix overflow\nlastRow[%d] -- number of rows in 'distrib'[%d]\n",
            agentID, sectorID, popId, cluId, row, distrib.rows());
    }
}
