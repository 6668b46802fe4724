#include "grlib/actions/corruptparameteraction.h"

#include "grlib/actions/actionroutes.h"
#include "grlib/actions/reloadparameteraction.h"
#include "grlib/tests/actions/parametertrip.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <string>
#include <utility>
#include <vector>

namespace {

// The runs of frames the parameter flags corrupt, first and last frame of each.
std::vector<std::pair<std::size_t, std::size_t>> CorruptRuns(const VParameter& parameter)
{
    std::vector<std::pair<std::size_t, std::size_t>> runs;
    for (std::size_t k = 0; k < parameter.GetCount(); ++k)
    {
        if (!parameter.IsCorrupt(k))
            continue;
        if (!runs.empty() && runs.back().second + 1 == k)
            runs.back().second = k;
        else
            runs.emplace_back(k, k);
    }
    return runs;
}

} // namespace

using VCorruptParameterActionTest = VParameterActionTest;

// Records at frames 100, 200, 300 and 400: a section from 300 back to 200 takes the two on its
// ends, and one from 300 to 400 the two on its ends. The lists whose records all may be flagged
// anyway (rail lengths, beacons) stay offered once nothing would change.
TEST_F(VCorruptParameterActionTest, TouchesExactlyTheRecordsOnTheSelectedFrames)
{
    struct Case
    {
        std::int32_t code;
        bool alwaysOffered;
    };
    const Case cases[] = {{ZAZOR_LEFT, false},     {MAG_ZAZOR_LEFT, false}, {PPR_ZAZOR_LEFT, false},
                          {RA_ZAZOR_LEFT, false},  {RAIL_LEN_LEFT, true},   {BEACONS_LEFT, true}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.code);
        ASSERT_TRUE(dataSet->Load(c.code));
        ASSERT_EQ(RecordFlags(c.code), (std::vector<bool>{false, false, false, false}));
        VCorruptParameterAction corrupt(selection, dataSet, true, c.code, L"Отбраковать параметр");
        VCorruptParameterAction restore(selection, dataSet, false, c.code, L"Восстановить параметр");
        EXPECT_EQ(corrupt.GetName(), L"Отбраковать параметр");

        Select(300, 200);
        EXPECT_TRUE(corrupt.IsEnabled());
        EXPECT_EQ(restore.IsEnabled(), c.alwaysOffered);
        corrupt.Execute();
        EXPECT_EQ(RecordFlags(c.code), (std::vector<bool>{false, true, true, false}));
        EXPECT_TRUE(dataSet->IsChanged(c.code));
        EXPECT_EQ(corrupt.IsEnabled(), c.alwaysOffered) << "every record of the section is corrupt";
        EXPECT_TRUE(restore.IsEnabled());

        Select(300, 400);
        restore.Execute();
        EXPECT_EQ(RecordFlags(c.code), (std::vector<bool>{false, true, false, false}));
        EXPECT_EQ(restore.IsEnabled(), c.alwaysOffered) << "no record of the section is corrupt";

        // Between two records nothing lies to flag.
        Select(210, 290);
        EXPECT_EQ(corrupt.IsEnabled(), c.alwaysOffered);
        corrupt.Execute();
        EXPECT_EQ(RecordFlags(c.code), (std::vector<bool>{false, true, false, false}));
    }
    EXPECT_FALSE(dataSet->IsChanged(CORRUPT)) << "the lists keep their flags themselves";
}

// The level's own flags: the frames of the section, both ends, the values untouched; what is
// marked changed is the trip's corrupt flags. "Восстановить отбраковку" is offered only after
// such an edit, asks first, and brings back the flags the file holds.
TEST_F(VCorruptParameterActionTest, FlagsTheFramesOfAParameterUntilTheFlagsAreReadAgain)
{
    ASSERT_TRUE(dataSet->Load(LEVEL));
    const VParameter& level = dataSet->GetParameter(LEVEL);
    using VRuns = std::vector<std::pair<std::size_t, std::size_t>>;
    const VRuns stored{{CORRUPT_LEVEL_FIRST, CORRUPT_LEVEL_LAST}};
    ASSERT_EQ(CorruptRuns(level), stored);
    const std::vector<float> values(level.GetValues().begin(), level.GetValues().end());
    VCorruptParameterAction corrupt(selection, dataSet, true, LEVEL, L"Отбраковать параметр 'Возвышение'");
    VCorruptParameterAction restore(selection, dataSet, false, LEVEL, L"Восстановить параметр 'Возвышение'");
    const std::wstring question = L"Все несохраненные изменения будут отменены.";
    VReloadParameterAction reload(dataSet, CORRUPT, L"Восстановить отбраковку", true, question);
    EXPECT_FALSE(reload.IsEnabled()) << "nothing edited yet";

    Select(200, 100);
    EXPECT_TRUE(corrupt.IsEnabled());
    EXPECT_FALSE(restore.IsEnabled()) << "nothing of the section is corrupt";
    corrupt.Execute();
    EXPECT_EQ(CorruptRuns(level), (VRuns{{100, 200}, {CORRUPT_LEVEL_FIRST, CORRUPT_LEVEL_LAST}}));
    EXPECT_FALSE(corrupt.IsEnabled());
    EXPECT_TRUE(restore.IsEnabled());

    // Half of the stored run, from before it.
    Select(590, 620);
    EXPECT_TRUE(corrupt.IsEnabled()) << "frames 590 to 599 are sound";
    restore.Execute();
    EXPECT_EQ(CorruptRuns(level), (VRuns{{100, 200}, {621, CORRUPT_LEVEL_LAST}}));

    EXPECT_TRUE(dataSet->IsChanged(CORRUPT));
    EXPECT_FALSE(dataSet->IsChanged(LEVEL));
    EXPECT_FALSE(dataSet->IsChanged(HISTORY));
    EXPECT_TRUE(std::ranges::equal(level.GetValues(), values)) << "the values stay as measured";

    VRouteRecorder no(false);
    EXPECT_TRUE(reload.IsEnabled());
    EXPECT_EQ(RunAction(reload, no.Route()), VActionFate::DECLINED);
    EXPECT_EQ(no.questions, std::vector<std::wstring>{question});
    EXPECT_EQ(CorruptRuns(level), (VRuns{{100, 200}, {621, CORRUPT_LEVEL_LAST}}));
    VRouteRecorder yes(true);
    EXPECT_EQ(RunAction(reload, yes.Route()), VActionFate::EXECUTED);
    EXPECT_TRUE(yes.messages.empty());
    EXPECT_EQ(CorruptRuns(level), stored) << "the level shares the flags read again";
    const auto reopened = Reopen();
    ASSERT_TRUE(reopened->Load(LEVEL));
    EXPECT_EQ(CorruptRuns(reopened->GetParameter(LEVEL)), stored);
    EXPECT_FALSE(dataSet->IsChanged(CORRUPT));
    EXPECT_FALSE(reload.IsEnabled());
}

// A section that runs past the trip's end is cut there; one before the trip's start is its first
// frame.
TEST_F(VCorruptParameterActionTest, ClampsTheSectionToTheTrip)
{
    ASSERT_TRUE(dataSet->Load(LEVEL));
    const VParameter& level = dataSet->GetParameter(LEVEL);
    VCorruptParameterAction corrupt(selection, dataSet, true, LEVEL, L"Отбраковать параметр 'Возвышение'");
    selection->SetStart(trip.CoordinateOf(1190));
    selection->SetEnd(trip.CoordinateOf(1199) + 500);
    corrupt.Execute();
    selection->SetStart(trip.CoordinateOf(0) - 500);
    selection->SetEnd(trip.CoordinateOf(3));
    corrupt.Execute();
    EXPECT_EQ(CorruptRuns(level), (std::vector<std::pair<std::size_t, std::size_t>>{
                                      {0, 3}, {CORRUPT_LEVEL_FIRST, CORRUPT_LEVEL_LAST}, {1190, 1199}}));
}

// On a ride against the kilometres the frames of the section run the other way round to its
// coordinates: still every frame between its ends is taken.
TEST_F(VCorruptParameterActionTest, TakesTheSectionOfARideAgainstTheKilometres)
{
    VSyntheticTripSpec spec = Spec(300);
    spec.descending = true;
    Open(spec);
    ASSERT_TRUE(dataSet->Load(LEVEL));
    ASSERT_GT(trip.CoordinateOf(100), trip.CoordinateOf(200));
    VCorruptParameterAction corrupt(selection, dataSet, true, LEVEL, L"Отбраковать параметр 'Возвышение'");
    Select(100, 200);
    ASSERT_TRUE(corrupt.IsEnabled());
    corrupt.Execute();
    EXPECT_EQ(CorruptRuns(dataSet->GetParameter(LEVEL)),
              (std::vector<std::pair<std::size_t, std::size_t>>{{100, 200}}));
}

// Nothing is offered without a section (less than a metre) or a loaded parameter.
TEST_F(VCorruptParameterActionTest, IsOfferedOnlyOnASectionOfALoadedParameter)
{
    ASSERT_TRUE(dataSet->Load(ZAZOR_LEFT));
    VCorruptParameterAction gaps(selection, dataSet, true, ZAZOR_LEFT, L"Отбраковать параметр");
    VCorruptParameterAction unloaded(selection, dataSet, true, WIDTH, L"Отбраковать параметр");
    Select(100, 103);
    EXPECT_FALSE(gaps.IsEnabled()) << "0.75 m is no section";
    Select(100, 104);
    EXPECT_TRUE(gaps.IsEnabled());
    EXPECT_FALSE(unloaded.IsEnabled());
    unloaded.Execute();
    EXPECT_FALSE(dataSet->IsChanged(CORRUPT));
    EXPECT_FALSE(dataSet->IsLoaded(WIDTH));
}
