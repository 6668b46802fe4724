/*
 * Tests whole exports: ExportGbrt for the ballast tables and ExportIkar for ride comfort, from the
 * trip to the zip archive. A test opens a trip, plants lists or stores channels in it, runs the
 * export and then compares the archive with the expected members, along with the log, the message
 * boxes and what stays loaded. Missing input is covered too: depending on what is absent, the
 * export goes on with less or stops without an archive. Work files are read back after the export,
 * so the archive is checked against them where the text is not spelled out.
 */
#include "calclib/lirs/lirsprocessor.h"

#include "baselib/tests/fixtures/filebytes.h"
#include "baselib/text/strlib.h"
#include "calclib/dataset/dataset.h"
#include "calclib/lirs/lirscsv.h"
#include "calclib/oversteps/oversteplist.h"
#include "calclib/parameters/parametercodes.h"
#include "calclib/tests/fixtures/debuglogcapture.h"
#include "calclib/tests/fixtures/kmtestoverstep.h"
#include "calclib/tests/fixtures/lirspackagecheck.h"
#include "calclib/tests/fixtures/lirstrip.h"
#include "baselib/tests/fixtures/scratchfolder.h"
#include "calclib/tests/norms/normoptionsfixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

namespace {

namespace fs = std::filesystem;

// The tables are in CP1251 while the literals here are UTF-8, so expected rows pass through this
// before a comparison of bytes.
std::string Cp1251(const std::string& utf8)
{
    return WStringToCp1251(Utf8ToWString(utf8));
}

// Column indices used below: 10 is Side, 12 value, 14 nominal_nas, 16 count_pr and 19 SideOutR.
const char* const WSBP_HEADER = "Direction;Way;km_beg;m_beg;km_end;m_end;km_min;m_min;km_avg;m_avg;Side;LenWSBP;value;"
                                "norma;nominal_nas;degree;count_pr;Vogr;Radius;SideOutR;Lat;Lon;Alt\r\n";

class LirsBallastPackageTest : public ::testing::Test
{
protected:
    // Called by each test rather than from SetUp, because the trip is written from the spec:
    // channels and codes must be set in it beforehand.
    void Open(const VLirsTripSpec& spec = VLirsTripSpec())
    {
        const std::wstring tripPath = Utf8ToWString((folder / "trip.t6f").string());
        WriteLirsTrip(tripPath, spec);
        exportFolder = folder / "export";
        fs::create_directories(exportFolder);
        processor = std::make_unique<VLIRS_Processor>(tripPath, Utf8ToWString(exportFolder.string()));
        processor->workRoot = (folder / "work").string() + "/";
        // Messages are collected as caption and text, so tests can count them. The lambda holds
        // the fixture's pointer, which is valid as the fixture owns the processor.
        processor->SetMessageSink([this](const std::wstring& caption, const std::wstring& text)
                                  { boxes.emplace_back(caption, text); });
    }

    fs::path Archive(const std::string& kind) const
    {
        // The kind is "gbrt" or "ikar". The name holds Cyrillic letters in UTF-8, so it goes
        // through u8path instead of the platform's narrow encoding.
        return exportFolder / fs::u8path("17_12345_1_05_03_2024_" + kind + "_100709_12_14_ВПС-7_100-99.zip");
    }

    // An overstep of the list over [first, last] with value 250, norma 400, degree 2, no thread,
    // beside the shoulder channel of its side.
    void Plant(std::int32_t code, double first, double last)
    {
        // Three things are marked as loaded here: the channel, the list itself and the list's code
        // in the data set. A test without them sees the export report the shoulders as absent.
        VDataSet& dataSet = *processor->dataSet;
        VParameter& channel = dataSet.GetParameter(code == BALLAST_ARM_LEFT_OVERSTEPS ? BALLAST_ARM_LEFT : BALLAST_ARM_RIGHT);
        // One value for every frame of the trip, 500, so the channel is present beside the list.
        channel.Create(dataSet.GetAbsCoord().GetCount(), 1, 500.0f);
        dataSet.SetLoaded(code == BALLAST_ARM_LEFT_OVERSTEPS ? BALLAST_ARM_LEFT : BALLAST_ARM_RIGHT);
        VOverstepList& list = processor->dataSet->GetOverstepList(code);
        // The last argument is the middle of the extent: 1205 for [1200, 1210] and 1501.5 for
        // [1500, 1503]. No norma is passed, and the expected rows hold 0 in that column.
        list.Add(VKmTestOverstep(1, 2, (first + last) / 2).Extent(first, last).Value(250).Share());
        list.SetLoaded();
        processor->dataSet->SetLoaded(code);
    }

    std::string GpsOf(std::size_t frame) const
    {
        return WStringToCp1251(FormatLatLonAlt(processor->dataSet->GetGpsPointAt(frame), false));
    }

    VLirsExpectedMember InfoMember() const
    {
        // Reads the work copy, so it can be built only after the export. It proves that the
        // archive holds the same bytes; what the text says is checked through Info().
        return VLirsExpectedMember("info.xml", ReadBytes(fs::u8path(processor->workFolder) / "info.xml"));
    }

    std::string Info() const { return ReadBytes(fs::u8path(processor->workFolder) / "info.xml"); }

    // The five tables of the package after balastwsbp.csv, each its header line alone.
    static std::vector<VLirsExpectedMember> HeaderOnlyMembers()
    {
        // Tests append these between balastwsbp.csv and info.xml. The texts repeat the headers
        // that the writers produce, so a changed column must be changed here as well.
        return {
            VLirsExpectedMember("balasthg.csv", "Direction;Way;km_beg;m_beg;km_end;m_end;km_max;m_max;km_avg;m_avg;"
                                                "Side;LenHGL;value;norma;nominal_nas;H;degree;count_pr;Vogr;Lat;Lon;"
                                                "Alt\r\n"),
            VLirsExpectedMember("balastwbp.csv", "Direction;Way;km_beg;m_beg;km_end;m_end;km_min;m_min;km_avg;m_avg;"
                                                 "Side;LenWBP;value;norma;nominal_nas;degree;count_pr;Vogr;Lat;Lon;"
                                                 "Alt\r\n"),
            VLirsExpectedMember("balastws.csv", "Direction;Way;km_beg;m_beg;km_end;m_end;km_min;m_min;km_avg;m_avg;"
                                                "Side;LenWS;value;norma;nominal_nas;degree;count_pr;Vogr;Lat;Lon;"
                                                "Alt\r\n"),
            VLirsExpectedMember("notgbrpl.csv",
                                "Direction;Way;km_beg;m_beg;km_end;m_end;km_max;m_max;km_avg;m_avg;value;LenNGb;"
                                "NameNGb;TypNGb;Side;GrzDist;VertDist;OsDist;NGrzDistPr;NVertDistPr;NOsDistPr;"
                                "NGrzDistKr;NVertDistKr;NOsDistKr;FHKP;NHKP;ImpGBR;Degree;count_pr;Vogr;NeigWay;Radius;"
                                "OutIn;Height;Leng1;Leng2;Leng3;Leng4;Depart;ZoneNG;Lat;Lon;Alt\r\n"),
            VLirsExpectedMember("pereezd.csv",
                                "Direction;Way;km;m;MinWN;MinHN;WCarWay;AngCarWay;HNRL;HNRR;HNRC;RUrGR;Lat;Lon;Alt\r\n"),
        };
    }

    // Declared before the processor and so destroyed after it, which keeps the folder in place for
    // as long as the processor exists.
    VScratchFolder folder;
    fs::path exportFolder;
    std::unique_ptr<VLIRS_Processor> processor;
    std::vector<std::pair<std::wstring, std::wstring>> boxes;
};

TEST_F(LirsBallastPackageTest, AScanningPackageHoldsBothSidesAndItsHeaderOnlyTables)
{
    Open();
    Plant(BALLAST_ARM_LEFT_OVERSTEPS, 1200, 1210);
    Plant(BALLAST_ARM_RIGHT_OVERSTEPS, 1500, 1503);
    // With both lists present the export writes the left row and then the right one, and shows no
    // message.
    processor->ExportGbrt();
    ASSERT_TRUE(fs::exists(Archive("gbrt")));
    EXPECT_TRUE(boxes.empty());
    // The planted oversteps name no thread: SideOutR stays empty.
    std::vector<VLirsExpectedMember> members = {VLirsExpectedMember(
        "balastwsbp.csv", Cp1251(std::string(WSBP_HEADER) + "12345;1;13;200;13;210;13;205;13;205;слева;10.00;250;0;;2;1;;;;" +
                                 GpsOf(4400) + "\r\n" +
                                 "12345;1;13;500;13;503;13;502;13;502;справа;3.00;250;0;;2;1;;;;" + GpsOf(5600) +
                                 "\r\n"))};
    for (const VLirsExpectedMember& member : HeaderOnlyMembers())
        members.push_back(member);
    members.push_back(InfoMember());
    // The check returns an empty string on a match; otherwise the text it returns appears in the
    // failure.
    EXPECT_EQ(CheckLirsPackage(Archive("gbrt"), members), "");
    const std::string info = Info();
    EXPECT_NE(info.find("<object desc=\"Нарушения ширины плеча балластной призмы\">balastwsbp</object>"),
              std::string::npos)
        << info;
    // A table without a description is still listed as an object, with an empty desc.
    for (const char* object : {"balasthg", "balastwbp", "balastws", "notgbrpl", "pereezd"})
        EXPECT_NE(info.find(std::string("<object desc=\"\">") + object + "</object>"), std::string::npos) << object;
    // Degree with a capital letter is a column of notgbrpl.csv; the other tables spell it degree.
    // It has no description, and the item repeats the name as its text.
    EXPECT_NE(info.find("<item name=\"Degree\">Degree</item>"), std::string::npos);
    // Both lists are released.
    EXPECT_FALSE(processor->dataSet->GetOverstepList(BALLAST_ARM_LEFT_OVERSTEPS).IsLoaded());
    EXPECT_FALSE(processor->dataSet->GetOverstepList(BALLAST_ARM_RIGHT_OVERSTEPS).IsLoaded());
}

TEST_F(LirsBallastPackageTest, TheShoulderOverstepsAreFoundFromTheTripsBallastChannels)
{
    // The shoulder channels stored in the trip (blocks 267 and 268): 500 mm, narrower than the
    // 400 mm threshold over [1200, 1210] on the left and [1500, 1503] on the right.
    VLirsTripSpec spec;
    // Frames lie every 0.25 m from 100 m, so 8000 of them reach 2099.75 m.
    const std::size_t frames = 8000;
    std::vector<float> left(frames, 500.0f);
    std::vector<float> right(frames, 500.0f);
    // Frames 4400 to 4440 are 1200 to 1210 m, both ends included. The lowest value, 280, is at
    // frame 4420, which is 1205 m, so the row must show 280 at metre 205.
    for (std::size_t i = 4400; i <= 4440; ++i)
        left[i] = i == 4420 ? 280.0f : 350.0f;
    // Frames 5600 to 5612 are 1500 to 1503 m at a constant 310. With no single lowest frame the
    // place of the minimum is expected at 502, the metre of the middle 1501.5.
    for (std::size_t i = 5600; i <= 5612; ++i)
        right[i] = 310.0f;
    spec.trip.channelBlocks[267] = left;
    spec.trip.channelBlocks[268] = right;
    // The channels are in the spec by now; set later, they would not get into the trip file.
    Open(spec);
    // The threshold is an option of the calculation.
    const VLoadedOptions options;
    const VDebugLogCapture log;
    processor->ExportGbrt();
    // Turns every message into a failure that carries its text, which tells more than a check that
    // the list is empty.
    for (const auto& [caption, text] : boxes)
        ADD_FAILURE() << WStringToUtf8(caption + L": " + text);
    ASSERT_TRUE(fs::exists(Archive("gbrt")));
    const std::string table = ReadBytes(fs::u8path(processor->workFolder) / "balastwsbp.csv");
    std::vector<std::vector<std::string>> rows;
    // Splits the table behind its header into rows and fields. Empty fields are kept, so each row
    // has 23 of them.
    for (std::size_t begin = table.find("\r\n") + 2; begin < table.size();)
    {
        const std::size_t end = table.find("\r\n", begin);
        std::vector<std::string> fields;
        const std::string line = table.substr(begin, end - begin);
        for (std::size_t from = 0;;)
        {
            const std::size_t semicolon = line.find(';', from);
            fields.push_back(line.substr(from, semicolon - from));
            if (semicolon == std::string::npos)
                break;
            from = semicolon + 1;
        }
        rows.push_back(fields);
        begin = end + 2;
    }
    // Fatal, because the loop below indexes two rows.
    ASSERT_EQ(rows.size(), 2u) << table;
    // Km 13 runs from 999.9; the way names no rail thread at 1205 m and the right one at 1502 m.
    const std::vector<std::vector<std::string>> expected = {
        {"13", "200", "13", "210", "13", "205", "13", "205", "слева", "10.00", "280"},
        {"13", "500", "13", "503", "13", "502", "13", "502", "справа", "3.00", "310"}};
    for (std::size_t k = 0; k < 2; ++k)
    {
        SCOPED_TRACE(k);
        ASSERT_EQ(rows[k].size(), 23u);
        // Takes indices 2 to 12, km_beg to value, which are the 11 fields of an expected row.
        std::vector<std::string> got(rows[k].begin() + 2, rows[k].begin() + 13);
        // Index 8 of the cut is Side, column 10 of the row. It is the one field here with Cyrillic
        // text, so it is converted back from CP1251.
        got[8] = WStringToUtf8(Cp1251ToWString(got[8]));
        EXPECT_EQ(got, expected[k]);
        EXPECT_EQ(rows[k][14], "");
        EXPECT_EQ(rows[k][16], "1");
        // The thread comes from the way: none at 1205 m, which leaves the field empty and causes
        // the error checked below, and the right one at 1502 m.
        EXPECT_EQ(WStringToUtf8(Cp1251ToWString(rows[k][19])), k == 0 ? "" : "пр");
    }
    EXPECT_TRUE(log.Has(LOG_LEVEL_ERROR,
                        L"Неопределенная рихтовочная нить у отступления ширины плеча балластной призмы 205"));
    std::vector<VLirsExpectedMember> members = {VLirsExpectedMember("balastwsbp.csv", table)};
    for (const VLirsExpectedMember& member : HeaderOnlyMembers())
        members.push_back(member);
    members.push_back(InfoMember());
    EXPECT_EQ(CheckLirsPackage(Archive("gbrt"), members), "");
}

TEST_F(LirsBallastPackageTest, WithTheRightListAloneTheLeftSideIsReportedAndTheRightRowsWritten)
{
    Open();
    const VDebugLogCapture log;
    Plant(BALLAST_ARM_RIGHT_OVERSTEPS, 1500, 1503);
    processor->ExportGbrt();
    // One missing side gives one message and does not stop the export.
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].first, L"Ошибка");
    EXPECT_FALSE(boxes[0].second.empty());
    EXPECT_TRUE(log.Has(LOG_LEVEL_WARN, L"В файле T6F отсутствует левое плечо балластной призмы (отступления)"));
    // Side 1 asks nothing of the left list.
    EXPECT_FALSE(log.Has(LOG_LEVEL_WARN,
                         L"В файле T6F отсутствуют отступления ширины плеча балластной призмы слева"));
    std::vector<VLirsExpectedMember> members = {VLirsExpectedMember(
        "balastwsbp.csv", Cp1251(std::string(WSBP_HEADER) + "12345;1;13;500;13;503;13;502;13;502;справа;3.00;250;0;;2;1;;;;" +
                                 GpsOf(5600) + "\r\n"))};
    for (const VLirsExpectedMember& member : HeaderOnlyMembers())
        members.push_back(member);
    members.push_back(InfoMember());
    EXPECT_EQ(CheckLirsPackage(Archive("gbrt"), members), "");
}

TEST_F(LirsBallastPackageTest, WithoutEitherListTheScanningPackageStopsWithStatus2)
{
    Open();
    const VDebugLogCapture log;
    processor->ExportGbrt();
    // One message per missing side. The warning that the scanning data is absent is expected in
    // the log without a third box.
    EXPECT_EQ(boxes.size(), 2u);
    EXPECT_TRUE(log.Has(LOG_LEVEL_WARN, L"В файле T6F отсутствует левое плечо балластной призмы (отступления)"));
    EXPECT_TRUE(log.Has(LOG_LEVEL_WARN, L"В файле T6F отсутствует правое плечо балластной призмы (отступления)"));
    EXPECT_TRUE(log.Has(LOG_LEVEL_WARN, L"ЛИРС: данные пространственного сканирования отсутствуют."));
    EXPECT_TRUE(processor->HasStatus(VLIRS_Processor::STATUS_STOPPED));
    // The export stops before any table is written, so neither the archive nor the work files
    // exist.
    EXPECT_FALSE(fs::exists(Archive("gbrt")));
    EXPECT_FALSE(fs::exists(fs::u8path(processor->workFolder) / "balastwsbp.csv"));
    EXPECT_FALSE(fs::exists(fs::u8path(processor->workFolder) / "info.xml"));
}

TEST_F(LirsBallastPackageTest, AComfortPackageHoldsTheDeviationsTheDataFilesAndTheirIndex)
{
    // Without the level the bogie's roll cannot be computed, and the trip has no gyroscope roll.
    VLirsTripSpec spec = LirsComfortTripSpec();
    std::erase(spec.trip.codes, LEVEL);
    Open(spec);
    const VDebugLogCapture log;
    VOverstepList& list = processor->dataSet->GetOverstepList(COMFORT_INDICATOR_DISCRETE_OVERSTEPS);
    // 1400 and 1412 are metres 400 and 412 of km 13, which is what the Pde row is searched for.
    list.Add(VKmTestOverstep(1, 0, 1406).Extent(1400, 1412).Length(12).Value(2).Share());
    list.SetLoaded();
    processor->dataSet->SetLoaded(COMFORT_INDICATOR_DISCRETE_OVERSTEPS);
    processor->ExportIkar();
    ASSERT_TRUE(fs::exists(Archive("ikar")));
    const fs::path work = fs::u8path(processor->workFolder);
    const std::string deviations = ReadBytes(work / "ikar_ldeviation.csv");
    // The discrete event is written; the curve's transitions cannot be rated without a roll.
    EXPECT_NE(deviations.find(";Pde;0;;;13;400;13;412;"), std::string::npos) << deviations;
    EXPECT_EQ(deviations.find(";Pct;"), std::string::npos);
    std::size_t rollErrors = 0;
    for (const std::wstring& line : log.LinesOf(LOG_LEVEL_ERROR))
        rollErrors += line.find(L"Не удалось вычислить показатель комфорта кривой 1: ") == 0;
    EXPECT_EQ(rollErrors, 1u);
    // Km 12 holds frames 0 to 3599, km 13 (from 999.9) frames 3600 to 7602, km 14 the rest.
    const std::vector<VLirsExpectedMember> members = {
        VLirsExpectedMember("ikar_ldeviation.csv", deviations),
        VLirsExpectedMember("ikar_12_0_0.dat", 16, {}),
        VLirsExpectedMember("ikar_13_1_0.dat", 16, {}),
        VLirsExpectedMember("ikar_14_2_0.dat", 16, {}),
        VLirsExpectedMember("ikarinfo.csv", ReadBytes(work / "ikarinfo.csv")),
        InfoMember()};
    EXPECT_EQ(CheckLirsPackage(Archive("ikar"), members), "");
    // A frame takes 16 bytes, so the sizes are 57600, 64048 and 6352. The frame counts add up to
    // the 8000 of the trip: 3600 + 4003 + 397.
    EXPECT_EQ(fs::file_size(work / "ikar_12_0_0.dat"), 3600u * 16);
    EXPECT_EQ(fs::file_size(work / "ikar_13_1_0.dat"), 4003u * 16);
    EXPECT_EQ(fs::file_size(work / "ikar_14_2_0.dat"), 397u * 16);
    const std::string info = Info();
    // The index lists the data files from the last kilometre to the first.
    const std::size_t block14 = info.find("<name>ikar_14_2_0.dat</name>");
    const std::size_t block13 = info.find("<name>ikar_13_1_0.dat</name>");
    const std::size_t block12 = info.find("<name>ikar_12_0_0.dat</name>");
    // Checking this one position is enough: if it is found, the two comparisons below can hold
    // only if the other two are found as well.
    ASSERT_NE(block12, std::string::npos) << info;
    EXPECT_LT(block14, block13);
    EXPECT_LT(block13, block12);
    EXPECT_NE(info.find("<object>Файл данных по плавности хода</object>"), std::string::npos);
    EXPECT_NE(info.find("<item name=\"FileExt\">dat</item>"), std::string::npos);
    EXPECT_NE(info.find("<item name=\"FileTyp\">Данные</item>"), std::string::npos);
    // The export leaves the curve marks loaded but releases USK_LINEAR and the list of discrete
    // events.
    EXPECT_TRUE(processor->dataSet->IsLoaded(CURVE_MARKS));
    EXPECT_FALSE(processor->dataSet->IsLoaded(USK_LINEAR));
    EXPECT_FALSE(processor->dataSet->GetOverstepList(COMFORT_INDICATOR_DISCRETE_OVERSTEPS).IsLoaded());
}

TEST_F(LirsBallastPackageTest, WithoutTheLongitudinalAccelerationTheComfortPackageHoldsTheDeviationsAlone)
{
    Open(LirsComfortTripSpec(false));
    const VDebugLogCapture log;
    // Loaded but empty: the deviations file is written even without a discrete event to put in it.
    processor->dataSet->GetOverstepList(COMFORT_INDICATOR_DISCRETE_OVERSTEPS).SetLoaded();
    processor->dataSet->SetLoaded(COMFORT_INDICATOR_DISCRETE_OVERSTEPS);
    processor->ExportIkar();
    ASSERT_TRUE(fs::exists(Archive("ikar")));
    EXPECT_TRUE(log.Has(LOG_LEVEL_WARN, L"В файле T6F отсутствует продольное ускорение вагона"));
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].first, L"Ошибка");
    const fs::path work = fs::u8path(processor->workFolder);
    EXPECT_EQ(CheckLirsPackage(Archive("ikar"),
                               {VLirsExpectedMember("ikar_ldeviation.csv", ReadBytes(work / "ikar_ldeviation.csv")),
                                InfoMember()}),
              "");
    // Neither the .dat files nor ikarinfo.csv are made without this channel, and info.xml is
    // registered last.
    EXPECT_EQ(processor->packageFiles, (std::vector<std::wstring>{L"ikar_ldeviation.csv", L"info.xml"}));
}

TEST_F(LirsBallastPackageTest, EachMissingComfortChannelIsReported)
{
    // Neither accelerations nor curve marks; the list of discrete events loads empty.
    Open();
    const VDebugLogCapture log;
    processor->ExportIkar();
    for (const wchar_t* warning : {L"В файле T6F отсутствует ускорение вагона", L"В файле T6F отсутствует разметка кривых",
                                   L"В файле T6F отсутствует продольное ускорение вагона"})
        EXPECT_TRUE(log.Has(LOG_LEVEL_WARN, warning)) << WStringToUtf8(warning);
    // The trip does have a speed, so this one is not reported.
    EXPECT_FALSE(log.Has(LOG_LEVEL_WARN, L"В файле T6F отсутствует скорость вагона"));
    EXPECT_EQ(boxes.size(), 3u);
    ASSERT_TRUE(fs::exists(Archive("ikar")));
    // Nothing but the index is left to pack, not even the deviations file, yet the archive is
    // still made.
    EXPECT_EQ(processor->packageFiles, std::vector<std::wstring>{L"info.xml"});
}

} // namespace
