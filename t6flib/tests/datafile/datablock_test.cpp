/*
 * Saves data blocks into a real file, reads them back and compares bytes, header fields, status
 * texts and log lines. Blocks get into the file in two ways: VDataBlock fills and saves them
 * itself, or a test hands a header and payload straight to the file, which allows contents that
 * disagree with their header. Loads then run borrowed, with the data left in the mapped file, or
 * copied, and often both. The tests share a fixture with one newly created file, while a replaced
 * array allocator records the largest request in a global that a test must reset just before the
 * load it measures. Blocks made by hand mostly leave the checksum 0, which loads accept as no
 * checksum, so that other checks are reached.
 */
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

#include <atomic>
#include <csignal>
#include <cstring>
#include <new>
#include <numeric>
#include <set>

namespace {

// The largest buffer asked for with new (std::nothrow) [], the way data blocks take memory.
std::atomic<std::size_t> largestNothrowArray{0};

} // namespace

// Replaces the global nothrow array allocator for the whole test program, so requests made inside
// the library are recorded as well. The size is noted before the memory is asked for, so a huge
// request counts even when it fails.
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept
{
    std::size_t largest = largestNothrowArray.load();
    // A failed exchange reloads largest with the current maximum. The loop therefore ends either
    // when this size is stored or when another thread has stored one at least as large, and the
    // maximum never goes down.
    while (size > largest && !largestNothrowArray.compare_exchange_weak(largest, size))
    {
    }
    try
    {
        // Forwarding to the ordinary array form keeps the memory compatible with the ordinary
        // delete[], which is not replaced here.
        return ::operator new[](size);
    }
    catch (const std::bad_alloc&)
    {
        // The nothrow form must report failure as null; an exception leaving a noexcept function
        // would end the program.
        return nullptr;
    }
}

namespace {

// Pieces of zstd frames built by hand, to claim sizes their content does not have.
std::string Frame(std::uint64_t claimed, int windowLog, const std::string& blocks)
{
    // Frame header: the content size in 4 or 8 bytes; a window descriptor unless the frame is
    // one segment (windowLog 0), whose window is then its content size.
    const bool wide = claimed > 0xFFFFFFFFu;
    // The four magic bytes that open a zstd frame.
    std::string frame("\x28\xB5\x2F\xFD", 4);
    // The frame descriptor: the top two bits give the width of the content size (0x80 for 4 bytes,
    // 0xC0 for 8) and 0x20 marks a single segment. The checksum bit stays clear, so nothing has to
    // follow the last block. A claim of 5 with windowLog 0 gives 0xA0.
    frame += static_cast<char>((wide ? 0xC0 : 0x80) | (windowLog == 0 ? 0x20 : 0));
    // The upper five bits of the window descriptor hold the exponent above 10 and the lower three
    // a fraction, left 0 here. A windowLog of 17 gives 7 << 3 = 0x38, a window of 128 KiB. Values
    // from 10 to 41 fit.
    if (windowLog != 0)
        frame += static_cast<char>((windowLog - 10) << 3);
    // The low bytes come first in a zstd frame, so copying the first 4 or 8 bytes of the integer
    // relies on a little-endian machine.
    frame.append(reinterpret_cast<const char*>(&claimed), wide ? 8 : 4);
    return frame + blocks;
}

// A zstd block header is three little-endian bytes: bit 0 marks the last block, bits 1 and 2 the
// type, and the other 21 bits the size. A last block of type 1 with 128 KiB gives 1 | 2 | 0x100000
// = 0x100003, stored as 03 00 10.
std::string BlockHead(std::uint32_t type, std::uint32_t size, bool last)
{
    const std::uint32_t head = (last ? 1 : 0) | type << 1 | size << 3;
    return std::string(reinterpret_cast<const char*>(&head), 3);
}

// Type 0 stores its bytes as they are, so the size in the head is also the number of bytes that
// follow. With last false the frame promises another block, which is how the tests make a frame
// that ends too early.
std::string RawBlock(const std::string& bytes, bool last)
{
    return BlockHead(0, static_cast<std::uint32_t>(bytes.size()), last) + bytes;
}

// 128 KiB of one byte from four bytes of frame.
std::string RleBlock(char byte, bool last)
{
    // For type 1 the size counts the bytes that come out, while just one byte follows the head.
    return BlockHead(1, 128 * 1024, last) + byte;
}

// Gives each test its own newly created file, open for writing, and helpers to fill it. The path
// is kept beside the open file so that a test can read the raw bytes or reopen the file in another
// mode.
class DataBlockTest : public VTestFolder
{
protected:
    void SetUp() override
    {
        // The base class goes first, because it provides the folder that Path refers to.
        VTestFolder::SetUp();
        path = Path("trip.t6f");
        file.Open(path, VMappedFile::MODE_CREATE);
    }

    // A block of n floats 0, 1, 2, ...
    static void MakeFloats(VDataBlock& block, std::int32_t type, std::size_t n, bool packed)
    {
        // A failed assertion returns from this helper only; the calling test runs on with the
        // block as it is. The parameter code 42 is what the header tests look for later.
        ASSERT_TRUE(block.Create(type, ELEMENT_FLOAT, n * sizeof(float), n, sizeof(float), 42, false, packed));
        std::vector<float> values(n);
        std::iota(values.begin(), values.end(), 0.0f);
        std::uint64_t offset = 0;
        ASSERT_TRUE(block.Write(values.data(), n * sizeof(float), offset));
    }

    // Returns a copy, so a test can alter the header and add it again without touching the stored
    // one. The number is the position in the file, not the block type.
    VBlockHeader StoredHeader(std::uint64_t n)
    {
        return file.GetBlockInfo(n)->headerCopy;
    }

    // Bypasses VDataBlock: no checksum is computed, nothing is packed, and an existing block of
    // the same type stays where it is. The header's storedSize must match the data, because the
    // file gets no other length.
    void AddRaw(const VBlockHeader& header, const std::string& data)
    {
        file.AddBlock(&header, data.data());
    }

    // Starts from an all-zero header, so the checksum, the unpacked size and the record fields
    // stay 0 unless the caller sets them. The flags tell which optional fields count; with 0 the
    // reader falls back to its defaults.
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
    // A data size of 0 is refused, and the status tells why.
    EXPECT_FALSE(block.Create(5, ELEMENT_FLOAT, 0, 0, 0, 0, false, false));
    EXPECT_EQ(block.GetStatus(), L"Некорректный набор параметров для выполнения операции");
    // Two records of 4 bytes make up the 8 bytes of data. The same object recovers from the
    // refused call, and success clears its status.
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
    // The seconds and the day of the week stay at their defaults. The milliseconds are set because
    // they are the last of the eight time fields, index 7 in the header.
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
    // The checksum covers the 400 bytes of data, 100 floats of 4 bytes, and not the header.
    EXPECT_EQ(header.crc, BlockCrc32(block.GetData(), 400));
    EXPECT_EQ(header.packed, 0);
    // The header has room for 17 characters of version text, so a longer one is cut, here and in
    // the wide text read back below.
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
        // The block is emptied before Release is called for its type, so that it no longer points
        // at borrowed data by then. The next round loads the same type again.
        read.Clear();
        VDataBlock::Release(file, 20);
    }
}

TEST_F(DataBlockTest, StoredBlockByteByByte)
{
    // A packed block with every optional header field, read back from the raw bytes of the file.
    const std::size_t n = 3000;
    VDataBlock block;
    // 3000 doubles give 24000 bytes. Type 11 is the absolute coordinate, for which records of
    // another kind would be logged on saving.
    ASSERT_TRUE(block.Create(11, ELEMENT_DOUBLE, n * 8, n, 8, -3, true, true));
    std::vector<double> values(n);
    std::iota(values.begin(), values.end(), 0.5);
    std::uint64_t offset = 0;
    ASSERT_TRUE(block.Write(values.data(), n * 8, offset));
    block.SetExtraValue(77);
    VTime begin, end;
    begin.year = 2025, begin.month = 2, begin.dayOfWeek = 3, begin.day = 4, begin.hour = 5, begin.minute = 6;
    begin.second = 7, begin.millisecond = 8;
    // The end time differs from the begin time in its last field alone, so a mix-up of the two
    // shows there while the other seven fields can be compared in one loop.
    end = begin;
    end.millisecond = 999;
    block.SetBeginTime(begin);
    block.SetEndTime(end);
    ASSERT_TRUE(block.Save(file));
    EXPECT_FALSE(Logged(L"Попытка записать абсолютную координату")) << "8-byte doubles are right for type 11";

    // Reads the file through its path, past the library's own reader, while the fixture still
    // holds it open. A saved block must therefore have reached the file by the time Save returns.
    const std::string bytes = ReadBytes(path);
    ASSERT_GT(bytes.size(), FILE_HEADER_SIZE + 128);
    const std::string header = bytes.substr(FILE_HEADER_SIZE, 128);
    // Values are copied out with memcpy, since a position inside a string promises no alignment
    // for a 32-bit or 16-bit integer.
    const auto u32 = [&](std::size_t at) {
        std::uint32_t value = 0;
        std::memcpy(&value, header.data() + at, 4);
        return value;
    };
    const auto u16 = [&](std::size_t at) {
        std::uint16_t value = 0;
        std::memcpy(&value, header.data() + at, 2);
        return value;
    };
    // The single block runs to the end of the file, so what remains after the two headers is the
    // packed data. The entry for offset 4 below relies on this.
    const std::size_t packedSize = bytes.size() - FILE_HEADER_SIZE - 128;
    // Offset 4 holds the packed size and offset 84 the unpacked one, 24000. The checksum at 76 is
    // that of the unpacked values, and the code -3 at 36 is compared as its unsigned bit pattern.
    // Compared with the flags 0x00EB of the plain block, 0x0CEB adds two bits for the extra value
    // and the packing.
    const std::pair<std::size_t, std::uint32_t> words[] = {
        {0, 128},    {4, static_cast<std::uint32_t>(packedSize)}, {8, 11},
        {12, 0x0CEB}, // counts, element type, code, times, extra value, packed
        {16, n},     {20, 8},  {24, 0},  {28, 1},  {32, 0},  {36, static_cast<std::uint32_t>(-3)},
        {72, 0},     {76, BlockCrc32(values.data(), n * 8)}, {80, 0}, {84, n * 8}, {88, 77},
    };
    for (const auto& [at, value] : words)
        EXPECT_EQ(u32(at), value) << "offset " << at;
    // Each time is eight 16-bit fields in the order year, month, day of week, day, hour, minute,
    // second, millisecond. The begin time takes bytes 40 to 55 and the end time 56 to 71.
    const std::uint16_t beginFields[] = {2025, 2, 3, 4, 5, 6, 7, 8};
    for (std::size_t i = 0; i < 8; ++i)
    {
        EXPECT_EQ(u16(40 + 2 * i), beginFields[i]) << "begin time field " << i;
        EXPECT_EQ(u16(56 + 2 * i), i == 7 ? 999 : beginFields[i]) << "end time field " << i;
    }
    EXPECT_EQ(header[92], 1);
    // A version text shorter than the field is padded with zeros, so the expected text gets the
    // same padding before the comparison.
    std::string version = GetVersionWithBuildNarrow().substr(0, 17);
    version.resize(17, '\0');
    EXPECT_EQ(header.substr(93, 17), version);
    EXPECT_EQ(header.substr(110, 10), std::string(10, '\0'));
    // The explicit length keeps the terminating zero, which belongs to the eight bytes of the
    // mark.
    EXPECT_EQ(header.substr(120, 8), std::string("DATABLK\0", 8));

    std::vector<double> unpacked(n);
    // The payload is an ordinary zstd frame with nothing of the block format around it, so the
    // plain library call unpacks it to exactly 24000 bytes.
    EXPECT_EQ(ZSTD_decompress(unpacked.data(), n * 8, bytes.data() + FILE_HEADER_SIZE + 128, packedSize), n * 8);
    EXPECT_EQ(unpacked, values);
}

TEST_F(DataBlockTest, PackedBlock)
{
    VDataBlock block;
    MakeFloats(block, 21, 10000, true);
    ASSERT_TRUE(block.Save(file));
    const VBlockHeader header = StoredHeader(0);
    // 10000 floats take 40000 bytes unpacked. The stored size must be smaller, while the checksum
    // is still taken over the unpacked data.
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

    // A header that leaves the unpacked size 0: the size of the frame holds.
    VBlockHeader bare = StoredHeader(0);
    // Another type lets the altered block stand beside the first one and be found by its own
    // number.
    bare.blockType = 22;
    bare.unpackedSize = 0;
    const VBlockInfo* stored = file.LoadBlock(0);
    // The payload is copied into a string before the block is added, so it does not depend on the
    // view of the file while the file changes. The checksum in the copied header remains right,
    // because the data are the same.
    AddRaw(bare, std::string(reinterpret_cast<const char*>(stored->data), bare.storedSize));
    ASSERT_TRUE(read.Load(file, 22, false)) << read.GetStatus();
    ASSERT_EQ(read.GetDataSize(), 40000u);
    EXPECT_EQ(std::memcmp(read.GetData(), block.GetData(), 40000), 0);
}

TEST_F(DataBlockTest, PackedBlocksGrowWithTheirData)
{
    // Blocks larger than the decompressor's window: one that packs to little, whose buffer grows
    // in steps as the data comes out, and one that packs to more than an eighth of its data,
    // unpacked in one go. Each is read with the unpacked size in its header and without it.
    const std::size_t n = 1500000;
    // Each saved type leaves the next number free for its twin without an unpacked size: 23 and
    // 24, 25 and 26. A period of 1000 repeats and packs well; a period of n makes the 1,500,000
    // values all different.
    const std::pair<std::int32_t, std::size_t> patterns[] = {{23, 1000}, {25, n}};
    std::vector<std::vector<float>> values;
    for (const auto& [type, period] : patterns)
    {
        values.emplace_back(n);
        for (std::size_t i = 0; i < n; ++i)
            values.back()[i] = static_cast<float>(i % period);
        VDataBlock block;
        ASSERT_TRUE(block.Create(type, ELEMENT_FLOAT, n * 4, n, 4, 0, false, true));
        // The data are written straight into the 6,000,000 bytes that Create has provided, without
        // going through Write.
        std::memcpy(block.GetData(), values.back().data(), n * 4);
        ASSERT_TRUE(block.Save(file));
        VBlockHeader bare = StoredHeader(file.GetBlockCount() - 1);
        ASSERT_EQ(bare.unpackedSize, n * 4);
        bare.blockType = static_cast<std::uint32_t>(type + 1);
        bare.unpackedSize = 0;
        const VBlockInfo* stored = file.LoadBlock(file.GetBlockCount() - 1);
        AddRaw(bare, std::string(reinterpret_cast<const char*>(stored->data), bare.storedSize));
    }
    // The blocks lie in the order 23, 24, 25, 26, so positions 0 and 2 are the two patterns. These
    // checks keep the test honest: if the packing ratio moved across one eighth, one of the two
    // ways of unpacking would go untested.
    EXPECT_LT(StoredHeader(0).storedSize * 8, n * 4) << "the first block grows in steps";
    EXPECT_GT(StoredHeader(2).storedSize * 8, n * 4) << "the second one is unpacked in one go";
    for (std::size_t p = 0; p < std::size(patterns); ++p)
    {
        for (const std::int32_t type : {patterns[p].first, patterns[p].first + 1})
        {
            for (const bool copy : {false, true})
            {
                // The maximum only grows, so it is reset before each load; otherwise the buffers
                // of Create or of an earlier load would count.
                largestNothrowArray = 0;
                VDataBlock read;
                ASSERT_TRUE(read.Load(file, type, copy)) << type << read.GetStatus();
                ASSERT_EQ(read.GetDataSize(), n * 4);
                EXPECT_EQ(std::memcmp(read.GetData(), values[p].data(), n * 4), 0) << type;
                // The last growth step must stop at the real size: no buffer may exceed the
                // 6,000,000 bytes of the data, whether the header gives the size or not.
                EXPECT_LE(largestNothrowArray.load(), n * 4) << type;
            }
        }
    }
}

TEST_F(DataBlockTest, PackedSizeClaimsBuyNoMemory)
{
    // Small frames whose header, frame or both claim far more than the frames hold. They fail
    // without a buffer larger than twice what really comes out of them (1.1 MiB at most here).
    const std::string hello = RawBlock("hello", false);
    // Eight blocks of 128 KiB yield 1 MiB from 32 bytes of frame. A ninth, marked as last where a
    // case needs a finished frame, makes it 1,179,648 bytes.
    std::string rle;
    for (int i = 0; i < 8; ++i)
        rle += RleBlock('x', false);
    struct Case
    {
        const char* what;
        std::uint32_t unpackedField;
        std::string frame;
        std::wstring status;
    };
    // Two kinds of refusal appear. A size that needs more than 32 bits, or a header field that
    // contradicts the frame, makes an invalid block. A claim that looks plausible is tried, and
    // fails as an unpacking error once the data end too early. The last case claims a modest
    // content size but a window of 2 GiB.
    const Case cases[] = {
        {"field 0, one-segment frame of 4 GiB - 1, cut", 0, Frame(0xFFFFFFFFu, 0, hello), L"Ошибка распаковки ZSTD"},
        {"field 0, frame of 4 GiB - 1 whose blocks end", 0, Frame(0xFFFFFFFFu, 17, RawBlock("hello", true)),
         L"Ошибка распаковки ZSTD"},
        {"field 0, frame of 4 GiB", 0, Frame(0x100000000u, 17, hello), L"Некорректный блок данных"},
        {"field 0, 1 MiB of content, frame cut", 0, Frame(0xF0000000u, 17, rle), L"Ошибка распаковки ZSTD"},
        {"field and frame claim 3.75 GiB, 1.1 MiB of content", 0xF0000000u,
         Frame(0xF0000000u, 17, rle + RleBlock('x', true)), L"Ошибка распаковки ZSTD"},
        {"field and frame claim 3.75 GiB, frame cut", 0xF0000000u, Frame(0xF0000000u, 17, hello),
         L"Ошибка распаковки ZSTD"},
        {"field 3.75 GiB, frame of 5 bytes", 0xF0000000u, Frame(5, 0, RawBlock("hello", true)),
         L"Некорректный блок данных"},
        {"a window of 2 GiB", 0, Frame(100000000, 31, hello), L"Ошибка распаковки ZSTD"},
    };
    for (std::uint32_t i = 0; i < std::size(cases); ++i)
    {
        // The stored size is the true length of the frame, so just the unpacked sizes are false.
        // The eight cases take the types 40 to 47.
        VBlockHeader header = RawHeader(40 + i, cases[i].frame.size(), BLOCK_FLAG_PACKED);
        header.unpackedSize = cases[i].unpackedField;
        AddRaw(header, cases[i].frame);
    }
    for (std::uint32_t i = 0; i < std::size(cases); ++i)
    {
        // Reset for each case, so that one large buffer is blamed on the case that asked for it.
        largestNothrowArray = 0;
        VDataBlock block;
        EXPECT_FALSE(block.Load(file, static_cast<std::int32_t>(40 + i), true)) << cases[i].what;
        EXPECT_FALSE(block.IsLoaded()) << cases[i].what;
        EXPECT_EQ(block.GetStatus(), cases[i].status) << cases[i].what;
        // The fifth case yields the most, 1,179,648 bytes, and twice that is still above this
        // limit of 2 MiB. A buffer sized by a claim of 3.75 GiB would exceed it by far.
        EXPECT_LE(largestNothrowArray.load(), std::size_t(2) << 20) << cases[i].what;
        EXPECT_LE(block.GetDataSize(), std::uint64_t(1) << 20) << "the size of what came out: " << cases[i].what;
    }
    // A frame like these whose claim is true loads, its buffer grown as the data came out.
    std::string content;
    for (int i = 0; i < 3; ++i)
        content += std::string(128 * 1024, 'x');
    // The stored size is filled in once the frame exists. The unpacked size stays 0, so the
    // frame's own claim of 3 * 131072 = 393216 bytes decides. The frame is just 22 bytes long: 10
    // of header and three blocks of 4.
    VBlockHeader header = RawHeader(60, 0, BLOCK_FLAG_PACKED);
    const std::string frame = Frame(content.size(), 17, RleBlock('x', false) + RleBlock('x', false) + RleBlock('x', true));
    header.storedSize = static_cast<std::uint32_t>(frame.size());
    AddRaw(header, frame);
    VDataBlock block;
    ASSERT_TRUE(block.Load(file, 60, false)) << block.GetStatus();
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(block.GetData()), block.GetDataSize()), content);
}

TEST_F(DataBlockTest, BlocksAtOddOffsets)
{
    // Blocks of odd sizes put the headers after them at odd offsets, and the values inside at
    // any offset: everything reads back from the mapped file, borrowed or copied, packed or not.
    VPicture picture;
    picture.frameIndex = 3, picture.id = 5, picture.sourceType = 1, picture.name = L"кадр 12";
    picture.time.year = 2021, picture.time.month = 7, picture.time.day = 9, picture.time.millisecond = 321;
    picture.image = {1, 2, 3};
    const std::wstring text = L"путь";
    // The sizes are 1 for the leading byte, 16 for the text (8 bytes of UTF-8 after tag and
    // length), 20 for the time and 66 for the picture, 103 in all. The values start at offsets 1,
    // 17 and 37.
    const std::uint64_t size = 1 + VDataBlock::TaggedStringSize(text) + VDataBlock::TaggedTimeSize() +
                               TaggedPictureSize(picture);
    ASSERT_EQ(size % 2, 1u);
    VTime begin;
    begin.year = 2022, begin.month = 11, begin.dayOfWeek = 2, begin.day = 8, begin.hour = 23, begin.minute = 59;
    begin.second = 58, begin.millisecond = 997;
    VTime end = begin;
    end.second = 59;
    // Each size also serves as record count, fill byte and last digit of the type, and ten times
    // it as extra value, so a block mixed up with another shows in several fields.
    const std::uint32_t sizes[] = {1, 3, 2, 5, 7};
    for (const bool packed : {false, true})
    {
        for (const std::uint32_t n : sizes)
        {
            VDataBlock block;
            // Unpacked blocks get the types 101 to 107 and packed ones 301 to 307, so that neither
            // set replaces the other when saved.
            const auto type = static_cast<std::int32_t>(n + (packed ? 300 : 100));
            ASSERT_TRUE(block.Create(type, ELEMENT_UNSIGNED_CHAR, n, n, 1, -9, true, packed));
            std::memset(block.GetData(), static_cast<int>(n), n);
            block.SetExtraValue(n * 10);
            block.SetBeginTime(begin);
            block.SetEndTime(end);
            ASSERT_TRUE(block.Save(file));
        }
        VDataBlock values;
        ASSERT_TRUE(values.Create(packed ? 350 : 150, ELEMENT_USER_DEFINED, size, 1, 0, 0, false, packed));
        // Starting at 1 shifts the tagged values off their natural alignment. The skipped byte is
        // set explicitly, so the saved data are fully defined.
        std::uint64_t offset = 1;
        values.GetData()[0] = 0;
        ASSERT_TRUE(values.WriteTaggedString(text, offset));
        ASSERT_TRUE(values.WriteTaggedTime(begin, offset));
        ASSERT_TRUE(WriteTaggedPicture(values, picture, offset));
        ASSERT_TRUE(values.Save(file));
    }
    // Blocks whose header fields go into log texts, each at an odd offset: a packed block whose
    // header claims another size than its frame, and one of an unknown type.
    const auto addAtOddOffset = [&](const VBlockHeader& header, const std::string& data) {
        // A new block begins at the end of the file. If that is even, a filler of 128 header bytes
        // and 1 data byte makes it odd.
        if (file.GetFileSize() % 2 == 0)
            AddRaw(RawHeader(5, 1, 0), "x");
        AddRaw(header, data);
    };
    const std::string plain = "hello world";
    // ZSTD_compressBound gives a buffer large enough for any result; the string is then cut to the
    // length really written.
    std::string frame(ZSTD_compressBound(plain.size()), '\0');
    frame.resize(ZSTD_compress(frame.data(), frame.size(), plain.data(), plain.size(), 3));
    VBlockHeader damaged = RawHeader(4, frame.size(), BLOCK_FLAG_PACKED);
    // The frame holds the 11 bytes of the plain text, so the load finds 11 against 12345 and logs
    // both numbers.
    damaged.unpackedSize = 12345;
    addAtOddOffset(damaged, frame);
    // The flag promises a begin time, but its fields are all zero, which must read as an empty
    // time.
    addAtOddOffset(RawHeader(333, 3, BLOCK_FLAG_BEGIN_TIME), "abc");
    // Reopening for reading makes the following checks depend on what is in the file, not on what
    // the writing object remembers.
    file.Close();
    file.Open(path, VMappedFile::MODE_READ);
    // Counts the headers at odd offsets to prove that the layout really produces the case under
    // test. The two blocks with logged fields are checked one by one after it.
    std::uint64_t odd = 0;
    for (std::uint64_t i = 0; i < file.GetBlockCount(); ++i)
        odd += file.GetBlockInfo(i)->offset % 2;
    EXPECT_GE(odd, 4u);
    for (const std::uint32_t type : {4u, 333u})
        EXPECT_EQ(file.GetBlockInfo(static_cast<std::uint64_t>(file.FindBlock(type, 0)))->offset % 2, 1u) << type;

    for (const std::uint32_t base : {100u, 300u})
    {
        for (const bool copy : {false, true})
        {
            for (const std::uint32_t n : sizes)
            {
                VDataBlock block;
                const auto type = static_cast<std::int32_t>(base + n);
                ASSERT_TRUE(block.Load(file, type, copy)) << type << block.GetStatus();
                EXPECT_EQ(block.GetDataSize(), n);
                // The last byte is the one that a length or offset wrong by one would miss.
                EXPECT_EQ(block.GetData()[n - 1], n);
                EXPECT_EQ(block.GetRecordCount(), n);
                EXPECT_EQ(block.GetElementType(), ELEMENT_UNSIGNED_CHAR);
                EXPECT_EQ(block.GetParameterCode(), -9);
                EXPECT_EQ(block.GetExtraValue(), n * 10);
                EXPECT_EQ(block.GetBeginTime().ToString(3), "2022-11-08 23:59:58.997");
                EXPECT_EQ(block.GetEndTime().ToString(3), "2022-11-08 23:59:59.997");
                EXPECT_EQ(block.GetBeginTime().dayOfWeek, 2);
            }
            VDataBlock values;
            ASSERT_TRUE(values.Load(file, static_cast<std::int32_t>(base + 50), copy));
            // Reading starts after the same leading byte. The order text, time, picture must be
            // that of the writing, since each value begins where the one before it ended.
            std::uint64_t offset = 1;
            std::wstring readText;
            VTime readTime;
            VPicture readPicture;
            ASSERT_TRUE(values.ReadTaggedString(readText, offset));
            ASSERT_TRUE(values.ReadTaggedTime(readTime, offset));
            ASSERT_TRUE(ReadTaggedPicture(values, readPicture, offset));
            // Ending exactly at 103 shows that the readers consume what the size functions
            // predict.
            EXPECT_EQ(offset, size);
            EXPECT_EQ(readText, text);
            EXPECT_EQ(readTime.ToString(3), begin.ToString(3));
            EXPECT_EQ(readPicture.name, picture.name);
            EXPECT_EQ(readPicture.time.ToString(3), "2021-07-09 00:00:00.321");
            EXPECT_EQ(readPicture.image, picture.image);
            EXPECT_EQ(readPicture.id, 5);
        }
    }
    // The texts logged from header fields.
    EXPECT_TRUE(Logged(L"Неизвестный тип параметра [301]"));
    VDataBlock block;
    ASSERT_TRUE(block.Load(file, 333, false));
    EXPECT_TRUE(Logged(L"Неизвестный тип параметра [333]"));
    EXPECT_TRUE(block.GetBeginTime().IsEmpty()) << "the zero time of the header";
    // The load fails on the size, and it comes before the check of the log because the load writes
    // that line.
    EXPECT_FALSE(block.Load(file, 4, false));
    EXPECT_TRUE(Logged(L"Размер разархивированного блока [11] не совпадает с ожидаемым [12345]"));
}

TEST_F(DataBlockTest, SaveReplacesTheFirstBlockOfItsType)
{
    const std::pair<std::int32_t, float> saves[] = {{5, 1}, {6, 2}, {5, 3}};
    // Raw blocks are appended without replacing, which is how the file comes to hold two blocks of
    // type 5, with the values 1 and 3.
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
    // The first block of type 5 goes and the new one is appended: 5:1, 6:2, 5:3 becomes 6:2, 5:3,
    // 5:4. The later duplicate stays, so the count is still 3.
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

TEST_F(DataBlockTest, BorrowedBlockSavedIntoItsOwnFile)
{
    // Saving releases every view of the file, the one the borrowed data lies in too.
    VDataBlock block;
    MakeFloats(block, 12, 3000, false);
    ASSERT_TRUE(block.Save(file));
    VDataBlock other;
    // A second block behind the first makes the replacement move data: block 13 slides to position
    // 0 and block 12 ends at position 1.
    MakeFloats(other, 13, 10, false);
    ASSERT_TRUE(other.Save(file));
    VDataBlock borrowed;
    ASSERT_TRUE(borrowed.Load(file, 12, false));
    // The case under test exists only if the block really borrows; with a copy the rest would
    // prove nothing.
    ASSERT_FALSE(borrowed.OwnsData());
    ASSERT_TRUE(borrowed.Save(file)) << borrowed.GetStatus();
    EXPECT_TRUE(borrowed.OwnsData()) << "the saved block keeps its own copy";
    EXPECT_EQ(std::memcmp(borrowed.GetData(), block.GetData(), 3000 * sizeof(float)), 0);
    ASSERT_EQ(file.GetBlockCount(), 2u);
    EXPECT_EQ(StoredHeader(1).blockType, 12u);
    VDataBlock read;
    ASSERT_TRUE(read.Load(file, 12, true));
    EXPECT_EQ(std::memcmp(read.GetData(), block.GetData(), 3000 * sizeof(float)), 0);
}

TEST_F(DataBlockTest, FailedSaveKeepsTheOldBlock)
{
    VDataBlock old;
    MakeFloats(old, 9, 10, false);
    ASSERT_TRUE(old.Save(file));
    VDataBlock bigger;
    MakeFloats(bigger, 9, 5000, false);
    // Going past the file size limit raises SIGXFSZ, whose default action ends the process.
    // Ignored, it leaves a write that fails with an error, which Save can report.
    std::signal(SIGXFSZ, SIG_IGN);
    rlimit saved{};
    ::getrlimit(RLIMIT_FSIZE, &saved);
    rlimit limited = saved;
    // Saving needs 20000 bytes of data and a header, far more than the 1000 bytes left. The soft
    // limit alone is lowered, so an unprivileged process may raise it again.
    limited.rlim_cur = file.GetFileSize() + 1000;
    ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &limited), 0);
    // An expectation, not an assertion: the test must run on to the next statement, which restores
    // the limit for everything after it.
    EXPECT_FALSE(bigger.Save(file));
    ::setrlimit(RLIMIT_FSIZE, &saved);
    EXPECT_EQ(bigger.GetStatus(), L"Не удалось записать блок в файл");
    VDataBlock read;
    // The old block of 10 floats must still be found and pass its checks, so it may not be given
    // up before the new one is written.
    ASSERT_TRUE(read.Load(file, 9, true));
    EXPECT_EQ(read.GetRecordCount(), 10u);
}

TEST_F(DataBlockTest, DamagedBlocksAreNotLoaded)
{
    // A checksum that does not match.
    VBlockHeader header = RawHeader(1, 4, 0);
    // A checksum other than 0 is compared with that of the data, and this one does not match.
    header.crc = 12345;
    AddRaw(header, "abcd");
    // A packed block without checksum whose frame is cut short.
    const std::string plain(5000, 'z');
    std::string frame(ZSTD_compressBound(plain.size()), '\0');
    frame.resize(ZSTD_compress(frame.data(), frame.size(), plain.data(), plain.size(), 3));
    // Three bytes off the end leave the frame header intact. The claimed 5000 bytes agree with the
    // block header, and with a checksum of 0 it is the unpacking that must notice the loss.
    frame.resize(frame.size() - 3);
    header = RawHeader(2, frame.size(), BLOCK_FLAG_PACKED);
    header.unpackedSize = 5000;
    AddRaw(header, frame);
    // Packed data that is no zstd frame at all.
    header = RawHeader(3, 6, BLOCK_FLAG_PACKED);
    AddRaw(header, "nozstd");
    // A packed frame that claims another size than its header.
    frame.resize(ZSTD_compressBound(plain.size()));
    // The text is packed again because the frame before was cut. This one is whole; the quarrel is
    // between its 5000 bytes and the 4000 of the block header.
    frame.resize(ZSTD_compress(frame.data(), frame.size(), plain.data(), plain.size(), 3));
    header = RawHeader(4, frame.size(), BLOCK_FLAG_PACKED);
    header.unpackedSize = 4000;
    AddRaw(header, frame);

    // Type 7 was never added and stands for the missing block.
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

    // Never opened, so the load must report the file and not a missing block.
    VBaseDataFile closed;
    VDataBlock block;
    EXPECT_FALSE(block.Load(closed, 1, false));
    EXPECT_EQ(block.GetStatus(), L"Файл данных не загружен");
}

// A block of 16 data bytes saved with the count given: values of a fixed width must fill the data
// exactly, packed or not; untyped records keep the count their reader gives a meaning to.
TEST_F(DataBlockTest, CountThatDisagreesWithTheDataIsRefused)
{
    struct VCase
    {
        const char* name;
        std::int32_t elementType;
        std::uint64_t recordSize;
        std::uint64_t count;
        bool packed;
        const wchar_t* logged; // null: the block reads with this count
    };
    // The logged text names count, record size and data size, so three floats read as 3 * 4 != 16.
    // The untyped case claims 3 records of 12 bytes, 36 in all, and still loads with its count.
    const VCase cases[] = {
        {"floats, one fewer", ELEMENT_FLOAT, 4, 3, false, L"3 * 4 != 16"},
        {"floats, exact", ELEMENT_FLOAT, 4, 4, false, nullptr},
        {"floats, one more", ELEMENT_FLOAT, 4, 5, false, L"5 * 4 != 16"},
        {"floats, none with data", ELEMENT_FLOAT, 4, 0, false, L"0 * 4 != 16"},
        {"packed floats, one fewer", ELEMENT_FLOAT, 4, 3, true, L"3 * 4 != 16"},
        {"packed floats, exact", ELEMENT_FLOAT, 4, 4, true, nullptr},
        {"packed floats, one more", ELEMENT_FLOAT, 4, 5, true, L"5 * 4 != 16"},
        {"shorts, exact", ELEMENT_SHORT, 2, 8, false, nullptr},
        {"shorts, one fewer", ELEMENT_SHORT, 2, 7, false, L"7 * 2 != 16"},
        {"doubles, one more", ELEMENT_DOUBLE, 8, 3, false, L"3 * 8 != 16"},
        {"untyped records of their own count", ELEMENT_USER_DEFINED, 12, 3, false, nullptr},
        {"records of variable length", ELEMENT_USER_DEFINED, 0, 2, false, nullptr},
    };
    std::uint8_t bytes[16];
    std::iota(std::begin(bytes), std::end(bytes), std::uint8_t{1});
    std::int32_t type = 30;
    for (const VCase& c : cases)
    {
        // A type of its own for each case keeps Save from replacing the block of an earlier one,
        // and lets the log line be traced to its case by number.
        ++type;
        VDataBlock written;
        // Create and Save accept a count that does not fit the data; it is Load that refuses it.
        ASSERT_TRUE(written.Create(type, c.elementType, sizeof(bytes), c.count, c.recordSize, 1, false, c.packed));
        std::memcpy(written.GetData(), bytes, sizeof(bytes));
        ASSERT_TRUE(written.Save(file)) << c.name;

        // One object serves both loads, so a second load must replace or clear whatever the first
        // one left.
        VDataBlock read;
        for (const bool copy : {false, true})
        {
            if (c.logged == nullptr)
            {
                ASSERT_TRUE(read.Load(file, type, copy)) << c.name << ": " << read.GetStatus();
                EXPECT_EQ(read.GetRecordCount(), c.count) << c.name;
                ASSERT_EQ(read.GetDataSize(), sizeof(bytes)) << c.name;
                EXPECT_EQ(std::memcmp(read.GetData(), bytes, sizeof(bytes)), 0) << c.name;
            }
            else
            {
                EXPECT_FALSE(read.Load(file, type, copy)) << c.name;
                EXPECT_FALSE(read.IsLoaded()) << c.name;
                EXPECT_EQ(read.GetStatus(), L"Некорректный блок данных") << c.name;
                EXPECT_TRUE(Logged(L"Число записей блока [" + std::to_wstring(type) +
                                   L"] не соответствует размеру данных: " + c.logged))
                    << c.name;
            }
        }
    }
}

TEST_F(DataBlockTest, HeaderWithoutRecordFlagsAndZeroChecksum)
{
    // The flags announce the parameter code alone. The record count, record size and element type
    // set below are therefore ignored, and the data count as one untyped record of 6 bytes.
    VBlockHeader header = RawHeader(8, 6, BLOCK_FLAG_PARAMETER_CODE);
    header.recordCount = 99;
    header.recordSize = 77;
    header.elementType = 3;
    // A version text of the full 17 characters has no terminating zero.
    std::memcpy(header.version, "ABCDEFGHIJKLMNOPQ", 17);
    // Filling the bytes behind the version with letters shows whether the reader stops after 17
    // characters: one that looks for a zero would run on into them.
    std::memset(header.reserved110, 'x', sizeof(header.reserved110));
    AddRaw(header, "abcdef");
    VDataBlock block;
    ASSERT_TRUE(block.Load(file, 8, false));
    EXPECT_EQ(block.GetVersion(), L"ABCDEFGHIJKLMNOPQ");
    EXPECT_EQ(block.GetRecordCount(), 1u);
    EXPECT_EQ(block.GetRecordSize(), 6u);
    EXPECT_EQ(block.GetElementType(), ELEMENT_USER_DEFINED);
}

TEST_F(DataBlockTest, AbsoluteCoordinateWithWrongRecordsIsLoggedAndSaved)
{
    VDataBlock block;
    // Type 11 is meant to hold 8-byte doubles. Floats are reported with their element type 0 and
    // size 4, but the block is saved all the same.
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
    // The parts are 16 bytes for the tag and three numbers, 16 for the name (8 of tag and length,
    // 8 of UTF-8), 20 for the time and 11 for the image.
    EXPECT_EQ(TaggedPictureSize(picture), 16u + 16 + 20 + 11);
    VDataBlock block;
    ASSERT_TRUE(block.Create(30, ELEMENT_USER_DEFINED, size, 1, 0, 0, false, false));
    std::uint64_t offset = 0;
    ASSERT_TRUE(block.WriteTaggedString(text, offset));
    ASSERT_TRUE(block.WriteTaggedTime(time, offset));
    ASSERT_TRUE(block.WriteTaggedBytes(bytes, offset));
    ASSERT_TRUE(block.WriteTaggedSpeeds(speeds, offset));
    ASSERT_TRUE(WriteTaggedPicture(block, picture, offset));
    // The size functions and the writers must agree exactly. The block is full at this point,
    // which the refused write below depends on.
    EXPECT_EQ(offset, size);
    std::uint32_t tag = 0;
    std::memcpy(&tag, block.GetData(), 4);
    // Texts are written with the UTF-8 tag; the UTF-16 one is met only in reading.
    EXPECT_EQ(tag, 0xABECAE13u);
    EXPECT_FALSE(block.WriteTaggedString(L"x", offset)) << "nothing is written past the data";
    ASSERT_TRUE(block.Save(file));

    VDataBlock read;
    ASSERT_TRUE(read.Load(file, 30, false));
    // The one offset is handed from reader to reader, so it starts again at 0 and the order must
    // match the writing.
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

TEST_F(DataBlockTest, TaggedPictureByteByByte)
{
    // Tag, frame index, id, source type (in this order), then the tagged name, time and image.
    VPicture picture;
    picture.frameIndex = 0x01020304, picture.id = -2, picture.sourceType = 7, picture.name = L"Ф";
    picture.time.year = 2020, picture.time.month = 5, picture.time.dayOfWeek = 1, picture.time.day = 4;
    picture.image = {0xAA, 0xBB};
    // Joins 32-bit values in the machine's byte order, which the expected layout assumes to be
    // little-endian.
    const auto words = [](std::initializer_list<std::uint32_t> values) {
        std::string bytes;
        for (std::uint32_t value : values)
            bytes.append(reinterpret_cast<const char*>(&value), 4);
        return bytes;
    };
    const std::uint16_t time[8] = {2020, 5, 1, 4, 0, 0, 0, 0};
    // The parts add up to 56 bytes: 16 of numbers, 10 of name, 20 of time and 10 of image. The
    // name's length counts UTF-8 bytes, so the single letter has length 2.
    const std::string expected = words({0xABECAE06, 0x01020304, static_cast<std::uint32_t>(-2), 7}) +
                                 words({0xABECAE13, 2}) + "\xD0\xA4" + words({0xABECAE04}) +
                                 std::string(reinterpret_cast<const char*>(time), 16) + words({0xABECAE05, 2}) +
                                 "\xAA\xBB";
    ASSERT_EQ(TaggedPictureSize(picture), expected.size());
    VDataBlock block;
    ASSERT_TRUE(block.Create(1, ELEMENT_USER_DEFINED, expected.size(), 1, 0, 0, false, false));
    std::uint64_t offset = 0;
    ASSERT_TRUE(WriteTaggedPicture(block, picture, offset));
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(block.GetData()), expected.size()), expected);
}

TEST_F(DataBlockTest, TaggedSizesAndReaders)
{
    // Tag and length take 8 bytes. Three Latin letters add 3; two Cyrillic ones add 4, two bytes
    // each in UTF-8.
    EXPECT_EQ(VDataBlock::TaggedStringSize(L"abc"), 11u);
    EXPECT_EQ(VDataBlock::TaggedStringSize(L"Жд"), 12u);

    // A UTF-16 text of three units, an empty UTF-8 text, a speed set with a count of 17.
    const std::uint32_t words[] = {0xABECAE01, 3};
    std::string bytes(reinterpret_cast<const char*>(words), 8);
    // The explicit length keeps the zero bytes. The stored length 3 counts 16-bit units, so 6
    // bytes follow and the next value starts at 14.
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
    // The refused read has consumed tag and count, 22 + 8 = 30. After a failure the offset is not
    // set back, so a caller that wants to try again must keep its own.
    EXPECT_EQ(offset, 30u);
    offset = 0;
    VTime time;
    EXPECT_FALSE(block.ReadTaggedTime(time, offset)) << "wrong tag";
    // A wrong tag stops the reader right after the tag, before the time itself.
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
    // Four bytes from offset 2 would end at 6 in a block of 4. A plain read is all or nothing: the
    // offset stays where it was, unlike in the tagged reads above.
    std::uint64_t offset = 2;
    std::uint32_t value = 0;
    EXPECT_FALSE(block.ReadValue(value, offset));
    EXPECT_EQ(offset, 2u);
    // The largest offset plus 1 wraps to 0, so a check that adds before comparing would let both
    // calls through.
    offset = ~std::uint64_t(0);
    EXPECT_FALSE(block.Read(&value, 1, offset));
    EXPECT_FALSE(block.Write(&value, 1, offset));
}

// A copy is read and checksummed piece by piece, a borrowed block checksummed in its view: every
// byte counts, at the start, at the edges of the pieces and at the end, and a block whose data
// differ anywhere from its checksum is not loaded.
TEST_F(DataBlockTest, ChecksumHoldsOverEveryPieceOfTheData)
{
    const std::uint64_t sizes[] = {BLOCK_CRC_PIECE - 1, BLOCK_CRC_PIECE, BLOCK_CRC_PIECE + 1, 3 * BLOCK_CRC_PIECE + 5};
    std::size_t refused = 0;
    for (const std::uint64_t size : sizes)
    {
        std::vector<std::uint8_t> bytes(size);
        // The first term repeats every 256 bytes; the second shifts the pattern every 977, so that
        // pieces differ and one read twice or in the wrong place would show.
        for (std::uint64_t i = 0; i < size; ++i)
            bytes[i] = static_cast<std::uint8_t>(i * 131 + i / 977);
        // The set drops positions that coincide, and those at or past the size are erased. The
        // four sizes are left with 2, 2, 3 and 4 positions, eleven in all.
        std::set<std::uint64_t> damages = {0, BLOCK_CRC_PIECE - 1, BLOCK_CRC_PIECE, size - 1};
        damages.erase(damages.lower_bound(size), damages.end());
        for (const std::uint64_t damage : damages)
        {
            SCOPED_TRACE(std::to_string(size) + " bytes, damaged at " + std::to_string(damage));
            const std::wstring name = Path("damaged.t6f");
            std::uint64_t dataOffset = 0;
            {
                // The inner scope closes the written file before it is read, changed and opened
                // again by name.
                VBaseDataFile written;
                written.Open(name, VMappedFile::MODE_CREATE);
                VDataBlock block;
                ASSERT_TRUE(block.Create(20, ELEMENT_UNSIGNED_CHAR, size, size, 1, 0, false, false));
                std::uint64_t offset = 0;
                ASSERT_TRUE(block.Write(bytes.data(), size, offset));
                ASSERT_TRUE(block.Save(written));
                // A block's offset is that of its header, so the data begin one header length
                // further on.
                dataOffset = written.GetBlockInfo(0)->offset + BLOCK_HEADER_SIZE;
            }
            // Loading the intact file first, both ways, proves that the later refusals come from
            // the one changed byte.
            for (const bool copy : {true, false})
            {
                VBaseDataFile file;
                file.Open(name, VMappedFile::MODE_READ);
                VDataBlock block;
                ASSERT_TRUE(block.Load(file, 20, copy)) << copy;
                ASSERT_EQ(block.GetDataSize(), size);
                EXPECT_EQ(block.OwnsData(), copy);
                EXPECT_EQ(std::memcmp(block.GetData(), bytes.data(), size), 0) << copy;
            }
            std::string stored = ReadBytes(name);
            ASSERT_LT(dataOffset + damage, stored.size());
            // Flips a single bit, a change that a CRC-32 detects wherever it lies.
            stored[dataOffset + damage] ^= 0x10;
            WriteBytes(name, stored);
            for (const bool copy : {true, false})
            {
                VBaseDataFile file;
                file.Open(name, VMappedFile::MODE_READ);
                VDataBlock block;
                EXPECT_FALSE(block.Load(file, 20, copy)) << copy;
                EXPECT_FALSE(block.IsLoaded());
                EXPECT_EQ(block.GetStatus(), L"Некорректный блок данных") << copy;
                ++refused;
            }
        }
    }
    EXPECT_EQ(refused, 22u) << "eleven damaged files, each loaded with and without a copy";
    // Each refusal must log its line exactly once, so the two counts agree and none of the loads
    // failed for another reason.
    EXPECT_EQ(CountLogged(L"Контрольная сумма блока не совпадает с записанной в заголовке [20]"), refused);
}
