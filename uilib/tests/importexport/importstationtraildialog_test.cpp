/*
 * Tests the cascade of road, station, park and way that leads to the target name of a station
 * trip, first through the lookups and then through the dialog built on them. Each lookup takes the
 * texts chosen above it, and FillCascadeWay turns a complete choice into import parameters. The
 * dialog reads the fixture's own database, so a test that disconnects it makes the dialog's next
 * lookup fail. "OK" depends on two things, a way that gives a target name and a chosen measurement
 * file, and the tests change one while holding the other. A function set by Browse answers in
 * place of the system's file dialog.
 */
#include "uilib/importexport/importstationtraildialog.h"
#include "uilib/importexport/stationwaylookups.h"

#include "baselib/tests/fixtures/wxtestapp.h"
#include "calclib/inm/importstationtrailparams.h"
#include "calclib/tests/fixtures/measurementdatabase.h"
#include "baselib/tests/fixtures/scratchfolder.h"
#include "dblib/connection/database.h"
#include "grlib/tests/fixtures/goldenpicture.h"
#include "uilib/dialogs/filechooser.h"
#include "uilib/tests/fixtures/buttonpress.h"
#include "uilib/tests/fixtures/messageboxrecorder.h"
#include "uilib/tests/fixtures/modalguard.h"
#include "uilib/tests/fixtures/screenshot.h"
#include "uilib/tests/fixtures/windowwait.h"

#include <gtest/gtest.h>

#include <wx/app.h>
#include <wx/button.h>
#include <wx/combobox.h>
#include <wx/filedlg.h>
#include <wx/textctrl.h>

#include <ctime>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

namespace
{

using VTexts = std::vector<std::wstring>;

// These texts are both what the lookups return and what they take back as a choice: the code, " -
// ", then the name. Road "17" and its station "123" come with the measurement database, the others
// from ROAD_ROWS.
const std::wstring ROAD_17 = L"17 - Тестовая железная дорога";
const std::wstring ROAD_18 = L"18 - Вторая дорога";
const std::wstring ROAD_19 = L"19 - Третья дорога";
const std::wstring ALPHA = L"123 - Альфа";
// The quote stands once here, as the user sees it; in the SQL literal below it is doubled.
const std::wstring ARTAGNAN = L"55 - Д'Артаньян";
// The slash belongs to the code, so the text has to be divided at " - " to give "12/3".
const std::wstring EPSILON = L"12/3 - Эпсилон";

// Road "18": a station whose name holds a quote, and one whose code holds "/" with the way "2:1".
// Road "19": a station without a park.
const std::vector<std::string> ROAD_ROWS = {
    "insert into adm_road (id, code, name) values (7201, '18', 'Вторая дорога')",
    "insert into adm_road (id, code, name) values (7202, '19', 'Третья дорога')",
    "insert into adm_station (id, adm_road_id, code, name) values (7201, 7201, '12/3', 'Эпсилон')",
    "insert into adm_station (id, adm_road_id, code, name) values (7202, 7202, '900', 'Омикрон')",
    "insert into adm_station (id, adm_road_id, code, name) values (7203, 7201, '55', 'Д''Артаньян')",
    "insert into stw_park (id, adm_station_id, name, code) values (7201, 7201, 'Парк Д', 'Д')",
    "insert into stw_park (id, adm_station_id, name, code) values (7203, 7203, 'Парк Е', 'Е')",
    "insert into stw_way (id, stw_park_id, code) values (7201, 7201, '2:1')",
    "insert into stw_way (id, stw_park_id, code) values (7203, 7203, '7')",
};

class StationWayLookupsTest : public ::testing::Test
{
protected:
    // The fixture object, and with it the database member, is made anew for each test, so a test
    // may add rows or disconnect.
    StationWayLookupsTest() { db.Run(ROAD_ROWS); }
    VIBDatabase& Database() const { return *db.GetDatabase(); }

    VMeasurementDatabase db;
};

// The base 36 seconds of a made name "St<station>_<way>_<seconds>.r6f".
std::uint32_t NameSeconds(const std::wstring& name)
{
    // The parts are found from the right, because cleaned codes may add underscores of their own,
    // as in "St12_3_2_1_". For "St123_1_zz.r6f" the suffix starts at 10 and the last underscore is
    // at 7, so the two characters "zz" are read: 35 * 36 + 35 = 1295. An empty name makes
    // std::stoul throw.
    const std::size_t end = name.rfind(L".r6f");
    const std::size_t start = name.rfind(L'_', end);
    return static_cast<std::uint32_t>(std::stoul(name.substr(start + 1, end - start - 1), nullptr, 36));
}

} // namespace

TEST_F(StationWayLookupsTest, EachStepListsTheEntriesBelowTheChoice)
{
    EXPECT_EQ(ReadCascadeRoads(Database()), (VTexts{ROAD_17, ROAD_18, ROAD_19}));
    EXPECT_EQ(ReadCascadeStations(Database(), ROAD_17), VTexts{ALPHA});
    // The order is that of the names: by code or by id "12/3" would come before "55". This also
    // decides which station the dialog picks first on this road.
    EXPECT_EQ(ReadCascadeStations(Database(), ROAD_18), (VTexts{ARTAGNAN, EPSILON}));
    // Road "19" does have the station "900", but a station without a park is left out, since no
    // way could be reached through it.
    EXPECT_EQ(ReadCascadeStations(Database(), ROAD_19), VTexts{});
    EXPECT_EQ(ReadCascadeParks(Database(), ALPHA), (VTexts{L"Парк А", L"Парк Б"}));
    EXPECT_EQ(ReadCascadeWays(Database(), ALPHA, L"Парк А"), (VTexts{L"1", L"2", L"3", L"4"}));
    EXPECT_EQ(ReadCascadeWays(Database(), ALPHA, L"Парк Б"), VTexts{L"1"});
    // Counted after all the steps of the cascade, so a lookup that left its transaction open would
    // show here.
    EXPECT_EQ(Database().GetOpenTransactionCount(), 0u);
}

// The quote of the name reaches the database as part of a bound text.
TEST_F(StationWayLookupsTest, TextsWithQuotesAreMatched)
{
    EXPECT_EQ(ReadCascadeParks(Database(), ARTAGNAN), VTexts{L"Парк Е"});
    EXPECT_EQ(ReadCascadeWays(Database(), ARTAGNAN, L"Парк Е"), VTexts{L"7"});
    VImportStationTrailParams params;
    // Set before the call because FillCascadeWay writes into parameters the caller already holds.
    // It may replace the road, station, park and way but must leave the measurement file as it is.
    params.SourceFile.SetPath(L"/tmp/ride.inm");
    ASSERT_TRUE(FillCascadeWay(Database(), ROAD_18, ARTAGNAN, L"Парк Е", L"7", params));
    // The chosen texts are taken apart again: "18 - Вторая дорога" gives the code "18", and the
    // station gives its code and its name separately.
    EXPECT_EQ(params.RoadCode, L"18");
    EXPECT_EQ(params.StationCode, L"55");
    EXPECT_EQ(params.StationName, L"Д'Артаньян");
    EXPECT_EQ(params.ParkName, L"Парк Е");
    EXPECT_EQ(params.WayCode, L"7");
    EXPECT_EQ(params.SourceFile.GetPath(), L"/tmp/ride.inm");
    // A text shaped like a piece of SQL is compared as a whole and matches no station.
    EXPECT_EQ(ReadCascadeParks(Database(), L"55 - Д' or ''='"), VTexts{});
}

TEST_F(StationWayLookupsTest, TheWayStepNeedsOneStationAndOneRoad)
{
    VImportStationTrailParams params;
    // This success fills the parameters, so the empty codes checked after the next call prove that
    // a failure clears them.
    ASSERT_TRUE(FillCascadeWay(Database(), ROAD_17, ALPHA, L"Парк А", L"1", params));
    // The code "17" is right but the name is not; the road must match as a whole text.
    EXPECT_FALSE(FillCascadeWay(Database(), L"17 - Другая", ALPHA, L"Парк А", L"1", params));
    EXPECT_EQ(params.StationCode, L"");
    EXPECT_EQ(params.RoadCode, L"");
    // The same code and name on another road.
    db.Run({"insert into adm_station (id, adm_road_id, code, name) values (7204, 7202, '55', 'Д''Артаньян')"});
    // Two stations now share the text "55 - Д'Артаньян". Naming road "18" does not settle which is
    // meant: the step refuses an ambiguous station and does not take one of them.
    EXPECT_FALSE(FillCascadeWay(Database(), ROAD_18, ARTAGNAN, L"Парк Е", L"7", params));
    EXPECT_EQ(params.StationCode, L"");
    EXPECT_EQ(params.WayCode, L"");
}

TEST_F(StationWayLookupsTest, AFailedLookupThrowsAndLeavesNoTransaction)
{
    Database().Disconnect();
    // The lookups pass the failure on and do not return an empty list, which lets a caller tell
    // "no entries" from "could not read".
    EXPECT_ANY_THROW(ReadCascadeRoads(Database()));
    EXPECT_ANY_THROW(ReadCascadeStations(Database(), ROAD_17));
    // The count can still be asked after the disconnect, and a failed lookup must not have left a
    // transaction behind.
    EXPECT_EQ(Database().GetOpenTransactionCount(), 0u);
}

namespace
{

// Builds on the lookup fixture, so the dialog sees the same roads and stations as the tests above.
class ImportStationTrailDialogTest : public StationWayLookupsTest
{
protected:
    void SetUp() override { SLEDIX_START_WINDOW_TEST(); }
    void TearDown() override
    {
        SetFileChooserFunction(previousChooser);
        // TearDown also runs after a SetUp that did not start an application, hence the check.
        if (wxTheApp)
            FlushWindows();
    }

    // "..." pressed; the file dialog gives the path, or is cancelled without one.
    void Browse(VImportStationTrailDialog& dialog, const std::optional<std::wstring>& path)
    {
        previousChooser = SetFileChooserFunction([&](const VFileChoice& choice) -> std::optional<VChosenFile> {
            // Keeps what the dialog asked for, so that a test can check the message, the folder
            // and the file types afterwards.
            asked = choice;
            if (!path)
                return std::nullopt;
            return VChosenFile{*path, 0};
        });
        Press(dialog, VImportStationTrailDialog::ID_BROWSE);
    }
    // The user chooses the entry of the box.
    static void Choose(wxComboBox& box, const std::wstring& text)
    {
        const int index = box.FindString(text);
        ASSERT_NE(index, wxNOT_FOUND) << text;
        // Selecting from code sends no event, so the one a user's choice would cause is made by
        // hand. It carries the index and the text, and the box already holds the new selection, so
        // a handler may read either source.
        box.SetSelection(index);
        wxCommandEvent changed(wxEVT_COMBOBOX, box.GetId());
        changed.SetEventObject(&box);
        changed.SetInt(index);
        changed.SetString(text);
        box.ProcessWindowEvent(changed);
    }
    static VTexts Entries(const wxComboBox& box)
    {
        VTexts texts;
        for (unsigned i = 0; i < box.GetCount(); ++i)
            texts.push_back(box.GetString(i).ToStdWstring());
        return texts;
    }
    // Both conditions count: a box without entries that can still be opened is not accepted as
    // empty.
    static bool Empty(const wxComboBox& box) { return box.GetCount() == 0 && !box.IsEnabled(); }

    const VScratchFolder output;
    // Must stay below output, because members are initialised in the order of their declaration
    // and this path is built from the folder. The file itself is not created here; the tests use
    // only its path.
    const std::wstring inm = (output / "ride.inm").wstring();
    VFileChooserFunction previousChooser;
    VFileChoice asked;
};

} // namespace

// Opening picks the first of every box and names the file at once; "OK" waits for the measurement
// file, which stays when the user then chooses another way.
TEST_F(ImportStationTrailDialogTest, OpeningNamesTheFileOfTheFirstWay)
{
    // Declared before the dialog so that a message shown during its construction is recorded too.
    VMessageBoxRecorder boxes;
    // The name takes the current second while the dialog is being built. Reading the clock before
    // and after gives a range that holds even if the second changes in between.
    const auto before = static_cast<std::uint32_t>(std::time(nullptr));
    VImportStationTrailDialog dialog(nullptr, db.GetDatabase().get(), L"/tmp/browse", output.GetPath().wstring());
    const auto after = static_cast<std::uint32_t>(std::time(nullptr));
    EXPECT_EQ(dialog.GetTitle(), L"Новый файл станционного проезда");
    EXPECT_EQ(dialog.GetRoadBox()->GetValue(), ROAD_17);
    EXPECT_EQ(Entries(*dialog.GetStationBox()), VTexts{ALPHA});
    EXPECT_EQ(dialog.GetParkBox()->GetValue(), L"Парк А");
    EXPECT_EQ(Entries(*dialog.GetWayBox()), (VTexts{L"1", L"2", L"3", L"4"}));
    EXPECT_EQ(dialog.GetWayBox()->GetValue(), L"1");
    const std::wstring name = dialog.GetNameText()->GetValue().ToStdWstring();
    EXPECT_EQ(name.substr(0, 8), L"St123_1_");
    EXPECT_GE(NameSeconds(name), before);
    EXPECT_LE(NameSeconds(name), after);
    // The name and the source are shown in disabled fields: the user sets them through the choices
    // and "...", not by typing.
    EXPECT_FALSE(dialog.GetNameText()->IsEnabled());
    EXPECT_FALSE(dialog.GetSourceText()->IsEnabled());
    EXPECT_FALSE(dialog.GetOkButton()->IsEnabled());

    // A path of its own, which the picture shows.
    const std::wstring inm = L"/var/tmp/ride.inm";
    VTestPicture picture;
    // The step runs inside the dialog's modal loop, and the call returns the modal result after
    // the step has pressed "OK".
    const int result = RunModalSteps(dialog, {[&] {
        Browse(dialog, inm);
        EXPECT_EQ(asked.message, L"Открыть");
        EXPECT_EQ(asked.folder, L"/tmp/browse");
        EXPECT_EQ(asked.fileTypes, L"Файлы INM (*.inm)|*.inm");
        EXPECT_TRUE(asked.style & wxFD_OPEN);
        EXPECT_EQ(dialog.GetSourceText()->GetValue(), inm);
        EXPECT_TRUE(dialog.GetOkButton()->IsEnabled());
        // Another way makes a new name, while the measurement file and the enabled "OK" stay.
        Choose(*dialog.GetWayBox(), L"2");
        EXPECT_EQ(dialog.GetNameText()->GetValue().substr(0, 8), L"St123_2_");
        EXPECT_EQ(dialog.GetSourceText()->GetValue(), inm);
        EXPECT_TRUE(dialog.GetOkButton()->IsEnabled());
        // Away from the road box, whose caret blinks.
        dialog.FindWindow(wxID_CANCEL)->SetFocus();
        ASSERT_TRUE(WaitForPainted(dialog));
        FlushWindows();
        // The top left corner of the client area on the screen. The name field's position is taken
        // relative to it to find the field in the picture.
        const wxPoint origin = dialog.ClientToScreen(wxPoint(0, 0));
        // The enabled look of the button may reach the screen later than its state. The picture is
        // taken again until more than 20 dark pixels lie in the button, so the comparison does not
        // catch it still greyed.
        picture = WaitForScreen(
            dialog, [&](const VTestPicture& shown) { return DarkPixels(shown, dialog, *dialog.GetOkButton()) > 20; },
            "\"OK\" drawn enabled");
        // The name holds the current second: its field is blanked before the comparison.
        const wxRect field(dialog.GetNameText()->GetScreenPosition() - origin, dialog.GetNameText()->GetSize());
        // Four pixels along each edge are left alone, so the frame of the field is still compared.
        // A field at y = 100 with height 30 has its bottom at 129, and the rows 104 to 125 are
        // painted white.
        for (int y = field.y + 4; y < field.GetBottom() - 3; ++y)
            for (int x = field.x + 4; x < field.GetRight() - 3; ++x)
                picture.Set(x, y, 0xffffff);
        Press(dialog, wxID_OK);
    }});
    EXPECT_EQ(result, wxID_OK);
    // The parameters are read after the dialog has ended and must hold the last choice, way "2",
    // not the one it opened with.
    const VImportStationTrailParams& params = dialog.GetParams();
    EXPECT_EQ(params.RoadCode, L"17");
    EXPECT_EQ(params.StationCode, L"123");
    EXPECT_EQ(params.StationName, L"Альфа");
    EXPECT_EQ(params.ParkName, L"Парк А");
    EXPECT_EQ(params.WayCode, L"2");
    EXPECT_EQ(params.SourceFile.GetPath(), inm);
    // The folder comes back with a slash at its end, although it was passed in without one.
    EXPECT_EQ(params.TargetFile.GetFolder(), output.GetPath().wstring() + L"/");
    EXPECT_EQ(params.TargetFile.GetName().substr(0, 8), L"St123_2_");
    EXPECT_TRUE(boxes.GetBoxes().empty());
    EXPECT_TRUE(MatchesGolden(picture, UiGolden("importstationtraildialog.png"), TEXT_PICTURE));
}

TEST_F(ImportStationTrailDialogTest, ACancelledFileDialogLeavesOkDisabled)
{
    VImportStationTrailDialog dialog(nullptr, db.GetDatabase().get(), L"/tmp", output.GetPath().wstring());
    // The name is there from the start, so only the missing measurement file can keep "OK"
    // disabled below.
    ASSERT_FALSE(dialog.GetNameText()->GetValue().empty());
    Browse(dialog, std::nullopt);
    EXPECT_EQ(dialog.GetSourceText()->GetValue(), L"");
    EXPECT_FALSE(dialog.GetOkButton()->IsEnabled());
    Browse(dialog, inm);
    EXPECT_TRUE(dialog.GetOkButton()->IsEnabled());
    // A later cancel keeps the file chosen before.
    Browse(dialog, std::nullopt);
    EXPECT_EQ(dialog.GetSourceText()->GetValue(), inm);
    EXPECT_TRUE(dialog.GetOkButton()->IsEnabled());
}

// Files of the names of the next ten seconds exist: the name takes the first free second.
TEST_F(ImportStationTrailDialogTest, AnExistingFileTakesTheNextSecond)
{
    // Taken before the files are made, so the blocked seconds begin no later than the one in which
    // the dialog opens.
    const auto now = static_cast<std::uint32_t>(std::time(nullptr));
    VImportStationTrailParams taken;
    // These must be the codes the dialog opens with, road "17", station "123" and way "1". With
    // others the files would have different names and would not stand in its way.
    taken.RoadCode = L"17";
    taken.StationCode = L"123";
    taken.WayCode = L"1";
    // Covers now up to now + 9, which makes now + 10 the first free second.
    for (std::uint32_t second = now; second < now + 10; ++second)
    {
        taken.MakeTargetName(output.GetPath().wstring(), second);
        std::ofstream(taken.TargetFile.GetFsPath()) << "taken";
    }
    VImportStationTrailDialog dialog(nullptr, db.GetDatabase().get(), L"/tmp", output.GetPath().wstring());
    // At least, not exactly: a dialog opened at now + 3 moves on to now + 10, but on a slow
    // machine it may open later still and take that second.
    EXPECT_GE(NameSeconds(dialog.GetNameText()->GetValue().ToStdWstring()), now + 10);
}

TEST_F(ImportStationTrailDialogTest, CodesWithSlashOrColonGiveACleanedName)
{
    VImportStationTrailDialog dialog(nullptr, db.GetDatabase().get(), L"/tmp", output.GetPath().wstring());
    // Choosing a road runs the rest of the cascade at once: the first station by name is "55", its
    // first way is "7", and the file name follows.
    Choose(*dialog.GetRoadBox(), ROAD_18);
    EXPECT_EQ(Entries(*dialog.GetStationBox()), (VTexts{ARTAGNAN, EPSILON}));
    EXPECT_EQ(dialog.GetNameText()->GetValue().substr(0, 7), L"St55_7_");
    Choose(*dialog.GetStationBox(), EPSILON);
    EXPECT_EQ(dialog.GetParkBox()->GetValue(), L"Парк Д");
    EXPECT_EQ(dialog.GetWayBox()->GetValue(), L"2:1");
    const std::wstring name = dialog.GetNameText()->GetValue().ToStdWstring();
    // The characters that do not suit a file name become underscores: "12/3" turns into "12_3" and
    // "2:1" into "2_1".
    EXPECT_EQ(name.substr(0, 11), L"St12_3_2_1_");
    EXPECT_EQ(dialog.GetParams().TargetFile.GetPath(), output.GetPath().wstring() + L"/" + name);
    // Only the file name is cleaned. The parameters keep the codes as the database has them.
    EXPECT_EQ(dialog.GetParams().StationCode, L"12/3");
    EXPECT_EQ(dialog.GetParams().WayCode, L"2:1");
}

TEST_F(ImportStationTrailDialogTest, ARoadWithoutParksLeavesTheBoxesEmpty)
{
    VImportStationTrailDialog dialog(nullptr, db.GetDatabase().get(), L"/tmp", output.GetPath().wstring());
    // The file is chosen first, so "OK" can be disabled below only because the way is missing.
    Browse(dialog, inm);
    Choose(*dialog.GetRoadBox(), ROAD_19);
    EXPECT_TRUE(Empty(*dialog.GetStationBox()));
    EXPECT_TRUE(Empty(*dialog.GetParkBox()));
    EXPECT_TRUE(Empty(*dialog.GetWayBox()));
    EXPECT_EQ(dialog.GetNameText()->GetValue(), L"");
    EXPECT_FALSE(dialog.GetOkButton()->IsEnabled());
    // The parameters are cleared together with the boxes, so the station of the road before cannot
    // remain in them; the measurement file is kept.
    EXPECT_EQ(dialog.GetParams().StationCode, L"");
    EXPECT_EQ(dialog.GetParams().SourceFile.GetPath(), inm);
    // Back on a road with parks, the kept file makes "OK" usable again.
    Choose(*dialog.GetRoadBox(), ROAD_17);
    EXPECT_TRUE(dialog.GetOkButton()->IsEnabled());
}

TEST_F(ImportStationTrailDialogTest, AFailedLookupIsShownAndTheBoxesBelowStayCleared)
{
    VMessageBoxRecorder boxes;
    VImportStationTrailDialog dialog(nullptr, db.GetDatabase().get(), L"/tmp", output.GetPath().wstring());
    Browse(dialog, inm);
    // Makes sure that "OK" was enabled before the failure, as otherwise the last check would prove
    // nothing.
    ASSERT_TRUE(dialog.GetOkButton()->IsEnabled());
    // The roads were listed while the connection was open, so another one can still be chosen; the
    // lookup of its stations is what fails.
    Database().Disconnect();
    Choose(*dialog.GetRoadBox(), ROAD_18);
    // One failure gives one message: the steps below must not try and report again. The assertion
    // also guards the access to the first element.
    ASSERT_EQ(boxes.GetBoxes().size(), 1u);
    EXPECT_EQ(boxes.GetBoxes()[0].caption, L"Ошибка");
    EXPECT_TRUE(Empty(*dialog.GetStationBox()));
    EXPECT_TRUE(Empty(*dialog.GetParkBox()));
    EXPECT_TRUE(Empty(*dialog.GetWayBox()));
    EXPECT_EQ(dialog.GetNameText()->GetValue(), L"");
    EXPECT_FALSE(dialog.GetOkButton()->IsEnabled());
}

// Without a database to read, only "..." and "Отмена" are of use.
TEST_F(ImportStationTrailDialogTest, NoRoadsLeaveEveryBoxEmpty)
{
    VMessageBoxRecorder boxes;
    Database().Disconnect();
    VImportStationTrailDialog dialog(nullptr, db.GetDatabase().get(), L"/tmp", output.GetPath().wstring());
    // The constructor reports the failed lookup in a message box and does not throw, so the dialog
    // still opens.
    EXPECT_EQ(boxes.GetBoxes().size(), 1u);
    EXPECT_EQ(dialog.GetRoadBox()->GetCount(), 0u);
    EXPECT_FALSE(dialog.GetRoadBox()->IsEnabled());
    // A measurement file alone is not enough: without a way there is no target name, and "OK"
    // stays disabled.
    Browse(dialog, inm);
    EXPECT_FALSE(dialog.GetOkButton()->IsEnabled());
    // Queued before the modal loop starts and run inside it; a dialog with empty boxes must still
    // close normally.
    wxTheApp->CallAfter([&] { Press(dialog, wxID_CANCEL); });
    EXPECT_EQ(ShowModalWithin(dialog), wxID_CANCEL);
}
