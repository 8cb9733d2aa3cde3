// The agents' steps of a period, run by the agent list of a catchment:
// expectations, the four planning walks, harvest, marketing and consumption
// plans, income statements with ageing, the farm exits at the end of the
// period and the agents' rows of the result tables. A step for farm
// households alone visits the list's farm households in chain order; a step
// for several kinds walks the chain from its first agent, so that the agents
// act in chain order whatever their kind. An active farm household is an
// agent of type 1 with active flag 1, the other-farms agent (type 2) takes
// part whatever its flag, landowners only where a step names them. Also the
// answers the diffusion of innovations asks of the list: the households of a
// network and the holders of investment objects, read from an index by
// object ID.
#include <cstdio>
#include <iostream>
#include <string>

#include "agents/farm/agentF.h"
#include "agents/other/agentL.h"
#include "agents/other/agentO.h"
#include "base/ErrorChannel.h"
#include "base/FileHandle.h"
#include "base/FormatText.h"
#include "base/Interruption.h"
#include "base/OutputFile.h"
#include "base/RunNames.h"
#include "base/SettingsHandler.h"
#include "base/TestFlags.h"
#include "control/ausgabe.h"
#include "milp/mpPrbl.h"
#include "population/s_liste.h"
#include "region/b_liste.h"
#include "utilities/TimeHandler.h"

namespace {

// Guards the farm household casts in the mixed walks below. A household whose active flag is not 1
// falls through to the tests for types 2 and 0, matches neither and is passed over.
bool isActiveFarmHousehold(const agent* a) { return a->getAgentType() == 1 && a->getActive() == 1; }

// Mode "w" empties a file of the same name left from an earlier run. Callers keep a default
// OutputFile where a record is not wanted, and that one tests false, so only a file asked for can
// end in the error here.
OutputFile openRecordFile(const std::string& name) {
    OutputFile file(name, "w");
    if (!file) failWriting("Error when writing %s\n", name.c_str());
    return file;
}

// The period's record file of a kind: "<out>/out/test/<stub><period>_<kind><catchment>.tst".
std::string recordFileName(const SettingsHandler& runSettings, const TimeHandler& calendar, const char* kind,
                           int catchment) {
    // The period and the catchment index keep the files of different periods and catchments apart:
    // with stub "sim", period 3, kind "ExpCropYields" and catchment 0 the name ends in
    // /out/test/sim3_ExpCropYields0.tst.
    return formatText("%s/out/test/%s%d_%s%d.tst", runSettings.getOUTDIR().c_str(),
                      runSettings.getSimulationName().c_str(), calendar.getCurrentModelPeriod(), kind, catchment);
}

// The heading is itself used as the printf format and gets one int, the period. It must therefore
// hold exactly one int conversion, and any other percent sign in it has to be doubled.
void printBanner(const char* heading, const TimeHandler& calendar) {
    const char* line = "\n\n--------------------------------------------------------\n";
    std::printf("%s\n", line);
    std::printf(heading, calendar.getCurrentModelPeriod());
    std::printf("\n%s\n", line);
}

void printFinished(int catchment, const char* step) {
    std::printf(" <---   Finished:  betriebe[%d]->%s\n", catchment, step);
}

// An agent's yield expectations under the crop-growth model (its own
// soil-nutrient variant under model 1), then its water expectations when
// the run irrigates.
template <class Agent>
void makeYieldAndWaterExpectations(Agent& a, int cropg, bool irrigation, void (Agent::*soilNutrientYields)()) {
    switch (cropg) {
        // The two agent classes spell this method differently (TSPC and Tspc), so the caller
        // passes it as a member pointer. The other methods have the same name in both classes and
        // resolve through the template.
        case 1: (a.*soilNutrientYields)(); break;
        case 2: a.makeYieldExpectationsCropWat(); break;
        case 3: a.makeYieldExpectationsExternal(); break;
        // Any other model number leaves the yield expectations untouched here; the water
        // expectations below do not depend on the model and still follow.
        default: break;
    }
    if (irrigation) {
        a.makeWaterSupplyExpectation();
        a.makeWaterDemandExpectation();
    }
}

}  // namespace

// Tells the planning steps when to compute shadow prices and for which rows, as set in farm
// template 0. The steps compare the stage with their own number: 0 before investment, 1 before
// production, 2 before consumption, 3 before marketing. Since a request carries one stage, only
// one of the four computes them. Without a template the request keeps its default values.
b_liste::ShadowPriceRequest b_liste::shadowPriceRequest() const {
    ShadowPriceRequest request;
    if (const mpPrbl* plan = farmServices.farmTemplate(0)) {
        request.stage = plan->getShadowPriceFirst();
        request.firstRow = plan->getShadowPriceSecond();
        request.count = plan->getNumberShadowPrices();
    }
    return request;
}

// ------------------------------------------------------------ expectations

void b_liste::agentsMakeNewExpectations() {
    if (runSettings.getTestFlag(TestFlag::VerboseDebugging))
        std::printf(" In function <void b_liste::agentsMakeNewExpectations()>\n");
    const int cropg = runSettings.getCropgMdl();
    const bool irrigation = runSettings.getWithIrrigation() != 0;
    for (agent* a = Firstbetrieb; a != nullptr; a = a->getNext()) {
        // Households go through the full sequence: yields and water, prices, the right-hand sides
        // for the start of the period, the objective row, then deferred investments. The objective
        // row is updated only once the new price expectations have been made, so keep these calls
        // in order.
        if (isActiveFarmHousehold(a)) {
            agentF* f = asFarmHousehold(a);
            makeYieldAndWaterExpectations(*f, cropg, irrigation, &agentF::makeYieldExpectationsTSPC);
            f->makePriceExpectation();
            f->updateStartPeriodRHS();
            f->updateAgentZRow();
            f->implementDeferredInvestments();
        } else if (a->getAgentType() == 2) {
            // The other-farms agent gets only yield and water expectations and its right-hand
            // sides; it makes no price expectation and has no deferred investments in this step.
            agentO* o = asOtherFarms(a);
            makeYieldAndWaterExpectations(*o, cropg, irrigation, &agentO::makeYieldExpectationsTspc);
            o->updateStartPeriodRHS();
        }
    }
}

// ---------------------------------------------------------------- planning

void b_liste::agentsMakeNewPlanningDecisions() {
    if (runSettings.getTestFlag(TestFlag::VerboseDebugging))
        std::printf(" In function <void b_liste::agentsMakeNewPlanningDecisions()>\n");
    // Every catchment writes its own objective values: the catchment index
    // ends the file name.
    OutputFile objectives;
    // Read once and tested again before each use of the file, because without the flag the file is
    // never opened and there is no stream to print to.
    const bool records = runSettings.getTestFlag(TestFlag::WriteObjectiveValues);
    if (records) {
        objectives = openRecordFile(recordFileName(runSettings, calendar, "ObjValuesInvPrd", catchmentIndex));
        if (runSettings.getTestFlag(TestFlag::OutputHeaderLines))
            std::fprintf(objectives.get(),
                         "FarmsteadID\tObjValueInvestment\tObjValueInvestmentLinearPart\tObjValueProduction\t"
                         "ObjValueProductionLinearPart\n");
    }
    // Fetched before the walks, so all households of this step work with the same stage and row
    // range.
    const ShadowPriceRequest sp = shadowPriceRequest();
    const bool cropWater = runSettings.getCropgMdl() == 2;

    // Every walk ends before the next begins: all households plan their
    // investments before any books them, and all have booked them before
    // any plans its production.
    forEachActiveFarmHousehold([&](agentF& f) {
        // Checked before each household's plan, so a requested stop takes effect between two plans
        // and not in the middle of one.
        stopIfInterrupted("between the households' investment plans");
        // At stage 0 the shadow prices are computed before the household's investment plan is
        // made; at any other stage this walk makes the plan alone.
        if (sp.stage == 0) f.computeShadowPrices(0, sp.firstRow, sp.count);
        f.investPlanAndKeepObjective(1);
    });
    forEachActiveFarmHousehold([&](agentF& f) {
        // A household that chose to leave still books its plan; it leaves
        // in the exit step at the end of the period.
        f.checkVoluntaryExitDecision();
        f.implementInvestmentPlan();
        // The linear objective value has to be taken now, while it still belongs to the investment
        // plan. The same method is called again in the last walk, after production planning, and
        // there fills the production column.
        if (records) f.setObjValueInvestmentLinearPart(f.computeLinearObjectiveValue());
    });
    // A plain walk over the chain instead of the household helper, because the other-farms agent
    // plans its production here too, at its own place in the order.
    for (agent* a = Firstbetrieb; a != nullptr; a = a->getNext()) {
        stopIfInterrupted("between the production plans");
        if (isActiveFarmHousehold(a)) {
            agentF* f = asFarmHousehold(a);
            if (sp.stage == 1) f->computeShadowPrices(1, sp.firstRow, sp.count);
            f->producPlanAndKeepObjective(1);
        } else if (a->getAgentType() == 2) {
            asOtherFarms(a)->producPlan();
        }
    }
    // Rows are written in a walk of their own, once every agent has planned its production. A run
    // that stops during planning therefore leaves no rows of this period, at most the header line.
    for (agent* a = Firstbetrieb; a != nullptr; a = a->getNext()) {
        if (isActiveFarmHousehold(a)) {
            agentF* f = asFarmHousehold(a);
            if (records)
                std::fprintf(objectives.get(), "%d\t%f\t%f\t%f\t%f\n", f->getFstID(), f->getObjValueInvestment(),
                             f->getObjValueInvestmentLinearPart(), f->getObjValueProduction(),
                             f->computeLinearObjectiveValue());
            // The data for the crop water module are built from here only under crop-growth model
            // 2, and after the production plans have been made.
            if (cropWater) f->createDataForCropWaterModule();
        } else if (a->getAgentType() == 2) {
            agentO* o = asOtherFarms(a);
            // The other-farms agent plans no investment in this step, so -1 fills the two
            // investment columns and its row keeps the same five columns as a household's.
            if (records)
                std::fprintf(objectives.get(), "%d\t%f\t%f\t%f\t%f\n", o->getFarmsteadID(), -1.0, -1.0,
                             o->getObjValueProduction(), o->computeLinearObjectiveValue());
            if (cropWater) o->createDataForCropWaterModule();
        }
    }
}

// ------------------------------------------------------------------ harvest

void b_liste::agentsHarvestCropsAndLivestock() {
    const bool trace = runSettings.getTestFlag(TestFlag::TraceRun);
    if (trace) std::printf(" --->  START:  betriebe[%d]->agentsHarvestCropsAndLivestock();\n", catchmentIndex);
    if (runSettings.getTestFlag(TestFlag::VerboseDebugging))
        printBanner("\t  [P%2d] AGENTS HARVEST THEIR CROPS", calendar);
    for (agent* a = Firstbetrieb; a != nullptr; a = a->getNext()) {
        if (isActiveFarmHousehold(a)) {
            agentF* f = asFarmHousehold(a);
            // For a household the crop models are harvested first, then the plant yields are made,
            // and only then are the right-hand sides for the end of the period updated. The
            // other-farms agent below takes the last two steps without the first.
            f->harvestCropModels();
            f->makePlantYields();
            f->updateEndOfPeriodRHS();
        } else if (a->getAgentType() == 2) {
            agentO* o = asOtherFarms(a);
            o->makePlantYields();
            o->updateEndOfPeriodRHS();
        }
    }
    if (trace) printFinished(catchmentIndex, "agentsHarvestCropsAndLivestock();");
}

// ------------------------------------------------- marketing and consumption

void b_liste::agentsMakeMarketingPlans() {
    if (runSettings.getTestFlag(TestFlag::VerboseDebugging))
        printBanner("\t  [P%2d] AGENTS MAKE MARKETING PLANS", calendar);
    const ShadowPriceRequest sp = shadowPriceRequest();
    forEachActiveFarmHousehold([&](agentF& f) {
        // Stage 3 belongs to marketing: the shadow prices are computed just before each
        // household's own marketing plan, within the same visit.
        if (sp.stage == 3) f.computeShadowPrices(3, sp.firstRow, sp.count);
        f.marketPlanAndKeepObjective(1);
    });
}

void b_liste::agentsMakeConsumptionPlans() {
    if (runSettings.getTestFlag(TestFlag::VerboseDebugging))
        printBanner("\t  [P%2d] AGENTS MAKE CONSUMPTION PLANS", calendar);
    const ShadowPriceRequest sp = shadowPriceRequest();
    // Consumption plans are made only under yield model 1. Shadow prices at stage 2 do not depend
    // on this, so the walk is also needed when prices alone are asked for, and is skipped when
    // neither applies.
    const bool plans = runSettings.getYieldMdl() == 1;
    if (sp.stage == 2 || plans) {
        forEachActiveFarmHousehold([&](agentF& f) {
            if (sp.stage == 2) f.computeShadowPrices(2, sp.firstRow, sp.count);
            if (plans) f.consumPlanAndKeepObjective(1);
        });
    }
    // Livestock sales follow in a separate walk, after all consumption plans, and only with
    // livestock model 1 outside the spin-up. They do not require that consumption plans were made.
    const bool sales = runSettings.getLivstMdl() == 1 && runSettings.getSpinUpActive() == 0;
    if (sales) forEachActiveFarmHousehold([](agentF& f) { f.updateSalesOfLivestock(); });
}

// ------------------------------------------------------ income statements

void b_liste::einkommen_periode() {
    if (runSettings.getTestFlag(TestFlag::VerboseDebugging))
        printBanner("\t  [P%2d] AGENTS MAKE INCOME STATEMENTS", calendar);
    const bool irrigation = runSettings.getWithIrrigation() != 0;
    const bool waterSupply = runSettings.getTestFlag(TestFlag::WaterSupplyOfAgents);
    const bool cropWaterDemand = runSettings.getTestFlag(TestFlag::WaterDemandOfAgents);
    const bool yields = runSettings.getTestFlag(TestFlag::ExpectedAndActualYields);
    const bool prices = runSettings.getTestFlag(TestFlag::ExpectedAndActualPrices);
    // The clash of flags is tested before any file is opened, so a refused run does not empty
    // record files that already exist.
    if (yields && (waterSupply || cropWaterDemand)) fail("Error: flags T4/T5 cannot be used together with T9\n");

    // The files double as switches: one that is not opened tests false in the walk below, and its
    // record is skipped. The two water files need irrigation as well as their flag.
    OutputFile supplyFile, demandFile, yieldFile, priceFile;
    if (irrigation && waterSupply)
        supplyFile = openRecordFile(recordFileName(runSettings, calendar, "ExpWaterSupply", catchmentIndex));
    if (irrigation && cropWaterDemand)
        demandFile = openRecordFile(recordFileName(runSettings, calendar, "ExpCropWaterDemand", catchmentIndex));
    if (yields) yieldFile = openRecordFile(recordFileName(runSettings, calendar, "ExpCropYields", catchmentIndex));
    if (prices) priceFile = openRecordFile(recordFileName(runSettings, calendar, "ExpMarketPrices", catchmentIndex));
    OutputFile events = openHouseholdEventsFile(runSettings, catchmentIndex, calendar.getCurrentModelPeriod());

    // Herds and household members stay at their age while land use is given from outside and
    // during the spin-up, whose rounds replay the same period.
    const bool ages = !runSettings.getTestFlag(TestFlag::ExogenousLandUse) && runSettings.getSpinUpActive() == 0;
    // A spin-up round replays the first period with the calendar reset, so
    // its totals would land in the first period's row of the network
    // statistics, on top of the households counted at set-up and of every
    // other round: the rounds leave only expectations behind, not totals.
    const bool countInNetwork = runSettings.getSpinUpActive() == 0;
    const double plotSize = runSettings.getPlotSize();
    for (agent* a = Firstbetrieb; a != nullptr; a = a->getNext()) {
        if (isActiveFarmHousehold(a)) {
            agentF* f = asFarmHousehold(a);
            // Looked up even when nothing is counted, so a household with an invalid network
            // number stops the run in a spin-up round as well.
            s_liste& network = networkOf(*f);
            if (countInNetwork) {
                network.addUsers(1);
                // Area is the number of plots times the size of one plot: 12 plots of 0.5 add 6.
                network.addArea(f->getNumberOfPlots() * plotSize);
            }
            if (supplyFile) f->writeWaterData(supplyFile.get());
            if (demandFile) f->writeCropWaterData(demandFile.get());
            if (yieldFile) f->writeYieldsBySoil(yieldFile.get());
            if (priceFile) f->writeExpectedPrices(priceFile.get());
            // The expectation records are written before this call and the network totals are read
            // after it. Moving the totals above it would add figures from before this period's
            // statement.
            f->makeIncomeStatement();
            if (ages) f->updateAgeOfHerdAndHH(events.get());
            if (countInNetwork) {
                network.addTotalGM(f->getFactorPaymentBase());
                network.addValueAdded(f->getValueAdded());
            }
        } else if (a->getAgentType() == 0) {
            // Landowners get no income statement and are not counted in a network; only their
            // assets age. This does not depend on the ageing condition for households.
            asLandowner(a)->ageAssets();
        }
    }
    if (runSettings.getTestFlag(TestFlag::TraceRun)) printFinished(catchmentIndex, "einkommen_periode()");
}

// Finds the network list a household belongs to. The list stays owned by networkLists; the caller
// gets a reference and need not test for null.
s_liste& b_liste::networkOf(const agentF& household) const {
    const int n = household.getNetworkID();
    // The range is tested before the entry is read, negative numbers first because the cast to an
    // unsigned index would turn them into huge ones. An empty slot counts as not found.
    if (n < 0 || n >= static_cast<int>(networkLists.size()) || !networkLists[static_cast<std::size_t>(n)])
        fail("Error: network[%d] of agentF[%d][%d] not found\n", n, household.getAgentID(), catchmentIndex);
    return *networkLists[static_cast<std::size_t>(n)];
}

// --------------------------------------------------------------- farm exits

void b_liste::betriebsaufgabe_periode() {
    const ausgabe* writer = theOutputWriter;
    // A missing writer is treated like a missing stream, so this one check also ensures that the
    // writer exists for the two calls below. All three streams are required even in a period when
    // nobody leaves.
    FILE* xp = writer != nullptr ? writer->getFileXp() : nullptr;
    if (xp == nullptr) fail("Error: 'b_liste' cannot get strm_xp\n");
    FILE* xu = writer->getFileXu();
    if (xu == nullptr) fail("Error: 'b_liste' cannot get strm_xu\n");
    FILE* xk = writer->getFileXk();
    if (xk == nullptr) fail("Error: 'b_liste' cannot get strm_xk\n");
    closeDownExitingFarms(xp, xu, xk);
}

void b_liste::closeDownExitingFarms(std::FILE* xp, std::FILE* xu, std::FILE* xk) {
    constexpr int kCodes = 11;
    int counts[kCodes] = {};
    // Each leaving household is removed from the list as the walk passes it.
    forEachActiveFarmHousehold([&](agentF& f) {
        // A negative decision is the reason for leaving; zero or above means the household stays.
        const int code = f.getExitDecision();
        if (code >= 0) return;
        if (runSettings.getNumberSpinUpRounds() != 0)
            fail("Found exiting agent[%d] during spin-up[%d]\n", f.getFstID(), runSettings.getNumberSpinUpRounds());
        // Keeps the index into the counts within bounds: code -11 uses the last slot, 10, while
        // -12 would write past the array.
        if (code < -kCodes)
            fail("Error: Agent[%d][%d] leaves with exit code[%d]; exit codes run from -1 to -%d\n", f.getAgentID(),
                 catchmentIndex, code, kCodes);
        if (runSettings.getTestFlag(TestFlag::WriteInputsBack))
            std::printf("Agent[%d][%d]: Closing down of farm -- reason[%d]\n", f.getAgentID(), catchmentIndex, code);
        // Codes start at -1 and slots at 0, so code -1 is counted in slot 0 and code -3 in slot 2.
        ++counts[-code - 1];
        const bool voluntary = code == -2 || code == -8 || code == -9 || code == -10;
        // The exit is booked by network and segment, with 1 for the four codes listed above and 0
        // for the rest.
        networkOf(f).countFarmExit(voluntary ? 1 : 0, f.getSegmentID());
        f.writeAgentPanelRow(xp, xu);
        f.writeRHSLHSShadowPrices(xk);
        // This must stay the last step: the count and the rows above still read the household, and
        // after its removal from the list the reference must not be used again.
        deleteAgentFromList(f.getAgentID());
    });
    if (runSettings.getTestFlag(TestFlag::TraceRun) || runSettings.getTestFlag(TestFlag::TraceInputReading)) {
        double total = 0.0;
        for (int c : counts) total += c;
        std::cout << " <---   Finished:  betriebe[" << catchmentIndex << "]->betriebsaufgabe_periode();" << std::endl
                  << std::endl
                  << "            Number of agents that quit: " << total << std::endl
                  << "               forced: " << static_cast<double>(counts[0]) << std::endl
                  << "            voluntary: " << static_cast<double>(counts[1]) << std::endl
                  << "          passed away: " << static_cast<double>(counts[2]) << std::endl
                  << "            no labour: " << static_cast<double>(counts[3]) << std::endl
                  << "             no adult: " << static_cast<double>(counts[4]) << std::endl
                  << " -------------------------" << std::endl
                  << std::endl;
    }
}

// ------------------------------------------------------- result table rows

void b_liste::writePlotLists(FILE* file) const {
    forEachFarmHousehold([file](agentF& f) { f.printPlotsToFile(file); });
}

// Uses the same row writer as the farm exits, so households that stay and households that leave
// get rows of the same layout.
void b_liste::writeAgentPanels(FILE* p, FILE* u) const {
    forEachFarmHousehold([p, u](agentF& f) { f.writeAgentPanelRow(p, u); });
}

void b_liste::writeRHSLHSShadowPrices(FILE* k) const {
    forEachFarmHousehold([k](agentF& f) { f.writeRHSLHSShadowPrices(k); });
}

// ------------------------------------------------ diffusion of innovations

int b_liste::countFarmHouseholdsOfNetwork(int networkId) const { return getNumberOfFarmHouseholdsInNetwork(networkId); }

// Builds the index from scratch in one pass over all farm households, so that a question about an
// object need not search every asset list. The key is the pair of network and object ID, so the
// same object held in two networks has two separate lists.
void b_liste::indexHoldersOfObjects() const {
    holdersByObject.clear();
    int position = 0;  // among the farm households, in chain order
    forEachFarmHousehold([&](agentF& f) {
        const int network = f.getNetworkID();
        const int n = f.getNumberOfAssets();
        for (int i = 0; i < n; ++i) {
            if (!assetCounts(&f, i)) continue;
            std::vector<Holding>& holders = holdersByObject[{network, f.getAssetObjectID(i)}];
            // A household's assets are read in one go, so if it is already in this list it can
            // only be the last element. Three counted entries of one object thus give one holding
            // with 3 entries, not three holdings.
            if (!holders.empty() && holders.back().household == &f)
                ++holders.back().entries;
            else
                holders.push_back(Holding{position, &f, 1});
        }
        // Advances for households without any counted asset too, so a position always stands for
        // the same place in the chain, whichever object is asked for.
        ++position;
    });
    // The index keeps plain pointers to households. It is valid only while the list and the
    // holdings stay as they are, so a change to either must reset this flag before the next
    // question.
    holdersIndexed = true;
}

// Merges the holders of several objects into one record per household. The map is keyed by chain
// position, which gives callers the households in chain order whatever the order of the objects.
std::map<int, ObjectShadowValue> b_liste::recordsOfHolders(int networkId, const std::vector<int>& objectIds) const {
    if (!holdersIndexed) indexHoldersOfObjects();
    // Per household, in chain order: the record of the first object it
    // holds, with the shadow values of every further entry added.
    std::map<int, ObjectShadowValue> records;
    // The order of the IDs matters: the first one a household holds supplies its activity level
    // and value added. An ID listed twice would add its shadow values twice.
    for (int objectId : objectIds) {
        auto found = holdersByObject.find({networkId, objectId});
        if (found == holdersByObject.end()) continue;
        for (const Holding& h : found->second) {
            // The shadow value is added once per entry: 3 entries at 10 each give 30. The other
            // figures stay those of the first record, because emplace leaves an existing element
            // unchanged.
            for (int e = 0; e < h.entries; ++e) {
                const ObjectShadowValue record = h.household->getShadowValueOfObject(objectId);
                auto [it, first] = records.emplace(h.position, record);
                if (!first) it->second.shadowValue += record.shadowValue;
            }
        }
    }
    return records;
}

std::vector<ObjectHolder> b_liste::findHoldersOfObject(int networkId, int objectId) const {
    std::vector<ObjectHolder> holders;
    for (const auto& [position, record] : recordsOfHolders(networkId, {objectId}))
        holders.push_back(ObjectHolder{record.fstID, record.rowActivity, record.shadowValue, record.valueAdded});
    return holders;
}

// A household holding several of the objects counts as one user. If it holds the first listed
// object with activity 2 and the second with activity 5, it adds 1 user and an area of 2, while
// its marginal benefit is the sum over both objects.
InnovationUsers b_liste::findUsersOfObjects(int networkId, const std::vector<int>& objectIds) const {
    const std::map<int, ObjectShadowValue> records = recordsOfHolders(networkId, objectIds);
    InnovationUsers users;
    for (const auto& [position, record] : records) {
        ++users.users;
        users.area += record.rowActivity;
        users.margBenefit += record.shadowValue;
        users.valueAdded += record.valueAdded;
    }
    return users;
}
