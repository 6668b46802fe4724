#pragma once

#include <ibase.h>

#include <filesystem>
#include <optional>
#include <string>

class VProgressInterface;

// Backs the database up into the backup file through an attached service manager (paths as the
// server sees them) and returns once the server has finished. Anything but a finished backup
// without an error line throws: a std::runtime_error with the server's text when a call fails,
// otherwise VSimpleException "Не удалось создать резервную копию базы данных." with the
// server's error lines. The output lines go to the log at debug level. A wait window (one
// level), when given, gets the title "Резервное копирование БД" and moves with the output; once
// its stop flag is set (its Cancel, the program's end) the backup stops as VServiceStop says,
// with VUserException BACKUP_STOPPED_TEXT.
void ServiceBackupDatabase(isc_svc_handle& handle, const std::string& databasePath, const std::string& backupPath,
                           VProgressInterface* wait = nullptr);

inline constexpr wchar_t BACKUP_STOPPED_TEXT[] = L"Резервное копирование БД прервано, неполный файл удалён.";

// What a stop asked for through the wait window does to a backup or restore: at the next line of
// the action's output once the action has begun the file it writes, the service is detached (the
// server stops talking to it; an embedded engine drops the action when the program ends), that file
// is removed, so no part of it passes for a whole one, and VUserException with the text is thrown.
// The source file is only read.
class VServiceStop
{
public:
    // Made before the action starts: a file of the name that is there already (an old backup the
    // user chose to replace) is the action's only once the action has rewritten it.
    VServiceStop(std::string writtenFile, std::wstring text);

    // Whether the action has made its file, or rewritten the one that was there.
    bool HasBegunFile() const;
    const std::string& GetWrittenFile() const { return writtenFile; }
    const std::wstring& GetText() const { return text; }

private:
    std::string writtenFile;
    std::wstring text;
    std::optional<std::filesystem::file_time_type> before;
};

// The last line of the verbose output of a backup that was written whole.
extern const char* const BackupFinishedLine;

// Reads the verbose output of a backup or restore action started on the handle, each line to
// the log at debug level and a move of the wait window, when given. Unless the output finished,
// holds the line of the last step and no error line of the server, throws VSimpleException with
// the failure message and the server's error lines; a failed query throws std::runtime_error
// with the server's text. With a stop, the wait window's stop flag ends the action as
// VServiceStop says.
void ReadBackupToolOutput(isc_svc_handle& handle, const char* finishedLine, const std::wstring& failureMessage,
                          VProgressInterface* wait, const VServiceStop* stop = nullptr);

// Tests of a stop make the output come slowly, as a big database's does: each line is then held
// this long (the wait window kept live meanwhile) when the variable gives a number of milliseconds.
inline constexpr char SERVICE_LINE_DELAY_VARIABLE[] = "SLEDIX_TEST_SERVICE_LINE_DELAY_MS";

// The generation of the server that wrote a backup file, from the format version in its header:
// 0 unreadable or not a backup, 1 another format, 2 Firebird 2.1 (format 8), 3 Firebird 3 (10).
int GetBackupFileVersion(const std::string& path);
