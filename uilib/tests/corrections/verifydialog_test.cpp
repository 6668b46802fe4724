/*
 * Drives the verification dialog as a user would, over a trip file that SetUp writes for the test
 * in a scratch folder, with the front gauge recorded 7 frames late. Some tests click the grid with
 * the real pointer. Others call the dialog's cell handler directly, or run it modally as a list of
 * steps. The order is the same throughout: a search on a row offers a correction, and the
 * correction reaches the file only through the save button. Results are read from the grid, from
 * recorded message boxes, from the CSV table, or from the trip file opened again with a separate
 * data set.
 */
#include "uilib/corrections/verifydialog.h"

#include "baselib/tests/fixtures/filebytes.h"
#include "baselib/tests/fixtures/scratchfolder.h"
#include "baselib/tests/fixtures/wxtestapp.h"
#include "baselib/text/strlib.h"
#include "calclib/dataset/dataset.h"
#include "calclib/tests/fixtures/csvreadback.h"
#include "calclib/tests/fixtures/filesizelimit.h"
#include "grlib/tests/fixtures/goldenpicture.h"
#include "t6flib/files/filename.h"
#include "uilib/dialogs/filechooser.h"
#include "uilib/importexport/savetabledialog.h"
#include "uilib/reports/gridcellbuttonrenderer.h"
#include "uilib/tests/corrections/verifytrip.h"
#include "uilib/tests/fixtures/buttonpress.h"
#include "uilib/tests/fixtures/messageboxrecorder.h"
#include "uilib/tests/fixtures/modalguard.h"
#include "uilib/tests/fixtures/screenshot.h"
#include "uilib/tests/fixtures/windowwait.h"

#include <gtest/gtest.h>

#include <boost/make_shared.hpp>

#include <wx/app.h>
#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/grid.h>
#include <wx/textctrl.h>
#include <wx/timer.h>
#include <wx/uiaction.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <regex>
#include <string>
#include <vector>

namespace {

// Zero-based row of the front gauge check in the grid. In the CSV table a header comes first, so
// the same check is rows[2] there.
constexpr int FRONT_ROW = 1;
const wchar_t FRONT_NAME[] = L"Фазировка параметра 'ШК (спереди/салон)' относительно 'ШК (сзади/дизель)'";

// The whole text has to match, including the last line break. Both sides are turned into UTF-8,
// where a Cyrillic letter takes two bytes, so a quantifier or a character class in a pattern
// should be put only on ASCII characters. The dot does not match a line break, which lets a
// pattern count lines.
bool Matches(const wxString& text, const wchar_t* pattern)
{
    return std::regex_match(WStringToUtf8(text.ToStdWstring()), std::regex(WStringToUtf8(pattern)));
}

// The statement dialog over the verification dialog, once it is modal.
VSaveTableDialog* FindStatementDialog()
{
    // A dialog that exists but is not modal yet is passed over, so the caller gets null and has to
    // ask again later.
    for (wxWindow* window : wxTopLevelWindows)
        if (auto* statement = dynamic_cast<VSaveTableDialog*>(window); statement != nullptr && statement->IsModal())
            return statement;
    return nullptr;
}

// Holds at most one dialog at a time through a plain pointer. GoogleTest calls TearDown even when
// SetUp failed or skipped the test, hence the checks there for a dialog and an application.
class VerifyDialogTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        SLEDIX_START_WINDOW_TEST();
        // The third argument receives the front gauge as it was before the delay, one value per
        // frame, for comparison with what a save writes.
        WriteVerifyTrip(trip.wstring(), {}, &original);
    }
    void TearDown() override
    {
        // The chooser set by ExportCsv would otherwise stay installed for later tests. A test that
        // exports nothing passes the default-constructed member here.
        SetFileChooserFunction(previousChooser);
        if (dialog != nullptr)
            dialog->Destroy();
        if (wxTheApp)
            FlushWindows();
    }

    // Overwrites the pointer without destroying an earlier dialog, and TearDown sees only the last
    // one. A test that opens a second dialog first destroys the first itself.
    VVerifyDialog& Open(const std::filesystem::path& path)
    {
        dialog = new VVerifyDialog(nullptr, VFileName(path.wstring()), nullptr);
        return *dialog;
    }
    VVerifyDialog& Open() { return Open(trip); }
    wxGrid& Grid() const { return *dialog->GetGrid(); }
    // Whether the button cell is drawn enabled.
    bool ButtonEnabled(int row, int column) const
    {
        wxGridCellRenderer* renderer = Grid().GetCellRenderer(row, column);
        const auto* button = dynamic_cast<wxGridCellButtonRenderer*>(renderer);
        // A cell without a button renderer counts as disabled here, but the check below then fails
        // the test. An expected "disabled" therefore cannot pass merely because the button is
        // absent.
        const bool enabled = button != nullptr && button->IsEnabled();
        EXPECT_NE(button, nullptr) << row << "," << column;
        // Any column other than COLUMN_COMPUTE is expected to carry the correction label, so the
        // method is meant for the two button columns only.
        EXPECT_EQ(button ? button->GetLabel() : wxString(),
                  column == VVerifyDialog::COLUMN_COMPUTE ? L"Расчёт" : L"Коррекция");
        // GetCellRenderer hands out a counted reference that the caller must release. The EXPECT
        // checks above do not leave the method on failure, so this line is still reached.
        renderer->DecRef();
        return enabled;
    }
    // A click of the user on the cell.
    void Click(int row, int column)
    {
        // Scrolling comes first, because the conversion below uses the scroll position of the
        // moment.
        Grid().MakeCellVisible(row, column);
        const wxRect cell = Grid().CellToRect(row, column);
        wxWindow* cells = Grid().GetGridWindow();
        // CellToRect gives coordinates in the unscrolled grid, which are first corrected for
        // scrolling and then turned into screen coordinates. A 100 by 40 cell whose corner is at
        // (300, 50) after scrolling is clicked at (350, 70) of the grid window.
        const wxPoint centre = cells->ClientToScreen(Grid().CalcScrolledPosition(cell.GetPosition()) +
                                                     wxPoint(cell.GetWidth() / 2, cell.GetHeight() / 2));
        ASSERT_TRUE(MovePointerTo(centre));
        wxUIActionSimulator mouse;
        mouse.MouseClick();
        // The simulated click arrives through the event queue, so the grid has not seen it when
        // MouseClick returns. The cursor's move to the cell shows that it has. A click on the cell
        // that already holds the cursor would give nothing to wait for; the click test alternates
        // between the two button columns.
        ASSERT_TRUE(WaitFor([&] { return Grid().GetGridCursorRow() == row && Grid().GetGridCursorCol() == column; },
                            "the click to reach the grid"));
        FlushWindows();
    }
    // Search and correction of the front gauge as the dialog's handlers take them.
    void SearchAndCorrectFront()
    {
        // Calling the handler needs neither a visible window nor the pointer. The search must come
        // before the correction, since it is the search that finds the shift to apply; the status
        // check between them stops the helper if none was recommended.
        dialog->OnCellClick(FRONT_ROW, VVerifyDialog::COLUMN_COMPUTE);
        ASSERT_EQ(Grid().GetCellValue(FRONT_ROW, VVerifyDialog::COLUMN_STATUS), L"Предупреждение");
        dialog->OnCellClick(FRONT_ROW, VVerifyDialog::COLUMN_APPLY);
        ASSERT_TRUE(Grid().GetCellValue(FRONT_ROW, VVerifyDialog::COLUMN_COMMENT).Contains(L"Проведена фазировка"));
    }
    // "CSV" pressed; the statement dialog is answered as a user: the output file picked through
    // "...", "Открыть после записи" cleared, "Сохранить".
    void ExportCsv(const std::filesystem::path& csv)
    {
        // Stands in for the system's file dialog and checks the suggested name, made from the
        // trip's: "A.t6f" gives "A_verification.csv". The path is captured by value because the
        // function stays installed after this method returns, until TearDown.
        previousChooser = SetFileChooserFunction([csv](const VFileChoice& choice) -> std::optional<VChosenFile> {
            EXPECT_EQ(choice.fileName, L"A_verification.csv");
            return VChosenFile{csv.wstring(), 0};
        });
        // Pressing the CSV button does not return while the statement dialog is modal, so the
        // answer has to come from inside its event loop. The timer's events are delivered there.
        wxTimer timer;
        bool answered = false;
        timer.Bind(wxEVT_TIMER, [&](wxTimerEvent&) {
            VSaveTableDialog* statement = FindStatementDialog();
            if (statement == nullptr || answered)
                return;
            // Set before the presses, so that a tick arriving while they are handled does not
            // start a second answer.
            answered = true;
            Press(*statement, statement->GetBrowseButton()->GetId());
            EXPECT_EQ(statement->GetOutputText()->GetValue().ToStdWstring(), csv.wstring());
            statement->GetOpenAfterBox()->SetValue(false);
            // Ends the statement dialog, which lets the press of the CSV button below return.
            Press(*statement, wxID_OK);
        });
        timer.Start(50);
        // Blocks until the statement dialog has been answered. The handler refers to local
        // variables, so the timer is stopped before they go out of scope.
        Press(*dialog, VVerifyDialog::ID_CSV);
        timer.Stop();
        EXPECT_TRUE(answered) << "the statement dialog was not shown";
    }

    // Must stay above trip: members are initialised in the order of their declaration, and the
    // path of the trip is built from the folder.
    const VScratchFolder folder;
    const std::filesystem::path trip = folder / "A.t6f";
    std::vector<float> original;
    // Null means that TearDown has nothing to destroy.
    VVerifyDialog* dialog = nullptr;
    VFileChooserFunction previousChooser;
};

TEST_F(VerifyDialogTest, OpeningShowsSixChecksWithTheirZeroShiftCoefficients)
{
    Open();
    EXPECT_EQ(dialog->GetTitle(), L"Оценка качества файла ");
    ASSERT_EQ(Grid().GetNumberRows(), 6);
    ASSERT_EQ(Grid().GetNumberCols(), 5);
    EXPECT_EQ(Grid().GetRowLabelSize(), 0);
    const wchar_t* labels[] = {L"Название теста", L"Комментарий", L"Описание результата", L"Расчёт", L"Коррекция"};
    for (int c = 0; c < 5; ++c)
        EXPECT_EQ(Grid().GetColLabelValue(c), labels[c]);
    EXPECT_EQ(Grid().GetCellValue(FRONT_ROW, 0), FRONT_NAME);
    for (int row = 0; row < 6; ++row)
    {
        SCOPED_TRACE(row);
        EXPECT_EQ(Grid().GetCellValue(row, VVerifyDialog::COLUMN_STATUS), L"Расчёт не проводился");
        // Only the first line is fixed here, with a coefficient such as -0.1234 or 1.0000; exactly
        // two more lines of any text must follow. Their wording is checked in verifyrows_test.cpp.
        EXPECT_TRUE(Matches(Grid().GetCellValue(row, VVerifyDialog::COLUMN_COMMENT),
                            L"Первоначальный коэффициент корреляции = -?[01]\\.[0-9]{4}\n(.*\n){2}"));
        EXPECT_TRUE(ButtonEnabled(row, VVerifyDialog::COLUMN_COMPUTE));
        // No shift is known before a search, so there is nothing to apply yet.
        EXPECT_FALSE(ButtonEnabled(row, VVerifyDialog::COLUMN_APPLY));
    }
    EXPECT_NE(dialog->FindWindow(VVerifyDialog::ID_SAVE), nullptr);
    EXPECT_EQ(dynamic_cast<wxButton*>(dialog->FindWindow(VVerifyDialog::ID_CANCEL))->GetLabel(), L"Отмена");
    EXPECT_EQ(dynamic_cast<wxButton*>(dialog->FindWindow(VVerifyDialog::ID_CSV))->GetLabel(), L"CSV");
}

// The user clicks "Расчёт" of the front gauge, then its "Коррекция"; a click on a disabled
// button cell changes nothing. The dialog after the search is compared with its picture.
TEST_F(VerifyDialogTest, ClicksSearchAndCorrectTheFrontGauge)
{
    Open().Show();
    ASSERT_TRUE(WaitForPainted(*dialog));
    Click(FRONT_ROW, VVerifyDialog::COLUMN_APPLY);
    EXPECT_EQ(Grid().GetCellValue(FRONT_ROW, VVerifyDialog::COLUMN_STATUS), L"Расчёт не проводился");

    Click(FRONT_ROW, VVerifyDialog::COLUMN_COMPUTE);
    EXPECT_EQ(Grid().GetCellValue(FRONT_ROW, VVerifyDialog::COLUMN_STATUS), L"Предупреждение");
    // The shift is exact while the coefficients are matched by form only. Neither may be negative
    // or reach 1.0000.
    EXPECT_TRUE(Matches(Grid().GetCellValue(FRONT_ROW, VVerifyDialog::COLUMN_COMMENT),
                        L"Первоначальный коэффициент корреляции = 0\\.[0-9]{4}\n"
                        L"Рекомендуемый сдвиг: -7 кадров \\(-2 м\\)\n"
                        L"Потенциальный коэффициент корреляции = 0\\.[0-9]{4}\n"));
    // After a search that recommends a shift the two buttons change places: the search is done and
    // the correction is open. Applying it changes them back.
    EXPECT_FALSE(ButtonEnabled(FRONT_ROW, VVerifyDialog::COLUMN_COMPUTE));
    EXPECT_TRUE(ButtonEnabled(FRONT_ROW, VVerifyDialog::COLUMN_APPLY));
    // The grid moved its cursor; the picture shows none.
    Grid().ClearSelection();
    // The buttons come back from the progress window's disabling through the toolkit's
    // transition: the picture is taken once it has ended.
    ASSERT_TRUE(WaitForPainted(*dialog));
    // A pointer resting on a button could draw it highlighted and change the picture.
    ASSERT_TRUE(MovePointerOffTheWindows());
    // Only the client area is taken, since the title bar and the frame are drawn by the system and
    // differ between its settings.
    const VTestPicture shot =
        GrabScreenWhenStill(wxRect(dialog->ClientToScreen(wxPoint(0, 0)), dialog->GetClientSize()));
    EXPECT_TRUE(MatchesGolden(shot, UiGolden("verifydialog.png"), TEXT_PICTURE));

    Click(FRONT_ROW, VVerifyDialog::COLUMN_APPLY);
    EXPECT_EQ(Grid().GetCellValue(FRONT_ROW, VVerifyDialog::COLUMN_STATUS), L"Расчёт не проводился");
    // The correction adds a fourth line. Its coefficient must be at least 0.9000, so a shift that
    // was announced but did not bring the gauges together fails here.
    EXPECT_TRUE(Matches(Grid().GetCellValue(FRONT_ROW, VVerifyDialog::COLUMN_COMMENT),
                        L"Первоначальный коэффициент корреляции = 0\\.[0-9]{4}\n"
                        L"Проведена фазировка\n"
                        L"Потенциальный коэффициент корреляции макс\\.\n"
                        L"Новый коэффициент корреляции = 0\\.9[0-9]{3}\n"));
    EXPECT_TRUE(ButtonEnabled(FRONT_ROW, VVerifyDialog::COLUMN_COMPUTE));
    EXPECT_FALSE(ButtonEnabled(FRONT_ROW, VVerifyDialog::COLUMN_APPLY));
    // The other rows are as they were.
    EXPECT_EQ(Grid().GetCellValue(0, VVerifyDialog::COLUMN_STATUS), L"Расчёт не проводился");
    EXPECT_TRUE(ButtonEnabled(0, VVerifyDialog::COLUMN_COMPUTE));
    dialog->Hide();
}

TEST_F(VerifyDialogTest, CancelAfterACorrectionLeavesTheFileAsItWas)
{
    const std::string before = ReadBytes(trip);
    VMessageBoxRecorder boxes;
    Open();
    EXPECT_EQ(RunModalSteps(*dialog, {[&] { SearchAndCorrectFront(); }, [&] { Press(*dialog, VVerifyDialog::ID_CANCEL); }}),
              VVerifyDialog::ID_CANCEL);
    // Has to come before the second Open, which replaces the pointer. Clearing it keeps TearDown
    // from touching a destroyed dialog if that Open fails.
    dialog->Destroy();
    dialog = nullptr;
    EXPECT_EQ(ReadBytes(trip), before);
    // The close box ends it the same way.
    Open();
    // The helper expects the warning again, so this round also shows that the first correction
    // left no trace: a trip already in step would not get it.
    EXPECT_EQ(RunModalSteps(*dialog, {[&] { SearchAndCorrectFront(); }, [&] { dialog->Close(); }}),
              VVerifyDialog::ID_CANCEL);
    EXPECT_EQ(ReadBytes(trip), before);
    // The recorder covers both rounds, so neither way out asks about the unsaved correction.
    EXPECT_TRUE(boxes.GetBoxes().empty());
}

// "Сохранить" writes the moved channel, its corrupt flags and the history record, and ends the
// dialog with the cancel code.
TEST_F(VerifyDialogTest, SaveWritesTheShiftItsFlagsAndTheHistory)
{
    VMessageBoxRecorder boxes;
    Open();
    EXPECT_EQ(RunModalSteps(*dialog, {[&] { SearchAndCorrectFront(); }, [&] { Press(*dialog, VVerifyDialog::ID_SAVE); }}),
              VVerifyDialog::ID_CANCEL);
    EXPECT_TRUE(boxes.GetBoxes().empty());
    // The dialog object outlives its modal run until TearDown, so its data set can still be asked.
    EXPECT_FALSE(dialog->GetDataSet()->IsOpen()) << "the trip file is let go";

    VDataSet saved;
    // A separate data set reads from the disk, so the values below are the written ones and not
    // those in the dialog's memory.
    saved.Open(VFileName(trip.wstring()), 1);
    ASSERT_TRUE(saved.Load(WIDTH_FRONT)) << saved.GetLastError();
    const VParameter& front = saved.GetParameter(WIDTH_FRONT);
    const std::size_t n = front.GetCount();
    ASSERT_EQ(n, 4000u);
    // Moved back by 7 frames: the channel as measured, the last 7 frames the edge value, flagged.
    for (std::size_t i = 0; i + 7 < n; ++i)
        ASSERT_EQ(front.GetItem(i), original[i]) << i;
    // The late recording holds at frame k the value measured at k - 7, so its last frame, 3999,
    // holds original[3992]. After the shift frames 0 to 3992 have their own values, and 3993 to
    // 3999 have no source and repeat original[3992].
    for (std::size_t i = n - 7; i < n; ++i)
    {
        EXPECT_EQ(front.GetItem(i), original[n - 8]) << i;
        EXPECT_TRUE(front.IsCorrupt(i)) << i;
    }
    // Frame 3992 is the last one with a measured value, so the flags must begin exactly one frame
    // later.
    EXPECT_FALSE(front.IsCorrupt(n - 8));
    ASSERT_TRUE(saved.Load(HISTORY));
    const VHistory& history = saved.GetHistory();
    // Stops the test on an empty history, where the unsigned count minus one would wrap round.
    ASSERT_GE(history.GetCount(), 1u);
    // The record gives the distance to a tenth: 7 frames of 0.25 m are 1.75 m, written as 1.8,
    // while the grid's comment rounds the same shift to 2 m.
    EXPECT_EQ(history.GetItem(history.GetCount() - 1).GetText(),
              std::wstring(FRONT_NAME) + L": -7 кадров (-1.8 метров)");
}

// A trip file that cannot be written (a full disk) keeps the dialog open with what was applied,
// shows the data set's error, and leaves the file as it was; once there is room, "Сохранить"
// writes it.
TEST_F(VerifyDialogTest, AFailedSaveShowsTheErrorAndKeepsTheDialogOpen)
{
    const std::string before = ReadBytes(trip);
    VMessageBoxRecorder boxes;
    Open();
    EXPECT_EQ(RunModalSteps(*dialog, {[&] { SearchAndCorrectFront(); },
                                 [&] {
                                     {
                                         // The limit holds only inside this block. It ends before
                                         // the file is read back and before the next step saves
                                         // again.
                                         const VFileSizeLimit full(before.size() / 2);
                                         Press(*dialog, VVerifyDialog::ID_SAVE);
                                     }
                                     EXPECT_TRUE(dialog->IsModal());
                                     // A failed ASSERT leaves only this step; the next one still
                                     // runs and ends the modal loop.
                                     ASSERT_EQ(boxes.GetBoxes().size(), 1u);
                                     EXPECT_EQ(boxes.GetBoxes()[0].caption, L"Ошибка");
                                     EXPECT_EQ(boxes.GetBoxes()[0].text,
                                               L"Не удалось открыть файл для записи (" + trip.wstring() + L")");
                                     EXPECT_EQ(boxes.GetBoxes()[0].parent, dialog);
                                     EXPECT_EQ(ReadBytes(trip), before);
                                 },
                                 [&] { Press(*dialog, VVerifyDialog::ID_SAVE); }}),
              VVerifyDialog::ID_CANCEL);
    // Still the one box from the failed attempt, so the second save went through without a
    // message.
    EXPECT_EQ(boxes.GetBoxes().size(), 1u);
    VDataSet saved;
    saved.Open(VFileName(trip.wstring()), 1);
    ASSERT_TRUE(saved.Load(WIDTH_FRONT));
    // One frame is enough to tell the two states apart: an uncorrected file would hold
    // original[93] here, 7 frames behind.
    EXPECT_EQ(saved.GetParameter(WIDTH_FRONT).GetItem(100), original[100]);
}

TEST_F(VerifyDialogTest, TheCsvWithoutASearchHasNoComments)
{
    VMessageBoxRecorder boxes;
    Open().Show();
    ASSERT_TRUE(WaitForPainted(*dialog));
    const std::filesystem::path csv = folder / "checks.csv";
    ExportCsv(csv);
    EXPECT_TRUE(boxes.GetBoxes().empty());
    // The table is split by the system's list separator, so the test does not depend on the
    // regional settings.
    const auto rows = ReadCsvRows(csv.wstring(), WStringToUtf8(GetListSeparator()));
    // A header and six checks.
    ASSERT_EQ(rows.size(), 7u);
    EXPECT_EQ(rows[0], (std::vector<std::string>{"Название теста", "Результат", "Комментарий"}));
    EXPECT_EQ(rows[2][0], WStringToUtf8(FRONT_NAME));
    for (std::size_t i = 1; i < 7; ++i)
    {
        ASSERT_EQ(rows[i].size(), 3u) << i;
        EXPECT_EQ(rows[i][1], "Расчёт сдвигов не проводился") << i;
        EXPECT_EQ(rows[i][2], "") << i;
    }
    dialog->Hide();
}

TEST_F(VerifyDialogTest, ACsvThatCannotBeWrittenIsReported)
{
    VMessageBoxRecorder boxes;
    Open().Show();
    ASSERT_TRUE(WaitForPainted(*dialog));
    // The folder "missing" is never created, so the file cannot be created in it either.
    const std::filesystem::path csv = folder / "missing" / "checks.csv";
    ExportCsv(csv);
    ASSERT_EQ(boxes.GetBoxes().size(), 1u);
    EXPECT_EQ(boxes.GetBoxes()[0].caption, L"Ошибка при построении отчета");
    EXPECT_EQ(boxes.GetBoxes()[0].text, L"Не удалось сохранить файл: " + csv.wstring());
    EXPECT_FALSE(std::filesystem::exists(csv));
    dialog->Hide();
}

// A shift whose history record cannot be written (the trip file let go) is not made: the box
// says why and the row still offers it.
TEST_F(VerifyDialogTest, AShiftThatCannotBeRecordedIsSaidAndNotMade)
{
    VMessageBoxRecorder boxes;
    Open();
    dialog->OnCellClick(FRONT_ROW, VVerifyDialog::COLUMN_COMPUTE);
    // Closed after the search, which needs the channels, and before the correction, which needs
    // the history from the file.
    dialog->GetDataSet()->CloseFile();
    dialog->OnCellClick(FRONT_ROW, VVerifyDialog::COLUMN_APPLY);
    ASSERT_EQ(boxes.GetBoxes().size(), 1u);
    EXPECT_EQ(boxes.GetBoxes()[0].caption, L"Ошибка");
    EXPECT_EQ(boxes.GetBoxes()[0].text, L"Не загружен параметр: История операций (Файл данных не загружен)");
    EXPECT_EQ(Grid().GetCellValue(FRONT_ROW, VVerifyDialog::COLUMN_STATUS), L"Предупреждение");
    EXPECT_TRUE(ButtonEnabled(FRONT_ROW, VVerifyDialog::COLUMN_APPLY));
    // The channel in memory is untouched too, so a later save would have no unrecorded shift to
    // write.
    EXPECT_FALSE(dialog->GetDataSet()->IsChanged(WIDTH_FRONT));
}

// A trip file that is not there: every check without data, no button enabled.
TEST_F(VerifyDialogTest, AFileThatDoesNotOpenShowsNoData)
{
    Open(folder / "missing.t6f");
    ASSERT_EQ(Grid().GetNumberRows(), 6);
    for (int row = 0; row < 6; ++row)
    {
        SCOPED_TRACE(row);
        EXPECT_EQ(Grid().GetCellValue(row, VVerifyDialog::COLUMN_STATUS), L"Данные не загружены");
        EXPECT_FALSE(ButtonEnabled(row, VVerifyDialog::COLUMN_COMPUTE));
        EXPECT_FALSE(ButtonEnabled(row, VVerifyDialog::COLUMN_APPLY));
    }
    // The direct call goes past the disabled button, so the handler itself has to leave a check
    // without data alone.
    dialog->OnCellClick(0, VVerifyDialog::COLUMN_COMPUTE);
    EXPECT_EQ(Grid().GetCellValue(0, VVerifyDialog::COLUMN_STATUS), L"Данные не загружены");
}

} // namespace
