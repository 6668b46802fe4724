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

TEST(VersionTest, VersionWithDateInBrackets)
{
    const std::string text = WStringToUtf8(GetVersionWithDate());
    std::smatch match;
    ASSERT_TRUE(std::regex_match(text, match, std::regex("([0-9]+\\.[0-9]+)\\[([0-9]{4}-[0-9]{2}-[0-9]{2})\\]"))) << text;
    // The same version as the build text, which adds the build number after a point.
    EXPECT_EQ(GetVersionWithBuildNarrow().rfind(match[1].str() + ".", 0), 0u) << text;
}
