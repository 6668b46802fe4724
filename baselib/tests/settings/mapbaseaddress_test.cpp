/*
 * Checks which addresses may serve as the base of map links, and the two ways to replace the
 * default: a setter and an environment variable. Both refuse an invalid address with a VException.
 * The address set and the variable are shared by the whole process, so the tests put back the
 * former and unset the latter.
 */
#include "baselib/settings/mapbaseaddress.h"

#include "baselib/core/exception.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

TEST(MapBaseAddress, Validation)
{
    struct Case
    {
        const char* address;
        bool valid;
    };
    // An accepted address is http or https, a host and an optional port, with nothing after them.
    // A colon needs digits behind it: 65535 passes, while an empty port, the six digits of 123456
    // and 80a do not. User names, blanks, line ends and non-ASCII hosts are refused as well.
    const Case cases[] = {
        {MAP_BASE_ADDRESS_DEFAULT, true},
        {"http://127.0.0.1:8080", true},
        {"http://127.0.0.1:65535", true},
        {"https://tile-server.example.org", true},
        {"http://localhost", true},
        {"", false},
        {"www.openstreetmap.org", false},
        {"ftp://www.openstreetmap.org", false},
        {"https://", false},
        // The page path is appended: a slash of its own would double it.
        {"https://www.openstreetmap.org/", false},
        {"https://www.openstreetmap.org/map", false},
        {"https://www.openstreetmap.org?mlat=1", false},
        {"https://www.openstreetmap.org#map", false},
        {"http://127.0.0.1:", false},
        {"http://127.0.0.1:123456", false},
        {"http://127.0.0.1:80a", false},
        {"http://user@127.0.0.1", false},
        {"http://open street map", false},
        {"https://www.openstreetmap.org\n", false},
        {"https://карта.рф", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(IsValidMapBaseAddress(c.address), c.valid) << '"' << c.address << '"';
}

TEST(MapBaseAddress, TheDefaultIsThePublicOpenStreetMapSite)
{
    EXPECT_STREQ(MAP_BASE_ADDRESS_DEFAULT, "https://www.openstreetmap.org");
}

TEST(MapBaseAddress, SetReplacesAndRejects)
{
    const std::string before = MapBaseAddress();
    EXPECT_TRUE(IsValidMapBaseAddress(before));
    // Refused for its missing scheme; the next check proves that a refused call leaves the address
    // in force untouched.
    EXPECT_THROW(SetMapBaseAddress("127.0.0.1:8080"), VException);
    EXPECT_EQ(MapBaseAddress(), before);
    SetMapBaseAddress("http://127.0.0.1:8080");
    EXPECT_EQ(MapBaseAddress(), "http://127.0.0.1:8080");
    SetMapBaseAddress(before);
    EXPECT_EQ(MapBaseAddress(), before);
}

TEST(MapBaseAddress, EnvironmentOverridesTheDefault)
{
    ASSERT_EQ(unsetenv(MAP_BASE_ADDRESS_VARIABLE), 0);
    EXPECT_EQ(MapBaseAddressFromEnvironment(), MAP_BASE_ADDRESS_DEFAULT);
    ASSERT_EQ(setenv(MAP_BASE_ADDRESS_VARIABLE, "http://127.0.0.1:9000", 1), 0);
    EXPECT_EQ(MapBaseAddressFromEnvironment(), "http://127.0.0.1:9000");
    ASSERT_EQ(setenv(MAP_BASE_ADDRESS_VARIABLE, "javascript:alert(1)", 1), 0);
    try
    {
        MapBaseAddressFromEnvironment();
        ADD_FAILURE() << "an invalid address was accepted";
    }
    catch (const VException& error)
    {
        // The details repeat the variable's name and the rejected value, so the message shows
        // which setting to correct.
        EXPECT_EQ(error.GetDetails(), L"SLEDIX_MAP_BASE_ADDRESS=javascript:alert(1)");
    }
    unsetenv(MAP_BASE_ADDRESS_VARIABLE);
}
