// The region-wide steps of a period: each walks the catchments in index
// order and hands the work to the agent lists, the catchments, the user
// associations, the producer organisations or the crop growth handler.
#include <cstdio>

#include "base/ErrorChannel.h"
#include "base/SettingsHandler.h"
#include "control/ausgabe.h"
#include "crops/CropGrowthHandler.h"
#include "markets/AgentProducerOrganization.h"
#include "markets/AgentUserAssociation.h"
#include "region/GlobalPointers.h"
#include "region/b_liste.h"
#include "region/region.h"
#include "utilities/TimeHandler.h"
#include "water/scuenca.h"

// The year's inflows are set on a catchment before its agent list forms expectations, so the step
// for the water comes first in each round. The result counts the agents of the lists plus one for
// each producer organisation present: lists of 100 and 50 agents with one organisation give 151.
int region::agentsMakeNewExpectations(TimeHandler& runCalendar) {
    int n = 0;
    for (std::size_t i = 0; i < table.betriebe.size(); ++i) {
        b_liste* list = table.betriebe[i].get();
        if (list == nullptr) continue;
        if (runSettings.getWithIrrigation() != 0) {
            // List and catchment share the index i, so a list at i presupposes a catchment at the
            // same place.
            scuenca& catchment = *table.catchments[i];
            // River flows of the calendar year apply outside the spin-up; during it a catchment
            // with dynamic flows also runs on its static inflows.
            if (catchment.getDynamicFlowsFlag() && runSettings.getSpinUpActive() == 0)
                catchment.setInflowsOfYearFromRiverFlows(runCalendar.getYear(), 0.0, "BOTH");
            else
                catchment.useStaticInflows();
        }
        list->agentsMakeNewExpectations();
        n += list->getNumberOfAgents();
    }
    if (runSettings.getProducerOrganization() > 0) {
        for (auto& organisation : table.producerOrganizations) {
            if (!organisation) continue;
            organisation->beginPeriod();
            organisation->clearServiceQuantities();
            ++n;
        }
    }
    return n;
}

void region::agentsMakeNewPlanningDecisions(TimeHandler&) {
    for (auto& list : table.betriebe)
        if (list) list->agentsMakeNewPlanningDecisions();
}

void region::agentsExitingDecision(int) {
    for (auto& list : table.betriebe) {
        if (!list) continue;
        const int before = list->getNumberOfAgents();
        list->betriebsaufgabe_periode();
        const int after = list->getNumberOfAgents();
        // The test for a positive count keeps an empty list out of the division. A fall from 100
        // to 79 agents gives 0.79 and is reported, a fall to exactly 80 is not.
        if (before > 0 && static_cast<double>(after) / static_cast<double>(before) < 0.8) {
            warn(
                "Info from <region::agentsExitingDecision>\nBefore: number farm agents %d\nAfter:  number farm "
                "agents %d\n",
                before, after);
        }
    }
}

void region::exportUserAssociationOutputs(ausgabe& writer) {
    // The early return skips the clearing of the rental markets below as well as the files.
    if (runSettings.getTestFlag(TestFlag::SuppressOutputs)) return;
    writer.openLandMarketFile();
    for (std::size_t c = 0; c < table.betriebe.size(); ++c) {
        if (!table.betriebe[c]) continue;
        const int numSectors = table.catchments[c]->getNumberOfSectors();
        for (int s = 0; s < numSectors; ++s) {
            AgentUserAssociation* association = table.getUserAssociation(static_cast<int>(c), s);
            if (association == nullptr) continue;
            association->writeLandMarketStatistics();
            association->writeWaterMarketStatistics();
            // Clearing comes last because both statistics above are written from the association's
            // state of the period.
            association->clearRentalMarket();
        }
    }
    writer.closeLandMarketFile();
}

void region::openRentalMarketFiles() {
    // Goes by the configured number of catchments and doesn't look at the agent lists; a sector
    // without an association is passed over.
    for (int c = 0; c < runSettings.getNumSubcatch(); ++c)
        for (int s = 0; s < table.catchments[static_cast<std::size_t>(c)]->getNumberOfSectors(); ++s)
            if (AgentUserAssociation* association = table.getUserAssociation(c, s))
                association->openRentalMarketFiles();
}

void region::closeRentalMarketFiles() {
    for (int c = 0; c < runSettings.getNumSubcatch(); ++c)
        for (int s = 0; s < table.catchments[static_cast<std::size_t>(c)]->getNumberOfSectors(); ++s)
            if (AgentUserAssociation* association = table.getUserAssociation(c, s))
                association->closeRentalMarketFiles();
}

void region::importYields(void* yields, int count, void* first, void* second, void* third) {
    if (runSettings.getTestFlag(TestFlag::DebugLandUseYieldExchange)) {
        // The sign of count changes the message alone; the same reader is called below in both
        // cases.
        if (count > 0)
            std::printf("Importing %d yields from external crop growth model\n", count);
        else
            std::printf("Importing %d crop yields from file\n", count);
    }
    // The untyped pointers must really be an open FILE, an int array and two double arrays, in
    // this order, since the casts can't check it. Without a crop growth handler nothing is read.
    if (cropGrowth)
        cropGrowth->readCropYieldsFromFile(static_cast<std::FILE*>(yields), count, static_cast<const int*>(first),
                                           static_cast<const double*>(second), static_cast<const double*>(third));
}
