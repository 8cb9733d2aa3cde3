/*
 * Builds the names of result files, opens and closes those files, and offers small text helpers
 * for reading input. A period file's name comes from the output directory, simulation name,
 * optional infix, kind and a number that currentFileNumber derives from the model period. The open
 * methods pass that name to openOrFail, so a file that cannot be opened is reported at once and
 * not at the first write. The text helpers share no state with the file part.
 */
#include "control/ausgabe.h"

#include <algorithm>
#include <cctype>
#include <ctime>

#include "base/ErrorChannel.h"
#include "base/OutputFile.h"
#include "base/SettingsHandler.h"
#include "utilities/FileHelpers.h"
#include "utilities/TimeHandler.h"

ausgabe::ausgabe(const SettingsHandler& runSettingsIn) : runSettings(runSettingsIn) {}

// The word "None" stands for no infix; an empty infix counts as present but adds nothing to the
// name.
bool ausgabe::hasInfix() const { return runSettings.getOutputNameInfix() != "None"; }

std::string ausgabe::periodFileStem(const std::string& kind) const {
    const SettingsHandler& s = runSettings;
    return s.getOUTDIR() + "/out/" + s.getSimulationName() + (hasInfix() ? s.getOutputNameInfix() : "") + kind;
}

std::string ausgabe::periodFileName(const std::string& kind, int number) const {
    // Numbers are padded to two digits, so kind "w" and number 3 end in "w03.out"; from 100 on the
    // name simply grows longer.
    return periodFileStem(kind) + formatText("%02d", number) + ".out";
}

std::string businessResultsFileName(const SettingsHandler& s, const std::string& number,
                                    const std::string& organisation) {
    return s.getOUTDIR() + "/out/" + s.getSimulationName() + number + "BusinessResultsOfProducerOrganization" +
           organisation + ".out";
}

std::string ausgabe::finalFileName() const {
    const SettingsHandler& s = runSettings;
    if (!hasInfix())
        return formatText("%s/out/%s%sFinal.out", s.getOUTDIR().c_str(), s.getSimulationName().c_str(), "diff");
    return formatText("%s/out/%s%s%sFinal.out", s.getOUTDIR().c_str(), s.getSimulationName().c_str(),
                      s.getOutputNameInfix().c_str(), "diff");
}

std::string ipgDeficitFileName(const SettingsHandler& s, const std::string& catchment, const std::string& year,
                               const std::string& month) {
    // Unlike the other names here, no "/out/" is added to the directory.
    return s.getRunOutputDirectory() + "/" + s.getSimulationName() + "IPG_ByAgent" + catchment + "_" + year + "_" +
           month + ".out";
}

std::string rentalMarketFileName(const SettingsHandler& s, const std::string& kind, const std::string& catchment,
                                 const std::string& sector, const std::string& period) {
    return s.getOutputDirectory() + "/out/" + s.getSimulationName() + kind + "_" + catchment + "_" + sector + "_" +
           period + ".out";
}

std::string householdEventsFileName(const SettingsHandler& s, const std::string& catchment, const std::string& period) {
    return s.getOUTDIR() + "/out/" + s.getSimulationName() + "HouseholdEvents" + catchment + "_" + period + ".tst";
}

// Counts without the spin-up rounds: with 2 of them, period 5 writes file number 3. During spin-up
// the result can be zero or negative.
int ausgabe::currentFileNumber() const {
    return globalTimeHandler.getCurrentModelPeriod() - runSettings.getNumberSpinUpRounds();
}

// The message serves as a format and needs one %s, which receives the file name.
OutputFile ausgabe::openOrFail(const std::string& name, const char* message) {
    OutputFile f(name, "w");
    if (!f) {
        failWriting(message, name.c_str());
    }
    return f;
}

OutputFile ausgabe::openOrFail(const std::string& name, const ResultRows& rows, const char* message) {
    OutputFile f(name, "w", rows);
    if (!f) {
        failWriting(message, name.c_str());
    }
    return f;
}

void ausgabe::openWaterFiles() {
    w = openOrFail(periodFileName("w", currentFileNumber()), resultRows::sectorWater());
    // The second file is written only under either of two test flags, yet closeWaterFiles resets
    // both members regardless.
    if (runSettings.getTestFlag(TestFlag::WaterDetails) || runSettings.getTestFlag(TestFlag::VerboseDebugging))
        wAg = openOrFail(periodFileName("wAg", currentFileNumber()));
}

void ausgabe::closeWaterFiles() {
    w.reset();
    wAg.reset();
}

void ausgabe::openLandMarketFile() {
    LandMarket = openOrFail(periodFileName("LandMarket", currentFileNumber()), resultRows::landMarket());
}

void ausgabe::closeLandMarketFile() { LandMarket.reset(); }

void ausgabe::openExitFiles() {
    // Taken once so that the three files and their row descriptions carry the same number.
    const int number = currentFileNumber();
    xp = openOrFail(periodFileName("xp", number), resultRows::householdPanels(number));
    xu = openOrFail(periodFileName("xu", number), resultRows::householdPanels(number));
    xk = openOrFail(periodFileName("xk", number), resultRows::householdPanels(number));
}

void ausgabe::closeExitFiles() {
    xp.reset();
    xu.reset();
    xk.reset();
}

void ausgabe::openYieldFile() {
    const int cropg = runSettings.getCropgMdl();
    // For other values no yield file is opened, and y stays as it was.
    if (cropg != 1 && cropg != 3) return;
    y = openOrFail(periodFileName("y", currentFileNumber()), resultRows::soilYields(currentFileNumber()));
}

void ausgabe::closeYieldFile() { y.reset(); }

// Returns the first word and leaves the remainder, with its leading blank, in rest: "  ab cd"
// gives "ab" and " cd". If the text holds only blanks the word is empty and rest is the whole
// text, so a loop should stop on an empty word, not on an empty rest.
std::string splitFirstWord(const std::string& text, std::string& rest) {
    static const char* const kBlanks = " \t\n\r\f\v";
    // Capping at the size turns "not found" into an empty range, which substr accepts.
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

// Keeps the digits and puts one blank between groups. "12-34" gives "12 34", and "a7b" gives " 7"
// because text before the first digit also counts as a gap. Signs and decimal points are lost:
// "3.14" becomes "3 14".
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
    // Room for 190 characters and the terminator. The zero fill keeps the word printable in the
    // message when nothing could be read.
    char word[191] = {};
    const int result = std::fscanf(file, "%190s", word);
    if (result != 1 || std::string(word) != keyword) {
        fail("Error when reading %s:\n Expected %s, but read %s\n %s\n", fileName, keyword, word, hint);
    }
}

// Changes the argument and also returns a copy of it. The cast to unsigned char is needed because
// toupper is undefined for negative values, which a plain char above 127 may have.
std::string upperCaseInPlace(std::string& text) {
    for (char& c : text) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return text;
}

std::string lowerCaseInPlace(std::string& text) {
    for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return text;
}
