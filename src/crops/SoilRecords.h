// The soil records of a plot and the crop mix of one natural resource unit
// (NRU) of a farm, as the soil-nutrient crop model reads and fills them. The
// plots keep these records; the farm builds the crop mix for each NRU at
// harvest.
#pragma once
#include <array>
#include <cstddef>
#include <vector>

// Soil contents of a plot: the season's nutrient balances N, P, K, acidity A,
// carbon C, slope length SL and slope erodibility Se.
struct soilC {
    double N = 0.0;
    double P = 0.0;
    double K = 0.0;
    double A = 0.0;
    double C = 0.0;
    double SL = 0.0;
    double Se = 0.0;
};

// Soil process state of a plot, with one value per mineral fertilizer.
struct sProc {
    explicit sProc(int numberOfMineralFertilizers = 0)
        : FER1(static_cast<std::size_t>(numberOfMineralFertilizers > 0 ? numberOfMineralFertilizers : 0), 0.0) {}
    double SON1 = 0.0;
    double RTN1 = 0.0;
    double PCO1 = 0.0;
    double CER1 = 0.0;
    double KIC1 = 0.0;
    double NER1 = 0.0;
    double RTS1 = 0.0;
    double KGC1 = 0.0;
    double YST1 = 0.0;
    double SOC1 = 0.0;
    double APH1 = 0.0;
    std::vector<double> FER1;
};

// The crop mix of one NRU for the soil model: one entry per crop activity
// grown on it, with the NRU's state and the output accumulators.
struct crpMixNRU {
    int nruEntries = 0;
    std::vector<int> nruActivity;
    std::vector<int> nruCrop;
    std::vector<double> nruArea;
    std::vector<double> nruLabour;
    std::vector<double> nruGrainYield;
    std::vector<double> nruStoverYield;
    std::vector<std::vector<double>> nruFertilizer;  // per entry, per mineral fertilizer (per hectare)
    int nruIndex = 0;
    int nruSoilType = 0;
    double tSize = 0.0;
    double nruStoverDemand = 0.0;
    double nruSlopeLength = 0.0;
    double nruSlopeErodibility = 0.0;
    double nruStoverN = 0.0;
    double nruResidueShare = 0.0;
    double nruManure = 0.0;
    sProc nruSoilState;
    std::array<double, 9> nruHistory{};  // STN, STN2, STN3, RES1, RES2, RES3, MAN1, MAN2, MAN3
};
