NumRounds[10] NumCommodities[1] EndogeneousPrices[0]


Price paths
       100.0000	       110.0000	       120.0000	       130.0000	       140.0000	       150.0000	       160.0000	       170.0000	       180.0000	       190.0000	

Number of payments	0


Number of changing production costs	0



Number of time preference penalties	0



Future prices:	0

Input data for consumption module
0.000000
100.000000
0.000000
