// The monthly irrigation routine of a catchment's agent list: it walks the
// catchment's sectors in the order of the agent chain and, sector by sector,
// has the sector start its month and compute its crop irrigation demands,
// the agents compute their demands and receive the net inflows of their
// rights, the sector compute their supplies (a second pass offers the
// sector's unused water again), sums the water applied and the sector's
// efficiency, and has the sector compute its losses, send its return flows
// downstream and write its water row. Also the list's file of the priority
// groups' deficits.
#include <cstdio>
#include <iostream>

#include "agents/farm/agentF.h"
#include "agents/other/agentL.h"
#include "agents/other/agentO.h"
#include "base/ErrorChannel.h"
#include "base/FileHandle.h"
#include "base/FormatText.h"
#include "base/OutputFile.h"
#include "base/ResultTable.h"
#include "base/SettingsHandler.h"
#include "base/TestFlags.h"
#include "control/ausgabe.h"
#include "markets/AgentUserAssociation.h"
#include "region/GlobalPointers.h"
#include "region/b_liste.h"
#include "utilities/TimeHandler.h"
#include "water/scuenca.h"
#include "water/sector.h"

using std::cout;
using std::endl;

namespace {
// Carries one month of irrigation through a catchment, one sector at a time. The agent chain is
// read as consecutive runs of agents with the same sector number, and helper passes go over a run
// for demand, supply, satisfied demand, water applied and efficiency. These passes depend on each
// other through values stored in the agents and the sector, so their order is fixed. A sector
// sends its return flows before the next one starts, which makes the chain order matter for
// downstream sectors. A type code that disagrees with the agent's class stops the run where the
// cast is checked.
[[noreturn]] void castFailed(const char* type) { fail("Error: 'b_liste' dynamic_cast to %s failed\n", type); }

agentF* farmHousehold(agent* a) {
    auto* f = dynamic_cast<agentF*>(a);
    if (f == nullptr) castFailed("agentF");
    return f;
}

agentO* otherFarms(agent* a) {
    auto* o = dynamic_cast<agentO*>(a);
    if (o == nullptr) castFailed("agentO");
    return o;
}

// The activity flag is tested for farm households only; the passes take agents of type 2 without
// looking at it.
bool activeHousehold(const agent* a) { return a->getAgentType() == 1 && a->getActive() == 1; }

// The agents of the sector run that starts with a, in chain order.
template <class F>
agent* forEachInRun(agent* a, int s, F&& f) {
    // Stops at the first agent of another sector and returns it, or null at the end of the chain.
    // Only the sector number is compared, so a sector's agents must be adjacent; a second stretch
    // with the same number would be handled as a new run.
    for (; a != nullptr && a->getSectorID() == s; a = a->getNext()) f(a);
    return a;
}
}  // namespace

// Active households and type 2 agents compute their demand; landowners have none here. The
// returned start of the next run is not used by the monthly routine, which needs the same run
// again for its later passes.
agent* b_liste::computeWaterDemandOfAgents(agent* a, int s, int m) {
    return forEachInRun(a, s, [m](agent* x) {
        if (activeHousehold(x)) {
            farmHousehold(x)->computeIrrigationDemandInMonth(m);
        } else if (x->getAgentType() == 2) {
            otherFarms(x)->computeIrrigationDemandInMonth(m);
        } else if (x->getAgentType() == 1) {
            // Called only for its class check: an inactive household computes nothing, but a wrong
            // class behind type 1 still stops the run.
            farmHousehold(x);
        }
    });
}

void b_liste::computeWaterSupplyOfAgents(agent* a, int s, int m) {
    const bool trace =
        runSettings.getTestFlag(TestFlag::WaterDetails) || runSettings.getTestFlag(TestFlag::CanalRoutingOnScreen);
    forEachInRun(a, s, [m, trace](agent* x) {
        double supply = 0.0;
        switch (x->getAgentType()) {
            case 0: {
                auto* landowner = dynamic_cast<agentL*>(x);
                if (landowner == nullptr) castFailed("agentL");
                // Landowners receive their inflows too, but return before the trace line, so their
                // amounts do not appear on screen.
                landowner->receiveNetInflows(m, 1);
                return;
            }
            case 1:
                if (x->getActive() != 1) {
                    // As in the demand pass, an inactive household is only checked for its class
                    // and receives no water.
                    farmHousehold(x);
                    return;
                }
                supply = farmHousehold(x)->receiveNetInflows(m, 1);
                break;
            case 2: supply = otherFarms(x)->receiveNetInflows(m, 1); break;
            default: return;
        }
        if (trace)
            cout << "         Agent " << x->getAgentID() << " calculated water supply (without reuse): " << supply
                 << endl;
    });
}

double b_liste::computeSatisfiedDemandsOfAgents(agent* a, int s, int m, sector& sec, double extra) {
    // The sector is told of the extra water before any agent computes its supply. The first pass
    // of a month gives 0, the second the amount the first left unused.
    sec.takeUnusedWater(extra);
    double sum = 0.0;
    forEachInRun(a, s, [&](agent* x) {
        if (activeHousehold(x))
            sum += farmHousehold(x)->computeIrrigWaterSupplyAndPlantWaterDemandSatisfied(m, extra);
        else if (x->getAgentType() == 2)
            sum += otherFarms(x)->computeIrrigWaterSupplyAndPlantWaterDemandSatisfied(m, extra);
    });
    return sum;
}

// Returns the water applied in the sector and leaves in each agent the monthly figures that
// computeEtaOfSector reads, so it has to run before that method. Within an agent the totals come
// first, then the derived values, then the optional output row.
double b_liste::sumIrrigationWaterOfAgents(agent* a, int s, int m) {
    double W = 0.0;
    // The agents' water rows (test flag 2, unless outputs are suppressed).
    std::FILE* rows = runSettings.getTestFlag(TestFlag::WaterDetails) &&
                              !runSettings.getTestFlag(TestFlag::SuppressOutputs) && theOutputWriter != nullptr
                          ? theOutputWriter->getFileWAg()
                          : nullptr;
    forEachInRun(a, s, [&](agent* x) {
        if (x->getAgentType() == 2) {
            agentO* o = otherFarms(x);
            W += o->allocateMonthlyWaterToPriorityGroups(m);
            o->computeIrrigationEfficiencyInMonth();
            if (rows != nullptr) o->writeAgtWaterData(m, rows);
            return;
        }
        if (!activeHousehold(x)) return;
        agentF* f = farmHousehold(x);
        W += f->computeCropWaterTotal(m);
        f->sumCropWaterValuesOverClasses(m);
        if (rows != nullptr) f->writeAgtWaterData(m, rows);
    });
    return W;
}

// Weights each agent's efficiency by its share of the sector's water W. With W = 100, an agent
// using 60 at 0.5 and one using 40 at 0.75 give 0.3 + 0.3 = 0.6. Returns the agent that starts the
// next sector, or null.
agent* b_liste::computeEtaOfSector(agent* a, int s, double W, double& eta) {
    eta = 0.0;
    return forEachInRun(a, s, [&](agent* x) {
        if (x->getAgentType() == 2) {
            const agentO* o = otherFarms(x);
            const double efficiency = o->getIrrigationEfficiencyInMonth();
            // The test on W avoids a division by zero: a sector that applied no water ends with an
            // efficiency of 0.
            if (efficiency != 0.0 && W != 0.0) eta += o->getIrrigationAppliedInMonth() / W * efficiency;
            return;
        }
        if (!activeHousehold(x)) return;
        const agentF* f = farmHousehold(x);
        const double reference = f->getCropWaterReference();
        if (reference != 0.0 && W != 0.0) eta += f->getCropWaterTotal() / W * reference;
    });
}

void b_liste::nirtCoreRoutine(const TimeHandler& calendar) {
    // A negative index turns into a very large unsigned number, fails the range test and ends in
    // the same error as an empty slot.
    const auto c = static_cast<std::size_t>(catchmentIndex);
    scuenca* catchment = c < world.catchments.size() ? world.catchments[c].get() : nullptr;
    if (catchment == nullptr) fail("Error: agent list[%d] has no catchment\n", catchmentIndex);
    nirtCoreRoutine(calendar, *catchment);
}

void b_liste::nirtCoreRoutine(const TimeHandler& calendar, scuenca& catchment) {
    const int m = calendar.getCurrentModelMonth();
    if (Firstbetrieb == nullptr) {
        if (runSettings.getTestFlag(TestFlag::WriteInputsBack)) {
            warn(
                "Warning: Number of agent lists is inconsistent\nCheck basic input data and adjust "
                "'NUM_CATCHMENTS'\n");
        }
        return;
    }
    // Cleared once, ahead of the sector loop. Clearing inside the loop would wipe out what sectors
    // earlier in the chain have already sent downstream this month.
    catchment.resetReturnFlows();
    const bool trace31 = runSettings.getTestFlag(TestFlag::CanalRoutingOnScreen);
    const bool trace12 = runSettings.getTestFlag(TestFlag::TraceRun);
    const bool traceSector = trace31 || runSettings.getTestFlag(TestFlag::WaterDetails);
    if (trace31) {
        cout << "\n" << endl;
        cout << " ==============================================================" << endl;
        cout << " X        CORE ROUTINE OF NIRT ROUTING MODEL                  X\n " << endl;
        cout << " ==============================================================\n" << endl;
        std::printf("\t  [Model Year / month:  %2d / %2d  ... (internal counting: %d / %d)] .\n\n", calendar.getYear(),
                    calendar.getMonth(), calendar.getCurrentModelPeriod(), m);
        std::printf("\t   ...  timing of model ...  ");
        std::printf("\t        START modeling   :  year: %d  month: %d\n", calendar.getStartYear(),
                    calendar.getStartMonth());
        std::printf("\t        END   modeling   :  year: %d  month: %d\n\n", calendar.getStopYear(),
                    calendar.getStopMonth());
        std::printf("\t        Irrigation period:  months: %d - %d\n\n", calendar.getIrrigationStartMonth(),
                    calendar.getIrrigationStopMonth());
        std::printf("\t  AGENTS IRRIGATE THEIR PLOTS [MONTH %d]", m);
        std::printf("\n\n===============================================================\n");
    }
    agent* a = Firstbetrieb;
    int c = a->getCatchmentID();
    int s = a->getSectorID();
    // A chain with a single agent is treated as a catchment without farm agents: the month ends
    // here with the return flows cleared and no sector computed.
    if (a->getNext() == nullptr) {
        if (runSettings.getTestFlag(TestFlag::WriteInputsBack) && m == 0) {
            warn("Warning: 'Subcatchment'[%d] without farm agents\n", c);
        }
        return;
    }
    // Running totals over all sectors, used only by the trace at the end of the month.
    double firstSatisfied = 0.0, firstUnused = 0.0, secondSatisfied = 0.0, secondUnused = 0.0;
    while (a != nullptr) {
        sector* found = catchment.getSector(s);
        if (found == nullptr) fail("Error: agent list[%d] finds no sector[%d][%d]\n", catchmentIndex, c, s);
        sector& sec = *found;
        if (traceSector) {
            cout << "   =======================" << endl;
            cout << "   > SECTOR " << sec.getName() << ":  " << s << endl;
            cout << "   =======================" << endl;
            runSettings.pauseAtCheckpoint(-1);
        }
        // The sector's month is started and its crop demands computed before its agents are asked
        // for theirs.
        sec.initializeNirtMonth(calendar);
        sec.computeCropIrrigationDemandsOfMonth(calendar);
        if (trace31) {
            cout << "   <-- For all crops, current irrigation demand calculated for sector:" << s << endl << endl;
            cout << "   --> Agents calculate irrigation demand. " << endl;
            cout << "   .... FIRST agent -sector: " << s << endl;
        }
        computeWaterDemandOfAgents(a, s, m);
        if (trace31) cout << "\n\n    <----- WATER DEMAND calculated for all agents in sector\n" << endl;
        sec.computeInternalReturnFlowCoefficients();
        sec.computeExt_j();
        computeWaterSupplyOfAgents(a, s, m);
        if (runSettings.getLandmMdl() == 2 || runSettings.getLandmMdl() == 3) {
            if (trace31) {
                cout << endl << "       Water transfers at level of User Association now." << endl;
                cout << "       ( ... no outputs yet....) " << endl;
            }
            // Transfers come after the agents have received the inflows of their own rights and
            // before satisfied demands are computed, so that those can reflect the traded water. A
            // sector without an association is passed over.
            if (AgentUserAssociation* association = farmServices.userAssociation(c, s))
                association->transferRentalWaterOfMonth(m);
        }
        if (trace31) {
            cout << "  Now, each agent has final water quantity allocated." << endl;
            cout << "   Start calculating ratio of water demand actually satisfied," << endl;
            cout << "   again for each agent in sector." << endl;
        }
        firstSatisfied += computeSatisfiedDemandsOfAgents(a, s, m, sec, 0.0);
        // Read before the second pass, which changes the sector's value. The copy is needed again
        // for the redistribution and for the sector's water row.
        const double U = sec.getUnusedWater();
        firstUnused += U;
        if (U > 0) {
            // The first pass has already added to the sector's month totals; without this reset
            // the second pass would count on top of them. If 30 units were left over, all agents
            // are computed again with those 30 on offer.
            sec.resetMonthTotals();
            secondSatisfied += computeSatisfiedDemandsOfAgents(a, s, m, sec, U);
            const double U2 = sec.getUnusedWater();
            secondUnused += U2;
            if (trace12) {
                cout << " Sector [ " << s << " ] month: [ " << m << " / " << calendar.getMonth()
                     << "] re-distributed Ueb_j." << endl;
                cout << "  ... Before redistribution : " << U << endl;
                cout << "  ... After  redistribution : " << U2 << endl;
            }
        }
        // Taken after the last supply pass, so W reflects the redistribution if there was one. It
        // is booked in the catchment and also serves as the denominator of the efficiency.
        const double W = sumIrrigationWaterOfAgents(a, s, m);
        catchment.addIrrigation(m, s, W);
        double eta = 0.0;
        agent* next = computeEtaOfSector(a, s, W, eta);
        // The loss and outflow calls take no arguments, so the sector must hold its new efficiency
        // before they run. Moving this line down would leave them with the earlier value.
        sec.setEta_j(eta);
        const double L = sec.computeL_j();
        const double Ls = sec.computeSectorLosses();
        const double e = sec.computeOutflowCoefficient();
        if (trace31) {
            cout << "    <----- Finished calculating satisfied demands for all agents in sector "
                    "(receivePlantWaterDemandsSatisfied)"
                 << endl
                 << endl;
            cout << "              Eta at sector level : " << eta << endl;
            cout << "            Losses at field level : " << L << endl;
            cout << "           Losses at sector level : " << Ls << endl;
            cout << "  Losses outflow coefficient e_jj : " << e << endl;
            cout << "   ---> Start calculating outflows from sector[" << c << "][" << s
                 << "]  (->sendReturnFlowsToDownstreamSectors() )" << endl;
            cout << "        (both surface and near-surface)" << endl;
        }
        // Comes after losses and outflow coefficient have been computed for this sector, and
        // before the loop moves on to a sector that may lie downstream.
        if (runSettings.getHydroMdl() == 1) sec.sendReturnFlowsToDownstreamSectors();
        // U is the unused water of the first pass, also in months when a second pass has
        // redistributed it.
        if (!runSettings.getTestFlag(TestFlag::SuppressOutputs)) sec.writeMonthlyWaterToStream(m, U);
        if (trace31 && m > 3) {
            cout << "    -----------------------" << endl;
            cout << "   Finished NIRT routing of sector " << sec.getName() << ":  [ " << c << " ][ " << s
                 << " ] in month: [ " << m << " ] " << endl;
            cout << "   -----------------------" << endl;
            cout << "   Closing NIRT routing for sector in month: " << m << endl;
        }
        // Continues with the agent at which the efficiency pass stopped; sector and catchment
        // numbers are read again only if there is one.
        a = next;
        if (a != nullptr) {
            c = a->getCatchmentID();
            s = a->getSectorID();
        }
    }
    if (trace12) {
        cout << " NIRT Totals in period " << calendar.getCurrentModelPeriod() << " / month: " << m << "/"
             << calendar.getMonth() << endl;
        cout << "     D_sat        : " << firstSatisfied << endl;
        cout << "     D_j demanded : " << catchment.getTotalOverSectors() << endl;
        cout << "     unused water : " << firstUnused << endl;
        cout << "          ... and after re-allocation  Dsat_j: " << secondSatisfied << endl;
        cout << "          ... and after re-allocation  Ueb_j : " << secondUnused << endl;
        cout << "  ------------------------------------------------------------" << endl;
    }
    // The flow listing, the sector irrigation and the agents' production solutions are produced
    // only when one of the two sector trace flags is set, after all sectors are done.
    if (traceSector) {
        std::printf("\n\n--------------------------------------------------------\n");
        std::printf("\t FINISHED IRRIGATION PERIOD:  [P%2d] [MONTH %d]", calendar.getCurrentModelPeriod(), m);
        catchment.printFlowsBetweenSectors();
        catchment.writeSectorIrrigation();
        writeAgentSolutionsOfMonth();
        std::printf("\n\n--------------------------------------------------------\n");
        if (m > 3) runSettings.pauseAtCheckpoint(-1);
    }
}

// Writes one file per catchment and month, to which each active farm household adds its own rows.
// Without irrigation it returns before a file is created; with irrigation but no active household
// the file is still opened.
void b_liste::saveIpgDeficitByAgent() {
    if (runSettings.getWithIrrigation() == 0) return;
    // The catchment's number keeps every catchment's rows.
    const std::string name = ipgDeficitFileName(runSettings, std::to_string(catchmentIndex), getYearString(calendar),
                                                getMonthString(calendar));
    if (runSettings.getTestFlag(TestFlag::TraceRun) || runSettings.getTestFlag(TestFlag::TraceInputReading))
        cout << "  Saving IPG deficit to file: " << name << endl;
    const OutputFile file(name, "w", resultRows::deficitsByPriorityGroup());
    if (!file) failWriting("Error when writing %s\n", name.c_str());
    forEachActiveFarmHousehold([&file](agentF& f) { f.writeIrrigationDeficitsByIPG(file.get()); });
}
