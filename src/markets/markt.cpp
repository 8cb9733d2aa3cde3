// The market's data, its file and the echo of it.
#include "markets/markt.h"
#include "base/OutputFile.h"

#include <algorithm>
#include <cstdio>

#include "base/ErrorChannel.h"
#include "base/SettingsHandler.h"
#include "markets/MarketFlags.h"

// The braces fill MarketSettings by position, so the getters must follow the order of its fields.
// Swapping two of the int switches would still compile.
MarketSettings MarketSettings::fromRun(const SettingsHandler& runSettings) {
    return {runSettings.getConsMdl(), runSettings.getPermcMdl(), runSettings.getLivstMdl(), runSettings.getWaehrung()};
}

// The switches are copied, but the run settings and the calendar are kept as references, so both
// must outlive the market.
markt::markt(int marketIndex, const MarketSettings& switches, const SettingsHandler& runSettings,
             const TimeHandler& calendar)
    : marketIndex(marketIndex), switches(switches), runSettings(runSettings), calendar(calendar) {}

markt::~markt() = default;

// The market index keeps the echoes of several markets apart: name PriceData in market 2 ends in
// PriceData_M2.tst.
std::string markt::testFileName(const std::string& name) const {
    return formatText("%s/out/test/%s_M%d.tst", runSettings.getOUTDIR().c_str(), name.c_str(), marketIndex);
}

// Rows, columns and activities are read as ints but stored in one-column matrices of doubles. The
// cast back loses nothing, because a double holds every 32-bit int exactly.
int markt::getPenaltyLpRow(int k) const { return static_cast<int>(penaltyLpRows.getValue(k)); }
int markt::getPenaltyLpCol(int k) const { return static_cast<int>(penaltyLpColumns.getValue(k)); }
int markt::getPenaltyLpActivity(int k) const { return static_cast<int>(penaltyLpActivities.getValue(k)); }
double markt::getPenaltyDelay(int k) const { return penaltyDelays.getValue(k); }

// The groups are filled only by readEndogenousBlock. In a market with given prices the vector
// stays empty and each commodity yields -1, the same answer as for an index out of range.
int markt::getPriceGroup(int commodity) const {
    if (commodity < 0 || commodity >= static_cast<int>(priceGroup.size())) return -1;
    return priceGroup[static_cast<std::size_t>(commodity)];
}

// ---------------------------------------------------------------------------
// Reading

void markt::checkScanResult(int result, const char* label) const {
    // A positive result is the number of values scanned and is added to the running count. Zero or
    // a negative result (end of file, for example) takes the failure path below.
    if (result > 0) {
        setNumVarsRead(getNumVarsRead() + result);
        return;
    }
    formatScanFailure(result, label);
    // The message is copied before the echo runs, so that nothing the echo does can change what is
    // reported at the end.
    const std::string message = currentErrorMessage();
    if (runSettings.getTestFlag(marketflags::kEcho)) echoAfterFailedScan();
    // The text goes through "%s" so that a percent sign inside it is not taken as a format.
    fail("%s", message.c_str());
}

void markt::echoAfterFailedScan() const {
    // The market is only partly filled at this point. writeToFile copes with that by looping over
    // the entries its vectors hold rather than over the counts announced in the file.
    const std::string name = testFileName("PriceData");
    std::printf(" Test1  --> :  Writing price data to file: %s\n", name.c_str());
    writeToFile(name);
}

int markt::readInt(const char* label) {
    int value = 0;
    // The check counts the value or stops the run, so callers use the result without a test of
    // their own.
    checkScanResult(scanInt(file.get(), value), label);
    return value;
}

double markt::readDouble(const char* label) {
    double value = 0.0;
    checkScanResult(scanDouble(file.get(), value), label);
    return value;
}

namespace {
// Stops the read when the rest of the file cannot hold the values that a
// count just read announces, before anything is sized with it.
void checkFileHolds(std::FILE* file, const std::string& path, long long values, const char* what) {
    // A count of zero or less announces nothing to read and passes; whether such a count is
    // acceptable is decided by the caller.
    if (values <= 0 || fileCanHold(file, values)) return;
    fail(
        "Error: %s: at least %lld more values expected, more than the rest of %s can hold\nCheck "
        "market input file\n",
        what, values, path.c_str());
}

// Taking long long parameters widens the int counts before they are multiplied: 100000 x 100000 is
// 10000000000, which would overflow a 32-bit int.
long long product(long long a, long long b) { return a * b; }
}  // namespace

void markt::readMatrix(MatrixDouble& m, int rows, int cols, double fill, const char* label) {
    // The check comes before the resize, so an absurd count ends in a message instead of a huge
    // allocation. A table without rows or columns needs no values and skips it.
    if (rows > 0 && cols > 0) checkFileHolds(file.get(), filePath, product(rows, cols), label);
    m.resizeAndFill(rows, cols, fill);
    m.readValues(file.get(), label);
}

// A negative price cannot mean a price: each is said once (its row and
// round) and used as read. `row` names a row before its number ("sales
// price of commodity").
void markt::warnOfNegativePrices(const MatrixDouble& prices, const char* row) const {
    for (int r = 0; r < prices.rows(); ++r)
        for (int c = 0; c < prices.cols(); ++c)
            if (prices.getValue(r, c) < 0.0)
                warnOutsideMeaning(filePath, formatText("%s %d, round %d", row, r, c), prices.getValue(r, c),
                                   "0 or more");
}

// A price enters the households' MILP as an objective coefficient: one that no
// MILP can take is refused at its line (the table was read last, each of its
// rows `valuesPerRow` values of the file).
void markt::refuseUnroundablePrices(const MatrixDouble& prices, int valuesPerRow, const char* row) const {
    refuseBeyondMilpRounding(
        file.get(), filePath, prices, valuesPerRow,
        [row](int r, int c) { return formatText("the %s %d, round %d", row, r, c); },
        "a price enters the households' MILP as an objective coefficient");
}

// The order of the reads is the file format, so a block can't be moved without changing the files.
// Call this once per market: vectors such as typePayment are appended to, and counters such as
// numTradables and numType3Payments are increased, without being cleared first.
void markt::readInputFromFile(const std::string& path) {
    using namespace marketflags;
    // The count that checkScanResult adds to starts again for this market file.
    setNumVarsRead(0);
    if (runSettings.getTestFlag(kEcho)) std::printf(" Test1  --> :  Reading market from file: %s\n", path.c_str());
    if (runSettings.getTestFlag(kMarketFile)) std::printf("test34 -->      Reading market file: <%s>\n", path.c_str());
    fileExists(path, true);
    // Kept as a member because the helpers name the file in their warnings and errors.
    filePath = path;
    file = openInputFile(path);
    if (!file) {
        failOpening("Error when opening %s\n", path.c_str());
    }

    // Two counts under one label, each checked on its own.
    checkScanResult(scanInt(file.get(), numRounds), "NumRounds NumCommodities");
    checkScanResult(scanInt(file.get(), numCommod), "NumRounds NumCommodities");
    endogenousPrices = readInt("endogenousPrices");
    if (runSettings.getTestFlag(kMarketFile))
        std::printf(
            "test34 -->      NumRounds: %d  NumCommodities: %d  endogenousPrices: %d\n"
            "test34 -->      Price matrix: %d x %d\n",
            numRounds, numCommod, endogenousPrices, numCommod, numRounds);

    // Given prices have one row per commodity and one column per round: 3 commodities over 10
    // rounds take 30 values. With endogenousPrices 1 the table is built in readEndogenousBlock
    // instead; another value reads neither.
    if (endogenousPrices == 0 && numCommod > 0) {
        readMatrix(pricePaths, numCommod, numRounds, -1.0, "sales prices (Market)");
        warnOfNegativePrices(pricePaths, "sales price of commodity");
        // This has to follow the read of the price table directly, because the line of a refused
        // price is worked out from the current read position.
        refuseUnroundablePrices(pricePaths, numRounds, "sales price of commodity");
        if (runSettings.getTestFlag(kMarketFile)) {
            std::printf("            DONE. Price matrix read:\n");
            pricePaths.write(stdout);
        }
    }
    if (endogenousPrices == 1) readEndogenousBlock();

    numberProductionCosts = readInt("Number of changing production costs");
    if (runSettings.getTestFlag(kMarketFile))
        std::printf("test34 -->      Number of changing production costs: %d\n", numberProductionCosts);
    if (numberProductionCosts > 0) {
        // Each item consists of an activity, a type and one factor per round, hence numRounds + 2:
        // 4 items over 10 rounds need 48 values. The LL suffix makes the addition 64-bit as well.
        checkFileHolds(file.get(), filePath, product(numberProductionCosts, numRounds + 2LL),
                       "Number of changing production costs");
        relativeCosts.resizeAndFill(numberProductionCosts, numRounds, -1.0);
        for (int i = 0; i < numberProductionCosts; ++i) {
            // Item i is spread over entry i of the two vectors and row i of relativeCosts, so
            // these must stay in step.
            activityIndexInLp.push_back(readInt("activityIndexInLp"));
            // try_emplace leaves an existing entry alone, so the first item wins when an activity
            // is listed twice: with activity 17 in items 0 and 3, the map gives 0.
            firstItemOfActivity.try_emplace(activityIndexInLp.back(), i);
            typeOfProductionCost.push_back(readInt("typeOfProductionCost"));
            for (int r = 0; r < numRounds; ++r) relativeCosts.setValue(i, r, readDouble("Relative Costs"));
        }
    }

    numberPayments = readInt("numberPayments");
    if (runSettings.getTestFlag(kMarketFile)) std::printf("test34 -->      numberPayments: %d\n", numberPayments);
    if (numberPayments == 0) {
        // A file without payments is accepted only if all three model switches are 0. Otherwise
        // the run stops here, and the message gives the line and the switches.
        if (switches.consMdl == 0 && switches.permcMdl == 0 && switches.livstMdl == 0) {
            if (runSettings.getTestFlag(kEcho)) {
                warn("Info: scenario with basic consumption and without permament crops or livestock\n");
            }
        } else {
            fail(
                "Error: number of earnings set to zero in market input file\nWorks only with basic "
                "consumption and without permament crops and livestock\n%s, line %lld: numberPayments is 0 under "
                "CONS_MDL %d, PERMC_MDL %d and LIVST_MDL %d\n",
                filePath.c_str(), lineOfReadPosition(file.get()), switches.consMdl, switches.permcMdl,
                switches.livstMdl);
        }
    } else if (numberPayments > 0) {
        checkFileHolds(file.get(), filePath, numberPayments, "numberPayments");
        for (int k = 0; k < numberPayments; ++k) {
            const int type = readInt(formatText("typePayment %d", k).c_str());
            typePayment.push_back(type);
            if (runSettings.getTestFlag(kMarketFile)) std::printf("%d\t", type);
            // The position is stored only while the counter is still 0. Types 1, 3, 2, 3 give a
            // first position of 1 and a count of 2. Without a type 3 both stay 0, so the position
            // means something only when the count is positive.
            if (type == 3) {
                if (numType3Payments == 0) firstType3Payment = k;
                ++numType3Payments;
            }
        }
        if (runSettings.getTestFlag(kMarketFile)) std::printf("\n");
    }

    timePenalties = readInt("timePenalties");
    if (timePenalties > 0) {
        // A penalty takes four values: row, column, activity and delay. Three penalties therefore
        // need 12.
        checkFileHolds(file.get(), filePath, product(timePenalties, 4), "timePenalties");
        // Unread entries are recognisable in an echo after a failed scan: the indices start at -1,
        // the delays at 0.
        penaltyLpRows.resizeAndFill(timePenalties, 1, -1.0);
        penaltyLpColumns.resizeAndFill(timePenalties, 1, -1.0);
        penaltyLpActivities.resizeAndFill(timePenalties, 1, -1.0);
        penaltyDelays.resizeAndFill(timePenalties, 1, 0.0);
        for (int k = 0; k < timePenalties; ++k) {
            penaltyLpRows.setVectorValue(k, readInt("penalty lpRow"));
            penaltyLpColumns.setVectorValue(k, readInt("penalty lpCol"));
            penaltyLpActivities.setVectorValue(k, readInt("penalty lpAct"));
            penaltyDelays.setVectorValue(k, readDouble("penalty delay"));
        }
    }

    numberFuturePrices = readInt("Future prices");
    if (runSettings.getTestFlag(kMarketFile)) std::printf("         number of future prices: %d\n", numberFuturePrices);
    // Unlike the payments above, this depends only on the perennial crop and livestock switches;
    // the consumption model plays no part.
    if (numberFuturePrices == 0 && (switches.permcMdl != 0 || switches.livstMdl != 0)) {
        fail(
            "Error: number of future prices set to zero in market input file\nWorks only without "
            "permament crops and livestock\n%s, line %lld: the number of future prices is 0 under PERMC_MDL %d and "
            "LIVST_MDL %d\n",
            filePath.c_str(), lineOfReadPosition(file.get()), switches.permcMdl, switches.livstMdl);
    }
    if (numberFuturePrices > 0) {
        // Each row holds its LP column followed by one price per round: 5 future prices over 10
        // rounds take 5 x 11 = 55 values.
        checkFileHolds(file.get(), filePath, product(numberFuturePrices, numRounds + 1LL), "Future prices");
        futurePrices.resizeAndFill(numberFuturePrices, numRounds, -1.0);
        for (int k = 0; k < numberFuturePrices; ++k) {
            // Entry k here belongs to row k of futurePrices.
            futurePriceColumns.push_back(readInt("coLP"));
            for (int r = 0; r < numRounds; ++r)
                futurePrices.setValue(k, r, readDouble("Future prices over simulation"));
        }
        warnOfNegativePrices(futurePrices, "future price");
        // The LP column in front of the prices counts as a value of the row, hence numRounds + 1,
        // where the sales prices pass numRounds.
        refuseUnroundablePrices(futurePrices, numRounds + 1, "future price");
    }

    // The basic model ends the file with three numbers, the advanced one with a whole block. For
    // another switch value nothing more is read.
    if (switches.consMdl == 0) {
        extCons = readDouble("extCons");
        minCons = readDouble("minCons");
        if (minCons < 0.0) warnOutsideMeaning(filePath, "minimum consumption", minCons, "0 or more");
        forCons = readDouble("forCons");
    } else if (switches.consMdl == 1) {
        readConsumptionBlock();
    }

    // The input is closed before the echo is written; readInt, readDouble and readMatrix can't be
    // used after this.
    file.reset();
    if (runSettings.getTestFlag(kEcho)) {
        const std::string name = testFileName("PriceData");
        std::printf(" Test1  --> :  Writing market to file: %s\n", name.c_str());
        writeToFile(name);
    }
}

// Reads two commodity-by-round tables, then three values per commodity, and last the tables whose
// sizes depend on the groups counted on the way. It needs numCommod and numRounds to be read
// already.
void markt::readEndogenousBlock() {
    LpColumnFirstTradablePrice = readInt("LpColumnFirstTradablePrice");
    LpColumnFirstFoodCategoryPrice = readInt("LpColumnFirstFoodCategoryPrice");
    LpColumnFirstOwnConsumptionPrice = readInt("LpColumnFirstOwnConsumptionPrice");
    readMatrix(reservationPrices, numCommod, numRounds, -1.0, "reservation prices (Market, endogenous prices)");
    warnOfNegativePrices(reservationPrices, "reservation price of commodity");
    readMatrix(priceFlexibilities, numCommod, numRounds, -1.0, "price flexibilities (Market, endogenous prices)");
    // Three values per commodity: group, minimum price and calibration factor.
    checkFileHolds(file.get(), filePath, product(numCommod, 3), "priceGroup");
    minimumPrices.resizeAndFill(numCommod, 1, 0.0);
    priceCalibrationFactors.resizeAndFill(numCommod, 1, 0.0);
    for (int c = 0; c < numCommod; ++c) {
        const int group = readInt("priceGroup");
        priceGroup.push_back(group);
        // Groups 1 and 2 are counted together, 4 and 5 each on their own, and other groups
        // nowhere. Groups 1, 2, 4, 5, 5 give 2 tradables, 1 food luxury and 2 own-consumption
        // prices.
        if (group == 1 || group == 2) ++numTradables;
        if (group == 4) ++numFoodLuxuries;
        if (group == 5) ++numOwnConsumptionPrices;
        minimumPrices.setVectorValue(c, readDouble("minimumPrices"));
        if (minimumPrices.getValue(c) < 0.0)
            warnOutsideMeaning(filePath, "minimum price of commodity " + std::to_string(c), minimumPrices.getValue(c),
                               "0 or more");
        priceCalibrationFactors.setVectorValue(c, readDouble("priceCalibrationFactors"));
    }
    numberFoodCategories = readInt("numberFoodCategories");
    // The row counts of this table and the next come from the loop above, so the groups must be
    // read first.
    readMatrix(priceWeights, numTradables, numberFoodCategories, -1.0, "price weights (Market)");
    readMatrix(referencePriceIds, numOwnConsumptionPrices, 1, -1.0, "reference price ID (Market)");
    // One row per tradable, not per commodity as in pricePaths.
    tradedQuantities.resizeAndFill(numTradables, numRounds, 0.0);
    pricePaths.resizeAndFill(numCommod, numRounds, 0.0);
    // Only round 0 gets a price here, the reservation price. The later rounds keep 0 until a price
    // is set for them.
    for (int c = 0; c < numCommod; ++c) pricePaths.setValue(c, 0, reservationPrices.getValue(c, 0));
}

// The logit switch, read first, decides which fields the file contains. Fields of the variant not
// chosen keep their defaults, such as -1 for sColU or lRowB, so users must look at logit before
// relying on them.
void markt::readConsumptionBlock() {
    logit = readInt("logit");
    if (logit != 0) {
        minExpenditurePerMJ = readDouble("minExpenditurePerMJ");
        lRowB = readInt("lRowB");
        lColB = readInt("lColB");
    }
    incR = readInt("incR");
    // These three are present only without logit; the counterparts lRowB and lColB were read
    // above.
    if (logit == 0) {
        sColU = readInt("sColU");
        sRowB = readInt("sRowB");
        sColB = readInt("sColB");
    }
    sRowS = readInt("sRowS");
    sColS = readInt("sColS");
    sNumS = readInt("sNumS");
    // The length was read just before, so sNumS must stay ahead of its vector. The same holds for
    // the other counts and tables in this block.
    readMatrix(sVecS, 1, sNumS, 0.0, "sVecS (Market, advanced consumption)");
    if (logit != 0) {
        pAlfa = readDouble("pAlfa");
        pGamm = readDouble("pGamm");
        pDelta = readDouble("pDelta");
    }
    sAlfa = readDouble("sAlfa");
    sBeta = readDouble("sBeta");
    sGamm = readDouble("sGamm");
    sDelt = readDouble("sDelt");

    fNumS = readInt("fNumS");
    fNum2 = readInt("fNumS");
    fColS = readInt("fColS");
    fRowH = readInt("fRowH");
    fColH = readInt("fColH");
    fAlfa = readDouble("fAlfa");
    readMatrix(fBeta, 1, fNumS, 0.0, "fBeta (Market, advanced consumption)");
    fGamm = readDouble("fGamm");

    iNumF = readInt("iNumF");
    iNumS = readInt("iNumS");
    iRowH = readInt("iRowH");
    iColH = readInt("iColH");
    iRowP = readInt("iRowP");
    iColP = readInt("iColP");
    iRowS = readInt("iRowS");
    iColS = readInt("iColS");
    readMatrix(iAlfa, 1, iNumF, 0.0, "iAlfa (Market, advanced consumption)");
    // iBeta and iGamma have one row per round, whereas iAlfa and iDelta are a single row for all
    // rounds. Rounds are rows here but columns in the price tables.
    readMatrix(iBeta, numRounds, iNumS, 0.0, "iBeta (Market, advanced consumption)");
    readMatrix(iGamma, numRounds, iNumF, 0.0, "iGamma (Market, advanced consumption)");
    readMatrix(iDelta, 1, iNumF, 0.0, "iDelta (Market, advanced consumption)");

    pNumG = readInt("pNumG");
    // Checked before pNumG sizes anything: with 8 commodities, 0 to 8 are accepted and 9 stops the
    // run.
    if (pNumG < 0 || pNumG > numCommod) {
        fail(
            "Error: inconsistent market inputfile\nNumber of consumption goods %d\n%s, line %lld: pNumG is %d; the "
            "market has %d commodities\n",
            pNumG, filePath.c_str(), lineOfReadPosition(file.get()), pNumG, numCommod);
    }
    checkFileHolds(file.get(), filePath, product(pNumG, 2), "pNumG");
    // The file lists all rows first and then all columns, so this takes two loops. pRows[g],
    // pCols[g] and column g of pMatP describe the same good.
    for (int g = 0; g < pNumG; ++g) pRows.push_back(readInt("pRows"));
    for (int g = 0; g < pNumG; ++g) {
        pCols.push_back(readInt("pCols"));
        // For a column that occurs more than once the map keeps the first position, as a search
        // from the front of pCols would.
        firstPositionOfColumn.try_emplace(pCols.back(), g);
    }
    readMatrix(pMatP, numRounds, pNumG, 0.0, "pMatP (Market, advanced consumption)");
    numNtr = readInt("numNtr");
}

// ---------------------------------------------------------------------------
// Echo

void markt::writeToFile(const std::string& path) const {
    // Runs after a complete read and also after a failed scan, so it must work on a partly filled
    // market. The echo has headings and puts the payments before the production costs, the reverse
    // of the input order, so it can't serve as a market file.
    OutputFile handle(path, "w");
    if (!handle) {
        failWriting("Error when writing %s\n", path.c_str());
    }
    std::FILE* out = handle.get();
    std::fprintf(out, "NumRounds[%d] NumCommodities[%d] EndogeneousPrices[%d]\n\n", numRounds, numCommod,
                 endogenousPrices);
    if (endogenousPrices == 0 && numCommod > 0) {
        std::fprintf(out, "\nPrice paths\n");
        pricePaths.write(out);
    }
    if (endogenousPrices == 1 && numCommod > 0) {
        std::fprintf(out, "LpColumnFirstTradablePrice\t%d\n", LpColumnFirstTradablePrice);
        std::fprintf(out, "LpColumnFirstFoodCategoryPrice\t%d\n", LpColumnFirstFoodCategoryPrice);
        std::fprintf(out, "LpColumnFirstOwnConsumptionPrice\t%d\n", LpColumnFirstOwnConsumptionPrice);
        std::fprintf(out, "\n\nAlpha coefficients\n");
        reservationPrices.write(out);
        std::fprintf(out, "\nBeta coefficients\n");
        priceFlexibilities.write(out);
        std::fprintf(out, "\nPrice groups, minimum prices and calibration factors\n");
        // Looping over the groups actually read keeps a partial echo within bounds. If the minimum
        // price of commodity 3 fails to scan, four lines appear, the last with zeros for both
        // values.
        for (std::size_t c = 0; c < priceGroup.size(); ++c) {
            const int i = static_cast<int>(c);
            std::fprintf(out, "%d\t", priceGroup[c]);
            std::fprintf(out, "%f\t", i < minimumPrices.length() ? minimumPrices.getValue(i) : 0.0);
            std::fprintf(out, "%f\n", i < priceCalibrationFactors.length() ? priceCalibrationFactors.getValue(i) : 0.0);
        }
        std::fprintf(out, "\nPrice weights for %d tradable prices\n", numTradables);
        priceWeights.write(out);
        std::fprintf(out, "\n");
        std::fprintf(out, "\nReference price IDs\n");
        referencePriceIds.write(out);
        std::fprintf(out, "\n");
    }

    std::fprintf(out, "\nNumber of payments\t%d\n", numberPayments);
    if (!typePayment.empty()) {
        std::fprintf(out, "Type of payments\n");
        for (const int type : typePayment) std::fprintf(out, "%d\t", type);
    }

    std::fprintf(out, "\n\nNumber of changing production costs\t%d\n\n", numberProductionCosts);
    // The vector's size is used instead of numberProductionCosts, which may announce more items
    // than were read.
    for (std::size_t i = 0; i < activityIndexInLp.size(); ++i) {
        std::fprintf(out, "ProductionCost[%d]\t", static_cast<int>(i));
        std::fprintf(out, "%d\t", activityIndexInLp[i]);
        // An activity is stored before its type is read, so after a failed scan of the type this
        // vector is one entry shorter and -1 is printed.
        std::fprintf(out, "%d\t", i < typeOfProductionCost.size() ? typeOfProductionCost[i] : -1);
        relativeCosts.writeRowPart(out, static_cast<int>(i));
        std::fprintf(out, "\n");
    }

    std::fprintf(out, "\n\nNumber of time preference penalties\t%d\n\n", timePenalties);
    // The matrices are sized before their values are read. After a failed scan the rows not yet
    // reached show their fill values, -1 for the indices and 0 for the delay.
    for (int k = 0; k < penaltyLpRows.length(); ++k)
        std::fprintf(out, "%d\t%d\t%d\t%f\n", getPenaltyLpRow(k), getPenaltyLpCol(k), getPenaltyLpActivity(k),
                     getPenaltyDelay(k));

    std::fprintf(out, "\n\nFuture prices:\t%d", numberFuturePrices);
    if (numberFuturePrices > 0) {
        std::fprintf(out, "\n");
        // Again only the rows whose LP column has been read are printed.
        for (std::size_t k = 0; k < futurePriceColumns.size(); ++k) {
            std::fprintf(out, "%d\t", futurePriceColumns[k]);
            futurePrices.writeRowPart(out, static_cast<int>(k));
            std::fprintf(out, "\n");
        }
    }

    std::fprintf(out, "\n\nInput data for consumption module\n");
    // Follows the same switches as the reader, including logit below, so that only fields the file
    // supplies are listed. With a switch other than 0 or 1 the heading stands alone.
    if (switches.consMdl == 0) {
        std::fprintf(out, "%f\n%f\n%f\n", extCons, minCons, forCons);
    } else if (switches.consMdl == 1) {
        if (logit != 0)
            std::fprintf(out, "\n\nVariables needed for logit model:\n%f%d%d", minExpenditurePerMJ, lRowB, lColB);
        std::fprintf(out, "\nIncome transfer row:\n%d\n", incR);
        std::fprintf(out, "\n\nSavings part:\n");
        if (logit == 0) std::fprintf(out, "%d\n%d\n%d\n", sColU, sRowB, sColB);
        std::fprintf(out, "%d\n%d\n%d\n", sRowS, sColS, sNumS);
        sVecS.write(out);
        if (logit != 0) std::fprintf(out, "%f\n%f\n%f\n", pAlfa, pGamm, pDelta);
        std::fprintf(out, "%f\n%f\n%f\n%f\n", sAlfa, sBeta, sGamm, sDelt);
        std::fprintf(out, "\n\nFood-nonfood part:\n");
        std::fprintf(out, "%d\n%d\n%d\n%d\n%d\n", fNumS, fNum2, fColS, fRowH, fColH);
        std::fprintf(out, "%f\n", fAlfa);
        std::fprintf(out, "\n");
        fBeta.write(out);
        std::fprintf(out, "\n");
        std::fprintf(out, "%f\n", fGamm);
        std::fprintf(out, "\n\nFood items part:\n");
        // Listed in the order in which readConsumptionBlock reads them, one per line; keep the two
        // in step.
        for (const int v : {iNumF, iNumS, iRowH, iColH, iRowP, iColP, iRowS, iColS}) std::fprintf(out, "%d\n", v);
        // The list holds pointers because a braced list of the matrices themselves would copy each
        // of them.
        for (const MatrixDouble* m : {&iAlfa, &iBeta, &iGamma, &iDelta}) {
            std::fprintf(out, "\n");
            m->write(out);
            std::fprintf(out, "\n");
        }
        std::fprintf(out, "\n\nPrice indices:\n%d\n", pNumG);
        std::fprintf(out, "\n");
        // The rows go on one line and the columns on the next, so entries at the same place belong
        // to the same good.
        for (const int r : pRows) std::fprintf(out, "%d\t", r);
        std::fprintf(out, "\n");
        for (const int c : pCols) std::fprintf(out, "%d\t", c);
        std::fprintf(out, "\n\n");
        pMatP.write(out);
        std::fprintf(out, "\n");
        std::fprintf(out, "Number of food nutrients\n%d\n", numNtr);
    }
}
