#pragma once

#include "baselib/time/timelib.h"
#include "live/processing/bufferfile.h"
#include "live/processing/sectionlayout.h"
#include "t6flib/files/filename.h"
#include "t6flib/files/programfolders.h"

#include <boost/shared_ptr.hpp>

#include <array>
#include <cstdint>
#include <ctime>
#include <optional>
#include <string>
#include <vector>

class VAprinfo;
class VBasicOverstep;
class VLiveParameter;
class VSectionTail;
struct VRideIds;

// What a section header holds besides its index and opening time.
struct VSectionDescription
{
    std::wstring source;
    std::wstring chief;
    std::wstring road;
    VFileName dfxName;
    std::time_t rideTime = 0;
    std::int64_t trailType = 0;
    // The output folder of the route fragment; the section's trip file is written there.
    std::wstring outputFolder;
};

// The output folder a section folder's "descr" names; empty when it names none or cannot be
// read (a section of an earlier version, one killed before its header was written).
std::wstring ReadSectionOutputFolder(const std::wstring& folder);

// The frames every per-frame buffer of a section folder holds: the smallest whole-record count of
// those present (0 when none is).
std::size_t RecordedSectionFrames(const std::wstring& folder);

// The size of the "rfid" record a frame with a tag adds.
inline constexpr std::size_t RFID_RECORD_SIZE = SectionRecordSize(VSectionRecord::RFID);

// A frame as the section's buffers would take it: the record of every per-frame buffer in the
// order of SECTION_BUFFERS, then its "rfid" record (a tag of 0 when the frame has none), appended
// to bytes.
void AppendFrameRecords(const VLiveParameter& frame, std::string& bytes);

// The recording of one route fragment of a ride: the folder "live.<pid>.<index>" with its
// header files and a buffer file for every recorded value (sectionlayout.h). Open from its
// construction until Finalize; a closed section refuses records with a log line.
//
// A buffer that cannot be opened or written is logged once at level 1 and named in the file
// "damaged" of the section; the other buffers go on.
class VRecordSection
{
public:
    // Creates the folder with its subfolder "graph" (a failure throws the file-system error of
    // "create_directory"), writes "aprInfo", "descr" and "ids" and opens every buffer.
    VRecordSection(unsigned index, const VAprinfo& aprinfo, const VSectionDescription& description,
                   const VRideIds& ids, const VProgramFolders& folders = VProgramFolders::Instance());
    ~VRecordSection();
    VRecordSection(const VRecordSection&) = delete;
    VRecordSection& operator=(const VRecordSection&) = delete;

    // One record to every per-frame buffer and, for a frame with an RFID tag, one to "rfid";
    // every buffer reaches its file after each 100th frame.
    void WriteFrame(const VLiveParameter& frame);
    // The stored record of the overstep to "oversteps".
    void WriteOverstep(const boost::shared_ptr<VBasicOverstep>& overstep);
    // Appends to the buffer of the name; a name that is no open buffer logs at level 1.
    void Write(const std::wstring& name, const void* bytes, std::size_t length);
    // Every buffer to its file now: the frames since the last 100th wait no longer. A tail or
    // held frames whose last frame is on disk then are removed.
    void Flush();
    // The tail written whole over the last one, kept until its last frame reaches the buffers or
    // the section is closed; false, logged, when it cannot be written or the section is closed.
    bool KeepTail(const VSectionTail& tail);
    // Appends the frames the binder holds for the start point to the section's held frames, begun
    // anew when it has none; kept until a frame at least as late as their last reaches the
    // buffers or the section is closed. False, logged, when they cannot be written or the section
    // is closed.
    bool KeepHeld(const VSectionTail& held);
    // A newer section took the frames held: the frames written reach the files (the held frames
    // may hold them), then the held frames go.
    void HandOverHeld();
    // The number of the last frame that reached the files; -1 before the first.
    std::int64_t GetFlushedFrame() const { return flushedThrough; }
    // Writes "flag_finalized", closes every buffer and removes the tail and the held frames.
    void Finalize();

    bool IsOpen() const { return open; }
    unsigned GetIndex() const { return index; }
    const std::wstring& GetFolder() const { return folder; }
    const std::wstring& GetSource() const { return source; }
    const std::vector<VTime>& GetStartTimes() const { return startTimes; }

    // Frames written between two flushes.
    static constexpr int FLUSH_FRAMES = 100;

private:
    void Append(std::size_t buffer, const void* bytes, std::size_t length);
    // Logs the buffer's failure once and names it in "damaged".
    void MarkDamaged(std::size_t buffer);
    void RemoveTail();
    void RemoveHeld();

    unsigned index;
    std::wstring folder;
    std::wstring source;
    std::vector<VTime> startTimes;
    std::array<VBufferFile, SECTION_BUFFER_COUNT> buffers;
    std::array<bool, SECTION_BUFFER_COUNT> damaged{};
    bool open = false;
    int framesSinceFlush = 0;
    std::int64_t lastWritten = -1;
    std::int64_t flushedThrough = -1;
    // The last frame of the tail on disk, while there is one.
    std::optional<std::int64_t> tailThrough;
    // The same of the held frames.
    std::optional<std::int64_t> heldThrough;
};
