#pragma once

// The first stage of a route section's input chain while the ride asks the rail-profile system
// for its data (REQUEST_PPR_DATA): the rail-profile server keeps per recorded rail-profile file
// arrays of values (short irregularities, rail steps, ballast shoulder, sleeper-box filling,
// gaps, rail temperature, equivalent conicity), and every frame names its rail-profile file and
// the frame within it. The stage holds the consecutive frames of one file, fetches that file's
// arrays once and writes each frame's values into its rail-profile block before the frames go on.

#include "baselib/dataflow/dataflow.h"
#include "calclib/frames/liveparameter.h"
#include "calclib/imagesource/pprdataclient.h"

#include <boost/shared_ptr.hpp>

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <functional>

// The bound of all the exchanges of one file together: the ride thread waits for them, and a
// slow server must not hold it for a step bound per channel while the receiver's queue grows.
inline constexpr std::chrono::milliseconds PPR_GROUP_TIMEOUT{1000};

// The values are read in pieces, so that a count the peer does not honour costs no more memory
// than what it sent.
inline constexpr std::size_t PPR_ANSWER_PIECE = 65536;

// A channel answer: the byte count from the length reader (which refuses a count past 64 MiB),
// then the values through the reader (which fills the whole buffer or throws) in pieces of at most
// PPR_ANSWER_PIECE bytes, returned as little-endian f32, trailing bytes past a multiple of 4
// ignored. A count of 0 throws std::runtime_error "Нет данных ППР" with its source location before
// anything more is read.
std::deque<float> ReadPprChannelAnswer(const std::function<std::uint32_t()>& readLength,
                                       const std::function<void(void*, std::size_t)>& read);

// One channel of a rail-profile file from the server over the client: the request {file code, 0,
// channel}, then the answer as ReadPprChannelAnswer reads it, each step within the client's
// LIVE_TIMEOUT and by the deadline. An unconnected client gives no values at once. Any failure
// (the client's, the answer's refusals, "Превышено время ожидания данных ППР" for a step that
// failed once the deadline had passed) closes the connection, since the stream may be out of
// step, is logged at level 1 with its source location and gives no values.
std::deque<float> ReadPprChannelFloat(VPprDataClient& client, std::uint16_t channel, std::int32_t fileCode,
                                      std::chrono::steady_clock::time_point deadline);

class VParameterSourcePPR
    : public VDataProcessor<boost::shared_ptr<VLiveParameter>, boost::shared_ptr<VLiveParameter>>
{
public:
    using VFramePtr = boost::shared_ptr<VLiveParameter>;

    // Connects to PPR_SERVER_ADDRESS:PPR_SERVER_PORT of the calculation options. A failure is
    // logged at level 1 and leaves the stage unconnected for its life: the frames then pass at once
    // without rail-profile values.
    VParameterSourcePPR();
    VParameterSourcePPR(const VParameterSourcePPR&) = delete;
    VParameterSourcePPR& operator=(const VParameterSourcePPR&) = delete;
    // Logs "VParameterSourcePPR: Необработанные данные..." when frames are still held or queued.
    ~VParameterSourcePPR() override;

    // Connected: a frame of another file than the held ones completes their group first, then the
    // frame is held. Unconnected (from the start or after a failed exchange): the held frames and
    // the frame go on as they are.
    void Put(const VFramePtr& frame) override;
    // Completes the held group.
    void Flush() override;

    bool IsConnected() const { return client.IsConnected(); }
    // The frames of the current group.
    std::size_t GetHeldCount() const { return pending.size(); }

private:
    // Fetches the arrays of the held frames' file, writes the values and releases the frames.
    void FillGroup();
    void ReleasePending();

    VStageQueue<VFramePtr> pending;
    VPprDataClient client;
};
