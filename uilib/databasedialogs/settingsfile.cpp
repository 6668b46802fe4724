#include "uilib/databasedialogs/settingsfile.h"

#include "baselib/core/exception.h"
#include "baselib/log/log.h"
#include "t6flib/files/programfolders.h"

#include <wx/convauto.h>
#include <wx/log.h>

VSettingsFile::VSettingsFile(const VFileName& path) : path(path)
{
    // The path is taken as it is (relative to nothing), so the class asks no standard folder. A
    // file without a byte order mark that is not UTF-8 was written in the Windows code page.
    // The class reports a file it cannot read through the wx log, which would show a box at the
    // next idle time; such a file reads empty, and a failed flush is reported by Flush.
    wxLogNull quiet;
    config = std::make_unique<wxFileConfig>(wxEmptyString, wxEmptyString, wxString(path.GetPath()), wxEmptyString,
                                            wxCONFIG_USE_LOCAL_FILE | wxCONFIG_USE_RELATIVE_PATH,
                                            wxConvAuto(wxFONTENCODING_CP1251));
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
