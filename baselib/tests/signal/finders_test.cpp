#include "baselib/dataflow/dataflow.h"
#include "baselib/log/log.h"
#include "baselib/signal/constantfilter.h"
#include "baselib/signal/findexcess.h"
#include "baselib/signal/findextremum.h"
#include "baselib/signal/findwave.h"
#include "baselib/signal/rangecondition.h"
#include "baselib/signal/wavefilter.h"

#include <gtest/gtest.h>
#include <boost/make_shared.hpp>

#include <algorithm>
#include <cmath>
#include <functional>
#include <limits>
#include <optional>
#include <random>
#include <span>
#include <string>
#include <utility>
#include <vector>

namespace {

constexpr double MAX = std::numeric_limits<double>::max();

template <class T>
class Sink : public VDataIn<T>
{
public:
    void Put(const T& item) override { items.push_back(item); }
    std::vector<T> items;
};

// Samples every `step` metres from `from` to `to` of a function of the coordinate.
std::vector<VPoint> Signal(double from, double to, double step, const std::function<double(double)>& f)
{
    std::vector<VPoint> samples;
    const int count = static_cast<int>(std::round((to - from) / step));
    for (int i = 0; i <= count; ++i)
    {
        const double x = from + i * step;
        samples.emplace_back(x, f(x));
    }
    return samples;
}

// A broken line through the given (coordinate, value) corners.
std::function<double(double)> BrokenLine(std::vector<std::pair<double, double>> corners)
{
    return [corners](double x) {
        for (std::size_t i = 1; i < corners.size(); ++i)
            if (x <= corners[i].first)
            {
                const auto [x0, y0] = corners[i - 1];
                const auto [x1, y1] = corners[i];
                return y0 + (y1 - y0) * (x - x0) / (x1 - x0);
            }
        return corners.back().second;
    };
}

struct FoundExtremum
{
    double coordinate;
    int type;
    std::size_t afterSample; // how many samples had been put when it came out; 0 at End
    bool operator==(const FoundExtremum&) const = default;
};

std::ostream& operator<<(std::ostream& os, const FoundExtremum& e)
{
    return os << "(" << e.coordinate << ", " << e.type << ", " << e.afterSample << ")";
}

// Feeds an extremum finder sample by sample and finishes it as a chain does.
std::vector<FoundExtremum> FindExtrema(VFindExtremum& finder, const std::vector<VPoint>& samples)
{
    std::vector<FoundExtremum> found;
    Sink<boost::shared_ptr<VExtremum>> sink;
    for (std::size_t i = 0; i < samples.size(); ++i)
    {
        finder.Put(samples[i]);
        TransferReady(finder, sink);
        for (const auto& e : sink.items)
            found.push_back({e->point.coordinate, e->type, i + 1});
        sink.items.clear();
    }
    finder.End();
    FlushTransfer(finder, sink);
    for (const auto& e : sink.items)
        found.push_back({e->point.coordinate, e->type, 0});
    return found;
}

std::size_t LogRecords()
{
    return VLog::Instance().GetRecordCount();
}

std::wstring LastLogText()
{
    return VLog::Instance().GetRecord(VLog::Instance().GetRecordCount() - 1).GetText();
}

} // namespace

TEST(FindExcess, CutsRunsWhereTheConditionHolds)
{
    const VRangeCondition aboveFive(VInterval(5, MAX, false, true), VInterval(0, MAX, true, true));
    VFindExcess finder;
    Sink<boost::shared_ptr<VExcess>> sink;
    std::vector<std::size_t> readyAfter;
    const std::vector<double> values = {1, 6, 7, 2, 8};
    for (std::size_t i = 0; i < values.size(); ++i)
    {
        finder.Put(VPoint(static_cast<double>(i), values[i]), aboveFive);
        if (finder.Ready())
            readyAfter.push_back(i);
        TransferReady(finder, sink);
    }
    EXPECT_EQ(readyAfter, (std::vector<std::size_t>{3}));
    ASSERT_EQ(sink.items.size(), 1u);
    FlushTransfer(finder, sink);
    ASSERT_EQ(sink.items.size(), 2u);
    EXPECT_EQ(sink.items[0]->points.size(), 2u);
    EXPECT_EQ(sink.items[0]->GetMinValue(), 6.0);
    EXPECT_EQ(sink.items[0]->GetMaxValue(), 7.0);
    EXPECT_TRUE(sink.items[0]->companions.empty());
    EXPECT_EQ(sink.items[1]->points.size(), 1u);
    EXPECT_EQ(sink.items[1]->GetMaxValue(), 8.0);
    // A second flush has nothing more to give.
    FlushTransfer(finder, sink);
    EXPECT_EQ(sink.items.size(), 2u);
}

TEST(FindExcess, LengthIsMeasuredFromTheRunsFirstSample)
{
    // Holds for lengths up to 2 m: a long run is cut after 2 m, the failing sample is dropped.
    const VRangeCondition shortRun(VInterval(-MAX, MAX, true, true), VInterval(0, 2, true, true));
    VFindExcess finder;
    Sink<boost::shared_ptr<VExcess>> sink;
    for (int x = 0; x <= 6; ++x)
    {
        finder.PutWithCompanion(VPoint(x, 0), shortRun, VPoint(x, -x));
        TransferReady(finder, sink);
    }
    FlushTransfer(finder, sink);
    ASSERT_EQ(sink.items.size(), 2u);
    EXPECT_EQ(sink.items[0]->GetCoordinateInterval(), VInterval(0, 2, true, true));
    EXPECT_EQ(sink.items[1]->GetCoordinateInterval(), VInterval(4, 6, true, true));
    ASSERT_EQ(sink.items[1]->companions.size(), 3u);
    EXPECT_EQ(sink.items[1]->companions.back().value, -6.0);
}

TEST(RangeCondition, HonoursTheFlags)
{
    struct Case
    {
        VInterval values, lengths;
        double value, length;
        bool result;
    };
    const std::vector<Case> cases = {
        {VInterval(5, 10, false, true), VInterval(0, MAX, true, true), 5, 0, false},
        {VInterval(5, 10, true, true), VInterval(0, MAX, true, true), 5, 0, true},
        {VInterval(5, 10, true, true), VInterval(0, MAX, true, true), 10, 0, true},
        {VInterval(5, 10, true, false), VInterval(0, MAX, true, true), 10, 0, false},
        {VInterval(5, 10, true, true), VInterval(0, 3, true, false), 7, 3, false},
        {VInterval(5, 10, true, true), VInterval(0, 3, true, true), 7, 3, true},
    };
    for (const Case& c : cases)
        EXPECT_EQ(VRangeCondition(c.values, c.lengths).Test(c.value, c.length), c.result)
            << c.value << " " << c.length;
}

TEST(FindExtremum, OnePeakIsFoundAboutDelayLater)
{
    VFindExtremum finder(1, 10);
    const auto samples = Signal(0, 40, 0.25, BrokenLine({{0, 0}, {20, 8}, {40, 0}}));
    // The peak at 20 m is examined once the input is more than 10 m beyond it (sample 122, at 30.25 m).
    EXPECT_EQ(FindExtrema(finder, samples), (std::vector<FoundExtremum>{{20, +1, 122}}));
}

TEST(FindExtremum, ExtremaKeepTheirSamplesWhileTheFinderRunsOn)
{
    // A long noisy stream, so that the finder moves its buffer to fresh storage many times while
    // the extrema found earlier are still held: each keeps the samples of the buffer it was
    // found in, the 2·delay metres up to the sample that made it examined.
    VFindExtremum finder(1, 10);
    const double step = 0.25;
    std::vector<VPoint> samples;
    for (int i = 0; i < 40000; ++i)
        samples.emplace_back(i * step, std::sin(i * 0.37) + std::sin(i * 0.05));
    std::vector<std::pair<boost::shared_ptr<VExtremum>, std::size_t>> held; // with the samples put so far
    for (std::size_t i = 0; i < samples.size(); ++i)
    {
        finder.Put(samples[i]);
        for (; finder.Ready(); finder.Pop())
            held.emplace_back(finder.Front(), i + 1);
    }
    finder.End();
    for (; !finder.Empty(); finder.Pop())
        held.emplace_back(finder.Front(), samples.size());
    ASSERT_GT(held.size(), 1000u);
    for (const auto& [extremum, put] : held)
    {
        const std::span<const VPoint> kept = extremum->GetSamples();
        ASSERT_FALSE(kept.empty());
        const auto first = static_cast<std::size_t>(std::lround(kept.front().coordinate / step));
        ASSERT_LE(first + kept.size(), put);
        for (std::size_t k = 0; k < kept.size(); ++k)
            ASSERT_EQ(kept[k].value, samples[first + k].value) << extremum->point.coordinate;
        EXPECT_GE(extremum->point.coordinate, kept.front().coordinate);
        EXPECT_LE(extremum->point.coordinate, kept.back().coordinate);
    }
}

namespace {

// The order of the samples' coordinates as the test sees it: every step compared.
VSampleOrder PlainOrder(std::span<const VPoint> samples)
{
    bool rises = false;
    bool falls = false;
    for (std::size_t k = 1; k < samples.size(); ++k)
    {
        rises = rises || samples[k].coordinate > samples[k - 1].coordinate;
        falls = falls || samples[k].coordinate < samples[k - 1].coordinate;
    }
    return rises && falls ? VSampleOrder::UNORDERED : falls ? VSampleOrder::FALLING : VSampleOrder::RISING;
}

// A ride of 5,000 m at 0.25 m a sample over a noisy signal, forward or back, with a stop
// (repeated coordinates) every 3,000 samples and, every 700 samples, a coordinate that steps
// 0.1 m against the ride, as an odometer's jitter does.
std::vector<VPoint> JitteryRide(double direction)
{
    std::vector<VPoint> samples;
    double x = 0;
    for (int i = 0; i < 20000; ++i)
    {
        if (i % 3000 == 2999)
            for (int k = 0; k < 40; ++k)
                samples.emplace_back(x, samples.back().value);
        x += direction * (i % 700 == 699 ? -0.1 : 0.25);
        samples.emplace_back(x, std::sin(i * 0.37) + std::sin(i * 0.05));
    }
    return samples;
}

// The extrema a finder (base 1 m, delay 10 m) finds over the samples.
std::vector<boost::shared_ptr<VExtremum>> AllExtrema(const std::vector<VPoint>& samples)
{
    VFindExtremum finder(1, 10);
    Sink<boost::shared_ptr<VExtremum>> sink;
    for (const VPoint& sample : samples)
    {
        finder.Put(sample);
        TransferReady(finder, sink);
    }
    finder.End();
    FlushTransfer(finder, sink);
    return sink.items;
}

} // namespace

TEST(FindExtremum, ExtremaKnowTheOrderOfTheirSamples)
{
    // The finder's buffer moves to fresh storage many times over each ride, while the ride stops
    // and jitters: each extremum's order is that of the samples it keeps.
    for (const double direction : {1.0, -1.0})
    {
        std::size_t counts[3] = {};
        for (const auto& extremum : AllExtrema(JitteryRide(direction)))
        {
            const VSampleOrder expected = PlainOrder(extremum->GetSamples());
            ASSERT_EQ(extremum->GetOrder(), expected) << direction << " " << extremum->point.coordinate;
            ++counts[static_cast<int>(expected)];
        }
        // Most extrema keep samples of the ride's way alone, some a jitter.
        const VSampleOrder way = direction > 0 ? VSampleOrder::RISING : VSampleOrder::FALLING;
        const VSampleOrder against = direction > 0 ? VSampleOrder::FALLING : VSampleOrder::RISING;
        EXPECT_GT(counts[static_cast<int>(way)], 200u) << direction;
        EXPECT_GT(counts[static_cast<int>(VSampleOrder::UNORDERED)], 20u) << direction;
        EXPECT_EQ(counts[static_cast<int>(against)], 0u) << direction;
    }
}

TEST(FindWave, WavesTakeTheSamplesAroundThem)
{
    // A wave from each of the twelve extrema before the newest to it, over a jittery ride either
    // way, keeps the newest one's samples within 1 m of its range in the order of the data, and
    // judges its flatness around the middle by those samples.
    std::size_t waves = 0;
    for (const double direction : {1.0, -1.0})
    {
        const auto extrema = AllExtrema(JitteryRide(direction));
        for (std::size_t n = 0; n < extrema.size(); ++n)
            for (std::size_t f = n >= 12 ? n - 12 : 0; f <= n; ++f)
            {
                const VExtremum& first = *extrema[f];
                const VExtremum& newest = *extrema[n];
                const VWave wave(VHalfWave{first.point, newest.point, extrema[n]});
                const double lower = std::min(first.point.coordinate, newest.point.coordinate) - 1;
                const double upper = std::max(first.point.coordinate, newest.point.coordinate) + 1;
                const double middle = wave.GetMiddleCoordinate();
                std::vector<double> expected;
                double lowest = MAX;
                double highest = -MAX;
                for (const VPoint& p : newest.GetSamples())
                    if (p.coordinate >= lower && p.coordinate <= upper)
                    {
                        expected.push_back(p.coordinate);
                        if (std::fabs(p.coordinate - middle) <= 2)
                        {
                            lowest = std::min(lowest, p.value);
                            highest = std::max(highest, p.value);
                        }
                    }
                std::vector<double> taken;
                for (const VPoint& p : wave.GetSamples())
                    taken.push_back(p.coordinate);
                ASSERT_EQ(taken, expected) << direction << " " << first.point.coordinate << " "
                                           << newest.point.coordinate;
                const double range = lowest <= highest ? highest - lowest : 0;
                ASSERT_EQ(wave.IsFlatAroundMiddle(4, 0.5), !expected.empty() && range < 0.5)
                    << direction << " " << middle;
                ++waves;
            }
    }
    EXPECT_GT(waves, 5000u);
}

TEST(FindExtremum, ExtremaAtTheStreamsEnds)
{
    VFindExtremum finder(1, 10);
    // A trough at 2 m near the start, peaks at 0.25 m (too few neighbours before it) and at
    // 27 m, 3 m before the end of the data: the last one comes out only at End.
    const auto samples = Signal(0, 30, 0.25, BrokenLine({{0, 0}, {0.25, 1}, {2, -4}, {27, 6}, {30, 5}}));
    EXPECT_EQ(FindExtrema(finder, samples), (std::vector<FoundExtremum>{{2, -1, 50}, {27, +1, 0}}));
    EXPECT_TRUE(finder.Empty());
}

TEST(FindExtremum, NeighbourhoodRules)
{
    struct Case
    {
        const char* name;
        std::vector<VPoint> samples;
        std::vector<FoundExtremum> found;
    };
    auto spike = [](double at, double height, bool corruptNeighbour) {
        auto samples = Signal(-12, 12, 0.25, [&](double x) { return x == at ? height : 0.1 * x * x; });
        for (auto& p : samples)
            p.corrupt = corruptNeighbour && p.coordinate == at + 0.5;
        return samples;
    };
    const std::vector<Case> cases = {
        {"trough at exactly 0 m", spike(0, 0, false), {{0, -1, 90}}},
        {"corrupt neighbour", spike(0, 0, true), {}},
        {"flat top two samples wide",
         Signal(0, 24, 0.25, BrokenLine({{0, 0}, {11.75, 7}, {12, 7}, {24, 0}})),
         {{11.75, +1, 89}, {12, +1, 90}}},
    };
    for (const Case& c : cases)
    {
        VFindExtremum finder(1, 10);
        EXPECT_EQ(FindExtrema(finder, c.samples), c.found) << c.name;
    }
}

namespace {

// The extrema of samples every 0.25 m by the rule itself: a sample with at least two neighbours
// within 1 m before it (the one exactly at 1 m included) and two closer than 1 m after it, none
// of them nor itself corrupt, and all of them on one side of its value, strictly on one side.
std::vector<std::pair<double, int>> ExtremaByTheRule(const std::vector<VPoint>& samples)
{
    std::vector<std::pair<double, int>> extrema;
    for (std::size_t j = 0; j < samples.size(); ++j)
    {
        std::vector<double> before;
        std::vector<double> after;
        bool corrupt = samples[j].corrupt;
        for (std::size_t k = 0; k < samples.size(); ++k)
        {
            const double distance = samples[j].coordinate - samples[k].coordinate;
            if (k < j && distance <= 1)
                before.push_back(samples[k].value);
            if (k > j && -distance < 1)
                after.push_back(samples[k].value);
            if (k != j && ((k < j && distance <= 1) || (k > j && -distance < 1)))
                corrupt = corrupt || samples[k].corrupt;
        }
        if (corrupt || before.size() < 2 || after.size() < 2)
            continue;
        const double v = samples[j].value;
        const auto all = [](const std::vector<double>& values, auto test) {
            return std::all_of(values.begin(), values.end(), test);
        };
        const auto ge = [v](double x) { return x >= v; };
        const auto gt = [v](double x) { return x > v; };
        const auto le = [v](double x) { return x <= v; };
        const auto lt = [v](double x) { return x < v; };
        if ((all(before, ge) && all(after, gt)) || (all(before, gt) && all(after, ge)))
            extrema.emplace_back(samples[j].coordinate, -1);
        else if ((all(before, le) && all(after, lt)) || (all(before, lt) && all(after, le)))
            extrema.emplace_back(samples[j].coordinate, +1);
    }
    return extrema;
}

} // namespace

// Over a ride at an even step, with the delay well beyond the base, each sample is judged
// against all its neighbours: the finder finds what the rule says, ties and corrupt samples
// included.
TEST(FindExtremum, ExtremaOfAnEvenRideFollowTheRule)
{
    std::mt19937 random(7);
    std::uniform_int_distribution<int> levels(-3, 3);
    std::uniform_real_distribution<double> unit(0, 1);
    std::size_t total = 0;
    for (int n = 0; n < 300; ++n)
    {
        std::vector<VPoint> samples;
        const bool smooth = n % 2 == 0;
        double level = 0;
        for (int i = 0; i < 200; ++i)
        {
            level = smooth ? level + levels(random) : levels(random);
            samples.emplace_back(0.25 * i, level, unit(random) < 0.02);
        }
        VExtremumSearch search(1, 5, 64);
        std::vector<std::pair<double, int>> found;
        for (const VPoint& sample : samples)
        {
            search.Put(sample);
            for (const VExtremumPlace& place : search.GetFound())
                found.emplace_back(place.point.coordinate, place.type);
            search.ClearFound();
        }
        search.End();
        for (const VExtremumPlace& place : search.GetFound())
            found.emplace_back(place.point.coordinate, place.type);
        ASSERT_EQ(found, ExtremaByTheRule(samples)) << n;
        total += found.size();
    }
    EXPECT_GT(total, 3000u);
}

TEST(FindExtremum, UnfinishedFinderLogsItsQueues)
{
    const std::size_t before = LogRecords();
    {
        VFindExtremum finder(1, 1);
        for (const VPoint& p : Signal(0, 10, 0.25, BrokenLine({{0, 0}, {5, 5}, {10, 0}})))
            finder.Put(p);
        EXPECT_FALSE(finder.Empty());
    }
    ASSERT_EQ(LogRecords(), before + 2);
    EXPECT_EQ(VLog::Instance().GetRecord(before).GetText(), L"VFindExtremum: input buffer is not empty");
    EXPECT_EQ(LastLogText(), L"VFindExtremum: output buffer is not empty");
}

namespace {

boost::shared_ptr<VExtremum> Extremum(double coordinate, double value, int type)
{
    return boost::make_shared<VExtremum>(VPoint(coordinate, value), std::deque<VPoint>{}, type);
}

using WaveEnds = std::pair<double, double>;

WaveEnds EndsOf(const VWave& wave)
{
    return {wave.GetStart().coordinate, wave.GetEnd().coordinate};
}

std::vector<WaveEnds> Ends(const std::vector<VHalfWave>& waves)
{
    std::vector<WaveEnds> ends;
    for (const VHalfWave& w : waves)
        ends.emplace_back(w.start.coordinate, w.end.coordinate);
    return ends;
}

} // namespace

TEST(FindWave, EveryNewExtremumPairsWithEveryBufferedOne)
{
    VFindWave finder(30, 0, 1);
    Sink<VHalfWave> sink;
    finder.Put(Extremum(10, 5, +1));
    TransferReady(finder, sink);
    EXPECT_EQ(Ends(sink.items), (std::vector<WaveEnds>{{10, 10}}));

    sink.items.clear();
    finder.Put(Extremum(20, -5, -1));
    TransferReady(finder, sink);
    EXPECT_EQ(Ends(sink.items), (std::vector<WaveEnds>{{20, 20}, {10, 20}}));

    // Excluded extrema are ignored.
    auto excluded = Extremum(25, 0, +1);
    excluded->excluded = true;
    finder.Put(excluded);
    EXPECT_TRUE(finder.Empty());

    // More than 30 m from the first extremum: the first leaves the buffer after pairing.
    sink.items.clear();
    finder.Put(Extremum(45, 3, +1));
    finder.Put(Extremum(50, 2, -1));
    TransferReady(finder, sink);
    EXPECT_EQ(Ends(sink.items), (std::vector<WaveEnds>{{45, 45}, {20, 45}, {10, 45}, {50, 50}, {45, 50}, {20, 50}}));

    finder.End();
    FlushTransfer(finder, sink);
    EXPECT_EQ(sink.items.size(), 6u);
}

TEST(FindWave, InterruptedRegularPairsAreHeldBackInCleanMode)
{
    struct Case
    {
        int mode;
        double minAmplitude;
        std::vector<WaveEnds> waves; // those ending at the last extremum
    };
    // Maximum 5 at 0 m, minimum -1 at 4 m, maximum 8 at 8 m, minimum 0 at 12 m: the pair
    // 0 m - 12 m is regular, and the extrema between lie outside its range [0, 5].
    const std::vector<Case> cases = {
        {1, 0, {{12, 12}, {8, 12}, {4, 12}}},
        {0, 0, {{12, 12}, {8, 12}, {4, 12}, {0, 12}}},
        {1, 6, {{12, 12}, {8, 12}, {4, 12}, {0, 12}}}, // amplitude 5 below the minimum: not tested
    };
    for (const Case& c : cases)
    {
        VFindWave finder(30, c.minAmplitude, c.mode);
        Sink<VHalfWave> sink;
        finder.Put(Extremum(0, 5, +1));
        finder.Put(Extremum(4, -1, -1));
        finder.Put(Extremum(8, 8, +1));
        TransferReady(finder, sink);
        sink.items.clear();
        finder.Put(Extremum(12, 0, -1));
        TransferReady(finder, sink);
        EXPECT_EQ(Ends(sink.items), c.waves) << c.mode << " " << c.minAmplitude;
        finder.End();
    }
}

// Only the first wave of the largest amplitude is found: a later wave of the same amplitude does
// not take its place.
TEST(FindWave, LargestWaveIsTheFirstOfTheLargestAmplitude)
{
    // Maximum 5 at 0 m, minimum -1 at 4 m, maximum 8 at 8 m, minimum -1 at 12 m: the waves come
    // as 0-0 (0), 4-4, 0-4 (6), 8-8, 4-8 (9), 0-8 (3), 12-12, 8-12 (9 again), 4-12 (0), 0-12 (6).
    const std::vector<VExtremumPlace> extrema = {
        {VPoint(0, 5), +1}, {VPoint(4, -1), -1}, {VPoint(8, 8), +1}, {VPoint(12, -1), -1}};
    const boost::shared_ptr<VWave> largest = FindLargestWave(extrema, nullptr, 30, 0, 1);
    ASSERT_TRUE(largest);
    EXPECT_EQ(EndsOf(*largest), WaveEnds(4, 8));
    EXPECT_EQ(largest->GetAmplitude(), 9);

    // Maximum 5 at 0 m, minimum -1 at 4 m, maximum 3 at 8 m, minimum -4 at 12 m: over 30 m the
    // largest is 0-12 (9, the extrema between inside its range); an extremum leaves the pairs
    // once the newest lies more than 3 m beyond it, so over 3 m each pairs with the one before
    // alone, and the largest is 8-12 (7).
    const std::vector<VExtremumPlace> falling = {
        {VPoint(0, 5), +1}, {VPoint(4, -1), -1}, {VPoint(8, 3), +1}, {VPoint(12, -4), -1}};
    const boost::shared_ptr<VWave> far = FindLargestWave(falling, nullptr, 30, 0, 1);
    ASSERT_TRUE(far);
    EXPECT_EQ(EndsOf(*far), WaveEnds(0, 12));
    const boost::shared_ptr<VWave> near = FindLargestWave(falling, nullptr, 3, 0, 1);
    ASSERT_TRUE(near);
    EXPECT_EQ(EndsOf(*near), WaveEnds(8, 12));

    // No extrema, no wave.
    EXPECT_FALSE(FindLargestWave({}, nullptr, 30, 0, 1));
}

namespace {

// A random window of a ride: forward, back or jittering, with stops, values on a coarse grid
// (so that neighbours tie), some corrupt samples and, now and then, a coordinate or a value that
// is not a number.
std::vector<VPoint> RandomWindow(std::mt19937& random)
{
    std::uniform_int_distribution<int> sizes(0, 160);
    std::uniform_int_distribution<int> ways(0, 2);
    std::uniform_real_distribution<double> steps(0.1, 0.5);
    std::uniform_real_distribution<double> unit(0, 1);
    const int size = sizes(random);
    const int way = ways(random);
    const double step = steps(random);
    const double grid = unit(random) < 0.5 ? 0.5 : 0.01;
    std::vector<VPoint> samples;
    double x = 1000 * unit(random);
    double level = 0;
    for (int i = 0; i < size; ++i)
    {
        // At a stop (r below 0.05) the coordinate repeats.
        const double r = unit(random);
        if (way == 2 && r >= 0.05 && r < 0.15)
            x -= step / 2;
        else if (r >= 0.05)
            x += way == 1 ? -step : step;
        level += 2 * unit(random) - 1;
        VPoint sample(x, std::round(level / grid) * grid, unit(random) < 0.03);
        if (unit(random) < 0.01)
            sample.coordinate = std::nan("");
        if (unit(random) < 0.01)
            sample.value = std::nan("");
        samples.push_back(sample);
    }
    return samples;
}

// The first wave of the largest amplitude among all that an extremum finder and a wave finder of
// the stream hand on.
std::optional<VWave> LargestOfAllWaves(const std::vector<VPoint>& samples, double base, double delay,
                                           double span, double minAmplitude, int mode)
{
    VFindExtremum extrema(base, delay);
    VFindWave waves(span, minAmplitude, mode);
    Sink<VHalfWave> sink;
    for (const VPoint& sample : samples)
    {
        extrema.Put(sample);
        TransferReady(extrema, waves);
        TransferReady(waves, sink);
    }
    extrema.End();
    FlushTransfer(extrema, waves);
    waves.End();
    FlushTransfer(waves, sink);
    std::optional<VWave> largest;
    for (const VHalfWave& wave : sink.items)
        if (!largest || wave.GetAmplitude() > largest->GetAmplitude())
            largest.emplace(wave);
    return largest;
}

// Equal as doubles are, a value that is not a number equal to another.
bool Same(double a, double b)
{
    return a == b || (std::isnan(a) && std::isnan(b));
}

bool SamePoint(const VPoint& a, const VPoint& b)
{
    return Same(a.coordinate, b.coordinate) && Same(a.value, b.value) && a.corrupt == b.corrupt;
}

} // namespace

// The search of a window finds the very wave the stream's finders would: the same ends, the same
// samples, over windows of every kind.
TEST(FindWave, LargestWaveOfAWindowIsTheLargestOfTheStreamsWaves)
{
    std::mt19937 random(20261229);
    std::uniform_real_distribution<double> unit(0, 1);
    std::size_t found = 0;
    std::size_t withSamples = 0;
    for (int n = 0; n < 3000; ++n)
    {
        const std::vector<VPoint> samples = RandomWindow(random);
        const double base = 0.2 + 1.5 * unit(random);
        const double delay = 1 + 15 * unit(random);
        const double span = 1 + 25 * unit(random);
        const double minAmplitude = unit(random) < 0.5 ? 0 : 3 * unit(random);
        const int mode = unit(random) < 0.7 ? 1 : 0;
        const std::optional<VWave> expected = LargestOfAllWaves(samples, base, delay, span, minAmplitude, mode);

        VExtremumSearch search(base, delay, samples.size());
        for (const VPoint& sample : samples)
            search.Put(sample);
        search.End();
        const boost::shared_ptr<VWave> wave =
            FindLargestWave(search.GetFound(), search.GetBlock(), span, minAmplitude, mode);

        ASSERT_EQ(bool(wave), bool(expected)) << n;
        if (!wave)
            continue;
        ++found;
        ASSERT_TRUE(SamePoint(wave->GetStart(), expected->GetStart())) << n;
        ASSERT_TRUE(SamePoint(wave->GetEnd(), expected->GetEnd())) << n;
        const std::span<const VPoint> got = wave->GetSamples();
        const std::span<const VPoint> want = expected->GetSamples();
        ASSERT_EQ(got.size(), want.size()) << n;
        for (std::size_t k = 0; k < got.size(); ++k)
            ASSERT_TRUE(SamePoint(got[k], want[k])) << n << " " << k;
        ASSERT_EQ(wave->IsAllValid(), expected->IsAllValid()) << n;
        withSamples += got.empty() ? 0 : 1;
    }
    // Most windows have a wave, and most waves samples around them.
    EXPECT_GT(found, 1500u) << withSamples;
    EXPECT_GT(withSamples, 1000u) << found;
}

namespace {

VHalfWave Wave(double startCoordinate, double startValue, double endCoordinate, double endValue)
{
    return {VPoint(startCoordinate, startValue), VPoint(endCoordinate, endValue), nullptr};
}

} // namespace

TEST(WaveFilter, DropsWavesSplitBySignificantOppositeWaves)
{
    struct Case
    {
        const char* name;
        VHalfWave inner;
        bool outerKept;
    };
    const std::vector<Case> cases = {
        {"falling 4-6 m by 2 inside", Wave(4, 3, 6, 1), false},
        {"falling 4-6 m by 0.5: insignificant", Wave(4, 3, 6, 2.5), true},
        {"falling 2-8 m by 0.5: long enough", Wave(2, 3, 8, 2.5), false},
        {"falling 0-6 m: not strictly inside", Wave(0, 3, 6, 1), true},
        {"rising 4-6 m by 2: same direction", Wave(4, 1, 6, 3), true},
    };
    for (const Case& c : cases)
    {
        VWaveFilter filter(1, 1, 3);
        Sink<VHalfWave> sink;
        const auto outer = Wave(0, 0, 10, 5);
        filter.Put(outer);
        TransferReady(filter, sink);
        filter.Put(c.inner);
        TransferReady(filter, sink);
        EXPECT_TRUE(sink.items.empty()) << c.name << ": the cluster is still open";
        filter.End();
        FlushTransfer(filter, sink);
        std::vector<VHalfWave> expected;
        if (c.outerKept)
            expected.push_back(outer);
        expected.push_back(c.inner);
        EXPECT_EQ(Ends(sink.items), Ends(expected)) << c.name;
    }
}

TEST(WaveFilter, ForgottenWavesNoLongerSplit)
{
    // Two rising waves end at 100 m, the shorter first. A falling wave about 100 m back makes the
    // history forget the shorter one, which alone lay inside (90, 110): a falling wave over that
    // range judged afterwards is no longer split.
    VWaveFilter filter(1, 1, 3);
    Sink<VHalfWave> sink;
    const auto judged = Wave(90, 5, 110, 0);
    for (const auto& wave : {Wave(95, 0, 100, 5), Wave(60, 0, 100, 5), Wave(-20, 5, 0, 0), judged})
    {
        filter.Put(wave);
        TransferReady(filter, sink);
    }
    filter.End();
    FlushTransfer(filter, sink);
    const std::vector<WaveEnds> passed = Ends(sink.items);
    EXPECT_NE(std::find(passed.begin(), passed.end(), Ends({judged}).front()), passed.end());
}

TEST(WaveFilter, SplitsWhateverWayTheEndsOfTheHistoryRun)
{
    // The split test looks only at the waves whose end lies inside the judged one while the ends
    // run one way (as the finder builds waves in either direction of travel), and at all of them
    // otherwise: each order must give the same verdicts. Indexes of the waves that pass, in order.
    struct Case
    {
        std::string name;
        std::vector<VHalfWave> waves;
        std::vector<std::size_t> passed;
    };
    const std::vector<Case> cases = {
        {"ends rising: inner before outer", {Wave(4, 3, 6, 1), Wave(0, 0, 10, 5)}, {0}},
        {"ends falling: descending travel", {Wave(6, 3, 4, 1), Wave(10, 0, 0, 5)}, {0}},
        {"ends mixed", {Wave(0, 0, 10, 5), Wave(4, 3, 6, 1), Wave(8, 2, 9, 2.2)}, {1, 2}},
        {"equal ends", {Wave(5, 3, 6, 1), Wave(4, 1, 6, 1.5), Wave(0, 0, 10, 5)}, {0, 1}},
        {"inner ends on the outer's bound", {Wave(4, 3, 10, 1), Wave(0, 0, 10, 5)}, {0, 1}},
        {"falling ends, inner ends on the bound", {Wave(6, 3, 0, 1), Wave(10, 0, 0, 5)}, {0, 1}},
    };
    for (const Case& c : cases)
    {
        VWaveFilter filter(1, 1, 3);
        Sink<VHalfWave> sink;
        for (const auto& wave : c.waves)
            filter.Put(wave);
        filter.End();
        FlushTransfer(filter, sink);
        std::vector<VHalfWave> expected;
        for (const std::size_t i : c.passed)
            expected.push_back(c.waves[i]);
        EXPECT_EQ(Ends(sink.items), Ends(expected)) << c.name;
    }
}

TEST(WaveFilter, ClustersAreJudgedWhenADisjointWaveArrives)
{
    VWaveFilter filter(1, 1, 3);
    Sink<VHalfWave> sink;
    const auto outer = Wave(0, 0, 10, 5);
    const auto inner = Wave(4, 3, 6, 1);
    const auto later = Wave(20, 0, 30, 1);
    filter.Put(outer);
    filter.Put(inner);
    filter.Put(later);
    TransferReady(filter, sink);
    EXPECT_EQ(Ends(sink.items), Ends({inner}));
    filter.End();
    FlushTransfer(filter, sink);
    EXPECT_EQ(Ends(sink.items), Ends({inner, later}));
}

TEST(WaveFilter, AClusterGrowsByWavesThatOverlapAnyOfIt)
{
    // Waves of one direction (none splits another), each put in turn: how many have left the
    // filter after each Put. A wave that overlaps any wave of the open cluster, even one far from
    // the first, joins it; one that only touches the cluster's ends, or lies beyond them, or has
    // no length, closes it.
    struct Case
    {
        std::vector<std::pair<double, double>> ranges;
        std::vector<std::size_t> released;
    };
    const std::vector<Case> cases = {
        // A chain: each overlaps the one before only, then one beyond the chain's end.
        {{{0, 10}, {8, 20}, {15, 25}, {24, 40}, {41, 50}}, {0, 0, 0, 0, 4}},
        // Inside the chain's range, in the gap between no wave: it still overlaps the chain.
        {{{0, 10}, {8, 20}, {12, 13}, {19, 30}, {30, 35}}, {0, 0, 0, 0, 4}},
        // Touching the ends of the open ranges does not overlap them.
        {{{0, 10}, {10, 20}, {-5, 0}, {-10, -5}}, {0, 1, 2, 3}},
        // A wave without length overlaps nothing, and nothing overlaps it.
        {{{0, 10}, {5, 5}, {4, 6}, {4, 7}}, {0, 1, 2, 2}},
        // Back the other way, ends before starts.
        {{{50, 40}, {45, 30}, {35, 20}, {10, 0}}, {0, 0, 0, 3}},
    };
    for (const Case& c : cases)
    {
        VWaveFilter filter(1, 1, 3);
        Sink<VHalfWave> sink;
        std::vector<std::size_t> released;
        for (const auto& [start, end] : c.ranges)
        {
            filter.Put(Wave(start, 0, end, end > start ? 1 : -1));
            TransferReady(filter, sink);
            released.push_back(sink.items.size());
        }
        EXPECT_EQ(released, c.released) << c.ranges.front().first;
        filter.End();
        FlushTransfer(filter, sink);
        EXPECT_EQ(sink.items.size(), c.ranges.size());
    }
}

TEST(WaveFilter, HistoryKeepsAboutAHundredMetres)
{
    // A split wave far behind in the history no longer vetoes: the history is cut to 100 m
    // between the middles of its oldest and newest wave whenever a cluster is judged.
    VWaveFilter filter(1, 1, 3);
    Sink<VHalfWave> sink;
    filter.Put(Wave(4, 3, 6, 1));
    filter.Put(Wave(200, 0, 201, 0));
    filter.Put(Wave(300, 0, 301, 0));
    const auto outer = Wave(0, 0, 10, 5);
    filter.Put(outer);
    filter.End();
    FlushTransfer(filter, sink);
    ASSERT_EQ(sink.items.size(), 4u);
    EXPECT_EQ(Ends({sink.items.back()}), Ends({outer}));
}

TEST(WaveFilter, DisabledPassesEverythingThrough)
{
    VWaveFilter filter(0, 1, 3);
    Sink<VHalfWave> sink;
    const auto outer = Wave(0, 0, 10, 5);
    const auto inner = Wave(4, 3, 6, 1);
    filter.Put(outer);
    filter.Put(inner);
    TransferReady(filter, sink);
    EXPECT_EQ(Ends(sink.items), Ends({outer, inner}));
    filter.End();
    EXPECT_TRUE(filter.Empty());
}

TEST(WaveFilter, UnfinishedFilterLogsItsQueues)
{
    const std::size_t before = LogRecords();
    {
        VWaveFilter filter(1, 1, 3);
        filter.Put(Wave(0, 0, 10, 5));
        filter.Put(Wave(20, 0, 30, 1));
    }
    ASSERT_EQ(LogRecords(), before + 2);
    EXPECT_EQ(VLog::Instance().GetRecord(before).GetText(), L"VWaveFilter: input buffer is not empty");
    EXPECT_EQ(LastLogText(), L"VWaveFilter: output buffer is not empty");
}

TEST(SignalPipeline, PlateauExtremumWaveAndFilterStagesSampleBySample)
{
    // The pit detector's chain: plateau filter, extrema, waves, wave filter.
    VConstantFilter plateau(5, true);
    VFindExtremum extrema(1, 10);
    VFindWave waves(30, 0, 1);
    VWaveFilter filter(1, 1, 3);
    Sink<VHalfWave> sink;

    // Peak at 10 m with a flat top, trough at 25 m, peak at 47 m: 3 m before the end.
    auto samples = Signal(0, 50, 0.25, BrokenLine({{0, 0}, {10, 5}, {10.5, 5}, {25, -5}, {47, 3}, {50, 0}}));
    std::vector<WaveEnds> duringData;
    for (const VPoint& p : samples)
    {
        plateau.Put(p);
        TransferReady(plateau, extrema);
        TransferReady(extrema, waves);
        TransferReady(waves, filter);
        TransferReady(filter, sink);
    }
    duringData = Ends(sink.items);

    plateau.End();
    FlushTransfer(plateau, extrema);
    extrema.End();
    FlushTransfer(extrema, waves);
    waves.End();
    FlushTransfer(waves, filter);
    filter.End();
    FlushTransfer(filter, sink);

    // The flat top collapses to its middle, 10.25 m. Each cluster of overlapping waves is
    // judged when a disjoint wave comes; the waves of the peak at 47 m appear only at the end.
    EXPECT_EQ(duringData, (std::vector<WaveEnds>{{10.25, 10.25}, {25, 25}}));
    EXPECT_EQ(Ends(sink.items), (std::vector<WaveEnds>{{10.25, 10.25}, {25, 25}, {10.25, 25}, {47, 47},
                                                        {25, 47}, {10.25, 47}}));
    for (auto* stage : std::initializer_list<VDataOut<VHalfWave>*>{&waves, &filter})
        EXPECT_TRUE(stage->Empty());
    EXPECT_TRUE(plateau.Empty());
    EXPECT_TRUE(extrema.Empty());
}

TEST(FindExtremum, SamplesWithoutACoordinateAreLeftOut)
{
    // First in the data such a sample would stop the finder for good; in the middle it would
    // break the neighbourhood of the peak.
    auto samples = Signal(0, 40, 0.25, BrokenLine({{0, 0}, {20, 8}, {40, 0}}));
    samples.insert(samples.begin() + 80, VPoint(std::nan(""), 50));
    samples.insert(samples.begin(), VPoint(std::nan(""), -50));
    VFindExtremum finder(1, 10);
    EXPECT_EQ(FindExtrema(finder, samples), (std::vector<FoundExtremum>{{20, +1, 124}}));
}

TEST(Finders, NegativeSpansNeverEmptyTheBuffers)
{
    // Settings no detector uses; the buffers keep their newest item instead of running dry.
    VFindExtremum extrema(1, -1);
    EXPECT_TRUE(FindExtrema(extrema, Signal(0, 10, 0.25, BrokenLine({{0, 0}, {5, 5}, {10, 0}}))).empty());

    VFindWave waves(-1, 0, 1);
    Sink<VHalfWave> sink;
    for (double x : {0.0, 5.0, 10.0})
    {
        waves.Put(Extremum(x, x, x == 5 ? -1 : +1));
        TransferReady(waves, sink);
    }
    waves.End();
    EXPECT_EQ(Ends(sink.items), (std::vector<WaveEnds>{{0, 0}, {5, 5}, {0, 5}, {10, 10}, {5, 10}}));
}

namespace {

// The filter's rule taken literally: clusters of overlapping open ranges, each judged when a wave
// arrives that overlaps none of its waves, every wave of it against every significant opposite
// wave of the history (the waves so far, back to 100 m between the middles of the oldest and the
// newest), which must lie strictly inside.
std::vector<VHalfWave> FilterByTheRule(const std::vector<VHalfWave>& waves, double minAmplitude, double minLength)
{
    const auto lowerOf = [](const VHalfWave& w) { return std::min(w.start.coordinate, w.end.coordinate); };
    const auto upperOf = [](const VHalfWave& w) { return std::max(w.start.coordinate, w.end.coordinate); };
    std::vector<VHalfWave> passed;
    std::vector<VHalfWave> cluster;
    std::vector<VHalfWave> history;
    const auto judge = [&] {
        for (const VHalfWave& wave : cluster)
        {
            const bool split = std::any_of(history.begin(), history.end(), [&](const VHalfWave& h) {
                const bool significant = h.GetLength() >= minLength || h.GetAmplitude() >= minAmplitude;
                return significant && (h.GetSlope() >= 0) != (wave.GetSlope() >= 0) && lowerOf(wave) < lowerOf(h) &&
                       upperOf(h) < upperOf(wave);
            });
            if (!split)
                passed.push_back(wave);
        }
        cluster.clear();
        const auto middle = [](const VHalfWave& w) { return (w.start.coordinate + w.end.coordinate) / 2; };
        while (!history.empty() && std::fabs(middle(history.front()) - middle(history.back())) > 100)
            history.erase(history.begin());
    };
    for (const VHalfWave& wave : waves)
    {
        const bool overlaps = std::any_of(cluster.begin(), cluster.end(), [&](const VHalfWave& c) {
            return std::max(lowerOf(c), lowerOf(wave)) < std::min(upperOf(c), upperOf(wave));
        });
        if (!overlaps)
            judge();
        cluster.push_back(wave);
        history.push_back(wave);
    }
    judge();
    return passed;
}

} // namespace

TEST(WaveFilter, PassesWhatTheRuleTakenLiterallyPasses)
{
    // Streams as the finder makes them: from each new extremum of a noisy signal, sampled every
    // 0.25 m either way of travel, the waves back to every extremum of the last 15 m, itself first.
    std::mt19937 random(20261231);
    std::uniform_real_distribution<double> unit(0, 1);
    std::size_t dropped = 0;
    for (int n = 0; n < 8; ++n)
    {
        const double direction = n % 2 == 0 ? 1 : -1;
        std::vector<VPoint> extrema;
        std::vector<VHalfWave> waves;
        double x = 0;
        for (int k = 0; k < 300; ++k)
        {
            x += direction * 0.25 * (1 + std::floor(8 * unit(random)));
            const double value = 10 * std::sin(x / 7) + 4 * (unit(random) - 0.5) + (unit(random) < 0.05 ? 6 : 0);
            extrema.emplace_back(x, value);
            for (std::size_t c = extrema.size(); c-- > 0 && std::fabs(extrema[c].coordinate - x) <= 15;)
                waves.push_back({extrema[c], extrema.back(), nullptr});
        }
        // Odd streams mix in waves between any two recent extrema: clusters whose waves do not
        // all hold one another.
        if (n % 4 >= 2)
            for (std::size_t k = 0; k < waves.size(); k += 3)
            {
                const std::size_t end = std::min(extrema.size() - 1, k / 13 + 2);
                const std::size_t start = end - 1 - std::min<std::size_t>(end - 1, std::size_t(6 * unit(random)));
                waves.insert(waves.begin() + static_cast<std::ptrdiff_t>(k),
                             VHalfWave{extrema[start + std::size_t(unit(random) < 0.5)], extrema[end], nullptr});
            }
        const double minAmplitude = 1 + 3 * unit(random);
        const double minLength = 2 + 6 * unit(random);
        VWaveFilter filter(1, minAmplitude, minLength);
        Sink<VHalfWave> sink;
        for (const VHalfWave& wave : waves)
        {
            filter.Put(wave);
            TransferReady(filter, sink);
        }
        filter.End();
        FlushTransfer(filter, sink);
        const std::vector<VHalfWave> expected = FilterByTheRule(waves, minAmplitude, minLength);
        ASSERT_EQ(Ends(sink.items), Ends(expected)) << "stream " << n;
        dropped += waves.size() - expected.size();
    }
    EXPECT_GT(dropped, 8000u) << "most long waves are split";
}
