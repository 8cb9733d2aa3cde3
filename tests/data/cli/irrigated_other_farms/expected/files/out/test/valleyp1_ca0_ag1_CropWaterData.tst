 FarmsteadID	1
 AgentID	3
 SectorID	0
 SectorGisID	1
 Period	1

 ------ Endowment with soils ------ 
 SoilType_0	 SoilType_1	
2	0	


 ------ Crop water data ------ 
CropWaterID	areaPlanted	lpColumn	priceColumn	yieldRow	irrigationPriority	irrigationType	plantShare	preHarvestCostsPerHa	potentialYieldPerHa	expectedYieldPerHa	actualYieldPerHa	potentialTotalProduction	expectedTotalProduction	actualTotalProduction	reductionCoefficientKr	yieldReductionFactor	totalProductionLoss 
0	2	1	0	16	0	1	0.54	0	45	40	45	90	80	90	1	1	-10	1	

 ------ Agent-level irrigation data ------ 
		 Month_0	 Month_1	 Month_2	 Month_3	 Month_4	 Month_5	
Irrigation water demand	total	0.573845	0.980796	1.30658	1.50834	1.14312	0.510974	
Irrigation water demand actually met	total	0.573845	0.980796	1.30658	1.50834	1.14312	0.510974	
Actual net water supply	total	2640	3120	3840	5040	7440	9840	
Actual water supply from return flows (additional to net)	total	2349.14	2776.02	3416.55	4484.39	6620.69	8757.19	
Irrigation water from rental contracts (additional to net)	total	0	0	0	0	0	0	
Maximum water supply, including shares that this agent might not fully use	total	5550.42	6559.32	8072.92	10595.9	15642.5	20689.4	

 ------ Actual precipitation for sector (in [mm/month]) ------ 
Actual precipitation	Sector_0	10	20	30	40	50	60	

 ------ Actual precipitation for sector (in [liter/sec per ha]) ------ 
Actual precipitation	Sector_0	0.0385802	0.0771605	0.115741	0.154321	0.192901	0.231481	

 ------ Plant gross water demand (in [liter/sec per ha], for each activity) ------ 
CropWaterID	LpCol	Months ...
0	1	50	88	120	143	126	90	
 ------ Effective Precipitation (in [liter/sec per ha], effective, for each activity) ------ 
CropWaterID	LpCol	Months ...   Factor OrigUnits 2 Liter/sec:			0.00385802
0	1	0.037963	0.0746914	0.110185	0.144444	0.177469	0.209259	
 ------ Plant irrigation demand (in [l/sec per ha], for each activity) ------ 
CropWaterID	IrrigationEfficiency	Months ...
0	0.54	0.286923	0.490398	0.653292	0.754172	0.571559	0.255487	
 ------ Irrigation water supplied (in [l/sec per ha], for each activity) ------ 
CropWaterID	Area	Months ...
0	2	0.286923	0.490398	0.653292	0.754172	0.571559	0.255487	
 ------ Plant irrigation demand (in [l/sec], total production for each activity) ------ 
CropWaterID	Area	Months ...
0	2	0.573845	0.980796	1.30658	1.50834	1.14312	0.510974	
 ------ Irrigation water supplied (in [l/sec], total production for each activity) ------ 
CropWaterID	 LpCol	Months ...
0	1	0.573845	0.980796	1.30658	1.50834	1.14312	0.510974	
 ------ Monthly k_r values ('water deficits') (Rows: activities as in crop water data, Cols: Months) ------ 
CropWaterID	LpCol	 Months ...
0	1	1	1	1	1	1	1	

 ------ Internal data used for irrigation priority groups ------ 
        Total irrigation water demands per priority group (Rows: Priority Groups, Cols: Months) ------ 
		0.573845	0.980796	1.30658	1.50834	1.14312	0.510974	
		0	0	0	0	0	0	
        Percentage of demand actually irrigated per priority group (Rows: Priority Groups, Cols: Months) ------ 
		1	1	1	1	1	1	
		-1	-1	-1	-1	-1	-1	
        Total irrigation water demands actually met per priority group (Rows: Priority Groups, Cols: Months) ------ 
		0.573845	0.980796	1.30658	1.50834	1.14312	0.510974	
		-0	-0	-0	-0	-0	-0	
