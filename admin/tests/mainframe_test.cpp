#include "admin/tests/mainframewindow.h"

#include "uilib/tripfiles/listctrl.h"

#include <wx/checkbox.h>
#include <wx/combobox.h>
#include <wx/datectrl.h>

namespace {

using AdminMainFrameTest = VAdminFrameTest;

} // namespace

TEST_F(AdminMainFrameTest, FirstStartShowsTheMainWaysInTheNormalLayoutWithoutTimeLimitOrLog)
{
    VAdminMainFrame& f = OpenFrame();
    EXPECT_EQ(f.GetViewMode(), 0);
    EXPECT_EQ(f.GetLayout(), 0);
    EXPECT_FALSE(f.GetTimeLimitBox()->GetValue());
    EXPECT_FALSE(f.GetDateFrom()->IsShown());
    EXPECT_FALSE(f.GetDateTo()->IsShown());
    EXPECT_TRUE(f.GetDateFrom()->GetValue().IsSameDate(wxDateTime::Today()));
    EXPECT_TRUE(f.GetDateTo()->GetValue().IsSameDate(wxDateTime::Today()));
    EXPECT_EQ(f.GetRoadBox()->GetValue().ToStdWstring(), L"Все дороги");
    EXPECT_EQ(VLog::Instance().GetLevel(), LOG_LEVEL_INFO);
    EXPECT_FALSE(f.GetPaneManager().GetPane(L"LogText").IsShown());
    EXPECT_TRUE(f.GetPaneManager().GetPane(L"FileListCtrl").IsShown());
    EXPECT_FALSE(f.GetPaneManager().GetPane(L"StationListCtrl").IsShown());
    CloseFrame();
    EXPECT_NE(ReadConfig(".admin").find("CurPerspective=0"), std::string::npos);
}
