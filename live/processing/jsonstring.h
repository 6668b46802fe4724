#pragma once

#include <string>

// The text as the body of a JSON string, UTF-8: quote, backslash and the control characters
// below U+0020 escaped by JSON's rules (\b \f \n \r \t, else \u00XX), the rest as it is.
std::string EscapeJsonString(const std::wstring& text);
