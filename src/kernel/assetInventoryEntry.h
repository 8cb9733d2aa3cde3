// One entry of an agent's asset inventory.
#pragma once
#include <string>

struct assetInventoryEntry {
    std::string status = "-";  // up to 4 characters
    int objectID = -1;         // -1: free entry
    double n = 0.0;            // units
    double PP = 0.0;           // price paid
    int Age = -1;              // -1: free entry
    double self = 0.0;         // self-financed share
    double i = 0.0;            // interest rate
    int plotCol = -1;          // -1: not attached to a plot
    int plotRow = -1;
    // What the entry still stands in the household's books for: its value
    // (what was booked in, less the depreciation charged since) and the
    // credit still owed on it. The herd's entries leave the books with
    // these when the animal is sold or reaches the end of its life.
    double bookValue = 0.0;
    double bookCredit = 0.0;
};
