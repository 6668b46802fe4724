/*
 * Feeds arbitrary bytes to ParseAccelerationTable and checks properties that must hold whatever
 * the input, with no expected table to compare against. Each line after the header has to be
 * counted once, as a row, a short line or a bad line, so the lines are counted here independently
 * of the parser. The first broken property becomes the failure; the kinds of line reached are
 * recorded only when none is broken. The seeds are starting inputs around the same eleven columns.
 */
#include "admin/fuzz/accelerationtablefuzz.h"

#include "admin/accelerationtable.h"
#include "baselib/tests/fixtures/threadclock.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <string>
#include <string_view>

namespace {

constexpr std::chrono::seconds TIME_LIMIT{1};

bool IsFinite(const VAccelerationRow& row)
{
    // The frame is no column of the table, so the parser must leave it at 0.
    return std::isfinite(row.ax) && std::isfinite(row.ay) && std::isfinite(row.az) && std::isfinite(row.sdax) &&
           std::isfinite(row.sday) && std::isfinite(row.sdaz) && std::isfinite(row.metre) && row.frame == 0;
}

// The lines after the header, as the reader counts them: a last line without LF counts.
std::size_t LinesAfterHeader(std::string_view bytes)
{
    if (bytes.empty())
        return 0;
    // For "h\na\nb" there are two LFs and an unfinished last line, 3 lines in all and 2 after the
    // header; "h\na\n" gives 2 - 1 = 1.
    std::size_t lines = static_cast<std::size_t>(std::count(bytes.begin(), bytes.end(), '\n'));
    if (bytes.back() != '\n')
        ++lines;
    return lines == 0 ? 0 : lines - 1;
}

std::string Row(int km, const std::string& metre, const std::string& ax, int speed, const std::string& separator = ",")
{
    // Builds the eleven fields in the header's order without a line end, so that callers can
    // append LF, CRLF or further fields.
    std::string line = "1" + separator + "12:00:00" + separator + std::to_string(km) + separator + metre;
    for (const std::string& value : {ax, std::string("0.25"), std::string("-9.81"), std::string("0.01"),
                                     std::string("0.02"), std::string("0.03")})
        line += separator + value;
    return line + separator + std::to_string(speed);
}

const std::string HEADER = "n,time,km,m,ax,ay,az,sdax,sday,sdaz,speed\n";

} // namespace

VFuzzOutcome FuzzAccelerationTable(const std::uint8_t* data, std::size_t size)
{
    return RunFuzzChecks("the acceleration table", [&](VFuzzOutcome& outcome) {
        const std::string_view bytes(reinterpret_cast<const char*>(data), size);
        // Processor time of this thread, so a busy machine does not cause a false failure.
        const auto start = VThreadCpuClock::now();
        const VAccelerationTable table = ParseAccelerationTable(bytes);
        const std::size_t lines = LinesAfterHeader(bytes);
        const auto& bad = table.badLines;
        if (table.rows.size() + table.shortLines + bad.size() != lines)
            outcome.failure = "the rows, short and bad lines are not the lines after the header";
        else if (!std::all_of(table.rows.begin(), table.rows.end(), IsFinite))
            outcome.failure = "a row holds a number that is not finite, or a frame";
        else if (!std::is_sorted(bad.begin(), bad.end()) || std::adjacent_find(bad.begin(), bad.end()) != bad.end() ||
                 (!bad.empty() && (bad.front() < 2 || bad.back() > lines + 1)))
            outcome.failure = "the bad lines are not numbered once each within the lines";
        else if (VThreadCpuClock::now() - start > TIME_LIMIT)
            outcome.failure = "the reader takes more than a second of processor time";
        else
        {
            if (!table.rows.empty())
                outcome.reached.insert("rows");
            if (!bad.empty())
                outcome.reached.insert("bad lines");
            if (table.rows.empty() && bad.empty())
                outcome.reached.insert("no row");
        }
    });
}

std::vector<VFuzzSeed> MakeAccelerationTableSeeds()
{
    std::string table = HEADER;
    for (int metre = 0; metre < 20; ++metre)
        table += Row(11, std::to_string(metre * 50) + ".5", std::to_string(metre % 7) + ".125", 60 + metre) + "\n";
    std::string crlf = HEADER;
    for (int metre = 0; metre < 5; ++metre)
        crlf += Row(12, std::to_string(metre * 10), "1.5", 40, "\t") + "\r\n";
    // The broken inputs sit close to valid ones: the last short line has ten fields, one too few,
    // and a whole row stands among the bad numbers. The huge values probe range limits, such as
    // 1e39 beyond a float and 1e38 within it, and both ends of a 32-bit integer.
    return {
        {"table", table},
        {"crlf-tabs", crlf},
        {"short-lines", HEADER + "1,2,3\n\n1,2,11,100,1,2,3,4,5,6\n"},
        {"bad-numbers", HEADER + Row(11, "5", "x", 60) + "\n" + Row(11, "6", "1", 60) + "\n" +
                            "1,2,11.5,7,1,2,3,4,5,6,60\n1,2,11,8,1,2,3,4,5,6,6.5\n1,2,11,9,nan,2,3,4,5,6,1\n"},
        {"empty-fields", HEADER + "1,2,,,,,,,,,\n,,11,20,,,,,,,\n"},
        {"more-fields", HEADER + Row(11, "30", "2", 70) + ",extra,fields\n"},
        {"huge-values", HEADER + "1,2,99999999999,1,1,2,3,4,5,6,1\n1,2,11,1e39,1,2,3,4,5,6,1\n" +
                            "1,2,-2147483648,1e38,1e308,-1e308,0,0,0,0,2147483647\n"},
        {"header-only", HEADER},
        {"empty", ""},
    };
}
