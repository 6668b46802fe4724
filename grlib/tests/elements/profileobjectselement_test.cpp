#include "grlib/elements/profileobjectselement.h"

#include "calclib/tests/fixtures/situationfixture.h"
#include "grlib/axes/axes.h"
#include "grlib/drawing/area.h"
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

constexpr std::uint32_t BLACK = 0x000000ff;
constexpr std::uint32_t RED = 0xcc0000ff;
constexpr std::uint32_t RED_RGB = 0xcc0000;

// 50 pixels a centimetre, one data unit a pixel: object (x, y) anchors on drawing pixel
// (10 + x, 130 - y); the area spans columns 10 to 289 and rows 10 to 249.
constexpr VSceneGeometry PROFILE_SCENE{300, 260, 10, 10, 280, 240, DPI_50, 50, 50, 0};

// Type 0 has no symbol: the default glyph, a 2.3 cm (115 pixel) stem upward. It spreads.
constexpr std::uint32_t NO_SYMBOL = 0;
// A dead end (type 30) does not spread.
constexpr std::uint32_t DEAD_END = 30;

const VStationObject OBJECT{100, -100, NO_SYMBOL, 0, L"Стр 7;12+35", L"5338"};

VTestPicture Paint(const std::vector<VStationObject>& objects,
                   std::optional<std::vector<std::size_t>> ranges = std::nullopt, int clipFlags = 0)
{
    VElementScene scene(PROFILE_SCENE);
    scene.Add(std::make_shared<VProfileObjectsElement>(
        std::make_shared<VStationObjectsData>(objects, std::move(ranges)), scene.axes, RED, 0x00ff00ff, clipFlags));
    return RenderPicture(scene.drawing);
}

std::wstring PdfTextOf(const std::vector<VStationObject>& objects)
{
    VElementScene scene(PROFILE_SCENE);
    scene.Add(std::make_shared<VProfileObjectsElement>(std::make_shared<VStationObjectsData>(objects), scene.axes,
                                                       BLACK, BLACK, 0));
    return scene.PdfText();
}

class ProfileObjectsElementTest : public testing::Test
{
protected:
    VScopedCalcOption noHeights{L"SHOW_STATION_OBJECTS_HEIGHT", L"Нет"};
};

TEST_F(ProfileObjectsElementTest, NeitherProviderNorAxesMayBeMissing)
{
    VElementScene scene(PROFILE_SCENE);
    const auto objects = std::make_shared<VStationObjectsData>(std::vector<VStationObject>{});
    EXPECT_THROW(VProfileObjectsElement(nullptr, scene.axes, BLACK, BLACK, 0), std::runtime_error);
    EXPECT_THROW(VProfileObjectsElement(objects, nullptr, BLACK, BLACK, 0), std::runtime_error);
}

TEST_F(ProfileObjectsElementTest, NothingVisibleDrawsNothing)
{
    const VScopedCalcOption heights(L"SHOW_STATION_OBJECTS_HEIGHT", L"Да");
    EXPECT_TRUE(FindInk(Paint({})).IsEmpty());
    // Objects there, but no visible range.
    EXPECT_TRUE(FindInk(Paint({OBJECT}, std::vector<std::size_t>{})).IsEmpty());
    EXPECT_FALSE(FindInk(Paint({OBJECT})).IsEmpty());
}

// Three glyphs at one coordinate: stems at x, x + 1 cm and x + 2 cm; the second and third are
// raised by exactly 1 cm, and a leader line runs from the anchor to each.
TEST_F(ProfileObjectsElementTest, ThreeObjectsAtOneCoordinateSpreadOneCentimetreApart)
{
    const VTestPicture picture = Paint({{100, -100, NO_SYMBOL, 0, L"", L""}, {100, -100, NO_SYMBOL, 0, L"", L""}, {100, -100, NO_SYMBOL, 0, L"", L""}});
    // The anchor lies on (110, 230); the moved glyphs on (160, 180) and (210, 180).
    const std::vector<int> columns = InkedColumns(picture, 120, 170);
    ASSERT_EQ(columns.size(), 3u);
    EXPECT_NEAR(columns[0], 110, 1);
    EXPECT_NEAR(columns[1], 160, 1);
    EXPECT_NEAR(columns[2], 210, 1);
    const struct
    {
        int column;
        int top;
    } stems[] = {{110, 115}, {160, 65}, {210, 65}};
    for (const auto& stem : stems)
    {
        const VInkBox box = FindInk(picture, stem.column - 1, 0, stem.column + 2, 175);
        ASSERT_FALSE(box.IsEmpty()) << stem.column;
        EXPECT_NEAR(box.top, stem.top, 1) << stem.column;
    }
    // The leader lines' middles: (135, 205) and (160, 205).
    EXPECT_GT(CountColor(picture, RED_RGB, 133, 203, 138, 208), 0);
    EXPECT_GT(CountColor(picture, RED_RGB, 158, 203, 163, 208), 0);
    // Nothing in the fill colour.
    EXPECT_EQ(CountColor(picture, 0x00ff00), 0);
}

TEST_F(ProfileObjectsElementTest, ADeadEndBetweenSpreadingObjectsStaysAndTheSecondStillMoves)
{
    // Spreading objects at 100 and 125 (0.5 cm apart), a dead end at 110 between them.
    const VTestPicture spread = Paint({{100, -100, NO_SYMBOL, 0, L"", L""}, {110, -100, DEAD_END, 0, L"", L""}, {125, -100, NO_SYMBOL, 0, L"", L""}});
    const VTestPicture alone = Paint({{110, -100, DEAD_END, 0, L"", L""}});
    // The dead end draws the same pixels where it stands alone.
    const VInkBox deadEnd = FindInk(alone);
    ASSERT_FALSE(deadEnd.IsEmpty());
    for (int y = deadEnd.top; y < deadEnd.bottom; ++y)
        for (int x = deadEnd.left; x < deadEnd.right; ++x)
        {
            if (alone.At(x, y) != WHITE_PIXEL)
            {
                ASSERT_NE(spread.At(x, y), WHITE_PIXEL) << x << " " << y;
            }
        }
    // The third glyph's stem stands 1 cm right of the first's, 1 cm raised: its top on row 65.
    const VInkBox third = FindInk(spread, 159, 0, 162, 120);
    ASSERT_FALSE(third.IsEmpty());
    EXPECT_NEAR(third.top, 65, 1);
    EXPECT_TRUE(FindInk(spread, 133, 0, 137, 120).IsEmpty());
}

TEST_F(ProfileObjectsElementTest, TheObjectsInTheGapBetweenTwoVisibleRangesAreDrawnToo)
{
    const std::vector<VStationObject> objects{{50, -100, NO_SYMBOL, 0, L"", L""}, {120, -100, NO_SYMBOL, 0, L"", L""}, {190, -100, NO_SYMBOL, 0, L"", L""}};
    const std::vector<int> columns = InkedColumns(Paint(objects, std::vector<std::size_t>{0, 0, 2, 2}), 120, 220);
    ASSERT_EQ(columns.size(), 3u);
    EXPECT_NEAR(columns[0], 60, 1);
    EXPECT_NEAR(columns[1], 130, 1);
    EXPECT_NEAR(columns[2], 200, 1);
}

TEST_F(ProfileObjectsElementTest, TheLabelShowsTheNameAndTheCoordinate)
{
    const std::vector<std::wstring> words = SortedWords(PdfTextOf({{100, -100, NO_SYMBOL, 0, L"Стр 7;12+35", L""}}));
    EXPECT_EQ(words, (std::vector<std::wstring>{L"12+35", L"7", L"Стр"}));
}

// The box of the pixels where two pictures differ.
VInkBox Difference(const VTestPicture& a, const VTestPicture& b)
{
    VInkBox box{PROFILE_SCENE.width, PROFILE_SCENE.height, 0, 0};
    for (int y = 0; y < PROFILE_SCENE.height; ++y)
        for (int x = 0; x < PROFILE_SCENE.width; ++x)
            if (a.At(x, y) != b.At(x, y))
            {
                box.left = std::min(box.left, x);
                box.top = std::min(box.top, y);
                box.right = std::max(box.right, x + 1);
                box.bottom = std::max(box.bottom, y + 1);
            }
    return box;
}

struct VLabelCase
{
    const char* name;
    VStationObject object;
    // The row that the label reads upward from: 0.1 cm above the symbol's lower edge.
    int bottom;
};

TEST_F(ProfileObjectsElementTest, TheLabelStandsOnTheLowerEdgeOfItsSymbol)
{
    const VLabelCase cases[] = {
        // An upward stem ends at its anchor on row 230.
        {"upward stem", {100, -100, NO_SYMBOL, 0, L"Ст 1", L""}, 225},
        // A brake hangs 2.3 cm (115 pixels) down from its anchor on row 30.
        {"downward stem", {100, 100, 37, 0, L"Ст 1", L""}, 140},
    };
    for (const VLabelCase& c : cases)
    {
        VStationObject bare = c.object;
        bare.label.clear();
        const VInkBox label = Difference(Paint({c.object}), Paint({bare}));
        ASSERT_FALSE(label.IsEmpty()) << c.name;
        EXPECT_NEAR(label.bottom, c.bottom, 2) << c.name;
        // Both parts, the whole label, on either side of the stem on column 110.
        EXPECT_LT(label.left, 108) << c.name;
        EXPECT_GT(label.right, 112) << c.name;
    }
}

TEST_F(ProfileObjectsElementTest, ClipFlagsZeroLetGlyphsReachOutOfTheArea)
{
    // A stem from row 30 up beyond the area's top on row 10.
    const std::vector<VStationObject> objects{{100, 100, NO_SYMBOL, 0, L"", L""}};
    EXPECT_FALSE(FindInk(Paint(objects, std::nullopt, 0), 0, 0, 300, 10).IsEmpty());
    EXPECT_TRUE(FindInk(Paint(objects, std::nullopt, CLIP_AREA), 0, 0, 300, 10).IsEmpty());
    EXPECT_FALSE(FindInk(Paint(objects, std::nullopt, CLIP_AREA), 0, 10, 300, 250).IsEmpty());
}

struct VDamagedCase
{
    const char* name;
    VStationObject object;
    // Nothing of the damaged object lies within the drawing.
    bool unseen;
};

// Damaged coordinates or lengths from the database: the paint ends, an object without a pixel is
// left out, and the other objects are drawn as ever.
TEST_F(ProfileObjectsElementTest, DamagedObjectsLeaveTheOthersInPlace)
{
    constexpr double NaN = std::numeric_limits<double>::quiet_NaN();
    const VDamagedCase cases[] = {
        {"no coordinate", {NaN, -100, NO_SYMBOL, 0, L"Ст 1;1+0", L""}, true},
        {"no height", {100, NaN, NO_SYMBOL, 0, L"Ст 1;1+0", L""}, true},
        {"a coordinate far beyond the area", {1e300, -100, NO_SYMBOL, 0, L"Ст 1;1+0", L""}, true},
        {"a lattice bridge of 1e9", {100, -100, 35, 0, L"", L"", 1e9}, false},
        {"an endless platform", {100, -100, 56, 1, L"", L"", std::numeric_limits<double>::infinity()}, false},
    };
    const VStationObject other{200, -100, NO_SYMBOL, 0, L"", L""};
    const VTestPicture alone = Paint({other});
    for (const VDamagedCase& c : cases)
    {
        const VTestPicture picture = Paint({other, c.object});
        if (c.unseen)
        {
            EXPECT_TRUE(picture == alone) << c.name;
        }
        // The other object's stem, on column 210 up from row 230.
        EXPECT_GT(CountColor(picture, RED_RGB, 209, 120, 212, 225), 0) << c.name;
    }
}

struct VHeightsCase
{
    const wchar_t* option;
    std::vector<std::wstring> words;
};

TEST(ProfileObjectsHeightsTest, EqualHeightsAreWrittenOnceAndTheOptionTurnsTheRowOff)
{
    const std::vector<VStationObject> objects{{40, -100, NO_SYMBOL, 0, L"", L"5338"},
                                              {140, -100, NO_SYMBOL, 0, L"", L"5338"},
                                              {240, -100, NO_SYMBOL, 0, L"", L"5401"}};
    for (const VHeightsCase& c :
         {VHeightsCase{L"Да", {L"5338", L"5401"}}, VHeightsCase{L"Нет", {}}})
    {
        const VScopedCalcOption heights(L"SHOW_STATION_OBJECTS_HEIGHT", c.option);
        EXPECT_EQ(SortedWords(PdfTextOf(objects)), c.words) << c.option;
    }
}

TEST(ProfileObjectsHeightsTest, HeightsReadUpwardFromJustAboveTheAreasLowerEdge)
{
    const VScopedCalcOption heights(L"SHOW_STATION_OBJECTS_HEIGHT", L"Да");
    const VTestPicture withHeight = Paint({{100, 50, NO_SYMBOL, 0, L"", L"5338"}});
    const VTestPicture without = Paint({{100, 50, NO_SYMBOL, 0, L"", L""}});
    VInkBox text;
    text.left = 300;
    text.top = 260;
    for (int y = 0; y < 260; ++y)
        for (int x = 0; x < 300; ++x)
            if (withHeight.At(x, y) != without.At(x, y))
            {
                text.left = std::min(text.left, x);
                text.top = std::min(text.top, y);
                text.right = std::max(text.right, x + 1);
                text.bottom = std::max(text.bottom, y + 1);
            }
    ASSERT_FALSE(text.IsEmpty());
    // Turned upward: taller than wide; its start 0.1 cm (5 pixels) above the area's lower edge
    // (row 250), centred on the object's column 110.
    EXPECT_GT(text.bottom - text.top, text.right - text.left);
    EXPECT_NEAR(text.bottom, 245, 2);
    EXPECT_NEAR((text.left + text.right) / 2.0, 110, 2);
    EXPECT_GT(CountColor(withHeight, RED_RGB, text.left, text.top, text.right, text.bottom), 0);
}

} // namespace
