#include "milp/TspcCropActivities.h"

#include "base/RunContext.h"

namespace {
// The count of a run (-1: no crop-soil module), kept in its run context.
struct TspcCrops {
    int activityCount = -1;
};

int& count() { return currentRunContext().part<TspcCrops>(RunContext::Part::TspcCrops).activityCount; }
}  // namespace

void setTspcCropActivityCount(int n) { count() = n; }
int getTspcCropActivityCount() { return count(); }
