#include "uilib/importexport/commentdialog.h"
#include "uilib/importexport/tripcomment.h"

#include "baselib/tests/fixtures/filebytes.h"
#include "baselib/tests/fixtures/wxtestapp.h"
#include "calclib/dataset/dataset.h"
#include "calclib/parameters/parametercodes.h"
#include "calclib/synthetic/synthetictrip.h"
#include "baselib/tests/fixtures/scratchfolder.h"
#include "grlib/tests/fixtures/goldenpicture.h"
#include "uilib/tests/fixtures/buttonpress.h"
#include "uilib/tests/fixtures/messageboxrecorder.h"
#include "uilib/tests/fixtures/modalguard.h"
#include "uilib/tests/fixtures/screenshot.h"
#include "uilib/tests/fixtures/windowwait.h"

#include <gtest/gtest.h>

#include <wx/app.h>
#include <wx/button.h>
#include <wx/textctrl.h>
#include <wx/uiaction.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

namespace {

std::wstring WriteTrip(const VScratchFolder& folder, const std::wstring& name)
{
    VSyntheticTripSpec spec;
    spec.length = 50;
    spec.codes = {ABS_COORD, SPEED};
    spec.aprinfoBlocks = {10};
    const std::wstring path = (folder / name).wstring();
    WriteSyntheticTrip(path, spec);
    return path;
}

std::wstring CommentOf(const std::wstring& path)
{
    VDataSet dataSet;
    return ReadTripComment(dataSet, path);
}

} // namespace

TEST(TripCommentTest, ASavedCommentIsReadBackByAnotherDataSet)
{
    const VScratchFolder folder;
    const std::wstring path = WriteTrip(folder, L"trip.t6f");
    EXPECT_EQ(CommentOf(path), L"");
    {
        VDataSet dataSet;
        ReadTripComment(dataSet, path);
        EXPECT_EQ(SaveTripComment(dataSet, L"Проезд после ремонта\nвторая строка"), L"");
    }
    EXPECT_EQ(CommentOf(path), L"Проезд после ремонта\nвторая строка");
    {
        VDataSet dataSet;
        EXPECT_EQ(ReadTripComment(dataSet, path), L"Проезд после ремонта\nвторая строка");
        EXPECT_EQ(SaveTripComment(dataSet, L"другой"), L"");
    }
    EXPECT_EQ(CommentOf(path), L"другой");
}

TEST(TripCommentTest, AFileThatDoesNotOpenHasNoCommentAndCannotBeSaved)
{
    const VScratchFolder folder;
    std::ofstream(folder / "text.t6f") << "no trip file";
    for (const std::wstring& path : {(folder / "missing.t6f").wstring(), (folder / "text.t6f").wstring()})
    {
        SCOPED_TRACE(std::string(path.begin(), path.end()));
        VDataSet dataSet;
        EXPECT_EQ(ReadTripComment(dataSet, path), L"");
        EXPECT_EQ(SaveTripComment(dataSet, L"текст"), L"Не удалось открыть файл для чтения (" + path + L")");
    }
    EXPECT_FALSE(std::filesystem::exists(folder / "missing.t6f"));
    EXPECT_EQ(ReadBytes((folder / "text.t6f").wstring()), "no trip file");
}

// The trip file is replaced by a folder that cannot be written over while the data set holds it:
// the save reports the data set's error and the folder is left.
TEST(TripCommentTest, AFailedSaveGivesTheDataSetsError)
{
    const VScratchFolder folder;
    const std::wstring path = WriteTrip(folder, L"trip.t6f");
    VDataSet dataSet;
    ReadTripComment(dataSet, path);
    std::filesystem::remove(path);
    std::filesystem::create_directory(path);
    std::ofstream(std::filesystem::path(path) / "inside") << "x";
    const std::wstring error = SaveTripComment(dataSet, L"текст");
    EXPECT_NE(error, L"");
    EXPECT_EQ(error, dataSet.GetLastError());
    EXPECT_TRUE(std::filesystem::is_directory(path));
}

class CommentDialogTest : public testing::Test
{
protected:
    void SetUp() override { SLEDIX_START_WINDOW_TEST(); }
    void TearDown() override
    {
        if (wxTheApp)
            FlushWindows();
    }

    // Types the text at the end of the dialog's text as the user does.
    static void TypeAtEnd(VCommentDialog& dialog, const std::string& typed)
    {
        wxTextCtrl* text = dialog.GetTextControl();
        const wxString before = text->GetValue();
        text->SetFocus();
        text->SetInsertionPointEnd();
        wxUIActionSimulator().Text(typed.c_str());
        WaitFor([&] { return text->GetValue() == before + wxString(typed); }, "the typed text");
    }

    const VScratchFolder folder;
};

// The stored comment is shown; the user adds to it and presses "ОК": the file holds the new text
// and the dialog opened again shows it.
TEST_F(CommentDialogTest, OkStoresTheEditedComment)
{
    const std::wstring path = WriteTrip(folder, L"trip.t6f");
    {
        VDataSet dataSet;
        ReadTripComment(dataSet, path);
        ASSERT_EQ(SaveTripComment(dataSet, L"Comment"), L"");
    }
    VTestPicture picture;
    {
        VCommentDialog dialog(nullptr, path);
        EXPECT_EQ(dialog.GetTitle(), L"Комментарий");
        EXPECT_EQ(dialog.GetTextControl()->GetValue(), L"Comment");
        EXPECT_EQ(dialog.FindWindow(wxID_OK)->GetLabel(), L"ОК");
        EXPECT_EQ(dialog.FindWindow(wxID_CANCEL)->GetLabel(), L"Отмена");
        wxTheApp->CallAfter([&] {
            ASSERT_TRUE(WaitForPainted(dialog));
            TypeAtEnd(dialog, " 2");
            picture = GrabPainted(dialog);
            Press(dialog, wxID_OK);
        });
        EXPECT_EQ(ShowModalWithin(dialog), wxID_OK);
    }
    EXPECT_EQ(CommentOf(path), L"Comment 2");
    VCommentDialog again(nullptr, path);
    EXPECT_EQ(again.GetTextControl()->GetValue(), L"Comment 2");
    EXPECT_TRUE(MatchesGolden(picture, UiGolden("commentdialog.png"), TEXT_PICTURE));
}

TEST_F(CommentDialogTest, CancelLeavesTheFileByteForByte)
{
    const std::wstring path = WriteTrip(folder, L"trip.t6f");
    const std::string before = ReadBytes(path);
    VCommentDialog dialog(nullptr, path);
    EXPECT_EQ(dialog.GetTextControl()->GetValue(), L"");
    wxTheApp->CallAfter([&] {
        ASSERT_TRUE(WaitForPainted(dialog));
        TypeAtEnd(dialog, "lost");
        Press(dialog, wxID_CANCEL);
    });
    EXPECT_EQ(ShowModalWithin(dialog), wxID_CANCEL);
    EXPECT_EQ(ReadBytes(path), before);
}

// A save that fails is shown under "Ошибка" and the dialog stays open with the text typed.
TEST_F(CommentDialogTest, AFailedSaveIsShownAndTheDialogStaysOpen)
{
    const VMessageBoxRecorder boxes;
    VCommentDialog dialog(nullptr, (folder / "missing.t6f").wstring());
    bool stayedOpen = false;
    wxString kept;
    wxTheApp->CallAfter([&] {
        ASSERT_TRUE(WaitForPainted(dialog));
        TypeAtEnd(dialog, "kept");
        Press(dialog, wxID_OK);
        FlushWindows();
        stayedOpen = dialog.IsModal();
        kept = dialog.GetTextControl()->GetValue();
        Press(dialog, wxID_CANCEL);
    });
    EXPECT_EQ(ShowModalWithin(dialog), wxID_CANCEL);
    EXPECT_TRUE(stayedOpen);
    EXPECT_EQ(kept, L"kept");
    ASSERT_EQ(boxes.GetBoxes().size(), 1u);
    EXPECT_EQ(boxes.GetBoxes()[0].caption, L"Ошибка");
    EXPECT_EQ(boxes.GetBoxes()[0].text, L"Не удалось открыть файл для чтения (" + (folder / "missing.t6f").wstring() + L")");
    EXPECT_FALSE(std::filesystem::exists(folder / "missing.t6f"));
}
