/*
 * Drives the database settings dialog and the functions that read its values, each fixture test
 * over its own copy of a database. The reading tests call ReadDatabaseSettings directly. The
 * dialog tests pass steps to Run, which shows the dialog modally, executes the steps inside its
 * loop and returns the closing code. Afterwards a test compares three things that the fixture
 * holds: the rows in the copy, the list entry in description, and the message boxes recorded.
 * Since Run builds a new dialog over the same copy and entry, a second Run in one test starts from
 * what the first one stored.
 */
#include "uilib/databasedialogs/databasedirdialog.h"

#include "baselib/log/log.h"
#include "baselib/platform/fspath.h"
#include "baselib/tests/fixtures/wxtestapp.h"
#include "baselib/text/strlib.h"
#include "calclib/tests/fixtures/debuglogcapture.h"
#include "calclib/tests/fixtures/measurementdatabase.h"
#include "baselib/tests/fixtures/scratchfolder.h"
#include "grlib/tests/fixtures/goldenpicture.h"
#include "uilib/databasedialogs/databasedescription.h"
#include "uilib/tests/fixtures/buttonpress.h"
#include "uilib/tests/fixtures/messageboxrecorder.h"
#include "uilib/tests/fixtures/modalguard.h"
#include "uilib/tests/fixtures/screenshot.h"

#include <gtest/gtest.h>

#include <wx/app.h>
#include <wx/combobox.h>
#include <wx/filepicker.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>
#include <wx/uiaction.h>

#include <functional>
#include <string>
#include <vector>

namespace {

using VRows = std::vector<std::vector<std::string>>;

// Tests compare this with the complete list of captured error lines, so a second error line, or
// the same one logged twice, fails them as well.
const std::wstring MISSING_KM_LENGTH_LINE =
    L"В настройках БД отсутствует длина километра по-умолчанию. Установлено значение 1000 м.";

// A private copy of the schema database (one SRV_LOCAL_FOLDER row, a kilometre length of 1000)
// and the entry of the database list that the dialog edits.
class DatabaseSettingsFixture : public ::testing::Test
{
protected:
    // Sorted by id, so that the rows can be compared with a literal list. The columns come as id,
    // path, description, which makes index 2 of a row the description.
    VRows FolderRows() const { return copy.Select("select id, path, description from srv_local_folder order by id"); }
    VRows KmLengths() const { return copy.Select("select default_km_length from srv_options order by id"); }

    VMeasurementDatabase copy;
    // Refers into copy and is initialised from it, so it has to stay declared after it: members
    // are initialised in the order of their declaration.
    VIBDatabase& database = *copy.GetDatabase();
    // Six fields: the name, an empty server, the database path, the trip folder, then the backup
    // period of 7 days and the check period. 2147483647 is the stored form of "Не предупреждать".
    VDatabaseDescription description{L"Дорога;;/d/road.fdb;/t;7;2147483647"};
    VMessageBoxRecorder boxes{wxYES};
};

using DatabaseSettingsReadingTest = DatabaseSettingsFixture;

// The dialog itself, shown modally over the copy.
class DatabaseDirDialogTest : public DatabaseSettingsFixture
{
protected:
    void SetUp() override { SLEDIX_START_WINDOW_TEST(); }
    void TearDown() override
    {
        // GoogleTest calls TearDown even when SetUp has failed or skipped the test, so there may
        // be no application whose windows could be flushed.
        if (wxTheApp)
            FlushWindows();
    }

    // Runs a new dialog over the copy modally with the steps inside its loop (ended with -1 when
    // they leave it open) and gives its result.
    int Run(const std::vector<std::function<void(VDatabaseDirDialog&)>>& steps)
    {
        // The dialog gets the fixture's own entry, and an accepted OK changes it in place. That is
        // why tests read description after Run and not something taken from the dialog, which is
        // gone by then.
        VDatabaseDirDialog dialog(nullptr, database, L"Настройка базы", description);
        std::vector<std::function<void()>> shown;
        // The steps click with a real mouse position, so the first thing done inside the modal
        // loop is to wait until the dialog has been painted.
        shown.push_back([&dialog] { WaitForPainted(dialog); });
        // The step is captured by value and the dialog by reference. The dialog lives on this
        // stack frame until RunModalSteps has returned, so the reference holds for every step.
        for (const auto& step : steps)
            shown.push_back([&dialog, step] { step(dialog); });
        return RunModalSteps(dialog, shown);
    }

    // Chooses a text of a read-only box as the user's choice does: the selection, then its event.
    static void Choose(wxComboBox& box, const std::wstring& text)
    {
        // The second argument makes the search case-sensitive, so a choice that differs in case
        // counts as not found.
        const int index = box.FindString(text, true);
        // A failed ASSERT leaves just this helper. The calling step goes on with the old
        // selection, so its later checks may fail too.
        ASSERT_NE(index, wxNOT_FOUND) << testing::PrintToString(text);
        box.SetSelection(index);
        // SetSelection changes the box without sending an event. The event is therefore built by
        // hand with the fields a real choice fills in, so that handlers bound to the box run.
        wxCommandEvent chosen(wxEVT_COMBOBOX, box.GetId());
        chosen.SetEventObject(&box);
        chosen.SetInt(index);
        box.ProcessWindowEvent(chosen);
    }

    // The field's text replaced by typing: erased first, so that the typed text is awaited only
    // once it has all arrived.
    static void Type(wxTextCtrl& field, const std::string& text)
    {
        field.SetFocus();
        // Simulated keys go to whichever window has the focus, and the focus may arrive some
        // events later. Typing before that would lose the first keys or send them elsewhere.
        ASSERT_TRUE(WaitFor([&] { return field.HasFocus(); }, "the field to take the focus"));
        field.SelectAll();
        wxUIActionSimulator keys;
        // With the whole text selected one backspace erases it. In a field that is already empty
        // it changes nothing, and the wait below is satisfied at once.
        keys.Char(WXK_BACK);
        ASSERT_TRUE(WaitFor([&] { return field.IsEmpty(); }, "the field erased")) << field.GetValue();
        keys.Text(text.c_str());
        ASSERT_TRUE(WaitFor([&] { return field.GetValue() == text; }, "the typed text " + text)) << field.GetValue();
    }

    // Keeps the order of the box, so comparing the result checks the sorting of the choices as
    // well as their presence.
    static std::vector<std::wstring> Choices(const wxComboBox& box)
    {
        std::vector<std::wstring> choices;
        for (unsigned int i = 0; i < box.GetCount(); ++i)
            choices.push_back(box.GetString(i).ToStdWstring());
        return choices;
    }

    static void ClickOk(VDatabaseDirDialog& dialog) { ClickWithMouse(*dialog.FindWindow(wxID_OK)); }
};

// Expected both from ReminderPeriodChoices and in the backup box of the dialog. The numbers rise
// and the one text without a number stands last.
const std::vector<std::wstring> PERIODS = {L"3", L"5", L"7", L"10", L"14", L"30", L"Не предупреждать"};

} // namespace

TEST(DatabaseSettingsTexts, APeriodIsShownAsItsNumberUpToThirtyDays)
{
    // The limit lies between 30 and 31: 30 is still shown as a number, while 31 and the largest
    // int share the same text. Small, zero and negative periods are shown as they are, although
    // none of 2, 0 and -1 is among the offered choices.
    const std::pair<int, std::wstring> cases[] = {
        {7, L"7"},   {30, L"30"}, {31, L"Не предупреждать"}, {2147483647, L"Не предупреждать"},
        {2, L"2"},   {0, L"0"},   {-1, L"-1"},
    };
    for (const auto& [days, text] : cases)
        EXPECT_EQ(ReminderPeriodText(days), text) << days;
}

TEST(DatabaseSettingsTexts, AStoredValueOutsideTheChoicesJoinsThemInNumericOrder)
{
    struct Case
    {
        std::vector<std::wstring> choices;
        std::wstring value;
        std::vector<std::wstring> expected;
    };
    // A value already present, or an empty one, adds nothing. Other values are placed by number
    // and not by text: 12 goes between 10 and 14, -4 comes before 3, and 1500 goes after 1000,
    // where a text sort would put it last too but would also put "10" before "3". The wordy choice
    // stays at the end.
    const Case cases[] = {
        {PERIODS, L"7", PERIODS},
        {PERIODS, L"Не предупреждать", PERIODS},
        {PERIODS, L"", PERIODS},
        {PERIODS, L"2", {L"2", L"3", L"5", L"7", L"10", L"14", L"30", L"Не предупреждать"}},
        {PERIODS, L"12", {L"3", L"5", L"7", L"10", L"12", L"14", L"30", L"Не предупреждать"}},
        {PERIODS, L"-4", {L"-4", L"3", L"5", L"7", L"10", L"14", L"30", L"Не предупреждать"}},
        {{L"0", L"1000"}, L"777", {L"0", L"777", L"1000"}},
        {{L"0", L"1000"}, L"1500", {L"0", L"1000", L"1500"}},
        {{L"0", L"1000"}, L"1000", {L"0", L"1000"}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ChoicesShowing(c.choices, c.value), c.expected) << c.value;
    EXPECT_EQ(ReminderPeriodChoices(), PERIODS);
    EXPECT_EQ(KmLengthChoices(), (std::vector<std::wstring>{L"0", L"1000"}));
}

TEST_F(DatabaseSettingsReadingTest, TheFirstFolderRowTheKmLengthAndThePeriodsAreRead)
{
    // The doubled quotes are SQL escapes, so the stored comment holds single ones, as expected
    // below. 777 is not one of the offered lengths, which shows that the stored number is read and
    // not replaced by the default.
    copy.Run({"update srv_local_folder set path = '/mnt/поездки', description = 'Папка ''главная'''",
              "update srv_options set default_km_length = 777"});
    VDebugLogCapture log;
    const VDatabaseSettings settings = ReadDatabaseSettings(database, description, nullptr);
    EXPECT_EQ(settings.texts.tripFolder, L"/mnt/поездки");
    EXPECT_EQ(settings.texts.comment, L"Папка 'главная'");
    EXPECT_EQ(settings.texts.kmLength, L"777");
    EXPECT_EQ(settings.texts.backupPeriod, L"7");
    EXPECT_EQ(settings.texts.checkPeriod, L"Не предупреждать");
    EXPECT_TRUE(settings.state.folderRowExists);
    // The length as read is kept beside the shown text, which the user may change later.
    EXPECT_EQ(settings.state.storedKmLength, L"777");
    EXPECT_FALSE(settings.state.optionsRowMissing);
    EXPECT_TRUE(log.LinesOf(LOG_LEVEL_ERROR).empty());
    EXPECT_TRUE(boxes.GetBoxes().empty()) << boxes.Texts();
    // Reading must finish its transaction itself. One left open would still be there while the
    // dialog waits for the user.
    EXPECT_EQ(database.GetOpenTransactionCount(), 0u);
}

TEST_F(DatabaseSettingsReadingTest, EmptyTablesGiveNoFolderAndTheDefaultLengthWithAnErrorLine)
{
    // Both tables are emptied, but the outcomes differ: a missing folder row gives empty texts
    // without a log line, a missing options row gives the default length and one error line.
    copy.Run({"delete from srv_local_folder", "delete from srv_options"});
    VDebugLogCapture log;
    const VDatabaseSettings settings = ReadDatabaseSettings(database, description, nullptr);
    EXPECT_EQ(settings.texts.tripFolder, L"");
    EXPECT_EQ(settings.texts.comment, L"");
    EXPECT_FALSE(settings.state.folderRowExists);
    EXPECT_EQ(settings.texts.kmLength, L"1000");
    // Equal to the shown text although no row exists. An OK without a change thus finds no
    // difference, and the dialog test over an empty options table checks that nothing gets written
    // then.
    EXPECT_EQ(settings.state.storedKmLength, L"1000");
    EXPECT_TRUE(settings.state.optionsRowMissing);
    EXPECT_EQ(log.LinesOf(LOG_LEVEL_ERROR), std::vector<std::wstring>{MISSING_KM_LENGTH_LINE});
    EXPECT_TRUE(boxes.GetBoxes().empty()) << boxes.Texts();
}

TEST_F(DatabaseSettingsReadingTest, AFailedReadIsShownAndLeavesWhatWasRead)
{
    // Without the table the select itself fails, unlike an empty table, which is an ordinary
    // result. The failure is reported in a message box and does not reach the caller as an
    // exception.
    copy.Run({"drop table srv_local_folder"});
    const VDatabaseSettings settings = ReadDatabaseSettings(database, description, nullptr);
    // An ASSERT, because the next line takes the first box and would read past the end of an empty
    // list.
    ASSERT_EQ(boxes.GetBoxes().size(), 1u);
    EXPECT_EQ(boxes.GetBoxes()[0].caption, L"Ошибка");
    EXPECT_FALSE(settings.state.folderRowExists);
    EXPECT_EQ(settings.texts.tripFolder, L"");
    // The length was not read, and OK then leaves it alone.
    EXPECT_EQ(settings.texts.kmLength, L"");
    EXPECT_EQ(settings.state.storedKmLength, L"");
    // The periods come from the list entry and not from the database, so a failed read does not
    // touch them.
    EXPECT_EQ(settings.texts.backupPeriod, L"7");
    // The failed read too has to close its transaction.
    EXPECT_EQ(database.GetOpenTransactionCount(), 0u);
}

TEST_F(DatabaseDirDialogTest, TheDialogShowsTheStoredSettings)
{
    copy.Run({"update srv_local_folder set path = '/mnt/trips', description = 'Главная папка'"});
    const int result = Run({[&](VDatabaseDirDialog& dialog) {
        EXPECT_EQ(dialog.GetTitle(), L"Настройка базы");
        EXPECT_EQ(dialog.GetBackupBox()->GetValue(), L"7");
        EXPECT_EQ(dialog.GetCheckBox()->GetValue(), L"Не предупреждать");
        EXPECT_EQ(dialog.GetKmLengthBox()->GetValue(), L"1000");
        EXPECT_EQ(Choices(*dialog.GetBackupBox()), PERIODS);
        EXPECT_EQ(Choices(*dialog.GetKmLengthBox()), (std::vector<std::wstring>{L"0", L"1000"}));
        EXPECT_EQ(dialog.GetFolderPicker()->GetPath(), L"/mnt/trips");
        EXPECT_EQ(dialog.GetCommentText()->GetValue(), L"Главная папка");
        // In a read-only box the value is one of its choices, so a stored value has to be added to
        // the list before it can be shown.
        for (wxComboBox* box : {dialog.GetBackupBox(), dialog.GetCheckBox(), dialog.GetKmLengthBox()})
            EXPECT_TRUE(box->HasFlag(wxCB_READONLY));
        EXPECT_TRUE(dialog.GetFolderPicker()->HasFlag(wxDIRP_DIR_MUST_EXIST));
        EXPECT_EQ(dialog.FindWindow(wxID_OK)->GetLabel(), L"OK");
        EXPECT_EQ(dialog.FindWindow(wxID_CANCEL)->GetLabel(), L"Отмена");
        // The client area in screen coordinates. The title bar and the frame are left out, since
        // the window manager draws them and they would differ between machines.
        const wxRect client(dialog.ClientToScreen(wxPoint(0, 0)), dialog.GetClientSize());
        EXPECT_TRUE(MatchesGolden(GrabScreenWhenStill(client), UiGolden("databasedirdialog.png"), TEXT_PICTURE));
        // Pressed last: once the modal loop ends there is no dialog left on the screen to compare.
        Press(dialog, wxID_CANCEL);
    }});
    EXPECT_EQ(result, wxID_CANCEL);
}

// The periods of the entry: 7 and "never" are kept by an OK without a change, a stored 31 shows
// as "never" and is stored as such, and a period that is none of the choices is shown and kept.
TEST_F(DatabaseDirDialogTest, OkStoresThePeriodsAsShown)
{
    struct Case
    {
        const wchar_t* entry;
        std::wstring backupShown;
        std::wstring checkShown;
        int backupStored;
        int checkStored;
    };
    const Case cases[] = {
        {L"Дорога;;/d/road.fdb;/t;7;2147483647", L"7", L"Не предупреждать", 7, 2147483647},
        {L"Дорога;;/d/road.fdb;/t;31;30", L"Не предупреждать", L"30", 2147483647, 30},
        {L"Дорога;;/d/road.fdb;/t;2;0", L"2", L"0", 2, 0},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::PrintToString(std::wstring(c.entry)));
        // Each case starts from a fresh entry, because the OK of the case before has rewritten the
        // periods in it.
        description = VDatabaseDescription(c.entry);
        const int result = Run({[&](VDatabaseDirDialog& dialog) {
            EXPECT_EQ(dialog.GetBackupBox()->GetValue(), c.backupShown);
            EXPECT_EQ(dialog.GetCheckBox()->GetValue(), c.checkShown);
            ClickOk(dialog);
        }});
        EXPECT_EQ(result, wxID_OK);
        EXPECT_EQ(description.backupPeriodDays, c.backupStored);
        EXPECT_EQ(description.checkPeriodDays, c.checkStored);
        EXPECT_EQ(description.name, L"Дорога");
    }
    // A choice of the user is stored.
    EXPECT_EQ(Run({[&](VDatabaseDirDialog& dialog) {
                  Choose(*dialog.GetBackupBox(), L"14");
                  Choose(*dialog.GetCheckBox(), L"Не предупреждать");
                  ClickOk(dialog);
              }}),
              wxID_OK);
    EXPECT_EQ(description.backupPeriodDays, 14);
    EXPECT_EQ(description.checkPeriodDays, 2147483647);
    EXPECT_TRUE(boxes.GetBoxes().empty()) << boxes.Texts();
}

TEST_F(DatabaseDirDialogTest, AnEmptyOptionsTableOpensWithTheDefaultLengthAndGetsOnlyAChosenOne)
{
    copy.Run({"delete from srv_options"});
    VDebugLogCapture log;
    EXPECT_EQ(Run({[&](VDatabaseDirDialog& dialog) {
                  EXPECT_EQ(dialog.GetKmLengthBox()->GetValue(), L"1000");
                  ClickOk(dialog);
              }}),
              wxID_OK);
    // Checked before the second Run, which opens over the table while it is still empty and would
    // log again into the same capture.
    EXPECT_EQ(log.LinesOf(LOG_LEVEL_ERROR), std::vector<std::wstring>{MISSING_KM_LENGTH_LINE});
    // The 1000 in the box was just the default on display. Accepting it unchanged must not create
    // a row.
    EXPECT_TRUE(KmLengths().empty());
    // A length the user chooses there is stored.
    EXPECT_EQ(Run({[&](VDatabaseDirDialog& dialog) {
                  Choose(*dialog.GetKmLengthBox(), L"0");
                  ClickOk(dialog);
              }}),
              wxID_OK);
    // With no row to update, storing the chosen length has to insert one.
    EXPECT_EQ(KmLengths(), VRows{{"0"}});
    EXPECT_TRUE(boxes.GetBoxes().empty()) << boxes.Texts();
}

TEST_F(DatabaseDirDialogTest, TheChosenKmLengthIsStoredAndAnotherStoredOneIsKept)
{
    // Gives the table a second row, so that an update restricted to one row would show up as
    // {"0"}, {"1000"}.
    copy.Run({"insert into srv_options (default_km_length) values (1000)"});
    EXPECT_EQ(Run({[&](VDatabaseDirDialog& dialog) {
                  Choose(*dialog.GetKmLengthBox(), L"0");
                  ClickOk(dialog);
              }}),
              wxID_OK);
    // Every row of the table.
    EXPECT_EQ(KmLengths(), (VRows{{"0"}, {"0"}}));

    // A length that is not offered joins the choices between 0 and 1000. An OK without a choice
    // then leaves 777 in both rows instead of moving it to the nearest offered value.
    copy.Run({"update srv_options set default_km_length = 777"});
    EXPECT_EQ(Run({[&](VDatabaseDirDialog& dialog) {
                  EXPECT_EQ(dialog.GetKmLengthBox()->GetValue(), L"777");
                  EXPECT_EQ(Choices(*dialog.GetKmLengthBox()), (std::vector<std::wstring>{L"0", L"777", L"1000"}));
                  ClickOk(dialog);
              }}),
              wxID_OK);
    EXPECT_EQ(KmLengths(), (VRows{{"777"}, {"777"}}));
    EXPECT_TRUE(boxes.GetBoxes().empty()) << boxes.Texts();
}

TEST_F(DatabaseDirDialogTest, TheTypedFolderAndCommentAreStoredAsTyped)
{
    // A folder that really exists, as the picker is created to ask for one. It is removed with
    // this object, so it has to outlive every Run below.
    const VScratchFolder trips;
    const std::string folder = WStringToUtf8(FromFsPath(trips.GetPath()));
    struct Case
    {
        const char* label;
        std::vector<std::string> before;
        VRows expected;
    };
    // The cases share one copy and depend on their order. The first deletes the row and ends with
    // a new one of id 1. The second adds '/b' beside it, which gets id 2, and then both rows must
    // carry the typed values.
    const Case cases[] = {
        {"no row: one row of id 1", {"delete from srv_local_folder"}, {{"1", folder, "it's mine"}}},
        {"several rows: all of them",
         {"insert into srv_local_folder (path, description) values ('/b', 'второй')"},
         {{"1", folder, "it's mine"}, {"2", folder, "it's mine"}}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.label);
        copy.Run(c.before);
        EXPECT_EQ(Run({[&](VDatabaseDirDialog& dialog) {
                      Type(*dialog.GetFolderPicker()->GetTextCtrl(), folder);
                      // The apostrophe would end an SQL literal if the text were put into the
                      // statement unescaped.
                      Type(*dialog.GetCommentText(), "it's mine");
                      // The picker has its own path beside the text field. This checks that it has
                      // followed the typing before OK is clicked.
                      EXPECT_EQ(dialog.GetFolderPicker()->GetPath(), folder);
                      ClickOk(dialog);
                  }}),
                  wxID_OK);
        EXPECT_EQ(FolderRows(), c.expected);
    }
    EXPECT_TRUE(boxes.GetBoxes().empty()) << boxes.Texts();
}

TEST_F(DatabaseDirDialogTest, CancelChangesNothing)
{
    // Taken before the dialog opens, as the test does not spell out what the copy's folder row
    // holds.
    const VRows folders = FolderRows();
    EXPECT_EQ(Run({[&](VDatabaseDirDialog& dialog) {
                  Choose(*dialog.GetBackupBox(), L"3");
                  Choose(*dialog.GetKmLengthBox(), L"0");
                  dialog.GetCommentText()->SetValue(L"другой");
                  ClickWithMouse(*dialog.FindWindow(wxID_CANCEL));
              }}),
              wxID_CANCEL);
    // The text form covers all six fields, so one comparison shows that the chosen "3" did not
    // reach the entry.
    EXPECT_EQ(description.ToString(), L"Дорога;;/d/road.fdb;/t;7;2147483647");
    EXPECT_EQ(FolderRows(), folders);
    EXPECT_EQ(KmLengths(), VRows{{"1000"}});
}

// A refused store keeps the dialog open with the entry unchanged; corrected, it goes through.
TEST_F(DatabaseDirDialogTest, ADatabaseErrorKeepsTheDialogOpen)
{
    const int result = Run({[&](VDatabaseDirDialog& dialog) {
                                Choose(*dialog.GetBackupBox(), L"3");
                                // A comment of 300 letters is what the database refuses here. The
                                // valid period chosen above goes with it, to show that neither is
                                // stored on its own.
                                dialog.GetCommentText()->SetValue(std::wstring(300, L'к'));
                                ClickOk(dialog);
                                // The failure of an ASSERT ends this step alone. The next step
                                // still runs and closes the dialog, so the test does not hang.
                                ASSERT_EQ(boxes.GetBoxes().size(), 1u);
                                EXPECT_EQ(boxes.GetBoxes()[0].caption, L"Ошибка");
                                EXPECT_TRUE(dialog.IsModal());
                                // The box already says 3, but the entry must change after the
                                // database has accepted its part, not before. Otherwise the two
                                // would disagree after an error.
                                EXPECT_EQ(description.backupPeriodDays, 7);
                            },
                            [&](VDatabaseDirDialog& dialog) {
                                // Corrects the comment alone. The period chosen in the first step
                                // is still in its box, which is where the 3 expected below comes
                                // from.
                                dialog.GetCommentText()->SetValue(L"короче");
                                ClickOk(dialog);
                            }});
    EXPECT_EQ(result, wxID_OK);
    EXPECT_EQ(description.backupPeriodDays, 3);
    ASSERT_EQ(FolderRows().size(), 1u);
    EXPECT_EQ(FolderRows()[0][2], "короче");
}
