/*
 * Exports small work files into a ZIP with MakeZip and checks the result with CheckLirsPackage,
 * where an empty text means a match, and with the unzip program, judged by its exit code. Sources
 * and archive live in separate subfolders of a scratch folder, so the export folder can be
 * inspected for leftovers. Failing exports are checked for how they report the failure and for
 * what they leave on disk. The password tests first install fixed salt words, because the result
 * of MakePackagePassword depends on them, and compare it with LirsReceiverPassword.
 */
#include "calclib/lirs/lirszip.h"

#include "baselib/core/exception.h"
#include "baselib/settings/packetsaltwords.h"
#include "baselib/tests/fixtures/filebytes.h"
#include "calclib/tests/fixtures/debuglogcapture.h"
#include "calclib/tests/fixtures/externalprogram.h"
#include "calclib/tests/fixtures/lirspackagecheck.h"
#include "baselib/tests/fixtures/scratchfolder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <stdexcept>

namespace fs = std::filesystem;

namespace {

// An arbitrary password of the form the export makes (32 upper-case hex pairs joined by "-").
const std::string PASSWORD = "3A-7F-00-C1-9B-2E-44-D0-15-8C-E6-71-0A-BB-39-F2-60-5D-C8-27-93-1E-A4-0F-"
                             "7B-E2-56-C3-88-1D-4A-F9";

class LirsZipTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        fs::create_directory(work);
        fs::create_directory(exportFolder);
        Write("deviations.csv", "Direction;Way\r\n12345;1\r\n");
        Write("kilometers.csv", "Km\r\n712\r\n713\r\n");
        Write("info.xml", "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<result/>\n");
    }

    void Write(const std::string& name, const std::string& bytes) const { WriteBytes(work / name, bytes); }
    std::string Work() const { return work.string() + "/"; }
    // The order must stay that of files, since the package check is sensitive to it. The bytes are
    // read at the call, so a Write made after an export changes what is expected.
    std::vector<VLirsExpectedMember> Expected() const
    {
        return {{"deviations.csv", ReadBytes(work / "deviations.csv")},
                {"kilometers.csv", ReadBytes(work / "kilometers.csv")},
                {"info.xml", ReadBytes(work / "info.xml")}};
    }

    const std::vector<std::wstring> files{L"deviations.csv", L"kilometers.csv", L"info.xml"};
    // Members are initialised in declaration order: scratch must stand before work and
    // exportFolder, and exportFolder before archive. These are only paths until SetUp creates the
    // two folders.
    VScratchFolder scratch;
    const fs::path work = scratch / "work";
    const fs::path exportFolder = scratch / "export";
    const fs::path archive = exportFolder / "1_12345_1_05_03_2024_grk_100709_712_745_ВПС-7_250-880.zip";
};

// The exit code of a command, 0 when it succeeds.
int ExitCode(const std::vector<std::string>& arguments)
{
    // RunProgram reports a failing command by an exception whose text carries the code.
    try
    {
        RunProgram(arguments);
        return 0;
    }
    catch (const std::runtime_error& e)
    {
        const std::string text = e.what();
        const std::size_t at = text.find("exit code ");
        // "exit code " is 10 characters long, so "exit code 82" gives 82. A text without it gives
        // -1, which Refused does not accept, so a failure of another kind is not taken for a wrong
        // password.
        return at == std::string::npos ? -1 : std::stoi(text.substr(at + 10));
    }
}

// unzip refuses an archive tested with a wrong password: 82 when every member's check byte
// (one byte, from random encryption headers) fails, 2 when one passes by the 1-in-256 chance and
// its data then fails.
bool Refused(int exitCode)
{
    return exitCode == 82 || exitCode == 2;
}

} // namespace

TEST_F(LirsZipTest, MembersInListOrderUnencrypted)
{
    ASSERT_TRUE(MakeZip(Work(), files, archive.string()));
    EXPECT_EQ(CheckLirsPackage(archive, Expected()), "");
    // The members in another order are not the package.
    std::vector<VLirsExpectedMember> swapped = Expected();
    std::swap(swapped[0], swapped[1]);
    EXPECT_NE(CheckLirsPackage(archive, swapped), "");
    EXPECT_EQ(ExitCode({"unzip", "-tqq", archive.string()}), 0);
}

TEST_F(LirsZipTest, EveryMemberEncryptedWithThePassword)
{
    // The capture must exist before MakeZip runs, or the lines logged by the export would be
    // missed.
    const VDebugLogCapture log;
    ASSERT_TRUE(MakeZip(Work(), files, archive.string(), PASSWORD));
    EXPECT_EQ(CheckLirsPackage(archive, Expected(), PASSWORD), "");
    // Without the password the checker finds the members encrypted.
    EXPECT_NE(CheckLirsPackage(archive, Expected()), "");
    EXPECT_EQ(ExitCode({"unzip", "-tqq", "-P", PASSWORD, archive.string()}), 0);
    std::string wrong = PASSWORD;
    // Only the first character changes, from 3 to 4, so the wrong password keeps the right length
    // and form.
    wrong[0] = '4';
    EXPECT_PRED1(Refused, ExitCode({"unzip", "-tqq", "-P", wrong, archive.string()}));
    for (const std::wstring& line : log.Lines())
        EXPECT_EQ(line.find(L"3A-7F-00"), std::wstring::npos) << "the password is logged";
}

TEST_F(LirsZipTest, SecondExportReplacesTheArchive)
{
    ASSERT_TRUE(MakeZip(Work(), files, archive.string()));
    Write("kilometers.csv", "Km\r\n714\r\n");
    // The second list leaves out deviations.csv: the new archive must hold just these two members,
    // with nothing carried over from the first one.
    ASSERT_TRUE(MakeZip(Work(), {L"kilometers.csv", L"info.xml"}, archive.string()));
    EXPECT_EQ(CheckLirsPackage(archive, {{"kilometers.csv", "Km\r\n714\r\n"}, Expected()[2]}), "");
}

// libzip makes the archive only when it is closed; a failure there is a failure of the export.
TEST_F(LirsZipTest, ArchiveThatCannotBeWrittenIsReported)
{
    const struct
    {
        const char* what;
        fs::path archive;
        std::vector<std::wstring> files;
    } cases[] = {
        {"a missing export folder", scratch / "missing" / "package.zip", files},
        {"a missing work file", exportFolder / "package.zip", {L"deviations.csv", L"absent.csv", L"info.xml"}},
        {"an empty file list", exportFolder / "package.zip", {}},
    };
    for (const auto& c : cases)
    {
        // A fresh capture for each case lets the check below demand exactly one error line.
        const VDebugLogCapture log;
        EXPECT_FALSE(MakeZip(Work(), c.files, c.archive.string())) << c.what;
        EXPECT_EQ(log.LinesOf(LOG_LEVEL_ERROR), std::vector<std::wstring>{L"Не удалось создать ZIP-файл!"}) << c.what;
        EXPECT_FALSE(fs::exists(c.archive)) << c.what;
    }
    // The cases that name this folder must leave nothing in it, not even a partly written file
    // under another name.
    EXPECT_TRUE(fs::is_empty(exportFolder));
}

TEST_F(LirsZipTest, FailedWriteLeavesTheEarlierArchiveWhole)
{
    ASSERT_TRUE(MakeZip(Work(), files, archive.string()));
    const std::string before = ReadBytes(archive);
    // The missing name follows a good one, so the export fails although its first file exists.
    EXPECT_FALSE(MakeZip(Work(), {L"deviations.csv", L"absent.csv"}, archive.string()));
    EXPECT_EQ(ReadBytes(archive), before);
    EXPECT_EQ(CheckLirsPackage(archive, Expected()), "");
}

TEST_F(LirsZipTest, SameNameTwiceThrowsAndKeepsTheEarlierArchive)
{
    ASSERT_TRUE(MakeZip(Work(), files, archive.string()));
    const std::string before = ReadBytes(archive);
    // A repeated name is reported by an exception, while a missing file makes MakeZip return
    // false. The explicit catch is there to compare both the message and the details.
    try
    {
        MakeZip(Work(), {L"deviations.csv", L"kilometers.csv", L"deviations.csv", L"info.xml"}, archive.string());
        FAIL() << "a name packed twice";
    }
    catch (const VSimpleException& e)
    {
        EXPECT_EQ(e.GetMessage(), L"Ошибка");
        EXPECT_EQ(e.GetDetails(), L"Не удалось добавить файл в ZIP");
    }
    EXPECT_EQ(ReadBytes(archive), before);
    // The braces make the end iterator, so the vector lists the whole folder: the earlier archive
    // and no leftover beside it.
    EXPECT_EQ(std::vector<fs::path>(fs::directory_iterator(exportFolder), {}), std::vector<fs::path>{archive});
}

namespace {

// Fixed salt words for the test, the installation's back afterwards.
class LirsPasswordTest : public LirsZipTest
{
protected:
    void SetUp() override
    {
        LirsZipTest::SetUp();
        // The old words have to be read before they are replaced. They are joined with ";", the
        // form SetPacketSaltWords takes, so TearDown can hand them back unchanged.
        const VPacketSaltWords old = PacketSaltWords();
        for (std::size_t i = 0; i < old.size(); ++i)
            saved += (i ? ";" : "") + old[i];
        SetPacketSaltWords("alpha word;bravo word;charlie 3;delta word;echo word");
    }
    // Runs even when an assertion ended the test early, so later tests do not see the fixed words.
    void TearDown() override { SetPacketSaltWords(saved); }

    std::string saved;
};

} // namespace

TEST_F(LirsPasswordTest, ThePasswordTheReceiverDerives)
{
    const std::string road = "\xD0\x92\xD1\x8B\xD1\x85\xD0\xBE\xD0\xB4 \xD0\xB7\xD0\xB0 \xD0\xBF\xD1\x80\xD0\xB5"
                             "\xD0\xB4\xD0\xB5\xD0\xBB\xD1\x8B \xD0\xBD\xD0\xB0\xD0\xBF\xD1\x80\xD0\xB0\xD0\xB2"
                             "\xD0\xBB\xD0\xB5\xD0\xBD\xD0\xB8\xD1\x8F";
    // The road is given twice, as wide text for MakePackagePassword and as bytes for the
    // receiver's derivation.
    const struct
    {
        std::wstring roadCode;
        std::string roadBytes;
    } cases[] = {{L"1", "1"}, {L"Выход за пределы направления", road}};
    for (const auto& c : cases)
    {
        // The last argument picks the salt word counting from 0, so 2 is "charlie 3". The date
        // 2024, 3, 5 enters the receiver's list as "2024-03-05".
        const std::string password = MakePackagePassword(L"12345", c.roadCode, L"grk", 2024, 3, 5, 2);
        EXPECT_EQ(password, LirsReceiverPassword({"12345", c.roadBytes, "grk", "2024-03-05", "charlie 3"}));
        // The texts in another order give another password.
        EXPECT_NE(password, MakePackagePassword(c.roadCode, L"12345", L"grk", 2024, 3, 5, 2));
        // Month and day exchanged, 3 May instead of 5 March, must not give the same password.
        EXPECT_NE(password, MakePackagePassword(L"12345", c.roadCode, L"grk", 2024, 5, 3, 2));
    }
    // Drawn at random, the salt word is one of the five.
    std::set<std::string> receivers;
    for (const char* word : {"alpha word", "bravo word", "charlie 3", "delta word", "echo word"})
        receivers.insert(LirsReceiverPassword({"12345", "1", "ctr", "2024-03-05", word}));
    // Without an index the word is not known here, so the password only has to be among the five
    // candidates.
    EXPECT_EQ(receivers.count(MakePackagePassword(L"12345", L"1", L"ctr", 2024, 3, 5)), 1u);
}

TEST_F(LirsPasswordTest, PackageOpensWithTheReceiversPassword)
{
    const std::string password = MakePackagePassword(L"12345", L"1", L"grk", 2024, 3, 5, 4);
    ASSERT_TRUE(MakeZip(Work(), files, archive.string(), password));
    // Index 4 is the last word, "echo word". The archive is opened with the password derived on
    // the receiver's side, not with the one it was packed with.
    const std::string receiver = LirsReceiverPassword({"12345", "1", "grk", "2024-03-05", "echo word"});
    EXPECT_EQ(CheckLirsPackage(archive, Expected(), receiver), "");
    EXPECT_EQ(ExitCode({"unzip", "-tqq", "-P", receiver, archive.string()}), 0);
    const std::string swapped = LirsReceiverPassword({"1", "12345", "grk", "2024-03-05", "echo word"});
    EXPECT_PRED1(Refused, ExitCode({"unzip", "-tqq", "-P", swapped, archive.string()}));
}
