#pragma once

#include <string>

class VDataSet;
class VFileName;

// The repair estimation the trip file stores (parameter 228) as an HTML page: the listing of its
// key/value store under the trip file's path, without a byte order mark, with CR LF line ends.
// The page is written whole or not at all. The result is empty on success, else
// "Не доступен параметр: Результат оценки ремонта" when the trip has no estimation (nothing
// written) or "Не удалось открыть для записи файл отчета" when the page cannot be written.
std::wstring ExportRepairHtml(VDataSet& dataSet, const VFileName& output);
