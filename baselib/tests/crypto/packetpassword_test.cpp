#include "baselib/crypto/packetpassword.h"

#include "baselib/core/exception.h"
#include "baselib/settings/packetsaltwords.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <regex>
#include <set>
#include <stdexcept>
#include <string>

namespace
{
const std::string TRIP = "Трасса 1";
const std::string WAY = "Путь 2";
const std::string PACKAGE = "pkg_2024.zip";
const std::string DATE = "2024-03-05";

// SHA-256 of the four texts and the salt word, upper-cased in pairs: worked out apart from the
// program for the default words.
const char* const PASSWORD_FIRST_SALT =
    "71-27-C4-36-EE-7F-8D-9C-44-CF-38-C5-8B-93-D7-AD-81-BC-F2-00-88-70-73-BB-C7-54-C2-EB-B1-E1-C6-64";
const char* const PASSWORD_LAST_SALT =
    "65-24-0D-56-9F-B4-D0-92-50-57-81-90-39-12-03-85-B7-63-D2-4C-E0-DF-DD-AB-8D-98-54-BD-17-F8-0A-4F";
const char* const PASSWORD_OTHER_WORDS =
    "9D-C6-F7-37-BF-BB-DB-0E-79-0C-74-EB-C9-9A-20-36-66-9E-2C-DF-4E-15-32-54-F5-1E-BE-74-80-C9-FE-5B";

// Brings the default words back after a test that sets others.
class PacketPasswordTest : public testing::Test
{
protected:
    void TearDown() override { SetPacketSaltWords(PACKET_SALT_WORDS_DEFAULT); }
};
}

TEST_F(PacketPasswordTest, IsTheDigestOfTheTextsAndTheSaltWordInUpperCasePairs)
{
    EXPECT_EQ(MakePacketPassword(TRIP, WAY, PACKAGE, DATE, 0), PASSWORD_FIRST_SALT);
    EXPECT_EQ(MakePacketPassword(TRIP, WAY, PACKAGE, DATE, 4), PASSWORD_LAST_SALT);
    EXPECT_THROW(MakePacketPassword(TRIP, WAY, PACKAGE, DATE, 5), std::out_of_range);
}

TEST_F(PacketPasswordTest, AnyChangedTextChangesThePassword)
{
    const std::string same = MakePacketPassword(TRIP, WAY, PACKAGE, DATE, 2);
    EXPECT_EQ(MakePacketPassword(TRIP, WAY, PACKAGE, DATE, 2), same);
    EXPECT_NE(MakePacketPassword(TRIP + "x", WAY, PACKAGE, DATE, 2), same);
    EXPECT_NE(MakePacketPassword(TRIP, WAY + "x", PACKAGE, DATE, 2), same);
    EXPECT_NE(MakePacketPassword(TRIP, WAY, PACKAGE + "x", DATE, 2), same);
    EXPECT_NE(MakePacketPassword(TRIP, WAY, PACKAGE, "2024-03-06", 2), same);
    EXPECT_NE(MakePacketPassword(TRIP, WAY, PACKAGE, DATE, 3), same);
}

TEST_F(PacketPasswordTest, TheSaltWordsComeFromTheirSetting)
{
    SetPacketSaltWords("Other salt 5;second word;third word;fourth word;fifth word");
    EXPECT_EQ(MakePacketPassword(TRIP, WAY, PACKAGE, DATE, 0), PASSWORD_OTHER_WORDS);
    EXPECT_EQ(PacketSaltWords()[4], "fifth word");
    // A rejected text keeps the words in force.
    EXPECT_THROW(SetPacketSaltWords("short;second word;third word;fourth word;fifth word"), VException);
    EXPECT_EQ(MakePacketPassword(TRIP, WAY, PACKAGE, DATE, 0), PASSWORD_OTHER_WORDS);
    SetPacketSaltWords(PACKET_SALT_WORDS_DEFAULT);
    EXPECT_EQ(MakePacketPassword(TRIP, WAY, PACKAGE, DATE, 0), PASSWORD_FIRST_SALT);
}

TEST_F(PacketPasswordTest, ADrawnSaltWordGivesOneOfTheFivePasswordsOfTheStandardShape)
{
    std::set<std::string> candidates;
    for (std::size_t i = 0; i < PACKET_SALT_WORD_COUNT; ++i)
        candidates.insert(MakePacketPassword(TRIP, WAY, PACKAGE, DATE, i));
    ASSERT_EQ(candidates.size(), PACKET_SALT_WORD_COUNT);
    const std::regex shape("([0-9A-F]{2}-){31}[0-9A-F]{2}");
    std::set<std::string> drawn;
    // Forty draws all of one word out of five: about 1e-27.
    for (int i = 0; i < 40; ++i)
    {
        const std::string password = MakePacketPassword(TRIP, WAY, PACKAGE, DATE);
        EXPECT_EQ(password.size(), 95u);
        EXPECT_TRUE(std::regex_match(password, shape)) << password;
        EXPECT_EQ(candidates.count(password), 1u);
        drawn.insert(password);
    }
    EXPECT_GT(drawn.size(), 1u);
}

TEST_F(PacketPasswordTest, LeavesTheProcessRandomSequenceAsItWas)
{
    std::srand(4711);
    const int first = std::rand();
    const int second = std::rand();
    std::srand(4711);
    EXPECT_EQ(std::rand(), first);
    MakePacketPassword(TRIP, WAY, PACKAGE, DATE);
    EXPECT_EQ(std::rand(), second);
}

TEST(PacketSaltWords, Validation)
{
    struct Case
    {
        const char* text;
        bool valid;
    };
    const Case cases[] = {
        {PACKET_SALT_WORDS_DEFAULT, true},
        {"abcdef;ABCDEF;012345;a b c d;twenty chars exactly", true},
        {"abcdef;ABCDEF;012345;a b c d;twenty one chars here", false},
        {"abcdef;ABCDEF;012345;a b c d", false},
        {"abcdef;ABCDEF;012345;a b c d;abcdef;abcdef", false},
        {"abcdef;ABCDEF;012345;a b c d;abcde", false},
        {"abcdef;ABCDEF;012345;a-b-c-d;abcdef", false},
        {"abcdef;ABCDEF;012345;a b c d;abcdef;", false},
        {"abcdef;ABCDEF;012345;a b c d;abcd\xD0\x96", false},
        {"", false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(IsValidPacketSaltWords(c.text), c.valid);
    }
}

TEST(PacketSaltWords, TheEnvironmentOverridesTheDefaultAndAnInvalidTextIsRefusedWithoutShowingIt)
{
    ASSERT_EQ(unsetenv(PACKET_SALT_WORDS_VARIABLE), 0);
    EXPECT_EQ(PacketSaltWordsFromEnvironment()[0], "Kestrel 42 dune");
    ASSERT_EQ(setenv(PACKET_SALT_WORDS_VARIABLE, "Deploy one;Deploy two;Deploy three;Deploy four;Deploy five", 1), 0);
    EXPECT_EQ(PacketSaltWordsFromEnvironment()[2], "Deploy three");
    ASSERT_EQ(setenv(PACKET_SALT_WORDS_VARIABLE, "secretword;other", 1), 0);
    try
    {
        PacketSaltWordsFromEnvironment();
        ADD_FAILURE() << "an invalid text was accepted";
    }
    catch (const VException& error)
    {
        EXPECT_EQ(error.GetFullDescription().find(L"secretword"), std::wstring::npos);
        EXPECT_NE(error.GetFullDescription().find(L"SLEDIX_PACKET_SALT_WORDS"), std::wstring::npos);
    }
    try
    {
        SetPacketSaltWords("secretword;other");
        ADD_FAILURE() << "an invalid text was accepted";
    }
    catch (const VException& error)
    {
        EXPECT_EQ(error.GetFullDescription().find(L"secretword"), std::wstring::npos);
    }
    unsetenv(PACKET_SALT_WORDS_VARIABLE);
}
