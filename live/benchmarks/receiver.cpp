// The measurement input over 127.0.0.1: a python3 process plays the measuring computer and streams
// the frames of a trip file (a synthetic trip written here, or --trip=<file>), each frame's path
// stamped with its number times 0.25 m so that a missing or doubled frame shows; the receiver
// decodes and queues them on its own thread and the benchmark's thread drains the queue as the
// ride thread does. Against it, in the same run, the same frames decoded from memory into one
// sample (the decoding alone). The process is pinned to one processor before anything starts,
// the sender to the others, so the receiving side has one core, as on the car.
//
// Runs: the decoding from memory; the stream as fast as it goes (--frames=N, default 10^6); the
// stream paced at 333 frames a second for --paced_seconds (default 10), which reports the CPU
// share of the receiver's thread and of the draining one. The summary gives the frames a second
// of each by wall time and per processor second (what a loaded machine leaves of the one core
// shows in the difference), the receiving rate's ratio to the decoding rate (target: at least
// 200,000 frames a second) and the frames missing or doubled (target: none).

#include "calclib/frames/liveparameter.h"
#include "calclib/synthetic/synthetictrip.h"
#include "calclib/tests/fixtures/pythonpeer.h"
#include "baselib/tests/fixtures/scratchfolder.h"
#include "live/benchmarks/decodefrommemory.h"
#include "live/benchmarks/processclock.h"
#include "live/receiver/livereceiver.h"
#include "live/tests/fixtures/measuringcomputer.h"
#include "baselib/text/strlib.h"

#include <benchmark/benchmark.h>

#include <sched.h>
#include <sys/resource.h>
#include <time.h>

#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <fstream>
#include <iostream>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

namespace {

// The sender: names its port, reads the frames file, builds the whole stream (the frames in turn,
// the path of frame i set to 0.25 i) and sends it to the one connection, as fast as the socket
// takes it or paced, then closes. It keeps off the receiver's processor.
const char* const SENDER = R"(
import os, socket, struct, sys, time
frames_file, count, rate, path_offset, avoid = sys.argv[1], int(sys.argv[2]), float(sys.argv[3]), int(sys.argv[4]), int(sys.argv[5])
try:
    os.sched_setaffinity(0, os.sched_getaffinity(0) - {avoid} or os.sched_getaffinity(0))
except OSError:
    pass
server = socket.socket()
server.bind(('127.0.0.1', 0))
server.listen(1)
print(server.getsockname()[1], flush=True)
base = open(frames_file, 'rb').read()
n = len(base) // 512
stream = bytearray(count * 512)
for first in range(0, count, n):
    m = min(n, count - first)
    stream[first * 512:(first + m) * 512] = base[:m * 512]
for i in range(count):
    struct.pack_into('<d', stream, i * 512 + path_offset, 0.25 * i)
connection, _ = server.accept()
view = memoryview(stream)
if rate > 0:
    start = time.monotonic()
    for i in range(count):
        due = start + i / rate
        wait = due - time.monotonic()
        if wait > 0:
            time.sleep(wait)
        connection.sendall(view[i * 512:(i + 1) * 512])
else:
    connection.sendall(view)
connection.close()
)";

constexpr double FRAME_STEP = 0.25;
constexpr std::size_t TRIP_FRAMES = 20000;

struct VArguments
{
    std::size_t frames = 1000000;
    double pacedSeconds = 10;
    std::wstring trip;
};

VArguments& Arguments()
{
    static VArguments arguments;
    return arguments;
}

struct VRun
{
    double framesPerSecond = 0;
    std::size_t received = 0;
    std::size_t missing = 0;
    std::size_t doubled = 0;
    // Processor seconds of the receiving process (all its threads) over the run, and the shares
    // of the wall time of the receiver's thread and of the draining one.
    double processorSeconds = 0;
    double receiverCpu = 0;
    double drainCpu = 0;
    bool done = false;
};

struct VResults
{
    VRun decoding;
    VRun fast;
    VRun paced;
    int cpu = -1;
};

VResults& Results()
{
    static VResults results;
    return results;
}

const VScratchFolder& Scratch()
{
    static const VScratchFolder scratch;
    return scratch;
}

// The frames of the trip as the measuring computer sends them, and their file for the sender.
const std::vector<VInmFrame>& Frames()
{
    static const std::vector<VInmFrame> frames = [] {
        std::wstring trip = Arguments().trip;
        if (trip.empty())
        {
            VSyntheticTripSpec spec = VSyntheticTripSpec::Typical(TRIP_FRAMES * FRAME_STEP, 7);
            spec.header.directionCode = 0;
            spec.header.stationCode = 77;
            trip = WriteSyntheticTrip((Scratch() / "benchmark.t6f").wstring(), spec).fileName;
        }
        std::vector<VInmFrame> read = TripFileFrames(trip, 0, TRIP_FRAMES);
        if (read.empty())
            throw std::runtime_error("the trip file holds no frame");
        std::ofstream((Scratch() / "frames.bin").string(), std::ios::binary) << FrameBytes(read);
        return read;
    }();
    return frames;
}

// Pins the process to the last processor it may use; every thread made later inherits it.
int PinToOneProcessor()
{
    cpu_set_t allowed;
    CPU_ZERO(&allowed);
    if (sched_getaffinity(0, sizeof allowed, &allowed) != 0)
        return -1;
    for (int cpu = CPU_SETSIZE - 1; cpu >= 0; --cpu)
        if (CPU_ISSET(cpu, &allowed))
        {
            cpu_set_t one;
            CPU_ZERO(&one);
            CPU_SET(cpu, &one);
            return sched_setaffinity(0, sizeof one, &one) == 0 ? cpu : -1;
        }
    return -1;
}

// Receives count frames from a sender at the rate (0: as fast as it goes) and drains the queue,
// checking the stamped path of every sample.
VRun Receive(std::size_t count, double rate)
{
    Frames();
    const VPythonPeer sender({"-c", SENDER, (Scratch() / "frames.bin").string(), std::to_string(count),
                              std::to_string(rate), std::to_string(VInmFrame::DISTANCE_OFFSET),
                              std::to_string(Results().cpu)},
                             "measuring computer");
    VLiveReceiverSettings settings;
    settings.host = L"127.0.0.1";
    settings.port = sender.GetPort();
    VLiveReceiverASIO receiver;
    VRun run;
    std::deque<VLiveImportedParameter> samples;
    std::size_t next = 0;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(120) +
                          std::chrono::duration_cast<std::chrono::seconds>(
                              std::chrono::duration<double>(rate > 0 ? double(count) / rate : 0.0));
    if (!receiver.StartReceiving(VLiveRideDescr(), settings))
        throw std::runtime_error("the receiver did not start");
    // Timed from the first frames taken: the sender builds its stream after it is connected.
    double cpuBefore = 0;
    double drainBefore = 0;
    std::chrono::steady_clock::time_point start;
    while (next < count && std::chrono::steady_clock::now() < deadline)
    {
        if (receiver.GetQueue().Take(samples) == 0)
        {
            std::this_thread::sleep_for(std::chrono::microseconds(rate > 0 ? 1000 : 50));
            continue;
        }
        if (run.received == 0)
        {
            start = std::chrono::steady_clock::now();
            cpuBefore = ProcessCpuSeconds();
            drainBefore = ThreadCpuSeconds();
        }
        for (const VLiveImportedParameter& sample : samples)
        {
            const double expected = FRAME_STEP * double(next);
            if (sample.path == expected)
                ++next;
            else if (sample.path < expected)
                ++run.doubled;
            else
            {
                const auto number = static_cast<std::size_t>(sample.path / FRAME_STEP);
                run.missing += number - next;
                next = number + 1;
            }
            ++run.received;
        }
        samples.clear();
    }
    const double seconds = Seconds(std::chrono::steady_clock::now() - start);
    const double drain = ThreadCpuSeconds() - drainBefore;
    const double cpu = ProcessCpuSeconds() - cpuBefore;
    receiver.StopReceiving();
    run.missing += count - next;
    run.framesPerSecond = double(run.received) / seconds;
    run.processorSeconds = cpu;
    run.drainCpu = drain / seconds;
    run.receiverCpu = (cpu - drain) / seconds;
    run.done = true;
    return run;
}

void BM_DecodeFromMemory(benchmark::State& state)
{
    const std::vector<VInmFrame>& frames = Frames();
    const std::size_t count = Arguments().frames;
    for (auto _ : state)
    {
        const VDecodeRun run =
            DecodeFromMemory(frames.size(), count, [&](std::size_t i) { return frames[i].GetBytes(); });
        state.SetIterationTime(run.seconds);
        Results().decoding.processorSeconds = run.processorSeconds;
        Results().decoding.framesPerSecond = run.FramesPerSecond();
        Results().decoding.received = count;
        Results().decoding.done = true;
        state.counters["frames_per_s"] = Results().decoding.framesPerSecond;
    }
}
BENCHMARK(BM_DecodeFromMemory)->Iterations(1)->Unit(benchmark::kMillisecond)->UseManualTime();

void BM_ReceiveAsFastAsSent(benchmark::State& state)
{
    for (auto _ : state)
    {
        try
        {
            VRun& run = Results().fast = Receive(Arguments().frames, 0);
            state.SetIterationTime(double(run.received) / run.framesPerSecond);
            state.counters["frames_per_s"] = run.framesPerSecond;
            state.counters["missing"] = double(run.missing);
            state.counters["doubled"] = double(run.doubled);
        }
        catch (const std::exception& error)
        {
            state.SkipWithError(error.what());
            break;
        }
    }
}
BENCHMARK(BM_ReceiveAsFastAsSent)->Iterations(1)->Unit(benchmark::kMillisecond)->UseManualTime();

void BM_ReceivePaced333(benchmark::State& state)
{
    for (auto _ : state)
    {
        try
        {
            const auto count = static_cast<std::size_t>(333 * Arguments().pacedSeconds);
            VRun& run = Results().paced = Receive(count, 333);
            state.SetIterationTime(double(run.received) / run.framesPerSecond);
            state.counters["receiver_cpu"] = run.receiverCpu;
            state.counters["drain_cpu"] = run.drainCpu;
            state.counters["missing"] = double(run.missing);
            state.counters["doubled"] = double(run.doubled);
        }
        catch (const std::exception& error)
        {
            state.SkipWithError(error.what());
            break;
        }
    }
}
BENCHMARK(BM_ReceivePaced333)->Iterations(1)->Unit(benchmark::kMillisecond)->UseManualTime();

// "--frames=N", "--paced_seconds=S" and "--trip=<file>", taken out of the arguments before the
// benchmark library reads them.
void TakeArguments(int& argc, char** argv)
{
    int kept = 1;
    for (int i = 1; i < argc; ++i)
    {
        const std::string argument = argv[i];
        if (argument.starts_with("--frames="))
            Arguments().frames = std::stoull(argument.substr(9));
        else if (argument.starts_with("--paced_seconds="))
            Arguments().pacedSeconds = std::stod(argument.substr(16));
        else if (argument.starts_with("--trip="))
            Arguments().trip = Utf8ToWString(argument.substr(7));
        else
            argv[kept++] = argv[i];
    }
    argc = kept;
}

} // namespace

int main(int argc, char** argv)
{
    TakeArguments(argc, argv);
    Results().cpu = PinToOneProcessor();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    const VResults& results = Results();
    std::cout << "receiving process on processor " << results.cpu << '\n';
    if (results.decoding.done)
        std::cout << "decoding from memory: " << results.decoding.framesPerSecond << " frames/s, "
                  << double(results.decoding.received) / results.decoding.processorSeconds
                  << " frames a processor second\n";
    if (results.fast.done)
    {
        std::cout << "receiving as fast as sent: " << results.fast.framesPerSecond << " frames/s (target 200000), "
                  << results.fast.received << " frames, missing " << results.fast.missing << ", doubled "
                  << results.fast.doubled << "; " << double(results.fast.received) / results.fast.processorSeconds
                  << " frames a processor second";
        if (results.decoding.done)
            std::cout << "; receiving/decoding " << results.fast.framesPerSecond / results.decoding.framesPerSecond
                      << " by wall time, "
                      << (double(results.fast.received) / results.fast.processorSeconds) /
                             (double(results.decoding.received) / results.decoding.processorSeconds)
                      << " by processor time";
        std::cout << '\n';
    }
    if (results.paced.done)
        std::cout << "paced at 333 frames/s: " << results.paced.received << " frames, missing "
                  << results.paced.missing << ", doubled " << results.paced.doubled << "; CPU share: receiver "
                  << results.paced.receiverCpu * 100 << " %, draining " << results.paced.drainCpu * 100 << " %\n";
    const bool whole = (!results.fast.done || (results.fast.missing == 0 && results.fast.doubled == 0)) &&
                       (!results.paced.done || (results.paced.missing == 0 && results.paced.doubled == 0));
    return whole ? EXIT_SUCCESS : EXIT_FAILURE;
}
