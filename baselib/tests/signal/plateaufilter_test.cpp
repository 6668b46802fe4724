#include "baselib/dataflow/dataflow.h"
#include "baselib/log/log.h"
#include "baselib/signal/constantfilter.h"
#include "baselib/signal/slopewindow.h"
#include "baselib/dataflow/stagequeue.h"
#include "baselib/signal/symmetricbasecalculator.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

class Sink : public VDataIn<VPoint>
{
public:
    void Put(const VPoint& item) override { items.push_back(item); }
    std::vector<VPoint> items;
};

struct Out
{
    double coordinate;
    double value;
    bool operator==(const Out& o) const
    {
        return coordinate == o.coordinate && (value == o.value || (std::isnan(value) && std::isnan(o.value)));
    }
};

std::ostream& operator<<(std::ostream& os, const Out& o)
{
    return os << "(" << o.coordinate << ", " << o.value << ")";
}

std::vector<Out> Outs(const std::vector<VPoint>& points)
{
    std::vector<Out> outs;
    for (const VPoint& p : points)
        outs.push_back({p.coordinate, p.value});
    return outs;
}

// Feeds a stage sample by sample; returns the output ready during the data, and after Flush.
std::pair<std::vector<Out>, std::vector<Out>> Feed(VDataProcessor<VPoint, VPoint>& stage, const std::vector<VPoint>& input)
{
    Sink sink;
    for (const VPoint& p : input)
    {
        stage.Put(p);
        TransferReady(stage, sink);
    }
    const auto during = Outs(sink.items);
    sink.items.clear();
    stage.End();
    FlushTransfer(stage, sink);
    return {during, Outs(sink.items)};
}

std::vector<VPoint> Points(const std::vector<std::pair<double, double>>& xy)
{
    std::vector<VPoint> points;
    for (const auto& [x, y] : xy)
        points.emplace_back(x, y);
    return points;
}

std::size_t LogRecords()
{
    return VLog::Instance().GetRecordCount();
}

} // namespace

TEST(ConstantFilter, CollapsesRunsOfEqualValues)
{
    const double nan = std::nan("");
    struct Case
    {
        const char* name;
        bool enabled;
        std::vector<std::pair<double, double>> input;
        std::vector<Out> during, atFlush;
        std::size_t warnings;
    };
    const std::vector<Case> cases = {
        {"run of 1s", true, {{0, 1}, {1, 1}, {2, 1}, {3, 2}}, {{1, 1}}, {{3, 2}}, 0},
        {"every value differs", true, {{0, 1}, {1, 2}, {2, 3}}, {{0, 1}, {1, 2}}, {{2, 3}}, 0},
        {"NaN never equals", true, {{0, nan}, {1, nan}}, {{0, nan}}, {{1, nan}}, 0},
        {"disabled", false, {{0, 1}, {1, 1}, {2, 1}}, {{0, 1}, {1, 1}, {2, 1}}, {}, 0},
        // A value unchanged over more than 5 m: one warning, the run's middle goes out and
        // from then on every sample passes, also the next long run.
        {"stuck signal",
         true,
         {{0, 7}, {1, 7}, {2, 7}, {3, 7}, {4, 7}, {5, 7}, {6, 7}, {7, 7}, {8, 9}, {20, 9}},
         {{3, 7}, {7, 7}, {8, 9}, {20, 9}},
         {},
         1},
    };
    for (const Case& c : cases)
    {
        const std::size_t before = LogRecords();
        VConstantFilter filter(5, c.enabled);
        const auto [during, atFlush] = Feed(filter, Points(c.input));
        EXPECT_EQ(during, c.during) << c.name;
        EXPECT_EQ(atFlush, c.atFlush) << c.name;
        ASSERT_EQ(LogRecords(), before + c.warnings) << c.name;
        if (c.warnings > 0)
        {
            const VLogRecord record = VLog::Instance().GetRecord(before);
            EXPECT_EQ(record.GetLevel(), LOG_LEVEL_WARN);
            EXPECT_EQ(record.GetText(), L"Значение параметра не менялось на длине 6.00 м");
            EXPECT_FALSE(filter.IsEnabled());
        }
    }
}

TEST(SlopeWindows, SlopeAtTheWindowsMiddleSample)
{
    struct Case
    {
        const char* name;
        std::function<std::unique_ptr<VSlopeWindow>()> make;
        std::vector<std::pair<double, double>> input;
        std::vector<Out> during;
    };
    const double nan = std::nan("");
    const std::vector<Case> cases = {
        {"least squares", [] { return std::make_unique<VFindLSQ>(2); }, {{0, 0}, {1, 1}, {2, 2}, {3, 3}}, {{1, 1}}},
        {"ramp", [] { return std::make_unique<VFindOtvod>(2); }, {{0, 0}, {1, 1}, {2, 2}, {3, 3}}, {{1, 1}}},
        {"least squares over a gap",
         [] { return std::make_unique<VFindLSQ>(2); },
         {{0, 0}, {1, 2}, {2, 3}, {10, 0}},
         {{1, 1.5}, {2, 1}, {2, 0}}},
        {"ramp over a gap",
         [] { return std::make_unique<VFindOtvod>(2); },
         {{0, 0}, {1, 2}, {2, 3}, {10, 0}},
         {{1, 1.5}, {2, 1}, {2, nan}}},
    };
    for (const Case& c : cases)
    {
        auto stage = c.make();
        const auto [during, atEnd] = Feed(*stage, Points(c.input));
        EXPECT_EQ(during, c.during) << c.name;
        // What is left in the window at the end produces nothing.
        EXPECT_TRUE(atEnd.empty()) << c.name;
    }
}

TEST(SlopeWindows, FlagsOfTheWindowAndFrameDataOfTheMiddle)
{
    VFindOtvod ramp(2);
    Sink sink;
    ramp.Put(VPoint(0, 0, false, false, 10, 11, 12, 1, 2, 3, 4));
    ramp.Put(VPoint(1, 1, false, false, 20, 21, 22, 5, 6, 7, 8));
    ramp.Put(VPoint(2, 2, true, false, 30, 31, 32, 9, 10, 11, 12));
    ramp.Put(VPoint(3, 3, false, true, 40, 41, 42, 13, 14, 15, 16));
    ramp.Put(VPoint(5, 3));
    TransferReady(ramp, sink);
    // The sample at 5 m pushes out the windows 0-2 m, 1-3 m and 2-3 m.
    ASSERT_EQ(sink.items.size(), 3u);
    const VPoint& first = sink.items[0];
    EXPECT_TRUE(first.corrupt);
    EXPECT_FALSE(first.onCrossover);
    EXPECT_EQ(first.dpp, 20);
    EXPECT_EQ(first.pprFrameCode, 21);
    EXPECT_EQ(first.pprFileCode, 22);
    EXPECT_EQ(first.latitude, 5);
    EXPECT_EQ(first.time, 8);
    // The window 1, 2, 3 m: the corrupt and the crossover sample both in it.
    EXPECT_TRUE(sink.items[1].corrupt);
    EXPECT_TRUE(sink.items[1].onCrossover);
    EXPECT_EQ(sink.items[1].dpp, 30);
    EXPECT_EQ(sink.items[2].dpp, 40);
    EXPECT_TRUE(sink.items[2].corrupt);
}

TEST(SlopeWindows, UnreadOutputIsLogged)
{
    const std::size_t before = LogRecords();
    {
        VFindLSQ lsq(2);
        for (const VPoint& p : Points({{0, 0}, {1, 1}, {2, 2}, {3, 3}}))
            lsq.Put(p);
        VFindOtvod unused(2);
        unused.Put(VPoint(0, 0));
    }
    ASSERT_EQ(LogRecords(), before + 1);
    EXPECT_EQ(VLog::Instance().GetRecord(before).GetText(), L"VFindLSQ: output buffer is not empty");
}

namespace {

// Samples around a centre at 20 m: ahead from the centre forwards, behind up to the centre.
struct Windows
{
    VStageQueue<VPoint> ahead;
    VStageQueue<VPoint> behind;
};

Windows Around(double step, const std::function<double(double)>& f, std::vector<double> corruptAt = {})
{
    Windows w;
    auto make = [&](double x) {
        VPoint p(x, f(x));
        p.dpp = static_cast<int>(x);
        for (double c : corruptAt)
            p.corrupt = p.corrupt || c == x;
        return p;
    };
    for (double x = 20; x <= 30; x += step)
        w.ahead.push_back(make(x));
    for (double x = 10; x <= 20; x += step)
        w.behind.push_back(make(x));
    return w;
}

VPoint Calculate(const auto& calculator, double base, const Windows& w)
{
    VStageQueue<VPoint> output;
    calculator.Calculate(base, w.ahead, w.behind, output);
    EXPECT_EQ(output.size(), 1u);
    return output.back();
}

} // namespace

TEST(SymmetricBaseCalculators, RampBetweenThePointsHalfABaseAway)
{
    const VOtvodCalculator otvod;
    const auto cube = [](double x) { return x * x * x; };
    struct Case
    {
        const char* name;
        double step;
        std::vector<double> corruptAt;
        double value;
        bool corrupt;
    };
    const std::vector<Case> cases = {
        {"every 1 m: 15 m and 25 m", 1, {}, (25.0 * 25 * 25 - 15.0 * 15 * 15) / 10, false},
        // Distances 4 m and 6 m miss 5 m equally: the nearer to the centre is taken.
        {"every 2 m: 16 m and 24 m", 2, {}, (24.0 * 24 * 24 - 16.0 * 16 * 16) / 8, false},
        {"flags of bb and fb do not count", 1, {15, 25}, (25.0 * 25 * 25 - 15.0 * 15 * 15) / 10, false},
        {"flags between count", 1, {24}, (25.0 * 25 * 25 - 15.0 * 15 * 15) / 10, true},
        {"the centre counts", 1, {20}, (25.0 * 25 * 25 - 15.0 * 15 * 15) / 10, true},
    };
    for (const Case& c : cases)
    {
        const VPoint result = Calculate(otvod, 10, Around(c.step, cube, c.corruptAt));
        EXPECT_EQ(result.coordinate, 20.0) << c.name;
        EXPECT_EQ(result.dpp, 20) << c.name;
        EXPECT_DOUBLE_EQ(result.value, c.value) << c.name;
        EXPECT_EQ(result.corrupt, c.corrupt) << c.name;
    }

    Windows noBehind = Around(1, cube);
    noBehind.behind.clear();
    EXPECT_EQ(Calculate(otvod, 10, noBehind).value, 0.0);
    VStageQueue<VPoint> output;
    EXPECT_THROW(otvod.Calculate(10, {}, {}, output), std::runtime_error);
}

TEST(SymmetricBaseCalculators, SmallestMagnitudeWithinHalfABase)
{
    const VAbsMinCalculator absMin;
    struct Case
    {
        const char* name;
        std::function<double(double)> f;
        std::vector<double> corruptAt;
        double value;
        bool corrupt;
    };
    const std::vector<Case> cases = {
        {"behind smaller", [](double x) { return x - 17; }, {}, 0, false},
        {"ahead smaller", [](double x) { return 23.25 - x; }, {}, 0.25, false},
        {"sign kept", [](double x) { return x < 20 ? -(x - 14.5) : 5.0; }, {}, -0.5, false},
        {"equal magnitudes: ahead wins", [](double x) { return x == 16 ? -1.0 : (x == 24 ? 1.0 : 9.0); }, {}, 1, false},
        {"beyond half a base ignored", [](double x) { return x == 26 || x == 14 ? 0.0 : 9.0; }, {}, 9, false},
        {"flags up to bb count", [](double) { return 1.0; }, {15}, 1, true},
        {"flags beyond bb do not", [](double) { return 1.0; }, {14, 26}, 1, false},
    };
    for (const Case& c : cases)
    {
        const VPoint result = Calculate(absMin, 10, Around(1, c.f, c.corruptAt));
        EXPECT_EQ(result.coordinate, 20.0) << c.name;
        EXPECT_EQ(result.value, c.value) << c.name;
        EXPECT_EQ(result.corrupt, c.corrupt) << c.name;
    }
}

TEST(SymmetricBaseCalculator, OutputOnlyWithEnoughTrackOnBothSides)
{
    // b1 = b2 = 2 m, samples every 0.25 m from 0 m to 10 m of the ramp value = 3·x.
    VSymmetricBaseCalculator<VPoint, VPoint, VOtvodCalculator> ramp(2, 2);
    std::vector<std::pair<double, std::size_t>> firstOutputs; // (coordinate, samples put so far)
    Sink sink;
    for (int i = 0; i <= 40; ++i)
    {
        ramp.Put(VPoint(i * 0.25, 3 * i * 0.25));
        TransferReady(ramp, sink);
        if (sink.items.size() == 1 && firstOutputs.empty())
            firstOutputs.emplace_back(sink.items.front().coordinate, i + 1);
    }
    // The first output is for 2.25 m once the input reaches 4.5 m (sample 19).
    ASSERT_EQ(firstOutputs.size(), 1u);
    EXPECT_EQ(firstOutputs.front(), (std::pair<double, std::size_t>{2.25, 19}));
    // Nothing for the last 2 m of input, and End or Flush add nothing.
    ramp.End();
    FlushTransfer(ramp, sink);
    ASSERT_FALSE(sink.items.empty());
    EXPECT_EQ(sink.items.back().coordinate, 7.75);
    EXPECT_EQ(sink.items.size(), 23u);
    for (const VPoint& p : sink.items)
        EXPECT_DOUBLE_EQ(p.value, 3.0) << p.coordinate;
}

TEST(SymmetricBaseCalculator, UnevenSpacingHandsACentreOverAgain)
{
    // With a gap behind it, a centre is handed over once per sample that leaves its behind window.
    VSymmetricBaseCalculator<VPoint, VPoint, VAbsMinCalculator> absMin(2, 2);
    Sink sink;
    for (double x : {0.0, 0.5, 1.0, 1.5, 4.0, 4.5, 5.0, 5.5, 6.0, 6.5})
        absMin.Put(VPoint(x, x));
    FlushTransfer(absMin, sink);
    std::vector<double> centres;
    for (const VPoint& p : sink.items)
        centres.push_back(p.coordinate);
    EXPECT_EQ(centres, (std::vector<double>{4.0, 4.0, 4.0, 4.0}));
}

TEST(SampleStages, SamplesWithoutACoordinateAreLeftOut)
{
    // A sample whose coordinate is not a number, first in the data or in its middle, must not
    // stall a window: the output is that of the data without it.
    using Make = std::function<std::unique_ptr<VDataProcessor<VPoint, VPoint>>()>;
    const std::vector<std::pair<const char*, Make>> stages = {
        {"least squares", [] { return std::make_unique<VFindLSQ>(2); }},
        {"ramp", [] { return std::make_unique<VFindOtvod>(2); }},
        {"symmetric ramp", [] { return std::make_unique<VSymmetricBaseCalculator<VPoint, VPoint, VOtvodCalculator>>(2, 2); }},
        {"symmetric smallest magnitude",
         [] { return std::make_unique<VSymmetricBaseCalculator<VPoint, VPoint, VAbsMinCalculator>>(2, 2); }},
    };
    std::vector<VPoint> clean;
    for (int i = 0; i <= 40; ++i)
        clean.emplace_back(i * 0.25, std::sin(i * 0.3));
    std::vector<VPoint> withGaps = clean;
    withGaps.insert(withGaps.begin() + 20, VPoint(std::nan(""), 100));
    withGaps.insert(withGaps.begin(), VPoint(std::nan(""), -100));
    for (const auto& [name, make] : stages)
    {
        auto expected = make();
        auto stage = make();
        const auto cleanOutput = Feed(*expected, clean);
        EXPECT_FALSE(cleanOutput.first.empty()) << name;
        EXPECT_EQ(Feed(*stage, withGaps), cleanOutput) << name;
    }
}

TEST(SymmetricBaseCalculator, NegativeBaseNeverEmptiesItsWindows)
{
    VSymmetricBaseCalculator<VPoint, VPoint, VOtvodCalculator> ramp(-1, -1);
    const auto [during, atEnd] = Feed(ramp, Points({{0, 0}, {1, 1}, {2, 2}}));
    EXPECT_EQ(during.size(), 1u);
    EXPECT_TRUE(atEnd.empty());
}
