#include "grlib/drawing/colorlist.h"

#include <boost/algorithm/string/classification.hpp>
#include <boost/algorithm/string/split.hpp>

#include <sstream>

namespace {

const wchar_t DEFAULT_GRAPH_COLORS[] =
    L"0x3333ffff;0x008000ff;0x993366ff;0xffcc33ff;0x999900ff;0x3399ccff;0xff00ffff;0x339933ff;0x33ffffff;0x000000ff";

} // namespace

std::uint32_t ParseColor(const std::wstring& text)
{
    // The stream takes the optional prefix in hexadecimal mode; a failed read leaves 0, and one
    // beyond the type leaves its largest value.
    std::wistringstream in(text);
    std::uint32_t color = 0;
    in >> std::hex >> color;
    return color;
}

std::uint32_t VColorList::GetCurrent() const
{
    return colors.empty() ? FALLBACK_COLOR : colors.at(current);
}

void VColorList::Next()
{
    if (++current >= colors.size())
        current = 0;
}

VColorList ParseColorList(const std::wstring& text)
{
    std::vector<std::wstring> pieces;
    boost::algorithm::split(pieces, text, boost::algorithm::is_any_of(L";"));
    VColorList list;
    for (const auto& piece : pieces)
        list.Add(ParseColor(piece));
    return list;
}

VColorList DefaultGraphColors()
{
    return ParseColorList(DEFAULT_GRAPH_COLORS);
}
