NumRounds[3] NumCommodities[1] EndogeneousPrices[0]


Price paths
       100.0000	       110.0000	       120.0000	

Number of payments	1
Type of payments
1	

Number of changing production costs	1

ProductionCost[0]	0	1	         1.0000	         1.1000	         1.2000	


Number of time preference penalties	0



Future prices:	1
0	       100.0000	       110.0000	       120.0000	


Input data for consumption module
0.000000
100.000000
0.000000
