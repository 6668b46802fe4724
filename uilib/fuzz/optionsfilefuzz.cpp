/*
 * Writes the input to a scratch file, since the import takes a path, and imports it into a small
 * registry built anew for each run. Snapshots of the values by key, taken before and after, show
 * whether a refusal left the registry alone. A file that is taken goes on to CheckRoundTrip, which
 * exports the registry, searches the bytes for the password's key and imports the export into a
 * second registry. Both scratch files have fixed names in the process's folder and are overwritten
 * by the next input, so runs within one process must not overlap.
 */
#include "uilib/fuzz/optionsfilefuzz.h"

#include "baselib/core/exception.h"
#include "baselib/platform/fspath.h"
#include "baselib/tests/fixtures/threadclock.h"
#include "baselib/text/strlib.h"
#include "calclib/options/options.h"
#include "uilib/importexport/optionsfile.h"
#include "t6flib/fuzz/scratchfile.h"


#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <string>

using namespace std::string_literals;

namespace {
// Measured on the thread's processor clock, so waiting for the disk or for other processes does
// not count.
constexpr std::chrono::seconds TIME_LIMIT{1};

// The files of this process's inputs, in a folder of its own that goes with the process.
const std::filesystem::path& InputFolder()
{
    return ScratchFolderOfProcess("optionsfile");
}

// Each call gives the same starting values, so two registries differ only by what was set or
// imported afterwards. STEP starts at 5 within its range of 1 to 100.
VOptions MakeRegistry()
{
    VOptions registry;
    registry.AddGroup(L"Общие");
    registry.AddOption(VOption(1, L"NAME", L"Вагон", L"Общие", L"Название"));
    registry.AddOption(VOption(1, L"MODE", L"Нет", L"Общие", L"Режим", L"Да;Нет;Иногда"));
    registry.AddOption(VOption(1, L"STEP", L"5", L"Общие", L"Шаг").SetRange({true, 1, 100}));
    registry.AddOption(VOption(1, L"DB_PASSWORD", L"секрет", L"Общие", L"Пароль"));
    return registry;
}

// Keyed by option, so two registries compare equal whatever the order of their options.
std::map<std::wstring, std::wstring> Values(const VOptions& options)
{
    std::map<std::wstring, std::wstring> values;
    for (std::size_t i = 0; i < options.GetCount(); ++i)
        values[options.GetAt(i).GetKey()] = options.GetAt(i).GetValue();
    return values;
}

// Binary mode keeps carriage returns and the byte order mark as they are on disk. A file that does
// not open gives an empty string.
std::string Bytes(const std::filesystem::path& path)
{
    std::ifstream stream(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(stream), std::istreambuf_iterator<char>());
}

// A line of the file gives the key a value; another option's value may hold the key's name as text.
bool HasKeyLine(const std::string& bytes, const std::string& key)
{
    // Only the start of a line counts: "NAME=DB_PASSWORD=x" does not match DB_PASSWORD, while
    // "DB_PASSWORD=x" does, also as a last line without a line feed.
    std::size_t line = 0;
    while (line < bytes.size())
    {
        std::size_t end = bytes.find('\n', line);
        if (end == std::string::npos)
            end = bytes.size();
        std::string text = bytes.substr(line, end - line);
        // A byte order mark would otherwise hide a key standing on the first line.
        if (text.rfind("\xEF\xBB\xBF", 0) == 0)
            text.erase(0, 3);
        if (text.rfind(key + "=", 0) == 0)
            return true;
        line = end + 1;
    }
    return false;
}

bool StartsWith(const std::wstring& text, const std::wstring& start)
{
    return text.rfind(start, 0) == 0;
}

void CheckRoundTrip(const VOptions& imported, VFuzzOutcome& outcome)
{
    const std::wstring exported = FromFsPath(InputFolder() / "exported.options");
    const std::wstring failure = ExportOptions(imported, exported);
    if (!failure.empty())
    {
        outcome.failure = "the export of an imported file fails: " + WStringToUtf8(failure);
        return;
    }
    if (HasKeyLine(Bytes(InputFolder() / "exported.options"), "DB_PASSWORD"))
    {
        outcome.failure = "the export holds the password";
        return;
    }
    VOptions fresh = MakeRegistry();
    // A password unlike the registry's default, so that a second import which resets or replaces
    // it shows in the comparison below.
    fresh.GetOption(L"DB_PASSWORD").SetValue(L"другой");
    const std::wstring again = ImportOptions(fresh, exported);
    if (!again.empty())
    {
        outcome.failure = "the export of an imported file does not import: " + WStringToUtf8(again);
        return;
    }
    // The fresh registry must match the imported one in everything but the password, which has to
    // stay the one set above.
    std::map<std::wstring, std::wstring> expected = Values(imported);
    expected[L"DB_PASSWORD"] = L"другой";
    if (Values(fresh) != expected)
    {
        outcome.failure = "the export imported again gives other values";
        return;
    }
    outcome.reached.insert("round trip");
}

void Run(const std::uint8_t* data, std::size_t size, VFuzzOutcome& outcome)
{
    const std::filesystem::path input = InputFolder() / "input.options";
    // The stream is a temporary, closed at the end of this statement, so the bytes are on file
    // before the import opens it. Truncation drops the tail of a longer earlier input.
    std::ofstream(input, std::ios::binary | std::ios::trunc)
        .write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    // Started after the input is written; what follows, the round trip included, counts towards
    // the limit.
    const auto start = VThreadCpuClock::now();
    VOptions registry = MakeRegistry();
    // Moved off its default "Вагон", so a refused import that puts defaults back is noticed as a
    // change too.
    registry.GetOption(L"NAME").SetValue(L"До импорта");
    const std::map<std::wstring, std::wstring> before = Values(registry);
    const std::wstring failure = ImportOptions(registry, FromFsPath(input));
    if (!failure.empty())
    {
        // Checked before the wording: a known refusal text does not excuse a changed registry.
        if (Values(registry) != before)
            outcome.failure = "a refused file changes the registry: " + WStringToUtf8(failure);
        else if (failure.find(L"поврежден или не является файлом настроек") != std::wstring::npos)
            outcome.reached.insert("damaged");
        else if (failure.find(L"не содержит ни одной настройки этого набора") != std::wstring::npos)
            outcome.reached.insert("foreign");
        else if (StartsWith(failure, L"Недопустимое значение "))
            outcome.reached.insert("bad value");
        else
            outcome.failure = "an unknown refusal: " + WStringToUtf8(failure);
    }
    else if (registry.GetOption(L"DB_PASSWORD").GetValue() != L"секрет")
        outcome.failure = "the import changes the password";
    else
    {
        outcome.reached.insert("imported");
        CheckRoundTrip(registry, outcome);
    }
    // Tested only when nothing else failed, so a slow run does not hide a more exact failure.
    if (outcome.failure.empty() && VThreadCpuClock::now() - start > TIME_LIMIT)
        outcome.failure = "the import takes more than a second of processor time";
}
} // namespace

VFuzzOutcome FuzzOptionsFile(const std::uint8_t* data, std::size_t size)
{
    return RunFuzzChecks("the import", [&](VFuzzOutcome& outcome) { Run(data, size, outcome); });
}

std::vector<VFuzzSeed> MakeOptionsFileSeeds()
{
    // The file tries to replace the password with "подмена"; the import has to take the other
    // three values and leave "секрет".
    const std::string file = "// Общие : Название\r\nNAME=Вагон 7\r\n// Общие : Режим [Да;Нет;Иногда]\r\nMODE=Да\r\n"
                             "// Общие : Шаг\r\nSTEP=50\r\n// Общие : Пароль\r\nDB_PASSWORD=подмена\r\n";
    // The last seed needs the s suffix: it holds 16 bytes with zeros among them, and a plain
    // literal would be cut after the first eight. STEP=0 lies just below the range, and
    // MODE=Всегда is none of the three choices.
    return {
        {"options", file},
        {"options-in-cp1251", WStringToCp1251(Utf8ToWString(file))},
        {"options-with-bom", "\xEF\xBB\xBF" + file},
        {"unknown-keys-and-lf", "// a\nOTHER=1\n// b\nNAME=x=y\n// c\nMORE=\n"},
        {"value-with-carriage-returns", "// a\nNAME=a\rb\r\r\n"},
        {"empty", ""},
        {"foreign", "// Расчет : Окно\nWINDOW=10\n"},
        {"step-out-of-range", "// a\nSTEP=0\n"},
        {"choice-outside", "// a\nMODE=Всегда\n"},
        {"cut-after-a-comment", "// a\nNAME=x\n// b\n"},
        {"garbage", "\x89PNG\r\n\x1a\n\0\0\0\rIHDR"s},
    };
}
