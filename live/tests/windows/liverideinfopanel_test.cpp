/*
 * Tests a panel that shows where a ride is, its speed, norms and speed limits, and that holds
 * check boxes for printing and for the side track. The text tests call the two Make() functions
 * directly, with no window. The window tests open the panel through Show() and feed it with
 * UpdateMeasured() and UpdatePosition(). The check boxes share state with a VLiveConfig and the
 * side-track flag, in both directions: a click writes them, and UpdateMeasured() reads them back.
 * Settings that a test wants at the start must therefore be made before Show().
 */
#include "live/windows/liverideinfopanel.h"

#include "baselib/core/singleton.h"
#include "baselib/tests/fixtures/wxtestapp.h"
#include "calclib/pipeline/positionanalyser.h"
#include "grlib/tests/fixtures/goldenpicture.h"
#include "live/tests/fixtures/livegolden.h"
#include "live/ride/currentvalues.h"
#include "live/settings/liveconfig.h"
#include "live/settings/sidewayflag.h"
#include "uilib/controls/screenbox.h"
#include "uilib/tests/fixtures/screenshot.h"

#include <gtest/gtest.h>

#include <wx/checkbox.h>
#include <wx/frame.h>
#include <wx/gdicmn.h>
#include <wx/sizer.h>
#include <wx/uiaction.h>

#include <algorithm>
#include <array>
#include <filesystem>
#include <functional>
#include <initializer_list>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

namespace
{

// Sets speeds one category at a time, for cases that the two-number constructor cannot express,
// such as a limit for empty freight trains alone. Categories not named stay as a new VSpeeds has
// them.
VSpeeds SpeedsOf(std::initializer_list<std::pair<VSpeedCategory, std::int32_t>> entries)
{
    VSpeeds speeds;
    for (const auto& [category, speed] : entries)
        speeds.SetSpeed(category, speed);
    return speeds;
}

TEST(LiveRideInfoTextsTest, MeasuredLines)
{
    // One change to an empty record and the single line read from the result. Setter and getter
    // are functions, so that one table can cover every kind of line.
    struct VCase
    {
        const char* name;
        std::function<void(VLiveCurrentValues&)> set;
        std::function<std::wstring(const VLiveRideMeasuredTexts&)> get;
        std::wstring expected;
    };
    // Each getter returns a copy of its text, so the result outlives the temporary object that the
    // loop below makes.
    const auto km = [](const VLiveRideMeasuredTexts& t) { return t.km; };
    const auto m = [](const VLiveRideMeasuredTexts& t) { return t.m; };
    const auto speed = [](const VLiveRideMeasuredTexts& t) { return t.speed; };
    const auto speeds = [](const VLiveRideMeasuredTexts& t) { return t.speeds; };
    const auto temp = [](const VLiveRideMeasuredTexts& t) { return t.tempSpeeds; };
    const auto testRun = [](const VLiveRideMeasuredTexts& t) { return t.testRunSpeeds; };
    const auto gauge = [](const VLiveRideMeasuredTexts& t) { return t.gaugeNorm; };
    const auto level = [](const VLiveRideMeasuredTexts& t) { return t.levelNorm; };
    const auto sleeper = [](const VLiveRideMeasuredTexts& t) { return t.sleeperType; };
    // The asterisk marks a coordinate not yet corrected. Set speeds always show, as "-/-" when
    // there are none, but temporary and running-in speeds leave their line empty. A temporary
    // speed for empty freight alone still gives "-/-", so that the limit is noticed although
    // neither printed number has a value, while one for SPEED_VELTON alone gives nothing.
    const std::vector<VCase> cases = {
        {"uncorrected km", [](auto& v) { v.wayCoord = {715, 340.6f}; }, km, L"715*"},
        {"uncorrected m", [](auto& v) { v.wayCoord = {715, 340.6f}; }, m, L"341*"},
        {"corrected km", [](auto& v) {
             // 340.4 rounds down and 340.6 in the cases above rounds up, so the two together show
             // rounding to the nearest metre and not truncation.
             v.wayCoord = {715, 340.4f};
             v.coordCorrected = 1;
         }, km, L"715"},
        {"corrected m", [](auto& v) {
             v.wayCoord = {715, 340.4f};
             v.coordCorrected = 1;
         }, m, L"340"},
        {"negative km", [](auto& v) {
             // A negative kilometre is printed with its sign and is not taken for a missing value.
             v.wayCoord = {-1, 0};
             v.coordCorrected = 1;
         }, km, L"-1"},
        {"speed", [](auto& v) { v.speed = 61.26f; }, speed, L"61.3"},
        {"standing", [](auto& v) { v.speed = 0; }, speed, L"0.0"},
        {"set speeds", [](auto& v) { v.speeds = VSpeeds(120, 80); }, speeds, L"120/80"},
        {"no set speeds", [](auto&) {}, speeds, L"-/-"},
        {"temporary passenger", [](auto& v) { v.tempSpeeds = VSpeeds(60, 40); }, temp, L"60/40"},
        {"temporary empty freight only", [](auto& v) { v.tempSpeeds = SpeedsOf({{SPEED_EMPTY_FREIGHT, 50}}); },
         temp, L"-/-"},
        {"temporary only category 5", [](auto& v) { v.tempSpeeds = SpeedsOf({{SPEED_VELTON, 50}}); }, temp, L""},
        {"no temporary", [](auto&) {}, temp, L""},
        {"running-in", [](auto& v) { v.testRunSpeeds = VSpeeds(25, 25); }, testRun, L"25/25"},
        {"running-in average freight only", [](auto& v) { v.testRunSpeeds = SpeedsOf({{SPEED_AVERAGE_FREIGHT, 40}}); },
         testRun, L"-/-"},
        {"no running-in", [](auto&) {}, testRun, L""},
        {"gauge norm", [](auto& v) { v.gaugeNorm = 1520; }, gauge, L"1520"},
        {"elevation norm", [](auto& v) { v.levelNorm = 4.6f; }, level, L"5"},
        {"concrete", [](auto& v) { v.sleeperType = 0; }, sleeper, L"ж/б"},
        {"old concrete", [](auto& v) { v.sleeperType = 1; }, sleeper, L"ж/б до 96 г."},
        {"wood", [](auto& v) { v.sleeperType = 2; }, sleeper, L"дерево"},
        {"code 7", [](auto& v) { v.sleeperType = 7; }, sleeper, L"не указано"},
        {"code -1", [](auto& v) { v.sleeperType = -1; }, sleeper, L"не указано"},
    };
    for (const VCase& c : cases)
    {
        // A new record per case: what a case does not set has its default, which is what the "no
        // ..." cases test.
        VLiveCurrentValues values;
        c.set(values);
        EXPECT_EQ(c.get(VLiveRideMeasuredTexts::Make(values)), c.expected) << c.name;
    }
}

// A place on a span of way 2, in a distance of the name.
VTrackLocation Location(const std::wstring& divisionName)
{
    // The two codes and the direction's name make up the first line, the point name the second,
    // and the two division names the third.
    VTrackLocation location;
    location.dirCode = L"10201";
    location.wayCode = L"2";
    location.dirName = L"Москва - Тверь";
    location.pointName = L"Клин - Решетниково";
    location.divisionShortName = L"ПЧ-12";
    location.divisionName = divisionName;
    return location;
}

TEST(LiveRideInfoTextsTest, PositionLines)
{
    VLiveRidePositionTexts texts = VLiveRidePositionTexts::Make(Location(L"Клинская"));
    EXPECT_EQ(texts.dirWay, L"10201-2 (Москва - Тверь)");
    EXPECT_EQ(texts.point, L"Клин - Решетниково");
    EXPECT_EQ(texts.distance, L"ПЧ-12 (Клинская)");

    // The brackets belong to the pattern and stay when there is no name to put between them.
    EXPECT_EQ(VLiveRidePositionTexts::Make(Location(L"")).distance, L"ПЧ-12 ()");
    // Before the first place every line has its separators only.
    texts = VLiveRidePositionTexts::Make(VTrackLocation());
    EXPECT_EQ(texts.dirWay, L"- ()");
    EXPECT_EQ(texts.point, L"");
    EXPECT_EQ(texts.distance, L" ()");
}

// The client area of a window at the top left of its frame, as the screen shows it. A window wider
// than the screen (the wide layout on a 1280-pixel display) is taken in strips as wide as the
// screen, the frame moved left between them.
VTestPicture GrabWide(wxFrame& frame, wxWindow& window)
{
    // The window must start at the left edge of the frame's client area, or the strips would not
    // line up.
    const int screen = wxGetDisplaySize().GetWidth();
    const wxSize size = window.GetClientSize();
    VTestPicture whole(size.x, size.y);
    // For a window 1920 wide on a screen 1280 wide this makes two strips: from 0, 1280 wide, and
    // from 1280, 640 wide.
    for (int from = 0; from < size.x; from += screen)
    {
        frame.Move(-from, 0);
        // Moving a frame takes effect with a delay, and grabbing too early would copy the previous
        // strip again.
        WaitFor([&] { return window.ClientToScreen(wxPoint(0, 0)).x == -from; }, "the frame to move");
        // The part that has just come onto the screen has to be drawn before it can be copied.
        WaitForPainted(window);
        // Read after the move: the title bar pushes the client area down, and its height depends
        // on the desktop.
        const int top = window.ClientToScreen(wxPoint(0, 0)).y;
        // The strip is taken from the screen's left edge, where the column "from" of the window
        // now lies. The last strip is cut to what is left.
        const VTestPicture strip = GrabScreenWhenStill(wxRect(0, top, std::min(screen, size.x - from), size.y));
        for (int y = 0; y < strip.GetHeight(); ++y)
            for (int x = 0; x < strip.GetWidth(); ++x)
                whole.Set(from + x, y, strip.At(x, y));
    }
    return whole;
}

// A panel in a frame of its own over live settings of the test's own; the side-track flag is put
// back afterwards.
class LiveRideInfoPanelWindowTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        SLEDIX_START_WINDOW_TEST();
        // The flag lives outside the fixture and the panel, so it is set to 0 at both ends: no
        // test depends on what the one before it left there.
        SetSidewayFlag(0);
    }

    void TearDown() override
    {
        // The frame is null when the test has destroyed its own, or when SetUp() ended before one
        // was made.
        if (frame)
            frame->Destroy();
        FlushWindows();
        SetSidewayFlag(0);
    }

    // The panel of the layout at its own size, in a frame as wide as a screen of the width. The
    // focus rests on a check box, so that no text field shows its caret.
    VLiveRideInfoPanel& Show(int layout, int width = 1280)
    {
        // Replaces the fixture's pointer, so a test that calls Show() again must destroy the
        // earlier frame first; TearDown() only knows the last one.
        frame = new wxFrame(nullptr, wxID_ANY, L"Информация о поездке", wxPoint(0, 0), wxSize(width, 300));
        panel = new VLiveRideInfoPanel(frame, layout);
        auto* sizer = new wxBoxSizer(wxVERTICAL);
        // With proportion 0 and no expand flag the panel keeps its own size, so its picture does
        // not depend on the width of the frame.
        sizer->Add(panel, 0);
        frame->SetSizer(sizer);
        // The panel's height is known only now; this replaces the provisional 300 above.
        frame->SetClientSize(width, panel->GetBestSize().y);
        frame->Show();
        frame->Layout();
        wxCheckBox* rest = panel->GetCheckBox(VLiveRideInfoPanel::ID_SIDEWAY);
        rest->SetFocus();
        WaitFor([rest] { return rest->HasFocus(); }, "the focus on a check box");
        WaitForPainted(*panel);
        return *panel;
    }

    // Clicks the box as the user does: on its square, left of the label.
    static void Click(wxCheckBox& box)
    {
        const wxSize size = box.GetSize();
        // The square is about as high as the box, so half the height serves for both coordinates:
        // in a box 20 pixels high the click lands at (10, 10). A failed assertion here ends only
        // this function, and the calling test goes on.
        ASSERT_TRUE(MovePointerTo(box.ClientToScreen(wxPoint(size.y / 2, size.y / 2))));
        // Read before the click, so that the wait works for checking as well as for unchecking.
        const bool before = box.GetValue();
        wxUIActionSimulator().MouseClick();
        WaitFor([&] { return box.GetValue() != before; }, "the check box to change");
        // Lets the events that follow the click finish before the caller looks at the settings.
        FlushWindows();
    }

    static VLiveCurrentValues Measured()
    {
        VLiveCurrentValues values;
        // No correction is set, so the coordinate lines carry the asterisk: "715*" and "341*".
        values.wayCoord = {715, 340.6f};
        values.speed = 61.26f;
        values.speeds = VSpeeds(120, 80);
        values.tempSpeeds = VSpeeds(60, 40);
        values.testRunSpeeds = VSpeeds(25, 25);
        values.gaugeNorm = 1520;
        values.levelNorm = 0;
        // A code without a name, shown as "не указано"; the text tests cover the codes that have
        // one.
        values.sleeperType = 7;
        return values;
    }

    VLiveConfig config;
    // Must follow config, which it refers to: members are destroyed in reverse order, so the scope
    // ends while config still exists. The panel is given no settings by its constructor, so the
    // scope has to be in place before Show().
    VThreadInstance<VLiveConfig> configScope{config};
    wxFrame* frame = nullptr;
    VLiveRideInfoPanel* panel = nullptr;
};

TEST_F(LiveRideInfoPanelWindowTest, UpdatesFillTheLinesAndClearEmptiesThem)
{
    VLiveRideInfoPanel& shown = Show(VLiveRideInfoPanel::LAYOUT_STANDARD);
    shown.UpdateMeasured(Measured());
    shown.UpdatePosition(Location(L""));
    // A line and the text it should show. The box is only pointed to; the panel owns it.
    struct VLine
    {
        VScreenBox* box;
        std::size_t line;
        std::wstring text;
    };
    // Used twice: for the texts after the updates, and again for the same lines being empty after
    // Clear().
    const std::vector<VLine> lines = {
        {shown.GetPositionBox(), 0, L"10201-2 (Москва - Тверь)"},
        {shown.GetPositionBox(), 1, L"Клин - Решетниково"},
        {shown.GetPositionBox(), 2, L"ПЧ-12 ()"},
        {shown.GetCoordinateBox(), 0, L"715*"},
        {shown.GetCoordinateBox(), 1, L"341*"},
        {shown.GetCoordinateBox(), 2, L"61.3"},
        {shown.GetNormsBox(), 0, L"1520"},
        {shown.GetNormsBox(), 1, L"0"},
        {shown.GetNormsBox(), 2, L"не указано"},
        {shown.GetSpeedsBox(), 0, L"120/80"},
        {shown.GetSpeedsBox(), 1, L"60/40"},
        {shown.GetSpeedsBox(), 2, L"25/25"},
    };
    for (const VLine& line : lines)
        EXPECT_EQ(line.box->GetText(line.line), line.text);

    // Temporary speeds that end empty the line they were shown in.
    VLiveCurrentValues values = Measured();
    // Both lines held numbers before, 60/40 and 25/25, so an empty text has to be written over
    // them and not skipped.
    values.tempSpeeds = SpeedsOf({{SPEED_VELTON, 50}});
    values.testRunSpeeds = VSpeeds();
    shown.UpdateMeasured(values);
    EXPECT_EQ(shown.GetSpeedsBox()->GetText(1), L"");
    EXPECT_EQ(shown.GetSpeedsBox()->GetText(2), L"");

    shown.Clear();
    for (const VLine& line : lines)
        EXPECT_EQ(line.box->GetText(line.line), L"");
}

TEST_F(LiveRideInfoPanelWindowTest, TheBoxesStartFromTheSettingsAndTheFlag)
{
    // The middle switch differs from its neighbours, so a box tied to the wrong setting is
    // noticed. Both calls come before Show(), because the panel takes its first state when it is
    // created.
    config.SetPrinting({true, false, true});
    SetSidewayFlag(1);
    VLiveRideInfoPanel& shown = Show(VLiveRideInfoPanel::LAYOUT_COMPACT);
    EXPECT_TRUE(shown.GetCheckBox(VLiveRideInfoPanel::ID_PRINT_GEOMETRY)->GetValue());
    EXPECT_FALSE(shown.GetCheckBox(VLiveRideInfoPanel::ID_PRINT_EXTRA)->GetValue());
    EXPECT_TRUE(shown.GetCheckBox(VLiveRideInfoPanel::ID_PRINT_EXTRA2330)->GetValue());
    EXPECT_TRUE(shown.GetCheckBox(VLiveRideInfoPanel::ID_SIDEWAY)->GetValue());

    // A change made elsewhere (the start-ride dialog) shows at the next measured values.
    config.SetPrinting({false, true, false});
    // Now all four values are the opposite of before, so each box has to change.
    SetSidewayFlag(0);
    shown.UpdateMeasured(Measured());
    EXPECT_FALSE(shown.GetCheckBox(VLiveRideInfoPanel::ID_PRINT_GEOMETRY)->GetValue());
    EXPECT_TRUE(shown.GetCheckBox(VLiveRideInfoPanel::ID_PRINT_EXTRA)->GetValue());
    EXPECT_FALSE(shown.GetCheckBox(VLiveRideInfoPanel::ID_PRINT_EXTRA2330)->GetValue());
    EXPECT_FALSE(shown.GetCheckBox(VLiveRideInfoPanel::ID_SIDEWAY)->GetValue());
}

// A click changes its setting (and the flags the ride thread reads) at once and nothing else; the
// next measured values show the same state.
TEST_F(LiveRideInfoPanelWindowTest, AClickChangesItsSettingAtOnce)
{
    // The box to click, then the print switches and the side-track state expected afterwards.
    struct VCase
    {
        wxWindowID id;
        VLivePrintSwitches afterClick;
        bool sideway;
    };
    // Each case starts with every print switch on and the side track off, so exactly one value
    // differs in each row.
    const std::vector<VCase> cases = {
        {VLiveRideInfoPanel::ID_PRINT_GEOMETRY, {false, true, true}, false},
        {VLiveRideInfoPanel::ID_PRINT_EXTRA, {true, false, true}, false},
        {VLiveRideInfoPanel::ID_PRINT_EXTRA2330, {true, true, false}, false},
        {VLiveRideInfoPanel::ID_SIDEWAY, {true, true, true}, true},
    };
    VLiveRideInfoPanel& shown = Show(VLiveRideInfoPanel::LAYOUT_COMPACT);
    for (const VCase& c : cases)
    {
        SCOPED_TRACE(testing::Message() << "box " << c.id);
        // One panel serves all cases, so the settings are put back first; the update that follows
        // carries them into the boxes, which still show the last case's click.
        config.SetPrinting({true, true, true});
        SetSidewayFlag(0);
        shown.UpdateMeasured(Measured());
        Click(*shown.GetCheckBox(c.id));
        // The same state is read in several places: the settings as a whole, the flags shared with
        // the ride thread and the single values. A click has to reach them all without a further
        // step.
        EXPECT_EQ(config.GetPrinting(), c.afterClick);
        EXPECT_EQ(config.GetPrintFlags()->Get(), c.afterClick);
        EXPECT_EQ(config.PrintingGeometry.value, c.afterClick.geometry);
        EXPECT_EQ(config.PrintingExtra.value, c.afterClick.extra);
        EXPECT_EQ(config.PrintingExtra2330.value, c.afterClick.extra2330);
        EXPECT_EQ(GetSidewayFlag(), c.sideway ? 1 : 0);
        const bool checked = shown.GetCheckBox(c.id)->GetValue();
        // The update sets the boxes from the settings, so a click that had changed only the box on
        // screen would be undone here.
        shown.UpdateMeasured(Measured());
        EXPECT_EQ(shown.GetCheckBox(c.id)->GetValue(), checked);
    }
}

TEST_F(LiveRideInfoPanelWindowTest, DisablingUnchecksTheSideTrackButLeavesTheFlag)
{
    config.SetPrinting({true, false, false});
    SetSidewayFlag(1);
    VLiveRideInfoPanel& shown = Show(VLiveRideInfoPanel::LAYOUT_STANDARD);
    const std::array<wxWindowID, 4> ids = {VLiveRideInfoPanel::ID_PRINT_GEOMETRY, VLiveRideInfoPanel::ID_PRINT_EXTRA,
                                           VLiveRideInfoPanel::ID_PRINT_EXTRA2330, VLiveRideInfoPanel::ID_SIDEWAY};
    // Disabling changes what the side-track box shows but not the flag behind it: the box loses
    // its check while the flag stays 1. The print boxes keep their checks.
    shown.EnableControls(false);
    for (const wxWindowID id : ids)
        EXPECT_FALSE(shown.GetCheckBox(id)->IsEnabled()) << id;
    EXPECT_FALSE(shown.GetCheckBox(VLiveRideInfoPanel::ID_SIDEWAY)->GetValue());
    EXPECT_TRUE(shown.GetCheckBox(VLiveRideInfoPanel::ID_PRINT_GEOMETRY)->GetValue());
    EXPECT_EQ(GetSidewayFlag(), 1);
    EXPECT_TRUE(config.GetPrinting().geometry);

    // The next measured values check it again from the flag.
    shown.UpdateMeasured(Measured());
    // The controls are still disabled here: the update sets the check whether or not the user can
    // click the box.
    EXPECT_TRUE(shown.GetCheckBox(VLiveRideInfoPanel::ID_SIDEWAY)->GetValue());

    shown.EnableControls(true);
    for (const wxWindowID id : ids)
        EXPECT_TRUE(shown.GetCheckBox(id)->IsEnabled()) << id;
    // The check comes from the update above, and enabling the controls must not take it away.
    EXPECT_TRUE(shown.GetCheckBox(VLiveRideInfoPanel::ID_SIDEWAY)->GetValue());
}

// The items by the main frame's layouts: 0 two rows (compact, up to 1280 pixels), 1 three rows
// (standard), 2 one row (wide, 1920 pixels).
TEST_F(LiveRideInfoPanelWindowTest, TheLayoutsPlaceTheItemsByTheirTable)
{
    // A place in the layout's grid. The test never reads the grid itself; it only compares the
    // rectangles that follow from these numbers.
    struct VCell
    {
        int row, column, columnSpan;
    };
    struct VCase
    {
        int layout;
        int width;
        // Position, coordinate, norms, speeds, print frame, decoding frame.
        std::array<VCell, 6> cells;
        // Whether the print boxes stand side by side; otherwise they stand one above the other.
        bool printRow;
        const char* golden;
    };
    // Layout 0 is tried at two screen widths against the same picture, since the panel's size must
    // not follow the frame's. In layout 2 no item takes column 6: the speeds end in column 5 and
    // the print frame starts in column 7.
    const std::vector<VCase> cases = {
        {0, 1024, {{{0, 0, 2}, {0, 2, 1}, {0, 3, 1}, {0, 4, 1}, {1, 0, 4}, {1, 4, 1}}}, true, "rideinfopanel_0.png"},
        {0, 1280, {{{0, 0, 2}, {0, 2, 1}, {0, 3, 1}, {0, 4, 1}, {1, 0, 4}, {1, 4, 1}}}, true, "rideinfopanel_0.png"},
        {1, 1920, {{{0, 0, 3}, {1, 0, 1}, {1, 1, 1}, {1, 2, 1}, {2, 0, 2}, {2, 2, 1}}}, false, "rideinfopanel_1.png"},
        {2, 1920, {{{0, 0, 3}, {0, 3, 1}, {0, 4, 1}, {0, 5, 1}, {0, 7, 2}, {0, 9, 1}}}, false, "rideinfopanel_2.png"},
    };
    for (const VCase& c : cases)
    {
        SCOPED_TRACE(testing::Message() << "layout " << c.layout << " at " << c.width);
        VLiveRideInfoPanel& shown = Show(c.layout, c.width);
        shown.UpdateMeasured(Measured());
        shown.UpdatePosition(Location(L""));
        // The minimum width is what the layout needs; if it were larger than the screen, items
        // would be cut off.
        EXPECT_LE(shown.GetMinSize().x, c.width) << "the layout does not fit the screen";

        const std::array<wxWindow*, 6> items = {shown.GetPositionBox(), shown.GetCoordinateBox(),
                                                shown.GetNormsBox(),    shown.GetSpeedsBox(),
                                                shown.GetPrintFrame(),  shown.GetDecodingFrame()};
        // Every ordered pair is visited, since the "less than" checks below work in one direction
        // only: a pair skipped as (b, a) is checked as (a, b).
        for (std::size_t a = 0; a < items.size(); ++a)
            for (std::size_t b = 0; b < items.size(); ++b)
            {
                SCOPED_TRACE(testing::Message() << "items " << a << " and " << b);
                const VCell& ca = c.cells[a];
                const VCell& cb = c.cells[b];
                const wxRect ra = items[a]->GetRect();
                const wxRect rb = items[b]->GetRect();
                if (ca.row == cb.row)
                {
                    EXPECT_EQ(ra.y, rb.y);
                }
                if (ca.row < cb.row)
                {
                    // GetBottom() is the last pixel row inside the rectangle, so items that touch
                    // without overlapping still pass.
                    EXPECT_LT(ra.GetBottom(), rb.y);
                }
                if (ca.row == cb.row && ca.column < cb.column)
                {
                    EXPECT_LT(ra.GetRight(), rb.x);
                }
                // An item spanning columns reaches from the first of them to the last.
                if (ca.column == cb.column)
                {
                    EXPECT_EQ(ra.x, rb.x);
                }
                // Column plus span is the column just past the item. In layout 0 the norms give 3
                // + 1 and the print frame below gives 0 + 4, so both must end at the same right
                // edge.
                if (ca.column + ca.columnSpan == cb.column + cb.columnSpan)
                {
                    EXPECT_EQ(ra.GetRight(), rb.GetRight());
                }
            }
        // The print boxes side by side in a row, or one above the other.
        const wxRect first = shown.GetCheckBox(VLiveRideInfoPanel::ID_PRINT_GEOMETRY)->GetRect();
        const wxRect last = shown.GetCheckBox(VLiveRideInfoPanel::ID_PRINT_EXTRA2330)->GetRect();
        // Checked in both directions: in a row the tops agree and the left edges differ, in a
        // column the other way round.
        EXPECT_EQ(first.y == last.y, c.printRow);
        EXPECT_EQ(first.x == last.x, !c.printRow);

        EXPECT_TRUE(MatchesGolden(GrabWide(*frame, shown), LiveGolden(c.golden), TEXT_PICTURE));
        // The next round's Show() would overwrite the pointer, so this frame is destroyed now. The
        // null keeps TearDown() from destroying it again after the last round.
        frame->Destroy();
        frame = nullptr;
        FlushWindows();
    }
}

TEST_F(LiveRideInfoPanelWindowTest, AnUnknownLayoutIsAnError)
{
    frame = new wxFrame(nullptr, wxID_ANY, L"Информация о поездке");
    // The values just outside the valid range of 0 to 2. The cast to void discards the result of
    // "new", which is never reached when the constructor throws.
    for (const int layout : {-1, 3})
        EXPECT_THROW(static_cast<void>(new VLiveRideInfoPanel(frame, layout)), std::runtime_error) << layout;
    // When a constructor throws, its finished base parts are destroyed, and a window's destructor
    // removes it from its parent, so the failed panel must leave no child behind.
    EXPECT_TRUE(frame->GetChildren().empty());
}

} // namespace
