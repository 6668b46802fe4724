#include "keeper/frame/rmnkconversion.h"

#include "calclib/trips/tripprogress.h"
#include "keeper/imports/rmnkconversiondialogs.h"
#include "keeper/tests/fixtures/rmnktableexport.h"
#include "keeper/tests/frame/keeperframewindow.h"
#include "keeper/tests/imports/packagefolder.h"
#include "uilib/tests/fixtures/buttonpress.h"
#include "uilib/tests/fixtures/modalguard.h"
#include "uilib/tests/fixtures/windowwait.h"

#include <gtest/gtest.h>

#include <wx/combobox.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace {

constexpr int CONVERT_COMMAND = 67;
constexpr int CONVERT_TABLES_COMMAND = 66;
const wchar_t ROAD[] = L"17 - Тестовая железная дорога";

// "Конвертировать административную структуру из БД РМН-К (таблицы XML)" from the frame's menu over
// the copy: the folder chooser and the dialog answered by the test (road "17"), the run quiet.
class KeeperRmnkConversionWindowTest : public VKeeperFrameTest
{
protected:
    void SetUp() override
    {
        VKeeperFrameTest::SetUp();
        ListTheCopy();
        VKeeperFrameSetup setup = FrameSetup();
        setup.rmnkConversion.chooseFolder = [this](wxWindow*) {
            ++folderChoices;
            return chosenFolder;
        };
        setup.rmnkConversion.showAdminSectionsDialog = [this](VConvertAdminSectionsFromRMNKDialog& dialog) {
            ++dialogs;
            return RunModalSteps(dialog, {[&] {
                                     dialog.GetRoadBox()->SetStringSelection(ROAD);
                                     ClickWithMouse(*dialog.FindWindow(dialogButton));
                                 }});
        };
        // The real dialog call, with a click on the button when the dialog is expected.
        setup.rmnkConversion.showTablesDialog = [this](VConvertFromRMNKToTORV6Dialog& dialog) {
            std::vector<VModalStep> steps;
            if (tablesButton != 0)
                steps.push_back({L"Загрузка БД РМН-К в ТОРВ-6", [this](wxDialog& shown) {
                                     ++tablesDialogs;
                                     WaitForPainted(shown);
                                     ClickWithMouse(*shown.FindWindow(tablesButton));
                                 }});
            RunShownModalSteps(steps, [&] { tablesResult = ShowRmnkTablesDialog(dialog); });
            return tablesResult;
        };
        setup.rmnkConversion.runUser = [](wxWindow* parent) {
            VRmnkConversionUser user;
            user.parent = parent;
            user.newProgress = [] { return std::make_unique<VQuietProgress>(); };
            return user;
        };
        OpenFrame(setup);
        // A road another connection adds: the frame's grid lists it after a reload only.
        copy.Run({"insert into ADM_ROAD (code, name) values ('77', 'Другая')"});
    }

    // The main way "90001 - 1" and a new ПЧУ "6" of distance "7"; without the units export when
    // asked.
    void WriteExports(bool units = true) const
    {
        WriteRmnkTableExport(exportFolder.GetPath(), "kv_putgl.xml",
                             {RmnkPutglRow(L"100", L"90001", L"1", L"Главный", L"Тестовое")});
        if (units)
            WriteRmnkTableExport(exportFolder.GetPath(), "kv_podr.xml",
                                 {{{"H_ID_TYPE", L"1"}, {"NPCH", L"7"}, {"MEX", L"6"}, {"FIO_PODR", L"Новый Н.Н."}}});
    }

    bool ListsRoad(const std::wstring& code) const
    {
        const VDBGrid& grid = Grid(L"Дороги");
        for (int row = 0; row < grid.GetNumberRows(); ++row)
            if (grid.GetCellValue(row, 0).ToStdWstring() == code)
                return true;
        return false;
    }
    std::wstring NewPchus() const
    {
        return SingleText(*copy.Connect(), "select count(*) from adm_pchu where code = '6'");
    }

    // The equalising devices of the fixture way as another attachment sees them.
    std::wstring Joints() const
    {
        return SingleText(*copy.Connect(), "select list(id || ':' || start_m, ' ') from (select id, start_m from "
                                           "apr_cham_joint where apr_cham_joint_period_id = 2001 order by id)");
    }

    std::wstring chosenFolder;
    int dialogButton = wxID_CANCEL;
    // The button of the tables dialog; 0 when the dialog is not expected.
    int tablesButton = 0;
    int tablesDialogs = 0;
    int tablesResult = 0;
    int folderChoices = 0;
    int dialogs = 0;
    VPackageFolder exportFolder;
};

} // namespace

TEST_F(KeeperRmnkConversionWindowTest, TheItemsStandInTheToolsMenu)
{
    for (const auto& [command, label] :
         {std::pair(CONVERT_COMMAND, L"Конвертировать административную структуру из БД РМН-К (таблицы XML)"),
          std::pair(CONVERT_TABLES_COMMAND, L"Конвертировать из БД РМН-К (таблицы XML)")})
    {
        const wxMenuItem* item = frame->GetMenuBar()->FindItem(command);
        ASSERT_NE(item, nullptr) << command;
        EXPECT_EQ(item->GetItemLabelText().ToStdWstring(), label);
    }
}

// A cancelled folder choice shows no dialog; a cancelled dialog runs nothing. Either way the frame
// keeps its transaction and its grids as they were.
TEST_F(KeeperRmnkConversionWindowTest, ACancelledFolderOrDialogChangesNothing)
{
    WriteExports();
    const isc_tr_handle handle = frame->GetConnection().GetTransaction()->handle;
    ASSERT_NE(handle, 0u);

    Command(CONVERT_COMMAND);
    EXPECT_EQ(folderChoices, 1);
    EXPECT_EQ(dialogs, 0);

    chosenFolder = exportFolder.GetPath();
    Command(CONVERT_COMMAND);
    EXPECT_EQ(folderChoices, 2);
    EXPECT_EQ(dialogs, 1);

    EXPECT_EQ(frame->GetConnection().GetTransaction()->handle, handle);
    EXPECT_FALSE(ListsRoad(L"77"));
    EXPECT_EQ(NewPchus(), L"0");
    EXPECT_TRUE(boxes.GetBoxes().empty()) << boxes.Texts();
}

// The frame's pending changes are asked about before anything else: Cancel ends the command.
TEST_F(KeeperRmnkConversionWindowTest, PendingChangesAreAskedAboutFirst)
{
    ChangeInTheFrame("78");
    boxes.SetAnswer(wxCANCEL);
    Command(CONVERT_COMMAND);
    ASSERT_EQ(boxes.GetBoxes().size(), 1u) << boxes.Texts();
    EXPECT_EQ(boxes.GetBoxes()[0].caption, RMNK_CONVERSION_CAPTION);
    EXPECT_EQ(boxes.GetBoxes()[0].text, PENDING_CHANGES_QUESTION);
    EXPECT_EQ(folderChoices, 0);
    EXPECT_TRUE(frame->GetConnection().HasChanges());
}

// A committed run: the new unit is in the database, the frame has a transaction again and its
// master grids show what others committed; a broken one (no units export) reloads nothing.
TEST_F(KeeperRmnkConversionWindowTest, ACommittedRunReloadsTheMasterGridsAndABrokenOneDoesNot)
{
    WriteExports(false);
    chosenFolder = exportFolder.GetPath();
    dialogButton = wxID_OK;
    Command(CONVERT_COMMAND);
    ASSERT_EQ(boxes.GetBoxes().size(), 1u) << boxes.Texts();
    EXPECT_EQ(boxes.GetBoxes()[0].caption, L"Ошибка");
    EXPECT_FALSE(ListsRoad(L"77"));
    EXPECT_TRUE(frame->GetConnection().HasOpenTransaction());

    boxes.Clear();
    WriteExports();
    Command(CONVERT_COMMAND);
    EXPECT_EQ(dialogs, 2);
    EXPECT_EQ(NewPchus(), L"1");
    ASSERT_EQ(boxes.GetBoxes().size(), 1u) << boxes.Texts();
    EXPECT_TRUE(boxes.GetBoxes()[0].text.starts_with(L"Конвертация выполнена")) << boxes.Texts();
    EXPECT_TRUE(frame->GetConnection().HasOpenTransaction());
    EXPECT_FALSE(frame->GetConnection().HasChanges());
    EXPECT_TRUE(ListsRoad(L"77"));

    // The frame's new transaction works: a change in it is saved as before.
    ChangeInTheFrame("79");
    Command(VKeeperMainFrame::ID_SAVE_CHANGES);
    EXPECT_EQ(RoadsSeenElsewhere("79"), L"1");
}

// A folder without "kv_putgl.xml" offers no direction: the message, and no dialog.
TEST_F(KeeperRmnkConversionWindowTest, TablesOfAFolderWithoutMainWaysShowTheMessageAndNoDialog)
{
    WriteRmnkTableExport(exportFolder.GetPath(), "kv_ups.xml",
                         {{{"PUTGL_ID", L"100"}, {"KMN", L"10"}, {"MN", L"1"}, {"KMK", L"10"}, {"MK", L"9"}}});
    chosenFolder = exportFolder.GetPath();
    const std::wstring joints = Joints();
    Command(CONVERT_TABLES_COMMAND);
    EXPECT_EQ(folderChoices, 1);
    EXPECT_EQ(tablesDialogs, 0);
    // A dialog shown would have been ended by the guard, not cancelled.
    EXPECT_EQ(tablesResult, wxID_CANCEL);
    ASSERT_EQ(boxes.GetBoxes().size(), 1u) << boxes.Texts();
    EXPECT_EQ(boxes.GetBoxes()[0].caption, L"Ошибка");
    EXPECT_EQ(boxes.GetBoxes()[0].text, L"В выбранной папке нет XML файлов с корректными данными.");
    EXPECT_EQ(Joints(), joints);
}

// A cancelled dialog runs nothing and leaves the frame its transaction; OK runs the conversion
// in a transaction of its own, and the master grids show what others committed.
TEST_F(KeeperRmnkConversionWindowTest, TablesAreConvertedOnOkAndACancelledDialogChangesNothing)
{
    WriteExports(false);
    WriteRmnkTableExport(exportFolder.GetPath(), "kv_ups.xml",
                         {{{"PUTGL_ID", L"100"}, {"KMN", L"10"}, {"MN", L"301"}, {"KMK", L"10"}, {"MK", L"311"}}});
    chosenFolder = exportFolder.GetPath();
    const std::wstring joints = Joints();
    ASSERT_EQ(joints, L"2001:301 2002:305 2003:1 2004:495");
    const isc_tr_handle handle = frame->GetConnection().GetTransaction()->handle;

    tablesButton = wxID_CANCEL;
    Command(CONVERT_TABLES_COMMAND);
    EXPECT_EQ(tablesDialogs, 1);
    EXPECT_EQ(Joints(), joints);
    EXPECT_EQ(frame->GetConnection().GetTransaction()->handle, handle);
    EXPECT_FALSE(ListsRoad(L"77"));
    EXPECT_TRUE(boxes.GetBoxes().empty()) << boxes.Texts();

    tablesButton = wxID_OK;
    Command(CONVERT_TABLES_COMMAND);
    EXPECT_EQ(tablesDialogs, 2);
    EXPECT_EQ(Joints(), L"2001:301");
    ASSERT_EQ(boxes.GetBoxes().size(), 1u) << boxes.Texts();
    const std::wstring& done = boxes.GetBoxes()[0].text;
    EXPECT_TRUE(done.starts_with(L"Конвертация выполнена\n")) << boxes.Texts();
    EXPECT_NE(done.find(L"\n90001 - 1, APR_CHAM_JOINT: оставлено 1, удалено 3, добавлено 0"), std::wstring::npos)
        << boxes.Texts();
    EXPECT_TRUE(frame->GetConnection().HasOpenTransaction());
    EXPECT_FALSE(frame->GetConnection().HasChanges());
    EXPECT_TRUE(ListsRoad(L"77"));
}
