/*
 * Feeds arbitrary bytes to the comment parser and tests what comes back. Run checks the number of
 * comments, then their content, then a format-and-parse round trip, and stops at the first broken
 * rule. An input that passes is marked as reaching "empty" or "read".
 */
#include "grlib/fuzz/curvecommentsfuzz.h"

#include "grlib/actions/curvecommentstore.h"

#include <algorithm>
#include <set>
#include <string>

namespace {

void Run(const std::uint8_t* data, std::size_t size, VFuzzOutcome& outcome)
{
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    const std::set<std::wstring> comments = VCurveCommentStore::ParseComments(bytes);
    // The last line may lack a line feed, hence the added one: "a\nb" has one line feed and may
    // give two comments.
    const auto lines = static_cast<std::size_t>(std::count(bytes.begin(), bytes.end(), '\n')) + 1;
    if (comments.size() > lines)
    {
        outcome.failure = "more comments than lines";
        return;
    }
    for (const std::wstring& comment : comments)
    {
        // The length 3 is given because the set ends in a NUL, which would otherwise end the
        // literal early.
        if (comment.empty() || comment.find_first_of(std::wstring(L"\r\n\0", 3)) != std::wstring::npos)
        {
            outcome.failure = "an empty comment or one holding a line break or a NUL";
            return;
        }
    }
    if (VCurveCommentStore::ParseComments(VCurveCommentStore::FormatComments(comments)) != comments)
    {
        outcome.failure = "the comments written back do not read back the same";
        return;
    }
    outcome.reached.insert(comments.empty() ? "empty" : "read");
}

} // namespace

VFuzzOutcome FuzzCurveComments(const std::uint8_t* data, std::size_t size)
{
    return RunFuzzChecks("the comment reader", [&](VFuzzOutcome& outcome) { Run(data, size, outcome); });
}

std::vector<VFuzzSeed> MakeCurveCommentsSeeds()
{
    // The CP1251 line is not valid UTF-8: its first byte, CA, needs a continuation byte after it
    // and F0 is none.
    return {
        {"empty", ""},
        {"line-ends-only", "\n\r\n\n"},
        {"utf8-lines", "Пучина\nСужение колеи\n"},
        {"cp1251-line", "\xCA\xF0\xE8\xE2\xE0\xFF\n"},
        {"crlf-with-bom", "\xEF\xBB\xBF\xD0\x9F\xD1\x83\xD1\x87\xD0\xB8\xD0\xBD\xD0\xB0\r\nx"},
        {"long-line", std::string(3000, 'x') + "\nafter\n"},
        {"nul-and-cr-inside", std::string("a\0b\rc\n", 6)},
    };
}
