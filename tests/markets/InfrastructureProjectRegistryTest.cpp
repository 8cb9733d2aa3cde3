// The infrastructure projects of a sector's user association: the sector's
// block of the projects file, the projects of a farm household in a year,
// the registry's size limit and the implementation file of a run.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "TestSupport.h"
#include "base/ErrorChannel.h"
#include "base/SettingsHandler.h"
#include "markets/AgentUserAssociation.h"
#include "utilities/TimeHandler.h"

using testsupport::fatalMessageOf;
using testsupport::readFile;
using testsupport::writeFile;

namespace {

class InfrastructureProjectRegistryTest : public testsupport::TempDirTest {
protected:
    InfrastructureProjectRegistryTest() : TempDirTest("tevra_projects") {}
    void SetUp() override {
        s().setOUTDIR(dir.string());
        s().setSimulationName("Stub");
        std::filesystem::create_directories(dir / "out" / "test");
    }
    // Reads the association's block from the text, which starts after the
    // block's catchment and sector; returns the pending pair.
    std::pair<int, int> read(const std::string& text, int records) {
        const std::string path = temp.file("projects.dat");
        writeFile(path, text);
        FileHandle f(std::fopen(path.c_str(), "r"));
        int c = 0;
        int k = 1;
        association.assignInfrastructureProjectsPerActualData(f.get(), c, k, records, participants);
        return {c, k};
    }
    struct Shares {
        std::vector<int> objects;
        std::vector<double> areas, costs, self, rates;
        int count = 0;
    };
    Shares of(int fst, int year) const {
        Shares s;
        s.count = association.getInfrastructureProjectsOfAgent(fst, year, s.objects, s.areas, s.costs, s.self, s.rates);
        return s;
    }

    AgentUserAssociation association{-1, 0, 1, settings(), globalTimeHandler, worldLookup(), currentRandomStream()};
    std::vector<ProjectParticipant> participants;
};

// Two projects of sector 1, then the block of sector 3.
const std::string kBlock =
    "2004 90 12 600 0.25 3 7 8 7\n"
    "0 1 2006 91 4 100 0 2 8 9\n"
    "0 3 2004 92 1 1 0 1 5\n";

TEST_F(InfrastructureProjectRegistryTest, ProjectsOfAFarmHouseholdInTheirYear) {
    s().setTestFlag(TestFlag::WriteInputsBack);
    std::pair<int, int> next;
    testsupport::capturedStdout([&] { next = read(kBlock, 3); });
    EXPECT_EQ(next, std::make_pair(0, 3));  // the next block's catchment and sector
    EXPECT_EQ(
        readFile(dir / "out" / "test" / "InfrastructureProjects0_1.tst"),
        "\n0\t1\t2004\t90\t12.000000\t600.000000\t0.250000\t3\t         7.0000\t         8.0000\t         7.0000\t"
        "\n0\t1\t2006\t91\t4.000000\t100.000000\t0.000000\t2\t         8.0000\t         9.0000\t");

    // Farmstead 7 is listed twice in the first project: two shares of a
    // third each, the cost net of the share.
    Shares s7 = of(7, 2004);
    EXPECT_EQ(s7.count, 2);
    EXPECT_EQ(s7.objects, (std::vector<int>{90, 90}));
    EXPECT_EQ(s7.areas, (std::vector<double>{4, 4}));
    EXPECT_EQ(s7.costs, (std::vector<double>{150, 150}));
    EXPECT_EQ(s7.self, (std::vector<double>{1, 1}));
    EXPECT_EQ(s7.rates, (std::vector<double>{0, 0}));
    EXPECT_EQ(of(7, 2006).count, 0);  // only in exactly its year
    Shares s8 = of(8, 2006);
    EXPECT_EQ(s8.count, 1);
    EXPECT_EQ(s8.costs, (std::vector<double>{50}));
    EXPECT_EQ(of(5, 2004).count, 0);  // sector 3's project is not this association's
}

TEST_F(InfrastructureProjectRegistryTest, EndOfFileAndRegistryLimits) {
    EXPECT_EQ(read("2004 90 1 10 0 0\n", 1), std::make_pair(-1, -1));
    EXPECT_EQ(of(7, 2004).count, 0);  // a project without participants divides nothing
    EXPECT_EQ(fatalMessageOf([&] { read(kBlock, 1); }),
              "Error: Cannot make entry in registry of infrastructure projects\nIncrease start value of 1 in basic "
              "data input file\n");
    setNumVarsRead(0);
    EXPECT_EQ(fatalMessageOf([&] { read("2004 90 x", 2); }),
              "\nError[0] when scanning input file\nCheck input variable[2]\nError when reading: size_\n");
    EXPECT_EQ(fatalMessageOf([&] { read("2004 90 1 10 0 1 7\nx", 2); }),
              "Error when reading infrastructure projects from file: -1\n");
}

// At start-up (calendar year 2006) the projects of 2004 and 2006 become
// assets of their farm-household participants, aged 2 and 0; the project of
// 2008 waits for its year. Other agents book nothing.
TEST_F(InfrastructureProjectRegistryTest, PastProjectsAreBookedAsAssetsOfTheirParticipants) {
    globalTimeHandler.setYear(2006);
    struct Booking {
        int fst, object, age;
        double quantity, value;
        bool operator==(const Booking&) const = default;
    };
    std::vector<Booking> booked;
    auto member = [&](int type, int fst, int lifespan) {
        ProjectParticipant p;
        p.agentType = type;
        p.farmsteadId = fst;
        p.lifespanOf = [lifespan](int) { return lifespan; };
        p.book = [&booked, fst](int object, int age, double quantity, double value) {
            booked.push_back({fst, object, age, quantity, value});
        };
        return p;
    };
    const std::string block =
        "2004 90 12 600 0.25 3 7 8 7\n"
        "0 1 2006 91 4 100 0 2 8 9\n"
        "0 1 2008 92 6 60 0 1 7\n";
    participants = {member(2, 7, 10), member(1, 7, 10), member(1, 8, 2), member(1, 5, 10)};
    EXPECT_EQ(read(block, 3), std::make_pair(-1, -1));
    // Farmstead 7 is listed twice: it books two thirds of the project.
    const std::vector<Booking> expected = {
        {7, 90, 2, 4.0, 150.0}, {7, 90, 2, 4.0, 150.0}, {8, 90, 2, 4.0, 150.0}, {8, 91, 0, 2.0, 50.0}};
    EXPECT_EQ(booked, expected);
    EXPECT_EQ(of(7, 2008).count, 1);  // the later project is handed over in its year

    // A project older than its object's lifespan cannot exist.
    booked.clear();
    participants = {member(1, 8, 1)};
    EXPECT_EQ(fatalMessageOf([&] { read(block, 3); }),
              "Error2 in <assignInfrastructureProjectsPerActualData>\nLifespan of project with objetcID[90] is 1 "
              "years\nReceived project with age of 2\n");
    EXPECT_TRUE(booked.empty());
}

TEST_F(InfrastructureProjectRegistryTest, ImplementationFileStartsEmptyInEveryRun) {
    const auto path = dir / "out" / "StubImplementationOfProjects0.out";
    writeFile(path, "rows of an earlier run\n");
    AgentUserAssociation::startImplementationFile(settings(), 0);
    association.writeImplementationOfProjects(7, 2004, 90, 0, 4.0, 150.0);
    association.writeImplementationOfProjects(8, 2004, 90, 2, 4.0, 150.0);
    EXPECT_EQ(readFile(path), "7\t2004\t90\t4.000000\t150.000000\t0\n8\t2004\t90\t4.000000\t150.000000\t2\n");
}

}  // namespace
