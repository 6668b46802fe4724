/*
 * Drives the speed restriction export dialog through its real window: records are added, rows
 * selected and the export button pressed. The outcome is read back from the record states, the
 * list's cells, the log file in the scratch folder and the requests that a local HTTP server
 * received. Receivers are chosen through the realtime options, which the dialog picks up at each
 * press. Two tests also compare screen areas with stored pictures, so they control focus,
 * selection and pointer first.
 */
#include "live/limexport/limexportdialog.h"

#include "baselib/platform/fspath.h"
#include "baselib/tests/fixtures/filebytes.h"
#include "baselib/tests/fixtures/wxtestapp.h"
#include "calclib/oversteps/basicoverstep.h"
#include "baselib/tests/fixtures/scratchfolder.h"
#include "grlib/tests/fixtures/goldenpicture.h"
#include "live/limexport/limexport.h"
#include "live/limexport/restrictionxml.h"
#include "live/tests/fixtures/limexportfixture.h"
#include "live/tests/fixtures/livegolden.h"
#include "live/windows/livelistctrl.h"
#include "uilib/tests/fixtures/buttonpress.h"
#include "uilib/tests/fixtures/httptestserver.h"
#include "uilib/tests/fixtures/listcontrol.h"
#include "uilib/tests/fixtures/peertestsettings.h"
#include "uilib/tests/fixtures/screenshot.h"
#include "uilib/tests/fixtures/windowwait.h"

#include <gtest/gtest.h>

#include <wx/app.h>
#include <wx/button.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

namespace
{

namespace fs = std::filesystem;

// Code "0" makes the dialog treat the record as accepted; another code, such as "17", counts as a
// refusal, and the description is the same for both.
std::string Answer(const std::string& code)
{
    return "<answer><code>" + code + "</code><description>Нет пути</description></answer>";
}

class LimExportDialogTest : public testing::Test
{
protected:
    void SetUp() override
    {
        SLEDIX_START_WINDOW_TEST();
        dialog = new VLiveLimExportDialog(nullptr);
        // The export log is written into this folder, so it has to be set before a test presses
        // the button.
        dialog->SetFolder(FromFsPath(folder.GetPath()));
    }
    void TearDown() override
    {
        // TearDown also runs when SetUp ended early, so the dialog may still be null and the
        // application missing.
        if (dialog)
            dialog->Destroy();
        if (wxTheApp)
            FlushWindows();
    }

    // Selects exactly the rows, as clicks with Ctrl held do.
    void Select(const std::vector<long>& rows)
    {
        // Each row is set or cleared explicitly, so an earlier selection never remains:
        // Select({1}) after Select({0}) leaves row 1 alone, and an empty list of rows clears
        // everything.
        VLiveListCtrl& list = *dialog->GetList();
        for (long row = 0; row < list.GetItemCount(); ++row)
        {
            const bool selected = std::find(rows.begin(), rows.end(), row) != rows.end();
            list.SetItemState(row, selected ? wxLIST_STATE_SELECTED : 0, wxLIST_STATE_SELECTED);
        }
    }
    // Reads the records and not the cells, so a test can check separately that the state and the
    // shown text agree.
    std::vector<std::int32_t> States() const
    {
        std::vector<std::int32_t> states;
        for (const VLiveLimExportRecord& record : dialog->GetRecords())
            states.push_back(record.state);
        return states;
    }
    std::wstring ServiceAddress() const
    {
        // The port is known only from the running server, so the address is put together at the
        // time of the call.
        return L"http://127.0.0.1:" + std::to_wstring(web.GetPort()) + L"/services/GRK";
    }

    VScratchFolder folder;
    VRealtimeExportOptions options;
    VPeerTestSettings peers;
    VHttpTestServer web;
    // Created in SetUp and released through Destroy; a wx window must not be deleted by a smart
    // pointer here.
    VLiveLimExportDialog* dialog = nullptr;
};

TEST_F(LimExportDialogTest, TheDialogAsItOpens)
{
    EXPECT_EQ(dialog->GetTitle(), L"Экспорт ограничений скорости");
    // The flags are tested one by one, so a failure prints the one that is missing.
    for (const long flag : {wxCAPTION, wxSYSTEM_MENU, wxCLOSE_BOX, wxMINIMIZE_BOX, wxMAXIMIZE_BOX, wxRESIZE_BORDER})
        EXPECT_TRUE(dialog->HasFlag(flag)) << flag;
    auto* button = dynamic_cast<wxButton*>(dialog->FindWindow(VLiveLimExportDialog::ID_EXPORT));
    ASSERT_NE(button, nullptr);
    EXPECT_EQ(button->GetLabel(), L"Экспорт");
    // Pins the number of the command, not just the name of the constant.
    EXPECT_EQ(VLiveLimExportDialog::ID_EXPORT, 501);

    const VLiveListCtrl& list = *dialog->GetList();
    EXPECT_TRUE(list.HasFlag(wxLC_REPORT));
    EXPECT_TRUE(list.HasFlag(wxLC_HRULES));
    EXPECT_TRUE(list.HasFlag(wxLC_VRULES));
    EXPECT_FALSE(list.HasFlag(wxLC_SINGLE_SEL));
    const std::vector<std::pair<std::wstring, int>> columns = {{L"путь", 100},   {L"описание", 400}, {L"время", 200},
                                                               {L"широта", 100}, {L"долгота", 100},  {L"статус", 200}};
    // The loop below indexes the table by column, so a differing count has to stop the test here.
    ASSERT_EQ(list.GetColumnCount(), int(columns.size()));
    for (int column = 0; column < list.GetColumnCount(); ++column)
    {
        wxListItem item;
        // GetColumn fills in just the fields named in the mask; without the width or format bit
        // the checks below would read defaults.
        item.SetMask(wxLIST_MASK_TEXT | wxLIST_MASK_WIDTH | wxLIST_MASK_FORMAT);
        ASSERT_TRUE(list.GetColumn(column, item));
        EXPECT_EQ(item.GetText(), columns[std::size_t(column)].first);
        EXPECT_EQ(item.GetWidth(), columns[std::size_t(column)].second);
        EXPECT_EQ(item.GetAlign(), wxLIST_FORMAT_LEFT);
    }
    // The list's minimum size decides the dialog's; the button sits above it.
    EXPECT_EQ(list.GetMinSize(), wxSize(1150, 750));
    EXPECT_GE(dialog->GetClientSize().GetWidth(), 1150);
    EXPECT_GE(dialog->GetClientSize().GetHeight(), 750 + button->GetSize().GetHeight());
    EXPECT_LT(button->GetPosition().y, list.GetPosition().y);
    EXPECT_TRUE(dialog->GetRecords().empty());
}

// Below the list, at the right, "Закрыть": without a window manager the way to close the dialog
// besides Escape.
TEST_F(LimExportDialogTest, TheCloseButtonStandsBelowTheListAtTheRight)
{
    // Positions and pixels are meaningful once the window has been laid out and painted, hence the
    // wait before measuring.
    dialog->Show();
    ASSERT_TRUE(WaitForPainted(*dialog));
    auto* close = dynamic_cast<wxButton*>(dialog->FindWindow(wxID_CLOSE));
    ASSERT_NE(close, nullptr);
    EXPECT_EQ(close->GetLabel(), L"Закрыть");
    const wxRect list = dialog->GetList()->GetRect();
    const wxRect button = close->GetRect();
    // GetBottom and GetRight of a wxRect name the last pixel inside, so 1 is added before the gap
    // of 5. A list at y 35 with height 750 has its bottom at 784, and the button starts at 790.
    EXPECT_EQ(button.GetTop(), list.GetBottom() + 1 + 5);
    EXPECT_EQ(button.GetRight() + 1 + 5, dialog->GetClientSize().GetWidth());
    EXPECT_EQ(button.GetBottom() + 1 + 5, dialog->GetClientSize().GetHeight());
    // A pointer resting on the button could give it a highlight and change the picture.
    ASSERT_TRUE(MovePointerOffTheWindows());
    // The list's last pixels and the row under it, at the right.
    const wxSize client = dialog->GetClientSize();
    // The area begins 19 pixels above the list's last row of pixels, which takes in 20 rows of the
    // list. Down to the client edge this makes height - bottom + 19 rows.
    const wxRect corner(dialog->ClientToScreen(wxPoint(client.GetWidth() - 200, list.GetBottom() - 19)),
                        wxSize(200, client.GetHeight() - list.GetBottom() + 19));
    EXPECT_TRUE(MatchesGolden(GrabScreenWhenStill(corner), LiveGolden("limexportdialog_close.png"), TEXT_PICTURE));
}

TEST_F(LimExportDialogTest, EachRecordIsARowInTheOrderAdded)
{
    VLiveLimExportRecord second = MakeLimExportRecord(2, L"2");
    // Without known coordinates the cells still show zeros with six decimals instead of staying
    // empty.
    second.latitude = second.longitude = 0;
    second.latitudeSet = second.longitudeSet = false;
    // Makes the two creation times differ by a second, so swapped rows would show in the time
    // column.
    second.created.second = 10;
    dialog->AddRecord(MakeLimExportRecord(1));
    dialog->AddRecord(second);

    const VLiveListCtrl& list = *dialog->GetList();
    const std::wstring description = second.overstep->GetDescription();
    EXPECT_FALSE(description.empty());
    // The way cell joins the direction code and the way name with a hyphen.
    EXPECT_EQ(ColumnTexts(list, 0), (std::vector<std::wstring>{L"12345-1", L"12345-2"}));
    EXPECT_EQ(ColumnTexts(list, 1), (std::vector<std::wstring>{description, description}));
    EXPECT_EQ(ColumnTexts(list, 2), (std::vector<std::wstring>{L"2024-03-05 07:08:09", L"2024-03-05 07:08:10"}));
    EXPECT_EQ(ColumnTexts(list, 3), (std::vector<std::wstring>{L"55.750000", L"0.000000"}));
    EXPECT_EQ(ColumnTexts(list, 4), (std::vector<std::wstring>{L"37.617000", L"0.000000"}));
    EXPECT_EQ(ColumnTexts(list, 5), (std::vector<std::wstring>{L"Не экспортировалось", L"Не экспортировалось"}));
    ASSERT_EQ(dialog->GetRecords().size(), 2u);
    EXPECT_EQ(dialog->GetRecords()[1].number, 2u);
}

TEST_F(LimExportDialogTest, AnEmptySelectionOrAnEmptyListDoesNothing)
{
    // The first press meets an empty list, the second a list whose row is not selected. Neither
    // may change a state or even create the log file.
    Press(*dialog, VLiveLimExportDialog::ID_EXPORT);
    dialog->AddRecord(MakeLimExportRecord(1));
    Press(*dialog, VLiveLimExportDialog::ID_EXPORT);
    EXPECT_EQ(States(), (std::vector<std::int32_t>{LIM_EXPORT_NEW}));
    EXPECT_EQ(ColumnTexts(*dialog->GetList(), 5), (std::vector<std::wstring>{L"Не экспортировалось"}));
    EXPECT_FALSE(fs::exists(folder / "export.log"));
}

TEST_F(LimExportDialogTest, ANewRideEmptiesTheListAndKeepsTheFiles)
{
    const VLiveLimExportRecord record = MakeLimExportRecord(1);
    dialog->AddRecord(record);
    // The dialog does not store the copies when a record is added, so the test writes them itself
    // to see whether Clear leaves them alone.
    StoreRestrictionRecord(record, FromFsPath(folder.GetPath()));
    Select({0});
    Press(*dialog, VLiveLimExportDialog::ID_EXPORT);
    // No receiver is set in this test, so the press ends as disabled, but it does create the
    // export log checked below.
    EXPECT_EQ(States(), (std::vector<std::int32_t>{LIM_EXPORT_DISABLED}));

    dialog->Clear();
    EXPECT_TRUE(dialog->GetRecords().empty());
    EXPECT_EQ(dialog->GetList()->GetItemCount(), 0);
    EXPECT_TRUE(fs::is_regular_file(folder / "export.log"));
    // The iterator stands on the first entry of the folder, which is the copy stored above.
    EXPECT_EQ(fs::directory_iterator(folder / "Ограничения (XML)" / "Для FTP")->path().filename(),
              ToFsPath(MakeCleanKmXmlFileName(record)));
}

TEST_F(LimExportDialogTest, EachPressShowsTheOutcomeOfTheSelectedRows)
{
    for (std::uint64_t number = 1; number <= 3; ++number)
        dialog->AddRecord(MakeLimExportRecord(number, std::to_wstring(number)));
    dialog->Show();
    ASSERT_TRUE(WaitForPainted(*dialog));

    // Taken by the service.
    web.SetAnswer("/services/GRK", HttpAnswer(200, Answer("0")));
    options.Set(L"REALTIME_HTTP_ADDRESS", ServiceAddress());
    // Three presses follow, each on another row and with other receivers; the states of the
    // earlier rows must survive the later presses.
    Select({0});
    Press(*dialog, VLiveLimExportDialog::ID_EXPORT);
    // Refused by the service, and no FTP server where the settings point.
    web.SetAnswer("/services/GRK", HttpAnswer(200, Answer("17")));
    // Nobody listens on the free port, so after the refusal by the service the FTP attempt fails
    // as well and the row ends as failed.
    peers.Set([](VPeerSettings& settings) { settings.ftpPort = FreeLocalPort(); });
    options.Set(L"REALTIME_FTP_ADDRESS", L"127.0.0.1");
    options.Set(L"REALTIME_FTP_USER", L"grk");
    options.Set(L"REALTIME_FTP_PASSWORD", L"secret");
    options.Set(L"REALTIME_FTP_DIRECTORY", L"GRK");
    Select({1});
    Press(*dialog, VLiveLimExportDialog::ID_EXPORT);
    // No receiver at all.
    options.Set(L"REALTIME_HTTP_ADDRESS", L"");
    options.Set(L"REALTIME_FTP_DIRECTORY", L"");
    // With both the service address and the FTP folder empty there is nowhere to send to, which
    // gives the disabled state and not a failure.
    Select({2});
    Press(*dialog, VLiveLimExportDialog::ID_EXPORT);

    EXPECT_EQ(States(), (std::vector<std::int32_t>{LIM_EXPORT_WEB_DONE, LIM_EXPORT_FAILED, LIM_EXPORT_DISABLED}));
    EXPECT_EQ(ColumnTexts(*dialog->GetList(), 5),
              (std::vector<std::wstring>{L"Экспортировано (web)", L"Сбой", L"Загрузка отключена"}));
    // The first two presses reach the service. The second asks again even though the FTP settings
    // are there, and the third sends nothing.
    EXPECT_EQ(web.GetRequests().size(), 2u);
    const auto lines = ReadLogFileLines(folder / "export.log");
    // The line of 58 hyphens closes a record in the log, so three exported rows leave three of
    // them.
    EXPECT_EQ(std::count(lines.begin(), lines.end(), std::pair<int, std::wstring>{LOG_LEVEL_DEBUG, std::wstring(58, L'-')}),
              3);
    // No row selected, the focus on the button of the active dialog and the pointer over it: the
    // list draws neither a selected nor a current row, nor one under the pointer.
    Select({});
    wxWindow& button = *dialog->FindWindow(VLiveLimExportDialog::ID_EXPORT);
    ASSERT_TRUE(FocusInActiveWindow(button));
    ASSERT_TRUE(MovePointerTo(button.GetScreenRect().GetPosition() + wxSize(5, 5)));
    const VLiveListCtrl& list = *dialog->GetList();
    ASSERT_EQ(list.GetSelectedItemCount(), 0);
    // The strip takes the header and the top rows at the full minimum width, enough for the three
    // state texts.
    EXPECT_TRUE(MatchesGolden(GrabScreenWhenStill(wxRect(list.GetScreenPosition(), wxSize(1150, 90))),
                              LiveGolden("limexportdialog_states.png"), TEXT_PICTURE));
}

TEST_F(LimExportDialogTest, ExportingARowAgainChangesOnlyItsStateCell)
{
    dialog->AddRecord(MakeLimExportRecord(1));
    dialog->AddRecord(MakeLimExportRecord(2, L"2"));
    const VLiveListCtrl& list = *dialog->GetList();
    // The first five columns are remembered before the export and compared cell by cell after it.
    std::vector<std::vector<std::wstring>> before;
    for (int column = 0; column < VLiveLimExportDialog::COLUMN_STATE; ++column)
        before.push_back(ColumnTexts(list, column));

    web.SetAnswer("/services/GRK", HttpAnswer(200, Answer("0")));
    options.Set(L"REALTIME_HTTP_ADDRESS", ServiceAddress());
    // The second press works on a record that is already delivered; it is sent again, which gives
    // two requests. The row is selected afresh for each press.
    for (int press = 0; press < 2; ++press)
    {
        Select({1});
        Press(*dialog, VLiveLimExportDialog::ID_EXPORT);
    }
    EXPECT_EQ(web.GetRequests().size(), 2u);
    EXPECT_EQ(ColumnTexts(list, 5), (std::vector<std::wstring>{L"Не экспортировалось", L"Экспортировано (web)"}));
    for (int column = 0; column < VLiveLimExportDialog::COLUMN_STATE; ++column)
        EXPECT_EQ(ColumnTexts(list, column), before[std::size_t(column)]) << column;
}

} // namespace
