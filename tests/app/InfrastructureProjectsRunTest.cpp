// Infrastructure projects on the production path: the top object sets up the
// policies example (one catchment, the run from April 2020 to March 2025)
// with the year of its sector-0 project of 2022 changed, and the periods run
// in-process. The project (object 11, 20 ha, cost 3000, public share 0.25)
// is shared by households 1 and 3: each share is 10 ha for 1125. A share
// becomes an asset once, at set-up for a project of the start year, else in
// the one period whose start shows its year on the calendar; a year inside
// the run that no period starts with is said once in the log.
#include <gtest/gtest.h>

#include <filesystem>
#include <ostream>
#include <sstream>
#include <string>
#include <vector>

#include "agents/farm/agentF.h"
#include "app/tevra.h"
#include "base/ErrorChannel.h"
#include "control/ControlTestSupport.h"
#include "region/GlobalPointers.h"
#include "region/b_liste.h"

namespace fs = std::filesystem;

namespace {

const fs::path kExamplesDir = fs::path(TEVRA_TEST_DATA).parent_path().parent_path() / "examples";

constexpr int kProjectObject = 11;
constexpr double kShareArea = 10.0;
const std::vector<int> kParticipants = {1, 3};

struct ProjectCase {
    std::string name;
    int year;                        // the project's year
    bool periodEndsInSeptember;      // calendar from October 2020 to September 2025
    std::vector<std::string> extra;  // further options
    bool atSetUp;                    // booked at set-up
    int implementedInYear;           // the year of the implementation rows; 0: none
    bool info;                       // the log says it is never implemented
};

void PrintTo(const ProjectCase& pc, std::ostream* os) { *os << pc.name; }

class InfrastructureProjectsRunTest : public controltest::InProcessRunFixture,
                                      public ::testing::WithParamInterface<ProjectCase> {
protected:
    void useExampleWithProjectIn(const ProjectCase& pc) {
        fs::copy(kExamplesDir / "policies", dir / "case", fs::copy_options::recursive);
        std::istringstream lines(testsupport::readFile(kExamplesDir / "policies" / "args"));
        for (std::string line; std::getline(lines, line);)
            if (line.find_first_not_of(" \t\r") != std::string::npos) args.push_back(line);
        args.push_back("-I" + (dir / "case").string());
        args.push_back("-O" + (dir / "run").string());
        args.insert(args.end(), pc.extra.begin(), pc.extra.end());
        editInput("valleyInfrastructureProjects0.dat", "0 0 2022 11 ", "0 0 " + std::to_string(pc.year) + " 11 ");
        // Start month 10 with six irrigation months: a period's months run
        // over the year's end, so each period starts in a new calendar year.
        if (pc.periodEndsInSeptember)
            testsupport::writeFile(input("valleyTimeHandler.dat"), "2020\t10\t1\n2025\t9\t30\n\n5\n\n10\n3\n6\n\n1\n");
    }
    fs::path input(const std::string& file) const { return dir / "case" / "input" / "dat" / file; }
    void editInput(const std::string& file, const std::string& from, const std::string& to) {
        std::string text = testsupport::readFile(input(file));
        const auto at = text.find(from);
        ASSERT_NE(at, std::string::npos) << file;
        ASSERT_EQ(text.find(from, at + 1), std::string::npos) << file;
        text.replace(at, from.size(), to);
        testsupport::writeFile(input(file), text);
    }
    // The inventory entries of the project's share held by the household.
    static int sharesHeld(int fstID) {
        const agentF* f = globalPointers.betriebe.at(0)->getFarmHouseholdByFstID(fstID);
        if (f == nullptr) return -1;
        int n = 0;
        for (int k = 0; k < f->getNumberOfAssets(); ++k)
            if (f->getAssetObjectID(k) == kProjectObject && f->getAssetUnits(k) == kShareArea) ++n;
        return n;
    }
    std::string runLog() const { return testsupport::readFile(dir / "run" / "valley.err"); }
    std::string implementationFile() const {
        return testsupport::readFile(dir / "run" / "out" / "valleyImplementationOfProjects0.out");
    }

    std::vector<std::string> args;
};

}  // namespace

TEST_P(InfrastructureProjectsRunTest, EachShareIsBookedOnceOrTheLogSaysItNeverIs) {
    const ProjectCase& pc = GetParam();
    useExampleWithProjectIn(pc);
    ASSERT_NO_THROW(startRun(args)) << errorMessageBuffer;
    for (int fstID : kParticipants) EXPECT_EQ(sharesHeld(fstID), pc.atSetUp ? 1 : 0) << "household " << fstID;
    ASSERT_NO_THROW(runAllPeriods()) << errorMessageBuffer;
    const bool held = pc.atSetUp || pc.implementedInYear != 0;
    for (int fstID : kParticipants) EXPECT_EQ(sharesHeld(fstID), held ? 1 : 0) << "household " << fstID;

    std::string rows;
    if (pc.implementedInYear != 0)
        for (int fstID : {3, 1})
            rows += std::to_string(fstID) + "\t" + std::to_string(pc.implementedInYear) +
                    "\t11\t10.000000\t1125.000000\t0\n";
    EXPECT_EQ(implementationFile(), rows);

    const std::string info = "Info: infrastructure project[1] of catchment[0] sector[0] (objectID[11], year " +
                             std::to_string(pc.year) +
                             ") is never implemented: no period of this run starts with the calendar in " +
                             std::to_string(pc.year) + "\n";
    const std::string log = runLog();
    const auto at = log.find(info);
    if (pc.info) {
        EXPECT_NE(at, std::string::npos) << log;
        EXPECT_EQ(log.find(info, at + 1), std::string::npos) << "said more than once";
    } else {
        EXPECT_EQ(log.find("Info: infrastructure project"), std::string::npos) << log;
    }
}

// The calendar of the example shows 2020 at the start of periods 1 and 2,
// then 2021, 2022 and 2023. The last calendar year of the run is 2025, the
// year of its stop date; 2024, in which the fifth period's months lie, is
// shown by no period either.
INSTANTIATE_TEST_SUITE_P(
    PolicyExample, InfrastructureProjectsRunTest,
    ::testing::Values(ProjectCase{"StartYear", 2020, false, {}, true, 0, false},
                      ProjectCase{"FirstYearAfterTheStart", 2021, false, {}, false, 2021, false},
                      ProjectCase{"MiddleYear", 2022, false, {}, false, 2022, false},
                      ProjectCase{"YearTheLastPeriodRunsIn", 2024, false, {}, false, 0, true},
                      ProjectCase{"LastYear", 2025, false, {}, false, 0, true},
                      // Three years simulated: the periods start with 2020, 2020 and 2021.
                      ProjectCase{"MiddleYearBeyondTheYearsSimulated", 2022, false, {"-Y3"}, false, 0, true},
                      ProjectCase{"StartYearWithPeriodsOverTheYearsEnd", 2020, true, {}, true, 0, false},
                      ProjectCase{"YearOfTheLastPeriodOverTheYearsEnd", 2024, true, {}, false, 2024, false},
                      ProjectCase{"LastYearWithPeriodsOverTheYearsEnd", 2025, true, {}, false, 0, true}),
    [](const auto& info) { return info.param.name; });
