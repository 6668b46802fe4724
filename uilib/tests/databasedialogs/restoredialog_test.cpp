/*
 * Drives the restore dialog, which takes a backup's name and the name of a new database. The tests
 * fill the two pickers inside RunModalSteps, answer the file dialogs and boxes through the
 * fixture's recorders, and then read the result code and dialog.files. An existing database file
 * is refused with the dialog left open. Once OK succeeds, files holds both names and the backup's
 * format generation, which is read from the backup itself; until then its fields stay empty and
 * zero.
 */
#include "uilib/databasedialogs/restoredialog.h"

#include "baselib/tests/fixtures/filebytes.h"
#include "dblib/services/backup.h"
#include "dblib/tests/fixtures/embeddedservice.h"
#include "grlib/tests/fixtures/goldenpicture.h"
#include "uilib/databasedialogs/databasefiletypes.h"
#include "uilib/tests/databasedialogs/filenamedialogtest.h"

#include <wx/filedlg.h>

#include <filesystem>
#include <string>
#include <utility>

namespace {

class RestoreDatabaseDialogTest : public VFileNameDialogTest
{
protected:
    // A backup of a small database made by the embedded engine's service manager.
    void MakeBackup(const std::string& name)
    {
        // The source database is only a temporary of this call; the backup file in the scratch
        // folder is what remains. The service takes its path as UTF-8, hence the conversion.
        VTestDatabase source;
        source.Run({"CREATE TABLE T (ID INTEGER)"});
        VEmbeddedService service;
        ServiceBackupDatabase(service.handle, source.GetPath(), WStringToUtf8(Path(name)));
    }
};

} // namespace

TEST_F(RestoreDatabaseDialogTest, ShowsItsTwoRowsAndBrowsesForABackupAndANewDatabase)
{
    VRestoreDatabaseDialog dialog(nullptr);
    EXPECT_EQ(dialog.GetTitle(), L"Восстановление БД");
    EXPECT_EQ(Labels(dialog), (std::vector<std::wstring>{L"Файл резервной копии", L"Файл базы данных"}));
    const std::vector<VFilePicker*> pickers = Pickers(dialog);
    ASSERT_EQ(pickers.size(), 2u);
    EXPECT_EQ(dialog.FindWindow(wxID_OK)->GetLabel(), L"ОК");
    EXPECT_EQ(dialog.FindWindow(wxID_CANCEL)->GetLabel(), L"Отмена");
    const int result = RunModalSteps(dialog, {[&] {
        WaitForPainted(dialog);
        EXPECT_GE(pickers[0]->GetSize().x, 400);
        Browse(*pickers[0], L"/data/road.fbk");
        // Typed before browsing so that the file dialog has something to start from: the name is
        // split into the folder /data/new and the file road.fdb, both checked below. The chosen
        // path then replaces the typed one.
        Type(*pickers[1], L"/data/new/road.fdb");
        Browse(*pickers[1], L"/data/road.fdb");
        EXPECT_EQ(pickers[0]->GetPath(), L"/data/road.fbk");
        EXPECT_EQ(pickers[1]->GetPath(), L"/data/road.fdb");
        // The browse button's click may or may not have taken the focus by now: the picture has
        // it in the field last typed into.
        EXPECT_TRUE(FocusInActiveWindow(*pickers[1]->GetTextCtrl()));
        // A focus that moves in selects the field's whole text, one already there does not.
        pickers[1]->GetTextCtrl()->SetInsertionPointEnd();
        // The field's focus ring comes with the dialog's next painting.
        WaitForPainted(dialog);
        EXPECT_TRUE(MatchesGolden(GrabClientWhenStill(dialog), UiGolden("restoredialog.png"), TEXT_PICTURE));
        // Cancelled with both rows filled; no box may appear on the way.
        ClickWithMouse(*dialog.FindWindow(wxID_CANCEL));
    }});
    EXPECT_EQ(result, wxID_CANCEL);
    ASSERT_EQ(chooser.choices.size(), 2u);
    // The backup must exist; the database is named anew, and its dialog starts where the typed
    // name points.
    EXPECT_EQ(chooser.choices[0].message, L"Файл резервной копии");
    EXPECT_EQ(chooser.choices[0].fileTypes, BACKUP_FILE_TYPES);
    EXPECT_EQ(chooser.choices[0].style, wxFD_OPEN | wxFD_FILE_MUST_EXIST);
    EXPECT_EQ(chooser.choices[0].parent, &dialog);
    EXPECT_EQ(chooser.choices[1].message, L"Файл базы данных");
    EXPECT_EQ(chooser.choices[1].fileTypes, DATABASE_FILE_TYPES);
    EXPECT_EQ(chooser.choices[1].style, wxFD_SAVE);
    EXPECT_EQ(chooser.choices[1].folder, L"/data/new");
    EXPECT_EQ(chooser.choices[1].fileName, L"road.fdb");
    EXPECT_TRUE(boxes.GetBoxes().empty()) << boxes.Texts();
}

TEST_F(RestoreDatabaseDialogTest, AnExistingDatabaseFileIsRefusedAndANewOneClosesWithTheBackupsGeneration)
{
    MakeBackup("copy.fbk");
    // A Firebird 2.1 backup: the header of format 8 alone.
    WriteBytes(folder / "old.fbk", std::string("\x00\x02\x04\x08\x00\x00\x00\x00", 8));
    WriteBytes(folder / "exists.fdb", "x");
    // The expected generation for each backup: 3 for one made by the embedded engine, 2 for the
    // bare old header, 0 for a file that is not there. A missing backup is therefore not refused
    // by this dialog; it closes with OK and leaves the generation at 0.
    const std::pair<std::string, int> backups[] = {{"copy.fbk", 3}, {"old.fbk", 2}, {"missing.fbk", 0}};
    for (const auto& [backup, generation] : backups)
    {
        SCOPED_TRACE(backup);
        // The recorder belongs to the fixture and outlives the loop's dialogs. Without clearing,
        // the wait for the refusal would end at once on the previous round's box.
        boxes.Clear();
        VRestoreDatabaseDialog dialog(nullptr);
        const std::vector<VFilePicker*> pickers = Pickers(dialog);
        const int result = RunModalSteps(dialog, {[&] {
            pickers[0]->SetPath(Path(backup));
            // This file exists, so the first OK must be refused whatever the backup is.
            Type(*pickers[1], Path("exists.fdb"));
            ClickWithMouse(*dialog.FindWindow(wxID_OK));
            // The click takes effect later, so the step waits for the box before it looks at
            // anything. A failed assertion here ends only the step, not the whole test.
            ASSERT_TRUE(WaitFor([&] { return !boxes.GetBoxes().empty(); }, "the refusal"));
            EXPECT_TRUE(dialog.IsModal());
            ASSERT_EQ(boxes.GetBoxes().size(), 1u);
            EXPECT_EQ(boxes.GetBoxes()[0].text, L"Файл базы данных " + Path("exists.fdb") + L" уже существует.");
            EXPECT_EQ(boxes.GetBoxes()[0].caption, L"Ошибка");
            EXPECT_EQ(boxes.GetBoxes()[0].style, wxOK | wxICON_ERROR);
            EXPECT_EQ(boxes.GetBoxes()[0].parent, &dialog);
            // The names stay as typed, and nothing is taken before OK succeeds.
            EXPECT_EQ(pickers[1]->GetPath(), Path("exists.fdb"));
            EXPECT_EQ(dialog.files.database, L"");
            EXPECT_EQ(dialog.files.backupFormat, 0);
            // The second try goes through the same open dialog, with only the database name
            // changed.
            pickers[1]->SetPath(Path("new.fdb"));
            ClickWithMouse(*dialog.FindWindow(wxID_OK));
        }});
        EXPECT_EQ(result, wxID_OK);
        // Still the one box from the refusal: the accepted OK asks and reports nothing.
        EXPECT_EQ(boxes.GetBoxes().size(), 1u) << boxes.Texts();
        EXPECT_EQ(dialog.files.backup, Path(backup));
        EXPECT_EQ(dialog.files.database, Path("new.fdb"));
        // For the missing backup this equals the starting value, so there the result code and the
        // names show that OK went through.
        EXPECT_EQ(dialog.files.backupFormat, generation);
    }
    // The dialog creates nothing.
    EXPECT_FALSE(std::filesystem::exists(folder / "new.fdb"));
}

TEST_F(RestoreDatabaseDialogTest, CancelAndClosingLeaveTheFieldsAsTheyWere)
{
    MakeBackup("copy.fbk");
    WriteBytes(folder / "exists.fdb", "x");
    // The first round leaves by the Cancel button, the second by closing the window; both must
    // give the same result.
    for (const bool close : {false, true})
    {
        SCOPED_TRACE(close);
        VRestoreDatabaseDialog dialog(nullptr);
        const std::vector<VFilePicker*> pickers = Pickers(dialog);
        const int result = RunModalSteps(dialog, {[&] {
            pickers[0]->SetPath(Path("copy.fbk"));
            pickers[1]->SetPath(Path("exists.fdb"));
            // An OK refused for the existing database comes first, to show that a failed attempt
            // leaves nothing behind in files for the later cancel to return.
            Press(dialog, wxID_OK);
            EXPECT_TRUE(dialog.IsModal());
            if (close)
                dialog.Close();
            else
                ClickWithMouse(*dialog.FindWindow(wxID_CANCEL));
        }});
        EXPECT_EQ(result, wxID_CANCEL);
        EXPECT_EQ(dialog.files.backup, L"");
        EXPECT_EQ(dialog.files.database, L"");
        EXPECT_EQ(dialog.files.backupFormat, 0);
    }
}

TEST_F(RestoreDatabaseDialogTest, TheBackupsFileDialogStartsInTheGivenFolder)
{
    // The folder is given with and without its closing slash, and both forms must lead to the same
    // field text and the same starting folder.
    for (const std::wstring& folderText : {std::wstring(L"/data/backups"), std::wstring(L"/data/backups/")})
    {
        SCOPED_TRACE(folderText);
        // The choices pile up in the fixture, and the checks below expect this round's request
        // alone, at index 0.
        chooser.choices.clear();
        VRestoreDatabaseDialog dialog(nullptr, folderText);
        const std::vector<VFilePicker*> pickers = Pickers(dialog);
        // The closing slash marks the text as a folder without a file name. The file dialog below
        // accordingly gets /data/backups as its folder and an empty name.
        EXPECT_EQ(pickers[0]->GetPath(), L"/data/backups/");
        EXPECT_EQ(pickers[1]->GetPath(), L"");
        RunModalSteps(dialog, {[&] {
            Browse(*pickers[0], L"/data/backups/road.fbk");
            Press(dialog, wxID_CANCEL);
        }});
        ASSERT_EQ(chooser.choices.size(), 1u);
        EXPECT_EQ(chooser.choices[0].folder, L"/data/backups");
        EXPECT_EQ(chooser.choices[0].fileName, L"");
    }
}
