/*
 * Checks the form of the report integrity key and its replacement by a setter or an environment
 * variable. A key is exactly 16 printable ASCII characters, blanks included; anything else is
 * refused with a VException. The key in force is process-wide, so the setter's test restores it.
 */
#include "baselib/settings/reportintegritykey.h"

#include "baselib/core/exception.h"

#include <gtest/gtest.h>

#include <cstdlib>

TEST(ReportIntegrityKey, Validation)
{
    EXPECT_TRUE(IsValidReportIntegrityKey(REPORT_INTEGRITY_KEY_DEFAULT));
    EXPECT_TRUE(IsValidReportIntegrityKey("0123456789abcde~"));
    EXPECT_TRUE(IsValidReportIntegrityKey("with blanks 1234"));
    EXPECT_FALSE(IsValidReportIntegrityKey("short"));
    EXPECT_FALSE(IsValidReportIntegrityKey("0123456789abcdefg"));
    EXPECT_FALSE(IsValidReportIntegrityKey(std::string("0123456789abcde\t")));
    // Fourteen digits and letters plus one two-byte UTF-8 letter make 16 bytes, so the length is
    // right and only the non-ASCII bytes cause the refusal.
    EXPECT_FALSE(IsValidReportIntegrityKey("0123456789abcd\xD0\x96"));
}

TEST(ReportIntegrityKey, SetReplacesAndRejects)
{
    const std::string before = ReportIntegrityKey();
    EXPECT_EQ(before.size(), 16u);
    EXPECT_THROW(SetReportIntegrityKey("too short"), VException);
    EXPECT_EQ(ReportIntegrityKey(), before);
    SetReportIntegrityKey("AnotherKey-16chr");
    EXPECT_EQ(ReportIntegrityKey(), "AnotherKey-16chr");
    SetReportIntegrityKey(before);
}

TEST(ReportIntegrityKey, EnvironmentOverridesTheDefault)
{
    ASSERT_EQ(unsetenv(REPORT_INTEGRITY_KEY_VARIABLE), 0);
    EXPECT_EQ(ReportIntegrityKeyFromEnvironment(), REPORT_INTEGRITY_KEY_DEFAULT);
    ASSERT_EQ(setenv(REPORT_INTEGRITY_KEY_VARIABLE, "Installation-Key", 1), 0);
    EXPECT_EQ(ReportIntegrityKeyFromEnvironment(), "Installation-Key");
    ASSERT_EQ(setenv(REPORT_INTEGRITY_KEY_VARIABLE, "secret", 1), 0);
    try
    {
        ReportIntegrityKeyFromEnvironment();
        ADD_FAILURE() << "an invalid key was accepted";
    }
    catch (const VException& error)
    {
        // Unlike the map address, a rejected key must not be repeated in the error text, where it
        // could reach a log or a screen.
        EXPECT_EQ(error.GetDescription().find(L"secret"), std::wstring::npos);
    }
    unsetenv(REPORT_INTEGRITY_KEY_VARIABLE);
}
