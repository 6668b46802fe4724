#include "dblib/services/serverusers.h"

#include "dblib/connection/accounts.h"
#include "dblib/connection/database.h"
#include "dblib/errors/statusvector.h"
#include "dblib/services/serverversion.h"
#include "dblib/services/serviceconnection.h"
#include "dblib/services/serviceoutput.h"
#include "baselib/core/exception.h"
#include "baselib/text/strlib.h"

#include <boost/algorithm/string/join.hpp>

#include <chrono>
#include <thread>

namespace
{

// The list may be long: its answers are joined up to this size.
constexpr std::size_t maximumListSize = 16 * 1024 * 1024;

std::runtime_error BadList()
{
    return RUNTIME_ERROR(WStringToUtf8(L"Неверный ответ сервера на запрос списка пользователей"));
}

// The bytes of the account list. The service hands it out in pieces of at most one answer
// (1024 bytes, clusters cut anywhere): every answer is asked for until an empty one says the
// service has finished.
std::string ReadAccountClusters(isc_svc_handle& handle)
{
    const char item = isc_info_svc_get_users;
    std::string clusters;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    for (;;)
    {
        char answer[1024] = {};
        ISC_STATUS_ARRAY status{};
        if (isc_service_query(status, &handle, nullptr, 0, nullptr, 1, &item, sizeof(answer), answer))
            throw RUNTIME_ERROR(FormatStatusVector(status));
        if (answer[0] != isc_info_svc_get_users)
            throw BadList();
        const std::size_t length = static_cast<unsigned short>(isc_vax_integer(answer + 1, 2));
        if (3 + length >= sizeof(answer))
            throw BadList();
        clusters.append(answer + 3, length);
        const char end = answer[3 + length];
        if (length == 0 && end == isc_info_end)
            return clusters;
        if (end == isc_info_data_not_ready)
        {
            // The service has not written the next piece yet.
            if (std::chrono::steady_clock::now() > deadline)
                throw BadList();
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        else if (end != isc_info_end && end != isc_info_truncated)
            throw BadList();
        if (clusters.size() > maximumListSize)
            throw BadList();
    }
}

// The end of an action that writes no output, where a refusal the start did not report shows.
void FinishAction(isc_svc_handle& handle)
{
    int end = 0;
    std::vector<std::string> failure;
    if (ReadServiceOutput(handle, nullptr, end, &failure) == VServiceEnd::Failed)
        throw RUNTIME_ERROR(boost::algorithm::join(failure, " "));
}

bool IsLocalFirebird21()
{
    return VIBDatabase::GetServerGeneration(DatabaseAccounts().localServer) == 2;
}

} // namespace

bool IsServerAvailable(const std::string& server)
{
    isc_svc_handle handle = 0;
    try
    {
        const VDatabaseAccounts& accounts = DatabaseAccounts();
        ServiceAttach(handle, server, accounts.administratorUser, accounts.administratorPassword);
        ServiceDetach(handle);
        return true;
    }
    catch (...)
    {
        try
        {
            ServiceDetach(handle);
        }
        catch (...)
        {
            // The server went away meanwhile: not available either.
        }
        return false;
    }
}

std::vector<VServerAccount> ParseServerAccounts(const std::string& clusters)
{
    std::vector<VServerAccount> accounts;
    std::size_t position = 0;
    while (position < clusters.size())
    {
        const char tag = clusters[position++];
        switch (tag)
        {
        case isc_spb_sec_userid:
        case isc_spb_sec_groupid:
        case isc_spb_sec_admin:
        {
            if (clusters.size() - position < 4)
                throw BadList();
            // The administrator flag follows the name of its account.
            if (tag == isc_spb_sec_admin && !accounts.empty())
                accounts.back().administrator = isc_vax_integer(clusters.data() + position, 4) != 0;
            position += 4;
            break;
        }
        case isc_spb_sec_username:
        case isc_spb_sec_password:
        case isc_spb_sec_groupname:
        case isc_spb_sec_firstname:
        case isc_spb_sec_middlename:
        case isc_spb_sec_lastname:
        {
            if (clusters.size() - position < 2)
                throw BadList();
            const std::size_t length = static_cast<unsigned short>(isc_vax_integer(clusters.data() + position, 2));
            position += 2;
            if (clusters.size() - position < length)
                throw BadList();
            if (tag == isc_spb_sec_username)
                accounts.push_back({clusters.substr(position, length), false});
            position += length;
            break;
        }
        default:
            throw BadList();
        }
    }
    return accounts;
}

namespace
{

std::vector<VServerAccount> ListAccounts(char action)
{
    VServiceConnection service(DatabaseAccounts().localServer);
    StartServiceAction(service.Get(), VServiceBlock(action));
    const std::string clusters = ReadAccountClusters(service.Get());
    service.Release();
    return ParseServerAccounts(clusters);
}

} // namespace

std::vector<VServerAccount> ServiceListUsers()
{
    return ListAccounts(isc_action_svc_display_user_adm);
}

bool ServiceUserExists(const std::wstring& user)
{
    const std::string name = WStringToUtf8(user);
    // The plain list, which every server generation answers.
    for (const VServerAccount& account : ListAccounts(isc_action_svc_display_user))
        if (account.name == name)
            return true;
    return false;
}

void ServiceAddUser(const std::wstring& user, const std::wstring& password)
{
    VServiceBlock block(isc_action_svc_add_user);
    block.AddText(isc_spb_sec_username, WStringToUtf8(user));
    block.AddText(isc_spb_sec_password, WStringToUtf8(password));
    if (!IsLocalFirebird21())
        block.AddNumber(isc_spb_sec_admin, 1);
    VServiceConnection service(DatabaseAccounts().localServer);
    StartServiceAction(service.Get(), block);
    FinishAction(service.Get());
    service.Release();
}

void ServiceGrantAdmin(const std::wstring& user)
{
    if (IsLocalFirebird21())
        return;
    VServiceBlock block(isc_action_svc_modify_user);
    block.AddText(isc_spb_sec_username, WStringToUtf8(user));
    block.AddNumber(isc_spb_sec_admin, 1);
    VServiceConnection service(DatabaseAccounts().localServer);
    StartServiceAction(service.Get(), block);
    FinishAction(service.Get());
    service.Release();
}
