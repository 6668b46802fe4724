/*
 * Checks that FindKeyAssignmentLine returns the first line giving the exact key a value, and the
 * end iterator without one.
 */
#include "baselib/text/settingsline.h"

#include <gtest/gtest.h>

#include <vector>

TEST(SettingsLineTest, FindsTheFirstWholeAssignment)
{
    // " LOG = 1" is passed over for its leading blank.
    const std::vector<std::string> lines = {"LOG =", "XLOG = 1", " LOG = 1", "LOG\t=\t2", "LOG=1"};
    const auto found = FindKeyAssignmentLine(lines.begin(), lines.end(), "LOG");
    ASSERT_NE(found, lines.end());
    EXPECT_EQ(*found, "LOG\t=\t2");
    const std::vector<std::string> none = {"LOG =", "LOGS = 1", "# LOG = 1"};
    EXPECT_EQ(FindKeyAssignmentLine(none.begin(), none.end(), "LOG"), none.end());
}
