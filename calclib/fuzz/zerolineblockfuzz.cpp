/*
 * Stores arbitrary bytes as a zero-line block in a scratch trip file, loads them into a line and
 * compares the line with the input. A refused load must leave the line in its fresh state. An
 * accepted one is compared byte by byte with the records, queried at its own points, and saved
 * again over the block, whose new bytes must match the input. The checks run in that order and the
 * first failure ends the run, so the write is tried only on a line that was read correctly.
 */
#include "calclib/fuzz/zerolineblockfuzz.h"

#include "calclib/curves/zeroline.h"
#include "calclib/fuzz/fuzzbodies.h"
#include "calclib/parameters/parametercodes.h"
#include "calclib/parameters/parameterregistry.h"
#include "t6flib/datafile/basedatafile.h"
#include "t6flib/datafile/datablock.h"
#include "t6flib/fuzz/scratchfile.h"

#include <cmath>
#include <limits>
#include <string>

namespace {

// One record is two doubles, the x and the value of a point.
constexpr std::size_t RECORD_SIZE = 16;

// The stored data of the block as it is in the file now.
std::string StoredBytes(VBaseDataFile& file)
{
    VDataBlock block;
    // A block that cannot be loaded gives an empty string, so the caller's comparison with the
    // record bytes reports it as a difference.
    if (!block.Load(file, GetParameterBlockType(ZEROLINE_LEVEL), true))
        return std::string();
    return std::string(reinterpret_cast<const char*>(block.GetData()), block.GetDataSize());
}

// Every query at every point: the kinds and signs stay in their ranges whatever was stored.
bool AnswersEverywhere(const VZeroLine& line)
{
    for (std::uint64_t i = 0; i < line.GetPointCount(); ++i)
    {
        const double x = line.GetPoint(i).x;
        const std::int32_t type = line.GetSegmentType(x);
        const std::int32_t sign = line.GetSign(x);
        // The results of these three calls are dropped: they are made so that a stored NaN or
        // infinite x passes through them too.
        line.GetValue(x);
        line.GetMaxPoint(x);
        line.GetSegmentRange(x);
        if (type < 0 || type > 4 || sign < -1 || sign > 1 || line.GetSegmentLength(x) < 0)
            return false;
    }
    return true;
}

void Run(const std::uint8_t* data, std::size_t size, VFuzzOutcome& outcome)
{
    VBlockInputHead head;
    if (!ReadBlockInputHead(data, size, head))
        return;
    const VScratchFile trip(".t6f");
    VBaseDataFile file;
    file.Open(trip.GetPath(), VMappedFile::MODE_CREATE);
    if (!SaveInputBlock(file, GetParameterBlockType(ZEROLINE_LEVEL), head, data, size))
        return;
    // A block stored without a record count or size reads back as one record of all its data.
    const std::uint32_t count = head.count == 0 && head.recordSize == 0 ? 1 : head.count;

    VZeroLine line;
    if (!line.Load(file, ZEROLINE_LEVEL))
    {
        // A fresh line already counts two points while HasPoints() is false, so this pair of
        // values shows that the refused load changed nothing.
        if (line.GetStatus().empty() || line.GetPointCount() != 2 || line.HasPoints())
            outcome.failure = "a refused block gives no reason or changes the line";
        else
            outcome.reached.insert("refused");
        return;
    }
    // The expected bytes come from the input itself, not from the file, so the comparison does not
    // depend on the block code under test.
    const std::string records(reinterpret_cast<const char*>(data + BLOCK_INPUT_HEAD_SIZE),
                              std::size_t(count) * RECORD_SIZE);
    if (line.GetPointCount() != count || line.GetVersion() != head.first || !line.GetStatus().empty())
    {
        outcome.failure = "the line read does not hold the block's records";
        return;
    }
    // The points are compared as bytes because NaN is unequal to itself as a number. Appending x
    // and value one by one keeps anything else in point_t out of the comparison.
    std::string held;
    for (std::uint64_t i = 0; i < line.GetPointCount(); ++i)
    {
        const point_t& point = line.GetPoint(i);
        held.append(reinterpret_cast<const char*>(&point.x), sizeof(double));
        held.append(reinterpret_cast<const char*>(&point.value), sizeof(double));
    }
    std::size_t inElements = 0;
    for (const VZeroLine::VElement& element : line.GetElements())
        inElements += element.size();
    // The elements together hold two points fewer than the line: 6 records give 4. The condition
    // keeps the unsigned subtraction from wrapping for 0 or 1 record.
    if (held != records || inElements != (count > 2 ? count - 2 : 0))
    {
        outcome.failure = "the points read differ from the records or the elements lose some";
        return;
    }
    if (!AnswersEverywhere(line))
    {
        outcome.failure = "a query answers outside its range";
        return;
    }
    outcome.reached.insert("read");
    if (!line.Save(file, ZEROLINE_LEVEL) || StoredBytes(file) != records)
        outcome.failure = "the line written back differs from the records read";
    else
        outcome.reached.insert("written");
}

std::string ValuesInput(std::uint8_t version, std::uint32_t count, std::uint32_t recordSize,
                        const std::vector<double>& values)
{
    return BlockInput(version, count, recordSize,
                      std::string(reinterpret_cast<const char*>(values.data()), values.size() * sizeof(double)));
}

} // namespace

VFuzzOutcome FuzzZeroLineBlock(const std::uint8_t* data, std::size_t size)
{
    return RunCatchingEscapes(Run, "zero line", data, size);
}

std::vector<VFuzzSeed> MakeZeroLineBlockSeeds()
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    // Twelve doubles make 6 records of 16 bytes, 96 bytes in all. A count of 7 would need 112, and
    // 12 records of 8 fill the 96 bytes exactly, so there only the record size is wrong.
    const std::vector<double> stored = {0, 0, 4000, 0, 4120, 50.5, 4240, 50.5, 4360, 0, 0, 0};
    return {{"stored.v2", ValuesInput(2, 6, 16, stored)},
            {"nan-inf.v2", ValuesInput(2, 4, 16, {nan, 0, -inf, 1, 5, nan, inf, -inf})},
            {"count-past-data.v2", ValuesInput(2, 7, 16, stored)},
            {"records-of-8.v2", ValuesInput(2, 12, 8, stored)},
            {"empty.v2", ValuesInput(2, 0, 16, {0, 0})}};
}
