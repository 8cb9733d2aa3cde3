Agent[3][0]: Assets before income statement
TotalAssetsStart	25583.000000
EquityCapitalStart	25583.000000
DebtCapitalStart	0.000000
LiqMeansStart	25583.000000
NumPlotsStart	2
Agent[1]: Receipts and payments from LP
TotalGrossMargin	55644.190000
FixCosts	0.000000
TranspCosts	0.000000
Deposits	21473.000000
DepreciationOfAssets	203.109890
LiqMeansUsedForInvestment	1110.000000
NetCashSurplus	55550.290000
...inclTransfers	55550.290000
IncomeOfHH	55347.180110
WithdrawalsOfHH	300.000000
PrincipalPaid	113.786248
LiqMeansDelta	54026.503752
LiqMeansEnd	79609.503752
TotalAssetsEnd	82106.393862
EquityCapitalEnd	80630.180110
DebtCapitalEnd	1476.213752
NumPlotsEnd	2
RelFactPaymEnd	21.182411
ExitDecision	0
