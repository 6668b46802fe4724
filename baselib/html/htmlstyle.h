#pragma once

#include <string>

// The built-in style sheet of produced HTML pages, "<style>" to "</style>", each line ending in "\n".
const std::wstring& HtmlBuiltInStyle();
