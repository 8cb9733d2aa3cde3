/*
 * Draws the random numbers of a run and maps them to classes by cumulative percentages. The free
 * functions and RandomStream both end in drawFrom, which advances the shuffle table, last table
 * value and state of one RandomGenerator, so mixed calls on one run share a single sequence. A
 * state of 0 or below makes the next draw rebuild the table. The order and number of draws
 * therefore decide every later result.
 */
#include "control/RandomNumbers.h"

#include <cstdio>
#include <stdexcept>
#include <string>

#include "base/ErrorChannel.h"
#include "base/OutputFile.h"
#include "base/RunContext.h"
#include "base/SettingsHandler.h"

namespace {
constexpr std::int64_t kMultiplier = 16807;
constexpr std::int64_t kModulus = 2147483647;
// Quotient and remainder of kModulus / kMultiplier: 16807 * 127773 + 2836 = 2147483647. All four
// constants belong together.
constexpr std::int64_t kQuotient = 127773;
constexpr std::int64_t kRemainder = 2836;
constexpr int kTableSize = 32;
// Equals 67108864, so the largest generator value, 2147483646, divides to 31 and the table index
// stays within 0-31.
constexpr std::int64_t kTableDivisor = 1 + (kModulus - 1) / kTableSize;
constexpr double kScale = 1.0 / 2147483647.0;
constexpr double kLargestResult = 0.99999988;

}  // namespace

// The generator of a run, kept in its run context.
struct RandomGenerator {
    // Shuffle table and the last table value drawn; zero until the first draw.
    std::int64_t shuffleTable[kTableSize] = {};
    std::int64_t lastTableValue = 0;
    // The last value drawn, or a seed (0 or below) that the next draw starts
    // the table from.
    std::int64_t state = -1;
};

namespace {
RandomGenerator& generator() { return currentRunContext().random.made(); }

// One step of the minimal standard generator (Schrage's method, no overflow).
std::int64_t nextState(std::int64_t x) {
    // Needs x between 1 and kModulus - 1, as 0 would only yield 0. For x = 127773, k is 1 and the
    // difference is -2836; adding the modulus gives 2147480811.
    const std::int64_t k = x / kQuotient;
    x = kMultiplier * (x - k * kQuotient) - kRemainder * k;
    if (x < 0) x += kModulus;
    return x;
}

void appendToRandomNumberLog(std::int64_t x, double u) {
    const std::string path = settings().getOUTDIR() + "/" + "out" + "/" + "test" + "/" +
                             settings().getSimulationName() + "_RandomNumbers.tst";
    FILE* f = openWrittenFile(path, "a");
    if (f == nullptr) {
        failWriting("Error when writing %s\n", path.c_str());
    }
    std::fprintf(f, "%d\t%f\n", static_cast<int>(x), u);
    closeWrittenFile(f, path);
}
}  // namespace

void SettingsHandler::setSeed(int s) {
    // Stored seeds are always negative, the form that makes a draw start the table: 17 becomes
    // -17. The generator itself is not touched here.
    if (s > 0) {
        switchValues.seed = -s;
    } else if (s == 0) {
        switchValues.seed = -2502;
    } else {
        switchValues.seed = s;
    }
}

// Assigns in place, so streams that point to this generator stay linked.
void resetRandomGenerator() { generator() = RandomGenerator{}; }

std::int64_t getRandomState() { return generator().state; }

// Leaves the shuffle table alone; with a positive state the next result still depends on the
// table's contents.
void setRandomState(std::int64_t state) { generator().state = state; }

namespace {
double drawFrom(RandomGenerator& g, std::int64_t state) {
    std::int64_t(&shuffleTable)[kTableSize] = g.shuffleTable;
    std::int64_t& lastTableValue = g.lastTableValue;
    std::int64_t x = state;
    if (state <= 0 || lastTableValue == 0) {
        // A positive state with an empty table starts from 1, not from that state.
        x = -state > 0 ? -state : 1;
        // Runs 40 steps: the first 8 values are dropped, the other 32 fill the table from the end.
        for (int j = kTableSize + 7; j >= 0; --j) {
            x = nextState(x);
            if (j < kTableSize) shuffleTable[j] = x;
        }
        lastTableValue = shuffleTable[0];
    }
    x = nextState(x);
    // The previous table value picks the slot; its content becomes the result and the new x
    // replaces it.
    const auto j = static_cast<int>(lastTableValue / kTableDivisor);
    lastTableValue = shuffleTable[j];
    shuffleTable[j] = x;
    double u = static_cast<double>(lastTableValue) * kScale;
    if (u > kLargestResult) u = kLargestResult;
    g.state = x;
    if (settings().getTestFlag(TestFlag::WriteRandomNumbers)) appendToRandomNumberLog(x, u);
    return u;
}

double lotteryFrom(RandomGenerator& g, int n, const double upper[], const double values[]) {
    // Drawn before n is checked, so an empty lottery also advances the sequence.
    const double r = 100.0 * drawFrom(g, g.state);
    if (n <= 0) return 0.0;
    double lower = 0.0;
    double up = upper[0];
    for (int i = 0; i < n; ++i) {
        if (lower <= r && r < up) return values[i];
        // Returns before upper[n] would be read.
        if (i == n - 1) {
            warn(
                "Warning: Bad lottery input - highest upper bound is inconsistent\n"
                "Check input file(s) with lottery data\n");
            return 0.0;
        }
        lower = upper[i];
        up = upper[i + 1];
    }
    return 0.0;
}
}  // namespace

double uniformRandom(std::int64_t state) { return drawFrom(generator(), state); }

double drawLottery(int n, const double upper[], const double values[]) {
    return lotteryFrom(generator(), n, upper, values);
}

RandomGenerator& RandomStream::linked() const {
    if (generator == nullptr) throw std::logic_error("a random stream without its run's generator is drawn from");
    return *generator;
}

double RandomStream::draw() const {
    RandomGenerator& g = linked();
    return drawFrom(g, g.state);
}

void RandomStream::seed(std::int64_t state) const { linked().state = state; }

double RandomStream::lottery(int n, const double upper[], const double values[]) const {
    return lotteryFrom(linked(), n, upper, values);
}

RandomStream randomStreamOf(RunContext& context) { return RandomStream(context.random.made()); }

RandomStream currentRandomStream() { return randomStreamOf(currentRunContext()); }
