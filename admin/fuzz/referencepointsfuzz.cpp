/*
 * Checks the reference-point parser against an independent count of lines. Run parses the bytes
 * and expects one point for each line with exactly five separators, which PointLines counts from
 * the raw text. A VException is an accepted end as long as its message starts by naming a line.
 * The seeds reach both ends.
 */
#include "admin/fuzz/referencepointsfuzz.h"

#include "admin/referencepoints.h"
#include "baselib/core/exception.h"

#include <algorithm>
#include <string>
#include <string_view>

namespace {

// The lines of the text with exactly five separators, counted without the reader.
std::size_t PointLines(std::string_view text)
{
    // Each pass cuts off one line and its feed, so the loop ends; a last line without a feed
    // counts too. "1;2;3;4;5;6\n;\n" gives 1.
    std::size_t count = 0;
    while (!text.empty())
    {
        const std::size_t feed = text.find('\n');
        const std::string_view line = text.substr(0, feed);
        count += std::count(line.begin(), line.end(), ';') == 5 ? 1 : 0;
        text.remove_prefix(feed == std::string_view::npos ? text.size() : feed + 1);
    }
    return count;
}

void Run(const std::uint8_t* data, std::size_t size, VFuzzOutcome& outcome)
{
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    try
    {
        const std::vector<VPlanePoint> points = ParseReferencePoints(text);
        if (points.size() != PointLines(text))
        {
            outcome.failure = "a point count other than the lines of six fields";
            return;
        }
        outcome.reached.insert("read");
    }
    catch (const VException& e)
    {
        // The prefix must stand at position 0; a refusal with another wording is a failure, though
        // the "refused" stage is still recorded.
        if (e.GetMessage().rfind(L"Строка ", 0) != 0)
            outcome.failure = "a refusal that names no line";
        outcome.reached.insert("refused");
    }
}

} // namespace

VFuzzOutcome FuzzReferencePoints(const std::uint8_t* data, std::size_t size)
{
    return RunFuzzChecks("the reference points", [&](VFuzzOutcome& outcome) { Run(data, size, outcome); });
}

std::vector<VFuzzSeed> MakeReferencePointSeeds()
{
    return {{"points.csv", "1000.5;999.25;a;b;c;d\n-3;4e2;;;;\n0;0;1;2;3;4\n"},
            {"crlf.csv", "1;2;3;4;5;6\r\n7;8;9;10;11;12\r\n"},
            {"other-lengths.csv", "1;2;3;4;5\n1;2;3;4;5;6;7\nx;y;3;4;5\n\n;\n"},
            {"special-values.csv", "nan;inf;;;;\n-inf;+5;;;;\n1e308;-0;;;;\n"},
            {"out-of-range.csv", "1;2;;;;\n1e400;0;;;;\n"},
            {"comment.csv", "\xfd\xf2\xe0\xeb\xee\xed\n12;13;;;;"},
            {"decimal-comma.csv", "1;2;;;;\n1,5;2;;;;\n"},
            {"text-coordinate.csv", "x;y;z;a;b;c\n"},
            {"empty.csv", ""}};
}
