File:	@OUT@/out/test/Bdata.tst

@DATE@


-------------------------------------------------------

-------------------------------------------------------

NUM_SUBCATCH	1
NUM_SECTORS	2
NW_ANZAHL	1
SEG_ANZAHL	1
POP_ANZAHL	1
CLU_ANZAHL	1
MAXLOOP	10
SHARE_DEMAND_MET	0.800000
PRODUCER_ORGANIZATION	0
NUM_MARKETS	1
-------------------------------------------------------

CONS_MDL	0
CROPG_MDL	0
HYDRO_MDL	0
LIVST_MDL	0
PERMC_MDL	1
LANDM_MDL	0
INPUT_LT2	0
SPECL_MDL	0
YIELD_MDL	0
SUBVR_MDL	0
SPOLICY_MDL	0
WITH_IRRIGATION	0
-------------------------------------------------------

PLOTSIZE	1.000000
DIST_COSTS	0.100000
TYPEN	2
NUMBER_NRU	2
TYPE_NRU_ASSIGN	0
-------------------------------------------------------

MAXINVEST	10
HOECHSTALTER	65
MINDESTALTER	18
KOMM	1
KUMM	1
MARGE	0.100000
LAMBDA	0.500000
MINUMFANG	1.000000
OVERLAP	0.000000
RESERVE	0.000000
SYM_ANZAHL	1
WAEHRUNG	1.000000
-------------------------------------------------------

DBG_INFOS	0

OSL_TUNE	0