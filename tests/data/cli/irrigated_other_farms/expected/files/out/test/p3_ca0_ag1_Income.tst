Agent[3][0]: Assets before income statement
TotalAssetsStart	91779.393862
EquityCapitalStart	90303.180110
DebtCapitalStart	1476.213752
LiqMeansStart	89282.503752
NumPlotsStart	2
Agent[1]: Receipts and payments from LP
TotalGrossMargin	61588.475112
FixCosts	0.000000
TranspCosts	0.000000
Deposits	86282.503750
DepreciationOfAssets	212.571411
LiqMeansUsedForInvestment	0.000000
NetCashSurplus	61501.356923
...inclTransfers	61501.356923
IncomeOfHH	61288.785513
WithdrawalsOfHH	0.000000
PrincipalPaid	120.568059
LiqMeansDelta	61380.788865
LiqMeansEnd	150663.292617
TotalAssetsEnd	152947.611316
EquityCapitalEnd	151591.965622
DebtCapitalEnd	1355.645693
NumPlotsEnd	2
RelFactPaymEnd	13.518818
ExitDecision	0
