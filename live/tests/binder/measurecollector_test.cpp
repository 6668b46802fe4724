/*
 * Feeds VMeasureCollector with handmade samples and checks which it accepts, what it logs and when
 * it lets them out. Samples enter through Put or TakeFromReceiver and wait as input until Release
 * moves a batch to the queue that Front and Pop empty. Release(false) first settles the direction
 * of the coordinate and then waits for enough path or, from a file, enough samples; Release(true)
 * stands for a stopping ride and skips these tests. Drops are counted and logged later, at the
 * next accepted sample or at destruction, so some cases end the collector's scope before they read
 * the log.
 */
#include "live/binder/measurecollector.h"

#include "calclib/tests/fixtures/debuglogcapture.h"
#include "live/receiver/livereceiver.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace {

// The default dpp of 0 may repeat from sample to sample without the warning a repeated count such
// as 1000 draws, so cases about other things can leave it out.
VLiveImportedParameter Sample(double coord, double path, std::uint32_t dpp = 0, float speed = 60)
{
    VLiveImportedParameter sample;
    sample.absCoord = coord;
    sample.path = path;
    sample.dpp = dpp;
    sample.speed = speed;
    return sample;
}

// The coordinates of the accepted samples, released by a stopping collector.
std::vector<double> Accepted(VMeasureCollector& collector)
{
    std::vector<double> coords;
    // A stopping Release returns true even when nothing is left, so the queue still being empty
    // after it is what ends the loop.
    while (collector.Release(true) && !collector.Empty())
        while (!collector.Empty())
        {
            coords.push_back(collector.Front().absCoord);
            collector.Pop();
        }
    return coords;
}

struct SequenceCase
{
    const char* name;
    std::vector<double> coords;
    std::vector<double> accepted;
    // The error records, in order.
    std::vector<std::wstring> errors;
};

TEST(MeasureCollectorTest, DropsRollbacksAndRepeatsAndReportsThemAtTheNextAcceptedSample)
{
    // What counts is the distance from the first coordinate. A sample is dropped when it is nearer
    // to it than the last accepted one and still more than 10 m away: after 115, both 110.5 and
    // 112 go, while 110 is within the 10 m and stays. From 95 to 80 the distance grows from 5 to
    // 20 m, so that is no rollback.
    const std::vector<SequenceCase> cases{
        {"the first sample", {100}, {100}, {}},
        {"back 10 m from the start", {100, 115, 110}, {100, 115, 110}, {}},
        {"back 10.5 m from the start",
         {100, 115, 110.5, 112, 116},
         {100, 115, 116},
         {L"Откат в точке 115.00: пропущено 2 измерений с обратным шагом координаты"}},
        {"back behind the start moving away", {100, 95, 80}, {100, 95, 80}, {}},
        {"a repeated coordinate",
         {100, 101, 101, 101, 102},
         {100, 101, 102},
         {L"Дублирующаяся абс.координата в точке 101.00: пропущено 2 измерений"}},
        {"a repeated first coordinate",
         {100, 100},
         {100},
         {L"Дублирующаяся абс.координата в точке 100.00: пропущено 1 измерений"}},
        {"coordinates that are no number",
         {100, NAN, INFINITY, 101, -INFINITY},
         {100, 101},
         {L"Нечисловая координата после точки 100.00: пропущено 2 измерений",
          L"Нечисловая координата после точки 101.00: пропущено 1 измерений"}},
        {"no number first", {NAN, 100, 101}, {100, 101},
         {L"Нечисловая координата после точки -10000000.00: пропущено 1 измерений"}},
    };
    for (const SequenceCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        // Declared outside the inner scope, so it is still capturing when the collector is
        // destroyed and reports its last drops.
        VDebugLogCapture log;
        {
            VMeasureCollector collector(false, true);
            double path = 0;
            for (double coord : c.coords)
                collector.Put(Sample(coord, path += 1));
            EXPECT_EQ(Accepted(collector), c.accepted);
            EXPECT_EQ(collector.GetAcceptedCount(), c.accepted.size());
        }
        // Drops still counted at the end are reported by the destruction.
        EXPECT_EQ(log.LinesOf(LOG_LEVEL_ERROR), c.errors);
    }
}

TEST(MeasureCollectorTest, NumbersTheAcceptedSamplesAndKeepsTheMovementSign)
{
    VMeasureCollector collector(false, true);
    collector.Put(Sample(100, 0, 0, 10));
    collector.Put(Sample(100, 1, 0, 10));
    collector.Put(Sample(101, 2, 0, -10));
    EXPECT_EQ(collector.GetMovementSign(), -1);
    collector.Put(Sample(102, 3, 0, 0));
    // A speed of 0 has no sign of its own, so the last one is kept.
    EXPECT_EQ(collector.GetMovementSign(), -1);
    collector.Put(Sample(103, 4, 0, 5));
    EXPECT_EQ(collector.GetMovementSign(), 1);
    std::vector<std::uint32_t> numbers;
    collector.Release(true);
    for (; !collector.Empty(); collector.Pop())
        numbers.push_back(collector.Front().frameNumber);
    // Five samples were put in, but the repeated 100 is dropped before it gets a number, so the
    // accepted ones are numbered without a gap.
    EXPECT_EQ(numbers, (std::vector<std::uint32_t>{0, 1, 2, 3}));
}

struct DppCase
{
    const char* name;
    double step;
    std::uint32_t dpp;
    std::uint32_t stored;
    std::vector<std::wstring> errors;
    std::vector<std::wstring> warnings;
};

TEST(MeasureCollectorTest, ReplacesImplausibleDppSteps)
{
    // Judged is the step in counts per metre of coordinate: 2000 over 1 m still passes, 5000 over
    // 0.5 m gives 10000 and does not. A rejected count becomes the previous one plus the whole
    // metres of the step, but at least one: 3.75 m gives 1003, and 0.25 m gives 1001.
    const std::vector<DppCase> cases{
        {"a step of 0.1 m is not checked", 0.1, 900000, 900000, {}, {}},
        {"exactly 2000 a metre", 1.0, 3000, 3000, {}, {}},
        {"a step of 0.5 m",
         0.5,
         6000,
         1001,
         {L"Некорректный ДПП: скачок 1000 -> 6000 (abs 0.50 / dpp 10000.00) в точке 100.50 (0.50)"},
         {L"Подмена ДПП 6000 -> 1001 в точке 100.50 (0.50)"}},
        {"a step of 3.75 m",
         3.75,
         900000,
         1003,
         {L"Некорректный ДПП: скачок 1000 -> 900000 (abs 3.75 / dpp 239733.33) в точке 103.75 (3.75)"},
         {L"Подмена ДПП 900000 -> 1003 в точке 103.75 (3.75)"}},
        {"a step back in counts",
         0.25,
         10,
         1001,
         {L"Некорректный ДПП: скачок 1000 -> 10 (abs 0.25 / dpp -3960.00) в точке 100.25 (0.25)"},
         {L"Подмена ДПП 10 -> 1001 в точке 100.25 (0.25)"}},
        {"the upper byte is no count", 1.0, 0x7F000000u | 1500u, 0x7F000000u | 1500u, {}, {}},
        {"the same count", 1.0, 1000, 1000, {}, {L"Дублирующийся кадр измерений дпп#1000"}},
    };
    for (const DppCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        VDebugLogCapture log;
        VMeasureCollector collector(false, true);
        collector.Put(Sample(100, 0, 1000));
        collector.Put(Sample(100 + c.step, 1, c.dpp));
        collector.Release(true);
        // Takes away the first sample, so that Front is the one under test.
        collector.Pop();
        // Only the lower three bytes are compared, yet the value is stored whole: 0x7F000000 with
        // 1500 counts as a step of 500 and keeps its upper byte.
        EXPECT_EQ(collector.Front().dpp, c.stored);
        EXPECT_EQ(collector.GetCorrectedCount(), c.errors.size());
        EXPECT_EQ(log.LinesOf(LOG_LEVEL_ERROR), c.errors);
        EXPECT_EQ(log.LinesOf(LOG_LEVEL_WARN), c.warnings);
    }
}

TEST(MeasureCollectorTest, TheNextDppIsJudgedAgainstTheReplacement)
{
    VMeasureCollector collector(false, true);
    collector.Put(Sample(100, 0, 1000));
    collector.Put(Sample(101, 1, 900000));
    // Two counts on from the replacement 1001, so it passes. Measured against the 900000 that came
    // in, it would be a step back and be replaced as well.
    collector.Put(Sample(102, 2, 1003));
    collector.Release(true);
    std::vector<std::uint32_t> dpps;
    for (; !collector.Empty(); collector.Pop())
        dpps.push_back(collector.Front().dpp);
    EXPECT_EQ(dpps, (std::vector<std::uint32_t>{1000, 1001, 1003}));
    EXPECT_EQ(collector.GetCorrectedCount(), 1u);
}

// Puts samples 0.5 m of path apart, each a coordinate step on from the last.
struct VSampleWalk
{
    VMeasureCollector& collector;
    double coord = 100;
    double path = 0;

    // The first sample goes in here, so after Steps(n) the collector has been given n + 1 samples
    // over n / 2 metres of path.
    explicit VSampleWalk(VMeasureCollector& collector) : collector(collector) { collector.Put(Sample(coord, path)); }
    void Steps(std::size_t count, double step)
    {
        for (std::size_t i = 0; i < count; ++i)
            collector.Put(Sample(coord += step, path += 0.5));
    }
};

TEST(MeasureCollectorTest, DecidesTheDirectionAtFiftyStepsAndReleasesNothingInThatCall)
{
    for (double sign : {1.0, -1.0})
    {
        SCOPED_TRACE(sign);
        VMeasureCollector collector(false, true);
        VSampleWalk walk(collector);
        // These steps stay within 10 m of the first coordinate, so Put accepts them although they
        // run against the later direction.
        walk.Steps(10, -0.1 * sign);
        walk.Steps(49, 0.1 * sign);
        // That makes 59 steps, but only 49 of them in one direction, so the direction stays open.
        // The next one is the fiftieth.
        EXPECT_FALSE(collector.Release(false));
        EXPECT_EQ(collector.GetCoordDirection(), 0);
        walk.Steps(1, 0.1 * sign);
        EXPECT_FALSE(collector.Release(false));
        EXPECT_EQ(collector.GetCoordDirection(), std::int32_t(sign));
        EXPECT_TRUE(collector.Empty());
    }
}

TEST(MeasureCollectorTest, ReleasesOnceTheQueuedPathSpansFiftyMetres)
{
    VMeasureCollector collector(false, true);
    VSampleWalk walk(collector);
    walk.Steps(10, -0.1);
    walk.Steps(50, 0.1);
    EXPECT_FALSE(collector.Release(false));
    ASSERT_EQ(collector.GetCoordDirection(), 1);
    // 61 samples span 30 m; 39 more make 49.5 m, one more 50.0 m.
    walk.Steps(39, 0.1);
    EXPECT_FALSE(collector.Release(false));
    EXPECT_TRUE(collector.Empty());
    walk.Steps(21, 0.1);
    // The 121 samples now span 60 m. The call moves one batch of 100 and leaves the other 21 as
    // input, even though the path covered is more than needed.
    EXPECT_TRUE(collector.Release(false));
    std::size_t released = 0;
    for (; !collector.Empty(); collector.Pop())
        ++released;
    EXPECT_EQ(released, VMeasureCollector::RELEASE_BATCH);
    EXPECT_EQ(collector.GetInputSize(), 21u);
}

TEST(MeasureCollectorTest, AFullFileBacklogIsReleasedWhateverItsPath)
{
    for (bool file : {true, false})
    {
        SCOPED_TRACE(file);
        VMeasureCollector collector(file, true);
        // Samples 0.05 m apart: 501 of them span 25 m.
        for (int i = 0; i <= 500; ++i)
            collector.Put(Sample(100 + 0.05 * i, 0.05 * i));
        EXPECT_FALSE(collector.Release(false));
        ASSERT_EQ(collector.GetCoordDirection(), 1);
        // The first call only settled the direction. From a file the 501 samples are now enough,
        // although 25 m of path are not: TakeFromReceiver adds nothing beyond that number, so
        // waiting for 50 m could wait forever. Samples from the network go on waiting for the
        // path.
        EXPECT_EQ(collector.Release(false), file);
        EXPECT_EQ(collector.GetInputSize(), file ? 401u : 501u);
    }
}

TEST(MeasureCollectorTest, ASampleAgainstTheDirectionIsRemovedOnlyWithRollbackIgnoreOff)
{
    for (bool ignore : {true, false})
    {
        SCOPED_TRACE(ignore);
        VDebugLogCapture log;
        VMeasureCollector collector(false, ignore);
        // Near the start the measuring computer stepped back from 105 to 103.
        double path = 0;
        for (double coord : {100.0, 105.0, 103.0})
            collector.Put(Sample(coord, path += 1));
        for (int i = 1; i <= 100; ++i)
            collector.Put(Sample(103 + i, path += 1));
        // This call only settles the direction, so the batch comes with the second one.
        collector.Release(false);
        ASSERT_EQ(collector.GetCoordDirection(), 1);
        EXPECT_TRUE(collector.Release(false));
        ASSERT_FALSE(collector.Empty());
        std::vector<double> first;
        for (int i = 0; i < 3; ++i, collector.Pop())
            first.push_back(collector.Front().absCoord);
        if (ignore)
        {
            EXPECT_EQ(first, (std::vector<double>{100, 105, 103}));
            EXPECT_TRUE(log.LinesOf(LOG_LEVEL_WARN).empty());
        }
        else
        {
            // The sample that was passed back over is removed, not the one that stepped back: 105
            // goes, and 103 joins on to 100.
            EXPECT_EQ(first, (std::vector<double>{100, 103, 104}));
            EXPECT_EQ(log.LinesOf(LOG_LEVEL_WARN),
                      std::vector<std::wstring>{L"Нарушен порядок кадров между точками 105.00 и 103.00 - измерение пропущено"});
        }
    }
}

TEST(MeasureCollectorTest, ASampleAgainstTheDirectionAfterTheCheckedOnesIsFoundAtTheNextRelease)
{
    struct VCase
    {
        const char* name;
        // Steps taken and looked at before the step back; with 100 of them a batch is released.
        std::size_t checked;
        bool releasedBefore;
        // The step back within the start zone, and the samples it passes back over.
        double back;
        std::size_t removed;
        // The released batch is taken before the next samples come, or after them.
        bool takenAtOnce = true;
    };
    for (const VCase& c : {VCase{"right after samples held back", 80, false, -0.15, 2},
                           VCase{"right after a released batch", 100, true, -0.05, 1},
                           VCase{"right after a released batch not taken yet", 100, true, -0.05, 1, false}})
    {
        SCOPED_TRACE(c.name);
        VDebugLogCapture log;
        VMeasureCollector collector(false, false);
        // 100.0, 100.1, ...: the coordinate steps 0.1 m, the path 0.5 m.
        VSampleWalk walk(collector);
        walk.Steps(c.checked, 0.1);
        EXPECT_FALSE(collector.Release(false));
        ASSERT_EQ(collector.GetCoordDirection(), 1);
        // With 100 steps the 101 samples span 50 m and a batch goes out, leaving one as input.
        // With 80 steps the 81 samples span 40 m and stay, although they have been looked at.
        EXPECT_EQ(collector.Release(false), c.releasedBefore);
        // The released samples are no longer input.
        EXPECT_EQ(collector.GetInputSize(), 1 + c.checked - (c.releasedBefore ? VMeasureCollector::RELEASE_BATCH : 0));
        std::vector<double> released;
        for (; c.takenAtOnce && !collector.Empty(); collector.Pop())
            released.push_back(collector.Front().absCoord);
        // In the first case the coordinate goes from 108.0 back to 107.85 and passes 107.9 and
        // 108.0, so two samples are removed. In the others it goes from 110.0 to 109.95: 110.0 is
        // still input and is removed, while 109.9, the last one released, lies below and fits.
        walk.Steps(1, c.back);
        walk.Steps(150, 0.1);
        EXPECT_EQ(collector.Empty(), !c.releasedBefore || c.takenAtOnce);
        while (collector.Release(false) || !collector.Empty())
            for (; !collector.Empty(); collector.Pop())
                released.push_back(collector.Front().absCoord);
        // The loop above ends with less than 50 m of path still waiting; a stopping release brings
        // out that rest.
        for (const double coord : Accepted(collector))
            released.push_back(coord);
        EXPECT_EQ(released.size(), 1 + c.checked + 1 + 150 - c.removed);
        for (std::size_t i = 1; i < released.size(); ++i)
            EXPECT_GT(released[i], released[i - 1]) << i;
        EXPECT_EQ(log.LinesOf(LOG_LEVEL_WARN).size(), c.removed);
    }
}

TEST(MeasureCollectorTest, AStoppingCollectorReleasesAHundredAtATimeWithoutTests)
{
    VMeasureCollector collector(false, false);
    // The coordinate swings to alternate sides of 100, by 2.49 m at most, so each step goes
    // against the one before. Put accepts them this close to the start, and the stopping release
    // removes none, although rollback ignore is off.
    for (int i = 0; i < 250; ++i)
        collector.Put(Sample(100 + (i % 2 == 0 ? i : -i) * 0.01, i * 0.01));
    std::vector<std::size_t> batches;
    for (int call = 0; call < 4; ++call)
    {
        EXPECT_TRUE(collector.Release(true));
        std::size_t batch = 0;
        for (; !collector.Empty(); collector.Pop())
            ++batch;
        batches.push_back(batch);
    }
    EXPECT_EQ(batches, (std::vector<std::size_t>{100, 100, 50, 0}));
    // A stopping release does not settle the direction either.
    EXPECT_EQ(collector.GetCoordDirection(), 0);
}

TEST(MeasureCollectorTest, LogsTheStatisticsOfTheRide)
{
    std::time_t now = 1'700'000'000;
    VDebugLogCapture log;
    {
        VMeasureCollector collector(false, true, [&] { return now; });
        collector.Put(Sample(100, 250, 1000));
        collector.Put(Sample(100.5, 250.5, 6000));
        collector.Put(Sample(7550, 7700, 6001));
        // The collector reads the time through the function it was given, so the ride lasts 3725 s
        // without any waiting: 1 h, 2 min and 5 s. The path is 7700 - 250 = 7450 m, which makes
        // 2.00 m/s, and three frames in that time round down to 0 a second.
        now += 3725;
        collector.LogStatistics();
    }
    EXPECT_EQ(log.LinesOf(LOG_LEVEL_INFO),
              (std::vector<std::wstring>{L"Время поездки: 1:2:5", L"Пройденный путь: 7450.00 м",
                                         L"Скорость расшифровки: 2.00 м/сек (0 кадр/сек)",
                                         L"Измерения: 3 кадров, 1 скорректировано"}));
}

TEST(MeasureCollectorTest, LogsNoRideAndNothingAtItsEndWithoutSamples)
{
    VDebugLogCapture log;
    {
        VMeasureCollector collector(false, true);
        collector.LogStatistics();
    }
    EXPECT_EQ(log.LinesOf(LOG_LEVEL_INFO), std::vector<std::wstring>{L"Поездка не производилась"});
    EXPECT_TRUE(log.LinesOf(LOG_LEVEL_ERROR).empty());
    EXPECT_TRUE(log.LinesOf(LOG_LEVEL_WARN).empty());
}

TEST(MeasureCollectorTest, TakesFromTheReceiverUpToTheBacklogOnlyFromAFile)
{
    for (bool file : {true, false})
    {
        SCOPED_TRACE(file);
        VLiveReceiverASIO receiver;
        receiver.GetQueue().Append([](VLiveSampleQueue::VSamples& samples) {
            for (int i = 0; i < 2000; ++i)
                samples.push_back(Sample(100 + i, i));
        });
        VMeasureCollector collector(file, true);
        collector.TakeFromReceiver(receiver);
        EXPECT_EQ(collector.GetInputSize(), file ? 501u : 2000u);
        EXPECT_EQ(receiver.GetQueue().Size(), file ? 1499u : 0u);
        // Samples the collector drops count against nothing: the next intake goes on in order.
        collector.Release(true);
        collector.TakeFromReceiver(receiver);
        // The stopping release moved 100 samples out of the input, and these no longer count
        // towards the backlog although nobody popped them. From a file the input is filled up from
        // 401 to 501 again, so 601 have been accepted by now.
        EXPECT_EQ(collector.GetAcceptedCount(), file ? 601u : 2000u);
    }
}

TEST(MeasureCollectorTest, ABacklogFromTheNetworkStaysInTheReceiversQueueBeyondItsBound)
{
    struct VCase
    {
        bool file;
        std::size_t queued;
        std::size_t taken;
    };
    constexpr std::size_t bound = VMeasureCollector::NETWORK_BACKLOG;
    // The network intake stops exactly at its bound, and the 2500 beyond it stay queued in the
    // receiver. A file stops at 501 however much is waiting.
    for (const VCase& c : {VCase{false, bound - 1, bound - 1}, VCase{false, bound, bound},
                           VCase{false, bound + 2500, bound}, VCase{true, bound + 2500, 501}})
    {
        SCOPED_TRACE(testing::Message() << c.file << " " << c.queued);
        VLiveReceiverASIO receiver;
        receiver.GetQueue().Append([&](VLiveSampleQueue::VSamples& samples) {
            for (std::size_t i = 0; i < c.queued; ++i)
                samples.push_back(Sample(100 + double(i), double(i)));
        });
        VMeasureCollector collector(c.file, true);
        collector.TakeFromReceiver(receiver);
        EXPECT_EQ(collector.GetInputSize(), c.taken);
        EXPECT_EQ(receiver.GetQueue().Size(), c.queued - c.taken);
        // Once the collector released what it held, the rest follows in order, none lost.
        std::vector<double> coords;
        // Each turn frees up to 100 places and fills them again from the receiver. The loop ends
        // only because the collector drops none of these samples, whose coordinates rise by 1 m
        // each; with a drop the accepted count would stay below the number queued. What is still
        // input afterwards is fetched by Accepted.
        while (collector.GetAcceptedCount() < c.queued)
        {
            for (collector.Release(true); !collector.Empty(); collector.Pop())
                coords.push_back(collector.Front().absCoord);
            collector.TakeFromReceiver(receiver);
        }
        for (const double coord : Accepted(collector))
            coords.push_back(coord);
        ASSERT_EQ(coords.size(), c.queued);
        for (std::size_t i = 0; i < coords.size(); ++i)
            ASSERT_EQ(coords[i], 100 + double(i)) << i;
    }
}

} // namespace
