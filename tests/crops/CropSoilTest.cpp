// The soil-nutrient crop model: its soil file with the checks, and the
// season step of one NRU with values worked out by hand from the formulas
// (pools, yields, stover use, nutrient balances and the next soil state),
// over two seasons.
#include <gtest/gtest.h>

#include <cmath>

#include "crops/CropSoil.h"
#include "crops/CropTestSupport.h"

namespace {

using croptest::BasicData;
using croptest::fatalMessageOf;
using croptest::readFile;

// One crop, two crop activities (labour 1 with 100 of the one mineral
// fertilizer, and the zero-labour activity), two soil types, two seasons.
std::string soilFile(const std::string& yieldFunction = "5000 0.5 1 0 0 0 0 0 0 1 0 0 0 0 1 100",
                     const std::string& cropParameters = "2 50 20 4 5 10 1 10 0 1", const std::string& crpId = "0",
                     bool manureBlock = true) {
    std::string t = "1 2 1 1 2\n";
    t += "0 0.1\n1 1.2\n100 400\n1 1\n0.5 0.5\n";  // dc bd rf ef so
    t += "50\n20\n10\n0\n0\n";                     // mineral fertilizer
    t += "2\n1\n2\n40\n";                          // manure
    t += yieldFunction + "\n" + cropParameters + "\n0\n0\n";
    t += "1000 10 5 0 100 0 0 20000 0 1 6 0\n1000 10 5 0 100 0 0 20000 0 1 6 0\n";
    t += "20 0 0 100 0 0 0 0 0\n20 0 0 100 0 0 0 0 0\n";
    t += "2500 2600 5000 5100\n2400 2500 4900 5000\n";
    t += "7 " + crpId + " 1 100 8 0 0 0\n7 0 1 100 8 0 0 0\n";
    if (manureBlock) t += "1 0.6\n0 0.4\n";
    return t;
}

class CropSoilTest : public croptest::CropTest {
protected:
    void SetUp() override {
        CropTest::SetUp();
        BasicData d;
        d.cropg = 1;
        useBasicData(d);
    }
    CropSoil& read(const std::string& text) {
        model = std::make_unique<CropSoil>(
            s(), [this] { return farmTemplate(); }, [this] { return rows.get(); });
        model->readInputFromFile(writeDat("s1Soils.dat", text));
        return *model;
    }
    // An NRU of soil type 0 and 4 ha with the initial state of its soil
    // type, and one entry per (activity, area, labour, fertilizer).
    // An NRU of soil type 0 and 4 ha whose plots are in the given state
    // (the initial state of the soil type unless said otherwise), and one
    // entry per (activity, area, labour, fertilizer).
    crpMixNRU nru(std::initializer_list<std::array<double, 4>> entries, sProc* state = nullptr) {
        crpMixNRU n(static_cast<int>(entries.size()), 1);
        n.nru = 0;
        n.soilType = 0;
        n.hectares = 4.0;
        n.avgSl = 1.0;
        n.avgSe = 0.001;
        initial = model->getInitPro(0);
        n.soilProcess = state != nullptr ? state : &initial;
        n.history = model->getInitLuh(0);
        std::size_t j = 0;
        for (const auto& e : entries) {
            n.activityIndex[j] = static_cast<int>(e[0]);
            n.cropInputCode[j] = 0;
            n.area[j] = e[1];
            n.labour[j] = e[2];
            n.fertiliser[j] = {e[3]};
            ++j;
        }
        return n;
    }

    sProc initial;
    std::unique_ptr<CropSoil> model;
    FileHandle rows{nullptr};
};

TEST_F(CropSoilTest, ReadsTheSoilFile) {
    const CropSoil& m = read(soilFile());
    EXPECT_EQ(m.getNumberOfCrops(), 1);
    EXPECT_EQ(m.getNumberOfCropActivities(), 2);
    EXPECT_EQ(m.getNumberOfMineralFertilizers(), 1);
    EXPECT_EQ(m.getNumberOfOrganicFertilizers(), 1);
    EXPECT_EQ(m.getNumberOfSeasons(), 2);
    EXPECT_DOUBLE_EQ(m.getGeneralParameters(1).bd, 1.2);  // rows: parameter by parameter
    EXPECT_DOUBLE_EQ(m.getGeneralParameters(1).rf, 400.0);
    EXPECT_DOUBLE_EQ(m.getInitPro(1).state[soilstate::KGC1], 20000.0);
    EXPECT_DOUBLE_EQ(m.getInitLuh(0)[3], 100.0);
    EXPECT_DOUBLE_EQ(m.getYieldExpectation(1, 1)[1], 5000.0);
    EXPECT_EQ(m.getCraInpInt2(1, 0), 8);
    EXPECT_DOUBLE_EQ(m.getCraInpLabor(0, 1), 1.0);
    EXPECT_DOUBLE_EQ(m.getCraInpValue(0, 1, 0), 100.0);
    EXPECT_EQ(m.getZeroLaborActivity(0), 1);
    EXPECT_EQ(m.getTableEntryInt(0), 1);
    EXPECT_DOUBLE_EQ(m.getTableEntryValue(1), 0.4);
    EXPECT_NE(fatalMessageOf([&] { m.getLpColumnOfFirstCropActivity(); }).find("Function not yet implemented"),
              std::string::npos);
}

TEST_F(CropSoilTest, RefusesInconsistentFiles) {
    const struct {
        const char* label;
        std::string text;
        const char* message;
    } cases[] = {
        {"crop of an activity out of range",
         soilFile("5000 0.5 1 0 0 0 0 0 0 1 0 0 0 0 1 100", "2 50 20 4 5 10 1 10 0 1", "1"),
         "'crpID' [1] 'NUM_CROPS' [1]"},
        {"file ends in the yield functions",
         "1 2 1 1 2\n0 0.1\n1 1.2\n100 400\n1 1\n0.5 0.5\n50 20 10 0 0\n2 1 2 40\n"
         "5000 0.5 1 0 0 0 0 0 0 1",
         "Error when reading: yldFuncs.c2\nBecause it reaches EOF."},
        {"manure block missing",
         soilFile("5000 0.5 1 0 0 0 0 0 0 1 0 0 0 0 1 100", "2 50 20 4 5 10 1 10 0 1", "0", false),
         "Error when reading: manureMgt.manureApplied"},
    };
    s().setTestFlag(1);
    for (const auto& c : cases) {
        const std::string message = fatalMessageOf([&] { read(c.text); });
        EXPECT_NE(message.find(c.message), std::string::npos) << c.label << ": " << message;
    }
    // The echo of what was read before the failed scan.
    EXPECT_NE(readFile(testOut("CropSoil.tst")).find("NumTypes: 2\nNumCrops: 1\n"), std::string::npos);
    // Without the manure assignment the file may end after the activities.
    BasicData d;
    d.cropg = 1;
    d.typeNruAssign = 0;
    useBasicData(d);
    EXPECT_EQ(read(soilFile("5000 0.5 1 0 0 0 0 0 0 1 0 0 0 0 1 100", "2 50 20 4 5 10 1 10 0 1", "0", false))
                  .getNumberOfCropActivities(),
              2);
    // Counts the rest of the file cannot hold are refused before allocating.
    for (const char* counts : {"1 2 1 1 2\n", "2000000000 2 1 1 2\n0 0\n", "1 2 1 2000000000 2\n0\n"})
        EXPECT_NE(fatalMessageOf([&] { read(counts); }).find("inconsistent CropSoil input"), std::string::npos)
            << counts;
}

TEST_F(CropSoilTest, SeasonOfOneEntryWorkedByHand) {
    ASSERT_EQ(farmTemplate()->getTspcTypCr(0, 0), 1);  // one season of the land-year
    read(soilFile());
    rows.reset(std::fopen(testOut("yields.out").c_str(), "w"));
    crpMixNRU n = nru({{{0, 2.0, 1.0, 100.0}}});
    sProc next(1);
    soilC contents;
    model->computeYieldAndSoilDynamics(11, 0, 1, 5, n, next, contents);
    // SON = 0.35 x 10 + 1000 + 20 x 0.15 = 1006.5; labour factor 0.5, the
    // other factors 1: YLD = 2500, YST = 50 x 2500 / 50 + 100 = 2600.
    EXPECT_DOUBLE_EQ(n.yield[0], 2500.0);
    EXPECT_DOUBLE_EQ(n.stoverYield[0], 2600.0);
    // w = 1 x 2 / 4 / 2 = 0.25 of each entry value goes into the next state.
    const double w = 0.25;
    EXPECT_DOUBLE_EQ(next.state[soilstate::SON1], 1006.5);
    EXPECT_DOUBLE_EQ(next.state[soilstate::RTN1], 25.5 * w);  // (2500 + 2600) / 2 / 1000 x 10
    EXPECT_DOUBLE_EQ(next.state[soilstate::PCO1], 17.5 * w);  // 0.5 x (25 - 10 + 20)
    EXPECT_DOUBLE_EQ(next.state[soilstate::CER1], 1.0 * w);   // 100 x 1 x 1 / 100
    EXPECT_DOUBLE_EQ(next.state[soilstate::KIC1], 100.0 * w);
    EXPECT_NEAR(next.state[soilstate::NER1], 0.050325 * w, 1e-15);
    EXPECT_DOUBLE_EQ(next.state[soilstate::RTS1], 2550.0 * w);
    EXPECT_DOUBLE_EQ(next.state[soilstate::KGC1], 20000.0 * w);
    EXPECT_DOUBLE_EQ(next.state[soilstate::YST1], 2600.0 * w);
    EXPECT_DOUBLE_EQ(next.state[soilstate::SOC1], 1.0 * w);
    EXPECT_DOUBLE_EQ(next.state[soilstate::APH1], 5.982 * w);
    EXPECT_DOUBLE_EQ(next.values[0], 100.0 * w);
    // Balances: N = -0.050325 - 50 + 50 + 1.4, P = 20 - 0.01 - 10,
    // K = 10 - 12.5 - 0.1, A = 5.982 - 6, carbon 0.
    EXPECT_NEAR(contents.N, 1.349675 * w, 1e-12);
    EXPECT_NEAR(contents.P, 9.99 * w, 1e-12);
    EXPECT_NEAR(contents.K, -2.6 * w, 1e-12);
    EXPECT_NEAR(contents.A, -0.018 * w, 1e-12);
    EXPECT_DOUBLE_EQ(contents.C, 0.0);
    EXPECT_DOUBLE_EQ(contents.SL, -1.0);
    EXPECT_DOUBLE_EQ(n.modelTotal1, 26.0 * w);
    EXPECT_DOUBLE_EQ(n.modelTotal2, 100.0 * w);
    rows.reset();
    const std::string row = readFile(dir / "out" / "test" / "yields.out");
    EXPECT_EQ(row.substr(0, 17), "11\t0\t1\t5\t0\t0\t0\t0\t");
    EXPECT_EQ(std::count(row.begin(), row.end(), '\n'), 1);

    // The next season starts from that state and the pushed history.
    crpMixNRU second = nru({{{0, 2.0, 1.0, 100.0}}}, &next);
    second.history = {6.5, 20, 0, 25, 100, 0, 0, 0, 0};
    sProc after(1);
    model->computeYieldAndSoilDynamics(11, 0, 1, 5, second, after, contents);
    // SON = 0.35 x 6.375 + 1006.5 + 0.25 x 6.5 x 0.15 - 0.01258125
    EXPECT_NEAR(after.state[soilstate::SON1], 1008.96241875, 1e-9);
    // KGC = 0.5 x 637.5 x 0.3 + 5000 + 0.25 x 650 x 0.055 - 0.25
    EXPECT_DOUBLE_EQ(after.state[soilstate::KGC1], 5104.3125 * w);
    EXPECT_DOUBLE_EQ(second.yield[0], 2500.0);
}

TEST_F(CropSoilTest, StoverDemandLabourAndManure) {
    read(soilFile());
    // 3000 of stover demand: the first entry (2600 on 1 ha) gives all its
    // stover, the second the remaining 400 of its 2600.
    crpMixNRU n = nru({{{0, 1.0, 1.0, 0.0}}, {{1, 1.0, 0.0, 0.0}}});
    n.stoverAmount = 3000.0;
    n.manurePerHectare = 10.0;
    sProc next(1);
    soilC contents;
    model->computeYieldAndSoilDynamics(1, 0, 0, 0, n, next, contents);
    // Zero labour: labour factor 1, YLD = 5000, YST = 5100.
    EXPECT_DOUBLE_EQ(n.yield[1], 5000.0);
    EXPECT_DOUBLE_EQ(n.stoverYield[1], 5100.0);
    // Residue shares 0 and (5100 - 400) / 5100, each weighted 1 x 1 / 4 / 2.
    EXPECT_NEAR(n.modelTotal2, (0.0 + 4700.0 / 5100.0 * 100.0) / 8.0, 1e-12);
    EXPECT_DOUBLE_EQ(n.stoverAmount, 3000.0);  // the record keeps its value
    // This season's manure handed on: 10 weighted by the entries' shares.
    EXPECT_DOUBLE_EQ(n.manurePerHectare, 10.0 * (1.0 / 8 + 1.0 / 8));

    // With soil dynamics off the yields are the same and nothing else moves.
    BasicData d;
    d.cropg = 1;
    d.dynamicsOffSoil = 1;
    useBasicData(d);
    crpMixNRU off = nru({{{0, 1.0, 1.0, 0.0}}});
    sProc untouched(1);
    soilC none;
    model->computeYieldAndSoilDynamics(1, 0, 0, 0, off, untouched, none);
    EXPECT_DOUBLE_EQ(off.yield[0], 2500.0);
    EXPECT_DOUBLE_EQ(untouched.state[soilstate::SON1], 0.0);
    EXPECT_DOUBLE_EQ(untouched.state[soilstate::RTN1], 0.0);
    EXPECT_DOUBLE_EQ(none.N, 0.0);
    EXPECT_DOUBLE_EQ(none.SL, -1.0);
}

TEST_F(CropSoilTest, FatalAndLoggedConditions) {
    const struct {
        const char* label;
        std::string file;
        double labour;
        const char* message;
        double slopeErodibility = 0.001;
    } cases[] = {
        {"negative labour", soilFile(), -1.0, "Error: log(-1.000000) not defined"},
        {"harvest index 100", soilFile("5000 0.5 1 0 0 0 0 0 0 1 0 0 0 0 1 100", "2 100 20 4 5 10 1 10 0 1"), 1.0,
         "Error: division by zero for h1(100.000000)"},
        {"negative yield", soilFile("-5000 0.5 1 0 0 0 0 0 0 1 0 0 0 0 1 100"), 1.0,
         "Info: negative 'YLD'(-2500.000000)"},
        {"s1 zero", soilFile("5000 0.5 1 0 0 0 0 0 0 1 0 0 0 0 1 100", "0 50 20 4 5 10 1 10 0 1"), 1.0,
         "Error: division by zero for s1(0.000000))"},
        // Erosion overflows: the run stops instead of writing inf into the soil state.
        {"slope erodibility 1e306", soilFile(), 1.0, "agent[1] NRU[0] activity[0]: 'ERO' is not a finite number (inf)",
         1e306},
    };
    for (const auto& c : cases) {
        read(c.file);
        crpMixNRU n = nru({{{0, 1.0, c.labour, 0.0}}});
        n.avgSe = c.slopeErodibility;
        sProc next(1);
        soilC contents;
        const std::string message =
            fatalMessageOf([&] { model->computeYieldAndSoilDynamics(1, 0, 0, 0, n, next, contents); });
        EXPECT_NE(message.find(c.message), std::string::npos) << c.label << ": " << message;
    }
    // A negative stover constant is logged and taken as 0.
    read(soilFile("5000 0.5 1 0 0 0 0 0 0 1 0 0 0 0 1 -200", "2 0 20 4 5 10 1 10 0 1"));
    crpMixNRU n = nru({{{0, 1.0, 1.0, 0.0}}});
    sProc next(1);
    soilC contents;
    model->computeYieldAndSoilDynamics(1, 0, 0, 0, n, next, contents);
    EXPECT_DOUBLE_EQ(n.stoverYield[0], 0.0);
    EXPECT_NE(errorLog().find("Info: negative 'YST'(-200.000000)"), std::string::npos) << errorLog();
}

}  // namespace

// The first period of the soil_nutrients reference scenario, as its README
// explains it: the zero-labour activity on the 2 ha of an NRU, without
// fertiliser or manure, with a stover demand of 1000 units. The figures follow
// from the example's soil file by the formulas of the season step, and the
// scenario's expected yield rows of period 1 hold them.
TEST_F(CropSoilTest, TheSoilNutrientsExamplesFirstPeriodFollowsFromItsSoilFile) {
    BasicData d;
    d.cropg = 1;
    d.typeNruAssign = 0;  // as the example: no manure block in the file
    useBasicData(d);
    model = std::make_unique<CropSoil>(
        s(), [this] { return farmTemplate(); }, [this] { return rows.get(); });
    model->readInputFromFile(testsupport::dataPath("../../examples/soil_nutrients/input/dat/valleySoils.dat"));
    double residueShare = -1.0, erodedNitrogen = -1.0, nitrogenBalance = 0.0;
    const auto season = [&](int soilType) {
        crpMixNRU n(1, 1);
        n.nru = 0;
        n.soilType = soilType;
        n.hectares = 2.0;
        n.avgSl = 50.0;
        n.avgSe = 0.0005;
        initial = model->getInitPro(soilType);
        n.soilProcess = &initial;
        n.history = model->getInitLuh(soilType);
        n.activityIndex[0] = 0;
        n.cropInputCode[0] = 0;
        n.area[0] = 2.0;
        n.labour[0] = 0.0;
        n.fertiliser[0] = {0.0};
        n.stoverAmount = 1000.0;
        sProc next(1);
        soilC contents;
        model->computeYieldAndSoilDynamics(1, 0, 0, 0, n, next, contents);
        residueShare = n.modelTotal2;
        erodedNitrogen = next.state[soilstate::NER1];
        nitrogenBalance = contents.N;
        return std::make_pair(n.yield[0], next.state[soilstate::SON1]);
    };
    ASSERT_EQ(farmTemplate()->getTspcTypCr(0, 0), 1);  // w = 1 x 2 / 2 / 2 = 0.5 of the entry's RES
    // Soil type 1: dc 0.1, rf 400; initial SON1 1200, RTN1 12, STN 30, RES1 100.
    const double son = 0.35 * 12 + std::exp(-0.1) * 1200 + 1.0 * 30 * 0.15;
    const double mineralised = (1 - std::exp(-0.1)) * son;
    const double nav = 0.5 * 0.14 * std::sqrt(400.0) + 0.5 * mineralised + 0.5 * (0.75 * 30 * 0.33);
    const double yield1 = 5000 * (1 - 0.6 * std::exp(-0.02 * nav));
    // Soil type 0: dc 0 (nothing mineralised), rf 100, STN 20.
    const double nav0 = 0.5 * 0.14 * std::sqrt(100.0) + 0.5 * (0.75 * 20 * 0.33);
    const double yield0 = 5000 * (1 - 0.6 * std::exp(-0.02 * nav0));
    // The stover demand of 1000 is taken from the 2 ha of stover: YST = (100 -
    // 50) x YLD / 50 + 100, `me` 1; what is left per hectare and its share.
    const double stover1 = yield1 + 100.0;
    const double left1 = (2.0 * stover1 - 1000.0) / 2.0;
    const double share1 = left1 / stover1 * 100.0;
    // Erosion from the maps' slope erodibility 0.0005 and slope length 50,
    // rf 400, crop factor 1 (e1, e2 0): kg of soil a hectare; it carries the
    // soil's share of organic nitrogen (bd 1.2, ef 1).
    const double eroded = 1000 * 400 * 0.0005 * 50;
    const double ner = eroded * (100 * son / (1000 * 1.2 * 10000 * 0.2)) / 100;
    // Nitrogen balance: no manure or fertiliser; grain nitrogen gn 20 per
    // 1000 kg, the stover's sn 10 per 1000 kg on the share sold.
    const double balance = -ner - yield1 / 1000 * 20 - (1 - share1 / 100) * stover1 / 1000 * 10 + 0.14 * 20;
    const auto [y1, son1] = season(1);
    EXPECT_NEAR(son1, son, 1e-9);
    EXPECT_NEAR(y1, yield1, 1e-9);
    EXPECT_NEAR(residueShare, share1 * 0.5, 1e-9);
    EXPECT_NEAR(erodedNitrogen, ner * 0.5, 1e-9);
    EXPECT_NEAR(nitrogenBalance, balance * 0.5, 1e-9);
    EXPECT_NEAR(season(0).first, yield0, 1e-9);
    // The figures of the README, as the scenario writes them.
    EXPECT_NEAR(son, 1094.504902, 5e-7);
    EXPECT_NEAR(nav, 57.190456, 5e-7);
    EXPECT_NEAR(yield1, 4044.190674, 5e-7);
    EXPECT_NEAR(yield0, 2184.577642, 5e-7);
    EXPECT_NEAR(left1, 3644.190674, 5e-7);
    EXPECT_NEAR(share1, 87.934918, 5e-7);
    EXPECT_NEAR(ner, 4.560437, 5e-7);
    EXPECT_NEAR(balance, -87.644251, 5e-7);
    const std::string rowsOfPeriod1 =
        readFile(testsupport::dataPath("cli/scenario_soil_nutrients/expected/files/out/valleyy01.out"));
    for (const char* figure : {"1094.504902", "57.190456", "4044.190674", "2184.577642", "3644.190674", "87.934918",
                               "4.560437", "-87.644251"})
        EXPECT_NE(rowsOfPeriod1.find(figure), std::string::npos) << figure;
}
