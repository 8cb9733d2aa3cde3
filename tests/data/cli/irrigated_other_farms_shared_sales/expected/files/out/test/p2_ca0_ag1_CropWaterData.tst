 FarmsteadID	1	
 AgentID	1	
 SectorID	0	
 SectorGisID	1	
 Period	2	

 ------ Endowment with soils ------ 
 SoilType_0	 SoilType_1	
1	1	

 ------ Crop water data ------ 
CropWaterID	areaPlanted	lpColumn	priceColumn	yieldRow	irrigationPriority	irrigationType	plantShare	preHarvestCostsPerHa	potentialYieldPerHa	expectedYieldPerHa	actualYieldPerHa	potentialTotalProduction	expectedTotalProduction	actualTotalProduction	reductionCoefficientKr	yieldReductionFactor	totalProductionLoss 
0	0.5	1	0	16	0	1	0.54	0	45	40	45	22.5	20	22.5	1	1	-2.5	1
1	1	3	0	16	1	3	0.81	0	160	150	160	160	150	160	1	1	-10	1

 ------ Agent-level irrigation data ------ 
		 Month_0	 Month_1	 Month_2	 Month_3	 Month_4	 Month_5	
Irrigation water demand	total	0.282749	0.518141	0.762988	0.819386	0.600174	0.224427	
Irrigation water demand actually met	total	0.282749	0.518141	0.762988	0.819386	0.600174	0.224427	
Actual net water supply	total	0	0	0	0	0	0	
Actual water supply from return flows (additional to net)	total	1803.17	2203.87	2804.93	3806.69	5810.21	7813.73	
Irrigation water from rental contracts (additional to net)	total	0	0	0	0	0	0	
Maximum water supply, including shares that this agent might not fully use	total	1881.61	2299.74	2926.94	3972.28	6062.95	8153.63	

 ------ Actual precipitation for sector (in [mm/month]) ------ 
Actual precipitation	Sector_0	61	61	61	61	61	61	

 ------ Actual precipitation for sector (in [liter/sec per ha]) ------ 
Actual precipitation	Sector_0	0.23534	0.23534	0.23534	0.23534	0.23534	0.23534	

 ------ Plant gross water demand (in [liter/sec per ha], for each activity) ------ 
CropWaterID	LpCol	Months ...
0	1	0.19483	0.342593	0.466821	0.555941	0.489583	0.349537	
1	3	0.155864	0.299769	0.466821	0.505401	0.435185	0.291281	

 ------ Effective Precipitation (in [liter/sec per ha], effective, for each activity) ------ 
CropWaterID	LpCol	Months ...   Factor OrigUnits 2 Liter/sec:			0.00385802
0	1	0.0416914	0.0782963	0.113667	0.147802	0.180704	0.21237	
1	3	0.0416914	0.0782963	0.113667	0.147802	0.180704	0.21237	

 ------ Plant irrigation demand (in [l/sec per ha], for each activity) ------ 
CropWaterID	IrrigationEfficiency	Months ...
0	0.54	0.283591	0.489438	0.653989	0.755813	0.571999	0.254012	
1	0.81	0.140954	0.273422	0.435993	0.44148	0.314175	0.0974204	

 ------ Irrigation water supplied (in [l/sec per ha], for each activity) ------ 
CropWaterID	Area	Months ...
0	0.5	0.283591	0.489438	0.653989	0.755813	0.571999	0.254012	
1	1	0.140954	0.273422	0.435993	0.44148	0.314175	0.0974204	

 ------ Plant irrigation demand (in [l/sec], total production for each activity) ------ 
CropWaterID	Area	Months ...
0	0.5	0.141795	0.244719	0.326995	0.377906	0.286	0.127006	
1	1	0.140954	0.273422	0.435993	0.44148	0.314175	0.0974204	

 ------ Irrigation water supplied (in [l/sec], total production for each activity) ------ 
CropWaterID	 LpCol	Months ...
0	1	0.141795	0.244719	0.326995	0.377906	0.286	0.127006
1	3	0.140954	0.273422	0.435993	0.44148	0.314175	0.0974204

 ------ Monthly k_r values ('water deficits') (Rows: activities as in crop water data, Cols: Months) ------ 
CropWaterID	LpCol	 Months ...
0	1	1	1	1	1	1	1
1	3	1	1	1	1	1	1

 ------ Internal data used for irrigation priority groups ------ 
        Total irrigation water demands per priority group (Rows: Priority Groups, Cols: Months) ------ 
		0.141795	0.244719	0.326995	0.377906	0.286	0.127006
		0.140954	0.273422	0.435993	0.44148	0.314175	0.0974204
        Percentage of demand actually irrigated per priority group (Rows: Priority Groups, Cols: Months) ------ 
		1	1	1	1	1	1
		1	1	1	1	1	1
        Total irrigation water demands actually met per priority group (Rows: Priority Groups, Cols: Months) ------ 
		0.141795	0.244719	0.326995	0.377906	0.286	0.127006
		0.140954	0.273422	0.435993	0.44148	0.314175	0.0974204
