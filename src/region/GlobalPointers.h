// The table of shared world objects: created once by the region at set-up,
// owned here until the end of the run.
#pragma once
#include <memory>
#include <vector>

class markt;
class b_liste;
class s_liste;
class mpPrbl;
class AgentProducerOrganization;

struct GlobalPointers {
    GlobalPointers();
    ~GlobalPointers();
    GlobalPointers(const GlobalPointers&) = delete;
    GlobalPointers& operator=(const GlobalPointers&) = delete;

    // Releases every shared object (the region's end of run).
    void clear();

    std::vector<std::unique_ptr<markt>> markets;
    std::vector<std::unique_ptr<AgentProducerOrganization>> producerOrganizations;
    std::vector<std::unique_ptr<b_liste>> betriebe;  // one per catchment; may hold null entries
    std::vector<std::unique_ptr<s_liste>> networkLists;
    // Rows by agent type code 0..4, NUM_MARKETS templates each.
    std::vector<std::vector<std::unique_ptr<mpPrbl>>> milpTemplates;
};

extern GlobalPointers globalPointers;
