/*
 * Checks the import of a run file into a new trip file, first by calling the import directly and
 * then through the commands of the admin frame. The direct tests write small run files, import
 * them into a separate working folder and read the stored trips back, with a fixed time so that
 * names and dates are known. They also cover name clashes, runs without records, an absent
 * database or way, and failing reads and saves. The frame tests fill in the dialog through a
 * callback and look at the busy window, the message boxes, the log and the file list.
 */
#include "admin/runimports.h"

#include "admin/tests/mainframedatabase.h"
#include "baselib/core/exception.h"
#include "baselib/tests/fixtures/scopedtimezone.h"
#include "calclib/dataset/dataset.h"
#include "calclib/parameters/parametercodes.h"
#include "dblib/connection/database.h"
#include "uilib/importexport/importcarttraildialog.h"
#include "uilib/importexport/runimport.h"
#include "uilib/tests/fixtures/buttonpress.h"
#include "uilib/tests/fixtures/modalguard.h"
#include "uilib/tests/fixtures/runfiles.h"
#include "uilib/trees/directiontree.h"

#include <wx/checkbox.h>
#include <wx/combobox.h>
#include <wx/filepicker.h>

#include <algorithm>
#include <ctime>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace {

// 2026-01-01 00:00:00 UTC; "t85s00" in base 36 (29·36⁵ + 8·36⁴ + 5·36³ + 28·36²), 03:00 in Moscow.
constexpr std::int64_t NEW_YEAR = 1767225600;

// The three records of each format at 10100, 10200 and 10300 m of the fixture way (km 10), with
// the speeds 1, 2 and 3.
std::vector<std::string> RunLines(int command)
{
    // Command 26 gives car lines, 27 trolley lines, and any other number the third format, so a
    // wrong command would not be noticed here.
    std::vector<std::string> lines;
    for (int i = 1; i <= 3; ++i)
    {
        const double coord = 10000 + 100 * i;
        // The second argument of CarLine is one less than the speed that is stored: for i = 2 it
        // gets 1, and the trip test below expects the speed 2.
        if (command == 26)
            lines.push_back(CarLine(coord, i - 1));
        else if (command == 27)
            lines.push_back(TrolleyLine(coord, i));
        else
        {
            VRaLine line;
            line.coord = coord;
            line.speed = i;
            lines.push_back(line.Text());
        }
    }
    return lines;
}

// A complete choice for way 1 of direction 90001, as the dialog would return it. Tests that need
// another way change the copy they receive.
VRunChoice FixtureWayChoice(const std::wstring& runFile, bool invert = false)
{
    VRunChoice choice;
    choice.way.dirCode = L"90001";
    choice.way.wayCode = L"1";
    choice.way.section = FixtureWaySection();
    choice.runFile = runFile;
    choice.invert = invert;
    return choice;
}

// The names in the folder; with an extension, only those of files ending with it.
std::vector<std::string> FolderNames(const std::filesystem::path& folder, const std::string& extension = "")
{
    // The iterator gives entries in no specified order, hence the sort before comparing. Folders
    // are listed like files, which the failed save test relies on. The extension is compared with
    // its dot and in the same letter case.
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder))
        if (extension.empty() || entry.path().extension() == extension)
            names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

// The new trip file as the program reads it afterwards.
struct VStoredRun
{
    // If the file does not open or one of the two parameters does not load, the vectors stay
    // empty, and comparing them with expected values fails without touching unloaded data. The
    // values are copied out of the data set.
    explicit VStoredRun(const std::wstring& path)
    {
        opened = dataSet.Open(VFileName(path), 1);
        if (opened && dataSet.Load(ABS_COORD) && dataSet.Load(SPEED))
        {
            const auto coords = dataSet.GetAbsCoord().GetValues();
            coordinates.assign(coords.begin(), coords.end());
            const auto speed = dataSet.GetParameter(SPEED).GetValues();
            speeds.assign(speed.begin(), speed.end());
        }
    }
    VDataSet dataSet;
    bool opened = false;
    std::vector<double> coordinates;
    std::vector<float> speeds;
};

// Keeps the run files and the working folder apart, so a test can tell where the import writes.
class RunImportsTest : public VTestFolder
{
protected:
    RunImportsTest()
    {
        // Both folders are made in the constructor, before a test body can write a run or import
        // into the working folder.
        std::filesystem::create_directories(folder / "work");
        std::filesystem::create_directories(folder / "runs");
    }

    // Writes the run file and returns its full path, ready to go into a choice.
    std::wstring Run(const std::string& name, const std::vector<std::string>& lines)
    {
        WriteRunFile(folder / "runs" / name, lines);
        return Path("runs/" + name);
    }
    std::wstring Work(const std::string& name) const { return Path("work/" + name); }
    std::vector<std::string> WorkNames() const { return FolderNames(folder / "work"); }

    // The kind is dereferenced without a check and the lookup gives null for unknown commands, so
    // pass 26, 27 or 28. Tests that need another folder, database or kind call ImportRun
    // themselves.
    VRunImportResult Import(int command, const VRunChoice& choice, std::int64_t seconds = NEW_YEAR)
    {
        return ImportRun(*db.GetDatabase(), *FindRunImportKind(command), choice, Path("work"), seconds);
    }

    bool LoggedError(const std::wstring& text) const
    {
        // The log is shared by the whole process. Searching from the first record of this test
        // keeps messages of earlier tests from counting. The text must match in full and have the
        // error level.
        const VLog& log = VLog::Instance();
        for (std::size_t i = firstLogRecord; i < log.GetRecordCount(); ++i)
            if (log.GetRecord(i).GetText() == text && log.GetRecord(i).GetLevel() == LOG_LEVEL_ERROR)
                return true;
        return false;
    }

    // In this POSIX notation the sign is reversed: MSK-3 is three hours ahead of UTC, so midnight
    // UTC is stored as 03:00. Declared before the database, the zone is set before the database is
    // built and lasts until it is destroyed.
    const VScopedTimeZone moscow{"MSK-3"};
    VMeasurementDatabase db;
};

TEST(RunImportKindTest, TheThreeCommandsDifferInPrefixBusyTextAndInversion)
{
    struct VCase
    {
        int command;
        const wchar_t* prefix;
        const wchar_t* busy;
        bool invert;
    };
    // Commands 27 and 28 share a prefix, so their trips compete for the same names; the suffix
    // test below depends on that.
    const VCase cases[] = {
        {26, L"Вагон", L"Загрузка проезда вагона", false},
        {27, L"Тележка", L"Загрузка проезда тележки", false},
        {28, L"Тележка", L"Загрузка проезда тележки (Радиоавионика)", true},
    };
    for (const VCase& c : cases)
    {
        const VRunImportKind* kind = FindRunImportKind(c.command);
        ASSERT_NE(kind, nullptr) << c.command;
        EXPECT_EQ(kind->command, c.command);
        EXPECT_EQ(kind->prefix, c.prefix) << c.command;
        EXPECT_EQ(kind->busyText, c.busy) << c.command;
        EXPECT_EQ(kind->invertChoice, c.invert) << c.command;
        EXPECT_TRUE(kind->read) << c.command;
    }
    // 25 and 29 are the neighbours of the valid range, where an error in a comparison would show.
    for (int other : {0, 25, 29, 45})
        EXPECT_EQ(FindRunImportKind(other), nullptr) << other;
}

TEST(RunTripFileNameTest, PrefixDirectionWayAndTheBase36Seconds)
{
    struct VCase
    {
        const wchar_t* prefix;
        const wchar_t* dir;
        const wchar_t* way;
        std::int64_t seconds;
        const wchar_t* expected;
    };
    // The seconds are written in lower case and without padding: 35 is the single character z,
    // while 36⁶ needs seven.
    const VCase cases[] = {
        {L"Тележка", L"12345", L"1", NEW_YEAR, L"Тележка_12345_1_t85s00.t6f"},
        // 36⁶ and 35.
        {L"Вагон", L"90001", L"2", 2176782336, L"Вагон_90001_2_1000000.t6f"},
        {L"Тележка", L"90001", L"1", 35, L"Тележка_90001_1_z.t6f"},
        // A code that would name another folder stays a part of the name.
        {L"Тележка", L"90001", L"1/2", 35, L"Тележка_90001_1_2_z.t6f"},
        {L"Вагон", L"..\\d:x", L"1", 35, L"Вагон_.._d_x_1_z.t6f"},
    };
    // Slash, backslash and colon each become an underscore, while the dots of the last case stay:
    // without a separator beside them they cannot lead to a parent folder.
    for (const VCase& c : cases)
        EXPECT_EQ(RunTripFileName(c.prefix, c.dir, c.way, c.seconds), c.expected) << WStringToUtf8(c.expected);
}

// Each command makes its trip in the working folder, though the run lies in another one: the
// prefix as car number and data source, the way of the database's a-priori information loaded at
// the import's time, the start at that local time, the records of the run.
TEST_F(RunImportsTest, EachCommandWritesItsTripInTheWorkingFolder)
{
    struct VCase
    {
        int command;
        bool invert;
        const char* name;
        std::vector<float> speeds;
    };
    const VCase cases[] = {
        {26, false, "Вагон_90001_1_t85s00.t6f", {1, 2, 3}},
        {27, false, "Тележка_90001_1_t85s01.t6f", {1, 2, 3}},
        {28, false, "Тележка_90001_1_t85s02.t6f", {1, 2, 3}},
        // Inverted, the last record lies at the first coordinate.
        {28, true, "Тележка_90001_1_t85s03.t6f", {3, 2, 1}},
    };
    // Collects the names made so far. Comparing the whole folder after each import shows that the
    // new file appeared and that nothing else, such as a temporary file, was left beside it.
    std::vector<std::string> names;
    for (std::size_t i = 0; i < std::size(cases); ++i)
    {
        const VCase& c = cases[i];
        SCOPED_TRACE(c.name);
        const std::wstring run = Run("run" + std::to_string(i) + ".csv", RunLines(c.command));
        // Each case is imported one second later, from t85s00 to t85s03. Otherwise the three
        // trolley cases would have the same name and get suffixes.
        const std::int64_t seconds = NEW_YEAR + static_cast<std::int64_t>(i);
        const VRunImportResult result = Import(c.command, FixtureWayChoice(run, c.invert), seconds);
        EXPECT_EQ(result.error, L"");
        EXPECT_EQ(result.file, Work(c.name));
        names.push_back(c.name);
        std::sort(names.begin(), names.end());
        EXPECT_EQ(WorkNames(), names);

        // Reads the file from disk again, so the checks below are about what was saved and not
        // about what the import held in memory.
        const VStoredRun stored(Work(c.name));
        ASSERT_TRUE(stored.opened) << WStringToUtf8(stored.dataSet.GetLastError());
        const std::wstring prefix = c.command == 26 ? L"Вагон" : L"Тележка";
        EXPECT_EQ(stored.dataSet.GetCarNumber(), prefix);
        EXPECT_EQ(stored.dataSet.GetDataSource(), prefix);
        EXPECT_EQ(stored.dataSet.GetDirCode(), L"90001");
        EXPECT_EQ(stored.dataSet.GetWayCode(), L"1");
        EXPECT_EQ(stored.dataSet.GetDirName(), L"Тестовое направление");
        EXPECT_EQ(stored.dataSet.GetPeregon(), L"");
        // The seconds are built by adding one digit, which works for the indexes 0 to 3 used here.
        EXPECT_EQ(stored.dataSet.GetHeader().GetTripDate().ToString(),
                  "2026-01-01 03:00:0" + std::to_string(i));
        // The a-priori information of the database, made at the import's time.
        EXPECT_EQ(stored.dataSet.GetStoredAprinfo().mode.rfind(L"База данных ТОРВ-6", 0), 0u);
        EXPECT_EQ(stored.dataSet.GetStoredAprinfo().dateMakeinfo.ToString(), "2026-01-01 03:00:0" + std::to_string(i));
        EXPECT_EQ(stored.dataSet.GetHeader().GetFrameCount(), 3u);
        // The coordinates are the same for the inverted run too. Inversion reverses the values
        // along them: the speeds 1, 2, 3 become 3, 2, 1.
        EXPECT_EQ(stored.coordinates, (std::vector<double>{10100, 10200, 10300}));
        EXPECT_EQ(stored.speeds, c.speeds);
    }
    // The run folder still holds just the four sources, so nothing was written next to them.
    EXPECT_EQ(FolderNames(folder / "runs"), (std::vector<std::string>{"run0.csv", "run1.csv", "run2.csv", "run3.csv"}));
}

// The time in seconds is the only part of the name that changes: imports of one way within one
// second take the next free suffix and never overwrite another file.
TEST_F(RunImportsTest, ImportsOfOneWayInOneSecondGetSuffixes)
{
    // Two records here and three in the other file, so that the stored length tells later which
    // import a trip came from.
    const std::wstring two = Run("two.csv", {TrolleyLine(10100, 1), TrolleyLine(10200, 2)});
    const std::wstring three = Run("three.csv", RunLines(27));
    const std::string taken = "Тележка_90001_1_t85s00_3.t6f";
    // The file occupies suffix 3 before any import. It is not a valid trip, so a name must count
    // as taken by its existence and not by its content.
    WriteBytes(Work(taken), "not a trip");

    // The order of these calls decides the names. The first takes the plain name, the second
    // shares its prefix and gets _2, and the third has to step over the occupied _3 to _4.
    EXPECT_EQ(Import(27, FixtureWayChoice(two)).file, Work("Тележка_90001_1_t85s00.t6f"));
    EXPECT_EQ(Import(28, FixtureWayChoice(Run("ra.csv", RunLines(28)))).file, Work("Тележка_90001_1_t85s00_2.t6f"));
    EXPECT_EQ(Import(27, FixtureWayChoice(three)).file, Work("Тележка_90001_1_t85s00_4.t6f"));
    // Another prefix, and another second, start without a suffix.
    EXPECT_EQ(Import(26, FixtureWayChoice(Run("car.csv", RunLines(26)))).file, Work("Вагон_90001_1_t85s00.t6f"));
    EXPECT_EQ(Import(27, FixtureWayChoice(two), NEW_YEAR + 1).file, Work("Тележка_90001_1_t85s01.t6f"));

    // Sorted by bytes: В comes before Т, and the dot of the plain name before the underscore of a
    // suffix.
    EXPECT_EQ(WorkNames(), (std::vector<std::string>{"Вагон_90001_1_t85s00.t6f", "Тележка_90001_1_t85s00.t6f",
                                                     "Тележка_90001_1_t85s00_2.t6f", taken,
                                                     "Тележка_90001_1_t85s00_4.t6f", "Тележка_90001_1_t85s01.t6f"}));
    // Two coordinates mean that the first trip was not replaced by the later import with three.
    EXPECT_EQ(VStoredRun(Work("Тележка_90001_1_t85s00.t6f")).coordinates, (std::vector<double>{10100, 10200}));
    EXPECT_EQ(VStoredRun(Work("Тележка_90001_1_t85s00_4.t6f")).coordinates,
              (std::vector<double>{10100, 10200, 10300}));
    EXPECT_EQ(ReadBytes(Work(taken)), "not a trip");
}

TEST_F(RunImportsTest, ARunWithoutAUsableRecordLeavesNoTrip)
{
    struct VCase
    {
        const char* what;
        std::vector<std::string> lines;
    };
    // An empty list still leaves the header in the file. In the second case the first character of
    // two otherwise valid lines is replaced by x, which spoils their coordinate.
    const VCase cases[] = {
        {"header only", {}},
        // Too few fields for any format; a coordinate that is no number.
        {"no line converts", {"1;2;3", "a b c", TrolleyLine(10100).replace(0, 1, "x"), CarLine(10100, 0).replace(0, 1, "x")}},
    };
    for (const VCase& c : cases)
        for (int command : {26, 27, 28})
        {
            SCOPED_TRACE(std::string(c.what) + ", command " + std::to_string(command));
            // The same file is written anew in each round, in all six combinations of contents and
            // command.
            const std::wstring run = Run("empty.csv", c.lines);
            const VRunImportResult result = Import(command, FixtureWayChoice(run));
            // No suffix is expected in any round, because the round before must have left the
            // working folder empty.
            const std::wstring trip =
                Work(command == 26 ? "Вагон_90001_1_t85s00.t6f" : "Тележка_90001_1_t85s00.t6f");
            const std::wstring expected =
                L"В файле " + run + L" нет ни одной пригодной записи проезда; файл " + trip + L" не создан";
            // The message names both the run and the trip that was not kept. It is returned to the
            // caller and also written to the log.
            EXPECT_EQ(result.error, expected);
            EXPECT_EQ(result.file, L"");
            EXPECT_TRUE(LoggedError(expected));
            EXPECT_TRUE(WorkNames().empty());
        }

    // A file that cannot be opened has a message of its own, so a wrong path is not mistaken for a
    // run without usable records.
    const std::wstring missing = Path("runs/missing.csv");
    const VRunImportResult result = Import(27, FixtureWayChoice(missing));
    EXPECT_EQ(result.error, L"Не удалось открыть файл проезда " + missing);
    EXPECT_EQ(result.file, L"");
    EXPECT_TRUE(WorkNames().empty());
}

// Without the a-priori information the status text goes to the log at the error level and no
// file is made.
TEST_F(RunImportsTest, AnAprinfoThatDoesNotLoadCreatesNothing)
{
    const std::wstring run = Run("run.csv", RunLines(27));
    // A database object that was never connected; the import has to notice this before it creates
    // a file.
    VIBDatabase unconnected;
    const VRunImportResult offline =
        ImportRun(unconnected, *FindRunImportKind(27), FixtureWayChoice(run), Path("work"), NEW_YEAR);
    EXPECT_EQ(offline.file, L"");
    // The error is empty here, unlike in the other failures: the reason stands in the log alone. A
    // caller therefore must not take an empty error for success, but look at the file name too.
    EXPECT_EQ(offline.error, L"");
    EXPECT_TRUE(LoggedError(L"Отсутствует соединение с БД"));

    // The direction and section stay valid and just the way code changes to 7, which the fixture
    // database does not have.
    VRunChoice unknown = FixtureWayChoice(run);
    unknown.way.wayCode = L"7";
    const VRunImportResult noWay = Import(27, unknown);
    EXPECT_EQ(noWay.file, L"");
    EXPECT_EQ(noWay.error, L"");
    EXPECT_TRUE(LoggedError(L"Направление/путь отсутствуют в базе"));
    EXPECT_TRUE(WorkNames().empty());
}

TEST_F(RunImportsTest, AWorkingFolderThatCannotTakeTheFileIsNamed)
{
    // A folder that does not exist. The import must not create it, which the last check confirms.
    const std::wstring gone = Path("gone");
    const VRunImportResult result = ImportRun(*db.GetDatabase(), *FindRunImportKind(26),
                                              FixtureWayChoice(Run("run.csv", RunLines(26))), gone, NEW_YEAR);
    // The full path stands in the message, so the user can see which folder refused the file.
    EXPECT_EQ(result.error, L"Не удалось создать файл (" + gone + L"/Вагон_90001_1_t85s00.t6f)");
    EXPECT_EQ(result.file, L"");
    EXPECT_FALSE(std::filesystem::exists(folder / "gone"));
}

// A save that fails is reported and leaves nothing of the import; what stands at the name
// (here a folder that took the place of the created file) is not removed.
TEST_F(RunImportsTest, ASaveThatFailsIsReportedAndLeavesNoFile)
{
    // A copy of the kind, so replacing its reader does not affect the one that other tests look
    // up.
    VRunImportKind kind = *FindRunImportKind(26);
    // Runs the real import, so that there are records to save, and then puts a folder where the
    // created file was. The save that follows cannot write to that name and has to fail.
    kind.read = [](const std::wstring& path, const VAprinfo& aprinfo, VDataSet& dataSet, bool)
    {
        const std::size_t records = ImportCarRun(path, aprinfo, dataSet);
        const std::filesystem::path trip = ToFsPath(dataSet.GetFileName().GetPath());
        std::filesystem::remove(trip);
        std::filesystem::create_directory(trip);
        return records;
    };
    const VRunImportResult result =
        ImportRun(*db.GetDatabase(), kind, FixtureWayChoice(Run("run.csv", RunLines(26))), Path("work"), NEW_YEAR);
    const std::wstring trip = Work("Вагон_90001_1_t85s00.t6f");
    EXPECT_EQ(result.file, L"");
    // A position of 0 from rfind with start 0 means that the text begins with this. What follows
    // the line break is the detail of the failure and is not compared.
    EXPECT_EQ(result.error.rfind(L"Не удалось сохранить файл " + trip + L"\n", 0), 0u) << WStringToUtf8(result.error);
    // The remaining entry is the folder placed by the reader. Its presence shows that cleaning up
    // does not delete something the import did not make.
    EXPECT_EQ(WorkNames(), std::vector<std::string>{"Вагон_90001_1_t85s00.t6f"});
    EXPECT_TRUE(std::filesystem::is_directory(ToFsPath(trip)));
}

// A reader that throws leaves no file behind either.
TEST_F(RunImportsTest, AReaderThatThrowsLeavesNoFile)
{
    // Again a copy with its reader replaced.
    VRunImportKind kind = *FindRunImportKind(27);
    kind.read = [](const std::wstring&, const VAprinfo&, VDataSet&, bool) -> std::size_t
    { throw VSimpleException(L"Сбой чтения", L""); };
    // The exception reaches the caller of ImportRun. The trip file must be gone by then, since
    // nobody receives its name.
    EXPECT_THROW(
        ImportRun(*db.GetDatabase(), kind, FixtureWayChoice(Run("run.csv", RunLines(27))), Path("work"), NEW_YEAR),
        VSimpleException);
    EXPECT_TRUE(WorkNames().empty());
}

// The commands in the frame: the dialog over the way of the direction tree, driven as a user
// drives it, the busy window, and the working folder read again.
class AdminFrameRunImportTest : public VAdminFrameDatabaseTest
{
protected:
    // What the dialog showed when it opened, before the test changed anything in it.
    struct VDialogSeen
    {
        bool invertShown = false;
        std::wstring direction;
        std::wstring way;
    };

    // A skip or a fatal failure in the base set-up returns just from that function, so it has to
    // be checked here before the folder is used.
    void SetUp() override
    {
        VAdminFrameDatabaseTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        std::filesystem::create_directories(folder / "runs");
    }

    VAdminFrameSetup RunSetup()
    {
        VAdminFrameSetup setup = DatabaseSetup();
        // The callback reads the fixture's fields when the dialog opens, not when the frame is
        // built. A test can therefore change the button, the run file or the way between two
        // commands.
        setup.showRunImport = [this](VImportCartTrailDialog& dialog)
        {
            return RunModalSteps(dialog, {[this, &dialog] {
                ASSERT_TRUE(WaitForPainted(dialog));
                // Recorded first, because the steps below change the way and the inversion.
                seen.push_back({dialog.GetInvertBox() != nullptr, dialog.GetDirectionBox()->GetValue().ToStdWstring(),
                                dialog.GetWayBox()->GetValue().ToStdWstring()});
                // Taken once, for the first dialog, and before the run path is filled in. The path
                // lies in the test folder and would make the picture differ from run to run.
                if (!picture)
                    picture = GrabPainted(dialog);
                // Clearing the selection imitates a user who continues without a way.
                if (!chooseWay)
                    dialog.GetWayBox()->SetSelection(wxNOT_FOUND);
                dialog.GetFilePicker()->SetPath(runFile);
                // The box is null for commands 26 and 27, so invert may be set just for command
                // 28.
                if (invert)
                    dialog.GetInvertBox()->SetValue(true);
                // Pressing the button ends the dialog, so it has to be the last step.
                Press(dialog, button);
            }});
        };
        return setup;
    }

    // Selects the first way of the fixture direction in the direction tree.
    void SelectFixtureWay()
    {
        // Walks from the group to the direction to its first way. A failed assertion leaves this
        // helper but not the test that called it.
        VDirectionTree& tree = *frame->GetDirectionTree();
        const wxTreeItemId group = FindChildByText(tree, tree.GetRootItem(), L"Главные пути");
        ASSERT_TRUE(group.IsOk());
        tree.Expand(group);
        wxTreeItemIdValue cookie;
        // The direction is found by the start of its text, the code 90001, so the name after it
        // does not matter. If none matches, the loop ends on an invalid item and the next
        // assertion reports it.
        wxTreeItemId direction = tree.GetFirstChild(group, cookie);
        while (direction.IsOk() && tree.GetItemText(direction).ToStdWstring().rfind(L"90001", 0) != 0)
            direction = tree.GetNextChild(group, cookie);
        ASSERT_TRUE(direction.IsOk());
        tree.Expand(direction);
        const wxTreeItemId way = tree.GetFirstChild(direction, cookie);
        ASSERT_TRUE(way.IsOk());
        tree.SelectItem(way);
        // Checks the selection as the tree reports it, since this is what the dialog is to start
        // from.
        ASSERT_EQ(tree.GetWaySelection().Count(), 1u);
        ASSERT_EQ(tree.GetWaySelection().At(0).dirCode, L"90001");
    }

    // Writes to the same path for each command and replaces the lines, so call it right before the
    // command with the same number.
    std::wstring RunFile(int command)
    {
        WriteRunFile(folder / "runs" / "run.csv", RunLines(command));
        return Path("runs/run.csv");
    }

    // Takes the names from the list on screen, not from the folder, so a trip is found here only
    // after the frame has read the folder again. Other trips are left out by the direction and way
    // in the name.
    std::vector<std::wstring> NewTrips() const
    {
        std::vector<std::wstring> found;
        for (const std::wstring& name : ShownNames(*frame->GetFileList()))
            if (name.find(L"_90001_1_") != std::wstring::npos)
                found.push_back(name);
        return found;
    }

    // One entry for each dialog shown, so its size also tells whether a command opened a dialog at
    // all.
    std::vector<VDialogSeen> seen;
    std::optional<VTestPicture> picture;
    std::wstring runFile;
    int button = VImportCartTrailDialog::ID_CONTINUE;
    bool chooseWay = true;
    bool invert = false;
};

// The Радиоавионика command from a way selected in the tree: its dialog starts on that way and
// offers the inversion; the new file is listed after the command.
TEST_F(AdminFrameRunImportTest, TheRadioavionikaRunStartsOnTheTreesWayAndIsListed)
{
    OpenFrame(RunSetup());
    SelectFixtureWay();
    runFile = RunFile(28);
    invert = true;
    // The frame uses the current time, which the test cannot set. The two readings around the
    // command give the limits for the seconds in the file name.
    const std::int64_t before = std::time(nullptr);
    Command(28);
    const std::int64_t after = std::time(nullptr);

    ASSERT_EQ(seen.size(), 1u);
    EXPECT_TRUE(seen[0].invertShown);
    EXPECT_EQ(seen[0].direction, L"90001");
    EXPECT_EQ(seen[0].way, L"1: 10 км 1 м - 15 км 500 м");
    ASSERT_TRUE(picture.has_value());
    EXPECT_TRUE(MatchesGolden(*picture, AdminGolden("runimportdialog.png"), TEXT_PICTURE));
    // Looked up by title, because the frame may have opened other progress windows before.
    const auto busy = std::find_if(windows.GetWindows().begin(), windows.GetWindows().end(),
                                   [](const VRecordingWindows::VWindow& window)
                                   { return window.title == L"Загрузка проезда тележки (Радиоавионика)"; });
    ASSERT_NE(busy, windows.GetWindows().end());
    // The busy window has no progress levels and no cancel button, and none may remain open after
    // the command.
    EXPECT_EQ(busy->levels, 0u);
    EXPECT_FALSE(busy->allowCancel);
    EXPECT_EQ(windows.GetOpenCount(), 0);
    EXPECT_TRUE(boxes.GetBoxes().empty()) << boxes.Texts();

    const std::vector<std::wstring> trips = NewTrips();
    ASSERT_EQ(trips.size(), 1u);
    const std::wstring prefix = L"Тележка_90001_1_";
    ASSERT_EQ(trips[0].rfind(prefix, 0), 0u);
    ASSERT_EQ(trips[0].substr(trips[0].size() - 4), L".t6f");
    // Takes what lies between the 16 characters of the prefix and the 4 of the extension and reads
    // it in base 36: t85s00 would give 1767225600.
    const std::int64_t seconds =
        std::stoll(WStringToUtf8(trips[0].substr(prefix.size(), trips[0].size() - prefix.size() - 4)), nullptr, 36);
    EXPECT_GE(seconds, before);
    EXPECT_LE(seconds, after);
    const VStoredRun stored(Trips() + L"/" + trips[0]);
    // The run was written with the speeds 1, 2, 3, so the reversed order proves that the tick in
    // the dialog reached the import.
    EXPECT_EQ(stored.speeds, (std::vector<float>{3, 2, 1}));
}

// The two МИРАЛЕКС commands never offer the inversion; without a way in the tree the dialog starts
// on the first direction it lists.
TEST_F(AdminFrameRunImportTest, TheCarAndTrolleyRunsOfferNoInversion)
{
    OpenFrame(RunSetup());
    // Nothing is selected in the tree before these commands, unlike in the test above.
    for (int command : {26, 27})
    {
        SCOPED_TRACE(command);
        runFile = RunFile(command);
        Command(command);
        ASSERT_EQ(seen.size(), 1u);
        EXPECT_FALSE(seen[0].invertShown);
        EXPECT_EQ(seen[0].direction, L"90001");
        // Emptied so that the next round can again expect exactly one dialog.
        seen.clear();
    }
    std::vector<std::wstring> trips = NewTrips();
    ASSERT_EQ(trips.size(), 2u);
    // The order in the list does not matter here. After sorting, Вагон stands before Тележка.
    std::sort(trips.begin(), trips.end());
    EXPECT_EQ(trips[0].rfind(L"Вагон_90001_1_", 0), 0u);
    EXPECT_EQ(trips[1].rfind(L"Тележка_90001_1_", 0), 0u);
    EXPECT_EQ(VStoredRun(Trips() + L"/" + trips[0]).dataSet.GetCarNumber(), L"Вагон");
    EXPECT_EQ(VStoredRun(Trips() + L"/" + trips[1]).dataSet.GetCarNumber(), L"Тележка");
}

TEST_F(AdminFrameRunImportTest, CancelOrNoWayDoesNothing)
{
    OpenFrame(RunSetup());
    runFile = RunFile(27);
    // The list before the commands, to be compared with the list after them.
    const std::vector<std::wstring> listed = ShownNames(*frame->GetFileList());
    // The first command is cancelled, the second is continued without a way. Both open the dialog,
    // hence two entries in seen, and neither may start an import.
    button = VImportCartTrailDialog::ID_CANCEL;
    Command(27);
    button = VImportCartTrailDialog::ID_CONTINUE;
    chooseWay = false;
    Command(27);
    EXPECT_EQ(seen.size(), 2u);
    // No busy window with this title means that the import was not even begun, not merely that it
    // failed.
    EXPECT_EQ(std::count_if(windows.GetWindows().begin(), windows.GetWindows().end(),
                            [](const VRecordingWindows::VWindow& window)
                            { return window.title == L"Загрузка проезда тележки"; }),
              0);
    EXPECT_EQ(FolderNames(folder / "trips", ".t6f"), std::vector<std::string>{});
    EXPECT_EQ(ShownNames(*frame->GetFileList()), listed);
    EXPECT_TRUE(boxes.GetBoxes().empty()) << boxes.Texts();
}

// A run that gives no record: the box names the run file, no trip is left and the list shows none.
TEST_F(AdminFrameRunImportTest, ARunWithoutRecordsIsReportedInABox)
{
    OpenFrame(RunSetup());
    // The file has a line, but none of its fields is a number, so no record comes out of it.
    WriteRunFile(folder / "runs" / "empty.csv", {"a;b;c"});
    runFile = Path("runs/empty.csv");
    Command(26);
    ASSERT_EQ(boxes.GetBoxes().size(), 1u);
    EXPECT_EQ(boxes.GetBoxes()[0].caption, L"Ошибка");
    // Just the beginning is compared: the rest names the trip, and that name holds the current
    // seconds, which the test does not know.
    EXPECT_EQ(boxes.GetBoxes()[0].text.rfind(L"В файле " + runFile + L" нет ни одной пригодной записи проезда", 0), 0u)
        << boxes.Texts();
    EXPECT_EQ(FolderNames(folder / "trips", ".t6f"), std::vector<std::string>{});
    EXPECT_TRUE(NewTrips().empty());
}

// Without a connection there are no ways to offer: the log says so, no dialog opens, and the
// folder is read again all the same.
TEST_F(AdminFrameRunImportTest, WithoutAConnectionTheLogSaysSoAndTheFolderIsReadAgain)
{
    OpenFrame(RunSetup());
    // The frame is opened with a connection and loses it afterwards, so the command itself has to
    // notice that it is gone.
    frame->GetDatabase()->Disconnect();
    // Written after the frame has filled its list, so the name can appear there just by reading
    // the folder again.
    WriteMainTrip("later.t6f", 3);
    // Skips what opening the frame has logged, so the message found below belongs to the command.
    const std::size_t firstRecord = VLog::Instance().GetRecordCount();
    Command(27);
    EXPECT_TRUE(seen.empty());
    bool logged = false;
    for (std::size_t i = firstRecord; i < VLog::Instance().GetRecordCount(); ++i)
    {
        const VLogRecord record = VLog::Instance().GetRecord(i);
        // Keeps the result once it is true; records after the matching one must not reset it.
        logged = logged || (record.GetText() == L"Отсутствует соединение с БД" && record.GetLevel() == LOG_LEVEL_ERROR);
    }
    EXPECT_TRUE(logged);
    const std::vector<std::wstring> listed = ShownNames(*frame->GetFileList());
    EXPECT_NE(std::find(listed.begin(), listed.end(), L"later.t6f"), listed.end());
    // The added trip is the single one in the folder, so the command made no file of its own.
    EXPECT_EQ(FolderNames(folder / "trips", ".t6f"), std::vector<std::string>{"later.t6f"});
}

} // namespace
