#include "keeper/frame/vektoncompare.h"

#include "keeper/imports/vektoncomparator.h"
#include "keeper/imports/vektoncomparedialog.h"
#include "keeper/tests/fixtures/vektonpackage.h"
#include "keeper/tests/frame/keeperframewindow.h"
#include "keeper/tests/imports/packagefolder.h"
#include "keeper/tests/imports/previewpage.h"
#include "uilib/tests/fixtures/buttonpress.h"
#include "uilib/tests/fixtures/modalguard.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

constexpr int COMPARE_COMMAND = 70;

// "Сравнить БД ТОРВ-6 с БПД ВЕКТОН" from the frame's menu over the copy: the folder chooser and
// the dialog's button answered by the test; the comparison the real one unless a test records it.
class KeeperVektonCompareWindowTest : public VKeeperFrameTest
{
protected:
    void SetUp() override
    {
        VKeeperFrameTest::SetUp();
        ListTheCopy();
        VKeeperFrameSetup setup = FrameSetup();
        setup.vektonCompare.chooseFolder = [this](wxWindow*) {
            ++folderChoices;
            return chosenFolder;
        };
        setup.vektonCompare.showDialog = [this](VCompareVEKTONDialog& dialog) {
            ++dialogs;
            return RunModalSteps(dialog, {[&] { Press(dialog, dialogButton); }});
        };
        if (recordRuns)
            setup.vektonCompare.runComparison = [this](VCompareVEKTONDialog&) { ++runs; };
        OpenFrame(setup);
        // A road another connection adds: the frame's grid lists it after a reload only.
        copy.Run({"insert into ADM_ROAD (code, name) values ('77', 'Другая')"});
        attachment = *frame->GetDatabase()->GetAttachment();
        transaction = frame->GetConnection().GetTransaction()->handle;
    }

    bool ListsRoad(const std::wstring& code) const
    {
        const VDBGrid& grid = Grid(L"Дороги");
        for (int row = 0; row < grid.GetNumberRows(); ++row)
            if (grid.GetCellValue(row, 0).ToStdWstring() == code)
                return true;
        return false;
    }

    // The frame keeps its attachment, its transaction and the change waiting in it.
    void ExpectFrameUntouched() const
    {
        EXPECT_TRUE(frame->GetConnection().IsConnected());
        EXPECT_EQ(*frame->GetDatabase()->GetAttachment(), attachment);
        EXPECT_EQ(frame->GetConnection().GetTransaction()->handle, transaction);
        EXPECT_TRUE(frame->GetConnection().HasChanges());
        EXPECT_EQ(RoadsSeenElsewhere("78"), L"0");
    }

    bool recordRuns = true;
    std::wstring chosenFolder;
    int dialogButton = wxID_CANCEL;
    int folderChoices = 0;
    int dialogs = 0;
    int runs = 0;
    isc_db_handle attachment = 0;
    isc_tr_handle transaction = 0;
    VPackageFolder packageFolder;
};

// The real comparison from the menu.
class KeeperVektonCompareRunWindowTest : public KeeperVektonCompareWindowTest
{
protected:
    void SetUp() override
    {
        recordRuns = false;
        KeeperVektonCompareWindowTest::SetUp();
    }
};

} // namespace

TEST_F(KeeperVektonCompareWindowTest, TheItemStandsInTheToolsMenu)
{
    const wxMenuItem* item = frame->GetMenuBar()->FindItem(COMPARE_COMMAND);
    ASSERT_NE(item, nullptr);
    EXPECT_EQ(item->GetItemLabelText().ToStdWstring(), L"Сравнить БД ТОРВ-6 с БПД ВЕКТОН");
}

// A cancelled folder choice shows no dialog and a cancelled dialog compares nothing; the frame
// is not asked about its pending change, keeps it and reloads nothing.
TEST_F(KeeperVektonCompareWindowTest, ACancelledFolderOrDialogDoesNothing)
{
    ChangeInTheFrame("78");
    transaction = frame->GetConnection().GetTransaction()->handle;
    Command(COMPARE_COMMAND);
    EXPECT_EQ(folderChoices, 1);
    EXPECT_EQ(dialogs, 0);

    chosenFolder = packageFolder.GetPath();
    Command(COMPARE_COMMAND);
    EXPECT_EQ(folderChoices, 2);
    EXPECT_EQ(dialogs, 1);
    EXPECT_EQ(runs, 0);

    ExpectFrameUntouched();
    EXPECT_FALSE(ListsRoad(L"77"));
    EXPECT_TRUE(boxes.GetBoxes().empty()) << boxes.Texts();
}

TEST_F(KeeperVektonCompareWindowTest, AfterAComparisonTheMasterGridsReload)
{
    ChangeInTheFrame("78");
    transaction = frame->GetConnection().GetTransaction()->handle;
    chosenFolder = packageFolder.GetPath();
    dialogButton = wxID_OK;
    Command(COMPARE_COMMAND);
    EXPECT_EQ(dialogs, 1);
    EXPECT_EQ(runs, 1);
    EXPECT_TRUE(ListsRoad(L"77"));
    ExpectFrameUntouched();
    EXPECT_TRUE(boxes.GetBoxes().empty()) << boxes.Texts();
}

// The package lacks the kilometre 12 of way "90001-1": the preview shows it as the database's
// only, and the frame works on as before.
TEST_F(KeeperVektonCompareRunWindowTest, TheComparisonShowsTheDifferencesOfThePackage)
{
    const auto km = [](const wchar_t* way, const wchar_t* number, const wchar_t* end, const wchar_t* length) {
        return VVektonPackageRow{{"SITEID", L"17"}, {"UP_NOM", L"90001"}, {"PUT_NOM", way}, {"KM", number},
                                 {"BEGIN_M", L"1"}, {"END_M", end},       {"LENGTH", length}};
    };
    VVektonPackageTable table;
    table.table = "KM";
    table.rows = {km(L"1", L"13", L"901", L"900"), km(L"3", L"12", L"1200", L"1199"), km(L"3", L"13", L"901", L"900")};
    VVektonPackageBuilder(packageFolder.GetPath()).Write(table);
    chosenFolder = packageFolder.GetPath();
    dialogButton = wxID_OK;
    std::wstring shown;
    RunShownModalSteps({{L"Результат сравнения",
                         [&](wxDialog& preview) {
                             shown = ShownText(preview, L"Сравнение БД ТОРВ-6 с БПД ВЕКТОН");
                             preview.EndModal(wxID_CANCEL);
                         }}},
                       [&] { Command(COMPARE_COMMAND); });
    EXPECT_NE(shown.find(L"90001-1"), std::wstring::npos) << WStringToUtf8(shown);
    EXPECT_NE(shown.find(L"Только в БД ТОРВ-6"), std::wstring::npos) << WStringToUtf8(shown);
    EXPECT_EQ(shown.find(L"90001-3"), std::wstring::npos) << WStringToUtf8(shown);
    EXPECT_TRUE(ListsRoad(L"77"));
    EXPECT_EQ(*frame->GetDatabase()->GetAttachment(), attachment);
    EXPECT_TRUE(boxes.GetBoxes().empty()) << boxes.Texts();
}
