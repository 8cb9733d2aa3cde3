// The output writer's tables that sweep the whole world (networks, agent
// lists, solve counters): they live with the top object, above the world, so
// that the writer itself stays below it and the world can use it.
#include <cstdio>
#include <ctime>
#include <string>

#include "base/ErrorChannel.h"
#include "base/LandMarketParameters.h"
#include "base/SettingsHandler.h"
#include "control/ausgabe.h"
#include "milp/SolverDriver.h"
#include "population/s_liste.h"
#include "region/GlobalPointers.h"
#include "region/b_liste.h"
#include "utilities/FileHelpers.h"
#include "utilities/TimeHandler.h"

// Writes the tables whose rows come from walking the global lists: each method opens its file
// through openOrFail and hands the raw handle to every network or agent list in turn, which adds
// its own rows in list order. The period's end writes the segment tables and agent panels before
// it reports to the console, while innovation tables and plot lists have their own entry points.
// The final file makes two passes over the networks, with headings depending on a test flag. The
// innovation table is numbered one above the current file number, so at 3 it is built with 4.
void ausgabe::writeInnovationTables() {
    const int number = currentFileNumber() + 1;
    OutputFile f = openOrFail(periodFileName("d", number), resultRows::innovations(number));
    for (const auto& network : globalPointers.networkLists) network->writeInnovationTable(f.get());
}

void ausgabe::writeSegmentTables() {
    // The third argument replaces openOrFail's default failure message; its %s has to stay for the
    // text filled in there.
    OutputFile f = openOrFail(periodFileName("a", currentFileNumber()), resultRows::segments(currentFileNumber()),
                              "Error when writing von %s\n");
    for (const auto& network : globalPointers.networkLists) network->writeSegmentTable(f.get());
}

void ausgabe::writePlotLists() {
    OutputFile f = openOrFail(periodFileName("l", currentFileNumber()));
    // Entries of this list may be null and are skipped, whereas the networks are dereferenced
    // unchecked and so must all exist.
    for (const auto& list : globalPointers.betriebe)
        if (list) list->writePlotLists(f.get());
}

void ausgabe::writePlotListsViaSlot() { writePlotLists(); }

void ausgabe::writeAgentPanels() {
    // Read once, so that the three panel files of a call carry the same number.
    const int number = currentFileNumber();
    {
        // Both files are open together because each list fills them in a single call; the inner
        // block ends their lifetime before the third is opened.
        OutputFile p = openOrFail(periodFileName("p", number), resultRows::householdPanels(number));
        OutputFile u = openOrFail(periodFileName("u", number), resultRows::householdPanels(number));
        for (const auto& list : globalPointers.betriebe)
            if (list) list->writeAgentPanels(p.get(), u.get());
    }
    OutputFile k = openOrFail(periodFileName("k", number), resultRows::householdPanels(number));
    for (const auto& list : globalPointers.betriebe)
        if (list) list->writeRHSLHSShadowPrices(k.get());
}

void ausgabe::printEndOfPeriod() {
    writeSegmentTables();
    writeAgentPanels();
    const MilpSolveCounters& counters = milpSolveCounters;
    // Zero means normal simulation, reported by model period with month and year; any other value
    // reports the spin-up rounds instead.
    if (settings().getSpinUpActive() == 0) {
        std::printf("\n       End of period %3d -- MILP-Solver %d\n\n", globalTimeHandler.getCurrentModelPeriod(),
                    counters.numberOfLpsSolved);
        std::printf("       Absolute model time: (%d) %d\n", globalTimeHandler.getMonth(), globalTimeHandler.getYear());
    } else {
        std::printf("\n       Spin-up rounds %3d -- MILP-Solver %d\n\n", settings().getNumberSpinUpRounds(),
                    counters.numberOfLpsSolved);
    }
    // Stands outside the branch above, so the banner also appears during spin-up and then still
    // shows the model period.
    if (getTestFlag(TestFlag::VerboseDebugging)) {
        const std::string dashes(56, '-');
        std::printf("\n\n%s\n\n", dashes.c_str());
        std::printf("\t  END OF PERIOD %3d", globalTimeHandler.getCurrentModelPeriod());
        std::printf("\n\n%s\n\n", dashes.c_str());
    }
}

void ausgabe::writeFinalOutput(bool afterStop) {
    const std::string name = finalFileName();
    // After a stop the file is opened without the row description that a normal end passes along.
    OutputFile f = afterStop ? openOrFail(name) : openOrFail(name, resultRows::finalFile());
    const MilpSolveCounters& counters = milpSolveCounters;
    if (getTestFlag(TestFlag::OutputHeaderLines)) {
        std::fprintf(f.get(), "File:\t%s\n", name.c_str());
        const std::time_t now = std::time(nullptr);
        // ctime ends its text with a newline, so the date is followed by a blank line.
        std::fprintf(f.get(), "\n%s\n", std::ctime(&now));
        // Without networks there is no perennial bonus to show.
        int bonusAge = 0;
        int bonusDuration = 0;
        // Guards the access to element 0; only the first network's bonus values are shown, and
        // both stay 0 when there is none.
        if (!globalPointers.networkLists.empty()) {
            bonusAge = globalPointers.networkLists[0]->getPerennialBonusAge();
            bonusDuration = globalPointers.networkLists[0]->getPerennialBonusDuration();
        }
        std::fprintf(f.get(),
                     "OVERLAP\t%10.4f\tMINBID_RELATIVE\t%10.4f\tP_ABS\t%10.4f\tP_ZUS\t%10.4f\tB_ALTER\t%"
                     "10d\tB_DAUER\t%10d\n\n",
                     settings().getOverlap(), getMinBidRelative(), getMarkdownRentIn(), getMarkupRentOut(), bonusAge,
                     bonusDuration);
        std::fprintf(f.get(),
                     "In der Zeile vor jeder Matrix steht 'Art der Information' 'Art der "
                     "Kommunikation'\nIn den Matrizen stehen die 'a_kosten' aller Innovationen in "
                     "der ersten Zeile, dann zeilenweise die jeweiligen Anwenderwerte ueber alle "
                     "Perioden\nIn der ersten Spalte stehen Summen dieser Werte ueber alle "
                     "Netzwerk- bzw. Segmentbetriebe\n\nAnzahl LP:\t%d\tAnzahl "
                     "Zwangslsg:\t%d\tAnzahl kritisch:\t%d\n\n",
                     counters.numberOfLpsSolved, counters.numberOfForcedSolutions, counters.numberOfCriticalFailures);
    }
    for (const auto& network : globalPointers.networkLists) {
        network->writeNetworkStatistics(f.get());
        std::fprintf(f.get(), "\n\n");
    }
    if (getTestFlag(TestFlag::OutputHeaderLines)) {
        std::fprintf(f.get(),
                     "Ausserdem Daten zu Planungsfehlern und Betriebsaufgaben, und zwar zeilenweise "
                     "fuer jedes Segment ueber alle Perioden.\n In der ersten Spalte steht "
                     "zusaetzlich die Anzahl der Segmentsbetriebe in der Startperiode\n\n");
    }
    // A second loop, so that the exit statistics of all networks follow the last network's
    // matrices and stand together under their one heading.
    for (const auto& network : globalPointers.networkLists) {
        network->writeExitStatistics(f.get());
        std::fprintf(f.get(), "\n\n");
    }
}
