#include "calclib/joints/jointdefects.h"

#include "calclib/parameters/parametercodes.h"
#include "calclib/parameters/parameterregistry.h"
#include "calclib/synthetic/synthetictrip.h"
#include "calclib/tests/lists/listfiletest.h"
#include "t6flib/datafile/statustexts.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace {

constexpr std::uint32_t SIGNATURE = 0xABECAE09;

// One stored record: the signature, the frame, the side, the eleven codes 1..11 plus `base`, and
// 20 reserved bytes filled with `reserved`.
std::string Record(std::uint32_t frame, std::int32_t side, std::int32_t base, char reserved = 0,
                   std::uint32_t signature = SIGNATURE)
{
    std::string bytes = Bytes(signature, frame, side);
    for (std::int32_t i = 1; i <= 11; ++i)
        bytes += Bytes(base + i);
    return bytes + std::string(20, reserved);
}

// The record Record(frame, side, base) reads into.
VJointDefects Defects(std::int64_t frame, std::int32_t side, std::int32_t base)
{
    return {frame,    side,     base + 1, base + 2, base + 3,  base + 4, base + 5,
            base + 6, base + 7, base + 8, base + 9, base + 10, base + 11};
}

} // namespace

TEST(JointDefects, NewRecordHasTheDefaultCodes)
{
    const VJointDefects defects;
    EXPECT_EQ(defects.frameIndex, -1);
    EXPECT_EQ(defects.side, 0);
    EXPECT_EQ(defects.lostBolts, 1);
    EXPECT_EQ(defects.insuffExcessBallast, 1);
    const VJointDefects zeroes{-1, 0, 0, 1, 0, 0, 0, 0, 0, 1, 0, 0, 0};
    EXPECT_EQ(defects, zeroes);
    EXPECT_FALSE(defects.IsValid());
}

TEST(JointDefects, ValidOnlyWithASideAndAFrame)
{
    const struct
    {
        std::int64_t frame;
        std::int32_t side;
        bool valid;
    } cases[] = {{0, -1, true}, {4294967294, 1, true}, {17, 0, false}, {4294967295, 1, false}, {-1, -1, false}};
    for (const auto& c : cases)
    {
        VJointDefects defects;
        defects.frameIndex = c.frame;
        defects.side = c.side;
        EXPECT_EQ(defects.IsValid(), c.valid) << c.frame << " " << c.side;
    }
}

namespace {

// Trip files of the synthetic writer with a block of joint defects as given.
class JointDefectsFileTest : public VListFileTest
{
protected:
    static constexpr std::uint64_t FRAMES = 400;

    std::int32_t BlockType() const { return GetParameterBlockType(JOINT_DEFECTS); }

    // A short trip whose block 238 holds the bytes as records of the given size.
    void WriteTrip(const std::string& bytes, std::uint64_t recordSize = VJointDefectsList::RECORD_SIZE)
    {
        VSyntheticTripSpec spec;
        spec.length = FRAMES * syntheticFrameStep;
        spec.codes = {ABS_COORD};
        spec.recordBlocks[static_cast<std::uint32_t>(BlockType())] = {recordSize, 1, bytes};
        file.Close();
        const std::wstring name = Path("defects.t6f");
        WriteSyntheticTrip(name, spec);
        file.Open(name, VMappedFile::MODE_READ_WRITE);
    }
};

} // namespace

TEST_F(JointDefectsFileTest, RecordsRoundTripWithTheirCodesAndAMissingFrame)
{
    // The reserved bytes of the file are skipped on reading and written as zeroes.
    WriteTrip(Record(120, -1, 0, 'x') + Record(0xFFFFFFFF, 1, 100) + Record(5000, 1, -20));
    VJointDefectsList list;
    ASSERT_TRUE(list.Load(file, BlockType(), FRAMES)) << list.GetStatus();
    EXPECT_TRUE(list.IsLoaded());
    EXPECT_EQ(list.GetStatus(), L"");
    EXPECT_EQ(list.GetFrameCount(), FRAMES);
    // Every stored record is kept, also those past the trip's end: a save must not lose them.
    ASSERT_EQ(list.GetCount(), 3u);
    EXPECT_EQ(list.GetItem(0), Defects(120, -1, 0));
    EXPECT_EQ(list.GetItem(1), Defects(4294967295, 1, 100));
    EXPECT_FALSE(list.GetItem(1).IsValid());
    EXPECT_EQ(list.GetItem(2), Defects(5000, 1, -20));

    // A record made in memory with no frame goes out as -1 and comes back as 4294967295.
    VJointDefects fresh;
    fresh.side = -1;
    fresh.snowJoint = 1;
    list.Add(fresh);
    ASSERT_TRUE(list.Save(file, BlockType())) << list.GetStatus();
    const std::string expected = Record(120, -1, 0) + Record(0xFFFFFFFF, 1, 100) + Record(5000, 1, -20) +
                                 Bytes(SIGNATURE, -1, -1, 0, 1, 0, 0, 0, 0, 0, 1, 1, 0, 0) + std::string(20, '\0');
    EXPECT_EQ(StoredBytes(BlockType()), expected);
    VDataBlock block;
    ASSERT_TRUE(block.Load(file, 238, true));
    EXPECT_EQ(block.GetBlockType(), 238);
    EXPECT_EQ(block.GetElementType(), 10);
    EXPECT_EQ(block.GetRecordSize(), 76u);
    EXPECT_EQ(block.GetRecordCount(), 4u);
    EXPECT_EQ(block.GetParameterCode(), 1);
    EXPECT_FALSE(block.IsPacked());
    block.Clear();
    VDataBlock::Release(file, 238);

    VJointDefectsList again;
    ASSERT_TRUE(again.Load(file, BlockType(), FRAMES));
    ASSERT_EQ(again.GetCount(), 4u);
    EXPECT_EQ(again.GetItem(2), list.GetItem(2));
    fresh.frameIndex = 4294967295;
    EXPECT_EQ(again.GetItem(3), fresh);
}

TEST_F(JointDefectsFileTest, DamagedBlocksAreRefusedWhole)
{
    const std::string good = Record(10, -1, 0) + Record(20, 1, 0);
    const struct
    {
        const char* name;
        std::string bytes;
        std::uint64_t recordSize;
        std::wstring status;
    } cases[] = {
        {"signature of a later record", good + Record(30, 1, 0, 0, 0xABECAE08), 76, statustext::BAD_RECORD},
        {"signature of the first record", Record(30, 1, 0, 0, 0) + good, 76, statustext::BAD_RECORD},
        {"record size", good + std::string(4, '\0'), 80, statustext::BAD_VERSION_OR_RECORD_SIZE},
        {"truncated last record", good + Record(30, 1, 0).substr(0, 40), 76, statustext::BAD_VERSION_OR_RECORD_SIZE},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        WriteTrip(c.bytes, c.recordSize);
        VJointDefectsList list;
        EXPECT_FALSE(list.Load(file, BlockType(), FRAMES));
        EXPECT_EQ(list.GetStatus(), c.status);
        EXPECT_FALSE(list.IsLoaded());
        EXPECT_EQ(list.GetCount(), 0u);
        // A refused list writes nothing over the stored block.
        EXPECT_FALSE(list.Save(file, BlockType()));
        EXPECT_EQ(StoredBytes(BlockType()), c.bytes);
    }
}

TEST_F(JointDefectsFileTest, MissingBlockAndEmptyList)
{
    WriteTrip(Record(10, -1, 0));
    file.DeleteBlock(static_cast<std::uint64_t>(file.FindBlock(BlockType(), 0)));
    VJointDefectsList list;
    EXPECT_FALSE(list.Load(file, BlockType(), FRAMES));
    EXPECT_EQ(list.GetStatus(), statustext::MISSING_BLOCK);

    // A loaded list emptied by its user removes the block.
    WriteTrip(Record(10, -1, 0));
    ASSERT_TRUE(list.Load(file, BlockType(), FRAMES));
    list.Clear();
    ASSERT_TRUE(list.Save(file, BlockType()));
    EXPECT_FALSE(HasBlock(BlockType()));
}
