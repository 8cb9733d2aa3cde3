/*
 * Holds the farm's growth step, which adds one to its area per call.
 */
#include "farm/Farm.h"

void Farm::grow() { area_ += 1; }
