#include "uilib/messages/messagebox.h"

#include "baselib/tests/fixtures/wxtestapp.h"
#include "uilib/tests/fixtures/buttonpress.h"
#include "grlib/tests/fixtures/goldenpicture.h"
#include "uilib/tests/fixtures/screenshot.h"
#include "uilib/tests/fixtures/windowwait.h"

#include <gtest/gtest.h>

#include <wx/button.h>
#include <wx/dialog.h>
#include <wx/stattext.h>
#include <wx/timer.h>

#include <chrono>
#include <functional>
#include <string>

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

    int ShowAnswered(long style, const std::function<void(wxDialog&)>& answer, VShown& shown)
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
        const int result = ShowMessageBox(L"Удалить поездку?", L"Внимание", style, nullptr);
        timer.Stop();
        return result;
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
