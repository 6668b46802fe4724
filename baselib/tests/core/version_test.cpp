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

TEST(VersionTest, EveryVersionTextOfThePackage)
{
    struct Case
    {
        const char* name;
        std::wstring text;
        std::wstring expected;
    };
    const Case cases[] = {
        {"with build", GetVersionWithBuild(), L"3.77.29223"},
        {"with build, narrow", Utf8ToWString(GetVersionWithBuildNarrow()), L"3.77.29223"},
        {"triple of the running version", FormatVersionTriple(GetCurrentVersion()), L"3.77.29223"},
        {"with date", GetVersionWithDate(), L"3.77[2026-04-21]"},
        {"branch", GetBuildBranch(), L"stable"},
        {"triple of another version", FormatVersionTriple(VSoftwareVersion{4, 2, 105, L"http://x/4.2.105"}), L"4.2.105"},
        {"triple of the default record", FormatVersionTriple(VSoftwareVersion{}), L"3.0.0"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.text, c.expected);
    }
}

TEST(VersionTest, TheRunningVersionRecord)
{
    const VSoftwareVersion version = GetCurrentVersion();
    EXPECT_EQ(version.major, 3);
    EXPECT_EQ(version.minor, 77);
    EXPECT_EQ(version.patch, 29223);
    EXPECT_TRUE(version.url.empty());
}

TEST(VersionTest, VersionsAreOrderedByMajorMinorAndPatch)
{
    const VSoftwareVersion running{3, 77, 29223, L""};
    struct Case
    {
        VSoftwareVersion offer;
        bool newer;
    };
    const Case cases[] = {
        {{3, 78, 0, L"http://a/b.exe"}, true}, {{4, 0, 0, L""}, true},       {{3, 77, 29224, L""}, true},
        {{3, 77, 29223, L"x"}, false},         {{3, 76, 30000, L""}, false}, {{2, 99, 99999, L""}, false},
        {{3, 77, -1, L""}, false},             {{-4, 100, 0, L""}, false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(FormatVersionTriple(c.offer));
        EXPECT_EQ(running.IsOlderThan(c.offer), c.newer);
        EXPECT_FALSE(c.offer.IsOlderThan(c.offer));
    }
}

TEST(VersionTest, OnlyTheDefaultVersionIsUnknown)
{
    EXPECT_FALSE(VSoftwareVersion().IsKnown());
    EXPECT_FALSE((VSoftwareVersion{3, 0, 0, L"http://a/b.exe"}).IsKnown());
    EXPECT_TRUE((VSoftwareVersion{3, 0, 1, L""}).IsKnown());
    EXPECT_TRUE((VSoftwareVersion{3, 1, 0, L""}).IsKnown());
    EXPECT_TRUE((VSoftwareVersion{2, 0, 0, L""}).IsKnown());
    EXPECT_TRUE(GetCurrentVersion().IsKnown());
}
