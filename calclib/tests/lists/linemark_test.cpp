#include "calclib/aprinfo/aprinfo.h"
#include "calclib/lists/linemark.h"
#include "calclib/tests/fixtures/situationfixture.h"
#include "calclib/tests/lists/listfiletest.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

constexpr std::int32_t BLOCK = 22;
// A frame every metre over kilometres 12 to 14 of the test way.
constexpr std::size_t FRAMES = 3000;

// The older group form: a 44-byte head with the mark count at 32, then 12-byte entries whose
// bytes 4 to 11 hold the way coordinate.
std::string Group(std::uint32_t count, const std::vector<VWayCoord>& marks)
{
    std::string group = std::string(32, '\0') + Bytes(count) + std::string(8, '\0');
    for (const VWayCoord& mark : marks)
        group += Bytes(0u, mark.km, mark.m);
    return group;
}

std::vector<std::uint64_t> Frames(const VLineMarkList& list)
{
    std::vector<std::uint64_t> frames;
    for (std::size_t i = 0; i < list.GetCount(); ++i)
        frames.push_back(list.GetItem(i).frameIndex);
    return frames;
}

class LineMarkTest : public VListFileTest
{
protected:
    void SetUp() override
    {
        VListFileTest::SetUp();
        coordinates.Create(FRAMES, 0, 0.0);
        for (std::size_t i = 0; i < FRAMES; ++i)
            coordinates.GetItem(i) = static_cast<double>(i);
    }

    VTemplateParameter<double> coordinates;
    const VAprinfo aprinfo = VSituationTestWay::MakeKms();
};

// Older files hold groups of way coordinates: each mark goes to the frame nearest its absolute
// coordinate, a metre beyond its km to the km's end, and the list saves in the current form.
TEST_F(LineMarkTest, OlderGroupsPlacedByWayCoordinate)
{
    const std::string groups = Group(2, {{12, 100.0f}, {13, 250.0f}}) + Group(0, {}) + Group(1, {{14, 5000.0f}});
    WriteVersioned(BLOCK, 0, 3, 12, groups);

    VLineMarkList list;
    ASSERT_TRUE(list.Load(file, BLOCK, coordinates, aprinfo)) << list.GetStatus();
    EXPECT_EQ(Frames(list), (std::vector<std::uint64_t>{100, 1250, 2999}));

    ASSERT_TRUE(list.Save(file, BLOCK));
    EXPECT_EQ(StoredBytes(BLOCK), Bytes(100u, 3) + std::string(56, '\0') + Bytes(1250u, 3) + std::string(56, '\0') +
                                      Bytes(2999u, 3) + std::string(56, '\0'));
    VLineMarkList again;
    ASSERT_TRUE(again.Load(file, BLOCK, coordinates, aprinfo));
    EXPECT_EQ(Frames(again), Frames(list));
}

// A count the block's data cannot hold ends the reading: nothing is loaded, so a save cannot
// replace the stored block by a part of it. Without a-priori information the groups are refused.
TEST_F(LineMarkTest, OlderGroupsRefusedWhenDamagedOrUnplaceable)
{
    const std::string whole = Group(1, {{12, 10.0f}});
    const struct
    {
        const char* name;
        std::string data;
    } damaged[] = {
        {"count past the data", whole + Group(3, {{12, 20.0f}, {12, 30.0f}})},
        {"head cut short", whole + std::string(43, '\0')},
        {"entry cut short", whole + Group(1, {}) + std::string(11, '\0')},
        {"count of 2^32 - 1", Group(0xFFFFFFFFu, {{12, 20.0f}})},
    };
    for (const auto& [name, data] : damaged)
    {
        WriteVersioned(BLOCK, 1, 1, 12, data);
        VLineMarkList list;
        EXPECT_FALSE(list.Load(file, BLOCK, coordinates, aprinfo)) << name;
        EXPECT_FALSE(list.IsLoaded()) << name;
        EXPECT_EQ(list.GetCount(), 0u) << name;
        EXPECT_EQ(list.GetStatus(), L"Неожиданный конец блока") << name;
        EXPECT_FALSE(list.Save(file, BLOCK)) << name;
        EXPECT_EQ(StoredBytes(BLOCK), data) << name;
    }

    WriteVersioned(BLOCK, 1, 1, 12, whole);
    VLineMarkList unplaced;
    EXPECT_FALSE(unplaced.Load(file, BLOCK, coordinates, VAprinfo()));
    EXPECT_EQ(unplaced.GetStatus(), L"Необходимый параметр не загружен");
    EXPECT_EQ(unplaced.GetCount(), 0u);
    VLineMarkList withoutAprinfo;
    EXPECT_FALSE(withoutAprinfo.Load(file, BLOCK, coordinates));
    EXPECT_EQ(withoutAprinfo.GetStatus(), L"Необходимый параметр не загружен");
}

// A loaded list that became empty removes block 22 on save; a list never loaded writes nothing.
TEST_F(LineMarkTest, SavingLoadedEmptyListRemovesBlock)
{
    WriteVersioned(BLOCK, 2, 1, 64, Bytes(7u, 3) + std::string(56, '\0'));
    VLineMarkList never;
    EXPECT_FALSE(never.Save(file, BLOCK));
    EXPECT_EQ(never.GetStatus(), L"Загрузка не производилась");
    EXPECT_TRUE(HasBlock(BLOCK));

    VLineMarkList list;
    ASSERT_TRUE(list.Load(file, BLOCK, coordinates, aprinfo));
    list.Clear();
    EXPECT_TRUE(list.Save(file, BLOCK));
    EXPECT_EQ(list.GetStatus(), L"");
    EXPECT_FALSE(HasBlock(BLOCK));
}

// Only the marks strictly between the two frames, in list order.
TEST_F(LineMarkTest, MarksBetweenAreStrict)
{
    VLineMarkList list;
    for (std::uint64_t frame : {100u, 200u, 300u, 500u})
        list.Add(VLineMark{frame});
    EXPECT_EQ(list.GetMarksBetween(100, 500), (std::vector<std::uint64_t>{200, 300}));
    EXPECT_EQ(list.GetMarksBetween(99, 501), (std::vector<std::uint64_t>{100, 200, 300, 500}));
    EXPECT_TRUE(list.GetMarksBetween(300, 300).empty());
    EXPECT_TRUE(list.GetMarksBetween(500, 100).empty());
}

} // namespace
