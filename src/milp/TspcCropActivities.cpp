#include "milp/TspcCropActivities.h"

namespace {
int tspcCropActivityCount = -1;
}

void setTspcCropActivityCount(int count) { tspcCropActivityCount = count; }
int getTspcCropActivityCount() { return tspcCropActivityCount; }
