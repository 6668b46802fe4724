#include "report/tests/mainframewindow.h"

#include "report/reportpackages.h"
#include "baselib/text/strlib.h"
#include "uilib/reports/reporttemplatetree.h"

#include <gtest/gtest.h>

#include <wx/aui/auibook.h>
#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/combobox.h>
#include <wx/datectrl.h>
#include <wx/stattext.h>

namespace {

using ReportFrameTest = VReportFrameTest;

const wchar_t* const MAIN_PANES[] = {L"AuiNotebook", L"TrailListCtrl", L"ReportTree", L"ParametersGrid", L"LogText"};
const wchar_t* const STATION_ONLY_PANES[] = {L"StationTree", L"TrailListCtrlStw"};

} // namespace

TEST_F(ReportFrameTest, FirstStartShowsTheMainWaysWithoutTimeLimitOnPageZeroWithTheFreeChoice)
{
    ReportMainFrame& f = OpenFrame();
    EXPECT_EQ(f.GetWayMode(), 0);
    for (const wchar_t* name : MAIN_PANES)
        EXPECT_TRUE(Pane(name).IsShown()) << WStringToUtf8(name);
    for (const wchar_t* name : STATION_ONLY_PANES)
        EXPECT_FALSE(Pane(name).IsShown()) << WStringToUtf8(name);
    EXPECT_FALSE(f.GetTimeLimitBox()->GetValue());
    for (wxWindow* control : std::initializer_list<wxWindow*>{f.GetFromLabel(), f.GetDateFrom(), f.GetToLabel(),
                                                              f.GetDateTo()})
        EXPECT_FALSE(control->IsEnabled());
    EXPECT_EQ(f.GetNotebook()->GetSelection(), 0);
    ASSERT_EQ(f.GetNotebook()->GetPageCount(), 2u);
    EXPECT_EQ(f.GetNotebook()->GetPageText(0).ToStdWstring(), L"Направления и пути");
    EXPECT_EQ(f.GetNotebook()->GetPageText(1).ToStdWstring(), L"Дороги и дистанции");
    EXPECT_EQ(f.GetPackageList()->GetStringSelection().ToStdWstring(), L"Произвольные ведомости");
    EXPECT_FALSE(f.GetDeletePackageButton()->IsEnabled());
    EXPECT_EQ(f.GetTitle().ToStdWstring(), L"Построение отчетных форм");
    // The shipped forms of the main ways, and none of the station ways.
    EXPECT_FALSE(f.GetTemplateTree()->GetGroupItems().empty());
    EXPECT_TRUE(boxes.GetBoxes().empty());
}
