// The land-market parameter file: which values each land-market mode reads,
// the defaults it leaves, the echo file, and the refusals at set-up.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "TestSupport.h"
#include "base/LandMarketParameters.h"
#include "landscape/parcelGroup.h"
#include "markets/LandMarketFile.h"

using testsupport::fatalMessageOf;
using testsupport::readFile;
using testsupport::writeFile;

namespace {
// Checks how the land-market parameter file is parsed under the different land-market modes. Each
// test writes a small text file into a temporary directory, has it parsed, and then queries the
// parameters through free getter functions, so the parsed values are state shared outside the
// fixture. The texts share a layout: seven leading integers, then a block that depends on the
// mode, then one standard rent per soil type. With test flag 1 the reader also writes an echo
// file, which two tests compare character by character.
class LandMarketFileTest : public testsupport::TempDirTest {
protected:
    LandMarketFileTest() : TempDirTest("landmarket") {}
    void SetUp() override {
        std::filesystem::create_directories(dir / "input/dat");
        std::filesystem::create_directories(dir / "out/test");
        s().setINDIR(dir.string());
        s().setOUTDIR(dir.string());
        // The name is the prefix of the input file, so it has to match the lmLandMarkets.dat that
        // path() builds.
        s().setSimulationName("lm");
        // Two soil types mean that a complete text ends with two standard rents, read back as soil
        // types 0 and 1.
        s().setTypen(2);
    }
    std::string path() const { return (dir / "input/dat/lmLandMarkets.dat").string(); }
    void read(int mode, const std::string& text) {
        // The mode is set before the read because it decides which values are expected after the
        // seven integers.
        s().setLandmMdl(mode);
        writeFile(path(), text);
        readLandMarketParameters(settings());
    }
};
}  // namespace

TEST_F(LandMarketFileTest, DefaultsWithoutAFile) {
    EXPECT_EQ(getSellForCash(), 1);
    EXPECT_EQ(getRentalActivity(), 0);
    EXPECT_EQ(getBidMaxDistance(), -1);
    EXPECT_EQ(getBidDuration(), -1);
    EXPECT_DOUBLE_EQ(getRentPriceCoeff(), 0.5);
    EXPECT_DOUBLE_EQ(getBidPriceCoeff(), 0.5);
    EXPECT_DOUBLE_EQ(getMinBidRelative(), -1.0);
    EXPECT_DOUBLE_EQ(getStandardLandRent(0), 0.0);
    // The setter hands back the value it stored, so both the result and the later getter give 7.
    EXPECT_EQ(setLoopsRentIn(7), 7);
    EXPECT_EQ(getLoopsRentIn(), 7);
}

TEST_F(LandMarketFileTest, ModeOneReadsTheSevenIntegersAndTheRents) {
    read(1, "0  1 1 0 5 3 8  120.5 130.25");
    EXPECT_EQ(getSellForCash(), 0);
    EXPECT_EQ(getExistingContracts(), 1);
    EXPECT_EQ(getRentalActivity(), 1);
    EXPECT_EQ(getNoRentOut(), 0);
    EXPECT_EQ(getLoopsRentOut(), 5);
    EXPECT_EQ(getBidDuration(), 3);
    EXPECT_EQ(getBidMaxDistance(), 8);
    // Mode 1 goes from the seven integers straight to the rents, so the auction values keep their
    // default of -1.
    EXPECT_DOUBLE_EQ(getMinBidRelative(), -1.0);
    EXPECT_DOUBLE_EQ(getStandardLandRent(0), 120.5);
    EXPECT_DOUBLE_EQ(getStandardLandRent(1), 130.25);
}

TEST_F(LandMarketFileTest, ModesTwoAndThreeReadTheAuctionValuesAndEcho) {
    s().setTestFlag(1);
    // After the 8 come relative minimum bid 0.5, markup 1.2, markdown 0.8 and 4 rent-in loops,
    // then the rents 100 and 200; 999 is left unread.
    read(3, "1  0 1 0 5 3 8  0.5 1.2 0.8 4  100 200  999 extra values are ignored");
    EXPECT_DOUBLE_EQ(getMinBidRelative(), 0.5);
    EXPECT_DOUBLE_EQ(getMarkupRentOut(), 1.2);
    EXPECT_DOUBLE_EQ(getMarkdownRentIn(), 0.8);
    EXPECT_EQ(getLoopsRentIn(), 4);
    EXPECT_DOUBLE_EQ(getStandardLandRent(1), 200.0);
    const std::string echo = (dir / "out/test/LandMarkets.tst").string();
    // The three bid limits that the text does not supply are echoed as -1, and the standard rents
    // do not appear at all.
    EXPECT_EQ(readFile(echo), "File:\t" + echo +
                                  "\n\nMINBID_RELATIVE\t0.500000\nMINBID_ABSOLUTE\t-1.000000"
                                  "\nMAXBID_RELATIVE\t-1.000000\nMAXBID_ABSOLUTE\t-1.000000"
                                  "\nMARKUP_RENTOUT\t1.200000\nMARKDOWN_RENTIN\t0.800000\nLOOPS_RENTOUT\t5"
                                  "\nLOOPS_RENTIN\t4\nBID_MAXDISTANCE\t8\nBID_DURATION\t3"
                                  "\nEXISTING_CONTRACTS\t0\nRENTAL_ACTIVITY\t1"
                                  "\n-------------------------------------------------------\n");
}

TEST_F(LandMarketFileTest, ModeFourReadsTheParcelGroupValues) {
    s().setTestFlag(1);
    // The eight values from 25 to 1 belong to mode 4 and are checked below in file order; 10 and
    // 20 are the rents.
    read(4, "1  0 1 0 5 3 8  25 1 2 0.4 1 0.6 0.2 1  10 20");
    EXPECT_EQ(getMaxParcelGroupSize(), 25);
    EXPECT_EQ(getParcelGroupDiagonal(), 1);
    EXPECT_EQ(getMinParcelGroupSize(), 2);
    EXPECT_DOUBLE_EQ(getRentPriceCoeff(), 0.4);
    EXPECT_EQ(getCalcMaxDistanceFromPlot(), 1);
    EXPECT_DOUBLE_EQ(getBidPriceCoeff(), 0.6);
    EXPECT_DOUBLE_EQ(getBidProbOthers(), 0.2);
    EXPECT_EQ(getAssetsWithLand(), 1);
    EXPECT_DOUBLE_EQ(getMinBidRelative(), -1.0);
    EXPECT_EQ(getLoopsRentIn(), -1);
    const std::string echo = (dir / "out/test/LandMarkets.tst").string();
    // In mode 4 the echo holds only its header line.
    EXPECT_EQ(readFile(echo), "File:\t" + echo + "\n");
}

TEST_F(LandMarketFileTest, Refusals) {
    EXPECT_EQ(fatalMessageOf([&] {
                  // The reader is called directly here, since read() would first create the file
                  // whose absence is being tested.
                  s().setLandmMdl(2);
                  readLandMarketParameters(settings());
              }),
              "Error when opening " + path() + "\nNo such file or directory\n");
    // One standard rent too few: the scan check of the last soil type.
    EXPECT_NE(
        fatalMessageOf([&] { read(2, "1  0 1 0 5 3 8  0.5 1.2 0.8 4  100"); }).find("Standard land rent, soil type 1"),
        std::string::npos);
    // The x stands in fifth place, which is the rent-out loop count, so the message must name that
    // variable.
    EXPECT_NE(fatalMessageOf([&] { read(3, "1  0 1 0 x"); }).find("LMLOOPS_RENTOUT"), std::string::npos);
    // A running market whose contracts would last less than one period.
    EXPECT_NE(fatalMessageOf([&] {
                  read(2, "1  0 1 0 5 -1 8  0.5 1.2 0.8 4  100 200");
              }).find("BID_DURATION (LMCONTRACT_DURATION) is -1"),
              std::string::npos);
    // Existing contracts cannot be applied with irrigation switched on.
    s().setWithIrrigation(1);
    // Existing contracts are 1 and rental activity is 0, so the duration of -1 does not trigger
    // the previous refusal and the irrigation message is the one reported.
    EXPECT_EQ(fatalMessageOf([&] { read(2, "1  1 0 0 5 -1 8  0.5 1.2 0.8 4  100 200"); }),
              "Error: Function <receivePlotRentedIn> not yet implemented for irrigation\n");
}
