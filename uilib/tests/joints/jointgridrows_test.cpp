/*
 * Exercises the table of rail rows behind the joint grids and the functions that read, check,
 * store and format joint values, without opening a window. A row ties a name and label to one
 * field through a member pointer, into either the defects record or the side record of a rail.
 * Reading and storing address a rail by list, index and side, where -1 is left and 1 is right.
 * When no rail with a gap is found there, reading falls back to the empty values and storing
 * returns false. The fixture gives each of its tests a fresh list, so an edit in one test cannot
 * reach another.
 */
#include "uilib/joints/jointgridrows.h"

#include "uilib/tests/joints/jointgridfixture.h"

#include <gtest/gtest.h>

#include <cwchar>
#include <string>
#include <vector>

namespace {

// The values of the fourteen rows of a rail without a gap: a new defects record and no kinds.
const std::vector<std::int32_t> EMPTY_ROWS = {0, 1, 0, 0, 0, 0, 0, 1, 0, 0, 0, -100, -100, -100};

// A list of a two-rail joint (0) and a left-only one (1), in coordinate order.
class JointGridRowsTest : public testing::Test
{
protected:
    // The order fixes the indexes used below: 0 has both rails, 1 has only the left one, and 2 is
    // the first index past the end.
    void SetUp() override
    {
        joints.Add(MakeTwoRailJoint());
        joints.Add(MakeLeftOnlyJoint());
    }

    const VComplexJoint& Joint(std::size_t index) const { return joints.GetItem(index); }

    VComplexJointList joints;
};

} // namespace

// The rows in the grid's order with their labels and lists; the eleven defects come first.
TEST(JointGridRows, RowsInOrderWithTheirLabelsAndChoices)
{
    struct Expected
    {
        const wchar_t* name;
        const wchar_t* label;
        // Null for the three rows that hold a plain count instead of a choice from a list.
        const VChoiceList* choices;
    };
    const std::vector<Expected> expected = {
        {L"broken_bootstraps", L"Дефектные рельсовые накладки", &JOINT_BAR_DEFECT_CHOICES},
        {L"lost_bolts", L"Отсутствие стыковых болтов", &BOLT_CHOICES},
        {L"ballast_splash", L"Выплеск балласта", &SPLASH_CHOICES},
        {L"lost_bond", L"К-во отсут. или негодных эл-тов скрепления", nullptr},
        {L"lost_lining", L"К-во отсут. или негодных подкладок", nullptr},
        {L"bad_joints", L"К-во негодных шпал в зоне стыка", nullptr},
        {L"rotated_joints", L"Наличие развернутых шпал в стыке", &TURNED_SLEEPER_CHOICES},
        {L"insuff_excess_ballast", L"Недостаточное/избыточное к-во балласта", &BALLAST_CHOICES},
        {L"snow_joint", L"Не вскрытый от снега стык", &DEFECT_PRESENCE_CHOICES},
        {L"deformed_head", L"Смятие головки рельса", &DEFECT_PRESENCE_CHOICES},
        {L"diff_elasticity", L"Разноупругость основания", &DEFECT_PRESENCE_CHOICES},
        {L"gap_type", L"Тип стыка", &JOINT_KIND_CHOICES},
        {L"overlay_type", L"Тип накладки", &JOINT_BAR_KIND_CHOICES},
        {L"brace_type", L"Тип скрепления", &FASTENING_CHOICES},
    };
    const auto& rows = GetJointDefectRows();
    // Must stop the test on a mismatch, because the loop indexes expected and EMPTY_ROWS with the
    // positions of rows.
    ASSERT_EQ(rows.size(), expected.size());
    for (std::size_t i = 0; i < rows.size(); ++i)
    {
        SCOPED_TRACE(i);
        EXPECT_EQ(rows[i].name, expected[i].name);
        EXPECT_EQ(rows[i].label, expected[i].label);
        EXPECT_EQ(rows[i].choices, expected[i].choices);
        // Together with the next check this requires exactly one of the two member pointers in
        // each row: rows 0 to 10 reach the defects record, rows 11 to 13 the side record. Code
        // that follows defect when it is set and kind otherwise relies on this.
        EXPECT_EQ(rows[i].defect != nullptr, i < JOINT_DEFECT_COUNT);
        EXPECT_EQ(rows[i].kind != nullptr, i >= JOINT_DEFECT_COUNT);
        EXPECT_EQ(rows[i].emptyValue, EMPTY_ROWS[i]);
        // Compares addresses, so the lookup has to return the table's own row and not a copy.
        EXPECT_EQ(FindJointDefectRow(expected[i].name), &rows[i]);
    }
    EXPECT_EQ(FindJointDefectRow(L"crosstie_type"), nullptr) << "the joint's grid, not a rail's";
}

// A rail without a gap (or no joint at all) shows the empty rows and takes no edit.
TEST_F(JointGridRowsTest, ASideWithoutAGapShowsTheEmptyRowsAndTakesNoEdit)
{
    struct Case
    {
        const char* name;
        std::size_t index;
        std::int32_t side;
    };
    const Case cases[] = {
        {"the absent right rail", 1, 1},
        {"beyond the list", 2, -1},
        {"no joint shown", NO_JOINT_RECORD, 1},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(FindJointWithSide(joints, c.index, c.side), nullptr);
        EXPECT_EQ(GetJointDefectValues(joints, c.index, c.side), EMPTY_ROWS);
        // The value 1 is one that overlay_type and brace_type accept on a present rail, as the
        // edit test below shows, so for them the refusal comes from the missing rail and not from
        // the value.
        for (const VJointDefectRow& row : GetJointDefectRows())
            EXPECT_FALSE(StoreJointDefectValue(joints, c.index, c.side, row.name, 1)) << row.name;
    }
    // The grid shows -100 for these kinds while the record still holds -1 and 3: the empty values
    // are for display and are not written back.
    EXPECT_EQ(Joint(1).GetSide(1).gapType, -1) << "the absent rail's kinds stay";
    EXPECT_EQ(Joint(1).GetSide(1).braceType, 3);
    EXPECT_EQ(Joint(1).GetDefects(1), VJointDefects());
    // The loop tried to store 1 in every row, so an edit that landed on the left rail by mistake
    // would have turned this 0 into 1.
    EXPECT_EQ(Joint(1).GetDefects(-1).brokenBootstraps, 0) << "the other rail is untouched";
}

// A rail with a gap shows its own fields in the row order.
TEST_F(JointGridRowsTest, ARailWithAGapShowsItsFields)
{
    VComplexJoint& joint = joints.GetItem(0);
    VJointDefects& defects = joint.GetDefects(1);
    defects.brokenBootstraps = 3;
    defects.lostBolts = 4;
    defects.ballastSplash = -1;
    defects.lostBond = 7;
    defects.lostLining = 8;
    defects.badJoints = 9;
    defects.rotatedJoints = 1;
    defects.insuffExcessBallast = 2;
    defects.snowJoint = 1;
    defects.deformedHead = 0;
    defects.diffElasticity = 1;
    joint.GetSide(1).gapType = 2;
    joint.GetSide(1).overlayType = 1;
    joint.GetSide(1).braceType = 21;
    // The neighbouring counts 7, 8 and 9 differ, so two swapped count rows would show up here.
    EXPECT_EQ(GetJointDefectValues(joints, 0, 1),
              (std::vector<std::int32_t>{3, 4, -1, 7, 8, 9, 1, 2, 1, 0, 1, 2, 1, 21}));
    EXPECT_EQ(GetJointDefectValues(joints, 0, -1),
              (std::vector<std::int32_t>{0, 1, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0, 2, 3}));
    EXPECT_EQ(FindJointWithSide(joints, 1, -1), &Joint(1)) << "the left-only joint's left rail";
}

// Each edit reaches the named field of the shown rail only; "Длина выплеска равна или более 10 м"
// is -1, and a value the row does not offer is refused.
TEST_F(JointGridRowsTest, AnEditReachesOnlyItsFieldOfTheShownRail)
{
    struct Case
    {
        const wchar_t* name;
        // Wider than the 32-bit fields, so that a number too large for them reaches the range
        // check unchanged.
        long long value;
        bool stored;
        std::int32_t expected; // the right rail's field afterwards
    };
    // A refused value leaves the field as the fixture made it, which is why lost_bolts expects 1
    // after 0 is refused and brace_type expects 3 after 22. For counts the limit lies between
    // 2147483647, which is stored, and 2147483648, which is not. The choice -1 is valid for
    // gap_type and ballast_splash, while the count lost_bond refuses it.
    const Case cases[] = {
        {L"ballast_splash", -1, true, -1},
        {L"ballast_splash", 2, false, 0},
        {L"lost_bolts", 5, true, 5},
        {L"lost_bolts", 0, false, 1},
        {L"lost_bond", 12, true, 12},
        {L"lost_bond", -1, false, 0},
        {L"bad_joints", 2147483648LL, false, 0},
        {L"bad_joints", 2147483647LL, true, 2147483647},
        {L"gap_type", -1, true, -1},
        {L"gap_type", CHOICE_NONE, false, 0},
        {L"overlay_type", 1, true, 1},
        {L"brace_type", 1, true, 1},
        {L"brace_type", 22, false, 3},
        {L"crosstie_type", 1, false, 3},
    };
    for (const Case& c : cases)
    {
        // The row names are plain ASCII, so narrowing them character by character keeps the trace
        // readable.
        SCOPED_TRACE(testing::Message() << std::string(c.name, c.name + std::wcslen(c.name)) << " " << c.value);
        // Each case needs an unedited joint: without the reset, the -1 stored by the first case
        // would still be there when the second expects 0.
        joints.Clear();
        joints.Add(MakeTwoRailJoint());
        // A copy, not a reference: a reference would follow the edit, and the comparisons of the
        // left rail would hold whatever happened.
        const VComplexJoint before = Joint(0);
        EXPECT_EQ(StoreJointDefectValue(joints, 0, 1, c.name, c.value), c.stored);
        const VJointDefectRow* row = FindJointDefectRow(c.name);
        const VComplexJoint& after = Joint(0);
        // A name without a rail row, here crosstie_type, has no member pointer to follow, so the
        // joint's own sleeper kind is checked instead and must stay 3.
        if (row)
            EXPECT_EQ(row->defect ? after.GetDefects(1).*row->defect : after.GetSide(1).*row->kind, c.expected);
        else
            EXPECT_EQ(after.GetCrosstieType(), c.expected);
        EXPECT_EQ(after.GetDefects(-1), before.GetDefects(-1)) << "the left rail is untouched";
        EXPECT_EQ(after.GetSide(-1).gapType, before.GetSide(-1).gapType);
        EXPECT_EQ(after.GetSide(-1).overlayType, before.GetSide(-1).overlayType);
        EXPECT_EQ(after.GetSide(-1).braceType, before.GetSide(-1).braceType);
    }
}

// The refusals name the row in the user's words.
TEST(JointGridRows, RefusedValuesAreNamed)
{
    // A count row has separate texts for a negative number and for one above the 32-bit range; a
    // row with choices has a single text for whatever is not on its list.
    EXPECT_EQ(CheckJointDefectValue(*FindJointDefectRow(L"lost_lining"), -3),
              L"Количество не может быть отрицательным: К-во отсут. или негодных подкладок");
    EXPECT_EQ(CheckJointDefectValue(*FindJointDefectRow(L"lost_lining"), 3000000000LL),
              L"Слишком большое количество: К-во отсут. или негодных подкладок");
    EXPECT_EQ(CheckJointDefectValue(*FindJointDefectRow(L"ballast_splash"), 2),
              L"Недопустимое значение: Выплеск балласта");
    // 4294967295 cut to 32 bits would become -1, a choice this row accepts, so the value has to be
    // checked before it is narrowed.
    EXPECT_EQ(CheckJointDefectValue(*FindJointDefectRow(L"ballast_splash"), 4294967295LL),
              L"Недопустимое значение: Выплеск балласта") << "does not wrap to -1";
    // Takes no value, since it is for input that never became a number.
    EXPECT_EQ(GetNotANumberText(*FindJointDefectRow(L"bad_joints")), L"Введите целое число: К-во негодных шпал в зоне стыка");
    EXPECT_EQ(CheckJointDefectValue(*FindJointDefectRow(L"lost_lining"), 0), L"");
    EXPECT_EQ(CheckJointDefectValue(*FindJointDefectRow(L"ballast_splash"), -1), L"");
}

// A negative step, even -0.5, reads as "-", while 0 is a real value and reads as "0". Other steps
// keep six significant digits without trailing zeros, so 12.3456789 gives "12.3457" and 3 gives
// "3".
TEST(JointGridRows, StepTexts)
{
    struct Case
    {
        double step;
        const wchar_t* text;
    };
    const Case cases[] = {
        {-1, L"-"}, {-0.5, L"-"}, {0, L"0"}, {2.5, L"2.5"}, {12.3456789, L"12.3457"}, {1.25f, L"1.25"}, {3, L"3"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(GetStepText(c.step), c.text) << c.step;
}

// Both rails show the pit's value text, and "-" for a restriction that the pit does not make;
// the steps of a rail without a gap are "-".
TEST_F(JointGridRowsTest, JointTextsOfBothRails)
{
    // Gives the absent right rail steps that would read "4" and "0" by themselves, so the dashes
    // expected for it below can only come from the missing gap.
    joints.GetItem(1).GetSide(1).vertStep = 4;
    joints.GetItem(1).GetSide(1).horStep = 0;
    const VJointTexts texts = GetJointTexts(joints, 0);
    EXPECT_EQ(texts.speeds, L"120/80");
    EXPECT_EQ(texts.crosstieType, 3);
    EXPECT_EQ(texts.left.pit, L"12.5");
    EXPECT_EQ(texts.left.restriction, L"-");
    EXPECT_TRUE(texts.left.buttStrap);
    EXPECT_EQ(texts.left.vertStep, L"2.5");
    EXPECT_EQ(texts.left.horStep, L"0");
    EXPECT_EQ(texts.right.pit, L"15.1235") << "the value text (six digits), as on the left rail, not the number";
    EXPECT_EQ(texts.right.restriction, L"-");
    EXPECT_FALSE(texts.right.buttStrap);
    // This rail has a gap, so the dash comes from the step itself, unlike those of the left-only
    // joint below.
    EXPECT_EQ(texts.right.vertStep, L"-");
    EXPECT_EQ(texts.right.horStep, L"1.25");

    const VJointTexts single = GetJointTexts(joints, 1);
    EXPECT_EQ(single.right.pit, L"-") << "no pit";
    EXPECT_EQ(single.right.restriction, L"-");
    EXPECT_FALSE(single.right.buttStrap);
    EXPECT_EQ(single.right.vertStep, L"-") << "no gap, though the absent rail's steps could be set";
    EXPECT_EQ(single.right.horStep, L"-");
    EXPECT_EQ(single.left.vertStep, L"1");
}

// The counterpart of the dashes above: a pit that does restrict shows its speeds beside its value.
TEST_F(JointGridRowsTest, ARestrictingPitShowsItsRestriction)
{
    VComplexJoint joint = MakeLeftOnlyJoint();
    joint.AddPitOverstep(MakeJointPit(30, true), -1);
    joint.SetButtStrap(0, -1);
    // Added after the two joints of SetUp, the new one is read back at index 2.
    joints.Add(joint);
    const VJointRailTexts texts = GetJointTexts(joints, 2).left;
    EXPECT_EQ(texts.pit, L"30");
    EXPECT_EQ(texts.restriction, L"60/60");
    EXPECT_FALSE(texts.buttStrap) << "a mark of 0";
}

TEST_F(JointGridRowsTest, NoJointShowsTheDefaults)
{
    // One past the end and the "no joint" index have to give the same defaults. The explicit
    // std::size_t keeps both list elements of one type, which the loop needs to deduce its list.
    for (std::size_t index : {std::size_t{2}, NO_JOINT_RECORD})
    {
        const VJointTexts texts = GetJointTexts(joints, index);
        EXPECT_EQ(texts.speeds, L"-/-/-");
        EXPECT_EQ(texts.crosstieType, CHOICE_NONE);
        for (const VJointRailTexts* rail : {&texts.left, &texts.right})
        {
            EXPECT_EQ(rail->pit, L"-");
            EXPECT_EQ(rail->restriction, L"-");
            EXPECT_FALSE(rail->buttStrap);
            EXPECT_EQ(rail->vertStep, L"-");
            EXPECT_EQ(rail->horStep, L"-");
        }
    }
}

// The sleeper kind reaches the shown joint only; with no joint shown nothing changes.
TEST_F(JointGridRowsTest, CrosstieTypeOfTheShownJointOnly)
{
    EXPECT_FALSE(StoreCrosstieType(joints, NO_JOINT_RECORD, 5));
    EXPECT_FALSE(StoreCrosstieType(joints, 2, 5));
    EXPECT_EQ(Joint(0).GetCrosstieType(), 3);
    // Read before any successful store, so the last check compares the second joint with its own
    // earlier value.
    const std::int32_t second = Joint(1).GetCrosstieType();
    // 17 is stored below, so 18 is the first value past an accepted one. CHOICE_NONE is what the
    // grid shows without a joint, but it cannot be stored in one.
    EXPECT_FALSE(StoreCrosstieType(joints, 0, 18)) << "no such sleeper kind";
    EXPECT_FALSE(StoreCrosstieType(joints, 0, CHOICE_NONE));
    EXPECT_EQ(Joint(0).GetCrosstieType(), 3);
    EXPECT_TRUE(StoreCrosstieType(joints, 0, 17));
    EXPECT_EQ(Joint(0).GetCrosstieType(), 17);
    EXPECT_EQ(Joint(1).GetCrosstieType(), second);
}

// The side becomes a prefix, -1 giving "left_" and 1 giving "right_"; the joint grid's rows are
// looked up by these names.
TEST(JointGridRows, RailRowNames)
{
    EXPECT_EQ(GetJointRailRowName(-1, L"pit_value"), L"left_pit_value");
    EXPECT_EQ(GetJointRailRowName(1, L"hor_step_value"), L"right_hor_step_value");
}
