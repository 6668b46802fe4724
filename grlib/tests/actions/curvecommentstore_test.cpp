/*
 * Runs a VCurveCommentStore against a real file in a scratch folder and checks both what it reads
 * and the bytes it leaves behind. The file holds UTF-8 text, one comment per line, which the store
 * gives back as a sorted set. The destructor saves just as Save does, so most tests keep their
 * stores in inner braces and look at the file once the brace has closed. In the failure tests a
 * store may not throw; the trouble shows in the result of Save and in the captured warnings.
 */
#include "grlib/actions/curvecommentstore.h"

#include "baselib/log/log.h"
#include "baselib/text/strlib.h"
#include "calclib/tests/fixtures/debuglogcapture.h"
#include "calclib/tests/fixtures/filesizelimit.h"
#include "baselib/tests/fixtures/scratchfolder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace {

class CurveCommentStoreTest : public ::testing::Test
{
protected:
    VFileName File() const { return VFileName((folder / ".curve_comments").wstring()); }

    // Binary mode keeps "\r\n" and stray bytes exactly as given. The stream truncates the old file
    // and is closed on return, so a store built next sees these bytes alone.
    void WriteBytes(const std::string& bytes) const
    {
        std::ofstream out(folder / ".curve_comments", std::ios::binary);
        out << bytes;
    }

    // Gives "" for a missing file as well as for an empty one, so a test that cares about the
    // difference must also check that the file exists.
    std::string ReadBytes() const
    {
        std::ifstream in(folder / ".curve_comments", std::ios::binary);
        std::ostringstream bytes;
        bytes << in.rdbuf();
        return bytes.str();
    }

    VScratchFolder folder;
};

} // namespace

TEST_F(CurveCommentStoreTest, ReadsEveryWholeLineOfTheFile)
{
    const std::string longLine(3000, 'x');
    struct VCase
    {
        const char* what;
        std::string bytes;
        std::set<std::wstring> comments;
    };
    // In the last case 0xCA opens a two-byte UTF-8 sequence, but 0xF0 cannot continue it: that
    // line is dropped and its valid neighbour stays. The byte order mark must go too, or it would
    // become part of the first comment.
    const std::vector<VCase> cases = {
        {"nothing", "", {}},
        {"only line ends", "\n\r\n\n", {}},
        {"sorted, duplicates once", "Б\nА\nБ\n", {L"А", L"Б"}},
        {"a line past 1023 bytes and the lines after it", longLine + "\nПосле\n",
         {std::wstring(3000, L'x'), L"После"}},
        {"CR LF and no final line end", "Первый\r\nВторой", {L"Первый", L"Второй"}},
        {"a byte order mark", "\xEF\xBB\xBFС меткой\n", {L"С меткой"}},
        {"a CP1251 line beside a UTF-8 one", "\xCA\xF0\xE8\xE2\xE0\xFF\nКривая\n", {L"Кривая"}},
    };
    for (const VCase& c : cases)
    {
        SCOPED_TRACE(c.what);
        WriteBytes(c.bytes);
        VCurveCommentStore store(File());
        EXPECT_EQ(store.GetComments(), c.comments);
        EXPECT_EQ(store.IsEmpty(), c.comments.empty());
    }
}

TEST_F(CurveCommentStoreTest, CreatesAMissingFileEmptyAndWritesOnlyAfterAnAddition)
{
    {
        VCurveCommentStore store(File());
        EXPECT_TRUE(store.IsEmpty());
        EXPECT_TRUE(std::filesystem::exists(folder / ".curve_comments"));
    }
    EXPECT_EQ(ReadBytes(), "");

    {
        VCurveCommentStore store(File());
        store.Add(L"Сужение колеи");
        store.Add(L"");
        // The line feed has to become a space: written as it is, it would come back as two
        // comments on the next load.
        store.Add(L"Две\nстроки");
        EXPECT_EQ(store.GetComments(), (std::set<std::wstring>{L"Две строки", L"Сужение колеи"}));
    }
    EXPECT_EQ(ReadBytes(), WStringToUtf8(L"Две строки\nСужение колеи\n"));
    EXPECT_EQ(VCurveCommentStore(File()).GetComments(), (std::set<std::wstring>{L"Две строки", L"Сужение колеи"}));
}

TEST_F(CurveCommentStoreTest, TwoStoresOfOneFileKeepEachOthersComments)
{
    WriteBytes("Старый\n");
    {
        VCurveCommentStore first(File());
        // Both stores load the file before either adds, so neither has the other's comment in
        // memory. All three survive only if a save takes in what the file holds by then.
        VCurveCommentStore second(File());
        first.Add(L"Первый");
        second.Add(L"Второй");
        // The first is destroyed last (reverse order of construction) and must not drop "Второй".
    }
    EXPECT_EQ(VCurveCommentStore(File()).GetComments(), (std::set<std::wstring>{L"Второй", L"Первый", L"Старый"}));
}

TEST_F(CurveCommentStoreTest, AFailedWriteLeavesTheOldFileAndOnlyWarns)
{
    WriteBytes("Старый\n");
    const VDebugLogCapture log;
    {
        // Declared before the store and so destroyed after it, which keeps the destructor's save
        // under the limit. The comment added takes 5000 * 2 = 10000 bytes in UTF-8, well past
        // 1000.
        const VFileSizeLimit limit(1000);
        VCurveCommentStore store(File());
        store.Add(std::wstring(5000, L'ю'));
        EXPECT_FALSE(store.Save());
        // The destructor tries again, still under the limit, and must not throw.
    }
    EXPECT_EQ(ReadBytes(), "Старый\n");
    ASSERT_FALSE(log.LinesOf(LOG_LEVEL_WARN).empty());
    EXPECT_NE(log.LinesOf(LOG_LEVEL_WARN).back().find(File().GetPath()), std::wstring::npos);
}

TEST_F(CurveCommentStoreTest, AFileThatCannotBeReadIsNotWrittenOver)
{
    // A folder in the file's place cannot be read as a file whatever the user's rights. The file
    // inside it would betray a store that cleared the path to write its own.
    std::filesystem::create_directory(folder / ".curve_comments");
    std::ofstream(folder / ".curve_comments" / "inside") << "x";
    const VDebugLogCapture log;
    {
        VCurveCommentStore store(File());
        EXPECT_TRUE(store.IsEmpty());
        store.Add(L"Новый");
        EXPECT_FALSE(store.Save());
    }
    EXPECT_TRUE(std::filesystem::is_directory(folder / ".curve_comments"));
    EXPECT_TRUE(std::filesystem::exists(folder / ".curve_comments" / "inside"));
    EXPECT_GE(log.LinesOf(LOG_LEVEL_WARN).size(), 2u);
}

TEST_F(CurveCommentStoreTest, AStoreInAFolderThatIsMissingOnlyWarns)
{
    const VDebugLogCapture log;
    // The parent folder is missing as well, and the store must not create it.
    const VFileName file((folder / "missing" / ".curve_comments").wstring());
    {
        VCurveCommentStore store(file);
        store.Add(L"Новый");
    }
    EXPECT_FALSE(std::filesystem::exists(folder / "missing"));
    EXPECT_FALSE(log.LinesOf(LOG_LEVEL_WARN).empty());
}
