// The region's readers of the scenario: the first part of the input files,
// the region file with its sector lines, the catchments' GIS files and the
// soil-to-NRU groups.
#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <limits>
#include <set>
#include <utility>
#include <vector>

#include "agents/farm/accounts/Eucap2003Info.h"
#include "base/ErrorChannel.h"
#include "base/LandMarketParameters.h"
#include "base/NumberText.h"
#include "base/OutputFile.h"
#include "base/SettingsHandler.h"
#include "crops/CropGrowthHandler.h"
#include "crops/cultivo.h"
#include "households/lsfarm.h"
#include "markets/LandMarketFile.h"
#include "markets/markt.h"
#include "milp/mpPrbl.h"
#include "population/c_liste.h"
#include "population/s_liste.h"
#include "region/GlobalPointers.h"
#include "region/classSectorReadInfoLine.h"
#include "region/region.h"
#include "utilities/FileHelpers.h"
#include "utilities/TimeHandler.h"
#include "water/scuenca.h"
#include "water/sector.h"

namespace {

// Prints the names sorted, because a directory iterator gives them in no fixed order. The
// error-code forms are used so that an unreadable directory ends the listing early instead of
// throwing: the caller is already on its way to an error message of its own.
void listWorkingDirectory() {
    std::error_code ec;
    std::vector<std::string> names;
    for (std::filesystem::directory_iterator it(".", ec), end; !ec && it != end; it.increment(ec))
        names.push_back(it->path().filename().string());
    std::sort(names.begin(), names.end());
    for (const std::string& name : names) std::printf("%s\n", name.c_str());
}

// Stem and index are joined without a separator: for a simulation named Run, stem Network and
// index 3 give RunNetwork3.dat under input/dat.
std::string inputFile(const SettingsHandler& runSettings, const char* stem, int a) {
    return formatText("%s/input/dat/%s%s%d.dat", runSettings.getINDIR().c_str(),
                      runSettings.getSimulationName().c_str(), stem, a);
}
// With two indices an underscore keeps them apart: stem Clu with 1 and 12 ends in Clu1_12.dat,
// which could not be told from 11 and 2 if they were simply joined.
std::string inputFile(const SettingsHandler& runSettings, const char* stem, int a, int b) {
    return formatText("%s/input/dat/%s%s%d_%d.dat", runSettings.getINDIR().c_str(),
                      runSettings.getSimulationName().c_str(), stem, a, b);
}

// The files of one network, population and cluster, as their readers open
// them (under exogenous land use the networks and clusters have files of
// their own).
std::string networkFile(const SettingsHandler& runSettings, int network) {
    return inputFile(runSettings, runSettings.getTestFlag(TestFlag::ExogenousLandUse) ? "ExLuNet" : "Network", network);
}
std::string populationFile(const SettingsHandler& runSettings, int population) {
    return inputFile(runSettings, "Pop", population);
}
std::string clusterFile(const SettingsHandler& runSettings, int population, int cluster) {
    return inputFile(runSettings, runSettings.getTestFlag(TestFlag::ExogenousLandUse) ? "ExLuConstr" : "Clu",
                     population, cluster);
}

// A path that cannot be examined counts as missing, since the error code keeps exists from
// throwing and the result is then false.
bool fileIsThere(const std::string& path) {
    std::error_code ec;
    return std::filesystem::exists(path, ec);
}

// Shared ending of the count checks below. It names the basic data file as the place to correct,
// with the key and its value, and adds the missing file, whose it is and the rule that ties count
// and files together. The function does not return, so the callers' loops need no break.
[[noreturn]] void refuseCountWithoutFile(const SettingsHandler& runSettings, const char* key, int count,
                                         const std::string& missing, const std::string& whose, const char* rule) {
    fail("Error in basic data file %s\n%s[%d] out of range: there is no file %s of %s (%s)\n",
         runSettings.getFullTevraFilename(4, 1100, -1, -1, -1, -1, -1, -1).c_str(), key, count, missing.c_str(),
         whose.c_str(), rule);
}
}  // namespace

std::string region::producerOrganizationFile(int index) const {
    return inputFile(runSettings, "ProducerOrganization", index);
}

// The counts of networks, markets, producer organisations, populations and
// clusters size the region's tables before any of their files is read; each
// counted object has a file of its own (a market two). A count is held
// against the files that are there, from the first on, so that a count
// beyond them stops the run before anything is sized by it, naming the count
// and the first file missing.
void region::checkCountedInputFiles() const {
    // Indices start at 0, so a count of 4 needs networks 0 to 3; with only 0 to 2 present the run
    // stops at n = 3 and names that file. A count of 0 asks for no file. The segment files are not
    // looked at here, but when each network is read.
    const int networks = runSettings.getNwAnzahl();
    for (int n = 0; n < networks; ++n) {
        const std::string name = networkFile(runSettings, n);
        if (!fileIsThere(name))
            refuseCountWithoutFile(runSettings, "NW_ANZAHL", networks, name, "network " + std::to_string(n),
                                   "one file per network");
    }
    // Each market has its market file (unless one file is given for all on
    // the command line) and the farm households' MILP template.
    const int markets = runSettings.getNumMarkets();
    for (int j = 0; j < markets; ++j) {
        // The empty string marks that this market has no file of its own to check, because one
        // file is given for all; the loop below skips empty names. The MILP template is still
        // required for every market.
        const std::string marketFile = runSettings.getMarketFileOverride() == "None"
                                           ? runSettings.getFullTevraFilename(5, 1101, j, -1, -1, -1, -1, -1)
                                           : std::string();
        const std::string milpFile = runSettings.getFullTevraFilename(8, 1104, -1, -1, -1, 1, j, -1);
        for (const std::string& name : {marketFile, milpFile})
            if (!name.empty() && !fileIsThere(name))
                refuseCountWithoutFile(runSettings, "NUM_MARKETS", markets, name, "market " + std::to_string(j),
                                       "a market file, unless one is given for all, and a MILP template per market");
    }
    const int organizations = runSettings.getProducerOrganization();
    for (int i = 0; i < organizations; ++i) {
        const std::string name = producerOrganizationFile(i);
        if (!fileIsThere(name))
            refuseCountWithoutFile(runSettings, "PRODUCER_ORGANIZATION", organizations, name,
                                   "producer organisation " + std::to_string(i), "one file per producer organisation");
    }
    const int populations = runSettings.getPopAnzahl();
    for (int p = 0; p < populations; ++p) {
        const std::string name = populationFile(runSettings, p);
        if (!fileIsThere(name))
            refuseCountWithoutFile(runSettings, "POP_ANZAHL", populations, name, "population " + std::to_string(p),
                                   "one file per population");
    }
    // Cluster files are counted per population: 2 populations with 3 clusters need six files, from
    // 0_0 to 1_2. The population count has been held against its own files by now, so a file
    // missing here is blamed on CLU_ANZAHL.
    const int clusters = runSettings.getCluAnzahl();
    for (int p = 0; p < populations; ++p) {
        for (int k = 0; k < clusters; ++k) {
            const std::string name = clusterFile(runSettings, p, k);
            if (!fileIsThere(name))
                refuseCountWithoutFile(runSettings, "CLU_ANZAHL", clusters, name,
                                       "cluster " + std::to_string(k) + " of population " + std::to_string(p),
                                       "one file per cluster of each population");
        }
    }
}

// ------------------------------------------------ first part of the input

// Every period reads its market round, and the second half of a period
// (harvest, markets, income, network statistics) runs after the time step,
// in the next period's round: a run of P periods reads rounds 0 to P. A
// market file with fewer rounds would only stop the run in its last period.
void region::checkRoundsOfMarket(const markt& market, const std::string& fileName) const {
    // A run that stops after its set-up reads no round.
    if (calendar == nullptr || (runSettings.getTestFlag(TestFlag::StopAfterInitialisation) &&
                                !runSettings.getTestFlag(TestFlag::AskAfterInitialisation)))
        return;
    // The run is as long as the smaller of the two limits. With 10 periods and 5 years it has 5
    // periods and reads rounds 0 to 5, so the file needs 6 rounds; one with exactly 5 is refused.
    const int periods = std::min(calendar->getTotalPeriods(), runSettings.getNumYears());
    const int needed = periods + 1;
    if (market.getNumRounds() < needed) {
        fail(
            "Error: market file %s has %d rounds (runs)\nThe run of %d periods needs %d rounds\nCheck market price "
            "input file\n",
            fileName.c_str(), market.getNumRounds(), periods, needed);
    }
}

// A permanent crop has two columns in the farm households' template: the
// investment column (LpActivity - 1), which plants, and the plantation
// column (LpActivity), which holds the plantations of earlier periods. The
// plantations stand on plots of their own, which the land rows still count,
// so the template gives the plantation column the land entry it gives the
// investment column. Where it does not, a plan grows annual crops on the
// plantations' hectares as well; that is said once per template, column and
// land row, and the run goes on with the template as read.
void region::warnOfPlantationsWithoutLand() const {
    // Row 1 of the templates holds the farm households' ones, so fewer than two rows leave nothing
    // to compare. Markets, permanent crops, templates and networks must all have been read before
    // this runs.
    if (runSettings.getPermcMdl() != 1 || !table.permanentCrops || table.milpTemplates.size() < 2) return;
    for (const auto& farmTemplate : table.milpTemplates[1]) {
        // With permanent crops the template holds one investment soil row per
        // land class (soil type or NRU), so their number is that of the land rows.
        const int landClasses = farmTemplate->getNumInvestmentSoilRows();
        const int firstLandRow = farmTemplate->getRowFirstSoilConstraint();
        // A negative first row means that the template has no land rows.
        if (firstLandRow < 0) continue;
        // One set per template: several networks can offer the same crop, and the column and row
        // pair is then reported once, with the first network file in which it was met.
        std::set<std::pair<int, int>> said;  // (plantation column, land row)
        for (std::size_t n = 0; n < table.networkLists.size(); ++n) {
            for (const investmentObject& o : table.networkLists[n]->getInvestmentObjects()) {
                if (!table.permanentCrops->hasObjectId(o.objectID)) continue;
                const int plantation = o.LpActivity;
                // The two columns are neighbours: an LpActivity of 57 is compared with column 56.
                const int investment = plantation - 1;
                // The land rows are consecutive: with a first row of 10 and 3 land classes, rows
                // 10 to 12 are compared.
                for (int k = 0; k < landClasses; ++k) {
                    const int row = firstLandRow + k;
                    const double land = farmTemplate->getValueInOrigMatrix(row, investment);
                    // Only a row where the investment column takes land and the plantation column
                    // takes none is reported. If the investment has no entry either, the crop does
                    // not use that land class and there is nothing to match.
                    if (land == 0.0 || farmTemplate->getValueInOrigMatrix(row, plantation) != 0.0) continue;
                    // The second member of insert's result is false when the pair was already in
                    // the set, which skips the repeated warning.
                    if (!said.insert({plantation, row}).second) continue;
                    warn(
                        "Warning: in the MILP file %s the plantation column %d of permanent crop %d (network file "
                        "%s) has no entry in land row %d, where its investment column %d has %s: the plantations "
                        "the households hold take no land in their plans, and annual crops are planned on the same "
                        "hectares\n",
                        farmTemplate->getInputFileName().c_str(), plantation, o.objectID,
                        networkFile(runSettings, static_cast<int>(n)).c_str(), row, investment,
                        shortestText(land).c_str());
                }
            }
        }
    }
}

// Reads the input in an order that later steps rely on. Markets come before the templates, which
// hand cost data to them; crops, templates and networks come before the check of the plantation
// columns; and populations come before the clusters added to them. The tables of markets,
// templates, networks and populations must already have their sizes, since they are indexed here
// and not enlarged.
void region::readFirstPartOfInputFiles() {
    const bool t34 = runSettings.getTestFlag(TestFlag::TraceInputReading);
    const bool exogenousLandUse = runSettings.getTestFlag(TestFlag::ExogenousLandUse);
    SettingsHandler& s = runSettings;
    if (t34)
        std::printf(
            "\n--------------------------------------------------------\n  test34 --> INPUT FILES ARE BEING READ \n\n");
    if (runSettings.getLandmMdl() > 0) readLandMarketParameters(runSettings);

    for (int i = 0; i < runSettings.getNumMarkets(); ++i) {
        // With a market file given on the command line every market reads that same file;
        // otherwise each reads the one of its own index.
        const std::string name = s.getMarketFileOverride() == "None"
                                     ? s.getFullTevraFilename(5, 1101, i, -1, -1, -1, -1, -1)
                                     : s.getFullTevraFilename(18, 1101, -1, -1, -1, -1, -1, -1);
        if (t34) std::printf("Reading market file: %s\n", name.c_str());
        table.markets[static_cast<std::size_t>(i)]->readInputFromFile(name);
        // Checked as soon as the market is read, so that a file with too few rounds stops the run
        // before the larger files are read.
        checkRoundsOfMarket(*table.markets[static_cast<std::size_t>(i)], name);
    }

    const std::string crops = s.getFullTevraFilename(4, 1102, -1, -1, -1, -1, -1, -1);
    if (t34) std::printf("Reading permanent crop file: %s\n", crops.c_str());
    table.permanentCrops->readInputFromFile(crops);

    // The crop growth files are read at one of two places: here, ahead of the MILP templates, when
    // the crop growth model is 1, and after the templates for any other value. The two conditions
    // exclude each other, so the files are read once.
    if (runSettings.getCropgMdl() == 1) {
        if (t34) std::printf("Reading crop growth file: \n");
        if (cropGrowth) cropGrowth->readInputFiles();
    }

    // The row of the template table says whose template it is: 1 for farm households, 2 for other
    // farm agents, 3 for producer organisations. The same number goes to the reader, and the
    // second index is the market. Rows 2 and 3 are filled for market 0 only.
    auto readTemplate = [&](int row, int market, const std::string& name) {
        if (t34) std::printf("  test34 --> Start reading: %s\n", name.c_str());
        mpPrbl& milp = *table.milpTemplates[static_cast<std::size_t>(row)][static_cast<std::size_t>(market)];
        milp.LP_readInputFromFile(name, row);
        // A farm-household template hands its cost data to its market right away.
        if (row == 1) milp.sendCostDataToMarketHandler(*table.markets[static_cast<std::size_t>(market)]);
        if (t34) std::printf("  test34 <-- DONE reading LP from %s\n", name.c_str());
    };
    for (int j = 0; j < runSettings.getNumMarkets(); ++j)
        readTemplate(1, j, s.getFullTevraFilename(8, 1104, -1, -1, -1, 1, j, -1));
    // The template of the other farm agents is read for land-market model 1 alone, not for the
    // other land-market models.
    if (runSettings.getLandmMdl() == 1) {
        for (int k = 0; k < runSettings.getNumMarkets(); ++k) {
            const std::string name = s.getFullTevraFilename(8, 1104, -1, -1, -1, 2, k, -1);
            // Market 0 is read before the loop gets to market 1, so a run with several markets
            // stops here only after the first template has been read.
            if (k > 0) {
                fail("Error: multiple markets not yet implemented for other farm agents\n");
            }
            readTemplate(2, 0, name);
        }
    }
    if (runSettings.getProducerOrganization() > 0) {
        for (int l = 0; l < runSettings.getNumMarkets(); ++l) {
            const std::string name = s.getFullTevraFilename(8, 1104, -1, -1, -1, 3, l, -1);
            // The same limit as for the other farm agents: a second market stops the run.
            if (l > 0) {
                fail("Error: multiple markets not yet implemented for producer organizations\n");
            }
            readTemplate(3, 0, name);
        }
    }

    if (runSettings.getCropgMdl() != 1) {
        if (t34) std::printf("Reading crop growth file: \n");
        if (cropGrowth) cropGrowth->readInputFiles();
    }
    // Both are plain pointers to the object that cropGrowth owns, and both are null when there is
    // no crop growth object. They stay valid only as long as cropGrowth keeps that object.
    table.cropGrowthHandler = cropGrowth.get();
    cropGrowthHandler = cropGrowth.get();

    // Model 0 reads nothing and model 1 reads one file. Any other value passes both branches
    // without reading or a message.
    if (runSettings.getLivstMdl() == 0) {
        if (t34) std::printf("\nInfo: no livestock module defined\n");
    } else if (runSettings.getLivstMdl() == 1) {
        const std::string name = formatText("%s/input/dat/%sLivest.dat", runSettings.getINDIR().c_str(),
                                            runSettings.getSimulationName().c_str());
        if (t34) std::printf("\nInfo: Uganda-type livestock module defined\n    Filename: %s\n", name.c_str());
        table.livestockParameters->readInputFromFile(name);
        if (t34) std::printf("  test34 --> DONE reading Lifestock\n  \t      no reading: %s\n", name.c_str());
    }

    // Each network reads its own file first, then its segments in ascending order, then the
    // perennial bonus if the policy asks for it. Every network has the same number of segments.
    for (int m = 0; m < runSettings.getNwAnzahl(); ++m) {
        s_liste& network = *table.networkLists[static_cast<std::size_t>(m)];
        network.readInputFromFile(networkFile(runSettings, m));
        for (int seg = 0; seg < runSettings.getSegAnzahl(); ++seg) {
            const std::string name = inputFile(runSettings, exogenousLandUse ? "ExLuSeg" : "Segment", m, seg);
            // The segment count is not covered by checkCountedInputFiles, so a missing segment
            // file is found here and stops the run by name.
            if (!fileExists(name)) {
                failOpening("Error: Cannot find input file\n%s\n", name.c_str());
            }
            network.addSegment(name);
        }
        // The policy model is a set of bits: bit 1 turns on the perennial bonus, and bit 4, tested
        // further down, the EUCAP2003 data. A value of 5 has both, a value of 4 only the second.
        if ((runSettings.getPolicyMdl() & 1U) != 0)
            network.readPerennialBonus(inputFile(runSettings, "PerennialBonus", m));
    }

    // This is the earliest point at which crops, templates and all networks are read, which the
    // check needs.
    warnOfPlantationsWithoutLand();

    if ((runSettings.getPolicyMdl() & 4U) != 0) {
        // The region owns the object, while the shared table gets a plain pointer to it. The
        // pointer is set after the file has been read, so the table does not show a half-filled
        // object.
        eucap2003 = std::make_unique<Eucap2003Info>(table.farmServices(), runSettings);
        eucap2003->readFromFile(formatText("%s/input/dat/%sEUCAP2003.dat", runSettings.getINDIR().c_str(),
                                           runSettings.getSimulationName().c_str()));
        table.eucap2003 = eucap2003.get();
    }

    // A separate pass after all networks are read, so that no network is initialised while others
    // are still without their input.
    for (auto& network : table.networkLists) {
        network->initInnovations();
        network->initExitStatistics();
    }
    if (t34) std::printf("  test34 --> Networks initialized\nReading population files ... \n");

    for (int p = 0; p < runSettings.getPopAnzahl(); ++p) {
        const std::string name = populationFile(runSettings, p);
        if (t34) std::printf(" test34 --> Opening file named <%s>\n", name.c_str());
        table.populationLists[static_cast<std::size_t>(p)]->readInputFromFile(name);
    }
    // Clusters are added in a second pass, in ascending order within each population, when every
    // population file has been read.
    for (int p = 0; p < runSettings.getPopAnzahl(); ++p) {
        for (int k = 0; k < runSettings.getCluAnzahl(); ++k) {
            const std::string name = clusterFile(runSettings, p, k);
            (void)fileExists(name);
            table.populationLists[static_cast<std::size_t>(p)]->addCCluster(name);
        }
    }
    if (t34) {
        std::printf("  test34 --> Population data read\n Number of populations: %d\n", runSettings.getPopAnzahl());
        for (auto& population : table.populationLists)
            for (int k = 0; k < runSettings.getCluAnzahl(); ++k) population->printClusterList();
    }
}

// ------------------------------------------------------------ region file

void region::readRegionFile() {
    // The steps build on each other: the soil-to-NRU groups are read first if they are used, then
    // the region file creates the sectors, then irrigation data are set up for the catchments, and
    // last the GIS files are read for catchments that have their sectors by now.
    SettingsHandler& s = runSettings;
    if (runSettings.getTypeNruAssign() == 2)
        readDatFileSoilToNRU(s.getFullTevraFilename(4, 1131, -1, -1, -1, -1, -1, -1));
    const std::string name = regionFileName(s);
    if (runSettings.getTestFlag(TestFlag::SectorConstruction)) std::printf("Reading region file: %s\n", name.c_str());
    readRegionDatFileAndInitSectors(name);
    // Must follow the region file, which gives the number of inflows and creates the sectors.
    if (runSettings.getWithIrrigation() != 0) {
        if (runSettings.getTestFlag(TestFlag::TraceInputReading))
            std::printf(
                " ----------------------------\n ---> Initializing irrigation-related data at catchment "
                "level\n");
        initializeCatchmentNirtAndInflows();
        for (int c = 0; c < runSettings.getNumSubcatch(); ++c)
            table.catchments[static_cast<std::size_t>(c)]->readIrrigationMethods();
    }
    if (runSettings.getTestFlag(TestFlag::TraceInputReading)) runSettings.pauseAtCheckpoint(34);
    readCatchmentGisFiles();
    if (runSettings.getTestFlag(TestFlag::SectorConstruction)) {
        for (int c = 0; c < runSettings.getNumSubcatch(); ++c)
            for (int k = 0; k < table.catchments[static_cast<std::size_t>(c)]->getNumberOfSectors(); ++k)
                if (sector* sec = table.getSector(c, k)) sec->printLandscapeAll();
        std::printf("These were all cells! \n HIT RETURN \n");
        runSettings.pauseAtCheckpoint(25);
    }
}

void region::writeRegionFileHeader(std::FILE* out, int numSectors, int irrigation, int numInflows,
                                   int valuesPerInflow) const {
    std::fprintf(out, "%d\n", numSectors);
    if (runSettings.getWithIrrigation() != 0)
        std::fprintf(out, "%d\n%d\n%d\n", irrigation, numInflows, valuesPerInflow);
}

namespace {
// The GIS IDs of the -B file (test flag 29); empty when the file is missing.
// Its values are counted from the start of the file, and every stop names
// the file, the line and the text of the value refused.
std::vector<int> readSectorsToDeactivate(const SettingsHandler& runSettings) {
    // An empty result means that no sector is left out, and it also arises from a missing file or
    // a count of 0 or less. Otherwise the file holds the count followed by that many IDs. They are
    // read as doubles first and turned into ints in a second pass, so that a fraction or an
    // oversized value can be refused with its own message.
    std::vector<int> ids;
    const std::string name = runSettings.getInactiveSectorsFile();
    if (!fileExists(name)) return ids;
    FileHandle file = openOrExit(name, "r");
    setNumVarsRead(0);
    // The reader's own lines, then the scan check's message for the value
    // (the values read before it, why it was refused, where it stands).
    const auto stopAtValue = [](const std::string& reason, int result, const std::string& label) {
        // formatScanFailure leaves its text as the current error message. It is copied out before
        // fail is called, so that it can be put behind the reason.
        formatScanFailure(result, label.c_str());
        const std::string scanMessage = currentErrorMessage();
        fail("Error in <readRegionDatFileAndInitSectors>\n%s%s", reason.c_str(), scanMessage.c_str());
    };
    int count = 0;
    const int result = scanInt(file.get(), count);
    if (result != 1)
        stopAtValue(formatText("Failed[%d] when reading 'numSectorsToDeactivate'\n", result), result,
                    "numSectorsToDeactivate");
    // The count itself is the first value read, which is why the numbers set below run one ahead
    // of the number of IDs.
    setNumVarsRead(1);
    if (count <= 0) return ids;
    // Tested before the list is sized, so that a mistyped count such as 1000000 in a file of three
    // IDs gives a clear message and not a huge allocation.
    if (!fileCanHold(file.get(), count)) {
        fail(
            "Error in <readRegionDatFileAndInitSectors>\nnumSectorsToDeactivate[%d] exceeds the file %s\nThe count "
            "on line %lld is more than the %lld values after it (values read so far: 1)\n",
            count, name.c_str(), lineOfReadPosition(file.get()), countValuesLeft(file.get()));
    }
    MatrixDouble list(count, 1);
    for (int i = 0; i < count; ++i) {
        double id = 0.0;
        const int read = scanDouble(file.get(), id);
        if (read != 1)
            stopAtValue(formatText("Failed when reading the %d GIS IDs of %s\n", count, name.c_str()), read,
                        formatText("GIS ID %d", i + 1));
        list.setValue(i, 0, id);
        // After ID i the count and i + 1 IDs have been read: for i = 0 that makes 2 values.
        setNumVarsRead(i + 2);
    }
    // Written before the IDs are checked, so the copy shows the values as read even when one of
    // them stops the run.
    if (runSettings.getTestFlag(TestFlag::WriteInputsBack))
        list.writeToFile(formatText("%s/out/test/%s_SectorsToDeactivate.tst", runSettings.getOUTDIR().c_str(),
                                    runSettings.getSimulationName().c_str()));
    for (int i = 0; i < count; ++i) {
        // The condition is written as a negated range so that NaN, for which every comparison is
        // false, is refused as well. It also has to come before the cast below, because converting
        // a double beyond the range of int is undefined.
        const double id = list.getValue(i, 0);
        // A GIS ID is an int: a value beyond that range names no sector.
        if (!(id >= std::numeric_limits<int>::min() && id <= std::numeric_limits<int>::max())) {
            // The counter is set back to the values in front of the refused one: for i = 2 these
            // are the count and two IDs, so 3.
            setNumVarsRead(i + 1);
            setScanFailureNote("The GIS ID is beyond the range of an int.\n");
            // The whole list has been read by now, so the refused value lies count - i values back
            // from the read position: with count = 5 and i = 2 it is the third from the end.
            noteRefusedValueRead(file.get(), count - i);
            stopAtValue(formatText("GIS ID %g of %s is out of range\n", id, name.c_str()), 0,
                        formatText("GIS ID %d", i + 1));
        }
        // A fraction would leave out another sector than the one written
        // (1.5 as the sector of GIS ID 1).
        if (id != std::trunc(id)) {
            setNumVarsRead(i + 1);
            setScanFailureNote("The GIS ID is not a whole number.\n");
            noteRefusedValueRead(file.get(), count - i);
            stopAtValue(formatText("GIS ID %s of %s is not a whole number\n", shortestText(id).c_str(), name.c_str()),
                        0, formatText("GIS ID %d", i + 1));
        }
        // The value is whole and within range here, so the cast changes nothing.
        ids.push_back(static_cast<int>(id));
    }
    return ids;
}

// Every GIS ID of the -B file must be that of a sector line of the region
// file (active or not): one that no line has leaves no sector out, and the
// run would be the one without it. Stops naming the -B file, the ID's line
// there, the ID and the region file with the GIS IDs it has.
void refuseUnmatchedSectorsToDeactivate(const std::string& deactivationFile, const std::vector<int>& deactivate,
                                        const std::string& regionFile, const std::vector<int>& regionGisIds) {
    // An empty list passes without any comparison. The first ID without a match stops the run, so
    // later ones are not reported with it.
    for (std::size_t i = 0; i < deactivate.size(); ++i) {
        if (std::find(regionGisIds.begin(), regionGisIds.end(), deactivate[i]) != regionGisIds.end()) continue;
        std::string known;
        // The message lists at most 20 IDs of the region file, in the order of its lines, and
        // shows by dots that there are more.
        for (std::size_t k = 0; k < regionGisIds.size() && k < 20; ++k)
            known += formatText("%s%d", k == 0 ? "" : ", ", regionGisIds[k]);
        if (regionGisIds.size() > 20) known += ", ...";
        // The count stands in front of the IDs, so ID i comes i + 1 values after it; that offset
        // finds its line.
        fail(
            "Error in %s, line %lld: GIS ID %d of the sectors to leave out (-B) is the GIS ID of no sector line of "
            "the region file %s (its GIS IDs: %s)\n",
            deactivationFile.c_str(), lineOfValue(deactivationFile, static_cast<long long>(i) + 1), deactivate[i],
            regionFile.c_str(), known.c_str());
    }
}

// The water values of a sector line, in the order of the line: beyond the
// bound of water quantities each is refused, naming its line of the file.
void refuseWaterValuesBeyondBound(const std::string& fileName, const classSectorReadInfoLine& line, int valuesPerInflow,
                                  double bound) {
    // The index moves on by one with every check, whether or not the value is refused. The calls
    // must therefore keep the order of the values on the line: leaving one out or swapping two
    // would make a message point to the wrong line.
    long long index = line.firstWaterValue;
    const auto check = [&](const char* field, double value) {
        if (waterBeyondBound(value, bound))
            refuseWaterBeyondBound(fileName, lineOfValue(fileName, index),
                                   std::string(field) + " of sector " + line.sectorName, value, bound);
        ++index;
    };
    check("Reuse Coefficient", line.ReUseCoefficient);
    check("Canal Efficiency", line.canalEfficiency);
    check("WaterSystemEfficiency", line.WaterSystemEfficiency);
    check("Merge B", line.mergeB);
    check("Merge G", line.mergeG);
    // Capacities stand on the line only when there are two values per inflow, and they come before
    // the shares. With 3 inflows and a first water value at index 10, the five coefficients take
    // 10 to 14, the capacities 15 to 17 and the shares 18 to 20.
    if (valuesPerInflow == 2)
        for (int i = 0; i < line.canalCapacities.cols(); ++i)
            check(formatText("canal capacity of inflow %d of its line", i + 1).c_str(),
                  line.canalCapacities.getValue(0, i));
    for (int i = 0; i < line.inflowShares.cols(); ++i)
        check(formatText("water-right share of inflow %d of its line", i + 1).c_str(),
              line.inflowShares.getValue(0, i));
}

// The canal efficiency, the water-system efficiency and the water-right
// shares of a sector line are shares of the water: a value outside 0 to 1 is
// said once and used as read (a negative water-system efficiency is refused
// when the sector is made). A re-use coefficient below 1 makes the
// households' first expected supply from return flows negative, which is set
// to 0 month by month (each logged as "exceeded range"); the one warning here
// names the coefficient and its line.
void warnOfMeaninglessWaterValues(const std::string& fileName, const classSectorReadInfoLine& line) {
    // A coefficient of 0.8 with a system efficiency of 0.5 and an expected inflow of 100 gives
    // (0.8 - 1) x 0.5 x 100 = -10, the kind of supply that is then set to 0. A coefficient of
    // exactly 1 gives 0 and no warning.
    if (line.ReUseCoefficient < 1.0)
        warnOutsideMeaning(
            fileName + ", line " + std::to_string(lineOfValue(fileName, line.firstWaterValue)),
            "Reuse Coefficient of sector " + line.sectorName, line.ReUseCoefficient,
            "1 or more (below 1 the households' first expected supply from return flows, (coefficient - 1) x "
            "water-system efficiency x expected net inflow, is negative and set to 0)");
    if (line.canalEfficiency < 0.0 || line.canalEfficiency > 1.0)
        warnOutsideMeaning(fileName, "canal efficiency of sector " + line.sectorName, line.canalEfficiency, "0 to 1");
    // Only the upper end is tested, since a negative value stops the run in
    // initializeSectorFromAuxiliaryClass for an active sector.
    if (line.WaterSystemEfficiency > 1.0)
        warnOutsideMeaning(fileName, "water-system efficiency of sector " + line.sectorName, line.WaterSystemEfficiency,
                           "0 to 1");
    // Each share is judged on its own; their sum is not looked at. The inflow number in the
    // message counts from 1.
    for (int i = 0; i < line.inflowShares.cols(); ++i) {
        const double share = line.inflowShares.getValue(0, i);
        if (share < 0.0 || share > 1.0)
            warnOutsideMeaning(
                fileName,
                formatText("water-right share of sector %s, inflow %d of its line", line.sectorName.c_str(), i + 1),
                share, "0 to 1");
    }
}
}  // namespace

// Reads the front matter and then one line per sector. Each line is checked, its sector is created
// if it is active, and the line object is emptied for the next. The checks that need all lines, on
// the -B list and on the number of catchments, follow after the loop. Errors stop the run, so the
// return value is 1 whenever there is one.
int region::readRegionDatFileAndInitSectors(const std::string& fileName) {
    std::vector<int> deactivate;
    // Without the flag the list stays empty, and both uses of it below then have no effect.
    if (runSettings.getTestFlag(TestFlag::DeactivateSectors)) deactivate = readSectorsToDeactivate(runSettings);

    if (!fileExists(fileName)) {
        // Saved at once, because printing and listing the directory may change errno before the
        // message is put together.
        const int reason = errno;
        std::printf("Region input file not found: %s\n\nCurrent directory: \n", fileName.c_str());
        listWorkingDirectory();
        // The message names the file and the system's reason, so that the
        // log says what the listing on the screen was for.
        fail("Error when reading region input file %s\n%s", fileName.c_str(), systemReasonLine(reason).c_str());
    }
    FileHandle file = openOrExit(fileName, "r");
    std::FILE* in = file.get();
    const bool irrigation = runSettings.getWithIrrigation() != 0;
    const bool t25 = runSettings.getTestFlag(TestFlag::SectorConstruction);
    const bool t34 = runSettings.getTestFlag(TestFlag::TraceInputReading);

    // Starts the count of values afresh, because reading the -B file has moved it.
    setNumVarsRead(0);
    const int numSectors = scanCheckedInt(in, "Number of Sectors in File");
    int numInflows = 0;
    // Stays at -1 without irrigation, where the file has no such value.
    int valuesPerInflow = -1;
    if (irrigation) {
        numInflows = scanCheckedInt(in, "Number Inflows");
        valuesPerInflow = scanCheckedInt(in, "Values per Inflow");
    }
    // Every sector line holds at least six values, with irrigation every
    // inflow at least one more: counts the file cannot hold are refused
    // before anything is sized with them.
    if (numSectors < 0 || !fileCanHold(in, 6LL * numSectors)) {
        fail("Error in %s\nNumber of Sectors in File[%d] out of range\n", fileName.c_str(), numSectors);
    }
    // The product is formed in long long, so that two large counts cannot overflow an int. With 10
    // sectors and 4 inflows at least 40 values must follow. With no sectors there are no lines to
    // hold, and only a negative count is refused.
    if (numInflows < 0 || (numSectors > 0 && !fileCanHold(in, static_cast<long long>(numInflows) * numSectors))) {
        fail("Error in %s\nNumber Inflows[%d] out of range\n", fileName.c_str(), numInflows);
    }
    // The setting follows the file and is made before any sector is created; without irrigation it
    // is 0.
    runSettings.setNumInflows(numInflows);
    if (t34) {
        std::printf("REGION FILE: FRONT MATTER in %s\n   NumSectors \t \t:  %d\n", fileName.c_str(), numSectors);
        if (irrigation)
            std::printf("   numInflows \t \t:  %d\n   valuesPerInflow \t:  %d\n", numInflows, valuesPerInflow);
    }

    // Stays closed unless the inputs are to be written back, and the loop below tests it before
    // each line it writes.
    OutputFile echo;
    if (runSettings.getTestFlag(TestFlag::WriteInputsBack)) {
        const std::string echoName = runSettings.getFullTevraFilename(9, 1114, -1, -1, -1, -1, -1, -1);
        echo = OutputFile(echoName, "w");
        if (!echo) {
            failWriting("Error when writing %s\n", echoName.c_str());
        }
        writeRegionFileHeader(echo.get(), numSectors, runSettings.getWithIrrigation(), numInflows, valuesPerInflow);
    }

    std::vector<int> allCatchmentIDs(static_cast<std::size_t>(numSectors), 0);
    if (t25) std::printf("allocated allCatchmentIDs: %d\n", numSectors);
    // Counts the lines actually read, starting from 0 for the first, and numbers inactive sectors
    // too. It is the position in the file and not the sector's index in its catchment.
    int counterSector = -1;
    std::vector<int> regionGisIds;  // of every line read, for the check of the -B file
    classSectorReadInfoLine line(runSettings);
    for (int i = 0; i < numSectors; ++i) {
        // A line that cannot be read adds no GIS ID, no catchment and no sector, and does not move
        // the counter.
        if (!line.readLine(in, irrigation, numInflows, valuesPerInflow)) {
            if (t25) std::printf("End of sector information file reached!\nEnd of sector, next in loop\n");
            continue;
        }
        // Noted before the activity is looked at, so that a -B entry for an already inactive
        // sector still finds its match.
        regionGisIds.push_back(line.GISID);
        ++counterSector;
        if (t25) std::printf("counterSector: %d\n", counterSector);
        // Must come before the ID is used as an index into the catchments. With 3 catchments the
        // valid IDs are 0 to 2.
        if (line.CatchmentID < 0 || line.CatchmentID >= runSettings.getNumSubcatch()) {
            fail("Error in %s\nCatchment ID[%d] of sector line %d (%s) outside 0 to %d\n", fileName.c_str(),
                 line.CatchmentID, counterSector, line.sectorName.c_str(), runSettings.getNumSubcatch() - 1);
        }
        // Inactive sectors are entered as well, so a catchment whose sectors are all inactive
        // still counts in the check of NUM_SUBCATCH.
        allCatchmentIDs[static_cast<std::size_t>(counterSector)] = line.CatchmentID;
        if (irrigation) {
            // Values beyond the bound stop the run first, so the warnings below speak only of
            // values that are used as read. Both look at inactive lines too.
            refuseWaterValuesBeyondBound(fileName, line, valuesPerInflow, runSettings.getLpUpperBound());
            warnOfMeaninglessWaterValues(fileName, line);
        }
        if (irrigation) {
            // Both the position and the routing order are simply the order of the lines in the
            // file.
            line.positionInRegionFile = counterSector;
            line.routingOrder = counterSector;
            line.strahlerOrder = -1;
        }
        if (t25) std::printf(" Creating sector \n Activity: %d\n", line.active ? 1 : 0);
        // A sector that the region file makes inactive is noted with that reason even if -B names
        // it too, because the -B list is searched only for active lines.
        if (!line.active) {
            table.catchments[static_cast<std::size_t>(line.CatchmentID)]->noteLeftOutSector(
                formatText("%s (GIS ID %d, inactive in the region file)", line.sectorName.c_str(), line.GISID));
        } else if (!deactivate.empty() &&
                   std::find(deactivate.begin(), deactivate.end(), line.GISID) != deactivate.end()) {
            // From here on the line is treated as if the file had made it inactive, so the block
            // below creates no sector for it.
            line.active = false;
            table.catchments[static_cast<std::size_t>(line.CatchmentID)]->noteLeftOutSector(
                formatText("%s (GIS ID %d, left out with -B)", line.sectorName.c_str(), line.GISID));
        }
        if (line.active) {
            if (t34) line.print();
            if (echo) line.writeLine(echo.get());
            initializeSectorFromAuxiliaryClass(line);
            const int c = line.CatchmentID;
            const int s = table.catchments[static_cast<std::size_t>(c)]->getNumberOfSectors() - 1;
            if (t25) std::printf("Now initializing user association: \n   UserAssociation[%d ][ %d]\n", c, s);
            // Needs the sector made just before, since the associations are addressed by its
            // catchment and index.
            createUserAssociations(-1, c, s, line.numLotteryValues);
            if (t34) std::printf("   Created sector: [%d][%d].\n", c, s);
        }
        if (t25) std::printf("Deallocating Sector line\n");
        // One line object serves the whole loop, so it is emptied before the next line is read,
        // also after an inactive sector.
        line.clear();
        if (t25) std::printf("  - Done.\n");
    }
    file.reset();
    if (t25) std::printf("Closed file\n");
    echo.reset();
    // Only after the last line are all GIS IDs known, so an unmatched -B entry cannot be told any
    // earlier.
    refuseUnmatchedSectorsToDeactivate(runSettings.getInactiveSectorsFile(), deactivate, fileName, regionGisIds);

    std::vector<int> distinct(allCatchmentIDs);
    // Sorting has to come first, because unique removes only neighbouring repeats: 0, 2, 0, 2
    // becomes 0, 0, 2, 2 and then 0, 2.
    std::sort(distinct.begin(), distinct.end());
    distinct.erase(std::unique(distinct.begin(), distinct.end()), distinct.end());
    // With 3 catchments set and lines only for 0 and 2 the run stops here, after printing the ID
    // list and the distinct IDs. Since the IDs of lines read lie within range, a matching number
    // means that no catchment is without a line.
    if (static_cast<int>(distinct.size()) != runSettings.getNumSubcatch()) {
        for (int id : allCatchmentIDs) std::printf("%d\n", id);
        std::printf("\n");
        for (int id : distinct) std::printf("%d\n", id);
        fail(
            "Error: inconsistent number of catchments/sectors\n%s: its sectors lie in %d catchments, NUM_SUBCATCH is "
            "%d\n",
            fileName.c_str(), static_cast<int>(distinct.size()), runSettings.getNumSubcatch());
    }
    if (t34 || t25) {
        const std::string dashes(45, '-');
        std::printf("   NUM_CATCHMENTS(): %d\n   Existing catchment IDS: ", runSettings.getNumSubcatch());
        for (int id : distinct) std::printf("%d ", id);
        std::printf("\n  %s\n  Printing sectors as created:\n  %s\n", dashes.c_str(), dashes.c_str());
        int total = 0;
        for (int c = 0; c < runSettings.getNumSubcatch(); ++c) {
            const scuenca& catchment = *table.catchments[static_cast<std::size_t>(c)];
            std::printf("      Catchment-Name: %s\n      Number Sectors: %d\n", catchment.getNumberAsString().c_str(),
                        catchment.getNumberOfSectors());
            for (int s = 0; s < catchment.getNumberOfSectors(); ++s) {
                const bool exists = table.getSector(c, s) != nullptr;
                std::printf("     ...  Checking sek[%d ][ %d]: %d\n", c, s, exists ? 1 : 0);
                if (exists) std::printf("      Sector:  [%d ][ %d] exists.\n", c, s);
            }
            total += catchment.getNumberOfSectors();
        }
        std::printf("      Total number of Sectors in all catchments: %d\n", total);
        if (total == 0) {
            fail("Error: catchment is empty\n");
        }
    }
    return 1;
}

// Appends one sector to the catchment the line names, puts it into the shared table and copies the
// line's values into it. The catchment ID must have been checked by the caller. Without irrigation
// only the seed and the GIS values are set.
void region::initializeSectorFromAuxiliaryClass(const classSectorReadInfoLine& line) {
    CropWater* water = nullptr;
    CropPrecipitation* precipitation = nullptr;
    CropPotentialETr* evapotranspiration = nullptr;
    CropFloodFactor* flood = nullptr;
    // The crop models go to the sector only with crop growth model 2, and the flood factor only if
    // the sub-model is 2 as well. In all other cases the sector receives null pointers.
    if (runSettings.getCropgMdl() == 2 && cropGrowth) {
        water = cropGrowth->getCropWater();
        precipitation = cropGrowth->getCropPrecipitation();
        evapotranspiration = cropGrowth->getCropPotentialETr();
        if (runSettings.getSubvrMdl() == 2) flood = cropGrowth->getCropFloodFactor();
    }
    const bool t25 = runSettings.getTestFlag(TestFlag::SectorConstruction);
    const bool t34 = runSettings.getTestFlag(TestFlag::TraceInputReading);
    if (t25) {
        std::printf(" Initializing sector with auxiliary class.\n Information received: \n");
        line.print();
        std::printf(" <----------------\n");
    }
    const int c = line.CatchmentID;
    scuenca& catchment = *table.catchments.at(static_cast<std::size_t>(c));
    if (t25)
        std::printf(" Catchment: %d of total: %d\n Adding to number of sector in catchment. Before: %d\n", c,
                    runSettings.getNumSubcatch(), catchment.getNumberOfSectors());
    // The count goes up first, so the new sector's index is the count less one: with 2 sectors
    // present it becomes 3 and s is 2.
    catchment.addSector();
    if (t25) std::printf("        now: %d\n", catchment.getNumberOfSectors());
    const int s = catchment.getNumberOfSectors() - 1;
    if (t34)
        std::printf("    Sector: %d of  current total of %d\n       Type: %d\n", s, catchment.getNumberOfSectors(),
                    line.hasSubsector ? 1 : 0);
    std::unique_ptr<sector> created;
    // Both branches leave the object in a pointer to the base type, so the rest of the method
    // treats them alike. The subsector branch warns and then waits for a key, which holds up a run
    // without a user.
    if (line.hasSubsector) {
        created = std::make_unique<ssector>(line.sectorName, c, &catchment, s, water, precipitation, evapotranspiration,
                                            flood, 0.0, 0.0, 0.0, 0.0, runSettings, catchment.getCalendar(),
                                            WaterSettings::fromRun(runSettings, catchment.getCalendar()));
        warn("Warning: SUBSECTOR TYPE NOT SUPPORTED ANY MORE. MIGHT CAUSE ERRORS.\n");
        std::printf(" CHECK Region.dat-FILE!!!\n\nHIT RETURN\n");
        waitForKey();
    } else {
        created = std::make_unique<sector>(line.sectorName, c, &catchment, s, water, precipitation, evapotranspiration,
                                           flood, runSettings, catchment.getCalendar(),
                                           WaterSettings::fromRun(runSettings, catchment.getCalendar()));
    }
    // The reference is taken before the pointer is moved into the table. It stays valid, because
    // the move hands over ownership and leaves the object where it is.
    sector& sec = *created;
    table.sectors[static_cast<std::size_t>(c)][static_cast<std::size_t>(s)] = std::move(created);
    if (t34) std::printf("Now filling sector: [%d][%d].\n", c, s);
    sec.setSectorSeed(line.sectorSeed);
    sec.setGisId(line.GISID);
    sec.setGisIdValueInRegionFile(line.gisIdValue);
    // The checks and setters below concern water values, which a line has only with irrigation.
    if (runSettings.getWithIrrigation() == 0) return;
    // Exactly 0 is accepted here and has only been warned of, as has any coefficient below 1; a
    // negative one stops the run.
    if (line.ReUseCoefficient < 0.0) {
        fail(
            "Error in <initializeSectorFromAuxiliaryClass>\nReceived negative re-use coeffcient for sector[%d][%d]\n"
            "Check region input file\n%s: the re-use coefficient of sector %s is %s\n",
            c, s, regionFileName(runSettings).c_str(), line.sectorName.c_str(),
            shortestText(line.ReUseCoefficient).c_str());
    }
    // The lower half of the check whose upper half, above 1, was only a warning when the line was
    // read.
    if (line.WaterSystemEfficiency < 0.0) {
        fail(
            "Error in <initializeSectorFromAuxiliaryClass>\nReceived negative water-system efficiency for "
            "sector[%d][%d]\nCheck region input file\n%s: the water-system efficiency of sector %s is %s\n",
            c, s, regionFileName(runSettings).c_str(), line.sectorName.c_str(),
            shortestText(line.WaterSystemEfficiency).c_str());
    }
    sec.setReUseCoefficient(line.ReUseCoefficient);
    sec.setWaterSystemEfficiency(line.WaterSystemEfficiency);
    if (t25) std::printf("Setting canal efficiency : %f\n", line.canalEfficiency);
    sec.setCanalEfficiency(line.canalEfficiency);
    // A copy, because the line is const and the capacities may have to be filled in.
    MatrixDouble capacities(line.canalCapacities);
    // If the line has shares but no capacities, each inflow gets the capacity 999999.9, in the
    // same shape as the shares. This keeps the two matrices handed to setInflows equal in size.
    if (capacities.length() == 0 && line.inflowShares.length() > 0)
        capacities.resizeAndFill(line.inflowShares.rows(), line.inflowShares.cols(), 999999.9);
    sec.setB_j(line.mergeB);
    sec.setG_j(line.mergeG);
    sec.setInflows(line.inflowShares, capacities);
}

// Goes through the catchments in ascending order. For each the sector key is read before the
// catchment's maps are split into sector maps.
void region::readCatchmentGisFiles() {
    for (int c = 0; c < runSettings.getNumSubcatch(); ++c) {
        const std::string dashes(71, '-');
        if (runSettings.getTestFlag(TestFlag::TraceRun))
            std::printf("\n%s\n     INITIALIZING SUBCATCHMENT FROM FILE: %d\n%s\n", dashes.c_str(), c, dashes.c_str());
        const std::string name = runSettings.getFullTevraFilename(0, 9, c, -1, -1, -1, -1, -1);
        scuenca& catchment = *table.catchments[static_cast<std::size_t>(c)];
        catchment.readSectorKey(name);
        catchment.readAndExtractSectorMapsFromCatchMaps();
        if (runSettings.getTestFlag(TestFlag::TraceRun) || runSettings.getTestFlag(TestFlag::TraceInputReading))
            std::printf("Completed reading gis files for catchment:%d\n", c);
    }
}

// ------------------------------------------------------ soil-to-NRU groups

void region::readDatFileSoilToNRU(const std::string& fileName) {
    // Reads one group number per NRU, then one per soil type, then the type of assignment and, for
    // type 0 only, a table of levels per soil type. The numbers carry no labels, so they must
    // stand in exactly this order.
    FileHandle file = openOrExit(fileName, "r");
    std::FILE* in = file.get();
    // Emptied first, since emplace on a multimap adds to what is there and a second reading would
    // double the NRUs.
    nruGroups.clear();
    soilGroups.clear();
    for (int n = 0; n < runSettings.getNumberNru(); ++n) {
        const int group = scanCheckedInt(in, formatText("NRU Compatibility Group, line %d", n).c_str());
        nruGroups.emplace(group, n);
    }
    for (int t = 0; t < runSettings.getTypen(); ++t) {
        const int group = scanCheckedInt(in, formatText("Soil Compatibility Group, line %d", t).c_str());
        soilGroups[t] = group;
        // The NRU lines must all be read by now. The check makes sure that the group of each soil
        // type has at least one NRU, so a later search by soil type does not come up empty.
        if (nruGroups.count(group) == 0) {
            fail(
                "Error in <region::readDatFileSoilToNRU>\nSoil type %d assigned to compatibility group %d\n, but no "
                "NRU assigned to that group\n",
                t, group);
        }
    }
    typeUserDefinedNRUassignment = scanCheckedInt(in, "typeUserDefinedNRUassignment");
    // Any other type ends the file's use here, and the number of levels and the grouping table
    // keep what they held before.
    if (typeUserDefinedNRUassignment != 0) return;
    numSoilNRUGroupLevels = scanCheckedInt(in, "numSoilNRUGroupLevels");
    // The number of levels is checked before the table is allocated: 4 soil types with 3 levels
    // need 12 more values. The product is formed in long long against overflow.
    if (numSoilNRUGroupLevels < 1 || runSettings.getTypen() < 1 ||
        !fileCanHold(in, static_cast<long long>(numSoilNRUGroupLevels) * runSettings.getTypen())) {
        fail("Error in %s\nnumSoilNRUGroupLevels[%d] out of range for %d soil types\n", fileName.c_str(),
             numSoilNRUGroupLevels, runSettings.getTypen());
    }
    SoilNRUGrouping.allocate(runSettings.getTypen(), numSoilNRUGroupLevels);
    // Values are read soil type by soil type, with all levels of one before the next begins.
    for (int t = 0; t < runSettings.getTypen(); ++t)
        for (int l = 0; l < numSoilNRUGroupLevels; ++l)
            SoilNRUGrouping.setValue(
                t, l, scanCheckedInt(in, formatText("SoilNRUGrouping, line %d, column %d", t, l).c_str()));
}

// A soil type outside those read stops the run, so callers need not test the result.
int region::getGroupForSoil(int soilType) const {
    auto it = soilGroups.find(soilType);
    if (it == soilGroups.end()) {
        fail("Error in <region::getGroupForSoil>\nNo valid compatibility group defined for soil type %d\n", soilType);
    }
    return it->second;
}

// Gives the first NRU of the group, from which countNrusOfGroup tells how many steps to take. For
// a group without NRUs it is the entry of the next larger group or the end, so the count must be
// looked at before the iterator is used.
std::multimap<int, int>::const_iterator region::lowerBoundNruGroup(int group) const {
    return nruGroups.lower_bound(group);
}

// Gives 0 for a group that no NRU has.
int region::countNrusOfGroup(int group) const { return static_cast<int>(nruGroups.count(group)); }

// The table stores doubles, but only ints were put into it, so the cast gives back the number
// read. It is filled for assignment type 0 only.
int region::getSoilNruGrouping(int soilType, int level) const {
    return static_cast<int>(SoilNRUGrouping.getValue(soilType, level));
}
