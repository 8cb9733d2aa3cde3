// The MILP input file of one agent kind (1 farm households, 2 other farms,
// 3 producer organisations): a plain sequence of numbers whose content
// depends on the kind and on switches of the basic-data file.
#pragma once
#include <string>

#include "milp/MilpLayout.h"
#include "milp/MilpModel.h"

class SettingsHandler;

struct MilpFileContents {
    MilpModel model;
    MilpLayout layout;
};

// Reads the whole file with the model switches and traces of the run's
// settings; every failure ends the run, and the file is closed either way.
MilpFileContents readMilpFile(const SettingsHandler& runSettings, const std::string& fileName, int kind);

// The check after every formatted read of the file: a positive result adds
// to the run's count of values read, 0 and -1 stop the run.
void checkMilpScan(int scanResult, const char* label, const std::string& fileName);
