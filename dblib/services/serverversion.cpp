#include "dblib/services/serverversion.h"

#include "dblib/connection/accounts.h"
#include "dblib/connection/firebirdclient.h"
#include "dblib/connection/lockfolder.h"
#include "dblib/errors/attachmessages.h"
#include "dblib/errors/statusvector.h"
#include "baselib/core/exception.h"
#include "baselib/core/exceptiontext.h"
#include "baselib/log/log.h"
#include "baselib/text/strlib.h"

#include <boost/format.hpp>

#include <cstring>
#include <stdexcept>

namespace
{

const char* const roleName = "RDB$ADMIN";

void AppendItem(std::string& block, char tag, const std::string& value)
{
    block += tag;
    block += static_cast<char>(value.size());
    block += value;
}

// The server as the user's texts name it: the host, or the embedded engine's service manager.
std::wstring ServerName(const std::string& host, const std::string& service)
{
    return Utf8ToWString(host.empty() ? service : host);
}

std::string ServiceName(const std::string& host)
{
    return host.empty() ? "service_mgr" : host + ":service_mgr";
}

} // namespace

std::string MakeServiceAttachBlock(const std::string& user, const std::string& password)
{
    // One-byte lengths in a block of at most 128 bytes: longer names are refused, never cut.
    std::string block;
    block += static_cast<char>(isc_spb_version);
    block += static_cast<char>(isc_spb_current_version);
    AppendItem(block, isc_spb_user_name, user);
    AppendItem(block, isc_spb_password, password);
    // The product's account works through its administrator role.
    if (user == DatabaseAccounts().applicationUser)
        AppendItem(block, isc_spb_sql_role_name, roleName);
    // Every text of the session (names, paths) is UTF-8 whatever the locale; without this mark
    // the client converts them from the locale's character set and refuses Cyrillic paths.
    AppendItem(block, isc_spb_utf8_filename, "");
    if (user.size() > 255 || password.size() > 255 || block.size() > 128)
        throw RUNTIME_ERROR(WStringToUtf8(L"Имя пользователя или пароль слишком длинные для подключения к серверу"));
    return block;
}

void ServiceAttach(isc_svc_handle& handle, const std::string& host, const std::string& user,
                   const std::string& password)
{
    handle = 0;
    const std::string block = MakeServiceAttachBlock(user, password);
    PrepareFirebirdClient();

    const std::string service = ServiceName(host);
    ISC_STATUS_ARRAY status{};
    if (isc_service_attach(status, 0, service.c_str(), &handle, static_cast<unsigned short>(block.size()),
                           block.data()))
    {
        handle = 0;
        CheckEmbeddedLockFolder(service, Utf8ToWString(FormatStatusVector(status)));
        throw VServiceAttachError(RUNTIME_ERROR(FormatStatusVector(status)),
                                  GetAttachFailureMessage(status, ServerName(host, service)));
    }
}

void ServiceDetach(isc_svc_handle& handle)
{
    if (handle == 0)
        return;
    ISC_STATUS_ARRAY status{};
    if (isc_service_detach(status, &handle))
        throw RUNTIME_ERROR(FormatStatusVector(status));
    handle = 0;
}

void ServiceQueryServerVersion(isc_svc_handle& handle, const std::string& host, std::wstring& text, char item)
{
    // The version is answered without starting a service action, which the embedded engine
    // could not run without a security database.
    ISC_STATUS_ARRAY status{};
    char buffer[1024];
    std::memset(buffer, 0, sizeof(buffer));
    if (isc_service_query(status, &handle, nullptr, 0, nullptr, 1, &item, sizeof(buffer), buffer))
    {
        // A server lost after the attach is told as at the attach; any other refusal as such.
        const std::wstring server = ServerName(host, ServiceName(host));
        const VAttachMessage* known = FindAttachMessage(status);
        throw VServiceAttachError(
            RUNTIME_ERROR(FormatStatusVector(status)),
            (boost::wformat(known ? known->text : L"Сервер базы данных %1% не ответил на запрос сведений о себе.") %
             server)
                .str());
    }
    std::string answer;
    for (std::size_t i = 3; i < sizeof(buffer) && buffer[i] != isc_info_end; ++i)
        answer += buffer[i];
    text = Utf8ToWString(answer);
}

int GetServerGenerationFromVersion(const std::wstring& version)
{
    if (version.rfind(L"не удалось соединиться: ", 0) == 0)
        return 0;
    const std::size_t mark = version.find_first_of(L"-V");
    if (mark == std::wstring::npos || mark + 2 > version.size())
        return 1;
    const std::wstring number = version.substr(mark + 2, 3);
    if (number.rfind(L"3.", 0) == 0)
        return 3;
    if (number == L"2.1")
        return 2;
    return 1;
}

std::wstring GetServerInformation(const std::string& host, char item)
{
    isc_svc_handle handle = 0;
    try
    {
        const VDatabaseAccounts& accounts = DatabaseAccounts();
        ServiceAttach(handle, host, accounts.administratorUser, accounts.administratorPassword);
        std::wstring text;
        ServiceQueryServerVersion(handle, host, text, item);
        // The answer stands when the server goes before the detach.
        try
        {
            ServiceDetach(handle);
        }
        catch (const std::exception& e)
        {
            VLogStream(LOG_LEVEL_DEBUG) << L"Не удалось отключиться от сервера: " << Utf8ToWString(e.what());
        }
        return text;
    }
    catch (const VServiceAttachError& e)
    {
        try { ServiceDetach(handle); } catch (...) {}
        // The details of the start-up line and of the about box, below the level a user reads.
        VLogStream(LOG_LEVEL_DEBUG) << L"Не удалось соединиться с сервером: " << Utf8ToWString(e.what());
        return (boost::wformat(L"не удалось соединиться: %1%") % e.GetUserText()).str();
    }
    catch (const VException& e)
    {
        try { ServiceDetach(handle); } catch (...) {}
        return (boost::wformat(L"не удалось соединиться: %1%") % e.GetDescription()).str();
    }
    catch (const std::exception& e)
    {
        try { ServiceDetach(handle); } catch (...) {}
        // The text is shown in the about box: without the source location.
        return (boost::wformat(L"не удалось соединиться: %1%") % DescribeExceptionForUser(e)).str();
    }
}

std::wstring GetServerVersion(const std::string& host)
{
    return GetServerInformation(host, isc_info_svc_server_version);
}
