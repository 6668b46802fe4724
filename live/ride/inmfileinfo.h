#pragma once

// What a ride knows of the INM file it replays: the file, its times and size, and the span of its
// decodable frames. The file's reader fills it; the start dialog may narrow the replay's span.

#include "baselib/time/timelib.h"
#include "t6flib/files/filename.h"

#include <cstdint>

struct VLiveInmFileInfo
{
    // The state of Reset.
    VLiveInmFileInfo();
    // The home folder with no name, the time of 0 seconds since 1970 (as local time), the format
    // flag 0, the version -1, the first and last frame all ones, everything else 0.
    void Reset();

    VFileName file;
    // The ride's date and time: the ride time of the last decodable frame when it is at least
    // 10^9 seconds since 1970, else the file's last-write time.
    VTime time;
    // Seconds since 1970; -1 when the file system does not tell.
    std::int64_t creationTime = 0;
    std::int64_t lastWriteTime = 0;
    std::int64_t size = 0;
    // Selects "INMX; " instead of "INM; " in the summary; reading leaves it.
    std::int32_t extendedFormat = 0;
    // The whole version word of the last decodable frame, the hardware flag included.
    std::int32_t version = -1;
    // absCoord of the first and last decodable frame, m.
    double firstCoord = 0;
    double lastCoord = 0;
    std::uint64_t firstFrame = UNKNOWN_FRAME;
    std::uint64_t lastFrame = UNKNOWN_FRAME;
    // Metres per frame.
    double frameStep = 0;
    // The span to replay, m.
    double replayStart = 0;
    double replayEnd = 0;
    std::int32_t firstSpare = 0;
    std::int32_t secondSpare = 0;
    double metresPerPulse = 0;

    static constexpr std::uint64_t UNKNOWN_FRAME = ~std::uint64_t(0);
};
