#include "uilib/corrections/copyparamdialog.h"

#include "baselib/tests/fixtures/filebytes.h"
#include "baselib/tests/fixtures/wxtestapp.h"
#include "calclib/dataset/inmframe.h"
#include "calclib/tests/fixtures/filesizelimit.h"
#include "baselib/tests/fixtures/scratchfolder.h"
#include "grlib/tests/fixtures/goldenpicture.h"
#include "uilib/corrections/parametercopy.h"
#include "uilib/dialogs/filechooser.h"
#include "uilib/tests/corrections/recountcopytrips.h"
#include "uilib/tests/fixtures/buttonpress.h"
#include "uilib/tests/fixtures/filechooserrecorder.h"
#include "uilib/tests/fixtures/messageboxrecorder.h"
#include "uilib/tests/fixtures/modalguard.h"
#include "uilib/tests/fixtures/screenshot.h"
#include "uilib/tests/fixtures/windowwait.h"

#include <gtest/gtest.h>

#include <wx/app.h>
#include <wx/button.h>
#include <wx/filedlg.h>
#include <wx/radiobox.h>
#include <wx/textctrl.h>
#include <wx/uiaction.h>

#include <algorithm>
#include <cstring>
#include <deque>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace {

using Field = VCopyParamDialog::Field;

class CopyParamDialogTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        SLEDIX_START_WINDOW_TEST();
        WriteCopySourceTrip(source);
    }
    void TearDown() override
    {
        if (dialog != nullptr)
            dialog->Destroy();
        if (wxTheApp)
            FlushWindows();
    }

    VCopyParamDialog& Open()
    {
        dialog = new VCopyParamDialog(nullptr, VFileName(source.wstring()), nullptr);
        return *dialog;
    }
    wxTextCtrl& Text(Field field) const { return *dialog->GetField(field); }
    // The field's text replaced by typing, as a user does.
    void Type(Field field, const char* text)
    {
        wxTextCtrl& control = Text(field);
        control.SetFocus();
        ASSERT_TRUE(WaitFor([&] { return control.HasFocus(); }, "the field to take the focus"));
        control.SelectAll();
        wxUIActionSimulator keys;
        keys.Text(text);
        ASSERT_TRUE(WaitFor([&] { return control.GetValue() == text; }, "the typed text"));
    }
    // The radio button of the choice clicked.
    void Choose(int selection)
    {
        wxRadioBox& box = *dialog->GetBoundsChoice();
        box.SetSelection(selection);
        wxCommandEvent click(wxEVT_RADIOBOX, box.GetId());
        click.SetInt(selection);
        click.SetEventObject(&box);
        box.ProcessWindowEvent(click);
    }
    void Answer(const std::filesystem::path& path, int fileType = 0)
    {
        answers.push_back(VChosenFile{path.wstring(), fileType});
    }
    std::vector<std::filesystem::path> Files() const
    {
        std::vector<std::filesystem::path> files;
        for (const auto& entry : std::filesystem::directory_iterator(folder.GetPath()))
            files.push_back(entry.path().filename());
        std::sort(files.begin(), files.end());
        return files;
    }

    const VScratchFolder folder;
    const std::filesystem::path source = folder / "trip.t6f";
    VCopyParamDialog* dialog = nullptr;
    VFileChooserRecorder fileDialogs;
    std::vector<VFileChoice>& choices = fileDialogs.choices;
    std::deque<std::optional<VChosenFile>>& answers = fileDialogs.answers;
};

} // namespace

TEST_F(CopyParamDialogTest, OpeningShowsTheTripsBoundsAndTheChoiceSwitchesThem)
{
    Open().Show();
    ASSERT_TRUE(WaitForPainted(*dialog));
    EXPECT_EQ(dialog->GetTitle(), L"Копирование параметров в новый файл");
    // 12 km 350.9 m to 16 km 350.65 m: the metres rounded outwards.
    const wchar_t* texts[] = {L"12", L"350", L"16", L"351", L"12", L"16"};
    for (int field = 0; field < 6; ++field)
        EXPECT_EQ(Text(Field(field)).GetValue(), texts[field]) << field;
    const auto expectEnabled = [&](bool exact) {
        for (Field field : {Field::START_KM, Field::START_METRE, Field::END_KM, Field::END_METRE})
            EXPECT_EQ(Text(field).IsEnabled(), exact) << field;
        for (Field field : {Field::FIRST_KM, Field::LAST_KM})
            EXPECT_EQ(Text(field).IsEnabled(), !exact) << field;
    };
    wxRadioBox& choice = *dialog->GetBoundsChoice();
    EXPECT_EQ(choice.GetLabel(), L"Выбор варианта");
    ASSERT_EQ(choice.GetCount(), 2u);
    EXPECT_EQ(choice.GetString(0), L"Точные границы");
    EXPECT_EQ(choice.GetString(1), L"Полные километры");
    EXPECT_EQ(choice.GetSelection(), 0);
    expectEnabled(true);
    EXPECT_EQ(wxWindow::FindFocus(), dialog->FindWindow(VCopyParamDialog::ID_COPY));
    const VTestPicture shot =
        GrabScreenWhenStill(wxRect(dialog->ClientToScreen(wxPoint(0, 0)), dialog->GetClientSize()));
    EXPECT_TRUE(MatchesGolden(shot, UiGolden("copyparamdialog.png"), TEXT_PICTURE));

    Choose(1);
    expectEnabled(false);
    Choose(0);
    expectEnabled(true);
    dialog->Hide();
}

// The proposed target, and a trip file of the exact bounds: the whole trip.
TEST_F(CopyParamDialogTest, ACopyOfTheExactBoundsIsATripFile)
{
    VMessageBoxRecorder boxes;
    const std::filesystem::path target = folder / "part.t6f";
    Answer(target);
    Open();
    EXPECT_EQ(RunModalSteps(*dialog, {[&] { Type(Field::START_METRE, "400"); },
                                      [&] { Press(*dialog, VCopyParamDialog::ID_COPY); }}),
              VCopyParamDialog::ID_COPY);
    EXPECT_TRUE(boxes.GetBoxes().empty());
    ASSERT_EQ(choices.size(), 1u);
    EXPECT_EQ(choices[0].message, L"Сохранить как...");
    EXPECT_EQ(VFileName(choices[0].folder, choices[0].fileName).GetPath(), (folder / "copy_of_trip").wstring());
    EXPECT_EQ(choices[0].fileTypes, L"Файлы поездок(*.t6f)|*.t6f|Измерения(*.inm)|*.inm");
    EXPECT_EQ(choices[0].style, wxFD_SAVE | wxFD_OVERWRITE_PROMPT | wxFD_CHANGE_DIR);
    EXPECT_EQ(dialog->GetTargetName().GetPath(), target.wstring());
    // 12 km 400 m (11400 m) to the trip's end.
    const std::vector<double> coordinates = ReadTripCoordinates(target);
    ASSERT_FALSE(coordinates.empty());
    EXPECT_NEAR(coordinates.front(), 11400, 0.25);
    EXPECT_NEAR(coordinates.back(), 15350.65, 1e-6);
}

// Whole kilometres 13 to 15 of the stored list into an INM file: 12000 m to 15000 m.
TEST_F(CopyParamDialogTest, WholeKmsIntoAnInmFile)
{
    VMessageBoxRecorder boxes;
    const std::filesystem::path target = folder / "part.inm";
    Answer(folder / "part", 1);
    Open();
    EXPECT_EQ(RunModalSteps(*dialog, {[&] { Choose(1); }, [&] { Type(Field::FIRST_KM, "13"); },
                                      [&] { Type(Field::LAST_KM, "15"); },
                                      [&] { Press(*dialog, VCopyParamDialog::ID_COPY); }}),
              VCopyParamDialog::ID_COPY);
    EXPECT_TRUE(boxes.GetBoxes().empty());
    EXPECT_EQ(dialog->GetTargetName().GetPath(), target.wstring());
    const std::string bytes = ReadBytes(target);
    ASSERT_EQ(bytes.size(), 12001u * VInmFrame::SIZE);
    VInmFrame last;
    std::memcpy(static_cast<void*>(&last), bytes.data() + bytes.size() - VInmFrame::SIZE, VInmFrame::SIZE);
    EXPECT_NEAR(last.Get<double>(VInmFrame::DISTANCE_OFFSET), 3000, 1e-6);
}

// The source's own path and a hard link to it are refused; the user may choose again.
TEST_F(CopyParamDialogTest, TheSourceItselfIsRefused)
{
    VMessageBoxRecorder boxes;
    std::filesystem::create_hard_link(source, folder / "link.t6f");
    Answer(source);
    Answer(folder / "link.t6f");
    answers.push_back(std::nullopt);
    const std::string before = ReadBytes(source);
    Open();
    EXPECT_EQ(RunModalSteps(*dialog, {[&] {
                                          for (int attempt = 0; attempt < 3; ++attempt)
                                              Press(*dialog, VCopyParamDialog::ID_COPY);
                                          EXPECT_TRUE(dialog->IsModal());
                                      },
                                      [&] { Press(*dialog, VCopyParamDialog::ID_CANCEL); }}),
              VCopyParamDialog::ID_CANCEL);
    EXPECT_EQ(choices.size(), 3u);
    ASSERT_EQ(boxes.GetBoxes().size(), 2u);
    for (const VMessageBox& box : boxes.GetBoxes())
    {
        EXPECT_EQ(box.text, L"Имя копируемого файла не должно совпадать с именем исходного");
        EXPECT_EQ(box.caption, L"Ошибка");
        EXPECT_EQ(box.style & wxICON_ERROR, wxICON_ERROR);
    }
    EXPECT_EQ(ReadBytes(source), before);
    EXPECT_EQ(Files(), (std::vector<std::filesystem::path>{"link.t6f", "trip.t6f"}));
}

// A bound that is no whole number is named before any file is asked for.
TEST_F(CopyParamDialogTest, ABoundThatIsNoWholeNumberIsNamed)
{
    VMessageBoxRecorder boxes;
    Open();
    EXPECT_EQ(RunModalSteps(*dialog, {[&] { Type(Field::END_METRE, "20.5"); },
                                      [&] {
                                          Press(*dialog, VCopyParamDialog::ID_COPY);
                                          EXPECT_TRUE(dialog->IsModal());
                                      },
                                      [&] { Press(*dialog, VCopyParamDialog::ID_CANCEL); }}),
              VCopyParamDialog::ID_CANCEL);
    EXPECT_TRUE(choices.empty());
    ASSERT_EQ(boxes.GetBoxes().size(), 1u);
    EXPECT_EQ(boxes.GetBoxes()[0].caption, L"Ошибка");
    EXPECT_EQ(boxes.GetBoxes()[0].text, L"Поле \"Конец, м\" должно содержать целое число: \"20.5\"");
}

// A full disk: the reason is shown, no file is left, and the dialog does not end as a copy.
TEST_F(CopyParamDialogTest, AFailedCopyLeavesNoFileAndEndsAsCancelled)
{
    VMessageBoxRecorder boxes;
    Answer(folder / "part.t6f");
    Open();
    EXPECT_EQ(RunModalSteps(*dialog, {[&] {
                  const VFileSizeLimit full(64 * 1024);
                  Press(*dialog, VCopyParamDialog::ID_COPY);
              }}),
              VCopyParamDialog::ID_CANCEL);
    ASSERT_EQ(boxes.GetBoxes().size(), 1u);
    EXPECT_EQ(boxes.GetBoxes()[0].caption, L"Ошибка");
    EXPECT_FALSE(boxes.GetBoxes()[0].text.empty());
    EXPECT_EQ(Files(), std::vector<std::filesystem::path>{"trip.t6f"});
}
