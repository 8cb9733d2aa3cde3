1	2	found parter	3	1
1	3	appeared	0	8	19
