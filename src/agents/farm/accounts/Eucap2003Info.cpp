/*
 * Loads the reform's parameters from a file read strictly in sequence and keeps a count and a sum
 * of the reference amounts per key. Reading goes from the single values through a check of the LP
 * columns to the two entitlement lists, whose object IDs are looked up in the innovation networks.
 * The LP templates and networks must therefore be in place before the file is read, and reference
 * amounts belong after it, because reading clears them.
 */
#include "agents/farm/accounts/Eucap2003Info.h"

#include <cstdio>

#include "base/ErrorChannel.h"
#include "base/InputPlace.h"
#include "base/SettingsHandler.h"
#include "milp/mpPrbl.h"
#include "population/s_liste.h"
#include "utilities/FileHelpers.h"

void Eucap2003Info::readFromFile(const std::string& fileName) {
    // Emptying the lists first lets a second read replace the entitlements instead of appending to
    // them. The registered reference amounts are lost as well.
    arableEntitlements.clear();
    grasslandEntitlements.clear();
    referenceAmounts.clear();
    setNumVarsRead(0);
    if (runSettings.getTestFlag(TestFlag::WriteInputsBack))
        std::printf(" Test1  --> :  Reading: %s\n", fileName.c_str());
    FileHandle file;
    // A missing file leaves the handle empty and so ends in the same error branch as one that
    // cannot be opened.
    if (fileExists(fileName)) file = openInputFile(fileName);
    if (!file) {
        failOpening("Error when opening %s\n", fileName.c_str());
    }
    std::FILE* in = file.get();
    year = scanCheckedInt(in, "EUCAP2003, year");
    basevalArable = scanCheckedDouble(in, "EUCAP2003, basevalArable");
    basevalGrassland = scanCheckedDouble(in, "EUCAP2003, basevalGrassland");
    shareSetaside = scanCheckedDouble(in, "EUCAP2003, shareSetaside");
    maxAreaNoSetaside = scanCheckedDouble(in, "EUCAP2003, maxAreaNoSetaside");
    lpColArable = scanCheckedInt(in, "EUCAP2003, lpColArable");
    lpColGrassland = scanCheckedInt(in, "EUCAP2003, lpColGrassland");
    lpColTopup = scanCheckedInt(in, "EUCAP2003, lpColTopup");

    const struct {
        int column;
        const char* name;
    } columns[] = {{lpColArable, "lpColArable"}, {lpColGrassland, "lpColGrassland"}, {lpColTopup, "lpColTopup"}};
    // The columns must exist in the farm template of every market, since one set of column numbers
    // serves them all.
    for (int i = 0; i < runSettings.getNumMarkets(); ++i) {
        const mpPrbl* tpl = nullptr;
        const auto& templates = FarmServices::linked(shared.milpTemplates, "the MILP templates");
        if (templates.size() > 1 && static_cast<std::size_t>(i) < templates[1].size())
            tpl = templates[1][static_cast<std::size_t>(i)].get();
        // A market without a template counts as 0 columns, so even column 0 is refused (0 > -1).
        // With 120 columns the valid range is 0 to 119.
        const int n = tpl != nullptr ? tpl->getNumCols() : 0;
        for (const auto& c : columns) {
            if (c.column < 0 || c.column > n - 1) {
                fail("Error in %s : %s out of bounds\n", fileName.c_str(), c.name);
            }
        }
    }

    objIdSetaside = scanCheckedInt(in, "EUCAP2003, objIdSetaside");
    readEntitlements(in, fileName, "EUCAP2003, numArable", "arable", arableEntitlements);
    readEntitlements(in, fileName, "EUCAP2003, numGrassland", "grassland", grasslandEntitlements);
    // A count of 0 or below reads no lines and raises no error in readEntitlements; the empty list
    // is caught here.
    if (arableEntitlements.empty() || grasslandEntitlements.empty()) {
        fail(
            "Error in EUCAP2003: You should provide at least one entitlement for grassland and one for arable "
            "land\n");
    }
}

void Eucap2003Info::readEntitlements(std::FILE* in, const std::string& fileName, const char* countLabel,
                                     const char* kind, std::vector<std::pair<double, int>>& target) {
    const int count = scanCheckedInt(in, countLabel);
    // Each line holds two values: a count the file cannot hold is refused
    // before anything is read for it.
    if (count > 0 && !fileCanHold(in, 2LL * count)) {
        fail("Error in %s : number of %s entitlements[%d] exceeds the file\n", fileName.c_str(), kind, count);
    }
    for (int line = 0; line < count; ++line) {
        const std::string valueLabel = formatText("EUCAP2003, value field, %s entitlements line %d", kind, line);
        const std::string objLabel = formatText("EUCAP2003, objId field, %s entitlements line %d", kind, line);
        const double value = scanCheckedDouble(in, valueLabel.c_str());
        const int objectID = scanCheckedInt(in, objLabel.c_str());
        // The look-up is made for its check alone, so the index is dropped. The message is handed
        // over as a function, which leaves its text unformed until it is asked for.
        for (const auto& network : FarmServices::linked(shared.networkLists, "the innovation networks"))
            if (network)
                (void)network->getIndexOfInvestmentObject(objectID, [&] {
                    return formatText(
                               "%s: the object of %s entitlement line %d is no investment object of the "
                               "network\n",
                               fileName.c_str(), kind, line) +
                           placeOfValueRead(in, fileName, 1);
                });
        target.emplace_back(value, objectID);
    }
}

void Eucap2003Info::addReferenceAmount(int key, double amount) {
    // For a new key emplace stores (1, amount); for a known key it changes nothing and the entry
    // is updated below. Amounts 100 and 300 under one key give (2, 400), hence an average of 200.
    auto [it, added] = referenceAmounts.emplace(key, std::make_pair(1, amount));
    if (!added) {
        ++it->second.first;
        it->second.second += amount;
    }
}

double Eucap2003Info::getAverageReferenceAmount(int key) const {
    auto it = referenceAmounts.find(key);
    if (it == referenceAmounts.end() || it->second.first == 0) return 0.0;
    return it->second.second / it->second.first;
}
