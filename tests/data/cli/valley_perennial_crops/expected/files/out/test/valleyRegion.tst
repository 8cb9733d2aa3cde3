2
upperValley	1	0	0	1	17	
lowerValley	1	0	0	2	23	
