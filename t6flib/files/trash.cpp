/*
 * Moves an item into the user's trash folder, reporting plain success or failure. A name is first
 * claimed by creating its info file exclusively, and only then is the item renamed into files/, so
 * two programs trashing at once cannot take the same name. When the rename fails because the trash
 * lies on another file system, the item is copied and the original deleted. Failures on the way
 * come back as false, exceptions included.
 */
#include "t6flib/files/trash.h"

#include "baselib/time/timelib.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <system_error>

namespace fs = std::filesystem;

namespace {

// Path= of a .trashinfo file: the bytes of the path, percent-encoded except for the
// unreserved characters and "/".
std::string EncodeTrashPath(const std::string& path)
{
    // The loop variable is an unsigned char so that bytes above 0x7F index the hex table within 0
    // to 15. A space (0x20) becomes "%20" and the byte 0xD0 becomes "%D0".
    static const char hex[] = "0123456789ABCDEF";
    std::string text;
    for (unsigned char c : path)
    {
        if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' || c == '_' ||
            c == '.' || c == '~' || c == '/')
            text += static_cast<char>(c);
        else
        {
            text += '%';
            text += hex[c >> 4];
            text += hex[c & 15];
        }
    }
    return text;
}

bool WriteWhole(int fd, const std::string& bytes)
{
    // write may take fewer bytes than offered, so the rest is offered again. An interrupted call
    // is repeated, while a result of 0 counts as failure, as it could otherwise loop forever.
    std::size_t done = 0;
    while (done < bytes.size())
    {
        const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        done += static_cast<std::size_t>(n);
    }
    return true;
}

// Reserves a name free in files/ by creating its info file exclusively; returns the name or empty.
std::string ReserveInfo(const fs::path& infoFolder, const fs::path& filesFolder, const std::string& baseName,
                        const std::string& contents, fs::path& infoFile)
{
    for (int attempt = 1; attempt < 10000; ++attempt)
    {
        std::string candidate = baseName;
        if (attempt > 1)
        {
            // The number goes before the last extension: "a.txt" gives "a 2.txt" on the second
            // attempt. A name without a dot, or with its only dot in front, gets it at the end:
            // ".profile" gives ".profile 2".
            const std::size_t dot = baseName.rfind('.');
            const std::string suffix = " " + std::to_string(attempt);
            candidate = dot == std::string::npos || dot == 0 ? baseName + suffix
                                                             : baseName.substr(0, dot) + suffix + baseName.substr(dot);
        }
        // An item may lie in files/ without an info file, and rename could replace it. The link
        // itself is examined, so a dangling link also counts as taken.
        std::error_code probe;
        if (fs::exists(fs::symlink_status(filesFolder / candidate, probe)))
            continue;
        infoFile = infoFolder / (candidate + ".trashinfo");
        // O_EXCL makes the creation itself the claim: of two programs with the same candidate one
        // gets EEXIST and tries the next number.
        const int fd = ::open(infoFile.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
        if (fd < 0)
        {
            if (errno == EEXIST)
                continue;
            return std::string();
        }
        // The info must be on disk before the item moves. close stands in its own statement so
        // that the descriptor is released even after a failed write.
        const bool written = WriteWhole(fd, contents) && ::fsync(fd) == 0;
        const bool closed = ::close(fd) == 0;
        if (written && closed)
            return candidate;
        std::error_code ignored;
        fs::remove(infoFile, ignored);
        return std::string();
    }
    return std::string();
}

} // namespace

fs::path GetTrashFolder()
{
    const char* dataHome = std::getenv("XDG_DATA_HOME");
    if (dataHome != nullptr && dataHome[0] == '/')
        return fs::path(dataHome) / "Trash";
    const char* home = std::getenv("HOME");
    if (home != nullptr && home[0] != '\0')
        return fs::path(home) / ".local" / "share" / "Trash";
    return fs::path();
}

namespace {

bool MoveToTrashOrFail(const fs::path& item)
{
    std::error_code error;
    // Links are not resolved, so trashing a link moves the link and not its target. The root and a
    // path ending in "/" have no file name to use in the trash and are refused.
    const fs::path source = fs::absolute(item, error).lexically_normal();
    if (error || !source.has_filename())
        return false;
    const fs::file_status status = fs::symlink_status(source, error);
    if (error || status.type() == fs::file_type::not_found)
        return false;

    const fs::path trash = GetTrashFolder();
    if (trash.empty())
        return false;
    const fs::path filesFolder = trash / "files";
    const fs::path infoFolder = trash / "info";
    for (const fs::path& folder : {trash, filesFolder, infoFolder})
    {
        fs::create_directories(folder, error);
        if (error)
            return false;
        fs::permissions(folder, fs::perms::owner_all, error);
    }
    // Trashing the trash (or something inside it) is refused.
    const fs::path relative = source.lexically_relative(fs::weakly_canonical(trash, error));
    // The trash itself gives "." and an item inside it gives a path without a leading "..", so
    // both stop here.
    if (!relative.empty() && *relative.begin() != "..")
        return false;

    const std::wstring when = VTime::CurrentTime().ToIsoWString();
    const std::string date(when.begin(), when.end());
    const std::string info = "[Trash Info]\nPath=" + EncodeTrashPath(source.native()) + "\nDeletionDate=" + date + "\n";

    fs::path infoFile;
    const std::string name = ReserveInfo(infoFolder, filesFolder, source.filename().native(), info, infoFile);
    if (name.empty())
        return false;
    const fs::path target = filesFolder / name;

    if (::rename(source.c_str(), target.c_str()) == 0)
        return true;
    std::error_code ignored;
    if (errno == EXDEV)
    {
        // Another file system: copy into the trash, then delete the original.
        fs::copy(source, target, fs::copy_options::recursive | fs::copy_options::copy_symlinks, error);
        if (!error)
        {
            // An error still counts as success when the original is gone all the same.
            fs::remove_all(source, error);
            if (!error || !fs::exists(fs::symlink_status(source, ignored)))
                return true;
            // Part of the original is gone: the whole copy stays in the trash to be restored.
            return false;
        }
        // The partial copy goes before the info file, whose presence keeps the name reserved.
        fs::remove_all(target, ignored);
    }
    fs::remove(infoFile, ignored);
    return false;
}

} // namespace

bool MoveToTrash(const fs::path& item)
{
    try
    {
        return MoveToTrashOrFail(item);
    }
    catch (...)
    {
        return false;
    }
}
