/*
 * Checks which blocks and header fields of a trip file end up in VFileDescription and
 * VStationDescription, and when the file is opened again at all. RichTrip builds a synthetic trip
 * with known amounts per block, and the tests compare the description with those amounts.
 * Rereading is decided by the file's stamp, so the tests change the file or its time and count the
 * log records written for a reading.
 */
#include "uilib/tripfiles/filedescription.h"
#include "uilib/tripfiles/stationdescription.h"

#include "baselib/log/log.h"
#include "calclib/parameters/parametercodes.h"
#include "calclib/synthetic/synthetictrip.h"
#include "t6flib/datafile/picture.h"
#include "t6flib/tests/datafile/testfolder.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>

#include <filesystem>
#include <map>
#include <vector>

namespace
{

// 1000 m, so 4000 frames.
constexpr std::size_t FRAMES = 4000;

// The image is four bytes and no whole picture, so the counts expected below cannot rest on
// decoding it. The source type is what sorts pictures of one block into left and right.
VPicture Picture(std::int32_t frame, std::int32_t type)
{
    VPicture picture;
    picture.frameIndex = frame;
    picture.sourceType = type;
    picture.id = frame;
    picture.image = {0x89, 'P', 'N', 'G'};
    picture.name = L"p" + std::to_wstring(frame);
    return picture;
}

// Nothing measured (-1) but at the frames given.
std::vector<float> Gaps(std::size_t count)
{
    // Measured values stand at frames 200, 600, 1000 and so on. Up to ten fit into 4000 frames:
    // the tenth is at 3800, and at() would throw for an eleventh at 4200.
    std::vector<float> values(FRAMES, -1.0f);
    for (std::size_t i = 0; i < count; ++i)
        values.at(200 + 400 * i) = 8;
    return values;
}

// The amounts are chosen to tell blocks apart; the tests that need a poorer file start from this
// one and remove parts.
VSyntheticTripSpec RichTrip()
{
    VSyntheticTripSpec spec;
    spec.length = 1000;
    spec.aprinfoBlocks = {10};
    spec.codes.insert(spec.codes.end(), {PPR_POD_LEFT, PPR_POD_RIGHT, PPR_NAK_LEFT, PPR_NAK_RIGHT});
    spec.curves = {{spec.startCoordinate + 100, 50, 100, 50, 600, 100, 0},
                   {spec.startCoordinate + 500, 50, 100, 50, -1000, 60, 0}};
    // Block 15 holds the curve marks. Cutting this block is what turns the curve count into -1 in
    // the test of a block that cannot be loaded.
    spec.curveMarkBlocks = {15};
    // The blocks counted from their headers need not be decodable.
    spec.recordBlocks[154] = {16, 1, std::string(16, '\0')};
    // Records of 8 bytes in 40 bytes of data make 5, the number expected as oversteps.
    spec.recordBlocks[210] = {8, 1, std::string(40, '\0')};
    spec.recordBlocks[237] = {8, 1, std::string(8, '\0')};
    for (const double x : {100.0, 400.0, 900.0})
        spec.profileMarks.push_back({spec.startCoordinate + x, 1.5f, false});
    // Two pictures of type 1 and one of type 2 give the 2 left and 1 right expected from this
    // block.
    spec.pictureBlocks[228] = {Picture(100, 1), Picture(200, 1), Picture(300, 2)};
    spec.pictureBlocks[299] = {Picture(400, 1)};
    // Of these two pictures only one is expected to count as a graph, so the type matters here and
    // not just the number in the block.
    spec.pictureBlocks[285] = {Picture(500, 7), Picture(600, 1)};
    spec.pictureBlocks[246] = {Picture(700, 3), Picture(800, 3)};
    // The six channels get 1 to 6 gaps, each a different number, so two channels mixed up would
    // show in the test.
    spec.channelBlocks[113] = Gaps(1);
    spec.channelBlocks[117] = Gaps(2);
    spec.channelBlocks[279] = Gaps(3);
    spec.channelBlocks[280] = Gaps(4);
    spec.channelBlocks[295] = Gaps(5);
    spec.channelBlocks[296] = Gaps(6);
    return spec;
}

class FileDescriptionReadTest : public VTestFolder
{
protected:
    VFileName Write(const std::string& name, const VSyntheticTripSpec& spec)
    {
        // Writing to a name already used replaces that file, which the stamp test relies on.
        WriteSyntheticTrip(Path(name), spec);
        return VFileName(Path(name));
    }

    // Sets the last-write time, in seconds since the epoch.
    static void SetTime(const VFileName& file, std::int64_t seconds)
    {
        // Whole seconds, the unit in which the stamp test derives its new time from modified.
        const timespec times[2] = {{static_cast<time_t>(seconds), 0}, {static_cast<time_t>(seconds), 0}};
        ASSERT_EQ(::utimensat(AT_FDCWD, file.GetFsPath().c_str(), times, 0), 0);
    }
};

} // namespace

TEST_F(FileDescriptionReadTest, EveryCountAndFlagComesFromItsBlock)
{
    const VSyntheticTripSpec spec = RichTrip();
    const VFileName file = Write("trip.t6f", spec);
    // With true the constructor reads the file at once; with false the fields wait for
    // ReadFromFile.
    VFileDescription d(file, true);

    EXPECT_EQ(d.curves, 2);
    EXPECT_EQ(d.modelCurves, 1);
    EXPECT_EQ(d.oversteps, 5);
    EXPECT_EQ(d.profileMarks, 3);
    EXPECT_EQ(d.picturesLeft, 2);
    EXPECT_EQ(d.picturesRight, 1);
    EXPECT_EQ(d.raPicturesLeft, 1);
    EXPECT_EQ(d.raPicturesRight, 0);
    EXPECT_EQ(d.pprGraphs, 1);
    EXPECT_EQ(d.trackMeasures, 2);
    // Compared as one list, so a failure prints all six numbers and a swapped pair is easy to see.
    EXPECT_EQ(std::vector<std::int32_t>({d.gapsLeft, d.gapsRight, d.pprGapsLeft, d.pprGapsRight, d.raGapsLeft,
                                         d.raGapsRight}),
              std::vector<std::int32_t>({1, 2, 3, 4, 5, 6}));
    EXPECT_TRUE(d.havePpr);
    EXPECT_TRUE(d.haveKos);

    EXPECT_EQ(d.dirCode, L"12345");
    EXPECT_EQ(d.wayCode, L"1");
    EXPECT_EQ(d.peregon, L"Первая - Вторая");
    EXPECT_EQ(d.tripDate.FormatDate(), spec.header.start.FormatDate());
    EXPECT_EQ(d.section.size, 20u);
    EXPECT_TRUE(Logged(L"Перечитывается файл: trip.t6f (session_id: " + d.sessionId + L")"));

    VFileStamp stamp;
    ASSERT_TRUE(file.GetInfo(&stamp));
    EXPECT_EQ(d.modified, stamp.lastWriteTime);
    EXPECT_EQ(d.size, stamp.size);
}

TEST_F(FileDescriptionReadTest, PlainTripHasNoCountsAndNoFlags)
{
    VSyntheticTripSpec spec;
    spec.length = 1000;
    spec.aprinfoBlocks = {10};
    // A missing block gives 0, while a curve block that is present but cannot be loaded gives -1.
    VFileDescription d(Write("plain.t6f", spec), true);
    EXPECT_EQ(std::vector<std::int32_t>({d.curves, d.modelCurves, d.oversteps, d.profileMarks, d.picturesLeft,
                                         d.picturesRight, d.raPicturesLeft, d.raPicturesRight, d.pprGraphs,
                                         d.trackMeasures, d.gapsLeft, d.gapsRight, d.pprGapsLeft, d.pprGapsRight,
                                         d.raGapsLeft, d.raGapsRight}),
              std::vector<std::int32_t>(16, 0));
    EXPECT_FALSE(d.havePpr);
    EXPECT_FALSE(d.haveKos);
}

TEST_F(FileDescriptionReadTest, TheStampDecidesWhetherTheFileIsOpened)
{
    const VFileName file = Write("trip.t6f", RichTrip());
    VFileDescription d(file, true);
    ASSERT_EQ(d.picturesLeft, 2);

    // Unchanged stamp: nothing is opened, the fields stay even when they are off.
    const std::size_t reads = CountLogged(L"Перечитывается файл");
    // A value the file cannot give: if it survives the call, the file was not read.
    d.picturesLeft = 99;
    EXPECT_TRUE(d.ReadFromFile());
    EXPECT_EQ(d.picturesLeft, 99);
    EXPECT_EQ(CountLogged(L"Перечитывается файл"), reads);

    // Rewritten without pictures, with another time: every picture count is 0 again.
    VSyntheticTripSpec bare = RichTrip();
    bare.pictureBlocks.clear();
    Write("trip.t6f", bare);
    // The rewriting may fall into the same second as the first writing, so the time is moved on
    // explicitly to make the stamp differ.
    SetTime(file, d.modified + 10);
    EXPECT_TRUE(d.ReadFromFile());
    EXPECT_EQ(d.picturesLeft, 0);
    EXPECT_EQ(d.picturesRight, 0);
    EXPECT_EQ(d.raPicturesLeft, 0);
    EXPECT_EQ(d.pprGraphs, 0);
    EXPECT_EQ(d.trackMeasures, 0);
    // Exactly one more reading: the unchanged call before must not have added a record.
    EXPECT_EQ(CountLogged(L"Перечитывается файл"), reads + 1);

    // Deleted: false, and the description keeps what it had.
    std::filesystem::remove(file.GetFsPath());
    const std::int64_t modified = d.modified;
    EXPECT_FALSE(d.ReadFromFile());
    EXPECT_EQ(d.modified, modified);
    EXPECT_EQ(d.curves, 2);
}

TEST_F(FileDescriptionReadTest, CurveBlockThatCannotBeLoadedShowsMinusOne)
{
    VSyntheticTripSpec spec = RichTrip();
    spec.pictureBlocks.clear();
    const VFileName file = Write("cut.t6f", spec);
    // The damage is done after the whole file is written and before the description reads it, so
    // everything but the curve block is as usual.
    DamageTripBlock(file.GetPath(), 15, VBlockDamage::Cut);
    VFileDescription d(file, true);
    EXPECT_EQ(d.curves, -1);
}

TEST_F(FileDescriptionReadTest, FileThatIsNoTripFailsAndKeepsItsStamp)
{
    const std::wstring path = Path("junk.t6f");
    WriteBytes(path, std::string(300, 'x'));
    VFileDescription d(VFileName(path), false);
    // Remembered just before the reading, so that only its own log records are joined below.
    const std::size_t first = VLog::Instance().GetRecordCount();
    // The first reading fails, and the call at the end returns true only because the stamp is
    // unchanged. True therefore does not prove that the file is a trip.
    EXPECT_FALSE(d.ReadFromFile());
    EXPECT_EQ(d.size, 300);
    // The reason is said once, with the file.
    std::wstring logged;
    for (std::size_t i = first; i < VLog::Instance().GetRecordCount(); ++i)
        logged += VLog::Instance().GetRecord(i).GetText() + L"\n";
    // rfind with position 0 can match only at the start, so this asks whether the log begins with
    // the text. The search from position 1 after it would find a second message of the kind.
    EXPECT_EQ(logged.rfind(L"Не удалось открыть файл для чтения (" + path + L") ", 0), 0u) << logged;
    EXPECT_EQ(logged.find(L"Не удалось открыть файл", 1), std::wstring::npos) << logged;
    // The stamp is kept: the same broken file is not tried again.
    EXPECT_TRUE(d.ReadFromFile());
}

TEST_F(FileDescriptionReadTest, StationFileGivesStationParkAndLists)
{
    VSyntheticTripSpec spec = RichTrip();
    spec.pictureBlocks.clear();
    // For a station the header fields serve another purpose: the direction name gives the station
    // name and the stage name gives the park.
    spec.header.directionCode = 0;
    spec.header.stationCode = 2001;
    spec.header.directionName = L"Станция Первая";
    spec.header.stageName = L"Парк Б";
    const VFileName file = Write("station.r6f", spec);
    VStationDescription d(file, false);
    // These two are not taken from the file. They are set before the reading to show that it
    // leaves them alone.
    d.attachedToKnown = 4;
    d.attached = 6;
    EXPECT_TRUE(d.ReadFromFile());
    EXPECT_EQ(d.stationCode, L"2001");
    EXPECT_EQ(d.stationName, L"Станция Первая");
    EXPECT_EQ(d.park, L"Парк Б");
    EXPECT_EQ(d.wayCode, L"1");
    EXPECT_EQ(d.curves, 2);
    EXPECT_EQ(d.profileMarks, 3);
    EXPECT_EQ(d.attachedToKnown, 4);
    EXPECT_EQ(d.attached, 6);

    std::filesystem::remove(file.GetFsPath());
    EXPECT_FALSE(d.ReadFromFile());
}
