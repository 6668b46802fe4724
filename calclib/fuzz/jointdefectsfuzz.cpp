/*
 * Stores the input as a defects block in a fresh trip file, loads it into a list and compares the
 * list with the raw bytes. Run keeps the stored bytes from before the load as its reference: a
 * refused list must leave them as they are, and a list that was read must match them record by
 * record and then save them with the reserved bytes zeroed. Record builds seed records in the
 * layout that Expected reads.
 */
#include "calclib/fuzz/jointdefectsfuzz.h"

#include "calclib/fuzz/fuzzbodies.h"
#include "calclib/joints/jointdefects.h"
#include "calclib/parameters/parametercodes.h"
#include "calclib/parameters/parameterregistry.h"
#include "t6flib/datafile/basedatafile.h"
#include "t6flib/datafile/blockheader.h"
#include "t6flib/datafile/datablock.h"
#include "t6flib/fuzz/scratchfile.h"

#include <cstring>
#include <string>

namespace {

constexpr std::uint64_t FRAMES = 1000;
// The 4-byte signature and 13 fields of 4 bytes end here: 4 + 52 = 56.
constexpr std::size_t RESERVED_OFFSET = 56;

// The record as the list should hold it: every field read from its place.
VJointDefects Expected(const std::string& record)
{
    std::int32_t fields[13];
    std::memcpy(fields, record.data() + 4, sizeof(fields));
    // The frame is the first of the 13 fields, read again as unsigned so that 0xFFFFFFFF stays
    // 4294967295 and does not become -1.
    std::uint32_t frame = 0;
    std::memcpy(&frame, record.data() + 4, sizeof(frame));
    return {frame,     fields[1], fields[2], fields[3],  fields[4],  fields[5], fields[6],
            fields[7], fields[8], fields[9], fields[10], fields[11], fields[12]};
}

void Run(const std::uint8_t* data, std::size_t size, VFuzzOutcome& outcome)
{
    const std::int32_t type = GetParameterBlockType(JOINT_DEFECTS);
    const VScratchFile trip(".t6f");
    VBaseDataFile file;
    file.Open(trip.GetPath(), VMappedFile::MODE_CREATE);
    if (!SaveRecordsInput(file, type, data, size))
        return;
    const std::string stored = StoredBlockData(file, type);

    VJointDefectsList list;
    if (!list.Load(file, type, FRAMES))
    {
        if (list.GetStatus().empty() || list.IsLoaded() || list.GetCount() != 0)
            outcome.failure = "a refused block gives no reason or leaves records";
        else if (list.Save(file, type) || StoredBlockData(file, type) != stored)
            outcome.failure = "a refused list writes over the stored block";
        else
            outcome.reached.insert("refused");
        return;
    }
    const std::size_t recordBytes = static_cast<std::size_t>(VJointDefectsList::RECORD_SIZE);
    // Comparing bytes and not counts also catches a block with part of a record at its end.
    if (list.GetCount() * recordBytes != stored.size() || !list.GetStatus().empty())
    {
        outcome.failure = "the list read does not hold one record per stored record";
        return;
    }
    std::string expected = stored;
    for (std::size_t i = 0; i < list.GetCount(); ++i)
    {
        const std::string record = stored.substr(i * recordBytes, recordBytes);
        std::uint32_t signature = 0;
        std::memcpy(&signature, record.data(), sizeof(signature));
        if (signature != VJointDefectsList::SIGNATURE || !(list.GetItem(i) == Expected(record)))
        {
            outcome.failure = "a record read differs from the stored one";
            return;
        }
        // The save is expected to zero these bytes: in record 1, with 76 bytes a record, they are
        // bytes 132 to 151.
        std::memset(expected.data() + i * recordBytes + RESERVED_OFFSET, 0, recordBytes - RESERVED_OFFSET);
    }
    outcome.reached.insert("read");
    if (!list.Save(file, type) || StoredBlockData(file, type) != expected)
        outcome.failure = "the list written back differs from the records read";
    else
        outcome.reached.insert("written");
}

std::string Record(std::uint32_t signature, std::uint32_t frame, std::int32_t side, char reserved)
{
    std::string record(reinterpret_cast<const char*>(&signature), sizeof(signature));
    record.append(reinterpret_cast<const char*>(&frame), sizeof(frame));
    record.append(reinterpret_cast<const char*>(&side), sizeof(side));
    // Eleven different codes make swapped fields show; the record comes to 4 + 4 + 4 + 44 + 20 =
    // 76 bytes.
    for (std::int32_t code = 1; code <= 11; ++code)
        record.append(reinterpret_cast<const char*>(&code), sizeof(code));
    return record + std::string(20, reserved);
}

} // namespace

VFuzzOutcome FuzzJointDefects(const std::uint8_t* data, std::size_t size)
{
    return RunCatchingEscapes(Run, "defects list", data, size);
}

std::vector<VFuzzSeed> MakeJointDefectsSeeds()
{
    const std::uint32_t signature = VJointDefectsList::SIGNATURE;
    // The two records take 152 bytes, so the seed cut at 120 ends 44 bytes into the second one.
    const std::string stored = Record(signature, 120, -1, 0) + Record(signature, 0xFFFFFFFF, 1, 'x');
    return {{"stored", RecordsInput(2, 76, stored)},
            {"bad-signature", RecordsInput(3, 76, stored + Record(0xABECAE08, 7, 1, 0))},
            {"cut-record", RecordsInput(2, 76, stored.substr(0, 120))}};
}
