#pragma once

#include "t6flib/datafile/basedatafile.h"
#include "t6flib/datafile/blockheader.h"
#include "t6flib/datafile/datablock.h"
#include "t6flib/tests/datafile/testfolder.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>

// An open trip file in a fresh folder, with blocks written byte by byte and read back as bytes.
class VListFileTest : public VTestFolder
{
protected:
    void SetUp() override
    {
        VTestFolder::SetUp();
        file.Open(Path("trip.t6f"), VMappedFile::MODE_CREATE);
    }

    // A block whose header claims what it likes over the data given; key/value blocks carry the
    // extra-value flag.
    void WriteRaw(std::uint32_t type, std::uint32_t count, std::uint32_t recordSize, const std::string& data,
                  bool keyValue = false)
    {
        VBlockHeader header{};
        header.headerSize = BLOCK_HEADER_SIZE;
        header.storedSize = static_cast<std::uint32_t>(data.size());
        header.blockType = type;
        header.flags = BLOCK_FLAG_RECORD_COUNT | BLOCK_FLAG_RECORD_SIZE | (keyValue ? BLOCK_FLAG_EXTRA_VALUE : 0);
        header.recordCount = count;
        header.recordSize = recordSize;
        header.extraValue = keyValue ? 1 : 0;
        std::memcpy(header.mark, BLOCK_MARK, sizeof(header.mark));
        const std::int64_t old = file.FindBlock(type, 0);
        if (old >= 0)
            file.DeleteBlock(static_cast<std::uint64_t>(old));
        file.AddBlock(&header, data.data());
    }

    // A block written the ordinary way, with a record version of its own.
    void WriteVersioned(std::int32_t type, std::int32_t version, std::uint32_t count, std::uint32_t recordSize,
                        const std::string& data)
    {
        VDataBlock block;
        ASSERT_TRUE(block.Create(type, ELEMENT_USER_DEFINED, data.size(), count, recordSize, version, false, false));
        std::memcpy(block.GetData(), data.data(), data.size());
        ASSERT_TRUE(block.Save(file));
    }

    // The data bytes of the first block of the type, empty when there is none.
    std::string StoredBytes(std::int32_t type)
    {
        VDataBlock block;
        if (!block.Load(file, type, true))
            return std::string();
        std::string bytes(reinterpret_cast<const char*>(block.GetData()), block.GetDataSize());
        VDataBlock::Release(file, type);
        return bytes;
    }

    bool HasBlock(std::uint32_t type) const { return file.FindBlock(type, 0) >= 0; }

    VBaseDataFile file;
};

// Little-endian bytes of values laid one after another.
template <class... V>
std::string Bytes(V... values)
{
    std::string bytes;
    (bytes.append(reinterpret_cast<const char*>(&values), sizeof(values)), ...);
    return bytes;
}
