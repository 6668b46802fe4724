/*
 * Runs the keeper's export, report form and import commands against a private copy of the fixture
 * database and checks the files, boxes, windows, log records and rows they leave. The fixture
 * replaces the dialogs, the viewer and the file choice with callbacks that take their answers from
 * queues and record what they were shown. A test therefore writes its templates or command files
 * and fills the queues first, then calls the command, then reads the records. What an import
 * leaves pending is told from what is committed by reading the copy through a second attachment.
 * The last test needs none of this and compares folder paths alone.
 */
#include "keeper/commands/xmlreports.h"

#include "baselib/core/exception.h"
#include "baselib/core/singleton.h"
#include "baselib/log/log.h"
#include "baselib/platform/fspath.h"
#include "baselib/progress/progresswindow.h"
#include "baselib/tests/fixtures/filebytes.h"
#include "baselib/tests/fixtures/wxtestapp.h"
#include "calclib/options/exportoptions.h"
#include "calclib/options/systemoptions.h"
#include "calclib/tests/fixtures/aprinfodatabase.h"
#include "baselib/tests/fixtures/scratchfolder.h"
#include "calclib/tests/fixtures/situationfixture.h"
#include "calclib/tests/trips/recordingfactory.h"
#include "dblib/tests/fixtures/scopedaccounts.h"
#include "dblib/tests/fixtures/testdatabase.h"
#include "grlib/reports/xmlreportbuilder.h"
#include "grlib/tests/fixtures/reporttemplate.h"
#include "keeper/imports/confirm.h"
#include "keeper/tests/commands/frameconnection.h"
#include "t6flib/files/programfolders.h"
#include "uilib/reports/reportselectdialog.h"
#include "uilib/reports/reporttemplatetree.h"
#include "uilib/tests/fixtures/messageboxrecorder.h"
#include "uilib/tests/fixtures/windowwait.h"

#include <gtest/gtest.h>

#include <wx/toplevel.h>

#include <algorithm>
#include <deque>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace {

// Marks an option set loaded for the object's life, as the program's start does.
template <class T>
class VLoadedOptions
{
public:
    // The old flag is read in the initializer list, before the body overwrites it. The destructor
    // can therefore put back the state found, so a test that sets the flag to false does not spoil
    // the tests that follow in the same process.
    explicit VLoadedOptions(bool loaded = true) : saved(VSingleton<T>::Instance().IsLoaded())
    {
        VSingleton<T>::Instance().SetLoaded(loaded);
    }
    ~VLoadedOptions() { VSingleton<T>::Instance().SetLoaded(saved); }
    // Copying is barred because two objects would both write the saved flag back, the later one
    // possibly over a state set in between.
    VLoadedOptions(const VLoadedOptions&) = delete;
    VLoadedOptions& operator=(const VLoadedOptions&) = delete;

private:
    bool saved;
};

// Templates and command files written by the tests into the user's folder, the frame attached
// to a copy of the fixture database, the template dialog answered by ticking every template.
class KeeperXmlReportsDialogTest : public ::testing::Test
{
protected:
    // The role is granted on the copy before the frame attaches to it. The progress factory
    // belongs to this frame's setup, so a test that creates the frame again has to set newProgress
    // again, as the picture import does.
    void SetUp() override
    {
        SLEDIX_START_WINDOW_TEST();
        copy.Run({GRANT_ROLE});
        frame = std::make_unique<VFrameConnection>(copy.GetPath());
        frame->connection.GetSetup().connection.newProgress = windows.Factory();
    }

    // Returns the path as a wide string, so that the result can go straight into importFiles or to
    // a builder. Command files for the import land in the same folder, which does no harm since
    // the import tests pass no template folders.
    std::wstring Write(const std::string& name, const std::string& text) const
    {
        WriteBytes(templates / name, text);
        return FromFsPath(templates / name);
    }

    // The program's folder is a path under output that the fixture does not create, so what a
    // dialog lists comes from the user's folder alone.
    VTemplateFolders Folders() const { return {FromFsPath(output / "none"), FromFsPath(templates.GetPath())}; }

    // Each template dialog shown ticks every template it lists and gives the next answer (none
    // left: closed); each folder question gives the next folder (none left: cancelled).
    VXmlReportServices Services()
    {
        // The callbacks capture the fixture by pointer, so the returned services must not be used
        // after the test object is gone.
        VXmlReportServices services;
        services.showTemplates = [this](VReportSelectDialog& dialog) {
            // Emptied at each showing, so listed holds the names of the last dialog, while titles
            // grows and its size tells how often a dialog was shown.
            listed.clear();
            VReportTemplateTree& tree = *dialog.GetTree();
            for (const wxTreeItemId& group : tree.GetGroupItems())
                for (const wxTreeItemId& item : tree.GetReportItems(group))
                {
                    tree.SetChecked(item, true);
                    listed.push_back(tree.GetItemText(item).ToStdWstring());
                }
            titles.push_back(dialog.GetTitle().ToStdWstring());
            // An exhausted queue closes the dialog, which ends a command that shows it in a loop.
            // With runs = {true, true}, such a command sees two accepted dialogs and stops at the
            // third.
            if (runs.empty())
                return false;
            const bool run = runs.front();
            runs.pop_front();
            return run;
        };
        services.chooseFolder = [this](wxWindow*) {
            ++folderQuestions;
            // The empty string is the cancelled answer. A test can also queue L"" to cancel one
            // question and answer a later one; the counter above includes the cancelled questions.
            if (folders.empty())
                return std::wstring();
            const std::wstring folder = folders.front();
            folders.pop_front();
            return folder;
        };
        services.showView = [this](wxWindow*, const std::wstring& path, const std::wstring& title) {
            views.emplace_back(path, title);
        };
        // Empty unless a test fills it, which stands for a file dialog closed without a choice.
        services.chooseImportFiles = [this](wxWindow*) { return importFiles; };
        return RealXmlReportServices(services);
    }

    std::wstring Output() const { return FromFsPath(output.GetPath()); }

    // Declared first, so the accounts are in place before the copy and the frame are created and
    // outlast both, as members are destroyed in reverse order. For the same reason the frame goes
    // before the copy it is attached to.
    const VScopedAccounts accounts{EmbeddedAccounts()};
    VAprinfoTestDatabaseCopy copy;
    std::unique_ptr<VFrameConnection> frame;
    VRecordingWindows windows;
    VScratchFolder templates;
    VScratchFolder output;
    VMessageBoxRecorder boxes{wxYES};
    std::deque<bool> runs;
    std::deque<std::wstring> folders;
    std::vector<std::wstring> titles;
    std::vector<std::wstring> listed;
    int folderQuestions = 0;
    std::vector<std::pair<std::wstring, std::wstring>> views;
    std::vector<std::wstring> importFiles;
    // The log position at the start of the test. The searches of the log begin here, so a message
    // left by an earlier test cannot satisfy them.
    std::size_t mark = LogMark();
};

// The statement names a table that does not exist, so the build fails in the database and not in
// the reading of the template. The name begins with А to stand before the working template.
const std::string FAILING_EXPORT = "<export><report name='А сбой' group='Выгрузка' out_file='a.xml'/>"
                                   "<QUERY sql='select nothing from nowhere'><r>%nothing%</r></QUERY></export>";
// One road element comes from each row, with the column values put in place of %code% and %name%.
const std::string ROADS_EXPORT = "<export><report name='Б дороги' group='Выгрузка' out_file='roads.xml'/>"
                                 "<QUERY sql='select code, name from adm_road order by code'>"
                                 "<road code='%code%'>%name%</road></QUERY></export>";

} // namespace

// Covers the loop of the export: a cancelled folder leads back to the dialog, a failed template
// does not stop the next one, and the dialog returns after a finished run.
TEST_F(KeeperXmlReportsDialogTest, AFailingTemplateIsShownAndTheNextOneIsExportedAsBuilt)
{
    // Without the loaded flag the build would stop at the options, as the next test shows, and
    // never reach the SQL error wanted here.
    const VLoadedOptions<VExportOptions> loaded;
    Write("a.xml", FAILING_EXPORT);
    const std::wstring roads = Write("b.xml", ROADS_EXPORT);
    // The first folder question is cancelled and the dialog comes back; then the export; then
    // the dialog is closed.
    runs = {true, true};
    folders = {L"", Output()};
    ExportXml(frame->connection, Folders(), Services());
    // Two queued answers give three showings: the first ends at the empty folder, the second
    // exports, and the third finds runs empty and closes.
    EXPECT_EQ(titles, (std::vector<std::wstring>{L"Экспорт", L"Экспорт", L"Экспорт"}));
    EXPECT_EQ(listed, (std::vector<std::wstring>{L"А сбой", L"Б дороги"}));
    EXPECT_EQ(folderQuestions, 2);
    // The failure, then where the run wrote what it exported.
    ASSERT_EQ(boxes.GetBoxes().size(), 2u) << boxes.Texts();
    EXPECT_EQ(boxes.GetBoxes()[0].caption, L"Ошибка");
    // The table is written in lower case in the template, but the server folds unquoted names to
    // upper case, so its message is searched for NOWHERE.
    EXPECT_NE(boxes.GetBoxes()[0].details.find(L"NOWHERE"), std::wstring::npos) << boxes.Texts();
    EXPECT_FALSE(std::filesystem::exists(output / "a.xml"));
    EXPECT_EQ(boxes.GetBoxes()[1].caption, L"Экспорт в XML завершен");
    // The byte count is taken from the written file itself, so the expected text follows the data
    // of the fixture database. A missing file would make file_size throw here.
    EXPECT_EQ(boxes.GetBoxes()[1].text, L"Записан файл " + FromFsPath(output.GetPath() / "roads.xml") + L" (" +
                                            std::to_wstring(std::filesystem::file_size(output / "roads.xml")) +
                                            L" байт)");
    // One window for each of the two templates, the failing one included.
    ASSERT_EQ(windows.GetWindows().size(), 2u);
    for (const auto& window : windows.GetWindows())
    {
        EXPECT_EQ(window.title, L"Экспорт данных");
        EXPECT_EQ(window.levels, 1u);
        EXPECT_TRUE(window.allowCancel);
    }
    // The failed build must close its window too, not just the successful one.
    EXPECT_EQ(windows.GetOpenCount(), 0);

    const std::string xml = ReadBytes(output / "roads.xml");
    // The expected name is read directly from the table through a separate attachment, so the test
    // does not depend on a name copied into it.
    EXPECT_EQ(XPathTexts(xml, "//road[@code='17']"),
              std::vector<std::wstring>{SingleText(*copy.Connect(), "select name from adm_road where code = '17'")});
    // The file is the builder's XML as it came.
    VXMLReportBuilder builder(false);
    // The same template is built again without the command and compared byte for byte, so a
    // header, a changed encoding or reformatting added by the command would show.
    builder.Load(roads);
    EXPECT_EQ(xml, builder.BuildReport(Output(), L"", copy.Connect(), nullptr));
}

TEST_F(KeeperXmlReportsDialogTest, ExportOptionsThatWereNeverLoadedFailEveryTemplate)
{
    // Forces the unloaded state even when something earlier in the process has loaded the options.
    const VLoadedOptions<VExportOptions> unloaded(false);
    Write("b.xml", ROADS_EXPORT);
    runs = {true};
    folders = {Output()};
    ExportXml(frame->connection, Folders(), Services());
    // The single box is the failure. With nothing exported there is no second box naming written
    // files.
    ASSERT_EQ(boxes.GetBoxes().size(), 1u) << boxes.Texts();
    // rfind with position 0 can match at the start alone, so this is a test of the beginning and
    // leaves open what follows the sentence.
    EXPECT_EQ(boxes.GetBoxes()[0].text.rfind(L"Object VExportOptions is not initialaized.", 0), 0u) << boxes.Texts();
    EXPECT_FALSE(std::filesystem::exists(output / "roads.xml"));
}

TEST_F(KeeperXmlReportsDialogTest, TheUsersStopEndsTheExportAndIsLogged)
{
    const VLoadedOptions<VExportOptions> loaded;
    Write("a.xml", ROADS_EXPORT);
    // This template has no query and would write c.xml without needing data, so the absence of
    // that file shows that the loop ended before it.
    Write("b.xml", "<export><report name='В ещё' out_file='c.xml'/></export>");
    // Raised before the command starts, so the first build already finds the stop requested.
    windows.GetProgress().SetStopFlag(true);
    // Both queues hold one answer more than should be used. If the command showed the dialog
    // again, it would be accepted and counted in titles.
    runs = {true, true};
    folders = {Output(), Output()};
    ExportXml(frame->connection, Folders(), Services());
    // One build only, and the dialog is not shown again.
    EXPECT_EQ(windows.GetWindows().size(), 1u);
    EXPECT_EQ(titles.size(), 1u);
    // A stop by the user is not an error: neither a failure nor a completion is shown.
    EXPECT_TRUE(boxes.GetBoxes().empty()) << boxes.Texts();
    EXPECT_FALSE(std::filesystem::exists(output / "c.xml"));
    bool logged = false;
    // The search does not end at the first match, so the last record with this text decides, and
    // it must have the information level.
    for (std::size_t i = mark; i < VLog::Instance().GetRecordCount(); ++i)
        if (VLog::Instance().GetRecord(i).GetText() == L"Построение ведомости прервано пользователем")
            logged = VLog::Instance().GetRecord(i).GetLevel() == LOG_LEVEL_INFO;
    EXPECT_TRUE(logged);
}

namespace {

// Echoes the parameters of the build and lists the ways that the SQL of the way sections selects.
const std::string ECHO_FORM =
    "<form><report name='Эхо' group='Формы' out_file='echo.xml'/>"
    "<p part='%PART_NUMBER%' description='%WAY_SECTIONS_DESCRIPTION%' start='%START_DATE%' end='%END_DATE%'>"
    "%SQL_WAY_SECTIONS%</p>"
    "<QUERY sql='select distinct s.ADM_WAY_ID as id from (%SQL_WAY_SECTIONS%) s'><way>%id%</way></QUERY></form>";

// Compared as exact text, so the double spaces before end_abs and before from count. The left
// joins on 1=1 keep a section for which get_abscoord_fast returns no row. The subquery keeps the
// sections whose end date is the latest one recorded for their way.
const std::wstring WAY_SECTIONS =
    L"select s.ADM_WAY_ID as ADM_WAY_ID, s.start_km as start_km, s.start_m as start_m, s.end_km as end_km, s.end_m "
    L"as end_m, cast(sa.abscoord as integer) as start_abs,  cast(ea.abscoord as integer) as end_abs  from "
    L"GET_WAY_COORD_DATE_PERIOD s inner join ADM_WAY w on w.id=s.ADM_WAY_ID inner join ADM_DIRECTION d on "
    L"d.id=w.ADM_DIRECTION_ID left join get_abscoord_fast(s.ADM_WAY_ID, s.start_km, s.start_m, s.end_date) sa on "
    L"1=1 left join get_abscoord_fast(s.ADM_WAY_ID, s.end_km, s.end_m, s.end_date) ea on 1=1 where s.end_date = "
    L"(select max(p.end_date) from TPL_DIST_SECTION_PERIOD p where p.adm_way_id=w.id) order by d.code, w.code";

} // namespace

// ECHO_FORM uses the way sections SQL twice: as text, which is compared with WAY_SECTIONS, and as
// a derived table in its query, which shows that the text runs as a subquery. The distinct there
// is needed because a way can have several sections.
TEST_F(KeeperXmlReportsDialogTest, ReportFormsGetTheWholeDatabaseAndShowInTheViewer)
{
    const VLoadedOptions<VSystemOptions> loaded;
    // This option decides where the finished report goes: here to the viewer callback, in the next
    // test to a command.
    const VScopedSystemOption mode(L"OPEN_MODE", L"Встроенный просмотр");
    const VScopedSystemOption format(L"REPORT_FILE_FORMAT", L"XML");
    Write("echo.xml", ECHO_FORM);
    // A template of another group is not listed.
    Write("main.xml", "<form><report name='Рейс' filter='main' out_file='main.xml'/></form>");
    // The second answer stays in the queue. A command that came back to the dialog, as the export
    // does, would take it and add a second title.
    runs = {true, true};
    folders = {Output()};
    BuildReportForms(frame->connection, Folders(), Services());
    // Shown once, whatever the answer.
    EXPECT_EQ(titles, std::vector<std::wstring>{L"Отчеты"});
    EXPECT_EQ(listed, std::vector<std::wstring>{L"Эхо"});
    // Unlike the export, a finished report form shows no completion box; the viewer takes its
    // place.
    EXPECT_TRUE(boxes.GetBoxes().empty()) << boxes.Texts();
    ASSERT_EQ(views.size(), 1u);
    EXPECT_EQ(views[0].first, FromFsPath(output / "echo.xml"));
    EXPECT_EQ(views[0].second, L"Эхо");
    ASSERT_EQ(windows.GetWindows().size(), 1u);
    EXPECT_EQ(windows.GetWindows()[0].title, L"Формирование отчета");
    EXPECT_TRUE(windows.GetWindows()[0].allowCancel);

    const std::string xml = ReadBytes(output / "echo.xml");
    // A list with one empty string means that the attribute exists and is empty. A missing
    // attribute would give an empty list.
    EXPECT_EQ(XPathTexts(xml, "//p/@part"), std::vector<std::wstring>{L""});
    EXPECT_EQ(XPathTexts(xml, "//p/@description"), std::vector<std::wstring>{L"БД"});
    // With no period chosen, the build gets bounds wide enough for the whole database, from
    // 1970-01-01 to 9999-12-31.
    EXPECT_EQ(XPathTexts(xml, "//p/@start"), std::vector<std::wstring>{L"1970-01-01"});
    EXPECT_EQ(XPathTexts(xml, "//p/@end"), std::vector<std::wstring>{L"9999-12-31"});
    EXPECT_EQ(XPathTexts(xml, "//p"), std::vector<std::wstring>{WAY_SECTIONS});
    // Every way with distance sections, whatever the frame selects.
    std::vector<std::wstring> ways = XPathTexts(xml, "//way");
    // Sorted as text to match the expected query, which orders ids cast to varchar. Ids 2 and 10,
    // for example, give "10,2" on both sides.
    std::sort(ways.begin(), ways.end());
    std::wstring joined;
    for (const std::wstring& way : ways)
        joined += (joined.empty() ? L"" : L",") + way;
    EXPECT_EQ(joined, SingleText(*copy.Connect(), "select list(id, ',') from (select cast(w.id as varchar(20)) as id "
                                                  "from adm_way w where exists (select 1 from TPL_DIST_SECTION_PERIOD p "
                                                  "where p.adm_way_id = w.id) order by 1)"));
    // Guards the comparison above against passing on a database with no way or just one.
    EXPECT_GE(ways.size(), 2u);
}

TEST_F(KeeperXmlReportsDialogTest, ReportFormsWithAnOpenCommandGoToTheShell)
{
    // The command records the path it is given.
    const std::filesystem::path script = output / "open.sh";
    // printf '%s' writes the argument without a line end, so the file's bytes can be compared with
    // the path directly. The result goes beside the script, which is the output folder.
    WriteBytes(script, "#!/bin/sh\nprintf '%s' \"$1\" > \"$(dirname \"$0\")/opened.txt\"\n");
    // The script is started as a program, so it needs the execute permission that a newly written
    // file lacks.
    std::filesystem::permissions(script, std::filesystem::perms::owner_all);
    const VLoadedOptions<VSystemOptions> loaded;
    const VScopedSystemOption mode(L"OPEN_MODE", L"Произвольная команда");
    // The %f is where the path of the built report goes; the script receives it as its first
    // argument.
    const VScopedSystemOption command(L"OPEN_COMMAND", FromFsPath(script) + L" %f");
    const VScopedSystemOption format(L"REPORT_FILE_FORMAT", L"XML");
    Write("echo.xml", ECHO_FORM);
    runs = {true};
    folders = {Output()};
    BuildReportForms(frame->connection, Folders(), Services());
    EXPECT_TRUE(boxes.GetBoxes().empty()) << boxes.Texts();
    EXPECT_TRUE(views.empty());
    // The test waits because the command runs as its own process and may finish after
    // BuildReportForms returns. Two waits are needed: the shell creates opened.txt empty at the
    // redirection, before printf fills it, so a file that exists may still hold nothing.
    ASSERT_TRUE(WaitFor([&] { return std::filesystem::exists(output / "opened.txt"); }, "the open command"));
    ASSERT_TRUE(WaitFor([&] { return !ReadBytes(output / "opened.txt").empty(); }, "the path"));
    EXPECT_EQ(ReadBytes(output / "opened.txt"), (output / "echo.xml").string());
}

TEST_F(KeeperXmlReportsDialogTest, ReportFormsEndAtACancelledFolder)
{
    const VLoadedOptions<VSystemOptions> loaded;
    Write("echo.xml", ECHO_FORM);
    runs = {true};
    // No folder is queued, so the question is answered with the empty string. Unlike the export,
    // the command then ends instead of showing its dialog again.
    BuildReportForms(frame->connection, Folders(), Services());
    EXPECT_EQ(titles.size(), 1u);
    EXPECT_EQ(folderQuestions, 1);
    // No progress window means that the build was not begun.
    EXPECT_TRUE(windows.GetWindows().empty());
    EXPECT_TRUE(views.empty());
}

namespace {

// Answers the questions of the command files: No to the questions it lists, Yes to the others.
class VAnswers : public VConfirm
{
public:
    // In the initializer the inner name is the parameter and the outer one the member, so the list
    // is moved from the argument.
    explicit VAnswers(std::vector<std::wstring> refused) : refused(std::move(refused)) {}

    bool Confirm(const std::wstring& title, const std::wstring& question) override
    {
        // Recorded before the answer is worked out, so refused questions appear in asked too, in
        // the order they came.
        asked.emplace_back(title, question);
        // The question must match a refused text in full; the title plays no part in the answer.
        return std::find(refused.begin(), refused.end(), question) == refused.end();
    }

    std::vector<std::pair<std::wstring, std::wstring>> asked;

private:
    std::vector<std::wstring> refused;
};

// For the code 901 the statement adds the road 'Дорога 901'. The sql attribute is in double quotes
// because the statement contains single ones. Nothing is escaped, so codes and questions must be
// free of quotes and markup characters.
std::string Insert(const std::string& code, const std::string& question = "")
{
    return "<command" + (question.empty() ? std::string() : " confirm='" + question + "'") +
           " sql=\"insert into adm_road (code, name) values ('" + code + "', 'Дорога " + code + "')\"/>";
}

} // namespace

TEST_F(KeeperXmlReportsDialogTest, ImportedCommandsWaitInTheFramesTransaction)
{
    copy.Run({"CREATE TABLE XML_PICTURE (ID INTEGER, DATA BLOB SUB_TYPE 0)", "GRANT ALL ON XML_PICTURE TO TORV6"});
    // The new frame is attached before the assignment destroys the one from SetUp. It starts after
    // the table and its grant are in place.
    frame = std::make_unique<VFrameConnection>(copy.GetPath());
    frame->connection.GetSetup().connection.newProgress = windows.Factory();
    importFiles = {Write("first.xml", "<r>" + Insert("901", "Добавить?") + Insert("902", "Пропустить?") + "</r>"),
                   // A picture of one pixel.
                   Write("second.xml", "<r><command sql='insert into XML_PICTURE (ID, DATA) values (1, ?)' "
                                       "blob='data:image/png;base64,iVBORw0KGgoAAAANSUhEUgAAAAEAAAABCAYAAAAfFcSJAAAADUl"
                                       "EQVR42mNkYPhfDwAChwGA60e6kgAAAABJRU5ErkJggg=='/></r>")};
    const auto answers = std::make_shared<VAnswers>(std::vector<std::wstring>{L"Пропустить?"});
    EXPECT_TRUE(ImportXml(frame->connection, answers, Services())) << boxes.Texts();
    EXPECT_EQ(answers->asked, (std::vector<std::pair<std::wstring, std::wstring>>{{L"Подтверждение", L"Добавить?"},
                                                                                  {L"Подтверждение", L"Пропустить?"}}));
    // One reload for the whole import, not one for each of the two files.
    EXPECT_EQ(frame->view.reloads, 1);
    // Nothing is committed: the frame's save and cancel have work to do.
    EXPECT_TRUE(frame->connection.HasChanges());
    // Another attachment cannot see uncommitted rows, so zero here together with HasChanges shows
    // that the insert is pending.
    EXPECT_EQ(SingleText(*copy.Connect(), "select count(*) from adm_road where code in ('901', '902')"), L"0");
    frame->connection.Commit();
    // 901 was answered Yes and 902 No, so the commit brings just the first.
    EXPECT_EQ(SingleText(*copy.Connect(), "select list(code) from adm_road where code in ('901', '902')"), L"901");
    // The text after the base64 prefix has to arrive decoded in the statement's parameter. The
    // cast to octets compares bytes, with no character set conversion in between.
    EXPECT_EQ(SingleText(*copy.Connect(),
                         "select count(*) from XML_PICTURE where ID = 1 and octet_length(DATA) = 70 and "
                         "cast(DATA as varchar(70) character set octets) = x'89504E470D0A1A0A0000000D494844520000000100"
                         "00000108060000001F15C4890000000D4944415478DA636460F85F0F0002870180EB47BA920000000049454E44AE"
                         "426082'"),
              L"1");
}

TEST_F(KeeperXmlReportsDialogTest, AFailingStatementUndoesItsFileAndKeepsTheEarlierOnesPending)
{
    // The first file completes, the second inserts 902 and then fails, and the third is not
    // reached. 902 is missing at the end because its file is undone as a whole, 903 because the
    // import stopped.
    importFiles = {Write("first.xml", "<r>" + Insert("901") + "</r>"),
                   Write("broken.xml", "<r>" + Insert("902") + "<command sql='insert into nowhere values (1)'/></r>"),
                   Write("third.xml", "<r>" + Insert("903") + "</r>")};
    EXPECT_FALSE(ImportXml(frame->connection, std::make_shared<VAnswers>(std::vector<std::wstring>{}), Services()));
    ASSERT_EQ(boxes.GetBoxes().size(), 1u) << boxes.Texts();
    EXPECT_EQ(boxes.GetBoxes()[0].caption, L"Ошибка");
    EXPECT_NE(boxes.GetBoxes()[0].details.find(L"NOWHERE"), std::wstring::npos) << boxes.Texts();
    // There is no reload after a failure, although 901 from the first file is pending.
    EXPECT_EQ(frame->view.reloads, 0);
    // The pending change is 901. Undoing the broken file must go back to that file's start and not
    // roll back the frame's whole transaction.
    EXPECT_TRUE(frame->connection.HasChanges());
    frame->connection.Commit();
    EXPECT_EQ(SingleText(*copy.Connect(), "select list(code) from adm_road where code in ('901', '902', '903')"),
              L"901");
}

TEST_F(KeeperXmlReportsDialogTest, TheStopButtonEndsTheImportAndIsLogged)
{
    // The question of the second file presses the window's Cancel and confirms the stop.
    class VStopping : public VConfirm
    {
    public:
        // Called while the import's progress window is open, which is how the window can be found
        // among the top level windows.
        bool Confirm(const std::wstring&, const std::wstring&) override
        {
            for (wxWindow* window : wxTopLevelWindows)
                if (auto* progress = dynamic_cast<VProgressWindow*>(window))
                {
                    // Replaces the window's own question about the stop, which would otherwise
                    // wait for a user.
                    progress->SetCancelQuestion([](wxWindow*) { return true; });
                    wxWindow* cancel = progress->FindWindow(wxID_CANCEL);
                    wxCommandEvent click(wxEVT_BUTTON, wxID_CANCEL);
                    click.SetEventObject(cancel);
                    // The event is handled within this call, so the stop is already requested when
                    // Confirm returns.
                    cancel->ProcessWindowEvent(click);
                }
            // The question itself is answered Yes, so a missing 902 is due to the stop and not to
            // a refusal.
            return true;
        }
    };
    // The first file has no question and is finished before the press. It stays pending, while
    // neither road of the second file remains.
    importFiles = {Write("first.xml", "<r>" + Insert("901") + "</r>"),
                   Write("second.xml", "<r>" + Insert("902", "Дальше?") + Insert("903") + "</r>")};
    EXPECT_FALSE(ImportXml(frame->connection, std::make_shared<VStopping>(), Services()));
    EXPECT_TRUE(boxes.GetBoxes().empty()) << boxes.Texts();
    EXPECT_EQ(frame->view.reloads, 0);
    // Same search as for the stopped export: from the mark onward, with the last match deciding.
    bool logged = false;
    for (std::size_t i = mark; i < VLog::Instance().GetRecordCount(); ++i)
        if (VLog::Instance().GetRecord(i).GetText() == L"Импорт прерван пользователем")
            logged = VLog::Instance().GetRecord(i).GetLevel() == LOG_LEVEL_INFO;
    EXPECT_TRUE(logged);
    frame->connection.Commit();
    EXPECT_EQ(SingleText(*copy.Connect(), "select list(code) from adm_road where code in ('901', '902', '903')"),
              L"901");
}

TEST_F(KeeperXmlReportsDialogTest, NoFilesChosenImportsNothing)
{
    // importFiles is empty here, and the import returns false, as it does for a failure or a stop,
    // but without a box.
    EXPECT_FALSE(ImportXml(frame->connection, std::make_shared<VAnswers>(std::vector<std::wstring>{}), Services()));
    EXPECT_TRUE(boxes.GetBoxes().empty()) << boxes.Texts();
    EXPECT_EQ(frame->view.reloads, 0);
    EXPECT_FALSE(frame->connection.HasChanges());
}

// Needs neither database nor windows, so it is a plain test without the fixture.
TEST(KeeperXmlReportFoldersTest, ExportsAndReportFormsReadTheirOwnTemplateFolders)
{
    const VProgramFolders& folders = VProgramFolders::Instance();
    struct Case
    {
        VTemplateFolders actual;
        const VFileName& program;
        const VFileName& user;
    };
    const Case cases[] = {
        {ExportTemplateFolders(), folders.GetProgramExportFolder(), folders.GetExportFolder()},
        {ReportFormTemplateFolders(), folders.GetProgramTemplateFolder(), folders.GetTemplateFolder()},
    };
    for (const Case& c : cases)
    {
        EXPECT_EQ(c.actual.program, c.program.GetPath());
        EXPECT_EQ(c.actual.user, c.user.GetPath());
    }
    // The comparisons in the loop would also hold if both commands shared one pair of folders;
    // these two rule that out.
    EXPECT_NE(ExportTemplateFolders().user, ReportFormTemplateFolders().user);
    EXPECT_NE(ExportTemplateFolders().program, ReportFormTemplateFolders().program);
}
