/*
 * Sends one restriction document to the web service and, only if that fails, to the FTP server.
 * ExportRecord builds the document and the log, ExportToWeb judges the XML reply, and ExportToFtp
 * checks the settings before uploading. The outcome is left in the record's state. The flags
 * skipWeb and skipFtp outlive a single record, so a receiver that has failed is not tried again
 * for the rest of the batch; StartBatch must be called before each batch to clear them.
 */
#include "live/limexport/limexportupload.h"

#include "baselib/core/exception.h"
#include "baselib/core/singleton.h"
#include "baselib/log/log.h"
#include "baselib/text/strlib.h"
#include "calclib/options/exportoptions.h"
#include "calclib/oversteps/basicoverstep.h"
#include "calclib/xml/safexml.h"
#include "live/limexport/filelog.h"
#include "live/limexport/limexportrecord.h"
#include "live/limexport/restrictionxml.h"
#include "uilib/http/httpclient.h"
#include "uilib/http/xmlnode.h"
#include "uilib/upload/ftpupload.h"

#include <libxml/tree.h>

#include <wx/uri.h>

#include <algorithm>
#include <cstring>
#include <optional>
#include <utility>

namespace
{

constexpr std::size_t SEPARATOR_LENGTH = 58;

// A step's line, in the program log and in the export log at the same level.
void Report(VFileLog& log, int level, const std::wstring& text)
{
    VLog::Instance().Write(VLogRecord(text, level));
    // The level must be set before Add, which stamps the line with the level in force.
    log.SetLevel(level);
    log.Add(text);
}

// A line of the export log only.
void Note(VFileLog& log, int level, const std::wstring& text)
{
    log.SetLevel(level);
    log.Add(text);
}

// Whether the address begins with a scheme ("http://", "https://"): letters, digits, "+", "-"
// and "." before "://", so that a "://" in a query is no scheme.
bool HasScheme(const std::wstring& address)
{
    const std::size_t mark = address.find(L"://");
    return mark != std::wstring::npos && mark > 0 &&
           std::all_of(address.begin(), address.begin() + std::ptrdiff_t(mark), [](wchar_t c) {
               return (c >= L'a' && c <= L'z') || (c >= L'A' && c <= L'Z') || (c >= L'0' && c <= L'9') || c == L'+' ||
                      c == L'-' || c == L'.';
           });
}

// The address as it is posted to: one without a scheme is a plain HTTP address.
std::wstring PostedAddress(const std::wstring& address)
{
    return HasScheme(address) ? address : L"http://" + address;
}

// The code of a service that took the document is 0; a text that only begins with a digit, or
// none at all, is no code of success.
bool IsSuccessCode(const std::wstring& code)
{
    const std::wstring text = TrimCopy(code);
    // "0" and " 00 " count as success; "01", "0 ok" and an empty text do not.
    return !text.empty() && std::all_of(text.begin(), text.end(), [](wchar_t c) { return c == L'0'; });
}

// The host of the FTP address: a scheme, user information, a port and a path in it are not used,
// the port being the one of the peer settings.
std::wstring FtpHost(const std::wstring& address)
{
    const std::wstring uri = HasScheme(address) ? address : L"ftp://" + address;
    return wxURI(uri).GetServer().ToStdWstring();
}

std::wstring OptionValue(const VExportOptions& options, const wchar_t* key)
{
    // Trimming turns a value of blanks into an empty one, which the checks for missing settings
    // then catch.
    return TrimCopy(options.GetOption(key).GetValue());
}

} // namespace

VLimExportTargets VLimExportTargets::Read()
{
    const VExportOptions& options = VSingleton<VExportOptions>::Instance();
    // The values are matched by position, so their order must follow the fields of
    // VLimExportTargets.
    return {OptionValue(options, L"REALTIME_HTTP_ADDRESS"), OptionValue(options, L"REALTIME_FTP_ADDRESS"),
            OptionValue(options, L"REALTIME_FTP_USER"), OptionValue(options, L"REALTIME_FTP_PASSWORD"),
            OptionValue(options, L"REALTIME_FTP_DIRECTORY")};
}

void VLiveLimExportUpload::StartBatch()
{
    skipWeb = false;
    skipFtp = false;
}

void VLiveLimExportUpload::ExportRecord(VLiveLimExportRecord& record, const std::wstring& logFolder,
                                        const VLimExportTargets& targets)
{
    // With no folder the path stays empty and the log lives in memory for this call only.
    // Otherwise each record opens the same file again and adds to its end.
    VFileLog log(logFolder.empty() ? std::wstring() : logFolder + L"/" + LOG_FILE_NAME);
    // The overstep is dereferenced here without a check, so the record must have one.
    Note(log, LOG_LEVEL_INFO, L"Экспорт отступления " + record.overstep->GetDescription());
    // Built once: both receivers get the same text.
    const std::string document = WStringToUtf8(record.WriteKmXml());
    // FTP is the fallback, not a second delivery: a record taken by the web service is not
    // uploaded again. After a web failure ExportToFtp sets the final state, replacing the one left
    // by the web step.
    if (!ExportToWeb(record, document, targets, log))
        ExportToFtp(record, document, targets, log);
    Note(log, LOG_LEVEL_DEBUG, std::wstring(SEPARATOR_LENGTH, L'-'));
}

bool VLiveLimExportUpload::ExportToWeb(VLiveLimExportRecord& record, const std::string& document,
                                       const VLimExportTargets& targets, VFileLog& log)
{
    if (targets.httpAddress.empty())
    {
        // This state is provisional, since the false returned below leads on to the FTP attempt.
        record.state = LIM_EXPORT_DISABLED;
        skipWeb = true;
        Report(log, LOG_LEVEL_ERROR, L"Загрузка на веб-службу не возможна - не указан адрес");
        return false;
    }
    std::string answer;
    // No state is set here, because every way through ExportToFtp, which runs next, sets one.
    if (!UploadOverstepHttp(document, targets.httpAddress, answer, log))
        return false;

    VXmlDocPtr reply;
    try
    {
        reply = ParseSafeXml(answer, L"ответ web-службы");
    }
    catch (const VException&)
    {
        // Reported below as an answer without a root.
    }
    // A body that did not parse and a document without a root element are treated alike.
    xmlNode* root = reply ? xmlDocGetRootElement(reply.get()) : nullptr;
    if (root == nullptr)
    {
        record.state = LIM_EXPORT_FAILED;
        skipWeb = true;
        Report(log, LOG_LEVEL_ERROR,
               L"Не удалось получить ответ web-службы (некорректный ответ): " + PostedAddress(targets.httpAddress));
        return false;
    }
    // These values stand when the reply has no such elements. The "1" is not a success code, so a
    // well-formed reply without a code counts as a failure.
    std::wstring code = L"1";
    std::wstring description = L"Не удалось получить корректный ответ web-службы";
    // Only direct children of the root are looked at, and of repeated elements the last one
    // counts.
    for (xmlNode* child = root->children; child != nullptr; child = child->next)
    {
        if (child->type != XML_ELEMENT_NODE)
            continue;
        const char* name = reinterpret_cast<const char*>(child->name);
        if (std::strcmp(name, "code") == 0)
            code = GetXmlNodeText(child);
        else if (std::strcmp(name, "description") == 0)
            description = GetXmlNodeText(child);
    }
    if (IsSuccessCode(code))
    {
        record.state = LIM_EXPORT_WEB_DONE;
        Report(log, LOG_LEVEL_INFO, L"Отступление экспортировано через web-службу");
        return true;
    }
    record.state = LIM_EXPORT_FAILED;
    // A refusal by the service also stops web attempts for the rest of the batch, not just a
    // broken connection.
    skipWeb = true;
    Report(log, LOG_LEVEL_ERROR,
           L"Отступление не экспортировано через web-службу: код " + code + L" (" + description + L")");
    return false;
}

void VLiveLimExportUpload::ExportToFtp(VLiveLimExportRecord& record, const std::string& document,
                                       const VLimExportTargets& targets, VFileLog& log)
{
    // Checked in this order, and only the first missing value is reported. The pointers refer into
    // targets, which outlives the array.
    const std::pair<const std::wstring*, const wchar_t*> required[] = {
        {&targets.ftpAddress, L"Загрузка на ftp-сервер не возможна - не указан адрес"},
        {&targets.ftpDirectory, L"Загрузка на ftp-сервер не возможна - не указана папка назначения"},
        {&targets.ftpUser, L"Загрузка на ftp-сервер не возможна - не указано имя пользователя"},
        {&targets.ftpPassword, L"Загрузка на ftp-сервер не возможна - не указан пароль"},
    };
    for (const auto& [value, missing] : required)
    {
        if (value->empty())
        {
            record.state = LIM_EXPORT_DISABLED;
            skipWeb = true;
            // The web flag is already set at this point, since each failing path of the web step
            // sets it or found it set. With both set, the batch tries neither receiver again.
            skipFtp = true;
            Report(log, LOG_LEVEL_ERROR, missing);
            return;
        }
    }
    if (UploadOverstepFtp(document, MakeCleanKmXmlFileName(record), targets, log))
    {
        record.state = LIM_EXPORT_FTP_DONE;
        Report(log, LOG_LEVEL_INFO, L"Отступление загружено на ftp-сервер");
        return;
    }
    // Also the state of a record whose upload was passed over because of skipFtp, so a skipped
    // record reads as failed.
    record.state = LIM_EXPORT_FAILED;
    Report(log, LOG_LEVEL_ERROR, L"Не удалось загрузить отступление на ftp-сервер");
}

bool VLiveLimExportUpload::UploadOverstepHttp(const std::string& document, const std::wstring& address,
                                              std::string& answer, VFileLog& log)
{
    // Cleared first, so that no early return leaves the caller with an older reply.
    answer.clear();
    if (skipWeb)
    {
        Note(log, LOG_LEVEL_INFO, L"Загрузка отступления на web-службу пропущена по результатам предыдущих операций");
        return false;
    }
    const std::wstring posted = PostedAddress(address);
    // The client speaks plain HTTP only: an address of another scheme ("https://") is refused
    // rather than turned into a plain address that means another service.
    const std::optional<VHttpUrl> url = ParseHttpUrl(posted);
    if (!url)
    {
        // The address will not change its form during a batch, so trying it for the next record
        // would be pointless.
        skipWeb = true;
        Report(log, LOG_LEVEL_ERROR, L"Адрес веб-службы не поддерживается: " + address);
        return false;
    }
    Note(log, LOG_LEVEL_INFO, L"Загрузка отступления на web-службу " + posted);
    const VPeerSettings settings = GetPeerSettings();
    VHttpClient client(settings);
    // A port of 0 stands for an address that names none and is replaced by 80, the HTTP default.
    if (!client.Connect(url->host, url->port != 0 ? url->port : 80))
    {
        skipWeb = true;
        Report(log, LOG_LEVEL_ERROR, L"Не удалось соединиться с web-службой: " + posted);
        return false;
    }
    // The body is read only after the request has succeeded, and its size is bounded by
    // maxReplySize. Either failure takes the same path.
    if (!client.Request("POST", url->path, document, "text/xml;charset=utf-8") ||
        !client.ReadBody(answer, settings.maxReplySize))
    {
        skipWeb = true;
        Report(log, LOG_LEVEL_ERROR, L"Не удалось получить ответ web-службы: " + posted);
        // The client's own text is preferred; the bare error code is logged only when there is
        // none.
        Report(log, LOG_LEVEL_ERROR,
               client.GetFailureText().empty() ? L"Код ошибки " + std::to_wstring(client.GetErrorCode())
                                               : client.GetFailureText());
        // A body read in part must not reach the caller as a reply.
        answer.clear();
        return false;
    }
    return true;
}

bool VLiveLimExportUpload::UploadOverstepFtp(const std::string& document, const std::wstring& fileName,
                                             const VLimExportTargets& targets, VFileLog& log)
{
    if (skipFtp)
    {
        Note(log, LOG_LEVEL_INFO, L"Загрузка отступления на ftp-сервер пропущена по результатам предыдущих операций");
        return false;
    }
    const std::wstring server = FtpHost(targets.ftpAddress);
    Note(log, LOG_LEVEL_INFO, L"Загрузка отступления на ftp-сервер " + server + L": имя пользователя " + targets.ftpUser +
                                  L"; папка " + targets.ftpDirectory);
    const VFtpStoreResult result = StoreDocumentFTP(document, fileName, server, targets.ftpDirectory, targets.ftpUser,
                                                    targets.ftpPassword);
    // Only a failed connection sets skipFtp. The failures below happen with the server reachable,
    // so the next record gets its own attempt.
    if (result == VFtpStoreResult::NO_CONNECTION)
    {
        skipFtp = true;
        Report(log, LOG_LEVEL_ERROR, L"Не удалось соединиться с ftp-сервером " + server);
        return false;
    }
    // Every other result implies that a connection was made, which is why this line is logged
    // before the result is told apart.
    Report(log, LOG_LEVEL_INFO, L"Установлено соединение с ftp-сервером " + server);
    switch (result)
    {
    case VFtpStoreResult::STORED:
        Report(log, LOG_LEVEL_INFO, L"Файл успешно загружен");
        return true;
    case VFtpStoreResult::NO_DIRECTORY:
        Report(log, LOG_LEVEL_ERROR, L"Не найден каталог на сервере");
        return false;
    case VFtpStoreResult::NO_UPLOAD:
        Report(log, LOG_LEVEL_ERROR, L"Не удалось открыть выходной поток");
        return false;
    // Takes in the remaining failure results, so a value added to the enumeration counts as a
    // failed upload until it has a case of its own.
    default:
        Report(log, LOG_LEVEL_ERROR, L"Не удалось загрузить файл");
        return false;
    }
}
