// The generating operations of a survey cluster: the members of a new farm
// household, drawn from the cluster's sex-age lotteries or copied from its
// actual survey data.
#include <cstdio>
#include <vector>

#include "base/ErrorChannel.h"
#include "base/FormatText.h"
#include "base/SettingsHandler.h"
#include "control/RandomNumbers.h"
#include "population/ClusterHousehold.h"
#include "population/c_liste.h"
#include "population/cluster.h"
#include "population/s_liste.h"
#include "utilities/NumericHelpers.h"

namespace {
// One member of a draw, kept aside until the draw is accepted so that a
// rejected draw leaves nothing in the household.
struct DrawnMember {
    int age;
    // Points into the cluster's own table of groups and owns nothing; the table must not be
    // resized while a draw is pending.
    const sexAgeGroup* group;
};

// Counts of one draw for the plausibility tests.
struct DrawCounts {
    // Each member is counted once by age class and once by sex, so adults plus children equals
    // sex1 plus sex0.
    int adults = 0;
    int children = 0;
    int sex1 = 0;
    int sex0 = 0;
    int adultsSex1 = 0;
    int adultsSex0 = 0;
};

// Plausibility of a drawn household under special models 3 and 4; any other
// model accepts every draw.
bool acceptable(const DrawCounts& n, int model) {
    if (model != 3 && model != 4) return true;
    const bool m4 = model == 4;
    // A household needs at least one adult and one member of sex 1, whatever the ratios say.
    if (n.adults == 0 || n.sex1 == 0) return false;
    // Without children there is no ratio to test and no division by zero. The limits themselves
    // are allowed: under model 4, one adult with 5 children gives 0.2 and passes, with 6 it fails.
    if (n.children > 0) {
        const double ratio = static_cast<double>(n.adults) / n.children;
        if (ratio < (m4 ? 0.2 : 0.33) || ratio > (m4 ? 4.0 : 7.0)) return false;
    }
    if (n.sex0 > 0) {
        const double ratio = static_cast<double>(n.sex1) / n.sex0;
        // Only model 4 has a lower limit here: 1 to 8 gives 0.125 and passes, 1 to 9 is rejected.
        if (m4 && ratio < 0.125) return false;
        if (ratio > (m4 ? 5.0 : 6.0)) return false;
    }
    // The ratio of the adults is tested in both directions, each time only if the divisor is not
    // zero, so adults of a single sex pass. Under model 4, up to 4 adults of sex 0 per adult of
    // sex 1 are accepted, and up to 3 the other way round.
    if (n.adultsSex1 > 0 && static_cast<double>(n.adultsSex0) / n.adultsSex1 > (m4 ? 4.0 : 6.0)) return false;
    if (n.adultsSex0 > 0 && static_cast<double>(n.adultsSex1) / n.adultsSex0 > (m4 ? 3.0 : 5.0)) return false;
    return true;
}
}  // namespace

// Each attempt fills a local list and the household's row of the distribution table. The household
// itself receives its members only after an attempt has been accepted.
void ccluster::assignFamMembers(ClusterHousehold& household, const c_liste& population, int sectorSeed) {
    if (runSettings.getTestFlag(TestFlag::WriteInputsBack))
        std::printf("\nNext AgentF[%d][%d] Segment[%d][%d] Cluster [%d][%d]\n", household.getAgentID(),
                    household.getCatchmentID(), household.getNetworkID(), household.getSegmentID(), popId, cluId);
    const bool lotteries = runSettings.getInputLt2() != 1;
    const bool fullDemography = runSettings.getDemographyMdl() != 0;
    const int assetRow = lotteries ? -1 : getAssetRowOfFarmstead(household.getFstID());
    // Opened once, ahead of the loop, so that a repeated attempt overwrites the same row instead
    // of using up another.
    const int row = openDistribRow(household.getAgentID(), household.getSectorID());
    const int adultAge = population.getAdultAge();
    const int maxLoop = runSettings.getMaxloop();

    std::vector<DrawnMember> drawn;
    int attempts = 0;
    for (;;) {
        ++attempts;
        // The count is raised before the test, so a limit of 100 allows 99 attempts and a limit of
        // 1 stops the run before the first, even with survey data.
        if (attempts == maxLoop) {
            fail("Error Agent[%d][%d] in Cluster[%d][%d]: MAXLOOP[%d] reached in assignFamMembers()\n",
                 household.getAgentID(), household.getSectorID(), popId, cluId, maxLoop);
        }
        drawn.clear();
        DrawCounts counts;
        // The order of these values is the order of the table's leading columns, and
        // distribLeadingColumns must not exceed the 8 entries.
        const double leading[8] = {static_cast<double>(sectorSeed),
                                   static_cast<double>(popId),
                                   static_cast<double>(cluId),
                                   static_cast<double>(household.getCatchmentID()),
                                   static_cast<double>(household.getAgentID()),
                                   static_cast<double>(household.getFstID()),
                                   static_cast<double>(household.getSectorID()),
                                   static_cast<double>(household.getNumberOfPlots())};
        for (int c = 0; c < distribLeadingColumns; ++c) distrib.setValue(row, c, leading[c]);
        for (int g = 0; g < numberSexAgeGroups; ++g) {
            const sexAgeGroup& group = sexagegroups[static_cast<std::size_t>(g)];
            const double value = lotteries ? drawFromLottery(sexAgeLottery, g, 0, MAX_LOTTERY_STAGES)
                                           : assetMatrix.getValue(assetRow, distribLeadingColumns + g);
            const int n = intFromFileValue(
                value, lotteries ? "the sex-age lottery of " + fileName : "the asset matrix of cluster " + fileName,
                lotteries ? g : assetRow, lotteries ? -1 : distribLeadingColumns + g);
            checkDistribRow(household.getAgentID(), household.getSectorID(), row);
            // Every group is written in each attempt, zeros included, so no count of a rejected
            // attempt remains.
            distrib.setValue(row, distribLeadingColumns + g, n);
            for (int i = 0; i < n; ++i) {
                // The fraction is cut off before the lower bound is added: bounds of 20 and 30
                // with a draw of 0.55 give 25. Equal bounds give that age itself.
                const int age = group.ageLower + static_cast<int>(random.draw() * (group.ageUpper - group.ageLower));
                // A career's tables cover the ages 0 to lifespan - 1; a group
                // whose bounds both equal the lifespan would draw past them.
                const int lifespan = population.getLifeSpanOfCareer(group.career);
                if (age >= lifespan) {
                    fail(
                        "Error Agent[%d][%d] in Cluster[%d][%d]: drawn age %d of SexAgeGroup[%d] is not below the "
                        "lifespan (%d) of career [%d]\nCheck the age bounds in cluster file '%s'\n",
                        household.getAgentID(), household.getSectorID(), popId, cluId, age, g, lifespan, group.career,
                        fileName.c_str());
                }
                drawn.push_back({age, &group});
                const bool adult = age >= adultAge;
                const bool sex1 = group.sex == 1;
                (adult ? counts.adults : counts.children) += 1;
                (sex1 ? counts.sex1 : counts.sex0) += 1;
                if (adult) (sex1 ? counts.adultsSex1 : counts.adultsSex0) += 1;
            }
        }
        // Survey data are accepted untested, since another pass would only read the same counts
        // again.
        if (!lotteries || acceptable(counts, runSettings.getSpeclMdl())) break;
    }

    for (const DrawnMember& m : drawn) {
        if (fullDemography)
            household.addHouseholdMemberWithMark(m.age, m.group->sex, 0, m.group->career, m.group->married);
        else
            household.addHouseholdMember(m.age, m.group->sex, 0, m.group->career);
    }
    const int total = static_cast<int>(drawn.size());
    household.setNumberOfFamilyMembers(total);
    if (runSettings.getTestFlag(TestFlag::WriteInputsBack))
        std::printf("Lottery starts -- %d family members assigned\n", total);
}

// With lotteries each call is a new draw, so a caller that needs the value twice must keep it;
// addLiquidity relies on this to redraw. Survey data give the same value on each call.
double cluster::reservedRowValue(const ClusterHousehold& household, int row) const {
    if (runSettings.getInputLt2() != 1)
        return drawFromLottery(assetLottery, row, lotteryLeadingColumns, MAX_LOTTERY_STAGES);
    return assetMatrix.getValue(getAssetRowOfFarmstead(household.getFstID()),
                                distribLeadingColumns + numberSexAgeGroups + row);
}

// Replaces the cell's content. With 8 leading columns and 10 sex-age groups, lottery row 3 goes to
// column 21.
void cluster::recordInDistrib(const ClusterHousehold& household, int row, double value) {
    const int distribRow = distribHeaderRows + lastRow;
    checkDistribRow(household.getAgentID(), household.getSectorID(), distribRow);
    distrib.setValue(distribRow, distribLeadingColumns + numberSexAgeGroups + row, value);
}

// Draws or reads the value once and records that same value. The message is a format that must
// take three integers in this order: farmstead, population and cluster.
double ccluster::reservedValue(const ClusterHousehold& household, int typeCode, const char* missingMessage) {
    const int row = getLotteryRowOfType(typeCode);
    if (row < 0) {
        // The reserved rows of the asset lottery carry negative types.
        const std::string message =
            formatText(missingMessage, household.getFstID(), popId, cluId) +
            formatText("%s: no row of the asset lottery has type %d\n", fileName.c_str(), typeCode);
        // Passed as an argument and not as the format, so that a percent sign in the file name is
        // not read as a conversion.
        fail("%s", message.c_str());
    }
    const double value = reservedRowValue(household, row);
    recordInDistrib(household, row, value);
    return value;
}

int ccluster::reservedIntValue(const ClusterHousehold& household, int typeCode, const char* missingMessage) {
    const double value = reservedValue(household, typeCode, missingMessage);
    // Needs no test for a missing row, because reservedValue has already stopped the run in that
    // case. The table holds the value as it was before the conversion to an integer.
    const int row = getLotteryRowOfType(typeCode);
    if (runSettings.getInputLt2() != 1) return intFromFileValue(value, "the asset lottery of " + fileName, row, -1);
    return intFromFileValue(value, "the asset matrix of cluster " + fileName,
                            getAssetRowOfFarmstead(household.getFstID()),
                            distribLeadingColumns + numberSexAgeGroups + row);
}

// With lotteries each characteristic is a draw, so changing the order of the calls changes the
// values that follow.
void ccluster::assignCharacteristicsToAgent(ClusterHousehold& household, const s_liste& network,
                                            const FirstMarketFacts& market) {
    // Read before the demography model is asked, so the row of type -1 is required and recorded
    // even where the head's value goes unused.
    const int head =
        reservedIntValue(household, -1, "Info: agent[%d]: no 'HH head' found in input file of cluster[%d][%d]\n");
    if (runSettings.getDemographyMdl() != 0) {
        household.initializeHousehold();
    } else {
        household.initializeHouseholdHead(head);
    }

    const int innovativeness = reservedIntValue(
        household, -2, "Error for agent[%d]: no 'innovativeness' found in input file of cluster[%d][%d]\n");
    // Moves the household only to a lower segment number: 3 with an innovativeness of 1 becomes 1,
    // while 1 with 2 stays. Number and pointer change together.
    if (household.getSegmentID() > innovativeness) {
        household.setSegmentID(innovativeness);
        household.setSegment(network.getSegment(innovativeness));
    }

    const int expectations = reservedIntValue(
        household, -3, "Error for agent[%d]: no 'expectations' found in input file of cluster[%d][%d]\n");
    if (expectations < 0 || expectations > 5) {
        fail("Error Agent[%d]: ill-defined form of expectations[%d]\nCheck cluster input file\n", household.getFstID(),
             expectations);
    }
    household.setTypeOfExpectations(expectations);

    // This row and those of types -7 and -8 are required only if the run uses them; otherwise they
    // may be absent and nothing is drawn.
    if (market.logit)
        household.setLogitRandom(reservedValue(
            household, -6, "Error for agent[%d]: no 'logitRandom' found in input file of cluster[%d][%d]\n"));
    if (market.numTimePenalties >= 1)
        household.setTimePreference(reservedValue(
            household, -7, "Error for agent[%d]: no 'timePreference' found in input file of cluster[%d][%d]\n"));
    const int numMarkets = runSettings.getNumMarkets();
    if (numMarkets >= 2) {
        const int access = reservedIntValue(
            household, -8, "Error for agent[%d]: no 'marketAccess' found in input file of cluster[%d][%d]\n");
        // Market codes count from 0, so with 2 markets a code of 2 already stops the run.
        if (access >= numMarkets) {
            fail(
                "Error: agent[%d] received 'invalid' marketAccess[%d],\nAccording to BasicData, only %d markets were "
                "implemented\nCheck input file of cluster[%d][%d]\n",
                household.getFstID(), access, numMarkets, popId, cluId);
        }
        household.setMarketAccess(access);
    }
}
