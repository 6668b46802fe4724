/*
 * Shared steps around one block of a trip file: checking what a read needs, loading, checking the
 * record layout, releasing and deleting. Load and delete turn a VException into a log entry and a
 * false result, so callers branch on a bool. Loading does not check the record layout;
 * HoldsRecords does that separately.
 */
#include "calclib/parameters/listblock.h"

#include "baselib/core/exception.h"
#include "baselib/log/log.h"
#include "calclib/parameters/templateparameter.h"
#include "t6flib/datafile/basedatafile.h"
#include "t6flib/datafile/datablock.h"
#include "t6flib/datafile/statustexts.h"

bool CanReadAgainstCoordinates(const VParameterProto<double>& coordinates, const VBaseDataFile& file,
                               std::wstring& status)
{
    if (!coordinates.IsLoaded())
    {
        status = statustext::PARAMETER_NOT_LOADED;
        return false;
    }
    if (!file.IsOpen())
    {
        status = statustext::FILE_NOT_LOADED;
        return false;
    }
    return true;
}

bool HoldsRecords(const VDataBlock& block, std::uint64_t recordSize)
{
    const std::uint64_t bytes = block.GetDataSize();
    // The zero test must come first, since the modulo and division would otherwise divide by zero.
    // With 8-byte records, 80 bytes need a record count of 10, while 84 bytes fail on the
    // remainder.
    return recordSize != 0 && block.GetRecordSize() == recordSize && bytes % recordSize == 0 &&
           bytes / recordSize == block.GetRecordCount();
}

bool LoadParameterBlock(VDataBlock& block, VBaseDataFile& file, std::int32_t blockType, std::wstring& failure,
                        bool copy)
{
    try
    {
        if (block.Load(file, blockType, copy))
            return true;
        failure = block.GetStatus();
    }
    catch (const VException& e)
    {
        VLogStream(LOG_LEVEL_ERROR) << e.GetFullDescription();
        failure = statustext::BLOCK_UNAVAILABLE;
    }
    return false;
}

void ReleaseParameterBlock(VDataBlock& block, VBaseDataFile& file, std::int32_t blockType)
{
    block.Clear();
    VDataBlock::Release(file, blockType);
}

bool DeleteParameterBlock(VBaseDataFile& file, std::int32_t blockType)
{
    try
    {
        const std::int64_t found = file.FindBlock(static_cast<std::uint32_t>(blockType), 0);
        // A negative result means the file has no such block, which still counts as success.
        if (found >= 0)
            file.DeleteBlock(static_cast<std::uint64_t>(found));
        return true;
    }
    catch (const VException& e)
    {
        VLogStream(LOG_LEVEL_ERROR) << e.GetFullDescription();
        return false;
    }
}
