Agent[3][0]: Assets before income statement
TotalAssetsStart	34683.000000
EquityCapitalStart	34683.000000
DebtCapitalStart	0.000000
LiqMeansStart	34683.000000
NumPlotsStart	2
Agent[1]: Receipts and payments from LP
TotalGrossMargin	55917.190000
FixCosts	0.000000
TranspCosts	0.000000
Deposits	30573.000000
DepreciationOfAssets	203.109890
LiqMeansUsedForInvestment	1110.000000
NetCashSurplus	55823.290000
...inclTransfers	55823.290000
IncomeOfHH	55620.180110
WithdrawalsOfHH	0.000000
PrincipalPaid	113.786248
LiqMeansDelta	54599.503752
LiqMeansEnd	89282.503752
TotalAssetsEnd	91779.393862
EquityCapitalEnd	90303.180110
DebtCapitalEnd	1476.213752
NumPlotsEnd	2
RelFactPaymEnd	20.579767
ExitDecision	0
