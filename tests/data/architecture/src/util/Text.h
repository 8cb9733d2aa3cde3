/*
 * Declares a helper that returns a run of dashes as a new string.
 */
#pragma once
#include <string>

std::string dashes(int n);
