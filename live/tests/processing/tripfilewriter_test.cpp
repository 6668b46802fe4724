/*
 * Converts hand-made section folders into trip files with WriteTripFile and checks them by opening
 * the result in a VDataSet. The fixture writes a section as raw buffer files plus three header
 * files, and a test then replaces, adds or removes single buffers before it converts. The order
 * matters: WriteRide rewrites its own buffers, so a test's special buffers have to follow it. The
 * section folder has one fixed name, so loops over several cases clear away what the pass before
 * them left. The last two tests need no folder: they check the text of the notification and its
 * JSON escaping.
 */
#include "live/processing/tripfilewriter.h"

#include "baselib/text/strlib.h"
#include "calclib/curves/curvelist.h"
#include "calclib/dataset/aprinfofile.h"
#include "calclib/dataset/dataset.h"
#include "calclib/options/detectoptions.h"
#include "calclib/parameters/parametercodes.h"
#include "calclib/synthetic/synthetictrip.h"
#include "calclib/tests/fixtures/debuglogcapture.h"
#include "calclib/tests/norms/normoptionsfixture.h"
#include "live/processing/jsonstring.h"
#include "live/processing/sectionlayout.h"
#include "t6flib/multidata/multidata.h"
#include "t6flib/tests/datafile/testfolder.h"
#include "uilib/tests/fixtures/messageboxrecorder.h"

#include <boost/property_tree/json_parser.hpp>
#include <boost/property_tree/ptree.hpp>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

// Kilometres are 1000 m long here, so 100000 is the start of km 100, the first record of the
// kilometre list in WriteHeader.
constexpr double START = 100000;
// At 0.25 m a frame, 40 frames cover 39 * 0.25 = 9.75 m: the ride lies between 100250.5 and
// 100260.25, inside km 100 and inside the middle record of the station list.
constexpr std::size_t FRAMES = 40;

// A section folder written byte by byte at the record sizes of the section layout.
class TripFileWriterTest : public VTestFolder
{
protected:
    // The name is the same for each call, so a second conversion within a test finds the files of
    // the first unless they are overwritten or deleted.
    VFileName Section() const { return VFileName(Path("live.1.0")); }

    // Dumps the values without any header, so the number of records is the file size divided by
    // sizeof(T), and T has to match the record width of the named buffer. An existing file is
    // truncated, which lets a test replace a buffer of WriteRide; an empty vector leaves an empty
    // file.
    template <class T>
    void WriteBuffer(const wchar_t* name, const std::vector<T>& values) const
    {
        // The memory of the vector goes to disk as it stands, which suits just the types whose
        // bytes can be copied without a constructor.
        static_assert(std::is_trivially_copyable_v<T>);
        const VFileName path(Section(), std::wstring(name) + SECTION_FILE_EXTENSION);
        std::ofstream out(path.GetFsPath(), std::ios::binary);
        out.write(reinterpret_cast<const char*>(values.data()), static_cast<std::streamsize>(values.size() * sizeof(T)));
    }

    // The coordinates of a ride over km 100 and 101 from START, every 0.25 m, either way.
    static std::vector<double> Coordinates(std::size_t n, bool ascending)
    {
        // Both directions cover the same points in opposite order, so a descending ride that is
        // stored ascending must match Coordinates(n, true). Multiples of 0.25 are exact in a
        // double, so no rounding enters here.
        std::vector<double> x(n);
        for (std::size_t i = 0; i < n; ++i)
            x[i] = ascending ? START + 250.5 + 0.25 * i : START + 250.5 + 0.25 * (n - 1 - i);
        return x;
    }

    // A step of 1 per frame lets a value tell its frame: in Ramp(40, 60) the value 63 belongs to
    // frame 3, so a shifted or mirrored frame shows up as a wrong number. It also keeps the
    // channel from being constant, as constant channels are left out of the trip file.
    static std::vector<float> Ramp(std::size_t n, float base)
    {
        std::vector<float> v(n);
        for (std::size_t i = 0; i < n; ++i)
            v[i] = base + static_cast<float>(i);
        return v;
    }

    // Writes the kilometre and station lists, the ride description and the ids, which come back
    // later as the header fields of the trip. A failed ASSERT leaves this helper, not the test
    // that called it.
    void WriteHeader(const std::wstring& road = L"17", const std::wstring& source = L"Источник") const
    {
        // Creating the graph subfolder creates the section folder above it too, so the saves below
        // have a place to go.
        std::filesystem::create_directories(VFileName(Section(), SECTION_GRAPH_FOLDER).GetFsPath());
        VAprinfo aprinfo;
        aprinfo.SetWay(L"12345", L"1");
        aprinfo.dirName = L"Москва - Тверь";
        // Coordinate 100250.5 lies 250.5 m into the first record, which the notification reports
        // as km 100, metre 250.
        aprinfo.SetKmList({VAprinfoKmRecord(100, START, START + 1000), VAprinfoKmRecord(101, START + 1000, START + 2000)});
        // The ride runs inside the stage between the two stations.
        const auto place = [](double base, double end, bool station, const std::wstring& name) {
            VAprinfoPntRecord record;
            record.base = base;
            record.end = end;
            record.isThere = station;
            record.name = name;
            return record;
        };
        // The records join without a gap, at 0 to 200, 200 to 600 and 600 to 2000 m from START.
        // The 40 frames at 250.5 to 260.25 m fall into the second, whose name the stage test
        // expects for an ascending ride.
        aprinfo.pntList.Add(place(START, START + 200, true, L"Первая"));
        aprinfo.pntList.Add(place(START + 200, START + 600, false, L"Первая - Вторая"));
        aprinfo.pntList.Add(place(START + 600, START + 2000, true, L"Вторая"));
        ASSERT_TRUE(SaveAprinfoFile(aprinfo, VFileName(Section(), std::wstring(SECTION_APRINFO) + SECTION_FILE_EXTENSION)));
        VMultiData descr;
        VTime fileTime;
        // File time and ride time differ by 10000 s, so a mix-up shows: the trip date has to be
        // the ride time.
        fileTime.SetTimeT(1700000000);
        descr.SetTime(DESCR_FILE_TIME, fileTime);
        VTime rideTime;
        rideTime.SetTimeT(1699990000);
        descr.SetTime(DESCR_RIDE_TIME, rideTime);
        descr.SetString(DESCR_SOURCE, source);
        descr.SetString(DESCR_DFX_PATH, L"/rides/ride.dfx");
        descr.SetString(DESCR_CHIEF, L"Иванов");
        descr.SetString(DESCR_ROAD, road);
        // Direction type and trail type get different values so that swapped fields would be
        // noticed on reading back.
        descr.SetInt(DESCR_DIR_TYPE, 1);
        descr.SetInt(DESCR_TRAIL_TYPE, 2);
        descr.SetInt(DESCR_RIDE_INDEX, 0);
        ASSERT_TRUE(descr.SaveFile(VFileName(Section(), std::wstring(SECTION_DESCR) + SECTION_FILE_EXTENSION)));
        VMultiData ids;
        ids.SetString(IDS_MACHINE, L"machine-1");
        ids.SetString(IDS_GUID, L"ride-guid");
        ids.SetString(IDS_FRAGMENT, L"fragment-7");
        ASSERT_TRUE(ids.SaveFile(VFileName(Section(), std::wstring(SECTION_IDS) + SECTION_FILE_EXTENSION)));
    }

    // The mark word of a frame at which the operator marked a bridge (flag 1).
    static std::uint16_t BridgeMarkCode()
    {
        // The word comes from VOpMark itself, so the tests hold no bit position of their own; they
        // check that flag 1 is set again after the round trip.
        VOpMark mark;
        mark.flags[1] = true;
        return mark.GetMarkCode();
    }

    // The file is empty because its presence alone is the signal. It is written after the buffers,
    // and the test of an unfinished section deletes it again.
    void Finalise() const { WriteBuffer<std::uint8_t>(SECTION_FINALIZED, {}); }

    // A whole ride: coordinates, speed, gradient, a constant pit, buttons and side tracks.
    void WriteRide(bool ascending, std::size_t n = FRAMES) const
    {
        WriteHeader();
        WriteBuffer(L"absCoord", Coordinates(n, ascending));
        WriteBuffer(L"speed", Ramp(n, 60));
        WriteBuffer(L"gradient", Ramp(n, 1));
        // Constant on purpose: the ascending test expects this channel to be missing from the trip
        // file and named in a debug line.
        WriteBuffer(L"pitLeft", std::vector<float>(n, 0.0f));
        std::vector<std::uint16_t> buttons(n, 0);
        // The one marked frame is number 3, so n must be at least 4. It is expected at index 3 of
        // an ascending file and at 40 - 1 - 3 = 36 of a descending one.
        buttons[3] = BridgeMarkCode();
        WriteBuffer(L"buttons", buttons);
        // Stays 0 for the whole ride, which must give a trip without side tracks; the side-track
        // test overwrites this buffer afterwards.
        std::vector<std::uint32_t> sideway(n, 0);
        WriteBuffer(L"sideway", sideway);
        // Latitude has double records, unlike the float channels above, and so covers the other
        // record width.
        std::vector<double> lat(n);
        for (std::size_t i = 0; i < n; ++i)
            lat[i] = 56.0 + 0.001 * i;
        WriteBuffer(L"gpsLat", lat);
        // The flag masks every recording writes; the measured parameters are read with them.
        for (const wchar_t* masks : {L"corrupt", L"corruptExt", L"handCorrupt", L"handCorruptExt"})
            WriteBuffer(masks, std::vector<std::uint32_t>(n, 0));
        Finalise();
    }

    // Both target folders exist from SetUp on, so a conversion started here has no need of the
    // fallback; the fallback test calls WriteTripFile itself with a folder that is missing.
    bool Write(VFileName& name, std::size_t& frames, std::wstring& message)
    {
        return WriteTripFile(Section(), options, Path("out"), Path("fallback"), name, frames, message);
    }

    // Writes the section's trip file and opens it into the data set; the file's name.
    VFileName WriteAndOpen(VDataSet& trip)
    {
        // Failures are reported with EXPECT because ASSERT can be used just in functions returning
        // void. Callers that loop close the trip and remove the file themselves.
        VFileName name;
        std::size_t frames = 0;
        std::wstring message;
        EXPECT_TRUE(Write(name, frames, message)) << message;
        EXPECT_TRUE(trip.Open(name, 1)) << trip.GetLastError();
        return name;
    }

    void SetUp() override
    {
        VTestFolder::SetUp();
        // Ride times are local times.
        setenv("TZ", "UTC", 1);
        // setenv changes the environment alone; tzset makes the C library take the zone over. With
        // UTC the expected ride time does not depend on the zone of the machine.
        tzset();
        std::filesystem::create_directories(ToFsPath(Path("out")));
        std::filesystem::create_directories(ToFsPath(Path("fallback")));
        std::filesystem::create_directories(Section().GetFsPath());
    }

    // GoogleTest builds a new fixture for each test, so options switched on in the curve test do
    // not reach the others.
    VDetectOptions options;
    VMessageBoxRecorder boxes;
};

TEST_F(TripFileWriterTest, AscendingRideReadsBackEqual)
{
    WriteRide(true);
    VFileName name;
    std::size_t frames = 0;
    std::wstring message;
    // Has to exist before Write, as the line about the constant channel is logged during the
    // conversion.
    VDebugLogCapture log;
    ASSERT_TRUE(Write(name, frames, message)) << message;
    EXPECT_EQ(frames, FRAMES);
    // The folder of a file name ends with a slash. The check shows that the file went to the first
    // choice and not to the fallback.
    EXPECT_EQ(name.GetFolder(), Path("out") + L"/");
    EXPECT_TRUE(name.IsT6F());
    EXPECT_TRUE(log.Has(LOG_LEVEL_DEBUG, L"Файл " + VFileName(Section(), L"pitLeft.tmp").GetPath() + L" содержит нули"));

    VDataSet trip;
    ASSERT_TRUE(trip.Open(name, 1)) << trip.GetLastError();
    ASSERT_TRUE(trip.Load(ABS_COORD));
    ASSERT_EQ(trip.GetAbsCoord().GetCount(), FRAMES);
    const std::vector<double> x = Coordinates(FRAMES, true);
    const std::vector<float> speed = Ramp(FRAMES, 60);
    const std::vector<float> gradient = Ramp(FRAMES, 1);
    ASSERT_TRUE(trip.Load(SPEED));
    ASSERT_TRUE(trip.Load(GRADIENT));
    ASSERT_TRUE(trip.Load(GPS_LATITUDE));
    for (std::size_t i = 0; i < FRAMES; ++i)
    {
        EXPECT_DOUBLE_EQ(trip.GetAbsCoord().GetItem(i), x[i]) << i;
        EXPECT_FLOAT_EQ(trip.GetParameter(SPEED).GetItem(i), speed[i]) << i;
        EXPECT_FLOAT_EQ(trip.GetParameter(GRADIENT).GetItem(i), gradient[i]) << i;
        EXPECT_DOUBLE_EQ(trip.GetDoubleParameter(GPS_LATITUDE).GetItem(i), 56.0 + 0.001 * i) << i;
    }
    // A constant channel and a side-track buffer that stayed 0 are left out.
    EXPECT_FALSE(trip.FileHasParameter(PIT_LEFT));
    EXPECT_FALSE(trip.FileHasParameter(SIDEWAYS));
    ASSERT_TRUE(trip.Load(OP_MARKS));
    // One of the 40 button words is not 0, so one mark is expected, at the frame where WriteRide
    // put it.
    ASSERT_EQ(trip.GetOpMarks().GetCount(), 1u);
    EXPECT_EQ(trip.GetOpMarks().GetItem(0).frameIndex, 3u);
    EXPECT_TRUE(trip.GetOpMarks().GetItem(0).flags[1]);

    EXPECT_EQ(trip.GetMoveDirection(), 1);
    EXPECT_EQ(trip.GetDirCode(), L"12345");
    EXPECT_EQ(trip.GetWayCode(), L"1");
    EXPECT_EQ(trip.GetDataSource(), L"Источник");
    EXPECT_EQ(trip.GetDirType(), 1);
    EXPECT_EQ(trip.GetTrailType(), 2);
    EXPECT_EQ(trip.GetHeader().GetFrameCount(), FRAMES);
    EXPECT_EQ(trip.GetHeader().GetTripDate().ToTimeT(), 1699990000);
    EXPECT_EQ(trip.GetRideId(), L"ride-guid");
    EXPECT_EQ(trip.GetSessionId(), L"fragment-7");
    EXPECT_EQ(trip.GetMachineId(), L"machine-1");
    EXPECT_EQ(trip.GetChief(), L"Иванов");
    EXPECT_EQ(trip.GetDfxPath(), L"/rides/ride.dfx");
    ASSERT_TRUE(trip.Load(HISTORY));
    ASSERT_GE(trip.GetHistory().GetCount(), 1u);
    // rfind from position 0 can match at the very start and nowhere else, so this tests for the
    // prefix; the rest of the line is not compared.
    EXPECT_EQ(trip.GetHistory().GetItem(0).GetText().rfind(L"Файл создан ", 0), 0u);

    // The notification names the file and the ends of the ride.
    std::istringstream json(WStringToUtf8(message));
    // The message is parsed instead of compared as text, so this test does not depend on spacing
    // or key order; TripNoticeTest fixes those.
    boost::property_tree::ptree tree;
    ASSERT_NO_THROW(boost::property_tree::read_json(json, tree)) << message;
    EXPECT_EQ(tree.get<std::string>("system"), "1");
    EXPECT_EQ(tree.get<std::string>("t6f"), WStringToUtf8(name.GetPath()));
    EXPECT_EQ(tree.get<std::string>("siteid"), "17");
    EXPECT_EQ(tree.get<std::string>("upnom"), "12345");
    EXPECT_EQ(tree.get<std::string>("putnom"), "1");
    EXPECT_EQ(tree.get<std::string>("beg_km"), "100");
    // Metres are cut, not rounded: the ride starts at 250.5 m, which gives 250, and ends at 250.5
    // + 39 * 0.25 = 260.25 m, which gives 260.
    EXPECT_EQ(tree.get<std::string>("beg_m"), "250");
    EXPECT_EQ(tree.get<std::string>("end_km"), "100");
    EXPECT_EQ(tree.get<std::string>("end_m"), "260");
    EXPECT_EQ(tree.get<std::string>("guid"), "ride-guid");
    EXPECT_EQ(tree.get<std::string>("fragid"), "fragment-7");
}

// The ride is recorded from 100260.25 down to 100250.5, and the conversion has to turn the frames
// round: file frame i is ride frame 39 - i.
TEST_F(TripFileWriterTest, DescendingRideIsStoredAscending)
{
    WriteRide(false);
    VFileName name;
    std::size_t frames = 0;
    std::wstring message;
    ASSERT_TRUE(Write(name, frames, message)) << message;
    VDataSet trip;
    ASSERT_TRUE(trip.Open(name, 1));
    ASSERT_TRUE(trip.Load(ABS_COORD));
    ASSERT_TRUE(trip.Load(SPEED));
    ASSERT_TRUE(trip.Load(GRADIENT));
    ASSERT_TRUE(trip.Load(OP_MARKS));
    const std::vector<double> x = Coordinates(FRAMES, true);
    const std::vector<float> speed = Ramp(FRAMES, 60);
    const std::vector<float> gradient = Ramp(FRAMES, 1);
    ASSERT_EQ(trip.GetAbsCoord().GetCount(), FRAMES);
    for (std::size_t i = 0; i < FRAMES; ++i)
    {
        EXPECT_DOUBLE_EQ(trip.GetAbsCoord().GetItem(i), x[i]) << i;
        // Speed is mirrored but keeps its sign: file frame 0 holds the value of ride frame 39, 60
        // + 39 = 99.
        EXPECT_FLOAT_EQ(trip.GetParameter(SPEED).GetItem(i), speed[FRAMES - 1 - i]) << i;
        // Gradient changes its sign as well as its place, since a climb in the direction of travel
        // is a descent along rising coordinates: file frame 0 holds -(1 + 39) = -40.
        EXPECT_FLOAT_EQ(trip.GetParameter(GRADIENT).GetItem(i), -gradient[FRAMES - 1 - i]) << i;
    }
    ASSERT_EQ(trip.GetOpMarks().GetCount(), 1u);
    EXPECT_EQ(trip.GetOpMarks().GetItem(0).frameIndex, FRAMES - 1 - 3);
    EXPECT_EQ(trip.GetMoveDirection(), -1);
    // The ride began at 260.25 m, yet the notification starts at 250: its ends follow the rising
    // coordinate, not the direction of travel.
    EXPECT_NE(message.find(L"\"beg_m\": \"250\""), std::wstring::npos) << message;
}

// In a finalised section the 40 coordinates set the expected count. A shorter channel is dropped
// with an error, a longer one is used up to that count with a warning, and the conversion succeeds
// in both cases.
TEST_F(TripFileWriterTest, ShortAndLongBuffers)
{
    WriteRide(true);
    WriteBuffer(L"speed", Ramp(FRAMES - 1, 60));
    WriteBuffer(L"level", Ramp(FRAMES + 5, 3));
    VFileName name;
    std::size_t frames = 0;
    std::wstring message;
    VDebugLogCapture log;
    ASSERT_TRUE(Write(name, frames, message)) << message;
    EXPECT_TRUE(log.Has(LOG_LEVEL_ERROR, L"Файл " + VFileName(Section(), L"speed.tmp").GetPath() +
                                             L" недоступен или поврежден - число записей 39 при ожидаемых 40"));
    EXPECT_TRUE(log.Has(LOG_LEVEL_WARN, L"Файл " + VFileName(Section(), L"level.tmp").GetPath() +
                                            L" содержит записей 45 при ожидаемых 40"));
    VDataSet trip;
    ASSERT_TRUE(trip.Open(name, 1));
    EXPECT_FALSE(trip.FileHasParameter(SPEED));
    ASSERT_TRUE(trip.Load(LEVEL));
    ASSERT_EQ(trip.GetParameter(LEVEL).GetCount(), FRAMES);
    // Record 39 holds 3 + 39 = 42, so the five surplus records were cut from the end and not from
    // the start.
    EXPECT_FLOAT_EQ(trip.GetParameter(LEVEL).GetItem(FRAMES - 1), 3 + FRAMES - 1);
}

TEST_F(TripFileWriterTest, SideTracksFromTheSidewayBuffer)
{
    const struct
    {
        std::vector<std::uint32_t> values;
        // Start and end frame of each track. A run of ones ends at the first frame after it, so
        // ones at 2 and 3 give {2, 4}. A run that reaches the end of the ride has no such frame
        // and ends at the last one: ones at 6 and 7 of 8 frames give {6, 7}.
        std::vector<std::pair<std::uint64_t, std::uint64_t>> tracks;
    } cases[] = {
        {{0, 0, 1, 1, 0, 0, 1, 1}, {{2, 4}, {6, 7}}},
        {{1, 0, 0, 0, 0, 0, 0, 0}, {{0, 1}}},
        {{0, 0, 0, 0, 0, 1, 1, 1}, {{5, 7}}},
    };
    for (const auto& c : cases)
    {
        // Emptying the folder keeps buffers of the previous case out of this one.
        std::filesystem::remove_all(Section().GetFsPath());
        std::filesystem::create_directories(Section().GetFsPath());
        // The ride is as long as the case, 8 frames, so that the side-track buffer has one record
        // for each coordinate.
        WriteRide(true, c.values.size());
        WriteBuffer(L"sideway", c.values);
        VFileName name;
        std::size_t frames = 0;
        std::wstring message;
        ASSERT_TRUE(Write(name, frames, message)) << message;
        VDataSet trip;
        ASSERT_TRUE(trip.Open(name, 1));
        ASSERT_TRUE(trip.Load(SIDEWAYS));
        ASSERT_EQ(trip.GetSideways().GetCount(), c.tracks.size());
        for (std::size_t i = 0; i < c.tracks.size(); ++i)
        {
            EXPECT_EQ(trip.GetSideways().GetItem(i).start, c.tracks[i].first);
            EXPECT_EQ(trip.GetSideways().GetItem(i).end, c.tracks[i].second);
            // Tracks found in this buffer are expected with the same kind, whatever their length
            // or position.
            EXPECT_EQ(trip.GetSideways().GetItem(i).kind, 3);
        }
        // The next case converts a section with the same header again; removing the result keeps
        // the passes independent.
        std::filesystem::remove(name.GetFsPath());
    }
}

TEST_F(TripFileWriterTest, ZeroLinePointsKeepTheirCoordinates)
{
    WriteRide(true);
    // The buffer holds pairs of doubles, a coordinate and its value: 0 at 250 m, 1.5 at 255 m and
    // 0 at 260 m from START. It has one record per point and not per frame, so the count of 40
    // does not apply to it.
    WriteBuffer<double>(SECTION_ZEROLINE_PLAN, {START + 250, 0, START + 255, 1.5, START + 260, 0});
    VFileName name;
    std::size_t frames = 0;
    std::wstring message;
    ASSERT_TRUE(Write(name, frames, message)) << message;
    // Reads the section's own buffer first, so that a wrong value in the trip below can be told
    // from a wrong reading of the pairs.
    const std::deque<point_t> read = ReadZeroLineFile(VFileName(Section(), L"zeroLinePlan.tmp"));
    ASSERT_EQ(read.size(), 3u);
    EXPECT_DOUBLE_EQ(read[1].x, START + 255);
    VDataSet trip;
    ASSERT_TRUE(trip.Open(name, 1));
    ASSERT_TRUE(trip.Load(ZEROLINE_PLAN));
    EXPECT_DOUBLE_EQ(trip.GetZeroLine(ZEROLINE_PLAN).GetValue(START + 255), 1.5);
    // Between two points the line is interpolated: halfway from 250 to 255 m it is 1.5 * 2.5 / 5 =
    // 0.75.
    EXPECT_DOUBLE_EQ(trip.GetZeroLine(ZEROLINE_PLAN).GetValue(START + 252.5), 0.75);
}

TEST_F(TripFileWriterTest, SectionsThatCannotBeConverted)
{
    VFileName name;
    std::size_t frames = 0;
    std::wstring message;
    // No header: the folder is refused and kept.
    WriteBuffer(L"absCoord", Coordinates(FRAMES, true));
    EXPECT_FALSE(Write(name, frames, message));
    EXPECT_NE(message.find(Section().GetPath()), std::wstring::npos) << message;
    EXPECT_TRUE(Section().Exists());

    // No absolute coordinates.
    WriteHeader();
    // The first part of the test left this buffer behind. With the header now written, its removal
    // makes the missing coordinate the reason for the refusal.
    std::filesystem::remove(VFileName(Section(), L"absCoord.tmp").GetFsPath());
    VDebugLogCapture log;
    EXPECT_FALSE(Write(name, frames, message));
    EXPECT_EQ(message, L"Отсутствует абсолютная координата. Файл не может быть сохранён");
    // The caller's message and the logged error have to be the same text.
    EXPECT_TRUE(log.Has(LOG_LEVEL_ERROR, message));
}

TEST_F(TripFileWriterTest, UnfinishedSectionKeepsItsRecordedFrames)
{
    WriteRide(true);
    // Without the flag file the section counts as unfinished, and a short buffer then lowers the
    // frame count instead of being dropped as in ShortAndLongBuffers.
    std::filesystem::remove(VFileName(Section(), L"flag_finalized.tmp").GetFsPath());
    // The streams reached the disk at different moments; the last speed record is cut.
    WriteBuffer(L"gradient", Ramp(FRAMES - 3, 1));
    {
        std::vector<float> speed = Ramp(FRAMES - 1, 60);
        const VFileName path(Section(), L"speed.tmp");
        std::ofstream out(path.GetFsPath(), std::ios::binary);
        // 39 floats are 156 bytes; without the last two, 154 remain, which hold 38 whole records
        // and half of another.
        out.write(reinterpret_cast<const char*>(speed.data()), static_cast<std::streamsize>(speed.size() * 4 - 2));
    }
    // The recorder noted a buffer it could not write.
    std::ofstream(VFileName(Section(), L"damaged.tmp").GetFsPath()) << "pprWidth: No space left on device\n";
    VFileName name;
    std::size_t frames = 0;
    std::wstring message;
    ASSERT_TRUE(Write(name, frames, message)) << message;
    // The shortest stream decides: 40 coordinates, 38 whole speeds and 37 gradients give 37
    // frames, and the longer streams are cut to that, so a frame still has the same index in all
    // three.
    EXPECT_EQ(frames, FRAMES - 3);
    VDataSet trip;
    ASSERT_TRUE(trip.Open(name, 1));
    ASSERT_TRUE(trip.Load(ABS_COORD));
    ASSERT_TRUE(trip.Load(SPEED));
    ASSERT_TRUE(trip.Load(GRADIENT));
    EXPECT_EQ(trip.GetAbsCoord().GetCount(), FRAMES - 3);
    EXPECT_EQ(trip.GetParameter(SPEED).GetCount(), FRAMES - 3);
    EXPECT_EQ(trip.GetParameter(GRADIENT).GetCount(), FRAMES - 3);
    ASSERT_TRUE(trip.Load(HISTORY));
    std::vector<std::wstring> history;
    for (std::size_t i = 0; i < trip.GetHistory().GetCount(); ++i)
        history.push_back(trip.GetHistory().GetItem(i).GetText());
    // Looks for a whole entry at any position, because the order of the history entries does not
    // matter here.
    const auto has = [&](const std::wstring& text) {
        return std::find(history.begin(), history.end(), text) != history.end();
    };
    EXPECT_TRUE(has(L"Файл восстановлен по записи участка после аварийного завершения программы"));
    // The note in damaged.tmp ends with a line break, which must not reach the history text.
    EXPECT_TRUE(has(L"При записи участка потеряны записи буферов: pprWidth: No space left on device"));
}

TEST_F(TripFileWriterTest, UnwritableOutputFolderFallsBack)
{
    WriteRide(true);
    VFileName name;
    std::size_t frames = 0;
    std::wstring message;
    // SetUp creates "out" and "fallback" but not "missing", so the first choice fails here. The
    // conversion still succeeds, with one warning box for the operator.
    ASSERT_TRUE(WriteTripFile(Section(), options, Path("missing"), Path("fallback"), name, frames, message));
    EXPECT_EQ(name.GetFolder(), Path("fallback") + L"/");
    ASSERT_EQ(boxes.GetBoxes().size(), 1u);
    EXPECT_EQ(boxes.GetBoxes()[0].caption, L"Предупреждение");
    EXPECT_NE(boxes.GetBoxes()[0].text.find(L"\nФайл будет сохранен в папку " + Path("fallback")), std::wstring::npos);

    EXPECT_FALSE(WriteTripFile(Section(), options, Path("missing"), Path("missing2"), name, frames, message));
    // The recorder keeps the box of the first call. The second call, with neither folder there,
    // adds two more, and the last of them is the error.
    ASSERT_EQ(boxes.GetBoxes().size(), 3u);
    EXPECT_EQ(boxes.GetBoxes()[2].caption, L"Ошибка");
}

TEST_F(TripFileWriterTest, StageTextFollowsTheDirection)
{
    for (const bool ascending : {true, false})
    {
        WriteRide(ascending);
        VDataSet trip;
        const VFileName name = WriteAndOpen(trip);
        // The header holds the name in ascending order; for a descending ride the two stations
        // have to change places.
        EXPECT_EQ(trip.GetPeregon(), ascending ? L"Первая - Вторая" : L"Вторая - Первая");
        trip.CloseFile();
        std::filesystem::remove(name.GetFsPath());
    }
}

// Every gap list takes its hand flags from its own bit of its mask buffer; the frames of a
// descending ride are mirrored, and a run of equal values is one gap at its first frame.
TEST_F(TripFileWriterTest, GapListsTakeTheirHandFlags)
{
    const struct
    {
        const wchar_t* buffer;
        const wchar_t* mask;
        // Position of the list's own flag within the 32-bit mask word of a frame.
        unsigned bit;
        std::int32_t code;
    } cases[] = {
        {L"zazorLeft", L"handCorrupt", 20, ZAZOR_LEFT},
        {L"zazorRight", L"handCorrupt", 21, ZAZOR_RIGHT},
        {L"pprZazorLeft", L"handCorrupt", 19, PPR_ZAZOR_LEFT},
        {L"pprZazorRight", L"handCorrupt", 23, PPR_ZAZOR_RIGHT},
        {L"magZazorLeft", L"handCorrupt", 30, MAG_ZAZOR_LEFT},
        {L"magZazorRight", L"handCorrupt", 31, MAG_ZAZOR_RIGHT},
        {L"railLenLeft", L"handCorruptExt", 30, RAIL_LEN_LEFT},
        {L"railLenRight", L"handCorruptExt", 31, RAIL_LEN_RIGHT},
    };
    struct Gap
    {
        // Index in the stored file, which for a descending ride differs from the index in the
        // recorded buffer.
        std::uint64_t frame;
        float value;
        bool corrupt;
    };
    for (const auto& c : cases)
        for (const bool ascending : {true, false})
        {
            SCOPED_TRACE(WStringToUtf8(c.buffer) + (ascending ? " ascending" : " descending"));
            // Also writes the mask buffers as zeros again, so no hand flag of the previous pass
            // survives. For a descending pass the coordinates alone are replaced; the gaps stay at
            // the same recorded frames.
            WriteRide(true);
            if (!ascending)
                WriteBuffer(L"absCoord", Coordinates(FRAMES, false));
            // Gaps at file frames 5 and 6 (one run), 10 and 20 (a gap of 0 is a gap).
            std::vector<float> gaps(FRAMES, -1.0f);
            gaps[5] = gaps[6] = 3.0f;
            gaps[10] = 7.0f;
            gaps[20] = 0.0f;
            WriteBuffer(c.buffer, gaps);
            // Every other bit at the first gap, the list's own bit at the second.
            std::vector<std::uint32_t> mask(FRAMES, 0);
            // For bit 20 the two words are 0xFFEFFFFF and 0x00100000. The first must leave its gap
            // unflagged and the second must flag it, so a list that looked at a wrong bit would
            // fail at both gaps.
            mask[5] = ~(std::uint32_t(1) << c.bit);
            mask[10] = std::uint32_t(1) << c.bit;
            WriteBuffer(c.mask, mask);
            VDataSet trip;
            const VFileName name = WriteAndOpen(trip);
            ASSERT_TRUE(trip.Load(c.code)) << trip.GetLastError();
            const VZazorList& list = trip.GetZazorList(c.code);
            // A descending ride maps frame i to 39 - i: 20 becomes 19 and 10 becomes 29. The run
            // at 5 and 6 lands on 34 and 33, so its first frame in the file is 33.
            const std::vector<Gap> expected =
                ascending ? std::vector<Gap>{{5, 3, false}, {10, 7, true}, {20, 0, false}}
                          : std::vector<Gap>{{19, 0, false}, {29, 7, true}, {33, 3, false}};
            ASSERT_EQ(list.GetCount(), expected.size());
            for (std::size_t i = 0; i < expected.size(); ++i)
            {
                EXPECT_EQ(list.GetItem(i).frameIndex, expected[i].frame) << i;
                EXPECT_FLOAT_EQ(list.GetItem(i).value, expected[i].value) << i;
                EXPECT_EQ(list.GetItem(i).corrupt, expected[i].corrupt) << i;
            }
            trip.CloseFile();
            std::filesystem::remove(name.GetFsPath());
            // WriteRide does not write gap buffers, so this one would otherwise stay in the folder
            // for the passes after it.
            std::filesystem::remove(VFileName(Section(), std::wstring(c.buffer) + SECTION_FILE_EXTENSION).GetFsPath());
        }
}

// One record is missing, so the values cannot be matched to the 40 frames. The list is left out
// with a warning, where a short speed channel causes an error, and the trip is still written.
TEST_F(TripFileWriterTest, ShortGapBufferIsLeftOut)
{
    WriteRide(true);
    WriteBuffer(L"zazorLeft", std::vector<float>(FRAMES - 1, 2.0f));
    VFileName name;
    std::size_t frames = 0;
    std::wstring message;
    VDebugLogCapture log;
    ASSERT_TRUE(Write(name, frames, message)) << message;
    const std::wstring path = VFileName(Section(), L"zazorLeft.tmp").GetPath();
    EXPECT_TRUE(log.Has(LOG_LEVEL_WARN, L"Файл недоступен или поврежден (" + path + L") - число кадров 39"));
    VDataSet trip;
    ASSERT_TRUE(trip.Open(name, 1));
    // The result of Load is not checked, since the empty list below is what counts.
    trip.Load(ZAZOR_LEFT);
    EXPECT_EQ(trip.GetZazorList(ZAZOR_LEFT).GetCount(), 0u);
}

// Each tag is placed at the frame of its travelled path in "wayPassed"; a path outside the ride
// and a ride without "wayPassed" place nothing.
TEST_F(TripFileWriterTest, RfidTagsAtTheFramesOfTheirPath)
{
    // One record of the "rfid" buffer: two fields of four bytes, a travelled path and the number
    // of the tag read there.
    struct Tag
    {
        float path;
        std::uint32_t tag;
    };
    const struct
    {
        bool ascending;
        bool wayPassed;
        // File frame and tag, in rising order of frames and not in the order of reading. When the
        // ride descends, frame 10 becomes 29 and frame 3 becomes 36, so tag 5 comes before tag 77.
        std::vector<std::pair<std::uint64_t, std::uint32_t>> marks;
    } cases[] = {
        {true, true, {{3, 77}, {10, 5}}},
        {false, true, {{FRAMES - 1 - 10, 5}, {FRAMES - 1 - 3, 77}}},
        {true, false, {}},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(std::to_string(c.ascending) + " " + std::to_string(c.wayPassed));
        // WriteRide writes neither "wayPassed" nor "rfid"; without this the last case would still
        // find the path buffer of the case before it.
        std::filesystem::remove_all(Section().GetFsPath());
        std::filesystem::create_directories(Section().GetFsPath());
        WriteRide(c.ascending);
        if (c.wayPassed)
        {
            // The path grows with the travel in both directions, even where the coordinate falls.
            // Frame 3 is at 12.5 + 0.75 and frame 10 at 12.5 + 2.5, the paths of two of the tags
            // below; the last frame is at 22.25, far short of the third tag's 5000.
            std::vector<double> path(FRAMES);
            for (std::size_t i = 0; i < FRAMES; ++i)
                path[i] = 12.5 + 0.25 * i;
            WriteBuffer(L"wayPassed", path);
        }
        // The tags in the order they were read: frame 10, frame 3, then one beyond the ride.
        WriteBuffer<Tag>(L"rfid", {{12.5f + 2.5f, 5}, {12.5f + 0.75f, 77}, {5000.0f, 9}});
        VDataSet trip;
        const VFileName name = WriteAndOpen(trip);
        // With no tag placed, the parameter has to be missing from the file, not present as an
        // empty list.
        if (c.marks.empty())
            EXPECT_FALSE(trip.FileHasParameter(RFID));
        else
        {
            ASSERT_TRUE(trip.Load(RFID)) << trip.GetLastError();
            const VSpalaMarkerList& tags = trip.GetSpalaMarkers();
            ASSERT_EQ(tags.GetCount(), c.marks.size());
            for (std::size_t i = 0; i < c.marks.size(); ++i)
            {
                EXPECT_EQ(tags.GetItem(i).frameIndex, c.marks[i].first) << i;
                EXPECT_EQ(tags.GetItem(i).value, c.marks[i].second) << i;
            }
        }
        trip.CloseFile();
        std::filesystem::remove(name.GetFsPath());
    }
}

namespace {

// The plan and level marks of every curve of a list, in order.
std::vector<std::vector<VCurveMark>> CurveMarks(const VCurveList& list)
{
    // One inner vector per curve, with its plan marks first and its level marks after them. This
    // makes two curve lists comparable with == by number of curves, order and marks.
    std::vector<std::vector<VCurveMark>> marks;
    for (std::size_t i = 0; i < list.GetCount(); ++i)
    {
        const VCurve& curve = list.GetItem(i);
        // Refers to the vector just added. The next emplace_back may move the vectors, so the
        // reference is taken anew for each curve.
        std::vector<VCurveMark>& own = marks.emplace_back();
        for (std::size_t j = 0; j < curve.GetPlanMarkCount(); ++j)
            own.push_back(curve.GetPlanMark(j));
        for (std::size_t j = 0; j < curve.GetLevelMarkCount(); ++j)
            own.push_back(curve.GetLevelMark(j));
    }
    return marks;
}

} // namespace

// The measurements the curve marking has no use for leave memory before it runs: the marks and
// model curves the conversion stores are those the marking finds in the written file, as the
// office program's marking of the trip finds them.
TEST_F(TripFileWriterTest, CurveMarksAreThoseOfTheWrittenMeasurements)
{
    // The marking reads the calculation options, loaded as the program has them.
    const VNormOptions loaded{L"ГН-617"};
    // The trip begins at START so that its coordinates fit the kilometre list that WriteHeader
    // puts into the section.
    VSyntheticTripSpec spec = VSyntheticTripSpec::Typical(2500, 3, START);
    spec.aprinfoBlocks = {10};
    const VSyntheticTrip measured = WriteSyntheticTrip(Path("measured.t6f"), spec);
    const boost::shared_ptr<VDataSet> source = MakeDataSet();
    ASSERT_TRUE(source->Open(VFileName(measured.fileName), 1)) << WStringToUtf8(source->GetLastError());
    ASSERT_TRUE(source->Load(ABS_COORD));
    // The length of the synthetic trip takes the place of FRAMES here; the buffers written below
    // need this many records, the masks included.
    const std::size_t n = measured.frameCount;
    WriteHeader();
    std::vector<double> x(n);
    for (std::size_t i = 0; i < n; ++i)
        x[i] = source->GetAbsCoord().GetItem(i);
    WriteBuffer(L"absCoord", x);
    constexpr std::int32_t GAP_LISTS[] = {ZAZOR_LEFT,    ZAZOR_RIGHT,    MAG_ZAZOR_LEFT, MAG_ZAZOR_RIGHT,
                                          RAIL_LEN_LEFT, RAIL_LEN_RIGHT, PPR_ZAZOR_LEFT, PPR_ZAZOR_RIGHT};
    std::size_t channels = 0;
    for (const VSectionBuffer& buffer : SECTION_BUFFERS)
    {
        // Copies the float channels that the measured trip has. The gap lists are skipped because
        // a trip keeps them as entries with a frame index, not as one value per frame.
        // FileHasParameter is asked before Load, so Load is not tried for absent channels.
        if (buffer.record != VSectionRecord::F32 || std::count(std::begin(GAP_LISTS), std::end(GAP_LISTS), buffer.tripCode) ||
            !source->FileHasParameter(buffer.tripCode) || !source->Load(buffer.tripCode))
            continue;
        std::vector<float> values(n);
        for (std::size_t i = 0; i < n; ++i)
            values[i] = source->GetParameter(buffer.tripCode).GetItem(i);
        WriteBuffer(buffer.name, values);
        ++channels;
    }
    // Guards the loop above: if the filter let hardly any channel through, the comparison of the
    // marks would prove little.
    ASSERT_GE(channels, 10u);
    for (const wchar_t* masks : {L"corrupt", L"corruptExt", L"handCorrupt", L"handCorruptExt"})
        WriteBuffer(masks, std::vector<std::uint32_t>(n, 0));
    Finalise();
    // Both options are needed for the conversion to store the two curve lists that are loaded
    // below.
    options.GetOption(L"SAVE_CURVE_MARKS").SetValue(L"Да");
    options.GetOption(L"SAVE_MODEL_CURVES").SetValue(L"Да");
    VFileName name;
    std::size_t frames = 0;
    std::wstring message;
    ASSERT_TRUE(Write(name, frames, message)) << message;

    const boost::shared_ptr<VDataSet> trip = MakeDataSet();
    ASSERT_TRUE(trip->Open(name, 1)) << trip->GetLastError();
    ASSERT_TRUE(trip->Load(CURVE_MARKS));
    ASSERT_TRUE(trip->Load(MODEL_CURVES));
    // The stored marks are copied out before AutomarkCurves and CopyCurves run, because the
    // results of those are read from the same two lists of the same trip.
    const auto stored = CurveMarks(trip->GetCurveList(CURVE_MARKS));
    const auto storedModel = CurveMarks(trip->GetCurveList(MODEL_CURVES));
    // Ties the result to the curves of the synthetic trip, so that two lists which both lack a
    // curve cannot pass as equal.
    ASSERT_EQ(stored.size(), measured.curves.size());
    trip->AutomarkCurves(nullptr, CURVE_MARKS);
    ASSERT_TRUE(trip->CopyCurves(MODEL_CURVES));
    EXPECT_EQ(stored, CurveMarks(trip->GetCurveList(CURVE_MARKS)));
    EXPECT_EQ(storedModel, CurveMarks(trip->GetCurveList(MODEL_CURVES)));
}

TEST(TripNoticeTest, KeysSpacingAndEscapes)
{
    VTripNotice notice;
    notice.path = L"/data/a \"b\"\\c.t6f";
    notice.dirCode = L"12345";
    notice.wayCode = L"2";
    notice.beginKm = 5;
    // Cut to 999; rounding would give 1000, a metre that belongs to the next kilometre.
    notice.beginM = 999.9;
    notice.endKm = -1;
    // Cutting goes towards zero, and the result is written as 0 without a minus sign, while the
    // kilometre above keeps its -1.
    notice.endM = -0.5;
    notice.guid = L"g";
    notice.fragment = L"f";
    // Numbers are written as quoted strings too, and the site, which is not set here, comes out as
    // 0. The quotes and the backslash in the path each get a backslash in front.
    EXPECT_EQ(FormatTripNotice(notice),
              L"{\"system\": \"1\", \"t6f\": \"/data/a \\\"b\\\"\\\\c.t6f\", \"siteid\": \"0\", \"upnom\": \"12345\", "
              L"\"putnom\": \"2\", \"beg_km\": \"5\", \"beg_m\": \"999\", \"end_km\": \"-1\", \"end_m\": \"0\", "
              L"\"guid\": \"g\", \"fragid\": \"f\"}");
}

TEST(JsonStringTest, EscapesByJsonRules)
{
    const struct
    {
        std::wstring text;
        // UTF-8 bytes, not wide characters: the four Cyrillic letters take two bytes each and
        // U+1F600 takes four, none of them as an escape. Control characters with a short form use
        // it, the others become a u escape with four hex digits, and a slash stays as it is.
        std::string escaped;
    } cases[] = {
        {L"", ""},
        {L"plain", "plain"},
        {L"a\"b", "a\\\"b"},
        {L"C:\\data", "C:\\\\data"},
        {L"\b\f\n\r\t", "\\b\\f\\n\\r\\t"},
        {std::wstring(1, L'\x01') + L"\x1f", "\\u0001\\u001f"},
        {L"Путь", "\xD0\x9F\xD1\x83\xD1\x82\xD1\x8C"},
        {L"\U0001F600", "\xF0\x9F\x98\x80"},
        {L" /", " /"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(EscapeJsonString(c.text), c.escaped);
}

} // namespace
