// Irrigation factors: the unit conversions that water quantities pass through,
// one slot per use (factor type 0-6), each chosen from a catalogue of
// fourteen conversions (conversion ids 1-14).
#include <cstdio>
#include <cstdlib>
#include <string>

#include "base/ErrorChannel.h"
#include "base/SettingsHandler.h"
#include "utilities/FileHelpers.h"

namespace {
// The position in this list is the factor type, so a text must stand at the slot it describes. The
// size comes from NUM_IRRIGATION_FACTOR_TYPES: raising that constant without adding a text here
// leaves a null pointer, which the printing methods would hand to %s.
const char* const kFactorTypeDescriptions[SettingsHandler::NUM_IRRIGATION_FACTOR_TYPES] = {
    "cropWat -> WasimIrrigationTable", "externalInflow -> LiterPerSecond",
    "cropWatGross -> LiterPerSecond",  "cropWatExpected -> LiterPerSecond",
    "activityKey -> LiterPerSecond",   "activityKey -> mm Per Day",
    "CropKey -> mm Per Day",
};

// Upper bound of the catalogue loop in printIrrigationFactorHelp. It must match the highest case
// in getConversionFactor and getConversionDescription; a conversion added there alone could be set
// but would be absent from the help table.
constexpr int kNumConversions = 14;

// Stops the run when a factor type lies outside 0-6; `routine` names the caller.
void checkFactorType(int type, const char* routine) {
    if (type < 0 || type >= SettingsHandler::NUM_IRRIGATION_FACTOR_TYPES) {
        fail(
            "Error in <%s()>\nRequested irrigation factor out of range\n"
            "Maximum allowed type %d\n",
            routine, SettingsHandler::NUM_IRRIGATION_FACTOR_TYPES);
    }
}

// The request trace of the slot readers (test flag 50, or a type above 6).
void traceSlotRequest(const SettingsHandler& runSettings, int type) {
    // The slot readers call this before checkFactorType, so a type above 6 is still printed when
    // the check then stops the run. A negative type is printed only with the flag set.
    if (runSettings.getTestFlag(TestFlag::VerboseDebugging) || type > 6) {
        std::printf("Requested irrigation factor of type: %d\n", type);
    }
}
}  // namespace

// Returns the multiplier of a conversion. An id outside 1-14 is not refused here but answered with
// -1.0, a value that no real conversion has.
double SettingsHandler::getConversionFactor(int conversionId) {
    switch (conversionId) {
        case 1: return 1.0;
        case 2: return 0.1;
        // One cubic metre spread over one hectare stands 0.1 mm deep, and a month counts as 30
        // days. So 300 m3/month becomes 300 * 0.1 / 30 = 1 mm/day.
        case 3: return 0.1 / 30.0;
        // One liter/sec is 86400 liters or 86.4 m3 a day, which is 8.64 mm/day on one hectare.
        // Conversion 7 is the inverse, so 8.64 mm/day gives 1 liter/sec again.
        case 4: return 86400.0 * (0.1 / 1000.0);
        case 5: return 1000.0;
        case 6: return 86400.0;
        case 7: return 1000.0 * 10.0 / 86400.0;
        case 8: return 10.0;
        case 9: return 0.1;
        case 10: return 1.0 / 2592000.0;
        // This is 10000 / 2592000: 1 mm on a hectare is 10000 liters, spread over the 2592000
        // seconds of a 30-day month. Conversions 10 and 13 use the same month length.
        case 11: return 0.003858024691358025;
        case 12: return 0.03333333333333333;
        case 13: return 1000.0 / 2592000.0;
        case 14: return 10.0 / 30.0;
        default: return -1.0;
    }
}

// The texts serve printouts only and take no part in a calculation. Their ids must stay in step
// with the cases of getConversionFactor, since the tables print both side by side.
std::string SettingsHandler::getConversionDescription(int conversionId) {
    switch (conversionId) {
        case 1: return " mm/day --> mm/day (none)";
        case 2: return " m3/ sec --> mm/ sec (or other t)";
        case 3: return " m3/month --> mm/day";
        case 4: return " liter/sec --> mm/day";
        case 5: return " m3/t --> liter/t";
        case 6: return " m3/sec --> m3/day";
        case 7: return " mm / day --> liter/sec";
        case 8: return " mm / t --> m3/t";
        case 9: return " mm / day --> m3/month";
        case 10: return " m3 / sec --> m3/month";
        case 11: return " mm / month --> liter/sec, ha";
        case 12: return " mm / month --> mm/day, ha";
        case 13: return " m3 / month --> liter/sec";
        case 14: return " mm / month --> m3/day";
        default: return " unknown ... probably error";
    }
}

std::string SettingsHandler::getIrrigationFactorDescription(int type) const {
    checkFactorType(type, "getIrrigationFactorDescription");
    return kFactorTypeDescriptions[type];
}

// Sets one slot from a conversion id. Note the argument order, id first and type second; both are
// plain ints, so the compiler does not notice a swap.
void SettingsHandler::setIRRIGFACTOR(int conversionId, int type) {
    const double factor = getConversionFactor(conversionId);
    if (getTestFlag(TestFlag::CanalRoutingDetails) || type > 6) {
        std::printf("Requested irrigation factor of type: %d\n", type);
        std::printf("       irrigfactor: %g\n", factor);
        std::printf("       conversionID: %d\n", conversionId);
    }
    // The range is checked before the cast to an unsigned index below, where a negative type would
    // turn into a huge number.
    if (type < 0 || type >= NUM_IRRIGATION_FACTOR_TYPES) {
        printIrrigationFactorHelp();
        fail(
            "Error in <setIRRIGFACTOR()>\nRequested irrigation factor out of range\n"
            "Maximum allowed type %d\n",
            NUM_IRRIGATION_FACTOR_TYPES);
    }
    // An id of -1 asks for the help text and the current table. The table is printed before the
    // store below, so it still shows what the slot held before this call.
    if (conversionId == -1) {
        printIrrigationFactorHelp();
        std::printf("\n\n");
        printIrrigationFactors();
    }
    const auto slot = static_cast<std::size_t>(type);
    // Id and factor are written together because they must describe the same conversion:
    // IRRIGFACTOR returns the stored factor, while printIrrigationFactors works its factor out
    // from the stored id.
    irrigation.conversionIds[slot] = conversionId;
    irrigation.factors[slot] = factor;
    if (getTestFlag(TestFlag::CanalRoutingDetails)) {
        std::printf(" Setting Inflow Units ... TYPE: %d\n", type);
        std::printf("             irrigfactor: %g\n", irrigation.factors[slot]);
        std::printf("          conversionID: %d\n", irrigation.conversionIds[slot]);
        std::printf("          string: %s\n\n", getConversionDescription(conversionId).c_str());
    }
}

// Hands out the stored factor without converting anything. A slot whose id is not in the catalogue
// yields -1.0, so a negative result means that no conversion is set.
double SettingsHandler::IRRIGFACTOR(int type) const {
    traceSlotRequest(*this, type);
    checkFactorType(type, "IRRIGFACTOR");
    return irrigation.factors[static_cast<std::size_t>(type)];
}

int SettingsHandler::getIrrigationConversionID_fromConversionType(int type) const {
    traceSlotRequest(*this, type);
    checkFactorType(type, "getIrrigationConversionID_fromConversionType");
    return irrigation.conversionIds[static_cast<std::size_t>(type)];
}

// Each call names the conversion first, so (4, 0) gives type 0 the factor 8.64. Type 4 is not
// touched and keeps whatever it held before. The pairs repeat the initial values in the class
// declaration; change both together.
void SettingsHandler::setDefaultIrrigationFactors() {
    setIRRIGFACTOR(4, 0);
    setIRRIGFACTOR(5, 1);
    setIRRIGFACTOR(11, 2);
    setIRRIGFACTOR(1, 3);
    setIRRIGFACTOR(12, 6);
    setIRRIGFACTOR(12, 5);
}

void SettingsHandler::printIrrigationFactorHelp() const {
    std::printf(" ========================================= \n");
    std::printf("           IRRIGATION FACTOR TEST OUTPUT \n\n");
    std::printf("    Syntax of input file:\n");
    std::printf("   Type   ConversionID  Comment\n");
    std::printf(" ========================================= \n\n");
    std::printf("     .... Meaning of first column (Type): Position / usage within program\n");
    for (int type = 0; type < NUM_IRRIGATION_FACTOR_TYPES; ++type) {
        std::printf("  Type: %d    : %s\n", type, kFactorTypeDescriptions[type]);
    }
    std::printf("\n\n");
    std::printf("     .... Meaning of second column (ConversionID):  ID for conversion type\n\n");
    std::printf("Conversion ID \t Factor \t Description\n");
    for (int id = 1; id <= kNumConversions; ++id) {
        // Five decimals hide the smallest factor: conversion 10 is about 0.0000004 and shows as
        // 0.00000.
        std::printf("%d\t\t%10.5f\t%s\n", id, getConversionFactor(id), getConversionDescription(id).c_str());
    }
}

void SettingsHandler::printIrrigationFactors() const {
    std::printf(" ========================================= \n");
    std::printf("           IRRIGATION FACTOR: CURRENT SETTING\n\n");
    std::printf("    Output:\n");
    std::printf("   ----------------------------------------\n");
    std::printf("    Type   Comment    ConversionID   Factor    Unit\n");
    std::printf("   ----------------------------------------\n");
    for (int type = 0; type < NUM_IRRIGATION_FACTOR_TYPES; ++type) {
        const int id = irrigation.conversionIds[static_cast<std::size_t>(type)];
        // The factor column is computed from the id, not read from the stored factors.
        std::printf("%5d\t%40s \t%3d\t%10.5f\t%s\n", type, kFactorTypeDescriptions[type], id, getConversionFactor(id),
                    getConversionDescription(id).c_str());
    }
    std::printf(" ========================================= \n");
}

// Reads a count followed by that many pairs of type and conversion id. Returns the count, or -1
// when the file does not exist. Types that the file does not name keep their present setting, and
// if a type occurs twice the later entry wins. A count of 0 or below changes nothing.
int SettingsHandler::readIrrigationFactors(const std::string& fn) {
    const bool trace = getTestFlag(TestFlag::TraceInputReading) != 0;
    if (trace) printIrrigationFactorHelp();
    int numEntries = -1;
    if (!fileExists(fn, false)) {
        std::printf(" File not found for setting irrigation conversion factors!\n");
        std::printf(" Defaults used.\n");
    } else {
        setNumVarsRead(0);
        const FileHandle f = openInputFile(fn);
        // A missing file is tolerated, but one that exists and cannot be opened stops the run.
        if (!f) {
            fail(Stop::AtOnce,
                 "-----------------------------\n Start Fkt <void readIrrigationFactors(string fn)> \n"
                 "Error when opening file: %s\n%s",
                 fn.c_str(), systemReasonLine().c_str());
        }
        if (trace) {
            std::printf(" ----------------------------------------- \n");
            std::printf("   START READING IRRIGATION FACTORS FROM FILE:%s\n", fn.c_str());
            std::printf(" ----------------------------------------- \n");
        }
        numEntries = scanCheckedInt(f.get(), "Number of Entries");
        for (int i = 0; i < numEntries; ++i) {
            int type = 0;
            int conversionId = 0;
            // The file gives the type first, the reverse of the argument order of setIRRIGFACTOR.
            type = scanCheckedInt(f.get(), "Entry Type");
            conversionId = scanCheckedInt(f.get(), "Entry Unit");
            setIRRIGFACTOR(conversionId, type);
            if (trace) {
                // The index is valid here because setIRRIGFACTOR has already checked the type.
                const auto slot = static_cast<std::size_t>(type);
                const int storedId = irrigation.conversionIds[slot];
                std::printf("  Setting irrigation factor of type : %d  ( %s)\n", type, kFactorTypeDescriptions[type]);
                std::printf("                       ConversionID : %d  ( %s )\n", storedId,
                            getConversionDescription(storedId).c_str());
                std::printf("        Factor on crop water demand : %g\n\n", irrigation.factors[slot]);
            }
        }
    }
    // This also runs when no file was found, so the trace shows the factors in force in either
    // case.
    if (trace) {
        printIrrigationFactors();
        pauseAtCheckpoint(-1);
    }
    return numEntries;
}

double getIrrigFactor(int type) { return settings().IRRIGFACTOR(type); }
