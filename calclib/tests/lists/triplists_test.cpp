/*
 * Checks how the mark, gap, tag and creep lists of a trip are read, saved and copied to other
 * trips. The fixture writes a synthetic trip with the blocks of CarLists and keeps it open for
 * changes as `file`; tests either work on that handle or close it and open the trip by name,
 * read-only or through a data set. Expected frames come from FrameAt of the synthetic trip, which
 * ties the coordinates in the tables to the frames in the lists. The last two tests need no file
 * and convert single records to and from the mark word of a frame.
 */
#include "baselib/text/strlib.h"
#include "calclib/dataset/dataset.h"
#include "calclib/lists/magzazor.h"
#include "calclib/lists/opmark.h"
#include "calclib/lists/spalamarker.h"
#include "calclib/lists/ugon.h"
#include "calclib/parameters/parametercodes.h"
#include "calclib/synthetic/synthetictrip.h"
#include "calclib/tests/lists/listfiletest.h"
#include "t6flib/datafile/blockheader.h"
#include "t6flib/files/filename.h"
#include "t6flib/multidata/multidata.h"

#include <boost/make_shared.hpp>
#include <boost/shared_ptr.hpp>

#include <bit>
#include <gtest/gtest.h>

namespace {

constexpr double X0 = 100000;

// The lists of a measured trip as the car writes them, a few metres apart.
std::map<std::uint32_t, std::vector<VSyntheticListItem>> CarLists()
{
    // Each key is a block type, each item a coordinate and a raw 32-bit word. Creep values go in
    // as the bit pattern of the float, because a numeric conversion would turn 1.5f into 1.
    return {
        // bridge and picket, km post and picket, flag 0 alone
        {21, {{X0 + 10, 0x84}, {X0 + 20, 0xC0}, {X0 + 30, 0x1}}},
        {130, {{X0 + 5, 3}, {X0 + 15, 2}}},
        {159, {{X0 + 25, 0xDEADBEEF}}},
        // older creep form, out of frame order
        {19, {{X0 + 40, std::bit_cast<std::uint32_t>(1.5f)}, {X0 + 12, std::bit_cast<std::uint32_t>(-2.0f)}}},
    };
}

// A 250 m station trip from X0 (needing no a-priori block) with the car's lists, opened for
// changes as `file`.
class TripListTest : public VListFileTest
{
protected:
    void SetUp() override
    {
        VTestFolder::SetUp();
        trip = WriteTrip("trip.t6f", X0, CarLists());
        file.Open(trip.fileName, VMappedFile::MODE_READ_WRITE);
    }

    // Trips written without lists serve as copy targets. All trips have the same length, so the
    // start alone decides whether two of them overlap: X0 and X0 + 15 share 235 m, X0 and X0 +
    // 10000 nothing.
    VSyntheticTrip WriteTrip(const std::string& name, double start,
                             std::map<std::uint32_t, std::vector<VSyntheticListItem>> lists = {})
    {
        VSyntheticTripSpec spec;
        spec.startCoordinate = start;
        spec.length = 250;
        spec.codes = {ABS_COORD, SPEED};
        spec.header.directionCode = 0;
        spec.header.stationCode = 77;
        spec.listItems = std::move(lists);
        return WriteSyntheticTrip(Path(name), spec);
    }

    // The outcome of Open is left to the caller, who can ask IsOpen and GetLastError or rely on
    // the Load calls that follow.
    static boost::shared_ptr<VDataSet> OpenTrip(const VSyntheticTrip& trip)
    {
        auto dataSet = boost::make_shared<VDataSet>();
        dataSet->Open(VFileName(trip.fileName), 1);
        return dataSet;
    }

    VSyntheticTrip trip;
};

TEST_F(TripListTest, DataSetReadsTheCarListsWithTheirMeaning)
{
    // The fixture holds the trip open for reading and writing, so that handle is released before
    // the data set opens the same file by name.
    file.Close();
    const auto dataSet = OpenTrip(trip);
    ASSERT_TRUE(dataSet->IsOpen()) << WStringToUtf8(dataSet->GetLastError());
    for (std::int32_t code : {OP_MARKS, MAG_ZAZOR, RFID, UGON_LEFT})
        ASSERT_TRUE(dataSet->Load(code)) << code;

    // Bit 7 is set in both 0x84 and 0xC0, and both texts name the picket. 0x1 comes back as
    // flags[0], although bit 0 of the mark word belongs to flag 7: the block and the mark word
    // number the flags differently. A mark with flag 0 alone is still kept as a record, with no
    // object text.
    const VOpMarkList& marks = dataSet->GetOpMarks();
    ASSERT_EQ(marks.GetCount(), 3u);
    EXPECT_EQ(marks.GetItem(0).frameIndex, trip.FrameAt(X0 + 10));
    EXPECT_EQ(marks.GetItem(0).GetObjectText(), L"мост,пикет");
    EXPECT_EQ(marks.GetItem(1).GetObjectText(), L"км столб,пикет");
    EXPECT_EQ(marks.GetItem(1).GetShortText(), L"кп");
    EXPECT_EQ(marks.GetItem(1).GetKindCode(), 5);
    EXPECT_TRUE(marks.GetItem(2).flags[0]);
    EXPECT_EQ(marks.GetItem(2).GetObjectText(), L"");
    EXPECT_EQ(marks.GetItem(2).GetKindCode(), 11);

    // Bit 0 of the stored word is `first` and bit 1 is `second`: 3 sets both, 2 only `second`.
    const VMagZazorList& gaps = dataSet->GetMagZazors();
    ASSERT_EQ(gaps.GetCount(), 2u);
    EXPECT_TRUE(gaps.GetItem(0).first && gaps.GetItem(0).second);
    EXPECT_TRUE(!gaps.GetItem(1).first && gaps.GetItem(1).second);

    // Loading RFID fills this list. The value has its top bit set, so it shows that all 32 bits
    // arrive unsigned.
    const VSpalaMarkerList& tags = dataSet->GetSpalaMarkers();
    ASSERT_EQ(tags.GetCount(), 1u);
    EXPECT_EQ(tags.GetItem(0).frameIndex, trip.FrameAt(X0 + 25));
    EXPECT_EQ(tags.GetItem(0).value, 0xDEADBEEFu);

    // the data set keeps creep lists in frame order; the fixed form is never corrupt
    const VUgonList& creep = dataSet->GetUgonList(UGON_LEFT);
    ASSERT_EQ(creep.GetCount(), 2u);
    EXPECT_EQ(creep.GetItem(0).frameIndex, trip.FrameAt(X0 + 12));
    EXPECT_EQ(creep.GetItem(0).value, -2.0f);
    EXPECT_EQ(creep.GetItem(1).value, 1.5f);
    EXPECT_FALSE(creep.GetItem(0).corrupt || creep.GetItem(1).corrupt);
}

// Loads the car's block of the type into a list, saves it again and checks the header the list
// writes and that the records come back byte for byte.
template <class List>
void ExpectCarLayoutKept(VBaseDataFile& file, std::int32_t type, std::uint64_t frames, const std::string& stored)
{
    // The list is saved over the block it was loaded from, and the block is then read back on its
    // own. With 8-byte records the three operator marks must give exactly 24 bytes, so padding or
    // a changed item order would show. A failed ASSERT leaves only this helper; the caller goes on
    // with its next list.
    List list;
    ASSERT_TRUE(list.Load(file, type, frames));
    ASSERT_TRUE(list.Save(file, type));
    VDataBlock block;
    ASSERT_TRUE(block.Load(file, type, true));
    EXPECT_EQ(block.GetElementType(), ELEMENT_USER_DEFINED);
    EXPECT_EQ(block.GetRecordSize(), 8u);
    EXPECT_EQ(block.GetRecordCount(), list.GetCount());
    EXPECT_EQ(block.GetDataSize(), 8 * list.GetCount());
    EXPECT_EQ(block.GetParameterCode(), 1);
    EXPECT_FALSE(block.IsPacked());
    EXPECT_FALSE(block.HasExtraValue());
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(block.GetData()), block.GetDataSize()), stored);
}

TEST_F(TripListTest, SavedListsKeepTheCarLayout)
{
    const std::uint64_t frames = trip.frameCount;
    // StoredBytes is an argument, so it is evaluated before the helper saves over the block and
    // supplies the bytes from before that save.
    ExpectCarLayoutKept<VOpMarkList>(file, 21, frames, StoredBytes(21));
    ExpectCarLayoutKept<VMagZazorList>(file, 130, frames, StoredBytes(130));
    ExpectCarLayoutKept<VSpalaMarkerList>(file, 159, frames, StoredBytes(159));
}

TEST_F(TripListTest, FailedWriteKeepsTheList)
{
    // Reopening read-only makes the block loadable but not writable, so Save has to fail. The list
    // must then still hold its three marks and stay loaded, so that a caller can try again
    // elsewhere.
    file.Close();
    file.Open(trip.fileName, VMappedFile::MODE_READ);
    VOpMarkList marks;
    ASSERT_TRUE(marks.Load(file, 21, trip.frameCount));
    EXPECT_FALSE(marks.Save(file, 21));
    EXPECT_EQ(marks.GetStatus(), L"Не удалось записать блок в файл");
    EXPECT_TRUE(marks.IsLoaded());
    EXPECT_EQ(marks.GetCount(), 3u);
}

// Key/value creep items of a damaged or foreign file whose frames lie past the trip are dropped as
// in the fixed form: readers take their frame into the trip's arrays.
TEST_F(TripListTest, KeyValueItemsBeyondTheTripAreDropped)
{
    const std::uint64_t frames = trip.frameCount;
    const struct
    {
        // The last valid frame is frames - 1, so `frames` itself is already out. The low 32 bits
        // of 2^40 are all zero: cut to 32 bits before the range check, it would pass as frame 0.
        std::uint64_t frame;
        bool corrupt;
    } stored[] = {{frames - 1, true}, {frames, false}, {std::uint64_t(1) << 40, false}, {5, false}};
    VMultiData store;
    for (std::size_t i = 0; i < std::size(stored); ++i)
    {
        store.SetInt(MakeMultiDataKey(L"", i, L"index"), static_cast<std::int64_t>(stored[i].frame));
        // The value is the storing position, which identifies the survivors after sorting: frame 5
        // was stored at position 3 and therefore carries 3.0.
        store.SetDouble(MakeMultiDataKey(L"", i, L"value"), double(i));
        store.SetInt(MakeMultiDataKey(L"", i, L"corrupt"), stored[i].corrupt ? 1 : 0);
    }
    store.SetRecCount(std::size(stored));
    ASSERT_TRUE(store.Save(file, 20));

    VUgonList list;
    ASSERT_TRUE(list.LoadSorted(file, 20, frames));
    ASSERT_EQ(list.GetCount(), 2u);
    EXPECT_EQ(list.GetItem(0).frameIndex, 5u);
    EXPECT_EQ(list.GetItem(0).value, 3.0f);
    EXPECT_EQ(list.GetItem(1).frameIndex, frames - 1);
    EXPECT_TRUE(list.GetItem(1).corrupt);
}

TEST_F(TripListTest, CopyFromTranslatesFramesThroughTheCoordinates)
{
    file.Close();
    const auto source = OpenTrip(trip);
    ASSERT_TRUE(source->Load(OP_MARKS) && source->Load(RFID));
    // from X0 + 15 the marks at X0 + 20, X0 + 25 and X0 + 30 lie on the trip, the one at X0 + 10 not
    const VSyntheticTrip overlapping = WriteTrip("overlapping.t6f", X0 + 15);
    const VSyntheticTrip apart = WriteTrip("apart.t6f", X0 + 10000);
    const auto target = OpenTrip(overlapping);
    const auto distant = OpenTrip(apart);
    ASSERT_TRUE(target->Load(ABS_COORD) && distant->Load(ABS_COORD));

    // The target's coordinates come first, the source's second. At 0.25 m a frame the mark at X0 +
    // 20 moves from frame 80 of the source to frame 20 of the target.
    VOpMarkList marks;
    ASSERT_TRUE(marks.CopyFrom(source->GetOpMarks(), target->GetAbsCoord(), source->GetAbsCoord()));
    EXPECT_TRUE(marks.IsLoaded());
    EXPECT_EQ(marks.GetStatus(), L"");
    EXPECT_EQ(marks.GetFrameCount(), overlapping.frameCount);
    ASSERT_EQ(marks.GetCount(), 2u);
    EXPECT_EQ(marks.GetItem(0).frameIndex, overlapping.FrameAt(X0 + 20));
    EXPECT_EQ(marks.GetItem(0).flags, source->GetOpMarks().GetItem(1).flags);
    EXPECT_EQ(marks.GetItem(1).frameIndex, overlapping.FrameAt(X0 + 30));

    VSpalaMarkerList tags;
    ASSERT_TRUE(tags.CopyFrom(source->GetSpalaMarkers(), target->GetAbsCoord(), source->GetAbsCoord()));
    ASSERT_EQ(tags.GetCount(), 1u);
    EXPECT_EQ(tags.GetItem(0).frameIndex, overlapping.FrameAt(X0 + 25));
    EXPECT_EQ(tags.GetItem(0).value, 0xDEADBEEFu);

    // a copy into a trip elsewhere replaces what the list held by nothing, and is loaded
    ASSERT_TRUE(marks.CopyFrom(source->GetOpMarks(), distant->GetAbsCoord(), source->GetAbsCoord()));
    EXPECT_TRUE(marks.IsLoaded());
    EXPECT_EQ(marks.GetCount(), 0u);
    EXPECT_EQ(marks.GetFrameCount(), apart.frameCount);
}

TEST(OpMarkCode, EveryFlagHasItsMarkBit)
{
    // flag -> bit of a frame's mark word
    const std::pair<std::size_t, unsigned> bits[] = {{1, 2},  {2, 3},   {3, 4},   {4, 5},   {5, 7},
                                                     {6, 6},  {7, 0},   {8, 1},   {9, 8},   {10, 9},
                                                     {11, 11}, {12, 10}, {13, 15}, {14, 12}};
    for (const auto& [flag, bit] : bits)
    {
        VOpMark mark;
        mark.flags[flag] = true;
        const auto code = static_cast<std::uint16_t>(1u << bit);
        EXPECT_EQ(mark.GetMarkCode(), code) << flag;

        VOpMark back;
        // Flag 0 is set beforehand to show that reading a mark word keeps it. For flag 5 the code
        // is 1 << 7 = 0x80, and reading it must give flags 0 and 5 and no other.
        back.flags[0] = true;
        EXPECT_TRUE(back.FromMarkCode(code, 77)) << flag;
        EXPECT_EQ(back.frameIndex, 77u);
        std::array<bool, VOpMark::FLAG_COUNT> expected{};
        expected[0] = true;
        expected[flag] = true;
        EXPECT_EQ(back.flags, expected) << flag;
    }
    VOpMark onlyFlagZero;
    onlyFlagZero.flags[0] = true;
    EXPECT_EQ(onlyFlagZero.GetMarkCode(), 0);
    // the gap bits are no operator mark; flag 0 stays, the others are cleared
    VOpMark gapsOnly;
    // Starting with every flag set makes any flag that is not cleared visible. The result is false
    // because the word sets no operator flag, even though flag 0 remains.
    gapsOnly.flags.fill(true);
    EXPECT_FALSE(gapsOnly.FromMarkCode(0x6000, 5));
    std::array<bool, VOpMark::FLAG_COUNT> flagZero{};
    flagZero[0] = true;
    EXPECT_EQ(gapsOnly.flags, flagZero);
}

TEST(MagZazorCode, HighByteOfTheMarkWord)
{
    const struct
    {
        std::uint8_t high;
        bool first;
        // 0x9F is every bit of the byte except 0x60, so it proves that the other bits are ignored.
        bool second;
    } cases[] = {{0x40, true, false}, {0x20, false, true}, {0x60, true, true}, {0x9F, false, false}};
    for (const auto& c : cases)
    {
        // Both gaps start as true, so a bit that is not set must actively clear its member.
        // FromMarkByte takes the high byte alone while GetMarkCode returns the whole word: 0x40
        // comes back as 0x4000.
        VMagZazor gap{1, true, true};
        EXPECT_EQ(gap.FromMarkByte(c.high, 9), c.first || c.second) << int(c.high);
        EXPECT_EQ(gap.frameIndex, 9u);
        EXPECT_EQ(gap.first, c.first) << int(c.high);
        EXPECT_EQ(gap.second, c.second) << int(c.high);
        EXPECT_EQ(gap.GetMarkCode(), (c.high & 0x60) << 8) << int(c.high);
    }
}

} // namespace
