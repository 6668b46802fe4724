/*
 * Builds a VScaleList from the input text and checks it against rules worked out from the text
 * alone. Run cuts and decodes the bytes, and CheckList then tests the size, the values and the
 * zoom steps in that order, stopping at the first broken rule. The zoom checks move the list's
 * current position, so each one relies on where the step before left it. Refusals are told apart
 * by exception type and message.
 */
#include "grlib/fuzz/scalelistfuzz.h"

#include "baselib/tests/fixtures/threadclock.h"
#include "baselib/text/strlib.h"
#include "grlib/axes/scalelist.h"

#include <boost/lexical_cast.hpp>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <stdexcept>
#include <string>

namespace {
constexpr std::chrono::seconds TIME_LIMIT{1};
// Expected from GetAt one past the end, and as the current scale of an empty list.
constexpr double DEFAULT_SCALE = 10;

// The located form of the project's runtime errors: "text [file:line]".
bool IsLocated(const std::string& text)
{
    // Searched from the end, because the message quotes input that may hold " [" or ":" itself.
    // For "abc [x.cpp:12]" open is 3 and colon is 10, which leaves "12" as the line. The closing
    // "]" tested below keeps the length from going below zero.
    const std::size_t open = text.rfind(" [");
    const std::size_t colon = text.rfind(':');
    if (open == std::string::npos || colon == std::string::npos || colon < open || text.back() != ']')
        return false;
    const std::string line = text.substr(colon + 1, text.size() - colon - 2);
    return colon > open + 2 && !line.empty() && line.find_first_not_of("0123456789") == std::string::npos;
}

// The most values the text may give: one per piece of a list, or a range's bound; the standard
// series for an empty text.
std::size_t MostValues(const std::wstring& text)
{
    if (text.empty())
        return 63;
    // Tested before the semicolons are counted, so a text with a slash is bounded as a range.
    if (text.find(L'/') != std::wstring::npos)
        return VScaleList::maxRangeSize;
    return static_cast<std::size_t>(std::count(text.begin(), text.end(), L';')) + 1;
}

void CheckList(VScaleList& list, const std::wstring& text, VFuzzOutcome& outcome)
{
    const std::size_t size = list.GetSize();
    if (size > MostValues(text))
    {
        outcome.failure = std::to_string(size) + " scales from the text";
        return;
    }
    for (std::size_t i = 0; i < size; ++i)
    {
        const double value = list.GetAt(i);
        if (!std::isfinite(value) || value <= 0)
        {
            outcome.failure = "a scale that is not a positive finite number";
            return;
        }
        // Written as a negated "less than", so equal neighbours fail as well.
        if (i > 0 && !(list.GetAt(i - 1) < value))
        {
            outcome.failure = "scales not ascending";
            return;
        }
    }
    if (list.GetAt(size) != DEFAULT_SCALE || list.GetCurrent() != (size == 0 ? DEFAULT_SCALE : list.GetAt(0)))
    {
        outcome.failure = "the current scale is not the smallest";
        return;
    }
    // One step more than is needed to reach the last scale: for 10;20;50 two steps reach 50 and
    // the third must stay there.
    for (std::size_t i = 0; i < size; ++i)
        list.Next();
    if (list.GetCurrent() != (size == 0 ? DEFAULT_SCALE : list.GetAt(size - 1)))
    {
        outcome.failure = "zooming out does not end at the largest scale";
        return;
    }
    for (std::size_t i = 0; i < size; ++i)
        list.Prev();
    // Selecting the current scale must add nothing to a built list, while an empty list is
    // expected to grow to one entry, hence the size of at least 1.
    list.Select(list.GetCurrent());
    if (list.GetSize() != std::max<std::size_t>(size, 1) || list.GetCurrent() != list.GetAt(0))
    {
        outcome.failure = "zooming in does not end at the smallest scale";
        return;
    }
    outcome.reached.insert(size == 0 ? "empty" : "built");
}

void Run(const std::uint8_t* data, std::size_t size, VFuzzOutcome& outcome)
{
    // A layout file's attribute holds no NUL: the text ends at the first one, as the error text
    // quoting it would.
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    // Without a NUL, find gives npos and substr keeps the whole input.
    const std::wstring text = Utf8ToWString(bytes.substr(0, bytes.find('\0')));
    const auto start = VThreadCpuClock::now();
    try
    {
        VScaleList list(text);
        CheckList(list, text, outcome);
    }
    catch (const boost::bad_lexical_cast&)
    {
        // bad_lexical_cast derives from std::bad_cast and not from runtime_error, so it needs its
        // own handler.
        outcome.reached.insert("not a number");
    }
    catch (const std::runtime_error& e)
    {
        const std::string message = e.what();
        if (!IsLocated(message) || message.rfind("Ошибка разбора строки: ", 0) != 0)
            outcome.failure = "a runtime error that is not the located parse error: " + message;
        else
            outcome.reached.insert("refused");
    }
    if (outcome.failure.empty() && VThreadCpuClock::now() - start > TIME_LIMIT)
        outcome.failure = "the text takes more than a second of processor time";
}
} // namespace

VFuzzOutcome FuzzScaleList(const std::uint8_t* data, std::size_t size)
{
    return RunFuzzChecks("the scale list", [&](VFuzzOutcome& outcome) { Run(data, size, outcome); });
}

// In "step-lost-in-rounding" doubles near 1e17 lie 16 apart, so adding a step of 1 gives 1e17
// again and a plain loop would not advance. "too-long-a-range" would need about 1e12 / 0.0001 =
// 1e16 values.
std::vector<VFuzzSeed> MakeScaleListSeeds()
{
    return {
        {"standard-series", ""},
        {"list", "10;20;50"},
        {"list-with-commas", "0,5;1;2,5"},
        {"range", "1/3/1"},
        {"range-of-the-layouts", "0.1/100/0.1"},
        {"range-at-the-bound", "1/10000/1"},
        {"two-pieces", "1/3"},
        {"trailing-separator", "10;20;"},
        {"not-a-number", "1/x/1"},
        {"zero-step", "1/3/0"},
        {"negative-step", "1/3/-1"},
        {"step-lost-in-rounding", "1e17/1.00000000000000016e17/1"},
        {"too-long-a-range", "0.0001/1e12/0.0001"},
        {"zero-scale", "10;0;20"},
        {"not-a-finite-scale", "nan;inf"},
    };
}
