#include "milp/TspcCropActivities.h"

#include "base/RunContext.h"

// The count of a run (-1: no crop-soil module), kept in its run context.
struct TspcCropCount {
    int activityCount = -1;
};

namespace {
int& count() { return currentRunContext().tspcCrops.made().activityCount; }
}  // namespace

void setTspcCropActivityCount(int n) { count() = n; }
int getTspcCropActivityCount() { return count(); }
