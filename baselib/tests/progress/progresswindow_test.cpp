#include "baselib/progress/progresswindow.h"
#include "baselib/tests/fixtures/waituntil.h"
#include "baselib/tests/fixtures/wxtestapp.h"
#include "baselib/theme/windowtheme.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <thread>

#include <wx/app.h>
#include <wx/button.h>
#include <wx/display.h>
#include <wx/frame.h>
#include <wx/gauge.h>
#include <wx/sizer.h>
#include <wx/stattext.h>

#include <vector>

namespace {

// Counts the window's updates (the costly refresh and yield) and opens its controls to the test.
class VTestProgressWindow : public VProgressWindow
{
public:
    using VProgressWindow::VProgressWindow;
    using VProgressWindow::GetBar;
    using VProgressWindow::GetCancelButton;
    using VProgressWindow::GetMessageLine;
    using VProgressWindow::GetPixelStep;

    void Update() override
    {
        ++updates;
        VProgressWindow::Update();
    }

    int updates = 0;
};

// The program's main window, which the progress window disables while it exists.
class ProgressWindowTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        SLEDIX_START_WINDOW_TEST();
        ASSERT_NE(wxTheApp, nullptr);
        mainFrame = new wxFrame(nullptr, wxID_ANY, L"Главное окно", wxPoint(0, 0), wxSize(400, 300));
        wxTheApp->SetTopWindow(mainFrame);
        mainFrame->Show();
    }

    void TearDown() override
    {
        if (!mainFrame)
            return;
        mainFrame->Destroy();
        wxTheApp->SetTopWindow(nullptr);
        wxTheApp->ProcessPendingEvents();
    }

    std::unique_ptr<VTestProgressWindow> MakeWindow(unsigned levels, bool allowCancel = true)
    {
        auto window = std::make_unique<VTestProgressWindow>(levels, L"Загрузка поездки", allowCancel);
        window->SetCancelQuestion([this](wxWindow* parent) {
            questionParents.push_back(parent);
            return answer;
        });
        return window;
    }

    static void PressEscape(wxWindow* window)
    {
        wxKeyEvent key(wxEVT_CHAR_HOOK);
        key.m_keyCode = WXK_ESCAPE;
        key.SetEventObject(window);
        window->GetEventHandler()->ProcessEvent(key);
    }

    static void PressCancel(VTestProgressWindow& window)
    {
        wxCommandEvent press(wxEVT_BUTTON, wxID_CANCEL);
        press.SetEventObject(window.GetCancelButton());
        window.GetCancelButton()->GetEventHandler()->ProcessEvent(press);
    }

    wxFrame* mainFrame = nullptr;
    bool answer = false;
    std::vector<wxWindow*> questionParents;
};

} // namespace

TEST_F(ProgressWindowTest, LayoutByLevels)
{
    struct Row
    {
        unsigned levels;
        bool bar0, line1, bar1;
    };
    for (const Row& row : {Row{0, false, false, false}, Row{1, true, false, false}, Row{2, true, true, true},
                           Row{5, true, true, true}})
    {
        SCOPED_TRACE(row.levels);
        auto window = MakeWindow(row.levels);
        EXPECT_TRUE(window->IsShown());
        EXPECT_EQ(window->GetParent(), mainFrame);
        EXPECT_EQ(window->GetTitle(), L"Загрузка поездки");
        EXPECT_EQ(window->GetSize().GetWidth(), 640);
        EXPECT_NE(window->GetMessageLine(0), nullptr);
        EXPECT_EQ(window->GetBar(0) != nullptr, row.bar0);
        EXPECT_EQ(window->GetMessageLine(1) != nullptr, row.line1);
        EXPECT_EQ(window->GetBar(1) != nullptr, row.bar1);
        EXPECT_EQ(window->GetBar(2), nullptr);
        ASSERT_NE(window->GetCancelButton(), nullptr);
        EXPECT_EQ(window->GetCancelButton()->GetId(), wxID_CANCEL);
        EXPECT_EQ(window->GetCancelButton()->GetLabel(), L"Отмена");
        EXPECT_TRUE(window->GetCancelButton()->IsEnabled());
        if (row.bar0)
        {
            EXPECT_EQ(window->GetBar(0)->GetRange(), 200);
            // The bar spans the window but for the default border on each side.
            EXPECT_EQ(window->GetBar(0)->GetSize().GetWidth(), 640 - 2 * wxSizerFlags::GetDefaultBorder());
        }
        if (row.bar1)
        {
            EXPECT_EQ(window->GetBar(1)->GetRange(), 0);
        }
        // Centred on the screen.
        const wxRect screen = wxDisplay(0u).GetGeometry();
        EXPECT_NEAR(window->GetPosition().x, (screen.width - 640) / 2, 1);
        EXPECT_NEAR(window->GetPosition().y, (screen.height - window->GetSize().GetHeight()) / 2, 1);
        EXPECT_EQ(window->updates, 0);
    }
}

// With a line for every level each level shows its own text and bar, as one file each of an
// operation on several files at once; the levels beyond have none.
TEST_F(ProgressWindowTest, EveryLevelHasItsLineWhenAsked)
{
    VTestProgressWindow window(4, L"Оценка ГРК", true, mainFrame, true);
    for (unsigned level = 0; level < 4; ++level)
    {
        SCOPED_TRACE(level);
        ASSERT_NE(window.GetMessageLine(level), nullptr);
        ASSERT_NE(window.GetBar(level), nullptr);
        EXPECT_EQ(window.GetBar(level)->GetRange(), level == 0 ? 200 : 0);
    }
    EXPECT_EQ(window.GetMessageLine(4), nullptr);
    EXPECT_EQ(window.GetBar(4), nullptr);
    // Four lines and bars stand one under another, above the button.
    EXPECT_LT(window.GetMessageLine(2)->GetPosition().y, window.GetBar(2)->GetPosition().y);
    EXPECT_LT(window.GetBar(2)->GetPosition().y, window.GetMessageLine(3)->GetPosition().y);
    EXPECT_LT(window.GetBar(3)->GetPosition().y, window.GetCancelButton()->GetPosition().y);

    window.SetMessage(3, L"c.t6f: Расшифровка");
    window.SetRange(3, 1000);
    window.SetPosition(3, 400);
    window.SetMessage(2, L"b.t6f: Загрузка параметров");
    EXPECT_EQ(window.GetMessageLine(3)->GetLabel(), L"c.t6f: Расшифровка");
    EXPECT_EQ(window.GetMessageLine(2)->GetLabel(), L"b.t6f: Загрузка параметров");
    EXPECT_EQ(window.GetBar(3)->GetRange(), 1000);
    EXPECT_EQ(window.GetBar(3)->GetValue(), 400);
    EXPECT_EQ(window.GetBar(2)->GetValue(), 0);
    window.Step(3);
    EXPECT_EQ(window.GetBar(3)->GetValue(), 401);
    // Nothing beyond the last level.
    window.SetMessage(4, L"не показывается");
    window.SetPosition(4, 10);
}

TEST_F(ProgressWindowTest, LevelsWithoutBarsOnlyUpdate)
{
    auto none = MakeWindow(0);
    none->SetRange(0, 100);
    EXPECT_EQ(none->updates, 1);
    none->SetPosition(0, 50);
    none->Step(0);
    none->SetPosition(1, 50);
    none->Step(1);
    EXPECT_EQ(none->updates, 1);
    none->SetMessage(0, L"Шаг 1");
    EXPECT_EQ(none->GetMessageLine(0)->GetLabel(), L"Шаг 1");
    EXPECT_EQ(none->updates, 2);
    none.reset();

    auto one = MakeWindow(1);
    one->SetRange(1, 100);
    one->SetMessage(1, L"не показывается");
    EXPECT_EQ(one->updates, 2);
    one->SetPosition(1, 50);
    one->Step(1);
    one->SetPosition(7, 50);
    one->Step(7);
    EXPECT_EQ(one->updates, 2);
    EXPECT_EQ(one->GetBar(0)->GetValue(), 0);
}

TEST_F(ProgressWindowTest, PositionMovesOnlyByMoreThanAPixel)
{
    auto window = MakeWindow(2);
    wxGauge* bar = window->GetBar(0);
    // About 630 pixels wide (the border differs between toolkits).
    ASSERT_NEAR(bar->GetSize().GetWidth(), 630, 4);
    window->SetRange(0, 1000);
    EXPECT_EQ(bar->GetRange(), 1000);
    EXPECT_EQ(window->GetPixelStep(bar), 1);
    const int start = window->updates;
    window->SetPosition(0, 500);
    EXPECT_EQ(bar->GetValue(), 500);
    EXPECT_EQ(window->updates, start + 1);
    window->SetPosition(0, 501);
    EXPECT_EQ(bar->GetValue(), 500);
    EXPECT_EQ(window->updates, start + 1);
    window->SetPosition(0, 502);
    EXPECT_EQ(bar->GetValue(), 502);
    EXPECT_EQ(window->updates, start + 2);
    window->SetPosition(0, 499);
    EXPECT_EQ(bar->GetValue(), 499);

    // Beyond the ends the bar stops at them.
    window->SetPosition(0, 5000);
    EXPECT_EQ(bar->GetValue(), 1000);
    window->SetPosition(0, -50);
    EXPECT_EQ(bar->GetValue(), 0);

    window->SetRange(0, 6300);
    EXPECT_EQ(window->GetPixelStep(bar), 10);
    window->SetPosition(0, 10);
    EXPECT_EQ(bar->GetValue(), 0);
    window->SetPosition(0, 11);
    EXPECT_EQ(bar->GetValue(), 11);

    // The inner bar goes the same way once it has a range.
    window->SetRange(1, 100);
    window->SetPosition(1, 40);
    EXPECT_EQ(window->GetBar(1)->GetValue(), 40);
}

TEST_F(ProgressWindowTest, StepsRefreshOncePerPixel)
{
    auto window = MakeWindow(1);
    wxGauge* bar = window->GetBar(0);
    window->SetRange(0, 2000);
    EXPECT_EQ(window->GetPixelStep(bar), 3);
    const int start = window->updates;
    for (int i = 0; i < 2000; ++i)
        window->Step(0);
    EXPECT_EQ(bar->GetValue(), 2000);
    EXPECT_EQ(window->updates - start, 666);
    for (int i = 0; i < 10; ++i)
        window->Step(0);
    EXPECT_EQ(bar->GetValue(), 2000);
    EXPECT_EQ(window->updates - start, 666);

    // A range smaller than the bar refreshes on every step.
    window->SetRange(0, 100);
    window->SetPosition(0, 0);
    const int before = window->updates;
    for (int i = 0; i < 100; ++i)
        window->Step(0);
    EXPECT_EQ(bar->GetValue(), 100);
    EXPECT_EQ(window->updates - before, 100);
}

TEST_F(ProgressWindowTest, NoRangeMakesTheBarsPulse)
{
    auto window = MakeWindow(2);
    // The inner bar starts without a range; the outer one pulses once its range is set to 0.
    window->SetRange(0, 0);
    EXPECT_EQ(window->GetBar(0)->GetRange(), 200);
    const int start = window->updates;
    for (int i = 0; i < 5; ++i)
    {
        window->SetPosition(0, 1);
        window->Step(0);
        window->SetPosition(1, 1);
        window->Step(1);
    }
    EXPECT_EQ(window->updates - start, 20);
    EXPECT_EQ(window->GetBar(1)->GetValue(), 0);

    window->SetRange(1, 3);
    for (int i = 0; i < 5; ++i)
        window->Step(1);
    EXPECT_EQ(window->GetBar(1)->GetValue(), 3);
    window->SetRange(1, -4);
    const int before = window->updates;
    window->Step(1);
    EXPECT_EQ(window->updates - before, 1);
    EXPECT_EQ(window->GetBar(1)->GetRange(), 3);
}

TEST_F(ProgressWindowTest, MessagesAndTitle)
{
    auto window = MakeWindow(2);
    window->SetMessage(0, L"Файл A&B.t6f");
    window->SetMessage(1, L"Блок 3 из 10");
    window->SetMessage(1, nullptr);
    window->SetMessage(1, L"Блок 4 из 10");
    EXPECT_EQ(window->GetMessageLine(0)->GetLabelText(), L"Файл A&B.t6f");
    EXPECT_EQ(window->GetMessageLine(1)->GetLabelText(), L"Блок 4 из 10");
    EXPECT_EQ(window->updates, 4);
    window->SetTitle(L"Пересчет");
    EXPECT_EQ(window->GetTitle(), L"Пересчет");
    EXPECT_EQ(window->updates, 4);
}

TEST_F(ProgressWindowTest, CancelAsksAndStopsOnYes)
{
    auto window = MakeWindow(1);
    answer = false;
    PressCancel(*window);
    EXPECT_EQ(questionParents, std::vector<wxWindow*>{window.get()});
    EXPECT_FALSE(window->GetStopFlag());
    EXPECT_TRUE(window->GetCancelButton()->IsEnabled());

    answer = true;
    PressEscape(window.get());
    EXPECT_EQ(questionParents.size(), 2u);
    EXPECT_TRUE(window->GetStopFlag());
    EXPECT_FALSE(window->GetCancelButton()->IsEnabled());

    // Once stopped, neither a press nor Escape asks again, and the flag stays.
    answer = false;
    PressCancel(*window);
    PressEscape(window.get());
    window->Update();
    EXPECT_EQ(questionParents.size(), 2u);
    EXPECT_TRUE(window->GetStopFlag());
}

// The program's end stops the operations that run: every window open then answers stopped
// without a question, also one whose Cancel is disabled; a window opened afterwards does not.
TEST_F(ProgressWindowTest, StoppingEveryWindowStopsTheOpenOnesWithoutAQuestion)
{
    auto first = MakeWindow(1);
    auto second = MakeWindow(2, false);
    VProgressWindow::StopEveryWindow();
    EXPECT_TRUE(first->GetStopFlag());
    EXPECT_TRUE(second->GetStopFlag());
    EXPECT_TRUE(questionParents.empty());
    auto later = MakeWindow(1);
    EXPECT_FALSE(later->GetStopFlag());
}

// A run on another thread tests the stop at its safe points (WaitForStopAnswer) while the window's
// thread answers Cancel: while the question is open the run stays at the safe point it reached.
// "Да" stops it there, "Нет" lets it go on, and the program's end while the question is open stops
// it at once.
TEST_F(ProgressWindowTest, ARunOnAnotherThreadWaitsAtItsSafePointWhileTheStopQuestionIsOpen)
{
    enum class Answer
    {
        Yes,
        No,
        End,
    };
    struct Case
    {
        const char* name;
        Answer answer;
        bool stops;
    };
    for (const Case& c : {Case{"Да", Answer::Yes, true}, Case{"Нет", Answer::No, false},
                          Case{"the program's end", Answer::End, true}})
    {
        SCOPED_TRACE(c.name);
        auto window = MakeWindow(1);
        // Safe points reached and passed; a run at one has reached one more than it passed.
        std::atomic<int> reached = 0;
        std::atomic<int> passed = 0;
        std::atomic<bool> finish = false;
        bool stopped = false;
        int heldAt = -1;
        bool wentOnWhileAsked = true;
        bool releasedByTheEnd = false;
        window->SetCancelQuestion([&](wxWindow*) {
            // The run may already stand at the safe point it reached as the question opened.
            EXPECT_TRUE(WaitUntil([&] { return reached.load() > passed.load(); })) << "the run reaches a safe point";
            heldAt = reached.load();
            // A run that did not wait would pass it at once; one that waits never does.
            wentOnWhileAsked = WaitUntil([&] { return passed.load() >= heldAt || reached.load() > heldAt; },
                                         std::chrono::milliseconds(200));
            if (c.answer == Answer::End)
            {
                VProgressWindow::StopEveryWindow();
                releasedByTheEnd = WaitUntil([&] { return finish.load(); });
            }
            return c.answer == Answer::Yes;
        });
        std::thread run([&] {
            while (!finish.load())
            {
                ++reached;
                if (window->WaitForStopAnswer())
                {
                    stopped = true;
                    finish = true;
                    return;
                }
                ++passed;
            }
        });
        PressCancel(*window);
        if (!c.stops)
        {
            // The run goes on from where it waited, and ends on its own.
            EXPECT_TRUE(WaitUntil([&] { return passed.load() > heldAt + 1; }));
            finish = true;
        }
        run.join();
        EXPECT_FALSE(wentOnWhileAsked);
        EXPECT_EQ(stopped, c.stops);
        EXPECT_EQ(window->GetStopFlag(), c.stops);
        if (c.stops)
        {
            EXPECT_EQ(passed.load(), heldAt - 1) << "the run passed its safe point after the stop";
        }
        EXPECT_EQ(releasedByTheEnd, c.answer == Answer::End);
    }
}

TEST_F(ProgressWindowTest, PressIsHandledInsideUpdate)
{
    auto window = MakeWindow(1);
    answer = true;
    wxCommandEvent* press = new wxCommandEvent(wxEVT_BUTTON, wxID_CANCEL);
    press->SetEventObject(window->GetCancelButton());
    window->GetCancelButton()->GetEventHandler()->QueueEvent(press);
    EXPECT_FALSE(window->GetStopFlag());
    // Updating yields, and so handles the queued press; a loaded display may need a few
    // rounds of its event loop before the press arrives.
    for (int round = 0; round < 50 && !window->GetStopFlag(); ++round)
        window->SetRange(0, 10);
    EXPECT_EQ(questionParents.size(), 1u);
    EXPECT_TRUE(window->GetStopFlag());
}

TEST_F(ProgressWindowTest, WithoutCancelTheWindowCannotBeStoppedByTheUser)
{
    auto window = MakeWindow(1, false);
    EXPECT_FALSE(window->GetCancelButton()->IsEnabled());
    answer = true;
    PressCancel(*window);
    PressEscape(window.get());
    EXPECT_FALSE(window->Close());
    window->Update();
    EXPECT_TRUE(questionParents.empty());
    EXPECT_TRUE(window->IsShown());
    EXPECT_FALSE(window->GetStopFlag());

    // Closing from the window manager counts as Cancel where cancelling is allowed.
    auto cancellable = MakeWindow(1);
    EXPECT_FALSE(cancellable->Close());
    EXPECT_TRUE(cancellable->IsShown());
    EXPECT_EQ(questionParents.size(), 1u);
    EXPECT_TRUE(cancellable->GetStopFlag());
}

TEST_F(ProgressWindowTest, HiddenWindowStopsTheOperation)
{
    auto window = MakeWindow(0, false);
    window->Update();
    EXPECT_FALSE(window->GetStopFlag());
    window->Hide();
    window->Update();
    EXPECT_TRUE(window->GetStopFlag());
}

TEST_F(ProgressWindowTest, OtherWindowsAreDisabledWhileItExists)
{
    bool handled = false;
    EXPECT_TRUE(mainFrame->IsEnabled());
    {
        VProgressBox box(NewProgressWindow(2, L"Отчет", true));
        auto* window = dynamic_cast<VProgressWindow*>(box.GetInterface());
        ASSERT_NE(window, nullptr);
        EXPECT_EQ(window->GetParent(), mainFrame);
        EXPECT_TRUE(window->IsEnabled());
        EXPECT_FALSE(mainFrame->IsEnabled());

        // Pending events are handled during an update.
        wxTheApp->CallAfter([&handled] { handled = true; });
        box.SetMessage(0, L"Формирование отчета");
        EXPECT_TRUE(handled);
        EXPECT_FALSE(mainFrame->IsEnabled());
        EXPECT_FALSE(box.GetStopFlag());
    }
    EXPECT_TRUE(mainFrame->IsEnabled());
}

TEST_F(ProgressWindowTest, DarkThemeColoursTheWindowAndItsControls)
{
    // The dark colours need a dark system appearance as well.
    const VAppearanceFunction appearance = SetAppearanceFunction([] { return true; });
    SetDarkWindowTheme(true);
    VTestProgressWindow window(2, L"Экспорт", true, nullptr);
    SetDarkWindowTheme(false);
    SetAppearanceFunction(appearance);
    EXPECT_EQ(window.GetParent(), nullptr);
    const wxColour background = window.GetBackgroundColour();
    EXPECT_LT(background.Red() + background.Green() + background.Blue(), 3 * 128);
    for (wxWindow* control : window.GetChildren())
    {
        EXPECT_EQ(control->GetBackgroundColour(), background);
        EXPECT_EQ(control->GetForegroundColour(), window.GetForegroundColour());
    }
    // Without the dark theme the toolkit's own colours stay.
    auto light = MakeWindow(1);
    EXPECT_NE(light->GetBackgroundColour(), background);
}
