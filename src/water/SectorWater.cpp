// The monthly water of a sector: the start of its month, the hectares its
// agents irrigate per method, each agent's supply from its rights, its share
// of the return flows and of redistributed unused water, the totals of the
// month, the water delivered through rights, and the return-flow
// coefficients, losses and return flows the sector sends downstream.
#include <cmath>
#include <iostream>

#include "base/ErrorChannel.h"
#include "base/SettingsHandler.h"
#include "base/TestFlags.h"
#include "utilities/TimeHandler.h"
#include "water/scuenca.h"
#include "water/sector.h"

using std::cout;
using std::endl;

namespace {
// The area sums, the shares and the B and G loops all run over this many columns, so methoden_j
// and areaShareOfMethods must be at least that wide.
constexpr int kMethods = 10;

// The factor of the canal model on water delivered through rights.
double canalFactorOnRights(int canalModelType, double canalEfficiency) {
    // Models 3 and 4 count only half of the canal loss: an efficiency of 0.8 gives 0.9 there, but
    // 0.8 in models 1 and 2. Other model numbers pass the water on undiminished.
    // computeAgentExtShare uses the complement of the same factors as the loss.
    switch (canalModelType) {
        case 1:
        case 2: return canalEfficiency;
        case 3:
        case 4: return 0.5 * canalEfficiency + 0.5;
        default: return 1.0;
    }
}
}  // namespace

// ---- Month start and totals --------------------------------------------------------------

void sector::initializeNirtMonth() { initializeNirtMonth(calendar); }

// Leaves U_j at 0, so the return-flow coefficients must be computed again before the first agent's
// supply, which fails on a zero U_j. Ext_j likewise stays 0 until computeExt_j is called.
void sector::initializeNirtMonth(const TimeHandler& calendar) {
    const int month = calendar.getCurrentModelMonth();
    if (runSettings.getTestFlag(TestFlag::CanalRoutingOnScreen))
        cout << "Function <void sector::initializeNirtMonth()> in month: " << month << " Sector: " << sectorNumber
             << endl;
    methoden_j.fill(0.0);
    areaShareOfMethods.fill(0.0);
    Ext_j = 0.0;
    U_j = 0.0;
    B_j = 0.0;
    G_j = 0.0;
    resetMonthTotals();
    // The period's deliveries start anew before the agents add those of the
    // last irrigation month.
    if (month == calendar.getNumIrrigationMonths() - 1) monthlyDeliveredRights.fill(0.0);
}

// D_sat_j is a factor of both return flows, so a reset before sendReturnFlowsToDownstreamSectors
// would make them zero.
void sector::resetMonthTotals() {
    D_sat_j = 0.0;
    Ueb_j = 0.0;
    canalTermTotal = 0.0;
    supplyTotal = 0.0;
    demandTotal = 0.0;
}

void sector::addIrrigatedAreaOfMethod(int method, double hectares) { methoden_j.addValue(0, method, hectares); }

// Divides by the summed hectares, which must not be zero; compute_B_G calls this only after
// testing that. For example, 30 ha and 10 ha under two methods give shares of 0.75 and 0.25.
void sector::computeAreaShareOfIrrigationMethods() {
    double sum = 0.0;
    for (int i = 0; i < kMethods; ++i) sum += methoden_j.getValue(0, i);
    for (int i = 0; i < kMethods; ++i) areaShareOfMethods.setValue(0, i, methoden_j.getValue(0, i) / sum);
    if (runSettings.getTestFlag(TestFlag::CanalRoutingDetails)) {
        cout << "  DEBUG <computeAreaShareOfIrrigationMethods>" << endl;
        cout << "Size of Irrigation method Area MatrixDouble: " << areaShareOfMethods.rows() << " x "
             << areaShareOfMethods.cols() << endl;
        areaShareOfMethods.printAll();
        cout << "Sum: " << sum << endl;
    }
}

// Returns what is left, not what was taken. A remainder below 1e-6, negative ones included,
// becomes exactly 0.
double sector::takeUnusedWater(double x) {
    Ueb_j -= x;
    if (Ueb_j < 1e-6) Ueb_j = 0.0;
    return Ueb_j;
}

// Returns the amount actually handed out, which is never more than the total holds: a request for
// 8 with 5 left yields 5 and empties the total.
double sector::takeCanalTerm(double x) {
    if (canalTermTotal < x) {
        const double all = canalTermTotal;
        canalTermTotal = 0.0;
        return all;
    }
    canalTermTotal -= x;
    return x;
}

// ---- Supply of one agent -------------------------------------------------------------------

namespace {
// Fails on a month without an entry in the named series; std::span does not check its index
// itself.
void checkMonth(int m, std::size_t size, const char* what, int c, int s) {
    if (m < 0 || static_cast<std::size_t>(m) >= size)
        fail("Error: Sector[%d][%d]: irrigation month[%d] outside the agent's %s (%d months)\n", c, s, m, what,
             static_cast<int>(size));
}
}  // namespace

// Sums the agent's net inflow, external water and rented water, divides by U_j and caps the result
// at the demand. With a net inflow of 60, external water of 20, no rent and U_j of 0.8 the supply
// is 100; a demand of 90 is then fully satisfied, 10 is surplus and 90 is returned.
double sector::computeAgentsIrrigationWaterSupplyPerMonth(int m, std::span<const double> D_i,
                                                          std::span<const double> N_i, std::span<double> Ext_i,
                                                          std::span<double> S_i, double area, double extra,
                                                          std::span<const double> WPa_i,
                                                          std::span<double> redistributed) {
    // All six series are checked before anything is written, so a series that is too short leaves
    // the agent's values and the sector totals untouched.
    for (auto [size, what] :
         {std::pair{D_i.size(), "demand"}, std::pair{N_i.size(), "net inflows"},
          std::pair{Ext_i.size(), "external supply"}, std::pair{S_i.size(), "supply"},
          std::pair{WPa_i.size(), "rented water"}, std::pair{redistributed.size(), "redistributed water"}})
        checkMonth(m, size, what, catchmentID, sectorNumber);
    const auto k = static_cast<std::size_t>(m);
    const bool trace = runSettings.getTestFlag(TestFlag::CanalRoutingOnScreen);
    if (trace) {
        cout << "   --> Computing irrigation supply in sector [" << sectorNumber << " ] per month." << endl;
        cout << "       (function <sector::computeAgentsIrrigationWaterSupplyPerMonth> )" << endl;
    }
    double share = 0.0;
    // The efficiency applies to the whole external share, canal term included. The call also books
    // that canal term for the sector, so repeating it for the same agent and month would count the
    // term twice.
    double E = computeAgentExtShare(m, area, extra, share) * w_eff;
    if (E < 1e-6) E = 0.0;
    Ext_i[k] = E;
    // Holds the agent's part of the redistributed water before w_eff, whereas Ext_i contains it
    // after w_eff.
    redistributed[k] = share;
    // U_j is the divisor of the next step and is 0 from the start of the month until the
    // coefficients are computed.
    if (U_j == 0.0) fail("Error: Sector[%d][%d] has reuse coefficient of %f\n", catchmentID, sectorNumber, U_j);
    // WPa_i is negative for an agent who rents water out, which lowers the supply, and positive
    // for one who rents in.
    const double S = (N_i[k] + E + WPa_i[k]) / U_j;
    S_i[k] = S;
    const double demand = D_i[k];
    const double satisfied = std::min(S, demand);
    // Only the part above the demand, scaled by the surplus factor, becomes unused water that
    // others may receive.
    if (S > demand) addUnusedWater(runSettings.getSurplusWaterFactor() * (S - demand));
    addSatisfiedDemand(satisfied);
    addSupplyTotal(S);
    addDemandTotal(demand);
    if (trace) {
        cout << endl << "       >  ... next agent" << endl;
        cout << "       > \t\t Month = " << m << " ] N': " << N_i[k] << endl;
        cout << "       > \t\t Ext: " << Ext_i[k] << endl;
        cout << "       > \t\t WPa: " << WPa_i[k] << endl;
        cout << "       > \t\t Demand: " << demand << "   D_Sat: " << satisfied << endl;
        cout << "       > \t\t S_i: " << S << endl;
        // Skipped at zero to avoid the division. The ratio is demand over satisfied demand, so 1
        // means fully covered and 2 means half covered.
        if (satisfied != 0.0) cout << "       > \t\t Perc: " << demand / satisfied << endl;
        if (WPa_i[k] < 0) cout << "\t --> Renting-out" << endl;
        if (WPa_i[k] > 0) cout << "\t --> Renting-in" << endl;
        cout << "\t\t <-- Computing irrigation supply at sector level per month." << endl;
    }
    return satisfied;
}

// Splits sector quantities by area: an agent with 20 of 100 ha gets 0.2 of the extra water and of
// Ext_j, plus a canal term that depends on the model. The part of the extra water is also handed
// back through share.
double sector::computeAgentExtShare(int m, double area, double extra, double& share) {
    // The sector's hectares are the divisor for every agent's proportion, so an area of
    // practically zero is refused.
    if (std::fabs(hectares) < 0.1)
        fail("Error: Sector [%d][%d] was assigned irrigable area of %f ha \n", catchmentID, sectorNumber, hectares);
    const double p = area / hectares;
    share = p * extra;
    // Part of the canal losses of the water delivered through rights comes
    // back to the agents in proportion to their area.
    const double delivered = monthlyDeliveredRights.getValue(0, m);
    const double lossFactor = runSettings.getCanalLossFactor();
    const double lambda = runSettings.getCanalDistributionLambda();
    const double ce = canalEfficiency;
    // Equals lambda times area to the power (1/lambda - 1). With lambda 1 it is 1 for every area;
    // with lambda 2 it is 1 for 4 ha but 0.5 for 16 ha, so larger areas weigh less. The area test
    // avoids dividing by zero, and the cases that use k test lambda themselves.
    const double k = std::fabs(area) < 1e-6 ? 1.0 : (lambda / area) * std::pow(area, 1.0 / lambda);
    double C = 0.0;
    switch (runSettings.getCanalModelType()) {
        // With p 0.2, 1000 delivered, an efficiency of 0.8 and a loss factor of 0.5 this gives 20;
        // model 3 counts half the loss and gives 10.
        case 1: C = p * delivered * (1.0 - ce) * lossFactor; break;
        case 2: C = lambda > 1e-6 ? p * delivered * (1.0 - ce) * lossFactor * k : 0.0; break;
        case 3: C = p * delivered * (1.0 - (0.5 * ce + 0.5)) * lossFactor; break;
        case 4: {
            // A lambda near zero drops only the weighted half of the term, whereas model 2 then
            // gives no canal term at all.
            const double k2 = lambda < 1e-6 ? 0.0 : k;
            C = p * delivered * (1.0 - (0.5 * ce + 0.5)) * lossFactor * (0.5 * k2 + 0.5);
            break;
        }
        default: C = 0.0; break;
    }
    addCanalTerm(C);
    return share + p * Ext_j + C;
}

// The same split without redistributed water, whose share is discarded. It books the canal term
// too, as every call of computeAgentExtShare does.
double sector::getAgentExtShare(int m, double area) {
    double discarded = 0.0;
    return computeAgentExtShare(m, area, 0.0, discarded);
}

// ---- Water delivered through rights ---------------------------------------------------------

double sector::getDeliveredQuantityFromSource(int sourceId, int month, double x) const {
    // The first entry with this id decides. The result is the fraction x of the sector's share of
    // the source's monthly flow, after the canal factor: x 0.5, share 0.4, flow 1000 and factor
    // 0.9 give 180. Without a catchment the flow counts as 0.
    for (std::size_t i = 0; i < zuflussID.size(); ++i) {
        if (zuflussID[i] != sourceId) continue;
        const double Q = parentCatchment != nullptr ? parentCatchment->get_monatl_N(sourceId, month) : 0.0;
        return x * totalSectorShares[i] * Q * canalFactorOnRights(runSettings.getCanalModelType(), canalEfficiency);
    }
    // The -1 marks an error and is not a quantity; a caller must test for it before adding it up.
    setErrorMessage("Error: Sector[%d][%d] without freshwater from source[%d]\n", catchmentID, sectorNumber, sourceId);
    return -1.0;
}

// computeAgentExtShare reads this sum for its canal term, so a delivery added after an agent's
// supply was computed no longer counts for that agent.
void sector::addMonthlyDeliveredRights(int month, double x) { monthlyDeliveredRights.addValue(0, month, x); }

// Replaces the deliveries instead of adding to them: every other month is cleared as well. An x of
// 1 takes the sector's whole share of each source, and ids of -1 are skipped as unused entries.
void sector::computeMonthlyDeliveredRights(int month) {
    monthlyDeliveredRights.fill(0.0);
    double sum = 0.0;
    for (int id : zuflussID)
        if (id != -1) sum += getDeliveredQuantityFromSource(id, month, 1.0);
    monthlyDeliveredRights.setValue(0, month, sum);
}

// ---- Return flows and losses ---------------------------------------------------------------

void sector::compute_B_G() {
    // B_j and G_j become the area-weighted means of the methods' return shares: area shares of
    // 0.75 and 0.25 with surface returns of 0.2 and 0.4 give a B_j of 0.25.
    const bool trace = runSettings.getTestFlag(TestFlag::CanalRoutingOnScreen);
    if (trace) cout << "In function: <compute_B_G> " << endl;
    double A = 0.0;
    for (int i = 0; i < kMethods; ++i) A += methoden_j.getValue(0, i);
    if (trace) {
        cout << methoden_j.rows() << " x " << methoden_j.cols() << endl;
        cout << "  Methoden-Matrix: " << endl;
        methoden_j.printAll();
        cout << "  Gesamt (summe): " << A << endl;
        runSettings.pauseAtCheckpoint(-1);
    }
    B_j = 0.0;
    G_j = 0.0;
    L_j = 0.0;
    // Without irrigated area the shares would be divided by zero. B_j and G_j stay 0, from which
    // sector::computeInternalReturnFlowCoefficients gets a U_j of 1.
    if (A == 0.0) {
        if (trace) std::printf("\n\t\tInfo: No irrigation in Sektor[%d][%d]\n", catchmentID, sectorNumber);
        return;
    }
    computeAreaShareOfIrrigationMethods();
    if (trace) cout << "Recalculating B and G for sector: " << sectorNumber << endl;
    const bool parts = runSettings.getTestFlag(TestFlag::VerboseDebugging);
    for (int i = 0; i < kMethods; ++i) {
        const double share = areaShareOfMethods.getValue(0, i);
        const double b = share * irrigationMethods.getSurfaceReturnShare(i);
        const double g = share * irrigationMethods.getLateralReturnShare(i);
        B_j += b;
        G_j += g;
        if (parts)
            cout << "   (adding method named: " << irrigationMethods.getMethodName(i) << ")\t"
                 << "      - to B: " << b << "\t"
                 << "      - to G: " << g << endl;
    }
    if (trace) {
        cout << "    Final value: " << endl;
        cout << "     B_j: " << B_j << endl;
        cout << "     G_j: " << G_j << endl;
        runSettings.pauseAtCheckpoint(-1);
    }
}

double sector::computeInternalReturnFlowCoefficients() {
    if (runSettings.getTestFlag(TestFlag::CanalRoutingDetails)) {
        cout << "Function: <computeInternalReturnFlowCoefficients>" << endl;
        cout << "-> Before <calculate_B_G_L> " << endl;
    }
    compute_B_G();
    // A negative b_j could bring the divisor of U_j down to zero or push U_j above 1.
    if (b_j < 0) fail("Error: Sector [%d][%d] with inconsistent b_j %f \n", catchmentID, sectorNumber, b_j);
    // Models 1 and 2 share the formula below; the test only refuses other numbers.
    if (settings.hydroMdl != 1 && settings.hydroMdl != 2)
        fail("Hydro module not defined\n%s: HYDRO_MDL is %d; irrigation takes the hydrology model 1 or 2\n",
             runSettings.getFullTevraFilename(4, 1100, -1, -1, -1, -1, -1, -1).c_str(), settings.hydroMdl);
    // A B_j of 0.25 and a b_j of 0.8 give 1/1.2, about 0.83. Dividing by it raises an agent's
    // water by the factor 1.2, the effect of surface return flow reused inside the sector.
    U_j = 1.0 / (B_j * b_j + 1.0);
    if (runSettings.getTestFlag(TestFlag::CanalRoutingDetails)) {
        cout << " B_j:  " << B_j << endl;
        cout << " b_j:  " << b_j << endl;
    }
    if (runSettings.getTestFlag(TestFlag::CanalRoutingOnScreen)) {
        cout << " > SectorIndex: " << sectorNumber << endl;
        cout << " >  HydroModel:  " << settings.hydroMdl << endl;
        cout << " >         U_j: " << U_j << endl;
    }
    return U_j;
}

// Uses the four coefficients s1 to s4 in place of the base formula; with s1 at 1 and the others at
// 0 it reduces to 1/(X + 1). Unlike the base method it tests neither the hydrology model nor the
// sign of b_j.
double ssector::computeInternalReturnFlowCoefficients() {
    compute_B_G();
    const double X = getB_j() * getB_jMonth();
    const double Y = getG_j() * getG_jMonth();
    const double u = s1 / (X + 1.0) + (s2 - X * s3) / (X + 1.0) - Y * s4 / (Y + 1.0);
    setReUseCoefficient(u);
    return u;
}

// Must follow initializeNirtMonth, which clears Ext_j, and precede the agents' supply, which takes
// its part of it.
double sector::computeExt_j() {
    if (runSettings.getTestFlag(TestFlag::CanalRoutingDetails))
        cout << " > catchment: " << catchmentID << "  sector:  " << sectorNumber << endl;
    Ext_j = parentCatchment != nullptr ? parentCatchment->get_Ext(sectorNumber) : 0.0;
    if (runSettings.getTestFlag(TestFlag::CanalRoutingDetails))
        std::printf(" > Ext_j in sector [%d][%d]: %f\n", catchmentID, sectorNumber, Ext_j);
    return Ext_j;
}

// The remainder after both return shares and eta_j: 0.25, 0.1 and 0.6 leave 0.05. Call it after
// compute_B_G, which sets L_j to 0.
double sector::computeL_j() {
    L_j = 1.0 - B_j - G_j - eta_j;
    return L_j;
}

double sector::getSurfaceRoutingColumnSum() const {
    return parentCatchment != nullptr ? parentCatchment->getSurfaceRoutingColumnSum(sectorNumber) : 0.0;
}

double sector::getSubsurfaceRoutingColumnSum() const {
    return parentCatchment != nullptr ? parentCatchment->getSubsurfaceRoutingColumnSum(sectorNumber) : 0.0;
}

// Needs U_j, B_j, G_j and L_j of the current month. With U_j 0.8, eta_j 0.6, X and Y 0.1 each and
// column sums of 0.5 and 0.25, the losses are 0.2 - 0.05 - 0.05 = 0.1.
double sector::computeSectorLosses() {
    const double X = b_j * B_j;
    const double Y = g_j * G_j;
    sectorLosses = (U_j - eta_j) - getSurfaceRoutingColumnSum() * X - (X + Y) * getSubsurfaceRoutingColumnSum();
    // With L_j at or near zero the ratio is set to 1 instead of dividing.
    lossRatio = L_j > 1e-5 ? sectorLosses / L_j : 1.0;
    return sectorLosses;
}

// Relies on the losses stored by computeSectorLosses. A result of -1 means there is no return flow
// to relate them to.
double sector::computeOutflowCoefficient() const {
    const double X = b_j * B_j;
    const double Y = g_j * G_j;
    return X + Y > 0 ? sectorLosses / (X + Y) : -1.0;
}

namespace {
void traceReturnFlow(const SettingsHandler& runSettings, const TimeHandler& calendar, const char* kind, int catchment,
                     double flow, double share, double coefficient, double satisfied) {
    if (!runSettings.getTestFlag(TestFlag::CanalRoutingOnScreen)) return;
    cout << " month " << calendar.getCurrentModelMonth() << " catchment " << catchment << ": "
         << (satisfied > 0 ? kind : "No irrigation - no return flows") << " " << flow << " = " << share << " x "
         << coefficient << " x " << satisfied << endl;
}
}  // namespace

// D_sat_j grows with each agent, so this belongs after the last one: 1000 satisfied, B_j 0.25 and
// b_j 0.8 give 200.
void sector::computeDerr_j() {
    Derr_j = B_j * b_j * D_sat_j;
    traceReturnFlow(runSettings, calendar, "Surface flows", catchmentID, Derr_j, b_j, B_j, D_sat_j);
}

void sector::computeEsc_j() {
    Esc_j = G_j * g_j * D_sat_j;
    traceReturnFlow(runSettings, calendar, "Lateral flows", catchmentID, Esc_j, g_j, G_j, D_sat_j);
}

// Both flows are computed before the catchment test, so Derr_j and Esc_j are current even in a
// sector without a catchment.
void sector::sendReturnFlowsToDownstreamSectors() {
    computeDerr_j();
    computeEsc_j();
    if (parentCatchment == nullptr) return;
    parentCatchment->make_derr(sectorNumber, Derr_j);
    parentCatchment->make_esc(sectorNumber, Esc_j);
}
