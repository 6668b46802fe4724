#include "baselib/core/exception.h"
#include "t6flib/datafile/basedatafile.h"
#include "t6flib/tests/datafile/testfolder.h"

#include <sys/resource.h>

#include <csignal>
#include <cstring>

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
    EXPECT_EQ(file.GetFileHeader()[-TRIP_DESCRIPTION_OFFSET + 28], 0xFC); // 1020 = 0x3FC

    // Opening another file closes the first one, with its views.
    const std::wstring other = Create({{4, "blok"}}, "other.t6f");
    file.Open(other, VMappedFile::MODE_READ);
    EXPECT_EQ(file.GetBlockCount(), 1u);
    EXPECT_EQ(file.GetFileHeader()[-TRIP_DESCRIPTION_OFFSET], 'T');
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
