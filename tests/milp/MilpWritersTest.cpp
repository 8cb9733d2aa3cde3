/*
 * Pins down the text files an mpPrbl writes about its MILP, and what happens when a file can't be
 * written. The echo and dump tests set their switches first and then read an input file, because
 * those files are expected as soon as LP_readInputFromFile returns. Dumps of the solver problem
 * need two more steps after the read: resetToOrigMatrix, then copyModel. Results are checked as
 * exact text or fragments, so a change to a printf format or a section order in the writers has to
 * be matched here.
 */
#include <gtest/gtest.h>

#include "MilpTestSupport.h"
#include "milp/mpPrbl.h"
#include "utilities/TimeHandler.h"

using milptest::dataFile;
using milptest::MilpTest;
using milptest::readFile;
using milptest::setMilpSwitches;

// Compares the whole echo, so spacing and precision count too. The same value can appear in two
// formats: the first objective value is "-1.0000" in the vector section and
// "-1.00000000000000000E+00" in the matrix block.
TEST_F(MilpTest, EchoOfAProducerOrganisationFile) {
    settings().setTestFlag(1);
    mpPrbl p(settings(), globalTimeHandler, 3, 0);
    p.LP_readInputFromFile(dataFile("po.dat"), 3);
    // The digit in the file name follows the number passed to the constructor and to the read: 3
    // gives MILP3.tst here, 1 gives MILP1.tst in the farm tests.
    const std::string echo = readFile(testDir() + "/MILP3.tst");
    const std::string expected =
        "MILP input\n\nBasic LP info\n2\t3\t0\t0\t100.000000\n\n"
        "OSL information on equations and ranges expected\nGE\t-1\tEE\t-1\n"
        "\nVector of upper bounds on activities\n"
        "         5.0000\t\n         5.0000\t\n         5.0000\t\n"
        "\nVector of lower bounds on activities\n"
        "         0.0000\t\n         0.0000\t\n         0.0000\t\n"
        "\nVector of objective function values\n"
        "        -1.0000\t\n        -2.0000\t\n         4.0000\t\n"
        "\n\n\nMatrix block\t[0]\t2 rows \t3 cols\n\n"
        "\nObjective row\n"
        "      -1.00000000000000000E+00\t      -2.00000000000000000E+00\t       4.00000000000000000E+00\t\n"
        "\nMatrix coefficients\n"
        "       1.00000000000000000E+00\t       1.00000000000000000E+00\t       0.00000000000000000E+00\t\n"
        "       0.00000000000000000E+00\t       1.00000000000000000E+00\t       1.00000000000000000E+00\t\n"
        "\nNumber of extra capacities\t1\n"
        "\nRHS\nTypeEq\tRange\n1\t0.000000\n3\t0.000000\n"
        "\ninformation on variable type\n0\n0\n0\n"
        "\nlower bounds on columns (not yet initialized)\n-1.000000 \n-1.000000 \n-1.000000 \n"
        "\nupper bounds on columns (not yet initialized)\n-1.000000\n-1.000000\n-1.000000\n"
        "\nNumber of integer sets:\t1\n\n1\n0\n1\n2\t\n0.000000\t\n0.000000\t\n"
        "\n\nnumberConversionEE:\t1\n0\t0.500000\n"
        "\n\nnumberShadowprices:\t0\n"
        "\n\numberChangingLpCoefficients:\t1\n1\t-1\t1\t3.500000\n";
    EXPECT_EQ(echo, expected);
}

TEST_F(MilpTest, EchoOfAFarmFileWithSetsAndNonZeroExport) {
    settings().setTestFlag(1);
    // With this switch zero coefficients get no line. In the expected fragment the triple for row
    // 0, column 2 is followed directly by row 1, column 0, whereas the test above expects zeros
    // printed in full.
    settings().setExportNonZeroOnly(true);
    mpPrbl p(settings(), globalTimeHandler, 1, 0);
    p.LP_readInputFromFile(dataFile("farm_off.dat"), 1);
    const std::string echo = readFile(testDir() + "/MILP1.tst");
    // Fragments are searched for independently, so their order in the echo is not checked. An
    // integer set prints its head one number per line: "2 1 5" in the file, a set of two columns
    // with priority 5, becomes 2, 1 and 5 on separate lines, followed by its columns 4 and 7.
    const char* const fragments[] = {
        "\nBasic information for labor and cash\n0\t1\t\n\n",
        "\nInformation on row indices in MILP-Matrix\n2\t3\n",
        "\nInformation on column indices in MILP-Matrix\n1\t5\t0\t2\t6\t0\t0\t1\t7\n\n2\t3\t1\t3\t4\t2\t1\t\n",
        "\n\n\nMatrix block\t[1]\t4 rows \t3 cols\n\n\nObjective row\n",
        // -M: block 1's matrix as (block row, block column, value) triples
        "\nMatrix coefficients\n0\t2\t       3.00000000000000000E+00\n1\t0\t       2.00000000000000000E+00\n",
        "\n\n1 fine-tune parameters for MILP\n1\t2\t9.500000\n",
        "\nNumber of integer sets:\t2\n\n2\n1\n5\n4\t7\t\n0.500000\t0.500000\t\n1.000000\t2.000000\t\n",
        "\n1\n0\n3\n6\t\n0.000000\t\n0.000000\t\n",  // the second integer set
        "\nNumber of SOS:\t1\n\n2\n1\n1\n0\t1\t\n0.000000\t0.000000\t\n1.000000\t1.000000\t\n",
        "\n\nnumberShadowprices:\t1\n0\n1\n",
        "\n\numberChangingLpCoefficients:\t3\n1\t-1\t3\t50.000000\n",
    };
    for (const char* f : fragments) EXPECT_NE(echo.find(f), std::string::npos) << f << "\n" << echo;
    EXPECT_EQ(echo.find("umberAgentAttributesToLP"), std::string::npos);  // SPECL_MDL 0
}

TEST_F(MilpTest, EchoWithoutSetsHasNoShadowPriceSection) {
    // farm_off.dat names shadow-price rows, but without any set the echo
    // leaves the section out.
    std::string text = readFile(dataFile("farm_off.dat"));
    // This must match the data file character for character. Its first line, "2 1", announces two
    // integer sets and one special ordered set, and the remaining lines are their contents. Heads
    // and contents have to go together, or the reader would take leftover set lines for the next
    // section.
    const std::string sets = "2 1\n2 1 5\n4 7\n0.5 0.5\n1 2\n1 0 3\n6\n0\n0\n2 1 1\n0 1\n0 0\n1 1\n";
    const std::size_t at = text.find(sets);
    // Ends the test if the data file no longer contains this passage; replace() at npos would
    // throw instead.
    ASSERT_NE(at, std::string::npos);
    text.replace(at, sets.size(), "0 0\n");
    const std::string path = (dir / "nosets.dat").string();
    milptest::writeFile(path, text);
    settings().setTestFlag(1);
    mpPrbl p(settings(), globalTimeHandler, 1, 0);
    p.LP_readInputFromFile(path, 1);
    // Shows that the shadow-price row was still read, so its absence from the echo comes from the
    // missing sets and not from a misread file.
    ASSERT_EQ(p.getNumberShadowPrices(), 1);
    const std::string echo = readFile(testDir() + "/MILP1.tst");
    EXPECT_EQ(echo.find("hadowprices"), std::string::npos) << echo;
    EXPECT_EQ(echo.find("Number of integer sets"), std::string::npos);
    EXPECT_EQ(echo.find("Number of SOS"), std::string::npos);
    // The conversions are followed directly by the changing coefficients.
    EXPECT_NE(echo.find("\n\nnumberConversionEE:\t1\n3\t0.001000\n\n\numberChangingLpCoefficients:\t3\n"),
              std::string::npos)
        << echo;
}

TEST_F(MilpTest, EchoOfATemplateNotReadInBlocksIsOnlyReported) {
    mpPrbl p(settings(), globalTimeHandler, 3, 0);  // nothing read: no blocks
    const std::string path = testDir() + "/MILP3.tst";
    p.LP_writeInputIntoFile(path, 3);
    // The refusal has to come before the file is opened, otherwise an empty MILP3.tst would be
    // left behind.
    EXPECT_FALSE(std::filesystem::exists(path));
    EXPECT_NE(errorLog().find("Error: Function LP_writeInputIntoFile not implemented for numBlocks == 0\n"),
              std::string::npos);
}

TEST_F(MilpTest, WritersThatCannotOpenTheirFileStopTheRun) {
    mpPrbl p(settings(), globalTimeHandler, 3, 0);
    // The template must hold blocks here: without them LP_writeInputIntoFile only logs an error,
    // as the test above shows, and would never try to open the path.
    p.LP_readInputFromFile(dataFile("po.dat"), 3);
    p.resetToOrigMatrix();
    p.copyModel(2, 0, 0, 1, "x");
    // Opening a file for writing does not create missing parent folders, so every writer below
    // fails at its open. The first three report "Error when writing", the last three "Error when
    // opening".
    const std::string path = testDir() + "/no/such/dir.txt";
    EXPECT_STOPS(p.LP_writeInputIntoFile(path, 3), 1, "Error when writing " + path);
    EXPECT_STOPS(p.writeSolverProblemToFile(path, 1), 1, "Error when writing " + path);
    EXPECT_STOPS(p.writeSolverProblemDense(path), 1, "Error when writing " + path);
    EXPECT_STOPS(p.writePrimsIntoFile(path), 1, "Error when opening " + path);
    EXPECT_STOPS(p.writeDualsIntoFile(path), 1, "Error when opening " + path);
    EXPECT_STOPS(p.writeObjIntoFile(path), 1, "Error when opening " + path);
}

TEST_F(MilpTest, ReadTimeDumpsAndTheDenseSolverDump) {
    settings().setSaveAllMilps(true);
    settings().setTestFlag(34);
    mpPrbl p(settings(), globalTimeHandler, 3, 0);
    p.LP_readInputFromFile(dataFile("po.dat"), 3);
    // Two of these names differ only in case, so they are separate files only on a case-sensitive
    // file system.
    for (const char* name : {"matrixNR.tst", "tmp_LP.tst", "tmp_lp.tst"})
        EXPECT_TRUE(std::filesystem::exists(testDir() + "/" + name)) << name;
    // The assembled matrix, "%15.4f\t" per value, one more line end at the end.
    EXPECT_EQ(readFile(testDir() + "/tmp_LP.tst"),
              "         1.0000\t         1.0000\t         0.0000\t\n"
              "         0.0000\t         1.0000\t         1.0000\t\n\n");

    // The dense dump shows the working copy made here, with no solve needed. Its rows are the
    // matrix rows above with one column put in front: "1 1 0" becomes "0 1 1 0".
    p.resetToOrigMatrix();
    p.copyModel(2, 0, 0, 1, "x");
    const std::string path = testDir() + "/dense.txt";
    p.writeSolverProblemDense(path);
    // Column 0 holds the upper bound of a type-1 row and the lower bound of
    // any other row; row 0 the objective.
    EXPECT_EQ(readFile(path),
              "2\t3\n2\t-1\t-1\n\n\n"
              "         0.0000\t        -1.0000\t        -2.0000\t         4.0000\t\n"
              "         0.0000\t         1.0000\t         1.0000\t         0.0000\t\n"
              "         8.0000\t         0.0000\t         1.0000\t         1.0000\t\n"
              "\n       0.00000000000000000E+00\t       0.00000000000000000E+00\t"
              "\n       8.00000000000000000E+00\t       8.00000000000000000E+00\t"
              "\n\n\n\t0\t0\t0\t\n\t    0.0000\t    0.0000\t    0.0000\t\n\t"
              "       5.00000000000000000E+00\t       5.00000000000000000E+00\t"
              "       5.00000000000000000E+00\t\n"
              "\n\t1\t0\n\n\n1\n0\n1\n2\t\n0.000000\t\n0.000000\t\n");
}
