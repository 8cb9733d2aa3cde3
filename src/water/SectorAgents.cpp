// The sector's agents: their creation through the catchment's agent list
// from the farmstead register, their second set-up step, the colouring of the
// cells by their owners and their removal.
#include <cstdio>
#include <memory>
#include <unordered_map>

#include "agents/farm/agentF.h"
#include "agents/other/agentL.h"
#include "agents/other/agentO.h"
#include "base/ErrorChannel.h"
#include "markets/AgentUserAssociation.h"
#include "region/GlobalPointers.h"
#include "region/b_liste.h"
#include "utilities/TimeHandler.h"
#include "water/sector.h"

namespace {
b_liste& agentListOf(int catchment) {
    const auto index = static_cast<std::size_t>(catchment);
    b_liste* list = index < globalPointers.betriebe.size() ? globalPointers.betriebe[index].get() : nullptr;
    if (list == nullptr) {
        fail("Error: catchment[%d] has no agent list\n", catchment);
    }
    return *list;
}

// The links a sector gives its landscape: map positions shifted by the
// sector's offsets, the sector's plot counts per soil type, its cell values
// and user-defined cell values, the agents of the catchment's agent list (by id and by map
// id) and the expected rents and average shadow prices of the sector's user association.
// The remaining operations keep their neutral answers.
class SectorAgentLinks : public SectorLinks {
public:
    SectorAgentLinks(sector& owner, b_liste& agents) : owner(owner), agents(agents) {}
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
    void addMonthlyDeliveredRights(int month, double volume) override { owner.addMonthlyDeliveredRights(month, volume); }
    void addSatisfiedDemand(double volume) override { owner.addSatisfiedDemand(volume); }
    double computeAgentsIrrigationWaterSupplyPerMonth(int month, std::span<const double> D_i,
                                                      std::span<const double> N_i, std::span<double> Ext_i,
                                                      std::span<double> S_i, double area, double extra,
                                                      std::span<const double> WPa_i,
                                                      std::span<double> redistributed) override {
        return owner.computeAgentsIrrigationWaterSupplyPerMonth(month, D_i, N_i, Ext_i, S_i, area, extra, WPa_i,
                                                                redistributed);
    }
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
    const MatrixDouble* getGrossWaterDemandMatrix() const override { return &owner.getPotentialETrMatrix(); }
    const MatrixDouble* getFloodFactorMatrix() const override { return &owner.getFloodFactorMatrix(); }
    double getActualPrecipitation(const TimeHandler& calendar) const override {
        return owner.getActualPrecipitation(calendar, "CropWaterData");
    }

    agent* getAgentByID(int AgentID) override { return agents.getAgentByID(AgentID); }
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
        const AgentUserAssociation* a = association();
        return a != nullptr ? a->computeLandPurchasePrice(soilType, {}, rate) : 0.0;
    }
    // Without an association the hand-over itself reports the fault.
    bool takesPlotsGivenUp() override {
        const AgentUserAssociation* a = association();
        return a == nullptr || a->takesPlotsGivenUp();
    }
    double priceOfPlotForLandowner(tevraPlotCell* plot, const PlotWaterRights& rights, agent* formerUser,
                                   double rate) override {
        AgentUserAssociation* a = association();
        if (a == nullptr) missingAssociation();
        return a->priceOfPlotForLandowner(plot, rights.empty() ? nullptr : &rights,
                                          formerUser != nullptr ? formerUser->getAgentID() : -1, rate);
    }
    double priceOfPlotForOtherFarms(tevraPlotCell* plot, const PlotWaterRights& rights, double rate) override {
        AgentUserAssociation* a = association();
        if (a == nullptr) missingAssociation();
        return a->priceOfPlotForOtherFarms(plot, rights.empty() ? nullptr : &rights, rate);
    }
    void transferPaymentToAgent(int AgentID, int catchmentIdx, double amount, int kind) override {
        if (AgentUserAssociation* a = association()) a->transferPaymentToAgent(AgentID, catchmentIdx, kind, amount);
    }
    // The sector's parcel-group market, its rent sums, the return of rented
    // plots and the transactions file.
    void addParcelGroupOffer(parcelGroup* group, int ownerId, double reservePrice) override {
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
        if (AgentUserAssociation* a = association())
            a->writeTransaction(*plot, oldOwnerId, oldUserId, type, oldDuration, payment);
    }
    int getLandownerId() override { return agents.getAgentLOfSector(owner.getSectorNumber())->getAgentID(); }

private:
    [[noreturn]] void missingAssociation() const {
        fail("Error: sector[%d][%d] has no user association to take over plots\n", owner.getCatchmentID(),
             owner.getSectorNumber());
    }
    AgentUserAssociation* association() const {
        return globalPointers.getUserAssociation(owner.getCatchmentID(), owner.getSectorNumber());
    }
    sector& owner;
    b_liste& agents;
};

[[noreturn]] void castFailed(const char* type) {
    fail("Error: 'b_liste' dynamic_cast to %s failed\n", type);
}

// The map colour of an agent by its type; no value for a type without one.
struct AgentColour {
    bool found = false;
    bool hasColour = false;
    int colour = 0;
};

AgentColour colourOf(const agent* a) {
    AgentColour result;
    if (a == nullptr) return result;
    result.found = true;
    switch (a->getAgentType()) {
        case 0: {
            const auto* landowner = dynamic_cast<const agentL*>(a);
            if (landowner == nullptr) castFailed("agentL");
            result.colour = landowner->getMapColor();
            break;
        }
        case 1: {
            const auto* household = dynamic_cast<const agentF*>(a);
            if (household == nullptr) castFailed("agentF");
            result.colour = household->getColorInMaps();
            break;
        }
        case 2: {
            const auto* other = dynamic_cast<const agentO*>(a);
            if (other == nullptr) castFailed("agentO");
            result.colour = other->getMapColor();
            break;
        }
        default: return result;
    }
    result.hasColour = true;
    return result;
}
}  // namespace

void sector::createAgentsInSector() { createAgentsInSector(agentListOf(catchmentID)); }

void sector::createAgentsInSector(b_liste& list) {
    list.createAgentL(catchmentID, sectorNumber);
    if (settings.landmMdl == 1) list.createAgentO(catchmentID, sectorNumber, landscape.getFarmIdOfAgentCell(1));
    const int first = placeholderEntries();
    for (int i = first; i < numberOfAgents + first; ++i) {
        const int farmId = landscape.getFarmIdOfAgentCell(i);
        const int population = landscape.getValueOfAgentCell(i, 5);
        const int cluster = landscape.getValueOfAgentCell(i, 3);
        const int network = landscape.getValueOfAgentCell(i, 4);
        const auto [row, col] = landscape.getCellOfAgent(i);
        list.createAgentF(catchmentID, sectorNumber, population, cluster, network, farmId,
                          landscape.getCell(row, col));
    }
}

void sector::initializeAgentsAfterCreation() { initializeAgentsAfterCreation(agentListOf(catchmentID)); }

void sector::initializeAgentsAfterCreation(b_liste& list) {
    auto links = std::make_unique<SectorAgentLinks>(*this, list);
    landscape.setSectorLinks(links.get());
    agentLinks = std::move(links);
    landscape.createParcelGroupsOfAgents();
    const bool nruModel = settings.cropgMdl == 1 || settings.cropgMdl == 3;
    const bool soilIndex = !nruModel && settings.numUserDefined >= 1;
    agent* first = list.getFirstAgentInSector(sectorNumber);
    if (first == nullptr) return;
    // Every agent of the sector reaches the sector's water through the links.
    if (auto* landowner = dynamic_cast<agentL*>(first)) landowner->setSectorLinks(agentLinks.get());
    for (agent* a = list.getNextAgentInSector(sectorNumber); a != nullptr; a = list.getNextAgentInSector(sectorNumber)) {
        if (a->getAgentType() == 2) {
            auto* other = dynamic_cast<agentO*>(a);
            if (other == nullptr) castFailed("agentO");
            other->setSectorLinks(agentLinks.get());
            if (nruModel)
                other->initializeNRUs();
            else if (soilIndex)
                other->buildSoilTypeIndex();
        } else if (a->getAgentType() == 1) {
            auto* farm = dynamic_cast<agentF*>(a);
            if (farm == nullptr) castFailed("agentF");
            farm->setSectorLinks(agentLinks.get());
            if (nruModel)
                farm->assignPlotsPerType();
            else if (soilIndex)
                farm->getFirstPlotCell();
        }
    }
}

void sector::setMapColorsFromAgents() { setMapColorsFromAgents(agentListOf(catchmentID)); }

void sector::setMapColorsFromAgents(b_liste& list) {
    std::unordered_map<int, AgentColour> byMapId;
    int colour = 0;
    for (int r = 0; r < landscape.getRows(); ++r)
        for (int c = 0; c < landscape.getCols(); ++c) {
            if (!landscape.isCellInitialized(r, c)) continue;
            const int m = static_cast<int>(landscape.getValueInCell(r, c, 1));
            if (m == -1) continue;
            auto known = byMapId.find(m);
            if (known == byMapId.end())
                known = byMapId.emplace(m, colourOf(list.searchAgent(m, catchmentID, sectorNumber))).first;
            const AgentColour& owner = known->second;
            if (!owner.found) {
                setErrorMessage("Info: Cell without agent in sector[%d][%d]\nCould not find 'agent' with "
                                "agentMapID[%d]\n",
                                catchmentID, sectorNumber, m);
                logMessage();
                continue;
            }
            if (owner.hasColour) colour = owner.colour;
            landscape.setValueInCell(r, c, 6, -1, colour);
        }
}

void sector::printFarmsteadAndParcelMaps() const { printFarmsteadAndParcelMaps(agentListOf(catchmentID)); }

void sector::printFarmsteadAndParcelMaps(b_liste& list) const {
    std::printf("Period[%d] - Soilmap - Farmsteads - Sector[%d][%d]\n", getCurrentPeriod(), catchmentID, sectorNumber);
    for (int r = 0; r < landscape.getRows(); ++r) {
        for (int c = 0; c < landscape.getCols(); ++c)
            if (landscape.isCellInitialized(r, c))
                std::printf("%s", landscape.getValueInCell(r, c, 0) == 0.0 ? "0 " : "1 ");
        std::printf("\n");
    }
    std::printf("Soilmap - Parcels - Sector[%d][%d]\n", catchmentID, sectorNumber);
    int colour = 0;
    for (int r = 0; r < landscape.getRows(); ++r) {
        for (int c = 0; c < landscape.getCols(); ++c) {
            if (!landscape.isCellInitialized(r, c)) continue;
            const int id = static_cast<int>(landscape.getValueInCell(r, c, 1));
            const agent* a = list.searchAgent(id, catchmentID, sectorNumber);
            if (a == nullptr) fail("Error: Agent[%d] in sector[%d][%d] not member of list\n", id, catchmentID, sectorNumber);
            if (a->getAgentType() == 0)
                colour = dynamic_cast<const agentL&>(*a).getColorInMaps();
            else if (a->getAgentType() == 1)
                colour = dynamic_cast<const agentF&>(*a).getColorInMaps();
            std::printf("%d ", colour);
        }
        std::printf("\n");
    }
    std::fflush(stdout);
}

void sector::deleteAgentsOfSector() { deleteAgentsOfSector(agentListOf(catchmentID)); }

void sector::deleteAgentsOfSector(b_liste& list) { list.deleteAgentsOfSector(sectorNumber); }
