#include "dblib/connection/firebirdclient.h"

#include "baselib/core/exception.h"
#include "baselib/platform/atomicfile.h"
#include "baselib/text/strlib.h"
#include "dblib/connection/lockfolder.h"

#include <fcntl.h>
#include <firebird/Interface.h>
#include <ibase.h>
#include <locale.h>
#include <pwd.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <optional>
#include <sstream>
#include <vector>

namespace
{

namespace fs = std::filesystem;

// The engine files of the installed Firebird package, found when the project is configured.
const char* const engineFolder = SLEDIX_FIREBIRD_ROOT;

const char* const configuration =
    "# Written by the Sledix programs when they start; changes here are overwritten.\n"
    "# Each program runs its own engine and they share one lock folder, so several programs\n"
    "# use one database file at once.\n"
    "ServerMode = SuperClassic\n"
    "UdfAccess = None\n";

[[noreturn]] void ThrowFolderFailure(const fs::path& path, const std::string& reason)
{
    throw VSimpleException(L"Не удалось подготовить настройки Firebird.",
                           Utf8ToWString(path.string() + ": " + reason), V_SOURCE);
}

std::string HomeFolder()
{
    if (const char* home = std::getenv("HOME"); home && *home)
        return home;
    std::vector<char> buffer(16384);
    passwd entry{};
    passwd* found = nullptr;
    if (getpwuid_r(getuid(), &entry, buffer.data(), buffer.size(), &found) == 0 && found && found->pw_dir)
        return found->pw_dir;
    return std::string();
}

std::optional<std::string> ReadWholeFile(const fs::path& path)
{
    std::ifstream file(path, std::ios::binary);
    if (!file)
        return std::nullopt;
    std::ostringstream bytes;
    bytes << file.rdbuf();
    if (file.bad())
        return std::nullopt;
    return bytes.str();
}

// Writes the file (whole, through a temporary file) unless it already holds these bytes.
void PlaceFile(const fs::path& path, const std::string& bytes)
{
    if (ReadWholeFile(path) == bytes)
        return;
    if (!WriteFileAtomically(path.string(), bytes, 0644))
        ThrowFolderFailure(path, "the file cannot be written");
}

void PlaceCopy(const fs::path& path, const fs::path& source)
{
    const std::optional<std::string> bytes = ReadWholeFile(source);
    if (!bytes)
        ThrowFolderFailure(source, "the file cannot be read");
    PlaceFile(path, *bytes);
}

// Points the link at the target, replacing another link or file in one step.
void PlaceLink(const fs::path& link, const fs::path& target)
{
    std::error_code error;
    if (fs::read_symlink(link, error) == target && !error)
        return;
    const fs::path temporary = link.string() + ".new-" + std::to_string(getpid());
    fs::remove(temporary, error);
    fs::create_symlink(target, temporary, error);
    if (!error)
        fs::rename(temporary, link, error);
    if (error)
    {
        fs::remove(temporary, error);
        ThrowFolderFailure(link, error.message());
    }
}

void WriteConfigurationFolder(const fs::path& folder)
{
    const fs::path engine(engineFolder);
    std::error_code error;
    // A linked character set folder is replaced by a real one, never written through.
    if (fs::is_symlink(folder / "intl", error))
        fs::remove(folder / "intl", error);
    fs::create_directories(folder / "intl", error);
    if (error)
        ThrowFolderFailure(folder, error.message());
    PlaceFile(folder / "firebird.conf", configuration);
    PlaceCopy(folder / "intl" / "fbintl.conf", engine / "intl" / "fbintl.conf");
    PlaceCopy(folder / "intl" / "libfbintl.so", engine / "intl" / "libfbintl.so");
    PlaceLink(folder / "firebird.msg", engine / "firebird.msg");
    PlaceLink(folder / "plugins.conf", engine / "plugins.conf");
}

// The client unloads the embedded engine a minute after its last use and loads it afresh at the
// next, and a fresh engine would fix its file-name character set from the locale of that moment,
// which may be an ASCII one: the process keeps one provider of the engine, so that the engine
// fixed below is the only one it has. The client's shutdown (at the latest at exit) waits for
// every provider to go, so it is let go when that begins.
Firebird::IPluginBase* keptEngine = nullptr;

int ReleaseKeptEngine(const int, const int, void*)
{
    if (keptEngine)
        Firebird::fb_get_master_interface()->getPluginManager()->releasePlugin(keptEngine);
    keptEngine = nullptr;
    // The shutdown goes on.
    return 0;
}

void KeepEngineLoaded()
{
    Firebird::IMaster* master = Firebird::fb_get_master_interface();
    Firebird::CheckStatusWrapper status(master->getStatus());
    Firebird::IPluginSet* providers =
        master->getPluginManager()->getPlugins(&status, Firebird::IPluginManager::TYPE_PROVIDER, "Engine12", nullptr);
    if (providers)
    {
        keptEngine = providers->getPlugin(&status);
        providers->release();
    }
    status.dispose();
    ISC_STATUS_ARRAY shutdownStatus{};
    if (keptEngine && fb_shutdown_callback(shutdownStatus, ReleaseKeptEngine, fb_shut_preproviders, nullptr))
        ReleaseKeptEngine(0, 0, nullptr);
}

// The client (and the engine in it) builds its file-name converter at its first conversion,
// from the locale of the calling thread at that moment, and keeps it for the life of the
// process: a first attach under "C" would make every later Cyrillic path fail, even one marked
// as UTF-8, and the engine's own service threads convert too. So the first conversion is made
// here under a UTF-8 locale of this thread alone: an attach of a name that does not exist, to
// the embedded engine only (no network), whose failure is expected.
void FixFileNameCharacterSet(const fs::path& folder)
{
    const locale_t utf8 = newlocale(LC_CTYPE_MASK, "C.UTF-8", static_cast<locale_t>(nullptr));
    if (utf8 == static_cast<locale_t>(nullptr))
        return;
    const locale_t previous = uselocale(utf8);
    const std::string providers = "Providers = Engine12";
    std::string block(1, static_cast<char>(isc_dpb_version1));
    block += static_cast<char>(isc_dpb_utf8_filename);
    block += '\0';
    block += static_cast<char>(isc_dpb_config);
    block += static_cast<char>(providers.size());
    block += providers;
    const std::string name = (folder / "no-database").string();
    ISC_STATUS_ARRAY status{};
    isc_db_handle handle = 0;
    if (!isc_attach_database(status, 0, name.c_str(), &handle, static_cast<short>(block.size()), block.data()))
        isc_detach_database(status, &handle);
    uselocale(previous);
    freelocale(utf8);
}

} // namespace

std::string GetFirebirdConfigurationFolder()
{
    const char* cache = std::getenv("XDG_CACHE_HOME");
    if (cache && *cache == '/')
        return (fs::path(cache) / "sledix" / "firebird").string();
    const std::string home = HomeFolder();
    return home.empty() ? std::string() : (fs::path(home) / ".cache" / "sledix" / "firebird").string();
}

void PrepareFirebirdClient()
{
    static std::once_flag once;
    std::call_once(once, [] {
        const fs::path folder(GetFirebirdConfigurationFolder());
        if (folder.empty())
            ThrowFolderFailure("~/.cache", "the user has no home folder");
        WriteConfigurationFolder(folder);
        setenv("FIREBIRD", folder.c_str(), 1);
        PrepareLockFolder();
        KeepEngineLoaded();
        FixFileNameCharacterSet(folder);
        DetachStandardInput();
    });
}

void DetachStandardInput()
{
    const int empty = ::open("/dev/null", O_RDONLY | O_CLOEXEC);
    if (empty < 0)
        return;
    if (empty != STDIN_FILENO)
    {
        ::dup2(empty, STDIN_FILENO);
        ::close(empty);
    }
}
