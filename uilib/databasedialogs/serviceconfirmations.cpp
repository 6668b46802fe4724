/*
 * Checks what a user typed before a repair, a restore or a change of database settings goes ahead,
 * and turns the result into a dialog code. The repair and restore checks walk a chain of
 * conditions, show the first refusal in a box and return wxID_NONE, or wxID_OK when no refusal was
 * found. The settings step writes to the database in up to two separate transactions and records
 * each success in the caller's state, so pressing OK again after a failure continues from what was
 * really stored. The reminder periods go into the description only after the database work
 * succeeded.
 */
#include "uilib/databasedialogs/serviceconfirmations.h"

#include "baselib/core/exception.h"
#include "baselib/platform/fspath.h"
#include "baselib/text/strlib.h"
#include "dblib/connection/database.h"
#include "dblib/connection/transactionguard.h"
#include "dblib/services/backup.h"
#include "uilib/databasedialogs/databasedescription.h"
#include "uilib/databasedialogs/failurebox.h"
#include "uilib/messages/messagebox.h"

#include <wx/msgdlg.h>

#include <cerrno>
#include <climits>
#include <cwchar>
#include <filesystem>
#include <system_error>

namespace {

bool Exists(const std::wstring& path)
{
    // The error_code overload does not throw for a path that cannot be examined; such a path
    // counts as not existing.
    std::error_code error;
    return std::filesystem::exists(ToFsPath(path), error);
}

// A kilometre length: a whole number of 32 bits and nothing else.
std::int32_t ParseKmLength(const std::wstring& text)
{
    wchar_t* end = nullptr;
    // wcstol reports overflow only through errno and never clears it, so an older ERANGE would
    // refuse a good number.
    errno = 0;
    const long value = std::wcstol(text.c_str(), &end, 10);
    // "12a" stops the parse at "a", so end falls short of the text's end and the text is refused.
    // The INT limits matter where long has 64 bits: 3000000000 parses there without ERANGE.
    if (text.empty() || end != text.c_str() + text.size() || errno == ERANGE || value < INT_MIN || value > INT_MAX)
        throw VSimpleException(L"Длина километра должна быть целым числом:", text, V_SOURCE);
    return static_cast<std::int32_t>(value);
}

// The path with the current folder, "." and ".." and the links of its existing part resolved.
std::filesystem::path Resolved(const std::wstring& path)
{
    std::error_code error;
    const std::filesystem::path absolute = std::filesystem::absolute(ToFsPath(path), error);
    if (error)
        return ToFsPath(path).lexically_normal();
    // weakly_canonical accepts a path whose last parts do not exist, which plain canonical would
    // report as an error; the files to be created need this.
    const std::filesystem::path resolved = std::filesystem::weakly_canonical(absolute, error);
    return error ? absolute.lexically_normal() : resolved;
}

// Two texts that name one file ("a.fdb" and "./a.fdb") are one file to the service manager.
bool SameFile(const std::wstring& first, const std::wstring& second)
{
    return Resolved(first) == Resolved(second);
}

} // namespace

int ConfirmRepair(const VRepairFiles& files, wxWindow* parent)
{
    if (ShowMessageBox(L"Исправление БД займет длительное время.\nВо время исправления работа с БД будет "
                       L"невозможна!\n\nНачать исправление БД?",
                       L"Начать исправление БД?", wxYES_NO | wxNO_DEFAULT | wxICON_WARNING, parent) != wxYES)
        return wxID_CANCEL;
    std::wstring refusal;
    // The order matters: an empty name does not exist either, so it has to be caught before the
    // Exists test, which would let it pass.
    if (!Exists(files.damaged))
        refusal = L"Файл поврежденной БД не существует:\n" + files.damaged;
    else if (files.temporary.empty())
        refusal = L"Необходимо выбрать временный файл";
    else if (Exists(files.temporary))
        refusal = L"Временный файл уже существует:\n" + files.temporary;
    else if (files.repaired.empty())
        refusal = L"Необходимо выбрать файл восстановленной БД";
    else if (Exists(files.repaired))
        refusal = L"Файл восстановленной БД уже существует:\n" + files.repaired;
    else if (SameFile(files.damaged, files.temporary) || SameFile(files.damaged, files.repaired) ||
             SameFile(files.temporary, files.repaired))
        refusal = L"Все три файла должны быть разными!";
    if (refusal.empty())
        return wxID_OK;
    ShowMessageBox(refusal, MESSAGE_CAPTION, wxOK, parent);
    return wxID_NONE;
}

int ConfirmRestore(VRestoreFiles& files, wxWindow* parent)
{
    // Done before any refusal, so backupFormat is filled in even when the step returns wxID_NONE.
    files.backupFormat = GetBackupFileVersion(ToNativePath(files.backup));
    std::wstring refusal;
    if (files.database.empty())
        refusal = L"Необходимо выбрать файл базы данных";
    else if (Exists(files.database))
        refusal = L"Файл базы данных " + files.database + L" уже существует.";
    if (refusal.empty())
        return wxID_OK;
    ShowMessageBox(refusal, L"Ошибка", wxOK | wxICON_ERROR, parent);
    return wxID_NONE;
}

int ParseReminderPeriod(const std::wstring& text)
{
    // The match is exact; any other wording goes to the number conversion.
    return text == NO_REMINDER_TEXT ? NEVER_REMIND : WStringToInt(text);
}

int ConfirmDatabaseSettings(VIBDatabase& database, VDatabaseSettingsState& state, const VDatabaseSettingsInput& input,
                            VDatabaseDescription& description, wxWindow* parent)
{
    const bool stored = RunShowingFailure(
        [&] {
            {
                VTransactionGuard transaction(database);
                const std::vector<VIBField> values = {VIBField::FromText(input.tripFolder),
                                                      VIBField::FromText(input.comment)};
                if (state.folderRowExists)
                    database.ExecuteWithParams(transaction.Get(),
                                               "update SRV_LOCAL_FOLDER set path = ?, DESCRIPTION = ?;", values);
                else
                    database.ExecuteWithParams(transaction.Get(),
                                               "insert into SRV_LOCAL_FOLDER (id, path, DESCRIPTION) values (1, ?, ?);",
                                               values);
                transaction.Commit();
                // Set only after the commit. If the length below is then refused, the next OK
                // updates this row instead of inserting id 1 again.
                state.folderRowExists = true;
            }
            // Compared as text, so an untouched length is never parsed, while "01000" in place of
            // "1000" counts as a change and is written.
            if (input.kmLength != state.storedKmLength)
            {
                // Parsed before the transaction starts, so a bad number throws with no statement
                // run for the length.
                const std::int32_t length = ParseKmLength(input.kmLength);
                VTransactionGuard transaction(database);
                database.ExecuteWithParams(transaction.Get(),
                                           state.optionsRowMissing
                                               ? "insert into SRV_OPTIONS (DEFAULT_KM_LENGTH) values (?);"
                                               : "update SRV_OPTIONS set DEFAULT_KM_LENGTH = ?;",
                                           {VIBField::FromLong(length)});
                transaction.Commit();
                state.storedKmLength = input.kmLength;
                state.optionsRowMissing = false;
            }
        },
        parent);
    if (!stored)
        return wxID_NONE;
    description.backupPeriodDays = ParseReminderPeriod(input.backupPeriod);
    description.checkPeriodDays = ParseReminderPeriod(input.checkPeriod);
    return wxID_OK;
}
