#include <sys/time.h>

#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <memory>
#include <string>

#include "app/tevra.h"
#include "base/ErrorChannel.h"
#include "base/Interruption.h"
#include "base/OutputFile.h"
#include "utilities/AllocatorTuning.h"

namespace {

int run(std::unique_ptr<tevra>& top, int argc, char** argv) {
    const double cpuStart = static_cast<double>(std::clock()) / 1000000.0;
    timeval wallStart{};
    gettimeofday(&wallStart, nullptr);

    installInterruptionHandlers();
    top = std::make_unique<tevra>(argc, argv);
    const int periods = top->getNumberOfPeriods();
    const int spinUp = top->getNumberOfSpinUpRounds();
    for (int i = -spinUp; i < periods; ++i) {
        // Named by the number of the period's tables (p01 for the first
        // period, p00 for the last spin-up round): after "End of period: 1"
        // on the screen the stop comes before period 2.
        stopIfInterrupted(("before period " + std::to_string(i + 1)).c_str());
        if (top->runPeriod(i) > 0) break;
    }

    const std::string name = top->getOutputDirectory() + "/out/" + top->getSimulationName() + "timings.out";
    const double cpuEnd = static_cast<double>(std::clock()) / 1000000.0;
    timeval wallEnd{};
    gettimeofday(&wallEnd, nullptr);
    if (OutputFile f(name, "w"); f) {
        std::fprintf(f.get(), "walltime\t%d\n", static_cast<int>(wallEnd.tv_sec - wallStart.tv_sec));
        std::fprintf(f.get(), "cputime\t%f\n", cpuEnd - cpuStart);
    } else {
        // The run itself is complete: report the lost timings and go on to
        // the end of run.
        warn("Warning: Error when writing %s\n", name.c_str());
    }
    top->endOnce();
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    // Before anything is allocated: keep the solvers' memory between solves.
    tuneAllocatorForRepeatedSolves();
    std::unique_ptr<tevra> top;
    try {
        // A fault of the program (an exception other than a stop) becomes a
        // fatal stop while the top object still stands.
        const int status = runReportingFaults([&] { return run(top, argc, argv); });
        closeErrorLog();
        return status;
    } catch (const FatalError& stop) {
        // The stop has shown and logged its message where it arose; the exit
        // listing and the end of the registered top object follow here, once,
        // and the object ended so is released (its members). A top object
        // that the stop does not end is left as it stands: the process ends
        // now, without the timings file.
        const int status = endAfterStop(stop);
        if (top != nullptr && top->endedAfterFatalStop()) top.reset();
        std::exit(status);
    }
}
