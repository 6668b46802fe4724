/*
 * Fetches a file over HTTP into a target path and compares a file with the SHA-1 digest in its
 * checksum file. A download goes through a temporary file beside the target, which takes the final
 * name only after the whole body was written, so a broken transfer leaves no target behind. The
 * functions share no state; the download and the comparison report a failure by false and a log
 * line.
 */
#include "uilib/update/download.h"

#include "baselib/core/exception.h"
#include "baselib/crypto/standardsha1.h"
#include "baselib/log/log.h"
#include "baselib/platform/fspath.h"
#include "baselib/text/strlib.h"
#include "uilib/http/httpclient.h"

#include <filesystem>
#include <fstream>

namespace
{
void LogDebug(const std::wstring& text)
{
    VLog::Instance().Write(VLogRecord(text, LOG_LEVEL_DEBUG));
}

void LogError(const std::wstring& text)
{
    VLog::Instance().Write(VLogRecord(text, LOG_LEVEL_ERROR));
}
}

std::optional<std::wstring> GetInstallerName(const std::wstring& url)
{
    const std::optional<VHttpUrl> parsed = ParseHttpUrl(url);
    if (!parsed)
        return std::nullopt;
    // Without a slash rfind gives npos, and npos + 1 wraps to 0, so the whole path is taken.
    // "/a/setup.exe" gives "setup.exe"; "/a/" gives an empty name, refused below.
    const std::string name = parsed->path.substr(parsed->path.rfind('/') + 1);
    // The caller joins the name to a folder, so names that stand for a folder themselves are
    // refused; a zero character would end the path early wherever it is passed on as a C string.
    if (name.empty() || name == "." || name == ".." || name.find('\0') != std::string::npos)
        return std::nullopt;
    return Utf8ToWString(name);
}

bool DownloadFile(const std::wstring& url, const std::wstring& targetPath)
{
    return DownloadFile(url, targetPath, GetPeerSettings().maxDownloadSize);
}

bool DownloadFile(const std::wstring& url, const std::wstring& targetPath, std::uint64_t sizeLimit)
{
    const std::optional<VHttpUrl> parsed = ParseHttpUrl(url);
    if (!parsed || parsed->path == "/")
    {
        LogDebug(L"Некорректный url: " + url);
        return false;
    }
    const VPeerSettings settings = GetPeerSettings();
    VHttpClient client(settings);
    // The update server's port serves every download (the address's own is not used).
    if (!client.Connect(parsed->host, settings.updatePort))
    {
        LogDebug(L"Нет соединения с сервером: " + Utf8ToWString(parsed->host));
        return false;
    }
    if (!client.Request("GET", parsed->path))
    {
        LogDebug(L"Не удалось загрузить файл: " + url);
        if (!client.GetFailureText().empty())
            LogDebug(client.GetFailureText());
        return false;
    }
    const std::filesystem::path target = ToFsPath(targetPath);
    std::error_code error;
    // The server has already answered the request here, so an existing target counts as success
    // only when the address could still be fetched; the body is then left unread and the target is
    // not compared with it.
    if (std::filesystem::exists(target, error))
    {
        LogDebug(L"Файл уже загружен: " + targetPath);
        return true;
    }
    LogDebug(L"Загружается файл: " + targetPath);
    const std::filesystem::path part = ToFsPath(targetPath + L".part");
    bool written = false;
    {
        // Truncating drops whatever an earlier broken run left in the part file. The enclosing
        // block ends the stream's life before the rename or removal below, which Windows would
        // refuse for an open file.
        std::ofstream file(part, std::ios::binary | std::ios::trunc);
        written = file.is_open() &&
                  client.ReadBody(
                      [&file](const char* data, std::size_t size) {
                          file.write(data, std::streamsize(size));
                          return bool(file);
                      },
                      sizeLimit);
        if (written)
        {
            // Closing flushes the buffer, so a full disk may show only now; without this test a
            // short file could be renamed to the target.
            file.close();
            written = !file.fail();
        }
    }
    if (written)
    {
        std::filesystem::rename(part, target, error);
        written = !error;
    }
    if (!written)
    {
        std::filesystem::remove(part, error);
        LogDebug(L"Не удалось загрузить файл: " + url);
        if (!client.GetFailureText().empty())
            LogDebug(client.GetFailureText());
        return false;
    }
    LogDebug(L"Файл успешно загружен: " + targetPath);
    return true;
}

bool VerifyFileChecksum(const std::wstring& filePath, const std::wstring& checksumPath)
{
    std::ifstream checksumFile(ToFsPath(checksumPath), std::ios::binary);
    std::string digest;
    try
    {
        if (checksumFile)
            digest = StandardSha1OfFile(ToFsPath(filePath));
    }
    catch (const VException&)
    {
        digest.clear();
    }
    if (!checksumFile || digest.empty())
    {
        LogError(L"Не удалось проверить контрольную сумму файла.");
        return false;
    }
    // Only the first line counts; a few hundred bytes are plenty for it.
    std::string line;
    char c = 0;
    while (line.size() < 4096 && checksumFile.get(c) && c != '\n')
        line += c;
    // The two blanks between digest and name enclose an empty field: "ab12  x.exe" splits into
    // "ab12", "" and "x.exe", hence three. A carriage return at the line's end stays in the last
    // field, which is not compared.
    const std::vector<std::string> fields = SplitText(line, " ");
    if (fields.size() != 3)
    {
        LogError(L"Некорректный файл контрольной суммы.");
        return false;
    }
    if (fields[0] != digest)
    {
        LogError(L"Контрольная сумма не совпадает.");
        return false;
    }
    return true;
}
