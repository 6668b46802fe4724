#include "admin/inmtools.h"

#include "baselib/platform/fspath.h"
#include "baselib/tests/fixtures/filebytes.h"
#include "baselib/text/strlib.h"
#include "calclib/inm/inmrecorddump.h"
#include "calclib/tests/fixtures/csvreadback.h"
#include "calclib/tests/fixtures/debuglogcapture.h"
#include "calclib/tests/fixtures/htmltables.h"
#include "calclib/tests/fixtures/inmfile.h"
#include "calclib/tests/fixtures/measurementdatabase.h"
#include "calclib/tests/trips/recordingfactory.h"
#include "t6flib/tests/datafile/testfolder.h"
#include "uilib/tests/fixtures/filechooserrecorder.h"
#include "uilib/tests/fixtures/messageboxrecorder.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <wx/filedlg.h>
#include <wx/msgdlg.h>

#include <deque>
#include <filesystem>
#include <string>
#include <vector>

using ::testing::ElementsAre;

namespace {

namespace fs = std::filesystem;

// Expected in front of the CSV header and refused at the start of the HTML page, so both outputs
// are also checked as raw bytes.
const std::string BOM = "\xEF\xBB\xBF";

// One row of the message table: the first record of a block, the records in all, the seconds since
// the start and the bytes written by then, with the text they must give.
struct VMessageCase
{
    std::uint64_t first;
    std::uint64_t count;
    std::int64_t seconds;
    std::uint64_t bytes;
    const wchar_t* text;
};

TEST(InmDumpMessageTest, GivesTheShareTheTimeAndTheRateOnlyAfterFiveSeconds)
{
    // The share is first / count, so 1024 of 2500 gives 40.96%. The rate is cut to whole KiB,
    // never rounded up: in the last row 7167 bytes in 7 s are 1023 a second, which shows as 0,
    // while one byte more would make 1024 a second and show as 1.
    const VMessageCase cases[] = {
        {0, 2500, 0, 0, L"Запись 0 из 2500 :: 0.00% :: 0 сек"},
        {1024, 2500, 1, 600000, L"Запись 1024 из 2500 :: 40.96% :: 1 сек"},
        // Five whole seconds are not yet more than five.
        {2048, 2500, 5, 1000000, L"Запись 2048 из 2500 :: 81.92% :: 5 сек"},
        // 67578 bytes in 6 s: 11263 a second, 10 whole KiB.
        {2048, 2500, 6, 67578, L"Запись 2048 из 2500 :: 81.92% :: 6 сек :: 10 КБ/сек"},
        // 1/3 and 2/3 rounded to two decimals; 1536000 bytes in 150 s are 10240 a second.
        {1, 3, 150, 1536000, L"Запись 1 из 3 :: 33.33% :: 2 мин 30 сек :: 10 КБ/сек"},
        {2, 3, 7, 7167, L"Запись 2 из 3 :: 66.67% :: 7 сек :: 0 КБ/сек"},
    };
    for (const VMessageCase& c : cases)
        EXPECT_EQ(InmDumpMessage(c.first, c.count, c.seconds, c.bytes), c.text) << WStringToUtf8(c.text);
}

// A clock that gives the times in turn and stays at the last one.
VSecondsClock ScriptedClock(std::deque<std::int64_t> times)
{
    // Copying a lambda copies its captures, so the times sit behind a shared pointer and all
    // copies of one clock use up the same list. The pointer also lets the non-mutable lambda
    // remove entries. The list must hold at least one time, as front() of an empty deque is
    // undefined.
    auto left = std::make_shared<std::deque<std::int64_t>>(std::move(times));
    return [left]
    {
        const std::int64_t now = left->front();
        // With {100, 100, 105} the calls give 100, 100, 105 and then 105 for good, so a test need
        // not count the readings after its last entry. A single entry makes time stand still.
        if (left->size() > 1)
            left->pop_front();
        return now;
    };
}

// A progress window that does something of the test's when a message begins with a text.
class VHookedProgress : public VKeptRecordingProgress
{
public:
    VHookedProgress(std::vector<VProgressCall>& kept, std::wstring prefix, std::function<void()> hook)
        : VKeptRecordingProgress(kept), prefix(std::move(prefix)), hook(std::move(hook))
    {
    }
    // The call is recorded before the hook runs, so the message that triggers it is in the list
    // whatever the hook does. The hook runs inside the call, which means its effect is complete
    // before the caller goes on, and it runs again for each later message with the same beginning.
    void SetMessage(unsigned level, const wchar_t* text) override
    {
        VKeptRecordingProgress::SetMessage(level, text);
        // With position 0, rfind can match only at the very start, which makes this a begins-with
        // test.
        if (std::wstring(text).rfind(prefix, 0) == 0)
            hook();
    }

private:
    std::wstring prefix;
    std::function<void()> hook;
};

// GoogleTest builds a new fixture for each test, so the recorded windows and log lines do not
// carry over from one test to the next. Within a test they add up over all its calls.
class InmToCsvTest : public VTestFolder
{
protected:
    // Records 1 m apart from 1 m on, of the short record version 3.
    std::wstring Inm(const std::string& name, std::size_t records)
    {
        VInmTestFile file;
        // With 0 records the written file has no bytes at all, which the test of the empty file
        // relies on. A record of this version takes 512 bytes.
        file.AddRun(records, 1, 1, 3);
        return FromFsPath(file.Write(folder / name));
    }
    std::size_t FilesInFolder() const
    {
        // Counts the direct entries of the folder, not the contents of subfolders. The tests
        // compare it with the number of files they expect, so a temporary file left behind shows
        // up as one too many.
        return std::size_t(std::distance(fs::directory_iterator(folder), fs::directory_iterator()));
    }
    std::vector<std::wstring> Messages() { return windows.GetProgress().Messages(0); }

    VRecordingWindows windows;
    VDebugLogCapture log;
};

TEST_F(InmToCsvTest, ThreeBlocksOfOneFileAreTold)
{
    const std::wstring inm = Inm("long.inm", 2500);
    const std::wstring csv = Path("long.inm.csv");
    // The clock stands still, so the times in the messages and in the log are 40 - 40 = 0 seconds:
    // what counts is the difference from the start, not the reading itself.
    EXPECT_EQ(ConvertInmToCsv(inm, csv, windows.Factory(), ScriptedClock({40})), L"");

    ASSERT_EQ(windows.GetWindows().size(), 1u);
    EXPECT_EQ(windows.GetWindows()[0].levels, 1u);
    EXPECT_EQ(windows.GetWindows()[0].title, L"Преобразование INM -> CSV");
    EXPECT_FALSE(windows.GetWindows()[0].allowCancel);
    EXPECT_EQ(windows.GetOpenCount(), 0);
    EXPECT_THAT(Messages(), ElementsAre(L"Запись 0 из 2500 :: 0.00% :: 0 сек", L"Запись 1024 из 2500 :: 40.96% :: 0 сек",
                                        L"Запись 2048 из 2500 :: 81.92% :: 0 сек", L"Завершение записи"));
    // The range is set once, to the record count, and the position follows the first record of
    // each block. The last position is the count itself, so the bar ends full.
    std::vector<int> ranges;
    std::vector<int> positions;
    for (const VProgressCall& call : windows.GetProgress().GetCalls())
    {
        if (call.operation == "SetRange")
            ranges.push_back(call.value);
        if (call.operation == "SetPosition")
            positions.push_back(call.value);
    }
    EXPECT_THAT(ranges, ElementsAre(2500));
    EXPECT_THAT(positions, ElementsAre(0, 1024, 2048, 2500));
    EXPECT_TRUE(log.Has(LOG_LEVEL_INFO, L"Экспорт измерений в файл " + csv + L" (2500 записей) занял 0 сек"));

    ASSERT_EQ(ReadBytes(csv).substr(0, 3), BOM);
    const std::vector<std::vector<std::string>> rows = ReadCsvRows(csv, ";");
    // One header line and 2500 records.
    ASSERT_EQ(rows.size(), 2501u);
    // The numbers run on across the blocks of 1024, 1024 and 452 records, each line its record.
    for (const std::size_t record : {0u, 1023u, 1024u, 2047u, 2048u, 2499u})
    {
        // The chosen records are the first and the last of each block, where a wrong offset would
        // show. Row 0 is the header, so record 1024 is in rows[1025]; as the records begin at 1 m
        // and lie 1 m apart, its second cell is 1025.000000 with a space in front.
        ASSERT_GE(rows[record + 1].size(), 2u);
        EXPECT_EQ(rows[record + 1][0], std::to_string(record));
        EXPECT_EQ(rows[record + 1][1], " " + std::to_string(record + 1) + ".000000");
    }
    // The INM file and its table, with no temporary file beside them.
    EXPECT_EQ(FilesInFolder(), 2u);
}

TEST_F(InmToCsvTest, TheRateFollowsOnlyAfterFiveSeconds)
{
    // The blocks begin at 100, 105 and 106, which is 0, 5 and 6 seconds after the start, so only
    // the third message is past the limit and carries a rate. The last reading gives the log its
    // 107 - 100 = 7 seconds.
    const std::wstring inm = Inm("timed.inm", 2500);
    const std::wstring csv = Path("timed.csv");
    // The start, the three blocks, the end.
    EXPECT_EQ(ConvertInmToCsv(inm, csv, windows.Factory(), ScriptedClock({100, 100, 105, 106, 107})), L"");

    // The bytes before the third block: the mark, the header and the lines of records 0 to 2047.
    const std::string bytes = ReadBytes(csv);
    // Ends as the offset just after the 2049th line break, which equals the bytes written when the
    // third block begins. The mark needs no step of its own because it stands in the header line.
    std::size_t before = 0;
    for (int line = 0; line < 1 + 2048; ++line)
        before = bytes.find('\n', before) + 1;
    // Two whole-number divisions: by the 6 seconds elapsed, then by 1024.
    const std::wstring rate = std::to_wstring(before / 6 / 1024);
    EXPECT_THAT(Messages(), ElementsAre(L"Запись 0 из 2500 :: 0.00% :: 0 сек", L"Запись 1024 из 2500 :: 40.96% :: 5 сек",
                                        L"Запись 2048 из 2500 :: 81.92% :: 6 сек :: " + rate + L" КБ/сек",
                                        L"Завершение записи"));
    // Below 6144 bytes the expected rate would be 0 and would tell little; this makes sure a real
    // figure was compared.
    EXPECT_NE(rate, L"0");
    EXPECT_TRUE(log.Has(LOG_LEVEL_INFO, L"Экспорт измерений в файл " + csv + L" (2500 записей) занял 7 сек"));
}

TEST_F(InmToCsvTest, AnEmptyFileGivesTheMarkAndTheHeaderOnly)
{
    const std::wstring inm = Inm("empty.inm", 0);
    // Proves that the input holds nothing, not even a header of its own.
    ASSERT_EQ(fs::file_size(ToFsPath(inm)), 0u);
    const std::wstring csv = Path("empty.csv");
    EXPECT_EQ(ConvertInmToCsv(inm, csv, windows.Factory(), ScriptedClock({3})), L"");
    // The header of the oldest version: no record gave another.
    EXPECT_EQ(ReadBytes(csv), BOM + WStringToUtf8(InmCsvHeader(0)));
    // Without a block there is no record message, and so no share of zero records to work out.
    EXPECT_THAT(Messages(), ElementsAre(L"Завершение записи"));
    EXPECT_TRUE(log.Has(LOG_LEVEL_INFO, L"Экспорт измерений в файл " + csv + L" (0 записей) занял 0 сек"));
}

// Three failures in turn: an input that does not exist, an output folder that does not exist, and
// one path given for both files. Each returns its own text and leaves the folder as it was.
TEST_F(InmToCsvTest, AFailureLeavesNoTableAndKeepsTheOldOne)
{
    const std::wstring missing = Path("none.inm");
    const std::wstring csv = Path("none.csv");
    EXPECT_EQ(ConvertInmToCsv(missing, csv, windows.Factory(), ScriptedClock({0})),
              L"Не удалось открыть файл " + missing);
    EXPECT_FALSE(fs::exists(ToFsPath(csv)));
    EXPECT_EQ(FilesInFolder(), 0u);

    WriteBytes(csv, "old");
    EXPECT_EQ(ConvertInmToCsv(missing, csv, windows.Factory(), ScriptedClock({0})),
              L"Не удалось открыть файл " + missing);
    EXPECT_EQ(ReadBytes(csv), "old");

    const std::wstring inm = Inm("a.inm", 3);
    // The output folder is not created on demand, so the table cannot be opened for writing.
    const std::wstring nowhere = Path("missing/a.csv");
    EXPECT_EQ(ConvertInmToCsv(inm, nowhere, windows.Factory(), ScriptedClock({0})),
              L"Не удалось открыть файл для записи " + nowhere);
    EXPECT_FALSE(fs::exists(folder / "missing"));
    // Only none.csv from above and a.inm.
    EXPECT_EQ(FilesInFolder(), 2u);

    // The INM file chosen as its own table stays the measurements it was.
    const std::string measurements = ReadBytes(inm);
    EXPECT_EQ(ConvertInmToCsv(inm, inm, windows.Factory(), ScriptedClock({0})),
              L"Файл " + inm + L" выбран и для чтения, и для записи");
    EXPECT_EQ(ReadBytes(inm), measurements);
    EXPECT_EQ(FilesInFolder(), 2u);
}

TEST_F(InmToCsvTest, AFileCutWhileItIsDumpedKeepsTheOldTable)
{
    const std::wstring inm = Inm("cut.inm", 2500);
    const std::wstring csv = Path("cut.csv");
    WriteBytes(csv, "old");
    // Filled through references by the window the factory makes, and read after the conversion has
    // returned.
    std::vector<VProgressCall> calls;
    // The recorder cuts the file to 1000 records when the second block begins.
    const VTripProgressFactory cutting = [&](unsigned, const std::wstring&, bool)
    {
        // Cut to 1000 records of 512 bytes, the file ends before record 1024, so nothing is there
        // for the second block to read. The space that ends the prefix keeps it from matching a
        // longer number such as 10240.
        return std::make_unique<VHookedProgress>(calls, L"Запись 1024 ",
                                                 [&] { fs::resize_file(ToFsPath(inm), 1000 * 512); });
    };
    EXPECT_EQ(ConvertInmToCsv(inm, csv, cutting, ScriptedClock({0})), L"Не удалось прочитать файл " + inm);
    EXPECT_EQ(ReadBytes(csv), "old");
    // Nothing of the cut dump is left beside it.
    EXPECT_EQ(FilesInFolder(), 2u);
    // The closing message and the log line about the export belong to a complete dump, so neither
    // may appear here.
    bool finished = false;
    for (const VProgressCall& call : calls)
        finished = finished || call.text == L"Завершение записи";
    EXPECT_FALSE(finished);
    EXPECT_TRUE(log.LinesOf(LOG_LEVEL_INFO).empty());
}

// Each scope makes new recorders, so the counts of dialogs and boxes start from zero, while the
// folder and its files are shared by all three scopes.
TEST_F(InmToCsvTest, TheCommandAsksForBothFilesAndShowsAFailure)
{
    const std::wstring inm = Inm("trip.inm", 5);
    {
        VFileChooserRecorder chooser;
        VMessageBoxRecorder boxes;
        // The answers are used in order: the first by the open dialog, the second by the save
        // dialog.
        chooser.answers = {VChosenFile{inm, 0}, VChosenFile{Path("out.csv"), 0}};
        RunInmToCsv(nullptr, windows.Factory(), ScriptedClock({0}));
        ASSERT_EQ(chooser.choices.size(), 2u);
        const VFileChoice& open = chooser.choices[0];
        EXPECT_EQ(open.message, L"Открыть");
        EXPECT_EQ(open.fileTypes, L"Файл измерительной информации(*.inm)|*.inm");
        EXPECT_EQ(open.folder, L"");
        EXPECT_EQ(open.fileName, L"");
        // The open style is tested flag by flag, so it may hold further flags; the save style has
        // to match exactly.
        EXPECT_TRUE(open.style & wxFD_OPEN);
        EXPECT_TRUE(open.style & wxFD_FILE_MUST_EXIST);
        const VFileChoice& save = chooser.choices[1];
        EXPECT_EQ(save.message, L"Сохранить файл CSV...");
        EXPECT_EQ(save.fileTypes, L"Файлы CSV|*.csv");
        // The save dialog's proposal comes from the INM file just chosen: its folder, and its full
        // name with .csv added after .inm.
        EXPECT_EQ(save.folder, FromFsPath(folder) + L"/");
        EXPECT_EQ(save.fileName, L"trip.inm.csv");
        EXPECT_EQ(save.style, wxFD_SAVE | wxFD_OVERWRITE_PROMPT);
        EXPECT_TRUE(boxes.GetBoxes().empty()) << boxes.Texts();
        EXPECT_EQ(ReadCsvRows(Path("out.csv"), ";").size(), 6u);
    }
    {
        // Cancelled at either dialog: nothing written.
        VFileChooserRecorder chooser;
        chooser.answers = {VChosenFile{inm, 0}, std::nullopt};
        RunInmToCsv(nullptr, windows.Factory(), ScriptedClock({0}));
        EXPECT_EQ(chooser.choices.size(), 2u);
        // The recorder keeps the two earlier choices, so a count of 3 means that just one more
        // dialog came up: cancelling the first prevents the second.
        chooser.answers = {std::nullopt};
        RunInmToCsv(nullptr, windows.Factory(), ScriptedClock({0}));
        EXPECT_EQ(chooser.choices.size(), 3u);
        EXPECT_EQ(FilesInFolder(), 2u);
    }
    {
        VFileChooserRecorder chooser;
        VMessageBoxRecorder boxes;
        // The recorder can answer with a path that does not exist, so the failure comes from the
        // conversion. It is both shown in a box and logged as an error.
        const std::wstring missing = Path("gone.inm");
        chooser.answers = {VChosenFile{missing, 0}, VChosenFile{Path("gone.csv"), 0}};
        RunInmToCsv(nullptr, windows.Factory(), ScriptedClock({0}));
        ASSERT_EQ(boxes.GetBoxes().size(), 1u);
        EXPECT_EQ(boxes.GetBoxes()[0].caption, L"Ошибка");
        EXPECT_EQ(boxes.GetBoxes()[0].text, L"Не удалось открыть файл " + missing);
        EXPECT_EQ(boxes.GetBoxes()[0].style, wxOK | wxICON_ERROR);
        EXPECT_FALSE(fs::exists(folder / "gone.csv"));
        EXPECT_TRUE(log.Has(LOG_LEVEL_ERROR, L"Не удалось открыть файл " + missing));
    }
}

// Paths are collected instead of being opened, so the tests can tell whether a page would have
// been shown, and how often.
class InmInfoPageTest : public VTestFolder
{
protected:
    std::vector<std::wstring> opened;
    // The returned function holds the address of this fixture and must not outlive it.
    VReportFileOpener Opener()
    {
        return [this](const std::wstring& path) { opened.push_back(path); };
    }
};

TEST_F(InmInfoPageTest, ThePageIsTitledByTheFileAndHoldsItsRowsInOneTable)
{
    VInmTestFile file;
    // Three records of 512 bytes make the 1536 bytes expected in the size row, which are 0 whole
    // megabytes.
    file.AddRun(3, 100, 1, 3);
    const std::wstring inm = FromFsPath(file.Write(folder / "trip.inm"));
    const std::wstring page = Path("trip.inm.html");
    VFileChooserRecorder chooser;
    VMessageBoxRecorder boxes;
    chooser.answers = {VChosenFile{inm, 0}, VChosenFile{page, 0}};
    RunInmInfoPage(nullptr, Opener());

    ASSERT_EQ(chooser.choices.size(), 2u);
    EXPECT_EQ(chooser.choices[0].message, L"Открыть");
    EXPECT_EQ(chooser.choices[0].fileTypes, L"Файл измерительной информации(*.inm)|*.inm");
    EXPECT_EQ(chooser.choices[1].message, L"Сохранить отчет...");
    EXPECT_EQ(chooser.choices[1].fileTypes, L"Файлы html|*.html");
    EXPECT_EQ(chooser.choices[1].folder, FromFsPath(folder) + L"/");
    EXPECT_EQ(chooser.choices[1].fileName, L"trip.inm.html");
    EXPECT_EQ(chooser.choices[1].style, wxFD_SAVE | wxFD_OVERWRITE_PROMPT);
    EXPECT_TRUE(boxes.GetBoxes().empty()) << boxes.Texts();
    EXPECT_THAT(opened, ElementsAre(page));

    const std::string bytes = ReadBytes(page);
    ASSERT_NE(bytes.substr(0, 3), BOM);
    EXPECT_THAT(HtmlElementTexts(bytes, "title"), ElementsAre(inm));
    const std::vector<VHtmlTable> tables = ReadHtmlTables(bytes);
    ASSERT_EQ(tables.size(), 1u);
    // The first three rows are compared in full; of the rest only the presence of at least one
    // more row is required.
    ASSERT_GE(tables[0].size(), 4u);
    EXPECT_THAT(tables[0][0].Texts(), ElementsAre(L"Имя файла ", inm));
    EXPECT_THAT(tables[0][1].Texts(), ElementsAre(L"Размер файла: ", L"1536 байт (0 МБ)"));
    EXPECT_THAT(tables[0][2].Texts(), ElementsAre(L"Всего кадров в файле ", L"3"));
    EXPECT_TRUE(tables[0][0].cells[0].header);
}

// Unlike the CSV conversion, the page treats a missing INM file as something to report: it is
// still written and opened, with the failed stat() as its second and last row.
TEST_F(InmInfoPageTest, AMissingFileGivesThePageWithItsStatRow)
{
    const std::wstring inm = Path("none.inm");
    const std::wstring page = Path("none.inm.html");
    VFileChooserRecorder chooser;
    chooser.answers = {VChosenFile{inm, 0}, VChosenFile{page, 0}};
    RunInmInfoPage(nullptr, Opener());
    const std::vector<VHtmlTable> tables = ReadHtmlTables(ReadBytes(page));
    ASSERT_EQ(tables.size(), 1u);
    ASSERT_EQ(tables[0].size(), 2u);
    EXPECT_THAT(tables[0][0].Texts(), ElementsAre(L"Имя файла ", inm));
    EXPECT_THAT(tables[0][1].Texts(), ElementsAre(L"Невозможно выполнить stat() для файла"));
    EXPECT_THAT(opened, ElementsAre(page));
}

TEST_F(InmInfoPageTest, APageThatCannotBeWrittenIsShownAndNotOpened)
{
    VInmTestFile file;
    file.AddRun(2, 100, 1, 3);
    const std::wstring inm = FromFsPath(file.Write(folder / "trip.inm"));
    // The folder does not exist and must not be created, so the page cannot be saved.
    const std::wstring page = Path("missing/trip.inm.html");
    VFileChooserRecorder chooser;
    VMessageBoxRecorder boxes;
    chooser.answers = {VChosenFile{inm, 0}, VChosenFile{page, 0}};
    RunInmInfoPage(nullptr, Opener());
    ASSERT_EQ(boxes.GetBoxes().size(), 1u);
    EXPECT_EQ(boxes.GetBoxes()[0].caption, L"Ошибка");
    EXPECT_EQ(boxes.GetBoxes()[0].text, L"Не удалось сохранить файл: " + page);
    EXPECT_EQ(boxes.GetBoxes()[0].style, wxOK | wxICON_ERROR);
    EXPECT_TRUE(opened.empty());
    EXPECT_FALSE(fs::exists(folder / "missing"));

    // The INM file chosen as its own page is left as it was.
    boxes.Clear();
    // Read before the run, so that the comparison afterwards covers each byte. The boxes were
    // cleared first, which makes the size of 1 count this run alone.
    const std::string measurements = ReadBytes(inm);
    chooser.answers = {VChosenFile{inm, 0}, VChosenFile{inm, 0}};
    RunInmInfoPage(nullptr, Opener());
    ASSERT_EQ(boxes.GetBoxes().size(), 1u);
    EXPECT_EQ(boxes.GetBoxes()[0].text, L"Файл " + inm + L" выбран и для чтения, и для записи");
    EXPECT_EQ(ReadBytes(inm), measurements);
    EXPECT_TRUE(opened.empty());

    // Cancelled at the second dialog: no page, no box.
    boxes.Clear();
    chooser.answers = {VChosenFile{inm, 0}, std::nullopt};
    RunInmInfoPage(nullptr, Opener());
    EXPECT_TRUE(boxes.GetBoxes().empty());
    // The name the save dialog proposes, where a page written in spite of the cancel would most
    // likely be.
    EXPECT_FALSE(fs::exists(folder / "trip.inm.html"));
}

} // namespace
