// The soil-nutrient crop model of the TSPC type: per soil type, fertilizer,
// crop and crop activity the parameters read from the soil file, and the
// season step that computes, for one natural resource unit (NRU) of a farm,
// the grain and stover yields of its crops and the soil's nitrogen,
// phosphorus, potassium, carbon and acidity dynamics.
#pragma once
#include <array>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "crops/CropWater.h"  // FarmTemplateSource
#include "crops/SoilNutrientRecords.h"

class SettingsHandler;

// Positions of the soil process values in `sProc::state`; `sProc::values`
// holds FER1, one value per mineral fertilizer.
namespace soilstate {
enum : std::size_t { SON1, RTN1, PCO1, CER1, KIC1, NER1, RTS1, KGC1, YST1, SOC1, APH1 };
}

struct gnrlPars {
    double dc = 0, bd = 0, rf = 0, ef = 0, so = 0;
};
struct mferPars {
    double mf_n = 0, mf_p = 0, mf_k = 0, ph_f = 0, li_f = 0;
};
struct oferPars {
    double of_n = 0, of_p = 0, of_k = 0, of_c = 0;
};
struct yldFuncs {
    double ypc = 0, m1 = 0, m2 = 0, n1 = 0, n2 = 0, p1 = 0, p2 = 0, k1 = 0, k2 = 0, c1 = 0, c2 = 0, c3 = 0, a1 = 0,
           a2 = 0, fg = 0, fs = 0;
};
struct cropPars {
    double s1 = 0, h1 = 0, gn = 0, gp = 0, gk = 0, sn = 0, sp = 0, sk = 0, sc = 0, me = 0;
};
struct erosPars {
    double e1 = 0, e2 = 0;
};

// The inputs of one crop activity on one soil type.
class inCrA {
public:
    explicit inCrA(int numberOfMineralFertilizers)
        : inFer(static_cast<std::size_t>(numberOfMineralFertilizers > 0 ? numberOfMineralFertilizers : 0), 0.0) {}
    int actID = 0;
    int crpID = 0;
    double inLab = 0.0;
    std::vector<double> inFer;
};

class CropSoil {
public:
    // Where the diagnostic rows of the season step go (the period's yields
    // file; nullptr: none are written).
    using YieldFileSource = std::function<std::FILE*()>;

    CropSoil(const SettingsHandler& settings, FarmTemplateSource farmTemplate, YieldFileSource yieldFile);
    // A model that knows only its number of crop activities (nothing read),
    // for callers that size their tables by it.
    CropSoil(const SettingsHandler& settings, int numberOfCropActivities);
    CropSoil(const CropSoil&) = delete;
    CropSoil& operator=(const CropSoil&) = delete;
    ~CropSoil() { releaseArrays(); }

    void readInputFromFile(const std::string& fileName);
    void writeToFile(const std::string& fileName) const;
    int getNumberOfCrops() const { return NumCrops; }
    int getNumberOfCropActivities() const { return NumCropA; }
    int getNumberOfMineralFertilizers() const { return NumMiFer; }
    int getNumberOfOrganicFertilizers() const { return NumOrFer; }
    int getNumberOfSeasons() const { return NumSeasn; }
    [[noreturn]] int getLpColumnOfFirstCropActivity() const;
    [[noreturn]] int getLpColumnOfLastCropActivity() const;
    [[noreturn]] int areCropActivitiesConsecutiveInLp() const;
    const gnrlPars& getGeneralParameters(int soilType) const { return gnrl[static_cast<std::size_t>(soilType)]; }
    double getLimeFactor(int fertilizer) const { return mfer[static_cast<std::size_t>(fertilizer)].li_f; }
    const sProc& getInitPro(int soilType) const { return initPro[static_cast<std::size_t>(soilType)]; }
    const std::array<double, 9>& getInitLuh(int soilType) const { return initLuh[static_cast<std::size_t>(soilType)]; }
    // (yld, ysm) of a crop activity on a soil type.
    std::array<double, 2> getYieldExpectation(int activity, int soilType) const {
        return yldExp[at(activity, soilType)];
    }
    int getCraInpInt2(int activity, int soilType) const { return craInp[at(activity, soilType)].actID; }
    int getCraInpInt3(int activity, int soilType) const { return craInp[at(activity, soilType)].crpID; }
    double getCraInpLabor(int activity, int soilType) const { return craInp[at(activity, soilType)].inLab; }
    double getCraInpValue(int activity, int soilType, int fertilizer) const {
        return craInp[at(activity, soilType)].inFer[static_cast<std::size_t>(fertilizer)];
    }
    int getZeroLaborActivity(int soilType) const;
    int getTableEntryInt(int soilType) const { return manureMgt[static_cast<std::size_t>(soilType)].first; }
    double getTableEntryValue(int soilType) const { return manureMgt[static_cast<std::size_t>(soilType)].second; }

    // The season step of one NRU: yields into the record, the next soil
    // state and the soil contents filled.
    void computeYieldAndSoilDynamics(int agentId, int catchmentId, int sectorId, int farmsteadId, crpMixNRU& nru,
                                     sProc& next, soilC& contents) const;

    void writeYieldRowKeys(int a, int b, int c, int d, int e, int f, int g, int h) const;
    void writeYieldRowValue(double value) const;
    void endYieldRow() const;
    void print() const;
    void releaseArrays();

private:
    std::size_t at(int activity, int soilType) const {
        return static_cast<std::size_t>(activity) * static_cast<std::size_t>(NumTypes) +
               static_cast<std::size_t>(soilType);
    }
    void checkScanResult(int result, const char* label) const;
    void readDouble(std::FILE* in, double& target, const char* label) const;
    void readInt(std::FILE* in, int& target, const char* label) const;
    [[noreturn]] static void stop(const char* message);

    const SettingsHandler& settings;
    FarmTemplateSource farmTemplate;
    YieldFileSource yieldFile;

    int NumTypes = -1;
    int NumCrops = -1;
    int NumCropA = -1;
    int NumMiFer = -1;
    int NumOrFer = -1;
    int NumSeasn = -1;
    std::vector<gnrlPars> gnrl;
    std::vector<mferPars> mfer;
    std::vector<oferPars> ofer;
    std::vector<yldFuncs> yld;
    std::vector<cropPars> crop;
    std::vector<erosPars> eros;
    std::vector<sProc> initPro;
    std::vector<std::array<double, 9>> initLuh;
    std::vector<std::array<double, 2>> yldExp;  // [activity][soil type]
    std::vector<inCrA> craInp;                  // [activity][soil type]
    std::vector<std::pair<int, double>> manureMgt;
};
