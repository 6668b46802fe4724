#include "calclib/profile/profilemark.h"
#include "calclib/tests/lists/listfiletest.h"

#include <gtest/gtest.h>

namespace {

constexpr std::int32_t MARKS = 17;

class ProfileMarkTest : public VListFileTest
{
protected:
    void SetUp() override
    {
        VListFileTest::SetUp();
        coordinates.Create(100, 0, 0.0);
        for (std::size_t i = 0; i < coordinates.GetCount(); ++i)
            coordinates.GetItem(i) = 1000.0 + 0.25 * static_cast<double>(i);
    }

    static std::string Record(std::uint32_t frame, std::int32_t kind, float height)
    {
        return Bytes(frame, kind, height) + std::string(52, '\0');
    }

    VTemplateParameter<double> coordinates;
};

TEST_F(ProfileMarkTest, RoundTripsByteForByte)
{
    const std::string stored = Record(4, 1, 12.5f) + Record(99, 2, -3.0f);
    WriteVersioned(MARKS, 2, 3, 64, stored + Record(100, 1, 0));
    VProfileMarkList list;
    ASSERT_TRUE(list.Load(file, MARKS, coordinates));
    ASSERT_EQ(list.GetCount(), 2u);
    EXPECT_EQ(list.GetFrameCount(), 100u);
    EXPECT_EQ(list.GetItem(0).coordinate, 1001.0);
    EXPECT_EQ(list.GetItem(0).height, 12.5);
    EXPECT_FALSE(list.GetItem(0).curve);
    EXPECT_TRUE(list.GetItem(1).curve);
    EXPECT_THROW(list.GetItem(2), std::out_of_range);

    ASSERT_TRUE(list.Save(file, MARKS));
    EXPECT_EQ(StoredBytes(MARKS), stored);
    VDataBlock block;
    ASSERT_TRUE(block.Load(file, MARKS, true));
    EXPECT_EQ(block.GetParameterCode(), 2);
    EXPECT_EQ(block.GetRecordSize(), 64u);
}

TEST_F(ProfileMarkTest, LayoutsAndDamage)
{
    const struct
    {
        std::int32_t version;
        std::uint32_t count;
        std::uint32_t recordSize;
        std::string data;
        bool loads;
        std::wstring status;
    } cases[] = {
        {2, 2, 64, Record(1, 1, 0) + Record(2, 3, 0), false, L"Некорректная запись в файле"},
        {2, 3, 64, Record(1, 1, 0), false, L"Некорректная версия или размер записи"},
        {2, 0xFFFFFFFF, 64, Record(1, 1, 0), false, L"Некорректная версия или размер записи"},
        {1, 1, 16, Bytes(12, 345.0f, 7.0), false, L"Необходимый параметр не загружен"},
        {3, 1, 64, Record(1, 1, 0), true, L""},
        {2, 1, 32, std::string(32, '\0'), true, L""},
    };
    for (const auto& c : cases)
    {
        WriteVersioned(MARKS, c.version, c.count, c.recordSize, c.data);
        VProfileMarkList list;
        EXPECT_EQ(list.Load(file, MARKS, coordinates), c.loads) << c.version;
        EXPECT_EQ(list.IsLoaded(), c.loads);
        EXPECT_EQ(list.GetCount(), 0u);
        EXPECT_EQ(list.GetStatus(), c.status);
    }
    VProfileMarkList list;
    VTemplateParameter<double> none;
    EXPECT_FALSE(list.Load(file, MARKS, none));
    EXPECT_EQ(list.GetStatus(), L"Необходимый параметр не загружен");
}

} // namespace
