/*
 * Checks how profile marks are read from and written to a versioned block of a file, and how a
 * mark is dropped on the profile. Each file test writes raw bytes with WriteVersioned, loads them
 * into a VProfileMarkList against the coordinates of a short trip, and compares items, status or
 * the bytes saved again. The current form stores a frame number and a height in single precision;
 * the older one stores km, metre and a height in double precision, needs the way description to be
 * placed, and is saved in the current form. A block with one bad record is refused as a whole.
 */
#include "calclib/profile/profilemark.h"

#include "calclib/aprinfo/aprinfo.h"
#include "calclib/tests/fixtures/situationfixture.h"
#include "calclib/tests/lists/listfiletest.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {

// Code under which the block of marks is written, loaded and looked up in the file.
constexpr std::int32_t MARKS = 17;

// 100 frames from 1000 m (km 13 of the test way) every 0.25 m.
class ProfileMarkTest : public VListFileTest
{
protected:
    // The trip covers 1000 to 1024.75 m, so x falls on frame (x - 1000) / 0.25 and 99 is the last
    // valid frame number.
    void SetUp() override
    {
        VListFileTest::SetUp();
        coordinates.Create(100, 0, 0.0);
        for (std::size_t i = 0; i < coordinates.GetCount(); ++i)
            coordinates.GetItem(i) = 1000.0 + 0.25 * static_cast<double>(i);
    }

    // A record of the current form: 4 bytes each for frame, kind and height, then 52 zero bytes to
    // make up 64. Kind 1 is a straight and kind 2 a curve. Comparing saved bytes with this also
    // requires the tail to be written as zeros.
    static std::string Record(std::uint32_t frame, std::int32_t kind, float height)
    {
        return Bytes(frame, kind, height) + std::string(52, '\0');
    }

    VTemplateParameter<double> coordinates;
    const VAprinfo aprinfo = VSituationTestWay::MakeKms();
};

TEST_F(ProfileMarkTest, RoundTripsByteForByte)
{
    const std::string stored = Record(4, 1, 12.5f) + Record(99, 2, -3.0f);
    WriteVersioned(MARKS, 2, 2, 64, stored);
    VProfileMarkList list;
    ASSERT_TRUE(list.Load(file, MARKS, coordinates, aprinfo));
    ASSERT_EQ(list.GetCount(), 2u);
    EXPECT_EQ(list.GetFrameCount(), 100u);
    EXPECT_EQ(list.GetItem(0).frameIndex, 4u);
    // The record holds no coordinate; it is taken from the trip at the frame, 1000 + 4 · 0.25 =
    // 1001 m.
    EXPECT_EQ(list.GetItem(0).coordinate, 1001.0);
    EXPECT_EQ(list.GetItem(0).height, 12.5);
    EXPECT_FALSE(list.GetItem(0).curve);
    EXPECT_TRUE(list.GetItem(1).curve);
    EXPECT_THROW(list.GetItem(2), std::out_of_range);

    ASSERT_TRUE(list.SaveBlock(file, MARKS, coordinates));
    EXPECT_EQ(StoredBytes(MARKS), stored);
    VDataBlock block;
    ASSERT_TRUE(block.Load(file, MARKS, true));
    EXPECT_EQ(block.GetParameterCode(), 2);
    EXPECT_EQ(block.GetRecordSize(), 64u);
    EXPECT_EQ(block.GetRecordCount(), 2u);

    // heights go to single precision
    list.GetItem(0).height = 0.1;
    ASSERT_TRUE(list.SaveBlock(file, MARKS, coordinates));
    VProfileMarkList back;
    ASSERT_TRUE(back.Load(file, MARKS, coordinates, aprinfo));
    // 0.1 has no exact float, so the height comes back as the nearest float widened to double,
    // which differs from the double 0.1.
    EXPECT_EQ(back.GetItem(0).height, static_cast<double>(0.1f));

    // without coordinates nothing is written
    ASSERT_TRUE(back.SaveBlock(file, MARKS, coordinates));
    EXPECT_FALSE(back.SaveBlock(file, MARKS, VTemplateParameter<double>()));
    // The refused save has left the former block of two 64-byte records untouched.
    EXPECT_EQ(StoredBytes(MARKS).size(), 128u);
}

TEST_F(ProfileMarkTest, OlderFormIsPlacedByTheWayCoordinate)
{
    // km 13 m 5 is 1005 m (frame 20); km 12 m 500 lies before the trip and takes frame 0
    WriteVersioned(MARKS, 1, 2, 16, Bytes(13, 5.0f, 151.25) + Bytes(12, 500.0f, -7.5));
    VProfileMarkList list;
    ASSERT_TRUE(list.Load(file, MARKS, coordinates, aprinfo)) << list.GetStatus();
    ASSERT_EQ(list.GetCount(), 2u);
    EXPECT_EQ(list.GetItem(0).frameIndex, 20u);
    EXPECT_EQ(list.GetItem(0).coordinate, 1005.0);
    EXPECT_EQ(list.GetItem(0).height, 151.25);
    EXPECT_EQ(list.GetItem(1).frameIndex, 0u);
    // The mark keeps its own way coordinate although frame 0 lies at 1000 m. The saved record has
    // room only for the frame, so the 500 m are not carried into the current form.
    EXPECT_EQ(list.GetItem(1).coordinate, 500.0);
    EXPECT_FALSE(list.GetItem(1).curve);

    // written back in the current form
    ASSERT_TRUE(list.SaveBlock(file, MARKS, coordinates));
    // Both heights are exact in single precision, so the narrowing from double changes nothing and
    // the bytes can be compared directly.
    EXPECT_EQ(StoredBytes(MARKS), Record(20, 1, 151.25f) + Record(0, 1, -7.5f));
}

TEST_F(ProfileMarkTest, LayoutsAndDamage)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    // Each case gives the block as written, whether the way description is supplied, and the
    // outcome. The last two, an unknown version and a record size of 32, count as a successful
    // load of an empty list with no status, unlike damage within a known layout.
    const struct
    {
        std::int32_t version;
        std::uint32_t count;
        std::uint32_t recordSize;
        std::string data;
        bool withAprinfo;
        bool loads;
        std::wstring status;
    } cases[] = {
        {2, 2, 64, Record(1, 1, 0) + Record(2, 3, 0), true, false, L"Некорректная запись в файле"},
        // a frame past the trip's frames is damage, not a mark to drop
        {2, 2, 64, Record(1, 1, 0) + Record(100, 1, 0), true, false, L"Некорректная запись в файле"},
        {2, 1, 64, Record(0xFFFFFFFF, 2, 0), true, false, L"Некорректная запись в файле"},
        {2, 1, 64, Record(5, 1, nan), true, false, L"Некорректная запись в файле"},
        {1, 1, 16, Bytes(13, nan, 7.0), true, false, L"Некорректная запись в файле"},
        {2, 3, 64, Record(1, 1, 0), true, false, L"Некорректная версия или размер записи"},
        {2, 0xFFFFFFFF, 64, Record(1, 1, 0), true, false, L"Некорректная версия или размер записи"},
        {1, 1, 16, Bytes(12, 345.0f, 7.0), false, false, L"Необходимый параметр не загружен"},
        {3, 1, 64, Record(1, 1, 0), true, true, L""},
        {2, 1, 32, std::string(32, '\0'), true, true, L""},
    };
    for (const auto& c : cases)
    {
        WriteVersioned(MARKS, c.version, c.count, c.recordSize, c.data);
        VProfileMarkList list;
        EXPECT_EQ(list.Load(file, MARKS, coordinates, c.withAprinfo ? aprinfo : VAprinfo()), c.loads) << c.version;
        EXPECT_EQ(list.IsLoaded(), c.loads);
        // Holds also where the first record is good and only the second is damaged: no part of the
        // block is kept.
        EXPECT_EQ(list.GetCount(), 0u);
        EXPECT_EQ(list.GetStatus(), c.status);
    }
    VProfileMarkList list;
    EXPECT_FALSE(list.Load(file, MARKS, VTemplateParameter<double>(), aprinfo));
    EXPECT_EQ(list.GetStatus(), L"Необходимый параметр не загружен");
}

TEST_F(ProfileMarkTest, OlderFormHeightBeyondSinglePrecisionIsRefused)
{
    // The current form holds a height in single precision: the greatest float still reads and
    // writes back; anything beyond refuses the block, which stays in the file as it was.
    const double widest = std::numeric_limits<float>::max();
    WriteVersioned(MARKS, 1, 1, 16, Bytes(13, 5.0f, -widest));
    VProfileMarkList kept;
    ASSERT_TRUE(kept.Load(file, MARKS, coordinates, aprinfo)) << kept.GetStatus();
    ASSERT_TRUE(kept.SaveBlock(file, MARKS, coordinates));
    EXPECT_EQ(StoredBytes(MARKS), Record(20, 1, -std::numeric_limits<float>::max()));

    // The last value is the very next double above the greatest float, so the limit is tested to
    // the smallest possible step.
    for (const double height : {1e39, -1e300, std::nextafter(widest, HUGE_VAL)})
    {
        const std::string stored = Bytes(13, 5.0f, 151.25) + Bytes(13, 6.0f, height);
        // Version 0 is read as the older form too. The good first record does not save the block
        // from the bad second one.
        WriteVersioned(MARKS, 0, 2, 16, stored);
        VProfileMarkList list;
        EXPECT_FALSE(list.Load(file, MARKS, coordinates, aprinfo)) << height;
        EXPECT_FALSE(list.IsLoaded());
        EXPECT_EQ(list.GetCount(), 0u);
        EXPECT_EQ(list.GetStatus(), L"Некорректная запись в файле");
        EXPECT_EQ(StoredBytes(MARKS), stored);
    }
}

TEST_F(ProfileMarkTest, EmptyListRemovesTheBlock)
{
    WriteVersioned(MARKS, 2, 1, 64, Record(1, 1, 0));
    VProfileMarkList list;
    ASSERT_TRUE(list.Load(file, MARKS, coordinates, aprinfo));
    list.Clear();
    ASSERT_TRUE(list.SaveBlock(file, MARKS, coordinates));
    // A negative result means that the file has no such block.
    EXPECT_LT(file.FindBlock(MARKS, 0), 0);
    // and an empty list without a block stays so
    ASSERT_TRUE(list.SaveBlock(file, MARKS, coordinates));
}

TEST(DropMarkOnProfile, KeepsTheMarkNearTheProfile)
{
    // Must come before the option is set, since it checks the default: the mark at 150 goes right
    // onto the profile at 100.
    EXPECT_EQ(DropMarkOnProfile(100, 150), 100);
    const VScopedCalcOption free(L"DROP_MARKS_ON_PROFILE", L"Нет");
    // With the option off the mark stays free within 20 of the profile: 150 is pulled back to 120
    // and 50 up to 80, while 110 is near enough to stay.
    EXPECT_EQ(DropMarkOnProfile(100, 150), 120);
    EXPECT_EQ(DropMarkOnProfile(100, 50), 80);
    EXPECT_EQ(DropMarkOnProfile(100, 110), 110);
}

} // namespace
