/*
 * Takes a copy of the measurement database through the schema upgrade: the version check, the
 * confirmation with its optional validation, the backup, the numbered scripts and the adding of
 * missing indices. Message boxes and file choices go through replaceable global functions, which
 * helper objects take over and give back in their destructors; progress windows come from a
 * factory passed with the call. A test typically lowers the stored version, writes scripts, fills
 * a choice with that same version and calls Upgrade. It then reads the version rows, tables,
 * boxes, progress calls and log lines.
 */
#include "uilib/databasedialogs/schemaupgrade.h"

#include "baselib/platform/fspath.h"
#include "baselib/tests/fixtures/filebytes.h"
#include "baselib/text/strlib.h"
#include "baselib/time/timelib.h"
#include "calclib/tests/fixtures/measurementdatabase.h"
#include "baselib/tests/fixtures/scratchfolder.h"
#include "dblib/services/backup.h"
#include "dblib/tests/fixtures/damageddatabase.h"
#include "dblib/tests/fixtures/testdatabase.h"
#include "uilib/dialogs/filechooser.h"
#include "uilib/databasedialogs/settingsfile.h"
#include "uilib/messages/messagebox.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

namespace {

// Answers each question by its caption (Yes unless told otherwise; boxes without a question OK)
// and keeps every box, while it lives.
class VCaptionAnswers
{
public:
    // The installed function keeps a pointer to this object, so the object must stay where it is
    // while installed. The member previous is declared last and so initialized last: answers and
    // boxes already exist when the function can first be called.
    VCaptionAnswers()
        : previous(SetMessageBoxFunction([this](const VMessageBox& box) {
              boxes.push_back(box);
              // The test is for the Yes/No buttons, not the icon, so errors and notices get OK and
              // need no entry in answers.
              if (!(box.style & wxYES_NO))
                  return wxOK;
              // The caption must match exactly. A question with no entry gets Yes, so a misspelled
              // caption in a test quietly turns a meant No into Yes.
              const auto answer = answers.find(box.caption);
              return answer == answers.end() ? wxYES : answer->second;
          }))
    {
    }
    // Puts back whatever was installed before, so such objects must end in the reverse order of
    // their making.
    ~VCaptionAnswers() { SetMessageBoxFunction(previous); }

    // The captions in the order shown, each closed by a bar: two boxes A and B give "A|B|", and no
    // box gives an empty text. One comparison thus checks the number, the order and the captions.
    std::wstring Captions() const
    {
        std::wstring captions;
        for (const VMessageBox& box : boxes)
            captions += box.caption + L"|";
        return captions;
    }

    // The button to return, by caption. Entries stay until a test changes or clears them, also
    // from one loop round to the next.
    std::map<std::wstring, int> answers;
    std::vector<VMessageBox> boxes;

private:
    VMessageBoxFunction previous;
};

// Answers the save-file choice with a path and keeps the requests.
class VSaveFileAnswer
{
public:
    // Takes over the global file chooser for its lifetime. The path is copied into the function,
    // so the caller's string need not live on; requests is reached through this object, which must
    // therefore stay in place.
    explicit VSaveFileAnswer(std::wstring path)
        : previous(SetFileChooserFunction([this, path](const VFileChoice& request) -> std::optional<VChosenFile> {
              requests.push_back(request);
              // An empty path stands for a user who cancels the file dialog.
              if (path.empty())
                  return std::nullopt;
              return VChosenFile{path, 0};
          }))
    {
    }
    ~VSaveFileAnswer() { SetFileChooserFunction(previous); }

    std::vector<VFileChoice> requests;

private:
    VFileChooserFunction previous;
};

// A recording progress that leaves its calls (without the stop-flag asks) behind when it goes.
class VKeptProgress : public VRecordingProgress
{
public:
    // The progress object belongs to the code under test and is gone when the test looks, so it
    // writes into a vector of the caller, which must outlive it.
    explicit VKeptProgress(std::vector<VProgressCall>& kept) : kept(kept) {}
    // Assigns rather than appends, so each window that ends replaces the calls of the one before.
    // The stop-flag asks are dropped to leave a sequence that can be compared exactly.
    ~VKeptProgress() override { kept = CallsWithout("GetStopFlag"); }

private:
    std::vector<VProgressCall>& kept;
};

// Matches whole lines only; tests that know just a part of a line search with find instead.
bool HasLine(const std::vector<std::wstring>& lines, const std::wstring& line)
{
    return std::find(lines.begin(), lines.end(), line) != lines.end();
}

// A copy of the schema database lowered to a version, a folder of upgrade scripts, the settings
// files, the boxes answered and the progress windows recorded.
class SchemaUpgradeTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The scripts and the settings files get folders of their own. The keeper member is
        // constructed before this runs, so its folder does not exist yet at that moment.
        std::filesystem::create_directory(folder / "sql");
        std::filesystem::create_directory(folder / "config");
    }

    // Has no where clause and so changes all rows. It fits a copy with its single version row,
    // before an upgrade has added more.
    void SetVersion(int version) const { copy.Run({"update srv_version set version = " + std::to_string(version)}); }

    // A script that creates a table of its own and then records its version.
    void WriteScript(int version) const
    {
        // The table shows whether the script ran, the inserted row whether its version was
        // recorded. WriteScript(1398) creates upgrade_1398 and adds the row 1398. Without that
        // insert the upgrade would leave no trace of the version.
        WriteScript(version, "-- raises the schema\nCREATE TABLE upgrade_" + std::to_string(version) +
                                 " (id INTEGER);\nINSERT INTO srv_version (version) VALUES (" +
                                 std::to_string(version) + ");\n");
    }
    void WriteScript(int version, const std::string& text) const
    {
        WriteBytes(folder / "sql" / ("alter_" + std::to_string(version) + ".sql"), text);
    }
    // The file part is empty, so this names the folder itself.
    VFileName SqlFolder() const { return VFileName(FromFsPath(folder / "sql"), L""); }
    std::wstring ScriptPath(int version) const
    {
        return FromFsPath(folder / "sql" / ("alter_" + std::to_string(version) + ".sql"));
    }

    std::string Versions() const
    {
        // Each version is followed by a blank, also the last: rows 1397 and 1398 give "1397 1398
        // ". The expected texts need that closing blank.
        std::string versions;
        for (const auto& row : copy.Select("select version from srv_version order by version"))
            versions += row[0] + " ";
        return versions;
    }
    bool HasTable(const std::string& name) const
    {
        // The engine keeps unquoted names in upper case, so the lower-case name used in the
        // scripts is raised before the comparison.
        return copy.SelectOne("select count(*) from rdb$relations where rdb$relation_name = upper('" + name + "')") ==
               "1";
    }

    VSchemaUpgradeChoice Choice(int version) const
    {
        // Fills in only the database and the version to start from. Check, backup and validated
        // keep their defaults until a test sets them.
        VSchemaUpgradeChoice choice;
        choice.database = copy.GetDatabase();
        choice.currentVersion = version;
        return choice;
    }
    bool Upgrade(const VSchemaUpgradeChoice& choice)
    {
        // Runs the upgrade with the fixture's scripts and keeper. The factory notes each window as
        // title, levels and a mark for a cancel button, such as "Обновление базы 1397 -> 1400/1"
        // for one level without cancel, and hands out a progress that leaves its calls in
        // progressCalls.
        return UpgradeDatabaseSchema(choice, SqlFolder(), keeper, nullptr, [this](unsigned levels,
                                                                                  const std::wstring& title, bool cancel) {
            windows.push_back(title + L"/" + std::to_wstring(levels) + (cancel ? L"/cancel" : L""));
            return std::make_unique<VKeptProgress>(progressCalls);
        });
    }
    std::wstring LastCheck() const
    {
        // The newest check over all version rows. The inner cast drops the time of day, and the
        // outer one gives the text as 1970-01-01, comparable with an ISO date.
        return Utf8ToWString(copy.SelectOne("select cast(cast(max(last_check) as date) as varchar(10)) from srv_version"));
    }

    VMeasurementDatabase copy;
    VScratchFolder folder;
    VSettingsFile keeper{VFileName(FromFsPath(folder / "config" / ".keeper"))};
    VCaptionAnswers boxes;
    // Grows with each upgrade in a test, unlike progressCalls, so after a second run the last
    // entry is the one to look at.
    std::vector<std::wstring> windows;
    // The calls of the last progress window.
    std::vector<VProgressCall> progressCalls;
};

} // namespace

TEST_F(SchemaUpgradeTest, TheVersionCheckRefusesAndAnnouncesWithItsTexts)
{
    struct Case
    {
        int version;
        bool announce;
        bool result;
        std::wstring text, caption;
        long icon;
    };
    // The range is 1000 to 1400. True comes back only for an older version inside it that was not
    // announced: the caller may go on to upgrade. Version 1400 gives false without a box because
    // there is nothing to do, 0 and 999 are too old, and 1401 is newer than the program. With
    // announce, 1399 gives a box and false.
    const Case cases[] = {
        {0, false, false, L"База данных устарела и не может быть использована", L"Ошибка", wxICON_ERROR},
        {999, false, false, L"База данных устарела и не может быть использована", L"Ошибка", wxICON_ERROR},
        {1401, false, false,
         L"Используемая база более новая, чем поддерживает программа.\nНеобходимо обновить программу.",
         L"Требуется обновление программы", wxICON_WARNING},
        {1400, false, false, L"", L"", 0},
        {1400, true, false, L"", L"", 0},
        {1399, false, true, L"", L"", 0},
        {1000, false, true, L"", L"", 0},
        {1399, true, false, L"Текущая база данных (версия 1399) устарела.\n", L"Требуется обновление базы данных",
         wxICON_ERROR},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(std::to_string(c.version) + (c.announce ? " announced" : ""));
        boxes.boxes.clear();
        SetVersion(c.version);
        EXPECT_EQ(CheckDatabaseVersion(*copy.GetDatabase(), c.announce), c.result);
        ASSERT_EQ(boxes.boxes.size(), c.text.empty() ? 0u : 1u);
        if (c.text.empty())
            continue;
        EXPECT_EQ(boxes.boxes[0].text, c.text);
        EXPECT_EQ(boxes.boxes[0].caption, c.caption);
        // Only the icon bits are compared, so the buttons do not matter here.
        EXPECT_EQ(boxes.boxes[0].style & (wxICON_ERROR | wxICON_WARNING | wxICON_INFORMATION), c.icon);
    }
    // A database without the schema's version table: the failure is shown, nothing thrown.
    boxes.boxes.clear();
    VTestDatabase bare;
    EXPECT_FALSE(CheckDatabaseVersion(*bare.Connect(), false));
    ASSERT_EQ(boxes.boxes.size(), 1u);
    EXPECT_EQ(boxes.boxes[0].caption, L"Ошибка");
    // The system's line in the text, the engine's words naming the table under it.
    EXPECT_EQ(boxes.boxes[0].text, L"Не удалось выполнить запрос.");
    EXPECT_NE(boxes.boxes[0].details.find(L"SRV_VERSION"), std::wstring::npos) << boxes.boxes[0].details;

    boxes.boxes.clear();
    // Comes last because the cases above need the open connection to set their versions.
    copy.GetDatabase()->Disconnect();
    EXPECT_FALSE(CheckDatabaseVersion(*copy.GetDatabase(), false));
    ASSERT_EQ(boxes.boxes.size(), 1u);
    EXPECT_EQ(boxes.boxes[0].text, L"Отсутствует соединение с базой версии 3");
    EXPECT_EQ(boxes.boxes[0].caption, L"Ошибка");
    EXPECT_EQ(boxes.boxes[0].style & wxICON_ERROR, wxICON_ERROR);
}

TEST_F(SchemaUpgradeTest, ExactlyTheScriptsAfterTheCurrentVersionRunInOrder)
{
    SetVersion(1397);
    // Scripts lie on both sides of the wanted range, so running one too many at either end would
    // show up as an extra table or row.
    for (int version : {1396, 1397, 1398, 1399, 1400, 1401})
        WriteScript(version);
    // The log is shared by the process, so only the lines written after this mark are looked at.
    const std::size_t mark = LogMark();
    EXPECT_TRUE(Upgrade(Choice(1397))) << boxes.Captions();
    EXPECT_TRUE(boxes.boxes.empty()) << boxes.Captions();
    // The starting row stays and each script adds one of its own; upgrading does not rewrite the
    // old row.
    EXPECT_EQ(Versions(), "1397 1398 1399 1400 ");
    for (int version : {1398, 1399, 1400})
        EXPECT_TRUE(HasTable("upgrade_" + std::to_string(version))) << version;
    for (int version : {1396, 1397, 1401})
        EXPECT_FALSE(HasTable("upgrade_" + std::to_string(version))) << version;
    EXPECT_EQ(copy.GetDatabase()->GetSchemaVersion(), 1400);

    ASSERT_EQ(windows, std::vector<std::wstring>{L"Обновление базы 1397 -> 1400/1"});
    // The range is the number of scripts, 1400 - 1397 = 3. The position is reset once, and then
    // each version sends its message, a step and an update, in the order of the versions.
    const std::vector<VProgressCall> expected = {
        {"SetRange", 0, 3, L""},
        {"SetPosition", 0, 0, L""},
        {"SetMessage", 0, 0, L"Обновление до версии 1398"},
        {"Step", 0, 0, L""},
        {"Update", 0, 0, L""},
        {"SetMessage", 0, 0, L"Обновление до версии 1399"},
        {"Step", 0, 0, L""},
        {"Update", 0, 0, L""},
        {"SetMessage", 0, 0, L"Обновление до версии 1400"},
        {"Step", 0, 0, L""},
        {"Update", 0, 0, L""},
    };
    EXPECT_EQ(progressCalls, expected);
    const std::vector<std::wstring> log = LogTextsSince(mark);
    for (const wchar_t* line : {L"Обновление до версии 1398", L"Обновление до версии 1399", L"Обновление до версии 1400",
                                L"Обновление завершено",
                                L"Структура БД успешно обновлена с версии 1397 до версии 1400."})
        EXPECT_TRUE(HasLine(log, line)) << line;
    EXPECT_FALSE(HasLine(log, L"Обновление до версии 1401"));
}

TEST_F(SchemaUpgradeTest, FromTheOldestVersionAllFourHundredScriptsRun)
{
    SetVersion(1000);
    // These scripts record only their version and create no table. The loop writes 1400 - 1000 =
    // 400 files.
    for (int version = 1001; version <= 1400; ++version)
        WriteScript(version, "INSERT INTO srv_version (version) VALUES (" + std::to_string(version) + ");\n");
    EXPECT_TRUE(Upgrade(Choice(1000))) << boxes.Captions();
    // The 400 inserted rows and the one the copy started with.
    EXPECT_EQ(copy.SelectOne("select count(*) from srv_version"), "401");
    EXPECT_EQ(copy.GetDatabase()->GetSchemaVersion(), 1400);
    EXPECT_EQ(windows, std::vector<std::wstring>{L"Обновление базы 1000 -> 1400/1"});
    ASSERT_FALSE(progressCalls.empty());
    EXPECT_EQ(progressCalls[0], (VProgressCall{"SetRange", 0, 400, L""}));
    EXPECT_EQ(std::count_if(progressCalls.begin(), progressCalls.end(),
                            [](const VProgressCall& call) { return call.operation == "Step"; }),
              400);
}

TEST_F(SchemaUpgradeTest, AMissingScriptStopsAfterTheCommittedVersionsAndTheNextRunGoesOn)
{
    SetVersion(1397);
    // Leaves a gap at 1399 with a script beyond it. Version 1398 is committed before the gap is
    // met, and 1400 must not run although its file is there.
    WriteScript(1398);
    WriteScript(1400);
    EXPECT_FALSE(Upgrade(Choice(1397)));
    EXPECT_EQ(Versions(), "1397 1398 ");
    ASSERT_EQ(boxes.boxes.size(), 1u);
    EXPECT_EQ(boxes.boxes[0].text, L"Отсутствует файл\n" + ScriptPath(1399));
    EXPECT_EQ(boxes.boxes[0].caption, L"Ошибка");
    EXPECT_EQ(boxes.boxes[0].style & wxICON_ERROR, wxICON_ERROR);
    // No transaction outlives the failed upgrade.
    EXPECT_EQ(copy.GetDatabase()->GetOpenTransactionCount(), 0u);

    WriteScript(1399);
    // The second run starts from what the database itself says. Starting at 1397 again would
    // repeat script 1398, whose table already exists.
    const int version = copy.GetDatabase()->GetSchemaVersion();
    EXPECT_EQ(version, 1398);
    EXPECT_TRUE(Upgrade(Choice(version)));
    EXPECT_EQ(Versions(), "1397 1398 1399 1400 ");
    EXPECT_EQ(windows.back(), L"Обновление базы 1398 -> 1400/1");
}

TEST_F(SchemaUpgradeTest, AFailingStatementUndoesItsWholeVersion)
{
    SetVersion(1397);
    WriteScript(1398);
    // The first statement succeeds and the second fails. The row 1399 must vanish with it, since a
    // version's statements share one transaction until the script commits, while 1398 was
    // committed on its own.
    WriteScript(1399, "INSERT INTO srv_version (version) VALUES (1399);\nINSERT INTO no_such_table VALUES (1);\n");
    WriteScript(1400);
    const std::size_t mark = LogMark();
    EXPECT_FALSE(Upgrade(Choice(1397)));
    EXPECT_EQ(Versions(), "1397 1398 ");
    EXPECT_EQ(copy.GetDatabase()->GetOpenTransactionCount(), 0u);
    ASSERT_EQ(boxes.boxes.size(), 1u);
    const std::wstring& text = boxes.boxes[0].text;
    // A search backward from position 0 can match only at the start, so this checks that the text
    // begins with the script's path and a blank line.
    EXPECT_EQ(text.rfind(ScriptPath(1399) + L"\n\n", 0), 0u) << text;
    EXPECT_NE(text.find(L"NO_SUCH_TABLE"), std::wstring::npos) << text;
    // Nothing of this version was committed, so the box must not speak of a partly applied one.
    EXPECT_EQ(text.find(L"частично"), std::wstring::npos) << text;
    EXPECT_EQ(boxes.boxes[0].caption, L"Ошибка");
    const std::vector<std::wstring> log = LogTextsSince(mark);
    EXPECT_TRUE(HasLine(log, ScriptPath(1399)));
    EXPECT_TRUE(std::any_of(log.begin(), log.end(), [](const std::wstring& line) {
        return line.find(L"NO_SUCH_TABLE") != std::wstring::npos;
    }));
}

TEST_F(SchemaUpgradeTest, AScriptThatCommittedPartOfItsVersionIsReportedAsPartlyApplied)
{
    SetVersion(1398);
    // The commit in the middle makes the new table permanent before the third statement fails. The
    // version can then be neither undone nor counted as reached, which is why the user is sent to
    // the backup.
    WriteScript(1399, "CREATE TABLE upgrade_1399 (id INTEGER);\ncommit work;\nINSERT INTO no_such_table VALUES (1);\n"
                      "INSERT INTO srv_version (version) VALUES (1399);\n");
    const std::size_t mark = LogMark();
    EXPECT_FALSE(Upgrade(Choice(1398)));
    // The part before the script's own commit stays, the version row does not.
    EXPECT_TRUE(HasTable("upgrade_1399"));
    EXPECT_EQ(Versions(), "1398 ");
    ASSERT_EQ(boxes.boxes.size(), 1u);
    const std::wstring& text = boxes.boxes[0].text;
    EXPECT_NE(text.find(L"версия 1399 применена частично"), std::wstring::npos) << text;
    EXPECT_NE(text.find(L"Восстановите БД из резервной копии, сделанной перед обновлением."), std::wstring::npos);
    const std::vector<std::wstring> log = LogTextsSince(mark);
    EXPECT_TRUE(std::any_of(log.begin(), log.end(), [](const std::wstring& line) {
        return line.find(L"версия 1399 применена частично") != std::wstring::npos;
    }));

    // A script that fails before its own commit is undone whole and says nothing of a part.
    boxes.boxes.clear();
    // The same version with the failure moved ahead of the commit. The table left by the first
    // attempt does no harm, as this script does not create it.
    WriteScript(1399, "INSERT INTO no_such_table VALUES (1);\ncommit;\nINSERT INTO srv_version (version) VALUES "
                      "(1399);\n");
    EXPECT_FALSE(Upgrade(Choice(1398)));
    ASSERT_EQ(boxes.boxes.size(), 1u);
    EXPECT_EQ(boxes.boxes[0].text.find(L"частично"), std::wstring::npos) << boxes.boxes[0].text;
    EXPECT_EQ(Versions(), "1398 ");
}

TEST_F(SchemaUpgradeTest, TheConfirmationStoresTheChoicesAndValidatesWhenAsked)
{
    const VFileName settingsPath(FromFsPath(folder / "config" / ".update_dialog"));
    struct Case
    {
        const char* label;
        bool check, backup;
        int answer;
        int result;
        bool validated;
        std::wstring captions;
    };
    // Without the check no question is asked. Declining the validation ends the whole confirmation
    // with No, not just the validation. Accepting it adds the box that reports its end and marks
    // the choice as validated. The two flags are stored in all three cases, also in the declined
    // one.
    const Case cases[] = {
        {"no validation", false, true, wxYES, wxID_YES, false, L""},
        {"declined", true, false, wxNO, wxID_NO, false, L"Начать проверку БД?|"},
        {"validated", true, true, wxYES, wxID_YES, true, L"Начать проверку БД?|Проверка завершена|"},
    };
    // The caller closes its connection before the validation.
    copy.GetDatabase()->Disconnect();
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.label);
        boxes.boxes.clear();
        // Set anew in each round, since the entry of the round before would otherwise still hold.
        boxes.answers[L"Начать проверку БД?"] = c.answer;
        VSchemaUpgradeChoice choice = Choice(1399);
        choice.check = c.check;
        choice.backup = c.backup;
        {
            VSettingsFile settings(settingsPath);
            EXPECT_EQ(ConfirmSchemaUpgrade(choice, settings, nullptr, [](unsigned, const std::wstring&, bool) {
                          return std::make_unique<VRecordingProgress>();
                      }),
                      c.result);
            // Written at once, not only when the dialog goes.
            VSettingsFile reread(settingsPath);
            // Start as the opposite of what is expected. Read leaves the variable alone when the
            // key is missing, so a setting that was not written fails the comparison.
            bool check = !c.check;
            bool backup = !c.backup;
            reread.GetConfig().Read(L"checkChecked", &check);
            reread.GetConfig().Read(L"backupChecked", &backup);
            EXPECT_EQ(check, c.check);
            EXPECT_EQ(backup, c.backup);
        }
        EXPECT_EQ(choice.validated, c.validated);
        EXPECT_EQ(boxes.Captions(), c.captions);
    }
    // The last case had the check on, so the file itself must say 1.
    EXPECT_NE(ReadBytes(folder / "config" / ".update_dialog").find("checkChecked=1"), std::string::npos);
}

TEST_F(SchemaUpgradeTest, ErrorsFoundOrARemoteDatabaseEndTheConfirmationWithNo)
{
    const auto progress = [](unsigned, const std::wstring&, bool) { return std::make_unique<VRecordingProgress>(); };
    VSettingsFile settings(VFileName(FromFsPath(folder / "config" / ".update_dialog")));
    {
        VTestDatabase damaged;
        // Without the damage the validation would pass and the rest would mean nothing, so a
        // failure to make it ends the test here.
        ASSERT_NO_THROW(DamageDataPage(damaged));
        VSchemaUpgradeChoice choice = Choice(1399);
        choice.database = damaged.Connect();
        // Connecting gives the object its database, and closing at once leaves the file free for
        // the validation.
        choice.database->Disconnect();
        choice.check = true;
        EXPECT_EQ(ConfirmSchemaUpgrade(choice, settings, nullptr, progress), wxID_NO);
        EXPECT_FALSE(choice.validated);
        // The end of the validation is reported first and the errors after it. The last box offers
        // no choice: a database with errors cannot be upgraded from here even if the user wishes
        // to.
        EXPECT_EQ(boxes.Captions(), L"Начать проверку БД?|Проверка завершена|Найдены ошибки БД|");
        EXPECT_EQ(boxes.boxes.back().text, L"Перед обновлением БД необходимо исправить ошибки с помощью редактора БД.");
        EXPECT_EQ(boxes.boxes.back().style & wxYES_NO, 0);
    }
    // A remote database is refused in a box, not thrown out of the button's handler.
    boxes.boxes.clear();
    VSchemaUpgradeChoice choice = Choice(1399);
    choice.database = std::make_shared<VIBDatabase>();
    // Names under .invalid do not resolve, so the attempt must fail. The object is still wanted
    // afterwards: the refusal below depends on its having kept the remote server's name.
    EXPECT_ANY_THROW(choice.database->Connect("db.invalid/1", "/data/road.fdb", "TORV6", "pw", true));
    choice.check = true;
    EXPECT_EQ(ConfirmSchemaUpgrade(choice, settings, nullptr, progress), wxID_NO);
    EXPECT_EQ(boxes.Captions(), L"Начать проверку БД?|Ошибка|");
    // Only the beginning is fixed; more text may follow.
    EXPECT_EQ(boxes.boxes.back().text.rfind(L"Проверка удаленных баз данных не поддерживается.", 0), 0u);
}

TEST_F(SchemaUpgradeTest, TheValidationIsRecordedOnlyAfterTheLastScript)
{
    // An old date that a recorded check would visibly replace.
    copy.Run({"update srv_version set last_check = '1970-01-01'"});
    SetVersion(1398);
    // Script 1400 is still missing, so the first run commits 1399 and then fails. The date must
    // stay old even though the choice is validated and one version went through.
    WriteScript(1399);
    VSchemaUpgradeChoice choice = Choice(1398);
    choice.validated = true;
    EXPECT_FALSE(Upgrade(choice));
    EXPECT_EQ(LastCheck(), L"1970-01-01");
    WriteScript(1400);
    // The first run reached 1399, so the second needs only script 1400. The validated flag carries
    // over, and now the date is recorded.
    choice.currentVersion = 1399;
    EXPECT_TRUE(Upgrade(choice));
    EXPECT_EQ(LastCheck(), VTime::CurrentTime().FormatDateISO());
    // Without the validation nothing is recorded.
    copy.Run({"update srv_version set last_check = '1970-01-01'", "delete from srv_version where version = 1400",
              "drop table upgrade_1400"});
    // The row and the table of 1400 were just removed, so the database is at 1399 again and script
    // 1400 can run once more.
    choice.validated = false;
    EXPECT_TRUE(Upgrade(choice));
    EXPECT_EQ(LastCheck(), L"1970-01-01");
}

TEST_F(SchemaUpgradeTest, TheBackupComesFirstAndAFailedOneUpgradesOnlyWhenTheUserInsists)
{
    // The folder the save dialog is to start in, read from the keeper's settings; checked with the
    // good backup at the end.
    keeper.GetConfig().Write(L"Backup_directory", wxString(FromFsPath(folder.GetPath())));
    SetVersion(1399);
    WriteScript(1400);
    VSchemaUpgradeChoice choice = Choice(1399);
    choice.backup = true;

    // Declined before anything is done.
    boxes.answers[L"Начать резервное копирование БД?"] = wxNO;
    // No to the backup question gives up the whole upgrade, not only the backup.
    EXPECT_FALSE(Upgrade(choice));
    EXPECT_EQ(boxes.Captions(), L"Начать резервное копирование БД?|");
    EXPECT_EQ(Versions(), "1399 ");
    // Lets the backup question fall back to Yes for the rounds below.
    boxes.answers.clear();

    // A backup that fails (its folder is missing), then No, then Yes.
    struct Case
    {
        int insist;
        bool upgraded;
        std::wstring line;
    };
    // The order matters: No leaves the database at 1399, so the Yes that follows still has
    // something to upgrade.
    const Case cases[] = {
        {wxNO, false, L"Резервное копирование не выполнено, БД не обновлена."},
        {wxYES, true, L"Резервное копирование не выполнено."},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.insist);
        boxes.boxes.clear();
        boxes.answers[L"Ошибка резервного копирования БД"] = c.insist;
        // The chosen file lies in a folder that does not exist, so the backup cannot be written.
        VSaveFileAnswer answer(FromFsPath(folder / "missing" / "a.fbk"));
        const std::size_t mark = LogMark();
        EXPECT_EQ(Upgrade(choice), c.upgraded);
        // The question, the failure itself, and then the second question whether to upgrade
        // without a backup.
        EXPECT_EQ(boxes.Captions(), L"Начать резервное копирование БД?|Ошибка|Ошибка резервного копирования БД|");
        EXPECT_EQ(boxes.boxes.back().text, L"Резервное копирование БД не выполнено.\nВсе равно обновить БД?");
        // No is the default button, so going on without a backup takes a deliberate choice.
        EXPECT_EQ(boxes.boxes.back().style & wxNO_DEFAULT, wxNO_DEFAULT);
        EXPECT_TRUE(HasLine(LogTextsSince(mark), c.line));
        EXPECT_EQ(Versions(), c.upgraded ? "1399 1400 " : "1399 ");
    }

    // A good backup into the keeper's folder, then the upgrade.
    copy.Run({"delete from srv_version where version = 1400", "drop table upgrade_1400"});
    // The upgrade by the second case was undone just above, row and table both; a leftover table
    // would make script 1400 fail.
    boxes.boxes.clear();
    VSaveFileAnswer answer(FromFsPath(folder / "before.fbk"));
    EXPECT_TRUE(Upgrade(choice));
    ASSERT_EQ(answer.requests.size(), 1u);
    EXPECT_EQ(answer.requests[0].folder, FromFsPath(folder.GetPath()));
    // Generation 3 proves that a real backup was written to the chosen path.
    EXPECT_EQ(GetBackupFileVersion((folder / "before.fbk").string()), 3);
    EXPECT_EQ(boxes.Captions(), L"Начать резервное копирование БД?|") << boxes.boxes.back().text;
    EXPECT_EQ(Versions(), "1399 1400 ");
}

TEST_F(SchemaUpgradeTest, ADatabaseWithoutTheSchemaIndicesGetsThemOnce)
{
    // The program's own sql folder from the source tree, not the scratch one, so the real index
    // definitions are used.
    const VFileName schema(Utf8ToWString(SLEDIX_SOURCE_DIR "/sql"), L"");
    // Reads the three indices from the engine's catalog. Names there may be padded with blanks,
    // hence the trim, and an index on plain columns has no expression, which becomes an empty
    // text.
    const auto indices = [this] {
        return copy.Select("select trim(rdb$index_name), coalesce(trim(rdb$expression_source), '') from rdb$indices "
                           "where rdb$index_name in ('IDX_MSR_TRAIL_DATE_TRAIL', 'IDX_MSR_TRAIL_TRIM_FILENAME', "
                           "'IDX_MSR_TRAIL_ADM_WAY_ID_DATE_T') order by 1");
    };
    const std::vector<std::vector<std::string>> all = {{"IDX_MSR_TRAIL_ADM_WAY_ID_DATE_T", ""},
                                                       {"IDX_MSR_TRAIL_DATE_TRAIL", ""},
                                                       {"IDX_MSR_TRAIL_TRIM_FILENAME", "(trim(filename))"}};
    ASSERT_EQ(indices(), all);
    // The database as an older schema left it.
    copy.Run({"drop index IDX_MSR_TRAIL_DATE_TRAIL", "drop index IDX_MSR_TRAIL_TRIM_FILENAME"});
    ASSERT_EQ(indices().size(), 1u);
    // Counted after the two drops. A later count of exactly two more shows that no other index was
    // added.
    const std::string before = copy.SelectOne("select count(*) from rdb$indices");

    {
        // Another user attached: left for a later connection.
        VIBDatabase other;
        // A second connection of its own to the same file. While it is open the call must return
        // an empty list and change nothing, without an error.
        other.Connect("", copy.GetPath().c_str(), "SYSDBA", "", true);
        EXPECT_TRUE(AddMissingSchemaIndices(*copy.GetDatabase(), schema).empty());
        EXPECT_EQ(indices().size(), 1u);
        other.Disconnect();
    }
    // Returns the names it created. The third index was there all along and is not among them.
    EXPECT_EQ(AddMissingSchemaIndices(*copy.GetDatabase(), schema),
              (std::vector<std::wstring>{L"IDX_MSR_TRAIL_DATE_TRAIL", L"IDX_MSR_TRAIL_TRIM_FILENAME"}));
    EXPECT_EQ(indices(), all);
    EXPECT_EQ(std::stoi(copy.SelectOne("select count(*) from rdb$indices")), std::stoi(before) + 2);
    // The deletion's statement goes by the new index.
    copy.Run({"insert into msr_trail (adm_way_id, filename) values (1001, ' blanks.t6f ')"});
    // The stored name has a blank on either side and the searched one has none. The trimmed
    // comparison must still find it, so one row is deleted.
    VIBTransaction transaction;
    copy.GetDatabase()->StartTransaction(transaction);
    EXPECT_EQ(copy.GetDatabase()->ExecuteWithParams(transaction, "delete from msr_trail where trim(filename) = ?",
                                                    {VIBField::FromText(L"blanks.t6f")}),
              1);
    copy.GetDatabase()->Commit(transaction);

    // Upgraded once, the database is left as it is.
    EXPECT_TRUE(AddMissingSchemaIndices(*copy.GetDatabase(), schema).empty());
    EXPECT_EQ(indices(), all);
    EXPECT_EQ(std::stoi(copy.SelectOne("select count(*) from rdb$indices")), std::stoi(before) + 2);
    EXPECT_TRUE(boxes.boxes.empty());
}

TEST_F(SchemaUpgradeTest, TheSchemaIndicesComeAllOrNone)
{
    // Makes the first index below really missing, so that its statement could succeed by itself.
    copy.Run({"drop index IDX_MSR_TRAIL_DATE_TRAIL"});
    const struct
    {
        const char* what;
        std::string script;
    } cases[] = {
        {"an index of a table the database lacks", "CREATE INDEX IDX_MSR_TRAIL_DATE_TRAIL ON msr_trail (date_trail);\n"
                                                   "CREATE INDEX IDX_NO_TABLE_ID ON no_such_table (id);\n"},
        {"a script without indices", "CREATE TABLE t (id INTEGER);\n"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        WriteBytes(folder / "sql" / "create.sql", c.script);
        // In the first case the first index can be created but the second cannot. The count of 0
        // shows that the first is taken back too, and the empty result that nothing is claimed as
        // added.
        EXPECT_TRUE(AddMissingSchemaIndices(*copy.GetDatabase(), SqlFolder()).empty());
        EXPECT_EQ(copy.SelectOne("select count(*) from rdb$indices where rdb$index_name in "
                                 "('IDX_MSR_TRAIL_DATE_TRAIL', 'IDX_NO_TABLE_ID')"),
                  "0");
    }
    std::filesystem::remove(folder / "sql" / "create.sql");
    // With the script gone, and then with no folder named at all, the call adds nothing and
    // neither throws nor shows a box.
    EXPECT_TRUE(AddMissingSchemaIndices(*copy.GetDatabase(), SqlFolder()).empty());
    EXPECT_TRUE(AddMissingSchemaIndices(*copy.GetDatabase(), VFileName()).empty());
    EXPECT_TRUE(boxes.boxes.empty());
}
