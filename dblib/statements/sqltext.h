#pragma once

#include <cstddef>
#include <string>
#include <string_view>

// The SQL text an execute operation takes: a C string (possibly absent) or a std::string
// whose whole length counts. The client reads statements up to their first NUL byte, so a
// NUL inside a std::string would silently cut the statement; with the length known it is
// refused instead. A view only: valid while the text it was made from lives.
class VSqlText
{
public:
    VSqlText(const char* text);
    VSqlText(const std::string& text);

    bool IsNull() const { return text == nullptr; }
    // The text with its terminating NUL, as the client takes it.
    const char* CStr() const { return text; }
    std::string_view View() const { return std::string_view(text ? text : "", size); }

private:
    const char* text;
    std::size_t size;
};

// Throws VSimpleException "Текст SQL содержит нулевой байт." with the line and the character
// of the first NUL as details when the text holds one.
void CheckNoNulByte(std::string_view text);
