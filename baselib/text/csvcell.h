#pragma once

#include <string>

// A cell of a produced CSV table: the text as it is, or, when it holds the separator, a double
// quote or a line break, the text in double quotes with each quote doubled, so that the cell
// reads back whole.
std::wstring CsvCell(const std::wstring& text, const std::wstring& separator);
