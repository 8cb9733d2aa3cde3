#include "base/RunContext.h"

#include <stdexcept>

namespace {
// The innermost context alive; contexts nest, each putting back the one it
// found when it goes.
RunContext* current = nullptr;
}  // namespace

RunContext::RunContext() : previousContext(current) { current = this; }

RunContext::~RunContext() {
    // The parts end while this context is still the current one: their
    // destructors may reach the run's other parts and settings through it.
    worldTable.reset();
    landAuction.reset();
    parcelGroups.reset();
    plotCells.reset();
    tspcCrops.reset();
    milpTemplates.reset();
    solver.reset();
    random.reset();
    calendar.reset();
    writtenRecord.reset();
    runTables.reset();
    stopLogging.reset();
    inputScan.reset();
    landMarket.reset();
    settings.reset();
    if (current == this) current = previousContext;
}

RunContext* findCurrentRunContext() { return current; }

RunContext& currentRunContext() {
    if (current == nullptr) throw std::logic_error("the run's state is used before a run context is made");
    return *current;
}
