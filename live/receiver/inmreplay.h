#pragma once

// A ride run from a recorded INM file instead of the measuring computer: the file's information
// for the start dialog, and the replay of its decodable range into the receiver's queue, as fast
// as the ride thread takes the samples (fast replay) or paced by the speed recorded in the frames
// (simulated ride).

#include "live/receiver/framedump.h"
#include "live/receiver/livereceiver.h"

#include <cstddef>
#include <cstdint>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

// The start of the error of a file whose bytes are no INM recording.
inline constexpr const wchar_t* INM_NOT_RECOGNISED = L"Файл не опознан как INM";

// Reads the information of the INM file named in info: times and size, the first and the last
// decodable frame (0 < absCoord < 2e7) with their coordinates, the replay range over them, the
// version word and ride time of the last, metres per pulse and per frame; logs its summary.
// False with info unchanged when the file is missing or unreadable, when it has no decodable
// frame, and when what it holds is no INM recording: a frame version above 9, a mean frame step
// that is not above 0 and at most 10 m, a ride time more than a day after the file's last change
// ("Файл не опознан как INM: " and the reason); then error says why in the user's words.
bool ReadInmInfo(VLiveInmFileInfo& info, std::wstring& error);
bool ReadInmInfo(VLiveInmFileInfo& info);

// The pause after a block of a simulated ride, ms: the time the car needed for the block's path
// (its length, whichever way it runs) at the block's mean speed, timed at 1 m/s when slower, at
// most 60000 (more, and a path or speed that is no number, is logged and cut to 60000).
std::uint64_t SimulatedRidePause(const std::uint8_t* frames, std::size_t count);

// The flags the replay shares with the ride thread.
struct VReplayFlags
{
    const VGuardedFlag& stop;
    VGuardedFlag& pause;
    VGuardedFlag& endOfFile;
};

// One replay of a file's decodable range, on the calling thread.
class VInmReplay
{
public:
    // source: 1 fast replay (blocks of 1024 frames), 2 simulated ride (blocks of 64, paced).
    VInmReplay(const VLiveInmFileInfo& file, std::int32_t source, const VLiveReceiverSettings& settings);

    // Opens the file at the first decodable frame; false, logged, when it does not open or the
    // information names no decodable range.
    bool Open();
    // Reads, decodes and queues block after block, with the pause toggle, the flow control (the
    // queue above the settings' hold keeps the reading) and the simulated ride's pauses, until
    // the range ends (the end-of-file flag set), a read falls short (logged; the flag set too) or
    // the stop flag is seen. The folder function gives the dump folder as it stands.
    void Run(VLiveSampleQueue& queue, VFrameDecodeSettings decode, VReplayFlags flags,
             const std::function<std::wstring()>& folder);

private:
    // The pause toggle and the stop request between blocks: false for a stop.
    bool CheckPause(VReplayFlags& flags);

    const VLiveInmFileInfo& file;
    std::int32_t source;
    const VLiveReceiverSettings& settings;
    std::ifstream input;
    std::vector<std::uint8_t> block;
};
