/*
 * Plays the recovery of a section whose saved frames reach beyond its buffers. Run writes a
 * section folder with a few frames, splits the input into the held and the tail file, loads both,
 * then calls MergeSectionTail and compares buffers and files with what the loads foretell.
 * FileBytes makes seeds with the writers of VSectionTail. Frame builds a frame from its number
 * alone, so a number means the same frame on disk and in a seed.
 */
#include "live/fuzz/sectiontailfuzz.h"

#include "baselib/platform/fspath.h"
#include "calclib/frames/liveparameter.h"
#include "calclib/fuzz/fuzzbodies.h"
#include "live/processing/recordsection.h"
#include "live/processing/sectionfolders.h"
#include "live/processing/sectionlayout.h"
#include "live/processing/sectiontail.h"
#include "t6flib/fuzz/scratchfile.h"

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

// Frames 0 to 2 are on disk, so 3 is the lowest number a join can add.
constexpr std::uint32_t ON_DISK = 3;
// Where the tail's file begins in an input.
constexpr char TAIL_MAGIC[] = "SLXTAIL1";

// Frame 5 has the coordinate 1001.25, the path 1.25 and the tag 45; frames 0 and 2 to 4 have the
// tag 0.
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
    // A file that does not open reads as an empty string, so a missing buffer and an empty one
    // look the same to Buffers.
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

// Copies the bytes, as a place in a string need not be aligned for a 32-bit read. There is no
// bound check: 4 * i + 4 must not exceed the size of numbers.
std::uint32_t FrameNumberAt(const std::string& numbers, std::size_t i)
{
    std::uint32_t number = 0;
    std::memcpy(&number, numbers.data() + 4 * i, 4);
    return number;
}

void Run(const std::uint8_t* data, std::size_t size, VFuzzOutcome& outcome)
{
    const fs::path folder = ScratchFolderOfProcess("sectiontail") / "live.1.0";
    // An empty part writes no file, so a held or tail file left from the input before would be
    // taken for part of this one.
    fs::remove_all(folder);
    fs::create_directories(folder);
    const std::wstring section = FromFsPath(folder);
    // The frames on disk, each buffer taking its records of them.
    std::string frames;
    for (std::uint32_t k = 0; k < ON_DISK; ++k)
        AppendFrameRecords(Frame(k), frames);
    // The place of the current buffer's record inside one frame. It grows by per-frame buffers
    // alone, in the order of SECTION_BUFFERS, so the record of frame 2 begins at 2 * FrameSize() +
    // offset.
    std::size_t offset = 0;
    for (const VSectionBuffer& buffer : SECTION_BUFFERS)
    {
        // Opened before the kind of buffer is tested, so a buffer that is not per frame still gets
        // its file, an empty one.
        std::ofstream out(GetSectionFilePath(section, buffer.name).GetFsPath(), std::ios::binary);
        if (!buffer.IsPerFrame())
            continue;
        for (std::uint32_t k = 0; k < ON_DISK; ++k)
            out.write(frames.data() + k * VSectionTail::FrameSize() + offset, std::streamsize(buffer.RecordSize()));
        offset += buffer.RecordSize();
    }
    // The held frames before the tail's magic, the tail from it; a part that is empty has no file.
    const std::string input(reinterpret_cast<const char*>(data), size);
    // Without the magic, find gives npos and the minimum is the input's size: all bytes go to the
    // held file. An input that begins with the magic has no held part.
    const std::size_t split = std::min(input.find(TAIL_MAGIC), input.size());
    const fs::path heldPath = GetSectionFilePath(section, SECTION_HELD).GetFsPath();
    const fs::path tailPath = GetSectionFilePath(section, SECTION_TAIL).GetFsPath();
    // The stream is a temporary, closed at the end of the statement, so the bytes are in the file
    // before it is loaded.
    if (split > 0)
        std::ofstream(heldPath, std::ios::binary).write(input.data(), std::streamsize(split));
    // An input of no bytes still makes a tail file, an empty one.
    if (split < input.size() || input.empty())
        std::ofstream(tailPath, std::ios::binary).write(input.data() + split, std::streamsize(input.size() - split));
    const bool hadHeld = fs::exists(heldPath);
    const bool hadTail = fs::exists(tailPath);

    const std::map<std::wstring, std::string> before = Buffers(section);
    // Both loads come before the join, which removes the files it takes.
    const std::optional<VSectionTail> held = VSectionTail::LoadHeld(section);
    const std::optional<VSectionTail> tail = VSectionTail::Load(section);
    const std::size_t added = MergeSectionTail(section);
    if (held)
        outcome.reached.insert("held");
    if (!held && !tail)
    {
        outcome.reached.insert("refused");
        if (added != 0 || Buffers(section) != before || fs::exists(heldPath) != hadHeld ||
            fs::exists(tailPath) != hadTail)
            outcome.failure = "refused frames changed the section";
        return;
    }
    if ((held && fs::exists(heldPath)) || (tail && fs::exists(tailPath)))
    {
        outcome.failure = "joined frames stay";
        return;
    }
    // A file has to remain exactly when it was there and its load refused it.
    if (fs::exists(heldPath) != (hadHeld && !held) || fs::exists(tailPath) != (hadTail && !tail))
    {
        outcome.failure = "a refused file went";
        return;
    }
    // The frames on disk, the held frames beyond them, then the tail's beyond those.
    std::vector<std::uint32_t> expected;
    for (std::uint32_t k = 0; k < ON_DISK; ++k)
        expected.push_back(k);
    // The last number grows with each frame added, so overlaps and repeats drop out. Held frames 2
    // to 6 and a tail of 5 to 8 give 0 to 8, of which 6 are added.
    for (const VSectionTail* list : {held ? &*held : nullptr, tail ? &*tail : nullptr})
        for (std::size_t i = 0; list && i < list->GetCount(); ++i)
            if (list->GetFrameNumber(i) > expected.back())
                expected.push_back(list->GetFrameNumber(i));
    outcome.reached.insert(added == 0 ? "nothing beyond" : "joined");
    if (added != expected.size() - ON_DISK || RecordedSectionFrames(section) != expected.size())
    {
        outcome.failure = "the join added another count of frames";
        return;
    }
    const std::string numbers = ReadAll(GetSectionFilePath(section, L"frameNumber").GetFsPath());
    for (std::size_t i = 0; i < expected.size(); ++i)
        if (FrameNumberAt(numbers, i) != expected[i])
            outcome.failure = "the joined frames are not the frames on disk and the held and the tail's after them";
}

// The bytes of a tail of the frames from..to, or of held frames appended in one part.
std::string FileBytes(std::uint32_t from, std::uint32_t to, bool held)
{
    const fs::path folder = ScratchFolderOfProcess("sectiontail") / "seed";
    fs::create_directories(folder);
    VSectionTail list;
    // The end is excluded: 1 and 6 give the frames 1 to 5.
    for (std::uint32_t k = from; k < to; ++k)
        list.Add(Frame(k));
    if (held)
        list.AppendHeld(FromFsPath(folder), true);
    else
        list.Save(FromFsPath(folder));
    const fs::path path = GetSectionFilePath(FromFsPath(folder), held ? SECTION_HELD : SECTION_TAIL).GetFsPath();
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
    const std::string cut = FileBytes(1, 6, false);
    const std::string held = FileBytes(2, 7, true);
    // Held bytes and tail bytes can simply be joined, as Run finds the border by the magic.
    return {{"overlapping", FileBytes(1, 6, false)},
            {"on-disk", FileBytes(0, ON_DISK, false)},
            {"cut", cut.substr(0, cut.size() - 7)},
            {"held-and-tail", held + FileBytes(5, 9, false)},
            {"held-cut", held.substr(0, held.size() - 9)}};
}
