#pragma once

// Texts that are stored, compared or hashed (overstep descriptions, statement cells) are formatted
// with the "C" locale: a decimal point and no digit grouping whatever the global locale.

#include <boost/format.hpp>

#include <locale>

inline boost::wformat ClassicFormat(const wchar_t* pattern)
{
    return boost::wformat(pattern, std::locale::classic());
}
