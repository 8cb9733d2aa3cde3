#include "base/ResultTable.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <utility>
#include <vector>

#include "TestSupport.h"
#include "base/ErrorChannel.h"
#include "base/OutputFile.h"
#include "base/SettingsHandler.h"

using testsupport::fatalMessageOf;
using testsupport::readFile;

namespace {
class ResultTableTest : public testsupport::TempDirTest {
protected:
    ResultTableTest() : TempDirTest("tevra_resulttable") {}
    void SetUp() override {
        settings().setOUTDIR(dir.string());
        settings().setSimulationName("s1");
    }
    std::string path() const { return (dir / "table.out").string(); }
    // Writes the text in pieces of at most `piece` bytes, each flushed, so
    // that lines reach the check split across the file's buffers.
    void write(const ResultRows& rows, const std::string& text, std::size_t piece = 4096) const {
        OutputFile f(path(), "w", rows);
        for (std::size_t at = 0; at < text.size(); at += piece) {
            std::fputs(text.substr(at, piece).c_str(), f.get());
            std::fflush(f.get());
        }
        f.close();
    }
    std::string stopOf(const ResultRows& rows, const std::string& text, std::size_t piece = 4096) const {
        return fatalMessageOf([&] { write(rows, text, piece); });
    }
};

struct Family {
    const char* name;
    ResultRows rows;
    std::string text;
    const char* value;  // as written
    std::string named;  // the message after "in the result table <path>: "
};
}  // namespace

TEST_F(ResultTableTest, ANumberThatIsNotFiniteStopsTheRunNamingRecordColumnOwnerAndPeriod) {
    const std::string u = "02\t         3\t         0" + std::string(2000, ' ') + "\t    1.0000" + "\t       inf\n";
    const std::vector<Family> families = {
        {"p, u, k and exit forms", resultRows::householdPanels(5), "01\t         3\t         0\t       inf\t1.0\n",
         "inf", "record 01 at line 1, column 4, agent 3 of catchment 0, period 5"},
        {"header flag", resultRows::householdPanels(5),
         "DataType\tAgentID\tCatchmentID\tSectorID\nPerformance\t3\t0\t-nan\n", "-nan",
         "record Performance at line 2, column 4 (SectorID), agent 3 of catchment 0, period 5"},
        {"a long row", resultRows::householdPanels(2), u, "inf",
         "record 02 at line 1, column 5, agent 3 of catchment 0, period 2"},
        {"w", resultRows::sectorWater(), "17\t0\t1\t12.5\t3\t4\t2\t-inf\n", "-inf",
         "record 17 at line 1, column 8, sector 1 of catchment 0, period 4"},
        {"d", resultRows::innovations(3), "06\t         0\t         2\n07\t         0\t    inf\n", "inf",
         "record 07 at line 2, column 3, network 0, period 3"},
        {"a", resultRows::segments(3), "15\t         0\t         1\t-inf\n", "-inf",
         "record 15 at line 1, column 4, segment 1 of network 0, period 3"},
        {"y", resultRows::soilYields(2), "2\t0\t1\t0.5\tnan\n", "nan",
         "the row at line 1, column 5, agent 2 of catchment 0, period 2"},
        {"LandMarket", resultRows::landMarket(), "    18\t1\t0\t4\t0\t2\tinf\n", "inf",
         "record 18 at line 1, column 7, sector 1 of catchment 0, period 4"},
        {"IPG", resultRows::deficitsByPriorityGroup(), "66\t3\t6\t2\t0\t1\t1.0\t-nan\n", "-nan",
         "record 66 at line 1, column 8, agent 2 of catchment 0, period 3"},
        {"Nirt", resultRows::waterBySector(1), "Period\tMonth\t17\t23\t\nReuse:\t0.9\t0.8\t\n2020\t5\t1\t0\tinf\t3\n",
         "inf", "the row at line 3, column 5, catchment 1, period 1"},
        {"-T6 tables", resultRows::householdWater(), "  1\t11\t3\t0\t0\t42\t2.000000\tINF\n", "INF",
         "the row at line 1, column 8, agent 3 of catchment 0, period 1"},
        {"diffFinal by period", resultRows::finalFile(),
         "Users\t         1\n\n      7.0000\t      5.0000\t\n      4.0000\t      1.0000\t\n\n\nTotalGM\t         1\n\n"
         "      7.0000\t      5.0000\t\n      0.0000\t      0.0000\t\n     10.0000\t         inf\t\n",
         "inf", "record TotalGM at line 11 (row 2 of its matrix), column 2, network 7, period 2"},
        {"diffFinal by segment", resultRows::finalFile(),
         "14\t         7\n\n      4.0000\t      0.0000\t\n      3.0000\t      0.0000\t         nan\t\n", "nan",
         "record 14 at line 4 (row 1 of its matrix), column 3, segment 1 of network 7, period 2"},
    };
    for (const Family& f : families) {
        const std::string message = stopOf(f.rows, f.text, 7);
        EXPECT_EQ(message, "Error: a number that is not finite (" + std::string(f.value) + ") in the result table " +
                               path() + ": " + f.named + "\n")
            << f.name;
        // The table is written whole, in pieces or at once.
        EXPECT_EQ(readFile(path()), f.text) << f.name;
        EXPECT_EQ(stopOf(f.rows, f.text), message) << f.name;
    }
}

TEST_F(ResultTableTest, WordsAndFiniteNumbersPass) {
    // Header names and labels that hold the letters of a value that is not
    // finite, large and negative numbers, a last line without its end.
    const std::string text =
        "infoType\tnetworkID\ttotal\tinnov1\nnumUsers\t0\t1e+300\t-0.0000\n"
        "Information\tnan0\tinfinite\n01\t1\t0\t17976931348623157081452742373170435679807056752584499659891747680315726"
        "0"
        "7800285387605895586327668781715404589535143824642343213268894641827684675467035375169860499105765512820762"
        "454900903893289440758685541\t-5.5";
    write(resultRows::innovations(1), text, 5);
    EXPECT_EQ(readFile(path()), text);
    write(resultRows::finalFile(), text);
    write(resultRows::soilYields(1), text);
}

TEST_F(ResultTableTest, ATableOfTheRunStartsEmptyAtTheRunsFirstWriteAndThenGrows) {
    // A table left by an earlier run into the same folder, then two writes
    // of this run; a later run starts it again.
    testsupport::writeFile(path(), "  1\t11\t3\t0\t0\t42\t2.000000\n  2\t11\t3\t0\t0\t42\t2.000000\n");
    const auto append = [this](const char* row) {
        OutputFile f = openRunTable(path(), resultRows::householdWater());
        std::fputs(row, f.get());
        f.close();
    };
    append("  1\t11\t3\n");
    append("  2\t11\t3\n");
    EXPECT_EQ(readFile(path()), "  1\t11\t3\n  2\t11\t3\n");
    // Each table is started once: another table of the run is its own.
    const std::string other = (dir / "other.out").string();
    testsupport::writeFile(other, "old\n");
    {
        OutputFile f = openRunTable(other, resultRows::householdWater());
        std::fputs("new\n", f.get());
    }
    EXPECT_EQ(readFile(other), "new\n");
    append("  3\t11\t3\n");
    EXPECT_EQ(readFile(path()), "  1\t11\t3\n  2\t11\t3\n  3\t11\t3\n");
    // Its lines count on from one write to the next.
    EXPECT_EQ(fatalMessageOf([&] { append("  4\t11\t3\t0\t0\t42\tnan\n"); }),
              "Error: a number that is not finite (nan) in the result table " + path() +
                  ": the row at line 4, column 7, agent 3 of catchment 0, period 4\n");
    // The next run starts the table again.
    testsupport::RunState nextRun;
    nextRun.settings().setOUTDIR(dir.string());
    append("  1\t11\t3\n");
    EXPECT_EQ(readFile(path()), "  1\t11\t3\n");
}

TEST_F(ResultTableTest, AValueThatIsNotFiniteIsFoundWhereverItStandsInTheBuffers) {
    // Lines of numbers are passed over in steps of several bytes: the value
    // stands at every position against those steps and against the ends of
    // the buffers the table comes in, after a line of numbers as long.
    for (std::size_t pad = 0; pad < 40; ++pad) {
        const std::string numbers = "01\t         3\t         0\t" + std::string(pad, ' ') + "1.5\n";
        const std::string text = numbers + "02\t         4\t         1\t" + std::string(pad, ' ') + "nan\t2.0\n";
        for (const std::size_t piece : {std::size_t{1}, std::size_t{7}, std::size_t{16}, std::size_t{4096}}) {
            EXPECT_EQ(stopOf(resultRows::householdPanels(1), text, piece),
                      "Error: a number that is not finite (nan) in the result table " + path() +
                          ": record 02 at line 2, column 4, agent 4 of catchment 1, period 1\n")
                << pad << " " << piece;
        }
    }
}

TEST_F(ResultTableTest, AValueThatIsNotFiniteIsFoundBesideLabelsAndInTheFinalFileWhereverItStands) {
    // Lines that hold letters (a label, words with i and n) are searched for
    // the letters of a value that is not finite in steps of several bytes;
    // the final file's titles and matrix rows too. The value stands at every
    // position against those steps and the ends of the buffers, after words
    // that hold its letters but are none.
    for (std::size_t pad = 0; pad < 40; ++pad) {
        const std::string gap(pad, ' ');
        const std::string labelled = "Performance\t         3\t         0\t" + gap + "1.5\tInnovation\n" +
                                     "Information\t         4\t         1\t" + gap + "nine\tnan0\t-inf\t2.0\n";
        const std::string final = "Users\t         1\n\n" + gap + "      7.0000\t      5.0000\t\n" + gap +
                                  "      4.0000\t      1.0000\t\n\n14\t         7\n\n" + gap + "      4.0000\t" + gap +
                                  "      0.0000\t\n      3.0000\t      0.0000\t" + gap + "        -inf\t\n";
        for (const std::size_t piece : {std::size_t{1}, std::size_t{7}, std::size_t{16}, std::size_t{4096}}) {
            EXPECT_EQ(stopOf(resultRows::householdPanels(1), labelled, piece),
                      "Error: a number that is not finite (-inf) in the result table " + path() +
                          ": record Information at line 2, column 6, agent 4 of catchment 1, period 1\n")
                << pad << " " << piece;
            EXPECT_EQ(stopOf(resultRows::finalFile(), final, piece),
                      "Error: a number that is not finite (-inf) in the result table " + path() +
                          ": record 14 at line 9 (row 1 of its matrix), column 3, segment 1 of network 7, period 2\n")
                << pad << " " << piece;
        }
    }
}

TEST_F(ResultTableTest, TheFinalFilesTitlesThatHoldTheWordsOfAValueThatIsNotFiniteNameTheMatricesBelowThem) {
    // A title is any line that is not a row of numbers with decimals, "nan"
    // among its words or not; the rows below it are named by it, and the
    // lines are counted on through lines checked or passed over.
    const std::string text =
        "Users\t         1\n\n      2.0000\t      1.0000\t\n      inf\t         3\n\n"
        "      5.0000\t      6.0000\t\n      8.0000\t       -nan\t\n";
    EXPECT_EQ(stopOf(resultRows::finalFile(), text, 5),
              "Error: a number that is not finite (-nan) in the result table " + path() +
                  ": record inf at line 7 (row 1 of its matrix), column 2, segment 1 of network 3, period 1\n");
    // Without the value, a table has all its lines counted, a last one
    // without its line end too, in the final file as in the other tables;
    // a table opened again for appending counts on from them.
    const std::vector<std::pair<ResultRows, std::string>> finite = {
        {resultRows::finalFile(), "Area\t         1\n\n      2.0000\t3\tnan\n      5.0000"},
        {resultRows::householdPanels(1), "DataType\tAgentID\n\n01\t2.0\tInnovation\n02\t5.0"}};
    for (const std::size_t piece : {std::size_t{1}, std::size_t{16}, std::size_t{4096}}) {
        for (const auto& [rows, text] : finite) {
            NonFiniteScan scan("table.out", rows, 3);
            for (std::size_t at = 0; at < text.size(); at += piece)
                scan.feed(text.data() + at, std::min(piece, text.size() - at));
            scan.finish();
            EXPECT_EQ(scan.finding(), "") << piece;
            EXPECT_EQ(scan.lines(), 7) << piece;
        }
    }
    const auto append = [this](const char* text) {
        OutputFile f = openRunTable(path(), resultRows::finalFile());
        std::fputs(text, f.get());
        f.close();
    };
    append("Area\t         1\n\n      2.0000\t      3.0000\t\n");
    EXPECT_EQ(fatalMessageOf([&] { append("ValueAdd\t         2\n\n      1.0000\t      INF\t\n"); }),
              "Error: a number that is not finite (INF) in the result table " + path() +
                  ": record ValueAdd at line 6 (row 0 of its matrix), column 2, network 1, period 0\n");
    EXPECT_EQ(readFile(path()),
              "Area\t         1\n\n      2.0000\t      3.0000\t\nValueAdd\t         2\n\n      1.0000\t      INF\t\n");
}
