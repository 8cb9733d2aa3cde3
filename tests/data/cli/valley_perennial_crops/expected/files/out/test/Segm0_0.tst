Threshold	0.000000
OppWage	8.000000
rLC[0.080000] rSC[0.120000] rSD[0.030000] sEC[0.300000]


Number of innovations	1

0	2	0

Upper bounds and proxy shadow prices in different soil types
10.000000	0.000000
10.000000	0.000000
