// The farm household's look-ups in its network's catalogue of investment
// objects (through indexes built once when the catalogue is set), the
// opportunity wage of its segment, and its permanent crops: area per soil
// type, disinvestment by area and the registry of permanent crops.
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "agents/farm/agentF.h"
#include "base/ErrorChannel.h"
#include "base/FileHandle.h"
#include "base/OutputFile.h"
#include "base/RequiredLink.h"
#include "base/SettingsHandler.h"
#include "crops/cultivo.h"
#include "population/segment.h"
#include "utilities/FinancialHelpers.h"

namespace {
// Columns of the registry of permanent crops before the labour and
// machinery levels.
constexpr int kRegistryFixedColumns = 13;

}  // namespace

const cultivo* agentF::perennialTable() const { return services.perennialCrops(); }

bool agentF::isPerennial(int objectID) const {
    const cultivo* table = perennialTable();
    return table != nullptr && table->hasObjectId(objectID);
}

const agentF::Catalogue& agentF::objectCatalogue() const {
    return *requiredLink(investmentObjects, "the farm household", "the investment objects of its network");
}

void agentF::setPtrToInvestmentObjects(const Catalogue* catalogue) {
    if (catalogue == nullptr) {
        fail("Error in <agentF::setPtrToInvestmentObjects>\nCould not retrieve pointer to network\n");
    }
    investmentObjects = catalogue;
    indexByObjectID.clear();
    indexByLpActivity.clear();
    for (std::size_t k = 0; k < catalogue->size(); ++k) {
        // The first record of an id or column wins, as a search from the start would find it.
        indexByObjectID.emplace((*catalogue)[k].objectID, static_cast<int>(k));
        indexByLpActivity.emplace((*catalogue)[k].LpActivity, static_cast<int>(k));
    }
}

int agentF::indexOfObject(int objectID) const {
    auto it = indexByObjectID.find(objectID);
    return it == indexByObjectID.end() ? -1 : it->second;
}

const investmentObject* agentF::getInvestmentObject(int objectID) const {
    return &record(getInvestmentObjectIndex(objectID));
}

int agentF::getInvestmentObjectIndex(int objectID) const {
    const int k = indexOfObject(objectID);
    if (k < 0) {
        fail("Error: Agent[%d] cannot find investment object[%d] in Investment object list for Network [%d]\n",
             FarmsteadID, objectID, NetworkID);
    }
    return k;
}

int agentF::findInvestmentObject(int objectID) const {
    const int k = indexOfObject(objectID);
    if (k < 0) {
        fail("Error: Agent[%d] cannot find investment object with objectID[%d]\n", FarmsteadID, objectID);
    }
    return k;
}

int agentF::getInvestmentObjectIndexOfLpColumn(int col) const {
    auto it = indexByLpActivity.find(col);
    if (it == indexByLpActivity.end()) {
        fail("Error: Agent[%d] cannot find investment object with LpCol[%d]\n", FarmsteadID, col);
    }
    return it->second;
}

int agentF::getObjectIDOfLpColumn(int col) const {
    auto it = indexByLpActivity.find(col);
    return it == indexByLpActivity.end() ? -1 : record(it->second).objectID;
}

std::string agentF::networkFileName() const {
    return mySegment != nullptr ? mySegment->getNetworkFileName() : std::string();
}

int agentF::getLpRowOfObject(int objectID) const {
    const int k = indexOfObject(objectID);
    if (k < 0 || record(k).LpCapacity == -1) {
        fail("Error: Agent[%d] cannot find LpRow for investment object[%d]\n", FarmsteadID, objectID);
    }
    return record(k).LpCapacity;
}

double agentF::getSelfFinanceShareOfObject(int objectID) const {
    const int k = indexOfObject(objectID);
    if (k < 0 || record(k).shareEC == -1.0) {
        fail("Error: Agent[%d] cannot find 'self-finance share' for investment object[%d]\n", FarmsteadID, objectID);
    }
    return record(k).shareEC;
}

double agentF::getCreditInterestRateOfObject(int objectID) const {
    const int k = indexOfObject(objectID);
    if (k < 0 || record(k).rateDC == -1.0) {
        fail("Error: Agent[%d] cannot find 'credit interest rate' for investment object[%d]\n", FarmsteadID, objectID);
    }
    return record(k).rateDC;
}

int agentF::getLifespanOfObject(int objectID) const {
    const int k = indexOfObject(objectID);
    if (k < 0 || record(k).lifeSpan == -1) {
        fail("Error: Agent[%d] cannot find lifespan for investment object[%d]\n", FarmsteadID, objectID);
    }
    return record(k).lifeSpan;
}

int agentF::getSoilTypeOfObject(int objectID) const {
    const int k = indexOfObject(objectID);
    if (k >= 0) return record(k).soil;
    if (runSettings.getTestFlag(TestFlag::WriteInputsBack)) {
        fail("Error Agent[%d]: objekt[%d] without consistent soil type\nCheck input file for network[%d][%d]\n",
             FarmsteadID, objectID, SegmentID, NetworkID);
    }
    return -1;
}

double agentF::getOpportunityWage() const {
    if (segmentParameters.OppWage == nullptr) {
        fail("Error: agent[%d]: no pointer to 'opp_lohn'[%d][%d]\n", FarmsteadID, SegmentID, NetworkID);
    }
    return *segmentParameters.OppWage;
}

// ---------------------------------------------------------- permanent crops

double agentF::mixedRate() const {
    const double* shareEC = segmentParameters.shareEC;
    const double* rateSD = segmentParameters.rateSD;
    const double* rateLC = segmentParameters.rateLC;
    if (shareEC == nullptr || rateSD == nullptr || rateLC == nullptr) {
        fail("Error: agent[%d]: no pointers to the interest rates of segment[%d][%d]\n", FarmsteadID, SegmentID,
             NetworkID);
    }
    return *shareEC * *rateSD + (1.0 - *shareEC) * *rateLC;
}

double agentF::depositRate() const {
    if (segmentParameters.rateSD == nullptr) {
        fail("Error: agent[%d]: no pointer to the deposit rate of segment[%d][%d]\n", FarmsteadID, SegmentID,
             NetworkID);
    }
    return *segmentParameters.rateSD;
}

void agentF::failOnZeroDepositRate(double rate) const {
    const std::string* place = segmentParameters.rateSDPlace;
    fail(
        "Error: Agent[%d] retrieves interest rate of %f\nDivision by zero\nthe deposit rate rateSD of its "
        "segment[%d][%d] "
        "is 0: a value is capitalised at it\n%s",
        FarmsteadID, rate, SegmentID, NetworkID, place != nullptr ? place->c_str() : "");
}

double agentF::getAssetUnitsOfClass(int soilType, int includeNew) const {
    double sum = 0.0;
    for (const assetInventoryEntry& e : assets.entries()) {
        if (e.Age < 0 || (includeNew == 0 && e.Age == 0)) continue;
        if (!isPerennial(e.objectID) || getSoilTypeOfObject(e.objectID) != soilType) continue;
        sum += e.n;
    }
    return sum;
}

double agentF::sumPermanentCropAgeValues(int maxAge) const {
    const cultivo* table = perennialTable();
    double sum = 0.0;
    for (const assetInventoryEntry& e : assets.entries()) {
        if (e.Age < 0 || e.Age > maxAge || !isPerennial(e.objectID)) continue;
        const int index = table->getIndexOfObjectId(e.objectID);
        sum += e.n * (table->getAgeValue1(index, e.Age) + table->getAgeValue2(index, e.Age));
    }
    return sum;
}

void agentF::disinvestAssetUnits(int soilType, double area) {
    double x = area;
    while (x >= 0.1) {
        int youngest = -1;
        for (int k = 0; k < assets.size(); ++k) {
            const assetInventoryEntry& e = assets.entries()[static_cast<std::size_t>(k)];
            if (e.Age < 0 || !isPerennial(e.objectID) || getSoilTypeOfObject(e.objectID) != soilType) continue;
            if (youngest < 0 || e.Age < assets.entries()[static_cast<std::size_t>(youngest)].Age) youngest = k;
        }
        if (youngest < 0) return;
        assetInventoryEntry& e = assets.entries()[static_cast<std::size_t>(youngest)];
        const double PP = e.PP;
        const int a = e.Age;
        const double s = e.self;
        const double i = e.i;
        const int L = getLifespanOfObject(e.objectID);
        double taken = 0.0;
        if (e.n <= x) {
            taken = e.n;
            e.n = 0.0;
            deinventarizeAsset(youngest, 1, 1);
            x -= taken;
        } else {
            taken = x;
            e.n -= x;
            x = 0.0;
        }
        if (a == 0)
            accounts.bookAssetRemoval(s * taken * PP, (1.0 - s) * taken * PP);
        else
            accounts.bookAssetRemoval(remainingCapitalValue(L, a, s * taken * PP, depositRate()),
                                      remainingCapitalValue(L, a, (1.0 - s) * taken * PP, i));
    }
    accounts.clearCapitalBelow(1.0 / runSettings.getWaehrung());
}

int agentF::findRegistryRowOfObject(int objectID) const {
    for (std::size_t r = 0; r < dkult_reg.size(); ++r)
        if (static_cast<int>(dkult_reg[r][0]) == objectID) return static_cast<int>(r);
    return -1;
}

int agentF::findRegistryRowOfLpColumn(int col) const {
    for (std::size_t r = 0; r < dkult_reg.size(); ++r)
        if (static_cast<int>(dkult_reg[r][2]) == col) return static_cast<int>(r);
    return -1;
}

int agentF::findOrAddRegistryRow(int objectID, int lpColumn) {
    for (std::size_t r = 0; r < dkult_reg.size(); ++r)
        if (static_cast<int>(dkult_reg[r][0]) == objectID && static_cast<int>(dkult_reg[r][2]) == lpColumn)
            return static_cast<int>(r);
    const cultivo* table = perennialTable();
    const int L = table != nullptr ? table->getNumberOfLaborConstraints() : 0;
    const int M = table != nullptr ? table->getNumberOfMachineryConstraints() : 0;
    std::vector<double> row(static_cast<std::size_t>(kRegistryFixedColumns + 2 * L + 2 * M), 0.0);
    row[0] = objectID;
    row[2] = lpColumn;
    dkult_reg.push_back(std::move(row));
    return static_cast<int>(dkult_reg.size()) - 1;
}

void agentF::addPermanentCropToRegistry(double units, double rate, int objectID, int age, int rowIndex) {
    const cultivo* crops = perennialTable();
    if (crops == nullptr) {
        fail("Error#0: Agent[%d] receives inconsistent pCrops data\nPermanent crop: objectID[%d] age[%d]\n",
             FarmsteadID, objectID, age);
    }
    const cultivo& table = *crops;
    const int index = table.getIndexOfObjectId(objectID);
    std::vector<double>& row = dkult_reg.at(static_cast<std::size_t>(rowIndex));
    int failure = -1;
    auto add = [&](int column, double value) {
        if (value == -1.0) {
            failure = column;
            return;
        }
        row[static_cast<std::size_t>(column)] += units * value;
    };
    if (index < 0) failure = 0;
    const bool withSecondProfile = runSettings.getConsMdl() == 1;
    add(5, table.getAgeValue0(index, age));
    add(7, table.getAgeValue1(index, age));
    if (withSecondProfile) add(8, table.getAgeValue2(index, age));
    add(6, table.getAgeValueSum(index, age));
    add(9, table.getRemainingValue(rate, index, age));
    add(11, table.getValueOverRemainingLife13(rate, index, age));
    if (withSecondProfile) add(12, table.getValueOverRemainingLife14(rate, index, age));
    add(10, table.getTotalValue12(rate, index, age));
    const int L = table.getNumberOfLaborConstraints();
    const int M = table.getNumberOfMachineryConstraints();
    // The level columns add their value even when it marks a failure.
    auto addLevel = [&](int column, double value) {
        if (value == -1.0) failure = column;
        row[static_cast<std::size_t>(column)] += units * value;
    };
    for (int l = 0; l < L; ++l) addLevel(kRegistryFixedColumns + l, table.getLaborDemandInLevel(index, age, l));
    for (int l = 0; l < L; ++l)
        addLevel(kRegistryFixedColumns + L + l, table.getValueOverRemainingLife15(rate, index, age, l));
    for (int m = 0; m < M; ++m)
        addLevel(kRegistryFixedColumns + 2 * L + m, table.getMachineryDemandInLevel(index, age, m));
    for (int m = 0; m < M; ++m)
        addLevel(kRegistryFixedColumns + 2 * L + M + m, table.getMachineryValueOverRemainingLife(rate, index, age, m));
    if (failure < 0) return;

    const std::string name =
        std::string(runSettings.getOutputDirectory().c_str()) + "/AgentRegistryOfPermanentCrops.err";
    if (OutputFile file(name, "w"); file) {
        for (const auto& r : dkult_reg) {
            for (double v : r) std::fprintf(file.get(), "%15.4f\t", v);
            std::fprintf(file.get(), "\n");
        }
    }
    fail(
        "Error#%d: Agent[%d] receives inconsistent pCrops data\nPermanent crop: objectID[%d] age[%d]\nAgent's "
        "registry of permanent crops saved to error file\nCheck object %d in the perennial crops file %s\n",
        failure, FarmsteadID, objectID, age, objectID,
        runSettings.getFullTevraFilename(4, 1102, -1, -1, -1, -1, -1, -1).c_str());
}

void agentF::rebuildPermanentCropRegistry() {
    dkult_reg.clear();
    const cultivo* table = perennialTable();
    if (table == nullptr) return;
    std::vector<int> alternatives;
    for (const assetInventoryEntry& e : assets.entries()) {
        if (e.Age == -1 || !table->hasObjectId(e.objectID)) continue;
        const double rate = mixedRate();
        const investmentObject& o = record(findInvestmentObject(e.objectID));
        int row = findOrAddRegistryRow(e.objectID, o.LpActivity);
        dkult_reg[static_cast<std::size_t>(row)][3] = o.LpYieldRow;
        addPermanentCropToRegistry(e.n, rate, e.objectID, e.Age, row);
        dkult_reg[static_cast<std::size_t>(row)][4] += e.n;

        const int count = table->getManagementGroupLpColumn(e.objectID, alternatives);
        for (int j = 0; j < count; ++j) {
            const int a = alternatives[static_cast<std::size_t>(j)];
            const int c = table->getManagementGroupOfObject(e.objectID, a);
            if (c == -1) continue;
            row = findOrAddRegistryRow(a, c);
            dkult_reg[static_cast<std::size_t>(row)][3] = record(findInvestmentObject(a)).LpYieldRow;
            dkult_reg[static_cast<std::size_t>(row)][1] = 1;
            addPermanentCropToRegistry(e.n, rate, a, e.Age, row);
            dkult_reg[static_cast<std::size_t>(row)][4] += e.n;
        }
    }
    for (auto& row : dkult_reg)
        for (std::size_t c = 5; c < row.size(); ++c) row[c] /= row[4];
}
