2	0	died
2	0	widowed
2	3	gives birth	4
2	4	was born	1	6	0
2	2	new household head	1
2	3	new spouse of household head	8
