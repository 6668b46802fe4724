/*
 * Drives the two-sided picture dialog through its buttons and checks the side texts, the pictures
 * in the panels, the layout, the modal result and the exported file. The fixture opens a dialog on
 * two picture sources, and a click is handled before the next statement runs, so the tests read
 * the outcome directly. A shown picture is the source's frame with a white band of caption lines
 * above it: 5 pixels plus 25 per line, so 30 for one line and 55 for two. Frames come either from
 * prepared PNGs or from the gap camera peers, which also record what was asked of them.
 */
#include "uilib/imageview/dualimageviewdialog.h"

#include "baselib/tests/fixtures/wxtestapp.h"
#include "calclib/imagesource/imagesourcezazorlive.h"
#include "grlib/tests/fixtures/goldenpicture.h"
#include "uilib/dialogs/filechooser.h"
#include "uilib/imageview/framecanvas.h"
#include "uilib/imageview/imagepanel.h"
#include "uilib/tests/fixtures/filechooserrecorder.h"
#include "uilib/tests/fixtures/gapcamerapeers.h"
#include "uilib/tests/fixtures/modalguard.h"
#include "uilib/tests/fixtures/screenshot.h"
#include "uilib/tests/imageview/framessource.h"

#include <gtest/gtest.h>

#include <wx/app.h>
#include <wx/button.h>
#include <wx/filedlg.h>
#include <wx/sizer.h>
#include <wx/textctrl.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <tuple>
#include <vector>

#include <unistd.h>

namespace {

// Holds at most one open dialog at a time. The default captions give the left side two lines and
// the right side one, which is where the heights 55 and 30 in the tests come from.
class DualImageViewDialogTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        SLEDIX_START_WINDOW_TEST();
        // The handler list belongs to the whole process, so the handler is added only when an
        // earlier test has not done so. wxImage owns it from then on.
        if (!wxImage::FindHandler(wxBITMAP_TYPE_PNG))
            wxImage::AddHandler(new wxPNGHandler);
    }

    void TearDown() override
    {
        // No application when the case was skipped for want of a display.
        if (!wxTheApp)
            return;
        if (dialog)
            dialog->Destroy();
        // Destroy() does not delete a top-level window on the spot but leaves it to the event
        // loop, so the windows are flushed before the next test.
        FlushWindows();
    }

    void Open(const std::shared_ptr<VImageSource>& left, const std::shared_ptr<VImageSource>& right,
              const std::vector<std::wstring>& leftLines = {L"Дата: 17.05.2023", L"Левый"},
              const std::vector<std::wstring>& rightLines = {L"Правый"})
    {
        // A test may open a second dialog; the first one is given up here because the pointer to
        // it is about to be overwritten.
        if (dialog)
            dialog->Destroy();
        dialog = new VDualImageViewDialog(nullptr, L"Камеры", left, right, leftLines, rightLines);
        dialog->Show();
        // The tests look at sizes, pictures and the screen, which are only settled once the window
        // has been painted.
        WaitForPainted(*dialog);
    }

    // Sends the button's event straight to its handler, without the mouse. ProcessEvent returns
    // after the handler has run, so the effect is there on return.
    void Click(int id)
    {
        wxWindow* button = dialog->FindWindow(id);
        ASSERT_NE(button, nullptr);
        wxCommandEvent click(wxEVT_BUTTON, id);
        click.SetEventObject(button);
        button->GetEventHandler()->ProcessEvent(click);
    }

    // The dialog's buttons as they stand from left to right.
    std::vector<wxButton*> ButtonsInRow() const
    {
        std::vector<wxButton*> buttons;
        for (wxWindow* child : dialog->GetChildren())
            if (auto* button = dynamic_cast<wxButton*>(child))
                buttons.push_back(button);
        // The children are listed in the order they were created, which need not be the order on
        // the screen.
        std::sort(buttons.begin(), buttons.end(),
                  [](const wxButton* a, const wxButton* b) { return a->GetPosition().x < b->GetPosition().x; });
        return buttons;
    }

    // A raw pointer, because wx windows are ended with Destroy() and not with delete.
    VDualImageViewDialog* dialog = nullptr;
};

// The picture's pixels that are pure (each channel 0 or 255 as given) in the rectangle.
int PixelsOf(const wxImage& image, const wxRect& rect, unsigned char red, unsigned char green, unsigned char blue)
{
    int count = 0;
    // GetBottom() and GetRight() are the last row and column inside the rectangle, hence the <=.
    // The rectangle has to lie within the image, as the pixel getters need valid coordinates.
    for (int y = rect.GetTop(); y <= rect.GetBottom(); ++y)
        for (int x = rect.GetLeft(); x <= rect.GetRight(); ++x)
            count += image.GetRed(x, y) == red && image.GetGreen(x, y) == green && image.GetBlue(x, y) == blue;
    return count;
}

TEST_F(DualImageViewDialogTest, ASideWithoutASourceSaysSoAndItsExportDoesNothing)
{
    auto right = std::make_shared<VFramesSource>(std::vector<std::string>{Png(100, 70, 0, 0, 255)});
    Open(nullptr, right);
    EXPECT_EQ(dialog->GetLeftText()->GetValue(), L"Левая сторона :: Изображение отсутствует");
    // The empty side keeps its full place, so the dialog does not collapse around the other side.
    EXPECT_EQ(dialog->GetLeftPanel()->GetSize(), wxSize(640, 480));
    EXPECT_FALSE(dialog->GetLeftPanel()->GetImage().IsOk());
    EXPECT_EQ(dialog->GetRightText()->GetValue(), L"Правая сторона :: ДПП 0");
    // One line above the whole right picture.
    const wxImage& shown = dialog->GetRightPanel()->GetImage();
    ASSERT_EQ(shown.GetSize(), wxSize(100, 30 + 70));
    // Row 99 is the last of 30 + 70 rows. Its green is the bottom edge of the picture, which would
    // be lost if the band covered or cut part of it.
    EXPECT_EQ(shown.GetGreen(50, 99), 255);
    EXPECT_EQ(shown.GetBlue(50, 30), 255);

    int asked = 0;
    // An empty answer is what a cancelled file dialog gives, so the export stops after asking and
    // no file is written. The lambda refers to the local counter and must be taken out again
    // before the test ends.
    const VFileChooserFunction kept = SetFileChooserFunction([&](const VFileChoice&) {
        ++asked;
        return std::optional<VChosenFile>();
    });
    Click(VDualImageViewDialog::ID_EXPORT_LEFT);
    // Without a source the export returns before it asks for a file name.
    EXPECT_EQ(asked, 0);
    Click(VDualImageViewDialog::ID_EXPORT_RIGHT);
    EXPECT_EQ(asked, 1);
    SetFileChooserFunction(kept);

    Open(nullptr, nullptr);
    EXPECT_EQ(dialog->GetRightText()->GetValue(), L"Правая сторона :: Изображение отсутствует");
}

TEST_F(DualImageViewDialogTest, BothSourcesStepAndAFrameWithoutBytesShowsOnlyItsDescription)
{
    // The middle frame has no bytes, so stepping onto it must not leave the neighbouring frame's
    // picture in the panel.
    auto left = std::make_shared<VFramesSource>(
        std::vector<std::string>{Png(90, 60, 255, 0, 0), std::string(), Png(90, 60, 255, 0, 0)});
    auto right = std::make_shared<VFramesSource>(
        std::vector<std::string>{Png(80, 50, 0, 0, 255), Png(80, 50, 0, 0, 255), Png(80, 50, 0, 0, 255)});
    Open(left, right);
    ASSERT_EQ(dialog->GetLeftPanel()->GetImage().GetSize(), wxSize(90, 55 + 60));
    EXPECT_EQ(dialog->GetLeftPanel()->GetImage().GetGreen(45, 55 + 59), 255); // two lines, whole picture

    Click(VDualImageViewDialog::ID_NEXT);
    EXPECT_EQ(left->frame, 1u);
    EXPECT_EQ(right->frame, 1u);
    EXPECT_EQ(dialog->GetLeftText()->GetValue(), L"Левая сторона :: ДПП 1");
    const wxImage& empty = dialog->GetLeftPanel()->GetImage();
    // The size stays that of the frame before: 55 rows of text and 60 of picture, although there
    // is nothing to draw in the lower part.
    ASSERT_EQ(empty.GetSize(), wxSize(90, 55 + 60));
    // Row 80 lies in the picture part, which begins at row 55.
    EXPECT_EQ(empty.GetRed(45, 80), 0); // not the previous frame's red

    // From frame 1 to 2 and back to 1, on both sides with one click each.
    Click(VDualImageViewDialog::ID_NEXT);
    Click(VDualImageViewDialog::ID_PREV);
    EXPECT_EQ(left->frame, 1u);
    EXPECT_EQ(right->frame, 1u);
    EXPECT_EQ(dialog->GetRightText()->GetValue(), L"Правая сторона :: ДПП 1");
}

TEST_F(DualImageViewDialogTest, TheButtonsStandInTheirOrderAndTheDialogIsFittedToTheSides)
{
    auto right = std::make_shared<VFramesSource>(std::vector<std::string>{Png(100, 70, 0, 0, 255)});
    Open(nullptr, right);
    const std::vector<wxButton*> buttons = ButtonsInRow();
    std::vector<std::wstring> labels;
    std::vector<int> ids;
    for (const wxButton* button : buttons)
    {
        labels.push_back(button->GetLabel().ToStdWstring());
        ids.push_back(button->GetId());
    }
    EXPECT_EQ(labels, (std::vector<std::wstring>{L"Предыдущий кадр", L"Экспорт (лев.сторона)", L"Закрыть",
                                                 L"Экспорт (прав.сторона)", L"Следующий кадр"}));
    EXPECT_EQ(ids, (std::vector<int>{VDualImageViewDialog::ID_PREV, VDualImageViewDialog::ID_EXPORT_LEFT, wxID_CANCEL,
                                     VDualImageViewDialog::ID_EXPORT_RIGHT, VDualImageViewDialog::ID_NEXT}));
    // The row has no OK button, yet the dialog still answers the OK command, as the modal test
    // below shows.
    EXPECT_EQ(dialog->FindWindow(wxID_OK), nullptr);
    // One row, right-aligned under the sides, every button as wide as the widest.
    for (const wxButton* button : buttons)
    {
        EXPECT_EQ(button->GetPosition().y, buttons.front()->GetPosition().y);
        EXPECT_EQ(button->GetSize().GetWidth(), buttons.front()->GetSize().GetWidth());
    }
    // A button flush with the edge has its last column at the client width minus 1, so this leaves
    // one pixel of play.
    EXPECT_GE(buttons.back()->GetRect().GetRight(), dialog->GetClientSize().GetWidth() - 2);
    EXPECT_GT(buttons.front()->GetPosition().y, dialog->GetLeftPanel()->GetRect().GetBottom());

    // Fitted to the sides (the screen permitting: two 640-pixel sides are wider than a 1280 one)
    // and never smaller than they were at the start.
    const wxSize fitted = dialog->GetSizer()->GetMinSize();
    EXPECT_EQ(dialog->GetClientSize().GetHeight(), fitted.GetHeight());
    EXPECT_EQ(dialog->GetClientSize().GetWidth(), std::min(fitted.GetWidth(), wxGetDisplaySize().GetWidth()));
    // The minimum holds both sides at 640 by 480, even where the screen forces a narrower dialog.
    EXPECT_GE(dialog->GetMinSize().GetWidth(), 2 * 640);
    EXPECT_GE(dialog->GetMinSize().GetHeight(), 480);
    EXPECT_FALSE(dialog->HasFlag(wxRESIZE_BORDER));

    // Grows to the smallest rectangle around all the buttons. Screen coordinates are needed
    // because the grab is taken from the screen, not from the dialog.
    wxRect row = buttons.front()->GetScreenRect();
    for (const wxButton* button : buttons)
        row.Union(button->GetScreenRect());
    EXPECT_TRUE(MatchesGolden(GrabScreenWhenStill(row), UiGolden("dualimageview_buttons.png"), TEXT_PICTURE));
}

TEST_F(DualImageViewDialogTest, OkEndsTheModalDialogWithOkAndCloseWithCancel)
{
    struct Case
    {
        int id;
        int result;
    };
    for (const Case& c : {Case{wxID_OK, wxID_OK}, Case{wxID_CANCEL, wxID_CANCEL}})
    {
        SCOPED_TRACE(c.id);
        // Neither side has a source or a caption, so this also covers a dialog that opens with
        // nothing to show.
        VDualImageViewDialog modal(nullptr, L"Камеры", nullptr, nullptr, {}, {});
        const int result = RunModalSteps(modal, {[&] {
                                             // Sent to the dialog itself, since there is no OK
                                             // button to click.
                                             wxCommandEvent command(wxEVT_BUTTON, c.id);
                                             command.SetEventObject(&modal);
                                             modal.ProcessWindowEvent(command);
                                         }});
        EXPECT_EQ(result, c.result);
    }
}

// The gap cameras of the live program move their shift by 5 per step and fetch again; the side
// texts keep the point's DPP.
TEST_F(DualImageViewDialogTest, TheGapCamerasStepTogetherAndKeepThePointsDpp)
{
    // Set up before the dialog is opened, because the sources already fetch their first picture on
    // opening.
    VGapCameraPeers peers;
    constexpr std::int32_t DPP = 1000;
    const std::vector<std::wstring> lines = {L"Дата: 17.05.2023 Направление: 12345", L"Ш10 12 мм"};
    // The third argument chooses the side: -1 is the left camera and 1 the right one.
    Open(std::make_shared<VImageSourceZazorLive>(1, 1, -1, DPP), std::make_shared<VImageSourceZazorLive>(1, 1, 1, DPP),
         lines, lines);
    for (int step = 0; step < 3; ++step)
        Click(VDualImageViewDialog::ID_NEXT);
    // Opening fetches once and each of the three clicks once more, so four counters are expected,
    // with 0, 5, 10 and 15 added to the first. Comparing the whole lists also rules out a repeated
    // or skipped fetch.
    const std::vector<std::int32_t> asked = {DPP + VGapCameraPeers::SHIFT, DPP + VGapCameraPeers::SHIFT + 5,
                                             DPP + VGapCameraPeers::SHIFT + 10, DPP + VGapCameraPeers::SHIFT + 15};
    EXPECT_EQ(VGapCameraPeers::Counters(peers.left), asked);
    EXPECT_EQ(VGapCameraPeers::Counters(peers.right), asked);
    // The counter asked for has moved by 15, but the text still names the point the dialog was
    // opened for.
    EXPECT_EQ(dialog->GetLeftText()->GetValue(), L"Левая сторона :: ДПП 1000");
    EXPECT_EQ(dialog->GetRightText()->GetValue(), L"Правая сторона :: ДПП 1000");

    // Each side under its two lines: the left camera's red, the right one's blue.
    const int band = FrameTextBandHeight(2);
    // Leaves out the picture's last row, which has a colour of its own; the export test finds it
    // green.
    const wxRect picture(0, band, VGapCameraPeers::WIDTH, VGapCameraPeers::HEIGHT - 1);
    for (const auto& [panel, red, blue] : {std::tuple<VImagePanel*, int, int>{dialog->GetLeftPanel(), 255, 0},
                                           std::tuple<VImagePanel*, int, int>{dialog->GetRightPanel(), 0, 255}})
    {
        const wxImage& shown = panel->GetImage();
        ASSERT_EQ(shown.GetSize(), wxSize(VGapCameraPeers::WIDTH, band + VGapCameraPeers::HEIGHT));
        EXPECT_EQ(PixelsOf(shown, picture, red, 0, blue), picture.GetWidth() * picture.GetHeight());
    }
}

TEST_F(DualImageViewDialogTest, TheExportedPictureHoldsTheCaptionLinesAboveThePicture)
{
    VGapCameraPeers peers;
    // The process id keeps test programs that run at the same time out of each other's folder.
    const std::filesystem::path folder =
        std::filesystem::temp_directory_path() / ("dualview_export_" + std::to_string(::getpid()));
    std::filesystem::create_directories(folder);
    VFileChooserRecorder chooser;
    // The answer has to be queued before the click, as the export asks for the file while the
    // click is being handled.
    chooser.answers.push_back(VChosenFile{(folder / "left.png").wstring()});
    const std::vector<std::wstring> lines = {L"Дата: 17.05.2023 Направление: 12345", L"Ш10 12 мм"};
    Open(std::make_shared<VImageSourceZazorLive>(1, 1, -1, 1000), std::make_shared<VImageSourceZazorLive>(1, 1, 1, 1000),
         lines, lines);
    Click(VDualImageViewDialog::ID_EXPORT_LEFT);

    ASSERT_EQ(chooser.choices.size(), 1u);
    EXPECT_EQ(chooser.choices[0].message, L"Сохранить файл");
    // The proposed name is made of the point's DPP and the side.
    EXPECT_EQ(chooser.choices[0].fileName, L"zazor_1000_left.png");
    EXPECT_EQ(chooser.choices[0].fileTypes, L"Файлы png (*.png)|*.png");
    EXPECT_TRUE(chooser.choices[0].style & wxFD_OVERWRITE_PROMPT);
    const VTestPicture saved = ReadPicturePng(folder / "left.png");
    // The picture is already in memory, so the folder can go before the checks below, which may
    // end the test early.
    std::filesystem::remove_all(folder);

    const int band = FrameTextBandHeight(2);
    ASSERT_EQ(saved.GetWidth(), VGapCameraPeers::WIDTH);
    ASSERT_EQ(saved.GetHeight(), band + VGapCameraPeers::HEIGHT);
    // Two lines of black text on white at the top, from x = 30, each in its own 25-pixel band.
    const wxRect firstLine(30, 5, VGapCameraPeers::WIDTH - 30, 25);
    // Rows 30 to 54. The first line takes rows 5 to 29, and together with the 5 rows above them
    // they fill the band of 55.
    const wxRect secondLine(30, 30, VGapCameraPeers::WIDTH - 30, 25);
    EXPECT_GT(DarkPixels(saved, firstLine), 50);
    EXPECT_GT(DarkPixels(saved, secondLine), 50);
    // The left margin of 30 columns stays free of text over the whole height of the band.
    EXPECT_EQ(DarkPixels(saved, wxRect(0, 0, 30, band)), 0);
    EXPECT_EQ(saved.At(5, 2), 0xffffffu);
    // The camera's whole picture below them.
    EXPECT_EQ(saved.At(VGapCameraPeers::WIDTH / 2, band), 0xff0000u);
    // The last row of the file is the last row of the camera picture, so the band was added to the
    // height and not taken from the picture.
    EXPECT_EQ(saved.At(VGapCameraPeers::WIDTH / 2, band + VGapCameraPeers::HEIGHT - 1), 0x00ff00u);
}

} // namespace
