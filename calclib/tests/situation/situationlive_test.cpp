/*
 * Checks a situation built from a passport: finding a kilometre by coordinate and by satellite
 * position, saving the zero lines and writing the marker log. The passport is filled in before a
 * VSituation is built from it, while the zero lines are set on the situation itself. The two
 * output tests write into a scratch folder and compare the bytes read back, so line ends, the byte
 * order mark and the layout of numbers all count.
 */
#include "calclib/situation/situation.h"

#include "baselib/math/angle.h"
#include "baselib/platform/fspath.h"
#include "baselib/text/strlib.h"
#include "baselib/tests/fixtures/scratchfolder.h"
#include "calclib/tests/fixtures/situationfixture.h"
#include "t6flib/files/filename.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace {

VAprinfo WithKms(const std::vector<VAprinfoKmRecord>& kms)
{
    VAprinfo aprinfo = VSituationTestWay::MakeKms();
    aprinfo.SetKmList(kms);
    return aprinfo;
}

// Every field must be zero or empty, so a half-filled record does not pass as "nothing found".
bool IsEmptyKm(const VAprinfoKmRecord& km)
{
    return km.km == 0 && km.start_m == 0 && km.len == 0 && km.base == 0 && km.end == 0 && km.pk.empty();
}

std::string FileBytes(const std::filesystem::path& path)
{
    // Binary mode keeps \r\n unchanged on Windows. A file that cannot be opened reads as an empty
    // string, the same as an empty file.
    std::ifstream file(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
}

std::vector<double> Doubles(const std::string& bytes)
{
    // The division drops a tail shorter than one double, so stray bytes show up only in a check of
    // the size.
    std::vector<double> values(bytes.size() / sizeof(double));
    std::memcpy(values.data(), bytes.data(), values.size() * sizeof(double));
    return values;
}

} // namespace

TEST(SituationLiveTest, NearestKm)
{
    EXPECT_TRUE(IsEmptyKm(VSituation(WithKms({})).FindNearestKm(500)));
    const VSituation situation(WithKms({VAprinfoKmRecord(1, 1000, 2000), VAprinfoKmRecord(2, 2000, 3000)}));
    // The distance to the start decides, not the kilometre that holds the point: 1999 lies in km 1
    // but is 999 m from its start and 1 m from that of km 2. At 1500 both starts are 500 m away.
    struct Case
    {
        double x;
        std::int32_t km;
    };
    // Of equally near starts the first wins.
    for (const Case c : {Case{1500, 1}, Case{1501, 2}, Case{0, 1}, Case{5000, 2}, Case{1999, 2}})
        EXPECT_EQ(situation.FindNearestKm(c.x).km, c.km) << c.x;
}

TEST(SituationLiveTest, KmByGnss)
{
    const double latitude = 55.5;
    const double longitude = 37.25;
    VAprinfo aprinfo = VSituationTestWay::MakeKms();
    EXPECT_TRUE(IsEmptyKm(VSituation(aprinfo).FindKmByGnss(DegreesToRadians(latitude), DegreesToRadians(longitude))));
    // A farther label nearer km 13 changes nothing.
    VAprinfoGNSSLabel label;
    // 0.01 degree of latitude is about 1.1 km, so this label is out of reach of the points tried
    // below.
    label.coord = 1100;
    label.latitude = latitude + 0.01;
    label.longitude = longitude;
    aprinfo.gnssList.Add(label);
    label.coord = 2100;
    label.latitude = latitude;
    aprinfo.gnssList.Add(label);
    const VSituation situation(aprinfo);
    // Metres of latitude on the earth of the distance function, near enough.
    const double metre = 1.0 / 6371000.0;
    struct Case
    {
        double metres;
        std::int32_t km; // 0: an empty record
    };
    // 99 m still finds the label at 2100 and 101 m does not. The metre above is approximate, so
    // exactly 100 could fall on either side.
    for (const Case c : {Case{0, 14}, Case{50, 14}, Case{-50, 14}, Case{99, 14}, Case{101, 0}, Case{150, 0}})
    {
        const VAprinfoKmRecord km =
            situation.FindKmByGnss(DegreesToRadians(latitude) + c.metres * metre, DegreesToRadians(longitude));
        if (c.km == 0)
            EXPECT_TRUE(IsEmptyKm(km)) << c.metres;
        else
            EXPECT_EQ(km.km, c.km) << c.metres;
    }
}

TEST(SituationLiveTest, ZeroLineSnapshotsHoldCoordinateAndValue)
{
    const VScratchFolder folder;
    VSituation situation(VSituationTestWay::MakeKms());
    situation.SetWorkPlanZeroLine({{10.5, 1.25}, {20, -3}, {30.75, 0}});
    situation.SetWorkLevelZeroLine({{100, 120}, {250.5, 0}});
    const VFileName plan(FromFsPath(folder / "plan.tmp"));
    const VFileName level(FromFsPath(folder / "level.tmp"));
    situation.SavePlanZeroLine(plan);
    situation.SaveLevelZeroLine(level);
    const std::string planBytes = FileBytes(folder / "plan.tmp");
    // Three points of two 8-byte doubles each, with no header.
    EXPECT_EQ(planBytes.size(), 48u);
    EXPECT_EQ(Doubles(planBytes), (std::vector<double>{10.5, 1.25, 20, -3, 30.75, 0}));
    EXPECT_EQ(Doubles(FileBytes(folder / "level.tmp")), (std::vector<double>{100, 120, 250.5, 0}));
    // A file that cannot be written is simply missing.
    situation.SavePlanZeroLine(VFileName(FromFsPath(folder / "missing" / "plan.tmp")));
    EXPECT_FALSE(std::filesystem::exists(folder / "missing" / "plan.tmp"));
}

TEST(SituationLiveTest, MarkerLog)
{
    const VScratchFolder folder;
    const std::filesystem::path path = folder / "markers.txt";
    const VScopedDetectOption rfidMarkers{L"COORDINATES_CORRECTION_RFID", L"Да"};
    VAprinfo aprinfo = VSituationTestWay::MakeKms();
    VSituation(aprinfo).WriteMarkerLog(FromFsPath(path));
    // Without markers there is just the UTF-8 byte order mark, not even the empty lines that close
    // the groups below.
    EXPECT_EQ(FileBytes(path), "\xEF\xBB\xBF");

    VWayMarker km;
    km.absCoord = 1000;
    km.id = 13;
    km.type = WAY_MARKER_KM;
    std::tm time{};
    // tm_year counts from 1900 and tm_mon from 0, so 124 and 4 mean May 2024.
    time.tm_year = 124;
    time.tm_mon = 4;
    time.tm_mday = 14;
    time.tm_hour = 10;
    time.tm_isdst = -1;
    km.timestamp = VTime(time);
    // The copy keeps the timestamp, so both log lines end in the same time.
    VWayMarker rfid = km;
    rfid.absCoord = 1500;
    rfid.id = 77;
    rfid.type = WAY_MARKER_RFID;
    aprinfo.markers_passport.Add(km);
    aprinfo.markers_passport.Add(rfid);
    aprinfo.markers.Add(rfid);
    VSituation(aprinfo).WriteMarkerLog(FromFsPath(path));
    const std::string kmLine = WStringToUtf8(km.GetText()) + " 2024-05-14 10:00:00\r\n";
    const std::string rfidLine = WStringToUtf8(rfid.GetText()) + " 2024-05-14 10:00:00\r\n";
    // The passport markers come first, then the others, each group closed by an empty line. The
    // byte order mark occurs once, so the second log replaced the first.
    EXPECT_EQ(FileBytes(path), "\xEF\xBB\xBF" + kmLine + rfidLine + "\r\n" + rfidLine + "\r\n");
}
