/*
 * Restores a database from a backup file through the service manager, and repairs a damaged one by
 * mending it, backing it up and restoring the copy. Both ways build a request block, start it on
 * the caller's handle and read the verbose output until the line of the last step confirms
 * success. A plain restore first compares the generation of the backup with that of the server,
 * and can be stopped through the wait window. A repair runs its steps strictly in order on the
 * same handle, since each works on what the one before left.
 */
#include "dblib/services/restore.h"

#include "dblib/connection/database.h"
#include "dblib/services/backup.h"
#include "dblib/services/serviceoutput.h"
#include "dblib/services/validation.h"
#include "baselib/core/exception.h"
#include "baselib/log/log.h"
#include "baselib/progress/progressbox.h"
#include "baselib/text/strlib.h"

#include <boost/format.hpp>

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <thread>

namespace
{

// The last line of the verbose output of a restore that built the whole database.
const char* const restoreFinishedLine = "finishing, closing, and going home";

// The character set the texts of Firebird 2.1 backups were written in.
const char* const legacyCharacterSet = "WIN1251";

const wchar_t* const restoreFailure = L"Не удалось восстановить базу данных из резервной копии.";

// Only builds the request; RunRestore sends it. The options choose between creating a new file and
// replacing one that exists.
VServiceBlock MakeRestoreBlock(const std::string& backupPath, const std::string& databasePath, std::uint32_t options,
                               bool fixLegacyTexts)
{
    VServiceBlock block(isc_action_svc_restore);
    block.AddText(isc_spb_bkp_file, backupPath).AddText(isc_spb_dbname, databasePath);
    if (fixLegacyTexts)
    {
        VLogStream(LOG_LEVEL_DEBUG) << L"Restore: SV_21 backup (using FIX_FSS_DATA WIN1251)";
        VLogStream(LOG_LEVEL_DEBUG) << L"Restore: SV_21 backup (using FIX_FSS_METADATA WIN1251)";
        // Data and metadata are separate settings, so both need the character set: with one alone,
        // either the stored texts or the names and sources of the schema would stay unconverted.
        block.AddText(isc_spb_res_fix_fss_data, legacyCharacterSet)
            .AddText(isc_spb_res_fix_fss_metadata, legacyCharacterSet);
    }
    // The verbose tag is required: ReadBackupToolOutput looks for restoreFinishedLine in the
    // output and would report even a good restore as unconfirmed without it.
    block.AddNumber(isc_spb_options, options).AddTag(isc_spb_verbose);
    return block;
}

// A restore that fails may leave the file it began, which must not pass for a database.
void RunRestore(isc_svc_handle& handle, const VServiceBlock& block, const std::string& databasePath,
                VProgressInterface* wait, const VServiceStop* stop = nullptr)
{
    // Outside the try block: if the start itself fails, no file was begun and the note about an
    // incomplete one would mislead.
    StartServiceAction(handle, block);
    try
    {
        ReadBackupToolOutput(handle, restoreFinishedLine, restoreFailure, wait, stop);
    }
    catch (const VException& e)
    {
        // The message and the server's error lines are kept, and the path is added to the details
        // so that the user knows which file to distrust.
        const std::wstring incomplete = L"\nФайл базы данных может быть неполным: " + Utf8ToWString(databasePath);
        throw VSimpleException(e.GetMessage(), e.GetDetails() + incomplete, V_SOURCE);
    }
}

// Runs the restore; a failure is logged and told by false.
bool TryRestore(isc_svc_handle& handle, const VServiceBlock& block, const std::string& databasePath,
                VProgressInterface* wait)
{
    // The exception ends here because ServiceRepairDatabase has a second way to restore; the log
    // is the one place where the reason of the first failure remains.
    try
    {
        RunRestore(handle, block, databasePath, wait);
        return true;
    }
    catch (const VException& e)
    {
        VLogStream(LOG_LEVEL_DEBUG) << e.GetFullDescription();
    }
    catch (const std::exception& e)
    {
        VLogStream(LOG_LEVEL_DEBUG) << std::string(e.what());
    }
    return false;
}

// Blocks the calling thread for a second; the wait window is not updated meanwhile.
void Pause()
{
    std::this_thread::sleep_for(std::chrono::seconds(1));
}

} // namespace

void ServiceRestore(isc_svc_handle& handle, const std::string& backupPath, const std::string& databasePath,
                    const std::string& localServer, VProgressInterface* wait)
{
    // An empty server name is taken as generation 3 without asking any server.
    const int serverGeneration = localServer.empty() ? 3 : VIBDatabase::GetServerGeneration(localServer);
    ServiceRestoreForServerGeneration(handle, backupPath, databasePath, serverGeneration, wait);
}

void ServiceRestoreForServerGeneration(isc_svc_handle& handle, const std::string& backupPath,
                                       const std::string& databasePath, int serverGeneration,
                                       VProgressInterface* wait)
{
    // The header is read by this process, while the server opens the same path itself, so the
    // backup must be reachable under that path from both.
    const int backupGeneration = GetBackupFileVersion(backupPath);
    if (backupGeneration == 0)
    {
        VLogStream(LOG_LEVEL_DEBUG) << L"Restore: SV_NULL";
        throw VSimpleException(L"Ошибка Firebird.", L"Невозможно определить версию резервной копии.", V_SOURCE);
    }
    // Must be refused before the comparison below: 1 is less than 2 or 3, so an unknown format
    // would pass as an older backup.
    if (backupGeneration == 1)
    {
        VLogStream(LOG_LEVEL_DEBUG) << L"Restore: SV_UNKNOWN";
        throw VSimpleException(L"Ошибка Firebird.", L"Неизвестная версия резервной копии.", V_SOURCE);
    }
    // A server reads backups of its own generation and older ones: backup 3 on server 2 is
    // refused, backup 2 on server 3 goes on.
    if (serverGeneration < backupGeneration)
    {
        VLogStream(LOG_LEVEL_DEBUG)
            << (boost::wformat(L"Restore: BackupVersion=%d > ServerVersion=%d.") % backupGeneration % serverGeneration)
                   .str();
        throw VSimpleException(L"Ошибка Firebird.", L"Резервная копия сделана на более новой версии Firebird.");
    }
    // Texts are converted only on the way from generation 2 to a newer server: 2 to 3 sets the
    // fix, 2 to 2 and 3 to 3 do not. The create option makes the server refuse a database file
    // that already exists.
    const VServiceBlock block = MakeRestoreBlock(backupPath, databasePath, isc_spb_res_create,
                                                 backupGeneration == 2 && serverGeneration > 2);
    if (wait)
    {
        wait->SetTitle(L"Восстановление БД из файла");
        wait->Update();
    }
    // Watches the database file, the one a restore writes, and notes its write time before
    // RunRestore starts the action.
    const VServiceStop stop(databasePath, RESTORE_STOPPED_TEXT);
    RunRestore(handle, block, databasePath, wait, &stop);
}

// The damaged file is shut down, mended and backed up, and the result is built in restoredPath, so
// the damaged database is not overwritten by the restore. No stop is passed to the backup or the
// restores, so the stop flag does not cut them short.
void ServiceRepairDatabase(isc_svc_handle& handle, const std::string& damagedPath, const std::string& temporaryPath,
                           const std::string& restoredPath, VProgressInterface* wait)
{
    if (wait)
    {
        wait->SetTitle(L"Исправление БД");
        wait->Update();
    }
    // A shutdown that failed half way may still have taken effect: the guard comes first.
    VDatabaseOnlineGuard online(handle, damagedPath);
    ServiceShutdownDatabase(handle, damagedPath);
    Pause();
    ServiceMendDatabase(handle, damagedPath, wait);

    // Built here because ServiceBackupDatabase sets no options: pages with bad checksums must not
    // end the backup, and garbage collection would make the server work on old record versions in
    // a damaged file.
    VServiceBlock backup(isc_action_svc_backup);
    backup.AddText(isc_spb_dbname, damagedPath)
        .AddText(isc_spb_bkp_file, temporaryPath)
        .AddTag(isc_spb_verbose)
        .AddNumber(isc_spb_options, isc_spb_bkp_ignore_checksums | isc_spb_bkp_no_garbage_collect);
    StartServiceAction(handle, backup);
    ReadBackupToolOutput(handle, BackupFinishedLine, L"Не удалось создать резервную копию базы данных.", wait);

    // No text conversion is asked for, as the backup was just written by the server that now
    // restores it.
    if (!TryRestore(handle, MakeRestoreBlock(temporaryPath, restoredPath, isc_spb_res_create, false), restoredPath,
                    wait))
    {
        VLogStream(LOG_LEVEL_DEBUG) << L"Restore: one_at_a_time";
        Pause();
        // The failed first try may have left a file at restoredPath, which the create option would
        // refuse, so this one replaces it. Restoring one table at a time commits each separately,
        // so trouble in one does not undo those already restored. A failure here goes to the
        // caller.
        const std::uint32_t replace = isc_spb_res_replace | isc_spb_res_one_at_a_time;
        RunRestore(handle, MakeRestoreBlock(temporaryPath, restoredPath, replace, false), restoredPath, wait);
    }

    // A temporary file that cannot be removed must not turn a finished repair into a failure,
    // hence the form that does not throw. When the second restore fails this line is not reached
    // and the backup stays on disk.
    std::error_code ignored;
    std::filesystem::remove(temporaryPath, ignored);
    Pause();
    online.Release();
}
