purchasePrice	accessible	annuityYields	investmentCosts	cashDemandYear0	cashDemandAverage	cashDemandEndOfYear	lpColumnInvestment	lpYieldRow	soilSuitability	minimumArea	objectID	labor and machinery demands
1500.000000	1	0.597230	599.324500	600.000000	565.507080	0.000000	-1	1	0	0.500000	301	20.398100	4.000000	
900.000000	1	0.716380	436.905650	360.000000	354.545230	0.000000	6	2	1	0.500000	302	10.000000	2.000000	
