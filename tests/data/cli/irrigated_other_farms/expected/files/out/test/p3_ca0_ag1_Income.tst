Agent[3][0]: Assets before income statement
TotalAssetsStart	82106.393862
EquityCapitalStart	80630.180110
DebtCapitalStart	1476.213752
LiqMeansStart	79609.503752
NumPlotsStart	2
Agent[1]: Receipts and payments from LP
TotalGrossMargin	61298.285113
FixCosts	0.000000
TranspCosts	0.000000
Deposits	76609.503750
DepreciationOfAssets	212.571411
LiqMeansUsedForInvestment	0.000000
NetCashSurplus	61211.166923
...inclTransfers	61211.166923
IncomeOfHH	60998.595513
WithdrawalsOfHH	300.000000
PrincipalPaid	120.568059
LiqMeansDelta	60790.598865
LiqMeansEnd	140400.102617
TotalAssetsEnd	142684.421316
EquityCapitalEnd	141328.775622
DebtCapitalEnd	1355.645693
NumPlotsEnd	2
RelFactPaymEnd	13.781513
ExitDecision	0
