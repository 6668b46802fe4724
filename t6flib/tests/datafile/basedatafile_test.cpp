#include "baselib/core/exception.h"
#include "baselib/text/strlib.h"
#include "t6flib/datafile/basedatafile.h"
#include "t6flib/datafile/checksum.h"
#include "t6flib/datafile/datablock.h"
#include "t6flib/datafile/statustexts.h"
#include "t6flib/tests/datafile/filemappings.h"
#include "t6flib/tests/datafile/testfolder.h"

#include <sys/resource.h>

#include <algorithm>
#include <csignal>
#include <cstring>
#include <set>

namespace {

VBlockHeader MakeHeader(std::uint32_t type, std::size_t size)
{
    VBlockHeader header{};
    header.headerSize = BLOCK_HEADER_SIZE;
    header.storedSize = static_cast<std::uint32_t>(size);
    header.blockType = type;
    header.flags = BLOCK_FLAG_PARAMETER_CODE;
    std::memcpy(header.mark, BLOCK_MARK, sizeof(header.mark));
    return header;
}

std::string HeaderBytes(std::uint32_t type, std::size_t size)
{
    const VBlockHeader header = MakeHeader(type, size);
    return std::string(reinterpret_cast<const char*>(&header), sizeof(header));
}

// A header with the checksum of the data, then the data.
std::string CheckedBlockBytes(std::uint32_t type, const std::string& data)
{
    VBlockHeader header = MakeHeader(type, data.size());
    header.crc = BlockCrc32(data.data(), data.size());
    return std::string(reinterpret_cast<const char*>(&header), sizeof(header)) + data;
}

// The bytes with the stored size of the block header at "offset" replaced.
std::string WithStoredSize(std::string bytes, std::uint64_t offset, std::uint64_t size)
{
    const std::uint32_t stored = static_cast<std::uint32_t>(size);
    std::memcpy(bytes.data() + offset + offsetof(VBlockHeader, storedSize), &stored, sizeof(stored));
    return bytes;
}

std::string Payload(std::size_t n, char first)
{
    std::string bytes(n, '\0');
    for (std::size_t i = 0; i < n; ++i)
        bytes[i] = static_cast<char>(first + i % 23);
    return bytes;
}

class BaseDataFileTest : public VTestFolder
{
protected:
    std::wstring Create(const std::vector<std::pair<std::uint32_t, std::string>>& blocks,
                        const std::string& name = "trip.t6f")
    {
        const std::wstring path = Path(name);
        VBaseDataFile file;
        file.Open(path, VMappedFile::MODE_CREATE);
        for (const auto& [type, data] : blocks)
        {
            const VBlockHeader header = MakeHeader(type, data.size());
            file.AddBlock(&header, data.data());
        }
        return path;
    }

    static std::string BlockData(VBaseDataFile& file, std::uint64_t n)
    {
        const VBlockInfo* info = file.LoadBlock(n);
        return std::string(reinterpret_cast<const char*>(info->data), info->header->storedSize);
    }

    static std::wstring OpenError(const std::wstring& path, int mode)
    {
        VBaseDataFile file;
        try
        {
            file.Open(path, mode);
        }
        catch (const VException& e)
        {
            EXPECT_FALSE(file.IsOpen());
            return e.GetMessage();
        }
        return L"";
    }
};

} // namespace

TEST_F(BaseDataFileTest, NewFileIsTheBareFileHeader)
{
    const std::wstring path = Create({});
    const std::string bytes = ReadBytes(path);
    ASSERT_EQ(bytes.size(), FILE_HEADER_SIZE);
    std::string expected(FILE_HEADER_SIZE, '\0');
    std::memcpy(expected.data(), "T6F", 3);
    const std::uint32_t words[][2] = {{4, 3}, {8, 64}, {12, 1}, {16, 1}, {28, 1020}};
    for (const auto& [offset, value] : words)
        std::memcpy(expected.data() + offset, &value, 4);
    EXPECT_EQ(bytes, expected);

    VBaseDataFile file;
    file.Open(path, VMappedFile::MODE_READ);
    EXPECT_TRUE(file.IsOpen());
    EXPECT_EQ(file.GetBlockCount(), 0u);
    EXPECT_EQ(file.GetFileName(), path);
    // The trip description lies TRIP_DESCRIPTION_OFFSET bytes into the mapped header.
    EXPECT_EQ((file.GetFileHeader() - TRIP_DESCRIPTION_OFFSET)[28], 0xFC); // 1020 = 0x3FC

    // Opening another file closes the first one, with its views.
    // A Cyrillic name, while the locale of the process is the classic one.
    const std::wstring other = Create({{4, "blok"}}, "поездка 2.t6f");
    file.Open(other, VMappedFile::MODE_READ);
    EXPECT_EQ(file.GetBlockCount(), 1u);
    EXPECT_EQ((file.GetFileHeader() - TRIP_DESCRIPTION_OFFSET)[0], 'T');
    EXPECT_EQ(file.GetFileName(), other);
    EXPECT_TRUE(std::filesystem::exists(folder / "поездка 2.t6f"));
}

TEST_F(BaseDataFileTest, OpenFailures)
{
    EXPECT_EQ(OpenError(Path("missing.t6f"), VMappedFile::MODE_READ), L"Не удалось открыть файл");
    const std::wstring shortFile = Path("short.t6f");
    for (std::size_t size : {std::size_t(0), std::size_t(1087)})
    {
        WriteBytes(shortFile, std::string(size, '\0'));
        EXPECT_EQ(OpenError(shortFile, VMappedFile::MODE_READ), L"Не удалось прочитать заголовок файла");
        EXPECT_EQ(OpenError(shortFile, VMappedFile::MODE_READ_WRITE), L"Не удалось прочитать заголовок файла");
    }
    struct VRefusing : VBaseDataFile
    {
        bool CheckFileType() override { return false; }
    };
    const std::wstring path = Create({});
    VRefusing refusing;
    try
    {
        refusing.Open(path, VMappedFile::MODE_READ);
        ADD_FAILURE();
    }
    catch (const VException& e)
    {
        EXPECT_EQ(e.GetMessage(), L"Неверный тип файла");
        EXPECT_EQ(e.GetDetails(), path);
    }
    EXPECT_EQ(VBaseDataFile::SaveFileErrorText(L"a.t6f"), L"Не удалось сохранить файл: a.t6f");
}

TEST_F(BaseDataFileTest, AddInsertFindLoadAndDelete)
{
    const std::wstring path = Create({{5, "aaaa"}, {7, "bbbbbbbb"}, {5, "cc"}});
    VBaseDataFile file;
    file.Open(path, VMappedFile::MODE_READ_WRITE);
    ASSERT_EQ(file.GetBlockCount(), 3u);
    EXPECT_EQ(file.FindBlock(5, 0), 0);
    EXPECT_EQ(file.FindBlock(5, 1), 2);
    EXPECT_EQ(file.FindBlock(5, 2), -1);
    EXPECT_EQ(file.FindBlock(9, 0), -1);
    EXPECT_EQ(file.GetBlockInfo(0)->offset, FILE_HEADER_SIZE);
    EXPECT_EQ(file.GetBlockInfo(1)->offset, FILE_HEADER_SIZE + 128 + 4);
    EXPECT_EQ(file.GetBlockInfo(3), nullptr);
    EXPECT_EQ(BlockData(file, 1), "bbbbbbbb");

    const VBlockHeader first = MakeHeader(1, 3);
    file.InsertBlock(&first, "new", 0);
    ASSERT_EQ(file.GetBlockCount(), 4u);
    EXPECT_EQ(file.GetBlockInfo(0)->offset, FILE_HEADER_SIZE) << "right after the file header";
    EXPECT_EQ(BlockData(file, 0), "new");
    EXPECT_EQ(BlockData(file, 1), "aaaa");

    file.DeleteBlock(0);
    file.DeleteBlock(0);
    ASSERT_EQ(file.GetBlockCount(), 2u);
    EXPECT_EQ(BlockData(file, 0), "bbbbbbbb");
    EXPECT_EQ(BlockData(file, 1), "cc");
    file.DeleteBlock(1);
    EXPECT_EQ(file.GetFileSize(), FILE_HEADER_SIZE + 128 + 8) << "the last block is cut off";
    file.DeleteBlock(7); // out of range: nothing
    EXPECT_EQ(file.GetBlockCount(), 1u);
    EXPECT_THROW(file.LoadBlock(1), VException);
    EXPECT_THROW(file.InsertBlock(nullptr, "x", 0), std::runtime_error);
    file.Close();
    EXPECT_FALSE(file.IsOpen());
    EXPECT_EQ(ReadBytes(path).size(), FILE_HEADER_SIZE + 128 + 8);
}

TEST_F(BaseDataFileTest, BlockCopiedWithinItsOwnFile)
{
    // The header and data given to the writer lie in a view of the file being written: appended,
    // inserted in front (the file is rewritten) and put in place of another block.
    const std::string first = Payload(10000, 'a');
    const std::wstring path = Create({{1, first}, {2, "second"}});
    VBaseDataFile file;
    file.Open(path, VMappedFile::MODE_READ_WRITE);
    const VBlockInfo* source = file.LoadBlock(0);
    file.AddBlock(source->header, source->data);
    source = file.LoadBlock(1);
    file.InsertBlock(source->header, source->data, 0);
    source = file.LoadBlock(0);
    file.ReplaceBlock(2, source->header, source->data);
    ASSERT_EQ(file.GetBlockCount(), 4u);
    const std::pair<std::uint32_t, std::string> expected[] = {{2, "second"}, {1, first}, {1, first}, {2, "second"}};
    for (std::uint64_t i = 0; i < 4; ++i)
    {
        EXPECT_EQ(file.GetBlockInfo(i)->headerCopy.blockType, expected[i].first) << i;
        EXPECT_EQ(BlockData(file, i), expected[i].second) << i;
    }
}

TEST_F(BaseDataFileTest, ListAfterAnAppendIsTheListOfTheWholeFile)
{
    // An append extends the list by walking from the old end only where the list reached it;
    // otherwise (bytes of no block at the end, a block cut short) the whole file is walked.
    // Appended blocks go in front of such a tail, which stays at the end.
    const std::string clean = ReadBytes(Create({{1, "one"}, {2, "two"}}));
    const std::string tails[] = {"", "junk", HeaderBytes(3, 500) + "cut short"};
    for (const std::string& tail : tails)
    {
        std::vector<std::uint32_t> types = {1, 2, 4, 5};
        if (tail.size() > BLOCK_HEADER_SIZE)
            types.push_back(3);
        const std::wstring path = Path("append.t6f");
        WriteBytes(path, clean + tail);
        std::vector<std::pair<std::uint64_t, std::uint32_t>> appended, reopened;
        {
            VBaseDataFile file;
            file.Open(path, VMappedFile::MODE_READ_WRITE);
            for (std::uint32_t type : {4u, 5u})
            {
                const VBlockHeader header = MakeHeader(type, 4);
                file.AddBlock(&header, "data");
            }
            for (std::uint64_t i = 0; i < file.GetBlockCount(); ++i)
                appended.emplace_back(file.GetBlockInfo(i)->offset, file.GetBlockInfo(i)->headerCopy.blockType);
        }
        VBaseDataFile file;
        file.Open(path, VMappedFile::MODE_READ);
        for (std::uint64_t i = 0; i < file.GetBlockCount(); ++i)
            reopened.emplace_back(file.GetBlockInfo(i)->offset, file.GetBlockInfo(i)->headerCopy.blockType);
        EXPECT_EQ(appended, reopened) << tail.size();
        std::vector<std::uint32_t> listed;
        for (const auto& entry : reopened)
            listed.push_back(entry.second);
        EXPECT_EQ(listed, types) << tail.size();
        EXPECT_EQ(ReadBytes(path).substr(clean.size() + 2 * (128 + 4)), tail);
    }
}

TEST_F(BaseDataFileTest, MarkInsideDataIsNoBlock)
{
    // Data that holds the mark where a header's mark would be (packed data can).
    std::string tricky = Payload(400, 'a');
    std::memcpy(tricky.data() + 200, BLOCK_MARK, 8);
    const std::wstring path = Create({{3, tricky}, {4, "tail"}});
    VBaseDataFile file;
    file.Open(path, VMappedFile::MODE_READ_WRITE);
    ASSERT_EQ(file.GetBlockCount(), 2u);
    EXPECT_FALSE(Logged(L"Поиск блоков по метке"));
    file.DeleteBlock(1);
    ASSERT_EQ(file.GetBlockCount(), 1u);
    EXPECT_EQ(BlockData(file, 0), tricky);
}

TEST_F(BaseDataFileTest, DamagedSizesAreRecoveredAndLogged)
{
    struct Case
    {
        std::int64_t sizeError; // stored size of the first block minus its real size
        std::wstring logged;
    };
    const Case cases[] = {
        {-30, L"не соответствует указанному в заголовке блока"},
        {+30, L"меньше указанного в заголовке блока"},
    };
    for (const Case& c : cases)
    {
        const std::string data = Payload(100, 'a');
        std::string bytes = ReadBytes(Create({}));
        bytes += HeaderBytes(3, static_cast<std::size_t>(100 + c.sizeError)) + data;
        bytes += HeaderBytes(4, 200) + Payload(200, 'b');
        const std::wstring path = Path("damaged.t6f");
        WriteBytes(path, bytes);
        VBaseDataFile file;
        file.Open(path, VMappedFile::MODE_READ);
        ASSERT_EQ(file.GetBlockCount(), 2u);
        EXPECT_EQ(file.GetBlockInfo(1)->offset, FILE_HEADER_SIZE + 128 + 100);
        EXPECT_TRUE(Logged(L"Поиск блоков по метке"));
        EXPECT_TRUE(Logged(c.logged));
        EXPECT_EQ(BlockData(file, 1), Payload(200, 'b'));
    }
}

TEST_F(BaseDataFileTest, RecordSizeMismatchIsListedAndLogged)
{
    VBlockHeader header = MakeHeader(6, 10);
    header.flags |= BLOCK_FLAG_RECORD_COUNT | BLOCK_FLAG_RECORD_SIZE;
    header.recordCount = 3;
    header.recordSize = 4;
    const std::wstring path = Create({});
    {
        VBaseDataFile file;
        file.Open(path, VMappedFile::MODE_READ_WRITE);
        file.AddBlock(&header, "0123456789");
        EXPECT_EQ(file.GetBlockCount(), 1u);
    }
    EXPECT_TRUE(Logged(L"Размер данных 10 != размер записи 4 * число записей 3"));
}

TEST_F(BaseDataFileTest, TruncatedAndUnterminatedBlocksDoNotLoad)
{
    std::string bytes = ReadBytes(Create({{1, "complete"}}));
    std::string second = HeaderBytes(2, 5) + "12345";
    second[127] = 'x';
    bytes += second + HeaderBytes(3, 1000) + "only part";
    const std::wstring path = Path("cut.t6f");
    WriteBytes(path, bytes);
    VBaseDataFile file;
    file.Open(path, VMappedFile::MODE_READ);
    ASSERT_EQ(file.GetBlockCount(), 3u);
    EXPECT_EQ(BlockData(file, 0), "complete");
    EXPECT_THROW(file.LoadBlock(1), VException) << "byte 127 is not zero";
    try
    {
        file.LoadBlock(2);
        ADD_FAILURE() << "the stored size reaches past the end";
    }
    catch (const VException& e)
    {
        EXPECT_EQ(e.GetMessage(), L"Не удалось загрузить блок данных");
    }
}

TEST_F(BaseDataFileTest, RecoverySearchFindsAHeaderAcrossWindows)
{
    // The first header is damaged, so the file is searched; the next header starts 100 bytes
    // before the end of the first 16 MiB window.
    std::string bytes = ReadBytes(Create({}));
    const std::uint64_t at = FILE_HEADER_SIZE + (16u << 20) - 100;
    bytes.resize(at, '\0');
    bytes += HeaderBytes(8, 4) + "data";
    const std::wstring path = Path("far.t6f");
    WriteBytes(path, bytes);
    VBaseDataFile file;
    file.Open(path, VMappedFile::MODE_READ);
    ASSERT_EQ(file.GetBlockCount(), 1u);
    EXPECT_EQ(file.GetBlockInfo(0)->offset, at);
    EXPECT_EQ(BlockData(file, 0), "data");
    EXPECT_TRUE(Logged(L"Найден блок данных по смещению"));
}

TEST_F(BaseDataFileTest, FailedAppendLeavesTheOldBlock)
{
    const std::wstring path = Create({{5, "old data"}, {6, "other"}});
    VBaseDataFile file;
    file.Open(path, VMappedFile::MODE_READ_WRITE);
    const std::string replacement = Payload(5000, 'n');
    const VBlockHeader header = MakeHeader(5, replacement.size());

    // A file size limit makes the growth fail as a full disk would.
    std::signal(SIGXFSZ, SIG_IGN);
    rlimit saved{};
    ::getrlimit(RLIMIT_FSIZE, &saved);
    rlimit limited = saved;
    limited.rlim_cur = file.GetFileSize() + 100;
    ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &limited), 0);
    EXPECT_THROW(file.ReplaceBlock(0, &header, replacement.data()), VException);
    ::setrlimit(RLIMIT_FSIZE, &saved);

    ASSERT_EQ(file.GetBlockCount(), 2u);
    EXPECT_EQ(BlockData(file, 0), "old data");
    EXPECT_EQ(BlockData(file, 1), "other");
    file.ReplaceBlock(0, &header, replacement.data());
    ASSERT_EQ(file.GetBlockCount(), 2u);
    EXPECT_EQ(BlockData(file, 0), "other");
    EXPECT_EQ(BlockData(file, 1), replacement);
}

TEST_F(BaseDataFileTest, FailedRemovalOfTheOldBlockTakesTheNewOneBack)
{
    const std::wstring path = Create({{5, "old data"}, {6, "other"}});
    const std::uint64_t size = ReadBytes(path).size();
    {
        VBaseDataFile file;
        file.Open(path, VMappedFile::MODE_READ_WRITE);
        const VBlockHeader header = MakeHeader(5, 3);
        // The old block lies inside the file, so it goes by a rewritten copy, which cannot be made.
        const std::filesystem::path blocker = folder / ".trip.t6f.rewrite";
        std::filesystem::create_directory(blocker);
        EXPECT_THROW(file.ReplaceBlock(0, &header, "new"), VException);
        std::filesystem::remove(blocker);
        ASSERT_EQ(file.GetBlockCount(), 2u);
        EXPECT_EQ(BlockData(file, 0), "old data");
        EXPECT_EQ(BlockData(file, 1), "other");
        EXPECT_EQ(file.GetFileSize(), size);
    }
    EXPECT_EQ(ReadBytes(path).size(), size);
}

TEST_F(BaseDataFileTest, RefusingSubclassStillAcceptsAReplacement)
{
    // A trip file class refuses a second block of a type; replacing one is no second block.
    struct VOnePerType : VBaseDataFile
    {
        void InsertBlock(const VBlockHeader* header, const void* data, std::uint64_t position) override
        {
            if (FindBlock(header->blockType, 0) < 0)
                VBaseDataFile::InsertBlock(header, data, position);
        }
    };
    const std::wstring path = Create({{5, "old"}});
    VOnePerType file;
    file.Open(path, VMappedFile::MODE_READ_WRITE);
    const VBlockHeader header = MakeHeader(5, 3);
    file.AddBlock(&header, "two");
    EXPECT_EQ(file.GetBlockCount(), 1u);
    file.ReplaceBlock(0, &header, "new");
    ASSERT_EQ(file.GetBlockCount(), 1u);
    EXPECT_EQ(BlockData(file, 0), "new");
}

TEST_F(BaseDataFileTest, FilesBeyondFourGibibytes)
{
    // Two sparse blocks carry the third past 4 GiB.
    const std::wstring path = Create({});
    const std::uint32_t big = 0xF0000000u;
    const std::uint64_t second = FILE_HEADER_SIZE + 128 + big;
    const std::uint64_t third = second + 128 + (1u << 30);
    {
        VMappedFile raw;
        ASSERT_TRUE(raw.Open(path, VMappedFile::MODE_READ_WRITE));
        ASSERT_TRUE(raw.SetSize(third + 128 + 5));
        const std::string h1 = HeaderBytes(1, big), h2 = HeaderBytes(2, 1u << 30), h3 = HeaderBytes(3, 5);
        ASSERT_TRUE(raw.Write(FILE_HEADER_SIZE, h1.data(), 128));
        ASSERT_TRUE(raw.Write(second, h2.data(), 128));
        ASSERT_TRUE(raw.Write(third, h3.data(), 128));
        ASSERT_TRUE(raw.Write(third + 128, "above", 5));
    }
    VBaseDataFile file;
    file.Open(path, VMappedFile::MODE_READ_WRITE);
    ASSERT_EQ(file.GetBlockCount(), 3u);
    EXPECT_EQ(file.GetBlockInfo(2)->offset, third);
    EXPECT_EQ(BlockData(file, 2), "above");
    file.DeleteBlock(2);
    EXPECT_EQ(file.GetFileSize(), third);
    EXPECT_EQ(file.GetBlockCount(), 2u);
}

// Loaded blocks lie in one view of the whole file next to the view of the file header, however
// many are loaded; an unloaded block gives its pages back, while the blocks around it, which share
// pages with it, stay readable.
TEST_F(BaseDataFileTest, LoadedBlocksShareOneViewOfTheFile)
{
    std::vector<std::pair<std::uint32_t, std::string>> written;
    for (std::uint32_t type = 1; type <= 40; ++type)
        written.emplace_back(type, Payload(3000 + type, static_cast<char>('a' + type % 20)));
    const std::wstring path = Create(written);
    VBaseDataFile file;
    file.Open(path, VMappedFile::MODE_READ);
    const VFileMappings opened = MappingsOf(path);
    EXPECT_EQ(opened.count, 1u) << "the file header";
    std::vector<const std::uint8_t*> data;
    for (std::uint64_t n = 0; n < written.size(); ++n)
    {
        EXPECT_EQ(BlockData(file, n), written[n].second) << n;
        data.push_back(file.GetBlockInfo(n)->data);
    }
    const VFileMappings loaded = MappingsOf(path);
    EXPECT_EQ(loaded.count, 2u);
    EXPECT_GE(loaded.residentBytes, file.GetFileSize() - FILE_HEADER_SIZE);
    for (std::uint64_t n = 0; n < written.size(); ++n)
        file.UnloadBlock(n);
    const VFileMappings unloaded = MappingsOf(path);
    EXPECT_EQ(unloaded.count, 2u) << "the view stays for the next load";
    EXPECT_EQ(unloaded.residentBytes, opened.residentBytes) << "every page of the blocks given back";
    EXPECT_EQ(file.GetBlockInfo(0)->data, nullptr);

    for (std::uint64_t n = 0; n < written.size(); ++n)
        data[n] = file.LoadBlock(n)->data;
    for (std::uint64_t n = 0; n < written.size(); n += 2)
        file.UnloadBlock(n);
    for (std::uint64_t n = 1; n < written.size(); n += 2)
    {
        EXPECT_EQ(std::string(reinterpret_cast<const char*>(data[n]), written[n].second.size()), written[n].second)
            << n << ", its neighbours unloaded";
    }
    file.Close();
    EXPECT_EQ(MappingsOf(path).count, 0u);
}

// Reading the header of a block touches the pages around the header, not the block's data.
TEST_F(BaseDataFileTest, HeaderReadWithoutTheData)
{
    const std::size_t size = 8u << 20;
    const std::wstring path = Create({{7, std::string(size, 'x')}});
    VBaseDataFile file;
    file.Open(path, VMappedFile::MODE_READ);
    const std::uint64_t opened = MappingsOf(path).residentBytes;
    VDataBlock block;
    ASSERT_TRUE(block.ReadHeader(file.LoadBlock(0)));
    EXPECT_EQ(block.GetDataSize(), size);
    EXPECT_LT(MappingsOf(path).residentBytes - opened, size / 8);
    file.UnloadBlock(0);
    EXPECT_EQ(MappingsOf(path).residentBytes, opened);
}

TEST_F(BaseDataFileTest, BlockDataReadStraightFromTheFile)
{
    const std::string second = Payload(5000, 'k');
    const std::wstring path = Create({{1, "first"}, {2, second}});
    VBaseDataFile file;
    file.Open(path, VMappedFile::MODE_READ);
    std::string read(second.size(), '\0');
    EXPECT_FALSE(file.ReadBlockData(1, 0, read.data(), read.size())) << "not loaded";
    file.LoadBlock(1);
    ASSERT_TRUE(file.ReadBlockData(1, 0, read.data(), read.size()));
    EXPECT_EQ(read, second);
    ASSERT_TRUE(file.ReadBlockData(1, 4990, read.data(), 10));
    EXPECT_EQ(read.substr(0, 10), second.substr(4990));
    EXPECT_TRUE(file.ReadBlockData(1, 5000, read.data(), 0));
    EXPECT_FALSE(file.ReadBlockData(1, 4999, read.data(), 2)) << "past the stored size, into the file's end";
    EXPECT_FALSE(file.ReadBlockData(1, 5001, read.data(), 0));
    EXPECT_FALSE(file.ReadBlockData(0, 0, read.data(), 1)) << "block 0 is not loaded";
    EXPECT_FALSE(file.ReadBlockData(2, 0, read.data(), 1)) << "no such block";
    file.UnloadBlock(1);
    EXPECT_FALSE(file.ReadBlockData(1, 0, read.data(), 1));
}

// Every change of the file releases the view: blocks loaded afterwards lie in a view of the file
// as it is now, grown, rewritten or cut.
TEST_F(BaseDataFileTest, BlocksLoadFromTheFileAsItIsAfterAChange)
{
    const std::string big = Payload(20000, 'b');
    const std::wstring path = Create({{1, "one"}, {2, big}});
    VBaseDataFile file;
    file.Open(path, VMappedFile::MODE_READ_WRITE);
    EXPECT_EQ(BlockData(file, 1), big);
    const std::string added = Payload(70000, 'n');
    const VBlockHeader header = MakeHeader(3, added.size());
    file.AddBlock(&header, added.data());
    EXPECT_EQ(BlockData(file, 2), added) << "past the end of the file the view had";
    const VBlockHeader small = MakeHeader(4, 5);
    file.InsertBlock(&small, "front", 0);
    EXPECT_EQ(BlockData(file, 0), "front");
    EXPECT_EQ(BlockData(file, 3), added) << "the rewritten file";
    file.DeleteBlock(3);
    file.DeleteBlock(2);
    ASSERT_EQ(file.GetBlockCount(), 2u);
    EXPECT_EQ(BlockData(file, 1), "one");
    EXPECT_EQ(MappingsOf(path).count, 2u);
}

namespace {

// A file of three blocks, "first" (type 1), A (type 2) and B (type 3), cut short at every
// offset inside A and B, as a full card or a crash leaves it.
class CutFileTest : public BaseDataFileTest
{
protected:
    struct VOldBlock
    {
        std::uint32_t type;
        std::string data;
        std::uint64_t offset;
        std::uint64_t End() const { return offset + BLOCK_HEADER_SIZE + data.size(); }
    };

    void SetUp() override
    {
        BaseDataFileTest::SetUp();
        // B is longer than a block header, so that for cuts inside it a new block can end
        // exactly where B's stored size says B ends.
        old = {{1, Payload(10, 'f'), 0}, {2, Payload(150, 'a'), 0}, {3, Payload(200, 'b'), 0}};
        std::uint64_t offset = FILE_HEADER_SIZE;
        for (VOldBlock& block : old)
        {
            block.offset = offset;
            offset = block.End();
        }
        uncut = ReadBytes(Create({{1, old[0].data}, {2, old[1].data}, {3, old[2].data}}, "uncut.t6f"));
        path = Path("trip.t6f");
    }

    // The blocks that lie whole in front of the cut.
    std::vector<VOldBlock> WholeBefore(std::uint64_t cut) const
    {
        std::vector<VOldBlock> whole;
        for (const VOldBlock& block : old)
        {
            if (block.End() <= cut)
                whole.push_back(block);
        }
        return whole;
    }

    static bool SaveBlock(VBaseDataFile& file, std::uint32_t type, const std::string& data, bool packed = false)
    {
        VDataBlock block;
        std::uint64_t offset = 0;
        return block.Create(static_cast<std::int32_t>(type), ELEMENT_UNSIGNED_CHAR, data.size(), data.size(), 1, 0,
                            false, packed) &&
               block.Write(data.data(), data.size(), offset) && block.Save(file);
    }

    // The data of the first block of the type, read afresh; the error when it does not load.
    std::string LoadData(std::uint32_t type) const
    {
        try
        {
            VBaseDataFile file;
            file.Open(path, VMappedFile::MODE_READ);
            VDataBlock block;
            if (!block.Load(file, static_cast<std::int32_t>(type), true))
                return WStringToUtf8(block.GetStatus());
            return std::string(reinterpret_cast<const char*>(block.GetData()), block.GetDataSize());
        }
        catch (const VException& e)
        {
            return WStringToUtf8(e.GetMessage());
        }
    }

    // Saves blocks of the type with 1 to 80 bytes into copies of the file: each save either
    // leaves every listed block and the new one readable in a fresh walk, or fails and leaves
    // the file as it was. Returns the number of saves that went in.
    int SavesKeepEveryBlock(const std::string& bytes, std::uint32_t type,
                            const std::set<std::pair<std::uint32_t, std::string>>& kept)
    {
        int saves = 0;
        for (std::size_t size = 1; size <= 80; ++size)
        {
            const std::string context = "new block of " + std::to_string(size) + " bytes";
            const std::string data = Payload(size, 'n');
            WriteBytes(path, bytes);
            bool saved = false;
            {
                VBaseDataFile file;
                file.Open(path, VMappedFile::MODE_READ_WRITE);
                saved = SaveBlock(file, type, data);
            }
            if (!saved)
            {
                EXPECT_EQ(ReadBytes(path), bytes) << context << ": a failed save leaves the file as it was";
                continue;
            }
            ++saves;
            std::set<std::pair<std::uint32_t, std::string>> read;
            VBaseDataFile file;
            file.Open(path, VMappedFile::MODE_READ);
            for (std::uint64_t n = 0; n < file.GetBlockCount(); ++n)
            {
                // A block whose stored size runs past the end of the file does not load.
                if (file.GetBlockInfo(n)->offset + BLOCK_HEADER_SIZE + file.GetBlockInfo(n)->headerCopy.storedSize <=
                    file.GetFileSize())
                    read.emplace(file.GetBlockInfo(n)->headerCopy.blockType, BlockData(file, n));
            }
            EXPECT_EQ(read.count({type, data}), 1u) << context;
            for (const auto& block : kept)
                EXPECT_EQ(read.count(block), 1u) << context << ": block of type " << block.first;
        }
        return saves;
    }

    std::vector<VOldBlock> old;
    std::string uncut;
    std::wstring path;
};

} // namespace

TEST_F(CutFileTest, SaveKeepsEveryWholeBlockAndTheCutTail)
{
    for (std::uint64_t cut = old[1].offset; cut < uncut.size(); ++cut)
    {
        const std::vector<VOldBlock> whole = WholeBefore(cut);
        const std::uint64_t wholeEnd = whole.back().End();
        const std::string tail = uncut.substr(wholeEnd, cut - wholeEnd);
        // Besides a small block, one that ends exactly where the stored size of the block that
        // the cut falls in says it ends: appended after it, the new block would lie inside it.
        std::vector<std::size_t> sizes = {5};
        const std::uint64_t rest = (cut < old[2].offset ? old[1] : old[2]).End() - cut;
        if (rest > BLOCK_HEADER_SIZE)
            sizes.push_back(static_cast<std::size_t>(rest - BLOCK_HEADER_SIZE));
        // A whole block, the block cut short (or its header), the block cut off, a new type.
        for (std::uint32_t type : {1u, 2u, 3u, 9u})
        {
            for (std::size_t size : sizes)
            {
                const std::string context =
                    "cut at " + std::to_string(cut) + ", type " + std::to_string(type) + ", size " + std::to_string(size);
                WriteBytes(path, uncut.substr(0, cut));
                const std::string data = Payload(size, 'n');
                {
                    VBaseDataFile file;
                    file.Open(path, VMappedFile::MODE_READ_WRITE);
                    EXPECT_TRUE(SaveBlock(file, type, data)) << context;
                }
                EXPECT_EQ(LoadData(type), data) << context;
                for (const VOldBlock& block : whole)
                {
                    if (block.type != type)
                    {
                        EXPECT_EQ(LoadData(block.type), block.data) << context;
                    }
                }
                const std::string bytes = ReadBytes(path);
                EXPECT_EQ(bytes.substr(bytes.size() - std::min(bytes.size(), tail.size())), tail)
                    << context << ": the cut tail stays at the end";
            }
        }
    }
}

// Every cut of the file: one at the end of a block leaves a whole file of fewer blocks, any
// other shows damage, and so do bytes of no block after the last one.
TEST_F(CutFileTest, DamageShowsWhereTheFileIsCutInsideABlock)
{
    std::set<std::uint64_t> ends = {FILE_HEADER_SIZE};
    for (const VOldBlock& block : old)
        ends.insert(block.End());
    for (std::uint64_t cut = FILE_HEADER_SIZE; cut <= uncut.size(); ++cut)
    {
        WriteBytes(path, uncut.substr(0, cut));
        VBaseDataFile file;
        file.Open(path, VMappedFile::MODE_READ);
        EXPECT_EQ(file.IsDamaged(), ends.count(cut) == 0) << "cut at " << cut;
    }
    WriteBytes(path, uncut + "tail");
    VBaseDataFile file;
    file.Open(path, VMappedFile::MODE_READ);
    EXPECT_EQ(file.GetBlockCount(), 3u);
    EXPECT_TRUE(file.IsDamaged());
}

TEST_F(CutFileTest, DeleteRemovesOnlyWholeBlocks)
{
    for (std::uint64_t cut = old[1].offset; cut < uncut.size(); ++cut)
    {
        const std::string bytes = uncut.substr(0, cut);
        const std::vector<VOldBlock> whole = WholeBefore(cut);
        WriteBytes(path, bytes);
        std::vector<std::uint64_t> offsets;
        {
            VBaseDataFile file;
            file.Open(path, VMappedFile::MODE_READ);
            for (std::uint64_t n = 0; n < file.GetBlockCount(); ++n)
                offsets.push_back(file.GetBlockInfo(n)->offset);
        }
        for (std::uint64_t n = 0; n < offsets.size(); ++n)
        {
            const std::string context = "cut at " + std::to_string(cut) + ", block " + std::to_string(n);
            const auto found = std::find_if(whole.begin(), whole.end(),
                                            [&](const VOldBlock& block) { return block.offset == offsets[n]; });
            WriteBytes(path, bytes);
            std::string expected = bytes;
            {
                VBaseDataFile file;
                file.Open(path, VMappedFile::MODE_READ_WRITE);
                if (found != whole.end())
                {
                    EXPECT_NO_THROW(file.DeleteBlock(n)) << context;
                    expected.erase(found->offset, found->End() - found->offset);
                }
                else
                {
                    try
                    {
                        file.DeleteBlock(n);
                        ADD_FAILURE() << context << ": a damaged block is removed";
                    }
                    catch (const VException& e)
                    {
                        EXPECT_EQ(e.GetMessage(), L"Не удалось удалить блок данных: блок поврежден") << context;
                    }
                    EXPECT_EQ(file.GetBlockCount(), offsets.size()) << context;
                }
            }
            EXPECT_EQ(ReadBytes(path), expected) << context;
        }
    }
}

TEST_F(CutFileTest, BlockTheWalkWouldPassOverIsTakenBack)
{
    // A's stored size runs past the end of the file, so B, cut short, is found by the search.
    // A new block in front of B makes A's stored size end exactly at B: the walk would go from
    // A to B and never list the new block.
    const std::string data = Payload(50, 'n');
    const std::string partA = Payload(20, 'a');
    std::string bytes = uncut.substr(0, old[1].offset);
    bytes += HeaderBytes(2, partA.size() + BLOCK_HEADER_SIZE + data.size()) + partA;
    bytes += HeaderBytes(3, 300) + Payload(10, 'b');
    WriteBytes(path, bytes);
    {
        VBaseDataFile file;
        file.Open(path, VMappedFile::MODE_READ_WRITE);
        ASSERT_EQ(file.GetBlockCount(), 3u);
        EXPECT_FALSE(file.IsWholeBlock(1));
        EXPECT_FALSE(file.IsWholeBlock(2));
        VDataBlock block;
        std::uint64_t offset = 0;
        ASSERT_TRUE(block.Create(9, ELEMENT_UNSIGNED_CHAR, data.size(), data.size(), 1, 0, false, false));
        ASSERT_TRUE(block.Write(data.data(), data.size(), offset));
        EXPECT_FALSE(block.Save(file));
        EXPECT_EQ(block.GetStatus(), statustext::CANNOT_WRITE_BLOCK);
        EXPECT_EQ(ReadBytes(path), bytes) << "the file is as it was";
        EXPECT_EQ(file.GetBlockCount(), 3u);
        EXPECT_EQ(file.FindBlock(9, 0), -1);
        EXPECT_TRUE(Logged(L"не найден в списке блоков файла: запись отменена"));
        // A block the walk does list still goes in.
        EXPECT_TRUE(SaveBlock(file, 9, Payload(60, 'n')));
        EXPECT_EQ(file.GetBlockCount(), 4u);
    }
    EXPECT_EQ(ReadBytes(path).size(), bytes.size() + BLOCK_HEADER_SIZE + 60);
    EXPECT_EQ(LoadData(9), Payload(60, 'n'));
}

TEST_F(CutFileTest, RemovalThatHidesABlockIsPutBack)
{
    // "first" holds a header in its data. A gap of no block lies between A and B, so B is found
    // by the search from A's data. Without A the search starts in the data of "first" and finds
    // the header there, whose stored size ends at the new end of the file, passing over B.
    const std::string gap(5, 'g');
    const std::string rest = Payload(10, 'f');
    const std::uint64_t innerSize = rest.size() + gap.size() + BLOCK_HEADER_SIZE + old[2].data.size();
    const std::string first = HeaderBytes(7, innerSize) + rest;
    std::string bytes = uncut.substr(0, FILE_HEADER_SIZE) + HeaderBytes(1, first.size()) + first;
    const std::uint64_t offsetA = bytes.size();
    bytes += HeaderBytes(2, old[1].data.size()) + old[1].data + gap;
    const std::uint64_t offsetB = bytes.size();
    bytes += HeaderBytes(3, old[2].data.size()) + old[2].data;
    WriteBytes(path, bytes);
    {
        VBaseDataFile file;
        file.Open(path, VMappedFile::MODE_READ_WRITE);
        ASSERT_EQ(file.GetBlockCount(), 3u);
        EXPECT_EQ(file.GetBlockInfo(1)->offset, offsetA);
        EXPECT_EQ(file.GetBlockInfo(2)->offset, offsetB);
        ASSERT_TRUE(file.IsWholeBlock(1));
        EXPECT_THROW(file.DeleteBlock(1), VException);
        EXPECT_TRUE(Logged(L"список блоков файла изменился иначе: удаление отменено"));
        EXPECT_EQ(ReadBytes(path), bytes) << "the file is as it was";
        ASSERT_EQ(file.GetBlockCount(), 3u);
        EXPECT_EQ(BlockData(file, 2), old[2].data);
        // Replacing A appends the new block and then cannot remove A: the new block goes too.
        EXPECT_FALSE(SaveBlock(file, 2, Payload(40, 'n')));
        EXPECT_EQ(ReadBytes(path), bytes) << "the file is as it was";
        EXPECT_EQ(file.GetBlockCount(), 3u);
    }
    EXPECT_EQ(LoadData(2), old[1].data);
    EXPECT_EQ(LoadData(3), old[2].data);
}

TEST_F(CutFileTest, BlockInsideTheStoredSizeOfTheOneBeforeStays)
{
    // A's stored size runs into B, which the search finds. Removed, B would bring what follows
    // it (an appended block) into A's stored size, where the walk passes over it: a new block of
    // 40 bytes would end exactly where A's stored size ends, at the end of the file.
    const std::string partA = Payload(20, 'a');
    const std::string dataB = Payload(30, 'b');
    std::string bytes = uncut.substr(0, old[1].offset);
    bytes += HeaderBytes(2, partA.size() + BLOCK_HEADER_SIZE + 40) + partA;
    bytes += HeaderBytes(3, dataB.size()) + dataB;
    WriteBytes(path, bytes);
    {
        VBaseDataFile file;
        file.Open(path, VMappedFile::MODE_READ_WRITE);
        ASSERT_EQ(file.GetBlockCount(), 3u);
        EXPECT_FALSE(file.IsWholeBlock(2));
        try
        {
            file.DeleteBlock(2);
            ADD_FAILURE() << "a block inside the stored size of the one before is removed";
        }
        catch (const VException& e)
        {
            EXPECT_EQ(e.GetMessage(), L"Не удалось удалить блок данных: блок поврежден");
        }
    }
    EXPECT_EQ(ReadBytes(path), bytes);
    EXPECT_GT(SavesKeepEveryBlock(bytes, 3, {{1, old[0].data}, {3, dataB}}), 0);
}

TEST_F(CutFileTest, AppendAfterAStoredSizePastTheEndIsCheckedByTheWholeWalk)
{
    // A's stored size runs past the end of the file; B, found by the search, and C after it are
    // whole. A block of 40 bytes appended after C ends exactly where A's stored size ends, and
    // a walk of the whole file passes from A over B, C and the new block.
    const std::string partA = Payload(20, 'a');
    const std::string dataB = Payload(30, 'b');
    const std::string dataC = Payload(25, 'c');
    const std::uint64_t lengthA =
        partA.size() + 3 * BLOCK_HEADER_SIZE + dataB.size() + dataC.size() + 40;
    std::string bytes = uncut.substr(0, old[1].offset);
    bytes += HeaderBytes(2, lengthA) + partA;
    bytes += HeaderBytes(3, dataB.size()) + dataB + HeaderBytes(4, dataC.size()) + dataC;
    EXPECT_GT(SavesKeepEveryBlock(bytes, 9, {{1, old[0].data}, {3, dataB}, {4, dataC}}), 0);
}

TEST_F(CutFileTest, BlockInsideADamagedSizeThatEndsWhereNoHeaderFitsIsListedAndKept)
{
    // A's stored size runs past B's header and ends 50 bytes before the end of the file, where
    // no header fits: A fails its checks, and the walk finds B in its span.
    const std::string dataA = Payload(150, 'a');
    const std::string dataB = Payload(200, 'b');
    for (const bool packed : {false, true})
    {
        WriteBytes(path, uncut.substr(0, FILE_HEADER_SIZE));
        {
            VBaseDataFile file;
            file.Open(path, VMappedFile::MODE_READ_WRITE);
            ASSERT_TRUE(SaveBlock(file, 2, dataA, packed));
            ASSERT_TRUE(SaveBlock(file, 3, dataB, packed));
        }
        const std::string whole = ReadBytes(path);
        const std::uint64_t offsetB =
            FILE_HEADER_SIZE + BLOCK_HEADER_SIZE + CopyBlockHeader(whole.data() + FILE_HEADER_SIZE).storedSize;
        const std::string blockB = whole.substr(offsetB);
        const std::string damaged =
            WithStoredSize(whole, FILE_HEADER_SIZE, whole.size() - 50 - FILE_HEADER_SIZE - BLOCK_HEADER_SIZE);
        const std::string damagedA = damaged.substr(FILE_HEADER_SIZE, offsetB - FILE_HEADER_SIZE);
        // A new type goes after B; a new block of A's type goes in front of the damaged A.
        for (const std::uint32_t type : {9u, 2u})
        {
            const std::string context =
                std::string(packed ? "packed" : "unpacked") + ", saving type " + std::to_string(type);
            WriteBytes(path, damaged);
            const std::size_t errors = CountLogged(L"меньше указанного в заголовке блока");
            {
                VBaseDataFile file;
                file.Open(path, VMappedFile::MODE_READ_WRITE);
                ASSERT_EQ(file.GetBlockCount(), 2u) << context;
                EXPECT_EQ(file.GetBlockInfo(0)->offset, FILE_HEADER_SIZE) << context;
                EXPECT_EQ(file.GetBlockInfo(1)->offset, offsetB) << context;
                EXPECT_FALSE(file.IsWholeBlock(0)) << context;
                EXPECT_EQ(BlockData(file, 1), blockB.substr(BLOCK_HEADER_SIZE)) << context;
                VDataBlock blockA;
                EXPECT_FALSE(blockA.Load(file, 2, true)) << context << ": the damaged block does not read";
                EXPECT_EQ(CountLogged(L"меньше указанного в заголовке блока") - errors, 1u) << context;
                EXPECT_TRUE(SaveBlock(file, type, Payload(40, 'n'))) << context;
            }
            EXPECT_EQ(LoadData(type), Payload(40, 'n')) << context;
            EXPECT_EQ(LoadData(3), dataB) << context;
            const std::string saved = ReadBytes(path);
            EXPECT_EQ(saved.size(), damaged.size() + BLOCK_HEADER_SIZE + 40) << context;
            EXPECT_NE(saved.find(blockB), std::string::npos) << context << ": B is kept byte for byte";
            EXPECT_NE(saved.find(damagedA), std::string::npos) << context << ": the damaged A stays";
        }
    }
}

TEST_F(CutFileTest, BlockWithoutAWholeHeaderInsideListsNothingMore)
{
    // A file of one block followed by 50 bytes, too few for a header. Only a block that fails
    // its checksum is searched, and only a whole block found in it is listed.
    const std::string dataA = Payload(150, 'a');
    const std::string header = uncut.substr(0, FILE_HEADER_SIZE);
    const std::string realA = CheckedBlockBytes(2, dataA);
    // A's stored size made to end 50 bytes before the end of the file.
    const auto damaged = [&](const std::string& body) {
        return WithStoredSize(header + body, FILE_HEADER_SIZE, body.size() - 50 - BLOCK_HEADER_SIZE);
    };
    // A header whose stored size runs past the end of the file, and one whose data fail its checksum.
    const std::string pastTheEnd = HeaderBytes(3, 200) + Payload(20, 'b');
    std::string wrongData = CheckedBlockBytes(3, Payload(30, 'b'));
    wrongData.back() = 'x';
    const std::string inner = CheckedBlockBytes(3, Payload(30, 'b'));
    struct Case
    {
        std::string name;
        std::string bytes;
        bool searched;
    };
    const Case cases[] = {
        {"size damaged, plain data after it", damaged(realA + Payload(120, 'x')), true},
        {"size damaged, a header inside that runs past the end", damaged(realA + pastTheEnd + Payload(72, 'x')),
         true},
        {"size damaged, a header inside whose data are wrong", damaged(realA + wrongData + Payload(72, 'x')), true},
        {"whole, a block inside its data, a header cut short after it",
         header + CheckedBlockBytes(2, dataA + inner) + HeaderBytes(4, 10).substr(0, 50), false},
    };
    for (const Case& c : cases)
    {
        WriteBytes(path, c.bytes);
        const std::size_t searches = CountLogged(L"Поиск целых блоков внутри");
        {
            VBaseDataFile file;
            file.Open(path, VMappedFile::MODE_READ_WRITE);
            ASSERT_EQ(file.GetBlockCount(), 1u) << c.name;
            EXPECT_EQ(file.GetBlockInfo(0)->offset, FILE_HEADER_SIZE) << c.name;
            EXPECT_EQ(CountLogged(L"Поиск целых блоков внутри") - searches, c.searched ? 1u : 0u) << c.name;
            EXPECT_TRUE(SaveBlock(file, 9, Payload(40, 'n'))) << c.name;
        }
        EXPECT_EQ(LoadData(9), Payload(40, 'n')) << c.name;
        const std::string saved = ReadBytes(path);
        EXPECT_EQ(saved.size(), c.bytes.size() + BLOCK_HEADER_SIZE + 40) << c.name;
        EXPECT_NE(saved.find(c.bytes.substr(FILE_HEADER_SIZE, BLOCK_HEADER_SIZE + 150)), std::string::npos) << c.name;
        EXPECT_EQ(saved.substr(saved.size() - 50), c.bytes.substr(c.bytes.size() - 50))
            << c.name << ": the tail stays at the end";
    }
}

TEST_F(CutFileTest, BlockPassedOverByADamagedSizeGoesNotWithTheDamagedBlock)
{
    // A's stored size runs over B and ends exactly at C's header: the walk goes from A to C, and
    // only A's checksum shows the damage. Removing A would take B with it.
    const std::string dataA = Payload(150, 'a');
    const std::string blockB = CheckedBlockBytes(3, Payload(200, 'b'));
    const std::string blockC = CheckedBlockBytes(4, Payload(25, 'c'));
    const std::string header = uncut.substr(0, FILE_HEADER_SIZE);
    std::string wrongA = CheckedBlockBytes(2, dataA);
    wrongA.back() = 'x';
    struct Case
    {
        std::string name;
        std::string bytes;
        bool kept; // the damaged A stays, else a save of its type replaces it
    };
    const Case cases[] = {
        {"size over B", WithStoredSize(header + CheckedBlockBytes(2, dataA) + blockB + blockC, FILE_HEADER_SIZE,
                                       dataA.size() + blockB.size()),
         true},
        {"data wrong, no block inside", header + wrongA + blockC, false},
    };
    const std::string data = Payload(40, 'n');
    for (const Case& c : cases)
    {
        const std::string damagedA =
            c.bytes.substr(FILE_HEADER_SIZE, c.bytes.size() - FILE_HEADER_SIZE - blockC.size());
        WriteBytes(path, c.bytes);
        {
            VBaseDataFile file;
            file.Open(path, VMappedFile::MODE_READ_WRITE);
            ASSERT_EQ(file.GetBlockCount(), 2u) << c.name;
            EXPECT_TRUE(file.IsWholeBlock(0)) << c.name;
            if (c.kept)
            {
                try
                {
                    file.DeleteBlock(0);
                    ADD_FAILURE() << c.name << ": a block is removed with the block it passes over";
                }
                catch (const VException& e)
                {
                    EXPECT_EQ(e.GetMessage(), L"Не удалось удалить блок данных: блок поврежден") << c.name;
                }
                EXPECT_TRUE(ReadBytes(path) == c.bytes) << c.name << ": the file is as it was";
            }
            EXPECT_TRUE(SaveBlock(file, 2, data)) << c.name;
        }
        EXPECT_EQ(LoadData(2), data) << c.name;
        EXPECT_EQ(LoadData(4), blockC.substr(BLOCK_HEADER_SIZE)) << c.name;
        const std::string saved = ReadBytes(path);
        EXPECT_EQ(saved.find(damagedA) != std::string::npos, c.kept) << c.name;
        const std::uint64_t removed = c.kept ? 0 : damagedA.size();
        EXPECT_EQ(saved.size(), c.bytes.size() - removed + BLOCK_HEADER_SIZE + data.size()) << c.name;
    }
}
