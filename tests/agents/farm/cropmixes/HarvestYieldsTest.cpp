// The farm household's harvest: yields of each crop model turned into
// production in the solution or into the actual-yield coefficients of the
// later problems (soil-nutrient model run per NRU on the plots, crop-water
// model from the season's water stress, external crop model), and the
// crop-water values of a month carried between crop mixes and plots. The
// numbers are worked out by hand from the fixtures' files.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <memory>
#include <string>
#include <tuple>
#include <vector>

#include "agents/farm/FarmTestSupport.h"
#include "base/LandMarketParameters.h"
#include "base/SettingsHandler.h"
#include "crops/CropSoil.h"
#include "crops/TwoSoilTypesSoilFile.h"
#include "landscape/SectorLinks.h"
#include "landscape/tevraPlotCell.h"
#include "utilities/NumericHelpers.h"
#include "utilities/TimeHandler.h"
#include "water/IrrigationMethod.h"

namespace {

// Entry k of the household's actual-yield coefficients: its value, with its
// row and column.
double actualYieldCoefficient(const agentF& f, int k, int& row, int& col) {
    const ActualYieldCoefficients& c = f.milpLink().actualYields();
    const auto i = static_cast<std::size_t>(k);
    row = c.idxR.at(i);
    col = c.idxC.at(i);
    return c.matEls.at(i);
}

using farmtest::FarmTest;
using farmtest::fatalMessageOf;
using farmtest::readFile;
using farmtest::TestPerennials;

// The sector as the plots see it: slope data for the soil model and the
// crop-water climate by activity and irrigation month.
class TestSector : public SectorLinks {
public:
    double getValueInCell(int /*row*/, int /*column*/, int content) const override {
        return content == 16 ? 1.0 : content == 17 ? 0.001 : -1.0;
    }
    const MatrixDouble* getEffectivePrecipitationMatrix() const override { return &rain; }
    const MatrixDouble* getGrossWaterDemandMatrix() const override { return &demand; }
    double getIrrigationMethodValue(int /*method*/) const override { return 0.8; }
    MatrixDouble rain;
    MatrixDouble demand;
};

class HarvestTest : public FarmTest {
protected:
    void SetUp() override {
        data.typen = 2;
        data.nru = 2;
        data.typeNruAssign = 1;
        FarmTest::SetUp();
        globalTimeHandler.setTestDefaults();
        s().setPlotSize(1.0);
    }

    // A household with plots of the soil types (NRU = soil type), every plot
    // in the sector `sector`. With the soil model the NRUs and the plots'
    // start state come from the household's set-up (assignPlotsPerType).
    std::unique_ptr<agentF> farmWithPlots(const std::vector<int>& soils, const CropSoil* soil = nullptr) {
        auto f = household();
        for (int t : soils) {
            const int col = static_cast<int>(cells.size());
            PlotCellOptions options = tevraPlotCell::optionsFromSettings(settings());
            options.withSoilRecord = soil != nullptr;
            options.withSoilProcess = soil != nullptr;
            cells.push_back(std::make_unique<tevraPlotCell>(col, t, 0, 0, options));
            tevraPlotCell& p = *cells.back();
            p.setSoilType(t);
            p.setNRU(soil != nullptr ? -1 : t);
            p.setSectorLinks(&sector);
            f->insertPlot(&p);
        }
        return f;
    }

    std::vector<std::unique_ptr<tevraPlotCell>> cells;
    TestSector sector;
};

// ---------------------------------------------------------------------------
// Soil-nutrient model: the template of tests/data/milp/farm_on.dat gives, for
// activity a in NRU n, LP column 2n + a, output column 5 + a (both NRUs
// share it), yield row 2 + n, stover row 3, stover column 4, manure column 7.

class SoilYieldTest : public HarvestTest {
protected:
    void SetUp() override {
        data.cropg = 1;
        HarvestTest::SetUp();
        useTemplate("milp/farm_on.dat");
    }
    // The farm template of the file and the soil model that reads its types.
    void useTemplate(const char* file) {
        SettingsHandler& st = s();
        st.setSpeclMdl(5);
        st.setPermcMdl(1);
        st.setWithIrrigation(1);
        st.setConsMdl(1);
        st.setYieldMdl(1);
        st.setProducerOrganization(1);
        st.setNumUserDefinedLandscapeParameters(1);
        st.setLandmMdl(2);
        setAssetsWithLand(1);
        addFarmTemplate(0, file, 1);
        st.setSpeclMdl(0);
        st.setPermcMdl(0);
        st.setWithIrrigation(0);
        st.setConsMdl(0);
        st.setYieldMdl(0);
        st.setProducerOrganization(0);
        st.setNumUserDefinedLandscapeParameters(0);
        st.setLandmMdl(0);
        setAssetsWithLand(0);

        auto model = std::make_unique<CropSoil>(
            s(), [this] { return templates[1][0].get(); }, []() -> std::FILE* { return nullptr; });
        writeData("Soils.dat", croptest::kTwoSoilTypesSoilFile);
        model->readInputFromFile((datDir() / "s1Soils.dat").string());
        soil = model.get();
        cropHandler.setCropSoil(std::move(model));
    }
    // Four plots of soil 0 (NRU 0, 4 ha), one of soil 1 (NRU 1), and the plan.
    std::unique_ptr<agentF> plannedFarm() {
        auto f = farmWithPlots({0, 0, 0, 0, 1}, soil);
        f->assignPlotsPerType();
        // a0 in NRU 0 on 2 ha; a1 in NRU 0 at MINUMFANG (1.0): not selected;
        // a0 in NRU 1 on 1.5 ha; no stover used; planned outputs 99 and 77.
        const std::vector<double> plan{2.0, 1.0, 1.5, 0.0, 0.0, 99.0, 77.0, 0.0};
        for (int c = 0; c < 8; ++c) f->milpLink().umf().at(c) = plan[static_cast<std::size_t>(c)];
        return f;
    }
    const CropSoil* soil = nullptr;
};

TEST_F(SoilYieldTest, YieldsPerNruGoIntoTheSharedOutputColumnAndTheSoilStateOntoThePlots) {
    auto f = plannedFarm();
    f->makePlantYields();

    EXPECT_EQ(f->getActualYield(0, 0), std::make_pair(2500.0, 2600.0));
    EXPECT_EQ(f->getActualYield(1, 0), std::make_pair(-1.0, -1.0));  // at MINUMFANG: not selected
    const double y01 = f->getActualYield(0, 1).first;
    EXPECT_GT(y01, 0.0);
    // Both NRUs' activity 0 produce into output column 5: 2 x 2500 + 1.5 x y.
    EXPECT_DOUBLE_EQ(f->milpLink().umf().at(5), 2.0 * 2500.0 + 1.5 * y01);
    EXPECT_EQ(f->milpLink().umf().at(6), 77.0);  // no selected activity of its own
    EXPECT_EQ(f->milpLink().umf().at(4), 0.0);   // stover left as it was
    EXPECT_EQ(f->milpLink().actualYields().Elems, -1);

    // Every plot of NRU 0: the season's state, history and nutrients. With
    // w = 1 x 2 / 4 / 2 = 0.25: totals 26 w and 100 w, N = 1.349675 w.
    for (int i = 0; i < 4; ++i) {
        const tevraPlotCell& p = *cells[static_cast<std::size_t>(i)];
        EXPECT_DOUBLE_EQ(p.getSoilProcess()->state[soilstate::SON1], 1006.5);
        EXPECT_DOUBLE_EQ(p.getSoilProcess()->state[soilstate::RTN1], 25.5 * 0.25);
        const std::array<double, 9> h = p.getHistory();
        EXPECT_EQ((std::vector<double>{h[0], h[1], h[3], h[4], h[6]}),
                  (std::vector<double>{6.5, 20.0, 25.0, 100.0, 0.0}));
        EXPECT_NEAR(p.getN(), 1.349675 * 0.25, 1e-12);
    }
}

TEST_F(SoilYieldTest, CoefficientsForTheLaterProblemsWithAPermanentCrop) {
    s().setYieldMdl(1);
    TestPerennials& table = usePerennials();
    TestPerennials::Crop orchard{50, {}, {}, {}, {}};
    for (int age = 0; age < 5; ++age) {
        orchard.row0.push_back(0.1 * age);
        orchard.row1.push_back(age);
        orchard.row2.push_back(0.0);
    }
    table.crops = {orchard};
    catalogue = {farmtest::makeObject(50, 20, 2, -1, 1)};  // the LP column of a0 in NRU 1
    auto f = plannedFarm();
    // Without the orchard in the registry the run stops.
    EXPECT_EQ(fatalMessageOf([&] { f->makePlantYields(); }),
              "Error agent[7]: Found 1.500000 in LP column[2]\nwhich corresponds to investment object[50]\nAgent, "
              "however, does not have this object in registry\n");

    f = plannedFarm();
    f->addAssetToInventory(" ", 50, 3, -1, -1, 1000.0, 1.5, 0.5, 0.05, 0.0, 0, -1);
    f->rebuildPermanentCropRegistry();
    const std::vector<double>& reg = f->getPermanentCropRegistry().at(0);
    f->makePlantYields();
    const double y01 = f->getActualYield(0, 1).first;
    // Annual a0 of NRU 0: yield and stover rows; the orchard: its yield row
    // and the next with the registry's factors, the stover row with 0.
    const std::vector<std::tuple<int, int, double>> expected{
        {2, 0, -2500.0}, {3, 0, -2600.0}, {4, 2, -y01 * reg[9]}, {3, 2, -y01 * reg[5]}, {3, 2, 0.0}};
    ASSERT_EQ(f->milpLink().actualYields().Elems, 5);
    for (int k = 0; k < 5; ++k) {
        int row = -1;
        int col = -1;
        const double v = actualYieldCoefficient(*f, k, row, col);
        EXPECT_EQ(row, std::get<0>(expected[static_cast<std::size_t>(k)])) << k;
        EXPECT_EQ(col, std::get<1>(expected[static_cast<std::size_t>(k)])) << k;
        EXPECT_DOUBLE_EQ(v, std::get<2>(expected[static_cast<std::size_t>(k)])) << k;
    }
    EXPECT_DOUBLE_EQ(reg[5], 0.3);
    // Outputs stay as planned; the stover column gets what the model left.
    EXPECT_EQ(f->milpLink().umf().at(5), 99.0);
    EXPECT_EQ(f->milpLink().umf().at(4), 0.0);
}

TEST_F(SoilYieldTest, ManurePerHectareFollowsTheSoilTypesThatReceiveManure) {
    auto f = plannedFarm();
    f->milpLink().umf().at(7) = 12.0;  // manure
    f->makePlantYields();
    // Manure only on soil 0 (4 plots): 12 / 4 x factor 0.6 of NRU 0 = 1.8,
    // handed on weighted by the entry's share 0.25.
    EXPECT_DOUBLE_EQ(cells[0]->getHistory()[6], 1.8 * 0.25);

    // No activity above MINUMFANG: no NRU runs, nothing changes.
    auto idle = plannedFarm();
    for (int c = 0; c < 4; ++c) idle->milpLink().umf().at(c) = 1.0;
    s().setYieldMdl(1);
    idle->makePlantYields();
    EXPECT_EQ(idle->milpLink().actualYields().Elems, 0);
    EXPECT_EQ(idle->getActualYield(0, 0), std::make_pair(-1.0, -1.0));
    EXPECT_EQ(idle->milpLink().umf().at(5), 99.0);
}

// An activity counts as grown when its level is above MINUMFANG (1 here) by
// more than the solution tolerance: a level a unit in the last place above
// it is MINUMFANG as the engine returns it, not selected as an exact 1 is not.
TEST_F(SoilYieldTest, AnActivityWithinTheToleranceAboveMinumfangIsNotSelected) {
    struct Case {
        double level;
        bool selected;
    };
    for (const Case& c : {Case{1.0, false}, Case{1.0 + std::ldexp(1.0, -52), false}, Case{1.0 + 1e-6, true}}) {
        SCOPED_TRACE(c.level);
        auto f = plannedFarm();
        f->milpLink().umf().at(1) = c.level;  // a1 in NRU 0
        f->makePlantYields();
        EXPECT_EQ(f->getActualYield(1, 0) != std::make_pair(-1.0, -1.0), c.selected);
        EXPECT_EQ(f->getActualYield(0, 0), std::make_pair(2500.0, 2600.0));
    }
}

TEST_F(SoilYieldTest, TheSoilStateReachesEveryPlotOfTheNruAcrossAGapInTheChain) {
    s().setTypen(3);
    // The chain runs by soil type: NRU 0, NRU 1, NRU 0. The season starts
    // from soil type 0's initial state.
    auto f = farmWithPlots({0, 1, 2}, soil);
    for (int i = 0; i < 3; ++i) cells[static_cast<std::size_t>(i)]->setNRU(i == 1 ? 1 : 0);
    sProc start = soil->getInitPro(0);
    crpMixNRU record(1, 1);
    record.activityIndex[0] = 0;
    record.cropInputCode[0] = 0;
    record.area[0] = 2.0;
    record.labour[0] = 1.0;
    record.fertiliser[0] = {100.0};
    record.hectares = 4.0;
    record.avgSl = 1.0;
    record.avgSe = 0.001;
    record.soilProcess = &start;
    record.history = soil->getInitLuh(0);
    f->getParcelList().computeSoilDynamicsOfNRU(0, 7, 0, record);  // the handler's soil model
    EXPECT_DOUBLE_EQ(record.yield[0], 2500.0);
    EXPECT_DOUBLE_EQ(cells[0]->getSoilProcess()->state[soilstate::SON1], 1006.5);
    EXPECT_DOUBLE_EQ(cells[2]->getSoilProcess()->state[soilstate::SON1], 1006.5);
    EXPECT_DOUBLE_EQ(cells[1]->getSoilProcess()->state[soilstate::SON1], 0.0);  // NRU 1 untouched
    EXPECT_DOUBLE_EQ(cells[2]->getHistory()[0], 6.5);
    EXPECT_DOUBLE_EQ(cells[1]->getHistory()[0], 0.0);
}

// A soil-model activity whose output column is its own LP column: its area
// is read before the column is cleared, so it produces area x yield there.
TEST_F(SoilYieldTest, AnActivityProducingIntoItsOwnColumnKeepsItsArea) {
    useTemplate("milp/farm_on_own_output.dat");
    auto f = plannedFarm();
    f->makePlantYields();
    const double y01 = f->getActualYield(0, 1).first;
    EXPECT_GT(y01, 0.0);
    EXPECT_DOUBLE_EQ(f->milpLink().umf().at(2), 1.5 * y01);     // a0 of NRU 1 on 1.5 ha
    EXPECT_DOUBLE_EQ(f->milpLink().umf().at(5), 2.0 * 2500.0);  // a0 of NRU 0 alone
}

TEST_F(SoilYieldTest, AnNruWithoutHectaresStopsTheRun) {
    // The plan selects a1 in NRU 1 while the NRU's plot count is 0.
    auto empty = farmWithPlots({0, 0, 0, 0}, soil);
    empty->assignPlotsPerType();
    empty->milpLink().umf().at(3) = 2.0;
    EXPECT_EQ(fatalMessageOf([&] { empty->makePlantYields(); }), "Error: agent[7] without hectares in NRU[1]\n");
}

// ---------------------------------------------------------------------------
// Crop-water model: two activities on soil types 0 and 1 in LP columns 1 and
// 2 selling into column 3 (irrigation types 1 and 2, priority groups 0 and
// 1, methods 0 and 2, ky 1 and 1.25, potentials 8000 and 6000).

const char* const kCropWat =
    "2 2 6 1\n"
    "1 3 3 0 0 1 0 0 1.0 8000 7000 0.5 0.8 1.0 1.1 0.9 0.6\n"
    "2 3 4 1 1 2 2 1 1.25 6000 5500 0.4 0.7 1.0 1.0 0.8 0.5\n";

class CropWaterYieldTest : public HarvestTest {
protected:
    void SetUp() override {
        data.cropg = 2;
        data.irrigation = 1;
        HarvestTest::SetUp();
        setSpatiallyAllocateOn(false);
        // The crop-water activities' yield rows are rows 3 and 4 of the MILP.
        addFarmTemplate(0, "milp/farmPlanYieldRows.milp");
        waterHandler = std::make_unique<CropGrowthHandler>(s(), globalTimeHandler);
        waterHandler->setFarmTemplateSource([this] { return templates[1][0].get(); });
        writeData("CropWat.dat", kCropWat);
        waterHandler->getCropWater()->readInputFromFile((datDir() / "s1CropWat.dat").string());
        handler = waterHandler.get();
        cropGrowthHandler = handler;
        // The orchard in LP column 2 (pre-harvest costs in registry column 7).
        TestPerennials& table = usePerennials();
        TestPerennials::Crop orchard{50, {}, {}, {}, {}};
        for (int age = 0; age < 5; ++age) {
            orchard.row0.push_back(0.5);
            orchard.row1.push_back(100.0 + age);
            orchard.row2.push_back(0.0);
        }
        table.crops = {orchard};
        catalogue = {farmtest::makeObject(50, 20, 2, -1, 1)};
        // The plantations' yield row is the orchard's yield row of the
        // crop-water model: the production problem writes the expected
        // yield times the year's yield factor there.
        catalogue.back().LpYieldRow = 4;
    }
    // The household's plan: 2 ha of activity 0 (LP column 1), 1.5 ha of the
    // orchard (activity 1, LP column 2) and planned sales of 40 (or those
    // given) in their sales column 3; its crop-water data are formed from
    // the plan as after the production stage. Rows: activity, area, LP
    // column, price column, yield row, group, irrigation type, plant share
    // (the sector's 0.8 for both irrigation methods); the permanent-crop
    // factor last (0.5 for the orchard from the registry, 1 under test flag
    // 69).
    std::unique_ptr<agentF> farm(double plannedSales = 40.0) {
        auto f = farmWithPlots({0, 1});
        f->setSectorLinks(&sector);
        f->addAssetToInventory(" ", 50, 3, -1, -1, 1000.0, 1.0, 0.5, 0.05, 0.0, 0, -1);
        f->rebuildPermanentCropRegistry();
        f->setExpectedCropWaterYields({7000.0, 5500.0});
        f->setActualCropWaterYields({-1.0, -1.0});
        f->milpLink().umf().at(1) = 2.0;
        f->milpLink().umf().at(2) = 1.5;
        f->milpLink().umf().at(3) = plannedSales;
        f->createDataForCropWaterModule();
        const MatrixDouble& d = f->getCropWaterData();
        const std::vector<std::vector<double>> rows = {{0, 2.0, 1, 3, 3, 0, 1, 0.8}, {1, 1.5, 2, 3, 4, 1, 2, 0.8}};
        for (int r = 0; r < 2; ++r) {
            for (int c = 0; c < 8; ++c)
                EXPECT_EQ(d.getValue(r, c), rows[static_cast<std::size_t>(r)][static_cast<std::size_t>(c)]) << r << c;
            EXPECT_EQ(d.getValue(r, 18), r == 0 || s().getTestFlag(69) ? 1.0 : 0.5);
        }
        return f;
    }
    std::unique_ptr<CropGrowthHandler> waterHandler;
};

TEST_F(CropWaterYieldTest, ProductionFromPotentialKrAndTheReductionFactor) {
    auto f = farm();
    // Forming the crop-water data cleared the planned sales of both crops:
    // the harvest puts the quantities produced in their place.
    EXPECT_EQ(f->milpLink().umf().at(3), 0.0);

    MatrixDouble& d = f->getCropWaterData();
    // Row 0 without stress (Kr 1), row 1 with Kr 0.4 and factor 0.5.
    for (auto [r, kr, factor, potential] : {std::tuple{0, 1.0, 0.7, 8000.0}, std::tuple{1, 0.4, 0.5, 6000.0}}) {
        d.setValue(r, 9, potential);
        d.setValue(r, 15, kr);
        d.setValue(r, 16, factor);
    }
    f->computeCropWaterProduction();
    // Row 0: 8000 x 2 = 16000 against 7000 x 2 expected; costs from the
    // template's cash row. Row 1: 6000 x 0.5 = 3000 per ha, x 0.5 x 1.5 =
    // 2250 against 5500 x 0.75 = 4125; costs 103 from the registry, and
    // with Kr below 0.5 they become its objective coefficient.
    const double cash = f->getValueInOrigMatrix(f->getRowCash(), 1);
    const std::vector<double> row0{cash, 7000, 8000, 16000, 14000, 16000, 1.0, 0.7, -2000};
    const std::vector<double> row1{103, 5500, 3000, 4500, 4125, 2250, 0.4, 0.5, 1875};
    for (int c = 8; c <= 17; ++c) {
        if (c == 9) continue;
        const std::size_t k = static_cast<std::size_t>(c < 9 ? 0 : c - 9);
        EXPECT_DOUBLE_EQ(d.getValue(0, c), row0[k]) << "column " << c;
        EXPECT_DOUBLE_EQ(d.getValue(1, c), row1[k]) << "column " << c;
    }
    EXPECT_DOUBLE_EQ(f->milpLink().umf().at(3), 16000.0 + 2250.0);
    EXPECT_EQ(f->getActualCropWaterYields(), (std::vector<double>{8000.0, 3000.0}));
    EXPECT_EQ(f->milpLink().zrow().at(2), -103.0);

    // A price column outside the template, an unknown irrigation type and a
    // permanent crop missing from the registry stop the run.
    d.setValue(0, 3, 9);
    EXPECT_EQ(fatalMessageOf([&] { f->setOutputOfAllCropsToZero(); }),
              "Error in <agentF::setOutputOfAllCropsToZero>\nFound price column 9\n");
    d.setValue(0, 3, 3);
    d.setValue(0, 6, 4);
    EXPECT_EQ(fatalMessageOf([&] { f->computeCropWaterProduction(); }),
              "Error: Agent[7] with non-valid irrigation type[4] in LP column[1]\n");
    d.setValue(0, 6, 6);
    EXPECT_EQ(fatalMessageOf([&] { f->computeCropWaterProduction(); }),
              "Error: Agent[7] cannot find crop-water data for colLP[1] in 'dkult_reg'\n");
}

// The sales column 3 holds what the plan sells of both crop-water rows and,
// beside them, of activities the crop-water model does not know (650 of a
// rain-fed crop). The plan's output of a crop-water row is its area times
// the yield its problem had: activity 0's expected 7000 on 2 ha = 14000, the
// orchard's expected 5500 times the year's yield factor 0.5 of the registry
// on 1.5 ha = 4125 (also under test flag 69, whose crop-water data carry a
// factor of 1). Only that leaves the column; a column holding less is set to
// 0 and logged once, naming it. The harvest, both rows at their potential
// (Kr 1), then adds 8000 x 2 and 6000 x 1.5 x the data's factor.
TEST_F(CropWaterYieldTest, OnlyThePlannedOutputOfTheCropWaterRowsLeavesTheirSalesColumn) {
    constexpr double cropWaterPlanned = 7000.0 * 2.0 + 5500.0 * 0.5 * 1.5;
    const struct {
        const char* name;
        bool exogenousLandUse;
        double plannedSales;
        double beforeHarvest;
        bool logged;
    } cases[] = {
        {"a rain-fed crop beside the crop-water rows", false, cropWaterPlanned + 650.0, 650.0, false},
        {"crop-water rows alone", false, cropWaterPlanned, 0.0, false},
        {"test flag 69: the plan's factor, not the data's", true, cropWaterPlanned + 650.0, 650.0, false},
        {"a plan that sold less than it grew", false, 40.0, 0.0, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.exogenousLandUse) setTestFlag(69);
        const std::size_t logBefore = errorLog().size();
        auto f = farm(c.plannedSales);
        EXPECT_NEAR(f->milpLink().umf().at(3), c.beforeHarvest, kSolutionTolerance);
        const std::string log = errorLog().substr(logBefore);
        EXPECT_EQ(log.find("price column(s) 3 held less than the planned output") != std::string::npos, c.logged)
            << log;

        MatrixDouble& d = f->getCropWaterData();
        for (int r = 0; r < 2; ++r) {
            d.setValue(r, 9, r == 0 ? 8000.0 : 6000.0);
            d.setValue(r, 15, 1.0);
            d.setValue(r, 16, 1.0);
        }
        f->computeCropWaterProduction();
        EXPECT_NEAR(f->milpLink().umf().at(3),
                    c.beforeHarvest + 8000.0 * 2.0 + 6000.0 * 1.5 * (c.exogenousLandUse ? 1.0 : 0.5),
                    kSolutionTolerance);
        if (c.exogenousLandUse) unsetTestFlag(69);
    }
}

TEST_F(CropWaterYieldTest, TheSeasonsWaterStressGivesTheHarvestAndTheCoefficients) {
    s().setYieldMdl(1);
    auto f = farm();
    // Effective rain covers half of the demand in every month: k_r 0.5,
    // factors 1 - 0.5 x 1 = 0.5 and 1 - 0.5 x 1.25 = 0.375.
    sector.demand.resizeAndFill(2, 6, 4.0);
    sector.rain.resizeAndFill(2, 6, 2.0);
    f->makePlantYields();
    const MatrixDouble& d = f->getCropWaterData();
    EXPECT_DOUBLE_EQ(d.getValue(0, 15), 0.5);
    // Sales after the harvest are area x actual yield (x the orchard's
    // factor), not added to the 40 the plan had put there.
    EXPECT_DOUBLE_EQ(d.getValue(0, 11), 4000.0);
    EXPECT_DOUBLE_EQ(d.getValue(1, 11), 6000.0 * 0.375);
    EXPECT_DOUBLE_EQ(f->milpLink().umf().at(3), 4000.0 * 2 + 2250.0 * 0.5 * 1.5);
    // Per row the yield coefficient, then one 0 per irrigation month in the
    // water rows after the land rows.
    ASSERT_EQ(f->milpLink().actualYields().Elems, 2 * 7);
    int row = -1;
    int col = -1;
    EXPECT_DOUBLE_EQ(actualYieldCoefficient(*f, 7, row, col), -2250.0 * 0.5);
    EXPECT_EQ(std::make_pair(row, col), std::make_pair(4, 2));
    EXPECT_DOUBLE_EQ(actualYieldCoefficient(*f, 13, row, col), 0.0);
    EXPECT_EQ(std::make_pair(row, col), std::make_pair(f->getFirstLandRow() + 2 + 5, 2));

    // Without the sector's climate the season cannot be judged.
    auto alone = household();
    EXPECT_EQ(fatalMessageOf([&] { alone->makeCropWaterYields(nullptr, nullptr); }),
              "Error: agent[7] without the crop-water climate of its sector\n");
}

// Three harvests of one household whose two crop-water activities are
// similar (one level, one cluster), in the order of the harvest step:
// the season's crop-model results (the last actual yields forgotten), then
// the yields. The first grows both; the second only activity 0, so the
// orchard's actual yield is estimated from it, not kept from the first
// harvest; the third grows no crop-water activity: both are estimated (the
// expected yields, no crop of the cluster grown) and the coefficients of
// the first harvest leave the list.
TEST_F(CropWaterYieldTest, EveryHarvestForgetsTheLastActualYieldsAndEstimatesTheCropsNotGrown) {
    s().setYieldMdl(1);
    writeData("CropSimilarity.dat", "1\n0\n0\n");
    // As the handler reads its files: the similarities, then the tree.
    waterHandler->readCropSimilarities();
    waterHandler->countClustersPerLevel();
    waterHandler->createCropSimilarityTree();
    waterHandler->createClusterIndices();
    ASSERT_EQ(waterHandler->getLevelsOfSimilarity(), 1);
    sector.demand.resizeAndFill(2, 6, 4.0);
    sector.rain.resizeAndFill(2, 6, 2.0);
    auto f = farm();
    const auto harvest = [&] {
        f->harvestCropModels();
        f->makePlantYields();
    };
    harvest();
    EXPECT_EQ(f->getActualCropWaterYields(), (std::vector<double>{4000.0, 2250.0}));
    EXPECT_EQ(f->milpLink().actualYields().Elems, 2 * 7);

    // Activity 0 alone: 4000 of 7000 expected, so the orchard gets
    // 5500 x 4000 / 7000.
    for (std::size_t c = 0; c < f->milpLink().umf().size(); ++c) f->milpLink().umf().at(static_cast<int>(c)) = 0.0;
    f->milpLink().umf().at(1) = 2.0;
    f->createDataForCropWaterModule();
    harvest();
    const std::vector<double> second = f->getActualCropWaterYields();
    EXPECT_DOUBLE_EQ(second[0], 4000.0);
    EXPECT_DOUBLE_EQ(second[1], 5500.0 * 4000.0 / 7000.0);
    EXPECT_DOUBLE_EQ(f->milpLink().umf().at(3), 4000.0 * 2.0);
    EXPECT_EQ(f->milpLink().actualYields().Elems, 7);

    // No crop-water activity at all.
    for (std::size_t c = 0; c < f->milpLink().umf().size(); ++c) f->milpLink().umf().at(static_cast<int>(c)) = 0.0;
    f->createDataForCropWaterModule();
    ASSERT_EQ(f->getCropWaterData().rows(), 0);
    harvest();
    EXPECT_EQ(f->getActualCropWaterYields(), (std::vector<double>{7000.0, 5500.0}));
    EXPECT_EQ(f->milpLink().actualYields().Elems, 0);
    EXPECT_EQ(f->milpLink().umf().at(3), 0.0);
}

TEST_F(CropWaterYieldTest, MonthlyIrrigationValuesByPriorityGroupOnThePlots) {
    setSpatiallyAllocateOn(true);
    auto f = farm();
    sector.demand.resizeAndFill(2, 6, 0.0);
    sector.demand.setValue(0, 2, 3.0);
    sector.demand.setValue(1, 2, 4.0);
    // Group 0 received 0.5 of its demand in month 2; group 1 had none (-1).
    MatrixDouble& share = f->getIpgSupplyShare();
    share.resizeAndFill(2, 6, 0.0);
    share.setValue(0, 2, 0.5);
    share.setValue(1, 2, -1.0);
    f->getCropMix(0).addCropActivity(0, 1, 0, 1.0);
    f->getCropMix(1).addCropActivity(1, 2, 1, 1.0);
    f->getCropMix(1).addCropActivity(1, 2, -1, 1.0);  // without priority group
    const double factor = settings().IRRIGFACTOR(2);

    f->assignToCropMixClassTemp_ByContentType(47, 2);
    EXPECT_DOUBLE_EQ(f->getCropMix(0).getTempValue(0), 3.0 * factor * 0.5);
    EXPECT_DOUBLE_EQ(f->getCropMix(1).getTempValue(0), 4.0 * factor);  // unscaled
    EXPECT_EQ(f->getCropMix(1).getTempValue(1), 0.0);
    // Content 100 asked of these values stops the run.
    EXPECT_NE(fatalMessageOf([&] {
                  f->getCropMix(0).getValueFromTemp_withCropIndex(100, 0);
              }).find("contentType is inconsistent"),
              std::string::npos);

    f->assignToCropMixClassTemp_ByContentType(46, 2);
    EXPECT_EQ((std::vector<double>{f->getCropMix(0).getTempValue(0), f->getCropMix(1).getTempValue(0),
                                   f->getCropMix(1).getTempValue(1)}),
              (std::vector<double>{0.5, -1.0, 0.0}));
    // The received share of content 46 becomes the actual yield of the
    // activity; the second entry of activity 1 (share 0) comes last.
    f->processReceivedDataInCropMixes(46);
    EXPECT_EQ(f->getActualCropWaterYields(), (std::vector<double>{0.5, 0.0}));
    f->interpretCropMixTemps(46);
    EXPECT_EQ(f->getActualCropWaterYields(), (std::vector<double>{0.5, 0.0}));
    EXPECT_EQ(fatalMessageOf([&] {
                  f->interpretDataRetrieved(47, {1.0, 2.0});
              }),
              "Error in <agentF::interpretDataRetrieved>\nCannot interpret data IrrigHightMm\n");

    // An activity in the crop mix of another soil type stops the run.
    f->getCropMix(0).addCropActivity(1, 2, 1, 1.0);
    EXPECT_EQ(fatalMessageOf([&] { f->assignToCropMixClassTemp_ByContentType(46, 2); }),
              "Error in <assignToCropMixClassTemp_ByContentType>\n");
}

// ---------------------------------------------------------------------------
// External crop model: two activity slots per NRU (NRU n = soil type n); LP
// columns 0 to 3; activities 10 and 20 sell into column 3.

const char* const kCropExt =
    "2 4 1\n"
    "10 0 1 0 3 3000 4000\n11 0 3 0 -1 0 0\n20 1 1 1 3 2000 2500\n21 1 3 1 -1 0 0\n"
    "0 5 6\n1 7 8\n2 9 10\n3 11 12\n";

class ExternalYieldTest : public HarvestTest {
protected:
    void SetUp() override {
        data.cropg = 3;
        HarvestTest::SetUp();
        setSpatiallyAllocateOn(true);
        addFarmTemplate(0);
        externalHandler = std::make_unique<CropGrowthHandler>(s(), globalTimeHandler);
        handler = externalHandler.get();
        cropGrowthHandler = handler;
        setTestFlag(16);
    }
    void TearDown() override {
        unsetTestFlag(16);
        unsetTestFlag(7);
        HarvestTest::TearDown();
    }
    std::unique_ptr<agentF> farm(const std::string& file = kCropExt) {
        writeData("CropExt.dat", file);
        handler->getCropMorva()->readInputFromFile((datDir() / "s1CropExt.dat").string());
        auto f = household();
        f->getCropMix(0).addCropActivity(10, 0, 0, 2.0);
        f->getCropMix(0).addCropActivity(11, 1, 0, 1.0);
        f->getCropMix(1).addCropActivity(20, 2, 1, 1.5);
        f->getCropMix(1).addCropActivity(21, 3, 1, 5e-7);  // below 1e-6 ha: not counted
        return f;
    }
    std::unique_ptr<CropGrowthHandler> externalHandler;
};

TEST_F(ExternalYieldTest, HarvestedYieldsReplaceThePlannedOutputs) {
    auto f = farm();
    f->milpLink().umf().at(3) = 55.0;
    f->makePlantYields();
    EXPECT_EQ(f->getActualYield(0, 0), std::make_pair(3000.0, 4000.0));
    EXPECT_EQ(f->getActualYield(0, 1), std::make_pair(2000.0, 2500.0));
    EXPECT_EQ(f->getActualYield(1, 1), std::make_pair(-1.0, -1.0));
    EXPECT_DOUBLE_EQ(f->milpLink().umf().at(3), 3000.0 * 2.0 + 2000.0 * 1.5);

    // A producer organisation needs the yields as coefficients.
    s().setProducerOrganization(1);
    EXPECT_EQ(fatalMessageOf([&] { f->makePlantYields(); }),
              "Error: actual yields will not be saved for marketing MILP\nCheck BasicData input file\n");
    s().setProducerOrganization(0);
}

TEST_F(ExternalYieldTest, TwoAnnualCropsAndOnePerennialGiveSevenCoefficients) {
    s().setYieldMdl(1);
    TestPerennials& table = usePerennials();
    TestPerennials::Crop orchard{50, {0.0, 0.0, 0.0, 0.8}, {1, 1, 1, 1}, {0, 0, 0, 0}, {}};
    table.crops = {orchard};
    catalogue = {farmtest::makeObject(50, 20, 0, -1, 0)};
    auto f = farm();
    f->addAssetToInventory(" ", 50, 3, -1, -1, 1000.0, 2.0, 0.5, 0.05, 0.0, 0, -1);
    f->rebuildPermanentCropRegistry();
    const std::vector<double>& reg = f->getPermanentCropRegistry().at(0);
    f->makePlantYields();
    // The orchard: yield row, stover row (no stover outside coupled runs),
    // next yield row; then activities 11 and 20.
    const std::vector<std::tuple<int, int, double>> expected{
        {5, 0, -0.8 * 3000.0}, {6, 0, 0.0}, {6, 0, -reg[9] * 3000.0}, {7, 1, 0.0}, {8, 1, 0.0},
        {9, 2, -2000.0},       {10, 2, 0.0}};
    ASSERT_EQ(f->milpLink().actualYields().Elems, 7);
    for (int k = 0; k < 7; ++k) {
        int row = -1;
        int col = -1;
        const double v = actualYieldCoefficient(*f, k, row, col);
        EXPECT_EQ(std::make_tuple(row, col, v), expected[static_cast<std::size_t>(k)]) << k;
    }

    // An NRU record without yield row leaves a coefficient unwritten.
    auto broken = farm(
        "2 4 1\n10 0 1 0 3 3000 4000\n11 0 3 0 -1 0 0\n20 1 1 1 3 2000 2500\n21 1 3 1 -1 0 0\n"
        "0 5 6\n1 7 8\n2 -1 10\n3 11 12\n");
    broken->addAssetToInventory(" ", 50, 3, -1, -1, 1000.0, 2.0, 0.5, 0.05, 0.0, 0, -1);
    broken->rebuildPermanentCropRegistry();
    EXPECT_EQ(fatalMessageOf([&] { broken->makePlantYields(); }),
              "Error in computeCropMorvaYields\nElems[5] with idxR[-1] idxC[2] value[-2000.000000]\n");
}

TEST_F(ExternalYieldTest, TestFilesAndYieldsKeptWithoutRefresh) {
    unsetTestFlag(16);
    auto f = farm();
    // Without the refresh the table keeps its yields: production from them.
    f->makePlantYields();  // sizes the table; every yield still -1
    f->setActualYield(0, 0, {100.0, 1.0});
    f->setActualYield(0, 1, {10.0, 1.0});
    f->makePlantYields();
    EXPECT_DOUBLE_EQ(f->milpLink().umf().at(3), 100.0 * 2.0 + 10.0 * 1.5);

    s().setSimulationName("sim");
    s().setOUTDIR(dir.string());
    std::filesystem::create_directories(dir / "out" / "test");
    setTestFlag(7);
    f->makePlantYields();
    const std::string stub = (dir / "out" / "test" / "sim").string() + std::to_string(CURRENTMODELPERIOD()) + "_";
    EXPECT_TRUE(std::filesystem::exists(stub + "beforeEstimatingCropYields7.tst"));
    EXPECT_TRUE(std::filesystem::exists(stub + "afterEstimatingCropYields7.tst"));
    s().setOUTDIR((dir / "missing").string());
    EXPECT_NE(fatalMessageOf([&] { f->makePlantYields(); }).find("Error when writing "), std::string::npos);
}

}  // namespace
