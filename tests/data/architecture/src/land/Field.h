/*
 * Declares a table that starts with zero rows and a counter whose result depends on earlier calls.
 */
#pragma once
#include "farm/Farm.h"

struct Table {
    int rows = 0;
};

int countFields();
