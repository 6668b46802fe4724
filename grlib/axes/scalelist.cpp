/*
 * Keeps a sorted, duplicate-free vector of scales and an index that marks the current one. The
 * constructors fill the vector from the built-in series, a text or a range; ranges pass through
 * InsertRange, and values enter by way of Insert, which keeps the order. Positivity is checked
 * before Insert and not inside it, so a new caller has to check as well. An index outside the
 * vector makes GetCurrent and GetAt answer the default scale instead of failing.
 */
#include "grlib/axes/scalelist.h"

#include "baselib/core/exception.h"
#include "baselib/text/strlib.h"

#include <boost/algorithm/string/split.hpp>
#include <boost/format.hpp>

#include <algorithm>
#include <cmath>
#include <sstream>

namespace {
// Returns the error instead of throwing it, so that the source file and line it carries are those
// of the caller's throw.
std::runtime_error ParseError(const std::wstring& text, const char* sourceFile, int line)
{
    return MakeInternalError((boost::format("Ошибка разбора строки: %1%") % WStringToUtf8(text)).str(), sourceFile, line);
}

std::wstring NumberText(double value)
{
    // The classic locale gives a decimal point and no digit grouping; the stream's default six
    // digits make 0.060000000000000005 read 0.06 in a message.
    std::wostringstream stream;
    stream.imbue(std::locale::classic());
    stream << value;
    return stream.str();
}

bool IsScale(double value)
{
    return std::isfinite(value) && value > 0;
}

std::vector<std::wstring> Split(const std::wstring& text, wchar_t separator)
{
    std::vector<std::wstring> pieces;
    boost::algorithm::split(pieces, text, [separator](wchar_t c) { return c == separator; });
    return pieces;
}
} // namespace

VScaleList::VScaleList()
{
    // Each run adds its step in double arithmetic, as the series always was built: its values
    // are the ones stored layouts and users know, near-duplicates included.
    struct Run
    {
        double start;
        double step;
        double end;
        bool endIncluded;
    };
    constexpr Run runs[] = {{0.01, 0.01, 0.1, false},
                            {0.1, 0.1, 1, false},
                            {2, 1, 10, false},
                            {15, 5, 100, false},
                            {150, 50, 1000, true}};
    // Ten values come from the run 0.1 .. 1 although its end is excluded: the repeated addition
    // reaches 0.9999999999999999, which is still below 1.
    for (const Run& run : runs)
        for (double value = run.start; run.endIncluded ? value <= run.end : value < run.end; value += run.step)
            Insert(value);
    current = 0;
}

VScaleList::VScaleList(const std::wstring& text)
{
    if (text.empty())
    {
        *this = VScaleList();
        return;
    }
    if (text.find(L'/') == std::wstring::npos)
    {
        for (const std::wstring& piece : Split(text, L';'))
        {
            const double value = WStringToDouble(piece);
            if (!IsScale(value))
                throw ParseError(text, __FILE__, __LINE__);
            Insert(value);
        }
    }
    else
    {
        const std::vector<std::wstring> pieces = Split(text, L'/');
        if (pieces.size() == 3)
            InsertRange(WStringToDouble(pieces[0]), WStringToDouble(pieces[1]), WStringToDouble(pieces[2]), text);
    }
    current = values.empty() ? values.size() : 0;
}

VScaleList::VScaleList(double from, double to, double step)
{
    InsertRange(from, to, step, NumberText(from) + L"/" + NumberText(to) + L"/" + NumberText(step));
    current = values.empty() ? values.size() : 0;
}

void VScaleList::InsertRange(double from, double to, double step, const std::wstring& text)
{
    // Written as !(step > 0) so that a NaN step, for which every comparison is false, is refused
    // too.
    if (!(step > 0) || !std::isfinite(step) || !std::isfinite(to) || !IsScale(from))
        throw ParseError(text, __FILE__, __LINE__);
    // A reversed range is no error: it adds nothing, and the list then answers its default scale.
    if (from > to)
        return;
    // Counted before anything is built, so that a range of billions allocates nothing; counted
    // again while building, because additions rounded down may give more values than the
    // quotient says, and a step below the rounding of the values repeats one value for ever.
    if ((to - from) / step >= maxRangeSize)
        throw ParseError(text, __FILE__, __LINE__);
    // Built aside first, so that a refusal halfway leaves values untouched.
    std::vector<double> range;
    for (double value = from; value <= to; value += step)
    {
        if (range.size() == maxRangeSize || (!range.empty() && value <= range.back()))
            throw ParseError(text, __FILE__, __LINE__);
        range.push_back(value);
    }
    for (double value : range)
        Insert(value);
}

void VScaleList::Insert(double value)
{
    const auto position = std::lower_bound(values.begin(), values.end(), value);
    if (position == values.end() || *position != value)
        values.insert(position, value);
}

double VScaleList::GetCurrent() const
{
    return current < values.size() ? values[current] : defaultScale;
}

void VScaleList::Select(double value)
{
    if (!IsScale(value))
        throw ParseError(NumberText(value), __FILE__, __LINE__);
    Insert(value);
    // Searched again after Insert, which may have shifted the positions: selecting 3 in {2, 5}
    // gives {2, 3, 5} with current 1.
    current = static_cast<std::size_t>(std::lower_bound(values.begin(), values.end(), value) - values.begin());
}

double VScaleList::GetAt(std::size_t i) const
{
    return i < values.size() ? values[i] : defaultScale;
}

void VScaleList::Next()
{
    // Adding to current avoids size() - 1, which would wrap to a huge number on an empty list.
    if (current + 1 < values.size())
        ++current;
}

void VScaleList::Prev()
{
    if (current > 0 && current < values.size())
        --current;
}
