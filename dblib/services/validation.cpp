#include "dblib/services/validation.h"

#include "dblib/services/serviceoutput.h"
#include "dblib/errors/statusvector.h"
#include "baselib/progress/progressbox.h"
#include "baselib/core/exception.h"
#include "baselib/log/log.h"
#include "baselib/text/strlib.h"

#include <boost/format.hpp>

#include <algorithm>
#include <chrono>
#include <functional>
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

namespace
{

// Firebird 3 reports what a validation found as the failure status of its service action: a
// summary and one "Number of ... errors : n" message per kind. The status arrives at the start
// of the action, at a query of its output or, when the action ended just then, at the next call
// on the service handle, and it may come more than once.
bool IsValidationReport(const std::vector<std::string>& messages)
{
    return std::any_of(messages.begin(), messages.end(), [](const std::string& message) {
        return message.find("validation errors") != std::string::npos || !TranslateValidationLine(message).empty();
    });
}

// A report read while the server was still writing it may lack its last messages; the fullest
// one read is kept.
void KeepReport(std::vector<std::string>& report, const std::vector<std::string>& messages)
{
    if (messages.size() > report.size())
        report = messages;
}

// Starts an action. A validation report is no failure of the call: when the action is the
// validation itself, the report is its result (the action ran to its end within the call);
// otherwise it is the report of the validation before, still pending on the handle, which a
// query takes off before the start is tried again. The start is also tried again while the
// service still ends the previous action (at most about 10 s in all).
void StartAfterValidation(isc_svc_handle& handle, const VServiceBlock& block, std::vector<std::string>* report,
                          bool isValidation = false)
{
    VServiceStartRecorder::Record(block);
    for (int attempt = 0;; ++attempt)
    {
        ISC_STATUS_ARRAY status{};
        if (!isc_service_start(status, &handle, nullptr, static_cast<unsigned short>(block.GetBytes().size()),
                               block.GetBytes().data()))
            return;
        const std::vector<std::string> messages = StatusMessages(status);
        const bool pendingReport = IsValidationReport(messages);
        if ((!pendingReport && status[1] != isc_svc_in_use) || attempt == 100)
            throw RUNTIME_ERROR(FormatStatusVector(status));
        if (pendingReport)
        {
            if (report)
                KeepReport(*report, messages);
            if (isValidation)
                return;
            const char request = isc_info_svc_running;
            char reply[16] = {};
            ISC_STATUS_ARRAY ignored{};
            isc_service_query(ignored, &handle, nullptr, 0, nullptr, 1, &request, sizeof(reply), reply);
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
}

// Reads the output of an action; a failed query that carries a validation report ends the
// output (the report kept when one is given), any other failure throws.
VServiceEnd ReadOutputKeepingReport(isc_svc_handle& handle, const std::function<void(const std::string&)>& receiver,
                                    std::vector<std::string>* report, int& endValue)
{
    std::vector<std::string> failure;
    const VServiceEnd end = ReadServiceOutput(handle, receiver, endValue, &failure);
    if (end != VServiceEnd::Failed)
        return end;
    if (!IsValidationReport(failure))
    {
        std::string text;
        for (const std::string& message : failure)
            text += message + " ";
        throw RUNTIME_ERROR(text);
    }
    if (report)
        KeepReport(*report, failure);
    return VServiceEnd::Finished;
}

// Runs the header statistics of the database, a short action whose start takes a report still
// pending on the handle off it (the validation may set its report after its output has ended).
void TakePendingReport(isc_svc_handle& handle, const std::string& databasePath, std::vector<std::string>& report)
{
    VServiceBlock header(isc_action_svc_db_stats);
    header.AddText(isc_spb_dbname, databasePath).AddNumber(isc_spb_options, isc_spb_sts_hdr_pages);
    StartAfterValidation(handle, header, &report);
    int endValue = 0;
    ReadOutputKeepingReport(handle, nullptr, &report, endValue);
}

// Asks the service whether its action still runs until it has ended (at most about 10 s), so
// that a report set at the end of the action is taken off the handle without another action.
void WaitForActionEnd(isc_svc_handle& handle, std::vector<std::string>& report)
{
    const char request = isc_info_svc_running;
    for (int attempt = 0; attempt < 100; ++attempt)
    {
        char reply[16] = {};
        ISC_STATUS_ARRAY status{};
        if (isc_service_query(status, &handle, nullptr, 0, nullptr, 1, &request, sizeof(reply), reply))
        {
            const std::vector<std::string> messages = StatusMessages(status);
            if (!IsValidationReport(messages))
                throw RUNTIME_ERROR(FormatStatusVector(status));
            KeepReport(report, messages);
        }
        else if (reply[0] == isc_info_svc_running && isc_vax_integer(reply + 1, 4) == 0)
            return;
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
}

void BringOnline(isc_svc_handle& handle, const std::string& databasePath, std::vector<std::string>* report)
{
    VServiceBlock online(isc_action_svc_properties);
    online.AddText(isc_spb_dbname, databasePath).AddNumber(isc_spb_options, isc_spb_prp_db_online);
    StartAfterValidation(handle, online, report);
    int endValue = 0;
    ReadOutputKeepingReport(handle, nullptr, report, endValue);
}

} // namespace

void ServiceBringDatabaseOnline(isc_svc_handle& handle, const std::string& databasePath)
{
    BringOnline(handle, databasePath, nullptr);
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

void VDatabaseOnlineGuard::Release(std::vector<std::string>* report)
{
    released = true;
    BringOnline(handle, databasePath, report);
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
    // What the validation found: output lines (older servers) or its report in the status.
    std::string lines;
    std::vector<std::string> report;
    StartAfterValidation(handle, validate, &report, true);
    int endValue = 0;
    const VServiceEnd end = ReadOutputKeepingReport(
        handle,
        [&lines, wait](const std::string& line) {
            lines += TranslateValidationLine(line);
            if (wait)
            {
                wait->SetPosition(0, 1);
                wait->Update();
            }
        },
        &report, endValue);
    if (end != VServiceEnd::Finished)
        throw VSimpleException(L"Не удалось проверить базу данных.",
                               (boost::wformat(L"Вывод сервера прерван: <%d>") % endValue).str(), V_SOURCE);
    if (online)
        online->Release(&report);
    else
        TakePendingReport(handle, databasePath, report);
    for (const std::string& message : report)
        lines += TranslateValidationLine(message);
    result += lines;
}

void ServiceMendDatabase(isc_svc_handle& handle, const std::string& databasePath, VProgressInterface* wait)
{
    VServiceBlock mend(isc_action_svc_repair);
    mend.AddText(isc_spb_dbname, databasePath).AddNumber(isc_spb_options, isc_spb_rpr_mend_db);
    // The mend validates first, and Firebird 3 reports what it found as a validation does.
    std::vector<std::string> report;
    StartAfterValidation(handle, mend, &report, true);
    int endValue = 0;
    const VServiceEnd end = ReadOutputKeepingReport(
        handle,
        [wait](const std::string&) {
            if (wait)
            {
                wait->SetPosition(0, 1);
                wait->Update();
            }
        },
        &report, endValue);
    if (end != VServiceEnd::Finished)
        throw VSimpleException(L"Не удалось исправить базу данных.",
                               (boost::wformat(L"Вывод сервера прерван: <%d>") % endValue).str(), V_SOURCE);
    WaitForActionEnd(handle, report);
    for (const std::string& message : report)
        VLogStream(LOG_LEVEL_DEBUG) << DecodeToWString(message);
}
