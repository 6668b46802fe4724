#include "uilib/imageview/dualimageviewdialog.h"

#include "baselib/tests/fixtures/wxtestapp.h"
#include "uilib/dialogs/filechooser.h"
#include "uilib/imageview/imagepanel.h"
#include "uilib/tests/fixtures/screenshot.h"
#include "uilib/tests/imageview/framessource.h"

#include <gtest/gtest.h>

#include <wx/textctrl.h>

#include <cstdlib>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace {

class DualImageViewDialogTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        SLEDIX_START_WINDOW_TEST();
        if (!wxImage::FindHandler(wxBITMAP_TYPE_PNG))
            wxImage::AddHandler(new wxPNGHandler);
    }

    void TearDown() override
    {
        if (dialog)
            dialog->Destroy();
        FlushWindows();
    }

    void Open(const std::shared_ptr<VImageSource>& left, const std::shared_ptr<VImageSource>& right)
    {
        if (dialog)
            dialog->Destroy();
        dialog = new VDualImageViewDialog(nullptr, L"Камеры", left, right, {L"Дата: 17.05.2023", L"Левый"},
                                          {L"Правый"});
        dialog->ShowFrame();
        dialog->Show();
        WaitForPainted(*dialog);
    }

    void Click(int id)
    {
        wxWindow* button = dialog->FindWindow(id);
        ASSERT_NE(button, nullptr);
        wxCommandEvent click(wxEVT_BUTTON, id);
        click.SetEventObject(button);
        button->GetEventHandler()->ProcessEvent(click);
    }

    VDualImageViewDialog* dialog = nullptr;
};

TEST_F(DualImageViewDialogTest, ASideWithoutASourceSaysSoAndItsExportDoesNothing)
{
    auto right = std::make_shared<VFramesSource>(std::vector<std::string>{Png(100, 70, 0, 0, 255)});
    Open(nullptr, right);
    EXPECT_EQ(dialog->GetLeftText()->GetValue(), L"Левая сторона :: Изображение отсутствует");
    EXPECT_EQ(dialog->GetLeftPanel()->GetSize(), wxSize(640, 480));
    EXPECT_FALSE(dialog->GetLeftPanel()->GetImage().IsOk());
    EXPECT_EQ(dialog->GetRightText()->GetValue(), L"Правая сторона :: ДПП 0");
    // One line above the whole right picture.
    const wxImage& shown = dialog->GetRightPanel()->GetImage();
    ASSERT_EQ(shown.GetSize(), wxSize(100, 30 + 70));
    EXPECT_EQ(shown.GetGreen(50, 99), 255);
    EXPECT_EQ(shown.GetBlue(50, 30), 255);

    int asked = 0;
    const VFileChooserFunction kept = SetFileChooserFunction([&](const VFileChoice&) {
        ++asked;
        return std::optional<VChosenFile>();
    });
    Click(VDualImageViewDialog::ID_EXPORT_LEFT);
    EXPECT_EQ(asked, 0);
    Click(VDualImageViewDialog::ID_EXPORT_RIGHT);
    EXPECT_EQ(asked, 1);
    SetFileChooserFunction(kept);

    Open(nullptr, nullptr);
    EXPECT_EQ(dialog->GetRightText()->GetValue(), L"Правая сторона :: Изображение отсутствует");
}

TEST_F(DualImageViewDialogTest, BothSourcesStepAndAFrameWithoutBytesShowsOnlyItsDescription)
{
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
    ASSERT_EQ(empty.GetSize(), wxSize(90, 55 + 60));
    EXPECT_EQ(empty.GetRed(45, 80), 0); // not the previous frame's red

    Click(VDualImageViewDialog::ID_NEXT);
    Click(VDualImageViewDialog::ID_PREV);
    EXPECT_EQ(left->frame, 1u);
    EXPECT_EQ(right->frame, 1u);
    EXPECT_EQ(dialog->GetRightText()->GetValue(), L"Правая сторона :: ДПП 1");
}

} // namespace
