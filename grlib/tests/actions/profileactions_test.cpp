/*
 * Runs the profile actions on a synthetic trip with known slope breaks and checks the marks,
 * slopes and messages they leave behind. The fixture opens the trip, writes its gradient and
 * resets the marks to an unchanged state, so that a later changed flag comes from the action under
 * test. The database fixture adds reference trips on top of it and therefore needs the trip to be
 * open first. Most tests put an action into a drawing's menu or tool bar, run it through a route
 * recorder that gives a fixed answer, and compare the returned fate, the recorded questions and
 * messages, and the data set.
 */
#include "grlib/actions/profileactions.h"

#include "baselib/core/exception.h"
#include "calclib/profile/profilemark.h"
#include "calclib/profile/slope.h"
#include "calclib/tests/fixtures/measurementdatabase.h"
#include "calclib/tests/fixtures/progressrecorder.h"
#include "grlib/actions/actionroutes.h"
#include "grlib/actions/setslopetype.h"
#include "grlib/providers/slopedata.h"
#include "grlib/tests/actions/actionlistdrawing.h"
#include "grlib/tests/actions/parametertrip.h"
#include "grlib/tests/providers/tripdataset.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

// Both marking actions must ask exactly this text, which the tests compare as a whole.
const std::wstring REPLACE_QUESTION = L"Существующие метки будут удалены. Продолжить?";

// A noise-free trip of 2000 m from 100 km whose profile rises 6 per mille to 700 m, falls 4 to
// 1400 m and rises 3 to the end, so that its breaks lie at known places; no marks at first.
class ProfileActionsTest : public VTripDataSetTest
{
protected:
    static constexpr double LENGTH = 2000;
    // 8000 frames over 2000 m put the frames 0.25 m apart, so frame 2800 lies at 700 m and the
    // last one, 7999, at 1999.75 m. LENGTH and FRAMES must change together.
    static constexpr std::size_t FRAMES = 8000;

    void SetUp() override { OpenTrip(true); }

    // May be called again within a test to replace the trip that SetUp opened; the marks are
    // emptied each time.
    void OpenTrip(bool withGradient)
    {
        VSyntheticTripSpec spec = Spec(LENGTH);
        // The slopes on pickets and half pickets need the pickets.
        spec.kmPickets = true;
        // Without the gradient channel the data set has nothing to compute a profile from, which
        // is the state the report test needs.
        if (!withGradient)
            std::erase(spec.codes, GRADIENT);
        // The fixture lets go of the previous data set before the next trip is opened.
        dataSet.reset();
        Open(spec);
        if (withGradient)
        {
            // The gradient is written before PROFILE is loaded, because the profile is derived
            // from it. Frame 2799 at 699.75 m still gets 6 and frame 2800 at 700 m gets -4, so the
            // breaks fall exactly on frames 2800 and 5600.
            Fill(GRADIENT, [](std::size_t i) {
                const double x = double(i) * LENGTH / FRAMES;
                return x < 700 ? 6.0 : x < 1400 ? -4.0 : 3.0;
            });
            ASSERT_TRUE(dataSet->Load(PROFILE)) << WStringToUtf8(dataSet->GetLastError());
        }
        SetMarks({});
    }

    // Plain marks at the frames with height 0, as read from a file: not changed.
    void SetMarks(const std::vector<std::size_t>& frames)
    {
        std::vector<VProfileMark> marks;
        for (const std::size_t frame : frames)
            marks.push_back({frame, trip.CoordinateOf(frame), 0, false});
        // The marks are put straight into the list, so the loaded flag has to be set by hand;
        // clearing the changed flag last makes IsChanged tell whether an action touched them.
        dataSet->GetProfileMarks().Assign(std::move(marks), FRAMES);
        dataSet->SetLoaded(PROF_MARKS);
        dataSet->ClearChanged(PROF_MARKS);
    }

    std::vector<std::uint64_t> MarkFrames() const
    {
        std::vector<std::uint64_t> frames;
        const VProfileMarkList& marks = dataSet->GetProfileMarks();
        for (std::size_t i = 0; i < marks.GetCount(); ++i)
            frames.push_back(marks.GetItem(i).frameIndex);
        return frames;
    }

    // The marks' distances from the trip's start, m.
    std::vector<double> MarkPlaces() const
    {
        std::vector<double> places;
        // Frame 2600, for example, gives 2600 * 2000 / 8000 = 650 m.
        for (const std::uint64_t frame : MarkFrames())
            places.push_back(double(frame) * LENGTH / FRAMES);
        return places;
    }

    std::shared_ptr<VProgressRecorder> progress = std::make_shared<VProgressRecorder>();
};

// Reference trips of the trip's way "1" of direction 12345 in the measurement database, with
// element boundaries at 300, 900 and 1500 m of the trip; the way "2" has none.
class ProfileActionsDatabaseTest : public ProfileActionsTest
{
protected:
    void SetUp() override
    {
        // The trip must be open before the rows are built, since abs adds the trip's first
        // coordinate to a distance.
        ProfileActionsTest::SetUp();
        const auto abs = [this](double x) { return std::to_string(trip.CoordinateOf(0) + x); };
        // Rows are inserted parents first: the ways name the direction's id, the trail names way
        // 9201, and the elements below name trail 9301. Way 9202 gets no trail at all.
        database.Run({"insert into adm_direction (id, code, name) values (9101, '12345', 'Тестовое')",
                      "insert into adm_way (id, adm_direction_id, code) values (9201, 9101, '1')",
                      "insert into adm_way (id, adm_direction_id, code) values (9202, 9101, '2')",
                      "insert into msr_trail (id, adm_way_id, date_trail, start_abs, end_abs, reference_file) "
                      "values (9301, 9201, '2023-05-01', " + abs(0) + ", " + abs(LENGTH) + ", 1)"});
        // Each element is 600 m long and starts where the one before ends: 300 to 900, 900 to 1500
        // and 1500 to 2100. The last end lies beyond the 2000 m trip, and the tests expect marks
        // at the three starts only.
        for (const double x : {300.0, 900.0, 1500.0})
            database.Run({"insert into msr_profile_elem (msr_trail_id, start_abs, end_abs, type_elem) values (9301, " +
                          abs(x) + ", " + abs(x + 600) + ", 'прямая')"});
    }

    VMeasurementDatabase database;
};

void ExpectNear(const std::vector<double>& actual, const std::vector<double>& expected, double tolerance)
{
    // A fatal check, because the loop indexes both vectors by the same i; it leaves this function
    // only, not the calling test.
    ASSERT_EQ(actual.size(), expected.size());
    for (std::size_t i = 0; i < actual.size(); ++i)
        EXPECT_NEAR(actual[i], expected[i], tolerance) << i;
}

TEST_F(ProfileActionsDatabaseTest, ConstructorsRefuseMissingPointers)
{
    const boost::shared_ptr<VDataSet> noDataSet;
    const std::shared_ptr<VIBDatabase> noDatabase;
    const std::shared_ptr<VProgressRecorder> noProgress;
    // Each entry passes one empty pointer and valid values for the rest, so a refusal can come
    // from that pointer alone. The temporaries are built inside lambdas to let the loop catch each
    // exception separately.
    const std::function<void()> refused[] = {
        [&] { VAutomarkProfileAction(noDataSet, progress); },
        [&] { VOptimizeProfileAction(noDataSet, progress); },
        [&] { VTransferMeasuredProfileAction(noDataSet, database.GetDatabase(), progress); },
        [&] { VTransferMeasuredProfileAction(dataSet, noDatabase, progress); },
        [&] { VTransferMeasuredProfileAction(dataSet, database.GetDatabase(), noProgress); },
        [&] { VAdjustProfileMarkHeight(noDataSet, L"Привязать высоты меток к профилю"); },
        [&] { VSetSlopeType(nullptr, PROFILE_SLOPE_KM, L"Показать уклоны на километрах"); },
    };
    for (std::size_t i = 0; i < std::size(refused); ++i)
    {
        try
        {
            refused[i]();
            ADD_FAILURE() << "built without a pointer: " << i;
        }
        catch (const std::exception& error)
        {
            // rfind with position 0 can match at the very beginning only, so this tests a prefix
            // and leaves the rest of the message open.
            EXPECT_EQ(std::string(error.what()).rfind("Null pointer [", 0), 0u) << i;
        }
    }
    // The chart may have no progress dialog for these two.
    EXPECT_EQ(VAutomarkProfileAction(dataSet, noProgress).GetName(), L"Автоматическая разметка профиля");
    EXPECT_EQ(VOptimizeProfileAction(dataSet, noProgress).GetName(), L"Оптимизация разметки профиля");
    // Transferring accepts no empty progress, as the list above shows, so it gets a real one here.
    EXPECT_EQ(VTransferMeasuredProfileAction(dataSet, database.GetDatabase(), progress).GetName(),
              L"Разметка по предыдущим проездам");
}

// Both markings replace the marks: the menu and the tool bar ask, No keeps the marks, Yes places
// them anew (by the profile's breaks, or at the database's element boundaries).
TEST_F(ProfileActionsDatabaseTest, MarkingAnewAsksOnTheMenuAndTheToolBar)
{
    // Frame 4000 lies at 1000 m, which is neither a break of the profile nor an element boundary,
    // so marks left in place cannot be mistaken for new ones.
    const std::vector<std::size_t> kept{0, 4000, 7999};
    // Automatic marking also puts marks on the trip's first and last frames; the last is 0.25 m
    // short of the length. The transfer below adds no such end marks.
    const std::vector<double> automatic{0, 700, 1400, LENGTH - 0.25};
    const std::vector<double> transferred{300, 900, 1500};
    struct Case
    {
        const char* name;
        std::shared_ptr<VAction> action;
        bool tool;
        bool answer;
        VActionFate fate;
        // Null where the answer is No and the marks must stay; otherwise it points to one of the
        // vectors above, which outlive the cases.
        const std::vector<double>* places;
    };
    // One object of each action serves four cases, so a run must not leave anything in the action
    // that changes the next run.
    const auto automark = std::make_shared<VAutomarkProfileAction>(dataSet, progress);
    const auto transfer = std::make_shared<VTransferMeasuredProfileAction>(dataSet, database.GetDatabase(), progress);
    const Case cases[] = {
        {"automatic, menu, No", automark, false, false, VActionFate::DECLINED, nullptr},
        {"automatic, tool bar, No", automark, true, false, VActionFate::DECLINED, nullptr},
        {"automatic, menu, Yes", automark, false, true, VActionFate::EXECUTED, &automatic},
        {"automatic, tool bar, Yes", automark, true, true, VActionFate::EXECUTED, &automatic},
        {"earlier trips, menu, No", transfer, false, false, VActionFate::DECLINED, nullptr},
        {"earlier trips, tool bar, No", transfer, true, false, VActionFate::DECLINED, nullptr},
        {"earlier trips, menu, Yes", transfer, false, true, VActionFate::EXECUTED, &transferred},
        {"earlier trips, tool bar, Yes", transfer, true, true, VActionFate::EXECUTED, &transferred},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        // Put back before each case, since a Yes replaces the marks and sets the changed flag.
        SetMarks(kept);
        VActionListDrawing drawing;
        // The action is in both places, and the case's tool flag decides which of them it is run
        // from.
        drawing.SetMenu({c.action});
        drawing.SetTools({c.action});
        VRouteRecorder route(c.answer);
        const VActionFate fate = c.tool ? RunToolAction(drawing, TOOL_ACTION_ID, route.Route())
                                        : RunMenuEntry(drawing, MENU_ACTION_ID, route.Route());
        EXPECT_EQ(fate, c.fate);
        // Exactly one question is expected whichever way it is answered: neither route may skip it
        // or ask twice.
        EXPECT_EQ(route.questions, std::vector<std::wstring>{REPLACE_QUESTION});
        EXPECT_TRUE(route.messages.empty()) << (route.messages.empty() ? "" : WStringToUtf8(route.messages[0]));
        if (c.places == nullptr)
        {
            // The copy only widens the frame numbers from size_t to uint64_t so that the two
            // vectors can be compared.
            EXPECT_EQ(MarkFrames(), std::vector<std::uint64_t>(kept.begin(), kept.end()));
            EXPECT_FALSE(dataSet->IsChanged(PROF_MARKS));
        }
        else
        {
            // 1 m allows four frames of deviation around each expected place.
            ExpectNear(MarkPlaces(), *c.places, 1);
            EXPECT_TRUE(dataSet->IsChanged(PROF_MARKS));
        }
    }
    EXPECT_TRUE(automark->NeedsConfirmation());
    EXPECT_EQ(automark->GetConfirmationQuestion(), REPLACE_QUESTION);
    EXPECT_EQ(transfer->GetConfirmationQuestion(), REPLACE_QUESTION);
}

TEST_F(ProfileActionsDatabaseTest, AWayWithoutReferenceTripsLeavesTheMarks)
{
    // The trip is the same length but belongs to way 2, for which the database fixture inserted no
    // trail.
    const VSyntheticTripSpec spec = [] {
        VSyntheticTripSpec other = Spec(LENGTH);
        other.header.wayCode = "2";
        return other;
    }();
    dataSet.reset();
    Open(spec);
    const std::vector<std::size_t> kept{0, 3000, 7999};
    SetMarks(kept);
    const auto transfer = std::make_shared<VTransferMeasuredProfileAction>(dataSet, database.GetDatabase(), progress);
    VActionListDrawing drawing;
    drawing.SetTools({transfer});
    // The answer is Yes, so the failure comes from the transfer itself and not from a declined
    // question.
    VRouteRecorder route(true);
    EXPECT_EQ(RunToolAction(drawing, TOOL_ACTION_ID, route.Route()), VActionFate::FAILED);
    EXPECT_EQ(route.messages, std::vector<std::wstring>{L"В базе отсутствуют метки профиля."});
    // The route records just the message text. Calling Execute directly, which also skips the
    // question, lets the exception through so that its details, the direction and the way, can be
    // read.
    try
    {
        transfer->Execute();
        ADD_FAILURE() << "marked without reference trips";
    }
    catch (const VException& error)
    {
        EXPECT_EQ(error.GetDetails(), L"Направление 12345 путь 2");
    }
    // Two attempts have failed by now, and neither may have removed the old marks before finding
    // that there is nothing to replace them with.
    EXPECT_EQ(MarkFrames(), std::vector<std::uint64_t>(kept.begin(), kept.end()));
    EXPECT_FALSE(dataSet->IsChanged(PROF_MARKS));
}

TEST_F(ProfileActionsTest, OptimisationWantsAnInnerMark)
{
    const auto optimize = std::make_shared<VOptimizeProfileAction>(dataSet, progress);
    VActionListDrawing drawing;
    drawing.SetTools({optimize});
    VRouteRecorder route(true);

    // Marks at the first and last frames leave nothing to move: the action does not run, and no
    // progress may have been started.
    SetMarks({0, 7999});
    EXPECT_EQ(RunToolAction(drawing, TOOL_ACTION_ID, route.Route()), VActionFate::NOT_RUN);
    EXPECT_TRUE(progress->calls.empty());
    EXPECT_FALSE(dataSet->IsChanged(PROF_MARKS));

    // The inner mark lies 50 m before the break at 700 m and goes back to within a few metres of it.
    SetMarks({0, 2600, 7999});
    EXPECT_EQ(RunToolAction(drawing, TOOL_ACTION_ID, route.Route()), VActionFate::EXECUTED);
    // Unlike the two markings, optimisation moves the existing marks and asks nothing first.
    EXPECT_TRUE(route.questions.empty());
    EXPECT_TRUE(route.messages.empty()) << (route.messages.empty() ? "" : WStringToUtf8(route.messages[0]));
    // The inner mark starts at 650 m, so a tolerance of 6 m around 700 m fails if it has not
    // moved. The end marks must stay within the same tolerance of their places.
    ExpectNear(MarkPlaces(), {0, 700, LENGTH - 0.25}, 6);
    EXPECT_TRUE(dataSet->IsChanged(PROF_MARKS));
    EXPECT_TRUE(progress->Contains(L"Start 1 Оптимизация профиля"));
}

TEST_F(ProfileActionsTest, HeightBindingTakesTheProfileAtEveryMark)
{
    const auto bind = std::make_shared<VAdjustProfileMarkHeight>(dataSet, L"Привязать высоты меток к профилю");
    VActionListDrawing drawing;
    drawing.SetMenu({bind});
    VRouteRecorder route(true);
    // SetUp leaves the mark list empty, and without marks the entry is not offered.
    EXPECT_TRUE(BuildContextMenu(drawing, route.Route()).empty());

    // A single mark bounds no element: it takes its height, and there is no ideal profile.
    const std::vector<std::vector<std::size_t>> markSets{
        {400, 2800, 5600, 7999}, {100, 1000, 2000, 3000, 7999}, {4000}};
    for (const auto& frames : markSets)
    {
        // The sets have 4, 5 and 1 marks, so the size is enough to name the failing one.
        SCOPED_TRACE(frames.size());
        SetMarks(frames);
        // The elements of the marks as they were lie at height 0.
        EXPECT_EQ(dataSet->RecalcProfile(), frames.size() > 1);
        // A fatal check, because the next step runs the entry by its id and needs it to be in the
        // menu.
        ASSERT_EQ(BuildContextMenu(drawing, route.Route()),
                  (std::vector<VMenuEntry>{{MENU_ACTION_ID, L"Привязать высоты меток к профилю"}}));
        ASSERT_EQ(RunMenuEntry(drawing, MENU_ACTION_ID, route.Route()), VActionFate::EXECUTED);
        EXPECT_TRUE(route.messages.empty()) << (route.messages.empty() ? "" : WStringToUtf8(route.messages[0]));
        const VParameter& profile = dataSet->GetParameter(PROFILE);
        const VProfileMarkList& marks = dataSet->GetProfileMarks();
        ASSERT_EQ(marks.GetCount(), frames.size());
        for (std::size_t i = 0; i < frames.size(); ++i)
        {
            // The heights were set to 0 by SetMarks, so a measured value other than 0 makes the
            // exact comparison below prove that the action wrote them.
            const double measured = profile.GetItem(frames[i]);
            EXPECT_NE(measured, 0) << i;
            EXPECT_EQ(marks.GetItem(i).height, measured) << i;
        }
        EXPECT_TRUE(dataSet->IsChanged(PROF_MARKS));
        // The elements run between the new heights, kept to whole centimetres.
        ASSERT_TRUE(dataSet->IsLoaded(PROFILE_SLOPE_ELEMENT));
        const VSlopeList& slopes = dataSet->GetSlopeList(PROFILE_SLOPE_ELEMENT);
        // Elements lie between neighbouring marks: 4 marks give 3 slopes, and the single mark
        // gives a list that is loaded but empty.
        ASSERT_EQ(slopes.GetCount(), frames.size() - 1);
        for (std::size_t i = 0; i < slopes.GetCount(); ++i)
        {
            // Slope i runs from mark i to mark i + 1. Rounding to a whole unit can shift a height
            // by up to 0.5, hence a tolerance here and none for the marks themselves.
            EXPECT_NEAR(slopes.GetItem(i).start.height, marks.GetItem(i).height, 0.5) << i;
            EXPECT_NEAR(slopes.GetItem(i).end.height, marks.GetItem(i + 1).height, 0.5) << i;
        }
        // The ideal profile and its difference need at least one element, so with a single mark
        // neither may be loaded.
        EXPECT_EQ(dataSet->IsLoaded(APROX_PROFILE), frames.size() > 1);
        EXPECT_EQ(dataSet->IsLoaded(DIFF_PROFILE), frames.size() > 1);
    }
}

// Without a measured profile the data set's operations would change nothing and say nothing: the
// user learns why, and the marks stay as they were.
TEST_F(ProfileActionsDatabaseTest, ATripWithoutAProfileIsReported)
{
    // Replaces the trip that SetUp opened; the database rows keep fitting, as the new trip starts
    // at the same coordinate.
    OpenTrip(false);
    // Two inner marks keep the optimisation from being skipped for want of something to move, so
    // it gets as far as the profile check.
    const std::vector<std::size_t> kept{0, 3000, 5000, 7999};
    const std::shared_ptr<VAction> actions[] = {
        std::make_shared<VAutomarkProfileAction>(dataSet, progress),
        std::make_shared<VOptimizeProfileAction>(dataSet, progress),
        std::make_shared<VTransferMeasuredProfileAction>(dataSet, database.GetDatabase(), progress),
        std::make_shared<VAdjustProfileMarkHeight>(dataSet, L"Привязать высоты меток к профилю"),
    };
    for (const auto& action : actions)
    {
        SCOPED_TRACE(WStringToUtf8(action->GetName()));
        SetMarks(kept);
        VRouteRecorder route(true);
        // The actions are run without a menu or tool bar, and the Yes answer carries the two
        // markings past their question.
        EXPECT_EQ(RunAction(*action, route.Route()), VActionFate::FAILED);
        ASSERT_EQ(route.messages.size(), 1u);
        // Only the beginning is compared; the text goes on after it.
        EXPECT_EQ(route.messages[0].rfind(L"Не загружен параметр", 0), 0u) << WStringToUtf8(route.messages[0]);
        EXPECT_EQ(MarkFrames(), std::vector<std::uint64_t>(kept.begin(), kept.end()));
        EXPECT_FALSE(dataSet->IsChanged(PROF_MARKS));
    }
}

// Every slope graph over every code it may show: the entry of the code shown is not offered, each
// other one switches the graph to its code, whose list the data set then holds.
TEST_F(ProfileActionsTest, SlopeTypeSwitchesTheGraphToAnotherCode)
{
    // Marks at the ends and at both breaks give three elements, so the element list that
    // RecalcProfile makes is not empty.
    SetMarks({0, 2800, 5600, 7999});
    ASSERT_TRUE(dataSet->RecalcProfile()) << WStringToUtf8(dataSet->GetLastError());
    const std::vector<std::int32_t> allCodes{PROFILE_SLOPE_ELEMENT, PROFILE_SLOPE_KM, PROFILE_SLOPE_PK,
                                             PROFILE_SLOPE_HPK};
    // The difference graph is not tried with PROFILE_SLOPE_ELEMENT, which the other two graphs can
    // show.
    const std::vector<std::int32_t> diffCodes{PROFILE_SLOPE_KM, PROFILE_SLOPE_PK, PROFILE_SLOPE_HPK};
    struct Graph
    {
        const char* name;
        // Makes a fresh graph showing the given code, so a switch in one combination does not
        // reach the next. The three loops run 16 + 9 + 16 = 41 combinations.
        std::function<std::shared_ptr<VSlopeParameterType>(std::int32_t)> make;
        const std::vector<std::int32_t>* codes;
    };
    const Graph graphs[] = {
        {"SLOPE", [&](std::int32_t code) { return std::make_shared<VSlopeData>(dataSet, code); }, &allCodes},
        {"SLOPE_DIFF", [&](std::int32_t code) { return std::make_shared<VSlopeDiffData>(dataSet, code); }, &diffCodes},
        {"HEIGHT", [&](std::int32_t code) { return std::make_shared<VHeightData>(dataSet, code); }, &allCodes},
    };
    for (const Graph& g : graphs)
    {
        for (const std::int32_t shown : *g.codes)
        {
            for (const std::int32_t wanted : *g.codes)
            {
                SCOPED_TRACE(std::string(g.name) + " showing " + std::to_string(shown) + ", entry " +
                             std::to_string(wanted));
                // The lists that an earlier combination loaded are dropped, so that finding the
                // wanted one loaded below shows that this switch loaded it. The element list is
                // left alone.
                for (const std::int32_t code : allCodes)
                    if (code != PROFILE_SLOPE_ELEMENT)
                        dataSet->Unload(code);
                const auto graph = g.make(shown);
                // This object is never run; the one in the menu is. Both share the graph, so
                // asking this one afterwards shows that being enabled follows the graph's current
                // code and not something the executed object remembers.
                VSetSlopeType action(graph, wanted, L"Показать");
                VActionListDrawing drawing;
                drawing.SetMenu({std::make_shared<VSetSlopeType>(graph, wanted, L"Показать")});
                VRouteRecorder route(true);
                const VActionFate fate = RunMenuEntry(drawing, MENU_ACTION_ID, route.Route());
                EXPECT_TRUE(route.messages.empty());
                if (wanted == shown)
                {
                    EXPECT_FALSE(action.IsEnabled());
                    EXPECT_TRUE(BuildContextMenu(drawing, route.Route()).empty());
                    EXPECT_EQ(fate, VActionFate::NOT_RUN);
                }
                else
                {
                    EXPECT_EQ(fate, VActionFate::EXECUTED);
                    // The graph must report the new code, and the data set must hold a list for it
                    // that is not empty.
                    EXPECT_EQ(graph->GetSlopeType(), wanted);
                    EXPECT_TRUE(dataSet->IsLoaded(wanted));
                    EXPECT_NE(dataSet->GetSlopeList(wanted).GetCount(), 0u);
                    // Now it shows that code, the entry is not offered again.
                    EXPECT_FALSE(action.IsEnabled());
                }
            }
        }
    }
}

} // namespace
