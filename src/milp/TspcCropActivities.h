// The number of crop activities of the soil-nutrient crop model, which sizes
// the TSPC table of the farm MILP files. The crop model announces it when it
// is read (the MILP layer does not know the crop models); -1 while there is
// no such model.
#pragma once

void setTspcCropActivityCount(int count);
int getTspcCropActivityCount();
