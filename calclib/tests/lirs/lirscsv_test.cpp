/*
 * Tests the table writer VLIRS_CSV and the coordinate formatter FormatLatLonAlt. A table is
 * constructed on a work folder, takes its header and then cells and separators through <<, and
 * puts its file in place when Close is called; Close also adds the name to packageFiles and a
 * record to the package info. Destroyed without Close, it leaves no trace. The tests compare the
 * bytes in the folder and the two lists, and one packs the tables into an archive and reads them
 * back.
 */
#include "calclib/lirs/lirscsv.h"

#include "baselib/core/exception.h"
#include "baselib/tests/fixtures/filebytes.h"
#include "baselib/tests/fixtures/scopedlocale.h"
#include "calclib/dataset/dataset.h"
#include "calclib/lirs/lirszip.h"
#include "calclib/tests/fixtures/lirspackagecheck.h"
#include "baselib/tests/fixtures/scratchfolder.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <locale>
#include <sstream>

namespace fs = std::filesystem;

namespace {

std::vector<std::string> FolderNames(const fs::path& folder)
{
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder))
        names.push_back(entry.path().filename().string());
    // A directory iterator gives its entries in no set order, so they are sorted for the
    // comparison.
    std::sort(names.begin(), names.end());
    return names;
}

class LirsCsvTest : public ::testing::Test
{
protected:
    std::string Work() const { return scratch.GetPath().string() + "/"; }

    VScratchFolder scratch;
    VLIRS_PackageInfo info;
    std::vector<std::wstring> packageFiles;
};

// Flags and numbers are set apart, so a point can hold a number that its flag declares absent. The
// angles are radians: 1 is written as 57.295780.
VGpsPoint Point(bool hasLatitude, double latitude, bool hasLongitude, double longitude, bool hasAltitude,
                double altitude)
{
    VGpsPoint point;
    point.hasLatitude = hasLatitude;
    point.latitude = latitude;
    point.hasLongitude = hasLongitude;
    point.longitude = longitude;
    point.hasAltitude = hasAltitude;
    point.altitude = altitude;
    return point;
}

} // namespace

// A plain 0 stands for an absent angle or altitude, while a present altitude of 0 gets its
// decimals, 0.000000. A NaN is not equal to 0 and is therefore written, as nan. The trailing flag
// adds one more semicolon after the altitude.
TEST(LirsFormatLatLonAlt, FieldsByPresenceAndValue)
{
    const double pi = 3.141592653589793;
    const struct
    {
        VGpsPoint point;
        bool trailing;
        const wchar_t* expected;
    } cases[] = {
        {VGpsPoint(), false, L"0;0;0"},
        {VGpsPoint(), true, L"0;0;0;"},
        // Present but 0 counts as absent for the angles, not for the altitude.
        {Point(true, 0, false, 0, false, 0), false, L"0;0;0"},
        {Point(false, 0, false, 0, true, 0), false, L"0;0;0.000000"},
        {Point(true, 1, false, 0, false, 0), false, L"57.295780;0;0"},
        {Point(true, pi / 4, true, -pi / 2, true, 153.25), true, L"45.000000;-90.000000;153.250000;"},
        // A value present but absent by its flag is not written.
        {Point(false, 1, false, 1, false, 12), false, L"0;0;0"},
        {Point(true, std::nan(""), true, 1, false, 0), false, L"nan;57.295780;0"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(FormatLatLonAlt(c.point, c.trailing), c.expected);
}

TEST_F(LirsCsvTest, WrittenInCp1251WithCrLfAndRegistered)
{
    {
        VLIRS_CSV table(info, packageFiles, Work(), L"balasthg.csv");
        EXPECT_EQ(table.windowFrames, 8);
        table.WriteHeader({L"Direction", L"Way", L"Name"});
        // A text sent straight to the table goes out as it is, while Cell puts one that holds a
        // semicolon or quotes between quotes and doubles those inside. The line feed ends the row
        // and becomes CRLF.
        table << 12345 << L';' << 1 << L';' << L"Направление/Станция" << L'\n';
        table << 12345 << L';' << 2 << L';' << VLIRS_CSV::Cell(L"парк; \"Южный\"") << L'\n';
        // Nothing reaches the folder before the table is closed.
        EXPECT_FALSE(fs::exists(scratch / "balasthg.csv"));
        table.Close(L"");
        // A second close changes nothing.
        table.Close(L"");
    }
    EXPECT_EQ(ReadBytes(scratch / "balasthg.csv"),
              "Direction;Way;Name\r\n"
              "12345;1;\xCD\xE0\xEF\xF0\xE0\xE2\xEB\xE5\xED\xE8\xE5/\xD1\xF2\xE0\xED\xF6\xE8\xFF\r\n"
              "12345;2;\"\xEF\xE0\xF0\xEA; \"\"\xDE\xE6\xED\xFB\xE9\"\"\"\r\n");
    // There is one entry in each list, although Close was called twice.
    EXPECT_EQ(packageFiles, std::vector<std::wstring>{L"balasthg.csv"});
    ASSERT_EQ(info.files.size(), 1u);
    EXPECT_EQ(info.files[0].name, L"balasthg.csv");
    EXPECT_EQ(info.files[0].object, L"balasthg");
    EXPECT_EQ(info.files[0].description, L"");
    EXPECT_TRUE(info.files[0].columns.empty());
    EXPECT_EQ(FolderNames(scratch.GetPath()), std::vector<std::string>{"balasthg.csv"});
}

// Russian rules would write 1234.5 with a comma and could group the digits of 1234567; the table
// must do neither.
TEST_F(LirsCsvTest, NumbersKeepThePointUnderACommaLocale)
{
    std::locale russian;
    try
    {
        russian = std::locale("ru_RU.UTF-8");
    }
    catch (const std::runtime_error&)
    {
        GTEST_SKIP() << "ru_RU.UTF-8 is not installed";
    }
    // Without a comma in the installed locale the test would prove nothing.
    ASSERT_EQ(std::use_facet<std::numpunct<wchar_t>>(russian).decimal_point(), L',');
    const VScopedLocaleEnvironment environment("ru_RU.UTF-8");
    const std::locale old = std::locale::global(russian);
    std::setlocale(LC_ALL, "ru_RU.UTF-8");
    {
        // Made after the global locale is changed, because a standard stream takes over the global
        // locale when it is constructed.
        VLIRS_CSV table(info, packageFiles, Work(), L"numbers.csv");
        table.WriteHeader({L"A", L"B", L"C"});
        table << 1234.5 << L';' << 1234567 << L';' << -0.25 << L'\n';
        table.Close(L"Числа");
    }
    std::locale::global(old);
    EXPECT_EQ(ReadBytes(scratch / "numbers.csv"), "A;B;C\r\n1234.5;1234567;-0.25\r\n");
}

TEST_F(LirsCsvTest, HeaderOnlyTableHasOneLine)
{
    VLIRS_CSV table(info, packageFiles, Work(), L"notgbrpl.csv");
    table.WriteHeader({L"Direction", L"Way", L"Km", L"M", L"Lat", L"Lon", L"Alt"});
    table.Close(L"");
    EXPECT_EQ(ReadBytes(scratch / "notgbrpl.csv"), "Direction;Way;Km;M;Lat;Lon;Alt\r\n");
}

TEST_F(LirsCsvTest, WritingTwiceReplacesTheTable)
{
    {
        VLIRS_CSV table(info, packageFiles, Work(), L"pereezd.csv");
        table.WriteHeader({L"A"});
        // Longer than the second row, so that bytes of the first table would show at the end if
        // the file were overwritten without being cut.
        table << L"first, a longer row than the second" << L'\n';
        table.Close(L"");
    }
    {
        VLIRS_CSV table(info, packageFiles, Work(), L"pereezd.csv");
        table.WriteHeader({L"A"});
        table << L"2" << L'\n';
        table.Close(L"");
    }
    EXPECT_EQ(ReadBytes(scratch / "pereezd.csv"), "A\r\n2\r\n");
    EXPECT_EQ(FolderNames(scratch.GetPath()), std::vector<std::string>{"pereezd.csv"});
}

// A table dropped when an exception breaks off an export ends like this: neither a finished nor a
// temporary file remains, and nothing is registered.
TEST_F(LirsCsvTest, TableNotClosedLeavesNothing)
{
    {
        VLIRS_CSV table(info, packageFiles, Work(), L"balastws.csv");
        table.WriteHeader({L"A"});
        table << L"row" << L'\n';
    }
    EXPECT_TRUE(FolderNames(scratch.GetPath()).empty());
    EXPECT_TRUE(packageFiles.empty());
    EXPECT_TRUE(info.files.empty());
}

// The error comes from the constructor, before a row is written. The suffix follows the file name
// in the message and is no part of the name.
TEST_F(LirsCsvTest, FileThatCannotBeMadeThrowsAndRegistersNothing)
{
    const struct
    {
        std::wstring suffix;
        std::wstring details;
    } cases[] = {{L"", L"Не удалось создать файл balasthg.csv"},
                 {L" (ФПО)", L"Не удалось создать файл balasthg.csv (ФПО)"}};
    for (const auto& c : cases)
    {
        try
        {
            VLIRS_CSV table(info, packageFiles, Work() + "missing/", L"balasthg.csv", c.suffix);
            FAIL() << "a table in a missing folder was opened";
        }
        catch (const VSimpleException& e)
        {
            EXPECT_EQ(e.GetMessage(), L"Ошибка");
            EXPECT_EQ(e.GetDetails(), c.details);
        }
    }
    EXPECT_TRUE(packageFiles.empty());
    EXPECT_TRUE(info.files.empty());
    EXPECT_TRUE(FolderNames(scratch.GetPath()).empty());
}

// A table that cannot be put in place (a folder took its name meanwhile) is the same error and
// leaves neither a temporary file nor a registration.
TEST_F(LirsCsvTest, TableThatCannotBePutInPlaceThrowsAndLeavesNoHalfFile)
{
    VLIRS_CSV table(info, packageFiles, Work(), L"balastwbp.csv");
    table.WriteHeader({L"A"});
    // The table was opened while its name was free, so the failure can first come in Close. The
    // file inside keeps the folder from being replaced as an empty one might be.
    fs::create_directory(scratch / "balastwbp.csv");
    std::ofstream(scratch / "balastwbp.csv" / "inside") << "x";
    try
    {
        table.Close(L"");
        FAIL() << "the table was put in place of a folder";
    }
    catch (const VSimpleException& e)
    {
        EXPECT_EQ(e.GetDetails(), L"Не удалось создать файл balastwbp.csv");
    }
    EXPECT_TRUE(packageFiles.empty());
    EXPECT_TRUE(info.files.empty());
    EXPECT_EQ(FolderNames(scratch.GetPath()), std::vector<std::string>{"balastwbp.csv"});
    EXPECT_TRUE(fs::is_directory(scratch / "balastwbp.csv"));
}

TEST_F(LirsCsvTest, WorkFolderUnderCyrillicPath)
{
    const fs::path folder = scratch / fs::u8path("Экспорт ЛИРС");
    fs::create_directory(folder);
    {
        // The folder is handed over as a narrow string, so the writer has to cope with a path that
        // holds non-ASCII bytes.
        VLIRS_CSV table(info, packageFiles, folder.string() + "/", L"beacons.csv");
        table.WriteHeader({L"A", L"B"});
        table << 1 << L';' << 2 << L'\n';
        table.Close(L"Подвижки рельсовых плетей");
    }
    EXPECT_EQ(ReadBytes(folder / "beacons.csv"), "A;B\r\n1;2\r\n");
}

// The tables as the receiver reads them from the archive: a text that holds ";", quotes and a
// line break stays one field, and the bytes are those written down here.
TEST_F(LirsCsvTest, PackedTablesReadBackByTheChecker)
{
    {
        VLIRS_CSV table(info, packageFiles, Work(), L"rails.csv");
        table.WriteHeader({L"Direction", L"Way", L"Reason", L"Lat", L"Lon", L"Alt"});
        // The first two fields are sent as one ready text with its semicolons; through Cell it
        // would be quoted as a single field.
        table << L"12345;1;" << VLIRS_CSV::Cell(L"исключено; см. \"акт\"\nстрока 2") << L';'
              << FormatLatLonAlt(Point(true, 1, true, 0.5, true, 150), false) << L'\n';
        table.Close(L"Файл информации по рельсам");
        // Columns go to the file registered last, so they are added after Close of this table and
        // before Close of the next. Three names and the three coordinate columns make 6, and
        // railgap.csv stays without any.
        info.AddColumn(L"Direction", L"Направление");
        info.AddColumnNoDesc(L"Way");
        info.AddColumnNoDesc(L"Reason");
        info.AddCoordColumns();
    }
    {
        VLIRS_CSV table(info, packageFiles, Work(), L"railgap.csv");
        table.WriteHeader({L"Direction"});
        // Texts of a Windows program: its line breaks come out as the table's, never a bare CR.
        table << VLIRS_CSV::Cell(L"x\r\ny") << L'\n' << VLIRS_CSV::Cell(L"a\rb") << L'\n';
        table.Close(L"Файл информации по стыкам");
    }
    ASSERT_EQ(info.files.size(), 2u);
    ASSERT_EQ(info.files[0].columns.size(), 6u);
    EXPECT_EQ(info.files[0].columns[4].name, L"Lon");
    EXPECT_EQ(info.files[0].columns[4].description, L"Долгота");
    EXPECT_TRUE(info.files[1].columns.empty());
    const fs::path archive = scratch / "package.zip";
    // The archive is made in the very folder it packs; the names to pack come from packageFiles,
    // so it does not take itself in.
    ASSERT_TRUE(MakeZip(Work(), packageFiles, archive.string()));
    EXPECT_EQ(CheckLirsPackage(archive,
                               {{"rails.csv",
                                 "Direction;Way;Reason;Lat;Lon;Alt\r\n"
                                 "12345;1;\"\xE8\xF1\xEA\xEB\xFE\xF7\xE5\xED\xEE; \xF1\xEC. \"\"\xE0\xEA\xF2\"\"\r\n"
                                 "\xF1\xF2\xF0\xEE\xEA\xE0 2\";57.295780;28.647890;150.000000\r\n"},
                                {"railgap.csv", "Direction\r\n\"x\r\ny\"\r\n\"a\r\nb\"\r\n"}}),
              "");
}

TEST_F(LirsCsvTest, CharacterOutsideCp1251BecomesQuestionMark)
{
    VLIRS_CSV table(info, packageFiles, Work(), L"s_zazor.csv");
    table << L"a\u4E2Db\u20ACc" << L'\n';
    table.Close(L"");
    // The euro sign has a place in CP1251, hex 88, and is kept; the other character has none. The
    // literal is split before the c because a hexadecimal escape would take that letter as one
    // more digit.
    EXPECT_EQ(ReadBytes(scratch / "s_zazor.csv"), "a?b\x88" "c\r\n");
}
