#include "uilib/tripfiles/directory.h"

#include "baselib/log/log.h"
#include "t6flib/multidata/multidata.h"
#include "uilib/messages/messagebox.h"

#include <wx/defs.h>

#include <algorithm>

namespace
{

const wchar_t* const CACHE_REPORT = L"cacheReport.html";

bool IsListed(const VFileDescription&, const VFileName& file) { return file.IsT6F(); }
bool IsListed(const VStationDescription&, const VFileName& file) { return file.IsR6F(); }

template <class List>
bool InTrails(const List& list, std::uint64_t index, const VListTrails& trails)
{
    const std::wstring& name = list.At(index)->file.GetName();
    return std::any_of(trails.Items().begin(), trails.Items().end(),
                       [&name](const auto& trail) { return trail->file.GetName() == name; });
}

// Tells once, at the end of an update, which files could not be read; they stay in the folder.
void ReportSkipped(const std::vector<std::wstring>& skipped)
{
    if (skipped.empty())
        return;
    std::wstring text = L"Не удалось прочитать файлы с поездками:";
    for (const auto& path : skipped)
        text += L"\n" + path;
    ShowMessageBox(text, L"Ошибка", wxOK | wxCENTRE | wxICON_ERROR, nullptr);
}

} // namespace

VDirectory::VDirectory(const std::wstring& folder, VTripProgressFactory progress)
    : files(folder), stations(folder), progress(std::move(progress))
{
}

bool VDirectory::UpdateFiles(const std::wstring& folder, const VListTrails& trails, bool force)
{
    const bool updated = UpdateList(files, folder, trails, force, L"Чтение файлов главных путей", filesFolderTime);
    if (updated)
        files.Sort(1, true);
    return updated;
}

bool VDirectory::UpdateStations(const std::wstring& folder, const VListTrails& trails, bool force)
{
    return UpdateList(stations, folder, trails, force, L"Чтение файлов станционных путей", stationsFolderTime);
}

bool VDirectory::UpdateFile(const VFileName& file) { return UpdateEntry(files, file, true); }

bool VDirectory::UpdateStation(const VFileName& file) { return UpdateEntry(stations, file, true); }

void VDirectory::RenameFile(const VFileName& oldFile, const std::wstring& newPath)
{
    RenameEntry(files, oldFile, newPath);
}

void VDirectory::RenameStation(const VFileName& oldFile, const std::wstring& newPath)
{
    RenameEntry(stations, oldFile, newPath);
}

void VDirectory::SaveFilesCache() { SaveCache(files); }

void VDirectory::SaveStationsCache() { SaveCache(stations); }

template <class List>
bool VDirectory::UpdateList(List& list, const std::wstring& folder, const VListTrails& trails, bool force,
                            const std::wstring& title, std::int64_t& folderTime)
{
    if (folder != list.GetFolder())
    {
        list.SetFolder(folder);
        list.Clear();
        list.SetLoaded(false);
    }
    VFileStamp folderStamp;
    if (!GetFileInfo(&folderStamp, VFileName(folder)))
    {
        if (!folder.empty())
            ShowMessageBox(L"Не существует папка файлов с поездками " + folder, L"Ошибка", wxOK | wxCENTRE, nullptr);
        list.Clear();
        list.SetLoaded(false);
        return false;
    }

    const auto window = progress(1, title, true);
    window->SetPosition(0, 0);
    if (!list.IsLoaded())
    {
        window->SetMessage(0, L"Чтение кэш-файла");
        if (!LoadCache(list, folderTime))
            list.Clear();
    }
    if (folderStamp.lastWriteTime != folderTime || force)
    {
        window->SetMessage(0, L"Добавление новых файлов");
        AddNewFiles(list);
        folderTime = folderStamp.lastWriteTime;
    }

    const std::wstring checking = L"Обновление информации о файлах";
    window->SetMessage(0, checking.c_str());
    const std::uint64_t count = list.Count();
    window->SetRange(0, static_cast<int>(count));
    // New entries hold the stamp 0 and so are read below, which marks the cache as changed.
    bool changed = false;
    std::vector<std::uint64_t> removed;
    std::vector<std::wstring> skipped;
    for (std::uint64_t i = 0; i < count; ++i)
    {
        window->SetPosition(0, static_cast<int>(i));
        const auto& entry = list.At(i);
        VFileStamp stamp;
        if (!GetFileInfo(&stamp, entry->file))
        {
            removed.push_back(i);
            changed = true;
        }
        else
        {
            if (stamp.lastWriteTime != entry->modified || stamp.size != entry->size)
            {
                const std::wstring reading = L"Чтение файлов [" + std::to_wstring(i + 1) + L" из " +
                                             std::to_wstring(count) + L"]: " + entry->file.GetName();
                window->SetMessage(0, reading.c_str());
                changed = true;
                const std::wstring path = entry->file.GetPath();
                if (UpdateEntry(list, entry->file, false))
                    VLogStream(LOG_LEVEL_INFO) << L"Добавлен файл: " << path;
                else
                {
                    VLogStream(LOG_LEVEL_INFO) << L"Пропущен файл: " << path;
                    removed.push_back(i);
                    skipped.push_back(path);
                }
                window->SetMessage(0, checking.c_str());
            }
            list.SetInBase(i, InTrails(list, i, trails));
        }
        if (window->GetStopFlag())
        {
            list.Clear();
            list.SetLoaded(false);
            return false;
        }
    }
    for (auto at = removed.rbegin(); at != removed.rend(); ++at)
        list.Items().erase(list.Items().begin() + static_cast<std::ptrdiff_t>(*at));
    list.SetLoaded(true);
    if (changed)
    {
        window->SetMessage(0, L"Запись в кэш-файл");
        window->SetPosition(0, 0);
        SaveCache(list);
    }
    ReportSkipped(skipped);
    return true;
}

template <class List>
bool VDirectory::LoadCache(List& list, std::int64_t& folderTime)
{
    folderTime = 0;
    VMultiData store;
    if (!store.LoadFile(VFileName(list.GetFolder(), list.GetCacheName())))
        return false;
    if (store.GetInt(L"cacheVersion", 0) != CACHE_VERSION)
        return false;
    list.Clear();
    const std::int64_t records = store.GetRecCount();
    for (std::int64_t i = 0; i < records; ++i)
    {
        auto entry = std::make_shared<typename List::VItem::element_type>();
        entry->Load(store, static_cast<std::uint64_t>(i));
        // The cache holds bare names: a folder moved with its cache keeps a valid one.
        entry->file = VFileName(list.GetFolder(), entry->file.GetName());
        list.Add(entry);
    }
    return true;
}

template <class List>
void VDirectory::SaveCache(const List& list)
{
    if (!list.IsLoaded() || !VFileName(list.GetFolder()).Exists())
        return;
    VMultiData store;
    store.SetInt(L"cacheVersion", CACHE_VERSION);
    store.SetRecCount(static_cast<std::int64_t>(list.Count()));
    for (std::uint64_t i = 0; i < list.Count(); ++i)
        list.At(i)->Save(store, i);
    // A failed write is not reported: the next update finds the old cache and re-reads what changed.
    store.SaveFile(VFileName(list.GetFolder(), list.GetCacheName()));
    store.SaveHtml(VFileName(list.GetFolder(), CACHE_REPORT), L"", 0, VMultiData::DUMP_HTML);
}

template <class List>
void VDirectory::AddNewFiles(List& list)
{
    using VEntry = typename List::VItem::element_type;
    // The extension is taken without regard to letter case, so files from a Windows medium are
    // listed; names are otherwise compared exactly.
    for (const VFileName& file : ListFiles(list.GetFolder(), L"*"))
    {
        if (file.GetName().starts_with(L".") || !IsListed(VEntry(), file))
            continue;
        if (list.Find(file) == List::NOT_FOUND)
            list.Add(std::make_shared<VEntry>(file, false));
    }
}

template <class List>
bool VDirectory::UpdateEntry(List& list, const VFileName& file, bool whateverStamp)
{
    using VEntry = typename List::VItem::element_type;
    const std::uint64_t index = list.Find(file);
    if (index == List::NOT_FOUND)
    {
        auto entry = std::make_shared<VEntry>(file, true);
        entry->inBase = false;
        list.Add(entry);
        return true;
    }
    const auto& entry = list.At(index);
    if (whateverStamp && entry->file.Exists())
    {
        entry->modified = -1;
        entry->size = -1;
    }
    return entry->ReadFromFile();
}

template <class List>
void VDirectory::RenameEntry(List& list, const VFileName& oldFile, const std::wstring& newPath)
{
    using VEntry = typename List::VItem::element_type;
    const std::uint64_t index = list.Find(oldFile);
    if (index == List::NOT_FOUND)
    {
        auto entry = std::make_shared<VEntry>(VFileName(newPath), true);
        entry->inBase = false;
        list.Add(entry);
        return;
    }
    list.At(index)->file = VFileName(newPath);
    list.At(index)->ReadFromFile();
    list.SetInBase(index, false);
}
