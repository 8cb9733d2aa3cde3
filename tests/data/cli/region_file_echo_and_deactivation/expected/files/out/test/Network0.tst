numInvestmentObjects	3

ObjID	 InnID	 typ	 div	 pp	 nn	 soil	 min	 col	 row	 yrow	 rhs	 seg	 sEC	 rDC	 name
10	-1	1	0	60000.000000	12	-1	1.000000	10	4	-1	10.000000	0	0.300000	0.060000	Tractor
11	-1	2	1	150.000000	20	-1	1.000000	11	5	-1	1.000000	0	0.500000	0.050000	Storage building
12	0	3	1	1200.000000	10	-1	0.500000	12	6	-1	1.000000	1	0.400000	0.060000	Drip irrigation
