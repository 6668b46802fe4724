/*
 * Tests the recount dialog through real windows and simulated keys, against a trip file in a
 * scratch folder. The fixture writes the file and keeps its level channel as the baseline; a test
 * then opens the dialog, fills in the value lines and the grid, and leaves with save or cancel.
 * Results are read back from disk rather than from the dialog, so the file on disk is what
 * decides. Modal tests hand their actions over as steps and check the code the dialog ends with.
 */
#include "uilib/corrections/recountdialog.h"

#include "baselib/tests/fixtures/filebytes.h"
#include "baselib/tests/fixtures/wxtestapp.h"
#include "calclib/parameters/parameterregistry.h"
#include "calclib/tests/fixtures/filesizelimit.h"
#include "baselib/tests/fixtures/scratchfolder.h"
#include "grlib/tests/fixtures/goldenpicture.h"
#include "uilib/controls/screenbox.h"
#include "uilib/tests/corrections/recountcopytrips.h"
#include "uilib/tests/fixtures/buttonpress.h"
#include "uilib/tests/fixtures/messageboxrecorder.h"
#include "uilib/tests/fixtures/modalguard.h"
#include "uilib/tests/fixtures/screenshot.h"
#include "uilib/tests/fixtures/windowwait.h"

#include <gtest/gtest.h>

#include <wx/app.h>
#include <wx/grid.h>
#include <wx/textctrl.h>
#include <wx/uiaction.h>

#include <filesystem>
#include <string>
#include <vector>

namespace {

// The rows of the default synthetic trip's stored codes, ascending.
const std::int32_t ROW_CODES[] = {SPEED,    KURS,      GRADIENT,  LEVEL,     CURV,
                                  WIDTH,    PIT_LEFT,  PIT_RIGHT, RICH_LEFT, RICH_RIGHT};
// Zero-based grid rows, which must agree with the positions of LEVEL and WIDTH in ROW_CODES. Row
// 4, CURV, lies between them, and the selection test steps through it.
constexpr int LEVEL_ROW = 3;
constexpr int WIDTH_ROW = 5;

// Holds one trip and at most one dialog per test. Open() must run before Grid(), Field() or
// TypeInCell(), since these dereference the dialog pointer without a check.
class RecountDialogTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        SLEDIX_START_WINDOW_TEST();
        WriteRecountTrip(trip, false);
        // Read before any dialog exists, so these are the uncorrected values that saved ones are
        // compared with.
        level = ReadTripChannel(trip, LEVEL);
    }
    void TearDown() override
    {
        // Google Test runs TearDown even when SetUp stopped early, so both the dialog and the
        // application may be absent here.
        if (dialog != nullptr)
            dialog->Destroy();
        if (wxTheApp)
            FlushWindows();
    }

    // The dialog has no parent window, so the fixture has to destroy it. Call this once per test:
    // a second call would overwrite the only pointer to the first dialog.
    VRecountDialog& Open()
    {
        dialog = new VRecountDialog(nullptr, VFileName(trip.wstring()));
        return *dialog;
    }
    wxGrid& Grid() const { return *dialog->GetGrid(); }
    wxTextCtrl& Field(int line) const { return *dialog->GetValueBox()->GetField(line)->GetTextCtrl(); }
    // The field's text replaced by typing, as a user does.
    void Type(wxTextCtrl& field, const char* text) { TypeInto(field, text); }
    // A grid cell typed into and left with Return.
    void TypeInCell(int row, int column, const char* text)
    {
        // The simulator sends keys to whatever has the focus, so the cursor is placed and the
        // focus awaited before the first key. The closing wait needs both the editor gone and the
        // cell showing exactly the typed text. A failed ASSERT leaves only this helper; the
        // calling step carries on.
        Grid().SetFocus();
        Grid().SetGridCursor(row, column);
        ASSERT_TRUE(WaitFor([&] { return Grid().GetGridWindow()->HasFocus(); }, "the grid to take the focus"));
        wxUIActionSimulator keys;
        keys.Text(text);
        keys.Char(WXK_RETURN);
        ASSERT_TRUE(WaitFor(
            [&] { return !Grid().IsCellEditControlEnabled() && Grid().GetCellValue(row, column) == text; },
            "the typed cell"));
    }

    // Declared before the path because members are initialised in this order and the path is built
    // from the folder.
    const VScratchFolder folder;
    const std::filesystem::path trip = folder / "trip.t6f";
    std::vector<float> level;
    VRecountDialog* dialog = nullptr;
};

} // namespace

TEST_F(RecountDialogTest, OpeningListsTheStoredParameters)
{
    Open().Show();
    ASSERT_TRUE(WaitForPainted(*dialog));
    EXPECT_EQ(dialog->GetTitle(), L"Пересчёт файла с поправками");
    EXPECT_EQ(dialog->GetMinSize(), wxSize(480, 640));
    VScreenBox& values = *dialog->GetValueBox();
    ASSERT_EQ(values.GetCount(), 3u);
    const int ids[] = {VRecountDialog::ID_SHIFT, VRecountDialog::ID_STRETCH, VRecountDialog::ID_SYSCOORD};
    // The lines run shift, stretch, system coordinate; the ids are matched by position.
    for (int line = 0; line < 3; ++line)
    {
        EXPECT_EQ(values.GetText(line), L"0");
        EXPECT_EQ(Field(line).GetId(), ids[line]);
    }
    EXPECT_TRUE(Field(VRecountDialog::LINE_SHIFT).IsEnabled());
    EXPECT_FALSE(Field(VRecountDialog::LINE_SYSCOORD).IsEnabled()) << "the trip holds no system coordinate";

    ASSERT_EQ(Grid().GetNumberRows(), 10);
    ASSERT_EQ(Grid().GetNumberCols(), 3);
    EXPECT_EQ(Grid().GetRowLabelSize(), 0);
    EXPECT_EQ(Grid().GetColLabelValue(0), L"Параметр");
    EXPECT_EQ(Grid().GetColLabelValue(1), L"Смещение");
    EXPECT_EQ(Grid().GetColLabelValue(2), L"Масштаб");
    EXPECT_EQ(Grid().GetColSize(0), 240);
    // Offset 0 and scale 1 leave a channel unchanged, so a freshly opened dialog stands for no
    // correction.
    for (int row = 0; row < 10; ++row)
    {
        EXPECT_EQ(Grid().GetCellValue(row, 0), GetParameterTitle(ROW_CODES[row])) << row;
        EXPECT_EQ(Grid().GetCellValue(row, 1), L"0") << row;
        EXPECT_EQ(Grid().GetCellValue(row, 2), L"1") << row;
        EXPECT_TRUE(Grid().IsReadOnly(row, 0)) << row;
        EXPECT_FALSE(Grid().IsReadOnly(row, 1)) << row;
    }
    // A pointer resting over the dialog could change how a control is drawn and spoil the picture
    // comparison.
    ASSERT_TRUE(MovePointerOffTheWindows());
    // Only the client area is grabbed, which keeps the window manager's title bar and border out
    // of the golden picture.
    const VTestPicture shot =
        GrabScreenWhenStill(wxRect(dialog->ClientToScreen(wxPoint(0, 0)), dialog->GetClientSize()));
    EXPECT_TRUE(MatchesGolden(shot, UiGolden("recountdialog.png"), TEXT_PICTURE));
    dialog->Hide();
}

TEST_F(RecountDialogTest, TheSystemCoordinateLineIsOpenWithItsBlock)
{
    // Replaces the file from SetUp under the same path, and must do so before Open() for the
    // dialog to meet the system coordinate.
    WriteRecountTrip(trip, true);
    Open();
    EXPECT_TRUE(Field(VRecountDialog::LINE_SYSCOORD).IsEnabled());
}

// The user types a shift and an offset and a scale for the level, and saves.
TEST_F(RecountDialogTest, TypedCorrectionsAreSaved)
{
    VMessageBoxRecorder boxes;
    Open();
    EXPECT_EQ(RunModalSteps(*dialog, {[&] { Type(Field(VRecountDialog::LINE_SHIFT), "10"); },
                                      [&] { TypeInCell(LEVEL_ROW, 1, "2"); },
                                      [&] { TypeInCell(LEVEL_ROW, 2, "10"); },
                                      [&] { Press(*dialog, VRecountDialog::ID_SAVE); }}),
              VRecountDialog::ID_SAVE);
    EXPECT_TRUE(boxes.GetBoxes().empty());
    const std::vector<float> saved = ReadTripChannel(trip, LEVEL);
    ASSERT_EQ(saved.size(), level.size());
    // The offset goes in before the scale: a stored 1.5 becomes (1.5 + 2) * 10 = 35, whereas the
    // other order would give 17.
    for (std::size_t i = 0; i < level.size(); ++i)
        ASSERT_FLOAT_EQ(saved[i], (level[i] + 2) * 10) << i;
    // The trip has 400 frames over 100 m, 0.25 m each, so frame 4 lies at 1001 m and the shift of
    // 10 takes it to 1011 m.
    EXPECT_NEAR(ReadTripCoordinates(trip).at(4), 1011, 1e-9);
    EXPECT_EQ(ReadTripHistory(trip).size(), 2u);
}

// A scale that is no number is named, nothing is applied and the dialog stays; corrected, the
// level's offset is applied once.
TEST_F(RecountDialogTest, ABadFieldIsNamedAndNothingIsApplied)
{
    const std::string before = ReadBytes(trip);
    VMessageBoxRecorder boxes;
    Open();
    EXPECT_EQ(RunModalSteps(*dialog,
                            {[&] { TypeInCell(LEVEL_ROW, 1, "2"); }, [&] { TypeInCell(WIDTH_ROW, 2, "x"); },
                             [&] {
                                 // The valid level offset sits in a row above the bad width scale.
                                 // The checks below therefore show that a later bad field also
                                 // holds back the earlier good one, both in the file and in the
                                 // data set in memory.
                                 Press(*dialog, VRecountDialog::ID_SAVE);
                                 EXPECT_TRUE(dialog->IsModal());
                                 ASSERT_EQ(boxes.GetBoxes().size(), 1u);
                                 EXPECT_EQ(boxes.GetBoxes()[0].caption, L"Ошибка");
                                 EXPECT_EQ(boxes.GetBoxes()[0].text, L"Поле \"Масштаб\" параметра \"" +
                                                                         GetParameterTitle(WIDTH) +
                                                                         L"\" должно содержать число: \"x\"");
                                 EXPECT_EQ(boxes.GetBoxes()[0].parent, dialog);
                                 EXPECT_EQ(ReadBytes(trip), before);
                                 EXPECT_TRUE(dialog->GetRecount().GetDataSet()->GetChangedCodes().empty());
                             },
                             [&] { TypeInCell(WIDTH_ROW, 2, "1"); },
                             [&] { Press(*dialog, VRecountDialog::ID_SAVE); }}),
              VRecountDialog::ID_SAVE);
    // Still the one box from the first attempt: the corrected save raised no other.
    EXPECT_EQ(boxes.GetBoxes().size(), 1u);
    // Two save attempts, one offset: a level of 1.5 must end at 3.5, not 5.5.
    EXPECT_FLOAT_EQ(ReadTripChannel(trip, LEVEL).at(10), level.at(10) + 2);
}

TEST_F(RecountDialogTest, AScaleCellOfYesOrNoTurnsWhenSelectedAgain)
{
    Open().Show();
    ASSERT_TRUE(WaitForPainted(*dialog));
    // The default trip's scale cells all hold 1, so the yes and no texts are put in directly.
    Grid().SetCellValue(LEVEL_ROW, 2, L"Да");
    Grid().SetCellValue(WIDTH_ROW, 2, L"Нет");
    Grid().SetFocus();
    // Starts one column to the left, so that the Right key is what selects the scale cell and
    // turns it.
    Grid().SetGridCursor(LEVEL_ROW, 1);
    ASSERT_TRUE(WaitFor([&] { return Grid().GetGridWindow()->HasFocus(); }, "the grid to take the focus"));
    wxUIActionSimulator keys;
    keys.Char(WXK_RIGHT);
    ASSERT_TRUE(WaitFor([&] { return Grid().GetGridCursorCol() == 2; }, "the cursor to move"));
    EXPECT_EQ(Grid().GetCellValue(LEVEL_ROW, 2), L"Нет");
    keys.Char(WXK_DOWN);
    ASSERT_TRUE(WaitFor([&] { return Grid().GetGridCursorRow() == LEVEL_ROW + 1; }, "the cursor to move"));
    // A numeric scale is left alone when the cursor lands on it.
    EXPECT_EQ(Grid().GetCellValue(LEVEL_ROW + 1, 2), L"1");
    keys.Char(WXK_DOWN);
    ASSERT_TRUE(WaitFor([&] { return Grid().GetGridCursorRow() == WIDTH_ROW; }, "the cursor to move"));
    EXPECT_EQ(Grid().GetCellValue(WIDTH_ROW, 2), L"Да");
    // Back on the level: once more.
    keys.Char(WXK_UP);
    // The first Up passes the numeric row between, the second selects the level's cell again. That
    // second selection turns it from "Нет" back to "Да".
    keys.Char(WXK_UP);
    ASSERT_TRUE(WaitFor([&] { return Grid().GetGridCursorRow() == LEVEL_ROW; }, "the cursor to move"));
    EXPECT_EQ(Grid().GetCellValue(LEVEL_ROW, 2), L"Да");
    dialog->Hide();
}

// A full disk: the data set's text is shown, the file stays, the dialog stays open; the next
// "Сохранить" writes the offset once.
TEST_F(RecountDialogTest, AFailedSaveShowsTheErrorAndKeepsTheDialogOpen)
{
    const std::string before = ReadBytes(trip);
    VMessageBoxRecorder boxes;
    Open();
    EXPECT_EQ(RunModalSteps(*dialog, {[&] { TypeInCell(LEVEL_ROW, 1, "2"); },
                                      [&] {
                                          {
                                              // Half the file's present size is too little for a
                                              // complete trip. The inner braces end the limit
                                              // before the checks and before the next step saves
                                              // again.
                                              const VFileSizeLimit full(before.size() / 2);
                                              Press(*dialog, VRecountDialog::ID_SAVE);
                                          }
                                          EXPECT_TRUE(dialog->IsModal());
                                          ASSERT_EQ(boxes.GetBoxes().size(), 1u);
                                          EXPECT_EQ(boxes.GetBoxes()[0].caption, L"Ошибка");
                                          EXPECT_EQ(boxes.GetBoxes()[0].text,
                                                    L"Не удалось открыть файл для записи (" + trip.wstring() + L")");
                                          // Compared byte for byte, so a truncated or partly
                                          // written trip would fail here.
                                          EXPECT_EQ(ReadBytes(trip), before);
                                      },
                                      [&] { Press(*dialog, VRecountDialog::ID_SAVE); }}),
              VRecountDialog::ID_SAVE);
    // The failed attempt must not leave its offset behind to be added again: the result is the
    // baseline plus 2, not plus 4.
    EXPECT_FLOAT_EQ(ReadTripChannel(trip, LEVEL).at(10), level.at(10) + 2);
}

TEST_F(RecountDialogTest, CancelDropsEveryCorrection)
{
    const std::string before = ReadBytes(trip);
    Open();
    // The cell edit is finished with Return before cancel is pressed, so it is an entered
    // correction that gets dropped, not a half-typed one.
    EXPECT_EQ(RunModalSteps(*dialog, {[&] { TypeInCell(LEVEL_ROW, 1, "2"); },
                                      [&] { Press(*dialog, VRecountDialog::ID_CANCEL); }}),
              VRecountDialog::ID_CANCEL);
    EXPECT_EQ(ReadBytes(trip), before);
}
