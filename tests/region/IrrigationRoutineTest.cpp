// The monthly irrigation routine of a catchment's agent list on a hand-made
// catchment of three sectors: the farm households' demands, net inflows,
// supplies with the redistribution of unused water, the applied water and
// the sector's efficiency, the return flows that reach the sector
// downstream, the water rows, the catchment's by-sector and monthly files,
// and the priority-group deficit file.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <sstream>

#include "agents/farm/FarmServices.h"
#include "agents/farm/agentF.h"
#include "agents/other/agentL.h"
#include "agents/other/agentO.h"
#include "crops/CropGrowthHandler.h"
#include "crops/CropTestSupport.h"
#include "crops/CropWater.h"
#include "crops/CropWaterFarmTest.h"
#include "milp/mpPrbl.h"
#include "population/c_liste.h"
#include "population/s_liste.h"
#include "region/GlobalPointers.h"
#include "region/b_liste.h"
#include "utilities/TimeHandler.h"
#include "water/ThreeSectorCatchment.h"

namespace {

using croptest::fatalMessageOf;
using croptest::readFile;
using croptest::writeFile;

int lineCount(const std::string& text) {
    int n = 0;
    for (char c : text) n += c == '\n';
    return n;
}

class IrrigationRoutineTest : public croptest::CropWaterFarmTest {
protected:
    void SetUp() override {
        CropTest::SetUp();
        useBasicDataWithOneNetwork();
        s().setLpUpperBound(1e9);
        s().setNumInflows(2);
        s().setHydroMdl(1);
        s().setDefaultCanalModel();
        s().setSurplusWaterFactor(1.0);
        globalTimeHandler.setTestDefaults();
        addCropWaterHandler();
        services = globalPointers.farmServices();
        services.milpTemplates = &templates;
        services.cropGrowthHandler = &handlerPointer;
        services.calendar = &globalTimeHandler.get();
        water_test::buildThreeSectors(dir / "in" / "input" / "dat", "s1", catchment, sectors, handler->getCropWater());
        list = std::make_unique<b_liste>(1, networks, populations, services, globalTimeHandler, settings(),
                                         globalPointers);
    }

    // A farm household of sector s with a right of `share` to `source` and
    // a plan of 4 ha of activity 0 and 2 ha of activity 1 on 6 plots.
    agentF& addHousehold(int id, int s, int source, double share) {
        auto f =
            std::make_unique<agentF>(id, 1, s, 0, 0, 0, 10 + id, 0, -1, std::make_pair(0, 0), services, settings());
        agentF& ref = *f;
        list->addAgent(f.release());
        ref.setNumberOfPlots(6);
        ref.addWaterRight(source, share);
        for (std::size_t c = 0; c < ref.milpLink().umf().size(); ++c)
            ref.milpLink().umf().at(static_cast<int>(c)) = 0.0;
        ref.milpLink().umf().at(1) = 4.0;
        ref.milpLink().umf().at(2) = 2.0;
        return ref;
    }

    // The landowner and the households, then the sectors hand out their links.
    void populate() {
        for (int s = 0; s < 3; ++s) {
            list->addAgent(new agentL(10 * s, 1, s, settings(), globalTimeHandler));
            if (s == 0) households.push_back(&addHousehold(1, 0, 5, 1.0));
            if (s == 2) households.push_back(&addHousehold(21, 2, 7, 0.5));
        }
        for (auto& sec : sectors) sec->initializeAgentsAfterCreation(*list);
        for (agentF* f : households) f->createDataForCropWaterModule();
        // Potential ETr 30 for activity 0 and 20 for activity 1, no rain.
        MatrixDouble etr(3, 1);
        etr.setValue(0, 0, 30.0);
        etr.setValue(1, 0, 20.0);
        for (auto& sec : sectors) sec->initializePotentialETrColumn(0, etr);
    }

    FarmServices services;
    std::unique_ptr<scuenca> catchment;
    std::vector<std::unique_ptr<sector>> sectors;
    b_liste::NetworkLists networks;
    b_liste::PopulationLists populations;
    std::unique_ptr<b_liste> list;
    std::vector<agentF*> households;
};

TEST_F(IrrigationRoutineTest, MonthOfTheCatchmentServesTheHouseholdsSectorBySector) {
    populate();
    s().setTestFlag(36);  // no water rows here
    const double f2 = s().IRRIGFACTOR(2);
    const double f1 = getIrrigFactor(1);
    list->nirtCoreRoutine(globalTimeHandler, *catchment);

    // Demand per hectare: f2 x ETr / plant share (flood 0.5, drip 1).
    const double perHa0 = f2 * 30.0 / 0.5;
    const double perHa1 = f2 * 20.0 / 1.0;
    const double demand = 4 * perHa0 + 2 * perHa1;
    agentF& a = *households[0];
    agentF& b = *households[1];
    using W = agentF::WaterArray;
    EXPECT_DOUBLE_EQ(a.monthlyWater(W::Demand)[0], demand);
    EXPECT_DOUBLE_EQ(b.monthlyWater(W::Demand)[0], demand);
    EXPECT_DOUBLE_EQ(sectors[0]->getIrrigatedAreaOfMethod(0), 4.0);
    EXPECT_DOUBLE_EQ(sectors[0]->getIrrigatedAreaOfMethod(2), 2.0);
    // Sector 0: B = 4/6 x 0.2, G = 4/6 x 0.1, U = 1 / (1 + B).
    const double B0 = 4.0 / 6.0 * 0.2;
    const double G0 = 4.0 / 6.0 * 0.1;
    EXPECT_DOUBLE_EQ(sectors[0]->getReUseCoefficient(), 1.0 / (1.0 + B0));
    const double netA = 0.5 * 100 * f1;
    EXPECT_DOUBLE_EQ(a.monthlyWater(W::Net)[0], netA);
    EXPECT_DOUBLE_EQ(sectors[0]->getMonthlyDeliveredRights(0), netA);
    const double supplyA = netA * (1.0 + B0);
    const double satisfiedA = std::min(supplyA, demand);
    EXPECT_DOUBLE_EQ(a.monthlyWater(W::Satisfied)[0], satisfiedA);
    EXPECT_DOUBLE_EQ(sectors[0]->getSatisfiedDemand(), satisfiedA);
    // The groups: flood (group 0) first.
    const double group0 = std::min(1.0, satisfiedA / (4 * perHa0));
    EXPECT_DOUBLE_EQ(a.getIpgSupplyShare().getValue(0, 0), group0);
    // Applied water and efficiency: the household is the sector's only user.
    EXPECT_DOUBLE_EQ(catchment->getSectorIrrigationOfMonth(0, 0), a.getCropWaterTotal());
    EXPECT_DOUBLE_EQ(sectors[0]->getEta_j(), a.getCropWaterReference());

    // Return flows of sector 0 reach sector 2, and its household by area.
    const double derr = B0 * satisfiedA;
    const double esc = G0 * satisfiedA;
    EXPECT_DOUBLE_EQ(sectors[0]->getDerr_j(), derr);
    EXPECT_DOUBLE_EQ(sectors[0]->getEsc_j(), esc);
    EXPECT_DOUBLE_EQ(sectors[2]->getExt_j(), 0.5 * derr + 0.2 * esc);
    // Its supply exceeds its demand: the second pass hands it 6/10 of the
    // sector's unused water as well.
    const double redistributed = b.monthlyWater(W::Redistributed)[0];
    EXPECT_GT(redistributed, 0.0);
    EXPECT_DOUBLE_EQ(b.monthlyWater(W::Ext)[0], 0.6 * (0.5 * derr + 0.2 * esc) + redistributed);
    EXPECT_DOUBLE_EQ(b.monthlyWater(W::Satisfied)[0], demand);
    EXPECT_DOUBLE_EQ(b.monthlyWater(W::Net)[0], 0.5 * 0.5 * 40 * f1);
    // Sector 1 has only its landowner: visited, no demand, no water applied.
    EXPECT_EQ(sectors[1]->getDemandTotal(), 0.0);
    EXPECT_EQ(catchment->getSectorIrrigationOfMonth(0, 1), 0.0);
}

TEST_F(IrrigationRoutineTest, WaterRowsAndCatchmentFilesOfTheMonth) {
    populate();
    // The water rows need the open water file of the output writer.
    EXPECT_NE(fatalMessageOf([&] {
                  list->nirtCoreRoutine(globalTimeHandler, *catchment);
              }).find("Stream not ready for writing"),
              std::string::npos);

    // The by-sector files: two header lines, then one row per month.
    s().setTestFlag(36);
    list->nirtCoreRoutine(globalTimeHandler, *catchment);
    catchment->writeBySectorFiles(globalTimeHandler, "Nirt");
    globalTimeHandler.advanceMonth();
    catchment->writeBySectorFiles(globalTimeHandler, "Nirt");
    const std::string demand = readFile(dir / "out" / "s1WaterDemand_BySector_Nirt.txt");
    EXPECT_EQ(demand.rfind("Period\tMonth\t100\t101\t102\t\nReuse:\t", 0), 0u);
    EXPECT_EQ(lineCount(demand), 4);
    std::istringstream firstRow(demand.substr(demand.find('\n', demand.find("Reuse:")) + 1));
    std::string field;
    std::vector<std::string> v;
    std::getline(firstRow, field);
    std::istringstream fields(field);
    while (std::getline(fields, field, '\t')) v.push_back(field);
    ASSERT_EQ(v.size(), 7u);
    EXPECT_EQ(v[0], "1996");
    EXPECT_EQ(v[2], "0");
    EXPECT_EQ(v[5], "0");  // sector 1 demands nothing
    const std::string maximum = readFile(dir / "out" / "s1Maximum_N_j_BySector_Nirt.txt");
    EXPECT_NE(maximum.find("\t0\t" + std::to_string(static_cast<int>(0.5 * 100 * getIrrigFactor(1)))),
              std::string::npos);
    // A second catchment in the first month keeps the first one's rows.
    globalTimeHandler.reset();
    catchment->writeBySectorFiles(globalTimeHandler, "Nirt", true);
    catchment->writeBySectorFiles(globalTimeHandler, "Nirt", false);
    EXPECT_EQ(lineCount(readFile(dir / "out" / "s1WaterDemand_BySector_Nirt.txt")), 6);

    // The month's catchment file with every sector's report.
    catchment->writeSectorIrrigation();
    const std::string monthly = readFile(dir / "out" / "s1NirtSurfaceRunoff1_00_00.out");
    EXPECT_NE(monthly.find(" Surface runoff return flows, in L/sec, between sectors\n3\t3\n\n"), std::string::npos);
    EXPECT_NE(monthly.find("          Sector 2\n"), std::string::npos);
}

// Without irrigation the sectors hold no water to report: the by-sector files
// are not written (the sectors' monthly arrays are empty then), and the log
// says so once, in the month the files would start.
TEST_F(IrrigationRoutineTest, NoWaterFilesBySectorWithoutIrrigation) {
    populate();
    s().setWithIrrigation(0);
    s().setTestFlag(36);
    ::testing::internal::CaptureStderr();
    catchment->writeBySectorFiles(globalTimeHandler, "Nirt", true);
    catchment->writeBySectorFiles(globalTimeHandler, "Nirt", false);
    globalTimeHandler.advanceMonth();
    catchment->writeBySectorFiles(globalTimeHandler, "Nirt", true);
    ::testing::internal::GetCapturedStderr();
    for (const char* stem :
         {"Total_N_i_BySector_", "Maximum_N_j_BySector_", "WaterDemand_BySector_", "WaterDemandSatisfied_BySector_"})
        EXPECT_FALSE(std::filesystem::exists(dir / "out" / ("s1" + std::string(stem) + "Nirt.txt"))) << stem;
    const std::string log = readFile(dir / "s1.err");
    const std::string note =
        "Info: irrigation is off (IRRIGATION 0 in the basic data), so the sectors hold no "
        "water;\nthe water files by sector (s1Total_N_i_BySector_Nirt.txt and the others) "
        "are not written\n";
    EXPECT_NE(log.find(note), std::string::npos) << log;
    EXPECT_EQ(log.find("Info: irrigation is off"), log.rfind("Info: irrigation is off")) << log;
}

TEST_F(IrrigationRoutineTest, DeficitFileHoldsTheActiveHouseholdsOfTheCatchment) {
    populate();
    s().setTestFlag(36);
    list->nirtCoreRoutine(globalTimeHandler, *catchment);
    households[1]->setActive(0);
    list->saveIpgDeficitByAgent();
    const std::filesystem::path name =
        std::filesystem::path(getRunOutputDirectory()) /
        ("s1IPG_ByAgent1_" + getYearString(globalTimeHandler) + "_" + getMonthString(globalTimeHandler) + ".out");
    const std::string text = readFile(name);
    EXPECT_EQ(lineCount(text), 2);  // two priority groups of the one active household
    EXPECT_EQ(text.rfind("        66\t", 0), 0u);
    s().setWithIrrigation(0);
    std::filesystem::remove(name);
    list->saveIpgDeficitByAgent();
    EXPECT_FALSE(std::filesystem::exists(name));
}

TEST_F(IrrigationRoutineTest, ListsWithoutSectorsToWalk) {
    // An empty list: nothing happens (a warning under test flag 1).
    s().setTestFlag(1);
    list->nirtCoreRoutine(globalTimeHandler, *catchment);
    list->addAgent(new agentL(0, 1, 0, settings(), globalTimeHandler));
    list->nirtCoreRoutine(globalTimeHandler, *catchment);
    EXPECT_NE(errorLog().find("Warning: Number of agent lists is inconsistent"), std::string::npos);
    EXPECT_NE(errorLog().find("Warning: 'Subcatchment'[1] without farm agents"), std::string::npos);
}

}  // namespace

namespace {

TEST_F(IrrigationRoutineTest, WaterFilesThatCannotBeOpenedStopTheRun) {
    populate();
    // Output folders that do not exist.
    s().setOUTDIR((dir / "missing").string());
    s().setOutputDirectory((dir / "missing").string());
    EXPECT_EQ(fatalMessageOf([&] { catchment->writeBySectorFiles(globalTimeHandler, "Nirt"); }),
              "Error when writing " + (dir / "missing").string() +
                  "/out/s1Total_N_i_BySector_Nirt.txt\nNo such file or directory\n");
    EXPECT_NE(fatalMessageOf([&] {
                  list->saveIpgDeficitByAgent();
              }).find("Error when writing " + (dir / "missing").string() + "/out/s1IPG_ByAgent1_"),
              std::string::npos);
    EXPECT_NE(fatalMessageOf([&] {
                  households[0]->appendWaterUseAndReturns();
              }).find("Error when writing to " + (dir / "missing").string() + "/out/s1WaterUseAndReturns1.out"),
              std::string::npos);
}

}  // namespace

TEST_F(IrrigationRoutineTest, OtherFarmsAgentTakesPartInItsSectorsMonth) {
    // Sector 1 gets an other-farms agent with a right of 1 to inflow 5 and
    // the households' plan (4 ha of activity 0, 2 ha of activity 1) on 6 plots;
    // the activities' outputs go to columns of the plan (5 to 7).
    OtherFarmsWorld world;
    world.milpTemplate = templates[1][0].get();
    world.cropWater = handler->getCropWater();
    world.cropWaterActivities = 3;
    world.waterStressMonths = handler->getCropWater()->getNumberOfStressMonths();
    world.irrigationPriorityGroups = 2;
    auto* o = new agentO(15, 1, 1, -1, 0, world, settings(), globalTimeHandler);
    list->addAgent(o);
    o->setNumberOfPlots(6);
    o->addWaterRight(5, 1.0);
    o->setActivityLevel(1, 4.0);
    o->setActivityLevel(2, 2.0);
    populate();
    o->createDataForCropWaterModule();
    s().setTestFlag(36);
    const double f2 = s().IRRIGFACTOR(2);
    const double f1 = getIrrigFactor(1);
    list->nirtCoreRoutine(globalTimeHandler, *catchment);

    const double perHa0 = f2 * 30.0 / 0.5;
    const double demand = 4 * perHa0 + 2 * f2 * 20.0;
    EXPECT_DOUBLE_EQ(o->getIrrigationDemand(0), demand);
    EXPECT_DOUBLE_EQ(sectors[1]->getIrrigatedAreaOfMethod(0), 4.0);
    EXPECT_DOUBLE_EQ(sectors[1]->getIrrigatedAreaOfMethod(2), 2.0);
    // Sector 1 holds 0.3 of inflow 5; its re-use as in sector 0.
    const double net = 0.3 * 100 * f1;
    EXPECT_DOUBLE_EQ(o->getNetInflow(0), net);
    const double satisfied = std::min(net * (1.0 + 4.0 / 6.0 * 0.2), demand);
    EXPECT_DOUBLE_EQ(o->getSatisfiedDemand(0), satisfied);
    EXPECT_DOUBLE_EQ(o->getSupplyShareByIPG().getValue(0, 0), std::min(1.0, satisfied / (4 * perHa0)));
    // The sector's applied water and efficiency are the agent's.
    EXPECT_GT(o->getIrrigationAppliedInMonth(), 0.0);
    EXPECT_DOUBLE_EQ(catchment->getSectorIrrigationOfMonth(0, 1), o->getIrrigationAppliedInMonth());
    EXPECT_GT(o->getIrrigationEfficiencyInMonth(), 0.0);
    EXPECT_DOUBLE_EQ(sectors[1]->getEta_j(), o->getIrrigationEfficiencyInMonth());
}
