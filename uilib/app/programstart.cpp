#include "uilib/app/programstart.h"

#include "baselib/log/log.h"
#include "baselib/text/strlib.h"

#include <wx/bitmap.h>
#include <wx/icon.h>
#include <wx/image.h>
#include <wx/log.h>
#include <wx/toplevel.h>

#include <filesystem>

void SetProgramIcon(wxTopLevelWindow& window, const VFileName& pngFile)
{
    if (!pngFile.Exists())
    {
        VLogStream(LOG_LEVEL_DEBUG) << L"Нет значка программы " << pngFile.GetPath();
        return;
    }
    if (!wxImage::FindHandler(wxBITMAP_TYPE_PNG))
        wxImage::AddHandler(new wxPNGHandler);
    // The toolkit's own box for a damaged file is kept quiet.
    wxLogNull quiet;
    const wxImage image(pngFile.GetPath(), wxBITMAP_TYPE_PNG);
    if (!image.IsOk())
    {
        VLogStream(LOG_LEVEL_DEBUG) << L"Не читается значок программы " << pngFile.GetPath();
        return;
    }
    wxIcon icon;
    icon.CopyFromBitmap(wxBitmap(image));
    window.SetIcon(icon);
}

void RemoveOutdatedLogs(const VFileName& logFolder, const std::wstring& programName)
{
    try
    {
        for (const std::wstring& path : RemoveOldLogFiles(logFolder, programName))
            VLogStream(LOG_LEVEL_INFO) << L"Удален устаревший журнал: " << path;
    }
    catch (const std::filesystem::filesystem_error& e)
    {
        VLogStream(LOG_LEVEL_ERROR) << L"Не удалось удалить устаревший журнал: " << Utf8ToWString(e.what());
    }
}
