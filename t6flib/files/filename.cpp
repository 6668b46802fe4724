/*
 * Holds a path as a list of folder names plus a last name, and joins them into text or a
 * file-system path when asked. SetPath cuts at the last separator and hands the front part to
 * SetFolder, which splits and cleans it. Questions about the disk build the path anew and cache
 * nothing, so an answer holds only for the moment of the call. The free functions create folders,
 * query and list files, compose names and delete old logs; both listings share CollectFiles and
 * differ in how they treat errors.
 */
#include "t6flib/files/filename.h"

#include "baselib/core/exception.h"
#include "baselib/text/strlib.h"
#include "baselib/time/timelib.h"
#include "t6flib/files/trash.h"

#include <boost/format.hpp>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <cwctype>
#include <system_error>
#include <tuple>

namespace fs = std::filesystem;

namespace {

// Both separators are in this set too, so a single cleaned name can never split into two folders
// when the path is parsed again.
const std::wstring invalidNameChars = L":*?\"<>|/\\";
const std::wstring separators = L"/\\";

std::wstring CleanCopy(std::wstring text)
{
    MakeValidName(text);
    return text;
}

// Parts of a text split at every separator, empty parts kept.
std::vector<std::wstring> SplitFolders(const std::wstring& text)
{
    // A text with n separators gives n + 1 parts: "/home/ivan/" becomes "", "home", "ivan" and "".
    // The first empty part is the root; SetFolder drops the last one.
    std::vector<std::wstring> parts;
    std::size_t begin = 0;
    while (true)
    {
        const std::size_t end = text.find_first_of(separators, begin);
        if (end == std::wstring::npos)
        {
            parts.push_back(text.substr(begin));
            return parts;
        }
        parts.push_back(text.substr(begin, end - begin));
        begin = end + 1;
    }
}

// A file type of the path without following links; not_found also when the query fails.
fs::file_type TypeOf(const fs::path& path)
{
    std::error_code error;
    const fs::file_status status = fs::symlink_status(path, error);
    return error ? fs::file_type::not_found : status.type();
}

// Listing for ListFiles (entries whose status cannot be read are skipped) or, with a time,
// for ListRecentFiles (such entries raise the file-system error).
std::vector<VFileName> CollectFiles(const fs::path& folder, const std::wstring& mask,
                                    const fs::file_time_type* writtenAfter)
{
    std::vector<VFileName> files;
    for (const fs::directory_entry& entry : fs::directory_iterator(folder))
    {
        fs::file_status status;
        // With a time the throwing overload is used; without one, a file that disappears between
        // the listing and this query is merely skipped.
        if (writtenAfter)
            status = entry.symlink_status();
        else
        {
            std::error_code error;
            status = entry.symlink_status(error);
            if (error)
                continue;
        }
        // The status is that of the entry itself, so a link to a regular file is left out here.
        if (status.type() != fs::file_type::regular)
            continue;
        if (!MatchesMask(FromFsPath(entry.path().filename()), mask))
            continue;
        // Strictly later: a file written exactly at the limit is not listed.
        if (writtenAfter && !(entry.last_write_time() > *writtenAfter))
            continue;
        files.emplace_back(FromFsPath(entry.path()));
    }
    return files;
}

} // namespace

// The default is the home folder, not an empty name; an empty one comes from
// VFileName(std::wstring()).
VFileName::VFileName()
{
    SetHomeFolder();
}

VFileName::VFileName(const VFileName& parent, const std::wstring& childName)
    : folders(parent.folders), name(CleanCopy(childName))
{
    // The parent's last name becomes a folder, so "/home/ivan" and "/home/ivan/" give the same
    // child. The child is one name, not a path: "a/b" is stored as "a_b".
    if (!parent.name.empty())
        folders.push_back(parent.name);
}

VFileName::VFileName(const std::wstring& folder, const std::wstring& childName)
{
    SetFolder(folder);
    name = CleanCopy(childName);
}

VFileName::VFileName(const std::wstring& folder, const std::wstring& childName, const std::wstring& extension)
    : VFileName(folder, childName)
{
    SetExtension(extension);
}

VFileName::VFileName(const std::wstring& path)
{
    SetPath(path);
}

VFileName::VFileName(const wchar_t* path)
{
    // Building a std::wstring from a null pointer is undefined behaviour, so null is turned into
    // an empty path first.
    SetPath(path ? std::wstring(path) : std::wstring());
}

void VFileName::SetPath(const std::wstring& path)
{
    const std::size_t last = path.find_last_of(separators);
    if (last == std::wstring::npos)
    {
        folders.clear();
        name = CleanCopy(path);
        return;
    }
    name = CleanCopy(path.substr(last + 1));
    // The separator stays in the folder text. For "/a.t6f" that text is "/", which SetFolder reads
    // as the root; without the separator it would be empty and the file would become relative.
    SetFolder(path.substr(0, last + 1));
}

void VFileName::SetFolder(const std::wstring& folder)
{
    folders.clear();
    if (folder.empty())
        return;
    folders = SplitFolders(folder);
    // A closing separator leaves one empty part too many. For "/" the parts are "" and "", and the
    // one that remains stands for the root.
    if (folders.back().empty())
        folders.pop_back();
    ValidateFolders();
}

void VFileName::ValidateFolders()
{
    // Only the first folder may be a drive: "C:/x" keeps "C:", but in "/C:/x" the drive is at
    // index 1, behind the empty root part, and becomes "C_".
    for (std::size_t i = 0; i < folders.size(); ++i)
        if (i != 0 || !IsDriveName(folders[i]))
            MakeValidName(folders[i]);
}

void VFileName::SetName(const std::wstring& newName)
{
    name = CleanCopy(newName);
}

void VFileName::SetExtension(const std::wstring& extension)
{
    // The new extension has to bring its own dot: "a.b.t6f" with ".inm" becomes "a.b.inm". An
    // empty extension just removes the old one.
    const std::size_t dot = name.rfind(L'.');
    if (dot != std::wstring::npos)
        name.erase(dot);
    name += extension;
}

void VFileName::SetHomeFolder()
{
    // GetHomeFolder() keeps the user's own folder as the last name. Passing its whole path to
    // SetFolder moves that name in among the folders; GetFolder() would lose it.
    SetFolder(GetHomeFolder().GetPath());
    name.clear();
}

std::wstring VFileName::GetPath() const
{
    return GetFolder() + name;
}

std::wstring VFileName::GetFolder() const
{
    std::wstring text;
    for (const std::wstring& folder : folders)
        text += folder + PathSeparator();
    return text;
}

std::wstring VFileName::GetPathWithoutExtension() const
{
    // Only a dot of the name counts: "/home/ivan.petrov/x" has no extension.
    return GetFolder() + GetBaseName();
}

std::wstring VFileName::GetBaseName() const
{
    // A name whose only dot comes first, such as ".debug", is all extension and has an empty base
    // name.
    const std::size_t dot = name.rfind(L'.');
    return dot == std::wstring::npos ? name : name.substr(0, dot);
}

fs::path VFileName::GetFsPath() const
{
    return ToFsPath(GetPath());
}

bool VFileName::HasExtension(const std::wstring& extension) const
{
    const std::size_t dot = name.rfind(L'.');
    if (dot == std::wstring::npos)
        return false;
    const std::wstring own = name.substr(dot);
    // The sizes are compared first because std::equal reads as many characters from the second
    // range as the first one has.
    return own.size() == extension.size() &&
           std::equal(own.begin(), own.end(), extension.begin(),
                      [](wchar_t a, wchar_t b) { return std::towupper(a) == std::towupper(b); });
}

bool VFileName::IsT6F() const
{
    return HasExtension(L".t6f");
}

bool VFileName::IsINM() const
{
    return HasExtension(L".inm");
}

bool VFileName::IsR6F() const
{
    return HasExtension(L".r6f");
}

bool VFileName::operator==(const VFileName& other) const
{
    return name == other.name && folders == other.folders;
}

bool VFileName::operator<(const VFileName& other) const
{
    // Folders decide before names: "/a/z" sorts before "/a/b/c", because its folders "", "a" are a
    // prefix of "", "a", "b".
    return std::tie(folders, name) < std::tie(other.folders, other.name);
}

bool VFileName::CreateFolders() const
{
    // The last name is made a folder too, so call this on a folder's name and not on that of a
    // file to be written.
    return CreateFolderPath(GetPath());
}

bool VFileName::Exists() const
{
    // The link itself is looked at, so a link whose target is gone still counts as existing.
    return TypeOf(GetFsPath()) != fs::file_type::not_found;
}

int64_t VFileName::GetFileSize() const
{
    const fs::path path = GetFsPath();
    if (TypeOf(path) != fs::file_type::regular)
        return -1;
    return static_cast<int64_t>(fs::file_size(path));
}

bool VFileName::GetInfo(VFileStamp* stamp) const
{
    return GetFileInfo(stamp, *this);
}

bool VFileName::Remove() const
{
    return fs::remove(GetFsPath());
}

bool VFileName::MoveToRecycleBin() const
{
    return MoveToTrash(GetFsPath());
}

void MakeValidName(std::wstring& text)
{
    for (wchar_t& c : text)
        if (invalidNameChars.find(c) != std::wstring::npos)
            c = L'_';
}

bool IsDriveName(const std::wstring& text)
{
    return text.size() == 2 && text[1] == L':' &&
           ((text[0] >= L'a' && text[0] <= L'z') || (text[0] >= L'A' && text[0] <= L'Z'));
}

const std::wstring& PathSeparator()
{
    static const std::wstring separator = L"/";
    return separator;
}

VFileName GetHomeFolder()
{
    const char* home = std::getenv("HOME");
    // The explicit empty path matters: the default constructor calls SetHomeFolder, which calls
    // this function again, and the recursion would never end.
    if (home == nullptr)
        return VFileName(std::wstring());
    return VFileName(Utf8ToWString(home));
}

VFileName GetProgramFileName()
{
    std::error_code error;
    const fs::path self = fs::read_symlink("/proc/self/exe", error);
    return VFileName(error ? std::wstring() : FromFsPath(self));
}

bool CreateFolderPath(const std::wstring& path)
{
    const fs::path folder = ToFsPath(path);
    std::error_code error;
    if (fs::is_directory(folder, error))
        return true;
    fs::create_directories(folder, error);
    // create_directories also returns false when it had nothing to create, so its result is
    // ignored and the folder is checked again.
    return !error && fs::is_directory(folder, error);
}

bool GetFileInfo(VFileStamp* stamp, const VFileName& file)
{
    if (stamp == nullptr)
        throw NULL_POINTER_ERROR;
    *stamp = VFileStamp();
    struct statx info{};
    const std::string path = WStringToUtf8(file.GetPath());
    // With flags 0 statx follows links, so the stamp of a link describes its target, whereas
    // GetFileSize gives -1 for the same link.
    if (path.empty() || statx(AT_FDCWD, path.c_str(), 0, STATX_BASIC_STATS | STATX_BTIME, &info) != 0)
        return false;
    stamp->size = S_ISREG(info.stx_mode) ? static_cast<int64_t>(info.stx_size) : -1;
    stamp->lastWriteTime = info.stx_mtime.tv_sec;
    // The mask tells which fields the file system really filled in.
    stamp->creationTime = (info.stx_mask & STATX_BTIME) ? info.stx_btime.tv_sec : 0;
    return true;
}

std::wstring UnsignedToBase36(uint64_t value)
{
    static const wchar_t digits[] = L"0123456789abcdefghijklmnopqrstuvwxyz";
    std::wstring text;
    // Digits come out lowest first and are put in front: 36 gives "0", then "1", hence "10". For 0
    // the loop does not run.
    for (; value != 0; value /= 36)
        text.insert(text.begin(), digits[value % 36]);
    return text;
}

std::wstring ToBase36(int64_t value)
{
    // The test comes before the cast, which would turn -1 into the largest unsigned value.
    return value > 0 ? UnsignedToBase36(static_cast<uint64_t>(value)) : std::wstring();
}

std::string Base36String(int64_t value)
{
    const std::wstring text = ToBase36(value);
    return std::string(text.begin(), text.end());
}

std::wstring MakeDatedFileName(const std::wstring& base, const std::wstring& extension)
{
    // One clock reading serves all fields, so they cannot mix two moments. Two calls in one
    // process within the same second give the same name. The format supplies the dot, so the
    // extension comes without one.
    const VTime now = VTime::CurrentTime();
    return (boost::wformat(L"%s[%04d%02d%02d.%02d%02d%02d.%d].%s") % base % now.year % now.month % now.day % now.hour %
            now.minute % now.second % ::getpid() % extension)
        .str();
}

std::wstring MakeUniqueFileName(const std::wstring& prefix, const std::wstring& first, const std::wstring& second,
                                int64_t number, const std::wstring& extension)
{
    // With "p", "a", "b", 36 and "t6f" the result is "p_a_b_10.t6f"; an empty prefix also drops
    // its underscore, giving "a_b_10.t6f".
    return (boost::wformat(L"%1%%2%%3%_%4%_%5%.%6%") % prefix % (prefix.empty() ? L"" : L"_") % first % second %
            ToBase36(number) % extension)
        .str();
}

std::wstring MakeTimestampName(const std::wstring& first, const std::wstring& second)
{
    const VTime now = VTime::CurrentTime();
    std::wstring text = (boost::wformat(L"%04i-%02i-%02i %02i.%02i.%02i.%03i %s-%s") % now.year % now.month % now.day %
                         now.hour % now.minute % now.second % now.millisecond % first % second)
                            .str();
    MakeValidName(text);
    return text;
}

bool MatchesMask(const std::wstring& name, const std::wstring& mask)
{
    // Greedy matching with one back-tracking point: the last "*" seen.
    std::size_t n = 0;
    std::size_t m = 0;
    std::size_t starMask = std::wstring::npos;
    std::size_t starName = 0;
    while (n < name.size())
    {
        if (m < mask.size() && (mask[m] == L'?' || mask[m] == name[n]))
        {
            ++n;
            ++m;
        }
        else if (m < mask.size() && mask[m] == L'*')
        {
            starMask = m++;
            starName = n;
        }
        else if (starMask != std::wstring::npos)
        {
            // The last "*" takes in one more character and the rest of the mask is tried again.
            // For "*.log" and "a.b.log" the first dot fits but "b" is not "l", so the star grows
            // until it covers "a.b".
            m = starMask + 1;
            n = ++starName;
        }
        else
            return false;
    }
    // Stars left over match nothing at all, so "a*" accepts "a".
    while (m < mask.size() && mask[m] == L'*')
        ++m;
    return m == mask.size();
}

std::vector<VFileName> ListFiles(const std::wstring& folder, const std::wstring& mask)
{
    const fs::path path = ToFsPath(folder);
    if (TypeOf(path) != fs::file_type::directory)
        return {};
    std::error_code error;
    // Opened only to learn whether the folder can be read: the iterator in CollectFiles takes no
    // error code and would throw.
    fs::directory_iterator probe(path, error);
    if (error)
        return {};
    return CollectFiles(path, mask, nullptr);
}

std::vector<VFileName> ListRecentFiles(const std::wstring& folder, const std::wstring& mask, int days)
{
    const fs::path path = ToFsPath(folder);
    std::error_code error;
    const fs::file_status status = fs::symlink_status(path, error);
    // A missing folder can set the error as well, but its type is then not_found, and it gives an
    // empty list instead of an exception.
    if (error && status.type() != fs::file_type::not_found)
        throw fs::filesystem_error("Cannot query the folder", path, error);
    if (status.type() != fs::file_type::directory)
        return {};
    // Days are spans of 24 hours back from now, not calendar days: 7 means 168 hours.
    const fs::file_time_type after = fs::file_time_type::clock::now() - std::chrono::hours(24) * days;
    return CollectFiles(path, mask, &after);
}

std::vector<std::wstring> RemoveOldLogFiles(const VFileName& folder, const std::wstring& prefix)
{
    return RemoveOldLogFiles(folder, prefix, fs::file_time_type::clock::now());
}

std::vector<std::wstring> RemoveOldLogFiles(const VFileName& folder, const std::wstring& prefix,
                                            fs::file_time_type now)
{
    const fs::file_time_type limit = now - std::chrono::hours(24 * 30);
    std::vector<std::wstring> removed;
    // The list is complete before the first deletion, so removing files cannot disturb the
    // directory iteration. The prefix is part of the mask, and a "*" or "?" in it acts as a
    // wildcard.
    for (const VFileName& file : ListFiles(folder.GetPath(), prefix + L"*.log"))
    {
        if (fs::last_write_time(file.GetFsPath()) < limit)
        {
            file.Remove();
            removed.push_back(file.GetPath());
        }
    }
    return removed;
}

bool IsSameFile(const VFileName& a, const VFileName& b)
{
    std::error_code failed;
    // Equal texts count as the same file even when nothing exists there. Otherwise a failed query,
    // as for a missing file, means not the same.
    return a.GetPath() == b.GetPath() || std::filesystem::equivalent(a.GetFsPath(), b.GetFsPath(), failed);
}
