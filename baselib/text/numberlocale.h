#pragma once

// Numbers written into texts use a point and no digit grouping whatever the regional settings.

#include <locale>

// Numeric punctuation of the "C" locale for wide characters: decimal point ".", no grouping,
// so that no thousands separator is ever written.
class no_th_sep : public std::numpunct<wchar_t>
{
public:
    explicit no_th_sep(std::size_t refs = 0) : std::numpunct<wchar_t>(refs) {}
};

// The user's default locale with its wide numeric punctuation replaced by no_th_sep; built once
// and shared. Imbue wide string streams with it to format numbers for display and tables.
const std::locale& NumberLocale();
