// The peak search of the axlebox acceleration page over a 100 km trip (400,000 frames 0.25 m
// apart) with a few thousand peaks of 6 g and more, against a plain pass that reads the same two
// channels, the coordinate and the speed. Every iteration times both; the counter "ratio"
// (search over plain pass) stays within 2 while the search does constant work per frame.

#include "calclib/reports/axleboxpeak.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstddef>
#include <functional>
#include <random>
#include <vector>

namespace {

constexpr std::size_t FRAMES = 400000;

struct VChannels
{
    std::vector<float> left, right, speed;
    std::vector<double> coordinates;
};

// Noise around 2 g with a burst of 6 to 9 g on one side or both every 40 m, a few frames long.
const VChannels& Channels()
{
    static const VChannels channels = [] {
        VChannels c;
        std::mt19937 random(11);
        std::uniform_real_distribution<float> noise(0, 4 * 9.81f);
        std::uniform_real_distribution<float> burst(6 * 9.81f, 9 * 9.81f);
        c.left.resize(FRAMES);
        c.right.resize(FRAMES);
        c.speed.assign(FRAMES, 80);
        c.coordinates.resize(FRAMES);
        for (std::size_t i = 0; i < FRAMES; ++i)
        {
            c.coordinates[i] = 0.25 * double(i);
            const bool inBurst = i % 160 < 4;
            c.left[i] = inBurst && i % 320 < 160 ? burst(random) : noise(random);
            c.right[i] = inBurst ? burst(random) : noise(random);
        }
        return c;
    }();
    return channels;
}

double Seconds(const std::function<void()>& work)
{
    const auto start = std::chrono::steady_clock::now();
    work();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

void PlainPass(const VChannels& c)
{
    double sum = 0;
    for (std::size_t i = 0; i < FRAMES; ++i)
        sum += c.left[i] + c.right[i] + c.coordinates[i] + c.speed[i];
    benchmark::DoNotOptimize(sum);
}

void BM_AxleboxPeaks(benchmark::State& state)
{
    const VChannels& c = Channels();
    double baseline = 0;
    double total = 0;
    std::size_t peaks = 0;
    for (auto _ : state)
    {
        baseline += Seconds([&c] { PlainPass(c); });
        const double round = Seconds([&] { peaks = FindAxleboxPeaks(c.left, c.right, c.coordinates, c.speed).size(); });
        total += round;
        state.SetIterationTime(round);
    }
    state.counters["ms_baseline"] = 1000 * baseline / static_cast<double>(state.iterations());
    state.counters["ratio"] = total / baseline;
    state.counters["peaks"] = double(peaks);
}
BENCHMARK(BM_AxleboxPeaks)->UseManualTime()->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
