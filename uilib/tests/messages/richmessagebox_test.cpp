/*
 * Opens the rich question dialog for real, answers it from a timer and checks what it showed and
 * what it returned; a second test checks the recorder that stands in for the dialog.
 * ShowRichMessageBox doesn't return while the dialog is open, so AskAnswered starts a timer first,
 * and its ticks arrive in the dialog's own loop. The first tick that finds the dialog reads the
 * controls, takes the picture and only then gives the answer, since the answer closes the dialog.
 */
#include "uilib/messages/richmessagebox.h"

#include "baselib/tests/fixtures/wxtestapp.h"
#include "uilib/tests/fixtures/buttonpress.h"
#include "uilib/tests/fixtures/richmessageboxrecorder.h"
#include "uilib/tests/fixtures/screenshot.h"

#include <gtest/gtest.h>

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/collpane.h>
#include <wx/richmsgdlg.h>
#include <wx/stattext.h>
#include <wx/timer.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <functional>
#include <string>

namespace {

// What the dialog showed, read from its controls.
struct VShownQuestion
{
    std::wstring title;
    // Each label is followed by "|", so a search for a text with its "|" matches only where the
    // label ends there.
    std::wstring texts;
    std::wstring yes;
    std::wstring no;
    std::wstring cancel;
    std::wstring checkBox;
    // The state when the dialog opened, read before the answer can change it.
    bool checked = false;
    bool hasDetails = false;
    // The dialog as the screen showed it, and where its Yes button lies in that picture.
    VTestPicture picture;
    wxRect yesButton;
};

// Goes down through nested windows, since a control may sit in a panel and not directly in the
// dialog. Texts add up; a second check box would overwrite the first.
void Collect(wxWindow& window, VShownQuestion& shown)
{
    for (wxWindow* child : window.GetChildren())
    {
        if (auto* text = dynamic_cast<wxStaticText*>(child))
            shown.texts += text->GetLabel().ToStdWstring() + L"|";
        if (auto* box = dynamic_cast<wxCheckBox*>(child))
        {
            shown.checkBox = box->GetLabel().ToStdWstring();
            shown.checked = box->GetValue();
        }
        if (dynamic_cast<wxCollapsiblePane*>(child) != nullptr)
            shown.hasDetails = true;
        Collect(*child, shown);
    }
}

std::wstring Label(wxWindow& dialog, int id)
{
    // A missing button gives an empty string, so the comparison with the expected label fails
    // instead of a null pointer being used.
    wxWindow* button = dialog.FindWindow(id);
    return button ? button->GetLabel().ToStdWstring() : L"";
}

// The question the passport check asks.
VRichMessageBox Question()
{
    // The button labels differ from the standard ones and the check box starts checked, so a
    // dialog that ignored either setting would be noticed.
    VRichMessageBox box;
    box.text = L"Паспортные данные содержат ошибки.";
    box.caption = L"Внимание!";
    box.style = wxYES_NO | wxCANCEL | wxICON_EXCLAMATION;
    box.checkBoxText = L"Больше не спрашивать.";
    box.checked = true;
    box.detailedText = L"Нет скоростей на 13 км";
    box.yesLabel = L"Продолжить";
    box.noLabel = L"Пропустить";
    box.cancelLabel = L"Прервать";
    return box;
}

// The question of the process's default function, answered by a timer as a user would.
class RichMessageBoxWindowTest : public testing::Test
{
protected:
    void SetUp() override
    {
        SLEDIX_START_WINDOW_TEST();
    }

    VRichAnswer AskAnswered(const VRichMessageBox& box, const std::function<void(wxDialog&)>& answer,
                            VShownQuestion& shown)
    {
        bool answered = false;
        const auto deadline = std::chrono::steady_clock::now() + WINDOW_DEADLINE;
        wxTimer timer;
        // The handler holds the locals by reference; the timer is stopped before the method
        // returns, so no tick can run after they are gone.
        timer.Bind(wxEVT_TIMER, [&](wxTimerEvent&) {
            for (wxWindow* window : wxTopLevelWindows)
            {
                auto* dialog = dynamic_cast<wxRichMessageDialog*>(window);
                // Passes over other windows and a dialog whose modal loop hasn't started: EndModal
                // is valid only while it runs.
                if (dialog == nullptr || !dialog->IsModal())
                    continue;
                if (!answered)
                {
                    // Set before the reading and the answer, so that a later tick can't answer a
                    // second time; from then on ticks only watch the deadline.
                    answered = true;
                    shown.title = dialog->GetTitle().ToStdWstring();
                    shown.yes = Label(*dialog, wxID_YES);
                    shown.no = Label(*dialog, wxID_NO);
                    shown.cancel = Label(*dialog, wxID_CANCEL);
                    Collect(*dialog, shown);
                    shown.picture = GrabPainted(*dialog);
                    if (wxWindow* yes = dialog->FindWindow(wxID_YES))
                    {
                        shown.yesButton = yes->GetScreenRect();
                        // From screen to dialog coordinates, to match the picture: a button at
                        // (500, 400) in a dialog whose client area starts at (300, 250) ends up at
                        // (200, 150).
                        shown.yesButton.Offset(-dialog->ClientToScreen(wxPoint(0, 0)));
                    }
                    answer(*dialog);
                }
                else if (std::chrono::steady_clock::now() > deadline)
                {
                    // A dialog that ignores its answer would block the test run for good; past the
                    // deadline it is reported as a failure and closed.
                    ADD_FAILURE() << "the question stayed open";
                    dialog->EndModal(wxID_CANCEL);
                }
            }
        });
        timer.Start(30);
        const VRichAnswer result = ShowRichMessageBox(box);
        timer.Stop();
        FlushWindows();
        return result;
    }
};

void Uncheck(wxDialog& dialog)
{
    // Looks only at the dialog's direct children, unlike Collect.
    for (wxWindow* child : dialog.GetChildren())
        if (auto* box = dynamic_cast<wxCheckBox*>(child))
        {
            box->SetValue(false);
            // SetValue changes the box without sending an event, so the event of a user's click is
            // sent by hand for any handler that follows the state.
            wxCommandEvent change(wxEVT_CHECKBOX, box->GetId());
            change.SetEventObject(box);
            change.SetInt(0);
            box->ProcessWindowEvent(change);
        }
}

} // namespace

// The dialog shows the texts, the labels, the check box as asked and the details; the answer is
// the button pressed with the check box as it was left.
TEST_F(RichMessageBoxWindowTest, TheDialogShowsTheQuestionAndAnswersButtonAndCheckBox)
{
    struct Case
    {
        const char* name;
        std::function<void(wxDialog&)> answer;
        int button;
        bool checked;
    };
    // Only the second case touches the check box, so the others must return it checked, as
    // Question() set it. Closing the window counts as Cancel and keeps the check box's state too.
    const Case cases[] = {
        {"yes, checked", [](wxDialog& d) { Press(d, wxID_YES); }, wxYES, true},
        {"no, unchecked",
         [](wxDialog& d) {
             Uncheck(d);
             Press(d, wxID_NO);
         },
         wxNO, false},
        {"cancel", [](wxDialog& d) { Press(d, wxID_CANCEL); }, wxCANCEL, true},
        {"closed", [](wxDialog& d) { d.Close(); }, wxCANCEL, true},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        VShownQuestion shown;
        const VRichAnswer answer = AskAnswered(Question(), c.answer, shown);
        EXPECT_EQ(answer.button, c.button);
        EXPECT_EQ(answer.checked, c.checked);
        EXPECT_EQ(shown.title, L"Внимание!");
        EXPECT_NE(shown.texts.find(L"Паспортные данные содержат ошибки.|"), std::wstring::npos)
            << wxString(shown.texts).ToStdString(wxConvUTF8);
        EXPECT_EQ(shown.yes, L"Продолжить");
        EXPECT_EQ(shown.no, L"Пропустить");
        EXPECT_EQ(shown.cancel, L"Прервать");
        EXPECT_EQ(shown.checkBox, L"Больше не спрашивать.");
        EXPECT_TRUE(shown.checked);
        EXPECT_TRUE(shown.hasDetails);
        // On the screen: the question's text above the buttons and the label inside Yes.
        ASSERT_GT(shown.picture.GetWidth(), 200);
        ASSERT_GT(shown.picture.GetHeight(), 80);
        ASSERT_GT(shown.yesButton.y, 20);
        EXPECT_GT(DarkPixels(shown.picture, wxRect(0, 0, shown.picture.GetWidth(), shown.yesButton.y)), 50);
        // Three pixels are taken off each side to leave out the button's border, so the dark
        // pixels counted are those of the label.
        EXPECT_GT(DarkPixels(shown.picture, shown.yesButton.Deflate(3)), 10);
    }
}

// The recorder answers in order, Cancel beyond its answers, and puts the function in force
// before it back.
TEST(RichMessageBoxTest, TheRecorderAnswersInOrderAndPutsTheFunctionBeforeBack)
{
    int outerCalls = 0;
    // A function of the test's own stands beneath the recorder; its wxOK is an answer the recorder
    // never gives here, which shows who answered.
    const VRichMessageBoxFunction before = SetRichMessageBoxFunction([&](const VRichMessageBox&) {
        ++outerCalls;
        return VRichAnswer{wxOK, false};
    });
    {
        VRichMessageBoxRecorder recorder({{wxNO, false}, {wxYES, true}});
        EXPECT_EQ(ShowRichMessageBox(Question()).button, wxNO);
        const VRichAnswer second = ShowRichMessageBox(Question());
        EXPECT_EQ(second.button, wxYES);
        EXPECT_TRUE(second.checked);
        // Both prepared answers are used up, so this third question gets Cancel; it is still
        // recorded, hence three below.
        EXPECT_EQ(ShowRichMessageBox(Question()).button, wxCANCEL);
        ASSERT_EQ(recorder.GetQuestions().size(), 3u);
        EXPECT_EQ(recorder.GetQuestions()[0].detailedText, L"Нет скоростей на 13 км");
    }
    EXPECT_EQ(ShowRichMessageBox(Question()).button, wxOK);
    // One call, made after the recorder's block: the three questions inside it never reached this
    // function.
    EXPECT_EQ(outerCalls, 1);
    // The function refers to `outerCalls`, a local of this test, so it must not stay in force
    // after the test returns.
    SetRichMessageBoxFunction(before);
}
