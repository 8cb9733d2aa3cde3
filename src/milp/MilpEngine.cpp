/*
 * Keeps one engine factory per solver code 1 or 2; registering another code does nothing, and
 * asking returns null.
 */
#include "milp/MilpEngine.h"

namespace {
MilpEngineFactory engineFactories[3] = {nullptr, nullptr, nullptr};
}

void registerMilpEngine(int solver, MilpEngineFactory factory) {
    if (solver == 1 || solver == 2) engineFactories[solver] = factory;
}

MilpEngineFactory getMilpEngineFactory(int solver) {
    return (solver == 1 || solver == 2) ? engineFactories[solver] : nullptr;
}
