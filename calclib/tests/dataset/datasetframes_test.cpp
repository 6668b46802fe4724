/*
 * Checks the records that VDataSet builds with BuildInmFrame and writes with WriteInm, and the
 * start position that CheckGps picks. Most tests write a synthetic trip to the test folder through
 * OpenTrip, open it and load the codes they need. Single frames are compared by byte offset, while
 * whole files are compared with the trip in both directions of movement, along with the reported
 * progress and what a failed write leaves behind. VPositionRecorder passes positions out through a
 * vector that the test owns, because the progress box takes ownership of the recorder itself.
 */
#include "calclib/dataset/dataset.h"

#include "baselib/progress/progressbox.h"
#include "calclib/parameters/parametercodes.h"
#include "calclib/tests/fixtures/filesizelimit.h"
#include "calclib/synthetic/synthetictrip.h"
#include "t6flib/tests/datafile/testfolder.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <array>
#include <cmath>
#include <cstring>
#include <ctime>
#include <memory>
#include <vector>

namespace {

using VBytes = std::array<std::uint8_t, VInmFrame::SIZE>;

template <class T>
void PutAt(VBytes& bytes, std::size_t offset, T value)
{
    // Copied bytewise because record fields may sit at odd offsets, such as the floats at 69 and
    // 77, where a cast pointer would be misaligned. The caller must keep offset + sizeof(T) within
    // the record. T decides how many bytes are written, so the calls name it explicitly.
    std::memcpy(bytes.data() + offset, &value, sizeof(T));
}

template <class T>
T GetAt(const std::string& bytes, std::size_t offset)
{
    T value;
    std::memcpy(&value, bytes.data() + offset, sizeof(T));
    return value;
}

// Keeps the positions the export reports on bar 0.
class VPositionRecorder : public VProgressInterface
{
public:
    explicit VPositionRecorder(std::vector<int>& positions) : positions(positions) {}
    void SetRange(unsigned, int value) override { range = value; }
    void SetPosition(unsigned level, int value) override
    {
        // Other levels are dropped, so nested progress cannot mix into the expected sequence.
        if (level == 0)
            positions.push_back(value);
    }
    void Step(unsigned) override {}
    void SetMessage(unsigned, const wchar_t*) override {}
    void SetTitle(const wchar_t*) override {}
    bool GetStopFlag() override { return false; }
    void Update() override {}

    // Holds the value of the latest SetRange call, whatever its level.
    int range = 0;

private:
    // A reference, so the vector has to outlive the progress box that owns the recorder.
    std::vector<int>& positions;
};

class DataSetFramesTest : public VTestFolder
{
protected:
    // A station trip (it opens without an a-priori block) with the codes asked for loaded.
    VSyntheticTrip OpenTrip(VDataSet& dataSet, VSyntheticTripSpec spec, const std::vector<std::int32_t>& load)
    {
        // The header codes are set here, after the caller has filled the spec, so whatever the
        // caller put in these two fields is overwritten.
        spec.header.directionCode = 0;
        spec.header.stationCode = 77;
        // The counter gives each trip of a test its own file, trip1.t6f, trip2.t6f and so on, so a
        // loop that opens several does not write over an earlier one.
        const VSyntheticTrip trip = WriteSyntheticTrip(Path("trip" + std::to_string(++trips) + ".t6f"), spec);
        dataSet.Open(VFileName(trip.fileName), 1);
        EXPECT_TRUE(dataSet.IsOpen()) << dataSet.GetLastError();
        // Failures here are EXPECT, not ASSERT: a fatal assertion needs a void function, and this
        // one returns the trip.
        for (std::int32_t code : load)
            EXPECT_TRUE(dataSet.Load(code)) << code << ": " << dataSet.GetLastError();
        return trip;
    }

    static VSyntheticTripSpec Spec(double length, std::vector<std::int32_t> codes, std::int8_t moveDirection = 1)
    {
        VSyntheticTripSpec spec;
        spec.length = length;
        spec.codes = std::move(codes);
        spec.header.moveDirection = moveDirection;
        return spec;
    }

    int trips = 0;
};

TEST_F(DataSetFramesTest, CoordinateOnlyFrameHoldsArgumentsAndDefaultsByteByByte)
{
    VDataSet dataSet;
    // With nothing but the coordinate loaded, the other measurement fields have to show their
    // defaults.
    const VSyntheticTrip trip = OpenTrip(dataSet, Spec(62.5, {ABS_COORD}), {ABS_COORD});
    const std::uint32_t before = static_cast<std::uint32_t>(std::time(nullptr));
    const VInmFrame frame = dataSet.BuildInmFrame(10, 0, 0x12345678, 1000.5, 0.25);
    const std::uint32_t after = static_cast<std::uint32_t>(std::time(nullptr));

    // Starts as all zeros, so a byte that is not set below is expected to be 0 and a stray write
    // anywhere in the record is caught.
    VBytes expected{};
    PutAt<double>(expected, 0, trip.CoordinateOf(10) + 1000.5);
    // Distance from the frame given as second argument: frames 0 to 10 at 0.25 m give 2.5 m. The
    // same number is expected again in single precision at 450.
    PutAt<double>(expected, 128, 2.5);
    PutAt<float>(expected, 136, 0.25f);
    PutAt<float>(expected, 450, 2.5f);
    // The 32-bit third argument is stored as two separate halves, low 0x5678 at 502 and high
    // 0x1234 at 510, with another field between them.
    PutAt<std::uint16_t>(expected, 502, 0x5678);
    PutAt<std::uint16_t>(expected, 510, 0x1234);
    PutAt<std::uint16_t>(expected, 504, 7);
    for (std::size_t offset : {8, 40, 69, 454})
        PutAt<float>(expected, offset, 1520.0f);
    // The same offsets are filled from the gap and rail length lists in
    // GapFieldsTakeTheItemAtTheFrameOfTheirOwnList; -1 stands there when a list has nothing at the
    // frame.
    for (std::size_t offset : {77, 97, 380, 384, 434, 438})
        PutAt<float>(expected, offset, -1.0f);

    // Without the ride time the frame carries the clock.
    const std::string bytes(reinterpret_cast<const char*>(frame.GetBytes()), VInmFrame::SIZE);
    const auto clock = GetAt<std::uint32_t>(bytes, 446);
    // The clock may tick while the frame is built, so the field is checked against the times taken
    // just before and after instead of one value.
    EXPECT_GE(clock, before);
    EXPECT_LE(clock, after);
    for (std::size_t offset = 0; offset < VInmFrame::SIZE; ++offset)
    {
        // Leaves out the four clock bytes, 446 to 449, which were checked as a range above.
        if (offset >= 446 && offset < 450)
            continue;
        EXPECT_EQ(frame.GetBytes()[offset], expected[offset]) << "offset " << offset;
    }
    // Valid frames run from 0 to frameCount - 1, so the count itself is the first index refused.
    EXPECT_THROW(dataSet.BuildInmFrame(trip.frameCount, 0, 0, 0, 0), std::out_of_range);
}

TEST_F(DataSetFramesTest, CorruptFramesSetStatusBitsAndGradientFollowsKmCounting)
{
    for (std::int8_t direction : {1, -1})
    {
        VDataSet dataSet;
        VSyntheticTripSpec spec = VSyntheticTripSpec::Typical(2500, 3);
        spec.header.moveDirection = direction;
        const VSyntheticTrip trip = OpenTrip(dataSet, spec, {WIDTH, LEVEL, GRADIENT});
        // The loop below indexes both entries, so a different count has to stop the test here.
        ASSERT_EQ(trip.corrupt.size(), 2u);

        // Gauge, then level flagged: their bits 0x2 and 0x4 in the low half, none in the high one.
        const std::uint16_t bits[] = {0x2, 0x4};
        for (std::size_t k = 0; k < 2; ++k)
        {
            const std::size_t frame = trip.corrupt[k].first;
            const VInmFrame record = dataSet.BuildInmFrame(frame, 0, 0, 0, 0);
            EXPECT_EQ(record.Get<std::uint16_t>(36), bits[k]) << frame;
            EXPECT_EQ(record.Get<std::uint16_t>(125), 0) << frame;
        }
        // The frame just before the first corrupt one carries no status bits, which the check of
        // offset 36 confirms before its values are compared.
        const std::size_t sound = trip.corrupt[0].first - 1;
        const VInmFrame record = dataSet.BuildInmFrame(sound, 0, 0, 0, 0);
        EXPECT_EQ(record.Get<std::uint16_t>(36), 0);
        EXPECT_EQ(record.Get<float>(8), dataSet.GetParameter(WIDTH).GetItem(sound));
        EXPECT_EQ(record.Get<float>(12), dataSet.GetParameter(LEVEL).GetItem(sound));
        const float gradient = dataSet.GetParameter(GRADIENT).GetItem(sound);
        // A zero gradient would equal its own negation and hide a missing sign change.
        ASSERT_NE(gradient, 0.0f);
        // The stored value keeps its sign when moveDirection is 1 and is negated when it is -1.
        EXPECT_EQ(record.Get<float>(24), gradient * direction) << int(direction);
    }
}

TEST_F(DataSetFramesTest, GapFieldsTakeTheItemAtTheFrameOfTheirOwnList)
{
    VDataSet dataSet;
    OpenTrip(dataSet, Spec(62.5, {ABS_COORD}), {ABS_COORD});
    // The rail gaps of the standard source, magnetic gaps and rail lengths, each list with one
    // gap of its own size at frame 20.
    const std::pair<std::int32_t, std::size_t> lists[] = {{ZAZOR_LEFT, 77},      {ZAZOR_RIGHT, 97},
                                                          {MAG_ZAZOR_LEFT, 434}, {MAG_ZAZOR_RIGHT, 438},
                                                          {RAIL_LEN_LEFT, 384},  {RAIL_LEN_RIGHT, 380}};
    // The frame takes rail gaps from the standard source. If that were another code, filling
    // ZAZOR_LEFT and ZAZOR_RIGHT below would not reach the fields under test.
    ASSERT_EQ(dataSet.GetZazorSourceCode(-1), ZAZOR_LEFT);
    for (std::size_t k = 0; k < std::size(lists); ++k)
    {
        // One value for each of the 250 frames of the 62.5 m trip, with -1 where there is no gap.
        std::vector<float> channel(250, -1.0f);
        // Sizes run from 10 to 15, one per list, so two swapped lists or fields show up as a wrong
        // number.
        channel[20] = 10.0f + float(k);
        dataSet.GetZazorList(lists[k].first).FromChannel(channel, nullptr);
    }
    const VInmFrame atGaps = dataSet.BuildInmFrame(20, 0, 0, 0, 0);
    // The neighbouring frame shows that a gap belongs to its own frame and does not spread to the
    // next.
    const VInmFrame besideGaps = dataSet.BuildInmFrame(21, 0, 0, 0, 0);
    for (std::size_t k = 0; k < std::size(lists); ++k)
    {
        EXPECT_EQ(atGaps.Get<float>(lists[k].second), 10.0f + float(k)) << lists[k].first;
        EXPECT_EQ(besideGaps.Get<float>(lists[k].second), -1.0f) << lists[k].first;
    }
}

// The rail-profile tilt and underslope fields are the channel values divided by 100, rounded
// once: 5 gives 0.05f (0x3D4CCCCD), where multiplying by the float 0.01 would give 0x3D4CCCCC.
TEST_F(DataSetFramesTest, RailProfileFieldsAreTheValuesDividedBy100)
{
    VDataSet dataSet;
    OpenTrip(dataSet, Spec(62.5, {ABS_COORD, CORRUPT_BLOCK, PPR_NAK_LEFT, PPR_NAK_RIGHT, PPR_POD_LEFT, PPR_POD_RIGHT}),
             {PPR_NAK_LEFT, PPR_NAK_RIGHT, PPR_POD_LEFT, PPR_POD_RIGHT});
    // For each value the quotient by 100 and the product with 0.01f (in the comment) differ in
    // the last bit.
    const struct
    {
        std::int32_t code;
        std::size_t offset;
        float value;
        std::uint32_t bits;
    } fields[] = {
        {PPR_NAK_RIGHT, 458, 5.0f, 0x3D4CCCCD},  // 0.01f gives 0x3D4CCCCC
        {PPR_NAK_LEFT, 462, 4.97f, 0x3D4B923A},  // 0x3D4B9239
        {PPR_POD_RIGHT, 466, 1.23f, 0x3C4985F1}, // 0x3C4985F0
        {PPR_POD_LEFT, 470, 6.1f, 0x3D79DB23},   // 0x3D79DB22
    };
    // The values are written straight into the loaded parameters, so they have to be in place
    // before the frame is built.
    for (const auto& field : fields)
        dataSet.GetParameter(field.code).GetItem(20) = field.value;
    const VInmFrame frame = dataSet.BuildInmFrame(20, 0, 0, 0, 0);
    for (const auto& field : fields)
        EXPECT_EQ(frame.Get<std::uint32_t>(field.offset), field.bits) << field.offset;
}

TEST_F(DataSetFramesTest, InmFileHoldsEveryFrameInMovementOrder)
{
    for (std::int8_t direction : {1, -1})
    {
        SCOPED_TRACE(int(direction));
        VDataSet dataSet;
        const VSyntheticTrip trip = OpenTrip(dataSet, Spec(62.5, {ABS_COORD, WIDTH, CORRUPT_BLOCK}, direction), {WIDTH});
        ASSERT_EQ(trip.frameCount, 250u);
        // Km 2500 begins 0.4 m before the trip: 100000 m is km 2500 + 0.4 m. In single precision
        // the way coordinate 2500000.4 would read 2500000.5.
        dataSet.GetAprinfo().SetKmList({{2500, trip.startCoordinate - 0.4, trip.startCoordinate + 999.6}});
        // What WriteInm has to add to a trip coordinate to get the way coordinate: km 2500 gives
        // 2500000 m, and the first frame lies 0.4 m into it.
        const double offset = 2500000.4 - trip.startCoordinate;

        std::vector<int> positions;
        auto recorder = std::make_unique<VPositionRecorder>(positions);
        // Taken before the pointer is moved into the box; the reference stays valid as long as the
        // box lives.
        VPositionRecorder& progress = *recorder;
        VProgressBox box(std::move(recorder));
        const std::wstring path = Path("trip.inm");
        ASSERT_TRUE(dataSet.WriteInm(path, box)) << dataSet.GetLastError();
        EXPECT_EQ(progress.range, 250);
        // Position 0 at the start, one report per 100 frames, and the total at the end even though
        // 250 is not a multiple of 100.
        EXPECT_EQ(positions, (std::vector<int>{0, 100, 200, 250}));

        const std::string bytes = ReadBytes(path);
        ASSERT_EQ(bytes.size(), 250u * 512u);
        // The frame where the movement begins: distances in the file are counted from here, so a
        // backward trip starts at frame 249.
        const std::size_t first = direction > 0 ? 0 : 249;
        const auto start = static_cast<std::uint32_t>(trip.startTime.ToTimeT());
        const VParameter& width = dataSet.GetParameter(WIDTH);
        for (std::size_t k = 0; k < 250; ++k)
        {
            const std::string record = bytes.substr(k * 512, 512);
            // Record k of a backward trip is frame 249 - k: record 0 holds frame 249 and record
            // 249 holds frame 0.
            const std::size_t g = direction > 0 ? k : 249 - k;
            // The tolerance is far below the 0.25 m spacing of single precision at this size, so a
            // coordinate that passed through a float would fail.
            ASSERT_NEAR(GetAt<double>(record, 0), trip.CoordinateOf(g) + offset, 1e-6) << k;
            ASSERT_EQ(GetAt<float>(record, 8), width.GetItem(g)) << k;
            // The distance grows from 0 in both directions, while the step checked next carries
            // the sign of the movement.
            ASSERT_DOUBLE_EQ(GetAt<double>(record, 128), std::fabs(trip.CoordinateOf(g) - trip.CoordinateOf(first)));
            // The first record has no predecessor, so its step is 0; the later ones hold 0.25 or
            // -0.25.
            ASSERT_EQ(GetAt<float>(record, 136), k == 0 ? 0.0f : 0.25f * float(direction)) << k;
            const std::uint32_t low = GetAt<std::uint16_t>(record, 502);
            const std::uint32_t high = GetAt<std::uint16_t>(record, 510);
            // The shift binds tighter than the bitwise or, so the high half moves up before the
            // halves are joined. Each record holds the start time of the trip, not a time of its
            // own.
            ASSERT_EQ(low | high << 16, start) << k;
        }
    }
}

// A trip without frames is an empty file, written as every other.
TEST_F(DataSetFramesTest, EmptyTripGivesAnEmptyInmFile)
{
    VDataSet dataSet;
    // An empty coordinate marked as loaded takes the place of a trip file, so no file is opened in
    // this test.
    dataSet.GetAbsCoord().Create(0, 0, 0.0);
    dataSet.SetLoaded(ABS_COORD);
    std::vector<int> positions;
    auto recorder = std::make_unique<VPositionRecorder>(positions);
    VProgressBox box(std::move(recorder));
    const std::wstring path = Path("empty.inm");
    // Content put there beforehand shows that the export replaces the file even when it has no
    // records to write.
    WriteBytes(path, "old content");
    ASSERT_TRUE(dataSet.WriteInm(path, box)) << dataSet.GetLastError();
    EXPECT_EQ(ReadBytes(path), "");
    EXPECT_EQ(positions, std::vector<int>{0});
}

TEST_F(DataSetFramesTest, WriteErrorsAreReportedAndLeaveTheOldFile)
{
    VDataSet dataSet;
    OpenTrip(dataSet, Spec(62.5, {ABS_COORD}), {});
    VProgressBox noProgress;

    // A device is written in place, never replaced.
    EXPECT_FALSE(dataSet.WriteInm(L"/dev/full", noProgress));
    EXPECT_NE(dataSet.GetLastError().find(L"/dev/full"), std::wstring::npos) << dataSet.GetLastError();
    struct stat device {};
    ASSERT_EQ(::stat("/dev/full", &device), 0);
    // Still a character device after the failure, so it was neither removed nor replaced by an
    // ordinary file.
    EXPECT_TRUE(S_ISCHR(device.st_mode));

    // Here the target cannot even be created, because its folder does not exist.
    EXPECT_FALSE(dataSet.WriteInm(Path("no such folder/trip.inm"), noProgress));

    // The disk fills up after the file was opened: the old content stays, nothing else is left.
    const std::wstring path = Path("trip.inm");
    WriteBytes(path, "old content");
    {
        // The export needs 250 * 512 = 128000 bytes, so a limit of 16384 stops it part way. The
        // block ends the limit before the export is repeated below.
        const VFileSizeLimit full(16 * 1024);
        EXPECT_FALSE(dataSet.WriteInm(path, noProgress));
    }
    const std::string kept = ReadBytes(path);
    // Compared inside EXPECT_TRUE so that a failure prints the size and not a dump of binary
    // records.
    EXPECT_TRUE(kept == "old content") << kept.size() << " bytes";
    std::size_t files = 0;
    for (const auto& entry : std::filesystem::directory_iterator(folder))
        files += entry.path().extension() != ".t6f";
    EXPECT_EQ(files, 1u);

    // The same data set can export again once there is room, so the failed attempt leaves it
    // usable.
    EXPECT_TRUE(dataSet.WriteInm(path, noProgress)) << dataSet.GetLastError();
    EXPECT_EQ(ReadBytes(path).size(), 250u * 512u);
}

TEST_F(DataSetFramesTest, CheckGpsTakesTheFirstMeasuredStartAndNamesItsSource)
{
    const std::vector<std::int32_t> all = {ABS_COORD, GPS_LATITUDE, GPS_LONGITUDE, LATITUDE, LONGITUDE};
    const std::wstring prefix = L"Источник данных географических к-т начала поездки: ";
    struct VCase
    {
        const char* name;
        std::vector<std::int32_t> codes;
        // Metres from the start without a GPS fix; 0 means that GPS is there from the first frame.
        double gpsFixAfter;
        std::int8_t direction;
        bool found;
        std::wstring text;
    };
    // 500 m are 2000 frames; a fix after 300 m leaves the first 1000 GPS frames at 0. The ride
    // heads north, so its last frame lies 0.0045° further.
    const VCase cases[] = {
        {"gps", all, 0, 1, true, prefix + L"широта - GPS (55.750); долгота - GPS (37.620)"},
        {"no fix in the first frames", all, 300, 1, true, prefix + L"широта - гироскоп (55.750); долгота - гироскоп (37.620)"},
        {"backward from the end", all, 300, -1, true, prefix + L"широта - GPS (55.754); долгота - GPS (37.620)"},
        {"inertial only", {ABS_COORD, LATITUDE, LONGITUDE}, 0, 1, true,
         prefix + L"широта - гироскоп (55.750); долгота - гироскоп (37.620)"},
        {"none", {ABS_COORD}, 0, 1, false, L"В файле отсутствуют измерения широты и долготы"},
        {"latitude only", {ABS_COORD, GPS_LATITUDE}, 0, 1, false, L"В файле отсутствуют измерения долготы"},
        {"longitude only", {ABS_COORD, LONGITUDE}, 0, 1, false, L"В файле отсутствуют измерения широты"},
    };
    for (const VCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        VDataSet dataSet;
        VSyntheticTripSpec spec = Spec(500, c.codes, c.direction);
        spec.gpsFixAfter = c.gpsFixAfter;
        OpenTrip(dataSet, spec, {});
        // Taken before CheckGps, to show that a trip without both coordinates leaves the header as
        // it was.
        const VTripHeader before = dataSet.GetHeader();

        std::wstring text;
        EXPECT_EQ(dataSet.CheckGps(text), c.found);
        EXPECT_EQ(text, c.text);
        if (!c.found)
        {
            EXPECT_TRUE(dataSet.GetHeader() == before);
            continue;
        }
        // Radians as measured, of the frame the text names.
        const double latitude = spec.startLatitude + (c.direction > 0 ? 0 : 499.75 / 6371000);
        // 1e-7 radians is about 0.6 m on the ground, much finer than the three decimals of the
        // message.
        EXPECT_NEAR(dataSet.GetStartLatitude(), latitude, 1e-7);
        EXPECT_NEAR(dataSet.GetStartLongitude(), spec.startLongitude, 1e-7);
    }
}

} // namespace
