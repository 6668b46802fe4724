#include "live/processing/sectiontail.h"

#include "baselib/log/log.h"
#include "baselib/platform/fspath.h"
#include "baselib/platform/atomicfile.h"
#include "baselib/text/strlib.h"
#include "live/processing/recordsection.h"
#include "live/processing/sectionfolders.h"
#include "live/processing/sectionlayout.h"

#include <boost/crc.hpp>
#include <boost/format.hpp>

#include <array>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <limits>
#include <optional>
#include <vector>

namespace fs = std::filesystem;

namespace {

constexpr char MAGIC[] = "SLXTAIL1";
constexpr char HELD_MAGIC[] = "SLXHELD1";
constexpr std::size_t MAGIC_SIZE = sizeof(MAGIC) - 1;
constexpr std::size_t HEADER_SIZE = MAGIC_SIZE + 8;
constexpr std::size_t HELD_HEADER_SIZE = MAGIC_SIZE + 4;
constexpr std::size_t CRC_SIZE = 4;
constexpr std::size_t FRAME_NUMBER_BUFFER = FindSectionBuffer(L"frameNumber");
constexpr std::size_t RFID_BUFFER = FindSectionBuffer(L"rfid");

// Where a buffer's record lies in a frame's records.
constexpr std::size_t OffsetInFrame(std::size_t buffer)
{
    std::size_t offset = 0;
    for (std::size_t i = 0; i < buffer; ++i)
        if (SECTION_BUFFERS[i].IsPerFrame())
            offset += SECTION_BUFFERS[i].RecordSize();
    return offset;
}

constexpr std::size_t PerFrameSize()
{
    return OffsetInFrame(SECTION_BUFFER_COUNT);
}

template <class T>
T ValueAt(const std::string& bytes, std::size_t offset)
{
    T value;
    std::memcpy(&value, bytes.data() + offset, sizeof(T));
    return value;
}

template <class T>
void AppendValue(std::string& bytes, T value)
{
    bytes.append(reinterpret_cast<const char*>(&value), sizeof(T));
}

std::uint32_t Checksum(const std::string& bytes, std::size_t size, std::size_t from = 0)
{
    boost::crc_32_type crc;
    crc.process_bytes(bytes.data() + from, size);
    return crc.checksum();
}

// The file of the section that the recovery leaves unused, and why; format takes the file's path
// and the reason.
void RefuseFile(const std::wstring& folder, const wchar_t* file, const wchar_t* format, const wchar_t* reason)
{
    VLogStream(LOG_LEVEL_ERROR) << (boost::wformat(format) % GetSectionFilePath(folder, file).GetPath() % reason).str();
}

void RefuseHeld(const std::wstring& folder, const wchar_t* reason)
{
    RefuseFile(folder, SECTION_HELD, L"Удержанные кадры участка %1% не используются: %2%", reason);
}

void Refuse(const std::wstring& folder, const wchar_t* reason)
{
    RefuseFile(folder, SECTION_TAIL, L"Хвост участка %1% не используется: %2%", reason);
}

// The whole bytes of a file; none when it is absent, none with a log line when it cannot be read.
std::optional<std::string> ReadWhole(const fs::path& path, const std::function<void(const wchar_t*)>& refuse)
{
    std::error_code missing;
    if (!fs::exists(path, missing))
        return std::nullopt;
    std::ifstream in(path, std::ios::binary);
    std::string bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    if (!in.eof() && in.fail())
    {
        refuse(L"файл не читается");
        return std::nullopt;
    }
    return bytes;
}

// The frame number of the last of `frames` records of the section's "frameNumber"; none when the
// buffer does not hold it.
std::optional<std::uint32_t> LastRecordedFrame(const std::wstring& folder, std::size_t frames)
{
    std::ifstream in(GetSectionFilePath(folder, SECTION_BUFFERS[FRAME_NUMBER_BUFFER].name).GetFsPath(),
                     std::ios::binary);
    std::uint32_t number = 0;
    in.seekg(static_cast<std::streamoff>((frames - 1) * sizeof(number)));
    if (!in.read(reinterpret_cast<char*>(&number), sizeof(number)))
        return std::nullopt;
    return number;
}

bool AppendToFile(const fs::path& path, const std::string& bytes)
{
    std::ofstream out(path, std::ios::binary | std::ios::app);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    out.flush();
    return static_cast<bool>(out);
}

fs::path BufferPath(const std::wstring& folder, std::size_t buffer)
{
    return GetSectionFilePath(folder, SECTION_BUFFERS[buffer].name).GetFsPath();
}

// Cuts the per-frame buffers present to `recorded` frames and "rfid" to `rfidSize` bytes.
bool CutBuffers(const std::wstring& folder, std::size_t recorded, std::uintmax_t rfidSize)
{
    bool cut = true;
    for (std::size_t b = 0; b < SECTION_BUFFER_COUNT; ++b)
    {
        const VSectionBuffer& buffer = SECTION_BUFFERS[b];
        std::error_code error;
        if (!fs::exists(BufferPath(folder, b), error) || (!buffer.IsPerFrame() && b != RFID_BUFFER))
            continue;
        fs::resize_file(BufferPath(folder, b), buffer.IsPerFrame() ? recorded * buffer.RecordSize() : rfidSize, error);
        cut = cut && !error;
    }
    return cut;
}

// The frames' records appended to the buffers present, cut to `recorded` frames first; false, with
// the buffers cut back and a log line, when one cannot be written.
bool AppendFrames(const std::wstring& folder, const std::vector<const std::string*>& frames, std::size_t recorded)
{
    std::error_code error;
    const std::uintmax_t rfidSize = fs::exists(BufferPath(folder, RFID_BUFFER), error)
                                        ? fs::file_size(BufferPath(folder, RFID_BUFFER), error)
                                        : 0;
    // A buffer the kill left a flush ahead of the others would give those frames twice.
    bool written = !error && CutBuffers(folder, recorded, rfidSize);
    for (std::size_t b = 0; written && b < SECTION_BUFFER_COUNT; ++b)
    {
        const VSectionBuffer& buffer = SECTION_BUFFERS[b];
        if (!fs::exists(BufferPath(folder, b), error))
            continue;
        std::string added;
        if (buffer.IsPerFrame())
            for (const std::string* frame : frames)
                added.append(*frame, OffsetInFrame(b), buffer.RecordSize());
        else if (b == RFID_BUFFER)
            for (const std::string* frame : frames)
                if (ValueAt<std::uint32_t>(*frame, PerFrameSize() + 4) != 0)
                    added.append(*frame, PerFrameSize(), RFID_RECORD_SIZE);
        if (!added.empty() && !AppendToFile(BufferPath(folder, b), added))
        {
            VLogStream(LOG_LEVEL_ERROR) << L"Ошибка записи файла " << FromFsPath(BufferPath(folder, b));
            written = false;
        }
    }
    // Cut back, the next recovery adds the frames again.
    if (!written)
        CutBuffers(folder, recorded, rfidSize);
    return written;
}

} // namespace

std::size_t VSectionTail::FrameSize()
{
    return PerFrameSize() + RFID_RECORD_SIZE;
}

void VSectionTail::Add(const VLiveParameter& frame)
{
    std::string& records = frames.emplace_back();
    records.reserve(FrameSize());
    AppendFrameRecords(frame, records);
}

void VSectionTail::DropThrough(std::int64_t frame)
{
    while (!frames.empty() && GetFrameNumber(0) <= frame)
        frames.pop_front();
}

std::uint32_t VSectionTail::GetFrameNumber(std::size_t i) const
{
    return ValueAt<std::uint32_t>(GetFrame(i), OffsetInFrame(FRAME_NUMBER_BUFFER));
}

std::int64_t VSectionTail::GetLastFrame() const
{
    return frames.empty() ? -1 : GetFrameNumber(frames.size() - 1);
}

bool VSectionTail::Save(const std::wstring& sectionFolder) const
{
    std::string bytes(MAGIC, MAGIC_SIZE);
    bytes.reserve(HEADER_SIZE + frames.size() * FrameSize() + CRC_SIZE);
    AppendValue(bytes, static_cast<std::uint32_t>(FrameSize()));
    AppendValue(bytes, static_cast<std::uint32_t>(frames.size()));
    for (const std::string& frame : frames)
        bytes += frame;
    AppendValue(bytes, Checksum(bytes, bytes.size()));
    return WriteFileAtomically(WStringToUtf8(GetSectionFilePath(sectionFolder, SECTION_TAIL).GetPath()), bytes);
}

std::optional<VSectionTail> VSectionTail::Load(const std::wstring& sectionFolder)
{
    const std::optional<std::string> read =
        ReadWhole(GetSectionFilePath(sectionFolder, SECTION_TAIL).GetFsPath(),
                  [&](const wchar_t* reason) { Refuse(sectionFolder, reason); });
    if (!read)
        return std::nullopt;
    const std::string& bytes = *read;
    if (bytes.size() < HEADER_SIZE + CRC_SIZE || bytes.compare(0, MAGIC_SIZE, MAGIC) != 0)
    {
        Refuse(sectionFolder, L"это не файл хвоста");
        return std::nullopt;
    }
    const auto frameSize = ValueAt<std::uint32_t>(bytes, MAGIC_SIZE);
    const auto count = ValueAt<std::uint32_t>(bytes, MAGIC_SIZE + 4);
    if (frameSize != FrameSize())
    {
        Refuse(sectionFolder, L"кадры другой версии программы");
        return std::nullopt;
    }
    if (bytes.size() != HEADER_SIZE + std::size_t(count) * frameSize + CRC_SIZE)
    {
        Refuse(sectionFolder, L"файл обрезан");
        return std::nullopt;
    }
    if (ValueAt<std::uint32_t>(bytes, bytes.size() - CRC_SIZE) != Checksum(bytes, bytes.size() - CRC_SIZE))
    {
        Refuse(sectionFolder, L"контрольная сумма не совпадает");
        return std::nullopt;
    }
    VSectionTail tail;
    for (std::size_t i = 0; i < count; ++i)
        tail.frames.push_back(bytes.substr(HEADER_SIZE + i * frameSize, frameSize));
    return tail;
}

bool VSectionTail::AppendHeld(const std::wstring& sectionFolder, bool fresh) const
{
    const fs::path path = GetSectionFilePath(sectionFolder, SECTION_HELD).GetFsPath();
    std::string bytes;
    if (fresh)
    {
        bytes.assign(HELD_MAGIC, MAGIC_SIZE);
        AppendValue(bytes, static_cast<std::uint32_t>(FrameSize()));
    }
    for (const std::string& frame : frames)
    {
        bytes += frame;
        AppendValue(bytes, Checksum(frame, frame.size()));
    }
    std::error_code error;
    const std::uintmax_t before = fresh || !fs::exists(path, error) ? 0 : fs::file_size(path, error);
    if (error)
        return false;
    if (fresh)
        fs::remove(path, error);
    if (AppendToFile(path, bytes))
        return true;
    // Whole frames or none: a part frame would end the file's use at the recovery.
    fs::resize_file(path, before, error);
    return false;
}

std::optional<VSectionTail> VSectionTail::LoadHeld(const std::wstring& sectionFolder)
{
    const std::optional<std::string> read =
        ReadWhole(GetSectionFilePath(sectionFolder, SECTION_HELD).GetFsPath(),
                  [&](const wchar_t* reason) { RefuseHeld(sectionFolder, reason); });
    if (!read)
        return std::nullopt;
    const std::string& bytes = *read;
    if (bytes.size() < HELD_HEADER_SIZE || bytes.compare(0, MAGIC_SIZE, HELD_MAGIC) != 0)
    {
        RefuseHeld(sectionFolder, L"это не файл удержанных кадров");
        return std::nullopt;
    }
    if (ValueAt<std::uint32_t>(bytes, MAGIC_SIZE) != FrameSize())
    {
        RefuseHeld(sectionFolder, L"кадры другой версии программы");
        return std::nullopt;
    }
    VSectionTail held;
    const std::size_t step = FrameSize() + CRC_SIZE;
    for (std::size_t at = HELD_HEADER_SIZE; at < bytes.size(); at += step)
    {
        const wchar_t* damage = nullptr;
        if (bytes.size() - at < step)
            damage = L"кадр обрезан";
        else if (ValueAt<std::uint32_t>(bytes, at + FrameSize()) != Checksum(bytes, FrameSize(), at))
            damage = L"контрольная сумма не совпадает";
        if (damage)
        {
            // Counted from 1, the first damaged frame of the file.
            const std::wstring path = GetSectionFilePath(sectionFolder, SECTION_HELD).GetPath();
            VLogStream(LOG_LEVEL_ERROR) << (boost::wformat(L"Удержанные кадры участка %1% используются до кадра %2%: %3%") %
                                            path % (held.frames.size() + 1) % damage)
                                               .str();
            break;
        }
        held.frames.push_back(bytes.substr(at, FrameSize()));
    }
    return held;
}

std::size_t MergeSectionTail(const std::wstring& sectionFolder)
{
    const std::optional<VSectionTail> held = VSectionTail::LoadHeld(sectionFolder);
    const std::optional<VSectionTail> tail = VSectionTail::Load(sectionFolder);
    if (!held && !tail)
        return 0;
    const std::size_t recorded = RecordedSectionFrames(sectionFolder);
    std::optional<std::uint32_t> last;
    if (recorded > 0)
    {
        last = LastRecordedFrame(sectionFolder, recorded);
        if (!last)
        {
            if (held)
                RefuseHeld(sectionFolder, L"записанные кадры участка без номеров");
            if (tail)
                Refuse(sectionFolder, L"записанные кадры участка без номеров");
            return 0;
        }
    }
    // The frames beyond the last on disk, each beyond the one before: the held ones, then the
    // tail's after them. A held frame is bound only provisionally: where the tail has it too, the
    // tail's, bound at the real start point, is taken.
    std::vector<const std::string*> frames;
    std::array<std::size_t, 2> added{};
    const std::array<const VSectionTail*, 2> sources{held ? &*held : nullptr, tail ? &*tail : nullptr};
    const std::uint64_t heldEnd =
        tail && !tail->IsEmpty() ? tail->GetFrameNumber(0) : std::numeric_limits<std::uint64_t>::max();
    for (std::size_t s = 0; s < sources.size(); ++s)
        for (std::size_t i = 0; sources[s] && i < sources[s]->GetCount(); ++i)
            if (const std::uint32_t number = sources[s]->GetFrameNumber(i);
                (!last || number > *last) && (s == 1 || number < heldEnd))
            {
                frames.push_back(&sources[s]->GetFrame(i));
                last = number;
                ++added[s];
            }
    if (!frames.empty() && !AppendFrames(sectionFolder, frames, recorded))
        return 0;
    std::error_code error;
    if (held)
    {
        VLogStream(LOG_LEVEL_WARN) << (boost::wformat(L"Из удержанных кадров участка %1% добавлено кадров: %2%") %
                                       sectionFolder % added[0])
                                          .str();
        fs::remove(GetSectionFilePath(sectionFolder, SECTION_HELD).GetFsPath(), error);
    }
    if (tail)
    {
        VLogStream(LOG_LEVEL_WARN) << (boost::wformat(L"Из хвоста участка %1% добавлено кадров: %2%") % sectionFolder %
                                       added[1])
                                          .str();
        fs::remove(GetSectionFilePath(sectionFolder, SECTION_TAIL).GetFsPath(), error);
    }
    return frames.size();
}
