/*
 * Drives the report frame as a user would and checks its panes, lists and settings across starts.
 * A test that needs settings writes the files before it opens the frame, then sends commands or
 * events, and reads the files back after the close, when the frame has written them. The log is
 * one object for the whole process, so tests that look for records remember the record count
 * beforehand and search from there.
 */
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

#include <string>
#include <vector>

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
    // The element type is spelled out because the labels and the date controls are of different
    // classes, for which a braced list deduces no common type.
    for (wxWindow* control : std::initializer_list<wxWindow*>{f.GetFromLabel(), f.GetDateFrom(), f.GetToLabel(),
                                                              f.GetDateTo()})
        EXPECT_FALSE(control->IsEnabled());
    EXPECT_EQ(f.GetNotebook()->GetSelection(), 0);
    ASSERT_EQ(f.GetNotebook()->GetPageCount(), 4u);
    EXPECT_EQ(f.GetNotebook()->GetPageText(0).ToStdWstring(), L"Направления и пути");
    EXPECT_EQ(f.GetNotebook()->GetPageText(1).ToStdWstring(), L"Дороги и дистанции");
    EXPECT_EQ(f.GetNotebook()->GetPageText(2).ToStdWstring(), L"Ремонты");
    EXPECT_EQ(f.GetNotebook()->GetPageText(3).ToStdWstring(), L"Маршруты");
    EXPECT_EQ(f.GetPackageList()->GetStringSelection().ToStdWstring(), L"Произвольные ведомости");
    EXPECT_FALSE(f.GetDeletePackageButton()->IsEnabled());
    EXPECT_TRUE(f.GetSavePackageButton()->IsEnabled());
    EXPECT_EQ(f.GetTitle().ToStdWstring(), L"Построение отчетных форм");
    // The shipped forms of the main ways, and none of the station ways.
    EXPECT_FALSE(f.GetTemplateTree()->GetGroupItems().empty());
    EXPECT_TRUE(boxes.GetBoxes().empty());
}

TEST_F(ReportFrameTest, TheLogBeginsWithTheProgramTheComputerTheServerAndTheClient)
{
    const std::size_t first = VLog::Instance().GetRecordCount();
    OpenFrame();
    const VLog& log = VLog::Instance();
    std::vector<VLogRecord> records;
    // Starts at the later of the two indexes: records from before this frame are left out, and
    // none below the first index of the log is asked for.
    for (std::size_t i = std::max(first, log.GetFirstRecordIndex()); i < log.GetRecordCount(); ++i)
        records.push_back(log.GetRecord(i));
    const std::vector<std::wstring> starts = {L"Начало работы (Отчетные формы: ", L"Компьютер: ",
                                              L"Локальный сервер: ", L"Клиент: "};
    ASSERT_GE(records.size(), starts.size());
    for (std::size_t i = 0; i < starts.size(); ++i)
    {
        // rfind from position 0 can match only at 0, which makes this a starts-with test; the rest
        // of each line is left open.
        EXPECT_EQ(records[i].GetText().rfind(starts[i], 0), 0u) << WStringToUtf8(records[i].GetText());
        EXPECT_EQ(records[i].GetLevel(), LOG_LEVEL_INFO);
    }
}

TEST_F(ReportFrameTest, TheWindowStateOfTheFirstFrameComesBackInTheSecond)
{
    std::wstring stationLayout;
    std::wstring checked;
    {
        ReportMainFrame& f = OpenFrame();
        // The two dates are stored as 02.03.2025 and 03.04.2025. Both would also be valid with the
        // day first, as 2 March and 3 April, so a mix-up of the order raises no error and shows
        // only in the comparison of the dates below.
        f.GetDateFrom()->SetValue(wxDateTime(3, wxDateTime::Feb, 2025));
        f.GetDateTo()->SetValue(wxDateTime(4, wxDateTime::Mar, 2025));
        f.GetTimeLimitBox()->SetValue(true);
        // SetValue on a checkbox sends no event, so the click is sent by hand; the frame enables
        // the dates in response.
        wxCommandEvent tick(wxEVT_CHECKBOX, ReportMainFrame::ID_TIME_LIMIT);
        tick.SetInt(1);
        tick.SetEventObject(f.GetTimeLimitBox());
        f.GetTimeLimitBox()->GetEventHandler()->ProcessEvent(tick);
        EXPECT_TRUE(f.GetDateFrom()->IsEnabled());
        // The log hidden in the station ways only, so that the two layouts differ.
        Command(34);
        // 34 switches to the station ways, 16 hides the log pane there, and 33 returns to the main
        // ways.
        Command(16);
        ASSERT_EQ(f.GetWayMode(), 1);
        ASSERT_FALSE(Pane(L"LogText").IsShown());
        // Taken while the station ways are shown; the second frame must hold the same text
        // although it starts in the main ways.
        stationLayout = f.GetPaneManager().SavePerspective().ToStdWstring();
        Command(33);
        ASSERT_TRUE(Pane(L"LogText").IsShown());
        // A form ticked in the main ways.
        VReportTemplateTree& tree = *f.GetTemplateTree();
        const std::vector<wxTreeItemId> groups = tree.GetGroupItems();
        ASSERT_FALSE(groups.empty());
        const std::vector<wxTreeItemId> forms = tree.GetReportItems(groups.front());
        ASSERT_FALSE(forms.empty());
        tree.SetChecked(forms.front(), true);
        checked = tree.GetCheckedText().ToStdWstring();
        CloseFrame();
    }
    // The added line break lets the first line be found like the others. Each setting is searched
    // as a whole line, since "Checked=1" alone would also be found in "Checked=10".
    const std::string report = "\n" + ReadConfig(".report");
    // The level the frame set from the missing "log_debug" is the information level.
    for (const char* line : {"DateFrom=02.03.2025", "DateTo=03.04.2025", "Checked=1", "CurPerspective=0",
                             "SelectedPage=0", "log_debug=0", "show_no_trails=1"})
        EXPECT_NE(report.find(std::string("\n") + line + "\n"), std::string::npos) << line << "\n" << report;

    ReportMainFrame& f = OpenFrame();
    EXPECT_EQ(f.GetWayMode(), 0);
    EXPECT_TRUE(f.GetTimeLimitBox()->GetValue());
    EXPECT_TRUE(f.GetDateFrom()->IsEnabled());
    EXPECT_TRUE(f.GetDateTo()->IsEnabled());
    EXPECT_TRUE(f.GetDateFrom()->GetValue().IsSameDate(wxDateTime(3, wxDateTime::Feb, 2025)));
    // "03.04.2025" is the 4th of March: the month comes first.
    EXPECT_TRUE(f.GetDateTo()->GetValue().IsSameDate(wxDateTime(4, wxDateTime::Mar, 2025)));
    EXPECT_EQ(f.GetStationPerspective(), stationLayout);
    // Equal texts are not enough: the switches show that each mode applies its own layout, with
    // the log hidden in one and shown in the other.
    Command(34);
    EXPECT_FALSE(Pane(L"LogText").IsShown());
    Command(33);
    EXPECT_TRUE(Pane(L"LogText").IsShown());
}

TEST_F(ReportFrameTest, EverySwitchOfTheWayModeClearsTheTicksAndReselectsTheFreeChoice)
{
    // Two packages and the free choice make the three entries of the list; the name stands before
    // the bar.
    WriteConfig(".report", "Package1=Акт|x;y;\nPackage2=Баланс|\n");
    ReportMainFrame& f = OpenFrame();
    ASSERT_EQ(f.GetPackageList()->GetCount(), 3u);
    // The frame starts in mode 0, so this makes each of the two switches twice, the second time
    // from a state the earlier ones left.
    for (int mode : {1, 0, 1, 0})
    {
        SCOPED_TRACE(mode);
        VReportTemplateTree& tree = *f.GetTemplateTree();
        const std::vector<wxTreeItemId> groups = tree.GetGroupItems();
        if (!groups.empty() && !tree.GetReportItems(groups.front()).empty())
            tree.SetChecked(tree.GetReportItems(groups.front()).front(), true);
        f.GetPackageList()->SetSelection(2);
        // Selecting an entry from code sends no event, so the choice of the last package is sent
        // by hand.
        wxCommandEvent chosen(wxEVT_COMBOBOX, ReportMainFrame::ID_PACKAGE_LIST);
        chosen.SetInt(2);
        chosen.SetEventObject(f.GetPackageList());
        f.GetPackageList()->GetEventHandler()->ProcessEvent(chosen);
        // Fatal, because the disabled button after the switch would prove nothing unless the
        // package had really been chosen here.
        ASSERT_TRUE(f.GetDeletePackageButton()->IsEnabled());

        Command(mode == 1 ? 34 : 33);
        EXPECT_EQ(f.GetWayMode(), mode);
        EXPECT_EQ(f.GetPackageList()->GetSelection(), 0);
        EXPECT_FALSE(f.GetDeletePackageButton()->IsEnabled());
        EXPECT_FALSE(f.GetTemplateTree()->HasCheckedTemplates());
        EXPECT_EQ(Pane(L"AuiNotebook").IsShown(), mode == 0);
        EXPECT_EQ(Pane(L"TrailListCtrl").IsShown(), mode == 0);
        EXPECT_EQ(Pane(L"StationTree").IsShown(), mode == 1);
        EXPECT_EQ(Pane(L"TrailListCtrlStw").IsShown(), mode == 1);
    }
}

TEST_F(ReportFrameTest, AWayModeOtherThanTheTwoLeavesEveryPaneShownAndWritesNoLayout)
{
    WriteConfig(".report", "CurPerspective=5\nMainWaysPerspective=\nStWaysPerspective=\n");
    ReportMainFrame& f = OpenFrame();
    // The unknown 5 becomes -1, for which no pane is hidden and no form is offered.
    EXPECT_EQ(f.GetWayMode(), -1);
    for (const wchar_t* name : {L"AuiNotebook", L"StationTree", L"TrailListCtrl", L"TrailListCtrlStw", L"ReportTree",
                                L"ParametersGrid", L"LogText"})
        EXPECT_TRUE(Pane(name).IsShown()) << WStringToUtf8(name);
    EXPECT_TRUE(f.GetTemplateTree()->GetGroupItems().empty());
    CloseFrame();
    // Written anew without the two layout keys, so that their absence after the close shows that
    // the frame did not add them. The first run could not show this, as its file already held
    // them.
    WriteConfig(".report", "CurPerspective=5\n");
    OpenFrame();
    CloseFrame();
    const std::string report = ReadConfig(".report");
    EXPECT_NE(report.find("CurPerspective=5"), std::string::npos) << report;
    EXPECT_EQ(report.find("MainWaysPerspective"), std::string::npos) << report;
    EXPECT_EQ(report.find("StWaysPerspective"), std::string::npos) << report;
}

TEST_F(ReportFrameTest, DamagedSettingsStartTheFrameWithALogLineAndTheDefaults)
{
    // Two fields: no description of a database.
    WriteConfig(".databases", "Database=Проба;сервер\n");
    // A page and a mode that are no numbers and a date with month 31 stand beside a valid
    // Checked=1, which must still take effect.
    WriteConfig(".report", "SelectedPage=abc\nDateFrom=31.31.2025\nChecked=1\nCurPerspective=x\n");
    const std::size_t first = VLog::Instance().GetRecordCount();
    ReportMainFrame& f = OpenFrame();
    EXPECT_EQ(f.GetTitle().ToStdWstring(), L"Построение отчетных форм");
    EXPECT_EQ(f.GetNotebook()->GetSelection(), 0);
    EXPECT_EQ(f.GetWayMode(), 0);
    EXPECT_TRUE(f.GetDateFrom()->GetValue().IsSameDate(wxDateTime::Today()));
    EXPECT_TRUE(f.GetTimeLimitBox()->GetValue());
    bool database = false;
    bool date = false;
    bool mode = false;
    const VLog& log = VLog::Instance();
    for (std::size_t i = std::max(first, log.GetFirstRecordIndex()); i < log.GetRecordCount(); ++i)
    {
        const std::wstring text = log.GetRecord(i).GetText();
        // The damaged value is searched for, not the wording around it. A flag stays set once its
        // record was met, so the order of the records does not matter.
        database = database || text.find(L"Проба;сервер") != std::wstring::npos;
        date = date || text.find(L"DateFrom: 31.31.2025") != std::wstring::npos;
        mode = mode || text.find(L"CurPerspective: x") != std::wstring::npos;
    }
    EXPECT_TRUE(database);
    EXPECT_TRUE(date);
    EXPECT_TRUE(mode);
    EXPECT_TRUE(boxes.GetBoxes().empty()) << boxes.Texts();
}

// Without a database the remembered selection is not applied, and it is kept at close for the
// next start instead of the empty selection of this run; the page the user chose is written.
TEST_F(ReportFrameTest, WithoutADatabaseTheSelectionKeysAreNotAppliedAndKeptAtClose)
{
    const std::vector<std::string> remembered = {
        "SelectedPackage=Акт", "SelectedDirectionWay=24100/1", "SelectedRoadDistantion=Дорога",
        "SelectedReportTemplate=main/Отступления", "CheckedTemplates=main/oversteps.xml",
        "SelectedRepair=7", "SelectedRoute=Маршрут"};
    // The package "Акт" exists, so the free choice staying selected below shows that the
    // remembered package was not applied, rather than not found.
    std::string settings = "SelectedPage=2\nPackage1=Акт|\n";
    for (const std::string& line : remembered)
        settings += line + "\n";
    WriteConfig(".report", settings);
    ReportMainFrame& f = OpenFrame();
    EXPECT_EQ(f.GetNotebook()->GetSelection(), 0);
    EXPECT_EQ(f.GetPackageList()->GetSelection(), 0);
    // Page 1 is neither the stored 2 nor the 0 of the start, so finding it in the file proves that
    // the current page was written.
    f.GetNotebook()->SetSelection(1);
    CloseFrame();
    const std::string report = "\n" + ReadConfig(".report");
    EXPECT_NE(report.find("\nSelectedPage=1\n"), std::string::npos) << report;
    for (const std::string& line : remembered)
        EXPECT_NE(report.find("\n" + line + "\n"), std::string::npos) << line << "\n" << report;
}

TEST_F(ReportFrameTest, AFailedWriteAtCloseIsLoggedAsAnError)
{
    OpenFrame();
    // A folder where ".report" goes: the file cannot be replaced.
    std::filesystem::create_directories(folder / "config/.report");
    // Counted after the start, so that records of the opening cannot satisfy the search.
    const std::size_t first = VLog::Instance().GetRecordCount();
    CloseFrame();
    bool logged = false;
    const VLog& log = VLog::Instance();
    for (std::size_t i = std::max(first, log.GetFirstRecordIndex()); i < log.GetRecordCount(); ++i)
    {
        const VLogRecord record = log.GetRecord(i);
        logged = logged || (record.GetLevel() == LOG_LEVEL_ERROR &&
                            record.GetText().find(L".report") != std::wstring::npos);
    }
    EXPECT_TRUE(logged);
    // The failed write must leave in place what stood there.
    EXPECT_TRUE(std::filesystem::is_directory(folder / "config/.report"));
}

TEST_F(ReportFrameTest, TheDebugLevelOfTheSettingsIsSetAtStartAndKeptAtClose)
{
    // The log outlives each frame, so the second round also shows that the level is lowered again
    // after the debug level of the first.
    for (const char* value : {"1", "0"})
    {
        SCOPED_TRACE(value);
        // show_no_trails=0 differs from the 1 that is written when the key is missing, so it shows
        // that the setting is really read.
        WriteConfig(".report", std::string("log_debug=") + value + "\nshow_no_trails=0\n");
        ReportMainFrame& f = OpenFrame();
        EXPECT_EQ(VLog::Instance().GetLevel(), value[0] == '1' ? LOG_LEVEL_DEBUG : LOG_LEVEL_INFO);
        EXPECT_FALSE(f.GetShowNoTrails());
        CloseFrame();
        const std::string report = "\n" + ReadConfig(".report");
        EXPECT_NE(report.find(std::string("\nlog_debug=") + value + "\n"), std::string::npos) << report;
        EXPECT_NE(report.find("\nshow_no_trails=0\n"), std::string::npos) << report;
    }
}

TEST_F(ReportFrameTest, TheUpdateCheckStartsOnceWhenTheFrameIsFirstShown)
{
    VReportFrameSetup setup = FrameSetup();
    int started = 0;
    // The frame calls this function to start the check, so a counter is enough to see how often it
    // does.
    setup.startUpdateCheck = [&] { ++started; };
    ReportMainFrame& f = OpenFrame(setup);
    EXPECT_EQ(started, 1);
    // Showing the frame again must not start a second check, which would raise the count to 2.
    f.Hide();
    f.Show();
    FlushWindows();
    EXPECT_EQ(started, 1);
}
