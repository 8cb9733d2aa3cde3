// MatrixDouble: shape changes, copying, filling, extraction and arithmetic.
#include "utilities/MatrixDouble.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <iostream>

#include "control/ErrorChannel.h"
#include "control/SettingsHandler.h"
#include "utilities/MatrixDoubleSupport.h"

using matrix_detail::stopRun;
using matrix_detail::truncToInt;

// ---- filling ---------------------------------------------------------------------

void MatrixDouble::fill(double value) { std::fill(data.begin(), data.end(), value); }
void MatrixDouble::fill(int value) { fill(static_cast<double>(value)); }
