/*
 * Checks the actions that calculate the elevation of model curves in three ways: optimal, rational
 * and close to the measured level, each for the active curve or for all curves. The tests put
 * curves with zero level marks into the data set, run an action and read the marks back. Much of
 * the care goes to failure part way through a list: the marks, the changed flag and the loaded
 * DIFF_LEVEL_MODEL must still agree after the exception.
 */
#include "grlib/actions/createlevelactions.h"

#include "grlib/tests/actions/levelactiontrip.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

// Its curves start with level marks of 0, so a level other than 0 found afterwards was put there
// by the action under test.
class CreateLevelActionsTest : public VLevelActionTest
{
protected:
    // A model curve of one circular part of the radius over the frames, its level marks 0, speeds
    // 120/80 and 70 km/h for the average freight train.
    static VCurve ModelCurve(const std::vector<std::uint64_t>& frames, double radius)
    {
        // The four frames are the plan marks, with radius 0 at the outer two and the given radius
        // at the inner two. For {800, 1040, 1840, 2080} the circular part is 1040 to 1840 and the
        // transitions lie on either side.
        VCurve curve = MakeCurve(frames, {0, radius, radius, 0}, {0, 0, 0, 0});
        curve.speeds.SetSpeed(SPEED_AVERAGE_FREIGHT, 70);
        return curve;
    }

    // Three curves of 1000 m: on the straight before the fixture curve, one of 300 m over it whose
    // passenger speed of 200 km/h no elevation balances, and one on the straight after it.
    static std::vector<VCurve> CurvesWithAnImpossibleOne()
    {
        // Its place in the middle matters: the curve before shows that finished work is kept, the
        // one after that nothing beyond the failure is touched. At 200 km/h on 300 m, balancing
        // the speed would take an elevation of more than a metre and a half.
        VCurve impossible = ModelCurve({800, 1040, 1840, 2080}, 300);
        impossible.speeds.SetSpeed(SPEED_PASSENGER, 200);
        return {ModelCurve({100, 200, 500, 600}, 1000), impossible, ModelCurve({2300, 2400, 2700, 2800}, 1000)};
    }
};

bool IsStandardLevel(double level)
{
    // The comparison is exact, so a level passes only if it equals a list entry to the last bit; a
    // merely close value does not count.
    const std::vector<double>& levels = VCurve::GetStandardLevels();
    return std::find(levels.begin(), levels.end(), level) != levels.end();
}

} // namespace

TEST_F(CreateLevelActionsTest, OneCurveIsCalculatedWhileItIsActiveAllOnlyWhileNoneIs)
{
    struct VCase
    {
        const char* what;
        std::size_t curves;
        std::int64_t active;
        bool one;
        bool all;
    };
    // An active index of -1 means none. The single-curve actions need an active model curve; the
    // others need at least one model curve and none active, so the two groups are never enabled
    // together.
    const VCase cases[] = {
        {"no model curves", 0, -1, false, false},
        {"model curves, none active", 2, -1, false, true},
        {"a model curve active", 2, 1, true, false},
    };
    for (const VCase& c : cases)
    {
        SCOPED_TRACE(c.what);
        std::vector<VCurve> curves = {ModelCurve({100, 200, 500, 600}, 600), ModelCurve({800, 1040, 1840, 2080}, 600)};
        // Cuts the two curves down to the number the case asks for; 0 leaves the list empty.
        curves.resize(c.curves);
        // The two lists get opposite states: while no model curve is active a marked curve is, and
        // the other way round. An action that looked at the wrong list would fail the table.
        SetList(MODEL_CURVES, curves, c.active);
        // The marked curves do not count.
        SetList(CURVE_MARKS, {ModelCurve({800, 1040, 1840, 2080}, 600)}, c.active < 0 ? 0 : -1);
        const std::vector<std::shared_ptr<VAction>> one = {
            std::make_shared<VCreateLevelOptimalAction>(dataSet, L"Рассчитать возвышение: оптимальное"),
            std::make_shared<VCreateLevelRationalAction>(dataSet, L"Рассчитать возвышение: рациональное"),
            std::make_shared<VCreateLevelFactAction>(dataSet, L"Рассчитать возвышение: близкое к факту"),
        };
        const std::vector<std::shared_ptr<VAction>> all = {
            std::make_shared<VCreateLevelOptimalAllCurves>(dataSet,
                                                            L"Рассчитать возвышение для всех кривых: оптимальное"),
            std::make_shared<VCreateLevelRationalAllCurves>(dataSet,
                                                             L"Рассчитать возвышение для всех кривых: рациональное"),
            std::make_shared<VCreateLevelFactAllCurves>(dataSet,
                                                         L"Рассчитать возвышение для всех кривых: близкое к факту"),
        };
        for (const auto& action : one)
            EXPECT_EQ(action->IsEnabled(), c.one) << testing::PrintToString(action->GetName());
        for (const auto& action : all)
            EXPECT_EQ(action->IsEnabled(), c.all) << testing::PrintToString(action->GetName());
    }
}

TEST_F(CreateLevelActionsTest, TheElevationCloseToTheMeasuredOneFollowsTheTripsLevel)
{
    // The fixture trip's curve is measured with 100 mm over its circular part.
    VCurve curve = ModelCurve({800, 1040, 1840, 2080}, 600);
    for (const bool all : {false, true})
    {
        SCOPED_TRACE(all ? "all curves" : "the active curve");
        // Storing the curve again puts its level marks back to 0, so the second pass cannot
        // succeed on the result of the first.
        SetList(MODEL_CURVES, {curve}, all ? -1 : 0);
        if (all)
            VCreateLevelFactAllCurves(dataSet, L"").Execute();
        else
            VCreateLevelFactAction(dataSet, L"").Execute();
        // The measured 100 mm goes to the two inner marks and the ends stay at 0, with the level
        // marks on the same frames as the plan marks.
        EXPECT_EQ(LevelValues(Curve(MODEL_CURVES, 0)), (std::vector<double>{0, 100, 100, 0}));
        EXPECT_EQ(LevelFrames(Curve(MODEL_CURVES, 0)), PlanFrames(curve));
        EXPECT_TRUE(dataSet->IsChanged(MODEL_CURVES));
    }
}

TEST_F(CreateLevelActionsTest, ACurveWithoutAFittingElevationLeavesTheListConsistent)
{
    struct VCase
    {
        const char* what;
        std::function<std::unique_ptr<VAction>()> action;
        std::string error;
    };
    // Factories rather than finished actions, so each action is built inside the loop, after its
    // curves are in place.
    const std::vector<VCase> cases = {
        {"optimal", [this] { return std::make_unique<VCreateLevelOptimalAllCurves>(dataSet, L""); },
         "Невозможно подобрать оптимальное возвышение. Кривая с координатами "},
        {"rational", [this] { return std::make_unique<VCreateLevelRationalAllCurves>(dataSet, L""); },
         "Невозможно подобрать рациональное возвышение. Кривая с координатами "},
    };
    ASSERT_TRUE(dataSet->Load(LEVEL));
    for (const VCase& c : cases)
    {
        SCOPED_TRACE(c.what);
        const std::vector<VCurve> before = CurvesWithAnImpossibleOne();
        SetList(MODEL_CURVES, before);
        // Loaded before the action runs, so that it holds values for the old marks and would be
        // stale if the action failed without refreshing it.
        ASSERT_TRUE(dataSet->Load(DIFF_LEVEL_MODEL));
        const auto action = c.action();
        ASSERT_TRUE(action->IsEnabled());
        try
        {
            action->Execute();
            ADD_FAILURE() << "no error";
        }
        catch (const std::runtime_error& error)
        {
            // Finding the text at position 0 means the message starts with it; the coordinates
            // that follow are left open.
            EXPECT_EQ(std::string(error.what()).rfind(c.error, 0), 0u) << error.what();
        }
        // The curve before took its elevation, the one after kept its own.
        const std::vector<double> first = LevelValues(Curve(MODEL_CURVES, 0));
        // The level began at 0, so a positive value proves that the first curve was calculated
        // before the exception.
        EXPECT_GT(first[1], 0);
        EXPECT_EQ(first[1], first[2]);
        EXPECT_TRUE(IsStandardLevel(first[1]));
        EXPECT_EQ(LevelValues(Curve(MODEL_CURVES, 2)), LevelValues(before[2]));
        EXPECT_EQ(LevelFrames(Curve(MODEL_CURVES, 2)), LevelFrames(before[2]));

        // What the next save writes and what the chart shows agree with the marks in memory.
        EXPECT_TRUE(dataSet->IsChanged(MODEL_CURVES));
        // Frame 400 lies in the circular part of the first curve, 200 to 500, whose elevation has
        // just changed.
        const double shown = dataSet->GetParameter(DIFF_LEVEL_MODEL).GetItem(400);
        dataSet->Unload(DIFF_LEVEL_MODEL);
        // Unloading and loading again rebuilds the values from the current marks; a difference
        // from the value read before would mean the chart had been showing old ones.
        ASSERT_TRUE(dataSet->Load(DIFF_LEVEL_MODEL));
        EXPECT_EQ(shown, dataSet->GetParameter(DIFF_LEVEL_MODEL).GetItem(400));
    }
}

TEST_F(CreateLevelActionsTest, TheActiveCurveWithoutAFittingElevationIsMarkedChangedToo)
{
    std::vector<VCurve> curves = CurvesWithAnImpossibleOne();
    // Index 1 is the curve that no elevation fits.
    SetList(MODEL_CURVES, curves, 1);
    EXPECT_THROW(VCreateLevelOptimalAction(dataSet, L"").Execute(), std::runtime_error);
    // The flag is expected although the action threw, while the neighbouring curve keeps its
    // marks.
    EXPECT_TRUE(dataSet->IsChanged(MODEL_CURVES));
    EXPECT_EQ(LevelValues(Curve(MODEL_CURVES, 0)), LevelValues(curves[0]));
}

TEST_F(CreateLevelActionsTest, AnEmptyDataSetIsRefused)
{
    // Each entry only constructs an action: the null data set must be refused there, not later in
    // IsEnabled or Execute.
    const std::vector<std::function<void()>> builds = {
        [] { VCreateLevelOptimalAction(nullptr, L""); },    [] { VCreateLevelRationalAction(nullptr, L""); },
        [] { VCreateLevelFactAction(nullptr, L""); },       [] { VCreateLevelOptimalAllCurves(nullptr, L""); },
        [] { VCreateLevelRationalAllCurves(nullptr, L""); }, [] { VCreateLevelFactAllCurves(nullptr, L""); },
    };
    for (std::size_t i = 0; i < builds.size(); ++i)
    {
        SCOPED_TRACE(i);
        try
        {
            builds[i]();
            ADD_FAILURE() << "built without a data set";
        }
        catch (const std::runtime_error& error)
        {
            EXPECT_EQ(std::string(error.what()).rfind("Null pointer [", 0), 0u) << error.what();
        }
    }
}
