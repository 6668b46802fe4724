#include "admin/tests/mainframedatabase.h"

#include "baselib/dataflow/null.h"
#include "baselib/log/log.h"
#include "baselib/platform/fspath.h"
#include "calclib/dataset/dataset.h"
#include "calclib/history/history.h"
#include "calclib/oversteps/livekmdata.h"
#include "calclib/parameters/parametercodes.h"
#include "calclib/tests/fixtures/debuglogcapture.h"
#include "baselib/tests/fixtures/scratchfolder.h"
#include "calclib/tests/fixtures/situationfixture.h"
#include "calclib/trips/triploading.h"
#include "t6flib/files/programfolders.h"
#include "uilib/tripfiles/stationdescription.h"

#include <boost/algorithm/string/predicate.hpp>

#include <algorithm>
#include <map>
#include <optional>

namespace {

// The main frame over the fixture database, with the re-decoding form answered by the test, its
// tapes drawing nothing and its outputs in the test's folders.
class AdminFrameRedecodingTest : public VAdminFrameDatabaseTest
{
protected:
    VAdminFrameSetup RedecodingSetup()
    {
        VAdminFrameSetup setup = DatabaseSetup();
        setup.redecoding.askChoices = [this](wxWindow*) { return choices; };
        setup.redecoding.newProgress = windows.Factory();
        setup.redecoding.makeTapeStage = [](const VTapeStageSettings&) {
            return std::make_unique<VNull<boost::shared_ptr<VLiveKmData>>>();
        };
        setup.redecoding.folders = &folders;
        return setup;
    }

    // The entry of the file in a collection.
    template <class List>
    static auto Entry(List& list, const std::string& name)
    {
        const auto index = list.Find(VFileName(Utf8ToWString(name)));
        EXPECT_NE(index, List::NOT_FOUND) << name;
        return index == List::NOT_FOUND ? nullptr : list.At(index);
    }

    // The oversteps the file stores, and the text of its last history record.
    static std::size_t StoredOversteps(const std::wstring& path)
    {
        VDataSet saved;
        saved.Open(VFileName(path), 1);
        if (!saved.Load(OVRS3))
            return 0;
        return saved.GetOverstepAnalysis().GetEntries().size();
    }
    static std::wstring LastHistoryText(const std::wstring& path)
    {
        VDataSet saved;
        saved.Open(VFileName(path), 1);
        if (!saved.Load(HISTORY) || saved.GetHistory().GetCount() == 0)
            return L"";
        return saved.GetHistory().GetItem(saved.GetHistory().GetCount() - 1).text;
    }

    // The number of rows of each measurement table that lead to the trip of the file.
    std::map<std::string, std::size_t> RowsPerTable(const std::string& name) const
    {
        const std::int64_t trip = std::stoll(db.SelectOne("select id from msr_trail where filename = '" + name + "'"));
        std::map<std::string, std::size_t> rows;
        for (const auto& [table, texts] : TakeMeasurementSnapshot(*db.GetDatabase(), trip))
            rows[table] = texts.size();
        return rows;
    }

    const VScopedDetectOption warnings{L"SHOW_PASSPORT_WARNINGS", L"Нет"};
    const VScopedCurrentSituation keptSituation{CurrentSituation()};
    VScratchFolder home;
    const VProgramFolders folders{VFileName(FromFsPath(home / "user")), GetProgramFileName()};
    std::optional<VRedecodingChoices> choices = VRedecodingChoices{0, false};
};

} // namespace

// A re-decoding in the station-way view: the rewritten file's entry is read again, and the view is
// refreshed, so that the lists show what the file now holds and the bound-mark counts the
// database holds now (a binding removed meanwhile by another program is no longer counted).
TEST_F(AdminFrameRedecodingTest, TheStationViewAfterARedecodingFollowsTheFileAndTheDatabase)
{
    // The fixture database stores this trip with five bound marks, two of them at points with a
    // height.
    const std::wstring path = Path("trips/w1_down.r6f");
    WriteStationTrip("w1_down.r6f");
    VAdminMainFrame& f = OpenFrame(RedecodingSetup());
    f.SetViewMode(2, 0);
    VStationListCtrl& stationList = *f.GetStationList();
    const auto entry = Entry(f.GetDirectory().stations, "w1_down.r6f");
    const auto stored = Entry(f.GetStationTrailList()->GetAllRows(), "w1_down.r6f");
    ASSERT_TRUE(entry && stored);
    ASSERT_EQ(entry->attachedToKnown, 2);
    ASSERT_EQ(entry->attached, 5);

    // The mark at 300 loses its point with a height.
    db.Run({"delete from stw_opmark_to_point where id = 6005"});
    int paints = 0;
    for (wxWindow* child : stationList.GetChildren())
        child->Bind(wxEVT_PAINT, [&paints](wxPaintEvent& event) {
            ++paints;
            event.Skip();
        });
    const std::int64_t sizeBefore = entry->size;
    choices = VRedecodingChoices{2, false};
    boxes.SetAnswer(wxYES);
    Select(stationList, {"w1_down.r6f"});
    WaitForPainted(stationList);
    paints = 0;
    const VDebugLogCapture log;
    Command(86);
    // The list shows the rewritten entry: its rows are painted again.
    WaitFor([&paints] { return paints > 0; }, "the list to be repainted");
    ASSERT_EQ(boxes.GetBoxes().size(), 1u);
    EXPECT_EQ(boxes.GetBoxes()[0].text, L"Сохранить результаты перешифровки?");
    const std::vector<std::wstring> lines = log.LinesOf(LOG_LEVEL_INFO);
    EXPECT_TRUE(std::any_of(lines.begin(), lines.end(), [&path](const std::wstring& line) {
        return boost::starts_with(line, L"Перешифровка файла " + path + L" заняла ");
    }));
    EXPECT_EQ(LastHistoryText(path), L"Перешифровка отступлений программой Sledix 3.77.29223");

    // The entry as the rewritten file describes it, the counts as the database holds them.
    const VStationDescription reread(VFileName(path), true);
    // The history record and the oversteps make the file longer; its time may stay in the second.
    EXPECT_NE(reread.size, sizeBefore);
    EXPECT_EQ(entry->modified, reread.modified);
    EXPECT_EQ(entry->size, reread.size);
    EXPECT_EQ(entry->curves, reread.curves);
    EXPECT_EQ(entry->profileMarks, reread.profileMarks);
    EXPECT_EQ(entry->attachedToKnown, 1);
    EXPECT_EQ(entry->attached, 4);
    EXPECT_EQ(stored->attachedToKnown, 1);
    EXPECT_EQ(stored->attached, 4);
    EXPECT_EQ(ShownNames(stationList), std::vector<std::wstring>{L"w1_down.r6f"});
    EXPECT_GT(paints, 0);
}

// A trip file that opens without a-priori information of its own: the folder lists it; it is
// entered with every kind from the database's information as the same trip with its block is;
// decoded again from the database it gets the oversteps of that trip; from its own file, which
// holds none to rate it by, it is skipped as a failed load and keeps its oversteps.
TEST_F(AdminFrameRedecodingTest, ATripWithoutAPrioriInformationOfItsOwnIsEnteredAndDecodedAgain)
{
    const std::wstring withBlock = Path("trips/with.t6f");
    const std::wstring withoutBlock = Path("trips/without.t6f");
    VSyntheticTripSpec spec = MeasurementTripSpec(1000, 1);
    spec.defects = {{WIDTH, 10800, 12, 30}, {PIT_LEFT, 11200, 8, 40}};
    WriteMeasurementTrip(withBlock, spec);
    // A trip of a way does not open without the block; with one that ends inside its first record
    // it opens, without information of its own.
    spec.aprinfoBlocks.clear();
    spec.damagedAprinfoBlocks = {10};
    WriteMeasurementTrip(withoutBlock, spec);
    {
        VDataSet opened;
        ASSERT_FALSE(opened.Open(VFileName(withoutBlock), 1));
        ASSERT_TRUE(opened.IsOpen());
        ASSERT_TRUE(boost::starts_with(opened.GetLastError(), L"Не загружен параметр: "));
    }

    VAdminMainFrame& f = OpenFrame(RedecodingSetup());
    VFileListCtrl& files = *f.GetFileList();
    ASSERT_EQ(ShownNames(files), (std::vector<std::wstring>{L"with.t6f", L"without.t6f"}));
    EXPECT_EQ(Entry(f.GetDirectory().files, "without.t6f")->dirCode,
              Entry(f.GetDirectory().files, "with.t6f")->dirCode);

    kindsAnswer.emplace();
    for (const int kind : GetAllTrailDataKinds())
        if (GetTripLoader(kind))
            kindsAnswer->insert(kind);
    Select(files, {"with.t6f", "without.t6f"});
    Command(80);
    for (const VMessageBox& box : boxes.GetBoxes())
        ADD_FAILURE() << WStringToUtf8(box.caption) << ": " << WStringToUtf8(box.text);
    const auto rows = RowsPerTable("without.t6f");
    EXPECT_GT(rows.size(), 3u);
    EXPECT_EQ(rows, RowsPerTable("with.t6f"));
    EXPECT_TRUE(InBase(files, "without.t6f"));
    EXPECT_GE(Row(*f.GetTrailList(), "without.t6f"), 0);

    // From the database on the trip's date: saved, as the trip with its block.
    boxes.SetAnswer(wxYES);
    boxes.Clear();
    choices = VRedecodingChoices{0, false};
    Select(files, {"with.t6f", "without.t6f"});
    Command(86);
    ASSERT_EQ(boxes.GetBoxes().size(), 1u);
    EXPECT_GT(StoredOversteps(withBlock), 0u);
    EXPECT_EQ(StoredOversteps(withoutBlock), StoredOversteps(withBlock));
    EXPECT_EQ(LastHistoryText(withoutBlock), L"Перешифровка отступлений программой Sledix 3.77.29223");
    EXPECT_EQ(Entry(f.GetDirectory().files, "without.t6f")->oversteps,
              static_cast<std::int32_t>(StoredOversteps(withoutBlock)));

    // From the file, which holds none: skipped as a failed load, its oversteps kept.
    const std::string bytes = ReadBytes(withoutBlock);
    choices = VRedecodingChoices{2, false};
    Select(files, {"without.t6f"});
    const VDebugLogCapture log;
    Command(86);
    EXPECT_TRUE(ReadBytes(withoutBlock) == bytes);
    EXPECT_EQ(log.LinesOf(LOG_LEVEL_ERROR),
              std::vector<std::wstring>{L"Не удалось загрузить априорные данные для файла " + withoutBlock});
    EXPECT_FALSE(log.Contains(L"Режим формирования априорной информации: ; 00.00.0000 00:00:00"));
    const std::vector<std::wstring> lines = log.LinesOf(LOG_LEVEL_INFO);
    EXPECT_TRUE(std::any_of(lines.begin(), lines.end(), [](const std::wstring& line) {
        return boost::starts_with(line, L"Перешифровка 1 файла заняла ");
    }));
    EXPECT_TRUE(f.GetDatabase()->IsConnected());
}

// A station-way trip written without any a-priori block opens all the same, and "Занесение
// поездки в базу" enters it. A re-decoding from its own file has nothing to rate it by and skips
// it as a failed load, the file unchanged; from the database, on either date, it is rated on the
// information of its station way, and rewritten.
TEST_F(AdminFrameRedecodingTest, AStationTripWithoutAnAPrioriBlockIsEnteredAndDecodedFromTheDatabase)
{
    const std::wstring path = Path("trips/noblock.r6f");
    VSyntheticTripSpec spec = StationWayTripSpec(123, L"Альфа", L"Парк А", "1");
    spec.aprinfoBlocks.clear();
    WriteMeasurementTrip(path, spec);
    VAdminMainFrame& f = OpenFrame(RedecodingSetup());
    f.SetViewMode(2, 0);
    VStationListCtrl& stationList = *f.GetStationList();
    ASSERT_EQ(ShownNames(stationList), std::vector<std::wstring>{L"noblock.r6f"});

    SelectRows(stationList, {0});
    Command(53);
    for (const VMessageBox& box : boxes.GetBoxes())
        ADD_FAILURE() << WStringToUtf8(box.caption) << ": " << WStringToUtf8(box.text);
    EXPECT_EQ(StationRows("noblock.r6f"), 1u);
    EXPECT_TRUE(InBase(stationList, "noblock.r6f"));
    EXPECT_GE(Row(*f.GetStationTrailList(), "noblock.r6f"), 0);

    boxes.SetAnswer(wxYES);
    const std::string bytes = ReadBytes(path);
    for (const std::int32_t source : {2, 0, 1})
    {
        SCOPED_TRACE(source);
        const bool fromFile = source == 2;
        choices = VRedecodingChoices{source, false};
        SelectRows(stationList, {0});
        const VDebugLogCapture log;
        Command(86);
        EXPECT_EQ(ReadBytes(path) == bytes, fromFile);
        EXPECT_EQ(log.LinesOf(LOG_LEVEL_ERROR),
                  fromFile ? std::vector<std::wstring>{L"Не удалось загрузить априорные данные для файла " + path}
                           : std::vector<std::wstring>{});
        const std::vector<std::wstring> lines = log.LinesOf(LOG_LEVEL_INFO);
        EXPECT_EQ(std::any_of(lines.begin(), lines.end(),
                              [&path](const std::wstring& line) {
                                  return boost::starts_with(line, L"Перешифровка файла " + path + L" заняла ");
                              }),
                  !fromFile);
        if (!fromFile)
            EXPECT_EQ(LastHistoryText(path), L"Перешифровка отступлений программой Sledix 3.77.29223");
        EXPECT_TRUE(std::any_of(lines.begin(), lines.end(), [](const std::wstring& line) {
            return boost::starts_with(line, L"Перешифровка 1 файла заняла ");
        }));
    }
    EXPECT_TRUE(InBase(stationList, "noblock.r6f"));
}

// A re-decoding from the window with one of its two files gone meanwhile: the end says in one box
// over the frame that one of two failed and where the results of the other lie, and Yes opens
// that folder through the frame's folder program.
TEST_F(AdminFrameRedecodingTest, TheEndOfARunTellsTheFailedFileAndOpensTheFolderOfTheResults)
{
    WriteMainTrip("main1.t6f", 1);
    WriteMainTrip("main2.t6f", 2);
    VAdminFrameSetup setup = RedecodingSetup();
    // The program's own end.
    setup.redecoding.reportEnd = {};
    VAdminMainFrame& f = OpenFrame(setup);
    choices = VRedecodingChoices{2, false};
    Select(*f.GetFileList(), {"main1.t6f", "main2.t6f"});
    std::filesystem::remove(ToFsPath(Path("trips/main1.t6f")));
    boxes.SetAnswer(wxYES);
    const VDebugLogCapture log;
    Command(86);

    ASSERT_EQ(boxes.GetBoxes().size(), 2u);
    const VMessageBox& end = boxes.GetBoxes()[1];
    EXPECT_EQ(end.caption, L"Оценка ГРК");
    EXPECT_EQ(end.style, wxYES_NO | wxICON_ERROR);
    EXPECT_EQ(end.parent, &f);
    ASSERT_EQ(openedFolders.size(), 1u);
    const std::wstring folder = openedFolders[0];
    EXPECT_TRUE(boost::starts_with(folder, folders.GetSpoolerFolder().GetPath())) << WStringToUtf8(folder);
    EXPECT_TRUE(std::filesystem::is_directory(ToFsPath(folder)));
    EXPECT_EQ(end.text, L"Не удалось перешифровать файлов: 1 из 2. Причины записаны в журнал.\n\n"
                        L"Результаты перешифровки записаны в папку\n" +
                            folder + L"\n\nОткрыть папку?");
    EXPECT_TRUE(log.Contains(L"Результаты перешифровки файла " + Path("trips/main2.t6f") + L" записаны в папку " +
                             folder));
}

// "Показать рабочий каталог" where no folder program can be started: a box says so, naming the
// folder, and the program goes on.
TEST_F(AdminFrameRedecodingTest, AWorkFolderThatNoProgramOpensIsSaidInABox)
{
    VAdminFrameSetup setup = FrameSetup();
    setup.openFolder = OpenFolderWithDesktop;
    VAdminMainFrame& f = OpenFrame(setup);
    const char* kept = std::getenv("PATH");
    const std::string path = kept ? kept : "";
    // A PATH without any program: xdg-open cannot start.
    const VScratchFolder empty;
    ::setenv("PATH", empty.GetPath().c_str(), 1);
    EXPECT_NO_THROW(Command(3));
    ::setenv("PATH", path.c_str(), 1);
    ASSERT_EQ(boxes.GetBoxes().size(), 1u);
    EXPECT_EQ(boxes.GetBoxes()[0].caption, L"Ошибка");
    EXPECT_EQ(boxes.GetBoxes()[0].style, wxOK | wxICON_ERROR);
    EXPECT_EQ(boxes.GetBoxes()[0].parent, &f);
    EXPECT_TRUE(boost::starts_with(boxes.GetBoxes()[0].text, L"Не удалось открыть папку " +
                                                                 VProgramFolders::Instance().GetRootFolder().GetPath() +
                                                                 L": не запускается программа просмотра папок."))
        << WStringToUtf8(boxes.GetBoxes()[0].text);
}
