/*
 * Checks how a list of complex joints goes to and from block 237, whose records take 128 bytes
 * each. The list holds two things side by side: joints added to it, and records read or copied
 * into it. WriteBlock turns the joints into records when there are some and otherwise writes the
 * held records back. The fixture gives the same two joints both as objects and as hand-laid bytes,
 * so writing and reading are checked against one expected image.
 */
#include "calclib/joints/complexjoint.h"

#include "calclib/aprinfo/aprinfo.h"
#include "calclib/parameters/parametercodes.h"
#include "calclib/parameters/parameterregistry.h"
#include "calclib/tests/fixtures/situationfixture.h"
#include "calclib/tests/lists/listfiletest.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <deque>
#include <string>
#include <vector>

namespace {

constexpr std::uint32_t SIGNATURE = 0xABECAE08;
// What the kind fields of an absent rail hold in the stored record. It differs from -1, which a
// present rail may store, as the left overlay kind of the second joint does.
constexpr std::int32_t NOT_WRITTEN = 12345678;

// A rail with a gap of the given kinds and steps.
VJointObservation Rail(std::int64_t frame, std::uint32_t dpp, double coordinate, std::int32_t gapType,
                       std::int32_t braceType, std::int32_t overlayType, float vertStep, float horStep)
{
    VJointObservation rail;
    rail.frameIndex = frame;
    rail.gap = 6;
    rail.dpp = dpp;
    rail.coordinate = coordinate;
    rail.gapType = gapType;
    rail.braceType = braceType;
    rail.overlayType = overlayType;
    rail.vertStep = vertStep;
    rail.horStep = horStep;
    return rail;
}

// The stored record: signature, DPP, sleeper kind, six kinds, four steps and 76 reserved bytes.
std::string Record(std::uint32_t dpp, std::int32_t crosstie, std::int32_t leftGap, std::int32_t rightGap,
                   std::int32_t leftBrace, std::int32_t rightBrace, std::int32_t leftOverlay,
                   std::int32_t rightOverlay, float leftVert, float leftHor, float rightVert, float rightHor,
                   char reserved = 0, std::uint32_t signature = SIGNATURE)
{
    // Thirteen fields of four bytes make 52, and the 76 reserved bytes bring the record to 128.
    // The steps are float parameters, so a plain -1 from a caller is stored as -1.0f and not as an
    // integer.
    return Bytes(signature, dpp, crosstie, leftGap, rightGap, leftBrace, rightBrace, leftOverlay, rightOverlay,
                 leftVert, leftHor, rightVert, rightHor) +
           std::string(76, reserved);
}

class ComplexJointRecordTest : public VListFileTest
{
protected:
    // Looked up in the registry, while the golden block test also loads 237 outright, so the two
    // have to agree.
    static std::int32_t BlockType() { return GetParameterBlockType(COMPLEX_JOINTS); }

    void WriteBlock(const std::string& bytes, std::uint32_t count)
    {
        WriteVersioned(BlockType(), 1, count, 128, bytes);
    }

    // Two joints: one of both rails at DPP 700 and 650, one of the left rail only, whose absent
    // right rail still carries steps.
    VComplexJointList TwoJoints() const
    {
        VComplexJointList list;
        VComplexJoint both(Rail(10, 700, 100, JOINT_KIND_BOLTED, 3, 2, 1.5f, 2.25f),
                           Rail(12, 650, 101, JOINT_KIND_INSULATED, 5, 1, -1, 0.5f), aprinfo);
        both.SetCrosstieType(17);
        VJointObservation absent = VJointObservation::Absent();
        absent.vertStep = 3;
        VComplexJoint leftOnly(Rail(40, 900, 400, JOINT_KIND_WELDED, 7, -1, -1, -1), absent, aprinfo);
        leftOnly.SetCrosstieType(3);
        // The joint at frame 40 goes in first, yet the tests find the one at frames 10 and 12 at
        // index 0. The order of the output thus comes from the list and not from the calls.
        list.Add(leftOnly);
        list.Add(both);
        return list;
    }

    static std::string TwoJointsBytes()
    {
        // The gap kinds bolted, insulated and welded are stored as 0, 1 and 2. The first record
        // takes DPP 650, the smaller of 700 and 650; the second takes 900 from its present rail.
        return Record(650, 17, 0, 1, 3, 5, 2, 1, 1.5f, 2.25f, -1, 0.5f) +
               Record(900, 3, 2, NOT_WRITTEN, 7, NOT_WRITTEN, -1, NOT_WRITTEN, -1, -1, 3, -1);
    }

    VAprinfo aprinfo = VSituationTestWay::Make();
};

} // namespace

TEST_F(ComplexJointRecordTest, JointsAreWrittenAsTheGoldenBlock)
{
    VComplexJointList list = TwoJoints();
    ASSERT_TRUE(list.WriteBlock(file)) << list.GetMessage();
    EXPECT_EQ(StoredBytes(BlockType()), TwoJointsBytes());

    VDataBlock block;
    ASSERT_TRUE(block.Load(file, 237, true));
    EXPECT_EQ(block.GetBlockType(), 237);
    EXPECT_EQ(block.GetElementType(), 10);
    EXPECT_EQ(block.GetRecordSize(), 128u);
    EXPECT_EQ(block.GetRecordCount(), 2u);
    EXPECT_EQ(block.GetDataSize(), 256u);
    EXPECT_EQ(block.GetParameterCode(), 1);
    EXPECT_FALSE(block.IsPacked());
    EXPECT_FALSE(block.HasExtraValue());
}

TEST_F(ComplexJointRecordTest, RecordOfAJoint)
{
    const VComplexJointList list = TwoJoints();
    const VComplexJointRecord both(list.GetItem(0));
    EXPECT_EQ(both.dpp, 650u) << "the smaller DPP of the rails";
    EXPECT_EQ(both.crosstieType, 17);
    EXPECT_EQ(both.leftGapType, 0);
    EXPECT_EQ(both.rightOverlayType, 1);
    const VComplexJointRecord leftOnly(list.GetItem(1));
    EXPECT_EQ(leftOnly.rightGapType, NOT_WRITTEN);
    EXPECT_EQ(leftOnly.rightBraceType, NOT_WRITTEN);
    EXPECT_EQ(leftOnly.rightOverlayType, NOT_WRITTEN);
    EXPECT_FLOAT_EQ(leftOnly.rightVertStep, 3) << "steps are written for an absent rail too";
    EXPECT_EQ(leftOnly.leftOverlayType, -1);
}

TEST_F(ComplexJointRecordTest, ReadBlockAppendsTheStoredRecords)
{
    // The reserved bytes are skipped on reading.
    WriteBlock(TwoJointsBytes() + Record(5, 1, 2, 2, 9, 10, 1, 2, 0, 0, 4.5f, 1, 'x'), 3);
    VComplexJointList list;
    ASSERT_TRUE(list.ReadBlock(file)) << list.GetMessage();
    ASSERT_EQ(list.GetRecords().size(), 3u);
    // The right rail's three kinds are left at their defaults, so the comparison also shows that a
    // new record starts with NOT_WRITTEN in them.
    VComplexJointRecord expected;
    expected.dpp = 900;
    expected.crosstieType = 3;
    expected.leftGapType = 2;
    expected.leftBraceType = 7;
    expected.leftOverlayType = -1;
    expected.leftVertStep = -1;
    expected.leftHorStep = -1;
    expected.rightVertStep = 3;
    expected.rightHorStep = -1;
    EXPECT_EQ(list.GetRecords()[1], expected);
    const VComplexJointRecord& last = list.GetRecords()[2];
    EXPECT_EQ(last.dpp, 5u);
    EXPECT_EQ(last.crosstieType, 1);
    EXPECT_EQ(last.rightBraceType, 10);
    EXPECT_EQ(last.rightOverlayType, 2);
    EXPECT_FLOAT_EQ(last.rightVertStep, 4.5f);
    EXPECT_EQ(list.GetCount(), 0u) << "reading builds no joints";

    // A second read appends.
    ASSERT_TRUE(list.ReadBlock(file));
    EXPECT_EQ(list.GetRecords().size(), 6u);
}

TEST_F(ComplexJointRecordTest, ReadBlockRefusesAMissingOrDamagedBlock)
{
    VComplexJointList list;
    EXPECT_FALSE(list.ReadBlock(file));
    EXPECT_EQ(list.GetMessage(), L"В файле отсутствует комплексная оценка стыка");

    const std::string good = TwoJointsBytes();
    // In the first case two good records come before the bad one and must not survive it. Cut at
    // 200 bytes, the second record still has its 52 bytes of fields and lacks only reserved ones,
    // and is refused all the same. With a record size of 64 the count is 4, so the 256 bytes fit
    // and the size alone is wrong.
    const struct
    {
        const char* name;
        std::string bytes;
        std::uint32_t count;
        std::uint32_t recordSize;
    } cases[] = {
        {"signature of record 3", good + Record(5, 1, 0, 0, 3, 3, 2, 2, -1, -1, -1, -1, 0, 0xABECAE09), 3, 128},
        {"signature of record 1", Record(5, 1, 0, 0, 3, 3, 2, 2, -1, -1, -1, -1, 0, 0) + good, 3, 128},
        {"a block shorter than its count", good.substr(0, 200), 2, 128},
        {"another record size", good, 4, 64},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        WriteRaw(static_cast<std::uint32_t>(BlockType()), c.count, c.recordSize, c.bytes);
        VComplexJointList damaged;
        // One record is put in first, its default DPP of 0 falling in the range 0 to 0. A failed
        // read has to drop it too, whereas a successful read appends to what is held.
        damaged.CopyRecordsFrom(std::deque<VComplexJointRecord>(1), 0, 0);
        ASSERT_EQ(damaged.GetRecords().size(), 1u);
        EXPECT_FALSE(damaged.ReadBlock(file));
        EXPECT_EQ(damaged.GetMessage(), L"Ошибка чтения записи комплексной оценки стыка");
        EXPECT_TRUE(damaged.GetRecords().empty()) << "no records are kept";
    }
}

TEST_F(ComplexJointRecordTest, WriteBlockWithoutJointsRewritesTheRecords)
{
    WriteBlock(Record(5, 1, 2, 2, 9, 10, 1, 2, 0, 0, 4.5f, 1, 'x') + TwoJointsBytes(), 3);
    VComplexJointList list;
    ASSERT_TRUE(list.ReadBlock(file));
    // Deleted so that the bytes compared below have to come from WriteBlock. The 'x' filling of
    // the first record's reserved bytes comes back as zeroes.
    file.DeleteBlock(static_cast<std::uint64_t>(file.FindBlock(237, 0)));
    ASSERT_TRUE(list.WriteBlock(file)) << list.GetMessage();
    EXPECT_EQ(StoredBytes(BlockType()), Record(5, 1, 2, 2, 9, 10, 1, 2, 0, 0, 4.5f, 1) + TwoJointsBytes());

    // Joints, when there are some, take the place of the records.
    const VComplexJointList joints = TwoJoints();
    list.Add(joints.GetItem(0));
    list.Add(joints.GetItem(1));
    ASSERT_TRUE(list.WriteBlock(file));
    EXPECT_EQ(StoredBytes(BlockType()), TwoJointsBytes());
    EXPECT_EQ(list.GetRecords().size(), 3u) << "the records stay as read";
}

TEST_F(ComplexJointRecordTest, WriteBlockOfAnEmptyListWritesNothing)
{
    VComplexJointList list;
    EXPECT_FALSE(list.WriteBlock(file));
    EXPECT_EQ(list.GetMessage(), L"Список стыков пуст");
    EXPECT_FALSE(HasBlock(237));
}

TEST(ComplexJointListMessage, NeverEmpty)
{
    VComplexJointList list;
    EXPECT_EQ(list.GetMessage(), L"Ошибка при загрузке комплексной оценки стыка");
    EXPECT_EQ(list.GetStatus(), L"Ошибка при загрузке комплексной оценки стыка") << "kept as the status";
    list.SetStatus(L"Отказ");
    EXPECT_EQ(list.GetMessage(), L"Отказ");
}

TEST(ComplexJointListRecords, CopyRecordsFromKeepsTheDppRange)
{
    std::deque<VComplexJointRecord> source(5);
    const std::uint32_t dpps[] = {5, 10, 15, 20, 4294967295u};
    for (std::size_t i = 0; i < 5; ++i)
        source[i].dpp = dpps[i];
    // Both bounds are inclusive: 10 to 20 keeps 10, 15 and 20. The largest 32-bit value works as a
    // bound and as a DPP, and a first bound above the last keeps nothing instead of being swapped
    // with it.
    const struct
    {
        std::uint32_t first;
        std::uint32_t last;
        std::vector<std::uint32_t> kept;
    } cases[] = {
        {10, 20, {10, 15, 20}},
        {10, 4294967295u, {10, 15, 20, 4294967295u}},
        {21, 4294967294u, {}},
        {20, 10, {}},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.first);
        VComplexJointList list;
        // Set beforehand to show that copying clears the status, even in the cases where no record
        // is kept.
        list.SetStatus(L"Отказ");
        list.CopyRecordsFrom(source, c.first, c.last);
        std::vector<std::uint32_t> kept;
        for (const VComplexJointRecord& record : list.GetRecords())
            kept.push_back(record.dpp);
        EXPECT_EQ(kept, c.kept);
        EXPECT_TRUE(list.GetStatus().empty());
    }
    // Records are appended to those already held.
    VComplexJointList list;
    list.CopyRecordsFrom(source, 5, 5);
    list.CopyRecordsFrom(source, 20, 20);
    ASSERT_EQ(list.GetRecords().size(), 2u);
    EXPECT_EQ(list.GetRecords()[1].dpp, 20u);
}
