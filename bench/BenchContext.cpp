// The benchmarks' run context: made before any benchmark runs and kept for
// the process, so that the benchmarks register their settings and fill the
// world table in it as a run does in the top object's context.
#include "base/RunContext.h"

namespace {
[[maybe_unused]] const RunContext& benchContext = *new RunContext;
}  // namespace
