/*
 * Checks the LayoutFlaws checker itself on a small real dialog. The fixture builds a layout that
 * must yield no flaws; the tests then damage one thing at a time, look for the message that names
 * it, and repair the dialog before going on.
 */
#include "uilib/tests/fixtures/layoutflaws.h"

#include "baselib/tests/fixtures/wxtestapp.h"
#include "uilib/tests/fixtures/windowwait.h"

#include <gtest/gtest.h>

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/dialog.h>
#include <wx/listctrl.h>
#include <wx/sizer.h>
#include <wx/stattext.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

namespace {

// True if at least one message contains the part. Further messages do not matter, as one damaged
// control may lead to several.
bool Names(const std::vector<std::string>& flaws, const std::string& part)
{
    return std::any_of(flaws.begin(), flaws.end(), [&](const std::string& flaw) { return flaw.find(part) != std::string::npos; });
}

// A dialog of a text, a check box, a list and a button laid out by a sizer; each case then
// breaks one of them as a layout without a sizer would.
class LayoutFlawsWindowTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        SLEDIX_START_WINDOW_TEST();
        dialog = new wxDialog(nullptr, wxID_ANY, L"Проверка");
        auto* sizer = new wxBoxSizer(wxVERTICAL);
        text = new wxStaticText(dialog, wxID_ANY, L"Название направления");
        check = new wxCheckBox(dialog, wxID_ANY, L"Только главные пути");
        list = new wxListCtrl(dialog, wxID_ANY, wxDefaultPosition, wxSize(300, 120), wxLC_REPORT);
        list->AppendColumn(L"Название", wxLIST_FORMAT_LEFT, 120);
        // A width of 0 is how a list column is hidden, so the sound dialog already includes a
        // column that must not be reported.
        list->AppendColumn(L"Скрыт", wxLIST_FORMAT_LEFT, 0);
        button = new wxButton(dialog, wxID_OK, L"Подключить");
        for (wxWindow* control : {static_cast<wxWindow*>(text), static_cast<wxWindow*>(check),
                                  static_cast<wxWindow*>(list), static_cast<wxWindow*>(button)})
            sizer->Add(control, 0, wxALL, 4);
        dialog->SetSizerAndFit(sizer);
        dialog->Show();
        WaitFor([this] { return dialog->IsShownOnScreen(); }, "the dialog shown");
    }
    void TearDown() override
    {
        if (dialog)
            dialog->Destroy();
    }

    wxDialog* dialog = nullptr;
    wxStaticText* text = nullptr;
    wxCheckBox* check = nullptr;
    wxListCtrl* list = nullptr;
    wxButton* button = nullptr;
};

} // namespace

TEST_F(LayoutFlawsWindowTest, ADialogLaidOutByItsSizerHasNone)
{
    const std::vector<std::string> flaws = LayoutFlaws(*dialog);
    // The streamed text is evaluated only when the check fails, so front() is not called on an
    // empty list.
    EXPECT_TRUE(flaws.empty()) << flaws.front();
}

TEST_F(LayoutFlawsWindowTest, EachCutControlIsNamed)
{
    struct Case
    {
        const char* what;
        std::function<void()> breakIt;
        std::string named;
    };
    // Taken while the layout is sound; the lambdas use it after earlier cases have changed and
    // restored the dialog.
    const wxSize client = dialog->GetClientSize();
    // A size of -1 leaves that dimension unchanged, so one direction is damaged at a time. The
    // button case puts half of the button's width beyond the client area.
    const Case cases[] = {
        {"a text narrower than its words", [&] { text->SetSize(30, -1); }, "wxStaticText \"Название направления\""},
        {"a check box lower than its box", [&] { check->SetSize(-1, 4); }, "wxCheckBox \"Только главные пути\""},
        {"a heading cut to its first letters", [&] { list->SetColumnWidth(0, 30); }, "column 0 \"Название\" is 30"},
        {"a button out at the right edge",
         [&] { button->SetPosition(wxPoint(client.x - button->GetSize().x / 2, button->GetPosition().y)); },
         "wxButton \"Подключить\""},
        {"the dialog past the display", [&] { dialog->Move(-200, -200); }, "reaches past the display"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        c.breakIt();
        const std::vector<std::string> flaws = LayoutFlaws(*dialog);
        EXPECT_TRUE(Names(flaws, c.named)) << (flaws.empty() ? std::string("none") : flaws.front());
        // Laid out again, the dialog is whole.
        dialog->Layout();
        // Layout and Fit restore the controls and the dialog's size. A column's width and the
        // dialog's place on the display are outside the sizer's reach, so the next two lines reset
        // them by hand.
        dialog->Fit();
        list->SetColumnWidth(0, 120);
        dialog->Move(0, 0);
        EXPECT_TRUE(LayoutFlaws(*dialog).empty()) << LayoutFlaws(*dialog).front();
    }
    // A hidden column and a hidden control are no flaw.
    button->Hide();
    // Wholly beyond the right edge, which would be a flaw for a visible button.
    button->SetPosition(wxPoint(client.x + 50, 0));
    EXPECT_TRUE(LayoutFlaws(*dialog).empty());
}
