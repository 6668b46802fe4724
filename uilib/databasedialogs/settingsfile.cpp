#include "uilib/databasedialogs/settingsfile.h"

#include "baselib/core/exception.h"
#include "baselib/log/log.h"
#include "baselib/platform/fspath.h"
#include "baselib/platform/atomicfile.h"
#include "baselib/text/textfile.h"
#include "t6flib/files/programfolders.h"

#include <wx/mstream.h>

#include <filesystem>
#include <system_error>

namespace {

// Copies the file to the first free name "<name>.broken", "<name>.broken1", ...; the copy, or an
// empty path when there was no file or no copy could be made.
std::filesystem::path CopyBeside(const std::filesystem::path& file)
{
    std::error_code error;
    if (!std::filesystem::is_regular_file(file, error))
        return {};
    for (int number = 0; number < 1000; ++number)
    {
        std::filesystem::path copy = file;
        copy += ".broken" + (number ? std::to_string(number) : std::string());
        if (std::filesystem::exists(copy, error))
            continue;
        if (std::filesystem::copy_file(file, copy, std::filesystem::copy_options::none, error))
            return copy;
        if (error != std::errc::file_exists)
            break;
    }
    return {};
}

// Every entry of the group and of the groups below it, by its path below the root.
void CollectEntries(wxFileConfig& config, const wxString& group, VSettingsEntries& entries)
{
    config.SetPath(group);
    const std::wstring prefix = group == L"/" ? std::wstring() : group.ToStdWstring().substr(1) + L"/";
    wxString name;
    long index = 0;
    for (bool more = config.GetFirstEntry(name, index); more; more = config.GetNextEntry(name, index))
        entries[prefix + name.ToStdWstring()] = config.Read(name, wxString()).ToStdWstring();
    std::vector<wxString> groups;
    for (bool more = config.GetFirstGroup(name, index); more; more = config.GetNextGroup(name, index))
        groups.push_back(name);
    for (const wxString& child : groups)
        CollectEntries(config, (group == L"/" ? group : group + L"/") + child, entries);
}

} // namespace

VSettingsFile::VSettingsFile(const VFileName& path) : path(path)
{
    std::wstring text;
    std::wstring failure;
    readable = ReadTextFile(path.GetPath(), text, &failure);
    if (!readable)
        VLogStream(LOG_LEVEL_ERROR) << L"Файл настроек не прочитан, он не будет перезаписан: " << path.GetPath()
                                    << L": " << failure;
    VSettingsText read = ParseSettingsText(text);
    notes = std::move(read.notes);
    for (const std::wstring& note : notes)
        VLogStream(LOG_LEVEL_WARN) << L"Файл настроек " << path.GetPath() << L", " << note;
    // A write keeps neither those lines nor the comments: the file as it was is copied first.
    keepCopy = !notes.empty() || read.hasComments;
    // The object reads nothing itself: it starts empty and takes the entries read here.
    wxMemoryInputStream empty(nullptr, 0);
    config = std::make_unique<wxFileConfig>(empty);
    // Paths are stored as typed: a "$" in a folder name is no variable.
    config->SetExpandEnvVars(false);
    for (const auto& [key, value] : read.entries)
        config->Write(L"/" + key, wxString(value));
    written = GetEntries();
}

VSettingsFile::~VSettingsFile()
{
    try
    {
        Flush();
    }
    catch (const VException& e)
    {
        VLog::Instance().Write(VLogRecord(e.GetFullDescription(), LOG_LEVEL_ERROR));
    }
    catch (...)
    {
    }
}

VSettingsEntries VSettingsFile::GetEntries() const
{
    const wxString group = config->GetPath();
    VSettingsEntries entries;
    CollectEntries(*config, L"/", entries);
    config->SetPath(group.empty() ? wxString(L"/") : group);
    return entries;
}

void VSettingsFile::Flush()
{
    const VSettingsEntries entries = GetEntries();
    if (entries == written)
        return;
    if (!readable)
        throw VSimpleException(L"Не удалось записать файл настроек",
                               path.GetPath() + L": файл не прочитан, он не перезаписан", V_SOURCE);
    const std::string bytes = FormatSettingsText(entries);
    const std::filesystem::path file = path.GetFsPath();
    const std::filesystem::path copy = keepCopy ? CopyBeside(file) : std::filesystem::path();
    std::error_code error;
    if (keepCopy && copy.empty() && std::filesystem::exists(file, error))
        throw VSimpleException(L"Не удалось сохранить копию файла настроек", path.GetPath(), V_SOURCE);
    // A file keeps its permission bits: one that the user closed to others stays closed.
    const std::filesystem::file_status status = std::filesystem::status(file, error);
    const unsigned int permissions =
        std::filesystem::is_regular_file(status) ? static_cast<unsigned int>(status.permissions()) & 07777u : 0644u;
    if (!WriteFileAtomically(file.string(), bytes, permissions))
    {
        if (!copy.empty())
            std::filesystem::remove(copy, error);
        throw VSimpleException(L"Не удалось записать файл настроек", path.GetPath(), V_SOURCE);
    }
    written = entries;
    if (!copy.empty())
        VLogStream(LOG_LEVEL_INFO) << L"Прежний файл настроек сохранён как " << FromFsPath(copy);
    keepCopy = false;
}

std::unique_ptr<VSettingsFile> OpenSettingsFile(const std::wstring& name)
{
    return std::make_unique<VSettingsFile>(VFileName(VProgramFolders::Instance().GetConfigFolder(), name));
}
