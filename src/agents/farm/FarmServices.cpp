#include "agents/farm/FarmServices.h"

#include "markets/AgentProducerOrganization.h"
#include "markets/AgentUserAssociation.h"
#include "markets/markt.h"
#include "milp/mpPrbl.h"
#include "population/c_liste.h"
#include "population/s_liste.h"

namespace {
template <typename T>
T* at(const std::vector<std::unique_ptr<T>>* list, int i) {
    if (list == nullptr || i < 0 || static_cast<std::size_t>(i) >= list->size()) return nullptr;
    return (*list)[static_cast<std::size_t>(i)].get();
}
}  // namespace

markt* FarmServices::market(int m) const { return at(markets, m); }

mpPrbl* FarmServices::farmTemplate(int m) const {
    if (milpTemplates == nullptr || milpTemplates->size() <= 1) return nullptr;
    return at(&(*milpTemplates)[1], m);
}

c_liste* FarmServices::population(int p) const { return at(populationLists, p); }

AgentUserAssociation* FarmServices::userAssociation(int catchment, int sector) const {
    if (userAssociations == nullptr || catchment < 0 || static_cast<std::size_t>(catchment) >= userAssociations->size())
        return nullptr;
    return at(&(*userAssociations)[static_cast<std::size_t>(catchment)], sector);
}

int FarmServices::numberOfProducerOrganizations() const {
    return producerOrganizations != nullptr ? static_cast<int>(producerOrganizations->size()) : 0;
}

AgentProducerOrganization* FarmServices::producerOrganization(int i) const { return at(producerOrganizations, i); }

s_liste* FarmServices::network(int n) const { return at(networkLists, n); }
