// The records of the soil-nutrient crop model: the soil and the soil-process
// state that every plot cell keeps, and one natural resource unit (NRU) of an
// agent with the crop activities selected in it, which the model reads and
// updates in a season.
#pragma once
#include <array>
#include <cstddef>
#include <vector>

// Soil record of the soil-nutrient crop model.
struct soilC {
    ~soilC() = default;
    double N = 0.0, P = 0.0, K = 0.0, A = 0.0, C = 0.0, SL = 0.0, Se = 0.0;
};

// Soil-process state of the soil-nutrient crop model: eleven values and one
// array whose length the model reports.
struct sProc {
    explicit sProc(int arrayLength = 0) : values(static_cast<std::size_t>(arrayLength > 0 ? arrayLength : 0), 0.0) {}
    ~sProc() = default;
    std::array<double, 11> state{};
    std::vector<double> values;
};

// One NRU and the soil-nutrient crop activities selected in it.
class crpMixNRU {
public:
    crpMixNRU(int n, int m)
        : count(n),
          activityIndex(static_cast<std::size_t>(n)),
          cropInputCode(static_cast<std::size_t>(n)),
          lpColumn(static_cast<std::size_t>(n)),
          outputColumn(static_cast<std::size_t>(n)),
          area(static_cast<std::size_t>(n)),
          labour(static_cast<std::size_t>(n)),
          yield(static_cast<std::size_t>(n)),
          stoverYield(static_cast<std::size_t>(n)),
          fertiliser(static_cast<std::size_t>(n), std::vector<double>(static_cast<std::size_t>(m))) {}
    ~crpMixNRU() = default;

    int count;
    std::vector<int> activityIndex;
    std::vector<int> cropInputCode;
    std::vector<int> lpColumn;
    std::vector<int> outputColumn;
    std::vector<double> area;
    std::vector<double> labour;
    std::vector<double> yield;
    std::vector<double> stoverYield;
    std::vector<std::vector<double>> fertiliser;
    int nru = 0;
    int soilType = 0;
    double hectares = 0.0;
    double stoverAmount = 0.0;
    double avgSl = 0.0;
    double avgSe = 0.0;
    double modelTotal1 = 0.0;
    double modelTotal2 = 0.0;
    double manurePerHectare = 0.0;
    sProc* soilProcess = nullptr;  // state of the NRU's first plot, not owned
    std::array<double, 9> history{};
};
