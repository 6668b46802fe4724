#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <vector>

class wxListCtrl;

// The export of a list: format 2 an HTML page titled "Список файлов в папке", format 1 separated
// text, each cell followed by the list separator, cells quoted where they hold it, a quote or a
// line break. Both are UTF-8 with a byte-order mark; any other format saves the mark alone.
// A file that cannot be written is reported under "Ошибка" and gives false.
using VListCellText = std::function<std::wstring(std::size_t row, std::size_t column)>;
bool SaveListTable(const std::vector<std::wstring>& titles, std::size_t rows, const VListCellText& cell,
                   const std::wstring& path, int format);

// The same for a list control, through its column and item texts.
bool SaveListCtrl(wxListCtrl& list, const std::wstring& path, int format);
