/*
 * Runs the joint assessment dialog over a trip file that SetUp writes into a scratch folder. Open
 * builds the dialog, whose constructor loads the trip and reports to a recording progress object;
 * the tests then select rows, call the dialog's commands and press its buttons by sending events.
 * Edits live in the dialog's data set until "ОК" writes them, so saving is judged from the file
 * itself, through a second data set or byte by byte. Modal runs get their actions as steps, and a
 * question that blocks inside a step is answered from a timer.
 */
#include "uilib/joints/complexjointsdialog.h"

#include "baselib/tests/fixtures/filebytes.h"
#include "baselib/tests/fixtures/wxtestapp.h"
#include "calclib/dataset/dataset.h"
#include "calclib/joints/complexjoint.h"
#include "calclib/tests/fixtures/debuglogcapture.h"
#include "calclib/tests/fixtures/filesizelimit.h"
#include "calclib/imagesource/imagesourcezazor.h"
#include "baselib/tests/fixtures/scratchfolder.h"
#include "calclib/tests/fixtures/situationfixture.h"
#include "calclib/tests/fixtures/testpeer.h"
#include "grlib/tests/fixtures/goldenpicture.h"
#include "t6flib/files/filename.h"
#include "uilib/imageview/imagepanel.h"
#include "uilib/imageview/imageviewdialog.h"
#include "uilib/joints/complexjointcommands.h"
#include "uilib/joints/complexjointsviewer.h"
#include "uilib/joints/propertydialog.h"
#include "uilib/tests/fixtures/messageboxrecorder.h"
#include "uilib/tests/fixtures/modalguard.h"
#include "uilib/tests/fixtures/screenshot.h"
#include "uilib/tests/joints/jointtripfixture.h"

#include <gtest/gtest.h>

#include <boost/make_shared.hpp>

#include <wx/app.h>
#include <wx/button.h>
#include <wx/image.h>
#include <wx/menu.h>
#include <wx/mstream.h>
#include <wx/propgrid/propgrid.h>
#include <wx/timer.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

namespace {

// A camera picture of one colour with a darker frame, as PNG bytes.
std::vector<std::uint8_t> Png(unsigned char red, unsigned char green, unsigned char blue)
{
    wxImage image(160, 120);
    // The whole picture is filled at half brightness and the inner 140x100 area painted over it,
    // which leaves a dark border of 10 pixels on each side. For 200, 60, 40 the border is 100, 30,
    // 20.
    image.SetRGB(wxRect(0, 0, 160, 120), red / 2, green / 2, blue / 2);
    image.SetRGB(wxRect(10, 10, 140, 100), red, green, blue);
    wxMemoryOutputStream stream;
    // Needs the PNG handler that SetUp registers; without one wxImage cannot encode this type.
    image.SaveFile(stream, wxBITMAP_TYPE_PNG);
    // Sized beforehand, because CopyTo fills existing memory and does not grow the vector.
    std::vector<std::uint8_t> bytes(stream.GetSize());
    stream.CopyTo(bytes.data(), bytes.size());
    return bytes;
}

// The progress window's title and messages.
class VProgressLines : public VProgressInterface
{
public:
    // Holds a reference only: the lines go to the fixture's vector and can still be read after the
    // progress object is gone.
    explicit VProgressLines(std::vector<std::wstring>& lines) : lines(lines) {}
    void SetRange(unsigned level, int range) override
    {
        lines.push_back(L"range " + std::to_wstring(level) + L" " + std::to_wstring(range));
    }
    // Positions and steps are dropped, so the expected lists depend only on the ranges and the
    // message texts.
    void SetPosition(unsigned, int) override {}
    void Step(unsigned) override {}
    void SetMessage(unsigned level, const wchar_t* text) override
    {
        lines.push_back(std::to_wstring(level) + L" " + text);
    }
    // The title is recorded by the factory in Progress, not here.
    void SetTitle(const wchar_t*) override {}
    bool GetStopFlag() override { return false; }
    void Update() override {}

private:
    std::vector<std::wstring>& lines;
};

// A click on the button as it reaches the dialog.
void Press(wxWindow& window, int id)
{
    auto* button = dynamic_cast<wxButton*>(window.FindWindow(id));
    // A fatal assertion leaves only this helper. The calling test goes on, so a missing button in
    // a modal step does not end the dialog.
    ASSERT_NE(button, nullptr) << id;
    wxCommandEvent click(wxEVT_BUTTON, id);
    click.SetEventObject(button);
    // Handled synchronously: the handlers have run when this returns. A command event travels up
    // from the button to its parents, which is how the dialog receives it.
    button->ProcessWindowEvent(click);
}

// The six-joint trip with PNG pictures at joint 1, opened by the dialog without a database.
class ComplexJointsDialogTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        SLEDIX_START_WINDOW_TEST();
        // Image handlers are global to the process and owned by wxImage, so a handler left by an
        // earlier test is reused.
        if (!wxImage::FindHandler(wxBITMAP_TYPE_PNG))
            wxImage::AddHandler(new wxPNGHandler);
        VJointTrip::Write(file.wstring(), VJointTrip::Spec(Png(200, 60, 40), Png(40, 90, 200)));
    }
    void TearDown() override
    {
        // gtest calls TearDown even when SetUp stopped early, so there may be no application to
        // flush.
        if (wxTheApp)
            FlushWindows();
    }

    // The factory notes each progress window as "window", its levels and its title, with " cancel"
    // added when it can be cancelled. The lambda keeps a pointer to the fixture, so a dialog must
    // not outlive its test.
    VTripProgressFactory Progress()
    {
        return [this](unsigned levels, const std::wstring& title, bool cancel) {
            progress.push_back(L"window " + std::to_wstring(levels) + L" " + title + (cancel ? L" cancel" : L""));
            return std::make_unique<VProgressLines>(progress);
        };
    }

    // Returns a dialog even when the file could not be opened; IsOpened tells the two cases apart.
    std::unique_ptr<VComplexJointsDialog> Open(const std::filesystem::path& path)
    {
        return std::make_unique<VComplexJointsDialog>(nullptr, VFileName(path.wstring()), nullptr, Progress());
    }

    static void Select(VComplexJointsDialog& dialog, long row)
    {
        dialog.GetViewer()->SelectItem(row);
        // Flushed here so that callers look at the panels and the menu after the dialog has dealt
        // with the new row.
        FlushWindows();
    }

    // The texts of one row as the grid gives them, from left to right. Rows count from 0, so joint
    // 1 is item 0.
    static std::vector<std::wstring> Row(const VComplexJointsDialog& dialog, long item)
    {
        std::vector<std::wstring> texts;
        for (int column = 0; column < dialog.GetViewer()->GetNumberCols(); ++column)
            texts.push_back(dialog.GetViewer()->GetCellValue(item, column).ToStdWstring());
        return texts;
    }

    boost::shared_ptr<VDataSet> Reopened(std::initializer_list<std::int32_t> codes) const
    {
        // A new data set, so that nothing kept in the dialog's memory can pass for saved data.
        // Only the listed codes are loaded; a test must name each list it reads.
        auto reopened = boost::make_shared<VDataSet>();
        reopened->Open(VFileName(file.wstring()), 1);
        for (std::int32_t code : codes)
            EXPECT_TRUE(reopened->Load(code)) << code << " " << reopened->GetLastError();
        return reopened;
    }

    VScratchFolder folder;
    // Built from folder, so it has to stay declared after it: members are initialised in the order
    // of their declaration.
    std::filesystem::path file = folder / "joints.t6f";
    std::vector<std::wstring> progress;
};

// Opening tells its six steps under one progress window and shows a row per joint, the pictures
// of joint 1 bound to its rails and the stored oversteps of joints 2 and 3.
TEST_F(ComplexJointsDialogTest, OpensTheTripsJoints)
{
    // Has to exist before Open, because the loading messages are logged while the dialog is
    // constructed.
    VDebugLogCapture log;
    const auto dialog = Open(file);
    ASSERT_TRUE(dialog->IsOpened());
    // The whole list is compared, so an added, missing or reordered message fails as well. The
    // first line carries no " cancel": loading offers no way to stop it.
    EXPECT_EQ(progress, (std::vector<std::wstring>{L"window 1 Загрузка комплексной оценки стыка",
                                                   L"range 0 6", L"0 Подготовка интерфейса", L"0 Открытие файла",
                                                   L"0 Загрузка априорной информации", L"0 Загрузка оценки стыка",
                                                   L"0 Завершение загрузки"}));
    EXPECT_EQ(dialog->GetTitle(), L"Комплексная оценка стыка");
    ASSERT_EQ(dialog->GetViewer()->GetNumberRows(), 6);
    EXPECT_EQ(dialog->GetViewer()->GetNumberCols(), 11);
    // Column 0 is the coordinate, columns 1 to 5 belong to the left rail and 6 to 10 to the right
    // one. Joint 1 has the gaps 6 and 7 and a picture mark on both rails, in columns 3 and 8.
    EXPECT_EQ(Row(*dialog, 0), (std::vector<std::wstring>{L"101:26", L"6", L"", L"\u2713", L"", L"", L"7", L"",
                                                          L"\u2713", L"", L""}));
    EXPECT_EQ(Row(*dialog, 1), (std::vector<std::wstring>{L"101:75", L"9", L"60/40", L"", L"", L"", L"8", L"",
                                                          L"\u2713", L"", L""}));
    // Joint 3 has no left gap. Its right gap of 10 is excluded, hence the cross in column 10 and
    // the empty speeds in column 7.
    EXPECT_EQ(Row(*dialog, 2), (std::vector<std::wstring>{L"101:125", L"", L"", L"", L"", L"", L"10", L"", L"", L"",
                                                          L"\u2715"}));
    EXPECT_EQ(dialog->GetViewer()->GetCellLook(1, 2)->GetBackgroundColour(), wxColour(192, 192, 255))
        << "joint 2's restricting overstep";
    EXPECT_EQ(dialog->GetViewer()->GetCellLook(2, 7)->GetBackgroundColour(), wxColour(255, 192, 192))
        << "joint 3's restricting overstep, removed by its correction: no restricted speeds shown";
    EXPECT_TRUE(log.Contains(L"Комплексная оценка стыка: загружено записей 6"));
    ASSERT_NE(dialog->FindWindow(wxID_OK), nullptr);
    // Two Cyrillic letters that look like the Latin "OK"; the escapes keep the difference visible.
    EXPECT_EQ(dialog->FindWindow(wxID_OK)->GetLabel(), L"\u041E\u041A");
    EXPECT_EQ(dialog->FindWindow(wxID_CANCEL)->GetLabel(), L"Отмена");
    EXPECT_EQ(dialog->FindWindow(0)->GetLabel(), L"Запрос изображения");
    EXPECT_EQ(dialog->FindWindow(1)->GetLabel(), L"Запрос изображений для всех записей");
    EXPECT_EQ(dialog->FindWindow(2)->GetLabel(), L"Запрос изображений для сверхнорм. зазоров");
    EXPECT_FALSE(dialog->GetImagePanel(-1)->GetImage().IsOk()) << "no row selected yet";
}

// A trip the dialog never saved opens with the joints built from the trip, with one warning.
TEST_F(ComplexJointsDialogTest, TripWithoutAssessmentOpensWithDefaults)
{
    VDebugLogCapture log;
    const auto dialog = Open(file);
    EXPECT_EQ(dialog->GetViewer()->GetNumberRows(), 6);
    std::size_t warnings = 0;
    // Counted over three levels, so a repeat at another level would be found and the test does not
    // depend on the level chosen.
    for (int level : {LOG_LEVEL_ERROR, LOG_LEVEL_WARN, LOG_LEVEL_INFO})
        for (const std::wstring& line : log.LinesOf(level))
            warnings += line == L"В файле отсутствует комплексная оценка стыка, загружаются значения по умолчанию";
    EXPECT_EQ(warnings, 1u);
}

// A file that cannot be opened shows the data set's text and ends as cancelled without showing.
TEST_F(ComplexJointsDialogTest, MissingFileIsShownAndCancelled)
{
    const std::filesystem::path missing = folder / "missing.t6f";
    const auto dialog = Open(missing);
    EXPECT_FALSE(dialog->IsOpened());
    EXPECT_EQ(dialog->GetViewer()->GetNumberRows(), 0);
    // Created after the opening: the one box expected below comes from showing the dialog, not
    // from constructing it.
    VMessageBoxRecorder boxes;
    EXPECT_EQ(ShowModalWithin(*dialog), wxID_CANCEL);
    ASSERT_EQ(boxes.GetBoxes().size(), 1u);
    EXPECT_EQ(boxes.GetBoxes()[0].text, L"Не удалось открыть файл для чтения (" + missing.wstring() + L")");
    EXPECT_EQ(boxes.GetBoxes()[0].caption, L"Ошибка");
    // Trying to open a missing trip must not create an empty one.
    EXPECT_FALSE(std::filesystem::exists(missing));
}

// Edits and then "Отмена": the file keeps every byte.
TEST_F(ComplexJointsDialogTest, CancelWritesNothing)
{
    // Read before the dialog opens, so a write made during loading would be noticed too.
    const std::string before = ReadBytes(file);
    const auto dialog = Open(file);
    const int result = RunModalSteps(*dialog, {[&] {
                                              Select(*dialog, 0);
                                              // Sides are given as -1 for the left rail and 1 for
                                              // the right one.
                                              dialog->ExcludeGap(1);
                                              dialog->RemoveImage(-1);
                                              // Changes the record in the data set directly, with
                                              // no dialog command involved, so cancelling has to
                                              // hold for such edits as well.
                                              dialog->GetDataSet()->GetComplexJoints().GetItem(0).GetDefects(-1).lostBond = 2;
                                          },
                                          [&] { Press(*dialog, wxID_CANCEL); }});
    EXPECT_EQ(result, wxID_CANCEL);
    EXPECT_EQ(ReadBytes(file), before);
}

// "ОК" saves the edits; the trip read again shows them.
TEST_F(ComplexJointsDialogTest, OkSavesWhatReopeningShows)
{
    const auto dialog = Open(file);
    const int result = RunModalSteps(*dialog, {[&] {
                                              Select(*dialog, 0);
                                              dialog->ExcludeGap(1);
                                              dialog->RemoveImage(-1);
                                              dialog->GetDataSet()->GetComplexJoints().GetItem(0).GetDefects(-1).lostBond = 2;
                                              Select(*dialog, 1);
                                              // Joint 2's left gap has the restricting overstep
                                              // shown as 60/40, so this covers an exclusion that
                                              // also has to correct an overstep.
                                              dialog->ExcludeGap(-1);
                                              Select(*dialog, 2);
                                              dialog->IncludeGap(1);
                                          },
                                          [&] { Press(*dialog, wxID_OK); }});
    EXPECT_EQ(result, wxID_OK);
    // Names the list behind each check below: the assessment, the pictures, the right gaps, the
    // oversteps and the defects.
    const auto reopened = Reopened({COMPLEX_JOINTS, PICTURES, ZAZOR_RIGHT, OVRS3, JOINT_DEFECTS});
    const VComplexJointList& joints = reopened->GetComplexJoints();
    ASSERT_EQ(joints.GetCount(), 6u);
    EXPECT_FALSE(joints.GetItem(0).HasImage(-1)) << "removed";
    EXPECT_TRUE(joints.GetItem(0).HasImage(1));
    EXPECT_TRUE(joints.GetItem(0).IsZazorExcluded(1));
    // The exclusion reaches the trip's own list of right gaps too, where joint 1's gap is entry 0,
    // and not only the joint's record.
    EXPECT_TRUE(reopened->GetZazorList(ZAZOR_RIGHT).IsCorrupt(0));
    EXPECT_EQ(joints.GetItem(0).GetDefects(-1).lostBond, 2);
    EXPECT_TRUE(joints.GetItem(1).IsZazorExcluded(-1));
    EXPECT_EQ(joints.GetItem(1).GetZazorOverstep(-1).GetCorrectionReason(), 4);
    EXPECT_FALSE(joints.GetItem(2).IsZazorExcluded(1)) << "included again";
    EXPECT_EQ(reopened->GetPictureList(PICTURES).GetCount(), 4u) << "the other pictures stay";
}

// A save that fails is shown and the dialog stays open with its edits.
TEST_F(ComplexJointsDialogTest, FailedSaveKeepsTheDialogOpen)
{
    const std::string before = ReadBytes(file);
    const auto dialog = Open(file);
    VMessageBoxRecorder boxes;
    // Starts as false and is set only in the second step, so the test also fails if the dialog has
    // ended before that step.
    bool stayed = false;
    const int result = RunModalSteps(*dialog, {[&] {
                                              Select(*dialog, 0);
                                              dialog->ExcludeGap(1);
                                              // Lives only to the end of this step. The limit is
                                              // gone when the second step cancels and the file is
                                              // read for comparison.
                                              VFileSizeLimit full(4096);
                                              Press(*dialog, wxID_OK);
                                          },
                                          [&] {
                                              stayed = dialog->IsModal();
                                              Press(*dialog, wxID_CANCEL);
                                          }});
    EXPECT_TRUE(stayed);
    EXPECT_EQ(result, wxID_CANCEL);
    ASSERT_EQ(boxes.GetBoxes().size(), 1u);
    EXPECT_EQ(boxes.GetBoxes()[0].caption, L"Ошибка");
    EXPECT_EQ(boxes.GetBoxes()[0].text, L"Не удалось открыть файл для записи (" + file.wstring() + L")");
    EXPECT_EQ(ReadBytes(file), before);
}

// The context menu: without a row the gap entries are off and the others on; with a row the
// entry of each rail's state.
TEST_F(ComplexJointsDialogTest, ContextMenuFollowsTheSelectedRow)
{
    const auto dialog = Open(file);
    dialog->Show();
    dialog->UpdatePopupMenu();
    // Fetched once and used again after the second update, which relies on UpdatePopupMenu
    // changing this same menu instead of making a new one.
    wxMenu* menu = dialog->GetPopupMenu();
    // The count includes separators, such as the one at position 4.
    ASSERT_EQ(menu->GetMenuItemCount(), 13u);
    EXPECT_EQ(menu->FindItemByPosition(0)->GetItemLabelText(), L"Привязать изображение с камеры (левая нить)");
    EXPECT_TRUE(menu->FindItemByPosition(4)->IsSeparator());
    for (int id : {501, 502, 503, 504, 513, 514, 516})
        EXPECT_TRUE(menu->IsEnabled(id)) << id;
    for (int id : {509, 510, 511, 512})
        EXPECT_FALSE(menu->IsEnabled(id)) << id;
    // This entry is absent from the menu, not merely disabled.
    EXPECT_EQ(menu->FindItem(515), nullptr);
    Select(*dialog, 2);
    dialog->UpdatePopupMenu();
    // 509 and 510 belong to the left rail, 511 and 512 to the right one, and with a row selected
    // one of each pair is on. Joint 3's left rail is not excluded and its right one is, which
    // gives 509 and 512.
    EXPECT_TRUE(menu->IsEnabled(509));
    EXPECT_FALSE(menu->IsEnabled(510));
    EXPECT_FALSE(menu->IsEnabled(511)) << "joint 3's right overstep is removed";
    EXPECT_TRUE(menu->IsEnabled(512));
    dialog->Hide();
}

// "Установить тип стыка для всех" confirmed without a choice changes nothing; a choice changes
// every rail with a gap but the insulated ones.
TEST_F(ComplexJointsDialogTest, KindForAllThroughItsDialog)
{
    const auto dialog = Open(file);
    VComplexJointList& joints = dialog->GetDataSet()->GetComplexJoints();
    // Makes one insulated rail, so that the run below can show it being passed over.
    joints.GetItem(3).GetSide(-1).gapType = JOINT_KIND_INSULATED;
    // Lists the kinds joint by joint, left rail before right: joint index i has its left kind at 2
    // * i and its right one at 2 * i + 1.
    const auto kinds = [&joints] {
        std::vector<std::int32_t> all;
        for (std::size_t i = 0; i < joints.GetCount(); ++i)
            for (std::int32_t side : {-1, 1})
                all.push_back(joints.GetItem(i).GetSide(side).gapType);
        return all;
    };
    // SetKindForAll does not return until its question is closed, so the answer has to come from a
    // timer that fires inside the question's own modal loop.
    const auto answered = [&dialog](long choice) {
        wxTimer timer;
        timer.Bind(wxEVT_TIMER, [choice](wxTimerEvent&) {
            // The question is found among the open top-level windows. IsModal makes sure that its
            // loop is running before "ОК" tries to end it.
            for (wxWindow* window : wxTopLevelWindows)
                if (auto* question = dynamic_cast<PropertyDialog*>(window); question != nullptr && question->IsModal())
                {
                    // Without a choice the property stays untouched and the question is just
                    // confirmed. ChangePropertyValue acts like an edit by the user and sends the
                    // change event, which setting the value alone would not.
                    if (choice != CHOICE_NONE)
                        question->GetGrid()->ChangePropertyValue(question->GetProperty(), choice);
                    Press(*question, wxID_OK);
                }
        });
        // Repeats every 50 ms, so a tick that comes before the question is up does no harm; the
        // timer ends with this call.
        timer.Start(50);
        dialog->SetKindForAll(ID_GAP_TYPE_FOR_ALL);
    };
    // Entry 6 is the rail made insulated above. The two -1 entries are rails without a gap: joint
    // 3's left and joint 5's right.
    const std::vector<std::int32_t> before = {0, 0, 0, 0, -1, 0, 1, 0, 0, -1, 0, 0};
    EXPECT_EQ(kinds(), before);
    answered(CHOICE_NONE);
    EXPECT_EQ(kinds(), before) << "nothing chosen";
    answered(JOINT_KIND_WELDED);
    // Each 0 has become 2, while the insulated 1 and both -1 entries are as before.
    EXPECT_EQ(kinds(), (std::vector<std::int32_t>{2, 2, 2, 2, -1, 2, 1, 2, 2, -1, 2, 2}));
}

// Binding a camera picture twice keeps the second; it carries the joint's frame and DPP, and
// "ОК" stores one picture for the rail.
TEST_F(ComplexJointsDialogTest, BindingTwiceStoresOnePicture)
{
    // Declared before the peer, whose handler refers to it, and therefore destroyed after it.
    int answered = 0;
    VTestPeer camera({VImageSourceZazor::REQUEST_SIZE, false}, [&answered](const std::string&) {
        // Even and odd answers differ in their red part, 250 or 10, so two pictures fetched one
        // after the other are not the same bytes.
        const std::vector<std::uint8_t> png = Png(answered % 2 == 0 ? 250 : 10, 250, 10);
        ++answered;
        const std::uint32_t size = static_cast<std::uint32_t>(png.size());
        // The reply is the picture's length as 4 bytes in the machine's own order, followed by the
        // PNG itself.
        std::string reply(reinterpret_cast<const char*>(&size), 4);
        reply.append(png.begin(), png.end());
        return VTestPeer::VReply{reply};
    });
    // Discovery is switched off and the left camera set to the peer's port on this machine, before
    // the dialog opens.
    VScopedCalcOption discovery{L"ENABLE_SCANLET_SERVER_DISCOVERY", L"Нет"};
    VScopedCalcOption address{L"LEFT_CAMERA_SERVER_ADDRESS", L"127.0.0.1"};
    VScopedCalcOption port{L"LEFT_CAMERA_SERVER_PORT", std::to_wstring(camera.GetPort())};
    const auto dialog = Open(file);
    // BindImage blocks in the picture's own dialog, so a timer confirms that one as in the test
    // above.
    const auto bind = [&dialog] {
        wxTimer timer;
        timer.Bind(wxEVT_TIMER, [](wxTimerEvent&) {
            for (wxWindow* window : wxTopLevelWindows)
                if (auto* viewer = dynamic_cast<VImageViewDialog*>(window); viewer != nullptr && viewer->IsModal())
                    Press(*viewer, wxID_OK);
        });
        timer.Start(50);
        dialog->BindImage(-1);
    };
    const int result = RunModalSteps(*dialog, {[&] {
                                              Select(*dialog, 4);
                                              bind();
                                              bind();
                                          },
                                          [&] { Press(*dialog, wxID_OK); }});
    EXPECT_EQ(result, wxID_OK);
    // Still readable after "ОК": the modal loop has ended, but the dialog and its data set live to
    // the end of the test.
    const VComplexJoint& joint = dialog->GetDataSet()->GetComplexJoints().GetItem(4);
    ASSERT_TRUE(joint.HasImage(-1));
    EXPECT_EQ(joint.GetImage(-1).frameIndex, 700);
    EXPECT_EQ(joint.GetImage(-1).id, 3800) << "the joint's DPP";
    EXPECT_EQ(joint.GetImage(-1).GetType(), 1);
    const auto reopened = Reopened({PICTURES});
    const VPictureList& pictures = reopened->GetPictureList(PICTURES);
    // Would be 4 if the first of the two bound pictures had been stored as well.
    EXPECT_EQ(pictures.CountType(1), 3u) << "joint 1's, the one at no joint and the bound one";
    const std::int64_t stored = pictures.FindByFrame(700, 1);
    // A negative index means that nothing was found. The assertion has to stop the test here, as
    // the cast below would turn it into a huge index.
    ASSERT_GE(stored, 0);
    EXPECT_EQ(pictures.GetItem(std::size_t(stored)).image, joint.GetImage(-1).image);
}

// The dialog with joint 1 selected: both pictures in their panels, the row marked.
TEST_F(ComplexJointsDialogTest, ScreenshotWithBothPictures)
{
    const auto dialog = Open(file);
    // Maximised, as a window manager shows it.
    dialog->SetSize(wxRect(0, 0, 1280, 1024));
    dialog->Show();
    Select(*dialog, 0);
    // Checked before the screenshot, so that a picture that was not loaded is reported as such and
    // not as a mismatch with the golden picture.
    ASSERT_TRUE(dialog->GetImagePanel(-1)->GetImage().IsOk());
    ASSERT_TRUE(dialog->GetImagePanel(1)->GetImage().IsOk());
    const VTestPicture shot = GrabPainted(*dialog);
    EXPECT_TRUE(MatchesGolden(shot, UiGolden("complexjointsdialog.png"), TEXT_PICTURE));
    dialog->Hide();
}

} // namespace
