#include "uilib/messages/messagebox.h"

#include "baselib/tests/fixtures/wxtestapp.h"
#include "uilib/tests/fixtures/buttonpress.h"
#include "uilib/tests/fixtures/screenshot.h"

#include <gtest/gtest.h>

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

    int ShowAnswered(long style, const std::function<void(wxDialog&)>& answer, std::wstring& title,
                     std::wstring& texts)
    {
        bool answered = false;
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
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
                    title = dialog->GetTitle().ToStdWstring();
                    CollectTexts(*dialog, texts);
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

    static void CollectTexts(wxWindow& window, std::wstring& texts)
    {
        for (wxWindow* child : window.GetChildren())
        {
            if (auto* text = dynamic_cast<wxStaticText*>(child))
                texts += text->GetLabel().ToStdWstring() + L"|";
            CollectTexts(*child, texts);
        }
    }
};

} // namespace

// The box is a dialog of the program's own loop: its buttons answer as wxMessageBox's do, and a
// program that ends while it is open (EndModal, as on an end signal) gets Cancel, never Yes.
TEST_F(MessageBoxWindowTest, TheButtonsAnswerAndTheProgramsEndClosesTheBox)
{
    struct Case
    {
        const char* name;
        long style;
        std::function<void(wxDialog&)> answer;
        int expected;
    };
    const Case cases[] = {
        {"yes", wxYES_NO | wxICON_WARNING, [](wxDialog& d) { Press(d, wxID_YES); }, wxYES},
        {"no", wxYES_NO, [](wxDialog& d) { Press(d, wxID_NO); }, wxNO},
        {"ok", wxOK | wxICON_ERROR, [](wxDialog& d) { Press(d, wxID_OK); }, wxOK},
        {"ended yes/no", wxYES_NO, [](wxDialog& d) { d.EndModal(wxID_CANCEL); }, wxCANCEL},
        {"ended ok", wxOK, [](wxDialog& d) { d.EndModal(wxID_CANCEL); }, wxCANCEL},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        std::wstring title;
        std::wstring texts;
        EXPECT_EQ(ShowAnswered(c.style, c.answer, title, texts), c.expected);
        EXPECT_EQ(title, L"Внимание");
        EXPECT_NE(texts.find(L"Удалить поездку?|"), std::wstring::npos) << wxString(texts).ToStdString(wxConvUTF8);
    }
}
