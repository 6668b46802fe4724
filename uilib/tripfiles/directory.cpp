#include "uilib/tripfiles/directory.h"

#include "baselib/core/exception.h"
#include "baselib/log/log.h"
#include "baselib/platform/atomicfile.h"
#include "baselib/platform/fileerrors.h"
#include "baselib/platform/fspath.h"
#include "baselib/text/classicformat.h"
#include "baselib/text/plural.h"
#include "baselib/text/strlib.h"
#include "t6flib/multidata/multidata.h"
#include "uilib/messages/messagebox.h"
#include "uilib/tripfiles/cachefields.h"

#include <wx/defs.h>

#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <optional>
#include <system_error>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include <fcntl.h>
#include <unistd.h>

namespace
{

const wchar_t* const CACHE_REPORT = L"cacheReport.html";

const wchar_t* const CACHE_VERSION_KEY = L"cacheVersion";
const wchar_t* const REC_COUNT_KEY = L"recCount";

// The files a list holds: its extension in any letter case, hidden files left out.
bool IsListed(const VFileDescription&, const VFileName& file)
{
    return file.IsT6F() && !file.GetName().starts_with(L".");
}
bool IsListed(const VStationDescription&, const VFileName& file)
{
    return file.IsR6F() && !file.GetName().starts_with(L".");
}

template <class List>
bool InTrails(const List& list, std::uint64_t index, const VListTrails& trails)
{
    const std::wstring& name = list.At(index)->file.GetName();
    return std::any_of(trails.Items().begin(), trails.Items().end(),
                       [&name](const auto& trail) { return trail->file.GetName() == name; });
}

// Re-reads the entry from its file; with whateverStamp also when its stamp did not change.
template <class Entry>
bool RefreshEntry(Entry& entry, bool whateverStamp)
{
    if (whateverStamp && entry.file.Exists())
    {
        entry.modified = -1;
        entry.size = -1;
    }
    return entry.ReadFromFile();
}

// What the box and the log say of a trip file that opens but does not read as a trip.
const wchar_t* const NOT_A_TRIP = L"файл повреждён или не является файлом поездки";

// The line of a skipped file in the log and in the box: its path and why it was skipped.
std::wstring SkippedLine(const std::wstring& path, const std::wstring& reason)
{
    return path + L" (" + reason + L")";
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

void VDirectory::ReportUnreadable(const std::vector<std::wstring>& skipped)
{
    std::vector<std::wstring> unreported;
    for (const std::wstring& path : skipped)
    {
        if (reportedUnreadable.insert(path).second)
            unreported.push_back(path);
        else
            VLogStream(LOG_LEVEL_WARN) << L"Не удалось прочитать файл с поездкой: " << path;
    }
    ReportSkipped(unreported);
}

namespace
{

std::wstring FormatStampTime(std::int64_t seconds)
{
    const VTime time(seconds);
    return (ClassicFormat(L"%02i.%02i.%04i %02i:%02i:%02i") % time.day % time.month % time.year % time.hour %
            time.minute % time.second)
        .str();
}

class VDescriptor
{
public:
    explicit VDescriptor(int fd) : fd(fd) {}
    ~VDescriptor()
    {
        if (fd >= 0)
            ::close(fd);
    }
    VDescriptor(const VDescriptor&) = delete;
    VDescriptor& operator=(const VDescriptor&) = delete;
    int Get() const { return fd; }
    bool Close()
    {
        const int closing = fd;
        fd = -1;
        return ::close(closing) == 0;
    }

private:
    int fd;
};

bool WriteAll(int fd, const char* data, std::size_t size)
{
    while (size > 0)
    {
        const ssize_t written = ::write(fd, data, size);
        if (written < 0 && errno == EINTR)
            continue;
        if (written <= 0)
            return false;
        data += written;
        size -= static_cast<std::size_t>(written);
    }
    return true;
}

std::wstring CopiedText(std::size_t done, std::size_t count)
{
    return (boost::wformat(L"Скопировано %1% из %2%") % done %
            CountText(static_cast<std::int64_t>(count), {L"файла", L"файлов", L"файлов"}))
        .str();
}

} // namespace

bool CopyFileData(const VFileName& source, const VFileName& destination, VProgressBox& progress)
{
    if (IsSameFile(source, destination))
        return false;
    std::error_code failed;
    const auto size = static_cast<std::int64_t>(std::filesystem::file_size(source.GetFsPath(), failed));
    if (failed)
        return false;
    VDescriptor input(::open(source.GetFsPath().c_str(), O_RDONLY | O_CLOEXEC));
    if (input.Get() < 0)
        return false;
    VFileReplacement replacement(destination.GetFsPath().string());
    if (!replacement.Create())
        return false;
    VDescriptor output(::open(replacement.GetPath().c_str(), O_WRONLY | O_TRUNC | O_CLOEXEC));
    if (output.Get() < 0)
        return false;
    std::vector<char> buffer(65536);
    std::int64_t position = 0;
    for (;;)
    {
        if (progress.GetStopFlag())
            return false;
        const auto wanted = static_cast<std::size_t>(std::min<std::int64_t>(65536, size - position));
        ssize_t read = 0;
        do
            read = wanted == 0 ? 0 : ::read(input.Get(), buffer.data(), wanted);
        while (read < 0 && errno == EINTR);
        if (read < 0 || !WriteAll(output.Get(), buffer.data(), static_cast<std::size_t>(read)))
            return false;
        position += read;
        // An empty file is copied whole at once.
        progress.SetPosition(0, size == 0 ? 100 : static_cast<int>(position * 100 / size));
        if (read == 0)
            break;
    }
    return output.Close() && replacement.Commit();
}

std::wstring DescribeFilePair(const VFileStamp& source, const VFileStamp& destination)
{
    const auto mib = [](std::int64_t bytes) { return static_cast<double>(bytes) / 1048576.0; };
    const wchar_t* newer = L" [новый файл]";
    return (ClassicFormat(L"Исходный файл: %s, %.2f МБ%s\nКонечный файл: %s, %.2f МБ%s") %
            FormatStampTime(source.lastWriteTime) % mib(source.size) %
            (source.lastWriteTime > destination.lastWriteTime ? newer : L"") %
            FormatStampTime(destination.lastWriteTime) % mib(destination.size) %
            (destination.lastWriteTime > source.lastWriteTime ? newer : L""))
        .str();
}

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

void VDirectory::MarkStoredFiles(const VListTrails& trails)
{
    for (std::uint64_t i = 0; i < files.Count(); ++i)
        files.SetInBase(i, InTrails(files, i, trails));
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
            const std::wstring path = entry->file.GetPath();
            const auto skip = [&](const std::wstring& reason) {
                const std::wstring line = SkippedLine(path, reason);
                VLogStream(LOG_LEVEL_INFO) << L"Пропущен файл: " << line;
                removed.push_back(i);
                skipped.push_back(line);
                changed = true;
            };
            // Rights taken away, or a folder put in the file's place, leave the stamp as the cache
            // has it: every entry is checked against the file's readability, not only changed ones.
            const std::wstring unreadable = GetFileReadFailure(ToNativePath(path));
            if (!unreadable.empty())
                skip(unreadable);
            else if (stamp.lastWriteTime != entry->modified || stamp.size != entry->size)
            {
                const std::wstring reading = L"Чтение файлов [" + std::to_wstring(i + 1) + L" из " +
                                             std::to_wstring(count) + L"]: " + entry->file.GetName();
                window->SetMessage(0, reading.c_str());
                changed = true;
                // The entry is at hand: looking it up by name again would make the first reading
                // of a folder grow with the square of its files.
                if (RefreshEntry(*entry, false))
                    VLogStream(LOG_LEVEL_INFO) << L"Добавлен файл: " << path;
                else
                    skip(NOT_A_TRIP);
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
    ReportUnreadable(skipped);
    return true;
}

template <class List>
bool VDirectory::LoadCache(List& list, std::int64_t& folderTime)
{
    using VEntry = typename List::VItem::element_type;
    struct VRecord
    {
        std::uint64_t index;
        std::shared_ptr<VEntry> entry;
        // The fields taken: a key stored twice keeps its first value, as in a loaded store.
        std::uint64_t taken = 0;
    };
    folderTime = 0;
    const VCacheFields<VEntry>& fields = VEntry::CacheFields();
    std::vector<VRecord> records;
    std::unordered_map<std::uint64_t, std::size_t> recordAt;
    std::optional<std::int64_t> version;
    std::optional<std::int64_t> recordCount;
    // One pass over the entries, each stored straight into its record's field.
    const bool read = VMultiData::VisitFile(
        VFileName(list.GetFolder(), list.GetCacheName()), [&](std::wstring& key, VMultiDataValue& value) {
            std::uint64_t index = 0;
            std::size_t fieldAt = 0;
            if (!ParseMultiDataKey(key, 0, index, fieldAt))
            {
                if (key == CACHE_VERSION_KEY && !version)
                    version = value.type == MULTIDATA_INT ? value.intValue : 0;
                else if (key == REC_COUNT_KEY && !recordCount)
                    recordCount = value.intValue;
                return;
            }
            const std::size_t field = fields.Find(std::wstring_view(key).substr(fieldAt));
            if (field == VCacheFields<VEntry>::NOT_FOUND)
                return;
            const auto [at, added] = recordAt.try_emplace(index, records.size());
            if (added)
            {
                records.push_back({index, std::make_shared<VEntry>()});
                fields.Clear(*records.back().entry);
            }
            VRecord& record = records[at->second];
            const std::uint64_t bit = std::uint64_t{1} << field;
            if ((record.taken & bit) == 0)
            {
                record.taken |= bit;
                fields.Take(*record.entry, field, value);
            }
        });
    if (!read || version.value_or(0) != CACHE_VERSION)
        return false;
    list.Clear();
    std::sort(records.begin(), records.end(), [](const VRecord& a, const VRecord& b) { return a.index < b.index; });
    const std::uint64_t count = static_cast<std::uint64_t>(std::max<std::int64_t>(recordCount.value_or(0), 0));
    const VFileName folder(list.GetFolder());
    std::unordered_set<std::wstring> names;
    for (VRecord& record : records)
    {
        if (record.index >= count)
            break;
        // The cache holds bare names: a folder moved with its cache keeps a valid one. A record
        // without the name of a listed file, or with a name listed before, is left out; the scan
        // after the cache read finds such a file again.
        const std::wstring name = record.entry->file.GetName();
        record.entry->file = VFileName(folder, name);
        if (!IsListed(*record.entry, record.entry->file) || !names.insert(name).second)
            continue;
        list.Add(std::move(record.entry));
    }
    return true;
}

template <class List>
void VDirectory::SaveCache(const List& list)
{
    if (!list.IsLoaded() || !VFileName(list.GetFolder()).Exists())
        return;
    using VEntry = typename List::VItem::element_type;
    const VCacheFields<VEntry>& fields = VEntry::CacheFields();
    // The entries as a store of them would be written, gathered once for both files without the
    // store: a big folder's cache holds hundreds of thousands.
    VMultiDataEntries entries;
    const std::size_t count = static_cast<std::size_t>(list.Count()) * fields.Count() + 2;
    // Keys such as "1234.CntZazStdRight".
    entries.Reserve(count, count * 20);
    entries.AddKey(CACHE_VERSION_KEY);
    entries.Set(std::int64_t{CACHE_VERSION});
    entries.AddKey(REC_COUNT_KEY);
    entries.Set(static_cast<std::int64_t>(list.Count()));
    for (std::uint64_t i = 0; i < list.Count(); ++i)
        fields.Add(*list.At(i), entries, i);
    // A failed write is not reported: the next update finds the old cache and re-reads what changed.
    entries.SaveFile(VFileName(list.GetFolder(), list.GetCacheName()));
    entries.SaveHtml(VFileName(list.GetFolder(), CACHE_REPORT), L"", 0);
}

template <class List>
void VDirectory::AddNewFiles(List& list)
{
    using VEntry = typename List::VItem::element_type;
    std::unordered_set<std::wstring> known;
    for (const auto& entry : list.Items())
        known.insert(entry->file.GetName());
    // The extension is taken without regard to letter case, so files from a Windows medium are
    // listed; names are otherwise compared exactly.
    const VEntry probe;
    for (const VFileName& file : ListFiles(list.GetFolder(), L"*"))
    {
        if (!IsListed(probe, file))
            continue;
        if (known.insert(file.GetName()).second)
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
    return RefreshEntry(*list.At(index), whateverStamp);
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

void VDirectory::AddFiles(const std::vector<std::wstring>& names, const std::wstring& sourceFolder,
                          const VListTrails& trails, wxWindow* parent)
{
    CopyIntoFolder(files, names, sourceFolder, trails, parent, filesFolderTime);
}

void VDirectory::AddStations(const std::vector<std::wstring>& names, const std::wstring& sourceFolder,
                             const VListTrails& trails, wxWindow* parent)
{
    CopyIntoFolder(stations, names, sourceFolder, trails, parent, stationsFolderTime);
}

void VDirectory::CopyFilesTo(const std::wstring& targetFolder, wxWindow* parent)
{
    CopyToFolder(selectedFiles, targetFolder, parent);
}

void VDirectory::CopyStationsTo(const std::wstring& targetFolder, wxWindow* parent)
{
    CopyToFolder(selectedStations, targetFolder, parent);
}

std::vector<VFileName> VDirectory::DeleteFiles(bool toTrash)
{
    return DeleteEntries(files, selectedFiles, toTrash, filesFolderTime);
}

std::vector<VFileName> VDirectory::DeleteStations(bool toTrash)
{
    return DeleteEntries(stations, selectedStations, toTrash, stationsFolderTime);
}

template <class List>
void VDirectory::CopyIntoFolder(List& list, const std::vector<std::wstring>& names, const std::wstring& sourceFolder,
                                const VListTrails& trails, wxWindow* parent, std::int64_t& folderTime)
{
    using VEntry = typename List::VItem::element_type;
    VProgressBox box(progress(2, L"Добавление файлов", true));
    const std::size_t count = names.size();
    box.SetRange(0, 100);
    box.SetRange(1, static_cast<int>(count));
    box.SetMessage(0, L"Копирование...");
    box.SetMessage(1, CopiedText(0, count));
    bool aborted = false;
    std::vector<std::wstring> skipped;
    for (std::size_t i = 0; i < count; ++i)
    {
        if (box.GetStopFlag())
        {
            aborted = true;
            break;
        }
        const VFileName source(sourceFolder, names[i]);
        const VFileName destination(list.GetFolder(), names[i]);
        try
        {
            if (IsSameFile(source, destination))
            {
                VLogStream(LOG_LEVEL_INFO) << L"Файл уже лежит в папке с поездками, не копируется: "
                                           << destination.GetPath();
                box.SetMessage(1, CopiedText(i + 1, count));
                box.Step(1);
                continue;
            }
            VFileStamp sourceStamp;
            VFileStamp destinationStamp;
            if (GetFileInfo(&sourceStamp, source) && GetFileInfo(&destinationStamp, destination))
            {
                const int answer = ShowMessageBox(
                    L"Файл с именем \"" + names[i] + L"\" уже существует  в папке. Заменить?\n\n" +
                        DescribeFilePair(sourceStamp, destinationStamp),
                    L"Копирование файлов", wxYES_NO | wxCANCEL, parent);
                if (answer == wxCANCEL)
                {
                    aborted = true;
                    break;
                }
                if (answer == wxNO)
                {
                    box.SetMessage(1, CopiedText(i + 1, count));
                    box.SetPosition(1, static_cast<int>(i + 1));
                    continue;
                }
            }
            if (!CopyFileData(source, destination, box))
            {
                aborted = true;
                break;
            }
            // The old entry leaves only now that its file was replaced.
            const std::uint64_t old = list.Find(destination);
            if (old != List::NOT_FOUND)
                list.Items().erase(list.Items().begin() + static_cast<std::ptrdiff_t>(old));
            list.Add(std::make_shared<VEntry>(destination, true));
            const bool inBase = std::any_of(trails.Items().begin(), trails.Items().end(),
                                            [&](const auto& trail) { return trail->file.GetName() == names[i]; });
            if (inBase)
                list.SetInBase(list.Count() - 1, true);
            box.SetMessage(1, CopiedText(i + 1, count));
            box.Step(1);
        }
        catch (const std::exception& failure)
        {
            // The file stays where it is; the adding goes on.
            VLogStream(LOG_LEVEL_ERROR) << L"Пропущен файл: " << source.GetPath() << L" "
                                        << Utf8ToWString(failure.what());
            skipped.push_back(source.GetPath());
        }
        catch (const VException& failure)
        {
            VLogStream(LOG_LEVEL_ERROR) << L"Пропущен файл: " << source.GetPath() << L" "
                                        << failure.GetFullDescription();
            skipped.push_back(source.GetPath());
        }
    }
    VFileStamp folderStamp;
    if (GetFileInfo(&folderStamp, VFileName(list.GetFolder())))
        folderTime = folderStamp.lastWriteTime;
    box.SetMessage(0, L"Запись в кэш-файл");
    SaveCache(list);
    ReportSkipped(skipped);
    if (!aborted)
        ShowMessageBox(L"Добавление файлов завершено", L"Копирование", wxOK | wxCENTRE, parent);
}

template <class List>
void VDirectory::CopyToFolder(const List& selection, const std::wstring& targetFolder, wxWindow* parent)
{
    VProgressBox box(progress(2, L"Копирование файлов", true));
    const std::size_t count = selection.Count();
    box.SetRange(0, 100);
    box.SetRange(1, static_cast<int>(count));
    box.SetMessage(0, L"Копирование...");
    box.SetMessage(1, CopiedText(0, count));
    for (std::size_t i = 1; i <= count; ++i)
    {
        if (box.GetStopFlag())
            break;
        const VFileName& source = selection.At(i - 1)->file;
        const VFileName target(targetFolder, source.GetName());
        if (IsSameFile(source, target))
        {
            VLogStream(LOG_LEVEL_INFO) << L"Файл уже лежит в папке, не копируется: " << target.GetPath();
            box.SetMessage(1, CopiedText(i, count));
            box.SetPosition(1, static_cast<int>(i));
            continue;
        }
        if (target.Exists() &&
            ShowMessageBox(L"Файл с именем \"" + source.GetName() + L"\" уже существует  в папке. Заменить?",
                           L"Копирование файлов", wxYES_NO, parent) != wxYES)
        {
            box.SetMessage(1, CopiedText(i, count));
            box.SetPosition(1, static_cast<int>(i));
            continue;
        }
        if (!CopyFileData(source, target, box))
        {
            ShowMessageBox(L"Копирование файлов завершилось с ошибкой", L"Копирование", wxOK | wxCENTRE, parent);
            break;
        }
        box.SetMessage(1, CopiedText(i, count));
        box.SetPosition(1, static_cast<int>(i));
    }
}

template <class List>
std::vector<VFileName> VDirectory::DeleteEntries(List& list, const List& selection, bool toTrash,
                                                 std::int64_t& folderTime)
{
    std::vector<VFileName> failed;
    VProgressBox box(progress(1, L"Удаление файлов", true));
    const std::size_t count = selection.Count();
    box.SetMessage(0, L"Удаление...");
    box.SetRange(0, static_cast<int>(count));
    for (std::size_t i = 0; i < count; ++i)
    {
        if (box.GetStopFlag())
            break;
        const VFileName file = selection.At(i)->file;
        bool done = false;
        try
        {
            done = toTrash ? file.MoveToRecycleBin() : file.Remove();
        }
        catch (const std::exception&)
        {
            done = false;
        }
        if (done)
        {
            const std::uint64_t index = list.Find(file);
            if (index != List::NOT_FOUND)
                list.Items().erase(list.Items().begin() + static_cast<std::ptrdiff_t>(index));
            VLogStream(LOG_LEVEL_INFO) << (toTrash ? L"Перемещен в корзину файл " : L"Удален файл ") << file.GetPath();
        }
        else
        {
            VLogStream(LOG_LEVEL_ERROR) << (toTrash ? L"Не удалось переместить в корзину файл "
                                                    : L"Не удалось удалить файл ")
                                        << file.GetPath();
            failed.push_back(file);
        }
        box.SetMessage(0, (boost::wformat(L"Удалено %1% из %2%") % (i + 1) %
                           CountText(static_cast<std::int64_t>(count), {L"файла", L"файлов", L"файлов"}))
                              .str());
        box.Step(0);
    }
    VFileStamp folderStamp;
    if (GetFileInfo(&folderStamp, VFileName(list.GetFolder())))
        folderTime = folderStamp.lastWriteTime;
    box.SetMessage(0, L"Запись в кэш-файл");
    SaveCache(list);
    return failed;
}
