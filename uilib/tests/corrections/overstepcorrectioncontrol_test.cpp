/*
 * Exercises the correction list control, its reason dialog and editor, and the dialog with the
 * degree boxes, over lists built in memory. A case fills the fixture's list, opens the control
 * over it, selects rows and runs a command; since the control works on that same list, the result
 * can be read both from the rows and from the list. Modal windows block their caller, so the steps
 * for them are queued with CallAfter before the call that opens them. Looks are checked through
 * theme colours, stored pictures and screen grabs.
 */
#include "uilib/corrections/overstepcorrectioncontrol.h"
#include "uilib/corrections/overstepcorrectiondialog.h"
#include "uilib/corrections/ovrinfodialog.h"
#include "uilib/corrections/singleopdialog.h"

#include "baselib/tests/fixtures/wxtestapp.h"
#include "baselib/theme/windowtheme.h"
#include "calclib/dataset/dataset.h"
#include "calclib/parameters/parametercodes.h"
#include "calclib/tests/fixtures/debuglogcapture.h"
#include "calclib/tests/fixtures/externalprogram.h"
#include "calclib/tests/fixtures/storedoversteps.h"
#include "calclib/tests/norms/normoptionsfixture.h"
#include "uilib/controls/screenbox.h"
#include "grlib/tests/fixtures/goldenpicture.h"
#include "uilib/tests/fixtures/buttonpress.h"
#include "uilib/tests/fixtures/messageboxrecorder.h"
#include "uilib/tests/fixtures/modalguard.h"
#include "uilib/tests/fixtures/popupmenu.h"
#include "uilib/tests/fixtures/screenshot.h"
#include "uilib/tests/fixtures/windowwait.h"

#include <gtest/gtest.h>

#include <boost/make_shared.hpp>

#include <wx/app.h>
#include <wx/checkbox.h>
#include <wx/frame.h>
#include <wx/radiobox.h>
#include <wx/sizer.h>
#include <wx/textctrl.h>
#include <wx/uiaction.h>

#include <chrono>

namespace {

using VEntry = VOverstepAnalysisList::VEntry;

// The way follows from the coordinate: 100100 gives km 101, 100 m. The kilometre stays 101 however
// far the coordinate goes, so 101500 is written as km 101, 1500 m.
VStoredOverstepSpec Spec(std::uint32_t type, double coordinate, std::uint64_t degree, double value = 10)
{
    VStoredOverstepSpec spec;
    spec.type = type;
    spec.coordinate = coordinate;
    spec.way = VWayCoord(101, static_cast<float>(coordinate - 100000));
    spec.degree = degree;
    spec.value = value;
    spec.speeds = VSpeeds(120, 80);
    return spec;
}

// The texts come in the order of the box, so an index here equals the selection number of that
// choice.
std::vector<std::wstring> Items(const wxRadioBox& box)
{
    std::vector<std::wstring> items;
    for (unsigned i = 0; i < box.GetCount(); ++i)
        items.push_back(box.GetString(i).ToStdWstring());
    return items;
}

// Thirty oversteps of the correctable types 40 m apart, degrees 2, 3 and 4 in turn; the second
// deleted and the fifth marked as lying on a switch.
VOverstepAnalysisList ThirtyWithTwoCorrections()
{
    std::vector<VStoredOverstepSpec> specs;
    const std::uint32_t types[] = {1, 2, 9, 11, 13};
    // i = 4 gives type 13 at 100200 m, degree 3, value 16; the last, i = 29, lies at 101200 m.
    // Each of the three degrees comes up ten times.
    for (int i = 0; i < 30; ++i)
        specs.push_back(Spec(types[i % 5], 100040.0 + 40 * i, static_cast<std::uint64_t>(2 + i % 3), 12 + i));
    VOverstepAnalysisList list = MakeStoredOverstepList(specs);
    // Both hashes are taken before the first correction: applying one adds a copy to the list,
    // after which index 4 need not be the fifth overstep any more. The hash stays valid, as it
    // names the overstep and not its place.
    const std::uint64_t second = list.GetEntries()[1]->GetHash();
    const std::uint64_t fifth = list.GetEntries()[4]->GetHash();
    std::wstring log;
    // The last three numbers are kind, reason and point: 1 is the deletion, 4 the switch mark.
    // Both corrected oversteps are of degree 3, which brings that degree to twelve entries with
    // the copies.
    EXPECT_EQ(list.ApplyCorrection(second, log, 1, 4, 1), L"");
    EXPECT_EQ(list.ApplyCorrection(fifth, log, 4, 2, 3), L"");
    return list;
}

// The control in a frame, over a list of the test's and the empty channels of a data set.
class OverstepCorrectionControlTest : public testing::Test
{
protected:
    void SetUp() override { SLEDIX_START_WINDOW_TEST(); }
    void TearDown() override
    {
        // The frame is null when the case was skipped or works without Open. Destroying it takes
        // the control along, and this has to happen while the list and the channels the control
        // works on still exist.
        if (frame)
            frame->Destroy();
        // A top-level window is deleted only when the event loop gets to it, so the events are run
        // after Destroy.
        if (wxTheApp)
            FlushWindows();
    }

    // The list has to be filled before this call, as the control builds its rows from it. Commands
    // change the fixture's list itself, not a copy.
    void Open()
    {
        frame = new wxFrame(nullptr, wxID_ANY, L"Коррекция", wxPoint(0, 0), wxSize(1000, 400));
        control = new VOverstepCorrectionControl(frame, list, channels.GetAprinfo(), channels.GetAbsCoord(),
                                                 channels.GetUlongParameter(DPP),
                                                 channels.GetDoubleParameter(GPS_LATITUDE),
                                                 channels.GetDoubleParameter(GPS_LONGITUDE),
                                                 channels.GetDoubleParameter(GPS_ALTITUDE));
        auto* sizer = new wxBoxSizer(wxVERTICAL);
        sizer->Add(control, 1, wxEXPAND);
        frame->SetSizer(sizer);
        frame->Show();
        // Row rectangles, scroll positions and grabs are meaningful only after the first painting.
        WaitForPainted(*control);
    }

    void Select(std::initializer_list<long> rows)
    {
        // Rows are cleared one by one first, so that nothing from an earlier step or a previous
        // command stays selected. An empty list of rows therefore leaves no selection at all.
        for (long row = 0; row < control->GetItemCount(); ++row)
            control->SetItemState(row, 0, wxLIST_STATE_SELECTED);
        for (const long row : rows)
            control->SetItemState(row, wxLIST_STATE_SELECTED, wxLIST_STATE_SELECTED);
    }

    // Reads the texts by shown row; after a command the result may be longer or shorter than
    // before.
    std::vector<std::wstring> Column(long column) const
    {
        std::vector<std::wstring> texts;
        for (long row = 0; row < control->GetItemCount(); ++row)
            texts.push_back(control->GetItemText(row, static_cast<int>(column)).ToStdWstring());
        return texts;
    }

    // Walks the command numbers from deletion to clearing, which have to stay consecutive for
    // this. The separator of the menu is not among them, so there are six values. The caller runs
    // UpdateMenu first, or the states are those of an earlier selection.
    std::vector<bool> MenuEnabled()
    {
        std::vector<bool> enabled;
        for (int id = COMMAND_DELETE; id <= COMMAND_CLEAR; ++id)
            enabled.push_back(control->GetMenu().IsEnabled(id));
        return enabled;
    }

    VOverstepAnalysisList list;
    // Never loaded: it only supplies the channel objects that the constructors ask for.
    VDataSet channels;
    wxFrame* frame = nullptr;
    VOverstepCorrectionControl* control = nullptr;
};

// The reason dialog over a frame.
class SingleOpDialogTest : public testing::Test
{
protected:
    void SetUp() override { SLEDIX_START_WINDOW_TEST(); }
    void TearDown() override
    {
        if (wxTheApp)
            FlushWindows();
    }
};

// Borrows the list, the channels and the clean-up, but never calls Open: the dialog under test
// makes a control of its own, and the frame stays null.
class OverstepCorrectionDialogTest : public OverstepCorrectionControlTest
{
};

} // namespace

TEST_F(OverstepCorrectionControlTest, RowsColumnsAndShading)
{
    list = MakeStoredOverstepList({Spec(1, 100100, 2), Spec(1, 100200, 1), Spec(10, 100300, 4), Spec(2, 100400, 3)});
    std::wstring log;
    // The correction turns four entries into five; only the copy behind the original shows the
    // kind in column 10, as checked below.
    ASSERT_EQ(list.ApplyCorrection(list.GetEntries()[3]->GetHash(), log, 1, 4, 1), L"");
    Open();
    EXPECT_EQ(control->GetColumnCount(), 13);
    EXPECT_EQ(control->GetWindowStyleFlag() & (wxLC_HRULES | wxLC_VRULES), wxLC_HRULES | wxLC_VRULES);
    // The degree-1 overstep has no row; the list's last two are the deleted original and its copy.
    ASSERT_EQ(control->GetItemCount(), 4);
    EXPECT_EQ(Column(0), (std::vector<std::wstring>{L"101 км 100 м", L"101 км 300 м", L"101 км 400 м",
                                                    L"101 км 400 м"}));
    EXPECT_EQ(Column(2), (std::vector<std::wstring>{L"2", L"4", L"3", L"3"}));
    EXPECT_EQ(Column(9), (std::vector<std::wstring>{L"", L"", L"", L"Произведена коррекция"}));
    EXPECT_EQ(Column(10), (std::vector<std::wstring>{L"", L"", L"", L"Удаление"}));
    // The rows run from 0 to 3, so row 4 is one past the end and must be answered without reading
    // beyond them.
    EXPECT_EQ(control->OnGetItemText(4, 0), L"");

    const VThemeColours colours(control);
    // The original and its copy share the neutral shade that sets a corrected group apart; the two
    // uncorrected rows keep the plain background.
    const wxColour backgrounds[] = {colours.Background, colours.Background, colours.NeutralBackground,
                                    colours.NeutralBackground};
    for (long row = 0; row < 4; ++row)
    {
        wxItemAttr* attribute = control->OnGetItemAttr(row);
        ASSERT_NE(attribute, nullptr);
        EXPECT_EQ(attribute->GetBackgroundColour(), backgrounds[row]) << row;
        EXPECT_EQ(attribute->GetTextColour(), colours.Text) << row;
    }
    // Degree 1 is missing from the default set, which is why the second overstep got no row. The 0
    // stands for oversteps without a degree.
    EXPECT_EQ(control->GetShownDegrees(), (std::set<int>{0, 2, 3, 4}));
}

TEST_F(OverstepCorrectionControlTest, TheMenuFollowsTheSelection)
{
    list = MakeStoredOverstepList({Spec(1, 100100, 2), Spec(1, 100200, 2), Spec(1, 100300, 2)});
    Open();
    std::vector<std::wstring> labels;
    // Walked by position and not by command number, so the separator in sixth place is counted
    // too.
    for (std::size_t i = 0; i < control->GetMenu().GetMenuItemCount(); ++i)
        labels.push_back(control->GetMenu().FindItemByPosition(i)->GetItemLabelText().ToStdWstring());
    EXPECT_EQ(labels, (std::vector<std::wstring>{L"Удаление", L"Вставка", L"Изменение параметров отступления",
                                                 L"Присвоение признака \"стрелка\"", L"Отмена признака \"стрелка\"",
                                                 L"", L"Очистить корректировку"}));
    Select({1});
    control->UpdateMenu();
    EXPECT_EQ(MenuEnabled(), (std::vector<bool>{true, true, true, true, true, true}));
    // Two rows of different oversteps: deletion, insertion and clearing remain, while the three
    // commands between them are off.
    Select({0, 2});
    control->UpdateMenu();
    EXPECT_EQ(MenuEnabled(), (std::vector<bool>{true, true, false, false, false, true}));
}

// A right click on a row selects it and opens the menu; "Удаление" asks the reason dialog, whose
// defaults the test takes, and the rows show the correction at once.
TEST_F(OverstepCorrectionControlTest, DeleteFromTheContextMenu)
{
    list = MakeStoredOverstepList({Spec(1, 100100, 2), Spec(1, 100200, 2), Spec(1, 100300, 2)});
    Open();
    std::vector<int> kinds;
    // The kind is recorded to prove which command asked: 1 is the deletion.
    control->SetReasonDialog([&kinds](const boost::shared_ptr<VOverstepAnalysis>&, int kind) {
        kinds.push_back(kind);
        return VReasonAnswer{true, 3, 0};
    });
    wxRect rect;
    ASSERT_TRUE(control->GetItemRect(1, rect));
    // The mouse needs screen coordinates, while the row rectangle is relative to the control. The
    // point lies 40 pixels into the row and at half its height.
    const wxPoint click = control->ClientToScreen(rect.GetPosition() + wxPoint(40, rect.height / 2));
    RightClickAndChooseFirst(click);
    FlushWindows();
    EXPECT_EQ(control->GetItemState(1, wxLIST_STATE_SELECTED), wxLIST_STATE_SELECTED);
    ASSERT_EQ(kinds, std::vector<int>{1});
    ASSERT_EQ(control->GetItemCount(), 4);
    EXPECT_EQ(Column(10), (std::vector<std::wstring>{L"", L"", L"Удаление", L""}));
    // Group 0 marks rows without a correction; the original and its copy share a number of their
    // own.
    EXPECT_EQ(control->GetRows().groups, (std::vector<int>{0, 1, 1, 0}));
    ASSERT_EQ(control->GetChangeLog().size(), 1u);
    EXPECT_TRUE(control->IsChanged());
}

// The commands run over the selected rows: three groups deleted at once, then two rows of one
// group cleared once.
TEST_F(OverstepCorrectionControlTest, CommandsRunOverTheSelectedRows)
{
    list = MakeStoredOverstepList(
        {Spec(1, 100100, 2), Spec(1, 100200, 2), Spec(1, 100300, 2), Spec(1, 100400, 2), Spec(1, 100500, 2)});
    Open();
    const VMessageBoxRecorder boxes(wxYES);
    int asked = 0;
    control->SetReasonDialog([&asked](const boost::shared_ptr<VOverstepAnalysis>&, int) {
        ++asked;
        return VReasonAnswer{true, 3, 0};
    });
    Select({0, 2, 4});
    control->RunCommand(COMMAND_DELETE);
    // The reason is asked once and applied to all three selected oversteps, while the log gets a
    // line for each of them.
    EXPECT_EQ(asked, 1);
    ASSERT_EQ(control->GetItemCount(), 8);
    EXPECT_EQ(Column(10), (std::vector<std::wstring>{L"", L"Удаление", L"", L"", L"Удаление", L"", L"", L"Удаление"}));
    // Group numbers of corrected oversteps alternate between 1 and 2, so that neighbouring groups
    // differ: the third group is 1 again. Uncorrected rows in between stay 0.
    EXPECT_EQ(control->GetRows().groups, (std::vector<int>{1, 1, 0, 2, 2, 0, 1, 1}));
    EXPECT_EQ(control->GetChangeLog().size(), 3u);

    // Rows 3 and 4 are the original and the copy of the third overstep. They form one group, so
    // there is one question, one row fewer (8 to 7) and one more log line (3 to 4).
    Select({3, 4});
    control->RunCommand(COMMAND_CLEAR);
    ASSERT_EQ(boxes.GetBoxes().size(), 1u);
    ASSERT_EQ(control->GetItemCount(), 7);
    EXPECT_EQ(Column(10), (std::vector<std::wstring>{L"", L"Удаление", L"", L"", L"", L"", L"Удаление"}));
    EXPECT_EQ(control->GetChangeLog().size(), 4u);

    // Nothing selected.
    Select({});
    control->RunCommand(COMMAND_DELETE);
    ASSERT_EQ(boxes.GetBoxes().size(), 2u);
    EXPECT_EQ(boxes.GetBoxes()[1].text, L"Отступление не выбрано");
    // Still one: with no row selected the command stops at its message, before any reason is
    // asked.
    EXPECT_EQ(asked, 1);
}

// The developer mode is read once per process: the columns are counted in a child process.
TEST(OverstepCorrectionColumnsTest, DeveloperModeAddsTheHashNumberAndCoordinate)
{
    // This case has no window fixture, so it looks for the display itself and is skipped without
    // one.
    if (!std::getenv("DISPLAY"))
        GTEST_SKIP() << "window tests need an X display: run them under xvfb-run";
    ExpectWithDebugOptions("UILIB_CORRECTION_COLUMNS_HOME", "DEVELOPER_MODE = 1\n", [] {
        // The application is made here, inside the child, because the window code runs there and
        // not in the parent.
        EnsureWxTestApp();
        VOverstepAnalysisList list = MakeStoredOverstepList({Spec(1, 100100, 2)});
        VDataSet channels;
        auto* frame = new wxFrame(nullptr, wxID_ANY, L"");
        const auto* control = new VOverstepCorrectionControl(
            frame, list, channels.GetAprinfo(), channels.GetAbsCoord(), channels.GetUlongParameter(DPP),
            channels.GetDoubleParameter(GPS_LATITUDE), channels.GetDoubleParameter(GPS_LONGITUDE),
            channels.GetDoubleParameter(GPS_ALTITUDE));
        // The usual thirteen columns and three more, which take the numbers 13 to 15; the last two
        // are read below.
        EXPECT_EQ(control->GetColumnCount(), 16);
        EXPECT_EQ(control->OnGetItemText(0, 14), L"0");
        EXPECT_EQ(control->OnGetItemText(0, 15), L"100100");
        frame->Destroy();
    });
}

TEST_F(SingleOpDialogTest, DefaultsLayoutAndLogLine)
{
    auto overstep = boost::make_shared<VOverstepAnalysis>(MakeStoredOverstep(Spec(1, 100100, 2)));
    // The overstep already carries a deletion with reason 2 and point 3, while the dialog is
    // opened for kind 4. This separates the sources: the title follows the kind passed in, the log
    // line the stored correction, and the preselected choices neither of them.
    overstep->SetCorrection(1, 2, 3);
    // The capture has to exist before the dialog, whose constructor writes the line.
    const VDebugLogCapture log;
    VOverstepCorrectionControl::SingleOpDialog dialog(nullptr, overstep, 4);
    EXPECT_EQ(log.LinesOf(LOG_LEVEL_INFO), std::vector<std::wstring>{overstep->GetDescription() +
                                                                     L" [Отсечка записи ширины колеи [ОТЗ]/внешнее воздействие]"});
    EXPECT_EQ(dialog.GetTitle(), L"Корректировка отступлений :: Присвоение признака \"стрелка\"");
    EXPECT_EQ(dialog.GetReasonBox()->GetLabel(), L"Причина корректировки");
    EXPECT_EQ(dialog.GetPointBox()->GetLabel(), L"Причина корректировки по 1378/p");
    EXPECT_EQ(Items(*dialog.GetReasonBox()),
              (std::vector<std::wstring>{L"Сбой датчика стрелок [СДС]", L"Отсечка записи ширины колеи [ОТЗ]",
                                         L"Подъем измерительных роликов [ПИР]", L"Решение руководителя смены [РПС]"}));
    EXPECT_EQ(Items(*dialog.GetPointBox()), (std::vector<std::wstring>{L"аппаратный сбой", L"программный сбой",
                                                                       L"внешнее воздействие", L"нарушение технологии"}));
    EXPECT_EQ(dialog.FindWindow(wxID_OK)->GetLabel(), L"OK");
    EXPECT_EQ(dialog.FindWindow(wxID_CANCEL)->GetLabel(), L"Отмена");
    VTestPicture picture;
    // Queued before ShowModalWithin, so it runs inside the modal loop, where the dialog is on the
    // screen and can be grabbed. The picture is compared only after the dialog has closed.
    dialog.CallAfter([&] {
        ASSERT_TRUE(WaitForPainted(dialog));
        picture = GrabPainted(dialog);
        Press(dialog, wxID_OK);
    });
    // 5100 is the result of OK, 5101 that of Cancel.
    EXPECT_EQ(ShowModalWithin(dialog), 5100);
    // The defaults: the fourth reason and the first point.
    EXPECT_EQ(CorrectionChoiceCode(dialog.GetReasonSelection()), 4);
    EXPECT_EQ(CorrectionChoiceCode(dialog.GetPointSelection()), 1);
    EXPECT_TRUE(MatchesGolden(picture, UiGolden("singleopdialog.png"), TEXT_PICTURE));
}

// The user picks other reasons with the mouse and cancels; then picks them and confirms.
TEST_F(SingleOpDialogTest, ChoicesAreReadAfterOkAndCancelEndsWith5101)
{
    const auto overstep = boost::make_shared<VOverstepAnalysis>(MakeStoredOverstep(Spec(1, 100100, 2)));
    VOverstepCorrectionControl::SingleOpDialog dialog(nullptr, overstep, 1);
    EXPECT_EQ(dialog.GetOverstep(), overstep);
    dialog.CallAfter([&] {
        ASSERT_TRUE(WaitForPainted(dialog));
        // Selections count from 0 and correction codes from 1: choice 1 becomes code 2 and choice
        // 2 becomes code 3.
        dialog.GetReasonBox()->SetSelection(1);
        dialog.GetPointBox()->SetSelection(2);
        Press(dialog, wxID_CANCEL);
    });
    EXPECT_EQ(ShowModalWithin(dialog), 5101);
    // The same dialog object is shown again and only OK is pressed. The choices made before the
    // cancel are still set, and it is these that give the codes 2 and 3 below.
    dialog.CallAfter([&] { Press(dialog, wxID_OK); });
    EXPECT_EQ(ShowModalWithin(dialog), 5100);
    EXPECT_EQ(CorrectionChoiceCode(dialog.GetReasonSelection()), 2);
    EXPECT_EQ(CorrectionChoiceCode(dialog.GetPointSelection()), 3);
}

// The control's own reason dialog comes up over the command: its OK with the defaults deletes.
TEST_F(OverstepCorrectionControlTest, TheReasonDialogAnswersTheCommand)
{
    list = MakeStoredOverstepList({Spec(1, 100100, 2), Spec(1, 100200, 2)});
    Open();
    Select({1});
    std::wstring title;
    // No replacement is set with SetReasonDialog here, so RunCommand opens the real dialog and
    // does not return until this queued call has closed it.
    wxTheApp->CallAfter([&] {
        VOverstepCorrectionControl::SingleOpDialog* dialog = nullptr;
        WaitFor(
            [&] {
                for (wxWindow* window : wxTopLevelWindows)
                    if (auto* open = dynamic_cast<VOverstepCorrectionControl::SingleOpDialog*>(window);
                        open && open->IsModal())
                        dialog = open;
                return dialog != nullptr;
            },
            "the reason dialog");
        if (dialog == nullptr)
            return;
        title = dialog->GetTitle().ToStdWstring();
        Press(*dialog, wxID_OK);
    });
    control->RunCommand(COMMAND_DELETE);
    EXPECT_EQ(title, L"Корректировка отступлений :: Удаление");
    ASSERT_EQ(list.GetEntries().size(), 3u);
    // The copy behind the second original, at index 2, takes the kind from the command and the
    // reason and point from the preselected choices.
    EXPECT_EQ(list.GetEntries()[2]->GetCorrectionKind(), 1);
    EXPECT_EQ(list.GetEntries()[2]->GetCorrectionReason(), 4);
    EXPECT_EQ(list.GetEntries()[2]->GetCorrectionPoint(), 1);
}

// The degree boxes replace the shown degrees: all three cleared leave the oversteps of degree 4
// and those that restrict the speed.
TEST_F(OverstepCorrectionDialogTest, TheDegreeFilterAndThePicture)
{
    list = ThirtyWithTwoCorrections();
    VOverstepAnalysisList::VEntry restricting =
        boost::make_shared<VOverstepAnalysis>(MakeStoredOverstep([] {
            // Degree 1 is normally not listed; the speed restriction is what gives this overstep a
            // row.
            VStoredOverstepSpec spec = Spec(1, 101500, 1);
            spec.restricts = true;
            spec.restriction = VSpeeds(60, 60);
            return spec;
        }()));
    list.Add(restricting);
    // Add is followed by Sort, so that the list is in order again before the dialog builds its
    // rows.
    list.Sort();
    VOverstepCorrectionDialog dialog(nullptr, list, channels.GetAprinfo(), channels.GetAbsCoord(),
                                     channels.GetUlongParameter(DPP), channels.GetDoubleParameter(GPS_LATITUDE),
                                     channels.GetDoubleParameter(GPS_LONGITUDE),
                                     channels.GetDoubleParameter(GPS_ALTITUDE));
    EXPECT_EQ(dialog.GetTitle(), L"Корректировка отступлений");
    EXPECT_EQ(dialog.GetWindowStyleFlag() & (wxRESIZE_BORDER | wxMAXIMIZE_BOX | wxMINIMIZE_BOX),
              wxRESIZE_BORDER | wxMAXIMIZE_BOX | wxMINIMIZE_BOX);
    // A picture of a few hundred pixels a side.
    dialog.SetSize(wxSize(760, 420));
    VOverstepCorrectionControl& shown = *dialog.GetControl();
    // Thirty oversteps, the two corrected copies and the restricting one.
    EXPECT_EQ(shown.GetItemCount(), 33);
    const wchar_t* labels[] = {L"Без степени", L"2 степень", L"3 степень"};
    for (int i = 0; i < 3; ++i)
    {
        EXPECT_EQ(dialog.GetDegreeBox(i)->GetLabel(), labels[i]);
        EXPECT_TRUE(dialog.GetDegreeBox(i)->GetValue());
        // The three boxes share one number, so it cannot tell which of them was clicked.
        EXPECT_EQ(dialog.GetDegreeBox(i)->GetId(), 117);
    }
    std::vector<long> counts;
    VTestPicture picture;
    dialog.CallAfter([&] {
        ASSERT_TRUE(WaitForPainted(dialog));
        // A pointer resting over the dialog could highlight something and change the picture.
        ASSERT_TRUE(MovePointerOffTheWindows());
        picture = GrabPainted(dialog);
        for (int i : {0, 1, 2})
        {
            // SetValue changes a wxCheckBox without sending an event, so the click is completed by
            // hand. The event carries the box as its object, since the shared number would not
            // identify it.
            dialog.GetDegreeBox(i)->SetValue(false);
            wxCommandEvent event(wxEVT_CHECKBOX, 117);
            event.SetEventObject(dialog.GetDegreeBox(i));
            dialog.GetDegreeBox(i)->ProcessWindowEvent(event);
            counts.push_back(shown.GetItemCount());
        }
        Press(dialog, wxID_CANCEL);
    });
    EXPECT_EQ(ShowModalWithin(dialog), 5101);
    // No overstep is without degree; the ten of degree 2 go with their box, then the twelve of
    // degree 3 (two of them corrected copies); the ten of degree 4 and the restricting one stay.
    EXPECT_EQ(counts, (std::vector<long>{33, 23, 11}));
    // The set ends up without any degree, yet eleven rows remain: degree 4 and speed restrictions
    // get past the filter whatever the boxes say.
    EXPECT_EQ(shown.GetShownDegrees(), std::set<int>{});
    EXPECT_TRUE(MatchesGolden(picture, UiGolden("overstepcorrectiondialog.png"), TEXT_PICTURE));
}

// The control's own editor: a cancelled change leaves the list as it was; a value typed in and
// confirmed becomes a corrected copy behind the original.
TEST_F(OverstepCorrectionControlTest, TheEditorAnswersTheChangeCommand)
{
    list = MakeStoredOverstepList({Spec(1, 100100, 2), Spec(1, 100200, 2)});
    Open();
    const VMessageBoxRecorder boxes;
    // Keeps the very object, not just its index, so that the case can prove below that the
    // original stayed in place and only a copy was changed.
    const VOverstepAnalysisList::VEntry second = list.GetEntries()[1];
    const auto withEditor = [](const std::function<void(VOverstepCorrectionControl::OvrInfoDialog&)>& steps) {
        // The steps are copied into the queued call, which runs only once RunCommand has opened
        // the editor, after this helper has returned.
        wxTheApp->CallAfter([steps] {
            VOverstepCorrectionControl::OvrInfoDialog* dialog = nullptr;
            WaitFor(
                [&] {
                    for (wxWindow* window : wxTopLevelWindows)
                        if (auto* open = dynamic_cast<VOverstepCorrectionControl::OvrInfoDialog*>(window);
                            open && open->IsModal())
                            dialog = open;
                    return dialog != nullptr;
                },
                "the editor");
            if (dialog != nullptr)
                steps(*dialog);
        });
    };
    Select({1});
    withEditor([](VOverstepCorrectionControl::OvrInfoDialog& dialog) {
        dialog.GetValuePanel()->GetField(0)->GetTextCtrl()->SetValue(L"31");
        Press(dialog, VOverstepCorrectionControl::OvrInfoDialog::ID_CANCEL);
    });
    control->RunCommand(COMMAND_CHANGE);
    // The typed 31 must leave no trace after the cancel: no copy, the old value and no log line.
    EXPECT_EQ(list.GetEntries().size(), 2u);
    EXPECT_EQ(second->GetValue(), 10);
    EXPECT_TRUE(control->GetChangeLog().empty());

    Select({1});
    withEditor([](VOverstepCorrectionControl::OvrInfoDialog& dialog) {
        dialog.GetValuePanel()->GetField(0)->GetTextCtrl()->SetValue(L"31");
        Press(dialog, VOverstepCorrectionControl::OvrInfoDialog::ID_OK);
    });
    control->RunCommand(COMMAND_CHANGE);
    EXPECT_TRUE(boxes.GetBoxes().empty());
    ASSERT_EQ(list.GetEntries().size(), 3u);
    EXPECT_EQ(list.GetEntries()[1], second);
    // The replaced original loses its place in the numbering and gets -1, but keeps its value 10.
    EXPECT_EQ(second->GetNumberInRow(), -1);
    EXPECT_EQ(second->GetValue(), 10);
    const VOverstepAnalysisList::VEntry copy = list.GetEntries()[2];
    EXPECT_EQ(copy->GetValue(), 31);
    // Original and copy have the same hash, which ties them together as one overstep.
    EXPECT_EQ(copy->GetHash(), second->GetHash());
    EXPECT_EQ(copy->GetCorrectionKind(), 3);
    EXPECT_EQ(Column(10), (std::vector<std::wstring>{L"", L"", L"Изменение параметров отступления"}));
    EXPECT_EQ(control->GetChangeLog().size(), 1u);
}

// A command on a row far down the list leaves the list scrolled where it was.
TEST_F(OverstepCorrectionControlTest, ACommandKeepsTheScrollPosition)
{
    std::vector<VStoredOverstepSpec> specs;
    // Two hundred rows are far more than the frame can show; row 150 is the overstep at 101510 m.
    for (int i = 0; i < 200; ++i)
        specs.push_back(Spec(1, 100010.0 + 10 * i, 2, 10 + i));
    list = MakeStoredOverstepList(specs);
    Open();
    control->EnsureVisible(150);
    FlushWindows();
    const long top = control->GetTopItem();
    // Makes sure the list really scrolled: at the top of the list, keeping the position would
    // prove nothing.
    ASSERT_GT(top, 100);
    control->SetReasonDialog([](const boost::shared_ptr<VOverstepAnalysis>&, int) { return VReasonAnswer{true, 3, 0}; });
    Select({150});
    control->RunCommand(COMMAND_DELETE);
    FlushWindows();
    EXPECT_EQ(control->GetItemCount(), 201);
    // The copy adds a row below the top one, so the same top row means that the view did not jump.
    EXPECT_EQ(control->GetTopItem(), top);
}

// Turns of a sideways wheel over the rows, as the user gives them: the header moves with the
// rows, so that after two turns to the right it shows what it shows when painted anew there, each
// caption over its own column.
TEST_F(OverstepCorrectionControlTest, TheHeaderMovesWithTheRowsUnderASidewaysWheel)
{
    using namespace std::chrono_literals;
    list = ThirtyWithTwoCorrections();
    Open();
    ASSERT_EQ(control->GetScrollPos(wxHORIZONTAL), 0);
    // Wheel turns go to the window under the pointer, so it is put over the rows first.
    MovePointerTo(control->ClientToScreen(wxPoint(500, 200)));
    // Each turn waited for until the rows have moved: button 7 to the right, 6 to the left.
    const auto turn = [&](const char* button) {
        // Read before the click; read afterwards, it could already be the new position, and the
        // wait would never end well.
        const int before = control->GetScrollPos(wxHORIZONTAL);
        RunProgram({"xdotool", "click", button}, 30s);
        WaitFor([&] { return control->GetScrollPos(wxHORIZONTAL) != before; }, "the rows to scroll sideways");
    };
    // The header strip at the top of the list.
    const wxRect header(control->ClientToScreen(wxPoint(0, 2)), wxSize(control->GetClientSize().x, 16));
    turn("7");
    turn("7");
    // The full repaint gives the reference picture for the position two turns to the right.
    control->Refresh();
    const VTestPicture painted = GrabScreenWhenStill(header);
    turn("6");
    turn("6");
    // Back at the start, so the next two turns reach the same position as the reference, this time
    // without a Refresh. Only then does the comparison test the scrolling itself.
    ASSERT_EQ(control->GetScrollPos(wxHORIZONTAL), 0);
    turn("7");
    turn("7");
    WaitForScreen(
        header,
        [&](const VTestPicture& picture) {
            // No pixel may differ by more than the channel tolerance; a caption left behind by the
            // rows would show at once.
            return ComparePictures(picture, painted, TEXT_PICTURE.channelDistance).differing == 0;
        },
        "the header over the rows");
}
