// Crop similarity: the similarity file, the tree of levels, clusters and
// activities built from it, and the estimate of the actual yields of crops
// that an agent did not grow from similar crops that it grew.
#include <algorithm>
#include <charconv>
#include <vector>

#include "base/ErrorChannel.h"
#include "base/FileHandle.h"
#include "base/OutputFile.h"
#include "base/SettingsHandler.h"
#include "crops/CropGrowthHandler.h"
#include "utilities/FileHelpers.h"
#include "utilities/TimeHandler.h"

namespace {

// The whole text as a decimal integer.
bool toInt(const std::string& text, int& value) {
    // from_chars neither skips leading blanks nor accepts a plus sign, and it ignores the locale,
    // so only bare digits with an optional minus pass.
    const char* end = text.data() + text.size();
    const auto result = std::from_chars(text.data(), end, value);
    // The pointer must have reached the end: "12a" converts to 12 but stops at the "a" and is
    // refused. A number too large for an int is refused through the error code.
    return result.ec == std::errc() && result.ptr == end && !text.empty();
}

// Names the level's node and also starts the names of its clusters: cluster 7 of level 1 becomes
// "lev1clu7". Only the leaves carry bare numbers that toInt() can convert.
std::string levelName(int level) { return "lev" + std::to_string(level); }

}  // namespace

// Fills the matrix that the rest of the similarity code works on, with one row per activity, one
// column per level and a cluster identifier in each cell. The file gives only the number of
// levels; the number of rows must be known from the crop module, so that module has to be set up
// first.
void CropGrowthHandler::readCropSimilarities() {
    const std::string name = settings.getFullTevraFilename(4, 1117, -1, -1, -1, -1, -1, -1);
    setNumVarsRead(0);
    if (settings.getTestFlag(TestFlag::WriteInputsBack))
        std::printf(" Test1  --> :  Reading crop similarities from file: %s\n", name.c_str());
    FileHandle in = openInputFile(name);
    if (!in) {
        failOpening("Error when reading %s\n", name.c_str());
    }
    levelsOfSimilarity = scanCheckedInt(in.get(), "levelsOfSimilarity");
    // Zero levels switch the estimation off. The matrix is not read then, and the estimate methods
    // return at once because they test the same count.
    if (levelsOfSimilarity == 0) {
        in.reset();
        warn("Info: Not using 'smart' yield expectations\n'levelsOfSimilarity' has been set to zero\n");
        return;
    }
    // The rows follow from the active crop model.
    switch (settings.getCropgMdl()) {
        // Here and in case 3 each NRU has its own block of rows: 5 activities and 200 NRUs give
        // 1000 rows. If the module does not exist, the row count keeps the value it had before.
        case 1:
            if (cropSoilModule)
                numberOfSimilarityActivities = cropSoilModule->getNumberOfCropActivities() * settings.getNumberNru();
            break;
        // The count of this module is taken as it stands, without multiplying by the NRUs.
        case 2:
            if (cropWaterModule) numberOfSimilarityActivities = cropWaterModule->getNumberOfActivities();
            break;
        case 3:
            if (cropMorvaModule)
                numberOfSimilarityActivities =
                    cropMorvaModule->getMaxCropActivitiesPerSoilType() * settings.getNumberNru();
            break;
        default: break;
    }
    // Tested before the matrix is allocated, so a wrong count ends in a message and not in a huge
    // allocation. The product is formed in long long, because 50000 x 50000 already exceeds a
    // 32-bit int.
    if (numberOfSimilarityActivities > 0 && levelsOfSimilarity > 0 &&
        !fileCanHold(in.get(), static_cast<long long>(numberOfSimilarityActivities) * levelsOfSimilarity)) {
        fail("Error when reading %s\n%d activities x %d levels of similarity are more than the file holds\n",
             name.c_str(), numberOfSimilarityActivities, levelsOfSimilarity);
    }
    cropSimilarities.resize(numberOfSimilarityActivities, levelsOfSimilarity);
    cropSimilarities.readValues(in.get(), "crop similarities");
    in.reset();
    // Identifiers are used as integers.
    for (int a = 0; a < numberOfSimilarityActivities; ++a)
        for (int l = 0; l < levelsOfSimilarity; ++l) {
            const double id = cropSimilarities.getValue(a, l);
            // The open bounds admit exactly those values whose integer part fits a 32-bit int,
            // since converting anything outside is undefined. Writing the test as a negation also
            // catches NaN, for which both comparisons are false.
            if (!(id > -2147483649.0 && id < 2147483648.0)) {
                fail("Error when reading %s\nCluster identifier [%g] of activity[%d] at level[%d] is no integer\n",
                     name.c_str(), id, a, l);
            }
        }
    if (settings.getTestFlag(TestFlag::WriteInputsBack))
        writeCropSimilarities(settings.getOUTDIR() + "/out/test/CropSimilarity" +
                              std::to_string(calendar.getCurrentModelPeriod()) + ".tst");
}

void CropGrowthHandler::writeCropSimilarities(const std::string& fileName) const {
    OutputFile out(fileName, "w");
    if (!out) {
        failWriting("Error when writing %s\n", fileName.c_str());
    }
    std::fprintf(out.get(), "Levels of similarity\t%d\n\n", levelsOfSimilarity);
    std::fprintf(out.get(), "Matrix of crop similarities\n");
    cropSimilarities.write(out.get());
}

// Counts the distinct identifiers of each column by sorting a copy and counting the changes: 3, 1,
// 3, 2 becomes 1, 2, 3, 3 and gives 3 clusters. It needs the matrix from readCropSimilarities()
// and must run before createCropSimilarityTree(), which sizes its iterator lists with these
// counts.
void CropGrowthHandler::countClustersPerLevel() {
    clustersPerLevel.resizeAndFill(levelsOfSimilarity, 1, 0.0);
    std::vector<int> ids(static_cast<std::size_t>(numberOfSimilarityActivities));
    for (int l = 0; l < levelsOfSimilarity; ++l) {
        for (int a = 0; a < numberOfSimilarityActivities; ++a)
            ids[static_cast<std::size_t>(a)] = static_cast<int>(cropSimilarities.getValue(a, l));
        std::sort(ids.begin(), ids.end());
        int count = 0;
        int previous = -1;
        for (int id : ids)
            if (id != previous) {
                ++count;
                previous = id;
            }
        // The count stays 0 when there are no rows, or when every identifier equals -1, the value
        // that previous starts with.
        if (count == 0) {
            fail(
                "Error in <countClustersPerLevel()>\nCannot find any cluster in crop similarity level[%d]\n%s: "
                "level %d lists no activity\n",
                l, settings.getFullTevraFilename(4, 1117, -1, -1, -1, -1, -1, -1).c_str(), l);
        }
        clustersPerLevel.setVectorValue(l, count);
    }
}

// Builds one top node per level, its clusters as children and the activities as leaves. Clusters
// are numbered by first appearance, not by identifier: the column 7, 3, 7 makes 7 cluster 0 with
// leaves "0" and "2", and 3 cluster 1 with leaf "1". That position is what iterClusters,
// clusterIndices and the tables of averages are indexed by.
void CropGrowthHandler::createCropSimilarityTree() {
    iterLevels.assign(static_cast<std::size_t>(levelsOfSimilarity), pre_order_iterator());
    iterClusters.assign(static_cast<std::size_t>(levelsOfSimilarity), {});
    for (int l = 0; l < levelsOfSimilarity; ++l)
        iterClusters[static_cast<std::size_t>(l)].assign(static_cast<std::size_t>(clustersPerLevel.getValue(l)),
                                                         pre_order_iterator());
    iterTreeBegin = cropSimilarityTree.begin();
    for (int l = 0; l < levelsOfSimilarity; ++l) {
        const auto L = static_cast<std::size_t>(l);
        const int clusters = static_cast<int>(clustersPerLevel.getValue(l));
        // Inserting before end() places the level beside the earlier levels at the top of the
        // tree, not below one of them.
        iterLevels[L] = cropSimilarityTree.insert(cropSimilarityTree.end(), levelName(l));
        // Cluster nodes of this level by identifier, beside the tree's own
        // order, so that each row finds its cluster without a search.
        std::vector<std::pair<int, int>> known;  // (identifier, position), sorted by identifier
        int k = 0;
        for (int a = 0; a < numberOfSimilarityActivities; ++a) {
            const int id = static_cast<int>(cropSimilarities.getValue(a, l));
            // Stored positions start at 0, so the pair (id, -1) sorts before any entry with the
            // same identifier. The search therefore lands on that entry if it exists, and
            // otherwise on the place where it belongs.
            auto it = std::lower_bound(known.begin(), known.end(), std::make_pair(id, -1));
            int position = 0;
            if (it == known.end() || it->first != id) {
                ++k;
                // Keeps the write to iterClusters below within the size taken from
                // clustersPerLevel, in case the two ways of counting disagree.
                if (k > clusters) {
                    fail(
                        "Error in <createCropSimilarityTree()>\nFound %d clusters but should have only %d\n%s: "
                        "level %d of the crop similarities, row %d (cluster %d)\n",
                        k, clusters, settings.getFullTevraFilename(4, 1117, -1, -1, -1, -1, -1, -1).c_str(), l, a, id);
                }
                iterFound = cropSimilarityTree.append_child(iterLevels[L], levelName(l) + "clu" + std::to_string(id));
                iterClusters[L][static_cast<std::size_t>(k - 1)] = iterFound;
                position = k - 1;
                // Inserting at the place found by the search keeps the list sorted, which the next
                // lower_bound relies on.
                known.insert(it, {id, position});
            } else {
                position = it->second;
            }
            // The leaf text is the matrix row of the activity; createClusterIndices() and
            // retrieveActivityIDsInCluster() convert it back to a number.
            cropSimilarityTree.append_child(iterClusters[L][static_cast<std::size_t>(position)], std::to_string(a));
        }
    }
    if (settings.getTestFlag(TestFlag::WriteInputsBack)) {
        std::printf("Info: printing full tree of cop similarities:\n");
        printTree(cropSimilarityTree, cropSimilarityTree.begin(), cropSimilarityTree.end());
    }
}

// Turns the tree round into a table from activity and level to cluster position, so that the
// estimates need no search. It depends on the level iterators set by createCropSimilarityTree().
void CropGrowthHandler::createClusterIndices() {
    clusterIndices.resizeAndFill(numberOfSimilarityActivities, levelsOfSimilarity, 0.0);
    for (int l = 0; l < levelsOfSimilarity; ++l) {
        // One walk over the level's subtree gives every activity's cluster.
        std::vector<int> positions(static_cast<std::size_t>(numberOfSimilarityActivities), -1);
        int cluster = -1;
        const pre_order_iterator level = iterLevels[static_cast<std::size_t>(l)];
        // Both loops run over direct children only: first the clusters of the level, then the
        // leaves of one cluster. Clusters were appended in order of their position, so counting
        // them here yields the same numbers as in iterClusters.
        for (auto c = cropSimilarityTree.begin(level); c != cropSimilarityTree.end(level); ++c) {
            ++cluster;
            for (auto leaf = cropSimilarityTree.begin(c); leaf != cropSimilarityTree.end(c); ++leaf) {
                int a = -1;
                // Only the first cluster that lists an activity counts, which agrees with
                // getClusterIndexOfActivity(), where the first match returns.
                if (toInt(*leaf, a) && a >= 0 && a < numberOfSimilarityActivities &&
                    positions[static_cast<std::size_t>(a)] == -1)
                    positions[static_cast<std::size_t>(a)] = cluster;
            }
        }
        for (int a = 0; a < numberOfSimilarityActivities; ++a) {
            const int c = positions[static_cast<std::size_t>(a)];
            // A position still at -1 means that no leaf of this level names the activity.
            if (c < 0 || c >= static_cast<int>(clustersPerLevel.getValue(l))) {
                fail("Error in <createClusterIndices()>\nCannot retrieve identify cluster[%d][%d]\n", a, l);
            }
            clusterIndices.setValue(a, l, c);
        }
    }
}

// Finds the cluster position of a single activity by searching the tree, and gives -1 for an
// unknown level or activity. The cost grows with the size of the level, whereas clusterIndices
// answers by direct access.
int CropGrowthHandler::getClusterIndexOfActivity(int activity, int level) const {
    if (level < 0 || level >= static_cast<int>(iterLevels.size())) return -1;
    const pre_order_iterator node = iterLevels[static_cast<std::size_t>(level)];
    int counter = -1;
    for (auto c = cropSimilarityTree.begin(node); c != cropSimilarityTree.end(node); ++c) {
        ++counter;
        for (auto leaf = cropSimilarityTree.begin(c); leaf != cropSimilarityTree.end(c); ++leaf) {
            int a = -1;
            if (toInt(*leaf, a) && a == activity) return counter;
        }
    }
    return -1;
}

int CropGrowthHandler::retrieveActivityIDsInCluster(int level, int cluster, MatrixDouble& ids) const {
    // Both lookups use at(), so an index out of range throws instead of reading past the lists.
    const pre_order_iterator node =
        iterClusters.at(static_cast<std::size_t>(level)).at(static_cast<std::size_t>(cluster));
    const int n = tree<std::string>::number_of_children(node);
    ids.resizeAndFill(n, 1, -1.0);
    int i = 0;
    for (auto leaf = cropSimilarityTree.begin(node); leaf != cropSimilarityTree.end(node); ++leaf, ++i) {
        int a = 0;
        if (!toInt(*leaf, a)) {
            fail("Error in <retrieveActivityIDsInCluster()>\nConversion from string to integer failed\n");
        }
        ids.setVectorValue(i, a);
    }
    return 0;
}

// Averages expected and actual yields over the same members, namely those with an actual yield,
// because their ratio would otherwise compare different crops. With expected yields 4, 6, 8 and
// actual yields 2, -1, 4 the second member drops out, and the averages are 6 and 3. If no member
// is left, both averages become -1 and the result is false.
bool CropGrowthHandler::clusterAverages(int level, int cluster, const MatrixDouble& expected,
                                        const MatrixDouble& actual, double& averageExpected,
                                        double& averageActual) const {
    MatrixDouble ids;
    retrieveActivityIDsInCluster(level, cluster, ids);
    double sumE = 0.0, sumY = 0.0;
    int n = 0;
    for (int k = 0; k < ids.rows(); ++k) {
        const int a = static_cast<int>(ids.getValue(k));
        // The length is tested first, since an activity number from the tree may lie beyond the
        // yield vector.
        if (a >= actual.length() || actual.getValue(a) == -1.0) continue;
        sumE += expected.getValue(a);
        sumY += actual.getValue(a);
        ++n;
    }
    if (n < 1) {
        averageExpected = -1.0;
        averageActual = -1.0;
        return false;
    }
    averageExpected = sumE / n;
    averageActual = sumY / n;
    return true;
}

// Looks up the averages of the activity's cluster and computes them on first use. In the tables -2
// means not computed yet and -1 means computed without any grown member, so an empty cluster is
// not walked again. Returns 0 if both averages can be used, otherwise 3.
int CropGrowthHandler::getExpectedAverageYield(int activity, int level, double& averageExpected, double& averageActual,
                                               std::vector<MatrixDouble>& expectedAverages,
                                               std::vector<MatrixDouble>& actualAverages, const MatrixDouble& expected,
                                               const MatrixDouble& actual) const {
    const int c = static_cast<int>(clusterIndices.getValue(activity, level));
    MatrixDouble& e = expectedAverages[static_cast<std::size_t>(level)];
    MatrixDouble& y = actualAverages[static_cast<std::size_t>(level)];
    averageExpected = e.getValue(c);
    averageActual = y.getValue(c);
    if (averageExpected == -2.0 || averageActual == -2.0) {
        // The boolean result is not needed, because a cluster without grown members already shows
        // as -1 in both averages.
        clusterAverages(level, c, expected, actual, averageExpected, averageActual);
        e.setVectorValue(c, averageExpected);
        y.setVectorValue(c, averageActual);
    }
    return (averageExpected != -1.0 && averageActual != -1.0) ? 0 : 3;
}

namespace {
// Scales the cluster's actual average by how the crop's own expectation compares with the
// cluster's: averages 6 and 3 with an own expectation of 8 give 3 * 8 / 6 = 4. An expected average
// of 0 gives 0 instead of a division by zero. Negative results are raised to 0, so an estimate can
// never be taken for the marker -1.
double scaledEstimate(double averageExpected, double averageActual, double ownExpected) {
    const double ratio = averageExpected == 0.0 ? 0.0 : ownExpected / averageExpected;
    const double estimate = averageActual * ratio;
    return estimate < 0.0 ? 0.0 : estimate;
}
}  // namespace

// Returns -1 if nobody in the cluster has an actual yield, which tells the caller to try the next
// level.
double CropGrowthHandler::estimateActualYieldFromAverages(int activity, int level,
                                                          std::vector<MatrixDouble>& expectedAverages,
                                                          std::vector<MatrixDouble>& actualAverages,
                                                          const MatrixDouble& expected,
                                                          const MatrixDouble& actual) const {
    double averageExpected = 0.0, averageActual = 0.0;
    if (getExpectedAverageYield(activity, level, averageExpected, averageActual, expectedAverages, actualAverages,
                                expected, actual) != 0)
        return -1.0;
    return scaledEstimate(averageExpected, averageActual, expected.getValue(activity));
}

// Applies the same formula without the tables of averages, so the cluster is walked again at each
// call.
double CropGrowthHandler::estimateActualYield(int activity, int level, const MatrixDouble& expected,
                                              const MatrixDouble& actual) const {
    const int c = static_cast<int>(clusterIndices.getValue(activity, level));
    double averageExpected = 0.0, averageActual = 0.0;
    if (!clusterAverages(level, c, expected, actual, averageExpected, averageActual)) return -1.0;
    return scaledEstimate(averageExpected, averageActual, expected.getValue(activity));
}

namespace {
// Every crop without actual yield (-1 in the snapshot) gets the first
// estimate the similarity levels give, else its expected yield (reported
// under the yield test flags).
template <class Estimate>
void fillMissingYields(const SettingsHandler& settings, int levels, int agentId, const MatrixDouble& expected,
                       const MatrixDouble& snapshot, MatrixDouble& actual, Estimate estimateAtLevel) {
    const bool report = settings.getTestFlag(TestFlag::YieldsAroundEstimation) ||
                        settings.getTestFlag(TestFlag::ExpectedAndActualYields);
    for (int i = 0; i < actual.length(); ++i) {
        // The test reads the snapshot and the result goes to actual, so yields that were known at
        // the start are left unchanged.
        if (snapshot.getValue(i) != -1.0) continue;
        double estimate = -1.0;
        // Levels are tried from 0 upwards and the first estimate wins, so the order of the columns
        // in the similarity file sets the priority.
        for (int l = 0; l < levels && estimate == -1.0; ++l) estimate = estimateAtLevel(i, l);
        if (estimate == -1.0) {
            if (report) {
                warn(
                    "Info from <CropGrowthHandler::estimateYieldsForMissingCrops>\nCould not estimate crop yield[%d] "
                    "for agent[%d]\nWill use expected yield instead\n",
                    i, agentId);
            }
            estimate = expected.getValue(i);
        }
        actual.setVectorValue(i, estimate);
    }
}
}  // namespace

void CropGrowthHandler::estimateYieldsForMissingCrops(int agentId, const MatrixDouble& expected,
                                                      MatrixDouble& actual) const {
    // Without similarity levels actual is left as it came, and crops without a yield keep their
    // -1.
    if (levelsOfSimilarity <= 0) return;
    const int n = actual.length();
    if (n == 0) return;
    // Averages come from the snapshot: estimates never feed other estimates.
    const MatrixDouble snapshot(actual);
    // The tables live for one call only, because the averages depend on the yields of this one
    // agent.
    std::vector<MatrixDouble> expectedAverages(static_cast<std::size_t>(levelsOfSimilarity));
    std::vector<MatrixDouble> actualAverages(static_cast<std::size_t>(levelsOfSimilarity));
    for (int l = 0; l < levelsOfSimilarity; ++l) {
        const int clusters = static_cast<int>(clustersPerLevel.getValue(l));
        // -2 marks every cluster as not computed; getExpectedAverageYield() replaces it on first
        // use.
        expectedAverages[static_cast<std::size_t>(l)].resizeAndFill(clusters, 1, -2.0);
        actualAverages[static_cast<std::size_t>(l)].resizeAndFill(clusters, 1, -2.0);
    }
    fillMissingYields(settings, levelsOfSimilarity, agentId, expected, snapshot, actual, [&](int i, int l) {
        return estimateActualYieldFromAverages(i, l, expectedAverages, actualAverages, expected, snapshot);
    });
}

// Does the same work as estimateYieldsForMissingCrops() from the same kind of snapshot, but
// computes the cluster averages anew for each crop and level it tries.
void CropGrowthHandler::estimateYieldsForMissingCropsUncached(int agentId, const MatrixDouble& expected,
                                                              MatrixDouble& actual) const {
    if (levelsOfSimilarity <= 0) return;
    const int n = actual.length();
    if (n == 0) return;
    const MatrixDouble snapshot(actual);
    fillMissingYields(settings, levelsOfSimilarity, agentId, expected, snapshot, actual,
                      [&](int i, int l) { return estimateActualYield(i, l, expected, snapshot); });
}

void CropGrowthHandler::printTree(const tree<std::string>& t, const pre_order_iterator& from,
                                  const pre_order_iterator& to) const {
    if (!t.is_valid(from)) return;
    // Indentation is measured from the first node, so a subtree starts at the left margin whatever
    // its depth in the whole tree.
    const int base = tree<std::string>::depth(from);
    std::printf("-----\n");
    for (pre_order_iterator it = from; it != to && it.get_node() != nullptr; ++it) {
        for (int d = base; d < tree<std::string>::depth(it); ++d) std::printf("  ");
        std::printf("%s\n", it->c_str());
        std::fflush(stdout);
    }
    std::printf("-----\n");
}
