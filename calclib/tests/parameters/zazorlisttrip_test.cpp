/*
 * Writes synthetic trip files and checks how the gap lists of a data set load from them, save and
 * export. The first test follows every code from its float channel through an edit and Save to a
 * key-value block, then reads that block once directly from the file and once through a new data
 * set. The other two feed in a block of the wrong layout and a stored list with a record past the
 * last frame. GAP_CODES ties the steps together: a code's position in it sets its joint spacing
 * and its slot among the remembered records. Each writer is closed by its scope before the same
 * file is opened again.
 */
#include "calclib/dataset/dataset.h"

#include "baselib/progress/progressbox.h"
#include "calclib/parameters/parametercodes.h"
#include "calclib/synthetic/synthetictrip.h"
#include "calclib/tests/fixtures/zazorrecords.h"
#include "t6flib/datafile/basedatafile.h"
#include "t6flib/datafile/datablock.h"
#include "t6flib/multidata/multidata.h"
#include "t6flib/tests/datafile/testfolder.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <tuple>
#include <vector>

namespace
{
// Every gap code with the block type it is stored under.
struct VGapCode
{
    // The code goes to the data set calls, while blockType picks the block in the file, both for
    // the source channel and for the saved list.
    std::int32_t code;
    std::uint32_t blockType;
};

// The order counts: position n gives a joint step of 20 + n frames, so no two codes share a
// pattern and a list stored under a neighbour's block would be noticed.
const VGapCode GAP_CODES[] = {{ZAZOR_LEFT, 113},     {ZAZOR_RIGHT, 117},     {MAG_ZAZOR_LEFT, 205},
                              {MAG_ZAZOR_RIGHT, 206}, {RAIL_LEN_LEFT, 233},   {RAIL_LEN_RIGHT, 234},
                              {PPR_ZAZOR_LEFT, 279},  {PPR_ZAZOR_RIGHT, 280}, {RA_ZAZOR_LEFT, 295},
                              {RA_ZAZOR_RIGHT, 296}};

class ZazorListTripTest : public VTestFolder
{
protected:
    // A station trip of 100 m (400 frames) with a stored a-priori block.
    static VSyntheticTripSpec StationSpec()
    {
        VSyntheticTripSpec spec;
        // Four frames per metre: 100 m make the 400 values that each channel below must hold.
        spec.length = 100;
        spec.header.directionCode = 0;
        spec.header.stationCode = 77;
        spec.aprinfoBlocks = {10};
        return spec;
    }

    // The station trip whose gap channels hold a joint every (20 + n) frames of the
    // n-th code, the gap growing with it, -1 in between.
    VSyntheticTrip WriteTrip()
    {
        VSyntheticTripSpec spec = StationSpec();
        std::uint32_t n = 0;
        for (const VGapCode& gap : GAP_CODES)
        {
            std::vector<float> channel(400, -1.0f);
            // For n = 0 the joints lie at frames 5, 25, ..., 385; for n = 9 at 5, 34, ..., 382.
            // The first value is 3.05 for every code, since all start at frame 5.
            for (std::size_t i = 5; i < channel.size(); i += 20 + n)
                channel[i] = 3.0f + float(i) / 100;
            spec.channelBlocks[gap.blockType] = channel;
            ++n;
        }
        return WriteSyntheticTrip(Path("gaps.t6f"), spec);
    }
};
}

TEST_F(ZazorListTripTest, EveryCodeIsSavedAsItsKeyValueBlockAndReadBackEqual)
{
    const VSyntheticTrip trip = WriteTrip();
    // One snapshot per code in table order, kept outside the scope of the first data set for both
    // later comparisons. A failed ASSERT leaves the test, so the later lookups by index find the
    // vector complete.
    std::vector<std::vector<VGapRecord>> read;
    {
        VDataSet dataSet;
        ASSERT_TRUE(dataSet.Open(VFileName(trip.fileName), 2));
        std::uint32_t n = 0;
        for (const VGapCode& gap : GAP_CODES)
        {
            SCOPED_TRACE(gap.code);
            ASSERT_TRUE(dataSet.Load(gap.code)) << dataSet.GetLastError();
            VZazorList& list = dataSet.GetZazorList(gap.code);
            EXPECT_EQ(list.GetFrameCount(), 400u);
            // This is 395 / (20 + n) rounded up, the number of joints from frame 5 on: 414 / 20
            // gives 20 for n = 0, and 423 / 29 gives 14 for n = 9.
            ASSERT_EQ(list.GetCount(), (400 - 5 + 19 + n) / (20 + n));
            EXPECT_EQ(list.GetItem(1).frameIndex, 25 + n);
            // An edit of each list, so that every one is written.
            list.SetCorrupt(0, true);
            dataSet.MarkChanged(gap.code);
            // Taken after the edit, so the corrupt flag set on the first record is part of what
            // the reopened file must give back.
            read.push_back(GapRecords(list));
            ++n;
        }
        ASSERT_TRUE(dataSet.Save()) << dataSet.GetLastError();
    }
    {
        // The data set is already destroyed here, so these checks see what Save left in the file
        // and not its lists in memory.
        VBaseDataFile file;
        file.Open(trip.fileName, VMappedFile::MODE_READ);
        for (const VGapCode& gap : GAP_CODES)
        {
            SCOPED_TRACE(gap.code);
            VDataBlock block;
            ASSERT_TRUE(block.Load(file, static_cast<std::int32_t>(gap.blockType), false));
            EXPECT_TRUE(block.HasExtraValue());
            VMultiData store;
            ASSERT_TRUE(store.Load(file, static_cast<std::int32_t>(gap.blockType)));
            EXPECT_EQ(store.GetInt(L"kadrCount", 0), 400);
            // The position comes from the element's address, which works only because gap is a
            // reference into GAP_CODES; a copy would give a meaningless difference.
            const std::vector<VGapRecord>& records = read[static_cast<std::size_t>(&gap - GAP_CODES)];
            EXPECT_EQ(store.GetRecCount(), static_cast<std::int64_t>(records.size()));
            EXPECT_EQ(store.GetInt(L"0.index", -1), 5);
            // The float is widened to double for the comparison, so the stored number must be
            // exactly the widened float, not a decimal rounding of it.
            EXPECT_EQ(store.GetDouble(L"0.value", 0), records[0].value);
            EXPECT_EQ(store.GetInt(L"0.corrupt", 0), 1);
        }
    }
    VDataSet again;
    ASSERT_TRUE(again.Open(VFileName(trip.fileName), 1));
    for (const VGapCode& gap : GAP_CODES)
    {
        SCOPED_TRACE(gap.code);
        ASSERT_TRUE(again.Load(gap.code)) << again.GetLastError();
        EXPECT_EQ(GapRecords(again.GetZazorList(gap.code)), read[static_cast<std::size_t>(&gap - GAP_CODES)]);
        EXPECT_EQ(again.GetZazorList(gap.code).GetFrameCount(), 400u);
    }
}

TEST_F(ZazorListTripTest, ChannelOfTheWrongLayoutIsRefused)
{
    VSyntheticTripSpec spec = StationSpec();
    // Block 117 belongs to ZAZOR_RIGHT and is written as a record block instead of a float
    // channel. The sound channel 113 in the same file shows that one refused list does not stop
    // another from loading.
    spec.recordBlocks[117] = VSyntheticRecordBlock{8, 1, std::string(64, '\0')};
    spec.channelBlocks[113] = std::vector<float>(400, -1.0f);
    const VSyntheticTrip trip = WriteSyntheticTrip(Path("damaged.t6f"), spec);
    VDataSet dataSet;
    ASSERT_TRUE(dataSet.Open(VFileName(trip.fileName), 1));
    EXPECT_FALSE(dataSet.Load(ZAZOR_RIGHT));
    EXPECT_EQ(dataSet.GetZazorList(ZAZOR_RIGHT).GetStatus(), L"Некорректная запись в файле");
    EXPECT_FALSE(dataSet.GetZazorList(ZAZOR_RIGHT).IsLoaded());
    // A channel that never measured a joint is an empty list of the trip's frames.
    ASSERT_TRUE(dataSet.Load(ZAZOR_LEFT)) << dataSet.GetLastError();
    // A channel of nothing but -1 loads successfully with no items, and the frame count still
    // comes from its 400 values.
    EXPECT_EQ(dataSet.GetZazorList(ZAZOR_LEFT).GetCount(), 0u);
    EXPECT_EQ(dataSet.GetZazorList(ZAZOR_LEFT).GetFrameCount(), 400u);
}

// A stored gap list of a 12-frame trip with a record at frame 17 keeps its records at frames 4
// and 9, and the INM export carries them in the magnetic right-gap field at 438.
TEST_F(ZazorListTripTest, RecordsBeyondTheTripAreSkippedAndTheRestAreExported)
{
    VSyntheticTripSpec spec = StationSpec();
    // 3 m at four frames per metre give frames 0 to 11, so the record at frame 17 has no place in
    // the trip.
    spec.length = 3;
    const VSyntheticTrip trip = WriteSyntheticTrip(Path("short.t6f"), spec);
    ASSERT_EQ(trip.frameCount, 12u);
    {
        VMultiData store;
        store.SetInt(L"kadrCount", 12);
        // 3.5, 4.25 and 6 are exact in binary, so they pass from double to float unchanged and can
        // be compared with plain equality below.
        const std::tuple<std::int64_t, double> records[] = {{4, 3.5}, {9, 4.25}, {17, 6}};
        for (std::size_t i = 0; i < std::size(records); ++i)
        {
            const std::wstring number = std::to_wstring(i);
            store.SetInt(number + L".index", std::get<0>(records[i]));
            store.SetDouble(number + L".value", std::get<1>(records[i]));
            store.SetInt(number + L".corrupt", 0);
        }
        store.SetRecCount(3);
        VBaseDataFile file;
        file.Open(trip.fileName, VMappedFile::MODE_READ_WRITE);
        // 206 is the block type of MAG_ZAZOR_RIGHT in GAP_CODES. The file object ends with this
        // scope, before the data set opens the same file.
        ASSERT_TRUE(store.Save(file, 206));
    }
    VDataSet dataSet;
    ASSERT_TRUE(dataSet.Open(VFileName(trip.fileName), 1)) << dataSet.GetLastError();
    ASSERT_TRUE(dataSet.Load(MAG_ZAZOR_RIGHT)) << dataSet.GetLastError();
    EXPECT_EQ(GapRecords(dataSet.GetZazorList(MAG_ZAZOR_RIGHT)),
              (std::vector<VGapRecord>{{4, 3.5f, false}, {9, 4.25f, false}}));
    EXPECT_EQ(dataSet.GetZazorList(MAG_ZAZOR_RIGHT).GetFrameCount(), 12u);

    VProgressBox box;
    const std::wstring path = Path("short.inm");
    ASSERT_TRUE(dataSet.WriteInm(path, box)) << dataSet.GetLastError();
    const std::string bytes = ReadBytes(path);
    ASSERT_EQ(bytes.size(), 12u * VInmFrame::SIZE);
    for (std::size_t frame = 0; frame < 12; ++frame)
    {
        float gap = 0;
        // The offset 438 is not a multiple of four, so the float is copied out bytewise instead of
        // being read through a cast pointer.
        std::memcpy(&gap, bytes.data() + frame * VInmFrame::SIZE + 438, sizeof(gap));
        EXPECT_EQ(gap, frame == 4 ? 3.5f : frame == 9 ? 4.25f : -1.0f) << frame;
    }
}
