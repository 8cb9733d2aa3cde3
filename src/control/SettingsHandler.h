// The run's settings: command line, basic-data file, auxiliary files,
// directories, test and export flags. One instance per process, owned by the
// top object and reached through theSettings and the free accessors below.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

class SettingsHandler {
public:
    SettingsHandler();

    int getNumVarsRead() const { return numVarsRead; }
    void setNumVarsRead(int n) { numVarsRead = n; }

    const std::string& getINDIR() const { return INDIR; }
    const std::string& getOUTDIR() const { return OUTDIR; }
    const std::string& getXMLDIR() const { return XMLDIR; }
    const std::string& getSimulationName() const { return simulationName; }
    void setINDIR(const std::string& s) { INDIR = s; }
    void setOUTDIR(const std::string& s) { OUTDIR = s; }
    void setXMLDIR(const std::string& s) { XMLDIR = s; }
    void setSimulationName(const std::string& s) { simulationName = s; }

    int getRoundingDigits() const { return roundingDigits; }
    void setRoundingDigits(int d) { roundingDigits = d; }

    static constexpr int NUM_TEST_FLAGS = 100;
    int getNumTestFlags() const { return NUM_TEST_FLAGS; }
    int getTestFlag(int n) const;
    void setTestFlag(int n);
    void unsetTestFlag(int n);

    void pauseAtCheckpoint(int checkpoint) const;

    int getSeed() const { return seed; }
    void setSeed(int s);
    std::int64_t getRandomState() const { return randomState; }
    void setRandomState(std::int64_t s) { randomState = s; }

private:
    int numVarsRead = 0;
    int roundingDigits = 5;
    std::string INDIR = ".";
    std::string OUTDIR = "./";
    std::string XMLDIR = "./TdtConfig";
    std::string simulationName = "_";
    std::vector<int> testFlags = std::vector<int>(NUM_TEST_FLAGS, 0);
    int seed = -2502;
    std::int64_t randomState = -1;
};

// The one settings object; the top object points it at its member. Until
// then the free accessors use a process-wide default instance.
extern SettingsHandler* theSettings;
SettingsHandler& settings();

const char* getINDIR();
const char* getOUTDIR();
const char* getXMLDIR();
const char* getSimulationName();
int getRoundingDigits();
int getTestFlag(int n);
int testFlag(int n);
void pauseAtCheckpoint(int checkpoint);
void waitAtCheckpoint();
int getSeed();
std::int64_t getRandomState();
void setRandomState(std::int64_t s);
