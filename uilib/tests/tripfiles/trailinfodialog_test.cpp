/*
 * Checks the dialog that shows one stored trip as a tree and saves that tree as an HTML page.
 * SetUp enters a synthetic trip and gives its row fixed values, Open builds the dialog from the
 * trip's name, and Children reads the tree back as text. Choose has to replace the file chooser
 * before SaveReport is called, so that no test waits for a user; the question asked is kept for
 * checking, and error boxes go to a recorder. TearDown puts the chooser back and destroys the
 * dialog while the database still exists.
 */
#include "uilib/tripfiles/trailinfodialog.h"

#include "baselib/core/exception.h"
#include "baselib/tests/fixtures/filebytes.h"
#include "baselib/tests/fixtures/scratchfolder.h"
#include "baselib/tests/fixtures/wxtestapp.h"
#include "baselib/text/strlib.h"
#include "calclib/synthetic/synthetictrip.h"
#include "calclib/tests/fixtures/htmltables.h"
#include "calclib/tests/fixtures/measurementdatabase.h"
#include "calclib/tests/trips/recordingfactory.h"
#include "calclib/trips/triploading.h"
#include "dblib/connection/database.h"
#include "grlib/tests/fixtures/goldenpicture.h"
#include "t6flib/files/filename.h"
#include "t6flib/files/programfolders.h"
#include "uilib/dialogs/filechooser.h"
#include "uilib/tests/fixtures/messageboxrecorder.h"
#include "uilib/tests/fixtures/recordingopener.h"
#include "uilib/tests/fixtures/screenshot.h"
#include "uilib/tests/fixtures/windowwait.h"

#include <gtest/gtest.h>

#include <wx/app.h>
#include <wx/filedlg.h>
#include <wx/toplevel.h>
#include <wx/treectrl.h>

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace
{

// A trip of the fixture way entered under the name, its header set to known values, with two
// operator marks and three car-body cross-levels.
class TrailInfoDialogTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        SLEDIX_START_WINDOW_TEST();
        Enter("a.t6f");
    }
    void TearDown() override
    {
        // The lambda that Choose installs captures this fixture, so it must be gone before the
        // fixture is destroyed.
        SetFileChooserFunction(previousChooser);
        // The pointer is still null when the dialog's constructor threw. wxWidgets deletes a
        // top-level window some time after Destroy, not inside it, so the flush has to follow.
        if (dialog)
            dialog->Destroy();
        if (wxTheApp)
            FlushWindows();
    }

    void Enter(const std::string& name)
    {
        const std::wstring path = db.TripPath(name);
        WriteSyntheticTrip(path, MeasurementTripSpec());
        bool loaded = false;
        const std::wstring result = LoadTrailToDatabase(db.GetDatabase(), VFileName(path), nullptr, false, {}, loaded);
        ASSERT_TRUE(loaded) << WStringToUtf8(result);
        const std::string id = db.SelectOne("select id from msr_trail where filename = '" + name + "'");
        // The added rows give known counts: two in msr_opmark and three in msr_per_kuz, which the
        // first test expects as 2 записи and 3 записи.
        db.Run({"update msr_trail set date_trail = '2024-06-15 10:00:00', date_comp = '2024-06-16 08:30:05', "
                "prog_version = '3.77.29223', enu_gn_515_id = 1, enu_crv_instruction_id = 1, "
                "enu_type_of_trail_id = 0, nvps = 'ВИК-7' where id = " + id,
                "insert into msr_opmark (msr_trail_id) values (" + id + ")",
                "insert into msr_opmark (msr_trail_id) values (" + id + ")",
                "insert into msr_per_kuz (msr_trail_id, abscoord) values (" + id + ", 0)",
                "insert into msr_per_kuz (msr_trail_id, abscoord) values (" + id + ", 1)",
                "insert into msr_per_kuz (msr_trail_id, abscoord) values (" + id + ", 2)"});
    }

    // Call it once per test, because TearDown destroys just the window held in the pointer and a
    // second call would overwrite it.
    void Open(const std::wstring& name)
    {
        dialog = new VTrailInfoDialog(nullptr, db.GetDatabase(), name, windows.Factory());
    }

    // The chooser answers with the path (or cancels without one) and keeps the question.
    void Choose(std::optional<std::wstring> path)
    {
        // The path is captured by value since the lambda outlives this call. A second Choose in
        // one test would store the first lambda as the previous chooser, and TearDown would then
        // restore that one.
        previousChooser = SetFileChooserFunction([this, path](const VFileChoice& choice) -> std::optional<VChosenFile> {
            asked.push_back(choice);
            if (!path)
                return std::nullopt;
            return VChosenFile{*path, 0};
        });
    }

    // The tree's item texts: the root's children, or the children of the child of that text.
    std::vector<std::wstring> Children(const std::wstring& parent = L"") const
    {
        wxTreeCtrl& tree = *dialog->GetTree();
        // A parent text that matches no child leaves the item at the root, and the result is then
        // the root's children. The count tells the two apart: 11 at the root, 32 under the counts'
        // node.
        wxTreeItemId item = tree.GetRootItem();
        wxTreeItemIdValue cookie;
        if (!parent.empty())
            for (wxTreeItemId c = tree.GetFirstChild(item, cookie); c.IsOk(); c = tree.GetNextChild(item, cookie))
                if (tree.GetItemText(c) == parent)
                    item = c;
        std::vector<std::wstring> texts;
        for (wxTreeItemId c = tree.GetFirstChild(item, cookie); c.IsOk(); c = tree.GetNextChild(item, cookie))
            texts.push_back(tree.GetItemText(c).ToStdWstring());
        return texts;
    }

    VMeasurementDatabase db;
    VRecordingWindows windows;
    VMessageBoxRecorder boxes;
    const VScratchFolder folder;
    VTrailInfoDialog* dialog = nullptr;
    std::vector<VFileChoice> asked;
    VFileChooserFunction previousChooser;
};

} // namespace

// The header rows under the root, the counts under their node, only the root expanded.
TEST_F(TrailInfoDialogTest, ShowsTheTripUnderItsName)
{
    Open(L"a.t6f");
    EXPECT_EQ(dialog->GetTitle(), L"Информация о проезде: a.t6f");
    EXPECT_TRUE(boxes.GetBoxes().empty());
    wxTreeCtrl& tree = *dialog->GetTree();
    EXPECT_EQ(tree.GetItemText(tree.GetRootItem()), L"a.t6f");
    EXPECT_TRUE(tree.IsExpanded(tree.GetRootItem()));
    const std::vector<std::wstring> header = Children();
    ASSERT_EQ(header.size(), 11u);
    EXPECT_EQ(header[0], L"Направление/путь: 90001-1 (Тестовое направление)");
    EXPECT_EQ(header[6], L"Инструкция по расшифровке: ГН-515");
    EXPECT_EQ(header[8], L"Тип проезда: Рабочий");
    EXPECT_EQ(header[10], L"Измерительная информация");
    const std::vector<std::wstring> counts = Children(L"Измерительная информация");
    ASSERT_EQ(counts.size(), 32u);
    // The word follows the Russian plural rule: 2 and 3 take записи, 0 takes записей.
    EXPECT_EQ(counts[6], L"Метки оператора: 2 записи");
    EXPECT_EQ(counts[12], L"Перекосы на базе кузова: 3 записи");
    EXPECT_EQ(counts[13], L"Элементы профиля: 0 записей");
    // 44 rows against 11 + 32 = 43 items below the root, which leaves one row for the root itself.
    EXPECT_EQ(dialog->GetRows().size(), 12u + 32u);
    EXPECT_EQ(db.GetDatabase()->GetOpenTransactionCount(), 0u);

    // Opened as the user opens it, the counts' node too.
    wxTreeItemIdValue cookie;
    wxTreeItemId node = tree.GetFirstChild(tree.GetRootItem(), cookie);
    while (node.IsOk() && tree.GetItemText(node) != L"Измерительная информация")
        node = tree.GetNextChild(tree.GetRootItem(), cookie);
    ASSERT_TRUE(node.IsOk());
    EXPECT_FALSE(tree.IsExpanded(node));
    tree.Expand(node);
    dialog->Show();
    // The order matters for the picture: the window has to be painted before it is grabbed, and a
    // pointer resting on it could change how an item is drawn.
    ASSERT_TRUE(WaitForPainted(*dialog));
    ASSERT_TRUE(MovePointerOffTheWindows());
    EXPECT_TRUE(MatchesGolden(GrabPainted(*dialog), UiGolden("trailinfodialog.png"), TEXT_PICTURE));
}

// A name without a row raises no exception: the dialog is still built, with one error box and a
// tree whose single item is the root.
TEST_F(TrailInfoDialogTest, AnUnknownNameIsToldAndLeavesTheNameAlone)
{
    Open(L"b.t6f");
    ASSERT_EQ(boxes.GetBoxes().size(), 1u);
    EXPECT_EQ(boxes.GetBoxes()[0].text, L"Информация о поездке не найдена в базе");
    EXPECT_EQ(boxes.GetBoxes()[0].caption, L"Ошибка при получении информации");
    EXPECT_EQ(boxes.GetBoxes()[0].style, wxOK | wxICON_ERROR);
    EXPECT_EQ(dialog->GetTree()->GetCount(), 1u);
    EXPECT_EQ(dialog->GetTree()->GetItemText(dialog->GetTree()->GetRootItem()), L"b.t6f");
    EXPECT_EQ(windows.GetOpenCount(), 0);
}

// A failed count leaves the constructor with the server's text before any window is made.
TEST_F(TrailInfoDialogTest, AFailingCountMakesNoDialog)
{
    db.Run({"drop table msr_equiv_taper"});
    const std::size_t windowsBefore = wxTopLevelWindows.GetCount();
    try
    {
        Open(L"a.t6f");
        ADD_FAILURE() << "no exception";
    }
    catch (const VException& error)
    {
        // The search is case-sensitive and expects the table's name in upper case, though the drop
        // statement wrote it in lower case.
        EXPECT_NE(WStringToUtf8(error.GetFullDescription()).find("MSR_EQUIV_TAPER"), std::string::npos)
            << WStringToUtf8(error.GetFullDescription());
    }
    EXPECT_EQ(wxTopLevelWindows.GetCount(), windowsBefore);
    EXPECT_EQ(windows.GetOpenCount(), 0);
    EXPECT_EQ(db.GetDatabase()->GetOpenTransactionCount(), 0u);
    EXPECT_TRUE(boxes.GetBoxes().empty());
}

// The page proposed in the report folder holds the tree, every name escaped, and is opened.
TEST_F(TrailInfoDialogTest, TheSavedPageHoldsTheTreeAndIsOpened)
{
    // The row is renamed, not the trip file. Both values hold markup characters, so text put into
    // the page unescaped would show up as elements.
    db.Run({"update msr_trail set filename = 'a<b>&c.t6f', nvps = 'x<i>y</i>' where filename = 'a.t6f'"});
    const VRecordingOpener opener(folder.GetPath());
    Open(L"a<b>&c.t6f");
    const std::filesystem::path page = folder / "page.html";
    Choose(page.wstring());
    dialog->SaveReport();
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_EQ(asked[0].message, L"Сохранить отчет...");
    EXPECT_EQ(asked[0].folder, VProgramFolders::Instance().GetReportFolder().GetPath());
    // From a<b>&c.t6f the extension goes, < and > each become _, & stays, and _trailInfo.html is
    // added.
    EXPECT_EQ(asked[0].fileName, L"a_b_&c_trailInfo.html");
    EXPECT_EQ(asked[0].fileTypes, L"Файлы html|*.html");
    EXPECT_EQ(asked[0].style, wxFD_SAVE | wxFD_OVERWRITE_PROMPT);
    EXPECT_EQ(opener.Opened(), page.string());
    const std::string bytes = ReadBytes(page);
    // rfind with position 0 can match at the start alone, so this is a prefix test.
    EXPECT_EQ(bytes.rfind("\xEF\xBB\xBF", 0), 0u) << "a byte order mark first";
    EXPECT_EQ(HtmlElementTexts(bytes, "title"), (std::vector<std::wstring>{L"Информация о файле: a<b>&c.t6f"}));
    EXPECT_EQ(HtmlElementTexts(bytes, "h4"), (std::vector<std::wstring>{L"a<b>&c.t6f"}));
    const std::vector<std::wstring> items = HtmlElementTexts(bytes, "li");
    // 43 items, not 44: the root's name is in the h4 heading and not in a list.
    ASSERT_EQ(items.size(), 11u + 32u);
    EXPECT_EQ(items[9], L"ВПС: x<i>y</i>");
    EXPECT_EQ(items[10], L"Измерительная информация");
    EXPECT_EQ(items[11], L"Отступления: 0 записей");
    // An i element would mean that the tags in x<i>y</i> had reached the page as markup.
    EXPECT_TRUE(HtmlElementTexts(bytes, "i").empty());
    EXPECT_EQ(HtmlElementTexts(bytes, "ul").size(), 2u);
    EXPECT_TRUE(boxes.GetBoxes().empty());
}

TEST_F(TrailInfoDialogTest, CancelWritesAndOpensNothing)
{
    const VRecordingOpener opener(folder.GetPath());
    Open(L"a.t6f");
    Choose(std::nullopt);
    dialog->SaveReport();
    // Shows that the chooser was reached, so nothing being opened comes from the cancel and not
    // from an earlier return.
    EXPECT_EQ(asked.size(), 1u);
    EXPECT_EQ(asked[0].fileName, L"a_trailInfo.html");
    EXPECT_FALSE(opener.WasOpened());
    EXPECT_TRUE(boxes.GetBoxes().empty());
}

// A page that cannot be written is told with its path and not opened.
TEST_F(TrailInfoDialogTest, APageThatCannotBeWrittenIsToldAndNotOpened)
{
    const VRecordingOpener opener(folder.GetPath());
    Open(L"a.t6f");
    const std::filesystem::path page = folder / "missing" / "page.html";
    Choose(page.wstring());
    dialog->SaveReport();
    ASSERT_EQ(boxes.GetBoxes().size(), 1u);
    EXPECT_EQ(boxes.GetBoxes()[0].caption, L"Ошибка");
    EXPECT_NE(boxes.GetBoxes()[0].text.find(page.wstring()), std::wstring::npos)
        << WStringToUtf8(boxes.GetBoxes()[0].text);
    EXPECT_FALSE(std::filesystem::exists(page));
    EXPECT_FALSE(opener.WasOpened());
}
