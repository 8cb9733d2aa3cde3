// The registry of infrastructure projects of a sector's user association:
// read from the sector's block of the catchment's projects file, the projects
// of a farm household in a year, and the echo and implementation files.
#include <algorithm>
#include <cstdio>
#include <iostream>
#include <string>
#include <vector>

#include "base/ErrorChannel.h"
#include "base/FileHandle.h"
#include "base/FormatText.h"
#include "base/OutputFile.h"
#include "base/RunNames.h"
#include "base/SettingsHandler.h"
#include "markets/AgentUserAssociation.h"
#include "markets/SectorRecordBlocks.h"
#include "utilities/FileHelpers.h"
#include "utilities/NumericHelpers.h"
#include "utilities/TimeHandler.h"

namespace {

// A participant list larger than the rest of the file can hold is refused
// before it is allocated.
void checkParticipants(std::FILE* file, int participants, int catchment, int sector) {
    // A negative count is refused too; zero passes, and the caller then reads no list.
    if (participants < 0 || !fileCanHold(file, participants))
        fail(
            "Error: infrastructure project of catchment[%d] sector[%d] with %d participants\nCheck input file of "
            "infrastructure projects\n",
            catchment, sector, participants);
}

}  // namespace

// Empties the registry and sets the number of projects it may take. It has to run before
// readInfrastructureProjectsFromStream, which appends to the registry and stops the run once
// projectCapacity is exceeded.
void AgentUserAssociation::createInfrastructureProjectRegistry(int numberOfRecords) {
    if (numberOfRecords < 0)
        fail("Error: numInfrastructureProjects[%d] below 0\nCheck input file of infrastructure projects\n",
             numberOfRecords);
    infrastructureProjectRegistry.clear();
    projectCapacity = numberOfRecords;
    usedProjects = 0;
}

// Appends one project per turn until nextRecordIsOfSector reports that the next record is not of
// this sector. The first turn starts directly with the year, so the file must already stand there,
// and at least one record is expected: with a capacity of 0 that first record stops the run.
void AgentUserAssociation::readInfrastructureProjectsFromStream(std::FILE* file, int& catchment, int& sector) {
    setNumVarsRead(0);
    const std::string echo = formatText("%s/out/test/InfrastructureProjects%d_%d.tst",
                                        runSettings.getOutputDirectory().c_str(), catchmentIndex, sectorIndex);
    // The scan check: with test flag 1 the projects read so far are written
    // before a failed read stops the run.
    auto check = [&](int result, const char* label) {
        if (result <= 0 && runSettings.getTestFlag(TestFlag::WriteInputsBack)) {
            std::cout << " Test1  --> :  Writing infrastructure projects to file: " << echo << std::endl;
            writeInfrastructureProjects(echo);
        }
        checkScanResult(result, label);
    };
    for (;;) {
        InfrastructureProject p;
        double size = 0.0;
        double cost = 0.0;
        double share = 0.0;
        check(scanInt(file, p.year), "year_");
        check(scanInt(file, p.objectID), "objectID_");
        check(scanDouble(file, size), "size_");
        check(scanDouble(file, cost), "cost_");
        check(scanDouble(file, share), "share_");
        check(scanInt(file, p.participants), "participants_");
        const std::string project = formatText(" of the project of object %d in %d, sector %d of catchment %d",
                                               p.objectID, p.year, sectorIndex, catchmentIndex);
        // Values out of range only give a warning and are stored as read, so the later cost
        // calculations use them unchanged.
        if (cost < 0.0) warnOutsideMeaning(inputFileName(file), "cost" + project, cost, "0 or more");
        if (share < 0.0 || share > 1.0)
            warnOutsideMeaning(inputFileName(file), "subsidised share" + project, share, "0 to 1");
        p.size = size;
        p.cost = cost;
        p.share = share;
        // usedProjects is the index the new project would get: with a capacity of 2 the indexes 0
        // and 1 are accepted and a third project stops the run.
        if (usedProjects >= projectCapacity)
            fail(
                "Error: Cannot make entry in registry of infrastructure projects\nIncrease start value of %d in "
                "basic data input file\n",
                projectCapacity);
        checkParticipants(file, p.participants, catchmentIndex, sectorIndex);
        // A project without participants is still registered, with no list read for it; the
        // methods that divide by the number of participants skip it.
        if (p.participants > 0) {
            p.participantList.resizeAndFill(1, p.participants, 0.0);
            p.participantList.readValues(file, "infrastructure projects");
            // The participants are farmstead ids, compared as ints.
            for (int j = 0; j < p.participants; ++j)
                intFromFileValue(p.participantList.getValue(0, j), "the infrastructure projects", usedProjects, j);
        }
        infrastructureProjectRegistry.push_back(std::move(p));
        // Kept equal to the size of the registry, because the other methods loop up to
        // usedProjects and index the vector with it.
        ++usedProjects;

        // The same check is handed on, so a failed read between two records also writes the echo
        // first.
        if (!nextRecordIsOfSector(runSettings, file, catchmentIndex, sectorIndex, catchment, sector,
                                  "infrastructure projects", "No additional infrastructure project found", check))
            break;
    }
    if (runSettings.getTestFlag(TestFlag::WriteInputsBack)) writeInfrastructureProjects(echo);
}

// Writes one line per project: catchment, sector, year, object, size, cost, share, number of
// participants and then their ids. The line break comes before each record, so the file starts
// with an empty line.
void AgentUserAssociation::writeInfrastructureProjects(const std::string& path) const {
    OutputFile f(path, "w");
    if (!f) failWriting("Error when writing %s\n", path.c_str());
    for (int k = 0; k < usedProjects; ++k) {
        const InfrastructureProject& p = infrastructureProjectRegistry[static_cast<std::size_t>(k)];
        std::fprintf(f.get(), "\n%d\t%d\t%d\t%d\t%f\t%f\t%f\t%d\t", catchmentIndex, sectorIndex, p.year, p.objectID,
                     p.size, p.cost, p.share, p.participants);
        for (int j = 0; j < p.participants; ++j) std::fprintf(f.get(), "%15.4f\t", p.participantList.getValue(0, j));
    }
}

void AgentUserAssociation::assignInfrastructureProjectsPerActualData(
    std::FILE* file, int& catchment, int& sector, int numberOfProjects,
    const std::vector<ProjectParticipant>& participants) {
    // The registry has to be emptied and given its capacity before the read fills it.
    createInfrastructureProjectRegistry(numberOfProjects);
    readInfrastructureProjectsFromStream(file, catchment, sector);
    // Projects implemented before or in the current year are already assets
    // of their participants: each books its even part of the size and of the
    // cost the participants bear, aged by the years since implementation.
    const int year = calendar.getYear();
    for (const ProjectParticipant& member : participants) {
        // Only members of agent type 1 get projects booked; the others are passed over even if
        // their id is in a list.
        if (member.agentType != 1) continue;
        for (int k = 0; k < usedProjects; ++k) {
            const InfrastructureProject& p = infrastructureProjectRegistry[static_cast<std::size_t>(k)];
            // A project without participants divides nothing.
            if (p.year > year || p.participants <= 0) continue;
            for (int j = 0; j < p.participants; ++j) {
                // The loop goes on after a match, so an id listed twice in a project is booked
                // twice.
                if (static_cast<int>(p.participantList.getValue(0, j)) != member.farmsteadId) continue;
                const int age = year - p.year;
                const int lifespan = member.lifespanOf(p.objectID);
                // An age equal to the lifespan is still booked: with a lifespan of 20, a project
                // of 1990 passes in 2010 and stops the run in 2011.
                if (age > lifespan)
                    fail(
                        "Error2 in <assignInfrastructureProjectsPerActualData>\nLifespan of project with "
                        "objetcID[%d] is %d years\nReceived project with age of %d\n",
                        p.objectID, lifespan, age);
                // A size of 100, a cost of 50000 and a share of 0.4 among 4 participants give each
                // a quantity of 25 and a value of 50000 / 4 * 0.6 = 7500.
                const double quantity = p.size / p.participants;
                const double value = p.cost / p.participants * (1.0 - p.share);
                member.book(p.objectID, age, quantity, value);
            }
        }
    }
}

// Warns of projects whose year lies within the run but starts none of its periods; the registry
// stays unchanged. With a run from 2010 to 2020 and periods starting in 2010, 2012 and so on, a
// project of 2013 is reported, while one of 2010 is not.
void AgentUserAssociation::logProjectsOfNoPeriod(const std::vector<int>& startOfPeriodYears) const {
    for (int k = 0; k < usedProjects; ++k) {
        const InfrastructureProject& p = infrastructureProjectRegistry[static_cast<std::size_t>(k)];
        // Projects of the start year and earlier were booked at set-up, and
        // those after the stop year lie outside the run.
        if (p.participants <= 0 || p.year <= calendar.getStartYear() || p.year > calendar.getStopYear()) continue;
        if (std::find(startOfPeriodYears.begin(), startOfPeriodYears.end(), p.year) != startOfPeriodYears.end())
            continue;
        warn(
            "Info: infrastructure project[%d] of catchment[%d] sector[%d] (objectID[%d], year %d) is "
            "never implemented: no period of this run starts with the calendar in %d\n",
            k, catchmentIndex, sectorIndex, p.objectID, p.year, p.year);
    }
}

// Fills five parallel vectors, where the same index means the same project, and returns their
// common length. Earlier contents are dropped first, so a household without projects gets empty
// vectors and 0. Unlike the booking at set-up, the year must match exactly; earlier projects are
// not returned.
int AgentUserAssociation::getInfrastructureProjectsOfAgent(int FstID, int year, std::vector<int>& objectIDs,
                                                           std::vector<double>& areas, std::vector<double>& costs,
                                                           std::vector<double>& selfShares,
                                                           std::vector<double>& rates) const {
    objectIDs.clear();
    areas.clear();
    costs.clear();
    selfShares.clear();
    rates.clear();
    for (int k = 0; k < usedProjects; ++k) {
        const InfrastructureProject& p = infrastructureProjectRegistry[static_cast<std::size_t>(k)];
        // A project without participants divides nothing.
        if (p.year != year || p.participants <= 0) continue;
        for (int j = 0; j < p.participants; ++j) {
            if (static_cast<int>(p.participantList.getValue(0, j)) != FstID) continue;
            objectIDs.push_back(p.objectID);
            areas.push_back(p.size / p.participants);
            // The subsidised share is taken off here, so the cost is what the participant bears;
            // the self share of 1 and the rate of 0 that follow are the same for every project.
            costs.push_back(p.cost / p.participants * (1.0 - p.share));
            selfShares.push_back(1.0);
            rates.push_back(0.0);
        }
    }
    return static_cast<int>(objectIDs.size());
}

// Opening with "w" creates the file or empties one of the same name, so output of an earlier run
// does not remain in it. Nothing is written here.
void AgentUserAssociation::startImplementationFile(const SettingsHandler& runSettings, int catchment) {
    const std::string name = runSettings.getOUTDIR() + "/out/" + getSimulationName() + "ImplementationOfProjects" +
                             std::to_string(catchment) + ".out";
    OutputFile file(name, "w");
    if (!file) failWriting("Error when writing %s\n", name.c_str());
}
