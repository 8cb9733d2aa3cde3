#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <string>

#include "utilities/AllocatorTuning.h"

namespace {
// Sets GLIBC_TUNABLES for the test and puts the caller's value back.
class TunablesEnvironment {
public:
    explicit TunablesEnvironment(const char* value) {
        if (const char* old = std::getenv("GLIBC_TUNABLES")) saved = old;
        if (value != nullptr)
            ::setenv("GLIBC_TUNABLES", value, 1);
        else
            ::unsetenv("GLIBC_TUNABLES");
    }
    ~TunablesEnvironment() {
        if (saved)
            ::setenv("GLIBC_TUNABLES", saved->c_str(), 1);
        else
            ::unsetenv("GLIBC_TUNABLES");
    }

private:
    std::optional<std::string> saved;
};
}  // namespace

// With the GNU C library both thresholds are set (the library accepts the
// values); a threshold that the user's GLIBC_TUNABLES names is left to it.
TEST(AllocatorTuning, SetsWhatTheUsersTunablesDoNotName) {
#if defined(__SANITIZE_ADDRESS__)
    GTEST_SKIP() << "AddressSanitizer's allocator replaces the C library's and takes no thresholds";
#elif defined(__GLIBC__)
    const struct {
        const char* tunables;
        bool trim, mmap;
    } cases[] = {
        {nullptr, true, true},
        {"glibc.cpu.hwcaps=-AVX2", true, true},
        {"glibc.malloc.trim_threshold=1048576", false, true},
        {"glibc.malloc.mmap_threshold=1048576", true, false},
        {"glibc.malloc.trim_threshold=1048576:glibc.malloc.mmap_threshold=1048576", false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.tunables != nullptr ? c.tunables : "(unset)");
        const TunablesEnvironment environment(c.tunables);
        const AllocatorTuning done = tuneAllocatorForRepeatedSolves();
        EXPECT_EQ(done.trimThresholdSet, c.trim);
        EXPECT_EQ(done.mmapThresholdSet, c.mmap);
    }
#else
    const AllocatorTuning done = tuneAllocatorForRepeatedSolves();
    EXPECT_FALSE(done.trimThresholdSet);
    EXPECT_FALSE(done.mmapThresholdSet);
#endif
}
