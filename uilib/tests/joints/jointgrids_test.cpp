#include "uilib/joints/jointdefectsproperties.h"
#include "uilib/joints/jointgridrows.h"
#include "uilib/joints/jointproperties.h"
#include "uilib/joints/propertydialog.h"

#include "baselib/tests/fixtures/wxtestapp.h"
#include "calclib/dataset/dataset.h"
#include "grlib/tests/fixtures/goldenpicture.h"
#include "uilib/tests/fixtures/messageboxrecorder.h"
#include "uilib/tests/fixtures/modalguard.h"
#include "uilib/tests/fixtures/screenshot.h"
#include "uilib/tests/joints/jointgridfixture.h"

#include <gtest/gtest.h>

#include <wx/app.h>
#include <wx/button.h>
#include <wx/frame.h>
#include <wx/odcombo.h>
#include <wx/propgrid/props.h>
#include <wx/sizer.h>
#include <wx/textctrl.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

namespace {

// The texts the rows of the grid show, in row order, categories left out.
std::vector<std::wstring> RowTexts(wxPropertyGrid& grid)
{
    std::vector<std::wstring> texts;
    for (wxPropertyGridIterator it = grid.GetIterator(wxPG_ITERATE_PROPERTIES); !it.AtEnd(); ++it)
        texts.push_back((*it)->GetValueAsString().ToStdWstring());
    return texts;
}

// The width of the grid's widest value text, measured with its own font.
int WidestValueText(wxPropertyGrid& grid)
{
    int widest = 0;
    for (wxPropertyGridIterator it = grid.GetIterator(wxPG_ITERATE_PROPERTIES); !it.AtEnd(); ++it)
        widest = std::max(widest, grid.GetTextExtent((*it)->GetValueAsString()).GetWidth());
    return widest;
}

int ValueColumnWidth(wxPropertyGrid& grid)
{
    return grid.GetClientSize().GetWidth() - grid.GetSplitterPosition();
}

// Whether every row of the grid but the named ones is read-only and the named ones are not.
::testing::AssertionResult ReadOnlyExcept(wxPropertyGrid& grid, const std::vector<std::wstring>& editable)
{
    for (wxPropertyGridIterator it = grid.GetIterator(wxPG_ITERATE_PROPERTIES); !it.AtEnd(); ++it)
    {
        const std::wstring name = (*it)->GetName().ToStdWstring();
        const bool shouldEdit = std::find(editable.begin(), editable.end(), name) != editable.end();
        if ((*it)->HasFlag(wxPG_PROP_READONLY) == shouldEdit)
            return ::testing::AssertionFailure() << std::string(name.begin(), name.end())
                                                 << (shouldEdit ? " is read-only" : " is editable");
    }
    return ::testing::AssertionSuccess();
}

std::vector<std::wstring> RowNames(wxPropertyGrid& grid)
{
    std::vector<std::wstring> names;
    for (wxPropertyGridIterator it = grid.GetIterator(wxPG_ITERATE_PROPERTIES); !it.AtEnd(); ++it)
        names.push_back((*it)->GetName().ToStdWstring());
    return names;
}

// Chooses the row of the choice property as a user does: the property selected, its list's
// entry picked in the editor.
void ChooseInEditor(wxPropertyGrid& grid, const std::wstring& name, int row)
{
    ASSERT_TRUE(grid.SelectProperty(wxString(name), true));
    WaitFor([&grid] { return grid.GetEditorControl() != nullptr; }, "the choice editor");
    auto* editor = dynamic_cast<wxOwnerDrawnComboBox*>(grid.GetEditorControl());
    ASSERT_NE(editor, nullptr);
    editor->SetSelection(row);
    wxCommandEvent picked(wxEVT_COMBOBOX, editor->GetId());
    picked.SetEventObject(editor);
    picked.SetInt(row);
    editor->GetEventHandler()->ProcessEvent(picked);
    FlushWindows();
}

// A frame holding the grids over a data set with a two-rail joint (0) and a left-only joint (1).
class JointGridsWindowTest : public testing::Test
{
protected:
    void SetUp() override
    {
        SLEDIX_START_WINDOW_TEST();
        dataSet->GetComplexJoints().Add(MakeTwoRailJoint());
        dataSet->GetComplexJoints().Add(MakeLeftOnlyJoint());
        frame = new wxFrame(nullptr, wxID_ANY, L"Стык");
    }
    void TearDown() override
    {
        if (frame)
            frame->Destroy();
        if (wxTheApp)
            FlushWindows();
    }

    // 600 pixels are wide enough for the longest texts of both columns.
    VJointDefectsProperties& MakeDefects(std::int32_t side, const wxSize& size = wxSize(600, 360))
    {
        auto* grid = new VJointDefectsProperties(frame, wxID_ANY, dataSet,
                                                 side == -1 ? L"Дефекты левой нити" : L"Дефекты правой нити",
                                                 side == -1 ? L"Характеристики левой нити"
                                                            : L"Характеристики правой нити",
                                                 side);
        Show(*grid, size);
        return *grid;
    }
    VJointProperties& MakeJoint()
    {
        auto* grid = new VJointProperties(frame, wxID_ANY, dataSet);
        Show(*grid, wxSize(300, 340));
        return *grid;
    }
    void Show(wxWindow& grid, const wxSize& size)
    {
        frame->SetClientSize(size);
        auto* sizer = new wxBoxSizer(wxVERTICAL);
        sizer->Add(&grid, 1, wxEXPAND);
        frame->SetSizer(sizer);
        frame->Layout();
        frame->Show();
        WaitForPainted(grid);
    }

    VComplexJoint& Joint(std::size_t index) { return dataSet->GetComplexJoints().GetItem(index); }

    boost::shared_ptr<VDataSet> dataSet = MakeDataSet();
    wxFrame* frame = nullptr;
};

const std::vector<std::wstring> EMPTY_DEFECT_TEXTS = {
    L"Дефект отсутствует", L"Наличие всех болтов", L"Отсутствие выплеска", L"0", L"0", L"0",
    L"Отсутствие развернутых шпал", L"В нормативных параметрах", L"Дефект отсутствует", L"Дефект отсутствует",
    L"Дефект отсутствует", L"", L"", L""};

} // namespace

// Before a joint is shown, and for a rail without a gap, the rows are the no-defect ones with
// no kinds, all read-only; a rail with a gap makes them editable and shows its own values.
TEST_F(JointGridsWindowTest, ARailWithoutAGapIsReadOnlyWithTheNoDefectRows)
{
    VJointDefectsProperties& grid = MakeDefects(1);
    EXPECT_EQ(grid.GetShownRecord(), NO_JOINT_RECORD);
    EXPECT_EQ(RowNames(grid),
              (std::vector<std::wstring>{L"broken_bootstraps", L"lost_bolts", L"ballast_splash", L"lost_bond",
                                         L"lost_lining", L"bad_joints", L"rotated_joints", L"insuff_excess_ballast",
                                         L"snow_joint", L"deformed_head", L"diff_elasticity", L"gap_type",
                                         L"overlay_type", L"brace_type"}));
    EXPECT_EQ(RowTexts(grid), EMPTY_DEFECT_TEXTS);
    EXPECT_TRUE(ReadOnlyExcept(grid, {}));
    wxPropertyGridIterator categories = grid.GetIterator(wxPG_ITERATE_CATEGORIES);
    ASSERT_FALSE(categories.AtEnd());
    EXPECT_EQ((*categories)->GetLabel(), L"Дефекты правой нити");
    ++categories;
    ASSERT_FALSE(categories.AtEnd());
    EXPECT_EQ((*categories)->GetLabel(), L"Характеристики правой нити");
    EXPECT_EQ(grid.GetPropertyByName(L"lost_bond")->GetLabel(), L"К-во отсут. или негодных эл-тов скрепления");

    Joint(0).GetDefects(1).ballastSplash = 1;
    Joint(0).GetDefects(1).badJoints = 4;
    Joint(0).GetSide(1).braceType = 1;
    grid.ShowRecord(0);
    EXPECT_TRUE(ReadOnlyExcept(grid, RowNames(grid)));
    EXPECT_EQ(RowTexts(grid), (std::vector<std::wstring>{
                                  L"Дефект отсутствует", L"Наличие всех болтов", L"Длина выплеска менее 10 м", L"0",
                                  L"0", L"4", L"Отсутствие развернутых шпал", L"В нормативных параметрах",
                                  L"Дефект отсутствует", L"Дефект отсутствует", L"Дефект отсутствует", L"Болтовой",
                                  L"Четырехдырная", L"K2"}));

    grid.ShowRecord(1);
    EXPECT_EQ(grid.GetShownRecord(), 1u);
    EXPECT_EQ(RowTexts(grid), EMPTY_DEFECT_TEXTS) << "the left-only joint's right rail";
    EXPECT_TRUE(ReadOnlyExcept(grid, {}));
    grid.ShowRecord(NO_JOINT_RECORD);
    EXPECT_TRUE(ReadOnlyExcept(grid, {}));
}

// Choices made as a user reach the shown rail's record at once: "Длина выплеска равна или более
// 10 м" is -1; the other rail and the other joint keep theirs.
TEST_F(JointGridsWindowTest, ChoicesReachTheShownRailOnly)
{
    VJointDefectsProperties& grid = MakeDefects(1);
    grid.ShowRecord(0);
    ChooseInEditor(grid, L"ballast_splash", 2);
    EXPECT_EQ(Joint(0).GetDefects(1).ballastSplash, -1);
    ChooseInEditor(grid, L"brace_type", 20);
    EXPECT_EQ(Joint(0).GetSide(1).braceType, 21);
    EXPECT_EQ(grid.GetPropertyByName(L"brace_type")->GetValueAsString(), L"СБ-3");
    ChooseInEditor(grid, L"gap_type", 1);
    EXPECT_EQ(Joint(0).GetSide(1).gapType, 1);

    EXPECT_EQ(Joint(0).GetDefects(-1), MakeTwoRailJoint().GetDefects(-1));
    EXPECT_EQ(Joint(0).GetSide(-1).braceType, 3);
    EXPECT_EQ(Joint(0).GetSide(-1).gapType, 0);
    EXPECT_EQ(Joint(1).GetDefects(-1), MakeLeftOnlyJoint().GetDefects(-1));
}

// A count is typed as a whole number; a negative one is refused with a box and stored nowhere.
TEST_F(JointGridsWindowTest, ANegativeCountIsRefused)
{
    VMessageBoxRecorder boxes;
    VJointDefectsProperties& grid = MakeDefects(-1);
    grid.ShowRecord(0);
    EXPECT_TRUE(grid.ChangePropertyValue(L"lost_lining", 3L));
    EXPECT_EQ(Joint(0).GetDefects(-1).lostLining, 3);
    EXPECT_TRUE(boxes.GetBoxes().empty());
    EXPECT_FALSE(grid.ChangePropertyValue(L"lost_lining", -2L));
    EXPECT_EQ(Joint(0).GetDefects(-1).lostLining, 3);
    ASSERT_EQ(boxes.GetBoxes().size(), 1u);
    EXPECT_EQ(boxes.GetBoxes()[0].text, L"Количество не может быть отрицательным: К-во отсут. или негодных подкладок");
    EXPECT_EQ(boxes.GetBoxes()[0].caption, L"Ошибка");

    // A cleared cell holds no number.
    ASSERT_TRUE(grid.SelectProperty(wxString(L"lost_lining"), true));
    WaitFor([&grid] { return grid.GetEditorControl() != nullptr; }, "the count editor");
    auto* editor = dynamic_cast<wxTextCtrl*>(grid.GetEditorControl());
    ASSERT_NE(editor, nullptr);
    FlushWindows();
    editor->SetValue(L"");
    EXPECT_FALSE(grid.CommitChangesFromEditor());
    EXPECT_EQ(Joint(0).GetDefects(-1).lostLining, 3);
    ASSERT_EQ(boxes.GetBoxes().size(), 2u);
    EXPECT_EQ(boxes.GetBoxes()[1].text, L"Введите целое число: К-во отсут. или негодных подкладок");
}

// A count typed and not yet entered when the dialog shows another joint is neither lost nor
// given to the next joint: it belongs to the joint it was typed for.
TEST_F(JointGridsWindowTest, AnEditOpenWhenAnotherJointIsShownStaysWithItsJoint)
{
    VJointDefectsProperties& grid = MakeDefects(-1);
    grid.ShowRecord(0);
    ASSERT_TRUE(grid.SelectProperty(wxString(L"lost_lining"), true));
    WaitFor([&grid] { return grid.GetEditorControl() != nullptr; }, "the count editor");
    auto* editor = dynamic_cast<wxTextCtrl*>(grid.GetEditorControl());
    ASSERT_NE(editor, nullptr);
    FlushWindows();
    editor->SetValue(L"5");
    FlushWindows();
    EXPECT_EQ(Joint(0).GetDefects(-1).lostLining, 0) << "not entered yet";

    grid.ShowRecord(1);
    EXPECT_EQ(Joint(0).GetDefects(-1).lostLining, 5);
    EXPECT_EQ(grid.GetPropertyByName(L"lost_lining")->GetValueAsString(), L"0");
    ASSERT_TRUE(grid.SelectProperty(wxString(L"bad_joints"), true));
    FlushWindows();
    EXPECT_EQ(Joint(1).GetDefects(-1).lostLining, 0);
    EXPECT_EQ(Joint(0).GetDefects(-1).lostLining, 5);

    // A refused count is named and dropped; neither joint takes it.
    VMessageBoxRecorder boxes;
    WaitFor([&grid] { return grid.GetEditorControl() != nullptr; }, "the count editor");
    editor = dynamic_cast<wxTextCtrl*>(grid.GetEditorControl());
    ASSERT_NE(editor, nullptr);
    FlushWindows();
    editor->SetValue(L"-4");
    grid.ShowRecord(0);
    ASSERT_EQ(boxes.GetBoxes().size(), 1u);
    EXPECT_EQ(boxes.GetBoxes()[0].text, L"Количество не может быть отрицательным: К-во негодных шпал в зоне стыка");
    EXPECT_EQ(Joint(1).GetDefects(-1).badJoints, 0);
    EXPECT_EQ(Joint(0).GetDefects(-1).badJoints, 0);
    EXPECT_EQ(grid.GetPropertyByName(L"bad_joints")->GetValueAsString(), L"0");
    EXPECT_EQ(grid.GetPropertyByName(L"lost_lining")->GetValueAsString(), L"5");
}

// A text that is no whole number (pasted: the editor takes only digits from the keys) is stored
// nowhere, when the user moves on and when another joint is shown; the row shows the count held.
TEST_F(JointGridsWindowTest, ATextThatIsNoNumberIsStoredNowhere)
{
    VJointDefectsProperties& grid = MakeDefects(-1);
    Joint(0).GetDefects(-1).lostBond = 2;
    grid.ShowRecord(0);
    for (bool moveOn : {true, false})
    {
        SCOPED_TRACE(moveOn ? "moving on" : "another joint shown");
        ASSERT_TRUE(grid.SelectProperty(wxString(L"lost_bond"), true));
        WaitFor([&grid] { return grid.GetEditorControl() != nullptr; }, "the count editor");
        auto* editor = dynamic_cast<wxTextCtrl*>(grid.GetEditorControl());
        ASSERT_NE(editor, nullptr);
        FlushWindows();
        editor->SetValue(L"два");
        if (moveOn)
            grid.SelectProperty(wxString(L"lost_lining"), true);
        else
            grid.ShowRecord(0);
        FlushWindows();
        EXPECT_EQ(Joint(0).GetDefects(-1).lostBond, 2);
        EXPECT_EQ(Joint(1).GetDefects(-1).lostBond, 0);
        EXPECT_EQ(grid.GetPropertyByName(L"lost_bond")->GetValueAsString(), L"2");
    }
}

// The measured values of both rails: each pit as its value text with "-" for no restriction,
// the steps as numbers or "-", the joint-bar mark as a check box; only the sleeper kind is
// editable, and it reaches the shown joint.
TEST_F(JointGridsWindowTest, TheJointGridShowsBothRailsAlike)
{
    VJointProperties& grid = MakeJoint();
    EXPECT_EQ(RowNames(grid), (std::vector<std::wstring>{L"speeds", L"crosstie_type", L"left_pit_value",
                                                         L"left_restriction", L"left_butt_strap",
                                                         L"left_vert_step_value", L"left_hor_step_value",
                                                         L"right_pit_value", L"right_restriction",
                                                         L"right_butt_strap", L"right_vert_step_value",
                                                         L"right_hor_step_value"}));
    EXPECT_EQ(RowTexts(grid), (std::vector<std::wstring>{L"-/-/-", L"", L"-", L"-", L"False", L"-", L"-", L"-", L"-",
                                                         L"False", L"-", L"-"}));
    EXPECT_TRUE(ReadOnlyExcept(grid, {L"crosstie_type"}));
    EXPECT_TRUE(grid.GetPropertyByName(L"left_butt_strap")->GetAttribute(wxPG_BOOL_USE_CHECKBOX).GetBool());

    grid.ShowRecord(0);
    EXPECT_EQ(RowTexts(grid), (std::vector<std::wstring>{L"120/80", L"Дерев.", L"12.5", L"-", L"True", L"2.5", L"0",
                                                         L"15.1235", L"-", L"False", L"-", L"1.25"}));
    EXPECT_TRUE(ReadOnlyExcept(grid, {L"crosstie_type"}));
    ChooseInEditor(grid, L"crosstie_type", 16);
    EXPECT_EQ(Joint(0).GetCrosstieType(), 17);

    grid.ShowRecord(1);
    EXPECT_EQ(grid.GetPropertyByName(L"right_pit_value")->GetValueAsString(), L"-");
    EXPECT_EQ(grid.GetPropertyByName(L"right_vert_step_value")->GetValueAsString(), L"-");
    EXPECT_EQ(grid.GetPropertyByName(L"left_vert_step_value")->GetValueAsString(), L"1");
}

// With no joint shown, a sleeper kind chosen reaches no joint.
TEST_F(JointGridsWindowTest, AChoiceWithNoJointShownChangesNothing)
{
    VJointProperties& grid = MakeJoint();
    const std::int32_t second = Joint(1).GetCrosstieType();
    ChooseInEditor(grid, L"crosstie_type", 4);
    EXPECT_EQ(Joint(0).GetCrosstieType(), 3);
    EXPECT_EQ(Joint(1).GetCrosstieType(), second);

    grid.ShowRecord(0);
    grid.ShowRecord(NO_JOINT_RECORD);
    EXPECT_EQ(grid.GetPropertyByName(L"speeds")->GetValueAsString(), L"-/-/-") << "the joint is no longer shown";
    ChooseInEditor(grid, L"crosstie_type", 4);
    EXPECT_EQ(Joint(0).GetCrosstieType(), 3);
    EXPECT_EQ(Joint(1).GetCrosstieType(), second);

    VJointDefectsProperties& defects = *new VJointDefectsProperties(frame, wxID_ANY, dataSet, L"Дефекты левой нити",
                                                                    L"Характеристики левой нити", -1);
    EXPECT_TRUE(defects.ChangePropertyValue(L"ballast_splash", -1L));
    EXPECT_EQ(Joint(0).GetDefects(-1).ballastSplash, 0) << "no joint shown yet";
}

TEST_F(JointGridsWindowTest, PictureOfTheDefectsGrid)
{
    Joint(0).GetDefects(-1).brokenBootstraps = 2;
    Joint(0).GetDefects(-1).lostBond = 3;
    VJointDefectsProperties& grid = MakeDefects(-1);
    grid.ShowRecord(0);
    FlushWindows();
    EXPECT_GE(ValueColumnWidth(grid), WidestValueText(grid));
    ASSERT_TRUE(MovePointerOffTheWindows());
    EXPECT_TRUE(MatchesGolden(GrabPainted(grid), UiGolden("jointdefectsgrid.png"), TEXT_PICTURE));
}

// A grid as narrow as the dialog's keeps its values whole, at first, after a longer choice and
// when it grows narrower, the names giving up their room; one wide enough for both shows the names whole.
TEST_F(JointGridsWindowTest, TheValuesStayReadableInANarrowGrid)
{
    Joint(0).GetDefects(-1).brokenBootstraps = 2;
    VJointDefectsProperties& grid = MakeDefects(-1, wxSize(400, 360));
    grid.ShowRecord(0);
    FlushWindows();
    // "Надрыв или трещина 2-х накладок" is the widest value here, wider than 100 pixels.
    ASSERT_GT(WidestValueText(grid), 100);
    EXPECT_GE(ValueColumnWidth(grid), WidestValueText(grid));
    EXPECT_GT(grid.GetSplitterPosition(), 0);

    // "Надрыв или трещина одной накладки", longer still, chosen as a user does.
    const int before = WidestValueText(grid);
    ChooseInEditor(grid, L"broken_bootstraps", 1);
    ASSERT_EQ(Joint(0).GetDefects(-1).brokenBootstraps, 1);
    FlushWindows();
    ASSERT_GT(WidestValueText(grid), before);
    EXPECT_GE(ValueColumnWidth(grid), WidestValueText(grid));

    frame->SetClientSize(wxSize(360, 360));
    frame->Layout();
    ASSERT_TRUE(WaitFor([&] { return grid.GetClientSize().GetWidth() < 370; }, "the grid narrower"));
    FlushWindows();
    EXPECT_GE(ValueColumnWidth(grid), WidestValueText(grid));

    const int widestName = grid.GetTextExtent(L"К-во отсут. или негодных эл-тов скрепления").GetWidth();
    frame->SetClientSize(wxSize(900, 360));
    frame->Layout();
    ASSERT_TRUE(WaitFor([&] { return grid.GetClientSize().GetWidth() > 850; }, "the grid wider"));
    // The grid places its splitter after its own size events, which may come after the new size.
    WaitFor([&] { return grid.GetSplitterPosition() >= widestName; }, "the names column to widen");
    FlushWindows();
    EXPECT_GE(grid.GetSplitterPosition(), widestName);
    EXPECT_GE(ValueColumnWidth(grid), WidestValueText(grid));
}

TEST_F(JointGridsWindowTest, PictureOfTheJointGrid)
{
    VJointProperties& grid = MakeJoint();
    grid.ShowRecord(0);
    FlushWindows();
    ASSERT_TRUE(MovePointerOffTheWindows());
    EXPECT_TRUE(MatchesGolden(GrabPainted(grid), UiGolden("jointgrid.png"), TEXT_PICTURE));
}

namespace {

class JointPropertyDialogTest : public testing::Test
{
protected:
    void SetUp() override { SLEDIX_START_WINDOW_TEST(); }
    void TearDown() override
    {
        if (wxTheApp)
            FlushWindows();
    }

    // Shows the dialog over the brace types and, once it is painted, lets act drive it.
    int Run(PropertyDialog& dialog, const std::function<void(PropertyDialog&)>& act)
    {
        dialog.CallAfter([&dialog, act] {
            WaitForPainted(dialog);
            act(dialog);
        });
        return ShowModalWithin(dialog);
    }

    static void Press(PropertyDialog& dialog, int id)
    {
        auto* button = dynamic_cast<wxButton*>(dialog.FindWindow(id));
        ASSERT_NE(button, nullptr) << id;
        wxCommandEvent click(wxEVT_BUTTON, id);
        click.SetEventObject(button);
        button->ProcessWindowEvent(click);
    }
};

} // namespace

// The dialog first shows "K2" but has chosen nothing: "ОК" at once gives CHOICE_NONE; moving to
// another type and back gives 1.
TEST_F(JointPropertyDialogTest, ConfirmsNothingUntilTheChoiceChanges)
{
    {
        PropertyDialog dialog(nullptr, L"Тип скрепления для всех стыков", L"Тип скрепления", L"brace_type",
                              FASTENING_CHOICES);
        std::wstring shown;
        EXPECT_EQ(Run(dialog,
                      [&shown](PropertyDialog& d) {
                          shown = d.GetProperty()->GetValueAsString().ToStdWstring();
                          Press(d, wxID_OK);
                      }),
                  wxID_OK);
        EXPECT_EQ(shown, L"K2");
        EXPECT_EQ(dialog.GetValue(), CHOICE_NONE);
        EXPECT_EQ(dialog.GetTitle(), L"Тип скрепления для всех стыков");
        EXPECT_EQ(dialog.FindWindow(wxID_OK)->GetLabel(), L"ОК");
        EXPECT_EQ(dialog.FindWindow(wxID_CANCEL)->GetLabel(), L"Отмена");
    }
    {
        PropertyDialog dialog(nullptr, L"Тип скрепления для всех стыков", L"Тип скрепления", L"brace_type",
                              FASTENING_CHOICES);
        std::vector<std::int32_t> chosen;
        EXPECT_EQ(Run(dialog,
                      [&chosen](PropertyDialog& d) {
                          ChooseInEditor(*d.GetGrid(), L"brace_type", 3);
                          chosen.push_back(d.GetValue());
                          ChooseInEditor(*d.GetGrid(), L"brace_type", 0);
                          chosen.push_back(d.GetValue());
                          Press(d, wxID_OK);
                      }),
                  wxID_OK);
        EXPECT_EQ(chosen, (std::vector<std::int32_t>{4, 1}));
        EXPECT_EQ(dialog.GetValue(), 1);
    }
    {
        PropertyDialog dialog(nullptr, L"Тип стыка для всех стыков", L"Тип стыка", L"gap_type", JOINT_KIND_CHOICES);
        EXPECT_EQ(Run(dialog,
                      [](PropertyDialog& d) {
                          ChooseInEditor(*d.GetGrid(), L"gap_type", 2);
                          Press(d, wxID_CANCEL);
                      }),
                  wxID_CANCEL);
        EXPECT_EQ(dialog.GetValue(), 0) << "the caller reads the value only after OK";
    }
}

TEST_F(JointPropertyDialogTest, Picture)
{
    PropertyDialog dialog(nullptr, L"Тип скрепления для всех стыков", L"Тип скрепления", L"brace_type",
                          FASTENING_CHOICES);
    EXPECT_EQ(dialog.GetGrid()->GetSize().GetWidth(), 600);
    VTestPicture picture;
    Run(dialog, [&picture](PropertyDialog& d) {
        ASSERT_TRUE(MovePointerOffTheWindows());
        picture = GrabPainted(d);
        Press(d, wxID_CANCEL);
    });
    EXPECT_TRUE(MatchesGolden(picture, UiGolden("jointpropertydialog.png"), TEXT_PICTURE));
}
