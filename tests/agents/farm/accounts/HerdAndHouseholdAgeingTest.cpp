// Herd and household ageing of a farm household: members age and die in the
// demography step, the labour checks close a farm without members, labour
// force or adult labour, a farm that already leaves is not aged, newborn
// animals enter the inventory, and sold livestock leaves the inventory in
// whole entries.
#include <gtest/gtest.h>

#include <array>
#include <functional>
#include <string>
#include <vector>

#include "agents/farm/FarmTestSupport.h"
#include "base/ErrorChannel.h"
#include "base/FileHandle.h"
#include "base/SettingsHandler.h"
#include "control/RandomNumbers.h"
#include "landscape/tevraPlotCell.h"
#include "utilities/TimeHandler.h"

namespace farmtest {
namespace {

// One career of the basic demography model: lifespan 80, labour capacity per
// age, death from an age on, no births.
struct Career {
    // Written as the first number of the career's block; farmWith passes the same id as a member's
    // career.
    int id;
    // Called once for each age from 0 to 79, so it has to give a value over that whole range.
    std::function<double(int)> labour;
    // An age at or above the lifespan of 80, such as 1000, leaves the whole death row at 0, so
    // such a member does not die of its career.
    int dyingFrom;
};

// Builds the input text in memory: a header that begins with the number of careers, then for each
// career a line with id and lifespan and five rows of 80 values. The order of the rows is the
// format; labour is the second and death the third.
std::string basicPopulation(const std::vector<Career>& careers) {
    const int L = 80;
    const auto row = [&](const std::function<double(int)>& value) {
        std::string s;
        for (int age = 0; age < L; ++age) s += std::to_string(value(age)) + " ";
        return s + "\n";
    };
    std::string text = std::to_string(careers.size()) + "\n1\n6\n18\n";
    for (const Career& c : careers) {
        text += std::to_string(c.id) + " " + std::to_string(L) + "\n";
        text += row([](int) { return 0.0; }) + row(c.labour);
        // The row is 1 from dyingFrom on and 0 before it, so death does not hang on a random draw:
        // with 74, ages 74 to 79 hold 1 and age 73 holds 0.
        text += row([&](int age) { return age >= c.dyingFrom ? 1.0 : 0.0; });
        text += row([](int) { return 0.0; }) + row([](int) { return 1.0; });
    }
    return text;
}

class HerdAndHouseholdAgeingTest : public FarmTest {
protected:
    void SetUp() override {
        FarmTest::SetUp();
        markets.push_back(std::make_unique<markt>(0, MarketSettings{0, 0, 0, 1.0}, settings(), globalTimeHandler));
        markets.back()->readInputFromFile(testsupport::dataPath("farm/incomeMarket.dat"));
        addFarmTemplate(0, "farm/incomeTemplate.dat", 1);
        // Career 1 works at every age and dies at 74; career 2 never works;
        // career 3 works only as a child.
        PopulationSetup setup;
        setup.numLabourSpans = [] { return 1; };
        setup.numNutrients = [] { return 1; };
        populations[0] = std::make_unique<c_liste>(settings(), globalTimeHandler, currentRandomStream(), 0, setup);
        writeData("Pop.dat", basicPopulation({{1, [](int) { return 1.0; }, 74},
                                              {2, [](int) { return 0.0; }, 1000},
                                              {3, [](int age) { return age < 18 ? 1.0 : 0.0; }, 1000}}));
        // The name carries the prefix s1 that the call of writeData above leaves out; the two
        // names have to stay in step.
        populations[0]->readInputFromFile((datDir() / "s1Pop.dat").string());
        resetRandomGenerator();
        // A fixed state gives every test the same sequence of random numbers.
        setRandomState(-7);
        // The second argument is the lifespan: 3 years for type 1, which the newborn test relies
        // on.
        catalogue = {makeObject(1, 3, 6, -1), makeObject(2, 2, 7, -1)};
    }
    // A household with members (age, sex, career), the first the head, and
    // its farmstead plot.
    std::unique_ptr<agentF> farmWith(const std::vector<std::array<int, 3>>& members) {
        auto f = household();
        for (const auto& m : members) f->addHouseholdMember(m[0], m[1], 0, m[2]);
        // An empty list has no front element, so the sex of the head falls back to 1 for the case
        // without members.
        f->initializeHouseholdHead(members.empty() ? 1 : members.front()[1]);
        // The fixture owns the cell and the farm gets a plain pointer to it. Since the vector
        // holds unique_ptr, the cell keeps its address when more farms are built in the same test.
        cells.push_back(std::make_unique<tevraPlotCell>(4, 5, 0, 0));
        cells.back()->setSoilType(0);
        cells.back()->setStatusFarmstead();
        f->insertPlot(cells.back().get());
        return f;
    }
    // Follows the household's own linked list, so the result shows the order of the list and not
    // that in which members were added; a household without members gives an empty vector.
    static std::vector<int> ages(const agentF& f) {
        std::vector<int> a;
        for (const hhmember* m = f.getHousehold().getFirstMember(); m != nullptr; m = m->getNext())
            a.push_back(m->getAge());
        return a;
    }
    std::vector<std::unique_ptr<tevraPlotCell>> cells;
};

TEST_F(HerdAndHouseholdAgeingTest, MembersAgeAndTheFarmGoesOn) {
    auto f = farmWith({{40, 1, 1}, {12, 0, 3}});
    f->updateAgeOfHerdAndHH(nullptr);
    EXPECT_EQ(f->getExitDecision(), 0);
    EXPECT_EQ(ages(*f), (std::vector<int>{13, 41}));  // women first
    EXPECT_EQ(f->getNumberOfPlots(), 1);
    // At 41 and 13 the two members stay on either side of the adult age of 18.
    EXPECT_EQ(f->getHousehold().getNumAdults(), 1);  // age groups counted again
    EXPECT_EQ(f->getHousehold().getNumChildren(), 1);
}

TEST_F(HerdAndHouseholdAgeingTest, LabourChecksCloseTheFarmAndGiveUpItsPlots) {
    struct Case {
        const char* what;
        std::vector<std::array<int, 3>> members;
        int dynamicsOffHouseholds;
        int exitDecision;
        const char* info;
    };
    // The child of 10 in career 3 still works at 11, so labour force exists but no adult supplies
    // it: -5 and not -4. In the last case the death row would take the head at 74, and only the
    // switched-off step keeps him.
    const Case cases[] = {
        {"the only member dies",
         {{74, 1, 1}},
         0,
         -3,
         "\nInfo: members of household[7] passed away or left the household\n"},
        {"no members even without the demography step",
         {},
         1,
         -3,
         "\nInfo: members of household[7] passed away or left the household\n"},
        {"nobody works", {{40, 1, 2}}, 0, -4, "\nInfo: no labor force in household[7]\n"},
        {"only a child works", {{40, 1, 2}, {10, 0, 3}}, 0, -5, "\nInfo: no adult labor in household[7]\n"},
        {"without the demography step the old head stays", {{74, 1, 1}}, 1, 0, ""},
    };
    for (const Case& c : cases) {
        s().setDynamicsOffHouseholds(c.dynamicsOffHouseholds);
        auto f = farmWith(c.members);
        // The message buffer outlives a case; without clearing it, the last case, which expects no
        // message, would find the text of the one before.
        errorLogFirstWrite = 1;
        errorMessageBuffer[0] = '\0';
        f->updateAgeOfHerdAndHH(nullptr);
        EXPECT_EQ(f->getExitDecision(), c.exitDecision) << c.what;
        EXPECT_STREQ(errorMessageBuffer, c.info) << c.what;
        // A negative exit decision goes with the loss of the farmstead plot, the only plot
        // farmWith inserts.
        EXPECT_EQ(f->getNumberOfPlots(), c.exitDecision < 0 ? 0 : 1) << c.what;
    }
    s().setDynamicsOffHouseholds(0);
}

TEST_F(HerdAndHouseholdAgeingTest, AFarmThatAlreadyLeavesIsNotAged) {
    // This member would die in the demography step and turn the decision into -3, so an unchanged
    // -1 and age 74 show that the step was left out.
    auto f = farmWith({{74, 1, 1}});
    f->setExitDecision(-1);
    f->updateAgeOfHerdAndHH(nullptr);
    EXPECT_EQ(f->getExitDecision(), -1);
    EXPECT_EQ(ages(*f), (std::vector<int>{74}));
    EXPECT_EQ(f->getNumberOfPlots(), 1);
}

TEST_F(HerdAndHouseholdAgeingTest, NewbornAnimalsEnterTheInventoryAndTheHerdAges) {
    livestock = std::make_unique<lsfarm>(
        settings(), [] { return 2; }, [] { return 1; }, 2);
    livestock->readInputFromFile(testsupport::dataPath("households/Livestock.dat"));
    s().setLivstMdl(1);
    auto f = farmWith({{40, 1, 1}});
    // The arguments are type and age: the unit of age 2 brings two newborns and the next one, of
    // age 1, brings one.
    f->addLivestockUnit(1, 2);
    f->addLivestockUnit(1, 1);
    f->updateAgeOfHerdAndHH(nullptr);
    s().setLivstMdl(0);
    // Type 1 has one offspring at age 1 and two at age 2: three newborns.
    ASSERT_EQ(f->getNumberOfInventarizedAssets(), 3);
    int newborns = 0;
    for (int k = 0; k < f->getNumberOfAssets(); ++k) {
        const assetInventoryEntry e = f->copyAsset(k);
        // Entries with a negative age are not newborns and do not count.
        if (e.Age < 0) continue;
        EXPECT_EQ(e.status, "x");
        EXPECT_EQ(e.Age, 0);
        EXPECT_EQ(e.PP, 0.0);
        // Each newborn has an entry of its own with one unit, so three births make three entries.
        EXPECT_EQ(e.n, 1.0);
        ++newborns;
    }
    EXPECT_EQ(newborns, 3);
    // The herd aged: the unit of age 2 reached its lifespan of 3.
    EXPECT_EQ(f->getHerd().countUnitsOfTypeAndAge(1, 2, 3) + f->getHerd().countUnitsOfTypeAndAge(2, 2, 3), 1);
    // Two units put in and three newborns, less the one at the end of its life, make 4.
    EXPECT_EQ(f->getHerd().getNumUnits(), 4);
}

TEST_F(HerdAndHouseholdAgeingTest, SoldLivestockLeavesTheInventoryInWholeEntries) {
    struct Case {
        int sold;
        std::vector<int> left;  // units of the entries left
    };
    // The entries of age 2 hold 5 and 2 units: 5 sold take out the first and leave 2, 7 take out
    // both, and 0 leave both.
    const Case cases[] = {{3, {}}, {5, {2}}, {7, {}}, {0, {5, 2}}};
    for (const Case& c : cases) {
        auto f = household();
        f->addAssetToInventory(" ", 1, 2, -1, -1, 300.0, 5.0, 1.0, 0.0, 0.0, 0, -1);
        f->addAssetToInventory(" ", 1, 1, -1, -1, 300.0, 4.0, 1.0, 0.0, 0.0, 0, -1);  // another age
        f->addAssetToInventory(" ", 1, 2, -1, -1, 300.0, 2.0, 1.0, 0.0, 0.0, 0, -1);
        f->removeSoldLivestockFromInventory({{1, 2, c.sold}}, agentF::SaleTime::StartOfPeriod);
        std::vector<int> left;
        for (int k = 0; k < f->getNumberOfAssets(); ++k)
            if (f->getAssetAge(k) == 2) left.push_back(static_cast<int>(f->getAssetUnits(k)));
        EXPECT_EQ(left, c.left) << c.sold;
        // The entry of age 1 is still found at index 1 after the entry before it is sold, so a
        // removal does not shift the indices.
        EXPECT_EQ(f->getAssetAge(1), 1) << c.sold;
    }
    auto f = household();
    f->addAssetToInventory(" ", 1, 2, -1, -1, 300.0, 2.0, 1.0, 0.0, 0.0, 0, -1);
    // Only 2 units are in stock for 3 sold, so 3 - 2 = 1 cannot be taken out and the run stops
    // with that number.
    EXPECT_EQ(fatalMessageOf([&] {
                  f->removeSoldLivestockFromInventory({{1, 2, 3}}, agentF::SaleTime::StartOfPeriod);
              }),
              "Error agent[3][0]: cannot update inventory\n1 units of 3 sold units need to be taken out\n");
}

TEST_F(HerdAndHouseholdAgeingTest, TracesOfTheYearlyStepAndOfADisappearingHousehold) {
    auto f = farmWith({{74, 1, 1}});
    s().setTestFlag(TestFlag::VerboseDebugging);
    s().setTestFlag(TestFlag::WriteInputsBack);
    const std::string out = testsupport::capturedStdout([&] { f->updateAgeOfHerdAndHH(nullptr); });
    // Position 0 means that the trace opens with this heading; the later line may stand anywhere
    // in the output.
    EXPECT_EQ(
        out.find("\n\n--------------------------------------------------------\n\t  Agent[3][0]: updateAgeOfHerdAndHH"),
        0u)
        << out;
    EXPECT_NE(out.find("\ninfo: household[7] disappeared -- reason[-3]\n"), std::string::npos);
    EXPECT_EQ(f->getNumberOfPlots(), 0);

    s().setTestFlag(TestFlag::AgentIncome);
    s().setLivstMdl(1);
    f->setLiquidMeans(12.0);
    EXPECT_EQ(
        testsupport::capturedStdout([&] { f->updateSalesOfLivestock(); }),
        "\n\n--------------------------------------------------------\n\t  Agent[3][0]: updateSalesOfLivestock\n\n\n"
        "agentF::updateSalesOfLivestock[3][0]: Assets 0.000000  Equity 0.000000\n");
    s().setLivstMdl(0);
}

TEST_F(HerdAndHouseholdAgeingTest, TheConsumptionModelPanelCountsAdultsAndChildrenBySex) {
    // Sex 1 is male and 0 female. The 17-year-old man and the 18-year-old woman lie on the two
    // sides of the adult age.
    auto f = farmWith({{40, 1, 1}, {38, 0, 1}, {17, 1, 3}, {18, 0, 1}, {3, 0, 3}});  // adult from 18
    s().setConsMdl(1);
    const std::string name = (dir / "p.out").string();
    const std::string uName = (dir / "u.out").string();
    {
        // The inner block ends both handles before the file is read back, so that buffered output
        // has been written.
        FileHandle p(std::fopen(name.c_str(), "w"));
        FileHandle u(std::fopen(uName.c_str(), "w"));
        f->writeAgentPanelRow(p.get(), u.get());
    }
    s().setConsMdl(0);
    const std::string row = readFile(name);
    // After 13 identity columns and 17 amounts: male adults 1, female adults
    // 2, male children 1 (one year short of adult age), female children 1.
    std::size_t at = 0;
    // The code and the 13 + 17 columns are 31 fields, so the 31st tab stands right before the
    // first count; at points just behind it, and at - 1 takes the tab into the comparison.
    for (int k = 0; k < 13 + 17 + 1; ++k) at = row.find('\t', at) + 1;
    EXPECT_EQ(row.substr(at - 1, 8), "\t1\t2\t1\t1");
}

}  // namespace
}  // namespace farmtest
