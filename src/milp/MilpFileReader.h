// The MILP input file of one agent kind (1 farm households, 2 other farms,
// 3 producer organisations): a plain sequence of numbers whose content
// depends on the kind and on switches of the basic-data file.
#pragma once
#include <string>

#include "milp/MilpLayout.h"
#include "milp/MilpModel.h"

struct MilpFileContents {
    MilpModel model;
    MilpLayout layout;
};

// Reads the whole file; every failure ends the run.
MilpFileContents readMilpFile(const std::string& fileName, int kind);

// The check after every formatted read of the file: a positive result adds
// to the run's count of values read, 0 and -1 stop the run.
void checkMilpScan(int scanResult, const char* label, const std::string& fileName);
