/*
 * Keeps rental-market averages and water-right shares for one sector of a catchment and hands
 * those shares to the agents there. The rights come either from a file of actual shares or from a
 * lottery. Both paths size the registry, create blank records, read their data and only then pass
 * shares on through the callbacks of the holders. The registry and its index by farmstead id
 * describe the same records and have to change together. The market tables follow a cycle of their
 * own: they are reset, gather sums, are divided once by the household count and are then read as
 * averages.
 */
#include "markets/AgentUserAssociation.h"

#include <algorithm>
#include <iostream>
#include <set>
#include <string>

#include "base/ErrorChannel.h"
#include "base/FileHandle.h"
#include "base/LandMarketParameters.h"
#include "base/NumberText.h"
#include "base/OutputFile.h"
#include "base/RunNames.h"
#include "base/SettingsHandler.h"
#include "control/RandomNumbers.h"
#include "utilities/FileHelpers.h"
#include "utilities/TimeHandler.h"
#include "water/sector.h"

// An inflow id of -1 marks a free entry, which readWaterRightsRegistry later claims for the first
// new inflow it meets. Shares start at 0.0 because the reader adds to them. A negative inflow
// count is treated as zero and leaves both matrices unallocated.
AgentWaterRight::AgentWaterRight(int numInflows) {
    const int n = numInflows > 0 ? numInflows : 0;
    if (n > 0) {
        shares.resizeAndFill(n, 1, 0.0);
        inflowIds.resizeAndFill(n, 1, -1.0);
    }
}

// The tables exist only in land market modes 2 to 4, and the rent tables only in mode 4; code that
// touches them has to respect the same limits. Negative counts from the settings become 0 before
// the cast, since a negative int would turn into a huge size.
AgentUserAssociation::AgentUserAssociation(int AgentID, int catchment, int sector, const SettingsHandler& runSettings,
                                           const TimeHandler& calendar, const WorldLookup& world, RandomStream random)
    : agent(AgentID, catchment, sector, runSettings),
      catchmentIndex(catchment),
      sectorIndex(sector),
      calendar(calendar),
      world(world),
      random(random) {
    const int mode = runSettings.getLandmMdl();
    if (mode >= 2 && mode <= 4) {
        const auto types = static_cast<std::size_t>(std::max(runSettings.getTypen(), 0));
        const auto months = static_cast<std::size_t>(std::max(calendar.getNumIrrigationMonths(), 0));
        // With crop models 1 and 3 the land classes of a round are NRUs: the
        // land sums hold the larger of the soil-type and NRU counts.
        averageLandValue.assign(std::max(types, static_cast<std::size_t>(std::max(runSettings.getNumberNru(), 0))),
                                0.0);
        averageWaterValue.assign(months, 0.0);
        averageWaterSupply.assign(months, 0.0);
        // Mode 4 starts from the standard rents, so getExpectedRent has a value before any average
        // has been computed. With 3 soil types and 5 NRUs the land table has 5 entries: the first
        // 3 get a standard rent and the last 2 stay 0.0.
        if (mode == 4) {
            rentedPlots.assign(types, 0.0);
            rentPaid.assign(types, 0.0);
            for (std::size_t t = 0; t < types; ++t) averageLandValue[t] = getStandardLandRent(static_cast<int>(t));
        }
    }
    createRentalMarket();
}

// ---- Rental-market statistics ----------------------------------------------------------

void AgentUserAssociation::stopOutsideTable(std::size_t entries, int i, bool adding) {
    // A matrix of the table's shape gives the message and stops the run.
    MatrixDouble shape;
    // With no entries the matrix stays unallocated, so the access below is outside it as well.
    if (entries > 0) shape.allocate(1, static_cast<int>(entries));
    if (adding)
        shape.addValue(0, i, 0.0);
    else
        shape.getValue(0, i);
    // Reached only if the matrix access above returns; it makes sure that the look-up ends in a
    // stop in that case too.
    fail("Error: look-up of entry %d outside a user association table of %d entries\n", i, static_cast<int>(entries));
}

// Turns the sums into averages in place, so it may run only once between two resets: a sum of 600
// over 3 households becomes 200, and a second call would make it 66.7. Without households the
// tables keep their content, which avoids a division by zero and preserves the standard rents set
// in mode 4.
void AgentUserAssociation::computeAverageShadowPrices() {
    if (householdCount == 0) return;
    for (std::vector<double>* v : {&averageLandValue, &averageWaterValue, &averageWaterSupply})
        for (double& x : *v) x /= householdCount;
}

// Starts a new round of sums. The counters have to be cleared together with the tables, because
// computeAverageShadowPrices divides by householdCount. In mode 4 this also wipes the standard
// rents that the constructor put into the land table.
void AgentUserAssociation::resetMarketStatistics() {
    for (std::vector<double>* v : {&averageLandValue, &averageWaterValue, &averageWaterSupply})
        std::fill(v->begin(), v->end(), 0.0);
    householdCount = 0;
    plotCount = 0;
    if (runSettings.getLandmMdl() == 4) {
        std::fill(rentedPlots.begin(), rentedPlots.end(), 0.0);
        std::fill(rentPaid.begin(), rentPaid.end(), 0.0);
    }
}

// The land table answers when there is rental activity or in mode 4; otherwise modes 1 to 3 fall
// back on the standard rent and other modes give 0.0. Until computeAverageShadowPrices has run,
// the table holds sums and not averages.
double AgentUserAssociation::getExpectedRent(int soilType) const {
    const int mode = runSettings.getLandmMdl();
    if (getRentalActivity() != 0 || mode == 4) return valueAt(averageLandValue, soilType);
    if (mode >= 1 && mode <= 3) return getStandardLandRent(soilType);
    return 0.0;
}

// ---- Registry -----------------------------------------------------------------------------

void AgentUserAssociation::createWaterRightsRegistry() {
    // Records and index are dropped together, since the index holds positions in the registry and
    // old ones would point at the wrong farms. setNumRegistryEntries has to be called first, as it
    // decides how many blank records are made.
    waterRightsRegistry.clear();
    recordsByFarmstead.clear();
    usedRecords = 0;
    const int n = runSettings.getNumInflows();
    waterRightsRegistry.reserve(static_cast<std::size_t>(numRegistryEntries > 0 ? numRegistryEntries : 0));
    for (int i = 0; i < numRegistryEntries; ++i) waterRightsRegistry.emplace_back(n);
}

// Gives the position of the farmstead's first record, or -1 when it has none. Taking front() needs
// no test for an empty list, because a list comes into being here only when a position is pushed
// into it.
int AgentUserAssociation::recordOf(int farmsteadId) const {
    const auto found = recordsByFarmstead.find(farmsteadId);
    return found == recordsByFarmstead.end() ? -1 : found->second.front();
}

// A missing record and a missing inflow both give 0.0, so a caller cannot tell them from a right
// of zero. Farmstead id -1 stands for holders without a farmstead; it is searched for in the
// registry itself, because the lottery path does not enter -1 in the index.
double AgentUserAssociation::getWaterRightForAgent(int farmsteadId, int inflowId) const {
    int r = -1;
    if (farmsteadId != -1) {
        r = recordOf(farmsteadId);
    } else {
        for (std::size_t k = 0; k < waterRightsRegistry.size() && r < 0; ++k)
            if (waterRightsRegistry[k].farmsteadId == -1) r = static_cast<int>(k);
    }
    if (r < 0) return 0.0;
    const AgentWaterRight& record = waterRightsRegistry[static_cast<std::size_t>(r)];
    for (int j = 0; j < record.inflowIds.rows(); ++j)
        if (static_cast<int>(record.inflowIds.getValue(j, 0)) == inflowId) return record.shares.getValue(j, 0);
    return 0.0;
}

// Replaces the share instead of adding to it, and does so in all records of the farmstead, whereas
// getWaterRightForAgent reads only the first. The inflow id must already stand in a record: this
// method claims no free entry and stops the run when nothing matched.
void AgentUserAssociation::setWaterRightForAgent(int farmsteadId, int inflowId, double share) {
    bool set = false;
    auto setIn = [&](AgentWaterRight& record) {
        for (int j = 0; j < record.inflowIds.rows(); ++j)
            if (static_cast<int>(record.inflowIds.getValue(j, 0)) == inflowId) {
                record.shares.setValue(j, 0, share);
                set = true;
                return;
            }
    };
    if (farmsteadId != -1) {
        const auto found = recordsByFarmstead.find(farmsteadId);
        if (found != recordsByFarmstead.end())
            for (int r : found->second) setIn(waterRightsRegistry[static_cast<std::size_t>(r)]);
    } else {
        for (AgentWaterRight& record : waterRightsRegistry)
            if (record.farmsteadId == -1) setIn(record);
    }
    if (!set) {
        fail(
            "Error: AgentUserAssociation::setWaterRightForAgent()\nCannot find agent with farmstead[%d] "
            "and inflow[%d] in user registry[%d][%d]\n",
            farmsteadId, inflowId, catchmentIndex, sectorIndex);
    }
}

void AgentUserAssociation::writeWaterRightsRegistry(const std::string& fileName) const {
    OutputFile out(fileName, "w");
    if (!out) {
        failWriting("Error when writing %s\n", fileName.c_str());
    }
    for (const AgentWaterRight& record : waterRightsRegistry) {
        // The line break comes before each record, so the file starts with an empty line. Entries
        // still free appear as share 0 with inflow -1.
        std::fprintf(out.get(), "\n%d\t%d\t%d\t", catchmentIndex, sectorIndex, record.farmsteadId);
        for (int j = 0; j < record.shares.rows(); ++j)
            std::fprintf(out.get(), "%f\t%d\t", record.shares.getValue(j, 0),
                         static_cast<int>(record.inflowIds.getValue(j, 0)));
    }
}

// When a read fails and the test flag is set, the data read so far are written out first, so that
// they are on disk when checkScanResult deals with the failure. Results of 0 (no number) and EOF
// (negative) both count as failed.
void AgentUserAssociation::checkScan(int result, const char* label, bool lottery) const {
    if (result <= 0 && runSettings.getTestFlag(TestFlag::WriteInputsBack)) {
        const std::string echo =
            formatText(lottery ? "%s/out/test/LotteryAssociation%d_%d.tst" : "%s/out/test/UserAssociation%d_%d.tst",
                       runSettings.getOutputDirectory().c_str(), catchmentIndex, sectorIndex);
        std::cout << (lottery ? " Test1  --> :  Writing random water rights to file: "
                              : " Test1  --> :  Writing actual water rights to file: ")
                  << echo << std::endl;
        if (lottery)
            writeLotteryData(echo);
        else
            writeWaterRightsRegistry(echo);
    }
    checkScanResult(result, label);
}

namespace {
// The name of the water-rights file being read, for its stops.
std::string waterRightsFileName(std::FILE* file) {
    const std::string name = inputFileName(file);
    return name.empty() ? std::string("The water-rights file") : name;
}
}  // namespace

// The caller has already read the catchment and sector ids of the first right, so each pass starts
// at the farm id. After each right the ids of the next one are read. For catchment 0, sector 2,
// the values "12 3 0.25 0 2" add a right and go on, while "0 5" at the end stops the loop and
// returns 0 and 5. The stream then stands behind those ids, ready for the next sector's call.
void AgentUserAssociation::readWaterRightsRegistry(std::FILE* file, int& catchment, int& sectorOut) {
    setNumVarsRead(0);
    const int n = runSettings.getNumInflows();
    for (;;) {
        int fst = 0;
        int inflow = 0;
        double share = 0.0;
        checkScan(scanInt(file, fst), "agFstID_", false);
        checkScan(scanInt(file, inflow), "inflowID_", false);
        checkScan(scanDouble(file, share), "share_", false);
        if (waterBeyondBound(share, runSettings.getLpUpperBound()))
            refuseWaterBeyondBound(inputFileName(file), lineOfReadPosition(file),
                                   formatText("share_ (water-right share of farm %d in inflow %d, sector %d of "
                                              "catchment %d)",
                                              fst, inflow, sectorIndex, catchmentIndex),
                                   share, runSettings.getLpUpperBound());
        // A share outside 0 to 1 only causes a warning and is still stored.
        if (share < 0.0 || share > 1.0)
            warnOutsideMeaning(inputFileName(file),
                               formatText("water-right share of farm %d in inflow %d, sector %d of catchment %d", fst,
                                          inflow, sectorIndex, catchmentIndex),
                               share, "0 to 1");

        // Looks for the entry of this inflow or, failing that, the first free one. Entries fill
        // from the front, so meeting -1 proves that the inflow is not yet in the record.
        int r = recordOf(fst);
        int entry = 0;
        if (r >= 0) {
            const AgentWaterRight& record = waterRightsRegistry[static_cast<std::size_t>(r)];
            entry = 0;
            while (entry < n) {
                const int id = static_cast<int>(record.inflowIds.getValue(entry, 0));
                if (id == inflow || id == -1) break;
                ++entry;
            }
            // A record whose entries all hold other inflows stops here in the matrix.
        } else {
            // Blank records are handed out in the order in which new farms appear, so the used
            // ones are the first usedRecords of the registry; warnOfRightsOfNoAgent relies on
            // that. The count is tested before the record is touched, because the index would
            // otherwise run past the end.
            ++usedRecords;
            if (usedRecords > numRegistryEntries) {
                fail(
                    "Error: Inconsistent data when reading 'waterRightsRegistry'\nCatchment %d, sector "
                    "%d\nFound %d entries for agents, expected %d members\nCheck input file for user "
                    "associations\n%s, line %lld: farm %d is the farm number %d with water rights in sector %d of "
                    "catchment %d, which has %d members\n",
                    catchmentIndex, sectorIndex, usedRecords, numRegistryEntries, waterRightsFileName(file).c_str(),
                    lineOfReadPosition(file), fst, usedRecords, sectorIndex, catchmentIndex, numRegistryEntries);
            }
            r = usedRecords - 1;
            waterRightsRegistry[static_cast<std::size_t>(r)].farmsteadId = fst;
            recordsByFarmstead[fst].push_back(r);
        }
        AgentWaterRight& record = waterRightsRegistry[static_cast<std::size_t>(r)];
        // Several lines for the same farm and inflow add up: 0.2 and then 0.3 give 0.5. The id is
        // written only when the entry was free.
        if (static_cast<int>(record.inflowIds.getValue(entry, 0)) == -1) record.inflowIds.setValue(entry, 0, inflow);
        record.shares.setValue(entry, 0, record.shares.getValue(entry, 0) + share);

        int next = 0;
        // This read does not go through checkScan because the end of the file is a regular end
        // here: it returns -1 for both ids to tell the caller that no further sector follows.
        // Anything else that is not a whole number stops the run.
        const int result = scanInt(file, next);
        if (result == EOF) {
            catchment = -1;
            sectorOut = -1;
            if (runSettings.getTestFlag(TestFlag::WriteInputsBack))
                std::cout << "Reached end-of-file\nNo additional water rights found" << std::endl;
            break;
        }
        if (result == 0) {
            fail(
                "Error when reading water right from file: %d\n%s, line %lld: the value after the water right of "
                "farm %d in inflow %d is not a catchment ID (a whole number)\n%s",
                -1, waterRightsFileName(file).c_str(), lineOfReadPosition(file), fst, inflow,
                getScanFailureNote().c_str());
        }
        setNumVarsRead(getNumVarsRead() + 1);
        catchment = next;
        checkScan(scanInt(file, sectorOut), "sectorID_", false);
        if (catchment == catchmentIndex && sectorOut == sectorIndex) continue;
        if (runSettings.getTestFlag(TestFlag::WriteInputsBack))
            std::cout << "Stopped scanning\nFound record for new sector" << std::endl;
        break;
    }
    if (runSettings.getTestFlag(TestFlag::WriteInputsBack))
        writeWaterRightsRegistry(formatText("%s/out/test/UserAssociation%d_%d.tst",
                                            runSettings.getOutputDirectory().c_str(), catchmentIndex, sectorIndex));
}

// The assignment loops index the holders up to count, so a shorter list has to stop here. A longer
// one is accepted and its surplus ignored.
void AgentUserAssociation::checkHolders(const std::vector<WaterRightsHolder>& holders, int count) const {
    if (static_cast<int>(holders.size()) < count) {
        fail("Error: sector[%d][%d] has %d agents to receive water rights, expected %d\n", catchmentIndex, sectorIndex,
             static_cast<int>(holders.size()), count);
    }
}

// Gives the holders the shares read from the file. Land market mode 1 has one more holder than the
// sector has agents, and the registry is sized to match. The order is fixed: entry count, blank
// records, reading, then the look-ups.
void AgentUserAssociation::assignWaterRightsPerActualData(std::FILE* file, std::FILE* testFile, int& catchment,
                                                          int& sectorOut, const sector& sec,
                                                          std::vector<WaterRightsHolder>& holders) {
    const int count = sec.getNumberOfAgents() + (runSettings.getLandmMdl() == 1 ? 1 : 0);
    checkHolders(holders, count);
    setNumRegistryEntries(count);
    createWaterRightsRegistry();
    readWaterRightsRegistry(file, catchment, sectorOut);
    const double plotSize = runSettings.getPlotSize();
    const int months = calendar.getNumIrrigationMonths();
    for (int i = 0; i < count; ++i) {
        WaterRightsHolder& h = holders[static_cast<std::size_t>(i)];
        // Holders of other types are looked up under farmstead -1 and own no area; whatever is
        // found for them goes only to the test file. For types 1 and 2 the area is plots times
        // plot size, so 4 plots of 2.5 ha give 10 ha.
        const bool holds = h.agentType == 1 || h.agentType == 2;
        const int fst = holds ? h.farmsteadId : -1;
        const int plots = holds ? h.plots : 0;
        const double hectares = plots >= 1 ? plots * plotSize : 0.0;
        if (testFile != nullptr)
            std::fprintf(testFile, "\n%d\t%d\t%d\t%f\t", catchmentIndex, sectorIndex, fst, hectares);
        for (int j = 0; j < sec.getNumberOfInflows(); ++j) {
            const int id = sec.getInflowIdAt(j);
            const double share = getWaterRightForAgent(fst, id);
            if (share > 0 && holds && h.addWaterRight) h.addWaterRight(id, share);
            if (testFile != nullptr) std::fprintf(testFile, "%f\t%d\t", share, id);
        }
        // The net inflows are asked for after all rights of this holder have been added. The
        // callback runs even without a test file, so it must not be moved under that condition.
        for (int m = 0; m < months; ++m) {
            const double net = holds && h.receiveNetInflows ? h.receiveNetInflows(m) : 0.0;
            if (testFile != nullptr) std::fprintf(testFile, "%f\t", net);
        }
    }
    warnOfRightsOfNoAgent(file, holders, count);
}

// Compares the used records with the farmstead ids of the type 1 and 2 holders and warns of each
// record that matches none. It has to run after the registry was read; blank records are left out,
// as they carry no right from the file.
void AgentUserAssociation::warnOfRightsOfNoAgent(std::FILE* file, const std::vector<WaterRightsHolder>& holders,
                                                 int count) const {
    std::set<int> agents;
    for (int i = 0; i < count; ++i) {
        const WaterRightsHolder& h = holders[static_cast<std::size_t>(i)];
        if (h.agentType == 1 || h.agentType == 2) agents.insert(h.farmsteadId);
    }
    for (int r = 0; r < usedRecords && r < static_cast<int>(waterRightsRegistry.size()); ++r) {
        const AgentWaterRight& record = waterRightsRegistry[static_cast<std::size_t>(r)];
        if (agents.count(record.farmsteadId) != 0) continue;
        std::string rights;
        // Each piece starts with a blank, which is why the message has none after "a share of"; a
        // share of 0.25 in inflow 3 reads " 0.25 of inflow 3".
        for (int j = 0; j < record.shares.rows(); ++j) {
            const int id = static_cast<int>(record.inflowIds.getValue(j, 0));
            if (id == -1) continue;
            // Appended piece by piece: g++ 12's optimiser warns of a false
            // overlap in `" " + std::string&&`.
            rights += ' ';
            rights += shortestText(record.shares.getValue(j, 0));
            rights += " of inflow ";
            rights += std::to_string(id);
        }
        warn(
            "Warning: the water-rights file %s gives farm %d of sector %d of catchment %d a share of%s, but farm %d is "
            "no "
            "agent of that sector (no farmstead of it in the sector's cells of the farmstead map %s): the right "
            "is kept under farmstead %d and given to no agent; an agent of the sector without a right of its own "
            "gets 0.0\n",
            inputFileName(file).c_str(), record.farmsteadId, sectorIndex, catchmentIndex, rights.c_str(),
            record.farmsteadId, runSettings.getFullTevraFilename(0, 0, catchmentIndex, -1, -1, -1, -1, -1).c_str(),
            record.farmsteadId);
    }
}

// ---- Lottery --------------------------------------------------------------------------------

void AgentUserAssociation::readLotteryDataFromStream(std::FILE* file) {
    setNumVarsRead(0);
    const int rows = runSettings.getNumInflows();
    const int n = numLotteryValues;
    // One row takes three ids and n lottery values, so with n = 6 the file must still be able to
    // hold 9 values. Testing this before the table is allocated keeps a wrong count from reserving
    // memory for data that cannot be there.
    if (rows < 1 || n < 1 || !fileCanHold(file, static_cast<long long>(n) + 3)) {
        // Without a lottery file (none opened) the block has no place.
        const std::string where = file == nullptr ? std::string("No water-rights lottery file is open")
                                                  : formatText("%s, from line %lld", waterRightsFileName(file).c_str(),
                                                               lineOfReadPosition(file));
        fail(
            "Error: AgentUserAssociation::readLotteryDataFromStream()\nLottery block of sector[%d][%d] "
            "(%d inflows x %d values) cannot be read\n%s: the block takes %d inflows of %d lottery values each "
            "(Number Inflows and the sector's lottery values in the region file %s)\n",
            catchmentIndex, sectorIndex, rows, n, where.c_str(), rows, n, regionFileName(runSettings).c_str());
    }
    // The value -1.0 marks cells not yet read, which shows in the echo file when reading breaks
    // off.
    WaterRightsLottery.resizeAndFill(rows, n, -1.0);
    for (int i = 0; i < rows; ++i) {
        int c = 0;
        int s = 0;
        checkScan(scanInt(file, c), "testCatchID", true);
        checkScan(scanInt(file, s), "testSectorID", true);
        if (c != catchmentIndex || s != sectorIndex) {
            fail(
                "\nError: AgentUserAssociation::readLotteryDataFromStream()\nInconsistent data when reading "
                "'WaterRightsLottery'\nExpected water lottery[%d][%d], found data for "
                "catchment[%d][%d]\nCheck input file for user associations\n%s, line %lld: lottery row %d of the "
                "sector carries catchment %d and sector %d\n",
                catchmentIndex, sectorIndex, c, s, waterRightsFileName(file).c_str(), lineOfReadPosition(file), i, c,
                s);
        }
        int id = 0;
        checkScan(scanInt(file, id), "infID", true);
        // Row i of the lottery and entry i of every record now belong to the same inflow.
        // setWaterRightForAgent needs these ids to find its entry, and writeLotteryData takes them
        // from the first record, so the registry must have been created before this read.
        for (AgentWaterRight& record : waterRightsRegistry) record.inflowIds.setValue(i, 0, id);
        for (int k = 0; k < n; ++k) {
            double v = 0.0;
            checkScan(scanDouble(file, v), "temp", true);
            if (waterBeyondBound(v, runSettings.getLpUpperBound()))
                refuseWaterBeyondBound(inputFileName(file), lineOfReadPosition(file),
                                       formatText("temp (lottery value %d of inflow %d, sector %d of catchment %d)", k,
                                                  id, sectorIndex, catchmentIndex),
                                       v, runSettings.getLpUpperBound());
            WaterRightsLottery.setValue(i, k, v);
        }
    }
    if (runSettings.getTestFlag(TestFlag::WriteInputsBack))
        writeLotteryData(formatText("%s/out/test/LotteryAssociation%d_%d.tst", runSettings.getOutputDirectory().c_str(),
                                    catchmentIndex, sectorIndex));
}

// The lottery table holds no inflow ids, so they come from the first registry record. After a read
// that broke off, the rows not reached show -1 as id and as values.
void AgentUserAssociation::writeLotteryData(const std::string& fileName) const {
    OutputFile out(fileName, "w");
    if (!out) {
        failWriting("Error when writing %s\n", fileName.c_str());
    }
    for (int i = 0; i < WaterRightsLottery.rows(); ++i) {
        const int id =
            waterRightsRegistry.empty() ? -1 : static_cast<int>(waterRightsRegistry.front().inflowIds.getValue(i, 0));
        std::fprintf(out.get(), "\n%d\t%d\t%d\t", catchmentIndex, sectorIndex, id);
        for (int k = 0; k < WaterRightsLottery.cols(); ++k)
            std::fprintf(out.get(), "%f\t", WaterRightsLottery.getValue(i, k));
    }
}

// A lottery row holds pairs of class bound and factor: columns 0 and 1 form class 0, columns 2 and
// 3 class 1. The integer division drops an unpaired last value, so 7 values give 3 classes. The
// row is chosen by inflow position and not by id, so the rows must follow the order of the
// sector's inflows.
double AgentUserAssociation::drawWaterRightFactor(int inflowPosition) const {
    const int classes = numLotteryValues / 2;
    std::vector<double> bounds(static_cast<std::size_t>(classes));
    std::vector<double> factors(static_cast<std::size_t>(classes));
    for (int k = 0; k < classes; ++k) {
        bounds[static_cast<std::size_t>(k)] = WaterRightsLottery.getValue(inflowPosition, 2 * k);
        factors[static_cast<std::size_t>(k)] = WaterRightsLottery.getValue(inflowPosition, 2 * k + 1);
    }
    return random.lottery(classes, bounds.data(), factors.data());
}

// Shares out each inflow of the sector by area and a drawn factor. Two remainders run through the
// loop over the holders: what is left of each inflow, and R, the hectares not yet served. Both
// have to be reduced after each holder, as later ones are measured against them.
void AgentUserAssociation::assignWaterRightsPerRandomData(std::FILE* lotteryFile, std::FILE* testFile,
                                                          const sector& sec, std::vector<WaterRightsHolder>& holders) {
    const int count = sec.getNumberOfAgents() + (runSettings.getLandmMdl() == 1 ? 1 : 0);
    checkHolders(holders, count);
    setNumRegistryEntries(count);
    createWaterRightsRegistry();
    readLotteryDataFromStream(lotteryFile);
    const double D = sec.getHectares();
    if (D == 0.0) {
        warn(
            "Info: AgentUserAssociation::assignWaterRightsPerRandomData()\nSector[%d][%d] was assigned %f "
            "irrigable hectares\n",
            catchmentIndex, sectorIndex, D);
    }
    const int n = sec.getNumberOfInflows();
    std::vector<double> sant(static_cast<std::size_t>(n));
    std::vector<double> ha(static_cast<std::size_t>(n));
    for (int j = 0; j < n; ++j) {
        sant[static_cast<std::size_t>(j)] = sec.getInflowShareAt(j);
        // A sector without irrigable hectares has no share per hectare.
        ha[static_cast<std::size_t>(j)] = D != 0.0 ? sant[static_cast<std::size_t>(j)] / D : 0.0;
    }
    double R = D;
    const double plotSize = runSettings.getPlotSize();
    const int maxLoop = runSettings.getMaxloop();
    const int months = calendar.getNumIrrigationMonths();
    for (int i = 0; i < count; ++i) {
        WaterRightsHolder& h = holders[static_cast<std::size_t>(i)];
        int fst = -1;
        int plots = 0;
        if (h.agentType == 1) {
            fst = h.farmsteadId;
            plots = h.plots;
            // Holder i owns record i here, unlike in the file path, where records follow the order
            // of the file. The index has to be filled before setWaterRightForAgent is called
            // below, or that call would not find the farm.
            AgentWaterRight& record = waterRightsRegistry[static_cast<std::size_t>(i)];
            record.farmsteadId = fst;
            if (fst != -1) recordsByFarmstead[fst].push_back(i);
        }
        const double S = plots >= 1 ? plots * plotSize : 0.0;
        if (testFile != nullptr) std::fprintf(testFile, "\n%d\t%d\t%d\t%f\t", catchmentIndex, sectorIndex, fst, S);
        for (int j = 0; j < n; ++j) {
            const int id = sec.getInflowIdAt(j);
            // Positions without an inflow are skipped and leave no columns in the test file.
            if (id == -1) continue;
            double& left = sant[static_cast<std::size_t>(j)];
            double b = 0.0;
            // The last holder takes the whole remainder without a draw, so that nothing of the
            // inflow is left unassigned.
            if (i == count - 1) {
                b = left;
            } else {
                int k = 0;
                do {
                    const double X = drawWaterRightFactor(j);
                    // With an inflow share of 0.4 and 100 ha the share per hectare is 0.004; a
                    // farm of 10 ha that draws 1.5 gets 10 * 1.5 * 0.004 = 0.06. The draw is
                    // repeated while it exceeds what is left, at most maxLoop times.
                    b = S * X * ha[static_cast<std::size_t>(j)];
                    ++k;
                } while (b > left && k < maxLoop);
                if (k == maxLoop) {
                    if (R == 0.0) {
                        fail(
                            "Error: AgentUserAssociation::assignWaterRightsPerRandomData()\n"
                            "AgentUserAssociation[%d][%d]: water rights cannot be assigned\n",
                            catchmentIndex, sectorIndex);
                    }
                    // Once the draws are used up, the holder gets the part of the remainder that
                    // matches its part of the unserved hectares: with 0.34 left, 10 ha and R = 90
                    // that is about 0.038. R = 0 has to stop above because it is the divisor.
                    b = left * S / R;
                }
            }
            const double sectorShare = sec.getInflowShareAt(j);
            // The registry and the holder store the right relative to the sector's share, whereas
            // the remainder is kept in absolute terms: 0.06 of 0.4 is stored as 0.15, but 0.06 is
            // subtracted from what is left. A zero sector share gives 0.0 instead of a division by
            // zero.
            const double Z = (b != 0.0 && sectorShare != 0.0) ? b / sectorShare : 0.0;
            if ((h.agentType == 1 || h.agentType == 2) && h.addWaterRight) h.addWaterRight(id, Z);
            setWaterRightForAgent(fst, id, Z);
            if (testFile != nullptr) std::fprintf(testFile, "%f\t%d\t", Z, id);
            left -= b;
        }
        for (int m = 0; m < months; ++m) {
            if ((h.agentType != 1 && h.agentType != 2) || !h.receiveNetInflows) continue;
            const double net = h.receiveNetInflows(m);
            if (testFile != nullptr) std::fprintf(testFile, "%f\t", net);
        }
        R -= S;
    }
    // The areas served must add up to the sector's irrigable hectares; the tolerance only absorbs
    // rounding. With 100 ha and farms of 60 and 38 ha, R ends at 2 and the run stops.
    if (R < -1e-6 || R > 1e-6) {
        fail(
            "Error: AgentUserAssociation::assignWaterRightsPerRandomData()\nAgentUserAssociation[%d][%d]: "
            "water rights assignment went wrong\nRights should be assigned to %f Ha., but remainder is "
            "%f\n",
            catchmentIndex, sectorIndex, D, R);
    }
    // The table is needed only for the draws of this call; the next call reads its own.
    WaterRightsLottery.clear();
}

// Appends one row per call, so rows from earlier calls stay. The file name carries the catchment
// but not the sector, so associations of the same catchment write to the same file. The outcome
// comes last in the row, unlike in the parameter list.
void AgentUserAssociation::writeImplementationOfProjects(int FstID, int year, int objectID, int outcome, double area,
                                                         double cost) const {
    const std::string name = runSettings.getOutputDirectory() + "/out/" + runSettings.getSimulationName() +
                             "ImplementationOfProjects" + std::to_string(getCatchmentID()) + ".out";
    OutputFile file(name, "a");
    if (!file) {
        fail("Error when appending to %s\n", name.c_str());
    }
    std::fprintf(file.get(), "%d\t%d\t%d\t%f\t%f\t%d\n", FstID, year, objectID, area, cost, outcome);
}
