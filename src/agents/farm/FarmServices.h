// The shared world objects a farm household reads: its market and MILP
// templates, the perennial crops and livestock types, the populations and the
// user associations of the sectors. The household holds this view of the
// run's table of shared objects (given by its agent list), so that it needs
// no include of the table and can be tested with objects of its own.
//
// Each member is a link the agent list sets when it makes the view. A look-up
// through a link that was never set ends the run naming the household and
// the link; what the table behind a set link holds (an entry, or null where
// the run has none, such as the crop growth handler without a crop model) is
// answered as it is.
#pragma once
#include <memory>
#include <vector>

#include "base/RequiredLink.h"
#include "control/RandomNumbers.h"

class markt;
class mpPrbl;
class cultivo;
class lsfarm;
class c_liste;
class AgentUserAssociation;
class CropGrowthHandler;
class AgentProducerOrganization;
class s_liste;
class Eucap2003Info;
class TimeHandler;
class WorldLookup;

struct FarmServices {
    const std::vector<std::unique_ptr<markt>>* markets = nullptr;
    // Rows by agent type code, one template per market in each.
    const std::vector<std::vector<std::unique_ptr<mpPrbl>>>* milpTemplates = nullptr;
    const std::unique_ptr<cultivo>* permanentCrops = nullptr;
    const std::unique_ptr<lsfarm>* livestockParameters = nullptr;
    const std::vector<std::unique_ptr<c_liste>>* populationLists = nullptr;
    // By catchment and sector.
    const std::vector<std::vector<std::unique_ptr<AgentUserAssociation>>>* userAssociations = nullptr;
    CropGrowthHandler* const* cropGrowthHandler = nullptr;
    // The producer organisations in index order.
    const std::vector<std::unique_ptr<AgentProducerOrganization>>* producerOrganizations = nullptr;
    // The innovation networks in index order.
    const std::vector<std::unique_ptr<s_liste>>* networkLists = nullptr;
    // The EU CAP 2003 record of the region (null when the run has none).
    Eucap2003Info* const* eucap2003 = nullptr;
    // The run's calendar (the agent list links the one it was built with).
    const TimeHandler* calendar = nullptr;
    // The table's look-up of sectors, user associations and agent lists.
    const WorldLookup* table = nullptr;
    // The run's random stream.
    RandomStream random;

    markt* market(int m) const;
    mpPrbl* farmTemplate(int market) const;
    cultivo* perennialCrops() const { return linked(permanentCrops, "the perennial crops").get(); }
    lsfarm* livestockTypes() const { return linked(livestockParameters, "the livestock types").get(); }
    c_liste* population(int p) const;
    AgentUserAssociation* userAssociation(int catchment, int sector) const;
    int numberOfProducerOrganizations() const;
    AgentProducerOrganization* producerOrganization(int i) const;
    s_liste* network(int n) const;
    Eucap2003Info* eucapRecord() const { return linked(eucap2003, "the EU CAP record"); }
    CropGrowthHandler* cropGrowth() const { return linked(cropGrowthHandler, "the crop growth handler"); }
    const TimeHandler& runCalendar() const { return linked(calendar, "the calendar"); }
    const WorldLookup& world() const { return linked(table, "the world look-up"); }

    // What a set link points to; an unset one ends the run naming it.
    template <typename T>
    static const T& linked(const T* link, const char* name) {
        if (link == nullptr) failMissingLink("the farm household", name);
        return *link;
    }
};
