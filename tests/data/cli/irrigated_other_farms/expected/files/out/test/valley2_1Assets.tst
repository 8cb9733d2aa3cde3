Assets of agent[3][0] with farmstead[1]:
  No[  0] ID[ 11] Age[ 1] n[    2.00] self[0.5000] i[0.0500] PP[  150.00]
  No[  1] ID[ 12] Age[ 1] n[    2.00] self[0.4000] i[0.0600] PP[ 1200.00]
- No[  2] ID[ -1] Age[-1] n[    0.00] self[0.0000] i[0.0000] PP[    0.00]
- No[  3] ID[ -1] Age[-1] n[    0.00] self[0.0000] i[0.0000] PP[    0.00]
- No[  4] ID[ -1] Age[-1] n[    0.00] self[0.0000] i[0.0000] PP[    0.00]
- No[  5] ID[ -1] Age[-1] n[    0.00] self[0.0000] i[0.0000] PP[    0.00]
- No[  6] ID[ -1] Age[-1] n[    0.00] self[0.0000] i[0.0000] PP[    0.00]
- No[  7] ID[ -1] Age[-1] n[    0.00] self[0.0000] i[0.0000] PP[    0.00]
- No[  8] ID[ -1] Age[-1] n[    0.00] self[0.0000] i[0.0000] PP[    0.00]
- No[  9] ID[ -1] Age[-1] n[    0.00] self[0.0000] i[0.0000] PP[    0.00]
End of inventory
