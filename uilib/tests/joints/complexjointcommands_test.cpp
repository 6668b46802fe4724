/*
 * Checks the joint list's menu and the commands behind it: which entries are offered for a row,
 * what excluding or including a gap does to a joint, and how one kind is set on all joints. A
 * joint carries two records of an exclusion, the rail's flag and the reason on its copy of the
 * overstep, and the commands keep them in step. The menu's enabled state is then read back from
 * the joint, so a command on one rail swaps that rail's two gap entries. The kind command works on
 * a whole list and returns how many rails it set.
 */
#include "uilib/joints/complexjointcommands.h"

#include "baselib/tables/inspectionchoices.h"
#include "calclib/oversteps/overstepanalysis.h"
#include "uilib/tests/joints/jointlistfixture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Kinds flattens a list to six numbers for each joint. ThreeJoints therefore gives 18, with the
// insulated rail's gap kind at index 6 and the rail without a gap at 12 to 14.
class JointCommandsTest : public VJointListFixture
{
protected:
    // The kinds (gap, overlay, brace) of both rails of every joint, left rail first.
    static std::vector<std::int32_t> Kinds(const VComplexJointList& joints)
    {
        std::vector<std::int32_t> kinds;
        for (std::size_t i = 0; i < joints.GetCount(); ++i)
            for (std::int32_t side : {-1, 1})
            {
                const VJointObservation& rail = joints.GetItem(i).GetSide(side);
                kinds.insert(kinds.end(), {rail.gapType, rail.overlayType, rail.braceType});
            }
        return kinds;
    }

    // A bolted two-rail joint, one whose left rail is insulated and a right-only joint.
    VComplexJointList ThreeJoints() const
    {
        VComplexJointList joints;
        joints.Add(Joint(Rail(LEFT_FRAME, 6), Rail(RIGHT_FRAME, 7)));
        joints.Add(Joint(Rail(FAR_FRAME, 5, JOINT_KIND_INSULATED), Rail(FAR_FRAME, 5)));
        joints.Add(Joint(Rail(LAST_FRAME, -1), Rail(LAST_FRAME, 9)));
        return joints;
    }
};

// An id of 0 with an empty text parts the left rail's entries, the right rail's entries and the
// kinds for all. The ids do not rise with the position, so the order is checked entry by entry.
TEST(JointMenu, EntriesInTheirOrder)
{
    const std::vector<std::pair<int, std::wstring>> expected = {
        {501, L"Привязать изображение с камеры (левая нить)"},
        {503, L"Удалить изображение с камеры (левая нить)"},
        {509, L"Исключить зазор из оценки (левая нить)"},
        {510, L"Включить зазор в оценку (левая нить)"},
        {0, L""},
        {502, L"Привязать изображение с камеры (правая нить)"},
        {504, L"Удалить изображение с камеры (правая нить)"},
        {511, L"Исключить зазор из оценки (правая нить)"},
        {512, L"Включить зазор в оценку (правая нить)"},
        {0, L""},
        {513, L"Установить тип стыка для всех (кроме изолирующих)"},
        {514, L"Установить тип накладки для всех"},
        {516, L"Установить тип скрепления для всех"},
    };
    const std::vector<VJointMenuEntry>& entries = GetJointMenuEntries();
    ASSERT_EQ(entries.size(), expected.size());
    for (std::size_t i = 0; i < entries.size(); ++i)
    {
        EXPECT_EQ(entries[i].id, expected[i].first) << i;
        EXPECT_EQ(entries[i].text, expected[i].second) << i;
    }
    // The side does not follow from an id being odd or even: 501 and 510 are left, 504 and 511 are
    // right. Entry 513 belongs to no single rail and gives 0.
    EXPECT_EQ(GetJointMenuSide(501), -1);
    EXPECT_EQ(GetJointMenuSide(504), 1);
    EXPECT_EQ(GetJointMenuSide(510), -1);
    EXPECT_EQ(GetJointMenuSide(511), 1);
    EXPECT_EQ(GetJointMenuSide(513), 0);
}

TEST(JointMenu, WithoutRowOnlyTheGapEntriesAreDisabled)
{
    for (const VJointMenuEntry& entry : GetJointMenuEntries())
    {
        if (entry.id == 0)
            continue;
        // The entries 509 to 512 depend on the state of a rail, so without a joint none of them
        // can be offered. The picture and kind entries stay enabled even then.
        const bool gapEntry = entry.id >= 509 && entry.id <= 512;
        EXPECT_EQ(IsJointMenuEntryEnabled(entry.id, nullptr), !gapEntry) << entry.id;
    }
}

// Exclude is offered for a rail that is not excluded, include for one that is; each rail alone.
TEST_F(JointCommandsTest, RowOffersTheGapEntryOfEachRailsState)
{
    VComplexJoint joint = Joint(Rail(LEFT_FRAME, 6), Rail(RIGHT_FRAME, 7));
    joint.AddZazorOverstep(GapOverstep(true), 0, 1);
    // The first four states are exclude and include for the left rail, then the same pair for the
    // right one. The other seven entries must stay true throughout. The lambda holds the joint by
    // reference, so each call sees the commands run before it.
    const auto enabled = [&joint] {
        std::vector<bool> states;
        for (int id : {509, 510, 511, 512, 501, 503, 502, 504, 513, 514, 516})
            states.push_back(IsJointMenuEntryEnabled(id, &joint));
        return states;
    };
    EXPECT_EQ(enabled(), (std::vector<bool>{true, false, true, false, true, true, true, true, true, true, true}));
    // The left rail has no overstep here, yet the command still sets its flag: its pair turns from
    // true, false to false, true and the right rail's pair stays.
    ExcludeJointGap(joint, -1);
    EXPECT_EQ(enabled(), (std::vector<bool>{false, true, true, false, true, true, true, true, true, true, true}));
    ExcludeJointGap(joint, 1);
    EXPECT_EQ(enabled(), (std::vector<bool>{false, true, false, true, true, true, true, true, true, true, true}));
    IncludeJointGap(joint, -1);
    IncludeJointGap(joint, 1);
    EXPECT_EQ(enabled(), (std::vector<bool>{true, false, true, false, true, true, true, true, true, true, true}));
}

// Excluding marks the joint's copy of the overstep for the save and sets the rail's flag;
// including marks it the other way and clears the flag. The copy stays excluded in its own sense.
TEST_F(JointCommandsTest, ExclusionMarksTheOverstepAndTheFlag)
{
    VComplexJoint joint = Joint(Rail(LEFT_FRAME, 6), Rail(RIGHT_FRAME, 7));
    joint.AddZazorOverstep(GapOverstep(false), 0, -1);
    ExcludeJointGap(joint, -1);
    EXPECT_TRUE(joint.GetZazorOverstep(-1).IsExcluded());
    EXPECT_EQ(joint.GetZazorOverstep(-1).GetExclReason(), DEFERRED_EXCLUSION);
    EXPECT_TRUE(joint.GetLeft().IsExcluded());
    EXPECT_TRUE(joint.IsZazorExcluded(-1));
    EXPECT_FALSE(joint.GetRight().IsExcluded()) << "the other rail";
    IncludeJointGap(joint, -1);
    // The copy answers true after both commands, so it cannot tell an excluded gap from one
    // included again. The reason tells them apart, and IsZazorExcluded gives the joint's current
    // answer.
    EXPECT_TRUE(joint.GetZazorOverstep(-1).IsExcluded());
    EXPECT_EQ(joint.GetZazorOverstep(-1).GetExclReason(), DEFERRED_UNEXCLUSION);
    EXPECT_FALSE(joint.GetLeft().IsExcluded());
    EXPECT_FALSE(joint.IsZazorExcluded(-1));
}

// A rail without a gap keeps the flag of its kind of rail (excluded), and without an overstep
// nothing changes at all.
TEST_F(JointCommandsTest, RailWithoutGapKeepsItsFlag)
{
    VComplexJoint joint = Joint(Rail(LAST_FRAME, -1), Rail(LAST_FRAME, 9));
    // The flag is still true afterwards while IsZazorExcluded is false: on a rail without a gap a
    // set flag does not mean that a gap was excluded.
    IncludeJointGap(joint, -1);
    EXPECT_TRUE(joint.GetLeft().IsExcluded());
    EXPECT_FALSE(joint.IsZazorExcluded(-1));
    joint.AddZazorOverstep(GapOverstep(false), 0, -1);
    ExcludeJointGap(joint, -1);
    EXPECT_EQ(joint.GetZazorOverstep(-1).GetExclReason(), DEFERRED_EXCLUSION) << "the overstep is marked";
    EXPECT_TRUE(joint.GetLeft().IsExcluded());
}

TEST(JointKindDialog, TitlesLabelsNamesAndChoices)
{
    const VJointKindDialogText gap = GetJointKindDialogText(VJointKindField::GAP_TYPE);
    EXPECT_EQ(gap.title, L"Тип стыка для всех (кроме изолирующих)");
    EXPECT_EQ(gap.label, L"Тип стыка");
    EXPECT_EQ(gap.name, L"gap_type");
    // The pointers are compared, so the dialog text must refer to the shared table itself; a copy
    // with equal entries would not pass.
    EXPECT_EQ(gap.choices, &JOINT_KIND_CHOICES);
    const VJointKindDialogText overlay = GetJointKindDialogText(VJointKindField::OVERLAY_TYPE);
    EXPECT_EQ(overlay.title, L"Тип накладки для всех");
    EXPECT_EQ(overlay.label, L"Тип накладки");
    EXPECT_EQ(overlay.name, L"overlay_type");
    EXPECT_EQ(overlay.choices, &JOINT_BAR_KIND_CHOICES);
    const VJointKindDialogText brace = GetJointKindDialogText(VJointKindField::BRACE_TYPE);
    EXPECT_EQ(brace.title, L"Тип скрепления для всех");
    EXPECT_EQ(brace.label, L"Тип скрепления");
    EXPECT_EQ(brace.name, L"brace_type");
    EXPECT_EQ(brace.choices, &FASTENING_CHOICES);
}

// Every rail with a gap takes the kind; the gap type spares insulated rails; a rail without a gap
// keeps its kinds (-1, -1, 3); nothing chosen changes nothing.
TEST_F(JointCommandsTest, KindForAllSetsTheRailsWithGaps)
{
    struct Case
    {
        const char* name;
        VJointKindField field;
        std::int32_t value;
        std::size_t changed;
        std::vector<std::int32_t> kinds;
    };
    // Of the six rails one has no gap, which leaves five to change, and the gap type also passes
    // over the insulated one, which leaves four. The value -1 is a real choice that is written to
    // the rails, so CHOICE_NONE has to be a different value.
    const std::vector<Case> cases = {
        {"gap type", VJointKindField::GAP_TYPE, JOINT_KIND_WELDED, 4,
         {2, 2, 3, 2, 2, 3, 1, 2, 3, 2, 2, 3, -1, -1, 3, 2, 2, 3}},
        {"overlay type", VJointKindField::OVERLAY_TYPE, 1, 5,
         {0, 1, 3, 0, 1, 3, 1, 1, 3, 0, 1, 3, -1, -1, 3, 0, 1, 3}},
        {"brace type", VJointKindField::BRACE_TYPE, 21, 5,
         {0, 2, 21, 0, 2, 21, 1, 2, 21, 0, 2, 21, -1, -1, 3, 0, 2, 21}},
        {"nothing chosen", VJointKindField::GAP_TYPE, CHOICE_NONE, 0,
         {0, 2, 3, 0, 2, 3, 1, 2, 3, 0, 2, 3, -1, -1, 3, 0, 2, 3}},
        {"undefined is a choice", VJointKindField::OVERLAY_TYPE, -1, 5,
         {0, -1, 3, 0, -1, 3, 1, -1, 3, 0, -1, 3, -1, -1, 3, 0, -1, 3}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        // The command changes the joints in place, so each case builds its own list and does not
        // start from the kinds set by the case before.
        VComplexJointList joints = ThreeJoints();
        EXPECT_EQ(SetJointKindForAll(joints, c.field, c.value), c.changed);
        EXPECT_EQ(Kinds(joints), c.kinds);
    }
}

} // namespace
