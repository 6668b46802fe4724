/*
 * Maps recording sections to folders under the temp folder, named by process id and section index,
 * and finds, measures and deletes them. Because the process id is part of the name, the functions
 * taking only an index reach this process's own sections, while those taking a folder path also
 * serve sections left by ended processes. ListOrphanedSections finds the latter by parsing folder
 * names and checking whether their process still runs. File-system errors are mostly taken as
 * absence or logged instead of thrown.
 */
#include "live/processing/sectionfolders.h"

#include "baselib/log/log.h"
#include "baselib/platform/fspath.h"
#include "calclib/dataset/trailproperties.h"
#include "live/processing/sectionlayout.h"
#include "live/processing/tempfilereader.h"
#include "t6flib/multidata/multidata.h"

#include <boost/format.hpp>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <csignal>
#include <fstream>
#include <system_error>
#include <tuple>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

// The short name of a process's program; empty when the process is gone.
std::string ProcessName(const std::string& pid)
{
    std::ifstream comm("/proc/" + pid + "/comm");
    std::string name;
    std::getline(comm, name);
    return name;
}

// A process of the id runs this program. An id taken over by another program after a crash
// counts as ended.
bool RunsThisProgram(unsigned pid)
{
    // The own process is answered first, without a signal or a look into /proc.
    if (pid == static_cast<unsigned>(::getpid()))
        return true;
    // Signal 0 delivers nothing and only checks that the process exists. Just ESRCH means it is
    // gone; a refusal for lack of permission still proves a running process, so the names are
    // compared then.
    if (::kill(static_cast<pid_t>(pid), 0) != 0 && errno == ESRCH)
        return false;
    // "self" leads to /proc/self/comm, the name of the calling process. A process that ended since
    // the check above yields an empty name, which does not match.
    return ProcessName(std::to_string(pid)) == ProcessName("self");
}

// "live.<pid>.<index>" split into its numbers; false for any other name.
bool ParseSectionFolderName(const std::string& name, unsigned& pid, unsigned& index)
{
    // For example, "live.1234.7" gives pid 1234 and index 7, while "live.1234" has no second dot
    // and "live.1234.7.8" fails on the dot left in its last part. The pid may already be set when
    // false is returned, so the outputs count only on true.
    const std::string prefix = "live.";
    if (name.compare(0, prefix.size(), prefix) != 0)
        return false;
    const std::size_t dot = name.find('.', prefix.size());
    if (dot == std::string::npos)
        return false;
    const auto number = [](const std::string& text, unsigned& value) {
        // Nine digits at most keep the value at or below 999999999, which fits a 32-bit unsigned,
        // so stoul cannot throw and the cast loses nothing. Signs and spaces are refused too,
        // which stoul alone would accept.
        if (text.empty() || text.size() > 9 || text.find_first_not_of("0123456789") != std::string::npos)
            return false;
        value = static_cast<unsigned>(std::stoul(text));
        return true;
    };
    return number(name.substr(prefix.size(), dot - prefix.size()), pid) && number(name.substr(dot + 1), index);
}

bool Exists(const std::wstring& path)
{
    std::error_code error;
    return fs::exists(ToFsPath(path), error);
}

} // namespace

std::wstring GetSectionFolder(unsigned pid, unsigned index, const VProgramFolders& folders)
{
    const std::string name = (boost::format(SECTION_FOLDER_FORMAT) % pid % index).str();
    return VFileName(folders.GetTempFolder(), std::wstring(name.begin(), name.end())).GetPath();
}

std::wstring GetSectionFolder(unsigned index, const VProgramFolders& folders)
{
    return GetSectionFolder(static_cast<unsigned>(::getpid()), index, folders);
}

VFileName GetSectionFilePath(const std::wstring& folder, const std::wstring& name)
{
    return VFileName(folder, name + SECTION_FILE_EXTENSION);
}

VFileName GetSectionFilePath(unsigned index, const std::wstring& name, const VProgramFolders& folders)
{
    return GetSectionFilePath(GetSectionFolder(index, folders), name);
}

std::vector<unsigned> ListSections(bool onlyFinalized, const VProgramFolders& folders)
{
    std::vector<unsigned> indices;
    // Every index up to and including the maximum is tried, because deleted sections can leave
    // gaps in the numbering. The result is in ascending order.
    for (unsigned index = 0; index <= MAX_SECTION_INDEX; ++index)
    {
        const std::wstring folder = GetSectionFolder(index, folders);
        if (Exists(folder) && (!onlyFinalized || Exists(GetSectionFilePath(folder, SECTION_FINALIZED).GetPath())))
            indices.push_back(index);
    }
    return indices;
}

std::vector<VOrphanedSection> ListOrphanedSections(const VProgramFolders& folders)
{
    std::vector<VOrphanedSection> sections;
    std::error_code error;
    // The error-code forms keep an unreadable temp folder from throwing: the loop ends and the
    // sections found so far are returned.
    for (fs::directory_iterator it(folders.GetTempFolder().GetFsPath(), error), end; !error && it != end;
         it.increment(error))
    {
        VOrphanedSection section;
        // The order matters: parsing fills in the pid and index that the later conditions use, and
        // the process check, the costliest, runs last.
        if (!it->is_directory(error) ||
            !ParseSectionFolderName(it->path().filename().string(), section.pid, section.index) ||
            section.index > MAX_SECTION_INDEX || RunsThisProgram(section.pid))
            continue;
        section.folder = FromFsPath(it->path());
        section.finalized = Exists(GetSectionFilePath(section.folder, SECTION_FINALIZED).GetPath());
        sections.push_back(section);
    }
    // Directory iteration has no defined order. The numbers are compared, not the names, so index
    // 2 comes before 10.
    std::sort(sections.begin(), sections.end(), [](const VOrphanedSection& a, const VOrphanedSection& b) {
        return std::tie(a.pid, a.index) < std::tie(b.pid, b.index);
    });
    return sections;
}

void DeleteSectionFolder(const std::wstring& folder)
{
    const fs::path root = ToFsPath(folder);
    std::error_code error;
    if (!fs::exists(root, error))
        return;
    // The paths are gathered before anything is deleted, so that the iterator does not walk a tree
    // that is changing under it.
    std::vector<fs::path> files;
    for (fs::recursive_directory_iterator it(root, error), end; !error && it != end; it.increment(error))
        if (!it->is_directory(error))
            files.push_back(it->path());
    if (error)
        VLogStream(LOG_LEVEL_ERROR) << L"Ошибка чтения списка файлов в папке " << folder;
    // A file that cannot be removed is logged and the rest are still tried.
    for (const fs::path& file : files)
        if (!fs::remove(file, error))
            VLogStream(LOG_LEVEL_ERROR) << L"Ошибка удаления файла " << FromFsPath(file);
    // fs::remove takes a directory only when it is empty, so the files go first, then the two
    // subfolders, and the root last. Anything still inside keeps its folder in place, with a log
    // entry.
    for (const fs::path& sub : {root / SECTION_GRAPH_FOLDER, root / SECTION_PPR_FOLDER, root})
        if (fs::exists(sub, error) && !fs::remove(sub, error))
            VLogStream(LOG_LEVEL_ERROR) << L"Ошибка удаления папки " << FromFsPath(sub);
}

void DeleteSection(unsigned index, const VProgramFolders& folders)
{
    DeleteSectionFolder(GetSectionFolder(index, folders));
}

std::optional<VSectionExtent> ReadSectionExtent(const std::wstring& folder)
{
    // The frame count and the length both come from this one file of doubles, one per frame.
    // Without it, or when it cannot be opened, there is no extent at all, unlike the extent of a
    // section without frames.
    const VFileName path = GetSectionFilePath(folder, L"absCoord");
    std::error_code error;
    const auto size = fs::file_size(path.GetFsPath(), error);
    if (error)
        return std::nullopt;
    VSectionExtent extent;
    // An empty buffer cannot be mapped: a section that recorded no frame.
    if (size == 0)
        return extent;
    VTempFileReader<double> coordinates;
    if (!coordinates.Open(path))
        return std::nullopt;
    extent.frames = coordinates.GetCount();
    if (extent.frames > 0)
    {
        // The distance between the first and last coordinates, not the path travelled; the
        // absolute value serves rides towards falling coordinates. From 1250.0 to 1100.0 it is
        // 150, and a single frame gives 0. A NaN or infinite end also counts as 0.
        const double span = std::abs(coordinates[extent.frames - 1] - coordinates[0]);
        extent.length = std::isfinite(span) ? span : 0;
    }
    return extent;
}

void WriteSectionIds(const VRideIds& ids, unsigned index, const VProgramFolders& folders)
{
    // The store starts empty and receives all three ids, so nothing is merged from an earlier
    // file. A failed save is only logged; the caller is not told.
    VMultiData store;
    store.SetString(IDS_MACHINE, ids.machineId);
    store.SetString(IDS_GUID, ids.rideId);
    store.SetString(IDS_FRAGMENT, ids.sessionId);
    if (!store.SaveFile(GetSectionFilePath(index, SECTION_IDS, folders)))
        VLogStream(LOG_LEVEL_ERROR) << L"Ошибка записи файла " << GetSectionFilePath(index, SECTION_IDS, folders).GetPath();
    VLogStream(LOG_LEVEL_DEBUG) << L"Сохранён ID: " << ids.machineId << L" : " << ids.rideId << L" : " << ids.sessionId
                                << L"; ride_index = " << index;
}
