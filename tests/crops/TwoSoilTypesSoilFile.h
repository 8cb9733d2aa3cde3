// A soil file of the soil-nutrient model for the agents' harvest tests.
#pragma once

namespace croptest {

// One crop, two crop activities (labour 1 with 100 of the one mineral
// fertiliser, and the zero-labour activity), two soil types, two seasons;
// on soil type 0 with its initial state the first yields 2500 (stover 2600)
// and the zero-labour activity 5000 (stover 5100).
inline const char* const kTwoSoilTypesSoilFile =
    "1 2 1 1 2\n"
    "0 0.1\n1 1.2\n100 400\n1 1\n0.5 0.5\n"
    "50\n20\n10\n0\n0\n"
    "2\n1\n2\n40\n"
    "5000 0.5 1 0 0 0 0 0 0 1 0 0 0 0 1 100\n2 50 20 4 5 10 1 10 0 1\n0\n0\n"
    "1000 10 5 0 100 0 0 20000 0 1 6 0\n1000 10 5 0 100 0 0 20000 0 1 6 0\n"
    "20 0 0 100 0 0 0 0 0\n20 0 0 100 0 0 0 0 0\n"
    "2500 2600 5000 5100\n2400 2500 4900 5000\n"
    "7 0 1 100 8 0 0 0\n7 0 1 100 8 0 0 0\n"
    "1 0.6\n0 0.4\n";

// The same crop and activities on two soil types that start differently:
// soil type 1 has its own initial soil-process state (SON1 900, RTN1 8, ...,
// KGC1 18000, APH1 5.5, fertiliser 40) and land-use history (STN 15, 12, 9;
// RES 80, 70, 60; MAN 3, 2, 1). Soil type 0 is that of kTwoSoilTypesSoilFile.
inline const char* const kTwoDistinctSoilTypesSoilFile =
    "1 2 1 1 2\n"
    "0 0.1\n1 1.2\n100 400\n1 1\n0.5 0.5\n"
    "50\n20\n10\n0\n0\n"
    "2\n1\n2\n40\n"
    "5000 0.5 1 0 0 0 0 0 0 1 0 0 0 0 1 100\n2 50 20 4 5 10 1 10 0 1\n0\n0\n"
    "1000 10 5 0 100 0 0 20000 0 1 6 0\n900 8 4 0 90 0 0 18000 0 0.9 5.5 40\n"
    "20 0 0 100 0 0 0 0 0\n15 12 9 80 70 60 3 2 1\n"
    "2500 2600 5000 5100\n2400 2500 4900 5000\n"
    "7 0 1 100 8 0 0 0\n7 0 1 100 8 0 0 0\n"
    "1 0.6\n0 0.4\n";

}  // namespace croptest
