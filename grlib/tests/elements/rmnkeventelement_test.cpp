#include "grlib/elements/rmnkeventelement.h"

#include "calclib/tests/norms/normoptionsfixture.h"
#include "grlib/axes/axes.h"
#include "grlib/drawing/area.h"
#include "grlib/providers/liveeventinfodata.h"
#include "grlib/tests/elements/elementscene.h"
#include "grlib/tests/providers/testoverstep.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

const wchar_t* const GN617 = L"ГН-617";
const wchar_t* const UTN436 = L"УТН-436/р";

// 100 pixels a centimetre, one X unit a pixel from 0 at the area's left edge: an event at X x
// stands on drawing column 10 + x. The area is 1.5 cm high, so the arrows stand at area row 70.
constexpr double DPI_100 = 254;
constexpr VSceneGeometry ARROW_SCENE{340, 170, 10, 10, 300, 150, DPI_100, 100, 1, 0};

struct VPlaceCase
{
    const char* what;
    std::vector<double> eventX;
    bool reversed;
    std::vector<std::optional<double>> columns;
};

const std::optional<double> SKIPPED;

} // namespace

// Columns 10 wide on an area 100 wide.
TEST(RMNKEventLayout, EventsArePushedOneColumnPastThePreviousOneAndDroppedBeyondTheEdge)
{
    const std::vector<VPlaceCase> cases{
        {"apart", {5, 30, 60}, false, {5, 30, 60}},
        {"close ones pushed", {5, 8, 9, 40}, false, {5, 15, 25, 40}},
        {"a column exactly", {0, 10}, false, {0, 10}},
        {"left of the area drawn from its edge", {-20, -10}, false, {0, 10}},
        {"on the right edge", {100}, false, {100}},
        {"pushed beyond the right edge", {95, 96, 97}, false, {95, SKIPPED, SKIPPED}},
        {"a dropped one does not push", {95, 96, 98}, false, {95, SKIPPED, SKIPPED}},
        {"beyond the right edge", {101, 50}, false, {SKIPPED, 50}},
        {"reversed apart", {90, 50, 10}, true, {90, 50, 10}},
        {"reversed close ones pushed", {95, 92, 50, 4, 2}, true, {95, 85, 50, 4, SKIPPED}},
        {"reversed right of the area drawn from its edge", {130, 120}, true, {100, 90}},
        {"reversed left of the area", {-1, 50}, true, {SKIPPED, 50}},
        {"no events", {}, false, {}},
    };
    for (const VPlaceCase& c : cases)
    {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(PlaceEventColumns(c.eventX, 100, 10, c.reversed), c.columns);
    }
}

TEST(RMNKEventLayout, ArrowsPointAlongThePageByKindAndDirection)
{
    struct VCase
    {
        std::uint64_t kind;
        int forward;
        int reversed;
    };
    const std::vector<VCase> cases{{2, 1, -1}, {0, -1, 1}, {1, 0, 0}, {3, 0, 0}, {0x100000002, 0, 0}};
    for (const VCase& c : cases)
    {
        SCOPED_TRACE(c.kind);
        EXPECT_EQ(GetEventArrow(c.kind, false), c.forward);
        EXPECT_EQ(GetEventArrow(c.kind, true), c.reversed);
    }
}

TEST(RMNKEventElement, NullPointersAreRefused)
{
    VElementScene scene(ARROW_SCENE);
    EXPECT_THROW(VRMNKEventElement(nullptr, scene.axes), std::runtime_error);
    EXPECT_THROW(VRMNKEventElement(std::make_shared<VLiveEventInfoData>(), nullptr), std::runtime_error);
    EXPECT_THROW(VRMNKEventAreaName(nullptr, scene.drawing.GetDevice(), 0.2), std::runtime_error);
    EXPECT_THROW(VRMNKEventAreaName(scene.area, nullptr, 0.2), std::runtime_error);
}

// Framed events five pixels apart near the far edge: each is pushed one column past the one
// before it, and the ones pushed beyond the edge stay unpainted and leave no frame. The frames'
// verticals are shared by neighbours; the first and the last have one more at their outer side.
TEST(RMNKEventElement, OnlyTheEventsThatFitArePaintedAndFramedAtTheirColumns)
{
    for (bool reversed : {false, true})
    {
        SCOPED_TRACE(reversed ? "reversed" : "forward");
        VElementScene scene(ARROW_SCENE);
        scene.axes->SetReverseX(reversed);
        const double column = scene.axes->GetFontSize() + 10;
        // X runs right to left from 300 at the left edge when reversed.
        const double firstX = reversed ? 200 : 230;
        const double firstPixel = reversed ? 300 - firstX : firstX;
        const double step = reversed ? -column : column;
        auto events = std::make_shared<VLiveEventInfoData>();
        for (int k = 0; k < 7; ++k)
            events->AddEvent(firstX + 5 * k, L"", L"", 1);
        scene.Add(std::make_shared<VRMNKEventElement>(events, scene.axes));
        const VTestPicture picture = scene.Render();
        std::vector<double> edges{10 + firstPixel - step / 2};
        for (int k = 0; k < 7; ++k)
        {
            const double x = firstPixel + k * step;
            const bool fits = x >= 0 && x <= 300;
            EXPECT_EQ(events->IsPainted(k), fits) << k;
            if (fits)
                edges.push_back(10 + x + step / 2);
        }
        ASSERT_EQ(edges.size(), 4u);
        // Each vertical, two pixels wide, on a row of the area's top half, and nothing else there.
        const std::vector<int> inked = InkedColumns(picture, 30, 30);
        ASSERT_EQ(inked.size(), 2 * edges.size());
        std::vector<double> found;
        for (std::size_t k = 0; k < inked.size(); k += 2)
            found.push_back((inked[k] + inked[k + 1]) / 2.0 + 0.5);
        if (reversed)
            std::reverse(found.begin(), found.end());
        for (std::size_t k = 0; k < edges.size(); ++k)
            EXPECT_NEAR(found[k], edges[k], 1.5) << k;
    }
}

// One event at X 150 (drawing column 160) with empty texts: its arrow's triangle fills a wedge
// on one side of the column, and its shaft runs on the other side.
TEST(RMNKEventElement, FramedStartsAndEndsHaveArrowsAlongThePage)
{
    struct VCase
    {
        const char* what;
        std::uint64_t kind;
        bool reversed;
        int arrow; // +1 the triangle right of the column, -1 left, 0 none
    };
    const std::vector<VCase> cases{
        {"start", 2, false, 1},       {"end", 0, false, -1},        {"point", 1, false, 0},
        {"start reversed", 2, true, -1}, {"end reversed", 0, true, 1}, {"other kind", 3, false, 0},
    };
    for (const VCase& c : cases)
    {
        SCOPED_TRACE(c.what);
        VElementScene scene(ARROW_SCENE);
        scene.axes->SetReverseX(c.reversed);
        auto events = std::make_shared<VLiveEventInfoData>();
        events->AddEvent(150, L"", L"", c.kind);
        scene.Add(std::make_shared<VRMNKEventElement>(events, scene.axes));
        const VTestPicture picture = scene.Render();
        const int x = 160;
        const int y0 = 10 + 70;
        const int t = static_cast<int>(scene.axes->GetFontSize() / 2);
        // Rows of the triangle's top part, above the shaft.
        const int right = CountColor(picture, 0x000000, x + 1, y0 + 1, x + t, y0 + 4);
        const int left = CountColor(picture, 0x000000, x - t + 1, y0 + 1, x, y0 + 4);
        // The shaft's row.
        const int shaftRight = CountColor(picture, 0x000000, x + 2, y0 + t / 2, x + t - 1, y0 + t / 2 + 1);
        const int shaftLeft = CountColor(picture, 0x000000, x - t + 2, y0 + t / 2, x - 1, y0 + t / 2 + 1);
        EXPECT_EQ(right > 0, c.arrow == 1);
        EXPECT_EQ(left > 0, c.arrow == -1);
        EXPECT_EQ(shaftLeft > 0, c.arrow != 0);
        EXPECT_EQ(shaftRight > 0, c.arrow != 0);
        // The frame stands in every case.
        EXPECT_FALSE(FindInk(picture, 0, 10, 340, 12).IsEmpty());
    }
}

TEST(RMNKEventElement, AnEventThatIsNotFramedHasNoFrameAndNoArrow)
{
    const VNormOptions options(GN617);
    VElementScene scene(ARROW_SCENE);
    auto events = std::make_shared<VLiveEventInfoData>();
    // Code 1 is not framed.
    events->AddOverstep(VTestOverstep(1).Centre(150).Degree(2).Share());
    ASSERT_FALSE(events->IsFramed(0));
    scene.Add(std::make_shared<VRMNKEventElement>(events, scene.axes));
    const VTestPicture picture = scene.Render();
    EXPECT_TRUE(events->IsPainted(0));
    // No frame edge on the row near the top, and nothing at the arrow's height beside the column.
    EXPECT_TRUE(FindInk(picture, 0, 10, 340, 14).IsEmpty());
    EXPECT_EQ(CountColor(picture, 0x000000, 160 - 12, 80, 160 - 6, 93), 0);
    EXPECT_EQ(CountColor(picture, 0x000000, 160 + 6, 80, 160 + 12, 93), 0);
}

// On the page of 50 pixels a centimetre with the table 4.8 cm high.
TEST(RMNKEventElement, TextsByKindWeightAndFading)
{
    const VNormOptions options(GN617);
    VElementScene scene(VSceneGeometry{360, 260, 10, 10, 300, 240, DPI_50, 50, 1, 0});
    auto events = std::make_shared<VLiveEventInfoData>();
    events->AddEvent(40, L"555", L"", 1);
    events->AddEvent(80, L"777", L"", 3);
    // Oversteps with the test overstep's one-letter texts: important (degree 3), plain (degree
    // 1) and faded (excluded).
    events->AddOverstep(VTestOverstep(1).Centre(150).Degree(3).Share());
    events->AddOverstep(VTestOverstep(1).Centre(200).Degree(1).Share());
    events->AddOverstep(VTestOverstep(1).Centre(250).Degree(1).Excluded().Share());
    ASSERT_TRUE(events->IsImportant(2));
    ASSERT_FALSE(events->IsImportant(3));
    ASSERT_TRUE(events->IsFaded(4));
    scene.Add(std::make_shared<VRMNKEventElement>(events, scene.axes));
    const VTestPicture picture = scene.Render();
    const std::vector<std::wstring> words = SortedWords(scene.PdfText());
    const auto has = [&](const wchar_t* word) { return std::find(words.begin(), words.end(), word) != words.end(); };
    EXPECT_TRUE(has(L"555"));
    EXPECT_FALSE(has(L"777"));
    // The faded column is pale (black at alpha 0x50 over white), the others black; the bold
    // column inks more than the plain one with the same texts.
    const auto column = [&](int x, std::uint32_t rgb) {
        return CountColor(picture, rgb, 10 + x - 8, 10, 10 + x + 8, 250);
    };
    EXPECT_GT(column(250, 0xafafaf), 0);
    EXPECT_EQ(column(250, 0x000000), 0);
    EXPECT_EQ(column(200, 0xafafaf), 0);
    EXPECT_GT(column(150, 0x000000), column(200, 0x000000));
}

TEST(RMNKEventAreaName, TheScoreColumnIsNamedByTheNormDocument)
{
    struct VCase
    {
        const wchar_t* instruction;
        const wchar_t* score;
        const wchar_t* other;
    };
    for (const VCase& c : {VCase{GN617, L"Кол", L"Балл"}, VCase{UTN436, L"Балл", L"Кол"}})
    {
        const VNormOptions options(c.instruction);
        VElementScene scene(VSceneGeometry{380, 260, 10, 10, 300, 240, DPI_50, 50, 1, 0});
        scene.Add(std::make_shared<VRMNKEventAreaName>(scene.area, scene.drawing.GetDevice(), 0.2));
        const std::vector<std::wstring> words = SortedWords(scene.PdfText());
        std::vector<std::wstring> expected{L"м", L"Отст", L"Ст", L"Откл", L"Дл.", c.score, L"Огр.ск."};
        std::sort(expected.begin(), expected.end());
        EXPECT_EQ(words, expected);
        // The box lies 0.8 to 1.2 cm right of the area and the names right of it, nothing inside.
        const VTestPicture picture = scene.Render();
        EXPECT_TRUE(FindInk(picture, 0, 0, 310 + 40 - 1, 260).IsEmpty());
        const VInkBox box = FindInk(picture);
        EXPECT_NEAR(box.left, 310 + 40, 1);
        EXPECT_NEAR(box.top, 10 + 2.5, 1.5);
    }
}

namespace {

// The runs of rows that hold ink between columns left and right, joined across gaps of up to
// the given number of rows: {top, bottom} with bottom one past the last row.
std::vector<std::pair<int, int>> InkRuns(const VTestPicture& picture, int left, int right, int gap = 0)
{
    std::vector<std::pair<int, int>> runs;
    for (int row : InkedRows(picture, left, right))
        if (!runs.empty() && row - runs.back().second <= gap)
            runs.back().second = row + 1;
        else
            runs.emplace_back(row, row + 1);
    return runs;
}

bool HasRunTopAt(const std::vector<std::pair<int, int>>& runs, int row)
{
    return std::any_of(runs.begin(), runs.end(), [&](const auto& run) { return std::abs(run.first - row) <= 2; });
}

bool HasRunBottomAt(const std::vector<std::pair<int, int>>& runs, int row)
{
    return std::any_of(runs.begin(), runs.end(), [&](const auto& run) { return std::abs(run.second - row) <= 2; });
}

// 100 pixels a centimetre, the area 4.5 cm high at 10, 10: its bottom line lies 0.1 cm above the
// bottom edge, on drawing row 10 + 450 - 10 = 450.
constexpr VSceneGeometry TABLE_SCENE{420, 470, 10, 10, 300, 450, DPI_100, 100, 1, 0};
constexpr int TABLE_BOTTOM = 450;

} // namespace

// Turned texts read upwards: a text drawn from a height has its last ink row there, one that ends
// at a height its first. The overstep's texts are the test overstep's letters.
TEST(RMNKEventElement, EachTextStandsInItsBandAboveTheBottomLine)
{
    const VNormOptions options(GN617);
    VElementScene scene(TABLE_SCENE);
    auto events = std::make_shared<VLiveEventInfoData>();
    events->AddOverstep(VTestOverstep(1).Centre(150).Degree(2).Share());
    scene.Add(std::make_shared<VRMNKEventElement>(events, scene.axes));
    const auto runs = InkRuns(scene.Render(), 160 - 15, 160 + 15);
    const int b = TABLE_BOTTOM;
    EXPECT_TRUE(HasRunBottomAt(runs, b)) << "metre";
    EXPECT_TRUE(HasRunBottomAt(runs, b - 70)) << "type";
    EXPECT_TRUE(HasRunTopAt(runs, b - 180)) << "degree";
    EXPECT_TRUE(HasRunTopAt(runs, b - 250)) << "value";
    EXPECT_TRUE(HasRunTopAt(runs, b - 300)) << "length";
    EXPECT_TRUE(HasRunTopAt(runs, b - 370)) << "score";
    EXPECT_TRUE(HasRunBottomAt(runs, b - 380)) << "restriction";
    // The letters "M T D V L E" and "R", "C": nothing else.
    EXPECT_EQ(runs.size(), 8u);
}

TEST(RMNKEventAreaName, EachColumnNameStartsWhereTheTableWritesItsColumn)
{
    const VNormOptions options(GN617);
    VElementScene scene(TABLE_SCENE);
    scene.Add(std::make_shared<VRMNKEventAreaName>(scene.area, scene.drawing.GetDevice(), 0.2));
    const VTestPicture picture = scene.Render();
    const int b = TABLE_BOTTOM;
    // The names left of the vertical 1.1 cm right of the area (column 420), right of the box's
    // left side at 0.8 cm (column 390); a name's letters are joined across the rows between them.
    const auto runs = InkRuns(picture, 310 + 80 + 3, 310 + 110 - 1, 3);
    // The box's bottom side 0.05 cm below the bottom line, apart from "м".
    EXPECT_TRUE(HasRunBottomAt(runs, b + 6));
    for (int d : {0, 70, 150, 190, 260, 310, 380})
        EXPECT_TRUE(HasRunBottomAt(runs, b - d)) << d;
    EXPECT_EQ(runs.size(), 8u);
}
