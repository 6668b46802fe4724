#include "uilib/importexport/graphselectdialog.h"

#include "baselib/tests/fixtures/wxtestapp.h"
#include "grlib/paramdrawing/parameterdrawing.h"
#include "grlib/tests/fixtures/goldenpicture.h"
#include "uilib/charts/graphtreectrl.h"
#include "uilib/dialogs/filechooser.h"
#include "uilib/tests/charts/layoutfolders.h"
#include "uilib/tests/fixtures/buttonpress.h"
#include "uilib/tests/fixtures/messageboxrecorder.h"
#include "uilib/tests/fixtures/modalguard.h"
#include "uilib/tests/fixtures/screenshot.h"
#include "uilib/tests/fixtures/windowwait.h"

#include <gtest/gtest.h>

#include <wx/app.h>
#include <wx/button.h>
#include <wx/uiaction.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

namespace {

class GraphSelectDialogTest : public testing::Test
{
protected:
    void SetUp() override
    {
        SLEDIX_START_WINDOW_TEST();
        VLayoutFolders::Write(folders.ProgramFolder() / "curves.xml", L"Кривые", L"Путь");
        VLayoutFolders::Write(folders.ProgramFolder() / "profile.xml", L"Профиль", L"Путь");
        VLayoutFolders::Write(folders.UserFolder() / "station.xml", L"Парк", L"Станции", L"station");
    }
    void TearDown() override
    {
        if (wxTheApp)
            FlushWindows();
    }

    // Which of the buttons 1, 2, 3, 5, 6 and "Открыть" are enabled after a round of updates.
    static std::vector<bool> Enabled(wxDialog& dialog)
    {
        dialog.UpdateWindowUI(wxUPDATE_UI_RECURSE);
        std::vector<bool> enabled;
        for (const int id : {1, 2, 3, 5, 6, int{wxID_OK}})
            enabled.push_back(dialog.FindWindow(id)->IsEnabled());
        return enabled;
    }

    static wxTreeItemId FindItem(const VGraphTreeCtrl& tree, const wxTreeItemId& from, const wxString& text)
    {
        wxTreeItemIdValue cookie;
        for (wxTreeItemId child = tree.GetFirstChild(from, cookie); child.IsOk(); child = tree.GetNextChild(from, cookie))
        {
            if (tree.GetItemText(child) == text)
                return child;
            if (const wxTreeItemId inner = FindItem(tree, child, text); inner.IsOk())
                return inner;
        }
        return {};
    }

    const std::vector<bool> withLayout = std::vector<bool>(6, true);
    const std::vector<bool> withoutLayout = {true, true, false, false, false, false};
    VLayoutFolders folders;
};

} // namespace

TEST_F(GraphSelectDialogTest, ThePreselectedLayoutIsSelectedAndItsCommandsEnabled)
{
    VGraphSelectDialog dialog(nullptr, L"main", L"Профиль", L"Путь", folders.Get());
    EXPECT_EQ(dialog.GetTitle(), L"Графики");
    const std::vector<std::pair<int, std::wstring>> labels = {{1, L"Добавить"}, {2, L"Импорт"},  {3, L"Экспорт"},
                                                              {5, L"Изменить"}, {6, L"Удалить"}, {wxID_OK, L"Открыть"},
                                                              {wxID_CANCEL, L"Отмена"}};
    for (const auto& [id, label] : labels)
        EXPECT_EQ(dialog.FindWindow(id)->GetLabel(), label) << id;
    VGraphTreeCtrl& tree = *dialog.GetTree();
    ASSERT_TRUE(tree.GetSelection().IsOk());
    EXPECT_EQ(tree.GetItemText(tree.GetSelection()), L"Профиль");
    EXPECT_EQ(Enabled(dialog), withLayout);
    // The station layout is not listed for "main".
    EXPECT_FALSE(FindItem(tree, tree.GetRootItem(), L"Парк").IsOk());
    // A group is no layout: the selection stays on the layout.
    tree.SelectItem(FindItem(tree, tree.GetRootItem(), L"Путь"));
    EXPECT_EQ(Enabled(dialog), withLayout);
    ASSERT_NE(dialog.GetSelectedLayout(), nullptr);
    EXPECT_EQ(dialog.GetSelectedLayout()->GetName(), L"Профиль");
}

TEST_F(GraphSelectDialogTest, APreselectionThatIsNotListedSelectsNothing)
{
    VGraphSelectDialog dialog(nullptr, L"station", L"Профиль", L"Путь", folders.Get());
    VGraphTreeCtrl& tree = *dialog.GetTree();
    EXPECT_TRUE(FindItem(tree, tree.GetRootItem(), L"Парк").IsOk());
    EXPECT_FALSE(FindItem(tree, tree.GetRootItem(), L"Профиль").IsOk());
    EXPECT_FALSE(HasSelectedGraph(tree));
    EXPECT_EQ(Enabled(dialog), withoutLayout);
}

// The user clicks the other layout and presses "Открыть": the dialog ends with 5100 and gives that
// layout.
TEST_F(GraphSelectDialogTest, OpenGivesTheLayoutTheUserClicked)
{
    VGraphSelectDialog dialog(nullptr, L"main", L"Профиль", L"Путь", folders.Get());
    dialog.SetSize(wxSize(560, 300));
    VGraphTreeCtrl& tree = *dialog.GetTree();
    VTestPicture picture;
    std::vector<bool> enabled;
    wxTheApp->CallAfter([&] {
        ASSERT_TRUE(WaitForPainted(dialog));
        const wxTreeItemId curves = FindItem(tree, tree.GetRootItem(), L"Кривые");
        ASSERT_TRUE(curves.IsOk());
        wxRect rect;
        ASSERT_TRUE(tree.GetBoundingRect(curves, rect, true));
        ASSERT_TRUE(MovePointerTo(tree.ClientToScreen(rect.GetPosition() + wxPoint(5, rect.height / 2))));
        wxUIActionSimulator().MouseClick();
        WaitFor([&] { return tree.GetSelection() == curves; }, "the click on the layout");
        enabled = Enabled(dialog);
        picture = GrabPainted(dialog);
        Press(dialog, wxID_OK);
    });
    EXPECT_EQ(ShowModalWithin(dialog), wxID_OK);
    EXPECT_EQ(enabled, withLayout);
    const std::shared_ptr<VParameterDrawing> layout = dialog.GetSelectedLayout();
    ASSERT_NE(layout, nullptr);
    EXPECT_EQ(layout->GetName(), L"Кривые");
    EXPECT_TRUE(MatchesGolden(picture, UiGolden("graphselectdialog.png"), TEXT_PICTURE));
}

// "Удалить" asks, removes the selected layout's file and lists the layouts anew: nothing is
// selected then, so the commands on a layout are disabled again.
TEST_F(GraphSelectDialogTest, DeleteRemovesTheSelectedLayout)
{
    const VMessageBoxRecorder boxes(wxYES);
    VGraphSelectDialog dialog(nullptr, L"main", L"Кривые", L"Путь", folders.Get());
    wxTheApp->CallAfter([&] {
        Press(dialog, 6);
        Press(dialog, wxID_CANCEL);
    });
    EXPECT_EQ(ShowModalWithin(dialog), wxID_CANCEL);
    ASSERT_EQ(boxes.GetBoxes().size(), 1u);
    EXPECT_EQ(boxes.GetBoxes()[0].text, L"Удалить файл графика?");
    EXPECT_FALSE(std::filesystem::exists(folders.ProgramFolder() / "curves.xml"));
    EXPECT_TRUE(std::filesystem::exists(folders.ProgramFolder() / "profile.xml"));
    VGraphTreeCtrl& tree = *dialog.GetTree();
    EXPECT_FALSE(FindItem(tree, tree.GetRootItem(), L"Кривые").IsOk());
    EXPECT_TRUE(FindItem(tree, tree.GetRootItem(), L"Профиль").IsOk());
    EXPECT_EQ(Enabled(dialog), withoutLayout);
}

// "Экспорт" copies the selected layout's file to the file the user chooses; "Импорт" brings a
// layout file into the user's graphics folder and lists it.
TEST_F(GraphSelectDialogTest, ExportAndImportGoThroughTheChosenFiles)
{
    const VMessageBoxRecorder boxes(wxYES);
    const std::filesystem::path exported = folders.Scratch() / "exported.xml";
    const std::filesystem::path outside = folders.Scratch() / "outside.xml";
    VLayoutFolders::Write(outside, L"Внешний", L"Путь");
    std::wstring chosen;
    const VFileChooserFunction before = SetFileChooserFunction([&](const VFileChoice&) -> std::optional<VChosenFile> {
        return VChosenFile{chosen, 0};
    });
    VGraphSelectDialog dialog(nullptr, L"main", L"Кривые", L"Путь", folders.Get());
    wxTheApp->CallAfter([&] {
        chosen = exported.wstring();
        Press(dialog, 3);
        chosen = outside.wstring();
        Press(dialog, 2);
        Press(dialog, wxID_CANCEL);
    });
    EXPECT_EQ(ShowModalWithin(dialog), wxID_CANCEL);
    SetFileChooserFunction(before);
    const auto bytes = [](const std::filesystem::path& file) {
        std::ifstream in(file, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    };
    ASSERT_TRUE(std::filesystem::exists(exported));
    EXPECT_EQ(bytes(exported), bytes(folders.ProgramFolder() / "curves.xml"));
    EXPECT_EQ(bytes(folders.UserFolder() / "outside.xml"), bytes(outside));
    VGraphTreeCtrl& tree = *dialog.GetTree();
    EXPECT_TRUE(FindItem(tree, tree.GetRootItem(), L"Внешний").IsOk());
}
