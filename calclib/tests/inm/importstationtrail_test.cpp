#include "calclib/inm/importstationtrail.h"

#include "baselib/core/version.h"
#include "baselib/text/strlib.h"
#include "calclib/dataset/dataset.h"
#include "calclib/history/operationrecord.h"
#include "calclib/parameters/parametercodes.h"
#include "calclib/tests/fixtures/filesizelimit.h"
#include "calclib/tests/fixtures/inmfile.h"
#include "baselib/tests/fixtures/scratchfolder.h"

#include <boost/accumulators/accumulators.hpp>
#include <boost/accumulators/statistics/p_square_quantile.hpp>
#include <boost/accumulators/statistics/stats.hpp>
#include <boost/make_shared.hpp>

#include <gtest/gtest.h>

#include <sys/resource.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <regex>
#include <string>
#include <tuple>
#include <vector>

namespace fs = std::filesystem;

namespace {

constexpr double STEP = 0.25;
constexpr double START = 1000;

// Every gap field of a record without a gap.
void NoGaps(std::size_t, VInmFrame& record)
{
    record.Put<float>(VInmFrame::GAP_LEFT_OFFSET, -1);
    record.Put<float>(VInmFrame::GAP_RIGHT_OFFSET, -1);
    record.Put<float>(VInmFrame::MAG_GAP_LEFT_OFFSET, -1);
    record.Put<float>(VInmFrame::MAG_GAP_RIGHT_OFFSET, -1);
}

// count records from START, STEP apart, without gaps.
VInmTestFile Regular(std::size_t count, double step = STEP)
{
    VInmTestFile file;
    file.AddRun(count, START, step, VInmFrame::FORMAT_VERSION, NoGaps);
    return file;
}

// The P² median estimate of Boost over the steps of the records' coordinates.
double BoostTypicalStep(const std::vector<double>& x)
{
    using namespace boost::accumulators;
    accumulator_set<double, stats<tag::p_square_quantile>> median(quantile_probability = 0.5);
    for (std::size_t i = 1; i < x.size(); ++i)
        median(x[i] - x[i - 1]);
    return p_square_quantile(median);
}

std::vector<double> Coordinates(VInmTestFile& file)
{
    std::vector<double> x;
    for (std::size_t i = 0; i < file.GetRecordCount(); ++i)
        x.push_back(file.Record(i).Get<double>(VInmFrame::COORDINATE_OFFSET));
    return x;
}

class ImportStationTrailTest : public ::testing::Test
{
protected:
    ImportStationTrailTest()
    {
        params.RoadCode = L"17";
        params.StationCode = L"123";
        params.StationName = L"Альфа";
        params.ParkName = L"Парк А";
        params.WayCode = L"4";
        params.SourceFile.SetPath((source / "ride.inm").wstring());
        params.TargetFile.SetPath((target / "St123_4_x.r6f").wstring());
    }

    std::wstring Import(const VInmTestFile& file, const std::wstring& car = L"")
    {
        file.Write(source / "ride.inm");
        return ImportStationTrail(params, car);
    }

    // The names in the target folder.
    std::vector<std::string> TargetNames() const
    {
        std::vector<std::string> names;
        for (const fs::directory_entry& entry : fs::directory_iterator(target.GetPath()))
            names.push_back(entry.path().filename().string());
        return names;
    }

    // The trip written, open for reading.
    boost::shared_ptr<VDataSet> Trip()
    {
        auto trip = boost::make_shared<VDataSet>();
        EXPECT_TRUE(trip->Open(params.TargetFile, 1)) << trip->GetLastError();
        return trip;
    }

    std::vector<double> TripCoordinates()
    {
        auto trip = Trip();
        EXPECT_TRUE(trip->Load(ABS_COORD));
        const auto values = trip->GetAbsCoord().GetValues();
        return std::vector<double>(values.begin(), values.end());
    }

    VScratchFolder source;
    VScratchFolder target;
    VImportStationTrailParams params;
};

} // namespace

TEST_F(ImportStationTrailTest, AFileOfFewerThanAHundredRecordsIsRefused)
{
    EXPECT_EQ(Import(Regular(99).AddTail(std::string(511, '\x01'))), L"Число кадров в файле меньше 100");
    EXPECT_TRUE(TargetNames().empty());
    // The hundredth whole record is enough, whatever follows it.
    EXPECT_EQ(Import(Regular(100).AddTail(std::string(511, '\x01'))), L"");
    EXPECT_EQ(TripCoordinates().size(), 99u);
    EXPECT_EQ(fs::file_size(source / "ride.inm"), 51200u + 511u);
}

TEST_F(ImportStationTrailTest, AMissingFileIsNotAvailable)
{
    params.SourceFile.SetPath((source / "none.inm").wstring());
    EXPECT_EQ(ImportStationTrail(params, L""), L"Файл не доступен");
    EXPECT_TRUE(TargetNames().empty());
}

// A file too large for the address space left opens but cannot be mapped.
TEST_F(ImportStationTrailTest, AFileThatCannotBeMappedIsNotAvailable)
{
    const fs::path path = source / "ride.inm";
    Regular(100).Write(path);
    constexpr std::uintmax_t SIZE = std::uintmax_t(8) << 30;
    fs::resize_file(path, SIZE);
    rlimit saved{};
    ASSERT_EQ(::getrlimit(RLIMIT_AS, &saved), 0);
    std::ifstream statm("/proc/self/statm");
    std::uint64_t pages = 0;
    statm >> pages;
    rlimit limited = saved;
    limited.rlim_cur = pages * 4096 + (std::uint64_t(1) << 30);
    ASSERT_EQ(::setrlimit(RLIMIT_AS, &limited), 0);
    const std::wstring result = ImportStationTrail(params, L"");
    ::setrlimit(RLIMIT_AS, &saved);
    EXPECT_EQ(result, L"Файл не доступен");
    EXPECT_TRUE(TargetNames().empty());
}

TEST_F(ImportStationTrailTest, AConstantCoordinateHasNoMeasurements)
{
    EXPECT_EQ(Import(Regular(150, 0)), L"Файл не содержит корректных измерений");
    EXPECT_TRUE(TargetNames().empty());
}

// Record 0 has no step and never enters the trip; the records after it are kept in order.
TEST_F(ImportStationTrailTest, ARegularFileKeepsEveryRecordButTheFirst)
{
    VInmTestFile file = Regular(120);
    for (std::size_t i = 0; i < file.GetRecordCount(); ++i)
        file.Record(i).Put<float>(8, 1500.0f + i);
    EXPECT_EQ(Import(file, L"0815"), L"");
    EXPECT_EQ(TargetNames(), std::vector<std::string>{"St123_4_x.r6f"});
    auto trip = Trip();
    ASSERT_TRUE(trip->Load(ABS_COORD));
    ASSERT_TRUE(trip->Load(WIDTH));
    ASSERT_EQ(trip->GetAbsCoord().GetCount(), 119u);
    EXPECT_EQ(trip->GetAbsCoord().GetItem(0), 1000.25);
    EXPECT_EQ(trip->GetAbsCoord().GetItem(118), 1029.75);
    EXPECT_EQ(trip->GetParameter(WIDTH).GetItem(0), 1501.0f);
    EXPECT_EQ(trip->GetParameter(WIDTH).GetItem(118), 1619.0f);
    EXPECT_EQ(trip->GetMoveDirection(), 1);
    EXPECT_TRUE(trip->IsStation());
    EXPECT_EQ(trip->GetStationCode(), L"123");
    EXPECT_EQ(trip->GetWayCode(), L"4");
    EXPECT_EQ(trip->GetHeader().GetPeregon(), L"Парк А");
    EXPECT_EQ(trip->GetDataSource(), L"ride.inm");
    EXPECT_EQ(trip->GetCarNumber(), L"0815");
}

TEST_F(ImportStationTrailTest, TheTripDateIsTheSourcesLastWrite)
{
    const fs::path path = source / "ride.inm";
    Regular(100).Write(path);
    // 2023-11-14 22:13:20 UTC.
    const auto when = std::chrono::file_clock::from_sys(std::chrono::sys_seconds(std::chrono::seconds(1700000000)));
    fs::last_write_time(path, when);
    ASSERT_EQ(ImportStationTrail(params, L""), L"");
    VTime expected;
    expected.SetTimeT(1700000000);
    EXPECT_EQ(Trip()->GetHeader().GetTripDate().ToWStringRu(2), expected.ToWStringRu(2));
}

TEST_F(ImportStationTrailTest, ADecreasingFileIsReadBackwards)
{
    VInmTestFile file;
    file.AddRun(110, 2000, -STEP, VInmFrame::FORMAT_VERSION, [](std::size_t i, VInmFrame& record) {
        NoGaps(i, record);
        record.Put<float>(24, 0.5f + i);
        record.Put<float>(12, 3.0f + i);
    });
    EXPECT_EQ(Import(file), L"");
    auto trip = Trip();
    ASSERT_TRUE(trip->Load(ABS_COORD));
    ASSERT_TRUE(trip->Load(GRADIENT));
    ASSERT_TRUE(trip->Load(LEVEL));
    const VTemplateParameter<double>& x = trip->GetAbsCoord();
    ASSERT_EQ(x.GetCount(), 109u);
    // The last record first; record 0 (2000 m) is not in the trip.
    EXPECT_EQ(x.GetItem(0), 2000 - 109 * STEP);
    EXPECT_EQ(x.GetItem(108), 2000 - STEP);
    for (std::size_t j = 1; j < x.GetCount(); ++j)
        ASSERT_EQ(x.GetItem(j) - x.GetItem(j - 1), STEP) << j;
    EXPECT_EQ(trip->GetParameter(LEVEL).GetItem(0), 112.0f);
    EXPECT_EQ(trip->GetParameter(LEVEL).GetItem(108), 4.0f);
    EXPECT_EQ(trip->GetParameter(GRADIENT).GetItem(0), -109.5f);
    EXPECT_EQ(trip->GetParameter(GRADIENT).GetItem(108), -1.5f);
    EXPECT_EQ(trip->GetMoveDirection(), -1);
}

// Record a+1 lies 5 steps beyond a, and the records go on regularly from there.
TEST_F(ImportStationTrailTest, AJumpDropsTheRecordAfterIt)
{
    VInmTestFile file = Regular(130);
    for (std::size_t i = 41; i < file.GetRecordCount(); ++i)
        file.Record(i).Put<double>(0, START + (i + 4) * STEP);
    // The jump lies above four times the estimate, the regular steps within its bounds.
    const double typical = BoostTypicalStep(Coordinates(file));
    ASSERT_GT(5 * STEP, 4 * typical);
    ASSERT_GE(STEP, 0.25 * typical);
    ASSERT_LE(STEP, 4 * typical);
    EXPECT_EQ(Import(file), L"Участки с некорректной координатой (часть измерений пропущена)\n40 - 42\n");
    const std::vector<double> x = TripCoordinates();
    ASSERT_EQ(x.size(), 128u);
    EXPECT_EQ(x[38], START + 39 * STEP);
    EXPECT_EQ(x[39], START + 40 * STEP);
    EXPECT_EQ(x[40], START + 46 * STEP);
}

// Record a+1 alone is off: its step and the step back from it are both dropped.
TEST_F(ImportStationTrailTest, ASpikeDropsTwoRecords)
{
    VInmTestFile file = Regular(130);
    file.Record(61).Put<double>(0, START + 80 * STEP);
    file.Record(101).Put<double>(0, START);
    EXPECT_EQ(Import(file),
              L"Участки с некорректной координатой (часть измерений пропущена)\n60 - 63\n100 - 103\n");
    EXPECT_EQ(TripCoordinates().size(), 129u - 4u);
}

// Coordinates no ride can have (beyond 3e7 m) would take the default kms without end: refused.
TEST_F(ImportStationTrailTest, CoordinatesOfNoRideAreRefused)
{
    VInmTestFile file;
    file.AddRun(120, 4e7, 0.25, VInmFrame::FORMAT_VERSION, NoGaps);
    EXPECT_EQ(Import(file), L"Файл не содержит корректных измерений");
    EXPECT_TRUE(TargetNames().empty());
}

// A record without a coordinate (not a number) has no step: it is dropped with the record after
// it, and the other steps still make the typical step, also when it is among the first steps,
// which the estimate starts from.
TEST_F(ImportStationTrailTest, ARecordWithoutACoordinateIsDropped)
{
    VInmTestFile file = Regular(130);
    file.Record(2).Put<double>(0, std::nan(""));
    file.Record(50).Put<double>(0, std::nan(""));
    EXPECT_EQ(Import(file), L"Участки с некорректной координатой (часть измерений пропущена)\n1 - 4\n49 - 52\n");
    EXPECT_EQ(TripCoordinates().size(), 125u);
}

// Drops before the first and after the last kept record are not stretches between kept ones.
TEST_F(ImportStationTrailTest, DropsAtTheEndsAreNotReported)
{
    VInmTestFile file = Regular(130);
    // Record 1 lies 3 m ahead: its step and the step back from it are dropped; the last record
    // steps back.
    file.Record(1).Put<double>(0, START + STEP + 3);
    file.Record(129).Put<double>(0, START + 127 * STEP);
    const double typical = BoostTypicalStep(Coordinates(file));
    ASSERT_GT(STEP + 3, 4 * typical);
    ASSERT_GE(STEP, 0.25 * typical);
    ASSERT_LE(STEP, 4 * typical);
    EXPECT_EQ(Import(file), L"");
    const std::vector<double> x = TripCoordinates();
    ASSERT_EQ(x.size(), 126u);
    EXPECT_EQ(x.front(), START + 3 * STEP);
    EXPECT_EQ(x.back(), START + 128 * STEP);
}

// The coordinate steps forward, jumps 100 m back among dropped records and steps forward again:
// the first kept coordinate lies above the last, and the coordinates are mirrored.
TEST_F(ImportStationTrailTest, ABackwardJumpMirrorsTheCoordinates)
{
    VInmTestFile file;
    file.AddRun(80, 1000, STEP, VInmFrame::FORMAT_VERSION, NoGaps);
    file.AddRun(40, 900, STEP, VInmFrame::FORMAT_VERSION, NoGaps);
    EXPECT_EQ(Import(file), L"Участки с некорректной координатой (часть измерений пропущена)\n79 - 81\n");
    auto trip = Trip();
    const std::vector<double> x = TripCoordinates();
    ASSERT_EQ(x.size(), 118u);
    // c0 = 1000.25, clast = 909.75: every c becomes 1910 - c.
    EXPECT_EQ(x[0], 909.75);
    EXPECT_EQ(x[78], 1910 - 1019.75);
    EXPECT_EQ(x[79], 1910 - 900.25);
    EXPECT_EQ(x[117], 1000.25);
    EXPECT_EQ(trip->GetMoveDirection(), 1);
}

// Steps that vary, so that the estimate of the median is not the median itself; the step at
// record 90 lies between four times the one and four times the other, and the estimate decides.
TEST_F(ImportStationTrailTest, TheBoundsAreOfTheEstimatedMedian)
{
    const double pattern[] = {0.20, 0.22, 0.40, 0.24, 0.45, 0.26, 0.50, 0.28, 0.47};
    constexpr std::size_t JUMP_AT = 90;
    const auto coordinates = [&](double jump) {
        std::vector<double> x = {START};
        for (std::size_t i = 1; i < 150; ++i)
            x.push_back(x.back() + (i == JUMP_AT ? jump : pattern[i % std::size(pattern)]));
        return x;
    };
    const auto exactMedian = [](const std::vector<double>& x) {
        std::vector<double> steps;
        for (std::size_t i = 1; i < x.size(); ++i)
            steps.push_back(x[i] - x[i - 1]);
        std::nth_element(steps.begin(), steps.begin() + steps.size() / 2, steps.end());
        return steps[steps.size() / 2];
    };
    double jump = 0;
    double typical = 0;
    double median = 0;
    for (double j = 1.0; j < 3.0 && jump == 0; j += 0.001)
    {
        const std::vector<double> x = coordinates(j);
        typical = BoostTypicalStep(x);
        median = exactMedian(x);
        if ((j <= 4 * median) != (j <= 4 * typical))
            jump = j;
    }
    ASSERT_NE(jump, 0) << "the estimate " << typical << " does not differ from the median " << median;
    VInmTestFile file;
    for (double coordinate : coordinates(jump))
    {
        VInmFrame record = InmRecord(coordinate);
        NoGaps(0, record);
        file.Add(record);
    }
    const std::wstring dropped = L"Участки с некорректной координатой (часть измерений пропущена)\n89 - 91\n";
    EXPECT_EQ(Import(file), jump <= 4 * typical ? L"" : dropped)
        << "jump " << jump << ", median " << median << ", estimate " << typical;
}

TEST_F(ImportStationTrailTest, TheMarksGapsAndCorruptWordsGoIntoTheTrip)
{
    VInmTestFile file = Regular(110);
    const auto record = [&](std::size_t i) -> VInmFrame& { return file.Record(i); };
    record(5).Put<std::uint16_t>(36, 0x0102);
    record(5).Put<std::uint16_t>(125, 0x0304);
    // Bit 2 of the mark word: the bridge (flag 1); the high byte's bit 7 (bit 15): flag 13.
    record(7).Put<std::uint8_t>(60, 0x04);
    record(8).Put<std::uint8_t>(127, 0x80);
    // Bits 6 and 5 of the high byte: the magnetic gap marks, no operator mark.
    record(9).Put<std::uint8_t>(127, 0x40);
    record(10).Put<std::uint8_t>(127, 0x20);
    record(11).Put<std::uint8_t>(127, 0x60);
    // A left gap of 7 mm over records 20 and 21, 8 mm at 22; 3 mm at 30 of the right magnetic one.
    record(20).Put<float>(77, 7);
    record(21).Put<float>(77, 7);
    record(22).Put<float>(77, 8);
    record(30).Put<float>(438, 3);
    record(40).Put<std::uint32_t>(486, 4000000000u);
    record(40).Put<std::uint16_t>(400, 5);
    record(40).Put<double>(402, 0.97);
    record(40).Put<double>(426, 43200.5);
    ASSERT_EQ(Import(file), L"");

    auto trip = Trip();
    ASSERT_TRUE(trip->Load(CORRUPT_BLOCK));
    EXPECT_EQ(trip->GetCorruptBlock(CORRUPT_BLOCK).GetItem(4), 0x03040102u);
    EXPECT_EQ(trip->GetCorruptBlock(CORRUPT_BLOCK).GetItem(5), 0u);
    ASSERT_TRUE(trip->Load(DPP));
    EXPECT_EQ(trip->GetUlongParameter(DPP).GetItem(39), 4000000000u);
    ASSERT_TRUE(trip->Load(GPS_STATUS));
    EXPECT_EQ(trip->GetUshortParameter(GPS_STATUS).GetItem(39), 5u);
    ASSERT_TRUE(trip->Load(GPS_LATITUDE));
    EXPECT_EQ(trip->GetDoubleParameter(GPS_LATITUDE).GetItem(39), 0.97);
    ASSERT_TRUE(trip->Load(GPS_TIME));
    EXPECT_EQ(trip->GetDoubleParameter(GPS_TIME).GetItem(39), 43200.5);

    ASSERT_TRUE(trip->Load(OP_MARKS));
    const VOpMarkList& marks = trip->GetOpMarks();
    ASSERT_EQ(marks.GetCount(), 2u);
    EXPECT_EQ(marks.GetItem(0).frameIndex, 6u);
    EXPECT_TRUE(marks.GetItem(0).flags[1]);
    EXPECT_EQ(std::count(marks.GetItem(0).flags.begin(), marks.GetItem(0).flags.end(), true), 1);
    EXPECT_EQ(marks.GetItem(1).frameIndex, 7u);
    EXPECT_TRUE(marks.GetItem(1).flags[13]);
    EXPECT_EQ(std::count(marks.GetItem(1).flags.begin(), marks.GetItem(1).flags.end(), true), 1);

    ASSERT_TRUE(trip->Load(MAG_ZAZOR));
    const VMagZazorList& magnetic = trip->GetMagZazors();
    ASSERT_EQ(magnetic.GetCount(), 3u);
    EXPECT_EQ(magnetic.GetItem(0).frameIndex, 8u);
    EXPECT_TRUE(magnetic.GetItem(0).first);
    EXPECT_FALSE(magnetic.GetItem(0).second);
    EXPECT_EQ(magnetic.GetItem(1).frameIndex, 9u);
    EXPECT_FALSE(magnetic.GetItem(1).first);
    EXPECT_TRUE(magnetic.GetItem(1).second);
    EXPECT_EQ(magnetic.GetItem(2).frameIndex, 10u);
    EXPECT_TRUE(magnetic.GetItem(2).first);
    EXPECT_TRUE(magnetic.GetItem(2).second);

    ASSERT_TRUE(trip->Load(ZAZOR_LEFT));
    const VZazorList& left = trip->GetZazorList(ZAZOR_LEFT);
    ASSERT_EQ(left.GetCount(), 2u);
    EXPECT_EQ(left.GetItem(0).frameIndex, 19u);
    EXPECT_EQ(left.GetItem(0).value, 7.0f);
    EXPECT_EQ(left.GetItem(1).frameIndex, 21u);
    EXPECT_EQ(left.GetItem(1).value, 8.0f);
    EXPECT_EQ(left.GetFrameCount(), 109u);
    ASSERT_TRUE(trip->Load(MAG_ZAZOR_RIGHT));
    const VZazorList& magneticRight = trip->GetZazorList(MAG_ZAZOR_RIGHT);
    ASSERT_EQ(magneticRight.GetCount(), 1u);
    EXPECT_EQ(magneticRight.GetItem(0).frameIndex, 29u);
    EXPECT_EQ(magneticRight.GetItem(0).value, 3.0f);
    for (std::int32_t code : {ZAZOR_RIGHT, MAG_ZAZOR_LEFT})
    {
        ASSERT_TRUE(trip->FileHasParameter(code)) << code;
        ASSERT_TRUE(trip->Load(code)) << code;
        EXPECT_EQ(trip->GetZazorList(code).GetCount(), 0u) << code;
    }
}

TEST_F(ImportStationTrailTest, TheTripHasDefaultAprinfoAndItsCreationRecord)
{
    ASSERT_EQ(Import(Regular(9000)), L"");
    auto trip = Trip();
    // 1000.25 to 3249.75: kms 0 and 1 of 1000 m and km 2 of 249.5 m, 40 km/h.
    const VAprinfo& aprinfo = trip->GetStoredAprinfo();
    const std::vector<VAprinfoKmRecord> kms = aprinfo.GetSectionKmList();
    ASSERT_EQ(kms.size(), 3u);
    EXPECT_EQ(kms[0].km, 0);
    EXPECT_EQ(kms[0].base, 1000.25);
    EXPECT_EQ(kms[1].km, 1);
    EXPECT_EQ(kms[1].base, 2000.25);
    EXPECT_EQ(kms[2].km, 2);
    EXPECT_EQ(kms[2].end, 3249.75);
    EXPECT_EQ(kms[2].len, 249.5f);
    EXPECT_EQ(aprinfo.GetSpeeds(2000).GetSpeed(VSpeedCategory(0)), 40);
    EXPECT_EQ(aprinfo.GetSpeeds(2000).GetSpeed(VSpeedCategory(1)), 40);
    EXPECT_EQ(aprinfo.GetSpeeds(2000).GetSpeed(VSpeedCategory(2)), 40);

    VHistory& history = trip->GetHistory();
    ASSERT_TRUE(history.Load(trip->GetFile()));
    ASSERT_EQ(history.GetCount(), 1u);
    EXPECT_EQ(history.GetItem(0).code, OPERATION_FILE_CREATED);
    const std::wstring prefix = L"Файл создан в программе Следикс " + GetVersionWithBuild() + L" ";
    const std::wstring text = history.GetItem(0).text;
    ASSERT_EQ(text.substr(0, prefix.size()), prefix);
    EXPECT_TRUE(std::regex_match(WStringToUtf8(text.substr(prefix.size())),
                                 std::regex("[0-3][0-9]\\.[01][0-9]\\.20[0-9][0-9] [0-2][0-9]:[0-5][0-9]:[0-5][0-9]")))
        << WStringToUtf8(text);
}

// The disk fills while the trip is written: neither the trip file nor its temporary is left.
TEST_F(ImportStationTrailTest, AFailedSaveLeavesNoFile)
{
    Regular(2000).Write(source / "ride.inm");
    std::wstring result;
    {
        const VFileSizeLimit limit(16384);
        result = ImportStationTrail(params, L"");
    }
    EXPECT_NE(result, L"");
    EXPECT_EQ(result.find(L"Участки"), std::wstring::npos);
    EXPECT_TRUE(TargetNames().empty());
}

TEST_F(ImportStationTrailTest, AnExistingTargetFolderIsNeeded)
{
    params.TargetFile.SetPath((target / "none" / "St123_4_x.r6f").wstring());
    EXPECT_EQ(Import(Regular(100)), L"Не удалось создать файл (" + params.TargetFile.GetPath() + L")");
    EXPECT_TRUE(TargetNames().empty());
}
