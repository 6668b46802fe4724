#include "grlib/elements/situationobjectselement.h"

#include "grlib/tests/elements/elementscene.h"
#include "grlib/tests/elements/stationobjects.h"
#include "grlib/tests/fixtures/drawingpicture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <limits>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

constexpr std::uint32_t RED = 0xcc0000ff;
constexpr std::uint32_t RED_RGB = 0xcc0000;

// 50 pixels a centimetre, one data unit a pixel: object x lies on drawing column 10 + x; the area
// spans columns 10 to 289 and rows 10 to 109, its middle line on row 60.
constexpr VSceneGeometry PLAN_SCENE{300, 120, 10, 10, 280, 100, DPI_50, 50, 50, 0};

constexpr std::uint32_t SWITCH = 9;
constexpr std::uint32_t BUILDING = 22;
constexpr std::uint32_t NO_SYMBOL = 0;

VTestPicture Paint(const std::vector<VStationObject>& objects,
                   std::optional<std::vector<std::size_t>> ranges = std::nullopt)
{
    VElementScene scene(PLAN_SCENE);
    scene.Add(std::make_shared<VSituationObjectsElement>(
        std::make_shared<VStationObjectsData>(objects, std::move(ranges)), scene.axes, RED, 0x00ff00ff, 15));
    return RenderPicture(scene.drawing);
}

// The box of the pixels where two pictures differ.
VInkBox Difference(const VTestPicture& a, const VTestPicture& b)
{
    VInkBox box{PLAN_SCENE.width, PLAN_SCENE.height, 0, 0};
    for (int y = 0; y < PLAN_SCENE.height; ++y)
        for (int x = 0; x < PLAN_SCENE.width; ++x)
            if (a.At(x, y) != b.At(x, y))
            {
                box.left = std::min(box.left, x);
                box.top = std::min(box.top, y);
                box.right = std::max(box.right, x + 1);
                box.bottom = std::max(box.bottom, y + 1);
            }
    return box;
}

// What the object's name adds to the plan: the same object without a label drawn apart.
VInkBox NameBox(VStationObject object)
{
    const VTestPicture named = Paint({{0, 0, NO_SYMBOL, 0, L"", L""}, object, {270, 0, NO_SYMBOL, 0, L"", L""}});
    object.label.clear();
    return Difference(named, Paint({{0, 0, NO_SYMBOL, 0, L"", L""}, object, {270, 0, NO_SYMBOL, 0, L"", L""}}));
}

TEST(SituationObjectsElementTest, NeitherProviderNorAxesMayBeMissing)
{
    VElementScene scene(PLAN_SCENE);
    const auto objects = std::make_shared<VStationObjectsData>(std::vector<VStationObject>{});
    EXPECT_THROW(VSituationObjectsElement(nullptr, scene.axes, RED, RED, 15), std::runtime_error);
    EXPECT_THROW(VSituationObjectsElement(objects, nullptr, RED, RED, 15), std::runtime_error);
}

TEST(SituationObjectsElementTest, NothingVisibleDrawsNothingNotEvenTheAxisLine)
{
    // Objects without a symbol draw nothing of their own on the plan.
    const std::vector<VStationObject> objects{{20, 0, NO_SYMBOL, 1, L"Пост;0+20", L""},
                                              {200, 0, NO_SYMBOL, 0, L"", L""}};
    EXPECT_TRUE(FindInk(Paint({})).IsEmpty());
    EXPECT_TRUE(FindInk(Paint(objects, std::vector<std::size_t>{})).IsEmpty());
    // Visible, the axis runs from the first object's column to the last one's on the middle row.
    const VTestPicture picture = Paint(objects);
    const std::vector<int> rows = InkedRows(picture, 100, 200);
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_NEAR(rows[0], 60, 1);
    const VInkBox axis = FindInk(picture);
    EXPECT_NEAR(axis.left, 30, 1);
    EXPECT_NEAR(axis.right, 211, 1);
    EXPECT_EQ(axis.bottom - axis.top, 1);
    EXPECT_GT(CountColor(picture, RED_RGB), 170);
    EXPECT_EQ(CountColor(picture, 0x00ff00), 0);
}

struct VNameCase
{
    const char* name;
    std::int32_t side;
};

TEST(SituationObjectsElementTest, SideOneWritesTheNameAtTheBottomFromTheObjectOthersAtTheTopUpToIt)
{
    for (const VNameCase& c : {VNameCase{"side 1", 1}, VNameCase{"side -1", -1}, VNameCase{"side 0", 0}})
    {
        // A switch at X 140, column 150; its name has no descender.
        const VInkBox box = NameBox({140, 0, SWITCH, c.side, L"Ст 1;12+35", L""});
        ASSERT_FALSE(box.IsEmpty()) << c.name;
        if (c.side == 1)
        {
            // Baseline 0.1 cm (5 pixels) above the area's lower edge on row 110.
            EXPECT_NEAR(box.left, 150, 2) << c.name;
            EXPECT_NEAR(box.bottom, 105, 1) << c.name;
        }
        else
        {
            // Top about 0.1 cm below the area's upper edge on row 10.
            EXPECT_NEAR(box.right, 150, 2) << c.name;
            EXPECT_NEAR(box.top, 15, 1) << c.name;
        }
    }
}

TEST(SituationObjectsElementTest, TheGlyphSaysWhetherTheNameIsShown)
{
    // A switch shows its name, a building and a type without a symbol do not.
    EXPECT_FALSE(NameBox({140, 0, SWITCH, 1, L"Стр 1;12+35", L""}).IsEmpty());
    EXPECT_TRUE(NameBox({140, 0, BUILDING, 1, L"Пост ЭЦ;12+35", L""}).IsEmpty());
    EXPECT_TRUE(NameBox({140, 0, NO_SYMBOL, 1, L"Пост;12+35", L""}).IsEmpty());
}

TEST(SituationObjectsElementTest, ALabelWithoutItsCoordinateIsTheWholeName)
{
    const VTestPicture bare = Paint({{140, 0, SWITCH, 1, L"Стр 1", L""}});
    const VTestPicture full = Paint({{140, 0, SWITCH, 1, L"Стр 1;12+35", L""}});
    EXPECT_TRUE(bare == full);
    EXPECT_GT(CountColor(bare, RED_RGB, 150, 90, 200, 106), 0);
}

// Damaged coordinates or lengths from the database: the paint ends, an object without a pixel is
// left out, and the others are drawn as ever.
TEST(SituationObjectsElementTest, DamagedObjectsLeaveTheOthersInPlace)
{
    constexpr double NaN = std::numeric_limits<double>::quiet_NaN();
    const VStationObject others[] = {{0, 0, NO_SYMBOL, 0, L"", L""}, {140, 0, SWITCH, 1, L"Ст 1", L""}};
    const struct
    {
        const char* name;
        VStationObject object;
        bool unseen;
    } cases[] = {
        {"no coordinate", {NaN, 0, SWITCH, 1, L"Ст 2", L""}, true},
        {"a coordinate far beyond the area", {1e300, 0, SWITCH, 1, L"Ст 2", L""}, true},
        {"a viaduct of 1e9", {200, 0, 51, 0, L"", L"", 1e9}, false},
        {"an endless platform", {200, 0, 57, -1, L"", L"", std::numeric_limits<double>::infinity()}, false},
    };
    const VTestPicture alone = Paint({others[0], others[1]});
    for (const auto& c : cases)
    {
        // Between the axis line's ends, which the first and the last object give.
        const VTestPicture picture = Paint({others[0], c.object, others[1]});
        if (c.unseen)
        {
            EXPECT_TRUE(picture == alone) << c.name;
        }
        // The switch's name at the bottom from column 150.
        EXPECT_GT(CountColor(picture, RED_RGB, 150, 90, 180, 106), 0) << c.name;
    }
}

} // namespace
