/*
 * Checks that a joint list reads a block's records as stored and writes them back unchanged apart
 * from the reserved bytes. Run puts the input into a scratch trip file, takes the stored bytes
 * back out as the reference, and lets VComplexJointList read the same file. Expected decodes each
 * record without the list's help, so an error in the list's field layout shows up as a difference.
 * The list then rewrites the block, which is compared again; a refused or empty list must leave it
 * as it was.
 */
#include "calclib/fuzz/complexjointsfuzz.h"

#include "calclib/fuzz/fuzzbodies.h"
#include "calclib/joints/complexjoint.h"
#include "calclib/parameters/parametercodes.h"
#include "calclib/parameters/parameterregistry.h"
#include "t6flib/datafile/basedatafile.h"
#include "t6flib/datafile/blockheader.h"
#include "t6flib/datafile/datablock.h"
#include "t6flib/fuzz/scratchfile.h"

#include <cstring>
#include <string>

namespace {

// The signature takes 4 bytes, the eight 32-bit fields 32 and the four floats 16: 4 + 32 + 16 =
// 52.
constexpr std::size_t RESERVED_OFFSET = 52;

// The record as the list should hold it: every field read from its place.
VComplexJointRecord Expected(const std::string& bytes)
{
    // The integers lie at bytes 4 to 35 and the steps at 36 to 51. The caller must pass a whole
    // record, as no length is checked here.
    std::int32_t kinds[8];
    float steps[4];
    std::memcpy(kinds, bytes.data() + 4, sizeof(kinds));
    std::memcpy(steps, bytes.data() + 36, sizeof(steps));
    VComplexJointRecord record;
    record.dpp = static_cast<std::uint32_t>(kinds[0]);
    record.crosstieType = kinds[1];
    record.leftGapType = kinds[2];
    record.rightGapType = kinds[3];
    record.leftBraceType = kinds[4];
    record.rightBraceType = kinds[5];
    record.leftOverlayType = kinds[6];
    record.rightOverlayType = kinds[7];
    record.leftVertStep = steps[0];
    record.leftHorStep = steps[1];
    record.rightVertStep = steps[2];
    record.rightHorStep = steps[3];
    return record;
}

// Two floats are the same bits (a stored NaN must come back as it was).
bool SameBits(float a, float b)
{
    return std::memcmp(&a, &b, sizeof(float)) == 0;
}

bool SameRecord(const VComplexJointRecord& a, const VComplexJointRecord& b)
{
    return a.dpp == b.dpp && a.crosstieType == b.crosstieType && a.leftGapType == b.leftGapType &&
           a.rightGapType == b.rightGapType && a.leftBraceType == b.leftBraceType &&
           a.rightBraceType == b.rightBraceType && a.leftOverlayType == b.leftOverlayType &&
           a.rightOverlayType == b.rightOverlayType && SameBits(a.leftVertStep, b.leftVertStep) &&
           SameBits(a.leftHorStep, b.leftHorStep) && SameBits(a.rightVertStep, b.rightVertStep) &&
           SameBits(a.rightHorStep, b.rightHorStep);
}

void Run(const std::uint8_t* data, std::size_t size, VFuzzOutcome& outcome)
{
    const std::int32_t type = GetParameterBlockType(COMPLEX_JOINTS);
    const VScratchFile trip(".t6f");
    VBaseDataFile file;
    file.Open(trip.GetPath(), VMappedFile::MODE_CREATE);
    if (!SaveRecordsInput(file, type, data, size))
        return;
    // The reference comes from the file, not from data, and has to be taken before the list gets a
    // chance to write.
    const std::string stored = StoredBlockData(file, type);

    VComplexJointList list;
    if (!list.ReadBlock(file))
    {
        if (list.GetMessage() != L"Ошибка чтения записи комплексной оценки стыка" || !list.GetRecords().empty())
            outcome.failure = "a refused block gives another reason or leaves records";
        else if (list.WriteBlock(file) || StoredBlockData(file, type) != stored)
            outcome.failure = "a refused list writes over the stored block";
        else
            outcome.reached.insert("refused");
        return;
    }
    const std::size_t recordBytes = static_cast<std::size_t>(VComplexJointRecord::RECORD_SIZE);
    // Multiplying back catches a partial record: one record of 128 bytes does not account for 200
    // stored ones. GetCount is separate from the stored records and must still be 0 after a read.
    if (list.GetRecords().size() * recordBytes != stored.size() || list.GetCount() != 0)
    {
        outcome.failure = "the list read does not hold one record per stored record";
        return;
    }
    std::string expected = stored;
    for (std::size_t i = 0; i < list.GetRecords().size(); ++i)
    {
        const std::string record = stored.substr(i * recordBytes, recordBytes);
        std::uint32_t signature = 0;
        std::memcpy(&signature, record.data(), sizeof(signature));
        if (signature != VComplexJointRecord::SIGNATURE || !SameRecord(list.GetRecords()[i], Expected(record)))
        {
            outcome.failure = "a record read differs from the stored one";
            return;
        }
        // With records of 128 bytes, as the seeds have, the second one is zeroed from 128 + 52 =
        // 180 to 255.
        std::memset(expected.data() + i * recordBytes + RESERVED_OFFSET, 0, recordBytes - RESERVED_OFFSET);
    }
    outcome.reached.insert("read");
    if (list.GetRecords().empty())
    {
        // An empty block has nothing to write back, and the list says so.
        if (list.WriteBlock(file) || list.GetMessage() != L"Список стыков пуст" || StoredBlockData(file, type) != stored)
            outcome.failure = "an empty list writes over the stored block";
        return;
    }
    if (!list.WriteBlock(file) || StoredBlockData(file, type) != expected)
        outcome.failure = "the records written back differ from the records read";
    else
        outcome.reached.insert("written");
}

template <class V>
void Append(std::string& bytes, V value)
{
    // The width written is that of V, so callers fix the type to get 4-byte fields.
    bytes.append(reinterpret_cast<const char*>(&value), sizeof(value));
}

// A record of a joint of both rails, or of the left rail only (the right kinds not written).
std::string Record(std::uint32_t signature, std::uint32_t dpp, bool rightRail, char reserved)
{
    std::string record;
    Append(record, signature);
    Append(record, dpp);
    Append<std::int32_t>(record, 2);
    for (std::int32_t kind : {0, 1, 3, 5, 2, 1})
        Append<std::int32_t>(record, rightRail || kind % 2 == 0 ? kind : VComplexJointRecord::NOT_WRITTEN);
    for (float step : {1.5f, -1.0f, 0.25f, -1.0f})
        Append(record, step);
    // 52 bytes of fields and 76 reserved ones make a record of 128.
    return record + std::string(76, reserved);
}

} // namespace

VFuzzOutcome FuzzComplexJoints(const std::uint8_t* data, std::size_t size)
{
    return RunCatchingEscapes(Run, "complex joint list", data, size);
}

std::vector<VFuzzSeed> MakeComplexJointsSeeds()
{
    const std::uint32_t signature = VComplexJointRecord::SIGNATURE;
    // The reserved bytes of the second record are set, so a writer that copies them instead of
    // zeroing them is noticed.
    const std::string stored = Record(signature, 650, true, 0) + Record(signature, 900, false, 'x');
    // The bad record follows two good ones, so a list that keeps what it read before the error
    // fails. 200 bytes are one record and 72 bytes of the next; 4 records of 64 are the same 256
    // bytes as 2 of 128.
    return {{"stored", RecordsInput(2, 128, stored)},
            {"bad-signature", RecordsInput(3, 128, stored + Record(0xABECAE09, 7, true, 0))},
            {"cut-record", RecordsInput(2, 128, stored.substr(0, 200))},
            {"record-size", RecordsInput(4, 64, stored)}};
}
