/*
 * Defines the status texts as constant pointers to wide literals, which are set before any code
 * runs, so static constructors elsewhere can already use them. Including the header matters: a
 * const at namespace scope is private to its source file unless an extern declaration comes first,
 * and without it other files would fail to link. A new text needs a line in both places.
 */
#include "t6flib/datafile/statustexts.h"

namespace statustext {

const wchar_t* const SUCCESS = L"";
const wchar_t* const NOT_LOADED = L"Загрузка не производилась";
const wchar_t* const BAD_ARGUMENTS = L"Некорректный набор параметров для выполнения операции";
const wchar_t* const MISSING_BLOCK = L"Отсутствует блок данных в файле";
const wchar_t* const BLOCK_UNAVAILABLE = L"Блок данных в файле недоступен";
const wchar_t* const BAD_BLOCK = L"Некорректный блок данных";
const wchar_t* const CANNOT_CREATE_DATA_BLOCK = L"Не удалось создать блок данных";
const wchar_t* const BAD_VERSION_OR_RECORD_SIZE = L"Некорректная версия или размер записи";
const wchar_t* const BAD_RECORD = L"Некорректная запись в файле";
const wchar_t* const UNEXPECTED_END = L"Неожиданный конец блока";
// This whole text is also the beginning of CANNOT_CREATE_DATA_BLOCK, so a search for it as a
// prefix would match both; compare complete texts to tell them apart.
const wchar_t* const CANNOT_CREATE_BLOCK = L"Не удалось создать блок";
const wchar_t* const CANNOT_WRITE_BLOCK = L"Не удалось записать блок в файл";
const wchar_t* const NO_DATABASE = L"Отсутствует соединение с БД";
const wchar_t* const FILE_NOT_LOADED = L"Файл данных не загружен";
const wchar_t* const PARAMETER_NOT_LOADED = L"Необходимый параметр не загружен";
const wchar_t* const ALLOCATION_FAILED = L"Ошибка при выделении памяти";
const wchar_t* const FILL_FAILED = L"Ошибка при заполнении блока";
const wchar_t* const SPEED_GAPS = L"Пропуски в скоростях по приказу";
const wchar_t* const NO_RAIL_INFO = L"Отсутствует информация о рельсах/стыках";
const wchar_t* const NO_SPEEDS = L"Отсутствуют скорости по приказу";
const wchar_t* const UNKNOWN_SETTING = L"Неизвестное значение в настройках";
const wchar_t* const EMPTY_DATA_SET = L"Пустой набор данных";
const wchar_t* const FILE_WRITE_FAILED = L"Ошибка при записи данных в файл";
const wchar_t* const UNKNOWN_ERROR = L"Неизвестная ошибка";
const wchar_t* const WRONG_FIELD_TYPE = L"Выбранное поле имеет другой тип данных";
const wchar_t* const ZSTD_ERROR = L"Ошибка распаковки ZSTD";

} // namespace statustext
