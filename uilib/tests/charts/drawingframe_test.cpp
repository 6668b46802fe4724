/*
 * Checks the chart frame from the outside: its tool bar, context menu, save, print, preview and
 * close commands, and how failures are reported. A test sets up the chart and its actions first,
 * then opens the frame over them, then acts by real clicks and keys or by events sent straight to
 * a handler. Results are read from counters and flags in the test chart and actions, from the
 * recorded message boxes, from pixels of the screen and from the files written. Tests that loop
 * over rows give each row a new chart and frame, so nothing carries over from the row before.
 */
#include "uilib/charts/drawingframe.h"

#include "baselib/platform/fspath.h"
#include "baselib/tests/fixtures/filebytes.h"
#include "baselib/tests/fixtures/scratchfolder.h"
#include "grlib/tests/fixtures/goldenpicture.h"
#include "grlib/tests/fixtures/outputreadback.h"
#include "uilib/dialogs/filechooser.h"
#include "uilib/tests/charts/chartwindowtest.h"
#include "uilib/tests/fixtures/printtofile.h"
#include "uilib/tests/fixtures/toolwindowcheck.h"

#include <gtest/gtest.h>

#include <wx/display.h>
#include <wx/filedlg.h>
#include <wx/menu.h>
#include <wx/print.h>
#include <wx/statusbr.h>
#include <wx/toolbar.h>
#include <wx/uiaction.h>

#include <algorithm>
#include <cstdio>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace {

using DrawingFrameTest = ChartWindowTest;

// The same colour as the "o" of ORANGE_TOOL_XPM. It is compared exactly, so a faded picture no
// longer counts as orange.
constexpr std::uint32_t ORANGE = 0xe07000;

// The tool bar is drawn by the toolkit's theme, whose shading may move by a step between versions;
// the chart's own pixels are exact (see the canvas tests).
constexpr VPictureTolerance WINDOW_PICTURE = {64, 0.02};

// The screen rectangles of the orange tool pictures in the picture, left to right.
std::vector<wxRect> FindOrangePictures(const VTestPicture& picture, const wxPoint& origin)
{
    // Works column by column: neighbouring columns that hold orange form one picture, and a column
    // without any ends it. Pictures must therefore stand side by side with a gap between them. Top
    // and bottom come from the first column of a picture, the later columns only move its right
    // edge. ORANGE_TOOL_XPM has orange in columns 1 to 20, from row 1 down to row 20, so it is
    // found as 20 x 20; the black diagonal takes one pixel a column and splits nothing.
    std::vector<wxRect> found;
    bool inside = false;
    for (int x = 0; x < picture.GetWidth(); ++x)
    {
        // Stays -1 when the column has no orange, which is what the tests of top below rely on.
        int top = -1, bottom = -1;
        for (int y = 0; y < picture.GetHeight(); ++y)
            if (picture.At(x, y) == ORANGE)
            {
                if (top < 0)
                    top = y;
                bottom = y;
            }
        if (top >= 0 && !inside)
            found.emplace_back(origin.x + x, origin.y + top, 1, bottom - top + 1);
        else if (top >= 0)
            found.back().SetRight(origin.x + x);
        inside = top >= 0;
    }
    return found;
}

// The pixels right below a point of the picture that are neither the chart's white nor its ticks:
// the frame and the texts of a menu that opened there.
long MenuPixels(const VTestPicture& picture, const wxPoint& at)
{
    // Looks at a box of up to 100 x 50 pixels, cut off at the right and bottom edges of the
    // picture. The left and top are not cut, so the point itself must not be negative.
    long count = 0;
    for (int y = at.y; y < std::min(at.y + 50, picture.GetHeight()); ++y)
        for (int x = at.x; x < std::min(at.x + 100, picture.GetWidth()); ++x)
            count += picture.At(x, y) != 0xffffff && picture.At(x, y) != 0x0000cc;
    return count;
}

// A left click at the point of the screen, handled when it returns.
void ClickAt(const wxPoint& screen)
{
    // The simulator clicks wherever the pointer stands, so the pointer has to be moved first.
    MovePointerTo(screen);
    wxUIActionSimulator().MouseClick();
    FlushWindows();
}

} // namespace

TEST_F(DrawingFrameTest, EachToolActionIsAButtonWithItsNameAndPicture)
{
    const std::vector<std::wstring> names = {L"Отметить кривую", L"Нормализовать кривую (Ctrl+Q)", L"Без картинки"};
    // The last action has no picture, yet its button is expected below to carry bitmaps of the
    // same size as the others.
    for (const auto& name : names)
        chart->AddToolAction(std::make_shared<VTestAction>(name, name == names[2] ? nullptr : ORANGE_TOOL_XPM));
    OpenFrame();

    // Asks for the style bit, not for the state: OpenFrame has by now turned the maximizing off to
    // get its fixed size.
    EXPECT_NE(frame->GetWindowStyle() & wxMAXIMIZE, 0);
    wxToolBar* toolBar = frame->GetToolBar();
    ASSERT_NE(toolBar, nullptr);
    // The frame's own buttons, a separator, then the buttons of the actions.
    ASSERT_EQ(toolBar->GetToolsCount(), FIXED_TOOLS + names.size() + 1);
    // With 5 fixed tools the separator is at position 5 and the actions follow at 6, 7 and 8,
    // under the ids 20000, 20001 and 20002.
    EXPECT_TRUE(toolBar->GetToolByPos(FIXED_TOOLS)->IsSeparator());
    for (std::size_t i = 0; i < names.size(); ++i)
    {
        SCOPED_TRACE(i);
        const wxToolBarToolBase* tool = toolBar->GetToolByPos(static_cast<int>(FIXED_TOOLS + i + 1));
        ASSERT_NE(tool, nullptr);
        EXPECT_EQ(tool->GetId(), 20000 + static_cast<int>(i));
        EXPECT_EQ(tool->GetLabel(), names[i]);
        EXPECT_EQ(tool->GetShortHelp(), names[i]);
        EXPECT_TRUE(tool->GetLongHelp().empty());
        EXPECT_EQ(tool->GetNormalBitmap().GetSize(), wxSize(22, 22));
        EXPECT_EQ(tool->GetDisabledBitmap().GetSize(), wxSize(22, 22));
    }
    // The disabled picture is the normal one faded three fifths of the way to white.
    struct Pixel
    {
        wxPoint at;
        std::uint32_t normal;
        std::uint32_t disabled;
    };
    // Position FIXED_TOOLS + 1 is the first action's button, which has the orange picture.
    const wxImage normal = toolBar->GetToolByPos(FIXED_TOOLS + 1)->GetNormalBitmap().ConvertToImage();
    const wxImage disabled = toolBar->GetToolByPos(FIXED_TOOLS + 1)->GetDisabledBitmap().ConvertToImage();
    // Packs the channels as 0xRRGGBB, the order in which ORANGE is written.
    const auto rgb = [](const wxImage& image, const wxPoint& at) {
        return std::uint32_t(image.GetRed(at.x, at.y) << 16 | image.GetGreen(at.x, at.y) << 8 | image.GetBlue(at.x, at.y));
    };
    // Point (5, 5) is on the orange and (10, 11) on the black diagonal. Red 0xe0 is 224 and fades
    // to 224 + 31 * 3 / 5 = 242.6, cut to 242 or 0xf2; black fades to 153 or 0x99 in all three
    // channels.
    for (const Pixel& pixel : {Pixel{{5, 5}, ORANGE, 0xf2c599}, Pixel{{10, 11}, 0x000000, 0x999999}})
    {
        EXPECT_EQ(rgb(normal, pixel.at), pixel.normal);
        EXPECT_EQ(rgb(disabled, pixel.at), pixel.disabled);
    }
}

// Without a window manager the chart's frame closes by its "Закрыть" and by Escape.
TEST_F(DrawingFrameTest, TheFrameClosesWithoutAWindowManager)
{
    chart->AddToolAction(std::make_shared<VTestAction>(L"Отметить кривую", ORANGE_TOOL_XPM));
    // The opening is passed as a function, to be run by the check itself.
    ExpectClosableWithoutWindowManager({"График", [this] { OpenFrame(); }});
    EXPECT_TRUE(boxes->GetBoxes().empty());
}

TEST_F(DrawingFrameTest, AButtonIsEnabledExactlyWhileItsActionIs)
{
    auto on = std::make_shared<VTestAction>(L"Отметить кривую", ORANGE_TOOL_XPM);
    auto off = std::make_shared<VTestAction>(L"Нормализовать кривую (Ctrl+Q)", ORANGE_TOOL_XPM);
    off->enabled = false;
    auto broken = std::make_shared<VTestAction>(L"Оптимизация кривых", ORANGE_TOOL_XPM);
    broken->failure = VTestFailure::EXCEPTION_IN_IS_ENABLED;
    // The order of adding decides the ids: on gets 20000, off 20001 and broken 20002.
    for (const auto& action : {on, off, broken})
        chart->AddToolAction(action);
    OpenFrame();

    wxToolBar* toolBar = frame->GetToolBar();
    // Sends the update events to the frame and its children at once instead of waiting for the
    // toolkit's idle time, so the states can be read on the next line.
    frame->UpdateWindowUI(wxUPDATE_UI_RECURSE);
    EXPECT_TRUE(toolBar->GetToolEnabled(20000));
    EXPECT_FALSE(toolBar->GetToolEnabled(20001));
    // A failing IsEnabled counts as disabled and is shown once, not at every update.
    EXPECT_FALSE(toolBar->GetToolEnabled(20002));
    ASSERT_EQ(boxes->GetBoxes().size(), 1u);
    EXPECT_EQ(boxes->GetBoxes()[0].caption, L"Ошибка");
    EXPECT_EQ(boxes->GetBoxes()[0].text, L"Некорректный код параметра (24)");

    on->enabled = false;
    off->enabled = true;
    // The flags alone do not touch the buttons; this second round carries them over. It also asks
    // the broken action's button again, which must add no second box.
    frame->UpdateWindowUI(wxUPDATE_UI_RECURSE);
    EXPECT_FALSE(toolBar->GetToolEnabled(20000));
    EXPECT_TRUE(toolBar->GetToolEnabled(20001));
    EXPECT_FALSE(toolBar->GetToolEnabled(20002));
    EXPECT_EQ(boxes->GetBoxes().size(), 1u);
}

TEST_F(DrawingFrameTest, AGreyButtonCannotBePressedUntilItsActionIsEnabled)
{
    auto mark = std::make_shared<VTestAction>(L"Отметить кривую", ORANGE_TOOL_XPM);
    // The mark is what the picture at the end of the test shows on the repainted chart.
    mark->step = [this] {
        chart->marked = true;
        chart->markX = 60;
    };
    auto normalise = std::make_shared<VTestAction>(L"Нормализовать кривую (Ctrl+Q)", ORANGE_TOOL_XPM);
    // Added first, so it is the left button and buttons[0] below; normalise is buttons[1].
    chart->AddToolAction(mark);
    chart->AddToolAction(normalise);
    OpenFrame();
    frame->UpdateWindowUI(wxUPDATE_UI_RECURSE);

    const wxRect frameRect = frame->GetScreenRect();
    // Waits until both pictures have reached the screen, then finds them once more in the picture
    // returned. The rectangles are in screen coordinates, ready for clicking, and are kept for the
    // whole test.
    const std::vector<wxRect> buttons = FindOrangePictures(
        WaitForScreen(
            frameRect,
            [&](const VTestPicture& picture) {
                return FindOrangePictures(picture, frameRect.GetPosition()).size() == 2;
            },
            "the two buttons on the screen"),
        frameRect.GetPosition());
    ASSERT_EQ(buttons.size(), 2u);
    // The picture is 22 wide, less its transparent column on either side.
    for (const wxRect& button : buttons)
        EXPECT_EQ(button.GetWidth(), 20) << button.GetX();

    normalise->enabled = false;
    frame->UpdateWindowUI(wxUPDATE_UI_RECURSE);
    const wxPoint origin = frameRect.GetPosition();
    // Greying takes the exact orange away, so the count falling from two to one tells that the new
    // state has been painted.
    const VTestPicture greyed = WaitForScreen(
        frameRect, [&](const VTestPicture& picture) { return FindOrangePictures(picture, origin).size() == 1; },
        "the disabled button greyed");
    // The disabled twin shows its picture without colour.
    EXPECT_EQ(FindOrangePictures(greyed, origin).size(), 1u);
    // The rectangles found earlier are moved back from the screen into the picture. The grey
    // button can be found in no other way, as it has no orange left to search for.
    const double markSaturation = MeanSaturation(greyed, wxRect(buttons[0].GetPosition() - origin, buttons[0].GetSize()));
    const double greySaturation = MeanSaturation(greyed, wxRect(buttons[1].GetPosition() - origin, buttons[1].GetSize()));
    EXPECT_GT(markSaturation, 0.5);
    EXPECT_LT(greySaturation, markSaturation / 2);

    // Ten pixels in from the corner is the middle of the 20 x 20 picture.
    ClickAt(buttons[1].GetPosition() + wxPoint(10, 10));
    EXPECT_EQ(normalise->runs, 0);

    normalise->enabled = true;
    frame->UpdateWindowUI(wxUPDATE_UI_RECURSE);
    // The button has to be enabled on the screen before the real click arrives.
    FlushWindows();
    ClickAt(buttons[1].GetPosition() + wxPoint(10, 10));
    WaitFor([&] { return normalise->runs > 0; }, "the click to run the action");
    // The count runs over the whole test, so one run also means that the click on the grey button
    // was not carried out late.
    EXPECT_EQ(normalise->runs, 1);

    ClickAt(buttons[0].GetPosition() + wxPoint(10, 10));
    WaitFor([&] { return mark->runs > 0; }, "the click to run the action");
    EXPECT_EQ(mark->runs, 1);
    EXPECT_TRUE(boxes->GetBoxes().empty());
    // Away from the buttons, so that none is pictured lit.
    MovePointerTo(frameRect.GetBottomRight() - wxPoint(5, 5));
    // The golden picture covers the whole frame, so the buttons must have settled as well as the
    // chart.
    WaitForPainted(*frame);
    // The chart is repainted with the mark the button set.
    EXPECT_TRUE(MatchesGolden(GrabScreen(frameRect), UiGolden("markedchart.png"), WINDOW_PICTURE));
}

TEST_F(DrawingFrameTest, AButtonRunsItsActionByTheRouteOfTheMenu)
{
    struct Row
    {
        const char* name;
        std::wstring question;
        int answer;
        // Where the action is made to fail, runs and marked are still expected to be set: the step
        // is taken before the exception, and what it did to the chart stays.
        VTestFailure failure;
        int runs;
        bool marked;
        std::vector<std::wstring> boxTexts;
    };
    const std::wstring question = L"Разметка всех кривых будет удалена. Продолжить?";
    const Row rows[] = {
        {"no question", L"", wxYES, VTestFailure::NONE, 1, true, {}},
        {"answered Yes", question, wxYES, VTestFailure::NONE, 1, true, {question}},
        {"answered No", question, wxNO, VTestFailure::NONE, 0, false, {question}},
        {"fails", L"", wxYES, VTestFailure::EXCEPTION_IN_EXECUTE, 1, true,
         {L"Невозможно подобрать оптимальное возвышение. Кривая 3"}},
        {"fails with a standard exception", L"", wxYES, VTestFailure::STD_EXCEPTION_IN_EXECUTE, 1, true,
         {L"Null pointer"}},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.name);
        // A new chart for each row starts without a mark and without tools, so the single action
        // is always the one with id 20000.
        chart = std::make_shared<VTestChart>(0, 1000, 200);
        auto action = std::make_shared<VTestAction>(L"Удалить все кривые", ORANGE_TOOL_XPM);
        action->question = row.question;
        action->failure = row.failure;
        // Captures the fixture, not the chart, so the step marks the chart that is current when it
        // runs.
        action->step = [this] { chart->marked = true; };
        chart->AddToolAction(action);
        OpenFrame();
        boxes->Clear();
        boxes->SetAnswer(row.answer);

        // The event goes straight into the tool bar's handler and, being a command event, travels
        // up to the frame if not handled there. It is dealt with when ProcessEvent returns, so the
        // results can be checked without waiting.
        wxCommandEvent press(wxEVT_TOOL, 20000);
        press.SetEventObject(frame->GetToolBar());
        frame->GetToolBar()->GetEventHandler()->ProcessEvent(press);
        EXPECT_EQ(action->runs, row.runs);
        EXPECT_EQ(chart->marked, row.marked);
        // Stops the test on a mismatch, because the loop below indexes both lists by the same
        // number.
        ASSERT_EQ(boxes->GetBoxes().size(), row.boxTexts.size());
        for (std::size_t i = 0; i < row.boxTexts.size(); ++i)
        {
            const VMessageBox& box = boxes->GetBoxes()[i];
            EXPECT_EQ(box.text, row.boxTexts[i]);
            // No row has both a question and a failure, so the one box of a row is either the
            // question or the error.
            EXPECT_EQ(box.caption, row.question.empty() ? L"Ошибка" : L"Внимание");
            // The boxes of buttons stand over no window.
            EXPECT_EQ(box.parent, nullptr);
        }
        // The focus must be back on the canvas after a button, or the next key would go elsewhere.
        EXPECT_EQ(wxWindow::FindFocus(), &Canvas());
        // The next row overwrites the reference to the frame, and TearDown destroys just the one
        // it still refers to, so this frame has to go here. Destroy may leave the deletion for
        // later; the flush carries it out.
        frame->Destroy();
        FlushWindows();
    }
}

TEST_F(DrawingFrameTest, TheContextMenuOffersTheEnabledActionsUnderTheirPlaces)
{
    struct Row
    {
        const char* name;
        int answer;
        bool disableWhileOpen;
        int runs;
        std::size_t questions;
    };
    // In the last row even the question is missing: the action is asked again whether it is
    // enabled when its entry is chosen, before anything is put to the user.
    const Row rows[] = {
        {"answered No", wxNO, false, 0, 1},
        {"answered Yes", wxYES, false, 1, 1},
        {"disabled while the menu was open", wxYES, true, 0, 0},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.name);
        chart = std::make_shared<VTestChart>(0, 1000, 200);
        auto first = std::make_shared<VTestAction>(L"Следующая кривая (Tab)");
        auto disabled = std::make_shared<VTestAction>(L"Отменить (Ctrl+Z)");
        disabled->enabled = false;
        auto remove = std::make_shared<VTestAction>(L"Удалить кривую (Del)");
        remove->question = L"Разметка кривой будет удалена. Продолжить?";
        auto broken = std::make_shared<VTestAction>(L"Оптимизация кривых");
        broken->failure = VTestFailure::EXCEPTION_IN_IS_ENABLED;
        // The ids of the entries count all four actions, shown or not: 30000 plus the place, which
        // makes 30002 for remove.
        for (const auto& action : {first, disabled, remove, broken})
            chart->AddMenuAction(action);
        OpenFrame();
        boxes->Clear();
        boxes->SetAnswer(row.answer);

        // A right click of the user on the chart; the third entry chosen by the keyboard.
        const wxPoint click = Canvas().ClientToScreen(wxPoint(120, 80));
        VTestPicture withMenu;
        // An open popup menu holds the code that opened it until it closes, so the way to open it,
        // the sign that it is open and the steps to take meanwhile are all handed over beforehand.
        WithMenuOpen(
            [&] {
                wxUIActionSimulator mouse;
                MovePointerTo(click);
                mouse.MouseClick(wxMOUSE_BTN_RIGHT);
            },
            [&] { return MenuPixels(GrabScreen(frame->GetScreenRect()), click - frame->GetScreenPosition()) > 100; },
            [&] {
                // Taken before the keys below, since Return closes the menu.
                withMenu = GrabScreen(frame->GetScreenRect());
                if (row.disableWhileOpen)
                    remove->enabled = false;
                wxUIActionSimulator keyboard;
                // The first Down selects the first entry shown, the second Down the next one. That
                // is remove, the third action, because the disabled one before it has no entry.
                keyboard.Char(WXK_DOWN);
                keyboard.Char(WXK_DOWN);
                keyboard.Char(WXK_RETURN);
            });

        wxMenu* menu = frame->GetContextMenu();
        // The disabled action is left out, and so is the one whose IsEnabled fails.
        ASSERT_EQ(menu->GetMenuItemCount(), 2u);
        EXPECT_EQ(menu->FindItemByPosition(0)->GetId(), 30000);
        EXPECT_EQ(menu->FindItemByPosition(0)->GetItemLabelText(), L"Следующая кривая (Tab)");
        EXPECT_EQ(menu->FindItemByPosition(1)->GetId(), 30002);
        EXPECT_EQ(menu->FindItemByPosition(1)->GetItemLabelText(), L"Удалить кривую (Del)");
        EXPECT_EQ(first->runs, 0);
        EXPECT_EQ(remove->runs, row.runs);

        // The failing IsEnabled was shown over the frame, then the question.
        ASSERT_EQ(boxes->GetBoxes().size(), 1 + row.questions);
        EXPECT_EQ(boxes->GetBoxes()[0].caption, L"Ошибка");
        EXPECT_EQ(boxes->GetBoxes()[0].text, L"Некорректный код параметра (24)");
        // The boxes of the menu stand over the frame, while those of the tool buttons have no
        // parent.
        EXPECT_EQ(boxes->GetBoxes()[0].parent, frame.get());
        if (row.questions)
        {
            const VMessageBox& asked = boxes->GetBoxes()[1];
            EXPECT_EQ(asked.text, L"Разметка кривой будет удалена. Продолжить?");
            EXPECT_EQ(asked.caption, L"Внимание");
            EXPECT_EQ(asked.style, wxYES_NO | wxICON_QUESTION);
            EXPECT_EQ(asked.parent, frame.get());
        }

        // The picture taken while the menu was open: the chart's ticks around it, and the menu
        // at the click, a light box that is not the chart's white.
        ASSERT_GT(withMenu.GetWidth(), 0);
        // The picture starts at the frame's corner, so the canvas is placed relative to that.
        const wxPoint canvasOrigin = Canvas().GetScreenPosition() - frame->GetScreenPosition();
        long ticks = 0;
        for (int x = 0; x < Canvas().GetClientSize().GetWidth(); ++x)
            ticks += withMenu.At(canvasOrigin.x + x, canvasOrigin.y + 5) == 0x0000cc;
        EXPECT_GE(ticks, 3);
        EXPECT_GT(MenuPixels(withMenu, click - frame->GetScreenPosition()), 100);
        frame->Destroy();
        FlushWindows();
    }
}

// A chart is opened maximised, as its commands open it (no size given); maximising needs a window
// manager, and without one the chart keeps most of the display instead of the toolkit's 400x250.
TEST_F(DrawingFrameTest, WithoutAWindowManagerAChartOpensAtMostOfTheDisplay)
{
    // Opened by hand, because OpenFrame gives a fixed size and turns the maximizing off.
    frame = new VDrawingFrame(nullptr, wxID_ANY, L"График", wxDefaultPosition, wxDefaultSize);
    frame->SetDrawing(chart);
    frame->Show();
    const wxRect area = wxDisplay(0u).GetClientArea();
    // Four fifths of the display each way, compared in whole numbers: on an area 1280 wide the
    // frame passes from 1024, where 1024 * 10 equals 1280 * 8.
    const auto large = [&] {
        const wxSize size = frame->GetSize();
        return frame->IsShownOnScreen() && size.x * 10 >= area.width * 8 && size.y * 10 >= area.height * 8;
    };
    WaitFor(large, "the chart at most of the display");
    // Asked again after the wait, so that a failure prints the size the frame had reached.
    EXPECT_TRUE(large()) << frame->GetSize().x << "x" << frame->GetSize().y;
    EXPECT_TRUE(area.Contains(frame->GetScreenRect())) << frame->GetPosition().x << "," << frame->GetPosition().y;
    frame->Destroy();
    FlushWindows();
}

TEST_F(DrawingFrameTest, AChartWhoseToolsCannotBeReadClosesTheFrame)
{
    chart->AddToolAction(nullptr);
    // OpenFrame cannot be used here: it goes on to use the frame after SetDrawing, and this frame
    // is meant to go away.
    frame = new VDrawingFrame(nullptr, wxID_ANY, L"График", wxPoint(0, 0), wxSize(FRAME_WIDTH, FRAME_HEIGHT));
    frame->SetDrawing(chart);
    // The weak reference turns null when the window is destroyed, so it serves as the sign of
    // closing.
    WaitFor([this] { return !frame; }, "the frame to close");
    EXPECT_FALSE(frame);
    ASSERT_EQ(boxes->GetBoxes().size(), 1u);
    EXPECT_EQ(boxes->GetBoxes()[0].caption, L"Ошибка");
    EXPECT_EQ(boxes->GetBoxes()[0].text, L"Null pointer");
}

namespace {

// The frame's commands with every file dialog answered by the file the test sets.
class DrawingFrameCommandsTest : public ChartWindowTest
{
protected:
    void SetUp() override
    {
        ChartWindowTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        // The chooser is set outside the fixture and refers to it, so it must be put back before
        // the fixture goes. Every request is recorded and answered by chosen; an empty chosen
        // stands for a cancelled dialog.
        previousChooser = SetFileChooserFunction([this](const VFileChoice& choice) {
            choices.push_back(choice);
            return chosen;
        });
        chooserReplaced = true;
    }
    void TearDown() override
    {
        // Without the flag, a SetUp that returned early would have the empty previousChooser
        // installed here.
        if (chooserReplaced)
            SetFileChooserFunction(previousChooser);
        ChartWindowTest::TearDown();
    }

    // Handled when it returns, except for what the frame leaves to later events, such as windows
    // that are still to appear.
    void Command(int id)
    {
        wxCommandEvent command(wxEVT_MENU, id);
        command.SetEventObject(frame.get());
        frame->GetEventHandler()->ProcessEvent(command);
    }

    std::optional<VChosenFile> chosen;
    std::vector<VFileChoice> choices;
    VFileChooserFunction previousChooser;
    bool chooserReplaced = false;
    VScratchFolder folder;
};

} // namespace

TEST_F(DrawingFrameCommandsTest, TheFramesOwnButtonsComeFirstAndAStatusBarBelow)
{
    OpenFrame();
    wxToolBar* toolBar = frame->GetToolBar();
    ASSERT_NE(toolBar, nullptr);
    // A chart without tool actions gets no separator either, so the count is exactly 5.
    ASSERT_EQ(toolBar->GetToolsCount(), static_cast<std::size_t>(FIXED_TOOLS));
    const std::pair<int, const wchar_t*> expected[] = {{ID_SAVE_SCREEN, L"Сохранить экран"},
                                                       {ID_SAVE_WHOLE, L"Сохранить график целиком"},
                                                       {ID_PRINT, L"Печать"},
                                                       {ID_PREVIEW, L"Предварительный просмотр печати"},
                                                       {wxID_CLOSE, L"Закрыть"}};
    ASSERT_EQ(std::size(expected), static_cast<std::size_t>(FIXED_TOOLS));
    for (int i = 0; i < FIXED_TOOLS; ++i)
    {
        SCOPED_TRACE(i);
        const wxToolBarToolBase* tool = toolBar->GetToolByPos(i);
        EXPECT_EQ(tool->GetId(), expected[i].first);
        EXPECT_EQ(tool->GetLabel(), expected[i].second);
        EXPECT_EQ(tool->GetShortHelp(), expected[i].second);
        EXPECT_EQ(tool->GetNormalBitmap().GetSize(), wxSize(22, 22));
        // Each picture is drawn, and each differs from the others.
        const wxImage picture = tool->GetNormalBitmap().ConvertToImage();
        int dark = 0;
        // A pixel counts as dark when its three channels add up to less than 200; a blank picture
        // would have none.
        for (int y = 0; y < 22; ++y)
            for (int x = 0; x < 22; ++x)
                dark += picture.GetRed(x, y) + picture.GetGreen(x, y) + picture.GetBlue(x, y) < 200;
        EXPECT_GT(dark, 20);
        // Compares with the earlier pictures alone, which covers each pair once. The comparison is
        // over the raw 22 * 22 * 3 = 1452 bytes of colour.
        for (int j = 0; j < i; ++j)
        {
            const wxImage other = toolBar->GetToolByPos(j)->GetNormalBitmap().ConvertToImage();
            EXPECT_NE(std::vector<unsigned char>(picture.GetData(), picture.GetData() + 22 * 22 * 3),
                      std::vector<unsigned char>(other.GetData(), other.GetData() + 22 * 22 * 3))
                << j;
        }
    }
    ASSERT_NE(frame->GetStatusBar(), nullptr);
    EXPECT_TRUE(frame->GetStatusBar()->IsShown());
}

TEST_F(DrawingFrameCommandsTest, SaveScreenWritesTheFormatOfTheChosenType)
{
    OpenFrame();
    struct Case
    {
        const char* name;
        int fileType;
        int format;
        // The first bytes expected in the file, which show that the format was really written and
        // not just asked for.
        std::string magic;
    };
    const Case cases[] = {
        {"png", 0, DRAWING_FORMAT_PNG, "\x89PNG"},
        {"pdf", 1, DRAWING_FORMAT_PDF, "%PDF"},
        {"svg", 2, DRAWING_FORMAT_SVG, "<?xml"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        // A name without extension keeps it: the type chosen decides the format.
        const auto path = folder / ("экран_" + std::string(c.name));
        // The type is an index into the filter list checked below, counted in pairs of description
        // and pattern: 0 is png, 1 pdf and 2 svg.
        chosen = VChosenFile{FromFsPath(path), c.fileType};
        chart->saves.clear();
        choices.clear();
        Command(ID_SAVE_SCREEN);
        ASSERT_EQ(choices.size(), 1u);
        EXPECT_EQ(choices[0].message, L"Сохранить");
        EXPECT_EQ(choices[0].folder, L"");
        EXPECT_EQ(choices[0].fileName, L"");
        EXPECT_EQ(choices[0].fileTypes, L"Файлы png(*.png)|*.png|Файлы pdf(*.pdf)|*.pdf|Файлы svg(*.svg)|*.svg");
        EXPECT_EQ(choices[0].style, wxFD_SAVE | wxFD_OVERWRITE_PROMPT);
        EXPECT_EQ(chart->saves, (std::vector<std::pair<std::string, int>>{{path.string(), c.format}}));
        EXPECT_EQ(ReadBytes(path).substr(0, c.magic.size()), c.magic);
    }
    // A cancelled dialog must save nothing and say nothing.
    chosen.reset();
    chart->saves.clear();
    Command(ID_SAVE_SCREEN);
    EXPECT_TRUE(chart->saves.empty());
    EXPECT_TRUE(boxes->GetBoxes().empty());
}

TEST_F(DrawingFrameCommandsTest, SaveWholeAsksTheChartForItsWholeOutput)
{
    OpenFrame();
    // This dialog offers no png, so its index 0 is pdf, where the dialog for the screen has png.
    for (const auto& [fileType, format] : {std::pair{0, DRAWING_FORMAT_PDF}, std::pair{1, DRAWING_FORMAT_SVG}})
    {
        SCOPED_TRACE(fileType);
        chosen = VChosenFile{FromFsPath(folder / "весь"), fileType};
        chart->outputs.clear();
        choices.clear();
        Command(ID_SAVE_WHOLE);
        ASSERT_EQ(choices.size(), 1u);
        EXPECT_EQ(choices[0].fileTypes, L"Файлы pdf(*.pdf)|*.pdf|Файлы svg(*.svg)|*.svg");
        EXPECT_EQ(chart->outputs, (std::vector<std::pair<std::string, int>>{{(folder / "весь").string(), format}}));
        // The whole output has a record of its own; an entry in saves would mean that just the
        // view was written.
        EXPECT_TRUE(chart->saves.empty());
    }
}

TEST_F(DrawingFrameCommandsTest, AFailedSaveIsReportedAndTheFrameGoesOn)
{
    OpenFrame();
    // The folder in between was never made, so the file cannot be created.
    chosen = VChosenFile{FromFsPath(folder / "нет" / "экран.png"), 0};
    Command(ID_SAVE_SCREEN);
    ASSERT_EQ(boxes->GetBoxes().size(), 1u);
    EXPECT_EQ(boxes->GetBoxes()[0].caption, L"Ошибка");
    EXPECT_TRUE(frame);
}

TEST_F(DrawingFrameCommandsTest, ThePreviewIsTitledWithTheChartsName)
{
    chart->SetName(L"Профиль пути");
    OpenFrame();
    Command(ID_PREVIEW);
    wxPreviewFrame* preview = nullptr;
    // The preview is a window of its own, so it is looked for among the toolkit's top level
    // windows by its type.
    WaitFor(
        [&] {
            for (wxWindow* window : wxTopLevelWindows)
                if (auto* found = dynamic_cast<wxPreviewFrame*>(window))
                    preview = found;
            return preview != nullptr;
        },
        "the preview to open");
    ASSERT_NE(preview, nullptr);
    EXPECT_EQ(preview->GetTitle().ToStdWstring(), L"Профиль пути");
    EXPECT_EQ(preview->GetParent(), frame.get());
    EXPECT_NE(preview->GetWindowStyle() & wxFRAME_FLOAT_ON_PARENT, 0);
    // Destroyed by the test itself, before the frame it belongs to.
    preview->Destroy();
    FlushWindows();
    EXPECT_TRUE(boxes->GetBoxes().empty());
}

TEST_F(DrawingFrameCommandsTest, ClosingAsksToSaveOnlyAChangedChart)
{
    const wchar_t* const question = L"Были внесены изменения в исходные данные. Сохранить?";
    struct Case
    {
        const char* name;
        bool changed;
        bool fails;
        int answer;
        bool closes;
        // Counts the calls, so the save that fails counts as 1 too.
        int saves;
        std::vector<std::wstring> boxes;
    };
    const Case cases[] = {
        {"no changes", false, false, wxYES, true, 0, {}},
        {"Cancel", true, false, wxCANCEL, false, 0, {question}},
        {"Yes", true, false, wxYES, true, 1, {question}},
        {"No", true, false, wxNO, true, 0, {question}},
        // The edits stay in the chart: the user can try again or close with No.
        {"Yes, the save fails", true, true, wxYES, false, 1, {question, L"Не удалось записать файл поездки"}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        chart = std::make_shared<VTestChart>(0, 1000, 200);
        chart->changed = c.changed;
        chart->saveChangesFails = c.fails;
        OpenFrame();
        boxes->Clear();
        boxes->SetAnswer(c.answer);
        // Close without force can be refused by the frame. A frame that agrees may be deleted
        // later, hence the flush before the reference is looked at.
        frame->Close();
        FlushWindows();
        EXPECT_EQ(!frame, c.closes);
        EXPECT_EQ(chart->saveChangesCalls, c.saves);
        std::vector<std::wstring> texts;
        // Keeps the first line of each text; where there is no line break, find gives npos and
        // substr keeps the whole.
        for (const VMessageBox& box : boxes->GetBoxes())
            texts.push_back(box.text.substr(0, box.text.find(L'\n')));
        ASSERT_EQ(texts.size(), c.boxes.size());
        // rfind with position 0 can match at the start alone, so this asks whether the text begins
        // with the expected words.
        for (std::size_t i = 0; i < texts.size(); ++i)
            EXPECT_EQ(texts[i].rfind(c.boxes[i], 0), 0u) << texts[i];
        if (!c.boxes.empty())
        {
            EXPECT_EQ(boxes->GetBoxes()[0].caption, L"Внимание");
            EXPECT_EQ(boxes->GetBoxes()[0].style, wxYES_NO | wxCANCEL | wxICON_QUESTION);
        }
        // Reached after Cancel and after the failed save. A refused close must not keep the frame
        // from closing later.
        if (frame)
        {
            // Closing with No goes.
            boxes->SetAnswer(wxNO);
            frame->Close();
            FlushWindows();
            EXPECT_FALSE(frame);
        }
    }
}

TEST_F(DrawingFrameCommandsTest, PrintingWritesTheViewOnALandscapePage)
{
    OpenFrame();
    const auto pdf = folder / "печать.pdf";
    frame->GetPrintDialogData().GetPrintData().SetPaperId(wxPAPER_A4);
    // The print command turns the page whatever the settings said before.
    frame->GetPrintDialogData().GetPrintData().SetOrientation(wxPORTRAIT);
    PrintIntoPdf(frame->GetPrintDialogData(), pdf);
    // An assertion that fails inside the helper returns from the helper alone, so the test has to
    // stop itself here.
    ASSERT_FALSE(HasFatalFailure());
    // The print dialog holds the command until it is answered, so the command is run from within
    // the helper that answers it.
    WithPrintDialogAnswered([this] { Command(ID_PRINT); });
    WaitFor([&] { return std::filesystem::exists(pdf); }, "the printed file");
    ASSERT_TRUE(std::filesystem::exists(pdf));
    const auto info = ReadPdfInfo(pdf);
    EXPECT_EQ(info.at("Pages"), "1");
    double width = 0;
    double height = 0;
    // Reads the two numbers of a text such as "842 x 595 pts"; an upright A4 page would give 595 x
    // 842 and fail the comparison below.
    ASSERT_EQ(std::sscanf(info.at("Page size").c_str(), "%lf x %lf", &width, &height), 2) << info.at("Page size");
    EXPECT_GT(width, height) << "landscape";
    EXPECT_TRUE(boxes->GetBoxes().empty());
}
