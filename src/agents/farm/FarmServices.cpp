/*
 * Turns indices into plain pointers to the run's shared objects. A look-up first passes its link
 * through linked, which ends the run if the link was never set, and then reads the entry with at.
 * An index outside the table and an empty slot both come back as null, so callers must test the
 * result; the tables keep ownership.
 */
#include "agents/farm/FarmServices.h"

#include "markets/AgentProducerOrganization.h"
#include "markets/AgentUserAssociation.h"
#include "markets/markt.h"
#include "milp/mpPrbl.h"
#include "population/c_liste.h"
#include "population/s_liste.h"

namespace {
template <typename T>
T* at(const std::vector<std::unique_ptr<T>>& list, int i) {
    if (i < 0 || static_cast<std::size_t>(i) >= list.size()) return nullptr;
    return list[static_cast<std::size_t>(i)].get();
}
}  // namespace

markt* FarmServices::market(int m) const { return at(linked(markets, "the markets"), m); }

mpPrbl* FarmServices::farmTemplate(int m) const {
    const auto& rows = linked(milpTemplates, "the MILP templates");
    // Farm templates are in row 1, so a table with fewer than two rows gives null here instead of
    // being read past its end.
    if (rows.size() <= 1) return nullptr;
    return at(rows[1], m);
}

c_liste* FarmServices::population(int p) const { return at(linked(populationLists, "the populations"), p); }

AgentUserAssociation* FarmServices::userAssociation(int catchment, int sector) const {
    const auto& rows = linked(userAssociations, "the user associations");
    if (catchment < 0 || static_cast<std::size_t>(catchment) >= rows.size()) return nullptr;
    return at(rows[static_cast<std::size_t>(catchment)], sector);
}

int FarmServices::numberOfProducerOrganizations() const {
    return static_cast<int>(linked(producerOrganizations, "the producer organisations").size());
}

AgentProducerOrganization* FarmServices::producerOrganization(int i) const {
    return at(linked(producerOrganizations, "the producer organisations"), i);
}

s_liste* FarmServices::network(int n) const { return at(linked(networkLists, "the innovation networks"), n); }
