// The farm household's irrigation water: its water rights (adding, per plot,
// giving up), the net inflow of its rights through its sector, its supply
// computed by the sector, its crop-water data from the production plan, its
// demand of a month and the sharing of the satisfied demand over its
// priority groups, and its water outputs.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <sstream>
#include <stdexcept>

#include "TestSupport.h"
#include "agents/farm/FarmServices.h"
#include "agents/farm/agentF.h"
#include "crops/CropGrowthHandler.h"
#include "crops/CropTestSupport.h"
#include "crops/CropWater.h"
#include "crops/CropWaterFarmTest.h"
#include "landscape/SectorLinks.h"
#include "landscape/parPointlist.h"
#include "landscape/tevraPlotCell.h"
#include "markets/WaterRightRecords.h"
#include "milp/mpPrbl.h"
#include "region/GlobalPointers.h"
#include "utilities/TimeHandler.h"

namespace {

using croptest::fatalMessageOf;
using croptest::readFile;
using croptest::writeFile;

// A sector as the household sees it: source 5 delivers 10 per unit share in
// every month, source 6 is unknown; supply = N + Ext + WPa with a fixed
// external part; demand per hectare 2 for activity 0 and 3 for activity 1.
class FakeSector : public SectorLinks {
public:
    FakeSector() { demand.resizeAndFill(3, 6, 0.0); }
    int getNumberOfInflows() const override { return 2; }
    double getDeliveredQuantityFromSource(int id, int, double share) override {
        if (id != 5) {
            setErrorMessage("Error: Sector[0][0] without freshwater from source[%d]\n", id);
            return -1.0;
        }
        return 10.0 * share;
    }
    double getWaterSystemEfficiency() const override { return efficiency; }
    void addMonthlyDeliveredRights(int month, double v) override { delivered[month] += v; }
    double computeAgentsIrrigationWaterSupplyPerMonth(int m, std::span<const double> D, std::span<const double> N,
                                                      std::span<double> Ext, std::span<double> S, double area,
                                                      double extra, std::span<const double> WPa,
                                                      std::span<double> share) override {
        lastArea = area;
        Ext[m] = external;
        share[m] = extra;
        S[m] = N[m] + Ext[m] + WPa[m];
        return std::min(S[m], D[m]);
    }
    const MatrixDouble* getIrrigationWaterDemands() const override { return &demand; }
    void addIrrigatedAreaOfMethod(int method, double hectares) override { methodArea[method] += hectares; }
    double getIrrigationMethodValue(int method) const override { return method == 0 ? 0.5 : 0.8; }
    int getSectorGisId() const override { return 42; }
    PlotHolder* getPlotHolderByID(int id) override { return id == holderId ? holder : nullptr; }

    PlotHolder* holder = nullptr;
    int holderId = -1;
    double efficiency = 0.5;
    double external = 0.0;
    double lastArea = -1.0;
    double delivered[6] = {};
    double methodArea[10] = {};
    MatrixDouble demand;
};

void clearPlan(agentF& f) {
    for (std::size_t c = 0; c < f.milpLink().umf().size(); ++c) f.milpLink().umf().at(static_cast<int>(c)) = 0.0;
}

std::vector<double>& W(agentF& f, agentF::WaterArray which) { return f.monthlyWater(which); }

class FarmWaterTest : public croptest::CropWaterFarmTest {
protected:
    void SetUp() override {
        CropTest::SetUp();
        useBasicDataWithOneNetwork();
        s().setLpUpperBound(99999.0);
        globalTimeHandler.setTestDefaults();  // six irrigation months
        addCropWaterHandler();
        FarmServices view = globalPointers.farmServices();
        view.milpTemplates = &templates;
        view.cropGrowthHandler = &handlerPointer;
        view.calendar = &globalTimeHandler.get();
        household = std::make_unique<agentF>(3, 0, 0, 0, 0, 0, 7, 0, -1, std::make_pair(4, 5), view, settings());
        household->setSectorLinks(&sector);
    }

    FakeSector sector;
    std::unique_ptr<agentF> household;
};

TEST_F(FarmWaterTest, RightsAddUpPerSourceAndAreHandedOverPerPlot) {
    agentF& f = *household;
    f.addWaterRight(5, 0.4);
    f.addWaterRight(6, 0.2);
    f.addWaterRight(5, 0.1);
    ASSERT_EQ(f.getWaterRights().rows(), 2);
    EXPECT_DOUBLE_EQ(f.getWaterRights().getValue(0, 1), 0.5);
    f.setNumberOfPlots(4);
    w_rechte perPlot(3);
    f.getWaterRightsPerPlot(perPlot);
    EXPECT_EQ(perPlot.zuf[0], 5);
    EXPECT_DOUBLE_EQ(perPlot.watershares[0], 0.125);
    EXPECT_DOUBLE_EQ(perPlot.watershares[1], 0.05);
    EXPECT_EQ(perPlot.zuf[2], -1);
    EXPECT_EQ(perPlot.watershares[2], -1.0);
    // Giving the plot's rights up lowers the rows; giving up all leaves 0.
    f.removeWaterRightsOfPlot(&perPlot);
    EXPECT_DOUBLE_EQ(f.getWaterRights().getValue(0, 1), 0.375);
    f.removeWaterRightsOfPlot(nullptr);
    // A household without plots hands over no rights.
    f.setNumberOfPlots(0);
    f.getWaterRightsPerPlot(perPlot);
    EXPECT_EQ(perPlot.zuf[0], -1);
    EXPECT_EQ(perPlot.watershares[0], -1.0);
}

TEST_F(FarmWaterTest, NetInflowOfTheRightsAfterTheWaterSystemEfficiency) {
    agentF& f = *household;
    f.addWaterRight(5, 0.5);
    f.addWaterRight(5, -0.5);  // a row with share 0 delivers nothing
    EXPECT_EQ(f.receiveNetInflows(1, 1), 0.0);
    f.addWaterRight(5, 2.0);
    EXPECT_DOUBLE_EQ(f.receiveNetInflows(1, 1), 10.0);  // 20 gross x 0.5
    EXPECT_DOUBLE_EQ(sector.delivered[1], 20.0);        // the gross inflow goes to the sector
    EXPECT_DOUBLE_EQ(f.receiveNetInflows(2, 0), 10.0);
    EXPECT_EQ(sector.delivered[2], 0.0);
    // Out of range: set to 0 and logged.
    sector.efficiency = -1.0;
    EXPECT_EQ(f.receiveNetInflows(3, 0), 0.0);
    EXPECT_NE(errorLog().find("N_i[3] of -20.000000 exceeded range[99999.000000]"), std::string::npos);
    // A source the sector does not carry stops the run with its message.
    f.addWaterRight(6, 1.0);
    EXPECT_EQ(fatalMessageOf([&] { f.receiveNetInflows(0, 0); }),
              "Error: Sector[0][0] without freshwater from source[6]\n");
}

TEST_F(FarmWaterTest, WaterOfAMonthFromOutsideGrowsTheArrayOrNeedsAHeldMonth) {
    agentF& f = *household;
    const std::size_t held = f.getNumberOfIrrigationMonthsHeld();
    ASSERT_GT(held, 0U);
    const int past = static_cast<int>(held) + 2;
    // The net inflow (household generation) and the water bought on the
    // rental market grow their arrays to the month; a negative month is
    // left out.
    f.setNetInflow(past, 9.0);
    f.setNetInflow(-1, 4.0);
    EXPECT_EQ(f.getNumberOfIrrigationMonthsHeld(), held + 3);
    EXPECT_EQ(f.getNetInflow(past), 9.0);
    EXPECT_EQ(f.getNetInflow(past - 1), 0.0);
    f.setWaterPurchased(past, 2.5);
    f.setWaterPurchased(-1, 1.0);
    EXPECT_EQ(f.getWaterPurchased(past), 2.5);
    EXPECT_EQ(W(f, agentF::WaterArray::Rented).size(), held + 3);
    // The water received in a month and the purchases of the month's
    // expectations need a month the household holds.
    const int unheld = past + 1;
    EXPECT_THROW(f.setReceivedWaterOfMonth(unheld, 1.0, 1.0), std::out_of_range);
    EXPECT_THROW(f.setWaterPurchasedInMonth(unheld, 1.0), std::out_of_range);
    f.setReceivedWaterOfMonth(1, 6.0, 1.5);
    EXPECT_EQ(f.getNetInflow(1), 6.0);
    EXPECT_EQ(W(f, agentF::WaterArray::Ext)[1], 1.5);
}

TEST_F(FarmWaterTest, SupplyOfTheMonthComesFromItsSector) {
    agentF& f = *household;
    f.setNumberOfPlots(3);
    W(f, agentF::WaterArray::Demand)[2] = 25.0;
    W(f, agentF::WaterArray::Net)[2] = 8.0;
    W(f, agentF::WaterArray::Rented)[2] = 4.0;
    sector.external = 2.0;
    EXPECT_DOUBLE_EQ(f.computeIrrigWaterSupplyAndPlantWaterDemandSatisfied(2, 0.0), 14.0);
    EXPECT_EQ(sector.lastArea, 3.0 * getPlotSize());
    EXPECT_EQ(W(f, agentF::WaterArray::Supply)[2], 14.0);
    sector.external = 1e9;  // beyond the LP bound: 0 and logged, the supply stays
    EXPECT_DOUBLE_EQ(f.computeIrrigWaterSupplyAndPlantWaterDemandSatisfied(2, 3.0), 25.0);
    EXPECT_EQ(W(f, agentF::WaterArray::Ext)[2], 0.0);
    EXPECT_EQ(W(f, agentF::WaterArray::Redistributed)[2], 3.0);
    EXPECT_NE(errorLog().find("Ext_i[2] of 1000000000.000000 exceeded range"), std::string::npos);
}

TEST_F(FarmWaterTest, CropWaterDataDemandAndPriorityGroupsOfAMonth) {
    agentF& f = *household;
    // The plan grows 4 ha of activity 0 (column 1) and 2 ha of activity 1
    // (column 2); activity 2 is not chosen.
    // The plan's quantities in the sales columns 5 and 6 (the areas at the
    // expected 7000 and 5500) leave them for the harvest's; column 7 of the
    // activity not grown keeps its value.
    clearPlan(f);
    f.setExpectedCropWaterYields({7000.0, 5500.0, 2800.0});
    f.milpLink().umf().at(1) = 4.0;
    f.milpLink().umf().at(2) = 2.0;
    f.milpLink().umf().at(5) = 4.0 * 7000.0;
    f.milpLink().umf().at(6) = 2.0 * 5500.0;
    f.milpLink().umf().at(7) = 30.0;
    f.createDataForCropWaterModule();
    EXPECT_EQ(f.milpLink().umf().at(5), 0.0);
    EXPECT_EQ(f.milpLink().umf().at(6), 0.0);
    EXPECT_EQ(f.milpLink().umf().at(7), 30.0);
    const MatrixDouble& data = f.getCropWaterData();
    ASSERT_EQ(data.rows(), 2);
    ASSERT_EQ(data.cols(), 19);
    const double row0[] = {0, 4, 1, 5, 1, 0, 1, 0.5};
    for (int c = 0; c < 8; ++c) EXPECT_EQ(data.getValue(0, c), row0[c]) << c;
    EXPECT_EQ(data.getValue(1, 7), 0.8);
    EXPECT_EQ(data.getValue(0, 8), -1.0);  // filled after harvest
    EXPECT_EQ(data.getValue(0, 18), 1.0);

    sector.demand.setValue(0, 1, 2.0);
    sector.demand.setValue(1, 1, 3.0);
    EXPECT_DOUBLE_EQ(f.computeIrrigationDemandInMonth(1), 4 * 2.0 + 2 * 3.0);
    EXPECT_EQ(sector.methodArea[0], 4.0);
    EXPECT_EQ(sector.methodArea[2], 2.0);
    EXPECT_EQ(f.getIrrigatedArea(), 6.0);
    // 10 met of 14: group 0 (8) first, group 1 gets the remaining 2 of 6.
    W(f, agentF::WaterArray::Satisfied)[1] = 10.0;
    EXPECT_DOUBLE_EQ(f.computeCropWaterTotal(1), 10.0);
    EXPECT_DOUBLE_EQ(f.getIpgSupplyShare().getValue(0, 1), 1.0);
    EXPECT_DOUBLE_EQ(f.getIpgSupplyShare().getValue(1, 1), 2.0 / 6.0);
    // Water-weighted plant share of the rows: 0.5 x 8/10 + 0.8 x 2/10.
    EXPECT_DOUBLE_EQ(f.sumCropWaterValuesOverClasses(1), 0.5 * 0.8 + 0.8 * 0.2);
    EXPECT_DOUBLE_EQ(f.getCropWaterReference(), 0.56);

    // A plan without crop-water activities leaves no data and no demand.
    clearPlan(f);
    f.createDataForCropWaterModule();
    EXPECT_EQ(f.getCropWaterData().rows(), 0);
    EXPECT_EQ(f.computeIrrigationDemandInMonth(1), 0.0);
}

TEST_F(FarmWaterTest, WaterOutputsOfTheHousehold) {
    agentF& f = *household;
    clearPlan(f);
    f.milpLink().umf().at(1) = 4.0;
    f.createDataForCropWaterModule();
    W(f, agentF::WaterArray::Demand)[0] = 5.0;
    W(f, agentF::WaterArray::Satisfied)[0] = 5.0;
    W(f, agentF::WaterArray::Demand)[1] = 6.0;
    W(f, agentF::WaterArray::Satisfied)[1] = 2.0;
    f.appendWaterUseAndReturns();
    const std::string use = readFile(dir / "out" / "s1WaterUseAndReturns0.out");
    std::istringstream fields(use);
    std::vector<std::string> v;
    std::string field;
    while (std::getline(fields, field, '\t')) v.push_back(field);
    ASSERT_EQ(v.size(), 7u + 3 * 6);
    EXPECT_EQ(v[5], "        42");  // the sector's GIS id
    EXPECT_EQ(v[7 + 12], "    0.0000");
    EXPECT_EQ(v[7 + 13], "    4.0000");
    s().setTestFlag(82);
    f.appendCropWaterYields();
    f.appendCropWaterYields();
    const std::string yields = readFile(dir / "out" / "s1CropWaterYields.out");
    EXPECT_EQ(yields.rfind("  Period\tFarmsteadID", 0), 0u);  // a header before every farm's rows
    int lines = 0;
    for (char c : yields) lines += c == '\n';
    EXPECT_EQ(lines, 4);
    f.writeAllCropWaterDataToFile();
    const std::string detail = readFile(dir / "out" / "test" / "s1p0_ca0_ag7_CropWaterData.tst");
    EXPECT_NE(detail.find(" SectorGisID\t42\n"), std::string::npos);
    EXPECT_NE(detail.find("Irrigation water demand actually met\ttotal\t5\t2\t"), std::string::npos);
    // The deficit rows: one per priority group.
    const std::string name = (dir / "ipg.txt").string();
    std::FILE* file = std::fopen(name.c_str(), "w");
    f.writeIrrigationDeficitsByIPG(file);
    std::fclose(file);
    const std::string ipg = readFile(name);
    EXPECT_EQ(ipg.rfind("        66\t         0\t        10\t", 0), 0u);
    lines = 0;
    for (char c : ipg) lines += c == '\n';
    EXPECT_EQ(lines, 2);
}

TEST_F(FarmWaterTest, ProductionSolutionListsThePlannedCropWaterActivities) {
    agentF& f = *household;
    clearPlan(f);
    f.milpLink().umf().at(1) = 4.0;
    f.milpLink().umf().at(2) = 2.5;
    f.milpLink().zrow().at(1) = 120.5;
    f.milpLink().zrow().at(2) = -3.25;
    f.createDataForCropWaterModule();
    // The monthly agent solution file: header, then one row per planned
    // crop-water activity with its irrigation method (flood 0, drip 2).
    const std::string name = (dir / "solution.txt").string();
    std::FILE* file = std::fopen(name.c_str(), "w");
    f.printProductionSolutionByActivity(file);
    std::fclose(file);
    EXPECT_EQ(readFile(name),
              "ProductionSolution of agent: <3> ObjValue:0.000000\n"
              "ActivityID\tlpColumn\tareaPlanted\tobjFunVal\tirrMethod\n"
              "0\t1\t4.00\t120.50\t  0\n"
              "1\t2\t2.50\t-3.25\t  2\n");
    // On screen the same rows under "activityID", then the planned columns.
    testing::internal::CaptureStdout();
    f.printProductionSolution();
    const std::string screen = testing::internal::GetCapturedStdout();
    EXPECT_NE(screen.find("activityID\tlpColumn\tareaPlanted\tobjFunVal\tirrMethod\n0\t1\t4.00\t120.50\t  0\n"),
              std::string::npos)
        << screen;
    EXPECT_NE(screen.find("Price vector of agent: <3>:\n"), std::string::npos);

    // The parcel printout: identity, plots, the 18 crop-water column names
    // and one line per crop-water row.
    std::ostringstream parcels;
    f.printAgentParcels(parcels);
    const std::string text = parcels.str();
    EXPECT_EQ(text.rfind(" ---------------------------------------------- \nAGENT fstID:      7   Catchment:      0"
                         "    Sector: 0\n",
                         0),
              0u)
        << text;
    EXPECT_NE(text.find(" ------ crop water data ------\nwaterActivityID\tareaPlanted\t"), std::string::npos);
    EXPECT_NE(text.find("\ttotalProductionLoss \n0\t4\t1\t"), std::string::npos) << text;

    // The first water source: -1 without rights, else the first row's source.
    EXPECT_EQ(f.getFirstWaterSource(), -1);
    f.addWaterRight(5, 0.5);
    f.addWaterRight(6, 0.5);
    EXPECT_EQ(f.getFirstWaterSource(), 5);
}

TEST_F(FarmWaterTest, IrrigationTraceOfAPlantedIrrigatedPlot) {
    agentF& f = *household;
    sector.holder = &f;
    sector.holderId = f.getAgentID();
    tevraPlotCell plot(4, 6, 0, 0);
    plot.setSectorLinks(&sector);
    plot.setOwner(f.getAgentID());
    plot.setByContentInt(22, 0);  // flood, priority group 0
    parPointlist list;
    const CropWater& water = *handler->getCropWater();
    // Without a crop nothing is printed.
    EXPECT_EQ(testsupport::capturedStdout([&] { list.traceIrrigationUpdateOfPlot(water, plot, 2, 7.5); }), "");
    plot.setHasCrop();
    const std::string out = testsupport::capturedStdout([&] { list.traceIrrigationUpdateOfPlot(water, plot, 2, 7.5); });
    EXPECT_NE(out.find(" AgentID:                       3\n FarmsteadID:                   7\n"), std::string::npos)
        << out;
    EXPECT_NE(out.find("Updat2 parcel <thisMonth: 2>\n       Parcel Owner: 3\n       subcatchment: 0\n"
                       "       Parcel      : (6 , 4)\n       ACTIVE! crA : 0\n               IPG : 0\n"
                       "  NOW SETTING <m: 2>  TO: 7.500000\n"),
              std::string::npos)
        << out;
    // An owner that is no farm household stops the trace.
    plot.setOwner(99);
    EXPECT_EQ(fatalMessageOf([&] { list.traceIrrigationUpdateOfPlot(water, plot, 2, 7.5); }),
              "Error: owner[99] of parcel[6][4] is no farm household in catchment[0]\n");
}

TEST(WaterRightRecordsTest, CopiesOwnTheirArraysAndMonthlyArraysStartAtZero) {
    w_rechte a(2);
    a.zuf[0] = 5;
    a.watershares[0] = 0.5;
    w_rechte b = a;
    b.watershares[0] = 0.9;
    EXPECT_EQ(a.watershares[0], 0.5);
    waterLinkedToPlots link(3, 4, a);
    waterLinkedToPlots copy = link;
    copy.waterRights.zuf[0] = 9;
    EXPECT_EQ(link.waterRights.zuf[0], 5);
    std::vector<double> months;
    EXPECT_EQ(allocateWJahr(months, 4), 4);
    EXPECT_EQ(months, std::vector<double>(4, 0.0));
    freeWJahr(months);
    EXPECT_TRUE(months.empty());
    freeWJahr(months);
}

}  // namespace
