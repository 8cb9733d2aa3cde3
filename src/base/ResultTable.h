// The result tables of a run: the tables written for the researcher (the
// households' panels and MILP rows with their exit forms, the water rows of
// the sectors, the land-market, yield, innovation and segment tables, the
// deficits by priority group, the water files by sector, the households'
// crop-water and water-use rows and the final file). Two rules hold for them:
//
// - A run's tables hold its own rows only. A table that many writers extend
//   through the run, each opening it for appending, starts empty at the
//   run's first write to it (openRunTable, base/OutputFile.h), so that a second run into the
//   same folder, or a run after an interrupted one, writes what a fresh run
//   writes.
// - A run that completes holds only finite numbers in them. The bytes of a
//   result table pass through one scan as the C library hands them to the
//   file (whole buffers, nothing allocated per value); a field that reads
//   "inf", "-inf", "nan", "-nan" (in any case) stops the run when the table
//   is closed: the message names the table, the record and its line, the
//   column, what the row belongs to (agent, sector, network, ...) and the
//   period.
#pragma once
#include <cstddef>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

// What the rows of one result table hold, so that the message on a number
// that is not finite can name them. Fields are the blank-separated words of
// a line, counted from 1 as the tables' descriptions count their columns.
struct ResultRows {
    // The first field of a row is its record (a code, or a label under the
    // header flag); without, a row is named by its line only.
    bool recordCodes = true;
    // What a row belongs to: `owner` numbered in field `ownerField`, which
    // belongs to `within` numbered in field `withinField` ("agent" 2 of
    // "catchment" 3). Without an owner field the whole table belongs to
    // `fixedOwner` (may be empty).
    const char* owner = nullptr;
    int ownerField = 0;
    const char* within = nullptr;
    int withinField = 0;
    std::string fixedOwner;
    // The field that holds the row's period; 0: the table is of `period`.
    int periodField = 0;
    int period = 0;
    // Whether a header line (two words that are not numbers at its start)
    // names the fields of the rows below it.
    bool headerNamesFields = true;
    // The final file: matrices (rows of numbers with decimals), each after a
    // title line (a name or a code, and a number). The matrices titled
    // by one of `periodRowTitles` hold a row per period (row 0 the IDs,
    // its first value the network's); the others a row per segment and a
    // column per period (the first column before any period) of the network
    // that ends their title line.
    bool finalBlocks = false;
    std::vector<std::string> periodRowTitles;
};

// The layouts of the result tables (see docs/outputs.md).
namespace resultRows {
// p, u, k and their exit forms xp, xu, xk of a period.
ResultRows householdPanels(int period);
// w: the sectors' monthly water rows.
ResultRows sectorWater();
// d: the innovation table of a period.
ResultRows innovations(int period);
// a: the segment table of a period.
ResultRows segments(int period);
// y: the soil model's yield rows of a period.
ResultRows soilYields(int period);
// LandMarket: land and water rows of the sectors.
ResultRows landMarket();
// IPG_ByAgent: the households' supply shares by priority group.
ResultRows deficitsByPriorityGroup();
// The water files by sector, one row per month of a catchment.
ResultRows waterBySector(int catchment);
// CropWaterYields and WaterUseAndReturns: rows of households and the
// other-farms agent.
ResultRows householdWater();
// The asset inventory test file of -T70: rows of households by period.
ResultRows assetInventory();
// diffFinal.
ResultRows finalFile();
}  // namespace resultRows

// The check of one result table's bytes as they are written.
class NonFiniteScan {
public:
    // `linesBefore`: the lines the table holds already (a table opened for
    // appending), from which its lines are counted.
    NonFiniteScan(std::string table, ResultRows rows, long linesBefore = 0);

    // The next bytes of the table.
    void feed(const char* data, std::size_t size);
    // The end of the table: a last line without its line end is checked as
    // a line.
    void finish();
    // The message on the first number that is not finite in the lines
    // checked so far; empty when there is none.
    const std::string& finding() const { return message; }
    const std::string& table() const { return tableName; }
    // The lines checked, those before included.
    long lines() const { return lineNumber; }

private:
    // The final file is kept as it comes (it is written once, at the end
    // of a run): its bytes are searched for the letters of a value that is
    // not finite, and only where a word is one are its lines taken through
    // the check of matrices and titles, from where that check stopped.
    void scanFinal(bool atEnd);
    // The lines of the final file from where their check stopped up to the
    // one that ends at `lineEnd` (its line end, or the end of the bytes).
    void replayFinal(const char* lineEnd);
    // The line from start to end (its line end left out) is complete.
    void endLine(const char* start, const char* end);
    // `letters`: whether the line holds any letter.
    void checkLine(std::string_view text, bool letters);
    void checkBlockLine(std::string_view text, bool letters);
    // A line of the final file without letters: a title or a matrix row,
    // which holds only finite numbers.
    void checkNumberBlockLine(std::string_view text);
    void report(std::size_t field);
    std::string columnName(std::size_t field);
    std::string_view word(std::size_t field) const;

    std::string tableName;
    ResultRows rows;
    // The start of a line that goes on in the next bytes.
    std::string line;
    // Whether the line under way holds a letter so far.
    bool lineHasLetter = false;
    std::string header;
    std::vector<std::string_view> words;
    long lineNumber = 0;
    std::string blockTitle;
    std::string blockNetwork;
    int blockRow = 0;
    std::string message;
    long linesAtStart = 0;
    // The final file's bytes so far; how far they are searched, with the
    // line ends passed; how far their lines are checked, with their count.
    std::string finalText;
    std::size_t finalScanned = 0;
    long finalLineEnds = 0;
    std::size_t finalReplayed = 0;
    long finalLinesReplayed = 0;
};
