// The constant-value check of every channel of every frame: VConstParamChecker::Set over 10^8
// values, as 80 channels of 1.25 million frames, against a plain loop in the same run that only
// stores the same value and flag into a struct per channel. Each channel's values come in runs of
// 1 to 16 equal ones (shorter than the limit, so nothing is logged) with a corrupt flag now and
// then; the check should cost at most twice the plain store.

#include "calclib/derived/constparamchecker.h"

#include <benchmark/benchmark.h>

#include <array>
#include <chrono>
#include <cstdint>
#include <random>
#include <utility>
#include <vector>

namespace {

constexpr std::size_t CHANNELS = 80;
constexpr std::size_t FRAMES = 1250000;
// The frames cycle through a buffer that stays in the cache, so memory speed does not decide.
constexpr std::size_t BUFFER_FRAMES = 4096;

// Frame after frame, the value and flag of every channel.
template <class T>
struct VSamples
{
    std::vector<T> values;
    std::vector<char> corrupt;
};

template <class T>
const VSamples<T>& Samples()
{
    static const VSamples<T> samples = [] {
        VSamples<T> made;
        made.values.resize(CHANNELS * BUFFER_FRAMES);
        made.corrupt.resize(CHANNELS * BUFFER_FRAMES);
        std::mt19937 random(7);
        std::uniform_int_distribution<int> run(1, 16);
        std::uniform_int_distribution<int> value(-2000, 2000);
        std::uniform_int_distribution<int> percent(0, 99);
        for (std::size_t channel = 0; channel < CHANNELS; ++channel)
        {
            std::size_t frame = 0;
            while (frame < BUFFER_FRAMES)
            {
                const T repeated = T(value(random)) / T(4);
                for (int n = run(random); n > 0 && frame < BUFFER_FRAMES; --n, ++frame)
                {
                    made.values[frame * CHANNELS + channel] = repeated;
                    made.corrupt[frame * CHANNELS + channel] = percent(random) == 0;
                }
            }
        }
        return made;
    }();
    return samples;
}

// Feeds every frame to the channels through store; the seconds it took. The channels are handed
// over to the optimiser's blind spot after each frame, so no store is dropped.
template <class T, class Channels, class Store>
double Feed(Channels& channels, Store store)
{
    // Local pointers: a call in the loop cannot move them, so they stay in registers.
    const T* values = Samples<T>().values.data();
    const char* corrupt = Samples<T>().corrupt.data();
    const auto start = std::chrono::steady_clock::now();
    for (std::size_t frame = 0; frame < FRAMES; ++frame)
    {
        const std::size_t row = (frame % BUFFER_FRAMES) * CHANNELS;
        for (std::size_t channel = 0; channel < CHANNELS; ++channel)
            store(channels[channel], values[row + channel], corrupt[row + channel] != 0);
        benchmark::DoNotOptimize(channels.data());
        benchmark::ClobberMemory();
    }
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// What the plain loop stores.
template <class T>
struct VPlainSlot
{
    T value;
    bool corrupt;
};

// The channels of a record, codes 1 to CHANNELS, held like the plain slots.
template <class T, std::size_t... Index>
std::array<VConstParamChecker<T>, CHANNELS> MakeCheckers(std::index_sequence<Index...>)
{
    return {VConstParamChecker<T>(static_cast<std::int32_t>(Index + 1))...};
}

// Each iteration runs the plain loop and then Set on channels with codes under the default limit;
// the time shown is that of Set, the counters give both per call and their ratio.
template <class T>
void BM_SetAgainstPlainStore(benchmark::State& state)
{
    VConstParamLimit::Set(100);
    std::array<VPlainSlot<T>, CHANNELS> slots{};
    std::array<VConstParamChecker<T>, CHANNELS> checkers = MakeCheckers<T>(std::make_index_sequence<CHANNELS>());
    double plainSeconds = 0;
    double setSeconds = 0;
    for (auto _ : state)
    {
        plainSeconds += Feed<T>(slots, [](VPlainSlot<T>& slot, T value, bool corrupt) {
            slot.value = value;
            slot.corrupt = corrupt;
        });
        const double seconds =
            Feed<T>(checkers, [](VConstParamChecker<T>& checker, T value, bool corrupt) { checker.Set(value, corrupt); });
        setSeconds += seconds;
        state.SetIterationTime(seconds);
    }
    const double calls = double(state.iterations()) * double(FRAMES * CHANNELS);
    state.SetItemsProcessed(std::int64_t(calls));
    state.counters["set_ns_per_call"] = setSeconds * 1e9 / calls;
    state.counters["plain_ns_per_call"] = plainSeconds * 1e9 / calls;
    state.counters["ratio"] = setSeconds / plainSeconds;
}

BENCHMARK(BM_SetAgainstPlainStore<float>)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_SetAgainstPlainStore<std::int32_t>)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_SetAgainstPlainStore<double>)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);

} // namespace

BENCHMARK_MAIN();
