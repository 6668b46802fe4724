#include "live/settings/fileconfig.h"

#include "baselib/log/log.h"
#include "baselib/text/textfile.h"
#include "baselib/text/utf8stream.h"
#include "t6flib/files/filename.h"

VFileConfig::VFileConfig(const std::wstring& path) : path(path)
{
    VLogStream(LOG_LEVEL_DEBUG) << L"Импорт конфигурации из файла " << path;
    std::wstring text;
    std::wstring failure;
    if (!ReadTextFile(path, text, &failure))
    {
        // A file that is there but cannot be read counts as one that does not parse: it is
        // never written over.
        ImportIni(std::wstring());
        SetString(ERROR_MESSAGE_KEY, failure);
    }
    else if (ImportIni(text))
        return;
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
    VUtf8Stream text;
    for (const std::wstring& key : GetSortedKeys())
    {
        if (key == FORMAT_IMPORTED_KEY || key == ERROR_MESSAGE_KEY)
            continue;
        text << key << L"=";
        const VMultiDataValue& value = Find(key);
        if (value.type == MULTIDATA_STRING)
            text << value.text;
        text << L"\n";
    }
    return text.SaveToFile(path);
}
