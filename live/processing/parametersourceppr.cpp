#include "live/processing/parametersourceppr.h"

#include "baselib/core/exception.h"
#include "baselib/log/log.h"
#include "baselib/text/strlib.h"
#include "t6flib/coords/tracktexts.h"

#include <boost/endian/conversion.hpp>

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <exception>
#include <stdexcept>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

// A quantity the server keeps per rail: its two channels and the slots (rail-profile block
// channels) of the frame's left and right rail.
struct VChannelPair
{
    std::uint16_t first;
    std::uint16_t second;
    std::size_t leftSlot;
    std::size_t rightSlot;
    // The gaps are whole millimetres.
    bool rounded;
};

// In the order the channels are asked for. The slots are those the recording reads as
// pprImpulse, pprStepVert, pprStepHor, pprBallastArm, pprSleeperBox, pprZazor and pprTemp.
constexpr std::array<VChannelPair, 7> PAIRS{{
    {1024, 1027, 18, 19, false},
    {1025, 1028, 14, 15, false},
    {1026, 1029, 16, 17, false},
    {1034, 1036, 22, 23, false},
    {1035, 1037, 24, 25, false},
    {1050, 1051, 26, 27, true},
    {1053, 1054, 28, 29, false},
}};
// Equivalent conicity, one channel for the track (pprEquivCon).
constexpr std::uint16_t CONICITY_CHANNEL = 1052;
constexpr std::size_t CONICITY_SLOT = 30;

// A fetched array and the slot it fills.
struct VChannelValues
{
    std::size_t slot;
    bool rounded;
    std::deque<float> values;
};

// Runs one step of the client's exchange; a step that fails once the deadline has passed failed
// by it, whatever the client's own text.
template <class Step>
auto RunStep(Clock::time_point deadline, Step step)
{
    try
    {
        return step();
    }
    catch (const std::runtime_error&)
    {
        if (Clock::now() >= deadline)
            throw RUNTIME_ERROR("Превышено время ожидания данных ППР");
        throw;
    }
}

} // namespace

std::deque<float> ReadPprChannelAnswer(const std::function<std::uint32_t()>& readLength,
                                       const std::function<void(void*, std::size_t)>& read)
{
    const std::uint32_t length = readLength();
    if (length == 0)
        throw RUNTIME_ERROR("Нет данных ППР");
    std::vector<unsigned char> bytes;
    while (bytes.size() < length)
    {
        const std::size_t at = bytes.size();
        bytes.resize(at + std::min<std::size_t>(PPR_ANSWER_PIECE, length - at));
        read(bytes.data() + at, bytes.size() - at);
    }
    std::deque<float> values;
    for (std::size_t at = 0; at + 4 <= bytes.size(); at += 4)
        values.push_back(std::bit_cast<float>(boost::endian::load_little_u32(bytes.data() + at)));
    return values;
}

std::deque<float> ReadPprChannelFloat(VPprDataClient& client, std::uint16_t channel, std::int32_t fileCode,
                                      std::chrono::steady_clock::time_point deadline)
{
    if (!client.IsConnected())
        return {};
    client.SetDeadline(deadline);
    try
    {
        RunStep(deadline, [&] { client.SendRequest(channel, fileCode, 0); });
        return ReadPprChannelAnswer([&] { return RunStep(deadline, [&] { return client.ReadAnswerLength(); }); },
                                    [&](void* data, std::size_t size) {
                                        RunStep(deadline, [&] { client.ReadAnswer(data, size); });
                                    });
    }
    catch (const std::exception& error)
    {
        client.Close();
        VLogStream(LOG_LEVEL_ERROR) << Utf8ToWString(error.what());
    }
    return {};
}

VParameterSourcePPR::VParameterSourcePPR()
{
    try
    {
        client.Connect();
    }
    catch (const std::exception& error)
    {
        VLogStream(LOG_LEVEL_ERROR) << Utf8ToWString(error.what());
    }
}

VParameterSourcePPR::~VParameterSourcePPR()
{
    if (!pending.empty() || !outputQueue.empty())
        VLogStream(LOG_LEVEL_ERROR) << L"VParameterSourcePPR: Необработанные данные...";
}

void VParameterSourcePPR::Put(const VFramePtr& frame)
{
    if (IsConnected())
    {
        if (!pending.empty() && frame->pprFileCode.GetValue() != pending.back()->pprFileCode.GetValue())
            FillGroup();
        pending.push_back(frame);
        return;
    }
    ReleasePending();
    outputQueue.push_back(frame);
}

void VParameterSourcePPR::Flush()
{
    if (!pending.empty())
        FillGroup();
}

void VParameterSourcePPR::ReleasePending()
{
    for (; !pending.empty(); pending.pop_front())
        outputQueue.push_back(pending.front());
}

void VParameterSourcePPR::FillGroup()
{
    const VLiveParameter& first = *pending.front();
    const VLiveParameter& last = *pending.back();
    const std::int32_t fileCode = last.pprFileCode.GetValue();
    const int coordGrowth = last.absCoord > first.absCoord ? 1 : -1;
    const int travel = last.speed < 0 ? -1 : 1;
    // The server keeps its rails by its own sides: they are the track's unless exactly one of
    // the coordinate growth and the direction of travel is reversed.
    const bool leftFromSecond = OrientBySides(-1, coordGrowth, travel) == -1;
    const bool rightFromFirst = OrientBySides(1, coordGrowth, travel) == 1;

    const Clock::time_point deadline = Clock::now() + PPR_GROUP_TIMEOUT;
    std::vector<VChannelValues> arrays;
    for (const VChannelPair& pair : PAIRS)
    {
        arrays.push_back({pair.leftSlot, pair.rounded,
                          ReadPprChannelFloat(client, leftFromSecond ? pair.second : pair.first, fileCode, deadline)});
        arrays.push_back({pair.rightSlot, pair.rounded,
                          ReadPprChannelFloat(client, rightFromFirst ? pair.first : pair.second, fileCode, deadline)});
    }
    arrays.push_back({CONICITY_SLOT, false, ReadPprChannelFloat(client, CONICITY_CHANNEL, fileCode, deadline)});

    for (const VFramePtr& frame : pending)
    {
        const auto k = static_cast<std::uint32_t>(frame->pprFrameCode.GetValue());
        for (const VChannelValues& array : arrays)
        {
            if (array.values.size() <= k)
                continue;
            const float value = array.values[k];
            frame->ppr.Channel(array.slot).Set(array.rounded ? std::round(value) : value, false);
        }
    }
    ReleasePending();
}
