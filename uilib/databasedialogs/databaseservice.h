#pragma once

// Backup and validation of a database of this computer through the server's service manager
// (the embedded engine's for a database without a server; the backup reaches it through the
// database's server text, the validation through "localhost" with that text's port), logged in
// as the administrator account, and the record of both in the database, where the reminders read them. A database
// elsewhere is refused: the service manager is reached on this computer only. Every failure of
// the service manager or of the record is shown in the server's words; no password is logged
// or shown.

#include "baselib/progress/progresswindow.h"
#include "calclib/trips/tripprogress.h"

#include <optional>
#include <string>

class VIBDatabase;
class VTime;
class wxWindow;

// Whether the server text names this computer: empty (the embedded engine), or holding
// "127.0.0.1" or "localhost" as written.
bool IsLocalServer(const std::string& server);

// "<file name without folder and extension>[<schema version>_<date as 2026-12-16>].fbk".
std::wstring DefaultBackupFileName(const std::string& databasePath, int schemaVersion, const VTime& date);

// The size of the file as it is now: "<n> байт" under 1 MB, else "<n.n> МБ"; "размер неизвестен"
// when it cannot be had.
std::wstring FileSizeText(const std::wstring& path);
// "Резервная копия БД записана в файл <path> (<size>)." with the size of the file as it is now.
std::wstring BackupWrittenText(const std::wstring& backupPath);
// "БД восстановлена из резервной копии <backup> в файл <database> (<size of the database>)."
std::wstring RestoredText(const std::wstring& backupPath, const std::wstring& databasePath);

// Asks the user for a backup file (starting in the folder with the default name), backs the
// database up into it under a progress window that names the database and the file, logs
// BackupWrittenText and records the backup as its schema version says. The file written, also
// when the record failed; none when the user cancelled (the service manager is then not reached),
// the backup failed, or the progress window's Cancel or the program's end stopped it (no part of
// the file is left, nothing is recorded). A remote database throws std::runtime_error "Резервное копирование
// удаленных баз данных не поддерживается.".
std::optional<std::wstring> BackupDatabase(wxWindow* parent, VIBDatabase& database, const std::wstring& folder,
                    const VTripProgressFactory& newProgress = NewProgressWindow);

// Validates the database (keepOnline: while it stays online; otherwise the service shuts it
// down and brings it back, and the caller has closed its own connection) and shows what was
// found. True when no errors were found. A remote database throws std::runtime_error
// "Проверка удаленных баз данных не поддерживается.".
bool CheckLocalDatabase(VIBDatabase& database, bool keepOnline, const VTripProgressFactory& newProgress = NewProgressWindow);

// Records today as the date of the last validation, where the schema records one.
void RecordDatabaseCheck(VIBDatabase& database);
