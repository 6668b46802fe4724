/*
 * Drives the report selection dialog the way a user does, with simulated clicks and grabbed
 * pixels. The fixture fills two scratch folders with template files, Open builds and shows the
 * dialog over them, and small helpers reach its tree, grid and run button or find a report by
 * name. Templates must be written before Open to take part. Most tests use a modeless dialog on
 * the heap that TearDown destroys; the last one runs a modal dialog on the stack and lends its
 * address to the helpers while it is open.
 */
#include "uilib/reports/reportselectdialog.h"

#include "baselib/tests/fixtures/wxtestapp.h"
#include "baselib/text/strlib.h"
#include "baselib/tests/fixtures/scratchfolder.h"
#include "grlib/reports/xmlreportbuilder.h"
#include "uilib/dialogs/dialogsize.h"
#include "uilib/reports/reportparametersgrid.h"
#include "uilib/reports/reporttemplatetree.h"
#include "uilib/tests/fixtures/messageboxrecorder.h"
#include "uilib/tests/fixtures/screenshot.h"
#include "uilib/tests/reports/templatefiles.h"

#include <gtest/gtest.h>

#include <wx/app.h>
#include <wx/button.h>
#include <wx/fileconf.h>
#include <wx/splitter.h>
#include <wx/stattext.h>
#include <wx/sstream.h>
#include <wx/uiaction.h>

#include <cstdlib>
#include <string>
#include <vector>

namespace {

// The whole text of a settings object in its file form.
std::string SettingsText(wxFileConfig& config)
{
    // Without a target string the stream collects the text in a buffer of its own, which GetString
    // then returns.
    wxStringOutputStream output(nullptr, wxConvUTF8);
    config.Save(output, wxConvUTF8);
    return output.GetString().utf8_string();
}

// The pixels darker than mid grey in the window's client area as the screen shows it.
int DarkPixels(const wxWindow& window)
{
    const VTestPicture picture = GrabClientArea(window);
    int count = 0;
    for (int y = 0; y < picture.GetHeight(); ++y)
        for (int x = 0; x < picture.GetWidth(); ++x)
        {
            const std::uint32_t pixel = picture.At(x, y);
            // The shifts bind tighter than the masks, so each term takes out one channel. The
            // brightest has to be below 100: 0x203040 gives 32, 48 and 64 and counts as dark,
            // while a strong red does not.
            count += std::max({pixel >> 16 & 0xFF, pixel >> 8 & 0xFF, pixel & 0xFF}) < 100;
        }
    return count;
}

// Keeps the two folders and the dialog under test. The helpers dereference the dialog pointer
// without a check, so they may be used only after Open or after a test has set the pointer itself.
class ReportSelectDialogTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        SLEDIX_START_WINDOW_TEST();
        // Two templates go to the program's folder and one to the user's. "Акт" has two parameters
        // and "Баланс" none; "Выгрузка" is limited to export and so stays out of the list for the
        // default kind.
        WriteReportTemplate(main.GetPath(), "act.xml", "name='Акт' group='Вагоны'",
                            "<parameter name='FROM' value='1' description='С км'/>"
                            "<parameter name='KIND' value='Все' avail_list='Все;Главные'/>");
        WriteReportTemplate(main.GetPath(), "balance.xml", "name='Баланс' group='Главные'");
        WriteReportTemplate(user.GetPath(), "export.xml", "name='Выгрузка' group='Вагоны' filter='export'",
                            "<parameter name='TO' value='9'/>");
    }
    void TearDown() override
    {
        // The pointer is a plain one and does not notice a deletion. A test that destroys the
        // dialog, or keeps it on the stack, must set it to null before it ends.
        if (dialog)
            dialog->Destroy();
        if (wxTheApp)
            FlushWindows();
    }

    // Replaces the stored pointer without closing an earlier dialog, so a test that opens a second
    // one has to destroy the first beforehand.
    void Open(const wxString& kind = L"main", int protect = 1, const wxString& title = L"Отчеты")
    {
        dialog = new VReportSelectDialog(nullptr, title, Utf8ToWString(main.GetPath().string()),
                                         Utf8ToWString(user.GetPath().string()), nullptr, kind, protect);
        dialog->Show();
        WaitForPainted(*dialog);
    }
    VReportTemplateTree& Tree() const { return *dialog->GetTree(); }
    VReportParametersGrid& Grid() const { return *dialog->GetGrid(); }
    // The run button is found by the identifier wxID_OK, the same value ShowModal returns after it
    // is pressed.
    wxButton& Run() const { return *dynamic_cast<wxButton*>(dialog->FindWindow(wxID_OK)); }
    // Searches the groups in tree order and returns the first report with this text. A miss is
    // recorded as a failure and gives an invalid item, since an ASSERT cannot be used in a
    // function that returns a value.
    wxTreeItemId Report(const std::wstring& name) const
    {
        for (const wxTreeItemId& group : Tree().GetGroupItems())
            for (const wxTreeItemId& item : Tree().GetReportItems(group))
                if (Tree().GetItemText(item) == name)
                    return item;
        ADD_FAILURE() << "no report " << WStringToUtf8(name);
        return {};
    }
    // A user's click on the report's text, or on its check box.
    void Click(const wxTreeItemId& item, bool box)
    {
        // The row may lie in a closed group or outside the visible part, and only a visible row
        // has a rectangle to click into. The flush lets the scrolling take effect before the
        // position is read.
        Tree().EnsureVisible(item);
        FlushWindows();
        wxRect rect;
        ASSERT_TRUE(Tree().GetBoundingRect(item, rect, true));
        wxPoint point(rect.GetLeft() + 5, rect.GetTop() + rect.GetHeight() / 2);
        if (box)
        {
            int flags = 0;
            // Steps left from the text until the control's own hit test reports the icon, so no
            // indent or icon size is assumed. The first hit is the icon's right edge, hence the 5
            // pixels more: an edge at x = 40 is clicked at 35.
            while (point.x > 0 && !(Tree().HitTest(point, flags) == item && (flags & wxTREE_HITTEST_ONITEMICON)))
                --point.x;
            point.x -= 5;
        }
        MovePointerTo(Tree().ClientToScreen(point));
        wxUIActionSimulator().MouseClick();
        // Every click selects its item.
        WaitFor([&] { return Tree().GetSelection() == item; }, "the click to select the item");
    }

    VScratchFolder main;
    VScratchFolder user;
    VReportSelectDialog* dialog = nullptr;
};

// Checks the fixed layout: sizes, the two panes and their order, and the button texts.
TEST_F(ReportSelectDialogTest, TheTreeAndTheGridShareASplitterAboveTheButtons)
{
    Open();
    EXPECT_EQ(dialog->GetTitle(), L"Отчеты");
    EXPECT_EQ(dialog->GetSize(), GetDialogSize(1));
    EXPECT_EQ(dialog->GetMinSize(), wxSize(640, 480));
    wxSplitterWindow* splitter = dialog->GetSplitter();
    EXPECT_EQ(splitter->GetName(), L"splitter");
    EXPECT_TRUE(splitter->IsSplit());
    EXPECT_EQ(splitter->GetSplitMode(), wxSPLIT_VERTICAL);
    EXPECT_EQ(splitter->GetWindow1(), dialog->GetTree());
    EXPECT_EQ(splitter->GetWindow2(), dialog->GetGrid());
    EXPECT_EQ(splitter->GetMinimumPaneSize(), 250);
    EXPECT_DOUBLE_EQ(splitter->GetSashGravity(), 0.5);
    // The sash starts in the middle; the 10 pixels allow for its own width and for rounding.
    EXPECT_NEAR(splitter->GetSashPosition(), splitter->GetSize().GetWidth() / 2, 10);
    EXPECT_EQ(Run().GetLabel(), L"Выполнить");
    EXPECT_EQ(dynamic_cast<wxButton*>(dialog->FindWindow(wxID_CANCEL))->GetLabel(), L"Закрыть");
}

// Opens the dialog twice with different kinds and flags. The names are read from the visible rows,
// while the flag is checked on the whole list of loaded templates.
TEST_F(ReportSelectDialogTest, TheKindAndTheFlagReachEveryTemplate)
{
    struct Case
    {
        wxString kind;
        int protect;
        std::vector<std::wstring> names;
    };
    const Case cases[] = {
        {L"main", 1, {L"Акт", L"Баланс"}},
        {L"export", 0, {L"Выгрузка"}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.kind.ToStdString());
        Open(c.kind, c.protect, L"Экспорт");
        std::vector<std::wstring> names;
        for (const wxTreeItemId& group : Tree().GetGroupItems())
            for (const wxTreeItemId& item : Tree().GetReportItems(group))
                names.push_back(Tree().GetItemText(item).ToStdWstring());
        EXPECT_EQ(names, c.names);
        for (const VReportTemplatePtr& report : Tree().GetTemplates())
            EXPECT_EQ(report->GetProtect(), c.protect != 0);
        // The next round opens a new dialog, so this one has to go first, and the pointer must not
        // outlive it.
        dialog->Destroy();
        dialog = nullptr;
        FlushWindows();
    }
}

// A kind that no template of either folder has leaves the tree empty: the dialog names both folders
// it looked in, the user's first; a dialog with templates shows no such text.
TEST_F(ReportSelectDialogTest, AnEmptyChoiceSaysWhichFoldersWereLookedIn)
{
    // Two of the templates have no filter attribute, yet neither is shown for this kind: a missing
    // filter does not accept an arbitrary text.
    Open(L"live");
    ASSERT_TRUE(Tree().GetGroupItems().empty());
    const auto* text = dynamic_cast<wxStaticText*>(dialog->FindWindow(L"nothing_found"));
    ASSERT_NE(text, nullptr);
    EXPECT_TRUE(text->IsShown());
    EXPECT_EQ(text->GetLabel().ToStdWstring(),
              L"Шаблоны не найдены ни в папке пользователя " + Utf8ToWString(user.GetPath().string()) +
                  L", ни в папке программы " + Utf8ToWString(main.GetPath().string()));
    EXPECT_LT(text->GetRect().GetBottom(), dialog->GetSplitter()->GetRect().GetTop());
    dialog->Destroy();
    dialog = nullptr;
    FlushWindows();
    Open(L"main");
    // The message window is not merely hidden when there are templates; it does not exist.
    EXPECT_EQ(dialog->FindWindow(L"nothing_found"), nullptr);
}

// Walks through selecting, ticking and unticking. Selecting "Акт" must leave the button disabled,
// ticking "Баланс" enables it, and unticking the same report disables it again.
TEST_F(ReportSelectDialogTest, RunIsEnabledOnlyWhileSomethingIsTickedNotBySelecting)
{
    Open();
    Tree().ExpandAll();
    WaitForPainted(Tree());
    EXPECT_FALSE(Run().IsEnabled());
    // The number of dark pixels in the greyed label serves as the base. The enabled label must
    // exceed it by more than 20, so the test does not depend on a font or a theme.
    const int disabledLabel = DarkPixels(Run());
    Click(Report(L"Акт"), false);
    ASSERT_TRUE(Tree().GetSelectedTemplate());
    EXPECT_EQ(Tree().GetSelectedTemplate()->GetName(), L"Акт");
    EXPECT_FALSE(Run().IsEnabled());
    Click(Report(L"Баланс"), true);
    EXPECT_TRUE(Run().IsEnabled());
    // The screen shows the label dark once the button is enabled (and repainted: on a busy
    // machine that comes later).
    int enabledLabel = DarkPixels(Run());
    WaitFor(
        [&] {
            enabledLabel = DarkPixels(Run());
            return enabledLabel > disabledLabel + 20;
        },
        "the enabled label on the screen");
    EXPECT_GT(enabledLabel, disabledLabel + 20);
    // Each ticked report is written as its name and its group, both closed by a semicolon.
    EXPECT_EQ(dialog->GetCheckedText(), L"Баланс;Главные;");
    ASSERT_EQ(dialog->GetSelection().size(), 1u);
    EXPECT_EQ(dialog->GetSelection()[0]->GetName(), L"Баланс");
    // Elsewhere first, so that the next click on the box is no double click.
    Click(Report(L"Акт"), false);
    Click(Report(L"Баланс"), true);
    EXPECT_FALSE(Run().IsEnabled());
    EXPECT_TRUE(dialog->GetSelection().empty());
}

// Follows the grid as the selection moves between a template with parameters and one without; the
// latter must empty the grid.
TEST_F(ReportSelectDialogTest, SelectingATemplateShowsItsParametersInTheGrid)
{
    Open();
    Tree().ExpandAll();
    WaitForPainted(Tree());
    EXPECT_EQ(Grid().GetNumberRows(), 0);
    Click(Report(L"Акт"), false);
    ASSERT_EQ(Grid().GetNumberRows(), 2);
    EXPECT_EQ(Grid().GetRowLabelValue(0), L"С км");
    EXPECT_EQ(Grid().GetCellValue(1, 0), L"Все");
    // The value is set on the template behind the grid's back. It can appear only when the
    // template is shown anew, so the 77 at the end proves that the grid reads the template again
    // on each return.
    Tree().GetSelectedTemplate()->SetParameterValue(0, L"77");
    Click(Report(L"Баланс"), false);
    EXPECT_EQ(Grid().GetNumberRows(), 0);
    Click(Report(L"Акт"), false);
    ASSERT_EQ(Grid().GetNumberRows(), 2);
    EXPECT_EQ(Grid().GetCellValue(0, 0), L"77");
}

// The query of this template cannot be run here, so selecting it must bring up one message box
// that quotes the query. The next selection has to work as usual and add no second box.
TEST_F(ReportSelectDialogTest, ATemplateWhoseParametersCannotBeShownIsReportedAndTheDialogGoesOn)
{
    WriteReportTemplate(main.GetPath(), "query.xml", "name='Запрос' group='Главные'",
                        "<parameter name='ROAD' value='1' avail_query='select 1 from rdb$database'/>");
    // Created before the dialog so that it already records when the message comes.
    const VMessageBoxRecorder boxes;
    Open();
    Tree().ExpandAll();
    WaitForPainted(Tree());
    Click(Report(L"Запрос"), false);
    ASSERT_EQ(boxes.GetBoxes().size(), 1u);
    EXPECT_EQ(boxes.GetBoxes()[0].caption, L"Ошибка");
    EXPECT_NE(boxes.GetBoxes()[0].details.find(L"select 1 from rdb$database"), std::wstring::npos)
        << boxes.Texts();
    EXPECT_TRUE(dialog->IsShown());
    Click(Report(L"Акт"), false);
    EXPECT_EQ(Grid().GetNumberRows(), 2);
    EXPECT_EQ(boxes.GetBoxes().size(), 1u);
}

// The admin program's use: restore, load, run; save only after wxID_OK.
TEST_F(ReportSelectDialogTest, TheStoredChoiceChangesOnlyWhenTheCallerSavesAfterRun)
{
    // The stored values differ from those in the template file, 5 against 1 and Главные against
    // Все, so a value that was not loaded would show.
    wxStringInputStream stored(wxString::FromUTF8("[act.xml]\nFROM=5\nKIND=Главные\n"));
    wxFileConfig config(stored, wxConvUTF8);
    const std::string before = SettingsText(config);
    // Cancel comes first, because the run that ends with OK writes into the settings and would
    // spoil the comparison with the text taken before.
    for (const int answer : {wxID_CANCEL, wxID_OK})
    {
        SCOPED_TRACE(answer);
        VReportSelectDialog modal(nullptr, L"Отчеты", Utf8ToWString(main.GetPath().string()),
                                  Utf8ToWString(user.GetPath().string()), nullptr, L"main", 1);
        // Lets Tree, Run, Report and Click work on this dialog as they do on one made by Open.
        dialog = &modal;
        EXPECT_TRUE(modal.RestoreChecked(L"Акт;Вагоны;"));
        modal.LoadParameters(config);
        // ShowModal blocks until the dialog closes, so the user's steps are queued beforehand and
        // run inside its event loop. The captured references stay valid because the loop ends
        // before the locals do.
        modal.CallAfter([&, answer] {
            WaitForPainted(modal);
            Click(Report(L"Баланс"), true);
            // Selecting "Акт" last makes it the selected template, whose first parameter, FROM, is
            // then set to 8.
            Click(Report(L"Акт"), false);
            modal.GetTree()->GetSelectedTemplate()->SetParameterValue(0, L"8");
            // UI updates come with idle time: "Выполнить" is enabled by now.
            EXPECT_TRUE(Run().IsEnabled());
            wxButton* button = dynamic_cast<wxButton*>(modal.FindWindow(answer));
            // The event is sent straight to the button's handler, so the answer does not depend on
            // the pointer.
            wxCommandEvent click(wxEVT_BUTTON, answer);
            click.SetEventObject(button);
            button->GetEventHandler()->ProcessEvent(click);
        });
        const int result = modal.ShowModal();
        // The dialog is a local object, so TearDown must not find it and call Destroy on it.
        dialog = nullptr;
        EXPECT_EQ(result, answer);
        if (result == wxID_OK)
        {
            // The restored tick and the new one are listed in tree order, Вагоны before Главные,
            // not in the order of ticking.
            EXPECT_EQ(modal.GetCheckedText(), L"Акт;Вагоны;Баланс;Главные;");
            modal.SaveParameters(config);
            EXPECT_EQ(config.Read(L"/act.xml/FROM", L""), L"8");
            // Nobody touched this value in the dialog. It is the one loaded from the settings, and
            // it must go back unchanged instead of the template's default.
            EXPECT_EQ(config.Read(L"/act.xml/KIND", L""), L"Главные");
        }
        else
        {
            EXPECT_EQ(SettingsText(config), before);
        }
    }
}

} // namespace
