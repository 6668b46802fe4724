/*
 * Runs the station-way and main-way exports against a temporary folder and compares what they
 * leave there, byte for byte or cell by cell. Two fixtures prepare a trip with its a-priori data,
 * an existing target folder and a fake folder dialog that answers with that folder; a test then
 * changes options, coordinates or files and calls Execute. The result is read back through
 * FolderContents, ReadArchive, PackageLines and Cells, so a check on a table's content also checks
 * its line ends. The station tests look mostly at the package and its failures, the main-way tests
 * at the lines of each table.
 */
#include "grlib/actions/exportwayactions.h"

#include "baselib/tests/fixtures/filebytes.h"
#include "calclib/aprinfo/aprinfo.h"
#include "calclib/aprinfo/kmrecord.h"
#include "calclib/tests/fixtures/progressrecorder.h"
#include "calclib/tests/fixtures/situationfixture.h"
#include "dblib/connection/database.h"
#include "grlib/tests/fixtures/dialogfakes.h"
#include "grlib/tests/providers/curvestrip.h"
#include "grlib/tests/providers/stationtrip.h"

#include <gtest/gtest.h>
#include <zip.h>

#include <filesystem>
#include <fstream>
#include <iomanip>
#include <locale>
#include <map>
#include <memory>
#include <set>
#include <sstream>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

namespace
{

namespace fs = std::filesystem;

// The headers are compared with a table's first line after its CR LF has been cut off, so they
// carry no line end. Their columns are also the indexes used with Cells: in the objects table 0 is
// the coordinate and 7 the name.
const char* const PROFILE_HEADER = "Координата, Км, М, Профиль";
const char* const CURVES_HEADER = "Координата, Км, М, Угол поворота, Радиус, Возвышение, Сторона";
const char* const OBJECTS_HEADER = "Координата, Км, М, Длина, Профиль, Тип, Сторона, Название";
const char* const COORDINATES_HEADER = "Координата, Км, М, Пикет";

// The lines of a package file, each of which must end in CR LF.
std::vector<std::string> PackageLines(const std::string& bytes)
{
    // Broken line ends are recorded with EXPECT, because ASSERT cannot be used in a function that
    // returns a value. "a\r\nb\r\n" gives {"a", "b"}, and an empty file gives no lines at all, so
    // an index into the result needs at least the header to be there.
    std::vector<std::string> lines;
    std::size_t from = 0;
    while (from < bytes.size())
    {
        const std::size_t end = bytes.find('\n', from);
        EXPECT_NE(end, std::string::npos) << "the last line has no line end";
        // Without this stop, npos + 1 would wrap round to 0 and the loop would begin again at the
        // first line for ever.
        if (end == std::string::npos)
            break;
        EXPECT_TRUE(end > from && bytes[end - 1] == '\r') << "line without CR: " << bytes.substr(from, end - from);
        // The CR is cut only where there is one, so a line ending in a bare LF fails the check
        // above but still comes back with its whole text.
        lines.push_back(bytes.substr(from, end - from - (end > from && bytes[end - 1] == '\r' ? 1 : 0)));
        from = end + 1;
    }
    return lines;
}

// The cells of a line split at ", ".
std::vector<std::string> Cells(const std::string& line)
{
    // A line with n separators gives n + 1 cells: "50.25, 0, 950.15, 123" gives four, and an empty
    // line gives one empty cell. A comma without a space after it does not split.
    std::vector<std::string> cells;
    std::size_t from = 0;
    for (std::size_t at; (at = line.find(", ", from)) != std::string::npos; from = at + 2)
        cells.push_back(line.substr(from, at - from));
    cells.push_back(line.substr(from));
    return cells;
}

// The entries of an archive in their order, read with libzip.
std::vector<std::pair<std::string, std::string>> ReadArchive(const fs::path& path)
{
    std::vector<std::pair<std::string, std::string>> entries;
    int error = 0;
    // ZIP_CHECKCONS makes libzip compare the archive's headers with one another, so an
    // inconsistent archive fails here instead of being read as far as it goes.
    zip_t* archive = zip_open(path.string().c_str(), ZIP_RDONLY | ZIP_CHECKCONS, &error);
    EXPECT_NE(archive, nullptr) << path << " libzip error " << error;
    // The caller gets an empty list, which then fails its comparison of names, so the loop below
    // never runs on a null archive.
    if (!archive)
        return entries;
    for (zip_int64_t i = 0; i < zip_get_num_entries(archive, 0); ++i)
    {
        zip_stat_t stat;
        zip_stat_index(archive, i, 0, &stat);
        // The buffer has the uncompressed size that the archive states for the entry, and the read
        // below must fill it exactly; a short read is a failure.
        std::string bytes(stat.size, '\0');
        zip_file_t* file = zip_fopen_index(archive, i, 0);
        EXPECT_NE(file, nullptr);
        if (file)
        {
            EXPECT_EQ(zip_fread(file, bytes.data(), bytes.size()), static_cast<zip_int64_t>(bytes.size()));
            zip_fclose(file);
        }
        // The raw flag returns the name's bytes as they are stored, without libzip guessing an
        // encoding and converting them.
        entries.emplace_back(zip_get_name(archive, i, ZIP_FL_ENC_RAW), bytes);
    }
    // The archive was only read, so it is discarded, which frees it without trying to write
    // anything back.
    zip_discard(archive);
    return entries;
}

std::vector<std::string> Names(const std::vector<std::pair<std::string, std::string>>& entries)
{
    // The order of the entries is kept, so comparing with a vector also checks the order in which
    // the tables lie in the archive.
    std::vector<std::string> names;
    for (const auto& entry : entries)
        names.push_back(entry.first);
    return names;
}

std::set<std::string> FolderContents(const fs::path& folder)
{
    // Directory iteration has no defined order, hence the set. Subfolders are listed by name like
    // files but not entered, so a stray file or folder makes a comparison fail.
    std::set<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder))
        names.insert(entry.path().filename().string());
    return names;
}

// The export of a station trip of the fixture park: so_objects.r6f over 0 to
// 2099.75, its a-priori information that of way 1 of park "Парк Б" read from
// the database.
class ExportStationWayTest : public VStationTripTest
{
protected:
    // The order matters: the a-priori information goes into the opened trip's data set and is read
    // through the database connection, so both must be there first. The target folder is made
    // before any test puts old files into it.
    void SetUp() override
    {
        OpenStationTrip("so_objects.r6f");
        ConnectShared();
        LoadStationAprinfo(L"Узловая");
        fs::create_directories(target);
        dialog->answer = target.wstring();
    }

    void LoadStationAprinfo(const std::wstring& stationName)
    {
        // A failed ASSERT leaves only this method, not the test that called it. Only the station
        // name varies between calls, and with it the first part of the expected archive name.
        ASSERT_TRUE(dataSet->GetAprinfo().LoadStationWayFromDB(*database, stationName, L"123", L"Парк Б", L"1",
                                                               L"so_objects.r6f"));
    }

    VExportStationWayAction Action(std::shared_ptr<VAUIProgressDialog> progress = nullptr)
    {
        // Each call builds a fresh action over the same data set and dialog, so a test can export
        // several times and change options or files in between.
        return VExportStationWayAction(database, transaction, dataSet, dialog, std::move(progress),
                                       L"Экспорт данных для ОРТЕК НС", PROFILE);
    }

    // This is only a path, built from the base fixture's folder; the directory itself comes into
    // being in SetUp.
    fs::path target = folder / "ortek";
    std::shared_ptr<VFakeSelectDirDialog> dialog = std::make_shared<VFakeSelectDirDialog>();
};

TEST_F(ExportStationWayTest, OneArchiveOfTheFourTablesReplacesTheOldOneAndTheLooseFiles)
{
    // Three kinds of old content: a file the export has no part in, which must survive; a loose
    // table of an earlier export, which must go; and a file under the archive's own name that is
    // no archive, which must be replaced.
    WriteBytes(target / "notes.txt", "чужой файл");
    WriteBytes(target / "profile.csv", "старый профиль");
    WriteBytes(target / "Узловая-Парк Б-1.zip", "не архив");
    Action().Execute();

    EXPECT_EQ(FolderContents(target), (std::set<std::string>{"notes.txt", "Узловая-Парк Б-1.zip"}));
    EXPECT_EQ(ReadBytes(target / "notes.txt"), "чужой файл");
    const auto entries = ReadArchive(target / "Узловая-Парк Б-1.zip");
    ASSERT_EQ(Names(entries),
              (std::vector<std::string>{"profile.csv", "curves.csv", "objects.csv", "coordinates.csv"}));
    // These stand in the order of the entries checked above, because the loop pairs them by index.
    const char* const headers[] = {PROFILE_HEADER, CURVES_HEADER, OBJECTS_HEADER, COORDINATES_HEADER};
    for (std::size_t i = 0; i < entries.size(); ++i)
    {
        const std::vector<std::string> lines = PackageLines(entries[i].second);
        ASSERT_FALSE(lines.empty()) << entries[i].first;
        EXPECT_EQ(lines[0], headers[i]) << entries[i].first;
    }
    // The way's objects between its start and end points, in the package's line
    // ends.
    const std::vector<std::string> objects = PackageLines(entries[2].second);
    // Six lines are the header and five objects, so indexes 1 and 5 are the first and the last
    // object.
    ASSERT_EQ(objects.size(), 6u);
    EXPECT_EQ(Cells(objects[1])[7], "Светофор Н1");
    EXPECT_EQ(Cells(objects[5])[7], "Стр 1");
}

TEST_F(ExportStationWayTest, TheArchiveNameStaysAFileNameOfTheChosenFolder)
{
    // Each of / : * ? " < > | becomes one underscore, while dots and spaces stay. In the last case
    // the five characters after c give five underscores.
    const struct
    {
        const wchar_t* station;
        const char* archive;
    } cases[] = {
        {L"Сортировочная", "Сортировочная-Парк Б-1.zip"},
        {L"Узел 1/2", "Узел 1_2-Парк Б-1.zip"},
        {L"../вверх", ".._вверх-Парк Б-1.zip"},
        {L"a:b*c?\"<>|", "a_b_c_____-Парк Б-1.zip"},
    };
    for (const auto& c : cases)
    {
        // The folder is emptied for each case, because the check expects exactly one name in it
        // and the archive of the case before has another.
        fs::remove_all(target);
        fs::create_directories(target);
        LoadStationAprinfo(c.station);
        Action().Execute();
        EXPECT_EQ(FolderContents(target), std::set<std::string>{c.archive}) << c.archive;
        // With its slash kept, "../вверх" would lead out of the target into the folder above it,
        // so that folder is looked at too.
        EXPECT_EQ(FolderContents(folder.GetPath()).count("вверх-Парк Б-1.zip"), 0u);
    }
}

TEST_F(ExportStationWayTest, AMainWayExportWithStationObjectsNamesItsArchiveAsAStationWays)
{
    // The last argument, true, asks for the station's objects. The package is then named from
    // station, park and way and has the same six object lines as the station export, yet it keeps
    // the main way's fifth entry, comment.txt.
    VExportMainWayAction(database, transaction, dataSet, dialog, nullptr, L"", PROFILE, true).Execute();
    EXPECT_EQ(FolderContents(target), std::set<std::string>{"Узловая-Парк Б-1.zip"});
    const auto entries = ReadArchive(target / "Узловая-Парк Б-1.zip");
    ASSERT_EQ(Names(entries),
              (std::vector<std::string>{"profile.csv", "curves.csv", "objects.csv", "coordinates.csv", "comment.txt"}));
    EXPECT_EQ(PackageLines(entries[2].second).size(), 6u);
}

TEST_F(ExportStationWayTest, WithoutArchivingTheFilesStayAndOldOnesAreOverwritten)
{
    // The option is held by a named local so that it lasts over the whole export; an unnamed
    // temporary would be gone before Execute.
    const VScopedCalcOption loose(L"ZIP_EXPORTED_STATION_WAY", L"Нет");
    // The old content has two lines and the new only the header. Comparing the whole file below
    // therefore shows that it was replaced, neither appended to nor left with a tail of old bytes.
    WriteBytes(target / "curves.csv", "старые кривые\r\nещё строка\r\n");
    Action().Execute();
    EXPECT_EQ(FolderContents(target),
              (std::set<std::string>{"profile.csv", "curves.csv", "objects.csv", "coordinates.csv"}));
    EXPECT_EQ(ReadBytes(target / "curves.csv"), std::string(CURVES_HEADER) + "\r\n");
    // No byte-order mark.
    EXPECT_EQ(ReadBytes(target / "profile.csv").rfind(PROFILE_HEADER, 0), 0u);
}

TEST_F(ExportStationWayTest, ATripRunningAgainstTheCoordinatesHasItsObjectsToo)
{
    const VScopedCalcOption loose(L"ZIP_EXPORTED_STATION_WAY", L"Нет");
    auto& coordinates = dataSet->GetAbsCoord();
    // The coordinates are turned round in place, a quarter of a metre per frame: five frames would
    // get 1, 0.75, 0.5, 0.25 and 0. The object count must stay at six lines although the first
    // frame now has the highest coordinate.
    const std::size_t count = coordinates.GetCount();
    for (std::size_t i = 0; i < count; ++i)
        coordinates.GetItem(i) = (count - 1 - i) * 0.25;
    Action().Execute();
    const std::vector<std::string> objects = PackageLines(ReadBytes(target / "objects.csv"));
    ASSERT_EQ(objects.size(), 6u);
    EXPECT_EQ(Cells(objects[1])[0], "200.00");
}

TEST_F(ExportStationWayTest, ProgressCountsTheLoadedProfileAndTheExportIsTheSameWithout)
{
    const struct
    {
        const wchar_t* zipped;
        // The range expected is the number of frames plus these steps. They are one fewer than the
        // messages: with archiving five messages and 4 steps, without it four messages and 3
        // steps.
        int steps;
        std::vector<std::wstring> messages;
    } cases[] = {
        {L"Да", 4, {L"Профиль", L"Кривые", L"Объекты", L"Пикеты", L"Архивация"}},
        {L"Нет", 3, {L"Профиль", L"Кривые", L"Объекты", L"Пикеты"}},
    };
    const std::size_t frames = dataSet->GetAbsCoord().GetCount();
    // The export loads the profile itself.
    dataSet->Unload(PROFILE);
    for (const auto& c : cases)
    {
        const VScopedCalcOption zipped(L"ZIP_EXPORTED_STATION_WAY", c.zipped);
        const auto recorder = std::make_shared<VProgressRecorder>();
        Action(recorder).Execute();
        // The recorded calls must match as a whole, so an additional, missing or reordered message
        // fails just as a wrong range does.
        std::vector<std::wstring> expected = {L"Start 1 Экспорт данных в ОРТЕК",
                                              L"Range 0 " + std::to_wstring(frames + c.steps)};
        for (const std::wstring& message : c.messages)
            expected.push_back(L"Message 0 " + message);
        expected.push_back(L"Finish");
        EXPECT_EQ(recorder->calls, expected) << c.steps;
        EXPECT_EQ(recorder->lastPosition, static_cast<int>(frames + c.steps));

        // An archive is compared by its entries: its headers carry the time it was written.
        const auto contents = [](const fs::path& path) {
            // Both branches give a list of name and bytes, so archives and loose files can go
            // through the same comparison; a loose file becomes a list of one pair.
            return path.extension() == ".zip" ? ReadArchive(path)
                                              : std::vector<std::pair<std::string, std::string>>{
                                                    {path.filename().string(), ReadBytes(path)}};
        };
        const std::set<std::string> withProgress = FolderContents(target);
        std::map<std::string, std::vector<std::pair<std::string, std::string>>> files;
        for (const std::string& name : withProgress)
            files[name] = contents(target / name);
        // The folder is emptied before the second run, since files left by the first would
        // otherwise pass for its result.
        fs::remove_all(target);
        fs::create_directories(target);
        Action().Execute();
        EXPECT_EQ(FolderContents(target), withProgress);
        for (const std::string& name : withProgress)
            EXPECT_EQ(contents(target / name), files[name]) << name;
        // Emptied again for the next case, whose listing would otherwise still hold the files of
        // this one.
        fs::remove_all(target);
        fs::create_directories(target);
    }
}

TEST_F(ExportStationWayTest, ACancelledOrMissingFolderDialogWritesNothing)
{
    // An answer without a value stands for a cancelled dialog. The one proposed folder shows that
    // the question was really asked and asked only once.
    dialog->answer.reset();
    Action().Execute();
    EXPECT_TRUE(FolderContents(target).empty());
    EXPECT_EQ(dialog->proposed.size(), 1u);

    const auto recorder = std::make_shared<VProgressRecorder>();
    // Here there is no dialog object at all. The export must end before it touches the progress,
    // so not even a Start is recorded.
    VExportStationWayAction(database, transaction, dataSet, nullptr, recorder, L"", PROFILE).Execute();
    EXPECT_TRUE(FolderContents(target).empty());
    EXPECT_TRUE(recorder->calls.empty());
}

TEST_F(ExportStationWayTest, AnEmptyDataSetIsRefused)
{
    // The actions are built as temporaries and never executed: the refusal has to come from the
    // constructor.
    const auto make = [&](bool main) {
        if (main)
            VExportMainWayAction(database, transaction, nullptr, dialog, nullptr, L"", PROFILE, false);
        else
            VExportStationWayAction(database, transaction, nullptr, dialog, nullptr, L"", PROFILE);
    };
    for (bool main : {false, true})
    {
        try
        {
            make(main);
            ADD_FAILURE() << main;
        }
        catch (const std::runtime_error& error)
        {
            // Only the beginning of the text is compared; what follows the bracket is left open
            // and printed if the check fails.
            EXPECT_EQ(std::string(error.what()).rfind("Null pointer [", 0), 0u) << error.what();
        }
    }
}

TEST_F(ExportStationWayTest, AnArchiveThatCannotBeMadeKeepsTheLooseFilesAndSaysSo)
{
    // A folder stands where the archive would go.
    fs::create_directories(target / "Узловая-Парк Б-1.zip" / "inside");
    const auto recorder = std::make_shared<VProgressRecorder>();
    EXPECT_THROW(Action(recorder).Execute(), VException);
    EXPECT_EQ(FolderContents(target), (std::set<std::string>{"Узловая-Парк Б-1.zip", "profile.csv", "curves.csv",
                                                             "objects.csv", "coordinates.csv"}));
    EXPECT_TRUE(fs::is_directory(target / "Узловая-Парк Б-1.zip" / "inside"));
    EXPECT_EQ(PackageLines(ReadBytes(target / "profile.csv"))[0], PROFILE_HEADER);
    // back() on an empty vector is undefined, so the test must stop here if nothing was recorded.
    // Finish has to come last although Execute threw; otherwise the progress would stay open after
    // a failure.
    ASSERT_FALSE(recorder->calls.empty());
    EXPECT_EQ(recorder->calls.back(), L"Finish");
}

TEST_F(ExportStationWayTest, AFileThatCannotBeWrittenEndsTheExportWithItsName)
{
    // A directory under the table's name cannot be opened as a file for writing. The message stays
    // general and the name of the file is looked for in the details.
    fs::create_directories(target / "curves.csv");
    try
    {
        Action().Execute();
        ADD_FAILURE() << "no error";
    }
    catch (const VException& error)
    {
        EXPECT_EQ(error.GetMessage(), L"Не удалось открыть файл для записи");
        EXPECT_NE(error.GetDetails().find(L"curves.csv"), std::wstring::npos);
    }
    EXPECT_FALSE(fs::exists(target / "Узловая-Парк Б-1.zip"));
}

// A main-way trip of the synthetic way (direction 12345, way 1) whose a-priori
// section and coordinates each case sets: one km from 100.1 to 199.9, the
// profile 123.456 cm in every frame.
class ExportMainWayTest : public VCurvesTripTest
{
protected:
    // The trip must be open before its a-priori section, profile and coordinates can be set. The
    // coordinates are loaded here because SetCoordinates writes over the loaded values frame by
    // frame.
    void SetUp() override
    {
        Open(Spec(300));
        VAprinfoKmRecord km(1, 100.1, 199.9);
        dataSet->GetAprinfo().SetKmList({km});
        Fill(PROFILE, [](std::size_t) { return 123.456; });
        dataSet->Load(ABS_COORD);
        fs::create_directories(target);
        dialog->answer = target.wstring();
    }

    // The first frames at the coordinates, the others far beyond the section.
    void SetCoordinates(const std::vector<double>& xs)
    {
        // The frames left over get 10000, 10001 and so on by their index, distinct and far outside
        // the section, so they give no lines. With xs = {120}, frame 0 lies at 120 and frame 1 at
        // 10001.
        auto& coordinates = dataSet->GetAbsCoord();
        for (std::size_t i = 0; i < coordinates.GetCount(); ++i)
            coordinates.GetItem(i) = i < xs.size() ? xs[i] : 10000 + double(i);
    }

    // The data lines of a file of the loose export.
    std::vector<std::string> Export(const char* file)
    {
        // Without archiving the table can be read straight from the folder. The header is dropped,
        // so expected values list data lines only; the check for emptiness keeps erase from
        // running on an empty vector.
        const VScopedCalcOption loose(L"ZIP_EXPORTED_STATION_WAY", L"Нет");
        Action().Execute();
        std::vector<std::string> lines = PackageLines(ReadBytes(target / file));
        EXPECT_FALSE(lines.empty());
        if (!lines.empty())
            lines.erase(lines.begin());
        return lines;
    }

    VExportMainWayAction Action()
    {
        // The last argument, false, leaves out the station's objects, so the archive is named from
        // direction and way.
        return VExportMainWayAction(chart.database, chart.transaction, dataSet, dialog, nullptr,
                                    L"Экспорт данных для ОРТЕК НС", PROFILE, false);
    }

    struct VChart
    {
        // The transaction starts with the fixture and is rolled back in the destructor while both
        // pointers are still held, so nothing done in it stays in the database for the next test.
        VChart() : database(VAprinfoTestDatabase::Get().Connect()), transaction(std::make_shared<VIBTransaction>())
        {
            database->StartTransaction(*transaction);
        }
        ~VChart() { database->Rollback(*transaction); }
        std::shared_ptr<VIBDatabase> database;
        std::shared_ptr<VIBTransaction> transaction;
    } chart;
    fs::path target = folder / "ortek";
    std::shared_ptr<VFakeSelectDirDialog> dialog = std::make_shared<VFakeSelectDirDialog>();
};

TEST_F(ExportMainWayTest, TheArchiveOfDirectionAndWayHoldsTheProfilesRemarkFifth)
{
    Action().Execute();
    EXPECT_EQ(FolderContents(target), std::set<std::string>{"12345-1.zip"});
    const auto entries = ReadArchive(target / "12345-1.zip");
    ASSERT_EQ(Names(entries),
              (std::vector<std::string>{"profile.csv", "curves.csv", "objects.csv", "coordinates.csv", "comment.txt"}));
    // The remark is expected to be the information of the loaded profile, converted to UTF-8 and
    // closed with CR LF, with no header line before it.
    const std::wstring remark = dataSet->GetParameter(PROFILE).GetInfo();
    EXPECT_EQ(entries[4].second, WStringToUtf8(remark) + "\r\n");
}

TEST_F(ExportMainWayTest, TheRemarkIsTheProfilesInformationInUtf8)
{
    // A profile the export loads itself tells how it was tied.
    dataSet->Unload(PROFILE);
    const VScopedCalcOption loose(L"ZIP_EXPORTED_STATION_WAY", L"Нет");
    Action().Execute();
    const std::string comment = ReadBytes(target / "comment.txt");
    EXPECT_EQ(comment.rfind("Профиль ", 0), 0u) << comment;
    EXPECT_EQ(comment, WStringToUtf8(dataSet->GetProfile().GetInfo()) + "\r\n");
}

TEST_F(ExportMainWayTest, ProfileFramesWithinHalfTheMarginOnceEach)
{
    const struct
    {
        const char* what;
        // Half the margin is added on each side of the section 100.1 to 199.9. With 100.0 that
        // gives 50.1 to 249.9, so 50 and 250 fall out while 50.25 and 249.75 stay. With -20
        // nothing is added, and 100 and 200 fall out.
        const wchar_t* margin;
        // "Да" gives whole centimetres, 123.456 as 123; "Нет" gives two decimals, 123.46.
        const wchar_t* precision;
        // A frame gets a line only if it lies outside the stretch covered so far. For 130, 120,
        // 125, 131 the first two cover 120 to 130, so 125 is skipped and 131 is written. Repeated
        // coordinates are skipped by the same rule.
        std::vector<double> xs;
        // Metres count from the start of the km at 100.1, so 120 is km 1, 19.90. Before it km 0 is
        // taken as 1000 m long: 50.25 lies 49.85 m before the start, which gives 950.15. The end,
        // 199.9, already counts as km 2, 0.00.
        std::vector<std::string> lines;
    } cases[] = {
        {"half the default margin",
         L"100.0",
         L"Да",
         {50, 50.25, 249.75, 250},
         {"50.25, 0, 950.15, 123", "249.75, 2, 49.85, 123"}},
        {"two decimals", L"100.0", L"Нет", {120}, {"120.00, 1, 19.90, 123.46"}},
        {"a negative margin is none",
         L"-20",
         L"Да",
         {100, 100.1, 199.9, 200},
         {"100.10, 1, 0.00, 123", "199.90, 2, 0.00, 123"}},
        {"standing still", L"100.0", L"Да", {120, 120, 120, 121}, {"120.00, 1, 19.90, 123", "121.00, 1, 20.90, 123"}},
        {"backing up and on again",
         L"100.0",
         L"Да",
         {120, 121, 122, 121, 120, 121, 122, 123},
         {"120.00, 1, 19.90, 123", "121.00, 1, 20.90, 123", "122.00, 1, 21.90, 123", "123.00, 1, 22.90, 123"}},
        {"running back from the start",
         L"100.0",
         L"Да",
         {130, 120, 125, 131},
         {"130.00, 1, 29.90, 123", "120.00, 1, 19.90, 123", "131.00, 1, 30.90, 123"}},
    };
    for (const auto& c : cases)
    {
        const VScopedCalcOption margin(L"EXPAND_STATION_WAY_RANGE", c.margin);
        const VScopedCalcOption precision(L"EXPORT_PROFILE_PRECISION_CM", c.precision);
        SetCoordinates(c.xs);
        EXPECT_EQ(Export("profile.csv"), c.lines) << c.what;
    }
}

TEST_F(ExportMainWayTest, AMarginThatIsNoNumberFailsBeforeAnyFileIsWritten)
{
    // The option holds a word instead of digits. The error must name the value, leave the folder
    // empty and still close the progress.
    const VScopedCalcOption margin(L"EXPAND_STATION_WAY_RANGE", L"сто");
    const auto recorder = std::make_shared<VProgressRecorder>();
    const VExportMainWayAction action(chart.database, chart.transaction, dataSet, dialog, recorder, L"", PROFILE,
                                      false);
    try
    {
        const_cast<VExportMainWayAction&>(action).Execute();
        ADD_FAILURE() << "no error";
    }
    catch (const std::runtime_error& error)
    {
        EXPECT_EQ(std::string(error.what()).rfind("Некорректное значение сто параметра ", 0), 0u) << error.what();
    }
    EXPECT_TRUE(FolderContents(target).empty());
    EXPECT_EQ(recorder->calls.back(), L"Finish");
}

TEST_F(ExportMainWayTest, CurveLinesForTheStartTheCircularPartsAndTheEnd)
{
    // Frames every 0.25 m from the trip's start: frame f at START + f / 4.
    const double start = dataSet->GetAbsCoord().GetItem(0);
    // The lists are frames, radii and elevations. The first curve is a single point, the second
    // has one circular part of radius 500, and the third has two parts, 800 and 300, whose
    // negative radii stand for the other side.
    SetCurves(CURVE_MARKS,
              {MakeCurve({100}, {0}, {0}), MakeCurve({200, 240, 280, 320}, {0, 500, 500, 0}, {0, 40, 60, 0}),
               MakeCurve({400, 440, 480, 520, 560, 600}, {0, -800, -800, -300, -300, 0}, {0, 20, 20, 70, 70, 0})});
    const VCurveList& curves = dataSet->GetCurveList(CURVE_MARKS);
    // The angles are the curve's own turn over each circular part, in degrees.
    const auto angle = [&](std::size_t curve, int r) {
        // The classic locale keeps the decimal point whatever the global locale is; r picks the
        // circular part, so angle(2, 1) belongs to the second part of the third curve.
        std::ostringstream text;
        text.imbue(std::locale::classic());
        text << std::fixed << std::setprecision(2) << curves.GetItem(curve).GetTurnAngle(*dataSet, r).GetDegrees();
        return text.str();
    };
    const auto place = [&](std::uint64_t frame) {
        // Dividing by 4.0 keeps the quarter metres; an integer division would put frames 100 to
        // 103 on one coordinate.
        const double x = start + frame / 4.0;
        const VWayCoord coord = dataSet->GetAprinfo().GetRealCoord(x);
        std::ostringstream text;
        text.imbue(std::locale::classic());
        text << std::fixed << std::setprecision(2) << x << ", " << coord.km << ", " << coord.m;
        return text.str();
    };
    // Each curve gives a start line, two lines per circular part and an end line: 2 + 4 + 6 = 12.
    // Both lines of a part carry its mean elevation, so 40 and 60 become 50. The radius is written
    // without its sign, which moves to the last column as 1 or -1; the point curve has 0 there.
    const std::vector<std::string> expected = {
        place(100) + ", 0, 0, 0, 0",
        place(100) + ", 0, 0, 0, 0",
        place(200) + ", 0, 0, 0, 1",
        place(240) + ", " + angle(1, 0) + ", 500, 50, 1",
        place(280) + ", " + angle(1, 0) + ", 500, 50, 1",
        place(320) + ", 0, 0, 0, 1",
        place(400) + ", 0, 0, 0, -1",
        place(440) + ", " + angle(2, 0) + ", 800, 20, -1",
        place(480) + ", " + angle(2, 0) + ", 800, 20, -1",
        place(520) + ", " + angle(2, 1) + ", 300, 70, -1",
        place(560) + ", " + angle(2, 1) + ", 300, 70, -1",
        place(600) + ", 0, 0, 0, -1",
    };
    EXPECT_EQ(Export("curves.csv"), expected);
}

TEST_F(ExportMainWayTest, APicketLineForEachPicketOfSomeLengthByItsStart)
{
    VAprinfoKmRecord first(1, 100, 200);
    // Picket 2 has length 0 and gets no line, and picket 3 starts at 100 + 40 + 0 = 140. The
    // lengths add up to the 100 m of the km.
    first.SetPkLengths({{1, 40}, {2, 0}, {3, 60}}, 1, true);
    VAprinfoKmRecord second(2, 200, 300);
    second.SetPkLengths({{1, 100}}, 1, true);
    // This replaces the single km set in SetUp, so the expected coordinates start at 100 instead
    // of 100.1.
    dataSet->GetAprinfo().SetKmList({first, second});
    EXPECT_EQ(Export("coordinates.csv"),
              (std::vector<std::string>{"100.00, 1, 0.00, 1", "140.00, 1, 40.00, 3", "200.00, 2, 0.00, 1"}));
}

} // namespace
