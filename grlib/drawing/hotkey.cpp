/*
 * Turns the text of a hot key into a VHotKey and back, though the two are not exact inverses.
 * Parsing takes at most one modifier and a code of any int32 size, while printing writes each
 * modifier that is set but just the low byte of the code. So "ctrl+300" parses to key 300 and
 * prints as "CTRL+,", since 300 & 0xff is 44, the comma.
 */
#include "grlib/drawing/hotkey.h"

#include "baselib/core/exception.h"
#include "baselib/text/strlib.h"

#include <boost/algorithm/string/classification.hpp>
#include <boost/algorithm/string/predicate.hpp>
#include <boost/algorithm/string/split.hpp>
#include <boost/format.hpp>
#include <boost/lexical_cast.hpp>

#include <vector>

VHotKey ParseHotKey(const std::wstring& text)
{
    std::vector<std::wstring> pieces;
    // Splitting gives at least one piece, an empty one for empty text, so back() and front() below
    // are valid.
    boost::algorithm::split(pieces, text, boost::algorithm::is_any_of(L"+"));
    if (pieces.size() > 2)
        throw RUNTIME_ERROR((boost::format("Ошибка разбора строки: %1%") % WStringToUtf8(text)).str());

    const std::wstring& keyText = pieces.back();
    bool alt = false, ctrl = false, shift = false;
    if (pieces.size() == 2)
    {
        alt = boost::algorithm::iequals(pieces.front(), L"alt");
        ctrl = boost::algorithm::iequals(pieces.front(), L"ctrl");
        shift = boost::algorithm::iequals(pieces.front(), L"shift");
    }
    if (keyText.empty())
        throw OUT_OF_BOUNDS_ERROR;
    // A lone digit is a character, not a number: "5" gives 53, while "55" gives 55.
    const std::int32_t key =
        keyText.size() == 1 ? static_cast<std::int32_t>(keyText.front()) : boost::lexical_cast<std::int32_t>(keyText);
    return VHotKey(key, alt, ctrl, shift);
}

std::wstring HotKeyToText(const VHotKey& key)
{
    std::wstring text;
    if (key.IsAlt())
        text += L"ALT+";
    if (key.IsCtrl())
        text += L"CTRL+";
    if (key.IsShift())
        text += L"SHIFT+";
    // The byte is a character of the Windows code page, as the system's menus show it; a zero
    // byte adds nothing, as it would end a C string.
    return text + Cp1251ToWString(std::string(1, static_cast<char>(key.GetKey() & 0xff)));
}
