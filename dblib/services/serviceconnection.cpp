#include "dblib/services/serviceconnection.h"

#include "dblib/connection/accounts.h"
#include "dblib/services/serverversion.h"
#include "baselib/log/log.h"

#include <stdexcept>

VServiceConnection::VServiceConnection(const std::string& host)
    : VServiceConnection(host, DatabaseAccounts().administratorUser, DatabaseAccounts().administratorPassword)
{
}

VServiceConnection::VServiceConnection(const std::string& host, const std::string& user, const std::string& password)
{
    ServiceAttach(handle, host, user, password);
}

VServiceConnection::~VServiceConnection()
{
    try
    {
        ServiceDetach(handle);
    }
    catch (const std::exception& e)
    {
        VLog::Instance().Write(VLogRecord(std::string(e.what()), LOG_LEVEL_ERROR));
    }
}

void VServiceConnection::Release()
{
    ServiceDetach(handle);
}
