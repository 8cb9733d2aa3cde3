 FarmsteadID	1
 AgentID	3
 SectorID	0
 SectorGisID	1
 Period	2

 ------ Endowment with soils ------ 
 SoilType_0	 SoilType_1	
2	0	


 ------ Crop water data ------ 
CropWaterID	areaPlanted	lpColumn	priceColumn	yieldRow	irrigationPriority	irrigationType	plantShare	preHarvestCostsPerHa	potentialYieldPerHa	expectedYieldPerHa	actualYieldPerHa	potentialTotalProduction	expectedTotalProduction	actualTotalProduction	reductionCoefficientKr	yieldReductionFactor	totalProductionLoss 

 ------ Agent-level irrigation data ------ 
		 Month_0	 Month_1	 Month_2	 Month_3	 Month_4	 Month_5	
Irrigation water demand	total	0	0	0	0	0	0	
Irrigation water demand actually met	total	0	0	0	0	0	0	
Actual net water supply	total	2160	2640	3360	4560	6960	9360	
Actual water supply from return flows (additional to net)	total	1803.17	2203.87	2804.93	3806.69	5810.21	7813.73	
Irrigation water from rental contracts (additional to net)	total	0	0	0	0	0	0	
Maximum water supply, including shares that this agent might not fully use	total	4135.57	5054.58	6433.1	8730.64	13325.7	17920.8	

 ------ Actual precipitation for sector (in [mm/month]) ------ 
Actual precipitation	Sector_0	11	21	31	41	51	61	

 ------ Actual precipitation for sector (in [liter/sec per ha]) ------ 
Actual precipitation	Sector_0	0.0424383	0.0810185	0.119599	0.158179	0.196759	0.23534	

 ------ Plant gross water demand (in [liter/sec per ha], for each activity) ------ 
CropWaterID	LpCol	Months ...
 ------ Effective Precipitation (in [liter/sec per ha], effective, for each activity) ------ 
CropWaterID	LpCol	Months ...   Factor OrigUnits 2 Liter/sec:			0.00385802
 ------ Plant irrigation demand (in [l/sec per ha], for each activity) ------ 
CropWaterID	IrrigationEfficiency	Months ...
 ------ Irrigation water supplied (in [l/sec per ha], for each activity) ------ 
CropWaterID	Area	Months ...
 ------ Plant irrigation demand (in [l/sec], total production for each activity) ------ 
CropWaterID	Area	Months ...
 ------ Irrigation water supplied (in [l/sec], total production for each activity) ------ 
CropWaterID	 LpCol	Months ...
 ------ Monthly k_r values ('water deficits') (Rows: activities as in crop water data, Cols: Months) ------ 
CropWaterID	LpCol	 Months ...

 ------ Internal data used for irrigation priority groups ------ 
        Total irrigation water demands per priority group (Rows: Priority Groups, Cols: Months) ------ 
		0	0	0	0	0	0	
		0	0	0	0	0	0	
        Percentage of demand actually irrigated per priority group (Rows: Priority Groups, Cols: Months) ------ 
		0	0	0	0	0	0	
		0	0	0	0	0	0	
        Total irrigation water demands actually met per priority group (Rows: Priority Groups, Cols: Months) ------ 
		0	0	0	0	0	0	
		0	0	0	0	0	0	
