// The table of livestock types.
#pragma once
#include <string>

class lsfarm {
public:
    // Reads the livestock types; a file that cannot be opened stops the run.
    void readInputFromFile(const std::string& fileName);
};
