/*
 * Turns the fuzz input into a measurement file and reads it in three ways, checking them against
 * the number of whole records in the bytes themselves. Run writes the built bytes to one scratch
 * file, then checks the information, the dump and the import in that order, going on only while
 * the failure text of the shared outcome is empty. A check reports through that outcome: a
 * sentence in failure, or the stage it got to in reached. The seeds follow the layout that
 * FileBytes takes apart.
 */
#include "calclib/fuzz/inmfilefuzz.h"

#include "baselib/platform/fspath.h"
#include "baselib/text/strlib.h"
#include "calclib/dataset/dataset.h"
#include "calclib/fuzz/fuzzbodies.h"
#include "calclib/inm/importstationtrail.h"
#include "calclib/inm/inmfileinfo.h"
#include "calclib/inm/inmrecorddump.h"
#include "calclib/parameters/parametercodes.h"
#include "calclib/tests/fixtures/inmfile.h"
#include "t6flib/fuzz/scratchfile.h"

#include <boost/make_shared.hpp>

#include <cstring>
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

namespace fs = std::filesystem;

namespace {

constexpr std::size_t RECORD_SIZE = VInmFrame::SIZE;
constexpr std::size_t MIN_BYTES = 100 * RECORD_SIZE;
// CheckImport recognises a partly imported file by this exact prefix, line end included, and hands
// what follows it to CheckStretches, so the text must match the import's to the letter.
const std::wstring SKIPPED_HEADER = L"Участки с некорректной координатой (часть измерений пропущена)\n";

// The coordinate is the double in a record's first bytes. It is copied out because a record may
// start at an address not aligned for a double.
double Coordinate(const std::string& bytes, std::size_t record)
{
    double x = 0;
    std::memcpy(&x, bytes.data() + record * RECORD_SIZE, sizeof x);
    return x;
}

void SetCoordinate(std::string& bytes, std::size_t offset, double x)
{
    std::memcpy(bytes.data() + offset, &x, sizeof x);
}

// The file the input stands for. With bit 1 of the control byte set, an input of whole records
// goes on as a ride: each copy's coordinates lie one span further, the span being the input's
// from its first to its last record plus its first step.
std::string FileBytes(const std::uint8_t* data, std::size_t size)
{
    // A control byte alone leaves no data to repeat, and the division below would be by zero.
    if (size < 2)
        return std::string();
    const std::string bytes(reinterpret_cast<const char*>(data + 1), size - 1);
    // Rounds up: 30 records need 4 copies (120 records), and bit 0 leaves 3 (90). An input of 100
    // records or more needs one copy, so bit 0 makes the file empty.
    std::size_t copies = (MIN_BYTES + bytes.size() - 1) / bytes.size();
    if (data[0] & 1)
        --copies;
    const std::size_t records = bytes.size() / RECORD_SIZE;
    const bool continued = (data[0] & 2) != 0 && bytes.size() % RECORD_SIZE == 0 && records >= 2;
    // The distance from first to last plus the first step, which leaves no repeated point at the
    // seam: for 1000, 1000.25, ..., 1007.25 it is 1007.25 - 2000 + 1000.25 = 7.5, and the second
    // copy starts at 1007.5.
    const double span = continued ? Coordinate(bytes, records - 1) - 2 * Coordinate(bytes, 0) + Coordinate(bytes, 1) : 0;
    std::string file;
    file.reserve(copies * bytes.size());
    for (std::size_t k = 0; k < copies; ++k)
    {
        const std::size_t start = file.size();
        file += bytes;
        // Each shift starts from the input's own coordinates, so rounding does not build up from
        // copy to copy; with k = 3 the example goes on at 1000 + 3 * 7.5 = 1022.5.
        if (continued && k != 0)
            for (std::size_t i = 0; i < records; ++i)
                SetCoordinate(file, start + i * RECORD_SIZE, Coordinate(bytes, i) + double(k) * span);
    }
    return file;
}

// The lines "a - b" of the dropped stretches, each between kept records in growing order.
bool CheckStretches(const std::wstring& lines, std::uint64_t records, VFuzzOutcome& outcome)
{
    std::wistringstream in(lines);
    std::wstring line;
    std::uint64_t previous = 0;
    bool any = false;
    while (std::getline(in, line))
    {
        unsigned long long a = 0;
        unsigned long long b = 0;
        wchar_t dash = 0;
        std::wistringstream fields(line);
        // Building the line again from the parsed numbers refuses what the stream lets through,
        // such as leading zeros, other spacing or text after b: "007 - 9" parses but comes back as
        // "7 - 9".
        if (!(fields >> a >> dash >> b) || dash != L'-' || line != std::to_wstring(a) + L" - " + std::to_wstring(b))
        {
            outcome.failure = "a dropped stretch is not \"a - b\": " + WStringToUtf8(line);
            return false;
        }
        // The ends are kept records, so at least one record must lie between them: "3 - 5" drops
        // record 4, while "3 - 4" drops nothing. A stretch may begin at the record that ended the
        // previous one, as "5 - 8" after "3 - 5".
        if (!(a + 1 < b) || b >= records || (any && a < previous) || a == 0)
        {
            outcome.failure = "a dropped stretch is out of order or past the records: " + WStringToUtf8(line);
            return false;
        }
        previous = b;
        any = true;
    }
    if (!any)
        outcome.failure = "the dropped stretches are reported without a stretch";
    return any;
}

std::size_t CountEntries(const fs::path& folder)
{
    std::size_t count = 0;
    for ([[maybe_unused]] const fs::directory_entry& entry : fs::directory_iterator(folder))
        ++count;
    return count;
}

// Sorts the import's answer by its text: empty is a full import, SKIPPED_HEADER starts a partial
// one, and anything else is a failure that must leave the target folder empty. After a success the
// one file left is opened and checked as a trip.
void CheckImport(const std::wstring& source, std::uint64_t records, VFuzzOutcome& outcome)
{
    const fs::path folder = ScratchFolderOfProcess("inmfile") / "trips";
    // Files left by an earlier call would spoil the entry counts below.
    fs::remove_all(folder);
    fs::create_directories(folder);
    VImportStationTrailParams params;
    params.RoadCode = L"1";
    params.StationCode = L"1";
    params.StationName = L"Станция";
    params.ParkName = L"Парк";
    params.WayCode = L"1";
    params.SourceFile.SetPath(source);
    params.TargetFile.SetPath(FromFsPath(folder / "St1_1_x.r6f"));
    const std::wstring result = ImportStationTrail(params, L"1");

    const bool refused = result == L"Файл не доступен" || result == L"Число кадров в файле меньше 100" ||
                         result == L"Файл не содержит корректных измерений";
    const bool skipped = result.starts_with(SKIPPED_HEADER);
    // Holds in both directions: 99 records must give this message and 100 must not, so another
    // refusal of a short file fails here too.
    if ((result == L"Число кадров в файле меньше 100") != (records < 100))
    {
        outcome.failure = "the size test does not follow the record count " + std::to_string(records);
        return;
    }
    if (!result.empty() && !skipped)
    {
        if (CountEntries(folder) != 0)
            outcome.failure = "a failed import leaves a file: " + WStringToUtf8(result);
        outcome.reached.insert(refused ? WStringToUtf8(result) : "not saved");
        return;
    }
    if (skipped && !CheckStretches(result.substr(SKIPPED_HEADER.size()), records, outcome))
        return;
    if (CountEntries(folder) != 1)
    {
        outcome.failure = "an import leaves other files than the trip";
        return;
    }
    const auto trip = boost::make_shared<VDataSet>();
    if (!trip->Open(params.TargetFile, 1) || !trip->Load(ABS_COORD))
    {
        outcome.failure = "the imported trip does not open with its coordinates: " + WStringToUtf8(trip->GetLastError());
        return;
    }
    const VTemplateParameter<double>& x = trip->GetAbsCoord();
    // The empty case comes first because the next branch reads item 0. Comparing through a negated
    // <= also fails a NaN at either end.
    if (x.GetCount() == 0 || x.GetCount() >= records)
        outcome.failure = "the trip has " + std::to_string(x.GetCount()) + " frames of " + std::to_string(records);
    else if (!(x.GetItem(0) <= x.GetLastValue()))
        outcome.failure = "the trip's coordinates run from the larger end";
    else if (trip->GetMoveDirection() != 1 && trip->GetMoveDirection() != -1)
        outcome.failure = "the movement direction is neither 1 nor -1";
    if (!outcome.failure.empty())
        return;
    outcome.reached.insert(skipped ? "imported with dropped stretches" : "imported");
    if (trip->GetMoveDirection() == -1)
        outcome.reached.insert("read backwards");
}

void CheckInformation(const std::wstring& source, std::uint64_t records, VFuzzOutcome& outcome)
{
    VInmFileInfo info;
    const bool loaded = info.Load(source);
    if (info.GetFrameCount() != records)
    {
        outcome.failure = "the information counts " + std::to_string(info.GetFrameCount()) + " records of " +
                          std::to_string(records);
        return;
    }
    if (loaded)
    {
        const VInmBoundFrame& first = info.GetFirst();
        const VInmBoundFrame& last = info.GetLast();
        // Equal indices are accepted, since a file may have a single valid record. The negated
        // ranges below also catch a NaN coordinate.
        if (info.GetState() != VInmFileInfo::STATE_CORRECT || first.index > last.index || last.index >= records)
            outcome.failure = "a loaded file's valid records are out of order or past its records";
        else if (!(first.coordinate > 0 && first.coordinate < 20000000) ||
                 !(last.coordinate > 0 && last.coordinate < 20000000))
            outcome.failure = "a valid record's coordinate is outside (0, 20,000,000)";
    }
    else if (info.GetState() == VInmFileInfo::STATE_CORRECT)
        outcome.failure = "a file that did not load reports no failure";
    if (!outcome.failure.empty())
        return;
    for (bool html : {false, true})
    {
        std::wostringstream table;
        info.WriteTable(html, table);
        if (table.str().empty())
            outcome.failure = "the information table is empty";
    }
    outcome.reached.insert(loaded ? "information" : "information of a file without valid records");
}

std::size_t CountSeparators(const std::wstring& line)
{
    std::size_t count = 0;
    for (std::size_t at = line.find(L"; "); at != std::wstring::npos; at = line.find(L"; ", at + 2))
        ++count;
    return count;
}

// The dump lines of the first records: one line each, a separator after every field of the
// record's version, as many as its header names.
void CheckDump(const std::wstring& source, std::uint64_t records, VFuzzOutcome& outcome)
{
    constexpr std::uint64_t LINES = 64;
    std::ifstream input(ToFsPath(source), std::ios::binary);
    VInmRecordBlock block;
    const std::size_t count = std::size_t(std::min(records, LINES));
    if (count == 0)
        return;
    if (!block.Read(input, 0, count))
    {
        outcome.failure = "the records of the file cannot be read for the dump";
        return;
    }
    for (std::size_t k = 0; k < count; ++k)
    {
        std::uint16_t word = 0;
        std::memcpy(&word, block.GetRecord(k) + 504, sizeof word);
        // The version is the low 15 bits of the word; 0x8009 gives 9.
        const std::int32_t version = word & 0x7FFF;
        const std::wstring line = block.GetView(k, std::uint32_t(k)).CsvLine();
        const std::wstring header = InmCsvHeader(version);
        // The empty line needs its own test: its size() - 1 wraps around to npos, which is also
        // what find returns when there is no line end.
        if (line.empty() || line.find(L'\n') != line.size() - 1)
            outcome.failure = "a dump line is not one line";
        else if (CountSeparators(line) != CountSeparators(header))
            outcome.failure = "a dump line of version " + std::to_string(version) + " has " +
                              std::to_string(CountSeparators(line)) + " fields, its header " +
                              std::to_string(CountSeparators(header));
        if (!outcome.failure.empty())
            return;
    }
    outcome.reached.insert("dumped");
}

void Run(const std::uint8_t* data, std::size_t size, VFuzzOutcome& outcome)
{
    const std::string bytes = FileBytes(data, size);
    const VScratchFile file(".inm", reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size());
    const std::uint64_t records = bytes.size() / RECORD_SIZE;
    CheckInformation(file.GetPath(), records, outcome);
    if (outcome.failure.empty())
        CheckDump(file.GetPath(), records, outcome);
    if (outcome.failure.empty())
        CheckImport(file.GetPath(), records, outcome);
}

// The control byte and the records.
VFuzzSeed Seed(const std::string& name, std::uint8_t control, const VInmTestFile& file)
{
    return {name, std::string(1, char(control)) + file.GetBytes()};
}

void NoGaps(std::size_t, VInmFrame& record)
{
    for (std::size_t offset : {VInmFrame::GAP_LEFT_OFFSET, VInmFrame::GAP_RIGHT_OFFSET, VInmFrame::MAG_GAP_LEFT_OFFSET,
                               VInmFrame::MAG_GAP_RIGHT_OFFSET})
        record.Put<float>(offset, -1);
}

} // namespace

VFuzzOutcome FuzzInmFile(const std::uint8_t* data, std::size_t size)
{
    return RunCatchingEscapes(Run, "measurement file", data, size);
}

std::vector<VFuzzSeed> MakeInmFileSeeds()
{
    std::vector<VFuzzSeed> seeds;
    VInmTestFile regular;
    regular.AddRun(30, 1000, 0.25, VInmFrame::FORMAT_VERSION, [](std::size_t i, VInmFrame& record) {
        NoGaps(i, record);
        record.Put<float>(8, 1520.0f + float(i));
        record.Put<std::uint16_t>(VInmFrame::STATUS_LOW_OFFSET, std::uint16_t(i % 3));
        record.Put<std::uint8_t>(VInmFrame::MARK_LOW_OFFSET, i == 5 ? 0x04 : 0);
        record.Put<std::uint8_t>(VInmFrame::MARK_HIGH_OFFSET, i == 9 ? 0x60 : 0);
        record.Put<float>(VInmFrame::GAP_LEFT_OFFSET, i == 12 ? 8.0f : -1.0f);
    });
    // With control 0 the four copies jump back from 1007.25 to 1000 at each seam; with 2 they run
    // on as one ride; with 1 three copies make 90 records, below the size test.
    seeds.push_back(Seed("regular", 0, regular));
    seeds.push_back(Seed("continued", 2, regular));
    seeds.push_back(Seed("short", 1, regular));

    VInmTestFile decreasing;
    decreasing.AddRun(30, 2000, -0.25, VInmFrame::FORMAT_VERSION, NoGaps);
    seeds.push_back(Seed("decreasing", 2, decreasing));

    VInmTestFile constant;
    constant.AddRun(30, 1500, 0, VInmFrame::FORMAT_VERSION, NoGaps);
    seeds.push_back(Seed("constant", 0, constant));

    VInmTestFile empty;
    for (int i = 0; i < 30; ++i)
        empty.Add(InmFilledRecord(0x00));
    seeds.push_back(Seed("novalidrecord", 0, empty));

    VInmTestFile damaged;
    damaged.AddRun(10, 1000, 0.25, VInmFrame::FORMAT_VERSION, NoGaps);
    // The two damaged records stand where 1002.5 and 1002.75 would be, as the next run starts at
    // 1003. A coordinate of 0xFF bytes is a NaN, one of zero bytes is 0.
    damaged.Add(InmFilledRecord(0xFF));
    damaged.Add(InmFilledRecord(0x00));
    damaged.AddRun(10, 1003, 0.25, 9, NoGaps);
    seeds.push_back(Seed("damaged", 0, damaged));

    VInmTestFile tail;
    tail.AddRun(20, 1000, 0.5, 3, NoGaps);
    // The tail keeps the input from being whole records, so later copies start off the record
    // boundaries and their fields are read shifted.
    tail.AddTail(std::string(100, '\x07'));
    seeds.push_back(Seed("tail", 0, tail));
    return seeds;
}
