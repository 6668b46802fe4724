/*
 * Writes synthetic trips to disk, runs the tape step of the LIRS export on them and compares the
 * resulting files with expected bytes, record counts and field values. Most tests share one path:
 * TapeTrip describes the channels, Open writes the trip and sets the detection options, Plant
 * overwrites single frames, and Export builds the archive that CheckLirsPackage examines. Planting
 * has to come before the export, and the work folder can be read only after it. Tests that need a
 * preset repair section, a size limit or altered coordinates skip the archive, set workFolder
 * themselves and call PrepareTape or ProcessTape directly.
 */
#include "calclib/lirs/lirstape.h"

#include "baselib/core/exception.h"
#include "baselib/tests/fixtures/filebytes.h"
#include "baselib/text/strlib.h"
#include "calclib/dataset/dataset.h"
#include "calclib/lirs/lirscsv.h"
#include "calclib/options/detectoptions.h"
#include "calclib/parameters/parametercodes.h"
#include "calclib/tests/fixtures/debuglogcapture.h"
#include "calclib/tests/fixtures/filesizelimit.h"
#include "calclib/tests/fixtures/lirspackagecheck.h"
#include "calclib/tests/fixtures/lirstrip.h"
#include "baselib/tests/fixtures/scratchfolder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <limits>
#include <regex>

namespace {

namespace fs = std::filesystem;

// Takes the narrow path as UTF-8, so it suits platforms whose native narrow paths are UTF-8. The
// expected names with Cyrillic text do not pass through here, only the scratch paths.
std::wstring Wide(const fs::path& path)
{
    return Utf8ToWString(path.string());
}

// The channels of the tape and of the additional tape (with the wear source "ППР" for the
// rail wear), with the gauges, the speed and a crossover over frames 4000 and 4001 of km 13.
VLirsTripSpec TapeTrip()
{
    // The trip's defaults are 8000 frames, 0.25 m apart, rising from coordinate 100, so frame i
    // lies at 100 + 0.25 i. The frame numbers, record counts and positions expected below all
    // follow from this.
    VLirsTripSpec spec;
    for (const std::int32_t code : VSyntheticTripSpec::RailProfileCodes())
        spec.trip.codes.push_back(code);
    for (const std::int32_t code : VSyntheticTripSpec::RailWearCodes())
        spec.trip.codes.push_back(code);
    // Both gauges are present so that the automatic choice has something to choose from. A test
    // that wants one missing erases its code from this list.
    for (const std::int32_t code : {WIDTH_FRONT, WIDTH_BACK})
        spec.trip.codes.push_back(code);
    // A corrupt level at frame 20 (coordinate 105).
    spec.trip.corrupt.push_back(VSyntheticCorrupt{LEVEL, 105, 0.25});
    spec.trip.recordBlocks[131] = LirsSideTrackBlock({{4000, 4001, VSideway::CROSSOVER}});
    return spec;
}

// Fourteen columns and a CRLF ending. A run without frames still writes exactly this line, so the
// tests for empty input compare the whole file with it.
const std::wstring HEADER = L"Direction;Way;num;Km;m;sm;deltaT;normw;iscoord;nextnum;fname;Lat;Lon;Alt\r\n";

class LirsTapeTest : public ::testing::Test
{
protected:
    // The default width source selects WIDTH_BACK; "авто" leaves the choice to the speed. The
    // options are set on the returned processor before any channel is loaded or any step runs, and
    // the caller owns the processor, which is destroyed before the fixture's scratch folder.
    std::unique_ptr<VLIRS_Processor> Open(const VLirsTripSpec& spec, const std::wstring& widthSource = L"сзади")
    {
        const std::wstring path = Wide(folder / "trip.t6f");
        WriteLirsTrip(path, spec);
        // The export folder is kept apart from the trip file and the work folder, because Export
        // takes whatever entry it finds there as the archive.
        fs::create_directories(folder / "export");
        auto processor = std::make_unique<VLIRS_Processor>(path, Wide(folder / "export"));
        processor->workRoot = (folder / "work").string() + "/";
        VDetectOptions& options = processor->dataSet->GetDetectOptions();
        options.GetOption(L"WIDTH_SOURCE").SetValue(widthSource);
        options.GetOption(L"WEAR_SOURCE").SetValue(L"ППР");
        return processor;
    }

    // Sets the value of a channel at a frame, loading the channel first.
    static void Plant(VLIRS_Processor& processor, std::int32_t code, std::size_t frame, float value)
    {
        // ASSERT_TRUE needs a function returning void. A failed load leaves only this helper, not
        // the calling test, but it still marks the test as failed and prints the channel code.
        ASSERT_TRUE(processor.dataSet->Load(code)) << code;
        processor.dataSet->GetParameter(code).GetItem(frame) = value;
    }

    // Builds the package of the tape step alone; the archive.
    fs::path Export(VLIRS_Processor& processor)
    {
        // The step answers true whatever PrepareTape did, so a package is still built when the
        // tape was refused. The test without the back gauge relies on this to find an archive
        // holding info.xml alone.
        processor.ExportPackage(L"grk", {[](VLIRS_Processor& p) {
                                    p.PrepareTape();
                                    return true;
                                }});
        // The first entry is returned, and directory iteration promises no order, so nothing but
        // the archive belongs in this folder.
        for (const auto& entry : fs::directory_iterator(folder / "export"))
            return entry.path();
        // FAIL and ASSERT cannot be used in a function that returns a value, hence a recorded
        // failure and an empty path.
        ADD_FAILURE() << "no archive";
        return {};
    }

    // The line of tapeinfo.csv for a section with the position of its first frame: the trip
    // heads north from 55.75° N, 37.62° E, n metres from its lowest coordinate lying at
    // 55.75 + n / 6371000 · 180 / π degrees and 150 m + the profile height
    // 4 · 5000 / 2π · (1 - cos(2π n / 5000)) / 1000 m.
    static std::wstring Line(unsigned number, const std::wstring& kmAndMetre, const std::wstring& name,
                             const std::wstring& position, const std::wstring& step = L"25.0")
    {
        // The next number is always number + 1, even for the last section, where no such section
        // follows. The step is in centimetres with one decimal: 0.25 m gives 25.0. The iscoord
        // field stays empty between the two semicolons after 1520.
        return L"12345;1;" + std::to_wstring(number) + L";" + kmAndMetre + L";0;" + step + L";1520;;" +
               std::to_wstring(number + 1) + L";" + name + L";" + position + L"\r\n";
    }

    // Describes a binary member by its record size and count instead of its full bytes. Each entry
    // of values pairs a record index, counted from the start of the section rather than of the
    // trip, with the fields expected there.
    static VLirsExpectedMember Records(const std::string& name, std::size_t size, std::size_t count,
                                       std::vector<std::pair<std::size_t, std::vector<long>>> values = {})
    {
        VLirsExpectedMember member(name, size, {});
        member.recordCount = count;
        // Big-endian signed 16-bit fields: six of them make the 12 bytes of a tape record, eleven
        // the 22 bytes of an additional one. Any size other than 12 is taken as the additional
        // tape.
        member.valueFormat = size == 12 ? ">6h" : ">11h";
        member.values = std::move(values);
        return member;
    }

    // The expected bytes are read from the work folder, so this compares the archived copy with
    // the file the run left there. It has to be called after the export, once workFolder is set
    // and info.xml exists.
    static VLirsExpectedMember Info(const VLIRS_Processor& processor)
    {
        return VLirsExpectedMember("info.xml", ReadBytes(fs::u8path(processor.workFolder) / "info.xml"));
    }

    VScratchFolder folder;
};

// Covers field scaling, missing values, side tracks, section boundaries, file order and the
// package description in one run. The three sections hold 3600 + 4003 + 397 = 8000 records, so no
// frame is lost or written twice at a kilometre boundary.
TEST_F(LirsTapeTest, ATripOverThreeKilometresGivesThreeSectionsWithTheirRecords)
{
    auto processor = Open(TapeTrip());
    VLIRS_Processor& p = *processor;
    // Frame 10 of km 12: the table of field values.
    Plant(p, LEVEL, 10, -5.555f);
    // Fields are stored in hundredths and rounded: 1.234 becomes 123 and the level of -5.555
    // becomes -556.
    Plant(p, RICH_LEFT, 10, 1.234f);
    // A half is rounded away from zero: -0.005 is -0.5 hundredths and gives -1, not 0.
    Plant(p, RICH_RIGHT, 10, -0.005f);
    // The gauge is stored as its difference from 1520: (1535.4 - 1520) · 100 = 1540.
    Plant(p, WIDTH_BACK, 10, 1535.4f);
    Plant(p, PIT_LEFT, 10, 0);
    // 327.68 would be 32768, beyond 16 bits. It is cut to 32766 and not to 32767, since 32767
    // marks a missing value.
    Plant(p, PIT_RIGHT, 10, 327.68f);
    // The additional record does not follow the order of planting: the two reduced wears come
    // seventh and eighth, after the six PPR_POD and PPR_IZN fields, and give 400 and 0 there.
    Plant(p, REDUCED_WEAR_LEFT, 10, 4);
    Plant(p, REDUCED_WEAR_RIGHT, 10, 0);
    Plant(p, PPR_POD_LEFT, 10, 1);
    Plant(p, PPR_POD_RIGHT, 10, -1);
    Plant(p, PPR_IZN_VERT_LEFT, 10, 2.5f);
    Plant(p, PPR_IZN_VERT_RIGHT, 10, 0.125f);
    Plant(p, PPR_IZN_LEFT, 10, 3);
    Plant(p, PPR_IZN_RIGHT, 10, -3);
    Plant(p, PPR_NAK_LEFT, 10, 0.5f);
    // NaN is written as the missing mark 32767, and only in its own field; the neighbouring 50 and
    // 6004 are kept.
    Plant(p, PPR_NAK_RIGHT, 10, std::numeric_limits<float>::quiet_NaN());
    Plant(p, SPEED, 10, 60.04f);
    // Frame 20: the level is corrupt there, the others keep their values.
    Plant(p, RICH_LEFT, 20, 1);
    Plant(p, RICH_RIGHT, 20, 2);
    // A gauge equal to the norm gives 0, which must stay distinct from the missing mark that the
    // corrupt level gets in the same record.
    Plant(p, WIDTH_BACK, 20, 1520);
    Plant(p, PIT_LEFT, 20, 3);
    Plant(p, PIT_RIGHT, 20, 4);
    // Frame 3600 (coordinate 1000) opens km 13, frame 7603 (2000.75) km 14; the last frame is 7999.
    const fs::path archive = Export(p);

    // On a side track every field of the record is marked missing, not just some of them. Frames
    // 4000 and 4001 are records 400 and 401 of km 13, because that section starts at frame 3600.
    const std::vector<long> crossover(6, 32767);
    const std::vector<long> extraCrossover(11, 32767);
    // The sections start 0, 900 and 1900.75 m from the trip's start at 100.
    const std::wstring tapeinfo =
        HEADER + L"12345;1;0;12;100;0;25.0;1520;;1;tape_12_0.dat;55.750000;37.620000;150.000000\r\n" +
        Line(1, L"13;0", L"tape_13_1.dat", L"55.758094;37.620000;151.827801") +
        Line(2, L"14;0", L"tape_14_2.dat", L"55.767094;37.620000;155.505531");
    EXPECT_EQ(CheckLirsPackage(archive,
                               {Records("tape_12_0.dat", 12, 3600,
                                        {{10, {-556, 123, -1, 1540, 0, 32766}}, {20, {32767, 100, 200, 0, 300, 400}}}),
                                Records("add_tape_12_0.dat", 22, 3600,
                                        {{10, {100, -100, 250, 13, 300, -300, 400, 0, 50, 32767, 6004}}}),
                                Records("tape_13_1.dat", 12, 4003, {{400, crossover}, {401, crossover}}),
                                Records("add_tape_13_1.dat", 22, 4003, {{400, extraCrossover}, {401, extraCrossover}}),
                                Records("tape_14_2.dat", 12, 397),
                                Records("add_tape_14_2.dat", 22, 397),
                                VLirsExpectedMember("tapeinfo.csv", WStringToCp1251(tapeinfo)), Info(p)}),
              "");
    // The order matters as well as the names: each tape is followed by its additional tape, then
    // come the table and, last, info.xml.
    EXPECT_EQ(p.packageFiles,
              (std::vector<std::wstring>{L"tape_12_0.dat", L"add_tape_12_0.dat", L"tape_13_1.dat", L"add_tape_13_1.dat",
                                         L"tape_14_2.dat", L"add_tape_14_2.dat", L"tapeinfo.csv", L"info.xml"}));
    for (const std::int32_t km : {12, 13, 14})
    {
        const std::vector<VLIRS_BlockFile>& block = p.GetFileBlock(km);
        ASSERT_EQ(block.size(), 2u) << km;
        // The file suffix is the kilometre and the section number. The trip starts in km 12 and
        // rises, so the number is km - 12, for example 13_1.
        const std::wstring suffix = std::to_wstring(km) + L"_" + std::to_wstring(km - 12) + L".dat";
        EXPECT_EQ(block[0].name, L"tape_" + suffix);
        EXPECT_EQ(block[1].name, L"add_tape_" + suffix);
        for (const VLIRS_BlockFile& entry : block)
        {
            EXPECT_EQ(entry.object, L"Файл параметров ГРК");
            EXPECT_EQ(entry.FileExt, L"dat");
            EXPECT_EQ(entry.FileTyp, L"Данные");
        }
    }
    // info.xml lists the blocks from the highest kilometre down, the tape before the additional one.
    const std::string xml = ReadBytes(fs::u8path(p.workFolder) / "info.xml");
    const std::size_t filesStart = xml.find("<files>");
    ASSERT_NE(filesStart, std::string::npos);
    const std::string files = xml.substr(filesStart, xml.find("<file>", filesStart) - filesStart);
    std::vector<std::string> listed;
    const std::regex token("<fileblock>|</fileblock>|<name>[^<]*</name>");
    for (auto it = std::sregex_iterator(files.begin(), files.end(), token); it != std::sregex_iterator(); ++it)
        listed.push_back(it->str());
    EXPECT_EQ(listed, (std::vector<std::string>{"<fileblock>", "<name>tape_14_2.dat</name>",
                                                "<name>add_tape_14_2.dat</name>", "</fileblock>", "<fileblock>",
                                                "<name>tape_13_1.dat</name>", "<name>add_tape_13_1.dat</name>",
                                                "</fileblock>", "<fileblock>", "<name>tape_12_0.dat</name>",
                                                "<name>add_tape_12_0.dat</name>", "</fileblock>"}));
    // The table is the last file described in PackageInfo, whereas packageFiles goes on to
    // info.xml.
    const VLIRS_FileRecord& table = p.PackageInfo.files.back();
    EXPECT_EQ(table.name, L"tapeinfo.csv");
    EXPECT_EQ(table.description, L"файл описания участков данных ГРК");
    EXPECT_EQ(table.object, L"tapeinfo");
    ASSERT_EQ(table.columns.size(), 14u);
    EXPECT_EQ(table.columns[2].name, L"num");
    EXPECT_EQ(table.columns[2].description, L"Порядковый номер участка ленты");
    EXPECT_EQ(table.columns[8].description, L"Наличие корректировок координаты на участке");
    EXPECT_EQ(table.columns[13].name, L"Alt");
}

} // namespace

namespace {

// Section numbers follow the direction of travel, so km 14 gets number 0 here. The boundaries also
// shift by a frame: the sections hold 398, 4003 and 3599 records, because a frame is assigned by
// its coordinate and not by counting from the other end.
TEST_F(LirsTapeTest, TowardsFallingKilometresEveryKilometreGetsItsSection)
{
    VLirsTripSpec spec = TapeTrip();
    spec.trip.descending = true;
    auto processor = Open(spec);
    const fs::path archive = Export(*processor);
    // Frame i lies at 2100 - 0.25 i: km 14 down to 2000.6, km 13 down to 999.9. The frame step
    // keeps its sign, the coordinates falling.
    // Frames 0, 398 and 4401 lie 1999.75, 1900.25 and 899.5 m above the lowest frame at 100.25.
    const std::wstring tapeinfo =
        HEADER + Line(0, L"14;99", L"tape_14_0.dat", L"55.767984;37.620000;155.757692", L"-25.0") +
        Line(1, L"13;1001", L"tape_13_1.dat", L"55.767089;37.620000;155.504163", L"-25.0") +
        Line(2, L"12;1000", L"tape_12_2.dat", L"55.758089;37.620000;151.825992", L"-25.0");
    // The metres in the expected table are rounded: 2100 - 2000.6 = 99.4 gives 99, and frame 4401
    // at 999.75 gives 1000. A section can therefore start at a metre equal to or above a thousand.
    EXPECT_EQ(CheckLirsPackage(archive, {Records("tape_14_0.dat", 12, 398), Records("add_tape_14_0.dat", 22, 398),
                                         Records("tape_13_1.dat", 12, 4003), Records("add_tape_13_1.dat", 22, 4003),
                                         Records("tape_12_2.dat", 12, 3599), Records("add_tape_12_2.dat", 22, 3599),
                                         VLirsExpectedMember("tapeinfo.csv", WStringToCp1251(tapeinfo)),
                                         Info(*processor)}),
              "");
}

// Kilometres outside the repair section are skipped without using up a number, so km 13 becomes
// tape_13_0.dat although it is the second kilometre of the trip.
TEST_F(LirsTapeTest, WithARepairSectionTheFirstWrittenSectionIsNumberedZero)
{
    auto processor = Open(TapeTrip());
    // From km 13, metre 500, to km 14, metre 50. Only the kilometres count for the tape: both are
    // written whole, as the sizes below show.
    processor->PackageInfo.repairSection = VLIRS_Section{13, 500, 14, 50};
    // Without a package frame: the repair section stays.
    processor->workFolder = (folder / "work").string() + "/";
    fs::create_directories(processor->workFolder);
    {
        const VDebugLogCapture log;
        processor->PrepareTape();
        EXPECT_TRUE(log.Has(LOG_LEVEL_DEBUG, L"ProcessTape(): prm_width = WIDTH_BACK"));
    }
    EXPECT_EQ(processor->packageFiles, (std::vector<std::wstring>{L"tape_13_0.dat", L"add_tape_13_0.dat",
                                                                  L"tape_14_1.dat", L"add_tape_14_1.dat",
                                                                  L"tapeinfo.csv"}));
    // All 4003 frames of km 13 are there, including those before metre 500. Likewise km 14 keeps
    // its 397 frames beyond metre 50.
    EXPECT_EQ(fs::file_size(fs::u8path(processor->workFolder) / "tape_13_0.dat"), 4003u * 12);
    EXPECT_EQ(fs::file_size(fs::u8path(processor->workFolder) / "add_tape_14_1.dat"), 397u * 22);
    EXPECT_EQ(processor->GetFileBlock(12).size(), 0u);
}

// A speed above zero selects the back gauge; zero, a negative speed and NaN select the front one.
// The choice is made once, so a different speed later in the run must not change the source.
TEST_F(LirsTapeTest, TheSpeedAtTheFirstWrittenFrameChoosesTheGaugeForTheWholeRun)
{
    struct Case
    {
        float speed;
        long first;
        long later;
    };
    // Front gauge 1530 then 1525, back gauge 1510 then 1515.
    const Case cases[] = {{0, 1000, 500},
                          {-5, 1000, 500},
                          {std::numeric_limits<float>::quiet_NaN(), 1000, 500},
                          {0.5f, -1000, -500}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.speed);
        auto processor = Open(TapeTrip(), L"авто");
        VLIRS_Processor& p = *processor;
        // The other five fields are set to zero at both frames, so that the whole record can be
        // compared and only the gauge varies.
        for (const std::int32_t code : {LEVEL, RICH_LEFT, RICH_RIGHT, PIT_LEFT, PIT_RIGHT})
            for (const std::size_t frame : {0, 5000})
                Plant(p, code, frame, 0);
        Plant(p, SPEED, 0, c.speed);
        // A positive speed at frame 5000 would select the back gauge if the choice were repeated
        // there. The first three cases would then fail with -500 in place of 500.
        Plant(p, SPEED, 5000, 60);
        Plant(p, WIDTH_FRONT, 0, 1530);
        Plant(p, WIDTH_BACK, 0, 1510);
        Plant(p, WIDTH_FRONT, 5000, 1525);
        Plant(p, WIDTH_BACK, 5000, 1515);
        const VDebugLogCapture log;
        const fs::path archive = Export(p);
        // The automatic choice names no gauge.
        EXPECT_TRUE(log.Has(LOG_LEVEL_DEBUG, L"ProcessTape(): prm_width = "));
        // Frame 5000 is record 5000 - 3600 = 1400 of km 13. The table is compared with its own
        // copy in the work folder, since its text is checked in other tests.
        EXPECT_EQ(CheckLirsPackage(archive,
                                   {Records("tape_12_0.dat", 12, 3600, {{0, {0, 0, 0, c.first, 0, 0}}}),
                                    Records("add_tape_12_0.dat", 22, 3600),
                                    Records("tape_13_1.dat", 12, 4003, {{1400, {0, 0, 0, c.later, 0, 0}}}),
                                    Records("add_tape_13_1.dat", 22, 4003), Records("tape_14_2.dat", 12, 397),
                                    Records("add_tape_14_2.dat", 22, 397),
                                    VLirsExpectedMember("tapeinfo.csv",
                                                        ReadBytes(fs::u8path(p.workFolder) / "tapeinfo.csv")),
                                    Info(p)}),
                  "");
    }
}

// The automatic choice needs the speed and both gauges. When one is missing, the tape and its
// table are both left out, the user gets a message box, and the same text goes to the log on a
// single line.
TEST_F(LirsTapeTest, TheAutomaticGaugeWithoutTheBackGaugeWritesNoTape)
{
    VLirsTripSpec spec = TapeTrip();
    // Erasing the result of std::find is valid only if the code is in the list; TapeTrip puts it
    // there.
    spec.trip.codes.erase(std::find(spec.trip.codes.begin(), spec.trip.codes.end(), WIDTH_BACK));
    auto processor = Open(spec, L"авто");
    std::vector<std::pair<std::wstring, std::wstring>> boxes;
    processor->SetMessageSink([&boxes](const std::wstring& caption, const std::wstring& text) {
        boxes.emplace_back(caption, text);
    });
    const VDebugLogCapture log;
    const fs::path archive = Export(*processor);
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].first, L"Ошибка");
    EXPECT_EQ(boxes[0].second, L"Для автоматического определения источника ШК требуются\n"
                               L"Скорость вагона, ШК сзади и ШК спереди.\n"
                               L"Лента не выгружена.\n"
                               L"\n"
                               L"Вы можете выбрать Источник ШК вручную в настройках расшифровки.");
    EXPECT_TRUE(log.Has(LOG_LEVEL_ERROR,
                        L"Для автоматического определения источника ШК требуются Скорость вагона, ШК сзади и ШК "
                        L"спереди. Лента не выгружена."));
    EXPECT_EQ(processor->packageFiles, (std::vector<std::wstring>{L"info.xml"}));
    EXPECT_EQ(CheckLirsPackage(archive, {Info(*processor)}), "");
    // The need for all three channels is checked before any of them is loaded, so a refused tape
    // leaves the speed and the front gauge unloaded.
    EXPECT_FALSE(processor->dataSet->IsLoaded(SPEED));
    EXPECT_FALSE(processor->dataSet->IsLoaded(WIDTH_FRONT));
}

// A failed load of the additional channels is logged and costs only the additional tape. The main
// tape keeps its three sections and its numbering.
TEST_F(LirsTapeTest, WithoutTheRailProfileOnlyTheMainTapeIsWritten)
{
    VLirsTripSpec spec = TapeTrip();
    for (const std::int32_t code : VSyntheticTripSpec::RailProfileCodes())
        spec.trip.codes.erase(std::find(spec.trip.codes.begin(), spec.trip.codes.end(), code));
    auto processor = Open(spec);
    const VDebugLogCapture log;
    const fs::path archive = Export(*processor);
    EXPECT_TRUE(log.Has(LOG_LEVEL_ERROR,
                        L"Ошибка загрузки дополнительных параметров. Лента дополнительных параметров не выгружена."));
    // The flag records the failed load, and ProcessTape then writes no additional files.
    EXPECT_FALSE(processor->extraTapeLoaded);
    EXPECT_EQ(CheckLirsPackage(archive, {Records("tape_12_0.dat", 12, 3600), Records("tape_13_1.dat", 12, 4003),
                                         Records("tape_14_2.dat", 12, 397),
                                         VLirsExpectedMember("tapeinfo.csv",
                                                             ReadBytes(fs::u8path(processor->workFolder) /
                                                                       "tapeinfo.csv")),
                                         Info(*processor)}),
              "");
    for (const std::int32_t km : {12, 13, 14})
        EXPECT_EQ(processor->GetFileBlock(km).size(), 1u) << km;
}

// A run without sections is not an error: the table is still created, listed and described with
// all its columns, and no tape file appears.
TEST_F(LirsTapeTest, NoFramesToWriteGiveTheHeaderLineAlone)
{
    auto processor = Open(TapeTrip());
    // A repair section the trip never reaches.
    processor->PackageInfo.repairSection = VLIRS_Section{20, 0, 21, 0};
    processor->workFolder = (folder / "work").string() + "/";
    fs::create_directories(processor->workFolder);
    processor->PrepareTape();
    EXPECT_EQ(processor->packageFiles, (std::vector<std::wstring>{L"tapeinfo.csv"}));
    EXPECT_EQ(ReadBytes(fs::u8path(processor->workFolder) / "tapeinfo.csv"), WStringToCp1251(HEADER));
    ASSERT_FALSE(processor->PackageInfo.files.empty());
    EXPECT_EQ(processor->PackageInfo.files.back().name, L"tapeinfo.csv");
    EXPECT_EQ(processor->PackageInfo.files.back().columns.size(), 14u);
}

TEST_F(LirsTapeTest, ATripWithoutCoordinatesGivesTheHeaderLineAlone)
{
    auto processor = Open(TapeTrip());
    VLIRS_Processor& p = *processor;
    p.workFolder = (folder / "work").string() + "/";
    fs::create_directories(p.workFolder);
    // ProcessTape works on channels that are already loaded. PrepareTape normally loads them, so a
    // test calling ProcessTape directly has to do it first.
    for (const std::int32_t code : {LEVEL, PIT_LEFT, PIT_RIGHT, RICH_LEFT, RICH_RIGHT, WIDTH_BACK})
        ASSERT_TRUE(p.dataSet->Load(code));
    // No coordinates, no frames to place: the trip has no step either.
    p.dataSet->Unload(ABS_COORD);
    // Makes sure the case is really set up: with coordinates still present the run would write
    // three sections.
    ASSERT_EQ(p.dataSet->GetAbsCoord().GetCount(), 0u);
    p.ProcessTape(WIDTH_BACK);
    EXPECT_EQ(p.packageFiles, (std::vector<std::wstring>{L"tapeinfo.csv"}));
    EXPECT_EQ(ReadBytes(fs::u8path(p.workFolder) / "tapeinfo.csv"), WStringToCp1251(HEADER));
}

TEST_F(LirsTapeTest, ATripOfOneFrameHasStepZero)
{
    auto processor = Open(TapeTrip());
    VLIRS_Processor& p = *processor;
    p.workFolder = (folder / "work").string() + "/";
    fs::create_directories(p.workFolder);
    for (const std::int32_t code : {LEVEL, PIT_LEFT, PIT_RIGHT, RICH_LEFT, RICH_RIGHT, WIDTH_BACK})
        ASSERT_TRUE(p.dataSet->Load(code));
    // One frame at the trip's start: no two frames to take a step between. The position channels
    // of the trip's 8000 frames do not fit the one frame and are not loaded: no position.
    ASSERT_TRUE(p.dataSet->GetAbsCoord().Create(std::vector<double>{100}, 0));
    p.ProcessTape(WIDTH_BACK);
    // The missing position is written as plain zeros without decimals, while the step keeps its
    // one decimal as 0.0. The single frame still forms a full section with its own file name and
    // next number.
    EXPECT_EQ(ReadBytes(fs::u8path(p.workFolder) / "tapeinfo.csv"),
              WStringToCp1251(HEADER + L"12345;1;0;12;100;0;0.0;1520;;1;tape_12_0.dat;0;0;0\r\n"));
}

// A failure on the main tape ends the run with an exception. Sections finished before it stay on
// disk and in the list; the failed one leaves neither a partial file nor an entry, and the table
// is not reached.
TEST_F(LirsTapeTest, AFileThatCannotBeWrittenIsNeverListed)
{
    auto processor = Open(TapeTrip());
    VLIRS_Processor& p = *processor;
    p.workFolder = (folder / "work").string() + "/";
    fs::create_directories(p.workFolder);
    for (const std::int32_t code : {LEVEL, PIT_LEFT, PIT_RIGHT, RICH_LEFT, RICH_RIGHT, WIDTH_BACK})
        ASSERT_TRUE(p.dataSet->Load(code));
    // Without this an additional tape for km 12 would need 79,200 bytes and run into the limit as
    // well, hiding the failure that the test is after.
    p.extraTapeLoaded = false;
    {
        // The tape of km 12 (43,200 bytes) fits, that of km 13 (48,036) does not.
        const VFileSizeLimit limit(45000);
        try
        {
            p.ProcessTape(WIDTH_BACK);
            ADD_FAILURE() << "no exception";
        }
        catch (const VException& e)
        {
            EXPECT_EQ(e.GetMessage(), L"Ошибка");
            // The message carries the general name tape.dat, not the numbered name of the
            // section's file.
            EXPECT_EQ(e.GetDetails(), L"Не удалось создать файл tape.dat");
        }
    }
    EXPECT_EQ(p.packageFiles, (std::vector<std::wstring>{L"tape_12_0.dat"}));
    EXPECT_EQ(fs::file_size(fs::u8path(p.workFolder) / "tape_12_0.dat"), 43200u);
    EXPECT_FALSE(fs::exists(fs::u8path(p.workFolder) / "tape_13_1.dat"));
    EXPECT_FALSE(fs::exists(fs::u8path(p.workFolder) / "tapeinfo.csv"));
    EXPECT_EQ(p.GetFileBlock(13).size(), 0u);
}

// Unlike the main tape, a failed additional file is only logged. The run goes on to the next
// section and still writes the table, so km 14 gets both its files after two failures.
TEST_F(LirsTapeTest, AnAdditionalFileThatCannotBeWrittenLeavesItsSectionWithoutOne)
{
    auto processor = Open(TapeTrip());
    VLIRS_Processor& p = *processor;
    p.workFolder = (folder / "work").string() + "/";
    fs::create_directories(p.workFolder);
    const VDebugLogCapture log;
    {
        // Every tape fits (48,036 bytes at most), no additional file (79,200 bytes for km 12, 88,066
        // for km 13) but that of km 14 (8,734).
        const VFileSizeLimit limit(60000);
        p.PrepareTape();
    }
    EXPECT_EQ(p.packageFiles, (std::vector<std::wstring>{L"tape_12_0.dat", L"tape_13_1.dat", L"tape_14_2.dat",
                                                         L"add_tape_14_2.dat", L"tapeinfo.csv"}));
    // One line for each failed section, km 12 and km 13. Both carry the general name, so the lines
    // are identical and only their count shows that both were tried.
    EXPECT_EQ(log.LinesOf(LOG_LEVEL_ERROR),
              (std::vector<std::wstring>{L"Ошибка: Не удалось создать файл add_tape.dat",
                                         L"Ошибка: Не удалось создать файл add_tape.dat"}));
    EXPECT_EQ(p.GetFileBlock(12).size(), 1u);
    EXPECT_EQ(p.GetFileBlock(14).size(), 2u);
    EXPECT_FALSE(fs::exists(fs::u8path(p.workFolder) / "add_tape_12_0.dat"));
}

} // namespace
