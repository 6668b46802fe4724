/*
 * Carries an update in stages from the check to the start of the installer. StartUpdateCheck tests
 * the conditions and starts a detached thread; that thread fetches the offer, compares it with the
 * running version and asks the user. On consent a second detached thread downloads, verifies and
 * asks again. Both thread bodies run inside RunLogged, so their errors end in the log. The hooks
 * supply the surroundings, and the stored version text keeps a later check from asking about the
 * same version again.
 */
#include "uilib/update/updatecheck.h"

#include "baselib/core/exception.h"
#include "baselib/log/log.h"
#include "baselib/platform/fspath.h"
#include "baselib/text/strlib.h"
#include "t6flib/files/filename.h"
#include "uilib/http/httpclient.h"
#include "uilib/update/checkedversion.h"
#include "uilib/update/download.h"
#include "uilib/update/latestxml.h"
#include "uilib/update/updatehooks.h"

#include <boost/format.hpp>

#include <filesystem>
#include <regex>
#include <thread>

namespace
{
const wchar_t* const CAPTION = L"Обновление ПО";

void Log(int level, const std::wstring& text)
{
    VLog::Instance().Write(VLogRecord(text, level));
}

VSoftwareVersion CheckFailed(const std::wstring& reason)
{
    Log(LOG_LEVEL_DEBUG, L"Не удалось проверить обновления. " + reason);
    return VSoftwareVersion();
}

// The thread bodies end with a log line for whatever they throw.
template <class Body>
void RunLogged(Body body)
{
    // An exception leaving a thread's function would end the whole program through std::terminate,
    // so the last handler takes whatever is left. VException is tried first, so that its full
    // description is logged.
    try
    {
        body();
    }
    catch (const VException& error)
    {
        Log(LOG_LEVEL_DEBUG, error.GetFullDescription());
    }
    catch (const std::exception& error)
    {
        const std::string text = error.what();
        Log(LOG_LEVEL_DEBUG, text.empty() ? L"Unknown exception" : Utf8ToWString(text));
    }
    catch (...)
    {
        Log(LOG_LEVEL_DEBUG, L"Неизвестное исключение.");
    }
}

void RemoveFile(const std::wstring& path)
{
    // The error is dropped on purpose: a file that is not there is no failure for the callers, and
    // an exception would stop them between the first file and the second.
    std::error_code ignored;
    std::filesystem::remove(ToFsPath(path), ignored);
}

// Verifies the installer once more as it lies on disk, makes it executable for its owner and
// starts it; a file that no longer matches is deleted and never run.
void StartInstaller(const VUpdateHooks& hooks, const std::wstring& installer, const std::wstring& checksum)
{
    // The user may have taken any length of time to answer since the first comparison, so the file
    // is compared again right before the start.
    if (!VerifyFileChecksum(installer, checksum))
    {
        RemoveFile(installer);
        RemoveFile(checksum);
        return;
    }
    std::error_code error;
    std::filesystem::permissions(ToFsPath(installer), std::filesystem::perms::owner_exec,
                                 std::filesystem::perm_options::add, error);
    // The program is started only when the permission change succeeded; either failure gives the
    // same log line.
    if (error || !hooks.startProgram({ToNativePath(installer)}))
        Log(LOG_LEVEL_ERROR, L"Не удалось запустить файл " + installer);
}
}

bool StartUpdateCheck()
{
    if (TrimCopy(GetPeerSettings().updateServer).empty())
        return false;
    const VUpdateHooks hooks = GetUpdateHooks();
    if (!hooks.isCheckSwitchedOn() || !hooks.isInstalled() || hooks.buildBranch() != L"development")
        return false;
    std::thread(CheckForUpdateAndAsk).detach();
    Log(LOG_LEVEL_DEBUG, L"Запущена проверка обновлений...");
    return true;
}

bool IsInstalled()
{
    return IsInstalledIn(GetProgramFileName().GetFolder());
}

bool IsInstalledIn(const std::wstring& folder)
{
    // regex_match has to cover the whole text, so the leading ".*" takes up the folder:
    // "/opt/x/unins000.dat" matches, "/opt/x/unins00.dat" does not.
    static const std::regex uninstaller(".*unins[0-9][0-9][0-9].dat");
    std::error_code error;
    // With the error-code forms a missing or unreadable folder ends the loop and gives false
    // instead of an exception.
    for (std::filesystem::directory_iterator entry(ToFsPath(folder), error), end; !error && entry != end;
         entry.increment(error))
    {
        if (std::regex_match(entry->path().string(), uninstaller))
            return true;
    }
    return false;
}

VSoftwareVersion CheckForUpdate()
{
    const VPeerSettings settings = GetPeerSettings();
    const std::wstring server = TrimCopy(settings.updateServer);
    // The branch "development" gives "/software/sledix/development/x64-windows/latest.xml".
    const std::string path =
        (boost::format("/software/sledix/%1%/x64-windows/latest.xml") % WStringToUtf8(GetUpdateHooks().buildBranch()))
            .str();
    VHttpClient client(settings);
    if (!client.Connect(WStringToUtf8(server), settings.updatePort))
        return CheckFailed(L"Нет соединения с сервером. " + server);
    std::string body;
    if (!client.Request("GET", path) || !client.ReadBody(body, settings.maxReplySize))
    {
        if (!client.GetFailureText().empty())
            Log(LOG_LEVEL_DEBUG, client.GetFailureText());
        return CheckFailed(L"Не найден файл. " + Utf8ToWString(path));
    }
    const VLatestXml latest = ReadLatestXml(body);
    if (!latest.failure.empty())
        return CheckFailed(latest.failure);
    return latest.offer;
}

void CheckForUpdateAndAsk()
{
    RunLogged([] {
        const VSoftwareVersion offer = CheckForUpdate();
        if (!offer.IsKnown())
            return;
        if (!GetCurrentVersion().IsOlderThan(offer))
        {
            Log(LOG_LEVEL_DEBUG, L"Обновление ПМО не требуется.");
            return;
        }
        const std::wstring text = FormatVersionTriple(offer);
        // The stored version is compared as text, so whatever writes it has to use
        // FormatVersionTriple as well. Only the same version is silenced: after 3.7.1 was skipped,
        // an offer of 3.7.2 is asked about again.
        if (text == ReadCheckedVersion())
        {
            Log(LOG_LEVEL_WARN, (boost::wformat(L"Используется устаревшая версия ПО. Доступно обновление %1%.") % text).str());
            return;
        }
        // Tested before the question, so that the user is not offered a download which the next
        // stage would refuse.
        if (!GetInstallerName(offer.url))
        {
            Log(LOG_LEVEL_DEBUG, L"Некорректный url: " + offer.url);
            return;
        }
        const std::wstring message = (boost::wformat(L"Доступно обновление ПМО. Версия: %1%") % text).str();
        Log(LOG_LEVEL_DEBUG, message);
        const VUpdateHooks hooks = GetUpdateHooks();
        // The case numbers are positions in the list of choices. "Remind later" (1) and a closed
        // dialog (-1) store nothing, so the next check asks again.
        switch (hooks.ask(CAPTION, message, {L"Загрузить обновление", L"Напомнить позже", L"Пропустить эту версию"}))
        {
        case 0:
            // The new thread gets its own copy of the offer, since the local one is gone once this
            // body returns.
            std::thread(DownloadAndInstallUpdate, offer).detach();
            break;
        case 2:
            WriteCheckedVersion(text);
            break;
        default:
            break;
        }
    });
}

void DownloadAndInstallUpdate(VSoftwareVersion offer)
{
    RunLogged([&offer] {
        const std::optional<std::wstring> name = GetInstallerName(offer.url);
        if (!name)
        {
            Log(LOG_LEVEL_DEBUG, L"Некорректный url: " + offer.url);
            return;
        }
        const VUpdateHooks hooks = GetUpdateHooks();
        const std::wstring folder = GetUpdatesFolder();
        const std::wstring installer = folder + L"/" + *name;
        const std::wstring checksum = installer + L".sha1";
        // Evaluated from left to right up to the first failure: installer, checksum file,
        // comparison. Both files are removed on failure because DownloadFile keeps a target that
        // exists; a damaged installer left here would pass for a finished download in the next
        // run.
        if (!DownloadFile(offer.url, installer) ||
            !DownloadFile(offer.url + L".sha1", checksum, GetPeerSettings().maxReplySize) ||
            !VerifyFileChecksum(installer, checksum))
        {
            RemoveFile(installer);
            RemoveFile(checksum);
            return;
        }
        switch (hooks.ask(CAPTION, L"Обновление загружено и готово к установке.",
                          {L"Установить обновление", L"Открыть менеджер файлов", L"Отложить установку"}))
        {
        case 0:
            StartInstaller(hooks, installer, checksum);
            break;
        case 1:
            hooks.openFolder(folder);
            break;
        case 2:
            // Postponing stores the version just as skipping does, so later checks only log a
            // warning about it. The downloaded files stay in the folder.
            WriteCheckedVersion(FormatVersionTriple(offer));
            break;
        default:
            break;
        }
    });
}
