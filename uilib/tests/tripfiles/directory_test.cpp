/*
 * Runs directory updates over real folders of synthetic trip files and checks what ends up in the
 * lists, the cache file, the log and the message boxes. An update compares the folder with the
 * cached descriptions and opens only files whose stamp is new or different; the tests observe this
 * by counting log lines before and after a step. Progress windows and message boxes go to
 * recorders instead of the screen. The later tests write a cache by hand, key by key, over the
 * real stamps of the files, to show what is taken from it and what a damaged record costs.
 */
#include "uilib/tripfiles/directory.h"

#include "calclib/tests/fixtures/htmltables.h"
#include "calclib/synthetic/synthetictrip.h"
#include "calclib/tests/trips/recordingfactory.h"
#include "baselib/tests/fixtures/filerights.h"
#include "baselib/text/strlib.h"
#include "t6flib/multidata/multidata.h"
#include "t6flib/tests/datafile/testfolder.h"
#include "uilib/tests/fixtures/messageboxrecorder.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <set>
#include <utility>

namespace
{

// Gives each test its own trip folder together with recorders for the progress windows and message
// boxes. The recorders collect over the whole test, so a test that checks a later update clears
// them or compares counts first.
class DirectoryTest : public VTestFolder
{
protected:
    // The folder is made in the constructor so that the constructor of a derived fixture can
    // already write trips into it. It lies one level below the test folder, which leaves room
    // beside it for a copy.
    DirectoryTest() { trips = (folder / "trips").string(); std::filesystem::create_directories(trips); }

    std::wstring Folder() const { return Utf8ToWString(trips); }
    std::filesystem::path At(const std::string& name) const { return std::filesystem::path(trips) / name; }

    // A 500 m trip; the seed makes the files differ.
    void Trip(const std::string& name, std::uint64_t seed = 1, const std::wstring& stage = L"Первая - Вторая")
    {
        // The short trip keeps the tests quick. The stage name goes into the file header and
        // returns as the description's peregon, which lets a test see whether a description came
        // from the file or from a cache holding another text.
        VSyntheticTripSpec spec;
        spec.length = 500;
        spec.seed = seed;
        spec.aprinfoBlocks = {10};
        spec.header.stageName = stage;
        WriteSyntheticTrip(Utf8ToWString(At(name).string()), spec);
    }

    // Sets access and modification time to a full second with no fraction, so the file's stamp can
    // be matched exactly to a stored time in seconds.
    static void SetTime(const std::filesystem::path& path, std::int64_t seconds)
    {
        const timespec times[2] = {{static_cast<time_t>(seconds), 0}, {static_cast<time_t>(seconds), 0}};
        ASSERT_EQ(::utimensat(AT_FDCWD, path.c_str(), times, 0), 0);
    }

    // Counts in nanoseconds, so that a file rewritten within the same second is still noticed.
    static std::int64_t TimeOf(const std::filesystem::path& path)
    {
        struct stat info {};
        ::stat(path.c_str(), &info);
        return info.st_mtim.tv_sec * 1000000000LL + info.st_mtim.tv_nsec;
    }

    // Sorted by name, since the list itself is ordered by its sort key; tests that only ask which
    // files are listed need not know that order.
    std::vector<std::wstring> Names(const VListFiles& list) const
    {
        std::vector<std::wstring> names;
        for (const auto& d : list.Items())
            names.push_back(d->file.GetName());
        std::sort(names.begin(), names.end());
        return names;
    }

    std::vector<std::wstring> Messages() { return windows.GetProgress().Messages(0); }
    // Counts the log lines written when a file is opened for its description. The number grows
    // during a test, so it is used as a difference: no growth means that the descriptions came
    // from memory or from the cache.
    std::size_t Readings() const { return CountLogged(L"Перечитывается файл"); }

    std::string trips;
    // Supplies the window factory handed to each directory and keeps titles, messages and the
    // number of windows still open.
    VRecordingWindows windows;
    VMessageBoxRecorder boxes{wxYES};
    // An empty list of database trips for the tests in which no file is to be marked as being in
    // the database.
    VListTrails noTrails;
};

} // namespace

// With no cache in the folder, all five files have to be opened and then written to both the cache
// and its HTML listing.
TEST_F(DirectoryTest, FirstUpdateReadsEveryFileAndWritesTheCache)
{
    for (int i = 1; i <= 5; ++i)
        Trip("t" + std::to_string(i) + ".t6f", i);
    VDirectory directory(Folder(), windows.Factory());
    EXPECT_TRUE(directory.UpdateFiles(Folder(), noTrails, false));
    EXPECT_EQ(directory.files.Count(), 5u);
    EXPECT_TRUE(directory.files.IsLoaded());
    // State 2 is key 1 in its own direction, the trip date with the latest first.
    EXPECT_EQ(directory.files.GetSortState(), 2);
    ASSERT_EQ(windows.GetWindows().size(), 1u);
    EXPECT_EQ(windows.GetWindows()[0].title, L"Чтение файлов главных путей");
    // The progress window has to be closed again by the time the update returns.
    EXPECT_EQ(windows.GetOpenCount(), 0);

    // Sets are used because the same progress text may arrive more than once. One distinct text
    // for number 1 and one for number 5 mean that each number was given to a single file.
    std::set<std::wstring> readingFirst, readingLast;
    for (const auto& message : Messages())
    {
        if (message.starts_with(L"Чтение файлов [1 из 5]: "))
            readingFirst.insert(message);
        if (message.starts_with(L"Чтение файлов [5 из 5]: "))
            readingLast.insert(message);
    }
    EXPECT_EQ(readingFirst.size(), 1u);
    EXPECT_EQ(readingLast.size(), 1u);
    // Five lines in total, and one for each name in the loop below, so no file was added twice.
    EXPECT_EQ(CountLogged(L"Добавлен файл: " + Folder() + L"/t"), 5u);
    for (int i = 1; i <= 5; ++i)
        EXPECT_TRUE(Logged(L"Добавлен файл: " + Folder() + L"/t" + std::to_wstring(i) + L".t6f"));

    VMultiData cache;
    ASSERT_TRUE(cache.LoadFile(VFileName(Folder(), L"_cache_magistrals.tmp")));
    EXPECT_EQ(cache.GetInt(L"cacheVersion", 0), 20);
    EXPECT_EQ(cache.GetInt(L"recCount", 0), 5);
    // The records take positions 0 to 4, so position 5 must be empty.
    EXPECT_FALSE(cache.Has(L"5.FileName"));

    const std::string report = ReadBytes(Utf8ToWString(At("cacheReport.html").string()));
    const auto tables = ReadHtmlTables(report);
    ASSERT_EQ(tables.size(), 1u);
    bool listed = false;
    // The first cell of a row holds the store key; finding "0.FileName" proves that the records
    // themselves are listed, not just a heading.
    for (const auto& row : tables[0])
        listed = listed || (!row.cells.empty() && row.cells[0].text == L"0.FileName");
    EXPECT_TRUE(listed);
}

// Neither a forced update nor a new directory object may open a file whose stamp agrees with its
// description.
TEST_F(DirectoryTest, UnchangedFolderOpensNoFileAndKeepsTheCache)
{
    for (int i = 1; i <= 3; ++i)
        Trip("t" + std::to_string(i) + ".t6f", i);
    VDirectory directory(Folder(), windows.Factory());
    ASSERT_TRUE(directory.UpdateFiles(Folder(), noTrails, false));
    const std::string bytes = ReadBytes(Utf8ToWString(At("_cache_magistrals.tmp").string()));
    // Taken as well as the bytes, because a cache rewritten with the same content would pass a
    // comparison of bytes alone.
    const std::int64_t written = TimeOf(At("_cache_magistrals.tmp"));
    const std::size_t readings = Readings();

    windows.GetProgress().Clear();
    // Forced, so the folder is listed again although nothing changed; the stamps still match and
    // the files stay closed.
    EXPECT_TRUE(directory.UpdateFiles(Folder(), noTrails, true));
    EXPECT_EQ(directory.files.Count(), 3u);
    EXPECT_EQ(Readings(), readings);
    for (const auto& message : Messages())
        EXPECT_FALSE(message.starts_with(L"Чтение файлов [")) << message;
    EXPECT_EQ(ReadBytes(Utf8ToWString(At("_cache_magistrals.tmp").string())), bytes);
    EXPECT_EQ(TimeOf(At("_cache_magistrals.tmp")), written);

    // A new directory over the folder takes the descriptions from the cache.
    VDirectory again(Folder(), windows.Factory());
    EXPECT_TRUE(again.UpdateFiles(Folder(), noTrails, false));
    EXPECT_EQ(Names(again.files), Names(directory.files));
    EXPECT_EQ(Readings(), readings);
    // The cache keeps names without a folder, so the directory has to put its own folder back into
    // each description.
    EXPECT_EQ(again.files.At(0)->file.GetFolder(), Folder() + L"/");
}

TEST_F(DirectoryTest, ChangedStampsAreReadAndVanishedFilesLeave)
{
    // The three stage names used for this file have six characters each, the second by means of a
    // trailing blank, so rewriting the file does not change its size.
    Trip("a.t6f", 1, L"Старый");
    Trip("b.t6f", 2);
    VDirectory directory(Folder(), windows.Factory());
    ASSERT_TRUE(directory.UpdateFiles(Folder(), noTrails, false));
    // Fetched once and read after the later updates: a file read again has to refresh this same
    // description, not replace it with another object.
    const auto a = directory.files.At(directory.files.Find(VFileName(L"a.t6f")));

    // Same size, another time: read again.
    Trip("a.t6f", 1, L"Новый ");
    // The time is set from the stored one instead of waiting for the clock, so the stamp differs
    // for certain however fast the test runs.
    SetTime(At("a.t6f"), a->modified + 5);
    std::size_t readings = Readings();
    ASSERT_TRUE(directory.UpdateFiles(Folder(), noTrails, false));
    EXPECT_EQ(Readings(), readings + 1);
    EXPECT_EQ(a->peregon, L"Новый ");

    // Same size, same second: the scan keeps the description, UpdateFile reads the file.
    Trip("a.t6f", 1, L"Третий");
    // The description now holds the time set above, so giving the rewritten file that same time
    // makes its stamp look unchanged.
    SetTime(At("a.t6f"), a->modified);
    ASSERT_TRUE(directory.UpdateFiles(Folder(), noTrails, false));
    EXPECT_EQ(a->peregon, L"Новый ");
    // Naming a file asks for it to be read regardless of its stamp, which is the way to pick up a
    // change that the scan cannot see.
    EXPECT_TRUE(directory.UpdateFile(VFileName(Utf8ToWString(At("a.t6f").string()))));
    EXPECT_EQ(a->peregon, L"Третий");

    // Deleted outside the program: the entry leaves the list and the rewritten cache.
    std::filesystem::remove(At("b.t6f"));
    ASSERT_TRUE(directory.UpdateFiles(Folder(), noTrails, false));
    EXPECT_EQ(Names(directory.files), std::vector<std::wstring>({L"a.t6f"}));
    VMultiData cache;
    ASSERT_TRUE(cache.LoadFile(VFileName(Folder(), L"_cache_magistrals.tmp")));
    EXPECT_EQ(cache.GetInt(L"recCount", 0), 1);
    // The remaining file takes position 0; the rewritten cache is numbered without gaps.
    EXPECT_EQ(cache.GetString(L"0.FileName", L""), L"a.t6f");
}

// Whatever is wrong with the cache as a whole, the update has to succeed, read the one trip from
// its file and leave a usable cache behind.
TEST_F(DirectoryTest, UnusableCachesAreRebuilt)
{
    Trip("a.t6f");
    const auto cachePath = At("_cache_magistrals.tmp");
    const struct
    {
        const char* title;
        // Runs after a good cache has been written, and either changes it or overwrites it.
        std::function<void()> damage;
    } cases[] = {
        {"version_19", [&] {
             VMultiData store;
             store.LoadFile(VFileName(Utf8ToWString(cachePath.string())));
             store.SetInt(L"cacheVersion", 19);
             // The record is otherwise intact and carries a text that the trip file does not have,
             // so using it in spite of the old version would show in the list.
             store.SetString(L"0.Peregon", L"Из кэша");
             store.SaveFile(VFileName(Utf8ToWString(cachePath.string())));
         }},
        {"no_version", [&] {
             VMultiData store;
             store.LoadFile(VFileName(Utf8ToWString(cachePath.string())));
             VMultiData copy;
             copy.SetRecCount(1);
             copy.SetString(L"0.FileName", L"a.t6f");
             copy.SetString(L"0.Peregon", L"Из кэша");
             copy.SaveFile(VFileName(Utf8ToWString(cachePath.string())));
         }},
        {"cut_short", [&] {
             const std::string bytes = ReadBytes(Utf8ToWString(cachePath.string()));
             // Half the bytes leave the beginning of a real cache with its end missing, unlike the
             // next case, where the content is of another kind altogether.
             WriteBytes(Utf8ToWString(cachePath.string()), bytes.substr(0, bytes.size() / 2));
         }},
        {"other_format", [&] { WriteBytes(Utf8ToWString(cachePath.string()), "<html>no cache</html>"); }},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.title);
        {
            // Brings the folder back to a good cache before each case, so the cases do not depend
            // on one another. The inner block ends this directory before the damage is done.
            VDirectory first(Folder(), windows.Factory());
            ASSERT_TRUE(first.UpdateFiles(Folder(), noTrails, false));
        }
        c.damage();
        // Counted after the damage, so a reading by the preparing directory is left out of the
        // difference.
        const std::size_t readings = Readings();
        VDirectory directory(Folder(), windows.Factory());
        EXPECT_TRUE(directory.UpdateFiles(Folder(), noTrails, false));
        ASSERT_EQ(directory.files.Count(), 1u);
        // The stage of the trip file, not the "Из кэша" planted in two of the caches.
        EXPECT_EQ(directory.files.At(0)->peregon, L"Первая - Вторая");
        EXPECT_EQ(Readings(), readings + 1);
        VMultiData cache;
        ASSERT_TRUE(cache.LoadFile(VFileName(Utf8ToWString(cachePath.string()))));
        // Read back from disk: the update has replaced the damaged cache with one of the current
        // version.
        EXPECT_EQ(cache.GetInt(L"cacheVersion", 0), 20);
    }
}

// No folder name and a folder that does not exist both make the update fail before a progress
// window opens, but only the second is worth a message box.
TEST_F(DirectoryTest, MissingAndEmptyFolders)
{
    VDirectory directory(L"", windows.Factory());
    EXPECT_FALSE(directory.UpdateFiles(L"", noTrails, false));
    EXPECT_TRUE(boxes.GetBoxes().empty());
    EXPECT_EQ(directory.files.Count(), 0u);
    EXPECT_TRUE(windows.GetWindows().empty());

    const std::wstring missing = Folder() + L"/нет";
    EXPECT_FALSE(directory.UpdateStations(missing, noTrails, false));
    ASSERT_EQ(boxes.GetBoxes().size(), 1u);
    // The box has to name the folder asked for, so the user can tell which path is wrong.
    EXPECT_EQ(boxes.GetBoxes()[0].text, L"Не существует папка файлов с поездками " + missing);
    EXPECT_EQ(boxes.GetBoxes()[0].caption, L"Ошибка");
    // A failed update must not leave the list marked as loaded, even though it is empty.
    EXPECT_FALSE(directory.stations.IsLoaded());
    EXPECT_TRUE(windows.GetWindows().empty());
}

// The main-way list takes .t6f and .T6F alike and leaves out .r6f, while two names that differ
// only in letter case stay two files. The file system under the test has to keep such names apart
// as well.
TEST_F(DirectoryTest, NamesKeepTheirLetterCaseButExtensionsDoNot)
{
    Trip("trip.t6f");
    Trip("TRIP.T6F", 2);
    Trip("other.r6f", 3);
    VDirectory directory(Folder(), windows.Factory());
    ASSERT_TRUE(directory.UpdateFiles(Folder(), noTrails, false));
    EXPECT_EQ(Names(directory.files), std::vector<std::wstring>({L"TRIP.T6F", L"trip.t6f"}));

    std::filesystem::rename(At("trip.t6f"), At("Trip.t6f"));
    // Forced, so the folder is listed again whatever its time says. The entry under the old
    // spelling has to go and the new one has to appear.
    ASSERT_TRUE(directory.UpdateFiles(Folder(), noTrails, true));
    EXPECT_EQ(Names(directory.files), std::vector<std::wstring>({L"TRIP.T6F", L"Trip.t6f"}));
}

// A cancelled update throws away its partial list but not the cache on disk, so the next one only
// has to read what is new.
TEST_F(DirectoryTest, CancelLeavesAnEmptyListAndTheNextUpdateReadsTheCache)
{
    Trip("a.t6f");
    Trip("b.t6f", 2);
    {
        VDirectory first(Folder(), windows.Factory());
        ASSERT_TRUE(first.UpdateFiles(Folder(), noTrails, false));
    }
    // Added after the cache was written, which leaves the next update a file to read.
    Trip("c.t6f", 3);
    VDirectory directory(Folder(), windows.Factory());
    windows.GetProgress().StopAfter(1);
    EXPECT_FALSE(directory.UpdateFiles(Folder(), noTrails, false));
    EXPECT_EQ(directory.files.Count(), 0u);
    // Empty and not loaded: an empty list alone could also mean a folder without trips.
    EXPECT_FALSE(directory.files.IsLoaded());
    EXPECT_EQ(windows.GetOpenCount(), 0);

    // The recorder is shared by both updates, so the raised flag and the countdown both have to be
    // reset or the second update would stop as well.
    windows.GetProgress().SetStopFlag(false);
    windows.GetProgress().StopAfter(-1);
    windows.GetProgress().Clear();
    // Taken after the cancelled update, so what that one read does not count.
    const std::size_t readings = Readings();
    EXPECT_TRUE(directory.UpdateFiles(Folder(), noTrails, false));
    EXPECT_EQ(Names(directory.files), std::vector<std::wstring>({L"a.t6f", L"b.t6f", L"c.t6f"}));
    // Only the new file is opened; the other two come from the cache.
    EXPECT_EQ(Readings(), readings + 1);
    const auto messages = Messages();
    EXPECT_NE(std::find(messages.begin(), messages.end(), L"Чтение кэш-файла"), messages.end());
}

// The mark follows the file name in the list of database trips. Once the file is called something
// else, the database no longer has a trip of that name, so the mark has to go.
TEST_F(DirectoryTest, TripsInTheDatabaseAreMarkedAndRenamingClearsTheMark)
{
    Trip("a.t6f");
    Trip("b.t6f", 2);
    VListTrails trails;
    auto trail = std::make_shared<VTrailDescription>();
    // The trip is given without a folder, so the match has to work on the name alone.
    trail->file = VFileName(L"a.t6f");
    trails.Add(trail);
    VDirectory directory(Folder(), windows.Factory());
    ASSERT_TRUE(directory.UpdateFiles(Folder(), trails, false));
    const std::uint64_t a = directory.files.Find(VFileName(L"a.t6f"));
    const std::uint64_t b = directory.files.Find(VFileName(L"b.t6f"));
    EXPECT_TRUE(directory.files.At(a)->inBase);
    EXPECT_FALSE(directory.files.At(b)->inBase);
    // The count is the first index past the end, so the call has to be ignored and the mark of the
    // first file stays.
    directory.files.SetInBase(directory.files.Count(), false);
    EXPECT_TRUE(directory.files.At(a)->inBase);

    // The test renames the file on disk itself and then tells the directory, whose list has to
    // follow.
    std::filesystem::rename(At("a.t6f"), At("z.t6f"));
    directory.RenameFile(VFileName(L"a.t6f"), Utf8ToWString(At("z.t6f").string()));
    // The entry keeps its index; only its name changes, so an index found earlier still leads to
    // the same file.
    EXPECT_EQ(directory.files.At(a)->file.GetName(), L"z.t6f");
    EXPECT_FALSE(directory.files.At(a)->inBase);
}

// The cache holds no folder, so it stays valid in another place as long as names, sizes and times
// agree.
TEST_F(DirectoryTest, FolderCopiedWithItsCacheLoadsFromTheCache)
{
    Trip("a.t6f");
    Trip("b.t6f", 2);
    {
        VDirectory first(Folder(), windows.Factory());
        ASSERT_TRUE(first.UpdateFiles(Folder(), noTrails, false));
    }
    // Beside the trip folder, not inside it, so the copy does not include itself.
    const auto copy = folder / "copy";
    std::filesystem::copy(trips, copy);
    for (const char* name : {"a.t6f", "b.t6f"})
    {
        struct stat info {};
        ::stat(At(name).c_str(), &info);
        // Copying gives the files new times, which would make each one look changed. Restoring the
        // full seconds is enough, since stamps are kept in seconds.
        SetTime(copy / name, info.st_mtim.tv_sec);
    }
    const std::size_t readings = Readings();
    const std::wstring copied = Utf8ToWString(copy.string());
    VDirectory directory(copied, windows.Factory());
    EXPECT_TRUE(directory.UpdateFiles(copied, noTrails, false));
    EXPECT_EQ(Readings(), readings);
    ASSERT_EQ(directory.files.Count(), 2u);
    // The folder given to the directory, not the one in which the cache was first written.
    EXPECT_EQ(directory.files.At(0)->file.GetFolder(), copied + L"/");
}

// Unreadable files are left out of the list without failing the update. They are logged one by
// one, named together in one box, and left in place with their bytes unchanged.
TEST_F(DirectoryTest, UnreadableFilesStayInTheFolderAndAreNamedOnce)
{
    Trip("good.t6f");
    // Not a trip at all, as opposed to the second file, which starts as a real trip and breaks off
    // after 600 bytes; both ways of failing have to be handled.
    const std::string junk(300, 'x');
    WriteBytes(Utf8ToWString(At("junk.t6f").string()), junk);
    WriteBytes(Utf8ToWString(At("junk.r6f").string()), junk);
    Trip("garbled.t6f", 2);
    // A trip whose file header breaks off: the header cannot be read.
    const std::string garbled = ReadBytes(Utf8ToWString(At("garbled.t6f").string())).substr(0, 600);
    WriteBytes(Utf8ToWString(At("garbled.t6f").string()), garbled);

    VDirectory directory(Folder(), windows.Factory());
    EXPECT_TRUE(directory.UpdateFiles(Folder(), noTrails, false));
    EXPECT_EQ(Names(directory.files), std::vector<std::wstring>({L"good.t6f"}));
    EXPECT_TRUE(Logged(L"Пропущен файл: " + Folder() + L"/junk.t6f"));
    EXPECT_TRUE(Logged(L"Пропущен файл: " + Folder() + L"/garbled.t6f"));
    ASSERT_EQ(boxes.GetBoxes().size(), 1u);
    EXPECT_NE(boxes.GetBoxes()[0].text.find(Folder() + L"/junk.t6f"), std::wstring::npos);
    EXPECT_NE(boxes.GetBoxes()[0].text.find(Folder() + L"/garbled.t6f"), std::wstring::npos);
    EXPECT_EQ(ReadBytes(Utf8ToWString(At("junk.t6f").string())), junk);
    EXPECT_EQ(ReadBytes(Utf8ToWString(At("garbled.t6f").string())), garbled);
    EXPECT_FALSE(std::filesystem::exists(At("Hell")));

    // Cleared because the station update is expected to raise a box of its own for the .r6f file,
    // and the check below wants exactly one.
    boxes.Clear();
    EXPECT_TRUE(directory.UpdateStations(Folder(), noTrails, false));
    EXPECT_EQ(directory.stations.Count(), 0u);
    EXPECT_TRUE(Logged(L"Пропущен файл: " + Folder() + L"/junk.r6f"));
    EXPECT_EQ(boxes.GetBoxes().size(), 1u);
    EXPECT_EQ(ReadBytes(Utf8ToWString(At("junk.r6f").string())), junk);
}

// A file that cannot be read is named in a box by the first update only: every later update of
// the same directory, forced or not, of either list, logs it instead; a file damaged later gets
// its own box.
TEST_F(DirectoryTest, AnUnreadableFileIsNamedInABoxOnceAndLoggedAfterwards)
{
    Trip("good.t6f");
    Trip("later.t6f", 2);
    const std::string junk(300, 'x');
    WriteBytes(Utf8ToWString(At("junk.t6f").string()), junk);
    const std::wstring junkPath = Folder() + L"/junk.t6f";
    // The log line for a file already named in a box; it differs from the "Пропущен файл" line of
    // the other tests, so the two can be counted apart.
    const std::wstring repeated = L"Не удалось прочитать файл с поездкой: " + junkPath;

    VDirectory directory(Folder(), windows.Factory());
    ASSERT_TRUE(directory.UpdateFiles(Folder(), noTrails, false));
    ASSERT_EQ(boxes.GetBoxes().size(), 1u);
    EXPECT_NE(boxes.GetBoxes()[0].text.find(junkPath), std::wstring::npos);
    // On the first update the box does the reporting, so the line for repeated failures must not
    // appear yet.
    EXPECT_EQ(CountLogged(repeated), 0u);

    for (const bool force : {false, true, true})
    {
        SCOPED_TRACE(force);
        boxes.Clear();
        // Counted anew in each round, so that each forced update has to add exactly one line.
        const std::size_t logged = CountLogged(repeated);
        ASSERT_TRUE(directory.UpdateFiles(Folder(), noTrails, force));
        EXPECT_TRUE(boxes.GetBoxes().empty());
        // Without force the folder is listed again only when its time moved on.
        if (force)
            EXPECT_EQ(CountLogged(repeated), logged + 1);
        EXPECT_EQ(Names(directory.files), (std::vector<std::wstring>{L"good.t6f", L"later.t6f"}));
    }

    // Damaged after the first box: named once more, alone.
    WriteBytes(Utf8ToWString(At("later.t6f").string()), junk);
    // The file damaged now was readable before, so it has not been named yet. It gets a box, while
    // the older junk file must not appear in that box again.
    boxes.Clear();
    ASSERT_TRUE(directory.UpdateFiles(Folder(), noTrails, true));
    ASSERT_EQ(boxes.GetBoxes().size(), 1u);
    EXPECT_NE(boxes.GetBoxes()[0].text.find(Folder() + L"/later.t6f"), std::wstring::npos);
    EXPECT_EQ(boxes.GetBoxes()[0].text.find(junkPath), std::wstring::npos);
}

// The cache agrees with a file whose rights were taken away: the stamp stays, the file does not
// read. The permission bits are made to hold for root too, for this thread.
TEST_F(DirectoryTest, FilesWithoutReadRightsLeaveTheListAndAreNamedWithTheReason)
{
    Trip("good.t6f", 1);
    Trip("locked.t6f", 2);
    VDirectory directory(Folder(), windows.Factory());
    ASSERT_TRUE(directory.UpdateFiles(Folder(), noTrails, false));
    ASSERT_EQ(Names(directory.files), std::vector<std::wstring>({L"good.t6f", L"locked.t6f"}));
    Trip("fresh.t6f", 3);
    // Mode 0200 leaves only the owner's right to write, so size and time can still be asked for
    // while opening the file for reading fails.
    ASSERT_EQ(::chmod(At("locked.t6f").c_str(), 0200), 0);
    ASSERT_EQ(::chmod(At("fresh.t6f").c_str(), 0200), 0);

    VFileRightsApply rights;
    // Where the bits cannot be made to count, the files would read without trouble and the checks
    // below would fail for no reason in the tested code.
    if (!rights.Apply())
        GTEST_SKIP() << "the permission bits cannot be made to hold for this thread";
    // Forced, so that the new file is found whatever the folder's time says.
    EXPECT_TRUE(directory.UpdateFiles(Folder(), noTrails, true));
    EXPECT_EQ(Names(directory.files), std::vector<std::wstring>({L"good.t6f"}));
    // One file was listed and cached before it lost its rights, the other was never read; both
    // have to be named with the same reason.
    for (const char* name : {"locked.t6f", "fresh.t6f"})
    {
        const std::wstring line = Folder() + L"/" + Utf8ToWString(name) + L" (нет прав на чтение файла)";
        EXPECT_TRUE(Logged(L"Пропущен файл: " + line)) << name;
        ASSERT_EQ(boxes.GetBoxes().size(), 1u);
        EXPECT_NE(boxes.GetBoxes()[0].text.find(line), std::wstring::npos) << boxes.GetBoxes()[0].text;
    }
    // Two files failed, so the heading uses the plural and both names stand below it.
    EXPECT_TRUE(boxes.GetBoxes()[0].text.starts_with(L"Не удалось прочитать файлы с поездками:"));
    // The cache written at the end no longer lists them.
    VMultiData cache;
    ASSERT_TRUE(cache.LoadFile(VFileName(Folder(), L"_cache_magistrals.tmp")));
    EXPECT_EQ(cache.GetInt(L"recCount", 0), 1);
    EXPECT_EQ(cache.GetString(L"0.FileName", L""), L"good.t6f");
}

// What makes a listed file unreadable for root as well: another kind of entry in its place.
TEST_F(DirectoryTest, AFolderInPlaceOfAListedFileIsNamedWithTheReason)
{
    Trip("good.t6f", 1);
    Trip("gone.t6f", 2);
    Trip("notatrip.t6f", 3);
    VDirectory directory(Folder(), windows.Factory());
    ASSERT_TRUE(directory.UpdateFiles(Folder(), noTrails, false));
    ASSERT_EQ(directory.files.Count(), 3u);
    std::filesystem::remove(At("gone.t6f"));
    // The same name as the removed trip, so a scan that looked at names alone would take the
    // folder for a trip file.
    std::filesystem::create_directory(At("gone.t6f"));
    WriteBytes(Utf8ToWString(At("notatrip.t6f").string()), std::string(300, 'x'));

    EXPECT_TRUE(directory.UpdateFiles(Folder(), noTrails, false));
    EXPECT_EQ(Names(directory.files), std::vector<std::wstring>({L"good.t6f"}));
    const struct
    {
        const char* name;
        // The reason stands in brackets behind the path, in the log line as well as in the box.
        std::wstring reason;
    } cases[] = {{"gone.t6f", L"это папка, а не файл"}, {"notatrip.t6f", L"файл повреждён или не является файлом поездки"}};
    // Both failures belong to one update and have to share one box, whatever their reasons.
    ASSERT_EQ(boxes.GetBoxes().size(), 1u);
    for (const auto& c : cases)
    {
        const std::wstring line = Folder() + L"/" + Utf8ToWString(c.name) + L" (" + c.reason + L")";
        EXPECT_TRUE(Logged(L"Пропущен файл: " + line)) << c.name;
        EXPECT_NE(boxes.GetBoxes()[0].text.find(line), std::wstring::npos) << boxes.GetBoxes()[0].text;
    }
}

// The file list and the station list of one directory each remember the folder time of their own
// last scan. If they shared it, the main-way update below would hide the new station file from the
// station update.
TEST_F(DirectoryTest, StationFileAfterAMainWayUpdateIsFoundWithoutForce)
{
    Trip("a.t6f");
    VDirectory directory(Folder(), windows.Factory());
    ASSERT_TRUE(directory.UpdateFiles(Folder(), noTrails, false));
    ASSERT_TRUE(directory.UpdateStations(Folder(), noTrails, false));
    // The station list is loaded while still empty, so it already has a folder time to compare
    // with when the file arrives.
    EXPECT_EQ(directory.stations.Count(), 0u);

    // Written after the main-way scan; the folder time moves on the next second.
    VSyntheticTripSpec spec;
    spec.length = 500;
    spec.aprinfoBlocks = {10};
    // A station code with no direction code makes this a station trip, fitting its .r6f name.
    spec.header.directionCode = 0;
    spec.header.stationCode = 77;
    WriteSyntheticTrip(Utf8ToWString(At("s.r6f").string()), spec);
    struct stat info {};
    ::stat(trips.c_str(), &info);
    // Moves the folder time two seconds on, since the steps so far may all have run within one
    // second and the new file would then leave no visible trace.
    SetTime(trips, info.st_mtim.tv_sec + 2);
    // The forced main-way scan takes the new folder time; the station list keeps its own.
    ASSERT_TRUE(directory.UpdateFiles(Folder(), noTrails, true));
    EXPECT_TRUE(directory.UpdateStations(Folder(), noTrails, false));
    EXPECT_EQ(directory.stations.Count(), 1u);
}

// Damage at the very end costs only what stood there: the file is listed with its header data and
// raises no message box.
TEST_F(DirectoryTest, FileCutShortInsideItsLastBlockIsListed)
{
    VSyntheticTripSpec spec;
    spec.length = 500;
    spec.aprinfoBlocks = {10};
    // Two marks give the file a last block that holds something, so the cut falls into their data.
    spec.profileMarks = {{spec.startCoordinate + 100, 1.5f, false}, {spec.startCoordinate + 300, 2.5f, false}};
    WriteSyntheticTrip(Utf8ToWString(At("cut.t6f").string()), spec);
    // A write cut short: the file ends in the middle of its last block.
    std::filesystem::resize_file(At("cut.t6f"), std::filesystem::file_size(At("cut.t6f")) - 3);
    VDirectory directory(Folder(), windows.Factory());
    ASSERT_TRUE(directory.UpdateFiles(Folder(), noTrails, false));
    ASSERT_EQ(Names(directory.files), std::vector<std::wstring>({L"cut.t6f"}));
    EXPECT_EQ(directory.files.At(0)->dirCode, L"12345");
    // The profile marks are the last block: the one cut short cannot be counted.
    EXPECT_EQ(directory.files.At(0)->profileMarks, -1);
    EXPECT_TRUE(boxes.GetBoxes().empty());
}

namespace
{

using VCacheEntries = std::vector<std::pair<std::wstring, VMultiDataValue>>;

// Sets the type by hand, so a test can store a number under a key where a text belongs, and the
// other way round.
VMultiDataValue IntValue(std::int64_t value)
{
    VMultiDataValue v;
    v.type = MULTIDATA_INT;
    v.intValue = value;
    return v;
}

// The text counterpart; the damaged-record tests also use it to put a text where a count is
// expected.
VMultiDataValue TextValue(const std::wstring& text)
{
    VMultiDataValue v;
    v.type = MULTIDATA_STRING;
    v.text = text;
    return v;
}

// The counts of a main-way record with their keys, in the order the lists have always written them.
const std::pair<const wchar_t*, std::int32_t VFileDescription::*> FILE_COUNTS[] = {
    {L"TypeOfTrail", &VFileDescription::trailType},
    {L"CntCurves", &VFileDescription::curves},
    {L"CntModelCurves", &VFileDescription::modelCurves},
    {L"CntOversteps", &VFileDescription::oversteps},
    {L"CntPrfMarks", &VFileDescription::profileMarks},
    {L"CntPicStdLeft", &VFileDescription::picturesLeft},
    {L"CntPicStdRight", &VFileDescription::picturesRight},
    {L"CntPicRALeft", &VFileDescription::raPicturesLeft},
    {L"CntPicRARight", &VFileDescription::raPicturesRight},
    {L"CntTrackMsr", &VFileDescription::trackMeasures},
    {L"CntPprGraph", &VFileDescription::pprGraphs},
    {L"DirType", &VFileDescription::dirType},
    {L"CntZazStdLeft", &VFileDescription::gapsLeft},
    {L"CntZazStdRight", &VFileDescription::gapsRight},
    {L"CntZazPPRLeft", &VFileDescription::pprGapsLeft},
    {L"CntZazPPRRight", &VFileDescription::pprGapsRight},
    {L"CntZazRALeft", &VFileDescription::raGapsLeft},
    {L"CntZazRARight", &VFileDescription::raGapsRight},
};

// The index of "CntZazStdLeft" in the table above, where the two flags have to be inserted. Adding
// a count before that entry means raising this number too.
constexpr std::size_t FIRST_GAP_COUNT = 12;

// The value of count k of record r: every count of the cache differs from every other.
std::int32_t CountValue(std::size_t record, std::size_t k) { return static_cast<std::int32_t>(100 * (record + 1) + k); }

// Gives record 0 March 20 at 10:07:30 and record 1 March 19 at 10:07:31. Day and second differ
// between the records, so a mix-up shows in either.
VTime RecordDate(std::size_t record)
{
    VTime time;
    time.year = 2024;
    time.month = 3;
    // Record 0 is the later trip: the list keeps the records' order after its sort by date.
    time.day = static_cast<std::uint16_t>(20 - record);
    time.hour = 10;
    time.minute = 7;
    time.second = static_cast<std::uint16_t>(30 + record);
    return time;
}

// A cache of the main-way list as it has always been written: each key spelled out in the order of
// writing, over the real stamps of the named files, so that the update takes every record from
// the cache.
class DirectoryCacheTest : public DirectoryTest
{
protected:
    // The trips have to exist before a cache is built, since the cache records their actual size
    // and time.
    DirectoryCacheTest()
    {
        Trip("a.t6f", 1);
        Trip("b.t6f", 2);
    }

    // Spells out a cache with two intact records. The order of the entries is part of the result,
    // because the byte comparison depends on it; a new key has to go exactly where the list writes
    // it.
    VCacheEntries OldCache() const
    {
        VCacheEntries entries = {{L"cacheVersion", IntValue(20)}, {L"recCount", IntValue(2)}};
        const wchar_t* names[] = {L"a.t6f", L"b.t6f"};
        for (std::size_t r = 0; r < 2; ++r)
        {
            const std::wstring key = std::to_wstring(r) + L".";
            VFileStamp stamp;
            // The stamp has to be the file's own: with any other time or size the update would
            // read the file and ignore the record.
            GetFileInfo(&stamp, VFileName(Folder(), names[r]));
            VMultiDataValue date;
            date.type = MULTIDATA_TIME;
            date.time = RecordDate(r);
            VMultiDataValue start;
            start.type = MULTIDATA_WAY_COORD;
            start.wayCoord = VWayCoord(static_cast<std::int32_t>(10 + r), 250.5f);
            // Copied for its type; only the coordinate is then replaced.
            VMultiDataValue end = start;
            end.wayCoord = VWayCoord(static_cast<std::int32_t>(20 + r), 0.25f);
            entries.insert(entries.end(), {{key + L"FileName", TextValue(names[r])},
                                           {key + L"FileModified", IntValue(stamp.lastWriteTime)},
                                           {key + L"FileSize", IntValue(stamp.size)},
                                           {key + L"RailDate", date},
                                           {key + L"IsInBase", IntValue(1)},
                                           {key + L"SessionID", TextValue(L"S-" + std::to_wstring(r))},
                                           {key + L"Peregon", TextValue(L"Из кэша " + std::wstring(names[r]))},
                                           {key + L"Dir", TextValue(L"D-" + std::to_wstring(r))},
                                           {key + L"Way", TextValue(L"W-" + std::to_wstring(r))},
                                           {key + L"Section.start", start},
                                           {key + L"Section.end", end}});
            for (std::size_t k = 0; k < std::size(FILE_COUNTS); ++k)
            {
                // The lists write the two flags between "DirType" and the gap counts; the order of
                // writing decides the order of the bytes.
                if (k == FIRST_GAP_COUNT)
                    entries.insert(entries.end(), {{key + L"HavePPR", IntValue(r == 0 ? 1 : 0)},
                                                   {key + L"HaveKOS", IntValue(r == 0 ? 0 : 1)}});
                // Record 0 holds 100 to 117 and record 1 holds 200 to 217, so a wrong number tells
                // where it came from: 212 is entry 12 of record 1.
                entries.emplace_back(key + FILE_COUNTS[k].first, IntValue(CountValue(r, k)));
            }
        }
        return entries;
    }

    // Stores the entries in the order given, which is what makes the saved bytes comparable with
    // those of the directory.
    void WriteCache(const VCacheEntries& entries) const
    {
        VMultiData store;
        for (const auto& [key, value] : entries)
            store.Set(key, value);
        ASSERT_TRUE(store.SaveFile(VFileName(Folder(), L"_cache_magistrals.tmp")));
    }

    // Removes the entry with exactly this key; the other fields of the record stay as they were.
    static void Erase(VCacheEntries& entries, const std::wstring& key)
    {
        std::erase_if(entries, [&key](const auto& entry) { return entry.first == key; });
    }

    // The new value goes to the end, so the order of writing changes. That does not matter to the
    // tests that damage a record, which look fields up by key and compare no bytes.
    static void Replace(VCacheEntries& entries, const std::wstring& key, const VMultiDataValue& value)
    {
        Erase(entries, key);
        entries.emplace_back(key, value);
    }

    // Both files belong to trips of the database list, as IsInBase says in the cache.
    VListTrails Trails() const
    {
        // Given with the full path here. Without these trips the update would clear the marks that
        // the cache sets, and the written cache would differ.
        VListTrails trails;
        for (const wchar_t* name : {L"a.t6f", L"b.t6f"})
        {
            auto trail = std::make_shared<VTrailDescription>();
            trail->file = VFileName(Folder(), name);
            trails.Add(trail);
        }
        return trails;
    }
};

} // namespace

// Reading and writing are checked against the same hand-made cache: first each field as loaded,
// then the bytes after saving. A renamed key, a changed order or another value type breaks at
// least one of the two.
TEST_F(DirectoryCacheTest, OldCacheGivesEveryFieldAndIsWrittenBackByteForByte)
{
    WriteCache(OldCache());
    const std::string written = ReadBytes(Utf8ToWString(At("_cache_magistrals.tmp").string()));
    const std::size_t readings = Readings();
    VDirectory directory(Folder(), windows.Factory());
    ASSERT_TRUE(directory.UpdateFiles(Folder(), Trails(), false));
    // No file was opened, so the values checked below can only come from the cache.
    EXPECT_EQ(Readings(), readings);
    ASSERT_EQ(directory.files.Count(), 2u);
    for (std::size_t r = 0; r < 2; ++r)
    {
        SCOPED_TRACE(r);
        // The index can be used directly because the list is sorted by trip date, latest first,
        // and record 0 has the later date.
        const VFileDescription& d = *directory.files.At(r);
        EXPECT_EQ(d.file.GetPath(), Folder() + (r == 0 ? L"/a.t6f" : L"/b.t6f"));
        EXPECT_EQ(d.tripDate.day, 20 - r);
        EXPECT_EQ(d.tripDate.second, 30 + r);
        EXPECT_TRUE(d.inBase);
        EXPECT_EQ(d.sessionId, L"S-" + std::to_wstring(r));
        EXPECT_EQ(d.peregon, L"Из кэша " + d.file.GetName());
        EXPECT_EQ(d.dirCode, L"D-" + std::to_wstring(r));
        EXPECT_EQ(d.wayCode, L"W-" + std::to_wstring(r));
        EXPECT_EQ(d.section.start, VWayCoord(static_cast<std::int32_t>(10 + r), 250.5f));
        EXPECT_EQ(d.section.end, VWayCoord(static_cast<std::int32_t>(20 + r), 0.25f));
        EXPECT_EQ(d.havePpr, r == 0);
        EXPECT_EQ(d.haveKos, r == 1);
        // The table pairs each key with its member, so a count stored under the wrong key shows up
        // by name.
        for (std::size_t k = 0; k < std::size(FILE_COUNTS); ++k)
            EXPECT_EQ(d.*FILE_COUNTS[k].second, CountValue(r, k)) << FILE_COUNTS[k].first;
    }

    // Written again, the cache holds the same bytes as the one spelled out key by key.
    std::filesystem::remove(At("_cache_magistrals.tmp"));
    directory.SaveFilesCache();
    EXPECT_EQ(ReadBytes(Utf8ToWString(At("_cache_magistrals.tmp").string())), written);
}

// The page written by the directory has to equal the page made straight from the hand-built store,
// which ties the listing to the content of the cache.
TEST_F(DirectoryCacheTest, TheListingWrittenAgainIsThePageOfTheCacheSpelledOutKeyByKey)
{
    const VCacheEntries entries = OldCache();
    WriteCache(entries);
    VMultiData store;
    for (const auto& [key, value] : entries)
        store.Set(key, value);
    const VFileName expected(Folder(), L"expected.html");
    ASSERT_TRUE(store.SaveHtml(expected, L"", 0, VMultiData::DUMP_HTML));
    VDirectory directory(Folder(), windows.Factory());
    ASSERT_TRUE(directory.UpdateFiles(Folder(), Trails(), false));
    // The update may already have written a listing; removing it makes certain that the compared
    // page is the one saved next.
    std::filesystem::remove(At("cacheReport.html"));
    directory.SaveFilesCache();
    const std::string written = ReadBytes(Utf8ToWString(At("cacheReport.html").string()));
    EXPECT_EQ(written, ReadBytes(expected.GetPath()));
    // Both pages come from the same HTML writer, so comparing them cannot reveal a fault that they
    // share. The literal row pins the actual markup, with the key, the type name and the value.
    EXPECT_NE(written.find("<tr><th class=left>1.Peregon</th>\r\n<td class=\"left\">std::wstring</td>"
                           "<td>Из кэша b.t6f</td></tr>"),
              std::string::npos);
}

// The station list has a cache file and keys of its own. The trip on disk only supplies a valid
// stamp; the texts and counts come from the cache and differ from what the file would give.
TEST_F(DirectoryCacheTest, StationCacheGivesEveryField)
{
    VSyntheticTripSpec spec;
    spec.length = 500;
    spec.aprinfoBlocks = {10};
    spec.header.directionCode = 0;
    spec.header.stationCode = 77;
    WriteSyntheticTrip(Utf8ToWString(At("s.r6f").string()), spec);
    VFileStamp stamp;
    ASSERT_TRUE(GetFileInfo(&stamp, VFileName(Folder(), L"s.r6f")));
    const std::pair<const wchar_t*, std::wstring VStationDescription::*> texts[] = {
        {L"StCode", &VStationDescription::stationCode},
        {L"StName", &VStationDescription::stationName},
        {L"Park", &VStationDescription::park},
        {L"Way", &VStationDescription::wayCode}};
    const std::pair<const wchar_t*, std::int32_t VStationDescription::*> counts[] = {
        {L"AttachToKnown", &VStationDescription::attachedToKnown},
        {L"AttachCount", &VStationDescription::attached},
        {L"CntCurves", &VStationDescription::curves},
        {L"CntPrfMarks", &VStationDescription::profileMarks}};
    VMultiData store;
    store.SetInt(L"cacheVersion", 20);
    store.SetRecCount(1);
    store.SetString(L"0.FileName", L"s.r6f");
    store.SetInt(L"0.FileModified", stamp.lastWriteTime);
    store.SetInt(L"0.FileSize", stamp.size);
    store.SetTime(L"0.RailDate", RecordDate(0));
    // Agrees with the empty list of database trips passed to the update.
    store.SetInt(L"0.IsInBase", 0);
    // Each text contains its own key, as in "Из кэша Park", so two swapped fields cannot look
    // right.
    for (const auto& [key, member] : texts)
        store.SetString(std::wstring(L"0.") + key, std::wstring(L"Из кэша ") + key);
    // The four counts become 100 to 103, one value for each field.
    for (std::size_t k = 0; k < std::size(counts); ++k)
        store.SetInt(std::wstring(L"0.") + counts[k].first, CountValue(0, k));
    ASSERT_TRUE(store.SaveFile(VFileName(Folder(), L"_cache_stations.tmp")));

    const std::size_t readings = Readings();
    VDirectory directory(Folder(), windows.Factory());
    ASSERT_TRUE(directory.UpdateStations(Folder(), noTrails, false));
    EXPECT_EQ(Readings(), readings);
    ASSERT_EQ(directory.stations.Count(), 1u);
    const VStationDescription& d = *directory.stations.At(0);
    EXPECT_EQ(d.file.GetPath(), Folder() + L"/s.r6f");
    EXPECT_EQ(d.modified, stamp.lastWriteTime);
    EXPECT_EQ(d.size, stamp.size);
    EXPECT_EQ(d.tripDate.day, 20);
    for (const auto& [key, member] : texts)
        EXPECT_EQ(d.*member, std::wstring(L"Из кэша ") + key) << key;
    for (std::size_t k = 0; k < std::size(counts); ++k)
        EXPECT_EQ(d.*counts[k].second, CountValue(0, k)) << counts[k].first;
}

// A damaged record loses only itself: its file is found by the scan that follows the cache read
// and read from the file, without a box; the other record still comes from the cache.
TEST_F(DirectoryCacheTest, DamagedRecordsLoseOnlyThemselves)
{
    const std::wstring fromCacheA = L"Из кэша a.t6f";
    const std::wstring fromCacheB = L"Из кэша b.t6f";
    const std::wstring fromFile = L"Первая - Вторая";
    const struct
    {
        const char* title;
        // Receives a fresh set of entries and spoils one thing in it; the last row adds a field
        // that no list knows, which has to be harmless.
        std::function<void(VCacheEntries&)> damage;
        std::vector<std::pair<std::wstring, std::wstring>> expected; // name and stage, by name
        // One reading for each file whose record was lost: 2 for the negative count, which loses
        // both, and 0 for the count of 2 to the power of 60, where the two records present are
        // still used.
        std::size_t readings;
    } cases[] = {
        {"record_without_name", [](VCacheEntries& e) { Erase(e, L"1.FileName"); },
         {{L"a.t6f", fromCacheA}, {L"b.t6f", fromFile}}, 1},
        {"name_of_no_trip_file", [](VCacheEntries& e) { Replace(e, L"1.FileName", TextValue(L"notes.txt")); },
         {{L"a.t6f", fromCacheA}, {L"b.t6f", fromFile}}, 1},
        {"hidden_name", [](VCacheEntries& e) { Replace(e, L"1.FileName", TextValue(L".b.t6f")); },
         {{L"a.t6f", fromCacheA}, {L"b.t6f", fromFile}}, 1},
        {"name_twice", [](VCacheEntries& e) { Replace(e, L"1.FileName", TextValue(L"a.t6f")); },
         {{L"a.t6f", fromCacheA}, {L"b.t6f", fromFile}}, 1},
        {"name_of_the_wrong_type", [](VCacheEntries& e) { Replace(e, L"1.FileName", IntValue(5)); },
         {{L"a.t6f", fromCacheA}, {L"b.t6f", fromFile}}, 1},
        {"name_with_a_folder", [](VCacheEntries& e) { Replace(e, L"1.FileName", TextValue(L"/elsewhere/b.t6f")); },
         {{L"a.t6f", fromCacheA}, {L"b.t6f", fromCacheB}}, 0},
        {"record_past_the_count", [](VCacheEntries& e) { Replace(e, L"recCount", IntValue(1)); },
         {{L"a.t6f", fromCacheA}, {L"b.t6f", fromFile}}, 1},
        {"negative_count", [](VCacheEntries& e) { Replace(e, L"recCount", IntValue(-2)); },
         {{L"a.t6f", fromFile}, {L"b.t6f", fromFile}}, 2},
        {"count_beyond_any_list", [](VCacheEntries& e) { Replace(e, L"recCount", IntValue(1LL << 60)); },
         {{L"a.t6f", fromCacheA}, {L"b.t6f", fromCacheB}}, 0},
        {"unknown_field", [](VCacheEntries& e) { e.emplace_back(L"1.Unknown", IntValue(3)); },
         {{L"a.t6f", fromCacheA}, {L"b.t6f", fromCacheB}}, 0},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.title);
        // Built again for each case, so earlier damage does not add up. The cache on disk is
        // replaced as well, since the previous update may have rewritten it.
        VCacheEntries entries = OldCache();
        c.damage(entries);
        WriteCache(entries);
        // The box check at the end of the round is about this case alone.
        boxes.Clear();
        const std::size_t readings = Readings();
        VDirectory directory(Folder(), windows.Factory());
        EXPECT_TRUE(directory.UpdateFiles(Folder(), Trails(), false));
        std::vector<std::pair<std::wstring, std::wstring>> listed;
        for (const auto& d : directory.files.Items())
            listed.emplace_back(d->file.GetName(), d->peregon);
        // Sorted by name because a description read from the file has another trip date than its
        // cached one, which can change the order of the list.
        std::sort(listed.begin(), listed.end());
        EXPECT_EQ(listed, c.expected);
        EXPECT_EQ(Readings(), readings + c.readings);
        EXPECT_TRUE(boxes.GetBoxes().empty());
        // Holds for the record stored as "/elsewhere/b.t6f" too: its folder is dropped and
        // replaced by that of the directory.
        for (const auto& d : directory.files.Items())
            EXPECT_EQ(d->file.GetFolder(), Folder() + L"/");
    }

    // A field stored under another type reads as the store's default; the rest of the record stays.
    VCacheEntries entries = OldCache();
    // The text "7" is not converted to a number: the count reads as 0, not 7, while its neighbour
    // modelCurves keeps its 102.
    Replace(entries, L"0.CntCurves", TextValue(L"7"));
    WriteCache(entries);
    VDirectory directory(Folder(), windows.Factory());
    ASSERT_TRUE(directory.UpdateFiles(Folder(), Trails(), false));
    ASSERT_EQ(directory.files.Count(), 2u);
    EXPECT_EQ(directory.files.At(0)->curves, 0);
    EXPECT_EQ(directory.files.At(0)->modelCurves, CountValue(0, 2));
    EXPECT_EQ(directory.files.At(0)->peregon, fromCacheA);
}
