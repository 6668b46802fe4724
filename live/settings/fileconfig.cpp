#include "live/settings/fileconfig.h"

#include "baselib/core/exception.h"
#include "baselib/log/log.h"
#include "baselib/platform/atomicfile.h"
#include "baselib/platform/fspath.h"
#include "baselib/settings/settingstext.h"
#include "baselib/text/strlib.h"
#include "baselib/text/textfile.h"
#include "t6flib/files/filename.h"

VFileConfig::VFileConfig(const std::wstring& path) : path(path)
{
    VLogStream(LOG_LEVEL_DEBUG) << L"Импорт конфигурации из файла " << path;
    SetString(FORMAT_IMPORTED_KEY, L"ini");
    std::wstring text;
    std::wstring failure;
    // A file that is there but cannot be read counts as one that does not parse: it is never
    // written over.
    if (!ReadTextFile(path, text, &failure))
        SetString(ERROR_MESSAGE_KEY, failure);
    else if (WStringToUtf8(text).size() > SETTINGS_FILE_LIMIT)
        SetString(ERROR_MESSAGE_KEY, L"Текст больше " + std::to_wstring(SETTINGS_FILE_LIMIT) + L" байт");
    else
    {
        const VSettingsText read = ParseSettingsText(text);
        for (const std::wstring& note : read.notes)
            VLogStream(LOG_LEVEL_WARN) << L"Файл настроек " << path << L", " << note;
        // A line read as nothing or other than it stands would be lost by the next save: the file
        // is refused and kept. A line that a NUL byte ends is read up to it.
        if (read.notes.size() > read.nulLines)
        {
            std::wstring reason;
            for (const std::wstring& note : read.notes)
                reason += (reason.empty() ? L"" : L"; ") + note;
            SetString(ERROR_MESSAGE_KEY, reason);
        }
        else
        {
            for (const auto& [key, value] : read.entries)
                // Values of blanks alone stand for no setting; the control entries are never read.
                if (value.find_first_not_of(L" \t\v\f") != std::wstring::npos && key != FORMAT_IMPORTED_KEY &&
                    key != ERROR_MESSAGE_KEY)
                    SetString(key, value);
            return;
        }
    }
    VLogStream(LOG_LEVEL_ERROR) << L"Ошибка импорта файла " << path << L": " << Find(ERROR_MESSAGE_KEY).text;
}

VFileConfig::VFileConfig(const VFileName& path) : VFileConfig(path.GetPath())
{
}

std::set<std::wstring> VFileConfig::GetSortedKeys() const
{
    const std::vector<std::wstring> keys = GetKeys();
    return std::set<std::wstring>(keys.begin(), keys.end());
}

bool VFileConfig::SaveText() const
{
    if (GetCount() == 0 || Has(ERROR_MESSAGE_KEY))
        return false;
    VSettingsEntries entries;
    for (const std::wstring& key : GetSortedKeys())
    {
        if (key == FORMAT_IMPORTED_KEY || key == ERROR_MESSAGE_KEY)
            continue;
        const VMultiDataValue& value = Find(key);
        entries[key] = value.type == MULTIDATA_STRING ? value.text : std::wstring();
    }
    try
    {
        return WriteFileAtomically(ToNativePath(path), FormatSettingsText(entries, {false, true, true}));
    }
    catch (const VException& e)
    {
        VLog::Instance().Write(VLogRecord(e.GetFullDescription(), LOG_LEVEL_ERROR));
        return false;
    }
}
