// The accounts of a farm household: its stocks (liquid means, equity and
// debt capital, total assets), their values at the start of the period, the
// period's totals and the figures of its income statement, with every
// booking that changes them. The household reads the figures through the
// const getters (get + the figure's name) and changes them only through the
// bookings below, so that each booking rule is written once, here.
#pragma once
#include <utility>
#include <vector>

struct assetInventoryEntry;

class FarmAccounts {
public:
    // ---- The period ------------------------------------------------------------------
    // The start of a period: the stocks are kept as the period's start
    // values and the period's investment and sales totals begin at 0.
    void openPeriod();
    // The labour capacity of the period's plan, summed over the household's
    // labour groups and rows, is the labour on the farm until the statement.
    void openOnFarmLabor() { OnFarmLabor = 0.0; }
    void addLabourCapacity(double capacity) { OnFarmLabor += capacity; }
    // Liquid means the period's right-hand sides find below one currency
    // unit are set to 0 (the run logs it).
    void clearLiquidMeans() { LiquidMeans = 0.0; }

    // ---- Investments, project shares and sales ---------------------------------------
    // Buying x units at the price p each, the share e paid from liquid means
    // and the rest on credit.
    void financeInvestment(double p, double x, double e);
    // The household's share c of an infrastructure project, the share s of
    // it paid from liquid means and the rest on credit.
    void bookProjectShare(double c, double s);
    // Units of an inventory entry sold from the plan: the entry's number in
    // the inventory and its object, the units sold, what they still stood
    // for in the books (value) and the credit still owed on them, and what
    // the sale fetched (proceeds).
    struct AssetDisposal {
        int index = -1;
        int objectID = -1;
        double units = 0.0;
        double value = 0.0;
        double credit = 0.0;
        double proceeds = 0.0;
    };
    // An asset sold: the credit still on it is settled from the proceeds at
    // once and the rest joins the liquid means, the equity gains the
    // proceeds less the value, the debt loses the credit; the proceeds are
    // an asset sale of the period. The sale waits for the next statement,
    // which shows it in its flows (writeOffDisposals). closeAssetSales
    // makes the total assets the sum of equity and debt after a round of
    // sales.
    void bookAssetSale(const AssetDisposal& sale);
    void closeAssetSales() { TotalAssets = EquityCapital + DebtCapital; }
    // Units taken out of the inventory without proceeds: their remaining
    // equity and debt values leave the capital.
    void bookAssetRemoval(double equity, double debt);
    // Payments received for assets (sales and compensations).
    void bookPaymentReceived(double amount) { AssetSales += amount; }
    // Money raised by giving up land to cover negative liquid means.
    void bookLiquidityRaised(double amount);
    // Liquid means within one unit `unit` of 0 become 0.
    void clearLiquidMeansNear0(double unit);
    // Equity and debt of a magnitude below `unit` (one currency unit) become 0.
    void clearCapitalBelow(double unit);

    // ---- Depreciation and interest of the asset inventory ----------------------------
    // The year's depreciation starts at 0; chargeAssetOfYear adds each
    // entry's share.
    void openDepreciation() { Depreciation = 0.0; }
    // The year's charge of an asset entry of lifespan L, bought for PP x n,
    // Age years ago, the share self paid from own means (valued at the
    // deposit rate r) and the rest on credit at the entry's rate i: its
    // depreciation is added to Depreciation, the year's principal to
    // `principal` and the interest to `interest`.
    void chargeAssetOfYear(const assetInventoryEntry& e, int L, double r, double& principal, double& interest);
    // The same charge for an entry of the herd, which never depreciates
    // more than the entry still stands for in the books (bookValue) nor
    // repays more than the credit still owed on it (bookCredit): a raised
    // animal, booked in at 0, carries no depreciation, and an animal that
    // is kept beyond what the charges of its age assume is not depreciated
    // below 0. Its interest is the year's interest on the credit still owed
    // on it: a bought animal enters at its purchase age with the whole
    // credit of its price, more than the remaining credit of an entry of
    // that age that was bought new (for a generated animal both are the
    // same). Returns the depreciation and the principal charged, which the
    // full update takes off the entry's book values.
    std::pair<double, double> chargeHerdEntryOfYear(const assetInventoryEntry& e, int L, double r, double& principal,
                                                    double& interest);
    // An animal leaves the herd between two statements (sold at the start or
    // the end of a period): what it still stands for in the books and the
    // credit still owed on it wait for the next statement. One sold at the
    // end of the period was held through the year: the year's interest on
    // its credit waits with them.
    void bookAnimalLeft(const assetInventoryEntry& e, bool heldThroughTheYear);
    // The full update of the statement: the value of the animals that left
    // since the last statement, and of those that reach the end of their
    // life in it (writeOffAtEndOfLife), is written off with the year's
    // depreciation, and their credit is repaid from the liquid means with
    // the year's principal (added to `principal`), as the sale of an asset
    // settles the debt still on it; the interest of the year owed on the
    // credit of those sold at the end of the period is added to `interest`.
    void writeOffAnimalsLeft(double& principal, double& interest);
    void writeOffAtEndOfLife(double value, double credit, double& principal);
    // The assets sold since the last statement reach the full update's
    // flows: what they stood for less what they fetched is written off with
    // the year's depreciation (a gain lowers it), and the credit settled
    // from the proceeds is principal of the year (added to `principal`).
    // The sale moved the stocks already: the statement's booking of its
    // result into liquid means, equity and debt leaves out what the sales
    // moved (bookWithdrawals, carryResultIntoCapital).
    void writeOffDisposals(double& principal);

    // ---- The income statement, in the order of its steps -----------------------------
    // The statement's figures of the period start at 0.
    void openStatement();
    // The principal of the year's loans, from the asset inventory.
    void bookPrincipal(double principal) { PrincipalPaid = principal; }
    // The plan at actual prices without payment types: the cash flow is the
    // gross margin.
    void valuePlanWithoutPaymentTypes(double totalGrossMargin) { Cashflow = totalGrossMargin; }
    // The plan at actual prices by payment types: earnings in cash, in kind
    // and the appreciation of durable assets collected column by column;
    // closePlanValue returns the gross margin (earnings plus the food the
    // household produced for itself less the production expenditures) and
    // makes the cash earnings less the expenditures the cash flow.
    void bookCashEarning(double v) { InCashEarnings += v; }
    void bookInKindEarning(double v) { InKindEarnings += v; }
    void bookAppreciation(double v) { ApprAssets += v; }
    double closePlanValue(double foodConsProduced, double prodExpenditures);
    // The gross margin is the start of the income and, with the
    // appreciation, the base of the factor payments.
    void bookGrossMargin(double totalGrossMargin);
    // A factor-market activity of the solution at level x and price z:
    // its cost leaves the value added; credit taken adds to the capital on
    // the farm and its interest, deposits move capital off the farm, labour
    // hired in and out moves the labour on the farm.
    enum class FactorActivity { CreditTaken, Deposit, LabourIn, LabourOut };
    void bookFactorActivity(FactorActivity kind, double x, double z);
    // Fix and transport costs leave the cash flow and, with depreciation,
    // the income. The transport costs charged are kept for the period's
    // panel row, which is written after the additional transport costs are
    // used up (closeBookingsOfPeriod).
    void chargeFixAndTransportCosts(double fixCosts, double transportCosts);
    // The factor payments: the payment to land is the income less the
    // family's labour at the wage `wage`, the equity's interest at the
    // deposit rate r and the long-term interest; the value added gains the
    // income; the capital on the farm is equity, own land and water, debt
    // and the credit taken; the long-term interest joins the interests paid.
    void bookFactorPayments(double familyLabour, double wage, double valueOfOwnLandAndWater, double r,
                            double longTermInterest);
    // The long-term interest and the period's rents leave cash flow and
    // income.
    void chargeInterestAndRents(double longTermInterest);
    // An income transfer joins cash flow and income.
    void bookIncomeTransfer(double transfer);
    // Withdrawals for consumption without the consumption model: the
    // household wants `wanted` out of what the period leaves after
    // depreciation and principal (availableForWithdrawals); when the cash
    // flow and the liquid means net of principal would keep less than one
    // currency unit `unit` after it, only the share forCons of it is taken.
    double availableForWithdrawals() const { return Cashflow - Depreciation - PrincipalPaid; }
    double limitWithdrawals(double wanted, double forCons, double unit) const;
    // Withdrawals with the consumption model: the plan's remaining cash is
    // the household's saving; the withdrawals are the cash flow less
    // principal, the saving's growth over the liquid means at the start and
    // the liquid means used for investment.
    double withdrawalsFromRemainingCash(double remainingCash);
    // The withdrawals booked. With equity dynamics the liquid means take the
    // cash flow less withdrawals and principal; the period's rents, charged
    // to the cash flow, left the liquid means when they were paid and are
    // added back. Returns the change of the liquid means over the period
    // (0 without equity dynamics).
    double bookWithdrawals(double withdrawals, bool equityDynamics);
    // The period's result carried into the capital: the equity change is
    // always computed; with equity dynamics it joins the equity, the
    // principal leaves the debt (a debt below one currency unit `unit`
    // becomes 0) and the total assets are their sum.
    void carryResultIntoCapital(bool equityDynamics, double unit);
    // The relative factor payment: the factor payment base less the sunk
    // costs over the opportunity costs when these exceed one currency unit
    // `unit` (returns true), else -1 (returns false).
    bool rateFactorPayments(double sunkCosts, double opportunityCosts, double unit);

    // ---- Rents between statements ----------------------------------------------------
    // The owner's side of a new contract: the rent (negative when received)
    // joins the period's rents and leaves its land payments; the plot's
    // distance cost no longer falls on the owner.
    void bookPlotRentedOut(double rent, double distanceCost);
    // The tenant's side: the rent joins the period's rents, the plot's
    // distance cost the transport costs.
    void bookPlotRentedIn(double rent, double distanceCost);
    // Rents paid in the land-rent step leave the liquid means and join the
    // period's rents.
    void payRents(double paid);
    // Payments for water and land rented out between statements.
    void bookWaterPayment(double x) { periodRentPayments += x; }
    void bookLandPayment(double x) { periodLandPayments += x; }
    // The rents accumulated since the last statement become its rental
    // payments; the period's rent and land payments and the additional
    // transport costs, which the statement charged, start again at 0.
    void closeBookingsOfPeriod();
    // A spin-up round shows the rents booked so far and has charged the
    // transport costs, but keeps both for the next statement: the rounds
    // replay the first period, and no land-rent step or market runs in them,
    // so what they find was booked at set-up, for the first regular period.
    void keepBookingsOfSpinUpRound() { RentalPayments = periodRentPayments; }
    // The first payment of a contract the land market closes: the owner
    // takes the rent (negative when received, as in bookPlotRentedOut)
    // into the liquid means; the tenant pays it from them, and liquid means
    // left below one currency unit `unit` become 0.
    void collectRentOfNewContract(double rent) {
        LiquidMeans = LiquidMeans - rent;
        rentsPaidAhead += rent;
    }
    void payRentOfNewContract(double rent, double unit);
    // A payment the user association hands over by its kind: it joins the
    // liquid means and, for a rent received (kind 0), leaves the period's
    // rents and joins its land payments; a compensation for assets (kind 1)
    // is a payment received.
    void receiveRentalPayment(int kind, double amount);

    // ---- The start capital of a generated household ---------------------------------
    // An asset's value (units times price paid) joins the total assets:
    // the generated inventory before its vintages correct it.
    void bookAssetValue(double value) { TotalAssets = TotalAssets + value; }
    // An asset bought in past years, with the value and the credit it still
    // ties up: the value joins the total assets, the credit the debt and
    // the rest the equity, so the balance sheet holds what the inventory
    // update will depreciate and repay over the asset's remaining life.
    void bookAssetInService(double remainingValue, double remainingDebt) {
        TotalAssets += remainingValue;
        DebtCapital += remainingDebt;
        EquityCapital += remainingValue - remainingDebt;
    }
    // The assets, valued without land, are financed at the leverage
    // (debt over equity): the equity is their share 1/(1 + leverage), the
    // debt the rest; the liquid means then join the total assets and the
    // equity.
    void splitStartCapital(double leverage);
    // An asset entry bought `age` years ago: the value and debt written off
    // since leave the total assets and the debt capital.
    void writeOffSinceBought(double value, double debt);
    // After the inventory's vintages the equity is the total assets less
    // the debt.
    void closeStartCapital() { EquityCapital = TotalAssets - DebtCapital; }

    // ---- Values handed in from outside the household's own bookings ------------------
    // The household's setters of the same names: unit tests give their
    // start states through them, the household generation its drawn liquid
    // means (addToLiquidMeans), and the costs of the household's plots come
    // from its parcel list.
    void setLiquidMeans(double x) { LiquidMeans = x; }
    void addToLiquidMeans(double x) { LiquidMeans += x; }
    void setEquityCapital(double x) { EquityCapital = x; }
    void setDebtCapital(double x) { DebtCapital = x; }
    void setTotalAssets(double x) { TotalAssets = x; }
    void setDistanceCosts(double x) { DistanceCosts = x; }
    void setAdditionalTransportCosts(double x) { AdditionalTransportCosts = x; }
    void setPeriodRentPayments(double x) { periodRentPayments = x; }
    void setPeriodLandPayments(double x) { periodLandPayments = x; }
    // Figures a unit test hands in as a start state through the household's
    // setters of the same names.
    void setIncomeOfHousehold(double x) { Income = x; }
    void setRelativeFactorPayments(double x) { RelativeFactorPayments = x; }
    void setLiqMeansUsedForInvestment(double x) { LiqMeansUsedForInvestment = x; }
    void setOnFarmLabor(double x) { OnFarmLabor = x; }
    void setStartOfPeriodStocks(double liquidity, double equity, double debt);

    // ---- The figures -----------------------------------------------------------------
    double getDepreciation() const { return Depreciation; }
    double getTotalAssets() const { return TotalAssets; }
    double getOnFarmLabor() const { return OnFarmLabor; }
    double getPaymentToLand() const { return PaymentToLand; }
    double getCashflow() const { return Cashflow; }
    double getFactorPaymentBase() const { return FactorPaymentBase; }
    double getEquityCapital() const { return EquityCapital; }
    double getIncome() const { return Income; }
    double getDistanceCosts() const { return DistanceCosts; }
    double getWithdrawalsForConsumption() const { return WithdrawalsForConsumption; }
    double getDebtCapital() const { return DebtCapital; }
    double getPrincipalPaid() const { return PrincipalPaid; }
    double getOnFarmCapital() const { return OnFarmCapital; }
    double getDeposits() const { return Deposits; }
    double getLiquidMeans() const { return LiquidMeans; }
    double getLiqMeansStart() const { return LiqMeansStart; }
    double getLiqMeansUsedForInvestment() const { return LiqMeansUsedForInvestment; }
    double getGrossInvestments() const { return GrossInvestments; }
    double getAssetSales() const { return AssetSales; }
    double getEquityCapitalStart() const { return EquityCapitalStart; }
    double getDebtCapitalStart() const { return DebtCapitalStart; }
    double getEquityChange() const { return EquityChange; }
    double getPeriodRentPayments() const { return periodRentPayments; }
    // The rents that moved the liquid means (paid, or received as negative
    // amounts) and that no statement had charged when the period started:
    // the period's start stocks hold them beside the asset inventory until
    // the statement charges the period's rents.
    double getRentsPaidAheadAtStart() const { return rentsPaidAheadAtStart; }
    // What the animals that left the herd since the last statement still
    // stand for in the books, the credit still owed on them, and the
    // interest of the year on the credit of those held through it.
    double getHerdValueLeft() const { return herdValueLeft; }
    double getHerdCreditLeft() const { return herdCreditLeft; }
    double getHerdInterestLeft() const { return herdInterestLeft; }
    // The assets sold since the last statement that no statement has shown
    // yet, in the order sold.
    const std::vector<AssetDisposal>& getDisposalsLeft() const { return disposalsLeft; }
    double getRentalPayments() const { return RentalPayments; }
    double getPeriodLandPayments() const { return periodLandPayments; }
    double getRelativeFactorPayments() const { return RelativeFactorPayments; }
    double getValueAdded() const { return ValueAdded; }
    double getInterestsPaid() const { return InterestsPaid; }
    double getAdditionalTransportCosts() const { return AdditionalTransportCosts; }
    // The transport costs the last statement charged (0 before the first).
    double getTransportCostsCharged() const { return TransportCostsCharged; }
    double getInCashEarnings() const { return InCashEarnings; }
    double getInKindEarnings() const { return InKindEarnings; }
    double getApprAssets() const { return ApprAssets; }
    double getSavingOfHH() const { return SavingOfHH; }
    double getExtraConsumption() const { return ExtraConsumption; }

private:
    // The 34 accounts, in the household's order, all 0 at construction.
    double Depreciation = 0.0;
    double TotalAssets = 0.0;
    double OnFarmLabor = 0.0;
    double PaymentToLand = 0.0;
    double Cashflow = 0.0;
    double FactorPaymentBase = 0.0;
    double EquityCapital = 0.0;
    double Income = 0.0;
    double DistanceCosts = 0.0;
    double WithdrawalsForConsumption = 0.0;
    double DebtCapital = 0.0;
    double PrincipalPaid = 0.0;
    double OnFarmCapital = 0.0;
    double Deposits = 0.0;
    double LiquidMeans = 0.0;
    double LiqMeansStart = 0.0;
    double LiqMeansUsedForInvestment = 0.0;
    double GrossInvestments = 0.0;
    double AssetSales = 0.0;
    double EquityCapitalStart = 0.0;
    double DebtCapitalStart = 0.0;
    double EquityChange = 0.0;
    double periodRentPayments = 0.0;
    double RentalPayments = 0.0;
    double periodLandPayments = 0.0;
    double RelativeFactorPayments = 0.0;
    double ValueAdded = 0.0;
    double InterestsPaid = 0.0;
    double AdditionalTransportCosts = 0.0;
    double InCashEarnings = 0.0;
    double InKindEarnings = 0.0;
    double ApprAssets = 0.0;
    double SavingOfHH = 0.0;
    double ExtraConsumption = 0.0;
    // Not accounts: the rents that moved the liquid means and that no
    // statement has charged yet, now and at the period's start.
    double rentsPaidAhead = 0.0;
    double rentsPaidAheadAtStart = 0.0;
    // Not one of the household's accounts: what the last statement charged
    // for transport.
    double TransportCostsCharged = 0.0;
    // Not accounts either: the book value and the credit of the animals
    // that left the herd since the last statement, and the interest of the
    // year owed on the credit of those held through it.
    double herdValueLeft = 0.0;
    double herdCreditLeft = 0.0;
    double herdInterestLeft = 0.0;
    // Not accounts: the assets sold since the last statement, and what the
    // sales shown by this statement moved in the equity (their result) and
    // in the debt and liquid means (the credit settled) before it.
    std::vector<AssetDisposal> disposalsLeft;
    double disposalResultBooked = 0.0;
    double disposalCreditSettled = 0.0;
};
