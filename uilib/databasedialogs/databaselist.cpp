#include "uilib/databasedialogs/databaselist.h"

#include "uilib/databasedialogs/settingsfile.h"

#include <wx/confbase.h>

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

} // namespace

std::wstring DatabaseEntryKey(int number)
{
    return ACTIVE_DATABASE_KEY + std::to_wstring(number);
}

std::vector<VDatabaseDescription> ReadDatabaseList(const wxConfigBase& config)
{
    std::vector<VDatabaseDescription> list;
    for (int number = 1; HasEntry(config, number); ++number)
        list.emplace_back(ReadText(config, DatabaseEntryKey(number)));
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
