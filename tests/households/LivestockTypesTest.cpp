// The livestock types table: reading with its checks, the lookups by type,
// the actual and expected fills of every block, the echo file and every
// message of the reader.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "TestSupport.h"
#include "base/ErrorChannel.h"
#include "households/lsfarm.h"
#include "utilities/MatrixDouble.h"

using testsupport::fatalMessageOf;
using testsupport::readFile;
using testsupport::writeFile;

namespace {

// Types 1 (lifespan 3) and 2 (lifespan 2), one product, one internal
// product, two cash spans, two soil types, one labour span.
std::string fixture() { return testsupport::dataPath("households/Livestock.dat"); }

// Builds the reader's scan message for comparison. The position is the number of values read so
// far, which is also the zero-based number of the next one: for "0 x" one value is read, so the
// failing count stands at position 1.
std::string scanError(int result, int position, const std::string& label) {
    std::string text = "\nError[" + std::to_string(result) + "] when scanning input file\nCheck input variable[" +
                       std::to_string(position) + "]\nError when reading: " + label + "\n";
    // A result of -1 means the text ended. A result of 0 means a value was there but was not
    // accepted, and then this sentence is absent.
    if (result == -1) text += "Because it reaches EOF.\n";
    return text;
}

// Makes a column vector, the shape the fill methods write to, with one row per product, cash span,
// soil type or labour span. The start value shows afterwards whether a cell was added to,
// overwritten or left alone.
MatrixDouble filled(int rows, double value) {
    MatrixDouble m(rows, 1);
    m.fill(value);
    return m;
}

class LivestockTypesTest : public testsupport::TempDirTest {
protected:
    LivestockTypesTest() : TempDirTest("tevra_livestock") {}
    void SetUp() override {
        // The echo file goes to out/test below the output directory. The folder has to exist
        // before a table is read under test flag 1.
        std::filesystem::create_directories(dir / "out" / "test");
        s().setOUTDIR(dir.string());
    }
    // A table with C cash spans, W labour spans and T soil types.
    static lsfarm table(int C = 2, int W = 1, int T = 2) {
        // Cash and labour spans are passed as callables, the number of soil types as a plain
        // number. The lambdas capture by value because the table keeps its use of them beyond this
        // function, where references to C and W would dangle.
        return lsfarm(
            settings(), [C] { return C; }, [W] { return W; }, T);
    }
    // Each text goes to the same file name, Livest.dat, on which the expected messages below rely.
    // A second load in one test overwrites the first file.
    void load(lsfarm& types, const std::string& text) {
        const std::string path = temp.file("Livest.dat");
        writeFile(path, text);
        types.readInputFromFile(path);
    }
    // Returns the message of the fatal error that loading the text raises, so that a test can
    // compare it in full.
    std::string refused(lsfarm& types, const std::string& text) {
        return fatalMessageOf([&] { load(types, text); });
    }
};

}  // namespace

// The fixture's types 1 and 2 are stored in file order and counted from 0, so index 1 gives the id
// 2. The other lookups take the id, not the index.
TEST_F(LivestockTypesTest, ReadsAnchorsTypesAndIndexPairs) {
    lsfarm types = table();
    types.readInputFromFile(fixture());
    EXPECT_EQ(types.getNumTypes(), 2);
    EXPECT_EQ(types.getNumLsProds(), 1);
    EXPECT_EQ(types.getNumLsInPrd(), 1);
    EXPECT_EQ(types.getLsIdOfType(1), 2);
    struct Case {
        // The constructor lets int and double getters share one table: their results convert to
        // double here, where plain brace initialisation would reject a non-constant int as
        // narrowing.
        Case(const char* w, double g, double e) : what(w), got(g), expected(e) {}
        const char* what;
        double got;
        double expected;
    };
    // The pairs of a type form one list whose positions depend on the counts. Here weight is 0,
    // offspring 1, product 2, internal product 3, cash spans 4 and 5, soil types 6 and 7, labour
    // 8. The rows of type 1 are 100 plus the position, so cash span 1 is at 105 and soil type 1 at
    // 107; only the internal product has -1. Labour span 1 would be position 9, past the list, and
    // gives -1.
    const Case cases[] = {
        Case("row0", types.getRow0(2), 20),
        Case("col0", types.getCol0(1), 40),
        Case("colP", types.getColP(2), 61),
        Case("hasType", types.hasType(1), 1),
        Case("purchase price", types.getPurchasePrice(1), 300),
        Case("purchase age", types.getPurchaseAge(1), 1),
        Case("lifespan", types.getLifespan(2), 2),
        Case("culled at the lifespan", types.reachedLifespan(1, 3), 1),
        Case("culled beyond", types.reachedLifespan(1, 4), 1),
        Case("kept below", types.reachedLifespan(1, 2), 0),
        Case("live weight", types.getLiveWeight(1, 2), 250),
        Case("live weight at the lifespan", types.getLiveWeight(1, 3), -1),
        Case("live weight at age -1", types.getLiveWeight(1, -1), -1),
        Case("offspring", types.hasOffspring(1, 2), 2),
        Case("offspring of a newborn", types.hasOffspring(1, -1), 0),
        // Index pairs: weight, offspring, product, internal, cash 0..1, soil 0..1, labour.
        Case("weight row", types.getLpRowOfWeight(1), 100),
        Case("weight column", types.getLpColOfWeight(2), 301),
        Case("offspring row", types.getLpRowOfOffspring(1), 101),
        Case("offspring column", types.getLpColOfOffspring(1), 201),
        Case("product row", types.getLpRowOfProduct(1, 0), 102),
        Case("product column", types.getLpColOfProduct(2, 0), 303),
        Case("internal row", types.getLpRowOfInternalProduct(1, 0), -1),
        Case("internal column", types.getLpColOfInternalProduct(1, 0), 203),
        Case("cash span 1 row", types.getLpRowOfCashSpan(1, 1), 105),
        Case("cash span 0 column", types.getLpColOfCashSpan(2, 0), 305),
        Case("soil type 1 row", types.getLpRowOfLand(1, 1), 107),
        Case("soil type 0 column", types.getLpColOfLand(2, 0), 307),
        Case("labour row", types.getLpRowOfLaborSpan(1, 0), 108),
        Case("labour column", types.getLpColOfLaborSpan(2, 0), 309),
        Case("entry past the last block", types.getLpRowOfLaborSpan(1, 1), -1),
    };
    for (const Case& c : cases) EXPECT_DOUBLE_EQ(c.got, c.expected) << c.what;
}

// An unknown id gets the same answers from a filled table and from one that never read a file, so
// callers need no separate check for a run without livestock.
TEST_F(LivestockTypesTest, UnknownTypesAndAnEmptyTable) {
    lsfarm read = table();
    read.readInputFromFile(fixture());
    lsfarm empty = table();  // the table of a run without livestock
    EXPECT_EQ(empty.getNumTypes(), 0);
    for (const lsfarm* types : {&read, &empty}) {
        EXPECT_EQ(types->hasType(9), 0);
        EXPECT_EQ(types->getRow0(9), -1);
        EXPECT_EQ(types->getCol0(9), -1);
        EXPECT_EQ(types->getColP(9), -1);
        EXPECT_EQ(types->getPurchasePrice(9), -1.0);
        EXPECT_EQ(types->getPurchaseAge(9), -1);
        EXPECT_EQ(types->getLifespan(9), -1);
        // An unknown type does not count as having reached its lifespan, however high the age. The
        // answer is 0 here and not the -1 that most lookups give.
        EXPECT_EQ(types->reachedLifespan(9, 50), 0);
        EXPECT_EQ(types->getLiveWeight(9, 0), -1.0);
        // -1 marks the unknown type, while 0 means a known type without offspring at that age.
        EXPECT_EQ(types->hasOffspring(9, 0), -1);
        EXPECT_EQ(types->getLpRowOfWeight(9), -1);
        EXPECT_EQ(types->getLpColOfLaborSpan(9, 0), -1);
        // The 7 is a marker: if a fill wrote to the vector in spite of the unknown type, the
        // checks after the calls would see another number.
        MatrixDouble one = filled(1, 7);
        MatrixDouble two = filled(2, 7);
        // Fills return 1 for an unknown type and 0 when done. They do not stop the run here,
        // unlike a known type asked for an age without data.
        EXPECT_EQ(types->fillCoefficients(one, 9, 0), 1);
        EXPECT_EQ(types->fillExpOffs(one, 9, 0, 0.05), 1);
        EXPECT_EQ(types->fillActPrds(one, 9, 0), 1);
        EXPECT_EQ(types->fillExpPrds(one, 9, 0, 0.05), 1);
        EXPECT_EQ(types->fillActInts(one, 9, 0), 1);
        EXPECT_EQ(types->fillExpInts(one, 9, 0, 0.05), 1);
        EXPECT_EQ(types->fillActCashDmd(two, 9, 0), 1);
        EXPECT_EQ(types->fillExpCashDmd(two, 9, 0, 0.05), 1);
        EXPECT_EQ(types->fillActLandDmd(two, 9, 0), 1);
        EXPECT_EQ(types->fillExpLandDmd(two, 9, 0, 0.05), 1);
        EXPECT_EQ(types->fillActLaborDmd(one, 9, 0), 1);
        EXPECT_EQ(types->fillExpLaborDmd(one, 9, 0, 0.05), 1);
        EXPECT_EQ(types->fillActLiveWeight(one, 9, 0), 1);
        EXPECT_EQ(types->fillExpLiveWeight(one, 9, 0, 0.05), 1);
        EXPECT_EQ(one.getValue(0, 0), 7);
        EXPECT_EQ(two.getValue(1, 0), 7);
    }
}

// Type 1 has lifespan 3, so its data cover the ages 0 to 2 and age 2 is the last one an actual
// fill accepts.
TEST_F(LivestockTypesTest, ActualFillsAddTheValuesAtTheAge) {
    lsfarm types = table();
    types.readInputFromFile(fixture());
    MatrixDouble offspring = filled(1, 0);
    // Starting from 1 tells adding from setting: the product value 30 at age 2 must give 31.
    MatrixDouble products = filled(1, 1);
    MatrixDouble internal = filled(1, 1);
    MatrixDouble cash = filled(2, 9);
    MatrixDouble land = filled(2, 0);
    MatrixDouble labour = filled(1, 0);
    MatrixDouble weight = filled(1, 0);
    EXPECT_EQ(types.fillCoefficients(offspring, 1, 2), 0);
    EXPECT_EQ(types.fillActPrds(products, 1, 2), 0);
    EXPECT_EQ(types.fillActInts(internal, 1, 2), 0);
    EXPECT_EQ(types.fillActCashDmd(cash, 1, 2), 0);
    EXPECT_EQ(types.fillActLandDmd(land, 1, 2), 0);
    EXPECT_EQ(types.fillActLaborDmd(labour, 1, 2), 0);
    EXPECT_EQ(types.fillActLiveWeight(weight, 1, 2), 0);
    EXPECT_EQ(offspring.getValue(0, 0), 2);
    EXPECT_EQ(products.getValue(0, 0), 31);  // added to what was there
    EXPECT_EQ(internal.getValue(0, 0), 1);   // its LP row is -1: not written
    // The start value 9 plus the cash demand of 7 at age 2.
    EXPECT_EQ(cash.getValue(0, 0), 16);
    EXPECT_EQ(cash.getValue(1, 0), 9);  // a value of 0 leaves the cell alone
    EXPECT_DOUBLE_EQ(land.getValue(0, 0), 0.1);
    EXPECT_DOUBLE_EQ(land.getValue(1, 0), 0.4);
    EXPECT_EQ(labour.getValue(0, 0), 6);
    EXPECT_EQ(weight.getValue(0, 0), 250);

    // Ages without data stop the run.
    EXPECT_THROW(types.fillActPrds(products, 1, 3), FatalError);
    // Age 3 equals the lifespan and is already refused by the actual fills, while getLiveWeight
    // answers -1 for the same age without stopping.
    EXPECT_EQ(fatalMessageOf([&] { types.fillActLiveWeight(weight, 1, 3); }),
              "Error: no data of livestock[1] for age[3]: lifespan is 3\n");
    // A newborn has age -1 and no data yet. hasOffspring answers 0 for it, but a fill stops the
    // run.
    EXPECT_EQ(fatalMessageOf([&] { types.fillCoefficients(offspring, 2, -1); }),
              "Error: no data of livestock[2] for age[-1]: lifespan is 2\n");
}

// An expected value is the constant yearly amount worth as much as the remaining values, that is,
// their average weighted by 1 / (1 + rate)^k for k years ahead.
TEST_F(LivestockTypesTest, ExpectedFillsSpreadTheRemainingValues) {
    lsfarm types = table();
    types.readInputFromFile(fixture());
    MatrixDouble one = filled(1, 5);
    MatrixDouble two = filled(2, 5);
    // Products 10, 20, 30 from age 0 at 10 per cent.
    types.fillExpPrds(one, 1, 0, 0.1);
    // Worked through: (10 + 20 / 1.1 + 30 / 1.21) / (1 + 1 / 1.1 + 1 / 1.21) = 52.9752 / 2.7355 =
    // 19.3656. The plain average would be 20; discounting pulls it towards the early, smaller
    // values.
    EXPECT_NEAR(one.getValue(0, 0), 19.36555891238669, 1e-9);
    // At the last age the value itself, at any rate.
    types.fillExpPrds(one, 1, 2, 0.05);
    // Only one value remains at age 2, so its weight cancels out and the rate has no influence.
    EXPECT_NEAR(one.getValue(0, 0), 30, 1e-9);
    types.fillExpLiveWeight(one, 1, 1, 0.05);
    // The result for weights of 150 and 250 at ages 1 and 2: (1.05 x 150 + 250) / 2.05 = 407.5 /
    // 2.05 = 198.78. Ages before the given one do not count.
    EXPECT_NEAR(one.getValue(0, 0), 198.780487804878, 1e-9);
    // At rate 0 from age 0 the plain average.
    types.fillExpOffs(one, 1, 0, 0.0);
    // Rate 0 is an edge case: the closed annuity formula rate / (1 - (1 + rate)^-n) would be 0 / 0
    // there, but the result has to be the average.
    EXPECT_NEAR(one.getValue(0, 0), 1.0, 1e-12);
    types.fillExpLandDmd(two, 1, 0, 0.0);
    EXPECT_NEAR(two.getValue(1, 0), 0.3, 1e-12);
    types.fillExpLaborDmd(one, 1, 1, 0.1);
    // The result for labour of 4 and 6 at ages 1 and 2: (1.1 x 4 + 6) / 2.1 = 10.4 / 2.1 = 4.952.
    EXPECT_NEAR(one.getValue(0, 0), 4.952380952380949, 1e-9);
    // Expected values are set, not added; a pair with row -1 is not written.
    MatrixDouble internal = filled(1, 5);
    types.fillExpInts(internal, 1, 0, 0.05);
    EXPECT_EQ(internal.getValue(0, 0), 5);
    // Type 2 has lifespan 2, so age 1 is its last and the two cash values come back undiscounted.
    // They replace what the land fill left in the same vector.
    types.fillExpCashDmd(two, 2, 1, 0.05);
    EXPECT_NEAR(two.getValue(0, 0), 1, 1e-12);
    EXPECT_NEAR(two.getValue(1, 0), 2, 1e-12);

    // At the lifespan every row of the block is 0, whatever its index pair.
    internal.fill(5.0);
    // Age 3 is the lifespan of type 1: nothing remains to be expected, which is a valid answer of
    // 0 and not an error as in the actual fills. The internal product with row -1, skipped at age
    // 0, is zeroed here too.
    types.fillExpInts(internal, 1, 3, 0.05);
    EXPECT_EQ(internal.getValue(0, 0), 0);
    // The vectors are refilled before each call, as a 0 left by the call before would hide a fill
    // that wrote nothing.
    two.fill(5.0);
    types.fillExpCashDmd(two, 1, 3, 0.05);
    EXPECT_EQ(two.getValue(1, 0), 0);
    one.fill(5.0);
    types.fillExpOffs(one, 2, 2, 0.05);
    EXPECT_EQ(one.getValue(0, 0), 0);
    one.fill(5.0);
    types.fillExpLiveWeight(one, 2, 2, 0.05);
    EXPECT_EQ(one.getValue(0, 0), 0);

    // Beyond the lifespan, and at a negative rate, the run stops.
    testsupport::capturedStdout([&] {
        // Age 4 is the first one refused for type 1, one year later than in the actual fills,
        // which stop at age 3.
        EXPECT_THROW(types.fillExpPrds(one, 1, 4, 0.05), FatalError);
        EXPECT_THROW(types.fillExpLiveWeight(one, 1, 4, 0.05), FatalError);
        // Age 0 has data, so the negative rate alone causes this stop.
        EXPECT_THROW(types.fillExpPrds(one, 1, 0, -0.05), FatalError);
    });
    EXPECT_EQ(fatalMessageOf([&] { types.fillExpOffs(one, 1, -1, 0.05); }),
              "Error: no data of livestock[1] for age[-1]: lifespan is 3\n");
}

TEST_F(LivestockTypesTest, OffspringBeyondTheLifespanIsWarnedAbout) {
    lsfarm types = table();
    types.readInputFromFile(fixture());
    errorLogFirstWrite = 1;
    s().setOUTDIR(dir.string());
    // At the lifespan hasOffspring answers 0 and the run goes on; the warning is the only sign of
    // the odd request. Age -1 gives 0 as well.
    EXPECT_EQ(types.hasOffspring(1, 3), 0);
    // Compares the whole buffer, so the message has to end without a line break.
    EXPECT_STREQ(errorMessageBuffer, "Warning: wrong request for 'hasOffspring'\nType[1]: Age[3] >= Lifespan[3]");
}

TEST_F(LivestockTypesTest, DataIdsAndAnchorIdsAreLookedUpApart) {
    // The anchors say type 4, the data say type 6; one cash span, one soil
    // type, one labour span and no products: five pairs.
    lsfarm types = table(1, 1, 1);
    // The lines are: the counts of products, internal products and types; the anchor with id,
    // row0, col0 and colP; the header with id, price, purchase age and lifespan; then five blocks,
    // each a row, a column and one value per year of life.
    load(types, "0 0 1\n4 7 8 9\n6 50 0 1\n1 2 3\n4 5 1\n6 7 8\n9 10 11\n12 13 14\n");
    // getRow0 searches the anchors and hasType the data, so each id is known to one side only. A
    // type gets answers from both only if its two ids agree.
    EXPECT_EQ(types.getRow0(4), 7);
    EXPECT_EQ(types.getRow0(6), -1);
    EXPECT_EQ(types.hasType(6), 1);
    EXPECT_EQ(types.hasType(4), 0);
    EXPECT_EQ(types.getLiveWeight(6, 0), 3);
    // Without products the list of pairs closes up: weight 0, offspring 1, cash 2, soil 3, labour
    // 4. The last line of the text, with row 12, is therefore the labour block.
    EXPECT_EQ(types.getLpRowOfLaborSpan(6, 0), 12);
    MatrixDouble none = filled(1, 0);
    EXPECT_EQ(types.fillActPrds(none, 6, 0), 0);  // no product blocks: nothing written
    EXPECT_EQ(none.getValue(0, 0), 0);
}

TEST_F(LivestockTypesTest, EchoFileAndListing) {
    s().setTestFlag(1);
    lsfarm types = table(1, 1, 1);
    const std::string path = temp.file("Livest.dat");
    writeFile(path, "0 0 1\n4 7 8 9\n4 50 0 1\n1 2 3\n4 5 1\n6 7 8\n9 10 11\n12 13 14\n");
    // Reading under test flag 1 also writes the echo file, so one call gives both trace lines and
    // no separate write is needed.
    const std::string printed = testsupport::capturedStdout([&] { types.readInputFromFile(path); });
    const std::string echo = (dir / "out" / "test" / "LsFarming.tst").string();
    EXPECT_EQ(printed, " Test1  --> :  Reading livestock from file: " + path +
                           "\n Test1  --> :  Writing livestock to file: " + echo + "\n");
    // The comparison fixes the number formats too: offspring is written as a whole number, the
    // other block values with six decimals, and no line break follows the last value.
    EXPECT_EQ(readFile(echo),
              "0 livestock products\n\n0 internal products\n\n1 livestock types\n\n\nLsType\trow0\tcol0\tcolP\n"
              "4\t7\t8\t9\n\n\nLsType\t4\nPP\t50.000000\nPA\t0\nSp\t1\n"
              "\n1\t2\t3.000000\n4\t5\t1\n6\t7\t8.000000\n9\t10\t11.000000\n12\t13\t14.000000");
    EXPECT_EQ(testsupport::capturedStdout([&] { types.printData(); }),
              "Livestock data for 1 types:\nNo.[0] lsID [4] PP[50.000000] n[1]\nEnd of data\n");
}

TEST_F(LivestockTypesTest, TraceReportsMissingBlocks) {
    s().setTestFlag(34);
    // With no cash and labour spans the type has only three blocks, weight, offspring and soil,
    // and the text holds exactly these. With other counts the reader would expect more pairs.
    lsfarm types = table(0, 0, 1);
    const std::string printed =
        testsupport::capturedStdout([&] { load(types, "0 0 1\n4 7 8 9\n4 50 0 1\n1 2 3\n4 5 1\n9 10 11\n"); });
    for (const char* info :
         {"\nInfo: no marketable products defined for livestock", "\nInfo: no internal products defined for livestock",
          "\nInfo: no cash spans defined for livestock", "\nInfo: no labor spans defined for livestock"})
        EXPECT_NE(printed.find(info), std::string::npos) << info;
    // The missing blocks are only reported and the reading goes on: the soil pair moves up to
    // position 2 and its row 9 is found.
    EXPECT_EQ(types.getLpRowOfLand(4, 0), 9);
}

// Positions count the values over all lines. A weight missing after the first pair stands at 3
// counts + 4 anchor values + 4 header values + 2 indices = 13. Huge counts and lifespans have to
// fail at the end of the text, like any other short file, and not at a size computed from them
// beforehand.
TEST_F(LivestockTypesTest, FaultyFilesStopTheRun) {
    struct Case {
        const char* what;
        std::string text;
        std::string message;
    };
    // One cash span, one soil type, one labour span, no products: a type of
    // lifespan 1 is the header and five pairs of one value each.
    const Case cases[] = {
        {"empty file", "", scanError(-1, 0, "lsProds")},
        {"word for a count", "0 x", scanError(0, 1, "lsInPrd")},
        {"missing type count", "0 0", scanError(-1, 2, "numTypes")},
        // The counts and lifespans refused after their read name their place.
        {"negative type count", "0 0 -2",
         "Error: not enough memory for -2 livestock indices\nRead failed in " + temp.file("Livest.dat") +
             ", line 1, at \"-2\"\n"},
        {"missing anchor", "0 0 1\n4 7 8",
         scanError(-1, 6, "lstckMilp.lsID, lstckMilp.row0, lstckMilp.col0, lstckMilp.colP")},
        {"more types than anchors", "0 0 900\n4 7 8 9\n",
         scanError(-1, 7, "lstckMilp.lsID, lstckMilp.row0, lstckMilp.col0, lstckMilp.colP")},
        {"missing type header", "0 0 1\n4 7 8 9\n4 50",
         scanError(-1, 9, "lstckData.lsID, lstckData.purchP, lstckData.purchA, lstckData.lfspan")},
        {"lifespan 0", "0 0 1\n4 7 8 9\n4 50 0 0\n",
         "Error: invalid lifespan [0] for livestock [0]\nCheck livestock input file\nRead failed in " +
             temp.file("Livest.dat") + ", line 3, at \"0\"\n"},
        {"missing pair", "0 0 1\n4 7 8 9\n4 50 0 1\n1", scanError(-1, 12, "lstckData.LProws, lstckData.LPcols")},
        {"missing weight", "0 0 1\n4 7 8 9\n4 50 0 1\n1 2", scanError(-1, 13, "lstckData.weight")},
        {"offspring not a whole number", "0 0 1\n4 7 8 9\n4 50 0 1\n1 2 3\n4 5 x",
         scanError(0, 16, "lstckData.offspr")},
        {"missing block value", "0 0 1\n4 7 8 9\n4 50 0 1\n1 2 3\n4 5 1\n6 7 8\n9 10 11\n12 13",
         scanError(-1, 25, "d")},
        {"product count larger than the file", "2147483647 0 1\n4 7 8 9\n4 50 0 1\n1 2 3\n",
         scanError(-1, 14, "lstckData.LProws, lstckData.LPcols")},
        {"lifespan larger than the file", "0 0 1\n4 7 8 9\n4 50 0 100000000\n1 2 3\n",
         scanError(-1, 14, "lstckData.weight")},
    };
    for (const Case& c : cases) {
        // A new table for each case, so that nothing a refused file left behind reaches the next
        // one.
        lsfarm types = table(1, 1, 1);
        const std::string message = refused(types, c.text);
        // Cases that spell out the "Read failed in" line are compared in full. For the others that
        // line is removed first, leaving only the scan message to match.
        const bool placed = c.message.find("Read failed in ") != std::string::npos;
        EXPECT_EQ(placed ? message : testsupport::withoutReadFailedLine(message), c.message) << c.what;
    }
    // At least one soil type is required, whereas zero cash or labour spans are accepted.
    lsfarm noSoils = table(1, 1, 0);
    EXPECT_EQ(refused(noSoils, "0 0 1\n4 7 8 9\n4 50 0 1\n"),
              "Error: invalid number of soil types [0]\nCheck basic data input file\n");
    lsfarm types = table();
    const std::string missing = temp.file("missing.dat");
    EXPECT_EQ(fatalMessageOf([&] { types.readInputFromFile(missing); }),
              "Error when reading " + missing + "\nNo such file or directory\n");
    // The folder "none" is never created: writing does not make missing directories but stops the
    // run.
    EXPECT_EQ(fatalMessageOf([&] { types.writeToFile((dir / "none" / "x.tst").string()); }),
              "Error when writing " + (dir / "none" / "x.tst").string() + "\nNo such file or directory\n");
}

// The rows and columns of the anchors and of the blocks lie inside the
// farm-household MILPs (read before the table): one outside every template
// stops the reading at the value, naming it, its file, line and field; -1
// in a block means none.
TEST_F(LivestockTypesTest, MilpRowsAndColumnsOutsideTheFarmTemplatesAreRefused) {
    // One cash span, one soil type, one labour span, no products; the
    // largest farm-household template has 20 rows and 15 columns.
    const std::string good = "0 0 1\n4 7 8 9\n4 50 0 1\n1 2 3\n4 5 1\n6 7 8\n9 10 11\n12 13 14\n";
    // The fifth argument is a callable giving the extent of the largest template. It switches on
    // the range checks that the tables of the other tests go without.
    const auto withTemplates = [] {
        return lsfarm(
            settings(), [] { return 1; }, [] { return 1; }, 1,
            [] {
                return FarmMilpExtent{20, 15};
            });
    };
    const std::string anchorLabel = "lstckMilp.lsID, lstckMilp.row0, lstckMilp.col0, lstckMilp.colP";
    const std::string pairLabel = "lstckData.LProws, lstckData.LPcols";
    struct Case {
        const char* what;
        int line;
        std::string from, to;
        // Includes the refused value itself, as it was scanned before being checked: row0 comes
        // after three counts and the id, which makes 5.
        int valuesRead;
        std::string label;
        std::string token;  // the value refused
        std::string note;   // empty: read
    };
    // Block rows and columns count from 0, so 20 rows allow 0 to 19 and 15 columns 0 to 14. The
    // anchor row0 runs from 1 to 20 because the herd rows begin at row0 - 1. The accepted anchor
    // 19, 13 with lifespan 1 takes the rows 18 and 19 and the columns 13 and 14, the last ones
    // there are.
    const Case cases[] = {
        {"row0 at the int limit", 2, "4 7", "4 2147483647", 5, anchorLabel, "2147483647",
         "The first row row0 of livestock type 4 is 2147483647, outside every farm-household MILP (the largest has "
         "20 rows): it runs from 1 to 20\n"},
        {"row0 0 (its herd row -1)", 2, "4 7", "4 0", 5, anchorLabel, "0",
         "The first row row0 of livestock type 4 is 0, outside every farm-household MILP (the largest has 20 rows): "
         "it runs from 1 to 20\n"},
        {"col0 beyond the columns", 2, "7 8", "7 15", 6, anchorLabel, "15",
         "The first column col0 of livestock type 4 is 15, outside every farm-household MILP (the largest has 15 "
         "columns): it runs from 0 to 14\n"},
        {"colP -1", 2, "8 9", "8 -1", 7, anchorLabel, "-1",
         "The product column colP of livestock type 4 is -1, outside every farm-household MILP (the largest has 15 "
         "columns): it runs from 0 to 14\n"},
        {"live-weight row beyond the rows", 4, "1 2 3", "20 2 3", 12, pairLabel, "20",
         "The MILP row of the live weight block of livestock type 4 is 20, outside every farm-household MILP (the "
         "largest has 20 rows): it runs from 0 to 19\n"},
        {"cash column at the int minimum", 6, "6 7", "6 -2147483648", 19, pairLabel, "-2147483648",
         "The MILP column of the cash span block of livestock type 4 is -2147483648, outside every farm-household "
         "MILP (the largest has 15 columns): it runs from 0 to 14\n"},
        {"the last rows and columns its block of lifespan 1 takes", 2, "4 7 8 9", "4 19 13 0", 0, "", "", ""},
        {"blocks without a row or column", 7, "9 10", "-1 -1", 0, "", "", ""},
    };
    for (const Case& c : cases) {
        bool replaced = false;
        const std::string text = testsupport::replaceOnLine(good, c.line, c.from, c.to, replaced);
        // Without this check a replacement that found no match would load the unchanged good text,
        // and the cases meant to be read would pass without testing anything.
        ASSERT_TRUE(replaced) << c.what;
        lsfarm types = withTemplates();
        if (c.note.empty()) {
            load(types, text);
            EXPECT_EQ(types.getNumTypes(), 1) << c.what;
            continue;
        }
        // The refusal is reported like a failed scan with result 0, followed by the reason and the
        // place in the file.
        EXPECT_EQ(refused(types, text), scanError(0, c.valuesRead, c.label) + c.note +
                                            testsupport::readFailedLine(temp.file("Livest.dat"), c.line, c.token))
            << c.what;
    }
    // Anchors in the MILP whose block, with the type's lifespan of 1, runs
    // past it: the herd's rows row0 - 1 and row0, the sales columns col0 and
    // col0 + 1.
    const struct {
        const char* to;
        // Both anchors pass the check of the single value, as row0 may be 20 and col0 14. Only the
        // lifespan shows the overrun: herd rows go up to row0 + lifespan - 1 = 20, sales columns
        // up to col0 + 2 x lifespan - 1 = 15.
        const char* message;
    } pastTheMilp[] = {
        {"4 20 13 0",
         "the herd rows of livestock type 4 run from row0 - 1 = 19 to row0 + lifespan - 1 = 20 (row0 20, "
         "lifespan 1), past the last row 19 of every farm-household MILP (the largest has 20 rows)\n"},
        {"4 19 14 0",
         "the sales columns of livestock type 4 run from col0 = 14 to col0 + 2 x lifespan - 1 = 15 "
         "(lifespan 1), past the last column 14 of every farm-household MILP (the largest has 15 "
         "columns)\n"},
    };
    for (const auto& c : pastTheMilp) {
        bool replaced = false;
        lsfarm types = withTemplates();
        const std::string message = refused(types, testsupport::replaceOnLine(good, 2, "4 7 8 9", c.to, replaced));
        EXPECT_NE(message.find(c.message), std::string::npos) << c.to << "\n" << message;
        EXPECT_NE(message.find("Livest.dat, line 2"), std::string::npos) << c.to << "\n" << message;
    }
    // Without the templates' extent (a table of no run) nothing is checked.
    lsfarm unchecked = table(1, 1, 1);
    bool replaced = false;
    load(unchecked, testsupport::replaceOnLine(good, 2, "4 7", "4 2147483647", replaced));
    // The value comes back unchanged, so a table built without the extent leaves the range of its
    // anchors to its user.
    EXPECT_EQ(unchecked.getRow0(4), 2147483647);
}

TEST_F(LivestockTypesTest, FailedScanWritesTheEchoUnderTestFlagOne) {
    s().setTestFlag(1);
    lsfarm types = table(1, 1, 1);
    testsupport::capturedStdout([&] {
        // The text ends after the first index pair, so 13 values are read and the weight is the
        // one missing.
        EXPECT_EQ(testsupport::withoutReadFailedLine(refused(types, "0 0 1\n4 7 8 9\n4 50 0 1\n1 2")),
                  scanError(-1, 13, "lstckData.weight"));
    });
    const std::string echo = readFile((dir / "out" / "test" / "LsFarming.tst").string());
    // rfind with position 0 returns 0 only if the echo begins with this text. The counts and
    // anchors read before the failure must be there; what comes after them is left open.
    EXPECT_EQ(
        echo.rfind("0 livestock products\n\n0 internal products\n\n1 livestock types\n\n\nLsType\trow0\tcol0\tcolP\n"
                   "4\t7\t8\t9\n",
                   0),
        0u);
}
