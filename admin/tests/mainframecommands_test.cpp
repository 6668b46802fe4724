#include "admin/tests/mainframewindow.h"

#include "t6flib/files/programfolders.h"

namespace {

using AdminFrameCommandsTest = VAdminFrameTest;

} // namespace

TEST_F(AdminFrameCommandsTest, AboutShowsTheProgramsTitle)
{
    OpenFrame();
    Command(7);
    ASSERT_EQ(boxes.GetBoxes().size(), 1u);
    EXPECT_EQ(boxes.GetBoxes()[0].caption, L"О программе");
    EXPECT_EQ(boxes.GetBoxes()[0].text.rfind(L"Программа Следикс", 0), 0u);
    EXPECT_EQ(boxes.GetBoxes()[0].style & wxICON_INFORMATION, wxICON_INFORMATION);
}

TEST_F(AdminFrameCommandsTest, ShowWorkFolderOpensTheRootOfTheUsersFolders)
{
    OpenFrame();
    Command(3);
    EXPECT_EQ(openedFolders, (std::vector<std::wstring>{VProgramFolders::Instance().GetRootFolder().GetPath()}));
}

TEST_F(AdminFrameCommandsTest, PaneTogglesShowAndHideTheLogAndTheViewsDatabaseList)
{
    VAdminMainFrame& f = OpenFrame();
    wxAuiManager& panes = f.GetPaneManager();
    Command(11);
    EXPECT_TRUE(panes.GetPane(L"LogText").IsShown());
    Command(11);
    EXPECT_FALSE(panes.GetPane(L"LogText").IsShown());
    Command(12);
    EXPECT_FALSE(panes.GetPane(L"TrailListCtrl").IsShown());
    Command(4);
    Command(12);
    EXPECT_FALSE(panes.GetPane(L"StTrailListCtrl").IsShown());
    EXPECT_FALSE(panes.GetPane(L"TrailListCtrl").IsShown());
    Command(12);
    EXPECT_TRUE(panes.GetPane(L"StTrailListCtrl").IsShown());
}
