/*
 * Moves a-priori information between the object and a block of a data file. Writing passes the
 * data through a multidata store into a block and then the file; reading goes the opposite way,
 * except that blocks without an extra value take the legacy path. Both read methods keep data that
 * is already loaded and report success without touching the source.
 */
#include "calclib/aprinfo/aprinfo.h"

#include "baselib/core/exception.h"
#include "baselib/log/log.h"
#include "calclib/parameters/parameterregistry.h"
#include "t6flib/datafile/basedatafile.h"
#include "t6flib/datafile/datablock.h"
#include "t6flib/multidata/multidata.h"

namespace {

const wchar_t WRITE_FAILED[] = L"Не удалось записать блок в файл";
const wchar_t UNREADABLE_STORE[] = L"Не удалось прочитать блок априорной информации";

// The older a-priori block type, read only.
constexpr std::uint32_t OLD_APRINFO_BLOCK = 229;

} // namespace

bool VAprinfo::WriteToFile(VBaseDataFile& file, std::int32_t blockType)
{
    VMultiData store;
    Save(store);
    VDataBlock block;
    // The block is saved only if serialization succeeded.
    bool written = store.Serialize(block, blockType, 0) && block.Save(file);
    // Writing type 229 itself skips the removal, which could delete the block just written.
    if (written && blockType != static_cast<std::int32_t>(OLD_APRINFO_BLOCK))
    {
        // The older block goes only once the new one is in the file: a reader prefers it, so
        // it must not outlive a successful write either.
        try
        {
            const std::int64_t older = file.FindBlock(OLD_APRINFO_BLOCK, 0);
            if (older >= 0)
                file.DeleteBlock(static_cast<std::uint64_t>(older));
        }
        catch (const VException& e)
        {
            VLogStream(LOG_LEVEL_ERROR) << e.GetFullDescription();
            // The result is false although the new block is already in the file.
            written = false;
        }
    }
    message = written ? L"" : WRITE_FAILED;
    return written;
}

bool VAprinfo::ReadBlock(VDataBlock& block, const VTime& rideDate)
{
    if (IsLoaded())
        return true;
    if (!block.HasExtraValue())
        return ReadLegacyBlock(block, rideDate);
    VMultiData store;
    if (!store.Deserialize(block))
    {
        message = block.GetStatus().empty() ? UNREADABLE_STORE : block.GetStatus();
        return false;
    }
    return Load(store);
}

bool VAprinfo::ReadFromFile(VBaseDataFile& file, const VTime& rideDate, std::int32_t blockType)
{
    if (IsLoaded())
        return true;
    Clear();
    VDataBlock block;
    if (!block.Load(file, blockType, false))
    {
        message = block.GetStatus();
        return false;
    }
    // The result is held so that the block is cleared and released after a failed read too.
    const bool read = ReadBlock(block, rideDate);
    block.Clear();
    VDataBlock::Release(file, blockType);
    // Set even when the read fails, but not when loading the block fails.
    paramCode = GetParameterCodeByBlockType(blockType);
    return read;
}
