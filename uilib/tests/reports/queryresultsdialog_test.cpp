/*
 * Runs real queries against a test database and checks what the dialog makes of their rows:
 * captions, cells, selection, status text and the way it closes. Select fetches the rows, Open
 * shows them in a dialog, and Headers, Cells and HighlightPixels read the list back. The database
 * is shared by the whole suite, while the dialog pointer belongs to one test and is cleaned up in
 * TearDown. The modal tests queue their click before the call that blocks, since nothing after
 * that call runs until the dialog closes.
 */
#include "uilib/reports/queryresultsdialog.h"

#include "baselib/core/exception.h"
#include "baselib/tests/fixtures/wxtestapp.h"
#include "baselib/text/strlib.h"
#include "dblib/statements/datahandler.h"
#include "dblib/tests/fixtures/testdatabase.h"
#include "grlib/reports/xmlreportbuilder.h"
#include "uilib/reports/queryresultspreview.h"
#include "uilib/dialogs/dialogsize.h"
#include "uilib/tests/fixtures/listcontrol.h"
#include "uilib/tests/fixtures/screenshot.h"

#include <gtest/gtest.h>

#include <wx/app.h>
#include <wx/button.h>
#include <wx/listctrl.h>
#include <wx/settings.h>
#include <wx/toplevel.h>

#include <cstdlib>
#include <locale>
#include <memory>
#include <string>
#include <vector>

namespace {

// Three items, one without a note, read as a report's query reads them, and the one table of the
// schema that a report build reads (the database's identity).
class QueryResultsDialogTest : public ::testing::Test
{
protected:
    // Built once for the suite, which works because the tests only read from it.
    static void SetUpTestSuite()
    {
        database = std::make_unique<VTestDatabase>();
        // The amounts cover a fraction, a negative value below one and a whole number, so the
        // number format shows in all three.
        database->Run({"create table item (id integer, name varchar(40), note varchar(40), amount double precision)",
                       "insert into item values (1, 'Первый', 'с пометкой', 1234.5)",
                       "insert into item values (2, 'Второй', null, -0.25)",
                       "insert into item values (3, 'Третий', 'ещё', 7)",
                       "create table srv_db_info (id bigint, db_id varchar(32))"});
    }
    static void TearDownTestSuite() { database.reset(); }

    void SetUp() override
    {
        SLEDIX_START_WINDOW_TEST();
    }
    void TearDown() override
    {
        // The pointer is null when a test opened no dialog or has already given it up. The window
        // is ended through Destroy, not delete, because the toolkit may still hold events for it.
        if (dialog)
            dialog->Destroy();
        // TearDown runs even after a skipped SetUp, when there may be no application whose windows
        // could be flushed.
        if (wxTheApp)
            FlushWindows();
    }

    // The rows are handed on after the transaction is rolled back and the local connection pointer
    // is gone, so the dialogs work on a result that is already fetched. A rollback is enough
    // because the query only reads.
    static VIBDataHandlerParameter Select(const char* sql)
    {
        const std::shared_ptr<VIBDatabase> connection = database->Connect();
        VIBTransaction transaction;
        connection->StartReadOnlyTransaction(transaction);
        VIBDataHandlerParameter rows;
        connection->ExecuteQuery(transaction, sql, rows);
        connection->Rollback(transaction);
        return rows;
    }
    // Overwrites the dialog pointer without ending the window it named, so a test that opens
    // several must destroy each one before the next.
    void Open(const VIBDataHandlerParameter& rows, const std::wstring& captions)
    {
        dialog = new VQueryResultsDialog(nullptr, L"Выбор строк", rows, captions);
        dialog->Show();
        WaitForPainted(*dialog);
    }
    std::vector<std::wstring> Headers() const
    {
        std::vector<std::wstring> headers;
        for (int column = 0; column < dialog->GetList()->GetColumnCount(); ++column)
        {
            wxListItem item;
            // The mask tells GetColumn which fields to fill in; without it the text would not be
            // asked for.
            item.SetMask(wxLIST_MASK_TEXT);
            dialog->GetList()->GetColumn(column, item);
            headers.push_back(item.GetText().ToStdWstring());
        }
        return headers;
    }
    // Outer vector by row, inner by column. A list without rows gives an empty result.
    std::vector<std::vector<std::wstring>> Cells() const
    {
        std::vector<std::vector<std::wstring>> cells;
        wxListCtrl* list = dialog->GetList();
        for (long row = 0; row < list->GetItemCount(); ++row)
        {
            cells.emplace_back();
            for (int column = 0; column < list->GetColumnCount(); ++column)
                cells.back().push_back(list->GetItemText(row, column).ToStdWstring());
        }
        return cells;
    }
    // A click on the row with Ctrl held, which turns its selection over.
    void ControlClick(long row) { ControlClickRow(*dialog->GetList(), row); }
    // The pixels of the list in the selection's colour.
    int HighlightPixels() const
    {
        // Taken from the current theme, so the count does not depend on a fixed colour.
        const wxColour highlight = wxSystemSettings::GetColour(wxSYS_COLOUR_HIGHLIGHT);
        const VTestPicture picture = GrabPainted(*dialog->GetList());
        int count = 0;
        for (int y = 0; y < picture.GetHeight(); ++y)
            for (int x = 0; x < picture.GetWidth(); ++x)
            {
                const std::uint32_t pixel = picture.At(x, y);
                // A pixel counts when each channel is less than 16 away from the highlight: for a
                // red of 100, values from 85 to 115 match. The shifts bind tighter than the mask,
                // so each channel is isolated before it is compared.
                count += std::abs(int(pixel >> 16 & 0xFF) - highlight.Red()) < 16 &&
                         std::abs(int(pixel >> 8 & 0xFF) - highlight.Green()) < 16 &&
                         std::abs(int(pixel & 0xFF) - highlight.Blue()) < 16;
            }
        return count;
    }

    static inline std::unique_ptr<VTestDatabase> database;
    // Does not own the window: it ends through Destroy, and the pointer must be cleared wherever
    // the window ends earlier or belongs to someone else.
    VQueryResultsDialog* dialog = nullptr;
};

// The fixed order makes list row 0 item 1, row 1 item 2 and so on, which the clicks by row rely
// on.
const char* const ITEMS = "select id, name, note, amount from item order by id";

TEST_F(QueryResultsDialogTest, TheNamedColumnsShowUnderTheirCaptionsWithEveryRowSelected)
{
    // The cells are written in the classic locale whatever the program's own.
    const std::locale before = std::locale::global(std::locale("ru_RU.utf8"));
    // Names match whatever their case and the spaces around the equals sign. The columns come in
    // the order of the query, not of this text, and note is left out because it has no caption.
    Open(Select(ITEMS), L"Amount = Сумма; NAME=Название;id=Номер");
    // The global locale belongs to the whole process, so it is put back before the checks and the
    // tests that follow.
    std::locale::global(before);
    EXPECT_EQ(dialog->GetTitle(), L"Выбор строк");
    EXPECT_EQ(Headers(), (std::vector<std::wstring>{L"Номер", L"Название", L"Сумма"}));
    EXPECT_EQ(Cells(), (std::vector<std::vector<std::wstring>>{
                           {L"1", L"Первый", L"1234.5"}, {L"2", L"Второй", L"-0.25"}, {L"3", L"Третий", L"7"}}));
    EXPECT_EQ(dialog->GetSelection(), (std::vector<bool>{true, true, true}));
    EXPECT_EQ(dialog->GetStatusText(), L"Выбрано 3 из 3");
    // The dialog opens at its minimum size, so the user can enlarge it but not shrink it.
    EXPECT_EQ(dialog->GetSize(), GetDialogSize(0));
    EXPECT_EQ(dialog->GetMinSize(), GetDialogSize(0));
}

TEST_F(QueryResultsDialogTest, TheCountFollowsTheUsersSelection)
{
    Open(Select(ITEMS), L"name=Название;note=Примечание");
    EXPECT_EQ(Cells(), (std::vector<std::vector<std::wstring>>{
                           {L"Первый", L"с пометкой"}, {L"Второй", L""}, {L"Третий", L"ещё"}}));
    // Taken while all three rows are selected, as a yardstick for the later count, since the
    // number of pixels depends on font and theme.
    const int allSelected = HighlightPixels();
    EXPECT_GT(allSelected, 300);
    // Every row starts selected, so this first click takes row 1 out and leaves 2 of 3.
    ControlClick(1);
    EXPECT_EQ(dialog->GetStatusText(), L"Выбрано 2 из 3");
    EXPECT_EQ(dialog->GetSelection(), (std::vector<bool>{true, false, true}));
    ControlClick(0);
    ControlClick(2);
    EXPECT_EQ(dialog->GetStatusText(), L"Выбрано 0 из 3");
    EXPECT_EQ(dialog->GetSelection(), (std::vector<bool>{false, false, false}));
    // The screen shows no selected row any more.
    EXPECT_LT(HighlightPixels(), allSelected / 10);
    // Another row than the last, so that the click is no double click.
    ControlClick(1);
    EXPECT_EQ(dialog->GetStatusText(), L"Выбрано 1 из 3");
    EXPECT_EQ(dialog->GetSelection(), (std::vector<bool>{false, true, false}));
}

TEST_F(QueryResultsDialogTest, NothingToShowStillCountsTheResultsRows)
{
    struct Case
    {
        const char* name;
        const char* sql;
        std::wstring captions;
        std::wstring status;
    };
    // The status counts the rows of the result, not of the list: with no matching caption the list
    // and the selection are empty, yet all 3 rows count as chosen. Only the query that finds
    // nothing gives 0 of 0.
    const Case cases[] = {
        {"empty result", "select id, name from item where id < 0", L"name=Название", L"Выбрано 0 из 0"},
        {"no column named", ITEMS, L"code=Код", L"Выбрано 3 из 3"},
        {"no captions", ITEMS, L"", L"Выбрано 3 из 3"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        Open(Select(c.sql), c.captions);
        EXPECT_EQ(dialog->GetList()->GetColumnCount(), 0);
        EXPECT_EQ(dialog->GetList()->GetItemCount(), 0);
        EXPECT_TRUE(dialog->GetSelection().empty());
        EXPECT_EQ(dialog->GetStatusText(), c.status);
        dialog->Destroy();
        // Cleared so that TearDown does not destroy the same window a second time.
        dialog = nullptr;
        FlushWindows();
    }
}

TEST_F(QueryResultsDialogTest, ABadCaptionTextFailsBeforeAnyWindow)
{
    // Counted before the constructor runs, so that a window left behind by the failed attempt
    // would show as a difference.
    const std::size_t windows = wxTopLevelWindows.GetCount();
    const VIBDataHandlerParameter rows = Select(ITEMS);
    // Caught by hand instead of with EXPECT_THROW, because the description is checked as well.
    try
    {
        // The part "B" has no equals sign. The error quotes the whole caption text, not just that
        // part.
        VQueryResultsDialog bad(nullptr, L"Выбор строк", rows, L"A=1;B");
        FAIL() << "no error";
    }
    catch (const VException& error)
    {
        EXPECT_EQ(error.GetDescription(), L"Ошибка разбора строки: A=1;B");
    }
    EXPECT_EQ(wxTopLevelWindows.GetCount(), windows);
}

TEST_F(QueryResultsDialogTest, OkAndCancelEndTheModalRun)
{
    const VIBDataHandlerParameter rows = Select(ITEMS);
    for (const int id : {wxID_OK, wxID_CANCEL})
    {
        SCOPED_TRACE(id);
        VQueryResultsDialog modal(nullptr, L"Выбор строк", rows, L"name=Название");
        // The cast gives null both for a missing window and for one that is not a button, and the
        // test stops there.
        auto* button = dynamic_cast<wxButton*>(modal.FindWindow(id));
        ASSERT_NE(button, nullptr);
        EXPECT_EQ(button->GetLabel(), id == wxID_OK ? L"Ok" : L"Отмена");
        // Queued before ShowModal, which blocks: the modal loop picks the call up and presses the
        // button from inside. The captured pointer stays valid because the dialog outlives the
        // loop.
        modal.CallAfter([button] {
            wxCommandEvent click(wxEVT_BUTTON, button->GetId());
            click.SetEventObject(button);
            button->GetEventHandler()->ProcessEvent(click);
        });
        EXPECT_EQ(modal.ShowModal(), id);
        // The selection can still be read after the modal run, and cancelling does not clear it.
        EXPECT_EQ(modal.GetSelection(), (std::vector<bool>{true, true, true}));
    }
}

// A report build asks the dialog which rows go on: the rows the user left selected after "Ok",
// none of the report after "Отмена".
TEST_F(QueryResultsDialogTest, TheReportBuildKeepsTheRowsTheUserLeavesSelected)
{
    VXMLReportBuilder builder(false);
    builder.LoadText("<report><QUERY sql='select id, name from item order by id' preview='NAME=Название'"
                     " preview_title='Выбор позиций'><row>%id%</row></QUERY></report>",
                     L"/шаблоны/позиции.xml");
    builder.SetPreviewHandler(std::make_shared<VQueryResultsPreview>(nullptr));
    std::wstring title;
    // Must be called before the build, which blocks while its dialog is open; the queued call then
    // runs inside that dialog's loop. The title is captured by reference and filled there, so the
    // test can check it afterwards.
    const auto answer = [this, &title](int button) {
        wxTheApp->CallAfter([this, &title, button] {
            // The build creates the dialog itself, so it has to be looked for among the open
            // top-level windows.
            for (wxWindow* window : wxTopLevelWindows)
                if (auto* shown = dynamic_cast<VQueryResultsDialog*>(window))
                    dialog = shown;
            ASSERT_NE(dialog, nullptr);
            title = dialog->GetTitle().ToStdWstring();
            WaitForPainted(*dialog);
            // Row 1 holds id 2, and the click takes it out of the full selection.
            ControlClick(1);
            wxWindow* target = dialog->FindWindow(button);
            // Lent to the fixture only for the click. The window belongs to the build, so TearDown
            // must not find it here.
            dialog = nullptr;
            wxCommandEvent click(wxEVT_BUTTON, button);
            click.SetEventObject(target);
            target->GetEventHandler()->ProcessEvent(click);
        });
    };
    answer(wxID_OK);
    const std::string built = builder.BuildReport(L"", L"", database->Connect(), nullptr);
    EXPECT_EQ(title, L"Выбор позиций");
    // Ids 1 and 3 are kept and id 2, the row clicked off, is missing from the report.
    EXPECT_NE(built.find("<row>1</row>"), std::string::npos) << built;
    EXPECT_EQ(built.find("<row>2</row>"), std::string::npos) << built;
    EXPECT_NE(built.find("<row>3</row>"), std::string::npos) << built;

    answer(wxID_CANCEL);
    try
    {
        // The same builder runs again with a new connection. After the cancel it leaves with a
        // VUserException instead of returning a report.
        builder.BuildReport(L"", L"", database->Connect(), nullptr);
        ADD_FAILURE() << "the build went on";
    }
    catch (const VUserException& stop)
    {
        EXPECT_EQ(stop.GetMessage(), L"Построение ведомости прервано пользователем");
    }
}

} // namespace
