/*
 * Drives the rail-gap correction through its real windows: first a selector that asks for one of
 * ten lists, then a dialog that shows that list and marks its records as faulty. Each test starts
 * from a newly written synthetic trip, and the windows are operated by steps that run while a
 * dialog is modal. Some tests open one dialog directly over a loaded data set, while others run
 * the whole command and then compare its answer, the data set and the trip's bytes. Marks made in
 * the dialog are expected to stay out of the data set and the file until "OK" saves them.
 */
#include "uilib/corrections/zazorcommand.h"
#include "uilib/corrections/zazordialog.h"

#include "baselib/tests/fixtures/filebytes.h"
#include "baselib/tests/fixtures/filerights.h"
#include "baselib/tests/fixtures/wxtestapp.h"
#include "calclib/dataset/dataset.h"
#include "baselib/tests/fixtures/scratchfolder.h"
#include "grlib/tests/fixtures/goldenpicture.h"
#include "t6flib/files/filename.h"
#include "uilib/tests/corrections/zazortrip.h"
#include "uilib/tests/fixtures/buttonpress.h"
#include "uilib/tests/fixtures/messageboxrecorder.h"
#include "uilib/tests/fixtures/modalguard.h"
#include "uilib/tests/fixtures/popupmenu.h"
#include "uilib/tests/fixtures/screenshot.h"
#include "uilib/tests/fixtures/windowwait.h"

#include <gtest/gtest.h>

#include <boost/make_shared.hpp>

#include <wx/app.h>
#include <wx/menu.h>
#include <wx/radiobox.h>
#include <wx/uiaction.h>

#include <filesystem>
#include <string>
#include <vector>

namespace {

// The trip with the left optical gaps and right rail lengths of 12.5 m at frame 40 and 25 m at
// frame 200.
VSyntheticTripSpec GapsAndLengths()
{
    // The keys are the trip's block numbers: 113 comes back as ZAZOR_LEFT and 234 as
    // RAIL_LEN_RIGHT, which are choices 0 and 9 of the selector. Tests that choose a list by index
    // rely on this pairing.
    return ZazorTripSpec({{113, LeftOpticalGaps()}, {234, {{40, 12.5f}, {200, 25.0f}}}});
}

// Googletest builds a new fixture object for each test, so each one writes its own trip, and marks
// saved by one test cannot show up in another.
class ZazorWindowTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Must come first, because the rest of the fixture assumes that windows can be used.
        SLEDIX_START_WINDOW_TEST();
        path = (folder / "trip.t6f").wstring();
        WriteSyntheticTrip(path, GapsAndLengths());
    }
    void TearDown() override
    {
        // Googletest calls TearDown even when SetUp ended early, so the application object may not
        // exist here and the windows are flushed only if it does.
        if (wxTheApp)
            FlushWindows();
    }
    // The data set on the trip with its lists loaded for the correction.
    boost::shared_ptr<VDataSet> Loaded()
    {
        // The check below is an EXPECT because ASSERT macros return without a value and so cannot
        // stand in a function that returns one. After a failed load the caller still gets the data
        // set.
        auto dataSet = boost::make_shared<VDataSet>();
        std::wstring error;
        EXPECT_TRUE(LoadZazorSources(*dataSet, VFileName(path), nullptr, QuietProgressFactory(), error)) << error;
        return dataSet;
    }
    // Adds the rows to the selection without clearing what was selected before. The numbers are
    // rows as shown under the current filter, not positions in the list.
    static void Select(wxListCtrl& list, const std::vector<long>& rows)
    {
        for (const long row : rows)
            list.SetItemState(row, wxLIST_STATE_SELECTED, wxLIST_STATE_SELECTED);
    }
    // Chooses a filter as the user does: the radio box's event follows.
    static void Filter(VZazorDialog& dialog, int choice)
    {
        // In wxWidgets SetSelection on a radio box sends no event, so the event is built by hand
        // with the same choice in it. ProcessWindowEvent handles it before returning, so the rows
        // can be read straight after the call.
        wxRadioBox* box = dialog.GetFilterBox();
        box->SetSelection(choice);
        wxCommandEvent event(wxEVT_RADIOBOX, box->GetId());
        event.SetEventObject(box);
        event.SetInt(choice);
        box->ProcessWindowEvent(event);
    }
    // Sends the menu command straight to the control without opening a menu, so it works on
    // whatever rows are selected at that moment. It is handled before the call returns.
    static void Menu(VZazorCtrl& control, int id)
    {
        wxCommandEvent event(wxEVT_MENU, id);
        event.SetEventObject(&control);
        control.ProcessWindowEvent(event);
    }
    // Reads the texts of one column from top to bottom as the control shows them: 0 is the
    // coordinate, 1 the value and 2 the mark. Rows hidden by the filter are missing from the
    // result.
    static std::vector<std::wstring> Column(const wxListCtrl& list, int column)
    {
        std::vector<std::wstring> texts;
        for (long row = 0; row < list.GetItemCount(); ++row)
            texts.push_back(list.GetItemText(row, column).ToStdWstring());
        return texts;
    }
    // Reads the flags of the data set's own list, not those held by the dialog. Comparing the two
    // shows whether marks have leaked out before a save.
    static std::vector<bool> Flags(const VZazorList& list)
    {
        std::vector<bool> flags;
        for (std::size_t i = 0; i < list.GetCount(); ++i)
            flags.push_back(list.IsCorrupt(i));
        return flags;
    }

    // The correction command over the trip, its dialogs driven by the steps.
    bool RunCommand(const boost::shared_ptr<VDataSet>& dataSet, std::vector<VModalStep> steps)
    {
        // The answer is carried out through a captured variable. It starts as false, so a command
        // that never got to run cannot look successful.
        bool result = false;
        RunShownModalSteps(std::move(steps), [&] {
            result = CorrectRailGaps(nullptr, dataSet, VFileName(path), nullptr, QuietProgressFactory());
        });
        return result;
    }

    const VScratchFolder folder;
    // Filled in by SetUp, since the trip is written there. Tests that need another trip write over
    // the same path before running the command.
    std::wstring path;
};

using ZazorSelectorTest = ZazorWindowTest;
using ZazorDialogTest = ZazorWindowTest;
using CorrectRailGapsTest = ZazorWindowTest;

// The window titles by which the steps name the dialog they act on. The steps then cast to a
// concrete dialog class, so each title has to stay paired with its class.
const wchar_t SELECTOR[] = L"Выбор параметра";
const wchar_t CORRECTION[] = L"Корректировка зазоров и длин рельсов";

} // namespace

// Only the present lists can be chosen; the first choice stands at the start though absent.
TEST_F(ZazorSelectorTest, OnlyPresentListsCanBeChosen)
{
    // The positions follow the order of ZazorSources(), so here the items 1, 6 and 9 are enabled
    // and the other seven are disabled.
    const VZazorPresence present = {false, true, false, false, false, false, true, false, false, true};
    VZazorSelector selector(nullptr, present);
    EXPECT_EQ(selector.GetTitle(), SELECTOR);
    wxRadioBox* box = selector.GetRadioBox();
    EXPECT_EQ(box->GetLabel(), L"Зазоры");
    ASSERT_EQ(box->GetCount(), 10u);
    for (unsigned i = 0; i < 10; ++i)
    {
        EXPECT_EQ(box->GetString(i), ZazorSources()[i].caption) << i;
        EXPECT_EQ(box->IsItemEnabled(i), present[i]) << i;
    }
    EXPECT_EQ(box->GetSelection(), 0);
    // The box has a selection from the start, but the choice stays at -1 until "OK" is pressed. A
    // caller can therefore tell "nothing chosen" from "item 0 chosen".
    EXPECT_EQ(selector.GetChoice(), -1);

    VTestPicture picture;
    // The picture is taken before the selection moves, so the golden image shows the dialog as it
    // opens, with item 0 selected. An ASSERT inside the step leaves only the lambda, and the
    // checks after the modal loop still run.
    const int result = RunModalSteps(selector, {[&] {
                                         ASSERT_TRUE(WaitForPainted(selector));
                                         picture = GrabPainted(selector);
                                         box->SetSelection(6);
                                         Press(selector, wxID_OK);
                                     }});
    EXPECT_EQ(result, wxID_OK);
    EXPECT_EQ(selector.GetChoice(), 6);
    EXPECT_TRUE(MatchesGolden(picture, UiGolden("zazorselector.png"), TEXT_PICTURE));
}

TEST_F(ZazorSelectorTest, CancelChoosesNothing)
{
    // All ten lists are present, so item 3 is a valid choice. The answer of -1 below therefore
    // comes from cancelling and not from a disabled item.
    VZazorSelector selector(nullptr, {true, true, true, true, true, true, true, true, true, true});
    const int result = RunModalSteps(selector, {[&] {
                                         selector.GetRadioBox()->SetSelection(3);
                                         Press(selector, wxID_CANCEL);
                                     }});
    EXPECT_EQ(result, wxID_CANCEL);
    EXPECT_EQ(selector.GetChoice(), -1);
}

// The gap list with its filter; the rows marked by the menu of a right click.
TEST_F(ZazorDialogTest, TheMenuMarksTheSelectedRows)
{
    const boost::shared_ptr<VDataSet> dataSet = Loaded();
    // The last argument tells whether the list holds rail lengths. With false the dialog has the
    // filter box and shows millimetres.
    VZazorDialog dialog(nullptr, dataSet->GetZazorList(ZAZOR_LEFT), dataSet->GetAbsCoord(), dataSet->GetAprinfo(),
                        false);
    EXPECT_EQ(dialog.GetTitle(), CORRECTION);
    VZazorCtrl& control = *dialog.GetControl();
    ASSERT_NE(dialog.GetFilterBox(), nullptr);
    EXPECT_EQ(dialog.GetFilterBox()->GetId(), VZazorDialog::ID_FILTER);
    EXPECT_EQ(dialog.GetFilterBox()->GetCount(), 3u);
    EXPECT_EQ(dialog.GetFilterBox()->GetString(1), L">16мм");
    EXPECT_EQ(control.GetColumnCount(), 3);
    wxListItem column;
    // The mask has to be set before GetColumn, since it tells wxWidgets which attributes of the
    // column to fetch.
    column.SetMask(wxLIST_MASK_TEXT | wxLIST_MASK_WIDTH | wxLIST_MASK_FORMAT);
    ASSERT_TRUE(control.GetColumn(1, column));
    EXPECT_EQ(column.GetText(), L"Величина (мм)");
    EXPECT_EQ(column.GetWidth(), 110);
    EXPECT_EQ(column.GetAlign(), wxLIST_FORMAT_RIGHT);
    // The coordinates fit four frames to a metre: frame 40 gives 10 m, frame 80 gives 20 m, frame
    // 200 gives 50 m, and frame 122 gives 30.5 m, shown as 31.
    EXPECT_EQ(Column(control, 0), (std::vector<std::wstring>{L"100:10", L"100:20", L"100:31", L"100:50"}));
    // Values are shown as whole numbers, so 25.4 mm reads "25". The filter works on the stored
    // value and not on this text.
    EXPECT_EQ(Column(control, 1), (std::vector<std::wstring>{L"16", L"25", L"8", L"30"}));

    // The picture is taken before the filter changes: the radio buttons animate their change.
    VTestPicture picture;
    const int result = RunModalSteps(dialog, {[&] {
        ASSERT_TRUE(WaitForPainted(dialog));
        // Without a selection both entries are there, disabled.
        wxRect rect;
        ASSERT_TRUE(control.GetItemRect(1, rect));
        // The simulator takes screen coordinates while GetItemRect answers in those of the
        // control, hence the conversion. The point lies inside the second row, at half its height.
        const wxPoint second = control.ClientToScreen(rect.GetPosition() + wxPoint(40, rect.height / 2));
        // Starts as true so that the check below fails if the menu was never looked at.
        bool enabledWithout = true;
        WithMenuOpen(
            [&] {
                MovePointerTo(second);
                wxUIActionSimulator().MouseClick(wxMOUSE_BTN_RIGHT);
            },
            [] { return true; },
            [&] {
                // The two states are joined by "or", so a false result proves that both entries
                // are disabled. They are read while the menu is open, and Escape then closes it,
                // because a popup menu keeps control until it is dismissed.
                enabledWithout = control.GetMenu()->IsEnabled(VZazorCtrl::ID_MARK_FAULTY) ||
                                 control.GetMenu()->IsEnabled(VZazorCtrl::ID_UNMARK_FAULTY);
                wxUIActionSimulator().Char(WXK_ESCAPE);
            });
        EXPECT_FALSE(enabledWithout);
        EXPECT_FALSE(dialog.IsChanged()) << "opening the menu changes nothing";
        // The right click lands on row 1, which is one of the two selected rows, and the chosen
        // entry marks both of them.
        Select(control, {1, 2});
        RightClickAndChooseFirst(second);
        EXPECT_EQ(Column(control, 2), (std::vector<std::wstring>{L"", L"Сбой измерений", L"Сбой измерений", L""}));
        picture = GrabPainted(dialog);
        // Under ">16мм" the third row is the last record; back under "все" every mark is there.
        Filter(dialog, 1);
        // The threshold is 16 mm, so the record of 8 mm at position 2 drops out and the rows 0, 1
        // and 2 now stand for the records 0, 1 and 3.
        ASSERT_EQ(control.GetItemCount(), 3);
        EXPECT_TRUE(control.GetSelectedRows().empty()) << "the selection named other records";
        EXPECT_EQ(Column(control, 2), (std::vector<std::wstring>{L"", L"Сбой измерений", L""}));
        // Row 2 now means record 3. A mark stored by row number would land on record 2, which is
        // already marked, and the last row would stay empty once the filter is lifted.
        Select(control, {2});
        Menu(control, VZazorCtrl::ID_MARK_FAULTY);
        Filter(dialog, 0);
        EXPECT_EQ(Column(control, 2),
                  (std::vector<std::wstring>{L"", L"Сбой измерений", L"Сбой измерений", L"Сбой измерений"}));
        Press(dialog, wxID_CANCEL);
    }});
    EXPECT_EQ(result, wxID_CANCEL);
    // The dialog object outlives its modal loop, so its marking can still be examined after the
    // cancel. The marks are kept there, while the list in the data set has none.
    EXPECT_TRUE(dialog.IsChanged());
    EXPECT_EQ(dialog.GetControl()->GetMarking().GetChanged(), (std::set<std::size_t>{1, 2, 3}));
    EXPECT_EQ(Flags(dataSet->GetZazorList(ZAZOR_LEFT)), (std::vector<bool>{false, false, false, false}));
    EXPECT_TRUE(MatchesGolden(picture, UiGolden("zazordialog.png"), TEXT_PICTURE));
}

// The three filters over the gaps: 16 mm passes ">16мм", 25.4 mm both.
TEST_F(ZazorDialogTest, TheFilterShowsTheGapsFromItsThreshold)
{
    const boost::shared_ptr<VDataSet> dataSet = Loaded();
    VZazorDialog dialog(nullptr, dataSet->GetZazorList(ZAZOR_LEFT), dataSet->GetAbsCoord(), dataSet->GetAprinfo(),
                        false);
    // Indexed by the filter choice. The gaps are 16, 25.4, 8 and 30 mm: choice 1 drops only the 8,
    // and choice 2 drops the 16 as well.
    const std::vector<std::wstring> shown[] = {
        {L"100:10", L"100:20", L"100:31", L"100:50"}, {L"100:10", L"100:20", L"100:50"}, {L"100:20", L"100:50"}};
    // Goes from the narrowest filter to the widest, so the first pass is a real change from the
    // initial choice 0 and the later ones must bring hidden rows back.
    for (const int choice : {2, 1, 0})
    {
        Filter(dialog, choice);
        EXPECT_EQ(Column(*dialog.GetControl(), 0), shown[choice]) << choice;
    }
}

// A rail-length list has no filter and shows metres.
TEST_F(ZazorDialogTest, RailLengthsHaveNoFilter)
{
    const boost::shared_ptr<VDataSet> dataSet = Loaded();
    VZazorDialog dialog(nullptr, dataSet->GetZazorList(RAIL_LEN_RIGHT), dataSet->GetAbsCoord(),
                        dataSet->GetAprinfo(), true);
    EXPECT_EQ(dialog.GetFilterBox(), nullptr);
    // Looks the control up by its id as well, so a filter box that was created but not returned by
    // the getter would also be found.
    EXPECT_EQ(dialog.FindWindow(VZazorDialog::ID_FILTER), nullptr);
    wxListItem column;
    column.SetMask(wxLIST_MASK_TEXT);
    ASSERT_TRUE(dialog.GetControl()->GetColumn(1, column));
    EXPECT_EQ(column.GetText(), L"Величина (м)");
    // The stored 12.5 m is shown as "12", again a whole number.
    EXPECT_EQ(Column(*dialog.GetControl(), 1), (std::vector<std::wstring>{L"12", L"25"}));
}

// The whole command: the length list chosen, its second record marked, "OK" saves the marks.
TEST_F(CorrectRailGapsTest, OkWithMarksSavesThemIntoTheFile)
{
    // The data set is handed over empty, so the command has to open the trip and load the lists
    // itself.
    const auto dataSet = boost::make_shared<VDataSet>();
    // Filled inside the step and compared after the command has ended, when the selector no longer
    // exists.
    bool enabled[10] = {};
    const bool result = RunCommand(
        dataSet, {{SELECTOR,
                   [&](wxDialog& dialog) {
                       auto& selector = static_cast<VZazorSelector&>(dialog);
                       for (unsigned i = 0; i < 10; ++i)
                           enabled[i] = selector.GetRadioBox()->IsItemEnabled(i);
                       selector.GetRadioBox()->SetSelection(9);
                       Press(dialog, wxID_OK);
                   }},
                  {CORRECTION, [&](wxDialog& dialog) {
                       auto& correction = static_cast<VZazorDialog&>(dialog);
                       EXPECT_EQ(correction.GetFilterBox(), nullptr);
                       // Row 1 is the record at frame 200 with 25 m. Without a filter, rows and
                       // positions in the list are the same.
                       Select(*correction.GetControl(), {1});
                       Menu(*correction.GetControl(), VZazorCtrl::ID_MARK_FAULTY);
                       Press(dialog, wxID_OK);
                   }}});
    EXPECT_TRUE(result);
    const bool expected[10] = {true, false, false, false, false, false, false, false, false, true};
    for (int i = 0; i < 10; ++i)
        EXPECT_EQ(enabled[i], expected[i]) << i;
    EXPECT_TRUE(dataSet->GetChangedCodes().empty());
    // A second data set reads the trip from disk, so the comparison cannot be satisfied by marks
    // that exist only in memory.
    VDataSet reopened;
    reopened.Open(VFileName(path), 1);
    ASSERT_TRUE(reopened.Load(RAIL_LEN_RIGHT));
    ASSERT_TRUE(reopened.Load(ZAZOR_LEFT));
    // The frames and values must come back unchanged along with the new flag, since saving marks
    // must not alter the measurements.
    EXPECT_EQ(GapRecords(reopened.GetZazorList(RAIL_LEN_RIGHT)),
              (std::vector<VGapRecord>{{40, 12.5f, false}, {200, 25.0f, true}}));
    EXPECT_EQ(Flags(reopened.GetZazorList(ZAZOR_LEFT)), (std::vector<bool>{false, false, false, false}));
}

// Marks then "Отмена": neither the file nor the data set changes, so that a later save of the
// data set does not write them.
TEST_F(CorrectRailGapsTest, CancelAfterMarksChangesNothing)
{
    const std::string bytes = ReadBytes(path);
    // The data set is already loaded here, which lets the test see whether the command touches a
    // list that its caller holds.
    const boost::shared_ptr<VDataSet> dataSet = Loaded();
    // The selector is confirmed without moving its box, so the command takes choice 0, the left
    // optical gaps with four rows.
    const bool result = RunCommand(dataSet, {{SELECTOR, [](wxDialog& dialog) { Press(dialog, wxID_OK); }},
                                             {CORRECTION, [](wxDialog& dialog) {
                                                  auto& correction = static_cast<VZazorDialog&>(dialog);
                                                  Select(*correction.GetControl(), {0, 3});
                                                  Menu(*correction.GetControl(), VZazorCtrl::ID_MARK_FAULTY);
                                                  Press(dialog, wxID_CANCEL);
                                              }}});
    // Cancelling the correction still answers true. Of the two dialogs, only cancelling the
    // selector makes the command answer false.
    EXPECT_TRUE(result);
    EXPECT_EQ(ReadBytes(path), bytes);
    EXPECT_EQ(Flags(dataSet->GetZazorList(ZAZOR_LEFT)), (std::vector<bool>{false, false, false, false}));
    // Saving marks concerns two codes, the list and the corrupt flags, so neither may be left as
    // changed.
    EXPECT_FALSE(dataSet->IsChanged(ZAZOR_LEFT));
    EXPECT_FALSE(dataSet->IsChanged(CORRUPT));
}

// "OK" without a mark saves nothing; the choice was made, so the command answers true.
TEST_F(CorrectRailGapsTest, OkWithoutMarksSavesNothing)
{
    const std::string bytes = ReadBytes(path);
    const auto dataSet = boost::make_shared<VDataSet>();
    EXPECT_TRUE(RunCommand(dataSet, {{SELECTOR, [](wxDialog& dialog) { Press(dialog, wxID_OK); }},
                                     {CORRECTION, [](wxDialog& dialog) { Press(dialog, wxID_OK); }}}));
    EXPECT_EQ(ReadBytes(path), bytes);
    EXPECT_TRUE(dataSet->GetChangedCodes().empty());
}

// Cancelling the selector ends the command at once. Only one step is given because no correction
// dialog is expected after it.
TEST_F(CorrectRailGapsTest, ACancelledChoiceEndsWithFalse)
{
    const auto dataSet = boost::make_shared<VDataSet>();
    EXPECT_FALSE(RunCommand(dataSet, {{SELECTOR, [](wxDialog& dialog) { Press(dialog, wxID_CANCEL); }}}));
}

// A trip without gaps is said under "Ошибка" before any choice.
TEST_F(CorrectRailGapsTest, ATripWithoutGapsIsSaid)
{
    // Replaces the trip from SetUp with one that has neither gaps nor rail lengths.
    WriteSyntheticTrip(path, ZazorTripSpec({}));
    // The recorder has to exist before the command runs, so that the message is recorded. The list
    // of steps is empty because neither dialog should open.
    VMessageBoxRecorder boxes;
    EXPECT_FALSE(RunCommand(boost::make_shared<VDataSet>(), {}));
    ASSERT_EQ(boxes.GetBoxes().size(), 1u);
    EXPECT_EQ(boxes.GetBoxes()[0].text, L"В файле отсутствуют зазоры");
    EXPECT_EQ(boxes.GetBoxes()[0].caption, L"Ошибка");
}

// A read-only trip: the save fails, its text is said under "Ошибка", the command answers false
// and the data set keeps the list as it was.
TEST_F(CorrectRailGapsTest, AFailedSaveIsSaidAndAnsweredFalse)
{
    const boost::shared_ptr<VDataSet> dataSet = Loaded();
    // The default mode of permissions() replaces all the bits, which leaves the file readable by
    // its owner and writable by nobody. Reading the bytes for the later comparison still works.
    std::filesystem::permissions(ToFsPath(path), std::filesystem::perms::owner_read);
    const std::string bytes = ReadBytes(path);
    VFileRightsApply rights;
    // Some accounts, such as root on Linux, can write despite the permission bits. The save would
    // then succeed and the test would have no failure to look at, so it is skipped.
    if (!rights.Apply())
        GTEST_SKIP() << "the permission bits cannot be held to";
    VMessageBoxRecorder boxes;
    const bool result = RunCommand(dataSet, {{SELECTOR, [](wxDialog& dialog) { Press(dialog, wxID_OK); }},
                                             {CORRECTION, [](wxDialog& dialog) {
                                                  auto& correction = static_cast<VZazorDialog&>(dialog);
                                                  Select(*correction.GetControl(), {2});
                                                  Menu(*correction.GetControl(), VZazorCtrl::ID_MARK_FAULTY);
                                                  Press(dialog, wxID_OK);
                                              }}});
    EXPECT_FALSE(result);
    ASSERT_EQ(boxes.GetBoxes().size(), 1u);
    EXPECT_EQ(boxes.GetBoxes()[0].caption, L"Ошибка");
    EXPECT_EQ(boxes.GetBoxes()[0].text, L"Не удалось открыть файл для записи (" + path + L")");
    EXPECT_NE(boxes.GetBoxes()[0].text.find(path), std::wstring::npos) << boxes.GetBoxes()[0].text;
    // Three things must be as before the attempt: the bytes of the file, the flags of the list and
    // the empty set of changed codes. A leftover in the last two would be written by a later save.
    EXPECT_EQ(ReadBytes(path), bytes);
    EXPECT_EQ(Flags(dataSet->GetZazorList(ZAZOR_LEFT)), (std::vector<bool>{false, false, false, false}));
    EXPECT_TRUE(dataSet->GetChangedCodes().empty());
}

// Of a trip with rail lengths alone only the two length lists can be chosen; "OK" without a
// choice opens the correction over the first list, which is empty, and saves nothing.
TEST_F(CorrectRailGapsTest, TheFirstChoiceStandsThoughAbsent)
{
    // Blocks 233 and 234 are the left and right rail lengths, which are the items 8 and 9 of the
    // selector.
    WriteSyntheticTrip(path, ZazorTripSpec({{233, {{40, 12.5f}}}, {234, {{200, 25.0f}}}}));
    const std::string bytes = ReadBytes(path);
    std::vector<bool> enabled;
    // The starting values differ from the expected ones, so a correction step that never ran is
    // noticed.
    int rows = -1;
    bool filter = false;
    bool result = false;
    // The steps are run directly instead of through RunCommand because this entry point takes only
    // the file name and no data set.
    RunShownModalSteps(
        {{SELECTOR,
          [&](wxDialog& dialog) {
              auto& selector = static_cast<VZazorSelector&>(dialog);
              for (unsigned i = 0; i < 10; ++i)
                  enabled.push_back(selector.GetRadioBox()->IsItemEnabled(i));
              Press(dialog, wxID_OK);
          }},
         {CORRECTION,
          [&](wxDialog& dialog) {
              auto& correction = static_cast<VZazorDialog&>(dialog);
              rows = correction.GetControl()->GetItemCount();
              filter = correction.GetFilterBox() != nullptr;
              Press(dialog, wxID_OK);
          }}},
        [&] { result = CorrectRailGapsOfFile(nullptr, VFileName(path), nullptr, QuietProgressFactory()); });
    EXPECT_TRUE(result);
    EXPECT_EQ(enabled, (std::vector<bool>{false, false, false, false, false, false, false, false, true, true}));
    EXPECT_EQ(rows, 0);
    EXPECT_TRUE(filter) << "the first list is of gaps";
    EXPECT_EQ(ReadBytes(path), bytes);
}
