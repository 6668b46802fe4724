#include "live/ridethread/fragmentids.h"

#include <gtest/gtest.h>

#include <vector>

TEST(FragmentIdentifiersTest, EveryFragmentOfARideGetsAnIdentifierOfItsOwn)
{
    struct VCase
    {
        std::time_t now;
        const wchar_t* expected;
    };
    // 100 s is "2s" in base 36, 200 s "5k".
    const std::vector<VCase> cases = {
        {100, L"2s"},
        // A restart within the same second.
        {100, L"2t"},
        // The clock stepped back.
        {99, L"2u"},
        // The clock passed the seconds given: its own second again.
        {200, L"5k"},
        {201, L"5l"},
    };
    VFragmentIdentifiers ids;
    for (const VCase& c : cases)
        EXPECT_EQ(ids.Next(c.now), c.expected) << c.now;
}
