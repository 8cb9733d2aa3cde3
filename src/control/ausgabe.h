// The output writer: names, opens and closes the per-period result
// files and writes the final file. Rows come from the agents, sectors,
// associations, crop models and networks through the open handles. The
// tables that sweep the world's lists (segment, innovation, plot-list,
// panel and final tables, end-of-period lines) are defined above the world
// in app/OutputWriterSweeps.cpp; the rest needs nothing above this folder.
#pragma once
#include <cstdio>
#include <string>

#include "base/OutputFile.h"
#include "base/ResultTable.h"
#include "base/RunContext.h"
#include "base/SettingsHandler.h"
#include "utilities/FileHelpers.h"

class ausgabe {
public:
    explicit ausgabe(const SettingsHandler& runSettings);
    ausgabe(const ausgabe&) = delete;
    ausgabe& operator=(const ausgabe&) = delete;

    void writePlotListsViaSlot();
    void printEndOfPeriod();
    // The final file; `afterStop`: the run stopped on a fatal error, whose
    // message stands already, and the file holds what the run got to (its
    // numbers are not checked again, so that the end of run can follow).
    void writeFinalOutput(bool afterStop = false);
    void writeSegmentTables();
    void writeInnovationTables();
    void openWaterFiles();
    void closeWaterFiles();
    void openLandMarketFile();
    void closeLandMarketFile();
    void writePlotLists();
    void writeAgentPanels();
    void openExitFiles();
    void closeExitFiles();
    void openYieldFile();
    void closeYieldFile();

    FILE* getFileXp() const { return xp.get(); }
    FILE* getFileXu() const { return xu.get(); }
    FILE* getFileXk() const { return xk.get(); }
    FILE* getFileY() const { return y.get(); }
    FILE* getFileW() const { return w.get(); }
    FILE* getFileWAg() const { return wAg.get(); }
    FILE* getFileLandMarket() const { return LandMarket.get(); }

    // Name of a per-period file of the given kind for the given number: its
    // stem ("<outdir>/out/<stub>[<infix>]<kind>"), the number ("%02d") and
    // ".out".
    std::string periodFileName(const std::string& kind, int number) const;
    std::string periodFileStem(const std::string& kind) const;
    std::string finalFileName() const;

private:
    static OutputFile openOrFail(const std::string& name, const char* message = "Error when writing %s\n");
    // The same for a result table whose rows are `rows`.
    static OutputFile openOrFail(const std::string& name, const ResultRows& rows,
                                 const char* message = "Error when writing %s\n");
    int currentFileNumber() const;
    bool hasInfix() const;

    const SettingsHandler& runSettings;
    OutputFile xp, xu, xk, y, w, wAg, LandMarket;
};

// Every kind of per-period table the writers name with periodFileName.
inline constexpr const char* kPeriodTableKinds[] = {"p", "u", "k", "xp",  "xu", "xk",        "d",
                                                    "a", "l", "w", "wAg", "y",  "LandMarket"};

// Name of the business results of a producer organisation for a period:
// "<outdir>/out/<stub><number>BusinessResultsOfProducerOrganization<organisation>.out",
// the numbers as the caller writes them ("%d").
std::string businessResultsFileName(const SettingsHandler& s, const std::string& number,
                                    const std::string& organisation);

// Name of the irrigation deficits of a catchment's households by priority
// group in a month: "<run output directory>/<stub>IPG_ByAgent<catchment>_<year>_<month>.out",
// the numbers as the caller writes them ("%d").
std::string ipgDeficitFileName(const SettingsHandler& s, const std::string& catchment, const std::string& year,
                               const std::string& month);

// Name of a sector's rental-market file of a period (kind
// "RentalMarketTransactions" or "RentalMarketBids"):
// "<outdir>/out/<stub><kind>_<catchment>_<sector>_<period>.out".
std::string rentalMarketFileName(const SettingsHandler& s, const std::string& kind, const std::string& catchment,
                                 const std::string& sector, const std::string& period);

// Name of the household events of a catchment in a period (-T64):
// "<outdir>/out/<stub>HouseholdEvents<catchment>_<period>.tst".
std::string householdEventsFileName(const SettingsHandler& s, const std::string& catchment, const std::string& period);

// The output writer registered in the current run context (null: none).
inline constexpr ContextRegistration<ausgabe, &RunContext::outputWriter> theOutputWriter{};

// Small text helpers of the writer's module.
std::string splitFirstWord(const std::string& text, std::string& rest);
std::string takeFirstWord(std::string& text);
std::string extractDigitGroups(const std::string& text);
int difference(int a, int b);
void expectKeyword(FILE* file, const char* keyword, const char* fileName, const char* hint);
std::string upperCaseInPlace(std::string& text);
std::string lowerCaseInPlace(std::string& text);
