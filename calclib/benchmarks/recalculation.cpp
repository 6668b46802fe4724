// A whole trip through the recalculation chain: a synthetic 100 km trip (400,000 frames, curves
// with transitions, switches, a set speed band per kilometre from 25 to 200 km/h, noise and a
// planted defect every 90 m) opened into a data set, its parameters loaded, every frame made with
// the data set and pushed through the chain in the order of the recalculation's frame loop, and
// the rated kilometres taken by a sink. The baseline, measured in the same iteration, is the read:
// the same open and load, then every value of every loaded channel read once. Reported per
// instruction: the frames per second of the recalculation, both times and their ratio (the target
// is at most 5), the frames per second of processor time (of every thread of the process: on a
// shared machine the wall time of a run pinned to one CPU holds the other processes' share of it),
// the oversteps found and those that came too late for their kilometre (lost), the heap
// allocations per frame, and a digest of the overstep list (coordinate, kind, degree, value, length, restriction and comments of each), so that
// two builds that should find the same oversteps can be compared at a glance.
//
// It runs over two trips of the same layout: the one of 18 measured channels (the geometry and
// extra channels) and the one with every channel the recalculation reads (about 60: the
// rail-profile unit's, the gaps, marks, tags, crossovers, clocks and positions too), which lets
// the extra stages run and find what they look for. The read and the single-thread run are
// pinned to one CPU (sched_setaffinity; the zero-line threads the chain starts inherit it), so
// that frames_per_s is the speed on one core. Each worker count of WORKER_COUNTS gets a run of
// its own in every iteration, pinned to as many CPUs: its seconds (s_<n>_workers) and whether it
// found the single thread's overstep list (same_<n>_workers, 1 when it did).
//
// BM_RecalculationDriver measures in each iteration the chain-only pass above (the baseline) and
// the whole recalculation driver without saving over the same trip: the position analyser, the
// message collector with its processing logs, the overstep collector, the statement workbooks,
// the output files and a tape stage that only counts (the real tapes have a benchmark of their
// own in the chart library). Reported: both times, the driver's extra time as a share of the
// chain-only pass (the target is at most 30 %), the oversteps each found (a faster run that finds
// less shows), and, from a pass of the same loop with every consumer timed, each consumer's share
// of the chain-only time and the tape stage's time a kilometre.
//
// BM_OneThreadChain runs the chain once over either trip on the calling thread, for counting its
// instructions (scripts/chain-instructions.sh runs it under callgrind): only the frame loop and the
// end of the data (frame making included) are instrumented, and their counts are dumped as one
// part named "one-thread chain"; the rated records are kept and their overstep list is digested
// after it. Printed: the frames, the oversteps and the digest, the same as BM_Recalculation's.
//
// BM_Profile runs the chain once more over either trip, outside the measured runs, with every
// stage and every child of the composites timed on a sample of the frames, and prints each one's
// share of the whole run, and the profile's own cost against a plain run of the chain just
// before. A composite's time holds its children's; the kilometre processor and the rater are what
// the stages leave of the whole.

#include "calclib/benchmarks/benchmarkfolder.h"
#include "calclib/benchmarks/detectorbenchmark.h"

#include "baselib/dataflow/null.h"
#include "baselib/core/strhash.h"
#include "baselib/platform/fspath.h"
#include "baselib/text/strlib.h"
#include "calclib/assembly/compositechildren.h"
#include "calclib/assembly/compositedetectors.h"
#include "calclib/assembly/recalculationchain.h"
#include "calclib/assembly/recalculator.h"
#include "calclib/dataset/dataset.h"
#include "calclib/dataset/datasetcodes.h"
#include "calclib/frames/liveparameter.h"
#include "calclib/oversteps/basicoverstep.h"
#include "calclib/oversteps/livekmdata.h"
#include "calclib/oversteps/overstepreportxlsx.h"
#include "calclib/parameters/parametercodes.h"
#include "calclib/pipeline/messagecollector.h"
#include "calclib/pipeline/overstepcollector.h"
#include "calclib/pipeline/positionanalyser.h"
#include "calclib/reports/processinglogs.h"
#include "calclib/situation/situation.h"
#include "calclib/tests/fixtures/recalculationtrip.h"
#include "calclib/tests/fixtures/situationfixture.h"
#include "calclib/tests/norms/normoptionsfixture.h"
#include "t6flib/files/filename.h"
#include "t6flib/files/programfolders.h"

#include <boost/core/demangle.hpp>
#include <boost/make_shared.hpp>

#include <sched.h>
#include <valgrind/callgrind.h>

#include <algorithm>
#include <chrono>
#include <ctime>
#include <cstdio>
#include <deque>
#include <filesystem>
#include <map>
#include <memory>
#include <random>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

namespace {

constexpr double TRIP_LENGTH = 100000;

const wchar_t* const INSTRUCTIONS[] = {L"ГН-515", L"УТН-436/р", L"ГН-617"};

// The worker counts each trip and instruction is recalculated with in every iteration: 1 is the
// chain on the calling thread, pinned to one CPU. A count above 1 runs the chain with that many
// worker threads on as many CPUs: 3 splits the geometry composite, 4 the frame chain too. No
// count exceeds 4, so that the benchmark runs pinned to four CPUs.
constexpr std::size_t WORKER_COUNTS[] = {1, 2, 3, 4};

const VSyntheticTripSpec& TripSpec(VRecalculationChannels channels = VRecalculationChannels::BASIC)
{
    static const VSyntheticTripSpec basic = RecalculationTripSpec(TRIP_LENGTH);
    static const VSyntheticTripSpec all = RecalculationTripSpec(TRIP_LENGTH, 1, VRecalculationChannels::ALL);
    return channels == VRecalculationChannels::ALL ? all : basic;
}

const std::wstring& TripPath(VRecalculationChannels channels = VRecalculationChannels::BASIC)
{
    if (channels == VRecalculationChannels::ALL)
    {
        static const std::wstring all =
            WriteSyntheticTrip(FromFsPath(BenchmarkFolder() / "trip100km_all.t6f"), TripSpec(channels)).fileName;
        return all;
    }
    static const std::wstring basic =
        WriteSyntheticTrip(FromFsPath(BenchmarkFolder() / "trip100km.t6f"), TripSpec()).fileName;
    return basic;
}

// Pins the calling thread, and the threads it starts, to as many CPUs of its allowed set as
// asked, beginning with the one it runs on; puts the allowed set back at the end.
class VPinnedCpus
{
public:
    explicit VPinnedCpus(std::size_t count)
    {
        if (sched_getaffinity(0, sizeof(allowed), &allowed) != 0)
            throw std::runtime_error("the CPUs of the benchmark are not known");
        cpu_set_t pinned;
        CPU_ZERO(&pinned);
        const int current = sched_getcpu();
        std::size_t taken = 0;
        for (int step = 0; step < CPU_SETSIZE && taken < count; ++step)
        {
            const int cpu = (std::max(current, 0) + step) % CPU_SETSIZE;
            if (CPU_ISSET(cpu, &allowed))
            {
                CPU_SET(cpu, &pinned);
                ++taken;
            }
        }
        if (taken < count || sched_setaffinity(0, sizeof(pinned), &pinned) != 0)
            throw std::runtime_error("the benchmark cannot be pinned to its CPUs");
    }
    ~VPinnedCpus() { sched_setaffinity(0, sizeof(allowed), &allowed); }
    VPinnedCpus(const VPinnedCpus&) = delete;
    VPinnedCpus& operator=(const VPinnedCpus&) = delete;

private:
    cpu_set_t allowed;
};

// Every value and corrupt flag of every loaded channel, read once: the float ones with their
// flags, the doubles, the counters and the gap lists.
double Checksum(VDataSet& dataSet, const VSyntheticTripSpec& spec)
{
    double sum = 0;
    for (const double x : dataSet.GetAbsCoord().GetValues())
        sum += x;
    std::vector<std::int32_t> codes = spec.codes;
    for (const auto& [code, values] : spec.counterChannels)
        codes.push_back(code);
    for (const std::int32_t code : codes)
    {
        if (code == ABS_COORD || code == CORRUPT_BLOCK || !dataSet.IsLoaded(code))
            continue;
        if (VDataSet::IsVParameterCode(code))
        {
            const VParameter& parameter = dataSet.GetParameter(code);
            for (const float value : parameter.GetValues())
                sum += value;
            sum += double(parameter.GetCorruptCount(0, parameter.GetCount()));
        }
        else if (std::find(std::begin(DOUBLE_CODES), std::end(DOUBLE_CODES), code) != std::end(DOUBLE_CODES))
        {
            for (const double value : dataSet.GetDoubleParameter(code).GetValues())
                sum += value;
        }
        else
        {
            for (const unsigned int value : dataSet.GetUlongParameter(code).GetValues())
                sum += value;
        }
    }
    for (const std::int32_t code : RAIL_GAP_CODES)
        if (dataSet.IsLoaded(code))
            sum += double(dataSet.GetZazorList(code).GetCount());
    return sum;
}


double Seconds(std::chrono::steady_clock::time_point start)
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// What one recalculation of the trip found and took.
struct VRecalculationRound
{
    double seconds = 0;
    double processorSeconds = 0;
    std::size_t frames = 0;
    std::size_t oversteps = 0;
    std::size_t lost = 0;
    std::size_t allocations = 0;
    std::uint64_t digest = 0;
};

// The trip opened, its parameters loaded and its frames put through the chain with the given
// worker count, the rated records taken into the overstep list.
VRecalculationRound Recalculate(VRecalculationChannels channels, std::size_t workers)
{
    VRecalculationRound round;
    const auto start = std::chrono::steady_clock::now();
    const std::unique_ptr<VDataSet> dataSet = OpenRecalculationTrip(TripPath(channels), TripSpec(channels));
    const VScopedCurrentSituation situation{RecalculationSituation(*dataSet)};
    const std::size_t allocationsBefore = allocationcount::Count();
    const std::clock_t processorStart = std::clock();
    std::wstring list;
    round.lost = RunRecalculationChain(*dataSet, dataSet->GetAprinfo(),
                                       [&round, &list](const boost::shared_ptr<VLiveKmData>& record) {
                                           round.oversteps += record->GetOverstepCount();
                                           AddOverstepLines(list, *record);
                                       },
                                       false, workers);
    round.allocations = allocationcount::Count() - allocationsBefore;
    round.processorSeconds = double(std::clock() - processorStart) / CLOCKS_PER_SEC;
    round.seconds = Seconds(start);
    round.frames = dataSet->GetFrameCount();
    round.digest = HashWString(list);
    return round;
}

void BM_Recalculation(benchmark::State& state, const wchar_t* instruction, VRecalculationChannels channels)
{
    const VNormOptions options(instruction);
    // Written before any timing.
    TripPath(channels);
    double readTime = 0;
    double recalculationTime = 0;
    double processorTime = 0;
    std::size_t frames = 0;
    std::size_t allocations = 0;
    VRecalculationRound last;
    std::map<std::size_t, double> workerTimes;
    std::map<std::size_t, std::uint64_t> workerDigests;
    for (auto _ : state)
    {
        {
            const VPinnedCpus pinned(1);
            const auto start = std::chrono::steady_clock::now();
            const std::unique_ptr<VDataSet> dataSet = OpenRecalculationTrip(TripPath(channels), TripSpec(channels));
            benchmark::DoNotOptimize(Checksum(*dataSet, TripSpec(channels)));
            readTime += Seconds(start);
        }
        for (const std::size_t workers : WORKER_COUNTS)
        {
            const VPinnedCpus pinned(workers);
            const VRecalculationRound round = Recalculate(channels, workers);
            workerTimes[workers] += round.seconds;
            workerDigests[workers] = round.digest;
            if (workers != 1)
                continue;
            last = round;
            recalculationTime += round.seconds;
            processorTime += round.processorSeconds;
            frames += round.frames;
            allocations += round.allocations;
            state.SetIterationTime(round.seconds);
        }
    }
    const double rounds = double(state.iterations());
    state.counters["frames_per_s"] = double(frames) / recalculationTime;
    state.counters["frames_per_cpu_s"] = double(frames) / processorTime;
    state.counters["read_s"] = readTime / rounds;
    state.counters["recalc_s"] = recalculationTime / rounds;
    state.counters["ratio"] = recalculationTime / readTime;
    state.counters["oversteps"] = double(last.oversteps);
    state.counters["lost"] = double(last.lost);
    state.counters["allocs/frame"] = double(allocations) / double(frames);
    for (const auto& [workers, seconds] : workerTimes)
    {
        state.counters["s_" + std::to_string(workers) + "_workers"] = seconds / rounds;
        // 1 where the worker count found the single thread's overstep list.
        state.counters["same_" + std::to_string(workers) + "_workers"] =
            workerDigests[workers] == last.digest ? 1.0 : 0.0;
    }
    const std::string name = WStringToUtf8(instruction);
    if (channels == VRecalculationChannels::ALL)
        std::printf("\nOverstep list of the all-channel trip under %s: %zu oversteps, %zu lost, digest %016llx\n",
                    name.c_str(), last.oversteps, last.lost, static_cast<unsigned long long>(last.digest));
    else
        std::printf("\nOverstep list under %s: %zu oversteps, digest %016llx\n", name.c_str(), last.oversteps,
                    static_cast<unsigned long long>(last.digest));
}

void BM_OneThreadChain(benchmark::State& state, const wchar_t* instruction, VRecalculationChannels channels)
{
    const VNormOptions options(instruction);
    TripPath(channels);
    for (auto _ : state)
    {
        const std::unique_ptr<VDataSet> dataSet = OpenRecalculationTrip(TripPath(channels), TripSpec(channels));
        const VScopedCurrentSituation situation{RecalculationSituation(*dataSet)};
        std::vector<boost::shared_ptr<VLiveKmData>> records;
        CALLGRIND_START_INSTRUMENTATION;
        CALLGRIND_ZERO_STATS;
        const std::size_t lost = RunRecalculationChain(*dataSet, dataSet->GetAprinfo(),
                                                       [&records](const boost::shared_ptr<VLiveKmData>& record) {
                                                           records.push_back(record);
                                                       });
        CALLGRIND_DUMP_STATS_AT("one-thread chain");
        CALLGRIND_STOP_INSTRUMENTATION;
        std::wstring list;
        std::size_t oversteps = 0;
        for (const boost::shared_ptr<VLiveKmData>& record : records)
        {
            oversteps += record->GetOverstepCount();
            AddOverstepLines(list, *record);
        }
        std::printf("\nOne-thread chain over the %s trip under %s: %zu frames, %zu oversteps, %zu lost, digest %016llx\n",
                    channels == VRecalculationChannels::ALL ? "all-channel" : "18-channel",
                    WStringToUtf8(instruction).c_str(), dataSet->GetFrameCount(), oversteps, lost,
                    static_cast<unsigned long long>(HashWString(list)));
    }
}

// The tape stage of the driver benchmark: it counts what it gets and the time it takes.
class VCountingTapeStage : public VKmStage
{
public:
    VCountingTapeStage(std::size_t& kms, std::size_t& oversteps) : kms(kms), oversteps(oversteps) {}
    void Put(const boost::shared_ptr<VLiveKmData>& km) override
    {
        ++kms;
        oversteps += km->GetOverstepCount();
    }

private:
    std::size_t& kms;
    std::size_t& oversteps;
};

// The seconds each consumer of the driver's loop took in one timed pass.
struct VConsumerTimes
{
    double analyser = 0;
    double messages = 0;
    double overstepCollector = 0;
    double workbook = 0;
    double tapes = 0;
    std::size_t kms = 0;
};

template <class Work>
void AddTime(double& seconds, Work work)
{
    const auto start = std::chrono::steady_clock::now();
    work();
    seconds += Seconds(start);
}

// The driver's frame loop and end of the data over the trip, every consumer timed on its own;
// the outputs go into the folder.
VConsumerTimes TimeConsumers(VDataSet& dataSet, const std::wstring& folder)
{
    const VAprinfo& aprinfo = dataSet.GetAprinfo();
    const std::wstring stem = L"timed";
    VConsumerTimes times;
    std::size_t oversteps = 0;
    VCountingTapeStage tapes(times.kms, oversteps);
    VOverstepCollector collector;
    VOverstepReportXLSX workbook(folder, stem);
    VRecalculationChain chain;
    VMessageCollector messages(folder, stem, nullptr);
    VPositionAnalyser analyser;
    VNull<VLiveMessageData> sink;
    const auto takeKm = [&](const boost::shared_ptr<VLiveKmData>& km) {
        AddTime(times.overstepCollector, [&] { collector.PutKm(km); });
        AddTime(times.messages, [&] { TransferReady<VLiveMessageData>(collector, messages); });
        AddTime(times.tapes, [&] { tapes.Put(km); });
        AddTime(times.workbook, [&] { workbook.Put(km); });
        AddTime(times.messages, [&] { messages.PutKm(km); });
    };
    VKmRater& rater = chain.Rater();
    const std::size_t count = dataSet.GetFrameCount();
    const bool forward = dataSet.GetMoveDirection() > 0;
    for (std::size_t i = 0; i < count; ++i)
    {
        const VFramePtr frame = dataSet.MakeFrame(aprinfo, forward ? i : count - 1 - i);
        AddTime(times.analyser, [&] {
            analyser.SetFrame(VPositionFrame::FromFrame(*frame));
            analyser.UpdateLocation(aprinfo);
            analyser.DetectEvents(aprinfo, true);
        });
        AddTime(times.messages, [&] { TransferReady<VLiveMessageData>(analyser, messages); });
        chain.Put(frame);
        for (; rater.Ready(); rater.Pop())
            takeKm(rater.Front());
        AddTime(times.messages, [&] { TransferReady<VLiveMessageData>(messages, sink); });
        AddTime(times.analyser, [&] { analyser.KeepFrame(); });
    }
    chain.Flush();
    for (; !rater.Empty(); rater.Pop())
        takeKm(rater.Front());
    AddTime(times.messages, [&] {
        TransferReady<VLiveMessageData>(messages, sink);
        CloseProcessingLogs(folder, stem);
    });
    AddTime(times.workbook, [&] { workbook.Finish(); });
    return times;
}

void BM_RecalculationDriver(benchmark::State& state, const wchar_t* instruction)
{
    const VNormOptions options(instruction);
    const VScopedDetectOption tapesInTrip(L"SAVE_POLICY_T6F", L"Нет");
    const std::filesystem::path home = BenchmarkFolder() / "home";
    const VProgramFolders folders(VFileName(FromFsPath(home)), GetProgramFileName());
    TripPath();
    double chainTime = 0;
    double driverTime = 0;
    std::size_t chainOversteps = 0;
    std::size_t driverOversteps = 0;
    VConsumerTimes consumers;
    for (auto _ : state)
    {
        auto start = std::chrono::steady_clock::now();
        {
            const std::unique_ptr<VDataSet> dataSet = OpenRecalculationTrip(TripPath(), TripSpec());
            const VScopedCurrentSituation situation{RecalculationSituation(*dataSet)};
            chainOversteps = 0;
            RunRecalculationChain(*dataSet, dataSet->GetAprinfo(), [&](const boost::shared_ptr<VLiveKmData>& record) {
                chainOversteps += record->GetOverstepCount();
            });
        }
        chainTime += Seconds(start);

        start = std::chrono::steady_clock::now();
        {
            const std::unique_ptr<VDataSet> dataSet = OpenRecalculationTrip(TripPath(), TripSpec());
            std::vector<boost::shared_ptr<VBasicOverstep>> oversteps;
            std::wstring outputFolder;
            std::size_t kms = 0;
            driverOversteps = 0;
            Recalculator(false, false, *dataSet, dataSet->GetAprinfo(), nullptr, 0, UINT64_MAX, oversteps,
                         outputFolder,
                         [&](const VTapeStageSettings&) {
                             return std::make_unique<VCountingTapeStage>(kms, driverOversteps);
                         },
                         folders);
        }
        const double round = Seconds(start);
        driverTime += round;
        state.SetIterationTime(round);

        const std::unique_ptr<VDataSet> dataSet = OpenRecalculationTrip(TripPath(), TripSpec());
        const VScopedCurrentSituation situation{RecalculationSituation(*dataSet)};
        const std::filesystem::path timed = BenchmarkFolder() / "timed";
        std::filesystem::create_directories(timed);
        consumers = TimeConsumers(*dataSet, FromFsPath(timed));
        std::filesystem::remove_all(timed);
        std::filesystem::remove_all(folders.GetSpoolerFolder().GetFsPath());
    }
    const double rounds = double(state.iterations());
    const double chain = chainTime / rounds;
    state.counters["chain_s"] = chain;
    state.counters["driver_s"] = driverTime / rounds;
    state.counters["added_share"] = (driverTime - chainTime) / chainTime;
    state.counters["analyser_share"] = consumers.analyser / chain;
    state.counters["messages_share"] = consumers.messages / chain;
    state.counters["collector_share"] = consumers.overstepCollector / chain;
    state.counters["workbook_share"] = consumers.workbook / chain;
    state.counters["tapes_share"] = consumers.tapes / chain;
    state.counters["tape_s_per_km"] = consumers.kms ? consumers.tapes / double(consumers.kms) : 0;
    state.counters["chain_oversteps"] = double(chainOversteps);
    state.counters["driver_oversteps"] = double(driverOversteps);
}

// The time of each timed stage, under its name; stages of one name share one entry. Each timed
// stage finds its entry once, when it is made, and keeps it (a deque does not move its items).
struct VStageTime
{
    std::string name;
    double seconds = 0;
};

std::deque<VStageTime>& StageTimes()
{
    static std::deque<VStageTime> times;
    return times;
}

VStageTime& StageTime(const std::string& name)
{
    std::deque<VStageTime>& times = StageTimes();
    const auto found = std::find_if(times.begin(), times.end(), [&](const VStageTime& t) { return t.name == name; });
    return found != times.end() ? *found : times.emplace_back(VStageTime{name});
}

// Whether the stages time what they do now, and the weight of what they time. Reading the clock
// around every call of every stage would cost more than several stages do, so the profile times
// the stages only in a pseudo-random one of PROFILE_SAMPLING frames of the loop, each taken
// PROFILE_SAMPLING times, and in the end of the data once: an estimate of each stage's time that
// costs a few per cent of the chain (BM_Profile prints how much). What the clock itself takes is
// measured once (CalibrateProfileClock) and taken off: a timed call's own reading (ownCost), and
// every call timed inside it (callCost each), which the composites' times would otherwise hold.
struct VProfileClock
{
    bool on = false;
    double weight = 1;
    // The timed calls so far, counted when they begin.
    std::size_t calls = 0;
    double ownCost = 0;
    double callCost = 0;
};

constexpr unsigned PROFILE_SAMPLING = 64;

VProfileClock& ProfileClock()
{
    static VProfileClock clock;
    return clock;
}

// The work, its time added to the entry while the profile clock is on.
template <class Work>
auto TimeWork(VStageTime& time, Work work)
{
    VProfileClock& clock = ProfileClock();
    if (!clock.on)
        return work();
    struct VAdd
    {
        VProfileClock& clock;
        VStageTime& time;
        std::size_t calls;
        std::chrono::steady_clock::time_point start;
        ~VAdd()
        {
            const double nested = double(clock.calls - calls);
            time.seconds += clock.weight * (Seconds(start) - clock.ownCost - nested * clock.callCost);
        }
    } add{clock, time, ++clock.calls, std::chrono::steady_clock::now()};
    return work();
}

// Times empty calls, alone and inside one call, and keeps their costs in the profile clock.
void CalibrateProfileClock()
{
    constexpr std::size_t CALLS = 200000;
    VProfileClock& clock = ProfileClock();
    clock = VProfileClock{true};
    VStageTime inner{"inner"};
    VStageTime outer{"outer"};
    TimeWork(outer, [&] {
        for (std::size_t i = 0; i < CALLS; ++i)
            TimeWork(inner, [] {});
    });
    clock.ownCost = inner.seconds / CALLS;
    clock.callCost = outer.seconds / CALLS;
    clock.on = false;
}

// Forwards everything to the stage and adds the time of its work to its entry while the profile
// clock is on.
template <class In, class Out>
class VTimedStage : public VDataProcessor<In, Out>
{
public:
    using Stage = VDataProcessor<In, Out>;

    VTimedStage(const std::string& name, std::shared_ptr<Stage> stage)
        : time(StageTime(name)), stage(std::move(stage))
    {
    }

    void Put(const In& item) override { TimeWork(time, [&] { stage->Put(item); }); }
    bool Ready() override { return TimeWork(time, [&] { return stage->Ready(); }); }
    bool Empty() override { return stage->Empty(); }
    Out& Front() override { return stage->Front(); }
    void Pop() override { stage->Pop(); }
    void Flush() override { TimeWork(time, [&] { stage->Flush(); }); }
    void End() override { TimeWork(time, [&] { stage->End(); }); }

private:
    VStageTime& time;
    std::shared_ptr<Stage> stage;
};

template <class In, class Out>
std::string NameOf(const VDataProcessor<In, Out>& stage)
{
    return boost::core::demangle(typeid(stage).name());
}

template <class In, class Out>
boost::shared_ptr<VDataProcessor<In, Out>> Timed(const std::string& prefix,
                                                 const boost::shared_ptr<VDataProcessor<In, Out>>& stage)
{
    // The boost pointer's ownership is kept alive through the deleter of the standard one.
    std::shared_ptr<VDataProcessor<In, Out>> held(stage.get(), [stage](auto*) {});
    return boost::make_shared<VTimedStage<In, Out>>(prefix + NameOf(*stage), held);
}

template <class In, class Out>
void AddTimed(const std::string& prefix, const VDataParallel<In, Out>& from, VDataParallel<In, Out>& to)
{
    for (const auto& child : from.GetChildren())
        to.Add(Timed(prefix, child));
}

template <class Composite>
std::unique_ptr<VFrameOverstepStage> TimedComposite(const std::string& name, std::unique_ptr<Composite> composite)
{
    return std::make_unique<VTimedStage<VFramePtr, VOverstepPtr>>(name, std::shared_ptr<Composite>(std::move(composite)));
}

// The recalculation stages with every frame stage, composite and composite child timed.
VRecalculationStages TimedStages()
{
    VRecalculationStages stages;
    stages.frameChain = boost::make_shared<VFrameChain>();
    for (const boost::shared_ptr<VFrameStage>& stage : MakeFrameStages(VFrameChainKind::RECALCULATION))
        stages.frameChain->Add(Timed("frame stage ", stage));
    stages.geometry = TimedComposite(
        "geometry composite (with its children)",
        std::make_unique<VGeometryOverstepDetector>(
            [](VFrameDetectorGroup& channelState, VFrameDetectorGroup& primary, VOverstepStageGroup& overstepGroup) {
                VFrameDetectorGroup allChannelState;
                VFrameDetectorGroup allPrimary;
                VOverstepStageGroup allStages;
                AddGeometryChildren(allChannelState, allPrimary, allStages);
                AddTimed("  geometry ", allChannelState, channelState);
                AddTimed("  geometry ", allPrimary, primary);
                AddTimed("  geometry ", allStages, overstepGroup);
            }));
    stages.extra = TimedComposite("extra composite (with its children)",
                                  std::make_unique<VExtraOverstepDetector>(
                                      [](VFrameDetectorGroup& markers, VFrameDetectorGroup& detectors) {
                                          VFrameDetectorGroup allMarkers;
                                          VFrameDetectorGroup allDetectors;
                                          AddExtraChildren(allMarkers, allDetectors);
                                          AddTimed("  extra ", allMarkers, markers);
                                          AddTimed("  extra ", allDetectors, detectors);
                                      }));
    stages.service = TimedComposite("service composite (with its children)",
                                    std::make_unique<VServiceOverstepDetector>([](VFrameDetectorGroup& detectors) {
                                        VFrameDetectorGroup all;
                                        AddServiceChildren(all);
                                        AddTimed("  service ", all, detectors);
                                    }));
    stages.kmProcessor = std::make_unique<VLiveKmProcessor>();
    return stages;
}

void BM_Profile(benchmark::State& state, const wchar_t* instruction, VRecalculationChannels channels)
{
    const VNormOptions options(instruction);
    TripPath(channels);
    for (auto _ : state)
    {
        // The plain chain over the same trip, against which the profile's own cost is told.
        double plain = 0;
        {
            const std::unique_ptr<VDataSet> dataSet = OpenRecalculationTrip(TripPath(channels), TripSpec(channels));
            const VScopedCurrentSituation situation{RecalculationSituation(*dataSet)};
            const auto start = std::chrono::steady_clock::now();
            RunRecalculationChain(*dataSet, dataSet->GetAprinfo(), [](const boost::shared_ptr<VLiveKmData>&) {});
            plain = Seconds(start);
        }
        for (VStageTime& time : StageTimes())
            time.seconds = 0;
        const std::unique_ptr<VDataSet> dataSet = OpenRecalculationTrip(TripPath(channels), TripSpec(channels));
        const VScopedCurrentSituation situation{RecalculationSituation(*dataSet)};
        const VAprinfo& aprinfo = dataSet->GetAprinfo();
        CalibrateProfileClock();
        VProfileClock& clock = ProfileClock();
        std::minstd_rand sampling(1);
        double frames = 0;
        // The estimate of the whole run from the same frames as the stages' times.
        double sampledWhole = 0;
        const auto start = std::chrono::steady_clock::now();
        {
            VRecalculationChain chain(TimedStages());
            VKmRater& rater = chain.Rater();
            const std::size_t count = dataSet->GetFrameCount();
            const bool forward = dataSet->GetMoveDirection() > 0;
            clock.weight = PROFILE_SAMPLING;
            for (std::size_t i = 0; i < count; ++i)
            {
                clock.on = sampling() % PROFILE_SAMPLING == 0;
                const std::size_t calls = clock.calls;
                const auto frameStart = clock.on ? std::chrono::steady_clock::now() : start;
                const VFramePtr frame = dataSet->MakeFrame(aprinfo, forward ? i : count - 1 - i);
                chain.Put(frame);
                for (; rater.Ready(); rater.Pop())
                    benchmark::DoNotOptimize(rater.Front());
                if (clock.on)
                    sampledWhole += PROFILE_SAMPLING *
                                    (Seconds(frameStart) - double(clock.calls - calls) * clock.callCost);
            }
            clock.on = true;
            clock.weight = 1;
            const std::size_t calls = clock.calls;
            const auto endStart = std::chrono::steady_clock::now();
            chain.Flush();
            for (; !rater.Empty(); rater.Pop())
                benchmark::DoNotOptimize(rater.Front());
            sampledWhole += Seconds(endStart) - double(clock.calls - calls) * clock.callCost;
            clock.on = false;
            frames = double(count);
        }
        const double whole = Seconds(start);
        std::vector<std::pair<std::string, double>> rows;
        double outer = 0;
        for (const VStageTime& time : StageTimes())
        {
            rows.emplace_back(time.name, time.seconds);
            if (time.name.rfind("  ", 0) != 0)
                outer += time.seconds;
        }
        rows.emplace_back("frame making, links, kilometre processor and rater", sampledWhole - outer);
        std::sort(rows.begin(), rows.end(), [](const auto& a, const auto& b) { return a.second > b.second; });
        std::printf("\nProfile %sunder %s: %.3f s, %.2f us a frame, against the plain chain's %.3f s: the profile's "
                    "own cost %.1f%%; shares of the estimate from one frame in %u, %.3f s\n",
                    channels == VRecalculationChannels::ALL ? "of the all-channel trip " : "",
                    WStringToUtf8(instruction).c_str(), whole, 1e6 * whole / frames, plain,
                    100 * (whole - plain) / plain, PROFILE_SAMPLING, sampledWhole);
        for (const auto& [name, time] : rows)
            std::printf("%6.1f%%  %8.3f s  %s\n", 100 * time / sampledWhole, time, name.c_str());
    }
}

} // namespace

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    PrepareDetection();
    // The trips are written before any timing, each by the first benchmark that needs it.
    for (const wchar_t* instruction : INSTRUCTIONS)
    {
        const std::string name = "BM_Recalculation/" + WStringToUtf8(instruction);
        benchmark::RegisterBenchmark(name.c_str(), BM_Recalculation, instruction, VRecalculationChannels::BASIC)
            ->UseManualTime()
            ->Unit(benchmark::kMillisecond)
            ->Iterations(2);
    }
    for (const wchar_t* instruction : INSTRUCTIONS)
    {
        const std::string name = "BM_Recalculation/all_channels/" + WStringToUtf8(instruction);
        benchmark::RegisterBenchmark(name.c_str(), BM_Recalculation, instruction, VRecalculationChannels::ALL)
            ->UseManualTime()
            ->Unit(benchmark::kMillisecond)
            ->Iterations(2);
    }
    for (const wchar_t* instruction : INSTRUCTIONS)
    {
        const std::string name = "BM_RecalculationDriver/" + WStringToUtf8(instruction);
        benchmark::RegisterBenchmark(name.c_str(), BM_RecalculationDriver, instruction)
            ->UseManualTime()
            ->Unit(benchmark::kMillisecond)
            ->Iterations(1);
    }
    for (const VRecalculationChannels channels : {VRecalculationChannels::BASIC, VRecalculationChannels::ALL})
        for (const wchar_t* instruction : INSTRUCTIONS)
        {
            const std::string name = std::string("BM_OneThreadChain/") +
                                     (channels == VRecalculationChannels::ALL ? "all_channels/" : "") +
                                     WStringToUtf8(instruction);
            benchmark::RegisterBenchmark(name.c_str(), BM_OneThreadChain, instruction, channels)
                ->Unit(benchmark::kMillisecond)
                ->Iterations(1);
        }
    for (const wchar_t* instruction : INSTRUCTIONS)
    {
        const std::string name = "BM_Profile/" + WStringToUtf8(instruction);
        benchmark::RegisterBenchmark(name.c_str(), BM_Profile, instruction, VRecalculationChannels::BASIC)
            ->Unit(benchmark::kMillisecond)
            ->Iterations(1);
    }
    for (const wchar_t* instruction : INSTRUCTIONS)
    {
        const std::string name = "BM_Profile/all_channels/" + WStringToUtf8(instruction);
        benchmark::RegisterBenchmark(name.c_str(), BM_Profile, instruction, VRecalculationChannels::ALL)
            ->Unit(benchmark::kMillisecond)
            ->Iterations(1);
    }
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    std::filesystem::remove_all(BenchmarkFolder());
    return 0;
}
