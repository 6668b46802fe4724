/*
 * Saves four track objects with SaveObjectsCsv and compares the bytes of the resulting file, or
 * the error when no file can be written. The fixture keeps the objects in two parallel sources,
 * points in the provider and query rows from a test database, and a kilometre list turns a
 * coordinate into kilometre and metre. Save passes them on with a range of coordinates and reads
 * the file back. The tests vary that range, the profile precision option, the global locale and
 * the condition of the target path.
 */
#include "grlib/providers/objectscsv.h"

#include "baselib/core/exception.h"
#include "baselib/tests/fixtures/filebytes.h"
#include "baselib/text/strlib.h"
#include "calclib/aprinfo/aprinfo.h"
#include "calclib/tests/fixtures/aprinfodatabase.h"
#include "calclib/tests/fixtures/filesizelimit.h"
#include "baselib/tests/fixtures/scratchfolder.h"
#include "calclib/tests/fixtures/situationfixture.h"
#include "dblib/connection/transactionguard.h"
#include "dblib/statements/datahandler.h"
#include "grlib/providers/dequedata.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <locale>
#include <sstream>
#include <stdexcept>
#include <string>

namespace {

const std::string HEADER = "Координата, Км, М, Длина, Профиль, Тип, Сторона, Название\n";

// Four objects as a provider and its result give them: X 99.99, 100, 150.25 and 200, over km 7
// (absolute 0 to 120, metres from 0) and km 8 (from 120).
class ObjectsCsvTest : public ::testing::Test
{
protected:
    // Point i and row i describe the same object, so points and rows must be added in the same
    // order and number. The point gives coordinate, length and profile; the row gives type, side
    // and name.
    ObjectsCsvTest()
    {
        // Lies just under 100, so a range starting at 100 leaves this object out even with its
        // lower end included, although it would read 100.0 at one decimal.
        provider.AddPoint(99.99, 5, 1, 0, L"", 0);
        provider.AddPoint(100, 25, 12.4, 0, L"", 0);
        provider.AddPoint(150.25, 0, -3.65, 0, L"", 0);
        provider.AddPoint(200, 0, 7, 0, L"", 0);
        aprinfo.SetKmList({VAprinfoKmRecord(7, 0, 120), VAprinfoKmRecord(8, 120, 1120)});
        // Column 0 only orders the rows; 4 is the name, 5 the type, 6 the side.
        const std::shared_ptr<VIBDatabase> database = VAprinfoTestDatabase::Get().Connect();
        VTransactionGuard transaction(*database, true);
        // The third row holds the hard values: a name with a comma and quotes, and side
        // 4294967297, which is 2^32 + 1 and would come out as 1 if it were cut to 32 bits. The
        // final ordering keeps the rows in step with the points.
        database->ExecuteQueryW(
            transaction.Get(),
            L"select 0, 0, 0, 0, cast('До окна' as varchar(64)), 1, 0 from rdb$database union all "
            L"select 1, 0, 0, 0, 'Мост 20;пк 92+11', 9, -1 from rdb$database union all "
            L"select 2, 0, 0, 0, 'Стрелка, \"1\"', 26, 4294967297 from rdb$database union all "
            L"select 3, 0, 0, 0, 'На краю', 3, 1 from rdb$database order by 1",
            rows);
        transaction.Commit();
    }

    // Each call writes to the same path, so a test may save several times and gets the content of
    // its latest save.
    std::string Save(const VInterval& range)
    {
        const std::filesystem::path path = folder / "objects.csv";
        SaveObjectsCsv(provider, rows, aprinfo, path.wstring(), range);
        return ReadBytes(path);
    }

    VScratchFolder folder;
    VDequeData provider;
    VAprinfo aprinfo;
    VIBDataHandlerParameter rows;
};

TEST_F(ObjectsCsvTest, WritesTheObjectsOfTheRangeUnderTheHeaderInUtf8WithoutAByteOrderMark)
{
    // With this option at Нет the profile keeps two decimals. The length stays a whole number
    // either way.
    const VScopedCalcOption precision(L"EXPORT_PROFILE_PRECISION_CM", L"Нет");
    // At 150.25 the kilometre is 8, which starts at 120, so the metre is 150.25 - 120 = 30.25. The
    // name with a comma is put in quotes and its own quotes are doubled; a semicolon or a plus
    // sign needs no quoting.
    EXPECT_EQ(Save(VInterval(100, 200, true, false)),
              HEADER + "100.00, 7, 100.00, 25, 12.40, 9, -1, Мост 20;пк 92+11\n"
                       "150.25, 8, 30.25, 0, -3.65, 26, 4294967297, \"Стрелка, \"\"1\"\"\"\n");
}

TEST_F(ObjectsCsvTest, TheRangeEndsAreIncludedAsTheirFlagsSay)
{
    const VScopedCalcOption precision(L"EXPORT_PROFILE_PRECISION_CM", L"Нет");
    const std::string at100 = "100.00, 7, 100.00, 25, 12.40, 9, -1, Мост 20;пк 92+11\n";
    const std::string at150 = "150.25, 8, 30.25, 0, -3.65, 26, 4294967297, \"Стрелка, \"\"1\"\"\"\n";
    const std::string at200 = "200.00, 8, 80.00, 0, 7.00, 3, 1, На краю\n";
    // Objects stand exactly on both ends, 100 and 200, so each flag adds or removes one line. A
    // range without objects still gives a file with the header.
    const struct
    {
        VInterval range;
        std::string lines;
    } cases[] = {
        {VInterval(100, 200, false, false), at150},
        {VInterval(100, 200, false, true), at150 + at200},
        {VInterval(100, 200, true, true), at100 + at150 + at200},
        {VInterval(300, 400, true, true), ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Save(c.range), HEADER + c.lines) << c.range.lower << " " << c.range.lowerInclusive << " "
                                                   << c.range.upper << " " << c.range.upperInclusive;
}

TEST_F(ObjectsCsvTest, TheProfileHasDecimalsUnlessCentimetresAreAsked)
{
    // 12.4 becomes 12 and -3.65 becomes -4, so centimetres are rounded to the nearest and not cut
    // off, which would give -3. Each text stops before the second name, and the comparison takes a
    // prefix of that length.
    const struct
    {
        const wchar_t* option;
        std::string line;
    } cases[] = {
        {L"Да", "100.00, 7, 100.00, 25, 12, 9, -1, Мост 20;пк 92+11\n150.25, 8, 30.25, 0, -4, 26, 4294967297, "},
        {L"Нет", "100.00, 7, 100.00, 25, 12.40, 9, -1, Мост 20;пк 92+11\n150.25, 8, 30.25, 0, -3.65, 26, 4294967297, "},
    };
    for (const auto& c : cases)
    {
        const VScopedCalcOption precision(L"EXPORT_PROFILE_PRECISION_CM", c.option);
        EXPECT_EQ(Save(VInterval(100, 200, true, false)).substr(0, HEADER.size() + c.line.size()), HEADER + c.line)
            << WStringToUtf8(c.option);
    }
}

TEST_F(ObjectsCsvTest, NumbersHaveAPointUnderAnyLocale)
{
    std::locale russian;
    try
    {
        // The constructor throws runtime_error for a locale name the system does not know, and the
        // test is then skipped instead of failing.
        russian = std::locale("ru_RU.UTF-8");
    }
    catch (const std::runtime_error&)
    {
        GTEST_SKIP() << "ru_RU.UTF-8 is not installed";
    }
    // The Russian locale writes a decimal comma, which would split 150.25 into two fields of the
    // line. It has to be global while Save runs, and the previous one is put back before the
    // comparison.
    const std::locale old = std::locale::global(russian);
    const VScopedCalcOption precision(L"EXPORT_PROFILE_PRECISION_CM", L"Нет");
    const std::string text = Save(VInterval(150, 200, true, false));
    std::locale::global(old);
    EXPECT_EQ(text, HEADER + "150.25, 8, 30.25, 0, -3.65, 26, 4294967297, \"Стрелка, \"\"1\"\"\"\n");
}

TEST_F(ObjectsCsvTest, AFileThatCannotBeWrittenIsReportedAndLeavesNoFile)
{
    const std::filesystem::path missing = folder / "no folder" / "objects.csv";
    try
    {
        SaveObjectsCsv(provider, rows, aprinfo, missing.wstring(), VInterval::All());
        ADD_FAILURE() << "no error";
    }
    catch (const VSimpleException& e)
    {
        EXPECT_EQ(e.GetMessage(), L"Не удалось открыть файл для записи");
        EXPECT_EQ(e.GetDetails(), missing.wstring());
    }
    // The missing folder must not be created as a side effect of the failed save.
    EXPECT_FALSE(std::filesystem::exists(missing.parent_path()));
}

TEST_F(ObjectsCsvTest, AWriteCutShortLeavesTheOldFileWhole)
{
    const std::filesystem::path path = folder / "objects.csv";
    // The stream is a temporary, so it is flushed and closed at the end of this statement, before
    // the save touches the same path.
    std::ofstream(path, std::ios::binary) << "old";
    {
        // The header fits and only 10 bytes of the first object do, so the failure comes in the
        // middle of the content. The limit ends with the block, before the file is read.
        const VFileSizeLimit limit(HEADER.size() + 10);
        EXPECT_THROW(SaveObjectsCsv(provider, rows, aprinfo, path.wstring(), VInterval::All()), VSimpleException);
    }
    EXPECT_EQ(ReadBytes(path), "old");
    // One entry means that the failed save left no partial file beside the old one.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder.GetPath()), std::filesystem::directory_iterator()), 1);
}

} // namespace
