/*
 * Drives the image viewer dialog with a scripted source and checks what comes out: the panel's
 * composed picture, the pixels on the screen, the exported file, and the source's frame and shift
 * counter. Most tests open the dialog modeless and send button events straight to its handlers, so
 * results can be read as soon as the call returns. The tests that need a modal loop start a timer
 * first, because the call that runs the loop blocks until something inside it closes the dialog.
 */
#include "uilib/imageview/imageviewdialog.h"

#include "baselib/tests/fixtures/wxtestapp.h"
#include "calclib/imagesource/imagesource.h"
#include "baselib/tests/fixtures/scratchfolder.h"
#include "uilib/dialogs/filechooser.h"
#include "uilib/dialogs/imageview.h"
#include "uilib/imageview/imagepanel.h"
#include "uilib/tests/fixtures/screenshot.h"
#include "uilib/tests/imageview/framessource.h"

#include <gtest/gtest.h>

#include <wx/button.h>
#include <wx/mstream.h>
#include <wx/timer.h>
#include <wx/toplevel.h>

#include <cstdlib>
#include <cstring>
#include <sstream>
#include <string>
#include <vector>

namespace {

class ImageViewDialogTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        SLEDIX_START_WINDOW_TEST();
        // The handler list is global to the process and takes ownership, so the handler is added
        // once and found by later tests.
        if (!wxImage::FindHandler(wxBITMAP_TYPE_PNG))
            wxImage::AddHandler(new wxPNGHandler);
    }

    // Also runs when SetUp skipped the test, and after tests that use a dialog of their own; the
    // pointer is null then.
    void TearDown() override
    {
        if (dialog)
            dialog->Destroy();
        FlushWindows();
    }

    // May be called again within a test: the earlier dialog is destroyed and the pointer moves to
    // the new one, so a panel or image reference taken before is no longer valid.
    void Open(const std::shared_ptr<VImageSource>& source)
    {
        if (dialog)
            dialog->Destroy();
        dialog = new VImageViewDialog(nullptr, source, true, true, L"Просмотр изображений");
        dialog->Show();
        WaitForPainted(*dialog);
    }

    // Does not look at whether the button is shown or enabled; Usable does that. A missing button
    // ends only this helper, and the calling test goes on.
    void Click(int id)
    {
        wxWindow* button = dialog->FindWindow(id);
        ASSERT_NE(button, nullptr);
        wxCommandEvent click(wxEVT_BUTTON, id);
        click.SetEventObject(button);
        button->GetEventHandler()->ProcessEvent(click);
    }

    // An absent, hidden or disabled button all count as not usable.
    bool Usable(int id) const
    {
        wxWindow* button = dialog->FindWindow(id);
        return button && button->IsShown() && button->IsEnabled();
    }

    VImageViewDialog* dialog = nullptr;
};

TEST_F(ImageViewDialogTest, WithoutASourceOnlyCloseIsUsable)
{
    Open(nullptr);
    EXPECT_FALSE(Usable(VImageViewDialog::ID_PREV));
    EXPECT_FALSE(Usable(VImageViewDialog::ID_NEXT));
    EXPECT_FALSE(Usable(VImageViewDialog::ID_EXPORT));
    EXPECT_FALSE(Usable(wxID_OK));
    EXPECT_TRUE(Usable(wxID_CANCEL));
    EXPECT_EQ(dialog->FindWindow(wxID_CANCEL)->GetLabel(), L"Закрыть");
}

TEST_F(ImageViewDialogTest, AGapSourceTurnsTheRulerOnWithItsScale)
{
    auto source = std::make_shared<VFramesSource>(std::vector<std::string>{Png(200, 100, 0, 0, 255)}, true);
    Open(source);
    EXPECT_TRUE(dialog->GetPanel()->IsRulerEnabled());
    EXPECT_DOUBLE_EQ(dialog->GetPanel()->GetScale(), 1.25);
    // Two text lines over the whole picture, its lowest row included.
    const wxImage& shown = dialog->GetPanel()->GetImage();
    // Two lines give a band of 5 + 2 * 25 = 55 rows, so the picture takes rows 55 to 154. The fill
    // is blue, and the lowest row is expected green, which shows that nothing was cut off.
    ASSERT_EQ(shown.GetSize(), wxSize(200, 55 + 100));
    EXPECT_EQ(shown.GetBlue(100, 55), 255);
    EXPECT_EQ(shown.GetGreen(100, 154), 255);
    // On the screen: the white band above the blue picture, the mouse away so no ruler.
    dialog->Raise();
    const VTestPicture screen = GrabPainted(*dialog->GetPanel());
    ASSERT_GE(screen.GetHeight(), 150);
    int blue = 0;
    for (int y = 60; y < 150; y += 5)
        for (int x = 10; x < 190; x += 10)
            blue += screen.At(x, y) == 0x0000ff;
    // 18 rows by 18 columns are sampled, 324 points; up to 18 of them may differ.
    EXPECT_GE(blue, 18 * 17);
    EXPECT_EQ(screen.At(5, 2), 0xffffffu);

    auto plain = std::make_shared<VFramesSource>(std::vector<std::string>{Png(20, 10, 0, 0, 255)}, false);
    Open(plain);
    EXPECT_FALSE(dialog->GetPanel()->IsRulerEnabled());
}

TEST_F(ImageViewDialogTest, AFrameWithoutAPictureShowsItsCaptionsOverAnEmptyArea)
{
    // A picture, no bytes, bytes that do not decode, and a smaller picture.
    auto source = std::make_shared<VFramesSource>(
        std::vector<std::string>{Png(160, 120, 255, 0, 0), std::string(), "не картинка", Png(80, 40, 0, 0, 255)});
    Open(source);
    ASSERT_EQ(dialog->GetPanel()->GetImage().GetRed(80, 60 + 55), 255);

    for (std::size_t frame : {1u, 2u})
    {
        SCOPED_TRACE(frame);
        Click(VImageViewDialog::ID_NEXT);
        EXPECT_EQ(source->frame, frame);
        const wxImage& shown = dialog->GetPanel()->GetImage();
        // The last picture's size, none of its red.
        ASSERT_EQ(shown.GetSize(), wxSize(160, 55 + 120));
        EXPECT_EQ(shown.GetRed(80, 60 + 55), 0);
    }
    Click(VImageViewDialog::ID_NEXT);
    EXPECT_EQ(dialog->GetPanel()->GetImage().GetSize(), wxSize(80, 55 + 40));
    Click(VImageViewDialog::ID_PREV);
    EXPECT_EQ(source->frame, 2u);
    // The same frame was 160 × 120 when reached from the first picture; now it takes 80 × 40, the
    // size of the picture shown last.
    EXPECT_EQ(dialog->GetPanel()->GetImage().GetSize(), wxSize(80, 55 + 40));
}

TEST_F(ImageViewDialogTest, ExportProposesTheImageNameAndSavesTheComposedPicture)
{
    VScratchFolder folder;
    auto source = std::make_shared<VFramesSource>(std::vector<std::string>{Png(120, 90, 0, 0, 255)}, true);
    Open(source);
    VFileChoice asked;
    const std::wstring path = (folder / "shot.png").wstring();
    // The replacement captures locals by reference, so the previous chooser is put back right
    // after the click, before any check can end the test.
    const VFileChooserFunction kept = SetFileChooserFunction([&](const VFileChoice& choice) {
        asked = choice;
        return std::optional<VChosenFile>(VChosenFile{path, 0});
    });
    Click(VImageViewDialog::ID_EXPORT);
    SetFileChooserFunction(kept);
    EXPECT_EQ(asked.fileName, L"зазор_0.png");
    EXPECT_EQ(asked.message, L"Сохранить файл");
    EXPECT_EQ(asked.fileTypes, L"Файлы png (*.png)|*.png");
    EXPECT_EQ(asked.parent, dialog);

    wxImage saved;
    ASSERT_TRUE(saved.LoadFile(path, wxBITMAP_TYPE_PNG));
    ASSERT_EQ(saved.GetSize(), wxSize(120, 55 + 90));
    // The text lines stand in the white band, the picture's lowest row is the file's lowest.
    bool dark = false;
    // White fails both limits and the blue fill fails the second, so a hit in the band can only be
    // text.
    for (int y = 5; y < 55 && !dark; ++y)
        for (int x = 30; x < 120 && !dark; ++x)
            dark = saved.GetRed(x, y) < 100 && saved.GetBlue(x, y) < 100;
    EXPECT_TRUE(dark);
    EXPECT_EQ(saved.GetGreen(60, 144), 255);
    EXPECT_EQ(saved.GetBlue(60, 143), 255);
}

TEST_F(ImageViewDialogTest, OkStoresTheShiftAndCloseDoesNot)
{
    struct Case
    {
        int button;
        int result;
        int shiftUpdates;
    };
    for (const Case& c : {Case{wxID_OK, wxID_OK, 1}, Case{wxID_CANCEL, wxID_CANCEL, 0}})
    {
        SCOPED_TRACE(c.button);
        // A new source for each case, so the counter starts at zero.
        auto source = std::make_shared<VFramesSource>(std::vector<std::string>{Png(50, 50, 1, 2, 3)}, true);
        VImageViewDialog modal(nullptr, source, true, true, L"Просмотр изображений");
        wxTimer timer;
        timer.Bind(wxEVT_TIMER, [&](wxTimerEvent&) {
            // A tick may come before the modal loop runs; the timer then keeps going and tries
            // again 30 ms later.
            if (!modal.IsModal())
                return;
            timer.Stop();
            wxWindow* button = modal.FindWindow(c.button);
            wxCommandEvent click(wxEVT_BUTTON, c.button);
            click.SetEventObject(button);
            button->GetEventHandler()->ProcessEvent(click);
        });
        timer.Start(30);
        EXPECT_EQ(modal.ShowModal(), c.result);
        EXPECT_EQ(source->shiftUpdates, c.shiftUpdates);
    }
}

TEST_F(ImageViewDialogTest, TheImageViewOpensTheBrowserOnTheSource)
{
    auto source = std::make_shared<VFramesSource>(std::vector<std::string>{Png(50, 50, 1, 2, 3), Png(60, 50, 1, 2, 3)});
    wxString title;
    wxTimer timer;
    timer.Bind(wxEVT_TIMER, [&](wxTimerEvent&) {
        // The view creates its dialog itself, so it has to be looked up among the open top-level
        // windows.
        for (wxWindow* window : wxTopLevelWindows)
        {
            auto* shown = dynamic_cast<VImageViewDialog*>(window);
            if (!shown || !shown->IsModal())
                continue;
            timer.Stop();
            title = shown->GetTitle();
            wxCommandEvent next(wxEVT_BUTTON, VImageViewDialog::ID_NEXT);
            next.SetEventObject(shown->FindWindow(VImageViewDialog::ID_NEXT));
            shown->FindWindow(VImageViewDialog::ID_NEXT)->GetEventHandler()->ProcessEvent(next);
            shown->Close();
            // Leaves the loop at once, as closing may change the window list being walked.
            return;
        }
    });
    timer.Start(30);
    VImageView view(nullptr);
    EXPECT_TRUE(view.Show(source));
    EXPECT_EQ(title, L"Просмотр изображений");
    EXPECT_EQ(source->frame, 1u);
    // Closing the window, like the close button, stores no shift, though the move to the next
    // frame stays in the source.
    EXPECT_EQ(source->shiftUpdates, 0);
}

} // namespace
