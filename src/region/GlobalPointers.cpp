#include "region/GlobalPointers.h"

#include "markets/AgentProducerOrganization.h"
#include "markets/markt.h"
#include "milp/mpPrbl.h"
#include "population/s_liste.h"
#include "region/b_liste.h"

GlobalPointers globalPointers;

GlobalPointers::GlobalPointers() = default;
GlobalPointers::~GlobalPointers() = default;

void GlobalPointers::clear() {
    milpTemplates.clear();
    networkLists.clear();
    betriebe.clear();
    producerOrganizations.clear();
    markets.clear();
}
