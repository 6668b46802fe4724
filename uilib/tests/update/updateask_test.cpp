/*
 * Checks that a question asked on a worker thread is shown by the GUI thread and that the user's
 * choice comes back to the worker. AskFromWorker starts the worker, and a timer on the GUI thread
 * finds the modal dialog, copies what it shows and answers it. The result travels back through an
 * atomic that the GUI thread waits on, and the test then compares both the answer and the texts.
 */
#include "uilib/update/updatehooks.h"

#include "baselib/tests/fixtures/wxtestapp.h"
#include "uilib/tests/fixtures/screenshot.h"

#include <gtest/gtest.h>

#include <wx/choicdlg.h>
#include <wx/listbox.h>
#include <wx/stattext.h>
#include <wx/timer.h>

#include <atomic>
#include <cstdlib>
#include <thread>

namespace
{
// What the question showed, read from its controls.
struct VShownQuestion
{
    wxString title;
    wxString message;
    wxArrayString choices;
    // Starts as true so that a dialog that was never read fails the check for a missing Cancel
    // button.
    bool hasCancel = true;
};

// A worker asks through the default question; the GUI thread shows it, and a timer answers it
// as a user would: the choice given and OK, or the close box.
class UpdateAskWindowTest : public testing::Test
{
protected:
    void SetUp() override
    {
        SLEDIX_START_WINDOW_TEST();
    }

    int AskFromWorker(int choice, VShownQuestion& shown)
    {
        // -2 means that no answer has come yet. It has to differ from -1, which is a real answer:
        // the question was closed without a choice.
        std::atomic<int> answer{-2};
        std::atomic<bool> onGuiThread{true};
        const std::thread::id guiThread = std::this_thread::get_id();
        // The worker writes to locals of this function by reference, so it must be joined before
        // the function returns.
        std::thread worker([&] {
            onGuiThread = std::this_thread::get_id() == guiThread;
            answer = DefaultUpdateHooks().ask(L"Обновление ПО", L"Доступно обновление ПМО. Версия: 3.78.0",
                                              {L"Загрузить обновление", L"Напомнить позже", L"Пропустить эту версию"});
        });
        // The moment when the dialog appears is not known, so the timer looks for it on every tick
        // until a modal one is found. Stopping it before answering keeps a later tick from
        // answering again.
        wxTimer timer;
        timer.Bind(wxEVT_TIMER, [&](wxTimerEvent&) {
            for (wxWindow* window : wxTopLevelWindows)
            {
                auto* dialog = dynamic_cast<wxSingleChoiceDialog*>(window);
                if (dialog == nullptr || !dialog->IsModal())
                    continue;
                timer.Stop();
                shown.title = dialog->GetTitle();
                shown.hasCancel = dialog->FindWindow(wxID_CANCEL) != nullptr;
                for (wxWindow* child : dialog->GetChildren())
                {
                    if (auto* text = dynamic_cast<wxStaticText*>(child))
                        shown.message += text->GetLabel();
                    if (auto* list = dynamic_cast<wxListBox*>(child))
                        shown.choices = list->GetStrings();
                }
                if (choice < 0)
                    dialog->Close();
                else
                {
                    dialog->SetSelection(choice);
                    dialog->EndModal(wxID_OK);
                }
                return;
            }
        });
        timer.Start(50);
        // The GUI thread must go on handling events while it waits, or the timer would never fire
        // and the worker would get no answer.
        WaitFor([&answer] { return answer != -2; }, "the question to be answered");
        timer.Stop();
        worker.join();
        EXPECT_FALSE(onGuiThread);
        return answer;
    }
};

TEST_F(UpdateAskWindowTest, TheGuiThreadShowsTheQuestionAndTheWorkerGetsTheChoice)
{
    struct Case
    {
        int choice;
        int answer;
    };
    // The first and last choices come back as their index, and a negative choice closes the dialog
    // and has to give -1.
    for (const Case& c : {Case{2, 2}, Case{0, 0}, Case{-1, -1}})
    {
        SCOPED_TRACE(c.choice);
        VShownQuestion shown;
        EXPECT_EQ(AskFromWorker(c.choice, shown), c.answer);
        EXPECT_EQ(shown.title, wxString::FromUTF8("Обновление ПО"));
        EXPECT_EQ(shown.message, wxString::FromUTF8("Доступно обновление ПМО. Версия: 3.78.0"));
        ASSERT_EQ(shown.choices.size(), 3u);
        EXPECT_EQ(shown.choices[0], wxString::FromUTF8("Загрузить обновление"));
        EXPECT_EQ(shown.choices[2], wxString::FromUTF8("Пропустить эту версию"));
        EXPECT_FALSE(shown.hasCancel);
    }
}
}
