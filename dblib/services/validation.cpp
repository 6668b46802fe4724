#include "dblib/services/validation.h"

#include "dblib/services/serviceoutput.h"
#include "baselib/progress/progressbox.h"
#include "baselib/core/exception.h"
#include "baselib/log/log.h"
#include "baselib/text/strlib.h"

#include <boost/format.hpp>

#include <chrono>
#include <memory>
#include <thread>

void ServiceShutdownDatabase(isc_svc_handle& handle, const std::string& databasePath)
{
    VServiceBlock shutdown(isc_action_svc_properties);
    shutdown.AddText(isc_spb_dbname, databasePath).AddNumber(isc_spb_prp_shutdown_db, 0);
    StartServiceAction(handle, shutdown);
    // The properties action has no output; reading it waits for its end.
    int endValue = 0;
    ReadServiceOutput(handle, nullptr, endValue);
}

void ServiceBringDatabaseOnline(isc_svc_handle& handle, const std::string& databasePath)
{
    VServiceBlock online(isc_action_svc_properties);
    online.AddText(isc_spb_dbname, databasePath).AddNumber(isc_spb_options, isc_spb_prp_db_online);
    StartServiceAction(handle, online);
    int endValue = 0;
    ReadServiceOutput(handle, nullptr, endValue);
}

VDatabaseOnlineGuard::VDatabaseOnlineGuard(isc_svc_handle& handle, const std::string& databasePath)
    : handle(handle), databasePath(databasePath)
{
}

VDatabaseOnlineGuard::~VDatabaseOnlineGuard()
{
    if (released)
        return;
    try
    {
        ServiceBringDatabaseOnline(handle, databasePath);
    }
    catch (const std::exception& e)
    {
        VLogStream(LOG_LEVEL_ERROR) << std::string(e.what());
    }
    catch (const VException& e)
    {
        VLogStream(LOG_LEVEL_ERROR) << e.GetFullDescription();
    }
}

void VDatabaseOnlineGuard::Release()
{
    released = true;
    ServiceBringDatabaseOnline(handle, databasePath);
}

std::string TranslateValidationLine(const std::string& line)
{
    static const std::string marker = "Number of ";
    const std::size_t start = line.find(marker);
    if (start == std::string::npos)
        return {};
    const std::size_t kind = start + marker.size();
    const std::size_t errors = line.find("errors", kind);
    const std::size_t colon = line.find(':', kind);
    if (errors == std::string::npos || colon == std::string::npos)
        return {};
    return WStringToUtf8(L"Количество ошибок ") + line.substr(kind, errors - kind) + line.substr(colon) + "\n";
}

void ServiceValidateDatabase(isc_svc_handle& handle, const std::string& databasePath, std::string& result,
                             bool keepOnline, VProgressInterface* wait)
{
    if (wait)
    {
        wait->SetTitle(L"Проверка БД");
        wait->Update();
    }
    std::unique_ptr<VDatabaseOnlineGuard> online;
    if (!keepOnline)
    {
        // A shutdown that failed half way may still have taken effect: the guard comes first.
        online = std::make_unique<VDatabaseOnlineGuard>(handle, databasePath);
        ServiceShutdownDatabase(handle, databasePath);
        std::this_thread::sleep_for(std::chrono::seconds(1));
    }

    VServiceBlock validate(isc_action_svc_repair);
    validate.AddText(isc_spb_dbname, databasePath)
        .AddNumber(isc_spb_options, isc_spb_rpr_validate_db | isc_spb_rpr_check_db);
    StartServiceAction(handle, validate);
    std::string lines;
    int endValue = 0;
    const VServiceEnd end =
        ReadServiceOutput(handle,
                          [&lines, wait](const std::string& line) {
                              lines += TranslateValidationLine(line);
                              if (wait)
                              {
                                  wait->SetPosition(0, 1);
                                  wait->Update();
                              }
                          },
                          endValue);
    if (end != VServiceEnd::Finished)
        throw VSimpleException(L"Не удалось проверить базу данных.",
                               (boost::wformat(L"Вывод сервера прерван: <%d>") % endValue).str(), V_SOURCE);
    if (online)
        online->Release();
    result += lines;
}
