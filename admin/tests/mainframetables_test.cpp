/*
 * Runs the admin frame's table commands through to the file they leave. A test writes its trips,
 * opens the frame with TablesSetup, selects rows and calls Command; the hook in that setup notes
 * what the statement dialog proposed, sets its fields and presses a button, after which the test
 * reads the report file and the recorded message boxes. The hook looks at openAfter, output and
 * grab when the dialog comes up, so they can be set after the frame opens but must be set before
 * the command.
 */
#include "admin/tests/mainframedatabase.h"

#include "admin/tableexports.h"
#include "admin/tableexporttable.h"
#include "baselib/core/singleton.h"
#include "calclib/options/systemoptions.h"
#include "calclib/parameters/parameterregistry.h"
#include "calclib/parameters/parametercodes.h"
#include "calclib/tests/fixtures/htmltables.h"
#include "t6flib/files/programfolders.h"
#include "uilib/corrections/verifydialog.h"
#include "uilib/dialogs/filechooser.h"
#include "uilib/importexport/savetabledialog.h"
#include "uilib/tests/fixtures/buttonpress.h"

#include <wx/checkbox.h>
#include <wx/checklst.h>
#include <wx/textctrl.h>

#include <fstream>
#include <iterator>

namespace {

// Reads the bytes as they stand, so a byte order mark and line ends are kept. A file that cannot
// be opened gives an empty string, not an error.
std::string ReadAll(const std::wstring& path)
{
    std::ifstream in(VFileName(path).GetFsPath(), std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// What the statement dialog proposed when it came up.
struct VShownDialog
{
    // The text of the path field before the hook types anything over it.
    std::wstring output;
    // True when the dialog has this control at all, whatever it holds; formatChoice works the same
    // way.
    bool parameterList = false;
    bool formatChoice = false;
};

// The main frame over the fixture database with the statement dialog answered as a user would:
// "Открыть после записи" as the test wants it, then "Сохранить". The program's open command
// becomes a script that writes the path it was given into a file.
class AdminFrameTablesTest : public VAdminFrameDatabaseTest
{
protected:
    // The options live in a singleton that outlasts the test: left as RecordOpening set them, they
    // would make a later test in the same process open its pages with a script of this one.
    void TearDown() override
    {
        VAdminFrameDatabaseTest::TearDown();
        VSingleton<VSystemOptions>::Instance().GetOption(L"OPEN_MODE").SetValue(openMode);
        VSingleton<VSystemOptions>::Instance().GetOption(L"OPEN_COMMAND").SetValue(openCommand);
    }

    // The hook keeps a pointer to the fixture, so the setup must not be used after the test has
    // ended.
    VAdminFrameSetup TablesSetup()
    {
        VAdminFrameSetup setup = DatabaseSetup();
        setup.showSaveTable = [this](VSaveTableDialog& dialog) {
            shown.push_back({dialog.GetOutputText()->GetValue().ToStdWstring(), dialog.GetParameterList() != nullptr,
                             dialog.GetSystemFormatBox() != nullptr});
            // The answer is queued, since the modal call below blocks until the dialog is closed:
            // pressed here and now, the button would find no modal loop to end.
            dialog.CallAfter([this, &dialog] {
                WaitForPainted(dialog);
                if (grab)
                {
                    // The path differs from run to run.
                    dialog.GetOutputText()->SetValue(L"/report/m_mo_sko_params.html");
                    // With the focus on a button, no blinking caret in the path field can make two
                    // pictures differ.
                    dialog.FindWindow(wxID_CANCEL)->SetFocus();
                    picture = GrabPainted(dialog);
                    Press(dialog, wxID_CANCEL);
                    return;
                }
                // Set in both cases, so the dialog's own default never decides whether the page is
                // opened.
                dialog.GetOpenAfterBox()->SetValue(openAfter);
                if (!output.empty())
                    dialog.GetOutputText()->SetValue(output);
                Press(dialog, wxID_OK);
            });
            return ShowModalWithin(dialog);
        };
        return setup;
    }

    // Makes the open command a script and returns the path of the file it will leave. The script
    // writes to a ".part" file and renames it at the end, so once the returned path exists it
    // holds the whole text.
    std::wstring RecordOpening()
    {
        const std::string script = WStringToUtf8(Path("open.sh"));
        const std::string record = WStringToUtf8(Path("opened.txt"));
        // The stream is a temporary: it is closed at the end of this statement, so the script is
        // complete before it can be run.
        std::ofstream(script) << "#!/bin/sh\nprintf '%s' \"$1\" > '" << record << ".part'\nmv '" << record << ".part' '"
                              << record << "'\n";
        // A file made by a stream has no execute permission, without which the command could not
        // start it.
        std::filesystem::permissions(script, std::filesystem::perms::owner_all);
        VSingleton<VSystemOptions>::Instance().GetOption(L"OPEN_MODE").SetValue(L"Произвольная команда");
        VSingleton<VSystemOptions>::Instance().GetOption(L"OPEN_COMMAND").SetValue(Utf8ToWString(script) + L" \"%f\"");
        return Path("opened.txt");
    }

    static std::wstring ReportPath(const std::wstring& name)
    {
        return VProgramFolders::Instance().GetReportFolder().GetPath() + L"/" + name;
    }

    // One entry for each dialog that came up, in order; a test that runs several commands clears
    // it between them.
    std::vector<VShownDialog> shown;
    bool openAfter = false;
    // The output path the user types, when not empty.
    std::wstring output;
    // Whether the dialog is only looked at and cancelled.
    bool grab = false;
    // Filled only when grab is set.
    VTestPicture picture;
    // These two are read while the fixture is constructed, before a test body can change the
    // options, and are what TearDown puts back.
    const std::wstring openMode = VSingleton<VSystemOptions>::Instance().GetOption(L"OPEN_MODE").GetValue();
    const std::wstring openCommand = VSingleton<VSystemOptions>::Instance().GetOption(L"OPEN_COMMAND").GetValue();
};

} // namespace

// Every row of the main-way sub-menu over the selected trip: the dialog of its kind proposes the
// trip's name joined to the default name in the report folder, and "Сохранить" leaves a file that
// starts with the byte order mark; the pages parse as HTML. The zero lines, which the trip does not
// hold, name the parameter each command asked for, and leave no file.
TEST_F(AdminFrameTablesTest, EachMainWayRowProposesItsNameAndWritesItsFile)
{
    VSyntheticTripSpec spec = MeasurementTripSpec(1000, 1);
    spec.curveMarkBlocks = {15};
    spec.profileMarks = {{10600, 120, true}, {11200, 80, false}};
    // Two operator marks.
    spec.listItems[21] = {{10700, 1}, {11000, 4}};
    WriteMeasurementTrip(Path("trips/m.t6f"), spec);
    VAdminMainFrame& f = OpenFrame(TablesSetup());
    Select(*f.GetFileList(), {"m.t6f"});
    for (const VTableExport& row : TableExports())
    {
        // Rows of this writer are left out of the test.
        if (row.writer == VTableWriter::TRIP_REPORT)
            continue;
        SCOPED_TRACE(row.id);
        // One frame serves all the rows, so what the previous row left must go, or the counts of
        // one below would fail from the second row on.
        shown.clear();
        boxes.Clear();
        // For the trip m.t6f a default name of "mo_sko_params.html" gives "m_mo_sko_params.html".
        const std::wstring expected = ReportPath(L"m_" + std::wstring(row.defaultName));
        // A file from an earlier run would pass for one written now, or break the check that a
        // zero line leaves none. Removing a file that is not there is no error.
        std::filesystem::remove(VFileName(expected).GetFsPath());
        Command(row.id);
        ASSERT_EQ(shown.size(), 1u);
        EXPECT_EQ(shown[0].output, expected);
        // The kind decides the controls: kind 1 has both the parameter list and the format choice,
        // kind 6 has neither, and a kind such as 3 has the format choice alone.
        EXPECT_EQ(shown[0].parameterList, row.kind == 1 || row.kind == 2);
        EXPECT_EQ(shown[0].formatChoice, row.kind != 6);
        // The dialog comes up and is confirmed for these rows too; the error follows it, as the
        // one message box.
        if (row.writer == VTableWriter::ZERO_LINE)
        {
            ASSERT_EQ(boxes.GetBoxes().size(), 1u);
            EXPECT_EQ(boxes.GetBoxes()[0].caption, L"Ошибка при построении отчета");
            EXPECT_EQ(boxes.GetBoxes()[0].text, L"Не удалось загрузить параметр из файла: " + GetParameterTitle(row.argument));
            EXPECT_FALSE(VFileName(expected).Exists());
            continue;
        }
        for (const VMessageBox& box : boxes.GetBoxes())
            ADD_FAILURE() << WStringToUtf8(box.caption + L": " + box.text);
        const std::string written = ReadAll(expected);
        ASSERT_GE(written.size(), 3u);
        EXPECT_EQ(written.substr(0, 3), "\xEF\xBB\xBF");
        // Only this kind is parsed as HTML; for the others the check ends with the first three
        // bytes.
        if (row.kind == 6)
        {
            EXPECT_NO_THROW(ReadHtmlTables(written));
        }
    }
}

TEST_F(AdminFrameTablesTest, TheMeanAndDeviationPageIsOpenedWhenAsked)
{
    WriteMainTrip("m.t6f", 1);
    const std::wstring record = RecordOpening();
    openAfter = true;
    VAdminMainFrame& f = OpenFrame(TablesSetup());
    Select(*f.GetFileList(), {"m.t6f"});
    const std::wstring page = ReportPath(L"m_mo_sko_params.html");
    std::filesystem::remove(VFileName(page).GetFsPath());
    Command(141);
    // The script runs as a process of its own and may end after the command has returned, hence
    // the wait.
    ASSERT_TRUE(WaitFor([&] { return VFileName(record).Exists(); }, "the page opened"));
    // The script prints the path without a line end, so the two can be compared whole.
    EXPECT_EQ(Utf8ToWString(ReadAll(record)), page);
    EXPECT_FALSE(ReadHtmlTables(ReadAll(page)).empty());
}

TEST_F(AdminFrameTablesTest, TheDebugStatementOfCurvesTakesTheFirstStationFile)
{
    WriteStationTrip("w1.r6f");
    VAdminMainFrame& f = OpenFrame(TablesSetup());
    // The station list belongs to view 2, so the view is changed before a row of it is selected.
    f.SetViewMode(2, 0);
    Select(*f.GetStationList(), {"w1.r6f"});
    std::filesystem::remove(VFileName(ReportPath(L"w1_stcurves.html")).GetFsPath());
    Command(62);
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].output, ReportPath(L"w1_stcurves.html"));
    for (const VMessageBox& box : boxes.GetBoxes())
        ADD_FAILURE() << WStringToUtf8(box.caption + L": " + box.text);
    const std::string written = ReadAll(ReportPath(L"w1_stcurves.html"));
    EXPECT_NO_THROW(ReadHtmlTables(written));
    // ReadAll gives an empty string for a missing file, so this also fails when nothing was
    // written.
    EXPECT_FALSE(written.empty());
}

TEST_F(AdminFrameTablesTest, NoSelectedFileOpensNoDialog)
{
    WriteMainTrip("m.t6f", 1);
    VAdminMainFrame& f = OpenFrame(TablesSetup());
    // An empty set of rows leaves the list with no selection, although it has a trip to select.
    SelectRows(*f.GetFileList(), {});
    for (int id : {30, 147, 67, 68})
    {
        SCOPED_TRACE(id);
        boxes.Clear();
        Command(id);
        ASSERT_EQ(boxes.GetBoxes().size(), 1u);
        EXPECT_EQ(boxes.GetBoxes()[0].text, L"Необходимо выделить один файл");
    }
    // Not cleared in the loop, so this covers all four commands.
    EXPECT_TRUE(shown.empty());
}

// A trip that no longer opens and an output file that cannot be written are shown under the
// caption of build errors, naming the file, and leave no file.
TEST_F(AdminFrameTablesTest, ATripThatDoesNotOpenOrAnOutputThatCannotBeWrittenIsShown)
{
    WriteMainTrip("m.t6f", 1);
    WriteMainTrip("gone.t6f", 2);
    VAdminMainFrame& f = OpenFrame(TablesSetup());
    Select(*f.GetFileList(), {"gone.t6f"});
    // Removed after the frame has listed and selected it: the row is still there for the command
    // while the file is not.
    std::filesystem::remove(VFileName(Path("trips/gone.t6f")).GetFsPath());
    for (int id : {30, 34})
    {
        SCOPED_TRACE(id);
        boxes.Clear();
        const std::wstring expected = ReportPath(L"gone_" + std::wstring(FindTableExport(id)->defaultName));
        std::filesystem::remove(VFileName(expected).GetFsPath());
        Command(id);
        ASSERT_EQ(boxes.GetBoxes().size(), 1u);
        EXPECT_EQ(boxes.GetBoxes()[0].caption, L"Ошибка при построении отчета");
        EXPECT_NE(boxes.GetBoxes()[0].text.find(L"gone.t6f"), std::wstring::npos) << boxes.GetBoxes()[0].text;
        EXPECT_FALSE(VFileName(expected).Exists());
    }

    Select(*f.GetFileList(), {"m.t6f"});
    // The folder in this path does not exist. The last check of the test makes sure that the
    // failed save did not create it.
    output = Path("нет папки") + L"/m_aprinfo_file.html";
    boxes.Clear();
    Command(30);
    ASSERT_EQ(boxes.GetBoxes().size(), 1u);
    EXPECT_EQ(boxes.GetBoxes()[0].caption, L"Ошибка при построении отчета");
    EXPECT_EQ(boxes.GetBoxes()[0].text, L"Не удалось сохранить файл: " + output);
    EXPECT_FALSE(VFileName(Path("нет папки")).Exists());
}

TEST_F(AdminFrameTablesTest, TheDialogOfAPageLooksAsDrawnAndItsCancelWritesNothing)
{
    WriteMainTrip("m.t6f", 1);
    grab = true;
    VAdminMainFrame& f = OpenFrame(TablesSetup());
    Select(*f.GetFileList(), {"m.t6f"});
    // Removed beforehand, so that the check for its absence speaks of this run's cancel.
    const std::wstring page = ReportPath(L"m_mo_sko_params.html");
    std::filesystem::remove(VFileName(page).GetFsPath());
    Command(141);
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_TRUE(MatchesGolden(picture, AdminGolden("tables_page_dialog.png"), TEXT_PICTURE));
    EXPECT_FALSE(VFileName(page).Exists());
    EXPECT_TRUE(boxes.GetBoxes().empty());
}
