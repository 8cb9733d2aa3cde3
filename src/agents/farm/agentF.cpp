// Identity, construction, plots, symbolic objects and the printout of the
// farm household.
#include "agents/farm/agentF.h"
#include "base/OutputFile.h"

#include <algorithm>
#include <cstdio>
#include <string>

#include "base/ErrorChannel.h"
#include "base/FileHandle.h"
#include "base/SettingsHandler.h"
#include "control/RandomNumbers.h"
#include "crops/CropGrowthHandler.h"
#include "crops/CropMorva.h"
#include "crops/CropWater.h"
#include "households/lsfarm.h"
#include "landscape/tevraPlotCell.h"
#include "markets/markt.h"
#include "milp/mpPrbl.h"
#include "population/segment.h"
#include "utilities/TimeHandler.h"

namespace {
// The livestock types the herd reads; a household whose run has no table
// (tests of other parts) keeps its animals against an empty one of its own.
std::unique_ptr<const lsfarm> emptyTableIfNone(const FarmServices& shared, const SettingsHandler& runSettings) {
    // Null means here that a shared table exists and the household owns none of its own.
    // livestockTypesOf relies on this pairing.
    if (shared.livestockTypes() != nullptr) return nullptr;
    return std::make_unique<const lsfarm>(runSettings, nullptr, nullptr, 0);
}
// Dereferences emptyTable only without a shared table, which is the case in which emptyTableIfNone
// has made one. Both have to be asked with the same services, and the owned table has to outlive
// the use of the reference.
const lsfarm& livestockTypesOf(const FarmServices& shared, const std::unique_ptr<const lsfarm>& emptyTable) {
    const lsfarm* types = shared.livestockTypes();
    return types != nullptr ? *types : *emptyTable;
}
}  // namespace
// Members are initialised in the order of their declaration in the class, not of this list, and
// noLivestockTypes has to come before herd, which is built from it. The parcel list and the
// callback of the assets hold on to `this` while the agent is still under construction. The body
// first checks the IDs against the settings and then sizes the tables.
agentF::agentF(int AgentID, int catchment, int sector, int population, int cluster, int network, int fstID,
               int segmentID, int typeOfExpectations, std::pair<int, int> farmsteadPosition, const FarmServices& shared,
               const SettingsHandler& runSettings)
    : agent(AgentID, catchment, sector, runSettings),
      services(shared),
      SegmentID(segmentID),
      NetworkID(network),
      TypeOfExpectations(typeOfExpectations),
      PopulationID(population),
      ClusterID(cluster),
      FarmsteadID(fstID),
      farmsteadX(farmsteadPosition.first),
      farmsteadY(farmsteadPosition.second),
      parcelList(runSettings, this),
      household(runSettings, fstID, householdSetupOf(runSettings, shared)),
      noLivestockTypes(emptyTableIfNone(shared, runSettings)),
      herd(runSettings, AgentID, catchment, livestockTypesOf(shared, noLivestockTypes), shared.random),
      assets(farmHouseholdAssetStyle, *this, runSettings, parcelList, runSettings.getMaxinvest(),
             [this](const assetInventoryEntry& e, int disinvest) { return retiresOnRemoval(e, disinvest); }),
      milp(services, fstID) {
    type = 1;
    // The product is cut to a whole number before 2 is added: a draw of 0.5 gives 27 + 2 = 29. The
    // draw takes a number from the shared generator, so one more or one less here shifts what
    // later draws get.
    ColorInMaps = static_cast<int>(services.random.draw() * 55) + 2;

    // IDs count from 0, so with three networks 0, 1 and 2 pass and 3 stops the run. The checks of
    // population and cluster below follow the same rule.
    if (network < 0 || network >= runSettings.getNwAnzahl()) {
        fail(
            "Error: Agent wit FstID %d in sector[%d][%d] with inconsistent network ID[%d]\nCheck number of networks "
            "in 'bdata' and GIS input\n",
            fstID, catchment, sector, network);
    }
    if (population < 0 || population >= runSettings.getPopAnzahl()) {
        fail(
            "Error: Agent with FstID %d in sector[%d][%d] with inconsistent population ID[%d]\nCheck number of "
            "populations in 'bdata' and GIS input\n",
            fstID, catchment, sector, population);
    }
    if (cluster < 0 || cluster >= runSettings.getCluAnzahl()) {
        fail(
            "Error: Agent with FstID %d in sector[%d][%d] with inconsistent cluster ID[%d]\nCheck number of cluster "
            "in 'bdata' and GIS input\n",
            fstID, catchment, sector, cluster);
    }

    // The fix costs of an irrigated farm under the special model 1 read the
    // net inflow of irrigation month 6.
    if (runSettings.getWithIrrigation() != 0 && runSettings.getSpeclMdl() == 1 &&
        services.runCalendar().getNumIrrigationMonths() <= 6) {
        // Months count from 0, so reading month 6 takes at least seven of them: a calendar of six
        // stops here and one of seven passes.
        fail(
            "Error: Agent with FstID %d: with irrigation and SPECL_MDL 1 the fix costs read irrigation month 6, "
            "but the calendar has %d irrigation months\n",
            fstID, services.runCalendar().getNumIrrigationMonths());
    }

    // A negative setting is taken as 0, since the cast to an unsigned size would make it huge. The
    // same guard stands at the other sizes taken from settings below.
    plotsPerType.assign(static_cast<std::size_t>(std::max(runSettings.getTypen(), 0)), 0);
    milp.sizeColumns(static_cast<std::size_t>(getNumberOfColumns()));

    if (runSettings.getMaxinvest() <= 0) {
        fail("Error in basic data: check value of 'maxinvest'\n");
    }
    growAssetInventory();
    initCropMixes();

    milp.sizeRows(static_cast<std::size_t>(getNumberOfRows()));

    // The -1 in the second field marks a free slot; makeEntryForSymbolicObject looks for it, and
    // setSymbolicObjectsInLP passes over it.
    symObj.assign(static_cast<std::size_t>(std::max(runSettings.getSymAnzahl(), 0)), {0, -1});
    if (runSettings.getTestFlag(TestFlag::VerboseDebugging)) printSymbolicObjects();

    const markt* firstMarket = services.market(0);
    const int commodities = firstMarket != nullptr ? firstMarket->getNumCommodities() : 0;
    erw_preise.assign(static_cast<std::size_t>(commodities), 0.0);
    // Without a market, or with one that has no commodities, the vector is empty, and the test
    // keeps this write inside it.
    if (!erw_preise.empty()) erw_preise[0] = -1.0;

    const int cropg = runSettings.getCropgMdl();
    if (cropg == 1 || cropg == 3) {
        // One row per crop activity of the soil model, or per crop entry
        // (position within an NRU) of the external model.
        const CropGrowthHandler* crops = services.cropGrowth();
        const CropSoil* soil = crops != nullptr && cropg == 1 ? crops->getCropSoil() : nullptr;
        const CropMorva* external = crops != nullptr && cropg == 3 ? crops->getCropMorva() : nullptr;
        // At most one of the two pointers is set, as they ask for different models. If the handler
        // or its model is missing, n is 0 and both yield tables stay empty.
        const int n = soil != nullptr       ? soil->getNumberOfCropActivities()
                      : external != nullptr ? std::max(external->getMaxCropActivitiesPerSoilType(), 0)
                                            : 0;
        // One pair per soil, crop yield first and stover second. The -1 marks a yield not known
        // yet, and writeYieldsBySoil shows the same value for a cell that is missing.
        const std::vector<std::pair<double, double>> unknown(
            static_cast<std::size_t>(std::max(runSettings.getNumberNru(), 0)), {-1.0, -1.0});
        expYlds.assign(static_cast<std::size_t>(n), unknown);
        actYlds.assign(static_cast<std::size_t>(n), unknown);
    }
    if (cropg == 2 && runSettings.getWithIrrigation() != 0) {
        const auto months = static_cast<std::size_t>(std::max(services.runCalendar().getNumIrrigationMonths(), 0));
        const CropGrowthHandler* crops = services.cropGrowth();
        const CropWater* cropWater = crops != nullptr ? crops->getCropWater() : nullptr;
        // The months are sized even when there is no crop water model; the number of priority
        // groups is then 0.
        waterAccount.sizeMonths(months, cropWater != nullptr ? cropWater->getNumberOfPriorityGroups() : 0);
    }
}

// Afterwards writeYieldsBySoil finds no crops under models 1 and 3, as it counts them by the size
// of expYlds.
void agentF::deleteYieldTables() {
    expYlds.clear();
    actYlds.clear();
}

// Defaulted here, where the header of lsfarm is included, because deleting the owned livestock
// table needs the complete type.
agentF::~agentF() = default;

// The lambdas capture the services by value, so they do not depend on the life of the reference
// passed in. They look up the population, template or market at the time of the call, and a
// missing template or market counts as 0 labour spans or nutrients.
HouseholdSetup agentF::householdSetupOf(const SettingsHandler& runSettings, const FarmServices& shared) {
    HouseholdSetup setup = HouseholdSetup::fromSettings(runSettings);
    setup.population = [shared](int p) -> const c_liste* { return shared.population(p); };
    setup.numLabourSpans = [shared](int m) {
        const mpPrbl* t = shared.farmTemplate(m);
        return t != nullptr ? t->getLabSpans() : 0;
    };
    setup.numNutrients = [shared](int m) {
        const markt* market = shared.market(m);
        return market != nullptr ? market->getNumNutrients() : 0;
    };
    return setup;
}

// A household without members is left as it is. Otherwise partners are matched before the head is
// looked for, and the labour matrices are set up before the age groups are updated. Keep this
// order when adding a step.
void agentF::initializeHousehold() {
    if (!household.hasMembers()) return;
    household.matchPartners();
    household.setHead(household.findCandidateForHead(PopulationID, SUCCESSION_INITIAL_HEAD));
    household.initLabourMatrices(PopulationID, milp.market());
    household.updateAgeGroups(PopulationID, milp.market());
}

// ---------------------------------------------------------- MILP template

int agentF::getNumberOfRows() const { return milp.numberOfRows(); }
int agentF::getNumberOfColumns() const { return milp.numberOfColumns(); }
void agentF::setValueInMatrix(int row, int col, double value) { milp.setValueInMatrix(row, col, value); }

// ------------------------------------------------------------------ plots

int agentF::getNumberOfPlotsAdjusted() const {
    // Special model 3 leaves the plots of soil type 0 out: ten plots with three of type 0 count as
    // seven.
    if (runSettings.getSpeclMdl() == 3) return NumberOfPlots - getNumberOfPlotsOfType(0);
    return NumberOfPlots;
}

// List, count per soil type and total have to move together, or checkPlotStructures reports a
// difference. A soil type outside the table makes `at` throw.
void agentF::insertPlot(tevraPlotCell* cell) {
    parcelList.addOwnedPlot(cell);
    ++plotsPerType.at(static_cast<std::size_t>(cell->getSoilType()));
    ++NumberOfPlots;
}

// Overwrites the count of one soil type and leaves NumberOfPlots as it is, so a caller that
// changes the total has to bring it up to date as well, for instance with updatePlotsPerType.
void agentF::setPlotsPerTypeAndUpdateNRUs(int t, int count, tevraPlotCell* cell) {
    plotsPerType.at(static_cast<std::size_t>(t)) = count;
    const int cropg = runSettings.getCropgMdl();
    // The count must be stored before this call, since the NRUs are set from the whole table of
    // counts.
    if (cropg == 1 || cropg == 3) parcelList.setSoilTypesAsNRUs(plotsPerType, t, count, cell);
    startSoilStateOfPlotsNewInNRUs();
}

void agentF::updatePlotsByCropModel() {
    const int cropg = runSettings.getCropgMdl();
    // The -1 values and the null cell stand where setPlotsPerTypeAndUpdateNRUs names a changed
    // soil type, its count and a plot; here no single type is singled out.
    if (cropg == 1 || cropg == 3) parcelList.setSoilTypesAsNRUs(plotsPerType, -1, -1, nullptr);
    startSoilStateOfPlotsNewInNRUs();
}

void agentF::startSoilStateOfPlotsNewInNRUs() {
    // A plot rented in from the landowner has never been in an NRU: when an
    // update of the NRUs takes it in, it starts from its soil type's record,
    // as the household's own plots did when its NRUs were set up.
    if (runSettings.getCropgMdl() != 1) return;
    const CropGrowthHandler* handler = services.cropGrowth();
    parcelList.startSoilStateOfNewPlots(handler != nullptr ? handler->getCropSoil() : nullptr);
}

// Returns 0 when the parcel list and the counters agree. A wrong total adds 1, each soil type that
// differs adds 4, and a differing sum over the types adds 8. The sum cannot differ without some
// type differing, so its smallest code is 12. A code of 8 means two types whose differences cancel
// out.
int agentF::checkPlotStructures() const {
    int code = 0;
    if (parcelList.getNumberOfPlots() != NumberOfPlots) code += 1;
    int listed = 0;
    int counted = 0;
    for (int t = 0; t < static_cast<int>(plotsPerType.size()); ++t) {
        const int inList = parcelList.countPlotsOfSoilType(t, 1);
        if (inList != plotsPerType[static_cast<std::size_t>(t)]) code += 4;
        listed += inList;
        counted += plotsPerType[static_cast<std::size_t>(t)];
    }
    if (listed != counted) code += 8;
    return code;
}

// Takes the parcel list as the truth and rebuilds the counters from it. The total is the sum over
// the known soil types.
void agentF::updatePlotsPerType() {
    int sum = 0;
    for (int t = 0; t < static_cast<int>(plotsPerType.size()); ++t) {
        plotsPerType[static_cast<std::size_t>(t)] = parcelList.countPlotsOfSoilType(t, 1);
        sum += plotsPerType[static_cast<std::size_t>(t)];
    }
    NumberOfPlots = sum;
}

// Returns at once unless the parcel list answers 1, its sign that the area did not fit. In that
// case the household's assets and plots are written to a report and the run is stopped.
void agentF::blockPlotsWithPermanentCrops(int soilType, const std::string& outputStr, double existingHa,
                                          double deltaHa) {
    if (parcelList.blockPlotsForPermanentCrops(soilType, outputStr, existingHa, deltaHa) != 1) return;
    // What did not fit, in words, before the stop that points to the report.
    const int plots = parcelList.countPlotsOfSoilType(soilType, 0);
    warn("Error: Agent[%d] cannot place %f ha of permanent crops on its %d plots (%f ha) of soil type[%d]", FarmsteadID,
         existingHa + deltaHa, plots, plots * runSettings.getPlotSize(), soilType);
    const std::string name = std::string(runSettings.getOutputDirectory().c_str()) + "/out/test/LogFile.tst";
    {
        // The inner block ends the life of the file before the stop below, so the report is closed
        // by the time the message points to it.
        OutputFile file(name, "w");
        if (!file) {
            failWriting("Error when writing %s\n", name.c_str());
        }
        std::FILE* f = file.get();
        std::fprintf(f, "Error for Agent[%d] in <blockPlotsWithPermanentCrops>\n\n", FarmsteadID);
        std::fprintf(f, "Attempted to call function with the following parameters:\n");
        std::fprintf(f, "soilType\t%d\n", soilType);
        std::fprintf(f, "existingHa\t%f\n", existingHa);
        std::fprintf(f, "deltaHa\t%f\n", deltaHa);
        std::fprintf(f, "outputStr\t%s\n", outputStr.c_str());
        std::fprintf(f, "\n");
        printAssetsWithFarmstead(f);
        std::fprintf(f, "\nList of plots\n");
        parcelList.writePlotsToFile(f);
        std::fprintf(f, "\n");
    }
    fail("Error for Agent[%d] in <blockPlotsWithPermanentCrops>\nSaved error report to %s\n", FarmsteadID,
         name.c_str());
}

// ------------------------------------------------------- symbolic objects

void agentF::makeEntryForSymbolicObject(int objectID) {
    const bool trace = runSettings.getTestFlag(TestFlag::VerboseDebugging);
    for (auto& entry : symObj) {
        const bool take = entry.second == -1 || entry.second == objectID;
        if (trace)
            std::printf("Making entry for symbolic object: %d doit: %s\n", entry.second, take ? "(YES)" : "(NO)");
        if (take) {
            entry.first = 1;
            entry.second = objectID;
            return;
        }
    }
    fail("Error for agent[%d][%d]: Could not make entry for 'symObj'\n", getAgentID(), getCatchmentID());
}

// Free slots hold -1, so the question makes sense only for the ID of an object.
bool agentF::hasSymbolicObject(int objectID) const {
    for (const auto& entry : symObj)
        if (entry.second == objectID) return true;
    return false;
}

// Gives each symbolic object its coefficient in the capacity row and activity column of its
// record. With an RhsValue of 3 the entry is -3, so a unit of the activity lowers the left-hand
// side of the row by 3.
void agentF::setSymbolicObjectsInLP() {
    if (runSettings.getTestFlag(TestFlag::VerboseDebugging)) {
        std::printf(" ----------------------------\n");
        std::printf("  Setting symbolic objects in LP: %d\n", static_cast<int>(symObj.size()));
        for (std::size_t i = 0; i < symObj.size(); ++i)
            std::printf("\t Index: %d\t%d\t%d\n", static_cast<int>(i), symObj[i].first, symObj[i].second);
        std::printf("\n");
    }
    for (const auto& entry : symObj) {
        // A free slot names no object, so there is no record to look up.
        if (entry.second == -1) continue;
        const investmentObject& o = record(findInvestmentObject(entry.second));
        setValueInMatrix(o.LpCapacity, o.LpActivity, -o.RhsValue);
    }
}

void agentF::printSymbolicObjectInventory() const {
    std::printf("\nInventory of 'symbolic objects'\n");
    std::printf("\navail\tObjID\n");
    for (const auto& entry : symObj) std::printf("%d\t%d\n", entry.first, entry.second);
}

void agentF::printSymbolicObjects() const {
    std::printf(" -------------------\n");
    std::printf(" AgentID: %d \t Sector: %d \t Number of symbolic objects: %d\n\n", getAgentID(), getSectorID(),
                static_cast<int>(symObj.size()));
    for (std::size_t i = 0; i < symObj.size(); ++i)
        std::printf("Index: %d\t IsInit:%d\t Object ID: %d\n", static_cast<int>(i), symObj[i].first, symObj[i].second);
}

// ---------------------------------------------------------------- printout

void agentF::printAgent() const {
    std::printf(" ------------------------------------- \n");
    std::printf("AGENT fstID:      %d\n", FarmsteadID);
    std::printf("   Sc_nr:      %d    sec_nr: %d\n", getCatchmentID(), getSectorID());
    std::printf("   fl_anzahl:  %d\n", NumberOfPlots);
    std::printf("   innov:      %d\n", NetworkID);
    std::printf("   seg_nr:     %d\n", SegmentID);
    std::printf("   erwart:     %d\n", TypeOfExpectations);
    std::printf("   popID:      %d\n", PopulationID);
    std::printf("   cluID:      %d\n", ClusterID);
    std::printf("\n");
    std::printf(" ------ household ------\n");
    household.printList();
    std::printf(" ------ areas ------\n");
    parcelList.printAllPlots();
}

// Collects addresses from the segment and copies no values. The pointers own nothing, so the
// segment has to stay alive and in place as long as they are used.
SegmentParameterPointers SegmentParameterPointers::of(const segment& values) {
    SegmentParameterPointers pointers;
    pointers.rateLC = values.getAddressOfRateLC();
    pointers.rateSC = values.getAddressOfRateSC();
    pointers.rateSD = values.getAddressOfRateSD();
    pointers.rateSDPlace = values.getAddressOfRateSDPlace();
    pointers.shareEC = values.getAddressOfShareEC();
    pointers.incomeTransfer = values.getAddressOfIncomeTransfer();
    pointers.sunkCosts = values.getAddressOfSunkCosts();
    pointers.migrationPull = values.getAddressOfMigrationPull();
    pointers.OppWage = values.getAddressOfOpportunityWage();
    return pointers;
}
