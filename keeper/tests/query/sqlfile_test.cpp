/*
 * Runs script files through RunKeeperSqlFile, with the file dialog answered by a recorder instead
 * of a user. A case writes its bytes to a scratch file, queues that file as the next choice and
 * runs it. The result is then read from two sides: FrameTexts sees the pending work of the frame's
 * transaction, a fresh connection sees only what was committed.
 */
#include "keeper/query/sqlfile.h"

#include "baselib/text/strlib.h"
#include "keeper/tests/query/queryfixture.h"
#include "uilib/tests/fixtures/filechooserrecorder.h"

#include <fstream>
#include <string>
#include <vector>

namespace {

class KeeperSqlFileTest : public VKeeperQueryTest
{
protected:
    // The bytes as a file of the scratch folder, chosen in the next file dialog.
    std::wstring ChooseScript(const std::string& name, const std::string& bytes)
    {
        const std::filesystem::path path = folder / name;
        // Binary mode keeps the byte-order mark and line ends as given. The temporary stream
        // closes at the end of the statement, so the file is complete before it is read.
        std::ofstream(path, std::ios::binary) << bytes;
        files.answers.push_back(VChosenFile{FromFsPath(path), 0});
        return FromFsPath(path);
    }

    std::vector<std::wstring> FrameRoads() const
    {
        return FrameTexts("select code from adm_road where code in ('77', '78') order by code");
    }
    std::wstring CommittedRoads() const
    {
        return SingleText(*copy.Connect(), "select count(*) from adm_road where code in ('77', '78')");
    }

    VFileChooserRecorder files;
};

const std::string ROAD_77 = "insert into adm_road (code, name) values ('77', 'Пробная');\n";
const std::string ROAD_78 = "insert into adm_road (code, name) values ('78', 'Вторая пробная');\n";

} // namespace

TEST_F(KeeperSqlFileTest, ACancelledChoiceRunsNothing)
{
    // No answer was queued, which the recorder treats as a cancelled dialog.
    EXPECT_FALSE(RunKeeperSqlFile(*connection));
    ASSERT_EQ(files.choices.size(), 1u);
    EXPECT_EQ(files.choices[0].message, L"Открыть файл...");
    EXPECT_EQ(files.choices[0].fileTypes, L"Файлы sql|*.sql");
    EXPECT_TRUE(view.reloads.empty());
    EXPECT_TRUE(boxes.GetBoxes().empty()) << boxes.Texts();
    EXPECT_FALSE(connection->HasChanges());
}

TEST_F(KeeperSqlFileTest, AScriptRunsInTheFrameTransactionUpToItsFirstFailure)
{
    struct Case
    {
        const char* name;
        std::string bytes;
        // The start of the box shown, empty when none.
        std::wstring box;
        std::vector<std::wstring> pending;
        std::wstring committed;
        bool changes;
    };
    // In the third case 77 is inserted, the next statement fails and 78 is never reached, so 77
    // alone is pending. In the last one the script's commit makes 77 permanent, and 78 is left
    // pending in the frame's transaction.
    const Case cases[] = {
        {"utf-8 with a byte-order mark", "\xEF\xBB\xBF" + ROAD_77 + ROAD_78, L"", {L"77", L"78"}, L"0", true},
        {"not utf-8", WStringToCp1251(Utf8ToWString(ROAD_77)), L"Требуется файл SQL в UTF-8 (", {}, L"0", false},
        {"the second statement fails", ROAD_77 + "insert into no_such_table values (1);\n" + ROAD_78,
         L"Не удалось выполнить запрос.", {L"77"}, L"0", true},
        {"a commit in the script", ROAD_77 + "commit;\n" + ROAD_78, L"", {L"77", L"78"}, L"1", true},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        boxes.Clear();
        view.reloads.clear();
        const std::wstring path = ChooseScript("script.sql", c.bytes);
        // True tells that a file was chosen, not that its script succeeded: the failing cases
        // return it too.
        EXPECT_TRUE(RunKeeperSqlFile(*connection));
        if (c.box.empty())
            EXPECT_TRUE(boxes.GetBoxes().empty()) << boxes.Texts();
        else
        {
            ASSERT_EQ(boxes.GetBoxes().size(), 1u) << boxes.Texts();
            EXPECT_TRUE(boxes.GetBoxes()[0].text.starts_with(c.box)) << boxes.Texts();
        }
        // The master grids show what the script left, after a failure too.
        EXPECT_EQ(view.reloads, std::vector<bool>{true});
        EXPECT_EQ(FrameRoads(), c.pending);
        EXPECT_EQ(CommittedRoads(), c.committed);
        EXPECT_EQ(connection->HasChanges(), c.changes);
        // Dropped by the frame: a committed part stays, the pending part goes.
        connection->Rollback();
        // The next case expects neither road, so a 77 the script committed has to be deleted and
        // that deletion committed.
        connection->GetDatabase()->ExecuteImmediate(connection->StartTransaction(),
                                                    "delete from adm_road where code in ('77', '78')");
        connection->Commit();
    }
}
