/*
 * Checks the typed arrays of trip data in two halves: how they go to and from the blocks of a trip
 * file, and how coordinates and counts are searched and corrected in memory. The file tests share
 * a fixture that holds one open file; its helpers write either a well-formed block or a header
 * with free claims, and the arrays then load it and are checked for values, status text and
 * corrupt flags. The in-memory tests build arrays from literal values and compare results exactly.
 * Status texts are compared word for word, so rewording a message breaks these tests.
 */
#include "baselib/math/lineequation.h"
#include "baselib/math/piecewise.h"
#include "calclib/parameters/elementtype.h"
#include "calclib/parameters/parameter.h"
#include "calclib/parameters/templateparameter.h"
#include "t6flib/datafile/basedatafile.h"
#include "t6flib/datafile/datablock.h"
#include "t6flib/debug/debugoption.h"
#include "t6flib/debug/debugtags.h"
#include "t6flib/tests/datafile/testfolder.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <fstream>
#include <limits>
#include <random>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

constexpr std::int32_t TYPE = 2;

// An open trip file in a fresh folder, with helpers that write blocks as other writers would.
class ParameterFileTest : public VTestFolder
{
protected:
    // Reopening the same path with MODE_CREATE later in a test starts from an empty file; the case
    // loops below rely on that to find their own block at index 0.
    void SetUp() override
    {
        VTestFolder::SetUp();
        file.Open(Path("trip.t6f"), VMappedFile::MODE_CREATE);
    }

    // A block of the given element code and record layout holding the bytes of values.
    template <class T>
    void WriteBlock(std::int32_t element, const std::vector<T>& values, bool packed = false)
    {
        // The ASSERT lines end only this helper, not the calling test, so after a failed write the
        // test goes on and its load fails as well. Read the first failure in the log.
        VDataBlock block;
        const std::uint64_t bytes = values.size() * sizeof(T);
        ASSERT_TRUE(block.Create(TYPE, element, bytes, values.size(), sizeof(T), 5, false, packed));
        std::memcpy(block.GetData(), values.data(), bytes);
        ASSERT_TRUE(block.Save(file));
    }

    // A block written byte by byte: a header that claims what it likes over the data given.
    void WriteRaw(std::uint32_t element, std::uint32_t count, std::uint32_t recordSize, const std::string& data)
    {
        // Zero-initialised, so fields not set here stay zero. Only storedSize follows the real
        // data; count, record size and element code are the caller's claims, and the three flags
        // mark those claims as present. The packed flag is left off, so the bytes are stored as
        // given.
        VBlockHeader header{};
        header.headerSize = BLOCK_HEADER_SIZE;
        header.storedSize = static_cast<std::uint32_t>(data.size());
        header.blockType = TYPE;
        header.flags = BLOCK_FLAG_RECORD_COUNT | BLOCK_FLAG_RECORD_SIZE | BLOCK_FLAG_ELEMENT_TYPE;
        header.recordCount = count;
        header.recordSize = recordSize;
        header.elementType = element;
        std::memcpy(header.mark, BLOCK_MARK, sizeof(header.mark));
        file.AddBlock(&header, data.data());
    }

    VBaseDataFile file;
};

// Copies the values out through GetItem so that a whole array can be compared with a vector in one
// EXPECT_EQ. An empty array gives an empty vector, which is how failed loads are compared too.
template <class T>
std::vector<T> ValuesOf(const VTemplateParameter<T>& array)
{
    std::vector<T> values;
    for (std::size_t i = 0; i < array.GetCount(); ++i)
        values.push_back(array.GetItem(i));
    return values;
}

// Each array type with three values, its element code and the little-endian bytes of the values.
template <class T>
struct VSavedForm;
// 0x0102 is the value that proves the byte order: little-endian puts 02 before 01. The general
// template is only declared, so adding a type to ArrayTypes without a form of its own does not
// compile.
template <>
struct VSavedForm<unsigned short>
{
    static std::vector<unsigned short> Values() { return {1, 0x0102, 0xFFFF}; }
    static constexpr std::int32_t CODE = 9;
    // The length is passed because the literal holds zero bytes; without it the string would end
    // at the first one, after a single byte here.
    static std::string Bytes() { return std::string("\x01\x00\x02\x01\xFF\xFF", 6); }
};
template <>
struct VSavedForm<unsigned int>
{
    static std::vector<unsigned int> Values() { return {1, 0x01020304, 0xFFFFFFFF}; }
    static constexpr std::int32_t CODE = 3;
    static std::string Bytes() { return std::string("\x01\x00\x00\x00\x04\x03\x02\x01\xFF\xFF\xFF\xFF", 12); }
};
template <>
struct VSavedForm<float>
{
    static std::vector<float> Values() { return {1.0f, -2.0f, 0.5f}; }
    static constexpr std::int32_t CODE = 0;
    // 1.0f has the bit pattern 0x3F800000 and is stored as 00 00 80 3F; -2.0f is 0xC0000000 and
    // 0.5f is 0x3F000000. All three are exact in binary, so the comparison needs no tolerance.
    static std::string Bytes() { return std::string("\x00\x00\x80\x3F\x00\x00\x00\xC0\x00\x00\x00\x3F", 12); }
};
template <>
struct VSavedForm<double>
{
    static std::vector<double> Values() { return {1.0, -2.0, 0.5}; }
    static constexpr std::int32_t CODE = 1;
    static std::string Bytes()
    {
        // One line of the literal for each value, 3 * 8 = 24 bytes in all. 1.0 is
        // 0x3FF0000000000000, so its last two bytes are F0 3F.
        return std::string("\x00\x00\x00\x00\x00\x00\xF0\x3F"
                           "\x00\x00\x00\x00\x00\x00\x00\xC0"
                           "\x00\x00\x00\x00\x00\x00\xE0\x3F",
                           24);
    }
};

// The base class of a typed test depends on T, so the test body has to reach the fixture's members
// through this->, as in this->file.
template <class T>
class ArrayRoundTripTest : public ParameterFileTest
{
};
using ArrayTypes = ::testing::Types<unsigned short, unsigned int, float, double>;
TYPED_TEST_SUITE(ArrayRoundTripTest, ArrayTypes);

} // namespace

TYPED_TEST(ArrayRoundTripTest, SavedBlockHasTheTripFileLayoutAndLoadsBack)
{
    using T = TypeParam;
    // Saving an array without values reports false and adds no block, so the count stays at zero.
    VTemplateParameter<T> empty;
    EXPECT_FALSE(empty.Save(this->file, TYPE));
    EXPECT_EQ(this->file.GetBlockCount(), 0u);

    // The first save holds two values and the second three, so a block left over from the first
    // save would show both in the block count and in recordCount.
    VTemplateParameter<T> saved;
    saved.Create(2, 0, T(7));
    ASSERT_TRUE(saved.Save(this->file, TYPE));
    saved.Create(3, 77, T(0));
    const std::vector<T> values = VSavedForm<T>::Values();
    for (std::size_t i = 0; i < values.size(); ++i)
        saved.GetItem(i) = values[i];
    // The second save replaces the first block of the type.
    ASSERT_TRUE(saved.Save(this->file, TYPE));
    ASSERT_EQ(this->file.GetBlockCount(), 1u);
    EXPECT_TRUE(saved.IsLoaded());
    EXPECT_EQ(saved.GetStatus(), L"");

    // Block 0 is the only block by now, which the ASSERT on the count has secured before the
    // pointer is used.
    const VBlockHeader header = this->file.GetBlockInfo(0)->headerCopy;
    EXPECT_EQ(header.blockType, static_cast<std::uint32_t>(TYPE));
    EXPECT_NE(header.flags & BLOCK_FLAG_ELEMENT_TYPE, 0u);
    EXPECT_EQ(header.elementType, static_cast<std::uint32_t>(VSavedForm<T>::CODE));
    EXPECT_EQ(header.recordSize, sizeof(T));
    EXPECT_EQ(header.recordCount, 3u);
    // The second argument of Create comes back as parameterCode. It is not the record version: the
    // array loaded from this block further down reports version 0.
    EXPECT_EQ(header.parameterCode, 77);
    // Whether Save packs the block depends on a debug option, so the test asks for the option
    // instead of assuming either form. The 3 * sizeof(T) bytes are found in unpackedSize for a
    // packed block and in storedSize otherwise.
    const bool packed = DebugOptionValue<debugtags::ZIPPED_PARAMETER>();
    EXPECT_EQ((header.flags & BLOCK_FLAG_PACKED) != 0, packed);
    EXPECT_EQ(packed ? header.unpackedSize : header.storedSize, 3 * sizeof(T));

    VDataBlock block;
    // Reading the block without the array class checks the bytes themselves; a save and a load
    // that both swapped bytes would cancel out in the round trip below. The size and bytes
    // expected are the unpacked ones, whatever the debug option says.
    ASSERT_TRUE(block.Load(this->file, TYPE, true));
    ASSERT_EQ(block.GetDataSize(), 3 * sizeof(T));
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(block.GetData()), 3 * sizeof(T)), VSavedForm<T>::Bytes());
    EXPECT_TRUE(BlockFitsType<T>(block));

    VTemplateParameter<T> loaded;
    // Starts with a flag set of the wrong length, so the final count of 3 proves that a load fits
    // the array's own set to the values.
    loaded.GetCorrupt()->Resize(1);
    ASSERT_TRUE(loaded.Load(this->file, TYPE)) << loaded.GetStatus();
    EXPECT_TRUE(loaded.IsLoaded());
    EXPECT_EQ(loaded.GetStatus(), L"");
    EXPECT_EQ(ValuesOf(loaded), values);
    EXPECT_EQ(loaded.GetRecordVersion(), 0);
    EXPECT_EQ(loaded.GetCorrupt()->GetCount(), 3u);
}

TEST(ElementTypeTest, CodesAndFittingBlocks)
{
    EXPECT_EQ(ElementTypeOf<float>(), 0);
    EXPECT_EQ(ElementTypeOf<double>(), 1);
    EXPECT_EQ(ElementTypeOf<std::int32_t>(), 2);
    EXPECT_EQ(ElementTypeOf<std::uint32_t>(), 3);
    EXPECT_EQ(ElementTypeOf<char>(), 6);
    EXPECT_EQ(ElementTypeOf<unsigned char>(), 7);
    EXPECT_EQ(ElementTypeOf<std::int16_t>(), 8);
    EXPECT_EQ(ElementTypeOf<std::uint16_t>(), 9);
    // A structure gets code 10, yet no block in the table below fits it, not even one that carries
    // code 10.
    EXPECT_EQ(ElementTypeOf<VBlockHeader>(), 10);

    // One row gives a block's element code and record size with the verdict for three types. A fit
    // takes both: code 2 with 4 bytes fits a 32-bit int, while code 4 with 4 bytes and code 2 with
    // 2 bytes do not.
    struct VCase
    {
        std::int32_t element;
        std::uint64_t recordSize;
        bool fitsInt;
        bool fitsShort;
        bool fitsHeader;
    };
    const VCase cases[] = {
        {2, 4, true, false, false},   // a 32-bit int
        {4, 4, false, false, false},  // a 32-bit long is not an int
        {2, 2, false, false, false},  // the size must match too
        {8, 2, false, true, false},   // a short
        {9, 2, false, false, false},  // an unsigned short is not a short
        {10, 128, false, false, false}, // structured records fit no type
        {-1, 4, false, false, false}, // nor does a block without a code
    };
    for (const VCase& c : cases)
    {
        // Holds a single record, so the data size equals the record size and only the code and the
        // size can decide the fit.
        VDataBlock block;
        ASSERT_TRUE(block.Create(1, c.element, c.recordSize, 1, c.recordSize, 0, false, false));
        EXPECT_EQ(BlockFitsType<std::int32_t>(block), c.fitsInt) << c.element;
        EXPECT_EQ(BlockFitsType<std::int16_t>(block), c.fitsShort) << c.element;
        EXPECT_EQ(BlockFitsType<VBlockHeader>(block), c.fitsHeader) << c.element;
    }
}

TEST_F(ParameterFileTest, DirectLoadTakesAnyFourByteRecordsAndPackedBlocks)
{
    // The element code is not checked: the bit patterns of unsigned integers become floats.
    WriteBlock<std::uint32_t>(ELEMENT_UNSIGNED_INT, {0x3F800000u, 0xC0000000u});
    // 0x3F800000 read as a float is 1.0 and 0xC0000000 is -2.0: the load takes the bits over and
    // does not convert the numbers 1065353216 and 3221225472.
    VParameter floats;
    ASSERT_TRUE(floats.Load(file, TYPE));
    EXPECT_EQ(ValuesOf<float>(floats), (std::vector<float>{1.0f, -2.0f}));

    // A loaded array keeps its values and does not read the file again.
    WriteBlock<float>(ELEMENT_FLOAT, {9.0f});
    EXPECT_TRUE(floats.Load(file, TYPE));
    EXPECT_EQ(floats.GetCount(), 2u);

    // Multiples of 0.25 are exact in a double, so the values can be compared without tolerance
    // after packing and unpacking.
    std::vector<double> many(5000);
    for (std::size_t i = 0; i < many.size(); ++i)
        many[i] = 0.25 * static_cast<double>(i);
    WriteBlock<double>(ELEMENT_DOUBLE, many, true);
    VTemplateParameter<double> coordinates;
    ASSERT_TRUE(coordinates.Load(file, TYPE)) << coordinates.GetStatus();
    EXPECT_EQ(ValuesOf(coordinates), many);
}

TEST_F(ParameterFileTest, LoadFailuresLeaveTheArrayEmptyWithTheirReason)
{
    // The status tells which stage refused the block. Two records of 2 bytes agree with 4 bytes of
    // data, so that block gets past the reader and fails only because a float needs 4-byte
    // records. For element code 10 the count is not held against the data, so 6 bytes are refused
    // later, as no whole number of floats. A count of 0xFFFFFFFF would need 17179869180 bytes, a
    // product that does not fit 32 bits.
    struct VCase
    {
        const char* what;
        std::uint32_t element;
        std::uint32_t count;
        std::uint32_t recordSize;
        std::string data;
        const wchar_t* status;
    };
    // A header whose count disagrees with the data is refused by the block reader itself.
    const VCase cases[] = {
        {"no records", 0, 0, 4, std::string(4, '\0'), L"Некорректный блок данных"},
        {"records of another size", 9, 2, 2, std::string(4, '\0'), L"Некорректная запись в файле"},
        {"count beyond the data", 0, 0xFFFFFFFFu, 4, std::string(8, '\0'), L"Некорректный блок данных"},
        {"data beyond the count", 0, 1, 4, std::string(8, '\0'), L"Некорректный блок данных"},
        {"data not whole records", 0, 1, 4, std::string(6, '\0'), L"Некорректный блок данных"},
        {"untyped records not whole", 10, 1, 4, std::string(6, '\0'), L"Некорректная запись в файле"},
    };
    for (const VCase& c : cases)
    {
        SCOPED_TRACE(c.what);
        file.Open(Path("trip.t6f"), VMappedFile::MODE_CREATE);
        WriteRaw(c.element, c.count, c.recordSize, c.data);

        VParameter parameter;
        // Flags set before the load must survive its failure: three entries with entry 1 set,
        // although the array itself ends up with no values.
        parameter.GetCorrupt()->Resize(3);
        parameter.GetCorrupt()->Set(1, true);
        EXPECT_FALSE(parameter.Load(file, TYPE));
        EXPECT_EQ(parameter.GetStatus(), c.status);
        EXPECT_FALSE(parameter.IsLoaded());
        EXPECT_EQ(parameter.GetCount(), 0u);
        EXPECT_EQ(parameter.GetRecordVersion(), 0);
        ASSERT_EQ(parameter.GetCorrupt()->GetCount(), 3u);
        EXPECT_TRUE(parameter.GetCorrupt()->Get(1));
        // The rejected block is released, not kept mapped.
        EXPECT_EQ(file.GetBlockInfo(0)->data, nullptr);

        // The load with a shared set is bounded the same way.
        VParameter shared;
        EXPECT_FALSE(shared.Load(file, TYPE, std::make_shared<VParameterCorrupt>()));
        EXPECT_EQ(shared.GetStatus(), c.status);
        EXPECT_EQ(shared.GetCount(), 0u);
    }

    // An open file without the block and a closed file give different texts. LoadOrConvert words
    // the missing block differently again, as its own test shows.
    file.Open(Path("trip.t6f"), VMappedFile::MODE_CREATE);
    VTemplateParameter<unsigned int> counts;
    EXPECT_FALSE(counts.Load(file, TYPE));
    EXPECT_EQ(counts.GetStatus(), L"Отсутствует блок данных в файле");
    file.Close();
    EXPECT_FALSE(counts.Load(file, TYPE));
    EXPECT_EQ(counts.GetStatus(), L"Файл данных не загружен");
    EXPECT_FALSE(counts.IsLoaded());
}

TEST_F(ParameterFileTest, BlockDamagedAfterOpeningIsUnavailable)
{
    // The file is closed and opened again for reading so that the block is already known from an
    // intact mark when the damage comes. That is why the status says unavailable and not absent.
    WriteBlock<float>(ELEMENT_FLOAT, {1.0f, 2.0f});
    file.Close();
    file.Open(Path("trip.t6f"), VMappedFile::MODE_READ);
    // Another program overwrites the block's mark while the file is open.
    {
        // Opening with in and out together keeps the contents; out alone would cut the file to
        // nothing. The inner scope closes the stream, so the bytes are written out before the
        // loads. The first block starts right after the file header, which gives the position.
        std::fstream out(ToFsPath(Path("trip.t6f")), std::ios::binary | std::ios::in | std::ios::out);
        out.seekp(static_cast<std::streamoff>(FILE_HEADER_SIZE + BLOCK_MARK_OFFSET));
        out.write("XXXXXXXX", 8);
    }
    VParameter direct;
    EXPECT_FALSE(direct.Load(file, TYPE));
    EXPECT_EQ(direct.GetStatus(), L"Блок данных в файле недоступен");
    VParameter converted;
    EXPECT_FALSE(converted.LoadOrConvert(file, TYPE));
    EXPECT_EQ(converted.GetStatus(), L"Блок данных в файле недоступен");
    EXPECT_FALSE(converted.IsLoaded());
}

TEST_F(ParameterFileTest, FloatLoadAdoptsASharedFlagSet)
{
    WriteBlock<float>(ELEMENT_FLOAT, {1.0f, 2.0f, 3.0f});
    // Five flags for three values, with the set flag beyond the last value: resizing to the values
    // would lose flag 4.
    auto flags = std::make_shared<VParameterCorrupt>();
    flags->Resize(5);
    flags->Set(4, true);

    VParameter first;
    VParameter second;
    ASSERT_TRUE(first.Load(file, TYPE, flags));
    ASSERT_TRUE(second.Load(file, TYPE, flags));
    // Compares the pointers, so both arrays must hold the very same set and not an equal copy.
    EXPECT_EQ(first.GetCorrupt(), flags);
    EXPECT_EQ(second.GetCorrupt(), flags);
    // The set is taken as it is, not resized to the values.
    EXPECT_EQ(flags->GetCount(), 5u);
    EXPECT_TRUE(flags->Get(4));
    EXPECT_EQ(ValuesOf<float>(first), (std::vector<float>{1.0f, 2.0f, 3.0f}));

    // A loaded array keeps the set it has.
    EXPECT_TRUE(first.Load(file, TYPE, std::make_shared<VParameterCorrupt>()));
    EXPECT_EQ(first.GetCorrupt(), flags);

    // Creating clears the shared flags for every holder.
    second.Create(2, 0, 0.0f);
    // The shared set now has 2 flags although the first array still holds 3 values. Whoever calls
    // Create on one holder changes the flags under all the others.
    EXPECT_EQ(first.GetCorrupt()->GetCount(), 2u);
    EXPECT_FALSE(first.GetCorrupt()->Get(1));
}

TEST(TemplateParameterTest, CreatingFromValuesTakesThemWithClearedFlagsAndFreshCaches)
{
    VParameter parameter;
    parameter.Create(3, 0, 5.0f);
    const auto flags = parameter.GetCorrupt();
    flags->Set(1, true);
    // Asking for the first non-zero value here also puts a result of 0 in place before the new
    // values arrive; a stale one would show as 0 instead of 2 below.
    ASSERT_EQ(parameter.GetFirstNonZero(), 0);

    EXPECT_TRUE(parameter.Create(std::vector<float>{0.0f, 0.0f, 2.0f, 0.0f}, 4));
    EXPECT_EQ(ValuesOf<float>(parameter), (std::vector<float>{0.0f, 0.0f, 2.0f, 0.0f}));
    EXPECT_TRUE(parameter.IsLoaded());
    EXPECT_TRUE(parameter.GetStatus().empty());
    EXPECT_EQ(parameter.GetRecordVersion(), 4);
    // The same flag set, resized to the new values and cleared.
    EXPECT_EQ(parameter.GetCorrupt(), flags);
    EXPECT_EQ(flags->GetCount(), 4u);
    // FindNext returns the number of flags when it finds none set, so 4 means that all four are
    // clear.
    EXPECT_EQ(flags->FindNext(0), 4u);
    // The data span is searched anew.
    EXPECT_EQ(parameter.GetFirstNonZero(), 2);
    EXPECT_EQ(parameter.GetLastNonZero(), 2);
}

TEST_F(ParameterFileTest, LoadOrConvertTakesFloatsOrSignedShorts)
{
    // Unlike the plain Load, the converting load does look at the element code: only codes 0 and 8
    // load here, and the same six bytes are refused under 9 and 10. The version tells the two ways
    // apart, 1 after conversion from shorts and 0 for floats taken as they are.
    struct VCase
    {
        const char* what;
        std::uint32_t element;
        std::uint32_t count;
        std::uint32_t recordSize;
        std::string data;
        bool loads;
        std::vector<float> values;
        std::int32_t version;
        const wchar_t* status;
    };
    // -5 is 0xFFFB and 300 is 0x012C, each stored low byte first. The length 6 keeps the zero
    // bytes of the middle value.
    const std::string shorts("\xFB\xFF\x00\x00\x2C\x01", 6); // -5, 0, 300
    const VCase cases[] = {
        {"signed shorts", 8, 3, 2, shorts, true, {-5.0f, 0.0f, 300.0f}, 1, L""},
        {"floats", 0, 1, 4, std::string("\x00\x00\x80\x3F", 4), true, {1.0f}, 0, L""},
        {"unsigned shorts", 9, 3, 2, shorts, false, {}, 0, L"Некорректный блок данных"},
        {"structured records", 10, 3, 2, shorts, false, {}, 0, L"Некорректный блок данных"},
        {"shorts beyond the data", 8, 0x7FFFFFFFu, 2, shorts, false, {}, 0, L"Некорректный блок данных"},
        {"shorts short of the data", 8, 2, 2, shorts, false, {}, 0, L"Некорректный блок данных"},
    };
    for (const VCase& c : cases)
    {
        SCOPED_TRACE(c.what);
        file.Open(Path("trip.t6f"), VMappedFile::MODE_CREATE);
        WriteRaw(c.element, c.count, c.recordSize, c.data);
        VParameter parameter;
        EXPECT_EQ(parameter.LoadOrConvert(file, TYPE), c.loads);
        EXPECT_EQ(parameter.IsLoaded(), c.loads);
        EXPECT_EQ(parameter.GetStatus(), c.status);
        EXPECT_EQ(ValuesOf<float>(parameter), c.values);
        EXPECT_EQ(parameter.GetRecordVersion(), c.version);
        EXPECT_EQ(parameter.GetCorrupt()->GetCount(), c.values.size());
    }

    file.Open(Path("trip.t6f"), VMappedFile::MODE_CREATE);
    VParameter missing;
    EXPECT_FALSE(missing.LoadOrConvert(file, TYPE));
    EXPECT_EQ(missing.GetStatus(), L"Блок данных в файле недоступен");
}

namespace {

// Record code and corrupt flags play no part in the searches and corrections, so only the values
// are given. An empty list makes an array with no values.
VTemplateParameter<double> Coordinates(const std::vector<double>& values)
{
    VTemplateParameter<double> array;
    array.Create(values.size(), 0, 0.0);
    for (std::size_t i = 0; i < values.size(); ++i)
        array.GetItem(i) = values[i];
    return array;
}

constexpr std::size_t NONE = parameterNoIndex;

} // namespace

TEST(CoordinateSearchTest, FindIndexFamilyWithAndWithoutClamping)
{
    const VTemplateParameter<double> v = Coordinates({0, 10, 20, 30});
    const double nan = std::numeric_limits<double>::quiet_NaN();
    // Inside the range FindIndex lands on one of the two frames around x: 12 gives frame 1, 15
    // gives frame 2. Before and after are strict, so for x = 20, the value of frame 2, they give 1
    // and 3. Without clamping a missing neighbour is NONE; with it the end frame stands in, so 31
    // gives 3 three times. NaN has no nearest end and stays NONE either way.
    struct VCase
    {
        double x;
        bool clamp;
        std::size_t index;
        std::size_t before;
        std::size_t after;
    };
    const VCase cases[] = {
        {15, false, 2, 1, 2},
        {12, false, 1, 1, 2},
        {20, false, 2, 1, 3},
        {29.9, false, 3, 2, 3}, // the last probe lies above x
        {30, false, 3, 2, NONE},
        {30, true, 3, 2, 3},
        {0, false, 0, NONE, 1},
        {0, true, 0, 0, 1},
        {31, false, NONE, NONE, NONE},
        {31, true, 3, 3, 3},
        {-1, false, NONE, NONE, NONE},
        {-1, true, 0, 0, 0},
        {nan, false, NONE, NONE, NONE},
        {nan, true, NONE, NONE, NONE},
    };
    for (const VCase& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.x << (c.clamp ? " clamped" : ""));
        EXPECT_EQ(v.FindIndex(c.x, c.clamp), c.index);
        EXPECT_EQ(v.FindIndexBefore(c.x, c.clamp), c.before);
        EXPECT_EQ(v.FindIndexAfter(c.x, c.clamp), c.after);
    }

    EXPECT_EQ(v.FindIndexWindow(15, 10, false), std::make_pair(std::size_t(1), std::size_t(2)));
    // The upper end of this window lies past 30, so only the second index is NONE. Clamping turns
    // it into the last frame, 3.
    EXPECT_EQ(v.FindIndexWindow(28, 10, false), std::make_pair(std::size_t(2), NONE));
    EXPECT_EQ(v.FindIndexWindow(28, 10, true), std::make_pair(std::size_t(2), std::size_t(3)));

    // Clamping needs a frame to clamp to, so an empty array gives NONE even with it.
    const VTemplateParameter<double> empty;
    EXPECT_EQ(empty.FindIndex(1, true), NONE);
    EXPECT_EQ(empty.FindIndexBefore(1, true), NONE);
    EXPECT_EQ(empty.FindIndexAfter(1, true), NONE);
}

TEST(CoordinateSearchTest, FallingCoordinatesOfARideAgainstTheKilometresAreSearchedInTheirOrder)
{
    // The frames of 0, 10, 20, 30 ridden the other way.
    const VTemplateParameter<double> v = Coordinates({30, 20, 10, 0});
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const struct
    {
        double x;
        bool clamp;
        std::size_t index;
    } cases[] = {
        {15, false, 2}, {18, false, 1}, {12, false, 2}, {20, false, 1}, {30, false, 0}, {0, false, 3},
        {0.1, false, 3}, // the last probe lies below x
        {31, false, NONE}, {-1, false, NONE}, {31, true, 0}, {-1, true, 3}, {nan, false, NONE}, {nan, true, NONE},
    };
    for (const auto& c : cases)
        EXPECT_EQ(v.FindIndex(c.x, c.clamp), c.index) << c.x << (c.clamp ? " clamped" : "");
    // The first index belongs to the lower coordinate, not to the earlier frame: frame 2 holds 10
    // and frame 1 holds 20. On falling coordinates the pair therefore runs backwards, and a loop
    // from first to second would not run.
    EXPECT_EQ(v.FindIndexWindow(15, 10, true), std::make_pair(std::size_t(2), std::size_t(1)));
}

TEST(CoordinateSearchTest, FindIndexLandsNextToEveryCoordinate)
{
    // Frames every 0.25 m with jitter, as the odometer gives them.
    std::mt19937 random(7);
    // Each step is at least 0.2, so the coordinates rise strictly and each x has one pair of
    // neighbours. The fixed seed repeats the same values on every run of a given library.
    std::uniform_real_distribution<double> jitter(0.2, 0.3);
    std::vector<double> values{1000.0};
    for (int i = 1; i < 20000; ++i)
        values.push_back(values.back() + jitter(random));
    const VTemplateParameter<double> v = Coordinates(values);

    std::uniform_real_distribution<double> where(values.front(), values.back());
    for (int k = 0; k < 2000; ++k)
    {
        // The first ten probes hit coordinates exactly, from frame 0 to frame 9 * 1999 = 17991;
        // the rest fall anywhere between the ends, so NONE is never a right answer here.
        const double x = k < 10 ? values[static_cast<std::size_t>(k) * 1999] : where(random);
        const std::size_t p = v.FindIndex(x, false);
        ASSERT_LT(p, values.size()) << x;
        // An exact hit ends the round, because before and after are strict and would then lie two
        // frames apart, or be NONE at the first frame.
        if (values[p] == x)
            continue;
        // Either neighbour is accepted, the one below x or the one above. Callers that need a
        // certain side use FindIndexBefore or FindIndexAfter.
        if (values[p] < x)
            ASSERT_TRUE(p + 1 < values.size() && x < values[p + 1]) << x;
        else
            ASSERT_TRUE(p > 0 && values[p - 1] < x) << x;
        const std::size_t before = v.FindIndexBefore(x, false);
        const std::size_t after = v.FindIndexAfter(x, false);
        ASSERT_TRUE(values[before] < x && x < values[before + 1]) << x;
        ASSERT_EQ(after, before + 1) << x;
    }
}

TEST(CoordinateSearchTest, DamagedCoordinatesEndTheSearch)
{
    const double inf = std::numeric_limits<double>::infinity();
    const double nan = std::numeric_limits<double>::quiet_NaN();
    // Unordered, infinite, NaN and repeated values give no meaningful position, so only two things
    // are asked: the search comes to an end, and its index is NONE or inside the array. An endless
    // search would show as a test that hangs, not as a failed check.
    const std::vector<std::vector<double>> arrays = {
        {30, 20, 10, 0}, {0, 50, 5, 8, 100}, {-inf, 0, 10, inf}, {0, nan, nan, 30}, {0, 0, 0, 0, 30},
    };
    for (const auto& values : arrays)
    {
        const VTemplateParameter<double> v = Coordinates(values);
        for (double x : {-1.0, 0.0, 4.0, 7.0, 15.0, 29.0, 30.0, 99.0})
        {
            const std::size_t p = v.FindIndex(x, false);
            EXPECT_TRUE(p == NONE || p < values.size()) << x;
        }
    }
}

TEST(CoordinateSearchTest, TranslateIndexStepAndLastValue)
{
    const VTemplateParameter<double> v = Coordinates({0, 10, 20, 30});
    const VTemplateParameter<double> other = Coordinates({-5, 5, 20, 35});
    // The index counts frames of the other array. Its coordinate there is looked up in v, and the
    // index is overwritten with the frame found.
    std::size_t index = 1;
    EXPECT_TRUE(v.TranslateIndex(index, other));
    EXPECT_EQ(index, 1u); // 5 lies between frames 0 and 1; the search lands on 1
    index = 2;
    EXPECT_TRUE(v.TranslateIndex(index, other));
    EXPECT_EQ(index, 2u);
    // Frame 0 of the other array holds -5 and frame 3 holds 35, both outside 0 to 30; frame 4 does
    // not exist. All three report false and leave the index as it was.
    for (std::size_t outside : {std::size_t(0), std::size_t(3), std::size_t(4)})
    {
        index = outside;
        EXPECT_FALSE(v.TranslateIndex(index, other)) << outside;
        EXPECT_EQ(index, outside);
    }
    const VTemplateParameter<double> empty;
    // Index 0 is valid in the other array, so the exception comes from the empty array being
    // searched: that case throws and does not return false.
    index = 0;
    EXPECT_THROW(empty.TranslateIndex(index, other), std::out_of_range);
    EXPECT_THROW(empty.GetLastValue(), std::out_of_range);
    EXPECT_THROW(empty.GetAverageStep(), std::out_of_range);

    EXPECT_EQ(v.GetLastValue(), 30);
    // Three steps cover 30, hence 10. A single value has no step, and the result is NaN, while an
    // empty array throws.
    EXPECT_EQ(v.GetAverageStep(), 10);
    EXPECT_TRUE(std::isnan(Coordinates({4}).GetAverageStep()));
}

TEST(CounterSearchTest, FindIndexOverMonotonicCounts)
{
    struct VCase
    {
        std::vector<unsigned int> values;
        unsigned int a;
        std::size_t index;
    };
    // Gives the first frame that reaches the count in the array's own direction: 12 in 5, 10, 20
    // gives frame 2, and in 20, 10, 5 frame 1. Equal counts give the first frame. The last row
    // needs unsigned comparison, since 0xFFFFFFFF read as a signed int is -1 and the array would
    // seem to fall.
    const VCase cases[] = {
        {{5, 10, 20}, 12, 2},  {{5, 10, 20}, 5, 0},    {{5, 10, 20}, 20, 2}, {{5, 10, 20}, 4, NONE},
        {{5, 10, 20}, 21, NONE}, {{20, 10, 5}, 12, 1}, {{20, 10, 5}, 5, 2},  {{20, 10, 5}, 21, NONE},
        {{7, 7, 7}, 7, 0},     {{}, 1, NONE},          {{0, 0xFFFFFFFFu}, 0xFFFFFFFEu, 1},
    };
    for (const VCase& c : cases)
    {
        VTemplateParameter<unsigned int> counts;
        counts.Create(c.values.size(), 0, 0);
        for (std::size_t i = 0; i < c.values.size(); ++i)
            counts.GetItem(i) = c.values[i];
        EXPECT_EQ(counts.FindIndex(c.a), c.index) << c.a;
    }
}

TEST(CoordinateCorrectionTest, OffsetDriftAndStretch)
{
    VTemplateParameter<double> v = Coordinates({0, 10, 20});
    // The return value is the number of values, 3.
    EXPECT_EQ(v.AddOffset(2.5), 3u);
    EXPECT_EQ(ValuesOf(v), (std::vector<double>{2.5, 12.5, 22.5}));

    v = Coordinates({0, 10, 20});
    v.AddDrift(500);
    // A drift of 500 adds 0.5 to the second value and 1 to the third; the first stays in place.
    EXPECT_EQ(ValuesOf(v), (std::vector<double>{0, 10.5, 21}));

    struct VCase
    {
        std::vector<double> before;
        double delta;
        double k;
        std::vector<double> after;
    };
    // The stretch is k thousandths of the whole span, spread evenly over the frames and not in
    // proportion to each coordinate. For 100, 104, 112 with k = -500 the span 12 shrinks by 6,
    // which is 3 a frame: after the shift by -100 the values 0, 4, 12 become 0, 1, 6. An array of
    // one value is left alone, even by the shift.
    const VCase cases[] = {
        {{0, 10, 20}, 0, 1000, {0, 20, 40}},
        {{0, 10, 20}, 5, 100, {5, 16, 27}},
        {{100, 104, 112}, -100, -500, {0, 1, 6}},
        {{4}, 5, 1000, {4}},
        {{}, 5, 1000, {}},
    };
    for (const VCase& c : cases)
    {
        VTemplateParameter<double> array = Coordinates(c.before);
        array.ShiftAndStretch(c.delta, c.k);
        EXPECT_EQ(ValuesOf(array), c.after) << c.delta << " " << c.k;
    }
}

TEST(CoordinateCorrectionTest, SubtractLineAndPiecewise)
{
    const VLineEquation line = VLineEquation::FromTwoPoints({0, 1}, {2, 2}); // y = x / 2 + 1
    VTemplateParameter<double> v = Coordinates({0, 10});
    v.SubtractLine(line);
    // The line is taken at the value itself, not at the frame number: 0 - 1 = -1 and 10 - 6 = 4.
    EXPECT_EQ(ValuesOf(v), (std::vector<double>{-1, 4}));
    v = Coordinates({10});
    v.SubtractLine(line);
    // A single value is not corrected; subtracting the line would have given 4.
    EXPECT_EQ(ValuesOf(v), (std::vector<double>{10}));

    // The function is x / 10 on [0, 20] and ends there.
    const VPiecewiseLinear function(std::vector<VPlanePoint>{{0, 0}, {20, 2}}, true);
    v = Coordinates({0, 10, 20});
    v.SubtractPiecewise(function);
    // The function's end belongs to its range, so 20 is still corrected, to 20 - 2 = 18.
    EXPECT_EQ(ValuesOf(v), (std::vector<double>{0, 9, 18}));

    // A value beyond the function's end: the error comes out and no value is half corrected.
    v = Coordinates({0, 10, 20, 30});
    EXPECT_THROW(v.SubtractPiecewise(function), std::runtime_error);
    // The first three values lie within the function, so correcting them one by one before the
    // error would have left 0, 9, 18, 30.
    EXPECT_EQ(ValuesOf(v), (std::vector<double>{0, 10, 20, 30}));
}
