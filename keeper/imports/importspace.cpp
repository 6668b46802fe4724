/*
 * Compares the free space on the database's disk with an upper estimate of what an import may
 * write, and words the refusal or the box shown after a storage failure. Both take their figure
 * from DatabaseFreeSpace. Where that gives none, nothing is refused, and the box says that the
 * space is unknown.
 */
#include "keeper/imports/importspace.h"

#include "baselib/log/log.h"
#include "baselib/platform/fspath.h"
#include "baselib/text/classicformat.h"
#include "baselib/text/strlib.h"
#include "dblib/connection/database.h"
#include "uilib/databasedialogs/databaseservice.h"
#include "uilib/messages/messagebox.h"

#include <wx/defs.h>

#include <filesystem>
#include <system_error>

namespace
{

std::uint64_t Kilobytes(std::uint64_t bytes)
{
    // Rounds down. The need is a multiple of 1024, so a refusal never shows a free figure equal to
    // the need.
    return bytes / 1024;
}

std::wstring FreeSpaceText(const VIBDatabase& database)
{
    const std::optional<std::uint64_t> free = DatabaseFreeSpace(database);
    return free ? (ClassicFormat(L"Свободно на диске базы данных %1%: %2% КБ") %
                   Utf8ToWString(database.GetDatabasePath()) % Kilobytes(*free))
                      .str()
                : L"Свободное место на диске базы данных " + Utf8ToWString(database.GetDatabasePath()) +
                      L" неизвестно";
}

} // namespace

std::uint64_t ImportSpaceNeed(std::uint64_t rows)
{
    // For 5000 rows this is 5000 * 1024 + 8388608 = 13508608 bytes, shown as 13192 КБ. With no
    // rows the margin alone is still asked for.
    return rows * IMPORT_BYTES_PER_ROW + IMPORT_SPACE_MARGIN;
}

std::optional<std::uint64_t> DatabaseFreeSpace(const VIBDatabase& database)
{
    // A server elsewhere keeps its file on its own disks; "localhost" and the embedded engine use
    // this computer's.
    if (!IsLocalServer(database.GetServer()) || database.GetDatabasePath().empty())
        return std::nullopt;
    std::filesystem::path folder = ToFsPath(Utf8ToWString(database.GetDatabasePath())).parent_path();
    // A bare file name has no parent folder, and an empty path cannot be asked for its space; the
    // current directory stands in for it.
    if (folder.empty())
        folder = ".";
    // With an error code a missing or unreadable folder gives none instead of an exception.
    std::error_code error;
    const std::filesystem::space_info space = std::filesystem::space(folder, error);
    if (error)
        return std::nullopt;
    // The available member leaves out blocks reserved from ordinary users, which the free member
    // would count.
    return static_cast<std::uint64_t>(space.available);
}

std::optional<std::wstring> ImportSpaceRefusal(const VIBDatabase& database, std::uint64_t rows)
{
    const std::optional<std::uint64_t> free = DatabaseFreeSpace(database);
    const std::uint64_t need = ImportSpaceNeed(rows);
    if (!free || *free >= need)
        return std::nullopt;
    return (ClassicFormat(L"Импорт не выполнен: на диске базы данных свободно %1% КБ, импорту %2% строк может "
                          L"потребоваться до %3% КБ. Освободите место на диске и повторите импорт.") %
            Kilobytes(*free) % rows % Kilobytes(need))
        .str();
}

void ShowImportSpaceRefusal(const std::wstring& refusal, wxWindow* parent)
{
    VLogStream(LOG_LEVEL_ERROR) << refusal;
    ShowMessageBox(refusal, L"Ошибка", wxOK | wxICON_ERROR, parent);
}

bool AskCheckAfterStorageFailure(const VIBDatabase& database, const std::wstring& text, wxWindow* parent)
{
    // Measured now, after the failure, so it may differ from the figure the check before the
    // import saw.
    const std::wstring space = FreeSpaceText(database);
    VLogStream(LOG_LEVEL_ERROR) << space;
    return ShowMessageBox(text + L"\n\n" + space + L".\n\n" + CHECK_DATABASE_QUESTION, L"Ошибка",
                          wxYES_NO | wxYES_DEFAULT | wxICON_ERROR, parent) == wxYES;
}
