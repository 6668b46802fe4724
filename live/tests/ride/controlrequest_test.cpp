/*
 * Pins the starting state of a control request: this machine's adapter description, empty texts
 * and database id, command -1, sufficient set.
 */
#include "live/ride/controlrequest.h"

#include <gtest/gtest.h>

TEST(ControlRequestTest, ANewRequestNamesThisMachineAndWantsEverything)
{
    const VControlRequest request;
    EXPECT_EQ(request.ids.adapterId, DescribeNetworkAdapters());
    EXPECT_TRUE(request.ids.secondText.empty());
    EXPECT_TRUE(request.ids.thirdText.empty());
    EXPECT_TRUE(request.databaseId.empty());
    EXPECT_EQ(request.command, -1);
    EXPECT_TRUE(request.sufficient);
}
