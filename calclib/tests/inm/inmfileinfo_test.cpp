/*
 * Builds small record files on disk, loads them and compares the state, the bounds and the text
 * rows that the file information reports. The WriteFile helper gives each file a fixed time, so
 * that the rows with times can be predicted. Load is checked as a whole; Open, FindBounds and
 * CollectStatistics are also called one by one where the file must change between them. After a
 * failure the table ends with a row that names the reason, behind the rows gathered so far. The
 * sample statistics, the satellite text and the HTML page have tests of their own.
 */
#include "calclib/inm/inmfileinfo.h"

#include "baselib/tests/fixtures/filebytes.h"
#include "baselib/text/strlib.h"
#include "calclib/tests/fixtures/htmltables.h"
#include "calclib/tests/fixtures/inmfile.h"
#include "baselib/tests/fixtures/scratchfolder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <ctime>
#include <filesystem>
#include <limits>
#include <sstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

// A file time the tests set, and its local texts worked out by the C library.
constexpr std::time_t FILE_TIME = 1650000000;

std::wstring RuTime(std::time_t time)
{
    return LocalTimeText(time, "%d.%m.%Y %H:%M:%S");
}

std::wstring IsoTime(std::time_t time)
{
    return LocalTimeText(time, "%Y-%m-%d %H:%M:%S");
}

void SetFileTime(const fs::path& path, std::time_t time)
{
    // The file clock may have another epoch, so the distance from now is carried over instead of
    // the time itself. The system clock is read first: the delay between the two readings then
    // moves the result slightly past the whole second, and dropping the fraction still gives that
    // second. Read the other way round, it could fall into the second before.
    const auto since = std::chrono::system_clock::from_time_t(time) - std::chrono::system_clock::now();
    fs::last_write_time(path, fs::file_time_type::clock::now() + since);
}

// Writes the table in its plain form and cuts it at the line feeds, one element for each row. A
// line feed after the last row adds no empty element, because getline then finds nothing more to
// read.
std::vector<std::wstring> TableLines(const VInmFileInfo& info)
{
    std::wostringstream out;
    info.WriteTable(false, out);
    std::vector<std::wstring> lines;
    std::wistringstream in(out.str());
    for (std::wstring line; std::getline(in, line);)
        lines.push_back(line);
    return lines;
}

std::wstring PathText(const fs::path& path)
{
    return Utf8ToWString(path.string());
}

class InmFileInfoTest : public ::testing::Test
{
  protected:
    fs::path WriteFile(const VInmTestFile& file, const std::string& name = "a.inm")
    {
        const fs::path path = file.Write(folder / name);
        // The time is set after the write, since writing changes it.
        SetFileTime(path, FILE_TIME);
        return path;
    }

    VScratchFolder folder;
};

TEST_F(InmFileInfoTest, AMissingFileGivesItsNameAndTheStatFailureOnly)
{
    const fs::path path = folder / "none.inm";
    VInmFileInfo info;
    EXPECT_FALSE(info.Load(PathText(path)));
    EXPECT_EQ(info.GetState(), VInmFileInfo::STATE_MISSING);
    EXPECT_EQ(TableLines(info),
              (std::vector<std::wstring>{L"Имя файла " + PathText(path), L"Невозможно выполнить stat() для файла"}));
}

TEST_F(InmFileInfoTest, AFileWithoutAValidCoordinateStopsAfterTheFileRows)
{
    VInmTestFile file;
    // Four coordinates that do not count: zero, 20000000, a negative one, and eight bytes 0xFF,
    // which make a NaN. The records are 512 bytes each, hence 2048 bytes and four frames in the
    // rows below.
    file.Add(InmRecord(0)).Add(InmRecord(20000000)).Add(InmRecord(-5)).Add(InmFilledRecord(0xFF));
    const fs::path path = WriteFile(file);
    VInmFileInfo info;
    EXPECT_FALSE(info.Load(PathText(path)));
    EXPECT_EQ(info.GetState(), VInmFileInfo::STATE_BAD_RECORD);
    EXPECT_FALSE(info.IsOpen());
    EXPECT_EQ(TableLines(info),
              (std::vector<std::wstring>{L"Имя файла " + PathText(path), L"Размер файла: 2048 байт (0 МБ)",
                                         L"Всего кадров в файле 4", L"Время создания файла " + RuTime(FILE_TIME),
                                         L"Невозможно прочитать запись из файла"}));
}

TEST_F(InmFileInfoTest, AFolderIsAFileThatCannotBeRead)
{
    const fs::path path = folder / "folder.inm";
    // A folder passes stat(), so the rows of name, size, count and time come first and the failure
    // is the fifth. Only that one is compared, as the size of a folder depends on the file system.
    fs::create_directory(path);
    VInmFileInfo info;
    EXPECT_FALSE(info.Load(PathText(path)));
    EXPECT_EQ(info.GetState(), VInmFileInfo::STATE_NOT_READABLE);
    const std::vector<std::wstring> lines = TableLines(info);
    ASSERT_EQ(lines.size(), 5u);
    EXPECT_EQ(lines[4], L"Невозможно открыть файл на чтение");
}

TEST_F(InmFileInfoTest, BoundsAndSatelliteDataAreSearchedFarFromEachOther)
{
    // Valid records 300 to 550 only; the start's satellite data is searched from the first valid
    // record on, the end's from the last one back, both beyond the valid records too.
    struct VCase
    {
        // The records that carry satellite data. The time in each is its own index, so the
        // expected times tell which record was found, with 0 for none.
        std::vector<std::size_t> gnss;
        std::int32_t firstTime, lastTime;
    };
    const VCase cases[] = {
        {{100, 600}, 600, 100},
        {{100}, 0, 100},
        {{400}, 400, 400},
        {{600}, 600, 0},
        {{}, 0, 0},
    };
    for (const VCase& c : cases)
    {
        VInmTestFile file;
        file.AddRun(700, 0, 0, 9, [&](std::size_t index, VInmFrame& record) {
            if (index >= 300 && index <= 550)
                record.Put<double>(VInmFrame::COORDINATE_OFFSET, double(index));
            if (std::find(c.gnss.begin(), c.gnss.end(), index) != c.gnss.end())
            {
                record.Put<double>(402, 0.5);
                record.Put<double>(410, 0.5);
                record.Put<double>(426, double(index));
            }
        });
        VInmFileInfo info;
        ASSERT_TRUE(info.Load(PathText(WriteFile(file))));
        EXPECT_EQ(info.GetFirst().index, 300u);
        EXPECT_EQ(info.GetLast().index, 550u);
        EXPECT_EQ(info.GetFirst().gnssTime, c.firstTime) << c.gnss.size();
        EXPECT_EQ(info.GetLast().gnssTime, c.lastTime) << c.gnss.size();
        // Both bounds are counted in: 550 - 300 + 1 = 251 samples.
        EXPECT_EQ(info.GetStatistics(VInmFileInfo::SAMPLE_SPEED).samples.size(), 251u);
    }
}

TEST_F(InmFileInfoTest, AFileCutShortWhileReadIsARecordThatCannotBeRead)
{
    VInmTestFile file;
    file.AddRun(3000, 1, 1);
    const fs::path path = WriteFile(file);
    VInmFileInfo info;
    // The steps of loading are called one by one so that the file can shrink between them: the
    // bounds are found over all 3000 records, then only 2000 whole records and 100 bytes of the
    // next remain. The pass over the records fails on the way to index 2999, closes the file and
    // leaves the statistics unready.
    ASSERT_TRUE(info.Open(VFileName(PathText(path))));
    ASSERT_TRUE(info.FindBounds());
    EXPECT_EQ(info.GetLast().index, 2999u);
    fs::resize_file(path, 2000 * 512 + 100);
    EXPECT_FALSE(info.CollectStatistics());
    EXPECT_EQ(info.GetState(), VInmFileInfo::STATE_BAD_RECORD);
    EXPECT_FALSE(info.IsOpen());
    EXPECT_FALSE(info.IsStatisticsReady());
    EXPECT_EQ(TableLines(info).back(), L"Невозможно прочитать запись из файла");
}

TEST_F(InmFileInfoTest, TheLastVersionIsThatOfTheLastValidRecord)
{
    struct VCase
    {
        const char* name;
        VInmTestFile file;
        std::uint32_t version;
    };
    std::vector<VCase> cases;
    // A file without records, or without a valid one, is no failure: the search succeeds and the
    // version is 0. An info with no open file gives false, as checked at the end.
    cases.push_back({"empty", VInmTestFile(), 0});
    cases.push_back({"one run", VInmTestFile().AddRun(3, 100, 1, 5), 5});
    // Records without a valid coordinate after the last valid one are passed over.
    cases.push_back({"invalid tail",
                     VInmTestFile().AddRun(2, 100, 1, 9).Add(InmRecord(0, 3)).Add(InmFilledRecord(0x00)), 9});
    cases.push_back({"versions change", VInmTestFile().AddRun(2, 100, 1, 2).AddRun(600, 200, 1, 6), 6});
    cases.push_back({"no valid record", VInmTestFile().Add(InmRecord(0, 4)).Add(InmRecord(25000000, 4)), 0});
    // The whole word comes back here, top bit included: 0x8003 is 32771, not 3.
    cases.push_back({"flagged word", VInmTestFile().Add(InmRecord(100, 0x8003)), 0x8003});
    for (const VCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        VInmFileInfo info;
        ASSERT_TRUE(info.Open(VFileName(PathText(WriteFile(c.file)))));
        EXPECT_TRUE(info.FindLastVersion());
        EXPECT_EQ(info.GetVersion(), c.version);
        EXPECT_TRUE(info.IsOpen());
    }
    VInmFileInfo closed;
    EXPECT_FALSE(closed.FindLastVersion());
}

TEST_F(InmFileInfoTest, BytesAfterTheLastWholeRecordAreIgnored)
{
    // The tail holds a valid coordinate that a record would carry at its start.
    const VInmFrame inTail = InmRecord(5000);
    // One byte short of a record: 99 * 512 + 511 = 51199 bytes hold only 99 whole records. Were
    // the tail counted, the last coordinate would be 5000 and not 1000 + 0.25 * 98 = 1024.5.
    const std::string tail(reinterpret_cast<const char*>(inTail.GetBytes()), 511);
    struct VCase
    {
        std::size_t records;
        std::uint64_t frames;
        std::int64_t size;
    };
    for (const VCase& c : {VCase{100, 100, 51200}, VCase{99, 99, 51199}})
    {
        VInmTestFile file;
        file.AddRun(c.records, 1000, 0.25);
        if (c.records == 99)
            file.AddTail(tail);
        const fs::path path = WriteFile(file);
        VInmFileInfo info;
        ASSERT_TRUE(info.Load(PathText(path))) << c.size;
        EXPECT_EQ(info.GetFileStamp().size, c.size);
        EXPECT_EQ(info.GetFrameCount(), c.frames);
        EXPECT_EQ(info.GetLast().index, c.frames - 1);
        EXPECT_DOUBLE_EQ(info.GetLast().coordinate, 1000 + 0.25 * double(c.frames - 1));
    }
}

TEST_F(InmFileInfoTest, ARideTimeBeforeTwoThousandOneIsTheFilesWriteTime)
{
    struct VCase
    {
        std::uint32_t stamp;
        std::int64_t rideTime;
    };
    // The limit itself is accepted: 1000000000 is taken as the ride time, while one second less
    // falls back to the write time. The stamp is stored in two halves, for example 1000000000 =
    // 15258 * 65536 + 51712.
    for (const VCase& c : {VCase{999999999, FILE_TIME}, VCase{1000000000, 1000000000}, VCase{0, FILE_TIME}})
    {
        VInmTestFile file;
        file.AddRun(3, 1000, 0.25, 9,
                    [&](std::size_t, VInmFrame& record)
                    {
                        record.Put<std::uint16_t>(VInmFrame::TIME_LOW_OFFSET, std::uint16_t(c.stamp & 0xFFFF));
                        record.Put<std::uint16_t>(VInmFrame::TIME_HIGH_OFFSET, std::uint16_t(c.stamp >> 16));
                    });
        // After the last valid record: not read for the ride time.
        VInmFrame beyond = InmRecord(0, 9);
        // 30000 * 65536 is 1966080000, above the limit, so this stamp would show in the ride time
        // if the record were read for it.
        beyond.Put<std::uint16_t>(VInmFrame::TIME_HIGH_OFFSET, 30000);
        file.Add(beyond);
        VInmFileInfo info;
        ASSERT_TRUE(info.Load(PathText(WriteFile(file))));
        EXPECT_EQ(info.GetRideTime(), c.rideTime) << c.stamp;
        const std::vector<std::wstring> lines = TableLines(info);
        EXPECT_EQ(lines.at(5), L"Время проезда " + RuTime(c.rideTime) + L" [" + std::to_wstring(c.rideTime) + L"]");
    }
}

TEST_F(InmFileInfoTest, TheTableOfAFileWithEveryRow)
{
    struct VRecord
    {
        double coordinate;
        std::uint32_t dpp, sysCoord, timeBase;
        float width, front, back, profile, speed;
        std::int32_t wearDpp;
        double latitude, longitude, altitude, gnssTime;
    };
    // The first and the last record lack a valid coordinate yet carry satellite data, which would
    // show up if the start were searched backwards or the end forwards. The valid records 1 to 4
    // are filled unevenly, so that the rows tell which of them were used: satellite data is only
    // in 2 and 3, the wear odometer only in 1 and 3, the system coordinate and the time base only
    // in 1 and 4.
    const VRecord records[] = {
        {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0.7, 0.7, 1, 1},
        {1000.0, 500, 7000, 1700000000, 1520, 1521, 1519, 1500, 60, 490, 0, 0, 0, 0},
        {1000.25, 501, 0, 0, 1522, 1523, 1517, 1300, 62, 0, 0.5, 0.25, 100, 3600.9},
        {1000.5, 502, 0, 0, 1524, 1525, 1515, 1510, 64, 495, 0.5, 0.25, 101, 3610},
        {1000.75, 504, 7009, 1700000030, 1526, 1527, 1513, 1520, 66, 0, 0, 0, 0, 0},
        {25000000, 999, 999, 999, 1, 1, 1, 1, 1, 1, 0.7, 0.7, 1, 1},
    };
    VInmTestFile file;
    for (const VRecord& r : records)
    {
        VInmFrame record = InmRecord(r.coordinate, 9);
        record.Put<std::uint32_t>(VInmFrame::DPP_OFFSET, r.dpp);
        record.Put<std::uint32_t>(482, r.sysCoord);
        record.Put<std::uint32_t>(VInmFrame::RIDE_TIME_OFFSET, r.timeBase);
        record.Put<float>(8, r.width);
        record.Put<float>(69, r.front);
        record.Put<float>(40, r.back);
        record.Put<float>(454, r.profile);
        record.Put<float>(61, r.speed);
        record.Put<std::int32_t>(268, r.wearDpp);
        record.Put<double>(402, r.latitude);
        record.Put<double>(410, r.longitude);
        record.Put<double>(418, r.altitude);
        record.Put<double>(426, r.gnssTime);
        // 1700000100 = 0x6553 * 65536 + 0xF164
        record.Put<std::uint16_t>(VInmFrame::TIME_LOW_OFFSET, 0xF164);
        record.Put<std::uint16_t>(VInmFrame::TIME_HIGH_OFFSET, 0x6553);
        file.Add(record);
    }
    const fs::path path = WriteFile(file);
    VInmFileInfo info;
    ASSERT_TRUE(info.Load(PathText(path)));
    EXPECT_FALSE(info.IsOpen());
    // Satellite angles are stored in radians and shown in degrees: 0.5 gives 28.647890. The
    // satellite times lose their fraction before they are subtracted: 3600.9 becomes 3600, and
    // 3610 - 3600 = 10. The mean steps are 0.75 / 4, 4 / 4 and 9 / 4. A wear odometer of 0 counts
    // as missing, which leaves two differences for the last row.
    EXPECT_EQ(TableLines(info),
              (std::vector<std::wstring>{
                  L"Имя файла " + PathText(path),
                  L"Размер файла: 3072 байт (0 МБ)",
                  L"Всего кадров в файле 6",
                  L"Время создания файла " + RuTime(FILE_TIME),
                  L"Версия записи 9",
                  L"Время проезда " + RuTime(1700000100) + L" [1700000100]",
                  L"Границы файла, № кадра 1 - 4",
                  L"Границы файла, абс.коорд 1000.000000 - 1000.750000",
                  L"Длина файла, м 0.750000",
                  L"Границы файла, дпп 500 - 504",
                  L"Границы файла, сист. коорд 7000 - 7009",
                  L"GPS: Начало поездки (шир / длг / взв / вр) 28.647890 / 14.323945 / 100.000000 / 3600",
                  L"GPS: Конец поездки (шир / длг / взв / вр) 28.647890 / 14.323945 / 101.000000 / 3610",
                  L"GPS: Время проезда, сек: 10",
                  L"Начало поездки (torv6Time): " + IsoTime(1700000000),
                  L"Конец поездки (torv6Time): " + IsoTime(1700000030),
                  L"Время проезда (torv6Time), сек: 30",
                  // The four frames from the first to the last valid one divide, not the three steps.
                  L"Средний шаг, м: 0.187500",
                  L"Средний шаг, дпп: 1.000000",
                  L"Средний шаг, сист. коорд: 2.250000",
                  L"Скор.ваг (сред) 63.000000",
                  // Deviations -3, -1, 1, 3 of the mean: sqrt(20 / 4).
                  L"ШК (сред / ско) 1523.000000 / 2.236068",
                  L"ШК спереди (сред / ско) 1524.000000 / 2.236068",
                  L"ШК сзади (сред / ско) 1516.000000 / 2.236068",
                  // 1300 lies outside (1400, 1600): 1500, 1510, 1520, sqrt(200 / 3).
                  L"ШК ППР (сред / ско) 1510.000000 / 8.164966",
                  // 500 - 490 and 502 - 495; the upper of the two middle values.
                  L"Дельта дпп - верт.изн (сред / мед) 8.500000 / 10.000000",
              }));

    std::wostringstream html;
    info.WriteTable(true, html);
    EXPECT_NE(html.str().find(L"<tr><th class=left>Версия записи </th><td>9</td></tr>\n"), std::wstring::npos);
}

TEST_F(InmFileInfoTest, WithoutOdometerAndSatelliteTheirRowsAreLeftOut)
{
    VInmTestFile file;
    file.AddRun(4, 100, 0.5, 3);
    VInmFileInfo info;
    ASSERT_TRUE(info.Load(PathText(WriteFile(file))));
    const std::vector<std::wstring> lines = TableLines(info);
    // Version 3 has no ride time.
    EXPECT_EQ(std::vector<std::wstring>(lines.begin() + 4, lines.end()),
              (std::vector<std::wstring>{
                  L"Версия записи 3", L"Границы файла, № кадра 0 - 3",
                  L"Границы файла, абс.коорд 100.000000 - 101.500000", L"Длина файла, м 1.500000",
                  L"Средний шаг, м: 0.375000", L"Скор.ваг (сред) 0.000000", L"ШК (сред / ско) 0.000000 / 0.000000",
                  L"ШК спереди (сред / ско) 0.000000 / 0.000000", L"ШК сзади (сред / ско) 0.000000 / 0.000000"}));
}

TEST(SampleStatisticsTest, MeanPopulationDeviationAndUpperMedian)
{
    struct VCase
    {
        std::vector<double> samples;
        double mean, deviation, median;
    };
    // The empty set must give zeros, without a division by its size. For 4, 1, 3, 2 the squared
    // deviations add up to 5, hence sqrt(5 / 4), and the median is 3, the upper of 2 and 3, not
    // their mean.
    const VCase cases[] = {
        {{}, 0, 0, 0},
        {{4, 1, 3, 2}, 2.5, std::sqrt(1.25), 3},
        // The population form: sqrt(32 / 8) = 2, where the sample form gives 2.138.
        {{9, 2, 4, 4, 5, 4, 7, 5}, 5, 2, 5},
        {{7}, 7, 0, 7},
    };
    for (const VCase& c : cases)
    {
        VSampleStatistics statistics;
        statistics.samples = c.samples;
        statistics.Compute();
        EXPECT_DOUBLE_EQ(statistics.mean, c.mean);
        EXPECT_DOUBLE_EQ(statistics.deviation, c.deviation);
        EXPECT_DOUBLE_EQ(statistics.median, c.median);
        EXPECT_EQ(statistics.samples.size(), c.samples.size());
    }
}

TEST(SampleStatisticsTest, FormatsByKind)
{
    VSampleStatistics statistics;
    statistics.mean = 1.5;
    statistics.median = 2;
    statistics.deviation = 12345.25;
    // Kind 1 adds the median to the mean, 2 the deviation and 3 both; 4 and -1, outside that
    // range, give an empty text.
    EXPECT_EQ(FormatStatistics(statistics, 0), L"1.500000");
    EXPECT_EQ(FormatStatistics(statistics, 1), L"1.500000 / 2.000000");
    EXPECT_EQ(FormatStatistics(statistics, 2), L"1.500000 / 12345.250000");
    EXPECT_EQ(FormatStatistics(statistics, 3), L"1.500000 / 2.000000 / 12345.250000");
    EXPECT_EQ(FormatStatistics(statistics, 4), L"");
    EXPECT_EQ(FormatStatistics(statistics, -1), L"");
}

TEST(InmBoundFrameTest, SatelliteTextAndPresence)
{
    VInmBoundFrame frame;
    frame.latitude = 0.5;
    frame.longitude = 0.5;
    frame.altitude = 150.25;
    frame.gnssTime = 43200;
    EXPECT_TRUE(frame.HasGnss());
    EXPECT_EQ(frame.FormatGnss(), L"28.647890 / 28.647890 / 150.250000 / 43200");
    // No position: the rest in the default notation of 6 significant digits.
    frame.latitude = 4.0;
    EXPECT_EQ(frame.FormatGnss(), L" -- / 28.6479 / 150.25 / 43200");
    frame.latitude = -4.0;
    EXPECT_EQ(frame.FormatGnss(), L" -- / 28.6479 / 150.25 / 43200");

    // NaN counts as present, while a time or a longitude of 0 means that there is no satellite
    // data.
    frame.latitude = std::numeric_limits<double>::quiet_NaN();
    EXPECT_TRUE(frame.HasGnss());
    frame.latitude = 0.5;
    frame.gnssTime = 0;
    EXPECT_FALSE(frame.HasGnss());
    frame.gnssTime = 1;
    frame.longitude = 0;
    EXPECT_FALSE(frame.HasGnss());
}

TEST_F(InmFileInfoTest, TheInformationPageIsWrittenWithTheFileNameEscapedAndOpened)
{
    VInmTestFile file;
    file.AddRun(4, 100, 0.5, 3);
    const fs::path path = WriteFile(file, "a&b.inm");
    const fs::path page = folder / "a.inm.html";
    const fs::path opened = folder / "opened.html";
    // The command gets the page's path in place of %f, so the copy proves both that the command
    // ran and which file it was given. The copy is waited for, as the command may still be running
    // when the call returns.
    ASSERT_TRUE(WriteInmInfoPage(PathText(path), PathText(page), L"cp \"%f\" \"" + PathText(opened) + L"\""));
    ASSERT_TRUE(WaitForFile(opened));
    const std::string bytes = ReadBytes(page);
    EXPECT_NE(bytes.find("a&amp;b.inm"), std::string::npos);
    EXPECT_EQ(bytes.find("a&b"), std::string::npos);
    const std::vector<VHtmlTable> tables = ReadHtmlTables(bytes);
    ASSERT_EQ(tables.size(), 1u);
    ASSERT_GE(tables[0].size(), 5u);
    EXPECT_EQ(tables[0][0].Texts(), (std::vector<std::wstring>{L"Имя файла ", PathText(path)}));
    EXPECT_TRUE(tables[0][0].cells[0].header);
    EXPECT_EQ(tables[0][4].Texts(), (std::vector<std::wstring>{L"Версия записи ", L"3"}));

    // A page that cannot be written is not opened.
    const fs::path notOpened = folder / "not-opened.html";
    EXPECT_FALSE(WriteInmInfoPage(PathText(path), PathText(folder / "missing" / "a.html"),
                                  L"cp \"%f\" \"" + PathText(notOpened) + L"\""));
    EXPECT_FALSE(fs::exists(notOpened));
}

TEST_F(InmFileInfoTest, TheInformationPageOfAMissingFileSaysSo)
{
    const fs::path page = folder / "a.html";
    // A missing record file is no failure of the page: the call returns true and the page holds
    // two rows, the name and the reason. The command "true" does nothing and succeeds.
    ASSERT_TRUE(WriteInmInfoPage(PathText(folder / "none.inm"), PathText(page), L"true \"%f\""));
    const std::vector<VHtmlTable> tables = ReadHtmlTables(ReadBytes(page));
    ASSERT_EQ(tables.size(), 1u);
    ASSERT_EQ(tables[0].size(), 2u);
    EXPECT_EQ(tables[0][1].Texts(), std::vector<std::wstring>{L"Невозможно выполнить stat() для файла"});
}

} // namespace
