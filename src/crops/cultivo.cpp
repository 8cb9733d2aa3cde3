#include "crops/cultivo.h"

#include <cstdio>

#include "base/SettingsHandler.h"
#include "utilities/FileHelpers.h"

void cultivo::readInputFromFile(const std::string& fileName) {
    if (getPermcMdl() == 0) {
        if (getTestFlag(1)) std::printf("Info: no permanent crops module defined\n");
        return;
    }
    openOrExit(fileName, "r");
}

// The table holds no crops until its reader fills it.
bool cultivo::hasObjectId(int) const { return false; }
int cultivo::getIndexOfObjectId(int) const { return -1; }
int cultivo::getManagementGroupLpColumn(int, std::vector<int>& list) const {
    list.clear();
    return 0;
}
int cultivo::getManagementGroupOfObject(int, int) const { return -1; }
int cultivo::getNumberOfLaborConstraints() const { return 0; }
int cultivo::getNumberOfMachineryConstraints() const { return 0; }
double cultivo::getAgeValue0(int, int) const { return -1.0; }
double cultivo::getAgeValue1(int, int) const { return -1.0; }
double cultivo::getAgeValue2(int, int) const { return -1.0; }
double cultivo::getAgeValueSum(int, int) const { return -1.0; }
double cultivo::getLaborDemandInLevel(int, int, int) const { return -1.0; }
double cultivo::getMachineryDemandInLevel(int, int, int) const { return -1.0; }
double cultivo::getRemainingValue(double, int, int) const { return -1.0; }
double cultivo::getValueOverRemainingLife13(double, int, int) const { return -1.0; }
double cultivo::getValueOverRemainingLife14(double, int, int) const { return -1.0; }
double cultivo::getTotalValue12(double, int, int) const { return -1.0; }
double cultivo::getValueOverRemainingLife15(double, int, int, int) const { return -1.0; }
double cultivo::getMachineryValueOverRemainingLife(double, int, int, int) const { return -1.0; }
