// The run's settings: command line, basic-data file, auxiliary files,
// directories, test and export flags. One instance per process, owned by the
// top object and reached through theSettings and the free accessors below.
#pragma once
#include <array>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

// Holds the values that steer a run, mostly behind plain getters and setters. The member
// initialisers give each setting a usable start value, so an object can be read before any file or
// command line has been processed. Methods with more behind them are the test flags, which check
// their range, the seed, which is normalised, and the irrigation factors, which keep an id and a
// multiplier per slot.
class SettingsHandler {
public:
    SettingsHandler();

    int getNumVarsRead() const { return numVarsRead; }
    void setNumVarsRead(int n) { numVarsRead = n; }

    // The string getters return references to the members, so a later set call changes what a kept
    // reference shows. Copy the string if the old value is still needed.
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
    // Returns 0 or 1, and 0 for a number outside 0-99, so a caller cannot tell an unknown flag
    // from one that is off.
    int getTestFlag(int n) const;
    void setTestFlag(int n);
    void unsetTestFlag(int n);

    void pauseAtCheckpoint(int checkpoint) const;

    int getSeed() const { return seed; }
    // Accepts any sign but stores a negative value; 0 selects the default seed -2502.
    void setSeed(int s);
    // This value is separate from the state inside RandomGenerator: a draw updates the generator's
    // state and leaves this member as it is. The free getRandomState reads the generator.
    std::int64_t getRandomState() const { return randomState; }
    void setRandomState(std::int64_t s) { randomState = s; }

    // Learning, canal-model and dynamics files.
    void initLambdas(double value);
    double getLearningParameter(int index) const;
    void setLearningParameter(int index, double value);
    const std::string& getLearningFile() const { return learningFile; }
    void setLearningFile(const std::string& fn) { learningFile = fn; }
    void readLearningFile();
    std::string printLearningParameters() const;
    void writeLearningParameters(const std::string& fn) const;
    void setCANAL_MODEL(int type);
    void setDefaultCanalModel();
    void readCanalModelFile(const std::string& fn);
    std::string printCanalModel() const;
    int getCanalModelType() const { return canalModelType; }
    double getCanalBetaShare() const { return canalBetaShare; }
    void setCanalBetaShare(double v) { canalBetaShare = v; }
    double getCanalLossFactor() const { return canalLossFactor; }
    void setCanalLossFactor(double v) { canalLossFactor = v; }
    double getCanalDistributionLambda() const { return canalDistributionLambda; }
    void setCanalDistributionLambda(double v) { canalDistributionLambda = v; }
    const std::string& getCanalModelFile() const { return canalModelFile; }
    void setCanalModelFile(const std::string& fn) { canalModelFile = fn; }
    const std::string& getDynamicsFile() const { return dynamicsFile; }
    void setDynamicsFile(const std::string& fn) { dynamicsFile = fn; }
    void readDynamicsFile(const std::string& fn);
    void readDynamicsSwitches(FILE* f);
    std::string printDynamicsSwitches() const;
    void writeDynamicsSwitches(const std::string& fn) const;
    const std::string& getInactiveSectorsFile() const { return inactiveSectorsFile; }
    void setInactiveSectorsFile(const std::string& fn) { inactiveSectorsFile = fn; }
    int getRoleInCoupling() const { return roleInCoupling; }
    void setRoleInCoupling(int couplingType);
    int getDynamicsOffEquity() const { return DYNAMICS_OFF_EQUITY; }
    int getDynamicsOffHouseholds() const { return DYNAMICS_OFF_HOUSEHOLDS; }
    int getDynamicsOffLivestock() const { return DYNAMICS_OFF_LIVESTOCK; }
    int getDynamicsOffAssets() const { return DYNAMICS_OFF_ASSETS; }
    int getDynamicsOffInvestment() const { return DYNAMICS_OFF_INVESTMENT; }
    int getDelayOffInvestment() const { return DELAY_OFF_INVESTMENT; }
    int getDynamicsOffSoilProcesses() const { return DYNAMICS_OFF_SOIL_PROCESSES; }
    int getDynamicsOffInflows() const { return DYNAMICS_OFF_INFLOWS; }

    // Irrigation factors: seven slots (factor types 0-6), each set from a
    // conversion id of a fixed catalogue.
    static constexpr int NUM_IRRIGATION_FACTOR_TYPES = 7;
    // Takes the conversion id before the type. A type outside 0-6 stops the run, whereas an
    // unknown id does not.
    void setIRRIGFACTOR(int conversionId, int type);
    double IRRIGFACTOR(int type) const;
    int getIrrigationConversionID_fromConversionType(int type) const;
    std::string getIrrigationFactorDescription(int type) const;
    // Static, because the catalogue is fixed and does not depend on the settings of a run.
    static double getConversionFactor(int conversionId);
    static std::string getConversionDescription(int conversionId);
    void setDefaultIrrigationFactors();
    void printIrrigationFactorHelp() const;
    void printIrrigationFactors() const;
    // Returns the number of entries the file announces, or -1 if there is no such file.
    int readIrrigationFactors(const std::string& fn);

private:
    int numVarsRead = 0;
    int roundingDigits = 5;
    std::string INDIR = ".";
    std::string OUTDIR = "./";
    std::string XMLDIR = "./TdtConfig";
    std::string simulationName = "_";
    // The size must be given in parentheses; braces around the same two values would create a
    // vector of two elements instead of 100 zeros.
    std::vector<int> testFlags = std::vector<int>(NUM_TEST_FLAGS, 0);
    // The same value that setSeed(0) stores, so leaving the seed out and giving 0 have the same
    // effect.
    int seed = -2502;
    std::int64_t randomState = -1;
    int roleInCoupling = 2;
    int DYNAMICS_OFF_EQUITY = 0;
    int DYNAMICS_OFF_HOUSEHOLDS = 0;
    int DYNAMICS_OFF_LIVESTOCK = 0;
    int DYNAMICS_OFF_ASSETS = 0;
    int DYNAMICS_OFF_INVESTMENT = 0;
    int DELAY_OFF_INVESTMENT = 0;
    int DYNAMICS_OFF_SOIL_PROCESSES = 0;
    int DYNAMICS_OFF_INFLOWS = 0;
    int canalModelType = 0;
    double canalBetaShare = 0.0;
    double canalLossFactor = 1.0;
    double canalDistributionLambda = 1.0;
    std::string canalModelFile;
    std::array<double, 5> learningParameters{0.5, 0.5, 0.5, 0.5, 0.5};
    std::string learningFile;
    // A word, not an empty string, marks that no file was named, so a test for emptiness does not
    // detect this case.
    std::string inactiveSectorsFile = "notAssigned";
    std::string dynamicsFile;
    // The defaults hold from construction on; type 4 has none and starts
    // as "unknown" (conversion id 0, factor -1).
    std::array<double, NUM_IRRIGATION_FACTOR_TYPES> irrigationFactors{
        86400 * (0.1 / 1000), 1000, 0.003858024691358025, 1, -1, 0.03333333333333333,
        0.03333333333333333};
    // Runs parallel to the factors above, slot by slot: slot 0 holds id 4 with factor 8.64, slot 1
    // holds id 5 with factor 1000. Changing a default means changing both arrays and
    // setDefaultIrrigationFactors.
    std::array<int, NUM_IRRIGATION_FACTOR_TYPES> irrigationConversionIds{4, 5, 11, 1, 0, 12, 12};
};

// The one settings object; the top object points it at its member. Until
// then the free accessors use a process-wide default instance.
extern SettingsHandler* theSettings;
// Returns a reference in either case, so callers need no null check.
SettingsHandler& settings();

// The text accessors point into the strings of the settings object. Such a pointer is valid only
// until that string is set again, so it should not be kept.
const char* getINDIR();
const char* getOUTDIR();
const char* getXMLDIR();
const char* getSimulationName();
int getRoundingDigits();
int getTestFlag(int n);
int testFlag(int n);
void pauseAtCheckpoint(int checkpoint);
// Same as pauseAtCheckpoint with checkpoint number -1.
void waitAtCheckpoint();
int getSeed();
std::int64_t getRandomState();
void setRandomState(std::int64_t s);
// Shorthand for IRRIGFACTOR on the current settings, with the same stop on a type outside 0-6.
double getIrrigFactor(int type);
