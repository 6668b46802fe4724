/*
 * Feeds raw bytes to the reader of one source table and checks each record as it arrives, then the
 * totals once the reading ends. Run holds the shared check: the sink compares the record's unused
 * bytes with the ZeroBytes mask and its path with PathHolds, and afterwards the record and skip
 * counts must add up to DataLines. The public functions only choose the source. The seed makers
 * share Seeds, which builds its tables from generated lines, and some add inputs of their own
 * source.
 */
#include "admin/fuzz/sourcetablesfuzz.h"

#include "admin/sourcetables.h"
#include "baselib/tests/fixtures/threadclock.h"
#include "calclib/frames/inmfields.h"

#include <algorithm>
#include <array>
#include <chrono>
#include <cmath>
#include <sstream>
#include <string>

namespace {

// Compared with the processor time of the thread, so waiting for other processes does not count
// against the reader.
constexpr std::chrono::seconds TIME_LIMIT{1};

// The bytes of a record that its source leaves zero.
std::array<bool, VInmFrame::SIZE> ZeroBytes(VSourceTableKind kind)
{
    // Starts with every byte marked as zero and clears the marks of the fields the source fills;
    // what stays true must be 0 in each record.
    std::array<bool, VInmFrame::SIZE> zero;
    zero.fill(true);
    for (std::string_view name : SourceTableFields(kind))
    {
        const VInmFieldInfo& field = InmField(name);
        std::fill_n(zero.begin() + static_cast<std::ptrdiff_t>(field.offset), field.size, false);
    }
    return zero;
}

// The lines after the header, as a line reader splits the bytes at each line feed.
std::size_t DataLines(const std::uint8_t* data, std::size_t size)
{
    // Without this return, data[size - 1] would read before the buffer and lines - 1 would wrap
    // round.
    if (size == 0)
        return 0;
    // A last line without a feed is added by hand. "header\na\nb" has two feeds plus that line, 3
    // in all, so 2 data lines; "header\n" gives 0.
    const std::size_t lines =
        static_cast<std::size_t>(std::count(data, data + size, '\n')) + (data[size - 1] == '\n' ? 0 : 1);
    return lines - 1;
}

// The path of a record of a table format as its number gives it.
bool PathHolds(VSourceTableKind kind, const VInmFrame& record, std::size_t n, double& lastDistance)
{
    const double coordinate = record.Get<double>(VInmFrame::COORDINATE_OFFSET);
    const double distance = record.Get<double>(VInmFrame::DISTANCE_OFFSET);
    const double frames = static_cast<double>(n);
    switch (kind)
    {
    // NaN never equals itself, so a NaN coordinate needs its own test: the distance must then be
    // NaN as well.
    case VSourceTableKind::TVEMA: return std::isnan(coordinate) ? std::isnan(distance) : coordinate == distance;
    case VSourceTableKind::INFOTRANS:
        // The comparison is exact, so the reader must form the distance as this same product,
        // without adding up steps. Record 2 has distance 0.37 and coordinate 7030000.37.
        return distance == 0.185 * frames && coordinate == 7030000 + distance &&
               record.Get<float>(VInmFrame::STEP_OFFSET) == 0.185f;
    case VSourceTableKind::INSTITUTE:
        return distance == 0.5 * frames && record.Get<float>(VInmFrame::STEP_OFFSET) == 0.5f;
    case VSourceTableKind::TROLLEY:
    {
        // Huge chainages may make the sum infinite and the next step NaN.
        const bool holds = n == 0 ? distance == 0 : !(distance < lastDistance);
        // Kept for the next call, so the records must be passed in reading order and each of them
        // once.
        lastDistance = distance;
        return holds;
    }
    }
    // Reached only by a kind outside the four cases, which then counts as a broken path.
    return false;
}

// The first failure found is the one reported: the sink ignores later records, and the checks of
// the totals are skipped.
VFuzzOutcome Run(VSourceTableKind kind, const std::uint8_t* data, std::size_t size)
{
    return RunFuzzChecks("the source table reader", [&](VFuzzOutcome& outcome) {
        std::istringstream in(std::string(reinterpret_cast<const char*>(data), size));
        const std::array<bool, VInmFrame::SIZE> zero = ZeroBytes(kind);
        // Started after the mask is built, so the limit covers the reading together with the
        // checks in the sink.
        const auto start = VThreadCpuClock::now();
        std::size_t n = 0;
        double lastDistance = 0;
        const VSourceTableReading reading = ReadSourceTable(in, kind, [&](const VInmFrame& record) {
            if (!outcome.failure.empty())
                return;
            const std::uint8_t* bytes = record.GetBytes();
            for (std::size_t i = 0; i < VInmFrame::SIZE; ++i)
                if (zero[i] && bytes[i] != 0)
                    outcome.failure = "a record holds bytes outside the fields of its source";
            if (outcome.failure.empty() && !PathHolds(kind, record, n, lastDistance))
                outcome.failure = "the records do not follow their path without gaps";
            // Raised after the path check, because PathHolds numbers records from 0.
            ++n;
        });
        if (!outcome.failure.empty())
            return;
        if (reading.failed)
            outcome.failure = "a reading over memory fails";
        else if (n != reading.records)
            outcome.failure = "the count of records is not that given to the sink";
        else if (reading.records + reading.skipped != DataLines(data, size))
            outcome.failure = "a line after the header neither gives a record nor counts as skipped";
        else if (VThreadCpuClock::now() - start > TIME_LIMIT)
            outcome.failure = "the reader takes more than a second of processor time";
        else
            outcome.reached.insert(n == 0 ? "no record" : n == 1 ? "one record" : "records");
    });
}

// A line of fields "base + i"; the trolley's field 3 is its object word.
std::string Line(VSourceTableKind kind, double base, const std::string& word = "-")
{
    // The field counts below are those of a whole line for each source. Line(TVEMA, 100) runs from
    // "100.000000" to "112.000000" in 13 fields. std::to_string writes six decimals, so a base of
    // 1e-300 gives "0.000000" in field 0.
    const bool trolley = kind == VSourceTableKind::TROLLEY;
    const char separator = trolley ? ' ' : ';';
    const std::size_t count = kind == VSourceTableKind::TVEMA       ? 13
                              : kind == VSourceTableKind::INFOTRANS ? 11
                              : trolley                             ? 18
                                                                    : 9;
    std::string line;
    for (std::size_t i = 0; i < count; ++i)
    {
        if (i > 0)
            line += separator;
        line += trolley && i == 3 ? word : std::to_string(base + static_cast<double>(i));
    }
    return line + "\n";
}

std::string Replaced(std::string text, char from, const std::string& to)
{
    // The search goes on behind the inserted text. Were it to restart at the same place, replacing
    // a line feed with "\r\n" would find its own feed again and never end.
    for (std::size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
        text.replace(at, 1, to);
    return text;
}

// A line whose used field 4 (used by every source) holds the text.
std::string LineWithField4(VSourceTableKind kind, const std::string& text)
{
    const char separator = kind == VSourceTableKind::TROLLEY ? ' ' : ';';
    std::string line = Line(kind, 1);
    std::size_t at = 0;
    // Steps over four separators to the start of field 4, counted from 0. The shortest line has 9
    // fields, so a separator also follows it. In Line(kind, 1) the text replaced is "5.000000".
    for (int i = 0; i < 4; ++i)
        at = line.find(separator, at) + 1;
    const std::size_t end = line.find(separator, at);
    return line.replace(at, end - at, text);
}

std::vector<VFuzzSeed> Seeds(VSourceTableKind kind)
{
    const char separator = kind == VSourceTableKind::TROLLEY ? ' ' : ';';
    // The bases go 100, 110, 105, so the values of the last row fall behind those of the row
    // before.
    const std::string table = "header\n" + Line(kind, 100) + Line(kind, 110) + Line(kind, 105);
    std::string badNumbers = "header\n";
    for (const std::string text : {"", "1,5", "1e", "1-", "+-1", "nan", "inf", "0x10"})
        badNumbers += LineWithField4(kind, text);
    // A good line after the bad ones shows whether the reader goes on past them.
    badNumbers += Line(kind, 7);
    // "table" must stay first, since the tab seeds are made from seeds.front(). In "short-lines",
    // cutting at 20 characters leaves "5.000000", "6.000000" and "7.", a line of three fields.
    return {
        {"table", table},
        {"crlf", Replaced(table, '\n', "\r\n")},
        {"short-lines", "header\n1" + std::string(1, separator) + "2\n\n" + Line(kind, 5).substr(0, 20) + "\n"},
        {"bad-numbers", badNumbers},
        {"doubled-separators", Replaced(table, separator, std::string(2, separator))},
        {"huge-values", "header\n" + Line(kind, 1e300) + Line(kind, -1e300) + Line(kind, 1e-300)},
        {"no-line-feed-at-the-end", "header\n" + Line(kind, 3).substr(0, Line(kind, 3).size() - 1)},
        {"header-only", "header\n"},
        {"empty", ""},
    };
}

} // namespace

VFuzzOutcome FuzzTvemaTable(const std::uint8_t* data, std::size_t size)
{
    return Run(VSourceTableKind::TVEMA, data, size);
}

VFuzzOutcome FuzzInfotransTable(const std::uint8_t* data, std::size_t size)
{
    return Run(VSourceTableKind::INFOTRANS, data, size);
}

VFuzzOutcome FuzzTrolleyTable(const std::uint8_t* data, std::size_t size)
{
    return Run(VSourceTableKind::TROLLEY, data, size);
}

VFuzzOutcome FuzzInstituteTable(const std::uint8_t* data, std::size_t size)
{
    return Run(VSourceTableKind::INSTITUTE, data, size);
}

std::vector<VFuzzSeed> MakeTvemaTableSeeds()
{
    return Seeds(VSourceTableKind::TVEMA);
}

std::vector<VFuzzSeed> MakeInfotransTableSeeds()
{
    std::vector<VFuzzSeed> seeds = Seeds(VSourceTableKind::INFOTRANS);
    // Replaced builds its own string before push_back can move the elements, so reading front()
    // here is no problem.
    seeds.push_back({"tabs", Replaced(seeds.front().bytes, ';', "\t")});
    return seeds;
}

std::vector<VFuzzSeed> MakeTrolleyTableSeeds()
{
    std::vector<VFuzzSeed> seeds = Seeds(VSourceTableKind::TROLLEY);
    const VSourceTableKind kind = VSourceTableKind::TROLLEY;
    // Field 3 carries a different word in each line; the last differs from the first only in the
    // case of its first letter.
    seeds.push_back({"objects", "header\n" + Line(kind, 1, "Strelka") + Line(kind, 2, "Piket") + Line(kind, 3, "Most") +
                                    Line(kind, 4, "Vokzal") + Line(kind, 5, "strelka")});
    return seeds;
}

std::vector<VFuzzSeed> MakeInstituteTableSeeds()
{
    std::vector<VFuzzSeed> seeds = Seeds(VSourceTableKind::INSTITUTE);
    seeds.push_back({"tabs", Replaced(seeds.front().bytes, ';', "\t")});
    return seeds;
}
