/*
 * Walks the entries of an archive in order, copies the XML ones through a small buffer into the
 * unpack folder and stops at the first error. Archives from disk and from memory are opened
 * differently but meet in Unpack, which runs one VUnpacker and then closes the archive. The
 * running total of bytes written and the list of their folders are the state that entries share:
 * the first limits what later entries may take, the second gives the package folder at the end.
 * Emptying the folder is a separate call, left to the caller.
 */
#include "keeper/imports/vektonzip.h"

#include "baselib/platform/atomicfile.h"
#include "baselib/platform/fspath.h"
#include "baselib/text/strlib.h"
#include "keeper/imports/packagefiles.h"
#include "keeper/imports/vektonimportcontext.h"
#include "t6flib/files/filename.h"

#include <boost/algorithm/string/predicate.hpp>

#include <zip.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <system_error>

namespace fs = std::filesystem;

namespace {

const wchar_t CANNOT_OPEN_ARCHIVE[] = L"Ошибка при открытии ZIP: ";
const wchar_t CANNOT_DESCRIBE_ENTRY[] = L"Ошибка обработки ZIP: невозможно получить данные архивированного файла";
const wchar_t CANNOT_OPEN_ENTRY[] = L"Ошибка обработки ZIP: невозможно открыть архивированный файл";
const wchar_t CANNOT_READ_ENTRY[] = L"Ошибка обработки ZIP: невозможно прочитать архивированный файл";
// Followed by the entry's name, and then by ENTRY_TOO_LARGE when a bound is exceeded.
const wchar_t CANNOT_WRITE_ENTRY[] = L"Не удалось распаковать на диск файл ";
const wchar_t ENTRY_TOO_LARGE[] = L": файл больше, чем допускается при распаковке";

// An entry is copied through a buffer of this size, never read whole.
constexpr std::size_t COPY_CHUNK = 64 * 1024;

struct VZipDiscard
{
    void operator()(zip_t* archive) const { zip_discard(archive); }
};
using VZipArchive = std::unique_ptr<zip_t, VZipDiscard>;

// Closes an entry on every way out of UnpackEntry, so that none is still open when Unpack discards
// the archive.
struct VZipFileClose
{
    void operator()(zip_file_t* file) const { zip_fclose(file); }
};
using VZipEntryFile = std::unique_ptr<zip_file_t, VZipFileClose>;

std::wstring ErrorText(zip_error_t& error)
{
    return Utf8ToWString(zip_error_strerror(&error));
}

std::wstring ErrorText(int code)
{
    zip_error_t error;
    zip_error_init_with_code(&error, code);
    // The text is copied into a wstring before zip_error_fini, which may release the string that
    // libzip returned.
    std::wstring text = ErrorText(error);
    zip_error_fini(&error);
    return text;
}

std::wstring WithSlash(std::wstring folder)
{
    if (folder.empty() || folder.back() != L'/')
        folder += L'/';
    return folder;
}

// The folders and the file name of an entry below the unpack folder: "/" and "\" both separate
// (archives made on Windows may use either), empty and "." parts are left out. None for a name
// that is absolute, starts with a drive or holds "..": it would lie outside the folder.
std::optional<std::vector<std::string>> EntryParts(const std::string& name)
{
    // These forms are refused before splitting, because the loop below drops empty parts and would
    // turn "/a.xml" into a plain "a.xml".
    if (name.empty() || name.front() == '/' || name.front() == '\\' || IsDriveName(Utf8ToWString(name.substr(0, 2))))
        return std::nullopt;
    std::vector<std::string> parts;
    std::size_t start = 0;
    while (start <= name.size())
    {
        // Without a further separator find_first_of gives npos, which min turns into the end of
        // the name. For "a/b.xml" the parts end at 1 and 7, then start becomes 8 and the loop
        // stops.
        const std::size_t end = std::min(name.find_first_of("/\\", start), name.size());
        const std::string part = name.substr(start, end - start);
        if (part == "..")
            return std::nullopt;
        if (!part.empty() && part != ".")
            parts.push_back(part);
        start = end + 1;
    }
    // A name such as "./" leaves nothing to write. The callers rely on at least one part, since
    // they take the last one as the file name.
    if (parts.empty())
        return std::nullopt;
    return parts;
}

// Makes the entry's folders inside the unpack folder, one by one, refusing any that is a link or
// no folder; the path of the file, or none.
std::optional<fs::path> PrepareEntryPath(const fs::path& root, const std::vector<std::string>& parts)
{
    fs::path path = root;
    // The last part is the file itself, so the loop stops before it: for a/b/c.xml it checks or
    // makes a, then a/b.
    for (std::size_t i = 0; i + 1 < parts.size(); ++i)
    {
        path /= parts[i];
        std::error_code error;
        const fs::file_status status = fs::symlink_status(path, error);
        // Tested before the error code, because a path that does not exist may set that code as
        // well. The status is that of a link itself, not of its target.
        if (status.type() == fs::file_type::not_found)
        {
            // A false result without an error means that the folder already exists, which is
            // accepted.
            if (!fs::create_directory(path, error) && error)
                return std::nullopt;
        }
        else if (error || status.type() != fs::file_type::directory)
            return std::nullopt;
    }
    path /= parts.back();
    std::error_code error;
    const fs::file_status status = fs::symlink_status(path, error);
    // A file of an earlier entry of the same name is replaced; a link or a folder is not.
    if (status.type() != fs::file_type::not_found && status.type() != fs::file_type::regular)
        return std::nullopt;
    return path;
}

// Unpacks one archive and serves for a single Run, which moves the result out. The archive is
// borrowed: whoever made the object closes it.
class VUnpacker
{
public:
    VUnpacker(zip_t* archive, const std::wstring& folder, const VZipBounds& bounds)
        : archive(archive), base(WithSlash(folder)), root(ToFsPath(base)), bounds(bounds)
    {
    }

    VZipUnpacking Run()
    {
        const zip_int64_t count = zip_get_num_entries(archive, 0);
        for (zip_int64_t index = 0; index < count && result.error.empty(); ++index)
            UnpackEntry(static_cast<zip_uint64_t>(index));
        // Set after an error too, from the files written before it.
        result.packageFolder = base + JoinedFolder();
        return std::move(result);
    }

private:
    void UnpackEntry(zip_uint64_t index)
    {
        zip_stat_t stat;
        zip_stat_init(&stat);
        if (zip_stat_index(archive, index, 0, &stat) != 0 || !(stat.valid & ZIP_STAT_NAME) || stat.name == nullptr ||
            !(stat.valid & ZIP_STAT_SIZE))
        {
            result.error = CANNOT_DESCRIBE_ENTRY;
            return;
        }
        const std::string name = stat.name;
        // Folder entries end with "/" and so are skipped here. A skipped entry meets no name check
        // and no bound, so it cannot end the unpacking.
        if (!boost::algorithm::iends_with(name, "xml"))
            return;
        const std::wstring refused = CANNOT_WRITE_ENTRY + Utf8ToWString(name);
        const std::optional<std::vector<std::string>> parts = EntryParts(name);
        if (!parts)
        {
            result.error = refused;
            return;
        }
        // The declared size is checked before anything is made on disk. Comparing with the
        // remainder avoids the overflow a sum could have: with 100 bytes allowed in all and 70
        // written, 31 more are refused and 30 accepted.
        if (stat.size > bounds.entryBytes || stat.size > bounds.archiveBytes - written)
        {
            result.error = refused + ENTRY_TOO_LARGE;
            return;
        }
        VZipEntryFile entry(zip_fopen_index(archive, index, 0));
        if (!entry)
        {
            result.error = CANNOT_OPEN_ENTRY;
            result.detail = Utf8ToWString(zip_strerror(archive));
            return;
        }
        const std::optional<fs::path> path = PrepareEntryPath(root, *parts);
        if (!path)
        {
            result.error = refused;
            return;
        }
        VFileReplacement file(path->string());
        if (!file.Create())
        {
            result.error = refused;
            return;
        }
        std::uint64_t size = 0;
        // Copy has closed its stream by the time it returns, and Commit is reached only when it
        // reported no error.
        result.error = Copy(entry.get(), file.GetPath(), refused, size);
        if (result.error.empty() && !file.Commit(VFileReplacement::VDurability::IN_PLACE))
            result.error = refused;
        if (!result.error.empty())
            return;
        // Counts each committed entry, even one that replaces an earlier file: "a.xml" of 10 bytes
        // stored twice adds 20 here but is listed once.
        written += size;
        const std::wstring unpacked = base + Joined(*parts, parts->size());
        if (std::find(result.files.begin(), result.files.end(), unpacked) == result.files.end())
        {
            result.files.push_back(unpacked);
            folders.emplace_back(parts->begin(), parts->end() - 1);
        }
    }

    // Streams the entry into the temporary file within both bounds, counting its bytes; the text of
    // the error, the refusal when it is too big or cannot be written; empty when it was copied.
    std::wstring Copy(zip_file_t* entry, const std::string& temporary, const std::wstring& refused,
                      std::uint64_t& size) const
    {
        std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
        std::vector<char> buffer(COPY_CHUNK);
        for (;;)
        {
            const zip_int64_t read = zip_fread(entry, buffer.data(), buffer.size());
            if (read < 0)
                return CANNOT_READ_ENTRY;
            if (read == 0)
                break;
            size += static_cast<std::uint64_t>(read);
            // Checked again on the bytes really read, since the declared size may be wrong, and
            // before the write, so that the chunk that crosses a bound never reaches the disk.
            if (size > bounds.entryBytes || size > bounds.archiveBytes - written)
                return refused + ENTRY_TOO_LARGE;
            out.write(buffer.data(), read);
            if (!out)
                return refused;
        }
        // Closing flushes what the stream still buffers, so a full disk may show only here; the
        // stream is tested after it.
        out.close();
        return out ? L"" : refused;
    }

    // Joins the first count parts with "/": a, b, c.xml with a count of 2 gives "a/b".
    static std::wstring Joined(const std::vector<std::string>& parts, std::size_t count)
    {
        std::wstring text;
        for (std::size_t i = 0; i < count; ++i)
            text += (i == 0 ? L"" : L"/") + Utf8ToWString(parts[i]);
        return text;
    }

    // The folders that every written file lies in, below the unpack folder, with a "/" after each.
    std::wstring JoinedFolder() const
    {
        if (folders.empty())
            return L"";
        std::vector<std::string> common = folders.front();
        for (const std::vector<std::string>& folder : folders)
        {
            // Whole parts are compared, not letters: a/b and a/c leave "a/", while data1 and data2
            // share nothing. The form with both ends allows folders of different depth.
            const auto mismatch = std::mismatch(common.begin(), common.end(), folder.begin(), folder.end());
            common.erase(mismatch.first, common.end());
        }
        return common.empty() ? L"" : Joined(common, common.size()) + L"/";
    }

    zip_t* archive;
    // Declared before root, which is initialised from it.
    const std::wstring base;
    const fs::path root;
    const VZipBounds bounds;
    // Never exceeds bounds.archiveBytes, so the subtractions from that bound cannot wrap around.
    std::uint64_t written = 0;
    std::vector<std::vector<std::string>> folders;
    VZipUnpacking result;
};

// Takes over the archive and closes it without writing changes, whether or not an entry failed.
VZipUnpacking Unpack(zip_t* archive, const std::wstring& folder, const VZipBounds& bounds)
{
    VZipUnpacking result = VUnpacker(archive, folder, bounds).Run();
    zip_discard(archive);
    return result;
}

VZipUnpacking OpenFailure(const std::wstring& text)
{
    VZipUnpacking result;
    result.error = CANNOT_OPEN_ARCHIVE + text;
    return result;
}

} // namespace

VZipBounds VektonZipBounds()
{
    const std::uint64_t entry = GetPackageSizeBound();
    // The order follows the fields of VZipBounds: the entry's bound first, then the archive's.
    return {entry, entry * VEKTON_ENTITY_COUNT};
}

VZipUnpacking UnpackVektonZip(const std::wstring& archivePath, const std::wstring& folder, const VZipBounds& bounds)
{
    int code = 0;
    zip_t* archive = zip_open(ToNativePath(archivePath).c_str(), ZIP_RDONLY | ZIP_CHECKCONS, &code);
    if (archive == nullptr)
        return OpenFailure(ErrorText(code));
    return Unpack(archive, folder, bounds);
}

VZipUnpacking UnpackVektonZipBytes(const std::string& archive, const std::wstring& folder, const VZipBounds& bounds)
{
    zip_error_t error;
    zip_error_init(&error);
    // The 0 leaves the bytes with the caller; they are read until Unpack has closed the archive,
    // which happens before this function returns.
    zip_source_t* source = zip_source_buffer_create(archive.data(), archive.size(), 0, &error);
    zip_t* opened = source == nullptr ? nullptr : zip_open_from_source(source, ZIP_RDONLY | ZIP_CHECKCONS, &error);
    if (opened == nullptr)
    {
        // An opened archive owns its source, but after a failed opening the source still belongs
        // to this function.
        if (source != nullptr)
            zip_source_free(source);
        VZipUnpacking result = OpenFailure(ErrorText(error));
        zip_error_fini(&error);
        return result;
    }
    zip_error_fini(&error);
    return Unpack(opened, folder, bounds);
}

std::wstring EmptyUnpackFolder(const std::wstring& folder)
{
    const fs::path root = ToFsPath(folder);
    if (!CreateFolderPath(folder))
        return L"Не удалось открыть пользовательскую папку: " + folder;
    std::error_code error;
    std::vector<fs::path> files;
    // The paths are gathered first and deleted afterwards, so that the walk does not run over a
    // tree that is changing. Links to folders are not entered.
    for (fs::recursive_directory_iterator entry(root, error), end; !error && entry != end; entry.increment(error))
    {
        std::error_code typeError;
        // is_directory follows links, so a link to a folder counts as one; the second test puts
        // the link itself on the list.
        if (!entry->is_directory(typeError) || entry->is_symlink(typeError))
            files.push_back(entry->path());
    }
    if (error)
        return L"Не удалось открыть пользовательскую папку: " + folder;
    for (const fs::path& file : files)
    {
        std::error_code removeError;
        // A file that is already gone gives false without an error and is no failure.
        if (!fs::remove(file, removeError) && removeError)
            return L"Не удалось удалить файл " + FromFsPath(file);
    }
    return L"";
}
