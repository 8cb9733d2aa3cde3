// The existing land rental contracts of a sector's user association: read
// from the sector's block of the catchment's contracts file at start-up, each
// handed to the catchment's agent list, which moves the plot to its tenant;
// in land-market mode 4 their rents start the sector's average rents.
#include <cstdio>
#include <string>
#include <utility>

#include "base/ErrorChannel.h"
#include "base/FileHandle.h"
#include "base/FormatText.h"
#include "base/LandMarketParameters.h"
#include "base/OutputFile.h"
#include "base/SettingsHandler.h"
#include "kernel/RentalMarketAgents.h"
#include "kernel/WorldLookup.h"
#include "markets/AgentUserAssociation.h"
#include "markets/SectorRecordBlocks.h"
#include "utilities/FileHelpers.h"
#include "water/sector.h"

namespace {

// The catchment's agent list and the sector's landscape, found through the
// association's look-up of the shared-object table.
AgentUserAssociation::ExistingContractLinks linksOfSharedTable(const WorldLookup& world, int c, int s) {
    // The functions built here are stored in the association and called later. They hold world by
    // reference, so it must outlive them, while c and s are copied because they end with this
    // call.
    AgentUserAssociation::ExistingContractLinks links;
    links.apply = [&world](const LandRentalContract& k, int catchment, int sectorIndex) {
        RentalMarketAgents* agents = world.rentalMarketAgents(catchment);
        if (agents == nullptr)
            fail("Error: no agent list of catchment[%d] for an existing rental contract\n", catchment);
        // The result is what applyExistingRentalContracts takes as the soil type of the plot, with
        // -1 meaning that no rent is to be booked.
        return agents->readExistingRentalContract(k.user, catchment, sectorIndex, k.mapRow, k.mapColumn, k.payment,
                                                  k.duration, nullptr);
    };
    links.updateParcelGroups = [&world, c, s] {
        // A sector that is not found is passed over quietly, whereas a missing agent list above is
        // an error.
        if (sector* sec = world.getSector(c, s)) sec->updateParcelGroupsForExistingRentals();
    };
    return links;
}

}  // namespace

// Sets the limit that reading is held to. A count of 0 or below gives a capacity of 0, so even the
// first contract read would then be refused.
void AgentUserAssociation::createLandRentalContractRegistry() {
    const int n = getExistingContracts();
    landRentalContractRegistry.clear();
    contractCapacity = n > 0 ? n : 0;
    usedContracts = 0;
}

// The stream must stand at the user id of a contract, since that is the first field each pass
// reads. At least one contract is expected, because the test for a further one comes at the end of
// the loop.
void AgentUserAssociation::readExistingRentalContractsFromStream(std::FILE* file, int& catchment, int& sector) {
    if (runSettings.getWithIrrigation() != 0)
        fail(
            "Error in <readExistingRentalContractsFromStream>\nFunction not yet implemented for rental contracts "
            "with irrigation water\n");
    setNumVarsRead(0);
    // Built before the loop because the check below needs it as soon as a scan fails.
    const std::string echo = formatText("%s/out/test/ExistingRentalContracts%d_%d.tst",
                                        runSettings.getOutputDirectory().c_str(), catchmentIndex, sectorIndex);
    // The scan check: with test flag 1 the contracts read so far are written
    // before a failed read stops the run.
    auto check = [&](int result, const char* label) {
        // Has to come before checkScanResult, which ends the run on a failed read. The half-read
        // contract is not in the echo, as it has not yet joined the registry.
        if (result <= 0 && runSettings.getTestFlag(TestFlag::WriteInputsBack)) writeExistingRentalContracts(echo);
        checkScanResult(result, label);
    };
    for (;;) {
        LandRentalContract k;
        double payment = 0.0;
        check(scanInt(file, k.user), "userMapID_");
        check(scanInt(file, k.mapRow), "mapRowIdx_");
        check(scanInt(file, k.mapColumn), "mapColIdx_");
        check(scanDouble(file, payment), "payment_");
        check(scanInt(file, k.duration), "duration_");
        // A negative rent only brings a warning; the value is kept and applied as it stands.
        if (payment < 0.0) {
            warnOutsideMeaning(inputFileName(file),
                               formatText("rent of the contract of farm %d on plot (row %d, column %d), sector %d of "
                                          "catchment %d",
                                          k.user, k.mapRow, k.mapColumn, sectorIndex, catchmentIndex),
                               payment, "0 or more");
        }
        k.payment = payment;
        // Tested before the entry is added: with a capacity of 2, the third contract finds two in
        // use and stops here.
        if (usedContracts >= contractCapacity)
            fail(
                "Error: Cannot make entry in registry of existing rental contracts\nIncrease start value of %d in "
                "basic data input file\n",
                contractCapacity);
        landRentalContractRegistry.push_back(std::move(k));
        // Must keep step with the size of the registry, since the loops that write and apply
        // contracts use this count to index it.
        ++usedContracts;

        if (!nextRecordIsOfSector(runSettings, file, catchmentIndex, sectorIndex, catchment, sector,
                                  "existing rental contracts", "No additional rental contracts found", check))
            break;
    }
    if (runSettings.getTestFlag(TestFlag::WriteInputsBack)) writeExistingRentalContracts(echo);
}

// Also called in the middle of reading, so it relies on the count of finished entries and not on
// the capacity.
void AgentUserAssociation::writeExistingRentalContracts(const std::string& path) const {
    OutputFile f(path, "w");
    if (!f) failWriting("Error when writing %s\n", path.c_str());
    for (int k = 0; k < usedContracts; ++k) {
        const LandRentalContract& r = landRentalContractRegistry[static_cast<std::size_t>(k)];
        std::fprintf(f.get(), "\n%d\t%d\t%d\t%d\t%d\t%f\t%d", catchmentIndex, sectorIndex, r.user, r.mapRow,
                     r.mapColumn, r.payment, r.duration);
    }
}

// Reads the whole block before applying anything, so a faulty contract stops the run before a plot
// of this sector has moved.
void AgentUserAssociation::applyExistingRentalContracts(std::FILE* file, int& catchment, int& sector) {
    // Comes first, as it empties the registry and sets the capacity that the reading checks
    // against.
    createLandRentalContractRegistry();
    readExistingRentalContractsFromStream(file, catchment, sector);
    // Links set beforehand are kept; without an apply function both links are replaced by those of
    // the shared table.
    if (!contractLinks.apply) contractLinks = linksOfSharedTable(world, catchmentIndex, sectorIndex);
    const bool parcelGroupMarket = runSettings.getLandmMdl() == 4;
    for (int k = 0; k < usedContracts; ++k) {
        const LandRentalContract& r = landRentalContractRegistry[static_cast<std::size_t>(k)];
        const int soilType = contractLinks.apply(r, catchmentIndex, sectorIndex);
        // Each contract counts as an area of 1. Two contracts on soil type 0 with payments of 100
        // and 140 add 240 to the rent paid and 2 to the rented area.
        if (parcelGroupMarket && soilType != -1) {
            addRentPaid(soilType, r.payment);
            addRentedArea(soilType, 1.0);
        }
    }
    // Called once, after the last plot has changed hands, and ahead of the averages, which are
    // computed from the parcel groups.
    if (contractLinks.updateParcelGroups) contractLinks.updateParcelGroups();
    if (parcelGroupMarket) computeAverageRentsFromParcelGroups();
}
