// The farm household's MILP link: the warning that labour groups and labour
// rows share rows of the MILP, given once per household whichever copy step
// meets it first.
#include <gtest/gtest.h>

#include <cstddef>
#include <string>

#include "agents/farm/FarmTestSupport.h"

namespace farmtest {
namespace {

using FarmMilpLinkTest = FarmTest;

std::size_t occurrences(const std::string& text, const std::string& part) {
    std::size_t n = 0;
    for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++n;
    return n;
}

TEST_F(FarmMilpLinkTest, SharedLabourRowsAreReportedOnceAndOnlyWithSeveralGroupsAndRows) {
    struct Case {
        int groups;
        int rows;
        std::size_t warnings;
    };
    const std::string warning = "Warning: agent[7]: 2 labour groups and 3 labour rows share labour rows of the MILP\n";
    addFarmTemplate(0);
    for (const Case& c : {Case{1, 3, 0}, Case{2, 1, 0}, Case{2, 3, 1}}) {
        SCOPED_TRACE(testing::Message() << c.groups << " groups, " << c.rows << " rows");
        auto first = household(7);
        auto second = household(7);
        const std::string before = errorLog();
        // The right-hand sides and the investment copy both ask, in every
        // period; a second household of the same farmstead warns on its own.
        for (int call = 0; call < 3; ++call) first->milpLink().warnOfSharedLabourRows(c.groups, c.rows);
        const std::string afterFirst = errorLog().substr(before.size());
        second->milpLink().warnOfSharedLabourRows(c.groups, c.rows);
        const std::string afterSecond = errorLog().substr(before.size());
        EXPECT_EQ(occurrences(afterFirst, "labour rows share labour rows"), c.warnings) << afterFirst;
        EXPECT_EQ(occurrences(afterSecond, "labour rows share labour rows"), 2 * c.warnings) << afterSecond;
        if (c.warnings != 0) {
            EXPECT_NE(afterFirst.find(warning), std::string::npos) << afterFirst;
        }
    }
}

// An index outside the household's vector stops the run; the file that
// gives it, where known, is named on a line of its own.
TEST_F(FarmMilpLinkTest, AnIndexOutsideTheVectorNamesTheFileThatGivesIt) {
    auto f = household(7);
    const FarmMilpLink& milp = f->milpLink();
    milp.checkVectorIndex(4, 5, "row", "the capacity row of an investment object", "net.dat");  // inside
    const std::string message =
        "Error: agentF[7]: row 5 from the capacity row of an investment object lies outside "
        "the household's 5 rows\n";
    EXPECT_EQ(fatalMessageOf([&] { milp.checkVectorIndex(5, 5, "row", "the capacity row of an investment object"); }),
              message);
    EXPECT_EQ(fatalMessageOf([&] {
                  milp.checkVectorIndex(5, 5, "row", "the capacity row of an investment object", "in/net.dat");
              }),
              message + "The row is given by in/net.dat\n");
}

}  // namespace
}  // namespace farmtest
