/*
 * Holds SQL text as a pointer with its length, and turns the offset of the first NUL byte into a
 * line and character for the error.
 */
#include "dblib/statements/sqltext.h"

#include "baselib/core/exception.h"

#include <boost/format.hpp>

#include <cstring>

VSqlText::VSqlText(const char* text) : text(text), size(text ? std::strlen(text) : 0)
{
}

VSqlText::VSqlText(const std::string& text) : text(text.c_str()), size(text.size())
{
}

void CheckNoNulByte(std::string_view text)
{
    const std::size_t found = text.find('\0');
    if (found == std::string_view::npos)
        return;
    // Lines and characters as an editor counts them in UTF-8 text.
    std::size_t line = 1;
    std::size_t character = 1;
    for (std::size_t i = 0; i < found; ++i)
    {
        if (text[i] == '\n')
        {
            ++line;
            character = 1;
        }
        else if ((static_cast<unsigned char>(text[i]) & 0xC0) != 0x80)
            ++character;
    }
    throw VSimpleException(L"Текст SQL содержит нулевой байт.",
                           (boost::wformat(L"Строка %1%, символ %2%.") % line % character).str(), V_SOURCE);
}
