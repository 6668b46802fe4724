/*
 * Checks which strings pass as a maker address, and how the stored address is set, refused and
 * cleared. The address outlives a single call, so the second test ends by setting it back to
 * empty.
 */
#include "uilib/databasedialogs/makeraddress.h"

#include "baselib/core/exception.h"

#include <gtest/gtest.h>

#include <cstdlib>

TEST(MakerAddress, Validation)
{
    struct VCase
    {
        const char* address;
        bool valid;
    };
    const VCase cases[] = {
        {"", true},
        {"https://example.org/instructions/fb3.html", true},
        {"http://127.0.0.1:8080/fb3?lang=ru", true},
        {"https://", false},
        {"example.org", false},
        {"ftp://example.org", false},
        {"https://example.org/two words", false},
        {"https://example.org\n", false},
        {"https://сайт.рф", false},
    };
    for (const VCase& test : cases)
        EXPECT_EQ(IsValidMakerAddress(test.address), test.valid) << '"' << test.address << '"';
}

TEST(MakerAddress, EmptyUnlessSetAndAnInvalidOneIsRefused)
{
    // An address from the environment would break the expectation of an empty start, so the test
    // steps aside then.
    if (std::getenv(MAKER_ADDRESS_VARIABLE))
        GTEST_SKIP() << "the environment sets the address";
    EXPECT_EQ(MakerAddress(), "");
    EXPECT_THROW(SetMakerAddress("example.org"), VException);
    // The refused value leaves the stored address as it was.
    EXPECT_EQ(MakerAddress(), "");
    SetMakerAddress("https://example.org/fb3");
    EXPECT_EQ(MakerAddress(), "https://example.org/fb3");
    SetMakerAddress("");
    EXPECT_EQ(MakerAddress(), "");
}
