#include "admin/csvinm.h"

#include "baselib/text/strlib.h"
#include "calclib/tests/fixtures/externalprogram.h"
#include "t6flib/tests/datafile/testfolder.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <sstream>
#include <string>
#include <vector>

using ::testing::ElementsAre;
using ::testing::HasSubstr;

namespace {

const std::string READER = SLEDIX_SOURCE_DIR "/admin/tests/data/inmreadback.py";

// The fields that the conversions fill, as the reader prints them.
const std::vector<std::string> FIELD_NAMES = {
    "absCoord", "width",     "level",      "grad",    "pitLeft", "pitRight", "widthBack", "richLeft", "richRight",
    "curv",     "buttons",   "speed",      "kurs",    "widthFront", "wayPassed", "wayStep", "gyrKren", "gyrTangage",
    "gyrKurs",  "gyrLat",    "gyrLong",    "gyrSpeed", "gpsLat",  "gpsLong",  "gpsAlt",   "pprWidth"};

// A value as a 32-bit field holds it.
double F32(double value)
{
    return static_cast<float>(value);
}

using VRecordValues = std::map<std::string, double>;

struct VReadBack
{
    std::size_t length = 0;
    std::vector<VRecordValues> records;
};

class CsvInmTest : public VTestFolder
{
protected:
    std::wstring Table(const std::string& name, const std::string& text) const
    {
        const std::wstring path = Path(name);
        WriteBytes(path, text);
        return path;
    }

    // What python's struct reads from the INM file; every byte outside the filled fields must
    // be zero.
    static VReadBack ReadBack(const std::wstring& inm)
    {
        std::istringstream text(RunProgram({"/usr/bin/python3", READER, WStringToUtf8(inm)}));
        VReadBack back;
        std::string line;
        std::getline(text, line);
        back.length = std::stoul(line.substr(line.find(' ') + 1));
        while (std::getline(text, line))
        {
            VRecordValues values;
            std::istringstream parts(line);
            for (std::string part; std::getline(parts, part, ';');)
            {
                const std::size_t equals = part.find('=');
                values[part.substr(0, equals)] = std::strtod(part.c_str() + equals + 1, nullptr);
            }
            EXPECT_EQ(values.at("other"), 0) << "record " << back.records.size();
            values.erase("other");
            back.records.push_back(values);
        }
        EXPECT_EQ(back.length, back.records.size() * 512);
        return back;
    }

    // Converts the table and reads its INM file back.
    VReadBack Convert(const std::wstring& table, VSourceTableKind kind)
    {
        const VTableConversion conversion = ConvertTableToInm(table, kind);
        EXPECT_EQ(conversion.error, L"");
        return ReadBack(InmPathOfTable(table));
    }

    // The record holds exactly the values given and zero in every other filled field.
    static void ExpectRecord(const VRecordValues& actual, const VRecordValues& expected)
    {
        for (const std::string& name : FIELD_NAMES)
        {
            const auto given = expected.find(name);
            EXPECT_EQ(actual.at(name), given == expected.end() ? 0.0 : given->second) << name;
        }
    }

    std::vector<std::string> FolderNames() const
    {
        std::vector<std::string> names;
        for (const auto& entry : std::filesystem::directory_iterator(folder))
            names.push_back(entry.path().filename().string());
        std::sort(names.begin(), names.end());
        return names;
    }
};

// One ТВЕМА line: the coordinate is the table's plus 2906.6 for the path too; no step is given;
// level, alignments and speed turn their sign; the curvature is minus that of the mean of the
// alignments; the heading starts with its first increment over 0.1 m.
TEST_F(CsvInmTest, TvemaLineGivesItsRecord)
{
    // c0 … c12: c1 = 10, c4 level 2.5, c5 and c6 alignments 3 and 5, c7 gauge 1520, c9 and c10
    // pits 1.25 and -0.75, c11 speed 42.
    const VReadBack back =
        Convert(Table("tvema.csv", "header\n1;10;0;0;2.5;3;5;1520;0;1.25;-0.75;42;0\n"), VSourceTableKind::TVEMA);
    ASSERT_EQ(back.records.size(), 1u);
    // Curvature -(3 + 5)/2 · 1.4017381553125878 = -5.606952621250351; heading increment
    // -5.606952621250351 · 0.1 / 50000 = -1.1213905242500702e-05.
    ExpectRecord(back.records[0], {{"absCoord", 2916.6},
                                   {"wayPassed", 2916.6},
                                   {"width", 1520},
                                   {"widthBack", 1520},
                                   {"widthFront", 1520},
                                   {"level", -2.5},
                                   {"pitLeft", -0.75},
                                   {"pitRight", 1.25},
                                   {"richLeft", -5},
                                   {"richRight", -3},
                                   {"curv", F32(-5.606952621250351)},
                                   {"kurs", F32(-1.1213905242500702e-05)},
                                   {"speed", -42}});
}

// ИНФОТРАНС: the frames lie 0.185 m apart from 7030000 m whatever the table says; lines of 7 to
// 10 fields are skipped and do not advance the numbering; ";" and a tab both separate.
TEST_F(CsvInmTest, InfotransRecordsFollowTheirNumber)
{
    const std::string line = "99;98;97;2;4;6;0;0;1524;1.5;-3;0\n";
    const VReadBack back = Convert(Table("infotrans.csv", "header\n" + line +
                                                              "1;2;3;4;5;6;7\n"
                                                              "1;2;3;4;5;6;7;8\n"
                                                              "1;2;3;4;5;6;7;8;9\n"
                                                              "1;2;3;4;5;6;7;8;9;10\n" +
                                                              line + "99\t98\t97;2\t4\t6\t0\t0\t1524\t1.5\t-3\n"),
                                   VSourceTableKind::INFOTRANS);
    ASSERT_EQ(back.records.size(), 3u);
    // Curvature (4 + 6)/2 · 1.4017381553125878 = 7.008690776562939, heading increment over
    // 0.185 m: 7.008690776562939 · 0.185 / 50000, added to the stored heading before.
    const double increment = 7.008690776562939 * 0.185 / 50000;
    double course = 0;
    for (std::size_t n = 0; n < 3; ++n)
    {
        SCOPED_TRACE(n);
        course = F32(course + increment);
        ExpectRecord(back.records[n], {{"absCoord", std::vector<double>{7030000, 7030000.185, 7030000.37}[n]},
                                       {"wayPassed", std::vector<double>{0, 0.185, 0.37}[n]},
                                       {"wayStep", F32(0.185)},
                                       {"width", 1524},
                                       {"widthBack", 1524},
                                       {"widthFront", 1524},
                                       {"pprWidth", 1524},
                                       {"level", 2},
                                       {"pitLeft", 1.5},
                                       {"pitRight", -0.75},
                                       {"richLeft", 6},
                                       {"richRight", 4},
                                       {"curv", F32(7.008690776562939)},
                                       {"kurs", course},
                                       {"speed", 60}});
    }
}

// НИЛТЕХ with both alignments 10: the curvature 14.017381553125878 on every record and the
// heading growing by its increment over 0.5 m, each sum stored narrow.
TEST_F(CsvInmTest, InstituteHeadingIsTheIntegralOfTheCurvature)
{
    std::string text = "c0;c1;c2;c3;c4;c5;c6;c7;c8\n";
    for (int i = 0; i < 5; ++i)
        text += std::to_string(1000 + i) + ";0;0;-1.5;1516;2;-4;10;10\n";
    const VReadBack back = Convert(Table("niltech.csv", text), VSourceTableKind::INSTITUTE);
    ASSERT_EQ(back.records.size(), 5u);
    double course = 0;
    for (std::size_t n = 0; n < 5; ++n)
    {
        SCOPED_TRACE(n);
        course = F32(course + 14.017381553125878 * 0.5 / 50000);
        ExpectRecord(back.records[n], {{"absCoord", 1000.0 + static_cast<double>(n)},
                                       {"wayPassed", 0.5 * static_cast<double>(n)},
                                       {"wayStep", 0.5},
                                       {"width", 1516},
                                       {"widthBack", 1516},
                                       {"widthFront", 1516},
                                       {"pprWidth", 1516},
                                       {"level", -1.5},
                                       {"pitLeft", 2},
                                       {"pitRight", -1},
                                       {"richLeft", 10},
                                       {"richRight", 10},
                                       {"curv", F32(14.017381553125878)},
                                       {"kurs", course},
                                       {"speed", 60}});
    }
    // The first heading is the increment itself: 14.017381553125878 · 0.5 / 50000.
    EXPECT_EQ(back.records[0].at("kurs"), F32(0.0001401738155312588));
}

// The trolley places its records around 1500 m by the mean chainage, counts the path from 0 by
// the steps of the chainage either way, and fills the angles, the position and the speed.
TEST_F(CsvInmTest, TrolleyRecordsLieAroundTheMeanChainage)
{
    // c0 chainage, c2 speed 36, c3 object, c4 gauge less 50, c6 heading 90°, c7 roll 30°, c8
    // pitch 0.5°, c12 and c13 latitude 55° and longitude 37°, c14 altitude 150 m.
    const auto line = [](const std::string& chainage, const std::string& object) {
        return chainage + " 0 36 " + object + " 1470 0 90 30 0.5 0 0 0 55 37 150 0 0 0\n";
    };
    const VReadBack back = Convert(Table("trolley.csv", "header\n" + line("100", "Strelka") + line("110", "Piket") +
                                                            line("105", "Most")),
                                   VSourceTableKind::TROLLEY);
    ASSERT_EQ(back.records.size(), 3u);
    // The mean chainage is 105: 100, 110 and 105 lie at 1495, 1505 and 1500; the path 0, 10, 15.
    const std::vector<double> coordinates = {1495, 1505, 1500};
    const std::vector<double> paths = {0, 10, 15};
    const std::vector<double> objects = {0x20, 0x80, 0x04};
    for (std::size_t n = 0; n < 3; ++n)
    {
        SCOPED_TRACE(n);
        // sin(30°) · 1520 = 759.9999999999999; 0.5° = 0.008726646259971648 rad; 90° =
        // 1.5707963267948966 rad; 30° = 0.5235987755982988 rad; 55° = 0.9599310885968813 rad;
        // 37° = 0.6457718232379019 rad.
        ExpectRecord(back.records[n], {{"absCoord", coordinates[n]},
                                       {"wayPassed", paths[n]},
                                       {"width", 1520},
                                       {"widthBack", 1520},
                                       {"widthFront", 1520},
                                       {"pprWidth", 1520},
                                       {"level", F32(759.9999999999999)},
                                       {"grad", F32(8.726646259971648)},
                                       {"kurs", F32(1.5707963267948966)},
                                       {"speed", 36},
                                       {"buttons", objects[n]},
                                       {"gyrKren", F32(-0.5235987755982988)},
                                       {"gyrTangage", F32(0.008726646259971648)},
                                       {"gyrKurs", F32(1.5707963267948966)},
                                       {"gyrLat", F32(0.9599310885968813)},
                                       {"gyrLong", F32(0.6457718232379019)},
                                       {"gyrSpeed", 36},
                                       {"gpsLat", 0.9599310885968813},
                                       {"gpsLong", 0.6457718232379019},
                                       {"gpsAlt", 150}});
    }
}

// Only the exact object words set a flag; an empty field between two spaces stands for a field,
// so that two spaces shift every later column: a used column that gets a word or an empty field
// drops the line, one that gets a number reads it with the shifted meaning.
TEST_F(CsvInmTest, TrolleyObjectsAndShiftedColumns)
{
    const std::string tail = " 1470 0 90 30 0.5 0 0 0 55 37 150 0 0 0\n";
    struct VCase
    {
        std::string line;
        double buttons;
    };
    const std::vector<VCase> objects = {{"1 0 36 Strelka" + tail, 0x20}, {"1 0 36 Piket" + tail, 0x80},
                                        {"1 0 36 Most" + tail, 0x04},    {"1 0 36 Vokzal" + tail, 0x10},
                                        {"1 0 36 strelka" + tail, 0},    {"1 0 36 STRELKA" + tail, 0},
                                        {"1 0 36 Strelka1" + tail, 0},   {"1 0 36 " + tail, 0},
                                        {"1 0 36 -" + tail, 0}};
    for (const VCase& item : objects)
    {
        SCOPED_TRACE(item.line);
        const VReadBack back = Convert(Table("objects.csv", "h\n" + item.line), VSourceTableKind::TROLLEY);
        ASSERT_EQ(back.records.size(), 1u);
        EXPECT_EQ(back.records[0].at("buttons"), item.buttons);
    }
    // "Strelka" and a space before the separator: the gauge column gets the empty field.
    EXPECT_THAT(Convert(Table("shift.csv", "h\n1 0 36 Strelka " + tail), VSourceTableKind::TROLLEY).records,
                ::testing::IsEmpty());
    // Two spaces after c10: the latitude column reads c11 (0), the longitude c12 (55°), the
    // altitude c13 (37).
    const VReadBack shifted =
        Convert(Table("shift.csv", "h\n1 0 36 Most 1470 0 90 30 0.5 0 0  0 55 37 150 0 0 0\n"), VSourceTableKind::TROLLEY);
    ASSERT_EQ(shifted.records.size(), 1u);
    EXPECT_EQ(shifted.records[0].at("gpsLat"), 0);
    EXPECT_EQ(shifted.records[0].at("gpsLong"), 0.9599310885968813);
    EXPECT_EQ(shifted.records[0].at("gpsAlt"), 37);
}

// A used field that does not convert skips its line in every source, even when the fields
// before it convert: the record is not touched, the numbering and the trolley's mean go on
// without it, the file is that of the table without the line. A sign before a number is allowed.
TEST_F(CsvInmTest, FieldsThatAreNoNumberSkipTheirLine)
{
    struct VSource
    {
        VSourceTableKind kind;
        // A line with "X" in a used column read early and "B" in the last used column.
        std::string line;
    };
    const std::vector<VSource> sources = {
        {VSourceTableKind::TVEMA, "1;X;0;0;2;3;5;1520;0;1;1;B;0"},
        {VSourceTableKind::INFOTRANS, "0;0;0;1;2;3;0;0;X;1;B"},
        {VSourceTableKind::INSTITUTE, "X;0;0;1;1520;1;1;2;B"},
        {VSourceTableKind::TROLLEY, "X 0 36 - 1470 0 90 30 0.5 0 0 0 55 37 B 0 0 0"},
    };
    const auto with = [](std::string line, const std::string& x, const std::string& b) {
        line.replace(line.find('X'), 1, x);
        return line.replace(line.find('B'), 1, b) + "\n";
    };
    for (const VSource& source : sources)
    {
        const std::string first = with(source.line, "10", "2");
        const std::string last = with(source.line, "+12.5e0", "3");
        const std::wstring good = Table("good.csv", "h\n" + first + last);
        ASSERT_EQ(ConvertTableToInm(good, source.kind).error, L"");
        const VReadBack back = ReadBack(InmPathOfTable(good));
        ASSERT_EQ(back.records.size(), 2u);
        // The ТВЕМА path is its coordinate; the trolley's steps 2.5 m; the others 1 frame.
        const std::map<VSourceTableKind, double> second = {{VSourceTableKind::TVEMA, 2906.6 + 12.5},
                                                           {VSourceTableKind::INFOTRANS, 0.185},
                                                           {VSourceTableKind::INSTITUTE, 0.5},
                                                           {VSourceTableKind::TROLLEY, 2.5}};
        EXPECT_EQ(back.records[1].at("wayPassed"), second.at(source.kind));
        for (const std::string bad : {"", " 1", "1,5", "1e", "1-", "1 ", "+-1", "nan", "inf", "0x1", "--1", "."})
        {
            // In the trolley's log a space separates: no field holds one.
            if (source.kind == VSourceTableKind::TROLLEY && bad.find(' ') != std::string::npos)
                continue;
            SCOPED_TRACE(with(source.line, "11", bad));
            const std::wstring table = Table("cases.csv", "h\n" + first + with(source.line, "11", bad) + last);
            const VTableConversion conversion = ConvertTableToInm(table, source.kind);
            EXPECT_EQ(conversion.error, L"");
            EXPECT_EQ(conversion.records, 2u);
            EXPECT_EQ(conversion.skipped, 1u);
            EXPECT_EQ(ReadBytes(InmPathOfTable(table)), ReadBytes(InmPathOfTable(good)));
        }
    }
}

// The header is ignored even when it would convert; a carriage return before the line feed is
// not part of the line; an empty line is skipped; the last line needs no line feed.
TEST_F(CsvInmTest, LinesEndAtTheLineFeed)
{
    const std::string lf = "1000;0;0;0;1520;0;0;1;2\n\n1001;0;0;0;1520;0;0;1;2\n1002;0;0;0;1520;0;0;1;2";
    const VReadBack plain = Convert(Table("lf.csv", "1;0;0;0;1520;0;0;1;2\n" + lf), VSourceTableKind::INSTITUTE);
    ASSERT_EQ(plain.records.size(), 3u);
    EXPECT_EQ(plain.records[0].at("absCoord"), 1000);
    EXPECT_EQ(plain.records[2].at("absCoord"), 1002);
    EXPECT_EQ(plain.records[2].at("wayPassed"), 1);
    // The last field is used: kept with its carriage return it would not convert.
    std::string crlf = "1;0;0;0;1520;0;0;1;2\r\n" + lf;
    for (std::size_t at = crlf.find('\n', crlf.find('\n') + 1); at != std::string::npos; at = crlf.find('\n', at + 2))
        crlf.insert(at, "\r");
    const std::wstring table = Table("crlf.csv", crlf);
    ASSERT_EQ(ConvertTableToInm(table, VSourceTableKind::INSTITUTE).error, L"");
    EXPECT_EQ(ReadBytes(InmPathOfTable(table)), ReadBytes(InmPathOfTable(Path("lf.csv"))));
    // A carriage return that ends the file is no line end: the field "2\r" is no number.
    EXPECT_EQ(Convert(Table("cr.csv", "h\n1000;0;0;0;1520;0;0;1;2\r"), VSourceTableKind::INSTITUTE).records.size(), 0u);
}

TEST_F(CsvInmTest, InmLiesBesideTheTable)
{
    EXPECT_EQ(InmPathOfTable(L"/a/b/table.csv"), L"/a/b/table.inm");
    EXPECT_EQ(InmPathOfTable(L"/a/b/table"), L"/a/b/table.inm");
    EXPECT_EQ(InmPathOfTable(L"/a/b.c/table"), L"/a/b.c/table.inm");
    EXPECT_EQ(InmPathOfTable(L"/a/b/v1.2.csv"), L"/a/b/v1.2.inm");
    EXPECT_EQ(InmPathOfTable(L"/a/b/таблица.CSV"), L"/a/b/таблица.inm");

    std::filesystem::create_directories(folder / "поездка");
    const std::wstring table = Table("поездка/замер", "h\n1;0;0;0;1520;0;0;1;2\n");
    const VTableConversion conversion = ConvertTableToInm(table, VSourceTableKind::INSTITUTE);
    EXPECT_EQ(conversion.error, L"");
    EXPECT_EQ(conversion.records, 1u);
    EXPECT_EQ(ReadBytes(Path("поездка/замер.inm")).size(), 512u);
}

// A table without a usable line gives an INM file of length 0; the lines it skipped are
// counted.
TEST_F(CsvInmTest, TableWithoutUsableLineGivesAnEmptyInm)
{
    for (VSourceTableKind kind : {VSourceTableKind::TVEMA, VSourceTableKind::INFOTRANS, VSourceTableKind::TROLLEY,
                                  VSourceTableKind::INSTITUTE})
    {
        const std::wstring table = Table("empty.csv", "1;2;3;4;5;6;7;8;9;10;11;12;13\nshort\n\n");
        WriteBytes(Path("empty.inm"), "an older file");
        const VTableConversion conversion = ConvertTableToInm(table, kind);
        EXPECT_EQ(conversion.error, L"");
        EXPECT_EQ(conversion.records, 0u);
        EXPECT_EQ(conversion.skipped, 2u);
        EXPECT_TRUE(std::filesystem::exists(folder / "empty.inm"));
        EXPECT_EQ(std::filesystem::file_size(folder / "empty.inm"), 0u);
    }
    const std::wstring header = Table("header.csv", "");
    EXPECT_EQ(ConvertTableToInm(header, VSourceTableKind::TROLLEY).error, L"");
    EXPECT_EQ(std::filesystem::file_size(folder / "header.inm"), 0u);
}

// A conversion that fails names the file and leaves an INM already there as it was, with no
// temporary file beside it; the next good conversion replaces it.
TEST_F(CsvInmTest, FailuresNameTheFileAndKeepTheOldInm)
{
    WriteBytes(Path("table.inm"), "an older file");

    EXPECT_EQ(ConvertTableToInm(Path("missing.csv"), VSourceTableKind::TVEMA).error,
              L"Не удалось открыть файл " + Path("missing.csv"));
    // A folder opens but cannot be read.
    std::filesystem::create_directories(folder / "table.csv");
    for (VSourceTableKind kind : {VSourceTableKind::TVEMA, VSourceTableKind::TROLLEY})
        EXPECT_EQ(ConvertTableToInm(Path("table.csv"), kind).error, L"Не удалось прочитать файл " + Path("table.csv"));
    EXPECT_EQ(ReadBytes(Path("table.inm")), "an older file");
    EXPECT_THAT(FolderNames(), ElementsAre("table.csv", "table.inm"));

    std::filesystem::remove(folder / "table.csv");
    const std::wstring table = Table("table.csv", "h\n1;0;0;0;1520;0;0;1;2\n");
    EXPECT_EQ(ConvertTableToInm(table, VSourceTableKind::INSTITUTE).error, L"");
    EXPECT_EQ(ReadBytes(Path("table.inm")).size(), 512u);

    // An INM that cannot be put in place: a folder holds its name.
    std::filesystem::create_directories(folder / "blocked.inm");
    const std::wstring blocked = Table("blocked.csv", "h\n1;0;0;0;1520;0;0;1;2\n");
    EXPECT_EQ(ConvertTableToInm(blocked, VSourceTableKind::INSTITUTE).error,
              L"Не удалось записать файл " + Path("blocked.inm"));
    EXPECT_TRUE(std::filesystem::is_directory(folder / "blocked.inm"));

    // A table named ".inm" would be its own INM: refused, the table kept.
    const std::wstring itself = Table("itself.inm", "h\n1;0;0;0;1520;0;0;1;2\n");
    EXPECT_EQ(ConvertTableToInm(itself, VSourceTableKind::INSTITUTE).error,
              L"Файл INM совпадает с файлом таблицы: " + itself);
    EXPECT_EQ(ReadBytes(itself), "h\n1;0;0;0;1520;0;0;1;2\n");
    EXPECT_THAT(FolderNames(), ElementsAre("blocked.csv", "blocked.inm", "itself.inm", "table.csv", "table.inm"));
}

// The trolley table is read twice; a stream that cannot go back to its start gives no records.
TEST_F(CsvInmTest, TrolleyTableThatCannotBeReadAgainFails)
{
    // A stream buffer without seeking, as a pipe is.
    struct VForwardOnly : std::stringbuf
    {
        explicit VForwardOnly(const std::string& text) : std::stringbuf(text) {}
        pos_type seekoff(off_type, std::ios_base::seekdir, std::ios_base::openmode) override { return pos_type(-1); }
        pos_type seekpos(pos_type, std::ios_base::openmode) override { return pos_type(-1); }
    };
    VForwardOnly buffer("h\n1 0 36 - 1470 0 90 30 0.5 0 0 0 55 37 150 0 0 0\n");
    std::istream in(&buffer);
    std::size_t given = 0;
    const VSourceTableReading reading =
        ReadSourceTable(in, VSourceTableKind::TROLLEY, [&given](const VInmFrame&) { ++given; });
    EXPECT_TRUE(reading.failed);
    EXPECT_EQ(given, 0u);
}

// The line splitting and the numbers, as a table of cases.
TEST(SourceTablesTest, FieldsAndNumbers)
{
    std::vector<std::string_view> fields;
    SplitSourceLine("a;;b", ";", fields);
    EXPECT_THAT(fields, ElementsAre("a", "", "b"));
    SplitSourceLine("", ";", fields);
    EXPECT_THAT(fields, ElementsAre(""));
    SplitSourceLine(";a\tb;", ";\t", fields);
    EXPECT_THAT(fields, ElementsAre("", "a", "b", ""));
    SplitSourceLine(" a  b ", " ", fields);
    EXPECT_THAT(fields, ElementsAre("", "a", "", "b", ""));

    const std::vector<std::pair<std::string, double>> numbers = {
        {"0", 0}, {"-0.5", -0.5}, {"+2", 2}, {"12.25", 12.25}, {".5", 0.5}, {"5.", 5}, {"1e3", 1000},
        {"1.5E-2", 0.015}, {"-2e+1", -20}};
    for (const auto& [text, value] : numbers)
    {
        ASSERT_TRUE(ReadSourceNumber(text).has_value()) << text;
        EXPECT_EQ(*ReadSourceNumber(text), value) << text;
    }
    for (const std::string text :
         {"", " ", " 1", "1 ", "1,5", "1e", "1e+", "1-", "+", "-", "+-1", "++1", "nan", "inf", "-inf", "0x10", "1e999",
          "1.2.3", "\t1"})
        EXPECT_FALSE(ReadSourceNumber(text).has_value()) << "\"" << text << "\"";
}

// Tables are read in blocks of 1 MiB: a line across the end of a block, a carriage return at
// the very end of one with its line feed at the start of the next, and a line longer than a
// block read as any other.
TEST(SourceTablesTest, LinesAcrossTheReadersBlocks)
{
    // Lines of 75 bytes after the 2 of the header: the carriage return of line 13981 is byte
    // 2 + 13981 · 75 - 2 = 1048575, the last of the first block. The used last field would not
    // convert with it.
    const std::string padding(73 - std::string("1000;;0;0;1520;0;0;1;2").size(), 'x');
    std::string text = "h\n";
    for (int i = 0; i < 20000; ++i)
        text += "1000;" + padding + ";0;0;1520;0;0;1;2\r\n";
    ASSERT_EQ(text.substr(1048575, 2), "\r\n");
    text += "1000;" + std::string(3 << 20, 'x') + ";0;0;1520;0;0;1;2\r\n";
    text += "1000;0;0;0;1520;0;0;1;2";
    std::istringstream in(text);
    std::size_t given = 0;
    const VSourceTableReading reading = ReadSourceTable(in, VSourceTableKind::INSTITUTE, [&given](const VInmFrame& record) {
        EXPECT_EQ(record.Get<double>(VInmFrame::DISTANCE_OFFSET), 0.5 * static_cast<double>(given));
        ++given;
    });
    EXPECT_FALSE(reading.failed);
    EXPECT_EQ(reading.records, 20002u);
    EXPECT_EQ(reading.skipped, 0u);
    EXPECT_EQ(given, 20002u);
}

// The short-irregularity test writes its page at the table's path with ".html" appended; a
// table it cannot read and a page it cannot write are reported by name.
TEST_F(CsvInmTest, ShortIrregularityPageLiesBesideTheTable)
{
    const std::wstring table = Table("jaggy.csv", "1;0;0;0.1;0.7;0.2;0.2;0.3;0.4\n2;0;0;0.2;0.1;0.2;0.4;0.7;0.4\n");
    EXPECT_EQ(WriteShortIrregularityPage(table), L"");
    EXPECT_THAT(ReadBytes(Path("jaggy.csv.html")), HasSubstr("<td>0.40</td><td>0.00</td><td>0.50</td>"));

    EXPECT_EQ(WriteShortIrregularityPage(Path("missing.csv")), L"Не удалось открыть файл CSV " + Path("missing.csv"));
    std::filesystem::create_directories(folder / "folder.csv");
    EXPECT_EQ(WriteShortIrregularityPage(Path("folder.csv")), L"Не удалось прочитать файл CSV " + Path("folder.csv"));
    EXPECT_FALSE(std::filesystem::exists(folder / "folder.csv.html"));

    const std::wstring blocked = Table("blocked.csv", "1;0;0;0.1;0.7;0.2;0.2;0.3;0.4\n");
    std::filesystem::create_directories(folder / "blocked.csv.html");
    EXPECT_EQ(WriteShortIrregularityPage(blocked), L"Не удалось записать файл " + blocked + L".html");
    EXPECT_TRUE(std::filesystem::is_directory(folder / "blocked.csv.html"));
}

} // namespace
