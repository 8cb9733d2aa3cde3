/*
 * Builds a text of n dashes; n of 0 gives an empty one.
 */
#include "util/Text.h"

std::string dashes(int n) { return std::string(n, '-'); }
