/*
 * Runs a simulation from the command line to the closing message. The constructor checks the
 * arguments, takes the run lock, removes earlier results and reads the inputs. The caller then
 * steps through the periods, and endOnce closes the run. A period has two halves: the first brings
 * costs into the planning templates, lets the agents plan, moves the time on and allocates crops
 * and water; the second turns yields into harvest, prices, incomes and exits. Both halves work on
 * the same settings, calendar, region and world table, so their steps depend on the order written
 * here.
 */
#include "app/tevra.h"

#include <CbcConfig.h>
#include <SymConfig.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>

#include "app/CommandLine.h"
#include "app/EarlierResults.h"
#include "app/RunLock.h"
#include "base/ErrorChannel.h"
#include "base/FormatText.h"
#include "base/LandMarketParameters.h"
#include "crops/cultivo.h"
#include "markets/AgentProducerOrganization.h"
#include "markets/markt.h"
#include "milp/SolverDriver.h"
#include "milp/SymphonyEngine.h"
#include "milp/mpPrbl.h"
#include "population/s_liste.h"
#include "region/GlobalPointers.h"
#include "region/b_liste.h"
#include "utilities/FileHelpers.h"
#include "utilities/TimeHandler.h"

void readSymphonyOptionsFile();
void readCbcOptionsFile();

namespace {
const std::string kDashes73(73, '-');

// Calls f for the agent list of each catchment in turn. A catchment may have no list; its empty
// entry is skipped, so f can take a reference and needs no null check.
template <typename F>
void forEachAgentList(const GlobalPointers& table, F&& f) {
    for (const auto& list : table.betriebe)
        if (list) f(*list);
}

bool master() { return isMasterProcess(); }
}  // namespace

// ---------------------------------------------------------------- start-up

bool tevra::refuseSecondTopObject() {
    // A second top object is refused before it makes its own run context:
    // the fatal exit ends the registered object, whose end of run must still
    // find its own settings (directories, scenario stub).
    if (theTopObject.get() != nullptr) {
        fail(Stop::Listed, "Error: Double initialization of tevra object!\n");
    }
    // There is no false result: with a top object registered, the call leaves through the fatal
    // stop above.
    return true;
}

// The output writer is published before the arguments are handled, so that code reached during the
// set-up can already find it. If the set-up throws, the object was never complete and its
// destructor does not run, so nothing in endOnce happens for it.
tevra::tevra(int argc, char** argv) {
    theOutputWriter = &outputWriter;
    // A fault of the set-up (memory that runs out) is reported here, while
    // the run's context stands: its names give the log and the exit listing.
    // Past this constructor the context would be gone with the object.
    runReportingFaults([&] {
        handleArguments(argc, argv);
        return 0;
    });
    // Registered only after the whole set-up has succeeded. Until then a fatal stop does not find
    // this object as the one to end, and no final output is written for a run that never began.
    theTopObject = this;
}

// After a regular run endOnce has already been called and does nothing here. The lock goes last,
// so that no other run of the stub can start writing while the final output of this one is still
// being made.
tevra::~tevra() {
    endOnce();
    releaseRunLock();
}

void tevra::endOnce() {
    // Unregister first: a fatal error inside the end of run must not end
    // this object a second time.
    if (theTopObject == this) theTopObject = nullptr;
    if (ended) return;
    // Set before the work, not after it: if endExperiment is left by an exception, the later call
    // from the destructor returns at once instead of writing the final output again.
    ended = true;
    endExperiment();
}

// The aborted mark has to be set before endOnce, because endExperiment reads it for the final
// output and the closing message. endedAfterStop is set only when endOnce has come back, so an end
// of run that fails itself leaves it unset.
void tevra::endAfterFatalStop() {
    aborted = true;
    endOnce();
    endedAfterStop = true;
}

void tevra::printBanner() const {
    if (!master()) return;
    std::printf("\n\n%s\n\n", kDashes73.c_str());
    std::printf("  \n\n");
    std::printf("  Veldmark University %d\n", 160224);
    std::printf("  TEVRA version %d.%d.%d.%d  \n\n", 3, 3, 362, 0);
    std::printf("  This is a 64bit version of TEVRA that ...\n\n");
    // The solver versions are constants of the headers, fixed when the program is compiled; they
    // are not asked from the libraries at run time.
    std::printf("  ... uses the COIN-OR SYMPHONY solver library, version %d.%d.%d\n", SYMPHONY_VERSION_MAJOR,
                SYMPHONY_VERSION_MINOR, SYMPHONY_VERSION_RELEASE);
    std::printf("  ... uses the COIN-OR CBC and CLP solver libraries, CBC version %d.%d\n", CBC_VERSION_MAJOR,
                CBC_VERSION_MINOR);
    std::printf("  \n  \n");
    bannerHook();
}

// Reads the command line twice. The loop here only looks for words that end the run (help,
// version, -F, malformed words) and checks that -N comes exactly once; parseCommandLine takes over
// the values afterwards. Words are judged from left to right: a -v ends the run successfully even
// without an -N, but a malformed word in front of it is refused first.
void tevra::handleArguments(int argc, char** argv) {
    printBanner();
    // A refused command line logs into the output directory it names.
    takeLogPlaceFromCommandLine(settingsMember, argc, argv);
    if (argc < 2) {
        settingsMember.printUsage();
        fail(Stop::Listed);
    }
    bool seenN = false;
    const char* firstN = "";
    for (int i = 1; i < argc; ++i) {
        const char* word = argv[i];
        // An empty word is refused here too, since its first character is the terminating null and
        // not a dash.
        if (word[0] != '-') refuseBadArgumentWord(argc, argv, i, Stop::Listed);
        const char letter = word[1];
        // For a lone "-" the letter is the terminating null, and word + 2 would point past the end
        // of the text; the value is then the empty text at word + 1.
        const char* value = letter != '\0' ? word + 2 : word + 1;
        switch (letter) {
            // This case, -v and -F have no break because their last call does not come back. If
            // endRunSuccessfully returned, -v would fall into the error of -F.
            case '?': settingsMember.printUsage(); endRunSuccessfully();
            case 'A':
                if (value[0] == '?') {
                    settingsMember.printSpatialExportList();
                    endRunSuccessfully();
                }
                break;
            case 'T':
                if (value[0] == '?') {
                    settingsMember.printTestFlagHelp();
                    endRunSuccessfully();
                }
                break;
            case 'v': endRunSuccessfully();
            case 'F': fail("Error: Options -F..\nThis executable has not been compiled with ODB support.\n");
            case 'N':
                if (seenN) {
                    // -F stops the run where it stands: the two exclude each
                    // other only when an -F follows.
                    const bool withF = std::any_of(argv + i + 1, argv + argc,
                                                   [](const char* w) { return w[0] == '-' && w[1] == 'F'; });
                    fail("%sOption -N was given twice (%s and %s): a run has one scenario stub.\n",
                         withF ? "Error: Options -F.. and -N.. are mutually exclusive.\n" : "Error: ", firstN, word);
                }
                // The whole word is kept, not just its value, so that the message for "-Na -Nb"
                // names both options as they were typed.
                firstN = word;
                seenN = true;
                break;
            default: break;
        }
    }
    // Asked after the loop, so that the help and version options work without a stub.
    if (!seenN) {
        fail("Error: Option -N.. was not specified.\n");
    }
    // The lock below is named by output directory and stub, so both must be in the settings first.
    settingsMember.parseCommandLine(argc, argv, 0);
    // Before anything is written into the output directory.
    acquireRunLock(settingsMember.getOUTDIR(), settingsMember.getSimulationName());
    // Comes after the lock on purpose: the other way round, a second start of the same stub would
    // delete the files of the run still writing them before being turned away.
    removeEarlierResults(settingsMember);
    initialize();
}

// The order matters throughout. The basic data supply the model switches that are tested below,
// and the calendar read in initLearningAndSolvers is needed by the region. setCouplingFlags
// decides on the exchange of maps through files, so it must run before the check that stops a
// coupled run without it.
void tevra::initialize() {
    if (master()) {
        std::printf("\n\n%s\n\n", kDashes73.c_str());
        std::printf("  Scenario name   : %s\n", settingsMember.getSimulationName().c_str());
        std::printf("  Input directory : %s", settingsMember.getINDIR().c_str());
        std::printf("\n\n%s\n\n", kDashes73.c_str());
    }
    settingsMember.readBasicData();
    initLearningAndSolvers();
    const int hydro = settingsMember.getHydroMdl();
    if (hydro == 1 || hydro == 2) setUpCanalModel();
    if (hydro == 3) setCouplingFlags();
    // Without map exchange through files a coupled run would need the
    // library-based coupling, which this build does not have.
    if (hydro == 3 && !settingsMember.getExchangeMapsByFile()) {
        fail(
            "Error: Hydrology model switch 3 (coupling to external hydrology) needs the exchange of "
            "maps through files\n(sub-variant switch 3 or 4, or test flag 13 or 16).\nThe "
            "library-based coupling is not supported by this executable.\n");
    }
    // Placed after setCouplingFlags, which can switch on the spatial allocation that this warning
    // asks about.
    warnOfMapsOfSeveralCatchments();
    // Set before the region is initialized, so that code called from there can already reach it
    // through the global pointer.
    theRegion = &theRegionMember;
    theRegionMember.initialize(globalTimeHandler);
    resetNumberOfPeriods(globalTimeHandler.getTotalPeriods());
    // With hydrology switch 3 this is not reached without file exchange, as the check above has
    // stopped the run; it serves the other values of the switch.
    if (!settingsMember.getExchangeMapsByFile()) initCouplingRaster();
}

void tevra::warnOfMapsOfSeveralCatchments() const {
    // Maps cover the whole area only for a region of one catchment; the
    // first map of a region of several stops the run. Said before the run
    // starts.
    const SettingsHandler& s = settingsMember;
    if (s.getNumSubcatch() <= 1 || !s.getSpatiallyAllocateOn()) return;
    std::string exports;
    // Collects the requested exports that are also possible, each with its own leading blank.
    // Flags 0 and 3 give "map export -A0 -A3 with 2 catchments"; with none of them, but a land-use
    // map due, the text becomes "map export of the land-use map with 2 catchments".
    for (int i = 0; i < s.getNumSpatialExportFlags(); ++i)
        if (s.getSpatialExportFlag(i) && s.isSpatialExportPossible(i)) exports += " -A" + std::to_string(i);
    const int subvr = s.getSubvrMdl();
    const bool landUseMap = subvr == 3 || subvr == 4 || s.getExchangeMapsByFile() || s.getSaveCouplingMaps() == 1;
    if (exports.empty() && !landUseMap) return;
    warn(
        "Warning: map export%s with %d catchments in the basic-data file %s:\nmaps are made for a region of one "
        "catchment only, so the first map will stop the run (\"Function only implemented for single "
        "catchment\")\n",
        exports.empty() ? " of the land-use map" : exports.c_str(), s.getNumSubcatch(),
        s.getFullTevraFilename(4, 1100, -1, -1, -1, -1, -1, -1).c_str());
}

// Fills the learning parameters, then reads the calendar and the solver options. The one Lambda of
// the settings is spread first and the learning file read after it, so that initLambdas cannot
// overwrite what the file brings; without the file the spread value stays.
void tevra::initLearningAndSolvers() {
    settingsMember.initLambdas(settingsMember.getLambda());
    if (fileExists(settingsMember.getLearningFile(), false)) settingsMember.readLearningFile();
    if (settingsMember.getTestFlag(TestFlag::TraceInputReading) || settingsMember.getTestFlag(TestFlag::TraceRun)) {
        std::printf(" Status of Learning parameter <Lambda>: \n");
        std::printf("%s", settingsMember.printLearningParameters().c_str());
        std::printf(" --------------------------\n");
    }
    const std::string timeFile = settingsMember.getFullTevraFilename(4, 1128, -1, -1, -1, -1, -1, -1);
    globalTimeHandler.readTimeHandler(timeFile);
    // A calendar without a period (the stop date before the start, or a
    // period count of 0 or below) runs the set-up alone and ends as
    // completed: said once, so that a run that simulated nothing does not
    // pass for a full one.
    const TimeHandler& calendar = globalTimeHandler;
    if (calendar.getTotalPeriods() < 1) {
        warn(
            "Warning: The time file %s gives no period to simulate: %d periods from %d/%d to %d/%d; the run ends "
            "after the set-up, and no period is simulated\n",
            timeFile.c_str(), calendar.getTotalPeriods(), calendar.getStartMonth(), calendar.getStartYear(),
            calendar.getStopMonth(), calendar.getStopYear());
    }
    warnOfYearsBeyondTheCalendar(timeFile);
    readSymphonyOptionsFile();
    readCbcOptionsFile();
}

// -Y sets the number of years to simulate; the run simulates the smaller of
// it and the calendar's periods. What a run then does that the user may
// not expect is said once at set-up: -Y0 simulates no period (the set-up
// and the spin-up rounds only), and a -Y beyond the calendar stops at the
// calendar's last period.
void tevra::warnOfYearsBeyondTheCalendar(const std::string& timeFile) const {
    const SettingsHandler& s = settingsMember;
    // Without a -Y the year count is not the user's wish, so a difference from the calendar is not
    // worth a warning.
    if (!s.getNumYearsGiven()) return;
    const TimeHandler& calendar = globalTimeHandler;
    const int years = s.getNumYears();
    const int periods = calendar.getTotalPeriods();
    if (years == 0) {
        const int spinUp = s.getNumberSpinUpRounds();
        const std::string rounds =
            spinUp > 0 ? formatText(" and its %d spin-up round%s", spinUp, spinUp == 1 ? "" : "s") : std::string();
        warn(
            "Warning: -Y0: the run simulates none of the %d periods of the time file %s; it ends after the "
            "set-up%s\n",
            periods, timeFile.c_str(), rounds.c_str());
    } else if (years > periods && periods >= 1) {
        // With -Y10 and a calendar of 6 periods this announces 6, the number getNumberOfPeriods
        // returns; -Y6 stays silent. A calendar without any period does not get here, because
        // initLearningAndSolvers has already warned of it.
        warn(
            "Warning: -Y%d asks for %d years, but the time file %s gives %d period%s (from %d/%d to %d/%d): the "
            "run simulates %d\n",
            years, years, timeFile.c_str(), periods, periods == 1 ? "" : "s", calendar.getStartMonth(),
            calendar.getStartYear(), calendar.getStopMonth(), calendar.getStopYear(), periods);
    }
}

// The role in the coupling is taken from the first cell of the raster just reset, cut to a whole
// number.
void tevra::initCouplingRaster() {
    couplingRaster.reset();
    settingsMember.setRoleInCoupling(static_cast<int>(couplingRaster.getValue(0, 0)));
}

// Used for hydrology switches 1 and 2. A missing canal file is no error: the default canal model
// takes its place, and only the input trace tells which of the two is in use. The default
// irrigation factors are set before the file is read, and only for crop growth switch 2.
void tevra::setUpCanalModel() {
    if (settingsMember.getCropgMdl() == 2) settingsMember.setDefaultIrrigationFactors();
    const std::string file = settingsMember.getCanalModelFile();
    if (settingsMember.getTestFlag(TestFlag::TraceInputReading))
        std::printf("\n  ---> Checking canal model:\n       Filename <%s>\n", file.c_str());
    if (fileExists(file, false)) {
        settingsMember.readCanalModelFile(file);
        if (settingsMember.getTestFlag(TestFlag::TraceInputReading)) {
            std::printf("%s", settingsMember.printCanalModel().c_str());
            std::printf("  <--- Read canal model: %s\n", file.c_str());
        }
    } else {
        settingsMember.setDefaultCanalModel();
        if (settingsMember.getTestFlag(TestFlag::TraceInputReading)) std::printf("  <--- Default canal model used!\n");
    }
}

void tevra::setCouplingFlags() {
    const int subvr = settingsMember.getSubvrMdl();
    // Cleared first, so that the outcome depends only on the sub-variant and the two test flags,
    // not on a value set earlier. Sub-variant 4 gives exchange by file and leaves the spatial
    // switches as they are; sub-variant 0 with one of the flags gives exchange by file and turns
    // the spatial switches on; sub-variant 0 without a flag leaves the exchange off, and
    // initialize then stops the run.
    settingsMember.clearExchangeMapsByFile();
    if (subvr == 3 || subvr == 4 || settingsMember.getTestFlag(TestFlag::YieldsFromLookUpTable) ||
        settingsMember.getTestFlag(TestFlag::ExchangeMapsByFile))
        settingsMember.setExchangeMapsByFile(true);
    if (subvr != 3 && subvr != 4) {
        settingsMember.setSpatialOn(1);
        settingsMember.setSpatiallyAllocateOn(1);
        settingsMember.SpatialExport_setTrue(SpatialExport::CropActivity);
        settingsMember.setCouplingOn(1);
    }
}

// Changes no period count: n, the calendar's total without regard to -Y, is only printed, and a
// traced run can pause here before the first period.
void tevra::resetNumberOfPeriods(int n) const {
    if (settingsMember.getTestFlag(TestFlag::TraceInputReading) || settingsMember.getTestFlag(TestFlag::TraceRun)) {
        std::printf("\n\n --> END initialization; starting loop from 0, until %d\n", n);
        globalTimeHandler.printStatus();
        settingsMember.pauseAtCheckpoint(34);
    }
}

// The smaller of calendar and year count: 6 calendar periods and 4 years give 4. A result of 0
// leaves the caller's loop with the spin-up rounds alone.
int tevra::getNumberOfPeriods() const {
    const int total = globalTimeHandler.getTotalPeriods();
    const int years = settingsMember.getNumYears();
    return total < years ? total : years;
}

// The setting behind this is counted down by advanceTime, so it gives the full number of rounds
// only before the first period. The caller must read it once, ahead of its loop.
int tevra::getNumberOfSpinUpRounds() const { return settingsMember.getNumberSpinUpRounds(); }
std::string tevra::getInputDirectory() const { return settingsMember.getINDIR(); }
std::string tevra::getOutputDirectory() const { return settingsMember.getOUTDIR(); }
std::string tevra::getSimulationName() const { return settingsMember.getSimulationName(); }
int tevra::getCropGrowthHandlerCount() const { return theRegionMember.getCropGrowthHandlerCount(); }

// ------------------------------------------------------------- period loop

int tevra::runPeriod(int period) {
    // The first half takes the period by reference and moves it on, so the second half gets the
    // new number: a call with 0 ends as period 1. In a spin-up round the number stays as it was.
    const CouplingArgs none;
    const int stop = firstHalfSteps(period, true, none);
    if (stop >= 0) return stop;
    return secondHalfSteps(period, true, none);
}

int tevra::runFirstHalfOfPeriod(int period, int coupling, void* first, void* second) {
    // The half runs as not regular, so no rental market files are opened. The advanced period
    // number stays in this copy; runSecondHalfOfPeriod works with exactly the number its own
    // caller passes. The inner -1 for "go on" becomes 0, which leaves 1 as the only sign to stop.
    const CouplingArgs args{coupling, first, second, nullptr};
    const int stop = firstHalfSteps(period, false, args);
    return stop >= 0 ? stop : 0;
}

int tevra::runSecondHalfOfPeriod(int period, int coupling, void* first, void* second, void* third) {
    const CouplingArgs args{coupling, first, second, third};
    return secondHalfSteps(period, false, args);
}

// Steps up to and including the water step; returns 1 to stop, -1 to go on.
int tevra::firstHalfSteps(int& period, bool regular, const CouplingArgs& coupling) {
    SettingsHandler& s = settingsMember;
    const int totalPeriods = globalTimeHandler.getTotalPeriods();
    // Periods count from 0, so with 6 in the calendar the last one is 5, and 6 means that nothing
    // is left. Tested before any state is touched; the calendar's own count is tested again
    // further down, after a possible reset.
    if (period == totalPeriods) return 1;
    // Every spin-up round replays the first period, and the first regular
    // period follows them as if there had been none: each starts from the
    // first period's start date. (The time step of a round resets the
    // calendar, but the water step then moves its month on, which would make
    // the next period's time step count a year too many.)
    if (s.getSpinUpActive() == 1) globalTimeHandler.reset();
    if (master() && settingsMember.getTestFlag(TestFlag::TraceRun)) {
        const std::string dashes(44, '-');
        std::printf(" %s\n             Starting period:         %d\n %s\n", dashes.c_str(),
                    globalTimeHandler.getCurrentModelPeriod(), dashes.c_str());
    }
    initNetworkMatrices();
    // Spin-up ends one call after its last round. With 2 rounds, advanceTime counts 2 to 1 and 1
    // to 0 in the first two calls; the third finds 0 here, clears the flag and goes on as the
    // first regular period. Clearing it earlier, in advanceTime, would skip the calendar reset
    // above for that third call.
    if (s.getSpinUpActive() == 1 && s.getNumberSpinUpRounds() == 0) s.setSpinUpActive(0);
    if (globalTimeHandler.getCurrentModelPeriod() == totalPeriods) return 1;

    // Each template takes the costs and future prices of its own market.
    auto marketOf = [&markets = worldTable.markets](const mpPrbl& tpl) -> markt* {
        // A negative index turns into a very large number and fails the range test, so such a
        // template counts as having no market and is left out of the update.
        const auto m = static_cast<std::size_t>(tpl.getMarketIndex());
        return m < markets.size() ? markets[m].get() : nullptr;
    };
    // The perennial crops rescale their cost rows with the period's relative costs.
    MilpCostFollowers followers;
    if (cultivo* perennials = worldTable.permanentCrops.get())
        followers.updateProductionCosts = [perennials](MatrixDouble& relative) {
            perennials->updateProductionCosts(relative);
        };
    // The networks name the investment objects behind the changing cost
    // items, and reprice their perennials once the costs are updated.
    for (auto& network : worldTable.networkLists) {
        // The lambdas keep the plain pointer, which is enough because followers lives only during
        // this call while the table owns the networks. An empty entry still adds its two
        // functions, so their positions match those of the network list.
        s_liste* n = network.get();
        followers.setObjectIndicesInMatrix.push_back(
            [n](MatrixDouble& relative) { return n != nullptr ? n->setObjectIndicesInMatrix(relative) : 0; });
        followers.updateAvailablePermanentCrops.push_back([n] {
            if (n != nullptr) n->updateAvailablePermanentCrops();
        });
    }
    for (auto& tpl : worldTable.milpTemplates.at(1))
        if (tpl)
            if (markt* market = marketOf(*tpl)) tpl->updateOrigMatrix(*market, followers);
    // The producer organization switch is tested first, so a run without such organizations needs
    // no row 3 of templates.
    if (s.getProducerOrganization() > 0 && !worldTable.milpTemplates.at(3).empty() && worldTable.milpTemplates[3][0])
        if (markt* market = marketOf(*worldTable.milpTemplates[3][0]))
            worldTable.milpTemplates[3][0]->updateOrigMatrix(*market, followers);

    const int numAgents = theRegionMember.agentsMakeNewExpectations(globalTimeHandler);
    if (master() && settingsMember.getTestFlag(TestFlag::TraceRun))
        std::printf(" ... Number of agents at end of period < %d >: < %d > \n",
                    globalTimeHandler.getCurrentModelPeriod(), numAgents);
    // Only a message: the period goes on through its remaining steps, and the return value does
    // not stop the run.
    if (numAgents == 0 && master()) {
        warn("\nInfo: All agents exited\n");
    }
    // The files opened here are closed near the end of secondHalfSteps under the same condition;
    // change the two together. Both early returns lie above, so a period that stops early opens
    // nothing.
    if (regular && master() &&
        (settingsMember.getTestFlag(TestFlag::WriteLandMarketTransactions) ||
         settingsMember.getTestFlag(TestFlag::RentalMarketOnScreen)))
        theRegionMember.openRentalMarketFiles();

    // The switch also decides when land is traded: with 3 or 4 before the agents plan, by parcel
    // or by parcel group, and with 2 after planning, where the lists are called with 1 instead of
    // 0. Spin-up rounds hold no land market.
    const int landm = s.getLandmMdl();
    if ((landm == 3 || landm == 4) && s.getSpinUpActive() == 0) {
        if (getRentalActivity() != 0) {
            forEachAgentList(worldTable, [landm](b_liste& list) {
                if (landm == 3)
                    list.agentsEngageOnLandMarkets(0);
                else
                    list.agentsEngageOnParcelGroupMarkets(0);
            });
        }
        if (master() && !settingsMember.getTestFlag(TestFlag::SuppressOutputs))
            theRegionMember.exportUserAssociationOutputs(outputWriter);
    }

    theRegionMember.agentsMakeNewPlanningDecisions(globalTimeHandler);
    if (settingsMember.getTestFlag(TestFlag::ExogenousLandUse)) {
        if (settingsMember.getTestFlag(TestFlag::TraceRun))
            std::printf("... Exporting output for all user associations after planning\n");
        theRegionMember.saveLandUseTable(1);
    }
    if (landm == 2 && s.getSpinUpActive() == 0) {
        if (getRentalActivity() != 0)
            forEachAgentList(worldTable, [](b_liste& list) { list.agentsEngageOnLandMarkets(1); });
        if (master()) theRegionMember.exportUserAssociationOutputs(outputWriter);
    }

    // The turning point of the period: the steps above work with the old number and date, the
    // steps below and the whole second half with the new ones. A call with 0 plans under 0 and
    // allocates, harvests and reports under 1.
    advanceTime(&period, globalTimeHandler);
    allocateCropsSpatially(coupling.value, coupling.first, coupling.second);
    if (s.getSpatiallyAllocateOn() && master()) theRegionMember.exportPeriodMaps(globalTimeHandler);
    handleWater();
    return -1;
}

// Steps from the yields to the end of the period; returns 1 to stop, else 0.
int tevra::secondHalfSteps(int period, bool regular, const CouplingArgs& coupling) {
    SettingsHandler& s = settingsMember;
    if (s.getCropgMdl() == 3) {
        const int subvr = s.getSubvrMdl();
        // Sub-variant 4 and the look-up table flag import the yields in any kind of run;
        // sub-variant 3 does so only in a regular one. Driven half by half, sub-variant 3 has its
        // yields computed on the map instead.
        const bool import =
            settingsMember.getTestFlag(TestFlag::YieldsFromLookUpTable) || subvr == 4 || (regular && subvr == 3);
        if (import)
            theRegionMember.importYields(nullptr, coupling.value, coupling.first, coupling.second, coupling.third);
        else
            theRegionMember.computeYieldsOnMap();
    }
    // Opened once around all lists, so that the harvests of all catchments fall between one
    // opening and one closing.
    outputWriter.openYieldFile();
    forEachAgentList(worldTable, [](b_liste& list) { list.agentsHarvestCropsAndLivestock(); });
    outputWriter.closeYieldFile();

    // Comes before the consumption plans and incomes, because it brings the actual prices of this
    // period into the planning templates.
    handleMarkets();
    forEachAgentList(worldTable, [](b_liste& list) { list.agentsMakeConsumptionPlans(); });
    forEachAgentList(worldTable, [](b_liste& list) { list.einkommen_periode(); });

    const int landm = s.getLandmMdl();
    // With switch 4 the payments are arranged only in a regular run. Spin-up rounds are left out
    // below, as they held no land market either.
    const bool paysRent = landm == 2 || landm == 3 || (regular && landm == 4);
    if (paysRent && s.getSpinUpActive() == 0)
        forEachAgentList(worldTable, [](b_liste& list) { list.agentsArrangePaymentsOnLandMarkets(); });

    if (master() &&
        (settingsMember.getTestFlag(TestFlag::WriteAgentWaterData) || settingsMember.getTestFlag(TestFlag::TraceRun) ||
         settingsMember.getTestFlag(TestFlag::TraceInputReading) || settingsMember.getTestFlag(TestFlag::ProgressDots)))
        theRegionMember.saveIpgDeficits();
    // The files belong to the master process alone, while the exit decision between opening and
    // closing runs in every process.
    if (master()) outputWriter.openExitFiles();
    theRegionMember.agentsExitingDecision(period);
    if (master()) {
        outputWriter.closeExitFiles();
        if (!settingsMember.getTestFlag(TestFlag::SuppressOutputs)) outputWriter.printEndOfPeriod();
        if (regular && (settingsMember.getTestFlag(TestFlag::WriteLandMarketTransactions) ||
                        settingsMember.getTestFlag(TestFlag::RentalMarketOnScreen)))
            theRegionMember.closeRentalMarketFiles();
        if (settingsMember.getTestFlag(TestFlag::TraceRun) || settingsMember.getTestFlag(TestFlag::TraceInputReading) ||
            settingsMember.getTestFlag(TestFlag::WaitAtYearEnd))
            printEndOfPeriod(period);
    }
    // The number has been moved on already, so with 4 years the call with 3 arrives here as 4 and
    // stops the run. If the calendar is shorter, say 6 periods for 10 years, this never matches
    // and the caller's loop ends by itself.
    if (period == s.getNumYears()) {
        if (master()) {
            warn("Info: simulation stopped in period[%d]\n", period);
        }
        return 1;
    }
    return 0;
}

void tevra::advanceTime(int* period, TimeHandler& calendar) {
    SettingsHandler& s = settingsMember;
    const int delay = s.getDelayOffInvestment();
    // Counts down to the call that switches the dynamics on. A delay of 3 becomes 2, then 1, both
    // with the dynamics off; the third call finds 1 and turns them on. The delay then stays at 1,
    // so later calls repeat the same setting. Spin-up rounds count as calls too, and a delay of 0
    // or below changes nothing.
    if (delay == 1) {
        s.setDynamicsOffInvestment(1);
    } else if (delay > 1) {
        s.setDelayOffInvestment(delay - 1);
        s.setDynamicsOffInvestment(0);
    }
    // A spin-up round moves neither the period number nor the calendar forward; it only uses up
    // one round below and returns the calendar to its start.
    if (s.getSpinUpActive() == 0) {
        ++*period;
        calendar.nextPeriod();
        if (settingsMember.getTestFlag(TestFlag::WriteInputsBack))
            std::printf("\n-------------- begin next period [%d] --------------\n", calendar.getCurrentModelPeriod());
    }
    if (s.getNumberSpinUpRounds() > 0) {
        s.setNumberSpinUpRounds(s.getNumberSpinUpRounds() - 1);
        calendar.reset();
        if (settingsMember.getTestFlag(TestFlag::WriteInputsBack))
            std::printf("\n-------------- next spin-up round [%d] --------------\n", calendar.getCurrentModelPeriod());
    }
}

void tevra::initNetworkMatrices() {
    if (settingsMember.getTestFlag(TestFlag::TraceRun)) std::printf(" ... Initialize network matrices\n");
    // The agent list of every catchment (none where a catchment has no
    // list), each with its index of the objects its households hold now.
    std::vector<const NetworkHouseholds*> catchments;
    for (const auto& list : worldTable.betriebe) {
        if (list) list->indexHoldersOfObjects();
        // The null of a catchment without a list is added as well, so that a position in this
        // vector remains the catchment's index. All lists are indexed before the first network
        // looks at them.
        catchments.push_back(list.get());
    }
    for (const auto& network : worldTable.networkLists) network->updateAccessibilityOfInnovations(catchments);
    if (master() && !settingsMember.getTestFlag(TestFlag::SuppressOutputs)) outputWriter.writeInnovationTables();
}

// Sub-variants 3 and 4 update the maps whatever the other switches say, and only 4 hands the
// coupling arguments on with the aggregated land use. Any other sub-variant needs both a crop
// growth model and spatial allocation; otherwise nothing happens here.
void tevra::allocateCropsSpatially(int coupling, void* first, void* second) {
    const SettingsHandler& s = settingsMember;
    const int subvr = s.getSubvrMdl();
    if (subvr == 3 || subvr == 4) {
        theRegionMember.updateLandUseMaps();
        if (subvr == 4) theRegionMember.exportAggregatedLandUse(0, coupling, first, second);
    } else if (s.getCropgMdl() != 0 && s.getSpatiallyAllocateOn()) {
        if (settingsMember.getTestFlag(TestFlag::TraceRun))
            std::printf(" ... agents allocate crop activities spatially;\n");
        theRegionMember.updateLandUseMaps();
        theRegionMember.saveMapByContent(globalTimeHandler);
    }
}

// Goes through the irrigation months in one of three ways that exclude each other: allocation with
// hydrology switch 1, allocation with crop growth switch 2 and no hydrology, or moving the
// calendar alone. Each of them moves the month one time less than there are months: 12 months mean
// 12 allocations but 11 moves, so the calendar is left in the last month and not beyond it.
void tevra::handleWater() {
    const SettingsHandler& s = settingsMember;
    const int months = globalTimeHandler.getNumIrrigationMonths();
    const int hydro = s.getHydroMdl();
    const int cropg = s.getCropgMdl();
    if (master() && !settingsMember.getTestFlag(TestFlag::SuppressOutputs)) outputWriter.openWaterFiles();
    if (hydro == 1) {
        theRegionMember.resetLastYearIrrigation(globalTimeHandler);
        for (int m = 0; m < months; ++m) {
            theRegionMember.allocateIrrigationSpatially(globalTimeHandler);
            if (settingsMember.getTestFlag(TestFlag::ProgressDots) ||
                settingsMember.getTestFlag(TestFlag::WriteInputsBack) ||
                settingsMember.getTestFlag(TestFlag::TraceRun) ||
                settingsMember.getTestFlag(TestFlag::ExogenousLandUse) ||
                settingsMember.getTestFlag(TestFlag::TraceInputReading))
                theRegionMember.writeWaterBySectorFiles(globalTimeHandler, "Nirt");
            if (s.getSpatiallyAllocateOn() && master()) theRegionMember.exportMonthlyHydrologyMaps(globalTimeHandler);
            if (m < months - 1) globalTimeHandler.advanceMonth();
        }
    }
    if (hydro == 0 && cropg == 2) {
        for (int m = 0; m < months; ++m) {
            theRegionMember.allocateIrrigationSpatially(globalTimeHandler);
            if (s.getSpatiallyAllocateOn()) theRegionMember.exportMonthlyHydrologyMaps(globalTimeHandler);
            if (m < months - 1) globalTimeHandler.advanceMonth();
        }
    }
    if (hydro != 1 && cropg != 2)
        for (int m = 0; m < months - 1; ++m) globalTimeHandler.advanceMonth();
    if (master() && !settingsMember.getTestFlag(TestFlag::SuppressOutputs)) outputWriter.closeWaterFiles();
    if (master() && settingsMember.getTestFlag(TestFlag::TraceRun)) std::printf(" ... finished water handling\n\n");
}

void tevra::handleMarkets() {
    const SettingsHandler& s = settingsMember;
    const auto& markets = worldTable.markets;
    for (std::size_t m = 0; m < markets.size(); ++m) {
        markt& market = *markets[m];
        if (market.getEndogenousPrices() == 1) {
            // Made anew for each market, so no quantity carries over. The market sizes the vector
            // and gives the first column, every agent list adds its land use, and only the
            // complete sums go into the price formation.
            std::vector<double> quantities;
            int firstColumn = 0;
            market.initTradableQuantities(quantities, firstColumn);
            int withQuantity = 0;
            forEachAgentList(worldTable,
                             [&](b_liste& list) { withQuantity += list.aggregateLandUse(0, quantities, firstColumn); });
            market.formEndogenousPrices(withQuantity, quantities);
        }
        const auto& row = worldTable.milpTemplates.at(1);
        // Done for markets with given prices too. Market and template are paired by position here,
        // and a market without a template in row 1 is passed over.
        if (m < row.size() && row[m]) row[m]->updateWithActualPrices(market);
    }
    if (s.getProducerOrganization() > 0) {
        forEachAgentList(worldTable, [](b_liste& list) { list.agentsMakeMarketingPlans(); });
        // The steps build on each other: all agents must have their marketing plans before
        // contributions are collected, the member prices follow from these, and only computed
        // prices can be copied into the price paths.
        for (const auto& po : worldTable.producerOrganizations) {
            po->collectContributionsFromMembers();
            po->computeMemberPrices();
            po->copyPricesForMembersIntoPricePaths();
            po->writeBusinessResults();
        }
    }
}

void tevra::printEndOfPeriod(int period) {
    const std::string dashes = "       " + std::string(51, '-');
    std::printf("%s\n       End of period: %d\n%s\n\n", dashes.c_str(), period, dashes.c_str());
    if (settingsMember.getTestFlag(TestFlag::WaitAtYearEnd)) {
        std::printf("press 'x' to exit or any other key to continue\n");
        // An 'x' ends the whole program as a success from inside the period, so the caller's loop
        // does not go on.
        if (waitForKey() == 'x') endRunSuccessfully();
    }
}

// Reached only through endOnce, hence once per object. The aborted mark set by endAfterFatalStop
// selects the closing message and is passed to the final output; the message is given even when
// outputs are suppressed.
void tevra::endExperiment() {
    if (master()) {
        if (!settingsMember.getTestFlag(TestFlag::SuppressOutputs)) outputWriter.writeFinalOutput(aborted);
        warn(aborted ? "\nSimulation experiment[%s %s] aborted\n" : "\nSimulation experiment[%s %s] completed\n",
             settingsMember.getSimulationName().c_str(), settingsMember.getINDIR().c_str());
    }
    doNothing();
}

// Reads the global table and not the top object, so it needs no tevra at hand. It looks at the
// first template of row 0 and gives 0 while there is none.
int getNumNonZeroRowsOfFirstMilp() {
    const auto& row = globalPointers.milpTemplates;
    if (row.empty() || row[0].empty() || !row[0][0]) return 0;
    return row[0][0]->getNumNonZeroRows();
}

// The column count of the same template, with the same 0 when it is absent.
int getNumNonZeroColsOfFirstMilp() {
    const auto& row = globalPointers.milpTemplates;
    if (row.empty() || row[0].empty() || !row[0][0]) return 0;
    return row[0][0]->getNumNonZeroCols();
}
