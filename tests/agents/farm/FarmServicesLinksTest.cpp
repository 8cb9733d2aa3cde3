// The links of a farm household to the run's shared objects and to its
// sector, each left unset in turn: the first look-up through it ends the run
// naming the household and the link, where it used to answer null and let the
// step go on with a made-up value (no market, no population, no organisation,
// no sector).
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "FarmTestSupport.h"

namespace farmtest {
namespace {

std::string missing(const std::string& link) {
    return "Error: the farm household needs " + link + ", which was never set up\n";
}

class FarmServicesLinksTest : public FarmTest {};

// Every link of the view, the look-up that reads through it, and the name.
TEST_F(FarmServicesLinksTest, EveryLookUpThroughAnUnsetLinkNamesIt) {
    struct Case {
        std::string link;
        std::function<void(FarmServices&)> unset;
        std::function<void(const FarmServices&)> lookUp;
    };
    const std::vector<Case> cases = {
        {"the markets", [](FarmServices& v) { v.markets = nullptr; }, [](const FarmServices& v) { (void)v.market(0); }},
        {"the MILP templates", [](FarmServices& v) { v.milpTemplates = nullptr; },
         [](const FarmServices& v) { (void)v.farmTemplate(0); }},
        {"the perennial crops", [](FarmServices& v) { v.permanentCrops = nullptr; },
         [](const FarmServices& v) { (void)v.perennialCrops(); }},
        {"the livestock types", [](FarmServices& v) { v.livestockParameters = nullptr; },
         [](const FarmServices& v) { (void)v.livestockTypes(); }},
        {"the populations", [](FarmServices& v) { v.populationLists = nullptr; },
         [](const FarmServices& v) { (void)v.population(0); }},
        {"the user associations", [](FarmServices& v) { v.userAssociations = nullptr; },
         [](const FarmServices& v) { (void)v.userAssociation(0, 0); }},
        {"the crop growth handler", [](FarmServices& v) { v.cropGrowthHandler = nullptr; },
         [](const FarmServices& v) { (void)v.cropGrowth(); }},
        {"the producer organisations", [](FarmServices& v) { v.producerOrganizations = nullptr; },
         [](const FarmServices& v) { (void)v.numberOfProducerOrganizations(); }},
        {"the producer organisations", [](FarmServices& v) { v.producerOrganizations = nullptr; },
         [](const FarmServices& v) { (void)v.producerOrganization(0); }},
        {"the innovation networks", [](FarmServices& v) { v.networkLists = nullptr; },
         [](const FarmServices& v) { (void)v.network(0); }},
        {"the EU CAP record", [](FarmServices& v) { v.eucap2003 = nullptr; },
         [](const FarmServices& v) { (void)v.eucapRecord(); }},
    };
    for (const Case& c : cases) {
        FarmServices view = services();
        // With the link set, the look-up answers (null where the table has
        // no entry) and does not stop.
        EXPECT_NO_THROW(c.lookUp(view)) << c.link;
        c.unset(view);
        EXPECT_EQ(fatalMessageOf([&] { c.lookUp(view); }), missing(c.link)) << c.link;
    }
}

// Through the household's own steps: its herd is made against the livestock
// types when the household is made, its fixed costs read its population, the
// organisation it sells a product to comes from the producer organisations,
// and its CAP entitlements from the EU CAP record.
TEST_F(FarmServicesLinksTest, TheHouseholdsStepsStopAtTheirFirstUnsetLink) {
    EXPECT_EQ(fatalMessageOf([] {
                  agentF(3, 0, 0, 0, 0, 0, 7, 0, -1, {4, 5}, FarmServices{}, settings());
              }),
              missing("the livestock types"));

    struct Case {
        std::string link;
        std::function<void(FarmServices&)> unset;
        std::function<void(agentF&)> step;
    };
    const std::vector<Case> cases = {
        {"the populations", [](FarmServices& v) { v.populationLists = nullptr; },
         [](agentF& f) { (void)f.computeFixCosts(); }},
        {"the producer organisations", [](FarmServices& v) { v.producerOrganizations = nullptr; },
         [](agentF& f) { (void)f.findProducerOrganizationForProduct(500); }},
        {"the EU CAP record", [](FarmServices& v) { v.eucap2003 = nullptr; },
         [](agentF& f) { f.allocateCAPEntitlements(); }},
    };
    for (const Case& c : cases) {
        FarmServices view = services();
        c.unset(view);
        agentF household(3, 0, 0, 0, 0, 0, 7, 0, -1, {4, 5}, view, settings());
        EXPECT_EQ(fatalMessageOf([&] { c.step(household); }), missing(c.link)) << c.link;
    }
}

// The sector hands its households their links when it takes them over; a
// water step of a household it never took over stops naming them, where it
// used to write the sector's GIS id as -1 and count no irrigated area.
TEST_F(FarmServicesLinksTest, AWaterStepWithoutTheSectorsLinksNamesThem) {
    auto household = this->household();
    EXPECT_EQ(fatalMessageOf([&] { household->appendCropWaterYields(); }),
              "Error: the farm household needs the links to its sector, which was never set up\n");
}

// The household generation gives every household its network's catalogue of
// investment objects; a household planning before that stops naming it,
// where it used to plan as if its network offered nothing.
TEST_F(FarmServicesLinksTest, PlanningWithoutTheNetworksCatalogueNamesIt) {
    addFarmTemplate(0);
    agentF household(3, 0, 0, 0, 0, 0, 7, 0, -1, {4, 5}, services(), settings());
    EXPECT_EQ(fatalMessageOf([&] { household.clearInvestmentColumns(); }),
              "Error: the farm household needs the investment objects of its network, which was never set up\n");
}

}  // namespace
}  // namespace farmtest
