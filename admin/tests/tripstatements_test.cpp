#include "admin/tripstatements.h"

#include "admin/tests/mainframewindow.h"
#include "baselib/log/log.h"
#include "baselib/tests/fixtures/wxtestapp.h"
#include "baselib/text/strlib.h"
#include "calclib/synthetic/synthetictrip.h"
#include "calclib/tests/fixtures/debuglogcapture.h"
#include "calclib/tests/fixtures/htmltables.h"
#include "calclib/tests/fixtures/measurementdatabase.h"
#include "calclib/tests/fixtures/storedoversteps.h"
#include "calclib/tests/norms/normoptionsfixture.h"
#include "calclib/tests/trips/recordingfactory.h"
#include "calclib/tripreport/reportsection.h"
#include "t6flib/files/programfolders.h"
#include "t6flib/tests/datafile/testfolder.h"
#include "uilib/importexport/savetabledialog.h"
#include "uilib/tripfiles/listctrl.h"
#include "uilib/tests/fixtures/buttonpress.h"
#include "uilib/tests/fixtures/messageboxrecorder.h"
#include "uilib/tests/fixtures/modalguard.h"
#include "uilib/tests/fixtures/windowwait.h"

#include <gtest/gtest.h>

#include <wx/checkbox.h>
#include <wx/msgdlg.h>
#include <wx/textctrl.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

namespace {

// What the statement dialog proposed when it was shown.
struct VShownDialog
{
    std::wstring proposed;
};

// The statement command over the wear trip of the fixture way with one stored gauge overstep and
// the fixture database; the save dialog answered by the test.
class TripStatementDialogTest : public VTestFolder
{
protected:
    void SetUp() override
    {
        SLEDIX_START_WINDOW_TEST();
        VReportSection::SetProgressFactory(windows.Factory());
    }
    void TearDown() override
    {
        VReportSection::SetProgressFactory(nullptr);
        if (wxTheApp)
            FlushWindows();
    }

    std::wstring WriteTrip(const std::string& name = "trip.t6f")
    {
        const std::wstring trip = WriteSyntheticTrip(Path(name), MeasurementWearTripSpec()).fileName;
        VStoredOverstepSpec overstep;
        overstep.coordinate = 11100;
        overstep.way = VWayCoord(12, 100);
        SaveStoredOversteps(trip, MakeStoredOverstepList({overstep}));
        return trip;
    }

    // Runs the command; the dialog, when it comes, is answered with the output path (none:
    // Cancel), "Открыть после записи" cleared.
    std::vector<VShownDialog> Run(int id, const std::vector<VFileName>& files, const std::wstring& output)
    {
        std::vector<VShownDialog> shown;
        RunShownModalSteps({{L"Экспорт",
                             [&](wxDialog& window) {
                                 auto& dialog = dynamic_cast<VSaveTableDialog&>(window);
                                 shown.push_back({dialog.GetOutputText()->GetValue().ToStdWstring()});
                                 if (output.empty())
                                 {
                                     Press(dialog, wxID_CANCEL);
                                     return;
                                 }
                                 dialog.GetOutputText()->SetValue(output);
                                 dialog.GetOpenAfterBox()->SetValue(false);
                                 Press(dialog, wxID_OK);
                             }}},
                           [&] { SaveTripStatement(nullptr, id, files, database.GetDatabase()); });
        return shown;
    }

    static std::wstring Proposed(const std::wstring& base, const std::wstring& name)
    {
        return VFileName(VProgramFolders::Instance().GetReportFolder(), base + L"_" + name).GetPath();
    }
    bool Exists(const std::wstring& path) const { return std::filesystem::exists(ToFsPath(path)); }

    VRecordingWindows windows;
    const VNormOptions options{L"ГН-617"};
    VMeasurementDatabase database;
    VMessageBoxRecorder boxes{wxNO};
};

// Builds nothing: a step that no dialog awaits would fail the case.
void RunWithoutDialog(const std::function<void()>& command)
{
    RunShownModalSteps({}, command);
}

} // namespace

// The statements the trip has what they need for: each page proposed under the type's name,
// written where the user chose and read back by libxml2's HTML parser with its title.
TEST_F(TripStatementDialogTest, StatementsOfTheTripAreWrittenWhereChosen)
{
    const VFileName trip(WriteTrip());
    const struct
    {
        int id;
        std::wstring name;
        std::wstring title;
    } cases[] = {
        {70, L"ovrsteps.html", L"Отступления"},
        {64, L"stat_km.html", L"Покилометровая статистика"},
        {47, L"curves.html", L"Кривые"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.id);
        const std::wstring output = Path("out_" + std::to_string(c.id) + ".html");
        const std::vector<VShownDialog> shown = Run(c.id, {trip}, output);
        ASSERT_EQ(shown.size(), 1u);
        EXPECT_EQ(shown[0].proposed, Proposed(L"trip", c.name));
        ASSERT_TRUE(Exists(output));
        const std::vector<std::wstring> titles = HtmlElementTexts(ReadBytes(output), "title");
        ASSERT_FALSE(titles.empty());
        EXPECT_EQ(titles.front(), c.title);
        EXPECT_NO_THROW(ReadHtmlTables(ReadBytes(output)));
    }
    EXPECT_TRUE(boxes.GetBoxes().empty());
}

// The first file of the selection is the one the statement is of.
TEST_F(TripStatementDialogTest, TheFirstSelectedFileIsTheTrip)
{
    const VFileName first(WriteTrip("first.t6f"));
    const VFileName second(WriteTrip("second.t6f"));
    const std::vector<VShownDialog> shown = Run(119, {second, first}, L"");
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].proposed, Proposed(L"second", L"pu_32.xml"));
}

TEST_F(TripStatementDialogTest, CancelBuildsNothingAndSaysNothing)
{
    const VFileName trip(WriteTrip());
    const auto entries = [this] {
        std::vector<std::filesystem::path> found;
        for (const auto& entry : std::filesystem::recursive_directory_iterator(folder))
            found.push_back(entry.path());
        return found;
    };
    const std::vector<std::filesystem::path> before = entries();
    const std::vector<VShownDialog> shown = Run(70, {trip}, L"");
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_FALSE(Exists(shown[0].proposed));
    EXPECT_TRUE(boxes.GetBoxes().empty());
    EXPECT_EQ(entries(), before);
}

// A statement the trip lacks the data for: the job's reason under the dialog's caption, in the log
// as an error, and no file.
TEST_F(TripStatementDialogTest, ABuildErrorIsShownAndLogged)
{
    const VFileName trip(WriteTrip());
    const std::wstring output = Path("tape.html");
    const VDebugLogCapture log;
    Run(144, {trip}, output);
    ASSERT_EQ(boxes.GetBoxes().size(), 1u);
    const VMessageBox& box = boxes.GetBoxes()[0];
    EXPECT_EQ(box.caption, L"Ошибка при построении отчета");
    EXPECT_FALSE(box.text.empty());
    EXPECT_TRUE(box.style & wxICON_ERROR);
    const std::vector<std::wstring> errors = log.LinesOf(LOG_LEVEL_ERROR);
    EXPECT_NE(std::find(errors.begin(), errors.end(), box.text), errors.end());
    EXPECT_FALSE(Exists(output));
}

// A trip file that went away meanwhile: the job's own text names it.
TEST_F(TripStatementDialogTest, AMissingTripIsNamedInTheBuildError)
{
    const std::wstring missing = Path("gone.t6f");
    Run(64, {VFileName(missing)}, Path("gone.html"));
    ASSERT_EQ(boxes.GetBoxes().size(), 1u);
    EXPECT_EQ(boxes.GetBoxes()[0].text, L"Не доступен локальный файл " + missing);
    EXPECT_EQ(boxes.GetBoxes()[0].caption, L"Ошибка при построении отчета");
}

TEST_F(TripStatementDialogTest, AnUnknownItemOrNoFileShowsNoDialog)
{
    const VFileName trip(WriteTrip());
    RunWithoutDialog([&] { SaveTripStatement(nullptr, 130, {trip}, database.GetDatabase()); });
    RunWithoutDialog([&] { SaveTripStatement(nullptr, 70, {}, database.GetDatabase()); });
    ASSERT_EQ(boxes.GetBoxes().size(), 2u);
    EXPECT_EQ(boxes.GetBoxes()[0].text, L"Неизвестный тип ведомости");
    EXPECT_EQ(boxes.GetBoxes()[0].caption, L"Ошибка");
    EXPECT_EQ(boxes.GetBoxes()[0].style, wxOK | wxICON_ERROR);
    EXPECT_EQ(boxes.GetBoxes()[1].text, L"Необходимо выделить один файл");
    EXPECT_EQ(boxes.GetBoxes()[1].caption, L"Внимание");
}

namespace {

class AdminFrameStatementsTest : public VAdminFrameTest
{
protected:
    // The proposal of the dialog the command shows, which is cancelled.
    std::vector<std::wstring> ProposalOf(int id)
    {
        std::vector<std::wstring> proposed;
        RunShownModalSteps({{L"Экспорт",
                             [&](wxDialog& window) {
                                 auto& dialog = dynamic_cast<VSaveTableDialog&>(window);
                                 proposed.push_back(dialog.GetOutputText()->GetValue().ToStdWstring());
                                 Press(dialog, wxID_CANCEL);
                             }}},
                           [&] { Command(id); });
        return proposed;
    }
    static std::wstring Proposed(const std::wstring& file, const std::wstring& name)
    {
        return VFileName(VProgramFolders::Instance().GetReportFolder(), VFileName(file).GetBaseName() + L"_" + name)
            .GetPath();
    }
};

} // namespace

// In the station-way view the statement is of the first selected station-way file, in the main-way
// view of the first selected main-way file.
TEST_F(AdminFrameStatementsTest, TheViewsFolderListGivesTheTrip)
{
    WriteTrips(2, 2);
    NameTripFolder(Trips());
    VAdminMainFrame& f = OpenFrame();
    f.SetViewMode(2, 0);
    ASSERT_EQ(f.GetStationList()->GetItemCount(), 2);
    SelectRows(*f.GetStationList(), {1});
    const std::wstring station = ShownNames(*f.GetStationList())[1];
    EXPECT_EQ(ProposalOf(110), std::vector<std::wstring>{Proposed(station, L"aprinfo_stw.html")});

    f.SetViewMode(0, 0);
    ASSERT_EQ(f.GetFileList()->GetItemCount(), 2);
    SelectRows(*f.GetFileList(), {1});
    const std::wstring main = ShownNames(*f.GetFileList())[1];
    EXPECT_EQ(ProposalOf(90), std::vector<std::wstring>{Proposed(main, L"aprinfo_db.html")});
    EXPECT_TRUE(boxes.GetBoxes().empty());
}
