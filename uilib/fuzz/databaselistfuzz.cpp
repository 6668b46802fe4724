/*
 * Checks the reading, opening and removing of database entries against arbitrary file contents.
 * Run writes the input to a scratch file and loads it, and CheckList compares what the different
 * readers say of it, then changes the settings and reads them again. A broken expectation goes
 * into the outcome's failure and ends the checks, while its reached set collects the names of the
 * paths taken. The runs of a process share one scratch path, so they must follow one another.
 */
#include "uilib/fuzz/databaselistfuzz.h"

#include "baselib/core/exception.h"
#include "baselib/platform/fspath.h"
#include "baselib/tests/fixtures/threadclock.h"
#include "baselib/text/strlib.h"
#include "uilib/databasedialogs/databaselist.h"
#include "uilib/databasedialogs/settingsfile.h"
#include "t6flib/fuzz/scratchfile.h"


#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <string>
#include <system_error>

namespace {
constexpr std::chrono::seconds TIME_LIMIT{1};

// The located form of the project's runtime errors: "text [file:line]".
bool IsLocated(const std::string& text)
{
    // Searched from the end, so brackets and colons in the message itself do not matter. In "x
    // [a.cpp:12]" open is 1 and colon 8, and the two characters from 9 on give the line "12". An
    // empty text has no " [" and returns before back() is reached.
    const std::size_t open = text.rfind(" [");
    const std::size_t colon = text.rfind(':');
    if (open == std::string::npos || colon == std::string::npos || colon < open || text.back() != ']')
        return false;
    const std::string line = text.substr(colon + 1, text.size() - colon - 2);
    return colon > open + 2 && !line.empty() && line.find_first_not_of("0123456789") == std::string::npos;
}

// The file of this process's inputs, in a folder of its own that goes with the process.
const std::filesystem::path& InputPath()
{
    static const std::filesystem::path path = ScratchFolderOfProcess("databaselist") / ".databases";
    return path;
}

// Joins the entries' texts, one to a line, so that two lists compare as single strings; from skips
// the entries before it.
std::wstring Texts(const std::vector<VDatabaseEntry>& list, std::size_t from = 0)
{
    std::wstring texts;
    for (std::size_t i = from; i < list.size(); ++i)
        texts += list[i].text + L"\n";
    return texts;
}

// Binary, so that line ends compare byte for byte; a file that cannot be opened reads as empty.
std::string Bytes(const std::filesystem::path& path)
{
    std::ifstream stream(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(stream), std::istreambuf_iterator<char>());
}

// Whether the whole list is refused with the located parse error; a failure otherwise.
bool IsRefused(const wxConfigBase& config, VFuzzOutcome& outcome)
{
    try
    {
        // Only whether this throws matters, so the list is dropped. Exceptions other than runtime
        // errors pass on to the caller.
        ReadDatabaseList(config);
        return false;
    }
    catch (const std::runtime_error& e)
    {
        const std::string message = e.what();
        if (!IsLocated(message) || message.rfind("Ошибка разбора строки: ", 0) != 0)
            outcome.failure = "a runtime error that is not the located parse error: " + message;
        return true;
    }
}

// The order matters: the checks that only read come first, then the file is compared with the
// input, and only after that are an entry opened and one removed.
void CheckList(VSettingsFile& settings, const std::vector<VDatabaseEntry>& list, const std::string& input,
               VFuzzOutcome& outcome)
{
    // The active entry counts here but not in listDamaged below, because ReadDatabaseList is held
    // against the entries of the list alone.
    bool damaged = !ReadActiveEntry(settings.GetConfig()).description;
    for (const VDatabaseEntry& entry : list)
    {
        damaged = damaged || !entry.description;
        if (entry.description && VDatabaseDescription(entry.description->ToString()).ToString() !=
                                     entry.description->ToString())
        {
            outcome.failure =
                "an entry's text form does not parse back to itself: " + WStringToUtf8(entry.description->ToString());
            return;
        }
    }
    const bool listDamaged = std::any_of(list.begin(), list.end(), [](const auto& e) { return !e.description; });
    if (IsRefused(settings.GetConfig(), outcome) != listDamaged)
    {
        if (outcome.failure.empty())
            outcome.failure = "the whole list is refused though no line is damaged, or the reverse";
        return;
    }
    if (!outcome.failure.empty())
        return;
    // Equality is the mismatch: nothing found although something is damaged, or something found
    // although nothing is.
    if (FindBrokenDatabaseEntries(settings).empty() == damaged)
    {
        outcome.failure = "the damaged lines found are not the ones read";
        return;
    }
    // A file whose NUL byte ends a line is kept whole in the copy too.
    damaged = damaged || !settings.IsReadWhole();
    if (Bytes(InputPath()) != input)
    {
        outcome.failure = "reading the list changes the file";
        return;
    }
    outcome.reached.insert(damaged ? "damaged" : "whole");
    const auto parsed = std::find_if(list.begin(), list.end(), [](const auto& e) { return e.description.has_value(); });
    if (parsed == list.end())
    {
        outcome.reached.insert("nothing to open");
        return;
    }
    // Positions count from 1, so the entry at index 0 is opened as 1.
    OpenDatabaseEntry(settings, static_cast<int>(parsed - list.begin()) + 1);
    // A new VSettingsFile reads the file again, so a change that stayed in memory would be
    // noticed.
    if (ReadActiveDatabase(VSettingsFile(VFileName(FromFsPath(InputPath()))).GetConfig()).ToString() !=
        parsed->description->ToString())
    {
        outcome.failure = "the opened entry is not the active one on disk";
        return;
    }
    std::filesystem::path copy = InputPath();
    copy += ".broken";
    std::error_code error;
    // It is enough that the input survives in one place: in the file itself, if its bytes did not
    // change, or in the copy.
    if (damaged && Bytes(InputPath()) != input && Bytes(copy) != input)
    {
        outcome.failure = "the damaged file is not kept beside the written one";
        return;
    }
    std::filesystem::remove(copy, error);
    RemoveDatabaseEntry(settings.GetConfig(), 1);
    // The expected texts come from the list read before the opening, so this also shows that
    // opening an entry left the others alone.
    if (Texts(ReadDatabaseEntries(settings.GetConfig())) != Texts(list, 1))
    {
        outcome.failure = "removing the first entry does not leave exactly the others";
        return;
    }
    outcome.reached.insert("removed");
}

void Run(const std::uint8_t* data, std::size_t size, VFuzzOutcome& outcome)
{
    const std::string input(reinterpret_cast<const char*>(data), size);
    // The temporary stream closes at the end of this statement, so the bytes are written out
    // before the settings are loaded.
    std::ofstream(InputPath(), std::ios::binary | std::ios::trunc) << input;
    const auto start = VThreadCpuClock::now();
    {
        // The inner block ends the settings' life before the copy is removed and the time is
        // taken.
        VSettingsFile settings(VFileName(FromFsPath(InputPath())));
        const std::vector<VDatabaseEntry> list = ReadDatabaseEntries(settings.GetConfig());
        if (list.empty())
            outcome.reached.insert("empty");
        CheckList(settings, list, input, outcome);
    }
    std::error_code error;
    std::filesystem::path copy = InputPath();
    copy += ".broken";
    // Repeated here because CheckList can return before its own removal, and a copy left behind
    // could pass for the next input's.
    std::filesystem::remove(copy, error);
    // The time is judged only when nothing else failed, so that it does not hide the earlier
    // message.
    if (outcome.failure.empty() && VThreadCpuClock::now() - start > TIME_LIMIT)
        outcome.failure = "the list takes more than a second of processor time";
}
} // namespace

VFuzzOutcome FuzzDatabaseList(const std::uint8_t* data, std::size_t size)
{
    return RunFuzzChecks("the list", [&](VFuzzOutcome& outcome) { Run(data, size, outcome); });
}

// Starting inputs: one list in three encodings, then gaps, short and overlong lines, escapes,
// groups and damaged entries.
std::vector<VFuzzSeed> MakeDatabaseListSeeds()
{
    const std::string list = "Database=Дорога;localhost;/базы/дорога.fdb;/поездки;7;2147483647\n"
                             "Database1=Дорога;localhost;/базы/дорога.fdb;/поездки;7;2147483647\n"
                             "Database2=Станция;;/data/st.fdb;/trips/st;0;30\n"
                             "Database3=Сервер;127.0.0.1/3051;/srv/road.fdb;/mnt/t;2147483647;2147483647\n";
    // The garbage text is given its length of 47 because it contains a NUL byte, at which a plain
    // literal would be cut.
    return {
        {"list", list},
        {"list-in-cp1251", WStringToCp1251(Utf8ToWString(list))},
        {"list-with-bom", "\xEF\xBB\xBF" + list},
        {"list-with-a-gap", "Database1=a;;/a.fdb;/a\nDatabase3=c;;/c.fdb;/c\n"},
        {"short-lines", "Database1=n;s;p;f\nDatabase2=n;s;p;f;\nDatabase3=n;s;p;f;12;abc\n"},
        {"escapes-and-spaces", "Database1=\" a b \";;\\t/x.fdb;/f\\\\g;1;2\n; comment\n\nDatabase2 = b;;/b.fdb;/b\n"},
        {"in-a-group", "[other]\nDatabase1=x;;/x.fdb;/x\n[/]\nDatabase1=root;;/r.fdb;/r\n"},
        {"empty", ""},
        {"three-fields", "Database1=n;s;p\n"},
        {"seven-fields", "Database1=good;;/g.fdb;/g\nDatabase2=n;s;p;f;1;2;3\n"},
        {"garbage", std::string("Database1=\xff\xfe\0garbage;;;\n[[[\nDatabase=;;;;;;;;;\n", 47)},
        {"damaged-active", "Database=;;;;;;;;;\nDatabase1=a;;/a.fdb;/a\nDatabase2=b;;/b\n"},
    };
}
