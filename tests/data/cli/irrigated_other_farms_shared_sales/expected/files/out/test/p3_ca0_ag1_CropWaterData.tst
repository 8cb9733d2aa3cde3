 FarmsteadID	1	
 AgentID	1	
 SectorID	0	
 SectorGisID	1	
 Period	3	

 ------ Endowment with soils ------ 
 SoilType_0	 SoilType_1	
1	1	

 ------ Crop water data ------ 
CropWaterID	areaPlanted	lpColumn	priceColumn	yieldRow	irrigationPriority	irrigationType	plantShare	preHarvestCostsPerHa	potentialYieldPerHa	expectedYieldPerHa	actualYieldPerHa	potentialTotalProduction	expectedTotalProduction	actualTotalProduction	reductionCoefficientKr	yieldReductionFactor	totalProductionLoss 
0	0.5	1	0	16	0	1	0.54	0	45	40	45	22.5	20	22.5	1	1	-2.5	1
1	1	3	0	16	1	3	0.81	0	160	150	160	160	150	160	1	1	-10	1

 ------ Agent-level irrigation data ------ 
		 Month_0	 Month_1	 Month_2	 Month_3	 Month_4	 Month_5	
Irrigation water demand	total	0.278412	0.516571	0.763828	0.82085	0.600238	0.222257	
Irrigation water demand actually met	total	0.278412	0.516571	0.763828	0.82085	0.600238	0.222257	
Actual net water supply	total	0	0	0	0	0	0	
Actual water supply from return flows (additional to net)	total	2003.52	2404.22	3005.28	4007.04	6010.56	8014.08	
Irrigation water from rental contracts (additional to net)	total	0	0	0	0	0	0	
Maximum water supply, including shares that this agent might not fully use	total	2090.67	2508.81	3136.01	4181.35	6272.02	8362.69	

 ------ Actual precipitation for sector (in [mm/month]) ------ 
Actual precipitation	Sector_0	62	62	62	62	62	62	

 ------ Actual precipitation for sector (in [liter/sec per ha]) ------ 
Actual precipitation	Sector_0	0.239198	0.239198	0.239198	0.239198	0.239198	0.239198	

 ------ Plant gross water demand (in [liter/sec per ha], for each activity) ------ 
CropWaterID	LpCol	Months ...
0	1	0.196759	0.345679	0.470679	0.560185	0.493056	0.351852	
1	3	0.157407	0.302469	0.470679	0.509259	0.438272	0.29321	

 ------ Effective Precipitation (in [liter/sec per ha], effective, for each activity) ------ 
CropWaterID	LpCol	Months ...   Factor OrigUnits 2 Liter/sec:			0.00385802
0	1	0.0454074	0.0818889	0.117136	0.151148	0.183926	0.215469	
1	3	0.0454074	0.0818889	0.117136	0.151148	0.183926	0.215469	

 ------ Plant irrigation demand (in [l/sec per ha], for each activity) ------ 
CropWaterID	IrrigationEfficiency	Months ...
0	0.54	0.280281	0.4885	0.65471	0.757476	0.572462	0.252561	
1	0.81	0.138272	0.272321	0.436473	0.442112	0.314007	0.0959762	

 ------ Irrigation water supplied (in [l/sec per ha], for each activity) ------ 
CropWaterID	Area	Months ...
0	0.5	0.280281	0.4885	0.65471	0.757476	0.572462	0.252561	
1	1	0.138272	0.272321	0.436473	0.442112	0.314007	0.0959762	

 ------ Plant irrigation demand (in [l/sec], total production for each activity) ------ 
CropWaterID	Area	Months ...
0	0.5	0.140141	0.24425	0.327355	0.378738	0.286231	0.12628	
1	1	0.138272	0.272321	0.436473	0.442112	0.314007	0.0959762	

 ------ Irrigation water supplied (in [l/sec], total production for each activity) ------ 
CropWaterID	 LpCol	Months ...
0	1	0.140141	0.24425	0.327355	0.378738	0.286231	0.12628
1	3	0.138272	0.272321	0.436473	0.442112	0.314007	0.0959762

 ------ Monthly k_r values ('water deficits') (Rows: activities as in crop water data, Cols: Months) ------ 
CropWaterID	LpCol	 Months ...
0	1	1	1	1	1	1	1
1	3	1	1	1	1	1	1

 ------ Internal data used for irrigation priority groups ------ 
        Total irrigation water demands per priority group (Rows: Priority Groups, Cols: Months) ------ 
		0.140141	0.24425	0.327355	0.378738	0.286231	0.12628
		0.138272	0.272321	0.436473	0.442112	0.314007	0.0959762
        Percentage of demand actually irrigated per priority group (Rows: Priority Groups, Cols: Months) ------ 
		1	1	1	1	1	1
		1	1	1	1	1	1
        Total irrigation water demands actually met per priority group (Rows: Priority Groups, Cols: Months) ------ 
		0.140141	0.24425	0.327355	0.378738	0.286231	0.12628
		0.138272	0.272321	0.436473	0.442112	0.314007	0.0959762
