// The sector's side of its catchment's agent list: the links through which a
// sector's landscape and agents reach the sector, the agents of the list and
// the sector's user association, and the second set-up step of the sector's
// agents.
#include <memory>

#include "agents/farm/agentF.h"
#include "agents/other/agentL.h"
#include "agents/other/agentO.h"
#include "base/ErrorChannel.h"
#include "base/FormatText.h"
#include "base/SettingsHandler.h"
#include "markets/AgentUserAssociation.h"
#include "region/GlobalPointers.h"
#include "region/b_liste.h"
#include "utilities/TimeHandler.h"
#include "water/sector.h"

namespace {
// The links a sector gives its landscape: map positions shifted by the
// sector's offsets, the sector's plot counts per soil type, its cell values
// and user-defined cell values, the agents of the catchment's agent list (by id and by map
// id) and the expected rents and average shadow prices of the sector's user association.
// The remaining operations keep their neutral answers.
class SectorAgentLinks : public SectorLinks {
public:
    // Only references are stored, so the sector, the agent list and the table of shared objects
    // must all outlive the links. Nothing is copied at construction; each answer is fetched from
    // them at the moment of the call.
    SectorAgentLinks(sector& owner, b_liste& agents, const GlobalPointers& world)
        : owner(owner), agents(agents), world(world) {}
    int toGlobalColumn(int column) const override { return owner.toGlobalColumn(column); }
    int toGlobalRow(int row) const override { return owner.toGlobalRow(row); }
    void incrementCountAt(int soilType) override { owner.incrementCountAt(soilType); }
    double getUserDefinedValueInCell(int row, int column, int key) const override {
        return owner.getUserDefinedValueInCell(row, column, key);
    }
    double getValueInCell(int row, int column, int content) const override {
        return owner.getLandscapeValue(row, column, content);
    }
    // Water of the sector's agents.
    int getNumberOfInflows() const override { return owner.getNumberOfInflows(); }
    double getDeliveredQuantityFromSource(int inflowID, int month, double share) override {
        return owner.getDeliveredQuantityFromSource(inflowID, month, share);
    }
    double getWaterSystemEfficiency() const override { return owner.getWaterSystemEfficiency(); }
    double getReUseCoefficient() const override { return owner.getReUseCoefficient(); }
    void addMonthlyDeliveredRights(int month, double volume) override {
        owner.addMonthlyDeliveredRights(month, volume);
    }
    void addSatisfiedDemand(double volume) override { owner.addSatisfiedDemand(volume); }
    double computeAgentsIrrigationWaterSupplyPerMonth(int month, std::span<const double> D_i,
                                                      std::span<const double> N_i, std::span<double> Ext_i,
                                                      std::span<double> S_i, double area, double extra,
                                                      std::span<const double> WPa_i,
                                                      std::span<double> redistributed) override {
        return owner.computeAgentsIrrigationWaterSupplyPerMonth(month, D_i, N_i, Ext_i, S_i, area, extra, WPa_i,
                                                                redistributed);
    }
    // The matrix getters hand out the address of the sector's own matrix, not a copy. The caller
    // must not delete it and may use it only while the sector keeps that matrix.
    const MatrixDouble* getIrrigationWaterDemands() const override { return &owner.getIrrigationWaterDemands(); }
    double getPlantIrrigationDemand(int activity, int month) const override {
        return owner.getIrrigationWaterDemandAt(activity, month);
    }
    void addIrrigatedAreaOfMethod(int method, double hectares) override {
        owner.addIrrigatedAreaOfMethod(method, hectares);
    }
    double getIrrigationMethodValue(int method) const override { return owner.getIrrigationMethodValue(method); }
    int getSectorGisId() const override { return owner.getGisId(); }
    const sector* getSector() const override { return &owner; }
    const MatrixDouble* getEffectivePrecipitationMatrix() const override {
        return &owner.getEffectivePrecipitationMatrix();
    }
    // The gross water demand of the interface is answered with the sector's potential ETr matrix,
    // so a change to that matrix reaches whoever asks for gross demand.
    const MatrixDouble* getGrossWaterDemandMatrix() const override { return &owner.getPotentialETrMatrix(); }
    const MatrixDouble* getFloodFactorMatrix() const override { return &owner.getFloodFactorMatrix(); }
    double getActualPrecipitation(const TimeHandler& calendar) const override {
        return owner.getActualPrecipitation(calendar, "CropWaterData");
    }

    agent* getAgentByID(int AgentID) override { return agents.getAgentByID(AgentID); }
    // A null from the list stays null through the cast, and an agent that is not a PlotHolder
    // gives null as well. A caller therefore cannot tell an unknown id from an agent of another
    // kind.
    PlotHolder* getPlotHolderByID(int AgentID) override {
        return dynamic_cast<PlotHolder*>(agents.getAgentByID(AgentID));
    }
    agent* searchAgent(int agentMapID, int catchmentIdx, int sectorIdx) override {
        return agents.searchAgent(agentMapID, catchmentIdx, sectorIdx);
    }
    // The rents and average shadow prices of the sector's user association
    // (0 while the sector has none).
    double getExpectedRent(int soilType) override {
        const AgentUserAssociation* a = association();
        return a != nullptr ? a->getExpectedRent(soilType) : 0.0;
    }
    double getAverageShadowPriceLand(int soilType) override {
        const AgentUserAssociation* a = association();
        return a != nullptr ? a->getAverageShadowPriceLand(soilType) : 0.0;
    }
    double getAverageShadowPriceWater(int month) override {
        const AgentUserAssociation* a = association();
        return a != nullptr ? a->getAverageShadowPriceWater(month) : 0.0;
    }

    // Plots given up and their purchase prices.
    double getLandPurchasePrice(int soilType, double rate) override {
        // The second argument is passed empty, so the price is asked for by soil type and rate
        // alone. Without an association the price is 0.
        const AgentUserAssociation* a = association();
        return a != nullptr ? a->computeLandPurchasePrice(soilType, {}, rate) : 0.0;
    }
    // Without an association the hand-over itself reports the fault.
    bool takesPlotsGivenUp() override {
        const AgentUserAssociation* a = association();
        // Answering true without an association lets the caller go on to the pricing or transfer
        // calls below, which then stop with the message of missingAssociation. Answering false
        // would hide the missing association as an ordinary refusal.
        return a == nullptr || a->takesPlotsGivenUp();
    }
    double priceOfPlotForLandowner(tevraPlotCell* plot, const PlotWaterRights& rights, agent* formerUser,
                                   double rate) override {
        AgentUserAssociation* a = association();
        // This check must come before the call, since a plot cannot be priced without an
        // association and 0 would pass for a real price. Past it the pointer is known to be set,
        // because missingAssociation does not return.
        if (a == nullptr) missingAssociation();
        // Empty water rights are passed on as a null pointer and a missing former user as id -1,
        // so the association receives "none" in those two forms.
        return a->priceOfPlotForLandowner(plot, rights.empty() ? nullptr : &rights,
                                          formerUser != nullptr ? formerUser->getAgentID() : -1, rate);
    }
    double priceOfPlotForOtherFarms(tevraPlotCell* plot, const PlotWaterRights& rights, double rate) override {
        AgentUserAssociation* a = association();
        if (a == nullptr) missingAssociation();
        return a->priceOfPlotForOtherFarms(plot, rights.empty() ? nullptr : &rights, rate);
    }
    void transferPaymentToAgent(int AgentID, int catchmentIdx, double amount, int kind) override {
        // The association takes the kind before the amount, the reverse of this method's own
        // order. Both are numbers that convert into each other, so a swap would still compile and
        // book the wrong payment. Without an association the payment is skipped silently.
        if (AgentUserAssociation* a = association()) a->transferPaymentToAgent(AgentID, catchmentIdx, kind, amount);
    }
    // The sector's parcel-group market, its rent sums, the return of rented
    // plots and the transactions file.
    void addParcelGroupOffer(parcelGroup* group, int ownerId, double reservePrice) override {
        // Offers, rent sums and transaction records are optional bookkeeping here: without an
        // association they are dropped and the run goes on, unlike the pricing and transfer calls,
        // which stop it.
        if (AgentUserAssociation* a = association()) a->addParcelGroupOffer(group, ownerId, reservePrice);
    }
    void addRentPaid(int soilType, double amount) override {
        if (AgentUserAssociation* a = association()) a->addRentPaid(soilType, amount);
    }
    void addRentedArea(int soilType, double plots) override {
        if (AgentUserAssociation* a = association()) a->addRentedArea(soilType, plots);
    }
    double transferParcelToOwner(int ownerId, int ownerCatchment, tevraPlotCell* plot,
                                 const PlotWaterRights& rights) override {
        AgentUserAssociation* a = association();
        if (a == nullptr) missingAssociation();
        return a->transferParcelToOwner(ownerId, ownerCatchment, plot, rights.empty() ? nullptr : &rights);
    }
    void writeTransaction(const tevraPlotCell* plot, int oldOwnerId, int oldUserId, int type, int oldDuration,
                          double payment) override {
        // The plot is dereferenced only inside this branch, so it must not be null once the sector
        // has an association.
        if (AgentUserAssociation* a = association())
            a->writeTransaction(*plot, oldOwnerId, oldUserId, type, oldDuration, payment);
    }
    // The id is read straight from the agent found, so the sector's agentL must already be in the
    // list when this is asked.
    int getLandownerId() override { return agents.getAgentLOfSector(owner.getSectorNumber())->getAgentID(); }

private:
    // Marked as not returning so that callers can use the association pointer right after their
    // null check; fail must therefore never come back.
    [[noreturn]] void missingAssociation() const {
        fail("Error: sector[%d][%d] has no user association to take over plots\n", owner.getCatchmentID(),
             owner.getSectorNumber());
    }
    // Looked up afresh on every call instead of being stored, so links made before the association
    // exists find it as soon as it is entered in the table. Until then the result is null, and
    // each caller decides what that means.
    AgentUserAssociation* association() const {
        return world.getUserAssociation(owner.getCatchmentID(), owner.getSectorNumber());
    }
    sector& owner;
    b_liste& agents;
    const GlobalPointers& world;
};

[[noreturn]] void castFailed(const char* type) { fail("Error: 'b_liste' dynamic_cast to %s failed\n", type); }
}  // namespace

std::unique_ptr<SectorLinks> b_liste::makeSectorLinks(sector& owner) {
    // The caller owns the links, but they refer back to this list and its table, so they must be
    // destroyed before either of them.
    return std::make_unique<SectorAgentLinks>(owner, *this, world);
}

void b_liste::linkAgentsOfSector(int sector, SectorLinks* links, bool nruModel, bool soilIndex) {
    // This call starts the walk that getNextAgentInSector continues in the loop. No position is
    // held here, so code added to the loop must not start another walk over the same list.
    agent* first = getFirstAgentInSector(sector);
    if (first == nullptr) return;
    // Every agent of the sector reaches the sector's water through the links.
    if (auto* landowner = dynamic_cast<agentL*>(first)) landowner->setSectorLinks(links);
    // The loop begins with the second agent; the first was dealt with above and receives links
    // only if it is an agentL.
    for (agent* a = getNextAgentInSector(sector); a != nullptr; a = getNextAgentInSector(sector)) {
        // Type 2 must be an agentO and type 1 an agentF. A number that disagrees with the class
        // stops the run, while agents of other types are passed over without links.
        if (a->getAgentType() == 2) {
            auto* other = dynamic_cast<agentO*>(a);
            if (other == nullptr) castFailed("agentO");
            // The links are set before the set-up calls that follow, so that they are already in
            // place if that work asks the sector for something. The same order holds for farms.
            other->setSectorLinks(links);
            if (nruModel)
                other->initializeNRUs();
            else if (soilIndex)
                other->buildSoilTypeIndex();
        } else if (a->getAgentType() == 1) {
            auto* farm = dynamic_cast<agentF*>(a);
            if (farm == nullptr) castFailed("agentF");
            farm->setSectorLinks(links);
            // The NRU model takes precedence: with both flags true only assignPlotsPerType runs,
            // and with both false the farm gets its links and nothing more.
            if (nruModel)
                farm->assignPlotsPerType();
            else if (soilIndex)
                farm->getFirstPlotCell();
        }
    }
}

// The sectors of a catchment are those of the region file, in its order; an
// agent is made in the sector its cells belong to (by their GIS ID).
std::string b_liste::sectorsOfSearch(int c, int s, int foundCatchment, int foundSector) const {
    // Describes one sector for the message. A sector that is not made is reported as such, so the
    // text can still be built when either index pair leads to no sector.
    const auto describe = [this](int catchment, int sectorIndex) {
        const sector* sec = world.getSector(catchment, sectorIndex);
        if (sec == nullptr) return formatText("sector[%d] of catchment %d is not made", sectorIndex, catchment);
        return formatText("sector[%d] of catchment %d is %s (GIS ID %d)", sectorIndex, catchment,
                          sec->getName().c_str(), sec->getGisId());
    };
    const sector* searched = world.getSector(c, s);
    const sector* other = world.getSector(foundCatchment, foundSector);
    // Both pointers are tested before their GIS IDs are read. The test for different sectors keeps
    // a sector compared with itself from being reported as a duplicate. For example, sectors 1 and
    // 2 of catchment 0, both with GIS ID 7, give true; sector 1 against itself gives false.
    const bool sameGisId =
        searched != nullptr && other != nullptr && searched != other && searched->getGisId() == other->getGisId();
    // Only the text is returned; reporting it is left to the caller. The temporary strings behind
    // the c_str calls live until the whole expression is done, so they must stay inside it.
    return formatText("%s: %s, %s%s\nCheck the sectors of the region file against the sector map\n",
                      regionFileName(runSettings).c_str(), describe(c, s).c_str(),
                      describe(foundCatchment, foundSector).c_str(), sameGisId ? "; two sectors of one GIS ID" : "");
}
