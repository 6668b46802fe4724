/*
 * Gives a fuzz target a folder to write its files into, emptied once by the constructor, and cuts
 * the input's bytes into the parts those files hold. A file written stays in the folder until a
 * later file of the same name replaces it.
 */
#include "keeper/fuzz/packageinput.h"

#include "baselib/platform/fspath.h"
#include "t6flib/fuzz/scratchfile.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <stdexcept>

VPackageInput::VPackageInput(const std::string& target)
{
    const std::filesystem::path& path = ScratchFolderOfProcess(target);
    for (const std::filesystem::directory_entry& entry : std::filesystem::directory_iterator(path))
        std::filesystem::remove_all(entry.path());
    folder = FromFsPath(path);
}

std::wstring VPackageInput::Write(const std::string& name, const std::string& bytes) const
{
    const std::filesystem::path path = ToFsPath(folder) / name;
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    out.close();
    // Buffered bytes may reach the disk only on close, so the stream is tested after it.
    if (!out)
        throw std::runtime_error("Cannot write the scratch file " + path.string());
    return FromFsPath(path);
}

std::vector<std::string> SplitParts(const std::uint8_t* data, std::size_t size)
{
    const std::string separator = "\n--part--\n";
    const std::string text(reinterpret_cast<const char*>(data), size);
    std::vector<std::string> parts;
    std::size_t from = 0;
    // "a\n--part--\nb" gives "a" and "b". Text without a separator gives one part, even when it is
    // empty, so the result has at least one element.
    for (std::size_t at = text.find(separator); at != std::string::npos; at = text.find(separator, from))
    {
        parts.push_back(text.substr(from, at - from));
        from = at + separator.size();
    }
    parts.push_back(text.substr(from));
    return parts;
}

std::size_t MostRows(const std::string& text)
{
    return static_cast<std::size_t>(std::count(text.begin(), text.end(), '<'));
}
