/*
 * Shows the database dialogs as real windows, works their controls and checks what comes of it in
 * the list, the result code, the recorded message boxes, the pixels and the bytes on disk. The
 * fixture writes a fresh settings file into a scratch folder before each test and hands the same
 * settings object to the list dialogs. The steps of a test run inside the modal loop of its
 * dialog, so they see the dialog while it is up, whereas checks after RunModal see the state it
 * left behind. An edit dialog opened from the list runs a nested modal loop, and a timer started
 * beforehand has to answer it. The upgrade question is tested against a database copy and a script
 * of its own.
 */
#include "uilib/databasedialogs/databaselist.h"
#include "uilib/databasedialogs/editbasedialog.h"
#include "uilib/databasedialogs/openbasedialog.h"
#include "uilib/databasedialogs/settingsfile.h"
#include "uilib/databasedialogs/updatedbdialog.h"

#include "baselib/platform/fspath.h"
#include "baselib/tests/fixtures/filebytes.h"
#include "baselib/tests/fixtures/wxtestapp.h"
#include "baselib/text/strlib.h"
#include "calclib/tests/fixtures/measurementdatabase.h"
#include "grlib/tests/fixtures/goldenpicture.h"
#include "baselib/tests/fixtures/scratchfolder.h"
#include "grlib/tests/fixtures/goldenpicture.h"
#include "uilib/tests/fixtures/buttonpress.h"
#include "uilib/tests/fixtures/messageboxrecorder.h"
#include "uilib/tests/fixtures/screenshot.h"
#include "uilib/tests/fixtures/modalguard.h"

#include <gtest/gtest.h>

#include <wx/app.h>
#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/filepicker.h>
#include <wx/listctrl.h>
#include <wx/textctrl.h>
#include <wx/timer.h>
#include <wx/uiaction.h>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>

namespace {

// A rectangle of a child window in the client coordinates of the dialog.
wxRect RectIn(const wxWindow& dialog, const wxWindow& child, wxRect rect)
{
    // The rectangle goes through screen coordinates because the child and the dialog have
    // different origins. Its size stays as it is, and so does the caller's rectangle, which was
    // passed by value. The result can be looked up directly in a picture of the dialog's client
    // area.
    rect.SetPosition(dialog.ScreenToClient(child.ClientToScreen(rect.GetPosition())));
    return rect;
}

// Holds what the tests share: the settings file with three entries, the recorder that answers
// message boxes, and the helpers that drive a modal dialog from inside.
class DatabaseDialogWindowTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        SLEDIX_START_WINDOW_TEST();
        // The line without a number is the active entry, a copy of Database2. The numbered lines
        // are the list, so the list dialog shows three rows and not four.
        WriteBytes(folder / ".databases", "Database=two;;/d/2.fdb;/t/2;7;2147483647\n"
                                          "Database1=one;localhost;/d/1.fdb;/t/1;7;2147483647\n"
                                          "Database2=two;;/d/2.fdb;/t/2;7;2147483647\n"
                                          "Database3=three;127.0.0.1;/d/3.fdb;/t/3;7;2147483647\n");
        settings = std::make_unique<VSettingsFile>(VFileName(FromFsPath(folder / ".databases")));
    }

    void TearDown() override
    {
        // GoogleTest calls TearDown even after a SetUp that failed or skipped the test, so there
        // may be no application whose windows could be flushed.
        if (wxTheApp)
            FlushWindows();
    }

    // Runs the dialog modally, the steps inside its modal loop once it is shown; a dialog the
    // steps leave open is cancelled, one stuck for ten seconds is ended with -1.
    static int RunModal(wxDialog& dialog, const std::function<void()>& steps, int cancel = wxID_CANCEL)
    {
        // The lambda is queued before the dialog is shown and runs once the modal loop handles
        // events; calling the steps directly would run them before the loop exists. It keeps its
        // own copy of the steps but refers to the dialog, which has to outlive the call.
        dialog.CallAfter([&dialog, steps, cancel] {
            WaitForPainted(dialog);
            steps();
            // A failed ASSERT returns from the steps alone, so this line is still reached and the
            // test cannot hang on an open dialog. Steps that have already closed the dialog keep
            // their own result, as it is no longer modal by then.
            if (dialog.IsModal())
                dialog.EndModal(cancel);
        });
        return ShowModalWithin(dialog);
    }

    static bool Enabled(wxWindow& dialog, int id)
    {
        // Update-UI handlers normally run in idle time, so the state read straight after a
        // selection could be the old one. The update is forced first. The id has to belong to a
        // window in the dialog, as the pointer found is used unchecked.
        dialog.UpdateWindowUI(wxUPDATE_UI_RECURSE);
        return dialog.FindWindow(id)->IsEnabled();
    }

    // Does the action (by default: Cancel) to every modal edit dialog that comes up while the
    // object lives, and counts them.
    struct VEditDialogWatch
    {
        // Has to exist before the press that opens the edit dialog: that press does not return
        // until the dialog is closed, and only events handled in the nested loop, such as this
        // timer's, can close it.
        explicit VEditDialogWatch(std::function<void(VEditBaseDialog&)> action =
                                      [](VEditBaseDialog& edit) { edit.EndModal(wxID_CANCEL); })
        {
            // The handler keeps a pointer to this object, so a watch has to stay where it was
            // built and is not to be copied or moved.
            timer.Bind(wxEVT_TIMER, [this, action](wxTimerEvent&) {
                for (wxWindow* window : wxTopLevelWindows)
                    if (auto* edit = dynamic_cast<VEditBaseDialog*>(window); edit && edit->IsModal())
                    {
                        // Counts ticks that find a modal edit dialog. An action that closes it is
                        // counted once, since the next tick finds it no longer modal; one that
                        // leaves it open would be called and counted again 50 ms later.
                        ++seen;
                        action(*edit);
                    }
            });
            timer.Start(50);
        }
        wxTimer timer;
        int seen = 0;
    };

    // The controls of an edit dialog: the name and server texts and the two pickers.
    template <class Control>
    static std::vector<Control*> Controls(wxWindow& dialog)
    {
        // Looks at direct children only, in the order they were created. The text field inside a
        // picker is a child of the picker and stays out, so the texts are the name at 0 and the
        // server at 1.
        std::vector<Control*> controls;
        for (wxWindow* child : dialog.GetChildren())
            if (auto* control = dynamic_cast<Control*>(child))
                controls.push_back(control);
        return controls;
    }

    static void DoubleClickRow(wxListView& list, long row)
    {
        wxRect rect;
        list.GetItemRect(row, rect);
        // Aims 8 pixels in from the left edge of the row and at half its height: for a row 20
        // pixels high the offset is (8, 10). The rectangle is relative to the list, while the
        // pointer moves in screen coordinates.
        MovePointerTo(list.ClientToScreen(rect.GetPosition() + wxPoint(8, rect.height / 2)));
        wxUIActionSimulator().MouseDblClick();
        // The simulator feeds the click to the window system, so the handler runs only when events
        // are processed. That has to happen before the caller looks at its watch.
        FlushWindows();
    }

    // Declared before the settings and therefore destroyed after them, so the folder outlasts the
    // object that works on a file in it.
    VScratchFolder folder;
    std::unique_ptr<VSettingsFile> settings;
    // Questions are answered Yes unless a test sets another answer; a test that deletes without
    // calling SetAnswer relies on this.
    VMessageBoxRecorder boxes{wxYES};
};

} // namespace

TEST_F(DatabaseDialogWindowTest, TheOpenDialogListsTheEntriesAndEnablesItsButtonsBySelection)
{
    VOpenBaseDialog dialog(nullptr, true, *settings);
    wxListView& list = *dialog.GetList();
    RunModal(dialog, [&] {
        ASSERT_EQ(list.GetItemCount(), 3);
        EXPECT_EQ(list.GetItemText(0, 0), L"one");
        // The second column joins server and path with a colon, and an empty server takes the
        // colon with it: "localhost" and "/d/1.fdb" give "localhost:/d/1.fdb", while the entry
        // "two" shows just "/d/2.fdb".
        EXPECT_EQ(list.GetItemText(0, 1), L"localhost:/d/1.fdb");
        EXPECT_EQ(list.GetItemText(1, 1), L"/d/2.fdb");
        EXPECT_EQ(list.GetItemText(2, 2), L"/t/3");
        for (int id : {wxID_NEW, wxID_EDIT, wxID_DELETE})
            EXPECT_TRUE(dialog.FindWindow(id)->IsShown()) << id;
        EXPECT_TRUE(Enabled(dialog, wxID_NEW));
        // Without a selected row there is nothing to edit, delete or open, so New alone is enabled
        // at first.
        EXPECT_FALSE(Enabled(dialog, wxID_EDIT));
        EXPECT_FALSE(Enabled(dialog, wxID_DELETE));
        EXPECT_FALSE(Enabled(dialog, wxID_OPEN));
        list.Select(1);
        EXPECT_TRUE(Enabled(dialog, wxID_EDIT));
        EXPECT_TRUE(Enabled(dialog, wxID_DELETE));
        EXPECT_TRUE(Enabled(dialog, wxID_OPEN));

        // The rows are drawn: dark text in the two others, the selected one highlighted in
        // colour, nothing below them.
        const VTestPicture picture = GrabPainted(dialog);
        wxRect row;
        for (long index = 0; index < 3; ++index)
        {
            list.GetItemRect(index, row);
            const wxRect shown = RectIn(dialog, list, row);
            // The selected row lies on the highlight colour, often with light text, so a count of
            // dark pixels would say little about it. Its colour saturation is measured instead.
            if (index == 1)
                EXPECT_GT(MeanSaturation(picture, shown), 0.3);
            else
                EXPECT_GT(DarkPixels(picture, shown), 20) << index;
        }
        list.GetItemRect(2, row);
        // Moves from the last row to where the row with index 4 would be. With rows 20 pixels high
        // and the last one at y = 40, this tests y = 80 and leaves the strip from 60 to 80 as a
        // gap.
        row.y += 2 * row.height;
        EXPECT_EQ(DarkPixels(picture, RectIn(dialog, list, row)), 0);

        // A double click on a row edits it.
        VEditDialogWatch watch;
        DoubleClickRow(list, 0);
        EXPECT_EQ(watch.seen, 1);
    });
}

// Names shorter than their heading ("one", "two") leave the heading whole: each column is as wide
// as its heading or its widest text, and the picture shows the three headings.
TEST_F(DatabaseDialogWindowTest, TheOpenDialogsHeadingsAreNeverCut)
{
    VOpenBaseDialog dialog(nullptr, true, *settings);
    wxListView& list = *dialog.GetList();
    RunModal(dialog, [&] {
        const wchar_t* const headings[] = {L"Название", L"База", L"Файлы"};
        for (int column = 0; column < 3; ++column)
        {
            SCOPED_TRACE(column);
            const int heading = list.GetTextExtent(headings[column]).x;
            // The column has to exceed the heading's text by at least 8 pixels: a heading 60
            // pixels wide needs a column of 68. Wider cells raise the demand further in the loop
            // below.
            EXPECT_GE(list.GetColumnWidth(column), heading + 8);
            for (long row = 0; row < list.GetItemCount(); ++row)
                EXPECT_GE(list.GetColumnWidth(column), list.GetTextExtent(list.GetItemText(row, column)).x);
        }
        // The headings and the rows, whatever size the screen gives the dialog.
        const wxRect shown(list.GetScreenPosition(), wxSize(400, 110));
        // A pointer resting on the list could add a hover effect or a tooltip to the picture and
        // spoil the comparison.
        ASSERT_TRUE(MovePointerOffTheWindows());
        EXPECT_TRUE(MatchesGolden(GrabScreenWhenStill(shown), UiGolden("openbasedialog.png"), TEXT_PICTURE));
    });
}

TEST_F(DatabaseDialogWindowTest, TheReadOnlyDialogHidesTheEditingButtonsAndIgnoresADoubleClick)
{
    const std::string before = ReadBytes(folder / ".databases");
    VOpenBaseDialog dialog(nullptr, false, *settings);
    RunModal(dialog, [&] {
        for (int id : {wxID_NEW, wxID_EDIT, wxID_DELETE})
            EXPECT_FALSE(dialog.FindWindow(id)->IsShown()) << id;
        dialog.GetList()->Select(0);
        // A row is selected here, so it is the read-only mode that keeps Edit disabled. Open
        // depends on the selection alone and is enabled.
        EXPECT_FALSE(Enabled(dialog, wxID_EDIT));
        EXPECT_TRUE(Enabled(dialog, wxID_OPEN));
        VEditDialogWatch watch;
        DoubleClickRow(*dialog.GetList(), 0);
        EXPECT_EQ(watch.seen, 0);
        // The double click does not stand in for Open either: the dialog is still up.
        EXPECT_TRUE(dialog.IsModal());
    });
    // Flushing first brings any change still held in memory to the disk, where the comparison
    // would show it.
    settings->Flush();
    EXPECT_EQ(ReadBytes(folder / ".databases"), before);
}

TEST_F(DatabaseDialogWindowTest, NewAppendsAnEntryAndEditRewritesTheSelectedOne)
{
    // The scratch folder serves as the trip folder because it is known to exist on disk.
    const std::wstring trips = FromFsPath(folder.GetPath());
    VOpenBaseDialog dialog(nullptr, true, *settings);
    wxListView& list = *dialog.GetList();
    std::wstring shownName;
    RunModal(dialog, [&] {
        {
            VEditDialogWatch watch([&](VEditBaseDialog& edit) {
                const auto texts = Controls<wxTextCtrl>(edit);
                // The values are only stored here and compared after the press, when the edit
                // dialog is gone. Joining name and server with a bar lets one comparison cover
                // both.
                shownName = texts.at(0)->GetValue().ToStdWstring() + L"|" + texts.at(1)->GetValue().ToStdWstring();
                texts.at(0)->SetValue(L"четвёртая");
                Controls<wxFilePickerCtrl>(edit).at(0)->SetPath(L"/d/4.fdb");
                Controls<wxDirPickerCtrl>(edit).at(0)->SetPath(trips);
                Press(edit, wxID_SAVE);
            });
            Press(dialog, wxID_NEW);
            EXPECT_EQ(watch.seen, 1);
        }
        EXPECT_EQ(shownName, L"Новая база|localhost");
        ASSERT_EQ(list.GetItemCount(), 4);
        EXPECT_EQ(list.GetItemText(3, 1), L"localhost:/d/4.fdb");

        list.Select(1);
        {
            // The first watch ended with its block. Were it still alive, it would also fill in
            // this second dialog with the values meant for the new entry.
            VEditDialogWatch watch([&](VEditBaseDialog& edit) {
                const auto texts = Controls<wxTextCtrl>(edit);
                shownName = texts.at(0)->GetValue().ToStdWstring();
                texts.at(1)->SetValue(L"");
                Controls<wxDirPickerCtrl>(edit).at(0)->SetPath(trips);
                Press(edit, wxID_SAVE);
            });
            Press(dialog, wxID_EDIT);
            EXPECT_EQ(watch.seen, 1);
        }
        EXPECT_EQ(shownName, L"two");
        EXPECT_EQ(list.GetItemText(1, 1), L"/d/2.fdb");
        EXPECT_EQ(list.GetItemText(1, 2), trips);
    });
    // The owner's flush writes them.
    settings->Flush();
    const std::string bytes = ReadBytes(folder / ".databases");
    EXPECT_NE(bytes.find(WStringToUtf8(L"Database4=четвёртая;localhost;/d/4.fdb;" + trips + L";2147483647;2147483647")),
              std::string::npos)
        << bytes;
    // Saving sets both trailing numbers to 2147483647, so the 7 that "two" had before is gone.
    EXPECT_NE(bytes.find(WStringToUtf8(L"Database2=two;;/d/2.fdb;" + trips + L";2147483647;2147483647")),
              std::string::npos)
        << bytes;
    // The active entry is a separate copy: editing Database2 leaves it with its old folder /t/2
    // and its 7, though both have the same name.
    EXPECT_NE(bytes.find("Database=two;;/d/2.fdb;/t/2;7;2147483647"), std::string::npos) << bytes;
}

TEST_F(DatabaseDialogWindowTest, DeleteAsksAndRenumbersAndOpenWritesTheActiveEntry)
{
    VOpenBaseDialog dialog(nullptr, true, *settings);
    wxListView& list = *dialog.GetList();
    const int result = RunModal(dialog, [&] {
        list.Select(1);
        // With No as the answer the question still appears, but the three rows have to stay.
        boxes.SetAnswer(wxNO);
        Press(dialog, wxID_DELETE);
        ASSERT_EQ(boxes.GetBoxes().size(), 1u);
        EXPECT_EQ(boxes.GetBoxes()[0].caption, L"Удаление базы");
        EXPECT_EQ(boxes.GetBoxes()[0].text, L"Удалить базу \"two\" из списка? При этом файлы базы априорных данных и "
                                            L"файлы поездок сохранятся");
        EXPECT_EQ(list.GetItemCount(), 3);

        boxes.SetAnswer(wxYES);
        list.Select(0);
        Press(dialog, wxID_DELETE);
        ASSERT_EQ(list.GetItemCount(), 2);
        EXPECT_EQ(list.GetItemText(0, 0), L"two");
        EXPECT_EQ(list.GetItemText(1, 0), L"three");

        list.Select(1);
        Press(dialog, wxID_OPEN);
    });
    EXPECT_EQ(result, wxID_OPEN);
    // On disk at once: the active entry; the list as renumbered.
    const std::string bytes = ReadBytes(folder / ".databases");
    EXPECT_NE(bytes.find("Database=three;127.0.0.1;/d/3.fdb;/t/3;7;2147483647"), std::string::npos) << bytes;
    // Deleting "one" moves the others down by one: "two" goes from 2 to 1 and "three" from 3 to 2.
    // The key Database3 has to disappear as well, or "three" would be in the file twice.
    EXPECT_NE(bytes.find("Database1=two;"), std::string::npos) << bytes;
    EXPECT_NE(bytes.find("Database2=three;"), std::string::npos) << bytes;
    EXPECT_EQ(bytes.find("Database3"), std::string::npos) << bytes;
}

TEST_F(DatabaseDialogWindowTest, ALineSpoiltWhileTheDialogIsOpenIsListedAsDamaged)
{
    VOpenBaseDialog dialog(nullptr, true, *settings);
    wxListView& list = *dialog.GetList();
    RunModal(dialog, [&] {
        // Another program writes a line of three fields while the list is shown.
        settings->GetConfig().Write(L"Database3", L"bad;;/b.fdb");
        list.Select(0);
        Press(dialog, wxID_DELETE);
        ASSERT_EQ(boxes.GetBoxes().size(), 1u);
        EXPECT_TRUE(dialog.IsModal());
        ASSERT_EQ(list.GetItemCount(), 2);
        EXPECT_EQ(list.GetItemText(0, 0), L"two");
        // A damaged row has the fixed name in its first column and the raw line in the second, so
        // the user can still tell which line it is.
        EXPECT_EQ(list.GetItemText(1, 0), BROKEN_ENTRY_NAME);
        EXPECT_EQ(list.GetItemText(1, 1), L"bad;;/b.fdb");
    });
}

// The list of a damaged file: the entries that parse as always, each damaged line as such, which
// can be deleted but neither opened nor changed; the file is written only when the user saves
// the list, and its damaged form is kept beside it.
TEST_F(DatabaseDialogWindowTest, ADamagedListOpensWithItsGoodEntriesAndTheDamagedOnesDeletable)
{
    // The object made by SetUp is destroyed before the file is replaced, so it can no longer write
    // over the new text.
    settings.reset();
    // Only Database2 has all six fields. Database1 stops after the path, and the active entry and
    // Database3 consist of separators alone. The damaged active entry adds no row.
    const std::string text = "Database=;;;;;;;;;\nDatabase1=one;;/d/1.fdb\nDatabase2=two;;/d/2.fdb;/t/2;7;30\n"
                             "Database3=;;;;;;;;;\n";
    WriteBytes(folder / ".databases", text);
    settings = std::make_unique<VSettingsFile>(VFileName(FromFsPath(folder / ".databases")));
    {
        VOpenBaseDialog dialog(nullptr, true, *settings);
        // A fixed client size keeps the picture comparable with the stored one.
        dialog.SetClientSize(540, 170);
        wxListView& list = *dialog.GetList();
        RunModal(dialog, [&] {
            ASSERT_EQ(list.GetItemCount(), 3);
            EXPECT_EQ(list.GetItemText(0, 0), BROKEN_ENTRY_NAME);
            EXPECT_EQ(list.GetItemText(0, 1), L"one;;/d/1.fdb");
            EXPECT_EQ(list.GetItemText(1, 0), L"two");
            EXPECT_EQ(list.GetItemText(2, 1), L";;;;;;;;;");
            // Opening a damaged list raises no message box; the rows themselves tell of the
            // damage.
            EXPECT_TRUE(boxes.GetBoxes().empty());
            ASSERT_TRUE(MovePointerOffTheWindows());
            ASSERT_TRUE(WaitForPainted(dialog));
            EXPECT_TRUE(MatchesGolden(GrabClientArea(dialog), UiGolden("damageddatabaselist.png"), TEXT_PICTURE));

            list.Select(0);
            EXPECT_FALSE(Enabled(dialog, wxID_OPEN));
            EXPECT_FALSE(Enabled(dialog, wxID_EDIT));
            EXPECT_TRUE(Enabled(dialog, wxID_DELETE));
            VEditDialogWatch watch;
            DoubleClickRow(list, 0);
            EXPECT_EQ(watch.seen, 0);
            // Pressing the disabled Open button must have no effect, so the dialog stays modal.
            Press(dialog, wxID_OPEN);
            EXPECT_TRUE(dialog.IsModal());
            // Nothing is written while the user only looks.
            EXPECT_EQ(ReadBytes(folder / ".databases"), text);

            list.Select(0);
            Press(dialog, wxID_DELETE);
            ASSERT_EQ(boxes.GetBoxes().size(), 1u);
            // A damaged entry has no name to ask about, so the question quotes its raw line.
            EXPECT_EQ(boxes.GetBoxes()[0].text, RemoveDatabaseQuestion(L"one;;/d/1.fdb"));
            ASSERT_EQ(list.GetItemCount(), 2);
            EXPECT_EQ(list.GetItemText(0, 0), L"two");
            list.Select(0);
            EXPECT_TRUE(Enabled(dialog, wxID_OPEN));
            Press(dialog, wxID_OPEN);
        });
    }
    // The copy equals the text from before the deletion, damaged lines included, so it holds what
    // the rewritten list no longer does.
    EXPECT_EQ(ReadBytes(folder / ".databases.broken"), text);
    const std::string bytes = ReadBytes(folder / ".databases");
    EXPECT_NE(bytes.find("Database=two;;/d/2.fdb;/t/2;7;30"), std::string::npos) << bytes;
    EXPECT_NE(bytes.find("Database1=two;"), std::string::npos) << bytes;
    // The damaged line that was not deleted is carried over unchanged and merely renumbered from 3
    // to 2. The active entry, damaged before, is now the opened "two".
    EXPECT_NE(bytes.find("Database2=;;;;;;;;;"), std::string::npos) << bytes;
}

TEST_F(DatabaseDialogWindowTest, TheEditDialogShowsItsEntryAndStaysOpenOnARefusal)
{
    const std::wstring trips = FromFsPath(folder.GetPath());
    const VDatabaseDescription entry(L"Дорога;localhost;/d/road.fdb;" + trips + L";3;4");
    // Both rounds go through the same refusal and differ in the last button: Close has to leave
    // the entry alone, Save has to take over the new name.
    for (int button : {wxID_CLOSE, wxID_SAVE})
    {
        SCOPED_TRACE(button);
        // The recorder belongs to the fixture and keeps its boxes across rounds; without clearing,
        // the second round would find two where it expects one.
        boxes.Clear();
        VEditBaseDialog dialog(nullptr, entry, false);
        const int result = RunModal(dialog, [&] {
            std::vector<wxTextCtrl*> edits;
            for (wxWindow* child : dialog.GetChildren())
                if (auto* edit = dynamic_cast<wxTextCtrl*>(child))
                    edits.push_back(edit);
            // Has to be an ASSERT, since the lines below index both texts.
            ASSERT_EQ(edits.size(), 2u);
            EXPECT_EQ(edits[0]->GetValue(), L"Дорога");
            EXPECT_EQ(edits[1]->GetValue(), L"localhost");
            // The server text is drawn in its box (the name's is selected).
            const VTestPicture picture = GrabClientArea(dialog);
            EXPECT_GT(DarkPixels(picture, RectIn(dialog, *edits[1], edits[1]->GetClientRect())), 20);

            edits[0]->SetValue(L"");
            Press(dialog, wxID_SAVE);
            ASSERT_EQ(boxes.GetBoxes().size(), 1u);
            EXPECT_EQ(boxes.GetBoxes()[0].text, L"Необходимо ввести название базы");
            EXPECT_TRUE(dialog.IsModal());
            edits[0]->SetValue(L"Новое имя");
            // Steps that fail to close the dialog give -1 here and not wxID_CANCEL, so a Close
            // button that did nothing cannot pass for one that cancelled.
            Press(dialog, button);
        }, -1);
        const long pickerStyle = Controls<wxFilePickerCtrl>(dialog).at(0)->GetWindowStyleFlag();
        // Comparing the masked value with the whole mask requires both flags; a test for non-zero
        // would be content with one of them.
        EXPECT_EQ(pickerStyle & (wxFLP_OPEN | wxFLP_FILE_MUST_EXIST), wxFLP_OPEN | wxFLP_FILE_MUST_EXIST);
        if (button == wxID_CLOSE)
        {
            EXPECT_EQ(result, wxID_CANCEL);
            // The name text was changed before Close, yet the description is still the old one:
            // the controls are copied into it only on a successful save.
            EXPECT_EQ(dialog.description.ToString(), entry.ToString());
            continue;
        }
        // The file is not here, so it is saved untested.
        EXPECT_EQ(result, wxID_SAVE);
        // The trailing numbers 3 and 4 are replaced by 2147483647 on saving, as in the list
        // dialog.
        EXPECT_EQ(dialog.description.ToString(),
                  L"Новое имя;localhost;/d/road.fdb;" + trips + L";2147483647;2147483647");
    }
}

TEST_F(DatabaseDialogWindowTest, CreateModeOffersASaveStylePickerAndRefusesAnExistingFile)
{
    // The content does not matter, only that a file with this name exists.
    WriteBytes(folder / "exists.fdb", "x");
    VEditBaseDialog dialog(nullptr, VDatabaseDescription(L"n;;" + FromFsPath(folder / "exists.fdb") + L";" +
                                                         FromFsPath(folder.GetPath())),
                           true);
    const long pickerStyle = Controls<wxFilePickerCtrl>(dialog).at(0)->GetWindowStyleFlag();
    EXPECT_EQ(pickerStyle & (wxFLP_SAVE | wxFLP_OVERWRITE_PROMPT), wxFLP_SAVE | wxFLP_OVERWRITE_PROMPT);
    EXPECT_EQ(RunModal(dialog, [&] {
                  Press(dialog, wxID_SAVE);
                  ASSERT_EQ(boxes.GetBoxes().size(), 1u);
                  EXPECT_EQ(boxes.GetBoxes()[0].text, L"Файл базы данных с заданным именем уже существует");
                  // After the refusal the dialog is still usable: another path in the picker is
                  // enough for the second save to succeed.
                  Controls<wxFilePickerCtrl>(dialog).at(0)->SetPath(FromFsPath(folder / "new.fdb"));
                  Press(dialog, wxID_SAVE);
              }, -1),
              wxID_SAVE);
    EXPECT_EQ(dialog.description.databasePath, FromFsPath(folder / "new.fdb"));
}

TEST_F(DatabaseDialogWindowTest, TheUpgradeQuestionShowsTheVersionsAndRemembersItsChoices)
{
    VMeasurementDatabase copy;
    // Puts the copy one version below the script alter_1400.sql, so there is exactly one step to
    // offer, from 1399 to 1400.
    copy.Run({"update srv_version set version = 1399"});
    std::filesystem::create_directories(folder / "config");
    std::filesystem::create_directories(folder / "sql");
    // The two stored choices differ, so a dialog that swapped them or ignored the file for equal
    // defaults would fail the checks below.
    WriteBytes(folder / "config" / ".update_dialog", "checkChecked=1\nbackupChecked=0\n");
    // The script adds a row and leaves the one with 1399 in place, so after the upgrade the
    // version read has to be 1400 although both are in the table.
    WriteBytes(folder / "sql" / "alter_1400.sql", "INSERT INTO srv_version (version) VALUES (1400);\n");
    const VFileName config(FromFsPath(folder / "config"), L"");

    VUpdateDBDialog dialog(nullptr, copy.GetDatabase(), L"/opt/sledix/admin", config);
    // These checks come before the dialog is shown: the version and the stored choices are already
    // read in the constructor.
    EXPECT_EQ(dialog.GetCurrentVersion(), 1399);
    EXPECT_TRUE(dialog.GetCheckBox()->GetValue());
    EXPECT_FALSE(dialog.GetBackupBox()->GetValue());
    bool questionShown = false;
    for (wxWindow* child : dialog.GetChildren())
        questionShown |= child->GetLabel() == L"Текущая версия БД - 1399. Обновить до версии 1400?";
    EXPECT_TRUE(questionShown);

    // Validation chosen and declined: No, and the choices are stored.
    boxes.SetAnswer(wxNO);
    EXPECT_EQ(RunModal(dialog, [&] {
                  const VTestPicture picture = GrabClientArea(dialog);
                  EXPECT_GT(DarkPixels(picture, wxRect(wxPoint(0, 0), dialog.GetClientSize())), 100);
                  // Turns the backup on, against the stored 0, so that the 1 found in the file
                  // afterwards can only come from this run.
                  dialog.GetBackupBox()->SetValue(true);
                  Press(dialog, wxID_YES);
              }, -1),
              wxID_NO);
    EXPECT_NE(ReadBytes(folder / "config" / ".update_dialog").find("backupChecked=1"), std::string::npos);

    // Without the validation and the backup: Yes, and the upgrade runs its script.
    EXPECT_EQ(RunModal(dialog, [&] {
                  // The same dialog object is shown again with the boxes as the last run left
                  // them, so both are cleared by hand. The recorder still answers No, which would
                  // end this run with wxID_NO if the validation were asked about again.
                  dialog.GetCheckBox()->SetValue(false);
                  dialog.GetBackupBox()->SetValue(false);
                  Press(dialog, wxID_YES);
              }, -1),
              wxID_YES);
    // The dialog only collects the answer; the scripts run in this separate call, after the modal
    // loop has ended.
    EXPECT_TRUE(UpdateDatabaseSchema(dialog, VFileName(FromFsPath(folder / "sql"), L"")));
    EXPECT_EQ(copy.GetDatabase()->GetSchemaVersion(), 1400);
    EXPECT_EQ(RunModal(dialog, [&] { Press(dialog, wxID_NO); }, -1), wxID_NO);
}
