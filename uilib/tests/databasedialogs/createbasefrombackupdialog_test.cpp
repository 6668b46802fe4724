#include "uilib/databasedialogs/createbasefrombackupdialog.h"

#include "baselib/tests/fixtures/filebytes.h"
#include "grlib/tests/fixtures/goldenpicture.h"
#include "uilib/databasedialogs/databasefiletypes.h"
#include "uilib/tests/databasedialogs/filenamedialogtest.h"

#include <wx/filedlg.h>
#include <wx/filepicker.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include <stdexcept>
#include <string>

namespace {

class CreateBaseFromBackupDialogTest : public VFileNameDialogTest
{
protected:
    // The first child of the dialog of the type.
    template <class Control>
    static Control& Find(wxWindow& dialog)
    {
        for (wxWindow* child : dialog.GetChildren())
            if (auto* control = dynamic_cast<Control*>(child))
                return *control;
        throw std::logic_error("no such control");
    }
};

} // namespace

TEST_F(CreateBaseFromBackupDialogTest, TheBackupRowStandsBetweenTheServerAndTheDatabase)
{
    VCreateBaseFromBackupDialog dialog(nullptr, VDatabaseDescription(L"Дорога;localhost;/data/road.fdb;/data/trips"));
    EXPECT_EQ(Labels(dialog), (std::vector<std::wstring>{L"Название базы", L"Сервер", L"Резервная копия",
                                                          L"База данных", L"Файлы поездок"}));
    const std::vector<VFilePicker*> pickers = Pickers(dialog);
    ASSERT_EQ(pickers.size(), 1u);
    VFilePicker& backup = *pickers[0];
    const int result = RunModalSteps(dialog, {[&] {
        WaitForPainted(dialog);
        // As wide as the database's picker below it, and next after the server's text for the
        // Tab key.
        EXPECT_EQ(backup.GetRect().GetLeft(), Find<wxFilePickerCtrl>(dialog).GetRect().GetLeft());
        EXPECT_EQ(backup.GetRect().GetRight(), Find<wxFilePickerCtrl>(dialog).GetRect().GetRight());
        const wxWindowList& children = dialog.GetChildren();
        auto next = children.begin();
        while (next != children.end() && !(dynamic_cast<wxTextCtrl*>(*next) &&
                                          static_cast<wxTextCtrl*>(*next)->GetValue() == L"localhost"))
            ++next;
        ASSERT_NE(next, children.end());
        do
            ++next;
        while (next != children.end() && dynamic_cast<wxStaticText*>(*next));
        ASSERT_NE(next, children.end());
        EXPECT_EQ(*next, &backup);

        Browse(backup, L"/data/road.fbk");
        EXPECT_TRUE(MatchesGolden(GrabClientWhenStill(dialog), UiGolden("createbasefrombackupdialog.png"),
                                  TEXT_PICTURE));
        ClickWithMouse(*dialog.FindWindow(wxID_CLOSE));
    }});
    EXPECT_EQ(result, wxID_CANCEL);
    ASSERT_EQ(chooser.choices.size(), 1u);
    EXPECT_EQ(chooser.choices[0].message, L"Резервная копия");
    EXPECT_EQ(chooser.choices[0].fileTypes, BACKUP_FILE_TYPES);
    EXPECT_EQ(chooser.choices[0].style, wxFD_OPEN | wxFD_FILE_MUST_EXIST);
    EXPECT_EQ(chooser.choices[0].parent, &dialog);
}

// The dialog made taller: each of its five rows takes a share of the new height, none keeps its
// fitted height while another grows.
TEST_F(CreateBaseFromBackupDialogTest, EveryRowGrowsWithTheDialog)
{
    VCreateBaseFromBackupDialog dialog(nullptr, VDatabaseDescription(L"Дорога;localhost;/data/road.fdb;/data/trips"));
    const auto rowTops = [&dialog] {
        std::vector<int> tops;
        for (const wxString& label : {L"Название базы", L"Сервер", L"Резервная копия", L"База данных", L"Файлы поездок"})
            for (wxWindow* child : dialog.GetChildren())
                if (auto* text = dynamic_cast<wxStaticText*>(child); text && text->GetLabel() == label)
                    tops.push_back(text->GetRect().GetTop());
        return tops;
    };
    RunModalSteps(dialog, {[&] {
        WaitForPainted(dialog);
        const std::vector<int> fitted = rowTops();
        ASSERT_EQ(fitted.size(), 5u);
        dialog.SetSize(dialog.GetSize() + wxSize(0, 250));
        dialog.Layout();
        const std::vector<int> grown = rowTops();
        ASSERT_EQ(grown.size(), 5u);
        // Each label sits in the middle of its row: every gap between two rows' labels widens, the
        // first label moves down by half its row's share.
        EXPECT_GT(grown[0], fitted[0]);
        for (std::size_t row = 1; row < grown.size(); ++row)
            EXPECT_GT(grown[row] - grown[row - 1], fitted[row] - fitted[row - 1] + 20) << row;
        dialog.FindWindow(wxID_SAVE)->SetFocus();
        for (wxWindow* child : dialog.GetChildren())
            if (auto* text = dynamic_cast<wxTextCtrl*>(child))
                text->SelectNone();
        // The screen shows the new size once the window has been painted over it.
        dialog.Refresh();
        WaitForPaintRound(dialog);
        EXPECT_TRUE(MatchesGolden(GrabClientWhenStill(dialog), UiGolden("createbasefrombackupdialog_grown.png"),
                                  TEXT_PICTURE));
        ClickWithMouse(*dialog.FindWindow(wxID_CLOSE));
    }});
}

// The editor's checks of a new database, and the backup name taken as typed, even of a file that
// is not there.
TEST_F(CreateBaseFromBackupDialogTest, OkIsTheNewDatabaseEditorsAndTheBackupNameIsTakenAsTyped)
{
    WriteBytes(folder / "exists.fdb", "x");
    const std::wstring trips = FromFsPath(folder.GetPath());
    VCreateBaseFromBackupDialog dialog(nullptr, VDatabaseDescription(L"Дорога;;" + Path("exists.fdb") + L";" + trips));
    VFilePicker& backup = *Pickers(dialog).at(0);
    const int result = RunModalSteps(dialog, {[&] {
        Type(backup, Path("missing.fbk"));
        ClickWithMouse(*dialog.FindWindow(wxID_SAVE));
        ASSERT_TRUE(WaitFor([&] { return !boxes.GetBoxes().empty(); }, "the refusal"));
        EXPECT_EQ(boxes.GetBoxes()[0].text, L"Файл базы данных с заданным именем уже существует");
        EXPECT_TRUE(dialog.IsModal());
        Find<wxFilePickerCtrl>(dialog).SetPath(Path("new.fdb"));
        ClickWithMouse(*dialog.FindWindow(wxID_SAVE));
    }});
    EXPECT_EQ(result, wxID_SAVE) << boxes.Texts();
    EXPECT_EQ(boxes.GetBoxes().size(), 1u) << boxes.Texts();
    EXPECT_EQ(dialog.description.ToString(), L"Дорога;;" + Path("new.fdb") + L";" + trips + L";2147483647;2147483647");
    EXPECT_EQ(dialog.GetBackupPath(), Path("missing.fbk"));
}
