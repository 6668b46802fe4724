/*
 * Runs the export dialog as a user would, filling its fields, pressing its buttons and reading
 * what lands on disk, and checks which controls a kind gets, what is refused and what is opened
 * afterwards. Most tests queue their clicks with CallAfter and then call ShowModalWithin, whose
 * event loop runs them; the outcome is checked once the loop has ended. For kinds 1 and 2 the
 * table is on disk when the dialog closes, while for kinds 5 and 6 the caller builds the file and
 * reports its result through CheckBuildError. Open options, progress factory, file chooser and
 * locale are shared by the whole process, so a test that changes one has to put it back.
 */
#include "uilib/importexport/savetabledialog.h"

#include "baselib/core/singleton.h"
#include "baselib/tests/fixtures/wxtestapp.h"
#include "baselib/text/strlib.h"
#include "calclib/options/systemoptions.h"
#include "calclib/parameters/parametercodes.h"
#include "calclib/synthetic/synthetictrip.h"
#include "calclib/tests/fixtures/aprinfodatabase.h"
#include "calclib/tests/fixtures/measurementdatabase.h"
#include "baselib/tests/fixtures/scratchfolder.h"
#include "calclib/tests/trips/recordingfactory.h"
#include "grlib/tests/fixtures/goldenpicture.h"
#include "t6flib/files/programfolders.h"
#include "uilib/dialogs/filechooser.h"
#include "uilib/tests/fixtures/buttonpress.h"
#include "uilib/tests/fixtures/messageboxrecorder.h"
#include "uilib/tests/fixtures/modalguard.h"
#include "uilib/tests/fixtures/screenshot.h"
#include "uilib/tests/fixtures/windowwait.h"

#include <gtest/gtest.h>

#include <wx/app.h>
#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/checklst.h>
#include <wx/radiobox.h>
#include <wx/radiobut.h>
#include <wx/textctrl.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

namespace {

class SaveTableDialogTest : public testing::Test
{
protected:
    // The window check sits in SetUp because it has to come before a dialog is created in the test
    // body.
    void SetUp() override { SLEDIX_START_WINDOW_TEST(); }
    void TearDown() override
    {
        // GoogleTest calls TearDown even when SetUp has failed or skipped the test, so the
        // application may not exist here.
        if (wxTheApp)
            FlushWindows();
        // The options live in a singleton that outlasts the test. Without this, a later test would
        // start the script left by RecordOpening, whose folder belongs to this test.
        VSingleton<VSystemOptions>::Instance().GetOption(L"OPEN_MODE").SetValue(openMode);
        VSingleton<VSystemOptions>::Instance().GetOption(L"OPEN_COMMAND").SetValue(openCommand);
    }

    // A 50 m trip (200 frames) of km 100 with its stored a-priori block.
    VFileName WriteTrip(const std::string& name = "A.t6f") const
    {
        // 50 m in 200 frames is a step of 0.25 m, so the last frame lies at 49.75 m, which the
        // range field shows as 50.
        VSyntheticTripSpec spec;
        spec.length = 50;
        spec.aprinfoBlocks = {10};
        return VFileName(WriteSyntheticTrip((folder / name).wstring(), spec).fileName);
    }
    // The user clicks a check box: its value flips and its event goes out.
    static void Click(wxCheckBox* box)
    {
        // SetValue sends no event in wxWidgets, so the dialog would not notice the change by
        // itself. The value is flipped before the event goes out, as with a real click, because a
        // handler may read the box instead of the event.
        box->SetValue(!box->GetValue());
        wxCommandEvent event(wxEVT_CHECKBOX, box->GetId());
        event.SetEventObject(box);
        event.SetInt(box->GetValue());
        box->ProcessWindowEvent(event);
    }
    static void ToggleItem(wxCheckListBox* list, unsigned int item)
    {
        // Check is silent too, so the event with the item's index is sent by hand after the tick
        // has changed. Calling Check alone changes a tick without running the dialog's handler.
        list->Check(item, !list->IsChecked(item));
        wxCommandEvent event(wxEVT_CHECKLISTBOX, list->GetId());
        event.SetEventObject(list);
        event.SetInt(static_cast<int>(item));
        list->ProcessWindowEvent(event);
    }
    std::string Read(const std::filesystem::path& path) const
    {
        // Binary mode keeps the byte order mark and the CR LF line ends, which the tests compare
        // byte by byte. A file that cannot be opened reads as an empty string.
        std::ifstream in(path, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    // The open command becomes a script that writes the path it was given into "opened.txt".
    std::filesystem::path RecordOpening() const
    {
        // The script writes to "opening" first and then renames it to "opened.txt". A test waiting
        // for the record therefore finds it with its whole content and never half written.
        const std::filesystem::path script = folder / "open.sh";
        const std::filesystem::path record = folder / "opened.txt";
        std::ofstream(script) << "#!/bin/sh\nprintf '%s' \"$1\" > '" << (folder / "opening").string() << "'\nmv '"
                              << (folder / "opening").string() << "' '" << record.string() << "'\n";
        // The script is started as a program, so it needs the execute permission, which a newly
        // created file does not have.
        std::filesystem::permissions(script, std::filesystem::perms::owner_all);
        // Both options are needed: the mode selects the custom command and the second holds it.
        // The quotes around %f keep a path with blanks as one argument, the $1 that the script
        // prints.
        VSingleton<VSystemOptions>::Instance().GetOption(L"OPEN_MODE").SetValue(L"Произвольная команда");
        VSingleton<VSystemOptions>::Instance().GetOption(L"OPEN_COMMAND").SetValue(Utf8ToWString(script.string()) +
                                                                                  L" \"%f\"");
        return record;
    }

    // The folder is const, yet files can be created below it, since only paths are built from it.
    const VScratchFolder folder;
    // These initializers run when the fixture is constructed, before the test body, so they hold
    // the values from before RecordOpening changes them.
    const std::wstring openMode = VSingleton<VSystemOptions>::Instance().GetOption(L"OPEN_MODE").GetValue();
    const std::wstring openCommand = VSingleton<VSystemOptions>::Instance().GetOption(L"OPEN_COMMAND").GetValue();
};

// The getters return null for a control that the kind does not have, so a caller has to know the
// kind before using one. Range fields and parameter list come together, for kinds 1 and 2; frame
// step and sideway box belong to kind 1 alone, the unit box to kind 2.
TEST_F(SaveTableDialogTest, ControlsFollowTheKind)
{
    const VFileName trip = WriteTrip();
    struct Case
    {
        int kind;
        bool format;
        bool corrupt;
        bool range;
        bool sideways;
        bool unit;
    };
    // A row holds the kind, then whether it has the format box, the corrupt-as-numbers box, the
    // range with the parameter list, the sideway controls and the unit box. Kind -1 has none of
    // them but still has the output field and the open-after box.
    const Case cases[] = {
        {1, true, true, true, true, false}, {2, true, false, true, false, true}, {5, true, false, false, false, false},
        {6, false, false, false, false, false}, {-1, false, false, false, false, false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.kind);
        VSaveTableDialog dialog(nullptr, c.kind, trip, L"ssko.csv", nullptr);
        EXPECT_EQ(dialog.GetTitle(), L"Экспорт");
        EXPECT_EQ(dialog.GetSystemFormatBox() != nullptr, c.format);
        EXPECT_EQ(dialog.GetCorruptAsNumbersBox() != nullptr, c.corrupt);
        EXPECT_EQ(dialog.GetRangeText(0) != nullptr, c.range);
        EXPECT_EQ(dialog.GetParameterList() != nullptr, c.range);
        EXPECT_EQ(dialog.GetFrameStepText() != nullptr, c.sideways);
        EXPECT_EQ(dialog.GetSidewayBox() != nullptr, c.sideways);
        EXPECT_EQ(dialog.GetUnitBox() != nullptr, c.unit);
        EXPECT_TRUE(dialog.GetOpenAfterBox()->GetValue());
        // The proposed path is the report folder, the trip's name without its extension, "_" and
        // the default name: A.t6f and ssko.csv give A_ssko.csv.
        EXPECT_EQ(dialog.GetOutputText()->GetValue().ToStdWstring(),
                  VProgramFolders::Instance().GetReportFolder().GetPath() + L"/A_ssko.csv");
        // This holds for kinds 6 and -1 as well, which have no format box: without one the
        // separator is the system's list separator.
        EXPECT_EQ(dialog.GetSeparator(), GetListSeparator());
    }
}

TEST_F(SaveTableDialogTest, TablesStartWithTheTripSectionAndEveryItem)
{
    const VFileName trip = WriteTrip();
    {
        VSaveTableDialog dialog(nullptr, 2, trip, L"ssko.csv", nullptr);
        wxCheckListBox* list = dialog.GetParameterList();
        ASSERT_EQ(list->GetCount(), 9u);
        EXPECT_EQ(list->GetString(0).ToStdWstring(), L"Уровень");
        EXPECT_EQ(list->GetString(8).ToStdWstring(), L"СССП");
        for (unsigned int i = 0; i < 9; ++i)
            EXPECT_TRUE(list->IsChecked(i));
        EXPECT_TRUE(dialog.GetSelectAllBox()->GetValue());
    }
    VSaveTableDialog dialog(nullptr, 1, trip, L"measures.csv", nullptr);
    // The trip's 1000 m kms start at its first coordinate 100000: km 101, metres 0 to 50.
    EXPECT_EQ(dialog.GetRangeText(0)->GetValue(), L"101");
    // The fields run start km, start metre, end km, end metre. The last frame at 49.75 m gives 50,
    // so the proposed section includes it.
    EXPECT_EQ(dialog.GetRangeText(1)->GetValue(), L"0");
    EXPECT_EQ(dialog.GetRangeText(2)->GetValue(), L"101");
    EXPECT_EQ(dialog.GetRangeText(3)->GetValue(), L"50");
    EXPECT_EQ(dialog.GetFrameStepText()->GetValue(), L"1");
    // Thinning by length is the initial choice, so the frame step is disabled until its radio
    // button is chosen.
    EXPECT_FALSE(dialog.GetFrameStepText()->IsEnabled());
    EXPECT_EQ(dialog.GetLengthStepText()->GetValue(), L"0");
    EXPECT_GT(dialog.GetParameterList()->GetCount(), 5u);
}

// The link between box and items is uneven. Unticking an item clears the box, ticking the last
// missing item does not set it again, and clicking the box sets all items to its new value.
TEST_F(SaveTableDialogTest, SelectAllFollowsTheItems)
{
    VSaveTableDialog dialog(nullptr, 2, WriteTrip(), L"ssko.csv", nullptr);
    wxCheckListBox* list = dialog.GetParameterList();
    ToggleItem(list, 3);
    EXPECT_FALSE(dialog.GetSelectAllBox()->GetValue());
    // Ticking the item again does not set it by itself.
    ToggleItem(list, 3);
    EXPECT_FALSE(dialog.GetSelectAllBox()->GetValue());
    // Unticking item 5 leaves a gap, so the click on the cleared box has something to fill; the
    // second click then clears the whole list.
    ToggleItem(list, 5);
    Click(dialog.GetSelectAllBox());
    for (unsigned int i = 0; i < list->GetCount(); ++i)
        EXPECT_TRUE(list->IsChecked(i)) << i;
    Click(dialog.GetSelectAllBox());
    for (unsigned int i = 0; i < list->GetCount(); ++i)
        EXPECT_FALSE(list->IsChecked(i)) << i;
}

// Refusing to replace a file must return the user to the same dialog, with the cleared format box
// and the typed path intact. The second OK asks again, since the file is still there, and only
// then does the dialog close.
TEST_F(SaveTableDialogTest, NoToReplaceKeepsTheDialogOpenWithItsChoices)
{
    VSaveTableDialog dialog(nullptr, 5, WriteTrip(), L"crvmarks.csv", nullptr);
    const std::filesystem::path existing = folder / "old.csv";
    std::ofstream(existing) << "old";
    dialog.GetOutputText()->SetValue(existing.wstring());
    // The recorder answers the question in place of the user: No at first, Yes after SetAnswer.
    // Without an answer a real message box would hold up the test.
    VMessageBoxRecorder boxes(wxNO);
    // The lambda is only queued here and runs inside ShowModalWithin. It captures by reference, so
    // the dialog and the recorder have to live until that call returns.
    wxTheApp->CallAfter([&] {
        ASSERT_TRUE(WaitForPainted(dialog));
        dialog.GetSystemFormatBox()->SetValue(false);
        Press(dialog, wxID_OK);
        // Pending events are handled first, so a dialog about to close would have done so before
        // IsShown is asked.
        FlushWindows();
        EXPECT_TRUE(dialog.IsShown());
        EXPECT_FALSE(dialog.GetSystemFormatBox()->GetValue());
        EXPECT_EQ(dialog.GetOutputText()->GetValue().ToStdWstring(), existing.wstring());
        boxes.SetAnswer(wxYES);
        Press(dialog, wxID_OK);
    });
    EXPECT_EQ(ShowModalWithin(dialog), wxID_OK);
    ASSERT_EQ(boxes.GetBoxes().size(), 2u);
    EXPECT_EQ(boxes.GetBoxes()[0].text, L"Файл с заданным именем уже существует. Заменить?");
    EXPECT_EQ(boxes.GetBoxes()[0].caption, L"Сохранение");
    EXPECT_EQ(dialog.GetOutputPath(), existing.wstring());
    // Kind 5 with the system format cleared gives the caller ",".
    EXPECT_EQ(dialog.GetSeparator(), L",");
    // Even after Yes the old content stays: for kind 5 the dialog only settles path and separator
    // and leaves the writing to its caller.
    EXPECT_EQ(Read(existing), "old");
}

// Three presses of OK meet three different errors, with one thing wrong at a time so that the
// order of the boxes shows which check fired. None of them closes the dialog or writes the file;
// Cancel ends it.
TEST_F(SaveTableDialogTest, WrongRangeOrStepIsRefusedAndTheDialogStaysOpen)
{
    VSaveTableDialog dialog(nullptr, 1, WriteTrip(), L"measures.csv", nullptr);
    const std::filesystem::path path = folder / "A_measures.csv";
    dialog.GetOutputText()->SetValue(path.wstring());
    VMessageBoxRecorder boxes;
    wxTheApp->CallAfter([&] {
        ASSERT_TRUE(WaitForPainted(dialog));
        // An empty end metre is no whole number, so the message names that field.
        dialog.GetRangeText(3)->SetValue(L"");
        Press(dialog, wxID_OK);
        // A path of one blank counts as no name. The metre is restored next, as otherwise the
        // range would still be wrong.
        dialog.GetOutputText()->SetValue(L" ");
        dialog.GetRangeText(3)->SetValue(L"50");
        Press(dialog, wxID_OK);
        dialog.GetOutputText()->SetValue(path.wstring());
        dialog.GetRangeText(3)->SetValue(L"50");
        // SetValue on a radio button sends no event, so the choice is announced by hand. That
        // event is what enables the frame step and disables the length step.
        auto* byFrames = static_cast<wxRadioButton*>(dialog.FindWindow(VSaveTableDialog::ID_THINNING_BY_FRAMES));
        byFrames->SetValue(true);
        wxCommandEvent chosen(wxEVT_RADIOBUTTON, byFrames->GetId());
        chosen.SetEventObject(byFrames);
        byFrames->ProcessWindowEvent(chosen);
        EXPECT_TRUE(dialog.GetFrameStepText()->IsEnabled());
        EXPECT_FALSE(dialog.GetLengthStepText()->IsEnabled());
        // 0 is a whole number but below the least step of 1, so this covers the lower bound, not
        // the parsing.
        dialog.GetFrameStepText()->SetValue(L"0");
        Press(dialog, wxID_OK);
        FlushWindows();
        EXPECT_TRUE(dialog.IsShown());
        Press(dialog, wxID_CANCEL);
    });
    EXPECT_EQ(ShowModalWithin(dialog), wxID_CANCEL);
    ASSERT_EQ(boxes.GetBoxes().size(), 3u);
    for (const VMessageBox& box : boxes.GetBoxes())
        EXPECT_EQ(box.caption, L"Ошибка");
    EXPECT_EQ(boxes.GetBoxes()[0].text, L"В поле \"Конец участка, м\" должно быть целое число");
    EXPECT_EQ(boxes.GetBoxes()[1].text, L"Не задано имя выходного файла");
    EXPECT_EQ(boxes.GetBoxes()[2].text, L"В поле \"По кадрам\" должно быть целое число не меньше 1");
    EXPECT_FALSE(std::filesystem::exists(path));
}

TEST_F(SaveTableDialogTest, MeasurementTableIsWrittenWithTheChosenSeparatorAndOpened)
{
    VSaveTableDialog dialog(nullptr, 1, WriteTrip(), L"measures.csv", nullptr);
    const std::filesystem::path path = folder / "A_measures.csv";
    const std::filesystem::path record = RecordOpening();
    // The file is named through the chooser, as a user picks it.
    VFileChoice asked;
    // The chooser function is global. The replacement keeps the request for later checks and
    // answers with the path at once, so no file window appears; the former function is kept to be
    // put back.
    const VFileChooserFunction previous = SetFileChooserFunction([&](const VFileChoice& choice) {
        asked = choice;
        return std::optional<VChosenFile>(VChosenFile{path.wstring(), 0});
    });
    VMessageBoxRecorder boxes;
    wxTheApp->CallAfter([&] {
        ASSERT_TRUE(WaitForPainted(dialog));
        wxButton* browse = dialog.GetBrowseButton();
        ASSERT_NE(browse, nullptr);
        wxCommandEvent click(wxEVT_BUTTON, browse->GetId());
        click.SetEventObject(browse);
        browse->ProcessWindowEvent(click);
        // Clearing the system format selects "," as the separator, whatever the locale's list
        // separator is.
        dialog.GetSystemFormatBox()->SetValue(false);
        Press(dialog, wxID_OK);
    });
    EXPECT_EQ(ShowModalWithin(dialog), wxID_OK);
    // The former chooser is restored before the first ASSERT of the test body, which could return
    // early and leave a function referring to dead locals.
    SetFileChooserFunction(previous);
    EXPECT_EQ(asked.fileTypes, L"Файлы *.csv|*.csv");
    EXPECT_TRUE(boxes.GetBoxes().empty());
    EXPECT_EQ(dialog.GetOutputPath(), path.wstring());
    const std::string text = Read(path);
    ASSERT_EQ(text.substr(0, 3), "\xEF\xBB\xBF");
    // The first line is cut out after the three bytes of the mark and up to its CR; a ";" in it
    // would mean that the system separator was used.
    EXPECT_EQ(text.substr(3, text.find('\r') - 3).find(';'), std::string::npos);
    EXPECT_NE(text.find("Номер кадра,"), std::string::npos);
    // An empty text means that the caller has no error to report. This call, not the closing of
    // the dialog, starts the open command.
    EXPECT_TRUE(dialog.CheckBuildError(L""));
    // The command runs as a separate process, so its record may appear only some time after the
    // call returned.
    WaitFor([&] { return std::filesystem::exists(record); }, "the open command");
    EXPECT_EQ(Read(record), path.string());
}

// An error text must lead to a message box, false and no opening. The second half shows that
// success opens nothing either once the user has cleared the open-after box.
TEST_F(SaveTableDialogTest, BuildErrorIsShownAndNeverOpensTheFile)
{
    VSaveTableDialog dialog(nullptr, 6, WriteTrip(), L"aprinfo_file.html", nullptr);
    const std::filesystem::path record = RecordOpening();
    VMessageBoxRecorder boxes;
    EXPECT_FALSE(dialog.CheckBuildError(L"Не удалось сохранить файл: /x"));
    ASSERT_EQ(boxes.GetBoxes().size(), 1u);
    EXPECT_EQ(boxes.GetBoxes()[0].caption, L"Ошибка при построении отчета");
    EXPECT_EQ(boxes.GetBoxes()[0].text, L"Не удалось сохранить файл: /x");
    EXPECT_FALSE(std::filesystem::exists(record));

    // Cleared "Открыть после записи": success opens nothing either.
    wxTheApp->CallAfter([&] {
        dialog.GetOpenAfterBox()->SetValue(false);
        dialog.GetOutputText()->SetValue((folder / "page.html").wstring());
        Press(dialog, wxID_OK);
    });
    EXPECT_EQ(ShowModalWithin(dialog), wxID_OK);
    // The report is for trip B, not the one the dialog was made with, but goes to the path chosen
    // in the dialog. An empty result means success and is what CheckBuildError expects.
    EXPECT_EQ(dialog.WriteAprinfoReport(VFileName(WriteTrip("B.t6f"))), L"");
    EXPECT_TRUE(std::filesystem::exists(folder / "page.html"));
    EXPECT_TRUE(dialog.CheckBuildError(L""));
    FlushWindows();
    EXPECT_FALSE(std::filesystem::exists(record));
}

// Under a Russian locale the separator is ";" and numbers keep their point.
TEST_F(SaveTableDialogTest, RussianLocaleGivesSemicolonsAndPoints)
{
    const char* previous = std::getenv("LC_ALL");
    // The text is copied because setenv may invalidate what getenv returned. Later the pointer
    // serves only to tell an unset variable from a set one.
    const std::string kept = previous ? previous : "";
    ::setenv("LC_ALL", "ru_RU.UTF-8", 1);
    VSaveTableDialog dialog(nullptr, 1, WriteTrip(), L"measures.csv", nullptr);
    // The separator is read while the Russian locale is in force; the dialog also runs and writes
    // its table before the variable is restored.
    const std::wstring separator = dialog.GetSeparator();
    const std::filesystem::path path = folder / "A_measures.csv";
    dialog.GetOutputText()->SetValue(path.wstring());
    dialog.GetOpenAfterBox()->SetValue(false);
    wxTheApp->CallAfter([&] { Press(dialog, wxID_OK); });
    EXPECT_EQ(ShowModalWithin(dialog), wxID_OK);
    // The restoring comes before the checks, since a failed ASSERT returns from the test and would
    // leave the locale to the tests that follow.
    if (previous)
        ::setenv("LC_ALL", kept.c_str(), 1);
    else
        ::unsetenv("LC_ALL");
    EXPECT_EQ(separator, L";");
    const std::string text = Read(path);
    // The second row is frame 2: its coordinate 100000.25 with a point, the cells by ";".
    const std::size_t row = text.find("\r\n2;");
    ASSERT_NE(row, std::string::npos) << text.substr(0, 400);
    // The row starts after the two bytes of CR LF and ends before the next CR. With row at 120 and
    // that CR at 180, 58 characters from 122 are taken.
    const std::string line = text.substr(row + 2, text.find('\r', row + 2) - row - 2);
    EXPECT_NE(line.find("100000.25"), std::string::npos) << line;
    // A comma here would be a decimal comma, as the cells are separated by semicolons.
    EXPECT_EQ(line.find(','), std::string::npos) << line;
    EXPECT_TRUE(dialog.CheckBuildError(L""));
}

// When the dialog's own table fails it still closes with OK, after showing the error itself. The
// failure is remembered: CheckBuildError returns false although the caller passes an empty text,
// so the missing file is not opened.
TEST_F(SaveTableDialogTest, OwnTableThatCannotBeWrittenIsShownAndNotOpened)
{
    VSaveTableDialog dialog(nullptr, 1, WriteTrip(), L"measures.csv", nullptr);
    const std::filesystem::path record = RecordOpening();
    // A folder where the file would go is missing: nothing can be written there.
    const std::filesystem::path path = folder / "missing" / "A_measures.csv";
    dialog.GetOutputText()->SetValue(path.wstring());
    VMessageBoxRecorder boxes;
    wxTheApp->CallAfter([&] { Press(dialog, wxID_OK); });
    EXPECT_EQ(ShowModalWithin(dialog), wxID_OK);
    ASSERT_EQ(boxes.GetBoxes().size(), 1u);
    EXPECT_EQ(boxes.GetBoxes()[0].caption, L"Ошибка при построении отчета");
    EXPECT_EQ(boxes.GetBoxes()[0].text, L"Не удалось сохранить файл: " + path.wstring());
    EXPECT_FALSE(dialog.CheckBuildError(L""));
    FlushWindows();
    EXPECT_FALSE(std::filesystem::exists(record));
    EXPECT_FALSE(std::filesystem::exists(path));
}

TEST_F(SaveTableDialogTest, MeanSdTableByKilometresIsWritten)
{
    VSyntheticTripSpec spec;
    // 2000 m are two full kilometres from 100000, so the table by kilometres starts with km 101.
    spec.length = 2000;
    spec.aprinfoBlocks = {10};
    const VFileName trip(WriteSyntheticTrip((folder / "K.t6f").wstring(), spec).fileName);
    VSaveTableDialog dialog(nullptr, 2, trip, L"ssko.csv", nullptr);
    const std::filesystem::path path = folder / "K_ssko.csv";
    dialog.GetOutputText()->SetValue(path.wstring());
    dialog.GetOpenAfterBox()->SetValue(false);
    // Selection 1 makes one row per kilometre.
    dialog.GetUnitBox()->SetSelection(1);
    dialog.GetSystemFormatBox()->SetValue(false);
    wxCheckListBox* list = dialog.GetParameterList();
    // Only item 7, the sigma, stays ticked. Check sends no event, so the select-all box is not
    // updated, and the table still follows the ticks of the items.
    for (unsigned int i = 0; i < list->GetCount(); ++i)
        list->Check(i, i == 7);
    VMessageBoxRecorder boxes;
    wxTheApp->CallAfter([&] { Press(dialog, wxID_OK); });
    EXPECT_EQ(ShowModalWithin(dialog), wxID_OK);
    // No box is expected. Printing the text of any that came up tells why the table was not
    // written.
    for (const VMessageBox& box : boxes.GetBoxes())
        ADD_FAILURE() << WStringToUtf8(box.text);
    const std::string text = Read(path);
    ASSERT_GT(text.size(), 3u);
    // The header by kilometres with only the sigma, then a line per km of km, sigma and ",".
    EXPECT_EQ(text.substr(0, text.find('\n') + 1), "\xEF\xBB\xBFкм,Сигма,\r\n");
    const std::string first = text.substr(text.find('\n') + 1);
    EXPECT_EQ(first.substr(0, 4), "101,") << first;
    // A row of km and sigma holds two commas, because the last cell is followed by a separator as
    // well.
    EXPECT_EQ(std::count(first.begin(), first.begin() + first.find('\n'), ','), 2) << first;
}

// The fixture way's trip of 1000 m from 10500 (to 11499.75). Its stored kms are 1000 m from 10000
// (km 11 m 500 to km 12 m 499.75); the database's kms begin at 10001 and 11001 with metre 1 (km 10
// m 500 to km 11 m 499.75).
class SaveTableDialogDatabaseTest : public SaveTableDialogTest
{
protected:
    // The factory is static, so it serves all dialogs. The member windows is already constructed
    // when this body runs, and the destructor body takes the factory back before that member is
    // destroyed.
    SaveTableDialogDatabaseTest() { VSaveTableDialog::SetProgressFactory(windows.Factory()); }
    ~SaveTableDialogDatabaseTest() override { VSaveTableDialog::SetProgressFactory(nullptr); }

    VFileName WriteWayTrip() const
    {
        return VFileName(WriteSyntheticTrip((folder / "W.t6f").wstring(), MeasurementTripSpec()).fileName);
    }
    static std::vector<std::wstring> RangeTexts(const VSaveTableDialog& dialog)
    {
        std::vector<std::wstring> texts;
        for (int i = 0; i < 4; ++i)
            texts.push_back(dialog.GetRangeText(i)->GetValue().ToStdWstring());
        return texts;
    }
    // The km numbers that begin the lines after the header.
    static std::vector<std::string> FirstCells(const std::string& text)
    {
        // The walk goes from line feed to line feed and takes the text up to the next comma. In
        // "h\r\n10,1,\r\n" the first line feed is at 2 and the comma at 5, giving the two
        // characters "10" from 3. The final line feed has nothing after it and ends the loop. A
        // row has to contain a comma, or its cell would run on into later text.
        std::vector<std::string> cells;
        std::size_t line = text.find('\n');
        while (line != std::string::npos && line + 1 < text.size())
        {
            cells.push_back(text.substr(line + 1, text.find(',', line + 1) - line - 1));
            line = text.find('\n', line + 1);
        }
        return cells;
    }

    VRecordingWindows windows;
    const std::shared_ptr<VIBDatabase> database = VAprinfoTestDatabase::Get().Connect();
};

// With a database its kms number the range, otherwise those stored in the trip. For the start,
// 10500 is 500 m after 10000 in km 11 of the file, but metre 10500 - 10001 + 1 = 500 of km 10 in
// the database. The end at 499.75 is shown as 500.
TEST_F(SaveTableDialogDatabaseTest, TheRangeOfATableComesFromTheDatabaseWhenTheDialogOpens)
{
    const VFileName trip = WriteWayTrip();
    for (const int kind : {1, 2})
    {
        SCOPED_TRACE(kind);
        VSaveTableDialog fromDatabase(nullptr, kind, trip, L"ssko.csv", database);
        EXPECT_EQ(RangeTexts(fromDatabase), (std::vector<std::wstring>{L"10", L"500", L"11", L"500"}));
        // Without a database the trip file's own kms give the range.
        VSaveTableDialog fromFile(nullptr, kind, trip, L"ssko.csv", nullptr);
        EXPECT_EQ(RangeTexts(fromFile), (std::vector<std::wstring>{L"11", L"500", L"12", L"500"}));
    }
    // The trip is prepared under one window per dialog, closed before the dialog shows.
    ASSERT_EQ(windows.GetWindows().size(), 4u);
    for (const VRecordingWindows::VWindow& window : windows.GetWindows())
    {
        EXPECT_EQ(window.title, L"Загрузка данных");
        EXPECT_EQ(window.levels, 1u);
        EXPECT_FALSE(window.allowCancel);
    }
    EXPECT_EQ(windows.GetProgress().Messages(0),
              (std::vector<std::wstring>{L"Подготовка файла", L"Формирование априорной информации", L"Подготовка файла",
                                         L"Формирование априорной информации", L"Подготовка файла",
                                         L"Формирование априорной информации", L"Подготовка файла",
                                         L"Формирование априорной информации"}));
    // Every progress window that was opened has been closed again.
    EXPECT_EQ(windows.GetOpenCount(), 0);

    // The other kinds prepare nothing.
    for (const int kind : {5, 6, -1})
        VSaveTableDialog(nullptr, kind, trip, L"a.html", database);
    // The count is still 4, from two kinds with two dialogs each.
    EXPECT_EQ(windows.GetWindows().size(), 4u);
}

TEST_F(SaveTableDialogDatabaseTest, TheMeanSdTableNumbersItsKilometresByTheDatabase)
{
    const VFileName trip = WriteWayTrip();
    const std::filesystem::path path = folder / "W_ssko.csv";
    VSaveTableDialog dialog(nullptr, 2, trip, L"ssko.csv", database);
    dialog.GetOutputText()->SetValue(path.wstring());
    dialog.GetOpenAfterBox()->SetValue(false);
    dialog.GetUnitBox()->SetSelection(1);
    dialog.GetSystemFormatBox()->SetValue(false);
    VMessageBoxRecorder boxes;
    wxTheApp->CallAfter([&] { Press(dialog, wxID_OK); });
    EXPECT_EQ(ShowModalWithin(dialog), wxID_OK);
    for (const VMessageBox& box : boxes.GetBoxes())
        ADD_FAILURE() << WStringToUtf8(box.text);
    // The rows carry the database's numbers 10 and 11; the kms stored in the trip would give 11
    // and 12.
    EXPECT_EQ(FirstCells(Read(path)), (std::vector<std::string>{"10", "11"}));

    // The first window belongs to the preparation when the dialog was created, the second to the
    // saving after OK.
    ASSERT_EQ(windows.GetWindows().size(), 2u);
    EXPECT_EQ(windows.GetWindows()[1].title, L"Сохранение в CSV");
    EXPECT_EQ(windows.GetWindows()[1].levels, 1u);
    EXPECT_FALSE(windows.GetWindows()[1].allowCancel);
    const std::vector<std::wstring> messages = windows.GetProgress().Messages(0);
    // Messages of both windows are in one list, so the two from the preparation are skipped.
    EXPECT_EQ(std::vector<std::wstring>(messages.begin() + 2, messages.end()),
              (std::vector<std::wstring>{L"Загрузка априорной информации...",
                                         L"Загрузка статистических характеристик...", L"Сохранение [0%%]"}));
    EXPECT_EQ(windows.GetOpenCount(), 0);
}

// Kind 1 also saves under a second window after the one for the preparation, but with a title
// different from that of the mean and sigma table.
TEST_F(SaveTableDialogDatabaseTest, TheMeasurementTableIsSavedUnderItsOwnWindow)
{
    const std::filesystem::path path = folder / "W_measures.csv";
    VSaveTableDialog dialog(nullptr, 1, WriteWayTrip(), L"measures.csv", database);
    dialog.GetOutputText()->SetValue(path.wstring());
    dialog.GetOpenAfterBox()->SetValue(false);
    wxTheApp->CallAfter([&] { Press(dialog, wxID_OK); });
    EXPECT_EQ(ShowModalWithin(dialog), wxID_OK);
    EXPECT_TRUE(std::filesystem::exists(path));
    ASSERT_EQ(windows.GetWindows().size(), 2u);
    EXPECT_EQ(windows.GetWindows()[1].title, L"Сохранение отчета");
    EXPECT_EQ(windows.GetWindows()[1].levels, 1u);
    EXPECT_FALSE(windows.GetWindows()[1].allowCancel);
    EXPECT_EQ(windows.GetOpenCount(), 0);
}

// One picture to compare: the kind, the default file name, which also ends up in the drawn path,
// and the name of the stored picture.
struct VPictureCase
{
    int kind;
    const char* defaultName;
    const char* golden;
};

class SaveTableDialogPictureTest : public SaveTableDialogTest, public testing::WithParamInterface<VPictureCase>
{
};

// The dialog is drawn on screen, grabbed and cancelled inside the modal loop, and compared
// afterwards. A failed ASSERT in the lambda leaves only the lambda, so the comparison below still
// runs, with an empty picture.
TEST_P(SaveTableDialogPictureTest, KindLooksAsDrawn)
{
    const VPictureCase& c = GetParam();
    VSaveTableDialog dialog(nullptr, c.kind, WriteTrip(), Utf8ToWString(c.defaultName), nullptr);
    VTestPicture picture;
    wxTheApp->CallAfter([&] {
        ASSERT_TRUE(WaitForPainted(dialog));
        // The proposed path depends on the machine's report folder, so a fixed one replaces it
        // before the picture is taken.
        dialog.GetOutputText()->SetValue(L"/report/A_" + Utf8ToWString(c.defaultName));
        // With the focus on Cancel no text field shows a caret, whose blinking would make the
        // picture vary.
        dialog.FindWindow(wxID_CANCEL)->SetFocus();
        picture = GrabPainted(dialog);
        Press(dialog, wxID_CANCEL);
    });
    EXPECT_EQ(ShowModalWithin(dialog), wxID_CANCEL);
    EXPECT_TRUE(MatchesGolden(picture, UiGolden(c.golden), TEXT_PICTURE));
}

// Kinds 1, 2 and 6 stand for the three layouts: range with thinning, range with unit, and output
// fields alone.
INSTANTIATE_TEST_SUITE_P(Kinds, SaveTableDialogPictureTest,
                         testing::Values(VPictureCase{1, "measures.csv", "savetabledialog_measures.png"},
                                         VPictureCase{2, "ssko.csv", "savetabledialog.png"},
                                         VPictureCase{6, "aprinfo_file.html", "savetabledialog_file.png"}));

} // namespace
