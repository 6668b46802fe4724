#pragma once

// The free space an import needs on the database's disk, checked before its first write, and
// what an import or a save tells of a storage failure. The embedded engine writes the pages an
// import allocates as it goes; on a full disk with another program attached to the file, pages
// the engine has already entered in its inventory may never reach the file, and the file then
// reads short. So an import that cannot fit is refused at the start, and a storage failure is
// never reported as a database left unchanged.

#include <cstdint>
#include <optional>
#include <string>

class VIBDatabase;
class wxWindow;

// What an imported row may take in the file at most: the row, its index entries, its back
// version and its line in the import journal.
inline constexpr std::uint64_t IMPORT_BYTES_PER_ROW = 1024;
// What an import takes besides its rows: new pages of the tables and indices, the journal and
// the engine's own pages.
inline constexpr std::uint64_t IMPORT_SPACE_MARGIN = 8 * 1024 * 1024;

// The bytes an import of so many rows may need.
std::uint64_t ImportSpaceNeed(std::uint64_t rows);

// The bytes free to this user on the disk of the database file; none for a database of another
// computer, or when the disk cannot be asked.
std::optional<std::uint64_t> DatabaseFreeSpace(const VIBDatabase& database);

// The refusal of an import of so many rows when the database's disk has less free space than it
// may need: "Импорт не выполнен: на диске базы данных свободно <free> КБ, импорту <n> строк
// может потребоваться до <need> КБ. Освободите место на диске и повторите импорт."; none when
// the space is enough or cannot be known.
std::optional<std::wstring> ImportSpaceRefusal(const VIBDatabase& database, std::uint64_t rows);

// The refusal logged at error level and shown in the box "Ошибка".
void ShowImportSpaceRefusal(const std::wstring& refusal, wxWindow* parent);

// The start of the text of an import broken by a storage failure, instead of "база данных не
// изменена".
inline constexpr const wchar_t* IMPORT_STORAGE_FAILURE = L"Импорт не выполнен, база данных может быть повреждена: ";
// The question at the end of such a box: Yes runs the validation of "Проверить БД".
inline constexpr const wchar_t* CHECK_DATABASE_QUESTION = L"Выполнить «Проверить БД» сейчас?";

// The box "Ошибка" after a storage failure: the text, the free space of the database's disk and
// the question (Yes and No, Yes the default); true for Yes. The free space is logged too.
bool AskCheckAfterStorageFailure(const VIBDatabase& database, const std::wstring& text, wxWindow* parent);
