/*
 * Drives the two conversion dialogs as a user would and checks how they end, what choices they
 * hand to the conversion and what they leave in the settings file. The dialogs read their roads,
 * export and marks while being constructed, so a test prepares the database, folder and settings
 * first. Run then opens the modal loop and plays the steps inside it, the last of which clicks a
 * button that closes the dialog. The settings file is the one in the program's config folder,
 * shared by all these tests, so SetUp and TearDown have to bracket each of them.
 */
#include "keeper/imports/rmnkconversiondialogs.h"

#include "baselib/core/exception.h"
#include "baselib/log/log.h"
#include "baselib/platform/fspath.h"
#include "baselib/tests/fixtures/filebytes.h"
#include "baselib/tests/fixtures/filerights.h"
#include "baselib/tests/fixtures/wxtestapp.h"
#include "calclib/tests/fixtures/aprinfodatabase.h"
#include "calclib/tests/fixtures/debuglogcapture.h"
#include "dblib/tests/fixtures/testdatabase.h"
#include "grlib/tests/fixtures/goldenpicture.h"
#include "keeper/tests/imports/keepergolden.h"
#include "keeper/tests/imports/packagefolder.h"
#include "keeper/tests/fixtures/rmnktableexport.h"
#include "t6flib/files/programfolders.h"
#include "uilib/tests/fixtures/buttonpress.h"
#include "uilib/tests/fixtures/messageboxrecorder.h"
#include "uilib/tests/fixtures/modalguard.h"
#include "uilib/tests/fixtures/screenshot.h"

#include <gtest/gtest.h>

#include <wx/app.h>
#include <wx/checklst.h>
#include <wx/combobox.h>
#include <wx/toplevel.h>
#include <wx/uiaction.h>

#include <filesystem>
#include <functional>
#include <iterator>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace {

using VTexts = std::vector<std::wstring>;

const std::vector<bool> ALL_CHECKED(13, true);
// In position order, so an index used with ClickMark or Check below can be looked up here: 1 is
// "Стрелки" and 4 is "Тип шпал".
const VTexts KIND_LABELS = {L"Нестандартные километры",
                            L"Стрелки",
                            L"Кривые",
                            L"Скорости",
                            L"Тип шпал",
                            L"Контрольные участки",
                            L"Уравнительные приборы",
                            L"Границы станций",
                            L"Участки обкатки",
                            L"Мосты, туннели, переезды",
                            L"Нормы ШК",
                            L"Нормы возвышения",
                            L"Участки с левой рихтовочной нитью"};

// The main ways of the exports of these cases: two main ways, a station way and a repeated main way.
std::string MixedPutgl()
{
    const std::wstring main = L"Главный";
    // Rows 11 and 14 are the same way under different names, First and Again, so a test can tell
    // which of the two was kept.
    return RmnkTableExportBytes({RmnkPutglRow(L"11", L"90001", L"1", main, L"First"),
                                 RmnkPutglRow(L"12", L"90001", L"3", L"Other", L"Station"),
                                 RmnkPutglRow(L"13", L"90002", L"2", main, L"Second"),
                                 RmnkPutglRow(L"14", L"90001", L"1", main, L"Again")});
}

// The dialogs over the fixture database in a transaction of the case, with the user's
// ".rmnk_xml" put aside for the case and given back whole afterwards.
class RmnkConversionDialogTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        SLEDIX_START_WINDOW_TEST();
        // Set before anything else is touched, because TearDown takes an empty path as the sign
        // that nothing was set up.
        settingsPath = ToFsPath(VFileName(VProgramFolders::Instance().GetConfigFolder(), RMNK_SETTINGS).GetPath());
        if (std::filesystem::exists(settingsPath))
            kept = ReadBytes(settingsPath);
        // Removing a file that does not exist is no error, so this needs no check. With the file
        // gone a test starts as at first use, with every kind checked.
        std::filesystem::remove(settingsPath);
        database = VAprinfoTestDatabase::Get().Connect();
        // Shared, because the dialogs hand the same object on in their choices, where the tests
        // compare it.
        transaction = std::make_shared<VIBTransaction>();
        database->StartTransaction(*transaction);
    }

    void TearDown() override
    {
        // SetUp can end before it sets the path. The transaction pointer is then still null and
        // must not be followed below.
        if (settingsPath.empty())
            return;
        FlushWindows();
        if (transaction->handle)
            database->Rollback(*transaction);
        // Removes whatever the test saved, even if the user had no file before; in that case
        // nothing is written back.
        std::filesystem::remove(settingsPath);
        if (kept)
            WriteBytes(settingsPath, *kept);
    }

    bool HasSettings() const { return std::filesystem::exists(settingsPath); }
    // The raw bytes, for tests that need the file unchanged to the byte. SettingsLines is for a
    // newly saved file, whose order of lines does not matter.
    std::string Settings() const { return ReadBytes(settingsPath); }
    std::set<std::string> SettingsLines() const
    {
        const std::vector<std::string> lines = Lines(Settings());
        return {lines.begin(), lines.end()};
    }
    // The lines of a file holding every kind's key, those of the positions unchecked.
    static std::set<std::string> LinesWithUnchecked(const std::set<std::size_t>& unchecked)
    {
        // In position order, as unchecked holds positions: {1, 4} gives "Checked_Switches=0",
        // "Check_Crosstie=0" and "=1" for the other eleven. The order has to stay that of
        // KIND_LABELS.
        const char* keys[] = {"Checked_KM",       "Checked_Switches",    "Checked_Curves", "Check_Speeds",
                              "Check_Crosstie",   "Check_CheckSections", "Check_ChamJoints", "Check_Stations",
                              "Check_TestRuns",   "Check_ISSO",          "Check_NormaWidth", "Check_NormaLevel",
                              "Check_LSide"};
        std::set<std::string> lines;
        for (std::size_t i = 0; i < std::size(keys); ++i)
            lines.insert(std::string(keys[i]) + (unchecked.count(i) ? "=0" : "=1"));
        return lines;
    }

    std::unique_ptr<VConvertFromRMNKToTORV6Dialog> NewTablesDialog()
    {
        // The constructor reads the export and the settings, so both have to be in place before
        // this call; files written later would not show in the dialog.
        return std::make_unique<VConvertFromRMNKToTORV6Dialog>(nullptr, folder.GetPath(), database, transaction);
    }

    // Runs the dialog modally with the steps inside its loop, once it is painted.
    static int Run(wxDialog& dialog, const std::function<void()>& steps)
    {
        // The window under the pointer has the keyboard focus on this display: the pointer is put
        // in the middle of the dialog, where it stands when the dialog opens under it, so that the
        // pictures do not depend on where an earlier test clicked.
        return RunModalSteps(dialog, {[&dialog] {
                                          // The dialog's place on the screen is read only after it
                                          // is painted, when it has its final position.
                                          WaitForPainted(dialog);
                                          const wxRect shown = dialog.GetScreenRect();
                                          // A fatal assertion leaves only this lambda, not the
                                          // test, so a failure here does not by itself keep the
                                          // later steps from running.
                                          ASSERT_TRUE(MovePointerTo(shown.GetPosition() + shown.GetSize() / 2));
                                      },
                                      steps});
    }
    static wxRect PlaceOf(const wxWindow& dialog, const wxWindow& child)
    {
        // Goes through screen coordinates because a child's own position is relative to its direct
        // parent, which need not be the dialog.
        return wxRect(dialog.ScreenToClient(child.GetScreenPosition()), child.GetSize());
    }
    static wxRect ClientOnScreen(const wxWindow& dialog)
    {
        // The client area leaves out the title bar and the frame, which the window manager draws
        // and which would make the pictures differ between desktops.
        return wxRect(dialog.ClientToScreen(wxPoint(0, 0)), dialog.GetClientSize());
    }
    static VTexts Items(const wxComboBox& box)
    {
        VTexts items;
        for (unsigned int i = 0; i < box.GetCount(); ++i)
            items.push_back(box.GetString(i).ToStdWstring());
        return items;
    }
    static std::vector<bool> Marks(const wxCheckListBox& list)
    {
        std::vector<bool> marks;
        for (unsigned int i = 0; i < list.GetCount(); ++i)
            marks.push_back(list.IsChecked(i));
        return marks;
    }
    // Toggles the item's mark as the user does: a click on its check box, at the start of its row.
    static void ClickMark(wxCheckListBox& list, unsigned int item)
    {
        // The state before the click is what the wait below compares with, so the same code serves
        // checking and unchecking.
        const bool before = list.IsChecked(item);
        const wxSize size = list.GetClientSize();
        int top = -1;
        int bottom = -1;
        // Finds the row by testing each pixel line at half the width: the first hit is its top,
        // the last its bottom. A row hit from 24 to 47 is clicked at (24 + 47) / 2 = 35.
        for (int y = 0; y < size.y; ++y)
            if (list.HitTest(wxPoint(size.x / 2, y)) == static_cast<int>(item))
            {
                if (top < 0)
                    top = y;
                bottom = y;
            }
        // An item scrolled out of view is never hit and leaves top at -1; this helper does not
        // scroll to it.
        ASSERT_GE(top, 0) << "item " << item << " is not shown";
        ASSERT_TRUE(MovePointerTo(list.ClientToScreen(wxPoint(12, (top + bottom) / 2))));
        wxUIActionSimulator().MouseClick();
        // The click is handled later by the event loop. Without the wait the next step could read
        // the old mark or click too early.
        ASSERT_TRUE(WaitFor([&] { return list.IsChecked(item) != before; }, "the mark to change"));
    }
    // The dialogs of the class that the process shows or holds.
    template <class Dialog>
    static int OpenDialogs()
    {
        int count = 0;
        // A window being destroyed can stay in the library's list until it is really deleted, so
        // such windows are not counted.
        for (wxWindow* window : wxTopLevelWindows)
            if (dynamic_cast<Dialog*>(window) && !window->IsBeingDeleted())
                ++count;
        return count;
    }

    VPackageFolder folder;
    std::shared_ptr<VIBDatabase> database;
    std::shared_ptr<VIBTransaction> transaction;
    std::filesystem::path settingsPath;
    // The user's own settings, byte for byte. Absent means there was no file; an empty string
    // means an empty file, which is written back as such.
    std::optional<std::string> kept;
};

} // namespace

TEST_F(RmnkConversionDialogTest, TheRoadsOfTheDatabaseAreOfferedAsCodeAndName)
{
    VConvertAdminSectionsFromRMNKDialog dialog(nullptr, folder.GetPath(), database, transaction);
    EXPECT_EQ(dialog.GetTitle(), L"Загрузка БД РМН-К");
    // With no close box in the title bar, the user leaves by one of the two buttons.
    EXPECT_EQ(dialog.GetWindowStyleFlag() & wxCLOSE_BOX, 0);
    EXPECT_NE(dialog.GetWindowStyleFlag() & wxRESIZE_BORDER, 0);
    wxComboBox& roads = *dialog.GetRoadBox();
    EXPECT_EQ(Items(roads), VTexts{L"17 - Тестовая железная дорога"});
    // The first road is selected from the start, so OK pressed at once already gives a road.
    EXPECT_EQ(roads.GetSelection(), 0);
    // Read-only, so the user can pick a road of the list but cannot type one that the database
    // lacks.
    EXPECT_NE(roads.GetWindowStyleFlag() & wxCB_READONLY, 0);
    const int result = Run(dialog, [&] {
        wxWindow& ok = *dialog.FindWindow(wxID_OK);
        wxWindow& cancel = *dialog.FindWindow(wxID_CANCEL);
        EXPECT_EQ(ok.GetLabel(), L"Ok");
        EXPECT_EQ(cancel.GetLabel(), L"Отмена");
        // The box across the dialog above a row of the two buttons on the right.
        const wxRect box = PlaceOf(dialog, roads);
        const wxRect okPlace = PlaceOf(dialog, ok);
        const wxRect cancelPlace = PlaceOf(dialog, cancel);
        EXPECT_EQ(box.GetLeft(), 10);
        // GetRight is the last pixel inside the rectangle, hence the 1: in a client area 400 wide
        // a box ending at pixel 389 leaves 400 - 389 - 1 = 10.
        EXPECT_EQ(dialog.GetClientSize().x - box.GetRight() - 1, 10);
        EXPECT_LT(box.GetBottom(), okPlace.GetTop());
        EXPECT_LT(okPlace.GetRight(), cancelPlace.GetLeft());
        EXPECT_EQ(dialog.GetClientSize().x - cancelPlace.GetRight() - 1, 10);
        // Taken before the click that closes the dialog, with the pointer still in the middle
        // where Run put it.
        EXPECT_TRUE(MatchesGolden(GrabScreenWhenStill(ClientOnScreen(dialog)), KeeperGolden("rmnk_adminsections.png"),
                                  TEXT_PICTURE));
        ClickWithMouse(ok);
    });
    EXPECT_EQ(result, wxID_OK);
    const VRmnkAdminSectionsChoices& choices = dialog.GetChoices();
    EXPECT_EQ(choices.road, L"17 - Тестовая железная дорога");
    EXPECT_EQ(choices.dataFolder, folder.GetPath());
    // Comparing shared pointers compares addresses: the conversion has to get this very connection
    // and transaction, not others like them.
    EXPECT_EQ(choices.database, database);
    EXPECT_EQ(choices.transaction, transaction);
}

TEST_F(RmnkConversionDialogTest, TheRoadChosenIsTheOneTheConversionTakes)
{
    struct VCase
    {
        const char* what;
        // Rows for adm_road, inserted one by one in this order. The second case puts id 2 first
        // and expects it first, so the box follows the rows and not the ids.
        std::vector<std::string> roads;
        // -1: the box as the dialog opened.
        int choice;
        int button;
        // Empty after Cancel, even though a road was selected, and after OK on a box with no
        // roads.
        std::wstring road;
    };
    const std::vector<VCase> cases = {
        {"the second of two roads", {"(1, '17', 'Первая')", "(2, '05', 'Вторая')"}, 1, wxID_OK, L"05 - Вторая"},
        {"the first of two roads", {"(2, '05', 'Вторая')", "(1, '17', 'Первая')"}, -1, wxID_OK, L"05 - Вторая"},
        {"cancelled", {"(1, '17', 'Первая')", "(2, '05', 'Вторая')"}, 1, wxID_CANCEL, L""},
        // The box's own text is no road.
        {"no road", {}, -1, wxID_OK, L""},
    };
    for (const VCase& c : cases)
    {
        // A database with nothing but the road table, so the dialog cannot come to depend on
        // another table without failing here.
        VTestDatabase roadsOnly;
        roadsOnly.Run({"create table adm_road (id integer, code varchar(16), name varchar(255))"});
        for (const std::string& row : c.roads)
            roadsOnly.Run({"insert into adm_road (id, code, name) values " + row});
        const std::shared_ptr<VIBDatabase> connection = roadsOnly.Connect();
        auto reading = std::make_shared<VIBTransaction>();
        connection->StartTransaction(*reading);
        {
            // The inner block destroys the dialog before the transaction it was given is rolled
            // back.
            VConvertAdminSectionsFromRMNKDialog dialog(nullptr, folder.GetPath(), connection, reading);
            EXPECT_EQ(dialog.GetRoadBox()->GetCount(), c.roads.size()) << c.what;
            const int result = Run(dialog, [&] {
                // A selection set from code sends no event, so the expected road comes out only if
                // the dialog reads the box itself when it ends.
                if (c.choice >= 0)
                    dialog.GetRoadBox()->SetSelection(c.choice);
                ClickWithMouse(*dialog.FindWindow(c.button));
            });
            EXPECT_EQ(result, c.button) << c.what;
            EXPECT_EQ(dialog.GetChoices().road, c.road) << c.what;
        }
        connection->Rollback(*reading);
    }
}

TEST_F(RmnkConversionDialogTest, ARoadListThatFailsLeavesTheConstructorWithNoDialog)
{
    // Holds no adm_road table, so the listing in the constructor raises.
    VTestDatabase noRoads;
    const std::shared_ptr<VIBDatabase> connection = noRoads.Connect();
    auto reading = std::make_shared<VIBTransaction>();
    connection->StartTransaction(*reading);
    EXPECT_THROW(VConvertAdminSectionsFromRMNKDialog(nullptr, folder.GetPath(), connection, reading),
                 std::runtime_error);
    connection->Rollback(*reading);
    // The database is sound here and the transaction is missing: a null one has to raise from the
    // constructor too.
    EXPECT_THROW(VConvertAdminSectionsFromRMNKDialog(nullptr, folder.GetPath(), database, nullptr), std::exception);
    FlushWindows();
    // A constructor that throws must take its half-made window with it; one left behind would
    // still stand in the list of top-level windows.
    EXPECT_EQ(OpenDialogs<VConvertAdminSectionsFromRMNKDialog>(), 0);
}

TEST_F(RmnkConversionDialogTest, AtFirstUseEveryKindIsCheckedAndTheMainWaysAreListed)
{
    folder.Write("kv_putgl.xml", MixedPutgl());
    const auto dialog = NewTablesDialog();
    EXPECT_EQ(dialog->GetTitle(), L"Загрузка БД РМН-К в ТОРВ-6");
    EXPECT_EQ(dialog->GetWindowStyleFlag() & wxCLOSE_BOX, 0);
    wxComboBox& directions = *dialog->GetDirectionBox();
    wxCheckListBox& kinds = *dialog->GetEntityList();
    // The item for all directions comes first, then the main ways in the order of the export. The
    // repeated way is listed twice and the station way not at all.
    EXPECT_EQ(Items(directions), (VTexts{L"Все направления", L"90001 - 1", L"90002 - 2", L"90001 - 1"}));
    EXPECT_EQ(directions.GetSelection(), 0);
    VTexts labels;
    for (unsigned int i = 0; i < kinds.GetCount(); ++i)
        labels.push_back(kinds.GetString(i).ToStdWstring());
    EXPECT_EQ(labels, KIND_LABELS);
    EXPECT_EQ(Marks(kinds), ALL_CHECKED);
    // The repeated way has one entry, with the id 11 of its first row and not 14.
    EXPECT_EQ(dialog->GetChoices().directionIds,
              (std::map<std::wstring, std::wstring>{{L"90001 - 1", L"11"}, {L"90002 - 2", L"13"}}));
    EXPECT_EQ(dialog->GetChoices().directionNames,
              (std::map<std::wstring, std::wstring>{{L"90001 - 1", L"First"}, {L"90002 - 2", L"Second"}}));
    const int result = Run(*dialog, [&] {
        wxWindow& all = *dialog->FindWindow(wxID_SELECTALL);
        wxWindow& ok = *dialog->FindWindow(wxID_OK);
        wxWindow& cancel = *dialog->FindWindow(wxID_CANCEL);
        EXPECT_EQ(all.GetLabel(), L"Выбрать все");
        EXPECT_EQ(ok.GetLabel(), L"OK");
        EXPECT_EQ(cancel.GetLabel(), L"Отмена");
        const wxRect box = PlaceOf(*dialog, directions);
        const wxRect list = PlaceOf(*dialog, kinds);
        EXPECT_LT(box.GetBottom(), list.GetTop());
        EXPECT_GE(list.GetHeight(), 225);
        EXPECT_LT(list.GetBottom(), PlaceOf(*dialog, ok).GetTop());
        // More than 10 pixels lie between the select-all button and OK, which sets it apart from
        // the pair that closes the dialog.
        EXPECT_LT(PlaceOf(*dialog, all).GetRight() + 10, PlaceOf(*dialog, ok).GetLeft());
        EXPECT_LT(PlaceOf(*dialog, ok).GetRight(), PlaceOf(*dialog, cancel).GetLeft());
        // Run left the pointer in the middle of the dialog, over its controls; away from them none
        // is drawn as pointed at.
        ASSERT_TRUE(MovePointerOffTheWindows());
        EXPECT_TRUE(
            MatchesGolden(GrabScreenWhenStill(ClientOnScreen(*dialog)), KeeperGolden("rmnk_tables.png"), TEXT_PICTURE));
        ClickWithMouse(cancel);
    });
    EXPECT_EQ(result, wxID_CANCEL);
    // Neither opening the dialog nor cancelling it creates a settings file, so the next opening is
    // a first use again.
    EXPECT_FALSE(HasSettings());
}

TEST_F(RmnkConversionDialogTest, UncheckedKindsAreRememberedByOkAndNotByCancel)
{
    folder.Write("kv_putgl.xml", MixedPutgl());
    {
        const auto dialog = NewTablesDialog();
        const int result = Run(*dialog, [&] {
            // Item 1 and then item 4 go from checked to unchecked, the two positions set to false
            // in the expected marks below.
            ClickMark(*dialog->GetEntityList(), 1);
            ClickMark(*dialog->GetEntityList(), 4);
            ClickWithMouse(*dialog->FindWindow(wxID_OK));
        });
        EXPECT_EQ(result, wxID_OK);
        std::vector<bool> chosen = ALL_CHECKED;
        chosen[1] = chosen[4] = false;
        EXPECT_EQ(dialog->GetChoices().entities, chosen);
        EXPECT_EQ(dialog->GetChoices().direction, L"Все направления");
        // The box offers four items here, but the run takes two ways: the repeated one counts
        // once.
        EXPECT_EQ(dialog->GetChoices().GetChosenDirections(), (VTexts{L"90001 - 1", L"90002 - 2"}));
    }
    EXPECT_EQ(SettingsLines(), LinesWithUnchecked({1, 4}));
    const std::string saved = Settings();
    {
        const auto dialog = NewTablesDialog();
        std::vector<bool> shown = ALL_CHECKED;
        shown[1] = shown[4] = false;
        // The second dialog starts from the file that the first one saved.
        EXPECT_EQ(Marks(*dialog->GetEntityList()), shown);
        const int result = Run(*dialog, [&] {
            // Changes marks both ways, clearing item 0 and setting item 4 again, so a save on
            // Cancel would show whichever way it went.
            ClickMark(*dialog->GetEntityList(), 0);
            ClickMark(*dialog->GetEntityList(), 4);
            ClickWithMouse(*dialog->FindWindow(wxID_CANCEL));
        });
        EXPECT_EQ(result, wxID_CANCEL);
    }
    EXPECT_EQ(Settings(), saved);
}

TEST_F(RmnkConversionDialogTest, SelectAllChecksEveryKindAndOnlyOkSavesIt)
{
    folder.Write("kv_putgl.xml", MixedPutgl());
    // Names three of the thirteen keys, at positions 0, 3 and 12. The other ten are missing and
    // read as checked.
    WriteBytes(settingsPath, "Checked_KM=0\nCheck_Speeds=0\nCheck_LSide=0\n");
    const std::string before = Settings();
    // Cancel has to come first: it leaves the file alone, so both rounds open with the same three
    // marks off. After OK every key is 1 and the expectation at the top of the round would fail.
    for (const int button : {wxID_CANCEL, wxID_OK})
    {
        const auto dialog = NewTablesDialog();
        std::vector<bool> shown = ALL_CHECKED;
        shown[0] = shown[3] = shown[12] = false;
        EXPECT_EQ(Marks(*dialog->GetEntityList()), shown) << button;
        const int result = Run(*dialog, [&] {
            ClickWithMouse(*dialog->FindWindow(wxID_SELECTALL));
            EXPECT_EQ(Marks(*dialog->GetEntityList()), ALL_CHECKED);
            // The button changes only the list on the screen; the file stays as it was until OK.
            EXPECT_EQ(Settings(), before);
            // Pressed again it clears nothing.
            ClickWithMouse(*dialog->FindWindow(wxID_SELECTALL));
            EXPECT_EQ(Marks(*dialog->GetEntityList()), ALL_CHECKED);
            ClickWithMouse(*dialog->FindWindow(button));
        });
        EXPECT_EQ(result, button);
    }
    // The OK round wrote all thirteen keys, among them the ten that the file did not have before.
    EXPECT_EQ(SettingsLines(), LinesWithUnchecked({}));
}

TEST_F(RmnkConversionDialogTest, OkWithNothingCheckedStoresEveryKeyAsZeroAndCloses)
{
    folder.Write("kv_putgl.xml", MixedPutgl());
    const auto dialog = NewTablesDialog();
    const int result = Run(*dialog, [&] {
        // Marks changed from code send no event, so the choices below come out right only if the
        // dialog reads the list at OK.
        for (unsigned int i = 0; i < 13; ++i)
            dialog->GetEntityList()->Check(i, false);
        // Item 0 stands for all directions, so item 2 is the second way of the export, "90002 -
        // 2".
        dialog->GetDirectionBox()->SetSelection(2);
        ClickWithMouse(*dialog->FindWindow(wxID_OK));
    });
    EXPECT_EQ(result, wxID_OK);
    EXPECT_EQ(SettingsLines(), LinesWithUnchecked({0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12}));
    const VRmnkTablesChoices& choices = dialog->GetChoices();
    EXPECT_EQ(choices.entities, std::vector<bool>(13, false));
    EXPECT_EQ(choices.direction, L"90002 - 2");
    EXPECT_EQ(choices.GetChosenDirections(), VTexts{L"90002 - 2"});
    // The chosen text is itself the key that leads to the way's id in the export.
    EXPECT_EQ(choices.directionIds.at(choices.direction), L"13");
    EXPECT_EQ(choices.dataFolder, folder.GetPath());
    EXPECT_EQ(choices.database, database);
    EXPECT_EQ(choices.transaction, transaction);
}

TEST_F(RmnkConversionDialogTest, WithoutTheExportTheCallerShowsItsMessageInsteadOfTheDialog)
{
    // Has to stand before the dialog is made, since the constructor reads the folder and logs the
    // error.
    const VDebugLogCapture log;
    const auto dialog = NewTablesDialog();
    EXPECT_EQ(log.LinesOf(LOG_LEVEL_ERROR), VTexts{L"Не найден файл " + folder.Path("kv_putgl.xml")});
    // Without an export the box lacks even the item for all directions, so an empty box tells this
    // case from an export that can be used.
    EXPECT_EQ(dialog->GetDirectionBox()->GetCount(), 0u);
    EXPECT_EQ(Marks(*dialog->GetEntityList()), ALL_CHECKED);
    VMessageBoxRecorder boxes;
    // Ends with the same code as a cancelled dialog, so a caller that goes on only after OK needs
    // no separate check.
    EXPECT_EQ(ShowRmnkTablesDialog(*dialog), wxID_CANCEL);
    // Fatal, because the lines below read the first box and there may be none.
    ASSERT_EQ(boxes.GetBoxes().size(), 1u) << boxes.Texts();
    EXPECT_EQ(boxes.GetBoxes()[0].text, L"В выбранной папке нет XML файлов с корректными данными.");
    EXPECT_EQ(boxes.GetBoxes()[0].caption, L"Ошибка");
    EXPECT_FALSE(dialog->IsShown());
    EXPECT_FALSE(HasSettings());
}

TEST_F(RmnkConversionDialogTest, WithDirectionsTheCallerShowsTheDialogAndGivesItsEnd)
{
    folder.Write("kv_putgl.xml", MixedPutgl());
    for (const int button : {wxID_OK, wxID_CANCEL})
    {
        const auto dialog = NewTablesDialog();
        VMessageBoxRecorder boxes;
        // 0 is neither wxID_OK nor wxID_CANCEL, so a result that was never assigned cannot pass
        // for either.
        int result = 0;
        // ShowRmnkTablesDialog opens the modal loop itself, so Run cannot be used; the step is
        // tied to the dialog by its title.
        RunShownModalSteps({{L"Загрузка БД РМН-К в ТОРВ-6",
                             [&](wxDialog& shown) {
                                 WaitForPainted(shown);
                                 ClickWithMouse(*shown.FindWindow(button));
                             }}},
                           [&] { result = ShowRmnkTablesDialog(*dialog); });
        EXPECT_EQ(result, button);
        EXPECT_EQ(boxes.GetBoxes().size(), 0u) << boxes.Texts();
    }
}

TEST_F(RmnkConversionDialogTest, AnExportThatDoesNotParseLeavesTheConstructorWithNoDialog)
{
    folder.Write("kv_putgl.xml", "<xml><rs:data><z:row PUTGL_ID=\"1\"></xml>");
    // A file that does not parse raises out of the constructor, unlike a missing one, which still
    // gives a dialog with an empty box.
    EXPECT_THROW(NewTablesDialog(), VSimpleException);
    FlushWindows();
    EXPECT_EQ(OpenDialogs<VConvertFromRMNKToTORV6Dialog>(), 0);
    EXPECT_FALSE(HasSettings());
}

// Marks that cannot be remembered are told; the conversion still takes the marks chosen, and the
// file stays as it was.
TEST_F(RmnkConversionDialogTest, ASettingsFileThatCannotBeWrittenIsToldAndTheChoiceStands)
{
    folder.Write("kv_putgl.xml", MixedPutgl());
    // Leaves position 0 unchecked from the start, so the marks chosen at the end come partly from
    // the file and partly from the click.
    WriteBytes(settingsPath, "Checked_KM=0\n");
    const std::string before = Settings();
    VFileRightsApply rights;
    // Permission bits do not bind every user, root for one. Where they have no effect the save
    // would succeed, so the test is skipped.
    if (!rights.Apply())
        GTEST_SKIP() << "the permission bits cannot be made to hold here";
    const std::filesystem::path configFolder = settingsPath.parent_path();
    const auto permissions = std::filesystem::status(configFolder).permissions();
    // The folder is closed to writing while the file keeps its own rights, so the expected failure
    // rests on saving needing to create or replace an entry in the folder. Reading still works, as
    // the dialog below has to load its marks.
    std::filesystem::permissions(configFolder, std::filesystem::perms::owner_read | std::filesystem::perms::owner_exec);
    VMessageBoxRecorder boxes;
    const auto dialog = NewTablesDialog();
    const int result = Run(*dialog, [&] {
        ClickMark(*dialog->GetEntityList(), 2);
        ClickWithMouse(*dialog->FindWindow(wxID_OK));
    });
    // Given back before the checks: the fatal one below may leave the test early, and TearDown has
    // to remove the file from this folder.
    std::filesystem::permissions(configFolder, permissions);
    // The failed save does not hold the dialog open or turn OK into Cancel.
    EXPECT_EQ(result, wxID_OK);
    ASSERT_EQ(boxes.GetBoxes().size(), 1u) << boxes.Texts();
    EXPECT_EQ(boxes.GetBoxes()[0].caption, L"Ошибка");
    // Only part of the text is looked for, as the message may say more than this sentence.
    EXPECT_NE(boxes.GetBoxes()[0].text.find(L"Не удалось записать файл настроек"), std::wstring::npos)
        << boxes.Texts();
    std::vector<bool> chosen = ALL_CHECKED;
    // Position 0 was off in the file and position 2 was clicked off; both hold although nothing
    // was saved.
    chosen[0] = chosen[2] = false;
    EXPECT_EQ(dialog->GetChoices().entities, chosen);
    EXPECT_EQ(Settings(), before);
}
