#include "uilib/databasedialogs/settingsfile.h"

#include "baselib/core/exception.h"
#include "baselib/log/log.h"
#include "baselib/text/strlib.h"
#include "t6flib/files/programfolders.h"

#include <wx/log.h>

#include <cstring>

namespace {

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
        std::wstring text = DecodeToWString(bytes);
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
    bool written = false;
    {
        wxLogNull quiet;
        written = config->Flush();
    }
    if (!written)
        throw VSimpleException(L"Не удалось записать файл настроек", path.GetPath(), V_SOURCE);
}

std::unique_ptr<VSettingsFile> OpenSettingsFile(const std::wstring& name)
{
    return std::make_unique<VSettingsFile>(VFileName(VProgramFolders::Instance().GetConfigFolder(), name));
}
