2
upperValley	1	0	0	1	17	
