#include "uilib/imageview/avikondialog.h"

#include "baselib/tests/fixtures/wxtestapp.h"
#include "calclib/dataset/dataset.h"
#include "calclib/parameters/parametercodes.h"
#include "calclib/tests/fixtures/avikonpeer.h"
#include "baselib/tests/fixtures/scratchfolder.h"
#include "calclib/tests/fixtures/situationfixture.h"
#include "uilib/tests/fixtures/screenshot.h"

#include <gtest/gtest.h>

#include <wx/button.h>
#include <wx/listctrl.h>
#include <wx/mstream.h>
#include <wx/textctrl.h>
#include <wx/timer.h>

#include <chrono>
#include <cstdlib>
#include <optional>
#include <regex>
#include <string>
#include <vector>

namespace {

using namespace std::chrono_literals;

// A camera picture as the image server sends it: a JPEG of 64 × 48 pixels.
std::string Jpeg()
{
    wxImage image(64, 48);
    image.SetRGB(wxRect(0, 0, 64, 48), 200, 40, 40);
    wxMemoryOutputStream stream;
    image.SaveFile(stream, wxBITMAP_TYPE_JPEG);
    std::string bytes(stream.GetSize(), '\0');
    stream.CopyTo(bytes.data(), bytes.size());
    return bytes;
}

class AvikonDialogTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        SLEDIX_START_WINDOW_TEST();
        if (!wxImage::FindHandler(wxBITMAP_TYPE_JPEG))
            wxImage::AddHandler(new wxJPEGHandler);
        dataSet = VAvikonTrip::Open((folder / "avikon.t6f").wstring(), VAvikonTrip::Spec());
    }

    void TearDown() override
    {
        if (dialog)
            dialog->Destroy();
        FlushWindows();
    }

    void Serve(VAvikonPeerScript script)
    {
        const std::string jpeg = Jpeg();
        script.begin = VAvikonTrip::BEGIN;
        script.end = VAvikonTrip::END;
        script.picture = [jpeg](std::uint32_t) { return jpeg; };
        peer.emplace(std::move(script));
        port.emplace(L"AVIKON_SERVER_PORT", std::to_wstring(peer->GetPort()));
    }

    void Open()
    {
        dialog = new VAvikonDialog(nullptr, dataSet, 300ms);
        dialog->Show();
        WaitForPainted(*dialog);
    }

    static void Click(wxWindow& dialog, int id)
    {
        wxWindow* button = dialog.FindWindow(id);
        ASSERT_NE(button, nullptr);
        wxCommandEvent click(wxEVT_BUTTON, id);
        click.SetEventObject(button);
        button->GetEventHandler()->ProcessEvent(click);
    }

    bool Enabled(int id) const { return dialog->FindWindow(id)->IsEnabled(); }

    // Each row's three columns.
    std::vector<std::vector<std::wstring>> Rows() const
    {
        std::vector<std::vector<std::wstring>> rows;
        wxListCtrl* list = dialog->GetMessageList();
        for (long i = 0; i < list->GetItemCount(); ++i)
            rows.push_back({list->GetItemText(i, 0).ToStdWstring(), list->GetItemText(i, 1).ToStdWstring(),
                            list->GetItemText(i, 2).ToStdWstring()});
        return rows;
    }

    // The frames of the pictures of cameras 1 and 2 in their order.
    std::vector<std::int32_t> CameraFrames()
    {
        const VPictureList& list = dataSet->GetPictureList(RA_PICTURES);
        std::vector<std::int32_t> frames;
        for (std::size_t i = 0; i < list.GetCount(); ++i)
            if (list.GetItem(i).GetType() == 1 || list.GetItem(i).GetType() == 2)
                frames.push_back(list.GetItem(i).frameIndex);
        return frames;
    }

    // The trip's pictures of cameras 1 and 2 from before.
    const std::vector<std::int32_t> old{3, 6};

    VScratchFolder folder;
    boost::shared_ptr<VDataSet> dataSet;
    VScopedCalcOption address{L"AVIKON_SERVER_ADDRESS", L"127.0.0.1"};
    std::optional<VAvikonTestPeer> peer;
    std::optional<VScopedCalcOption> port;
    VAvikonDialog* dialog = nullptr;
};

TEST_F(AvikonDialogTest, TheDialogNamesItsTripAndServer)
{
    Serve({});
    Open();
    EXPECT_EQ(dialog->GetTitle(), std::wstring(L"AVIKON: avikon.t6f [GUID: ") + VAvikonTrip::SESSION + L"]");
    auto* server = dynamic_cast<wxTextCtrl*>(dialog->GetChildren()[0]);
    ASSERT_NE(server, nullptr);
    EXPECT_EQ(server->GetValue(), L"127.0.0.1:" + std::to_wstring(peer->GetPort()));
    EXPECT_FALSE(server->IsEnabled());
    EXPECT_FALSE(dialog->GetDownloadText()->IsEnabled());
    EXPECT_EQ(server->GetSize().x, 1130);
    EXPECT_EQ(dialog->GetDownloadText()->GetSize().x, 500);
    EXPECT_EQ(dialog->GetMessageList()->GetSize(), wxSize(1230, 640));
    EXPECT_TRUE(dialog->FindWindow(VAvikonDialog::ID_LOAD_IMAGES)->IsEnabled());
    EXPECT_TRUE(dialog->FindWindow(wxID_OK)->IsEnabled());
    EXPECT_EQ(dialog->FindWindow(VAvikonDialog::ID_LOAD_IMAGES)->GetLabel(), L"Загрузить изображения");
    EXPECT_EQ(dialog->FindWindow(wxID_OK)->GetLabel(), L"Сохранить");
    wxListCtrl* list = dialog->GetMessageList();
    ASSERT_EQ(list->GetColumnCount(), 3);
    const wchar_t* titles[] = {L"Время", L"Статус", L"Сообщение"};
    const int widths[] = {200, 100, 900};
    for (int i = 0; i < 3; ++i)
    {
        wxListItem column;
        column.SetMask(wxLIST_MASK_TEXT);
        list->GetColumn(i, column);
        EXPECT_EQ(column.GetText(), titles[i]);
        EXPECT_EQ(list->GetColumnWidth(i), widths[i]);
    }
    EXPECT_TRUE(peer->Requests().empty());
}

// The button runs the whole download: the rows with their time and status, the end text, and
// the pictures in the trip; "Сохранить" then ends the dialog with the OK id.
TEST_F(AvikonDialogTest, TheLoadButtonRunsTheDownloadAndSaveEndsWithOk)
{
    Serve({});
    Open();
    Click(*dialog, VAvikonDialog::ID_LOAD_IMAGES);
    const std::vector<std::vector<std::wstring>> rows = Rows();
    ASSERT_EQ(rows.size(), 7u);
    const std::wregex time(L"\\d{4}-\\d{2}-\\d{2} \\d{2}:\\d{2}:\\d{2}\\.\\d{3}");
    for (const auto& row : rows)
    {
        EXPECT_TRUE(std::regex_match(row[0], time));
        EXPECT_EQ(row[1], L"");
    }
    EXPECT_EQ(rows[3][2], L"Границы сессии: 10 - 20");
    EXPECT_EQ(rows[6][2], L"Всего выгружено изображений: 4");
    EXPECT_EQ(dialog->GetDownloadText()->GetValue(), L"Операция завершена");
    EXPECT_TRUE(Enabled(wxID_OK));
    EXPECT_TRUE(Enabled(VAvikonDialog::ID_LOAD_IMAGES));
    EXPECT_TRUE(dataSet->IsChanged(RA_PICTURES));
    EXPECT_EQ(CameraFrames(), (std::vector<std::int32_t>{5, 12, 5, 9}));

    // The rows as the screen shows them: dark text on the light list, in the rows only.
    dialog->Raise();
    const VTestPicture screen = GrabPainted(*dialog->GetMessageList());
    auto darkIn = [&screen](int top, int bottom) {
        int dark = 0;
        for (int y = top; y < bottom && y < screen.GetHeight(); ++y)
            for (int x = 0; x < screen.GetWidth(); ++x)
            {
                const std::uint32_t rgb = screen.At(x, y);
                dark += ((rgb >> 16) & 0xff) + ((rgb >> 8) & 0xff) + (rgb & 0xff) < 200;
            }
        return dark;
    };
    EXPECT_GT(darkIn(30, 200), 500);
    EXPECT_LT(darkIn(400, 600), 50);

    dialog->Destroy();
    dialog = nullptr;
    VAvikonDialog modal(nullptr, dataSet, 300ms);
    wxTimer timer;
    timer.Bind(wxEVT_TIMER, [&](wxTimerEvent&) {
        if (!modal.IsModal())
            return;
        timer.Stop();
        Click(modal, wxID_OK);
    });
    timer.Start(30);
    EXPECT_EQ(modal.ShowModal(), wxID_OK);
}

// A failure from the session on leaves only the close box: "Сохранить" stays disabled, the
// error row says why, and the trip keeps its pictures.
TEST_F(AvikonDialogTest, AFailureInTheMiddleLeavesSaveDisabled)
{
    VAvikonPeerScript script;
    script.failCommand = "GFRM";
    script.failAt = 2;
    Serve(script);
    Open();
    Click(*dialog, VAvikonDialog::ID_LOAD_IMAGES);
    const std::vector<std::vector<std::wstring>> rows = Rows();
    ASSERT_FALSE(rows.empty());
    EXPECT_EQ(rows.back()[1], L"Ошибка");
    EXPECT_EQ(rows.back()[2], L"GFRM Answer: Сервер вернул ошибку DATA_NOT_FOUND (-6)");
    EXPECT_FALSE(Enabled(wxID_OK));
    EXPECT_TRUE(Enabled(VAvikonDialog::ID_LOAD_IMAGES));
    EXPECT_FALSE(dataSet->IsChanged(RA_PICTURES));
    EXPECT_EQ(CameraFrames(), old);

    // A refused connection comes before: "Сохранить" stays as it was.
    dialog->Destroy();
    dialog = nullptr;
    port.emplace(L"AVIKON_SERVER_PORT", std::to_wstring(VTestPeer::ClosedPort()));
    Open();
    Click(*dialog, VAvikonDialog::ID_LOAD_IMAGES);
    ASSERT_EQ(Rows().size(), 2u);
    EXPECT_EQ(Rows()[1][1], L"Ошибка");
    EXPECT_TRUE(Enabled(wxID_OK));
}

// A server that stops answering ends the run by the client's bound, and the window handled its
// events (timer ticks, repaints) all the while.
TEST_F(AvikonDialogTest, ASilentServerEndsTheRunWhileTheWindowStaysAlive)
{
    VAvikonPeerScript script;
    script.failCommand = "FMRK";
    script.failAt = 1;
    script.failCode = std::nullopt;
    Serve(script);
    Open();
    int ticks = 0;
    int paints = 0;
    wxTimer timer;
    timer.Bind(wxEVT_TIMER, [&](wxTimerEvent&) {
        ++ticks;
        dialog->GetMessageList()->Refresh();
    });
    dialog->GetMessageList()->Bind(wxEVT_PAINT, [&](wxPaintEvent& event) {
        ++paints;
        event.Skip();
    });
    bool buttonsDisabled = true;
    timer.Bind(wxEVT_TIMER, [&](wxTimerEvent& event) {
        buttonsDisabled = buttonsDisabled && !Enabled(wxID_OK) && !Enabled(VAvikonDialog::ID_LOAD_IMAGES);
        event.Skip();
    });
    timer.Start(20);
    const auto start = std::chrono::steady_clock::now();
    Click(*dialog, VAvikonDialog::ID_LOAD_IMAGES);
    const auto took = std::chrono::steady_clock::now() - start;
    const int ticksDuringRun = ticks;
    const int paintsDuringRun = paints;
    timer.Stop();
    // At least the client's bound; no upper bound on a loaded machine: a run that the bound did
    // not end would wait for the silent server for ever.
    EXPECT_GE(took, 290ms);
    EXPECT_EQ(Rows().back()[2], L"FMRK Answer: Ошибка ввода/вывода. Connection timed out");
    // The 300 ms wait alone holds some 15 ticks of 20 ms.
    EXPECT_GE(ticksDuringRun, 5);
    EXPECT_GE(paintsDuringRun, 3);
    // Neither a second run nor "Сохранить" could be started meanwhile.
    EXPECT_TRUE(buttonsDisabled);
    EXPECT_FALSE(Enabled(wxID_OK));
    EXPECT_EQ(CameraFrames(), old);
}

// Closing while a run goes on stops it at the next gap; the dialog then ends with the cancel id
// and the trip is as it was. Without a run the close box ends it at once.
TEST_F(AvikonDialogTest, ClosingDuringARunStopsItFirst)
{
    Serve({});
    VAvikonDialog modal(nullptr, dataSet, 300ms);
    // The dialog is closed as the run shows its first row, a point inside the run.
    bool closedWhileRunning = false;
    bool closed = false;
    modal.GetMessageList()->Bind(wxEVT_LIST_INSERT_ITEM, [&](wxListEvent& event) {
        event.Skip();
        if (closed)
            return;
        closed = true;
        closedWhileRunning = modal.IsRunning();
        modal.Close();
    });
    wxTimer start;
    start.Bind(wxEVT_TIMER, [&](wxTimerEvent&) {
        if (!modal.IsModal())
            return;
        start.Stop();
        Click(modal, VAvikonDialog::ID_LOAD_IMAGES);
    });
    start.Start(30);
    EXPECT_EQ(modal.ShowModal(), wxID_CANCEL);
    EXPECT_TRUE(closedWhileRunning);
    const long last = modal.GetMessageList()->GetItemCount() - 1;
    EXPECT_EQ(modal.GetMessageList()->GetItemText(last, 2), L"Загрузка прервана");
    EXPECT_EQ(CameraFrames(), old);
    EXPECT_FALSE(dataSet->IsChanged(RA_PICTURES));

    VAvikonDialog idle(nullptr, dataSet, 300ms);
    wxTimer box;
    box.Bind(wxEVT_TIMER, [&](wxTimerEvent&) {
        if (!idle.IsModal())
            return;
        box.Stop();
        idle.Close();
    });
    box.Start(30);
    EXPECT_EQ(idle.ShowModal(), wxID_CANCEL);
}

} // namespace
