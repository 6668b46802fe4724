/*
 * Checks that VControlAreaList reads, refuses and writes its block in a trip file. Each test
 * plants the block through the byte-level helpers of VListFileTest, loads it and compares fields,
 * status text or the bytes left by a save. Load has to come first, since a list that was not
 * loaded refuses to save.
 */
#include "calclib/lists/controlarea.h"

#include "calclib/tests/lists/listfiletest.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

constexpr std::int32_t CONTROL_AREA_BLOCK = 157;

class ControlAreaListTest : public VListFileTest
{
};

// One stored record: the five values, the kilometres as 16 bits, zeros up to 128 bytes.
std::string Record(std::int32_t a, double b, std::int32_t c, double d, std::int32_t e, std::int16_t startKm,
                   float startM, std::int16_t endKm, float endM)
{
    // Bytes adds no padding, so the five values take 4 + 8 + 4 + 8 + 4 bytes and each coordinate 2
    // + 4. That makes 40, and 88 zeros complete the 128.
    return Bytes(a, b, c, d, e, startKm, startM, endKm, endM) + std::string(88, '\0');
}

} // namespace

TEST_F(ControlAreaListTest, RecordsRoundTripByteForByte)
{
    const std::string stored = Record(1, 2.5, -3, 4.25, 5, 12, 345.5f, 13, 10) + Record(0, 0, 0, 0, 7, -2, 0, 14, 999);
    ASSERT_EQ(stored.size(), 256u);
    WriteVersioned(CONTROL_AREA_BLOCK, 1, 2, 128, stored);
    VControlAreaList list;
    ASSERT_TRUE(list.Load(file, CONTROL_AREA_BLOCK, 50));
    EXPECT_EQ(list.GetStatus(), L"");
    EXPECT_EQ(list.GetFrameCount(), 50u);
    ASSERT_EQ(list.GetCount(), 2u);
    const VControlArea& first = list.GetItem(0);
    EXPECT_EQ(first.a, 1);
    EXPECT_EQ(first.b, 2.5);
    EXPECT_EQ(first.c, -3);
    EXPECT_EQ(first.d, 4.25);
    EXPECT_EQ(first.e, 5);
    // The stored record has no field for the precision, so the load has to supply this value.
    EXPECT_EQ(first.precision, 20);
    EXPECT_EQ(first.start.km, 12);
    EXPECT_FLOAT_EQ(first.start.m, 345.5f);
    EXPECT_EQ(first.end.km, 13);
    EXPECT_EQ(list.GetItem(1).start.km, -2);

    ASSERT_TRUE(list.Save(file, CONTROL_AREA_BLOCK));
    EXPECT_EQ(StoredBytes(CONTROL_AREA_BLOCK), stored);
}

TEST_F(ControlAreaListTest, RecordsOfAnotherSizeAreRefused)
{
    struct VCase
    {
        std::uint32_t count;
        std::uint32_t recordSize;
        std::size_t bytes;
    };
    // 64-byte records; a data size that is not the count of 128-byte records.
    for (const VCase& c : {VCase{2, 64, 128}, VCase{2, 128, 200}})
    {
        SCOPED_TRACE(c.recordSize);
        // Two records of 64 do fill 128 bytes, so the first case can fail on the record size
        // alone. In the second, two records of 128 need 256 bytes and only 200 are there.
        WriteRaw(CONTROL_AREA_BLOCK, c.count, c.recordSize, std::string(c.bytes, '\0'));
        VControlAreaList list;
        EXPECT_FALSE(list.Load(file, CONTROL_AREA_BLOCK, 50));
        EXPECT_EQ(list.GetStatus(), L"Некорректная версия или размер записи");
        EXPECT_FALSE(list.IsLoaded());
        EXPECT_EQ(list.GetCount(), 0u);
    }
}

TEST_F(ControlAreaListTest, SavingAnEmptyLoadedListRemovesTheBlock)
{
    VControlAreaList list;
    EXPECT_FALSE(list.Save(file, CONTROL_AREA_BLOCK));
    EXPECT_EQ(list.GetStatus(), L"Загрузка не производилась");
    WriteVersioned(CONTROL_AREA_BLOCK, 1, 1, 128, Record(1, 0, 0, 0, 0, 1, 0, 1, 5));
    ASSERT_TRUE(list.Load(file, CONTROL_AREA_BLOCK, 10));
    // The list stays loaded while empty, so the save deletes the block instead of refusing as
    // above.
    list.Assign({}, 10);
    ASSERT_TRUE(list.Save(file, CONTROL_AREA_BLOCK));
    EXPECT_FALSE(HasBlock(CONTROL_AREA_BLOCK));
}
