#pragma once

// The provisional tail of a ride section: the frames the ride has taken but not yet written when
// the car stands. The stages after the first one that holds frames keep their look-ahead while
// the car stands, so those frames would reach the section's buffers only when it moves on; a
// process killed meanwhile would lose them. The tail keeps each frame as it entered the first
// holding stage, in the records the section's buffers take (AppendFrameRecords), and is written
// whole over the last one at each standstill. The recovery of a section left by a killed process
// adds to its buffers the frames of the tail beyond the last frame the buffers hold.
//
// The file "tail" of the section (sectionlayout.h): the 8 bytes "SLXTAIL1", u32 frame record
// size, u32 frame count, the frame records, u32 CRC-32 of all before it; little-endian.
//
// The same list keeps the frames the binder holds for a start point, provisionally bound, in the
// file "held" of the section: appended to while the hold lasts, since a hold may last kilometres.
// The 8 bytes "SLXHELD1", u32 frame record size, then per frame its records and u32 CRC-32 of
// them; a kill may cut the last frame short, the frames before it stay whole.

#include <cstddef>
#include <cstdint>
#include <deque>
#include <optional>
#include <string>

class VLiveParameter;

class VSectionTail
{
public:
    // The size of one frame's records.
    static std::size_t FrameSize();

    void Add(const VLiveParameter& frame);
    // Forgets the frames up to and including the frame number.
    void DropThrough(std::int64_t frame);

    bool IsEmpty() const { return frames.empty(); }
    std::size_t GetCount() const { return frames.size(); }
    // The records of frame i, FrameSize bytes.
    const std::string& GetFrame(std::size_t i) const { return frames.at(i); }
    std::uint32_t GetFrameNumber(std::size_t i) const;
    // The number of the last frame; -1 when there is none.
    std::int64_t GetLastFrame() const;

    // Written whole over the section folder's tail, or not at all (false).
    bool Save(const std::wstring& sectionFolder) const;
    // The tail of the section folder; none when it has no tail, and none with a log line naming
    // the file when the file is damaged or of another frame record size.
    static std::optional<VSectionTail> Load(const std::wstring& sectionFolder);

    // Appends the frames to the section folder's held frames, the file begun anew when fresh;
    // false when they cannot be written, the file then cut back to where it was.
    bool AppendHeld(const std::wstring& sectionFolder, bool fresh) const;
    // The whole frames of the section folder's held frames before the first damaged one (logged
    // with its place); none when it has none, and none with a log line when its header is damaged
    // or of another frame record size.
    static std::optional<VSectionTail> LoadHeld(const std::wstring& sectionFolder);

private:
    std::deque<std::string> frames;
};

// Adds to the per-frame buffers of a section folder left by a killed process the frames beyond
// the last frame they hold, in order, and the "rfid" records of those frames: those of its held
// frames before the tail's first, then those of its tail (bound at the real start point, where a
// held frame is bound only provisionally). Each buffer is cut to the frames all of them hold
// first. Returns the frames added and removes the files they came from once they are added. A
// damaged tail or held file adds nothing of its own (but the whole held frames before a damaged
// one), buffers without frame numbers add nothing; each leaves the buffers as they are, with a
// log line.
std::size_t MergeSectionTail(const std::wstring& sectionFolder);
