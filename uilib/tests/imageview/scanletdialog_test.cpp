#include "uilib/imageview/scanletdialog.h"

#include "baselib/tests/fixtures/wxtestapp.h"
#include "calclib/dataset/dataset.h"
#include "calclib/tests/fixtures/imagesourcetrip.h"
#include "calclib/tests/fixtures/scratchfolder.h"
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
        if (!std::getenv("DISPLAY"))
            GTEST_SKIP() << "window tests need an X display: run them under xvfb-run";
        EnsureWxTestApp();
        ASSERT_FALSE(HasFatalFailure());
        if (!wxImage::FindHandler(wxBITMAP_TYPE_PNG))
            wxImage::AddHandler(new wxPNGHandler);
    }

    void TearDown() override
    {
        if (dialog)
            dialog->Destroy();
        SettleWindows(20);
    }

    // Frames of both sides: red pictures on the left, blue on the right, the given frames empty.
    static std::shared_ptr<VFramesSource> Side(bool left, std::size_t count, const std::vector<std::size_t>& empty = {},
                                               bool shift = false)
    {
        std::vector<std::string> frames;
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
        SettleWindows(60);
    }

    void Click(int id)
    {
        wxWindow* button = dialog->FindWindow(id);
        ASSERT_NE(button, nullptr);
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
        wxTimer timer;
        bool asked = false;
        timer.Bind(wxEVT_TIMER, [&](wxTimerEvent&) {
            for (wxWindow* window : wxTopLevelWindows)
            {
                auto* ask = dynamic_cast<VWayCoordinateDialog*>(window);
                if (!ask || !ask->IsModal())
                    continue;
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
        {VWayCoord(100, 0), 0},
        {VWayCoord(900, 0), frames - 1},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.coord ? c.coord->km : -1);
        GoTo(c.coord);
        EXPECT_EQ(left->frame, c.frame);
        EXPECT_EQ(right->frame, c.frame);
    }
}

} // namespace
