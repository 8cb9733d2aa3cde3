// The table of perennial crops.
#pragma once
#include <string>

class cultivo {
public:
    // Reads the perennial crops; with PERMC_MDL 0 nothing is read.
    void readInputFromFile(const std::string& fileName);
};
