/*
 * Wraps the input in a data block in memory, reads it as trip values or as joints, and checks that
 * what was read survives a write to a scratch file. FuzzTripBlocks takes the header apart, builds
 * the block and hands it to one of two checks, which note failures and reached states in the same
 * outcome. Seeds go the other way: WrittenSeed lets the library save a block, takes its bytes back
 * and has Input put the header in front.
 */
#include "calclib/fuzz/tripblocksfuzz.h"

#include "calclib/dataset/trailproperties.h"
#include "calclib/joints/rarailgaplist.h"
#include "t6flib/datafile/basedatafile.h"
#include "t6flib/datafile/blockheader.h"
#include "t6flib/datafile/datablock.h"
#include "t6flib/fuzz/scratchfile.h"
#include "t6flib/multidata/multidata.h"
#include "t6flib/tests/datafile/utf16text.h"

#include <cstring>
#include <limits>
#include <stdexcept>
#include <string>

namespace {

constexpr std::int32_t RAILGAP_BLOCK = 300;
// The form byte and the count lie packed in 5 bytes, so the count starts at offset 1, unaligned,
// and is copied out with memcpy.
constexpr std::size_t HEADER_SIZE = 1 + sizeof(std::uint32_t);
// Every frame counts as one of the trip.
constexpr std::uint64_t FRAMES = std::numeric_limits<std::uint64_t>::max();

// The data of the first block of the type, copied; empty when there is none.
std::string BlockBytes(VBaseDataFile& file, std::int32_t type)
{
    VDataBlock block;
    if (!block.Load(file, type, true))
        return {};
    // The size is passed along, so zero bytes in the data, common in UTF-16 text, do not end the
    // string.
    return std::string(reinterpret_cast<const char*>(block.GetData()), static_cast<std::size_t>(block.GetDataSize()));
}

void CheckTrailProperties(VDataBlock& block, VFuzzOutcome& outcome)
{
    VTrailProperties read;
    if (!read.Read(block))
    {
        outcome.reached.insert("values refused");
        return;
    }
    outcome.reached.insert("values read");
    // Declared before the data file and so destroyed after it; the path outlives the object that
    // uses it.
    const VScratchFile trip(".t6f");
    VBaseDataFile file;
    file.Open(trip.GetPath(), VMappedFile::MODE_CREATE);
    if (!read.Save(file))
    {
        // A failed save is accepted when there was nothing to write; it breaks the property only
        // if values were read.
        if (!read.IsEmpty())
            outcome.failure = "trip values that were read cannot be written";
        return;
    }
    const std::string written = BlockBytes(file, VTrailProperties::BLOCK_TYPE);
    VTrailProperties back;
    // Whole blocks are compared, byte for byte. The second save goes into the same file, and
    // BlockBytes runs after it, so this compares the rewritten block with the copy taken before.
    if (!back.Load(file) || !back.Save(file) || BlockBytes(file, VTrailProperties::BLOCK_TYPE) != written)
        outcome.failure = "trip values do not read back as they were written";
    else
        outcome.reached.insert("values written");
}

void CheckJoints(VDataBlock& block, VFuzzOutcome& outcome)
{
    VRaRailgapList read;
    if (!read.Read(block, FRAMES))
    {
        if (read.GetStatus().empty() || read.IsLoaded() || read.GetCount() != 0)
            outcome.failure = "a refused joint block gives no reason, counts as loaded or holds joints";
        else
            outcome.reached.insert("joints refused");
        return;
    }
    outcome.reached.insert("joints read");
    const VScratchFile trip(".t6f");
    VBaseDataFile file;
    file.Open(trip.GetPath(), VMappedFile::MODE_CREATE);
    VRaRailgapList back;
    // The counts are compared last, after both calls succeed, and their equality lets the loop
    // below use one index for both lists.
    if (!read.Save(file, RAILGAP_BLOCK) || !back.Load(file, RAILGAP_BLOCK, FRAMES) ||
        back.GetCount() != read.GetCount())
    {
        outcome.failure = "joints that were read do not read back as they were written";
        return;
    }
    // Joints are matched by position, so two joints with different frames that swap places fail as
    // well.
    for (std::size_t i = 0; i < read.GetCount(); ++i)
        if (back.GetItem(i).GetFrameIndex() != read.GetItem(i).GetFrameIndex())
        {
            outcome.failure = "joint " + std::to_string(i) + " changes its frame when written and read";
            return;
        }
    outcome.reached.insert("joints written");
}

std::string Input(bool values, std::uint32_t count, const std::string& data)
{
    // FuzzTripBlocks looks only at the lowest bit of this byte. The count is appended in the
    // machine's byte order, as memcpy takes it out again.
    std::string input(1, values ? '\1' : '\0');
    input.append(reinterpret_cast<const char*>(&count), sizeof(count));
    return input + data;
}

// A step that fails throws with its name, so no half-made seed is returned.
void Check(bool ok, const char* step)
{
    if (!ok)
        throw std::runtime_error(std::string("Cannot make a trip block fuzz seed: ") + step);
}

// The seed of a block the writer puts into a scratch trip file.
template <class Writer>
VFuzzSeed WrittenSeed(const std::string& name, bool values, std::int32_t type, Writer write)
{
    const VScratchFile scratch(".t6f");
    VBaseDataFile file;
    file.Open(scratch.GetPath(), VMappedFile::MODE_CREATE);
    // The block is saved first and then loaded from the file, so the seed carries the count and
    // bytes that were stored, not ones worked out here.
    Check(write(file), "write");
    VDataBlock block;
    Check(block.Load(file, type, true), "load");
    return {name, Input(values, static_cast<std::uint32_t>(block.GetRecordCount()),
                        std::string(reinterpret_cast<const char*>(block.GetData()),
                                    static_cast<std::size_t>(block.GetDataSize())))};
}

} // namespace

VFuzzOutcome FuzzTripBlocks(const std::uint8_t* data, std::size_t size)
{
    VFuzzOutcome outcome;
    // A block holds at least one byte.
    if (size <= HEADER_SIZE)
        return outcome;
    // Only the lowest bit decides: 3 picks the trip values just as 1 does.
    const bool values = (data[0] & 1) != 0;
    std::uint32_t count = 0;
    std::memcpy(&count, data + 1, sizeof(count));
    VDataBlock block;
    // The size cannot wrap, being at least 6 here, which gives a block of 1 byte. The count comes
    // straight from the input and need not fit the data, so the readers also meet counts that are
    // too large. A block that Create refuses ends the run with nothing recorded.
    if (!block.Create(values ? VTrailProperties::BLOCK_TYPE : RAILGAP_BLOCK, ELEMENT_USER_DEFINED,
                      size - HEADER_SIZE, count, 0, 0, !values, false))
        return outcome;
    std::memcpy(block.GetData(), data + HEADER_SIZE, size - HEADER_SIZE);
    if (values)
        CheckTrailProperties(block, outcome);
    else
        CheckJoints(block, outcome);
    return outcome;
}

std::vector<VFuzzSeed> MakeTripBlocksSeeds()
{
    std::vector<VFuzzSeed> seeds;
    seeds.push_back(WrittenSeed("values.bin", true, VTrailProperties::BLOCK_TYPE, [](VBaseDataFile& file) {
        VTrailProperties properties;
        properties.SetTrailProperties(L"ВПС", L"17", L"V-1", L"РАДИОАВИОНИКА", L"МДК", L"Иванов", L"Петров");
        properties.SetRideIds({L"m1", L"r2", L"s3"});
        return properties.Save(file);
    }));
    // Four texts are announced as 2 records.
    const std::string older =
        Utf16TaggedText(u"ACCOMPANIED`") + Utf16TaggedText(u"Петров") + Utf16TaggedText(u"") + Utf16TaggedText(u"2.4");
    seeds.push_back({"older-recorder.bin", Input(true, 2, older)});
    // The count stays 2 although the data ends three bytes early; an odd cut can also split a
    // two-byte UTF-16 unit.
    seeds.push_back({"value-cut-short.bin", Input(true, 2, older.substr(0, older.size() - 3))});
    VMultiData joints;
    for (std::uint64_t i = 0; i < 2; ++i)
    {
        // The two joints lie at frames 12 and 40.
        joints.SetInt(MakeMultiDataKey(std::wstring(), i, L"index"), static_cast<std::int64_t>(12 + 28 * i));
        joints.SetInt(MakeMultiDataKey(std::wstring(), i, L"zazor"), 9);
        joints.SetString(MakeMultiDataKey(std::wstring(), i, L"gapid"), L"стык");
    }
    joints.SetRecCount(2);
    seeds.push_back(WrittenSeed("joints.bin", false, RAILGAP_BLOCK,
                                [&joints](VBaseDataFile& file) { return joints.Save(file, RAILGAP_BLOCK); }));
    VMultiData store;
    store.SetInt(L"0.index", 3);
    // Only joint 0 has a key, yet the store announces a million, so a reader cannot rely on the
    // count alone.
    store.SetRecCount(1'000'000);
    seeds.push_back(WrittenSeed("joint-count-too-large.bin", false, RAILGAP_BLOCK,
                                [&store](VBaseDataFile& file) { return store.Save(file, RAILGAP_BLOCK); }));
    return seeds;
}
