// The income statement of a farm household: the period's plan valued at the
// period's actual prices, fixed, transport and distance costs, depreciation,
// interest and rents, income transfers, the withdrawals for consumption, and
// the result carried into liquid means, equity and debt; then the exit rules
// (agentFExit.cpp). The value of the household's own land and water serves
// the capital on the farm and the relative factor payment.
#include <cmath>
#include <cstdio>
#include <string>

#include "agents/farm/accounts/Eucap2003Info.h"
#include "agents/farm/agentF.h"
#include "base/ErrorChannel.h"
#include "base/FileHandle.h"
#include "base/FormatText.h"
#include "base/LandMarketParameters.h"
#include "base/OutputFile.h"
#include "base/SettingsHandler.h"
#include "markets/markt.h"
#include "population/s_liste.h"
#include "utilities/TimeHandler.h"

namespace {
// One line of the income test file: key, tab, value.
void writeKey(std::FILE* file, const char* key, double value) {
    // A null file makes the call do nothing, so the statement can write its keys without testing
    // each time whether the test file is open.
    if (file != nullptr) std::fprintf(file, "%s\t%f\n", key, value);
}
// Without this overload an int would convert to double and be printed with decimals, such as
// 12.000000 plots instead of 12.
void writeKey(std::FILE* file, const char* key, int value) {
    if (file != nullptr) std::fprintf(file, "%s\t%d\n", key, value);
}
}  // namespace

const s_liste* agentF::network() const { return services.network(NetworkID); }

int agentF::statementPeriod() const {
    return services.runCalendar().getCurrentModelPeriod() - runSettings.getNumberSpinUpRounds();
}

// The steps share the running totals kept in accounts, so their order matters: each charge or
// booking works on what the earlier steps left there. The test file records intermediate states of
// the same totals, which ties each writeKey call to its place as well.
void agentF::makeIncomeStatement() {
    // Amounts up to eps count as nothing. A setting of 100 gives 0.01, and a larger setting a
    // finer threshold.
    const double eps = 1.0 / runSettings.getWaehrung();
    const bool spinUp = runSettings.getSpinUpActive() != 0;
    const int toSave = runSettings.isMilpToSave(FarmsteadID) ? 1 : 0;
    const bool w = runSettings.getTestFlag(TestFlag::AgentIncome) || toSave != 0;
    // Equity and debt move only in regular periods with the equity dynamics switched on. Later
    // steps use this one flag, so that withdrawals, capital and the investment postponement agree.
    const bool equityDynamics = !spinUp && runSettings.getDynamicsOffEquity() == 0;

    // 1. The income test file and its assets before the statement.
    // Its period is the one the period's tables carry: the model period less
    // the spin-up rounds still to run, so that every spin-up round (each
    // replays model period 0) keeps a statement of its own (-1 and 0 for two
    // rounds) and the regular periods keep their model period.
    OutputFile handle;
    if (w) {
        // With period 1, catchment 0 and farmstead 5 the name ends in
        // /out/test/p1_ca0_ag5_Income.tst. The directories are not created here.
        const std::string name =
            formatText("%s%sout%stest%sp%d_ca%d_ag%d_Income.tst", runSettings.getOutputDirectory().c_str(), "/", "/",
                       "/", statementPeriod(), getCatchmentID(), FarmsteadID);
        handle = OutputFile(name, "w");
        if (!handle) failWriting("Error when writing %s\n", name.c_str());
    }
    // Borrowed from handle, which owns the open file. It is null when no test file was asked for,
    // and it must not be used after handle.reset() below.
    std::FILE* file = handle.get();
    if (file != nullptr) {
        std::fprintf(file, "Agent[%d][%d]: Assets before income statement\n", getAgentID(), getCatchmentID());
        writeKey(file, "TotalAssetsStart", accounts.getEquityCapitalStart() + accounts.getDebtCapitalStart());
        writeKey(file, "EquityCapitalStart", accounts.getEquityCapitalStart());
        writeKey(file, "DebtCapitalStart", accounts.getDebtCapitalStart());
        writeKey(file, "LiqMeansStart", accounts.getLiqMeansStart());
        writeKey(file, "NumPlotsStart", NumberOfPlots);
    }

    // 2. to 5.
    double longTermInterest = 0.0;
    // Stays 0 in a spin-up round; the estimate in step 12 is made only for regular periods.
    double valueOfOwnLandAndWater = 0.0;
    const double r = depositRate();
    accounts.openStatement();
    // Has to come before the factor payments and the interest charge, which both use
    // longTermInterest after it has passed through the inventory update. The returned amount is
    // booked as principal.
    accounts.bookPrincipal(updateAssetInventory(longTermInterest, 1));
    // Spin-up rounds replay the same model period, so counting them would make the farmer too old
    // at the first regular one.
    if (!spinUp) setAge(getAge() + 1);

    // 6. and 7. The plan at actual prices.
    computeTotalGrossMargin(toSave, file);
    // TotalGrossMargin is the member set by the call above. That call also puts the period's
    // prices into milp.zrow(), so it has to run before the factor-market activities are read.
    accounts.bookGrossMargin(TotalGrossMargin);

    // 8. Factor-market activities of the solution.
    using Block = FarmAccounts::FactorActivity;
    // A block is a pair of column count and first column: (2, 40) books columns 40 and 41, and a
    // count of 0 books nothing. Each booking gets the level x from the solution and the
    // coefficient z of the same column.
    const auto walk = [this](std::pair<int, int> block, Block kind) {
        for (int k = 0; k < block.first; ++k) {
            const int c = block.second + k;
            milp.checkVectorIndex(c, milp.umf().size(), "column", "the factor-market activities");
            const double x = milp.umf()[static_cast<std::size_t>(c)];
            const double z = milp.zrow()[static_cast<std::size_t>(c)];
            accounts.bookFactorActivity(kind, x, z);
        }
    };
    walk(getCashOnf(), Block::CreditTaken);
    walk(getCashOff(), Block::Deposit);
    walk(getTLabOnf(), Block::LabourIn);
    walk(getTLabOff(), Block::LabourOut);
    // The second pair of labour blocks is booked under the same two kinds as the first, so the
    // accounts do not tell them apart.
    walk(getPLabOnf(), Block::LabourIn);
    walk(getPLabOff(), Block::LabourOut);

    // 9. to 11. Fix and transport costs.
    const double fixCosts = computeFixCosts();
    const double transportCosts = computeTransportCosts();
    writeKey(file, "FixCosts", fixCosts);
    writeKey(file, "TranspCosts", transportCosts);
    writeKey(file, "Deposits", accounts.getDeposits());
    writeKey(file, "DepreciationOfAssets", accounts.getDepreciation());
    writeKey(file, "LiqMeansUsedForInvestment", accounts.getLiqMeansUsedForInvestment());
    accounts.chargeFixAndTransportCosts(fixCosts, transportCosts);

    // 12. to 19. Factor payments.
    if (!spinUp) valueOfOwnLandAndWater = estimateValueOfOwnLandAndWater();
    const double familyLabour = household.getActTotLabForce(PopulationID);
    const std::pair<int, int> labourSold = getTLabOff();
    double wage = 0.0;
    // With no such column in the model the wage stays 0. Otherwise the coefficient of the block's
    // first column stands for the whole block.
    if (labourSold.first >= 1 && labourSold.second >= 0) {
        milp.checkVectorIndex(labourSold.second, milp.zrow().size(), "column", "the temporary labour sold");
        wage = milp.zrow()[static_cast<std::size_t>(labourSold.second)];
    }
    accounts.bookFactorPayments(familyLabour, wage, valueOfOwnLandAndWater, r, longTermInterest);

    // 20. to 23. Interest, rents and income transfers.
    accounts.chargeInterestAndRents(longTermInterest);
    writeKey(file, "NetCashSurplus", accounts.getCashflow());
    // A segment without a transfer rate counts as rate 0, which the condition below turns into no
    // transfer at all.
    const double transferRate = segmentParameters.incomeTransfer != nullptr ? *segmentParameters.incomeTransfer : 0.0;
    const s_liste* net = network();
    // The bonus runs up to and including the model period equal to its duration. Without a network
    // there is neither a duration nor an age limit to apply, so nothing is paid.
    if (net != nullptr && services.runCalendar().getCurrentModelPeriod() <= net->getPerennialBonusDuration() &&
        transferRate > 0.0) {
        // A rate of 2 and an age value sum of 300 give a transfer of 600. Results not above eps
        // are dropped rather than booked.
        const double transfer = transferRate * sumPermanentCropAgeValues(net->getPerennialBonusAge());
        if (transfer > eps) accounts.bookIncomeTransfer(transfer);
    }
    writeKey(file, "...inclTransfers", accounts.getCashflow());
    writeKey(file, "IncomeOfHH", accounts.getIncome());

    // 24. to 26. Withdrawals and liquidity.
    const double liqMeansDelta = accounts.bookWithdrawals(computeWithdrawalsForConsumption(), equityDynamics);
    // Cross-check of plan and books, which changes no account: the plan's remaining cash less the
    // liquid means at the start should equal the change just booked.
    if (equityDynamics && runSettings.getConsMdl() == 1) {
        const int col = getColRemainingCash();
        milp.checkVectorIndex(col, milp.umf().size(), "column", "the remaining-cash activity");
        // The local milp hides the member of the same name, hence this->milp. Remaining cash of
        // 1200 after a start of 1000 gives 200; a booked change of 198.5 differs by 1.5 and
        // triggers the warning, while one of 199.5 does not.
        const double milp = this->milp.umf()[static_cast<std::size_t>(col)] - accounts.getLiqMeansStart();
        if (std::fabs(milp - liqMeansDelta) > 1.0 && isMasterProcess()) {
            warn(
                "Debug: Agent[%d] with differences in liquidity statement\nChange of liquidity (milp):\t%f\nChange "
                "of liquidity (comp):\t%f\n",
                FarmsteadID, milp, liqMeansDelta);
        }
        writeKey(file, "SavingOfHH", accounts.getSavingOfHH());
    }
    writeKey(file, "WithdrawalsOfHH", accounts.getWithdrawalsForConsumption());
    writeKey(file, "PrincipalPaid", accounts.getPrincipalPaid());
    writeKey(file, "LiqMeansDelta", liqMeansDelta);
    writeKey(file, "LiqMeansEnd", accounts.getLiquidMeans());

    // 27. and 28. Equity and debt.
    accounts.carryResultIntoCapital(equityDynamics, eps);

    // 29. The EU CAP 2003 reform: reference amounts in the three years
    // before the reform year, entitlements in the reform year.
    if ((runSettings.getPolicyMdl() & 4U) != 0U) {
        // Reached only when the bit of value 4 is set in the policy model: 4, 5 and 6 have it, 3
        // does not. From then on a missing record is an error.
        const Eucap2003Info* cap = services.eucapRecord();
        if (cap == nullptr) fail("Error: agent[%d][%d]: no EU CAP 2003 data\n", getAgentID(), getCatchmentID());
        const int year = services.runCalendar().getYear();
        // For a reform year of 10, reference amounts are added in years 7, 8 and 9, and
        // entitlements are allocated in year 10 alone.
        if (year >= cap->year - 3 && year < cap->year) addCAPReferenceAmount();
        if (year == cap->year) allocateCAPEntitlements();
    }

    // 30. and 31. Rents of the period; the additional transport costs
    // charged in 9. to 11. are used up with them. The contracts that exist at
    // set-up book their rents and transport costs before the first period; a
    // spin-up round leaves both for the first regular period's statement.
    if (spinUp)
        accounts.keepBookingsOfSpinUpRound();
    else
        accounts.closeBookingsOfPeriod();
    // These end values are written before the exit rules run, so plots given up there show only in
    // the exit section's own lines.
    writeKey(file, "TotalAssetsEnd", accounts.getTotalAssets());
    writeKey(file, "EquityCapitalEnd", accounts.getEquityCapital());
    writeKey(file, "DebtCapitalEnd", accounts.getDebtCapital());
    writeKey(file, "NumPlotsEnd", NumberOfPlots);

    // 32. to 34. Liquidity reports and the postponed perennial investment.
    if (runSettings.getTestFlag(TestFlag::WriteInputsBack) && accounts.getLiquidMeans() < eps)
        std::printf("\nAgent[%d] with zero or negative liquidity[%f] NumPlots[%d] relPaym(before)[%f]\n", FarmsteadID,
                    accounts.getLiquidMeans(), NumberOfPlots, accounts.getRelativeFactorPayments());
    if (equityDynamics && runSettings.getDynamicsOffInvestment() == 0) {
        // The flag is set anew in each period that gets here: liquid means below eps postpone the
        // investment, and a later period with enough liquidity lifts that again.
        if (accounts.getLiquidMeans() < eps) {
            postponePermanentCropInvestment = 1;
            if (runSettings.getTestFlag(TestFlag::WriteInputsBack))
                std::printf("\nAgent[%d]: Postpone investing in permanent crops\n", FarmsteadID);
            // Only a farm that put liquid means into investment and then ran short counts as a
            // planning error. The list is fetched again without const because counting changes it.
            if (accounts.getLiqMeansUsedForInvestment() > 0.0) {
                s_liste* counting = services.network(NetworkID);
                if (counting != nullptr) counting->countPlanningError(SegmentID);
            }
        } else {
            postponePermanentCropInvestment = 0;
        }
    }
    if (runSettings.getTestFlag(TestFlag::RentalMarketOnScreen)) {
        const int rentedIn = parcelList.countRentedPlots();
        if (rentedIn > 0) std::printf("Compute income: Agent[%d] has rented-in %d parcels\n", FarmsteadID, rentedIn);
        const int rentedOut = parcelList.getNumberOfRentedOutPlots();
        if (rentedOut > 0) std::printf("Compute income: Agent[%d] has rented-out %d parcels\n", FarmsteadID, rentedOut);
    }

    // 35. and 36. The exit rules.
    if (!runSettings.getTestFlag(TestFlag::ExogenousLandUse) && !spinUp) runExitSection(valueOfOwnLandAndWater, file);
    // The exit section still writes through the raw pointer, so the file may be closed only after
    // it has returned.
    handle.reset();

    // 37. The water use of the period.
    if (runSettings.getTestFlag(TestFlag::WriteAgentWaterData) || runSettings.getTestFlag(TestFlag::ExogenousLandUse))
        appendWaterUseAndReturns();
}

// Replaces the leading coefficients of the objective row by the period's market prices and values
// the solved plan with them. The plan itself is not solved again: the activity levels stay as
// planned, and only their value changes.
void agentF::computeTotalGrossMargin(int writeFlag, std::FILE* file) {
    const int n = getNumberOfColumns();
    const int nn = getNumberOfNonZeroColumns();
    const markt* market = services.market(milp.market());
    if (market == nullptr)
        fail("Error: agent[%d][%d] has no market[%d]\n", getAgentID(), getCatchmentID(), milp.market());
    const int commodities = market->getNumCommodities();
    // Prices go into columns 0 to commodities - 1, so a row shorter than that would be written
    // past its end.
    if (commodities > static_cast<int>(milp.zrow().size()))
        fail("Error: market[%d] has %d commodities, the MILP of agent[%d][%d] %d columns\n", milp.market(), commodities,
             getAgentID(), getCatchmentID(), static_cast<int>(milp.zrow().size()));
    for (int k = 0; k < commodities; ++k)
        milp.zrow()[static_cast<std::size_t>(k)] = market->getPrice(services.runCalendar().getCurrentModelPeriod(), k);
    // A member that still holds the value of the previous statement; the branch without payment
    // types adds to it column by column.
    TotalGrossMargin = 0.0;
    const bool write = file != nullptr && (writeFlag != 0 || runSettings.getTestFlag(TestFlag::AgentIncome));
    // Keeps the loops within the solution vector when it is shorter than the number of columns.
    const int last = std::min(n, static_cast<int>(milp.umf().size()));

    // Without payment types the value cannot be split: coefficient times level is summed over the
    // nonzero columns with a positive level, and the accounts take the sum as a whole.
    if (market->getNumberPayments() == 0) {
        for (int c = 0; c < std::min(nn, last); ++c) {
            const double x = milp.umf()[static_cast<std::size_t>(c)];
            if (x > 0.0) TotalGrossMargin += milp.zrow()[static_cast<std::size_t>(c)] * x;
        }
        accounts.valuePlanWithoutPaymentTypes(TotalGrossMargin);
        if (write) {
            std::fprintf(file, "Agent[%d]: Receipts and payments from LP\n", FarmsteadID);
            std::fprintf(file, "TotalGrossMargin\t%f\n", accounts.getCashflow());
        }
        return;
    }

    double foodPurchased = 0.0;
    double foodConsProduced = 0.0;
    double prodExpenditures = 0.0;
    double disutilities = 0.0;
    // Here the payment type decides where a column's value goes. A coefficient of 250 at level 4
    // gives v = 1000, which type 1 books as a cash earning and type 0 leaves out.
    for (int c = 0; c < last; ++c) {
        const double v = milp.zrow()[static_cast<std::size_t>(c)] * milp.umf()[static_cast<std::size_t>(c)];
        const int type = market->getTypeOfPayment(c);
        switch (type) {
            case 0: break;
            case 1: accounts.bookCashEarning(v); break;
            case 2: accounts.bookInKindEarning(v); break;
            // Types 3, 5 and 7 are collected with the sign turned, so that outlays read as
            // positive amounts: a coefficient of -50 at level 3 gives v = -150 and adds 150.
            case 3: foodPurchased -= v; break;
            case 4: foodConsProduced += v; break;
            case 5: prodExpenditures -= v; break;
            case 6: accounts.bookAppreciation(v); break;
            case 7: disutilities -= v; break;
            default: fail("Error in <agentF::computeTotalGrossMargin>\ninconsistent type of payment[%d]\n", type);
        }
    }
    // Types 1, 2 and 6 are already in the accounts, so only the two sums collected here are handed
    // over. Food purchased and disutilities are not passed on; they serve the test file only.
    TotalGrossMargin = accounts.closePlanValue(foodConsProduced, prodExpenditures);
    if (write) {
        std::fprintf(file, "Agent[%d]: Receipts and payments from LP\n", FarmsteadID);
        writeKey(file, "TotalGrossMargin", TotalGrossMargin);
        writeKey(file, "InCashEarnings", accounts.getInCashEarnings());
        writeKey(file, "InKindEarnings", accounts.getInKindEarnings());
        writeKey(file, "FoodPurchased", foodPurchased);
        writeKey(file, "FoodConsProduced", foodConsProduced);
        writeKey(file, "ProdExpenditures", prodExpenditures);
        writeKey(file, "ApprAssets", accounts.getApprAssets());
        writeKey(file, "Disutilities", disutilities);
    }
}

// Only computes the amount; makeIncomeStatement hands it to bookWithdrawals. Consumption model 0
// derives it from what the accounts have available, model 1 from the plan's remaining cash, and
// other models withdraw nothing.
double agentF::computeWithdrawalsForConsumption() {
    const markt* market = services.market(milp.market());
    if (market == nullptr)
        fail("Error: agent[%d][%d] has no market[%d]\n", getAgentID(), getCatchmentID(), milp.market());
    double withdrawals = 0.0;
    switch (runSettings.getConsMdl()) {
        case 0: {
            const double available = accounts.availableForWithdrawals();
            if (runSettings.getDemographyMdl() == 1) {
                // The household gets its minimum plus a share of what is above it: with 30000
                // available, a minimum of 20000 and a share of 0.4 this is 20000 + 0.4 * 10000 =
                // 24000. When less than the minimum is available, the minimum itself is still the
                // starting amount.
                const double minCons = household.getMinConsHH();
                const double surplus = available - minCons;
                withdrawals = minCons + (surplus > 0.0 ? market->getExtCons() * surplus : 0.0);
            } else if (runSettings.getDemographyMdl() == 0) {
                withdrawals = market->computeConsumption(NumberOfFamilyMembers, available);
            }
            // The amount found above is not final: the accounts apply the limit to it. A
            // demography model other than 0 or 1 arrives here with 0.
            return accounts.limitWithdrawals(withdrawals, market->getForCons(), 1.0 / runSettings.getWaehrung());
        }
        case 1: {
            const int col = getColRemainingCash();
            milp.checkVectorIndex(col, milp.umf().size(), "column", "the remaining-cash activity");
            // The plan has already settled consumption in this model, so the amount follows from
            // the remaining cash and does not pass through limitWithdrawals.
            const double planned = accounts.withdrawalsFromRemainingCash(milp.umf()[static_cast<std::size_t>(col)]);
            if (accounts.getSavingOfHH() < 0.0 && isMasterProcess()) {
                warn("Info: Agent[%d] with negative liquidity\n", FarmsteadID);
            }
            return planned;
        }
        default: return 0.0;
    }
}
