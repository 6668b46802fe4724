#include "uilib/databasedialogs/settingsfile.h"

#include "baselib/core/exception.h"
#include "baselib/log/log.h"
#include "baselib/platform/fspath.h"
#include "baselib/text/strlib.h"
#include "t6flib/files/programfolders.h"

#include <wx/log.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <system_error>

namespace {

// The text of the bytes, each NUL byte kept as a NUL character: the conversions end a text at its
// first NUL, and the lines after it would not be read. The configuration class then reads the
// line that holds it up to the NUL only.
std::wstring DecodeKeepingNul(const std::string& bytes)
{
    const bool utf8 = IsUtf8Text(bytes);
    std::wstring text;
    for (std::size_t start = 0;;)
    {
        const std::size_t nul = bytes.find('\0', start);
        const std::string part = bytes.substr(start, nul - start);
        text += utf8 ? Utf8ToWString(part) : Cp1251ToWString(part);
        if (nul == std::string::npos)
            return text;
        text.push_back(L'\0');
        start = nul + 1;
    }
}

// Reads UTF-8, or the Windows code page of a file that is not UTF-8 (a byte that code page lacks
// reads as U+FFFD), and always writes UTF-8. Writing a file back in the code page it was read in
// could make it valid UTF-8, which the next reading would then take for UTF-8: a damaged UTF-8
// file read as CP1251 came back under other names.
class VSettingsTextConv : public wxMBConv
{
public:
    size_t ToWChar(wchar_t* dst, size_t dstLen, const char* src, size_t srcLen = wxNO_LEN) const override
    {
        const bool terminated = srcLen == wxNO_LEN;
        std::string bytes(src, terminated ? std::strlen(src) : srcLen);
        StripUtf8Bom(bytes);
        std::wstring text = DecodeKeepingNul(bytes);
        if (terminated)
            text.push_back(L'\0');
        if (dst)
        {
            if (dstLen < text.size())
                return wxCONV_FAILED;
            std::copy(text.begin(), text.end(), dst);
        }
        return text.size();
    }
    size_t FromWChar(char* dst, size_t dstLen, const wchar_t* src, size_t srcLen = wxNO_LEN) const override
    {
        return wxConvUTF8.FromWChar(dst, dstLen, src, srcLen);
    }
    size_t GetMBNulLen() const override { return 1; }
    size_t GetMaxCharLen() const override { return 4; }
    wxMBConv* Clone() const override { return new VSettingsTextConv; }
};

// The bytes of the file; empty when it cannot be read.
std::string FileBytes(const std::filesystem::path& file)
{
    // A folder opens as a stream too, whose reading throws.
    std::error_code error;
    if (!std::filesystem::is_regular_file(file, error))
        return {};
    try
    {
        std::ifstream stream(file, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(stream), std::istreambuf_iterator<char>());
    }
    catch (const std::exception&)
    {
        return {};
    }
}

// Copies the file to the first free name "<name>.broken", "<name>.broken1", ...; the copy, or an
// empty path when there was no file or no copy could be made.
std::filesystem::path CopyBeside(const std::filesystem::path& file)
{
    std::error_code error;
    if (!std::filesystem::is_regular_file(file, error))
        return {};
    for (int number = 0; number < 1000; ++number)
    {
        std::filesystem::path copy = file;
        copy += ".broken" + (number ? std::to_string(number) : std::string());
        if (std::filesystem::exists(copy, error))
            continue;
        if (std::filesystem::copy_file(file, copy, std::filesystem::copy_options::none, error))
            return copy;
        if (error != std::errc::file_exists)
            break;
    }
    return {};
}

} // namespace

VSettingsFile::VSettingsFile(const VFileName& path) : path(path)
{
    // The path is taken as it is (relative to nothing), so the class asks no standard folder.
    // The class reports a file it cannot read through the wx log, which would show a box at the
    // next idle time; such a file reads empty, and a failed flush is reported by Flush.
    wxLogNull quiet;
    config = std::make_unique<wxFileConfig>(wxEmptyString, wxEmptyString, wxString(path.GetPath()), wxEmptyString,
                                            wxCONFIG_USE_LOCAL_FILE | wxCONFIG_USE_RELATIVE_PATH,
                                            VSettingsTextConv());
    // Paths are stored as typed: a "$" in a folder name is no variable.
    config->SetExpandEnvVars(false);
    // The class reads each line as a C string: a NUL byte ends its line there, and a write would
    // lose the rest of that line.
    const std::string bytes = FileBytes(path.GetFsPath());
    readWhole = bytes.find('\0') == std::string::npos;
    if (!readWhole)
    {
        keepCopy = true;
        VLogStream(LOG_LEVEL_WARN) << L"Файл настроек прочитан не полностью (в нём есть нулевой байт, строка с ним "
                                      L"прочитана только до него): "
                                   << path.GetPath();
    }
}

VSettingsFile::~VSettingsFile()
{
    try
    {
        Flush();
    }
    catch (const VException& e)
    {
        VLog::Instance().Write(VLogRecord(e.GetFullDescription(), LOG_LEVEL_ERROR));
    }
    catch (...)
    {
    }
    wxLogNull quiet;
    config.reset();
}

void VSettingsFile::Flush()
{
    // The class writes only a changed file; the copy goes again when nothing was written.
    const std::filesystem::path file = path.GetFsPath();
    const std::string before = keepCopy ? FileBytes(file) : std::string();
    const std::filesystem::path copy = keepCopy ? CopyBeside(file) : std::filesystem::path();
    if (keepCopy && copy.empty() && !before.empty())
        throw VSimpleException(L"Не удалось сохранить копию файла настроек", path.GetPath(), V_SOURCE);
    bool written = false;
    {
        wxLogNull quiet;
        written = config->Flush();
    }
    if (!copy.empty())
    {
        std::error_code error;
        if (!written || FileBytes(file) == before)
            std::filesystem::remove(copy, error);
        else
        {
            keepCopy = false;
            VLogStream(LOG_LEVEL_INFO) << L"Прежний файл настроек сохранён как " << FromFsPath(copy);
        }
    }
    if (!written)
        throw VSimpleException(L"Не удалось записать файл настроек", path.GetPath(), V_SOURCE);
}

std::unique_ptr<VSettingsFile> OpenSettingsFile(const std::wstring& name)
{
    return std::make_unique<VSettingsFile>(VFileName(VProgramFolders::Instance().GetConfigFolder(), name));
}
