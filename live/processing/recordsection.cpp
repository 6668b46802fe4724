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
#include "t6flib/multidata/multidata.h"

#include <boost/format.hpp>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <system_error>

namespace fs = std::filesystem;

namespace {

// The rail-profile channels that have no parameter code in the frame record, by their number in
// the rail-profile block.
std::size_t PprChannelOf(std::int32_t code)
{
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

// The automatic (corrupt) or hand flags of the table's channels as a mask. The frame record
// carries no hand flag of its own, so the hand masks stay 0.
template <std::size_t N>
std::uint32_t Mask(const VLiveParameter& frame, const std::array<VFlagMaskBit, N>& bits, bool hand)
{
    std::uint32_t mask = 0;
    if (hand)
        return mask;
    for (const VFlagMaskBit& bit : bits)
        if (!bit.handOnly && SlotOf(frame, bit.code).IsCorrupt())
            mask |= std::uint32_t(1) << bit.bit;
    return mask;
}

// The per-frame value of a buffer, as its record.
struct VFrameRecord
{
    std::array<std::uint8_t, 8> bytes;

    template <class T>
    static VFrameRecord Of(T value)
    {
        VFrameRecord record{};
        std::memcpy(record.bytes.data(), &value, sizeof(T));
        return record;
    }
};

VFrameRecord FrameRecord(const VLiveParameter& frame, const VSectionBuffer& buffer)
{
    const std::wstring_view name = buffer.name;
    switch (buffer.record)
    {
    case VSectionRecord::F64:
        if (name == L"absCoord")
            return VFrameRecord::Of(frame.absCoord);
        if (name == L"wayPassed")
            return VFrameRecord::Of(frame.path);
        return VFrameRecord::Of(frame.GetDoubleChannel(buffer.tripCode).GetValue());
    case VSectionRecord::F32:
        if (name == L"speed")
            return VFrameRecord::Of(frame.speed);
        if (buffer.tripCode >= SHNL02 && buffer.tripCode <= SHNR15)
            return VFrameRecord::Of(frame.shortIrregularities[std::size_t(buffer.tripCode - SHNL02)].GetValue());
        switch (buffer.tripCode)
        {
        case USK_BUKS_X_LEFT: return VFrameRecord::Of(frame.buksXLeft.GetValue());
        case USK_BUKS_Y_LEFT: return VFrameRecord::Of(frame.buksYLeft.GetValue());
        case USK_BUKS_Z_LEFT: return VFrameRecord::Of(frame.buksZLeft.GetValue());
        case USK_BUKS_X_RIGHT: return VFrameRecord::Of(frame.buksXRight.GetValue());
        case USK_BUKS_Y_RIGHT: return VFrameRecord::Of(frame.buksYRight.GetValue());
        case USK_BUKS_Z_RIGHT: return VFrameRecord::Of(frame.buksZRight.GetValue());
        case RKV_LEFT: return VFrameRecord::Of(frame.rkvLeft.GetValue());
        case RKV_RIGHT: return VFrameRecord::Of(frame.rkvRight.GetValue());
        case BK_LEFT: return VFrameRecord::Of(frame.bkLeft.GetValue());
        case BK_RIGHT: return VFrameRecord::Of(frame.bkRight.GetValue());
        default: return VFrameRecord::Of(SlotOf(frame, buffer.tripCode).GetValue());
        }
    case VSectionRecord::U16:
        return VFrameRecord::Of(name == L"buttons" ? frame.marks.flags.ToMarkCode() : frame.gpsStatus);
    case VSectionRecord::U8: return VFrameRecord::Of(frame.versionFlag);
    case VSectionRecord::U32:
        switch (buffer.tripCode)
        {
        case PPR_FILE_CODE: return VFrameRecord::Of(static_cast<std::uint32_t>(frame.pprFileCode.GetValue()));
        case PPR_KADR_CODE: return VFrameRecord::Of(static_cast<std::uint32_t>(frame.pprFrameCode.GetValue()));
        case PPR_DPP: return VFrameRecord::Of(static_cast<std::uint32_t>(frame.pprDpp.GetValue()));
        case CORRUPT_BLOCK: return VFrameRecord::Of(Mask(frame, CORRUPT_MASK_BITS, false));
        case HAND_CORRUPT_BLOCK: return VFrameRecord::Of(Mask(frame, CORRUPT_MASK_BITS, true));
        case CORRUPT_EXT_BLOCK: return VFrameRecord::Of(Mask(frame, CORRUPT_EXT_MASK_BITS, false));
        case HAND_CORRUPT_EXT_BLOCK: return VFrameRecord::Of(Mask(frame, CORRUPT_EXT_MASK_BITS, true));
        case DPP: return VFrameRecord::Of(frame.dpp);
        case LOCAL_TIME: return VFrameRecord::Of(frame.receiveTime);
        case RIDE_TIME: return VFrameRecord::Of(frame.frameTime);
        case RA_SYSCOORD: return VFrameRecord::Of(frame.raCoord);
        case SIDEWAYS: return VFrameRecord::Of(static_cast<std::uint32_t>(frame.onCrossover));
        default: return VFrameRecord::Of(frame.startTime); // "rideTime"
        }
    case VSectionRecord::OVERSTEP:
    case VSectionRecord::RFID: break;
    }
    return VFrameRecord{};
}

constexpr std::size_t OVERSTEPS = FindSectionBuffer(L"oversteps");
constexpr std::size_t RFID_BUFFER = FindSectionBuffer(L"rfid");

void CreateFolder(const std::wstring& folder)
{
    std::error_code error;
    fs::create_directory(ToFsPath(folder), error);
    if (error)
        throw fs::filesystem_error("create_directory", ToFsPath(folder), error);
}

} // namespace

VRecordSection::VRecordSection(unsigned index, const VAprinfo& aprinfo, const VSectionDescription& description,
                               const VRideIds& ids, const VProgramFolders& folders)
    : index(index), folder(GetSectionFolder(index, folders)), source(description.source)
{
    CreateFolder(folder);
    CreateFolder(VFileName(VFileName(folder, L""), SECTION_GRAPH_FOLDER).GetPath());

    const VFileName aprinfoPath = GetSectionFilePath(folder, SECTION_APRINFO);
    if (!SaveAprinfoFile(aprinfo, aprinfoPath))
        VLogStream(LOG_LEVEL_ERROR) << L"Ошибка записи файла " << aprinfoPath.GetPath();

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

    for (std::size_t i = 0; i < SECTION_BUFFER_COUNT; ++i)
        if (!buffers[i].Open(GetSectionFilePath(folder, SECTION_BUFFERS[i].name).GetFsPath()))
            MarkDamaged(i);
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
    for (std::size_t i = 0; i < SECTION_BUFFER_COUNT; ++i)
        if (SECTION_BUFFERS[i].IsPerFrame())
            Append(i, FrameRecord(frame, SECTION_BUFFERS[i]).bytes.data(), SECTION_BUFFERS[i].RecordSize());
    if (frame.rfidTag != 0)
    {
        const auto path = static_cast<float>(frame.path);
        std::array<std::uint8_t, 8> record;
        std::memcpy(record.data(), &path, 4);
        std::memcpy(record.data() + 4, &frame.rfidTag, 4);
        Append(RFID_BUFFER, record.data(), record.size());
    }
    if (++framesSinceFlush >= FLUSH_FRAMES)
    {
        FlushAll();
        framesSinceFlush = 0;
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

void VRecordSection::FlushAll()
{
    for (std::size_t i = 0; i < SECTION_BUFFER_COUNT; ++i)
        if (buffers[i].IsOpen() && !buffers[i].Flush())
            MarkDamaged(i);
}

void VRecordSection::MarkDamaged(std::size_t buffer)
{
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
    const std::string text = previous + WStringToUtf8(line) + "\n";
    WriteFileAtomically(WStringToUtf8(path.GetPath()), text);
}

void VRecordSection::Finalize()
{
    if (!open)
        return;
    FlushAll();
    for (VBufferFile& buffer : buffers)
        buffer.Close();
    VBufferFile flag;
    flag.Open(GetSectionFilePath(folder, SECTION_FINALIZED).GetFsPath());
    flag.Close();
    open = false;
}

std::wstring ReadSectionOutputFolder(const std::wstring& folder)
{
    VMultiData descr;
    if (!descr.LoadFile(GetSectionFilePath(folder, SECTION_DESCR)))
        return std::wstring();
    return descr.GetString(DESCR_OUTPUT_FOLDER, std::wstring());
}
