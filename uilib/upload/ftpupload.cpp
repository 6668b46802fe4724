/*
 * Sends one file to an FTP server with libcurl, either from disk, with optional message boxes, or
 * from bytes in memory for a caller that wants just a result code. Both ways open their source as
 * a C stream, so that Store can do the same transfer for either. Store maps libcurl's outcome to
 * the step that failed, and UploadFileFTP turns that step into log lines and boxes. libcurl is
 * initialised once, before the first handle is made, and each transfer has a handle of its own.
 */
#include "uilib/upload/ftpupload.h"

#include "baselib/log/log.h"
#include "baselib/platform/fspath.h"
#include "baselib/text/strlib.h"
#include "t6flib/files/filename.h"
#include "uilib/http/peersettings.h"
#include "uilib/messages/messagebox.h"

#include <curl/curl.h>

#include <wx/defs.h>

#include <cstdio>
#include <filesystem>
#include <memory>
#include <vector>

namespace
{
void Log(int level, const std::wstring& text)
{
    VLog::Instance().Write(VLogRecord(text, level));
}

// Logs the failure and, when asked, shows it.
bool Fail(const std::wstring& logText, const std::wstring& boxText, bool showMessages)
{
    // The result is always false, so a caller can log, show and leave in a single return
    // statement.
    Log(LOG_LEVEL_ERROR, logText);
    if (showMessages)
        ShowMessageBox(boxText, L"Ошибка", wxOK | wxICON_WARNING, nullptr);
    return false;
}

struct VCurlFree
{
    void operator()(CURL* curl) const { curl_easy_cleanup(curl); }
};
// unique_ptr calls its deleter only for a pointer that is not null, so fclose never gets the null
// of a failed open.
struct VFileClose
{
    void operator()(std::FILE* file) const { std::fclose(file); }
};

// One path segment as the URL carries it.
std::string Escape(CURL* curl, const std::string& text)
{
    // The escaped text belongs to libcurl and has to go back through curl_free, hence the copy. A
    // "/" inside the text becomes "%2F" and so cannot start a new segment.
    char* escaped = curl_easy_escape(curl, text.c_str(), int(text.size()));
    const std::string result = escaped ? escaped : "";
    curl_free(escaped);
    return result;
}

// "ftp://server:port/%2F/<directory segments>/<name>": the leading "%2F" makes the folder
// absolute, "/" followed by the directory.
std::string UploadUrl(CURL* curl, const std::string& server, unsigned short port, const std::string& directory,
                      const std::string& name)
{
    std::string url = "ftp://" + server + ":" + std::to_string(port) + "/%2F";
    for (const std::string& segment : SplitText(directory, "/"))
    {
        if (!segment.empty())
            url += "/" + Escape(curl, segment);
    }
    return url + "/" + Escape(curl, name);
}

void InitialiseCurl()
{
    // The static makes curl_global_init run once, even when two threads begin their first transfer
    // together.
    static const bool initialised = curl_global_init(CURL_GLOBAL_DEFAULT) == CURLE_OK;
    (void)initialised;
}

// Sends the source's bytes under the remote name; the outcome by the step that failed.
VFtpStoreResult Store(std::FILE* source, std::uintmax_t size, const std::wstring& remoteName, const std::wstring& host,
                      const std::wstring& directory, const std::wstring& user, const std::wstring& password)
{
    InitialiseCurl();
    const std::unique_ptr<CURL, VCurlFree> curl(curl_easy_init());
    if (!curl)
        return VFtpStoreResult::NO_CONNECTION;
    const VPeerSettings settings = GetPeerSettings();
    const std::string url =
        UploadUrl(curl.get(), WStringToUtf8(host), settings.ftpPort, WStringToUtf8(directory), WStringToUtf8(remoteName));
    const std::string userText = WStringToUtf8(user);
    const std::string passwordText = WStringToUtf8(password);
    // Rounds milliseconds up to whole seconds: 1500 gives 2 and 400 gives 1. Rounding down would
    // turn 400 into 0, which libcurl takes as no low-speed limit at all.
    const long readSeconds = long((settings.readTimeout.count() + 999) / 1000);
    curl_easy_setopt(curl.get(), CURLOPT_URL, url.c_str());
    curl_easy_setopt(curl.get(), CURLOPT_PROTOCOLS_STR, "ftp");
    curl_easy_setopt(curl.get(), CURLOPT_USERNAME, userText.c_str());
    curl_easy_setopt(curl.get(), CURLOPT_PASSWORD, passwordText.c_str());
    curl_easy_setopt(curl.get(), CURLOPT_UPLOAD, 1L);
    // No read callback is set, so libcurl reads this stream with fread; it has to stay open until
    // curl_easy_perform returns.
    curl_easy_setopt(curl.get(), CURLOPT_READDATA, source);
    // libcurl reports an upload that ends short of this size as an error, so a truncated file does
    // not count as stored.
    curl_easy_setopt(curl.get(), CURLOPT_INFILESIZE_LARGE, curl_off_t(size));
    // Binary transfer: text mode could change line ends on the way.
    curl_easy_setopt(curl.get(), CURLOPT_TRANSFERTEXT, 0L);
    // Missing directories are not created on the server. A wrong path fails as
    // CURLE_REMOTE_ACCESS_DENIED and reaches the caller as NO_DIRECTORY.
    curl_easy_setopt(curl.get(), CURLOPT_FTP_CREATE_MISSING_DIRS, long(CURLFTP_CREATE_DIR_NONE));
    // Keeps libcurl from using signals for its timeouts, which do not go well with several
    // threads.
    curl_easy_setopt(curl.get(), CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(curl.get(), CURLOPT_CONNECTTIMEOUT_MS, long(settings.connectTimeout.count()));
    curl_easy_setopt(curl.get(), CURLOPT_SERVER_RESPONSE_TIMEOUT, readSeconds);
    // A transfer that stalls for the read deadline is given up.
    curl_easy_setopt(curl.get(), CURLOPT_LOW_SPEED_LIMIT, 1L);
    curl_easy_setopt(curl.get(), CURLOPT_LOW_SPEED_TIME, readSeconds);
    const CURLcode result = curl_easy_perform(curl.get());
    if (result != CURLE_OK)
        Log(LOG_LEVEL_DEBUG, L"FTP: " + Utf8ToWString(curl_easy_strerror(result)));

    // The entry path is known once the login went through.
    char* entryPath = nullptr;
    curl_easy_getinfo(curl.get(), CURLINFO_FTP_ENTRY_PATH, &entryPath);
    // A refused login also leaves the path null, so a wrong password is reported as NO_CONNECTION
    // too. After a successful transfer a missing path does not matter.
    if (entryPath == nullptr && result != CURLE_OK)
        return VFtpStoreResult::NO_CONNECTION;
    switch (result)
    {
    case CURLE_OK:
        return VFtpStoreResult::STORED;
    case CURLE_REMOTE_ACCESS_DENIED:
        return VFtpStoreResult::NO_DIRECTORY;
    case CURLE_UPLOAD_FAILED:
        return VFtpStoreResult::NO_UPLOAD;
    default:
        // Errors after the login without a case of their own end here, such as a transfer that
        // stalled or broke off.
        return VFtpStoreResult::FAILED;
    }
}
}

bool UploadFileFTP(const std::wstring& path, const std::wstring& server, const std::wstring& directory,
                   const std::wstring& user, const std::wstring& password, bool showMessages)
{
    const std::wstring remoteName = VFileName(path).GetName();
    const std::wstring host = TrimCopy(server);
    // A blank server gives false with neither a log line nor a box, even when showMessages is set.
    if (host.empty())
        return false;
    // The file is opened first: a transfer is not begun for a file that cannot be read.
    const std::unique_ptr<std::FILE, VFileClose> file(std::fopen(ToFsPath(path).c_str(), "rb"));
    std::error_code sizeError;
    // The size comes from the file system and not from the open stream, so the file must keep its
    // length until the transfer is over.
    const std::uintmax_t size = std::filesystem::file_size(ToFsPath(path), sizeError);
    if (!file || sizeError)
        return Fail(L"Не удалось открыть файл для загрузки.", L"Не удалось открыть файл для загрузки.", showMessages);

    const VFtpStoreResult result = Store(file.get(), size, remoteName, host, directory, user, password);
    if (result == VFtpStoreResult::NO_CONNECTION)
        return Fail(L"Не удалось соединиться с ftp сервером " + host, L"Не удалось соединиться с FTP сервером.\nФайл не загружен.",
                    showMessages);
    // Every result but NO_CONNECTION means that the login went through, so the connection can be
    // logged before the outcome is looked at.
    Log(LOG_LEVEL_INFO, L"Установлено соединение с ftp-сервером " + host);
    switch (result)
    {
    case VFtpStoreResult::STORED:
        Log(LOG_LEVEL_INFO, L"Файл успешно загружен.");
        if (showMessages)
            ShowMessageBox(L"Файл успешно загружен.", L"Информация", wxOK | wxICON_INFORMATION, nullptr);
        return true;
    case VFtpStoreResult::NO_DIRECTORY:
        return Fail(L"Не найден каталог на сервере", L"Не найден каталог на сервере.\nФайл не загружен.", showMessages);
    case VFtpStoreResult::NO_UPLOAD:
        return Fail(L"Не удалось открыть выходной поток", L"Не удалось открыть выходной поток.\nФайл не загружен.", showMessages);
    default:
        return Fail(L"Не удалось загрузить файл.", L"Не удалось загрузить файл.", showMessages);
    }
}

VFtpStoreResult StoreDocumentFTP(const std::string& bytes, const std::wstring& name, const std::wstring& server,
                                 const std::wstring& directory, const std::wstring& user, const std::wstring& password)
{
    const std::wstring host = TrimCopy(server);
    // A blank server counts as no connection; nothing is logged or shown on this path.
    if (host.empty())
        return VFtpStoreResult::NO_CONNECTION;
    // MakeValidName changes its argument in place, so it works on a copy of the caller's name.
    std::wstring remoteName = name;
    MakeValidName(remoteName);
    // The stream only reads the bytes, though fmemopen takes them as writable.
    const std::unique_ptr<std::FILE, VFileClose> source(fmemopen(const_cast<char*>(bytes.data()), bytes.size(), "rb"));
    if (!source)
        return VFtpStoreResult::FAILED;
    return Store(source.get(), bytes.size(), remoteName, host, directory, user, password);
}
