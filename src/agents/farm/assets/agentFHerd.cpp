// The herd of the farm household: offspring booked into the asset inventory
// and the herd image read back into the herd.
#include <cstdio>

#include "agents/farm/agentF.h"
#include "base/SettingsHandler.h"
#include "base/TestFlags.h"
#include "households/lsfarm.h"
#include "utilities/FinancialHelpers.h"
#include "utilities/MatrixDouble.h"

void agentF::addHerdOffspringToInventory() {
    const lsfarm* types = services.livestockTypes();
    const int numTypes = types != nullptr ? types->getNumTypes() : 0;
    MatrixDouble offspring;
    if (numTypes > 0) {
        offspring.allocate(numTypes, 2);
        offspring.fill(0.0);
        for (int t = 0; t < numTypes; ++t) offspring.setValue(t, 0, types->getLsIdOfType(t));
    }
    herd.updateOffspring(offspring);
    herd.updateAge();
    for (int t = 0; t < offspring.rows(); ++t) {
        const int lsID = static_cast<int>(offspring.getValue(t, 0));
        const int born = static_cast<int>(offspring.getValue(t, 1));
        for (int k = 0; k < born; ++k) addAssetToInventory("x", lsID, 0, -1, -1, 0.0, 1.0, 1.0, 0.0, 0.0, 0, -1);
    }
    if (runSettings.getTestFlag(TestFlag::Livestock)) printAssets(-1);
}

// The herd is read back from the image that writeLivestockImage wrote; the
// units keep their IDs, types and ages.
void agentF::restoreLivestockList() { herd.readImage(FarmsteadID); }

// A generated household's animals were booked at the value of their age
// (the remaining value of the price paid, at the deposit rate for the
// self-financed part and the credit's rate for the rest) with the credit
// still owed at that age: the same values the yearly charges from that age
// on depreciate and repay.
void agentF::bookHerdAtSetUp() {
    if (runSettings.getLivstMdl() != 1) return;
    for (assetInventoryEntry& e : assets.entries()) {
        if (e.Age < 0 || !isLivestock(e.objectID)) continue;
        const int L = getLifespanOfObject(e.objectID);
        const double V = e.PP * e.n;
        e.bookValue = remainingCapitalValueMixed(L, e.Age, V, depositRate(), e.i, e.self);
        e.bookCredit = remainingCapitalValue(L, e.Age, (1.0 - e.self) * V, e.i);
    }
}
