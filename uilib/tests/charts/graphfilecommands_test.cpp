/*
 * Runs the commands of the graph list tree (new, edit, delete, export, import) against real layout
 * files and checks what is left on disk, in the tree and on the screen. A test selects a layout by
 * group and name, sets the answer of the message boxes and the file the chooser returns, and then
 * calls the command, which runs to its end before the checks start. Those answers are shared state
 * of the fixture: they have to be set before the command and hold until the test changes them, so
 * one setting often serves several calls. New and edit open a modal dialog instead, which a timer
 * has to fill while the command is still waiting in it.
 */
#include "uilib/charts/graphfilecommands.h"

#include "baselib/tests/fixtures/filebytes.h"
#include "baselib/tests/fixtures/wxtestapp.h"
#include "calclib/tests/fixtures/filesizelimit.h"
#include "grlib/paramdrawing/parameterdrawing.h"
#include "uilib/charts/graphtreectrl.h"
#include "uilib/dialogs/filechooser.h"
#include "uilib/graphsetup/graphsetupdialog.h"
#include "uilib/tests/charts/layoutfolders.h"
#include "uilib/tests/fixtures/messageboxrecorder.h"
#include "uilib/tests/fixtures/screenshot.h"

#include <gtest/gtest.h>

#include <wx/app.h>
#include <wx/filedlg.h>
#include <wx/frame.h>
#include <wx/textctrl.h>
#include <wx/timer.h>
#include <wx/weakref.h>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace {

// The list tree over two graphics folders, every box answered by a recorder and every file
// dialog by the file the test sets.
class GraphFileCommandsTest : public ::testing::Test
{
protected:
    // The two layout files are written before the tree is built, because no test fills the tree by
    // itself and yet the tests count on finding both in it. They share the group "Основные" and
    // lie in different folders, so a test can tell which folder a command touched.
    void SetUp() override
    {
        SLEDIX_START_WINDOW_TEST();
        boxes = std::make_unique<VMessageBoxRecorder>(wxYES);
        // The lambda reads chosen at the moment a command asks for a file, so a test may set it at
        // any time before the command. An empty chosen stands for a cancelled dialog. It holds
        // this, so it must not stay installed once the fixture is gone.
        previousChooser = SetFileChooserFunction([this](const VFileChoice& choice) {
            choices.push_back(choice);
            return chosen;
        });
        // Set only after the exchange. previousChooser starts out default-made and would not show
        // by itself whether there is anything to put back.
        chooserReplaced = true;
        programLayout = VLayoutFolders::Write(folders.ProgramFolder() / "profile.xml", L"Профиль", L"Основные");
        userLayout = VLayoutFolders::Write(folders.UserFolder() / "level.xml", L"Уровень", L"Основные");
        frame = new wxFrame(nullptr, wxID_ANY, L"Графики", wxPoint(0, 0), wxSize(300, 320));
        tree = new VGraphTreeCtrl(frame, L"main", folders.Get());
        frame->Show();
    }

    // GoogleTest calls TearDown even when SetUp was left early, so each step first checks that its
    // part was really set up. Without the checks an early exit would install an empty chooser or
    // call Destroy on a null frame.
    void TearDown() override
    {
        if (chooserReplaced)
            SetFileChooserFunction(previousChooser);
        if (frame)
            frame->Destroy();
        if (wxTheApp)
            FlushWindows();
    }

    // Collects the layout names group by group in the order the tree shows them, leaving out the
    // group names themselves. Comparing the whole vector therefore checks the sorting and the
    // absence of extra entries too.
    std::vector<std::wstring> Names() const
    {
        std::vector<std::wstring> names;
        wxTreeItemIdValue groupCookie;
        const wxTreeItemId root = tree->GetRootItem();
        for (wxTreeItemId group = tree->GetFirstChild(root, groupCookie); group.IsOk();
             group = tree->GetNextChild(root, groupCookie))
        {
            wxTreeItemIdValue cookie;
            for (wxTreeItemId item = tree->GetFirstChild(group, cookie); item.IsOk();
                 item = tree->GetNextChild(group, cookie))
                names.push_back(tree->GetItemText(item).ToStdWstring());
        }
        return names;
    }
    std::vector<std::wstring> BoxTexts() const
    {
        std::vector<std::wstring> texts;
        for (const VMessageBox& box : boxes->GetBoxes())
            texts.push_back(box.text);
        return texts;
    }

    // Runs the command while a timer fills the graph setup dialog once it is shown and presses
    // OK (or Cancel); a dialog still open ten seconds later is ended.
    void WithSetupDialog(const std::function<void()>& command, const std::wstring& name, const std::wstring& group,
                         const std::wstring& filter, int button)
    {
        wxTimer timer;
        int ticks = 0;
        bool answered = false;
        // The command does not return while the dialog is modal, but the dialog's own event loop
        // still delivers timer events. That is why the answer is given from here and not after the
        // call.
        timer.Bind(wxEVT_TIMER, [&](wxTimerEvent&) {
            ++ticks;
            for (wxWindow* window : wxTopLevelWindows)
            {
                auto* dialog = dynamic_cast<VGraphSetupDialog*>(window);
                if (!dialog || !dialog->IsModal())
                    continue;
                // Tested before answered, so that it also ends a dialog that stayed open after its
                // button was pressed, for example because the input was refused. At 50 ms a tick,
                // tick 201 comes after about ten seconds; without this the test would hang in the
                // command.
                if (ticks > 200)
                {
                    dialog->EndModal(-1);
                    return;
                }
                // Ticks count from the start of the timer, so the fields are filled at the fourth
                // tick at the earliest, about 200 ms in. answered keeps later ticks from pressing
                // the button a second time.
                if (answered || ticks < 4)
                    return;
                answered = true;
                dynamic_cast<wxTextCtrl*>(dialog->FindWindow(ID_LAYOUT_NAME))->SetValue(name);
                dynamic_cast<wxTextCtrl*>(dialog->FindWindow(ID_LAYOUT_GROUP))->SetValue(group);
                // The setup has no field for the filter: the test sets the layout's own.
                const_cast<VChartLayout&>(dialog->GetLayout()).SetFilter(filter);
                wxCommandEvent press(wxEVT_BUTTON, button);
                press.SetEventObject(dialog->FindWindow(button));
                // ProcessEvent runs the handlers before it returns, so the next line can already
                // see whether the press ended the dialog.
                dialog->GetEventHandler()->ProcessEvent(press);
                if (button == wxID_CANCEL && dialog->IsModal())
                    dialog->EndModal(wxID_CANCEL);
            }
        });
        timer.Start(50);
        command();
        timer.Stop();
        // If the command returned without showing the dialog, the checks that follow in the test
        // could pass for the wrong reason, above all those that expect no change.
        EXPECT_TRUE(answered) << "the setup dialog was not shown";
    }

    VLayoutFolders folders;
    std::wstring programLayout;
    std::wstring userLayout;
    std::unique_ptr<VMessageBoxRecorder> boxes;
    std::optional<VChosenFile> chosen;
    std::vector<VFileChoice> choices;
    VFileChooserFunction previousChooser;
    bool chooserReplaced = false;
    // The weak reference turns null when the frame is deleted, so TearDown does not destroy it
    // twice. The plain tree pointer has no such guard: the tree is a child of the frame and is
    // deleted with it.
    wxWeakRef<wxFrame> frame;
    VGraphTreeCtrl* tree = nullptr;
};

TEST_F(GraphFileCommandsTest, ANewLayoutSavedInTheSetupIsListedAndSelected)
{
    // The tree was built with the word "main". The filter holds two words divided by a semicolon,
    // and one match is enough for the layout to be listed.
    WithSetupDialog([this] { tree->NewGraph(); }, L"Новый", L"Мои", L"main; station", wxID_OK);
    EXPECT_TRUE(std::filesystem::exists(folders.UserFolder() / "Новый.xml"));
    ASSERT_TRUE(HasSelectedGraph(*tree));
    EXPECT_EQ(GetSelectedGraph(*tree)->GetName(), L"Новый");
    EXPECT_EQ(tree->GetItemText(tree->GetItemParent(tree->GetSelection())), L"Мои");
    EXPECT_TRUE(tree->IsVisible(tree->GetSelection()));
}

TEST_F(GraphFileCommandsTest, ANewLayoutWithoutTheTreesWordIsSavedButNotListed)
{
    WithSetupDialog([this] { tree->NewGraph(); }, L"Станционный", L"Мои", L"station", wxID_OK);
    EXPECT_TRUE(std::filesystem::exists(folders.UserFolder() / "Станционный.xml"));
    // "station" lacks the tree's word, so the list still shows just the two layouts from SetUp
    // although the file is on disk.
    EXPECT_EQ(Names(), (std::vector<std::wstring>{L"Профиль", L"Уровень"}));
    EXPECT_FALSE(HasSelectedGraph(*tree));
}

TEST_F(GraphFileCommandsTest, EditingAndCancellingChangesNothing)
{
    tree->SelectGraph(L"Основные", L"Уровень");
    const std::string before = ReadBytes(folders.UserFolder() / "level.xml");
    WithSetupDialog([this] { tree->EditGraph(); }, L"Другое", L"Мои", L"main", wxID_CANCEL);
    EXPECT_EQ(ReadBytes(folders.UserFolder() / "level.xml"), before);
    EXPECT_EQ(Names(), (std::vector<std::wstring>{L"Профиль", L"Уровень"}));

    // No new selection is made here: the second edit relies on the cancelled one having left
    // "Уровень" selected.
    WithSetupDialog([this] { tree->EditGraph(); }, L"Другое", L"Мои", L"main", wxID_OK);
    // The group "Мои" comes before "Основные".
    EXPECT_EQ(Names(), (std::vector<std::wstring>{L"Другое", L"Профиль"}));
    ASSERT_TRUE(HasSelectedGraph(*tree));
    EXPECT_EQ(GetSelectedGraph(*tree)->GetName(), L"Другое");
}

TEST_F(GraphFileCommandsTest, EditingALayoutOfTheProgramsFolderOpensThatFile)
{
    tree->SelectGraph(L"Основные", L"Профиль");
    WithSetupDialog([this] { tree->EditGraph(); }, L"Профиль 2", L"Основные", L"main", wxID_OK);
    VChartLayout saved;
    // The file is read again from its old path. The layout got a new name but kept its file
    // profile.xml, and no file named after the new name may appear in the user's folder.
    saved.Load(programLayout);
    EXPECT_EQ(saved.name, L"Профиль 2");
    EXPECT_FALSE(std::filesystem::exists(folders.UserFolder() / "Профиль 2.xml"));
    EXPECT_EQ(Names(), (std::vector<std::wstring>{L"Профиль 2", L"Уровень"}));
    ASSERT_TRUE(HasSelectedGraph(*tree));
    EXPECT_EQ(GetSelectedGraphPath(*tree), programLayout);
}

TEST_F(GraphFileCommandsTest, DeleteRemovesTheFileOnlyAfterYes)
{
    tree->SelectGraph(L"Основные", L"Уровень");
    // The refusal comes first, since the selection and the file must survive it for the second
    // call to have something to delete.
    boxes->SetAnswer(wxNO);
    DeleteGraphFile(*tree);
    EXPECT_EQ(BoxTexts(), (std::vector<std::wstring>{L"Удалить файл графика?"}));
    EXPECT_EQ(boxes->GetBoxes()[0].caption, L"Удаление");
    EXPECT_TRUE(std::filesystem::exists(folders.UserFolder() / "level.xml"));

    boxes->SetAnswer(wxYES);
    boxes->Clear();
    DeleteGraphFile(*tree);
    EXPECT_EQ(BoxTexts(), (std::vector<std::wstring>{L"Удалить файл графика?"}));
    EXPECT_FALSE(std::filesystem::exists(folders.UserFolder() / "level.xml"));
    EXPECT_EQ(Names(), (std::vector<std::wstring>{L"Профиль"}));
}

TEST_F(GraphFileCommandsTest, AFileThatCannotBeRemovedIsReported)
{
    tree->SelectGraph(L"Основные", L"Уровень");
    // Gone behind the list's back, as another program or a network folder may do.
    std::filesystem::remove(folders.UserFolder() / "level.xml");
    DeleteGraphFile(*tree);
    const auto texts = BoxTexts();
    // The first box is the question, answered with the wxYES given in SetUp, and the second one is
    // the error.
    ASSERT_EQ(texts.size(), 2u);
    // rfind with position 0 can only match at the very start, so this is a "starts with" test. The
    // system's reason follows the colon and differs between platforms, hence only the part before
    // it is compared.
    EXPECT_EQ(texts[1].rfind(L"Не удалось удалить файл графика " + userLayout + L": ", 0), 0u) << texts[1];
    EXPECT_EQ(boxes->GetBoxes()[1].caption, L"Ошибка");
    // The list shows the folders as they are.
    EXPECT_EQ(Names(), (std::vector<std::wstring>{L"Профиль"}));
}

TEST_F(GraphFileCommandsTest, ExportAsksAgainBeforeItReplacesAFile)
{
    tree->SelectGraph(L"Основные", L"Профиль");
    const auto target = folders.Scratch() / "export.xml";
    chosen = VChosenFile{FromFsPath(target), 0};
    ExportGraphFile(*tree);
    ASSERT_EQ(choices.size(), 1u);
    EXPECT_EQ(choices[0].message, L"Экспортировать файл");
    EXPECT_EQ(choices[0].folder, folders.Get().GetGraphicsFolder().GetPath());
    // The proposed name is made from the layout's name, not from its file, which is called
    // profile.xml.
    EXPECT_EQ(choices[0].fileName, L"Профиль.xml");
    EXPECT_EQ(choices[0].fileTypes, L"Файлы xml|*.xml");
    EXPECT_EQ(choices[0].style, wxFD_SAVE | wxFD_OVERWRITE_PROMPT);
    EXPECT_TRUE(BoxTexts().empty());
    EXPECT_EQ(ReadBytes(target), ReadBytes(ToFsPath(programLayout)));

    // Other bytes in the target make it visible whether the next export wrote to it. chosen is
    // unchanged, so the exports below all go to this same file.
    VLayoutFolders::WriteBytes(target, "старое");
    boxes->SetAnswer(wxNO);
    ExportGraphFile(*tree);
    EXPECT_EQ(BoxTexts(), (std::vector<std::wstring>{L"Файл графика с таким именем уже существует. Заменить?"}));
    EXPECT_EQ(boxes->GetBoxes()[0].caption, L"Экспорт графика");
    EXPECT_EQ(ReadBytes(target), "старое");

    boxes->SetAnswer(wxYES);
    ExportGraphFile(*tree);
    EXPECT_EQ(ReadBytes(target), ReadBytes(ToFsPath(programLayout)));

    // Cancelled: nothing asked, nothing written.
    boxes->Clear();
    chosen.reset();
    ExportGraphFile(*tree);
    EXPECT_TRUE(BoxTexts().empty());
}

TEST_F(GraphFileCommandsTest, AFailedExportIsReported)
{
    tree->SelectGraph(L"Основные", L"Профиль");
    // The folder "missing" is never created, so the copy has to fail. The target does not exist
    // either, so no question about replacing comes first and the error is the only box.
    const auto target = folders.Scratch() / "missing" / "export.xml";
    chosen = VChosenFile{FromFsPath(target), 0};
    ExportGraphFile(*tree);
    const auto texts = BoxTexts();
    ASSERT_EQ(texts.size(), 1u);
    const std::wstring expected =
        L"Не удалось скопировать файл графика " + programLayout + L" в " + FromFsPath(target) + L": ";
    EXPECT_EQ(texts[0].rfind(expected, 0), 0u) << texts[0];
    EXPECT_EQ(boxes->GetBoxes()[0].caption, L"Ошибка");
    EXPECT_FALSE(std::filesystem::exists(target));
}

TEST_F(GraphFileCommandsTest, ImportReplacesALayoutOfTheSameFileNameOnlyAfterYes)
{
    const auto source = folders.Scratch() / "level.xml";
    // Same file name as the user's layout but another layout name: the file name triggers the
    // question, while the layout name shows in the list which of the two contents is there.
    VLayoutFolders::Write(source, L"Уровень новый", L"Основные");
    chosen = VChosenFile{FromFsPath(source), 0};
    boxes->SetAnswer(wxNO);
    ImportGraphFile(*tree);
    ASSERT_EQ(choices.size(), 1u);
    EXPECT_EQ(choices[0].message, L"Импортировать файл");
    EXPECT_EQ(choices[0].fileName, L"");
    EXPECT_EQ(choices[0].fileTypes, L"Файлы xml|*.xml");
    EXPECT_EQ(choices[0].style, wxFD_OPEN);
    EXPECT_EQ(BoxTexts(),
              (std::vector<std::wstring>{L"Файл графика с таким именем уже существует. Заменить на импортируемый?"}));
    EXPECT_EQ(boxes->GetBoxes()[0].caption, L"Импорт графика");
    EXPECT_EQ(Names(), (std::vector<std::wstring>{L"Профиль", L"Уровень"}));

    boxes->SetAnswer(wxYES);
    ImportGraphFile(*tree);
    EXPECT_EQ(ReadBytes(folders.UserFolder() / "level.xml"), ReadBytes(source));
    EXPECT_EQ(Names(), (std::vector<std::wstring>{L"Профиль", L"Уровень новый"}));
}

// An imported layout named as one of the program's folder replaces it in the list, without an
// error: the user's layout is the one chosen.
TEST_F(GraphFileCommandsTest, AnImportedNameOfTheProgramsFolderReplacesItInTheList)
{
    // Here it is the other way round: the file name is new to the user's folder, so nothing is
    // asked, but the layout name is already taken by the program's folder.
    const auto source = folders.Scratch() / "copy.xml";
    VLayoutFolders::Write(source, L"Профиль", L"Основные");
    chosen = VChosenFile{FromFsPath(source), 0};
    // Made before the import, so that it is there for whatever the command logs while it reads the
    // folders again.
    const VLogLines log;
    ImportGraphFile(*tree);
    EXPECT_TRUE(BoxTexts().empty());
    EXPECT_EQ(Names(), (std::vector<std::wstring>{L"Профиль", L"Уровень"}));
    EXPECT_TRUE(log.Get().empty());
    tree->SelectGraph(L"Основные", L"Профиль");
    // The list looks the same before and after the import, with one "Профиль" in it. Only the path
    // shows that the entry now stands for the imported file.
    EXPECT_EQ(GetSelectedGraphPath(*tree), FromFsPath(folders.UserFolder() / "copy.xml"));
}

TEST_F(GraphFileCommandsTest, AFailedImportLeavesTheOldLayoutWholeAndIsReported)
{
    // A layout far longer than the file size the process may write, as on a full disk.
    const auto source = folders.Scratch() / "level.xml";
    VChartLayout big;
    big.SetName(L"Большой");
    for (int i = 0; i < 400; ++i)
        big.AddArea(VAreaLayout(L"Область " + std::to_wstring(i)));
    big.Save(FromFsPath(source));
    const std::string before = ReadBytes(folders.UserFolder() / "level.xml");
    // Guards the test itself: a source of more than 16384 bytes cannot fit into the 8192 allowed
    // below, so the copy is sure to break off partway.
    ASSERT_GT(std::filesystem::file_size(source), 16384u);
    chosen = VChosenFile{FromFsPath(source), 0};
    {
        // The limit concerns the whole process, so its scope holds nothing but the import; the
        // checks and later writes run without it.
        const VFileSizeLimit limit(8192);
        ImportGraphFile(*tree);
    }
    const auto texts = BoxTexts();
    // The user's folder already has a level.xml, so the question about replacing comes first and
    // the failure second.
    ASSERT_EQ(texts.size(), 2u);
    EXPECT_EQ(texts[1].rfind(L"Не удалось скопировать файл графика " + FromFsPath(source), 0), 0u) << texts[1];
    EXPECT_EQ(ReadBytes(folders.UserFolder() / "level.xml"), before);
    std::vector<std::string> left;
    for (const auto& entry : std::filesystem::directory_iterator(folders.UserFolder()))
        left.push_back(entry.path().filename().string());
    // Besides the old bytes being intact, no partly written file may stay behind in the folder
    // under another name.
    EXPECT_EQ(left, (std::vector<std::string>{"level.xml"}));
    EXPECT_EQ(Names(), (std::vector<std::wstring>{L"Профиль", L"Уровень"}));

    // A file that vanished after it was chosen.
    boxes->Clear();
    // The user's folder has no gone.xml, so nothing is asked and the error is the only box.
    chosen = VChosenFile{FromFsPath(folders.Scratch() / "gone.xml"), 0};
    ImportGraphFile(*tree);
    ASSERT_EQ(BoxTexts().size(), 1u);
    EXPECT_EQ(BoxTexts()[0].rfind(L"Не удалось скопировать файл графика ", 0), 0u) << BoxTexts()[0];
}

} // namespace
