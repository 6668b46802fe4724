/*
 * Operates the comparison dialog as a user would and checks its lists, the choice it stores and
 * the result page it opens. The fixture supplies a small database and a package folder, and the
 * dialog merges the ways of both while it is being built, so a case changes them before making the
 * dialog. Helpers set a control and then send the matching event, and modal runs take steps that
 * are carried out while the dialog is open. A recorder collects the message boxes for checking.
 * The last two cases run a comparison through to its preview page.
 */
#include "keeper/imports/vektoncomparedialog.h"

#include "baselib/tests/fixtures/wxtestapp.h"
#include "baselib/text/strlib.h"
#include "calclib/tests/fixtures/aprinfodatabase.h"
#include "dblib/connection/transaction.h"
#include "dblib/tests/fixtures/testdatabase.h"
#include "grlib/tests/fixtures/goldenpicture.h"
#include "keeper/imports/vektoncomparator.h"
#include "keeper/tests/imports/keepergolden.h"
#include "keeper/tests/imports/packagefolder.h"
#include "keeper/tests/imports/previewpage.h"
#include "uilib/messages/messagebox.h"
#include "uilib/tests/fixtures/buttonpress.h"
#include "uilib/tests/fixtures/messageboxrecorder.h"
#include "uilib/tests/fixtures/modalguard.h"
#include "uilib/tests/fixtures/screenshot.h"

#include <gtest/gtest.h>

#include <wx/checklst.h>
#include <wx/combobox.h>
#include <wx/msgdlg.h>
#include <wx/timer.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <thread>
#include <vector>

namespace
{

const std::wstring NOTHING_CHECKED = L"Необходимо выбрать типы данных для сравнения.";

// Two comparisons of the test (never run here): ids 0 and 5, so that a list position is not
// taken for an id.
void RegisterTwo(VVEKTON_Comparator& comparator)
{
    const VComparisonFunction unused = [](VVEKTON_Comparator&, std::atomic<std::int32_t>&, std::atomic<std::int32_t>&,
                                          std::atomic<bool>& finished, std::int32_t&, std::mutex&,
                                          std::wstring&) { finished = true; };
    // Registered in reverse order on purpose: the list shows id 0 first, so position 1 stands for
    // id 5.
    comparator.Register(5, L"Стрелки", unused);
    comparator.Register(0, L"Нестандартные километры", unused);
}

// Takes the base class that the check list and the combo box have in common, so one helper reads
// both.
std::vector<std::wstring> Items(const wxItemContainerImmutable& control)
{
    std::vector<std::wstring> items;
    for (unsigned int i = 0; i < control.GetCount(); ++i)
        items.push_back(control.GetString(i).ToStdWstring());
    return items;
}

// The user picks an item of the way box.
void ChooseWayItem(wxComboBox& box, int item)
{
    // In wxWidgets SetSelection changes the control without sending an event, so the event of a
    // user's pick is built by hand below. Without it the dialog would not hear of the choice.
    box.SetSelection(item);
    wxCommandEvent event(wxEVT_COMBOBOX, box.GetId());
    event.SetEventObject(&box);
    event.SetInt(item);
    // Handled before the call returns, so the caller can check the effect at once.
    box.ProcessWindowEvent(event);
}

// The user clicks an item's check box in the entity list.
void ToggleEntity(wxCheckListBox& list, unsigned int item)
{
    // Check() sends no event either. Each call turns the box over, so a second call for the same
    // item restores it.
    list.Check(item, !list.IsChecked(item));
    wxCommandEvent event(wxEVT_CHECKLISTBOX, list.GetId());
    event.SetEventObject(&list);
    event.SetInt(static_cast<int>(item));
    list.ProcessWindowEvent(event);
}

// A database of the two tables the dialog reads the ways from, direction "90001" with ways "1"
// and "2", and a package folder.
class VektonCompareDialogTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        SLEDIX_START_WINDOW_TEST();
        database.Run({"CREATE TABLE ADM_DIRECTION (ID BIGINT, CODE VARCHAR(16), ENU_DIR_TYPE_ID BIGINT)",
                      "CREATE TABLE ADM_WAY (ID BIGINT, ADM_DIRECTION_ID BIGINT, CODE VARCHAR(16))",
                      "INSERT INTO ADM_DIRECTION VALUES (1, '90001', 1)", "INSERT INTO ADM_WAY VALUES (1, 1, '1')",
                      "INSERT INTO ADM_WAY VALUES (2, 1, '2')"});
        // Connected only after the tables exist and are filled.
        connection = database.Connect();
    }

    // The ways are read while the dialog is built: the package file and changes to the tables have
    // to be in place before this call.
    std::unique_ptr<VCompareVEKTONDialog> MakeDialog()
    {
        return std::make_unique<VCompareVEKTONDialog>(nullptr, connection, transaction, package.GetPath(), RegisterTwo);
    }

    // Declared ahead of the connection, so it is destroyed after it.
    VTestDatabase database;
    std::shared_ptr<VIBDatabase> connection;
    std::shared_ptr<VIBTransaction> transaction = std::make_shared<VIBTransaction>();
    VPackageFolder package;
};

} // namespace

// After three fixed choices the box lists the ways of the database and of Way.xml together, sorted
// and without repeats. 90001 - 1 is in both and appears once, 80002 - 3 comes from the package
// alone and 90001 - 2 from the database alone.
TEST_F(VektonCompareDialogTest, OpensWithEveryEntityCheckedAndTheWaysOfTheData)
{
    package.Write("Way.xml", "<?xml version=\"1.0\"?>\n<WAY_result><way UP_NOM=\"90001\" NOM=\"1\"/>"
                             "<way UP_NOM=\"80002\" NOM=\"3\"/></WAY_result>\n");
    const VMessageBoxRecorder boxes;
    const auto dialog = MakeDialog();
    EXPECT_EQ(dialog->GetTitle().ToStdWstring(), L"Сравнение БД ТОРВ-6 с БПД ВЕКТОН");
    EXPECT_TRUE(dialog->HasFlag(wxRESIZE_BORDER));
    EXPECT_EQ(dialog->FindWindow(wxID_OK)->GetLabel().ToStdWstring(), L"Сравнить");
    EXPECT_EQ(dialog->FindWindow(wxID_CANCEL)->GetLabel().ToStdWstring(), L"Отмена");
    wxCheckListBox& list = *dialog->GetEntityList();
    EXPECT_EQ(Items(list), (std::vector<std::wstring>{L"Нестандартные километры", L"Стрелки"}));
    EXPECT_TRUE(list.IsChecked(0) && list.IsChecked(1));
    const wxComboBox& ways = *dialog->GetWayBox();
    EXPECT_TRUE(ways.HasFlag(wxCB_READONLY));
    EXPECT_EQ(Items(ways), (std::vector<std::wstring>{L"Все направления-пути", L"Только главные", L"Только станционные",
                                                      L"80002 - 3", L"90001 - 1", L"90001 - 2"}));
    EXPECT_EQ(ways.GetSelection(), 0);
    EXPECT_EQ(ways.GetValue().ToStdWstring(), L"Все направления-пути");
    // The types come from the database, so direction 80002, known only from the package, has none.
    EXPECT_EQ(dialog->GetContext().ways.directionTypes, (std::map<std::wstring, std::int16_t>{{L"90001", 1}}));
    // Ids and not list positions, which would be 0 and 1.
    EXPECT_EQ(dialog->GetCheckedEntities(), (std::set<std::int32_t>{0, 5}));
    EXPECT_TRUE(boxes.GetBoxes().empty()) << boxes.Texts();

    dialog->Show();
    // A control under the pointer may be drawn highlighted, which would spoil the comparison with
    // the stored picture.
    ASSERT_TRUE(MovePointerOffTheWindows());
    EXPECT_TRUE(MatchesGolden(GrabPainted(*dialog), KeeperGolden("vekton_compare_dialog.png"), TEXT_PICTURE));
}

// Two attempts within one modal run. The first presses the button with nothing checked and must
// leave the dialog open with a message; the second checks one entity, picks a way and must close
// it with wxID_OK.
TEST_F(VektonCompareDialogTest, NothingCheckedKeepsTheDialogOpenWithTheMessage)
{
    const VMessageBoxRecorder boxes;
    const auto dialog = MakeDialog();
    wxCheckListBox& list = *dialog->GetEntityList();
    bool stayedOpen = false;
    const int result = RunModalSteps(*dialog, {[&] {
                                                   ToggleEntity(list, 0);
                                                   ToggleEntity(list, 1);
                                                   Press(*dialog, wxID_OK);
                                               },
                                               [&] {
                                                   // Recorded inside the step, because the dialog is no
                                                   // longer modal once the run has ended.
                                                   stayedOpen = dialog->IsModal();
                                                   ToggleEntity(list, 1);
                                                   // Items 0 to 2 are the fixed choices and 3 is 90001
                                                   // - 1, so item 4 is 90001 - 2.
                                                   ChooseWayItem(*dialog->GetWayBox(), 4);
                                                   Press(*dialog, wxID_OK);
                                               }});
    EXPECT_TRUE(stayedOpen);
    ASSERT_EQ(boxes.GetBoxes().size(), 1u) << boxes.Texts();
    EXPECT_EQ(boxes.GetBoxes()[0].text, NOTHING_CHECKED);
    EXPECT_EQ(boxes.GetBoxes()[0].caption, MESSAGE_CAPTION);
    // The mask leaves only the button bits, so an icon in the style does not disturb the check.
    EXPECT_EQ(boxes.GetBoxes()[0].style & (wxOK | wxYES_NO | wxCANCEL), wxOK);
    EXPECT_EQ(boxes.GetBoxes()[0].parent, dialog.get());
    EXPECT_EQ(result, wxID_OK);
    const VVektonCompareContext& context = dialog->GetContext();
    EXPECT_EQ(context.WayFilter, 3);
    EXPECT_EQ(context.chosenDirectionCode, L"90001");
    EXPECT_EQ(context.chosenWayCode, L"2");
    // The button stores the way choice but no entities; the checked ones are read from the list,
    // and RunComparison() puts them into the context.
    EXPECT_TRUE(context.chosenEntities.empty());
    EXPECT_EQ(dialog->GetCheckedEntities(), (std::set<std::int32_t>{5}));
}

// Only the compare button carries the way choice into the context. Cancelling after a pair was
// picked, or closing the window, leaves the filter at 0 and both codes empty.
TEST_F(VektonCompareDialogTest, EachWayOfLeavingGivesItsCodeAndChoice)
{
    struct Case
    {
        const char* name;
        std::function<void(VCompareVEKTONDialog&)> leave;
        int result;
        std::int32_t wayFilter;
        std::wstring direction;
        std::wstring way;
    };
    const std::vector<Case> cases = {
        {"Сравнить with the first choice", [](VCompareVEKTONDialog& d) { Press(d, wxID_OK); }, wxID_OK, 0, L"", L""},
        {"Только главные",
         [](VCompareVEKTONDialog& d) {
             ChooseWayItem(*d.GetWayBox(), 1);
             Press(d, wxID_OK);
         },
         wxID_OK, 1, L"", L""},
        {"Только станционные",
         [](VCompareVEKTONDialog& d) {
             ChooseWayItem(*d.GetWayBox(), 2);
             Press(d, wxID_OK);
         },
         wxID_OK, 2, L"", L""},
        {"the lowest pair",
         [](VCompareVEKTONDialog& d) {
             // There is no Way.xml in this case, so the first item after the fixed choices is the
             // database's 90001 - 1.
             ChooseWayItem(*d.GetWayBox(), 3);
             Press(d, wxID_OK);
         },
         wxID_OK, 3, L"90001", L"1"},
        {"Отмена after choosing a pair",
         [](VCompareVEKTONDialog& d) {
             ChooseWayItem(*d.GetWayBox(), 3);
             Press(d, wxID_CANCEL);
         },
         wxID_CANCEL, 0, L"", L""},
        {"the close box", [](VCompareVEKTONDialog& d) { d.Close(); }, wxID_CANCEL, 0, L"", L""},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        const VMessageBoxRecorder boxes;
        // A new dialog for each way of leaving, so no earlier choice can show through.
        const auto dialog = MakeDialog();
        // A leftover of a supposed earlier run: the set is emptied or kept depending on how the
        // dialog is left, and an empty one could not show the difference.
        dialog->GetContext().chosenEntities = {7};
        EXPECT_EQ(RunModalSteps(*dialog, {[&] { c.leave(*dialog); }}), c.result);
        const VVektonCompareContext& context = dialog->GetContext();
        EXPECT_EQ(context.WayFilter, c.wayFilter);
        EXPECT_EQ(context.chosenDirectionCode, c.direction);
        EXPECT_EQ(context.chosenWayCode, c.way);
        // Only "Сравнить" empties the entities of an earlier run.
        EXPECT_EQ(context.chosenEntities.empty(), c.result == wxID_OK);
        EXPECT_TRUE(boxes.GetBoxes().empty()) << boxes.Texts();
    }
}

// A failed query while the dialog is built is reported in one box and does not stop it from
// opening. The ways of the database are missing, but those of the package are still offered, and
// the dialog can be used as usual.
TEST_F(VektonCompareDialogTest, ADatabaseFailureIsShownAndTheDialogOpensWithThePackagesWays)
{
    database.Run({"DROP TABLE ADM_WAY"});
    package.Write("way.XML", "<?xml version=\"1.0\"?>\n<WAY_result><way UP_NOM=\"80002\" NOM=\"3\"/></WAY_result>\n");
    const VMessageBoxRecorder boxes;
    const auto dialog = MakeDialog();
    ASSERT_EQ(boxes.GetBoxes().size(), 1u) << boxes.Texts();
    EXPECT_EQ(boxes.GetBoxes()[0].caption, L"Ошибка");
    // The system's line, the engine's words naming the table under it.
    EXPECT_EQ(boxes.GetBoxes()[0].text, L"Не удалось выполнить запрос.");
    EXPECT_NE(boxes.GetBoxes()[0].details.find(L"ADM_WAY"), std::wstring::npos) << boxes.Texts();
    // The box appears while the dialog is still being built, and no window is given as its parent.
    EXPECT_EQ(boxes.GetBoxes()[0].parent, nullptr);
    // The file was written as way.XML and is still found, so the case of its name does not matter.
    EXPECT_EQ(Items(*dialog->GetWayBox()), (std::vector<std::wstring>{L"Все направления-пути", L"Только главные",
                                                                      L"Только станционные", L"80002 - 3"}));
    EXPECT_EQ(RunModalSteps(*dialog, {[&] { Press(*dialog, wxID_OK); }}), wxID_OK);
}

// With no pairs from either source the fixed choices remain. A package without a way file is no
// error, so no box may appear.
TEST_F(VektonCompareDialogTest, AnEmptyDatabaseWithoutWayFileOffersTheThreeChoicesOnly)
{
    database.Run({"DELETE FROM ADM_WAY", "DELETE FROM ADM_DIRECTION"});
    const VMessageBoxRecorder boxes;
    const auto dialog = MakeDialog();
    EXPECT_EQ(Items(*dialog->GetWayBox()),
              (std::vector<std::wstring>{L"Все направления-пути", L"Только главные", L"Только станционные"}));
    EXPECT_TRUE(boxes.GetBoxes().empty()) << boxes.Texts();
}

TEST_F(VektonCompareDialogTest, TheFixtureDatabaseListsItsWaysOnce)
{
    const VMessageBoxRecorder boxes;
    // Uses the shared fixture database in place of the case's small one, so the list is read from
    // its fuller tables. Only two known ways are looked for, each of which must occur exactly
    // once.
    VCompareVEKTONDialog dialog(nullptr, VAprinfoTestDatabase::Get().Connect(), transaction, package.GetPath(),
                                RegisterTwo);
    const std::vector<std::wstring> items = Items(*dialog.GetWayBox());
    for (const wchar_t* item : {L"90001 - 1", L"90001 - 2"})
        EXPECT_EQ(std::count(items.begin(), items.end(), item), 1) << item;
    EXPECT_TRUE(boxes.GetBoxes().empty()) << boxes.Texts();
}

TEST_F(VektonCompareDialogTest, RunningWithNothingCheckedReturnsAtOnceWithoutAResult)
{
    const VMessageBoxRecorder boxes;
    const auto dialog = MakeDialog();
    ToggleEntity(*dialog->GetEntityList(), 0);
    ToggleEntity(*dialog->GetEntityList(), 1);
    // Called directly and not through the compare button, so the button's message about an empty
    // choice does not appear either.
    dialog->RunComparison();
    EXPECT_TRUE(dialog->GetContext().chosenEntities.empty());
    // The comparator was never started: it has no worker slot.
    EXPECT_EQ(dialog->GetContext().comparator->GetSlotCount(), 0u);
    EXPECT_TRUE(boxes.GetBoxes().empty()) << boxes.Texts();
}

// The checked entity is compared while the program keeps handling its events (a timer of its own
// releases the worker), and the result is shown once the worker has ended.
TEST_F(VektonCompareDialogTest, TheResultShowsOnceTheWorkersEndWhileTheProgramHandlesEvents)
{
    const VMessageBoxRecorder boxes;
    // Set by the timer on the main thread and read by the worker, hence atomic.
    std::atomic<bool> release{false};
    std::atomic<int> switchesCompared{0};
    const auto registration = [&](VVEKTON_Comparator& comparator) {
        comparator.Register(0, L"Нестандартные километры",
                            [&release](VVEKTON_Comparator& self, std::atomic<std::int32_t>&, std::atomic<std::int32_t>&,
                                       std::atomic<bool>& finished, std::int32_t&, std::mutex&, std::wstring&) {
                                // The worker depends on the timer, and the timer on handled
                                // events. If RunComparison() blocked the event loop, the flag
                                // would never be set and the run would not end.
                                while (!release)
                                    std::this_thread::sleep_for(std::chrono::milliseconds(5));
                                // Only the first side is given, so the page has to list this
                                // kilometre as present in the first database alone.
                                self.AddResult({L"90001", L"1", VKmSide{12, 1, 1200, 1199}, std::nullopt});
                                finished = true;
                            });
        comparator.Register(5, L"Стрелки",
                            [&switchesCompared](VVEKTON_Comparator&, std::atomic<std::int32_t>&,
                                                std::atomic<std::int32_t>&, std::atomic<bool>& finished,
                                                std::int32_t&, std::mutex&, std::wstring&) {
                                // Must stay at zero, because this entity is unchecked before the
                                // run.
                                ++switchesCompared;
                                finished = true;
                            });
    };
    VCompareVEKTONDialog dialog(nullptr, connection, transaction, package.GetPath(), registration);
    // Position 1 is the entity with id 5, which leaves only id 0 checked.
    ToggleEntity(*dialog.GetEntityList(), 1);

    int ticks = 0;
    wxTimer ticker;
    ticker.Bind(wxEVT_TIMER, [&](wxTimerEvent&) {
        // With a tick every 20 ms the worker is let go after about 60 ms, so the dialog has to
        // wait through several events.
        if (++ticks == 3)
            release = true;
    });
    ticker.Start(20);
    bool finishedWhenShown = false;
    std::wstring shown;
    // The page is modal and opens inside RunComparison(). The step runs when a dialog with this
    // title is shown, and its EndModal() lets RunComparison() return.
    RunShownModalSteps({{L"Результат сравнения",
                         [&](wxDialog& preview) {
                             // Taken while the page is open: asked after RunComparison() has
                             // returned, the answer would not tell whether the page had waited for
                             // the worker.
                             finishedWhenShown = dialog.GetContext().comparator->IsFinished();
                             shown = ShownText(preview, L"Сравнение БД ТОРВ-6 с БПД ВЕКТОН");
                             preview.EndModal(wxID_CANCEL);
                         }}},
                       [&] { dialog.RunComparison(); });
    // Stopped before the checks, so that no further tick changes the count.
    ticker.Stop();

    EXPECT_GE(ticks, 3);
    EXPECT_TRUE(finishedWhenShown);
    EXPECT_EQ(dialog.GetContext().chosenEntities, (std::set<std::int32_t>{0}));
    // One checked entity gives one worker, whatever the number of hardware threads.
    EXPECT_EQ(dialog.GetContext().workerCount, 1u);
    EXPECT_EQ(switchesCompared, 0);
    EXPECT_NE(shown.find(L"Только в БД ТОРВ-6"), std::wstring::npos) << WStringToUtf8(shown);
    EXPECT_TRUE(boxes.GetBoxes().empty()) << boxes.Texts();
}

// A comparison that cannot be done (the package has no KM.xml) is named in an error box before
// the page, which has no difference to show.
TEST_F(VektonCompareDialogTest, AFailedComparisonIsShownBeforeItsEmptyResult)
{
    const VMessageBoxRecorder boxes;
    // No registration function is passed, so the dialog registers its own default comparisons,
    // among them the one named in the expected text.
    VCompareVEKTONDialog dialog(nullptr, VAprinfoTestDatabase::Get().Connect(), transaction, package.GetPath());
    std::wstring shown;
    std::size_t boxesBeforePage = 0;
    RunShownModalSteps({{L"Результат сравнения",
                         [&](wxDialog& preview) {
                             // Counted when the page opens: a 1 here proves that the error box
                             // came first, which the total at the end could not show.
                             boxesBeforePage = boxes.GetBoxes().size();
                             shown = ShownText(preview, L"Сравнение БД ТОРВ-6 с БПД ВЕКТОН");
                             preview.EndModal(wxID_CANCEL);
                         }}},
                       [&] { dialog.RunComparison(); });
    ASSERT_EQ(boxes.GetBoxes().size(), 1u) << boxes.Texts();
    EXPECT_EQ(boxesBeforePage, 1u);
    // A heading line, then the failure as the comparator words it: the entity's name, a colon and
    // the reason.
    EXPECT_EQ(boxes.GetBoxes()[0].text,
              L"Сравнение выполнено не полностью:\nНестандартные километры: Файл KM.xml не существует.");
    EXPECT_EQ(boxes.GetBoxes()[0].caption, L"Ошибка");
    EXPECT_NE(boxes.GetBoxes()[0].style & wxICON_ERROR, 0);
    EXPECT_EQ(boxes.GetBoxes()[0].parent, &dialog);
    // The page reports no differences simply because there are no findings; it is the box before
    // it that tells the user the comparison was incomplete.
    EXPECT_NE(shown.find(L"Различий не найдено."), std::wstring::npos) << WStringToUtf8(shown);
}
