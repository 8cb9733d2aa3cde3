MILP input

Basic LP info
4	8	2	5	12.500000

OSL information on equations and ranges expected
GE	-1	EE	-1

Basic information for labor and cash
0	1	


Information on row indices in MILP-Matrix
2	3

Information on column indices in MILP-Matrix
1	5	0	2	6	0	0	1	7

2	3	1	3	4	2	1	

Vector of upper bounds on activities
         1.0000	
         1.0000	
         1.0000	
         1.0000	
         1.0000	
         1.0000	
        10.0000	
1000000000000000019884624838656.0000	

Vector of lower bounds on activities
         0.0000	
         0.0000	
         0.0000	
         0.0000	
         0.0000	
         0.0000	
         2.0000	
         0.0000	

Vector of objective function values
        10.0000	
        20.0000	
        30.0000	
        40.0000	
        50.0000	
        -1.0000	
        -2.0000	
        -3.0000	



Matrix block	[0]	4 rows 	5 cols


Objective row
       1.00000000000000000E+01	       2.00000000000000000E+01	       3.00000000000000000E+01	       4.00000000000000000E+01	       5.00000000000000000E+01	

Matrix coefficients
       1.00000000000000000E+00	       2.00000000000000000E+00	       0.00000000000000000E+00	       0.00000000000000000E+00	       1.00000000000000000E+00	
       0.00000000000000000E+00	       1.00000000000000000E+00	       1.00000000000000000E+00	       0.00000000000000000E+00	       0.00000000000000000E+00	
       4.00000000000000000E+00	       0.00000000000000000E+00	       0.00000000000000000E+00	       1.00000000000000000E+00	       0.00000000000000000E+00	
       0.00000000000000000E+00	       0.00000000000000000E+00	       5.00000000000000000E+00	       0.00000000000000000E+00	       2.00000000000000000E+00	



Matrix block	[1]	4 rows 	3 cols


Objective row
      -1.00000000000000000E+00	      -2.00000000000000000E+00	      -3.00000000000000000E+00	

Matrix coefficients
       0.00000000000000000E+00	       0.00000000000000000E+00	       3.00000000000000000E+00	
       2.00000000000000000E+00	       0.00000000000000000E+00	       0.00000000000000000E+00	
       0.00000000000000000E+00	       1.00000000000000000E+00	       0.00000000000000000E+00	
       0.00000000000000000E+00	       0.00000000000000000E+00	       1.00000000000000000E+00	

Number of extra capacities	2


1 fine-tune parameters for MILP
1	2	9.500000

RHS
TypeEq	Range
1	0.000000
2	9999999999999999635896294965248.000000
3	0.000000
1	5.000000

information on variable type
0
0
0
0
0
0
0
0

lower bounds on columns (not yet initialized)
-1.000000 
-1.000000 
-1.000000 
-1.000000 
-1.000000 
-1.000000 
-1.000000 
-1.000000 

upper bounds on columns (not yet initialized)
-1.000000
-1.000000
-1.000000
-1.000000
-1.000000
-1.000000
-1.000000
-1.000000

Number of integer sets:	2

2
1
5
4	7	
0.500000	0.500000	
1.000000	2.000000	

1
0
3
6	
0.000000	
0.000000	

Number of SOS:	1

2
1
1
0	1	
0.000000	0.000000	
1.000000	1.000000	


numberConversionEE:	1
3	0.001000


numberShadowprices:	1
0
1


umberChangingLpCoefficients:	3
1	-1	3	50.000000
2	6	-1	-7.500000
2	6	2	1.250000
