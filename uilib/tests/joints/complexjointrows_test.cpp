/*
 * Checks what the joint list shows for a joint: the text and the look of each cell, and the
 * columns themselves. Column 0 is the coordinate, 1 to 5 belong to the left rail, 6 to 10 repeat
 * them for the right rail and 11 is the DPP. The cells are worked out from the joint on each call,
 * so the tests change a joint and simply ask again. A rail's look comes from its own overstep and
 * exclusion, and the coordinate's look from the insulated kind of either rail.
 */
#include "uilib/joints/complexjointrows.h"

#include "calclib/oversteps/overstepanalysis.h"
#include "uilib/tests/joints/jointlistfixture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using Look = VJointCellLook;

// Texts covers all twelve columns unless told otherwise; 11 leaves out the DPP. Looks includes
// both ends of its range, so 1 to 5 gives five looks, the number that Five builds for one rail.
class JointRowsTest : public VJointListFixture
{
protected:
    static std::vector<std::wstring> Texts(const VComplexJoint& joint, int columns = 12)
    {
        std::vector<std::wstring> texts;
        for (int column = 0; column < columns; ++column)
            texts.push_back(GetJointCellText(joint, column));
        return texts;
    }
    static std::vector<Look> Looks(const VComplexJoint& joint, int first, int last)
    {
        std::vector<Look> looks;
        for (int column = first; column <= last; ++column)
            looks.push_back(GetJointCellLook(joint, column));
        return looks;
    }
    static std::vector<Look> Five(Look look) { return std::vector<Look>(5, look); }
};

TEST(JointListColumns, ElevenColumnsAndTheDppInTheDeveloperMode)
{
    using C = VJointListColumn;
    const std::vector<std::wstring> titles = {L"Координата", L"Лв заз", L"Огр скр", L"Кам", L"И/с", L"Иск",
                                              L"Пр заз",     L"Огр скр", L"Кам",    L"И/с", L"Иск"};
    const std::vector<C::Alignment> alignments = {C::CENTRE, C::RIGHT, C::RIGHT, C::LEFT, C::LEFT, C::LEFT,
                                                  C::RIGHT,  C::RIGHT, C::LEFT,  C::LEFT, C::LEFT};
    const std::vector<VJointListColumn> plain = GetJointListColumns(false);
    ASSERT_EQ(plain.size(), 11u);
    for (std::size_t i = 0; i < plain.size(); ++i)
    {
        SCOPED_TRACE(i);
        EXPECT_EQ(plain[i].title, titles[i]);
        EXPECT_EQ(plain[i].alignment, alignments[i]);
    }
    // The extra column is appended at the end, so the indexes 0 to 10 mean the same in both modes.
    const std::vector<VJointListColumn> developer = GetJointListColumns(true);
    ASSERT_EQ(developer.size(), 12u);
    EXPECT_EQ(developer[11].title, L"ДПП");
    EXPECT_EQ(developer[11].alignment, C::RIGHT);
    EXPECT_EQ(developer[10].title, L"Иск");
}

// Both rails: the way coordinate of the middle (250.5 m: km 12, metre 251), the gaps rounded to
// whole mm (8.5 up to 9), the insulated mark on the insulated rail and the smaller DPP.
TEST_F(JointRowsTest, TwoRailJointShowsBothRails)
{
    const VComplexJoint joint = Joint(Rail(LEFT_FRAME, 6.4f), Rail(RIGHT_FRAME, 8.5f, JOINT_KIND_INSULATED));
    // The tick stands at index 9, the right rail's counterpart of column 4, and both rails'
    // restriction, camera and exclusion cells are empty.
    EXPECT_EQ(Texts(joint), (std::vector<std::wstring>{L"12:251", L"6", L"", L"", L"", L"", L"9", L"", L"", L"\u2713",
                                                       L"", L"700"}));
    // A column past the end or below 0 gives an empty text instead of an error.
    EXPECT_EQ(GetJointCellText(joint, 12), L"") << "no such column";
    EXPECT_EQ(GetJointCellText(joint, -1), L"");
    EXPECT_EQ(GetJointCellLook(joint, 0), Look::INSULATED) << "one insulated rail makes the coordinate bold";
    EXPECT_EQ(Looks(joint, 1, 11), std::vector<Look>(11, Look::PLAIN));
}

// A joint of the right rail only: nothing in the left rail's cells but the camera mark of a
// picture bound there, plain colours there, and the right rail's coordinate (1500.6 m).
TEST_F(JointRowsTest, RightOnlyRowLeavesTheLeftCellsEmpty)
{
    // The position 1500.6 m lies one whole kilometre beyond km 12, and the remaining 500.6 m fall
    // in metre 501, hence 13:501. The gap of 12.6 is rounded to 13.
    VComplexJoint joint = Joint(Rail(FAR_FRAME, -1), Rail(FAR_FRAME, 12.6f));
    EXPECT_EQ(Texts(joint, 11),
              (std::vector<std::wstring>{L"13:501", L"", L"", L"", L"", L"", L"13", L"", L"", L"", L""}));
    EXPECT_EQ(GetJointCellText(joint, 11), L"720") << "the right rail's DPP";
    joint.SetImage(Picture(2, -1), -1);
    EXPECT_EQ(Texts(joint, 11),
              (std::vector<std::wstring>{L"13:501", L"", L"", L"\u2713", L"", L"", L"13", L"", L"", L"", L""}))
        << "a picture needs no gap";
    EXPECT_EQ(Looks(joint, 0, 11), std::vector<Look>(12, Look::PLAIN));
}

// The insulated mark and the bold coordinate count only a rail with a gap.
TEST_F(JointRowsTest, InsulatedKindOfARailWithoutGapIsNotShown)
{
    // The kind is put on the absent rail by hand, to show that it is the missing gap and not the
    // kind that suppresses the tick and the bold coordinate.
    VJointObservation absent = VJointObservation::Absent();
    absent.gapType = JOINT_KIND_INSULATED;
    const VComplexJoint joint = Joint(absent, Rail(FAR_FRAME, 5));
    EXPECT_EQ(GetJointCellText(joint, 4), L"");
    EXPECT_EQ(GetJointCellLook(joint, 0), Look::PLAIN);
}

// The rules of a rail's cells, each case on the left rail with the right one plain.
TEST_F(JointRowsTest, GapOverstepColoursTheRailsCells)
{
    // A case sets up the left rail by its first four values and gives what the cells must then
    // show. The look is shared by all five cells of the rail.
    struct Case
    {
        const char* name;
        bool overstep;
        bool restricting;
        std::wstring storedExclusion;
        // 0 nothing, 1 excluded in the dialog, 2 excluded and included again.
        int dialog;
        Look look;
        std::wstring restriction;
        std::wstring excludedMark;
    };
    // Exclusion outranks the overstep: a restricting one shows 60/40 only while its gap counts,
    // and once excluded it loses the restriction text and gains the cross. Without an overstep an
    // excluded gap has a look of its own. The result is the same whether the exclusion was stored
    // or made in the dialog.
    const std::vector<Case> cases = {
        {"no overstep", false, false, L"", 0, Look::PLAIN, L"", L""},
        {"no overstep, excluded", false, false, L"", 1, Look::EXCLUDED_NO_OVERSTEP, L"", L"\u2715"},
        {"overstep without restriction", true, false, L"", 0, Look::OVERSTEP, L"", L""},
        {"restricting overstep", true, true, L"", 0, Look::RESTRICTING_OVERSTEP, L"60/40", L""},
        {"restricting overstep excluded in the dialog", true, true, L"", 1, Look::EXCLUDED_OVERSTEP, L"", L"\u2715"},
        {"restricting overstep stored excluded", true, true, L"Сбой датчика", 0, Look::EXCLUDED_OVERSTEP, L"",
         L"\u2715"},
        {"restricting overstep included again", true, true, L"Сбой датчика", 2, Look::RESTRICTING_OVERSTEP, L"60/40",
         L""},
        {"overstep excluded in the dialog", true, false, L"", 1, Look::EXCLUDED_OVERSTEP, L"", L"\u2715"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        VComplexJoint joint = Joint(Rail(LEFT_FRAME, 6), Rail(RIGHT_FRAME, 7));
        if (c.overstep)
            joint.AddZazorOverstep(GapOverstep(c.restricting, c.storedExclusion), 0, -1);
        // An exclusion in the dialog has two parts, the mark on the overstep and the flag of the
        // rail. The mark is set only where the case has added an overstep to carry it.
        if (c.dialog >= 1)
        {
            if (c.overstep)
                joint.SetDeferredExclusion(-1, true);
            joint.SetExcluded(-1, true);
        }
        // This runs on top of the exclusion above. In the one case that comes here the overstep
        // was also stored as excluded, and the later inclusion prevails: the look is restricting
        // again and 60/40 returns.
        if (c.dialog == 2)
        {
            joint.SetDeferredExclusion(-1, false);
            joint.SetExcluded(-1, false);
        }
        EXPECT_EQ(Looks(joint, 1, 5), Five(c.look));
        EXPECT_EQ(Looks(joint, 6, 10), Five(Look::PLAIN)) << "the right rail";
        EXPECT_EQ(GetJointCellText(joint, 2), c.restriction);
        EXPECT_EQ(GetJointCellText(joint, 5), c.excludedMark);
        EXPECT_EQ(GetJointCellText(joint, 1), L"6") << "the gap stays shown";
        EXPECT_EQ(GetJointCellLook(joint, 11), Look::PLAIN);
    }
}

// The right rail's cells follow the right rail alone.
TEST_F(JointRowsTest, RightRailsOverstepColoursOnlyItsCells)
{
    VComplexJoint joint = Joint(Rail(LEFT_FRAME, 6), Rail(RIGHT_FRAME, 7));
    // The last argument picks the rail, 1 for the right one. Its restriction text appears in
    // column 7, five places after the left rail's column 2.
    joint.AddZazorOverstep(GapOverstep(true), 0, 1);
    EXPECT_EQ(Looks(joint, 1, 5), Five(Look::PLAIN));
    EXPECT_EQ(Looks(joint, 6, 10), Five(Look::RESTRICTING_OVERSTEP));
    EXPECT_EQ(GetJointCellText(joint, 7), L"60/40");
    EXPECT_EQ(GetJointCellText(joint, 2), L"");
}

// A gap excluded in the trip's gap list reads as excluded without any command.
TEST_F(JointRowsTest, GapStoredCorruptShowsExcluded)
{
    // The last argument of the left rail marks its gap as corrupt. There is no overstep, so the
    // look is the one for an exclusion without an overstep, as if the gap had been excluded in the
    // dialog.
    const VComplexJoint joint = Joint(Rail(LEFT_FRAME, 6, JOINT_KIND_BOLTED, true), Rail(RIGHT_FRAME, 7));
    EXPECT_EQ(GetJointCellText(joint, 5), L"\u2715");
    EXPECT_EQ(GetJointCellText(joint, 10), L"");
    EXPECT_EQ(Looks(joint, 1, 5), Five(Look::EXCLUDED_NO_OVERSTEP));
}

} // namespace
