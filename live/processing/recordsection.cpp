/*
 * Records one section of the ride as a folder: the constructor writes the description files and
 * opens one buffer file per quantity, and each frame then adds its records. A table built once
 * from a sample frame says where in a frame each per-frame buffer finds its value; PutRecord
 * follows it both for the files and for records collected in memory. Flush pushes the buffers out
 * and drops the tail and held files once their last frame is covered. Finalize flushes and closes
 * everything, after which frames and oversteps are refused with a warning.
 */
#include "live/processing/recordsection.h"

#include "baselib/log/log.h"
#include "baselib/platform/atomicfile.h"
#include "baselib/platform/fspath.h"
#include "baselib/text/strlib.h"
#include "calclib/aprinfo/aprinfo.h"
#include "calclib/dataset/aprinfofile.h"
#include "calclib/frames/liveparameter.h"
#include "calclib/oversteps/overstepanalysis.h"
#include "live/processing/sectionfolders.h"
#include "live/processing/sectiontail.h"
#include "t6flib/multidata/multidata.h"

#include <boost/format.hpp>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <limits>
#include <string_view>
#include <system_error>
#include <vector>

namespace fs = std::filesystem;

namespace {

// The rail-profile channels that have no parameter code in the frame record, by their number in
// the rail-profile block.
std::size_t PprChannelOf(std::int32_t code)
{
    // The result 0 means that the code has no channel listed here; SlotOf then asks the frame
    // itself, so channel 0 of the block cannot be reached this way.
    switch (code)
    {
    case STEP_VERTICAL_LEFT: return 14;
    case STEP_VERTICAL_RIGHT: return 15;
    case STEP_HORIZONTAL_LEFT: return 16;
    case STEP_HORIZONTAL_RIGHT: return 17;
    case NER_SHORT_LEFT: return 18;
    case NER_SHORT_RIGHT: return 19;
    case BALLAST_ARM_LEFT: return 22;
    case BALLAST_ARM_RIGHT: return 23;
    case SLEEPER_BOX_DEPTH_LEFT: return 24;
    case SLEEPER_BOX_DEPTH_RIGHT: return 25;
    case EQUIVALENT_CONICITY: return 30;
    default: return 0;
    }
}

// The float channel of a frame that carries the parameter code.
const VLiveChannelValue& SlotOf(const VLiveParameter& frame, std::int32_t code)
{
    const std::size_t ppr = PprChannelOf(code);
    return ppr != 0 ? frame.ppr.Channel(ppr) : frame.GetFloatChannel(code);
}

// Where a frame keeps the value of a buffer, found once per process from the buffer's name and
// code, so that a frame costs no look-up by name or code: a member of the record kind's type, a
// channel whose value is taken, or a value packed from the frame.
enum class VFrameValue : std::uint8_t
{
    // The record's bytes as the frame holds them.
    FIELD,
    // A channel is an object with more than its value, so its value is asked for with GetValue
    // instead of copying the bytes.
    FLOAT_CHANNEL,
    DOUBLE_CHANNEL,
    // An integer channel as u32.
    INT_CHANNEL,
    // A byte as u32.
    BYTE,
    MARK_CODE,
    // The automatic flags of a mask table's channels.
    MASK,
    // A hand mask: the frame record carries no hand flag of its own, so it stays 0.
    ZERO
};

// A channel's automatic flag and the bit it sets.
struct VMaskSlot
{
    // Of the VLiveChannelValue in the frame whose IsCorrupt is asked.
    std::size_t offset;
    std::uint32_t bit;
};

struct VBufferSource
{
    // Index into SECTION_BUFFERS and equally into the section's own buffer files.
    std::size_t buffer = 0;
    VFrameValue value = VFrameValue::ZERO;
    // Of the member in the frame.
    std::size_t offset = 0;
    // Set only for MASK; points to a table inside the one static VFrameLayout.
    const std::vector<VMaskSlot>* mask = nullptr;
};

// The per-frame buffers and where each takes its value, resolved on a frame the process makes
// once: every frame has the same layout.
class VFrameLayout
{
public:
    static const VFrameLayout& Instance()
    {
        // Built on first use, and only once even when several threads arrive together.
        static const VFrameLayout layout;
        return layout;
    }

    const std::vector<VBufferSource>& GetSources() const { return sources; }

private:
    VFrameLayout()
    {
        corrupt = Slots(CORRUPT_MASK_BITS);
        corruptExt = Slots(CORRUPT_EXT_MASK_BITS);
        // The sources keep the order of SECTION_BUFFERS, which is therefore also the order of the
        // records in AppendFrameRecords.
        for (std::size_t i = 0; i < SECTION_BUFFER_COUNT; ++i)
            if (SECTION_BUFFERS[i].IsPerFrame())
                sources.push_back(Source(i));
    }

    std::size_t Offset(const void* member) const
    {
        // The member must lie inside the probe itself: the distance is applied to other frames, so
        // a reference to something outside the object would give a meaningless offset.
        return static_cast<std::size_t>(static_cast<const std::uint8_t*>(member) -
                                        reinterpret_cast<const std::uint8_t*>(&probe));
    }

    template <std::size_t N>
    std::vector<VMaskSlot> Slots(const std::array<VFlagMaskBit, N>& bits) const
    {
        std::vector<VMaskSlot> slots;
        // Bits that are set by hand only have no flag in the frame and are left out, so they stay
        // 0. Bit number 5 gives the value 32.
        for (const VFlagMaskBit& bit : bits)
            if (!bit.handOnly)
                slots.push_back({Offset(&SlotOf(probe, bit.code)), std::uint32_t(1) << bit.bit});
        return slots;
    }

    VBufferSource Source(std::size_t i) const
    {
        const VSectionBuffer& buffer = SECTION_BUFFERS[i];
        const std::wstring_view name = buffer.name;
        const auto of = [&](VFrameValue value, const void* member) {
            return VBufferSource{i, value, Offset(member), nullptr};
        };
        // The record kind decides first, then the name for plain members, then the trip code.
        // Several branches end in a default, so a new buffer without a case of its own takes that
        // default's value, such as gpsStatus for U16 or startTime for U32.
        switch (buffer.record)
        {
        case VSectionRecord::F64:
            if (name == L"absCoord")
                return of(VFrameValue::FIELD, &probe.absCoord);
            if (name == L"wayPassed")
                return of(VFrameValue::FIELD, &probe.path);
            return of(VFrameValue::DOUBLE_CHANNEL, &probe.GetDoubleChannel(buffer.tripCode));
        case VSectionRecord::F32:
            if (name == L"speed")
                return of(VFrameValue::FIELD, &probe.speed);
            // The index is the distance from SHNL02, so the codes up to SHNR15 must run without
            // gaps in the order of the array: SHNL02 gives 0, the code two above it gives 2.
            if (buffer.tripCode >= SHNL02 && buffer.tripCode <= SHNR15)
                return of(VFrameValue::FLOAT_CHANNEL,
                          &probe.shortIrregularities[std::size_t(buffer.tripCode - SHNL02)]);
            switch (buffer.tripCode)
            {
            case USK_BUKS_X_LEFT: return of(VFrameValue::FLOAT_CHANNEL, &probe.buksXLeft);
            case USK_BUKS_Y_LEFT: return of(VFrameValue::FLOAT_CHANNEL, &probe.buksYLeft);
            case USK_BUKS_Z_LEFT: return of(VFrameValue::FLOAT_CHANNEL, &probe.buksZLeft);
            case USK_BUKS_X_RIGHT: return of(VFrameValue::FLOAT_CHANNEL, &probe.buksXRight);
            case USK_BUKS_Y_RIGHT: return of(VFrameValue::FLOAT_CHANNEL, &probe.buksYRight);
            case USK_BUKS_Z_RIGHT: return of(VFrameValue::FLOAT_CHANNEL, &probe.buksZRight);
            case RKV_LEFT: return of(VFrameValue::FLOAT_CHANNEL, &probe.rkvLeft);
            case RKV_RIGHT: return of(VFrameValue::FLOAT_CHANNEL, &probe.rkvRight);
            case BK_LEFT: return of(VFrameValue::FLOAT_CHANNEL, &probe.bkLeft);
            case BK_RIGHT: return of(VFrameValue::FLOAT_CHANNEL, &probe.bkRight);
            default: return of(VFrameValue::FLOAT_CHANNEL, &SlotOf(probe, buffer.tripCode));
            }
        case VSectionRecord::U16:
            if (name == L"buttons")
                return VBufferSource{i, VFrameValue::MARK_CODE, 0, nullptr};
            return of(VFrameValue::FIELD, &probe.gpsStatus);
        case VSectionRecord::U8: return of(VFrameValue::FIELD, &probe.versionFlag);
        case VSectionRecord::U32:
            if (name == L"frameNumber")
                return of(VFrameValue::FIELD, &probe.frameNumber);
            switch (buffer.tripCode)
            {
            case PPR_FILE_CODE: return of(VFrameValue::INT_CHANNEL, &probe.pprFileCode);
            case PPR_KADR_CODE: return of(VFrameValue::INT_CHANNEL, &probe.pprFrameCode);
            case PPR_DPP: return of(VFrameValue::INT_CHANNEL, &probe.pprDpp);
            case CORRUPT_BLOCK: return VBufferSource{i, VFrameValue::MASK, 0, &corrupt};
            case CORRUPT_EXT_BLOCK: return VBufferSource{i, VFrameValue::MASK, 0, &corruptExt};
            case HAND_CORRUPT_BLOCK:
            case HAND_CORRUPT_EXT_BLOCK: return VBufferSource{i, VFrameValue::ZERO, 0, nullptr};
            case DPP: return of(VFrameValue::FIELD, &probe.dpp);
            case LOCAL_TIME: return of(VFrameValue::FIELD, &probe.receiveTime);
            case RIDE_TIME: return of(VFrameValue::FIELD, &probe.frameTime);
            case RA_SYSCOORD: return of(VFrameValue::FIELD, &probe.raCoord);
            case SIDEWAYS: return of(VFrameValue::BYTE, &probe.onCrossover);
            default: return of(VFrameValue::FIELD, &probe.startTime); // "rideTime"
            }
        case VSectionRecord::OVERSTEP:
        case VSectionRecord::RFID: break;
        }
        return VBufferSource{i, VFrameValue::ZERO, 0, nullptr};
    }

    // Serves only for measuring offsets; its values are never recorded.
    const VLiveParameter probe;
    std::vector<VMaskSlot> corrupt;
    std::vector<VMaskSlot> corruptExt;
    std::vector<VBufferSource> sources;
};

template <class T>
const T& MemberAt(const VLiveParameter& frame, std::size_t offset)
{
    // The cast is unchecked: T must be the type of the member whose offset was measured. Source
    // and PutRecord have to agree on it for each VFrameValue.
    return *reinterpret_cast<const T*>(reinterpret_cast<const std::uint8_t*>(&frame) + offset);
}

std::uint32_t Mask(const VLiveParameter& frame, const std::vector<VMaskSlot>& slots)
{
    // With the flags of bits 0 and 3 set the mask is 9; with no corrupt channel it is 0.
    std::uint32_t mask = 0;
    for (const VMaskSlot& slot : slots)
        if (MemberAt<VLiveChannelValue>(frame, slot.offset).IsCorrupt())
            mask |= slot.bit;
    return mask;
}

// The records of a frame appended to bytes in memory, as a buffer file takes them.
class VRecordBytes
{
public:
    // Keeps a reference, so the string has to outlive the object.
    explicit VRecordBytes(std::string& bytes) : bytes(bytes) {}
    template <std::size_t N>
    void AppendRecord(const void* record)
    {
        bytes.append(static_cast<const char*>(record), N);
    }
    template <class T>
    void Put(T value)
    {
        // Writes as many bytes as the type has, in the machine's own order, so the type passed
        // decides the width of the record.
        AppendRecord<sizeof(T)>(&value);
    }

private:
    std::string& bytes;
};

// The record of the buffer's kind from the frame into its file (a VBufferFile or VRecordBytes).
template <class Out>
void PutRecord(Out& file, const VBufferSource& source, const VLiveParameter& frame)
{
    const auto* at = reinterpret_cast<const std::uint8_t*>(&frame) + source.offset;
    switch (source.value)
    {
    case VFrameValue::FIELD:
        // The width comes from the buffer's record kind and not from the member's type. The two
        // must agree, or the record would cut the member short or take in bytes of its neighbours.
        switch (SECTION_BUFFERS[source.buffer].record)
        {
        case VSectionRecord::F64: file.template AppendRecord<8>(at); return;
        case VSectionRecord::F32:
        case VSectionRecord::U32: file.template AppendRecord<4>(at); return;
        case VSectionRecord::U16: file.template AppendRecord<2>(at); return;
        default: file.template AppendRecord<1>(at); return;
        }
    case VFrameValue::FLOAT_CHANNEL: file.Put(MemberAt<VLiveChannelValue>(frame, source.offset).GetValue()); return;
    case VFrameValue::DOUBLE_CHANNEL:
        file.Put(MemberAt<VConstParamChecker<double>>(frame, source.offset).GetValue());
        return;
    case VFrameValue::INT_CHANNEL:
        file.Put(static_cast<std::uint32_t>(MemberAt<VConstParamChecker<int>>(frame, source.offset).GetValue()));
        return;
    // Widened to four bytes first; copied as a U32 FIELD, the record would take in three bytes
    // beyond the member.
    case VFrameValue::BYTE: file.Put(static_cast<std::uint32_t>(*at)); return;
    case VFrameValue::MARK_CODE: file.Put(frame.marks.flags.ToMarkCode()); return;
    case VFrameValue::MASK: file.Put(Mask(frame, *source.mask)); return;
    case VFrameValue::ZERO: file.Put(std::uint32_t(0)); return;
    }
}

constexpr std::size_t OVERSTEPS = FindSectionBuffer(L"oversteps");
constexpr std::size_t RFID_BUFFER = FindSectionBuffer(L"rfid");

std::array<std::uint8_t, RFID_RECORD_SIZE> RfidRecord(const VLiveParameter& frame)
{
    // Narrowed from 8 to 4 bytes: the path fills the first four bytes of the record and the tag
    // the next four.
    const auto path = static_cast<float>(frame.path);
    std::array<std::uint8_t, RFID_RECORD_SIZE> record;
    std::memcpy(record.data(), &path, 4);
    std::memcpy(record.data() + 4, &frame.rfidTag, 4);
    return record;
}

void CreateFolder(const std::wstring& folder)
{
    std::error_code error;
    // An existing folder is no error. Only the last level is created, so the parent must already
    // be there.
    fs::create_directory(ToFsPath(folder), error);
    if (error)
        throw fs::filesystem_error("create_directory", ToFsPath(folder), error);
}

} // namespace

VRecordSection::VRecordSection(unsigned index, const VAprinfo& aprinfo, const VSectionDescription& description,
                               const VRideIds& ids, const VProgramFolders& folders)
    : index(index), folder(GetSectionFolder(index, folders)), source(description.source)
{
    // The folders come first because the files below go into them. A failure here throws out of
    // the constructor, and the destructor then does not run.
    CreateFolder(folder);
    CreateFolder(VFileName(VFileName(folder, L""), SECTION_GRAPH_FOLDER).GetPath());

    const VFileName aprinfoPath = GetSectionFilePath(folder, SECTION_APRINFO);
    // A failure to save this file or the description is only logged, and the section records all
    // the same.
    if (!SaveAprinfoFile(aprinfo, aprinfoPath))
        VLogStream(LOG_LEVEL_ERROR) << L"Ошибка записи файла " << aprinfoPath.GetPath();

    // The moment of opening is kept apart from the ride's time, which comes from the description.
    const VTime opened(static_cast<std::int64_t>(std::time(nullptr)));
    startTimes.push_back(opened);
    VMultiData descr;
    descr.SetTime(DESCR_FILE_TIME, opened);
    descr.SetTime(DESCR_RIDE_TIME, VTime(static_cast<std::int64_t>(description.rideTime)));
    descr.SetString(DESCR_SOURCE, description.source);
    descr.SetString(DESCR_DFX_PATH, description.dfxName.GetPath());
    descr.SetString(DESCR_CHIEF, description.chief);
    descr.SetString(DESCR_ROAD, description.road);
    descr.SetInt(DESCR_DIR_TYPE, aprinfo.GetLoadMode());
    descr.SetInt(DESCR_TRAIL_TYPE, description.trailType);
    descr.SetInt(DESCR_RIDE_INDEX, index);
    descr.SetString(DESCR_OUTPUT_FOLDER, description.outputFolder);
    const VFileName descrPath = GetSectionFilePath(folder, SECTION_DESCR);
    if (!descr.SaveFile(descrPath))
        VLogStream(LOG_LEVEL_ERROR) << L"Ошибка записи файла " << descrPath.GetPath();
    WriteSectionIds(ids, index, folders);

    // A file that cannot be opened is noted as damaged, and the other buffers go on. MarkDamaged
    // writes into the section folder, which exists by now.
    for (std::size_t i = 0; i < SECTION_BUFFER_COUNT; ++i)
        if (!buffers[i].Open(GetSectionFilePath(folder, SECTION_BUFFERS[i].name).GetFsPath()))
            MarkDamaged(i);
    // From here on the write methods accept data and the destructor finalizes the section.
    open = true;
}

VRecordSection::~VRecordSection()
{
    if (open)
        Finalize();
}

void VRecordSection::WriteFrame(const VLiveParameter& frame)
{
    if (!open)
    {
        VLogStream(LOG_LEVEL_WARN) << L"Попытка пост-записи кадра параметров";
        return;
    }
    // A buffer that is not open gets nothing, so its file may hold fewer records than the others.
    for (const VBufferSource& source : VFrameLayout::Instance().GetSources())
        if (VBufferFile& file = buffers[source.buffer]; file.IsOpen())
            PutRecord(file, source, frame);
    // This file grows only on frames with a tag, so a record's position does not tell its frame;
    // the path inside the record places it.
    if (frame.rfidTag != 0)
    {
        const auto record = RfidRecord(frame);
        Append(RFID_BUFFER, record.data(), record.size());
    }
    // Noted before the flush below, so that the flush counts this frame as well.
    lastWritten = frame.frameNumber;
    // Only frames are counted: an overstep alone does not bring a flush nearer and waits for the
    // next one.
    if (++framesSinceFlush >= FLUSH_FRAMES)
    {
        Flush();
    }
}

void VRecordSection::WriteOverstep(const boost::shared_ptr<VBasicOverstep>& overstep)
{
    if (!open)
    {
        VLogStream(LOG_LEVEL_WARN) << L"Попытка пост-записи кадра отступления";
        return;
    }
    const std::uint32_t type = overstep->GetType();
    // These three types only get an extra debug line; oversteps of every type are recorded.
    if (type == 53 || type == 54 || type == 55)
        VLogStream(LOG_LEVEL_DEBUG) << type << L"@" << overstep->GetWayCoord().km << L"km"
                                    << (boost::wformat(L"%.2f") % overstep->GetWayCoord().m).str() << L"m";
    std::array<std::uint8_t, VOverstepAnalysis::RECORD_SIZE> record;
    VOverstepAnalysis(overstep).ToRecord(record.data());
    Append(OVERSTEPS, record.data(), record.size());
}

void VRecordSection::Write(const std::wstring& name, const void* bytes, std::size_t length)
{
    const std::size_t buffer = FindSectionBuffer(name.c_str());
    // SECTION_BUFFER_COUNT stands for an unknown name, and a closed section gives the same
    // message. The length is not compared with the buffer's record size, so the caller has to pass
    // whole records.
    if (!open || buffer == SECTION_BUFFER_COUNT)
    {
        VLogStream(LOG_LEVEL_ERROR) << L"Отсутствует буфер временного хранения для параметра " << name;
        return;
    }
    Append(buffer, bytes, length);
}

void VRecordSection::Append(std::size_t buffer, const void* bytes, std::size_t length)
{
    if (buffers[buffer].IsOpen())
        buffers[buffer].Append(bytes, length);
}

void VRecordSection::Flush()
{
    // Starts anew whoever calls, so a flush from elsewhere puts off the next one by frame count.
    framesSinceFlush = 0;
    for (std::size_t i = 0; i < SECTION_BUFFER_COUNT; ++i)
        if (buffers[i].IsOpen() && !buffers[i].Flush())
            MarkDamaged(i);
    flushedThrough = lastWritten;
    // A tail that ends at frame 500 stays while the flushes reach frame 480 and goes with the
    // first one that reaches 500. The held file follows the same rule with its own limit.
    if (tailThrough && flushedThrough >= *tailThrough)
        RemoveTail();
    if (heldThrough && flushedThrough >= *heldThrough)
        RemoveHeld();
}

bool VRecordSection::KeepTail(const VSectionTail& tail)
{
    if (!open)
        return false;
    if (!tail.Save(folder))
    {
        VLogStream(LOG_LEVEL_ERROR) << L"Ошибка записи файла " << GetSectionFilePath(folder, SECTION_TAIL).GetPath();
        return false;
    }
    // Set only after the file was written; a failed save leaves the earlier limit as it was.
    tailThrough = tail.GetLastFrame();
    return true;
}

bool VRecordSection::KeepHeld(const VSectionTail& held)
{
    if (!open)
        return false;
    // Nothing to hold counts as success and leaves the file and its limit alone.
    if (held.IsEmpty())
        return true;
    // The second argument is true for the first set since the held file was last removed, and
    // false while an earlier set still waits there.
    if (!held.AppendHeld(folder, !heldThrough))
    {
        VLogStream(LOG_LEVEL_ERROR) << L"Ошибка записи файла " << GetSectionFilePath(folder, SECTION_HELD).GetPath();
        return false;
    }
    // The newest set sets the limit for the whole file, so it stays until a flush reaches that
    // set's last frame.
    heldThrough = held.GetLastFrame();
    return true;
}

void VRecordSection::HandOverHeld()
{
    if (!heldThrough)
        return;
    // The written frames go out before the held file is dropped. The flush may already have
    // removed that file, and a second removal does nothing. No frame numbers are compared here:
    // the caller decides that the held frames are no longer needed.
    Flush();
    RemoveHeld();
}

void VRecordSection::RemoveHeld()
{
    heldThrough.reset();
    // With an error code, remove reports failures there instead of throwing; a missing file does
    // not count as one.
    std::error_code error;
    fs::remove(GetSectionFilePath(folder, SECTION_HELD).GetFsPath(), error);
}

void VRecordSection::RemoveTail()
{
    tailThrough.reset();
    std::error_code error;
    fs::remove(GetSectionFilePath(folder, SECTION_TAIL).GetFsPath(), error);
}

void VRecordSection::MarkDamaged(std::size_t buffer)
{
    // Each buffer is reported once, however many flushes fail after that.
    if (damaged[buffer])
        return;
    damaged[buffer] = true;
    const std::wstring line = std::wstring(SECTION_BUFFERS[buffer].name) + L": " + buffers[buffer].GetFailure();
    VLogStream(LOG_LEVEL_ERROR) << L"Ошибка записи буфера временного хранения " << line;
    // Appended line by line: the file must survive a crash right after.
    const VFileName path = GetSectionFilePath(folder, SECTION_DAMAGED);
    std::error_code error;
    std::string previous;
    if (fs::exists(path.GetFsPath(), error))
    {
        std::ifstream in(path.GetFsPath(), std::ios::binary);
        previous.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    // The lines already there are written back together with the new one, so the entries of other
    // damaged buffers stay.
    const std::string text = previous + WStringToUtf8(line) + "\n";
    WriteFileAtomically(WStringToUtf8(path.GetPath()), text);
}

void VRecordSection::Finalize()
{
    // A second call does nothing, so an explicit call may be followed by the destructor.
    if (!open)
        return;
    Flush();
    for (VBufferFile& buffer : buffers)
        buffer.Close();
    // Nothing is appended to this file: its presence is the mark. It is made only after the
    // buffers are closed, so it does not appear beside files still being written.
    VBufferFile flag;
    flag.Open(GetSectionFilePath(folder, SECTION_FINALIZED).GetFsPath());
    flag.Close();
    // Every frame of the tail and of the held frames is in the buffers now.
    RemoveTail();
    RemoveHeld();
    open = false;
}

void AppendFrameRecords(const VLiveParameter& frame, std::string& bytes)
{
    VRecordBytes out(bytes);
    // The records follow one another without names or lengths, with the tag record at the end, so
    // whoever takes them apart must use the same order.
    for (const VBufferSource& source : VFrameLayout::Instance().GetSources())
        PutRecord(out, source, frame);
    // Added even when the tag is 0, unlike in WriteFrame, so that every frame takes the same
    // number of bytes.
    const auto record = RfidRecord(frame);
    bytes.append(reinterpret_cast<const char*>(record.data()), record.size());
}

std::size_t RecordedSectionFrames(const std::wstring& folder)
{
    // The largest value stands for no file measured yet and becomes 0 at the end.
    std::size_t n = std::numeric_limits<std::size_t>::max();
    for (const VSectionBuffer& buffer : SECTION_BUFFERS)
    {
        if (!buffer.IsPerFrame())
            continue;
        std::error_code error;
        const auto size = fs::file_size(GetSectionFilePath(folder, buffer.name).GetFsPath(), error);
        // The shortest file decides, and whole division drops a cut-off last record: 800 bytes of
        // 8-byte records give 100, 399 bytes of 4-byte records give 99, so the answer is 99. A
        // file whose size cannot be read is passed over.
        if (!error)
            n = std::min<std::size_t>(n, static_cast<std::size_t>(size / buffer.RecordSize()));
    }
    return n == std::numeric_limits<std::size_t>::max() ? 0 : n;
}

std::wstring ReadSectionOutputFolder(const std::wstring& folder)
{
    VMultiData descr;
    // A description that does not load and one without this entry both give an empty string, so
    // the caller cannot tell them apart.
    if (!descr.LoadFile(GetSectionFilePath(folder, SECTION_DESCR)))
        return std::wstring();
    return descr.GetString(DESCR_OUTPUT_FOLDER, std::wstring());
}
