#include "uilib/upload/webserviceupload.h"

#include "baselib/log/log.h"
#include "baselib/platform/fspath.h"
#include "baselib/text/strlib.h"
#include "uilib/http/httpclient.h"
#include "uilib/upload/webservicereply.h"

#include <fstream>
#include <iterator>

namespace
{
void Log(int level, const std::wstring& text)
{
    VLog::Instance().Write(VLogRecord(text, level));
}

bool ReadWholeFile(const std::wstring& path, std::string& bytes)
{
    std::ifstream stream(ToFsPath(path), std::ios::binary);
    if (!stream)
        return false;
    bytes.assign(std::istreambuf_iterator<char>(stream), std::istreambuf_iterator<char>());
    return !stream.bad();
}
}

bool PostFileHTTP(const std::wstring& path, const std::wstring& address)
{
    const std::wstring trimmed = TrimCopy(address);
    if (trimmed.empty())
        return false;
    Log(LOG_LEVEL_DEBUG, L"Экспорт на HTTP: " + trimmed);
    Log(LOG_LEVEL_DEBUG, L"Загружаемый файл: " + path);
    const std::optional<VHttpUrl> url = ParseHttpUrl(trimmed);
    if (!url)
    {
        Log(LOG_LEVEL_ERROR, L"Не удалось соединиться с web-службой " + trimmed);
        return false;
    }
    std::string body;
    if (!ReadWholeFile(path, body))
    {
        Log(LOG_LEVEL_ERROR, L"Не удалось открыть файл для загрузки.");
        return false;
    }
    const VPeerSettings settings = GetPeerSettings();
    VHttpClient client(settings);
    if (!client.Connect(url->host, url->port != 0 ? url->port : 80))
    {
        Log(LOG_LEVEL_ERROR, L"Не удалось соединиться с web-службой " + trimmed);
        return false;
    }
    if (!client.Request("POST", url->path, body, "text/xml;charset=utf-8"))
    {
        Log(LOG_LEVEL_ERROR, L"Не удалось загрузить данные. Код ошибки " + std::to_wstring(client.GetErrorCode()));
        if (!client.GetFailureText().empty())
            Log(LOG_LEVEL_ERROR, client.GetFailureText());
        return false;
    }
    std::string reply;
    if (!client.ReadBody(reply, settings.maxReplySize))
    {
        Log(LOG_LEVEL_ERROR, L"Не удалось прочитать ответ web-службы");
        if (!client.GetFailureText().empty())
            Log(LOG_LEVEL_ERROR, client.GetFailureText());
        return false;
    }
    Log(LOG_LEVEL_DEBUG, Utf8ToWString(reply));
    const VWebServiceReply answer = ReadWebServiceReply(reply);
    Log(answer.level, answer.line);
    return answer.delivered;
}
