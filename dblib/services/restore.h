#pragma once

#include <ibase.h>

#include <string>

class VProgressInterface;

// Restores a backup file into a new database file through an attached service manager (paths as
// the server sees them; the caller has made sure the database file does not exist), after
// checking that the local server can read the backup's format: the server generation of the
// local server text (VIBDatabase::GetServerGeneration; empty is the embedded engine, generation 3)
// against GetBackupFileVersion of the file. Refusals, before anything is sent, throw
// VSimpleException "Ошибка Firebird." with "Невозможно определить версию резервной копии.",
// "Неизвестная версия резервной копии." or "Резервная копия сделана на более новой версии
// Firebird."; a Firebird 2.1 backup on a newer server has its texts converted from WIN1251.
// A failed call throws std::runtime_error with the server's text; a restore whose output reports
// errors or does not confirm its end throws VSimpleException "Не удалось восстановить базу
// данных из резервной копии." with the server's lines and "Файл базы данных может быть
// неполным: <path>" (the file it began remains, for what it saved). A wait
// window (one level), when given, gets the title "Восстановление БД из файла" and moves with the
// output; once its stop flag is set the restore stops as VServiceStop (backup.h) says, the
// database file it began removed, with VUserException RESTORE_STOPPED_TEXT.
void ServiceRestore(isc_svc_handle& handle, const std::string& backupPath, const std::string& databasePath,
                    const std::string& localServer, VProgressInterface* wait = nullptr);
inline constexpr wchar_t RESTORE_STOPPED_TEXT[] =
    L"Восстановление БД из резервной копии прервано, неполный файл БД удалён.";

// The same, judged against a server generation the caller determined.
void ServiceRestoreForServerGeneration(isc_svc_handle& handle, const std::string& backupPath,
                                       const std::string& databasePath, int serverGeneration,
                                       VProgressInterface* wait = nullptr);

// Repairs a damaged database through an attached service manager (paths as the server sees
// them; the caller has made sure the temporary and restored files do not exist): shuts it down,
// mends it, backs it up into the temporary file ignoring checksums, restores that into the new
// file (a restore that fails is tried again one table at a time, replacing what the first left),
// removes the temporary file and brings the damaged database online again. The database comes
// online on every way out. A failed step throws as ServiceMendDatabase, ServiceBackupDatabase and
// ServiceRestore do and ends the sequence; the temporary file then stays as the copy that was
// saved. A wait window, when given, gets the title "Исправление БД" and moves with the output; no stop
// ends the repair half way: it runs to its end, as the question before it warns.
void ServiceRepairDatabase(isc_svc_handle& handle, const std::string& damagedPath, const std::string& temporaryPath,
                           const std::string& restoredPath, VProgressInterface* wait = nullptr);
