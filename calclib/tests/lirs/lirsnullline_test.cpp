/*
 * Checks nullline.csv, the table of zero lines that WriteNullLine puts into a package. Each test
 * writes a trip with passport zero lines of its choice, opens it with a processor, sets a repair
 * section or side tracks where it needs them, and hands the processor to ExportAndCheck with the
 * exact text expected. The export runs WriteNullLine as its single step, and an empty report on
 * the finished archive means a match. Expected lines are written in UTF-8 and turned into Cp1251
 * by Table, and their order counts as much as their content.
 */
#include "calclib/lirs/lirsprocessor.h"

#include "baselib/tests/fixtures/filebytes.h"
#include "baselib/text/strlib.h"
#include "calclib/dataset/dataset.h"
#include "calclib/lists/sideway.h"
#include "calclib/tests/fixtures/lirspackagecheck.h"
#include "calclib/tests/fixtures/lirstrip.h"
#include "baselib/tests/fixtures/scratchfolder.h"
#include "t6flib/multidata/multidata.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

// The ninth column reads Ntype here, while the package information registers it as NType; both
// spellings are compared exactly.
const char* const HEADER = "Direction;Way;Km_beg;M_beg;Km_end;M_end;Val_beg;Val_end;Ntype;Lat;Lon;Alt\r\n";

std::string Cp1251(const std::string& utf8)
{
    return WStringToCp1251(Utf8ToWString(utf8));
}

VAprinfoZLRecord ZeroLine(double base, double end, double valueBase, double valueEnd)
{
    VAprinfoZLRecord record;
    record.base = base;
    record.end = end;
    record.value_base = valueBase;
    record.value_end = valueEnd;
    return record;
}

using VZeroLines = std::vector<VAprinfoZLRecord>;

// The fixture's a-priori information with the passport zero lines given in place of its own.
VAprinfo WithZeroLines(const VZeroLines& level, const VZeroLines& plan, const VZeroLines& rich,
                       VAprinfo aprinfo = VLirsTripSpec::DefaultAprinfo())
{
    // The information came in by value, so this reference points into the function's own object,
    // which is returned with everything but the three lists carried over.
    VAprinfoCurves& passport = aprinfo.crvPassport;
    for (auto [list, records] : {std::pair{&passport.zlLevelList, &level}, std::pair{&passport.zlPlanList, &plan},
                                 std::pair{&passport.zlRichList, &rich}})
    {
        list->Clear();
        for (const VAprinfoZLRecord& record : *records)
            list->Add(record);
    }
    return aprinfo;
}

// Zero lines of the three kinds on the fixture trip over [100, 2100]: a level section starting
// before the trip (no position there) and one on km 12, a plan section that lies before the
// second level one, an alignment section over the end of km 12 and one beyond the trip.
VAprinfo KindsAprinfo()
{
    // 1010 is 10.1 m past the start of km 13 at 999.9 and comes out as metre 10; 2500 is 499.4 m
    // past 2000.6 and comes out as 499. The values 12.346 and 0.004 come out as 12.35 and 0.00, so
    // they are rounded to two decimals.
    return WithZeroLines({ZeroLine(50, 150, 0, 0), ZeroLine(600, 650, 0, 120)}, {ZeroLine(150, 300, 1.5, -2.25)},
                         {ZeroLine(990, 1010, 12.346, 0.004), ZeroLine(2500, 2600, -3.5, 0)});
}

// Its lines; the positions worked out from the trip's heading north from 55.75° N, 37.62° E at
// coordinate 100 and its profile height.
const char* const KINDS_LINES[] = {
    "12345;1;12;50;12;150;0.00;0.00;Уровень;0;0;0\r\n",
    "12345;1;12;600;12;650;0.00;120.00;Уровень;55.754497;37.620000;150.607918\r\n",
    "12345;1;12;150;12;300;1.50;-2.25;Шаблон;55.750450;37.620000;150.006281\r\n",
    "12345;1;12;990;13;10;12.35;0.00;Рихтовка;55.758004;37.620000;151.791716\r\n",
    "12345;1;14;499;14;599;-3.50;0.00;Рихтовка;0;0;0\r\n",
};

std::string Table(const std::vector<std::string>& lines)
{
    std::string text = HEADER;
    for (const std::string& line : lines)
        text += line;
    // The whole text is converted at once, because the kind names in the lines are Cyrillic and
    // take one byte a letter in Cp1251 against two in UTF-8.
    return Cp1251(text);
}

class LirsNullLineTest : public ::testing::Test
{
protected:
    std::wstring WriteTrip(const std::string& name, const VLirsTripSpec& spec)
    {
        const std::wstring path = Utf8ToWString((folder / name).string());
        WriteLirsTrip(path, spec);
        return path;
    }

    std::wstring WriteTrip(const std::string& name, const VAprinfo& aprinfo)
    {
        VLirsTripSpec spec;
        spec.aprinfo = aprinfo;
        return WriteTrip(name, spec);
    }

    // The report of the package checker on the package of nullline.csv alone.
    std::string ExportAndCheck(VLIRS_Processor& processor, const std::string& table)
    {
        // The counter goes up here, before the work folder name below uses it, so a first call
        // gets export1 and work1 and a second call in the same test gets export2 and work2. With a
        // fresh folder each time, the loop below cannot pick up the archive of an earlier export.
        const fs::path exportFolder = folder / ("export" + std::to_string(++exports));
        fs::create_directories(exportFolder);
        processor.exportFolder = exportFolder.string() + "/";
        processor.workRoot = (folder / ("work" + std::to_string(exports))).string() + "/";
        processor.ExportPackage(L"grk", {[](VLIRS_Processor& p) {
                                    p.WriteNullLine();
                                    return true;
                                }});
        // The expected info.xml is read back from the package folder after the export, so it is
        // checked to be packed unchanged but not for its content.
        for (const fs::directory_entry& entry : fs::directory_iterator(exportFolder))
            if (entry.path().extension() == ".zip")
                return CheckLirsPackage(
                    entry.path(),
                    {VLirsExpectedMember("nullline.csv", table),
                     VLirsExpectedMember("info.xml", ReadBytes(fs::u8path(processor.workFolder) / "info.xml"))});
        return "no archive";
    }

    std::wstring Folder() const { return Utf8ToWString(folder.GetPath().string()); }

    VScratchFolder folder;
    int exports = 0;
};

TEST_F(LirsNullLineTest, TheLinesComeKindByKindWithTheirPositions)
{
    VLIRS_Processor processor(WriteTrip("trip.t6f", KindsAprinfo()), Folder());
    // The position is that of the section's beginning: 600 lies 500 m north of the trip's start,
    // about 0.0045 degrees, which turns 55.75 into 55.754497. The section starting at 50 gets
    // three zeros although its end, 150, lies on the trip.
    EXPECT_EQ(ExportAndCheck(processor, Table({std::begin(KINDS_LINES), std::end(KINDS_LINES)})), "");

    ASSERT_EQ(processor.PackageInfo.files.size(), 1u);
    const VLIRS_FileRecord& file = processor.PackageInfo.files[0];
    EXPECT_EQ(file.name, L"nullline.csv");
    EXPECT_EQ(file.description, L"Нулевая линия");
    EXPECT_EQ(file.object, L"nullline");
    const std::vector<std::pair<std::wstring, std::wstring>> columns = {
        {L"Direction", L"Направление/Станция"},
        {L"Way", L"Номер пути"},
        {L"Km_beg", L"Километр начала участка"},
        {L"M_beg", L"Метр начала участка"},
        {L"Km_end", L"Километр конца участка"},
        {L"M_end", L"Метр конца участка"},
        {L"Val_beg", L"Значение нулевой линии в начале участка"},
        {L"Val_end", L"Значение нулевой линии в конце участка"},
        {L"NType", L"Тип параметра"},
        {L"Lat", L"Широта"},
        {L"Lon", L"Долгота"},
        {L"Alt", L"Высота"},
    };
    ASSERT_EQ(file.columns.size(), columns.size());
    for (std::size_t i = 0; i < columns.size(); ++i)
    {
        EXPECT_EQ(file.columns[i].name, columns[i].first) << i;
        EXPECT_EQ(file.columns[i].description, columns[i].second) << i;
    }
}

TEST_F(LirsNullLineTest, TheZeroLinesStoredWithTheTripAreWrittenWhateverTheWorkingOnesAre)
{
    VLIRS_Processor processor(WriteTrip("trip.t6f", KindsAprinfo()), Folder());
    // As after a load from the database: other zero lines and other kilometres.
    VAprinfo& working = processor.dataSet->GetAprinfo();
    // The working information itself is passed in as the base, so just its zero lines change; the
    // next line then puts the whole way on km 40. Neither change may show: the expected lines
    // still carry kms 12 to 14.
    working = WithZeroLines({ZeroLine(700, 800, 5, 5)}, {}, {}, working);
    working.SetKmList({VAprinfoKmRecord(40, 0, 3000.6)});
    EXPECT_EQ(ExportAndCheck(processor, Table({std::begin(KINDS_LINES), std::end(KINDS_LINES)})), "");
}

TEST_F(LirsNullLineTest, WithoutZeroLinesTheTableIsItsHeaderRegistered)
{
    // A table without lines is still a member of the package, with its columns registered.
    VLIRS_Processor processor(WriteTrip("trip.t6f", WithZeroLines({}, {}, {})), Folder());
    EXPECT_EQ(ExportAndCheck(processor, Table({})), "");
    ASSERT_EQ(processor.PackageInfo.files.size(), 1u);
    EXPECT_EQ(processor.PackageInfo.files[0].columns.size(), 12u);
}

TEST_F(LirsNullLineTest, MetresAreRoundedHalfAwayFromZero)
{
    // Km 12 starts at its metre -1, so coordinate 0.5 is its metre -0.5.
    VAprinfo aprinfo = WithZeroLines({ZeroLine(0.5, 1.5, 0, 0), ZeroLine(2.25, 3.75, 0, 0)}, {}, {});
    // Rounding half to even would give 0 for both -0.5 and 0.5, where the table expects -1 and 1.
    // Coordinates 2.25 and 3.75 are metres 1.25 and 2.75, hence 1 and 3.
    std::vector<VAprinfoKmRecord> kms = aprinfo.GetKmList(0, 3000.6, false);
    kms[0].start_m = -1;
    aprinfo.SetKmList(kms);
    VLIRS_Processor processor(WriteTrip("trip.t6f", aprinfo), Folder());
    EXPECT_EQ(ExportAndCheck(processor, Table({"12345;1;12;-1;12;1;0.00;0.00;Уровень;0;0;0\r\n",
                                               "12345;1;12;1;12;3;0.00;0.00;Уровень;0;0;0\r\n"})),
              "");
}

TEST_F(LirsNullLineTest, ASectionTouchingACrossoverIsLeftOutOnlyWhenTheSideTracksLoaded)
{
    // A crossover over frames 2000 to 2040 (600 to 610): the level section [600, 650] meets it.
    VLirsTripSpec spec;
    spec.aprinfo = KindsAprinfo();
    spec.trip.recordBlocks[131] = LirsSideTrackBlock({{2000, 2040, VSideway::CROSSOVER}});
    VLIRS_Processor processor(WriteTrip("sideways.t6f", spec), Folder());
    ASSERT_TRUE(processor.sidewaysLoaded);
    EXPECT_EQ(ExportAndCheck(processor, Table({KINDS_LINES[0], KINDS_LINES[2], KINDS_LINES[3], KINDS_LINES[4]})),
              "");
    // The same processor with the same side tracks is exported again and only the flag differs:
    // the level section from metre 600 comes back, so the flag decides whether crossovers are
    // taken into account.
    processor.sidewaysLoaded = false;
    EXPECT_EQ(ExportAndCheck(processor, Table({std::begin(KINDS_LINES), std::end(KINDS_LINES)})), "");
}

TEST_F(LirsNullLineTest, UnderARepairSectionItsBoundsBelongToItAndTheFirstSectionBeyondEndsTheKind)
{
    // The repair section km 12 m 300 to km 12 m 600; km 12 counts its metres from coordinate 0.
    const VAprinfo aprinfo = WithZeroLines(
        {ZeroLine(100, 299, 1, 1), ZeroLine(200, 300, 2, 2), ZeroLine(300, 600, 3, 3), ZeroLine(600, 700, 4, 4),
         ZeroLine(700, 800, 5, 5), ZeroLine(800, 900, 6, 6)},
        {ZeroLine(500, 550, 7, 7)}, {ZeroLine(0, 100, 8, 8), ZeroLine(650, 700, 9, 9)});
    VLIRS_Processor processor(WriteTrip("trip.t6f", aprinfo), Folder());
    VMultiData store;
    store.SetInt(L"repair.start.km", 12);
    store.SetDouble(L"repair.start.m", 300);
    store.SetInt(L"repair.end.km", 12);
    store.SetDouble(L"repair.end.m", 600);
    ASSERT_TRUE(processor.SetRepairSection(store));
    // The level section 200 to 300 meets the repair section only at 300, and 600 to 700 only at
    // 600, and both are kept, while 100 to 299 falls short by one metre. Stopping at 700 ends the
    // level kind alone: the plan section at 500 is still written after it.
    EXPECT_EQ(ExportAndCheck(processor,
                             Table({"12345;1;12;200;12;300;2.00;2.00;Уровень;55.750899;37.620000;150.025100\r\n",
                                    "12345;1;12;300;12;600;3.00;3.00;Уровень;55.751799;37.620000;150.100003\r\n",
                                    "12345;1;12;600;12;700;4.00;4.00;Уровень;55.754497;37.620000;150.607918\r\n",
                                    "12345;1;12;500;12;550;7.00;7.00;Шаблон;55.753597;37.620000;150.393728\r\n"})),
              "");
}

TEST_F(LirsNullLineTest, OnAWayCountedDownwardsTheRepairSectionKeepsItsSectionsToo)
{
    // Kms 14 [0, 1000), 13 [1000, 2000) and 12 [2000, 3000), each counted from its upper end; the
    // repair section km 14 m 300 to km 14 m 600 lies over [400, 700]. The list runs from the
    // repair section's end towards its start: the section beyond its end is skipped, and the
    // first one below its start ends the kind.
    VAprinfo aprinfo = WithZeroLines({ZeroLine(50, 300, 1, 1), ZeroLine(300, 400, 2, 2), ZeroLine(400, 700, 3, 3),
                                      ZeroLine(700, 800, 4, 4), ZeroLine(800, 900, 5, 5), ZeroLine(950, 990, 6, 6)},
                                     {ZeroLine(500, 550, 7, 7)}, {});
    std::vector<VAprinfoKmRecord> kms;
    for (std::int32_t km : {14, 13, 12})
    {
        const double base = (14 - km) * 1000.0;
        VAprinfoKmRecord record(km, base, base + 1000);
        // With a negative length the metre is 1000 minus the distance from the base, so coordinate
        // 300 is metre 700 and coordinate 400 is metre 600.
        record.len = -1000;
        kms.push_back(record);
    }
    aprinfo.SetKmList(kms);
    VLIRS_Processor processor(WriteTrip("downwards.t6f", aprinfo), Folder());
    VMultiData store;
    store.SetInt(L"repair.start.km", 14);
    store.SetDouble(L"repair.start.m", 300);
    store.SetInt(L"repair.end.km", 14);
    store.SetDouble(L"repair.end.m", 600);
    ASSERT_TRUE(processor.SetRepairSection(store));
    // A line still begins at the lower coordinate, so its metres fall: the section 400 to 700
    // reads 600 to 300. The section 50 to 300 covers metres 950 to 700, all beyond the repair end
    // at 600, and is passed over without ending the kind.
    EXPECT_EQ(ExportAndCheck(processor,
                             Table({"12345;1;14;700;14;600;2.00;2.00;Уровень;55.751799;37.620000;150.100003\r\n",
                                    "12345;1;14;600;14;300;3.00;3.00;Уровень;55.752698;37.620000;150.223528\r\n",
                                    "12345;1;14;300;14;200;4.00;4.00;Уровень;55.755396;37.620000;150.862720\r\n",
                                    "12345;1;14;500;14;450;7.00;7.00;Шаблон;55.753597;37.620000;150.393728\r\n"})),
              "");
}

} // namespace
