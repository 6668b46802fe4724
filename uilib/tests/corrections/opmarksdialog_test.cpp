/*
 * Drives the operator marks dialog as a user would, with real pointer clicks on the boxes and
 * presses of its buttons, and checks what reaches the trip file and the exported files. Each test
 * writes a synthetic trip into a scratch folder, builds the dialog on it and hands RunModalSteps
 * the steps to carry out while the dialog is modal; a step has to end the dialog with OK or
 * Cancel. Marks are written on OK alone, while the export button, wxID_SAVE, writes a page or a
 * table of the rows. The file chooser, the message boxes and the opening program are replaced by
 * recorders where a test needs them, and the chooser is put back in TearDown.
 */
#include "uilib/corrections/opmarksdialog.h"

#include "baselib/tests/fixtures/filebytes.h"
#include "baselib/tests/fixtures/filerights.h"
#include "baselib/tests/fixtures/wxtestapp.h"
#include "baselib/text/strlib.h"
#include "calclib/dataset/dataset.h"
#include "calclib/tests/fixtures/csvreadback.h"
#include "calclib/tests/fixtures/htmltables.h"
#include "baselib/tests/fixtures/scratchfolder.h"
#include "grlib/tests/fixtures/goldenpicture.h"
#include "t6flib/files/filename.h"
#include "uilib/dialogs/filechooser.h"
#include "uilib/tests/corrections/opmarktrip.h"
#include "uilib/tests/fixtures/buttonpress.h"
#include "uilib/tests/fixtures/messageboxrecorder.h"
#include "uilib/tests/fixtures/modalguard.h"
#include "uilib/tests/fixtures/recordingopener.h"
#include "uilib/tests/fixtures/screenshot.h"
#include "uilib/tests/fixtures/windowwait.h"

#include <gtest/gtest.h>

#include <wx/app.h>
#include <wx/filedlg.h>
#include <wx/uiaction.h>

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace {

// Shared ground of the dialog tests: the trip file, the report folder passed to the dialog, and a
// chooser with prepared answers. The scratch folder must be declared before the path that is built
// from it.
class OpMarksDialogTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        SLEDIX_START_WINDOW_TEST();
        WriteSyntheticTrip(path, OpMarkTripSpec());
        std::filesystem::create_directories(folder / "reports");
    }
    void TearDown() override
    {
        // Also runs in tests that did not call Choose; there the default constructed function is
        // passed.
        SetFileChooserFunction(previousChooser);
        // TearDown runs even when SetUp ended early, so there may be no application whose windows
        // could be flushed.
        if (wxTheApp)
            FlushWindows();
    }
    // The trailing slash matters: the tests compare the folder offered by the chooser with this
    // text as it stands.
    std::wstring ReportFolder() const { return (folder / "reports").wstring() + L"/"; }

    // Clicks with the left button at the point of the row's cell, as the user does.
    static void Click(VOpMarksDialog& dialog, long row, int x)
    {
        wxRect rect;
        ASSERT_TRUE(dialog.GetList()->GetItemRect(row, rect));
        // The row's rectangle is in coordinates of the list, but the simulated mouse works in
        // those of the screen. The height is the middle of the row; x picks the target, 8 for the
        // box and 60 for the text of the first column.
        const wxPoint point = dialog.GetList()->ClientToScreen(wxPoint(x, rect.y + rect.height / 2));
        ASSERT_TRUE(MovePointerTo(point));
        wxUIActionSimulator().MouseClick();
        FlushWindows();
    }
    // The off flag of every mark stored in the trip, in list order.
    std::vector<bool> StoredOffFlags() const
    {
        VDataSet stored;
        stored.Open(VFileName(path), 1);
        // EXPECT and not ASSERT, because an ASSERT can't be used in a function that returns a
        // value.
        EXPECT_TRUE(stored.Load(OP_MARKS));
        std::vector<bool> flags;
        for (std::size_t i = 0; i < stored.GetOpMarks().GetCount(); ++i)
            flags.push_back(stored.GetOpMarks().GetItem(i).flags[0]);
        return flags;
    }
    // The chooser answers each question with the next path and file type, and keeps the questions.
    void Choose(std::vector<VChosenFile> answers)
    {
        // To be called once per test: a second call would replace the remembered chooser with the
        // test's own, and TearDown would then restore the wrong one.
        previousChooser =
            SetFileChooserFunction([this, answers](const VFileChoice& choice) -> std::optional<VChosenFile> {
                asked.push_back(choice);
                // The question is recorded first, so the size is its number counted from one. With
                // two answers the second question gets answers[1] and a third is cancelled; with
                // an empty list the first question is cancelled already, but is still kept in
                // asked.
                if (asked.size() > answers.size())
                    return std::nullopt;
                return answers[asked.size() - 1];
            });
    }

    const VScratchFolder folder;
    const std::wstring path = (folder / "trip.t6f").wstring();
    std::vector<VFileChoice> asked;
    VFileChooserFunction previousChooser;
};

// The off flags as SetUp writes them, in list order. The list shows marks 0, 2, 3 and 5, so its
// boxes start as checked, checked, empty, empty.
const std::vector<bool> STORED = {false, false, false, true, true, true};

} // namespace

// A click on the text selects the row and leaves its box, a click on the box switches it; "ОК"
// writes the switched mark alone, though another mark shares its coordinate.
TEST_F(OpMarksDialogTest, TheBoxOfARowSwitchesItsMark)
{
    VOpMarksDialog* dialog = new VOpMarksDialog(nullptr, VFileName(path), ReportFolder());
    EXPECT_EQ(dialog->GetTitle(), L"Корректировка меток оператора");
    wxListCtrl& list = *dialog->GetList();
    ASSERT_EQ(list.GetItemCount(), 4);
    EXPECT_EQ(list.GetItemText(1, 0), L"101 км 30 м");
    EXPECT_EQ(list.GetItemText(1, 1), L"100030.50");
    EXPECT_EQ(list.GetItemText(2, 2), L"км столб");
    EXPECT_EQ(list.GetItemText(3, 2), L"радар,пикет");
    const bool checked[] = {true, true, false, false};
    for (long row = 0; row < 4; ++row)
        EXPECT_EQ(dialog->IsRowChecked(row), checked[row]) << row;
    // The export button carries wxID_SAVE, so pressing that id exports the rows; the marks are
    // saved by wxID_OK.
    EXPECT_EQ(dialog->FindWindow(wxID_SAVE)->GetLabel(), L"Экспорт");

    VTestPicture picture;
    const int result = RunModalSteps(*dialog, {[&] {
        ASSERT_TRUE(WaitForPainted(*dialog));
        // A pointer resting over the dialog could highlight a control and change the picture.
        ASSERT_TRUE(MovePointerOffTheWindows());
        // Grabbed before the first click, so the picture shows the boxes as loaded; it is compared
        // only after the dialog has closed.
        picture = GrabPainted(*dialog);
        Click(*dialog, 2, 60);
        EXPECT_EQ(list.GetItemState(2, wxLIST_STATE_SELECTED), wxLIST_STATE_SELECTED);
        EXPECT_FALSE(dialog->IsRowChecked(2)) << "a click on the text does not switch";
        Click(*dialog, 1, 8);
        EXPECT_FALSE(dialog->IsRowChecked(1));
        EXPECT_EQ(list.GetItemState(1, wxLIST_STATE_SELECTED), 0) << "a click on the box does not select";
        Click(*dialog, 3, 8);
        // The second click undoes the first, so mark 5 has to come out of the save with its old
        // flag.
        Click(*dialog, 3, 8);
        EXPECT_FALSE(dialog->IsRowChecked(3)) << "switched twice";
        Press(*dialog, wxID_OK);
    }});
    EXPECT_EQ(result, wxID_OK);
    // The list reference belongs to the dialog and must not be used from here on.
    dialog->Destroy();
    // Only row 1 ended up switched. It stands for mark 2, whose off flag goes from false to true;
    // mark 3 at the same coordinate keeps its flag.
    EXPECT_EQ(StoredOffFlags(), (std::vector<bool>{false, false, true, true, true, true}));
    EXPECT_TRUE(MatchesGolden(picture, UiGolden("opmarksdialog.png"), TEXT_PICTURE));
}

// The file is compared byte for byte, so even a rewrite that left the flags equal but altered
// other content would be noticed.
TEST_F(OpMarksDialogTest, OkWithoutASwitchWritesNothing)
{
    const std::string bytes = ReadBytes(path);
    VOpMarksDialog dialog(nullptr, VFileName(path), ReportFolder());
    EXPECT_EQ(RunModalSteps(dialog, {[&] { Press(dialog, wxID_OK); }}), wxID_OK);
    EXPECT_EQ(ReadBytes(path), bytes);
}

TEST_F(OpMarksDialogTest, CancelWritesNothing)
{
    const std::string bytes = ReadBytes(path);
    VOpMarksDialog dialog(nullptr, VFileName(path), ReportFolder());
    EXPECT_EQ(RunModalSteps(dialog, {[&] {
                                ASSERT_TRUE(WaitForPainted(dialog));
                                // A real switch is made first; without it, Cancel would have
                                // nothing to discard and the test would pass for the wrong reason.
                                Click(dialog, 0, 8);
                                Press(dialog, wxID_CANCEL);
                            }}),
              wxID_CANCEL);
    EXPECT_EQ(ReadBytes(path), bytes);
}

// A trip that does not open gives an empty list, and "ОК" ends without writing.
TEST_F(OpMarksDialogTest, AMissingTripGivesAnEmptyList)
{
    VOpMarksDialog dialog(nullptr, VFileName((folder / "missing.t6f").wstring()), ReportFolder());
    EXPECT_EQ(dialog.GetList()->GetItemCount(), 0);
    EXPECT_EQ(RunModalSteps(dialog, {[&] { Press(dialog, wxID_OK); }}), wxID_OK);
    // Neither opening nor OK may create the file that was missing.
    EXPECT_FALSE(std::filesystem::exists(folder / "missing.t6f"));
}

// A read-only trip: the failed save is said with the data set's text and the dialog stays open.
TEST_F(OpMarksDialogTest, AFailedSaveKeepsTheDialogOpen)
{
    std::filesystem::permissions(ToFsPath(path), std::filesystem::perms::owner_read);
    // The owner may still read the file, so the dialog fills its list as usual and only the save
    // fails.
    const std::string bytes = ReadBytes(path);
    VFileRightsApply rights;
    if (!rights.Apply())
        GTEST_SKIP() << "the permission bits cannot be held to";
    VMessageBoxRecorder boxes;
    VOpMarksDialog dialog(nullptr, VFileName(path), ReportFolder());
    // Stays false if the second step is not reached, so the test can't pass without having seen
    // the dialog still open.
    bool openAfter = false;
    const int result = RunModalSteps(dialog, {[&] {
                                                  ASSERT_TRUE(WaitForPainted(dialog));
                                                  Click(dialog, 0, 8);
                                                  Press(dialog, wxID_OK);
                                              },
                                              [&] {
                                                  // The second step runs after the failed OK. If OK
                                                  // had ended the dialog, it would no longer be modal;
                                                  // Cancel is then needed to end the modal loop.
                                                  openAfter = dialog.IsModal();
                                                  Press(dialog, wxID_CANCEL);
                                              }});
    EXPECT_TRUE(openAfter);
    EXPECT_EQ(result, wxID_CANCEL);
    ASSERT_EQ(boxes.GetBoxes().size(), 1u);
    EXPECT_EQ(boxes.GetBoxes()[0].caption, L"Ошибка");
    EXPECT_EQ(boxes.GetBoxes()[0].text, L"Не удалось открыть файл для записи (" + path + L")");
    EXPECT_NE(boxes.GetBoxes()[0].text.find(path), std::wstring::npos) << boxes.GetBoxes()[0].text;
    EXPECT_EQ(ReadBytes(path), bytes);
}

// The export as HTML, then as CSV: both propose the trip's name, the second starts in the first
// one's folder; each written file holds the three columns of every row and is opened.
TEST_F(OpMarksDialogTest, TheExportWritesTheRowsAndOpensTheFile)
{
    std::filesystem::create_directories(folder / "exports");
    const std::filesystem::path page = folder / "exports" / "метки.html";
    const std::filesystem::path table = folder / "exports" / "метки.csv";
    // The number beside each path is the chosen file type, counted from zero in the order of the
    // offered types: 0 is html, 1 is csv.
    Choose({{Utf8ToWString(page.string()), 0}, {Utf8ToWString(table.string()), 1}});
    const VRecordingOpener opener(folder.GetPath());
    VOpMarksDialog dialog(nullptr, VFileName(path), ReportFolder());
    // Each export is checked in the step after its press, before the next one starts, so an opened
    // file is tied to the press that wrote it.
    const int result = RunModalSteps(dialog, {[&] { Press(dialog, wxID_SAVE); },
                                              [&] {
                                                  EXPECT_EQ(opener.Opened(), page.string());
                                                  Press(dialog, wxID_SAVE);
                                              },
                                              [&] {
                                                  EXPECT_EQ(opener.Opened(), table.string());
                                                  Press(dialog, wxID_CANCEL);
                                              }});
    EXPECT_EQ(result, wxID_CANCEL);
    ASSERT_EQ(asked.size(), 2u);
    EXPECT_EQ(asked[0].message, L"Сохранить");
    EXPECT_EQ(asked[0].folder, ReportFolder());
    EXPECT_EQ(asked[0].fileName, L"trip_opmarks");
    EXPECT_EQ(asked[0].fileTypes, L"Файлы html(*.html)|*.html|Файлы csv(*.csv)|*.csv");
    EXPECT_EQ(asked[0].style, wxFD_SAVE | wxFD_OVERWRITE_PROMPT);
    // The folder of the first chosen file is remembered, but its name is not: the proposal is
    // again made from the trip, trip.t6f giving trip_opmarks.
    EXPECT_EQ(asked[1].folder, (folder / "exports").wstring() + L"/");
    EXPECT_EQ(asked[1].fileName, L"trip_opmarks");

    const std::vector<VHtmlTable> tables = ReadHtmlTables(ReadBytes(page));
    ASSERT_EQ(tables.size(), 1u);
    std::vector<std::vector<std::wstring>> cells;
    for (const VHtmlRow& row : tables[0])
        cells.push_back(row.Texts());
    // The head, then one line for each row of the list. The state of the boxes is not exported.
    const std::vector<std::vector<std::wstring>> expected = {{L"Коорд.", L"Абс. коорд.", L"Тип метки"},
                                                             {L"101 км 10 м", L"100010.00", L"мост"},
                                                             {L"101 км 30 м", L"100030.50", L"стрелка"},
                                                             {L"101 км 30 м", L"100030.50", L"км столб"},
                                                             {L"101 км 40 м", L"100040.00", L"радар,пикет"}};
    EXPECT_EQ(cells, expected);
    EXPECT_NE(ReadBytes(page).find("<title>Список файлов в папке</title>"), std::string::npos);

    // The reader gets the same separator function the test relies on for the written table, so no
    // fixed character is assumed here.
    const auto rows = ReadCsvRows(Utf8ToWString(table.string()), WStringToUtf8(GetListSeparator()));
    ASSERT_EQ(rows.size(), expected.size());
    for (std::size_t i = 0; i < rows.size(); ++i)
    {
        SCOPED_TRACE(i);
        // Every cell is followed by the separator, so the reader sees an empty last cell.
        ASSERT_EQ(rows[i].size(), 4u);
        for (std::size_t j = 0; j < 3; ++j)
            EXPECT_EQ(Utf8ToWString(rows[i][j]), expected[i][j]);
    }
    EXPECT_EQ(StoredOffFlags(), STORED) << "the export changes no mark";
}

// Cancelling the chooser leaves the dialog open and the export folder unchanged, so a later export
// would start in the report folder again.
TEST_F(OpMarksDialogTest, ACancelledExportWritesNothing)
{
    Choose({});
    const VRecordingOpener opener(folder.GetPath());
    VOpMarksDialog dialog(nullptr, VFileName(path), ReportFolder());
    // The export step gets no path because the answer list is empty; the second step closes the
    // dialog.
    RunModalSteps(dialog, {[&] { Press(dialog, wxID_SAVE); }, [&] { Press(dialog, wxID_CANCEL); }});
    EXPECT_EQ(asked.size(), 1u);
    EXPECT_EQ(dialog.GetExportFolder(), ReportFolder());
    EXPECT_FALSE(opener.WasOpened());
}
