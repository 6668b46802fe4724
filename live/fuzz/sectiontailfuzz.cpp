#include "live/fuzz/sectiontailfuzz.h"

#include "baselib/platform/fspath.h"
#include "calclib/frames/liveparameter.h"
#include "calclib/fuzz/fuzzbodies.h"
#include "live/processing/recordsection.h"
#include "live/processing/sectionfolders.h"
#include "live/processing/sectionlayout.h"
#include "live/processing/sectiontail.h"
#include "t6flib/fuzz/scratchfile.h"

#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <string>

namespace fs = std::filesystem;

namespace {

constexpr std::uint32_t ON_DISK = 3;

VLiveParameter Frame(std::uint32_t number)
{
    VLiveParameter frame;
    frame.frameNumber = number;
    frame.absCoord = 1000 + 0.25 * number;
    frame.path = 0.25 * number;
    frame.rfidTag = number % 4 == 1 ? 40 + number : 0;
    return frame;
}

std::string ReadAll(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

std::map<std::wstring, std::string> Buffers(const std::wstring& folder)
{
    std::map<std::wstring, std::string> bytes;
    for (const VSectionBuffer& buffer : SECTION_BUFFERS)
        bytes[buffer.name] = ReadAll(GetSectionFilePath(folder, buffer.name).GetFsPath());
    return bytes;
}

std::uint32_t FrameNumberAt(const std::string& numbers, std::size_t i)
{
    std::uint32_t number = 0;
    std::memcpy(&number, numbers.data() + 4 * i, 4);
    return number;
}

void Run(const std::uint8_t* data, std::size_t size, VFuzzOutcome& outcome)
{
    const fs::path folder = ScratchFolderOfProcess("sectiontail") / "live.1.0";
    fs::remove_all(folder);
    fs::create_directories(folder);
    const std::wstring section = FromFsPath(folder);
    // The frames on disk, each buffer taking its records of them.
    std::string frames;
    for (std::uint32_t k = 0; k < ON_DISK; ++k)
        AppendFrameRecords(Frame(k), frames);
    std::size_t offset = 0;
    for (const VSectionBuffer& buffer : SECTION_BUFFERS)
    {
        std::ofstream out(GetSectionFilePath(section, buffer.name).GetFsPath(), std::ios::binary);
        if (!buffer.IsPerFrame())
            continue;
        for (std::uint32_t k = 0; k < ON_DISK; ++k)
            out.write(frames.data() + k * VSectionTail::FrameSize() + offset, std::streamsize(buffer.RecordSize()));
        offset += buffer.RecordSize();
    }
    const fs::path tailPath = GetSectionFilePath(section, SECTION_TAIL).GetFsPath();
    std::ofstream(tailPath, std::ios::binary).write(reinterpret_cast<const char*>(data), std::streamsize(size));

    const std::map<std::wstring, std::string> before = Buffers(section);
    const std::optional<VSectionTail> tail = VSectionTail::Load(section);
    const std::size_t added = MergeSectionTail(section);
    if (!tail)
    {
        outcome.reached.insert("refused");
        if (added != 0 || Buffers(section) != before || !fs::exists(tailPath))
            outcome.failure = "a refused tail changed the section";
        return;
    }
    if (fs::exists(tailPath))
    {
        outcome.failure = "a joined tail stays";
        return;
    }
    std::size_t first = 0;
    while (first < tail->GetCount() && tail->GetFrameNumber(first) < ON_DISK)
        ++first;
    outcome.reached.insert(added == 0 ? "nothing beyond" : "joined");
    if (added != tail->GetCount() - first || RecordedSectionFrames(section) != ON_DISK + added)
    {
        outcome.failure = "the join added another count of frames";
        return;
    }
    const std::string numbers = ReadAll(GetSectionFilePath(section, L"frameNumber").GetFsPath());
    for (std::size_t i = 0; i < ON_DISK + added; ++i)
        if (FrameNumberAt(numbers, i) != (i < ON_DISK ? i : tail->GetFrameNumber(first + i - ON_DISK)))
            outcome.failure = "the joined frames are not the frames on disk and the tail's after them";
}

std::string TailBytes(std::uint32_t from, std::uint32_t to)
{
    const fs::path folder = ScratchFolderOfProcess("sectiontail") / "seed";
    fs::create_directories(folder);
    VSectionTail tail;
    for (std::uint32_t k = from; k < to; ++k)
        tail.Add(Frame(k));
    tail.Save(FromFsPath(folder));
    const fs::path path = GetSectionFilePath(FromFsPath(folder), SECTION_TAIL).GetFsPath();
    std::string bytes = ReadAll(path);
    fs::remove_all(folder);
    return bytes;
}

} // namespace

VFuzzOutcome FuzzSectionTail(const std::uint8_t* data, std::size_t size)
{
    return RunCatchingEscapes(Run, "section tail", data, size);
}

std::vector<VFuzzSeed> MakeSectionTailSeeds()
{
    const std::string cut = TailBytes(1, 6);
    return {{"overlapping", TailBytes(1, 6)},
            {"on-disk", TailBytes(0, ON_DISK)},
            {"cut", cut.substr(0, cut.size() - 7)}};
}
