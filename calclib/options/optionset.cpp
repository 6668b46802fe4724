/*
 * Builds an option set from a table of rows, reads a file over it when a path is given, and saves
 * it on destruction unless that is switched off.
 */
#include "calclib/options/optionset.h"

#include "baselib/log/log.h"

#include <exception>

VOptionSet::VOptionSet(const std::vector<VOptionRow>& rows)
{
    RegisterOptions(rows);
}

VOptionSet::VOptionSet(const std::vector<VOptionRow>& rows, const std::wstring& path)
{
    RegisterOptions(rows);
    LoadFrom(path);
}

VOptionSet::~VOptionSet()
{
    if (!saveOnDestroy)
        return;
    try
    {
        SaveToFile();
    }
    catch (const std::exception& e)
    {
        VLogStream(LOG_LEVEL_ERROR) << e.what();
    }
}

void VOptionSet::RegisterOptions(const std::vector<VOptionRow>& rows)
{
    Reserve(GetCount() + rows.size());
    for (const auto& row : rows)
    {
        // Only the last group is compared, so rows of one group must stand together in the table;
        // a group that returns after another one is added again.
        if (GetGroups().empty() || GetGroups().back() != row.group)
            AddGroup(row.group);
        VOption option(row.kind, row.key, row.value, row.group, row.description);
        for (const wchar_t* allowed : row.allowed)
            option.AddAllowedValue(allowed);
        if (row.range)
            option.SetRange(*row.range);
        AddOption(option);
    }
}

std::mutex& ProcessOptionSetsMutex()
{
    static std::mutex mutex;
    return mutex;
}
