#include "keeper/frame/rmnkconversion.h"

#include "calclib/trips/tripprogress.h"
#include "keeper/imports/rmnkconversiondialogs.h"
#include "keeper/tests/fixtures/rmnktableexport.h"
#include "keeper/tests/frame/keeperframewindow.h"
#include "keeper/tests/imports/packagefolder.h"
#include "uilib/tests/fixtures/buttonpress.h"
#include "uilib/tests/fixtures/modalguard.h"

#include <gtest/gtest.h>

#include <wx/combobox.h>

#include <memory>
#include <string>

namespace {

constexpr int CONVERT_COMMAND = 67;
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

    std::wstring chosenFolder;
    int dialogButton = wxID_CANCEL;
    int folderChoices = 0;
    int dialogs = 0;
    VPackageFolder exportFolder;
};

} // namespace

TEST_F(KeeperRmnkConversionWindowTest, TheItemStandsInTheToolsMenu)
{
    const wxMenuItem* item = frame->GetMenuBar()->FindItem(CONVERT_COMMAND);
    ASSERT_NE(item, nullptr);
    EXPECT_EQ(item->GetItemLabelText().ToStdWstring(),
              L"Конвертировать административную структуру из БД РМН-К (таблицы XML)");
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
