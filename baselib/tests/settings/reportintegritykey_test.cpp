#include "baselib/settings/reportintegritykey.h"

#include "baselib/core/exception.h"

#include <gtest/gtest.h>

TEST(ReportIntegrityKey, Validation)
{
    EXPECT_TRUE(IsValidReportIntegrityKey(REPORT_INTEGRITY_KEY_DEFAULT));
    EXPECT_TRUE(IsValidReportIntegrityKey("0123456789abcde~"));
    EXPECT_TRUE(IsValidReportIntegrityKey("with blanks 1234"));
    EXPECT_FALSE(IsValidReportIntegrityKey("short"));
    EXPECT_FALSE(IsValidReportIntegrityKey("0123456789abcdefg"));
    EXPECT_FALSE(IsValidReportIntegrityKey(std::string("0123456789abcde\t")));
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
