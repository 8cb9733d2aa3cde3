numInvestmentObjects	3

ObjID	 InnID	 typ	 div	 pp	 nn	 soil	 min	 col	 row	 yrow	 rhs	 seg	 sEC	 rDC	 name
10	-1	1	0	60000.000000	12	0	1.000000	20	4	-1	0.000000	0	0.300000	0.060000	Tractor
11	-1	2	1	150.000000	20	0	1.000000	21	5	-1	0.000000	0	0.500000	0.050000	Storage building
12	0	3	1	1200.000000	10	0	0.500000	22	6	-1	0.000000	1	0.400000	0.060000	Drip irrigation
