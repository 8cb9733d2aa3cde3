// Selling parcel groups for liquidity: the least form until the parcel-group
// sale to the landowner is built, so that the farm household's liquidity
// sales run: nothing is sold and nothing received.
#include "landscape/p_liste.h"

double p_liste::sellParcelGroup(double /*target*/, double /*interestRate*/) { return 0.0; }
