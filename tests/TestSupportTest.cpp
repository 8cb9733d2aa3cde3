#include <gtest/gtest.h>

#include <cstdio>
#include <stdexcept>

#include "TestSupport.h"
#include "landscape/parcelGroup.h"
#include "landscape/tevraPlotCell.h"

// A body that throws must not leave standard output captured: the next
// capture in the same process (the next test, when the whole binary runs in
// one process) would otherwise abort the run.
TEST(TestSupportTest, CaptureEndsWhenTheBodyThrows) {
    EXPECT_THROW(testsupport::capturedStdout([] {
                     std::printf("before the throw\n");
                     throw std::runtime_error("fatal");
                 }),
                 std::runtime_error);
    EXPECT_EQ(testsupport::capturedStdout([] { std::printf("next\n"); }), "next\n");
}

// The child of runCaptured ends where its body ends, however the body ends: a
// fatal error thrown by the installed handler gives the status of a fatal end,
// any other exception that of an uncaught one. A child that let the exception
// reach the test runner would go on running the rest of the suite, and the
// parent, waiting for the pipe, would hang in a one-process run.
TEST(TestSupportTest, CapturedChildEndsWithItsBody) {
    testsupport::RunState state;
    const testsupport::Outcome fatal = testsupport::runCaptured([] {
        std::printf("before the fatal error\n");
        fail(Stop::AtOnce, "stopped\n");
    });
    EXPECT_EQ(fatal.status, 1);
    EXPECT_EQ(fatal.output, "before the fatal error\nstopped\n");

    const testsupport::Outcome thrown = testsupport::runCaptured([] { throw std::runtime_error("broken"); });
    EXPECT_EQ(thrown.status, 134);
    EXPECT_EQ(thrown.output, "uncaught exception: broken\n");

    const testsupport::Outcome returned = testsupport::runCaptured([] { std::printf("done\n"); });
    EXPECT_EQ(returned.status, 0);
    EXPECT_EQ(returned.output, "done\n");
}

// Run-wide switches kept outside the settings object go back to their start
// values with the rest of the run-wide state (a land-market file read sets the
// parcel-group size, a reader leaves the scan count behind).
TEST(TestSupportTest, ResetPutsBackTheSwitchesOutsideTheSettings) {
    const int size = getMaxParcelGroupSize();
    const int diagonal = getParcelGroupDiagonal();
    const int layers = getNumberOfPlotCapacityLayers();
    {
        testsupport::RunState state;
        setMaxParcelGroupSize(0);
        setParcelGroupDiagonal(1);
        setNumberOfPlotCapacityLayers(3);
        setNumVarsRead(17);
    }
    EXPECT_EQ(getMaxParcelGroupSize(), size);
    EXPECT_EQ(getParcelGroupDiagonal(), diagonal);
    EXPECT_EQ(getNumberOfPlotCapacityLayers(), layers);
    EXPECT_EQ(getNumVarsRead(), 0);
}
