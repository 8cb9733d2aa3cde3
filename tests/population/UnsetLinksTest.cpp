// Links that the region's set-up gives the populations, member lists,
// networks and the livestock table, left unset: the first use ends the run
// naming the unit and the link, instead of going on with a made-up 0.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "TestSupport.h"
#include "households/hh_list.h"
#include "households/lsfarm.h"
#include "population/c_liste.h"
#include "population/cluster.h"
#include "population/s_liste.h"
#include "utilities/TimeHandler.h"

namespace {

// The expected text is built from the same two parts for all cases, so a change of the wording is
// made here once.
std::string missing(const std::string& unit, const std::string& link) {
    return "Error: " + unit + " needs " + link + ", which was never set up\n";
}

// The directory holds the cluster files that two of the cases write for themselves.
class UnsetLinksTest : public testsupport::FreshRunTest {
protected:
    testsupport::TempDir temp{"links"};
};

TEST_F(UnsetLinksTest, FirstUseOfAnUnsetLinkNamesUnitAndLink) {
    // The population below is constructed outside fatalMessageOf(), so the missing nutrients link
    // must not matter before a file is read.
    PopulationSetup labourOnly;
    labourOnly.numLabourSpans = [] { return 2; };
    // A population without its file: the member lists below only ask it for
    // its labour groups.
    const c_liste pop(settings(), globalTimeHandler, currentRandomStream(), 0, labourOnly);
    HouseholdSetup spansOnly;
    spansOnly.numLabourSpans = [](int) { return 2; };
    // The household setups grow by one link at a time: none, spans, then spans and population.
    // Each one gets the member list past one more check, so the next unset link is the one
    // reported.
    HouseholdSetup withoutNutrients = spansOnly;
    // The lambda holds a reference to pop, which therefore has to outlive the cases that use this
    // setup.
    withoutNutrients.population = [&pop](int) -> const c_liste* { return &pop; };

    struct Case {
        std::string what;
        std::function<void()> firstUse;
        std::string message;
    };
    // Each case builds its own object inside the call, so a stopped run leaves nothing for the
    // next case.
    const std::vector<Case> cases = {
        {"population file without labour spans",
         [] {
             c_liste p(settings(), globalTimeHandler, currentRandomStream(), 0, PopulationSetup{});
             p.readInputFromFile(testsupport::dataPath("population/basic_pop.dat"));
         },
         missing("the population", "the labour spans of the farm-household template")},
        {"population file without nutrients",
         [&] {
             // The same file as above with the labour spans now set, so reading gets as far as the
             // nutrients.
             c_liste p(settings(), globalTimeHandler, currentRandomStream(), 0, labourOnly);
             p.readInputFromFile(testsupport::dataPath("population/basic_pop.dat"));
         },
         missing("the population", "the food nutrients of the first market")},
        {"member list without labour spans",
         [] {
             hh_list members(settings(), 3, HouseholdSetup{});
             members.initLabourMatrices(0, 0);
         },
         missing("the member list", "the labour spans of its market")},
        {"member list without population",
         [&] {
             hh_list members(settings(), 3, spansOnly);
             members.initLabourMatrices(0, 0);
         },
         missing("the member list", "the population look-up")},
        {"member list without nutrients",
         [&] {
             // Spans and population are both answered here, which leaves the nutrients as the
             // first link found missing.
             hh_list members(settings(), 3, withoutNutrients);
             members.initLabourMatrices(0, 0);
         },
         missing("the member list", "the food nutrients of its market")},
        {"network without market rounds",
         [] {
             // No network file is needed: the market rounds are asked for even when the network is
             // empty.
             s_liste net(settings(), globalTimeHandler, 0, NetworkSetup{});
             net.initExitStatistics();
         },
         missing("the innovation network", "the rounds of the first market")},
        {"cluster without the careers of its population",
         [&] {
             // One farm, one sex-age group of career 0 aged 20 to 30.
             const std::string file = temp.file("cluster.dat");
             testsupport::writeFile(file, "1\n1 0\n0 0 20 30\n");
             ccluster c(settings(), globalTimeHandler, currentRandomStream(), 0, 0, file);
             // The careers' links are handed over with the read, not at construction, so an empty
             // set is first noticed here.
             c.readInputFromFile(ClusterCareers{});
         },
         missing("the cluster", "the lifespans of its population's careers")},
        {"cluster with full demography without the sexes of its careers",
         [&] {
             // With full demography the group's second value is its marital
             // state and the sex comes from the career.
             s().setDemographyMdl(1);
             // The demography switch just set stays on for the cases further down, so a cluster
             // case that relies on the basic model belongs above this one.
             const std::string file = temp.file("cluster_married.dat");
             testsupport::writeFile(file, "1\n1 0\n0 1 20 30\n");
             ccluster c(settings(), globalTimeHandler, currentRandomStream(), 0, 0, file);
             // With the lifespan given, the first cluster check passes and the missing sex look-up
             // is reached. The 80 years lie above the group's upper age of 30.
             ClusterCareers lifespanOnly;
             lifespanOnly.lifeSpan = [](int) { return 80; };
             c.readInputFromFile(lifespanOnly);
         },
         missing("the cluster", "the sexes of its population's careers")},
        {"livestock table without cash spans", [] { (void)lsfarm(settings()).getNumCashSpans(); },
         missing("the livestock table", "the cash spans of the farm-household template")},
        {"livestock table without labour spans", [] { (void)lsfarm(settings()).getNumLaborSpans(); },
         missing("the livestock table", "the labour spans of the farm-household template")},
    };
    // The whole message is compared, so a first use that went on with a made-up value, or that
    // named another link, fails under the name of its case.
    for (const Case& c : cases) EXPECT_EQ(testsupport::fatalMessageOf(c.firstUse), c.message) << c.what;
}

}  // namespace
