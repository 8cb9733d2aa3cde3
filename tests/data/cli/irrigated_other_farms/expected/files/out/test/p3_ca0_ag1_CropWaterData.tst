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
0	1	1	0	16	0	1	0.54	0	45	40	45	45	40	45	1	1	-5	1
1	1	3	0	16	1	3	0.81	0	160	150	160	160	150	160	1	1	-10	1

 ------ Agent-level irrigation data ------ 
		 Month_0	 Month_1	 Month_2	 Month_3	 Month_4	 Month_5	
Irrigation water demand	total	0.418553	0.760822	1.09118	1.19959	0.886469	0.348537	
Irrigation water demand actually met	total	0.418553	0.760822	1.09118	1.19959	0.886469	0.348537	
Actual net water supply	total	0	0	0	0	0	0	
Actual water supply from return flows (additional to net)	total	2036.64	2443.97	3054.96	4073.28	6109.92	8146.56	
Irrigation water from rental contracts (additional to net)	total	0	0	0	0	0	0	
Maximum water supply, including shares that this agent might not fully use	total	2160.37	2592.44	3240.55	4320.73	6481.1	8641.46	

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
0	1	0.280281	0.4885	0.65471	0.757476	0.572462	0.252561	
1	1	0.138272	0.272321	0.436473	0.442112	0.314007	0.0959762	

 ------ Plant irrigation demand (in [l/sec], total production for each activity) ------ 
CropWaterID	Area	Months ...
0	1	0.280281	0.4885	0.65471	0.757476	0.572462	0.252561	
1	1	0.138272	0.272321	0.436473	0.442112	0.314007	0.0959762	

 ------ Irrigation water supplied (in [l/sec], total production for each activity) ------ 
CropWaterID	 LpCol	Months ...
0	1	0.280281	0.4885	0.65471	0.757476	0.572462	0.252561
1	3	0.138272	0.272321	0.436473	0.442112	0.314007	0.0959762

 ------ Monthly k_r values ('water deficits') (Rows: activities as in crop water data, Cols: Months) ------ 
CropWaterID	LpCol	 Months ...
0	1	1	1	1	1	1	1
1	3	1	1	1	1	1	1

 ------ Internal data used for irrigation priority groups ------ 
        Total irrigation water demands per priority group (Rows: Priority Groups, Cols: Months) ------ 
		0.280281	0.4885	0.65471	0.757476	0.572462	0.252561
		0.138272	0.272321	0.436473	0.442112	0.314007	0.0959762
        Percentage of demand actually irrigated per priority group (Rows: Priority Groups, Cols: Months) ------ 
		1	1	1	1	1	1
		1	1	1	1	1	1
        Total irrigation water demands actually met per priority group (Rows: Priority Groups, Cols: Months) ------ 
		0.280281	0.4885	0.65471	0.757476	0.572462	0.252561
		0.138272	0.272321	0.436473	0.442112	0.314007	0.0959762
