/*
 * Checks a list of joints that are kept as named values and stored in a key/value block. A list is
 * either loaded or not, and that state steers the rest: Load leaves a loaded list as it is, Save
 * refuses one that is not loaded, and a failed load leaves it empty so that it can be tried again.
 * Joints past the trip's last frame are dropped on reading. The tests also cover copying joints
 * from another trip by coordinate and the typed access to a single joint.
 */
#include "calclib/joints/rarailgaplist.h"
#include "calclib/tests/lists/listfiletest.h"
#include "t6flib/datafile/statustexts.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <tuple>
#include <vector>

namespace
{
// A list in the state a successful load leaves it in.
class VLoadedRailgapList : public VRaRailgapList
{
public:
    VLoadedRailgapList()
    {
        // The frames are out of order on purpose, for the sorting test. Each joint's value is its
        // frame divided by 10, which shows whether values stay with their joint.
        for (std::uint64_t frame : {30u, 10u, 20u})
        {
            VRaRailgap joint;
            joint.SetFrameIndex(frame);
            joint.SetInt(L"zazor", static_cast<std::int64_t>(frame / 10));
            Add(joint);
        }
        // Sets the inherited state directly, so no file is needed to get a loaded list.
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
    // Reading past the end throws, so callers have to check the count first.
    EXPECT_THROW(list.GetItem(0), std::out_of_range);
}

TEST(RaRailgapList, RecordsKeepTheirValuesAndSortByFrame)
{
    VLoadedRailgapList list;
    std::vector<VRaRailgap> joints;
    for (std::size_t i = 0; i < list.GetCount(); ++i)
        joints.push_back(list.GetItem(i));
    // Sorts a copy of the joints; the list itself is left in the order of adding.
    std::sort(joints.begin(), joints.end(), VRaRailgap::IsBefore);
    EXPECT_EQ(joints.front().GetFrameIndex(), 10u);
    EXPECT_EQ(joints.front().GetInt(L"zazor", -1), 1);
    EXPECT_EQ(joints.back().GetFrameIndex(), 30u);
    EXPECT_EQ(list.GetText(), L"");
}

namespace
{
constexpr std::int32_t RAILGAP_BLOCK = 300;
// Valid frames are 0 to 999, so a joint at frame 1000 is the first one out of range.
constexpr std::uint64_t FRAMES = 1000;

class RaRailgapBlockTest : public VListFileTest
{
protected:
    // Joints as the import leaves them in the stored form: the third lies past the trip's end, the
    // last has no "index" entry and lies at frame 0.
    void WriteJoints()
    {
        // Keys are the joint's number, a dot and the value's name. The number of joints is set
        // separately from the entries.
        VMultiData store;
        store.SetInt(L"0.index", 40);
        store.SetString(L"0.gapid", L"стык-1");
        store.SetDouble(L"0.m", 345.5);
        store.SetInt(L"0.left", 1);
        store.SetInt(L"1.index", 999);
        store.SetInt(L"1.zazor", 12);
        store.SetInt(L"2.index", 1000);
        store.SetInt(L"2.zazor", 13);
        store.SetInt(L"3.bolt", 2);
        store.SetRecCount(4);
        ASSERT_TRUE(store.Save(file, RAILGAP_BLOCK));
    }

    // The third joint expected here is number 3 of the store, as number 2 is dropped on reading.
    // It has no frame entry and so lands on frame 0, which is a valid frame.
    void ExpectJoints(const VRaRailgapList& list)
    {
        ASSERT_EQ(list.GetCount(), 3u);
        EXPECT_EQ(list.GetItem(0).GetFrameIndex(), 40u);
        EXPECT_EQ(list.GetItem(0).GetString(L"gapid", L""), L"стык-1");
        EXPECT_EQ(list.GetItem(0).GetDouble(L"m", 0), 345.5);
        EXPECT_EQ(list.GetItem(0).GetInt(L"left", 0), 1);
        EXPECT_EQ(list.GetItem(1).GetFrameIndex(), 999u);
        EXPECT_EQ(list.GetItem(1).GetInt(L"zazor", 0), 12);
        EXPECT_EQ(list.GetItem(2).GetFrameIndex(), 0u);
        EXPECT_EQ(list.GetItem(2).GetInt(L"bolt", 0), 2);
    }

    // A refused load has to reset the joints, the frame count and the loaded flag together,
    // leaving just the status to tell the reason.
    void ExpectNotLoaded(const VRaRailgapList& list, const std::wstring& status)
    {
        EXPECT_FALSE(list.IsLoaded());
        EXPECT_EQ(list.GetCount(), 0u);
        EXPECT_EQ(list.GetFrameCount(), 0u);
        EXPECT_EQ(list.GetStatus(), status);
    }
};

TEST_F(RaRailgapBlockTest, JointsRoundTripWithTheirFrames)
{
    WriteJoints();
    VRaRailgapList list;
    ASSERT_TRUE(list.Load(file, RAILGAP_BLOCK, FRAMES));
    EXPECT_TRUE(list.IsLoaded());
    EXPECT_EQ(list.GetStatus(), L"");
    EXPECT_EQ(list.GetFrameCount(), FRAMES);
    ExpectJoints(list);
    EXPECT_THROW(list.GetItem(3), std::out_of_range);
    ExpectJoints(list);

    // the frame, not the "index" entry the joint carries, is what is written
    list.GetItem(1).SetFrameIndex(500);
    ASSERT_TRUE(list.Save(file, RAILGAP_BLOCK));
    EXPECT_EQ(list.GetStatus(), L"");
    VMultiData stored;
    ASSERT_TRUE(stored.Load(file, RAILGAP_BLOCK));
    // The joints are numbered anew on saving: the former number 3 is now number 2, and its frame 0
    // is written out although it had no entry before.
    EXPECT_EQ(stored.GetRecCount(), 3);
    EXPECT_EQ(stored.GetInt(L"1.index", -1), 500);
    EXPECT_EQ(stored.GetInt(L"2.index", -1), 0);
    EXPECT_EQ(stored.GetString(L"0.gapid", L""), L"стык-1");
    EXPECT_EQ(stored.GetInt(L"2.bolt", 0), 2);
    EXPECT_FALSE(stored.Has(L"3.zazor"));

    VRaRailgapList again;
    ASSERT_TRUE(again.Load(file, RAILGAP_BLOCK, FRAMES));
    ASSERT_EQ(again.GetCount(), 3u);
    EXPECT_EQ(again.GetItem(1).GetFrameIndex(), 500u);
    EXPECT_EQ(again.GetItem(1).GetInt(L"zazor", 0), 12);
    EXPECT_EQ(again.GetItem(0).GetString(L"gapid", L""), L"стык-1");

    // the same from a block read out of the file; a loaded list is rebuilt
    VDataBlock block;
    ASSERT_TRUE(block.Load(file, RAILGAP_BLOCK, true));
    // Unlike Load, Read replaces the contents of a loaded list. The frames are 40, 500 and 0, so a
    // trip of 100 frames keeps the first and the last.
    ASSERT_TRUE(again.Read(block, 100));
    ASSERT_EQ(again.GetCount(), 2u);
    EXPECT_EQ(again.GetItem(1).GetFrameIndex(), 0u);
    EXPECT_EQ(again.GetFrameCount(), 100u);
}

TEST_F(RaRailgapBlockTest, LoadedListIsNotReadAgain)
{
    WriteJoints();
    VRaRailgapList list;
    ASSERT_TRUE(list.Load(file, RAILGAP_BLOCK, FRAMES));
    // The block now holds bytes that are no list of joints. Load still succeeds because it returns
    // the joints already held without reading the file.
    WriteRaw(RAILGAP_BLOCK, 1, 3, "abc");
    EXPECT_TRUE(list.Load(file, RAILGAP_BLOCK, FRAMES));
    ExpectJoints(list);
}

TEST_F(RaRailgapBlockTest, DamagedBlocksLeaveTheListEmptyAndNotLoaded)
{
    WriteJoints();
    const std::string stored = StoredBytes(RAILGAP_BLOCK);
    VDataBlock block;
    ASSERT_TRUE(block.Load(file, RAILGAP_BLOCK, true));
    const auto entries = static_cast<std::uint32_t>(block.GetRecordCount());

    // Both blocks have intact entries but a joint count that cannot be right: far more joints than
    // entries, and a negative number. Block 301 is a scratch place, and its bytes are taken after
    // the first save because the second one overwrites them.
    VMultiData overCounted;
    overCounted.SetInt(L"0.index", 1);
    overCounted.SetRecCount(1'000'000'000'000);
    ASSERT_TRUE(overCounted.Save(file, 301));
    const std::string manyJoints = StoredBytes(301);
    overCounted.SetRecCount(-1);
    ASSERT_TRUE(overCounted.Save(file, 301));
    const std::string negativeCount = StoredBytes(301);

    // Each row gives the entry count, the record size, the bytes, whether the block is marked as
    // key/value, and the expected status. The cases after the first keep the key/value form and
    // break either the bytes, the entry count or the joint count.
    const std::vector<std::tuple<std::uint32_t, std::uint32_t, std::string, bool, std::wstring>> damaged = {
        // not a key/value block: the fixed records of the joint system are not read
        {4, 256, std::string(1024, '\0'), false, statustext::BAD_VERSION_OR_RECORD_SIZE},
        {entries, 0, stored.substr(0, stored.size() - 1), true, statustext::BAD_RECORD},
        {entries + 1, 0, stored, true, statustext::BAD_RECORD},
        {0xFFFFFFFF, 0, stored, true, statustext::BAD_RECORD},
        {2, 0, manyJoints, true, statustext::BAD_RECORD},
        {2, 0, negativeCount, true, statustext::BAD_RECORD},
    };
    for (const auto& [count, size, data, keyValue, status] : damaged)
    {
        WriteRaw(RAILGAP_BLOCK, count, size, data, keyValue);
        VRaRailgapList list;
        EXPECT_FALSE(list.Load(file, RAILGAP_BLOCK, FRAMES));
        ExpectNotLoaded(list, status);
    }

    VRaRailgapList list;
    EXPECT_FALSE(list.Load(file, 302, FRAMES));
    ExpectNotLoaded(list, L"Отсутствует блок данных в файле");
    // a failed load is tried again
    WriteRaw(RAILGAP_BLOCK, entries, 0, stored, true);
    ASSERT_TRUE(list.Load(file, RAILGAP_BLOCK, FRAMES));
    ExpectJoints(list);
}

TEST_F(RaRailgapBlockTest, OnlyALoadedListIsWrittenAndAnEmptyOneStaysLoadable)
{
    VRaRailgapList list;
    // Adding a joint does not make a list loaded. Saving is refused, so a list that was not read
    // from the file cannot replace the joints stored there.
    VRaRailgap joint;
    joint.SetFrameIndex(5);
    list.Add(joint);
    EXPECT_FALSE(list.Save(file, RAILGAP_BLOCK));
    EXPECT_EQ(list.GetStatus(), L"Загрузка не производилась");
    EXPECT_FALSE(HasBlock(RAILGAP_BLOCK));

    WriteJoints();
    ASSERT_TRUE(list.Load(file, RAILGAP_BLOCK, FRAMES));
    list.Clear();
    // An emptied list is written as a block with no joints, not removed, so the next load succeeds
    // with a count of 0 instead of reporting a missing block.
    ASSERT_TRUE(list.Save(file, RAILGAP_BLOCK));
    VRaRailgapList empty;
    ASSERT_TRUE(empty.Load(file, RAILGAP_BLOCK, FRAMES));
    EXPECT_TRUE(empty.IsLoaded());
    EXPECT_EQ(empty.GetCount(), 0u);
}
}

TEST(RaRailgapList, CopyKeepsTheJointsOnThisTripWithTheirFramesTranslated)
{
    // The other trip covers 100..109 m, this one 105..114 m.
    const auto coordinates = [](double first) {
        VTemplateParameter<double> coord;
        coord.Create(10, 0, 0.0);
        for (std::size_t i = 0; i < 10; ++i)
            coord.GetItem(i) = first + static_cast<double>(i);
        return coord;
    };
    const VTemplateParameter<double> other = coordinates(100);
    const VTemplateParameter<double> own = coordinates(105);
    // The source is not marked as loaded, and copying from it works all the same.
    VRaRailgapList source;
    for (std::uint64_t frame : {2u, 6u, 9u})
    {
        VRaRailgap joint;
        joint.SetFrameIndex(frame);
        // Holds the frame on the other trip, so each joint can be recognised after its frame has
        // been translated.
        joint.SetString(L"gapid", std::to_wstring(frame));
        source.Add(joint);
    }
    VLoadedRailgapList list;
    // The own coordinates come first, then those of the source. Frames 2, 6 and 9 lie at 102, 106
    // and 109 m; 102 is before this trip's start at 105 and is dropped, while the others become
    // frames 1 and 4. The three joints and the frame count held before are replaced.
    ASSERT_TRUE(list.CopyFrom(source, own, other));
    EXPECT_TRUE(list.IsLoaded());
    EXPECT_EQ(list.GetFrameCount(), 10u);
    ASSERT_EQ(list.GetCount(), 2u);
    EXPECT_EQ(list.GetItem(0).GetFrameIndex(), 1u);
    EXPECT_EQ(list.GetItem(0).GetString(L"gapid", L""), L"6");
    EXPECT_EQ(list.GetItem(1).GetFrameIndex(), 4u);
    EXPECT_EQ(list.GetItem(1).GetString(L"gapid", L""), L"9");
}

TEST(RaRailgap, NamedValuesWithTheirDefaults)
{
    VRaRailgap joint;
    EXPECT_FALSE(joint.GetLeft());
    EXPECT_FALSE(joint.HasLeft());
    struct VCase
    {
        std::int64_t stored;
        bool left;
    };
    // A stored 0 reads as false but still counts as present, so HasLeft tells it from a value that
    // was not set.
    for (const VCase& c : {VCase{1, true}, VCase{0, false}})
    {
        joint.SetInt(L"left", c.stored);
        EXPECT_EQ(joint.GetLeft(), c.left) << c.stored;
        EXPECT_TRUE(joint.HasLeft());
    }
    // The setters write the same named values that GetInt and its kin read; a flag is stored as
    // the integer 1.
    joint.SetSneg(true);
    joint.SetM(12.5);
    joint.SetBolt(2);
    joint.SetString(L"zazor", L"12");
    EXPECT_EQ(joint.GetInt(L"sneg", -1), 1);
    EXPECT_TRUE(joint.GetSneg());
    EXPECT_DOUBLE_EQ(joint.GetM(), 12.5);
    EXPECT_EQ(joint.GetBolt(), 2);
    // A value of another type reads as the type's default, yet counts as present.
    EXPECT_EQ(joint.GetZazor(), 0);
    EXPECT_TRUE(joint.HasZazor());
    EXPECT_EQ(joint.GetGapId(), L"");
    EXPECT_FALSE(joint.HasGapId());
    EXPECT_DOUBLE_EQ(joint.GetLatitude(), 0);
}
