#include "baselib/core/version.h"
#include "baselib/text/strlib.h"

#include <gtest/gtest.h>

#include <regex>

TEST(VersionTest, VersionPointBuild)
{
    const std::string text = GetVersionWithBuildNarrow();
    EXPECT_TRUE(std::regex_match(text, std::regex("[0-9]+\\.[0-9]+\\.[0-9]+"))) << text;
    EXPECT_EQ(GetVersionWithBuild(), Utf8ToWString(text));
}
