/*
 * Checks the search for a "key = value" line, where the key is used as part of a regular
 * expression.
 */
#include "baselib/helpers/keyassignment.h"

#include <gtest/gtest.h>

#include <vector>

TEST(KeyAssignment, MatchesWholeAssignmentLines)
{
    // Something must follow the equals sign: one space is enough, but a lone carriage return is
    // not.
    const std::pair<std::string, bool> cases[] = {
        {"LOG = 1", true},   {"LOG=1", true},      {"LOG\t=\t1", true}, {"LOG \t= \t yes", true},
        {"LOG = 1\r", true}, {"LOG =", false},     {"LOG = ", true},    {"XLOG = 1", false},
        {" LOG = 1", false}, {"LOGX = 1", false},  {"LOG 1", false},    {"LOG =\r", false},
    };
    const std::regex expression = MakeKeyAssignmentExpression("LOG");
    for (const auto& [line, matches] : cases)
        EXPECT_EQ(IsKeyAssignmentLine(line, expression), matches) << line;
}

TEST(KeyAssignment, FindsTheFirstMatchingLineOrLast)
{
    const std::vector<std::string> lines = {"# settings", "LOG =", "DEBUG = 0", "LOG = 2", "LOG = 3"};
    auto found = FindKeyAssignmentLine(lines.begin(), lines.end(), "LOG");
    ASSERT_NE(found, lines.end());
    EXPECT_EQ(found - lines.begin(), 3);
    EXPECT_EQ(FindKeyAssignmentLine(lines.begin(), lines.end(), "TRACE"), lines.end());
    EXPECT_EQ(FindKeyAssignmentLine(lines.begin(), lines.begin(), "LOG"), lines.begin());
}

TEST(KeyAssignment, KeyActsAsAnExpression)
{
    // The unescaped dot matches the 1; the escaped dot demands a real dot.
    const std::vector<std::string> lines = {"LOG1 = on"};
    EXPECT_EQ(FindKeyAssignmentLine(lines.begin(), lines.end(), "LOG."), lines.begin());
    EXPECT_EQ(FindKeyAssignmentLine(lines.begin(), lines.end(), "LOG\\."), lines.end());
}
