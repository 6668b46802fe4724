/*
 * Checks what a parameter drawing does with areas and axes that are added one at a time by hand,
 * without building a whole chart. One fixture holds a drawing with its layers; a test adds areas,
 * puts axes on them, sets the size so that the areas get pixel positions, then sends events or
 * asks for scales. The order matters: the active area follows the last mouse move, and the action
 * list is that of the last UpdateActions. A parameterised suite covers how limits given as text
 * become the default vertical scale.
 */
#include "grlib/paramdrawing/parameterdrawing.h"

#include "grlib/actions/action.h"
#include "grlib/actions/keycodes.h"
#include "grlib/axes/axes.h"
#include "grlib/drawing/area.h"
#include "grlib/drawing/event.h"
#include "grlib/drawing/hotkey.h"
#include "grlib/drawing/layer.h"
#include "grlib/elements/areaframeelement.h"
#include "grlib/elements/areanameelement.h"
#include "grlib/layout/chartlayout.h"
#include "grlib/providers/dequedata.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

using ::testing::ElementsAre;
using ::testing::ElementsAreArray;

// Carries a name and does nothing, so a test can find it in an action list without side effects.
class VNamedAction : public VAction
{
public:
    explicit VNamedAction(const std::wstring& name) { SetName(name); }
    void Execute() override {}
};

// Position and size are percentages of the drawing's height: with 600 pixels, 50 and 50 give a top
// of 300 and a height of 300.
VAreaLayout AreaEntry(const std::wstring& name, std::uint32_t pos, std::uint32_t size, bool frame, bool showName = false)
{
    VAreaLayout entry;
    entry.name = name;
    entry.relPos = pos;
    entry.relSize = size;
    entry.showFrame = frame;
    entry.showName = showName;
    return entry;
}

// The using-declaration makes layout public here, so the fixture can set the margins directly.
class VAxesDrawing : public VParameterDrawing
{
public:
    using VParameterDrawing::layout;
};

// A 1000 x 600 drawing at 96 dpi without margins, with its layers.
class ParameterDrawingAxesTest : public ::testing::Test
{
protected:
    ParameterDrawingAxesTest()
    {
        // With zero margins the pixel positions follow straight from the percentages, which keeps
        // the expected numbers simple.
        drawing.layout.topMargin = 0;
        drawing.layout.leftMargin = 0;
        drawing.SetResolution(96, 96);
        // Frames and names of areas are put into layers, so the layers are made before a test body
        // creates its first area.
        drawing.CreateLayers();
    }

    // Called after the areas are made: the tests read pixel positions, and aim the pointer by
    // them, once the size is set.
    void Arrange() { drawing.SetSize(1000, 600); }

    void MoveTo(double x, double y)
    {
        VMouseEvent move(EVENT_MOUSE_MOVE, x, y);
        drawing.ProcessEvent(move);
    }

    // Sends the key through ProcessEvent without modifiers, so a test covers the handler
    // registration as well as the action itself.
    void Press(std::int32_t key)
    {
        VKeyEvent press(EVENT_KEY_DOWN, VHotKey(key, false, false, false));
        drawing.ProcessEvent(press);
    }

    // Reads the list as it stands, so UpdateActions has to run first for the pointer position the
    // test is about.
    std::vector<std::wstring> CurrentNames()
    {
        std::vector<std::wstring> names;
        for (std::size_t i = 0; i < drawing.GetActionCount(); ++i)
            names.push_back(drawing.GetAction(i)->GetName());
        return names;
    }

    std::size_t Count(const std::wstring& layer) const { return drawing.GetLayer(layer)->GetElements().size(); }

    VAxesDrawing drawing;
};

TEST_F(ParameterDrawingAxesTest, AFramedAreaHasItsFrameAndFollowsThePointer)
{
    const auto framed = drawing.CreateArea(AreaEntry(L"Верх", 0, 50, true));
    const auto bare = drawing.CreateArea(AreaEntry(L"Низ", 50, 50, false));
    ASSERT_EQ(Count(LAYER_FRAMES), 1u);
    EXPECT_TRUE(std::dynamic_pointer_cast<VAreaFrameElement>(drawing.GetLayer(LAYER_FRAMES)->GetElements()[0]));
    EXPECT_EQ(Count(LAYER_LEGEND), 0u);
    Arrange();
    EXPECT_EQ(framed->GetTop(), 0);
    EXPECT_EQ(bare->GetTop(), 300);
    EXPECT_EQ(bare->GetHeight(), 300);
    EXPECT_EQ(bare->GetWidth(), 1000);

    // The framed area covers y from 0 to 300 and the bare one from 300 to 600. The second move
    // leaves the framed area and switches it off, while the bare one stays inactive even with the
    // pointer over it.
    MoveTo(500, 100);
    EXPECT_TRUE(framed->IsActive());
    MoveTo(500, 400);
    EXPECT_FALSE(framed->IsActive());
    EXPECT_FALSE(bare->IsActive());
}

TEST_F(ParameterDrawingAxesTest, TheNameIsShownOnlyWhenAsked)
{
    drawing.CreateArea(AreaEntry(L"Ширина", 0, 100, false, true));
    ASSERT_EQ(Count(LAYER_LEGEND), 1u);
    EXPECT_TRUE(std::dynamic_pointer_cast<VAreaNameElement>(drawing.GetLayer(LAYER_LEGEND)->GetElements()[0]));
    EXPECT_EQ(Count(LAYER_FRAMES), 0u);
}

// Areas are held in two ways: a list of placements, which takes duplicates, and a map by name,
// where a later area of the same name does not replace the earlier one. The second area is still
// laid out: 40 percent of 600 puts its top at 240, and 60 percent makes it 360 high.
TEST_F(ParameterDrawingAxesTest, TwoAreasOfOneNameAreBothPlacedAndTheFirstKeepsTheName)
{
    const auto first = drawing.CreateArea(AreaEntry(L"Уровень", 0, 40, true));
    const auto second = drawing.CreateArea(AreaEntry(L"Уровень", 40, 60, true));
    Arrange();
    EXPECT_EQ(drawing.GetAreaPlacements().size(), 2u);
    EXPECT_EQ(drawing.GetAreas().size(), 1u);
    EXPECT_EQ(drawing.GetAreas().at(L"Уровень"), first);
    EXPECT_EQ(second->GetTop(), 240);
    EXPECT_EQ(second->GetHeight(), 360);

    // An axes is made first so that ClearAxes has something to drop; it empties the map of areas
    // along with the axes.
    drawing.CreateAxes(VAxesLayout(), first);
    drawing.ClearAxes();
    EXPECT_TRUE(drawing.GetAreas().empty());
    EXPECT_TRUE(drawing.GetAxes().empty());
}

TEST_F(ParameterDrawingAxesTest, AxesOfferTheFixedXScales)
{
    VAxesLayout entry;
    entry.relative = true;
    entry.legendY = L"мм";
    const auto axes = drawing.CreateAxes(entry, drawing.CreateArea(AreaEntry(L"A", 0, 100, true)));
    EXPECT_TRUE(axes->IsWrapped());
    EXPECT_EQ(axes->GetLegendY(), L"мм");
    ASSERT_EQ(drawing.GetAxes(), std::vector{axes});

    // Starts at the lowest scale and climbs. At the top of the list ZoomOutX leaves the scale as
    // it is, and that repeated value ends the loop; without it the loop would not stop.
    axes->SetScaleX(1);
    std::vector<double> offered{axes->GetScaleX()};
    for (;;)
    {
        axes->ZoomOutX();
        if (axes->GetScaleX() == offered.back())
            break;
        offered.push_back(axes->GetScaleX());
    }
    // The steps are uneven: single units from 5 to 25, fives up to 100, tens up to 200, then
    // hundreds, five hundreds and thousands up to 10000.
    const std::vector<double> expected{1,   2,   5,   6,    7,    8,    9,    10,   11,   12,   13,   14,
                                       15,  16,  17,  18,   19,   20,   21,   22,   23,   24,   25,   30,
                                       35,  40,  45,  50,   55,   60,   65,   70,   75,   80,   85,   90,
                                       95,  100, 110, 120,  130,  140,  150,  160,  170,  180,  190,  200,
                                       300, 400, 500, 600,  700,  800,  900,  1000, 1500, 2000, 2500, 3000,
                                       3500, 4000, 4500, 5000, 6000, 7000, 8000, 9000, 10000};
    ASSERT_EQ(expected.size(), 69u);
    EXPECT_THAT(offered, ElementsAreArray(expected));
}

TEST_F(ParameterDrawingAxesTest, TheAxesActionsComeInOrderWithTheirKeys)
{
    const auto area = drawing.CreateArea(AreaEntry(L"A", 0, 100, true));
    const auto axes = drawing.CreateAxes(VAxesLayout(), area);
    drawing.AddAction(std::make_shared<VNamedAction>(L"Общее"));
    Arrange();
    MoveTo(500, 300);
    // The list is put together for a pointer position: the shared action comes first, then the
    // four of the axes at that point.
    drawing.UpdateActions(500, 300);
    EXPECT_THAT(CurrentNames(), ElementsAre(L"Общее", L"Автоматический масштаб", L"Масштаб по умолчанию",
                                            L"Уменьшить масштаб по оси Y (Z)", L"Увеличить масштаб по оси Y (X)"));
    // One entry for each of the four axes actions. The shared action has index 0, hence i + 1
    // below; the first two have no key.
    const std::vector<std::vector<std::int32_t>> keys{{}, {}, {L'Z'}, {L'X'}};
    for (std::size_t i = 0; i < keys.size(); ++i)
    {
        std::vector<std::int32_t> actual;
        for (const auto& key : drawing.GetAction(i + 1)->GetHotkeys())
        {
            EXPECT_FALSE(key.IsAlt() || key.IsCtrl() || key.IsShift());
            actual.push_back(key.GetKey());
        }
        EXPECT_EQ(actual, keys[i]) << i;
    }

    // The keys reach the actions through the drawing's key-down handlers.
    axes->SetScaleY(1);
    // The comparison after X is exact: the step back has to return this very value, not one close
    // to it.
    const double scale = axes->GetScaleY();
    Press(L'Z');
    EXPECT_LT(axes->GetScaleY(), scale);
    Press(L'X');
    EXPECT_EQ(axes->GetScaleY(), scale);
    const double origin = axes->GetOriginY();
    Press(UP_KEY);
    EXPECT_NE(axes->GetOriginY(), origin);
    Press(DOWN_KEY);
    EXPECT_EQ(axes->GetOriginY(), origin);
    // Only key-down events reach them.
    VKeyEvent release(EVENT_KEY_UP, VHotKey(UP_KEY, false, false, false));
    drawing.ProcessEvent(release);
    EXPECT_EQ(axes->GetOriginY(), origin);
}

// The areas cover 0 to 240, 240 to 420 and 420 to 600 pixels, so the three pointer heights fall
// into one each. The top axes gives its four actions plus the shared one, 5 in all; the middle one
// has an extra action, which makes 6; the unframed area leaves just the shared one.
TEST_F(ParameterDrawingAxesTest, TheContextMenuHoldsTheActionsOfTheAxesUnderThePointer)
{
    const auto top = drawing.CreateAxes(VAxesLayout(), drawing.CreateArea(AreaEntry(L"Верх", 0, 40, true)));
    const auto middle = drawing.CreateAxes(VAxesLayout(), drawing.CreateArea(AreaEntry(L"Середина", 40, 30, true)));
    drawing.CreateAxes(VAxesLayout(), drawing.CreateArea(AreaEntry(L"Низ", 70, 30, false)));
    drawing.AddAction(std::make_shared<VNamedAction>(L"Общее"));
    drawing.AddAxesAction(std::make_shared<VNamedAction>(L"Своё"), middle);
    Arrange();

    struct VPointerCase
    {
        double y;
        std::size_t count;
        std::wstring last;
    };
    // Above the top area's bottom edge, inside the middle one, inside the unframed bottom one.
    for (const VPointerCase& point : {VPointerCase{100, 5, L"Увеличить масштаб по оси Y (X)"},
                                      VPointerCase{300, 6, L"Своё"}, VPointerCase{500, 1, L"Общее"}})
    {
        MoveTo(500, point.y);
        drawing.UpdateActions(500, point.y);
        const auto names = CurrentNames();
        // Has to stop the test on a mismatch, because front and back of an empty list are
        // undefined.
        ASSERT_EQ(names.size(), point.count) << point.y;
        EXPECT_EQ(names.front(), L"Общее");
        EXPECT_EQ(names.back(), point.last) << point.y;
    }
    // The axes passed here uses an area of this drawing but was not made by CreateAxes, and that
    // is enough for it to be refused.
    EXPECT_THROW(drawing.AddAxesAction(std::make_shared<VNamedAction>(L"Чужое"),
                                       std::make_shared<VAxes>(top->GetArea(), drawing.GetDevice())),
                 std::runtime_error);
}

struct VScaleYCase
{
    const char* label;
    const wchar_t* method;
    const wchar_t* minY;
    const wchar_t* maxY;
    // Y origin value once the default scale is taken over the limits (the data run from -30 to 70).
    double resetOrigin;
};

// Takes over the drawing and helpers of the plain fixture and adds the parameter, so each case
// starts with a new drawing.
class ParameterDrawingScaleYTest : public ParameterDrawingAxesTest, public ::testing::WithParamInterface<VScaleYCase>
{
};

// After a reset the origin is the middle of the limits, where "auto" or an empty text takes the
// limit from the data. "auto" and "5" give -30 to 5 and so -12.5; "0,5" and "10" give 5.25, which
// needs the comma read as a decimal sign; "-10" and "auto" give -10 to 70 and so 30.
TEST_P(ParameterDrawingScaleYTest, TakesTheLimitsOfTheEntry)
{
    const auto axes = drawing.CreateAxes(VAxesLayout(), drawing.CreateArea(AreaEntry(L"A", 0, 100, true)));
    auto data = std::make_shared<VDequeData>();
    data->AddPoint(0, -30, 0);
    data->AddPoint(10, 70, 0);
    axes->AddDataProvider(data);
    Arrange();
    VAxesLayout entry;
    entry.scaleMethod = GetParam().method;
    entry.minY = GetParam().minY;
    entry.maxY = GetParam().maxY;
    drawing.ApplyScalesY(entry, axes);
    EXPECT_TRUE(axes->HasYLimits());
    // Moves the origin far from the data, so the expected value can come from ResetScales alone
    // and not from an earlier state.
    axes->SetOriginValueY(1000);
    drawing.ResetScales();
    EXPECT_DOUBLE_EQ(axes->GetOriginValueY(), GetParam().resetOrigin);
}

INSTANTIATE_TEST_SUITE_P(
    Limits, ParameterDrawingScaleYTest,
    ::testing::Values(VScaleYCase{"Auto", L"Предельные значения", L"auto", L"auto", 20},
                      VScaleYCase{"Empty", L"Предельные значения", L"", L"", 20},
                      VScaleYCase{"AutoAndNumber", L"Предельные значения", L"auto", L"5", -12.5},
                      VScaleYCase{"Comma", L"Предельные значения", L"0,5", L"10", 5.25},
                      // Only the exact method name selects a fixed scale.
                      VScaleYCase{"LowerCaseMethod", L"масштаб", L"-10", L"auto", 30}),
    [](const auto& info) { return std::string(info.param.label); });

// With a fixed scale the origin value becomes the middle of the data, (-30 + 70) / 2 = 20, and the
// pixel origin set to 10 beforehand is replaced by 50. No limits are kept, and zooming out follows
// the entry's own list, from 5 to 10.
TEST_F(ParameterDrawingAxesTest, AFixedScaleCentresTheData)
{
    const auto axes = drawing.CreateAxes(VAxesLayout(), drawing.CreateArea(AreaEntry(L"A", 0, 100, true)));
    auto data = std::make_shared<VDequeData>();
    data->AddPoint(0, -30, 0);
    data->AddPoint(10, 70, 0);
    axes->AddDataProvider(data);
    axes->SetOriginY(10);
    VAxesLayout entry;
    entry.scaleMethod = L"Масштаб";
    entry.availScaleY = L"1;2;5;10";
    entry.scaleY = L"5";
    drawing.ApplyScalesY(entry, axes);
    EXPECT_EQ(axes->GetScaleY(), 5);
    EXPECT_EQ(axes->GetOriginValueY(), 20);
    EXPECT_EQ(axes->GetOriginY(), 50);
    EXPECT_FALSE(axes->HasYLimits());
    axes->ZoomOutY();
    EXPECT_EQ(axes->GetScaleY(), 10);
}

// Two reasons for a reset to pass an axes by: limits of 5 and 5 have no span to scale, and a
// relative axes keeps its scale even with the usable limits 0 and 10. Both must still have scale 2
// and origin 7 afterwards.
TEST_F(ParameterDrawingAxesTest, ResettingLeavesAxesWithoutUsableLimitsAsTheyWere)
{
    const auto equal = drawing.CreateAxes(VAxesLayout(), drawing.CreateArea(AreaEntry(L"A", 0, 50, true)));
    VAxesLayout relative;
    relative.relative = true;
    const auto wrapping = drawing.CreateAxes(relative, drawing.CreateArea(AreaEntry(L"B", 50, 50, true)));
    Arrange();
    equal->SetMinY(5);
    equal->SetMaxY(5);
    wrapping->SetMinY(0);
    wrapping->SetMaxY(10);
    for (const auto& axes : {equal, wrapping})
    {
        axes->SetScaleY(2);
        axes->SetOriginValueY(7);
    }
    drawing.ResetScales();
    for (const auto& axes : {equal, wrapping})
    {
        EXPECT_EQ(axes->GetScaleY(), 2);
        EXPECT_EQ(axes->GetOriginValueY(), 7);
    }
}

TEST_F(ParameterDrawingAxesTest, TheXScaleAndOriginGoToEveryAxes)
{
    const auto first = drawing.CreateAxes(VAxesLayout(), drawing.CreateArea(AreaEntry(L"A", 0, 50, true)));
    const auto second = drawing.CreateAxes(VAxesLayout(), drawing.CreateArea(AreaEntry(L"B", 50, 50, true)));
    drawing.SetScaleX(250);
    drawing.SetOriginValueX(12345);
    for (const auto& axes : {first, second})
    {
        EXPECT_EQ(axes->GetScaleX(), 250);
        EXPECT_EQ(axes->GetOriginValueX(), 12345);
    }
}

// The icon is compared as a pointer, so the action has to hold the given array itself; a null icon
// is accepted too. Toolbar actions are kept apart from the drawing's action list, which stays
// empty.
TEST_F(ParameterDrawingAxesTest, AToolbarActionGetsItsIcon)
{
    static const char* const icon[] = {"1 1 1 1", "  c None", " "};
    const auto first = std::make_shared<VNamedAction>(L"Первое");
    const auto second = std::make_shared<VNamedAction>(L"Второе");
    drawing.AddToolbarAction(first, icon);
    drawing.AddToolbarAction(second, nullptr);
    ASSERT_EQ(drawing.GetToolActionCount(), 2u);
    EXPECT_EQ(drawing.GetToolAction(0), first);
    EXPECT_EQ(drawing.GetToolAction(0)->GetIcon(), icon);
    EXPECT_EQ(drawing.GetToolAction(1), second);
    EXPECT_EQ(drawing.GetActionCount(), 0u);
}

} // namespace
