// The asset rules of special model 1 for generated farm households:
// irrigation technology booked with head and plot units, in chunks of the
// minimum investment size; machinery topped up to the area of soil type 0
// under irrigation technology; the upper bounds for hiring machinery and
// peak labour.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>

#include "base/ErrorChannel.h"
#include "base/FormatText.h"
#include "base/SettingsHandler.h"
#include "population/ClusterAssetWork.h"
#include "population/ClusterHousehold.h"
#include "population/cluster.h"
#include "population/s_liste.h"
#include "population/segment.h"

namespace {
// Network object types of the head and plot units of irrigation technology
// per lottery type; (-1, -1) for a type without them.
std::pair<int, int> headAndPlotTypes(int lotteryType) {
    // Types 3 and 4 are irrigation technology in specialModel1Rules too, but they fall to the
    // default here, so callers test for a negative head type before they book any unit.
    switch (lotteryType) {
        case 12:
        case 15: return {19, 20};
        case 13: return {21, 22};
        case 14: return {23, 24};
        case 16: return {17, 18};
        default: return {-1, -1};
    }
}
}  // namespace

// Resolves the network object type through the household's current segment, so the same type can
// give another ID once the household has changed segment. The ID is returned because callers need
// it for the statistics, which are not touched here.
int ccluster::bookObjectOfType(ClusterHousehold& household, int type, double units) {
    const int objectID = household.getSegment()->getObjectIdOfType(type);
    bookOwned(household, objectID, units);
    return objectID;
}

// Applies the rule for one asset's type and adds its effects to `work`. specialModel1Additions
// reads the sums afterwards, so it has to run once all assets of the household have passed through
// here with the same `work`.
void ccluster::specialModel1Rules(ClusterHousehold& household, AssetWork& work, int type, int objectID, int soil,
                                  double minimumSize, double landPerUnit, double units) {
    const bool screen = runSettings.getTestFlag(TestFlag::WriteInputsBack);
    const double u = units;
    // Head unit once, plot units as given, the message and the statistics of
    // both.
    auto headAndPlot = [&](int headObject, int plotObject) {
        // The lambda books nothing; both units must already be in the inventory. It reports and
        // counts the full area u, not a chunk.
        if (screen) {
            std::printf("\n%f ha advanced irrigation technology (head[%d] plot[%d]) assigned\n", u, headObject,
                        plotObject);
            household.printAssets(-1);
        }
        if (work.log)
            std::fprintf(work.log, "\n%f ha advanced irrigation technology (head[%d] plot[%d]) assigned\n", u,
                         headObject, plotObject);
        addToObjectStatistics(household, headObject, 1.0);
        if (screen) std::printf("... head unit updated in statistics");
        addToObjectStatistics(household, plotObject, u);
        if (screen) std::printf("... plot unit updated in statistics");
    };

    switch (type) {
        case 3:
        case 12:
        case 13:
        case 14: {
            // The check comes first because soil is used as a vector index on the next line.
            checkSoilIndex(soil, runSettings.getTypen(), objectID, household.getFstID(),
                           household.getSegment()->getNetworkFileName());
            work.blockedAreaByType[static_cast<std::size_t>(soil)] += u;
            // Four units per 30 ha, so 15 ha add 2.0. specialModel1Additions merely tests whether
            // the sum is above zero and works out the number of machines from the blocked area.
            work.irrigationTechnologyIndicator += 4.0 * u / 30.0;
            work.useLand(soil, u * landPerUnit);
            // This is an assignment: units that type 10 added before are replaced, while those
            // that come later are added on top.
            work.hiringMachineryT2Bound = 50000.0;
            // Takes the larger value instead of a sum: 20 ha ask for 15, and a second asset of 10
            // ha leaves the bound at 15. Type 5 adds to the same bound, so the result depends on
            // the order of the assets.
            work.peakLaborBound = std::max(work.peakLaborBound, 0.75 * u);
            const auto [headType, plotType] = headAndPlotTypes(type);
            // Roughly the number of chunks to expect, used to widen the loop limit below. The test
            // for zero avoids a division by zero.
            const int chunkLimit = minimumSize != 0.0 ? static_cast<int>(u / minimumSize) : 0;
            double remaining = u;
            int count = 0;
            int headObject = -1;
            int plotObject = -1;
            while (remaining > 0.0) {
                // Guards against a loop that makes no progress. With a minimum size of 0 each
                // chunk would be 0 and remaining would never shrink.
                if (count == runSettings.getMaxloop() + chunkLimit)
                    fail(
                        "Error agent[%d]: vintage of object[%d] could not be assigned\nCheck minimum investment "
                        "size[%f] in network file\n",
                        household.getFstID(), objectID, minimumSize);
                // The last chunk takes all that is left once no more than two minimum sizes
                // remain, so no piece below the minimum is split off. With u = 10 and a minimum of
                // 3 the chunks are 3, 3 and 4. An area below the minimum is booked whole.
                const double chunk = remaining > 2.0 * minimumSize ? minimumSize : remaining;
                bookOwned(household, objectID, chunk);
                if (headType >= 0) {
                    // One head unit serves all chunks, while plot units are booked chunk by chunk.
                    // The statistics call is also limited to the first pass, since it already
                    // counts the full u and would count it again for every further chunk.
                    if (count == 0) headObject = bookObjectOfType(household, headType, 1.0);
                    plotObject = bookObjectOfType(household, plotType, chunk);
                    if (count == 0) headAndPlot(headObject, plotObject);
                }
                remaining -= chunk;
                // A remainder below the smallest size counts as nothing, so rounding in the
                // subtraction cannot lead to one more tiny booking.
                if (runSettings.getMinumfang() > remaining) remaining = 0.0;
                ++count;
            }
            break;
        }
        case 4:
        case 15:
        case 16: {
            checkSoilIndex(soil, runSettings.getTypen(), objectID, household.getFstID(),
                           household.getSegment()->getNetworkFileName());
            // This group is booked in one piece and leaves the irrigation indicator and the hiring
            // bound alone. Its area still counts towards the machinery top-up if another asset has
            // raised the indicator.
            work.blockedAreaByType[static_cast<std::size_t>(soil)] += u;
            work.useLand(soil, u * landPerUnit);
            work.peakLaborBound = std::max(work.peakLaborBound, 1.5 * u);
            bookOwned(household, objectID, u);
            const auto [headType, plotType] = headAndPlotTypes(type);
            if (headType >= 0) {
                const int headObject = bookObjectOfType(household, headType, 1.0);
                const int plotObject = bookObjectOfType(household, plotType, u);
                headAndPlot(headObject, plotObject);
            }
            break;
        }
        case 7:
        case 8:
        case 26:
            bookOwned(household, objectID, u);
            // The cast drops fractions, so 2.7 units count as 2 when specialModel1Additions works
            // out what is missing.
            if (type == 8) work.machineryT2Count += static_cast<int>(u);
            if (type == 26) work.basicImplementsCount += static_cast<int>(u);
            break;
        case 6: bookOwned(household, objectID, u); break;
        // Types 5 and 10 are not booked here. They raise a bound, which specialModel1Additions
        // books as units of the same type.
        case 5: work.peakLaborBound += u; break;
        case 10: work.hiringMachineryT2Bound += u; break;
        default: break;
    }
}

void ccluster::specialModel1Additions(ClusterHousehold& household, AssetWork& work, const s_liste& network) {
    const bool screen = runSettings.getTestFlag(TestFlag::WriteInputsBack);
    // Books `units` of the object of the network type, says so, counts them
    // in the statistics and, when asked, moves the household to the object's
    // segment.
    auto addUnits = [&](int type, int units, const std::string& screenText, const std::string& logText,
                        bool moveSegment) {
        const int objectID = bookObjectOfType(household, type, units);
        if (screen) {
            std::fputs(screenText.c_str(), stdout);
            household.printAssets(-1);
        }
        if (work.log) std::fputs(logText.c_str(), work.log);
        addToObjectStatistics(household, objectID, units);
        if (screen && moveSegment) std::printf("... and updated in statistics");
        if (moveSegment) {
            // The household moves only towards a lower segment ID: an object with innovativeness 1
            // takes it from segment 3 to 1, but a household in segment 0 stays. ID and pointer are
            // set together so that they keep naming the same segment.
            const int innovativeness = household.getSegment()->getObject(objectID).innovativeness;
            if (innovativeness < household.getSegmentID()) {
                if (screen) std::printf("Segment[%d] (before) ", household.getSegmentID());
                household.setSegmentID(innovativeness);
                household.setSegment(network.getSegment(innovativeness));
                if (screen) std::printf("Segment[%d] (after)\n", household.getSegmentID());
            }
        }
    };

    int missingMachineryT2 = 0;
    int missingBasicImplements = 0;
    const double area = work.blockedAreaByType.empty() ? 0.0 : work.blockedAreaByType[0];
    // Both conditions must hold, and exactly 5 ha of soil type 0 is not enough.
    if (work.irrigationTechnologyIndicator > 0.0 && area > 5.0) {
        // Four units for every started 30 ha: 31 ha give 2 steps and n = 8. With 5 units of
        // machineryT2 already counted, 3 are missing; a surplus is cut to 0.
        const int n = 4 * static_cast<int>(std::ceil(area / 30.0));
        missingMachineryT2 = std::max(n - work.machineryT2Count, 0);
        missingBasicImplements = std::max(n - work.basicImplementsCount, 0);
    }
    if (missingMachineryT2 > 0) {
        const std::string text = formatText("\n%d additional units of machineryT2 assigned\n", missingMachineryT2);
        addUnits(8, missingMachineryT2, text, text, true);
    }
    if (missingBasicImplements > 0) {
        const std::string text =
            formatText("\n%d additional units of basic implements assigned\n", missingBasicImplements);
        // If the machineryT2 call above moved the household, this one looks up its object in the
        // new segment.
        addUnits(26, missingBasicImplements, text, text, true);
    }
    // Bounds are booked in whole units, rounded up, and do not move the household to another
    // segment.
    if (work.hiringMachineryT2Bound > 0.0)
        addUnits(10, static_cast<int>(std::ceil(work.hiringMachineryT2Bound)),
                 "\nupper bound for hiring machineryT2 increased", "\nupper bound for hiring machineryT2 increased\n",
                 false);
    // For example, 30 ha of type 12 alone give a bound of 22.5, booked as 23 units.
    if (work.peakLaborBound > 0.0)
        addUnits(5, static_cast<int>(std::ceil(work.peakLaborBound)),
                 "\nupper bound for hiring of peak labor increased",
                 "\nupper bound for hiring of peak labor increased\n", false);
}
