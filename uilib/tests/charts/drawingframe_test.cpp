#include "uilib/charts/drawingframe.h"

#include "grlib/tests/fixtures/goldenpicture.h"
#include "uilib/tests/charts/chartwindowtest.h"

#include <gtest/gtest.h>

#include <wx/menu.h>
#include <wx/toolbar.h>
#include <wx/uiaction.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

using DrawingFrameTest = ChartWindowTest;

constexpr std::uint32_t ORANGE = 0xe07000;

// The tool bar is drawn by the toolkit's theme, whose shading may move by a step between versions;
// the chart's own pixels are exact (see the canvas tests).
constexpr VPictureTolerance WINDOW_PICTURE = {64, 0.02};

// The screen rectangles of the orange tool pictures in the picture, left to right.
std::vector<wxRect> FindOrangePictures(const VTestPicture& picture, const wxPoint& origin)
{
    std::vector<wxRect> found;
    bool inside = false;
    for (int x = 0; x < picture.GetWidth(); ++x)
    {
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
    long count = 0;
    for (int y = at.y; y < std::min(at.y + 50, picture.GetHeight()); ++y)
        for (int x = at.x; x < std::min(at.x + 100, picture.GetWidth()); ++x)
            count += picture.At(x, y) != 0xffffff && picture.At(x, y) != 0x0000cc;
    return count;
}

void ClickAt(const wxPoint& screen)
{
    wxUIActionSimulator mouse;
    mouse.MouseMove(screen);
    SettleWindows(50);
    mouse.MouseClick();
    SettleWindows(150);
}

} // namespace

TEST_F(DrawingFrameTest, EachToolActionIsAButtonWithItsNameAndPicture)
{
    const std::vector<std::wstring> names = {L"Отметить кривую", L"Нормализовать кривую (Ctrl+Q)", L"Без картинки"};
    for (const auto& name : names)
        chart->AddToolAction(std::make_shared<VTestAction>(name, name == names[2] ? nullptr : ORANGE_TOOL_XPM));
    OpenFrame();

    EXPECT_NE(frame->GetWindowStyle() & wxMAXIMIZE, 0);
    wxToolBar* toolBar = frame->GetToolBar();
    ASSERT_NE(toolBar, nullptr);
    // A separator, then the buttons.
    ASSERT_EQ(toolBar->GetToolsCount(), names.size() + 1);
    EXPECT_TRUE(toolBar->GetToolByPos(0)->IsSeparator());
    for (std::size_t i = 0; i < names.size(); ++i)
    {
        SCOPED_TRACE(i);
        const wxToolBarToolBase* tool = toolBar->GetToolByPos(static_cast<int>(i + 1));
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
    const wxImage normal = toolBar->GetToolByPos(1)->GetNormalBitmap().ConvertToImage();
    const wxImage disabled = toolBar->GetToolByPos(1)->GetDisabledBitmap().ConvertToImage();
    const auto rgb = [](const wxImage& image, const wxPoint& at) {
        return std::uint32_t(image.GetRed(at.x, at.y) << 16 | image.GetGreen(at.x, at.y) << 8 | image.GetBlue(at.x, at.y));
    };
    for (const Pixel& pixel : {Pixel{{5, 5}, ORANGE, 0xf2c599}, Pixel{{10, 11}, 0x000000, 0x999999}})
    {
        EXPECT_EQ(rgb(normal, pixel.at), pixel.normal);
        EXPECT_EQ(rgb(disabled, pixel.at), pixel.disabled);
    }
}

TEST_F(DrawingFrameTest, AButtonIsEnabledExactlyWhileItsActionIs)
{
    auto on = std::make_shared<VTestAction>(L"Отметить кривую", ORANGE_TOOL_XPM);
    auto off = std::make_shared<VTestAction>(L"Нормализовать кривую (Ctrl+Q)", ORANGE_TOOL_XPM);
    off->enabled = false;
    auto broken = std::make_shared<VTestAction>(L"Оптимизация кривых", ORANGE_TOOL_XPM);
    broken->failure = VTestFailure::EXCEPTION_IN_IS_ENABLED;
    for (const auto& action : {on, off, broken})
        chart->AddToolAction(action);
    OpenFrame();

    wxToolBar* toolBar = frame->GetToolBar();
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
    frame->UpdateWindowUI(wxUPDATE_UI_RECURSE);
    EXPECT_FALSE(toolBar->GetToolEnabled(20000));
    EXPECT_TRUE(toolBar->GetToolEnabled(20001));
    EXPECT_FALSE(toolBar->GetToolEnabled(20002));
    EXPECT_EQ(boxes->GetBoxes().size(), 1u);
}

TEST_F(DrawingFrameTest, AGreyButtonCannotBePressedUntilItsActionIsEnabled)
{
    auto mark = std::make_shared<VTestAction>(L"Отметить кривую", ORANGE_TOOL_XPM);
    mark->step = [this] {
        chart->marked = true;
        chart->markX = 60;
    };
    auto normalise = std::make_shared<VTestAction>(L"Нормализовать кривую (Ctrl+Q)", ORANGE_TOOL_XPM);
    chart->AddToolAction(mark);
    chart->AddToolAction(normalise);
    OpenFrame();
    frame->UpdateWindowUI(wxUPDATE_UI_RECURSE);
    SettleWindows(100);

    const wxRect frameRect = frame->GetScreenRect();
    const std::vector<wxRect> buttons = FindOrangePictures(GrabScreen(frameRect), frameRect.GetPosition());
    ASSERT_EQ(buttons.size(), 2u);
    for (const wxRect& button : buttons)
        EXPECT_EQ(button.GetWidth(), 20) << button.GetX();

    normalise->enabled = false;
    frame->UpdateWindowUI(wxUPDATE_UI_RECURSE);
    SettleWindows(100);
    const VTestPicture greyed = GrabScreen(frameRect);
    const wxPoint origin = frameRect.GetPosition();
    // The disabled twin shows its picture without colour.
    EXPECT_EQ(FindOrangePictures(greyed, origin).size(), 1u);
    const double markSaturation = MeanSaturation(greyed, wxRect(buttons[0].GetPosition() - origin, buttons[0].GetSize()));
    const double greySaturation = MeanSaturation(greyed, wxRect(buttons[1].GetPosition() - origin, buttons[1].GetSize()));
    EXPECT_GT(markSaturation, 0.5);
    EXPECT_LT(greySaturation, markSaturation / 2);

    ClickAt(buttons[1].GetPosition() + wxPoint(10, 10));
    EXPECT_EQ(normalise->runs, 0);

    normalise->enabled = true;
    frame->UpdateWindowUI(wxUPDATE_UI_RECURSE);
    SettleWindows(100);
    ClickAt(buttons[1].GetPosition() + wxPoint(10, 10));
    EXPECT_EQ(normalise->runs, 1);

    ClickAt(buttons[0].GetPosition() + wxPoint(10, 10));
    EXPECT_EQ(mark->runs, 1);
    EXPECT_TRUE(boxes->GetBoxes().empty());
    // Away from the buttons, so that none is pictured lit.
    wxUIActionSimulator().MouseMove(frameRect.GetBottomRight() - wxPoint(5, 5));
    SettleWindows(150);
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
         {L"Null pointer [curveactions.cpp:88]"}},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.name);
        chart = std::make_shared<VTestChart>(0, 1000, 200);
        auto action = std::make_shared<VTestAction>(L"Удалить все кривые", ORANGE_TOOL_XPM);
        action->question = row.question;
        action->failure = row.failure;
        action->step = [this] { chart->marked = true; };
        chart->AddToolAction(action);
        OpenFrame();
        boxes->Clear();
        boxes->SetAnswer(row.answer);

        wxCommandEvent press(wxEVT_TOOL, 20000);
        press.SetEventObject(frame->GetToolBar());
        frame->GetToolBar()->GetEventHandler()->ProcessEvent(press);
        EXPECT_EQ(action->runs, row.runs);
        EXPECT_EQ(chart->marked, row.marked);
        ASSERT_EQ(boxes->GetBoxes().size(), row.boxTexts.size());
        for (std::size_t i = 0; i < row.boxTexts.size(); ++i)
        {
            const VMessageBox& box = boxes->GetBoxes()[i];
            EXPECT_EQ(box.text, row.boxTexts[i]);
            EXPECT_EQ(box.caption, row.question.empty() ? L"Ошибка" : L"Внимание");
            // The boxes of buttons stand over no window.
            EXPECT_EQ(box.parent, nullptr);
        }
        EXPECT_EQ(wxWindow::FindFocus(), &Canvas());
        frame->Destroy();
        SettleWindows(50);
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
        for (const auto& action : {first, disabled, remove, broken})
            chart->AddMenuAction(action);
        OpenFrame();
        boxes->Clear();
        boxes->SetAnswer(row.answer);

        // A right click of the user on the chart; the third entry chosen by the keyboard.
        const wxPoint click = Canvas().ClientToScreen(wxPoint(120, 80));
        VTestPicture withMenu;
        WithMenuOpen(
            [&] {
                wxUIActionSimulator mouse;
                mouse.MouseMove(click);
                SettleWindows(50);
                mouse.MouseClick(wxMOUSE_BTN_RIGHT);
            },
            [&] { return MenuPixels(GrabScreen(frame->GetScreenRect()), click - frame->GetScreenPosition()) > 100; },
            [&] {
                withMenu = GrabScreen(frame->GetScreenRect());
                if (row.disableWhileOpen)
                    remove->enabled = false;
                wxUIActionSimulator keyboard;
                keyboard.Char(WXK_DOWN);
                keyboard.Char(WXK_DOWN);
                keyboard.Char(WXK_RETURN);
            });

        wxMenu* menu = frame->GetContextMenu();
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
        const wxPoint canvasOrigin = Canvas().GetScreenPosition() - frame->GetScreenPosition();
        long ticks = 0;
        for (int x = 0; x < Canvas().GetClientSize().GetWidth(); ++x)
            ticks += withMenu.At(canvasOrigin.x + x, canvasOrigin.y + 5) == 0x0000cc;
        EXPECT_GE(ticks, 3);
        EXPECT_GT(MenuPixels(withMenu, click - frame->GetScreenPosition()), 100);
        frame->Destroy();
        SettleWindows(50);
    }
}

TEST_F(DrawingFrameTest, AChartWhoseToolsCannotBeReadClosesTheFrame)
{
    chart->AddToolAction(nullptr);
    frame = new VDrawingFrame(nullptr, wxID_ANY, L"График", wxPoint(0, 0), wxSize(FRAME_WIDTH, FRAME_HEIGHT));
    frame->SetDrawing(chart);
    SettleWindows(100);
    EXPECT_FALSE(frame);
    ASSERT_EQ(boxes->GetBoxes().size(), 1u);
    EXPECT_EQ(boxes->GetBoxes()[0].caption, L"Ошибка");
    EXPECT_EQ(boxes->GetBoxes()[0].text.rfind(L"Null pointer [", 0), 0u) << boxes->GetBoxes()[0].text;
}
