// The gap list on the screen: paired rows and their cells, the gap still waiting written at a
// restart and at the end of the ride, clearing for a new ride, scrolling to new rows, and the
// two gap cameras' pictures of an activated row from camera peers of the test.

#include "live/windows/livezazorlist.h"

#include "baselib/helpers/imagehandlers.h"
#include "baselib/log/log.h"
#include "baselib/tests/fixtures/wxtestapp.h"
#include "calclib/imagesource/imagesourcezazor.h"
#include "calclib/tests/fixtures/debuglogcapture.h"
#include "calclib/tests/fixtures/jpegsamples.h"
#include "calclib/tests/fixtures/situationfixture.h"
#include "calclib/tests/fixtures/testpeer.h"
#include "grlib/tests/fixtures/goldenpicture.h"
#include "live/tests/fixtures/livegolden.h"
#include "live/tests/fixtures/liverecords.h"
#include "uilib/imageview/dualimageviewdialog.h"
#include "uilib/imageview/framecanvas.h"
#include "uilib/imageview/imagepanel.h"
#include "uilib/tests/fixtures/listcontrol.h"
#include "uilib/tests/fixtures/messageboxrecorder.h"
#include "uilib/tests/fixtures/modalguard.h"
#include "uilib/tests/fixtures/screenshot.h"

#include <gtest/gtest.h>

#include <wx/app.h>
#include <wx/frame.h>
#include <wx/mstream.h>
#include <wx/panel.h>
#include <wx/sizer.h>
#include <wx/textctrl.h>
#include <wx/uiaction.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace {

constexpr int PICTURE_WIDTH = 240;
constexpr int PICTURE_HEIGHT = 60;

// The JPEG picture a camera peer sends: one colour, so that each side shows whose it is.
std::string CameraPicture(std::uint8_t red, std::uint8_t blue)
{
    const std::vector<std::uint8_t> bytes =
        MakeJpeg8(PICTURE_WIDTH, PICTURE_HEIGHT, 3, [=](int, int, int c) -> std::uint8_t {
            return c == 0 ? red : c == 2 ? blue : 0;
        });
    return std::string(bytes.begin(), bytes.end());
}

VTestPeer::VAnswer Answering(const std::string& picture)
{
    return [picture](const std::string&) { return VTestPeer::VReply{PictureAnswer(picture)}; };
}

wxImage Decode(const std::string& bytes)
{
    wxMemoryInputStream stream(bytes.data(), bytes.size());
    return wxImage(stream, wxBITMAP_TYPE_JPEG);
}

// The rows of a list, cell by cell.
std::vector<std::vector<std::wstring>> Cells(const wxListCtrl& list)
{
    std::vector<std::vector<std::wstring>> rows(static_cast<std::size_t>(list.GetItemCount()));
    for (int column = 0; column < list.GetColumnCount(); ++column)
    {
        const std::vector<std::wstring> texts = ColumnTexts(list, column);
        for (std::size_t row = 0; row < texts.size(); ++row)
            rows[row].push_back(texts[row]);
    }
    return rows;
}

const std::vector<std::wstring> SEPARATOR(6, L"-----");

// The list in a panel of a frame, as the main frame holds it; the left camera red, the right one
// blue, each at a peer of its own with shifts of its own.
class LiveZazorListWindowTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        SLEDIX_START_WINDOW_TEST();
        RegisterJpegPngHandlers();
        frame = new wxFrame(nullptr, wxID_ANY, L"Зазоры", wxPoint(0, 0), wxSize(540, 190));
        auto* panel = new wxPanel(frame);
        list = new VLiveZazorList(panel, 132);
        other = new wxTextCtrl(panel, wxID_ANY);
        auto* sizer = new wxBoxSizer(wxVERTICAL);
        sizer->Add(list, 1, wxEXPAND);
        sizer->Add(other, 0, wxEXPAND);
        panel->SetSizer(sizer);
        frame->Show();
        frame->Layout();
        WaitForPainted(*list);
    }

    void TearDown() override
    {
        if (frame)
            frame->Destroy();
        if (wxTheApp)
            FlushWindows();
    }

    void Select(long row)
    {
        list->SetItemState(row, wxLIST_STATE_SELECTED | wxLIST_STATE_FOCUSED,
                           wxLIST_STATE_SELECTED | wxLIST_STATE_FOCUSED);
    }

    // Activation as the list reports Enter or a double click on the row.
    void Activate(long row)
    {
        wxListEvent event(wxEVT_LIST_ITEM_ACTIVATED, list->GetId());
        event.SetEventObject(list);
        event.m_itemIndex = row;
        list->GetEventHandler()->ProcessEvent(event);
    }

    // Activates the selected row and runs the check in the two-camera view of the title, which
    // it then closes; the view must open.
    void InView(const std::wstring& title, const std::function<void(VDualImageViewDialog&)>& check,
                const std::function<void()>& activate)
    {
        RunShownModalSteps({{title,
                             [&](wxDialog& dialog) {
                                 auto* view = dynamic_cast<VDualImageViewDialog*>(&dialog);
                                 EXPECT_NE(view, nullptr);
                                 if (view)
                                     check(*view);
                                 dialog.EndModal(wxID_OK);
                             }}},
                           activate);
    }

    // The joint before a restart and the one after it.
    void AddTwoJointsAroundASeparator()
    {
        list->AddGap(MakeLiveGap(-1, 4.6f, 1000.0, VWayCoord(12, 345.6f), 7000));
        list->AddGap(MakeLiveGap(1, 3.2f, 1000.4, VWayCoord(12, 346.0f), 7000));
        list->AddSeparator();
        list->AddGap(MakeLiveGap(1, 2.7f, 1500.0, VWayCoord(12, 845.6f), 7500));
        list->AddGap(MakeLiveGap(-1, 6.4f, 1500.3, VWayCoord(12, 845.9f), 7500));
        ASSERT_EQ(list->GetItemCount(), 3);
    }

    std::string leftPicture = CameraPicture(230, 0);
    std::string rightPicture = CameraPicture(0, 230);
    VTestPeer left{{VImageSourceZazor::REQUEST_SIZE, false}, Answering(leftPicture)};
    VTestPeer right{{VImageSourceZazor::REQUEST_SIZE, false}, Answering(rightPicture)};
    VScopedCalcOption leftAddress{L"LEFT_CAMERA_SERVER_ADDRESS", L"127.0.0.1"};
    VScopedCalcOption leftPort{L"LEFT_CAMERA_SERVER_PORT", std::to_wstring(left.GetPort())};
    VScopedCalcOption rightAddress{L"RIGHT_CAMERA_SERVER_ADDRESS", L"127.0.0.1"};
    VScopedCalcOption rightPort{L"RIGHT_CAMERA_SERVER_PORT", std::to_wstring(right.GetPort())};
    VScopedCalcOption leftPositive{L"LEFT_CAMERA_SHIFT_POSITIVE", L"10"};
    VScopedCalcOption leftNegative{L"LEFT_CAMERA_SHIFT_NEGATIVE", L"-20"};
    VScopedCalcOption rightPositive{L"RIGHT_CAMERA_SHIFT_POSITIVE", L"30"};
    VScopedCalcOption rightNegative{L"RIGHT_CAMERA_SHIFT_NEGATIVE", L"-40"};
    VScopedCalcOption leftScale{L"LEFT_CAMERA_SCALE", L"1"};
    VScopedCalcOption rightScale{L"RIGHT_CAMERA_SCALE", L"1"};
    VScopedCalcOption leftOrientation{L"LEFT_CAMERA_ORIENTATION", L"Вертикальная"};
    VScopedCalcOption rightOrientation{L"RIGHT_CAMERA_ORIENTATION", L"Вертикальная"};
    VMessageBoxRecorder boxes;
    VDebugLogCapture log;
    wxFrame* frame = nullptr;
    VLiveZazorList* list = nullptr;
    wxTextCtrl* other = nullptr;
};

// A side of the view shows the caption lines over its camera's picture.
void ExpectSide(VImagePanel& panel, const std::string& picture, const std::vector<std::wstring>& lines,
                const wxColour& colour)
{
    const wxImage& shown = panel.GetImage();
    const int band = FrameTextBandHeight(lines.size());
    ASSERT_TRUE(shown.IsOk());
    ASSERT_EQ(shown.GetSize(), wxSize(PICTURE_WIDTH, band + PICTURE_HEIGHT));
    const wxImage captions = ComposeFrameCanvas(Decode(picture), std::vector<wxString>(lines.begin(), lines.end()),
                                                wxSize(PICTURE_WIDTH, PICTURE_HEIGHT))
                                 .GetSubImage(wxRect(0, 0, PICTURE_WIDTH, band));
    const wxImage shownCaptions = shown.GetSubImage(wxRect(0, 0, PICTURE_WIDTH, band));
    EXPECT_TRUE(std::equal(captions.GetData(), captions.GetData() + PICTURE_WIDTH * band * 3, shownCaptions.GetData()))
        << "the caption lines differ";
    const int x = PICTURE_WIDTH / 2;
    const int y = band + PICTURE_HEIGHT / 2;
    EXPECT_NEAR(shown.GetRed(x, y), colour.Red(), 24);
    EXPECT_NEAR(shown.GetGreen(x, y), colour.Green(), 24);
    EXPECT_NEAR(shown.GetBlue(x, y), colour.Blue(), 24);
}

std::vector<std::int32_t> AskedCounters(const VTestPeer& peer)
{
    std::vector<std::int32_t> asked;
    for (const std::string& request : peer.Requests())
        asked.push_back(AskedCameraCounter(request));
    return asked;
}

} // namespace

TEST_F(LiveZazorListWindowTest, ColumnsAreRightAligned)
{
    const struct
    {
        const wchar_t* header;
        int width;
    } columns[] = {{L"км", 50},          {L"м", 50},       {L"левый (мм)", 100},
                   {L"правый (мм)", 120}, {L"шаг (м)", 100}, {L"ДПП", 100}};
    ASSERT_EQ(list->GetColumnCount(), 6);
    for (int i = 0; i < 6; ++i)
    {
        wxListItem column;
        column.SetMask(wxLIST_MASK_TEXT | wxLIST_MASK_WIDTH | wxLIST_MASK_FORMAT);
        ASSERT_TRUE(list->GetColumn(i, column));
        EXPECT_EQ(column.GetText().ToStdWstring(), columns[i].header) << i;
        EXPECT_EQ(column.GetWidth(), columns[i].width) << i;
        EXPECT_EQ(column.GetAlign(), wxLIST_FORMAT_RIGHT) << i;
    }
    EXPECT_EQ(list->GetMinSize(), wxDefaultSize);
}

// The gaps of a ride as the chain hands them over, the last one shown when the ride ends; the
// picture shows the rows, their bands and the restart.
TEST_F(LiveZazorListWindowTest, PairedRowsAndTheLastGapOfTheRide)
{
    list->AddGap(MakeLiveGap(-1, 4.6f, 1000.0, VWayCoord(715, 340.4f), 5000));
    EXPECT_EQ(list->GetItemCount(), 0);
    list->AddGap(MakeLiveGap(1, 3.2f, 1000.8, VWayCoord(715, 341.2f), 5001));
    list->AddGap(MakeLiveGap(-1, 5.4f, 1012.6, VWayCoord(715, 353.0f), 5012));
    list->AddGap(MakeLiveGap(1, 2.0f, 1014.2, VWayCoord(715, 354.6f), 5014));
    list->AddGap(MakeLiveGap(1, 1.0f, 1026.0, VWayCoord(716, 1.0f), -1));
    EXPECT_EQ(list->GetItemCount(), 3);
    ASSERT_TRUE(list->GetPendingGap());
    list->EndRide();
    EXPECT_FALSE(list->GetPendingGap());
    list->EndRide();

    using Row = std::vector<std::wstring>;
    EXPECT_EQ(Cells(*list), (std::vector<Row>{{L"715", L"340", L"5", L"3", L"", L"5000"},
                                              {L"715", L"353", L"5", L"", L"13", L"5012"},
                                              {L"715", L"355", L"", L"2", L"2", L"5014"},
                                              {L"716", L"1", L"", L"1", L"12", L"4294967295"}}));
    const VThemeColours& colours = list->GetColours();
    for (long row = 0; row < 4; ++row)
    {
        SCOPED_TRACE(row);
        EXPECT_EQ(list->GetRecordIndex(row), row);
        EXPECT_EQ(list->GetItemTextColour(row), colours.GetColour(3));
        EXPECT_EQ(list->GetItemBackgroundColour(row), colours.GetColour(row < 3 ? 5 : 6));
    }
    EXPECT_EQ(list->GetRecords().size(), 4u);

    list->AddSeparator();
    list->AddGap(MakeLiveGap(-1, 3.0f, 1200.0, VWayCoord(716, 175.0f), 5200));
    list->AddGap(MakeLiveGap(1, 3.0f, 1200.2, VWayCoord(716, 175.2f), 5200));
    EXPECT_EQ(Cells(*list)[4], SEPARATOR);
    EXPECT_EQ(list->GetItemBackgroundColour(5), colours.GetColour(5));
    EXPECT_TRUE(MatchesGolden(GrabPainted(*list), LiveGolden("zazorlist.png"), TEXT_PICTURE));
}

// A restart writes the gap still waiting before its separator: the joint is not lost, and a gap
// after the restart does not pair with it. Rows stay bound to their records below separators,
// including one added through the base.
TEST_F(LiveZazorListWindowTest, ARestartWritesTheWaitingGap)
{
    list->AddGap(MakeLiveGap(-1, 4.0f, 2000.0, VWayCoord(12, 100.0f), 100));
    list->AddSeparator();
    ASSERT_EQ(list->GetItemCount(), 2);
    EXPECT_EQ(Cells(*list)[0], (std::vector<std::wstring>{L"12", L"100", L"4", L"", L"", L"100"}));
    EXPECT_EQ(Cells(*list)[1], SEPARATOR);
    EXPECT_FALSE(list->GetPendingGap());

    list->AddGap(MakeLiveGap(1, 3.0f, 2000.3, VWayCoord(12, 100.3f), 101));
    EXPECT_EQ(list->GetItemCount(), 2);
    static_cast<VLiveListCtrl&>(*list).AddSeparator();
    list->AddGap(MakeLiveGap(-1, 5.0f, 2100.0, VWayCoord(12, 200.0f), 200));
    EXPECT_EQ(Cells(*list)[3], (std::vector<std::wstring>{L"12", L"100", L"", L"3", L"0", L"101"}));
    list->AddSeparator();

    const std::vector<int> indices{0, -1, -1, 1, 2, -1};
    ASSERT_EQ(list->GetItemCount(), static_cast<int>(indices.size()));
    for (long row = 0; row < list->GetItemCount(); ++row)
        EXPECT_EQ(list->GetRecordIndex(row), indices[row]) << row;
    EXPECT_EQ(list->GetRecordIndex(6), -1);
    EXPECT_EQ(list->GetRecordIndex(-1), -1);
    ASSERT_EQ(list->GetRecords().size(), 3u);
    EXPECT_EQ(list->GetRecords()[2].left, 5.0f);
}

// A new ride starts empty: no row, no record, and no gap waiting to pair with the next one.
TEST_F(LiveZazorListWindowTest, ClearEmptiesRowsRecordsAndTheWaitingGap)
{
    list->AddGap(MakeLiveGap(-1, 4.0f, 1000.0, VWayCoord(12, 0.0f), 1));
    list->AddGap(MakeLiveGap(-1, 4.0f, 1010.0, VWayCoord(12, 10.0f), 2));
    list->AddSeparator();
    list->Clear();
    EXPECT_EQ(list->GetItemCount(), 0);
    EXPECT_TRUE(list->GetRecords().empty());
    EXPECT_FALSE(list->GetPendingGap());
    EXPECT_EQ(list->GetRecordIndex(0), -1);

    list->AddGap(MakeLiveGap(1, 3.0f, 1010.2, VWayCoord(12, 10.2f), 3));
    EXPECT_EQ(list->GetItemCount(), 0);
    list->EndRide();
    ASSERT_EQ(list->GetItemCount(), 1);
    EXPECT_EQ(Cells(*list)[0], (std::vector<std::wstring>{L"12", L"10", L"", L"3", L"", L"3"}));
    EXPECT_EQ(list->GetRecordIndex(0), 0);
    EXPECT_EQ(list->GetItemBackgroundColour(0), list->GetColours().GetColour(5));
}

TEST_F(LiveZazorListWindowTest, NewRowsScrollIntoView)
{
    other->SetFocus();
    for (int i = 0; i < 40; ++i)
        list->AddGap(MakeLiveGap(i % 2 == 0 ? -1 : 1, 3.0f, 1000.0 + 12.5 * i, VWayCoord(12, 12.5f * i), i));
    list->EndRide();
    ASSERT_EQ(list->GetItemCount(), 40);
    EXPECT_TRUE(WaitFor([this] { return list->GetTopItem() > 0; }, "the list to scroll to its last row"));
    wxRect last;
    list->GetItemRect(39, last);
    EXPECT_LE(last.GetBottom(), list->GetClientSize().GetHeight());
}

// A separator row, or no selected row, has no joint: the box says so and no camera is asked.
TEST_F(LiveZazorListWindowTest, ASeparatorRowOpensNothing)
{
    AddTwoJointsAroundASeparator();
    RunShownModalSteps({}, [&] {
        Activate(1);
        Select(1);
        Activate(1);
    });
    ASSERT_EQ(boxes.GetBoxes().size(), 2u) << boxes.Texts();
    for (const VMessageBox& box : boxes.GetBoxes())
    {
        EXPECT_EQ(box.text, L"Неверный индекс зазора");
        EXPECT_EQ(box.caption, L"Отступление");
        EXPECT_EQ(box.style & (wxOK | wxYES_NO | wxCANCEL), wxOK);
    }
    EXPECT_TRUE(left.Requests().empty());
    EXPECT_TRUE(right.Requests().empty());
}

// A double click on the joint below a separator opens that joint's cameras: the left camera's
// picture on the left under the left gap's captions, the right one's on the right, each asked
// for the joint's DPP and its own shift; the view stands over the main frame.
TEST_F(LiveZazorListWindowTest, ActivatingAJointShowsBothCameras)
{
    AddTwoJointsAroundASeparator();
    bool shown = false;
    InView(
        L"Зазор: 12 км 846 м: левый 6 мм; правый 2 мм",
        [&](VDualImageViewDialog& view) {
            shown = true;
            EXPECT_EQ(view.GetParent(), frame);
            EXPECT_EQ(view.GetLeftText()->GetValue(), L"Левая сторона :: ДПП 7500");
            EXPECT_EQ(view.GetRightText()->GetValue(), L"Правая сторона :: ДПП 7500");
            ExpectSide(*view.GetLeftPanel(), leftPicture, {L"Зазор: 6.4 мм", L"Левая нить. 12 км 846 м"},
                       wxColour(230, 0, 0));
            ExpectSide(*view.GetRightPanel(), rightPicture, {L"Зазор: 2.7 мм", L"Правая нить. 12 км 846 м"},
                       wxColour(0, 0, 230));
        },
        [&] {
            wxRect rect;
            ASSERT_TRUE(list->GetItemRect(2, rect));
            MovePointerTo(list->ClientToScreen(rect.GetPosition() + wxPoint(20, rect.GetHeight() / 2)));
            wxUIActionSimulator().MouseDblClick();
            WaitFor([&] { return shown; }, "the two-camera view");
        });
    EXPECT_EQ(AskedCounters(left), (std::vector<std::int32_t>{7510}));
    EXPECT_EQ(AskedCounters(right), (std::vector<std::int32_t>{7530}));
    EXPECT_TRUE(boxes.GetBoxes().empty()) << boxes.Texts();
    EXPECT_TRUE(log.LinesOf(LOG_LEVEL_ERROR).empty());
}

// A left camera that cannot be reached is logged and leaves its side empty; the right one is
// still asked for and shown.
TEST_F(LiveZazorListWindowTest, AFailingLeftCameraLeavesTheRightPicture)
{
    const VScopedCalcOption closed(L"LEFT_CAMERA_SERVER_PORT", std::to_wstring(VTestPeer::ClosedPort()));
    list->AddGap(MakeLiveGap(-1, 4.6f, 1000.0, VWayCoord(12, 345.6f), 7000));
    list->EndRide();
    Select(0);
    InView(
        L"Зазор: 12 км 346 м: левый 4 мм",
        [&](VDualImageViewDialog& view) {
            EXPECT_EQ(view.GetLeftText()->GetValue(), L"Левая сторона :: Изображение отсутствует");
            EXPECT_EQ(view.GetRightText()->GetValue(), L"Правая сторона :: ДПП 7000");
            // The right rail had no gap there: its caption says -1.
            ExpectSide(*view.GetRightPanel(), rightPicture, {L"Зазор: -1 мм", L"Правая нить. 12 км 346 м"},
                       wxColour(0, 0, 230));
        },
        [&] { Activate(0); });
    EXPECT_EQ(AskedCounters(right), (std::vector<std::int32_t>{7030}));
    const std::vector<std::wstring> errors = log.LinesOf(LOG_LEVEL_ERROR);
    ASSERT_EQ(errors.size(), 1u);
    const std::wstring prefix = L"Ошибка при получении изображения подвагонной камеры (левая нить). ";
    EXPECT_EQ(errors[0].substr(0, prefix.size()), prefix);
    EXPECT_GT(errors[0].size(), prefix.size());
}

// A joint whose car course is not known is logged and its cameras still asked for.
TEST_F(LiveZazorListWindowTest, AnUnknownCourseIsLoggedAndTheViewOpens)
{
    VLiveZazor gap = MakeLiveGap(1, 2.5f, 1500.25, VWayCoord(12, 500.25f), 800);
    gap.moveDirection = 0;
    gap.carOrientation = 0;
    list->AddGap(gap);
    list->EndRide();
    Select(0);
    bool shown = false;
    InView(L"Зазор: 12 км 500 м: правый 2 мм", [&](VDualImageViewDialog&) { shown = true; }, [&] { Activate(0); });
    EXPECT_TRUE(shown);
    EXPECT_EQ(log.LinesOf(LOG_LEVEL_ERROR),
              (std::vector<std::wstring>{L"Для зазора в точке 1500.25 не указано направление движения",
                                         L"Для зазора в точке 1500.25 не указана ориентация вагона"}));
    EXPECT_EQ(left.Requests().size() + right.Requests().size(), 2u);
}
