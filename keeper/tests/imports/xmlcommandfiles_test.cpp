/*
 * Runs ImportXmlCommandFiles on a private database copy and checks what the user sees and which
 * rows are left. Each test writes small XML files into a folder, passes their paths in order, and
 * reads the table back through the same open transaction, so uncommitted rows are visible. The
 * confirm object is the way into a running import: its question comes while the progress window is
 * open, so a callback can inspect that window or press its button.
 */
#include "keeper/imports/xmlcommandfiles.h"

#include "baselib/core/exception.h"
#include "baselib/progress/progresswindow.h"
#include "baselib/tests/fixtures/wxtestapp.h"
#include "calclib/tests/fixtures/aprinfodatabase.h"
#include "dblib/connection/database.h"
#include "dblib/functions/queryvalues.h"
#include "grlib/tests/fixtures/goldenpicture.h"
#include "keeper/imports/confirm.h"
#include "keeper/tests/imports/keepergolden.h"
#include "keeper/tests/imports/packagefolder.h"
#include "uilib/tests/fixtures/messageboxrecorder.h"
#include "uilib/tests/fixtures/screenshot.h"

#include <gtest/gtest.h>

#include <wx/button.h>
#include <wx/stattext.h>
#include <wx/toplevel.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

// Walks wx's own list of top-level windows, so no pointer has to be handed out by the import. Null
// means that none is open, which the tests also use to check that the import closed its window.
VProgressWindow* OpenProgressWindow()
{
    for (wxWindow* window : wxTopLevelWindows)
        if (auto* progress = dynamic_cast<VProgressWindow*>(window))
            return progress;
    return nullptr;
}

// Answers Yes after doing what the test asks while the progress window is open.
class VConfirmWhileOpen : public VConfirm
{
public:
    explicit VConfirmWhileOpen(std::function<void(VProgressWindow&)> action) : action(std::move(action)) {}

    bool Confirm(const std::wstring&, const std::wstring& question) override
    {
        questions.push_back(question);
        // A missing window is recorded as a failure without stopping, so Yes is still returned and
        // the import runs to its end.
        if (VProgressWindow* window = OpenProgressWindow())
            action(*window);
        else
            ADD_FAILURE() << "no progress window at the question";
        return true;
    }

    std::vector<std::wstring> questions;

private:
    std::function<void(VProgressWindow&)> action;
};

// The editor's transaction on a private copy of the fixture database with a table for the files.
class XmlCommandImportDialogTest : public ::testing::Test
{
protected:
    // The table is created before the connection opens and its transaction starts, so that
    // transaction can see it.
    void SetUp() override
    {
        SLEDIX_START_WINDOW_TEST();
        copy.Run({"CREATE TABLE XML_IMPORT_T (ID INTEGER NOT NULL PRIMARY KEY)"});
        database = copy.Connect();
        database->StartTransaction(*transaction);
    }
    void TearDown() override
    {
        // The database is still null when SetUp ended before connecting, and a zero handle means
        // there is no transaction left to roll back.
        if (database && transaction->handle != 0)
            database->Rollback(*transaction);
    }

    std::vector<std::wstring> Ids()
    {
        std::vector<std::wstring> ids;
        QueryColumnTexts(database, *transaction, "SELECT ID FROM XML_IMPORT_T ORDER BY ID", ids);
        return ids;
    }

    // Builds a family whose parts complete one INSERT: a part "(1)" gives "INSERT INTO
    // XML_IMPORT_T (ID) VALUES (1)". An empty question leaves the confirm attribute out. The
    // arguments are pasted in unescaped, so they must already be valid XML.
    std::wstring Insert(const std::string& name, const std::string& ids, const std::string& question = "")
    {
        const std::string confirm = question.empty() ? "" : " confirm=\"" + question + "\"";
        return folder.Write(name, "<r><command_part_1" + confirm + " sql=\"INSERT INTO XML_IMPORT_T (ID) VALUES \">" +
                                      ids + "</command_part_1></r>");
    }

    VAprinfoTestDatabaseCopy copy;
    std::shared_ptr<VIBDatabase> database;
    std::shared_ptr<VIBTransaction> transaction = std::make_shared<VIBTransaction>();
    VPackageFolder folder;
};

} // namespace

TEST_F(XmlCommandImportDialogTest, TheWindowWarnsAndTheSummaryCountsEachFile)
{
    // The first file has no question, so the first look at the window happens during second.xml,
    // and that is the name expected in its text.
    const std::vector<std::wstring> paths = {
        Insert("first.xml", "<command_part_2 sql=\"(1)\"/><command_part_2 sql=\"(2)\"/>"),
        folder.Write("second.xml", "<r><command confirm=\"Добавить?\" sql=\"INSERT INTO XML_IMPORT_T (ID) VALUES (3)\"/>"
                                   "<command confirm=\"Пропустить?\" sql=\"INSERT INTO XML_IMPORT_T (ID) VALUES (4)\"/></r>")};
    std::wstring title;
    std::wstring line;
    bool cancelEnabled = false;
    VTestPicture picture;
    auto confirm = std::make_shared<VConfirmWhileOpen>([&](VProgressWindow& window) {
        // Only the first question inspects the window. At the second one the title is already
        // filled, so the values and the picture stay those of the first.
        if (!title.empty())
            return;
        title = window.GetTitle().ToStdWstring();
        const auto* cancel = dynamic_cast<wxButton*>(window.FindWindow(wxID_CANCEL));
        cancelEnabled = cancel != nullptr && cancel->IsEnabled();
        for (wxWindow* child : window.GetChildren())
            if (auto* text = dynamic_cast<wxStaticText*>(child))
                line = text->GetLabelText().ToStdWstring();
        picture = GrabPainted(window);
    });
    // Must exist before the import starts, so that the summary box is caught by it.
    const VMessageBoxRecorder boxes(wxOK);
    EXPECT_TRUE(ImportXmlCommandFiles(database, transaction, paths, confirm));
    EXPECT_EQ(confirm->questions, (std::vector<std::wstring>{L"Добавить?", L"Пропустить?"}));
    EXPECT_EQ(title, L"Импорт данных");
    EXPECT_EQ(line, L"Файл second.xml\n" + XML_IMPORT_TRUST_TEXT);
    EXPECT_TRUE(cancelEnabled);
    EXPECT_TRUE(MatchesGolden(picture, KeeperGolden("xmlimport_progress.png"), TEXT_PICTURE));
    EXPECT_EQ(OpenProgressWindow(), nullptr);
    ASSERT_EQ(boxes.GetBoxes().size(), 1u) << boxes.Texts();
    EXPECT_EQ(boxes.GetBoxes()[0].caption, L"Импорт данных");
    // The counts are kept per file: two parts in the first, two commands answered Yes in the
    // second.
    EXPECT_EQ(boxes.GetBoxes()[0].text, L"Импорт завершён.\nfirst.xml: Выполнено команд: 2, пропущено: 0\n"
                                        L"second.xml: Выполнено команд: 2, пропущено: 0");
    EXPECT_EQ(Ids(), (std::vector<std::wstring>{L"1", L"2", L"3", L"4"}));
}

TEST_F(XmlCommandImportDialogTest, AFailedStatementIsShownAndStopsTheFiles)
{
    // Its 3 goes in, then its 1 collides with the row of first.xml. The failure therefore comes
    // after a success, and the missing 3 shows that the file was undone.
    const std::wstring broken = Insert("broken.xml", "<command_part_2 sql=\"(3)\"/><command_part_2 sql=\"(1)\"/>");
    const std::vector<std::wstring> paths = {Insert("first.xml", "<command_part_2 sql=\"(1)\"/>"), broken,
                                             Insert("third.xml", "<command_part_2 sql=\"(5)\"/>")};
    const VMessageBoxRecorder boxes(wxOK);
    // A failed statement is reported by a box and a false result, whereas a cancel leaves the
    // function as an exception. No file here asks a question, so no confirm object is needed.
    EXPECT_FALSE(ImportXmlCommandFiles(database, transaction, paths, nullptr));
    ASSERT_EQ(boxes.GetBoxes().size(), 1u) << boxes.Texts();
    EXPECT_EQ(boxes.GetBoxes()[0].caption, L"Ошибка");
    // The system's line; under it the file, the statement and the engine's words.
    EXPECT_EQ(boxes.GetBoxes()[0].text, L"Команда импорта не выполнена, импорт файла отменён.") << boxes.Texts();
    const std::wstring& details = boxes.GetBoxes()[0].details;
    // Searching backwards from position 0 can match only at the very start, so this is a prefix
    // test.
    EXPECT_EQ(details.rfind(L"Файл " + broken + L"\nINSERT INTO XML_IMPORT_T (ID) VALUES (1)\n", 0), 0u)
        << boxes.Texts();
    EXPECT_NE(details.find(L"violation of PRIMARY or UNIQUE KEY constraint"), std::wstring::npos) << boxes.Texts();
    // The first file stays in the transaction, the broken one is undone whole, the third never ran.
    EXPECT_EQ(Ids(), std::vector<std::wstring>{L"1"});
    EXPECT_EQ(OpenProgressWindow(), nullptr);
}

TEST_F(XmlCommandImportDialogTest, CancelInTheWindowEndsTheImport)
{
    // Only second.xml asks, and it asks before its own statements. The cancel thus falls between
    // the finished first file and the first insert of the second.
    const std::vector<std::wstring> paths = {
        Insert("first.xml", "<command_part_2 sql=\"(1)\"/>"),
        Insert("second.xml", "<command_part_2 sql=\"(2)\"/><command_part_2 sql=\"(3)\"/>", "Продолжить?"),
        Insert("third.xml", "<command_part_2 sql=\"(4)\"/>")};
    auto confirm = std::make_shared<VConfirmWhileOpen>([](VProgressWindow& window) {
        // Answers the window's own cancel question with Yes at once, so the click needs no further
        // input.
        window.SetCancelQuestion([](wxWindow*) { return true; });
        wxWindow* cancel = window.FindWindow(wxID_CANCEL);
        wxCommandEvent click(wxEVT_BUTTON, wxID_CANCEL);
        click.SetEventObject(cancel);
        // The click is handled synchronously, inside Confirm. The question is still answered Yes
        // afterwards, so it is the cancel that ends the import and not a refusal.
        cancel->ProcessWindowEvent(click);
    });
    const VMessageBoxRecorder boxes(wxOK);
    try
    {
        ImportXmlCommandFiles(database, transaction, paths, confirm);
        ADD_FAILURE() << "the cancel did not end the import";
    }
    catch (const VUserException& e)
    {
        EXPECT_EQ(e.GetMessage(), L"Импорт прерван пользователем");
    }
    EXPECT_TRUE(boxes.GetBoxes().empty()) << boxes.Texts();
    EXPECT_EQ(Ids(), std::vector<std::wstring>{L"1"});
    EXPECT_EQ(OpenProgressWindow(), nullptr);
}
