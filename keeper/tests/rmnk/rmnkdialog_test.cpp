/*
 * Opens the import dialog on a private database copy and a throwaway package folder, works it with
 * real clicks and compares what it shows with what it hands to the run. The dialog has its lists
 * and default length as soon as it is constructed, so a test prepares the package, the database
 * and any log capture before calling Open. Interactive steps run inside the modal loop and must
 * end it with a button, whose id comes back as the result. Message boxes go to a recorder, whose
 * list shows both what was asked and that nothing else was. The last test skips the modal loop and
 * runs the import itself, holding it still to picture the progress window.
 */
#include "keeper/rmnk/rmnkimportdialog.h"

#include "baselib/log/log.h"
#include "baselib/progress/progresswindow.h"
#include "baselib/tests/fixtures/wxtestapp.h"
#include "calclib/tests/fixtures/aprinfodatabase.h"
#include "calclib/tests/fixtures/debuglogcapture.h"
#include "dblib/connection/database.h"
#include "dblib/tests/fixtures/schematables.h"
#include "dblib/tests/fixtures/testdatabase.h"
#include "grlib/tests/fixtures/goldenpicture.h"
#include "keeper/tests/fixtures/rmnkpackage.h"
#include "keeper/tests/imports/keepergolden.h"
#include "keeper/tests/imports/packagefolder.h"
#include "uilib/messages/messagebox.h"
#include "uilib/tests/fixtures/buttonpress.h"
#include "uilib/tests/fixtures/messageboxrecorder.h"
#include "uilib/tests/fixtures/modalguard.h"
#include "uilib/tests/fixtures/screenshot.h"

#include <gtest/gtest.h>

#include <wx/checkbox.h>
#include <wx/checklst.h>
#include <wx/combobox.h>
#include <wx/msgdlg.h>
#include <wx/stattext.h>
#include <wx/timer.h>

#include <atomic>
#include <chrono>
#include <future>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace {

// These ids must match the ones the dialog gives its buttons. FindWindow returns null for an id it
// does not know, and the tests dereference the result at once.
constexpr int CANCEL_ID = 5101;
constexpr int INVERT_ID = 5037;
const std::wstring NOTHING_CHECKED = L"Необходимо выбрать типы загружаемых данных.";

// The order is part of the check, since tests address entries by position: 0 is the first, 12 the
// bolt holes ("Диаметр отверстий в рельсах") and 16 the last of the seventeen.
const std::vector<std::wstring> ENTRIES = {
    L"Направления", L"Пути", L"Нестандартные километры", L"Административная структура",
    L"Искусственные сооружения", L"Станции", L"Стрелки", L"Скорости", L"Тип шпал",
    L"Участки с левой рихтовочной нитью", L"Категория пути", L"Тип скреплений", L"Диаметр отверстий в рельсах",
    L"Бесстыковой путь", L"Тип рельсов", L"Ремонты", L"Точки излома кривых"};

// Takes the read-only container base that wxWidgets list and choice controls share, so one helper
// reads the check list, the way box and the length box alike.
std::vector<std::wstring> Items(const wxItemContainerImmutable& control)
{
    std::vector<std::wstring> items;
    for (unsigned int item = 0; item < control.GetCount(); ++item)
        items.push_back(control.GetString(item).ToStdWstring());
    return items;
}

std::size_t CheckedCount(const wxCheckListBox& list)
{
    std::size_t count = 0;
    for (unsigned int item = 0; item < list.GetCount(); ++item)
        count += list.IsChecked(item) ? 1 : 0;
    return count;
}

// The dialog over a private copy of the fixture database (road "17", direction "90001" with ways
// "1" and "2") and a package folder of the test's own; every box answered by the recorder.
class RmnkImportDialogTest : public ::testing::Test
{
protected:
    void SetUp() override { SLEDIX_START_WINDOW_TEST(); }

    // A way table in parts of two rows: a pair repeated across the parts, direction "10" written
    // after "9", and a row without its way code.
    static void WriteWays(const std::wstring& into, const std::string& fileName = "WAY",
                          VRmnkPartBreak fault = VRmnkPartBreak::NONE)
    {
        // Five rows in parts of two give three parts: rows 1-2, 3-4 and 5. The pair 9/1 then
        // repeats from part one in part two, and 10/2 from part one in part three, so duplicates
        // can only be dropped by comparing across parts. Three distinct pairs remain, one of them
        // without a way code.
        VRmnkPackageTable ways;
        ways.table = "WAY";
        ways.fileName = fileName;
        ways.partRows = 2;
        ways.fault = fault;
        // The break, when a test asks for one, goes into part 0, the first part of the table. With
        // NONE this number has no effect.
        ways.faultPart = 0;
        ways.rows = {{{"up_nom", L"9"}, {"nom", L"1"}},  {{"up_nom", L"10"}, {"nom", L"2"}},
                     {{"up_nom", L"9"}, {"nom", L"1"}},  {{"up_nom", L"10"}},
                     {{"up_nom", L"10"}, {"nom", L"2"}}};
        VRmnkPackage package;
        package.tables = {ways};
        WriteRmnkPackage(into, package);
    }
    // Fills the folder that Open() uses by default. Call it before Open: the way list is already
    // complete when the constructor returns.
    void WriteWays() const { WriteWays(folder.GetPath()); }

    // The dialog has no parent window and belongs to the returned pointer, so it is gone at the
    // end of the test body, before the recorder, the database copy and the folder of the fixture
    // are destroyed.
    std::unique_ptr<VImportFromBPDRMNK> Open(const std::shared_ptr<VIBDatabase>& database,
                                             const std::wstring& packageFolder)
    {
        return std::make_unique<VImportFromBPDRMNK>(nullptr, database, packageFolder);
    }
    std::unique_ptr<VImportFromBPDRMNK> Open(const std::wstring& packageFolder)
    {
        // The connection is requested when the dialog is opened, so statements given to copy.Run
        // beforehand are what the dialog finds.
        return Open(copy.Connect(), packageFolder);
    }
    std::unique_ptr<VImportFromBPDRMNK> Open() { return Open(folder.GetPath()); }
    std::unique_ptr<VImportFromBPDRMNK> Open(const std::shared_ptr<VIBDatabase>& database)
    {
        return Open(database, folder.GetPath());
    }

    // Declared first, so it is constructed before the database copy and the folder and destroyed
    // after them. Questions are answered Yes unless a test sets another answer.
    VMessageBoxRecorder boxes{wxYES};
    VAprinfoTestDatabaseCopy copy;
    VPackageFolder folder;
};

} // namespace

// Checks the untouched dialog first, then its picture with one way chosen. Opening and cancelling
// must raise no message box.
TEST_F(RmnkImportDialogTest, OffersTheSeventeenKindsCheckedTheLengthAndThePackagesWays)
{
    WriteWays();
    const auto dialog = Open();
    EXPECT_EQ(dialog->GetTitle(), L"Импорт из БПД РМНК");
    EXPECT_EQ(Items(*dialog->GetEntityList()), ENTRIES);
    EXPECT_EQ(CheckedCount(*dialog->GetEntityList()), ENTRIES.size());
    EXPECT_FALSE(dialog->GetClearWaysBox()->GetValue());
    EXPECT_FALSE(dialog->GetClearDataBox()->GetValue());
    EXPECT_EQ(dialog->GetClearWaysBox()->GetLabel(), L"Очищать направления-пути перед импортом");
    EXPECT_EQ(dialog->GetClearDataBox()->GetLabel(), L"Очищать данные перед импортом");
    // Only these two lengths can be picked from the list. A stored length outside them is the
    // subject of a later test.
    EXPECT_EQ(Items(*dialog->GetKmLengthBox()), (std::vector<std::wstring>{L"0", L"1000"}));
    EXPECT_EQ(dialog->GetKmLengthBox()->GetValue(), L"1000");

    // One entry per pair, sorted as text, the missing way code read as "NULL".
    EXPECT_EQ(dialog->GetWayList(),
              (std::vector<VWayPair>{{"10", "2"}, {"10", "NULL"}, {"9", "1"}}));
    // The three fixed choices come first, so a pair's position is its index in GetWayList plus
    // three: 9/1 has index 2 and stands at 5. Text order puts "10" before "9", and the digit "2"
    // before the letters of "NULL".
    EXPECT_EQ(Items(*dialog->GetWayBox()),
              (std::vector<std::wstring>{L"Все направления-пути", L"Только главные", L"Только станционные",
                                         L"10 - 2", L"10 - NULL", L"9 - 1"}));
    EXPECT_EQ(dialog->GetWayBox()->GetSelection(), 0);

    // The steps run while the dialog is modal. The click on cancel at the end is what lets
    // ShowModal return.
    const int result = RunModalSteps(*dialog, {[&] {
        dialog->GetWayBox()->SetSelection(5);
        // A pointer resting on a control could draw it highlighted and change the picture, so it
        // is moved away before the grab.
        ASSERT_TRUE(MovePointerOffTheWindows());
        EXPECT_TRUE(MatchesGolden(GrabPainted(*dialog), KeeperGolden("rmnkimport_dialog.png"), TEXT_PICTURE));
        ClickWithMouse(*dialog->FindWindow(CANCEL_ID));
    }});
    EXPECT_EQ(result, wxID_CANCEL);
    EXPECT_TRUE(boxes.GetBoxes().empty()) << boxes.Texts();
}

// The way table is looked for without regard to case; one that is missing or not a package table
// leaves the three fixed choices.
TEST_F(RmnkImportDialogTest, WithoutAReadableWayTableOnlyTheFixedChoicesAreOffered)
{
    const std::vector<std::wstring> fixed = {L"Все направления-пути", L"Только главные", L"Только станционные"};
    // The folder is still empty here, so there is no way table at all. The temporary dialog lives
    // until the end of the full expression, which keeps the control valid while Items reads it.
    EXPECT_EQ(Items(*Open()->GetWayBox()), fixed);

    // A folder of its own for each variant keeps the "WAY" and "way" files from meeting in one
    // place.
    const VPackageFolder lowerCase;
    WriteWays(lowerCase.GetPath(), "way");
    EXPECT_EQ(Open(lowerCase.GetPath())->GetWayList().size(), 3u);

    // The table is present under the right name this time, but its first part has another root
    // element. The dialog must treat it like a missing table and say nothing.
    const VPackageFolder otherRoot;
    WriteWays(otherRoot.GetPath(), "WAY", VRmnkPartBreak::OTHER_ROOT);
    EXPECT_EQ(Items(*Open(otherRoot.GetPath())->GetWayBox()), fixed);
    EXPECT_TRUE(boxes.GetBoxes().empty()) << boxes.Texts();
}

TEST_F(RmnkImportDialogTest, InvertingUnchecksEveryKindAndASecondTimeChecksThemAgain)
{
    const auto dialog = Open();
    // 99 is neither 0 nor 17, so a step that never ran fails both comparisons below instead of
    // passing by accident.
    std::size_t once = 99;
    std::size_t twice = 99;
    const int result = RunModalSteps(*dialog, {[&] {
        ClickWithMouse(*dialog->FindWindow(INVERT_ID));
        once = CheckedCount(*dialog->GetEntityList());
        ClickWithMouse(*dialog->FindWindow(INVERT_ID));
        twice = CheckedCount(*dialog->GetEntityList());
        ClickWithMouse(*dialog->FindWindow(CANCEL_ID));
    }});
    EXPECT_EQ(result, wxID_CANCEL);
    EXPECT_EQ(once, 0u);
    EXPECT_EQ(twice, ENTRIES.size());
}

// Inverting a partial choice swaps it entry by entry.
TEST_F(RmnkImportDialogTest, InvertingSwapsEachEntry)
{
    // All entries start checked. Clearing the first and the last and inverting must leave exactly
    // those two checked, which tells a swap of each entry from a plain "check all" or "uncheck
    // all" and covers both ends of the list.
    const auto dialog = Open();
    dialog->GetEntityList()->Check(0, false);
    dialog->GetEntityList()->Check(16, false);
    // The dialog is not run modally in this test, so the button is pressed from code rather than
    // clicked with the mouse.
    Press(*dialog, INVERT_ID);
    std::vector<unsigned int> checked;
    for (unsigned int item = 0; item < dialog->GetEntityList()->GetCount(); ++item)
        if (dialog->GetEntityList()->IsChecked(item))
            checked.push_back(item);
    EXPECT_EQ(checked, (std::vector<unsigned int>{0, 16}));
}

// One inversion clears all seventeen entries, which is the quickest way to an empty choice. Import
// must then show one box and leave the modal loop running, so only the later cancel ends it.
TEST_F(RmnkImportDialogTest, WithNothingCheckedTheImportAsksForAChoiceAndTheDialogStays)
{
    const auto dialog = Open();
    bool stayed = false;
    const int result = RunModalSteps(*dialog, {[&] {
        ClickWithMouse(*dialog->FindWindow(INVERT_ID));
        ClickWithMouse(*dialog->FindWindow(RMNK_IMPORT_ID));
        // Read straight after the click and before cancel, the only moment when it tells whether
        // the import button closed the dialog.
        stayed = dialog->IsModal();
        ClickWithMouse(*dialog->FindWindow(CANCEL_ID));
    }});
    EXPECT_EQ(result, wxID_CANCEL);
    EXPECT_TRUE(stayed);
    ASSERT_EQ(boxes.GetBoxes().size(), 1u) << boxes.Texts();
    EXPECT_EQ(boxes.GetBoxes()[0].text, NOTHING_CHECKED);
    EXPECT_EQ(boxes.GetBoxes()[0].caption, MESSAGE_CAPTION);
    // Compared as a whole, so an added icon or a second button would fail here too.
    EXPECT_EQ(boxes.GetBoxes()[0].style, wxOK);
    EXPECT_EQ(boxes.GetBoxes()[0].parent, dialog.get());
}

// The way box's position gives the mode of the run: the fixed three, then the pairs in order.
TEST_F(RmnkImportDialogTest, TheChosenWayEntryGivesTheModeAndTheWay)
{
    WriteWays();
    struct Case
    {
        int position;
        VRmnkWayMode mode;
        std::wstring direction;
        std::wstring way;
    };
    // Positions 0 to 2 carry no codes. From 3 on the pair is found by subtracting the three fixed
    // entries: 3 gives index 0, 10/2, and 5 gives index 2, 9/1.
    const Case cases[] = {{0, VRmnkWayMode::ALL, L"", L""},
                          {1, VRmnkWayMode::MAIN, L"", L""},
                          {2, VRmnkWayMode::STATION, L"", L""},
                          {3, VRmnkWayMode::CHOSEN, L"10", L"2"},
                          {5, VRmnkWayMode::CHOSEN, L"9", L"1"}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.position);
        // A new dialog for each case, so neither the selection nor the context of the previous
        // case carries over.
        const auto dialog = Open();
        dialog->GetWayBox()->SetSelection(c.position);
        const int result = RunModalSteps(*dialog, {[&] { ClickWithMouse(*dialog->FindWindow(RMNK_IMPORT_ID)); }});
        EXPECT_EQ(result, RMNK_IMPORT_ID);
        // A reference into the dialog, valid only while the dialog lives. It is read after the
        // import button has ended the modal loop.
        const VRmnkImportContext& context = dialog->GetContext();
        EXPECT_EQ(context.wayMode, c.mode);
        EXPECT_EQ(context.wayDirectionCode, c.direction);
        EXPECT_EQ(context.wayCode, c.way);
        EXPECT_FALSE(context.clearWays);
        EXPECT_FALSE(context.clearData);
    }
    EXPECT_TRUE(boxes.GetBoxes().empty()) << boxes.Texts();
}

// Checking a clearing box asks to be sure: it stays checked, and the run clears, only on Yes;
// unchecking asks nothing.
TEST_F(RmnkImportDialogTest, ACheckedClearingBoxStaysOnlyWhenConfirmed)
{
    struct Case
    {
        bool ways;
        int answer;
    };
    // Both boxes with both answers. The recorder is shared by the four cases, so it is emptied at
    // the start of each one or the counts below would add up.
    for (const Case c : {Case{true, wxYES}, Case{true, wxNO}, Case{false, wxYES}, Case{false, wxNO}})
    {
        SCOPED_TRACE(std::to_string(c.ways) + " " + std::to_string(c.answer));
        boxes.Clear();
        boxes.SetAnswer(c.answer);
        const auto dialog = Open();
        wxCheckBox& box = c.ways ? *dialog->GetClearWaysBox() : *dialog->GetClearDataBox();
        bool checkedAfterQuestion = false;
        std::size_t questions = 0;
        // With Yes: the first click asks and stays checked, the second unchecks silently, the
        // third asks again, which makes two questions and a checked box. With No: the first click
        // asks and the box falls back, the inner clicks are skipped, and one question remains.
        const int result = RunModalSteps(*dialog, {[&] {
            ClickWithMouse(box);
            checkedAfterQuestion = box.GetValue();
            questions = boxes.GetBoxes().size();
            if (box.GetValue())
            {
                ClickWithMouse(box);
                ClickWithMouse(box);
            }
            ClickWithMouse(*dialog->FindWindow(RMNK_IMPORT_ID));
        }});
        EXPECT_EQ(result, RMNK_IMPORT_ID);
        const bool confirmed = c.answer == wxYES;
        EXPECT_EQ(checkedAfterQuestion, confirmed);
        EXPECT_EQ(questions, 1u);
        // Unchecked without a question, checked again with the second one.
        ASSERT_EQ(boxes.GetBoxes().size(), confirmed ? 2u : 1u) << boxes.Texts();
        for (const VMessageBox& question : boxes.GetBoxes())
        {
            // The two boxes ask different questions, so the text shows that the question belongs
            // to the box that was clicked.
            EXPECT_NE(question.text.find(c.ways ? L"Направления и пути" : L"Данные путей"), std::wstring::npos)
                << boxes.Texts();
            EXPECT_NE(question.style & wxYES_NO, 0) << question.style;
        }
        // Confirming one box must set only its own flag; the other flag stays false in all four
        // cases.
        EXPECT_EQ(dialog->GetContext().clearWays, c.ways && confirmed);
        EXPECT_EQ(dialog->GetContext().clearData, !c.ways && confirmed);
    }
}

// The length the run writes: the one chosen, or the stored one the box cannot show when the user
// left it alone.
TEST_F(RmnkImportDialogTest, TheRunTakesTheCheckedKindsAndTheLength)
{
    // 750 is not one of the offered lengths "0" and "1000", so the box has no selection while the
    // stored value still has to reach the run. The update comes before Open because the dialog
    // reads the length when it opens.
    copy.Run({"update srv_options set default_km_length = 750"});
    {
        // The block ends the first dialog before the second one is opened on the same database.
        const auto dialog = Open();
        EXPECT_EQ(dialog->GetKmLengthBox()->GetSelection(), wxNOT_FOUND);
        dialog->GetEntityList()->Check(12, false);
        const VRmnkRunChoices choices = dialog->GetChoices();
        EXPECT_EQ(choices.kmLength, L"750");
        // The flags follow the order of the entries, so only position 12, unchecked above, is
        // false.
        for (std::size_t item = 0; item < choices.checked.size(); ++item)
            EXPECT_EQ(choices.checked[item], item != 12) << item;
    }
    // An explicit choice wins over the stored 750: the first entry of the box is "0".
    const auto dialog = Open();
    dialog->GetKmLengthBox()->SetSelection(0);
    EXPECT_EQ(dialog->GetChoices().kmLength, L"0");
}

TEST_F(RmnkImportDialogTest, AnEmptyOptionsTableShows1000AndLogsItOnce)
{
    copy.Run({"delete from srv_options"});
    // Must exist before the dialog, since the message is written while the dialog opens. The lines
    // are compared after GetChoices, so a second message from there would also fail.
    const VDebugLogCapture log;
    const auto dialog = Open();
    EXPECT_EQ(dialog->GetKmLengthBox()->GetValue(), L"1000");
    EXPECT_EQ(dialog->GetChoices().kmLength, L"1000");
    EXPECT_EQ(log.LinesOf(LOG_LEVEL_ERROR),
              (std::vector<std::wstring>{
                  L"В настройках БД отсутствует длина километра по-умолчанию. Установлено значение 1000 м."}));
    EXPECT_TRUE(boxes.GetBoxes().empty()) << boxes.Texts();
}

// A database that cannot give the length: the failure shown under "Ошибка", "1000" kept, the
// dialog usable.
TEST_F(RmnkImportDialogTest, AFailedLengthReadIsShownAnd1000Kept)
{
    // Only the direction and way tables are created, so reading the length from srv_options fails
    // in the database itself. This differs from an empty options table: the failure is shown in a
    // box, while the missing row is only logged.
    const VTestDatabase empty;
    empty.Run(SchemaTableStatements({"adm_direction", "adm_way"}));
    const auto dialog = Open(empty.Connect());
    EXPECT_EQ(dialog->GetKmLengthBox()->GetValue(), L"1000");
    ASSERT_EQ(boxes.GetBoxes().size(), 1u) << boxes.Texts();
    EXPECT_EQ(boxes.GetBoxes()[0].caption, L"Ошибка");
    const int result = RunModalSteps(*dialog, {[&] { ClickWithMouse(*dialog->FindWindow(RMNK_IMPORT_ID)); }});
    EXPECT_EQ(result, RMNK_IMPORT_ID);
}

namespace {

// The run of the dialog with only the bolt holes checked, held at its first row until the test has
// seen the progress window of the step.
class RmnkImportProgressWindowTest : public RmnkImportDialogTest
{
protected:
    // A section one kilometre long on way 1 of direction "90001", which the database copy already
    // holds. BoltHoles(10, ...) runs from km 10 m 0 to km 11 m 0, and BoltHoles(11, ...) starts
    // where it ends.
    static VRmnkPackageRow BoltHoles(int km, const wchar_t* type)
    {
        return {{"up_nom", L"90001"}, {"put_nom", L"1"},        {"begin_km", std::to_wstring(km)}, {"begin_m", L"0"},
                {"end_km", std::to_wstring(km + 1)}, {"end_m", L"0"}, {"type", type}};
    }

    // The progress window open now, and the texts of its lines.
    static VProgressWindow* ProgressWindow()
    {
        // wxWidgets keeps hidden top-level windows in this list as well, so only a shown one
        // counts. Null means that no progress window is on the screen.
        for (wxWindow* window : wxTopLevelWindows)
            if (auto* progress = dynamic_cast<VProgressWindow*>(window); progress != nullptr && progress->IsShown())
                return progress;
        return nullptr;
    }
    // Returns the first static text among the children. Lines walks the children in the same
    // order, so its element 0 is the text of this control.
    static const wxStaticText* StepLine(const wxWindow& window)
    {
        for (const wxWindow* child : window.GetChildren())
            if (const auto* text = dynamic_cast<const wxStaticText*>(child))
                return text;
        return nullptr;
    }
    static std::vector<std::wstring> Lines(const wxWindow& window)
    {
        std::vector<std::wstring> lines;
        for (const wxWindow* child : window.GetChildren())
            if (const auto* text = dynamic_cast<const wxStaticText*>(child))
                lines.push_back(text->GetLabelText().ToStdWstring());
        return lines;
    }
};

} // namespace

// The import is stopped in its first period lookup, a timer on the window's side takes title,
// lines and picture, and then lets the run go on. Holding the step makes the counter stand at 0 of
// 2 rows however fast the machine is.
TEST_F(RmnkImportProgressWindowTest, TheWindowShowsTheRunningStepAndTheWholeRun)
{
    VRmnkPackage package;
    package.tables = {{"NAKL", "", {BoltHoles(10, L"0"), BoltHoles(11, L"1")}}};
    WriteRmnkPackage(folder.GetPath(), package);
    const auto dialog = Open();
    for (unsigned int item = 0; item < ENTRIES.size(); ++item)
        dialog->GetEntityList()->Check(item, item == 12);

    // The step waits in its first period lookup until the window was taken.
    std::promise<void> release;
    // A shared future can be copied into the callback and waited on repeatedly. Once the promise
    // is set, the lookups of later rows pass without stopping.
    const std::shared_future<void> released = release.get_future().share();
    std::atomic<bool> waiting{false};
    VRmnkImportContext& context = dialog->GetContext();
    // The original function is copied into "real" before the assignment replaces it, so the lookup
    // still does its work after the wait. The wait blocks its thread, while the release comes from
    // a timer handler; the two must therefore run on different threads, which is why the flag is
    // atomic.
    context.periodProcessing = [&waiting, released, real = context.periodProcessing](
                                   VSrvReporter& journal, const std::wstring& direction, const std::wstring& way,
                                   const std::string& table, VIBTransaction& in, std::wstring& id) {
        waiting.store(true);
        released.wait();
        return real(journal, direction, way, table, in, id);
    };

    std::wstring title;
    std::vector<std::wstring> lines;
    VTestPicture picture;
    bool taken = false;
    // If the window never shows its counter, the timer releases the step after 20 seconds anyway.
    // The test then fails on "taken" instead of waiting for ever.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    wxTimer watch;
    watch.Bind(wxEVT_TIMER, [&](wxTimerEvent&) {
        VProgressWindow* window = waiting.load() ? ProgressWindow() : nullptr;
        // The window can exist before its text is complete. Both lines must be there and the first
        // must contain the " из " of its counter, as in "0% (0 из 2)".
        const bool counting = window != nullptr && Lines(*window).size() == 2 &&
                              Lines(*window)[0].find(L" из ") != std::wstring::npos;
        const bool late = std::chrono::steady_clock::now() > deadline;
        if (!counting && !late)
            return;
        // Stopped before anything else, so no later tick can reach set_value again; setting a
        // promise twice throws.
        watch.Stop();
        if (counting)
        {
            taken = true;
            title = window->GetTitle().ToStdWstring();
            lines = Lines(*window);
            // The screen, not a paint event: the step's line is drawn by the run's own updates.
            const wxStaticText* line = StepLine(*window);
            WaitForScreen(
                *window, [&](const VTestPicture& shown) { return DarkPixels(shown, *window, *line) > 100; },
                "the step's line on the screen");
            ASSERT_TRUE(MovePointerOffTheWindows());
            picture = GrabScreenWhenStill(wxRect(window->ClientToScreen(wxPoint(0, 0)), window->GetClientSize()));
        }
        // Reached with the picture taken or after the deadline. Releasing earlier would let the
        // counter move on during the grab.
        release.set_value();
    });
    watch.Start(20);

    VRmnkRunUser user;
    user.pollInterval = std::chrono::milliseconds(10);
    user.elapsedSeconds = [] { return std::int64_t{5}; };
    user.updateIndexStatistics = [](const std::shared_ptr<VIBDatabase>&) {};
    // Returns only when the import has ended, so the timer has to fire while this call is still in
    // progress.
    EXPECT_EQ(dialog->RunImport(user), VRmnkRunOutcome::COMMITTED) << boxes.Texts();
    watch.Stop();

    ASSERT_TRUE(taken) << "the progress window of the step did not appear";
    EXPECT_EQ(title, L"Импорт данных из БПД РМНК");
    // The step's line counts the two rows of the package. None is finished, because the first is
    // held in its lookup.
    EXPECT_EQ(lines, (std::vector<std::wstring>{L"Импорт диаметров отверстий в рельсах: 0% (0 из 2)", L"Всего:"}));
    EXPECT_TRUE(MatchesGolden(picture, KeeperGolden("rmnkimport_progress.png"), TEXT_PICTURE));
    // The progress window must be gone once the run is over, leaving the results box as the last
    // thing shown.
    EXPECT_EQ(ProgressWindow(), nullptr);
    ASSERT_FALSE(boxes.GetBoxes().empty());
    EXPECT_EQ(boxes.GetBoxes().back().caption, L"Результаты импорта");
    EXPECT_NE(boxes.GetBoxes().back().text.find(L"диаметров отверстий: 2 из 2"), std::wstring::npos)
        << boxes.Texts();
}
