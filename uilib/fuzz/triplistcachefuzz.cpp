/*
 * Uses the input as the cache file of a trip folder and checks that updating the folder twice
 * gives one and the same list. Run empties the folder, writes the cache, creates the files its
 * records name and updates; a second directory object then starts from the cache the first one
 * left. Entries turns a list into comparable text, free of order and record numbers. The seeds are
 * stores saved through the same folder and read back as bytes.
 */
#include "uilib/fuzz/triplistcachefuzz.h"

#include "baselib/core/exception.h"
#include "baselib/platform/fspath.h"
#include "baselib/tests/fixtures/threadclock.h"
#include "baselib/text/strlib.h"
#include "calclib/trips/tripprogress.h"
#include "t6flib/multidata/multidata.h"
#include "uilib/messages/messagebox.h"
#include "uilib/tripfiles/directory.h"
#include "t6flib/fuzz/scratchfile.h"

#include <wx/defs.h>

#include <fcntl.h>
#include <sys/stat.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>

namespace
{

constexpr std::chrono::seconds TIME_LIMIT{1};
// Must be the name under which the directory keeps its cache, or the input would not be read at
// all.
const wchar_t* const CACHE_NAME = L"_cache_magistrals.tmp";
// The records given files before the update: enough for every kind of record an input holds.
constexpr std::int64_t FILE_RECORDS = 16;
// Below the 2^34 seconds that MakeFiles accepts, so the files of the seeds get this time.
constexpr std::int64_t SEED_TIME = 1700000000;

// The trip folder of this process's inputs, emptied for each input, gone with the process.
const std::filesystem::path& Folder()
{
    return ScratchFolderOfProcess("triplistcache");
}

void EmptyFolder()
{
    // The folder itself stays; the cache and trip files of the previous input must go, or they
    // would enter this input's list.
    for (const auto& entry : std::filesystem::directory_iterator(Folder()))
        std::filesystem::remove_all(entry.path());
}

// An empty trip file for each record with a plain trip file name, stamped with the record's time
// when its size is 0.
void MakeFiles(const std::wstring& cache)
{
    VMultiData store;
    // Bytes that do not load as a store name no files, and the update then meets a folder holding
    // just the cache.
    if (!store.LoadFile(VFileName(cache)))
        return;
    // The count comes from the input and may be huge, as 2^60 in one seed; a negative one gives no
    // pass of the loop.
    const std::int64_t records = std::min(store.GetRecCount(), FILE_RECORDS);
    for (std::int64_t i = 0; i < records; ++i)
    {
        const std::wstring key = std::to_wstring(i) + L".";
        const std::wstring name = store.GetString(key + L"FileName", L"");
        // A slash or a leading dot could lead out of the folder, as in "../a.t6f", so such names
        // create nothing.
        if (name.empty() || name.size() > 64 || name.front() == L'.' || name.find(L'/') != std::wstring::npos ||
            !VFileName(name).IsT6F())
            continue;
        const std::filesystem::path path = Folder() / ToFsPath(name);
        std::ofstream(path, std::ios::binary | std::ios::trunc);
        const std::int64_t modified = store.GetInt(key + L"FileModified", -1);
        // The created file is empty, so just a record of size 0 can agree with it; stamping the
        // time makes both match. The default -1 rules out a record lacking either field. The upper
        // bound, 17179869184 seconds, falls in the year 2514.
        if (store.GetInt(key + L"FileSize", -1) == 0 && modified >= 0 && modified < (std::int64_t{1} << 34))
        {
            const timespec times[2] = {{static_cast<time_t>(modified), 0}, {static_cast<time_t>(modified), 0}};
            ::utimensat(AT_FDCWD, path.c_str(), times, 0);
        }
    }
}

// Each entry's fields as the cache writes them, by name.
std::map<std::wstring, std::string> Entries(const VListFiles& list)
{
    std::map<std::wstring, std::string> entries;
    for (const auto& entry : list.Items())
    {
        VMultiData store;
        // A fresh store and number 0 for each entry keep its place in the list out of the text.
        entry->Save(store, 0);
        // A repeated name overwrites its earlier entry, leaving the map smaller than the list; Run
        // detects duplicates by that difference.
        entries[entry->file.GetName()] = store.Dump(L"", 0, VMultiData::DUMP_TEXT, false);
    }
    return entries;
}

std::string ReadFile(const std::filesystem::path& path)
{
    // A file that cannot be opened gives an empty string.
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void Run(const std::uint8_t* data, std::size_t size, VFuzzOutcome& outcome)
{
    EmptyFolder();
    const std::wstring folder = FromFsPath(Folder());
    const std::filesystem::path cache = Folder() / ToFsPath(CACHE_NAME);
    std::ofstream(cache, std::ios::binary | std::ios::trunc)
        .write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    MakeFiles(FromFsPath(cache));
    const std::string input = ReadFile(cache);

    // Taken after the files are made, so the limit covers the two updates and the checks between
    // them.
    const auto start = VThreadCpuClock::now();
    VDirectory first(folder, QuietProgressFactory());
    if (!first.UpdateFiles(folder, VListTrails(), false))
    {
        outcome.failure = "the update of an existing folder fails";
        return;
    }
    // Each listed path must lie directly in the folder and exist, so a record that names a missing
    // or foreign file must not survive the update.
    for (const auto& entry : first.files.Items())
        if (entry->file.GetFolder() != folder + L"/" || !entry->file.Exists())
        {
            outcome.failure = "an entry that is not a file of the folder: " + WStringToUtf8(entry->file.GetPath());
            return;
        }
    const std::map<std::wstring, std::string> entries = Entries(first.files);
    if (entries.size() != first.files.Count())
    {
        outcome.failure = "a file listed twice";
        return;
    }
    outcome.reached.insert(entries.empty() ? "empty" : "listed");
    // Compared before the second update, so a difference comes from the first one.
    if (ReadFile(cache) != input)
        outcome.reached.insert("rewritten");

    VDirectory second(folder, QuietProgressFactory());
    second.UpdateFiles(folder, VListTrails(), false);
    if (Entries(second.files) != entries)
    {
        outcome.failure = "a list read back from the cache it left differs";
        return;
    }
    if (VThreadCpuClock::now() - start > TIME_LIMIT)
        outcome.failure = "the updates take more than a second of processor time";
}

VMultiData TwoRecords()
{
    VMultiData store;
    store.SetInt(L"cacheVersion", VDirectory::CACHE_VERSION);
    store.SetRecCount(2);
    for (std::uint64_t i = 0; i < 2; ++i)
    {
        // Record 0 is a.t6f with 3 curves, record 1 is b.t6f with 4. Size 0 and SEED_TIME are what
        // MakeFiles gives the files, so both records agree with the disk.
        VFileDescription entry(VFileName(i == 0 ? L"a.t6f" : L"b.t6f"), false);
        entry.modified = SEED_TIME;
        entry.size = 0;
        entry.peregon = L"Перегон " + std::to_wstring(i);
        entry.section.start = VWayCoord(10, 250.5f);
        entry.curves = static_cast<std::int32_t>(i + 3);
        entry.Save(store, i);
    }
    return store;
}

std::string Bytes(const VMultiData& store)
{
    const std::filesystem::path path = Folder() / "seed.tmp";
    store.SaveFile(VFileName(FromFsPath(path)));
    std::string bytes = ReadFile(path);
    // Removed so that the helper file does not stay among the trip files.
    std::filesystem::remove(path);
    return bytes;
}

} // namespace

VFuzzOutcome FuzzTripListCache(const std::uint8_t* data, std::size_t size)
{
    // A file that cannot be read is named in a box at the end of the update: nobody answers here.
    const VMessageBoxFunction previous = SetMessageBoxFunction([](const VMessageBox&) { return wxOK; });
    VFuzzOutcome outcome = RunFuzzChecks("the update", [&](VFuzzOutcome& checked) { Run(data, size, checked); });
    // Put back after the checks, so the silent answer lasts for this input alone.
    SetMessageBoxFunction(previous);
    return outcome;
}

std::vector<VFuzzSeed> MakeTripListCacheSeeds()
{
    std::vector<VFuzzSeed> seeds;
    seeds.push_back({"two-records", Bytes(TwoRecords())});
    VMultiData other = TwoRecords();
    other.SetInt(L"cacheVersion", 19);
    seeds.push_back({"version-19", Bytes(other)});
    VMultiData nameless = TwoRecords();
    // The key is the record number, a point and the field, so this clears the name of the second
    // record.
    nameless.SetString(L"1.FileName", L"");
    seeds.push_back({"record-without-name", Bytes(nameless)});
    VMultiData beyond = TwoRecords();
    // MakeFiles then looks at 16 records: two have names, and the other 14 are skipped.
    beyond.SetRecCount(std::int64_t{1} << 60);
    seeds.push_back({"count-beyond-its-records", Bytes(beyond)});
    VMultiData changed = TwoRecords();
    // MakeFiles still creates b.t6f, empty and unstamped, so the record disagrees with it in size.
    changed.SetInt(L"1.FileSize", 10);
    seeds.push_back({"changed-file", Bytes(changed)});
    seeds.push_back({"empty-store", Bytes(VMultiData())});
    seeds.push_back({"no-store", "<html>no cache</html>"});
    return seeds;
}
