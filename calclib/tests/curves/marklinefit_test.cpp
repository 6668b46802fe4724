#include "calclib/curves/marklinefit.h"

#include <gtest/gtest.h>

#include <bit>
#include <cfloat>
#include <cmath>
#include <cstdint>
#include <deque>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

using VPoints = VZeroLineTraits::VPoints;

const VZeroLineFitBounds Unbounded(VInterval::All(), VInterval::All());
// The base traits' lengths and slopes, transition weight 1.
const VZeroLineFitSettings BaseSettings(VPoints{}, 1);

// Points at xs with the values; all 0 without values.
VPoints Line(const std::vector<double>& xs, const std::vector<double>& values)
{
    VPoints points;
    for (std::size_t i = 0; i < xs.size(); ++i)
        points.push_back({xs[i], values.empty() ? 0 : values.at(i)});
    return points;
}

// The trapezoid 0 up to x0, a ramp to h at x1, flat to x2, down to 0 at x3, sampled every metre
// over [from, to].
VPoints Trapezoid(double x0, double x1, double x2, double x3, double h, double from, double to)
{
    VPoints samples;
    for (double x = from; x <= to; ++x)
    {
        double v = 0;
        if (x > x0 && x < x1)
            v = h * (x - x0) / (x1 - x0);
        else if (x >= x1 && x <= x2)
            v = h;
        else if (x > x2 && x < x3)
            v = h * (x3 - x) / (x3 - x2);
        samples.push_back({x, v});
    }
    return samples;
}

// A fit without samples: its cost is the penalties alone.
double Penalties(const VPoints& points, const VZeroLineFitSettings& settings = BaseSettings)
{
    const VMarkLineFit fit({}, points, Unbounded, settings, false);
    return settings.Evaluate(fit, points, fit.GetWeights());
}

bool IsOutOfBounds(const std::runtime_error& e)
{
    return std::string(e.what()).rfind("Out of bounds [marklinefit.cpp:", 0) == 0;
}

} // namespace

TEST(VZeroLineFitSettingsTest, Constructors)
{
    const VZeroLineFitSettings level(Line({1, 2}, {0, 0}), 1.5);
    EXPECT_EQ(level.referencePoints, Line({1, 2}, {0, 0}));
    EXPECT_EQ(level.minTransitionLength, 10);
    EXPECT_EQ(level.minArcLength, 10);
    EXPECT_EQ(level.minTransitionSlope, 0.005);
    EXPECT_EQ(level.maxTransitionSlope, 50);
    EXPECT_EQ(level.transitionWeight, 1.5);

    const VZeroLineFitSettings plan(20, 30, 0.01, 40, 2);
    EXPECT_TRUE(plan.referencePoints.empty());
    EXPECT_EQ(plan.minTransitionLength, 20);
    EXPECT_EQ(plan.minArcLength, 30);
    EXPECT_EQ(plan.minTransitionSlope, 0.01);
    EXPECT_EQ(plan.maxTransitionSlope, 40);
    EXPECT_EQ(plan.transitionWeight, 2);

    // Traits whose five values all differ show that each lands in its own field.
    struct VDistinctTraits : VZeroLineTraits
    {
        double GetTransitionWeight() const override { return 1; }
        double GetMinTransitionSlope() const override { return 2; }
        double GetMaxTransitionSlope() const override { return 3; }
        double GetMinTransitionLength() const override { return 4; }
        double GetMinArcLength() const override { return 5; }
    };
    const VZeroLineFitSettings traits{VDistinctTraits()};
    EXPECT_TRUE(traits.referencePoints.empty());
    EXPECT_EQ(traits.minTransitionLength, 4);
    EXPECT_EQ(traits.minArcLength, 5);
    EXPECT_EQ(traits.minTransitionSlope, 2);
    EXPECT_EQ(traits.maxTransitionSlope, 3);
    EXPECT_EQ(traits.transitionWeight, 1);
}

TEST(VZeroLineFitBoundsTest, IsFeasible)
{
    const VZeroLineFitBounds bounds(VInterval(0, 100, true, false), VInterval(-50, 50, true, true));
    struct
    {
        const char* what;
        std::vector<double> xs;
        std::vector<double> values;
        bool feasible;
    } const cases[] = {
        {"a curve", {0, 10, 20, 30}, {0, 5, 5, 0}, true},
        {"5 followed by -5", {0, 10, 20, 30, 40, 50}, {0, 5, 5, -5, -5, 0}, false},
        {"a change of side through 0", {0, 10, 20, 30, 40, 50, 60}, {0, 5, 5, 0, -5, -5, 0}, true},
        {"two points at one x", {0, 10, 10, 30}, {0, 5, 5, 0}, true},
        {"x decreasing", {0, 20, 10, 30}, {0, 5, 5, 0}, false},
        {"x at the open upper end", {0, 10, 20, 100}, {0, 5, 5, 0}, false},
        {"x below the lower end", {-1, 10, 20, 30}, {0, 5, 5, 0}, false},
        {"a value at the closed end", {0, 10, 20, 30}, {0, 50, 50, 0}, true},
        {"a value beyond its range", {0, 10, 20, 30}, {0, -51, -51, 0}, false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(bounds.IsFeasible(Line(c.xs, c.values)), c.feasible) << c.what;
}

TEST(VZeroLineFitSettingsTest, PenaltiesOfTheShape)
{
    const VZeroLineFitSettings shifted(Line({1, 101, 201, 301, 401, 501}, {}), 1);
    const VZeroLineFitSettings fourPoints(Line({0, 10, 20, 30}, {}), 1);
    struct
    {
        const char* what;
        std::vector<double> xs;
        std::vector<double> values;
        double cost;
        const VZeroLineFitSettings& settings;
    } const cases[] = {
        {"inner transition of slope 0.004", {0, 100, 200, 300, 400, 500}, {0, 40, 40, 40.4, 40.4, 0}, 0, BaseSettings},
        {"first transition of slope 0.004", {0, 100, 200, 300, 400, 500}, {0, 0.4, 0.4, 40.4, 40.4, 0}, 1.25,
         BaseSettings},
        {"last transition of slope 0.004", {0, 100, 200, 300, 400, 500}, {0, 40, 40, 40.4, 40.4, 40}, 1.25,
         BaseSettings},
        {"transition of slope 60", {0, 10, 110, 210}, {0, 600, 600, 0}, 1.2, BaseSettings},
        {"4 m transition", {0, 4, 104, 204}, {0, 10, 10, 0}, 2.5, BaseSettings},
        {"4.2 m transition", {0, 4.2, 104.2, 204.2}, {0, 10, 10, 0}, 2, BaseSettings},
        {"long transitions around a small arc", {0, 60, 70, 130}, {0, 5, 5, 0}, 0.6 + 0.6, BaseSettings},
        {"a short peak arc without samples", {0, 30, 35, 65}, {0, 100, 100, 0}, 10.0 / 5, BaseSettings},
        {"drift from the reference", {0, 100, 200, 300, 400, 500}, {0, 40, 40, 40.4, 40.4, 0}, 1.0 / 300, shifted},
        {"reference of another count", {0, 100, 200, 300, 400, 500}, {0, 40, 40, 40.4, 40.4, 0}, 0, fourPoints},
    };
    for (const auto& c : cases)
        EXPECT_NEAR(Penalties(Line(c.xs, c.values), c.settings), c.cost, 1e-12) << c.what;
}

TEST(VZeroLineFitSettingsTest, ImpossibleShapesCostTheFinitePenalty)
{
    struct
    {
        const char* what;
        std::vector<double> xs;
        std::vector<double> values;
    } const cases[] = {
        {"a flat transition", {0, 100, 200, 300}, {0, 0, 0, 0}},
        {"a transition of length 0", {0, 0, 100, 200}, {0, 10, 10, 0}},
        {"an arc of length 0", {0, 100, 100, 200}, {0, 10, 10, 0}},
        {"everything at one point", {5, 5, 5, 5}, {0, 0, 0, 0}},
    };
    for (const auto& c : cases)
    {
        const double cost = Penalties(Line(c.xs, c.values));
        EXPECT_TRUE(std::isfinite(cost)) << c.what;
        EXPECT_GE(cost, MARK_LINE_PENALTY / 10) << c.what;
    }
    EXPECT_EQ(BoundedRatio(1, 0), MARK_LINE_PENALTY);
    EXPECT_EQ(BoundedRatio(0, 0), MARK_LINE_PENALTY);
    EXPECT_EQ(BoundedRatio(1, 1e-320), MARK_LINE_PENALTY);
    EXPECT_EQ(BoundedRatio(3, 2), 1.5);
}

TEST(VZeroLineFitSettingsTest, PeakArcShortensWithStrongCurvature)
{
    // The samples on the 5 m arc carry the alignment value of a 400 m radius: its minimum length
    // halves to 5 m and it costs nothing; without samples it costs 10 / 5.
    const double h = (50000.0 / 400) / 1.4017381553125878;
    const VPoints points = Line({0, 30, 35, 65}, {0, 100, 100, 0});
    const VMarkLineFit fit(Line({30, 31, 32, 33, 34, 35}, {h, h, h, h, h, h}), points, Unbounded, BaseSettings,
                           false);
    const double rms = fit.GetWeightedRms(points, fit.GetWeights(), 1);
    EXPECT_NEAR(BaseSettings.Evaluate(fit, points, fit.GetWeights()), 0.125 * rms, 1e-12);
}

TEST(VMarkLineFitTest, RmsOfTheSamples)
{
    // Samples every 5 m on the line, two of them off it: 1 on the ramp (transition weight 4)
    // and 2 on the flat. The fit adds 11 zeros at each end, where the line is 0 too.
    const VPoints points = Line({0, 10, 20, 30}, {0, 10, 10, 0});
    const VMarkLineFit fit(Line({0, 5, 10, 15, 20, 25, 30}, {0, 6, 10, 12, 10, 5, 0}), points, Unbounded,
                           BaseSettings, false);
    ASSERT_EQ(fit.GetSamples().size(), 29u);
    EXPECT_DOUBLE_EQ(fit.GetRms(points, 4), std::sqrt((4 * 1 + 4) / 29.0));
    const std::deque<double> twos(29, 2.0);
    EXPECT_DOUBLE_EQ(fit.GetWeightedRms(points, twos, 4), std::sqrt(2 * (4 * 1 + 4) / 29.0));
    EXPECT_EQ(fit.GetWeightedRms(points, std::deque<double>(28, 2.0), 4), 0);
    EXPECT_EQ(fit.GetRms(Line({10}, {10}), 4), 0);
    const VMarkLineFit empty({}, points, Unbounded, BaseSettings, false);
    EXPECT_EQ(empty.GetRms(points, 4), 0);
}

TEST(VMarkLineFitTest, ExtendSamples)
{
    // The fit widens its samples by zeros at their spacing to 50 m beyond each end.
    const VMarkLineFit fit(Line({0, 5, 10, 15, 20, 25, 30}, {1, 1, 1, 1, 1, 1, 1}), Line({0, 10, 20, 30}, {0, 1, 1, 0}),
                           Unbounded, BaseSettings, false);
    const VPoints& samples = fit.GetSamples();
    ASSERT_EQ(samples.size(), 7u + 11 + 11);
    EXPECT_EQ(samples.front(), (point_t{-55, 0}));
    EXPECT_EQ(samples[10], (point_t{-5, 0}));
    EXPECT_EQ(samples[11], (point_t{0, 1}));
    EXPECT_EQ(samples.back(), (point_t{85, 0}));

    VPoints ends = Line({0, 1, 2}, {3, 4, 5});
    ExtendSamples(ends, VInterval(-1, 3, true, true), false);
    EXPECT_EQ(ends, Line({-2, -1, 0, 1, 2, 3, 4}, {3, 3, 3, 4, 5, 5, 5}));
    // Samples of a ride towards decreasing x go on at their own (negative) spacing.
    VPoints backward = Line({2, 1, 0}, {5, 4, 3});
    ExtendSamples(backward, VInterval(-1, 3, true, true), false);
    EXPECT_EQ(backward, Line({4, 3, 2, 1, 0, -1, -2}, {5, 5, 5, 4, 3, 3, 3}));

    // Samples at one x, and one sample, stay as they are.
    VPoints together = Line({5, 5, 5}, {1, 2, 3});
    ExtendSamples(together, VInterval(0, 10, true, true), true);
    EXPECT_EQ(together, Line({5, 5, 5}, {1, 2, 3}));
    VPoints single = Line({5}, {1});
    ExtendSamples(single, VInterval(0, 10, true, true), true);
    EXPECT_EQ(single.size(), 1u);

    // Too many samples to add: refused before anything is added.
    VPoints dense = Line({0, 1e-6}, {1, 1});
    try
    {
        ExtendSamples(dense, VInterval(-50, 50, true, true), true);
        ADD_FAILURE() << "no error for a hundred million samples";
    }
    catch (const std::runtime_error& e)
    {
        EXPECT_TRUE(IsOutOfBounds(e)) << e.what();
    }
    EXPECT_EQ(dense, Line({0, 1e-6}, {1, 1}));
}

TEST(VMarkLineFitTest, SampleWeightsFollowTheSlope)
{
    // A ramp of slope 0.5 from 100 to 200 m between flats; 51 zeros are added at each end.
    const VMarkLineFit fit(Trapezoid(100, 200, 300, 400, 50, 0, 300), Line({0, 100, 200, 300}, {0, 50, 50, 50}),
                           Unbounded, BaseSettings, false);
    const VPoints& samples = fit.GetSamples();
    const std::deque<double>& weights = fit.GetWeights();
    ASSERT_EQ(samples.size(), 403u);
    ASSERT_EQ(weights.size(), samples.size());
    const auto at = [&](double x) { return weights[static_cast<std::size_t>(x + 51)]; };
    EXPECT_NEAR(at(150), 10 * 0.5 + 1, 1e-6);
    EXPECT_NEAR(at(30), 1, 1e-9);
    EXPECT_NEAR(at(250), 1, 1e-6);
    // The ends repeat the nearest window's weight.
    EXPECT_EQ(weights.front(), weights[25]);
    EXPECT_EQ(weights.back(), weights[weights.size() - 26]);

    // Samples at one x fill no window: they weigh alike.
    const VMarkLineFit together(Line({5, 5, 5}, {1, 2, 3}), Line({0, 1, 2, 3}, {0, 1, 1, 0}), Unbounded,
                                BaseSettings, false);
    EXPECT_EQ(together.GetWeights(), std::deque<double>(3, 1.0));
}

TEST(VMarkLineFitTest, PointLayout)
{
    VMarkLineFit fit({}, Line({0, 10, 20, 30, 40, 50}, {0, 5, 5, 8, 8, 0}), Unbounded, BaseSettings, false);
    EXPECT_EQ(fit.GetPoint(), (VSearchPoint{0, 10, 20, 30, 40, 50, 5, 8}));
    fit.SetPoint({0, 11, 21, 31, 41, 50, 6, 9});
    EXPECT_EQ(fit.GetMarks(), Line({0, 11, 21, 31, 41, 50}, {0, 6, 6, 9, 9, 0}));

    for (const VSearchPoint& wrong : {VSearchPoint{0, 10, 20, 30, 40, 50, 5}, VSearchPoint(9, 0.0)})
    {
        try
        {
            fit.SetPoint(wrong);
            ADD_FAILURE() << "no error for a point of " << wrong.size();
        }
        catch (const std::runtime_error& e)
        {
            EXPECT_TRUE(IsOutOfBounds(e)) << e.what();
        }
    }
    EXPECT_EQ(fit.GetMarks(), Line({0, 11, 21, 31, 41, 50}, {0, 6, 6, 9, 9, 0}));
}

TEST(VMarkLineFitTest, RefusedTrialsChangeNothing)
{
    const VPoints start = Line({0, 30, 130, 160}, {0, 0, 0, 0});
    const VZeroLineFitBounds bounds(VInterval(-10, 200, true, true), VInterval::All());
    const VPoints samples = Trapezoid(0, 30, 130, 160, 100, 0, 160);
    struct
    {
        const char* what;
        bool keepZeroMarks;
        VSearchPoint trial;
        bool taken;
    } const cases[] = {
        {"a zero mark kept at zero", true, {0, 30, 130, 160, 50}, false},
        {"a zero mark free", false, {0, 30, 130, 160, 50}, true},
        {"kept zero marks moved", true, {5, 35, 125, 155, 0}, true},
        {"a mark before its left neighbour", false, {0, 30, 20, 160, 50}, false},
        {"a mark outside the coordinate interval", false, {0, 30, 130, 201, 50}, false},
    };
    for (const auto& c : cases)
    {
        VMarkLineFit fit(samples, start, bounds, BaseSettings, c.keepZeroMarks);
        const double before = fit.FitError();
        fit.SetPoint(c.trial);
        EXPECT_EQ(fit.GetPoint() == c.trial, c.taken) << c.what;
        if (!c.taken)
        {
            EXPECT_EQ(fit.GetMarks(), start) << c.what;
            EXPECT_EQ(fit.FitError(), before) << c.what;
        }
    }

    // Marks that are never admissible leave the cost at the largest double.
    const VMarkLineFit outside(samples, Line({0, 30, 130, 300}, {0, 5, 5, 0}), bounds, BaseSettings, false);
    EXPECT_EQ(outside.FitError(), DBL_MAX);
}

TEST(VMarkLineFitTest, KnownPointsComeFromTheMemo)
{
    VMarkLineFit fit(Trapezoid(0, 30, 130, 160, 100, 0, 160), Line({0, 30, 130, 160}, {0, 90, 90, 0}), Unbounded,
                     BaseSettings, false);
    const double first = fit.FitError();
    fit.SetPoint({0, 32, 130, 160, 95});
    EXPECT_EQ(fit.GetMemo().size(), 2u);
    fit.SetPoint({0, 30, 130, 160, 90});
    EXPECT_EQ(fit.GetMemo().size(), 2u);
    EXPECT_EQ(fit.FitError(), first);
    // The memo holds what the cost of the point is.
    const VSearchPoint point = fit.GetPoint();
    EXPECT_EQ(fit.GetMemo().at(point), BaseSettings.Evaluate(fit, fit.GetMarks(), fit.GetWeights()));
}

TEST(VMarkLineFitTest, MinimizeFindsTheCurve)
{
    // The marks start displaced by up to 8 m and 20 % low, and once from a flat line whose
    // cost is the penalty of its flat transitions; the search ends within a step or two of 0.4.
    const VPoints samples = Trapezoid(50, 80, 180, 210, 100, 0, 260);
    for (const VPoints& start : {Line({42, 75, 188, 202}, {0, 80, 80, 0}), Line({40, 90, 170, 220}, {0, 0, 0, 0})})
    {
        VMarkLineFit fit(samples, start, VZeroLineFitBounds(VInterval(0, 260, true, true), VInterval::All()),
                         BaseSettings, false);
        fit.Minimize(10, 0.1);
        const VPoints& marks = fit.GetMarks();
        ASSERT_EQ(marks.size(), 4u);
        const double expected[] = {50, 80, 180, 210};
        for (std::size_t i = 0; i < 4; ++i)
            EXPECT_NEAR(marks[i].x, expected[i], 2) << i;
        EXPECT_NEAR(marks[1].value, 100, 2);
        EXPECT_EQ(marks[2].value, marks[1].value);
        EXPECT_EQ(marks[0].value, 0);
        EXPECT_LT(fit.FitError(), 1);
    }
}

// The values between two x are summed over the stretch the samples hold them in when the x rise,
// and over every sample otherwise: either way as a pass over all of them in order would.
TEST(VMarkLineFitTest, ValuesBetweenTwoPlaces)
{
    const VPoints marks = Line({0, 10, 20, 30}, {0, 1, 1, 0});
    // The fit widens rising samples by zeros 50 m beyond each end; falling ones too.
    const VMarkLineFit rising(Line({0, 1, 2, 2, 3, 4}, {0.1, 0.2, 0.3, 0.4, 0.5, 0.6}), marks, Unbounded, BaseSettings,
                              false);
    const VMarkLineFit falling(Line({4, 3, 2, 2, 1, 0}, {0.6, 0.5, 0.4, 0.3, 0.2, 0.1}), marks, Unbounded,
                               BaseSettings, false);
    const VMarkLineFit unordered(Line({2, 0, 3, 1, 2, 4}, {0.3, 0.1, 0.5, 0.2, 0.4, 0.6}), marks, Unbounded,
                                 BaseSettings, false);
    const double nan = std::nan("");
    struct VCase
    {
        double from;
        double to;
    };
    const std::vector<VCase> cases{{1, 3}, {2, 2}, {0.5, 3.5}, {-100, 100}, {2.5, 2.6}, {3, 1}, {nan, 3}, {1, nan}};
    for (const VMarkLineFit* fit : {&rising, &falling, &unordered})
        for (const VCase& c : cases)
        {
            double sum = 0;
            std::size_t count = 0;
            for (const point_t& sample : fit->GetSamples())
                if (sample.x >= c.from && sample.x <= c.to)
                {
                    sum += sample.value;
                    ++count;
                }
            const auto [foundSum, foundCount] = fit->SumValuesBetween(c.from, c.to);
            EXPECT_EQ(foundCount, count) << c.from << " " << c.to;
            EXPECT_EQ(std::bit_cast<std::uint64_t>(foundSum), std::bit_cast<std::uint64_t>(sum)) << c.from << " " << c.to;
        }
}

// The fit reads its own weights side by side with the samples and weights given to it as they
// are: both give the same sum, bit for bit.
TEST(VMarkLineFitTest, OwnWeightsAndGivenOnesGiveTheSameRms)
{
    const VPoints points = Line({0, 30, 35, 65}, {0, 10, 10, 0});
    const VMarkLineFit fit(Trapezoid(3, 28, 37, 61, 9.7, -5, 70), points, Unbounded, BaseSettings, false);
    const std::deque<double> copy = fit.GetWeights();
    for (const double transitionWeight : {1.0, 4.0})
        EXPECT_EQ(std::bit_cast<std::uint64_t>(fit.GetWeightedRms(points, fit.GetWeights(), transitionWeight)),
                  std::bit_cast<std::uint64_t>(fit.GetWeightedRms(points, copy, transitionWeight)));
}
