/*
 * Checks that an environment variable holding a positive decimal number replaces the log's default
 * record limit, and that other text throws. The variable belongs to the whole process, so it is
 * set before each read and unset at the end.
 */
#include "baselib/settings/logrecordlimit.h"

#include "baselib/core/exception.h"
#include "baselib/log/log.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>

TEST(LogRecordLimit, EnvironmentOverridesTheDefault)
{
    ASSERT_EQ(unsetenv(LOG_RECORD_LIMIT_VARIABLE), 0);
    EXPECT_EQ(LogRecordLimitFromEnvironment(), VLog::DEFAULT_RECORD_LIMIT);
    ASSERT_EQ(setenv(LOG_RECORD_LIMIT_VARIABLE, "250", 1), 0);
    EXPECT_EQ(LogRecordLimitFromEnvironment(), 250u);
    unsetenv(LOG_RECORD_LIMIT_VARIABLE);
}

TEST(LogRecordLimit, InvalidValuesAreRefusedByName)
{
    // strtoul alone would take "-5", "+5", " 5" and the 12 of "12x"; the last value does not fit
    // 64 bits and must be refused too.
    for (const char* value : {"", "0", "-5", "+5", " 5", "5 ", "12x", "1e5", "99999999999999999999999"})
    {
        ASSERT_EQ(setenv(LOG_RECORD_LIMIT_VARIABLE, value, 1), 0);
        try
        {
            LogRecordLimitFromEnvironment();
            ADD_FAILURE() << "accepted \"" << value << '"';
        }
        catch (const VException& error)
        {
            EXPECT_EQ(error.GetMessage(), L"Число записей журнала в памяти должно быть целым числом больше нуля");
            EXPECT_EQ(error.GetDetails(), L"SLEDIX_LOG_RECORD_LIMIT=" + std::wstring(value, value + std::strlen(value)));
        }
    }
    unsetenv(LOG_RECORD_LIMIT_VARIABLE);
}
