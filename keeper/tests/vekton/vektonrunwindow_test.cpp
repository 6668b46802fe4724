/*
 * Drives a whole import through its real windows and compares the texts, pictures and outcome that
 * come of it. Run() returns only when the import is over, so each test prepares its actions
 * beforehand: a step for the modal results box, or a wxTimer whose ticks look for the progress
 * window while the import is under way. In the timer tests a replaced step body holds its row
 * count until context.stop is set, which the handler brings about by pressing Cancel.
 */
#include "keeper/vekton/vektonrun.h"

#include "baselib/progress/progresswindow.h"
#include "baselib/tests/fixtures/waituntil.h"
#include "baselib/tests/fixtures/wxtestapp.h"
#include "grlib/tests/fixtures/goldenpicture.h"
#include "keeper/tests/imports/keepergolden.h"
#include "keeper/tests/imports/shownboxes.h"
#include "keeper/tests/vekton/vektonrunfixture.h"
#include "uilib/tests/fixtures/buttonpress.h"
#include "uilib/tests/fixtures/modalguard.h"
#include "uilib/tests/fixtures/screenshot.h"

#include <gtest/gtest.h>

#include <wx/stattext.h>
#include <wx/timer.h>

#include <atomic>
#include <chrono>
#include <string>
#include <vector>

namespace
{

const std::wstring RESULTS = L"Результаты импорта";

// The run as the user sees it: its own progress window, and the results box in the toolkit's
// dialog.
class VektonRunWindowTest : public VVektonRunTest
{
protected:
    void SetUp() override
    {
        SLEDIX_START_WINDOW_TEST();
        // The base fixture installs a recording progress here; without it the run opens its own
        // window, which ProgressWindow() can then find.
        user.newProgress = nullptr;
        // A fixed time keeps the summary's last line, and so its golden picture, the same on every
        // machine: 5 gives 00:00:05.
        user.elapsedSeconds = [] { return std::int64_t{5}; };
    }

    // The progress window open now.
    static VProgressWindow* ProgressWindow()
    {
        // wxWidgets may keep a closed top-level window in this list until its delayed deletion,
        // hence the IsShown() check. Null means that no progress window is up, which is normal
        // before the run opens one and after it ends.
        for (wxWindow* window : wxTopLevelWindows)
            if (auto* progress = dynamic_cast<VProgressWindow*>(window); progress != nullptr && progress->IsShown())
                return progress;
        return nullptr;
    }
    static std::vector<const wxStaticText*> Lines(const wxWindow& window)
    {
        // Direct children only, in the order wxWidgets keeps them: in the progress window index 0
        // is the step's line and index 1 the line of the whole run.
        std::vector<const wxStaticText*> lines;
        for (const wxWindow* child : window.GetChildren())
            if (const auto* text = dynamic_cast<const wxStaticText*>(child))
                lines.push_back(text);
        return lines;
    }
    static std::vector<std::wstring> Texts(const wxWindow& window)
    {
        std::vector<std::wstring> texts;
        for (const wxStaticText* line : Lines(window))
            texts.push_back(line->GetLabelText().ToStdWstring());
        return texts;
    }
};

} // namespace

// The results of a clean package: every step's line and the run's time, legible; OK closes it.
TEST_F(VektonRunWindowTest, TheResultsBoxShowsEveryStepsSummary)
{
    WriteNetwork();
    // Two rows for each of three tables give the "2 из 2" lines. The way codes are checked too but
    // get no table here; the one WAY row of WriteNetwork() matches their "1 из 1".
    WriteSteps();
    const VShownBoxes shownBoxes(RESULTS);
    VTestPicture picture;
    // Starts as a value the test does not expect, so a run that never assigned it cannot pass for
    // a committed one.
    VVektonRunOutcome outcome = VVektonRunOutcome::BROKEN;
    RunShownModalSteps({{RESULTS,
                         [&](wxDialog& box) {
                             // The picture has to be taken before OK, which closes the box.
                             picture = GrabPainted(box);
                             Press(box, wxID_OK);
                         }}},
                       [&] { outcome = Run(); });
    EXPECT_EQ(outcome, VVektonRunOutcome::COMMITTED) << boxes.Texts();
    ASSERT_EQ(BoxesOf(RESULTS).size(), 1u) << boxes.Texts();
    EXPECT_EQ(BoxesOf(RESULTS)[0].text, L"Импортировано:\n\n"
                                        L" • уравнительных приборов: 2 из 2\n"
                                        L" • типов шпал: 2 из 2\n"
                                        L" • диаметров отверстий: 2 из 2\n"
                                        L" • кодов пути ВЕКТОН: 1 из 1\n"
                                        L"\n\nИмпорт выполнен за 00:00:05");
    EXPECT_TRUE(MatchesGolden(picture, KeeperGolden("vektonimport_summary.png"), TEXT_PICTURE));
}

// A running step in the run's window: its line with the count, the whole run below; then Cancel,
// answered Yes, ends the import with nothing of it kept.
TEST_F(VektonRunWindowTest, TheWindowShowsTheRunningStepAndItsCancelStopsTheImport)
{
    WriteNetwork();
    WriteSteps();
    // Taken after the package is written and before the run, so any difference later comes from
    // the import itself.
    const VMeasurementSnapshot before = Snapshot();
    // The step shows 1000 of 2500 rows until the run has been cancelled.
    user.stepBodies[VVektonEntity::CROSSTIE] = VektonWorkBody(context, [this] {
        // 1000 of 2500 is the 40% expected in the step's line. The wait is bounded, so a Cancel
        // that does not arrive ends in failed checks and not in a hang.
        context.SetRows(1000, 2500);
        WaitUntil([&] { return context.stop.load(); }, std::chrono::seconds(20));
    });

    std::wstring title;
    std::vector<std::wstring> lines;
    VTestPicture picture;
    bool taken = false;
    int questions = 0;
    int countingLooks = 0;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    wxTimer watch;
    watch.Bind(wxEVT_TIMER, [&](wxTimerEvent&) {
        VProgressWindow* window = ProgressWindow();
        // The order of the conditions matters: ticks come before the window exists, and index 0
        // may be read only once there is a line.
        const bool counting = window != nullptr && !Lines(*window).empty() &&
                              Texts(*window)[0].find(L"(1000 из 2500)") != std::wstring::npos;
        const bool late = std::chrono::steady_clock::now() > deadline;
        // A few looks more, so that the new line is painted, not only set.
        if (counting)
            ++countingLooks;
        // At a tick each 20 ms, ten looks are about 200 ms of the line being set. Past the
        // deadline the handler goes on at once, with or without the line.
        if ((!counting || countingLooks < 10) && !late)
            return;
        // Stopped before the work below, since the condition above stays true and another tick
        // would grab and press a second time.
        watch.Stop();
        if (!counting)
            return;
        taken = true;
        // Title and lines are copied now because the window is gone by the time Run() returns.
        title = window->GetTitle().ToStdWstring();
        lines = Texts(*window);
        const wxStaticText* line = Lines(*window)[0];
        WaitForScreen(
            *window, [&](const VTestPicture& shown) { return DarkPixels(shown, *window, *line) > 100; },
            "the step's line on the screen");
        // The client area in screen coordinates, so the title bar and border drawn by the window
        // manager stay out of the golden picture.
        picture = GrabScreenWhenStill(wxRect(window->ClientToScreen(wxPoint(0, 0)), window->GetClientSize()));
        // Must be set before the press: it answers Yes in place of a question box, and the counter
        // shows that Cancel asked exactly once.
        window->SetCancelQuestion([&questions](wxWindow*) {
            ++questions;
            return true;
        });
        Press(*window, wxID_CANCEL);
    });
    watch.Start(20);
    EXPECT_EQ(Run(), VVektonRunOutcome::BROKEN) << boxes.Texts();
    // Needed when the run ends before the handler has stopped the timer itself.
    watch.Stop();

    // Stops the test here, because the title, lines and picture checked next are filled only by
    // the handler.
    ASSERT_TRUE(taken) << "the progress window of the step did not appear";
    EXPECT_EQ(title, L"Импорт данных из ВЕКТОН");
    EXPECT_EQ(lines, (std::vector<std::wstring>{L"Импорт типов шпал: 40% (1000 из 2500)", L"Всего:"}));
    EXPECT_TRUE(MatchesGolden(picture, KeeperGolden("vektonimport_progress.png"), TEXT_PICTURE));
    EXPECT_EQ(questions, 1);
    EXPECT_EQ(ProgressWindow(), nullptr);
    ExpectBrokenShown();
    EXPECT_NE(BoxesOf(L"Ошибка").at(0).text.find(L"импорт отменён пользователем"), std::wstring::npos);
    EXPECT_EQ(Snapshot(), before);
    // The expansion devices were finished before the sleepers were cancelled. Their journal row
    // outlives the undone import, while Snapshot() leaves the journal out, so both checks hold
    // together.
    EXPECT_TRUE(HasRow(L"I", L"-1", L"Импортировано уравнительных приборов: 2 из 2"));
}

// A later phase of the parks in the run's window: its own line over its own count.
TEST_F(VektonRunWindowTest, TheWindowShowsThePhaseOfTheParks)
{
    WriteNetwork();
    user.stepBodies[VVektonEntity::PARK] = VektonWorkBody(context, [this] {
        // The second phase starts a count of its own: the line shows 1000 of 2500, with the 10
        // rows of the first phase not added to the total.
        context.BeginStepPhase(0, false, 10);
        context.BeginStepPhase(1, true, 2500);
        context.SetRowsDone(1000);
        WaitUntil([&] { return context.stop.load(); }, std::chrono::seconds(20));
    });
    // The fixture starts with no kind checked, so the parks are the run's single step.
    context.checked[static_cast<std::size_t>(VVektonEntity::PARK)] = true;

    std::vector<std::wstring> lines;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    wxTimer watch;
    watch.Bind(wxEVT_TIMER, [&](wxTimerEvent&) {
        VProgressWindow* window = ProgressWindow();
        // One look is enough here, as only the text is compared and no picture is taken.
        const bool shown = window != nullptr && !Lines(*window).empty() &&
                           Texts(*window)[0].find(L"(1000 из 2500)") != std::wstring::npos;
        if (!shown && std::chrono::steady_clock::now() < deadline)
            return;
        watch.Stop();
        if (!shown)
            return;
        lines = Texts(*window);
        window->SetCancelQuestion([](wxWindow*) { return true; });
        Press(*window, wxID_CANCEL);
    });
    watch.Start(20);
    EXPECT_EQ(Run(), VVektonRunOutcome::BROKEN) << boxes.Texts();
    watch.Stop();
    // If the window never showed the count, the handler leaves the lines empty and this comparison
    // fails as well.
    EXPECT_EQ(lines, (std::vector<std::wstring>{L"Импорт парков (пути): 40% (1000 из 2500)", L"Всего:"}));
}
