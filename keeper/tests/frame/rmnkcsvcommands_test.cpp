#include "keeper/frame/rmnkcsvcommands.h"

#include "calclib/trips/tripprogress.h"
#include "keeper/rmnk/csv/vektonwayids.h"
#include "keeper/tests/frame/keeperframewindow.h"
#include "uilib/tests/fixtures/filechooserrecorder.h"

#include <gtest/gtest.h>

#include <wx/filedlg.h>

#include <string>
#include <vector>

namespace {

constexpr int TABLES_COMMAND = 83;
constexpr int WAY_IDS_COMMAND = 90;

// The CSV imports from the frame's menu over the copy: the file dialogs answered by the test, the
// imports quiet, and recorded instead of run when a test asks.
class KeeperRmnkCsvWindowTest : public VKeeperFrameTest
{
protected:
    void Open(bool record)
    {
        ListTheCopy();
        VKeeperFrameSetup setup = FrameSetup();
        if (record)
        {
            setup.rmnkCsv.convertTables = [this](const std::shared_ptr<VIBDatabase>& database,
                                                 const std::vector<std::wstring>& paths, const VCsvImportUser& user) {
                EXPECT_EQ(database, frame->GetDatabase());
                EXPECT_EQ(user.parent, frame);
                tableRuns.push_back(paths);
                return askCheck;
            };
            setup.rmnkCsv.importWayIds = [this](const std::shared_ptr<VIBDatabase>& database, const std::wstring& path,
                                                const VCsvImportUser&) {
                EXPECT_EQ(database, frame->GetDatabase());
                wayIdRuns.push_back(path);
                return askCheck;
            };
        }
        setup.rmnkCsv.user = [](wxWindow* parent) {
            VCsvImportUser user;
            user.parent = parent;
            user.newProgress = [] { return std::make_unique<VQuietProgress>(); };
            return user;
        };
        OpenFrame(setup);
    }

    std::wstring CsvFile(const std::string& name, const std::string& text) const
    {
        WriteBytes(Path(name), text);
        return Path(name);
    }

    std::wstring WayIds() const
    {
        return SingleText(*copy.Connect(), "select list(vekton_id) from adm_vekton_code");
    }

    VFileChooserRecorder chooser;
    std::vector<std::vector<std::wstring>> tableRuns;
    std::vector<std::wstring> wayIdRuns;
    // What the recorded imports answer: whether the user asked for "Проверить БД".
    bool askCheck = false;
};

} // namespace

TEST_F(KeeperRmnkCsvWindowTest, TheItemsStandInTheToolsMenu)
{
    Open(true);
    for (const auto& [id, label] : {std::pair{TABLES_COMMAND, L"Конвертировать из БД РМН-К (таблицы CSV)"},
                                    std::pair{WAY_IDS_COMMAND, L"Конвертировать из CSV идентификаторы путей ВЕКТОН"}})
    {
        const wxMenuItem* item = frame->GetMenuBar()->FindItem(id);
        ASSERT_NE(item, nullptr) << id;
        EXPECT_EQ(item->GetItemLabelText().ToStdWstring(), label);
    }
}

// Each dialog asks for its files as the command says, and the chosen paths go to the import in
// the dialog's order.
TEST_F(KeeperRmnkCsvWindowTest, TheChosenFilesGoToTheImports)
{
    Open(true);
    chooser.fileLists.push_back(std::vector<std::wstring>{L"/data/б.csv", L"/data/а.csv"});
    Command(TABLES_COMMAND);
    chooser.answers.push_back(VChosenFile{L"/data/ids.csv", 0});
    Command(WAY_IDS_COMMAND);

    EXPECT_EQ(tableRuns, (std::vector<std::vector<std::wstring>>{{L"/data/б.csv", L"/data/а.csv"}}));
    EXPECT_EQ(wayIdRuns, std::vector<std::wstring>{L"/data/ids.csv"});
    ASSERT_EQ(chooser.choices.size(), 2u);
    EXPECT_EQ(chooser.choices[0].message, L"Выберите файлы CSV");
    EXPECT_EQ(chooser.choices[0].fileTypes, L"Файлы CSV (*.csv)|*.csv");
    EXPECT_EQ(chooser.choices[1].message, L"Выберите файл CSV");
    EXPECT_EQ(chooser.choices[1].fileTypes, L"Файл CSV (*.csv)|*.csv");
    EXPECT_EQ(chooser.choices[1].style, wxFD_OPEN | wxFD_FILE_MUST_EXIST);
    EXPECT_EQ(chooser.choices[1].parent, frame);
}

// Cancelled dialogs run no import and leave the frame's transaction as it was.
TEST_F(KeeperRmnkCsvWindowTest, CancelledDialogsChangeNothing)
{
    Open(true);
    const isc_tr_handle handle = frame->GetConnection().GetTransaction()->handle;
    Command(TABLES_COMMAND);
    Command(WAY_IDS_COMMAND);
    EXPECT_EQ(chooser.choices.size(), 2u);
    EXPECT_TRUE(tableRuns.empty());
    EXPECT_TRUE(wayIdRuns.empty());
    EXPECT_EQ(frame->GetConnection().GetTransaction()->handle, handle);
    EXPECT_TRUE(boxes.GetBoxes().empty()) << boxes.Texts();
}

// The frame's pending changes are asked about before any file: Cancel ends the command and keeps
// them.
TEST_F(KeeperRmnkCsvWindowTest, PendingChangesAreAskedAboutFirst)
{
    Open(true);
    ChangeInTheFrame("78");
    boxes.SetAnswer(wxCANCEL);
    Command(TABLES_COMMAND);
    Command(WAY_IDS_COMMAND);
    ASSERT_EQ(boxes.GetBoxes().size(), 2u) << boxes.Texts();
    EXPECT_EQ(boxes.GetBoxes()[0].caption, L"Импорт паспортных данных РМНК (CSV)");
    EXPECT_EQ(boxes.GetBoxes()[0].text, PENDING_CHANGES_QUESTION);
    EXPECT_EQ(boxes.GetBoxes()[1].caption, VEKTON_WAY_IDS_TITLE);
    EXPECT_TRUE(chooser.choices.empty());
    EXPECT_TRUE(frame->GetConnection().HasChanges());
    // Yes saves them, and the import follows.
    boxes.SetAnswer(wxYES);
    chooser.answers.push_back(VChosenFile{L"/data/ids.csv", 0});
    Command(WAY_IDS_COMMAND);
    EXPECT_EQ(RoadsSeenElsewhere("78"), L"1");
    EXPECT_EQ(wayIdRuns, std::vector<std::wstring>{L"/data/ids.csv"});
}

// The real imports on the frame's connection commit their own transactions; the frame keeps one
// that works.
TEST_F(KeeperRmnkCsvWindowTest, TheImportsCommitOnTheFramesConnection)
{
    Open(false);
    chooser.answers.push_back(VChosenFile{
        CsvFile("ids.csv", "Код дороги;Идентификатор главного пути в ВЕКТОН;Код направления;Номер пути\n"
                           "17;V-900;90001;1\n"),
        0});
    Command(WAY_IDS_COMMAND);
    EXPECT_EQ(WayIds(), L"V-900");

    chooser.fileLists.push_back(std::vector<std::wstring>{
        CsvFile("km.csv", "Нестандартные километры\nНаправление: Москва - Тверь (90001);Путь 1\nПЧ-7\n;;11;1100;\n")});
    Command(TABLES_COMMAND);
    EXPECT_EQ(SingleText(*copy.Connect(), "select count(*) from tpl_nst_km where km = 11 and len = 1100"), L"1");
    ASSERT_EQ(boxes.GetBoxes().size(), 2u) << boxes.Texts();
    EXPECT_EQ(boxes.GetBoxes()[1].text, L"Всего занесена 1 запись");

    EXPECT_TRUE(frame->GetConnection().HasOpenTransaction());
    ChangeInTheFrame("79");
    Command(VKeeperMainFrame::ID_SAVE_CHANGES);
    EXPECT_EQ(RoadsSeenElsewhere("79"), L"1");
}

// An import the user ended with a request for "Проверить БД" (after a storage failure) has the
// frame's file validated at once; any other end does not.
TEST_F(KeeperRmnkCsvWindowTest, TheCheckAskedForAfterAnImportIsRun)
{
    Open(true);
    const std::wstring started = L"Начало проверки БД (" + Utf8ToWString(frame->GetDatabase()->GetDatabasePath()) + L")";
    for (const bool asked : {false, true})
    {
        askCheck = asked;
        for (const int command : {TABLES_COMMAND, WAY_IDS_COMMAND})
        {
            if (command == TABLES_COMMAND)
                chooser.fileLists.push_back(std::vector<std::wstring>{L"/data/а.csv"});
            else
                chooser.answers.push_back(VChosenFile{L"/data/ids.csv", 0});
            const std::size_t mark = LogMark();
            Command(command);
            const std::vector<std::wstring> logged = LogTextsSince(mark);
            EXPECT_EQ(LogContains(logged, started), asked) << command;
            EXPECT_EQ(LogContains(logged, L"Проверка БД завершена"), asked) << command;
        }
    }
    EXPECT_EQ(tableRuns.size(), 2u);
    EXPECT_EQ(wayIdRuns.size(), 2u);
    EXPECT_TRUE(frame->GetConnection().IsConnected());
}
