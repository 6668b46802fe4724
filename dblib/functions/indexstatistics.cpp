/*
 * Switches the connection to the administrator account, runs one server-side block that refreshes
 * the index statistics, commits, and switches back. VLoginRestore remembers the login beforehand
 * and restores it, either by the explicit call at the end or from its destructor when an exception
 * cuts the work short.
 */
#include "dblib/functions/indexstatistics.h"

#include "dblib/connection/accounts.h"
#include "dblib/connection/database.h"
#include "dblib/connection/transactionguard.h"
#include "baselib/core/exception.h"
#include "baselib/log/log.h"

#include <string>

namespace
{

// Every index by its name as stored, delimited, so that a name made with quotes works too.
const char* const updateStatistics =
    "EXECUTE BLOCK AS declare variable index_name VARCHAR(63); BEGIN for select trim(RDB$INDEX_NAME) from "
    "RDB$INDICES into :index_name do execute statement 'SET statistics INDEX \"' || "
    "replace(:index_name, '\"', '\"\"') || '\"'; END";

// Attaches the connection again with the login it had when the object was made.
class VLoginRestore
{
public:
    explicit VLoginRestore(VIBDatabase& database)
        : database(database), server(database.GetServer()), path(database.GetDatabasePath()),
          user(database.GetUser()), password(database.GetPassword())
    {
    }
    ~VLoginRestore()
    {
        if (restored)
            return;
        // A destructor that runs while an exception unwinds must let none of its own out, or the
        // program terminates; so a failed attach is logged here.
        try
        {
            Restore();
        }
        catch (const VException& e)
        {
            VLogStream(LOG_LEVEL_ERROR) << e.GetFullDescription();
        }
        catch (const std::exception& e)
        {
            VLogStream(LOG_LEVEL_ERROR) << std::string(e.what());
        }
    }
    VLoginRestore(const VLoginRestore&) = delete;
    VLoginRestore& operator=(const VLoginRestore&) = delete;

    const std::string& GetServer() const { return server; }
    const std::string& GetPath() const { return path; }

    void Restore()
    {
        // Set before the attempt, so that when the explicit call throws, the destructor does not
        // try a second time.
        restored = true;
        database.Disconnect();
        database.Connect(server.c_str(), path.c_str(), user.c_str(), password.c_str(), false);
    }

private:
    VIBDatabase& database;
    // Copies, because the connection takes on the administrator's login in the meantime.
    std::string server;
    std::string path;
    std::string user;
    std::string password;
    bool restored = false;
};

} // namespace

void UpdateIndexStatistics(const std::shared_ptr<VIBDatabase>& database)
{
    if (!database)
        throw NULL_POINTER_ERROR;
    // Must be made before the Disconnect and Connect below, while the connection still has the
    // caller's login.
    VLoginRestore login(*database);
    database->Disconnect();
    const VDatabaseAccounts& accounts = DatabaseAccounts();
    database->Connect(login.GetServer().c_str(), login.GetPath().c_str(), accounts.administratorUser.c_str(),
                      accounts.administratorPassword.c_str(), false);
    {
        // The inner scope ends the guard before Restore disconnects the database it refers to.
        VTransactionGuard transaction(*database);
        database->ExecuteImmediate(transaction.Get(), updateStatistics);
        VLogStream(LOG_LEVEL_INFO) << L"Подтверждение транзакции";
        transaction.Commit();
    }
    login.Restore();
}
