/*
 * Drives the file information dialog as a user would and checks its title, buttons, sub-dialogs,
 * saved report and its two flags for a changed file and a changed database. Press runs a command
 * and, when that command opens a modal dialog, blocks until it ends, so a VModalAnswer has to be
 * set up beforehand to answer from inside the modal loop. Progress windows are recorded, and their
 * number tells how often the trip was read. Message boxes, file choosers and the program that
 * opens a report are replaced by recorders, and the database cases work on a test database. The
 * last test calls RenameCorrectedTrip directly, without the dialog.
 */
#include "uilib/tripfiles/fileinfodialog.h"

#include "baselib/tests/fixtures/filebytes.h"
#include "baselib/tests/fixtures/wxtestapp.h"
#include "baselib/text/strlib.h"
#include "dblib/connection/database.h"
#include "calclib/dataset/dataset.h"
#include "calclib/parameters/parametercodes.h"
#include "calclib/synthetic/synthetictrip.h"
#include "calclib/tests/fixtures/measurementdatabase.h"
#include "baselib/tests/fixtures/scratchfolder.h"
#include "calclib/tests/norms/normoptionsfixture.h"
#include "calclib/tests/trips/recordingfactory.h"
#include "grlib/tests/fixtures/goldenpicture.h"
#include "t6flib/files/programfolders.h"
#include "uilib/dialogs/filechooser.h"
#include "uilib/tests/fixtures/buttonpress.h"
#include "uilib/tests/fixtures/filechooserrecorder.h"
#include "uilib/tests/fixtures/messageboxrecorder.h"
#include "uilib/tests/fixtures/recordingopener.h"
#include "uilib/tests/fixtures/screenshot.h"
#include "uilib/tests/fixtures/windowwait.h"
#include "uilib/charts/canvas.h"
#include "uilib/charts/drawingframe.h"
#include "grlib/actions/action.h"
#include "grlib/drawing/layer.h"
#include "grlib/elements/curvemarksgraph.h"
#include "grlib/paramdrawing/parameterdrawing.h"
#include "uilib/corrections/copyparamdialog.h"
#include "uilib/corrections/correcttraildialog.h"
#include "uilib/corrections/opmarksdialog.h"
#include "uilib/corrections/recountdialog.h"
#include "uilib/corrections/zazordialog.h"
#include "uilib/imageview/avikondialog.h"
#include "uilib/importexport/savetabledialog.h"
#include "uilib/joints/complexjointsdialog.h"
#include "uilib/tests/fixtures/popupmenu.h"
#include "uilib/charts/graphtreectrl.h"
#include "uilib/importexport/graphselectdialog.h"
#include "uilib/tests/charts/layoutfolders.h"
#include "uilib/importexport/dataexportdialog.h"
#include "uilib/importexport/importmeasuredialog.h"
#include "uilib/tripfiles/triprename.h"

#include <gtest/gtest.h>

#include <libxml/HTMLparser.h>
#include <libxml/tree.h>

#include <wx/app.h>
#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/textctrl.h>
#include <wx/timer.h>
#include <wx/uiaction.h>
#include <wx/treectrl.h>

#include <algorithm>
#include <deque>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace
{

// A short trip of the default codes with gaps of Радиоавионика on the left rail.
std::wstring WriteTrip(const std::filesystem::path& path)
{
    VSyntheticTripSpec spec;
    spec.length = 100;
    spec.aprinfoBlocks = {10};
    // 100 m at 4 frames per metre make 400 frames. -1 means nothing measured, so the only gap is
    // at frame 200, which is 50 m from the start.
    std::vector<float> gaps(400, -1.0f);
    gaps[200] = 8;
    spec.channelBlocks[295] = gaps;
    WriteSyntheticTrip(path.wstring(), spec);
    return path.wstring();
}

// Owns the dialog through a plain pointer, as a wxWidgets window is removed by Destroy and not by
// delete.
class FileInfoDialogTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        SLEDIX_START_WINDOW_TEST();
    }
    void TearDown() override
    {
        // GoogleTest calls TearDown even when SetUp failed or skipped the test, so there may be no
        // dialog and no application. Destroy only queues a top-level window for deletion, which is
        // why the windows are flushed afterwards.
        if (dialog != nullptr)
            dialog->Destroy();
        if (wxTheApp)
            FlushWindows();
    }

    VFileInfoDialog& Open(const std::wstring& path)
    {
        // The third argument is the database, left out here. A second call would lose the pointer
        // to the first dialog, so a test opens one dialog only.
        dialog = new VFileInfoDialog(nullptr, VFileName(path), nullptr, windows.Factory());
        return *dialog;
    }

    const VScratchFolder folder;
    VRecordingWindows windows;
    VFileInfoDialog* dialog = nullptr;
    VFileChooserRecorder fileDialogs;
    // A short name for the recorder's own list, so it must stay declared after fileDialogs.
    std::vector<VFileChoice>& choices = fileDialogs.choices;
    std::deque<std::optional<VChosenFile>>& answers = fileDialogs.answers;
};

TEST_F(FileInfoDialogTest, TheDialogShowsTheFileAndItsCommands)
{
    const std::wstring path = WriteTrip(folder / "x.t6f");
    Open(path).Show();
    // The picture comparison below needs a dialog that has already been drawn.
    ASSERT_TRUE(WaitForPainted(*dialog));
    EXPECT_EQ(dialog->GetTitle(), L"Информация о файле: x.t6f");
    // The first recorded window belongs to the scan that runs as the dialog is created. An open
    // count of 0 afterwards shows that it was closed again.
    EXPECT_EQ(windows.GetWindows().at(0).title, L"Сканирование файла: x.t6f");
    EXPECT_EQ(windows.GetOpenCount(), 0);
    wxTreeCtrl& tree = *dialog->GetTree();
    EXPECT_EQ(tree.GetItemText(tree.GetRootItem()), path);
    EXPECT_TRUE(tree.IsExpanded(tree.GetRootItem()));
    EXPECT_EQ(dialog->GetButton(wxID_OK)->GetLabel(), L"ОК");
    EXPECT_EQ(dialog->GetButton(VFileInfoDialog::ID_SAVE_REPORT)->GetLabel(), L"Сохранить отчет");
    EXPECT_EQ(dialog->GetButton(VFileInfoDialog::ID_OTHER_STATEMENTS)->GetLabel(), L"Прочее");
    // Gaps without the system coordinate: the joints and the gap correction, no images.
    EXPECT_TRUE(dialog->GetButton(VFileInfoDialog::ID_COMPLEX_JOINTS)->IsEnabled());
    EXPECT_TRUE(dialog->GetButton(VFileInfoDialog::ID_CORRECT_GAPS)->IsEnabled());
    EXPECT_FALSE(dialog->GetButton(VFileInfoDialog::ID_AVIKON)->IsEnabled());
    EXPECT_FALSE(dialog->GetButton(VFileInfoDialog::ID_IMPORT_MEASUREMENTS)->IsEnabled());
    EXPECT_FALSE(dialog->GetButton(VFileInfoDialog::ID_CAMERAS)->IsEnabled());
    EXPECT_FALSE(dialog->GetButton(VFileInfoDialog::ID_CORRECT_OVERSTEPS)->IsEnabled());
    EXPECT_TRUE(dialog->GetButton(VFileInfoDialog::ID_CHARTS)->IsEnabled());
    // A pointer resting on a button would highlight it and change the picture.
    ASSERT_TRUE(MovePointerOffTheWindows());
    const VTestPicture shot =
        GrabScreenWhenStill(wxRect(dialog->ClientToScreen(wxPoint(0, 0)), dialog->GetClientSize()));
    EXPECT_TRUE(MatchesGolden(shot, UiGolden("fileinfodialog.png"), TEXT_PICTURE));
    dialog->Hide();
}

TEST_F(FileInfoDialogTest, RereadingRebuildsTheTitleAndMarksTheFileChanged)
{
    Open(WriteTrip(folder / "x.t6f"));
    EXPECT_FALSE(dialog->IsFileChanged());
    // A foreign title is set first, so finding the right one afterwards proves that it was built
    // anew.
    dialog->SetTitle(L"другое");
    Press(*dialog, VFileInfoDialog::ID_REREAD);
    EXPECT_EQ(dialog->GetTitle(), L"Информация о файле: x.t6f");
    EXPECT_TRUE(dialog->IsFileChanged());
    EXPECT_FALSE(dialog->IsDatabaseChanged());
    // One window for the scan on opening and one for the reading again.
    EXPECT_EQ(windows.GetWindows().size(), 2u);
    EXPECT_EQ(windows.GetOpenCount(), 0);
}

// Answers the first modal dialog of the class that a command shows, as the user would, from a
// timer inside its loop; a dialog the answer leaves open is cancelled and fails the case.
template <class D>
class VModalAnswer
{
public:
    // Has to exist before the command is pressed, because the press does not return until the
    // modal dialog has ended.
    explicit VModalAnswer(std::function<void(D&)> answer) : answer(std::move(answer))
    {
        timer.Bind(wxEVT_TIMER, [this](wxTimerEvent&) { Tick(); });
        // The timer repeats every 50 ms, so it does not matter how long the command takes to bring
        // up its dialog.
        timer.Start(50);
    }
    // Stopped so that no tick reaches an object that is gone.
    ~VModalAnswer() { timer.Stop(); }
    bool WasShown() const { return shown; }

private:
    void Tick()
    {
        // Looks through the top-level windows for a modal one of type D. The loop is left straight
        // after the answer, which may have closed windows and so changed the list being walked.
        for (wxWindow* window : wxTopLevelWindows)
            if (auto* dialog = dynamic_cast<D*>(window); dialog != nullptr && dialog->IsModal())
            {
                if (!shown)
                {
                    // Set before the answer runs, because the answer may itself start an event
                    // loop in which the timer ticks again; the dialog would otherwise be answered
                    // twice.
                    shown = true;
                    answer(*dialog);
                }
                else if (++ticksOpen == 200)
                {
                    ADD_FAILURE() << "the dialog stayed open";
                    dialog->EndModal(wxID_CANCEL);
                }
                return;
            }
    }

    std::function<void(D&)> answer;
    wxTimer timer;
    bool shown = false;
    int ticksOpen = 0;
};

// The trip of the fixture way of the test database, whose header the correction can save.
class FileInfoCommandsTest : public FileInfoDialogTest
{
protected:
    // The name is relative to the scratch folder; the result is the full path, in the form the
    // dialog reports it.
    std::wstring WriteWayTrip(const std::string& name)
    {
        const std::wstring path = (folder / name).wstring();
        WriteMeasurementTrip(path);
        return path;
    }
    VFileInfoDialog& OpenWithDatabase(const std::wstring& path)
    {
        // Like Open, but with the test database, which the commands that store or look up trips
        // need.
        dialog = new VFileInfoDialog(nullptr, VFileName(path), database.GetDatabase(), windows.Factory());
        return *dialog;
    }

    // Goes only after TearDown has destroyed the dialog that uses it.
    VMeasurementDatabase database;
};

TEST_F(FileInfoCommandsTest, AHeaderCorrectionThatKeepsThePathRereadsWithoutRenaming)
{
    const std::wstring path = WriteWayTrip("x.t6f");
    OpenWithDatabase(path);
    VMessageBoxRecorder boxes(wxOK);
    // Applies the correction without editing anything, so the path stays the same.
    VModalAnswer<VCorrectTrailDialog> answer(
        [](VCorrectTrailDialog& correction) { Press(correction, VCorrectTrailDialog::ID_APPLY); });
    Press(*dialog, VFileInfoDialog::ID_CORRECT_TRAIL);
    EXPECT_TRUE(answer.WasShown());
    EXPECT_TRUE(boxes.GetBoxes().empty());
    // The file counts as changed although its name did not; the database flag follows the renaming
    // and stays off.
    EXPECT_TRUE(dialog->IsFileChanged());
    EXPECT_FALSE(dialog->IsDatabaseChanged());
    EXPECT_EQ(dialog->GetFileName().GetPath(), path);
    EXPECT_TRUE(std::filesystem::exists(path));
}

TEST_F(FileInfoCommandsTest, AHeaderCorrectionToANewNameMovesTheFile)
{
    const std::wstring path = WriteWayTrip("x.t6f");
    OpenWithDatabase(path);
    VMessageBoxRecorder boxes(wxOK);
    VModalAnswer<VCorrectTrailDialog> answer([](VCorrectTrailDialog& correction) {
        // SetValue changes a check box without sending an event. The event is therefore built by
        // hand and sent to the box, so that the dialog reacts as it would to a click.
        correction.GetRenameBox()->SetValue(true);
        wxCommandEvent tick(wxEVT_CHECKBOX, correction.GetRenameBox()->GetId());
        tick.SetInt(1);
        tick.SetEventObject(correction.GetRenameBox());
        correction.GetRenameBox()->ProcessWindowEvent(tick);
        correction.GetNameField()->SetValue(L"y.t6f");
        Press(correction, VCorrectTrailDialog::ID_APPLY);
    });
    Press(*dialog, VFileInfoDialog::ID_CORRECT_TRAIL);
    EXPECT_TRUE(answer.WasShown());
    EXPECT_TRUE(boxes.GetBoxes().empty());
    const std::wstring moved = (folder / "y.t6f").wstring();
    EXPECT_FALSE(std::filesystem::exists(path));
    EXPECT_TRUE(std::filesystem::exists(moved));
    // The information dialog has to follow the file to its new path; later commands would
    // otherwise look for a file that no longer exists.
    EXPECT_EQ(dialog->GetFileName().GetPath(), moved);
    EXPECT_EQ(dialog->GetTitle(), L"Информация о файле: y.t6f");
    // The renaming sets the database flag too, in contrast to the correction that keeps the path.
    EXPECT_TRUE(dialog->IsDatabaseChanged());
    EXPECT_TRUE(dialog->IsFileChanged());
}

TEST_F(FileInfoCommandsTest, AHeaderCorrectionToTheNameOfAnotherTripLeavesBoth)
{
    const std::wstring a = WriteWayTrip("a.t6f");
    const std::wstring b = WriteWayTrip("b.t6f");
    // Both contents are kept from before the correction. Comparing bytes shows more than that the
    // files exist: neither was replaced, and the refused correction wrote nothing into the first.
    const std::string bytesA = ReadBytes(std::filesystem::path(a));
    const std::string bytesB = ReadBytes(std::filesystem::path(b));
    OpenWithDatabase(a);
    VMessageBoxRecorder boxes(wxOK);
    VModalAnswer<VCorrectTrailDialog> answer([](VCorrectTrailDialog& correction) {
        correction.GetRenameBox()->SetValue(true);
        wxCommandEvent tick(wxEVT_CHECKBOX, correction.GetRenameBox()->GetId());
        tick.SetInt(1);
        tick.SetEventObject(correction.GetRenameBox());
        correction.GetRenameBox()->ProcessWindowEvent(tick);
        correction.GetNameField()->SetValue(L"b.t6f");
        Press(correction, VCorrectTrailDialog::ID_APPLY);
        // Refused, the correction stays open; the user gives up.
        if (correction.IsModal())
            Press(correction, VCorrectTrailDialog::ID_CANCEL);
    });
    Press(*dialog, VFileInfoDialog::ID_CORRECT_TRAIL);
    EXPECT_TRUE(answer.WasShown());
    // The refusal is said once, and giving up afterwards adds no further message.
    ASSERT_EQ(boxes.GetBoxes().size(), 1u);
    EXPECT_EQ(boxes.GetBoxes()[0].caption, L"Ошибка");
    EXPECT_EQ(ReadBytes(std::filesystem::path(a)), bytesA);
    EXPECT_EQ(ReadBytes(std::filesystem::path(b)), bytesB);
    EXPECT_EQ(dialog->GetFileName().GetPath(), a);
    EXPECT_FALSE(dialog->IsDatabaseChanged());
    // Read again whatever the correction ended with.
    EXPECT_TRUE(dialog->IsFileChanged());
}

TEST_F(FileInfoCommandsTest, AnImportWithNothingTickedChangesNothingAndSaysNothing)
{
    const std::wstring path = WriteWayTrip("x.t6f");
    OpenWithDatabase(path);
    const std::string bytes = ReadBytes(std::filesystem::path(path));
    VMessageBoxRecorder boxes(wxOK);
    VModalAnswer<VImportMeasureDialog> answer([](VImportMeasureDialog& choice) {
        // The boxes are cleared one by one, so the test does not depend on which of them the
        // dialog ticks by itself.
        for (wxCheckBox* box : {choice.GetPprMeasurementsBox(), choice.GetPprPicturesBox(), choice.GetRaGapsBox(),
                                choice.GetRaSleepersBox(), choice.GetRaBeaconShiftsBox()})
            box->SetValue(false);
        Press(choice, wxID_OK);
    });
    Press(*dialog, VFileInfoDialog::ID_IMPORT_MEASUREMENTS);
    EXPECT_TRUE(answer.WasShown());
    EXPECT_TRUE(boxes.GetBoxes().empty());
    EXPECT_FALSE(dialog->IsFileChanged());
    // The first reading's window only: nothing was read again.
    EXPECT_EQ(windows.GetWindows().size(), 1u);
    // The flag and the number of windows could both be right while the file was written, so its
    // bytes are compared as well.
    EXPECT_EQ(ReadBytes(std::filesystem::path(path)), bytes);
}

TEST_F(FileInfoCommandsTest, EnteringTheTripStoresItAndMarksTheDatabaseChanged)
{
    const std::wstring path = WriteWayTrip("x.t6f");
    // Entering reads the detection options of the process.
    const VNormOptions options(L"ГН-515");
    OpenWithDatabase(path);
    VMessageBoxRecorder boxes(wxOK);
    // Chooses every kind of data offered and confirms, as the quickest way through the export
    // dialog.
    VModalAnswer<VDataExportDialog> answer([](VDataExportDialog& kinds) {
        Press(kinds, kinds.GetSelectAllButton()->GetId());
        Press(kinds, wxID_OK);
    });
    Press(*dialog, VFileInfoDialog::ID_DATABASE);
    EXPECT_TRUE(answer.WasShown());
    // One row shows that the trip was stored, and stored only once. The count comes back as text.
    EXPECT_EQ(database.SelectOne("select count(*) from msr_trail where filename = 'x.t6f'"),
              "1");
    EXPECT_TRUE(dialog->IsDatabaseChanged());
    EXPECT_FALSE(dialog->IsFileChanged());
    // No box is expected. The loop prints the text of one that does appear, which says more about
    // the cause than a failed check for an empty list.
    for (const VMessageBox& box : boxes.GetBoxes())
        ADD_FAILURE() << WStringToUtf8(box.text);
}

TEST_F(FileInfoCommandsTest, AFailedEntryIsShownAndTheDatabaseStillMarkedChanged)
{
    const std::wstring path = WriteWayTrip("x.t6f");
    // A database never connected: the entry fails with the connection's text.
    dialog = new VFileInfoDialog(nullptr, VFileName(path), std::make_shared<VIBDatabase>(), windows.Factory());
    VMessageBoxRecorder boxes(wxOK);
    VModalAnswer<VDataExportDialog> answer([](VDataExportDialog& kinds) {
        Press(kinds, kinds.GetSelectAllButton()->GetId());
        Press(kinds, wxID_OK);
    });
    Press(*dialog, VFileInfoDialog::ID_DATABASE);
    EXPECT_TRUE(answer.WasShown());
    // One box with some text is required, but not its wording, which comes from the database
    // connection.
    ASSERT_EQ(boxes.GetBoxes().size(), 1u);
    EXPECT_FALSE(boxes.GetBoxes()[0].text.empty());
    // The flag is set after a failed entry as well, so it must not be read as a sign of success.
    EXPECT_TRUE(dialog->IsDatabaseChanged());
}

// The dialog of a command shows up modally over the information dialog, for its file; cancelled,
// nothing is read again.
template <class D>
void ExpectCancelledDialog(VFileInfoDialog& dialog, int id, const VRecordingWindows& windows,
                           const std::function<void(D&)>& check = nullptr)
{
    // Taken before the command, so the comparison covers only the progress windows it adds.
    const std::size_t readings = windows.GetWindows().size();
    int shown = 0;
    {
        // The block around this object ends its timer before the checks, so no tick can come
        // between them.
        VModalAnswer<D> answer([&](D& shownDialog) {
            ++shown;
            EXPECT_EQ(shownDialog.GetParent(), &dialog) << id;
            // The extra check runs while the dialog is still open; afterwards the reference would
            // no longer be usable.
            if (check)
                check(shownDialog);
            shownDialog.EndModal(wxID_CANCEL);
        });
        Press(dialog, id);
    }
    // Fails for a command that opened nothing, in which case the checks inside the answer never
    // ran.
    EXPECT_EQ(shown, 1) << id;
    EXPECT_FALSE(dialog.IsFileChanged()) << id;
    // More windows are allowed, as a command may show progress while preparing its dialog. It is
    // the flag above that tells whether the file was marked changed.
    EXPECT_GE(windows.GetWindows().size(), readings) << id;
}

TEST_F(FileInfoCommandsTest, EachDialogCommandOpensItsDialogForTheFile)
{
    const std::wstring path = WriteWayTrip("x.t6f");
    // Shown, because the commands open their dialogs over this window as parent.
    OpenWithDatabase(path).Show();
    VMessageBoxRecorder boxes(wxOK);
    ExpectCancelledDialog<VRecountDialog>(*dialog, VFileInfoDialog::ID_RECOUNT, windows);
    ExpectCancelledDialog<VCopyParamDialog>(*dialog, VFileInfoDialog::ID_COPY_PARAMETERS, windows,
                                            [&](VCopyParamDialog& copy) {
                                                EXPECT_EQ(copy.GetDataSet()->GetFileName().GetPath(), path);
                                            });
    ExpectCancelledDialog<VOpMarksDialog>(*dialog, VFileInfoDialog::ID_CORRECT_MARKS, windows,
                                          [&](VOpMarksDialog& marks) {
                                              EXPECT_EQ(marks.GetDataSet()->GetFileName().GetPath(), path);
                                              EXPECT_EQ(marks.GetExportFolder(),
                                                        VProgramFolders::Instance().GetReportFolder().GetPath());
                                          });
    ExpectCancelledDialog<VComplexJointsDialog>(*dialog, VFileInfoDialog::ID_COMPLEX_JOINTS, windows,
                                                [&](VComplexJointsDialog& joints) {
                                                    EXPECT_EQ(joints.GetDataSet()->GetFileName().GetPath(), path);
                                                });
    ExpectCancelledDialog<VAvikonDialog>(*dialog, VFileInfoDialog::ID_AVIKON, windows);
    // Besides reporting unexpected boxes, this makes sure that the single box counted below
    // belongs to the camera command.
    for (const VMessageBox& box : boxes.GetBoxes())
        ADD_FAILURE() << WStringToUtf8(box.text);

    // The camera viewer asks its server for the pictures as it opens: without one, the failure
    // is said over the dialog, which stays as it was.
    const std::size_t readings = windows.GetWindows().size();
    Press(*dialog, VFileInfoDialog::ID_CAMERAS);
    ASSERT_EQ(boxes.GetBoxes().size(), 1u);
    EXPECT_EQ(boxes.GetBoxes()[0].parent, dialog);
    // This is the system's text for a port where nothing listens, so the test expects no camera
    // server to be running where it runs.
    EXPECT_NE(boxes.GetBoxes()[0].text.find(L"Connection refused"), std::wstring::npos);
    EXPECT_EQ(windows.GetWindows().size(), readings);
    EXPECT_FALSE(dialog->IsFileChanged());
    dialog->Hide();
}

TEST_F(FileInfoDialogTest, TheImagesOfAFileThatIsGoneAreRefused)
{
    const std::wstring path = WriteTrip(folder / "x.t6f");
    Open(path);
    // Removed after the dialog has read it, so the refusal has to come from a check made when the
    // command starts.
    std::filesystem::remove(path);
    VMessageBoxRecorder boxes(wxOK);
    Press(*dialog, VFileInfoDialog::ID_AVIKON);
    ASSERT_EQ(boxes.GetBoxes().size(), 1u);
    EXPECT_EQ(boxes.GetBoxes()[0].text, L"Не доступен файл: " + path);
    EXPECT_EQ(boxes.GetBoxes()[0].caption, L"");
    // A refused command leaves the flag as it was.
    EXPECT_FALSE(dialog->IsFileChanged());
}

TEST_F(FileInfoCommandsTest, TheCorrectionsWorkOnTheDialogsDataSet)
{
    const std::wstring path = (folder / "x.t6f").wstring();
    VSyntheticTripSpec spec = MeasurementTripSpec();
    std::vector<float> gaps(4000, -1.0f);
    // One gap in the middle of 4000 frames is enough for the gap correction to be offered.
    gaps[2000] = 8;
    spec.channelBlocks[295] = gaps;
    WriteMeasurementTrip(path, spec);
    OpenWithDatabase(path).Show();
    EXPECT_TRUE(dialog->GetButton(VFileInfoDialog::ID_CORRECT_GAPS)->IsEnabled());
    VMessageBoxRecorder boxes(wxOK);
    {
        // The command may show a choice first or go straight to the list of gaps. Both answers are
        // waiting, and one of them being shown is enough.
        VModalAnswer<VZazorSelector> selector([](VZazorSelector& choice) { choice.EndModal(wxID_CANCEL); });
        VModalAnswer<VZazorDialog> gapDialog([&](VZazorDialog& gapList) {
            EXPECT_EQ(gapList.GetParent(), dialog);
            gapList.EndModal(wxID_CANCEL);
        });
        Press(*dialog, VFileInfoDialog::ID_CORRECT_GAPS);
        EXPECT_TRUE(selector.WasShown() || gapDialog.WasShown());
    }
    // There must be no box up to here, because the next command is expected to add exactly one.
    for (const VMessageBox& box : boxes.GetBoxes())
        ADD_FAILURE() << WStringToUtf8(box.caption) << ": " << WStringToUtf8(box.text);
    // The trip has no stored oversteps: the correction says so and nothing is read again.
    const std::size_t readings = windows.GetWindows().size();
    Press(*dialog, VFileInfoDialog::ID_CORRECT_OVERSTEPS);
    ASSERT_EQ(boxes.GetBoxes().size(), 1u);
    // The message names this dialog as its parent, so it appears over the window the user is
    // working in.
    EXPECT_EQ(boxes.GetBoxes()[0].parent, dialog);
    EXPECT_EQ(windows.GetWindows().size(), readings);
    EXPECT_FALSE(dialog->IsFileChanged());
    dialog->Hide();
}

// "Кривые" pops up its menu below the button; the second item, chosen with the keyboard, opens
// its save dialog over the information dialog for the file.
TEST_F(FileInfoCommandsTest, AStatementButtonPopsUpItsMenu)
{
    OpenWithDatabase(WriteWayTrip("x.t6f")).Show();
    ASSERT_TRUE(WaitForPainted(*dialog));
    std::wstring proposed;
    wxWindow* parent = nullptr;
    VModalAnswer<VSaveTableDialog> answer([&](VSaveTableDialog& save) {
        proposed = save.GetOutputText()->GetValue().ToStdWstring();
        parent = save.GetParent();
        Press(save, wxID_CANCEL);
    });
    const wxRect screen(0, 0, 1280, 1024);
    // Taken while no menu is open, as the picture to compare with.
    const VTestPicture before = GrabScreen(screen);
    // The menu counts as open once more than 5000 pixels differ from the earlier picture. Keys
    // sent before that would go to another window.
    WithMenuOpen([&] { Press(*dialog, VFileInfoDialog::ID_CURVE_STATEMENTS); },
                 [&] { return ComparePictures(GrabScreen(screen), before, 0).differing > 5000; },
                 [&] {
                     wxUIActionSimulator keyboard;
                     // The first Down marks the first item and the second Down the second, which
                     // Return then chooses.
                     keyboard.Char(WXK_DOWN);
                     keyboard.Char(WXK_DOWN);
                     keyboard.Char(WXK_RETURN);
                 });
    // The save dialog may come up only after the menu has closed, so the answer is waited for and
    // not checked at once.
    EXPECT_TRUE(WaitFor([&] { return answer.WasShown(); }, "the save dialog of the statement"));
    EXPECT_EQ(parent, dialog);
    // The proposed name is derived from the trip: x.t6f becomes x_curve_marks.html.
    EXPECT_EQ(VFileName(proposed).GetName(), L"x_curve_marks.html");
    dialog->Hide();
}

wxTreeItemId FindItem(const wxTreeCtrl& tree, const wxTreeItemId& from, const wxString& text)
{
    // Searches depth first and returns the first item with this text. The starting item itself is
    // not compared. Each level has a cookie of its own, so the search inside a child does not
    // disturb the walk over its siblings.
    wxTreeItemIdValue cookie;
    for (wxTreeItemId child = tree.GetFirstChild(from, cookie); child.IsOk(); child = tree.GetNextChild(from, cookie))
    {
        if (tree.GetItemText(child) == text)
            return child;
        if (const wxTreeItemId inner = FindItem(tree, child, text); inner.IsOk())
            return inner;
    }
    // An invalid item stands for not found, which the caller tests with IsOk.
    return {};
}

// The chart command opens one chart window at a time, and the next choice starts on the chart
// shown last.
TEST_F(FileInfoCommandsTest, TheChartButtonIsOffWhileItsWindowIsOpen)
{
    VLayoutFolders layouts;
    // Two layouts in two groups, so that the one offered first and the one chosen can differ.
    VLayoutFolders::Write(layouts.ProgramFolder() / "marks.xml", L"Разметка кривых", L"Обработка файла");
    VLayoutFolders::Write(layouts.ProgramFolder() / "profile.xml", L"Профиль", L"Путь");
    dialog = new VFileInfoDialog(nullptr, VFileName(WriteWayTrip("x.t6f")), database.GetDatabase(),
                                 windows.Factory(), layouts.Get());
    dialog->Show();
    std::wstring preselected;
    {
        VModalAnswer<VGraphSelectDialog> answer([&](VGraphSelectDialog& choice) {
            wxTreeCtrl& tree = *choice.GetTree();
            preselected = tree.GetItemText(tree.GetSelection()).ToStdWstring();
            // Chooses the layout that was not offered first; only then can the second choice show
            // that the last chart was remembered.
            tree.SelectItem(FindItem(tree, tree.GetRootItem(), L"Профиль"));
            Press(choice, wxID_OK);
        });
        Press(*dialog, VFileInfoDialog::ID_CHARTS);
        EXPECT_TRUE(answer.WasShown());
    }
    EXPECT_EQ(preselected, L"Разметка кривых");
    VDrawingFrame* chart = dialog->GetChartWindow();
    // Stops the test here if no chart opened, since the pointer is used below.
    ASSERT_NE(chart, nullptr);
    EXPECT_EQ(chart->GetTitle(), L"Профиль");
    EXPECT_EQ(chart->GetParent(), dialog);
    // While the chart is open its button is off, which keeps the dialog to one chart window.
    EXPECT_FALSE(dialog->GetButton(VFileInfoDialog::ID_CHARTS)->IsEnabled());
    EXPECT_EQ(dialog->GetLastChartName(), L"Профиль");
    EXPECT_EQ(dialog->GetLastChartGroup(), L"Путь");
    EXPECT_FALSE(dialog->IsFileChanged());
    // Opening the chart reads the file once more with a progress window, but does not mark it
    // changed yet.
    ASSERT_EQ(windows.GetWindows().size(), 2u);
    EXPECT_EQ(windows.GetWindows()[1].title, L"Графики: x.t6f");

    chart->Close();
    // A closed window is destroyed later, from the event loop, so the button does not come back
    // within Close itself.
    EXPECT_TRUE(WaitFor([&] { return dialog->GetButton(VFileInfoDialog::ID_CHARTS)->IsEnabled(); },
                        "the chart button after the chart window closed"));
    EXPECT_EQ(dialog->GetChartWindow(), nullptr);
    // Closing the chart marks the file changed, while opening it did not: the chart window offers
    // commands of its own that work on the file.
    EXPECT_TRUE(dialog->IsFileChanged());

    VModalAnswer<VGraphSelectDialog> again([&](VGraphSelectDialog& choice) {
        wxTreeCtrl& tree = *choice.GetTree();
        preselected = tree.GetItemText(tree.GetSelection()).ToStdWstring();
        Press(choice, wxID_CANCEL);
    });
    // Cancelled this time, so the choice is seen but no new chart window appears.
    Press(*dialog, VFileInfoDialog::ID_CHARTS);
    EXPECT_TRUE(again.WasShown());
    EXPECT_EQ(preselected, L"Профиль");
    EXPECT_EQ(dialog->GetChartWindow(), nullptr);
    dialog->Hide();
}

// In a fresh home, with the layouts the programs ship: the chart choice starts on the curve marking
// layout, which draws the curvature and the level of the file with the marks of its curves and
// offers the marking on the chart's buttons.
TEST_F(FileInfoCommandsTest, InAFreshHomeTheChartChoiceStartsOnTheShippedCurveMarking)
{
    // The home lies in the scratch folder, where nothing has been saved yet. The layouts come from
    // share/admin of the source tree, so the test depends on the files kept there.
    const VProgramFolders shipped(VFileName(FromFsPath(folder / "home")),
                                  VFileName(Utf8ToWString(SLEDIX_SOURCE_DIR) + L"/share/admin"));
    dialog = new VFileInfoDialog(nullptr, VFileName(WriteWayTrip("x.t6f")), database.GetDatabase(),
                                 windows.Factory(), shipped);
    dialog->Show();
    std::wstring preselected;
    std::wstring group;
    {
        VModalAnswer<VGraphSelectDialog> answer([&](VGraphSelectDialog& choice) {
            wxTreeCtrl& tree = *choice.GetTree();
            const wxTreeItemId item = tree.GetSelection();
            // Without a selection both texts stay empty, and the comparisons below fail with a
            // clear message.
            if (item.IsOk())
            {
                preselected = tree.GetItemText(item).ToStdWstring();
                group = tree.GetItemText(tree.GetItemParent(item)).ToStdWstring();
            }
            Press(choice, wxID_OK);
        });
        VMessageBoxRecorder boxes(wxOK);
        Press(*dialog, VFileInfoDialog::ID_CHARTS);
        EXPECT_TRUE(answer.WasShown());
        // A layout that could not be read might be reported in a box, so none is allowed; the
        // texts are printed if there are some.
        EXPECT_TRUE(boxes.GetBoxes().empty()) << boxes.Texts();
    }
    EXPECT_EQ(preselected, L"Разметка кривых");
    EXPECT_EQ(group, L"Обработка файла");
    VDrawingFrame* chart = dialog->GetChartWindow();
    ASSERT_NE(chart, nullptr);
    EXPECT_EQ(chart->GetTitle(), L"Разметка кривых");
    const auto drawing = std::dynamic_pointer_cast<VParameterDrawing>(chart->GetCanvas()->GetDrawing());
    ASSERT_TRUE(drawing);
    // Required and not just expected, because the first axes are used by index below.
    ASSERT_EQ(drawing->GetAxes().size(), 2u);
    std::vector<std::wstring> marked;
    // Collects the curve marks among the graph elements and names them by their axes: those on the
    // first axes are taken as curvature and others as level. The expected list demands one of
    // each, in this order.
    for (const auto& element : drawing->GetLayer(LAYER_GRAPH)->GetElements())
        if (const auto marks = std::dynamic_pointer_cast<VCurveMarksGraph>(element))
            marked.push_back(marks->GetAxes() == drawing->GetAxes()[0] ? L"кривизна" : L"уровень");
    EXPECT_EQ(marked, (std::vector<std::wstring>{L"кривизна", L"уровень"}));
    std::vector<std::wstring> tools;
    for (std::size_t i = 0; i < drawing->GetToolActionCount(); ++i)
        tools.push_back(drawing->GetToolAction(i)->GetName());
    // Beside the buttons of every chart, those of the curve marking, in their order.
    const std::vector<std::wstring> marking = {L"Удалить все кривые", L"Автоматическая разметка",
                                               L"Разметка по паспорту", L"Разметка по нулевым линиям",
                                               L"Оптимизация кривых"};
    // The five names must stand next to each other and in this order. Other buttons may come
    // before or after them, but not in between.
    EXPECT_NE(std::search(tools.begin(), tools.end(), marking.begin(), marking.end()), tools.end())
        << testing::PrintToString(tools);
    chart->Close();
    EXPECT_TRUE(WaitFor([&] { return dialog->GetChartWindow() == nullptr; }, "the chart window gone"));
    dialog->Hide();
}

// The h4 heading of a page as libxml2's HTML parser reads it.
std::wstring Heading(const std::string& page)
{
    // The parser may return null, and the smart pointer frees the document on every way out.
    // Network access is turned off, and errors in the page are not printed.
    const std::unique_ptr<xmlDoc, decltype(&xmlFreeDoc)> document(
        htmlReadMemory(page.data(), static_cast<int>(page.size()), nullptr, "UTF-8",
                       HTML_PARSE_NOERROR | HTML_PARSE_NOWARNING | HTML_PARSE_NONET),
        &xmlFreeDoc);
    std::wstring text;
    // A lambda cannot name itself, so it is passed to itself as the first argument to walk the
    // tree.
    const auto visit = [&](auto& self, xmlNode* node) -> void
    {
        // The walk ends at the first h4 that has text. An empty one does not count, and a page
        // without any gives an empty result.
        for (; node && text.empty(); node = node->next)
        {
            if (node->type == XML_ELEMENT_NODE && xmlStrcmp(node->name, BAD_CAST "h4") == 0)
            {
                // The content is allocated by libxml2 and has to be given back with xmlFree once
                // it is copied. Entities are already resolved in it, so &amp; comes back as a
                // plain ampersand.
                xmlChar* content = xmlNodeGetContent(node);
                text = Utf8ToWString(reinterpret_cast<const char*>(content));
                xmlFree(content);
            }
            self(self, node->children);
        }
    };
    if (document)
        visit(visit, xmlDocGetRootElement(document.get()));
    return text;
}

TEST_F(FileInfoDialogTest, TheSavedReportIsProposedBesideTheReportsAndEscapesTheFileName)
{
    // The ampersand in the name is what needs escaping in HTML.
    const std::wstring path = WriteTrip(folder / "a&b.t6f");
    Open(path);
    VRecordingOpener opener(folder.GetPath());
    const std::filesystem::path page = folder / "page.html";
    // One answer is queued, for the first save only.
    answers.push_back(VChosenFile{page.wstring(), 0});
    Press(*dialog, VFileInfoDialog::ID_SAVE_REPORT);
    ASSERT_EQ(choices.size(), 1u);
    EXPECT_EQ(choices[0].message, L"Сохранить отчет...");
    EXPECT_EQ(choices[0].fileName, L"a&b_fileInfo.html");
    EXPECT_EQ(choices[0].folder, VProgramFolders::Instance().GetReportFolder().GetPath());
    EXPECT_EQ(choices[0].fileTypes, L"Файлы html|*.html");
    const std::string bytes = ReadBytes(page);
    // Checked from both sides: the escaped name is in the page and the raw one is nowhere in it.
    // The raw name is no part of the escaped one, so the second check cannot fail by accident.
    EXPECT_NE(bytes.find("a&amp;b.t6f"), std::string::npos);
    EXPECT_EQ(bytes.find("a&b.t6f"), std::string::npos);
    // Read by a parser, the heading gives the full path again, so the escaping loses nothing.
    EXPECT_EQ(Heading(bytes), path);
    EXPECT_EQ(opener.Opened(), page.string());

    // Cancel writes nothing.
    std::filesystem::remove(page);
    // No answer is left in the queue, and the chooser then ends as if cancelled. The page was
    // removed first, so its absence shows that nothing was written.
    Press(*dialog, VFileInfoDialog::ID_SAVE_REPORT);
    EXPECT_EQ(choices.size(), 2u);
    EXPECT_FALSE(std::filesystem::exists(page));
}

TEST_F(FileInfoDialogTest, AReportThatCannotBeWrittenIsSaidAndNotOpened)
{
    Open(WriteTrip(folder / "x.t6f"));
    VMessageBoxRecorder boxes(wxOK);
    // The folder does not exist, so the page cannot be created in it.
    const std::filesystem::path page = folder / "missing" / "page.html";
    answers.push_back(VChosenFile{page.wstring(), 0});
    Press(*dialog, VFileInfoDialog::ID_SAVE_REPORT);
    ASSERT_EQ(boxes.GetBoxes().size(), 1u);
    EXPECT_EQ(boxes.GetBoxes()[0].caption, L"Ошибка");
    EXPECT_EQ(boxes.GetBoxes()[0].text, L"Не удалось записать файл " + page.wstring());
}

// A header correction that names another trip file's path: both files stay as they were.
TEST_F(FileInfoDialogTest, ARenameNeverReplacesAnotherTrip)
{
    const std::filesystem::path a = folder / "a.t6f";
    const std::filesystem::path b = folder / "b.t6f";
    // Short texts will do, as the renaming moves a file without reading it as a trip.
    WriteBytes(a, "trip a");
    WriteBytes(b, "trip b");
    VMessageBoxRecorder boxes(wxOK);
    // False means only that nothing was moved. It is returned for a refusal, for two equal paths
    // and for a failed move, and the message box tells the refusal and the failure from the equal
    // paths.
    EXPECT_FALSE(RenameCorrectedTrip(nullptr, a.wstring(), b.wstring()));
    EXPECT_EQ(ReadBytes(a), "trip a");
    EXPECT_EQ(ReadBytes(b), "trip b");
    ASSERT_EQ(boxes.GetBoxes().size(), 1u);
    EXPECT_EQ(boxes.GetBoxes()[0].caption, L"Ошибка");
    // Both paths are named, so the user can see which trip is in the way.
    EXPECT_NE(boxes.GetBoxes()[0].text.find(a.wstring()), std::wstring::npos);
    EXPECT_NE(boxes.GetBoxes()[0].text.find(b.wstring()), std::wstring::npos);
    EXPECT_NE(boxes.GetBoxes()[0].text.find(L"уже существует"), std::wstring::npos);

    // The same path moves nothing and says nothing; a free path takes the file.
    EXPECT_FALSE(RenameCorrectedTrip(nullptr, a.wstring(), a.wstring()));
    const std::filesystem::path c = folder / "c.t6f";
    EXPECT_TRUE(RenameCorrectedTrip(nullptr, a.wstring(), c.wstring()));
    EXPECT_FALSE(std::filesystem::exists(a));
    EXPECT_EQ(ReadBytes(c), "trip a");
    // Still the one box of the refusal: neither the equal paths nor the successful move said
    // anything.
    EXPECT_EQ(boxes.GetBoxes().size(), 1u);

    // A move that fails for another reason is said too.
    EXPECT_FALSE(RenameCorrectedTrip(nullptr, a.wstring(), (folder / "d.t6f").wstring()));
    // The file was moved to c.t6f above, so there is nothing left to move under the old name.
    ASSERT_EQ(boxes.GetBoxes().size(), 2u);
    EXPECT_EQ(boxes.GetBoxes()[1].caption, L"Ошибка");
}

} // namespace
