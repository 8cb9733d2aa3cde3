// The program's only source of random numbers: the minimal standard
// generator of Park and Miller with a Bays-Durham shuffle of 32 entries.
// It keeps its own state, so a run is reproducible from its seeds. A unit of
// the world is handed the run's stream (RandomStream) when it is made and
// draws from it; the free forms below draw from the current run's generator.
#pragma once
#include <cstdint>

struct RandomGenerator;
class RunContext;

// The generator of one run as handed to the units that draw from it. A draw
// here is the draw uniformRandom(getRandomState()) on the same generator:
// same state, same sequence.
class RandomStream {
public:
    // Without a generator (a link not made yet): a draw is a fault of the
    // program and throws std::logic_error.
    RandomStream() = default;
    explicit RandomStream(RandomGenerator& generator) : generator(&generator) {}

    // One draw in (0, 0.99999988], continuing from the generator's state.
    double draw() const;
    // Sets the generator's state; a state of 0 or below makes the next draw
    // start the shuffle table from it.
    void seed(std::int64_t state) const;
    // One draw mapped to a class, as drawLottery below.
    double lottery(int n, const double upper[], const double values[]) const;

private:
    RandomGenerator& linked() const;

    RandomGenerator* generator = nullptr;
};

// The stream of the given run; of the current run.
RandomStream randomStreamOf(RunContext& context);
RandomStream currentRandomStream();

// The generator's state: the last value drawn, or a seed (0 or below) that
// the next draw initialises the shuffle table from. -1 at program start.
std::int64_t getRandomState();
void setRandomState(std::int64_t state);

// One draw in (0, 0.99999988]. A state of 0 or below (re)initialises the
// shuffle table from it; the new state is kept as the generator's state.
double uniformRandom(std::int64_t state);

// One draw mapped to a class: class i covers [upper[i-1], upper[i]) of the
// cumulative percentages (upper[-1] = 0); returns values[i]. A draw beyond
// the last bound logs a warning and gives 0; n <= 0 gives 0.
double drawLottery(int n, const double upper[], const double values[]);

// Returns the generator to its state at program start (shuffle table all
// zero, state -1), so that the next draw initialises the table whatever the
// state. Lets tests start afresh.
void resetRandomGenerator();
