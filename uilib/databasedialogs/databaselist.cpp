#include "uilib/databasedialogs/databaselist.h"

#include "uilib/databasedialogs/settingsfile.h"

#include <wx/confbase.h>

std::wstring DatabaseEntryKey(int number)
{
    return ACTIVE_DATABASE_KEY + std::to_wstring(number);
}

namespace {

bool HasEntry(const wxConfigBase& config, int number)
{
    return config.HasEntry(DatabaseEntryKey(number));
}

std::wstring ReadText(const wxConfigBase& config, const std::wstring& key)
{
    wxString value;
    config.Read(key, &value);
    return value.ToStdWstring();
}

VDatabaseEntry ReadEntry(const wxConfigBase& config, const std::wstring& key)
{
    VDatabaseEntry entry{key, ReadText(config, key), std::nullopt};
    try
    {
        entry.description = VDatabaseDescription(entry.text);
    }
    catch (const std::runtime_error&)
    {
        // Marked by the empty description; the caller says so.
    }
    return entry;
}

} // namespace

std::vector<VDatabaseEntry> ReadDatabaseEntries(const wxConfigBase& config)
{
    std::vector<VDatabaseEntry> entries;
    for (int number = 1; HasEntry(config, number); ++number)
        entries.push_back(ReadEntry(config, DatabaseEntryKey(number)));
    return entries;
}

VDatabaseEntry ReadActiveEntry(const wxConfigBase& config)
{
    return ReadEntry(config, ACTIVE_DATABASE_KEY);
}

std::vector<VDatabaseEntry> FindBrokenDatabaseEntries(VSettingsFile& settings)
{
    std::vector<VDatabaseEntry> broken;
    const VDatabaseEntry active = ReadActiveEntry(settings.GetConfig());
    if (!active.description)
        broken.push_back(active);
    for (const VDatabaseEntry& entry : ReadDatabaseEntries(settings.GetConfig()))
        if (!entry.description)
            broken.push_back(entry);
    if (!broken.empty())
        settings.KeepCopyBeforeWrite();
    return broken;
}

bool IsDatabaseListDamaged(const VSettingsFile& settings, const std::vector<VDatabaseEntry>& broken)
{
    return !broken.empty() || !settings.IsReadWhole();
}

std::wstring BrokenDatabaseEntriesText(const VSettingsFile& settings, const std::vector<VDatabaseEntry>& broken)
{
    std::wstring text = L"В списке баз данных " + settings.GetPath().GetPath() +
                        L" есть записи, которые не удалось разобрать; они пропущены:";
    for (const VDatabaseEntry& entry : broken)
        text += L"\n" + entry.key + L"=" + entry.text;
    if (!settings.IsReadWhole())
        text += L"\nСтроки файла, прочитанные не так, как записаны:";
    for (const std::wstring& note : settings.GetReadNotes())
        text += L"\n" + note;
    return text;
}

std::vector<VDatabaseDescription> ReadDatabaseList(const wxConfigBase& config)
{
    std::vector<VDatabaseDescription> list;
    for (const VDatabaseEntry& entry : ReadDatabaseEntries(config))
        // A line that does not parse throws its own parse error.
        list.push_back(entry.description ? *entry.description : VDatabaseDescription(entry.text));
    return list;
}

VDatabaseDescription ReadDatabaseEntry(const wxConfigBase& config, int number)
{
    return VDatabaseDescription(ReadText(config, DatabaseEntryKey(number)));
}

void WriteDatabaseEntry(wxConfigBase& config, int number, const VDatabaseDescription& description)
{
    config.Write(DatabaseEntryKey(number), wxString(description.ToString()));
}

void RemoveDatabaseEntry(wxConfigBase& config, int number)
{
    int count = 1;
    while (HasEntry(config, count + 1))
        ++count;
    for (int key = number; key < count; ++key)
        config.Write(DatabaseEntryKey(key), wxString(ReadText(config, DatabaseEntryKey(key + 1))));
    config.DeleteEntry(DatabaseEntryKey(count));
}

VDatabaseDescription ReadActiveDatabase(const wxConfigBase& config)
{
    return VDatabaseDescription(ReadText(config, ACTIVE_DATABASE_KEY));
}

void OpenDatabaseEntry(VSettingsFile& settings, int number)
{
    const VDatabaseDescription description = ReadDatabaseEntry(settings.GetConfig(), number);
    settings.GetConfig().Write(ACTIVE_DATABASE_KEY, wxString(description.ToString()));
    settings.Flush();
}
