#include "keeper/frame/rmnkimport.h"

#include "keeper/rmnk/rmnkimportdialog.h"
#include "keeper/tests/fixtures/rmnkpackage.h"
#include "keeper/tests/frame/keeperframewindow.h"
#include "keeper/tests/imports/packagefolder.h"
#include "uilib/tests/fixtures/buttonpress.h"
#include "uilib/tests/fixtures/modalguard.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

namespace {

constexpr int IMPORT_COMMAND = 71;

// "Импортировать из БПД РМНК" from the frame's menu over the copy: the folder chooser and the
// dialog's button answered by the test, the run quiet and without the index statistics' reattach.
class KeeperRmnkImportWindowTest : public VKeeperFrameTest
{
protected:
    void SetUp() override
    {
        VKeeperFrameTest::SetUp();
        ListTheCopy();
        VKeeperFrameSetup setup = FrameSetup();
        setup.rmnkImport.chooseFolder = [this](wxWindow*) {
            ++folderChoices;
            return chosenFolder;
        };
        setup.rmnkImport.showDialog = [this](VImportFromBPDRMNK& dialog) {
            ++dialogs;
            return RunModalSteps(dialog, {[&] { ClickWithMouse(*dialog.FindWindow(dialogButton)); }});
        };
        setup.rmnkImport.runUser = [this](wxWindow* parent) {
            VRmnkRunUser user;
            user.parent = parent;
            user.newProgress = [] { return std::make_unique<VQuietProgress>(); };
            user.pollInterval = std::chrono::milliseconds(5);
            if (!realStatistics)
                user.updateIndexStatistics = [this](const std::shared_ptr<VIBDatabase>&) { ++statistics; };
            return user;
        };
        OpenFrame(setup);
        // A road another connection adds: the frame's grid lists it after a reload only.
        copy.Run({"insert into ADM_ROAD (code, name) values ('77', 'Другая')"});
        attachment = *frame->GetDatabase()->GetAttachment();
    }

    // A package of the road with a direction "90002" and its way "1".
    void WritePackage() const
    {
        VRmnkPackage package;
        package.tables = {
            {"UP", "", {{{"up_nom", L"90002"}, {"type", L"Направление"}, {"name", L"Новое направление"}}}},
            {"WAY", "", {{{"up_nom", L"90002"}, {"nom", L"1"}}}},
        };
        WriteRmnkPackage(packageFolder.GetPath(), package);
    }

    // The grid shows a row of the code in its first column.
    bool Lists(const wchar_t* caption, const std::wstring& code) const
    {
        const VDBGrid& grid = Grid(caption);
        for (int row = 0; row < grid.GetNumberRows(); ++row)
            if (grid.GetCellValue(row, 0).ToStdWstring() == code)
                return true;
        return false;
    }
    bool ListsRoad(const std::wstring& code) const { return Lists(L"Дороги", code); }
    std::wstring Committed(const std::string& query) const { return SingleText(*copy.Connect(), query); }

    // The frame stays attached through the same attachment of the same connection.
    void ExpectSameAttachment() const
    {
        EXPECT_TRUE(frame->GetConnection().IsConnected());
        EXPECT_EQ(*frame->GetDatabase()->GetAttachment(), attachment);
    }

    std::wstring chosenFolder;
    int dialogButton = wxID_CANCEL;
    int folderChoices = 0;
    int dialogs = 0;
    int statistics = 0;
    // The index statistics as the program updates them, attaching the connection again.
    bool realStatistics = false;
    isc_db_handle attachment = 0;
    VPackageFolder packageFolder;
};

} // namespace

TEST_F(KeeperRmnkImportWindowTest, TheItemStandsInTheToolsMenu)
{
    const wxMenuItem* item = frame->GetMenuBar()->FindItem(IMPORT_COMMAND);
    ASSERT_NE(item, nullptr);
    EXPECT_EQ(item->GetItemLabelText().ToStdWstring(), L"Импортировать из БПД РМНК");
}

// A cancelled folder choice shows no dialog; a cancelled dialog runs nothing. Either way the frame
// keeps its attachment, its transaction and its grids as they were.
TEST_F(KeeperRmnkImportWindowTest, ACancelledFolderOrDialogChangesNothing)
{
    WritePackage();
    const isc_tr_handle handle = frame->GetConnection().GetTransaction()->handle;
    ASSERT_NE(handle, 0u);

    Command(IMPORT_COMMAND);
    EXPECT_EQ(folderChoices, 1);
    EXPECT_EQ(dialogs, 0);

    chosenFolder = packageFolder.GetPath();
    Command(IMPORT_COMMAND);
    EXPECT_EQ(folderChoices, 2);
    EXPECT_EQ(dialogs, 1);

    ExpectSameAttachment();
    EXPECT_EQ(frame->GetConnection().GetTransaction()->handle, handle);
    EXPECT_FALSE(ListsRoad(L"77"));
    EXPECT_EQ(Committed("select count(*) from adm_direction where code = '90002'"), L"0");
    EXPECT_EQ(Committed("select count(*) from srv_report"), L"0");
    EXPECT_EQ(statistics, 0);
    EXPECT_TRUE(boxes.GetBoxes().empty()) << boxes.Texts();
}

// The frame's pending changes are asked about before anything else: Cancel ends the command with
// the change still pending, Yes commits it and the command goes on.
TEST_F(KeeperRmnkImportWindowTest, PendingChangesAreAskedAboutFirst)
{
    ChangeInTheFrame("78");
    boxes.SetAnswer(wxCANCEL);
    Command(IMPORT_COMMAND);
    ASSERT_EQ(boxes.GetBoxes().size(), 1u) << boxes.Texts();
    EXPECT_EQ(boxes.GetBoxes()[0].caption, RMNK_IMPORT_CAPTION);
    EXPECT_EQ(boxes.GetBoxes()[0].text, PENDING_CHANGES_QUESTION);
    EXPECT_EQ(folderChoices, 0);
    EXPECT_TRUE(frame->GetConnection().HasChanges());
    EXPECT_EQ(RoadsSeenElsewhere("78"), L"0");

    boxes.Clear();
    boxes.SetAnswer(wxYES);
    Command(IMPORT_COMMAND);
    EXPECT_EQ(boxes.GetBoxes().size(), 1u) << boxes.Texts();
    EXPECT_EQ(folderChoices, 1);
    EXPECT_EQ(RoadsSeenElsewhere("78"), L"1");
    ExpectSameAttachment();
}

// A committed import: the package is in the database, the frame has a new transaction on the same
// attachment and its master grids show what others committed.
TEST_F(KeeperRmnkImportWindowTest, ACommittedImportReloadsTheMasterGrids)
{
    WritePackage();
    // The stations of road "17" shown, then a station added by another connection.
    Command(VKeeperMainFrame::ID_STATION_WAYS);
    ASSERT_TRUE(SelectCode(Grid(L"Дороги"), L"17"));
    copy.Run({"insert into ADM_STATION (id, adm_road_id, code, name, enu_station_type_id) "
              "values (9001, 1001, '999', 'Омега', 1)"});
    ASSERT_FALSE(Lists(L"Станции", L"999"));
    chosenFolder = packageFolder.GetPath();
    dialogButton = RMNK_IMPORT_ID;
    Command(IMPORT_COMMAND);

    EXPECT_EQ(dialogs, 1);
    EXPECT_EQ(statistics, 1);
    EXPECT_EQ(Committed("select count(*) from adm_way w join adm_direction d on d.id = w.adm_direction_id "
                        "where d.code = '90002' and w.code = '1'"),
              L"1");
    ASSERT_FALSE(boxes.GetBoxes().empty());
    EXPECT_EQ(boxes.GetBoxes().back().caption, L"Результаты импорта") << boxes.Texts();
    ExpectSameAttachment();
    EXPECT_TRUE(frame->GetConnection().HasOpenTransaction());
    EXPECT_FALSE(frame->GetConnection().HasChanges());
    EXPECT_TRUE(ListsRoad(L"77"));
    EXPECT_TRUE(SelectCode(Grid(L"Направления"), L"90002"));
    EXPECT_TRUE(Lists(L"Станции", L"999"));

    // The frame's new transaction works: a change in it is saved as before.
    ChangeInTheFrame("79");
    Command(VKeeperMainFrame::ID_SAVE_CHANGES);
    EXPECT_EQ(RoadsSeenElsewhere("79"), L"1");
}

// The real index statistics attach the connection again after the import: the frame's
// transaction, ended before the run, is started on the new attachment and works.
TEST_F(KeeperRmnkImportWindowTest, AfterTheStatisticsAttachAgainTheFramesTransactionWorks)
{
    WritePackage();
    chosenFolder = packageFolder.GetPath();
    dialogButton = RMNK_IMPORT_ID;
    realStatistics = true;
    Command(IMPORT_COMMAND);

    EXPECT_EQ(Committed("select count(*) from adm_direction where code = '90002'"), L"1");
    ASSERT_FALSE(boxes.GetBoxes().empty());
    EXPECT_EQ(boxes.GetBoxes().back().caption, L"Результаты импорта") << boxes.Texts();
    EXPECT_EQ(Committed("select count(*) from srv_report where type_bug = 'W'"), L"0");
    EXPECT_TRUE(frame->GetConnection().IsConnected());
    EXPECT_TRUE(frame->GetConnection().HasOpenTransaction());
    EXPECT_TRUE(ListsRoad(L"77"));
    ChangeInTheFrame("79");
    Command(VKeeperMainFrame::ID_SAVE_CHANGES);
    EXPECT_EQ(RoadsSeenElsewhere("79"), L"1");
}

// A package the run refuses (a road the database lacks) is rolled back: the frame keeps its
// attachment, gets a transaction again and does not reload.
TEST_F(KeeperRmnkImportWindowTest, ABrokenImportLeavesTheFrameAttachedWithoutAReload)
{
    VRmnkPackage package;
    package.dor = L"99";
    package.tables = {{"UP", "", {{{"up_nom", L"90002"}, {"type", L"Направление"}, {"name", L"Другое"}}}}};
    WriteRmnkPackage(packageFolder.GetPath(), package);
    chosenFolder = packageFolder.GetPath();
    dialogButton = RMNK_IMPORT_ID;
    Command(IMPORT_COMMAND);

    EXPECT_EQ(Committed("select count(*) from adm_direction where code = '90002'"), L"0");
    ASSERT_FALSE(boxes.GetBoxes().empty());
    EXPECT_EQ(boxes.GetBoxes().back().caption, L"Ошибка") << boxes.Texts();
    ExpectSameAttachment();
    EXPECT_TRUE(frame->GetConnection().HasOpenTransaction());
    EXPECT_FALSE(ListsRoad(L"77"));
    EXPECT_EQ(statistics, 0);
}

// A detached frame says so once, under "Ошибка", and asks for no folder; it stays detached.
TEST_F(KeeperRmnkImportWindowTest, ADetachedFrameSaysSoAndAsksForNothing)
{
    WritePackage();
    chosenFolder = packageFolder.GetPath();
    dialogButton = RMNK_IMPORT_ID;
    frame->GetConnection().Disconnect();
    Command(IMPORT_COMMAND);

    EXPECT_EQ(folderChoices, 0);
    EXPECT_EQ(dialogs, 0);
    ASSERT_EQ(boxes.GetBoxes().size(), 1u) << boxes.Texts();
    EXPECT_EQ(boxes.GetBoxes()[0].caption, L"Ошибка");
    EXPECT_NE(boxes.GetBoxes()[0].text.find(L"Нет соединения с базой данных."), std::wstring::npos) << boxes.Texts();
    EXPECT_FALSE(frame->GetConnection().IsConnected());
    EXPECT_EQ(Committed("select count(*) from adm_direction where code = '90002'"), L"0");
}
