#include <sys/time.h>

#include <cstdio>
#include <ctime>
#include <string>

#include "base/ErrorChannel.h"
#include "base/Interruption.h"
#include "base/OutputFile.h"
#include "app/tevra.h"
#include "utilities/AllocatorTuning.h"

namespace {

int run(int argc, char** argv) {
    const double cpuStart = static_cast<double>(std::clock()) / 1000000.0;
    timeval wallStart{};
    gettimeofday(&wallStart, nullptr);

    installInterruptionHandlers();
    tevra top(argc, argv);
    const int periods = top.getNumberOfPeriods();
    const int spinUp = top.getNumberOfSpinUpRounds();
    // A fault inside the periods ends the run while the top object still
    // stands, so that the exit listing ends it as every fatal error does.
    runReportingFaults([&] {
        for (int i = -spinUp; i < periods; ++i) {
            stopIfInterrupted(("before period " + std::to_string(i)).c_str());
            if (top.runPeriod(i) > 0) break;
        }
        return 0;
    });

    const std::string name = top.getOutputDirectory() + "/out/" + top.getSimulationName() + "timings.out";
    const double cpuEnd = static_cast<double>(std::clock()) / 1000000.0;
    timeval wallEnd{};
    gettimeofday(&wallEnd, nullptr);
    if (OutputFile f(name, "w"); f) {
        std::fprintf(f.get(), "walltime\t%d\n", static_cast<int>(wallEnd.tv_sec - wallStart.tv_sec));
        std::fprintf(f.get(), "cputime\t%f\n", cpuEnd - cpuStart);
    } else {
        // The run itself is complete: report the lost timings and go on to
        // the end of run.
        setErrorMessage("Warning: Error when writing %s\n", name.c_str());
        logMessage();
    }
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    // Before anything is allocated: keep the solvers' memory between solves.
    tuneAllocatorForRepeatedSolves();
    return runReportingFaults([&] { return run(argc, argv); });
}
