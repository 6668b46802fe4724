/*
 * Runs VDirectory, DescribeFilePair and CopyFileData against real files in a scratch folder and
 * checks what is left on disk, in the directory's list and in its cache file. A test first writes
 * trips, then calls Directory(), which reads the folder once, and only then adds, copies or
 * deletes. Message boxes and progress windows are replaced by recorders that supply the answers
 * and keep the calls, so nothing waits for a user. The list in memory and the cache on disk are
 * read separately, because an operation has to leave both in the same order.
 */
#include "uilib/tripfiles/directory.h"

#include "baselib/text/strlib.h"
#include "calclib/synthetic/synthetictrip.h"
#include "calclib/tests/trips/recordingfactory.h"
#include "t6flib/multidata/multidata.h"
#include "t6flib/tests/datafile/testfolder.h"
#include "uilib/tests/fixtures/messageboxrecorder.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>

#include <cstdlib>
#include <ctime>
#include <filesystem>

namespace fs = std::filesystem;

namespace
{

// Redirects XDG_DATA_HOME into the scratch folder for the length of a test, so that files moved to
// the trash land under folder / "share" and not in the trash of the user running the tests.
class DirectoryCopyTest : public VTestFolder
{
protected:
    DirectoryCopyTest()
    {
        fs::create_directories(folder / "trips");
        fs::create_directories(folder / "source");
        const char* old = std::getenv("XDG_DATA_HOME");
        // The old value is copied before setenv, since the pointer getenv returns may no longer be
        // valid once the variable changes. hadDataHome keeps a variable that was not set apart
        // from one that was set to an empty text.
        if (old != nullptr)
            oldDataHome = old;
        hadDataHome = old != nullptr;
        ::setenv("XDG_DATA_HOME", (folder / "share").c_str(), 1);
    }
    ~DirectoryCopyTest() override
    {
        // The environment belongs to the whole process, so later tests would see the scratch path
        // if it stayed. A variable that was not set is removed again, not set to an empty text.
        if (hadDataHome)
            ::setenv("XDG_DATA_HOME", oldDataHome.c_str(), 1);
        else
            ::unsetenv("XDG_DATA_HOME");
    }

    std::wstring Wide(const fs::path& path) const { return Utf8ToWString(path.string()); }
    std::wstring Trips() const { return Wide(folder / "trips"); }
    std::wstring Source() const { return Wide(folder / "source"); }

    void Trip(const fs::path& path, const std::wstring& stage = L"Первая - Вторая", std::uint64_t seed = 1)
    {
        VSyntheticTripSpec spec;
        spec.length = 500;
        spec.seed = seed;
        spec.aprinfoBlocks = {10};
        spec.header.stageName = stage;
        WriteSyntheticTrip(Wide(path), spec);
    }

    static void SetTime(const fs::path& path, std::int64_t seconds)
    {
        // utimensat takes the access time first and the modification time second. Both get zero
        // nanoseconds, so the stamp is a whole number of seconds and can be compared exactly.
        const timespec times[2] = {{static_cast<time_t>(seconds), 0}, {static_cast<time_t>(seconds), 0}};
        ASSERT_EQ(::utimensat(AT_FDCWD, path.c_str(), times, 0), 0);
    }

    // A directory over the trip folder, updated once.
    VDirectory& Directory()
    {
        // Files must be in place before this call, because the folder is read only here. A second
        // call replaces the directory, so a reference kept from an earlier call is no longer
        // valid.
        directory = std::make_unique<VDirectory>(Trips(), windows.Factory());
        EXPECT_TRUE(directory->UpdateFiles(Trips(), noTrails, false));
        return *directory;
    }

    std::vector<std::wstring> Names() const
    {
        // Needs Directory() to have been called, as the pointer is null until then. The order is
        // that of the list, which the replacement cases depend on.
        std::vector<std::wstring> names;
        for (const auto& d : directory->files.Items())
            names.push_back(d->file.GetName());
        return names;
    }

    std::vector<std::wstring> CachedNames() const
    {
        // Loads the cache from disk afresh, so it shows what was saved and not what the directory
        // holds. Records are addressed by index, as in "0.FileName" and "1.FileName". A cache that
        // cannot be loaded gives an empty list, the same as one without records.
        VMultiData cache;
        std::vector<std::wstring> names;
        if (!cache.LoadFile(VFileName(Trips(), L"_cache_magistrals.tmp")))
            return names;
        for (std::int64_t i = 0; i < cache.GetRecCount(); ++i)
            names.push_back(cache.GetString(std::to_wstring(i) + L".FileName", L""));
        return names;
    }

    std::vector<std::wstring> BoxTexts() const
    {
        std::vector<std::wstring> texts;
        for (const auto& box : boxes.GetBoxes())
            texts.push_back(box.text);
        return texts;
    }

    // Files of the folder other than the given names: left-over temporaries.
    std::size_t Strays(const fs::path& where, std::size_t expected) const
    {
        std::size_t count = 0;
        for (const auto& item : fs::directory_iterator(where))
            (void)item, ++count;
        // Only the number of entries is compared. The result is unsigned: with 3 entries where 4
        // are expected it wraps to a huge value, so a comparison with 0 fails for a lost file as
        // well as for an extra one.
        return count - expected;
    }

    // Declared before directory, and so destroyed after it, because the directory is given the
    // factory of these windows.
    VRecordingWindows windows;
    VMessageBoxRecorder boxes{wxYES};
    VListTrails noTrails;
    std::unique_ptr<VDirectory> directory;
    std::string oldDataHome;
    bool hadDataHome = false;
};

} // namespace

TEST(FilePairTest, TimesSizesAndTheNewerMark)
{
    // Local times: the texts are built from the same local date the helper would show.
    std::tm day{};
    // tm_year counts from 1900 and tm_mon from 0, so 2 stands for March.
    day.tm_year = 2024 - 1900;
    day.tm_mon = 2;
    day.tm_mday = 5;
    day.tm_hour = 10;
    day.tm_min = 7;
    day.tm_sec = 30;
    // -1 leaves it to mktime to find out whether summer time applies, so the date keeps its clock
    // time in the local zone.
    day.tm_isdst = -1;
    const std::int64_t t = std::mktime(&day);
    const struct
    {
        std::int64_t sourceTime, sourceSize, destinationTime, destinationSize;
        std::wstring text;
    } cases[] = {
        {t + 1, 3 * 1048576 + 524288, t, 1048576,
         L"Исходный файл: 05.03.2024 10:07:31, 3.50 МБ [новый файл]\nКонечный файл: 05.03.2024 10:07:30, 1.00 МБ"},
        {t, 0, t + 86400, 10485,
         L"Исходный файл: 05.03.2024 10:07:30, 0.00 МБ\nКонечный файл: 06.03.2024 10:07:30, 0.01 МБ [новый файл]"},
        {t, 1048576, t, 1048576,
         L"Исходный файл: 05.03.2024 10:07:30, 1.00 МБ\nКонечный файл: 05.03.2024 10:07:30, 1.00 МБ"},
    };
    // The mark goes to the file with the later time: one second is enough, and equal times mark
    // neither. Sizes are in units of 1048576 bytes with two decimals: 3 * 1048576 + 524288 gives
    // 3.50, and 10485 is 0.00999..., which rounds to 0.01.
    for (const auto& c : cases)
    {
        VFileStamp source, destination;
        source.lastWriteTime = c.sourceTime;
        source.size = c.sourceSize;
        destination.lastWriteTime = c.destinationTime;
        destination.size = c.destinationSize;
        EXPECT_EQ(DescribeFilePair(source, destination), c.text);
    }
}

TEST_F(DirectoryCopyTest, AddingNewAndExistingNames)
{
    // names is the expected order of both the list and the cache. Only a replacement takes x.t6f
    // from the front to the end; No and Cancel leave the order and the old stage, and differ in
    // whether the closing message appears.
    const struct
    {
        const char* title;
        bool existing;
        int answer;
        std::vector<std::wstring> names;
        std::wstring stage;
        bool finished;
    } cases[] = {
        {"new_file", false, wxYES, {L"keep.t6f", L"x.t6f"}, L"Новая", true},
        {"yes_replaces_and_moves_to_the_end", true, wxYES, {L"keep.t6f", L"x.t6f"}, L"Новая", true},
        {"no_skips", true, wxNO, {L"x.t6f", L"keep.t6f"}, L"Старая", true},
        {"cancel_stops", true, wxCANCEL, {L"x.t6f", L"keep.t6f"}, L"Старая", false},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.title);
        // The cache lies in the trip folder too, so wiping the folder keeps the entries of one
        // case out of the next.
        fs::remove_all(folder / "trips");
        fs::create_directories(folder / "trips");
        if (c.existing)
            Trip(folder / "trips" / "x.t6f", L"Старая");
        Trip(folder / "trips" / "keep.t6f", L"Оставить", 2);
        Trip(folder / "source" / "x.t6f", L"Новая", 3);
        if (c.existing)
        {
            // The times are set after both files are written, since writing would move them again.
            // The source is 100 seconds newer, which puts the mark on its line of the question.
            SetTime(folder / "trips" / "x.t6f", 1700000000);
            SetTime(folder / "source" / "x.t6f", 1700000100);
        }
        VDirectory& d = Directory();
        // File names in reverse: x first, so that a replaced entry shows its move to the end.
        d.files.Sort(7, false);
        d.files.Sort(7, false);
        // Cleared after Directory() and the sorting, so that the checks below see only the boxes
        // and progress calls of AddFiles.
        boxes.Clear();
        boxes.SetAnswer(c.answer);
        windows.GetProgress().Clear();
        d.AddFiles({L"x.t6f"}, Source(), noTrails, nullptr);

        EXPECT_EQ(Names(), c.names);
        EXPECT_EQ(CachedNames(), c.names);
        // The stage name tells whose content the entry describes: "Новая" is written only to the
        // source file and "Старая" only to the file already in the folder.
        const auto entry = d.files.At(d.files.Find(VFileName(L"x.t6f")));
        EXPECT_EQ(entry->peregon, c.stage);
        std::vector<std::wstring> expectedBoxes;
        if (c.existing)
        {
            VFileStamp source, destination;
            source.lastWriteTime = 1700000100;
            destination.lastWriteTime = 1700000000;
            source.size = static_cast<std::int64_t>(fs::file_size(folder / "source" / "x.t6f"));
            destination.size = c.answer == wxYES ? source.size : static_cast<std::int64_t>(fs::file_size(folder / "trips" / "x.t6f"));
            ASSERT_FALSE(boxes.GetBoxes().empty());
            EXPECT_EQ(boxes.GetBoxes()[0].caption, L"Копирование файлов");
            EXPECT_NE(boxes.GetBoxes()[0].text.find(L"Файл с именем \"x.t6f\" уже существует  в папке. Заменить?\n\n"
                                                    L"Исходный файл: "),
                      std::wstring::npos);
            EXPECT_NE(boxes.GetBoxes()[0].text.find(L"МБ [новый файл]\nКонечный файл: "), std::wstring::npos);
        }
        const auto texts = BoxTexts();
        // Counted by exact text, because the replacement question is recorded in the same list.
        EXPECT_EQ(std::count(texts.begin(), texts.end(), L"Добавление файлов завершено"), c.finished ? 1 : 0);
        // Bar 1 reaches the file whatever the answer but Cancel.
        bool barAtOne = false;
        // The bar may arrive at 1 either by SetPosition(1) or by a Step; both are accepted.
        for (const auto& call : windows.GetProgress().GetCalls())
            barAtOne = barAtOne || (call.level == 1 && ((call.operation == "SetPosition" && call.value == 1) ||
                                                        call.operation == "Step"));
        EXPECT_EQ(barAtOne, c.answer != wxCANCEL);
        // The same four entries are expected whatever the answer: the two trips and what the
        // directory keeps beside them, the cache included. A temporary copy left behind would make
        // five.
        EXPECT_EQ(Strays(folder / "trips", 4), 0u);
    }
}

TEST_F(DirectoryCopyTest, AddedTripInTheDatabaseIsMarkedAndTheFolderItselfIsNotCopied)
{
    Trip(folder / "source" / "a.t6f");
    Trip(folder / "trips" / "own.t6f", L"Своя");
    VDirectory& d = Directory();
    VListTrails trails;
    auto trail = std::make_shared<VTrailDescription>();
    trail->file = VFileName(L"a.t6f");
    trails.Add(trail);
    d.AddFiles({L"a.t6f"}, Source(), trails, nullptr);
    // The trail holds the bare name without a folder, and that is enough for the added entry to be
    // marked as being in the database.
    EXPECT_TRUE(d.files.At(d.files.Find(VFileName(L"a.t6f")))->inBase);

    // From the trip folder itself: nothing asked, the file untouched.
    const std::string bytes = ReadBytes(Wide(folder / "trips" / "own.t6f"));
    boxes.Clear();
    // Source and destination are one file here, so a real copy would write over the data it is
    // reading. The name exists in the folder, yet only the closing message may appear and no
    // replacement question.
    d.AddFiles({L"own.t6f"}, Trips(), noTrails, nullptr);
    EXPECT_EQ(ReadBytes(Wide(folder / "trips" / "own.t6f")), bytes);
    EXPECT_EQ(BoxTexts(), std::vector<std::wstring>({L"Добавление файлов завершено"}));

    // Copying out into the trip folder itself leaves the file too.
    d.selectedFiles = d.files;
    boxes.Clear();
    // CopyFilesTo takes its files from selectedFiles, here the whole list. Unlike AddFiles it
    // shows no closing message on success, so no box at all is expected.
    d.CopyFilesTo(Trips(), nullptr);
    EXPECT_EQ(ReadBytes(Wide(folder / "trips" / "own.t6f")), bytes);
    EXPECT_TRUE(boxes.GetBoxes().empty());
}

TEST_F(DirectoryCopyTest, FailedReplacementKeepsTheOldFile)
{
    // The stop flag rises in the middle of a 3 MiB file.
    const std::string big(3 * 1048576, 'b');
    WriteBytes(Wide(folder / "source" / "x.t6f"), big);
    Trip(folder / "trips" / "x.t6f", L"Старая");
    const std::string old = ReadBytes(Wide(folder / "trips" / "x.t6f"));
    VDirectory& d = Directory();
    windows.GetProgress().StopAfter(10);
    d.AddFiles({L"x.t6f"}, Source(), noTrails, nullptr);
    // The old bytes and the unchanged number of entries together show that the half-written copy
    // neither replaced the trip nor stayed beside it.
    EXPECT_EQ(ReadBytes(Wide(folder / "trips" / "x.t6f")), old);
    EXPECT_EQ(Strays(folder / "trips", 3), 0u);
    EXPECT_EQ(Names(), std::vector<std::wstring>({L"x.t6f"}));
    const auto texts = BoxTexts();
    EXPECT_EQ(std::count(texts.begin(), texts.end(), L"Добавление файлов завершено"), 0);

    // A source that cannot be read: a folder under the trip file's name.
    windows.GetProgress().StopAfter(-1);
    // The recorder is shared by both halves of the test. Without lowering the flag, the second
    // AddFiles would stop for the first reason and never try the unreadable source.
    windows.GetProgress().SetStopFlag(false);
    fs::remove(folder / "source" / "x.t6f");
    // The name exists, so it is found, but a folder has no bytes to read. The file had to be
    // removed first, because a folder cannot be created over it.
    fs::create_directories(folder / "source" / "x.t6f");
    boxes.Clear();
    d.AddFiles({L"x.t6f"}, Source(), noTrails, nullptr);
    EXPECT_EQ(ReadBytes(Wide(folder / "trips" / "x.t6f")), old);
    EXPECT_EQ(Strays(folder / "trips", 3), 0u);
}

TEST_F(DirectoryCopyTest, CopyingOutAsksTheShortQuestion)
{
    Trip(folder / "trips" / "a.t6f");
    Trip(folder / "trips" / "b.t6f", L"Б", 2);
    VDirectory& d = Directory();
    d.selectedFiles = d.files;
    fs::create_directories(folder / "out");
    WriteBytes(Wide(folder / "out" / "a.t6f"), "old");
    boxes.SetAnswer(wxNO);
    d.CopyFilesTo(Wide(folder / "out"), nullptr);
    ASSERT_EQ(boxes.GetBoxes().size(), 1u);
    EXPECT_EQ(boxes.GetBoxes()[0].text, L"Файл с именем \"a.t6f\" уже существует  в папке. Заменить?");
    // The mask keeps only the button bits. Equality with wxYES_NO shows that there is no Cancel
    // button, which the question for added files does answer to.
    EXPECT_EQ(boxes.GetBoxes()[0].style & (wxYES_NO | wxCANCEL), wxYES_NO);
    EXPECT_EQ(ReadBytes(Wide(folder / "out" / "a.t6f")), "old");
    // No skips only the file asked about; the next selected file is still copied.
    EXPECT_EQ(ReadBytes(Wide(folder / "out" / "b.t6f")), ReadBytes(Wide(folder / "trips" / "b.t6f")));

    // A failed copy: the target folder is missing.
    boxes.Clear();
    // Two files are selected, but the failure is said once, and the missing folder is not created
    // on the way.
    d.CopyFilesTo(Wide(folder / "missing"), nullptr);
    EXPECT_EQ(BoxTexts(), std::vector<std::wstring>({L"Копирование файлов завершилось с ошибкой"}));
    EXPECT_EQ(d.files.Count(), 2u);
    EXPECT_FALSE(fs::exists(folder / "missing"));
}

TEST_F(DirectoryCopyTest, DeletingToTheTrashAndForGood)
{
    Trip(folder / "trips" / "a.t6f");
    Trip(folder / "trips" / "b.t6f", L"Б", 2);
    Trip(folder / "trips" / "c.t6f", L"В", 3);
    VDirectory& d = Directory();
    d.selectedFiles = d.files;
    // b vanished before the deletion: it cannot be moved and keeps its entry.
    fs::remove(folder / "trips" / "b.t6f");
    const std::wstring b = Trips() + L"/b.t6f";
    // The result lists the files that could not be removed. The file is gone from disk while the
    // list still holds its entry, and that entry has to stay.
    EXPECT_EQ(d.DeleteFiles(true), std::vector<VFileName>({VFileName(b)}));
    EXPECT_TRUE(Logged(L"Не удалось переместить в корзину файл " + b));
    const VLog& log = VLog::Instance();
    // Logged has already shown that the record exists; this loop adds only its level and would
    // pass without a check if no record matched.
    for (std::size_t i = firstLogRecord; i < log.GetRecordCount(); ++i)
    {
        if (log.GetRecord(i).GetText() == L"Не удалось переместить в корзину файл " + b)
        {
            EXPECT_EQ(log.GetRecord(i).GetLevel(), LOG_LEVEL_ERROR);
        }
    }
    EXPECT_EQ(Names(), std::vector<std::wstring>({L"b.t6f"}));
    EXPECT_EQ(CachedNames(), std::vector<std::wstring>({L"b.t6f"}));
    for (const char* name : {"a.t6f", "c.t6f"})
    {
        // The layout is that of the freedesktop trash: the file goes to Trash/files and a
        // description with the suffix .trashinfo to Trash/info.
        EXPECT_TRUE(fs::exists(folder / "share" / "Trash" / "files" / name));
        EXPECT_TRUE(fs::exists(folder / "share" / "Trash" / "info" / (std::string(name) + ".trashinfo")));
        EXPECT_TRUE(Logged(L"Перемещен в корзину файл " + Trips() + L"/" + Utf8ToWString(name)));
    }

    // Written again so that the deletion for good has a file to remove. The selection is renewed
    // too, since the list has shrunk to this one entry.
    Trip(folder / "trips" / "b.t6f", L"Б", 2);
    d.selectedFiles = d.files;
    EXPECT_TRUE(d.DeleteFiles(false).empty());
    EXPECT_TRUE(Logged(L"Удален файл " + b));
    EXPECT_FALSE(fs::exists(folder / "trips" / "b.t6f"));
    EXPECT_TRUE(Names().empty());
}

TEST_F(DirectoryCopyTest, BlocksAndPercentages)
{
    const struct
    {
        // Data goes in blocks of 65536 bytes, with a percentage rounded down after each and a last
        // 100 at the end. For 196609 bytes the blocks give 33, 66, 99 and, with the single
        // remaining byte, 100; then comes the closing 100. An empty file has no blocks and shows
        // only the closing one.
        std::size_t size;
        std::vector<int> percentages;
    } cases[] = {{0, {100}}, {3 * 65536 + 1, {33, 66, 99, 100, 100}}};
    for (const auto& c : cases)
    {
        const std::string bytes(c.size, 'q');
        WriteBytes(Wide(folder / "source" / "f.bin"), bytes);
        VRecordingProgress* recording = nullptr;
        auto window = windows.Factory()(1, L"", true);
        recording = &windows.GetProgress();
        // Cleared once the window exists, so that calls made while it was created do not count as
        // percentages.
        recording->Clear();
        VProgressBox box(std::move(window));
        EXPECT_TRUE(CopyFileData(VFileName(Wide(folder / "source" / "f.bin")), VFileName(Wide(folder / "out.bin")), box));
        EXPECT_EQ(ReadBytes(Wide(folder / "out.bin")), bytes);
        std::vector<int> percentages;
        // Only level 0 carries the percentages of the data; calls for other bars are left out.
        for (const auto& call : recording->GetCalls())
            if (call.operation == "SetPosition" && call.level == 0)
                percentages.push_back(call.value);
        EXPECT_EQ(percentages, c.percentages);
    }
}
