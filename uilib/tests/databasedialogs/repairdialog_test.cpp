/*
 * Drives the repair dialog with clicks and typed names, and checks its rows, its file dialogs, its
 * message boxes and the names it hands over. The steps given to RunModalSteps run while the dialog
 * is modal, with boxes and file choices answered by the fixture's recorders. OK first asks the
 * question, and only after Yes are the names checked. The names reach dialog.files when those
 * checks pass; Cancel, No or a refusal leaves the fields empty.
 */
#include "uilib/databasedialogs/repairdialog.h"

#include "baselib/tests/fixtures/filebytes.h"
#include "grlib/tests/fixtures/goldenpicture.h"
#include "uilib/databasedialogs/databasefiletypes.h"
#include "uilib/messages/messagebox.h"
#include "uilib/tests/databasedialogs/filenamedialogtest.h"

#include <wx/filedlg.h>
#include <wx/msgdlg.h>

#include <filesystem>
#include <iterator>
#include <string>
#include <utility>

namespace {

using RepairDatabaseDialogTest = VFileNameDialogTest;

// Compared whole, line breaks included. The box's caption repeats only its last line.
const std::wstring REPAIR_QUESTION = L"Исправление БД займет длительное время.\nВо время исправления работа с БД "
                                     L"будет невозможна!\n\nНачать исправление БД?";

} // namespace

TEST_F(RepairDatabaseDialogTest, ShowsItsThreeRowsAndTheirFileDialogs)
{
    VRepairDatabaseDialog dialog(nullptr);
    EXPECT_EQ(dialog.GetTitle(), L"Исправление БД");
    EXPECT_EQ(Labels(dialog),
              (std::vector<std::wstring>{L"Файл поврежденной БД", L"Временный файл", L"Файл восстановленной БД"}));
    const std::vector<VFilePicker*> pickers = Pickers(dialog);
    ASSERT_EQ(pickers.size(), 3u);
    const int result = RunModalSteps(dialog, {[&] {
        WaitForPainted(dialog);
        Browse(*pickers[0], L"/data/road.fdb");
        Browse(*pickers[1], L"/data/road.fbk");
        Browse(*pickers[2], L"/data/road-repaired.fdb");
        // Taken after the three browses, so the picture shows a path in each row.
        EXPECT_TRUE(MatchesGolden(GrabClientWhenStill(dialog), UiGolden("repairdialog.png"), TEXT_PICTURE));
        ClickWithMouse(*dialog.FindWindow(wxID_CANCEL));
    }});
    EXPECT_EQ(result, wxID_CANCEL);
    // The pickers hold names by now, but Cancel does not carry them into files.
    EXPECT_TRUE(dialog.files.damaged.empty());
    ASSERT_EQ(chooser.choices.size(), 3u);
    // One entry per row. Only the damaged file has to exist already. The styles are compared
    // exactly, so the two save dialogs must not ask about overwriting; existing names are refused
    // by the dialog itself on OK.
    const std::pair<const wchar_t*, long> expected[] = {{DATABASE_FILE_TYPES, wxFD_OPEN | wxFD_FILE_MUST_EXIST},
                                                        {BACKUP_FILE_TYPES, wxFD_SAVE},
                                                        {DATABASE_FILE_TYPES, wxFD_SAVE}};
    for (std::size_t index = 0; index < 3; ++index)
    {
        SCOPED_TRACE(index);
        EXPECT_EQ(chooser.choices[index].fileTypes, expected[index].first);
        EXPECT_EQ(chooser.choices[index].style, expected[index].second);
        // Each file dialog is titled with its row's label. Labels sorts by vertical position while
        // Pickers keeps the order of the children, so this also ties the two orders together.
        EXPECT_EQ(chooser.choices[index].message, Labels(dialog)[index]);
    }
    EXPECT_TRUE(boxes.GetBoxes().empty()) << boxes.Texts();
}

TEST_F(RepairDatabaseDialogTest, AnsweringNoClosesTheDialogWithCancel)
{
    WriteBytes(folder / "road.fdb", "x");
    // The recorder answers Yes by default, which would let these names pass.
    boxes.SetAnswer(wxNO);
    VRepairDatabaseDialog dialog(nullptr);
    const std::vector<VFilePicker*> pickers = Pickers(dialog);
    const int result = RunModalSteps(dialog, {[&] {
        // The damaged file exists and the other two names are free and different, so the Cancel
        // result can come only from the answer No.
        pickers[0]->SetPath(Path("road.fdb"));
        pickers[1]->SetPath(Path("road.fbk"));
        pickers[2]->SetPath(Path("repaired.fdb"));
        ClickWithMouse(*dialog.FindWindow(wxID_OK));
    }});
    EXPECT_EQ(result, wxID_CANCEL);
    ASSERT_EQ(boxes.GetBoxes().size(), 1u) << boxes.Texts();
    EXPECT_EQ(boxes.GetBoxes()[0].text, REPAIR_QUESTION);
    EXPECT_EQ(boxes.GetBoxes()[0].caption, L"Начать исправление БД?");
    // No is the default button, so a careless Enter does not start the long repair.
    EXPECT_EQ(boxes.GetBoxes()[0].style, wxYES_NO | wxNO_DEFAULT | wxICON_WARNING);
    EXPECT_EQ(boxes.GetBoxes()[0].parent, &dialog);
    EXPECT_TRUE(dialog.files.damaged.empty());
    EXPECT_TRUE(dialog.files.repaired.empty());
}

// Each refusal keeps the dialog open with the names as typed, the question comes again with the
// next OK, and names that differ only in letter case are different files.
TEST_F(RepairDatabaseDialogTest, RefusalsKeepTheDialogOpenUntilTheNamesPass)
{
    WriteBytes(folder / "road.fdb", "x");
    WriteBytes(folder / "old.fbk", "x");
    VRepairDatabaseDialog dialog(nullptr);
    const std::vector<VFilePicker*> pickers = Pickers(dialog);
    // Clicks OK and expects exactly this pair at the end of the record: the question, then the
    // refusal. The boxes pile up over the test, so the pair is found by the count before the
    // click: the second call starts with 2 boxes and reads numbers 2 and 3. The assertion inside
    // leaves only this lambda, not the test.
    const auto ok = [&](const std::wstring& refusal) {
        const std::size_t before = boxes.GetBoxes().size();
        ClickWithMouse(*dialog.FindWindow(wxID_OK));
        ASSERT_TRUE(WaitFor([&] { return boxes.GetBoxes().size() >= before + 2; }, "the question and the refusal"));
        // Still modal after the refusal, so the next step can correct a name in the same dialog.
        EXPECT_TRUE(dialog.IsModal());
        EXPECT_EQ(boxes.GetBoxes()[before].text, REPAIR_QUESTION);
        EXPECT_EQ(boxes.GetBoxes()[before + 1].text, refusal);
        EXPECT_EQ(boxes.GetBoxes()[before + 1].caption, MESSAGE_CAPTION);
        EXPECT_EQ(boxes.GetBoxes()[before + 1].style, wxOK);
    };
    const int result = RunModalSteps(dialog, {[&] {
        // Every name is wrong: the damaged file is reported first.
        Type(*pickers[0], Path("missing.fdb"));
        pickers[1]->SetPath(Path("old.fbk"));
        pickers[2]->SetPath(Path("road.fdb"));
        ok(L"Файл поврежденной БД не существует:\n" + Path("missing.fdb"));
        // Correcting one name at a time uncovers the next check: the damaged file must exist, the
        // temporary one must not, the repaired one must not, and at last the three must differ.
        pickers[0]->SetPath(Path("road.fdb"));
        ok(L"Временный файл уже существует:\n" + Path("old.fbk"));
        pickers[1]->SetPath(Path("temporary.fbk"));
        ok(L"Файл восстановленной БД уже существует:\n" + Path("road.fdb"));
        Type(*pickers[2], Path("temporary.fbk"));
        ok(L"Все три файла должны быть разными!");
        EXPECT_EQ(pickers[2]->GetPath(), Path("temporary.fbk"));
        EXPECT_TRUE(dialog.files.damaged.empty());
        pickers[2]->SetPath(Path("TEMPORARY.fbk"));
        ClickWithMouse(*dialog.FindWindow(wxID_OK));
    }});
    EXPECT_EQ(result, wxID_OK) << boxes.Texts();
    // Four refused attempts with two boxes each, and the accepted one with the question alone: 4 *
    // 2 + 1 = 9.
    EXPECT_EQ(boxes.GetBoxes().size(), 9u) << boxes.Texts();
    EXPECT_EQ(dialog.files.damaged, Path("road.fdb"));
    EXPECT_EQ(dialog.files.temporary, Path("temporary.fbk"));
    EXPECT_EQ(dialog.files.repaired, Path("TEMPORARY.fbk"));
    // The dialog creates nothing.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder.GetPath()), {}), 2);
}

TEST_F(RepairDatabaseDialogTest, TheGivenDamagedFileIsProposedAndTakenOnOk)
{
    WriteBytes(folder / "road.fdb", "x");
    VRepairDatabaseDialog dialog(nullptr, Path("road.fdb"));
    const std::vector<VFilePicker*> pickers = Pickers(dialog);
    // Read before the dialog is shown, so the name comes from the constructor. The other two rows
    // are not derived from it and start empty.
    EXPECT_EQ(pickers[0]->GetPath(), Path("road.fdb"));
    EXPECT_EQ(pickers[1]->GetPath(), L"");
    EXPECT_EQ(pickers[2]->GetPath(), L"");
    const int result = RunModalSteps(dialog, {[&] {
        pickers[1]->SetPath(Path("road.fbk"));
        pickers[2]->SetPath(Path("repaired.fdb"));
        Press(dialog, wxID_OK);
    }});
    EXPECT_EQ(result, wxID_OK);
    EXPECT_EQ(dialog.files.damaged, Path("road.fdb"));
    EXPECT_EQ(dialog.files.repaired, Path("repaired.fdb"));
}
