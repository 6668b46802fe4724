/*
 * Moves a-priori information to and from a file by way of a key/value store and a data block.
 * Loading checks the whole content in a temporary store before the caller's object is changed.
 */
#include "calclib/dataset/aprinfofile.h"

#include "baselib/log/log.h"
#include "baselib/platform/atomicfile.h"
#include "baselib/text/strlib.h"
#include "calclib/aprinfo/aprinfo.h"
#include "t6flib/datafile/datablock.h"
#include "t6flib/files/filename.h"
#include "t6flib/multidata/multidata.h"

#include <cstdint>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>

bool SaveAprinfoFile(const VAprinfo& aprinfo, const VFileName& path)
{
    VMultiData store;
    VDataBlock block;
    if (!aprinfo.Save(store) || !store.Serialize(block, 0, 0))
        return false;
    const auto count = static_cast<std::uint32_t>(block.GetRecordCount());
    std::string bytes(reinterpret_cast<const char*>(&count), sizeof(count));
    // An empty store leaves just the four count bytes, which loading accepts as valid.
    if (count != 0)
        bytes.append(reinterpret_cast<const char*>(block.GetData()), static_cast<std::size_t>(block.GetDataSize()));
    return WriteFileAtomically(WStringToUtf8(path.GetPath()), bytes);
}

bool LoadAprinfoFile(VAprinfo& aprinfo, const VFileName& path)
{
    std::ifstream in(WStringToUtf8(path.GetPath()), std::ios::binary);
    if (!in)
        return false;
    const std::string bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    std::uint32_t count = 0;
    if (bytes.size() < sizeof(count))
        return false;
    // Copied in the machine's own byte order, just as saving wrote it.
    std::memcpy(&count, bytes.data(), sizeof(count));
    const std::size_t entrySize = bytes.size() - sizeof(count);
    VMultiData store;
    // A count of 0 with nothing after it is a valid empty store; any other count without entries
    // means the file was cut.
    bool whole = entrySize == 0 && count == 0;
    if (entrySize != 0)
    {
        // The block bounds every read: a count larger than the entries stops at the block's end.
        VDataBlock block;
        std::uint64_t offset = 0;
        whole = block.Create(0, 0, entrySize, count, 0, 0, false, false) &&
                block.Write(bytes.data() + sizeof(count), entrySize, offset) && store.Deserialize(block);
    }
    if (!whole)
    {
        VLogStream(LOG_LEVEL_ERROR) << L"Файл априорной информации " << path.GetPath()
                                    << L" поврежден: записей меньше, чем указано в его начале (" << count << L")";
        return false;
    }
    // Past this point the old information is gone, even if Load then answers false.
    aprinfo.Clear();
    return aprinfo.Load(store);
}
