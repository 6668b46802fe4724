#include "admin/errorreport.h"

#include "baselib/platform/atomicfile.h"
#include "baselib/platform/fspath.h"
#include "baselib/platform/shellopen.h"
#include "baselib/text/classicformat.h"
#include "baselib/text/strlib.h"
#include "t6flib/files/programfolders.h"
#include "uilib/dialogs/filechooser.h"
#include "uilib/messages/messagebox.h"

#include <wx/filedlg.h>
#include <wx/msgdlg.h>

namespace {

const wchar_t CAPTION[] = L"Операция завершена с ошибками";

} // namespace

bool ReportOperationErrors(wxWindow* parent, const std::wstring& errors, const wchar_t* defaultName,
                           bool overwritePrompt, const VReportFileOpener& open)
{
    if (errors.empty())
        return true;
    ShowMessageBox(errors, CAPTION, wxOK | wxICON_ERROR, nullptr);
    if (defaultName == nullptr)
        return false;
    if (ShowMessageBox(L"Операция завершена с ошибками. Сохранить журнал?", CAPTION, wxYES_NO | wxICON_ERROR,
                       parent) != wxYES)
        return false;

    VFileChoice choice;
    choice.message = L"Сохранить журнал...";
    choice.folder = VProgramFolders::Instance().GetLogFolder().GetPath();
    choice.fileName = defaultName;
    choice.fileTypes = L"Файлы log|*.log";
    choice.style = wxFD_SAVE | (overwritePrompt ? wxFD_OVERWRITE_PROMPT : 0);
    choice.parent = parent;
    const auto chosen = ChooseFile(choice);
    if (!chosen)
        return false;

    // An old file opened as this run's errors would mislead: only a written one is shown.
    if (!WriteFileAtomically(ToNativePath(chosen->path), WStringToUtf8(errors)))
    {
        ShowMessageBox((ClassicFormat(L"Не удалось записать файл %1%") % chosen->path).str(), L"Ошибка",
                       wxOK | wxICON_ERROR, parent);
        return false;
    }
    if (open)
        open(chosen->path);
    else
        OpenWithShell(DEFAULT_OPEN_COMMAND, chosen->path);
    return false;
}
