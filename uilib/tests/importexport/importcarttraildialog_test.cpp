/*
 * Tests the dialog that picks a way section and a run file, together with the lookups that fill
 * its boxes. The lookup test reads ways and directions straight from a database copy, while the
 * dialog tests open the dialog with a starting entry and then drive it through combo box events,
 * picker paths or simulated keys and clicks. Steps that need a running modal loop are queued with
 * CallAfter before ShowModalWithin, because that call returns only once the dialog has ended.
 * T100_WAYS is compared with both the lookup's texts and the items of the way box, so wording and
 * order must agree in the two places.
 */
#include "uilib/importexport/importcarttraildialog.h"
#include "uilib/importexport/cartrailways.h"

#include "baselib/text/strlib.h"
#include "calclib/tests/fixtures/aprinfodatabase.h"
#include "baselib/tests/fixtures/scratchfolder.h"
#include "grlib/tests/fixtures/goldenpicture.h"
#include "uilib/tests/fixtures/buttonpress.h"
#include "uilib/tests/fixtures/modalguard.h"
#include "uilib/tests/fixtures/screenshot.h"
#include "uilib/tests/fixtures/windowwait.h"
#include "uilib/tests/trees/treewindow.h"

#include <gtest/gtest.h>

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/combobox.h>
#include <wx/filepicker.h>
#include <wx/textctrl.h>
#include <wx/uiaction.h>

#include <algorithm>
#include <fstream>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

// The tree tests' network and a direction without ways.
std::vector<std::string> RunNetworkStatements()
{
    std::vector<std::string> statements = TreeNetworkStatements();
    statements.push_back(
        "INSERT INTO adm_direction (id, code, name, enu_dir_type_id) VALUES (9190, 'T900', 'Без путей', 0)");
    return statements;
}

// The ways of "T100" as RunWayText words them, in the order ReadRunWays gives them. Way "2" has
// two separate sections and so appears twice. The position here is also the selection index in the
// way box: the section 30 to 32 km of way "2" is index 2.
const std::vector<std::wstring> T100_WAYS = {L"1: 10 км 0 м - 15 км 0 м", L"2: 20 км 0 м - 22 км 0 м",
                                             L"2: 30 км 0 м - 32 км 0 м", L"3: 40 км 0 м - 41 км 0 м"};

// Builds a comparison value whose coordinates both lie at 0 m: Entry(L"T100", L"2", 30, 32)
// belongs to the text "2: 30 км 0 м - 32 км 0 м".
VWaySectionEntry Entry(const std::wstring& dir, const std::wstring& way, std::int32_t startKm, std::int32_t endKm)
{
    VWaySectionEntry entry;
    entry.dirCode = dir;
    entry.wayCode = way;
    entry.section.start = VWayCoord(startKm, 0);
    entry.section.end = VWayCoord(endKm, 0);
    return entry;
}

std::vector<std::wstring> Items(const wxComboBox& box)
{
    std::vector<std::wstring> items;
    for (unsigned int i = 0; i < box.GetCount(); ++i)
        items.push_back(box.GetString(i).ToStdWstring());
    return items;
}

// Chooses the item of the direction box as a user's choice does: the selection, then its event.
void ChooseDirection(VImportCartTrailDialog& dialog, const std::wstring& code)
{
    wxComboBox* box = dialog.GetDirectionBox();
    // The second argument asks for a match of case as well.
    const int index = box->FindString(code, true);
    ASSERT_NE(index, wxNOT_FOUND) << testing::PrintToString(code);
    // SetSelection sends no event of its own, so the event is built by hand; without it the dialog
    // would not learn of the choice and the ways would stay those of the old direction. The
    // selection comes first so that a handler reading the box sees the new item.
    box->SetSelection(index);
    wxCommandEvent chosen(wxEVT_COMBOBOX, box->GetId());
    chosen.SetEventObject(box);
    chosen.SetInt(index);
    box->ProcessWindowEvent(chosen);
}

bool ContinueEnabled(VImportCartTrailDialog& dialog)
{
    // Update events normally arrive in idle time. Forcing them here brings the button up to date
    // with the latest way and path, even in tests that never show the dialog.
    dialog.UpdateWindowUI(wxUPDATE_UI_RECURSE);
    return dialog.FindWindow(VImportCartTrailDialog::ID_CONTINUE)->IsEnabled();
}

} // namespace

class RunWaysTest : public testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        copy = std::make_unique<VAprinfoTestDatabaseCopy>();
        copy->Run(RunNetworkStatements());
    }
    // Releases the copy when the suite ends instead of leaving it to the destruction of statics at
    // program exit.
    static void TearDownTestSuite() { copy.reset(); }

    static inline std::unique_ptr<VAprinfoTestDatabaseCopy> copy;
};

TEST_F(RunWaysTest, TheWaysOfADirectionAreItsWaySections)
{
    const std::shared_ptr<VIBDatabase> database = copy->Connect();
    const std::deque<VWaySectionEntry> ways = ReadRunWays(*database, L"T100");
    // The comparison covers order as well as values: by way code, then by start, so way "2" gives
    // 20 km before 30 km.
    const std::vector<VWaySectionEntry> expected = {Entry(L"T100", L"1", 10, 15), Entry(L"T100", L"2", 20, 22),
                                                    Entry(L"T100", L"2", 30, 32), Entry(L"T100", L"3", 40, 41)};
    EXPECT_EQ(std::vector<VWaySectionEntry>(ways.begin(), ways.end()), expected);
    std::vector<std::wstring> texts;
    for (const VWaySectionEntry& way : ways)
        texts.push_back(RunWayText(way));
    EXPECT_EQ(texts, T100_WAYS);
    // "T900" is a known direction, as the list read below confirms, so having no ways is an empty
    // result and not an error.
    EXPECT_TRUE(ReadRunWays(*database, L"T900").empty());
    // The code is a bound value, not SQL.
    EXPECT_TRUE(ReadRunWays(*database, L"T100' or '1'='1").empty());
    // A quote inside a real code has to find its way without the caller doubling it.
    EXPECT_EQ(ReadRunWays(*database, L"T'Q").size(), 1u);
    const std::vector<std::wstring> directions = ReadRunDirections(database);
    // Only presence is checked, since the network holds further directions such as "90001".
    for (const wchar_t* code : {L"T100", L"T200", L"T900", L"T'Q"})
        EXPECT_NE(std::find(directions.begin(), directions.end(), code), directions.end()) << code;
    // The lookups have to end their own transactions; the connection is still open here, so one
    // left behind would be counted.
    EXPECT_EQ(database->GetOpenTransactionCount(), 0u);
}

// The base is given the statements as a template argument and supplies the database that the
// dialogs read.
class ImportCartTrailDialogTest : public VTreeDatabaseTest<RunNetworkStatements>
{
protected:
    std::wstring RunFile()
    {
        const std::filesystem::path path = folder / "run.csv";
        // The stream is a temporary, so the file is written and closed before its path is handed
        // out.
        std::ofstream(path) << "header\n";
        return path.wstring();
    }

    const VScratchFolder folder;
};

TEST_F(ImportCartTrailDialogTest, TheInitialEntryIsChosenAndContinueNeedsAFile)
{
    const VWaySectionEntry initial = Entry(L"T100", L"2", 30, 32);
    VImportCartTrailDialog dialog(nullptr, database, initial, false);
    EXPECT_EQ(dialog.GetTitle(), L"Загрузка проезда тележки");
    EXPECT_EQ(dialog.GetDirectionBox()->GetValue(), L"T100");
    EXPECT_EQ(Items(*dialog.GetWayBox()), T100_WAYS);
    // Index 2 and not 1: the starting entry is matched by its section too, because the way code
    // "2" alone would already fit the item at index 1.
    EXPECT_EQ(dialog.GetWayBox()->GetSelection(), 2);
    ASSERT_TRUE(dialog.IsWaySelected());
    EXPECT_EQ(dialog.GetSelectedWay(), initial);
    // With the last constructor argument false there is no inversion box at all, yet
    // IsInvertChecked may still be asked and answers false.
    EXPECT_EQ(dialog.GetInvertBox(), nullptr);
    EXPECT_FALSE(dialog.IsInvertChecked());
    EXPECT_EQ(dialog.GetFilePath(), L"");

    const std::wstring run = RunFile();
    VTestPicture picture;
    bool disabledWithoutFile = false;
    // Runs once the modal loop started below handles pending events. The locals captured by
    // reference outlive it, since ShowModalWithin returns after the dialog has ended.
    wxTheApp->CallAfter([&] {
        ASSERT_TRUE(WaitForPainted(dialog));
        disabledWithoutFile = !ContinueEnabled(dialog);
        // Before a path is typed: the picture holds no scratch folder's name.
        picture = GrabPainted(dialog);
        // The user types the file's path into the picker's field.
        wxTextCtrl* field = dialog.GetFilePicker()->GetTextCtrl();
        ASSERT_NE(field, nullptr);
        // The simulator types into whichever window has the focus, so the text must wait until the
        // field really has it.
        field->SetFocus();
        WaitFor([field] { return field->HasFocus(); }, "the focus in the path field");
        wxUIActionSimulator().Text(WStringToUtf8(run).c_str());
        WaitFor([&] { return dialog.GetFilePath() == run; }, "the typed path");
        // The button follows the path with the next update events, so the press waits for it to
        // become enabled.
        WaitFor([&] { return ContinueEnabled(dialog); }, "Продолжить enabled");
        Press(dialog, VImportCartTrailDialog::ID_CONTINUE);
    });
    EXPECT_EQ(ShowModalWithin(dialog), VImportCartTrailDialog::ID_CONTINUE);
    EXPECT_TRUE(disabledWithoutFile);
    EXPECT_EQ(dialog.GetFilePath(), run);
    EXPECT_EQ(dialog.GetSelectedWay(), initial);
    EXPECT_TRUE(MatchesGolden(picture, UiGolden("importcarttraildialog.png"), TEXT_PICTURE));
}

TEST_F(ImportCartTrailDialogTest, AnotherDirectionRefillsTheWays)
{
    VImportCartTrailDialog dialog(nullptr, database, Entry(L"T100", L"3", 40, 41), false);
    EXPECT_EQ(dialog.GetWayBox()->GetSelection(), 3);
    dialog.GetFilePicker()->SetPath(RunFile());
    EXPECT_TRUE(ContinueEnabled(dialog));

    // The run file stays set through the following choices, so the state of the button depends on
    // the way alone until the path is cleared at the end.
    ChooseDirection(dialog, L"T'Q");
    EXPECT_EQ(Items(*dialog.GetWayBox()), std::vector<std::wstring>{L"1: 3 км 0 м - 4 км 0 м"});
    ASSERT_TRUE(dialog.IsWaySelected());
    EXPECT_EQ(dialog.GetSelectedWay(), Entry(L"T'Q", L"1", 3, 4));

    // A direction without ways leaves nothing to choose.
    ChooseDirection(dialog, L"T900");
    EXPECT_TRUE(Items(*dialog.GetWayBox()).empty());
    EXPECT_FALSE(dialog.IsWaySelected());
    // Callers have to ask IsWaySelected first: without a choice there is no entry to return and
    // the getter throws.
    EXPECT_THROW(dialog.GetSelectedWay(), std::out_of_range);
    EXPECT_FALSE(ContinueEnabled(dialog));

    // Coming back picks the first way, not way "3" with which the dialog was opened.
    ChooseDirection(dialog, L"T100");
    EXPECT_EQ(Items(*dialog.GetWayBox()), T100_WAYS);
    EXPECT_EQ(dialog.GetSelectedWay(), Entry(L"T100", L"1", 10, 15));
    // The opposite half of the condition: a way is chosen but the path is empty.
    dialog.GetFilePicker()->SetPath(wxEmptyString);
    EXPECT_FALSE(ContinueEnabled(dialog));
}

TEST_F(ImportCartTrailDialogTest, AnUnknownEntryChoosesTheFirstDirectionAndWay)
{
    // A default entry matches no direction of the network, so the dialog falls back to index 0 in
    // place of an empty choice.
    VWaySectionEntry empty;
    VImportCartTrailDialog dialog(nullptr, database, empty, false);
    ASSERT_FALSE(dialog.GetDirectionBox()->IsListEmpty());
    EXPECT_EQ(dialog.GetDirectionBox()->GetSelection(), 0);
    // The directions by their codes: the tree network's "90001" before the "T…" ones, with its
    // first way chosen.
    EXPECT_EQ(dialog.GetDirectionBox()->GetString(0).ToStdWstring(), L"90001");
    EXPECT_TRUE(dialog.IsWaySelected());
    EXPECT_EQ(dialog.GetSelectedWay().dirCode, L"90001");
}

TEST_F(ImportCartTrailDialogTest, TheInversionBoxIsShownWhenAskedAndCancelEnds)
{
    VImportCartTrailDialog dialog(nullptr, database, Entry(L"T100", L"1", 10, 15), true);
    wxCheckBox* box = dialog.GetInvertBox();
    ASSERT_NE(box, nullptr);
    EXPECT_FALSE(box->GetValue());
    EXPECT_EQ(box->GetLabel(), L"");
    EXPECT_FALSE(dialog.IsInvertChecked());
    wxTheApp->CallAfter([&] {
        ASSERT_TRUE(WaitForPainted(dialog));
        // Half the height is used for both coordinates, which hits the square mark at the left end
        // however wide the box is: a box 20 pixels high is clicked at (10, 10).
        ASSERT_TRUE(MovePointerTo(box->ClientToScreen(wxPoint(box->GetSize().y / 2, box->GetSize().y / 2))));
        wxUIActionSimulator().MouseClick();
        // The click is handled later by the event loop; cancelling before that could end the
        // dialog with the box still clear.
        WaitFor([box] { return box->GetValue(); }, "the click to check the box");
        Press(dialog, VImportCartTrailDialog::ID_CANCEL);
    });
    EXPECT_EQ(ShowModalWithin(dialog), wxID_CANCEL);
    // Cancelling does not reset the mark, so the caller must go by the modal result before using
    // the answer.
    EXPECT_TRUE(dialog.IsInvertChecked());
}
