 FarmsteadID	1
 AgentID	3
 SectorID	0
 SectorGisID	1
 Period	3

 ------ Endowment with soils ------ 
 SoilType_0	 SoilType_1	
2	0	


 ------ Crop water data ------ 
CropWaterID	areaPlanted	lpColumn	priceColumn	yieldRow	irrigationPriority	irrigationType	plantShare	preHarvestCostsPerHa	potentialYieldPerHa	expectedYieldPerHa	actualYieldPerHa	potentialTotalProduction	expectedTotalProduction	actualTotalProduction	reductionCoefficientKr	yieldReductionFactor	totalProductionLoss 

 ------ Agent-level irrigation data ------ 
		 Month_0	 Month_1	 Month_2	 Month_3	 Month_4	 Month_5	
Irrigation water demand	total	0	0	0	0	0	0	
Irrigation water demand actually met	total	0	0	0	0	0	0	
Actual net water supply	total	2400	2880	3600	4800	7200	9600	
Actual water supply from return flows (additional to net)	total	2003.52	2404.22	3005.28	4007.04	6010.56	8014.08	
Irrigation water from rental contracts (additional to net)	total	0	0	0	0	0	0	
Maximum water supply, including shares that this agent might not fully use	total	4595.07	5514.09	6892.61	9190.15	13785.2	18380.3	

 ------ Actual precipitation for sector (in [mm/month]) ------ 
Actual precipitation	Sector_0	12	22	32	42	52	62	

 ------ Actual precipitation for sector (in [liter/sec per ha]) ------ 
Actual precipitation	Sector_0	0.0462963	0.0848765	0.123457	0.162037	0.200617	0.239198	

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
