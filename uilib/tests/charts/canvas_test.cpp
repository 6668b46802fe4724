/*
 * Sends keys, pointer, scroll bar and wheel events to a canvas that shows a recording test chart,
 * and checks what reaches the chart, where the view moves and what is painted. The fixture shares
 * the chart, the frame and the recorded message boxes with the tests. A test prepares the chart
 * with its actions and handlers, calls OpenFrame, sends input and then reads the chart's records,
 * the canvas's view x or the screen. Tests that need another chart for each case destroy the frame
 * and flush the pending windows before the next one opens.
 */
#include "uilib/charts/canvas.h"

#include "baselib/log/log.h"
#include "grlib/tests/fixtures/goldenpicture.h"
#include "uilib/tests/charts/chartwindowtest.h"

#include <gtest/gtest.h>

#include <wx/uiaction.h>

#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace {

using CanvasTest = ChartWindowTest;

// Picks events by whether they carry a key, not by type, so presses and releases both pass and
// stay in the order they arrived.
std::vector<VSeenEvent> KeysSeen(const VTestChart& chart)
{
    std::vector<VSeenEvent> keys;
    for (const VSeenEvent& seen : chart.seen)
        if (seen.key)
            keys.push_back(seen);
    return keys;
}

// The chart as it renders itself at a size and view x, without any window.
VTestPicture Rendered(double minX, double maxX, double pageWidth, double viewX, int width, int height)
{
    // A separate chart over the same range, so the picture to compare with owes nothing to the
    // state of the chart in the window.
    VTestChart chart(minX, maxX, pageWidth);
    chart.SetResolution(96, 96);
    chart.SetSize(width, height);
    chart.SetCurrentX(viewX);
    const VImageBuffer buffer = chart.RenderToBuffer();
    return PictureFromRgb(width, height,
                          std::vector<unsigned char>(buffer.GetPixels(), buffer.GetPixels() + buffer.GetByteCount()));
}

} // namespace

TEST_F(CanvasTest, HomeAndEndMoveTheViewAndEveryOtherKeyGoesToTheChart)
{
    // Tab goes to the chart, whose action moves it to the next object; the view follows.
    auto next = std::make_shared<VTestAction>(L"Следующая кривая (Tab)");
    next->AddHotkey(VHotKey(WXK_TAB, false, false, false));
    // The action changes the chart's own x, not the canvas. The expected view of 640 therefore
    // shows that the canvas takes over the chart's x after a key.
    next->step = [this] { chart->currentX = 640; };
    chart->AddMenuAction(next);
    OpenFrame();

    struct Row
    {
        const char* name;
        int code;
        int modifiers;
        bool toChart;
        double viewX;
    };
    // Each row starts from view x 300 on a chart from 0 to 1000 with a page of 200. End gives 1000
    // - 200 = 800, while the same key with a modifier goes to the chart and leaves 300.
    const Row rows[] = {
        {"Home", WXK_HOME, 0, false, 0},
        {"End", WXK_END, 0, false, 800},
        {"Ctrl+Home", WXK_HOME, wxMOD_CONTROL, true, 300},
        {"Ctrl+End", WXK_END, wxMOD_CONTROL, true, 300},
        {"Alt+End", WXK_END, wxMOD_ALT, true, 300},
        {"Shift+Home", WXK_HOME, wxMOD_SHIFT, true, 300},
        {"Tab", WXK_TAB, 0, true, 640},
        {"Ctrl+Tab", WXK_TAB, wxMOD_CONTROL, true, 300},
        {"Q", 'Q', 0, true, 300},
        {"Ctrl+Q", 'Q', wxMOD_CONTROL, true, 300},
        {"Delete", WXK_DELETE, 0, true, 300},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.name);
        // The canvas and the chart each hold a position, and the Tab action changes the chart's,
        // so both are put back before each key.
        Canvas().SetPosition(300);
        chart->currentX = 300;
        chart->seen.clear();
        SendKey(Canvas(), row.code, row.modifiers);
        EXPECT_EQ(Canvas().GetViewX(), row.viewX);
        const auto keys = KeysSeen(*chart);
        if (row.toChart)
        {
            ASSERT_EQ(keys.size(), 1u);
            EXPECT_EQ(keys[0].type, EVENT_KEY_DOWN);
            // The flags of VHotKey come in the order Alt, Ctrl, Shift: Ctrl+End is expected as
            // (WXK_END, false, true, false).
            EXPECT_EQ(*keys[0].key, VHotKey(row.code, (row.modifiers & wxMOD_ALT) != 0,
                                            (row.modifiers & wxMOD_CONTROL) != 0, (row.modifiers & wxMOD_SHIFT) != 0));
        }
        else
            EXPECT_TRUE(keys.empty());

        // Every release goes to the chart, Home and End included.
        chart->seen.clear();
        SendKey(Canvas(), row.code, row.modifiers, wxEVT_KEY_UP);
        ASSERT_EQ(KeysSeen(*chart).size(), 1u);
        EXPECT_EQ(KeysSeen(*chart)[0].type, EVENT_KEY_UP);
        EXPECT_EQ(KeysSeen(*chart)[0].key->GetKey(), row.code);
    }
    // The table sends Tab, Ctrl+Tab and the releases of both, yet the action runs once: the
    // modifiers have to match and a release runs nothing.
    EXPECT_EQ(next->runs, 1);
    EXPECT_TRUE(boxes->GetBoxes().empty());
}

// End shows the last page, 1000 - 200 = 800. On a chart of 150 the same sum gives -50, which lies
// before the start, so the view stays at 100.
TEST_F(CanvasTest, TheViewStaysWithinTheChart)
{
    struct Row
    {
        const char* name;
        double maxX;
        double pageWidth;
        // The position to set when key is 0. One outside the chart is refused, not moved to the
        // nearest end: -0.5 and 1000.5 both leave the view at 100, while 0 and 1000 themselves are
        // accepted.
        double asked;
        int key;
        double viewX;
    };
    // Every row starts from view x 100.
    const Row rows[] = {
        {"below the start", 1000, 200, -0.5, 0, 100},
        {"the start", 1000, 200, 0, 0, 0},
        {"the end", 1000, 200, 1000, 0, 1000},
        {"beyond the end", 1000, 200, 1000.5, 0, 100},
        {"End shows the last page", 1000, 200, 0, WXK_END, 800},
        {"End on a chart shorter than a page", 150, 200, 0, WXK_END, 100},
        {"Home", 150, 200, 0, WXK_HOME, 0},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.name);
        // Replaced before OpenFrame, so that the new window is opened over this row's chart.
        chart = std::make_shared<VTestChart>(0, row.maxX, row.pageWidth);
        OpenFrame();
        EXPECT_EQ(Canvas().GetViewX(), 0);
        Canvas().SetPosition(100);
        if (row.key)
            SendKey(Canvas(), row.key, 0);
        else
            Canvas().SetPosition(row.asked);
        EXPECT_EQ(Canvas().GetViewX(), row.viewX);
        // Destroy puts off the deletion of a top-level window, so the flush lets it finish before
        // the next row opens its own frame.
        frame->Destroy();
        FlushWindows();
    }
}

TEST_F(CanvasTest, PointerEventsReachTheChartAtTheirPixel)
{
    OpenFrame();
    struct Row
    {
        wxEventType wxType;
        int chartType;
    };
    const Row rows[] = {{wxEVT_LEFT_DOWN, EVENT_LEFT_DOWN},
                        {wxEVT_LEFT_UP, EVENT_LEFT_UP},
                        {wxEVT_RIGHT_DOWN, EVENT_RIGHT_DOWN},
                        {wxEVT_MOTION, EVENT_MOUSE_MOVE}};
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.chartType);
        chart->seen.clear();
        SendMouse(Canvas(), row.wxType, 37, 52);
        ASSERT_EQ(chart->seen.size(), 1u);
        EXPECT_EQ(chart->seen[0].type, row.chartType);
        EXPECT_EQ(chart->seen[0].x, 37);
        EXPECT_EQ(chart->seen[0].y, 52);
    }

    // The release of the right button first prepares the actions for its place.
    chart->seen.clear();
    // Releasing the right button opens the menu, which holds the call until it closes, so Escape
    // has to be sent from inside WithMenuOpen.
    WithMenuOpen([this] { SendMouse(Canvas(), wxEVT_RIGHT_UP, 61, 44); }, [] { return true; },
                 [] { wxUIActionSimulator().Char(WXK_ESCAPE); });
    // Two events come from one release. The order matters: the actions must be updated for the
    // clicked place before the menu is made from them.
    ASSERT_EQ(chart->seen.size(), 2u);
    EXPECT_EQ(chart->seen[0].type, VTestChart::UPDATE_ACTIONS);
    EXPECT_EQ(chart->seen[1].type, EVENT_RIGHT_UP);
    for (const VSeenEvent& seen : chart->seen)
    {
        EXPECT_EQ(seen.x, 61);
        EXPECT_EQ(seen.y, 44);
    }
}

TEST_F(CanvasTest, ShowsTheChartsOwnPixelsAtTheViewX)
{
    OpenFrame();
    const wxSize size = Canvas().GetClientSize();
    // A canvas of almost no size would make the pixel comparison below pass without proving much.
    ASSERT_GT(size.GetWidth(), 100);
    ASSERT_GT(size.GetHeight(), 100);
    EXPECT_EQ(chart->GetWidth(), size.GetWidth());
    EXPECT_EQ(chart->GetHeight(), size.GetHeight());
    // Has no value until the canvas passes a resolution on, so it is checked before it is read.
    ASSERT_TRUE(chart->resolution);
    EXPECT_GT(chart->resolution->first, 0);
    EXPECT_GT(chart->resolution->second, 0);

    for (const double viewX : {0.0, 250.0, 730.0})
    {
        SCOPED_TRACE(viewX);
        Canvas().SetPosition(viewX);
        // The chart takes the position when it is drawn, not when SetPosition returns.
        WaitFor([&] { return chart->currentX == viewX; }, "the chart to be drawn at the position");
        EXPECT_EQ(chart->currentX, viewX);
        const VTestPicture shown = GrabPainted(Canvas());
        const VTestPicture rendered = Rendered(0, 1000, 200, viewX, size.GetWidth(), size.GetHeight());
        // With a tolerance of 0 a single differing pixel fails the test, so the canvas must show
        // the chart's rendering without scaling, offset or overlay.
        const VPictureDifference difference = ComparePictures(shown, rendered, 0);
        EXPECT_EQ(difference.differing, 0) << "first at " << difference.firstX << ", " << difference.firstY;
    }
    // Only the first paint resets the scales.
    EXPECT_EQ(chart->scaleResets, 1);
}

TEST_F(CanvasTest, AFrameWithoutAChartReportsItAndCloses)
{
    // No SetDrawing follows, so the first use of the chart in the window fails.
    frame = new VDrawingFrame(nullptr, wxID_ANY, L"График", wxPoint(0, 0), wxSize(FRAME_WIDTH, FRAME_HEIGHT));
    frame->Show();
    // The frame variable turns empty by itself once the window is deleted, which is how the test
    // sees the close.
    WaitFor([this] { return !frame; }, "the frame to close");
    EXPECT_FALSE(frame) << "the frame is still open";
    ASSERT_EQ(boxes->GetBoxes().size(), 1u);
    const VMessageBox& box = boxes->GetBoxes()[0];
    EXPECT_EQ(box.caption, L"Ошибка");
    // The location is the log's; the box shows the message.
    EXPECT_EQ(box.text, L"Null pointer");
}

TEST_F(CanvasTest, AnActionThatFailsOnItsKeyIsReportedAndTheWindowGoesOn)
{
    struct Row
    {
        const char* name;
        VTestFailure failure;
        // The start of the log record, which may go on after it. A standard exception carries its
        // place in square brackets, which the log keeps and the box leaves out: "Null pointer
        // [curveactions.cpp:88]" is shown as "Null pointer".
        std::wstring logged;
        std::wstring shown;
        // An action asks IsEnabled at every key, so one that fails there is reported at each.
        std::size_t boxesAfterNextKey;
    };
    const Row rows[] = {
        {"VException", VTestFailure::EXCEPTION_IN_EXECUTE, L"Невозможно подобрать оптимальное возвышение. Кривая 3",
         L"Невозможно подобрать оптимальное возвышение. Кривая 3", 1},
        {"standard exception", VTestFailure::STD_EXCEPTION_IN_EXECUTE, L"Null pointer [curveactions.cpp:88]",
         L"Null pointer", 1},
        {"IsEnabled", VTestFailure::EXCEPTION_IN_IS_ENABLED, L"Некорректный код параметра (24)",
         L"Некорректный код параметра (24)", 2},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.name);
        chart = std::make_shared<VTestChart>(0, 1000, 200);
        auto failing = std::make_shared<VTestAction>(L"Нормализовать кривую (Ctrl+Q)");
        failing->AddHotkey(VHotKey('Q', false, true, false));
        failing->failure = row.failure;
        failing->step = [this] { chart->marked = true; };
        auto undo = std::make_shared<VTestAction>(L"Отменить (Ctrl+Z)");
        undo->AddHotkey(VHotKey('Z', false, true, false));
        chart->AddMenuAction(undo);
        chart->AddMenuAction(failing);
        OpenFrame();
        // Cleared after the window has opened, so that the counts below cover just the keys sent.
        boxes->Clear();

        VLog& log = VLog::Instance();
        // The count before the key is also the index of the record the key will add.
        const std::size_t first = log.GetRecordCount();
        SendKey(Canvas(), 'Q', wxMOD_CONTROL);
        ASSERT_EQ(log.GetRecordCount(), first + 1);
        EXPECT_EQ(log.GetRecord(first).GetLevel(), LOG_LEVEL_ERROR);
        // rfind with position 0 looks at the beginning alone, so this is a prefix test.
        EXPECT_EQ(log.GetRecord(first).GetText().rfind(row.logged, 0), 0u) << log.GetRecord(first).GetText();
        ASSERT_EQ(boxes->GetBoxes().size(), 1u);
        EXPECT_EQ(boxes->GetBoxes()[0].caption, L"Ошибка");
        EXPECT_EQ(boxes->GetBoxes()[0].text, row.shown);
        EXPECT_EQ(boxes->GetBoxes()[0].parent, frame.get());
        // What the action did before it failed stays, and the window takes the next key.
        EXPECT_EQ(chart->marked, row.failure != VTestFailure::EXCEPTION_IN_IS_ENABLED);
        // Runs undo, and still asks the failing action whether it is enabled. That gives the
        // second box in the IsEnabled row, while the other two rows stay at one.
        SendKey(Canvas(), 'Z', wxMOD_CONTROL);
        EXPECT_EQ(undo->runs, 1);
        // Lets a pending close finish, so that the check of the frame would notice one.
        FlushWindows();
        EXPECT_TRUE(frame);
        EXPECT_EQ(boxes->GetBoxes().size(), row.boxesAfterNextKey);
        frame->Destroy();
        FlushWindows();
    }
}

TEST_F(CanvasTest, KeysTypedOnTheKeyboardRunTheirActions)
{
    auto next = std::make_shared<VTestAction>(L"Следующая кривая (Tab)");
    next->AddHotkey(VHotKey(WXK_TAB, false, false, false));
    next->step = [this] { chart->currentX = 640; };
    auto normalise = std::make_shared<VTestAction>(L"Нормализовать кривую (Ctrl+Q)");
    normalise->AddHotkey(VHotKey('Q', false, true, false));
    auto remove = std::make_shared<VTestAction>(L"Удалить кривую (Del)");
    remove->AddHotkey(VHotKey(WXK_DELETE, false, false, false));
    remove->question = L"Разметка кривой будет удалена. Продолжить?";
    for (const auto& action : {next, normalise, remove})
        chart->AddMenuAction(action);
    OpenFrame();
    Canvas().SetFocus();
    // Simulated keys go to whichever window has the focus, so typing sooner could lose them.
    WaitFor([this] { return wxWindow::FindFocus() == &Canvas(); }, "the chart to take the focus");

    wxUIActionSimulator keyboard;
    keyboard.Char(WXK_TAB);
    WaitFor([&] { return next->runs > 0; }, "Tab to reach the chart");
    EXPECT_EQ(next->runs, 1) << "Tab did not reach the chart";
    EXPECT_EQ(Canvas().GetViewX(), 640);
    // The toolkit reports a letter's key press by its upper-case code, so the typed 'q' matches
    // the hot key 'Q'.
    keyboard.Char('q', wxMOD_CONTROL);
    keyboard.Char(WXK_DELETE);
    keyboard.Char(WXK_HOME);
    // The keys come in the order typed: Home, the last, has moved the view once all have come.
    WaitFor([this] { return Canvas().GetViewX() == 0; }, "the keys to reach the chart");
    EXPECT_EQ(normalise->runs, 1);
    // A key runs its action without the question.
    EXPECT_EQ(remove->runs, 1);
    EXPECT_EQ(Canvas().GetViewX(), 0);
    EXPECT_TRUE(boxes->GetBoxes().empty());
}

namespace {

// A scroll bar or wheel event at the canvas, as the toolkit sends it.
void SendScroll(VCanvas& canvas, wxEventType type, int orientation, int position = 0)
{
    wxScrollWinEvent scroll(type, position, orientation);
    scroll.SetEventObject(&canvas);
    // ProcessEvent handles the event before it returns, so a test can check the view straight
    // after, without waiting.
    canvas.GetEventHandler()->ProcessEvent(scroll);
}

void SendWheel(VCanvas& canvas, int rotation)
{
    wxMouseEvent wheel(wxEVT_MOUSEWHEEL);
    // Positive is away from the user, negative towards. With a delta of 120 a notch, a rotation of
    // 600 is five notches and -10 is a fraction of one.
    wheel.m_wheelRotation = rotation;
    wheel.m_wheelDelta = 120;
    wheel.m_linesPerAction = 3;
    wheel.m_wheelAxis = wxMOUSE_WHEEL_VERTICAL;
    wheel.SetEventObject(&canvas);
    canvas.GetEventHandler()->ProcessEvent(wheel);
}

} // namespace

// A page moves the view by 200, a line or wheel step by 2. Page up stops at the start, 120 - 200
// giving 0, while a page down that would land beyond the end, 900 + 200 = 1100, leaves the view
// alone. Line and wheel steps past either end are refused whole: 999 and 1 stay as they are.
TEST_F(CanvasTest, TheScrollBarAndTheWheelMoveTheViewWithinTheChart)
{
    // The chart runs from 0 to 1000, a page is 200 wide.
    OpenFrame();
    struct Row
    {
        const char* name;
        double from;
        // A scroll event of the bar with its position, or the wheel with its rotation.
        wxEventType type;
        int orientation;
        // For the thumb this is the position asked for, and for the wheel the rotation, of which
        // the sign alone counts: 120 and 600 both move the view from 300 to 298. The page and line
        // rows leave it 0.
        int value;
        double viewX;
    };
    const int H = wxHORIZONTAL;
    const int V = wxVERTICAL;
    const Row rows[] = {
        {"page down", 300, wxEVT_SCROLLWIN_PAGEDOWN, H, 0, 500},
        {"page down to the last page", 700, wxEVT_SCROLLWIN_PAGEDOWN, H, 0, 900},
        {"page down near the end", 900, wxEVT_SCROLLWIN_PAGEDOWN, H, 0, 900},
        {"page up", 500, wxEVT_SCROLLWIN_PAGEUP, H, 0, 300},
        {"page up near the start", 120, wxEVT_SCROLLWIN_PAGEUP, H, 0, 0},
        {"line down", 300, wxEVT_SCROLLWIN_LINEDOWN, H, 0, 302},
        {"line up", 300, wxEVT_SCROLLWIN_LINEUP, H, 0, 298},
        {"line down beyond the end", 999, wxEVT_SCROLLWIN_LINEDOWN, H, 0, 999},
        {"line up before the start", 1, wxEVT_SCROLLWIN_LINEUP, H, 0, 1},
        {"line down on the vertical bar", 300, wxEVT_SCROLLWIN_LINEDOWN, V, 0, 300},
        {"line up on the vertical bar", 300, wxEVT_SCROLLWIN_LINEUP, V, 0, 300},
        {"thumb", 300, wxEVT_SCROLLWIN_THUMBTRACK, H, 640, 640},
        {"thumb beyond the end", 300, wxEVT_SCROLLWIN_THUMBTRACK, H, 1001, 300},
        {"wheel away", 300, wxEVT_MOUSEWHEEL, V, 120, 298},
        {"wheel towards", 300, wxEVT_MOUSEWHEEL, V, -120, 302},
        {"a long wheel turn is one step", 300, wxEVT_MOUSEWHEEL, V, 600, 298},
        {"a short wheel turn is one step", 300, wxEVT_MOUSEWHEEL, V, -10, 302},
        {"wheel before the start", 1, wxEVT_MOUSEWHEEL, V, 120, 1},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.name);
        Canvas().SetPosition(row.from);
        if (row.type == wxEVT_MOUSEWHEEL)
            SendWheel(Canvas(), row.value);
        else
            SendScroll(Canvas(), row.type, row.orientation, row.value);
        EXPECT_DOUBLE_EQ(Canvas().GetViewX(), row.viewX);
        // The bar shows the view from the chart's start over the chart's length.
        EXPECT_EQ(Canvas().GetScrollRange(wxHORIZONTAL), 1000);
        // Also holds for the refused moves: after a thumb position of 1001 the bar still stands at
        // 300, with the view.
        EXPECT_EQ(Canvas().GetScrollPos(wxHORIZONTAL), static_cast<int>(row.viewX));
    }
    EXPECT_TRUE(KeysSeen(*chart).empty());
    EXPECT_TRUE(boxes->GetBoxes().empty());
}

TEST_F(CanvasTest, TheScrollBarCutsTheViewAndTheLengthToWholeUnits)
{
    // A start and length that are not whole: 1100.75 - 100.5 = 1000.25, which the bar shows as a
    // range of 1000.
    chart = std::make_shared<VTestChart>(100.5, 1100.75, 200);
    OpenFrame();
    EXPECT_EQ(Canvas().GetScrollPos(wxHORIZONTAL), 0);
    EXPECT_EQ(Canvas().GetScrollRange(wxHORIZONTAL), 1000);
    // Lies 401.4 - 100.5 = 300.9 from the start. The bar cuts this to 300, where rounding would
    // give 301.
    Canvas().SetPosition(401.4);
    Canvas().AdjustScrollbars();
    EXPECT_EQ(Canvas().GetScrollPos(wxHORIZONTAL), 300);
    // The thumb counts from the chart's start.
    SendScroll(Canvas(), wxEVT_SCROLLWIN_THUMBTRACK, wxHORIZONTAL, 250);
    // The thumb position is added to the start, 100.5 + 250 = 350.5, so the start's fraction stays
    // in the view.
    EXPECT_DOUBLE_EQ(Canvas().GetViewX(), 350.5);
    EXPECT_EQ(Canvas().GetScrollPos(wxHORIZONTAL), 250);
}

namespace {

// Marks the chart on the pointer event and says whether that needs a repaint.
class VMarkingHandler : public VEventHandler
{
public:
    // Keeps a plain reference, so the chart must outlive the handler. The chart is given the
    // handler as a shared_ptr, and a shared_ptr back to the chart would form a cycle that keeps
    // both alive.
    VMarkingHandler(VTestChart& chart, bool changed) : chart(chart), changed(changed) {}
    bool ProcessEvent(VEvent&) override
    {
        chart.marked = true;
        chart.markX = 100;
        // The mark is set in either case, so the returned value is the one difference between the
        // two runs.
        return changed;
    }

private:
    VTestChart& chart;
    bool changed;
};

} // namespace

TEST_F(CanvasTest, TheCanvasRepaintsOnlyWhenTheChartReportsAChange)
{
    for (const bool changed : {false, true})
    {
        SCOPED_TRACE(changed);
        chart = std::make_shared<VTestChart>(0, 1000, 200);
        chart->AddEventHandler(EVENT_LEFT_DOWN, std::make_shared<VMarkingHandler>(*chart, changed));
        OpenFrame();
        // Lets the paints of the opening finish first, since a late one would be counted as the
        // click's.
        WaitForPaintRound(*frame->GetStatusBar());
        const int paints = chart->paints;
        SendMouse(Canvas(), wxEVT_LEFT_DOWN, 20, 20);
        // The status bar is a window beside the chart: once it has been painted again, a repaint
        // the click asked for has been done too.
        if (changed)
            WaitFor([&] { return chart->paints > paints; }, "the chart to be repainted");
        WaitForPaintRound(*frame->GetStatusBar());
        EXPECT_EQ(chart->paints > paints, changed) << paints << " " << chart->paints;
        // The mark is on the screen only after the repaint.
        const VTestPicture shown = GrabClientArea(Canvas());
        // The mark at 100 on a page of 200 falls at half the canvas width, and the sample is taken
        // 20 pixels to the right of it. A canvas 800 wide gives 100 * 800 / 200 + 20 = 420.
        const int markX = static_cast<int>(100 * Canvas().GetClientSize().GetWidth() / 200.0) + 20;
        const int markY = Canvas().GetClientSize().GetHeight() / 2;
        const std::uint32_t pixel = shown.At(markX, markY);
        // Red sits above bit 16, green in bits 8 to 15 and blue in the lowest eight. 0xff0000
        // passes, while white, 0xffffff, fails on green and blue.
        const bool red = (pixel >> 16) > 200 && ((pixel >> 8) & 0xff) < 60 && (pixel & 0xff) < 60;
        EXPECT_EQ(red, changed) << std::hex << pixel;
        frame->Destroy();
        FlushWindows();
    }
}
