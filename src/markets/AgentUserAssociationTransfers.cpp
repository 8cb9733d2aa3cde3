// The user association as go-between of the rental market: plots handed to
// their tenants and back to their owners, rents and asset compensations paid
// into the agents' accounts, the transactions and bids files of a period and
// the period's land-market and water-market statistics.
#include <cstdio>

#include "base/ErrorChannel.h"
#include "base/LandMarketParameters.h"
#include "base/OutputFile.h"
#include "base/RunNames.h"
#include "base/SettingsHandler.h"
#include "control/ausgabe.h"
#include "kernel/RentalDealParty.h"
#include "kernel/WorldLookup.h"
#include "landscape/tevraPlotCell.h"
#include "markets/AgentUserAssociation.h"
#include "utilities/TimeHandler.h"
#include "water/sector.h"

namespace {
// Marked as not returning because castTo dereferences its pointer right after the check and relies
// on fail ending the call.
[[noreturn]] void castFailed(const char* type) {
    fail("Error: 'AgentUserAssociation' dynamic_cast to %s failed\n", type);
}

// Turns the general agent into the role a transaction needs, checked at run time. The type text
// only names the expected class in the error message and has no effect on the cast.
template <typename T>
T& castTo(agent& a, const char* type) {
    auto* t = dynamic_cast<T*>(&a);
    if (t == nullptr) castFailed(type);
    return *t;
}

// Mode 4, the parcel-group market, is deliberately not matched here, so the rows per soil type and
// per month are written for modes 2 and 3 only.
bool rentalMarketMode(const SettingsHandler& runSettings) {
    return runSettings.getLandmMdl() == 2 || runSettings.getLandmMdl() == 3;
}
}  // namespace

// ---- Finding the agents ----------------------------------------------------------------

agent* AgentUserAssociation::findAgent(int AgentID, int catchment) const {
    // Null covers three cases alike: no lookup function set, no list for the catchment, and no
    // agent with this id. Callers decide whether that is an error or a reason to fall back on the
    // landowner.
    RentalMarketAgents* list = agentLists ? agentLists(catchment) : nullptr;
    return list != nullptr ? list->getAgentByID(AgentID) : nullptr;
}

// Stops the run instead of returning null, so callers can use the reference directly. It also
// supplies the substitute when the owner or payee of a transaction cannot be found.
agent& AgentUserAssociation::landownerOfSector() const {
    RentalMarketAgents* list = agentLists ? agentLists(catchmentIndex) : nullptr;
    agent* landowner = list != nullptr ? list->getAgentLOfSector(sectorIndex) : nullptr;
    if (landowner == nullptr) fail("Error: AgentL in sector[%d][X] could not be found\n", sectorIndex);
    return *landowner;
}

agent& AgentUserAssociation::otherFarmsOfSector() const {
    RentalMarketAgents* list = agentLists ? agentLists(catchmentIndex) : nullptr;
    agent* other = list != nullptr ? list->getAgentOOfSector(sectorIndex) : nullptr;
    if (other == nullptr) fail("Error: AgentO in sector[%d][X] could not be found\n", sectorIndex);
    return *other;
}

// Translates an agent id into the farmstead id used in the transactions file. Both the id -1 and
// an agent that cannot be found give -1.
int AgentUserAssociation::farmsteadOf(int AgentID, int catchment) const {
    if (AgentID == -1) return -1;
    const agent* a = findAgent(AgentID, catchment);
    return a != nullptr ? a->getFarmsteadID() : -1;
}

// ---- Plots -----------------------------------------------------------------------------

void AgentUserAssociation::transferParcelToUser(int AgentID, int catchment, tevraPlotCell* plot,
                                                const PlotWaterRights* rights) {
    agent* tenant = findAgent(AgentID, catchment);
    if (tenant == nullptr)
        fail("Error: 'AgentUserAssociation' cannot find agent[%d][%d] in agent list\n", AgentID, catchment);
    // Only agents of type 1 can rent plots in; a tenant that is missing or of another type ends
    // the run before the plot is touched.
    if (tenant->getAgentType() != 1)
        fail("Error: Function <transferParcelToUser> not implemented for agentType[%d]\n", tenant->getAgentType());
    auto& household = castTo<RentalTenant>(*tenant, "agentF");
    // The tenant receives a lookup bound to its own catchment, so it can reach other agents
    // involved in the plot without knowing the agent lists.
    household.receivePlotRentedIn(plot, rights, [this, catchment](int id) { return findAgent(id, catchment); });
}

double AgentUserAssociation::transferParcelToOwner(int AgentID, int catchment, tevraPlotCell* plot,
                                                   const PlotWaterRights* rights) {
    agent* owner = findAgent(AgentID, catchment);
    // The owner's count of plots rented out drops only when the plot goes
    // back to the agent that rented it out.
    const bool ownerFound = owner != nullptr;
    // A missing owner does not stop the return of the plot: the sector's landowner takes it, and
    // ownerFound stays false so that the receiver can tell the two cases apart.
    if (!ownerFound) {
        warn(
            "Info: Function <transferParcelToOwner> cannot find agent[%d][%d]\nParcels will therefore be "
            "transferred to virtual agent\n",
            AgentID, catchment);
        owner = &landownerOfSector();
        // Must be set before the lookup below is built, since that captures the catchment by value
        // and would otherwise search the catchment of the missing agent.
        catchment = owner->getCatchmentID();
    }
    const RentalAgentLookup agents = [this, catchment](int id) { return findAgent(id, catchment); };
    switch (owner->getAgentType()) {
        case 0: {
            castTo<RentalDealParty>(*owner, "agentL").takeBackRentedPlot(plot, rights, ownerFound, agents);
            if (runSettings.getWithIrrigation() != 0)
                fail("Error: Function <transferPlotRentedToUser> not yet implemented for irrigation\n");
            return 0.0;
        }
        case 1: {
            castTo<RentalDealParty>(*owner, "agentF").takeBackRentedPlot(plot, rights, ownerFound, agents);
            // Only a farm household yields a distance, read after the plot has gone back to it;
            // the other owner types return 0.
            return plot->getDistance();
        }
        case 2: {
            castTo<RentalDealParty>(*owner, "agentO").takeBackRentedPlot(plot, rights, ownerFound, agents);
            return 0.0;
        }
        default:
            fail("Error: Function <transferParcelToOwner> not implemented for agentType[%d]\n", owner->getAgentType());
    }
}

// ---- Payments --------------------------------------------------------------------------

void AgentUserAssociation::transferPaymentToAgent(int AgentID, int catchment, int kind, double amount) {
    agent* receiver = findAgent(AgentID, catchment);
    // A payment whose payee is missing is booked to the sector's landowner rather than dropped.
    if (receiver == nullptr) {
        warn(
            "Info: Function <transferPaymentToAgent> cannot find agent[%d][%d]\nPayment will therefore be "
            "transferred to virtual agent\n",
            AgentID, catchment);
        receiver = &landownerOfSector();
    }
    // The landowner's and the other-farms agent's liquid means are the
    // payments they receive; a farm household books the payment by its kind.
    const char* type = nullptr;
    // The switch admits the known agent types and picks the name for a possible cast error; the
    // booking itself is the same call for all three.
    switch (receiver->getAgentType()) {
        case 0: type = "agentL"; break;
        case 1: type = "agentF"; break;
        case 2: type = "agentO"; break;
        default:
            fail("Error: <transferPaymentToAgent> not yet implemented for agentType[%d]\n", receiver->getAgentType());
    }
    castTo<RentalDealParty>(*receiver, type).receiveRentalPayment(kind, amount);
}

// ---- Files of a period -----------------------------------------------------------------

void AgentUserAssociation::openRentalMarketFiles() {
    const int period = calendar.getCurrentModelPeriod();
    // Builds the name from kind, catchment, sector and current period, so the calendar must
    // already stand at the period to be written. A file that cannot be opened ends the run.
    auto open = [&](const char* kind) {
        const std::string name = rentalMarketFileName(runSettings, kind, std::to_string(catchmentIndex),
                                                      std::to_string(sectorIndex), std::to_string(period));
        OutputFile file(name, "w");
        if (!file) failWriting("Error when writing %s\n", name.c_str());
        return file;
    };
    // Each file depends on its own test flag. With a flag off, its handle is not assigned here,
    // which is why the writers check for null first.
    if (runSettings.getTestFlag(TestFlag::WriteLandMarketTransactions)) {
        transactionsFile = open("RentalMarketTransactions");
        // These sixteen columns must stay in step with the values printed by writeTransaction.
        std::fprintf(transactionsFile.get(),
                     "catchmID\tsectorID\tplotMapX\tplotMapY\tplotStatus\tsoilType\toldOwnerMapID\tnewOwnerMapID\t"
                     "oldUserMapID\tnewUserMapID\ttransactionType\tPayment\tdistanceNewUser\toldDurationContract\t"
                     "newDurationContract\tnewRenterFstID\n");
    }
    if (runSettings.getTestFlag(TestFlag::RentalMarketOnScreen)) bidsFile = open("RentalMarketBids");
}

// Closing resets the handles to null, after which writeTransaction does nothing and
// parcelGroupBidsFile returns null.
void AgentUserAssociation::closeRentalMarketFiles() {
    transactionsFile.reset();
    bidsFile.reset();
}

// Call this after the plot has changed hands: the new owner, user and contract years are read from
// the plot, while the former ones must be saved by the caller and passed in.
void AgentUserAssociation::writeTransaction(const tevraPlotCell& plot, int formerOwner, int formerUser, int type,
                                            int formerYears, double payment) {
    std::FILE* file = transactionsFile.get();
    if (file == nullptr) return;
    const int c = plot.getCatchmentIdx();
    // A user of -1 means the owner works the plot. With former owner 12 and former user -1, the
    // old-user column shows the farmstead of agent 12; the last column applies the same rule to
    // the new state.
    std::fprintf(file, "%d\t%d\t%d\t%d\t%d\t%d\t%d\t%d\t%d\t%d\t%d\t%f\t%f\t%d\t%d\t%d\n", catchmentIndex, sectorIndex,
                 plot.getGlobalCol(), plot.getGlobalRow(), plot.getPlotStatus(), plot.getSoilType(),
                 farmsteadOf(formerOwner, c), plot.getAgentMapId(),
                 farmsteadOf(formerUser == -1 ? formerOwner : formerUser, c), plot.getUserMapId(), type, payment,
                 plot.getDistance(), formerYears, plot.getRentalYears(),
                 farmsteadOf(plot.getUser() == -1 ? plot.getOwnerId() : plot.getUser(), c));
}

// ---- Statistics ------------------------------------------------------------------------

namespace {
// Ends the run if either the output writer or its land-market file is missing, so callers can
// print without a check.
std::FILE* landMarketFile() {
    std::FILE* file = theOutputWriter != nullptr ? theOutputWriter->getFileLandMarket() : nullptr;
    if (file == nullptr) fail("Error when requesting 'stream_Lrm'\n");
    return file;
}
}  // namespace

void AgentUserAssociation::writeLandMarketStatistics() {
    if (!rentalMarketMode(runSettings) && runSettings.getLandmMdl() != 4) return;
    std::FILE* file = landMarketFile();
    const sector* sec = world.getSector(catchmentIndex, sectorIndex);
    // A missing sector passes 0 hectares, which the overload turns into a share of -1.
    writeLandMarketStatistics(file, sec != nullptr ? sec->getHectares() : 0.0);
}

void AgentUserAssociation::writeLandMarketStatistics(std::FILE* file, double hectares) const {
    if (!rentalMarketMode(runSettings) || !plotMarket) return;
    if (runSettings.getTestFlag(TestFlag::OutputHeaderLines))
        std::fprintf(file,
                     "landMarket\tsectorID\tcatchmentID\tperiod\tsoilType\ttransactions\tshareRented\tminPrice\t"
                     "maxPrice\tavgShadowPrice\tnumParcelsOffered\n");
    const int period = calendar.getCurrentModelPeriod();
    for (int s = 0; s < runSettings.getTypen(); ++s) {
        // Share of the sector's area that was rented with this soil type: 40 plots of 0.5 hectares
        // in a sector of 100 give 0.2. The value -1 marks a sector without area and avoids
        // dividing by zero.
        const double share =
            hectares == 0.0 ? -1.0 : runSettings.getPlotSize() * plotMarket->getRentedPlots(s) / hectares;
        // Rows here start with 18 and those of the water market with 19; both go to the same file,
        // so the first column tells them apart.
        std::fprintf(file, "%10d\t%10d\t%10d\t%10d\t%10d\t%10d\t%15.4f\t%15.4f\t%15.4f\t%15.4f\t%d\n", 18, sectorIndex,
                     catchmentIndex, period, s, plotMarket->getTransactions(s), share, plotMarket->getMinLandPrice(s),
                     plotMarket->getMaxLandPrice(s), getAverageShadowPriceLand(s), plotMarket->getNumberOfOffers(s));
    }
}

void AgentUserAssociation::writeWaterMarketStatistics() {
    if (!rentalMarketMode(runSettings) || runSettings.getWithIrrigation() == 0) return;
    std::FILE* file = landMarketFile();
    const sector* sec = world.getSector(catchmentIndex, sectorIndex);
    const int months = calendar.getNumIrrigationMonths();
    // A negative month count is cut to zero before the cast, which would otherwise turn it into a
    // huge size. If the sector is missing, the zeros remain and each month's share becomes -1.
    std::vector<double> delivered(static_cast<std::size_t>(months > 0 ? months : 0), 0.0);
    if (sec != nullptr)
        for (int m = 0; m < months; ++m) delivered[static_cast<std::size_t>(m)] = sec->getMonthlyDeliveredRights(m);
    writeWaterMarketStatistics(file, delivered);
}

// Writes one row per entry of delivered, so the caller's vector fixes the number of months.
void AgentUserAssociation::writeWaterMarketStatistics(std::FILE* file, const std::vector<double>& delivered) const {
    if (!rentalMarketMode(runSettings) || !plotMarket) return;
    if (runSettings.getTestFlag(TestFlag::OutputHeaderLines))
        std::fprintf(file,
                     "waterMarket\tsectorID\tcatchmentID\tperiod\tsoilType\ttransactions\tshareRented\tminPrice\t"
                     "maxPrice\tavgShadowPrice\n");
    // Water moves with every rented plot: a month's row counts the deals of
    // all soil types.
    int deals = 0;
    // With 3 deals on one soil type and 4 on another, each month's row shows 7.
    for (int s = 0; s < runSettings.getTypen(); ++s) deals += plotMarket->getTransactions(s);
    const int period = calendar.getCurrentModelPeriod();
    for (std::size_t m = 0; m < delivered.size(); ++m) {
        const int month = static_cast<int>(m);
        const double share = delivered[m] == 0.0 ? -1.0 : plotMarket->getTransferredWater(month) / delivered[m];
        std::fprintf(file, "%10d\t%10d\t%10d\t%10d\t%10d\t%10d\t%15.4f\t%15.4f\t%15.4f\t%15.4f\n", 19, sectorIndex,
                     catchmentIndex, period, month, deals, share, plotMarket->getMinWaterPrice(month),
                     plotMarket->getMaxWaterPrice(month), getAverageShadowPriceWater(month));
    }
}

// Prints to the screen the figures that the two statistics methods write to file, one line per
// measure with a column per soil type or month. It needs only a plot market and does not check the
// market mode.
void AgentUserAssociation::writeMarketSummary() const {
    if (!plotMarket) return;
    const int types = runSettings.getTypen();
    const int months = calendar.getNumIrrigationMonths();
    const sector* sec = world.getSector(catchmentIndex, sectorIndex);
    const double hectares = sec != nullptr ? sec->getHectares() : 0.0;
    std::printf("\nRental market of sector[%d][%d]\n", catchmentIndex, sectorIndex);
    // The value function may return int or double; the cast makes both fit the floating-point
    // format.
    auto row = [](const char* label, int n, auto value) {
        std::printf("%-16s", label);
        for (int i = 0; i < n; ++i) std::printf("\t%10.4f", static_cast<double>(value(i)));
        std::printf("\n");
    };
    row("Anz. Trans.", types, [&](int s) { return plotMarket->getTransactions(s); });
    row("Ant. Typ", types, [&](int s) {
        return hectares == 0.0 ? -1.0 : runSettings.getPlotSize() * plotMarket->getRentedPlots(s) / hectares;
    });
    row("Ant. Wasser", months, [&](int m) {
        const double d = sec != nullptr ? sec->getMonthlyDeliveredRights(m) : 0.0;
        return d == 0.0 ? -1.0 : plotMarket->getTransferredWater(m) / d;
    });
    // This is the midpoint of the lowest and highest price, not the mean over the deals: prices of
    // 100, 100 and 200 show 150.
    row("Pacht Typ", types,
        [&](int s) { return (plotMarket->getMinLandPrice(s) + plotMarket->getMaxLandPrice(s)) / 2.0; });
    row("Pacht Wasser", months,
        [&](int m) { return (plotMarket->getMinWaterPrice(m) + plotMarket->getMaxWaterPrice(m)) / 2.0; });
    row("Spreise Typ", types, [&](int s) { return getAverageShadowPriceLand(s); });
    row("Spreise Wasser", months, [&](int m) { return getAverageShadowPriceWater(m); });
}

// ---- Purchase prices of plots given up -------------------------------------------------

double AgentUserAssociation::computeLandPurchasePrice(int soilType, const std::vector<double>& water,
                                                      double interestRate) const {
    // A rate of zero would divide by zero at the end, and a negative one would turn the price
    // negative.
    if (interestRate <= 0.0) fail("Error: invalid interest rate for calculating land purchase price\n");
    // The plot's yearly value is capitalised at the interest rate. With a plot size of 0.5, an
    // expected rent of 200, one month with 10 units of water at a shadow price of 2 and a rate of
    // 0.05, the price is (100 + 20) / 0.05 = 2400.
    double value = runSettings.getPlotSize() * getExpectedRent(soilType);
    const int mode = runSettings.getLandmMdl();
    // Water adds value only in market modes 2 to 4 and outside the spin-up; otherwise the price
    // rests on the land alone.
    if (mode >= 2 && mode <= 4 && runSettings.getSpinUpActive() == 0)
        for (std::size_t m = 0; m < water.size(); ++m)
            value += water[m] * getAverageShadowPriceWater(static_cast<int>(m));
    return value / interestRate;
}

// Checked by both sale methods before they touch the plot; when it is false they return -1 and the
// plot stays where it is.
bool AgentUserAssociation::takesPlotsGivenUp() const {
    return !runSettings.getTestFlag(TestFlag::ExogenousLandUse) && runSettings.getSpinUpActive() == 0;
}

// A plot given up by a farm household goes to the receiver (the sector's
// landowner or other-farms agent) at the capitalised value of its soil type
// and water; the sale is written as a transaction of the given type.
template <typename Receiver>
double AgentUserAssociation::sellPlotGivenUp(Receiver& receiver, tevraPlotCell* plot, const PlotWaterRights* rights,
                                             int formerUser, int transactionType, double interestRate) {
    // Owner and contract years are saved first, because the receiver takes over the plot below and
    // the transaction needs the former values.
    const int formerOwner = plot->getOwnerId();
    const int formerYears = plot->getRentalYears();
    std::vector<double> water;
    // One zeroed slot per irrigation month for the receiver to fill. Without water rights the
    // vector stays empty and the price contains no water.
    if (rights != nullptr) water.assign(static_cast<std::size_t>(std::max(calendar.getNumIrrigationMonths(), 0)), 0.0);
    // Has to come before the price, which uses the water amounts collected during this handover.
    receiver.receivePlotAsNewOwnerAndUser(plot, rights, rights != nullptr ? &water : nullptr);
    const double price = computeLandPurchasePrice(plot->getSoilType(), water, interestRate);
    writeTransaction(*plot, formerOwner, formerUser, transactionType, formerYears, price);
    return price;
}

// The caller supplies the former user, and the sale is recorded as transaction type 2. A result of
// -1 means no sale took place, not a price.
double AgentUserAssociation::priceOfPlotForLandowner(tevraPlotCell* plot, const PlotWaterRights* rights, int formerUser,
                                                     double interestRate) {
    if (!takesPlotsGivenUp()) return -1.0;
    return sellPlotGivenUp(castTo<PlotGivenUpBuyer>(landownerOfSector(), "agentL"), plot, rights, formerUser, 2,
                           interestRate);
}

double AgentUserAssociation::priceOfPlotForOtherFarms(tevraPlotCell* plot, const PlotWaterRights* rights,
                                                      double interestRate) {
    if (!takesPlotsGivenUp()) return -1.0;
    // The former user is taken from the plot while the arguments are evaluated, so it is still the
    // user before the handover. This sale is recorded as type 3.
    return sellPlotGivenUp(castTo<PlotGivenUpBuyer>(otherFarmsOfSector(), "agentO"), plot, rights, plot->getUser(), 3,
                           interestRate);
}
