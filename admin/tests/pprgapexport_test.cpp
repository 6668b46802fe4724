/*
 * Checks the export of gaps from trip files to CSV: first the helpers that split metres, format a
 * line and choose the file and folder names, then whole exports of synthetic trips. In the whole
 * exports a test fills in a VTrip, Write turns it into a file on disk, and Export passes the paths
 * to ExportPprGaps. The results are then read back from the CSV bytes, the log and two recorders
 * that hold the message boxes and the progress windows. Trips must be written before the export
 * runs, and the recorders gather everything that happens in a test, so counts cover all of its
 * exports unless cleared.
 */
#include "admin/flawdetector.h"
#include "admin/pprgapexport.h"

#include "baselib/text/strlib.h"
#include "calclib/dataset/dataset.h"
#include "calclib/parameters/parametercodes.h"
#include "calclib/synthetic/synthetictrip.h"
#include "calclib/tests/fixtures/situationfixture.h"
#include "calclib/tests/trips/recordingfactory.h"
#include "t6flib/files/programfolders.h"
#include "t6flib/tests/datafile/testfolder.h"
#include "uilib/tests/fixtures/messageboxrecorder.h"

#include <gtest/gtest.h>
#include <wx/defs.h>

#include <algorithm>
#include <cmath>
#include <iterator>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

// The whole part is cut towards zero and the millimetres carry the sign, so -0.25 becomes {0,
// -250}. The carry also follows the sign: -12.9996 goes away from zero to {-13, 0}.
TEST(PprGapLineTest, MetresSplitIntoWholeMetresAndRoundedMillimetresWithTheCarry)
{
    struct VCase
    {
        double metres;
        VMetreSplit expected;
    };
    const VCase cases[] = {
        {436.25, {436, 250}},
        {0, {0, 0}},
        {12.5, {12, 500}},
        {12.0004, {12, 0}},
        {12.0006, {12, 1}},
        {12.9994, {12, 999}},
        // A fraction that rounds up to a whole metre carries: never "12;1000".
        {12.9996, {13, 0}},
        {999.9999, {1000, 0}},
        {-0.25, {0, -250}},
        {-12.9996, {-13, 0}},
    };
    for (const VCase& c : cases)
        EXPECT_EQ(SplitMetres(c.metres), c.expected) << c.metres;
}

// The fields are the system coordinate, kilometre, metres, millimetres, side (0 left, 1 right) and
// the gap as a whole number. The millimetres are not padded: a zero is written as "0".
TEST(PprGapLineTest, LineHasSixFieldsInTheCFormAndEndsWithCrLf)
{
    EXPECT_EQ(PprGapLine(10523, 125, 436.25, 0, 12.0f), "10523;125;436;250;0;12\r\n");
    // Above the signed 32-bit range, the carry, the gap rounded half away from zero.
    EXPECT_EQ(PprGapLine(4000000000u, 7, 12.9996, 1, 10.5f), "4000000000;7;13;0;1;11\r\n");
    // A negative kilometre keeps its sign, and a gap that rounds to 0 still gives a full line.
    EXPECT_EQ(PprGapLine(0, -3, 0.5, 1, 0.4f), "0;-3;0;500;1;0\r\n");
}

// The identifier becomes part of a path, so one that is empty, is "." or "..", or holds a
// separator or control character gives no name at all instead of a repaired one. Dots inside the
// name, spaces and Cyrillic letters pass unchanged.
TEST(PprGapLineTest, OnlyAPlainRideIdentifierNamesTheFile)
{
    const std::map<std::wstring, std::wstring> named = {
        {L"a9f3c2e0-1b", L"a9f3c2e0-1b.csv"},
        {L"ride.1", L"ride.1.csv"},
        {L"поездка 7", L"поездка 7.csv"},
    };
    for (const auto& [id, name] : named)
        EXPECT_EQ(PprGapFileName(id), name) << WStringToUtf8(id);
    // Both kinds of slash are refused, whichever of them the platform itself treats as a
    // separator.
    for (const std::wstring id : {L"", L".", L"..", L"../x", L"a/b", L"a\\b", L"/etc/passwd", L"a\tb", L"a\nb"})
        EXPECT_FALSE(PprGapFileName(id)) << WStringToUtf8(id);
}

// A setting with a drive letter loses the "D:\" and has its backslashes turned into slashes before
// it is put below the root folder. A setting that starts with a slash is taken as it stands.
TEST(PprGapLineTest, DefaultFolderIsTheDrivePathBelowTheUserRoot)
{
    const VScopedCalcOption folder(L"RA_EXPORT_ZAZPPR_FOLDER", L"D:\\VEKTON\\DATA\\EXPORT\\");
    const std::wstring root = VFileName(VProgramFolders::Instance().GetRootFolder(), L"").GetFolder();
    EXPECT_EQ(PprGapExportFolder(), root + L"VEKTON/DATA/EXPORT/");
    EXPECT_TRUE(root.ends_with(L"/Sledix3/")) << WStringToUtf8(root);
    const VScopedCalcOption absolute(L"RA_EXPORT_ZAZPPR_FOLDER", L"/srv/export/");
    EXPECT_EQ(PprGapExportFolder(), L"/srv/export/");
}

namespace {

// The trips start at 11000 m: km 12 of the a-priori information, a frame every 0.25 m, so metre
// m of km 12 is frame 4 m; frame i has the system coordinate 3000000000 + 25 i.
constexpr double TRIP_START = 11000;
// 4000 frames of 0.25 m make 1000 m, so with the default start the trip runs from 11000 m to 12000
// m and stays within km 12.
constexpr std::size_t FRAMES = 4000;

struct VGap
{
    std::size_t frame;
    float value;
};

class PprGapExportTest : public VTestFolder
{
protected:
    // The output folder is there from the start, so tests can put an old file into it or count its
    // entries after an export.
    PprGapExportTest() { std::filesystem::create_directories(folder / "out"); }

    // The defaults describe a trip with both gap lists and both coordinates but no gaps and no
    // properties. A test changes just the part it is about.
    struct VTrip
    {
        std::vector<VGap> left;
        std::vector<VGap> right;
        // False leaves the block out of the file altogether. That differs from an empty list of
        // gaps, which still writes a block, filled with -1.
        bool leftList = true;
        bool rightList = true;
        std::vector<std::int32_t> codes = {ABS_COORD, RA_SYSCOORD};
        // A trip file without its coordinate or a-priori block is no trip file: these are
        // stored damaged.
        bool damagedCoordinates = false;
        // Puts the a-priori block among the damaged ones instead of the sound ones; it is never in
        // both.
        bool damagedAprinfo = false;
        std::map<std::wstring, std::wstring> properties;
        double start = TRIP_START;
        // Values of the gap channels: more than the trip's frames puts gaps past its end.
        std::size_t channelFrames = FRAMES;
        // Positions in the left list made corrupt after the file was written.
        std::vector<std::size_t> corruptLeft;
    };

    // Builds one value per frame, with -1 where there is no gap: {{8, 4.0f}} gives 4 at index 8
    // and -1 elsewhere. The index is not checked, so every gap's frame must be below the frame
    // count.
    static std::vector<float> Channel(const std::vector<VGap>& gaps, std::size_t frames)
    {
        std::vector<float> channel(frames, -1.0f);
        for (const VGap& gap : gaps)
            channel[gap.frame] = gap.value;
        return channel;
    }

    // Writes the trip and returns its path for Export. The damage and the corrupt marks are
    // applied afterwards because both work on the finished file. Writing under a name used before
    // replaces that trip.
    std::wstring Write(const std::string& name, const VTrip& trip)
    {
        VSyntheticTripSpec spec;
        spec.startCoordinate = trip.start;
        spec.length = FRAMES * syntheticFrameStep;
        spec.codes = trip.codes;
        if (trip.damagedAprinfo)
            spec.damagedAprinfoBlocks = {10};
        else
            spec.aprinfoBlocks = {10};
        spec.tripProperties = trip.properties;
        // Block 279 feeds the left list and block 280 the right one.
        if (trip.leftList)
            spec.channelBlocks[279] = Channel(trip.left, trip.channelFrames);
        if (trip.rightList)
            spec.channelBlocks[280] = Channel(trip.right, trip.channelFrames);
        const std::wstring path = Path(name);
        WriteSyntheticTrip(path, spec);
        if (trip.damagedCoordinates)
            DamageTripBlock(path, 11, VBlockDamage::Checksum);
        // These are positions in the list of gaps, not frame numbers: with gaps at frames 400,
        // 1745 and 2000, position 2 is the gap at frame 2000.
        if (!trip.corruptLeft.empty())
        {
            // Declared inside this block so that the data set is destroyed before the path is
            // handed back and the export opens the same file.
            VDataSet dataSet;
            EXPECT_TRUE(dataSet.Open(VFileName(path), 2));
            EXPECT_TRUE(dataSet.Load(PPR_ZAZOR_LEFT));
            for (const std::size_t i : trip.corruptLeft)
                dataSet.GetZazorList(PPR_ZAZOR_LEFT).SetCorrupt(i, true);
            dataSet.MarkChanged(PPR_ZAZOR_LEFT);
            EXPECT_TRUE(dataSet.Save()) << WStringToUtf8(dataSet.GetLastError());
        }
        return path;
    }

    void Export(const std::vector<std::wstring>& paths, const std::wstring& target)
    {
        std::vector<VFileName> files;
        for (const std::wstring& path : paths)
            files.emplace_back(path);
        ExportPprGaps(files, target, windows.Factory(), nullptr);
    }
    void Export(const std::vector<std::wstring>& paths) { Export(paths, Out()); }

    // Ends with a slash because the export's messages, and the tests' expected texts, join the
    // folder and the file name directly.
    std::wstring Out() const { return Path("out") + L"/"; }
    std::string Csv(const std::string& name) const { return ReadBytes(Path("out/" + name)); }
    bool Exists(const std::string& name) const { return std::filesystem::exists(folder / name); }

    // Caption and text of the boxes in the order shown, so that one comparison covers their
    // number, order and wording. The style is checked apart.
    std::vector<std::pair<std::wstring, std::wstring>> Boxes() const
    {
        std::vector<std::pair<std::wstring, std::wstring>> shown;
        for (const VMessageBox& box : boxes.GetBoxes())
            shown.emplace_back(box.caption, box.text);
        return shown;
    }

    VRecordingWindows windows;
    // Keeps boxes across several exports in one test; a test that loops has to clear it before
    // each round.
    VMessageBoxRecorder boxes{wxOK};
};

const std::map<std::wstring, std::wstring> RIDE = {{L"RIDE_ID", L"ride-1"}};

} // namespace

// Five gaps are found, four written and one skipped, and one skipped gap is enough to turn the
// closing message into a warning box.
TEST_F(PprGapExportTest, SoundGapsOfTheLeftRailThenOfTheRightOneWithTheCountsOfTheSkippedOne)
{
    VTrip trip;
    // Frames 400, 1745 and 2000 are 100 m, 436.25 m and 500 m of km 12; the third is corrupt.
    trip.left = {{400, 12.4f}, {1745, 8.0f}, {2000, 15.6f}};
    trip.right = {{100, 10.5f}, {3000, 7.0f}};
    trip.corruptLeft = {2};
    trip.properties = RIDE;
    const std::wstring path = Write("trip.t6f", trip);

    Export({path});

    // The file is not sorted by coordinate as a whole: frame 100 of the right rail follows frame
    // 1745 of the left. Frame 1745 gives 3000000000 + 25 * 1745 = 3000043625 and 1745 * 0.25 =
    // 436.25 m. The corrupt gap at 500 m has no line.
    EXPECT_EQ(Csv("ride-1.csv"), "3000010000;12;100;0;0;12\r\n"
                                 "3000043625;12;436;250;0;8\r\n"
                                 "3000002500;12;25;0;1;11\r\n"
                                 "3000075000;12;750;0;1;7\r\n");
    ASSERT_EQ(boxes.GetBoxes().size(), 1u) << boxes.Texts();
    const VMessageBox& box = boxes.GetBoxes()[0];
    EXPECT_EQ(box.caption, L"Экспорт зазоров завершен с ошибками");
    EXPECT_EQ(box.text, L"Экспорт файла \"ride-1.csv\" завершен с ошибками.\n\nВсего зазоров: 5\nДобавлено: 4\n"
                        L"Пропущено: 1\n\nПодробности см. в журнале ошибок");
    EXPECT_TRUE(box.style & wxICON_WARNING);
    EXPECT_EQ(CountLogged(L"Экспорт файла \"ride-1.csv\" завершен с ошибками. (всего 5; доб 4; проп 1)"), 1u);
    EXPECT_EQ(CountLogged(L"Экспорт в: " + Out()), 1u);
    ASSERT_EQ(windows.GetWindows().size(), 1u);
    EXPECT_EQ(windows.GetWindows()[0].levels, 2u);
    EXPECT_EQ(windows.GetWindows()[0].title, L"Экспорт зазоров ППР в Радиоавионику");
    EXPECT_FALSE(windows.GetWindows()[0].allowCancel);
    // Each window opened by the export has been closed by the time it returns.
    EXPECT_EQ(windows.GetOpenCount(), 0);
}

TEST_F(PprGapExportTest, AllGapsWrittenIsOneLogLineWithoutABoxAndAnOldFileIsReplaced)
{
    VTrip trip;
    trip.left = {{4, 3.0f}};
    // An empty right list is still a present one, so it causes no message.
    trip.right = {};
    trip.properties = RIDE;
    // Longer than the new content on purpose: if the file were overwritten without being cut, the
    // old tail would remain and the comparison would fail.
    WriteBytes(Path("out/ride-1.csv"), "old content that is longer than the new file\r\n");

    Export({Write("trip.t6f", trip)});

    EXPECT_EQ(Csv("ride-1.csv"), "3000000100;12;1;0;0;3\r\n");
    EXPECT_TRUE(boxes.GetBoxes().empty()) << boxes.Texts();
    // With nothing skipped, the log line has no part for skipped gaps.
    EXPECT_EQ(CountLogged(L"Экспорт файла \"ride-1.csv\" завершен. (всего 1; доб 1)"), 1u);
}

// The bar moves once per four gaps, 2500 >> 2 = 625 steps, while the message changes with each
// gap.
TEST_F(PprGapExportTest, ProgressOf2500GapsRunsOverARangeOf625)
{
    VTrip trip;
    // Frames 2, 5, 8 and so on up to 2 + 3 * 1249 = 3749, below the 4000 frames of the trip; 1250
    // gaps a side make 2500.
    for (std::size_t i = 0; i < 1250; ++i)
    {
        trip.left.push_back({2 + 3 * i, 5.0f});
        trip.right.push_back({2 + 3 * i, 6.0f});
    }
    trip.properties = RIDE;
    Export({Write("trip.t6f", trip)});

    const std::vector<std::wstring> messages = windows.GetProgress().Messages(0);
    ASSERT_EQ(messages.size(), 2500u);
    EXPECT_EQ(messages.front(), L"Импорт зазоров: 0% (1 из 2500)");
    // 4 >> 2 = 1 of 625 is 0.16%, shown as 0%.
    EXPECT_EQ(messages[3], L"Импорт зазоров: 0% (4 из 2500)");
    // Gap 1300: 1300 >> 2 = 325 of 625, 52%.
    EXPECT_EQ(messages[1299], L"Импорт зазоров: 52% (1300 из 2500)");
    EXPECT_EQ(messages.back(), L"Импорт зазоров: 100% (2500 из 2500)");
    std::vector<VProgressCall> bar0;
    for (const VProgressCall& call : windows.GetProgress().GetCalls())
        if ((call.operation == "SetRange" || call.operation == "SetPosition") && call.level == 0)
            bar0.push_back(call);
    // One SetRange and then one SetPosition per gap, also when the position stays the same: the
    // first gap sets 1 >> 2 = 0.
    ASSERT_EQ(bar0.size(), 2501u);
    EXPECT_EQ(bar0[0], (VProgressCall{"SetRange", 0, 625, L""}));
    EXPECT_EQ(bar0[1], (VProgressCall{"SetPosition", 0, 0, L""}));
    EXPECT_EQ(bar0.back(), (VProgressCall{"SetPosition", 0, 625, L""}));
    const std::string csv = Csv("ride-1.csv");
    // The count of lines shows that the coarser bar does not cost any gaps.
    EXPECT_EQ(std::count(csv.begin(), csv.end(), '\n'), 2500);
}

// Six files have one defect each and give one box each; none of them ends the run, so the sound
// file at the end is still exported. A file that cannot be opened has a different caption from one
// that opens but lacks needed data.
TEST_F(PprGapExportTest, ChecksComeInOrderEachNamedInABoxAndTheNextFileFollows)
{
    // The common base with a single gap; every variant below is a copy with one change.
    const VTrip sound = [] {
        VTrip trip;
        trip.left = {{8, 4.0f}};
        return trip;
    }();
    WriteBytes(Path("broken.t6f"), "not a trip file");
    VTrip noCoordinate = sound;
    noCoordinate.damagedCoordinates = true;
    VTrip noAprinfo = sound;
    noAprinfo.damagedAprinfo = true;
    VTrip emptyId = sound;
    emptyId.properties = {{L"RIDE_ID", L""}};
    VTrip noSysCoord = sound;
    noSysCoord.codes = {ABS_COORD};
    VTrip good = sound;
    good.properties = {{L"RIDE_ID", L"good"}};
    const std::vector<std::wstring> paths = {Path("missing.t6f"), Path("broken.t6f"),
                                             Write("nocoord.t6f", noCoordinate), Write("noaprinfo.t6f", noAprinfo),
                                             Write("emptyid.t6f", emptyId), Write("nosys.t6f", noSysCoord),
                                             Write("good.t6f", good)};

    Export(paths);

    const std::vector<std::pair<std::wstring, std::wstring>> expected = {
        {L"Ошибка", L"Ошибка: не удалось открыть файл проезда " + paths[0]},
        {L"Ошибка", L"Ошибка: не удалось открыть файл проезда " + paths[1]},
        {L"Ошибка T6F", L"Ошибка: не удалось загрузить абсолютную координату из файла " + paths[2]},
        {L"Ошибка T6F", L"Ошибка: не удалось загрузить априорную информацию из файла " + paths[3]},
        {L"Ошибка T6F", L"Ошибка: не удалось загрузить GUID из файла " + paths[4]},
        {L"Ошибка T6F", L"Ошибка: не удалось загрузить системную координату РА из файла " + paths[5]},
    };
    EXPECT_EQ(Boxes(), expected) << boxes.Texts();
    for (const VMessageBox& box : boxes.GetBoxes())
        EXPECT_TRUE(box.style & wxICON_ERROR);
    for (const auto& [caption, text] : expected)
        EXPECT_EQ(CountLogged(text), 1u) << WStringToUtf8(text);
    // Frame 8 is 2 m of km 12.
    EXPECT_EQ(Csv("good.csv"), "3000000200;12;2;0;0;4\r\n");
    // Only good.csv is there: the refused files leave not even an empty CSV behind.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder / "out"), {}), 1);
}

// A missing list is reported in a box of its own but does not count as a skipped gap, so the
// export of the other side still ends without errors: 2 found, 2 added. If both lists are missing,
// both are named, left first.
TEST_F(PprGapExportTest, SideWithoutItsListIsNamedAndTheOtherSideWritten)
{
    VTrip trip;
    trip.left = {{8, 4.0f}, {12, 5.0f}};
    trip.rightList = false;
    trip.properties = RIDE;
    const std::wstring path = Write("trip.t6f", trip);
    VTrip neither;
    neither.leftList = false;
    neither.rightList = false;
    neither.properties = {{L"RIDE_ID", L"neither"}};
    const std::wstring nothing = Write("neither.t6f", neither);

    Export({path, nothing});

    EXPECT_EQ(Csv("ride-1.csv"), "3000000200;12;2;0;0;4\r\n3000000300;12;3;0;0;5\r\n");
    const std::vector<std::pair<std::wstring, std::wstring>> expected = {
        {L"Ошибка T6F", L"Ошибка: не удалось правый зазор ППР из файла " + path},
        {L"Ошибка T6F", L"Ошибка: не удалось левый зазор ППР из файла " + nothing},
        {L"Ошибка T6F", L"Ошибка: не удалось правый зазор ППР из файла " + nothing},
    };
    EXPECT_EQ(Boxes(), expected) << boxes.Texts();
    EXPECT_EQ(CountLogged(L"Экспорт файла \"ride-1.csv\" завершен. (всего 2; доб 2)"), 1u);
    // Without either list no file is written.
    EXPECT_FALSE(Exists("out/neither.csv"));
}

// A refused identifier costs only its own file; the next trip in the same run is written as usual.
TEST_F(PprGapExportTest, RideIdentifierThatLeadsOutOfTheFolderIsRefusedForItsFile)
{
    VTrip trip;
    trip.left = {{8, 4.0f}};
    for (const std::wstring id : {L"../x", L"..", L"sub/x"})
    {
        SCOPED_TRACE(WStringToUtf8(id));
        // Without this the box of the previous identifier would still be counted.
        boxes.Clear();
        trip.properties = {{L"RIDE_ID", id}};
        const std::wstring path = Write("trip.t6f", trip);
        trip.properties = {{L"RIDE_ID", L"next"}};
        const std::wstring next = Write("next.t6f", trip);

        Export({path, next});

        ASSERT_EQ(boxes.GetBoxes().size(), 1u) << boxes.Texts();
        EXPECT_EQ(boxes.GetBoxes()[0].caption, L"Ошибка T6F");
        EXPECT_EQ(boxes.GetBoxes()[0].text, L"Ошибка: идентификатор поездки \"" + id +
                                                L"\" не может быть именем файла экспорта, файл пропущен: " + path);
        // "../x" would have ended up here, beside the output folder; "sub/x" would have needed the
        // folder checked next.
        EXPECT_FALSE(Exists("x.csv"));
        EXPECT_FALSE(Exists("out/sub"));
        EXPECT_EQ(Csv("next.csv"), "3000000200;12;2;0;0;4\r\n");
        // Still one entry in later rounds, since next.csv is replaced each time.
        EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder / "out"), {}), 1);
    }
}

// Unlike a faulty trip, a folder that cannot be made ends the whole run, as every file goes to the
// same target. The message names both the folder and the file it was needed for.
TEST_F(PprGapExportTest, FolderThatCannotBeMadeIsNamedAndStopsTheExport)
{
    VTrip trip;
    trip.left = {{8, 4.0f}};
    trip.properties = RIDE;
    const std::wstring first = Write("first.t6f", trip);
    trip.properties = {{L"RIDE_ID", L"second"}};
    const std::wstring second = Write("second.t6f", trip);
    // A plain file stands where a parent folder should be.
    WriteBytes(Path("plain"), "x");
    const std::wstring target = Path("plain") + L"/export/";

    Export({first, second}, target);

    ASSERT_EQ(boxes.GetBoxes().size(), 1u) << boxes.Texts();
    EXPECT_EQ(boxes.GetBoxes()[0].caption, L"Ошибка");
    EXPECT_EQ(boxes.GetBoxes()[0].text,
              L"Ошибка создания папки экспорта " + target + L" для файла " + target + L"ride-1.csv");
    EXPECT_TRUE(boxes.GetBoxes()[0].style & wxICON_ERROR);
    // The second file is not looked at.
    EXPECT_FALSE(Logged(second));
    // Ending early must not leave a progress window open.
    EXPECT_EQ(windows.GetOpenCount(), 0);
}

// None of a, b and c exists beforehand, so creating only the last level would fail.
TEST_F(PprGapExportTest, MissingFolderIsMadeWithItsParents)
{
    VTrip trip;
    trip.left = {{8, 4.0f}};
    trip.properties = RIDE;
    Export({Write("trip.t6f", trip)}, Path("a/b/c") + L"/");
    EXPECT_EQ(ReadBytes(Path("a/b/c/ride-1.csv")), "3000000200;12;2;0;0;4\r\n");
    EXPECT_TRUE(boxes.GetBoxes().empty()) << boxes.Texts();
}

// 12.9996 m rounds up to 13 m and 0 mm. The next frame, at 13.2496 m, rounds to 250 mm without a
// carry. The system coordinates stay 0 and 25 above their base because they follow the frame
// number, not the start of the trip.
TEST_F(PprGapExportTest, MillimetresThatRoundToAWholeMetreCarryIntoTheMetres)
{
    VTrip trip;
    // Frame 0 at 12.9996 m of km 12, frame 1 at 13.2496 m.
    trip.start = TRIP_START + 12.9996;
    trip.left = {{0, 4.0f}, {1, 6.0f}};
    trip.properties = RIDE;
    Export({Write("trip.t6f", trip)});
    EXPECT_EQ(Csv("ride-1.csv"), "3000000000;12;13;0;0;4\r\n3000000025;12;13;250;0;6\r\n");
}

// The setting is checked before any window is created, so the user gets one box and no progress
// window.
TEST_F(PprGapExportTest, EmptyFolderSettingWritesNothing)
{
    VTrip trip;
    trip.left = {{8, 4.0f}};
    trip.properties = RIDE;
    Export({Write("trip.t6f", trip)}, L"");
    ASSERT_EQ(boxes.GetBoxes().size(), 1u);
    EXPECT_EQ(boxes.GetBoxes()[0].text, L"Не задана папка экспорта зазоров ППР (RA_EXPORT_ZAZPPR_FOLDER)");
    EXPECT_TRUE(windows.GetWindows().empty());
}

// The folder standing at the path of the CSV makes creating the file fail even though the output
// folder itself is fine. As with a folder that cannot be made, the run ends and the second trip is
// not exported.
TEST_F(PprGapExportTest, FileThatCannotBeWrittenIsNamedAndStopsTheExport)
{
    VTrip trip;
    trip.left = {{8, 4.0f}};
    trip.properties = RIDE;
    const std::wstring first = Write("first.t6f", trip);
    trip.properties = {{L"RIDE_ID", L"second"}};
    const std::wstring second = Write("second.t6f", trip);
    // A folder stands where the file should be.
    std::filesystem::create_directories(folder / "out" / "ride-1.csv");

    Export({first, second});

    ASSERT_EQ(boxes.GetBoxes().size(), 1u) << boxes.Texts();
    EXPECT_EQ(boxes.GetBoxes()[0].caption, L"Ошибка");
    EXPECT_EQ(boxes.GetBoxes()[0].text, L"Ошибка создания CSV файла " + Out() + L"ride-1.csv");
    EXPECT_EQ(CountLogged(L"Ошибка создания CSV файла " + Out() + L"ride-1.csv"), 1u);
    // The obstacle must survive: the export may not remove what it cannot replace.
    EXPECT_TRUE(std::filesystem::is_directory(folder / "out" / "ride-1.csv"));
    EXPECT_FALSE(Exists("out/second.csv"));
    // Nothing but the folder is left behind.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder / "out"), {}), 1);
}

// The list reaches 10 frames past the trip, so the gap at frame 4000 + 5 = 4005 has no coordinates
// to write. It is logged with its frame and counted as skipped: 2 found, 1 added, 1 skipped.
TEST_F(PprGapExportTest, GapPastTheFramesOfTheTripIsLeftOutAndCounted)
{
    VTrip trip;
    trip.channelFrames = FRAMES + 10;
    trip.left = {{8, 4.0f}, {FRAMES + 5, 6.0f}};
    trip.rightList = false;
    trip.properties = RIDE;
    const std::wstring path = Write("trip.t6f", trip);

    Export({path});

    EXPECT_EQ(Csv("ride-1.csv"), "3000000200;12;2;0;0;4\r\n");
    EXPECT_EQ(CountLogged(L"Зазор ППР за пределами кадров файла: кадр 4005 (" + path + L")"), 1u);
    EXPECT_EQ(CountLogged(L"Экспорт файла \"ride-1.csv\" завершен с ошибками. (всего 2; доб 1; проп 1)"), 1u);
    // The first box is about the right list, which this trip lacks; the closing warning is the
    // second.
    ASSERT_EQ(boxes.GetBoxes().size(), 2u) << boxes.Texts();
    EXPECT_EQ(boxes.GetBoxes()[1].caption, L"Экспорт зазоров завершен с ошибками");
}
