#include "calclib/joints/rarailgaplist.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace
{
// A list in the state a successful load leaves it in.
class VLoadedRailgapList : public VRaRailgapList
{
public:
    VLoadedRailgapList()
    {
        for (std::uint64_t frame : {30u, 10u, 20u})
        {
            VRaRailgap joint;
            joint.SetFrameIndex(frame);
            joint.SetInt(L"zazor", static_cast<std::int64_t>(frame / 10));
            Add(joint);
        }
        frameCount = 100;
        loaded = true;
        status.clear();
    }
};
}

TEST(RaRailgapList, UnloadReturnsToTheNotLoadedState)
{
    VLoadedRailgapList list;
    ASSERT_TRUE(list.IsLoaded());
    ASSERT_EQ(list.GetCount(), 3u);
    list.Unload();
    EXPECT_FALSE(list.IsLoaded());
    EXPECT_EQ(list.GetCount(), 0u);
    EXPECT_EQ(list.GetFrameCount(), 0u);
    EXPECT_EQ(list.GetStatus(), L"Загрузка не производилась");
    EXPECT_THROW(list.GetItem(0), std::out_of_range);
}

TEST(RaRailgapList, RecordsKeepTheirValuesAndSortByFrame)
{
    VLoadedRailgapList list;
    std::vector<VRaRailgap> joints;
    for (std::size_t i = 0; i < list.GetCount(); ++i)
        joints.push_back(list.GetItem(i));
    std::sort(joints.begin(), joints.end(), VRaRailgap::IsBefore);
    EXPECT_EQ(joints.front().GetFrameIndex(), 10u);
    EXPECT_EQ(joints.front().GetInt(L"zazor", -1), 1);
    EXPECT_EQ(joints.back().GetFrameIndex(), 30u);
    EXPECT_EQ(list.GetText(), L"");
}
