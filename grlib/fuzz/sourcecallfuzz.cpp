/*
 * Splits the input text with VSourceCall and checks that the parts put together give the text
 * again. Run cuts and decodes the bytes, and CheckCall compares the name, the argument text and
 * the argument list with the text, then reads each argument as a number. A runtime error passes
 * only as the located refusal that quotes the source text. Exceptions that neither function
 * handles go on to RunFuzzChecks.
 */
#include "grlib/fuzz/sourcecallfuzz.h"

#include "baselib/tests/fixtures/threadclock.h"
#include "baselib/text/strlib.h"
#include "grlib/paramdrawing/sourcecall.h"

#include <boost/lexical_cast.hpp>

#include <chrono>
#include <cmath>
#include <stdexcept>
#include <string>

namespace {
constexpr std::chrono::seconds TIME_LIMIT{1};

// The located form of the project's runtime errors: "text [file:line]".
bool IsLocated(const std::string& text)
{
    // The last " [" and ":" are taken, since the quoted text may hold both: in "a [b:c] [f.cpp:7]"
    // the line must come out as "7".
    const std::size_t open = text.rfind(" [");
    const std::size_t colon = text.rfind(':');
    if (open == std::string::npos || colon == std::string::npos || colon < open || text.back() != ']')
        return false;
    const std::string line = text.substr(colon + 1, text.size() - colon - 2);
    return colon > open + 2 && !line.empty() && line.find_first_not_of("0123456789") == std::string::npos;
}

bool IsTrimmed(const std::wstring& text)
{
    return text == TrimCopy(text);
}

// What of the text the call does not hold: nothing, or ")" and a tail without one.
bool IsCloseOfText(const std::wstring& rest)
{
    // For "F(G(1),2)" the argument text has to reach the last bracket and leave ")". Had it
    // stopped at the first one, the rest "),2)" would hold a second ")" and fail.
    return rest.empty() || (rest.front() == L')' && rest.find(L')', 1) == std::wstring::npos);
}

void CheckCall(const VSourceCall& call, const std::wstring& text, VFuzzOutcome& outcome)
{
    const std::wstring& name = call.GetName();
    const std::wstring& argumentText = call.GetArgumentText();
    const auto& arguments = call.GetArguments();
    if (name.find(L'(') != std::wstring::npos)
    {
        outcome.failure = "a name that holds a bracket";
        return;
    }
    // Equal lengths mean that no "(" was split off, so the name must be the whole text and there
    // can be no arguments.
    if (name.size() == text.size())
    {
        if (name != text || !argumentText.empty() || !arguments.empty())
            outcome.failure = "a text without a bracket that is not its name alone";
        else
            outcome.reached.insert("name only");
        return;
    }
    const std::wstring head = name + L"(" + argumentText;
    // If the text is shorter than head, compare already differs and substr is not called with a
    // start beyond the end.
    if (text.compare(0, head.size(), head) != 0 || !IsCloseOfText(text.substr(head.size())))
    {
        outcome.failure = "name and argument text do not make the text";
        return;
    }
    // Commas are counted without regard to nested brackets. "1,,2" has two commas and so three
    // pieces, the middle one empty; a single blank is one piece, but an empty argument text is
    // none.
    std::size_t pieces = argumentText.empty() ? 0 : 1;
    for (const wchar_t c : argumentText)
        pieces += c == L',' ? 1 : 0;
    if (arguments.size() != pieces)
    {
        outcome.failure = std::to_string(arguments.size()) + " arguments of " + std::to_string(pieces) + " pieces";
        return;
    }
    for (const std::wstring& argument : arguments)
    {
        if (!IsTrimmed(argument) || argument.find(L',') != std::wstring::npos)
        {
            outcome.failure = "an argument untrimmed or holding a comma";
            return;
        }
        // An argument need not be a number, so a conversion error is accepted here; a value read
        // as infinite or NaN is not.
        try
        {
            if (!std::isfinite(ReadSourceFloat(argument)))
            {
                outcome.failure = "an argument read as a number that is not finite";
                return;
            }
        }
        catch (const boost::bad_lexical_cast&)
        {
        }
        // A separate try, so that an argument refused as a float is still read as an integer. The
        // value is dropped: what matters is that no other kind of exception comes out.
        try
        {
            ReadSourceInteger(argument);
        }
        catch (const boost::bad_lexical_cast&)
        {
        }
    }
    outcome.reached.insert(arguments.empty() ? "no arguments" : "arguments");
}

void Run(const std::uint8_t* data, std::size_t size, VFuzzOutcome& outcome)
{
    // A layout file's attribute holds no NUL: the text ends at the first one.
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    const std::wstring text = Utf8ToWString(bytes.substr(0, bytes.find('\0')));
    // The clock starts after decoding, so the limit covers the split and the checks.
    const auto start = VThreadCpuClock::now();
    try
    {
        const VSourceCall call(text);
        CheckCall(call, text, outcome);
    }
    catch (const std::runtime_error& e)
    {
        // CheckCall runs inside the same try, so a runtime error from reading an argument is held
        // to this message form too.
        const std::string message = e.what();
        if (!IsLocated(message) || message.rfind("Неверная запись источника данных: ", 0) != 0)
            outcome.failure = "a runtime error that is not the located refusal: " + message;
        else
            outcome.reached.insert("refused");
    }
    if (outcome.failure.empty() && VThreadCpuClock::now() - start > TIME_LIMIT)
        outcome.failure = "the text takes more than a second of processor time";
}
} // namespace

VFuzzOutcome FuzzSourceCall(const std::uint8_t* data, std::size_t size)
{
    return RunFuzzChecks("the source call", [&](VFuzzOutcome& outcome) { Run(data, size, outcome); });
}

// The texts vary the brackets and commas: "A(1,,2)" and "A( )" give empty arguments once trimmed,
// "CONSTANT(1.5" lacks its close, and ")X(" and "A)B(1" close before they open.
std::vector<VFuzzSeed> MakeSourceCallSeeds()
{
    return {
        {"default", "PARAMETER(WIDTH)"},
        {"no-brackets", "SIDEWAYS"},
        {"empty-brackets", "SIDEWAYS()"},
        {"empty", ""},
        {"two-numbers", "RANGE(-10, 10)"},
        {"empty-argument", "A(1,,2)"},
        {"blank-argument", "A( )"},
        {"nested", "FUNCTION(MEAN(PARAMETER(WIDTH),20))"},
        {"query", "QUERY(select id from msr_trail where id=%TRAIL_ID%)"},
        {"unclosed", "CONSTANT(1.5"},
        {"close-only", "X)"},
        {"tail-after-close", "A(1)x"},
        {"cyrillic", "PARAMETER(ШК)"},
        {"reversed", ")X("},
        {"close-before-open", "A)B(1"},
    };
}
