
---------- next agent ----------
Agent[1]	FstID[3]	PopID[0]	CluID[0]
ha_type0	3.000000
ha_type1	0.000000
Object[10]: MinSize[0.000000] Capac[10.000000] Activ[10]
Monthly water demands ...
initial	remaining hectares
3.000000	3.000000
0.000000	0.000000
Object[11]: MinSize[0.000000] Capac[1.000000] Activ[11]
Monthly water demands ...
initial	remaining hectares
3.000000	3.000000
0.000000	0.000000
Object[12]: MinSize[0.500000] Capac[1.000000] Activ[12]
Monthly water demands ...
Completed assignment of agent assets (incl. liquidity)
Assets of agent[1][0] with farmstead[3]:
x No[  0] ID[ 10] Age[-1] n[    1.00] self[1.0000] i[0.0000] PP[60000.00]
x No[  1] ID[ 11] Age[-1] n[    4.00] self[1.0000] i[0.0000] PP[  150.00]
- No[  2] ID[ -1] Age[-1] n[    0.00] self[0.0000] i[0.0000] PP[    0.00]
- No[  3] ID[ -1] Age[-1] n[    0.00] self[0.0000] i[0.0000] PP[    0.00]
- No[  4] ID[ -1] Age[-1] n[    0.00] self[0.0000] i[0.0000] PP[    0.00]
- No[  5] ID[ -1] Age[-1] n[    0.00] self[0.0000] i[0.0000] PP[    0.00]
- No[  6] ID[ -1] Age[-1] n[    0.00] self[0.0000] i[0.0000] PP[    0.00]
- No[  7] ID[ -1] Age[-1] n[    0.00] self[0.0000] i[0.0000] PP[    0.00]
- No[  8] ID[ -1] Age[-1] n[    0.00] self[0.0000] i[0.0000] PP[    0.00]
- No[  9] ID[ -1] Age[-1] n[    0.00] self[0.0000] i[0.0000] PP[    0.00]
End of inventory



---------- next agent ----------
Agent[2]	FstID[1]	PopID[0]	CluID[0]
ha_type0	2.000000
ha_type1	1.000000
Object[10]: MinSize[0.000000] Capac[10.000000] Activ[10]
Monthly water demands ...
Object[11]: MinSize[0.000000] Capac[1.000000] Activ[11]
Monthly water demands ...
initial	remaining hectares
2.000000	2.000000
1.000000	1.000000
Object[12]: MinSize[0.500000] Capac[1.000000] Activ[12]
Monthly water demands ...
Completed assignment of agent assets (incl. liquidity)
Assets of agent[2][0] with farmstead[1]:
x No[  0] ID[ 11] Age[-1] n[    2.00] self[1.0000] i[0.0000] PP[  150.00]
- No[  1] ID[ -1] Age[-1] n[    0.00] self[0.0000] i[0.0000] PP[    0.00]
- No[  2] ID[ -1] Age[-1] n[    0.00] self[0.0000] i[0.0000] PP[    0.00]
- No[  3] ID[ -1] Age[-1] n[    0.00] self[0.0000] i[0.0000] PP[    0.00]
- No[  4] ID[ -1] Age[-1] n[    0.00] self[0.0000] i[0.0000] PP[    0.00]
- No[  5] ID[ -1] Age[-1] n[    0.00] self[0.0000] i[0.0000] PP[    0.00]
- No[  6] ID[ -1] Age[-1] n[    0.00] self[0.0000] i[0.0000] PP[    0.00]
- No[  7] ID[ -1] Age[-1] n[    0.00] self[0.0000] i[0.0000] PP[    0.00]
- No[  8] ID[ -1] Age[-1] n[    0.00] self[0.0000] i[0.0000] PP[    0.00]
- No[  9] ID[ -1] Age[-1] n[    0.00] self[0.0000] i[0.0000] PP[    0.00]
End of inventory



---------- next agent ----------
Agent[4]	FstID[4]	PopID[0]	CluID[0]
ha_type0	0.000000
ha_type1	3.000000
Object[10]: MinSize[0.000000] Capac[10.000000] Activ[10]
Monthly water demands ...
initial	remaining hectares
0.000000	0.000000
3.000000	3.000000
Object[11]: MinSize[0.000000] Capac[1.000000] Activ[11]
Monthly water demands ...
initial	remaining hectares
0.000000	0.000000
3.000000	3.000000
Object[12]: MinSize[0.500000] Capac[1.000000] Activ[12]
Monthly water demands ...
Completed assignment of agent assets (incl. liquidity)
Assets of agent[4][0] with farmstead[4]:
x No[  0] ID[ 10] Age[-1] n[    1.00] self[1.0000] i[0.0000] PP[60000.00]
x No[  1] ID[ 11] Age[-1] n[    4.00] self[1.0000] i[0.0000] PP[  150.00]
- No[  2] ID[ -1] Age[-1] n[    0.00] self[0.0000] i[0.0000] PP[    0.00]
- No[  3] ID[ -1] Age[-1] n[    0.00] self[0.0000] i[0.0000] PP[    0.00]
- No[  4] ID[ -1] Age[-1] n[    0.00] self[0.0000] i[0.0000] PP[    0.00]
- No[  5] ID[ -1] Age[-1] n[    0.00] self[0.0000] i[0.0000] PP[    0.00]
- No[  6] ID[ -1] Age[-1] n[    0.00] self[0.0000] i[0.0000] PP[    0.00]
- No[  7] ID[ -1] Age[-1] n[    0.00] self[0.0000] i[0.0000] PP[    0.00]
- No[  8] ID[ -1] Age[-1] n[    0.00] self[0.0000] i[0.0000] PP[    0.00]
- No[  9] ID[ -1] Age[-1] n[    0.00] self[0.0000] i[0.0000] PP[    0.00]
End of inventory



---------- next agent ----------
Agent[5]	FstID[2]	PopID[0]	CluID[0]
ha_type0	1.000000
ha_type1	2.000000
Object[10]: MinSize[0.000000] Capac[10.000000] Activ[10]
Monthly water demands ...
Object[11]: MinSize[0.000000] Capac[1.000000] Activ[11]
Monthly water demands ...
initial	remaining hectares
1.000000	1.000000
2.000000	2.000000
Object[12]: MinSize[0.500000] Capac[1.000000] Activ[12]
Monthly water demands ...
Completed assignment of agent assets (incl. liquidity)
Assets of agent[5][0] with farmstead[2]:
x No[  0] ID[ 11] Age[-1] n[    4.00] self[1.0000] i[0.0000] PP[  150.00]
- No[  1] ID[ -1] Age[-1] n[    0.00] self[0.0000] i[0.0000] PP[    0.00]
- No[  2] ID[ -1] Age[-1] n[    0.00] self[0.0000] i[0.0000] PP[    0.00]
- No[  3] ID[ -1] Age[-1] n[    0.00] self[0.0000] i[0.0000] PP[    0.00]
- No[  4] ID[ -1] Age[-1] n[    0.00] self[0.0000] i[0.0000] PP[    0.00]
- No[  5] ID[ -1] Age[-1] n[    0.00] self[0.0000] i[0.0000] PP[    0.00]
- No[  6] ID[ -1] Age[-1] n[    0.00] self[0.0000] i[0.0000] PP[    0.00]
- No[  7] ID[ -1] Age[-1] n[    0.00] self[0.0000] i[0.0000] PP[    0.00]
- No[  8] ID[ -1] Age[-1] n[    0.00] self[0.0000] i[0.0000] PP[    0.00]
- No[  9] ID[ -1] Age[-1] n[    0.00] self[0.0000] i[0.0000] PP[    0.00]
End of inventory


