// What an agent list writes about its catchment's land use: the table of
// planned areas by sector and the month's agent solution file.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "agents/farm/agentF.h"
#include "base/SettingsHandler.h"
#include "population/c_liste.h"
#include "population/s_liste.h"
#include "region/GlobalPointers.h"
#include "region/RegionTestSupport.h"
#include "region/b_liste.h"
#include "utilities/TimeHandler.h"

using regiontest::BasicData;

namespace {

// A farm household whose plan is given by the test: area per MILP column.
class PlanningHousehold : public agentF {
public:
    PlanningHousehold(int id, int sector, int fst, std::vector<double> plan)
        : agentF(id, 0, sector, 0, 0, 0, fst, 0, -1, {-1, -1}, globalPointers.farmServices(), settings()),
          plan(std::move(plan)) {}
    // Adds instead of assigning: row k of the given column grows by plan[k], so households sharing
    // a column accumulate. The matrix needs at least as many rows as the plan has entries.
    void addActivityAreasToObject(MatrixDouble& matrix, int column) const override {
        for (std::size_t k = 0; k < plan.size(); ++k) matrix.addValue(static_cast<int>(k), column, plan[k]);
    }

private:
    // The position in the vector is the MILP column, so {2.0, 0.0, 1.5, 0.0} means 2.0 in column 0
    // and 1.5 in column 2.
    std::vector<double> plan;
};

class LandUseTest : public regiontest::RegionFixture {
protected:
    void SetUp() override {
        RegionFixture::SetUp();
        useBasicData(BasicData{});
        table.networkLists.push_back(std::make_unique<s_liste>(settings(), globalTimeHandler, 0));
        table.populationLists.push_back(
            std::make_unique<c_liste>(settings(), globalTimeHandler, currentRandomStream(), 0));
        // The file is stored with "s1" in front of the given name, which is why the next line
        // reads s1Clu0_0.dat.
        writeData("Clu0_0.dat", "0\n0 0\n0 0\n0\n");
        table.populationLists[0]->addCCluster((datDir() / "s1Clu0_0.dat").string());
        list = std::make_unique<b_liste>(0, table.networkLists, table.populationLists, table.farmServices(),
                                         globalTimeHandler, settings(), globalPointers);
        // Sectors 0 to 2; farm households only in sector 1, one of them
        // inactive; an inactive other-farms agent in sector 2.
        for (int s = 0; s < 3; ++s) list->createAgentL(0, s);
        list->addAgent(new PlanningHousehold(10, 1, 5, {2.0, 0.0, 1.5, 0.0}));
        list->addAgent(new PlanningHousehold(11, 1, 6, {1.0, 0.0, 0.0, 0.0}));
        // The only plan with area in column 1. If inactive agents were counted, the table would
        // gain a row with 9 in it.
        auto* idle = new PlanningHousehold(12, 1, 7, {0.0, 9.0, 0.0, 0.0});
        idle->setActive(0);
        list->addAgent(idle);
        list->createAgentO(0, 2, 99);
        list->getAgentOOfSector(2)->setActive(0);
    }

    // Declared before the list, so it is destroyed after it; the list is built on this table's
    // network and population lists.
    GlobalPointers table;
    std::unique_ptr<b_liste> list;
};

TEST_F(LandUseTest, TableHoldsTheActiveHouseholdsAreasBySectorWithoutEmptyRows) {
    const std::string name = (dir / "landuse.out").string();
    // Both active households sit in sector 1: column 0 gives 2.0 + 1.0 = 3 and column 2 gives 1.5
    // + 0.0 = 1.5. Sectors 0 and 2 keep their columns although they hold only zeros.
    list->aggregateLandUseBySector(4, {0, 1, 2, 3}, {"LpCol_0", "LpCol_1", "LpCol_2", "LpCol_3"}, name, 3);
    // Column 1 is planned only by the inactive household, column 3 by nobody:
    // their rows are left out.
    EXPECT_EQ(
        regiontest::readFile(name),
        "2\nID\tLPCOL_\tSUM\t0\t1\t2\ni\ts\td\td\td\td\n0\tLpCol_0\t3\t0\t3\t0\t\n2\tLpCol_2\t1.5\t0\t1.5\t0\t\n");

    MatrixDouble matrix;
    // Prefilled with 7 so that leftovers would show: the zeros expected below prove that the
    // matrix is cleared before the areas are added.
    matrix.resizeAndFill(4, 3, 7.0);
    list->sumLandUseBySector(matrix);
    EXPECT_EQ((std::vector<double>{matrix.getValue(0, 0), matrix.getValue(0, 1), matrix.getValue(0, 2),
                                   matrix.getValue(2, 1), matrix.getValue(1, 1)}),
              (std::vector<double>{0.0, 3.0, 0.0, 1.5, 0.0}));
}

TEST_F(LandUseTest, MonthlySolutionFileListsActiveHouseholdsUnderTheCalendarHeader) {
    s().setOUTDIR(dir.string());
    std::filesystem::create_directories(dir / "out");
    list->writeAgentSolutionsOfMonth();
    // Built from the current period and model month, so it has to be evaluated under the same
    // calendar state as the write above.
    const std::string name = fullTevraFilename(14, 1107, 0, getCurrentPeriod(), CURRENTMODELMONTH(), 0, 0, 0);
    EXPECT_NE(name.find("Pop0_"), std::string::npos);
    const std::string text = regiontest::readFile(name);
    // Searching backwards from position 0 can match only at the very start, so this demands that
    // the file begins with the banner.
    EXPECT_EQ(text.rfind(" " + std::string(62, '=') + "\n X        CORE ROUTINE OF NIRT MODEL", 0), 0u) << text;
    EXPECT_NE(text.find("AGENTS IRRIGATE THEIR PLOTS [MONTH"), std::string::npos);
    EXPECT_NE(text.find("ProductionSolution of agent: <10>"), std::string::npos);
    EXPECT_NE(text.find("ProductionSolution of agent: <11>"), std::string::npos);
    EXPECT_EQ(text.find("ProductionSolution of agent: <12>"), std::string::npos);
}

}  // namespace
