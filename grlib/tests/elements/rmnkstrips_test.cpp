#include "grlib/elements/rmnkareaelements.h"
#include "grlib/elements/rmnkeventelement.h"
#include "grlib/elements/rmnkmarkelements.h"
#include "grlib/elements/rmnkobjectelements.h"
#include "grlib/elements/rmnkstatuselements.h"

#include "calclib/tests/norms/normoptionsfixture.h"
#include "grlib/axes/axes.h"
#include "grlib/drawing/area.h"
#include "grlib/providers/dequedata.h"
#include "grlib/providers/liveeventinfodata.h"
#include "grlib/providers/textprovider.h"
#include "grlib/tests/drawing/imagecontext.h"
#include "grlib/tests/elements/elementscene.h"
#include "grlib/tests/providers/testoverstep.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

// The strips are drawn in the chart scene: 50 pixels a centimetre, the area of 200 x 100 pixels
// at 20, 20, X 1 unit a pixel from 1000 at its left edge, Y 0 (the zero line) on drawing row 70
// and 0.2 units a pixel. The strip's bottom line lies 0.1 cm above the area's bottom, on row 115.

namespace {

using VStripFactory = std::function<std::shared_ptr<VElement>(std::shared_ptr<VDataProvider>, std::shared_ptr<VAxes>)>;

constexpr std::uint32_t BLUE = 0x0000ffff;

struct VSymbolCase
{
    const char* what;
    VStripFactory make;
    bool reversed;
    // The ink's box in drawing pixels, right and bottom one past the last pixel.
    VInkBox box;
};

// One item at X 1050 with an extent of 40 (drawing columns 70 to 110, or 130 to 170 with X
// reversed) and Y 2 (row 60).
VInkBox DrawOneItem(const VSymbolCase& c)
{
    VElementScene scene(CHART_SCENE);
    scene.axes->SetReverseX(c.reversed);
    auto data = std::make_shared<VDequeData>();
    data->AddPoint(1050, 40, 2, 0, L"", 0);
    scene.Add(c.make(data, scene.axes));
    return FindInk(scene.Render());
}

template <class T>
VStripFactory Colored()
{
    return [](auto provider, auto axes) { return std::make_shared<T>(provider, axes, BLUE); };
}

template <class T>
VStripFactory Styled()
{
    return [](auto provider, auto axes) { return std::make_shared<T>(provider, axes, BLUE, BLUE, 0.2, CLIP_AREA); };
}

template <class T>
VStripFactory Plain()
{
    return [](auto provider, auto axes) { return std::make_shared<T>(provider, axes); };
}

template <class T>
VStripFactory Status()
{
    return [](auto provider, auto axes) { return std::make_shared<T>(provider, axes, CLIP_AREA); };
}

VStripFactory Overstep()
{
    return [](auto provider, auto axes) {
        return std::make_shared<VRMNKOverstepElement>(provider, axes, 0xff0000ff, 0xff000040, 0.2,
                                                      CLIP_LEFT | CLIP_WIDTH);
    };
}

} // namespace

TEST(RMNKStrips, EachSymbolStandsWhereItsItemAndTheZeroOrBottomLineSay)
{
    // Lines are 1 pixel wide (0.02 cm) or 2 (0.04 cm and the markers' current width); the
    // boxes allow a pixel either way for where a line's pixels fall.
    const std::vector<VSymbolCase> cases{
        // Lines 0.15 cm (7.5 pixels) above and below the zero line.
        {"bridge area", Colored<VRMNKBridgeAreaElement>(), false, {70, 62, 110, 78}},
        {"bridge area, X reversed", Colored<VRMNKBridgeAreaElement>(), true, {130, 62, 170, 78}},
        {"chamfered joint", Colored<VRMNKChamferedJointElement>(), false, {70, 61, 110, 79}},
        // Ends bent outwards by 0.05 cm (2.5 pixels) both ways, or inwards.
        {"bridge", Colored<VRMNKBridgeElement>(), false, {67, 60, 113, 80}},
        {"bridge, X reversed", Colored<VRMNKBridgeElement>(), true, {127, 60, 173, 80}},
        {"tunnel", Colored<VRMNKTunnelElement>(), false, {67, 62, 113, 78}},
        // Verticals 1.5 times 0.15 cm from the zero line.
        {"crossing", Colored<VRMNKCrossingElement>(), false, {70, 59, 111, 81}},
        // Stem from 0.06 to 0.26 cm above the zero line, bar 0.1 cm either side, ticks 0.05 cm.
        {"insulated joint", Styled<VRMNKInsulatedJointsElement>(), false, {65, 54, 76, 67}},
        // A disc of 0.04 cm (2 pixels) radius.
        {"RFID tag", Styled<VRMNKRFIDElement>(), false, {68, 68, 72, 72}},
        {"switch section", Styled<VRMNKSwitchSectionsElement>(), false, {70, 70, 110, 71}},
        // On the bottom line, 0.2 cm (10 pixels) high; the pennant at the item's middle.
        {"unbalanced acceleration", Plain<VRMNKAnpElement>(), false, {90, 105, 95, 115}},
        {"its rate", Plain<VRMNKPsiElement>(), false, {64, 104, 76, 116}},
        {"ramp", Plain<VRMNKTapElement>(), false, {69, 104, 76, 116}},
        {"gauge ramp", Plain<VRMNKOtvodWidthElement>(), false, {64, 109, 76, 116}},
        // At the item's Y, 2 pixels wide.
        {"subgrade", Plain<VRMNKSubgradeElement>(), false, {70, 59, 110, 61}},
        {"long rail", Plain<VRMNKWobElement>(), false, {70, 59, 110, 61}},
        {"long rail, X reversed", Plain<VRMNKWobElement>(), true, {130, 59, 170, 61}},
    };
    for (const VSymbolCase& c : cases)
    {
        SCOPED_TRACE(c.what);
        const VInkBox box = DrawOneItem(c);
        ASSERT_FALSE(box.IsEmpty());
        EXPECT_NEAR(box.left, c.box.left, 1);
        EXPECT_NEAR(box.top, c.box.top, 1);
        EXPECT_NEAR(box.right, c.box.right, 1);
        EXPECT_NEAR(box.bottom, c.box.bottom, 1);
    }
}

TEST(RMNKStrips, NullCollaboratorsAreRefused)
{
    VElementScene scene(CHART_SCENE);
    auto data = std::make_shared<VDequeData>();
    const std::vector<VStripFactory> factories{
        Colored<VRMNKBridgeAreaElement>(),     Colored<VRMNKChamferedJointElement>(),
        Colored<VRMNKBridgeElement>(),         Colored<VRMNKTunnelElement>(),
        Colored<VRMNKCrossingElement>(),       Styled<VRMNKInsulatedJointsElement>(),
        Styled<VRMNKRFIDElement>(),            Styled<VRMNKSwitchSectionsElement>(),
        Styled<VRMNKSwitchesElement>(),        Overstep(),
        Status<VRMNKPassportStatusElement>(),  Status<VRMNKSpalaStatusElement>(),
        Status<VRMNKThreadStatusElement>(),    Plain<VRMNKAnpElement>(),
        Plain<VRMNKPsiElement>(),              Plain<VRMNKTapElement>(),
        Plain<VRMNKOtvodWidthElement>(),       Plain<VRMNKCoordinatesElement>(),
        Plain<VRMNKSubgradeElement>(),         Plain<VRMNKWobElement>(),
    };
    for (std::size_t k = 0; k < factories.size(); ++k)
    {
        SCOPED_TRACE(k);
        EXPECT_THROW(factories[k](nullptr, scene.axes), std::runtime_error);
        EXPECT_THROW(factories[k](data, nullptr), std::runtime_error);
        EXPECT_NO_THROW(factories[k](data, scene.axes));
    }
    const auto device = scene.drawing.GetDevice();
    const auto texts = std::make_shared<VUserTextProvider>();
    EXPECT_THROW(VRMNKAreaNameElement(nullptr, device, L"name", 0.2), std::runtime_error);
    EXPECT_THROW(VRMNKAreaNameElement(scene.area, nullptr, L"name", 0.2), std::runtime_error);
    EXPECT_THROW(VRMNKPeregonElement(nullptr, device, texts), std::runtime_error);
    EXPECT_THROW(VRMNKPeregonElement(scene.area, nullptr, texts), std::runtime_error);
    EXPECT_THROW(VRMNKPeregonElement(scene.area, device, nullptr), std::runtime_error);
    EXPECT_THROW(VRMNKSummaryElement(nullptr, device, texts), std::runtime_error);
    EXPECT_THROW(VRMNKSummaryElement(scene.area, nullptr, texts), std::runtime_error);
    EXPECT_THROW(VRMNKSummaryElement(scene.area, device, nullptr), std::runtime_error);
}

TEST(RMNKOverstep, TheDegreeGivesTheBarsHalfHeight)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    const std::vector<std::pair<double, std::optional<double>>> cases{
        {0, std::nullopt}, {0.9, std::nullopt}, {1, 0.2}, {1.7, 0.2}, {2, 0.5},          {3, 1.0},
        {4, 2.5},          {4.99, 2.5},         {5, std::nullopt},     {-1, std::nullopt}, {nan, std::nullopt},
        {inf, std::nullopt}, {1e300, std::nullopt}, {-1e300, std::nullopt},
    };
    for (const auto& [degree, halfHeight] : cases)
        EXPECT_EQ(GetOverstepHalfHeight(degree), halfHeight) << degree;
}

// Bars about the origin value Y (row 70), 16 units long, 24 apart; r of 0.2, 0.5, 1.0 and 2.5 mm is 1, 2.5, 5
// and 12.5 pixels. An overstep that counts is filled with red at alpha 0x40 (pink over white) and
// outlined in red; an excluded one is only outlined in the pink.
TEST(RMNKOverstep, BarsByDegreeFilledUnlessExcluded)
{
    struct VCase
    {
        double degree;
        std::uint64_t flags;
        int top;    // 0 for no bar
        int bottom; // one past
        bool filled;
    };
    const std::vector<VCase> cases{
        {1, 0, 69, 71, true},  {2, 0, 67, 73, true}, {3, 0, 65, 76, true}, {4, 0, 57, 83, true},
        {0, 0, 0, 0, false},   {5, 0, 0, 0, false},  {4, 1, 57, 83, false}, {std::nan(""), 0, 0, 0, false},
    };
    VElementScene scene(CHART_SCENE);
    auto data = std::make_shared<VDequeData>();
    for (std::size_t k = 0; k < cases.size(); ++k)
        data->AddPoint(1005 + 24.0 * k, 16, 0, cases[k].degree, L"", cases[k].flags);
    scene.Add(Overstep()(data, scene.axes));
    const VTestPicture picture = scene.Render();
    for (std::size_t k = 0; k < cases.size(); ++k)
    {
        const VCase& c = cases[k];
        SCOPED_TRACE(k);
        const int left = 20 + 5 + 24 * static_cast<int>(k);
        const VInkBox box = FindInk(picture, left - 3, 20, left + 20, 120);
        if (c.top == 0)
        {
            EXPECT_TRUE(box.IsEmpty());
            continue;
        }
        ASSERT_FALSE(box.IsEmpty());
        // The ends' pixels may fall one short: X to pixel floors.
        EXPECT_NEAR(box.left, left, 2);
        EXPECT_NEAR(box.right, left + 16, 2);
        EXPECT_NEAR(box.top, c.top, 1);
        EXPECT_NEAR(box.bottom, c.bottom, 1);
        const int red = CountColor(picture, 0xff0000, left - 3, 20, left + 20, 120);
        const int pink = CountColor(picture, 0xffbfbf, left - 3, 20, left + 20, 120);
        if (c.filled)
        {
            EXPECT_GT(red, 0);
            if (c.bottom - c.top > 4)
            {
                EXPECT_EQ(picture.At(left + 10, 70), 0xffbfbfu);
            }
        }
        else
        {
            EXPECT_EQ(red, 0);
            EXPECT_GT(pink, 0);
            EXPECT_EQ(picture.At(left + 10, 70), WHITE_PIXEL);
        }
    }
}

// The band's lines 0.06 cm (3 pixels) about the zero line, rows 67 and 73, across the area.
TEST(RMNKSpalaStatus, TheBandIsDrawnWithoutItemsAndTicksCountByTheFlags)
{
    {
        VElementScene scene(CHART_SCENE);
        scene.Add(Status<VRMNKSpalaStatusElement>()(std::make_shared<VDequeData>(), scene.axes));
        const VTestPicture picture = scene.Render();
        const std::vector<int> rows = InkedRows(picture, 0, 239);
        EXPECT_EQ(rows, (std::vector<int>{66, 67, 72, 73}));
        const VInkBox box = FindInk(picture);
        EXPECT_EQ(box.left, 20);
        EXPECT_EQ(box.right, 220);
    }
    struct VCase
    {
        std::uint64_t flags;
        int ticks;
    };
    const std::vector<VCase> cases{{2, 1}, {0, 2}, {1, 3}, {3, 3}, {4, 0}, {0x100000002, 0}};
    VElementScene scene(CHART_SCENE);
    auto data = std::make_shared<VDequeData>();
    for (std::size_t k = 0; k < cases.size(); ++k)
        data->AddPoint(1010 + 30.0 * k, 0, 0, 0, L"", cases[k].flags);
    scene.Add(Status<VRMNKSpalaStatusElement>()(data, scene.axes));
    const VTestPicture picture = scene.Render();
    for (std::size_t k = 0; k < cases.size(); ++k)
    {
        SCOPED_TRACE(k);
        const int x = 30 + 30 * static_cast<int>(k);
        // Ticks 0.05 cm (2.5 pixels) apart, one pixel wide, between the band's lines.
        int ticks = 0;
        for (int column = x - 2; column < x + 12; ++column)
            if (picture.At(column, 70) != WHITE_PIXEL)
                ++ticks;
        EXPECT_EQ(ticks, cases[k].ticks);
    }
}

TEST(RMNKStatusTicks, PassportAndThreadTicksStandByTheFlags)
{
    struct VCase
    {
        const char* what;
        VStripFactory make;
        std::uint64_t flags;
        int top; // 0 for no tick
        int bottom;
    };
    const std::vector<VCase> cases{
        // At the strip's top edge, 0.06 cm (3 pixels) long.
        {"passport flagged", Status<VRMNKPassportStatusElement>(), 5, 20, 23},
        {"passport plain", Status<VRMNKPassportStatusElement>(), 0, 0, 0},
        // Between 0.06 and 0.12 cm from the zero line: -1 above, 1 below, by the low word.
        {"thread above", Status<VRMNKThreadStatusElement>(), 0xffffffff, 64, 67},
        {"thread below", Status<VRMNKThreadStatusElement>(), 1, 73, 76},
        {"thread below, high word set", Status<VRMNKThreadStatusElement>(), 0x700000001, 73, 76},
        {"thread other", Status<VRMNKThreadStatusElement>(), 2, 0, 0},
        {"thread -1 as 64 bits", Status<VRMNKThreadStatusElement>(), static_cast<std::uint64_t>(-1), 64, 67},
    };
    for (const VCase& c : cases)
    {
        SCOPED_TRACE(c.what);
        VElementScene scene(CHART_SCENE);
        auto data = std::make_shared<VDequeData>();
        data->AddPoint(1050, 0, 0, 0, L"", c.flags);
        scene.Add(c.make(data, scene.axes));
        const VInkBox box = FindInk(scene.Render());
        if (c.top == 0)
        {
            EXPECT_TRUE(box.IsEmpty());
            continue;
        }
        ASSERT_FALSE(box.IsEmpty());
        // One pixel wide on column 70 (its pixel falls to either side of the line).
        EXPECT_NEAR(box.left, 70, 1);
        EXPECT_EQ(box.right - box.left, 1);
        EXPECT_NEAR(box.top, c.top, 1);
        EXPECT_NEAR(box.bottom, c.bottom, 1);
    }
}

// One post at X 1050 under the X scale of each case, its label read from the PDF.
TEST(RMNKCoordinates, PostsAndPicketsShowOnlyWhileTheScaleLeavesThemRoom)
{
    struct VCase
    {
        const char* what;
        double unitsPerCm;
        std::uint64_t flags;
        bool shown;
    };
    const std::uint64_t picket = 2 | (std::uint64_t{1} << 32);
    const std::vector<VCase> cases{
        {"kilometre at 1000 units in 2 cm", 500, 1, true},
        {"kilometre at 1000 units in 1 cm", 1000, 1, false},
        {"kilometre kind 0", 500, 0, true},
        {"kilometre kind 3", 500, 3, true},
        {"kilometre kind 4, high word set", 500, 4 | (std::uint64_t{9} << 32), true},
        {"picket at 100 units in 1 cm", 100, picket, true},
        {"picket at 100 units in 0.5 cm", 200, picket, false},
        {"picket at 100 units in 0.2 cm", 500, picket, false},
        {"picket without its high word", 100, 2, false},
        {"other kind", 100, 5, false},
    };
    for (const VCase& c : cases)
    {
        SCOPED_TRACE(c.what);
        VElementScene scene(CHART_SCENE);
        scene.axes->SetScaleX(c.unitsPerCm);
        auto data = std::make_shared<VDequeData>();
        data->AddPoint(1050, 0, 0, 0, L"731", c.flags);
        scene.Add(Plain<VRMNKCoordinatesElement>()(data, scene.axes));
        EXPECT_EQ(Words(scene.PdfText()), c.shown ? std::vector<std::wstring>{L"731"} : std::vector<std::wstring>{});
        const VTestPicture picture = scene.Render();
        EXPECT_EQ(FindInk(picture).IsEmpty(), !c.shown);
        if (c.shown)
        {
            // The tick up from the area's bottom (row 120): 0.3 cm for a kilometre, 0.2 cm for a
            // picket; the label starts 0.1 cm right of it.
            const int column = static_cast<int>(20 + 50 / c.unitsPerCm * 50);
            const VInkBox tick = FindInk(picture, column - 2, 0, column + 2, 140);
            EXPECT_NEAR(tick.top, (c.flags & 0xffffffff) == 2 ? 110 : 105, 1);
            EXPECT_NEAR(tick.bottom, 120, 1);
        }
    }
}

// The label stands 0.1 cm (5 pixels) on the side of larger X of its tick, at the area's bottom.
TEST(RMNKCoordinates, TheLabelFollowsTheDirectionOfX)
{
    for (bool reversed : {false, true})
    {
        SCOPED_TRACE(reversed ? "reversed" : "forward");
        VElementScene scene(CHART_SCENE);
        scene.axes->SetReverseX(reversed);
        auto data = std::make_shared<VDequeData>();
        data->AddPoint(1100, 0, 0, 0, L"731", 1);
        scene.Add(Plain<VRMNKCoordinatesElement>()(data, scene.axes));
        const VTestPicture picture = scene.Render();
        // The tick on column 120, 0.3 cm (15 pixels) up from the bottom edge at row 120.
        const VInkBox tick = FindInk(picture, 119, 0, 122, 140);
        EXPECT_NEAR(tick.top, 105, 1);
        const VInkBox right = FindInk(picture, 122, 0, 240, 140);
        const VInkBox left = FindInk(picture, 0, 0, 119, 140);
        EXPECT_EQ(right.IsEmpty(), reversed);
        EXPECT_EQ(left.IsEmpty(), !reversed);
        const VInkBox label = reversed ? left : right;
        ASSERT_FALSE(label.IsEmpty());
        if (reversed)
            EXPECT_NEAR(label.right, 115, 2);
        else
            EXPECT_NEAR(label.left, 125, 2);
        EXPECT_LE(label.bottom, 118);
    }
}

TEST(RMNKAreaLabels, SummaryAndSpanNameDrawOnlyWithTheirTexts)
{
    struct VCase
    {
        const char* what;
        bool summary;
        std::vector<std::wstring> lines;
        std::vector<std::wstring> words;
    };
    const std::vector<VCase> cases{
        {"summary of one text", true, {L"Итог"}, {}},
        {"summary of two texts", true, {L"Итог", L"Баллы"}, {L"Баллы", L"Итог"}},
        {"summary of three texts", true, {L"Итог", L"Баллы", L"Лишний"}, {L"Баллы", L"Итог"}},
        {"span without text", false, {}, {}},
        {"span name", false, {L"Луга", L"Лишний"}, {L"Луга"}},
    };
    for (const VCase& c : cases)
    {
        SCOPED_TRACE(c.what);
        // Wide enough for the span name right of the area.
        VElementScene scene(VSceneGeometry{300, 140, 20, 20, 200, 100, DPI_50, 50, 10, 1000});
        auto texts = std::make_shared<VUserTextProvider>();
        for (const std::wstring& line : c.lines)
            texts->AddLine(line);
        if (c.summary)
            scene.Add(std::make_shared<VRMNKSummaryElement>(scene.area, scene.drawing.GetDevice(), texts));
        else
            scene.Add(std::make_shared<VRMNKPeregonElement>(scene.area, scene.drawing.GetDevice(), texts));
        EXPECT_EQ(SortedWords(scene.PdfText()), c.words);
        EXPECT_EQ(FindInk(scene.Render()).IsEmpty(), c.words.empty());
    }
}

// The track-condition tape's switch strip is the switch card's: the same pixels for every code.
TEST(RMNKStrips, SwitchesAreDrawnAsOnTheSwitchCard)
{
    const auto draw = [](const VStripFactory& make) {
        VElementScene scene(CHART_SCENE);
        auto data = std::make_shared<VDequeData>();
        const std::vector<std::uint64_t> codes{0, 1, 2, 3, 4, 0x100000001};
        for (std::size_t k = 0; k < codes.size(); ++k)
            data->AddPoint(1020 + 30.0 * k, 0, 0, 0, L"", codes[k]);
        scene.Add(make(data, scene.axes));
        return scene.Render();
    };
    const VTestPicture strip = draw(Styled<VRMNKSwitchesElement>());
    EXPECT_FALSE(FindInk(strip).IsEmpty());
    EXPECT_TRUE(strip == draw(Styled<VSwitchesElement>()));
}

// A damaged coordinate far beyond any page: the item's pixels are kept within the pixel limit, so
// an item spanning the window is drawn across the whole area and one beyond it draws nothing.
TEST(RMNKStrips, ItemsOfHugeCoordinatesAreDrawnWithinThePixelLimit)
{
    struct VCase
    {
        const char* what;
        double x;
        double sizeX;
        bool drawn;
    };
    const std::vector<VCase> cases{
        {"spanning the window", -1e300, 1.5e300, true},
        {"far right", 3.4e38, 1, false},
        {"far left", -3.4e38, 1, false},
    };
    for (const VCase& c : cases)
    {
        SCOPED_TRACE(c.what);
        VElementScene scene(CHART_SCENE);
        auto data = std::make_shared<VDequeData>();
        data->AddPoint(c.x, c.sizeX, 0, 0, L"", 0);
        scene.Add(Colored<VRMNKBridgeAreaElement>()(data, scene.axes));
        const VInkBox box = FindInk(scene.Render());
        EXPECT_EQ(box.IsEmpty(), !c.drawn);
        if (c.drawn)
        {
            EXPECT_EQ(box.left, 20);
            EXPECT_EQ(box.right, 220);
        }
    }
}

TEST(RMNKAreaLabels, LabelsStandWhereTheirTextsEndOrStart)
{
    const VSceneGeometry geometry{300, 140, 20, 20, 200, 100, DPI_50, 50, 10, 1000};
    struct VCase
    {
        const char* what;
        std::wstring name;
        int top;    // 0 when not checked
        int bottom; // 0 when not checked
    };
    // Turned texts read upwards. A short span name ends 0.1 cm (5 pixels) below the area's top, a
    // name longer than the area starts 0.1 cm above its bottom (row 120).
    const std::vector<VCase> cases{
        {"short span name", L"Луга", 25, 0},
        {"long span name", L"Перегон Луга - Толмачёво-Сортировочная", 0, 115},
    };
    for (const VCase& c : cases)
    {
        SCOPED_TRACE(c.what);
        VElementScene scene(geometry);
        auto texts = std::make_shared<VUserTextProvider>();
        texts->AddLine(c.name);
        scene.Add(std::make_shared<VRMNKPeregonElement>(scene.area, scene.drawing.GetDevice(), texts));
        const VInkBox box = FindInk(scene.Render());
        ASSERT_FALSE(box.IsEmpty());
        if (c.top != 0)
        {
            EXPECT_NEAR(box.top, c.top, 2);
        }
        if (c.bottom != 0)
        {
            EXPECT_NEAR(box.bottom, c.bottom, 2);
        }
        // Its glyphs left of the vertical 0.7 cm right of the area (column 255); only descenders
        // reach past it.
        EXPECT_GT(box.left, 240);
        EXPECT_LE(box.right, 260);
    }
    {
        SCOPED_TRACE("strip name");
        VElementScene scene(geometry);
        scene.Add(std::make_shared<VRMNKAreaNameElement>(scene.area, scene.drawing.GetDevice(), L"Стрелки", 0));
        const VTestPicture picture = scene.Render();
        // The box 0.8 to 1.2 cm right of the area, 0.05 cm inside its height.
        const VInkBox box = FindInk(picture);
        EXPECT_NEAR(box.left, 260, 1);
        EXPECT_NEAR(box.top, 22, 1);
        EXPECT_NEAR(box.bottom, 118, 1);
        // The name centred on the area's middle height (row 70).
        const VInkBox name = FindInk(picture, 262, 24, 278, 116);
        ASSERT_FALSE(name.IsEmpty());
        EXPECT_NEAR((name.top + name.bottom) / 2.0, 70, 2);
    }
    {
        SCOPED_TRACE("summary");
        VElementScene scene(geometry);
        auto texts = std::make_shared<VUserTextProvider>();
        texts->AddLine(L"Км 2");
        texts->AddLine(L"Балл 40");
        scene.Add(std::make_shared<VRMNKSummaryElement>(scene.area, scene.drawing.GetDevice(), texts));
        const VTestPicture picture = scene.Render();
        // Two columns at the area's right edge, the second left of the vertical 0.1 cm inside it,
        // each ending 0.2 cm (10 pixels) below the top.
        const VInkBox box = FindInk(picture);
        EXPECT_NEAR(box.top, 30, 2);
        EXPECT_LE(box.right, 215);
        EXPECT_GT(box.left, 180);
        EXPECT_EQ(CountColor(picture, 0x000000) + CountColor(picture, WHITE_PIXEL), 300 * 140);
    }
}

namespace {

// Paints the element straight on a context, without the layer's save and restore, and checks
// that it leaves the origin, the clip, the line width and the colour as it found them.
void ExpectPaintLeavesTheContext(VElement& element)
{
    VImageContext context(240, 140);
    cairo_t* cr = context.get();
    cairo_set_source_rgb(cr, 0, 1, 0);
    cairo_set_line_width(cr, 7);
    element.Paint(cr);
    EXPECT_EQ(cairo_status(cr), CAIRO_STATUS_SUCCESS);
    double x = 5, y = 5;
    cairo_user_to_device(cr, &x, &y);
    EXPECT_EQ(x, 5);
    EXPECT_EQ(y, 5);
    double left = 0, top = 0, right = 0, bottom = 0;
    cairo_clip_extents(cr, &left, &top, &right, &bottom);
    EXPECT_EQ(right - left, 240);
    EXPECT_EQ(bottom - top, 140);
    EXPECT_EQ(cairo_get_line_width(cr), 7);
    double red = 0, green = 0, blue = 0, alpha = 0;
    cairo_pattern_get_rgba(cairo_get_source(cr), &red, &green, &blue, &alpha);
    EXPECT_EQ(green, 1);
    EXPECT_EQ(red + blue, 0);
}

} // namespace

// Every strip leaves the context as it found it, with items and without.
TEST(RMNKStrips, PaintingLeavesTheContextAsItWas)
{
    std::vector<std::pair<const char*, VStripFactory>> strips{
        {"bridge area", Colored<VRMNKBridgeAreaElement>()},
        {"chamfered joint", Colored<VRMNKChamferedJointElement>()},
        {"bridge", Colored<VRMNKBridgeElement>()},
        {"tunnel", Colored<VRMNKTunnelElement>()},
        {"crossing", Colored<VRMNKCrossingElement>()},
        {"insulated joint", Styled<VRMNKInsulatedJointsElement>()},
        {"RFID tag", Styled<VRMNKRFIDElement>()},
        {"switch section", Styled<VRMNKSwitchSectionsElement>()},
        {"switch", Styled<VRMNKSwitchesElement>()},
        {"overstep", Overstep()},
        {"passport", Status<VRMNKPassportStatusElement>()},
        {"sleepers", Status<VRMNKSpalaStatusElement>()},
        {"threads", Status<VRMNKThreadStatusElement>()},
        {"unbalanced acceleration", Plain<VRMNKAnpElement>()},
        {"its rate", Plain<VRMNKPsiElement>()},
        {"ramp", Plain<VRMNKTapElement>()},
        {"gauge ramp", Plain<VRMNKOtvodWidthElement>()},
        {"posts", Plain<VRMNKCoordinatesElement>()},
        {"subgrade", Plain<VRMNKSubgradeElement>()},
        {"long rail", Plain<VRMNKWobElement>()},
    };
    for (bool withItems : {true, false})
        for (const auto& [what, make] : strips)
        {
            SCOPED_TRACE(std::string(what) + (withItems ? " with items" : " without items"));
            VElementScene scene(CHART_SCENE);
            auto data = std::make_shared<VDequeData>();
            if (withItems)
            {
                data->AddPoint(1050, 40, 2, 3, L"12", 1);
                data->AddPoint(1120, 10, 1, 2, L"13", 0);
            }
            ExpectPaintLeavesTheContext(*make(data, scene.axes));
        }
}

TEST(RMNKStrips, TheEventTableAndTheLabelsLeaveTheContextAsItWas)
{
    const VNormOptions options(L"ГН-617");
    VElementScene scene(CHART_SCENE);
    const auto device = scene.drawing.GetDevice();
    for (bool withItems : {true, false})
    {
        SCOPED_TRACE(withItems ? "with items" : "without items");
        auto events = std::make_shared<VLiveEventInfoData>();
        auto texts = std::make_shared<VUserTextProvider>();
        if (withItems)
        {
            events->AddEvent(1050, L"50", L"Мост", 2);
            events->AddOverstep(VTestOverstep(1).Centre(1100).Degree(3).Share());
            texts->AddLine(L"Км 2");
            texts->AddLine(L"Балл 40");
        }
        VRMNKEventElement table(events, scene.axes);
        ExpectPaintLeavesTheContext(table);
        VRMNKPeregonElement span(scene.area, device, texts);
        ExpectPaintLeavesTheContext(span);
        VRMNKSummaryElement summary(scene.area, device, texts);
        ExpectPaintLeavesTheContext(summary);
    }
    VRMNKEventAreaName header(scene.area, device, 0.2);
    ExpectPaintLeavesTheContext(header);
    VRMNKAreaNameElement name(scene.area, device, L"Стрелки", 0);
    ExpectPaintLeavesTheContext(name);
}
