#include "baselib/math/optimization.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <random>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

namespace {

bool IsOutOfBounds(const std::runtime_error& e)
{
    return std::string(e.what()).rfind("Out of bounds [optimization.", 0) == 0;
}

// Quadratic bowl with its minimum at `centre`.
struct VBowl
{
    VSearchPoint point;
    VSearchPoint centre;

    VSearchPoint GetPoint() const { return point; }
    void SetPoint(const VSearchPoint& p)
    {
        for (std::size_t i = 0; i < point.size(); ++i)
            point[i] = p.at(i);
    }
    double FitError() const
    {
        double sum = 0;
        for (std::size_t i = 0; i < point.size(); ++i)
            sum += (point[i] - centre[i]) * (point[i] - centre[i]);
        return sum;
    }
};

// A model whose error is the same everywhere.
struct VFlat
{
    VSearchPoint point{1, 2};
    VSearchPoint GetPoint() const { return point; }
    void SetPoint(const VSearchPoint& p) { point = {p.at(0), p.at(1)}; }
    double FitError() const { return 5; }
};

// A mark placed on whole frames: SetPoint takes the first value rounded down as the frame and
// ignores it outside [lowest, highest]. The error is the distance to the target frame.
struct VFrameMark
{
    int frame;
    int lowest;
    int highest;
    int target;
    std::vector<double> applied;

    VSearchPoint GetPoint() const { return {static_cast<double>(frame)}; }
    void SetPoint(const VSearchPoint& p)
    {
        applied.push_back(p.at(0));
        const double v = std::floor(p.at(0));
        if (v >= lowest && v <= highest)
            frame = static_cast<int>(v);
    }
    double FitError() const { return std::abs(frame - target); }
};

// A bowl that records every point applied to it.
struct VRecordedBowl : VBowl
{
    std::vector<VSearchPoint> applied;

    void SetPoint(const VSearchPoint& p)
    {
        applied.push_back(p);
        VBowl::SetPoint(p);
    }
};

const std::vector<VPlanePoint> Track{{0, 0}, {10, 1}, {20, 3}, {30, 6}, {40, 10}, {50, 15}};

} // namespace

TEST(VOptimizerTest, ReflectPoint)
{
    EXPECT_EQ(ReflectPoint({0, 0, 0}, {1, 2, 3}), (VSearchPoint{2, 4, 6}));
    EXPECT_EQ(ReflectPoint({1, -1}, {1, 1}), (VSearchPoint{1, 3}));
    EXPECT_EQ(ReflectPoint({}, {}), VSearchPoint{});
    try
    {
        ReflectPoint({0, 0}, {1, 2, 3});
        ADD_FAILURE() << "no error for points of different lengths";
    }
    catch (const std::runtime_error& e)
    {
        EXPECT_TRUE(IsOutOfBounds(e)) << e.what();
    }
}

TEST(VOptimizerTest, IsElementwiseLess)
{
    const VSearchSteps minimum{0.1, 0.1, 0.1};
    EXPECT_TRUE(IsElementwiseLess({0.05, 0.05, 0.05}, minimum));
    EXPECT_FALSE(IsElementwiseLess({0.05, 0.1, 0.05}, minimum));
    EXPECT_FALSE(IsElementwiseLess({0.05, 0.05, 0.5}, minimum));
    EXPECT_TRUE(IsElementwiseLess({}, {}));
    EXPECT_THROW(IsElementwiseLess({0.05}, minimum), std::runtime_error);
}

TEST(VOptimizerTest, TryCoordinateKeepsOnlyStrictImprovements)
{
    VBowl bowl{{0, 0}, {3, -2}};
    EXPECT_TRUE(VOptimizer(bowl).TryCoordinate(0, 1));
    EXPECT_EQ(bowl.point, (VSearchPoint{1, 0}));
    // The minus move is tried when the plus move fails.
    EXPECT_TRUE(VOptimizer(bowl).TryCoordinate(1, 1));
    EXPECT_EQ(bowl.point, (VSearchPoint{1, -1}));
    // Overshooting both ways fails and restores the point.
    EXPECT_FALSE(VOptimizer(bowl).TryCoordinate(0, 10));
    EXPECT_EQ(bowl.point, (VSearchPoint{1, -1}));

    // An equal error is no improvement.
    VFlat flat;
    EXPECT_FALSE(VOptimizer(flat).TryCoordinate(0, 1));
    EXPECT_FALSE(VOptimizer(flat).TryCoordinate(1, -1));
    EXPECT_EQ(flat.point, (VSearchPoint{1, 2}));
    EXPECT_THROW(VOptimizer(flat).TryCoordinate(2, 1), std::out_of_range);
}

TEST(VOptimizerTest, ExploreShrinksFailedStepsDownToTheirMinimum)
{
    // Every reference point is a candidate: the zero parameters are the minimum.
    VReferencePointFit fit({{10, 1}, {30, 6}}, Track, 0, Track.size(), 1, 100);
    ASSERT_EQ(fit.FitError(), 0);
    VSearchSteps steps{1, 1, 1};
    const VSearchSteps minimum{0.1, 0.1, 0.1};
    const double expected[] = {0.2, 0.04, 0.04};
    for (double step : expected)
    {
        VOptimizer(fit).Explore(steps, minimum);
        EXPECT_EQ(fit.GetPoint(), (VSearchPoint{0, 0, 0}));
        for (double s : steps)
            EXPECT_DOUBLE_EQ(s, step);
    }
    EXPECT_TRUE(IsElementwiseLess(steps, minimum));
}

TEST(VOptimizerTest, ExploreChecksTheStepCount)
{
    VReferencePointFit fit({{10, 1}}, Track, 0, Track.size(), 1, 1);
    VSearchSteps twoSteps{1, 1};
    const VSearchSteps minimum{0.1, 0.1, 0.1};
    try
    {
        VOptimizer(fit).Explore(twoSteps, minimum);
        ADD_FAILURE() << "no error for two steps of a three-coordinate model";
    }
    catch (const std::runtime_error& e)
    {
        EXPECT_TRUE(IsOutOfBounds(e)) << e.what();
    }
    EXPECT_EQ(twoSteps, (VSearchSteps{1, 1}));
    VSearchSteps steps{1, 1, 1};
    const VSearchSteps shortMinimum{0.1};
    EXPECT_THROW(VOptimizer(fit).Explore(steps, shortMinimum), std::out_of_range);
    // Neither refusal moves the model or changes a step.
    EXPECT_EQ(steps, (VSearchSteps{1, 1, 1}));
    EXPECT_EQ(fit.GetPoint(), (VSearchPoint{0, 0, 0}));
}

TEST(VOptimizerTest, ExploreReturnsWhatIsLeftForTheLastCoordinate)
{
    struct VCase
    {
        const char* what;
        VSearchPoint centre;
        VSearchSteps steps;
        VSearchSteps minSteps;
        VSearchPoint point;
        VSearchSteps stepsAfter;
        double left;
    };
    const VCase cases[] = {
        {"last improves after a failed first", {0, 3}, {1, 1}, {0.1, 0.1}, {0, 1}, {0.2, 1}, 0},
        {"last fails above its minimum", {3, 0}, {1, 1}, {0.1, 0.1}, {1, 0}, {1, 0.2}, 0.2},
        {"last fails at its minimum", {3, 0}, {1, 0.1}, {0.1, 0.1}, {1, 0}, {1, 0.1 / 5}, 0.1 / 5},
        {"last fails below its minimum", {3, 0}, {1, 0.05}, {0.1, 0.1}, {1, 0}, {1, 0.05}, 0.05},
        {"minus move of the last", {0, -3}, {1, 1}, {0.1, 0.1}, {0, -1}, {0.2, 1}, 0},
        {"no coordinates", {}, {}, {}, {}, {}, 0},
    };
    for (const VCase& c : cases)
    {
        SCOPED_TRACE(c.what);
        VBowl bowl{VSearchPoint(c.centre.size(), 0.0), c.centre};
        VSearchSteps steps = c.steps;
        EXPECT_DOUBLE_EQ(VOptimizer(bowl).Explore(steps, c.minSteps), c.left);
        EXPECT_EQ(bowl.point, c.point);
        ASSERT_EQ(steps.size(), c.stepsAfter.size());
        for (std::size_t i = 0; i < steps.size(); ++i)
            EXPECT_DOUBLE_EQ(steps[i], c.stepsAfter[i]) << i;
    }

    // Nothing improves: the point stays exactly where it was.
    VFlat flat;
    VSearchSteps steps{0.5, 0.01};
    EXPECT_DOUBLE_EQ(VOptimizer(flat).Explore(steps, {0.1, 0.1}), 0.01);
    EXPECT_EQ(flat.point, (VSearchPoint{1, 2}));
    EXPECT_DOUBLE_EQ(steps[0], 0.1);
}

TEST(VOptimizerTest, SearchFindsTheBowlMinimum)
{
    VBowl bowl{{0, 0, 0}, {3.7, -2.2, 0.45}};
    VOptimizer(bowl).Minimize(1, 1e-6);
    for (std::size_t i = 0; i < 3; ++i)
        EXPECT_NEAR(bowl.point[i], bowl.centre[i], 1e-5);
}

TEST(VOptimizerTest, MinimiseWithoutImprovementShrinksEveryStepAndStays)
{
    // Each step is tried both ways and undone at 10, 2 and 0.4; at 0.08 the search ends.
    VRecordedBowl bowl;
    bowl.point = {3, -1};
    bowl.centre = {3, -1};
    VOptimizer(bowl).Minimize(10, 0.1);
    std::vector<VSearchPoint> expected;
    for (const double step : {10.0, 2.0, 0.4})
        for (std::size_t i = 0; i < 2; ++i)
            for (const double move : {step, -step, 0.0})
            {
                VSearchPoint p{3, -1};
                p[i] += move;
                expected.push_back(p);
            }
    EXPECT_EQ(bowl.applied, expected);
    EXPECT_EQ(bowl.point, (VSearchPoint{3, -1}));
}

TEST(VOptimizerTest, MinimiseReachesAMinimumThroughPatternMoves)
{
    VFrameMark mark{0, -100, 100, 25, {}};
    VOptimizer(mark).Minimize(10, 0.1);
    EXPECT_EQ(mark.frame, 25);
    EXPECT_EQ(mark.FitError(), 0);
    // The first exploration succeeds at +10, the pattern move then jumps on to 20.
    ASSERT_GE(mark.applied.size(), 2u);
    EXPECT_EQ(mark.applied[0], 10);
    EXPECT_EQ(mark.applied[1], 20);
}

TEST(VOptimizerTest, MinimiseCountsARefusedPointAsNoImprovement)
{
    // Every improving move lies beyond the mark's range: the mark stays at its end.
    VFrameMark mark{5, 0, 5, 40, {}};
    VOptimizer(mark).Minimize(10, 0.1);
    EXPECT_EQ(mark.frame, 5);
    EXPECT_EQ(mark.FitError(), 35);
    EXPECT_EQ(mark.applied, (std::vector<double>{15, -5, 5, 7, 3, 5, 5.4, 4.6, 5}));
}

TEST(VOptimizerTest, MinimiseMakesOnePassEvenWithStepsBelowTheMinimum)
{
    // The end test follows each pass: one exploration runs, and no pattern move follows it.
    VRecordedBowl bowl;
    bowl.point = {0};
    bowl.centre = {0.05};
    VOptimizer(bowl).Minimize(0.01, 0.1);
    EXPECT_EQ(bowl.applied, (std::vector<VSearchPoint>{{0.01}}));
}

TEST(VOptimizerTest, MinimiseRefusesAPointOfAnotherLength)
{
    // A problem whose point grows by a coordinate with every point applied to it.
    struct VGrowing
    {
        VSearchPoint point{0};
        VSearchPoint GetPoint() const { return point; }
        void SetPoint(const VSearchPoint& p)
        {
            point = p;
            point.push_back(0);
        }
        double FitError() const { return -static_cast<double>(point.size()); }
    } growing;
    try
    {
        VOptimizer(growing).Minimize(10, 0.1);
        ADD_FAILURE() << "no error for a point that changed its length";
    }
    catch (const std::runtime_error& e)
    {
        EXPECT_TRUE(IsOutOfBounds(e)) << e.what();
    }
    // Left at the point it applied last: the first trial, grown by one coordinate.
    EXPECT_EQ(growing.point, (VSearchPoint{10, 0}));
}

TEST(VOptimizerTest, MinimiseTakesKnownPointsFromTheMemo)
{
    // A bowl at its minimum that evaluates through a memo: each try returns to the start point,
    // which the memo answers; only the 12 moved points (2 coordinates, 2 moves, 3 rounds) and
    // the start cost an evaluation.
    struct VMemoBowl
    {
        VSearchPoint point{3, -1};
        double value = 0;
        VSearchMemo memo;
        int evaluations = 0;
        int applied = 0;

        VSearchPoint GetPoint() const { return point; }
        void SetPoint(const VSearchPoint& p)
        {
            ++applied;
            point = p;
            value = RecallOrEvaluate(memo, p, [this] {
                ++evaluations;
                return (point[0] - 3) * (point[0] - 3) + (point[1] + 1) * (point[1] + 1);
            });
        }
        double FitError() const { return value; }
    } bowl;
    bowl.SetPoint(bowl.point);
    VOptimizer(bowl).Minimize(10, 0.1);
    EXPECT_EQ(bowl.applied, 1 + 18);
    EXPECT_EQ(bowl.evaluations, 1 + 12);
    EXPECT_EQ(bowl.memo.size(), 13u);
    EXPECT_EQ(bowl.point, (VSearchPoint{3, -1}));
}

TEST(VOptimizerTest, MemoEvaluatesEachPointOnce)
{
    VSearchMemo memo;
    int evaluations = 0;
    const auto evaluate = [&evaluations] { return static_cast<double>(++evaluations); };
    EXPECT_EQ(RecallOrEvaluate(memo, {1, 2}, evaluate), 1);
    EXPECT_EQ(RecallOrEvaluate(memo, {2, 1}, evaluate), 2);
    EXPECT_EQ(RecallOrEvaluate(memo, {1, 2}, evaluate), 1);
    EXPECT_EQ(RecallOrEvaluate(memo, {1, 2, 0}, evaluate), 3);
    EXPECT_EQ(evaluations, 3);
}

TEST(ReferencePointFitTest, PointScalingAndTransform)
{
    VReferencePointFit fit({}, Track, 0, Track.size(), 10, 1000);
    fit.SetPoint({20, -10, 5});
    EXPECT_DOUBLE_EQ(fit.GetShiftX(), 2);
    EXPECT_DOUBLE_EQ(fit.GetShiftY(), -1);
    EXPECT_DOUBLE_EQ(fit.GetAngle(), 0.005);
    EXPECT_EQ(fit.GetPoint(), (VSearchPoint{20, -10, 5}));
    EXPECT_THROW(fit.SetPoint({1, 2}), std::out_of_range);

    fit.SetShift(1, 2);
    fit.SetAngle(std::acos(0.0));
    // A quarter turn: (x, y) -> (y, -x), then shifted.
    const auto p = fit.Transform({3, 4});
    EXPECT_NEAR(p.x, 4 + 1, 1e-12);
    EXPECT_NEAR(p.y, -3 + 2, 1e-12);
}

TEST(ReferencePointFitTest, FitError)
{
    // Reference points 3 and 4 m beside candidates 0 and 1; the window holds the first two.
    VReferencePointFit fit({{0, 3}, {10, 5}}, Track, 0, 2, 1, 1);
    EXPECT_DOUBLE_EQ(fit.FitError(), std::sqrt((9.0 + 16.0) / (2 * 2)));
    // The nearest candidate of the window counts, not the nearest of the whole list.
    VReferencePointFit windowed({{20, 3}}, Track, 4, 2, 1, 1);
    EXPECT_DOUBLE_EQ(windowed.FitError(), std::hypot(20, 7) / std::sqrt(2.0));
    // A window beyond the list is cut to it.
    VReferencePointFit cut({{50, 15}}, Track, 5, 10, 1, 1);
    EXPECT_EQ(cut.FitError(), 0);
    // Nothing to match.
    EXPECT_EQ(VReferencePointFit({}, Track, 0, 6, 1, 1).FitError(), 0);
    EXPECT_EQ(VReferencePointFit({{1, 1}}, Track, 6, 3, 1, 1).FitError(), 0);
}

TEST(ReferencePointFitTest, SearchRecoversShiftAndRotation)
{
    VReferencePointFit truth({}, Track, 0, Track.size(), 1, 1);
    truth.SetShift(2, -1.5);
    truth.SetAngle(0.02);
    std::vector<VPlanePoint> references;
    for (std::size_t i = 1; i < Track.size(); i += 2)
        references.push_back(truth.Transform(Track[i]));

    VReferencePointFit fit(references, Track, 0, Track.size(), 1, 100);
    VOptimizer(fit).Minimize(0.5, 1e-7);
    EXPECT_LT(fit.FitError(), 1e-5);
    EXPECT_NEAR(fit.GetShiftX(), 2, 1e-4);
    EXPECT_NEAR(fit.GetShiftY(), -1.5, 1e-4);
    EXPECT_NEAR(fit.GetAngle(), 0.02, 1e-6);
}

namespace {

// A straight track of 100 points 1 m apart along x.
std::vector<VPlanePoint> StraightTrack()
{
    std::vector<VPlanePoint> track;
    for (int i = 0; i < 100; ++i)
        track.push_back({static_cast<double>(i), 0});
    return track;
}

// The fit as a search problem that records every point applied to it.
struct VRecordedFit
{
    VReferencePointFit& fit;
    std::vector<VSearchPoint> applied;

    VSearchPoint GetPoint() const { return fit.GetPoint(); }
    void SetPoint(const VSearchPoint& p)
    {
        applied.push_back(p);
        fit.SetPoint(p);
    }
    double FitError() const { return fit.FitError(); }
};

// The nearest candidate of the window by the plain scan: every candidate moved and measured, the
// first of equal distances kept.
std::pair<std::size_t, double> ScanForNearest(const VReferencePointFit& fit, const std::vector<VPlanePoint>& track,
                                              std::size_t first, std::size_t count, const VPlanePoint& r)
{
    std::pair<std::size_t, double> best{first, INFINITY};
    for (std::size_t i = first; i < first + count; ++i)
    {
        const VPlanePoint m = fit.Transform(track[i]);
        const double d = std::hypot(m.x - r.x, m.y - r.y);
        if (d < best.second)
            best = {i, d};
    }
    return best;
}

} // namespace

// One reference point d beside a straight track of 100 points: √(d² / 100) = d / 10.
TEST(ReferencePointFitTest, OnePointBesideAStraightTrackCostsATenthOfItsDistance)
{
    const std::vector<VPlanePoint> track = StraightTrack();
    const struct { VPlanePoint reference; double cost; } cases[] = {
        {{30, 7}, 0.7}, {{0, -3}, 0.3}, {{99, 12.5}, 1.25}, {{42, 0}, 0}, {{60.5, 0}, 0.05},
    };
    for (const auto& c : cases)
    {
        const VReferencePointFit fit({c.reference}, track, 0, track.size(), 1, 1000);
        EXPECT_NEAR(fit.FitError(), c.cost, 1e-15) << c.reference.x << "," << c.reference.y;
    }
}

// Reference points on the unmoved track cost nothing: the search tries steps of 1 and 0.2 on each
// coordinate, keeps none, ends with the steps at 0.04 and leaves the motion at zero.
TEST(ReferencePointFitTest, ReferencePointsOnTheTrackLeaveTheMotionAtZero)
{
    const std::vector<VPlanePoint> track = StraightTrack();
    VReferencePointFit fit({{10, 0}, {55, 0}, {90, 0}}, track, 0, track.size(), 1, 1000);
    EXPECT_EQ(fit.FitError(), 0);
    VRecordedFit recorded{fit, {}};
    VOptimizer(recorded).Minimize(1, 0.1);
    EXPECT_EQ(fit.GetPoint(), (VSearchPoint{0, 0, 0}));
    EXPECT_EQ(fit.FitError(), 0);
    std::vector<VSearchPoint> expected;
    for (const double step : {1.0, 0.2})
        for (std::size_t i = 0; i < 3; ++i)
        {
            VSearchPoint up{0, 0, 0}, down{0, 0, 0};
            up[i] = step;
            down[i] = -step;
            expected.insert(expected.end(), {up, down, VSearchPoint{0, 0, 0}});
        }
    EXPECT_EQ(recorded.applied, expected);

    VSearchSteps steps(3, 1);
    const VSearchSteps minSteps(3, 0.1);
    VOptimizer<VReferencePointFit> search(fit);
    for (const double after : {0.2, 0.04, 0.04})
    {
        search.Explore(steps, minSteps);
        EXPECT_EQ(steps, VSearchSteps(3, after));
    }
    EXPECT_EQ(fit.GetPoint(), (VSearchPoint{0, 0, 0}));
}

// Of equally near candidates the earliest is found, also within a window and after a shift; a
// reference point without a finite distance gives the window's first candidate.
TEST(ReferencePointFitTest, FindNearestTrackPointTakesTheEarliestOfEqualDistances)
{
    const std::vector<VPlanePoint> track{{0, 0}, {2, 0}, {4, 0}, {2, 0}, {6, 0}};
    const struct { VPlanePoint reference; std::size_t first; double shiftX; std::size_t nearest; double distance; } cases[] = {
        {{1, 0}, 0, 0, 0, 1},
        {{3, 0}, 0, 0, 1, 1},
        {{2, 5}, 0, 0, 1, 5},
        {{5, 1}, 0, 0, 2, std::sqrt(2.0)},
        {{100, 0}, 0, 0, 4, 94},
        // Within the window from candidate 1: candidate 0 is not there.
        {{1, 0}, 1, 0, 1, 1},
        {{-1, 4}, 2, 0, 3, 5},
        // Moved by 1 along x: (1, 0), (3, 0), (5, 0), (3, 0), (7, 0).
        {{2, 0}, 0, 1, 0, 1},
        {{4, 0}, 0, 1, 1, 1},
        {{NAN, 0}, 0, 0, 0, NAN},
        {{INFINITY, 0}, 1, 0, 1, INFINITY},
    };
    for (const auto& c : cases)
    {
        VReferencePointFit fit({c.reference}, track, c.first, track.size(), 1, 1000);
        fit.SetShift(c.shiftX, 0);
        EXPECT_EQ(fit.FindNearestTrackPoint(0), c.nearest) << c.reference.x << "," << c.reference.y;
        if (std::isnan(c.distance))
            EXPECT_TRUE(std::isnan(fit.GetNearestDistance(0)));
        else
            EXPECT_DOUBLE_EQ(fit.GetNearestDistance(0), c.distance) << c.reference.x << "," << c.reference.y;
    }
    const VReferencePointFit fit({{1, 0}}, track, 0, track.size(), 1, 1);
    EXPECT_THROW(fit.FindNearestTrackPoint(1), std::out_of_range);
    const VReferencePointFit empty({{1, 0}}, track, 5, 3, 1, 1);
    EXPECT_THROW(empty.FindNearestTrackPoint(0), std::out_of_range);
}

// The grid's answers are the scan's on random tracks, motions and reference points: winding
// tracks as the plan is, lattice points with repeated and equally near candidates under whole
// shifts (exact ties), a single repeated point, straight lines, windows, reference points on
// candidates, between them and far away.
TEST(ReferencePointFitTest, NearestTrackPointAgreesWithTheScan)
{
    std::mt19937_64 random(2024);
    auto uniform = [&](double a, double b) { return std::uniform_real_distribution<double>(a, b)(random); };
    auto integer = [&](int a, int b) { return std::uniform_int_distribution<int>(a, b)(random); };
    int compared = 0;
    int ties = 0;
    for (int n = 0; n < 400; ++n)
    {
        const int kind = n % 5;
        const std::size_t count = static_cast<std::size_t>(integer(1, 400));
        std::vector<VPlanePoint> track;
        double course = uniform(-3, 3);
        VPlanePoint p{uniform(-1e4, 1e4), uniform(-1e4, 1e4)};
        for (std::size_t i = 0; i < count; ++i)
        {
            if (kind == 0) // a winding track, 0.25 m between points
            {
                course += uniform(-0.01, 0.01);
                p = {p.x + 0.25 * std::sin(course), p.y - 0.25 * std::cos(course)};
                track.push_back(p);
            }
            else if (kind == 1 || kind == 2) // lattice points, many repeated
                track.push_back({static_cast<double>(integer(-5, 5)), static_cast<double>(integer(-5, 5))});
            else if (kind == 3) // one point over and over
                track.push_back({3, -2});
            else // a straight line along x or y
                track.push_back(n % 2 ? VPlanePoint{static_cast<double>(i), 7} : VPlanePoint{-1, 0.5 * i});
        }
        const std::size_t first = static_cast<std::size_t>(integer(0, 3));
        const std::size_t window = static_cast<std::size_t>(integer(1, static_cast<int>(count) + 2));
        std::vector<VPlanePoint> references;
        for (int k = 0; k < 20; ++k)
        {
            const VPlanePoint& on = track[static_cast<std::size_t>(integer(0, static_cast<int>(count) - 1))];
            switch (k % 4)
            {
            case 0: references.push_back(on); break;
            case 1: references.push_back({on.x + uniform(-3, 3), on.y + uniform(-3, 3)}); break;
            case 2: references.push_back({integer(-12, 12) * 0.5, integer(-12, 12) * 0.5}); break;
            default: references.push_back({on.x + uniform(-5e3, 5e3), on.y + uniform(-5e3, 5e3)}); break;
            }
        }
        VReferencePointFit fit(references, track, first, window, 1, 1000);
        // Whole shifts without a turn keep the lattice's ties exact.
        if (kind == 1 || kind == 3 || kind == 4)
            fit.SetShift(integer(-2, 2), integer(-2, 2));
        else
        {
            fit.SetShift(uniform(-50, 50), uniform(-50, 50));
            fit.SetAngle(uniform(-0.5, 0.5));
        }
        const std::size_t begin = std::min(first, track.size());
        const std::size_t size = std::min(window, track.size() - begin);
        if (size == 0)
        {
            EXPECT_THROW(fit.FindNearestTrackPoint(0), std::out_of_range);
            EXPECT_EQ(fit.FitError(), 0);
            continue;
        }
        double sum = 0;
        for (std::size_t j = 0; j < references.size(); ++j)
        {
            const auto [index, distance] = ScanForNearest(fit, track, begin, size, references[j]);
            ASSERT_EQ(fit.FindNearestTrackPoint(j), index) << "case " << n << " reference " << j;
            EXPECT_EQ(fit.GetNearestDistance(j), distance) << "case " << n << " reference " << j;
            sum += distance * distance;
            ++compared;
            for (std::size_t i = index + 1; i < begin + size; ++i)
            {
                const VPlanePoint m = fit.Transform(track[i]);
                if (std::hypot(m.x - references[j].x, m.y - references[j].y) == distance)
                {
                    ++ties;
                    break;
                }
            }
        }
        EXPECT_EQ(fit.FitError(), std::sqrt(sum / (references.size() * static_cast<double>(size)))) << "case " << n;
    }
    EXPECT_GT(compared, 7000);
    EXPECT_GT(ties, 500);
}
