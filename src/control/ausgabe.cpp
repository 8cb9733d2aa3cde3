#include "control/ausgabe.h"

#include <algorithm>
#include <cctype>
#include <ctime>

#include "control/ErrorChannel.h"
#include "control/SettingsHandler.h"
#include "markets/LandMarketParameters.h"
#include "milp/SolverDriver.h"
#include "population/s_liste.h"
#include "region/GlobalPointers.h"
#include "region/b_liste.h"
#include "utilities/FileHelpers.h"
#include "utilities/TimeHandler.h"

ausgabe* theOutputWriter = nullptr;

namespace {
bool hasInfix() { return settings().getOutputNameInfix() != "None"; }
}  // namespace

ausgabe::ausgabe() = default;

std::string ausgabe::periodFileName(const std::string& kind, int number) {
    const SettingsHandler& s = settings();
    if (!hasInfix())
        return formatText("%s/out/%s%s%02d.out", s.getOUTDIR().c_str(),
                          s.getSimulationName().c_str(), kind.c_str(), number);
    return formatText("%s/out/%s%s%s%02d.out", s.getOUTDIR().c_str(), s.getSimulationName().c_str(),
                      s.getOutputNameInfix().c_str(), kind.c_str(), number);
}

std::string ausgabe::finalFileName() {
    const SettingsHandler& s = settings();
    if (!hasInfix())
        return formatText("%s/out/%s%sFinal.out", s.getOUTDIR().c_str(),
                          s.getSimulationName().c_str(), "diff");
    return formatText("%s/out/%s%s%sFinal.out", s.getOUTDIR().c_str(),
                      s.getSimulationName().c_str(), s.getOutputNameInfix().c_str(), "diff");
}

int ausgabe::currentFileNumber() {
    return globalTimeHandler.getCurrentModelPeriod() - settings().getNumberSpinUpRounds();
}

FileHandle ausgabe::openOrFail(const std::string& name, const char* message) {
    FileHandle f(std::fopen(name.c_str(), "w"));
    if (!f) {
        setErrorMessage(message, name.c_str());
        exitWithError();
    }
    return f;
}

void ausgabe::writeInnovationTables() {
    FileHandle f = openOrFail(periodFileName("d", currentFileNumber() + 1));
    for (const auto& network : globalPointers.networkLists) network->writeInnovationTable(f.get());
}

void ausgabe::writeSegmentTables() {
    FileHandle f = openOrFail(periodFileName("a", currentFileNumber()), "Error when writing von %s\n");
    for (const auto& network : globalPointers.networkLists) network->writeSegmentTable(f.get());
}

void ausgabe::writePlotLists() {
    FileHandle f = openOrFail(periodFileName("l", currentFileNumber()));
    for (const auto& list : globalPointers.betriebe)
        if (list) list->writePlotLists(f.get());
}

void ausgabe::writePlotListsViaSlot() { writePlotLists(); }

void ausgabe::writeAgentPanels() {
    {
        FileHandle p = openOrFail(periodFileName("p", currentFileNumber()));
        FileHandle u = openOrFail(periodFileName("u", currentFileNumber()));
        for (const auto& list : globalPointers.betriebe)
            if (list) list->writeAgentPanels(p.get(), u.get());
    }
    FileHandle k = openOrFail(periodFileName("k", currentFileNumber()));
    for (const auto& list : globalPointers.betriebe)
        if (list) list->writeRHSLHSShadowPrices(k.get());
}

void ausgabe::openWaterFiles() {
    w = openOrFail(periodFileName("w", currentFileNumber()));
    if (getTestFlag(2) || getTestFlag(50)) wAg = openOrFail(periodFileName("wAg", currentFileNumber()));
}

void ausgabe::closeWaterFiles() {
    w.reset();
    wAg.reset();
}

void ausgabe::openLandMarketFile() {
    LandMarket = openOrFail(periodFileName("LandMarket", currentFileNumber()));
}

void ausgabe::closeLandMarketFile() { LandMarket.reset(); }

void ausgabe::openExitFiles() {
    xp = openOrFail(periodFileName("xp", currentFileNumber()));
    xu = openOrFail(periodFileName("xu", currentFileNumber()));
    xk = openOrFail(periodFileName("xk", currentFileNumber()));
}

void ausgabe::closeExitFiles() {
    xp.reset();
    xu.reset();
    xk.reset();
}

void ausgabe::openYieldFile() {
    const int cropg = settings().getCropgMdl();
    if (cropg != 1 && cropg != 3) return;
    y = openOrFail(periodFileName("y", currentFileNumber()));
}

void ausgabe::closeYieldFile() { y.reset(); }

void ausgabe::printEndOfPeriod() {
    writeSegmentTables();
    writeAgentPanels();
    const MilpSolveCounters& counters = milpSolveCounters;
    if (settings().getSpinUpActive() == 0) {
        std::printf("\n       End of period %3d -- MILP-Solver %d\n\n",
                    globalTimeHandler.getCurrentModelPeriod(), counters.numberOfLpsSolved);
        std::printf("       Absolute model time: (%d) %d\n", globalTimeHandler.getMonth(),
                    globalTimeHandler.getYear());
    } else {
        std::printf("\n       Spin-up rounds %3d -- MILP-Solver %d\n\n",
                    settings().getNumberSpinUpRounds(), counters.numberOfLpsSolved);
    }
    if (getTestFlag(50)) {
        const std::string dashes(56, '-');
        std::printf("\n\n%s\n\n", dashes.c_str());
        std::printf("\t  END OF PERIOD %3d", globalTimeHandler.getCurrentModelPeriod());
        std::printf("\n\n%s\n\n", dashes.c_str());
    }
}

void ausgabe::writeFinalOutput() {
    const std::string name = finalFileName();
    FileHandle f = openOrFail(name);
    const MilpSolveCounters& counters = milpSolveCounters;
    if (getTestFlag(82)) {
        std::fprintf(f.get(), "File:\t%s\n", name.c_str());
        const std::time_t now = std::time(nullptr);
        std::fprintf(f.get(), "\n%s\n", std::ctime(&now));
        // Without networks there is no perennial bonus to show.
        int bonusAge = 0;
        int bonusDuration = 0;
        if (!globalPointers.networkLists.empty()) {
            bonusAge = globalPointers.networkLists[0]->getPerennialBonusAge();
            bonusDuration = globalPointers.networkLists[0]->getPerennialBonusDuration();
        }
        std::fprintf(f.get(),
                     "OVERLAP\t%10.4f\tMINBID_RELATIVE\t%10.4f\tP_ABS\t%10.4f\tP_ZUS\t%10.4f\tB_ALTER\t%"
                     "10d\tB_DAUER\t%10d\n\n",
                     settings().getOverlap(), getMinBidRelative(), getMarkdownRentIn(),
                     getMarkupRentOut(), bonusAge, bonusDuration);
        std::fprintf(f.get(),
                     "In der Zeile vor jeder Matrix steht 'Art der Information' 'Art der "
                     "Kommunikation'\nIn den Matrizen stehen die 'a_kosten' aller Innovationen in "
                     "der ersten Zeile, dann zeilenweise die jeweiligen Anwenderwerte ueber alle "
                     "Perioden\nIn der ersten Spalte stehen Summen dieser Werte ueber alle "
                     "Netzwerk- bzw. Segmentbetriebe\n\nAnzahl LP:\t%d\tAnzahl "
                     "Zwangslsg:\t%d\tAnzahl kritisch:\t%d\n\n",
                     counters.numberOfLpsSolved, counters.numberOfForcedSolutions,
                     counters.numberOfCriticalFailures);
    }
    for (const auto& network : globalPointers.networkLists) {
        network->writeNetworkStatistics(f.get());
        std::fprintf(f.get(), "\n\n");
    }
    if (getTestFlag(82)) {
        std::fprintf(f.get(),
                     "Ausserdem Daten zu Planungsfehlern und Betriebsaufgaben, und zwar zeilenweise "
                     "fuer jedes Segment ueber alle Perioden.\n In der ersten Spalte steht "
                     "zusaetzlich die Anzahl der Segmentsbetriebe in der Startperiode\n\n");
    }
    for (const auto& network : globalPointers.networkLists) {
        network->writeExitStatistics(f.get());
        std::fprintf(f.get(), "\n\n");
    }
}

std::string splitFirstWord(const std::string& text, std::string& rest) {
    static const char* const kBlanks = " \t\n\r\f\v";
    const std::size_t begin = std::min(text.find_first_not_of(kBlanks), text.size());
    const std::size_t end = std::min(text.find_first_of(kBlanks, begin), text.size());
    std::string word = text.substr(begin, end - begin);
    // The rest starts after the first occurrence of the word, which is the
    // word itself: only blanks can stand before it.
    rest = text.substr(text.find(word) + word.size());
    return word;
}

std::string takeFirstWord(std::string& text) {
    std::string rest;
    const std::string word = splitFirstWord(text, rest);
    text = rest;
    return word;
}

std::string extractDigitGroups(const std::string& text) {
    std::string out;
    bool gap = false;
    for (const char c : text) {
        if (c >= '0' && c <= '9') {
            if (gap) out += ' ';
            out += c;
            gap = false;
        } else {
            gap = true;
        }
    }
    return out;
}

int difference(int a, int b) { return a - b; }

void expectKeyword(FILE* file, const char* keyword, const char* fileName, const char* hint) {
    char word[191] = {};
    const int result = std::fscanf(file, "%190s", word);
    if (result != 1 || std::string(word) != keyword) {
        setErrorMessage("Error when reading %s:\n Expected %s, but read %s\n %s\n", fileName, keyword,
                        word, hint);
        exitWithError();
    }
}

std::string upperCaseInPlace(std::string& text) {
    for (char& c : text) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return text;
}

std::string lowerCaseInPlace(std::string& text) {
    for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return text;
}
