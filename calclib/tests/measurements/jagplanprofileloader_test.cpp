/*
 * Checks the loader that writes profile and plan irregularities into msr_jag_plan_profile. The
 * trips carry one irregularity of each type, the profile one at 10900 m and the plan one at 10700
 * m, so a missing or misplaced row points at its list. Tests then take away what the loader
 * depends on, such as marks, side tracks or the source of the profile, and tell apart the losses
 * that leave rows out from those that end the load with an error. The jag counter and the progress
 * calls are checked along with the rows.
 */
#include "calclib/measurements/jagplanprofileloader.h"

#include "baselib/core/version.h"
#include "calclib/tests/measurements/profilekindloadtest.h"

#include <gtest/gtest.h>

namespace
{

using VRows = std::vector<std::vector<std::string>>;

class JagPlanProfileLoaderTest : public VProfileKindLoadTest
{
protected:
    // The type and the coordinate are enough to tell the two irregularities apart where the other
    // columns do not matter.
    VRows Written() const { return Rows("msr_jag_plan_profile", "type_elem, abscoord"); }
};

} // namespace

TEST_F(JagPlanProfileLoaderTest, ProfileRowsComeFirstWithTheirColumns)
{
    const auto dataSet = OpenIrregularityTrip("trip.t6f");
    // A precondition of the expected descriptions: with no place comments the column holds the
    // degree text alone.
    for (std::int32_t code : {JAGGY_PROFILE_OVERSTEP, JAGGY_PLAN_OVERSTEP})
        ASSERT_EQ(dataSet->GetOverstepList(code).GetItem(0)->WriteComments(), L"") << "no place comments";
    // Taken before the load, so that a time stored by the load cannot be earlier.
    const std::string from = Now();
    ASSERT_EQ(RunLoader(AddJagPlanProfile, dataSet), L"");
    const VRows rows =
        Rows("msr_jag_plan_profile",
             "type_elem, jag, otvod, description || '|', abscoord, len, start_abs, prog_version");
    const std::string version = WStringToUtf8(GetVersionWithDate());
    // The coordinate is the middle of the irregularity: 10895 + 10 / 2 = 10900 for the profile and
    // 10695 + 10 / 2 = 10700 for the plan. The profile row comes first although it lies further
    // along the trip, and its depth keeps its sign.
    const VRows expected = {{"профиль", "-12.5", "1.25", "В |", "10900", "10", "10895", version},
                            {"план", "21.5", "2.5", "П |", "10700", "10", "10695", version}};
    EXPECT_EQ(rows, expected);
    ExpectCounters("jag", 2, from);
    // The degree text is followed by one blank (the bar shows where the text ends). The texts are
    // stored as the database's WIN1251, one byte a letter, and found by UTF-8 literals.
    EXPECT_EQ(Query("select octet_length(type_elem) from msr_jag_plan_profile where type_elem = 'профиль' and "
                    "msr_trail_id = " + std::to_string(tripId)),
              (VRows{{"7"}}));
}

TEST_F(JagPlanProfileLoaderTest, MarksMissingFromTheFileLeaveTheirRowsOut)
{
    // Profile marks govern the profile rows and curve marks the plan rows, independently of each
    // other. Lacking both is still a successful load, with a count of 0.
    struct
    {
        const char* name;
        bool profileMarks;
        bool curveMarks;
        VRows rows;
    } cases[] = {{"no profile marks", false, true, {{"план", "10700"}}},
                 {"no curve marks", true, false, {{"профиль", "10900"}}},
                 {"no marks", false, false, {}}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        // Built anew in each round, because clearing the marks changes the specification.
        VSyntheticTripSpec spec = IrregularitySpec();
        if (!c.profileMarks)
            spec.profileMarks.clear();
        if (!c.curveMarks)
            spec.curveMarkBlocks.clear();
        const auto dataSet = OpenTrip(nullptr, spec, std::string(c.name) + ".t6f");
        SetIrregularities(*dataSet);
        const std::string from = Now();
        ASSERT_EQ(RunLoader(AddJagPlanProfile, dataSet), L"");
        EXPECT_EQ(Written(), c.rows);
        // Without profile marks the list must not even be requested. A loader that computed it and
        // then dropped the rows would pass the row check but fail here.
        EXPECT_EQ(dataSet->IsLoaded(JAGGY_PROFILE_OVERSTEP), c.profileMarks) << "requested only with the marks";
        ExpectCounters("jag", c.rows.size(), from);
    }
}

TEST_F(JagPlanProfileLoaderTest, IrregularityOnACrossoverIsSkippedUnlessTheSideTracksFailed)
{
    VSyntheticTripSpec spec = IrregularitySpec();
    // The crossover from 10650 to 10750 m covers the plan irregularity, which runs from 10695 to
    // 10705, and ends short of the profile one at 10900.
    AddCrossover(spec, 10650, 10750);
    const auto dataSet = OpenTrip(nullptr, spec, "crossover.t6f");
    SetIrregularities(*dataSet);
    ASSERT_EQ(RunLoader(AddJagPlanProfile, dataSet), L"");
    EXPECT_EQ(Written(), (VRows{{"профиль", "10900"}}));

    // A side-track block with a broken record does not load: nothing is skipped then.
    VSyntheticTripSpec broken = IrregularitySpec();
    // Thirteen bytes do not divide into records of twelve: one byte is left over. The side tracks
    // then stay unloaded, yet the load succeeds and both rows are written.
    broken.recordBlocks[131] = {12, 1, std::string(13, '\0')};
    const auto other = OpenTrip(nullptr, broken, "broken.t6f");
    SetIrregularities(*other);
    ASSERT_EQ(RunLoader(AddJagPlanProfile, other), L"");
    EXPECT_FALSE(other->IsLoaded(SIDEWAYS));
    EXPECT_EQ(Written().size(), 2u);
}

TEST_F(JagPlanProfileLoaderTest, IrregularitiesThatCannotBeComputedAreReported)
{
    // Profile marks without any source of the profile.
    VSyntheticTripSpec spec = IrregularitySpec();
    // The profile marks stay, so the loader does ask for the profile irregularities, and the
    // remaining channels give it nothing to compute them from. The curve marks are removed so that
    // the plan list plays no part in the error.
    spec.codes = {ABS_COORD, SPEED, CORRUPT_BLOCK};
    spec.curves.clear();
    spec.curveMarkBlocks.clear();
    const auto dataSet = OpenTrip(nullptr, spec, "trip.t6f");
    const std::wstring result = RunLoader(AddJagPlanProfile, dataSet);
    EXPECT_FALSE(result.empty());
    EXPECT_EQ(result, dataSet->GetLastError());
    EXPECT_TRUE(Logged(result));
    EXPECT_TRUE(Written().empty());
    // A failed load leaves the counters as they were, unlike a load that finds nothing, which sets
    // the count to 0 and stores its time.
    EXPECT_EQ(Counters("jag"), (std::vector<std::string>{"0", "NULL"}));
}

TEST_F(JagPlanProfileLoaderTest, ProgressFollowsTheLoad)
{
    const auto dataSet = OpenIrregularityTrip("trip.t6f");
    VRecordedProgressBox box;
    ASSERT_EQ(RunLoader(AddJagPlanProfile, dataSet, box.GetBox()), L"");
    const std::vector<VProgressCall> start = {{"SetPosition", 0, 0, L""},
                                              {"SetMessage", 0, 0, L"Очистка таблицы разметки профиля"},
                                              {"Update", 0, 0, L""}};
    std::vector<VProgressCall> expected = start;
    // The opening calls are expected twice in a row, position reset included.
    expected.insert(expected.end(), start.begin(), start.end());
    // Both lists are announced before SetRange, since the range of 2 is the sum of their sizes.
    // The messages that follow belong to the writing of the rows.
    const std::vector<VProgressCall> rest = {{"SetMessage", 0, 0, L"Загрузка неровностей на профиле"},
                                             {"SetMessage", 0, 0, L"Загрузка неровностей в плане"},
                                             {"SetRange", 0, 2, L""},
                                             {"SetMessage", 0, 0, L"Загрузка неровностей на профиле"},
                                             {"Step", 0, 0, L""},
                                             {"Update", 0, 0, L""},
                                             {"SetMessage", 0, 0, L"Импорт неровностей в плане"},
                                             {"Step", 0, 0, L""},
                                             {"Update", 0, 0, L""}};
    expected.insert(expected.end(), rest.begin(), rest.end());
    // The whole call list is compared without a filter, so it also shows that this loader does not
    // ask for the stop flag.
    EXPECT_EQ(box.GetProgress().GetCalls(), expected);
}
