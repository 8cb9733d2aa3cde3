#include <gtest/gtest.h>

#include <cstdio>
#include <stdexcept>

#include "TestSupport.h"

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
