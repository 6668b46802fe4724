/*
 * Checks how StoreRestrictionRecord saves a restriction record as two XML copies, one for FTP and
 * one for the web service. ChooseLocalExportRoot picks the root from a configured value and the
 * fragment's folder, and the copies go into fixed subfolders under it. The fixture rebuilds the
 * expected paths, sets the option and captures the program log, so the tests can compare files,
 * bytes and log lines.
 */
#include "live/limexport/limexport.h"

#include "baselib/platform/fspath.h"
#include "baselib/tests/fixtures/filebytes.h"
#include "baselib/text/strlib.h"
#include "calclib/oversteps/basicoverstep.h"
#include "calclib/tests/fixtures/debuglogcapture.h"
#include "baselib/tests/fixtures/scratchfolder.h"
#include "live/limexport/limexportrecord.h"
#include "live/limexport/restrictionxml.h"
#include "live/tests/fixtures/limexportfixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

namespace
{

namespace fs = std::filesystem;

const std::string BOM = "\xEF\xBB\xBF";

// Every line feed of the text follows a carriage return.
bool HasCrLfOnly(const std::string& text)
{
    // A line feed at index 0 has nothing before it; testing i first keeps text[i - 1] inside the
    // text.
    for (std::size_t i = 0; i < text.size(); ++i)
    {
        if (text[i] == '\n' && (i == 0 || text[i - 1] != '\r'))
            return false;
    }
    // A text without a single line feed fails too, so a document written on one line cannot pass.
    return text.find('\n') != std::string::npos;
}

std::string WithoutCr(std::string text)
{
    text.erase(std::remove(text.begin(), text.end(), '\r'), text.end());
    return text;
}

class LimExportCopiesTest : public testing::Test
{
protected:
    fs::path FtpCopy(const fs::path& root, const VLiveLimExportRecord& record) const
    {
        // The file name goes through the same cleaning function as the stored copy, so the path
        // also holds for way names with characters that a file name cannot carry.
        return root / "Ограничения (XML)" / "Для FTP" / ToFsPath(MakeCleanKmXmlFileName(record));
    }
    fs::path WebCopy(const fs::path& root, const VLiveLimExportRecord& record) const
    {
        return root / "Ограничения (XML)" / "Для WEB-службы" / ToFsPath(MakeCleanKmXmlFileName(record));
    }
    // No warning and no error in the program log.
    bool LogIsQuiet() const { return logs.LinesOf(LOG_LEVEL_WARN).empty() && logs.LinesOf(LOG_LEVEL_ERROR).empty(); }

    // Must stay above fragment, whose initialiser uses it: members are built in the order of their
    // declaration.
    VScratchFolder folder;
    // Plays the ride's folder. It is not created here, so its existence later tells whether
    // something was written under it.
    const fs::path fragment = folder / "фрагмент";
    // StoreRestrictionRecord gets no options argument, yet the value set here decides where its
    // copies go.
    VRealtimeExportOptions options;
    VDebugLogCapture logs;
};

TEST_F(LimExportCopiesTest, TheRootIsTheConfiguredFolderOnlyWhenItHasAFolderPart)
{
    // A value counts as a folder when it holds a separator, either slash or backslash. A bare
    // name, an empty text or blanks fall back to the fragment's folder. Outer blanks are cut off,
    // while a trailing slash is kept and a relative path is not resolved.
    const struct
    {
        std::wstring value;
        std::wstring root;
    } cases[] = {
        {L"", L"/ride/fragment"},
        {L"Экспорт", L"/ride/fragment"},
        {L"  ", L"/ride/fragment"},
        {L"/data/export", L"/data/export"},
        {L" /data/export ", L"/data/export"},
        {L"/data/export/", L"/data/export/"},
        {L"data/export", L"data/export"},
        {L"D:\\Экспорт", L"D:\\Экспорт"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ChooseLocalExportRoot(c.value, L"/ride/fragment"), c.root) << WStringToUtf8(c.value);
}

TEST_F(LimExportCopiesTest, BothCopiesAreWrittenWholeUnderTheConfiguredFolder)
{
    const fs::path configured = folder / "экспорт";
    options.Set(L"REALTIME_LOCAL_DIRECTORY", FromFsPath(configured));
    const VLiveLimExportRecord record = MakeLimExportRecord(1);
    StoreRestrictionRecord(record, FromFsPath(fragment));

    const std::string ftp = ReadBytes(FtpCopy(configured, record));
    const std::string web = ReadBytes(WebCopy(configured, record));
    EXPECT_EQ(ftp.rfind("<?xml", 0), 0u);
    EXPECT_TRUE(HasCrLfOnly(ftp));
    // The carriage returns exist in the stored bytes but not in the text of WriteKmXml, so they
    // are removed before comparing.
    EXPECT_EQ(WithoutCr(ftp), WStringToUtf8(record.WriteKmXml()));
    // The web copy differs from the FTP copy by the three leading mark bytes and nothing else.
    EXPECT_EQ(web, BOM + ftp);
    // The declaration names no encoding: the texts are UTF-8 characters, not references.
    EXPECT_NE(ftp.find("soft=\"ПО Бортлайна\""), std::string::npos) << ftp;
    EXPECT_EQ(ftp.find("&#"), std::string::npos) << ftp;
    EXPECT_FALSE(fs::exists(fragment));
    EXPECT_TRUE(LogIsQuiet());
    // Nothing but the two copies: no temporary files left.
    int files = 0;
    // is_regular_file adds 1 for a file and 0 for a folder, so the subfolders do not count towards
    // the two expected.
    for (const fs::directory_entry& entry : fs::recursive_directory_iterator(configured))
        files += entry.is_regular_file();
    EXPECT_EQ(files, 2);

    // The same record again overwrites both with the same text.
    StoreRestrictionRecord(record, FromFsPath(fragment));
    EXPECT_EQ(ReadBytes(FtpCopy(configured, record)), ftp);
    EXPECT_EQ(ReadBytes(WebCopy(configured, record)), web);
}

TEST_F(LimExportCopiesTest, AValueWithoutAFolderPartPutsTheCopiesUnderTheFragmentsFolder)
{
    for (const wchar_t* value : {L"", L"Экспорт"})
    {
        SCOPED_TRACE(WStringToUtf8(value));
        // Removes the copies of the previous value, which would otherwise satisfy the checks for
        // this one.
        fs::remove_all(fragment);
        options.Set(L"REALTIME_LOCAL_DIRECTORY", value);
        const VLiveLimExportRecord record = MakeLimExportRecord(1);
        StoreRestrictionRecord(record, FromFsPath(fragment));
        EXPECT_TRUE(fs::is_regular_file(FtpCopy(fragment, record)));
        EXPECT_TRUE(fs::is_regular_file(WebCopy(fragment, record)));
        // A bare name must not be taken as a folder relative to the working directory.
        EXPECT_FALSE(fs::exists(fs::current_path() / "Экспорт"));
    }
}

TEST_F(LimExportCopiesTest, ARecordWithoutAVektonCodeIsWarnedOnceAndStillStored)
{
    VLiveLimExportRecord record = MakeLimExportRecord(1);
    record.vektonWayCode.clear();
    StoreRestrictionRecord(record, FromFsPath(fragment));
    // Comparing the whole list proves that there is one warning for the record, not one for each
    // copy.
    EXPECT_EQ(logs.LinesOf(LOG_LEVEL_WARN),
              (std::vector<std::wstring>{L"Отступление " + record.overstep->GetDescription() + L" не имеет кода ВЕКТОН"}));
    EXPECT_TRUE(logs.LinesOf(LOG_LEVEL_ERROR).empty());
    EXPECT_TRUE(fs::is_regular_file(FtpCopy(fragment, record)));
    EXPECT_TRUE(fs::is_regular_file(WebCopy(fragment, record)));
}

TEST_F(LimExportCopiesTest, AWayNameWithPathCharactersStaysInItsFolder)
{
    const VLiveLimExportRecord record = MakeLimExportRecord(1, L"II/3:a");
    StoreRestrictionRecord(record, FromFsPath(fragment));
    const fs::path ftpFolder = fragment / "Ограничения (XML)" / "Для FTP";
    ASSERT_TRUE(fs::is_directory(ftpFolder));
    // The way name holds a slash and a colon. A single entry that is a regular file shows that the
    // slash did not open a subfolder.
    const std::vector<fs::path> entries{fs::directory_iterator(ftpFolder), fs::directory_iterator()};
    ASSERT_EQ(entries.size(), 1u);
    EXPECT_TRUE(fs::is_regular_file(entries[0]));
    EXPECT_EQ(FromFsPath(entries[0].filename()), MakeCleanKmXmlFileName(record));
}

TEST_F(LimExportCopiesTest, ACopyThatCannotBeWrittenIsLoggedAndTheOtherIsStillWritten)
{
    // A file where the FTP copies' folder should be.
    fs::create_directories(fragment / "Ограничения (XML)");
    // An ordinary file under the folder's name makes creating the folder fail. It must keep its
    // content, and the web copy must not suffer from the failure.
    WriteBytes(fragment / "Ограничения (XML)" / "Для FTP", "занято");
    const VLiveLimExportRecord record = MakeLimExportRecord(1);
    StoreRestrictionRecord(record, FromFsPath(fragment));
    EXPECT_TRUE(logs.Has(LOG_LEVEL_ERROR, L"Не удалось сохранить файл: " + FromFsPath(fragment) +
                                                   L"/Ограничения (XML)/Для FTP/" + MakeCleanKmXmlFileName(record)));
    EXPECT_EQ(ReadBytes(fragment / "Ограничения (XML)" / "Для FTP"), "занято");
    EXPECT_TRUE(fs::is_regular_file(WebCopy(fragment, record)));

    // No folder at all to put them in.
    StoreRestrictionRecord(record, L"");
    // With no configured folder and an empty fragment folder there is no root, so the message
    // names the bare file.
    EXPECT_TRUE(logs.Has(LOG_LEVEL_ERROR, L"Не удалось сохранить файл: " + MakeCleanKmXmlFileName(record)));
}

} // namespace
