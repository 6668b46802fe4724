/*
 * Runs whole recalculations of synthetic trips in a scratch home and checks what they leave
 * behind: the output folder, the trip file, the caller's overstep list, the progress messages and
 * the log. The fixture hands Recalculator a factory for a recording tape stage, so control returns
 * to the test with every kilometre that reaches the tapes. That stage reports into a record owned
 * by the fixture, which is read after the run and also carries orders in, such as the kilometre
 * that throws. Checks of saved content reopen the trip from disk; checks of an untouched trip
 * compare its bytes. The last cases call the temporary folder and picture type helpers directly.
 */
#include "calclib/assembly/recalculator.h"

#include "baselib/core/exception.h"
#include "baselib/core/version.h"
#include "baselib/log/log.h"
#include "baselib/platform/fspath.h"
#include "baselib/progress/progressbox.h"
#include "baselib/tests/fixtures/filebytes.h"
#include "baselib/text/strlib.h"
#include "calclib/dataset/dataset.h"
#include "calclib/history/history.h"
#include "calclib/oversteps/basicoverstep.h"
#include "calclib/oversteps/livekmdata.h"
#include "calclib/parameters/parametercodes.h"
#include "calclib/situation/situation.h"
#include "calclib/tests/fixtures/debuglogcapture.h"
#include "calclib/tests/fixtures/filesizelimit.h"
#include "calclib/tests/fixtures/htmltables.h"
#include "calclib/tests/fixtures/kmtestoverstep.h"
#include "calclib/tests/fixtures/measurementdatabase.h"
#include "calclib/tests/fixtures/recalculationtrip.h"
#include "baselib/tests/fixtures/scratchfolder.h"
#include "calclib/tests/fixtures/situationfixture.h"
#include "calclib/tests/fixtures/xlsxreadback.h"
#include "calclib/tests/norms/normoptionsfixture.h"
#include "calclib/tests/fixtures/overstepgolden.h"
#include "t6flib/files/filename.h"

#include <gtest/gtest.h>

#include <boost/algorithm/string/predicate.hpp>
#include <boost/algorithm/string/trim.hpp>

#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <tuple>
#include <vector>

namespace {

namespace fs = std::filesystem;

constexpr double TRIP_LENGTH = 10000;
// The trip of the cases that need only a few kilometres.
constexpr double SHORT_LENGTH = 3000;

using VKmPtr = boost::shared_ptr<VLiveKmData>;
using VOverstepPtr = boost::shared_ptr<VBasicOverstep>;

// What the test tape stage saw.
struct VTapeRecord
{
    VTapeStageSettings settings;
    int stagesMade = 0;
    std::vector<VKmPtr> kms;
    // At each kilometre: the overstep rows of the processing logs and whether the kilometre log
    // existed yet.
    std::vector<std::size_t> loggedOversteps;
    std::vector<bool> kmLogExisted;
    // The page images to write into the folder "graph" with the first kilometre, by name.
    std::vector<std::wstring> pages;
    // The kilometre (counted from 1) whose Put throws; 0 for none.
    std::size_t throwAt = 0;
    // Called with every kilometre, while the run goes on.
    std::function<void()> onKm;
    // Set by the stage's destructor, so a test can tell after the run that the stage has gone,
    // also when the run ended by an exception.
    bool destroyed = false;
};

// File name endings of the overstep logs. One of them may be absent after a run, so both places
// that count rows ask whether the file exists first.
const wchar_t* const OVERSTEP_LOGS[] = {L"_ovr_geometry.html", L"_ovr_express.html", L"_ovr_extra.html",
                                        L"_ovr_service.html"};

// Counts the places where a row opens directly with a data cell. A row that opens with another
// cell tag, or with attributes on either tag, is not counted.
std::size_t CountRows(const fs::path& path)
{
    const std::string text = ReadBytes(path);
    std::size_t count = 0;
    for (std::size_t at = text.find("<tr><td>"); at != std::string::npos; at = text.find("<tr><td>", at + 1))
        ++count;
    return count;
}

// Called from the tape stage in the middle of a run, so it counts the rows that have reached the
// files on disk by that moment.
std::size_t LoggedOversteps(const VTapeStageSettings& settings)
{
    std::size_t rows = 0;
    for (const wchar_t* suffix : OVERSTEP_LOGS)
        if (const fs::path path = ToFsPath(settings.outputFolder) / ToFsPath(settings.stem + suffix); fs::exists(path))
            rows += CountRows(path);
    return rows;
}

// The tape stage of these tests: keeps every kilometre, writes the record's page images into the
// folder "graph" of the temporary folder as the tapes do, and a file of its own into the output
// folder when it goes.
class VRecordingTapeStage : public VKmStage
{
public:
    // Keeps a reference to the record, which therefore has to outlive the stage; what the stage
    // saw stays readable after the run has destroyed it. The settings are copied into the record
    // because tests derive the output paths from them.
    VRecordingTapeStage(const VTapeStageSettings& settings, VTapeRecord& record) : record(record)
    {
        record.settings = settings;
        ++record.stagesMade;
    }
    // Writes its file from the destructor, so the presence of the _tapes.txt output also shows
    // that the stage was released while the output folder still had the name given in the
    // settings.
    ~VRecordingTapeStage() override
    {
        WriteBytes(ToFsPath(record.settings.outputFolder) / ToFsPath(record.settings.stem + L"_tapes.txt"),
                   std::to_string(record.kms.size()));
        record.destroyed = true;
    }

    void Put(const VKmPtr& km) override
    {
        // The size plus one is the number of the arriving kilometre. With throwAt 5 the fifth call
        // throws before anything is recorded, leaving four kilometres in the list; 0 matches no
        // call, since the sum is at least 1.
        if (record.kms.size() + 1 == record.throwAt)
            throw VSimpleException(L"Лента не построена", km->GetKmNumberText(), V_SOURCE);
        // The state of the logs is taken before the kilometre is kept, so entry k of both lists
        // describes the moment at which kilometre k arrived.
        record.loggedOversteps.push_back(LoggedOversteps(record.settings));
        record.kmLogExisted.push_back(
            fs::exists(ToFsPath(record.settings.outputFolder) / ToFsPath(record.settings.stem + L"_kmresult.html")));
        // The pages are written once, with the first kilometre, and only when the run gave a
        // temporary folder. A run that keeps no tapes in the trip leaves that name empty.
        if (record.kms.empty() && !record.settings.tempFolder.empty())
        {
            const fs::path graph = ToFsPath(record.settings.tempFolder) / "graph";
            for (const std::wstring& page : record.pages)
            {
                const fs::path path = graph / ToFsPath(page);
                // A page name may hold a subfolder, such as sub/G_9_2.png, so the parent of the
                // file is created rather than just the folder graph.
                fs::create_directories(path.parent_path());
                WriteBytes(path, "page " + WStringToUtf8(page));
            }
        }
        // Kept before the callback is called, so that the callback already counts this kilometre;
        // the case that stops at the last kilometre compares the size with the expected total.
        record.kms.push_back(km);
        if (record.onKm)
            record.onKm();
    }

private:
    VTapeRecord& record;
};

// Sorted text, so that two lists with the same oversteps compare equal whatever order they were
// collected in. Duplicates stay and make the lists differ.
std::vector<std::string> Printed(const std::vector<VOverstepPtr>& oversteps)
{
    std::vector<std::string> lines;
    for (const VOverstepPtr& overstep : oversteps)
        lines.push_back(PrintOverstep(*overstep));
    std::sort(lines.begin(), lines.end());
    return lines;
}

// The overstep lines of a reviewed list, sorted.
std::vector<std::string> GoldenOversteps(const std::string& name)
{
    std::vector<std::string> lines;
    // Empty lines and lines that start with # are dropped. What remains can be compared with the
    // output of Printed, but it no longer tells which kilometre an overstep was listed under.
    for (const std::string& line : Lines(ReadGoldenList(name)))
        if (!line.empty() && line[0] != '#')
            lines.push_back(line);
    std::sort(lines.begin(), lines.end());
    return lines;
}

std::vector<VOverstepPtr> OverstepsOf(const std::vector<VKmPtr>& kms)
{
    std::vector<VOverstepPtr> oversteps;
    for (const VKmPtr& km : kms)
        for (std::size_t i = 0; i < km->GetOverstepCount(); ++i)
            oversteps.push_back(km->GetOverstep(i));
    return oversteps;
}

std::set<std::wstring> FileNames(const fs::path& folder)
{
    std::set<std::wstring> names;
    std::error_code error;
    // The error code form of the iterator gives an empty range for a folder that cannot be opened,
    // so a folder that does not exist yields an empty set instead of an exception.
    for (const fs::directory_entry& entry : fs::directory_iterator(folder, error))
        names.insert(FromFsPath(entry.path().filename()));
    return names;
}

// A scratch home with its folder set, a copy of a trip file and the process-wide situation put
// back afterwards.
class RecalculatorTest : public testing::Test
{
protected:
    // The two trips are written once and stay untouched; tests work on copies, since a saving run
    // rewrites its trip file.
    static void SetUpTestSuite()
    {
        trips = new VScratchFolder;
        WriteSyntheticTrip(FromFsPath(*trips / "trip.t6f"), RecalculationTripSpec(TRIP_LENGTH));
        WriteSyntheticTrip(FromFsPath(*trips / "short.t6f"), RecalculationTripSpec(SHORT_LENGTH));
    }
    static void TearDownTestSuite()
    {
        delete trips;
        trips = nullptr;
    }

    // A copy of the suite's trip, opened as the recalculation trip it was written from.
    std::unique_ptr<VDataSet> Open(const char* name, double length)
    {
        tripPath = home / name;
        // The copy throws if the target already exists, so a test that opens the same name twice
        // has to remove its first copy before the second call.
        fs::copy_file(*trips / name, tripPath);
        return OpenRecalculationTrip(FromFsPath(tripPath), RecalculationTripSpec(length));
    }

    // The default range covers the whole trip, as an end beyond the last frame is lowered. Results
    // come back through the fixture: callerOversteps, outputFolder and, by way of the factory,
    // tapes. Kilometres are appended to tapes, so a test that runs twice resets it in between.
    bool Run(VDataSet& dataSet, bool save, bool reverse = false, std::uint64_t first = 0,
             std::uint64_t end = UINT64_MAX, VProgressBox* box = nullptr)
    {
        return Recalculator(save, reverse, dataSet, dataSet.GetAprinfo(), box, first, end, callerOversteps,
                            outputFolder, [this](const VTapeStageSettings& settings) {
                                return std::make_unique<VRecordingTapeStage>(settings, tapes);
                            }, folders);
    }

    // The run's folder, the only one of the spooler, is named as incomplete, as the log says.
    void ExpectMarkedIncomplete(const VDebugLogCapture& log) const
    {
        // The comparison with the spooler's content shows two things: outputFolder already holds
        // the new name, and no folder under the earlier name is left beside it.
        EXPECT_TRUE(outputFolder.ends_with(INCOMPLETE_OUTPUT_SUFFIX)) << WStringToUtf8(outputFolder);
        EXPECT_EQ(FileNames(folders.GetSpoolerFolder().GetFsPath()),
                  std::set<std::wstring>{FromFsPath(ToFsPath(outputFolder).filename())});
        EXPECT_TRUE(log.Contains(L"Перешифровка не завершена, ее результаты оставлены в папке " + outputFolder));
    }

    // Takes the stem from the settings the tape stage received, so the path is meaningful only
    // after a run that got as far as creating that stage.
    fs::path Output(const wchar_t* suffix) const
    {
        return ToFsPath(outputFolder) / ToFsPath(tapes.settings.stem + suffix);
    }
    std::set<std::wstring> TempFolders() const { return FileNames(folders.GetTempFolder().GetFsPath()); }

    static VScratchFolder* trips;
    const VScopedCurrentSituation keptSituation{CurrentSituation()};
    // Declared before folders, whose initialiser takes a path from it: members are initialised in
    // the order of declaration.
    VScratchFolder home;
    const VProgramFolders folders{VFileName(FromFsPath(home.GetPath() / "user")), GetProgramFileName()};
    fs::path tripPath;
    VTapeRecord tapes;
    // Stands for the list the caller holds.
    const VOverstepPtr callerOverstep = boost::make_shared<VKmTestOverstep>(1, 2, 0);
    // One known entry that a run without saving, a stopped run and a failed run must leave in
    // place. A saving run replaces the whole content, this entry included.
    std::vector<VOverstepPtr> callerOversteps{callerOverstep};
    // Filled in by the run. It stays empty when the run gives up before making its output folder,
    // which the test of unusable trips relies on.
    std::wstring outputFolder;
};

VScratchFolder* RecalculatorTest::trips = nullptr;

// Takes the parameter interface rather than TestWithParam, because RecalculatorTest already
// derives from testing::Test and a second such base would make it ambiguous.
class RecalculatorGoldenTest : public RecalculatorTest,
                               public testing::WithParamInterface<std::tuple<const wchar_t*, bool, std::string>>
{
};

} // namespace

// The 10 km trip under each instruction, along and against the kilometres, without saving: the
// outputs are written, the trip and the caller's list are as they were, and the oversteps are
// those of the reviewed lists.
TEST_P(RecalculatorGoldenTest, RunWithoutSavingWritesEveryOutputAndFindsTheReviewedOversteps)
{
    const auto& [instruction, along, name] = GetParam();
    const VNormOptions options(instruction);
    const std::unique_ptr<VDataSet> dataSet = Open("trip.t6f", TRIP_LENGTH);
    const std::string before = ReadBytes(tripPath);
    const VDebugLogCapture log;
    ASSERT_TRUE(Run(*dataSet, false, !along));

    // The output folder: a new folder of the spooler named by the time, the direction and the way.
    const VAprinfo& aprinfo = dataSet->GetAprinfo();
    EXPECT_EQ(ToFsPath(outputFolder).parent_path(), folders.GetSpoolerFolder().GetFsPath());
    const std::wstring folderName = FromFsPath(ToFsPath(outputFolder).filename());
    // The name made here carries a later time than the run's own, so its first 23 characters are
    // cut off and only the rest is compared.
    EXPECT_TRUE(boost::ends_with(folderName, MakeTimestampName(aprinfo.dirName, aprinfo.GetWayName()).substr(23)))
        << WStringToUtf8(folderName);
    EXPECT_EQ(tapes.settings.outputFolder, outputFolder);
    // Without saving there are no tape pictures to collect, so the stage is given no temporary
    // folder.
    EXPECT_TRUE(tapes.settings.tempFolder.empty());
    EXPECT_EQ(tapes.settings.title, L" перешифровка [trip.t6f]");

    const std::string report = ReadBytes(Output(L"_aprinfo.html"));
    // The three bytes are the UTF-8 byte order mark, expected once at the very start of the
    // report.
    EXPECT_EQ(report.substr(0, 3), "\xEF\xBB\xBF");
    EXPECT_TRUE(fs::exists(Output(L"_options.log")));
    // The closing tags show that each log was finished and not merely begun. White space after
    // them is trimmed and does not matter.
    for (const wchar_t* suffix : {L"_aprinfo_log.html", L"_ovr_geometry.html", L"_kmresult.html"})
        EXPECT_TRUE(boost::ends_with(boost::trim_right_copy(ReadBytes(Output(suffix))), "</body>\r\n</html>"))
            << WStringToUtf8(suffix);
    for (const wchar_t* suffix : {L"_oversteps.xlsx", L"_control.xlsx", L"_km.xlsx", L"_tapes.txt", L"_switches.csv",
                                  L"_plan.csv", L"_level.csv"})
        EXPECT_TRUE(fs::exists(Output(suffix))) << WStringToUtf8(suffix);

    // Every overstep of the kilometres once in the overstep logs; every kilometre in the
    // kilometre log, the last ones the rater gave only at the end of the data included.
    const std::vector<VOverstepPtr> found = OverstepsOf(tapes.kms);
    ASSERT_EQ(tapes.kms.size(), 10u);
    std::size_t logged = 0;
    // A log that was not created counts as zero rows, so the sum over the four logs can be
    // compared with the number of oversteps the tapes received.
    for (const wchar_t* suffix : OVERSTEP_LOGS)
        logged += fs::exists(Output(suffix)) ? CountRows(Output(suffix)) : 0;
    EXPECT_EQ(logged, found.size());
    const std::vector<VHtmlTable> kmTables = ReadHtmlTables(ReadBytes(Output(L"_kmresult.html")));
    ASSERT_EQ(kmTables.size(), 1u);
    std::size_t kmRows = 0;
    // The rows after the table head.
    for (const VHtmlRow& row : kmTables[0])
        kmRows += row.group > 0;
    EXPECT_EQ(kmRows, 10u);

    const std::vector<std::string> golden = GoldenOversteps(name);
    // An empty list would agree with a run that found nothing, so the list must hold at least one
    // line before the comparison counts.
    ASSERT_FALSE(golden.empty()) << name;
    EXPECT_EQ(Printed(found), golden);
    EXPECT_TRUE(log.Contains(L"Сохранение отступлений не производилось"));
    for (const std::wstring& error : log.LinesOf(LOG_LEVEL_ERROR))
        EXPECT_EQ(error.find(L"не попавших в километры"), std::wstring::npos) << WStringToUtf8(error);

    // Compared inside EXPECT_TRUE, so that a failure prints the short message and not the bytes of
    // both trip files.
    EXPECT_TRUE(ReadBytes(tripPath) == before) << "the trip file changed";
    // Compares shared pointers, so the list must hold the very same object and not an equal copy.
    EXPECT_EQ(callerOversteps, std::vector<VOverstepPtr>{callerOverstep});
    // The process-wide situation is the trip's.
    EXPECT_TRUE(CurrentSituation().IsLoaded());
    EXPECT_EQ(CurrentSituation().GetAprinfo().GetDirCode(), aprinfo.GetDirCode());
    EXPECT_EQ(CurrentSituation().GetCarNumber(), dataSet->GetCarNumber());
    EXPECT_EQ(CurrentSituation().GetTripFolder(), outputFolder);
    EXPECT_EQ(CurrentSituation().GetLogName(), tapes.settings.stem);
}

// These are the lists the chain test compares with, so the full run has to find the same oversteps
// as the chain does when it is driven on its own.
INSTANTIATE_TEST_SUITE_P(
    InstructionsAndDirections, RecalculatorGoldenTest,
    testing::Values(std::make_tuple(L"УТН-436/р", true, std::string("recalculation_utn436_along.txt")),
                    std::make_tuple(L"УТН-436/р", false, std::string("recalculation_utn436_against.txt")),
                    std::make_tuple(L"ГН-617", true, std::string("recalculation_gn617_along.txt")),
                    std::make_tuple(L"ГН-617", false, std::string("recalculation_gn617_against.txt")),
                    std::make_tuple(L"ГН-515", true, std::string("recalculation_gn515_along.txt")),
                    std::make_tuple(L"ГН-515", false, std::string("recalculation_gn515_against.txt"))),
    [](const auto& info) {
        const std::string& name = std::get<2>(info.param);
        return name.substr(0, name.find('.'));
    });

TEST_F(RecalculatorTest, KilometreWorkbookHoldsEveryKilometre)
{
    const VNormOptions options(L"ГН-515");
    const std::unique_ptr<VDataSet> dataSet = Open("short.t6f", SHORT_LENGTH);
    ASSERT_TRUE(Run(*dataSet, false));
    const auto sheets = ReadXlsxSheets({Output(L"_km.xlsx")});
    ASSERT_EQ(sheets.size(), 1u);
    // The head row and one row per kilometre.
    EXPECT_EQ(sheets.begin()->second.size(), 1 + tapes.kms.size());
    // Fixes the number itself: the comparison above would also hold for a run without kilometres
    // and a sheet with nothing but its head row.
    EXPECT_EQ(tapes.kms.size(), 3u);
}

// Saving with the tapes kept in the trip: the collected oversteps, the tape pictures of the
// folder "graph", the working zero lines and a history record go into the trip file.
TEST_F(RecalculatorTest, SavingReplacesOverstepsTapePicturesZeroLinesAndAddsHistory)
{
    const VNormOptions options(L"ГН-515");
    // This value makes the run create a temporary folder for the tapes and store their pictures.
    // The case with the opposite value expects no such folder.
    const VScopedDetectOption policy(L"SAVE_POLICY_T6F", L"Да");
    const std::unique_ptr<VDataSet> dataSet = Open("trip.t6f", TRIP_LENGTH);
    // The stored list is loaded before the run: the saved one must not hold it twice.
    dataSet->Load(OVRS3);
    // A usable name has the form prefix_id_index.png. Of the eleven names seven are stored.
    // G_1.png has too few parts, G_1_2_3.png too many, the x in G_x_3.png is no number, and
    // 99999999999 does not fit into 32 bits.
    tapes.pages = {L"X_7_2.png", L"G_12_3.png", L"Т_5_1.png", L"N_4_4.png", L"Q_1_2.png",  L"G_3_1.png",
                   L"sub/G_9_2.png", L"G_1.png",  L"G_1_2_3.png", L"G_x_3.png", L"G_1_99999999999.png"};
    const VDebugLogCapture log;
    ASSERT_TRUE(Run(*dataSet, true));
    const std::vector<VOverstepPtr> found = OverstepsOf(tapes.kms);
    ASSERT_FALSE(found.empty());
    EXPECT_EQ(Printed(callerOversteps), Printed(found));
    // Printed sorts its lines and so hides the order; the order of the caller's list by coordinate
    // is checked here on its own.
    EXPECT_TRUE(std::is_sorted(
        callerOversteps.begin(), callerOversteps.end(),
        [](const VOverstepPtr& a, const VOverstepPtr& b) { return a->GetAbsCoord() < b->GetAbsCoord(); }));
    EXPECT_TRUE(log.Contains(L"Запись в файл " + std::to_wstring(found.size()) + L" отступлений"));
    const std::wstring temp = tapes.settings.tempFolder;
    ASSERT_FALSE(temp.empty());
    EXPECT_EQ(ToFsPath(temp).parent_path(), folders.GetTempFolder().GetFsPath());
    EXPECT_EQ(FromFsPath(ToFsPath(temp).filename()), L"recalc." + std::to_wstring(::getpid()) + L".0");
    // The folder existed during the run, as the stage wrote its pages there; by the time the run
    // returns it has been removed.
    EXPECT_FALSE(fs::exists(ToFsPath(temp)));
    const fs::path graph = ToFsPath(temp) / "graph";
    // An unknown prefix is reported, but the picture is still stored, with type 0, as the expected
    // list below shows for Q_1_2.png. The known prefix N has type 0 as well and must bring no such
    // message.
    EXPECT_TRUE(log.Contains(L"Файл " + FromFsPath(graph / "Q_1_2.png") + L": некорректный префикс типа ленты"));
    for (const char* page : {"N_4_4.png", "G_x_3.png", "G_1_99999999999.png"})
        EXPECT_FALSE(log.Contains(L"Файл " + FromFsPath(graph / page) + L": некорректный префикс типа ленты")) << page;
    EXPECT_TRUE(log.Contains(L"Файл " + FromFsPath(graph / "G_x_3.png") + L": некорректный номер страницы ленты"));
    EXPECT_TRUE(log.Contains(L"Добавлено изображений путеизмерительной ленты: 7"));
    // Keeps the situation the run left behind, whose working zero lines are compared further down
    // with those read from the file.
    const VSituation situation = CurrentSituation();

    // A new data set is opened on the file, so the checks below see what was written to disk and
    // not what the run still held in memory.
    VDataSet saved;
    ASSERT_TRUE(saved.Open(VFileName(FromFsPath(tripPath)), 1));
    ASSERT_TRUE(saved.Load(OVRS3));
    // Each collected overstep once: its place and type.
    std::vector<std::wstring> stored;
    // Both lists are reduced to place and type and sorted. If the stored list still held the
    // oversteps loaded before the run, it would be longer than the expected one.
    for (const auto& entry : saved.GetOverstepAnalysis().GetVisible())
        stored.push_back(WayCoordToString(entry->GetWayCoord()) + L" " + entry->GetFullTypeText());
    std::vector<std::wstring> expected;
    for (const VOverstepPtr& overstep : callerOversteps)
        expected.push_back(WayCoordToString(overstep->GetWayCoord()) + L" " + overstep->GetFullTypeText());
    std::sort(stored.begin(), stored.end());
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(stored, expected);

    // Sorted by prefix, then by index: the id is the first number, the index the second.
    ASSERT_TRUE(saved.Load(TRACKMEASURE));
    const VPictureList& pictures = saved.GetPictureList(TRACKMEASURE);
    struct VExpected
    {
        std::wstring name;
        std::int32_t type, frameIndex, id;
    };
    // The index decides within a prefix, not the text: G_12_3.png comes after sub/G_9_2.png
    // although 12 sorts before 9 as text, and the subfolder plays no part. The Cyrillic Т comes
    // last because its code lies above the Latin letters.
    const std::vector<VExpected> order = {{L"G_3_1.png", 3, 1, 3},   {L"sub/G_9_2.png", 3, 2, 9},
                                          {L"G_12_3.png", 3, 3, 12}, {L"N_4_4.png", 0, 4, 4},
                                          {L"Q_1_2.png", 0, 2, 1},   {L"X_7_2.png", 4, 2, 7},
                                          {L"Т_5_1.png", 5, 1, 5}};
    ASSERT_EQ(pictures.GetCount(), order.size());
    for (std::size_t i = 0; i < order.size(); ++i)
    {
        const VPicture& picture = pictures.GetItem(i);
        EXPECT_EQ(picture.GetType(), order[i].type) << i;
        EXPECT_EQ(picture.frameIndex, order[i].frameIndex) << i;
        EXPECT_EQ(picture.id, order[i].id) << i;
        // The stage wrote each page's own name as its content, so this shows that the bytes were
        // stored with the right type, index and id.
        EXPECT_EQ(std::string(picture.image.begin(), picture.image.end()), "page " + WStringToUtf8(order[i].name)) << i;
    }

    // The working zero lines of the run in their stored form: the trip has no DPP counter, so
    // every frame's count, and with it every stored point's, is 0; the values stay.
    for (const auto& [code, line] : {std::pair{ZEROLINE_PLAN, &situation.GetWorkPlanZeroLine()},
                                     std::pair{ZEROLINE_LEVEL, &situation.GetWorkLevelZeroLine()}})
    {
        ASSERT_TRUE(saved.Load(code)) << code;
        const VZeroLine& stored = saved.GetZeroLine(code);
        ASSERT_EQ(stored.GetPointCount(), line->GetPointCount()) << code;
        // Without points the loop below would check nothing and the case would pass on two empty
        // lines.
        ASSERT_TRUE(line->HasPoints()) << code;
        for (std::uint64_t i = 0; i < line->GetPointCount(); ++i)
        {
            EXPECT_EQ(stored.GetPoint(i).x, 0) << code << " " << i;
            EXPECT_EQ(stored.GetPoint(i).value, line->GetPoint(i).value) << code << " " << i;
        }
    }

    ASSERT_TRUE(saved.Load(HISTORY));
    const VHistory& history = saved.GetHistory();
    // Needed before the next line: with an unsigned count of 0 the index count - 1 would wrap
    // around to a huge number.
    ASSERT_GT(history.GetCount(), 0u);
    const auto& record = history.GetItem(history.GetCount() - 1);
    EXPECT_EQ(record.code, 42);
    EXPECT_EQ(record.text, L"Перешифровка отступлений программой Sledix " + GetVersionWithBuild());
    // Nothing may remain in the folder that holds the temporary folders, neither this run's folder
    // nor another one.
    EXPECT_TRUE(TempFolders().empty());
}

// Without the tapes kept in the trip the pictures it had stay.
// With the DPP counter (frame k counts 1000 + 4k, a frame every 0.25 m from the start) each point
// of a working zero line is stored at the count of the frame nearest to it, the ends at 0, so the
// stored points run in frame order, as the curve marking from zero lines reads them.
TEST_F(RecalculatorTest, SavedZeroLinesHoldTheDppCountsOfTheirPoints)
{
    const VNormOptions options(L"ГН-515");
    VSyntheticTripSpec spec = RecalculationTripSpec(SHORT_LENGTH);
    // The suite's trips are written without this parameter, so the test writes a trip of its own
    // and opens it with the same extended specification.
    spec.codes.push_back(DPP);
    tripPath = home / "dpp.t6f";
    WriteSyntheticTrip(FromFsPath(tripPath), spec);
    const std::unique_ptr<VDataSet> dataSet = OpenRecalculationTrip(FromFsPath(tripPath), spec);
    ASSERT_TRUE(Run(*dataSet, true));
    const VSituation situation = CurrentSituation();

    VDataSet saved;
    ASSERT_TRUE(saved.Open(VFileName(FromFsPath(tripPath)), 1));
    for (const auto& [code, line] : {std::pair{ZEROLINE_PLAN, &situation.GetWorkPlanZeroLine()},
                                     std::pair{ZEROLINE_LEVEL, &situation.GetWorkLevelZeroLine()}})
    {
        ASSERT_TRUE(saved.Load(code)) << code;
        const VZeroLine& stored = saved.GetZeroLine(code);
        ASSERT_TRUE(line->HasPoints()) << code;
        ASSERT_EQ(stored.GetPointCount(), line->GetPointCount()) << code;
        EXPECT_EQ(stored.GetVersion(), 2u) << code;
        EXPECT_EQ(stored.GetPoint(0), (point_t{0, 0})) << code;
        EXPECT_EQ(stored.GetPoint(stored.GetPointCount() - 1), (point_t{0, 0})) << code;
        // The first and last points are left out, as they are stored at 0. Writing i + 1 < count
        // instead of i < count - 1 also holds for a count of 0, where the subtraction would wrap.
        for (std::uint64_t i = 1; i + 1 < line->GetPointCount(); ++i)
        {
            const point_t& point = line->GetPoint(i);
            // A point 100 m after the start lies at frame 100 / 0.25 = 400 and is stored near 1000
            // + 4 * 400 = 2600. The nearest frame is at most half a frame away, and half of the 4
            // counts per frame gives the tolerance of 2.
            EXPECT_NEAR(stored.GetPoint(i).x, 1000 + 4 * (point.x - spec.startCoordinate) / 0.25, 2)
                << code << " " << i;
            EXPECT_EQ(stored.GetPoint(i).value, point.value) << code << " " << i;
            // Begins with the second inner point, because the point before the first inner one is
            // the end stored at 0 and says nothing about the order of frames.
            if (i > 1)
                EXPECT_GE(stored.GetPoint(i).x, stored.GetPoint(i - 1).x) << code << " " << i;
        }
    }
}

TEST_F(RecalculatorTest, SavingWithoutTapePolicyKeepsTheTripsTapePictures)
{
    const VNormOptions options(L"ГН-515");
    const VScopedDetectOption policy(L"SAVE_POLICY_T6F", L"Нет");
    std::unique_ptr<VDataSet> dataSet = Open("short.t6f", SHORT_LENGTH);
    {
        VPicture picture;
        const std::uint8_t bytes[] = {1, 2, 3};
        picture.Set(bytes, sizeof bytes, L"image/png", 7, 0, VTime::CurrentTime(), 3);
        // Puts one picture into the trip and saves it before the run, so there is something that
        // the run could lose. The 7 passed above is the frame index looked for at the end.
        dataSet->GetPictureList(TRACKMEASURE).Add(picture);
        dataSet->MarkChanged(TRACKMEASURE);
        ASSERT_TRUE(dataSet->Save());
    }
    // Opened again from the file, so that the run starts from the stored picture and not from the
    // list changed in memory.
    dataSet = OpenRecalculationTrip(FromFsPath(tripPath), RecalculationTripSpec(SHORT_LENGTH));
    ASSERT_TRUE(Run(*dataSet, true));
    EXPECT_TRUE(tapes.settings.tempFolder.empty());

    VDataSet saved;
    ASSERT_TRUE(saved.Open(VFileName(FromFsPath(tripPath)), 1));
    ASSERT_TRUE(saved.Load(TRACKMEASURE));
    ASSERT_EQ(saved.GetPictureList(TRACKMEASURE).GetCount(), 1u);
    EXPECT_EQ(saved.GetPictureList(TRACKMEASURE).GetItem(0).frameIndex, 7);
    ASSERT_TRUE(saved.Load(OVRS3));
    // The policy concerns the tape pictures alone; the oversteps are saved in either case.
    EXPECT_EQ(saved.GetOverstepAnalysis().GetVisible().size(), OverstepsOf(tapes.kms).size());
}

// The stored list, loaded before the run, is replaced, never added to.
TEST_F(RecalculatorTest, SavingAgainNeverDoublesTheOversteps)
{
    const VNormOptions options(L"ГН-515");
    std::unique_ptr<VDataSet> dataSet = Open("short.t6f", SHORT_LENGTH);
    ASSERT_TRUE(Run(*dataSet, true));
    const std::size_t found = OverstepsOf(tapes.kms).size();
    ASSERT_GT(found, 0u);
    dataSet = OpenRecalculationTrip(FromFsPath(tripPath), RecalculationTripSpec(SHORT_LENGTH));
    ASSERT_TRUE(dataSet->Load(OVRS3));
    ASSERT_EQ(dataSet->GetOverstepAnalysis().GetVisible().size(), found);
    // Reset so that the record holds the second run's kilometres alone. The caller's list is
    // deliberately not reset: it still holds the first run's oversteps, which the second run has
    // to replace.
    tapes = VTapeRecord();
    ASSERT_TRUE(Run(*dataSet, true));
    EXPECT_EQ(callerOversteps.size(), found);
    VDataSet saved;
    ASSERT_TRUE(saved.Open(VFileName(FromFsPath(tripPath)), 1));
    ASSERT_TRUE(saved.Load(OVRS3));
    EXPECT_EQ(saved.GetOverstepAnalysis().GetVisible().size(), found);
}

TEST_F(RecalculatorTest, TripWithoutCoordinatesOrCorruptFlagsIsNotRecalculated)
{
    const VNormOptions options(L"ГН-515");
    // The parameter left out of the trip, and the beginning of the error message expected for it;
    // the path of the trip file follows the message.
    struct VCase
    {
        std::int32_t missing;
        const wchar_t* message;
    };
    for (const VCase& c : {VCase{ABS_COORD, L"Не удалось загрузить абсолютную координату из файла "},
                           VCase{CORRUPT_BLOCK, L"Не удалось загрузить отбраковку параметров из файла "}})
    {
        VSyntheticTripSpec spec = RecalculationTripSpec(SHORT_LENGTH);
        spec.codes.erase(std::remove(spec.codes.begin(), spec.codes.end(), c.missing), spec.codes.end());
        const fs::path path = home / ("missing" + std::to_string(c.missing) + ".t6f");
        WriteSyntheticTrip(FromFsPath(path), spec);
        const std::string before = ReadBytes(path);
        // A trip without coordinates is no trip file: it does not open, and the driver is the one
        // that says why.
        VDataSet dataSet;
        // Expected false without coordinates and true without the corrupt flags. In the second
        // case the trip opens normally, and it is the run itself that has to refuse it.
        EXPECT_EQ(dataSet.Open(VFileName(FromFsPath(path)), 1) && dataSet.Load(APRINFO), c.missing != ABS_COORD);
        // Capturing starts after the attempt to open, so errors logged by opening are not part of
        // the list, which must hold exactly one line.
        const VDebugLogCapture log;
        EXPECT_FALSE(Run(dataSet, true)) << c.missing;
        EXPECT_EQ(log.LinesOf(LOG_LEVEL_ERROR), std::vector<std::wstring>{c.message + FromFsPath(path)});
        // The refusal comes before any side effect: no tape stage, no output folder name and
        // nothing in the spooler, although saving was asked for.
        EXPECT_EQ(tapes.stagesMade, 0);
        EXPECT_TRUE(outputFolder.empty());
        EXPECT_TRUE(FileNames(folders.GetSpoolerFolder().GetFsPath()).empty());
        EXPECT_TRUE(ReadBytes(path) == before) << "the trip file changed";
        EXPECT_EQ(callerOversteps, std::vector<VOverstepPtr>{callerOverstep});
    }
}

// The order of the frames: along the trip's movement direction, reversed by `reverse`.
TEST_F(RecalculatorTest, FramesAreFedInTheOrderOfTravel)
{
    const VNormOptions options(L"ГН-515");
    struct VCase
    {
        bool descending;
        bool reverse;
        bool ascendingKms;
    };
    // In all four cases the expected order follows from reverse alone: without it the kilometres
    // rise, with it they fall, whichever movement direction the trip was recorded in.
    for (const VCase& c : {VCase{false, false, true}, VCase{false, true, false}, VCase{true, false, true},
                           VCase{true, true, false}})
    {
        VSyntheticTripSpec spec = RecalculationTripSpec(SHORT_LENGTH);
        if (c.descending)
            spec = spec.Reversed();
        // Both flags go into the name, for example order01.t6f for a rising trip run in reverse,
        // so every case has its own file in the shared scratch home.
        const fs::path path = home / ("order" + std::to_string(c.descending) + std::to_string(c.reverse) + ".t6f");
        WriteSyntheticTrip(FromFsPath(path), spec);
        const std::unique_ptr<VDataSet> dataSet = OpenRecalculationTrip(FromFsPath(path), spec);
        ASSERT_EQ(dataSet->GetMoveDirection(), c.descending ? -1 : 1);
        tapes = VTapeRecord();
        ASSERT_TRUE(Run(*dataSet, false, c.reverse));
        ASSERT_EQ(tapes.kms.size(), 3u) << c.descending << c.reverse;
        for (std::size_t k = 1; k < tapes.kms.size(); ++k)
            EXPECT_EQ(tapes.kms[k]->GetAbsBegin() > tapes.kms[k - 1]->GetAbsBegin(), c.ascendingKms)
                << c.descending << c.reverse << " " << k;
    }
}

// The run sees the gradient negated; the data set has its own values back afterwards, also when
// the run fails.
TEST_F(RecalculatorTest, ReverseNegatesTheGradientForTheRunOnly)
{
    const VNormOptions options(L"ГН-515");
    const std::unique_ptr<VDataSet> dataSet = Open("short.t6f", SHORT_LENGTH);
    // Returns a copy of the current values, so that the values from before, during and after the
    // run can be compared although the data set changes in between.
    const auto gradient = [&] {
        const auto values = dataSet->GetParameter(GRADIENT).GetValues();
        return std::vector<float>(values.begin(), values.end());
    };
    const std::vector<float> measured = gradient();
    // If every value were zero, the negated list would equal the measured one and the comparisons
    // below would prove nothing.
    ASSERT_TRUE(std::any_of(measured.begin(), measured.end(), [](float v) { return v != 0; }));
    std::vector<float> negated;
    for (const float v : measured)
        negated.push_back(-v);
    for (const bool fails : {false, true})
    {
        tapes = VTapeRecord();
        // Throwing at the second kilometre leaves one call in which the values are seen negated
        // before the failure, so the check that something was seen holds for the failing run too.
        tapes.throwAt = fails ? 2 : 0;
        std::size_t seen = 0;
        // Adds one for every kilometre at which the data set shows the negated values; the total
        // must equal the number of kilometres kept.
        tapes.onKm = [&] { seen += gradient() == negated; };
        if (fails)
            EXPECT_THROW(Run(*dataSet, false, true), VSimpleException);
        else
            EXPECT_TRUE(Run(*dataSet, false, true));
        EXPECT_EQ(seen, tapes.kms.size()) << fails;
        EXPECT_GT(seen, 0u) << fails;
        EXPECT_TRUE(gradient() == measured) << fails;
    }
    // The counterpart without reverse: the measured values must be in place at every kilometre.
    tapes = VTapeRecord();
    std::size_t seen = 0;
    tapes.onKm = [&] { seen += gradient() == measured; };
    ASSERT_TRUE(Run(*dataSet, false, false));
    EXPECT_EQ(seen, tapes.kms.size());
}

TEST_F(RecalculatorTest, RangeOfFramesIsLoweredToTheTrip)
{
    const VNormOptions options(L"ГН-515");
    const std::unique_ptr<VDataSet> dataSet = Open("short.t6f", SHORT_LENGTH);
    const std::uint64_t count = dataSet->GetFrameCount();
    // Frame 4000 begins the second kilometre; the end beyond the trip is its last frame.
    ASSERT_TRUE(Run(*dataSet, false, false, 4000, count + 1000));
    ASSERT_EQ(tapes.kms.size(), 2u);
    // One metre of play is allowed at the beginning; the last record has to reach the coordinate
    // of the last frame.
    EXPECT_GE(tapes.kms.front()->GetAbsBegin(), dataSet->GetAbsCoord().GetItem(4000) - 1);
    EXPECT_GE(tapes.kms.back()->GetAbsEnd(), dataSet->GetAbsCoord().GetItem(count - 1));
}

// No frame at all: the outputs are still written, and saving stores an empty list.
TEST_F(RecalculatorTest, EmptyRangeStillWritesTheOutputsAndSavesAnEmptyList)
{
    const VNormOptions options(L"ГН-515");
    std::unique_ptr<VDataSet> dataSet = Open("short.t6f", SHORT_LENGTH);
    dataSet->Load(OVRS3);
    // First and end are equal, which makes the range empty although both lie inside the trip.
    ASSERT_TRUE(Run(*dataSet, true, false, 100, 100));
    EXPECT_TRUE(tapes.kms.empty());
    // Saving replaces the caller's list even when nothing was found, so its one entry from before
    // the run is gone.
    EXPECT_TRUE(callerOversteps.empty());
    EXPECT_TRUE(tapes.destroyed);
    for (const wchar_t* suffix : {L"_aprinfo.html", L"_options.log", L"_km.xlsx", L"_tapes.txt", L"_switches.csv"})
        EXPECT_TRUE(fs::exists(Output(suffix))) << WStringToUtf8(suffix);
    VDataSet saved;
    ASSERT_TRUE(saved.Open(VFileName(FromFsPath(tripPath)), 1));
    saved.Load(OVRS3);
    EXPECT_TRUE(saved.GetOverstepAnalysis().GetVisible().empty());
}

// Progress line 1 tells the steps and each rated kilometre; line 0 advances once.
TEST_F(RecalculatorTest, ProgressTellsTheStepsAndEveryKilometre)
{
    const VNormOptions options(L"ГН-515");
    const std::unique_ptr<VDataSet> dataSet = Open("short.t6f", SHORT_LENGTH);
    VRecordedProgressBox box;
    ASSERT_TRUE(Run(*dataSet, false, false, 0, UINT64_MAX, box.GetBox()));
    std::vector<std::wstring> expected = {L"Загрузка параметров", L"Инициализация расшифровщика", L"Расшифровка"};
    const std::vector<std::wstring> messages = box.GetProgress().Messages(1);
    // Three opening steps, one message per kilometre and a closing one: 3 + 3 + 1 = 7 for this
    // trip. Message 3 + k therefore belongs to kilometre k.
    ASSERT_EQ(messages.size(), expected.size() + tapes.kms.size() + 1);
    EXPECT_EQ(std::vector<std::wstring>(messages.begin(), messages.begin() + 3), expected);
    for (std::size_t k = 0; k < tapes.kms.size(); ++k)
    {
        // Searching backwards from position 0 can match only at the very start, so this tests for
        // a prefix. The first text belongs to kilometres rated while frames are fed, the second to
        // those rated at the end of the data.
        const bool released = messages[3 + k].rfind(L"Расшифровка [завершено: ", 0) == 0;
        const bool atEnd = messages[3 + k].rfind(L"Завершение расшифровки [завершено: ", 0) == 0;
        EXPECT_TRUE(released || atEnd) << WStringToUtf8(messages[3 + k]);
        EXPECT_TRUE(boost::ends_with(messages[3 + k], tapes.kms[k]->GetKmNumberText() + L" км, прошло 0 мин]"))
            << WStringToUtf8(messages[3 + k]);
    }
    EXPECT_EQ(messages.back(), L"Завершение обработки файла");
    std::size_t steps = 0;
    for (const VProgressCall& call : box.GetProgress().GetCalls())
        steps += call.operation == "Step" && call.level == 0;
    EXPECT_EQ(steps, 1u);

    // A null box works the same.
    const std::unique_ptr<VDataSet> again =
        OpenRecalculationTrip(FromFsPath(tripPath), RecalculationTripSpec(SHORT_LENGTH));
    // Noted before the record is reset, to compare the run without a progress box with the one
    // that had it.
    const std::size_t kms = tapes.kms.size();
    tapes = VTapeRecord();
    ASSERT_TRUE(Run(*again, false));
    EXPECT_EQ(tapes.kms.size(), kms);
}

// The rated kilometre reaches the overstep collector (whose messages are logged), then the tapes,
// and the kilometre log only after them.
TEST_F(RecalculatorTest, RatedKilometreGoesToTheCollectorBeforeTheTapesAndToTheLogAfter)
{
    const VNormOptions options(L"ГН-515");
    const std::unique_ptr<VDataSet> dataSet = Open("short.t6f", SHORT_LENGTH);
    ASSERT_TRUE(Run(*dataSet, false));
    EXPECT_EQ(tapes.stagesMade, 1);
    std::size_t oversteps = 0;
    for (std::size_t k = 0; k < tapes.kms.size(); ++k)
    {
        // A running total that includes the kilometre just received. With 2 and then 3 oversteps
        // the stage must have seen 2 and then 5 rows, which holds only if the collector gets the
        // kilometre before the tapes do.
        oversteps += tapes.kms[k]->GetOverstepCount();
        EXPECT_EQ(tapes.loggedOversteps[k], oversteps) << k;
        // The kilometre log is missing at the first kilometre and present from the second on, so
        // it is created after the tapes have taken the first one.
        EXPECT_EQ(tapes.kmLogExisted[k], k > 0) << k;
    }
    EXPECT_GT(oversteps, 0u);
}

// A stop asked during the frames ends the run before anything is saved.
TEST_F(RecalculatorTest, StopEndsTheRunWithoutSaving)
{
    const VNormOptions options(L"ГН-515");
    const VScopedDetectOption policy(L"SAVE_POLICY_T6F", L"Да");
    const std::unique_ptr<VDataSet> dataSet = Open("trip.t6f", TRIP_LENGTH);
    const std::string before = ReadBytes(tripPath);
    // One page lies in a subfolder, so an empty temporary folder at the end shows that the
    // clean-up after a stop removes nested content too.
    tapes.pages = {L"G_1_1.png", L"more/G_2_2.png"};
    VRecordedProgressBox box;
    // The flag is asked once per kilometre: the third stops.
    box.GetProgress().StopAfter(2);
    const VDebugLogCapture log;
    EXPECT_THROW(Run(*dataSet, true, false, 0, UINT64_MAX, box.GetBox()), VUserException);
    // The flag is asked after a kilometre has reached the tapes, so the one at which the stop
    // takes effect is still in the list.
    EXPECT_EQ(tapes.kms.size(), 3u);
    EXPECT_TRUE(tapes.destroyed);
    EXPECT_TRUE(ReadBytes(tripPath) == before) << "the trip file changed";
    EXPECT_EQ(callerOversteps, std::vector<VOverstepPtr>{callerOverstep});
    // The outputs written so far are kept after a stop. Output follows outputFolder, which by now
    // names the folder marked as incomplete.
    EXPECT_TRUE(fs::exists(Output(L"_aprinfo.html")));
    EXPECT_TRUE(fs::exists(Output(L"_kmresult.html")));
    EXPECT_TRUE(TempFolders().empty());
    EXPECT_TRUE(log.Contains(L"Перешифровка файла " + FromFsPath(tripPath) + L" остановлена пользователем"));
    ExpectMarkedIncomplete(log);
}

// A stopped run gives up its chain without an error, and the next run starts clean: it finds
// what a run that was never stopped finds.
TEST_F(RecalculatorTest, ARunAfterAStopFindsWhatAWholeRunFinds)
{
    const VNormOptions options(L"ГН-515");
    // The texts are not sorted, so the runs compared below must agree in the order of their
    // oversteps as well as in the oversteps themselves.
    const auto descriptions = [](const std::vector<VOverstepPtr>& oversteps) {
        std::vector<std::wstring> texts;
        for (const VOverstepPtr& overstep : oversteps)
            texts.push_back(overstep->GetDescription());
        return texts;
    };
    std::vector<std::wstring> whole;
    std::size_t kms = 0;
    {
        const std::unique_ptr<VDataSet> dataSet = Open("short.t6f", SHORT_LENGTH);
        ASSERT_TRUE(Run(*dataSet, true));
        whole = descriptions(callerOversteps);
        kms = tapes.kms.size();
        ASSERT_GT(kms, 1u);
        ASSERT_FALSE(whole.empty());
    }
    // The first data set has gone with its block; its saved file is removed, because Open cannot
    // copy the trip onto an existing one.
    fs::remove(tripPath);
    tapes = VTapeRecord();
    callerOversteps = {callerOverstep};
    const std::unique_ptr<VDataSet> dataSet = Open("short.t6f", SHORT_LENGTH);
    {
        VRecordedProgressBox box;
        // Stops at the first question, so exactly one kilometre gets through and the rest of the
        // chain is given up while it still has work.
        box.GetProgress().StopAfter(0);
        const VDebugLogCapture log;
        EXPECT_THROW(Run(*dataSet, true, false, 0, UINT64_MAX, box.GetBox()), VUserException);
        EXPECT_EQ(tapes.kms.size(), 1u);
        EXPECT_EQ(log.LinesOf(LOG_LEVEL_ERROR), std::vector<std::wstring>()) << "a stop is no fault of a stage";
    }
    tapes = VTapeRecord();
    const VDebugLogCapture log;
    // Uses the same data set object as the stopped run, so anything that run had left behind in it
    // would change the result.
    ASSERT_TRUE(Run(*dataSet, true));
    EXPECT_EQ(tapes.kms.size(), kms);
    EXPECT_EQ(descriptions(callerOversteps), whole);
    EXPECT_EQ(log.LinesOf(LOG_LEVEL_ERROR), std::vector<std::wstring>());
}

// A stop asked while the end of the data is rated (the last kilometre is rated only there) ends
// the run before anything is saved as well.
TEST_F(RecalculatorTest, StopAskedAtTheEndOfTheDataEndsTheRunWithoutSaving)
{
    const VNormOptions options(L"ГН-515");
    // A first run counts the kilometres, so that the callback of the second can recognise the last
    // one, which is rated after all frames have been fed.
    std::size_t kms = 0;
    {
        const std::unique_ptr<VDataSet> dataSet = Open("short.t6f", SHORT_LENGTH);
        ASSERT_TRUE(Run(*dataSet, false));
        kms = tapes.kms.size();
        ASSERT_GT(kms, 1u);
    }
    fs::remove(tripPath);
    tapes = VTapeRecord();
    const std::unique_ptr<VDataSet> dataSet = Open("short.t6f", SHORT_LENGTH);
    const std::string before = ReadBytes(tripPath);
    VRecordedProgressBox box;
    // Raises the flag from inside the tape stage at the last kilometre. No further kilometre
    // follows, so the run has to ask for the flag once more before it saves.
    tapes.onKm = [&] {
        if (tapes.kms.size() == kms)
            box.GetProgress().SetStopFlag(true);
    };
    EXPECT_THROW(Run(*dataSet, true, false, 0, UINT64_MAX, box.GetBox()), VUserException);
    EXPECT_EQ(tapes.kms.size(), kms);
    EXPECT_TRUE(ReadBytes(tripPath) == before) << "the trip file changed";
    EXPECT_EQ(callerOversteps, std::vector<VOverstepPtr>{callerOverstep});
}

TEST_F(RecalculatorTest, StageExceptionReachesTheCallerAndLeavesTheTripAsItWas)
{
    const VNormOptions options(L"ГН-515");
    const VScopedDetectOption policy(L"SAVE_POLICY_T6F", L"Да");
    const std::unique_ptr<VDataSet> dataSet = Open("trip.t6f", TRIP_LENGTH);
    const std::string before = ReadBytes(tripPath);
    tapes.pages = {L"G_1_1.png", L"nested/deeper/X_2_2.png"};
    // Half of the ten kilometres: four are kept and the fifth throws, when outputs and temporary
    // pages already exist.
    tapes.throwAt = 5;
    const VDebugLogCapture log;
    EXPECT_THROW(Run(*dataSet, true), VSimpleException);
    // A failure is treated like a stop in this respect: the results stay in a folder marked as
    // incomplete, and the log tells where.
    ExpectMarkedIncomplete(log);
    EXPECT_EQ(tapes.kms.size(), 4u);
    EXPECT_TRUE(ReadBytes(tripPath) == before) << "the trip file changed";
    EXPECT_TRUE(TempFolders().empty());
    EXPECT_TRUE(fs::exists(Output(L"_options.log")));
}

// A trip file that cannot be written is a failure, not a recalculation saved.
TEST_F(RecalculatorTest, TripFileThatCannotBeWrittenFailsTheRun)
{
    const VNormOptions options(L"ГН-515");
    const VScopedDetectOption policy(L"SAVE_POLICY_T6F", L"Да");
    const std::unique_ptr<VDataSet> dataSet = Open("short.t6f", SHORT_LENGTH);
    const std::string before = ReadBytes(tripPath);
    tapes.pages = {L"G_1_1.png"};
    bool failed = false;
    {
        // The outputs are small; the copy of the trip that the save writes is not.
        const VFileSizeLimit limit(before.size() / 2);
        // Caught by hand instead of with EXPECT_THROW, because the message has to be compared as
        // well. The flag shows afterwards that the exception really came.
        try
        {
            Run(*dataSet, true);
        }
        catch (const VSimpleException& e)
        {
            failed = true;
            EXPECT_EQ(e.GetMessage(), L"Не удалось сохранить файл");
        }
    }
    EXPECT_TRUE(failed);
    EXPECT_TRUE(ReadBytes(tripPath) == before) << "the trip file changed";
    // The list must still hold its old entry when saving fails, so the caller is not given
    // oversteps that the trip file does not contain.
    EXPECT_EQ(callerOversteps, std::vector<VOverstepPtr>{callerOverstep});
    EXPECT_TRUE(TempFolders().empty());
}

TEST(RecalculatorFilesTest, TempFolderNameIsTheFirstFreeOne)
{
    const VScratchFolder home;
    const VProgramFolders folders(VFileName(FromFsPath(home.GetPath() / "user")), GetProgramFileName());
    const fs::path temp = folders.GetTempFolder().GetFsPath();
    const std::string stem = "recalc." + std::to_string(::getpid()) + ".";
    EXPECT_EQ(ToFsPath(MakeTempFolderName(folders)), temp / (stem + "0"));
    fs::create_directories(temp / (stem + "0"));
    // A plain file blocks the name just as a folder does. With 0 and 1 taken, the next free number
    // is 2.
    WriteBytes(temp / (stem + "1"), "a file takes the name as well");
    EXPECT_EQ(ToFsPath(MakeTempFolderName(folders)), temp / (stem + "2"));
}

TEST(RecalculatorFilesTest, TempFolderGoesWithEverySubFolder)
{
    const VScratchFolder scratch;
    // The tree holds empty folders, nested folders and files at several depths; one call has to
    // remove all of it, the top folder included.
    const fs::path folder = scratch / "recalc.1.0";
    for (const char* sub : {"graph", "graph/inner", "other", "other/deep/er"})
        fs::create_directories(folder / sub);
    for (const char* file : {"top.txt", "graph/G_1_1.png", "other/deep/er/x.png"})
        WriteBytes(folder / file, "x");
    RemoveTempFolder(FromFsPath(folder));
    EXPECT_FALSE(fs::exists(folder));
    const VDebugLogCapture log;
    // The second call finds nothing to remove, and this must pass without an error in the log.
    RemoveTempFolder(FromFsPath(folder));
    EXPECT_TRUE(log.LinesOf(LOG_LEVEL_ERROR).empty());
}

TEST(RecalculatorFilesTest, TapePrefixesGiveTheirPictureTypes)
{
    // The Cyrillic Т is written as an escape to tell it from the Latin T, which looks the same but
    // is unknown here. Case matters, so g is unknown too. Unknown prefixes give -1, which keeps
    // them apart from N with its type 0.
    const std::vector<std::pair<std::wstring, std::int32_t>> cases = {
        {L"G", 3}, {L"X", 4}, {L"E", 5}, {L"\u0422", 5}, {L"N", 0}, {L"Q", -1}, {L"T", -1}, {L"g", -1}, {L"", -1}};
    for (const auto& [prefix, type] : cases)
        EXPECT_EQ(TapePictureType(prefix), type) << WStringToUtf8(prefix);
}
