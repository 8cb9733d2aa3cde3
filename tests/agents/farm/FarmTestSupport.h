// Shared set-up of the farm-household tests: the basic data with the counts
// a household reads, a small world of its own (farm MILP template, perennial
// crops, livestock types, population, user association) handed to the
// household as its view of the shared objects, a catalogue of investment
// objects and the values of its segment.
#pragma once
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "agents/farm/FarmServices.h"
#include "agents/farm/agentF.h"
#include "crops/CropGrowthHandler.h"
#include "crops/cultivo.h"
#include "households/lsfarm.h"
#include "markets/AgentProducerOrganization.h"
#include "markets/AgentUserAssociation.h"
#include "markets/markt.h"
#include "milp/mpPrbl.h"
#include "population/c_liste.h"
#include "population/investmentObject.h"
#include "population/s_liste.h"
#include "region/RegionTestSupport.h"
#include "utilities/TimeHandler.h"

namespace farmtest {

using testsupport::fatalMessageOf;
using testsupport::readFile;

// Perennial crops with figures given by the test: per crop its age profiles
// (rows 0 to 2 by age) and its management alternatives with their switching
// columns. The annuities are fixed markers of the row, the rate and the age,
// so that the registry shows which value went where.
class TestPerennials : public cultivo {
public:
    struct Crop {
        int objectID;
        std::vector<double> row0, row1, row2;
        std::vector<std::pair<int, int>> alternatives;  // (objectID, switching LP column)
    };
    std::vector<Crop> crops;
    int labourLevels = 0;
    int machineryLevels = 0;
    int failingAge = -1;  // at this age every annuity fails (-1)

    TestPerennials() : cultivo(settings(), globalTimeHandler) {}

    bool hasObjectId(int objectID) const override { return getIndexOfObjectId(objectID) >= 0; }
    int getIndexOfObjectId(int objectID) const override {
        for (std::size_t k = 0; k < crops.size(); ++k)
            if (crops[k].objectID == objectID) return static_cast<int>(k);
        return -1;
    }
    int getManagementGroupLpColumn(int objectID, std::vector<int>& list) const override {
        list.clear();
        const int k = getIndexOfObjectId(objectID);
        if (k >= 0)
            for (const auto& a : crops[static_cast<std::size_t>(k)].alternatives) list.push_back(a.first);
        return static_cast<int>(list.size());
    }
    int getManagementGroupOfObject(int objectID, int alternative) const override {
        const int k = getIndexOfObjectId(objectID);
        if (k >= 0)
            for (const auto& a : crops[static_cast<std::size_t>(k)].alternatives)
                if (a.first == alternative) return a.second;
        return -1;
    }
    int getNumberOfLaborConstraints() const override { return labourLevels; }
    int getNumberOfMachineryConstraints() const override { return machineryLevels; }
    double getAgeValue0(int index, int age) const override { return value(index, age, &Crop::row0); }
    double getAgeValue1(int index, int age) const override { return value(index, age, &Crop::row1); }
    double getAgeValue2(int index, int age) const override { return value(index, age, &Crop::row2); }
    double getAgeValueSum(int index, int age) const override {
        const double a = getAgeValue1(index, age);
        const double b = getAgeValue2(index, age);
        return a == -1.0 || b == -1.0 ? -1.0 : a + b;
    }
    double getLaborDemandInLevel(int, int age, int level) const override { return 10.0 * (level + 1) + age; }
    double getMachineryDemandInLevel(int, int age, int level) const override { return 20.0 * (level + 1) + age; }
    double getRemainingValue(double rate, int index, int age) const override { return annuity(1000, rate, index, age); }
    double getValueOverRemainingLife13(double rate, int index, int age) const override {
        return annuity(2000, rate, index, age);
    }
    double getValueOverRemainingLife14(double rate, int index, int age) const override {
        return annuity(3000, rate, index, age);
    }
    double getTotalValue12(double rate, int index, int age) const override { return annuity(5000, rate, index, age); }
    double getValueOverRemainingLife15(double rate, int index, int age, int level) const override {
        return annuity(100 * (level + 1), rate, index, age);
    }
    double getMachineryValueOverRemainingLife(double rate, int index, int age, int level) const override {
        return annuity(200 * (level + 1), rate, index, age);
    }

private:
    double value(int index, int age, std::vector<double> Crop::*row) const {
        if (index < 0 || index >= static_cast<int>(crops.size())) return -1.0;
        const auto& values = crops[static_cast<std::size_t>(index)].*row;
        if (age < 0 || age >= static_cast<int>(values.size())) return -1.0;
        return values[static_cast<std::size_t>(age)];
    }
    double annuity(double base, double rate, int index, int age) const {
        if (index < 0 || age == failingAge) return -1.0;
        return base + age + rate;
    }
};

// Livestock types: object id -> (purchase age, purchase price).
class TestLivestock : public lsfarm {
public:
    explicit TestLivestock(const SettingsHandler& runSettings) : lsfarm(runSettings) {}
    std::map<int, std::pair<int, double>> types;
    int getNumTypes() const override { return static_cast<int>(types.size()); }
    bool hasType(int objectID) const override { return types.count(objectID) != 0; }
    int getPurchaseAge(int objectID) const override { return types.at(objectID).first; }
    double getPurchasePrice(int objectID) const override { return types.at(objectID).second; }
};

// A user association with a registry of infrastructure projects given by the
// test: each project a year, an object, a share of area and cost per
// participant, and its participants.
class TestAssociation : public AgentUserAssociation {
public:
    struct Project {
        int year;
        int objectID;
        double area;  // per participant
        double cost;  // per participant, public share deducted
        std::vector<int> participants;
    };
    TestAssociation()
        : AgentUserAssociation(-1, 0, 0, settings(), globalTimeHandler, worldLookup(), currentRandomStream()) {}
    std::vector<Project> projects;
    // Expected rents by soil type given by the test; without them the
    // association's own.
    std::map<int, double> rents;
    double getExpectedRent(int soilType) const override {
        if (rents.empty()) return AgentUserAssociation::getExpectedRent(soilType);
        const auto it = rents.find(soilType);
        return it != rents.end() ? it->second : 0.0;
    }

    int getInfrastructureProjectsOfAgent(int FstID, int year, std::vector<int>& objectIDs, std::vector<double>& areas,
                                         std::vector<double>& costs, std::vector<double>& selfShares,
                                         std::vector<double>& rates) const override {
        objectIDs.clear();
        areas.clear();
        costs.clear();
        selfShares.clear();
        rates.clear();
        for (const Project& p : projects) {
            if (p.year != year) continue;
            bool takesPart = false;
            for (int f : p.participants) takesPart = takesPart || f == FstID;
            if (!takesPart) continue;
            objectIDs.push_back(p.objectID);
            areas.push_back(p.area);
            costs.push_back(p.cost);
            selfShares.push_back(1.0);
            rates.push_back(0.0);
        }
        return static_cast<int>(objectIDs.size());
    }
};

// One catalogue record with the fields the household reads.
inline investmentObject makeObject(int objectID, int lifeSpan, int LpActivity, int LpCapacity, int soil = -1) {
    investmentObject o;
    o.objectID = objectID;
    o.lifeSpan = lifeSpan;
    o.LpActivity = LpActivity;
    o.LpCapacity = LpCapacity;
    o.LpYieldRow = LpCapacity >= 0 ? LpCapacity + 100 : -1;
    o.soil = soil;
    o.shareEC = 0.4;
    o.rateDC = 0.06;
    o.RhsValue = 2.5;
    return o;
}

class FarmTest : public regiontest::RegionFixture {
protected:
    void SetUp() override {
        RegionFixture::SetUp();
        useBasicData(data);
        populations.push_back(std::make_unique<c_liste>(settings(), globalTimeHandler, currentRandomStream(), 0));
        writeData("Clu0_0.dat", "0\n0 0\n0 0\n0\n");
        populations[0]->addCCluster((datDir() / "s1Clu0_0.dat").string());
        associations.resize(1);
        associations[0].push_back(std::make_unique<TestAssociation>());
    }

    void TearDown() override { cropGrowthHandler = nullptr; }

    FarmServices services() {
        FarmServices view;
        view.markets = &markets;
        view.milpTemplates = &templates;
        view.permanentCrops = &perennials;
        view.livestockParameters = &livestock;
        view.populationLists = &populations;
        view.userAssociations = &associations;
        view.cropGrowthHandler = &handler;
        view.networkLists = &networks;
        view.producerOrganizations = &producerOrganisations;
        view.eucap2003 = &eucapRecord;
        view.table = &worldLookup();
        view.random = currentRandomStream();
        view.calendar = &globalTimeHandler.get();
        return view;
    }
    // The farm plan of tests/data/milp/farmPlan.milp as the template of
    // farm households in market `market`.
    // `kind` is the file layout: 3 for the small farm plan, 1 for a farm
    // household's file.
    mpPrbl& addFarmTemplate(int market, const std::string& file = "milp/farmPlan.milp", int kind = 3) {
        // The MILP reader asks the crop growth handler for its soil model.
        cropHandler.setCropSoil(std::make_unique<CropSoil>(settings(), 2));
        cropGrowthHandler = &cropHandler;
        templates.resize(2);
        templates[1].resize(static_cast<std::size_t>(market + 1));
        auto t = std::make_unique<mpPrbl>(settings(), globalTimeHandler, kind, market);
        t->LP_readInputFromFile(testsupport::dataPath(file), kind);
        t->resetToOrigMatrix();
        templates[1][static_cast<std::size_t>(market)] = std::move(t);
        return *templates[1][static_cast<std::size_t>(market)];
    }
    TestPerennials& usePerennials() {
        auto table = std::make_unique<TestPerennials>();
        TestPerennials& ref = *table;
        perennials = std::move(table);
        return ref;
    }
    TestLivestock& useLivestock() {
        auto table = std::make_unique<TestLivestock>(settings());
        TestLivestock& ref = *table;
        livestock = std::move(table);
        return ref;
    }
    TestAssociation& association() { return static_cast<TestAssociation&>(*associations[0][0]); }

    SegmentParameterPointers segmentValues() const {
        SegmentParameterPointers p;
        p.rateLC = &rateLC;
        p.rateSC = &rateSC;
        p.rateSD = &rateSD;
        p.shareEC = &shareEC;
        p.incomeTransfer = &incomeTransfer;
        p.sunkCosts = &sunkCosts;
        p.migrationPull = &migrationPull;
        p.OppWage = &oppWage;
        return p;
    }
    // A household of catchment 0, sector 0, population 0, cluster 0,
    // network 0 with the catalogue and the segment values.
    std::unique_ptr<agentF> household(int fst = 7) {
        auto f = std::make_unique<agentF>(3, 0, 0, 0, 0, 0, fst, 0, -1, std::make_pair(4, 5), services(), settings());
        f->setPtrToInvestmentObjects(&catalogue);
        f->setSegmentParameters(segmentValues());
        return f;
    }

    regiontest::BasicData data;
    CropGrowthHandler cropHandler{settings(), globalTimeHandler};
    CropGrowthHandler* handler = &cropHandler;
    std::vector<std::unique_ptr<markt>> markets;
    std::vector<std::vector<std::unique_ptr<mpPrbl>>> templates;
    std::unique_ptr<cultivo> perennials;
    std::unique_ptr<lsfarm> livestock;
    std::vector<std::unique_ptr<c_liste>> populations;
    std::vector<std::unique_ptr<s_liste>> networks;
    std::vector<std::unique_ptr<AgentProducerOrganization>> producerOrganisations;
    // The run holds no EU CAP record.
    Eucap2003Info* eucapRecord = nullptr;
    std::vector<std::vector<std::unique_ptr<AgentUserAssociation>>> associations;
    std::vector<investmentObject> catalogue;
    double rateLC = 0.08, rateSC = 0.1, rateSD = 0.04, shareEC = 0.5;
    double incomeTransfer = 0.0, sunkCosts = 0.0, migrationPull = 0.0, oppWage = 12.5;
};

}  // namespace farmtest
