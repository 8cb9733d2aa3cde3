// Generation of the agent list's farm households from their survey clusters,
// the listing of their initial endowments and the rows of the agent look-up
// table.
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>

#include "agents/farm/FarmClusterHousehold.h"
#include "agents/farm/agentF.h"
#include "agents/other/agentL.h"
#include "agents/other/agentO.h"
#include "base/ErrorChannel.h"
#include "base/FileHandle.h"
#include "base/OutputFile.h"
#include "base/RequiredLink.h"
#include "base/SettingsHandler.h"
#include "control/RandomNumbers.h"
#include "crops/CropGrowthHandler.h"
#include "crops/CropWater.h"
#include "crops/cultivo.h"
#include "households/lsfarm.h"
#include "markets/markt.h"
#include "population/c_liste.h"
#include "population/cluster.h"
#include "population/s_liste.h"
#include "population/segment.h"
#include "region/b_liste.h"
#include "utilities/TimeHandler.h"

namespace {
// Generates the farm households of one catchment's agent list: each household is matched to its
// survey cluster, which supplies members, assets, finances and characteristics, and is then tied
// to its network and segment. The random stream is reseeded whenever the walk enters another
// sector, so the agent chain has to keep a sector's agents together. Population and network lists
// must be filled before generation starts. Two further passes only read the finished chain: one
// lists initial endowments, the other writes look-up rows for the agents.
OutputFile openDiagnostic(const std::string& name) {
    OutputFile f(name, "w");
    if (!f) {
        failWriting("Error when writing %s\n", name.c_str());
    }
    return f;
}
}  // namespace

// Fetches the facts through the list's sectorFacts link on every call and returns them by value.
// The copy still holds a plain pointer to the sector's irrigation demand matrix, so it does not
// keep that matrix alive.
SectorFacts b_liste::factsOf(int catchment, int sector) const {
    return requiredLink(sectorFacts, "the agent list", "the facts of its sectors")(catchment, sector);
}

// The generator starts again from the sector's seed (kept as a non-positive
// state); the first draw re-initialises it and is discarded.
void b_liste::reseedFromSector(int catchment, int sector) const {
    const int seed = factsOf(catchment, sector).seed;
    // Widening to 64 bits before taking the absolute value keeps the smallest int from
    // overflowing. Seeds 42 and -42 both start the stream at -42, and a seed of 0 stays 0.
    farmServices.random.seed(-std::abs(static_cast<std::int64_t>(seed)));
    (void)farmServices.random.draw();
}

// Every livestock type must have the same lifespan in the livestock table and
// in every segment of every network.
void b_liste::checkLivestockLifespans() const {
    const lsfarm* types = farmServices.livestockTypes();
    // Without a livestock table there is nothing to compare, and the run goes on.
    if (types == nullptr) return;
    for (int i = 0; i < types->getNumTypes(); ++i) {
        // The loop counts table positions; lifespans are looked up by the type's ID, which need
        // not equal its position.
        const int type = types->getLsIdOfType(i);
        const int lifespan = types->getLifespan(type);
        // Bounded by the configured number of networks and by the lists really held, so a shorter
        // vector is not read past its end.
        for (int n = 0; n < runSettings.getNwAnzahl() && n < static_cast<int>(networkLists.size()); ++n) {
            const s_liste* net = networkLists[static_cast<std::size_t>(n)].get();
            if (net == nullptr) continue;
            for (const segment* seg = net->getFirstSegment(); seg != nullptr; seg = seg->getNextSegment()) {
                const int inSegment = seg->getLifespanOfObject(type);
                if (inSegment != lifespan)
                    fail(
                        "Error: lifespan of livestock[%d] inconsistent\n%d in 'lsfarm' -- %d in segment[%d]\nCheck "
                        "input files\n",
                        type, lifespan, inSegment, seg->getSegmentId());
            }
        }
    }
}

// What the asset and finance generation asks of the sector, the crop-water
// model, the perennial crops and the livestock types.
GenerationFacts b_liste::generationFacts(const SectorFacts& sector) const {
    // Each function in the result is set only if its source exists; otherwise the member keeps its
    // default. The functions capture raw pointers, so the facts must not outlive the sector's
    // demand matrix, the crop tables or the livestock table.
    GenerationFacts facts;
    facts.waterSystemEfficiency = sector.waterSystemEfficiency;
    facts.reUseCoefficient = sector.reUseCoefficient;
    if (const CropGrowthHandler* growth = farmServices.cropGrowth()) {
        if (const CropWater* water = growth->getCropWater())
            facts.cropWaterActivity = [water](int column) { return water->getActivityIndexOfLpColumn2(column); };
    }
    if (const MatrixDouble* demands = sector.irrigationWaterDemands) {
        facts.irrigationDemand = [demands](int activity, int month) {
            // Checked before the matrix is read: with 12 columns, months 0 to 11 pass and month 12
            // stops the run with the activity and month named.
            if (activity < 0 || activity >= demands->rows() || month < 0 || month >= demands->cols())
                fail("Error: no irrigation water demand of crop-water activity[%d] in month[%d]\n", activity, month);
            return demands->getValue(activity, month);
        };
    }
    if (const cultivo* perennials = farmServices.perennialCrops())
        facts.isPerennial = [perennials](int objectID) { return perennials->hasObjectId(objectID); };
    if (const lsfarm* livestock = farmServices.livestockTypes()) {
        facts.isLivestock = [livestock](int objectID) { return livestock->hasType(objectID); };
        facts.livestockLifespan = [livestock](int objectID) { return livestock->getLifespan(objectID); };
    }
    return facts;
}

// Walks the chain once and completes each household before going on to the next. Everything that
// can be checked up front is checked first; inconsistencies found inside the walk stop the run at
// the household concerned.
void b_liste::initializeHouseholdsFromClusters() {
    const std::string c = std::to_string(catchmentIndex);
    const std::string out = runSettings.getOUTDIR() + "/out/";
    OutputFile households;
    OutputFile initialization;
    if (runSettings.getTestFlag(TestFlag::AssetLotteryLogs) ||
        runSettings.getTestFlag(TestFlag::HouseholdUpdatesOnScreen))
        households = openDiagnostic(out + "test/Households" + c + ".tst");
    if (runSettings.getTestFlag(TestFlag::WriteHouseholdEvents)) {
        initialization = openDiagnostic(out + runSettings.getSimulationName() + "HouseholdInitialization" + c + ".tst");
        // Local to this block: it receives its header row and is released at the closing brace,
        // while the other two files stay open for the whole walk.
        OutputFile randomNumbers =
            openDiagnostic(out + runSettings.getSimulationName() + "HouseholdRandomNumbersInit" + c + ".tst");
        std::fprintf(randomNumbers.get(), "hhID\tpID\tmemberBitCode\tEvent\tEventNumber\tRandomDraw\n");
    }
    checkLivestockLifespans();
    // Must come before the first agent is dereferenced below to get the starting sector.
    if (Firstbetrieb == nullptr) {
        fail(
            "Error when assigning assets to agents\nNo active sectors, no agents created\nThe sectors of catchment %d "
            "are those of %s and of its sector map\n",
            catchmentIndex, regionFileName(runSettings).c_str());
    }
    // Without a market 0 the facts keep their defaults, and generation still goes ahead.
    FirstMarketFacts market;
    if (const markt* first = farmServices.market(0)) {
        market.logit = first->getLogit() != 0;
        market.numTimePenalties = first->getNumTimePenalties();
    }
    int currentCatchment = Firstbetrieb->getCatchmentID();
    int currentSector = Firstbetrieb->getSectorID();
    // Seeds for the first agent in the chain, whatever its type. If the first farm household lies
    // in the same sector, the walk does not seed again.
    reseedFromSector(currentCatchment, currentSector);
    forEachFarmHousehold([&](agentF& member) {
        agentF* household = &member;
        const int network = household->getNetworkID();
        const int population = household->getPopulationID();
        const int clusterID = household->getClusterID();
        // Restarting per sector makes a sector's draws independent of how many households came
        // before it elsewhere: adding one to sector 3 leaves the sequence of sector 4 unchanged. A
        // sector split into two stretches of the chain would repeat its sequence from the start.
        if (household->getCatchmentID() != currentCatchment || household->getSectorID() != currentSector) {
            currentCatchment = household->getCatchmentID();
            currentSector = household->getSectorID();
            reseedFromSector(currentCatchment, currentSector);
        }
        // An index outside the list gives null here, which leads to the failure below instead of a
        // read past the end of the vector.
        const c_liste* pop = population >= 0 && population < static_cast<int>(populationLists.size())
                                 ? populationLists[static_cast<std::size_t>(population)].get()
                                 : nullptr;
        auto* origin = pop ? dynamic_cast<ccluster*>(pop->getCluster(clusterID)) : nullptr;
        // Catches a missing population as well as a cluster of another class, so pop can be
        // dereferenced from here on.
        if (origin == nullptr) {
            fail("Error in 'b_liste': dynamic_cast failed\n");
        }
        const s_liste* networkList = network >= 0 && network < static_cast<int>(networkLists.size())
                                         ? networkLists[static_cast<std::size_t>(network)].get()
                                         : nullptr;
        const SectorFacts sectorFacts = factsOf(currentCatchment, currentSector);
        FarmClusterHousehold generated(*household);
        // Members, assets, finances and characteristics are assigned in this order. Draws they
        // take from the shared stream depend on it, so swapping calls can change the results for
        // an unchanged seed.
        origin->assignFamMembers(generated, *pop, sectorFacts.seed);
        if (networkList == nullptr)
            fail("Error for agent[%d]: Cannot retrieve pointer to segment[%d]\n", household->getFstID(),
                 household->getSegmentID());
        const GenerationFacts facts = generationFacts(sectorFacts);
        origin->assignAssetsToAgent(generated, *networkList, facts);
        origin->assignFinancesToAgent(generated, *networkList, facts);
        origin->assignCharacteristicsToAgent(generated, *networkList, market);
        const segment* held = household->getSegment();
        // The household stores its segment both as an ID and as a pointer; the two must agree
        // after the assignment. A missing pointer is reported as segment -1.
        if (held == nullptr || held->getSegmentId() != household->getSegmentID()) {
            fail("Error: segID[%d] of agent inconsistent with segID[%d] of pointer\n", household->getSegmentID(),
                 held ? held->getSegmentId() : -1);
        }
        // Looks the segment up by ID in the network's own list, since a matching pointer alone
        // does not prove that the segment belongs to this network.
        const segment* found = networkList->getSegment(household->getSegmentID());
        if (found == nullptr) {
            fail("Error: Segment[%d] not part of network[%d]\n", household->getSegmentID(), network);
        }
        // Area is plot size times number of plots: 12 plots of 0.5 count as 6. The list is reached
        // through the vector because networkList is a const pointer; its null check has already
        // proved the index valid.
        networkLists[static_cast<std::size_t>(network)]->addAgentToStatistics(
            household->getSegmentID(), runSettings.getPlotSize() * household->getNumberOfPlots());
        // Passes the address of the network's own collection, so the network must stay alive as
        // long as the household uses it.
        household->setPtrToInvestmentObjects(&networkList->getInvestmentObjects());
        household->setSegmentParameters(SegmentParameterPointers::of(*found));
        household->bookHerdAtSetUp();
        if (households) household->writeHouseholdMembers(households.get());
        if (initialization) household->writeHouseholdMembers(initialization.get());
    });
    // Both listings are released before printList runs, so their rows are complete by then.
    households.reset();
    initialization.reset();
    if (runSettings.getTestFlag(TestFlag::WriteInputsBack)) printList();
}

// Writes one tab-separated row per farm household: four identifiers, then with irrigation one
// inflow per irrigation month, then one area per soil type. An earlier file of the same name is
// overwritten.
void b_liste::lotteryInitialEndowments() {
    const std::string name = runSettings.getRunOutputDirectory() + "/test/LotteryInitialEndowments" +
                             std::to_string(catchmentIndex) + ".tst";
    OutputStream out(name, std::ios::trunc);
    if (!out) {
        fail("Error opening %s\n", name.c_str());
    }
    const bool irrigation = runSettings.getWithIrrigation() != 0;
    const int months = calendar.getNumIrrigationMonths();
    const int soilTypes = runSettings.getTypen();
    forEachFarmHousehold([&](const agentF& member) {
        const agentF* household = &member;
        out << household->getCatchmentID() << '\t' << household->getSectorID() << '\t' << household->getAgentID()
            << '\t' << household->getFstID() << '\t';
        if (irrigation) {
            const SectorFacts facts = factsOf(household->getCatchmentID(), household->getSectorID());
            // The net inflow is scaled by the sector's two coefficients: an inflow of 100 with
            // efficiency 0.8 and re-use coefficient 1.1 is listed as 88.
            for (int m = 0; m < months; ++m)
                out << facts.waterSystemEfficiency * facts.reUseCoefficient * household->getNetInflow(m) << '\t';
        }
        for (int s = 0; s < soilTypes; ++s) {
            // Identifiers and inflows each end with a tab, so areas need one only between them,
            // and the row does not end in an empty column.
            if (s > 0) out << '\t';
            out << runSettings.getPlotSize() * household->getNumberOfPlotsOfType(s);
        }
        out << '\n';
    });
}

// Covers the whole chain, active or not. The ID in the fifth column depends on the agent type;
// other type codes, or an agent whose class does not match its code, keep -1 for both ID and
// colour instead of stopping the run. The file belongs to the caller and stays open.
void b_liste::writeAgentLookupRows(std::FILE* out) const {
    for (const agent* a = Firstbetrieb; a != nullptr; a = a->getNext()) {
        int mapId = -1;
        int colour = -1;
        switch (a->getAgentType()) {
            case 0:
                if (const auto* l = dynamic_cast<const agentL*>(a)) {
                    mapId = l->getAgentID();
                    colour = l->getMapColor();
                }
                break;
            case 1:
                if (const auto* f = dynamic_cast<const agentF*>(a)) {
                    mapId = f->getFstID();
                    colour = f->getColorInMaps();
                }
                break;
            case 2:
                if (const auto* o = dynamic_cast<const agentO*>(a)) {
                    mapId = o->getFarmsteadID();
                    colour = o->getMapColor();
                }
                break;
            default: break;
        }
        std::fprintf(out, "%d\t%d\t%d\t%d\t%d\t%d\n", a->getCatchmentID(), a->getSectorID(), a->getAgentType(),
                     a->getAgentID(), mapId, colour);
    }
}
