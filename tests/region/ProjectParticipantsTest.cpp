// The agents of a sector as the booking of past infrastructure projects sees
// them: farm households book a project share as one asset entry worth the
// share's value, with their own financing terms of the object, and their
// balance sheet holds what remains of it after its years in service; the
// landowner is passed over.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "RegionTestSupport.h"
#include "agents/farm/agentF.h"
#include "markets/AgentUserAssociation.h"
#include "population/c_liste.h"
#include "population/s_liste.h"
#include "region/GlobalPointers.h"
#include "region/b_liste.h"
#include "region/region.h"
#include "utilities/TimeHandler.h"

using regiontest::BasicData;
using regiontest::fatalMessageOf;

namespace {

class ProjectParticipantsTest : public regiontest::RegionFixture {
protected:
    void SetUp() override {
        RegionFixture::SetUp();
        useBasicData(BasicData{});
        globalTimeHandler.setTestDefaults();
        networks.push_back(std::make_unique<s_liste>(settings(), globalTimeHandler, 0));
        populations.push_back(std::make_unique<c_liste>(settings(), globalTimeHandler, currentRandomStream(), 0));
        list = std::make_unique<b_liste>(0, networks, populations, globalPointers.farmServices(), globalTimeHandler,
                                         settings(), globalPointers);
        // Sector 0: its landowner and farmstead 11; sector 1: farmstead 12.
        list->createAgentL(0, 0);
        household = new agentF(1, 0, 0, 0, 0, 0, 11, 0, -1, {-1, -1}, globalPointers.farmServices(), settings());
        list->addAgent(household);
        list->createAgentL(0, 1);
        list->addAgent(new agentF(2, 0, 1, 0, 0, 0, 12, 0, -1, {-1, -1}, globalPointers.farmServices(), settings()));
        catalogue.resize(1);
        catalogue[0].objectID = 11;
        catalogue[0].lifeSpan = 20;
        catalogue[0].shareEC = 0.4;
        catalogue[0].rateDC = 0.05;
        household->setPtrToInvestmentObjects(&catalogue);
        SegmentParameterPointers terms;
        terms.rateSD = &depositRate;
        household->setSegmentParameters(terms);
    }
    double depositRate = 0.03;
    b_liste::NetworkLists networks;
    b_liste::PopulationLists populations;
    agentF::Catalogue catalogue;
    std::unique_ptr<b_liste> list;
    agentF* household = nullptr;
};

TEST_F(ProjectParticipantsTest, AHouseholdBooksAProjectShareAsOneAssetOfItsValue) {
    const std::vector<ProjectParticipant> sector0 = region::projectParticipantsOfSector(*list, 0, 1);
    ASSERT_EQ(sector0.size(), 1U);  // the agents after the landowner, of this sector only
    EXPECT_EQ(sector0[0].agentType, 1);
    EXPECT_EQ(sector0[0].farmsteadId, 11);
    EXPECT_EQ(sector0[0].lifespanOf(11), 20);

    household->setTotalAssets(1000.0);
    household->setEquityCapital(1000.0);
    const int before = household->getNumberOfInventarizedAssets();
    sector0[0].book(11, 2, 20.0, 3000.0);
    EXPECT_EQ(household->getNumberOfInventarizedAssets(), before + 1);
    // Two years in service: of the credit part 0.6 x 3000 the remaining
    // debt 1800 (1 - (1.05^2 - 1) / (1.05^20 - 1)); of the value the
    // remaining 3000 (1 - 0.4 (1.03^2 - 1) / (1.03^20 - 1) - 0.6 (1.05^2 - 1)
    // / (1.05^20 - 1)), the rest of it equity.
    EXPECT_NEAR(household->getTotalAssets(), 1000.0 + 2797.7474, 1e-4);
    EXPECT_NEAR(household->getDebtCapital(), 1688.4049, 1e-4);
    EXPECT_NEAR(household->getEquityCapital(), 1000.0 + 2797.7474 - 1688.4049, 1e-4);
    int k = -1;
    for (int i = 0; i < household->getNumberOfAssets(); ++i)
        if (household->getAssetObjectID(i) == 11) k = i;
    ASSERT_GE(k, 0);
    // The entry's value, price per unit times units, is the share's value.
    EXPECT_DOUBLE_EQ(household->getAssetUnits(k), 20.0);
    EXPECT_DOUBLE_EQ(household->getAssetPricePaid(k) * household->getAssetUnits(k), 3000.0);
    EXPECT_EQ(household->getAssetAge(k), 2);
    EXPECT_DOUBLE_EQ(household->getAssetSelfFinanceShare(k), 0.4);
    EXPECT_DOUBLE_EQ(household->getAssetInterestRate(k), 0.05);

    // An object the household does not know stops the run.
    EXPECT_EQ(fatalMessageOf([&] { sector0[0].lifespanOf(99); }),
              "Error: Agent[11] cannot find lifespan for investment object[99]\n");
}

}  // namespace
