/*
 * Checks VLIRS_Processor on synthetic trip files. The fixture writes a trip from a VLirsTripSpec,
 * and some tests then edit or damage the file; constructing the processor reads it and either
 * fills PackageInfo and the side tracks or throws a VException with the reason. Changes to a trip
 * therefore have to be saved before the processor is constructed. The picture tests run SaveImage
 * inside a package step, where the work folder and the list of packed files are at hand. The last
 * tests cover the message sink and the repair section.
 */
#include "calclib/lirs/lirsprocessor.h"

#include "baselib/core/exception.h"
#include "baselib/core/version.h"
#include "baselib/helpers/imagehandlers.h"
#include "baselib/text/strlib.h"
#include "calclib/dataset/dataset.h"
#include "calclib/dataset/mainfile.h"
#include "calclib/parameters/parametercodes.h"
#include "calclib/tests/fixtures/debuglogcapture.h"
#include "calclib/tests/fixtures/jpegsamples.h"
#include "calclib/tests/fixtures/lirstrip.h"
#include "baselib/tests/fixtures/scratchfolder.h"
#include "calclib/tests/fixtures/situationfixture.h"
#include "calclib/tests/fixtures/storedoversteps.h"
#include "t6flib/datafile/picture.h"
#include "t6flib/multidata/multidata.h"

#include <gtest/gtest.h>

#include <wx/image.h>
#include <wx/init.h>
#include <wx/mstream.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>

namespace {

// Reads the narrow path as UTF-8, which holds where the system's narrow paths are in that
// encoding.
std::wstring Wide(const std::filesystem::path& path)
{
    return Utf8ToWString(path.string());
}

// Shared by all tests here: a scratch folder for the trips and a record of the trip written last.
class LirsProcessorTest : public ::testing::Test
{
protected:
    // Without a spec the trip is the default one, which the header test below describes: frames
    // every 0.25 m from coordinate 100 to 2099.75, on kilometres 12 to 14.
    std::wstring Write(const std::string& name, const VLirsTripSpec& spec = VLirsTripSpec())
    {
        const std::wstring path = Wide(folder / name);
        try
        {
            // Kept so that a test can ask for the frame count or the coordinate of a frame. Each
            // call replaces it, so it describes the latest file only.
            trip = WriteLirsTrip(path, spec);
        }
        catch (const VException& e)
        {
            // Records the failure with its full text and goes on. The path is returned even so,
            // and trip keeps its earlier value.
            ADD_FAILURE() << WStringToUtf8(e.GetFullDescription());
        }
        return path;
    }

    // The exception the processor throws for the trip, or nothing.
    static std::optional<std::pair<std::wstring, std::wstring>> Refusal(const std::wstring& path)
    {
        // Returns caption and details as a pair, so one comparison checks both. A trip that is
        // accepted gives an empty optional, which equals no expected pair.
        try
        {
            // The output folder does not exist, and the expected texts name only the fault of the
            // trip.
            VLIRS_Processor processor(path, L"/nonexistent");
        }
        catch (const VException& e)
        {
            return std::make_pair(e.GetMessage(), e.GetDetails());
        }
        return std::nullopt;
    }

    // Sets the kind of ride in the trip header.
    static void SetTrailType(const std::wstring& path, std::int8_t type)
    {
        VDataSet dataSet;
        // The tests here open with 2 before they change and save a trip, and with 1 when they only
        // read.
        dataSet.Open(VFileName(path), 2);
        // A failed ASSERT leaves this helper only, not the calling test; it also requires the
        // helper to return void.
        ASSERT_TRUE(dataSet.IsOpen());
        dataSet.SetTrailType(type);
        ASSERT_TRUE(dataSet.Save()) << dataSet.GetLastError();
    }

    // Package folders of the test's own, apart from the user's.
    std::string WorkRoot() const { return (folder / "work").string() + "/"; }

    VScratchFolder folder;
    // Holds nothing of use until Write has succeeded.
    VSyntheticTrip trip;
};

// Three faults share the caption and differ in the details, so the details tell which stage of
// loading stopped.
TEST_F(LirsProcessorTest, TripsThatCannotBeExportedAreRefusedWithTheirReason)
{
    const std::pair<std::wstring, std::wstring> missing{L"Ошибка", L"Не удалось открыть файл проезда"};
    EXPECT_EQ(Refusal(Wide(folder / "none.t6f")), missing);

    const std::wstring noCoordinates = Write("nocoord.t6f");
    // The trip is written whole first and then damaged in one block, so the absolute coordinate is
    // the only thing that cannot be loaded.
    DamageTripBlock(noCoordinates, VMainFile::ABSOLUTE_COORDINATE_BLOCK, VBlockDamage::Checksum);
    const std::pair<std::wstring, std::wstring> coordinates{L"Ошибка", L"Не удалось загрузить абсолютную координату"};
    EXPECT_EQ(Refusal(noCoordinates), coordinates);

    VLirsTripSpec withoutAprinfo;
    // Leaves the way information out of the trip altogether, unlike a block that is there but
    // damaged.
    withoutAprinfo.aprinfo.reset();
    const std::pair<std::wstring, std::wstring> aprinfo{L"Ошибка", L"Не удалось загрузить априорную информацию"};
    EXPECT_EQ(Refusal(Write("noaprinfo.t6f", withoutAprinfo)), aprinfo);
}

// The road is taken at the middle frame of the trip. When that frame is outside the direction and
// the way has no distances to fall back on, the trip is refused.
TEST_F(LirsProcessorTest, AMiddleFrameOutsideTheDirectionWithoutDistancesIsRefused)
{
    VLirsTripSpec spec;
    spec.aprinfo = VSituationTestWay::MakeKms();
    const std::wstring path = Write("outside.t6f", spec);
    // Starts after the trip is written, so the error found in it comes from the processor.
    const VDebugLogCapture log;
    const std::pair<std::wstring, std::wstring> outside{L"Ошибка", L"Проезд за пределами направления"};
    EXPECT_EQ(Refusal(path), outside);
    EXPECT_TRUE(log.Has(LOG_LEVEL_ERROR, L"Проезд за пределами направления"));
}

// The same situation as in the test before, but here the way has distances, and the first of them
// supplies the road.
TEST_F(LirsProcessorTest, AMiddleFrameOutsideTheDirectionTakesTheRoadOfTheFirstDistance)
{
    // [2400, 2800]: the distances of the way end at 2500; the first of them lies on road 21.
    VLirsTripSpec spec;
    spec.trip.startCoordinate = 2400;
    // The middle lies at 2400 + 200 = 2600, beyond the 2500 where the distances end.
    spec.trip.length = 400;
    // Road 21 differs from the 17 that the default trip gives, so the result shows where the road
    // came from.
    spec.aprinfo->pchList.GetItem(0).roadCode = 21;
    // The asset number is looked up by the road, so road 21 needs an entry of its own here.
    spec.aprinfo->vektonWayCode[L"21"] = L"21-90001-1";
    VLIRS_Processor processor(Write("beyond.t6f", spec), Wide(folder.GetPath()));
    EXPECT_EQ(processor.PackageInfo.railwaydb, L"21");
    EXPECT_EQ(processor.PackageInfo.Assetnum, L"21-90001-1");
    // Kilometre 14 begins at 999.9 + 1000.7 = 2000.6. The first frame is 2400 - 2000.6 = 399.4 m
    // into it and the last 2799.75 - 2000.6 = 799.15 m, hence 399-799.
    EXPECT_EQ(processor.MakePackageName(L"grk"), L"21_12345_1_05_03_2024_grk_100709_14_14_ВПС-7_399-799");
}

// Pins every text the constructor takes from a default trip, along with the codes and flags it
// starts with.
TEST_F(LirsProcessorTest, HeaderTextsComeFromTheTrip)
{
    const VDebugLogCapture log;
    VLIRS_Processor processor(Write("header.t6f"), Wide(folder.GetPath()));
    const VLIRS_PackageInfo& info = processor.PackageInfo;
    EXPECT_EQ(info.date, L"05.03.2024");
    EXPECT_EQ(info.time, L"10.07.09");
    EXPECT_EQ(info.device, L"ВПС_7");
    EXPECT_EQ(info.deviceid, L"7001");
    EXPECT_EQ(info.manufacturer, L"Вектор");
    EXPECT_EQ(info.type, L"Рабочая");
    EXPECT_EQ(info.railwaydb, L"17");
    EXPECT_EQ(info.direction, L"12345");
    EXPECT_EQ(info.way, L"1");
    EXPECT_EQ(info.park, L"");
    EXPECT_EQ(info.Assetnum, L"17-90001-1");
    // Frames from 100 to 2099.75; km 12 is 999.9 m, km 13 1000.7 m long.
    EXPECT_EQ(info.km_begin, L"12");
    EXPECT_EQ(info.m_begin, L"100");
    EXPECT_EQ(info.km_end, L"14");
    // The last frame, 2099.75, is 99.15 m past the start of kilometre 14 at 2000.6.
    EXPECT_EQ(info.m_end, L"99");
    // Empty because the ride stays within one date.
    EXPECT_EQ(info.km_next, L"");
    EXPECT_EQ(info.m_next, L"");
    EXPECT_EQ(info.nachvag, L"Иванов И.И.");
    EXPECT_EQ(info.soprov, L"Петров П.П.");
    EXPECT_EQ(info.softver, L"3.1.4");
    EXPECT_EQ(info.softname, L"ТОРВ-6");
    EXPECT_EQ(info.dver, L"2");
    // No stored oversteps.
    EXPECT_EQ(info.instruction, L"");
    // A missing instruction is logged as an error but does not stop the construction.
    EXPECT_TRUE(log.Has(LOG_LEVEL_ERROR, L"Не удалось определить инструкцию!"));
    EXPECT_FALSE(processor.HasStatus(1));
    EXPECT_FALSE(processor.encrypt);
    EXPECT_EQ(processor.supportedOverstepCodes,
              (std::set<std::int32_t>{2,  1,  5,     6,  88,    89, 11, 9,  84, 85, 13, 14, 92, 7,  8,  12, 37, 38,
                                      17, 10012, 18, 10011, 86, 77, 3,  93, 56, 57, 58, 59, 76, 21, 22, 4,  90}));
    // The comparison above is between sets, where a code typed twice would vanish unnoticed; the
    // count guards the list written here.
    EXPECT_EQ(processor.supportedOverstepCodes.size(), 35u);
    EXPECT_EQ(processor.zazorCodeLeft, 42);
    EXPECT_EQ(processor.zazorCodeRight, 43);
    EXPECT_EQ(processor.temperatureCodeLeft, 40);
    EXPECT_EQ(processor.temperatureCodeRight, 41);
}

// Values the trip lacks are taken from the options. If the options are empty too, the texts stay
// empty and an error is logged, but the trip is still accepted.
TEST_F(LirsProcessorTest, CarValuesMissingFromTheTripComeFromTheOptions)
{
    VLirsTripSpec spec;
    // Takes away the stored car name, identifier, manufacturer and software version in one go.
    spec.trip.tripProperties.clear();
    const std::wstring path = Write("options.t6f", spec);
    {
        // The inner block bounds the life of these options, so the second half starts with its own
        // empty ones.
        const VScopedDetectOption vps(L"VPS", L"ВПС_9");
        const VScopedDetectOption vekton(L"VPS_VEKTON", L"9009");
        // The vendor option takes the names of its list only.
        const VScopedDetectOption vendor(L"VPS_VENDOR", L"РАДИОАВИОНИКА");
        VLIRS_Processor processor(path, Wide(folder.GetPath()));
        EXPECT_EQ(processor.PackageInfo.device, L"ВПС_9");
        EXPECT_EQ(processor.PackageInfo.deviceid, L"9009");
        EXPECT_EQ(processor.PackageInfo.manufacturer, L"РАДИОАВИОНИКА");
        // With no version in the trip, the version of the running program is used.
        EXPECT_EQ(processor.PackageInfo.softver, GetVersionWithDate());
    }
    const VScopedDetectOption vps(L"VPS", L"");
    const VScopedDetectOption vekton(L"VPS_VEKTON", L"");
    const VDebugLogCapture log;
    VLIRS_Processor processor(path, Wide(folder.GetPath()));
    EXPECT_EQ(processor.PackageInfo.device, L"");
    EXPECT_EQ(processor.PackageInfo.deviceid, L"");
    EXPECT_TRUE(log.Has(LOG_LEVEL_ERROR, L"Название ВПС пустое!"));
    EXPECT_TRUE(log.Has(LOG_LEVEL_ERROR, L"Идентификатор вагона ВЕКТОН пустой!"));
}

// The instruction comes from the oversteps saved in the trip, not from the option in force when
// the processor reads them.
TEST_F(LirsProcessorTest, TheInstructionIsThatOfTheStoredOversteps)
{
    // The instruction option takes the two of its list.
    const std::pair<const wchar_t*, const wchar_t*> cases[] = {{L"УТН-436/р", L"УТН-436/р"}, {L"ГН-617", L"ГН-617"}};
    for (const auto& [option, expected] : cases)
    {
        SCOPED_TRACE(testing::Message() << WStringToUtf8(option));
        // Written anew for each option, so the oversteps of the previous round are gone.
        const std::wstring path = Write("instruction.t6f");
        {
            // In force only while the oversteps are made and saved. It ends with the block, before
            // the processor is constructed, so the expected text can only have come from the file.
            const VScopedDetectOption instruction(L"INSTRUCTION", option);
            VStoredOverstepSpec overstep;
            // Lies inside the trip, which covers 100 to 2099.75.
            overstep.coordinate = 500;
            SaveStoredOversteps(path, MakeStoredOverstepList({overstep}));
        }
        VLIRS_Processor processor(path, Wide(folder.GetPath()));
        EXPECT_EQ(processor.PackageInfo.instruction, expected);
    }
}

TEST_F(LirsProcessorTest, TheKindOfRideIsNamed)
{
    const std::pair<std::int8_t, const wchar_t*> cases[] = {{0, L"Рабочая"},        {1, L"Контрольная"},
                                                            {2, L"Сверочная"},      {3, L"Дополнительная"},
                                                            {4, L"Отладочная"},     {7, L"Другая"}};
    // Written once; each round changes only the kind of ride in its header.
    const std::wstring path = Write("type.t6f");
    for (const auto& [type, expected] : cases)
    {
        // The cast makes the trace print a number, since an std::int8_t would be printed as a
        // character.
        SCOPED_TRACE(int(type));
        SetTrailType(path, type);
        VLIRS_Processor processor(path, Wide(folder.GetPath()));
        EXPECT_EQ(processor.PackageInfo.type, expected);
    }
}

// km_next and m_next give the place of the first frame after midnight, while the time stays that
// of the start.
TEST_F(LirsProcessorTest, ARidePastMidnightNamesWhereTheNewDateBegins)
{
    VLirsTripSpec spec;
    spec.PassMidnight();
    const std::wstring path = Write("midnight.t6f", spec);
    VDataSet dataSet;
    ASSERT_TRUE(dataSet.Open(VFileName(path), 1));
    const std::size_t change = dataSet.GetDateChangeFrame();
    // A change at frame 0 or past the last frame would mean that the trip never crosses midnight,
    // and the rest of the test would have nothing to check.
    ASSERT_GT(change, 0u);
    ASSERT_LT(change, trip.frameCount);
    // km 13 begins at 999.9; about 60 s at 60 km/h lie before midnight.
    const double coordinate = trip.CoordinateOf(change);
    // Keeps the point at least a metre away from both borders of kilometre 13, 999.9 and 2000.6,
    // so rounding cannot move it to a neighbour.
    ASSERT_GT(coordinate, 999.9 + 1);
    ASSERT_LT(coordinate, 2000.6 - 1);
    VLIRS_Processor processor(path, Wide(folder.GetPath()));
    EXPECT_EQ(processor.PackageInfo.km_next, L"13");
    EXPECT_EQ(processor.PackageInfo.m_next, std::to_wstring(std::lround(coordinate - 999.9)));
    EXPECT_EQ(processor.PackageInfo.time, L"23.59.00");
}

// For a station trip the way, the park and the station code come from the station data in the
// trip, and the package name takes its station form.
TEST_F(LirsProcessorTest, AStationTripNamesItsPark)
{
    const std::wstring path = Write("station.t6f");
    {
        // The block closes the data set before the processor opens the same file.
        VDataSet dataSet;
        dataSet.Open(VFileName(path), 2);
        ASSERT_TRUE(dataSet.IsOpen());
        ASSERT_TRUE(dataSet.SetStationWay(L"77", L"Алексеевка", L"Парк Б", L"3"));
        // Set apart from the station way: the direction type is a header field of its own.
        dataSet.GetHeader().SetDirType(1);
        ASSERT_TRUE(dataSet.Save()) << dataSet.GetLastError();
    }
    VLIRS_Processor processor(path, Wide(folder.GetPath()));
    ASSERT_EQ(processor.dataSet->GetDirType(), 1);
    EXPECT_EQ(processor.PackageInfo.park, L"Парк Б");
    EXPECT_EQ(processor.PackageInfo.way, L"3");
    EXPECT_EQ(processor.PackageInfo.stationCode, L"77");
    // S17 is the railway and 77 the station code; then come the park and way 3.
    EXPECT_EQ(processor.MakePackageName(L"grk"), L"S17_77_Парк Б_3_05_03_2024_grk_100709_12_14_ВПС-7_100-99");
}

// The section follows the ride, so it starts at the higher kilometre. The first frame is 2100 -
// 2000.6 = 99.4 m into kilometre 14, and the last, at 100.25, gives 100 on kilometre 12.
TEST_F(LirsProcessorTest, ADescendingRideKeepsItsSection)
{
    VLirsTripSpec spec;
    spec.trip.descending = true;
    VLIRS_Processor processor(Write("descending.t6f", spec), Wide(folder.GetPath()));
    // Frames from 2100 down to 100.25.
    EXPECT_EQ(processor.PackageInfo.km_begin, L"14");
    EXPECT_EQ(processor.PackageInfo.m_begin, L"99");
    EXPECT_EQ(processor.PackageInfo.km_end, L"12");
    EXPECT_EQ(processor.PackageInfo.m_end, L"100");
}

// IsOnSideway asks whether a stretch shares any part with a side track. Without side track data it
// answers false even for the whole trip.
TEST_F(LirsProcessorTest, SideTracksAreFoundOnlyWhenTheTripHasThem)
{
    VLIRS_Processor without(Write("plain.t6f"), Wide(folder.GetPath()));
    EXPECT_FALSE(without.sidewaysLoaded);
    for (const auto& [a, b] : {std::pair{100.0, 2100.0}, std::pair{500.0, 510.0}})
        EXPECT_FALSE(without.IsOnSideway(a, b));

    // A crossover over frames 2000 to 2040 (coordinates 600 to 610), a side track over 4000 to
    // 4400 (1100 to 1200).
    VLirsTripSpec spec;
    // Coordinates follow from the frames, 100 + 0.25 * frame: frame 2000 lies at 600 and frame
    // 4400 at 1200.
    spec.trip.recordBlocks[131] = LirsSideTrackBlock({{2000, 2040, VSideway::CROSSOVER}, {4000, 4400, VSideway::WAY}});
    VLIRS_Processor processor(Write("sideways.t6f", spec), Wide(folder.GetPath()));
    ASSERT_TRUE(processor.sidewaysLoaded);
    struct Case
    {
        double start, end;
        bool expected;
    };
    // The stretch from 590 to 605 overlaps the crossover at 600 to 610, while 590 to 599 ends a
    // metre short of it. Holding a side track whole and lying inside one both count.
    const Case cases[] = {
        {590, 605, true},    // ends on the crossover
        {605, 620, true},    // starts on it
        {590, 599, false},   // before it
        {611, 620, false},   // after it
        {1050, 1250, true},  // holds the side track
        {1120, 1150, true},  // inside it
        {1000, 1090, false}, // before it
        {1210, 1300, false}, // after it
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.start << " " << c.end);
        EXPECT_EQ(processor.IsOnSideway(c.start, c.end), c.expected);
    }
}

// On a descending ride the coordinate falls as the frames rise, so the first frame of a side track
// has its higher coordinate. The stretches are still asked from low to high.
TEST_F(LirsProcessorTest, SideTracksAreFoundOnADescendingTripToo)
{
    // Frames from 2100 down: the crossover over frames 2000 to 2040 lies at coordinates 1600 to
    // 1590, the side track over 4000 to 4400 at 1100 to 1000.
    VLirsTripSpec spec;
    spec.trip.descending = true;
    // Here a coordinate is 2100 - 0.25 * frame, so frame 2000 gives 1600 and frame 2040 gives
    // 1590.
    spec.trip.recordBlocks[131] = LirsSideTrackBlock({{2000, 2040, VSideway::CROSSOVER}, {4000, 4400, VSideway::WAY}});
    VLIRS_Processor processor(Write("descendingsideways.t6f", spec), Wide(folder.GetPath()));
    ASSERT_TRUE(processor.sidewaysLoaded);
    struct Case
    {
        double start, end;
        bool expected;
    };
    // The words before and after follow the ride: 1601 to 1610 is passed ahead of the crossover
    // although its coordinates are higher.
    const Case cases[] = {
        {1580, 1595, true},  // ends on the crossover
        {1595, 1610, true},  // starts on it
        {1601, 1610, false}, // before it (at the earlier frames)
        {1570, 1589, false}, // after it
        {950, 1150, true},   // holds the side track
        {1020, 1080, true},  // inside it
        {1110, 1200, false}, // before it
        {900, 990, false},   // after it
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.start << " " << c.end);
        EXPECT_EQ(processor.IsOnSideway(c.start, c.end), c.expected);
    }
}

// The format is only what the picture claims to be; some tests below give one that does not match
// the bytes.
VPicture Picture(const std::vector<std::uint8_t>& bytes, const std::wstring& format)
{
    VPicture picture;
    picture.Set(bytes.data(), bytes.size(), format, 0, 0, VTime(), 0);
    return picture;
}

// The pixel size of a JPEG file, read by the image library.
std::pair<int, int> JpegSize(const std::filesystem::path& path)
{
    // A missing file gives no bytes and so the size 0 by 0, the same answer as for one that is not
    // a JPEG.
    std::ifstream file(path, std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    // Checks the JPEG signature before loading, so a picture saved under a .jpg name in another
    // format is not accepted.
    if (bytes.size() < 3 || std::memcmp(bytes.data(), "\xFF\xD8\xFF", 3) != 0)
        return {0, 0};
    wxMemoryInputStream stream(bytes.data(), bytes.size());
    wxImage image;
    if (!image.LoadFile(stream, wxBITMAP_TYPE_JPEG))
        return {0, 0};
    return {image.GetWidth(), image.GetHeight()};
}

// Adds what decoding needs: an initialised wxWidgets library and its JPEG and PNG handlers.
class LirsSaveImageTest : public LirsProcessorTest
{
protected:
    // Runs after the members are constructed, so the library is already initialised when the
    // handlers are registered.
    void SetUp() override { RegisterJpegPngHandlers(); }

    // Keeps the library initialised for as long as the fixture lives; each picture test checks
    // IsOk before it goes on.
    wxInitializer wx;
};

// Whatever the source format, the file in the package is a JPEG with the size of the picture,
// listed in the order of the calls.
TEST_F(LirsSaveImageTest, PicturesBecomeJpegFilesOfTheirSize)
{
    ASSERT_TRUE(wx.IsOk());
    VLIRS_Processor processor(Write("images.t6f"), Wide(folder.GetPath()));
    // Set before ExportPackage, so the work folder of this export is made under the scratch
    // folder.
    processor.workRoot = WorkRoot();
    // The checks sit inside the step because they read p.workFolder and p.packageFiles while the
    // export is running.
    const VLIRS_Processor::VPackageStep step = [](VLIRS_Processor& p) {
        const std::vector<std::uint8_t> jpeg = MakeJpeg8(40, 30, 3, [](int x, int y, int c) {
            return static_cast<std::uint8_t>((x * 5 + y * 3 + c * 50) & 0xFF);
        });
        EXPECT_TRUE(p.SaveImage(Picture(MakePng(64, 48), L"image/png"), L"curve_0.jpg"));
        EXPECT_TRUE(p.SaveImage(Picture(jpeg, L"image/jpeg"), L"curve_1.jpg"));
        // A general format name is accepted, so the kind of picture has to be found from the
        // bytes.
        EXPECT_TRUE(p.SaveImage(Picture(MakePng(20, 10), L"application/octet-stream"), L"curve_2.jpg"));
        EXPECT_EQ(p.packageFiles, (std::vector<std::wstring>{L"curve_0.jpg", L"curve_1.jpg", L"curve_2.jpg"}));
        const std::filesystem::path work = std::filesystem::u8path(p.workFolder);
        EXPECT_EQ(JpegSize(work / "curve_0.jpg"), std::make_pair(64, 48));
        EXPECT_EQ(JpegSize(work / "curve_1.jpg"), std::make_pair(40, 30));
        EXPECT_EQ(JpegSize(work / "curve_2.jpg"), std::make_pair(20, 10));
        return false;
    };
    processor.ExportPackage(L"ctr", {step});
}

// A PNG whose header announces another size than its 8×8 picture data.
std::vector<std::uint8_t> PngAnnouncing(std::uint32_t width, std::uint32_t height)
{
    // In a PNG the 8 byte signature and the 8 bytes of chunk length and type come first, so the
    // width starts at byte 16 and the height at byte 20.
    std::vector<std::uint8_t> bytes = MakePng(8, 8);
    for (int i = 0; i < 4; ++i)
    {
        // PNG numbers are stored with the highest byte first: 20000, or 0x4E20, becomes 00 00 4E
        // 20.
        bytes[16 + i] = static_cast<std::uint8_t>(width >> (24 - 8 * i));
        bytes[20 + i] = static_cast<std::uint8_t>(height >> (24 - 8 * i));
    }
    return bytes;
}

// The announced size and the stated format are checked before any pixels are decoded, so a small
// file cannot demand a huge bitmap.
TEST_F(LirsSaveImageTest, APictureAnnouncingAnUndecodableSizeIsRefusedBeforeDecoding)
{
    ASSERT_TRUE(wx.IsOk());
    VLIRS_Processor processor(Write("hugeimages.t6f"), Wide(folder.GetPath()));
    processor.workRoot = WorkRoot();
    const VLIRS_Processor::VPackageStep step = [](VLIRS_Processor& p) {
        struct Case
        {
            const char* what;
            std::vector<std::uint8_t> bytes;
            const wchar_t* name;
        };
        // Both sides of 10001 by 10000 are below the 20000 that passes further down, so that row
        // aims at the area, 100,010,000 pixels. The last two rows hold good pictures whose stated
        // format contradicts their bytes.
        const Case cases[] = {
            // Real pictures, decodable but for their side: only the header check refuses them.
            {"a side of 20001", MakePng(20001, 1), L"image/png"},
            {"a height of 20001", MakePng(1, 20001), L"application/octet-stream"},
            {"20000 by 20000", PngAnnouncing(20000, 20000), L"image/png"},
            {"10001 by 10000", PngAnnouncing(10001, 10000), L"image/png"},
            {"no width", PngAnnouncing(0, 8), L"image/png"},
            {"no height", PngAnnouncing(8, 0), L"image/png"},
            {"a JPEG named as a PNG", MakeJpeg8(16, 16, 3, [](int, int, int) { return std::uint8_t(128); }),
             L"image/png"},
            {"a PNG named as a JPEG", MakePng(16, 16), L"image/jpeg"},
        };
        for (const Case& c : cases)
        {
            SCOPED_TRACE(c.what);
            // A new capture for each row, so exactly one error line is expected each time.
            const VDebugLogCapture log;
            EXPECT_FALSE(p.SaveImage(Picture(c.bytes, c.name), L"huge.jpg"));
            EXPECT_EQ(log.LinesOf(LOG_LEVEL_ERROR),
                      (std::vector<std::wstring>{L"Не удалось прочитать изображение huge.jpg"}));
            // A refused picture must not be listed, since the package would then name a file that
            // was never written.
            EXPECT_TRUE(p.packageFiles.empty());
            EXPECT_FALSE(std::filesystem::exists(std::filesystem::u8path(p.workFolder) / "huge.jpg"));
        }
        // The largest side and area still pass.
        EXPECT_TRUE(p.SaveImage(Picture(MakePng(20000, 1), L"image/png"), L"long.jpg"));
        // Only the accepted picture is listed, after all the refusals before it.
        EXPECT_EQ(p.packageFiles, std::vector<std::wstring>{L"long.jpg"});
        EXPECT_EQ(JpegSize(std::filesystem::u8path(p.workFolder) / "long.jpg"), std::make_pair(20000, 1));
        return false;
    };
    processor.ExportPackage(L"ctr", {step});
}

// Failures at every stage, from unreadable data to a file that cannot be created, leave neither a
// file nor a list entry.
TEST_F(LirsSaveImageTest, APictureThatFailsIsNeitherWrittenNorListed)
{
    ASSERT_TRUE(wx.IsOk());
    VLIRS_Processor processor(Write("badimages.t6f"), Wide(folder.GetPath()));
    processor.workRoot = WorkRoot();
    const VLIRS_Processor::VPackageStep step = [](VLIRS_Processor& p) {
        const VDebugLogCapture log;
        const std::vector<std::uint8_t> garbage = {1, 2, 3, 4, 5, 6, 7, 8};
        std::vector<std::uint8_t> cut = MakePng(64, 48);
        // Keeps the first third of a real PNG, so the data ends too early.
        cut.resize(cut.size() / 3);
        EXPECT_FALSE(p.SaveImage(Picture(garbage, L"image/png"), L"bad_0.jpg"));
        EXPECT_FALSE(p.SaveImage(Picture({}, L"image/jpeg"), L"bad_1.jpg"));
        EXPECT_FALSE(p.SaveImage(Picture(cut, L"image/png"), L"bad_2.jpg"));
        // A file that cannot be made: its folder does not exist.
        EXPECT_FALSE(p.SaveImage(Picture(MakePng(8, 8), L"image/png"), L"missing/bad_3.jpg"));
        EXPECT_TRUE(p.packageFiles.empty());
        const std::filesystem::path work = std::filesystem::u8path(p.workFolder);
        for (const char* name : {"bad_0.jpg", "bad_1.jpg", "bad_2.jpg", "missing/bad_3.jpg"})
            EXPECT_FALSE(std::filesystem::exists(work / name)) << name;
        // One line for each call, in their order. The first three fail on reading and the last on
        // saving, which has its own text.
        EXPECT_EQ(log.LinesOf(LOG_LEVEL_ERROR),
                  (std::vector<std::wstring>{L"Не удалось прочитать изображение bad_0.jpg",
                                             L"Не удалось прочитать изображение bad_1.jpg",
                                             L"Не удалось прочитать изображение bad_2.jpg",
                                             L"Не удалось сохранить изображение missing/bad_3.jpg"}));
        return false;
    };
    processor.ExportPackage(L"ctr", {step});
}

// Messages go to the log as one warning, with caption and text joined by a colon, until a sink is
// set; after that the sink receives the two apart.
TEST_F(LirsProcessorTest, TheMessageSinkReceivesTheBoxesAndTheLogOtherwise)
{
    VLIRS_Processor processor(Write("sink.t6f"), Wide(folder.GetPath()));
    {
        const VDebugLogCapture log;
        processor.ShowMessage(L"Ошибка", L"Не загружен параметр");
        EXPECT_TRUE(log.Has(LOG_LEVEL_WARN, L"Ошибка: Не загружен параметр"));
    }
    std::vector<std::pair<std::wstring, std::wstring>> boxes;
    // The sink refers to boxes, so the list has to outlive every ShowMessage call made through it.
    processor.SetMessageSink([&boxes](const std::wstring& caption, const std::wstring& text) {
        boxes.emplace_back(caption, text);
    });
    processor.ShowMessage(L"Ошибка", L"Не загружен параметр");
    EXPECT_EQ(boxes, (std::vector<std::pair<std::wstring, std::wstring>>{{L"Ошибка", L"Не загружен параметр"}}));
    // No picture function is set at first, and a caller can test for that before calling it.
    EXPECT_FALSE(processor.GetCurvePictureFunction());
    processor.SetCurvePictureFunction([](const boost::shared_ptr<VDataSet>&, std::int32_t, bool, std::size_t) {
        return VCurvePicture();
    });
    EXPECT_TRUE(processor.GetCurvePictureFunction());
}

} // namespace

// A repair section needs kilometre and metre of both ends. With one key missing the call returns
// false and no section is set.
TEST_F(LirsProcessorTest, TheRepairSectionIsSetOnlyFromAllFourKeys)
{
    VLIRS_Processor processor(Write("repair.t6f"), Wide(folder.GetPath()));
    VMultiData store;
    store.SetInt(L"repair.start.km", 712);
    store.SetDouble(L"repair.start.m", 100.1);
    store.SetInt(L"repair.end.km", 714);
    // The metre of the end is still missing.
    EXPECT_FALSE(processor.SetRepairSection(store));
    EXPECT_FALSE(processor.HasRepairSection());

    store.SetDouble(L"repair.end.m", 250.5);
    ASSERT_TRUE(processor.SetRepairSection(store));
    ASSERT_TRUE(processor.HasRepairSection());
    const VLIRS_Section& section = processor.GetRepairSection();
    EXPECT_EQ(section.startKm, 712);
    // Metres are kept in single precision.
    EXPECT_EQ(section.startM, static_cast<double>(100.1f));
    // Shows that the check above means something: 100.1 has no exact binary form, so single
    // precision changes it, while 250.5 passes through exactly.
    EXPECT_NE(section.startM, 100.1);
    EXPECT_EQ(section.endKm, 714);
    EXPECT_EQ(section.endM, 250.5);

    processor.ClearRepairSection();
    EXPECT_FALSE(processor.HasRepairSection());
}

// The ends are put in order by kilometre first and by metre within the same kilometre, whichever
// way round they were given.
TEST_F(LirsProcessorTest, ARepairSectionGivenFromItsFarEndIsKeptFromItsNearEnd)
{
    VLIRS_Processor processor(Write("repair.t6f"), Wide(folder.GetPath()));
    VMultiData store;
    store.SetInt(L"repair.start.km", 714);
    store.SetDouble(L"repair.start.m", 250.5);
    store.SetInt(L"repair.end.km", 712);
    store.SetDouble(L"repair.end.m", 900.25);
    // Each metre moves together with its kilometre: 900.25 stays with 712 although it is larger
    // than 250.5, so the metres are not sorted on their own.
    ASSERT_TRUE(processor.SetRepairSection(store));
    EXPECT_EQ(processor.GetRepairSection().startKm, 712);
    EXPECT_EQ(processor.GetRepairSection().startM, 900.25);
    EXPECT_EQ(processor.GetRepairSection().endKm, 714);
    EXPECT_EQ(processor.GetRepairSection().endM, 250.5);

    // On one kilometre the lower metre comes first.
    store.SetInt(L"repair.start.km", 713);
    store.SetDouble(L"repair.start.m", 600.5);
    store.SetInt(L"repair.end.km", 713);
    store.SetDouble(L"repair.end.m", 100.5);
    // The same store is used again; the four keys now hold 713 at both ends, so the metres 600.5
    // and 100.5 decide.
    ASSERT_TRUE(processor.SetRepairSection(store));
    EXPECT_EQ(processor.GetRepairSection().startKm, 713);
    EXPECT_EQ(processor.GetRepairSection().startM, 100.5);
    EXPECT_EQ(processor.GetRepairSection().endKm, 713);
    EXPECT_EQ(processor.GetRepairSection().endM, 600.5);

    // A section in order stays as it is.
    store.SetDouble(L"repair.start.m", 100.5);
    store.SetDouble(L"repair.end.m", 600.5);
    // The kilometres remain 713 from the step before; only the metres were exchanged, and this
    // time nothing has to be swapped.
    ASSERT_TRUE(processor.SetRepairSection(store));
    EXPECT_EQ(processor.GetRepairSection().startM, 100.5);
    EXPECT_EQ(processor.GetRepairSection().endM, 600.5);
}
