/*
 * Builds the simulated region from its input files, brings it to the state from which the periods
 * can run, and takes it apart again. initialize drives the set-up in a fixed order: the shared
 * table is filled with objects, input files are read, the sectors create their agents, and then
 * water rights, rental contracts and projects are booked on those agents. Several objects get
 * functions that look up the table when called, because what they need is filled in later. The
 * sector blocks of the input files are met by walking the sectors upwards, so they must keep that
 * order.
 */
#include "region/region.h"

#include <algorithm>
#include <cstdio>
#include <set>
#include <vector>

#include "agents/farm/accounts/Eucap2003Info.h"
#include "agents/farm/agentF.h"
#include "agents/other/agentO.h"
#include "base/ErrorChannel.h"
#include "base/LandMarketParameters.h"
#include "base/OutputFile.h"
#include "base/RunNames.h"
#include "base/SettingsHandler.h"
#include "control/RandomNumbers.h"
#include "control/ausgabe.h"
#include "crops/CropGrowthHandler.h"
#include "crops/cultivo.h"
#include "households/lsfarm.h"
#include "landscape/tevraPlotCell.h"
#include "markets/AgentProducerOrganization.h"
#include "markets/AgentUserAssociation.h"
#include "markets/SectorRecordBlocks.h"
#include "markets/markt.h"
#include "milp/mpPrbl.h"
#include "population/c_liste.h"
#include "population/s_liste.h"
#include "region/GlobalPointers.h"
#include "region/PerennialCropFigures.h"
#include "region/TableLinks.h"
#include "region/b_liste.h"
#include "region/classSectorReadInfoLine.h"
#include "utilities/FileHelpers.h"
#include "utilities/TimeHandler.h"
#include "water/scuenca.h"
#include "water/sector.h"

namespace {
// Turns a negative count into 0; cast directly, -1 would become the largest size_t value and the
// resize that uses it would fail.
std::size_t countOf(int n) { return static_cast<std::size_t>(std::max(n, 0)); }

const std::string kDashes46(46, '-');
// Frames the landscape printouts of a sector under test flag 39.
const char* const kLandscapeRule = " ---------------------------------------";
}  // namespace

// Creates none of the region's objects; the table is filled when initialize runs.
region::region(GlobalPointers& shared, SettingsHandler& runSettings) : table(shared), runSettings(runSettings) {}

// Leaves the release to destroyAll, which fixes the order in which the objects go, instead of
// relying on the order of the members.
region::~region() { destroyAll(); }

// ---------------------------------------------------------------- set-up

void region::initialize(TimeHandler& runCalendar) {
    // The region keeps only the address, so the caller's calendar has to outlive it.
    // logProjectsOfNoPeriod and finishInitialization test the pointer for null.
    calendar = &runCalendar;
    checkCountedInputFiles();
    // Has to come before the reading steps and the creation of agents, since it makes the
    // templates, lists and empty slots that they fill or look up.
    initGlobalPointers(runCalendar);
    if (runSettings.getTestFlag(TestFlag::TraceRun)) {
        std::printf(" Initialized all global pointers\n");
        runSettings.pauseAtCheckpoint(12);
    }
    readFirstPartOfInputFiles();
    if (runSettings.getTestFlag(TestFlag::TraceRun)) {
        std::printf("\n %s\n <-- Finished: Reading first part of input files\n %s\n", kDashes46.c_str(),
                    kDashes46.c_str());
        runSettings.pauseAtCheckpoint(12);
    }
    readRegionFile();
    if (runSettings.getTestFlag(TestFlag::TraceRun)) {
        const std::string dashes(61, '-');
        std::printf(
            "%s\n < Done reading second part of input files\n\n%s\n > Start creating and allocating "
            "agents now\n%s\n",
            dashes.c_str(), dashes.c_str(), dashes.c_str());
        runSettings.pauseAtCheckpoint(12);
        std::printf("     Creating agents ...\n");
    }
    // The slots for the organisations were sized in initGlobalPointers from the same setting, so
    // each index has its place. No agent exists yet, which is why an organisation gets a function
    // for finding its members and not the members themselves.
    for (int i = 0; i < runSettings.getProducerOrganization(); ++i) createProducerOrganizations(i, 0);
    createAgentsAndWaterRights();
    if (runSettings.getTestFlag(TestFlag::TraceRun)) {
        std::printf("<-- Created all agents for all sectors\n");
        runSettings.pauseAtCheckpoint(12);
    }
    // Runs after the agents of every catchment are created, as it compares the numbers generated
    // and lists all agents.
    checkAgentsAndWriteLookupTable();
    if (runSettings.getWithIrrigation() != 0) computeStartValuesForAgentWaterExpectations(runCalendar);
    // Assets are read only when this switch is exactly 1; a cluster index that a population does
    // not hold is skipped.
    if (runSettings.getInputLt2() == 1) {
        for (std::size_t p = 0; p < table.populationLists.size(); ++p)
            for (int k = 0; k < runSettings.getCluAnzahl(); ++k)
                if (cluster* c = table.populationLists[p]->getCluster(k)) c->readAssetsFromFile();
    }
    finishInitialization();
}

// Fills the shared table. The order counts where an object is given another directly, and the
// functions handed over below are meant to be called later, once the templates and sectors they
// look up have been read. The parameter hides the region's own calendar pointer in this function.
void region::initGlobalPointers(const TimeHandler& calendar) {
    const int numMarkets = runSettings.getNumMarkets();
    for (int i = 0; i < numMarkets; ++i)
        table.markets.push_back(
            std::make_unique<markt>(i, MarketSettings::fromRun(runSettings), runSettings, calendar));
    table.permanentCrops = std::make_unique<cultivo>(runSettings, calendar);
    // The first index is the agent type and the second the market, so milpTemplates[1][0] is the
    // farm households' template of the first market.
    table.milpTemplates.resize(NUM_AGENT_TYPE_ROWS);
    for (int j = 0; j < NUM_AGENT_TYPE_ROWS; ++j)
        for (int k = 0; k < numMarkets; ++k)
            table.milpTemplates[static_cast<std::size_t>(j)].push_back(
                std::make_unique<mpPrbl>(runSettings, calendar, j, k));
    // The livestock table takes its numbers of cash and labour spans from the
    // farm households' template of the first market once that is read.
    auto farmTemplate = [this]() -> const mpPrbl* {
        // Gives null while there is no farm-household row or it is empty, and the two functions
        // below turn that into a span count of 0.
        if (table.milpTemplates.size() < 2 || table.milpTemplates[1].empty()) return nullptr;
        return table.milpTemplates[1][0].get();
    };
    // farmTemplate is captured by value in the functions handed over: it is a local variable, and
    // a reference to it would dangle once initGlobalPointers returns.
    table.livestockParameters = std::make_unique<lsfarm>(
        runSettings,
        [farmTemplate] {
            const mpPrbl* t = farmTemplate();
            return t != nullptr ? t->getCshSpans() : 0;
        },
        [farmTemplate] {
            const mpPrbl* t = farmTemplate();
            return t != nullptr ? t->getLabSpans() : 0;
        },
        runSettings.getTypen(),
        // The farm households' templates (every market's) are read before
        // the livestock file.
        [this] {
            // Rows and columns are maximised separately, so the extent may match no single
            // template: 100 x 80 and 90 x 120 give 100 x 120. Without templates it stays as
            // FarmMilpExtent initialises it.
            FarmMilpExtent extent;
            if (table.milpTemplates.size() < 2) return extent;
            for (const auto& t : table.milpTemplates[1]) {
                if (t == nullptr) continue;
                extent.rows = std::max(extent.rows, t->getNumRows());
                extent.columns = std::max(extent.columns, t->getNumCols());
            }
            return extent;
        });
    if (runSettings.getCropgMdl() == 0) {
        if (runSettings.getTestFlag(TestFlag::WriteInputsBack))
            std::printf("\nInfo: Crop growth without nutrient and water constraints\n");
        cropGrowth.reset();
    } else {
        cropGrowth = std::make_unique<CropGrowthHandler>(runSettings, calendar);
        // The crop models read the farm-household template of the first market.
        cropGrowth->setFarmTemplateSource([this]() -> const mpPrbl* {
            const auto& farmTemplates = table.milpTemplates[1];
            return farmTemplates.empty() ? nullptr : farmTemplates[0].get();
        });
    }
    // cropGrowth owns the handler; the table and cropGrowthHandler hold only its address, or null
    // when the crop growth model is 0. destroyAll has to clear these addresses along with the
    // owner.
    table.cropGrowthHandler = cropGrowth.get();
    cropGrowthHandler = cropGrowth.get();
    initCatchmentAndSectorPointers(calendar);
    if (runSettings.getTestFlag(TestFlag::TraceInputReading))
        std::printf("  test34 --> Number of catchments: %d\n", runSettings.getNumSubcatch());
    // One agent list is made for each catchment in use, so the index into table.betriebe is the
    // catchment number. The network and population lists passed here are filled only further down
    // in this function.
    for (int k = 0; k < runSettings.getNumSubcatch(); ++k) {
        table.betriebe.push_back(std::make_unique<b_liste>(k, table.networkLists, table.populationLists,
                                                           table.farmServices(), calendar, runSettings, table));
        // The sector slots are still empty at this point, so the facts are looked up at each call.
        // A missing sector gives the default facts. The demands are passed as an address inside
        // the sector and are valid only as long as that sector lives.
        table.betriebe.back()->setSectorFacts([this](int c, int s) {
            SectorFacts facts;
            if (const sector* sec = table.getSector(c, s)) {
                facts.seed = sec->getSectorSeed();
                facts.waterSystemEfficiency = sec->getWaterSystemEfficiency();
                facts.reUseCoefficient = sec->getReUseCoefficient();
                facts.irrigationWaterDemands = &sec->getIrrigationWaterDemands();
            }
            return facts;
        });
        if (runSettings.getTestFlag(TestFlag::SpatialAllocationOnScreen))
            std::printf("Initialized agent list[ %d]>\n", k);
    }
    // Networks and populations size their tables from the first market and the
    // farm-household template of market 0 when they read their files.
    const NetworkSetup networkSetup = networkSetupFromTable(table, runSettings, calendar);
    for (int l = 0; l < runSettings.getNwAnzahl(); ++l)
        table.networkLists.push_back(std::make_unique<s_liste>(runSettings, calendar, l, networkSetup));
    const PopulationSetup populationSetup = populationSetupFromTable(table, runSettings);
    for (int m = 0; m < runSettings.getPopAnzahl(); ++m)
        table.populationLists.push_back(
            std::make_unique<c_liste>(runSettings, calendar, table.random, m, populationSetup));
    // These slots stay empty until createProducerOrganizations and createUserAssociations fill
    // them. Both write with at(), which throws for an index outside the sizes set here.
    table.producerOrganizations.resize(countOf(runSettings.getProducerOrganization()));
    table.userAssociations.resize(MAX_CATCHMENTS);
    for (auto& row : table.userAssociations) row.resize(MAX_SECTOR_SLOTS);
    if (runSettings.getTestFlag(TestFlag::TraceInputReading))
        std::printf("  test34 --> End: Region constructor. %d\n", runSettings.getNumSubcatch());
}

// Makes a catchment object for every possible index but only empty slots for the sectors. A
// catchment can therefore be used without a test within MAX_CATCHMENTS, while a sector from the
// table has to be tested for null.
void region::initCatchmentAndSectorPointers(const TimeHandler& calendar) {
    if (runSettings.getTestFlag(TestFlag::WriteInputsBack))
        std::printf("Initializing pointers to %d catchments and %d sectors\n", MAX_CATCHMENTS, MAX_SECTOR_SLOTS);
    for (int i = 0; i < MAX_CATCHMENTS; ++i)
        table.catchments.push_back(std::make_unique<scuenca>(i, runSettings, calendar));
    table.sectors.resize(MAX_CATCHMENTS);
    for (auto& row : table.sectors) row.resize(MAX_SECTOR_SLOTS);
}

// Gathers what the organisation needs from the table, puts the new organisation in its slot and
// then has it read the input file of the same index. An organisation already in the slot is
// destroyed by the assignment.
void region::createProducerOrganizations(int index, int value) {
    // The organisation plans with the template of agent type 3 and market 0,
    // pays its members through the first market and finds its members in the
    // agent lists in catchment order.
    ProducerOrganizationServices services;
    // Without a row for type 3, or with an empty one, the service keeps its initial value; the
    // same goes for the first market below.
    if (table.milpTemplates.size() > 3 && !table.milpTemplates[3].empty())
        services.milpTemplate = table.milpTemplates[3][0].get();
    if (!table.markets.empty()) services.firstMarket = table.markets[0].get();
    services.networks = &table.networkLists;
    // Searches the catchments in order and stops at the first list that knows the farmstead id.
    // False tells the caller that no list has such a household and that nothing was copied.
    services.contributionOfMember = [this](int farmsteadID, MatrixDouble& contribution) {
        for (auto& list : table.betriebe) {
            if (!list) continue;
            if (agentF* household = list->getFarmHouseholdByFstID(farmsteadID)) {
                household->copySolutionToProducerOrganization(contribution);
                return true;
            }
        }
        return false;
    };
    table.producerOrganizations.at(static_cast<std::size_t>(index)) =
        std::make_unique<AgentProducerOrganization>(index, value, runSettings, std::move(services));
    table.producerOrganizations[static_cast<std::size_t>(index)]->readInputFileProducerOrganization(
        producerOrganizationFile(index));
}

// The association is complete, lottery count included, before it is moved into the table. It
// replaces an association already in that slot, and a catchment or sector outside the table
// throws.
void region::createUserAssociations(int agentID, int catchment, int sectorIndex, int numLotteryValues) {
    // The association reads the calendar of its catchment.
    const TimeHandler& calendar = table.catchments.at(static_cast<std::size_t>(catchment))->getCalendar();
    auto association = std::make_unique<AgentUserAssociation>(agentID, catchment, sectorIndex, runSettings, calendar,
                                                              table, table.random);
    // The count matters only with irrigation, where assignWaterRightsOfSector chooses by it
    // between the actual-rights file and the lottery.
    if (runSettings.getWithIrrigation() != 0) association->setNumLotteryValues(numLotteryValues);
    table.userAssociations.at(static_cast<std::size_t>(catchment)).at(static_cast<std::size_t>(sectorIndex)) =
        std::move(association);
}

// The sectors create their agents catchment by catchment; with irrigation
// the user association of each sector then hands out its water rights, from
// the catchment's actual-rights file or by lottery.
void region::createAgentsAndWaterRights() {
    // Starts the count of scanned values anew before the first water-rights file is read.
    setNumVarsRead(0);
    const bool irrigation = runSettings.getWithIrrigation() != 0;
    for (int c = 0; c < runSettings.getNumSubcatch(); ++c) {
        if (runSettings.getTestFlag(TestFlag::TraceRun))
            std::printf("\n   -->  Creating agents for catchment: %d\n        Current sector:  ", c);
        // The files are opened once for each catchment and shared by its sectors, so that each
        // sector goes on reading where the one before it stopped. They must therefore not be
        // reopened inside the sector loop.
        WaterRightsFiles files;
        if (irrigation) files = openWaterRightsFiles(c);
        const int numSectors = table.catchments[static_cast<std::size_t>(c)]->getNumberOfSectors();
        for (int s = 0; s < numSectors; ++s) {
            if (runSettings.getTestFlag(TestFlag::TraceRun)) std::printf("%d ", s);
            sector* sec = table.getSector(c, s);
            if (sec == nullptr) continue;
            if (runSettings.getTestFlag(TestFlag::TraceRun))
                std::printf(" ( agents: %d) ... \n", sec->getNumberOfAgents());
            b_liste& agents = *table.betriebe[static_cast<std::size_t>(c)];
            // Creation comes first, then the agents' initialisation, then the water rights,
            // because the rights are handed out by the farmstead ids and plots of agents that must
            // already exist.
            sec->createAgentsInSector(agents);
            if (runSettings.getTestFlag(TestFlag::CutSectorMaps)) {
                sec->printReport();
                std::printf("%s\n%s\n%s\n", kLandscapeRule, "    Printing  landscapes ( only TestFun(99))",
                            kLandscapeRule);
                if (runSettings.getTestFlag(TestFlag::WaitForUser)) sec->printLandscapeGrid();
                runSettings.pauseAtCheckpoint(39);
                std::printf("PRINTING ALL CELLS: \n");
                sec->printLandscapeAll();
                runSettings.pauseAtCheckpoint(39);
            }
            sec->initializeAgentsAfterCreation(agents);
            if (irrigation) assignWaterRightsOfSector(files, c, s, *sec, agents);
        }
        if (irrigation) {
            if (runSettings.getTestFlag(TestFlag::TraceRun)) std::printf("\n");
            // Ids other than -1 after the last sector mean that a block is still waiting, for
            // example one for a sector number the catchment does not have. This is reported but
            // does not stop the run.
            if (files.actual && files.pendingCatchment != -1 && files.pendingSector != -1) {
                warn("Warning: water rights of sector[%d][%d] in %s were not read\n", files.pendingCatchment,
                     files.pendingSector, files.actualName.c_str());
            }
        }
    }
}

// Opens what the run's lottery type calls for: type 0 the actual-rights file, type 1 the random
// file, type 2 both. With the actual file the ids of the first block are read ahead, so
// assignWaterRightsOfSector can compare them with the sector in turn before it reads any rights.
region::WaterRightsFiles region::openWaterRightsFiles(int c) {
    WaterRightsFiles files;
    const int type = runSettings.getWaterRightsLotteryType();
    if (type == 0 || type == 2) {
        files.actualName = runSettings.getTestFlag(TestFlag::ReadCouplingData)
                               ? runSettings.getFullTevraFilename(13, 1124, c, -1, -1, -1, -1, -1)
                               : runSettings.getFullTevraFilename(5, 1124, c, -1, -1, -1, -1, -1);
        if (!fileExists(files.actualName, false)) {
            failOpening("Error: cannot find file: %s\n", files.actualName.c_str());
        }
        files.actual = openInputFile(files.actualName);
        if (!files.actual) {
            failOpening("Error when reading %s\n", files.actualName.c_str());
        }
        if (runSettings.getTestFlag(TestFlag::WriteInputsBack))
            std::printf(" Test1  --> :  Reading actual water rights from file: %s\n", files.actualName.c_str());
        files.pendingCatchment = scanCheckedInt(files.actual.get(), "catchmID_");
        files.pendingSector = scanCheckedInt(files.actual.get(), "sectorID_");
        // An id of -1 at the very start is fatal here, so an actual-rights file without a single
        // block is refused. Later in the file -1 is accepted as its end.
        if (files.pendingCatchment == -1 || files.pendingSector == -1) {
            const std::string message = "Error  when reading file: " + files.actualName +
                                        "\n Read NaN from input file! Could be EXCEL hyperlink error!";
            std::printf("%s\n", message.c_str());
            fail("%s\n", message.c_str());
        }
    }
    // A separate test and not an else, because type 2 needs both files. No ids are read ahead from
    // this one.
    if (type == 1 || type == 2) {
        files.randomName = runSettings.getFullTevraFilename(5, 1123, c, -1, -1, -1, -1, -1);
        if (runSettings.getTestFlag(TestFlag::TraceInputReading) || runSettings.getTestFlag(TestFlag::TraceRun))
            std::printf("Start reading Water Rights from file: %s\n", files.randomName.c_str());
        files.random = openInputFile(files.randomName);
        if (!files.random) {
            failOpening("Error when reading %s\n", files.randomName.c_str());
        }
    }
    // Each catchment gets its own file: catchment 2 writes AssignmentWaterRights2.tst. With the
    // flag off files.test stays unopened, and its handle is still passed on with the rights.
    if (runSettings.getTestFlag(TestFlag::WriteWaterAssignment)) {
        const std::string name =
            formatText("%s/out/test/AssignmentWaterRights%d.tst", runSettings.getOUTDIR().c_str(), c);
        files.test = OutputFile(name, "w");
        if (!files.test) {
            failWriting("Error when writing %s\n", name.c_str());
        }
        std::fprintf(files.test.get(),
                     "CatchID\tSectorID\tFarmsteadID\tTotalHa\tRights over all inflows, finally total N per month\n");
    }
    return files;
}

// Hands one sector's rights to its agents through the user association. It has to be called in
// increasing sector order within a catchment, because the files are read forwards only. A sector
// without an association is passed over.
void region::assignWaterRightsOfSector(WaterRightsFiles& files, int c, int s, const sector& sec, b_liste& agents) {
    AgentUserAssociation* association = table.getUserAssociation(c, s);
    if (association == nullptr) return;
    // This is an upper limit for the walk, which also ends when the list has no further agent.
    // With 10 agents and land market model 1 up to 11 are taken.
    const int count = sec.getNumberOfAgents() + (runSettings.getLandmMdl() == 1 ? 1 : 0);
    std::vector<WaterRightsHolder> holders = waterRightsHoldersOfSector(agents, s, count);
    // The file needed here is open because of how readLine gathers the run's type: a sector line
    // with count 0 leaves it at 0 or 2, which opens the actual file, and a positive count leaves
    // it at 1 or 2, which opens the random file.
    if (association->getNumLotteryValues() == 0) {
        if (files.pendingCatchment == -1 || files.pendingSector == -1) {
            // The file ended before this sector's block: no rights.
            warn("Warning: no actual water rights for sector[%d][%d]: %s ended\n", c, s, files.actualName.c_str());
            return;
        }
        // The waiting block must belong to exactly this sector. If sector 1 is in turn and the
        // file stands at sector 2, the run stops, since skipping ahead would give sector 1 no
        // rights without notice.
        if (files.pendingCatchment != c || files.pendingSector != s) {
            fail(
                "Error: Reading water rights for sector[%d][%d] from file\nReceived rights for "
                "sector[%d][%d]\nCheck input file 'actualWaterRights.dat'\n",
                files.pendingCatchment, files.pendingSector, c, s);
        }
        // The walk over the sectors relies on the pending ids naming the next block after this
        // call; the next sector in turn is compared with them.
        association->assignWaterRightsPerActualData(files.actual.get(), files.test.get(), files.pendingCatchment,
                                                    files.pendingSector, sec, holders);
    } else {
        if (runSettings.getTestFlag(TestFlag::WriteInputsBack))
            std::printf(" Test1  --> :  Reading random water rights from file: %s\n", files.randomName.c_str());
        association->assignWaterRightsPerRandomData(files.random.get(), files.test.get(), sec, holders);
    }
}

// The agents after the sector's landowner, in list order, as the user
// association sees them. Farm households and the other-farms agent give
// their farmstead ids and plots and the two operations on their own rights
// tables: adding a right and the net inflow of a month (not added to the
// sector's delivered rights).
std::vector<WaterRightsHolder> region::waterRightsHoldersOfSector(b_liste& agents, int s, int count) {
    std::vector<WaterRightsHolder> holders;
    holders.reserve(static_cast<std::size_t>(count > 0 ? count : 0));
    // The first agent is fetched but not added. getNextAgentInSector is given no position, so the
    // place in the walk is kept outside this loop, and a second walk over the same list inside it
    // would disturb this one.
    if (agents.getFirstAgentInSector(s) == nullptr) return holders;
    for (int i = 0; i < count; ++i) {
        agent* a = agents.getNextAgentInSector(s);
        if (a == nullptr) break;
        WaterRightsHolder h;
        h.agentType = a->getAgentType();
        // The agent type decides the class to cast to, 1 for agentF and 2 for agentO. A type that
        // does not fit its class stops the run, as the functions below would otherwise work on a
        // null pointer.
        if (h.agentType == 1) {
            auto* household = dynamic_cast<agentF*>(a);
            if (household == nullptr) {
                fail("Error: 'b_liste' dynamic_cast to agentF failed\n");
            }
            h.farmsteadId = household->getFstID();
            h.plots = household->getNumberOfPlotsAdjusted();
            // The functions hold the agent's bare address, so the holders may be used only while
            // the agents exist; here they last for one sector's assignment.
            h.addWaterRight = [household](int inflowId, double share) { household->addWaterRight(inflowId, share); };
            h.receiveNetInflows = [household](int month) {
                // A household that holds no irrigation months gives 0.0 without being asked for
                // its inflows.
                return household->getNumberOfIrrigationMonthsHeld() > 0 ? household->receiveNetInflows(month, 0) : 0.0;
            };
        } else if (h.agentType == 2) {
            auto* other = dynamic_cast<agentO*>(a);
            if (other == nullptr) {
                fail("Error: 'b_liste' dynamic_cast to agentO failed\n");
            }
            h.farmsteadId = other->getFarmsteadID();
            h.plots = other->getNumberOfPlotsAdjusted();
            h.addWaterRight = [other](int inflowId, double share) { other->addWaterRight(inflowId, share); };
            h.receiveNetInflows = [other](int month) { return other->receiveNetInflows(month, 0); };
        }
        // Agents of other types are added too, with nothing but their type set, so the holders
        // keep the order and number of the agents walked.
        holders.push_back(std::move(h));
    }
    return holders;
}

// Farm households give their farmstead id, the lifespan of an object and the
// booking of a project share: an asset entry whose value (price per unit
// times units) is the share's value, with the household's financing terms of
// the object, and the value and credit that remain of it after its years in
// service in the balance sheet (agentF::bookPastProjectShare).
std::vector<ProjectParticipant> region::projectParticipantsOfSector(b_liste& agents, int s, int count) {
    // The walk is the same as in waterRightsHoldersOfSector. Only type 1 gets an id and the two
    // functions; for other types they stay as ProjectParticipant initialises them, so the type has
    // to be tested before they are called.
    std::vector<ProjectParticipant> participants;
    participants.reserve(static_cast<std::size_t>(count > 0 ? count : 0));
    if (agents.getFirstAgentInSector(s) == nullptr) return participants;
    for (int i = 0; i < count; ++i) {
        agent* a = agents.getNextAgentInSector(s);
        if (a == nullptr) break;
        ProjectParticipant p;
        p.agentType = a->getAgentType();
        if (p.agentType == 1) {
            auto* household = dynamic_cast<agentF*>(a);
            if (household == nullptr) fail("Error: 'b_liste' dynamic_cast to agentF failed\n");
            p.farmsteadId = household->getFstID();
            p.lifespanOf = [household](int objectID) { return household->getLifespanOfObject(objectID); };
            p.book = [household](int objectID, int age, double quantity, double value) {
                household->bookPastProjectShare(objectID, age, quantity, value);
            };
        }
        participants.push_back(std::move(p));
    }
    return participants;
}

// Compares every cluster's expected number of farm households with the number
// generated, then writes the look-up table of all agents.
void region::checkAgentsAndWriteLookupTable() {
    if (runSettings.getTestFlag(TestFlag::WriteInputsBack))
        std::printf("\nAll agents in region generated -- Final consistency check");
    // The totals run on over all populations: with 40 agents generated in the first and 25 in the
    // second, the printed totals are 40 and then 65.
    int required = 0;
    int generated = 0;
    for (int i = 0; i < runSettings.getPopAnzahl() && i < static_cast<int>(table.populationLists.size()); ++i) {
        if (runSettings.getTestFlag(TestFlag::WriteInputsBack)) std::printf("\nPopulation[%d]\nNumAg\tActAg\n", i);
        for (int k = 0; k < runSettings.getCluAnzahl(); ++k) {
            const cluster* cl = table.populationLists[static_cast<std::size_t>(i)]->getCluster(k);
            if (cl == nullptr) {
                // Every population is expected to hold every cluster index.
                warn("Warning: population[%d] has no cluster[%d]\n", i, k);
                continue;
            }
            const int r = cl->getNumberAgentsInCluster();
            const int g = cl->getNumberAgentsGenerated();
            required += r;
            generated += g;
            // An expected number of 1000 is accepted whatever was generated: 1000 against 850
            // passes, while 12 against 11 gives a warning. The run goes on in either case.
            if (r == g || r == 1000) {
                if (runSettings.getTestFlag(TestFlag::WriteInputsBack)) std::printf("%d\t%d\n", r, g);
            } else {
                warn(
                    "\nWarning: inconsistent number of agents in cluster[%d][%d]\nCheck cluster input files\n%d agents "
                    "according to input file\n%d agents actually generated\n%s: numberAgentsInCluster is %d\n%s",
                    i, k, r, g, cl->getFileName().c_str(), r, cl->getHouseholdCountPlace().c_str());
            }
        }
        if (runSettings.getTestFlag(TestFlag::WriteInputsBack))
            std::printf("\nTotal number of agents\n%d\n", generated);
    }
    (void)required;
    const std::string name =
        runSettings.getOUTDIR() + "/out/" + runSettings.getSimulationName() + "AgentLookupTable.out";
    // Opened for writing from the start, so an earlier table of the same name is replaced. The
    // lists then add their rows in catchment order; the heading line appears only under its flag.
    OutputFile out(name, "w");
    if (!out) {
        failWriting("Error when writing to %s\n", name.c_str());
    }
    if (runSettings.getTestFlag(TestFlag::OutputHeaderLines))
        std::fprintf(out.get(), "%s\t%s\t%s\t%s\t%s\t%s\n", "CatchmentID", "SectorID", "AgentType", "AgentID",
                     "AgentMapID", "MapColor");
    for (auto& list : table.betriebe)
        if (list) list->writeAgentLookupRows(out.get());
}

// Reads one catchment's file of sector blocks, either rental contracts or, with projects set,
// infrastructure projects. The sector number k moves up while the ids of the waiting block stand
// still until k reaches them. Blocks for sectors 1 and 3 are applied at k = 1 and k = 3, with 0
// and 2 passed over; in the order 3, 1 the second block is left and reported below.
void region::applySectorBlocks(const std::string& fileName, int c, bool projects) {
    (void)fileExists(fileName);
    FileHandle file = openInputFile(fileName);
    if (!file) {
        failOpening("Error when reading %s\n", fileName.c_str());
    }
    // Only project files begin with this number. It is kept in the region, so each catchment's
    // file replaces the number of the one before.
    if (projects) numInfrastructureProjects = scanCheckedInt(file.get(), "numInfrastructureProjects");
    int catchmentID = scanCheckedInt(file.get(), "catchmID_");
    int sectorID = scanCheckedInt(file.get(), "sectorID_");
    refuseRecordsAfterEndMarker(file.get(), catchmentID, sectorID);
    const int numSectors = table.catchments[static_cast<std::size_t>(c)]->getNumberOfSectors();
    for (int k = 0; k < numSectors; ++k) {
        if (table.getSector(c, k) == nullptr) continue;
        // An id of -1 marks the end of the blocks; the remaining sectors get nothing, and the
        // check after the loop stays silent.
        if (catchmentID == -1 || sectorID == -1) break;
        // A sector without a block is normal here, unlike in assignWaterRightsOfSector, where a
        // block for another sector stops the run.
        if (catchmentID != c || sectorID != k) continue;
        AgentUserAssociation* association = table.getUserAssociation(c, k);
        if (projects) {
            if (runSettings.getTestFlag(TestFlag::WriteInputsBack))
                std::printf(" Test1  --> :  Reading infrastructure projects from file: %s\n", fileName.c_str());
            // The limit is formed as for the water rights, so both walks cover the same agents of
            // the sector.
            const int count = table.getSector(c, k)->getNumberOfAgents() + (runSettings.getLandmMdl() == 1 ? 1 : 0);
            b_liste* agents = static_cast<std::size_t>(c) < table.betriebe.size()
                                  ? table.betriebe[static_cast<std::size_t>(c)].get()
                                  : nullptr;
            // The ids passed in have to name the next block when the call returns, as the loop
            // compares them with the following sectors. Without an agent list the projects are
            // still read, with no participants.
            association->assignInfrastructureProjectsPerActualData(
                file.get(), catchmentID, sectorID, getNumInfrastructureProjects(),
                agents != nullptr ? projectParticipantsOfSector(*agents, k, count) : std::vector<ProjectParticipant>{});
        } else {
            if (runSettings.getTestFlag(TestFlag::WriteInputsBack))
                std::printf(" Test1  --> :  Reading existing rental contracts from file: %s\n", fileName.c_str());
            association->applyExistingRentalContracts(file.get(), catchmentID, sectorID);
        }
    }
    // Blocks out of sector order, or for sectors the catchment does not
    // have, are never reached by the walk.
    if (catchmentID != -1 && sectorID != -1) {
        warn("Warning: the block of catchment[%d] sector[%d] in %s was not applied: %s\n", catchmentID, sectorID,
             fileName.c_str(), "blocks must follow in increasing sector order and name sectors of the catchment");
    }
}

namespace {

// The calendar year at the start of each of the first `periods` periods, as
// the period loop moves the calendar: every period starts in the start month;
// its time step adds a year when the month is past the start month, and its
// water step then moves the month on `monthsMoved` times, turning the year
// after December. When a period's months stay within one calendar year, the
// first two periods both start with the start year and every later one with
// the year before the one its months lie in.
std::vector<int> startOfPeriodYears(const TimeHandler& calendar, int periods, int monthsMoved) {
    // With start month 4 and 5 moves, a start in 2000 gives 2000, 2000, 2001: the first period
    // ends in month 9, and the year is added only after the second year has been noted. With start
    // month 11 and 3 moves the turn after December already falls in the first period, giving 2000,
    // 2001, 2002. Without moves the month never passes the start month and every period gets the
    // start year.
    std::vector<int> years;
    const int startMonth = calendar.getStartMonth();
    int year = calendar.getStartYear();
    int month = startMonth;
    for (int k = 0; k < periods; ++k) {
        years.push_back(year);
        if (month > startMonth) ++year;
        month = startMonth;
        for (int m = 0; m < monthsMoved; ++m)
            if (++month > 12) {
                month -= 12;
                ++year;
            }
    }
    return years;
}

}  // namespace

// Hands every association the start years of the periods that will run. It does nothing before
// initialize has set the calendar.
void region::logProjectsOfNoPeriod() const {
    if (calendar == nullptr) return;
    // The shorter of the two lengths counts: 20 periods in the calendar and 15 years in the
    // settings give 15 start years.
    const int periods = std::min(calendar->getTotalPeriods(), runSettings.getNumYears());
    // The water step moves the calendar through the irrigation months but
    // one, except with the crop-water model under hydrology switch 2 or 3,
    // where it stays in the period's first month.
    const int hydro = runSettings.getHydroMdl();
    const bool staysInFirstMonth = runSettings.getCropgMdl() == 2 && hydro != 0 && hydro != 1;
    // With 7 irrigation months the calendar moves 6 times. The lower limit keeps a run with 0
    // irrigation months at 0 moves instead of -1.
    const int monthsMoved = staysInFirstMonth ? 0 : std::max(0, calendar->getNumIrrigationMonths() - 1);
    const std::vector<int> years = startOfPeriodYears(*calendar, periods, monthsMoved);
    for (const auto& catchment : table.userAssociations)
        for (const auto& association : catchment)
            if (association) association->logProjectsOfNoPeriod(years);
}

// Last stage of the set-up, when all agents exist. The order of the steps matters: contracts,
// household initialisation, first rents, projects, then the optional tests and stops, and at the
// very end the new start of the random numbers.
void region::finishInitialization() {
    setNumVarsRead(0);
    if (runSettings.getTestFlag(TestFlag::AssetLotteryLogs))
        for (auto& list : table.betriebe)
            if (list) list->lotteryInitialEndowments();
    // The contracts are applied before the households are initialised from their clusters, and the
    // first rents are paid after it. That is why the same condition is tested twice around that
    // step.
    if (getExistingContracts() > 0) {
        for (int c = 0; c < runSettings.getNumSubcatch(); ++c)
            applySectorBlocks(runSettings.getFullTevraFilename(5, 1126, c, -1, -1, -1, -1, -1), c, false);
    }
    for (auto& list : table.betriebe)
        if (list) list->initializeHouseholdsFromClusters();
    if (getExistingContracts() > 0)
        for (auto& list : table.betriebe)
            if (list) list->agentsPayFirstRentsOfExistingContracts();
    if (runSettings.getTestFlag(TestFlag::AssetLotteryLogs))
        for (auto& population : table.populationLists) population->writeClusterLotteries();
    // Tests one bit of the policy switch, so the values 2, 3 and 6 turn the projects on, while 1,
    // 4 and 5 do not.
    if ((runSettings.getPolicyMdl() & 2U) != 0) {
        for (int c = 0; c < runSettings.getNumSubcatch(); ++c) {
            // The implementation file of the catchment's projects starts empty in every run.
            AgentUserAssociation::startImplementationFile(runSettings, c);
            applySectorBlocks(runSettings.getFullTevraFilename(5, 1125, c, -1, -1, -1, -1, -1), c, true);
        }
        // Comes after the loop because the associations of all catchments must have their projects
        // before these can be compared with the periods.
        logProjectsOfNoPeriod();
    }
    if (runSettings.getTestFlag(TestFlag::LivestockListImage)) {
        std::printf("\nTest: agents save and restore image of livestock list\n");
        // Tries the agent numbers 0 to 9999 and takes those selected for saving. A result other
        // than 0 from saveLivestockImageOfAgent moves the search on to the next catchment's list;
        // the list that saved the image also has to clear and restore the agent. A selected number
        // that no list can save stops the run.
        for (int n = 0; n < 10000; ++n) {
            if (!runSettings.isMilpToSave(n)) continue;
            bool found = false;
            for (auto& list : table.betriebe) {
                if (!list || list->saveLivestockImageOfAgent(n) != 0) continue;
                list->clearLivestockOfAgent(n);
                list->restoreLivestockOfAgent(n);
                found = true;
                break;
            }
            if (!found) {
                fail("Error when saving image: cannot find agent[%d]\n", n);
            }
        }
    }
    // With only the stop flag the run ends here. The ask flag takes precedence when both are set:
    // the user then decides, and any key but 'x' lets the run go on.
    if (runSettings.getTestFlag(TestFlag::StopAfterInitialisation) ||
        runSettings.getTestFlag(TestFlag::AskAfterInitialisation)) {
        if (runSettings.getSpatiallyAllocateOn() && calendar != nullptr) exportPeriodMaps(*calendar);
        std::printf("Agent population and landscape initialized\n");
        if (!runSettings.getTestFlag(TestFlag::AskAfterInitialisation)) endRunSuccessfully();
        std::printf("press 'x' to exit or any other key to continue\n");
        if (waitForKey() == 'x') endRunSuccessfully();
    }
    for (auto& list : table.betriebe)
        if (list) list->applyBlackAndWhiteLists();
    // Seeding again makes the draws of the periods independent of how many numbers the set-up took
    // from table.random. The first number is drawn and dropped; without that draw every later one
    // would shift by one place.
    table.random.seed(runSettings.getSeed());
    (void)table.random.draw();
    std::printf("\n       Initialization %3d -- MILP-Solver %d\n\n", getCurrentPeriod(),
                milpSolveCounters.numberOfLpsSolved);
    if (runSettings.getSpinUpActive() == 1)
        std::printf("\n       Spin-up rounds %3d \n\n", runSettings.getNumberSpinUpRounds());
}

// Releases the region's objects in a fixed order; the agent lists, for instance, go before the
// network and population lists they were built with. A second call finds empty lists and null
// pointers and has nothing left to release.
void region::destroyAll() {
    // Each entry is reset before the list is emptied, so while an object is being destroyed the
    // list keeps its length and its own slot is already null.
    auto clearList = [](auto& list) {
        for (auto& entry : list) entry.reset();
        list.clear();
    };
    // The same for tables of rows: every entry is released before any row goes.
    auto clearTable = [](auto& rows) {
        for (auto& row : rows)
            for (auto& entry : row) entry.reset();
        rows.clear();
    };
    clearList(table.markets);
    table.permanentCrops.reset();
    table.livestockParameters.reset();
    clearTable(table.milpTemplates);
    clearList(table.catchments);
    clearTable(table.sectors);
    clearList(table.producerOrganizations);
    clearTable(table.userAssociations);
    clearList(table.betriebe);
    clearList(table.networkLists);
    clearList(table.populationLists);
    // The table's pointer is set only when the crop growth model is on. cropGrowthHandler is
    // cleared only if it still points to this region's handler, so another value in it is left
    // alone, and the comparison has to come before the reset that destroys the handler.
    if (table.cropGrowthHandler != nullptr) {
        if (cropGrowthHandler == cropGrowth.get()) cropGrowthHandler = nullptr;
        cropGrowth.reset();
        table.cropGrowthHandler = nullptr;
    }
    // The table's address is cleared before the object itself is released, so that the table at no
    // time points to a destroyed object.
    table.eucap2003 = nullptr;
    eucap2003.reset();
    if (runSettings.getTestFlag(TestFlag::VerboseDebugging) && !stopUnwinding())
        std::printf("DESTRUCTION OF REGION SUCCESSFULLY.\n");
}

int region::getCropGrowthHandlerCount() const { return 0; }
