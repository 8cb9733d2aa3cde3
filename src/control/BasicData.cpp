// The basic-data file: the scenario's counts, model switches, landscape and
// agent parameters and the optional dynamics, farm-agent list and solver
// tuning blocks, read value by value in a fixed order, and its echo file.
#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <ctime>
#include <filesystem>
#include <initializer_list>
#include <memory>
#include <string>
#include <system_error>
#include <vector>

#include "base/ErrorChannel.h"
#include "base/InputPlace.h"
#include "base/OutputFile.h"
#include "base/SettingsHandler.h"
#include "utilities/FileHelpers.h"

namespace {

// Reads the scenario's basic-data file into switchValues and can write the result out again as an
// echo file. The table kBasicDataValues, built from the settings macro, drives reading, checking,
// tracing and echoing: each row points to its member of Switches. readBasicData goes through the
// blocks in the file's order, and values already read decide which optional blocks follow, so
// moving a block or a table row changes the file format. The values of solver mode 4 have a small
// table of their own. writeBasicData works from the values in memory and tests the same conditions
// for its optional parts.
const char* const kSeparator = "\n-------------------------------------------------------\n";

// Names in the working directory, one per line, in name order.
void listWorkingDirectory() {
    // The error_code overloads report failure without throwing, so an unreadable directory gives a
    // shorter or empty list and the caller can still print the rest of its message.
    std::error_code ec;
    std::vector<std::string> names;
    for (std::filesystem::directory_iterator it(".", ec), end; !ec && it != end; it.increment(ec)) {
        names.push_back(it->path().filename().string());
    }
    // Directory iteration has no specified order, hence the sort.
    std::sort(names.begin(), names.end());
    for (const std::string& name : names) std::printf("%s\n", name.c_str());
}

// Prints an empty line if the current directory cannot be determined.
void printWorkingDirectory() {
    std::error_code ec;
    const std::filesystem::path cwd = std::filesystem::current_path(ec);
    std::printf("%s\n", ec ? "" : cwd.string().c_str());
}

// Reads values one after another from an open file. It only borrows the FILE pointer: the caller
// keeps ownership and must not use the scanner once the file is closed.
class BasicDataScanner {
public:
    explicit BasicDataScanner(std::FILE* file) : file_(file) {}

    int readInt(const char* label) { return scanCheckedInt(file_, label); }
    unsigned int readUnsigned(const char* label) { return scanCheckedUnsigned(file_, label); }
    double readDouble(const char* label) { return scanCheckedDouble(file_, label); }
    // The where-line of the value read last.
    std::string placeOfLast(const std::string& path) const { return placeOfValueRead(file_, path, 1); }
    // Appends to the list without clearing it, so the list must be empty beforehand if its length
    // is to match the count. A count of zero or below reads nothing.
    void readList(std::vector<int>& list, int count, const char* label) {
        for (int i = 0; i < count; ++i) list.push_back(readInt(label));
    }

private:
    std::FILE* file_;
};

// One value of the file as the settings table declares it: where it is
// stored, under which key and label, how it is checked, echoed and traced.
struct BasicDataValue {
    const char* key;
    // A null label marks a row that readBlock passes over; such a row can still be echoed, because
    // echoBlock does not look at the label.
    const char* label;
    BasicDataBlock block;
    BasicDataEcho echo;
    BasicDataCheck check;
    // Text for the trace line; null means that traceBlocks leaves the row out.
    const char* trace;
    // Rows are built through describe, which sets exactly one of these three pointers. The one
    // that is not null tells the readers and writers which type the value has.
    int Switches::*intField = nullptr;
    unsigned int Switches::*unsignedField = nullptr;
    double Switches::*realField = nullptr;
};

// Turns a pointer to a member of Switches into the three-pointer form of a table row. The
// constructors are deliberately usable as implicit conversions: the macro passes &Switches::field,
// and overload resolution picks the slot from the member's type.
struct FieldOf {
    int Switches::*intField = nullptr;
    unsigned int Switches::*unsignedField = nullptr;
    double Switches::*realField = nullptr;
    constexpr FieldOf(int Switches::*f) : intField(f) {}
    constexpr FieldOf(unsigned int Switches::*f) : unsignedField(f) {}
    constexpr FieldOf(double Switches::*f) : realField(f) {}
};

// Copies the three pointers of FieldOf into the row, so the two that do not match the member's
// type stay null.
constexpr BasicDataValue describe(const char* key, const char* label, BasicDataBlock block, BasicDataEcho echo,
                                  BasicDataCheck check, const char* trace, FieldOf field) {
    return {key, label, block, echo, check, trace, field.intField, field.unsignedField, field.realField};
}

// The check columns of the table (SettingsTable.h asserts that each fits
// its row's type, so the check below finds the field it reads).
using namespace settingsChecks;
// The overload is chosen at compile time by the type of the row's check, so each kind of check
// fills just the columns that checkValue reads for it.
constexpr BasicDataCheck checkOf(AnyValueCheck) { return {}; }
constexpr BasicDataCheck checkOf(CountUpToCheck c) { return {BasicDataCheck::Kind::CountUpTo, c.limit, c.meaning}; }
constexpr BasicDataCheck checkOf(AtMostCheck c) { return {BasicDataCheck::Kind::AtMost, c.limit, c.meaning}; }
// The limit of 0 is only a filler: checkValue compares this kind with a constant zero and does not
// read the column.
constexpr BasicDataCheck checkOf(AboveZeroCheck c) { return {BasicDataCheck::Kind::AboveZero, 0, c.meaning}; }
// Here the range text takes the place of the meaning, and low and high carry the bounds; the limit
// column is not used for this kind.
constexpr BasicDataCheck checkOf(WarnedOutsideCheck c) {
    return {BasicDataCheck::Kind::WarnOutside, 0, c.range, c.low, c.high};
}

// Expands one file row of the settings table into a describe call. The member's own name becomes
// the key through #field, so renaming a member of Switches also renames it in the echo file and in
// range messages.
#define TEVRA_FILE_VALUE(type, field, name, initial, access, block, label, echo, check, trace) \
    describe(#field, label, BasicDataBlock::block, BasicDataEcho::echo, checkOf(check), trace, &Switches::field),
// Run values expand to nothing: they get no row here and are therefore neither read, checked,
// traced nor echoed through this table.
#define TEVRA_RUN_VALUE(...)
constexpr BasicDataValue kBasicDataValues[] = {TEVRA_SETTINGS(TEVRA_FILE_VALUE, TEVRA_RUN_VALUE)};
#undef TEVRA_FILE_VALUE
#undef TEVRA_RUN_VALUE

// The values of solver mode 4, in the file's order.
struct Mode4Value {
    const char* key;
    int OslModeSettings::*intField = nullptr;
    double OslModeSettings::*realField = nullptr;
};
// The two overloads sort the members by type, leaving the other pointer null, as FieldOf does for
// the main table.
constexpr Mode4Value mode4Value(const char* key, int OslModeSettings::*f) { return {key, f, nullptr}; }
constexpr Mode4Value mode4Value(const char* key, double OslModeSettings::*f) { return {key, nullptr, f}; }
// The key serves both as the label when reading and as the name in the echo file. The type and
// initial columns are not needed here.
#define TEVRA_MODE4_VALUE(type, field, initial, key) mode4Value(key, &OslModeSettings::field),
constexpr Mode4Value kMode4Values[] = {TEVRA_MODE4_SETTINGS(TEVRA_MODE4_VALUE)};
#undef TEVRA_MODE4_VALUE

// A value outside its range stops the reading at once.
void checkValue(const BasicDataValue& v, const Switches& values, const std::string& path) {
    switch (v.check.kind) {
        case BasicDataCheck::Kind::None: return;
        // Needs a row with an int field. Both ends are allowed: with a limit of 10, the values 0
        // and 10 pass while -1 and 11 end the reading.
        case BasicDataCheck::Kind::CountUpTo: {
            const int value = values.*(v.intField);
            if (value < 0 || value > v.check.limit) {
                fail(
                    "Error in basic data file %s\n%s[%d] out of range: the number of %s must lie between 0 "
                    "and %d\n",
                    path.c_str(), v.key, value, v.check.meaning, v.check.limit);
            }
            return;
        }
        // Only the upper end is tested, so negative values pass here, unlike with CountUpTo.
        case BasicDataCheck::Kind::AtMost: {
            const int value = values.*(v.intField);
            if (value > v.check.limit) {
                fail("Error in basic data file %s\n%s[%d] out of range: the number of %s must not exceed %d\n",
                     path.c_str(), v.key, value, v.check.meaning, v.check.limit);
            }
            return;
        }
        case BasicDataCheck::Kind::AboveZero: {
            const double value = values.*(v.realField);
            // Written as a negated comparison so that a NaN is refused along with zero and
            // negative values.
            if (!(value > 0.0)) {
                fail("Error in basic data file %s\n%s[%g] out of range: the %s must be above 0\n", path.c_str(), v.key,
                     value, v.check.meaning);
            }
            return;
        }
        case BasicDataCheck::Kind::WarnOutside: {
            // An int is widened to double, so one comparison serves both types. The bounds
            // themselves count as inside, and the value is kept as read whether or not a warning
            // is given.
            const double value = v.intField != nullptr ? values.*(v.intField) : values.*(v.realField);
            if (value < v.check.low || value > v.check.high) warnOutsideMeaning(path, v.key, value, v.check.meaning);
            return;
        }
    }
}

// Reads the values of one block in the table's order.
void readBlock(BasicDataScanner& in, Switches& values, BasicDataBlock block, const std::string& path) {
    // The file has no say in the order: the rows of the wanted block are taken as they stand in
    // the table, and each value is checked before the next one is read.
    for (const BasicDataValue& v : kBasicDataValues) {
        if (v.block != block || v.label == nullptr) continue;
        if (v.intField != nullptr) values.*(v.intField) = in.readInt(v.label);
        if (v.unsignedField != nullptr) values.*(v.unsignedField) = in.readUnsigned(v.label);
        if (v.realField != nullptr) values.*(v.realField) = in.readDouble(v.label);
        // The place must be taken right here, because the scanner can only report the place of the
        // value read last.
        if (v.realField == &Switches::PLOTSIZE) values.plotSizePlace = in.placeOfLast(path);
        checkValue(v, values, path);
    }
}

// The -T34 trace lines of the given blocks, in the table's order.
void traceBlocks(const Switches& values, std::initializer_list<BasicDataBlock> blocks) {
    for (const BasicDataValue& v : kBasicDataValues) {
        // The order of the lines follows the table, not the order in which the caller lists the
        // blocks.
        if (v.trace == nullptr || std::find(blocks.begin(), blocks.end(), v.block) == blocks.end()) continue;
        if (v.intField != nullptr) std::printf("     %s: %d\n", v.trace, values.*(v.intField));
        if (v.unsignedField != nullptr) std::printf("     %s: %u\n", v.trace, values.*(v.unsignedField));
        if (v.realField != nullptr) std::printf("     %s: %g\n", v.trace, values.*(v.realField));
    }
}

// The echo lines of one block: "\n", the key, a tab and the value (reals
// with six decimals; the tuning values' integers with a space after them).
void echoBlock(std::FILE* f, const Switches& values, BasicDataBlock block) {
    const char* intSuffix = block == BasicDataBlock::TuningValues ? " " : "";
    const auto echoValue = [&](const BasicDataValue& v) {
        if (v.intField != nullptr) std::fprintf(f, "\n%s\t%d%s", v.key, values.*(v.intField), intSuffix);
        if (v.unsignedField != nullptr)
            std::fprintf(f, "\n%s\t%d%s", v.key, static_cast<int>(values.*(v.unsignedField)), intSuffix);
        if (v.realField != nullptr) std::fprintf(f, "\n%s\t%f", v.key, values.*(v.realField));
    };
    // Holds back a row marked EchoAfterNext until the next echoed row of the block is written.
    // With rows A (held), B and C, the file gets B, A, C. There is room for one held row at a
    // time.
    const BasicDataValue* held = nullptr;
    for (const BasicDataValue& v : kBasicDataValues) {
        if (v.block != block || v.echo == BasicDataEcho::NoEcho) continue;
        if (v.echo == BasicDataEcho::EchoAfterNext) {
            held = &v;
            continue;
        }
        echoValue(v);
        if (held != nullptr) {
            echoValue(*held);
            held = nullptr;
        }
    }
    // A held row that was the last of its block has no successor, so it is written here instead of
    // being dropped.
    if (held != nullptr) echoValue(*held);
}

}  // namespace

// Fills switchValues, the lists and, where asked for, the solver mode 4 settings. File type 4 with
// content 1100 gives the path <input directory>/input/dat/<simulation name>BData.dat. Each
// optional part is read only if an earlier value calls for it, otherwise its members keep the
// values they had.
void SettingsHandler::readBasicData() {
    const std::string path = getFullTevraFilename(4, 1100, -1, -1, -1, -1, -1, -1);
    setNumVarsRead(0);
    if (getTestFlag(TestFlag::WriteInputsBack))
        std::printf(" Test1  --> :  Reading basic data from file: %s\n", path.c_str());
    if (getTestFlag(TestFlag::TraceRun) || getTestFlag(TestFlag::TraceInputReading))
        std::printf("  ---> Start reading basicData %s\n", path.c_str());

    if (!fileExists(path, true)) {
        // errno is copied first, since the directory listing and the printing below can overwrite
        // it before the reason is reported.
        const int reason = errno;
        std::printf("   --> Content: \n");
        listWorkingDirectory();
        std::printf("     --------------------------------------\n");
        std::printf("     CANNOT LOCATE FILE: %s\n", path.c_str());
        std::printf("     --> Check input directory  (Argument -I###)\n");
        std::printf("     --> Check model name  (Argument -N###)\n");
        std::printf("\n");
        std::printf("      --> Current directory: \n");
        printWorkingDirectory();
        exitOnUnopenedFile(path, reason);
    }
    FileHandle file = openOrExit(path, "r");
    BasicDataScanner in(file.get());

    Switches& values = switchValues;
    readBlock(in, values, BasicDataBlock::Counts, path);
    readBlock(in, values, BasicDataBlock::Models, path);

    // With these two settings the file holds one extra value and the Demography block at this
    // point; with others the Landscape block follows directly.
    if (values.SPECL_MDL == 5 || values.SPECL_MDL == 6) {
        // One value carries two switches in its bits.
        const int demographyFormat = in.readInt("DEMOGRAPHY_FORMAT");
        values.demographyMdl = demographyFormat & 1;
        // The mask keeps the bit in its place, so this member is 0 or 2, not 0 or 1. A file value
        // of 3 gives demographyMdl 1 and demographyFormat2 2.
        values.demographyFormat2 = demographyFormat & 2;
        readBlock(in, values, BasicDataBlock::Demography, path);
    }

    // The advanced consumption model plans with actual yields.
    if (values.CONS_MDL == 1 && values.YIELD_MDL == 0) {
        // The switch is changed in every process, while the message comes from the master process
        // alone and only with the WriteInputsBack flag. Trace and echo come later and so show the
        // changed value.
        values.YIELD_MDL = 1;
        if (getTestFlag(TestFlag::WriteInputsBack) && isMasterProcess()) {
            warn(
                "Info: Found advanced consumption model with inconsistent yield switch\nSolving LP "
                "with actual yields must be switched on; changed value accordingly\n");
        }
    }

    if (getTestFlag(TestFlag::TraceInputReading)) {
        std::printf(" ---------------------------------------------\n");
        std::printf("     MODEL SWITCHES    \n\n");
        traceBlocks(values, {BasicDataBlock::Models, BasicDataBlock::Demography});
        std::printf(" ---------------------------------------------\n\n");
        pauseAtCheckpoint(34);
    }

    readBlock(in, values, BasicDataBlock::Landscape, path);
    // Setting 5 alone has this block; setting 6 shares only the demography part.
    if (values.SPECL_MDL == 5) readBlock(in, values, BasicDataBlock::UserLandscape, path);
    if (getTestFlag(TestFlag::TraceInputReading)) {
        traceBlocks(values, {BasicDataBlock::Landscape});
        std::printf("\n");
    }

    readBlock(in, values, BasicDataBlock::Parameters, path);
    if (values.HOECHSTALTER < values.MINDESTALTER) {
        warn(
            "Warning: HOECHSTALTER in %s is %d, below MINDESTALTER %d: the maximum age lies below the minimum "
            "age; the run uses both as read\n",
            path.c_str(), values.HOECHSTALTER, values.MINDESTALTER);
    }
    readBlock(in, values, BasicDataBlock::Debug, path);
    if (values.DBG_INFOS > 0) {
        readBlock(in, values, BasicDataBlock::Dynamics, path);
        if (values.NUMBER_SPIN_UP_ROUNDS > 0) values.spinUpActive = 1;
        // NUM_MILPS has three cases: -1 saves all and has no list in the file, a positive number
        // is followed by that many SAVE_MILP entries, and 0 is followed by none.
        if (values.NUM_MILPS == -1) values.saveAllMilps = true;
        if (values.NUM_MILPS > 0) in.readList(diag.SAVE_MILP, values.NUM_MILPS, "SAVE_MILP");
    }

    // The farm-agent lists, each after its count.
    if (values.agentListsEnabled != 0) {
        // Both counts are present in the file even when they are 0. The conflict is tested as soon
        // as the second count is known, before any whitelist entry is read.
        values.NUM_BLACKLIST_AGENTF = in.readInt("NUM_BLACKLIST_AGENTF");
        if (values.NUM_BLACKLIST_AGENTF > 0)
            in.readList(values.BLACKLIST_AGENTF, values.NUM_BLACKLIST_AGENTF, "BLACKLIST_AGENTF");
        values.NUM_WHITELIST_AGENTF = in.readInt("NUM_WHITELIST_AGENTF");
        if (values.NUM_WHITELIST_AGENTF > 0 && values.NUM_BLACKLIST_AGENTF > 0) {
            fail(
                "Error: Cannot have both blacklist and whitelist of farm agents\nCheck basic data "
                "input file\n%s: NUM_BLACKLIST_AGENTF is %d and NUM_WHITELIST_AGENTF is %d; at most one of them may "
                "be above 0\n",
                path.c_str(), values.NUM_BLACKLIST_AGENTF, values.NUM_WHITELIST_AGENTF);
        }
        if (values.NUM_WHITELIST_AGENTF > 0)
            in.readList(values.WHITELIST_AGENTF, values.NUM_WHITELIST_AGENTF, "WHITELIST_AGENTF");
    }

    readBlock(in, values, BasicDataBlock::Tuning, path);
    if (values.OSL_TUNE > 0) {
        readBlock(in, values, BasicDataBlock::TuningValues, path);
        if (getTestFlag(TestFlag::TraceInputReading))
            traceBlocks(values, {BasicDataBlock::Tuning, BasicDataBlock::TuningValues});
        if (values.SLV_SEQUENCE == 4) {
            // A reference, so the values read below go straight into the settings object of mode
            // 4. M4_LOG comes after the table values and is read in any case; only the value 1
            // opens the log.
            OslModeSettings& m = getOslModeSettings(4);
            for (const Mode4Value& v : kMode4Values) {
                if (v.intField != nullptr) m.*(v.intField) = in.readInt(v.key);
                if (v.realField != nullptr) m.*(v.realField) = in.readDouble(v.key);
            }
            // The solving log goes under the output directory, not into the
            // working directory, so that runs side by side keep their own.
            if (in.readInt("M4_LOG") == 1)
                m.openSolvingLog(dirNames.outputDirectory.empty()
                                     ? dirNames.simulationName
                                     : dirNames.outputDirectory + "/" + dirNames.simulationName);
            if (getTestFlag(TestFlag::TraceInputReading)) {
                std::printf("Settings for mode 4:\n");
                m.print();
            }
        }
    }
    // Closes the input before the pause and the echo. The scanner still holds the old pointer, so
    // no value may be read after this.
    file.reset();

    if (getTestFlag(TestFlag::TraceRun) || getTestFlag(TestFlag::TraceInputReading)) {
        std::printf("\n  Finalized reading basic data! \n");
        pauseAtCheckpoint(12);
    }
    if (getTestFlag(TestFlag::WriteInputsBack)) {
        const std::string echoPath = dirNames.outputDirectory + "/out/test/Bdata.tst";
        std::printf("Writing basic data to file: %s\n", echoPath.c_str());
        writeBasicData(echoPath);
    }
}

// Writes the values as they stand after reading, including switches that readBasicData changed.
// The conditions for optional parts must stay in step with those used there.
void SettingsHandler::writeBasicData(const std::string& path) const {
    OutputFile file(path, "w");
    if (!file) {
        failWriting("Error when writing %s\n", path.c_str());
    }
    std::FILE* f = file.get();
    const std::time_t now = std::time(nullptr);
    std::fprintf(f, "File:\t%s\n", path.c_str());
    // ctime ends its text with a newline, so this leaves an empty line after the date.
    std::fprintf(f, "\n%s\n", std::ctime(&now));
    std::fputs(kSeparator, f);
    std::fputs(kSeparator, f);

    const auto writeList = [f](const char* key, const std::vector<int>& list, int count) {
        // The smaller of count and list size keeps the index inside the vector, and a count of -1,
        // as NUM_MILPS may have, writes nothing.
        const int n = std::min<int>(count, static_cast<int>(list.size()));
        for (int i = 0; i < n; ++i) std::fprintf(f, "\n%s[%d]\t%d", key, i, list[static_cast<std::size_t>(i)]);
    };

    const Switches& values = switchValues;
    echoBlock(f, values, BasicDataBlock::Counts);
    std::fputs(kSeparator, f);
    echoBlock(f, values, BasicDataBlock::Models);
    std::fputs(kSeparator, f);
    echoBlock(f, values, BasicDataBlock::Landscape);
    std::fputs(kSeparator, f);
    echoBlock(f, values, BasicDataBlock::Parameters);
    std::fputs(kSeparator, f);
    echoBlock(f, values, BasicDataBlock::Debug);
    if (values.DBG_INFOS > 0) {
        echoBlock(f, values, BasicDataBlock::Dynamics);
        writeList("SAVE_MILP", diag.SAVE_MILP, values.NUM_MILPS);
    }
    if (values.agentListsEnabled != 0) {
        std::fprintf(f, "\nNUM_BLACKLIST_AGENTF\t%d", values.NUM_BLACKLIST_AGENTF);
        writeList("BLACKLIST_AGENTF", values.BLACKLIST_AGENTF, values.NUM_BLACKLIST_AGENTF);
        std::fprintf(f, "\nNUM_WHITELIST_AGENTF\t%d", values.NUM_WHITELIST_AGENTF);
        writeList("WHITELIST_AGENTF", values.WHITELIST_AGENTF, values.NUM_WHITELIST_AGENTF);
    }

    std::fputs("\n", f);
    echoBlock(f, values, BasicDataBlock::Tuning);
    if (values.OSL_TUNE > 0) {
        echoBlock(f, values, BasicDataBlock::TuningValues);
        if (values.SLV_SEQUENCE == 4) {
            const OslModeSettings& m = milpNumbers.oslModes[4];
            for (const Mode4Value& v : kMode4Values) {
                if (v.intField != nullptr) std::fprintf(f, "\n%s\t%d", v.key, m.*(v.intField));
                if (v.realField != nullptr) std::fprintf(f, "\n%s\t%f", v.key, m.*(v.realField));
            }
            // Taken from the state of the log, not from the number in the file, so an input of 2
            // is echoed as 0.
            std::fprintf(f, "\nM4_LOG\t%d", m.isLogging() ? 1 : 0);
        }
    }
}
