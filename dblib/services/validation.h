#pragma once

#include <ibase.h>

#include <string>
#include <vector>

class VProgressInterface;

// Validates a database through an attached service manager (the path as the server sees it)
// and appends one line per kind of error the server counted, "Количество ошибок <kind>: <n>";
// nothing when it found none. The counts come as output lines or, from Firebird 3 servers, as
// the report in the failure status of the action, which is read wherever it arrives and is no
// failure of the operation. Without keepOnline the database is shut down first and is
// brought online again afterwards, also when the validation fails. Failed calls throw
// std::runtime_error with the server's text; output that does not end in the finished state
// throws VSimpleException "Не удалось проверить базу данных.". A wait window, when given, gets the
// title "Проверка БД" and moves with the output.
void ServiceValidateDatabase(isc_svc_handle& handle, const std::string& databasePath, std::string& result,
                             bool keepOnline, VProgressInterface* wait = nullptr);

// Mends a damaged database (the repair action with isc_spb_rpr_mend_db) through an attached
// service manager; the database should be shut down. What the server found and mended is
// written to the log at debug level and fails nothing; a failed call throws
// std::runtime_error with the server's text, output that does not end in the finished state
// VSimpleException "Не удалось исправить базу данных.". A wait window, when given, moves with the output.
void ServiceMendDatabase(isc_svc_handle& handle, const std::string& databasePath, VProgressInterface* wait = nullptr);

// Shuts the database down at once (existing attachments are ended) and brings it online again,
// through an attached service manager; failures throw std::runtime_error with the server's text.
void ServiceShutdownDatabase(isc_svc_handle& handle, const std::string& databasePath);
void ServiceBringDatabaseOnline(isc_svc_handle& handle, const std::string& databasePath);

// Brings a shut-down database online again however the scope is left; a database left shut
// down would refuse every user until an administrator noticed. Release brings it online on the
// normal way out and lets a failure of that reach the caller.
class VDatabaseOnlineGuard
{
public:
    VDatabaseOnlineGuard(isc_svc_handle& handle, const std::string& databasePath);
    ~VDatabaseOnlineGuard();
    VDatabaseOnlineGuard(const VDatabaseOnlineGuard&) = delete;
    VDatabaseOnlineGuard& operator=(const VDatabaseOnlineGuard&) = delete;

    // A validation report still pending on the handle goes to the report when one is given.
    void Release(std::vector<std::string>* report = nullptr);

private:
    isc_svc_handle& handle;
    std::string databasePath;
    bool released = false;
};

// The result line of one output line of a validation ("Number of record level errors: 2" gives
// "Количество ошибок record level : 2" and a line feed); empty for any other line.
std::string TranslateValidationLine(const std::string& line);
