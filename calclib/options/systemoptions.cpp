#include "calclib/options/systemoptions.h"

#include "baselib/platform/shellopen.h"

VSystemOptions::VSystemOptions() : VOptionSet(SystemOptionRows())
{
}

VSystemOptions::VSystemOptions(const std::wstring& path) : VOptionSet(SystemOptionRows(), path)
{
}

std::wstring VSystemOptions::GetOpenCommand() const
{
    // The desktop's own programs stand where the office and browser programs of the choice
    // list are named; every template is started as an argument vector, never by a shell.
    const VOption& mode = GetOption(L"OPEN_MODE");
    if (mode.IsValue(L"Встроенный просмотр"))
        return std::wstring();
    if (mode.IsValue(L"В Microsoft Internet Explorer"))
        return L"x-www-browser \"%f\"";
    if (mode.IsValue(L"В Microsoft Word"))
        return L"libreoffice --writer \"%f\"";
    if (mode.IsValue(L"В Microsoft Excel"))
        return L"libreoffice --calc \"%f\"";
    if (mode.IsValue(L"Произвольная команда"))
        return GetOption(L"OPEN_COMMAND").GetValue();
    return DEFAULT_OPEN_COMMAND;
}

int VSystemOptions::GetLockWaitSeconds() const
{
    return GetOption(L"DB_LOCK_WAIT").GetInt();
}
