/*
 * Exercises VFileLog, which keeps its records in memory and appends their lines to a file. The
 * tests write through Add or Write, then compare the records with the bytes or the parsed lines of
 * a file in a scratch folder. They also check that the level filters what is shown, not what is
 * kept.
 */
#include "live/limexport/filelog.h"

#include "baselib/platform/fspath.h"
#include "baselib/tests/fixtures/filebytes.h"
#include "baselib/tests/fixtures/scratchfolder.h"
#include "live/tests/fixtures/limexportfixture.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <utility>
#include <vector>

namespace
{

namespace fs = std::filesystem;

std::vector<std::wstring> Texts(const std::vector<VLogRecord>& records)
{
    std::vector<std::wstring> texts;
    for (const VLogRecord& record : records)
        texts.push_back(record.GetText());
    return texts;
}

TEST(FileLogTest, AMissingFileIsCreatedEmptyAndAnOldOneKept)
{
    const VScratchFolder folder;
    const VFileLog fresh(FromFsPath(folder / "export.log"));
    ASSERT_TRUE(fs::exists(folder / "export.log"));
    EXPECT_EQ(fs::file_size(folder / "export.log"), 0u);

    // The second log is opened on a file that already has content, which must survive the opening
    // itself.
    WriteBytes(folder / "old.log", "earlier\r\n");
    const VFileLog old(FromFsPath(folder / "old.log"));
    EXPECT_EQ(ReadBytes(folder / "old.log"), "earlier\r\n");
}

TEST(FileLogTest, EachLineIsAppendedInTheProgramLogFormAtTheLevelSetBeforeIt)
{
    const VScratchFolder folder;
    WriteBytes(folder / "export.log", "earlier\r\n");
    VFileLog log(FromFsPath(folder / "export.log"));
    log.SetLevel(LOG_LEVEL_INFO);
    log.Add(L"Экспорт отступления");
    log.SetLevel(LOG_LEVEL_ERROR);
    // The empty piece between the two line feeds and the final line end give no record, so this
    // call adds two records and the total is three.
    log.Add(L"первая\n\nвторая\r\n");

    const std::string bytes = ReadBytes(folder / "export.log");
    // rfind with position 0 is a prefix test: the old content must still stand in front.
    EXPECT_EQ(bytes.rfind("earlier\r\n", 0), 0u);
    ASSERT_EQ(log.GetAllRecords().size(), 3u);
    EXPECT_EQ(bytes, "earlier\r\n" + FormatLogLine(log.GetAllRecords()[0]) + "\r\n" +
                         FormatLogLine(log.GetAllRecords()[1]) + "\r\n" + FormatLogLine(log.GetAllRecords()[2]) + "\r\n");
    EXPECT_EQ(ReadLogFileLines(folder / "export.log"),
              (std::vector<std::pair<int, std::wstring>>{
                  {LOG_LEVEL_INFO, L"Экспорт отступления"}, {LOG_LEVEL_ERROR, L"первая"}, {LOG_LEVEL_ERROR, L"вторая"}}));
    EXPECT_FALSE(log.GetAllRecords()[1].IsContinuation());
    EXPECT_TRUE(log.GetAllRecords()[2].IsContinuation());
    // A closing bracket after the level marks the first line of a call, a > sign marks its
    // continuation.
    EXPECT_NE(bytes.find("[  1|error]  первая\r\n"), std::string::npos);
    EXPECT_NE(bytes.find("[  1|error>  вторая\r\n"), std::string::npos);
}

TEST(FileLogTest, TheShownRecordsAreThoseAtOrBelowTheLevel)
{
    VFileLog log(L"");
    EXPECT_EQ(log.GetLevel(), LOG_LEVEL_DEBUG);
    // The text of a record is its level number, so the expected 4, 3, 1, 2 is simply the order of
    // writing: debug, info, error, warning.
    for (const int level : {LOG_LEVEL_DEBUG, LOG_LEVEL_INFO, LOG_LEVEL_ERROR, LOG_LEVEL_WARN})
        log.Write(VLogRecord(std::to_wstring(level), level));
    EXPECT_EQ(Texts(log.GetShownRecords()), (std::vector<std::wstring>{L"4", L"3", L"1", L"2"}));

    const struct
    {
        int level;
        std::vector<std::wstring> shown;
    } cases[] = {{LOG_LEVEL_ERROR, {L"1"}}, {LOG_LEVEL_WARN, {L"1", L"2"}}, {LOG_LEVEL_INFO, {L"3", L"1", L"2"}},
                 {LOG_LEVEL_DEBUG, {L"4", L"3", L"1", L"2"}}};
    // The same four records are filtered anew at each level: level 2 shows 1 and 2, and level 4
    // brings all of them back in the order written.
    for (const auto& c : cases)
    {
        log.SetLevel(c.level);
        EXPECT_EQ(Texts(log.GetShownRecords()), c.shown) << c.level;
        EXPECT_EQ(log.GetAllRecords().size(), 4u);
    }
    // A record above the level is kept, not shown.
    log.SetLevel(LOG_LEVEL_ERROR);
    log.Write(VLogRecord(L"5", LOG_LEVEL_INFO));
    EXPECT_EQ(Texts(log.GetShownRecords()), (std::vector<std::wstring>{L"1"}));
    EXPECT_EQ(log.GetAllRecords().back().GetText(), L"5");
}

TEST(FileLogTest, AFileThatCannotBeOpenedLosesOnlyItsLines)
{
    const VScratchFolder folder;
    // The parent folder does not exist and the log must not create it, so the file cannot be
    // opened, yet the record still has to reach the list in memory.
    VFileLog log(FromFsPath(folder / "нет" / "export.log"));
    log.Add(L"строка");
    EXPECT_FALSE(fs::exists(folder / "нет"));
    EXPECT_EQ(Texts(log.GetAllRecords()), (std::vector<std::wstring>{L"строка"}));
}

} // namespace
