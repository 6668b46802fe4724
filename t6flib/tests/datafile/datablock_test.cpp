#include "t6flib/coords/speeds.h"
#include "t6flib/datafile/basedatafile.h"
#include "t6flib/datafile/checksum.h"
#include "t6flib/datafile/datablock.h"
#include "t6flib/datafile/picture.h"
#include "t6flib/datafile/statustexts.h"
#include "baselib/core/version.h"
#include "t6flib/tests/datafile/testfolder.h"

#include <sys/resource.h>
#include <zstd.h>

#include <csignal>
#include <cstring>
#include <numeric>

namespace {

class DataBlockTest : public VTestFolder
{
protected:
    void SetUp() override
    {
        VTestFolder::SetUp();
        path = Path("trip.t6f");
        file.Open(path, VMappedFile::MODE_CREATE);
    }

    // A block of n floats 0, 1, 2, ...
    static void MakeFloats(VDataBlock& block, std::int32_t type, std::size_t n, bool packed)
    {
        ASSERT_TRUE(block.Create(type, ELEMENT_FLOAT, n * sizeof(float), n, sizeof(float), 42, false, packed));
        std::vector<float> values(n);
        std::iota(values.begin(), values.end(), 0.0f);
        std::uint64_t offset = 0;
        ASSERT_TRUE(block.Write(values.data(), n * sizeof(float), offset));
    }

    VBlockHeader StoredHeader(std::uint64_t n)
    {
        return file.GetBlockInfo(n)->headerCopy;
    }

    void AddRaw(const VBlockHeader& header, const std::string& data)
    {
        file.AddBlock(&header, data.data());
    }

    static VBlockHeader RawHeader(std::uint32_t type, std::size_t size, std::uint32_t flags)
    {
        VBlockHeader header{};
        header.headerSize = BLOCK_HEADER_SIZE;
        header.storedSize = static_cast<std::uint32_t>(size);
        header.blockType = type;
        header.flags = flags;
        std::memcpy(header.mark, BLOCK_MARK, sizeof(header.mark));
        return header;
    }

    std::wstring path;
    VBaseDataFile file;
};

} // namespace

TEST_F(DataBlockTest, EmptyBlockAndCreate)
{
    VDataBlock block;
    EXPECT_FALSE(block.IsLoaded());
    EXPECT_EQ(block.GetBlockType(), -1);
    EXPECT_EQ(block.GetElementType(), -1);
    EXPECT_EQ(block.GetDataSize(), 0u);
    EXPECT_EQ(block.GetStatus(), L"Загрузка не производилась");
    EXPECT_FALSE(block.GetBeginTime().IsEmpty());
    EXPECT_FALSE(block.Create(5, ELEMENT_FLOAT, 0, 0, 0, 0, false, false));
    EXPECT_EQ(block.GetStatus(), L"Некорректный набор параметров для выполнения операции");
    ASSERT_TRUE(block.Create(5, ELEMENT_FLOAT, 8, 2, 4, 7, true, false));
    EXPECT_TRUE(block.IsLoaded());
    EXPECT_TRUE(block.OwnsData());
    EXPECT_EQ(block.GetStatus(), L"");
    EXPECT_EQ(VDataBlock::MissingBlockText(), L"Отсутствует блок данных в файле");
}

TEST_F(DataBlockTest, SavedHeaderAndReadBack)
{
    VDataBlock block;
    MakeFloats(block, 20, 100, false);
    VTime begin;
    begin.year = 2024, begin.month = 1, begin.day = 5, begin.hour = 10, begin.minute = 7, begin.millisecond = 45;
    block.SetBeginTime(begin);
    ASSERT_TRUE(block.Save(file)) << block.GetStatus();

    const VBlockHeader header = StoredHeader(0);
    EXPECT_EQ(header.headerSize, 128u);
    EXPECT_EQ(header.storedSize, 400u);
    EXPECT_EQ(header.blockType, 20u);
    EXPECT_EQ(header.flags, 0x00EBu); // counts, element type, code, times
    EXPECT_EQ(header.recordCount, 100u);
    EXPECT_EQ(header.recordSize, 4u);
    EXPECT_EQ(header.elementType, 0u);
    EXPECT_EQ(header.parameterCode, 42);
    EXPECT_EQ(header.beginTime[0], 2024);
    EXPECT_EQ(header.beginTime[7], 45);
    EXPECT_EQ(header.crc, BlockCrc32(block.GetData(), 400));
    EXPECT_EQ(header.packed, 0);
    EXPECT_EQ(std::string(header.version), GetVersionWithBuildNarrow().substr(0, 17));
    EXPECT_EQ(std::string(header.mark), "DATABLK");

    for (bool copy : {false, true})
    {
        VDataBlock read;
        ASSERT_TRUE(read.Load(file, 20, copy)) << read.GetStatus();
        EXPECT_EQ(read.OwnsData(), copy);
        EXPECT_EQ(read.GetDataSize(), 400u);
        EXPECT_EQ(read.GetRecordCount(), 100u);
        EXPECT_EQ(read.GetElementType(), ELEMENT_FLOAT);
        EXPECT_EQ(read.GetParameterCode(), 42);
        EXPECT_EQ(read.GetBeginTime().ToString(3), "2024-01-05 10:07:00.045");
        EXPECT_EQ(read.GetVersion(), GetVersionWithBuild().substr(0, 17));
        EXPECT_EQ(std::memcmp(read.GetData(), block.GetData(), 400), 0);
        read.Clear();
        VDataBlock::Release(file, 20);
    }
}

TEST_F(DataBlockTest, PackedBlock)
{
    VDataBlock block;
    MakeFloats(block, 21, 10000, true);
    ASSERT_TRUE(block.Save(file));
    const VBlockHeader header = StoredHeader(0);
    EXPECT_LT(header.storedSize, 40000u);
    EXPECT_EQ(header.unpackedSize, 40000u);
    EXPECT_EQ(header.packed, 1);
    EXPECT_TRUE(header.flags & BLOCK_FLAG_PACKED);
    EXPECT_EQ(header.crc, BlockCrc32(block.GetData(), 40000));
    VDataBlock read;
    ASSERT_TRUE(read.Load(file, 21, false));
    EXPECT_TRUE(read.IsPacked());
    EXPECT_EQ(read.GetPackingMarker(), 1);
    ASSERT_EQ(read.GetDataSize(), 40000u);
    EXPECT_EQ(std::memcmp(read.GetData(), block.GetData(), 40000), 0);
}

TEST_F(DataBlockTest, SaveReplacesTheFirstBlockOfItsType)
{
    const std::pair<std::int32_t, float> saves[] = {{5, 1}, {6, 2}, {5, 3}};
    for (const auto& [type, value] : saves)
    {
        const VBlockHeader header = RawHeader(static_cast<std::uint32_t>(type), 4, 0);
        AddRaw(header, std::string(reinterpret_cast<const char*>(&value), 4));
    }
    VDataBlock block;
    ASSERT_TRUE(block.Create(5, ELEMENT_FLOAT, 4, 1, 4, 0, false, false));
    std::uint64_t offset = 0;
    const float newValue = 4;
    block.WriteValue(newValue, offset);
    ASSERT_TRUE(block.Save(file));
    ASSERT_EQ(file.GetBlockCount(), 3u);
    const std::uint32_t types[] = {6, 5, 5};
    const float values[] = {2, 3, 4};
    for (std::uint64_t i = 0; i < 3; ++i)
    {
        EXPECT_EQ(StoredHeader(i).blockType, types[i]);
        float stored = 0;
        std::memcpy(&stored, file.LoadBlock(i)->data, 4);
        EXPECT_EQ(stored, values[i]);
    }
}

TEST_F(DataBlockTest, FailedSaveKeepsTheOldBlock)
{
    VDataBlock old;
    MakeFloats(old, 9, 10, false);
    ASSERT_TRUE(old.Save(file));
    VDataBlock bigger;
    MakeFloats(bigger, 9, 5000, false);
    std::signal(SIGXFSZ, SIG_IGN);
    rlimit saved{};
    ::getrlimit(RLIMIT_FSIZE, &saved);
    rlimit limited = saved;
    limited.rlim_cur = file.GetFileSize() + 1000;
    ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &limited), 0);
    EXPECT_FALSE(bigger.Save(file));
    ::setrlimit(RLIMIT_FSIZE, &saved);
    EXPECT_EQ(bigger.GetStatus(), L"Не удалось записать блок в файл");
    VDataBlock read;
    ASSERT_TRUE(read.Load(file, 9, true));
    EXPECT_EQ(read.GetRecordCount(), 10u);
}

TEST_F(DataBlockTest, DamagedBlocksAreNotLoaded)
{
    // A checksum that does not match.
    VBlockHeader header = RawHeader(1, 4, 0);
    header.crc = 12345;
    AddRaw(header, "abcd");
    // A packed block without checksum whose frame is cut short.
    const std::string plain(5000, 'z');
    std::string frame(ZSTD_compressBound(plain.size()), '\0');
    frame.resize(ZSTD_compress(frame.data(), frame.size(), plain.data(), plain.size(), 3));
    frame.resize(frame.size() - 3);
    header = RawHeader(2, frame.size(), BLOCK_FLAG_PACKED);
    header.unpackedSize = 5000;
    AddRaw(header, frame);
    // Packed data that is no zstd frame at all.
    header = RawHeader(3, 6, BLOCK_FLAG_PACKED);
    AddRaw(header, "nozstd");
    // A packed frame that claims another size than its header.
    frame.resize(ZSTD_compressBound(plain.size()));
    frame.resize(ZSTD_compress(frame.data(), frame.size(), plain.data(), plain.size(), 3));
    header = RawHeader(4, frame.size(), BLOCK_FLAG_PACKED);
    header.unpackedSize = 4000;
    AddRaw(header, frame);

    const std::pair<std::int32_t, std::wstring> cases[] = {
        {1, L"Некорректный блок данных"},
        {2, L"Ошибка распаковки ZSTD"},
        {3, L"Ошибка распаковки ZSTD"},
        {4, L"Некорректный блок данных"},
        {7, L"Отсутствует блок данных в файле"},
    };
    for (const auto& [type, status] : cases)
    {
        VDataBlock block;
        EXPECT_FALSE(block.Load(file, type, false)) << type;
        EXPECT_FALSE(block.IsLoaded()) << type;
        EXPECT_EQ(block.GetStatus(), status) << type;
    }
    EXPECT_TRUE(Logged(L"Контрольная сумма блока не совпадает с записанной в заголовке [1]"));
    EXPECT_TRUE(Logged(L"Ошибка распаковки: "));

    VBaseDataFile closed;
    VDataBlock block;
    EXPECT_FALSE(block.Load(closed, 1, false));
    EXPECT_EQ(block.GetStatus(), L"Файл данных не загружен");
}

TEST_F(DataBlockTest, HeaderWithoutRecordFlagsAndZeroChecksum)
{
    VBlockHeader header = RawHeader(8, 6, BLOCK_FLAG_PARAMETER_CODE);
    header.recordCount = 99;
    header.recordSize = 77;
    header.elementType = 3;
    AddRaw(header, "abcdef");
    VDataBlock block;
    ASSERT_TRUE(block.Load(file, 8, false));
    EXPECT_EQ(block.GetRecordCount(), 1u);
    EXPECT_EQ(block.GetRecordSize(), 6u);
    EXPECT_EQ(block.GetElementType(), ELEMENT_USER_DEFINED);
}

TEST_F(DataBlockTest, AbsoluteCoordinateWithWrongRecordsIsLoggedAndSaved)
{
    VDataBlock block;
    MakeFloats(block, 11, 4, false);
    ASSERT_TRUE(block.Save(file));
    EXPECT_EQ(file.GetBlockCount(), 1u);
    EXPECT_TRUE(Logged(L"Попытка записать абсолютную координату с записью типа 0 (sizeof=4)"));
}

TEST_F(DataBlockTest, TaggedValuesRoundTrip)
{
    const std::wstring text = L"Тест abc";
    VTime time;
    time.year = 2023, time.month = 12, time.day = 31, time.second = 59;
    const std::vector<std::uint8_t> bytes = {1, 2, 3, 0, 255};
    const VSpeeds speeds(120, 80, 60);
    VPicture picture;
    picture.frameIndex = 17, picture.sourceType = 2, picture.id = 9, picture.name = L"кадр", picture.time = time;
    picture.image = {9, 8, 7};

    const std::uint64_t size = VDataBlock::TaggedStringSize(text) + VDataBlock::TaggedTimeSize() +
                               VDataBlock::TaggedBytesSize(bytes) + VDataBlock::TaggedSpeedsSize() +
                               TaggedPictureSize(picture);
    EXPECT_EQ(TaggedPictureSize(picture), 16u + 16 + 20 + 11);
    VDataBlock block;
    ASSERT_TRUE(block.Create(30, ELEMENT_USER_DEFINED, size, 1, 0, 0, false, false));
    std::uint64_t offset = 0;
    ASSERT_TRUE(block.WriteTaggedString(text, offset));
    ASSERT_TRUE(block.WriteTaggedTime(time, offset));
    ASSERT_TRUE(block.WriteTaggedBytes(bytes, offset));
    ASSERT_TRUE(block.WriteTaggedSpeeds(speeds, offset));
    ASSERT_TRUE(WriteTaggedPicture(block, picture, offset));
    EXPECT_EQ(offset, size);
    std::uint32_t tag = 0;
    std::memcpy(&tag, block.GetData(), 4);
    EXPECT_EQ(tag, 0xABECAE13u);
    EXPECT_FALSE(block.WriteTaggedString(L"x", offset)) << "nothing is written past the data";
    ASSERT_TRUE(block.Save(file));

    VDataBlock read;
    ASSERT_TRUE(read.Load(file, 30, false));
    offset = 0;
    std::wstring readText;
    VTime readTime;
    std::vector<std::uint8_t> readBytes;
    VSpeeds readSpeeds;
    VPicture readPicture;
    ASSERT_TRUE(read.ReadTaggedString(readText, offset));
    ASSERT_TRUE(read.ReadTaggedTime(readTime, offset));
    ASSERT_TRUE(read.ReadTaggedBytes(readBytes, offset));
    ASSERT_TRUE(read.ReadTaggedSpeeds(readSpeeds, offset));
    ASSERT_TRUE(ReadTaggedPicture(read, readPicture, offset));
    EXPECT_EQ(offset, size);
    EXPECT_EQ(readText, text);
    EXPECT_EQ(readTime.ToString(3), time.ToString(3));
    EXPECT_EQ(readBytes, bytes);
    EXPECT_TRUE(readSpeeds == speeds);
    EXPECT_EQ(readPicture.frameIndex, 17);
    EXPECT_EQ(readPicture.id, 9);
    EXPECT_EQ(readPicture.sourceType, 2);
    EXPECT_EQ(readPicture.name, L"кадр");
    EXPECT_EQ(readPicture.image, picture.image);
}

TEST_F(DataBlockTest, TaggedSizesAndReaders)
{
    EXPECT_EQ(VDataBlock::TaggedStringSize(L"abc"), 11u);
    EXPECT_EQ(VDataBlock::TaggedStringSize(L"Жд"), 12u);

    // A UTF-16 text of three units, an empty UTF-8 text, a speed set with a count of 17.
    const std::uint32_t words[] = {0xABECAE01, 3};
    std::string bytes(reinterpret_cast<const char*>(words), 8);
    bytes += std::string("a\0b\0c\0", 6);
    const std::uint32_t empty[] = {0xABECAE13, 0};
    bytes += std::string(reinterpret_cast<const char*>(empty), 8);
    const std::uint32_t speeds[] = {0xABECAE02, 17};
    bytes += std::string(reinterpret_cast<const char*>(speeds), 8) + std::string(36, '\0');
    VDataBlock block;
    ASSERT_TRUE(block.Create(1, ELEMENT_USER_DEFINED, bytes.size(), 1, 0, 0, false, false));
    std::memcpy(block.GetData(), bytes.data(), bytes.size());
    std::uint64_t offset = 0;
    std::wstring text;
    ASSERT_TRUE(block.ReadTaggedString(text, offset));
    EXPECT_EQ(text, L"abc");
    EXPECT_EQ(offset, 14u);
    ASSERT_TRUE(block.ReadTaggedString(text, offset));
    EXPECT_EQ(text, L"");
    EXPECT_EQ(offset, 22u);
    VSpeeds set;
    EXPECT_FALSE(block.ReadTaggedSpeeds(set, offset));
    EXPECT_EQ(offset, 30u);
    offset = 0;
    VTime time;
    EXPECT_FALSE(block.ReadTaggedTime(time, offset)) << "wrong tag";
    EXPECT_EQ(offset, 4u);
}

TEST_F(DataBlockTest, ReadsStopAtTheEndOfTheData)
{
    // Lengths that claim more than the data holds.
    const std::uint32_t cases[][2] = {{0xABECAE13, 1000}, {0xABECAE01, 0x80000001u}, {0xABECAE05, 0xFFFFFFFFu}};
    for (const auto& words : cases)
    {
        VDataBlock block;
        ASSERT_TRUE(block.Create(1, ELEMENT_USER_DEFINED, 12, 1, 0, 0, false, false));
        std::memcpy(block.GetData(), words, 8);
        std::memset(block.GetData() + 8, 'x', 4);
        std::uint64_t offset = 0;
        std::wstring text;
        std::vector<std::uint8_t> bytes;
        const bool ok = words[0] == 0xABECAE05 ? block.ReadTaggedBytes(bytes, offset)
                                               : block.ReadTaggedString(text, offset);
        EXPECT_FALSE(ok);
        EXPECT_EQ(block.GetStatus(), L"Неожиданный конец блока");
    }
    VDataBlock block;
    ASSERT_TRUE(block.Create(1, ELEMENT_USER_DEFINED, 4, 1, 0, 0, false, false));
    std::uint64_t offset = 2;
    std::uint32_t value = 0;
    EXPECT_FALSE(block.ReadValue(value, offset));
    EXPECT_EQ(offset, 2u);
    offset = ~std::uint64_t(0);
    EXPECT_FALSE(block.Read(&value, 1, offset));
    EXPECT_FALSE(block.Write(&value, 1, offset));
}
