/*
 * Way identifier files are parsed and imported here, and the tests compare the message boxes, the
 * log records and the committed rows of adm_vekton_code with what they expect. Two tests need no
 * database and check the summary text and the parser alone. The others write their text to a file
 * in a scratch folder, run the import on it and then read the table back as committed. The boxes
 * and the progress calls gather in the fixture's members over the whole test, so a test that
 * imports more than once clears the boxes in between.
 */
#include "keeper/rmnk/csv/vektonwayids.h"

#include "baselib/platform/fspath.h"
#include "baselib/tests/fixtures/filebytes.h"
#include "calclib/tests/fixtures/measurementdatabase.h"
#include "baselib/tests/fixtures/scratchfolder.h"
#include "dblib/tests/fixtures/testdatabase.h"
#include "keeper/tests/fixtures/vektonwayidsfiles.h"
#include "keeper/tests/imports/importdatabase.h"
#include "uilib/tests/fixtures/messageboxrecorder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace
{

using VRows = std::vector<std::vector<std::wstring>>;

// The tests append the first record straight to this text, so it has to bring its own line break.
const std::string header = VEKTON_WAY_IDS_HEADER;
// Ordering by id gives the rows in the order they were stored, which lets the tests compare them
// by position.
const std::string wayIds = "select adm_road_id, adm_way_id, vekton_id from adm_vekton_code order by id";
// The one row stored before an import. Its V-777 differs from the V-900 to V-902 that the imports
// store, so a replaced table cannot pass for an untouched one.
const VRows fixtureIds{{L"1001", L"1001", L"V-777"}};
// Opens the text of an error box; the reason follows directly, so the trailing blank belongs to
// it.
const std::wstring unchanged = L"Импорт не выполнен, база данных не изменена: ";

class VektonWayIdsTest : public VImportDatabaseTest
{
protected:
    // The progress object belongs to the import and may be gone when it returns; its calls are
    // therefore recorded in the fixture's vector, which the test reads afterwards.
    VektonWayIdsTest()
    {
        user.newProgress = [this] { return std::make_unique<VKeptRecordingProgress>(progress); };
        // The frame's transaction of the fixture is not the import's.
        database->Rollback(transaction);
    }

    std::wstring File(const std::string& text)
    {
        // The counter is raised before the name is built, giving ids1.csv, ids2.csv and so on, so
        // a second file of one test does not overwrite the first.
        const std::filesystem::path path = folder / ("ids" + std::to_string(++files) + ".csv");
        WriteBytes(path, text);
        return FromFsPath(path);
    }

    // The import of the file; the log records it wrote.
    std::vector<std::wstring> Import(const std::wstring& path)
    {
        // The mark is taken before the import, so records logged earlier in the test are left out.
        const std::size_t mark = LogMark();
        ImportVektonWayIdsCsv(copy.Connect(), path, user);
        return LogTextsSince(mark);
    }
    std::vector<std::wstring> ImportText(const std::string& text) { return Import(File(text)); }
    std::vector<std::wstring> ImportFixture(const std::string& name)
    {
        return ImportText(VektonWayIdsFixtureText(name));
    }

    // The boxes shown since the last clearing, each as "caption: text". Comparing the whole vector
    // also checks how many boxes there were.
    std::vector<std::wstring> Boxes() const
    {
        std::vector<std::wstring> texts;
        for (const VMessageBox& box : boxes.GetBoxes())
            texts.push_back(box.caption + L": " + box.text);
        return texts;
    }

    // A line has to match in full, but other lines may stand around it, since the import may log
    // more than the test asks about.
    static bool Holds(const std::vector<std::wstring>& lines, const std::wstring& line)
    {
        return std::ranges::find(lines, line) != lines.end();
    }

    VScratchFolder folder;
    int files = 0;
    VCsvImportUser user;
    std::vector<VProgressCall> progress;
    // Questions are answered with No until a test sets another answer.
    VMessageBoxRecorder boxes{wxNO};
};

// The counts go in the order lines, unknown roads, unknown ways, failed inserts, added records.
// They share one type, so a swapped pair would still compile.
std::wstring Summary(std::size_t lines, std::size_t roads, std::size_t ways, std::size_t failures, std::size_t added)
{
    return VektonWayIdsSummary({lines, roads, ways, failures, added});
}

} // namespace

TEST(VektonWayIdsFileTest, TheSummaryReadsAsTheLogLine)
{
    // Five different numbers show each count in its own place; equal ones would hide a swap.
    EXPECT_EQ(Summary(7, 1, 2, 3, 4), L"Из 7 записей пропущено (отсутствующая дорога) 1, пропущено (отсутствующий "
                                      L"путь) 2, ошибка при занесении 3, добавлено 4");
}

TEST(VektonWayIdsFileTest, LinesAreSplitTrimmedAndCheckedWithoutADatabase)
{
    // The four lines after the header are a record with blanks and a carriage return, an empty
    // line, a line whose trailing separator makes a fifth field, and a record with quotes. The
    // byte order mark before the header must not spoil the header's match.
    const VVektonWayIdsFile file =
        ParseVektonWayIdsCsv("\xEF\xBB\xBF" + header + " 17 ; V-1 ;90001; 1\r\n\n17;V-2;90001;1;\n17;\"V-3\";1;2");
    // The empty line counts as a data line, though it gives neither a record nor a bad line: 4
    // lines, 2 records, 1 bad.
    EXPECT_EQ(file.dataLines, 4u);
    ASSERT_EQ(file.records.size(), 2u);
    EXPECT_EQ(file.records[0].line, 1u);
    EXPECT_EQ(file.records[0].road, L"17");
    EXPECT_EQ(file.records[0].vektonId, L"V-1");
    EXPECT_EQ(file.records[0].way, L"1");
    EXPECT_EQ(file.records[1].line, 4u);
    // Quote characters are ordinary characters of a field.
    EXPECT_EQ(file.records[1].vektonId, L"\"V-3\"");
    // Line numbers start at 1 after the header and include the empty line, so the five-field line
    // is number 3.
    EXPECT_EQ(file.badLines, std::vector<std::size_t>{3});
    // A line break at the end ends the last line and begins none.
    EXPECT_EQ(ParseVektonWayIdsCsv(header + "17;V-1;90001;1\n").dataLines, 1u);
}

// Files that never reach the table: it keeps its row, and the box or the summary says why.
TEST_F(VektonWayIdsTest, BadFilesLeaveTheTableAsItWas)
{
    const std::wstring missing = FromFsPath(folder / "missing.csv");
    const std::wstring noChange = L"\nТаблица кодов путей ВЕКТОН не изменена";
    const std::wstring title = VEKTON_WAY_IDS_TITLE;
    // The caption tells two outcomes apart: an error box for a file refused as a whole, and the
    // import's own title with the summary when the lines were read but none could be stored.
    struct Case
    {
        const char* file;
        std::wstring box;
        std::wstring logged;
    };
    const Case cases[] = {
        {"header-only.csv", L"Ошибка: " + unchanged + L"Таблица кодов путей ВЕКТОН пуста", L""},
        {"trailing-separator.csv", L"Ошибка: " + unchanged + L"Неверный формат кодов путей ВЕКТОН", L""},
        {"cp1251.csv", L"Ошибка: " + unchanged + L"Неверный формат кодов путей ВЕКТОН", L""},
        {"empty-line.csv", title + L": " + Summary(1, 0, 0, 0, 0) + noChange, L""},
        {"five-fields.csv", title + L": " + Summary(1, 0, 0, 0, 0) + noChange,
         L"Неверный формат кодов путей ВЕКТОН: строка 1"},
        {"quoted-road.csv", title + L": " + Summary(1, 1, 0, 0, 0) + noChange, L""},
        {"other-direction.csv", title + L": " + Summary(1, 0, 1, 0, 0) + noChange, L""},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.file);
        boxes.Clear();
        const std::vector<std::wstring> logged = ImportFixture(c.file);
        EXPECT_EQ(Boxes(), std::vector<std::wstring>{c.box});
        // An empty text means that the log is not checked for this case, not that it has to be
        // silent.
        if (!c.logged.empty())
        {
            EXPECT_TRUE(Holds(logged, c.logged));
        }
        EXPECT_EQ(CommittedRows(wayIds), fixtureIds);
    }
    // An empty file, an unknown road and an unknown way.
    const std::pair<std::string, std::wstring> others[] = {
        {"", L"Ошибка: " + unchanged + L"Таблица кодов путей ВЕКТОН пуста"},
        {header + "18;V-900;90001;1\n", title + L": " + Summary(1, 1, 0, 0, 0) + noChange},
        {header + "17;V-900;90001;7\n", title + L": " + Summary(1, 0, 1, 0, 0) + noChange},
    };
    // These texts are written out here because each differs from a good record in one value: road
    // 18 instead of 17, or way 7 instead of 1.
    for (const auto& [text, box] : others)
    {
        SCOPED_TRACE(text);
        boxes.Clear();
        ImportText(text);
        EXPECT_EQ(Boxes(), std::vector<std::wstring>{box});
        EXPECT_EQ(CommittedRows(wayIds), fixtureIds);
    }
    // The path was only composed, never written, so reading it has to fail; the box names the full
    // path.
    boxes.Clear();
    Import(missing);
    EXPECT_EQ(Boxes(), std::vector<std::wstring>{L"Ошибка: " + unchanged + L"Не удалось прочитать файл: " + missing});
    EXPECT_EQ(CommittedRows(wayIds), fixtureIds);
}

TEST_F(VektonWayIdsTest, TheFileReplacesTheTable)
{
    const std::vector<std::wstring> logged = ImportFixture("replace.csv");
    const std::wstring summary = L"Из 1 записей пропущено (отсутствующая дорога) 0, пропущено (отсутствующий путь) "
                                 L"0, ошибка при занесении 0, добавлено 1";
    EXPECT_EQ(Boxes(), std::vector<std::wstring>{std::wstring(VEKTON_WAY_IDS_TITLE) + L": " + summary});
    EXPECT_TRUE(Holds(logged, summary));
    // The stored V-777 is gone: the import replaces the contents and does not add to them.
    EXPECT_EQ(CommittedRows(wayIds), (VRows{{L"1001", L"1001", L"V-900"}}));
    std::vector<std::wstring> messages;
    // Other progress calls are passed over, so the test fixes the messages and their order but not
    // the steps between them.
    for (const VProgressCall& call : progress)
        if (call.operation == "SetMessage")
            messages.push_back(call.text);
    EXPECT_EQ(messages, (std::vector<std::wstring>{L"Подготовка данных", L"Подготовка запросов", L"Импорт данных",
                                                   L"Завершение"}));
}

// Blanks around the fields go; a bad line, an unknown road and an unknown way are counted or
// named, and the records that resolve replace the table all the same; two of one way are both kept.
TEST_F(VektonWayIdsTest, TheRecordsThatResolveReplaceTheTable)
{
    const std::vector<std::wstring> logged = ImportFixture("mixed.csv");
    EXPECT_TRUE(Holds(logged, L"Неверный формат кодов путей ВЕКТОН: строка 4"));
    EXPECT_TRUE(Holds(logged, Summary(7, 1, 1, 0, 3)));
    EXPECT_EQ(CommittedRows(wayIds),
              (VRows{{L"1001", L"1001", L"V-900"}, {L"1001", L"1002", L"V-901"}, {L"1001", L"1002", L"V-902"}}));
}

TEST_F(VektonWayIdsTest, ARefusedInsertAsksWhetherTheRestIsKept)
{
    // The identifier column holds 40 characters.
    const std::wstring path = File(header + "17;V-900;90001;1\n17;" + std::string(41, 'X') + ";90001;2\n");
    const std::wstring question = Summary(2, 0, 0, 1, 1) + L"\nСохранить результат?";
    Import(path);
    EXPECT_EQ(Boxes(), std::vector<std::wstring>{L"Внимание: " + question});
    // Answering No undoes the accepted V-900 together with the emptying of the table, so the old
    // row is back.
    EXPECT_EQ(CommittedRows(wayIds), fixtureIds);
    boxes.Clear();
    // With Yes the same file keeps its one accepted record, and the old row is gone for good.
    boxes.SetAnswer(wxYES);
    Import(path);
    EXPECT_EQ(Boxes(), std::vector<std::wstring>{L"Внимание: " + question});
    EXPECT_EQ(CommittedRows(wayIds), (VRows{{L"1001", L"1001", L"V-900"}}));
}

TEST_F(VektonWayIdsTest, AFailingQueryOrDeleteBreaksTheImport)
{
    const std::wstring path = File(VektonWayIdsFixtureText("replace.csv"));
    // The trigger makes the import's own delete fail, which must leave the stored row in place.
    copy.Run({"create exception vekton_kept 'Коды ВЕКТОН не удаляются'",
              "create trigger vekton_kept for adm_vekton_code before delete as begin exception vekton_kept; end"});
    Import(path);
    ASSERT_EQ(boxes.GetBoxes().size(), 1u) << boxes.Texts();
    // Only the beginning is compared, because the database's own error text follows the statement.
    EXPECT_TRUE(boxes.GetBoxes()[0].text.starts_with(unchanged + L"Ошибка БД: delete from adm_vekton_code\n\n"))
        << boxes.Texts();
    EXPECT_EQ(CommittedRows(wayIds), fixtureIds);

    // The trigger goes first, so that the dropped column is the only cause of failure left for the
    // second import.
    copy.Run({"drop trigger vekton_kept", "alter table adm_road drop code"});
    boxes.Clear();
    Import(path);
    ASSERT_EQ(boxes.GetBoxes().size(), 1u) << boxes.Texts();
    EXPECT_TRUE(boxes.GetBoxes()[0].text.starts_with(unchanged + L"Ошибка БД: select id, code from adm_road"))
        << boxes.Texts();
    EXPECT_EQ(CommittedRows(wayIds), fixtureIds);
}
