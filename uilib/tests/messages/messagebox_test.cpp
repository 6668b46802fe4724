#include "uilib/messages/messagebox.h"

#include "baselib/log/log.h"
#include "baselib/tests/fixtures/wxtestapp.h"
#include "baselib/text/strlib.h"
#include "uilib/app/endsignals.h"
#include "uilib/messages/richmessagebox.h"
#include "grlib/tests/fixtures/goldenpicture.h"
#include "uilib/tests/fixtures/buttonpress.h"
#include "uilib/tests/fixtures/messageboxrecorder.h"
#include "uilib/tests/fixtures/richmessageboxrecorder.h"
#include "uilib/tests/fixtures/screenshot.h"
#include "uilib/tests/fixtures/programwindow.h"
#include "uilib/tests/fixtures/windowmanager.h"
#include "uilib/tests/fixtures/windowwait.h"

#include <gtest/gtest.h>

#include <wx/button.h>
#include <wx/app.h>
#include <wx/dialog.h>
#include <wx/frame.h>
#include <wx/stattext.h>
#include <wx/timer.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <functional>
#include <iostream>
#include <string>
#include <vector>

namespace {

// The box of the process's default function, answered by a timer as a user (or the program's
// end) would; the title and the texts it showed.
class MessageBoxWindowTest : public testing::Test
{
protected:
    void SetUp() override
    {
        SLEDIX_START_WINDOW_TEST();
    }

    // What the box showed: its title, its texts and the labels of its buttons in their order on the
    // screen, the answer on the right as the desktop has it ("Нет|Да|").
    struct VShown
    {
        std::wstring title;
        std::wstring texts;
        std::wstring buttons;
        VTestPicture picture;
    };

    int ShowAnswered(long style, const std::function<void(wxDialog&)>& answer, VShown& shown,
                     const std::wstring& text = L"Удалить поездку?", const std::wstring& details = L"")
    {
        bool answered = false;
        const auto deadline = std::chrono::steady_clock::now() + WINDOW_DEADLINE;
        wxTimer timer;
        timer.Bind(wxEVT_TIMER, [&](wxTimerEvent&) {
            for (wxWindow* window : wxTopLevelWindows)
            {
                auto* dialog = dynamic_cast<wxDialog*>(window);
                if (dialog == nullptr || !dialog->IsModal())
                    continue;
                if (!answered)
                {
                    answered = true;
                    shown.title = dialog->GetTitle().ToStdWstring();
                    Collect(*dialog, shown);
                    shown.picture = GrabPainted(*dialog);
                    answer(*dialog);
                }
                else if (std::chrono::steady_clock::now() > deadline)
                {
                    ADD_FAILURE() << "the box stayed open";
                    dialog->EndModal(wxID_CANCEL);
                }
            }
        });
        timer.Start(30);
        const int result = ShowMessageBox(VMessageBox{text, L"Внимание", style, nullptr, details});
        timer.Stop();
        return result;
    }

    // A question over a frame just shown (and asked to be maximised), answered No once `stands`
    // holds for the box, looked at from the box's own loop, which goes on meanwhile; whether it
    // held within the deadline.
    static bool StandsOnTop(const std::function<bool(wxDialog& box, wxFrame& frame)>& stands, bool maximize)
    {
        auto* frame = new wxFrame(nullptr, wxID_ANY, L"Кадр программы");
        frame->SetSize(640, 480);
        frame->Show();
        if (maximize)
            frame->Maximize();
        bool held = false;
        const auto deadline = std::chrono::steady_clock::now() + WINDOW_DEADLINE;
        wxTimer timer;
        timer.Bind(wxEVT_TIMER, [&](wxTimerEvent&) {
            for (wxWindow* window : wxTopLevelWindows)
                if (auto* box = dynamic_cast<wxDialog*>(window); box != nullptr && box->IsModal())
                {
                    held = stands(*box, *frame);
                    if (held || std::chrono::steady_clock::now() > deadline)
                        box->EndModal(wxID_NO);
                    return;
                }
        });
        timer.Start(50);
        const int answer = ShowMessageBox(L"Сохранить записи поездки?", L"Вопрос при запуске", wxYES_NO, frame);
        timer.Stop();
        frame->Destroy();
        EXPECT_EQ(answer, wxNO);
        return held;
    }

    static void Collect(wxWindow& window, VShown& shown)
    {
        for (wxWindow* child : window.GetChildren())
        {
            if (auto* text = dynamic_cast<wxStaticText*>(child))
                shown.texts += text->GetLabel().ToStdWstring() + L"|";
            if (auto* button = dynamic_cast<wxButton*>(child))
                shown.buttons += button->GetLabel().ToStdWstring() + L"|";
            Collect(*child, shown);
        }
    }
};

} // namespace

// The box is a dialog of the program's own loop: its buttons, labelled in Russian under any
// locale, answer as wxMessageBox's do, and a program that ends while it is open (EndModal, as on
// an end signal) gets Cancel, never Yes.
TEST_F(MessageBoxWindowTest, TheButtonsAnswerAndTheProgramsEndClosesTheBox)
{
    struct Case
    {
        const char* name;
        long style;
        std::function<void(wxDialog&)> answer;
        int expected;
        const wchar_t* buttons;
    };
    const Case cases[] = {
        {"yes", wxYES_NO | wxICON_WARNING, [](wxDialog& d) { Press(d, wxID_YES); }, wxYES, L"Нет|Да|"},
        {"no", wxYES_NO, [](wxDialog& d) { Press(d, wxID_NO); }, wxNO, L"Нет|Да|"},
        {"cancel", wxYES_NO | wxCANCEL, [](wxDialog& d) { Press(d, wxID_CANCEL); }, wxCANCEL, L"Нет|Отмена|Да|"},
        {"ok", wxOK | wxICON_ERROR, [](wxDialog& d) { Press(d, wxID_OK); }, wxOK, L"OK|"},
        {"ok or cancel", wxOK | wxCANCEL, [](wxDialog& d) { Press(d, wxID_OK); }, wxOK, L"Отмена|OK|"},
        {"ended yes/no", wxYES_NO, [](wxDialog& d) { d.EndModal(wxID_CANCEL); }, wxCANCEL, L"Нет|Да|"},
        {"ended ok", wxOK, [](wxDialog& d) { d.EndModal(wxID_CANCEL); }, wxCANCEL, L"OK|"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        VShown shown;
        EXPECT_EQ(ShowAnswered(c.style, c.answer, shown), c.expected);
        EXPECT_EQ(shown.title, L"Внимание");
        EXPECT_NE(shown.texts.find(L"Удалить поездку?|"), std::wstring::npos)
            << wxString(shown.texts).ToStdString(wxConvUTF8);
        EXPECT_EQ(shown.buttons, c.buttons);
        if (std::string(c.name) == "yes")
            EXPECT_TRUE(MatchesGolden(shown.picture, UiGolden("messagebox.png"), TEXT_PICTURE));
    }
}

// A question raised while the program starts, over a frame just shown: the window manager maps
// the frame after the box (the toolkit waits for the frame's extents first), stacks it, the newer
// window, over the box and gives it the focus; the box raises itself over it again with the focus,
// so that the user's keys answer it.
TEST_F(MessageBoxWindowTest, UnderAWindowManagerTheBoxStandsAboveAFrameShownJustBefore)
{
    // A process of its own: the toolkit keeps the frame extents that a manager told it for every
    // later window of the process, also once the manager has gone, and would draw the windows of
    // the later cases smaller by them.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            bool stands = false;
            std::string seen;
            {
                // Ended before the exit, so that the next case finds the display without it.
                const VTestWindowManager manager(WindowManagerOfTheRun().empty() ? "openbox"
                                                                                 : WindowManagerOfTheRun());
                stands = !HasFatalFailure() &&
                         StandsOnTop(
                             [&](wxDialog& box, wxFrame&) {
                                 const std::string window = WindowId(box);
                                 seen = "the box " + window + ", the top-most window " + TopMostWindow() +
                                        ", the focused one " + ActiveWindow();
                                 // Standing there once the manager has mapped the frame too.
                                 return !window.empty() && TopMostWindow() == window &&
                                        ActiveWindow() == window && VisibleWindowCount() >= 2;
                             },
                             true);
            }
            if (!stands)
                std::cerr << seen << "\n";
            std::exit(stands ? 0 : 1);
        },
        ::testing::ExitedWithCode(0), "");
}

// The same without a window manager: the server stacks the box over its frame, and the box takes
// the keyboard focus itself (none would give it otherwise: the keys would go wherever the pointer
// is).
TEST_F(MessageBoxWindowTest, WithoutAWindowManagerTheBoxStandsAboveItsFrameWithTheFocus)
{
    if (WindowManagerRuns())
        GTEST_SKIP() << "a window manager runs on the display";
    std::string seen;
    EXPECT_TRUE(StandsOnTop(
        [&](wxDialog& box, wxFrame& frame) {
            const std::string window = WindowId(box);
            const std::vector<std::string> stacked = StackedWindows();
            const auto boxAt = std::find(stacked.begin(), stacked.end(), window);
            const auto frameAt = std::find(stacked.begin(), stacked.end(), WindowId(frame));
            seen = "the box " + window + ", the focused window " + FocusedWindow();
            return !window.empty() && boxAt != stacked.end() && frameAt < boxAt && FocusedWindow() == window;
        },
        false))
        << seen;
}

// The engine's words under the system's line, both wrapped: no line of the box is wider than the
// columns, so the box stays narrower than the screen whatever the engine wrote.
TEST_F(MessageBoxWindowTest, TheDetailsStandUnderTheTextAndEveryLineIsWrapped)
{
    const std::wstring path = L"/home/operator/Sledix3/sample/очень/длинная/папка/с/поездками/и/ещё/одна/road.fdb";
    const std::wstring engine = L"I/O error during \"open\" operation for file \"" + path +
                                L"\" Error while trying to open file No such file or directory";
    VShown shown;
    EXPECT_EQ(ShowAnswered(wxOK | wxICON_ERROR, [](wxDialog& d) { Press(d, wxID_OK); }, shown,
                           L"Файл базы данных " + path + L" не найден.", engine),
              wxOK);
    EXPECT_NE(shown.texts.find(L"Файл базы данных "), std::wstring::npos) << WStringToUtf8(shown.texts);
    EXPECT_NE(shown.texts.find(L"I/O error during"), std::wstring::npos) << WStringToUtf8(shown.texts);
    std::size_t widest = 0;
    for (std::size_t from = 0; from < shown.texts.size();)
    {
        const std::size_t end = std::min(shown.texts.find_first_of(L"|\n", from), shown.texts.size());
        widest = std::max(widest, end - from);
        from = end + 1;
    }
    EXPECT_LE(widest, BOX_TEXT_COLUMNS) << WStringToUtf8(shown.texts);
    EXPECT_LT(shown.picture.GetWidth(), wxGetDisplaySize().GetWidth());
}

TEST(MessageBox, LongLinesAreBrokenAtABlankOrASlash)
{
    struct Case
    {
        const wchar_t* text;
        std::size_t columns;
        const wchar_t* wrapped;
    };
    for (const Case& c : {
             Case{L"короткая строка", 20, L"короткая строка"},
             Case{L"раз два три четыре", 9, L"раз два\nтри\nчетыре"},
             Case{L"/home/user/trips/x.fdb", 12, L"/home/user/\ntrips/x.fdb"},
             Case{L"abcdefghijkl", 5, L"abcde\nfghij\nkl"},
             Case{L"первая\nвторая длинная строка", 8, L"первая\nвторая\nдлинная\nстрока"},
             Case{L"", 5, L""},
         })
        EXPECT_EQ(WrapBoxText(c.text, c.columns), c.wrapped) << WStringToUtf8(c.text);
}

// A source location in a box's text or details never reaches the box; the log keeps the whole text.
TEST(MessageBox, SourceLocationsAreOnlyLogged)
{
    VMessageBoxRecorder boxes;
    const std::size_t first = VLog::Instance().GetRecordCount();
    ShowMessageBox(VMessageBox{L"Ошибка шаблона [htmltransform.cpp:270]", L"Ошибка", wxOK, nullptr,
                               L"parser error safexml.cpp:106"});
    ASSERT_EQ(boxes.GetBoxes().size(), 1u);
    EXPECT_EQ(boxes.GetBoxes()[0].text, L"Ошибка шаблона");
    EXPECT_EQ(boxes.GetBoxes()[0].details, L"parser error");
    std::wstring logged;
    for (std::size_t i = first; i < VLog::Instance().GetRecordCount(); ++i)
        logged += VLog::Instance().GetRecord(i).GetText();
    EXPECT_NE(logged.find(L"htmltransform.cpp:270"), std::wstring::npos) << WStringToUtf8(logged);
    EXPECT_NE(logged.find(L"safexml.cpp:106"), std::wstring::npos) << WStringToUtf8(logged);
}

// Once the program is asked to end, no box waits for a person: each takes its safe answer (No
// where it has it, else Cancel, else OK) and its text goes to the log. In a child process: the
// request cannot be taken back.
TEST(MessageBox, AfterTheEndRequestEveryBoxTakesItsSafeAnswerUnshown)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    const auto child = [] {
        VMessageBoxRecorder boxes(wxYES);
        VRichMessageBoxRecorder rich;
        RequestProgramEnd();
        bool right = IsProgramEndRequested();
        right = right && ShowMessageBox(L"Сохранить журнал?", L"Внимание", wxYES_NO, nullptr) == wxNO;
        right = right && ShowMessageBox(L"Сохранить?", L"Внимание", wxYES_NO | wxCANCEL, nullptr) == wxNO;
        right = right && ShowMessageBox(L"Продолжить?", L"Внимание", wxOK | wxCANCEL, nullptr) == wxCANCEL;
        right = right && ShowMessageBox(L"Операция прервана", L"Сообщение", wxOK, nullptr) == wxOK;
        right = right && ShowRichMessageBox(VRichMessageBox{L"Сохранить изменения?", L"Внимание", wxYES_NO | wxCANCEL})
                                       .button == wxNO;
        right = right && boxes.GetBoxes().empty() && rich.GetQuestions().empty();
        std::wstring logged;
        for (std::size_t i = 0; i < VLog::Instance().GetRecordCount(); ++i)
            logged += VLog::Instance().GetRecord(i).GetText() + L"\n";
        right = right && logged.find(L"Операция прервана") != std::wstring::npos;
        std::exit(right ? 0 : 1);
    };
    EXPECT_EXIT(child(), ::testing::ExitedWithCode(0), "");
}
