/*
 * Tests the CSV tables that VLIRS_Processor writes from a trip: gaps, shifts, rails and joints,
 * sleepers, main parameters, roughness, profile tapes and slopes. The base fixture writes a trip
 * file, opens a processor on it and points the output at a scratch folder. Each test puts lists or
 * channels straight into the processor's data set, marks them loaded, calls one of the Write
 * methods and compares the file text, the log or the package description. Side tracks have an
 * effect only once the processor's own sidewaysLoaded flag is set, and the gap and temperature
 * codes must be chosen with SetSourceCodes before a table that uses them is written.
 */
#include "calclib/lirs/lirsprocessor.h"

#include "baselib/core/exception.h"
#include "baselib/tests/fixtures/filebytes.h"
#include "baselib/text/strlib.h"
#include "calclib/dataset/dataset.h"
#include "calclib/joints/rarailgaplist.h"
#include "calclib/lirs/lirscsv.h"
#include "calclib/lists/ballast.h"
#include "calclib/lists/ugon.h"
#include "calclib/parameters/parametercodes.h"
#include "calclib/parameters/parameterregistry.h"
#include "calclib/parameters/zazorlist.h"
#include "calclib/oversteps/oversteplist.h"
#include "calclib/profile/slope.h"
#include "calclib/tests/fixtures/debuglogcapture.h"
#include "calclib/tests/fixtures/kmtestoverstep.h"
#include "calclib/tests/fixtures/lirstrip.h"
#include "baselib/tests/fixtures/scratchfolder.h"
#include "calclib/tests/fixtures/situationfixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <memory>

namespace {

namespace fs = std::filesystem;

std::wstring Wide(const fs::path& path)
{
    return Utf8ToWString(path.string());
}

// The frame of an absolute coordinate of the fixture trip (frames every 0.25 m from 100).
std::size_t FrameAt(double x)
{
    // Adding 0.5 before the cast rounds to the nearest frame, so a quotient slightly below a whole
    // number doesn't lose a frame. For x 123.5 this is 23.5 / 0.25 + 0.5 = 94.5, frame 94.
    // Coordinates under 100 must not be passed: a negative value can't be converted to an unsigned
    // index.
    return static_cast<std::size_t>((x - 100) / 0.25 + 0.5);
}

// The fixture way with kms placed so that frames fall on the metres the cases need: km 12 over
// [0.05, 500.2) (x 123.5 is metre 123.45), km 13 over [500.2, 999.004) (x 623.75 is metre
// 123.55), km 14 over [999.004, 2000.6) (x 1000 is metre 0.996), km 15 after; set speeds 60/40
// over [100, 200), 61/40 over [200, 300), 100/60 over [300, 400), 101/60 over [400, 500), none
// from 500 on.
VAprinfo TelmWay()
{
    VAprinfo aprinfo = VLirsTripSpec::DefaultAprinfo();
    // The odd boundaries exercise the split into metre and centimetre. Metre 0.996 at x 1000 is
    // 99.6 cm, which rounds to 100 and has to carry, giving M 1 and sm 0.
    std::vector<VAprinfoKmRecord> kms = {VAprinfoKmRecord(12, 0.05, 500.2), VAprinfoKmRecord(13, 500.2, 999.004),
                                         VAprinfoKmRecord(14, 999.004, 2000.6),
                                         VAprinfoKmRecord(15, 2000.6, VSituationTestWay::End)};
    for (VAprinfoKmRecord& km : kms)
        km.FillPk();
    aprinfo.SetKmList(kms);
    // The default speeds are dropped so that the part from 500 on really has none; its rows then
    // show "-/-".
    aprinfo.speedList.Clear();
    // The first speeds stand on both sides of the steps of the gap table's Norm column: 60 gives
    // 31, 61 and 100 give 27, 101 gives 25, and a place without a speed gives 36.
    aprinfo.speedList.Add(VSituationTestWay::SpeedRecord(100, 200, VSpeeds(60, 40)));
    aprinfo.speedList.Add(VSituationTestWay::SpeedRecord(200, 300, VSpeeds(61, 40)));
    aprinfo.speedList.Add(VSituationTestWay::SpeedRecord(300, 400, VSpeeds(100, 60)));
    aprinfo.speedList.Add(VSituationTestWay::SpeedRecord(400, 500, VSpeeds(101, 60)));
    return aprinfo;
}

// The registration of the table in the package description.
const VLIRS_FileRecord& Registered(const VLIRS_Processor& processor, const std::wstring& name)
{
    // The result refers into the processor's own list, so it must not be kept across a call that
    // changes that list.
    for (const VLIRS_FileRecord& file : processor.PackageInfo.files)
        if (file.name == name)
            return file;
    // Throwing makes a missing registration fail the test at once, instead of leaving a reference
    // to nothing.
    throw VSimpleException(L"Таблица не зарегистрирована", name, V_SOURCE);
}

std::vector<std::wstring> ColumnNames(const VLIRS_FileRecord& file)
{
    std::vector<std::wstring> names;
    for (const VLIRS_Column& column : file.columns)
        names.push_back(column.name);
    return names;
}

// Whether no column of the table carries a description.
bool NoDescriptions(const VLIRS_FileRecord& file)
{
    // Lat, Lon and Alt are exempt, since they may carry descriptions in tables whose other columns
    // have none; the roughness test expects one on Lat.
    for (const VLIRS_Column& column : file.columns)
        if (!column.description.empty() && column.name != L"Lat" && column.name != L"Lon" && column.name != L"Alt")
            return false;
    return true;
}

// Base fixture for all the tables. It owns the scratch folder, the trip file in it and the
// processor. The folder is declared before the processor, so the processor is destroyed first,
// while its files still exist.
class LirsTelmTablesTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        VLirsTripSpec spec;
        // The way is set before the trip is written, because the processor gets its data from that
        // file and not from the spec.
        spec.aprinfo = TelmWay();
        // Without the satellite channels every row ends with "0;0;0".
        std::vector<std::int32_t>& codes = spec.trip.codes;
        // std::remove only moves the kept codes to the front; erase then cuts off the tail.
        for (std::int32_t code : {GPS_LATITUDE, GPS_LONGITUDE, GPS_ALTITUDE})
            codes.erase(std::remove(codes.begin(), codes.end(), code), codes.end());
        tripPath = Wide(folder / "trip.t6f");
        WriteLirsTrip(tripPath, spec);
        processor = std::make_unique<VLIRS_Processor>(tripPath, Wide(folder.GetPath()));
        // The folder ends with a slash, as the fixture passes it in the form of a prefix for the
        // file names. It is a subfolder of its own, apart from the trip file.
        processor->workFolder = (folder / "tables").string() + "/";
        fs::create_directories(folder / "tables");
        // The frame count sizes the channels and lists the tests build. Valid frame indices run
        // from 0 to frames - 1, so the value itself serves as an index just past the trip.
        frames = processor->dataSet->GetAbsCoord().GetCount();
    }

    // The table as UTF-8 text.
    std::string Table(const std::string& name) const
    {
        // The tables are written in code page 1251, while the literals here are UTF-8. Bytes are
        // read and converted, so the "\r\n" line ends remain and are compared too.
        return WStringToUtf8(Cp1251ToWString(ReadBytes(folder / "tables" / name)));
    }
    VDataSet& Data() { return *processor->dataSet; }

    // Corrupt flags of its own for a channel, clear, with the frames given set.
    static void FlagCorrupt(VParameter& channel, const std::vector<std::size_t>& flagged)
    {
        // The flags are sized to the channel before any is set. Tests that flag a second frame
        // first clear the earlier one by hand and don't rely on the resize to do it.
        channel.GetCorrupt()->Resize(channel.GetCount());
        for (std::size_t frame : flagged)
            channel.GetCorrupt()->Set(frame, true);
    }
    void Gaps(std::int32_t code, const std::vector<VZazor>& gaps)
    {
        // The second argument is the number of frames the list belongs to. Tests that need an
        // entry at index frames, beyond the trip, call Assign themselves with frames + 1.
        Data().GetZazorList(code).Assign(gaps, frames);
        // Filling the list isn't enough: the code must also be marked as loaded, as it would be
        // after a read from the trip file.
        Data().SetLoaded(code);
    }
    // A measured or derived channel of the value on every frame, with clear flags of its own;
    // loaded.
    VParameter& Channel(std::int32_t code, float fill)
    {
        VParameter& channel = Data().GetParameter(code);
        // Each channel gets a corrupt object of its own, so flags set on one, such as the left
        // temperature, don't blank the values of another.
        channel.Create(frames, 1, fill, std::make_shared<VParameterCorrupt>());
        Data().SetLoaded(code);
        return channel;
    }
    // One km over the trip: the metre is the absolute coordinate less the km's start.
    void OneKm(double base)
    {
        // A base of 0 makes the metre equal to the coordinate. Other bases shift the rounding:
        // with 89.8 the first frame, at 100, lies on metre 10.2.
        std::vector<VAprinfoKmRecord> kms = {VAprinfoKmRecord(12, base, VSituationTestWay::End)};
        kms.front().FillPk();
        Data().GetAprinfo().SetKmList(kms);
    }
    // A crossover over the frames of [first, last] of the coordinates.
    void Crossover(double first, double last)
    {
        // Both end frames belong to the crossover. Assign replaces the earlier side tracks, so a
        // second call doesn't add to the first.
        Data().GetSideways().Assign({VSideway{FrameAt(first), FrameAt(last), VSideway::CROSSOVER}}, frames);
        Data().SetLoaded(SIDEWAYS);
        // This flag switches the filtering on. A list assigned without it leaves the tables
        // unchanged, which several tests show by writing once before it is set and once after.
        processor->sidewaysLoaded = true;
    }

    VScratchFolder folder;
    std::wstring tripPath;
    std::unique_ptr<VLIRS_Processor> processor;
    std::size_t frames = 0;
};

// The fields joined by ";", then the line end of the tables.
std::string Line(const std::vector<std::string>& fields)
{
    std::string line;
    // The separator goes before every field but the first, so empty fields still hold their place
    // and a row that ends in empty fields keeps its semicolons.
    for (std::size_t i = 0; i < fields.size(); ++i)
        line += (i ? ";" : "") + fields[i];
    return line + "\r\n";
}

// The header text and the registered column names are compared apart from each other and differ in
// places: the tenth column is spgOgr here and spdOgr in the registration.
const char* const ZAZOR_HEADER = "Direction;Way;Km;M;sm;thread;Norm;Zaz;Tmp;spgOgr;Img;Lat;Lon;Alt\r\n";

// Covers the columns of a gap row in one table. Places are split into metre and centimetre, e.g. x
// 250 is metre 249.95 and gives 249;95, while gap values are rounded to whole numbers: 7.4 gives 7
// and 16.6 gives 17. A gap of 0 is still written as a row.
TEST_F(LirsTelmTablesTest, GapRowsCarryTheirPlaceNormGapTemperatureAndSpeeds)
{
    // Chooses the gap and temperature codes from the detection options. With the options left
    // alone these are the standard lists and channels filled below.
    processor->SetSourceCodes();
    Gaps(ZAZOR_LEFT,
         {VZazor(FrameAt(123.5), 12, false), VZazor(FrameAt(250), 7.4f, false), VZazor(FrameAt(350), 30, false)});
    Gaps(ZAZOR_RIGHT,
         {VZazor(FrameAt(450), 5, false), VZazor(FrameAt(623.75), 0, false), VZazor(FrameAt(1000), 16.6f, false)});
    // Only the left channel is loaded, so one table shows both a filled and an empty Tmp.
    Channel(TEMP_LEFT, 21.3f);
    processor->WriteZazor(0);
    // Left rows first; the right rail's temperature did not load, so its Tmp stays empty.
    EXPECT_EQ(Table("s_zazor.csv"), std::string(ZAZOR_HEADER) + "12345;1;12;123;45;Левая;31;12;21.3;60/40;;0;0;0\r\n"
                                                                "12345;1;12;249;95;Левая;27;7;21.3;61/40;;0;0;0\r\n"
                                                                "12345;1;12;349;95;Левая;27;30;21.3;100/60;;0;0;0\r\n"
                                                                "12345;1;12;449;95;Правая;25;5;;101/60;;0;0;0\r\n"
                                                                "12345;1;13;123;55;Правая;36;0;;-/-;;0;0;0\r\n"
                                                                "12345;1;14;1;0;Правая;36;17;;-/-;;0;0;0\r\n");
    EXPECT_EQ(processor->packageFiles, std::vector<std::wstring>{L"s_zazor.csv"});
    const VLIRS_FileRecord& info = Registered(*processor, L"s_zazor.csv");
    EXPECT_EQ(info.description, L"Зазоры рельсовых стыков");
    EXPECT_EQ(info.object, L"s_zazor");
    EXPECT_EQ(ColumnNames(info),
              (std::vector<std::wstring>{L"Direction", L"Way", L"Km", L"M", L"sm", L"thread", L"Norm", L"Zaz", L"Tmp",
                                         L"spdOgr", L"Img", L"Lat", L"Lon", L"Alt"}));
    EXPECT_EQ(info.columns[9].description, L"Ограничение скорости, км/ч");
    EXPECT_EQ(info.columns[10].description, L"");
}

// Side -1 writes the left rail, 1 the right and 0 both. The count of skipped gaps must be logged
// for the rail written and not for the other one. Both passes use the same file name, so the
// second also shows that the table is replaced and not extended.
TEST_F(LirsTelmTablesTest, OneSideWritesOnlyItsRowsAndItsCount)
{
    processor->SetSourceCodes();
    Gaps(ZAZOR_LEFT, {VZazor(FrameAt(123.5), 12, false)});
    Gaps(ZAZOR_RIGHT, {VZazor(FrameAt(450), 5, false)});
    for (int side : {-1, 1})
    {
        SCOPED_TRACE(side);
        // The capture is created inside the loop, so that a message of the first side can't
        // satisfy the expectations of the second.
        const VDebugLogCapture log;
        processor->WriteZazor(side);
        const std::string row = side == -1 ? "12345;1;12;123;45;Левая;31;12;;60/40;;0;0;0\r\n"
                                           : "12345;1;12;449;95;Правая;25;5;;101/60;;0;0;0\r\n";
        EXPECT_EQ(Table("s_zazor.csv"), ZAZOR_HEADER + row);
        EXPECT_EQ(log.Contains(L"Пропущено левых зазоров 0 из 1"), side == -1);
        EXPECT_EQ(log.Contains(L"Пропущено правых зазоров 0 из 1"), side == 1);
    }
}

// Two reasons for leaving a gap out are told apart. Corrupt gaps go into the logged count, gaps on
// a crossover don't.
TEST_F(LirsTelmTablesTest, CorruptGapsAreCountedAndCrossoverGapsLeftOutSilently)
{
    processor->SetSourceCodes();
    for (std::int32_t code : {ZAZOR_LEFT, ZAZOR_RIGHT})
    {
        std::vector<VZazor> gaps;
        // Ten gaps per rail from 150 to 240. The corrupt ones are at 170, 200 and 220, clear of
        // the crossover, so no gap has both reasons to be left out.
        for (int k = 0; k < 10; ++k)
            gaps.emplace_back(FrameAt(150 + 10 * k), 9, k == 2 || k == 5 || k == 7);
        Gaps(code, gaps);
    }
    // The gaps at 150 and 160 lie on a crossover.
    Crossover(145, 165);
    const VDebugLogCapture log;
    processor->WriteZazor(0);
    EXPECT_TRUE(log.Contains(L"Пропущено левых зазоров 3 из 10"));
    EXPECT_TRUE(log.Contains(L"Пропущено правых зазоров 3 из 10"));
    const std::string table = Table("s_zazor.csv");
    // One header and, for each of the two rails, 10 - 3 corrupt - 2 on the crossover = 5 rows.
    EXPECT_EQ(std::count(table.begin(), table.end(), '\n'), 1 + 2 * 5);
    // The km starts at 0.05, so the gaps at 150 and 160 would appear as 149;95 and 159;95.
    EXPECT_EQ(table.find(";12;149;95;"), std::string::npos);
    EXPECT_EQ(table.find(";12;159;95;"), std::string::npos);
    EXPECT_NE(table.find("12345;1;12;179;95;Левая;31;9;;60/40;;0;0;0\r\n"), std::string::npos);
}

TEST_F(LirsTelmTablesTest, AGapWhoseFrameIsNotOnTheTripIsCountedAsSkipped)
{
    processor->SetSourceCodes();
    // The second gap has index frames, one past the last valid frame. The list is assigned for
    // frames + 1 so that it can hold this entry; the table must then drop it, as it has no
    // coordinate there.
    Data().GetZazorList(ZAZOR_LEFT).Assign({VZazor(FrameAt(123.5), 12, false), VZazor(frames, 5, false)}, frames + 1);
    Data().SetLoaded(ZAZOR_LEFT);
    const VDebugLogCapture log;
    processor->WriteZazor(-1);
    EXPECT_EQ(Table("s_zazor.csv"), std::string(ZAZOR_HEADER) + "12345;1;12;123;45;Левая;31;12;;60/40;;0;0;0\r\n");
    EXPECT_TRUE(log.Contains(L"Пропущено левых зазоров 1 из 2"));
}

// A list that is loaded but empty is reported as an absent parameter. The header is still written
// and the count line says 0 of 0.
TEST_F(LirsTelmTablesTest, AnEmptyGapListWarnsAndStillCounts)
{
    processor->SetSourceCodes();
    Gaps(ZAZOR_LEFT, {});
    const VDebugLogCapture log;
    processor->WriteZazor(-1);
    EXPECT_EQ(Table("s_zazor.csv"), ZAZOR_HEADER);
    EXPECT_TRUE(log.Contains(L"В файле T6F отсутствует параметр " + GetParameterTitle(ZAZOR_LEFT)));
    EXPECT_TRUE(log.Contains(L"Пропущено левых зазоров 0 из 0"));
}

// All three pairs of lists are filled before the first table is written. Each gap's value is the
// code of its list, so the Zaz column reveals which list was read, and a source that took the
// wrong pair would show a foreign code.
TEST_F(LirsTelmTablesTest, EveryGapSourceReadsItsOwnPairOfLists)
{
    const struct
    {
        const wchar_t* source;
        std::int32_t left;
        std::int32_t right;
    } cases[] = {{L"стандарт", ZAZOR_LEFT, ZAZOR_RIGHT},
                 {L"ППР", PPR_ZAZOR_LEFT, PPR_ZAZOR_RIGHT},
                 {L"Радиоавионика", RA_ZAZOR_LEFT, RA_ZAZOR_RIGHT}};
    // Every list holds a gap of its own code as its value.
    for (const auto& c : cases)
    {
        Gaps(c.left, {VZazor(FrameAt(123.5), static_cast<float>(c.left), false)});
        Gaps(c.right, {VZazor(FrameAt(450), static_cast<float>(c.right), false)});
    }
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.source);
        Data().GetDetectOptions().GetOption(L"ZAZOR_SOURCE").SetValue(c.source);
        // Has to run again after every change of the option: WriteZazor goes by the codes stored
        // in the processor.
        processor->SetSourceCodes();
        EXPECT_EQ(processor->zazorCodeLeft, c.left);
        EXPECT_EQ(processor->zazorCodeRight, c.right);
        processor->WriteZazor(0);
        EXPECT_EQ(Table("s_zazor.csv"), ZAZOR_HEADER + ("12345;1;12;123;45;Левая;31;" + std::to_string(c.left) +
                                                        ";;60/40;;0;0;0\r\n12345;1;12;449;95;Правая;25;" +
                                                        std::to_string(c.right) + ";;101/60;;0;0;0\r\n"));
    }
}

const char* const BEACONS_HEADER = "Direction;Way;km;m;Val;Thread;Lat;Lon;Alt\r\n";

// Here the metre is one rounded number without centimetres, so 499.5 becomes 500. Halves of the
// value go away from zero, 2.5 to 3 and -2.5 to -3, unlike the gap column of railgap.csv, where
// 12.5 gives 12.
TEST_F(LirsTelmTablesTest, ShiftRowsRoundHalvesAwayFromZeroLeftRailFirst)
{
    OneKm(0);
    Data()
        .GetUgonList(BEACONS_LEFT)
        .Assign({VUgon{FrameAt(150), 2.5f, false}, VUgon{FrameAt(499.5), -2.5f, false}}, frames);
    Data().SetLoaded(BEACONS_LEFT);
    Data().GetUgonList(BEACONS_RIGHT).Assign({VUgon{FrameAt(600), 1.2f, false}}, frames);
    Data().SetLoaded(BEACONS_RIGHT);
    processor->WriteBeacons();
    EXPECT_EQ(Table("beacons.csv"), std::string(BEACONS_HEADER) + "12345;1;12;150;3;Левая;0;0;0\r\n"
                                                                  "12345;1;12;500;-3;Левая;0;0;0\r\n"
                                                                  "12345;1;12;600;1;Правая;0;0;0\r\n");
    const VLIRS_FileRecord& info = Registered(*processor, L"beacons.csv");
    EXPECT_EQ(info.description, L"Подвижки рельсовых плетей");
    EXPECT_EQ(ColumnNames(info), (std::vector<std::wstring>{L"Direction", L"Way", L"km", L"m", L"Val", L"Thread",
                                                            L"Lat", L"Lon", L"Alt"}));
    EXPECT_TRUE(NoDescriptions(info));
}

// Three writes of the same data: without side tracks, with a list assigned but not marked as
// loaded, and with a loaded crossover. The shift at 150 disappears only in the third.
TEST_F(LirsTelmTablesTest, ShiftsOfOneRailOnlyWarnForTheOtherAndCrossoversCountOnlyWithSideTracks)
{
    OneKm(0);
    Data().GetUgonList(BEACONS_RIGHT).Assign({VUgon{FrameAt(150), 4, false}, VUgon{FrameAt(600), 1, false}}, frames);
    Data().SetLoaded(BEACONS_RIGHT);
    {
        const VDebugLogCapture log;
        processor->WriteBeacons();
        EXPECT_TRUE(log.Contains(L"В файле T6F отсутствуют сдвижки маячных меток (левый канал)"));
        EXPECT_FALSE(log.Contains(L"В файле T6F отсутствуют сдвижки маячных меток (правый канал)"));
    }
    const std::string crossoverRow = "12345;1;12;150;4;Правая;0;0;0\r\n";
    const std::string otherRow = "12345;1;12;600;1;Правая;0;0;0\r\n";
    EXPECT_EQ(Table("beacons.csv"), BEACONS_HEADER + crossoverRow + otherRow);
    // Assigned directly and not through Crossover, in order to leave the loaded flag unset.
    Data().GetSideways().Assign({VSideway{FrameAt(140), FrameAt(160), VSideway::CROSSOVER}}, frames);
    processor->WriteBeacons();
    EXPECT_EQ(Table("beacons.csv"), BEACONS_HEADER + crossoverRow + otherRow) << "the side tracks did not load";
    Crossover(140, 160);
    processor->WriteBeacons();
    EXPECT_EQ(Table("beacons.csv"), BEACONS_HEADER + otherRow);
}

// Unlike in the gap table, the message about shifts beyond the trip names the reason, and gives 1
// of the 2 stored shifts.
TEST_F(LirsTelmTablesTest, AShiftWhoseFrameIsNotOnTheTripIsLeftOutWithAWarning)
{
    OneKm(0);
    Data().GetUgonList(BEACONS_LEFT).Assign({VUgon{FrameAt(150), 2, false}, VUgon{frames, 1, false}}, frames + 1);
    Data().SetLoaded(BEACONS_LEFT);
    const VDebugLogCapture log;
    processor->WriteBeacons();
    EXPECT_EQ(Table("beacons.csv"), std::string(BEACONS_HEADER) + "12345;1;12;150;2;Левая;0;0;0\r\n");
    EXPECT_TRUE(log.Contains(L"Пропущено сдвижек маячных меток вне поездки (левый канал): 1 из 2"));
}

// A joint record as the import stores it.
VRaRailgap Joint(std::size_t frame, bool left)
{
    // Frame and side are the only keys set. The columns of the other keys then come out empty, and
    // a test adds just the keys it examines.
    VRaRailgap joint;
    joint.SetFrameIndex(frame);
    joint.SetLeft(left);
    return joint;
}

const char* const RAILS_HEADER = "relsid;bgapid;egapid;left;bkm;bm;ekm;em;length;mark;zavod;Mm;yyyy;Rtype;Plav\r\n";
const char* const RAILGAP_HEADER =
    "gapid;gaptype;nakltype;temp;left;speedlimit;km;m;stpros;pros;zazor;vstup;gstup;smatie;nakl;bolt;viplesk;skrepl;"
    "podkl;shpal;epur;ballast;sneg;diffelasticity;pic;Lat;Lon;Alt\r\n";

// The railgap.csv row: gapid, gaptype, temp, left, speedlimit, km, m, stpros, bolt and sneg as
// given, the other keys absent.
std::string JointRow(const std::string& id, const std::string& type, const std::string& temp, const std::string& left,
                     const std::string& speeds, const std::string& metre, const std::string& stpros,
                     const std::string& bolt, const std::string& snow)
{
    // The order follows the 28 columns of RAILGAP_HEADER. Km is fixed at 12, so the joints used
    // with this helper must lie on that km, and the last three fields are the zeros of a trip
    // without satellite channels.
    return Line({id, type, "", temp, left, speeds, "12", metre, stpros, "", "", "",  "",  "",
                 "", bolt, "", "",   "",   "",     "",   "",    snow,   "", "", "0", "0", "0"});
}

std::string RailRow(const std::string& id, const std::string& from, const std::string& to, const std::string& left,
                    const std::string& fromMetre, const std::string& toMetre, const std::string& length)
{
    // The rail identifier is the direction number 12345 followed by a six-digit running number,
    // e.g. 12345000001. Both ends are on km 12, and the six columns after the length stay empty.
    return Line({"12345" + id, from, to, left, "12", fromMetre, "12", toMetre, length, "", "", "", "", "", ""});
}

// Adds a stored set of five joints in which left and right alternate, so that pairing neighbours
// in the list instead of neighbours on one rail would give wrong rails.
class LirsRailsTest : public LirsTelmTablesTest
{
protected:
    // Left joints at positions 0, 2, 4 (200, 225.25, 300), right ones at 1, 3 (210, 260); gaptype
    // the position, temp 10 + position but none for joint 2, bolt twice the position, sneg
    // true for 0 and false for 1, and "a;b" as stpros of joint 3.
    void StoreJoints()
    {
        const struct
        {
            double x;
            bool left;
        } places[] = {{200, true}, {210, false}, {225.25, true}, {260, false}, {300, true}};
        std::vector<VRaRailgap> joints;
        // The varied keys make each row recognisable and show that a row takes its values from its
        // own record: joint 3 has type 3, temp 13 and bolt 6.
        for (std::size_t g = 0; g < 5; ++g)
        {
            VRaRailgap joint = Joint(FrameAt(places[g].x), places[g].left);
            joint.SetGapType(static_cast<std::int64_t>(g));
            // One joint has no temperature at all, which must give an empty field and not a 0.
            if (g != 2)
                joint.SetTemp(static_cast<std::int64_t>(10 + g));
            joint.SetBolt(static_cast<std::int64_t>(2 * g));
            // Gives the three states of a yes/no key: "1" for true, "0" for false and empty where
            // it was never set.
            if (g < 2)
                joint.SetSneg(g == 0);
            // The text contains the separator, so it has to be put in quotes to remain a single
            // field.
            if (g == 3)
                joint.SetString(L"stpros", L"a;b");
            joints.push_back(joint);
        }
        Data().GetRaRailgaps().Assign(joints, frames);
        Data().SetLoaded(RA_RAILGAP);
    }
};

// The left rail comes first in both tables, and gapid is the position in the stored list, hence
// the order 0, 2, 4, 1, 3. The rail numbers run on from the left rail to the right. Metres and
// lengths are rounded: from 200 to 225.25 is 25.25, written as 25, and on to 300 is 74.75, written
// as 75.
TEST_F(LirsRailsTest, RailsRunBetweenTheJointsOfEachRailAndEveryJointCarriesItsOwnRecord)
{
    StoreJoints();
    processor->WriteRails();
    EXPECT_EQ(Table("rails.csv"), RAILS_HEADER + RailRow("000000", "0", "2", "1", "200", "225", "25") +
                                      RailRow("000001", "2", "4", "1", "225", "300", "75") +
                                      RailRow("000002", "1", "3", "0", "210", "260", "50"));
    EXPECT_EQ(Table("railgap.csv"), RAILGAP_HEADER + JointRow("0", "0", "10", "1", "61/40", "200", "", "0", "1") +
                                        JointRow("2", "2", "", "1", "61/40", "225", "", "4", "") +
                                        JointRow("4", "4", "14", "1", "100/60", "300", "", "8", "") +
                                        JointRow("1", "1", "11", "0", "61/40", "210", "", "2", "0") +
                                        JointRow("3", "3", "13", "0", "61/40", "260", "\"a;b\"", "6", ""));
    EXPECT_EQ(processor->packageFiles, (std::vector<std::wstring>{L"rails.csv", L"railgap.csv"}));
    const VLIRS_FileRecord& rails = Registered(*processor, L"rails.csv");
    EXPECT_EQ(rails.description, L"Файл информации по рельсам");
    EXPECT_EQ(rails.object, L"rails");
    EXPECT_EQ(ColumnNames(rails).size(), 15u);
    EXPECT_TRUE(NoDescriptions(rails));
    const VLIRS_FileRecord& joints = Registered(*processor, L"railgap.csv");
    EXPECT_EQ(joints.description, L"Файл информации по стыкам");
    EXPECT_EQ(joints.object, L"railgap");
    const std::vector<std::wstring> names = ColumnNames(joints);
    ASSERT_EQ(names.size(), 28u);
    EXPECT_EQ(names[24], L"pic");
    EXPECT_EQ(names[27], L"Alt");
    EXPECT_TRUE(NoDescriptions(joints));
}

// When joint 2 is left out, its two rails merge into one from joint 0 to joint 4 with length 100.
// The other joints keep their gapid, since it is the position in the stored list and not a count
// of the rows written.
TEST_F(LirsRailsTest, AJointOnACrossoverIsLeftOutOnlyWithTheSideTracks)
{
    StoreJoints();
    Data().GetSideways().Assign({VSideway{FrameAt(224), FrameAt(226), VSideway::CROSSOVER}}, frames);
    processor->WriteRails();
    // Looks for the start of a row with gapid 2 and gaptype 2. The leading line end keeps the text
    // from matching in the middle of another row.
    EXPECT_NE(Table("railgap.csv").find("\r\n2;2;"), std::string::npos);
    Crossover(224, 226);
    processor->WriteRails();
    EXPECT_EQ(Table("rails.csv"), RAILS_HEADER + RailRow("000000", "0", "4", "1", "200", "300", "100") +
                                      RailRow("000001", "1", "3", "0", "210", "260", "50"));
    EXPECT_EQ(Table("railgap.csv"), RAILGAP_HEADER + JointRow("0", "0", "10", "1", "61/40", "200", "", "0", "1") +
                                        JointRow("4", "4", "14", "1", "100/60", "300", "", "8", "") +
                                        JointRow("1", "1", "11", "0", "61/40", "210", "", "2", "0") +
                                        JointRow("3", "3", "13", "0", "61/40", "260", "\"a;b\"", "6", ""));
}

TEST_F(LirsRailsTest, OneJointGivesTheHeadersAloneAndARailBackwardsHasItsLength)
{
    Data().GetRaRailgaps().Assign({Joint(FrameAt(300), true)}, frames);
    Data().SetLoaded(RA_RAILGAP);
    processor->WriteRails();
    EXPECT_EQ(Table("rails.csv"), RAILS_HEADER);
    EXPECT_EQ(Table("railgap.csv"), RAILGAP_HEADER);
    // A record without "left" is a joint of the right rail.
    VRaRailgap unsided;
    unsided.SetFrameIndex(FrameAt(200));
    // The joints are taken in stored order, not sorted by coordinate. The rail therefore runs from
    // metre 300 to 200, and its length is the positive 100.
    Data().GetRaRailgaps().Assign({Joint(FrameAt(300), false), unsided}, frames);
    processor->WriteRails();
    EXPECT_EQ(Table("rails.csv"), RAILS_HEADER + RailRow("000000", "0", "1", "0", "300", "200", "100"));
}

// Covers values stored under a type other than the usual one. The gap is accepted as a decimal or
// an integer; for the other keys set here with a foreign type the field is left empty, without a
// conversion or an error.
TEST_F(LirsRailsTest, TheImportedGapIsWrittenAndAKeyOfAnotherTypeLeavesItsColumnEmpty)
{
    // The import stores the gap as a decimal number, older files as an integer.
    VRaRailgap first = Joint(FrameAt(200), true);
    first.SetZazor(12.5);
    first.SetTemp(15);
    VRaRailgap second = Joint(FrameAt(210), true);
    second.SetZazor(7.6);
    second.SetDouble(L"temp", 21.5);
    second.SetString(L"bolt", L"3");
    second.SetDouble(L"sneg", 1);
    VRaRailgap third = Joint(FrameAt(260), true);
    third.SetInt(L"zazor", 9);
    third.SetString(L"pros", L"4");
    VRaRailgap fourth = Joint(FrameAt(300), true);
    fourth.SetString(L"zazor", L"5");
    // Four left joints in a row, so each of them has a neighbour on its rail and gets a row.
    Data().GetRaRailgaps().Assign({first, second, third, fourth}, frames);
    Data().SetLoaded(RA_RAILGAP);
    processor->WriteRails();
    // "%0.0f": 12.5 is exact, so its half goes to the even 12; 7.6 gives 8; the integer 9 stays 9;
    // a text is no gap. A double temp, a text bolt and pros, a double sneg: empty columns.
    const auto row = [](const std::string& id, const std::string& temp, const std::string& speeds,
                        const std::string& metre, const std::string& zazor) {
        return Line({id, "", "", temp, "1", speeds, "12", metre, "", "", zazor, "", "", "", "",
                     "", "", "", "", "", "", "", "", "", "", "0", "0", "0"});
    };
    EXPECT_EQ(Table("railgap.csv"), RAILGAP_HEADER + row("0", "15", "61/40", "200", "12") +
                                        row("1", "", "61/40", "210", "8") + row("2", "", "61/40", "260", "9") +
                                        row("3", "", "100/60", "300", ""));
}

// A joint beyond the trip is treated like one on a crossover: the rail spans from its left to its
// right neighbour, and the remaining identifiers don't move.
TEST_F(LirsRailsTest, AJointWhoseFrameIsNotOnTheTripIsLeftOut)
{
    StoreJoints();
    std::vector<VRaRailgap> joints;
    // The joints are copied out first, because the changed set is assigned back to the same list.
    for (std::size_t g = 0; g < Data().GetRaRailgaps().GetCount(); ++g)
        joints.push_back(Data().GetRaRailgaps().GetItem(g));
    // Joint 2 (left, between 0 and 4) is placed past the last frame.
    joints[2].SetFrameIndex(frames);
    Data().GetRaRailgaps().Assign(joints, frames + 1);
    processor->WriteRails();
    EXPECT_EQ(Table("rails.csv"), RAILS_HEADER + RailRow("000000", "0", "4", "1", "200", "300", "100") +
                                      RailRow("000001", "1", "3", "0", "210", "260", "50"));
    EXPECT_EQ(Table("railgap.csv"), RAILGAP_HEADER + JointRow("0", "0", "10", "1", "61/40", "200", "", "0", "1") +
                                        JointRow("4", "4", "14", "1", "100/60", "300", "", "8", "") +
                                        JointRow("1", "1", "11", "0", "61/40", "210", "", "2", "0") +
                                        JointRow("3", "3", "13", "0", "61/40", "260", "\"a;b\"", "6", ""));
}

// The two tables go into the package together or not at all. The failure comes at the second one,
// when rails.csv is already finished, so that file must be gone again and nothing may be listed or
// registered.
TEST_F(LirsRailsTest, NeitherTableIsInThePackageWhenTheSecondCannotBePutInPlace)
{
    StoreJoints();
    // A folder in the place of railgap.csv: the table is written but cannot replace it.
    fs::create_directories(folder / "tables" / "railgap.csv" / "inside");
    EXPECT_THROW(processor->WriteRails(), VSimpleException);
    EXPECT_TRUE(processor->packageFiles.empty());
    EXPECT_TRUE(processor->PackageInfo.files.empty());
    EXPECT_FALSE(fs::exists(folder / "tables" / "rails.csv"));
}

// 65538 joints on one rail give 65537 rails, numbered 0 to 65536. A 16-bit number ends at 65535,
// so the last rail would get 000000 a second time.
TEST_F(LirsRailsTest, RailIdentifiersStayUniquePastSixteenBits)
{
    std::vector<VRaRailgap> joints;
    for (std::size_t g = 0; g < 65538; ++g)
        joints.push_back(Joint(g % frames, true));
    Data().GetRaRailgaps().Assign(joints, frames);
    Data().SetLoaded(RA_RAILGAP);
    processor->WriteRails();
    const std::string rails = Table("rails.csv");
    EXPECT_EQ(std::count(rails.begin(), rails.end(), '\n'), 1 + 65537);
    EXPECT_NE(rails.find("\r\n12345065536;65536;65537;1;"), std::string::npos);
    // The first and the last occurrence are at the same position exactly when the identifier
    // appears once.
    EXPECT_EQ(rails.find("\r\n12345000000;"), rails.rfind("\r\n12345000000;")) << "the first identifier only once";
}

const char* const SLEEPERS_HEADER = "Direction;Way;Km;M;sm;Zap_shpal1;Zap_shpal2;Ball_l;Ball_r;Zshp\r\n";

// Four marks give two rows, as the outer ones have a neighbour on one side only. The place is
// split into metre and centimetre, 250.5 giving 250;50. The right shoulder of 351.6 is written as
// 352, and a Zshp channel value of -2.4 as 2.0.
TEST_F(LirsTelmTablesTest, SleeperRowsSplitTheMetreAndRoundTheirValues)
{
    OneKm(0);
    VUgonList marks;
    marks.Assign({VUgon{FrameAt(150), 0, false}, VUgon{FrameAt(250.5), 0, false}, VUgon{FrameAt(300.25), 0, false},
                  VUgon{FrameAt(400), 0, false}},
                 frames);
    VTemplateParameter<unsigned int> dpp;
    dpp.Create(frames, 1, 7);
    VParameter armRight;
    armRight.Create(frames, 1, 351.6f, std::make_shared<VParameterCorrupt>());
    VParameter zshp;
    zshp.Create(frames, 1, -2.4f, std::make_shared<VParameterCorrupt>());
    // The inputs hold plain pointers to the local objects above, which therefore have to live at
    // least until Build has run. The inputs that aren't set stay absent and lead to the default
    // values.
    VSleeperInputs inputs;
    inputs.sleepers = &marks;
    inputs.dpp = &dpp;
    inputs.coordinate = &Data().GetAbsCoord();
    inputs.aprinfo = &Data().GetAprinfo();
    inputs.armRight = &armRight;
    inputs.zshp = &zshp;
    // An ASSERT, because without built sleeper states the rows compared below can't exist.
    ASSERT_TRUE(Data().GetSleeperStates().Build(inputs));
    // The first and the last mark give no sleeper; without the box depths the fillings are 250,
    // without the left shoulder it is 600.
    processor->WriteSleepers();
    EXPECT_EQ(Table("urran_sleepers.csv"), std::string(SLEEPERS_HEADER) + "12345;1;12;250;50;250;250;600;352;2.0\r\n"
                                                                          "12345;1;12;300;25;250;250;600;352;2.0\r\n");
    const VLIRS_FileRecord& info = Registered(*processor, L"urran_sleepers.csv");
    EXPECT_EQ(info.description, L"Шпалы в пути");
    EXPECT_EQ(ColumnNames(info), (std::vector<std::wstring>{L"Direction", L"Way", L"km", L"m", L"sm", L"Zap_shpal1",
                                                            L"Zap_shpal2", L"Ball_l", L"Ball_r", L"Zshp"}));
    EXPECT_TRUE(NoDescriptions(info));

    // Covers the sleeper at 250.5 but not the one at 300.25, so one row must remain.
    Crossover(250, 251);
    processor->WriteSleepers();
    EXPECT_EQ(Table("urran_sleepers.csv"), std::string(SLEEPERS_HEADER) + "12345;1;12;300;25;250;250;600;352;2.0\r\n");
}

// A table without data is still a valid part of the package: the header is written, the file is
// listed and the log carries a warning.
TEST_F(LirsTelmTablesTest, NoSleepersGiveTheHeaderAndAWarning)
{
    const VDebugLogCapture log;
    processor->WriteSleepers();
    EXPECT_EQ(Table("urran_sleepers.csv"), SLEEPERS_HEADER);
    EXPECT_TRUE(log.Contains(L"В файле T6F отсутствуют шпалы"));
    EXPECT_EQ(processor->packageFiles, std::vector<std::wstring>{L"urran_sleepers.csv"});
}

const char* const MAIN_HEADER = "Direction;Way;km;m;Pir_l;Pir_r;N_shab;speed;Lat;Lon;Alt\r\n";

// Adds the channels of this table. The left temperature varies from frame to frame so that a row
// shows which frame it was taken from.
class LirsMainParametersTest : public LirsTelmTablesTest
{
protected:
    void SetUp() override
    {
        LirsTelmTablesTest::SetUp();
        // The temperature codes are chosen here; one test later sets them to 0 to stand for no
        // source.
        processor->SetSourceCodes();
        VParameter& left = Channel(TEMP_LEFT, 0);
        // Frame i gets 20 plus a tenth of i % 100: frame 42 gives 24.2 and frame 7996 gives 29.6.
        // The values repeat every 100 frames, or 25 m.
        for (std::size_t i = 0; i < frames; ++i)
            left.GetItem(i) = 20 + 0.1f * static_cast<float>(i % 100);
        Channel(TEMP_RIGHT, 30);
        Channel(DIFF_WIDTH, 1.5f);
        Channel(SPEED, 60);
    }

    // The line of the table that begins with the text.
    std::string LineOf(const std::string& start) const
    {
        const std::string table = Table("urran_wm2.csv");
        // The line end before the text ties the match to the start of a row. The header has no
        // line end before it and can't be found this way.
        const std::size_t at = table.find("\r\n" + start);
        if (at == std::string::npos)
            return {};
        // The row begins at + 2 and must include its own two-character line end. With the next
        // line end at position e, the length is e + 2 - (at + 2) = e - at.
        return table.substr(at + 2, table.find("\r\n", at + 2) - at);
    }
};

// The metre is rounded, so a row begins half a metre early: metre 11 starts at 10.7, which is
// frame 2 with 20.2, and metre 12 at 11.7, which is frame 6 with 20.6.
TEST_F(LirsMainParametersTest, EveryWholeMetreGetsTheRowOfItsFirstFrame)
{
    // Frames at metres 10.2, 10.45, 10.7, 10.95, 11.2, 11.45, 11.7 ...
    OneKm(89.8);
    processor->WriteMainParameters();
    const std::string table = Table("urran_wm2.csv");
    EXPECT_EQ(table.substr(0, table.find("12345;1;12;12;")), std::string(MAIN_HEADER) +
                                                                 "12345;1;12;10;20.0;30.0;1.5;60.0;0;0;0\r\n"
                                                                 "12345;1;12;11;20.2;30.0;1.5;60.0;0;0;0\r\n");
    EXPECT_EQ(LineOf("12345;1;12;12;"), "12345;1;12;12;20.6;30.0;1.5;60.0;0;0;0\r\n");
    // One row per metre from 10 to 2010.
    EXPECT_EQ(std::count(table.begin(), table.end(), '\n'), 1 + 2001);
    // The last frame lies at 2099.75 - 89.8 = 2009.95, which rounds to metre 2010.
    const VLIRS_FileRecord& info = Registered(*processor, L"urran_wm2.csv");
    EXPECT_EQ(info.description, L"Основные параметры для расчёта ТЕЛМ");
    EXPECT_EQ(ColumnNames(info), (std::vector<std::wstring>{L"Direction", L"Way", L"Km", L"m", L"Pir_l", L"Pir_r",
                                                            L"N_shab", L"speed", L"Lat", L"Lon", L"Alt"}));
    EXPECT_EQ(info.columns[5].description, L"Температура правая");
    EXPECT_EQ(info.columns[6].description, L"");
}

// A corrupt flag blanks the value of its channel in every row whose first frame is at most 8
// frames away. The row itself and the other channels' values stay.
TEST_F(LirsMainParametersTest, AValueIsWrittenOnlyWithoutACorruptValueEightFramesAround)
{
    // km 12 from 0: the metre 110 begins at frame 38 (109.5 m).
    OneKm(0);
    VParameter& left = Data().GetParameter(TEMP_LEFT);
    // Frame 33 is 5 before frame 38, the first of metre 110, so the value is blank. Metre 111
    // starts at frame 42 and keeps its 24.2.
    FlagCorrupt(left, {33});
    processor->WriteMainParameters();
    EXPECT_EQ(LineOf("12345;1;12;110;"), "12345;1;12;110;;30.0;1.5;60.0;0;0;0\r\n");
    EXPECT_EQ(LineOf("12345;1;12;111;"), "12345;1;12;111;24.2;30.0;1.5;60.0;0;0;0\r\n") << "frame 42 is 9 after";
    left.GetCorrupt()->Set(33, false);
    // Frame 29 is 9 before frame 38, just outside the window, so 23.8, the value of frame 38, is
    // written again.
    FlagCorrupt(left, {29});
    processor->WriteMainParameters();
    EXPECT_EQ(LineOf("12345;1;12;110;"), "12345;1;12;110;23.8;30.0;1.5;60.0;0;0;0\r\n");
}

// Near the end the window is cut at the last frame but still reaches 8 frames back. From frame
// 7996 it covers 7988 to 7999: a flag at 7999 or 7988 blanks the value, one at 7987 doesn't.
TEST_F(LirsMainParametersTest, TheWindowOfTheLastFramesEndsWithTheTrip)
{
    // km 12 from 0.5: the metre 2099 begins at frame 7996 (2098.5 m), 3 frames before the last.
    OneKm(0.5);
    // The frame numbers below are written out for a trip of this length, so another length has to
    // stop the test here.
    ASSERT_EQ(frames, 8000u);
    VParameter& left = Data().GetParameter(TEMP_LEFT);
    FlagCorrupt(left, {7999});
    processor->WriteMainParameters();
    EXPECT_EQ(LineOf("12345;1;12;2099;"), "12345;1;12;2099;;30.0;1.5;60.0;0;0;0\r\n");
    left.GetCorrupt()->Set(7999, false);
    FlagCorrupt(left, {7987});
    processor->WriteMainParameters();
    EXPECT_EQ(LineOf("12345;1;12;2099;"), "12345;1;12;2099;29.6;30.0;1.5;60.0;0;0;0\r\n");
    left.GetCorrupt()->Set(7987, false);
    FlagCorrupt(left, {7988});
    processor->WriteMainParameters();
    EXPECT_EQ(LineOf("12345;1;12;2099;"), "12345;1;12;2099;;30.0;1.5;60.0;0;0;0\r\n");
}

TEST_F(LirsMainParametersTest, NoTemperatureSourceLeavesTheTemperaturesEmptyAndCrossoversGiveNoRows)
{
    OneKm(0);
    // The temperature channels remain loaded, so the empty fields come from the code 0 and not
    // from missing data.
    processor->temperatureCodeLeft = 0;
    processor->temperatureCodeRight = 0;
    Crossover(150, 160);
    processor->WriteMainParameters();
    // The metre 150 begins at 149.5 before the crossover, the metre 160 is met again at 160.25.
    EXPECT_EQ(LineOf("12345;1;12;150;"), "12345;1;12;150;;;1.5;60.0;0;0;0\r\n");
    EXPECT_EQ(LineOf("12345;1;12;151;"), "");
    EXPECT_EQ(LineOf("12345;1;12;159;"), "");
    EXPECT_EQ(LineOf("12345;1;12;160;"), "12345;1;12;160;;;1.5;60.0;0;0;0\r\n");
    const std::string table = Table("urran_wm2.csv");
    // The left temperatures run from 20.0 to 29.9, so a field starting with 20. would mean that
    // the channel had been read after all.
    EXPECT_EQ(table.find(";20."), std::string::npos);
}

const char* const ROUGHNESS_HEADER =
    "Direction;Way;LSSide;Km_beg;M_beg;Km_c;M_c;Km_end;M_end;Lsr;SrType;SrValue;SrPriznak;Vogr;pAnp;Lat;Lon;Alt\r\n";

// Works with one km from 0, so that metres equal coordinates, and fills overstep lists instead of
// channels.
class LirsRoughnessTest : public LirsTelmTablesTest
{
protected:
    void SetUp() override
    {
        LirsTelmTablesTest::SetUp();
        OneKm(0);
    }
    void Oversteps(std::int32_t code, const std::vector<VKmTestOverstep>& oversteps)
    {
        VOverstepList& list = Data().GetOverstepList(code);
        // Adds to the list without clearing it. A second call for the same code puts its oversteps
        // behind the earlier ones.
        for (const VKmTestOverstep& overstep : oversteps)
            list.Add(overstep.Share());
        list.SetLoaded();
        Data().SetLoaded(code);
    }
    // An overstep of the type 5 ("Пр.лв") of 4 m around the centre, value 12.34.
    static VKmTestOverstep At(double centre, std::int32_t side, std::uint32_t flags = 0)
    {
        // The flags share a number with the type, in bits above it. The extent reaches 2 m to each
        // side of the centre and so agrees with the length of 4.
        return VKmTestOverstep(5 | flags, 2, centre).Extent(centre - 2, centre + 2).Value(12.34).Length(4).Side(side);
    }
    // Its row with the side, the flags and the restriction texts.
    static std::string Row(double centre, const std::string& side, const std::string& flags = "----",
                           const std::string& restriction = "")
    {
        const auto metre = [](double x) { return std::to_string(static_cast<int>(x)); };
        // The value 12.34 is expected with one decimal, as 12.3. The cast cuts off fractions, so
        // centres should be whole metres.
        return Line({"12345", "1", side, "12", metre(centre - 2), "12", metre(centre), "12", metre(centre + 2), "4.0",
                     "Пр.лв", "12.3", flags, restriction, "", "0", "0", "0"});
    }
};

// Rows follow a fixed order of lists and, within a list, the order of adding, not the coordinate.
// The array names the lists in the reverse of the written order, so the last one,
// JAGGY_PROFILE_OVERSTEP with its centre at 1000 - 450 = 550, comes first.
TEST_F(LirsRoughnessTest, TheListsComeInTheirOrderEachWithItsSide)
{
    const std::int32_t codes[] = {IMPULSE_RIGHT_OVERSTEP15,
                                  IMPULSE_LEFT_OVERSTEP15,
                                  205,
                                  204,
                                  IMPULSE_RIGHT_OVERSTEP07,
                                  IMPULSE_LEFT_OVERSTEP07,
                                  IMPULSE_RIGHT_OVERSTEP02,
                                  IMPULSE_LEFT_OVERSTEP02,
                                  JAGGY_PLAN_OVERSTEP,
                                  JAGGY_PROFILE_OVERSTEP};
    // List k of the array holds an overstep at 1000 - 50 k of the side of its list.
    for (std::size_t k = 0; k < std::size(codes); ++k)
    {
        const bool left = codes[k] == IMPULSE_LEFT_OVERSTEP02 || codes[k] == IMPULSE_LEFT_OVERSTEP07 ||
                          codes[k] == IMPULSE_LEFT_OVERSTEP15 || codes[k] == 204;
        // The lists 204 and 205 get oversteps at 850 and 900 too. The expected table has no rows
        // for them, which shows that they don't belong to it.
        Oversteps(codes[k], {At(1000 - 50.0 * k, left ? -1 : 1)});
    }
    // Adds two more to the list that already holds 550. Side 0 is written as both rails, and -1 as
    // the left.
    Oversteps(JAGGY_PROFILE_OVERSTEP, {At(300, 0), At(310, -1)});
    processor->WriteRoughnessTable();
    EXPECT_EQ(Table("LSroug.csv"), std::string(ROUGHNESS_HEADER) + Row(550, "Правая") + Row(300, "Обе") +
                                       Row(310, "Левая") + Row(600, "Правая") + Row(650, "Левая") + Row(700, "Правая") +
                                       Row(750, "Левая") + Row(800, "Правая") + Row(950, "Левая") +
                                       Row(1000, "Правая"));
    const VLIRS_FileRecord& info = Registered(*processor, L"LSroug.csv");
    EXPECT_EQ(info.description, L"Длинные и короткие неровности");
    EXPECT_EQ(info.object, L"LSroug");
    EXPECT_EQ(ColumnNames(info).size(), 18u);
    EXPECT_TRUE(NoDescriptions(info));
    EXPECT_EQ(info.columns[15].description, L"Широта");
}

// Each of the four flag positions has its own cause: the comment "стр.", the bit 0x1000000, the
// bit 0x2000000 and the comment "свар.ст.". The comment must match as a whole, so "стр. 5" sets
// nothing. An unknown side such as 5 gives ERROR in the row and a message.
TEST_F(LirsRoughnessTest, FlagsRestrictionsAndWrongSides)
{
    Oversteps(JAGGY_PROFILE_OVERSTEP, {At(200, 0).Comment(L"стр."), At(210, 0, 0x1000000), At(220, 0, 0x2000000),
                                       At(230, 0).Comment(L"свар.ст."), At(240, 0).Comment(L"стр. 5"),
                                       At(250, 1).Restrict(VSpeeds(60, 40)), At(260, 5)});
    // A left overstep in the list of the right rail: the row takes the side of the list, and the
    // disagreement is logged.
    Oversteps(IMPULSE_RIGHT_OVERSTEP07, {At(300, -1)});
    const VDebugLogCapture log;
    processor->WriteRoughnessTable();
    EXPECT_EQ(Table("LSroug.csv"), std::string(ROUGHNESS_HEADER) + Row(200, "Обе", "1---") + Row(210, "Обе", "-1--") +
                                       Row(220, "Обе", "--1-") + Row(230, "Обе", "---1") + Row(240, "Обе") +
                                       Row(250, "Правая", "----", "60/40") + Row(260, "ERROR") + Row(300, "Правая"));
    EXPECT_TRUE(log.Contains(L"Ошибочная сторона отступления!"));
    EXPECT_TRUE(log.Contains(L"Сторона отступления не соответует стороне списка отступлений!"));
}

// An excluded overstep is left out in both writes. The two at 300 go only when the side tracks
// count as loaded, and here the side track is of the kind WAY, so the filter isn't limited to
// crossovers.
TEST_F(LirsRoughnessTest, ExcludedOverstepsAndThoseOnSideTracksAreLeftOut)
{
    Oversteps(JAGGY_PLAN_OVERSTEP, {At(200, 1).Excluded(), At(300, 1), At(400, 1)});
    Oversteps(IMPULSE_LEFT_OVERSTEP15, {At(300, -1)});
    Data().GetSideways().Assign({VSideway{FrameAt(290), FrameAt(310), VSideway::WAY}}, frames);
    processor->WriteRoughnessTable();
    EXPECT_EQ(Table("LSroug.csv"),
              std::string(ROUGHNESS_HEADER) + Row(300, "Правая") + Row(400, "Правая") + Row(300, "Левая"))
        << "the side tracks did not load";
    // The list stays as assigned above; setting the processor's flag is enough to change the
    // result.
    processor->sidewaysLoaded = true;
    processor->WriteRoughnessTable();
    EXPECT_EQ(Table("LSroug.csv"), std::string(ROUGHNESS_HEADER) + Row(400, "Правая"));
}

TEST_F(LirsRoughnessTest, NoListsGiveTheHeaderAlone)
{
    processor->WriteRoughnessTable();
    EXPECT_EQ(Table("LSroug.csv"), ROUGHNESS_HEADER);
    EXPECT_EQ(processor->packageFiles, std::vector<std::wstring>{L"LSroug.csv"});
}

const char* const TAPES_HEADER =
    "Direction;Way;km;m;Val;DevLinePr;UnevenPr;Slope;Curvature;DevLinePl;DevEnvelope;UnevenPl\r\n";

// Gives every channel of the tapes a constant value, so a row differs from its neighbours only in
// km and metre unless a test changes something.
class LirsProfileTest : public LirsTelmTablesTest
{
protected:
    void SetUp() override
    {
        LirsTelmTablesTest::SetUp();
        Channel(PROFILE, 12345);
        Channel(DIFF_PROFILE, 1);
        Channel(JAGGY_PROFILE, 2.5f);
        Channel(GRADIENT, -3);
        Channel(CURV, 40);
        Channel(PLAN_OFFSET, 7);
        Channel(JAGGY_PLAN, 0.5f);
    }
    static std::string Row(const std::string& km, const std::string& metre, const std::string& height = "123.45")
    {
        // The height is the PROFILE value divided by 100, 12345 giving 123.45. The others are
        // divided by 1000, so 2.5 gives 0.002500. The DevEnvelope column is empty.
        return "12345;1;" + km + ";" + metre + ";" + height +
               ";0.001000;0.002500;-0.003000;0.040000;0.007000;;0.000500\r\n";
    }
    std::string LineOf(const std::string& start) const
    {
        const std::string table = Table("tapes.csv");
        const std::size_t at = table.find("\r\n" + start);
        return at == std::string::npos ? std::string() : table.substr(at + 2, table.find("\r\n", at + 2) - at);
    }
};

// A metre gets one row however many frames lie on it, and metres that no frame reaches get none.
// The frame at 102.5 rounds to 103, so 101 and 102 are missing from the table.
TEST_F(LirsProfileTest, EveryMetreGetsTheValuesOfItsFirstFrame)
{
    // Ten frames on the metre 100, the next at 102.5.
    OneKm(0);
    VParameter& profile = Data().GetParameter(PROFILE);
    for (std::size_t i = 0; i < 10; ++i)
    {
        Data().GetAbsCoord().GetItem(i) = 100 + 0.02 * static_cast<double>(i);
        // The height rises with each of the ten frames, so 123.45 proves that the first was taken;
        // the last would give 123.54.
        profile.GetItem(i) = 12345 + static_cast<float>(i);
    }
    Data().GetAbsCoord().GetItem(10) = 102.5;
    processor->WriteProfileTapes();
    const std::string table = Table("tapes.csv");
    EXPECT_EQ(table.substr(0, table.find("12345;1;12;104;")), TAPES_HEADER + Row("12", "100") + Row("12", "103"));
    const VLIRS_FileRecord& info = Registered(*processor, L"tapes.csv");
    EXPECT_EQ(info.object, L"tapes");
    EXPECT_EQ(ColumnNames(info)[2], L"Km");
    EXPECT_EQ(info.columns[4].attrDescription, L"Значение отметки");
    EXPECT_EQ(info.columns[5].attrDescription, L"");
    EXPECT_EQ(info.columns[10].description, L"Отклонение от огибающей");
}

// A new row starts when the km or the metre changes, so metre 100 appears in both km 12 and km 13.
TEST_F(LirsProfileTest, AHalfMetreRoundsUpWithinItsKmAndAMetreMetAgainGivesANewRow)
{
    // km 12 over [0.5, 1200.5): x 1000 is its metre 999.5; km 13 from 1200.5, so that its metre
    // 100 comes again after the metres of km 12.
    std::vector<VAprinfoKmRecord> kms = {VAprinfoKmRecord(12, 0.5, 1200.5),
                                         VAprinfoKmRecord(13, 1200.5, VSituationTestWay::End)};
    for (VAprinfoKmRecord& km : kms)
        km.FillPk();
    Data().GetAprinfo().SetKmList(kms);
    // With the km starting at 0.5, x 500 is the first frame of metre 500, and x 600 belongs to
    // metre 600. Metre 600 keeps its row through the frames after the crossover, from 600.25 on,
    // so exactly 500 to 599 are lost.
    Crossover(500, 600);
    processor->WriteProfileTapes();
    EXPECT_EQ(LineOf("12345;1;12;1000;"), Row("12", "1000"));
    EXPECT_EQ(LineOf("12345;1;12;100;"), Row("12", "100"));
    EXPECT_EQ(LineOf("12345;1;13;100;"), Row("13", "100"));
    EXPECT_EQ(LineOf("12345;1;12;550;"), "") << "crossover frames give no rows";
    const std::string table = Table("tapes.csv");
    // Metres 100 to 1200 of km 12 less 500 to 599 on the crossover, and 0 to 899 of km 13.
    EXPECT_EQ(std::count(table.begin(), table.end(), '\n'), 1 + 1101 - 100 + 900);
}

// The tapes are written up to the end of the shortest channel, so no channel is read past its last
// value. The warning gives the number of frames used and the title of that channel.
TEST_F(LirsProfileTest, AShorterChannelEndsTheTableWithAWarningNamingIt)
{
    OneKm(0);
    Data().GetParameter(CURV).Create(20, 1, 40, std::make_shared<VParameterCorrupt>());
    const VDebugLogCapture log;
    processor->WriteProfileTapes();
    // Frames every 0.25 m from 100: the first 20 reach 104.75, whose metre rounds to 105.
    EXPECT_EQ(Table("tapes.csv"), TAPES_HEADER + Row("12", "100") + Row("12", "101") + Row("12", "102") +
                                      Row("12", "103") + Row("12", "104") + Row("12", "105"));
    EXPECT_TRUE(log.Contains(L"Ленты профиля записаны по 20 кадров из " + std::to_wstring(frames) +
                             L": короче всех канал " + GetParameterTitle(CURV)));
}

TEST_F(LirsTelmTablesTest, SlopeRowsGiveTheStartHeightAndTheSlope)
{
    OneKm(0);
    VSlope rising;
    rising.start = VProfilePoint{200, 10000};
    rising.end = VProfilePoint{300, 10023};
    VSlope falling;
    falling.start = rising.end;
    falling.end = VProfilePoint{400, 9903};
    VSlope none;
    none.start = falling.end;
    none.end = falling.end;
    Data().GetSlopeList(PROFILE_SLOPE_PK).Assign({rising, falling, none}, frames);
    Data().SetLoaded(PROFILE_SLOPE_PK);
    processor->WriteSlopeTable();
    const std::string header = "Direction;Way;km;m;Val;Slope\r\n";
    EXPECT_EQ(Table("grlgprofpk.csv"),
              header + "12345;1;12;200;100.00;2.3\r\n12345;1;12;300;100.23;-12\r\n12345;1;12;400;99.03;0\r\n");
    const VLIRS_FileRecord& info = Registered(*processor, L"grlgprofpk.csv");
    EXPECT_EQ(info.description, L"Файл приведенных уклонов на пикетных отрезках");
    EXPECT_EQ(ColumnNames(info), (std::vector<std::wstring>{L"Direction", L"Way", L"Km", L"m", L"Val", L"Slope"}));
    EXPECT_EQ(info.columns[4].attrDescription, L"");
    // Only the slope starting at 300 disappears. The one that ends there stays, since its start
    // decides.
    Crossover(299, 301);
    processor->WriteSlopeTable();
    EXPECT_EQ(Table("grlgprofpk.csv"), header + "12345;1;12;200;100.00;2.3\r\n12345;1;12;400;99.03;0\r\n");
}

// The counterpart of the test of the gap sources: each channel is filled with its own code, so the
// Tmp column shows which channel was read. The gap source isn't changed, so the gap values stay 12
// and 5.
TEST_F(LirsTelmTablesTest, EveryTemperatureSourceReadsItsOwnChannels)
{
    const struct
    {
        const wchar_t* source;
        std::int32_t left;
        std::int32_t right;
    } cases[] = {{L"стандарт", TEMP_LEFT, TEMP_RIGHT},
                 {L"ППР", PPR_TEMP_LEFT, PPR_TEMP_RIGHT},
                 {L"Радиоавионика", RA_TEMP_LEFT, RA_TEMP_RIGHT}};
    // Every channel holds its own code as its temperature.
    for (const auto& c : cases)
    {
        Channel(c.left, static_cast<float>(c.left));
        Channel(c.right, static_cast<float>(c.right));
    }
    Gaps(ZAZOR_LEFT, {VZazor(FrameAt(123.5), 12, false)});
    Gaps(ZAZOR_RIGHT, {VZazor(FrameAt(450), 5, false)});
    for (const auto& c : cases)
    {
        SCOPED_TRACE(WStringToUtf8(c.source));
        Data().GetDetectOptions().GetOption(L"TEMPERATURE_SOURCE").SetValue(c.source);
        processor->SetSourceCodes();
        processor->WriteZazor(0);
        EXPECT_EQ(Table("s_zazor.csv"), ZAZOR_HEADER + ("12345;1;12;123;45;Левая;31;12;" + std::to_string(c.left) +
                                                        ".0;60/40;;0;0;0\r\n12345;1;12;449;95;Правая;25;5;" +
                                                        std::to_string(c.right) + ".0;101/60;;0;0;0\r\n"));
    }
}

TEST_F(LirsTelmTablesTest, ATableThatCannotBeMadeIsNeitherListedNorRegistered)
{
    processor->SetSourceCodes();
    // This folder is not created, so opening any table in it fails. No data has to be loaded for
    // that.
    processor->workFolder = (folder / "missing").string() + "/";
    const struct
    {
        const wchar_t* file;
        std::function<void()> write;
    } cases[] = {{L"s_zazor.csv", [this] { processor->WriteZazor(0); }},
                 {L"rails.csv", [this] { processor->WriteRails(); }},
                 {L"beacons.csv", [this] { processor->WriteBeacons(); }},
                 {L"urran_sleepers.csv", [this] { processor->WriteSleepers(); }},
                 {L"urran_wm2.csv", [this] { processor->WriteMainParameters(); }},
                 {L"LSroug.csv", [this] { processor->WriteRoughnessTable(); }},
                 {L"grlgprofpk.csv", [this] { processor->WriteSlopeTable(); }}};
    // All the writers share one processor, so an entry left behind by one of them would also show
    // up in the cases after it.
    for (const auto& c : cases)
    {
        SCOPED_TRACE(WStringToUtf8(c.file));
        try
        {
            c.write();
            ADD_FAILURE() << "no exception";
        }
        catch (const VSimpleException& e)
        {
            EXPECT_EQ(e.GetMessage(), L"Ошибка");
            // WriteRails makes two files; the error has to name the first of them, rails.csv.
            EXPECT_EQ(e.GetDetails(), std::wstring(L"Не удалось создать файл ") + c.file);
        }
        EXPECT_TRUE(processor->packageFiles.empty());
        EXPECT_TRUE(processor->PackageInfo.files.empty());
    }
}

} // namespace
