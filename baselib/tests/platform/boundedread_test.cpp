/*
 * Checks that ReadUpTo returns the whole stream or nothing: content longer than the bound is
 * refused, not cut.
 */
#include "baselib/platform/boundedread.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>

TEST(BoundedReadTest, BytesUpToTheBoundAreReadAndOneMoreRefusesThem)
{
    // More than one buffer of the reader, so that the bound holds across its reads.
    const std::string bytes(70000, 'x');
    struct VCase
    {
        std::uintmax_t bound;
        bool read;
    };
    for (const VCase& c : {VCase{70000, true}, VCase{69999, false}, VCase{0, false}})
    {
        std::istringstream stream(bytes);
        const std::optional<std::string> result = ReadUpTo(stream, c.bound);
        EXPECT_EQ(result.has_value(), c.read) << c.bound;
        if (result)
            EXPECT_EQ(*result, bytes);
    }
    std::istringstream empty("");
    // An empty stream fits a bound of 0 and gives an empty string, which differs from no result.
    EXPECT_EQ(ReadUpTo(empty, 0), std::optional<std::string>(""));
}

TEST(BoundedReadTest, AFailedReadGivesNone)
{
    std::istringstream stream("abc");
    // Three bytes would fit the bound, so only the stream's error explains the missing result.
    stream.setstate(std::ios::badbit);
    EXPECT_EQ(ReadUpTo(stream, 10), std::nullopt);
}
