/*
 * Drives a dialog that shows two picture sources side by side and checks the frame numbers, the
 * pixels in its panels and the picture it saves. The first tests feed it made-up frames through
 * Side and Open, press buttons with Click and read the results back from the sources and panels.
 * The coordinate test also answers a modal dialog from a timer. The last test lets the dialog make
 * its own sources, which ask two local peers for pictures. Click works on the dialog kept in the
 * fixture, so that has to be created first.
 */
#include "uilib/imageview/scanletdialog.h"

#include "baselib/tests/fixtures/wxtestapp.h"
#include "calclib/dataset/dataset.h"
#include "calclib/tests/fixtures/imagesourcetrip.h"
#include "calclib/imagesource/imagesourcezazor.h"
#include "baselib/tests/fixtures/scratchfolder.h"
#include "calclib/tests/fixtures/situationfixture.h"
#include "calclib/tests/fixtures/testpeer.h"
#include "uilib/dialogs/filechooser.h"
#include "uilib/imageview/imagepanel.h"
#include "uilib/importexport/waycoordinatedialog.h"
#include "uilib/tests/fixtures/screenshot.h"
#include "uilib/tests/imageview/framessource.h"

#include <gtest/gtest.h>

#include <wx/spinctrl.h>
#include <wx/timer.h>
#include <wx/toplevel.h>

#include <cstdlib>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace {

class ScanletDialogTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        SLEDIX_START_WINDOW_TEST();
        // wxImage keeps its handlers for the whole process, so one is added just when none is
        // registered yet. Without it PNG pictures can be neither read nor written.
        if (!wxImage::FindHandler(wxBITMAP_TYPE_PNG))
            wxImage::AddHandler(new wxPNGHandler);
    }

    void TearDown() override
    {
        // The pointer is still null when a test stops before opening a dialog. Destroy puts off
        // deleting a top-level window until events are processed, hence the flush after it.
        if (dialog)
            dialog->Destroy();
        FlushWindows();
    }

    // Frames of both sides: red pictures on the left, blue on the right, the given frames empty.
    static std::shared_ptr<VFramesSource> Side(bool left, std::size_t count, const std::vector<std::size_t>& empty = {},
                                               bool shift = false)
    {
        std::vector<std::string> frames;
        // Widths repeat with a period of three: frames 0, 1, 2 and 3 are 120, 130, 140 and 120
        // wide, so the size tells neighbouring frames apart. An index listed in `empty` gets an
        // empty string instead of PNG data.
        for (std::size_t n = 0; n < count; ++n)
            frames.push_back(std::find(empty.begin(), empty.end(), n) != empty.end()
                                 ? std::string()
                                 : Png(120 + 10 * int(n % 3), 80, left ? 255 : 0, 0, left ? 0 : 255));
        auto source = std::make_shared<VFramesSource>(frames, true, shift);
        source->name = left ? L"ЛВ_" : L"ПР_";
        return source;
    }

    void Open(const std::shared_ptr<VFramesSource>& left, const std::shared_ptr<VFramesSource>& right,
              const boost::shared_ptr<VDataSet>& dataSet = {})
    {
        this->left = left;
        this->right = right;
        dialog = new VScanletDialog(nullptr, dataSet, left, right);
        dialog->Show();
        WaitForPainted(*dialog);
    }

    void Click(int id)
    {
        wxWindow* button = dialog->FindWindow(id);
        ASSERT_NE(button, nullptr);
        // The event is processed directly, so its handler has finished when Click returns. Being a
        // command event, it climbs from the button to its parents until one handles it. The ASSERT
        // above leaves Click, not the calling test.
        wxCommandEvent click(wxEVT_BUTTON, id);
        click.SetEventObject(button);
        button->GetEventHandler()->ProcessEvent(click);
    }

    VScanletDialog* dialog = nullptr;
    std::shared_ptr<VFramesSource> left;
    std::shared_ptr<VFramesSource> right;
};

TEST_F(ScanletDialogTest, BothSidesStartAtTheFirstFrameAndMoveTogether)
{
    Open(Side(true, 5), Side(false, 5));
    EXPECT_EQ(left->frame, 0u);
    EXPECT_EQ(right->frame, 0u);
    Click(VScanletDialog::ID_NEXT);
    Click(VScanletDialog::ID_NEXT);
    EXPECT_EQ(left->frame, 2u);
    EXPECT_EQ(right->frame, 2u);
    Click(VScanletDialog::ID_PREV);
    EXPECT_EQ(left->frame, 1u);
    EXPECT_EQ(right->frame, 1u);
    // Each side its own picture, whole, under its two lines.
    const wxImage& shownLeft = dialog->GetLeftPanel()->GetImage();
    const wxImage& shownRight = dialog->GetRightPanel()->GetImage();
    // Two steps forward and one back end at frame 1, which is 120 + 10 = 130 wide. The captions
    // take rows 0 to 54 and the picture rows 55 to 134, so an image cut at the bottom would lack
    // row 134.
    ASSERT_EQ(shownLeft.GetSize(), wxSize(130, 55 + 80));
    EXPECT_EQ(shownLeft.GetRed(60, 100), 255);
    EXPECT_EQ(shownRight.GetBlue(60, 100), 255);
    EXPECT_EQ(shownLeft.GetGreen(60, 134), 255); // the picture's lowest row
}

TEST_F(ScanletDialogTest, ASideWithoutAPictureShowsItsNewCaptionsOverAnEmptyArea)
{
    Open(Side(true, 3, {1}), Side(false, 3));
    Click(VScanletDialog::ID_NEXT);
    const wxImage& shownLeft = dialog->GetLeftPanel()->GetImage();
    ASSERT_EQ(shownLeft.GetSize(), wxSize(120, 55 + 80)); // the last picture's size
    // Frame 0 was red at this point, so zero shows that the old picture is gone although its size
    // is kept.
    EXPECT_EQ(shownLeft.GetRed(60, 100), 0);
    EXPECT_EQ(dialog->GetRightPanel()->GetImage().GetBlue(60, 100), 255);
}

TEST_F(ScanletDialogTest, AHorizontallyMountedCameraTurnsItsRuler)
{
    Open(Side(true, 2, {}, true), Side(false, 2));
    EXPECT_TRUE(dialog->GetLeftPanel()->IsRulerVertical());
    EXPECT_FALSE(dialog->GetRightPanel()->IsRulerVertical());
    EXPECT_TRUE(dialog->GetLeftPanel()->IsRulerEnabled());
    EXPECT_DOUBLE_EQ(dialog->GetLeftPanel()->GetScale(), 1.25);
}

TEST_F(ScanletDialogTest, SaveLeftProposesTheLeftNameAndSavesTheLeftPicture)
{
    VScratchFolder folder;
    Open(Side(true, 2), Side(false, 2));
    const std::wstring path = (folder / "left.png").wstring();
    VFileChoice asked;
    // The replacement answers at once with `path` and records what was proposed. It refers to
    // locals of this test, so the previous function has to be put back before they go out of
    // scope.
    const VFileChooserFunction kept = SetFileChooserFunction([&](const VFileChoice& choice) {
        asked = choice;
        return std::optional<VChosenFile>(VChosenFile{path, 0});
    });
    Click(VScanletDialog::ID_SAVE_LEFT);
    SetFileChooserFunction(kept);
    EXPECT_EQ(asked.fileName, L"ЛВ_0.png");
    wxImage saved;
    ASSERT_TRUE(saved.LoadFile(path, wxBITMAP_TYPE_PNG));
    ASSERT_EQ(saved.GetSize(), wxSize(120, 55 + 80));
    EXPECT_EQ(saved.GetRed(60, 100), 255);
    EXPECT_EQ(saved.GetGreen(60, 134), 255);
}

class ScanletCoordinateTest : public ScanletDialogTest
{
protected:
    // Answers the coordinate dialog with the km and metres, or cancels it.
    void GoTo(std::optional<VWayCoord> coord)
    {
        // Click does not return while the coordinate dialog runs its modal loop, so the answer has
        // to come from a timer that fires inside that loop. It looks for the dialog again every 30
        // ms until it is modal.
        wxTimer timer;
        bool asked = false;
        timer.Bind(wxEVT_TIMER, [&](wxTimerEvent&) {
            for (wxWindow* window : wxTopLevelWindows)
            {
                auto* ask = dynamic_cast<VWayCoordinateDialog*>(window);
                if (!ask || !ask->IsModal())
                    continue;
                // Stopped before the button is pressed, so that a later tick cannot answer a
                // second time.
                timer.Stop();
                asked = true;
                const int button = coord ? wxID_OK : wxID_CANCEL;
                if (coord)
                {
                    ask->GetKmControl()->SetValue(coord->km);
                    ask->GetMetreControl()->SetValue(static_cast<int>(coord->m));
                }
                wxCommandEvent click(wxEVT_BUTTON, button);
                click.SetEventObject(ask->FindWindow(button));
                ask->FindWindow(button)->GetEventHandler()->ProcessEvent(click);
                // The press can close the dialog and change the list being walked, so the loop is
                // left at once.
                return;
            }
        });
        timer.Start(30);
        Click(VScanletDialog::ID_GO_TO);
        EXPECT_TRUE(asked);
    }
};

TEST_F(ScanletCoordinateTest, ACoordinateMovesBothSidesAndOutsideTheTripToItsEnds)
{
    VScratchFolder folder;
    const boost::shared_ptr<VDataSet> dataSet =
        VImageSourceTrip::Open((folder / "trip.t6f").wstring(), VImageSourceTrip::Spec());
    ASSERT_TRUE(dataSet);
    // One frame is made per coordinate of the trip, so an index from FindIndex can be compared
    // with a frame number directly.
    const std::size_t frames = dataSet->GetAbsCoord().GetCount();
    ASSERT_GT(frames, 10u);
    Open(Side(true, frames), Side(false, frames), dataSet);
    struct Case
    {
        std::optional<VWayCoord> coord;
        std::size_t frame;
    };
    const std::size_t middle = dataSet->GetAbsCoord().FindIndex(
        dataSet->GetAprinfo().GetAbsCoord(VWayCoord(123, 500)), true);
    ASSERT_GT(middle, 0u);
    ASSERT_LT(middle, frames - 1);
    const Case cases[] = {
        {VWayCoord(123, 500), middle},
        {std::nullopt, middle}, // cancelled: nothing moves
        // The km control keeps to the trip's kms: 100 becomes the first, 900 the last one, whose
        // last metre lies beyond the trip's end.
        {VWayCoord(100, 0), 0},
        {VWayCoord(900, 1000), frames - 1},
    };
    // The cases share one dialog and their order counts: the cancelled one expects the frame set
    // by the case before it, and frame 0 is reached from the middle, not from the start position.
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.coord ? c.coord->km : -1);
        GoTo(c.coord);
        EXPECT_EQ(left->frame, c.frame);
        EXPECT_EQ(right->frame, c.frame);
    }
}

} // namespace

namespace {

// Both sides over the trip's own gap camera sources, each camera service a peer on 127.0.0.1
// answering every request with a PNG.
class ScanletServersTest : public ScanletDialogTest
{
protected:
    // The reply is the PNG preceded by its length as four bytes in the machine's own order: 300
    // becomes 2C 01 00 00 on a little-endian one. The colours are captured by value because the
    // peer calls the function after Pictures has returned.
    static VTestPeer::VAnswer Pictures(unsigned char red, unsigned char blue)
    {
        return [red, blue](const std::string&) {
            const std::string png = Png(100, 60, red, 0, blue);
            std::string answer;
            const std::uint32_t size = static_cast<std::uint32_t>(png.size());
            answer.append(reinterpret_cast<const char*>(&size), 4);
            return VTestPeer::VReply{answer + png};
        };
    }

    // The order of these members matters. C++ constructs them from top to bottom, and the port
    // options below read the ports of the peers, which must exist by then.
    VTestPeer leftPeer{{VImageSourceZazor::REQUEST_SIZE, false}, Pictures(255, 0)};
    VTestPeer rightPeer{{VImageSourceZazor::REQUEST_SIZE, false}, Pictures(0, 255)};
    VScopedCalcOption discovery{L"ENABLE_SCANLET_SERVER_DISCOVERY", L"Нет"};
    VScopedCalcOption leftAddress{L"LEFT_CAMERA_SERVER_ADDRESS", L"127.0.0.1"};
    VScopedCalcOption leftPort{L"LEFT_CAMERA_SERVER_PORT", std::to_wstring(leftPeer.GetPort())};
    VScopedCalcOption rightAddress{L"RIGHT_CAMERA_SERVER_ADDRESS", L"127.0.0.1"};
    VScopedCalcOption rightPort{L"RIGHT_CAMERA_SERVER_PORT", std::to_wstring(rightPeer.GetPort())};
    VScopedCalcOption rightOrientation{L"RIGHT_CAMERA_ORIENTATION", L"Горизонтальная"};
};

TEST_F(ScanletServersTest, TheGapCamerasOfTheTripAreShownSideBySide)
{
    VScratchFolder folder;
    const boost::shared_ptr<VDataSet> dataSet =
        VImageSourceTrip::Open((folder / "servers.t6f").wstring(), VImageSourceTrip::Spec());
    ASSERT_TRUE(dataSet);
    dialog = new VScanletDialog(nullptr, dataSet);
    dialog->Show();
    WaitFor([&] { return !leftPeer.Requests().empty() && !rightPeer.Requests().empty(); },
            "the dialog to ask both servers");
    WaitForPainted(*dialog);
    // Opening costs one request per side, and the press on the next button below raises both
    // counts to 2. They are read right after that press, so the requests must be made before its
    // handler returns.
    EXPECT_EQ(leftPeer.Requests().size(), 1u);
    EXPECT_EQ(rightPeer.Requests().size(), 1u);
    EXPECT_EQ(dialog->GetLeftPanel()->GetImage().GetSize(), wxSize(100, 55 + 60));
    EXPECT_EQ(dialog->GetLeftPanel()->GetImage().GetRed(50, 80), 255);
    EXPECT_EQ(dialog->GetRightPanel()->GetImage().GetBlue(50, 80), 255);
    EXPECT_TRUE(dialog->GetLeftPanel()->IsRulerEnabled());
    EXPECT_FALSE(dialog->GetLeftPanel()->IsRulerVertical());
    EXPECT_TRUE(dialog->GetRightPanel()->IsRulerVertical());

    wxCommandEvent next(wxEVT_BUTTON, VScanletDialog::ID_NEXT);
    next.SetEventObject(dialog->FindWindow(VScanletDialog::ID_NEXT));
    dialog->FindWindow(VScanletDialog::ID_NEXT)->GetEventHandler()->ProcessEvent(next);
    EXPECT_EQ(leftPeer.Requests().size(), 2u);
    EXPECT_EQ(rightPeer.Requests().size(), 2u);

    VFileChoice asked;
    const VFileChooserFunction kept = SetFileChooserFunction([&](const VFileChoice& choice) {
        asked = choice;
        return std::optional<VChosenFile>();
    });
    wxCommandEvent save(wxEVT_BUTTON, VScanletDialog::ID_SAVE_LEFT);
    save.SetEventObject(dialog->FindWindow(VScanletDialog::ID_SAVE_LEFT));
    dialog->FindWindow(VScanletDialog::ID_SAVE_LEFT)->GetEventHandler()->ProcessEvent(save);
    SetFileChooserFunction(kept);
    // With a start position of 0, rfind can match at the beginning alone, so a result of 0 means
    // "starts with". The metre value after "m=" is left open and the extension is checked
    // separately.
    EXPECT_EQ(asked.fileName.rfind(L"ЛВ_2023.05.17_10.42.07_km=00123_m=", 0), 0u);
    EXPECT_EQ(asked.fileName.substr(asked.fileName.size() - 4), L".png");
}

} // namespace
