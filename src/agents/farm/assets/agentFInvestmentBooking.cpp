// Booking the solved investment plan: deferred replacements, then every
// object of the network's catalogue that the plan chose, checked against
// minimum sizes and the liquidity the right-hand sides still show, financed
// with own and borrowed money, entered into the asset inventory, with its
// capacity added to the right-hand sides; permanent crops are placed on the
// plots, and the population's user marks are credited.
#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "agents/farm/agentF.h"
#include "base/ErrorChannel.h"
#include "base/FormatText.h"
#include "base/OutputFile.h"
#include "base/RunNames.h"
#include "base/SettingsHandler.h"
#include "crops/cultivo.h"
#include "households/lsfarm.h"
#include "milp/mpPrbl.h"
#include "population/c_liste.h"
#include "population/segment.h"
#include "utilities/NumericHelpers.h"
#include "utilities/TimeHandler.h"

namespace {

// A size from the plan against the minimum sizes (MINUMFANG and the object's
// own): false when it falls short of either. A size within the solution
// tolerance below a minimum is raised to that minimum, so that the booking
// does not depend on the last digits the engine returned.
bool reachesMinimumSizes(double& x, double minUmfang, double minimumSize) {
    // x is a reference, so the caller goes on with the raised size. With both minimums at 0, a
    // size of 0 passes, which is why callers test for x <= 0 separately.
    if (fallsShortOf(x, minUmfang) || fallsShortOf(x, minimumSize)) return false;
    x = std::max({x, minUmfang, minimumSize});
    return true;
}

}  // namespace

// Books in a fixed order: sales, deferred investments, then the catalogue. Each step changes the
// right-hand sides that the next one checks, so moving a step changes what can still be paid for.
void agentF::implementInvestmentPlan() {
    // Progress mark: the condition holds for AgentID 0 only.
    if (runSettings.getTestFlag(TestFlag::ProgressDots) &&
        static_cast<double>(getAgentID() / 20) == getAgentID() / 10.0)
        std::fputs(",", stderr);
    if (!disinvestmentActivities.empty()) {
        // The sales' net proceeds are liquid means for the investments
        // (what they fetched is booked as the period's asset sales).
        const double proceeds = implementDisinvestments();
        const int capLiq = milp.milpTemplate().getRowLiquidityCapacity();
        milp.checkVectorIndex(capLiq, milp.varsRHS().size(), "row", "the liquidity row");
        // Has to come before any investment is booked, since implementInvestmentInObject measures
        // the own money against this row.
        milp.varsRHS()[static_cast<std::size_t>(capLiq)] += proceeds;
    }
    // Deferred units draw on the liquidity first; the objects of the new plan get what is left.
    implementDeferredInvestments();

    // Booked sizes of perennials summed by soil type. The flag tells that at least one was booked,
    // so the plots are handled once after the loop and not per object.
    std::vector<double> areas(static_cast<std::size_t>(std::max(runSettings.getTypen(), 0)), 0.0);
    int flag = 0;
    if (runSettings.getTestFlag(TestFlag::VerboseDebugging)) {
        std::printf("\n\n--------------------------------------------------------\n\n");
        std::printf("\t  Agent[%d][%d]: check if investments", getAgentID(), getCatchmentID());
        std::printf("\n\n\n\n");
    }
    const mpPrbl& t = milp.milpTemplate();
    const int nncols = getNumberOfNonZeroColumns();
    const double minUmfang = runSettings.getMinumfang();
    // Catalogue order matters when money is short: an earlier object lowers the liquidity row and
    // a later one may be cut back.
    for (int i = 0; i < static_cast<int>(objectCatalogue().size()); ++i) {
        const investmentObject& o = record(i);
        // An object tied to an innovation is passed over if there is no segment or the segment has
        // no access; its solution value is left as it is.
        if (o.innovationID >= 0 && (mySegment == nullptr || mySegment->isInnovationAccessible(o.innovationID) == 0))
            continue;
        // The limit is the smaller of the non-zero columns and the solution's length, so the index
        // below stays within the vector.
        const int c = bookingColumnOfObject(o, std::min(nncols, static_cast<int>(milp.umf().size())), nncols);
        // A reference into the solution: the size really booked, or 0, replaces the planned one,
        // so later readers of this column see what was carried out.
        double& x = milp.umf()[static_cast<std::size_t>(c)];
        if (!reachesMinimumSizes(x, minUmfang, o.minimumSize) || x <= 0.0)
            x = 0.0;
        else
            x = implementInvestmentInObject(i, x, areas, flag);
    }
    if (flag != 0) investInPermanentCrops(areas);
    if (runSettings.getTestFlag(TestFlag::VerboseDebugging))
        std::printf("test50  --> DONE <void agentF::investPlanMPI()>\n\n");

    const c_liste* population = services.population(PopulationID);
    if (population != nullptr) {
        const int columns = t.getNumCols();
        for (int j = 0; j < population->getNumUserMarks(); ++j) {
            // Net marks of this period: a value of 3 in the mark column and 1 in the unmark column
            // give s = 2. A negative column index means there is no such column, and values up to
            // 1e-6 count as zero.
            double s = 0.0;
            const int mark = population->getLPColMark(j);
            const int unmark = population->getLPColUnmark(j);
            if (mark >= columns) {
                fail("Error for agent %d: Access overrun in 'bprod' (%d)\nCheck 'lpColMark' (%d) of userMark %d",
                     FarmsteadID, columns, mark, j);
            }
            if (unmark >= columns) {
                fail(
                    "Error for agent %d: Access overrun in 'bprod' (cols: %d)\nCheck 'lpColUnmark' (%d) of "
                    "userMark %d",
                    FarmsteadID, columns, unmark, j);
            }
            if (mark >= 0 && milp.umf()[static_cast<std::size_t>(mark)] > 1e-6)
                s += milp.umf()[static_cast<std::size_t>(mark)];
            if (unmark >= 0 && milp.umf()[static_cast<std::size_t>(unmark)] > 1e-6)
                s -= milp.umf()[static_cast<std::size_t>(unmark)];
            // 0 credits the head of the household and 1 the successor; anything else stops the
            // run.
            const int whom = population->getWhomToMark(j);
            if (whom == 0)
                household.setUserMarkOfHead(household.getUserMarkOfHead() + s);
            else if (whom == 1)
                household.setUserMarkOfSuccessor(PopulationID, household.getUserMarkOfSuccessor(PopulationID) + s);
            else {
                fail("Error for agent %d: Invalid value %d for whomToMark\nCheck 'whomToMark' of userMark %d",
                     FarmsteadID, whom, j);
            }
        }
    }

    if (runSettings.getDemographyMdl() == 1 && population != nullptr && population->usesHouseholdLpIndices())
        updateRHSMinConsAndFixCost();
    // A negative row index means that the MILP lacks the row, so either row is enough to call for
    // the clearing.
    if (getRowCashFlowFixCost() >= 0 || getRowCashFlowMinCons() >= 0) clearRHSCashFlowRows();
    if (runSettings.getDemographyMdl() == 1 && population != nullptr && population->getLpIndexFirstRowOwnedPlots() >= 0)
        clearRHSOwnedPlots();
    if (runSettings.getSpeclMdl() == 5) {
        copyAgentAttributesIntoZrow();
        if (runSettings.getNumUserDefinedLandscapeParameters() > 0) updateAttributeDependentObjectiveCoefficients();
    }
}

// Works off the queue of postponed investments from the front. It keeps its own areas and flag, so
// perennials from here are placed on plots before the plan's objects are booked and are not
// counted again with them.
void agentF::implementDeferredInvestments() {
    std::vector<double> areas(static_cast<std::size_t>(std::max(runSettings.getTypen(), 0)), 0.0);
    int flag = 0;
    while (!deferredInvestments.empty()) {
        // Copied out of the queue, so the values do not depend on the front element that is popped
        // below.
        const auto [objectID, units] = deferredInvestments.front();
        if (runSettings.getTestFlag(TestFlag::PlotAssetsOnScreen))
            std::printf("Agent with fstID %d implements previously deferred investment of %.4f units of objectID %d\n",
                        FarmsteadID, units, objectID);
        const int index = findInvestmentObject(objectID);
        if (exceedsThreshold(units, runSettings.getMinumfang())) implementInvestmentInObject(index, units, areas, flag);
        // Removed whatever the outcome: an entry that was too small, or that was cut back for lack
        // of money, is not tried again.
        deferredInvestments.pop_front();
    }
    if (flag != 0) investInPermanentCrops(areas);
}

// Returns the size actually booked, or 0 if the object is not bought. The size is settled first;
// liquidity, capacity, accounts and inventory are then changed with that one x, so that they agree
// with each other.
double agentF::implementInvestmentInObject(int index, double x, std::vector<double>& areas, int& flag) {
    const investmentObject& o = record(index);
    const double p = o.purPrice;
    const double e = o.shareEC;
    // An object paid wholly with own money carries no credit, hence a rate of 0.
    const double r = e < 1.0 ? o.rateDC : 0.0;
    const int capLiq = getRowLiquidityCapacity();
    const int rows = static_cast<int>(milp.varsRHS().size());
    if (capLiq < 0 || capLiq >= rows) {
        fail(
            "Error: agent[%d]: liquidity row [%d] outside the %d rows of the household's MILP\nThe MILP is that of "
            "%s\n",
            FarmsteadID, capLiq, rows, milp.milpTemplate().getInputFileName().c_str());
    }
    // A reference to the liquidity row itself: the reduction loop tests it, and the purchase is
    // later taken from it.
    double& L = milp.varsRHS()[static_cast<std::size_t>(capLiq)];
    // The least amount that must remain after a purchase: a setting of 100 gives 0.01.
    const double minMoney = 1.0 / runSettings.getWaehrung();
    const double minUmfang = runSettings.getMinumfang();
    const lsfarm* livestock = services.livestockTypes();
    const bool animals = runSettings.getLivstMdl() == 1 && livestock != nullptr && livestock->hasType(o.objectID);
    // Animals are bought whole: only the whole units of the plan join the
    // herd, so only they are paid for, financed and booked, and a shortage
    // of own money takes off one animal at a time.
    const double asked = x;
    if (animals) x = wholeUnitsOf(x);

    // Without a price or an own share there is no own money to run short, so the size stays as
    // planned.
    if (p > 0.0 && e > 0.0) {
        int steps = 0;
        bool givenUp = false;
        // Only the own share e counts against L. With L = 1000, p = 400, e = 0.5 and x = 5 nothing
        // would remain; a divisible object drops to 4.9 and leaves 20, an indivisible one drops to
        // 4 and leaves 200.
        while (L - p * x * e < minMoney) {
            x = o.divisible == 1 && !animals ? round2(0.1, x - 0.1) : x - 1.0;
            ++steps;
            // Gives up when the size falls below a minimum or when the number of steps reaches the
            // limit. That last step ends the attempt without testing the money again.
            if (!reachesMinimumSizes(x, minUmfang, o.minimumSize) || steps == runSettings.getMaxloop()) {
                x = 0.0;
                givenUp = true;
                break;
            }
        }
        if (givenUp) {
            warn(
                "\nWarning[%d]: Agent[%d]: Floating point problems when investing in object[%d]\nReduced "
                "investment size from %f to %f\n",
                2, FarmsteadID, o.objectID, asked, 0.0);
            return 0.0;
        }
        if (steps > 0) {
            warn(
                "\nInfo[%d]: Agent[%d]: Floating point problems when investing in object[%d]\nReduced "
                "investment size from %f to %f\n",
                1, FarmsteadID, o.objectID, asked, x);
        }
    }
    // Objects that need no own money have not been through the loop, so their minimum sizes are
    // checked here. Rounding to whole animals can leave 0, which passes a minimum of 0 and needs
    // its own test.
    if (!reachesMinimumSizes(x, minUmfang, o.minimumSize) || (animals && x <= 0.0)) return 0.0;

    if (o.type == 2) {
        // With producer organizations in use, a type 2 object needs a membership. The return comes
        // before any right-hand side or account is touched, so a refusal leaves no trace there.
        if (runSettings.getProducerOrganization() > 0) {
            if (getProducerOrganizationMembership(o.objectID) == 0) return 0.0;
        } else {
            makeEntryForSymbolicObject(o.objectID);
        }
    }
    // The upper limit holds for every object, the lower one only further down: an object without
    // RhsValue may have a negative row.
    if (o.LpCapacity >= rows) {
        fail(
            "Error: RHS value[%d] of object[%d] outsidenon-zero rows[%d]\nCheck basic data and network "
            "input files\n",
            o.LpCapacity, o.objectID, rows);
    }
    // Only the own part leaves the liquidity: p = 400, x = 4 and e = 0.5 take 800. The next object
    // is tested against what remains.
    if (p > 0.0) L = round1(5, L - p * x * e);
    if (o.RhsValue != 0.0) {
        if (o.LpCapacity < 0) {
            fail(
                "Error: RHS value[%d] of object[%d] outsidenon-zero rows[%d]\nCheck basic data and network "
                "input files\n",
                o.LpCapacity, o.objectID, rows);
        }
        double& cap = milp.varsRHS()[static_cast<std::size_t>(o.LpCapacity)];
        // The counterpart of implementDisinvestments, which takes RhsValue * x out of the same row
        // on a sale.
        cap = round1(5, cap + o.RhsValue * x);
    }
    if (runSettings.getTestFlag(TestFlag::AgentIncome))
        std::printf("Agent[%d][%d]: Liq[%f] DC[%f] EC[%f] Ass[%f] (before)\n", getAgentID(), getCatchmentID(),
                    accounts.getLiquidMeans(), accounts.getDebtCapital(), accounts.getEquityCapital(),
                    accounts.getTotalAssets());
    if (runSettings.getTestFlag(TestFlag::WriteInputsBack))
        std::printf("Intermediate result 'invplan': ObjID[%d] Activ.[%d] Size[%f]\n", o.objectID, o.LpActivity, x);
    // Objects without a price change no account, but they still get their capacity and their
    // inventory entry.
    if (p > 0.0) {
        accounts.financeInvestment(p, x, e);
        if (runSettings.getTestFlag(TestFlag::AgentIncome))
            std::printf("Agent[%d][%d]: Liq[%f] DC[%f] EC[%f] Ass[%f] (after)\n", getAgentID(), getCatchmentID(),
                        accounts.getLiquidMeans(), accounts.getDebtCapital(), accounts.getEquityCapital(),
                        accounts.getTotalAssets());
    }

    if (animals) {
        // Each animal joins the herd and gets its inventory entry, with the
        // financing of its purchase: the credit part of its price is repaid
        // and bears interest as that of any other entry.
        const int age = livestock->getPurchaseAge(o.objectID);
        // One entry of one unit per animal, at its purchase age. Other objects start at age 0, and
        // those without a plot slot share a single entry of x units.
        for (int k = 0; k < wholeUnitsOf(x); ++k) {
            addLivestockUnit(o.objectID, age);
            addAssetToInventory(" ", o.objectID, age, -1, -1, p, 1.0, e, r, 0.0, 0, -1);
        }
    } else if (o.plotCapacitySlot >= 0) {
        // Objects that occupy capacity on plots go through the placement, which is also told
        // whether rented plots are allowed.
        placeAssetOnPlots(" ", o.objectID, p, x, e, r, 0, o.plotCapacitySlot, o.plotCapacityUsed,
                          o.canBeAttachedToRentedPlot);
    } else {
        addAssetToInventory(" ", o.objectID, 0, -1, -1, p, x, e, r, 0.0, 0, -1);
    }
    // The size of a perennial is added as area to its soil type. An unknown soil type adds
    // nothing, yet the flag is set and the registry is still rebuilt afterwards.
    if (isPerennial(o.objectID)) {
        const int soil = getSoilTypeOfObject(o.objectID);
        if (soil >= 0 && soil < static_cast<int>(areas.size())) areas[static_cast<std::size_t>(soil)] += x;
        flag = 1;
    }
    return x;
}

// Expects the areas by soil type and the inventory entries already made. It blocks the plots
// first, then rebuilds the registry, and only then reads the objective values from it.
void agentF::investInPermanentCrops(const std::vector<double>& areas) {
    if (runSettings.getTestFlag(TestFlag::WriteInputsBack)) std::printf("Investment in permament crops\n");
    const int cropg = runSettings.getCropgMdl();
    // With several NRUs of one main soil type the area of that type is
    // blocked once.
    std::vector<char> done(areas.size(), 0);
    // For cropg 1 or 3 the loop runs over the NRUs and maps each to its main soil type; otherwise
    // k is the soil type itself.
    const int classes = (cropg == 1 || cropg == 3) ? runSettings.getNumberNru() : runSettings.getTypen();
    for (int k = 0; k < classes; ++k) {
        const int key = (cropg == 1 || cropg == 3) ? parcelList.getMainTypeInNRU(k) : k;
        if (key < 0 || key >= static_cast<int>(areas.size())) continue;
        const double a = areas[static_cast<std::size_t>(key)];
        // With main types 0, 1, 1 for three NRUs and areas of 2 and 3 ha, NRU 1 blocks the 3 ha
        // and NRU 2 is passed over; without the mark they would be blocked twice.
        if (a == 0.0 || done[static_cast<std::size_t>(key)] != 0) continue;
        done[static_cast<std::size_t>(key)] = 1;
        const double held = getAssetUnitsOfClass(key, 0);
        const std::string message = formatText("Investing %f ha permanent crops of soilType[%d]\n", a, key);
        blockPlotsWithPermanentCrops(key, message, held, a);
    }
    // Needed after the blocking, so that the rows read below include the new crops.
    rebuildPermanentCropRegistry();
    for (const std::vector<double>& row : dkult_reg) {
        // Short rows and rows marked -1 in front hold no usable entry; the length test must come
        // first, as row[6] is read below.
        if (row.size() < 7 || row[0] == -1.0) continue;
        const int column = static_cast<int>(row[2]);
        if (column >= 0 && column < static_cast<int>(milp.zrow().size()))
            milp.zrow()[static_cast<std::size_t>(column)] = -row[6];
    }
    if (runSettings.isMilpToSave(FarmsteadID)) writeStartPerennialsAndAssets();
}

// Writes two files per household and period. For output directory o, simulation run, period 3 and
// farmstead 12, the first is o/out/test/run3_12StartPerennials.tst.
void agentF::writeStartPerennialsAndAssets() const {
    auto open = [&](const char* what) {
        const std::string name = formatText("%s/out/test/%s%d_%d%s.tst", runSettings.getOUTDIR().c_str(),
                                            runSettings.getSimulationName().c_str(),
                                            services.runCalendar().getCurrentModelPeriod(), FarmsteadID, what);
        OutputFile f(name, "w");
        if (!f) failWriting("Error when writing %s\n", name.c_str());
        return f;
    };
    {
        // Opened even when there is no perennial to write, so the file exists in either case. The
        // enclosing block ends its OutputFile before the second one is opened.
        const OutputFile f = open("StartPerennials");
        std::size_t width = 0;
        // Rows may differ in length, so the matrix takes the width of the longest.
        for (const std::vector<double>& row : dkult_reg) width = std::max(width, row.size());
        if (!dkult_reg.empty() && width > 0) {
            MatrixDouble registry(static_cast<int>(dkult_reg.size()), static_cast<int>(width));
            for (std::size_t r = 0; r < dkult_reg.size(); ++r)
                for (std::size_t c = 0; c < dkult_reg[r].size(); ++c)
                    registry.setValue(static_cast<int>(r), static_cast<int>(c), dkult_reg[r][c]);
            registry.write(f.get());
        }
    }
    const OutputFile f = open("StartAssets");
    printAssetsWithFarmstead(f.get());
}

// The solution column in which an investment object is booked: one below the
// catalogue's for a perennial crop and (LIVST_MDL 1) for a livestock type;
// a column below 0 or at `limit` and above stops the run.
int agentF::bookingColumnOfObject(const investmentObject& o, int limit, int reportedColumns) const {
    // For a perennial with LpActivity 30 the result is 29. The two shifts are independent, so an
    // object that met both conditions would move by two.
    int c = o.LpActivity;
    if (isPerennial(o.objectID)) c -= 1;
    if (runSettings.getLivstMdl() == 1 && isLivestock(o.objectID)) c -= 1;
    // Tested after the shift, so that an activity of 0 on a perennial, which becomes -1, is caught
    // before it is used as an index.
    if (c < 0) {
        const std::string network = networkFileName();
        fail(
            "Error: Agent[%d] receives inconsistent data from 'invest_matrix' of segment[%d][%d]\n"
            "'activity' of object[%d] has value %d\n%s",
            FarmsteadID, SegmentID, NetworkID, o.objectID, c,
            network.empty() ? "" : formatText("The objects' activities are those of %s\n", network.c_str()).c_str());
    }
    // The test uses limit, while the message reports reportedColumns; the two differ when the
    // solution is shorter than the number of non-zero columns.
    if (c >= limit) {
        fail(
            "Error for agent[%d][%d]: Access overrun in 'bprod'\nCheck 'activity' of object[%d] in "
            "'investmatrix' and 'NNCOLS'[%d] in 'bdata.dat'\n",
            getAgentID(), getCatchmentID(), o.objectID, reportedColumns);
    }
    return c;
}
