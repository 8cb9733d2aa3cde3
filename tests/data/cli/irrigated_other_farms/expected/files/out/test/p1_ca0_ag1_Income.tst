Agent[3][0]: Assets before income statement
TotalAssetsStart	5000.000000
EquityCapitalStart	5000.000000
DebtCapitalStart	0.000000
LiqMeansStart	5000.000000
NumPlotsStart	2
Agent[1]: Receipts and payments from LP
TotalGrossMargin	20883.000000
FixCosts	0.000000
TranspCosts	0.000000
Deposits	4100.000000
DepreciationOfAssets	0.000000
LiqMeansUsedForInvestment	0.000000
NetCashSurplus	20883.000000
...inclTransfers	20883.000000
IncomeOfHH	20883.000000
WithdrawalsOfHH	300.000000
PrincipalPaid	0.000000
LiqMeansDelta	20583.000000
LiqMeansEnd	25583.000000
TotalAssetsEnd	25583.000000
EquityCapitalEnd	25583.000000
DebtCapitalEnd	0.000000
NumPlotsEnd	2
RelFactPaymEnd	21.407703
ExitDecision	0
