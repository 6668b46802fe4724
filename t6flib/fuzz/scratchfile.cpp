/*
 * Gives the fuzz code real files to open, in /dev/shm when that is a directory and in the
 * temporary folder otherwise. A single file lives as long as its object, while a named folder
 * stays in a static map until the process exits normally. The process id in the names keeps
 * processes running side by side apart.
 */
#include "t6flib/fuzz/scratchfile.h"

#include "baselib/platform/fspath.h"

#include <atomic>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <memory>
#include <stdexcept>
#include <utility>

#include <unistd.h>

namespace {

std::filesystem::path ScratchFolder()
{
    // With an error code a missing folder gives false here instead of an exception.
    std::error_code error;
    const std::filesystem::path ram("/dev/shm");
    return std::filesystem::is_directory(ram, error) ? ram : std::filesystem::temp_directory_path();
}

struct VProcessFolder
{
    explicit VProcessFolder(std::filesystem::path folder) : path(std::move(folder))
    {
        std::filesystem::create_directories(path);
    }
    ~VProcessFolder()
    {
        std::error_code error;
        std::filesystem::remove_all(path, error);
    }
    // A copy would remove the folder while the original still uses it.
    VProcessFolder(const VProcessFolder&) = delete;
    VProcessFolder& operator=(const VProcessFolder&) = delete;
    std::filesystem::path path;
};

} // namespace

const std::filesystem::path& ScratchFolderOfProcess(const std::string& name)
{
    static std::map<std::string, std::unique_ptr<VProcessFolder>> folders;
    // A new name gets a null pointer here, so if making the folder throws, the next call tries
    // again.
    std::unique_ptr<VProcessFolder>& folder = folders[name];
    if (!folder)
        folder = std::make_unique<VProcessFolder>(ScratchFolder() /
                                                  ("sledix-" + name + "-fuzz-" + std::to_string(::getpid())));
    return folder->path;
}

VScratchFile::VScratchFile(const std::string& extension)
{
    static std::atomic<unsigned> counter{0};
    // For process 4100 and ".mdt" the first name is "sledix_fuzz_4100_0.mdt", the next one has 1
    // in place of 0.
    const std::string name = "sledix_fuzz_" + std::to_string(::getpid()) + "_" + std::to_string(counter++) + extension;
    path = FromFsPath(ScratchFolder() / name);
    std::error_code error;
    // A file left by an earlier process of the same id would otherwise make the name not empty.
    std::filesystem::remove(ToFsPath(path), error);
}

// The delegated constructor completes the object, so the destructor removes the file even when the
// write below throws.
VScratchFile::VScratchFile(const std::string& extension, const std::uint8_t* data, std::size_t size)
    : VScratchFile(extension)
{
    std::ofstream out(ToFsPath(path), std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    // Closing flushes the buffered bytes, so a full disk may show in the stream's state only after
    // this.
    out.close();
    if (!out)
        throw std::runtime_error("Cannot write the scratch file " + ToNativePath(path));
}

VScratchFile::~VScratchFile()
{
    std::error_code error;
    std::filesystem::remove(ToFsPath(path), error);
}

std::string VScratchFile::ReadBytes() const
{
    std::ifstream in(ToFsPath(path), std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}
