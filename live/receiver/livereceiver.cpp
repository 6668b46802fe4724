#include "live/receiver/livereceiver.h"

#include "baselib/log/log.h"
#include "baselib/log/recurringstatelog.h"
#include "baselib/text/strlib.h"
#include "live/receiver/framedump.h"
#include "live/receiver/inmreplay.h"
#include "t6flib/debug/debugoption.h"
#include "t6flib/debug/debugtags.h"

#include <boost/asio/buffer.hpp>
#include <boost/asio/connect.hpp>
#include <boost/asio/executor_work_guard.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/steady_timer.hpp>

#include <algorithm>
#include <cstring>
#include <ctime>
#include <functional>
#include <optional>
#include <vector>

using boost::asio::ip::tcp;

namespace {

const std::wstring PREFIX = L"NetworkReceiver: ";

// Bytes taken from the socket at once: 128 frames.
constexpr std::size_t READ_BUFFER_SIZE = 128 * MEASUREMENT_FRAME_SIZE;
// How often a full queue is looked at for room.
constexpr auto QUEUE_POLL = std::chrono::milliseconds(5);

std::wstring ErrorText(const boost::system::error_code& error)
{
    return Utf8ToWString(error.message());
}

// The tail of a line about the full queue: the pauses not logged since the line before.
std::wstring UnloggedPauses(std::uint64_t count)
{
    return count == 0 ? std::wstring() : L"; приостановок после прошлого сообщения: " + std::to_wstring(count);
}

} // namespace

// One run of the network thread: resolves, connects, reads whole frames into the queue, and
// after every failure waits and starts again, until the I/O context is stopped.
class VLiveReceiverASIO::VNetworkRun
{
public:
    explicit VNetworkRun(VLiveReceiverASIO& receiver)
        : receiver(receiver), settings(receiver.settings), socket(*receiver.io), resolver(*receiver.io),
          timer(*receiver.io), buffer(READ_BUFFER_SIZE),
          dump(receiver.settings.dumpLevel, receiver.settings.dumpBacklog, PREFIX),
          pause(settings.reconnectFirst), queueFull(settings.queueFullLogInterval)
    {
        receiver.SetLinkState(LINK_NONE);
        receiver.TakeDecodeSettings(decodeGeneration, decode);
    }

    // The pauses since the last line about them are told when the run ends.
    ~VNetworkRun()
    {
        if (const std::uint64_t unlogged = queueFull.TakeUnlogged())
            VLogStream(LOG_LEVEL_WARN) << PREFIX << L"очередь кадров заполнялась, приём приостанавливался"
                                       << UnloggedPauses(unlogged);
    }

    void Connect()
    {
        ++receiver.connectAttempts;
        resolver.async_resolve(WStringToUtf8(settings.host), std::to_string(settings.port),
                               [this](const boost::system::error_code& error, const tcp::resolver::results_type& found) {
                                   if (error)
                                       Retry(L"адрес " + settings.host + L" не найден", ErrorText(error));
                                   else
                                       boost::asio::async_connect(socket, found,
                                                                  [this](const boost::system::error_code& failure,
                                                                         const tcp::endpoint&) { OnConnect(failure); });
                               });
    }

private:
    void OnConnect(const boost::system::error_code& error)
    {
        if (error)
        {
            Retry(L"нет соединения с " + settings.host + L":" + std::to_wstring(settings.port), ErrorText(error));
            return;
        }
        boost::system::error_code ignored;
        socket.set_option(boost::asio::socket_base::keep_alive(true), ignored);
        socket.set_option(tcp::no_delay(true), ignored);
        VLogStream(LOG_LEVEL_INFO) << PREFIX << L"соединение установлено";
        lastFailure.clear();
        framesThisConnection = 0;
        filled = 0;
        Read();
    }

    // The failure is logged, with the system's reason, when it differs from the one before; a
    // reason that changes between attempts (a lookup that times out under load, then fails) makes
    // no new line. The next attempt follows the pause, which grows with every failure in a row and
    // starts anew once a connection gave frames.
    void Retry(const std::wstring& failure, const std::wstring& reason = std::wstring())
    {
        if (failure != lastFailure)
        {
            VLogStream(LOG_LEVEL_WARN) << PREFIX << failure << (reason.empty() ? L"" : L" (" + reason + L")")
                                       << L"; попытки продолжаются";
            lastFailure = failure;
        }
        boost::system::error_code ignored;
        socket.close(ignored);
        timer.expires_after(pause);
        pause = std::min(pause * 2, settings.reconnectLast);
        timer.async_wait([this](const boost::system::error_code& error) {
            if (!error)
                Connect();
        });
    }

    void Read()
    {
        socket.async_read_some(boost::asio::buffer(buffer.data() + filled, buffer.size() - filled),
                               [this](const boost::system::error_code& error, std::size_t size) {
                                   filled += size;
                                   if (error)
                                       OnReadError(error);
                                   else
                                       Deliver();
                               });
    }

    void OnReadError(const boost::system::error_code& error)
    {
        if (error == boost::asio::error::operation_aborted)
            return;
        if (error == boost::asio::error::eof)
            VLogStream(LOG_LEVEL_INFO) << PREFIX << L"соединение прекращено";
        else
            VLogStream(LOG_LEVEL_ERROR) << PREFIX << ErrorText(error);
        boost::system::error_code ignored;
        socket.close(ignored);
        EndConnection();
    }

    // The whole frames that came with the end of a connection go into the queue, waiting for
    // room as Deliver does; a partial one is dropped. Then the loss is marked after them, so that
    // the ride ends what it holds of the frames before it, and a new connection is attempted.
    void EndConnection()
    {
        if (!QueueBuffered())
        {
            WaitForRoom([this] { EndConnection(); });
            return;
        }
        filled = 0;
        // A connection that gave frames is taken up again at once; one that gave none waits.
        if (framesThisConnection > 0)
        {
            receiver.queue.MarkLoss();
            pause = settings.reconnectFirst;
            lastFailure.clear();
            Connect();
        }
        else
            Retry(L"соединение с " + settings.host + L" закрыто без кадров");
    }

    // Queues the whole frames in the buffer as far as the queue has room, then reads on; a full
    // queue is looked at again until it has room, the socket left unread meanwhile.
    void Deliver()
    {
        if (!QueueBuffered())
        {
            WaitForRoom([this] { Deliver(); });
            return;
        }
        if (queueFull.End())
            VLogStream(LOG_LEVEL_INFO) << PREFIX << L"приём кадров продолжен";
        Read();
    }

    // Queues the whole frames at the buffer's start as far as the queue has room and moves the
    // rest to the start; true when every whole frame went.
    bool QueueBuffered()
    {
        const std::size_t frames = filled / MEASUREMENT_FRAME_SIZE;
        const std::size_t queued = QueueFrames(frames);
        const std::size_t rest = filled - queued * MEASUREMENT_FRAME_SIZE;
        std::memmove(buffer.data(), buffer.data() + queued * MEASUREMENT_FRAME_SIZE, rest);
        filled = rest;
        return queued == frames;
    }

    // The full queue is logged as a pause of the intake, and looked at again after QUEUE_POLL.
    void WaitForRoom(std::function<void()> then)
    {
        if (const std::optional<std::uint64_t> unlogged = queueFull.Begin(VRecurringStateLog::VClock::now()))
            VLogStream(LOG_LEVEL_WARN) << PREFIX << L"очередь кадров заполнена (" << settings.queueLimit
                                       << L"), приём приостановлен" << UnloggedPauses(*unlogged);
        timer.expires_after(QUEUE_POLL);
        timer.async_wait([then = std::move(then)](const boost::system::error_code& error) {
            if (!error)
                then();
        });
    }

    // Decodes and queues up to count frames from the buffer's start, as many as the queue has room
    // for; the number queued. The link state and the dumps are done before the samples are queued,
    // so that whoever sees a sample sees them too. Only this thread appends, so the room can only
    // grow meanwhile.
    std::size_t QueueFrames(std::size_t count)
    {
        const std::size_t n =
            std::min(count, settings.queueLimit - std::min(settings.queueLimit, receiver.queue.Size()));
        if (n == 0)
            return 0;
        receiver.TakeDecodeSettings(decodeGeneration, decode);
        const std::uint8_t sideway = GetSidewayFlag();
        decoded.clear();
        for (std::size_t i = 0; i < n; ++i)
        {
            decode.receiveTime = settings.clock();
            DecodeInmFrame(std::span<const std::uint8_t, MEASUREMENT_FRAME_SIZE>(
                               buffer.data() + i * MEASUREMENT_FRAME_SIZE, MEASUREMENT_FRAME_SIZE),
                           sample, decode);
            sample.onCrossover = sideway;
            decoded.push_back(sample);
        }
        framesThisConnection += n;
        receiver.SetLinkState(sample.versionFlag != 0 ? LINK_HARDWARE : LINK_SIMULATOR);
        if (dump.IsActive())
            dump.Add(buffer.data(), n, receiver.GetDumpFolder());
        receiver.queue.Append([&](VLiveSampleQueue::VSamples& samples) {
            samples.insert(samples.end(), decoded.begin(), decoded.end());
        });
        return n;
    }

    VLiveReceiverASIO& receiver;
    const VLiveReceiverSettings& settings;
    tcp::socket socket;
    tcp::resolver resolver;
    boost::asio::steady_timer timer;
    std::vector<std::uint8_t> buffer;
    std::size_t filled = 0;
    VFrameDump dump;
    // The stream's one sample: its channels keep what the constant check has seen.
    VLiveImportedParameter sample;
    // The samples of one read, decoded before they are queued.
    std::vector<VLiveImportedParameter> decoded;
    VFrameDecodeSettings decode;
    std::uint64_t decodeGeneration = 0;
    std::chrono::milliseconds pause;
    std::wstring lastFailure;
    std::uint64_t framesThisConnection = 0;
    // A ride that lags the sender fills the queue again as soon as it takes from it.
    VRecurringStateLog queueFull;
};

VLiveReceiverASIO::VLiveReceiverASIO() : decodeSettings(VFrameDecodeSettings::Current())
{
    file.Reset();
    VLogStream(LOG_LEVEL_DEBUG) << L"Отладочная опция DUMP_INM = " << DebugOptionValue<debugtags::DUMP_INM>();
}

VLiveReceiverASIO::~VLiveReceiverASIO()
{
    StopReceiving();
}

void VLiveReceiverASIO::SetDumpFolder(const std::wstring& folder)
{
    std::lock_guard lock(folderMutex);
    dumpFolder = folder;
}

std::wstring VLiveReceiverASIO::GetDumpFolder() const
{
    std::lock_guard lock(folderMutex);
    return dumpFolder;
}

void VLiveReceiverASIO::SetDecodeSettings(const VFrameDecodeSettings& newSettings)
{
    std::lock_guard lock(decodeMutex);
    decodeSettings = newSettings;
    ++decodeGeneration;
}

void VLiveReceiverASIO::TakeDecodeSettings(std::uint64_t& generation, VFrameDecodeSettings& target) const
{
    std::lock_guard lock(decodeMutex);
    if (generation == decodeGeneration)
        return;
    const bool clampLogged = target.raCoordClampLogged;
    target = decodeSettings;
    target.raCoordClampLogged = clampLogged;
    generation = decodeGeneration;
}

std::int32_t VLiveReceiverASIO::GetLinkState() const
{
    std::lock_guard lock(stateMutex);
    return linkState;
}

void VLiveReceiverASIO::SetLinkState(std::int32_t state)
{
    std::lock_guard lock(stateMutex);
    linkState = state;
}

bool VLiveReceiverASIO::StartReceiving(const VLiveRideDescr& ride, const VLiveReceiverSettings& newSettings)
{
    StopReceiving();
    io = std::make_unique<boost::asio::io_context>();
    source = ride.dataSource;
    settings = newSettings;
    if (!settings.clock)
        settings.clock = [] { return static_cast<std::uint32_t>(std::time(nullptr)); };
    if (!settings.pause)
        settings.pause = [](std::uint64_t milliseconds, const VGuardedFlag& stop) {
            for (std::uint64_t left = milliseconds; left > 0 && !stop.Get();)
            {
                const std::uint64_t step = std::min<std::uint64_t>(left, POLL_MS);
                SleepMs(int(step));
                left -= step;
            }
        };
    if (source != SOURCE_NETWORK)
    {
        file = ride.inmFile;
        return Start([](basic_thread* self) { static_cast<VLiveReceiverASIO*>(self)->FileThread(); });
    }
    return Start([](basic_thread* self) { static_cast<VLiveReceiverASIO*>(self)->ThreadFunctionNetwork(); });
}

void VLiveReceiverASIO::StopReceiving()
{
    if (io)
        io->stop();
    Stop();
    io.reset();
    pauseToggle.Reset();
    endOfFile.Reset();
}

void VLiveReceiverASIO::ThreadFunctionNetwork()
{
    try
    {
        VNetworkRun run(*this);
        // The loop ends only when StopReceiving stops the context, whatever is pending.
        auto work = boost::asio::make_work_guard(*io);
        started.Set();
        run.Connect();
        io->run();
    }
    catch (const std::exception& error)
    {
        VLogStream(LOG_LEVEL_ERROR) << PREFIX << error.what();
        finished.Set();
    }
}

void VLiveReceiverASIO::FileThread()
{
    try
    {
        VInmReplay replay(file, source, settings);
        if (!replay.Open())
        {
            finished.Set();
            return;
        }
        started.Set();
        std::uint64_t generation = 0;
        VFrameDecodeSettings decode;
        TakeDecodeSettings(generation, decode);
        replay.Run(queue, decode, {stopRequested, pauseToggle, endOfFile}, [this] { return GetDumpFolder(); });
    }
    catch (const std::exception& error)
    {
        VLogStream(LOG_LEVEL_ERROR) << L"FileReceiver: " << error.what();
        finished.Set();
    }
}
