/*
 * Tests the per-file summary of export settings and the two dialogs that stand before an export.
 * The row tests write synthetic trips to a scratch folder, set options and compare the texts and
 * the validity flag of the rows built from both. The dialog tests work over the process-wide
 * detection options, so the fixture copies six of them before it changes them and puts them back
 * in the end. ShowModal blocks the test body, so a timer asks the test's steps from inside the
 * modal loop, and a step answers true once it has acted.
 */
#include "uilib/importexport/exportsettingsrows.h"
#include "uilib/importexport/lirsexportdialog.h"

#include "baselib/core/singleton.h"
#include "baselib/tests/fixtures/wxtestapp.h"
#include "baselib/text/strlib.h"
#include "calclib/dataset/dataset.h"
#include "calclib/options/detectoptions.h"
#include "calclib/parameters/parametercodes.h"
#include "calclib/synthetic/synthetictrip.h"
#include "baselib/tests/fixtures/scratchfolder.h"
#include "grlib/tests/fixtures/goldenpicture.h"
#include "uilib/tests/fixtures/screenshot.h"
#include "uilib/tests/fixtures/windowwait.h"

#include <gtest/gtest.h>

#include <wx/app.h>
#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/checklst.h>
#include <wx/grid.h>
#include <wx/timer.h>
#include <wx/uiaction.h>

#include <chrono>
#include <functional>
#include <string>
#include <vector>

namespace {

// The car's values a trip's properties hold; empty ones are not stored.
struct VCar
{
    // Callers fill the fields by position: {L"ПС-1", L"V9", L"ЛАД МИРАЛЕКС"} is vps, vekton,
    // vendor. A change of the order here would still compile and mix up the values.
    std::wstring vps;
    std::wstring vekton;
    std::wstring vendor;
};

// A trip with the car's values; its stored a-priori block is whole, or damaged so that the trip
// opens without it.
std::wstring WriteCarTrip(const VScratchFolder& folder, const std::wstring& name, const VCar& car,
                          bool damagedAprinfo = false)
{
    VSyntheticTripSpec spec;
    spec.length = 50;
    // The conditional that follows yields one of two members of the spec as an lvalue, so the
    // assignment reaches either the damaged list or the whole one, never both.
    spec.codes = {ABS_COORD, SPEED};
    (damagedAprinfo ? spec.damagedAprinfoBlocks : spec.aprinfoBlocks) = {10};
    const std::wstring path = (folder / name).wstring();
    WriteSyntheticTrip(path, spec);
    // With three empty values the file is not opened again and stays as the writer left it. One
    // value is enough to enter, and then the empty ones are passed along with it.
    if (!car.vps.empty() || !car.vekton.empty() || !car.vendor.empty())
    {
        VDataSet dataSet;
        dataSet.Open(VFileName(path), 2);
        // EXPECT and not ASSERT: GoogleTest's fatal checks return without a value, which a
        // function returning a path cannot do.
        EXPECT_TRUE(dataSet.IsOpen()) << WStringToUtf8(dataSet.GetLastError());
        dataSet.SetCarInfo(car.vps, L"17", car.vekton, car.vendor, L"", L"", L"");
        // The rows are built from the path alone, so the car's values have to be in the file
        // before this data set goes out of scope.
        EXPECT_TRUE(dataSet.Save()) << WStringToUtf8(dataSet.GetLastError());
    }
    return path;
}

// Options of the car and the sources a test sets.
void SetCarOptions(VDetectOptions& options, const std::wstring& vekton)
{
    // The vendor differs from the "ЛАД МИРАЛЕКС" that the trips store, so a cell tells whether it
    // came from the trip or from the options. The car id is a parameter because it decides the
    // validity flag when a trip has none.
    options.GetOption(L"VPS").SetValue(L"ВПС опций");
    options.GetOption(L"VPS_VEKTON").SetValue(vekton);
    options.GetOption(L"VPS_VENDOR").SetValue(L"РАДИОАВИОНИКА");
    options.GetOption(L"WIDTH_SOURCE").SetValue(L"ППР");
    options.GetOption(L"ZAZOR_SOURCE").SetValue(L"Радиоавионика");
    options.GetOption(L"TEMPERATURE_SOURCE").SetValue(L"стандарт");
}

// Lists a row's texts in the column order of the confirmation's grid, so that one comparison
// covers a whole row. The validity flag is not among them and needs its own check.
std::vector<std::wstring> Cells(const VExportSettingsRow& row)
{
    return {row.fileName,    row.vendor,      row.vps,
            row.vektonCode,  row.widthSource, row.zazorSource,
            row.temperatureSource};
}

} // namespace

// Three files in list order: the trip's own values where it has them, the options' values where
// it has none or cannot be read, the sources the same in every row.
TEST(ExportSettingsRowsTest, OneRowPerFileInListOrder)
{
    const VScratchFolder folder;
    VDetectOptions options;
    SetCarOptions(options, L"Ж7");
    // The names are out of alphabetical order and the file that does not exist stands in the
    // middle, so sorting the list or dropping an unreadable file would shift the rows.
    const std::vector<std::wstring> files = {
        WriteCarTrip(folder, L"b.t6f", {L"ПС-1", L"V9", L"ЛАД МИРАЛЕКС"}),
        WriteCarTrip(folder, L"a.t6f", {}),
        (folder / "missing.t6f").wstring(),
        WriteCarTrip(folder, L"c.t6f", {L"", L"AB-1", L""}),
    };
    const auto rows = GetExportSettingsRows(files, options);
    const std::vector<std::vector<std::wstring>> expected = {
        {L"b.t6f", L"ЛАД МИРАЛЕКС", L"ПС-1", L"V9", L"ППР", L"Радиоавионика", L"стандарт"},
        {L"a.t6f", L"РАДИОАВИОНИКА", L"ВПС опций", L"Ж7", L"ППР", L"Радиоавионика", L"стандарт"},
        {L"missing.t6f", L"РАДИОАВИОНИКА", L"ВПС опций", L"Ж7", L"ППР", L"Радиоавионика", L"стандарт"},
        {L"c.t6f", L"РАДИОАВИОНИКА", L"ВПС опций", L"AB-1", L"ППР", L"Радиоавионика", L"стандарт"},
    };
    // Fatal, because the loop uses one index for rows, expected and valid.
    ASSERT_EQ(rows.size(), expected.size());
    // Row 0 has V9 of its own and passes. Rows 1 and 2 fall back to Ж7, whose first letter is
    // Cyrillic, and row 3 has AB-1 with a hyphen, so these three fail.
    const std::vector<bool> valid = {true, false, false, false};
    for (std::size_t i = 0; i < rows.size(); ++i)
    {
        SCOPED_TRACE(i);
        EXPECT_EQ(Cells(rows[i]), expected[i]);
        EXPECT_EQ(rows[i].vektonCodeValid, valid[i]);
    }
}

// The car's values do not depend on the a-priori information: a trip whose stored block cannot
// be read still shows its own.
TEST(ExportSettingsRowsTest, ADamagedAprioriBlockKeepsTheTripValues)
{
    const VScratchFolder folder;
    VDetectOptions options;
    // An empty id passes the check too, so the flag alone could not show that D4 was lost; the
    // comparison of the cells does.
    SetCarOptions(options, L"");
    const auto rows =
        GetExportSettingsRows({WriteCarTrip(folder, L"d.t6f", {L"ПС-4", L"D4", L"ЛАД МИРАЛЕКС"}, true)}, options);
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(Cells(rows[0]), (std::vector<std::wstring>{L"d.t6f", L"ЛАД МИРАЛЕКС", L"ПС-4", L"D4", L"ППР",
                                                         L"Радиоавионика", L"стандарт"}));
    EXPECT_TRUE(rows[0].vektonCodeValid);
}

// The options are the current ones, not the defaults the trip's own copy would answer (the
// default vendor is "ЛАД МИРАЛЕКС"): the sources and the fallbacks follow the options.
TEST(ExportSettingsRowsTest, TheCurrentOptionsCount)
{
    const VScratchFolder folder;
    // A trip without car values: each text but the file name has to come from somewhere else.
    const std::wstring trip = WriteCarTrip(folder, L"t.t6f", {});
    VDetectOptions options;
    SetCarOptions(options, L"X1");
    // Replaces the "ППР" that SetCarOptions has just set, so the expected row shows the latest
    // value of the object passed in.
    options.GetOption(L"WIDTH_SOURCE").SetValue(L"сзади");
    const auto rows = GetExportSettingsRows({trip}, options);
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(Cells(rows[0]), (std::vector<std::wstring>{L"t.t6f", L"РАДИОАВИОНИКА", L"ВПС опций", L"X1", L"сзади",
                                                         L"Радиоавионика", L"стандарт"}));
}

// The car id check: Latin letters and digits only, an empty id passes.
TEST(ExportSettingsRowsTest, TheCarIdIsCheckedAsShown)
{
    const VScratchFolder folder;
    const std::wstring trip = WriteCarTrip(folder, L"t.t6f", {});
    // The trip has no id, so each case's option is the one checked. In the fifth case the first
    // letter is a Cyrillic А that looks like the Latin one: the character counts, not its look.
    const struct
    {
        const wchar_t* option;
        bool valid;
    } cases[] = {{L"", true}, {L"AZaz09", true}, {L"A Z", false}, {L"A_1", false}, {L"АZ", false}, {L"ё", false}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(WStringToUtf8(c.option));
        VDetectOptions options;
        options.GetOption(L"VPS_VEKTON").SetValue(c.option);
        const auto rows = GetExportSettingsRows({trip}, options);
        ASSERT_EQ(rows.size(), 1u);
        // A refused id is still shown exactly as it is; the flag alone carries the verdict.
        EXPECT_EQ(rows[0].vektonCode, c.option);
        EXPECT_EQ(rows[0].vektonCodeValid, c.valid);
    }
}

namespace {

// The dialogs over the process-wide detection options, which the case sets and puts back.
class LirsExportDialogTest : public testing::Test
{
protected:
    void SetUp() override
    {
        SLEDIX_START_WINDOW_TEST();
        // Whole options are copied, and before SetCarOptions runs; copied after it, they would
        // make TearDown restore the test's own values.
        for (const wchar_t* key : {L"VPS", L"VPS_VEKTON", L"VPS_VENDOR", L"WIDTH_SOURCE", L"ZAZOR_SOURCE",
                                   L"TEMPERATURE_SOURCE"})
            saved.push_back(Options().GetOption(key));
        // The letters of this id are Cyrillic, so the second trip, which has no id, gets one that
        // fails the check. The red cell in the confirmation depends on that.
        SetCarOptions(Options(), L"ВАГ1");
        files = {WriteCarTrip(folder, L"first.t6f", {L"ПС-1", L"V9", L"ЛАД МИРАЛЕКС"}),
                 WriteCarTrip(folder, L"second.t6f", {}),
                 WriteCarTrip(folder, L"third.t6f", {L"ПС-3", L"C3", L""})};
    }
    void TearDown() override
    {
        // GoogleTest calls TearDown even when SetUp was skipped or failed, so there may be no
        // application yet. The list of saved options is then empty and the loop restores nothing.
        if (wxTheApp)
            FlushWindows();
        for (const VOption& option : saved)
            Options().GetOption(option.GetKey()) = option;
    }

    // The dialogs are given a file list and no options, so a test can influence them only through
    // this shared instance.
    static VDetectOptions& Options() { return VSingleton<VDetectOptions>::Instance(); }

    using VConfirmation = VLIRS_ExportDialog::VSettingsConfirmationDialog;

    // The confirmation shown modally, if one is.
    static VConfirmation* ShownConfirmation()
    {
        // Being of the right type is not enough: a confirmation that exists but does not yet run
        // its modal loop is passed over, and the step asks again on the next tick.
        for (wxWindow* window : wxTopLevelWindows)
            if (auto* dialog = dynamic_cast<VConfirmation*>(window); dialog && dialog->IsModal())
                return dialog;
        return nullptr;
    }

    // Shows the dialog modally and runs the steps in turn: each step is asked on every tick until
    // it answers true (it acted). Dialogs still open after ten seconds are ended, failing the case.
    static int RunModal(wxDialog& dialog, std::vector<std::function<bool()>> steps)
    {
        // Both the index of the step to ask and the number of steps done. It grows only when a
        // step answers true.
        std::size_t next = 0;
        const auto deadline = std::chrono::steady_clock::now() + WINDOW_DEADLINE;
        wxTimer timer;
        timer.Bind(wxEVT_TIMER, [&](wxTimerEvent&) {
            // The clock is looked at only on a tick where no step acted, so a step that acts late
            // still counts.
            if (next < steps.size() && steps[next]())
                ++next;
            else if (std::chrono::steady_clock::now() > deadline)
            {
                ADD_FAILURE() << "a dialog stayed open at step " << next;
                // The message above needs the old number, so it is built first. Setting the number
                // to the end then stops further steps and keeps the check after ShowModal from
                // failing a second time.
                next = steps.size();
                // Every modal dialog is ended, not just the one passed in: a confirmation runs its
                // loop inside the export dialog's, and the outer ShowModal cannot return before
                // the inner one.
                for (wxWindow* window : wxTopLevelWindows)
                    if (auto* open = dynamic_cast<wxDialog*>(window); open && open->IsModal())
                        open->EndModal(-1);
            }
        });
        // Has to start before ShowModal, which returns only when the dialog ends.
        timer.Start(20);
        const int result = dialog.ShowModal();
        timer.Stop();
        // Catches a dialog that closed too early: with two steps and only the first done, next is
        // 1 and the size 2.
        EXPECT_EQ(next, steps.size()) << "steps left undone";
        return result;
    }

    // A click of the user on the window's middle.
    static void Click(wxWindow& window)
    {
        // The position plus half the size: a window at (100, 200) of 80 by 30 is clicked at (140,
        // 215). A failed check leaves this function only, and the caller goes on.
        ASSERT_TRUE(MovePointerTo(window.GetScreenRect().GetPosition() + window.GetSize() / 2));
        wxUIActionSimulator().MouseClick();
    }

    // A press of the button as a click reaches the dialog, once the step that asks for it is over:
    // the confirmation's modal loop must not run inside the step.
    static void Press(wxDialog& dialog, int id)
    {
        // The id is captured by value, as the parameter is gone when the queued call runs. The
        // dialog is captured by reference and has to live until then.
        dialog.CallAfter([&dialog, id] {
            wxWindow* button = dialog.FindWindow(id);
            ASSERT_NE(button, nullptr) << id;
            // A command event sent through the button travels up to its parents, so the dialog's
            // handler gets it without the pointer being moved.
            wxCommandEvent press(wxEVT_BUTTON, id);
            press.SetEventObject(button);
            button->ProcessWindowEvent(press);
        });
    }

    // Gathers the eight answers so that a case can compare the whole choice with eight equal
    // values; one wrong part fails it.
    static std::vector<bool> Checked(const VLIRS_ExportDialog& dialog)
    {
        return {dialog.WantsGrk(),      dialog.WantsProfile(),    dialog.WantsTelm(),        dialog.WantsCurves(),
                dialog.WantsGrkFpo(),   dialog.WantsCurvesFpo(),  dialog.WantsSpatialScan(), dialog.WantsRideQuality()};
    }

    std::vector<VOption> saved;
    // GoogleTest makes a new fixture for each test, so no case sees the trips of another. As a
    // member, the folder outlives TearDown.
    const VScratchFolder folder;
    std::vector<std::wstring> files;
};

} // namespace

TEST_F(LirsExportDialogTest, OpensWithNoPartAndEncryption)
{
    // The dialog is not shown here, so whatever is checked has to be set up by its constructor.
    VLIRS_ExportDialog dialog(nullptr, files);
    EXPECT_EQ(dialog.GetTitle(), L"Экспорт в ВЕКТОН ЛИРС");
    EXPECT_TRUE(dialog.GetWindowStyleFlag() & wxRESIZE_BORDER);
    const std::vector<std::wstring> items = {L"ГРК",         L"Профиль",      L"ТЕЛМ",
                                             L"Кривые",      L"ГРК (ФПО)",    L"Кривые (ФПО)",
                                             L"Пространственное сканирование", L"Плавность хода"};
    ASSERT_EQ(dialog.GetPartList()->GetCount(), items.size());
    for (unsigned i = 0; i < items.size(); ++i)
        EXPECT_EQ(dialog.GetPartList()->GetString(i).ToStdWstring(), items[i]);
    EXPECT_EQ(Checked(dialog), std::vector<bool>(8, false));
    EXPECT_TRUE(dialog.NothingChosen());
    EXPECT_TRUE(dialog.UseEncryption());
    // The wxWidgets ids wxID_OK, wxID_CANCEL and wxID_SELECTALL as numbers; the other cases look
    // up the same buttons by these names.
    const std::vector<std::pair<int, std::wstring>> buttons = {
        {5100, L"Экспорт"}, {5101, L"Отмена"}, {5037, L"Выбрать все"}};
    for (const auto& [id, label] : buttons)
    {
        wxWindow* button = dialog.FindWindow(id);
        ASSERT_NE(button, nullptr) << id;
        EXPECT_EQ(button->GetLabel().ToStdWstring(), label);
    }
}

// The operator ticks "ТЕЛМ", presses "Выбрать все" twice and clears the encryption; "Экспорт"
// shows the confirmation, "Подтвердить" ends both, the export dialog with 5100.
TEST_F(LirsExportDialogTest, SelectAllNeverClearsAndAConfirmationEndsWithOk)
{
    VLIRS_ExportDialog dialog(nullptr, files);
    VTestPicture exportPicture;
    VTestPicture confirmationPicture;
    // The confirmation has ended when RunModal returns, so the second step copies its texts,
    // colours and picture into these locals for the checks at the end.
    std::vector<std::vector<std::wstring>> shownRows;
    bool redCarId = false;
    const int result = RunModal(
        dialog,
        {[&] {
             if (!WaitForPainted(dialog))
                 return true;
             // Index 2 is "ТЕЛМ". The picture thus shows one tick, and "Выбрать все" starts from a
             // partial choice.
             dialog.GetPartList()->Check(2);
             // The pointer off the list, which would light the item under it.
             MovePointerTo(dialog.GetScreenRect().GetBottomRight() + wxPoint(40, 40));
             exportPicture = GrabPainted(dialog);
             wxWindow& selectAll = *dialog.FindWindow(wxID_SELECTALL);
             Click(selectAll);
             WaitFor([&] { return !dialog.NothingChosen() && Checked(dialog) == std::vector<bool>(8, true); },
                     "every part ticked");
             Click(selectAll);
             // Waiting for eight ticks would succeed at once, as they are there already. The flush
             // lets the second click take effect first, so a button that toggles would be noticed.
             FlushWindows();
             EXPECT_EQ(Checked(dialog), std::vector<bool>(8, true));
             Click(*dialog.GetEncryptionBox());
             WaitFor([&] { return !dialog.UseEncryption(); }, "the encryption cleared");
             // Opens the confirmation. The step is over without waiting for it; finding it is the
             // next step's task.
             Click(*dialog.FindWindow(wxID_OK));
             return true;
         },
         [&] {
             VConfirmation* confirmation = ShownConfirmation();
             if (!confirmation || !WaitForPainted(*confirmation))
                 return false;
             const wxGrid& grid = *confirmation->GetGrid();
             for (int r = 0; r < grid.GetNumberRows(); ++r)
             {
                 shownRows.emplace_back();
                 for (int c = 0; c < grid.GetNumberCols(); ++c)
                     shownRows.back().push_back(grid.GetCellValue(r, c).ToStdWstring());
             }
             // Column 3 is the car id. Row 1 shows ВАГ1 from the options and has to be pure red,
             // row 0 shows V9 and must not be, so colouring the whole column would fail.
             redCarId = grid.GetCellBackgroundColour(1, 3) == wxColour(255, 0, 0) &&
                        grid.GetCellBackgroundColour(0, 3) != wxColour(255, 0, 0);
             confirmationPicture = GrabPainted(*confirmation);
             Click(*confirmation->FindWindow(wxID_YES));
             return true;
         }});
    EXPECT_EQ(result, wxID_OK);
    EXPECT_EQ(Checked(dialog), std::vector<bool>(8, true));
    EXPECT_FALSE(dialog.NothingChosen());
    EXPECT_FALSE(dialog.UseEncryption());
    // The third row mixes its origins: name and id come from the trip, the vendor from the options
    // because it was written empty.
    const std::vector<std::vector<std::wstring>> expected = {
        {L"first.t6f", L"ЛАД МИРАЛЕКС", L"ПС-1", L"V9", L"ППР", L"Радиоавионика", L"стандарт"},
        {L"second.t6f", L"РАДИОАВИОНИКА", L"ВПС опций", L"ВАГ1", L"ППР", L"Радиоавионика", L"стандарт"},
        {L"third.t6f", L"РАДИОАВИОНИКА", L"ПС-3", L"C3", L"ППР", L"Радиоавионика", L"стандарт"},
    };
    EXPECT_EQ(shownRows, expected);
    EXPECT_TRUE(redCarId);
    EXPECT_TRUE(MatchesGolden(exportPicture, UiGolden("lirsexportdialog.png"), TEXT_PICTURE));
    EXPECT_TRUE(MatchesGolden(confirmationPicture, UiGolden("settingsconfirmation.png"), TEXT_PICTURE));
}

// "Отмена" of the confirmation ends the export dialog with 5101; an empty choice confirmed ends it
// with 5100 and NothingChosen, on which the caller refuses.
TEST_F(LirsExportDialogTest, TheConfirmationDecides)
{
    // Each answer gets a new export dialog in which nothing is ticked.
    const auto run = [this](int answer) {
        VLIRS_ExportDialog dialog(nullptr, files);
        const int result = RunModal(dialog, {[&] {
                                                 Press(dialog, wxID_OK);
                                                 return true;
                                             },
                                             [&] {
                                                 VConfirmation* confirmation = ShownConfirmation();
                                                 if (!confirmation)
                                                     return false;
                                                 Press(*confirmation, answer);
                                                 return true;
                                             }});
        EXPECT_TRUE(dialog.NothingChosen());
        EXPECT_EQ(ShownConfirmation(), nullptr);
        return result;
    };
    EXPECT_EQ(run(wxID_CANCEL), wxID_CANCEL);
    EXPECT_EQ(run(wxID_YES), wxID_OK);
}

TEST_F(LirsExportDialogTest, TheConfirmationIsReadOnlyWithoutRowLabels)
{
    // Built directly from the file list and never shown, so the grid has to be filled by the
    // constructor.
    VConfirmation confirmation(nullptr, files);
    EXPECT_EQ(confirmation.GetTitle(), L"Подтвердите настройки экспорта");
    EXPECT_FALSE(confirmation.GetWindowStyleFlag() & wxRESIZE_BORDER);
    wxGrid& grid = *confirmation.GetGrid();
    // Fatal, like the check of the columns, because the loop reads labels by column number. The
    // rows are the fixture's three files.
    ASSERT_EQ(grid.GetNumberRows(), 3);
    ASSERT_EQ(grid.GetNumberCols(), 7);
    const std::vector<std::wstring> labels = {L"Имя файла",        L"Производитель", L"Название ВПС",
                                              L"ID вагона",        L"Источник ШК",   L"Источник зазоров",
                                              L"Источник температуры"};
    for (int c = 0; c < 7; ++c)
        EXPECT_EQ(grid.GetColLabelValue(c).ToStdWstring(), labels[c]);
    EXPECT_FALSE(grid.IsEditable());
    EXPECT_EQ(grid.GetRowLabelSize(), 0);
    EXPECT_EQ(grid.GetSelectionMode(), wxGrid::wxGridSelectRows);
    EXPECT_FALSE(grid.CanDragColSize(0));
    EXPECT_FALSE(grid.CanDragRowSize(0));
    // A pen of width 0 draws no frame around the current cell; wxGrid has a separate width for
    // read-only cells.
    EXPECT_EQ(grid.GetCellHighlightPenWidth(), 0);
    EXPECT_EQ(grid.GetCellHighlightROPenWidth(), 0);
    for (const auto& [id, label] : std::vector<std::pair<int, std::wstring>>{{5103, L"Подтвердить"}, {5101, L"Отмена"}})
    {
        wxWindow* button = confirmation.FindWindow(id);
        ASSERT_NE(button, nullptr) << id;
        EXPECT_EQ(button->GetLabel().ToStdWstring(), label);
    }
}
