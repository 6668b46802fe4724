/*
 * Finds a package file by listing its folder and comparing names, and reads a file's bytes under a
 * size bound held in one process-wide atomic. FindPackageFile settles which name is on the disk.
 * ReadPackageFile opens its path exactly as given, so a caller unsure of the letter case passes it
 * the path found.
 */
#include "keeper/imports/packagefiles.h"

#include "baselib/platform/boundedread.h"
#include "baselib/platform/fspath.h"
#include "grlib/reports/substlist.h"

#include <algorithm>
#include <atomic>
#include <filesystem>
#include <fstream>
#include <system_error>
#include <vector>

namespace {

constexpr std::uint64_t DEFAULT_PACKAGE_SIZE_BOUND = 256ull * 1024 * 1024;

std::atomic<std::uint64_t> packageSizeBound{DEFAULT_PACKAGE_SIZE_BOUND};

} // namespace

VPackageFile FindPackageFile(const std::wstring& path)
{
    const std::filesystem::path asked = ToFsPath(path);
    const std::wstring name = FromFsPath(asked.filename());
    // A bare name such as "a.xml" has an empty parent path, which cannot be listed, so the current
    // folder is searched.
    const std::filesystem::path folder = asked.has_parent_path() ? asked.parent_path() : std::filesystem::path(".");
    VPackageFile result;
    result.path = path;
    std::vector<std::filesystem::path> matches;
    std::error_code error;
    // With the error code overloads a folder that cannot be opened ends the loop instead of
    // throwing; with no match by then the state stays MISSING.
    for (std::filesystem::directory_iterator entry(folder, error), end; !error && entry != end; entry.increment(error))
    {
        std::error_code typeError;
        if (entry->is_regular_file(typeError) && EqualNoCase(FromFsPath(entry->path().filename()), name))
            matches.push_back(entry->path());
    }
    if (matches.empty())
        return result;
    if (matches.size() > 1)
    {
        // Directory order is unspecified; sorting gives the same message on each run.
        std::sort(matches.begin(), matches.end());
        result.state = VPackageFileState::AMBIGUOUS;
        result.problem = L"В папке " + FromFsPath(folder) + L" несколько файлов " + name +
                         L" (без учёта регистра):";
        for (std::size_t i = 0; i < matches.size(); ++i)
            result.problem += (i == 0 ? L" " : L", ") + FromFsPath(matches[i].filename());
        return result;
    }
    result.state = VPackageFileState::FOUND;
    // The folder stays as the caller wrote it, only the name is the one on the disk.
    result.path = FromFsPath(asked.has_parent_path() ? asked.parent_path() / matches[0].filename() : matches[0].filename());
    return result;
}

std::uint64_t GetPackageSizeBound()
{
    return packageSizeBound.load();
}

void SetPackageSizeBound(std::uint64_t bytes)
{
    packageSizeBound.store(bytes);
}

std::optional<std::string> ReadPackageFile(const std::wstring& path)
{
    // One copy of the bound serves both the check and the read, so a change made meanwhile cannot
    // split them.
    const std::uint64_t bound = GetPackageSizeBound();
    const std::filesystem::path file = ToFsPath(path);
    std::error_code error;
    const std::uintmax_t size = std::filesystem::file_size(file, error);
    if (error || size > bound)
        return std::nullopt;
    std::ifstream stream(file, std::ios::binary);
    if (!stream)
        return std::nullopt;
    return ReadUpTo(stream, bound);
}

std::wstring FirstCommaAsPoint(std::wstring text)
{
    const std::size_t comma = text.find(L',');
    // "1,5" gives "1.5" and "1,234,5" gives "1.234,5"; a text without a comma returns unchanged.
    if (comma != std::wstring::npos)
        text[comma] = L'.';
    return text;
}
