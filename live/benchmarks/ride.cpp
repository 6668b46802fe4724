// A whole ride of the live program over 127.0.0.1: a python3 process plays the measuring computer
// and streams a 100 km trip (written with every channel the chain reads) as 512-byte measurement
// frames, as fast as the receiver takes them; the program's receiver decodes them, the ride
// thread orders and binds them (collector, binder), locates them, sends one coordinate packet a
// frame (the short form) to a receiver of the benchmark, refreshes the coordinate server's
// answers and hands them to the ride, and the benchmark's thread takes the ride's messages every
// 25 ms as the window's timer does. Two rides:
// - "program": the program's ride (MakeLiveRideFactory: input chain, every stage, the
//   composites, the kilometre processor and rater, the express detector, the gap extractor and
//   the recording). The tapes are a stage that counts the kilometres; the rail-profile requests
//   are off; the side-track stages are on (".debug" of the scratch home). Run with the chain on
//   the caller's thread (live's worker count) and on the worker count the reviewed rides also
//   run on; its process keeps off the sender's processor. Target: at least 50,000 frames a second.
// - "path": the ride path alone: a ride that takes the frames and keeps nothing, so that what is
//   measured is the receiver, collector, binder, analyser, packets and server refresh the program
//   ride runs on. Its process keeps to one processor, the sender to another. Against it, in the
//   same process and on the same processor just before the ride, the same frames decoded from
//   memory by the receiver's decoder (decodefrommemory.h). Target: at least 200,000 frames a
//   second.
// The packets' receiver is a thread of the benchmark's own process, on neither processor; it
// polls without sleeping during a ride, since on the car the packets leave by the network adapter
// and waking their reader is no part of the ride's cost. With --long each ride also runs over
// 1,000 km (4,000,000 frames: the trip sent ten times, each time with its coordinate, path, path
// counter and clock moved on by the trip's length, prepared by the sender while it sends the one
// before, over the a-priori information of a 1,000 km trip of the same layout). Each ride runs in
// a process of its own (this program with --ride=), so that its peak resident set is its own.
// Reported per ride: frames a second from the first frame handed to the ride to the last (pauses
// above a quarter second left out: the last frames pass only at the stop), frames lost and
// doubled (the path of frame i is 0.25 i m), the processor seconds of the ride's process and how
// they divide (the ride thread's time in the ride's PutFrame, which holds the stages, the
// composites and the recording; in taking the ride's results, from the end of a PutFrame or
// FinishFragment to the ClearNew after it; the rest of the ride thread: collector, binder,
// locating, packets, the server's refresh, messages; the other threads: the receiver with its
// decoding, the coordinate server, the workers), the decoding rate and the ride's share of it,
// the packets received, the peak resident set, the resident set along the ride by tenths of its
// frames and the most samples the collector held. Targets besides the speeds: none lost, the
// peak at 1,000 km within 10 % of that at 100 km. The machine's load average is printed at the
// end: on a loaded machine compare the ride with the decoding of the same run. A profile (perf
// record of a ride's process) splits the times further.

#include "baselib/benchmarks/residentset.h"
#include "baselib/core/singleton.h"
#include "baselib/platform/fspath.h"
#include "calclib/aprinfo/aprinfo.h"
#include "calclib/dataset/dataset.h"
#include "calclib/parameters/parametercodes.h"
#include "calclib/pipeline/exchangepacket.h"
#include "calclib/norms/detecttables.h"
#include "calclib/options/detectoptions.h"
#include "calclib/oversteps/livekmdata.h"
#include "calclib/pipeline/livemessagedata.h"
#include "calclib/tests/fixtures/pythonpeer.h"
#include "calclib/tests/fixtures/recalculationtrip.h"
#include "baselib/tests/fixtures/scratchfolder.h"
#include "calclib/tests/fixtures/situationfixture.h"
#include "calclib/tests/norms/normoptionsfixture.h"
#include "live/benchmarks/decodefrommemory.h"
#include "live/benchmarks/processclock.h"
#include "live/coordserver/coordserver.h"
#include "live/processing/ridecontext.h"
#include "live/processing/zazorextractor.h"
#include "live/ride/ridedescr.h"
#include "live/ridecontrol/ridecontrol.h"
#include "live/ridethread/ridethread.h"
#include "live/tests/fixtures/measuringcomputer.h"
#include "live/tests/fixtures/rideroute.h"
#include "live/tests/fixtures/udplistener.h"
#include "live/threads/noticequeue.h"
#include "t6flib/debug/debugoption.h"

#include <benchmark/benchmark.h>

#include <malloc.h>
#include <sched.h>
#include <sys/resource.h>
#include <time.h>

#include <array>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <tuple>
#include <cstdio>
#include <sstream>
#include <iomanip>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace fs = std::filesystem;

namespace {

// The sender: names its port, reads the frames file and sends it `repeats` times to the one
// connection, as fast as the socket takes it; from the second time on each field "offset:type:step"
// is moved on by step times the repeat, prepared by a thread of its own while the previous one is
// sent. It keeps to its processor.
const char* const SENDER = R"(
import os, queue, socket, struct, sys, threading
frames_file, repeats, cpu = sys.argv[1], int(sys.argv[2]), int(sys.argv[3])
fields = [(int(o), t, float(s)) for o, t, s in (a.split(':') for a in sys.argv[4:])]
try:
    os.sched_setaffinity(0, {cpu})
except OSError:
    pass
server = socket.socket()
server.bind(('127.0.0.1', 0))
server.listen(1)
print(server.getsockname()[1], flush=True)
base = open(frames_file, 'rb').read()
n = len(base) // 512
ready = queue.Queue(2)
def prepare():
    for k in range(repeats):
        if k == 0:
            ready.put(base)
            continue
        stream = bytearray(base)
        for offset, kind, step in fields:
            shift = int(step * k) if kind in 'IH' else step * k
            for at in range(offset, n * 512, 512):
                struct.pack_into(kind, stream, at, struct.unpack_from(kind, stream, at)[0] + shift)
        ready.put(stream)
threading.Thread(target=prepare, daemon=True).start()
connection, _ = server.accept()
for k in range(repeats):
    connection.sendall(ready.get())
connection.close()
)";

constexpr double TRIP_LENGTH = 100000;
constexpr std::uint64_t TRIP_SEED = 1;
constexpr std::uint32_t TIME_STAMP = 1702000000;
constexpr std::size_t LONG_REPEATS = 10;
constexpr auto RIDE_DEADLINE = std::chrono::minutes(20);
// The ride is stopped once no frame reached it for this long: the last ones (the collector holds
// 50 m of path) go through only at the stop; with more frames missing, the ride stalled.
constexpr auto IDLE_END = std::chrono::milliseconds(300);
constexpr std::size_t HELD_AT_END = 2000;
constexpr auto STALLED = std::chrono::seconds(30);
constexpr auto IDLE_GAP = std::chrono::milliseconds(250);
// How often the benchmark's thread takes the ride's messages, as the main frame's timer does.
constexpr auto DRAIN_PERIOD = std::chrono::milliseconds(25);

// What the ride thread hands the frames to: the program's processing ride, or a ride that takes
// them and keeps nothing (the ride path alone).
enum class VRideKind : std::size_t
{
    PROGRAM,
    PATH
};

const char* KindName(VRideKind kind)
{
    return kind == VRideKind::PATH ? "path" : "program";
}

struct VArguments
{
    bool longRide = false;
    // "--wrap=<command>": each ride's process runs under the command (heaptrack, perf record).
    std::string wrapper;
    // The ride's own process: "--ride=<kind>,<repeats>,<workers>,<sender's processor>,<ride's
    // processor>,<port of the coordinate packets>", the ride's processor -1 for none of its own.
    bool ride = false;
    VRideKind kind = VRideKind::PROGRAM;
    std::size_t repeats = 1;
    std::size_t workers = 1;
    int senderCpu = -1;
    int rideCpu = -1;
    std::uint16_t answerPort = 0;
};

// Where the ride's process prints its figures.
constexpr char FIGURES[] = "ride figures: ";

VArguments& Arguments()
{
    static VArguments arguments;
    return arguments;
}

// What the ride thread did with the ride, written on the ride thread, read once the ride ended.
struct VRideMeter
{
    std::atomic<std::size_t> put{0};
    std::atomic<std::int64_t> lastPutNs{0};
    std::size_t next = 0;
    std::size_t missing = 0;
    std::size_t doubled = 0;
    std::chrono::steady_clock::time_point first;
    std::chrono::steady_clock::time_point last;
    double threadCpuFirst = 0;
    double threadCpuLast = 0;
    double processCpuFirst = 0;
    double processCpuLast = 0;
    double putSeconds = 0;
    double collectSeconds = 0;
    double sectionSeconds = 0;
    // The end of the last PutFrame or FinishFragment: the results taken after it are timed from
    // there to the ClearNew that ends them, two clock readings for the five calls.
    std::chrono::steady_clock::time_point resultsFrom;
    // Pauses between two frames above IDLE_GAP (the frames a binder holds until the ride ends):
    // not ride time.
    double idleSeconds = 0;
};

// The work, its wall time added to the seconds.
template <class Work>
auto Timed(double& seconds, Work work)
{
    struct VAdd
    {
        double& seconds;
        std::chrono::steady_clock::time_point start = std::chrono::steady_clock::now();
        ~VAdd() { seconds += Seconds(std::chrono::steady_clock::now() - start); }
    } add{seconds};
    return work();
}

// The program's ride, every call handed on and timed, the path of every frame checked.
class VMeteredRide : public VLiveRide
{
public:
    VMeteredRide(std::unique_ptr<VLiveRide> ride, VRideMeter& meter) : ride(std::move(ride)), meter(meter) {}

    VTime BuildChain(const VAprinfo& aprinfo, const VLiveRideDescr& descr, std::size_t fragment) override
    {
        return Timed(meter.sectionSeconds, [&] { return ride->BuildChain(aprinfo, descr, fragment); });
    }

    void PutFrame(const VLiveParameter& frame) override
    {
        const std::size_t count = meter.put.load(std::memory_order_relaxed);
        if (count == 0)
        {
            meter.first = std::chrono::steady_clock::now();
            meter.threadCpuFirst = ThreadCpuSeconds();
            meter.processCpuFirst = ProcessCpuSeconds();
        }
        const double expected = syntheticFrameStep * double(meter.next);
        if (frame.path == expected)
            ++meter.next;
        else if (frame.path < expected)
            ++meter.doubled;
        else
        {
            const auto number = static_cast<std::size_t>(frame.path / syntheticFrameStep + 0.5);
            meter.missing += number - meter.next;
            meter.next = number + 1;
        }
        const auto start = std::chrono::steady_clock::now();
        if (count > 0 && start - meter.last > IDLE_GAP)
            meter.idleSeconds += Seconds(start - meter.last);
        ride->PutFrame(frame);
        meter.last = std::chrono::steady_clock::now();
        meter.resultsFrom = meter.last;
        meter.putSeconds += Seconds(meter.last - start);
        // Every so often: the processor clocks are system calls.
        if (count % 4096 == 0)
        {
            meter.threadCpuLast = ThreadCpuSeconds();
            meter.processCpuLast = ProcessCpuSeconds();
        }
        meter.lastPutNs.store(meter.last.time_since_epoch().count(), std::memory_order_relaxed);
        meter.put.store(count + 1, std::memory_order_release);
    }

    void FinishFragment() override
    {
        meter.threadCpuLast = ThreadCpuSeconds();
        meter.processCpuLast = ProcessCpuSeconds();
        Timed(meter.sectionSeconds, [&] { ride->FinishFragment(); });
        meter.resultsFrom = std::chrono::steady_clock::now();
    }

    void CloseRecording() override { Timed(meter.sectionSeconds, [&] { ride->CloseRecording(); }); }
    void ReleaseHeld() override { ride->ReleaseHeld(); }
    bool KeepHeld(const VSectionTail& held) override { return ride->KeepHeld(held); }

    std::wstring GetFragmentFolder() const override { return ride->GetFragmentFolder(); }
    std::wstring GetFragmentBaseName(std::size_t fragment) const override { return ride->GetFragmentBaseName(fragment); }
    std::int64_t GetFragmentStartTime(std::size_t fragment) const override
    {
        return ride->GetFragmentStartTime(fragment);
    }
    void RewriteIds(const VHostInfo& ids) override { ride->RewriteIds(ids); }

    std::vector<boost::shared_ptr<VBasicOverstep>> GetNewOversteps() override { return ride->GetNewOversteps(); }
    std::vector<boost::shared_ptr<VBasicOverstep>> GetNewExpressOversteps() override
    {
        return ride->GetNewExpressOversteps();
    }
    std::vector<boost::shared_ptr<VLiveKmData>> GetNewKmData() override { return ride->GetNewKmData(); }
    std::vector<VLiveZazor> GetNewGaps() override { return ride->GetNewGaps(); }
    // Ends the results of a frame or a fragment: the results' time since the call that made them.
    void ClearNew() override
    {
        ride->ClearNew();
        meter.collectSeconds += Seconds(std::chrono::steady_clock::now() - meter.resultsFrom);
    }

private:
    std::unique_ptr<VLiveRide> ride;
    VRideMeter& meter;
};

// In place of the tapes: the kilometres they were given.
class VCountingTapeStage : public VKmStage
{
public:
    explicit VCountingTapeStage(std::atomic<std::size_t>& count) : count(count) {}
    void Put(const boost::shared_ptr<VLiveKmData>&) override { ++count; }

private:
    std::atomic<std::size_t>& count;
};

// The ride of the ride path: takes every frame and keeps nothing, so that what is measured is the
// way up to it. Its fragments' folder is made in the spooler, since the ride thread writes the
// a-priori report and the processing logs there.
class VEmptyRide : public VLiveRide
{
public:
    explicit VEmptyRide(const std::wstring& spooler) : folder(ToFsPath(spooler) / "path")
    {
        fs::create_directories(folder);
    }

    VTime BuildChain(const VAprinfo&, const VLiveRideDescr&, std::size_t) override
    {
        return VTime(std::int64_t(TIME_STAMP));
    }
    void PutFrame(const VLiveParameter&) override {}
    void FinishFragment() override {}
    void ReleaseHeld() override {}
    bool KeepHeld(const VSectionTail&) override { return true; }
    void CloseRecording() override {}
    std::wstring GetFragmentFolder() const override { return FromFsPath(folder); }
    std::wstring GetFragmentBaseName(std::size_t fragment) const override
    {
        return L"path" + std::to_wstring(fragment);
    }
    std::int64_t GetFragmentStartTime(std::size_t) const override { return TIME_STAMP; }
    void RewriteIds(const VHostInfo&) override {}
    std::vector<boost::shared_ptr<VBasicOverstep>> GetNewOversteps() override { return {}; }
    std::vector<boost::shared_ptr<VBasicOverstep>> GetNewExpressOversteps() override { return {}; }
    std::vector<boost::shared_ptr<VLiveKmData>> GetNewKmData() override { return {}; }
    std::vector<VLiveZazor> GetNewGaps() override { return {}; }
    void ClearNew() override {}

private:
    fs::path folder;
};

struct VRideFigures
{
    bool done = false;
    VRideKind kind = VRideKind::PROGRAM;
    double km = 0;
    std::size_t workers = 0;
    std::size_t expected = 0;
    std::size_t put = 0;
    std::size_t missing = 0;
    std::size_t doubled = 0;
    double framesPerSecond = 0;
    double seconds = 0;
    double idleSeconds = 0;
    double processCpu = 0;
    double rideThreadCpu = 0;
    double putSeconds = 0;
    double collectSeconds = 0;
    double sectionSeconds = 0;
    std::size_t peakKb = 0;
    // The resident set when the ride started (the trip's a-priori information, the program).
    std::size_t startKb = 0;
    // The most samples the collector held, as the ride thread reported them.
    std::size_t mostQueued = 0;
    // The largest resident set seen in each tenth of the ride's frames.
    std::array<std::size_t, 10> tenthKb{};
    std::size_t tapeKms = 0;
    std::size_t kmMessages = 0;
    std::size_t overstepMessages = 0;
    std::size_t gapMessages = 0;
    std::size_t notices = 0;
    // The same frames decoded from memory in the ride's process before the ride.
    double decodeFramesPerSecond = 0;
    double decodeFramesPerCpuSecond = 0;
    // The coordinate packets the benchmark's receiver took, and those of the short packet's size.
    std::size_t answers = 0;
    std::size_t shortAnswers = 0;
};

// Applies the work to every figure in turn: how a ride's process hands them to the benchmark.
template <class Work>
void EachField(VRideFigures& f, Work work)
{
    auto kind = static_cast<std::size_t>(f.kind);
    work(kind);
    f.kind = static_cast<VRideKind>(kind);
    work(f.km), work(f.workers), work(f.expected), work(f.put), work(f.missing), work(f.doubled);
    work(f.framesPerSecond), work(f.seconds), work(f.idleSeconds), work(f.processCpu), work(f.rideThreadCpu);
    work(f.putSeconds), work(f.collectSeconds), work(f.sectionSeconds), work(f.peakKb), work(f.startKb);
    work(f.mostQueued), work(f.tapeKms), work(f.kmMessages), work(f.overstepMessages), work(f.gapMessages);
    work(f.notices), work(f.decodeFramesPerSecond), work(f.decodeFramesPerCpuSecond);
    for (std::size_t& kb : f.tenthKb)
        work(kb);
}

std::vector<VRideFigures>& Figures()
{
    static std::vector<VRideFigures> figures;
    return figures;
}

// What a ride takes of the files the benchmark prepared.
struct VSetUp
{
    // The scratch home of the run: the program's folders, the trips, the spooler.
    fs::path home;
    int senderCpu = -1;
    std::size_t frameCount = 0;
    // Per repeat of the trip: the path counter's and the clock's steps (s).
    double dppStep = 0;
    double timeStep = 0;
    VSyntheticTripSpec spec = RecalculationTripSpec(TRIP_LENGTH, TRIP_SEED, VRecalculationChannels::ALL);
    VAprinfo aprinfo;
    VSituation situation;
};

VSetUp& SetUp()
{
    static VSetUp setUp;
    return setUp;
}

fs::path TripFile()
{
    return SetUp().home / "trip.t6f";
}

fs::path LongTripFile()
{
    return SetUp().home / "long.t6f";
}

fs::path FramesFile()
{
    return SetUp().home / "frames.bin";
}

// A trip of the layout of the trip but `repeats` times as long, its curves those of the trip laid
// once per repeat, so that the frames of the trip sent again with rising coordinates run over its
// a-priori information as over the trip's. Only the coordinates are written beside the blocks.
VSyntheticTripSpec RepeatedSpec(const VSyntheticTripSpec& spec, std::size_t repeats)
{
    VSyntheticTripSpec longSpec = RecalculationTripSpec(spec.length * double(repeats), TRIP_SEED);
    longSpec.curves.clear();
    for (std::size_t k = 0; k < repeats; ++k)
        for (VSyntheticCurve curve : spec.curves)
        {
            curve.start += spec.length * double(k);
            longSpec.curves.push_back(curve);
        }
    longSpec.defects.clear();
    longSpec.codes = {ABS_COORD};
    return longSpec;
}

// The trip, its frames as the measuring computer sends them and, with --long, the long trip.
void PrepareFiles()
{
    const VSetUp& s = SetUp();
    WriteSyntheticTrip(FromFsPath(TripFile()), s.spec);
    const std::unique_ptr<VDataSet> dataSet = OpenRecalculationTrip(FromFsPath(TripFile()), s.spec);
    if (dataSet->GetMoveDirection() != 1)
        throw std::runtime_error("the trip does not run along the kilometres");
    std::ofstream out(FramesFile(), std::ios::binary);
    for (std::size_t i = 0; i < dataSet->GetFrameCount(); ++i)
        out.write(reinterpret_cast<const char*>(
                      dataSet->BuildInmFrame(i, 0, TIME_STAMP, 0, syntheticFrameStep).GetBytes()),
                  VInmFrame::SIZE);
    if (!out)
        throw std::runtime_error("the frames file was not written");
    if (Arguments().longRide)
        WriteSyntheticTrip(FromFsPath(LongTripFile()), RepeatedSpec(s.spec, LONG_REPEATS));
}

// A 32-bit field of a frame of the frames file.
double ReadField(std::ifstream& in, std::size_t frame, std::size_t offset)
{
    std::uint32_t value = 0;
    in.seekg(std::streamoff(frame * VInmFrame::SIZE + offset));
    in.read(reinterpret_cast<char*>(&value), sizeof value);
    return double(value);
}

// The ride's process: the situation and a-priori information of the trip (or of the long trip),
// and the steps of the counter and the clock from one repeat to the next: they go on from the
// last frame as from one frame to the next.
void LoadTrip(std::size_t repeats)
{
    VSetUp& s = SetUp();
    {
        const std::unique_ptr<VDataSet> dataSet = OpenRecalculationTrip(FromFsPath(TripFile()), s.spec);
        s.aprinfo = dataSet->GetAprinfo();
        s.situation = RecalculationSituation(*dataSet);
    }
    if (repeats > 1)
    {
        VDataSet dataSet;
        if (!dataSet.Open(VFileName(FromFsPath(LongTripFile())), 1) || !dataSet.Load(APRINFO))
            throw std::runtime_error("the long trip does not open");
        CompleteRecalculationAprinfo(dataSet.GetAprinfo(), RepeatedSpec(s.spec, repeats));
        s.aprinfo = dataSet.GetAprinfo();
    }
    std::ifstream in(FramesFile(), std::ios::binary);
    s.frameCount = std::size_t(fs::file_size(FramesFile()) / VInmFrame::SIZE);
    if (s.frameCount < 2)
        throw std::runtime_error("the frames file holds no trip");
    const std::size_t last = s.frameCount - 1;
    const double dppSpan = ReadField(in, last, VInmFrame::DPP_OFFSET) - ReadField(in, 0, VInmFrame::DPP_OFFSET);
    s.dppStep = dppSpan + dppSpan / double(last);
    s.timeStep = ReadField(in, last, VInmFrame::RIDE_TIME_OFFSET) - ReadField(in, 0, VInmFrame::RIDE_TIME_OFFSET) + 1;
    if (!in)
        throw std::runtime_error("the frames file cannot be read");
}

std::shared_ptr<VLiveRideDescr> RideOver(const VAprinfo& aprinfo, double length)
{
    const double start = SetUp().spec.startCoordinate;
    return MakeRide({MakeRouteFragment(aprinfo, aprinfo.GetRealCoord(start), aprinfo.GetRealCoord(start + length))});
}

// Every stage of the input and main chains on, the rail-profile requests off.
std::vector<std::unique_ptr<VScopedDetectOption>> EveryStageOn()
{
    std::vector<std::unique_ptr<VScopedDetectOption>> set;
    for (const wchar_t* key :
         {L"ZAZOR_CORRUPT_DETECTION", L"USE_ZAZOR_LEFT", L"USE_ZAZOR_RIGHT", L"USE_MAG_ZAZOR_LEFT",
          L"USE_MAG_ZAZOR_RIGHT", L"USE_RAIL_LENGTH_LEFT", L"USE_RAIL_LENGTH_RIGHT", L"USE_BUTT_STRAP_LEFT",
          L"USE_BUTT_STRAP_RIGHT", L"ENABLE_COORDINATES_CORRECTION", L"USE_TRASH_FILTER", L"GPS_TIME_INTERPOLATION",
          L"VERIFY_TIME", L"USE_GRADIENT", L"USE_RICH_LEFT", L"USE_RICH_RIGHT", L"USE_CURV", L"USE_LEVEL",
          L"SAVE_CORRECTED_COORDINATE"})
        set.push_back(std::make_unique<VScopedDetectOption>(key, L"Да"));
    set.push_back(std::make_unique<VScopedDetectOption>(L"JOINT_CALCULATOR", L"Нет"));
    set.push_back(std::make_unique<VScopedDetectOption>(L"REQUEST_PPR_DATA", L"Нет"));
    return set;
}

VRideFigures Ride(VRideKind kind, std::size_t repeats, std::size_t workers, std::uint16_t answerPort)
{
    const VSetUp& s = SetUp();
    const VAprinfo& aprinfo = s.aprinfo;
    const VNormOptions norms(L"ГН-617");
    const auto options = EveryStageOn();
    VSituation situation = s.situation;
    situation.Update(aprinfo);
    const VScopedCurrentSituation current{situation};

    std::vector<std::string> arguments = {"-c", SENDER, FramesFile().string(), std::to_string(repeats),
                                          std::to_string(s.senderCpu)};
    for (const auto& [offset, kind, step] :
         {std::tuple{VInmFrame::COORDINATE_OFFSET, 'd', TRIP_LENGTH}, std::tuple{VInmFrame::DISTANCE_OFFSET, 'd', TRIP_LENGTH},
          std::tuple{VInmFrame::DISTANCE_FLOAT_OFFSET, 'f', TRIP_LENGTH},
          std::tuple{VInmFrame::DPP_OFFSET, 'I', s.dppStep}, std::tuple{VInmFrame::RIDE_TIME_OFFSET, 'I', s.timeStep}})
        arguments.push_back(std::to_string(offset) + ":" + kind + ":" + std::to_string(step));
    const VPythonPeer sender(arguments, "measuring computer");

    VRideMeter meter;
    std::atomic<std::size_t> tapeKms{0};
    VLiveRideLinks rideLinks;
    rideLinks.makeTapeStage = [&tapeKms](const VTapeStageSettings&) {
        return std::make_unique<VCountingTapeStage>(tapeKms);
    };
    rideLinks.makeGapExtractor = [] {
        auto extractor = std::make_shared<VLiveZazorExtractor>();
        return VGapExtractorLink{extractor, [extractor] { return extractor->TakeGaps(); }};
    };
    rideLinks.workers = workers;
    VLiveRideThreadLinks links;
    links.makeRide = [kind, program = MakeLiveRideFactory(rideLinks), &meter](const std::wstring& spooler,
                                                                                const std::wstring& inm) {
        return std::make_unique<VMeteredRide>(
            kind == VRideKind::PATH ? std::make_unique<VEmptyRide>(spooler) : program(spooler, inm), meter);
    };
    links.receiver.host = L"127.0.0.1";
    links.receiver.port = sender.GetPort();
    // The program's coordinate server, refreshed by the ride at every frame.
    VLiveCoordServerSettings serverSettings;
    serverSettings.address = L"127.0.0.1";
    serverSettings.port = 0;
    VLiveCoordServer server(serverSettings);
    server.vpsTexts.Set({L"1", L"1"});
    if (!server.Start())
        throw std::runtime_error("the coordinate server did not start");
    links.coordServer = &server;
    VLiveRideSettings settings;
    // One coordinate packet a frame to the benchmark's receiver.
    settings.receivers[0] = L"127.0.0.1";
    settings.receiverPort = answerPort;
    settings.sensorCoord = false;
    settings.startFromButton = false;
    settings.startKms = false;
    settings.autoStartConfirmCoord = false;
    // No marker changes the route section: the ride is one section.
    settings.chrouteButton = 5;
    const fs::path spooler = s.home / "spooler";

    VRideFigures figures;
    figures.kind = kind;
    figures.km = TRIP_LENGTH * double(repeats) / 1000;
    figures.workers = workers;
    figures.expected = s.frameCount * repeats;
    auto take = [&](VLiveRideControl& control) {
        for (const VLiveMessageData& message : control.TakeMessages())
        {
            figures.kmMessages += message.kind == VLiveMessageData::KIND_KM;
            figures.overstepMessages += message.kind == VLiveMessageData::KIND_OVERSTEP;
            figures.gapMessages += message.kind == VLiveMessageData::KIND_GAP;
        }
        figures.notices += LiveNotices().TakeAll().size();
        figures.mostQueued = std::max(figures.mostQueued, std::size_t(std::max(0, control.queueLength.Get())));
        // The resident set along the ride, in tenths of its frames.
        const std::size_t tenth = std::min<std::size_t>(9, meter.put.load(std::memory_order_relaxed) * 10 / figures.expected);
        std::size_t& most = figures.tenthKb[tenth];
        most = std::max(most, StatusKb("VmRSS:"));
    };
    ResetPeakResidentSet();
    figures.startKb = StatusKb("VmRSS:");
    {
        VLiveRideControl control(FromFsPath(spooler), VLiveRideThread(links), settings);
        if (!control.StartRide(RideOver(aprinfo, TRIP_LENGTH * double(repeats))))
            throw std::runtime_error("the ride did not start");
        const auto deadline = std::chrono::steady_clock::now() + RIDE_DEADLINE;
        while (meter.put.load(std::memory_order_acquire) < figures.expected &&
               std::chrono::steady_clock::now() < deadline)
        {
            std::this_thread::sleep_for(DRAIN_PERIOD);
            take(control);
            const std::int64_t last = meter.lastPutNs.load(std::memory_order_relaxed);
            const bool nearEnd = meter.put.load(std::memory_order_relaxed) + HELD_AT_END >= figures.expected;
            const auto idle = std::chrono::steady_clock::now().time_since_epoch() -
                              std::chrono::steady_clock::duration(last);
            if (last != 0 && idle > (nearEnd ? std::chrono::steady_clock::duration(IDLE_END)
                                             : std::chrono::steady_clock::duration(STALLED)))
                break;
        }
        control.RequestStop();
        WaitUntil([&] {
            take(control);
            return control.decodingFinished.Get();
        }, std::chrono::minutes(2));
        control.StopRide();
        take(control);
        figures.peakKb = StatusKb("VmHWM:");
    }
    figures.put = meter.put.load();
    figures.missing = meter.missing + (figures.expected - std::min(figures.expected, meter.next));
    figures.doubled = meter.doubled;
    figures.seconds = Seconds(meter.last - meter.first) - meter.idleSeconds;
    figures.idleSeconds = meter.idleSeconds;
    figures.framesPerSecond = double(figures.put) / figures.seconds;
    figures.processCpu = meter.processCpuLast - meter.processCpuFirst;
    figures.rideThreadCpu = meter.threadCpuLast - meter.threadCpuFirst;
    figures.putSeconds = meter.putSeconds;
    figures.collectSeconds = meter.collectSeconds;
    figures.sectionSeconds = meter.sectionSeconds;
    figures.tapeKms = tapeKms.load();
    figures.done = true;
    fs::remove_all(spooler);
    return figures;
}

// The processors of the run: the sender's, the ride path's process's (-1 with fewer than two).
struct VProcessors
{
    int sender = -1;
    int ride = -1;
};

VProcessors& Processors()
{
    static VProcessors processors;
    return processors;
}

// The on-board receiver of the coordinate packets, in the benchmark's process so that it takes
// nothing of the ride's processor: a thread counts the packets as they come. While a ride runs it
// polls without sleeping, so that no packet has to wake it: on the car the packets leave by the
// network adapter, and waking a reader is no part of the ride's cost.
class VAnswerCounter
{
public:
    VAnswerCounter()
    {
        // Room for the packets of a few milliseconds of a fast ride while this thread is late.
        listener.SetReceiveBufferSize(4 << 20);
        thread = std::thread([this] { Count(); });
    }
    ~VAnswerCounter()
    {
        stop = true;
        thread.join();
    }

    std::uint16_t GetPort() const { return listener.GetPort(); }
    void SetRiding(bool on) { riding = on; }
    // The packets since the last call and those of the short packet's size, once none came for a
    // while.
    std::pair<std::size_t, std::size_t> Take()
    {
        WaitUntil([&] { return std::chrono::steady_clock::now() - LastArrival() > ANSWERS_SETTLED; },
                  std::chrono::seconds(5));
        return {packets.exchange(0), shortPackets.exchange(0)};
    }

private:
    static constexpr auto ANSWERS_SETTLED = std::chrono::milliseconds(200);

    std::chrono::steady_clock::time_point LastArrival() const
    {
        return std::chrono::steady_clock::time_point(std::chrono::steady_clock::duration(lastArrival.load()));
    }

    void Count()
    {
        const std::size_t shortSize = ExchangePacket().GetSendSize(false);
        while (!stop)
            if (const std::optional<VDatagram> datagram =
                    listener.Receive(std::chrono::milliseconds(riding ? 0 : 100)))
            {
                ++packets;
                shortPackets += datagram->bytes.size() == shortSize;
                lastArrival = std::chrono::steady_clock::now().time_since_epoch().count();
            }
    }

    VUdpListener listener;
    std::atomic<bool> stop{false};
    std::atomic<bool> riding{false};
    std::atomic<std::size_t> packets{0};
    std::atomic<std::size_t> shortPackets{0};
    std::atomic<std::chrono::steady_clock::rep> lastArrival{0};
    std::thread thread;
};

VAnswerCounter& Answers()
{
    static VAnswerCounter answers;
    return answers;
}

// The ride in a process of its own, so that its peak resident set is its own: the figures it
// printed, with the coordinate packets the benchmark's receiver took.
VRideFigures RideInProcess(VRideKind kind, std::size_t repeats, std::size_t workers)
{
    Answers().Take();
    const int rideCpu = kind == VRideKind::PATH ? Processors().ride : -1;
    const std::string command = Arguments().wrapper + " '" + fs::read_symlink("/proc/self/exe").string() +
                                "' --ride=" + KindName(kind) + "," + std::to_string(repeats) + "," +
                                std::to_string(workers) + "," + std::to_string(Processors().sender) + "," +
                                std::to_string(rideCpu) + "," + std::to_string(Answers().GetPort());
    FILE* pipe = popen(command.c_str(), "r");
    if (!pipe)
        throw std::runtime_error("the ride's process did not start");
    Answers().SetRiding(true);
    std::string output;
    char buffer[4096];
    for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;)
        output.append(buffer, n);
    const int status = pclose(pipe);
    Answers().SetRiding(false);
    const std::size_t at = output.rfind(FIGURES);
    if (at == std::string::npos)
        throw std::runtime_error("the ride's process gave no figures (status " + std::to_string(status) +
                                 "): " + output.substr(0, 2000));
    std::istringstream in(output.substr(at + std::strlen(FIGURES)));
    VRideFigures figures;
    EachField(figures, [&](auto& field) { in >> field; });
    if (!in)
        throw std::runtime_error("the ride's figures cannot be read");
    std::tie(figures.answers, figures.shortAnswers) = Answers().Take();
    figures.done = true;
    return figures;
}

void BM_Ride(benchmark::State& state, VRideKind kind, std::size_t repeats, std::size_t workers)
{
    for (auto _ : state)
    {
        try
        {
            const VRideFigures figures = RideInProcess(kind, repeats, workers);
            Figures().push_back(figures);
            state.SetIterationTime(figures.seconds);
            state.counters["frames_per_s"] = figures.framesPerSecond;
            state.counters["lost"] = double(figures.missing);
            state.counters["peak_rss_mb"] = double(figures.peakKb) / 1024;
            if (kind == VRideKind::PATH)
                state.counters["decoding_frames_per_s"] = figures.decodeFramesPerSecond;
        }
        catch (const std::exception& error)
        {
            state.SkipWithError(error.what());
            break;
        }
    }
}

void Register()
{
    std::vector<std::size_t> repeats = {1};
    if (Arguments().longRide)
        repeats.push_back(LONG_REPEATS);
    for (const std::size_t r : repeats)
    {
        const std::string km = std::to_string(std::size_t(TRIP_LENGTH / 1000) * r) + "km";
        benchmark::RegisterBenchmark(("BM_Ride/path/" + km).c_str(), BM_Ride, VRideKind::PATH, r, std::size_t(1))
            ->Iterations(1)
            ->Unit(benchmark::kSecond)
            ->UseManualTime();
        // On one thread for scale, and on the workers the program runs.
        for (const std::size_t workers : {std::size_t(1), LIVE_CHAIN_WORKERS})
        {
            const std::string name = "BM_Ride/program/" + km + "/workers:" + std::to_string(workers);
            benchmark::RegisterBenchmark(name.c_str(), BM_Ride, VRideKind::PROGRAM, r, workers)
                ->Iterations(1)
                ->Unit(benchmark::kSecond)
                ->UseManualTime();
        }
    }
}

// The sender takes the last processor the process may use and the ride path's process the one
// before it; the benchmark's process (the packets' receiver) and the program's rides the others.
VProcessors ShareProcessors()
{
    VProcessors processors;
    cpu_set_t allowed;
    CPU_ZERO(&allowed);
    if (sched_getaffinity(0, sizeof allowed, &allowed) != 0 || CPU_COUNT(&allowed) < 2)
        return processors;
    std::vector<int> cpus;
    for (int cpu = 0; cpu < CPU_SETSIZE; ++cpu)
        if (CPU_ISSET(cpu, &allowed))
            cpus.push_back(cpu);
    processors.sender = cpus.back();
    processors.ride = cpus[cpus.size() - 2];
    CPU_CLR(processors.sender, &allowed);
    if (cpus.size() > 2)
        CPU_CLR(processors.ride, &allowed);
    if (sched_setaffinity(0, sizeof allowed, &allowed) != 0)
        return {};
    return processors;
}

// The ride's process keeps to its one processor, before it starts any thread.
void KeepToProcessor(int cpu)
{
    if (cpu < 0)
        return;
    cpu_set_t one;
    CPU_ZERO(&one);
    CPU_SET(cpu, &one);
    if (sched_setaffinity(0, sizeof one, &one) != 0)
        throw std::runtime_error("the ride's process cannot keep to processor " + std::to_string(cpu));
}

// "--long", "--wrap=" and "--ride=" taken out of the arguments before the benchmark library reads them.
void TakeArguments(int& argc, char** argv)
{
    int kept = 1;
    for (int i = 1; i < argc; ++i)
    {
        const std::string argument = argv[i];
        if (argument == "--long")
            Arguments().longRide = true;
        else if (argument.starts_with("--wrap="))
            Arguments().wrapper = argument.substr(7);
        else if (argument.starts_with("--ride="))
        {
            VArguments& a = Arguments();
            a.ride = true;
            std::istringstream in(argument.substr(7));
            std::string kind;
            std::getline(in, kind, ',');
            a.kind = kind == KindName(VRideKind::PATH) ? VRideKind::PATH : VRideKind::PROGRAM;
            char comma = 0;
            in >> a.repeats >> comma >> a.workers >> comma >> a.senderCpu >> comma >> a.rideCpu >> comma >>
                a.answerPort;
        }
        else
            argv[kept++] = argv[i];
    }
    argc = kept;
}

// The frames a second a ride must reach.
double Target(const VRideFigures& f)
{
    return f.kind == VRideKind::PATH ? 200000 : 50000;
}

std::string Title(const VRideFigures& f)
{
    std::ostringstream title;
    title << f.km << " km, ";
    if (f.kind == VRideKind::PATH)
        title << "ride path";
    else
        title << f.workers << " worker(s)";
    return title.str();
}

void Print(const VRideFigures& f)
{
    const bool path = f.kind == VRideKind::PATH;
    const double other = f.processCpu - f.rideThreadCpu;
    const double rest = f.rideThreadCpu - f.putSeconds - f.collectSeconds;
    auto share = [&](double seconds) { return std::to_string(int(100 * seconds / f.processCpu + 0.5)) + " %"; };
    std::cout << Title(f) << ": " << f.framesPerSecond << " frames/s (target " << Target(f) << ") over " << f.seconds
              << " s (and " << f.idleSeconds << " s waiting for the ride's end), " << f.put << " of " << f.expected
              << " frames, lost " << f.missing << ", doubled " << f.doubled << "; " << double(f.put) / f.processCpu
              << " frames a processor second; peak RSS " << f.peakKb / 1024 << " MB (" << f.startKb / 1024
              << " MB at the start)\n"
              << "  decoding the same frames from memory: " << f.decodeFramesPerSecond << " frames/s, "
              << f.decodeFramesPerCpuSecond << " frames a processor second; the ride at "
              << 100 * f.framesPerSecond / f.decodeFramesPerSecond << " % of it by wall time, "
              << 100 * (double(f.put) / f.processCpu) / f.decodeFramesPerCpuSecond << " % by processor time\n"
              << "  processor " << f.processCpu << " s: ride's PutFrame ("
              << (path ? "the meter only" : "stages, composites, recording") << ") " << share(f.putSeconds)
              << ", result collection " << share(f.collectSeconds)
              << ", rest of the ride thread (collector, binder, locating, packets, coordinate server's refresh, "
                 "messages) "
              << share(rest) << ", other threads (receiver and decoding, coordinate server"
              << (f.workers > 1 ? ", workers" : "") << ") " << share(other) << "; section build and finish "
              << f.sectionSeconds << " s\n"
              << "  coordinate packets received " << f.answers << " (" << f.shortAnswers << " of the short size)";
    if (!path)
        std::cout << ", kilometres to the tapes " << f.tapeKms << ", messages: kilometres " << f.kmMessages
                  << ", oversteps " << f.overstepMessages << ", gaps " << f.gapMessages;
    std::cout << "; error boxes " << f.notices << "; most samples queued in the collector " << f.mostQueued << '\n'
              << "  resident set by tenths of the ride, MB:";
    for (const std::size_t kb : f.tenthKb)
        std::cout << ' ' << kb / 1024;
    std::cout << '\n';
}

// The ride's process: the ride, and its figures on the standard output.
int RideProcess()
{
    KeepToProcessor(Arguments().rideCpu);
    SetUp().home = std::getenv("HOME");
    SetUp().senderCpu = Arguments().senderCpu;
    LoadTrip(Arguments().repeats);
    // The baseline on the ride's processor: the frames of the ride decoded from memory.
    std::ifstream in(FramesFile(), std::ios::binary);
    const std::string frames{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    const std::size_t count = SetUp().frameCount;
    const VDecodeRun decoding = DecodeFromMemory(count, count * Arguments().repeats, [&](std::size_t i) {
        return reinterpret_cast<const std::uint8_t*>(frames.data()) + i * VInmFrame::SIZE;
    });
    VRideFigures figures = Ride(Arguments().kind, Arguments().repeats, Arguments().workers, Arguments().answerPort);
    figures.decodeFramesPerSecond = decoding.FramesPerSecond();
    figures.decodeFramesPerCpuSecond = decoding.FramesPerProcessorSecond();
    std::cout << FIGURES << std::setprecision(17);
    EachField(figures, [](const auto& field) { std::cout << field << ' '; });
    std::cout << std::endl;
    return EXIT_SUCCESS;
}

} // namespace

int main(int argc, char** argv)
{
    TakeArguments(argc, argv);
    // The program's folders in a scratch home (a ride's process has its benchmark's), before
    // anything takes them, with the side-track stages on.
    std::optional<VScratchFolder> home;
    if (!Arguments().ride)
    {
        home.emplace();
        setenv("HOME", home->GetPath().c_str(), 1);
    }
    VSingleton<VDetectOptions>::Instance().SetLoaded(true);
    InstallDetectTables();
    if (Arguments().ride)
        return RideProcess();
    SetUp().home = home->GetPath();
    fs::create_directories(fs::path(DebugSettingsPath(".debug")).parent_path());
    std::ofstream(DebugSettingsPath(".debug")) << "DETECT_SIDEWAYS = 1\n";
    Processors() = ShareProcessors();
    SetUp().senderCpu = Processors().sender;
    PrepareFiles();
    Register();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    std::cout << "sender on processor " << Processors().sender << ", the ride path's process on processor "
              << Processors().ride << ", load average at the end: ";
    std::cout << std::ifstream("/proc/loadavg").rdbuf();
    bool met = true;
    for (const VRideFigures& f : Figures())
    {
        Print(f);
        // The program's speed is that on its workers; one thread is there for scale.
        met = met && f.missing == 0 && f.doubled == 0 &&
              ((f.kind == VRideKind::PROGRAM && f.workers != LIVE_CHAIN_WORKERS) || f.framesPerSecond >= Target(f));
    }
    for (const VRideFigures& f : Figures())
        for (const VRideFigures& shortRide : Figures())
            if (f.km > TRIP_LENGTH / 1000 && shortRide.km == TRIP_LENGTH / 1000 && shortRide.kind == f.kind &&
                shortRide.workers == f.workers)
            {
                const double growth = double(f.peakKb) / double(shortRide.peakKb) - 1;
                std::cout << Title(f) << ": peak RSS " << growth * 100
                          << " % over the 100 km ride's (target at most 10 %)\n";
                met = met && growth <= 0.10;
            }
    return met ? EXIT_SUCCESS : EXIT_FAILURE;
}
