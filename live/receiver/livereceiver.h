#pragma once

// The measurement input of a ride: the TCP client of the measuring computer, or the replay of an
// INM file, on the receiver's own worker thread. Every frame is decoded (DecodeInmFrame, one
// sample per stream, so that the constant check sees the whole stream) and a copy queued for the
// ride thread, exactly as sent: the measure collector judges doubled, missing and odd frames.
//
// The network side reconnects after every failure with a growing pause (refused, unreachable and
// unresolvable hosts alike), logging once per change of state; TCP keepalive notices a peer that
// vanished. A connection lost after it gave frames is marked in the queue after its last whole
// frame (VLiveSampleQueue::MarkLoss), so that the ride ends what it holds before it takes the
// frames of the next connection. At the queue's bound it stops reading the socket, so that TCP holds the measuring
// computer back, and reads on once there is room: no frame is dropped. A ride that lags the
// sender fills the queue again at once: that is logged once an interval, the times counted.

#include "calclib/frames/framedecoder.h"
#include "live/receiver/samplequeue.h"
#include "live/ride/ridedescr.h"
#include "live/settings/sidewayflag.h"
#include "live/threads/basicthread.h"

#include <boost/asio/io_context.hpp>

#include <atomic>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>

// What a receiver run is given: the settings of the live program as the ride thread read them.
struct VLiveReceiverSettings
{
    // The measuring computer (the Sensor setting) and its service.
    std::wstring host;
    unsigned short port = 12345;
    // The pause before the first new attempt after a failure, doubled at every further failure
    // up to the last.
    std::chrono::milliseconds reconnectFirst{1000};
    std::chrono::milliseconds reconnectLast{5000};
    // Samples queued at most: five minutes of frames at 333 a second.
    std::size_t queueLimit = 100000;
    // A full queue is logged the first time, and then at most once this interval with the number
    // of the times in between.
    std::chrono::milliseconds queueFullLogInterval{60000};
    // The replay reads on only while the queue holds at most this many samples.
    std::size_t replayHold = 1024;
    // DUMP_INM as the caller read it: 1 the text dump, 2 the raw one too.
    std::int32_t dumpLevel = 0;
    // Frames kept for the dumps until the dump folder is known.
    std::size_t dumpBacklog = 10000;
    // The simulated ride's pause after a block, ms; returns early once the stop flag is set. The
    // default sleeps in steps of at most POLL_MS.
    std::function<void(std::uint64_t milliseconds, const VGuardedFlag& stop)> pause;
    // The clock for the local time of each sample, seconds since 1970; the default is the system's.
    std::function<std::uint32_t()> clock;
};

class VLiveReceiverASIO : public threads::basic_thread
{
public:
    // Data sources of a ride.
    enum VSource : std::int32_t
    {
        SOURCE_NETWORK = 0,
        SOURCE_FAST_REPLAY = 1,
        SOURCE_SIMULATED_RIDE = 2
    };
    // Link states: no frame yet since the start; the last frame carried the hardware flag; it did not.
    enum VLinkState : std::int32_t
    {
        LINK_NONE = 0,
        LINK_HARDWARE = 1,
        LINK_SIMULATOR = 2
    };

    // Decodes with the process's settings until SetDecodeSettings.
    VLiveReceiverASIO();
    ~VLiveReceiverASIO() override;

    // The ride's output folder, once known; the dumps open in it.
    void SetDumpFolder(const std::wstring& folder);
    std::wstring GetDumpFolder() const;
    // The decoding settings, taken anew by the caller when the option set is reloaded; a running
    // stream takes them at its next block.
    void SetDecodeSettings(const VFrameDecodeSettings& settings);

    // Starts, by the ride's data source, the network client of the settings' host or the replay
    // of the ride's INM file over its decodable range (source 1 as fast as the queue is taken, 2
    // paced as the car ran). Stops a run still going first. True when the worker reported
    // started; a replay whose file does not open reports finished and gives false.
    bool StartReceiving(const VLiveRideDescr& ride, const VLiveReceiverSettings& settings);
    // Returns within a bounded time whatever the worker does (connecting, reading, waiting for
    // room in the queue, pausing); then clears the pause toggle and the end-of-file flag. The
    // queue keeps what it holds.
    void StopReceiving();

    VLiveSampleQueue& GetQueue() { return queue; }
    std::int32_t GetLinkState() const;
    std::int32_t GetSource() const { return source; }
    // Connection attempts of the network client since the receiver was made.
    std::uint64_t GetConnectAttempts() const { return connectAttempts; }

    // Set by the ride thread to pause the replay, and again to continue it.
    VGuardedFlag pauseToggle;
    // Set by the replay when the file is exhausted.
    VGuardedFlag endOfFile;

private:
    class VNetworkRun;

    void ThreadFunctionNetwork();
    void FileThread();
    void SetLinkState(std::int32_t state);
    // The decoding settings when they were set since the generation given: into target, the
    // stream's own state kept, and the generation moved on.
    void TakeDecodeSettings(std::uint64_t& generation, VFrameDecodeSettings& target) const;

    mutable std::mutex folderMutex;
    std::wstring dumpFolder;
    mutable std::mutex decodeMutex;
    VFrameDecodeSettings decodeSettings;
    // Counts the settings given; 0 is none taken yet.
    std::uint64_t decodeGeneration = 1;
    std::int32_t source = -1;
    mutable std::mutex stateMutex;
    std::int32_t linkState = LINK_NONE;
    VLiveSampleQueue queue;
    std::atomic<std::uint64_t> connectAttempts{0};
    VLiveInmFileInfo file;
    VLiveReceiverSettings settings;
    // Each network run has a context of its own: a stopped context keeps the handlers of the run's
    // aborted operations, and run again they would act on the objects of the run before.
    std::unique_ptr<boost::asio::io_context> io;
};
